// CMDIFrameWnd: the frame of a multiple-document window. Its client area
// holds the MDI client ("MDICLIENT", id AFX_IDW_PANE_FIRST), which holds the
// document frames (CMDIChildWnd); bars take their edges first. Commands go
// to the active child (its view, its document, the child) before the frame
// itself and the application; accelerators are the frame's.
#pragma once

#include "platform/mfc/FrameWnd.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;

  // Makes the MDI client (done by the frame's creation); pWindowMenu is the
  // popup that lists the children.
  virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
  // The popup of a menu bar that holds the window commands, or null.
  virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);

  void MDIActivate(CWnd* pWndActivate);
  // The active child (null when none); *pbMaximized tells whether it is
  // maximised.
  CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
  void MDIIconArrange();
  void MDIMaximize(CWnd* pWnd);
  void MDINext();
  void MDIPrev();
  void MDIRestore(CWnd* pWnd);
  void MDICascade(int nType = 0);
  void MDITile(int nType = 1);
  CMenu* MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu);

  // The active child, or the frame itself.
  CFrameWnd* GetActiveFrame() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  void OnUpdateFrameMenu(HMENU hMenuAlt) override;

  HWND m_hWndMDIClient = nullptr;

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void OnDestroy();
  BOOL OnMDIWindowCmd(UINT nID);
  void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);

  DECLARE_MESSAGE_MAP()
};
