// The template record of the owner-drawn popup menu ("CJX_Menu"); the combo
// box embeds one for its drop-down list.
#pragma once

#include "platform/gdi/Gdi.h"

constexpr DWORD JXM_OPT_TEXTCOLOR = 0x1;
constexpr DWORD JXM_OPT_TEXTFONT = 0x4;
constexpr DWORD JXM_OPT_TEXTHEIGHT = 0x8;
constexpr DWORD JXM_OPT_HEADLINEITEM = 0x10;
constexpr DWORD JXM_OPT_DEFAULTITEM = 0x20;

constexpr DWORD JXM_FLG_OWNERDRAW = 0x1;
constexpr DWORD JXM_FLG_WINDOWSSTYLE = 0x8;
constexpr DWORD JXM_FLG_CUSTOMBKGND = 0x10;
constexpr DWORD JXM_DEFAULT_FLAGS = 0x11;

struct CJXMenuTemplate {
  int nItemWidth = 5;
  int nItemHeight = 10;
  int nTextHeight = 11;
  int nSelTextHeight = 11;
  COLORREF crText = 0;
  COLORREF crSelText = 0;
  COLORREF crGrey = 0x808080;  // no key sets it
  COLORREF crSelBkg = 0x3000;
  COLORREF crBkg = 0x3000;
  COLORREF crHead = 0x3000;
  COLORREF crHeadText = 0;
  COLORREF crHeadUnderline = 0;
  COLORREF crDefaultItem = 0;
  COLORREF crSelDefaultItem = 0;
  LOGFONT lfFont = {};
  LOGFONT lfFontSelected = {};
  LOGFONT lfFontHeadline = {};
  LOGFONT lfFontDefault = {};
  DWORD dwOptions = 0;  // JXM_OPT_*
  DWORD dwFlags = JXM_DEFAULT_FLAGS;
};
