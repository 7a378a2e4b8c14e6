// How the explorer's lists order names, whatever the user's language: the
// English rules, without regard to case. Names are UTF-8. Symbols and
// blanks come before digits, digits before letters, letters before other
// scripts; an accented Latin letter sorts with its plain letter (ß as "ss",
// æ as "ae", œ as "oe"), and only when two names are otherwise equal does the
// plain one come first. Names that differ only in case compare equal.
#pragma once

#include <string_view>

// -1, 0 or 1.
int CompareEnglish(std::string_view a, std::string_view b);
