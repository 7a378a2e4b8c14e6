// Values that travel beside a statement's text as bound parameters, in the
// order of the text's "?" marks, and the one way to write them into a text
// that cannot bind (the body of a trigger or view made at run time).
#pragma once

#include "jxdba/client/Client.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace jxdba {

using SqlValue = std::variant<int64_t, double, std::string>;
using SqlValues = std::vector<SqlValue>;

// The longest text a literal may carry: the longest text column (C_Comment).
constexpr size_t kMaxLiteralBytes = 1024;

// Binds `values` to the statement's parameters 1, 2, ...
void BindValues(client::Statement& st, const SqlValues& values);

// The value as a literal: numbers in decimal, text between apostrophes with
// each apostrophe doubled. A text longer than kMaxLiteralBytes or holding a
// zero byte is refused with the layer's exception (0x8000000b): it is never
// cut.
std::string SqlValueLiteral(const SqlValue& value);

// `text` with each "?" outside its literals replaced by the next value's
// literal; the layer's exception when the counts differ.
std::string InlineValues(const std::string& text, const SqlValues& values);

}  // namespace jxdba
