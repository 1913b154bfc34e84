/* SPDX-License-Identifier: MIT */
/* Test-only stand-in for the C library's clock. TSTAMP_TEST_CLOCK selects what it reads:
     trap  - exit(99) at once: the run was not supposed to read the clock
     fail  - fail with errno EPERM: an unreadable clock
     huge  - a value whose year does not fit the broken-down time
     N     - (a decimal number, any sign, with a fraction of up to nine digits after a
             point; more are ignored) the instant N: a frozen clock. The sign applies to the
             whole: -1.25 is 1.25 s before the Epoch, read as -2 s and 750,000,000 ns.
   The shipped program never reads this variable; only this code does. It is linked into a
   test-only copy of the program, in one of two ways: on Linux with -Wl,--wrap
   (TSTAMP_CLOCK_WRAP), which sends the program's calls of clock_gettime() here; for a
   Windows program, whose clock is a DLL's that --wrap does not reach, into a copy compiled
   to call tstamp_test_ftime64 (TSTAMP_TEST_CLOCK), which gives what msvcrt's _ftime64
   would, to the millisecond. On 32-bit C libraries the program calls the 64-bit clock,
   __clock_gettime64, which is wrapped too. */
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#if defined(TSTAMP_TEST_CLOCK)
#include <sys/timeb.h>
#endif

/* The reading that TSTAMP_TEST_CLOCK asks for; 0, or -1 with errno set for "fail". */
static int test_clock(long long *seconds, long *nanoseconds) {
    const char *mode = getenv("TSTAMP_TEST_CLOCK");
    *seconds = 0;
    *nanoseconds = 0;
    if (mode == NULL || strcmp(mode, "trap") == 0) {
        _exit(99);
    } else if (strcmp(mode, "fail") == 0) {
        errno = EPERM;
        *seconds = -1;
        return -1;
    } else if (strcmp(mode, "huge") == 0) {
        *seconds = 0x7fffffffffffffffLL;
        return 0;
    }
    const char *p = mode;
    const int negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    char *end = NULL;
    const long long whole = strtoll(p, &end, 10);
    if (end == p || *p == '-' || *p == '+') {
        _exit(98); /* a mode this library does not know */
    }
    long fraction = 0;
    if (*end == '.') {
        int digits = 0;
        for (++end; *end >= '0' && *end <= '9'; ++end, ++digits) {
            if (digits < 9) {
                fraction = fraction * 10 + (*end - '0');
            }
        }
        for (; digits < 9; ++digits) {
            fraction *= 10;
        }
    }
    if (*end != '\0') {
        _exit(98);
    }
    /* Rounded down, the fraction counted forward from there. */
    *seconds = negative ? -whole - (fraction != 0) : whole;
    *nanoseconds = negative && fraction != 0 ? 1000000000L - fraction : fraction;
    return 0;
}

#if defined(TSTAMP_TEST_CLOCK)
/* The Windows test-clock copy calls this in place of msvcrt's _ftime64. */
void tstamp_test_ftime64(struct __timeb64 *out);
void tstamp_test_ftime64(struct __timeb64 *out) {
    long long seconds = 0;
    long nanoseconds = 0;
    test_clock(&seconds, &nanoseconds);
    out->time = (__time64_t)seconds;
    out->millitm = (unsigned short)(nanoseconds / 1000000);
}
#elif defined(TSTAMP_CLOCK_WRAP)
static int wrapped_clock(struct timespec *out) {
    long long seconds = 0;
    long nanoseconds = 0;
    const int status = test_clock(&seconds, &nanoseconds);
    out->tv_sec = (time_t)seconds;
    out->tv_nsec = nanoseconds;
    return status;
}
/* --wrap=NAME sends the program's calls of NAME to __wrap_NAME: the linker fixes these names.
   The shim is built with the program's flags, so its struct timespec is the program's. */
/* NOLINTBEGIN(readability-identifier-naming,bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp) */
int __wrap_clock_gettime(clockid_t clock, struct timespec *out);
int __wrap___clock_gettime64(clockid_t clock, struct timespec *out);
int __wrap_clock_gettime(clockid_t clock, struct timespec *out) {
    (void)clock;
    return wrapped_clock(out);
}
int __wrap___clock_gettime64(clockid_t clock, struct timespec *out) {
    (void)clock;
    return wrapped_clock(out);
}
/* NOLINTEND(readability-identifier-naming,bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp) */
#else
#error "the test clock is linked into a copy of the program: TSTAMP_CLOCK_WRAP or TSTAMP_TEST_CLOCK"
#endif
