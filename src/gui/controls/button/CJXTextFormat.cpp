/*
 * Draws one text in a given style and converts between numbers and their display texts. FormatText
 * turns a number into the filled template; ParseText goes back by trying a plain number, then the
 * display text of each entry, then the template around a number. Draw makes the font object on
 * first use, and CreateFont, ReleaseFont and the destructor share that one handle.
 */
#include "gui/controls/button/CJXTextFormat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The whole text as a number (leading and trailing blanks allowed).
bool WholeNumber(const std::string& text, double* value) {
  // strtod stops at the first character it can't use, so "12 " gives 12, while "12 dB" leaves "dB"
  // and is refused. The value is written on success only.
  const char* begin = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(begin, &end);
  if (end == begin) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return false;
  *value = v;
  return true;
}

// The search goes on behind the inserted text, so a replacement that contains the placeholder is
// not expanded again. An empty placeholder would match everywhere and must not be passed.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

CJXTextFormat::CJXTextFormat() = default;

CJXTextFormat::~CJXTextFormat() { ReleaseFont(); }

bool CJXTextFormat::CreateFont() {
  // The old handle has to go first, or it would be lost when the member is overwritten.
  ReleaseFont();
  m_fontObject = CreateFontIndirect(&m_font);
  return m_fontObject != nullptr;
}

void CJXTextFormat::ReleaseFont() {
  if (m_fontObject) {
    DeleteObject(m_fontObject);
    m_fontObject = nullptr;
  }
}

void CJXTextFormat::CopyFrom(const CJXTextFormat& other) {
  m_font = other.m_font;
  m_textColor = other.m_textColor;
  m_margins = other.m_margins;
  m_formatFlags = other.m_formatFlags;
  m_displayTemplate = other.m_displayTemplate;
  m_numberFormat = other.m_numberFormat;
  m_entries = other.m_entries;
  // The handle itself is not copied: both objects delete their own, so a shared one would be
  // deleted twice.
  if (other.m_fontObject) CreateFont();
}

void CJXTextFormat::SetValueTemplate(const char* displayTemplate, const char* numberFormat) {
  m_displayTemplate = displayTemplate ? displayTemplate : "";
  // The format must hold a single floating-point conversion, because WriteNumber passes it one
  // double.
  m_numberFormat = numberFormat && *numberFormat ? numberFormat : "%g";
}

void CJXTextFormat::AddEntry(double value, const char* text) { m_entries.emplace_back(value, text ? text : ""); }

namespace {

std::string WriteNumber(const std::string& format, double value) {
  char buffer[128];
  if (std::snprintf(buffer, sizeof buffer, format.c_str(), value) < 0) std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

}  // namespace

bool CJXTextFormat::FormatText(std::string& text) const {
  if (m_displayTemplate.empty()) return false;
  double value = 0.0;
  if (!WholeNumber(text, &value)) return false;
  const std::pair<double, std::string>* entry = nullptr;
  // Values are compared exactly and the first match wins.
  for (const auto& e : m_entries)
    if (e.first == value) {
      entry = &e;
      break;
    }
  const bool needsEntry = m_displayTemplate.find("<STR>") != std::string::npos;
  if (needsEntry && !entry) return false;
  std::string shown = m_displayTemplate;
  // With "<VAL> dB <STR>", "%.1f" and the entry 0 "unity", "0" becomes "0.0 dB unity". The number
  // goes in first, so a "<VAL>" inside an entry's text stays as it is.
  ReplaceAll(shown, "<VAL>", WriteNumber(m_numberFormat, value));
  if (entry) ReplaceAll(shown, "<STR>", entry->second);
  text = shown;
  return true;
}

bool CJXTextFormat::ParseText(std::string& text) const {
  double value = 0.0;
  if (WholeNumber(text, &value)) {
    text = WriteNumber(m_numberFormat, value);
    return true;
  }
  if (m_displayTemplate.empty()) return false;
  // A display text of an entry.
  for (const auto& e : m_entries) {
    std::string shown = WriteNumber(m_numberFormat, e.first);
    if (!FormatText(shown) || shown != text) continue;
    text = WriteNumber(m_numberFormat, e.first);
    return true;
  }
  // The template around a number.
  const size_t at = m_displayTemplate.find("<VAL>");
  if (at == std::string::npos || m_displayTemplate.find("<STR>") != std::string::npos) return false;
  const std::string before = m_displayTemplate.substr(0, at), after = m_displayTemplate.substr(at + 5);
  // The length test keeps the two fixed parts from overlapping and the subtraction below from
  // wrapping. For "Gain <VAL> dB" the text "Gain 3 dB" leaves "3".
  if (text.size() < before.size() + after.size() || text.compare(0, before.size(), before) != 0 ||
      text.compare(text.size() - after.size(), after.size(), after) != 0)
    return false;
  if (!WholeNumber(text.substr(before.size(), text.size() - before.size() - after.size()), &value)) return false;
  text = WriteNumber(m_numberFormat, value);
  return true;
}

IJXTextFormat* CJXTextFormat::Clone() const {
  auto* copy = new CJXTextFormat;
  copy->CopyFrom(*this);
  return copy;
}

int CJXTextFormat::Draw(HDC dc, const char* text, const RECT* rect) {
  if (!dc || !rect) return 0;
  RECT r = *rect;
  r.left += m_margins.left;
  r.top += m_margins.top;
  r.right -= m_margins.right;
  r.bottom -= m_margins.bottom;
  if (!m_fontObject) CreateFont();
  HGDIOBJ oldFont = m_fontObject ? SelectObject(dc, m_fontObject) : nullptr;
  // The global function is named explicitly because the member SetTextColor hides it.
  COLORREF oldColor = ::SetTextColor(dc, m_textColor);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  const char* drawn = text ? text : "";
  int height = DrawText(dc, drawn, static_cast<int>(std::strlen(drawn)), &r, m_formatFlags);
  SetBkMode(dc, oldMode);
  ::SetTextColor(dc, oldColor);
  // The font must leave the device context before ReleaseFont can delete it.
  if (oldFont) SelectObject(dc, oldFont);
  return height;
}
