// CStaticUrl: a static control that looks and acts like a web link:
// underlined blue text that turns magenta under the mouse with the hand
// cursor, and opens its target when clicked. Only web and mail addresses
// (http, https, mailto) are opened; anything else opens nothing.
#pragma once

#include "platform/mfc/Controls.h"

#include <string>

class CStaticUrl : public CStatic {
  DECLARE_DYNAMIC(CStaticUrl)
 public:
  // A light blue and a light magenta under the mouse: links read on the
  // program's dark skin (pure blue does not), and the hover colour is no
  // colour key.
  static constexpr COLORREF kLinkColour = RGB(122, 172, 255);
  static constexpr COLORREF kHoverColour = RGB(246, 140, 246);
  static constexpr DWORD kKeepWindowText = 0x1;

  CStaticUrl();
  ~CStaticUrl() override;

  // The target; unless kKeepWindowText is set it becomes the window text too.
  void SetLink(const char* text);
  // Drawn instead of the window text.
  void SetDisplayText(const char* text);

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
  void OnMouseMove(POINT at);
  void OnLButtonUp();
  void EndHover();
};
