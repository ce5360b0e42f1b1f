// Reads the command line into a RunOptions record.
#pragma once

#include "app/run_options.h"

// Returns 1 when the arguments describe a run, 0 otherwise (the caller then prints the usage
// text). A null options record gives 0 and is not touched. Element 0 of the vector, the program
// path, is skipped.
int ParseArguments(int argumentCount, char* argumentVector[], RunOptions* options);

// True when any argument (element 0 aside) is a switch whose letter is e or E, wherever it
// stands: also after one that describes no run, and also where "-p" would take it as the
// profile's name. Asked only when the arguments describe no run.
bool NamesOutcomeSwitch(int argumentCount, char* argumentVector[]);

// True when any argument (element 0 aside) is a switch whose letter is v or V, other than one that
// "-p" takes as the profile's name: wherever it stands, also beside arguments that describe no run.
bool NamesVersionSwitch(int argumentCount, char* argumentVector[]);
