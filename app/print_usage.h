// The usage text, printed when the arguments describe no run.
#pragma once

void PrintUsage();
