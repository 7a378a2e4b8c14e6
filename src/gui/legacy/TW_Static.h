// TW_Static: the older text display attached to a static control of an
// effect or tempo dialog: lines of text over one of several backgrounds, an
// optional white relief, and a hint written into a hint control of the dialog
// while the pointer rests on it.
#pragma once

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"

#include <memory>
#include <string>

// Flags.
constexpr DWORD TWS_TEXT_FROM_WINDOW = 0x1;
constexpr DWORD TWS_RELIEF = 0x2;
constexpr DWORD TWS_TRANSPARENT = 0x4;
constexpr DWORD TWS_BLACK = 0x8;
constexpr DWORD TWS_DARK_GREY = 0x10;
constexpr DWORD TWS_OWN_COLOUR = 0x20;
constexpr DWORD TWS_DIALOG_FONT = 0x40;
constexpr DWORD TWS_STYLE_ALIGN = 0x80;

struct TW_StaticInit {
  int controlId = 0;
  std::string text;
  int fontHeight = 12;
  COLORREF textColor = 0;
  DWORD flags = 0;
  int hintControlId = 0;
  int hintStringId = 0;
  const LOGFONT* font = nullptr;
};

class TW_Static : public CStatic {
  DECLARE_DYNAMIC(TW_Static)

 public:
  TW_Static();
  ~TW_Static() override;

  void Init(const TW_StaticInit& init);
  void SetText(const char* text);
  void SetTextColor(COLORREF colour);
  void SetBackgroundColor(COLORREF colour);
  const std::string& GetText() const { return m_strText; }
  const std::string& GetHint() const { return m_strHint; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPaint();

  int m_nControlId = 0;
  std::string m_strText, m_strHint;
  int m_nFontHeight = 12;
  COLORREF m_crText = 0, m_crBackground = RGB(192, 192, 192);
  DWORD m_dwFlags = 0;
  int m_nHintControlId = 0;
  CFont m_font;
  bool m_bOwnFont = false;
  std::unique_ptr<CBitmap> m_pParentCopy;
};

// Draws lines split at line feeds into the rectangle, as the older controls
// do: centred as a block, or stacked from the top and aligned left or right;
// with relief first in white, the coloured copy one pixel up and to the left.
void DrawLegacyText(CDC* dc, const RECT& rect, const std::string& text, int alignment, bool relief, COLORREF colour);
