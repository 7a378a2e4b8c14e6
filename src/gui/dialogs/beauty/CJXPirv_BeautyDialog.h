// CJXPirv_BeautyDialog: the skinned dialog the application's dialogs derive
// from. Loads its skin from a folder under the program folder (with a clear
// message when the file is missing), gives labelled controls a bitmap font
// and keeps the product's caption and diagram colours, which a control
// template file may override.
#pragma once

#include "gui/dialogs/beauty/CJX_BeautyDialog.h"

class CJXPirv_BeautyDialog : public CJX_BeautyDialog {
  DECLARE_DYNAMIC(CJXPirv_BeautyDialog)
 public:
  CJXPirv_BeautyDialog();
  CJXPirv_BeautyDialog(UINT templateId, CWnd* pParent, DWORD dialogFlags = 0);
  ~CJXPirv_BeautyDialog() override;

  // Loads iniFileName from folder (relative to the program folder, such as
  // "Bitmaps/jxgui.4.0/"); false when the skin could not be loaded.
  bool LoadDialogSkin(const char* iniFileName, bool endDialogOnFailure = false,
                      const char* folder = "Bitmaps/jxgui.4.0/", bool quiet = false);
  // The control named controlName becomes the caption control, drawn with
  // the bitmap font fontFileName from the skin's fonts folder.
  bool ApplyControlFont(const char* controlName, const char* fontFileName, bool endDialogOnFailure = false,
                        bool useDialogText = false);
  void ShowSkinMissingMessage(const char* folder, const char* fileName);

  COLORREF m_crDiagramFont = 0x000000;
  COLORREF m_crDiagramGridBackground = 0x321D15;
  COLORREF m_crDiagramGrid = 0x9B6033;
  COLORREF m_crDiagramWave = 0x0913FA;
  COLORREF m_crCaptionFont = 0x75685F;
  COLORREF m_crCaptionFontInactive = 0xBBBBBB;
  int m_nCaptionFontHeight = 17;

 protected:
  void InitProductColors();

};
