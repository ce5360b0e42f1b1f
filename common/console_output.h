// printf to standard output (on a console as the ANSI code page's characters; see
// common/standard_stream.h), the same bytes written in one piece: this runtime's C99 printf
// takes the stream's lock once per character, over tens of thousands of lines most of the
// tool's own time.
#pragma once

#include <cstddef>

void PrintOutput(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

// Writes the bytes to standard output as they are, also on a console (the CSV's bytes).
void WriteOutput(const char* bytes, size_t size);

// Turns standard output's line-end translation off for the rest of the run, so that the bytes
// written are the bytes that arrive.
void UseBinaryOutput();
