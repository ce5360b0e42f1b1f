// The usage text, shown when it is asked for (-?), and its synopsis, shown when the arguments
// describe no run.
#pragma once

class StreamPrinter;

// Prints the usage text.
void PrintUsage(StreamPrinter& out);

// Prints the usage text's four "Usage:" lines and where the rest is.
void PrintSynopsis(StreamPrinter& out);
