// SPDX-License-Identifier: MIT
// How the static programs make musl read TZ as glibc reads it. The two read a POSIX zone
// value with rules alike, but little else: musl looks for no zone file behind a value that
// reads as a POSIX one (EST5EDT, W-SU), takes names glibc rejects (fewer than three
// letters, an open "<"), does not cap an offset's hours at 24, and gives a value with a
// daylight name and no rules daylight time all year. mend_zone_value reads a value as
// glibc does and writes what makes musl print what glibc prints.
#pragma once

#include <stddef.h>

// What a path is to musl: nothing it reads (no such file, a folder, an empty file), a zone
// file (at least 44 bytes, starting "TZif"), or some other file.
enum class zone_file { none, zone, other };
using zone_file_kind = zone_file (*)(const char *path);

// The longest value read: musl reads a longer one (over PATH_MAX + 1 bytes) as UTC, and so
// is it left.
constexpr size_t zone_value_max = 4097;
// Room for anything mend_zone_value writes, its NUL included. The longest is the path of a
// zone file in musl's first folder whose name is NAME_MAX (255) bytes long; a POSIX value
// is written in about a hundred.
constexpr size_t mended_zone_size = sizeof ":/usr/share/zoneinfo/" + 255;

// Reads the TZ value `value` (null when TZ is unset) as glibc does: the zone file it names
// in musl's zone folders (/usr/share/zoneinfo/, /share/zoneinfo/, /etc/zoneinfo/, in that
// order), else a POSIX value (a leading ":" is skipped), with glibc's defaults where it is
// short or malformed. Writes into `out` (mended_zone_size bytes) the value musl is to read
// instead, NUL-terminated, and returns its length; returns 0, writing nothing, when musl
// reads `value` as glibc does or the mend cannot help.
//
// What it writes is written for musl: either ":" and the absolute path of a zone file, or
// a POSIX value whose names are the first six bytes of glibc's (all that musl keeps). For
// a value that POSIX allows, musl reads what it writes as glibc reads `value`. For one that
// POSIX does not allow (hours past 24, a name glibc cuts short, ...) it is written from
// glibc's reading of `value`, in terms musl takes, and glibc itself may read it otherwise
// (`<1zi>-99:60PGEr,96,M9.3.2` is written `<PGEr>-25:59:0<1zi>-24:59:0,...`, which glibc
// reads an hour off at 1775437260): the program, on musl, still prints what glibc prints
// for `value`, but for the differences that the manual lists. A value with a daylight name
// and no rules gets the rules M3.2.0,M11.1.0, where glibc takes them from a file, but only
// when its offsets are within POSIX's bounds: otherwise it keeps standard time all year.
//
// Pure: it reads nothing but its arguments and, through `kind`, the paths it asks about;
// writes nothing but `out`; allocates nothing; reads no environment.
size_t mend_zone_value(const char *value, zone_file_kind kind, char *out) noexcept;

#if !defined(_WIN32)
// What `path` is to musl, read off the file system: none when it cannot be opened or
// holds nothing musl can map (a folder, an empty file), zone when it holds 44 bytes or
// more and starts "TZif", other for any other file. Plain POSIX: built wherever there is
// a file system to ask, so that it is tested on glibc too.
zone_file zone_path_kind(const char *path) noexcept;

#if defined(TSTAMP_LIBC_MUSL)
// The static programs on musl: replaces the environment's TZ entry with the mended value
// (mend_zone_value, zone_path_kind), in storage of its own, before musl reads it. setenv
// or putenv would bring in musl's full allocator. Call it once for each TZ entry that the
// environment is given (the program: once, before its one conversion to local time): the
// entry it mended is its own storage.
void mend_zone() noexcept;
#endif
#endif
