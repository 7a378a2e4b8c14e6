// The skinned main-screen tool dialogs: a skinned dialog that knows the
// main-screen names, takes its skin from "Bitmaps/jxgui.4.0/mainscreen/",
// stretches to its parent's width and hands its commands and tip requests to
// the main frame. The caption carries the program's name in the skin's bitmap
// font, with the configured additional program text beside it.
#pragma once

#include <string>
#include <vector>

#include "arranger/view/MainScreenNameTable.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

constexpr UINT kTopToolDialogTemplate = 5818;
constexpr UINT kWorkDisplayControlId = 5830;
constexpr const char* kToolDialogSkinFolder = "Bitmaps/jxgui.4.0/mainscreen/";

class CToolDialogBase : public CMainScreenNameTableTmpl<CJXPirv_BeautyDialog> {
  DECLARE_DYNAMIC(CToolDialogBase)
 public:
  CToolDialogBase();
  ~CToolDialogBase() override;

  // Keeps the skin name when given, then makes the dialog modeless.
  BOOL CreateWithSkin(const char* skinIni, CWnd* pParent, UINT templateId);
  bool LoadSkin();
  // 1 when the skin was switched; 0 for no name or the shown one in any
  // letter case.
  int SetSkinIni(const char* skinIni);
  const std::string& GetSkinIni() const { return m_skinIni; }
  // The skin's buttons whose enabled and checked states follow their
  // commands.
  const std::vector<HWND>& GetCommandButtons() const { return m_CommandButtons; }

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int DrawCaptionText(CDC* pDC) override;

 protected:
  void OnPaint();
  void OnMouseMove(UINT nFlags, CPoint point);
  LRESULT OnNcHitTest(CPoint point);

  std::string m_skinIni;
  std::vector<HWND> m_CommandButtons;

  DECLARE_MESSAGE_MAP()
};

// "ProgramTextAdditional" of section "Web" of the configuration, read once a
// run; "none" (also when it is missing) is no text.
const std::string& GetProgramTextAdditional();
// Forgets the value read, so that the next call reads it again (tests).
void ForgetProgramTextAdditional();
