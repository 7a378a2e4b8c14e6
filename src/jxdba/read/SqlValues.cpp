/*
 * Joins a statement's values to its text in one of two ways. Values are either bound as
 * parameters, each by its own type, or written into the text as literals, one for each question
 * mark. Both ways count on the list standing in the order of the marks.
 */
#include "jxdba/read/SqlValues.h"

#include "jxdba/connection/Results.h"
#include "jxdba/connection/SqlText.h"

#include <cstdio>

namespace jxdba {

void BindValues(client::Statement& st, const SqlValues& values) {
  int param = 1;
  for (const SqlValue& value : values) {
    if (const auto* i = std::get_if<int64_t>(&value)) {
      st.Set(param, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
      st.Set(param, *d);
    } else {
      st.Set(param, std::get<std::string>(value));
    }
    ++param;
  }
}

std::string SqlValueLiteral(const SqlValue& value) {
  if (const auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
  if (const auto* d = std::get_if<double>(&value)) {
    char text[64];
    // Seventeen significant digits are enough for a finite double to be read back as the same
    // value.
    std::snprintf(text, sizeof text, "%.17g", *d);
    return text;
  }
  const std::string& text = std::get<std::string>(value);
  if (text.size() > kMaxLiteralBytes) {
    throw CIBPPExtensionException("SqlValueLiteral", "text too long for a literal", kJxdbInvalidArgument);
  }
  if (text.find('\0') != std::string::npos) {
    throw CIBPPExtensionException("SqlValueLiteral", "zero byte in a literal", kJxdbInvalidArgument);
  }
  return SqlLiteral(text);
}

std::string InlineValues(const std::string& text, const SqlValues& values) {
  std::string out;
  out.reserve(text.size() + 16 * values.size());
  size_t next = 0;
  bool inLiteral = false;
  for (char c : text) {
    if (c == '\'') inLiteral = !inLiteral;  // a doubled apostrophe toggles twice
    if (c == '?' && !inLiteral) {
      if (next >= values.size()) {
        throw CIBPPExtensionException("InlineValues", "more parameters than values", kJxdbInvalidArgument);
      }
      // The literal goes straight to the output and is not scanned again, so a question mark
      // inside a value takes no further value. With the value 5, A = ? AND B = '?' becomes A = 5
      // AND B = '?'.
      out += SqlValueLiteral(values[next++]);
      continue;
    }
    out += c;
  }
  if (next != values.size()) {
    throw CIBPPExtensionException("InlineValues", "more values than parameters", kJxdbInvalidArgument);
  }
  return out;
}

}  // namespace jxdba
