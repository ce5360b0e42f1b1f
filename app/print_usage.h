// The usage text, shown when it is asked for (-?) and when the arguments describe no run.
#pragma once

#include <string_view>

// The whole text, line ends "\n".
std::string_view UsageText();

class StreamPrinter;

// Prints the usage text.
void PrintUsage(StreamPrinter& out);
