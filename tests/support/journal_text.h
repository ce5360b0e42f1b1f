// Turning a run's output and the provider's journal into text that can be compared: the
// backup's time stamp and the provider's object and buffer numbers vary from run to run, and
// are replaced by fixed marks; and picking out the journal lines a test is about.
#pragma once

#include <string>
#include <vector>

#include "tests/support/lines.h"

// Every backup time stamp ("2026-03-05-09:07:02") replaced by "<stamp>".
std::string WithoutStamp(const std::string& text);
// Every object or buffer number ("#12") replaced by "#".
std::string WithoutObjectNumbers(const std::string& line);
// Both: the stamps and the object and buffer numbers.
std::string WithoutNumbers(const std::string& line);

// The journal lines that start with one of the prefixes, in order.
Lines Only(const Lines& journal, const std::vector<std::string>& prefixes);
// The calls that give something back (Release, FreeProws, MAPIFreeBuffer), in the order given
// back, each as its name alone ("IProfSect::Release").
Lines GivenBack(const Lines& journal);
