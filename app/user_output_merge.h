// What a user's run wrote, made part of the output of the run as the system account: its text
// as the run printed it, its CSV table's rows under the one header with the user's name in their
// User column, its quiet lines each led by the user's name.
#pragma once

#include <string>
#include <string_view>

// Bytes that the C runtime wrote in text mode, each "\r\n" back to the "\n" that was printed, so
// that printing them again in text mode gives the same bytes.
std::string TextFromTextMode(std::string_view bytes);

// A table of this tool's (a byte order mark, a header row, rows that end with CR LF, where a
// quoted field may hold line ends) as rows alone: without the mark and the header, and with
// `user` (UTF-8) in the column that the header names User. Bytes that do not begin with the mark
// are no such table: they are returned as they are.
std::string TableRowsOfUser(std::string_view table, std::string_view user);

// Each line of the text led by `lead`; a last line without a line end too.
std::string LinesLedBy(std::string_view text, std::string_view lead);
