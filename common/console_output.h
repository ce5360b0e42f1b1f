// Formatted output to standard output, written in one piece per call.
#pragma once

// Formats as printf does and writes the text with one write to stdout. The C99 printf of this
// runtime writes a stream one character at a time, taking the stream's lock for each; over tens
// of thousands of lines that is most of the tool's own time. The bytes are the same.
void PrintOutput(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
