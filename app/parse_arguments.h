// Reads the command line into a RunOptions record.
#pragma once

#include "app/run_options.h"

// Returns 1 when the arguments describe a run, 0 otherwise (the caller then prints the usage
// text). A null options record gives 0 and is not touched. Element 0 of the vector, the program
// path, is skipped.
int ParseArguments(int argumentCount, char* argumentVector[], RunOptions* options);
