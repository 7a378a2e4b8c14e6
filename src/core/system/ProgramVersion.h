// The program's own version block: the names its registry keys are built
// from, its version text and its language code.
#pragma once

#include <cstdint>
#include <string>

// The value of that name in the string table of the first translation; empty
// for a null name or when anything is missing.
std::string GetVersionInfoString(const char* name);
// "ProductVersion" without blanks and with "," turned into ".".
std::string GetProductVersion();
std::string GetProductName();
// The language id of the first translation entry, 0 when there is none.
uint16_t GetVersionInfoLanguage();
// "D", "US", "UK" … by the language id; empty for any other.
std::string GetProgramLanguageCode();
// The language code of a language id (the table behind GetProgramLanguageCode).
const char* ProgramLanguageCodeOf(uint16_t languageId);
// The text of `name` in a version block already read; the look-up behind
// GetVersionInfoString.
std::string VersionBlockString(const void* block, const char* name);
