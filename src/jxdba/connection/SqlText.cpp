/*
 * Quotes values for SQL text and checks names and clauses that stand in it unquoted.
 */
#include "jxdba/connection/SqlText.h"

#include "jxdba/connection/Results.h"

#include <regex>

namespace jxdba {

std::string SqlLiteral(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    // O'Neil becomes 'O''Neil'.
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  return quoted + "'";
}

bool IsSqlName(const std::string& name) {
  // One letter plus at most 62 more makes 63; regex_match covers the whole string, so "A;B" fails.
  static const std::regex pattern("[A-Za-z][A-Za-z0-9_$]{0,62}");
  return std::regex_match(name, pattern);
}

const std::string& CheckedSqlName(const std::string& name, const char* origin) {
  if (!IsSqlName(name)) throw CIBPPExtensionException(origin, "not a database name", kJxdbInvalidArgument);
  return name;
}

bool IsCollationClause(const std::string& clause) {
  static const std::regex pattern(" *(COLLATE +[A-Za-z][A-Za-z0-9_$]{0,62} *)?", std::regex::icase);
  return std::regex_match(clause, pattern);
}

}  // namespace jxdba
