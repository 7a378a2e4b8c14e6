// The dialog template record: the dialog-level skin settings that a
// "CJX_BeautyDialog" template section gives, handed to ApplyDialogSkin.
#pragma once

#include "gui/dialogs/beauty/BeautyDialogFlags.h"
#include "gui/dialogs/beauty/CJXCaptionFontInfo.h"
#include "gui/dialogs/beauty/JXRegionPoint.h"
#include "gui/dialogs/templates/TemplateDefaults.h"
#include "platform/gdi/Gdi.h"

class CJX_DIB;

struct CJXDialogSkinInfo {
  CJXDialogSkinInfo() = default;
  CJXDialogSkinInfo(const CJXDialogSkinInfo& other) { CopyFrom(other); }
  CJXDialogSkinInfo& operator=(const CJXDialogSkinInfo& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }

  // Takes every field of the other record; its region points are appended to
  // this record's (a new record has none, so a fresh copy equals the source).
  void CopyFrom(const CJXDialogSkinInfo& other);

  DWORD dwOptions = JXBDLG_OPT_NONE;  // JXBDLG_OPT_*
  RECT rcWindow = {0, 0, 0, 0};
  JXSkinBlitParams bpGeneric = DefaultSkinBlitParams();
  DWORD dwSkinFlags = 0;  // JXBDLG_FLG_*
  COLORREF crBackground = 0;
  CJX_DIB* pBackgroundDib = nullptr;
  RECT rcBackgroundSource = {0, 0, 0, 0};
  CJXCaptionFontInfo captionFont;
  int nCaptionBarHeight = 10;
  CJX_DIB* pRegionDib = nullptr;
  JXSkinBlitParams bpRegion = DefaultSkinBlitParams();
  SIZE sizeRegionCorners = {0, 0};
  JXRegionPointList regionPoints;
};
