// The main screen's import window: four skinned buttons (record, import
// files, copy a disc, TV and video recorder) with a line of explanation each
// under a heading. It only labels them; their commands reach the main frame
// and the document through the normal routing. The layout manager places it
// as the layout window "Import" (id 128).
#pragma once

#include "arranger/view/MainScreenNameTable.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CLayoutWnd.h"

constexpr UINT IDD_MAIN_SCREEN_PANEL = 5719;
constexpr _tLayoutWndID kImportLayoutId = 128;
constexpr const char* kImportLayoutName = "Import";

class CImportWindow : public CMainScreenNameTableTmpl<CJXPirv_BeautyDialog> {
  DECLARE_DYNCREATE(CImportWindow)
 public:
  CImportWindow();
  BOOL OnInitDialog() override;
  // The skin file in the main-screen skin folder; a test may point it elsewhere.
  const char* m_pszSkinFile = "CImportWindow.ini";

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool LoadImportSkin();
};

class CImportWindowLayoutWnd : public CCImportLayoutWindowTmpl<CImportWindow> {
  DECLARE_DYNCREATE(CImportWindowLayoutWnd)
 public:
  CImportWindowLayoutWnd() = default;
  // Makes the dialog as a child of the main window and enters it into the
  // layout manager; 0 when the dialog cannot be made.
  int CreateLayoutWindow() override;
};

// Makes the panel dialog (template 5719) without parent and puts it into the
// main window as a child with the given styles; false when it cannot be made.
bool CreateMainScreenPanel(CJXPirv_BeautyDialog* panel, DWORD addedStyles);
