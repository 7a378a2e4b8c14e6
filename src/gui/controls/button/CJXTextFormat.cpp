#include "gui/controls/button/CJXTextFormat.h"

#include <cstring>

CJXTextFormat::CJXTextFormat() = default;

CJXTextFormat::~CJXTextFormat() { ReleaseFont(); }

bool CJXTextFormat::CreateFont() {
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
  if (other.m_fontObject) CreateFont();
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
  COLORREF oldColor = ::SetTextColor(dc, m_textColor);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  const char* drawn = text ? text : "";
  int height = DrawText(dc, drawn, static_cast<int>(std::strlen(drawn)), &r, m_formatFlags);
  SetBkMode(dc, oldMode);
  ::SetTextColor(dc, oldColor);
  if (oldFont) SelectObject(dc, oldFont);
  return height;
}
