// The one writer of values into SQL text. Outside values travel as bound
// parameters; what must stand in the text itself (names of objects made at
// run time, the collation clause, the character set, fixed descriptions) goes
// through these checks and this quoting.
#pragma once

#include <string>

namespace jxdba {

// 'text' with every apostrophe doubled.
std::string SqlLiteral(const std::string& text);
// A plain database name: a letter, then letters, digits, '_' or '$', at most
// 63 characters.
bool IsSqlName(const std::string& name);
// The name, or the layer's exception with 0x8000000b when it is not one.
const std::string& CheckedSqlName(const std::string& name, const char* origin);
// A collation clause " COLLATE <name> " (blanks around free), or empty.
bool IsCollationClause(const std::string& clause);

}  // namespace jxdba
