#pragma once

class StreamPrinter;

// Prints "Korvane <version> (<bitness>)\n": the version of the running file and the build's bitness.
void PrintVersion(StreamPrinter& out);
