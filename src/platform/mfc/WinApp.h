// The application object and its thread: the message loop with idle
// processing, the PreTranslateMessage chain, and the command-UI updates.
#pragma once

#include "platform/mfc/CollectionSupport.h"
#include "platform/mfc/Wnd.h"

#include <vector>

class CMenu;
class CDocTemplate;
class CDocument;
class CRecentFileList;

// One user-interface item (a control or menu entry) asked for its state.
class CCmdUI {
 public:
  UINT m_nID = 0;
  UINT m_nIndex = 0;
  CWnd* m_pOther = nullptr;  // the control, when the item is one
  // A menu item: its menu and position (m_nIndexMax items in all); a
  // submenu's entry has m_pSubMenu and is asked through its first item.
  CMenu* m_pMenu = nullptr;
  CMenu* m_pSubMenu = nullptr;
  CMenu* m_pParentMenu = nullptr;
  UINT m_nIndexMax = 0;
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

// Asks only whether a command is enabled now (a command whose update
// handler disables it is not carried out).
class CTestCmdUI : public CCmdUI {
 public:
  BOOL m_bEnabled = TRUE;
  void Enable(BOOL bOn = TRUE) override {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(LPCTSTR) override {}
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
  // The INI profile GetProfileString and the others use ("<app name>.ini"
  // in the home folder unless set).
  LPCTSTR m_pszProfileName = nullptr;
  int m_nCmdShow = -1;
  // Set while the user asks for help on the next command.
  BOOL m_bHelpMode = FALSE;
  CRecentFileList* m_pRecentFileList = nullptr;
  int m_nNumPreviewPages = 0;

  BOOL OnIdle(LONG lCount) override;
  int ExitInstance() override;

  // Documents: the templates (the application owns them), new and opened
  // documents, the recent file list, saving and closing them all.
  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  int GetOpenDocumentCount() const;
  // Opens the file in the template that fits it best; a document already
  // open from that path is brought forward instead. Null on failure.
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
  virtual void AddToRecentFileList(LPCTSTR lpszPathName);
  // Every modified document asks; FALSE when one of them was cancelled.
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);
  // The application's help at a context id; the program's application
  // opens its help file there, this one does nothing.
  virtual void WinHelp(DWORD_PTR /*helpId*/, UINT /*command*/) {}
  // The file dialog for opening (bOpenFileDialog) or saving, with the
  // templates' filters; fileName is the suggestion and the answer.
  virtual BOOL DoPromptFileName(CString& fileName, LPCTSTR lpszTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate);

  // The recent file list of nMaxMRU entries ("Recent File List", "File%d")
  // and the preview-page count, read from the profile; written back by
  // SaveStdProfileSettings.
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  void SaveStdProfileSettings();

  // The application's INI profile.
  CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
  BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
  UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
  BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);

  // Commands a program maps to these (ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew) ...).
  void OnFileNew();
  void OnFileOpen();
  void OnAppExit();
  // ID_FILE_MRU_FILE1 to 16: opens the entry; one that fails to open leaves the list.
  BOOL OnOpenRecentFile(UINT nID);
  void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

 protected:
  std::vector<CDocTemplate*> m_templateList;

  DECLARE_MESSAGE_MAP()

 private:
  CString m_appName;
  CString m_profileName;
};

// The one application object (null before it is made or after it is gone).
CWinApp* AfxGetApp();
// The application's main window, or null.
CWnd* AfxGetMainWnd();
// A message box owned by the main window with the application's name as
// its caption.
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
