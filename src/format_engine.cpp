// SPDX-License-Identifier: MIT
#include "format_engine.h"

namespace {

// C locale names. The abbreviations are the first three letters of these. Fixed-width
// rows rather than pointers: the program then needs no relocation for them at start-up.
constexpr size_t name_width = 10;
constexpr char weekday_names[7][name_width] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};
constexpr char month_names[12][name_width] = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
constexpr size_t abbreviation_length = 3;

// The engine's own, so the program imports no more from the C library than it must:
// every imported function costs a symbol lookup at start-up.
size_t text_length(const char *text) noexcept {
    size_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    return n;
}

// Composite conversions, written in terms of the simple ones.
constexpr const char default_form[] = "%a %b %e %H:%M:%S %Y";
constexpr const char long_date_time_form[] = "%A, %B %#d, %Y, %H:%M:%S";
constexpr const char long_date_form[] = "%A, %B %#d, %Y";

// The expansion so far, in the caller's buffer. `room` excludes the byte kept for the
// NUL, so data[length] is always writable once the expansion ends. Only `append` writes
// to it: that function alone knows the room and where the text is cut.
struct sink {
    char *data;
    size_t room;
    size_t length;
    bool overflow;
};

// Appends the first `n` bytes of `text`, or as many of them as there is room for; a cut
// is remembered in `overflow`. Once the room is full every later call writes nothing.
void append(sink &s, const char *text, size_t n) noexcept {
    const size_t free_bytes = s.room - s.length;
    const bool fits = n <= free_bytes;
    const size_t count = fits ? n : free_bytes;
    // Through a local cursor: a store through char* may alias the sink itself.
    char *out = s.data + s.length;
    for (size_t i = 0; i < count; ++i) {
        out[i] = text[i];
    }
    s.length += count;
    if (!fits) {
        s.overflow = true;
    }
}

// One conversion's text, in constant storage (names, symbols, the zone). It is appended
// whole or cut by `append`.
struct piece {
    const char *text;
    size_t length;
};

piece text_piece(const char *text, size_t length) noexcept {
    return {text, length};
}

piece unknown_field() noexcept {
    return text_piece("?", 1);
}

// What a conversion yields: a text (a name, a symbol, the zone, or "?"); a number with the
// width and the padding it has unless a flag or a width says otherwise; a FORMAT of other
// conversions that it stands for (`text` holds the FORMAT, `pass_alt` whether a "#" on it
// reaches the numbers inside); or the fraction of the second (%N).
enum class yield : unsigned char { text, number, composite, fraction };

struct value {
    yield kind;
    bool keeps_case;             // "^" leaves it as it is (%P)
    bool pass_alt;               // a composite's
    unsigned char natural_width; // digits, the sign not counted
    char natural_pad;            // '0' or ' '
    piece text;
    long long number;
};

value text_value(piece text, bool keeps_case = false) noexcept {
    return {yield::text, keeps_case, false, 0, '\0', text, 0};
}

value number_value(long long number, unsigned char natural_width, char natural_pad) noexcept {
    return {yield::number, false, false, natural_width, natural_pad, {nullptr, 0}, number};
}

value composite_value(const char *form, bool pass_alt) noexcept {
    return {yield::composite, false, pass_alt, 0, '\0', {form, 0}, 0};
}

template <size_t count>
piece name(const char (&names)[count][name_width], int index, bool abbreviated) noexcept {
    if (index < 0 || static_cast<size_t>(index) >= count) {
        return unknown_field();
    }
    const char *text = names[index];
    return text_piece(text, abbreviated ? abbreviation_length : text_length(text));
}

