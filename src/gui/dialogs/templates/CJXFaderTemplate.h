// The template record of the fader ("CJX_Fader").
#pragma once

#include "gui/dialogs/templates/TemplateDefaults.h"
#include "platform/gdi/Gdi.h"

class CJX_DIB;

constexpr DWORD JXF_OPT_NONE = 0x0;
constexpr DWORD JXF_OPT_SUBCLASS = 0x1;
constexpr DWORD JXF_OPT_CREATE = 0x2;
constexpr DWORD JXF_OPT_STYLEEX = 0x4;
constexpr DWORD JXF_OPT_MOVEWINDOW = 0x8;
constexpr DWORD JXF_OPT_PREGENERIC = 0x10;
constexpr DWORD JXF_OPT_PREGENERICSTRUCT = 0x20;
constexpr DWORD JXF_OPT_INIT = 0x40;
constexpr DWORD JXF_OPT_SETRANGE = 0x80;
constexpr DWORD JXF_OPT_BKGDIB = 0x100;
constexpr DWORD JXF_OPT_BKGDEF = 0x200;
constexpr DWORD JXF_OPT_THUMBDIB = 0x400;
constexpr DWORD JXF_OPT_THUMBDEF = 0x800;
constexpr DWORD JXF_OPT_THUMBDIS = 0x1000;
constexpr DWORD JXF_OPT_THUMBMARGINS = 0x2000;
constexpr DWORD JXF_OPT_PREGENERICSTRUCT_THUMB = 0x4000;

// A picture of the fader and the part of it that is drawn.
struct JXFaderPicture {
  CJX_DIB* pDib = nullptr;
  RECT rcPlacement = {0, 0, 0, 0};
};

struct CJXFaderTemplate {
  DWORD dwOptions = 0;  // JXF_OPT_*
  // Filled by the dialog designer, never by a key.
  DWORD dwStyle = 0;
  RECT rcWindow = {0, 0, 0, 0};
  DWORD dwStyleEx = 0;

  DWORD dwFlags = 0;  // JXF_*
  // Set by the dialog designer and the program, never by a key.
  int nMin = 0;
  int nMax = 0;
  int nDefault = 0;
  int nValue = 0;
  DWORD dwExtendedFlags = 0;

  RECT rcGenericOffset = {0, 0, 0, 0};
  DWORD dwGenericType = 0;  // JXF_GENERIC_*
  JXSkinBlitParams bpBackground = DefaultSkinBlitParams();
  JXFaderPicture background;         // "backgroundFaderDib", JXF_OPT_BKGDIB
  JXFaderPicture backgroundDefault;  // "backgroundDefaultFaderDib", JXF_OPT_BKGDEF
  JXFaderPicture thumb;              // "thumbFaderDib", JXF_OPT_THUMBDIB
  JXFaderPicture thumbDefault;       // "thumbDefaultFaderDib", JXF_OPT_THUMBDEF
  JXFaderPicture thumbDisabled;      // "thumbDisabledFaderDib", JXF_OPT_THUMBDIS
  RECT rcThumbMargins = {0, 0, 0, 0};
  JXSkinBlitParams bpThumb = DefaultSkinBlitParams();
};
