// CStaticUrl: a static control that looks and acts like a web link:
// underlined blue text that turns magenta under the mouse with the hand
// cursor, and opens its target when clicked. Only web and mail addresses
// (http, https, mailto) are opened; anything else opens nothing. The text
// stands on whatever is drawn under the control and is made to read there.
#pragma once

#include "gui/dialogs/ownerdrawn/ReadableInk.h"
#include "platform/mfc/Controls.h"

#include <string>

class CStaticUrl : public CStatic {
  DECLARE_DYNAMIC(CStaticUrl)
 public:
  // Blue, and magenta under the mouse.
  static constexpr COLORREF kLinkColour = RGB(0, 0, 255);
  static constexpr COLORREF kHoverColour = RGB(255, 0, 255);
  // The contrast small text needs on its ground (1 to 21).
  static constexpr double kReadableContrast = ::kReadableContrast;
  static constexpr DWORD kKeepWindowText = 0x1;

  CStaticUrl();
  ~CStaticUrl() override;

  // The target; unless kKeepWindowText is set it becomes the window text too.
  void SetLink(const char* text);
  // Drawn instead of the window text.
  void SetDisplayText(const char* text);

  // The contrast of two colours as a reader weighs it (InkContrast).
  static double Contrast(COLORREF a, COLORREF b);
  // The colour a link of `colour` is drawn in on `ground`: the colour itself
  // where small text of it reads there, else the nearest mix of it with white
  // on a dark ground or with black on a light one that does. Never pure
  // magenta, which pictures hold as their transparent colour key.
  static COLORREF InkOn(COLORREF colour, COLORREF ground);

  std::string m_strLink;
  std::string m_strDisplay;
  HFONT m_hFont = nullptr;
  BOOL m_bHover = FALSE;
  DWORD m_dwOptions = 0;
  // Called when the target could not be opened.
  void (*m_pfnFailed)() = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPaint();
  // The colour most of the control's pixels show before its text is drawn.
  COLORREF GroundUnder(HDC dc) const;
  void OnMouseMove(POINT at);
  void OnLButtonUp();
  void EndHover();
};
