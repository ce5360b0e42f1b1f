// The line of -v: the tool's version and the build's bitness, which must match the mail client's.
#pragma once

void PrintVersion();
