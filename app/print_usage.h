// The usage text, shown when it is asked for (-?) and when the arguments describe no run.
#pragma once

class StreamPrinter;

// Prints the usage text.
void PrintUsage(StreamPrinter& out);
