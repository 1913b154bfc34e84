// SPDX-License-Identifier: MIT
// Conversion engine for +FORMAT: expands the conversion sequences of a FORMAT for one
// broken-down time into a caller's buffer. It is the same code on every platform, so the
// output does not depend on what the platform's own formatter makes of a sequence.
#pragma once

#include <stddef.h>
#include <time.h>

struct format_result {
    size_t length; // bytes written before the terminating NUL
    bool fitted;   // false when the expansion was cut to fit the capacity
};

// What the broken-down time does not hold of the instant it was made from.
struct moment {
    long long seconds;    // %s: seconds since the Epoch, rounded down
    long nanoseconds;     // %N: the fraction of that second, 0 to 999,999,999
    long long utc_offset; // %:z: seconds east of UTC of the broken-down time
    const char *zone;     // %z and %Z: the zone's name; null or empty for nothing
};

// Expands `format` for the broken-down time `t` of the instant `m` into `out`, a buffer
// of `capacity` bytes.
//
// Contract: nothing at or beyond out[capacity] is written. When capacity >= 1, out holds
// the first min(L, capacity - 1) bytes of the whole expansion of length L, followed by a
// NUL, and `length` is that count; with capacity 0 nothing is written at all. `fitted`
// tells whether the whole expansion was written. Any width is taken as given, however
// large: it pads up to the cut.
//
// Fields of `t`, and a fraction, outside their ranges render as "?" in the conversions
// that read them; any tm_year, seconds and offset are valid.
//
// A pure function: it reads nothing but its arguments, allocates nothing, keeps no state.
format_result format_time(char *out, size_t capacity, const char *format, const tm &t,
                          const moment &m) noexcept;

// The offset from UTC of the local time `t` of the instant `seconds`, for a C library
// whose broken-down time does not carry it: `t` read back as if it were UTC, less the
// instant. Pure, as format_time is; it reads tm_year, tm_yday, tm_hour, tm_min and tm_sec.
long long utc_offset_of(const tm &t, long long seconds) noexcept;
