// printf to standard output, the same bytes written in one piece: this runtime's C99 printf
// takes the stream's lock once per character, over tens of thousands of lines most of the
// tool's own time.
#pragma once

void PrintOutput(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
