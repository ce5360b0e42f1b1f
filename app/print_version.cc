/*
 * Joins the name, version text and line end before printing once.
 */
#include "app/print_version.h"

#include "app/version_text.h"
#include "common/stream_printer.h"

void PrintVersion(StreamPrinter& out) { out.Print("Korvane " + VersionText() + "\n"); }