bool is_leap(long long year) noexcept {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Floor division and modulo by 100, so that %C and %y of a negative year still rebuild it.
long long century_of(long long year) noexcept {
    return year / 100 - (year % 100 < 0 ? 1 : 0);
}
long long year_in_century(long long year) noexcept {
    return (year % 100 + 100) % 100;
}

// Days from the Monday that starts ISO week 1 (the week holding the year's first Thursday)
// to day `yday` of the year, negative before it.
int iso_week_days(int yday, int wday) noexcept {
    constexpr int monday = 1;
    constexpr int thursday = 4;
    constexpr int multiple_of_7_above_366 = 378; // keeps the left operand of % non-negative
    return yday - (yday - wday + thursday + multiple_of_7_above_366) % 7 + thursday - monday;
}

struct iso_week {
    long long year;
    int week;
};

// Requires yday in [0, 365] and wday in [0, 6].
iso_week iso_week_of(long long year, int yday, int wday) noexcept {
    int days = iso_week_days(yday, wday);
    if (days < 0) {
        --year;
        days = iso_week_days(yday + 365 + (is_leap(year) ? 1 : 0), wday);
    } else {
        const int next_year_days = iso_week_days(yday - (365 + (is_leap(year) ? 1 : 0)), wday);
        if (next_year_days >= 0) {
            ++year;
            days = next_year_days;
        }
    }
    return {year, days / 7 + 1};
}

long long full_year(const tm &t) noexcept {
    return static_cast<long long>(t.tm_year) + 1900;
}

// The week numbers read both the day of the year and the weekday.
bool week_fields_valid(const tm &t) noexcept {
    return t.tm_yday >= 0 && t.tm_yday <= 365 && t.tm_wday >= 0 && t.tm_wday <= 6;
}

struct instant {
    const tm &t;
    const moment &m;
};

// C99 allows E and O only before these conversions; elsewhere the sequence is unknown.
bool modifier_allows(char modifier, char conversion) noexcept {
    switch (modifier) {
    case '\0':
        return true;
    case 'E':
        switch (conversion) {
        case 'c':
        case 'C':
        case 'x':
        case 'X':
        case 'y':
        case 'Y':
            return true;
        default:
            return false;
        }
    default: // 'O'
        switch (conversion) {
        case 'd':
        case 'e':
        case 'H':
        case 'I':
        case 'm':
        case 'M':
        case 'S':
        case 'u':
        case 'U':
        case 'V':
        case 'w':
        case 'W':
        case 'y':
            return true;
        default:
            return false;
        }
    }
}

// Chooses what one conversion yields; `alt` tells whether it was given "#". Returns false
// when `conversion` is not one of ours; the caller then copies the sequence as typed. A
// numeric conversion only chooses its number, width and padding, and checks the fields it
// reads: one writer renders every number.
bool render_simple(char conversion, const instant &in, bool alt, value &result) noexcept {
    const tm &t = in.t;
    long long number = 0;
    unsigned char width = 2;
    char pad = '0';
    bool valid = true; // the fields read are in their ranges
    switch (conversion) {
    case 'c':
        result = composite_value(alt ? long_date_time_form : default_form, false);
        return true;
    case 'D':
    case 'x':
        result =
            composite_value(conversion == 'x' && alt ? long_date_form : "%m/%d/%y", conversion == 'D' && alt);
        return true;
    case 'F':
        result = composite_value("%Y-%m-%d", alt);
        return true;
    case 'r':
        result = composite_value("%I:%M:%S %p", alt);
        return true;
    case 'R':
        result = composite_value("%H:%M", alt);
        return true;
    case 'T':
    case 'X':
        result = composite_value("%H:%M:%S", conversion == 'T' && alt); // "#" is ignored on %X
        return true;
    case 'N':
        result = {yield::fraction, false, false, 0, '\0', {nullptr, 0}, 0};
        return true;
    case 'a':
    case 'A':
        result = text_value(name(weekday_names, t.tm_wday, conversion == 'a'));
        return true;
    case 'b':
    case 'h':
    case 'B':
        result = text_value(name(month_names, t.tm_mon, conversion != 'B'));
        return true;
    case 'C':
        number = century_of(full_year(t));
        break;
    case 'e':
        pad = ' ';
        [[fallthrough]];
    case 'd':
        valid = t.tm_mday >= 1 && t.tm_mday <= 31;
        number = t.tm_mday;
        break;
    case 'g':
    case 'G':
    case 'V':
        valid = week_fields_valid(t);
        if (valid) {
            const iso_week week = iso_week_of(full_year(t), t.tm_yday, t.tm_wday);
            if (conversion == 'V') {
                number = week.week;
            } else if (conversion == 'g') {
                number = year_in_century(week.year);
            } else {
                number = week.year;
                width = 1;
            }
        }
        break;
    case 'k':
        pad = ' ';
        [[fallthrough]];
    case 'H':
        valid = t.tm_hour >= 0 && t.tm_hour <= 23;
        number = t.tm_hour;
        break;
    case 'l':
        pad = ' ';
        [[fallthrough]];
    case 'I':
        valid = t.tm_hour >= 0 && t.tm_hour <= 23;
        number = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
        break;
    case 'j':
        valid = t.tm_yday >= 0 && t.tm_yday <= 365;
        number = t.tm_yday + 1LL; // no overflow, whatever the field holds
        width = 3;
        break;
    case 'm':
        valid = t.tm_mon >= 0 && t.tm_mon <= 11;
        number = t.tm_mon + 1LL; // no overflow, whatever the field holds
        break;
    case 'M':
        valid = t.tm_min >= 0 && t.tm_min <= 59;
        number = t.tm_min;
        break;
    case 'n':
        result = text_value(text_piece("\n", 1));
        return true;
    case 'p':
    case 'P':
        if (t.tm_hour < 0 || t.tm_hour > 23) {
            result = text_value(unknown_field());
        } else if (conversion == 'p') {
            result = text_value(text_piece(t.tm_hour < 12 ? "AM" : "PM", 2));
        } else {
            result = text_value(text_piece(t.tm_hour < 12 ? "am" : "pm", 2), true);
        }
        return true;
    case 'q':
        valid = t.tm_mon >= 0 && t.tm_mon <= 11;
        number = t.tm_mon / 3 + 1;
        width = 1;
        break;
    case 's':
        number = in.m.seconds;
        width = 1;
        pad = ' ';
        break;
    case 'S':
        valid = t.tm_sec >= 0 && t.tm_sec <= 60; // 60: a leap second
        number = t.tm_sec;
        break;
    case 't':
        result = text_value(text_piece("\t", 1));
        return true;
    case 'u':
        valid = t.tm_wday >= 0 && t.tm_wday <= 6;
        number = t.tm_wday == 0 ? 7 : t.tm_wday;
        width = 1;
        break;
    case 'U':
        valid = week_fields_valid(t);
        number = valid ? (t.tm_yday + 7 - t.tm_wday) / 7 : 0; // no overflow before the check
        break;
    case 'w':
        valid = t.tm_wday >= 0 && t.tm_wday <= 6;
        number = t.tm_wday;
        width = 1;
        break;
    case 'W':
        valid = week_fields_valid(t);
        number = valid ? (t.tm_yday + 7 - (t.tm_wday + 6) % 7) / 7 : 0;
        break;
    case 'y':
        number = year_in_century(full_year(t));
        break;
    case 'Y':
        number = full_year(t);
        width = 1;
        break;
    case 'z':
    case 'Z':
        // A name, never a numeric offset (that is %:z); nothing when the zone is unknown.
        result =
            text_value(t.tm_isdst >= 0 && in.m.zone != nullptr ? text_piece(in.m.zone, text_length(in.m.zone))
                                                               : text_piece("", 0));
        return true;
    case '%':
        result = text_value(text_piece("%", 1));
        return true;
    default:
        return false;
    }
    result = valid ? number_value(number, width, pad) : text_value(unknown_field());
    return true;
}

// What a sequence asks for besides its conversion: its flags and width.
struct request {
    char pad;     // the last of "-", "_" and "0" ("#" counts as "-"), or '\0': the conversion's own
    bool upper;   // "^"
    bool alt;     // "#": a composite's long form, or its numeric fields unpadded
    bool plus;    // "+": a year's sign, where the width calls for one
    bool flagged; // a flag other than "+" was given
    size_t width; // at least this many bytes; 0 when no width is given
};

constexpr request plain_request{'\0', false, false, false, false, 0};

// Appends `n` bytes of `fill` ('0' or ' '): as many as there is room for, however large
// `n` is.
void append_fill(sink &s, char fill, size_t n) noexcept {
    constexpr size_t block = 16;
    constexpr char zeros[] = "0000000000000000";
    constexpr char blanks[] = "                ";
    const char *text = fill == '0' ? zeros : blanks;
    while (n > 0 && !s.overflow) {
        const size_t count = n < block ? n : block;
        append(s, text, count);
        n -= count;
    }
}

// Appends `text`, in upper case when asked (the C locale's letters only).
void append_case(sink &s, piece text, bool upper) noexcept {
    if (!upper) {
        append(s, text.text, text.length);
        return;
    }
    char chunk[32];
    for (size_t done = 0; done < text.length && !s.overflow;) {
        size_t count = 0;
        for (; count < sizeof chunk && done + count < text.length; ++count) {
            const char c = text.text[done + count];
            chunk[count] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        append(s, chunk, count);
        done += count;
    }
}

// Appends a text, padded in front to the width: with zeros under "0", else with blanks.
void append_text(sink &s, piece text, const request &r) noexcept {
    if (r.width > text.length) {
        append_fill(s, r.pad == '0' ? '0' : ' ', r.width - text.length);
    }
    append_case(s, text, r.upper);
}

// Powers of ten up to the 20 digits of the largest unsigned long long.
constexpr unsigned long long power_of_ten[20] = {1ULL,
                                                 10ULL,
                                                 100ULL,
                                                 1000ULL,
                                                 10000ULL,
                                                 100000ULL,
                                                 1000000ULL,
                                                 10000000ULL,
                                                 100000000ULL,
                                                 1000000000ULL,
                                                 10000000000ULL,
                                                 100000000000ULL,
                                                 1000000000000ULL,
                                                 10000000000000ULL,
                                                 100000000000000ULL,
                                                 1000000000000000ULL,
                                                 10000000000000000ULL,
                                                 100000000000000000ULL,
                                                 1000000000000000000ULL,
                                                 10000000000000000000ULL};

// "00" to "99": two digits at a time.
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The one number writer. Its digits are padded to the conversion's own width, with its own
// padding, unless "-" drops that, "_" makes it blanks or "0" zeros; the whole is then
// padded to the requested width, with zeros under "0" or where zeros are the conversion's
// own padding, else with blanks. A sign always comes first, before any zero. With "+" (a
// year or century: `natural`, the bytes that hold one, is 4 or 2) the digits take zeros to
// the width, and a sign leads when the number needs more than `natural` bytes or the width
// does.
// Inlined where it is called: most of the engine's work is numbers, and their call costs
// a fifth of it.
[[gnu::always_inline]] inline void append_number(sink &s, long long number, unsigned char natural_width,
                                                 char natural_pad, const request &r,
                                                 size_t natural = 4) noexcept {
    const unsigned long long magnitude =
        number < 0 ? 0ULL - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
    size_t digits = magnitude < 10 ? 1 : 2; // most numbers have one or two
    while (digits < 20 && magnitude >= power_of_ten[digits]) {
        ++digits;
    }
    char sign = number < 0 ? '-' : '\0';
    size_t zeros = 0;
    size_t blanks = 0;
    if (r.pad == '\0' && r.width == 0 && !r.plus) {
        // The conversion's own padding alone.
        (natural_pad == '0' ? zeros : blanks) = natural_width > digits ? natural_width - digits : 0;
    } else if (r.plus) {
        const size_t width = r.width != 0 ? r.width : natural;
        if (sign == '\0' && (digits > natural || width > natural)) {
            sign = '+';
        }
        const size_t taken = digits + (sign != '\0' ? 1 : 0);
        zeros = width > taken ? width - taken : 0;
    } else {
        const char own = r.pad == '\0' ? natural_pad : r.pad == '-' ? '\0' : r.pad == '_' ? ' ' : '0';
        const size_t padded = own != '\0' && natural_width > digits ? natural_width - digits : 0;
        (own == '0' ? zeros : blanks) = padded;
        const size_t taken = digits + padded + (sign != '\0' ? 1 : 0);
        if (r.width > taken) {
            const bool with_zeros = r.pad == '0' || (r.pad == '\0' && natural_pad == '0');
            (with_zeros ? zeros : blanks) += r.width - taken;
        }
    }
    // (The sign's byte counted whether or not there is one: a number that fits only
    // without it is written below, to the same bytes.)
    const size_t free_bytes = s.room - s.length;
    if (blanks < free_bytes && zeros < free_bytes && digits + blanks + zeros < free_bytes) {
        // It fits: written in place, the digits from the last one back.
        char *out = s.data + s.length;
        for (; blanks > 0; --blanks) {
            *out++ = ' ';
        }
        if (sign != '\0') {
            *out++ = sign;
        }
        for (; zeros > 0; --zeros) {
            *out++ = '0';
        }
        out += digits;
        s.length = static_cast<size_t>(out - s.data);
        unsigned long long rest = magnitude;
        for (; rest >= 100; rest /= 100) {
            const char *pair = digit_pairs + 2 * (rest % 100);
            *--out = pair[1];
            *--out = pair[0];
        }
        if (rest >= 10) {
            *--out = digit_pairs[2 * rest + 1];
            *--out = digit_pairs[2 * rest];
        } else {
            *--out = static_cast<char>('0' + rest);
        }
        return;
    }
    // It is cut: as much of it as there is room for, the digits from the first one on.
    append_fill(s, ' ', blanks);
    if (sign != '\0') {
        append(s, &sign, 1);
    }
    append_fill(s, '0', zeros);
    while (digits > 0 && !s.overflow) {
        const char digit = static_cast<char>('0' + magnitude / power_of_ten[--digits] % 10);
        append(s, &digit, 1);
    }
}

// %N: the nine digits of the fraction, or as many of the first as a width of 1 to 9 asks
// (cut, not rounded, so that it never shows a later instant), or the nine and zeros after
// them to a larger width. No flag changes it: padding in front would change its value.
void append_fraction(sink &s, long nanoseconds, size_t width) noexcept {
    if (nanoseconds < 0 || nanoseconds > 999999999) {
        append(s, "?", 1);
        return;
    }
    constexpr size_t nine = 9;
    size_t digits = width == 0 || width > nine ? nine : width;
    long long number = nanoseconds;
    for (size_t dropped = digits; dropped < nine; ++dropped) {
        number /= 10;
    }
    append_number(s, number, static_cast<unsigned char>(digits), '0', plain_request);
    if (width > nine) {
        append_fill(s, '0', width - nine);
    }
}

// %:z, %::z and %:::z (`colons` 1 to 3): the offset's sign, "+" for 0, then its hours, of
// two digits at least, and minutes, then seconds; %:::z shows only as many of them as it
// needs to be exact. The parts it leaves out are dropped, not rounded.
void append_offset(sink &s, long long offset, int colons) noexcept {
    const unsigned long long magnitude =
        offset < 0 ? 0ULL - static_cast<unsigned long long>(offset) : static_cast<unsigned long long>(offset);
    const unsigned long long hours = magnitude / 3600;
    const unsigned minutes = static_cast<unsigned>(magnitude / 60 % 60);
    const unsigned seconds = static_cast<unsigned>(magnitude % 60);
    int parts = colons == 1 ? 2 : 3;
    if (colons == 3) {
        parts = seconds != 0 ? 3 : minutes != 0 ? 2 : 1;
    }
    append(s, offset < 0 ? "-" : "+", 1);
    // Through the number writer: an offset handed in past any zone's still prints whole.
    append_number(s, static_cast<long long>(hours), 2, '0', plain_request);
    const unsigned rest[] = {minutes, seconds};
    for (int part = 1; part < parts; ++part) {
        const char text[] = {':', static_cast<char>('0' + rest[part - 1] / 10),
                             static_cast<char>('0' + rest[part - 1] % 10)};
        append(s, text, sizeof text);
    }
}

void expand(sink &s, const char *format, bool force_alt, const instant &in) noexcept;

// Expands a composite conversion. With no width and no "^" it goes straight to the line;
// otherwise it is made aside (at most some 60 bytes: well below the room there), then
// padded and cased as a text. "-", "_" and "0" do not reach inside. "%F" with "+", or
// with "0" and a width, gives its year the width less the six bytes of "-mm-dd".
void expand_composite(sink &s, char conversion, const value &whole, const request &r,
                      const instant &in) noexcept {
    if (r.width == 0 && !r.upper && !r.plus) {
        expand(s, whole.text.text, whole.pass_alt, in);
        return;
    }
    if (conversion == 'F' && (r.plus || (r.pad == '0' && r.width != 0))) {
        // Digits and signs only: no case to change. Straight to the line, as the year may
        // take any width.
        constexpr size_t month_and_day = 6;
        request year = plain_request;
        year.pad = r.plus ? '\0' : '0';
        year.plus = r.plus;
        year.width = r.width > month_and_day ? r.width - month_and_day : 0;
        append_number(s, full_year(in.t), 1, '0', year);
        expand(s, "-%m-%d", false, in);
        return;
    }
    char bytes[128];
    sink aside{bytes, sizeof bytes, 0, false};
    expand(aside, whole.text.text, whole.pass_alt, in);
    append_text(s, {bytes, aside.length}, r);
}

// Reads the flags and the width of a sequence into `r`, `p` just after its "%". A second
// "#" ends them, and the sequence is then copied as typed (no conversion is "#"). A width
// too large for size_t is the largest: it pads to the cut all the same.
void read_request(const char *&p, request &r) noexcept {
    bool hash = false;
    for (;; ++p) {
        switch (*p) {
        case '-':
        case '_':
        case '0':
            r.pad = *p;
            r.flagged = true;
            continue;
        case '#':
            if (hash) {
                return;
            }
            hash = true;
            r.alt = true;
            r.pad = '-';
            r.flagged = true;
            continue;
        case '^':
            r.upper = true;
            r.flagged = true;
            continue;
        case '+':
            r.plus = true;
            continue;
        default:
            break;
        }
        break;
    }
    constexpr size_t largest = static_cast<size_t>(-1);
    for (; *p >= '0' && *p <= '9'; ++p) {
        const size_t digit = static_cast<size_t>(*p - '0');
        r.width = r.width > (largest - digit) / 10 ? largest : r.width * 10 + digit;
    }
}

// "+" is a year's and a century's, with a width and E at most beside it.
bool plus_allowed(char modifier, char conversion, const request &r) noexcept {
    return !r.flagged && modifier != 'O' &&
           (conversion == 'C' || conversion == 'F' || conversion == 'G' || conversion == 'Y');
}

// Whether `c`, right after "%", is a conversion with nothing before it: a letter but the
// modifiers E and O. The rest (flags, a width, a modifier, colons) is read first.
bool conversion_alone(char c) noexcept {
    return static_cast<unsigned char>((c | 0x20) - 'a') < 26 && c != 'E' && c != 'O';
}

// Renders the sequence from `sequence` (its "%") to `p` (just past it), or copies it as
// typed when it is not ours. `r` holds what a composite around it passes on.
void render_sequence(sink &s, const char *sequence, const char *&p, request &r, const instant &in) noexcept {
    char modifier = '\0';
    int colons = 0;
    if (!conversion_alone(*p)) {
        read_request(p, r);
        if (*p == 'E' || *p == 'O') {
            modifier = *p++;
        }
        while (*p == ':') {
            ++colons;
            ++p;
        }
    }
    const char conversion = *p;
    if (conversion != '\0') {
        ++p;
    }
    // ('\0', the end of the format, is no conversion of ours either.)
    bool ours = true;
    if (colons > 0) {
        ours = colons <= 3 && conversion == 'z' && !r.flagged && !r.plus && r.width == 0 && modifier == '\0';
    } else if (modifier != '\0' || r.plus) {
        ours = modifier_allows(modifier, conversion) && (!r.plus || plus_allowed(modifier, conversion, r));
    }
    value v; // set by render_simple where it returns true
    if (!ours || (colons == 0 && !render_simple(conversion, in, r.alt, v))) {
        append(s, sequence, static_cast<size_t>(p - sequence));
        return;
    }
    if (colons > 0) {
        append_offset(s, in.m.utc_offset, colons);
        return;
    }
    switch (v.kind) {
    case yield::number: {
        // POSIX: a width given to %C takes the place of its two digits.
        const unsigned char natural = conversion == 'C' && r.width != 0 ? 1 : v.natural_width;
        append_number(s, v.number, natural, v.natural_pad, r, conversion == 'C' ? 2 : 4);
        return;
    }
    case yield::composite:
        expand_composite(s, conversion, v, r, in);
        return;
    case yield::fraction:
        append_fraction(s, in.m.nanoseconds, r.width);
        return;
    case yield::text:
        if (r.width == 0 && (!r.upper || v.keeps_case)) {
            append(s, v.text.text, v.text.length); // as it is: no padding, no case to change
            return;
        }
        if (v.keeps_case) {
            r.upper = false;
        }
        append_text(s, v.text, r);
        return;
    }
}

// Scanner: literal runs are copied, each "%" [flags] [width] [E|O] <conversion> (or
// "%" ":"... "z") is rendered, and a sequence that is not ours (including a "%" with
// nothing after it) is copied as typed, without padding. `force_alt` carries a composite's
// "#" into the numeric fields inside it. Once the text has been cut nothing more can be
// written, so the scan stops there.
void expand(sink &s, const char *format, bool force_alt, const instant &in) noexcept {
    const char *p = format;
    while (*p != '\0' && !s.overflow) {
        if (*p != '%') {
            const char *run = p;
            do {
                ++p;
            } while (*p != '\0' && *p != '%');
            append(s, run, static_cast<size_t>(p - run));
            continue;
        }
        const char *sequence = p++;
        request r = plain_request;
        if (force_alt) {
            r.pad = '-';
            r.alt = true;
        }
        render_sequence(s, sequence, p, r, in);
    }
}

// Days from 1970-01-01 to 1 January of `year`, proleptic Gregorian, negative before it.
long long days_to_year(long long year) noexcept {
    const long long y = year - 1; // the leap days are those of the years before `year`
    const auto floor_div = [](long long a, long long b) noexcept { return a / b - (a % b < 0 ? 1 : 0); };
    constexpr long long leap_days_before_1970 = 477; // 1969 / 4 - 1969 / 100 + 1969 / 400
    return (year - 1970) * 365 + floor_div(y, 4) - floor_div(y, 100) + floor_div(y, 400) -
           leap_days_before_1970;
}

} // namespace

format_result format_time(char *out, size_t capacity, const char *format, const tm &t,
                          const moment &m) noexcept {
    // With capacity 0 there is no room even for the NUL: the expansion still runs, to
    // tell whether it is empty, but writes nothing.
    sink s{out, capacity > 0 ? capacity - 1 : 0, 0, false};
    const instant in{t, m};
    expand(s, format, false, in);
    if (capacity > 0) {
        out[s.length] = '\0';
    }
    return {s.length, !s.overflow};
}

long long utc_offset_of(const tm &t, long long seconds) noexcept {
    const long long local =
        (days_to_year(full_year(t)) + t.tm_yday) * 86400 + t.tm_hour * 3600LL + t.tm_min * 60LL + t.tm_sec;
    // In unsigned arithmetic, which wraps where signed would overflow: only out-of-range
    // fields or instants could get there, and they get some number, not undefined behaviour.
    return static_cast<long long>(static_cast<unsigned long long>(local) -
                                  static_cast<unsigned long long>(seconds));
}
