// The template record of the colour frame ("CJX_ColorFrame").
#pragma once

#include "gui/dialogs/templates/TemplateDefaults.h"
#include "platform/gdi/Gdi.h"

class CJX_DIB;

constexpr DWORD JXCOLF_OPT_NONE = 0x0;
constexpr DWORD JXCOLF_OPT_SUBCLASS = 0x1;
constexpr DWORD JXCOLF_OPT_CREATE = 0x2;
constexpr DWORD JXCOLF_OPT_MOVEWINDOW = 0x4;
constexpr DWORD JXCOLF_OPT_GRAPHIC = 0x10;
constexpr DWORD JXCOLF_OPT_GRAPHICS = 0x20;
constexpr DWORD JXCOLF_OPT_FRAMECOLOR = 0x40;
constexpr DWORD JXCOLF_OPT_BKGCOLOR = 0x80;
constexpr DWORD JXCOLF_OPT_TRANSPARENCY = 0x100;
constexpr DWORD JXCOLF_OPT_CAPTIONWIDTH = 0x200;
constexpr DWORD JXCOLF_OPT_SETFONT = 0x400;
constexpr DWORD JXCOLF_OPT_GENERICOPTIONS = 0x1000;
constexpr DWORD JXCOLF_OPT_FRAMEMARGINS = 0x2000;
constexpr DWORD JXCOLF_OPT_TEXTOFFSET = 0x4000;
constexpr DWORD JXCOLF_OPT_DRAWTEXTFORMAT = 0x8000;

struct CJXColorFrameTemplate {
  DWORD dwOptions = 0;  // JXCOLF_OPT_*
  // Filled by the dialog designer, never by a key.
  DWORD dwStyle = 0;
  RECT rcWindow = {0, 0, 0, 0};
  char szCaption[256] = {};

  DWORD dwFlags = 0;  // JXCOLF_FLG_*
  COLORREF crFrame = 0;
  LOGFONT lfFont = {};
  COLORREF crCaption = 0;
  CJX_DIB* pGraphicsDib = nullptr;  // the frame graphics
  RECT rcGraphicsPlacement = {0, 0, 0, 0};
  RECT rcGraphicsMargins = {0, 0, 0, 0};
  CJX_DIB* pGraphicDib = nullptr;   // the single graphic
  RECT rcGraphicPlacement = {0, 0, 0, 0};
  DWORD dwGraphicFlags = 0;
  JXSkinBlitParams bpGeneric = DefaultSkinBlitParams();
  RECT rcFrameMargins = {0, 0, 0, 0};
  RECT rcTextOffset = {0, 0, 0, 0};
  DWORD dwTextFormat = 0;  // DT_*
  COLORREF crBackground = 0;
  COLORREF crTransparency = 0;
  int nCaptionWidth = 0;
};
