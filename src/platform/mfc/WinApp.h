// The application object and its thread: the message loop with idle
// processing, the PreTranslateMessage chain, and the command-UI updates.
#pragma once

#include "platform/mfc/Wnd.h"

// One user-interface item (a control or menu entry) asked for its state.
class CCmdUI {
 public:
  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CWnd* m_pOther = nullptr;  // the control, when the item is one
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;

  virtual ~CCmdUI() = default;
  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR lpszText);
  void ContinueRouting() { m_bContinueRouting = TRUE; }
  // Asks pTarget; with bDisableIfNoHndler an item nobody handles is disabled.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWinThread();
  ~CWinThread() override;

  CWnd* m_pMainWnd = nullptr;
  MSG m_msgCur{};

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // Pumps messages, calling OnIdle with a rising count whenever the queue is
  // empty, until WM_QUIT; gives ExitInstance's result.
  virtual int Run();
  // Takes one message and dispatches it; FALSE on WM_QUIT.
  virtual BOOL PumpMessage();
  // TRUE to be called again before the next wait.
  virtual BOOL OnIdle(LONG lCount);
  // Offers the message to the window it is for and then each parent up to
  // the main window; TRUE when one of them took it.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Messages that do not restart idle processing (mouse moves that move
  // nothing, the blink timer, WM_PAINT).
  virtual BOOL IsIdleMessage(MSG* pMsg);
  virtual CWnd* GetMainWnd();

 protected:
  int m_nExitCode = 0;
  POINT m_ptCursorLast{-1, -1};
  UINT m_nMsgLast = 0;
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  LPCTSTR m_pszAppName = nullptr;
  HINSTANCE m_hInstance = nullptr;

  BOOL OnIdle(LONG lCount) override;

 private:
  CString m_appName;
};

// The one application object (null before it is made or after it is gone).
CWinApp* AfxGetApp();
// The application's main window, or null.
CWnd* AfxGetMainWnd();
