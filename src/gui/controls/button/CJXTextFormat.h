// The drawing style of one text: font description, colour, margins and
// DrawText flags. The font object is made on first use and kept until it is
// released or re-created, so a new description takes effect only then.
#pragma once

#include "platform/gdi/Gdi.h"

#include <string>
#include <utility>
#include <vector>

class IJXTextFormat {
 public:
  virtual ~IJXTextFormat() = default;
  // Height of the drawn text (0 when nothing was drawn).
  virtual int Draw(HDC dc, const char* text, const RECT* rect) = 0;
  // A new copy owned by the caller.
  virtual IJXTextFormat* Clone() const = 0;
};

class CJXTextFormat : public IJXTextFormat {
 public:
  CJXTextFormat();
  ~CJXTextFormat() override;
  CJXTextFormat(const CJXTextFormat&) = delete;
  CJXTextFormat& operator=(const CJXTextFormat&) = delete;

  int Draw(HDC dc, const char* text, const RECT* rect) override;
  IJXTextFormat* Clone() const override;

  void SetFont(const LOGFONT& font) { m_font = font; }
  const LOGFONT& GetFont() const { return m_font; }
  void SetTextColor(COLORREF color) { m_textColor = color; }
  COLORREF GetTextColor() const { return m_textColor; }
  void SetMargins(const RECT& margins) { m_margins = margins; }
  RECT GetMargins() const { return m_margins; }
  void SetFormatFlags(UINT flags) { m_formatFlags = flags; }
  UINT GetFormatFlags() const { return m_formatFlags; }

  // The value-to-text side: a display template in which "<VAL>" stands for
  // the number (written with the number format) and "<STR>" for the text of
  // the entry the number matches.
  void SetValueTemplate(const char* displayTemplate, const char* numberFormat);
  void AddEntry(double value, const char* text);
  // A number becomes its display text: with a matching entry, or with a
  // template that needs none. False (the text unchanged) otherwise.
  bool FormatText(std::string& text) const;
  // A number, or a display text this format makes, becomes the number
  // written with the number format. False (the text unchanged) otherwise.
  bool ParseText(std::string& text) const;

  bool CreateFont();
  void ReleaseFont();
  bool HasFontObject() const { return m_fontObject != nullptr; }
  void CopyFrom(const CJXTextFormat& other);

 private:
  LOGFONT m_font{};
  COLORREF m_textColor = 0;
  RECT m_margins{0, 0, 0, 0};
  UINT m_formatFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
  HFONT m_fontObject = nullptr;
  std::string m_displayTemplate;
  std::string m_numberFormat = "%g";
  std::vector<std::pair<double, std::string>> m_entries;
};
