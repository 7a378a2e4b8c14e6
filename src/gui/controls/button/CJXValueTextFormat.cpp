/*
 * Turns numbers into worded texts through a table and reads such texts back. FormatValue needs a
 * table entry for the number, while ParseValue takes a number or a word of the table; both write
 * numbers through Number and leave the text alone when they return false.
 */
#include "gui/controls/button/CJXValueTextFormat.h"

#include <cstdio>
#include <string_view>
#include <strings.h>

namespace value_text_format_impl {

// "%lf" from the start of the text, leading blanks skipped as sscanf does.
bool ReadNumber(const std::string& text, double* value) { return std::sscanf(text.c_str(), "%lf", value) == 1; }

// Searching resumes after the replacement, so inserted text is not scanned again.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// Only one conversion of a floating-point argument may stand in a format
// from a skin; anything else prints the number plainly.
bool SafeFormat(const std::string& format) {
  // "%.1f dB" and "%f%%" pass with one conversion; "%d", "%*f", "%f %f" and an empty format do
  // not.
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < format.size() && std::string_view("-+ #0123456789.").find(format[j]) != std::string_view::npos) ++j;
    if (j < format.size() && format[j] == 'l') ++j;
    if (j >= format.size() || std::string_view("fFeEgGaA").find(format[j]) == std::string_view::npos) return false;
    ++conversions;
    i = j;
  }
  return conversions == 1;
}

}  // namespace value_text_format_impl

std::string CJXValueTextFormat::Number(double value) const {
  const char* format = value_text_format_impl::SafeFormat(m_valueFormat) ? m_valueFormat.c_str() : "%g";
  // The first call measures the length, the second writes. The extra byte takes the terminator and
  // is cut off again afterwards.
  const int n = std::snprintf(nullptr, 0, format, value);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, value);
  out.resize(static_cast<size_t>(n));
  return out;
}

bool CJXValueTextFormat::FormatValue(std::string& text) const {
  double value = 0.0;
  if (!value_text_format_impl::ReadNumber(text, &value)) return false;
  const Entry* entry = FindByValue(value);
  if (!entry) return false;
  std::string out = m_template;
  value_text_format_impl::ReplaceAll(out, "<VAL>", Number(entry->value));
  value_text_format_impl::ReplaceAll(out, "<STR>", entry->word);
  text = out;
  return true;
}

bool CJXValueTextFormat::ParseValue(std::string& text) const {
  double value = 0.0;
  // A leading number is enough, so "3 dB" is read as 3 and the words are not looked up.
  if (value_text_format_impl::ReadNumber(text, &value)) {
    text = Number(value);
    return true;
  }
  const size_t from = text.find_first_not_of(" \t\r\n\f\v");
  if (from == std::string::npos) return false;
  const size_t to = text.find_first_of(" \t\r\n\f\v", from);
  // Just the first word counts: "unity gain" looks up "unity". A table word with a blank in it
  // can't be found this way.
  const Entry* entry = FindByWord(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
  if (!entry) return false;
  text = Number(entry->value);
  return true;
}

// The pointer leads into m_table, so it must not be kept across AddEntry, which may move the
// entries.
const CJXValueTextFormat::Entry* CJXValueTextFormat::FindByValue(double value) const {
  for (const Entry& e : m_table)
    if (e.value == value) return &e;
  return nullptr;
}

const CJXValueTextFormat::Entry* CJXValueTextFormat::FindByWord(const std::string& word) const {
  for (const Entry& e : m_table)
    if (strcasecmp(e.word.c_str(), word.c_str()) == 0) return &e;
  return nullptr;
}
