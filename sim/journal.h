// The journal: one line per call into the provider, appended to the file that the environment
// variable SIMPROVIDER_JOURNAL names (no journal when it is absent). Each line is written
// through at once, so a run that ends abruptly still leaves every line before the end.
#pragma once

#include <windows.h>

#include <string>

#include "messaging/records.h"
#include "sim/text_codec.h"
#include "common/hex_text.h"

// Reads SIMPROVIDER_JOURNAL again and opens that file; called when the provider starts.
void ReopenJournal();
// Appends one line (the line end is added).
void JournalLine(const std::string& line);
// Appends "Anomaly <line>" for a call that frees or releases what the provider did not hand out
// or has already taken back, and counts it, so that the journal's closing lines report it.
void JournalAnomaly(const std::string& line);
unsigned AnomalyCount();

// Formats for the journal's fields (and Hex32, "0x%08X"; HexBytes and Quoted, text_codec.h).
std::string QuotedName(const char* name);        // "..." or null; see Quoted
std::string TagList(const SPropTagArray* tags);  // 0x...,0x... or null
// " -> 0x%08X": the result part of a call's line.
std::string Arrow(HRESULT result);
// " fault" when an injected fault answered the call, else nothing; ends the line.
std::string FaultMark(const void* fault);
