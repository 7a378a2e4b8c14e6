// CMDIChildWnd: the frame of one document inside an MDI frame's client. It
// is made through the MDI client (WM_MDICREATE), shows its view's document
// name as its title, hands its view the activation when the MDI client
// activates it, and takes its accelerators and menu from its MDI frame.
#pragma once

#include "platform/mfc/FrameWnd.h"

class CMDIFrameWnd;

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;

  // Made hidden through the MDI client; a WS_VISIBLE style then brings it to
  // the top, shows it minimised, maximised or normal as the style says and
  // activates it. A refused PreCreateWindow frees the object.
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                      CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  // The title is the resource string's document name; the parent is the
  // application's MDI frame when none is given.
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  CMDIFrameWnd* GetMDIFrame() const;

  void MDIDestroy();
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();

  // Goes through its MDI client, which activates the next child.
  BOOL DestroyWindow() override;
  // nCmdShow -1 shows it maximised when the active child is, minimised when
  // its style says so; then it becomes the active child.
  void ActivateFrame(int nCmdShow = -1) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  virtual void OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt);

  HACCEL GetDefaultAccelerator() override;

  // The template's menu and accelerators (the template keeps them).
  HMENU m_hMenuShared = nullptr;
  HACCEL m_hAccelShared = nullptr;

 protected:
  // Commands reach the application through the MDI frame.
  BOOL RouteToApplication() const override { return FALSE; }

  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  BOOL OnNcActivate(BOOL bActive);
  int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);

  DECLARE_MESSAGE_MAP()
};
