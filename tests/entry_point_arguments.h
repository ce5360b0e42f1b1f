// What the tests' providers and callers need of the entry points beyond the loader's table:
// their number, and how many arguments each takes on the 64-bit platform.
#pragma once

#include "loader/entry_point_table.h"

#define KORVANE_ENTRY_POINT_COUNT 141

#define KORVANE_STRINGIZE_(x) #x
#define KORVANE_STRINGIZE(x) KORVANE_STRINGIZE_(x)

// The number of FILETIME arguments that an entry point takes by value: 0 for every entry point
// not listed here. A FILETIME takes two 4-byte slots on the 32-bit platform (and counts 8 in
// argumentBytes) but one 8-byte slot on the 64-bit platform, where every other argument takes
// one slot too; so there the function takes argumentBytes / 4 - KORVANE_FILETIME_ARGUMENTS
// arguments (KORVANE_ARGUMENT_COUNT_64). No entry point takes a floating-point argument.
#define KORVANE_FILETIME_ARGUMENTS_FtAdcFt ~, 2,
#define KORVANE_FILETIME_ARGUMENTS_FtAddFt ~, 2,
#define KORVANE_FILETIME_ARGUMENTS_FtMulDw ~, 1,
#define KORVANE_FILETIME_ARGUMENTS_FtNegFt ~, 1,
#define KORVANE_FILETIME_ARGUMENTS_FtSubFt ~, 2,
// A listed name expands to "~, N," and so yields N; any other name leaves its unexpanded token
// as the first argument and yields the 0 that follows it.
#define KORVANE_SECOND_(first, second, ...) second
#define KORVANE_SECOND(...) KORVANE_SECOND_(__VA_ARGS__)
#define KORVANE_FILETIME_ARGUMENTS(name) KORVANE_SECOND(KORVANE_FILETIME_ARGUMENTS_##name, 0, )
#define KORVANE_ARGUMENT_COUNT_64(name, argumentBytes) \
  ((argumentBytes) / 4 - KORVANE_FILETIME_ARGUMENTS(name))
