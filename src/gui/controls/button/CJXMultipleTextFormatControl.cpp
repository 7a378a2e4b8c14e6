/*
 * Holds one cloned text format at a time and passes text changes and drawing on to it. While none
 * is held, SetText returns false and DrawTexts draws nothing.
 */
#include "gui/controls/button/CJXMultipleTextFormatControl.h"

CJXMultipleTextFormatControl::~CJXMultipleTextFormatControl() { ReleaseMultipleTextFormat(); }

// Null drops the held format and returns false, as does a clone that comes back null.
bool CJXMultipleTextFormatControl::SetMultipleTextFormat(const IJXMultipleTextFormat* format) {
  ReleaseMultipleTextFormat();
  if (!format) return false;
  m_multipleTextFormat = format->Clone();
  return m_multipleTextFormat != nullptr;
}

void CJXMultipleTextFormatControl::ReleaseMultipleTextFormat() {
  delete m_multipleTextFormat;
  m_multipleTextFormat = nullptr;
}

bool CJXMultipleTextFormatControl::SetText(uint32_t key, const char* text) {
  return m_multipleTextFormat ? m_multipleTextFormat->SetText(key, text) : false;
}

void CJXMultipleTextFormatControl::DrawTexts(HDC dc, const RECT* rect, int state) {
  if (m_multipleTextFormat) m_multipleTextFormat->Draw(dc, rect, state);
}
