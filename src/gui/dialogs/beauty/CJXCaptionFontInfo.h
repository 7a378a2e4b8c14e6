// The caption font record of a skinned dialog: which bitmap font draws the
// caption text, in which colours, where, and on what background. A dialog
// template carries one; a dialog copies the record it applies.
#pragma once

#include "gui/dialogs/layers/SkinBlitParams.h"
#include "platform/win/WinTypes.h"

class CJX_DIB;

struct CJXCaptionFontInfo {
  DWORD dwMode = 0;                   // JXBDLG_CFM_* bits
  const char* pszFontPath = nullptr;  // full path of the font file; used when set
  char szFontName[260] = {};          // the font file when no path is set
  COLORREF crActive = 0;              // text colour of the active dialog
  COLORREF crInactive = 0;            // text colour of the inactive dialog
  COLORREF crBackground = 0;          // erase colour of the caption control
  int nCaptionCtrlId = 0;             // the control whose place (and text) the caption takes
  int nFontHeight = 0;
  POINT ptText = {0, 0};              // text position without a caption control
  CJX_DIB* pBackgroundDib = nullptr;  // with JXBDLG_CFM_SETBACKGROUND: the picture behind the text
  RECT rcCaptionArea = {0, 0, 0, 0};
  JXSkinBlitParams blitParams = {};   // how the background picture is drawn into the area
};
