// The template record of the skinned list box ("CJX_ListBox").
#pragma once

#include "platform/gdi/Gdi.h"

struct CJXScrollBarTemplate;

constexpr DWORD JXL_OPT_SUBCLASS = 0x1;
constexpr DWORD JXL_OPT_CREATE = 0x2;
constexpr DWORD JXL_OPT_MOVEWINDOW = 0x4;
constexpr DWORD JXL_OPT_INIT = 0x8;
constexpr DWORD JXL_OPT_SETCOLOR = 0x10;
constexpr DWORD JXL_OPT_SETFONT = 0x20;
constexpr DWORD JXL_OPT_JXSCROLLBARS = 0x40;
constexpr DWORD JXL_OPT_HIDE_SCROLLBARS = 0x80;
constexpr DWORD JXL_OPT_SETITEMHEIGHT = 0x100;

// These bits go into dwFlags and are numbered apart from JXL_OPT_*: 0x1 here is the vertical
// scroll bar, but 0x1 in dwOptions is JXL_OPT_SUBCLASS.
constexpr DWORD JXL_FLG_JX_VSCROLLBAR = 0x1;
constexpr DWORD JXL_FLG_JX_HSCROLLBAR = 0x2;
constexpr DWORD JXL_FLG_REFLECT_TO_PARENT = 0x4;

struct CJXListBoxTemplate {
  DWORD dwOptions = 0;  // JXL_OPT_*
  // Filled by the dialog designer, never by a key.
  DWORD dwStyle = 0;
  RECT rcWindow = {0, 0, 0, 0};

  DWORD dwFlags = 0;  // JXL_FLG_*
  // Zero is black, a valid colour, so the value alone cannot show whether a colour was given.
  COLORREF crBackground = 0;
  COLORREF crBackgroundSelected = 0;
  COLORREF crText = 0;
  COLORREF crSelectedText = 0;
  LOGFONT lfFont = {};
  int nItemHeight = 0;
  // The record has no destructor that frees these, and copying it shares the scroll bar templates.
  CJXScrollBarTemplate* pVScrollBarTemplate = nullptr;
  CJXScrollBarTemplate* pHScrollBarTemplate = nullptr;
};
