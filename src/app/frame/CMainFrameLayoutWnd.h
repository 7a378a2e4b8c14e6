// CMainFrameLayoutWnd: the main frame joined with its layout part, which is
// the window the program really creates, so that the layout manager places
// it with the other windows of the main screen. It starts at most 1024 x 768
// at the work area's origin, maximises to the work area of its monitor, and
// lets the manager follow its own layout changes.
#pragma once

#include "app/frame/CMainFrame.h"
#include "gui/layout/CLayoutWnd.h"

// The frame's maximise commands (toggle between maximised and restored).
constexpr UINT ID_TOGGLE_MAXIMIZE = 33280;
constexpr UINT ID_TOGGLE_MAXIMIZE_FULL = 34956;

class CMainFrameLayoutWnd : public CLayoutWndTmpl<CMainFrame, CLayoutWnd> {
 public:
  CMainFrameLayoutWnd();

  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  bool MoveToLayoutRect(const RECT* rect) override;
  bool OnGetMinMaxInfo(WPARAM wParam, MINMAXINFO* info) override;

 protected:
  bool HasCaptionStyles() const;
  void OnToggleMaximize();
  void OnUpdateToggleMaximize(CCmdUI* pCmdUI);

  DECLARE_MESSAGE_MAP()
};
