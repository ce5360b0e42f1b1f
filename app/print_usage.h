#pragma once

class StreamPrinter;

// Prints the usage text, the same for every argument list that describes no run.
void PrintUsage(StreamPrinter& out);
