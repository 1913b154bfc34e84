// SPDX-License-Identifier: MIT
#include "date_render.h"

#include "format_engine.h"
#if defined(TSTAMP_LIBC_MUSL)
#include "zone_mend.h"
#endif

#include <errno.h>
#include <stdio.h>
#if defined(_WIN32)
#include <sys/timeb.h>
#endif
#if defined(TSTAMP_LIBC_MUSL)
#include <unistd.h>
#endif

static_assert(sizeof(time_t) >= 8, "the clock must reach past 2038");

#if defined(TSTAMP_TEST_CLOCK)
// Only in the test-clock copy of a Windows build (tests/CMakeLists.txt): the test stand-in
// for the clock, tests/e2e/clock_shim.c. msvcrt's clock is a call into a DLL, which the
// linker cannot send elsewhere as it does for a static program's (-Wl,--wrap).
extern "C" void tstamp_test_ftime64(__timeb64 *out);
#endif

namespace {

// Broken-down local time of `now`, copied into the caller's record at once.
bool local_time(time_t now, tm *local) {
#if defined(_WIN32)
    // The runtime keeps this record per thread; nothing else runs between the call and
    // the copy.
    const tm *record = localtime(&now);
    if (record == nullptr) {
        return false;
    }
    *local = *record;
    return true;
#else
#if defined(TSTAMP_LIBC_MUSL)
    mend_zone(); // musl reads TZ as glibc does once the zone unit has mended it
#endif
    return localtime_r(&now, local) != nullptr;
#endif
}

bool render(const clock_reading &now, const char *format, char *line_buffer) {
    tm local; // filled whole by local_time, or not used
    if (!local_time(now.seconds, &local)) {
        return false;
    }
    const long long seconds = static_cast<long long>(now.seconds);
    // The zone's name and offset at that instant, as the C library gave them with `local`
    // where it keeps them there.
#if defined(_WIN32)
    const moment m{seconds, now.nanoseconds, utc_offset_of(local, seconds),
                   _tzname[local.tm_isdst > 0 ? 1 : 0]};
#else
    const moment m{seconds, now.nanoseconds, local.tm_gmtoff, local.tm_zone};
#endif
    // An expansion that does not fit is kept as cut by the engine: its first 248 bytes.
    format_time(line_buffer, format_capacity, format, local, m);
    return true;
}

} // namespace

bool read_clock(clock_reading *now) {
#if defined(_WIN32)
    // msvcrt's clock, to the millisecond; it has no failure of its own to report, but the
    // test stand-in's time of -1 with errno set is one.
    __timeb64 reading{};
    errno = 0;
#if defined(TSTAMP_TEST_CLOCK)
    tstamp_test_ftime64(&reading);
#else
    _ftime64(&reading);
#endif
    if (reading.time == -1 && errno != 0) {
        return false;
    }
    *now = {static_cast<time_t>(reading.time), reading.millitm * 1000000L};
#else
    timespec reading;
    if (clock_gettime(CLOCK_REALTIME, &reading) != 0) {
        return false;
    }
    *now = {reading.tv_sec, reading.tv_nsec};
#endif
    return true;
}

bool render_default(const clock_reading &now, char *line_buffer) {
    // The default form is %c with its own newline; the printed line then ends in an empty line.
    return render(now, "%c\n", line_buffer);
}

bool render_format(const clock_reading &now, const char *format, char *line_buffer) {
    return render(now, format, line_buffer);
}

bool print_line(const char *line_buffer) {
    // What puts does, with the one output function the program imports anyway.
    if (fputs(line_buffer, stdout) == EOF || fputs("\n", stdout) == EOF) {
        return false;
    }
    // A buffered write succeeds even when the final one fails, and some runtimes report a
    // full device only when the stream is closed. glibc's close flushes what is left and
    // reports a failure of either; msvcrt's close reports success after a failed flush, so
    // there the flush is checked first. (Any earlier failure already showed in fputs.)
#if defined(_WIN32)
    if (fflush(stdout) != 0) {
        return false;
    }
#endif
#if defined(TSTAMP_LIBC_MUSL)
    // What fclose does, without the free that would bring in musl's full allocator.
    return fflush(stdout) == 0 && close(STDOUT_FILENO) == 0;
#else
    return fclose(stdout) == 0;
#endif
}
