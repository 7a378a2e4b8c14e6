// The numbered string table: every text the program shows, under its number.
// It is read once from the program folder's strings/ files: UTF-8 lines
// "<number><TAB><text>", where the text escapes "\n", "\r", "\t" and "\\";
// empty lines and lines starting with "#" are skipped.
#pragma once

#include "platform/win/Resources.h"
#include "platform/win/WinTypes.h"

#include <map>
#include <string>

// The text of `id` into `buffer`, cut to size − 1 bytes; the number of bytes
// copied without the zero. 0 (buffer emptied, last error
// ERROR_RESOURCE_NAME_NOT_FOUND) when the table has no such entry. The
// instance is not looked at: every text lives in the one table.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);
#define LoadStringA LoadString

// The text of `id`; false (text emptied) when the table has no such entry.
bool JxLoadString(UINT id, std::string& out);

// Parses a table file's text into `table`. False, with the first bad line's
// number and reason in `error`, on a malformed line or a number given twice;
// the good lines are kept either way.
bool JxParseStringTable(const std::string& text, std::map<UINT, std::string>& table, std::string* error);

// Tests: reads the table from `folder` instead of the program folder from the
// next look-up on; an empty folder goes back to the program folder.
void JxSetStringTableFolder(const std::string& folder);
