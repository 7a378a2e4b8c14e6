// CFrameWnd: a window that frames views and control bars. It is made from a
// frame resource (title string, menu and accelerators of one id), lays its
// bars along its edges and gives the rest to its view (RecalcLayout), routes
// commands to the active view (and so its document) before itself and the
// application, keeps its bars' and menus' items up to date, and closes its
// document with itself.
#pragma once

#include "platform/mfc/Wnd.h"

#include <vector>

class CDocument;
class CDocTemplate;
class CView;
class CControlBar;
class CMenu;
class CCmdUI;
typedef struct HACCEL__* HACCEL;

// Messages of the class library (0x0360 to 0x037F).
constexpr UINT WM_SIZEPARENT = 0x0361;          // lParam AFX_SIZEPARENTPARAMS*
constexpr UINT WM_SETMESSAGESTRING = 0x0362;    // wParam a string id, or lParam a text
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;     // wParam: disable items without a handler
constexpr UINT WM_INITIALUPDATE = 0x0364;       // sent to a new frame's descendants
constexpr UINT WM_RECALCPARENT = 0x0368;

// Frame styles of the class library (in the window style's free bits).
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;   // the title names the active document
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;  // ... before the frame's own name
constexpr DWORD FWS_SNAPTOBARS = 0x00002000;

// Child window ids of a frame.
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_DIALOGBAR = 0xE805;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;  // the view, or the MDI client
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
// Command ids of the MDI client's window menu entries.
constexpr UINT AFX_IDM_FIRST_MDICHILD = 0xFF00;

// Standard command ids.
constexpr UINT ID_FILE_NEW = 0xE100;
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_CLOSE = 0xE102;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_FILE_SAVE_AS = 0xE104;
constexpr UINT ID_FILE_PAGE_SETUP = 0xE105;
constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
constexpr UINT ID_FILE_PRINT = 0xE107;
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
constexpr UINT ID_FILE_SEND_MAIL = 0xE10C;
constexpr UINT ID_FILE_MRU_FILE1 = 0xE110;
constexpr UINT ID_FILE_MRU_FIRST = 0xE110;
constexpr UINT ID_FILE_MRU_LAST = 0xE11F;
constexpr UINT ID_EDIT_UNDO = 0xE12B;
constexpr UINT ID_EDIT_REDO = 0xE12C;
constexpr UINT ID_WINDOW_NEW = 0xE130;
constexpr UINT ID_WINDOW_ARRANGE = 0xE131;
constexpr UINT ID_WINDOW_CASCADE = 0xE132;
constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;
constexpr UINT ID_WINDOW_TILE_VERT = 0xE134;
constexpr UINT ID_APP_ABOUT = 0xE140;
constexpr UINT ID_APP_EXIT = 0xE141;
constexpr UINT ID_HELP_INDEX = 0xE142;
constexpr UINT ID_HELP_FINDER = 0xE143;
constexpr UINT ID_HELP_USING = 0xE144;
constexpr UINT ID_CONTEXT_HELP = 0xE145;
constexpr UINT ID_HELP = 0xE146;
constexpr UINT ID_DEFAULT_HELP = 0xE147;
constexpr UINT ID_NEXT_PANE = 0xE150;
constexpr UINT ID_PREV_PANE = 0xE151;

// What a new frame is made with: the document it shows and the view class
// to make for it.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  // Position and size left to the window system.
  static const RECT rectDefault;

  CFrameWnd();
  ~CFrameWnd() override;

  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
  // Makes the frame from resource nIDResource: the string of that id gives
  // the title (its text up to the first "\n"), the menu and the accelerator
  // table of that id are loaded when the program has them. Without a
  // context, the new frame's descendants get WM_INITIALUPDATE.
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

  // The frame that commands go to: this one (an MDI frame: its active child).
  virtual CFrameWnd* GetActiveFrame();
  CView* GetActiveView() const { return m_pViewActive; }
  // Makes pViewNew the active view; with bNotify the views hear
  // OnActivateView (the one leaving first) and the new one takes the focus.
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();

  // Places the bars along the edges (RepositionBars) and the view or MDI
  // client in what is left.
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  // Shows the frame (nCmdShow -1: as it is, restoring a minimised one) and
  // brings it forward.
  virtual void ActivateFrame(int nCmdShow = -1);
  // After a document's frame and view are made: the view is made active,
  // the descendants get WM_INITIALUPDATE, the frame shows when asked.
  void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  // The title: the active document's name with FWS_ADDTOTITLE.
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
  void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
  void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
  CString GetTitle() const { return m_strTitle; }
  virtual HACCEL GetDefaultAccelerator();

  // Bars of the frame.
  void EnableDocking(DWORD dwDockStyle);
  CControlBar* GetControlBar(UINT nID);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  void AddControlBar(CControlBar* pBar);
  void RemoveControlBar(CControlBar* pBar);
  // Runs the command-UI update of every bar (what idle time does).
  void UpdateControlBars(BOOL bDisableIfNoHndler);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // Makes the view of a creation context as the pane child.
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

  HMENU m_hMenuDefault = nullptr;
  HACCEL m_hAccelTable = nullptr;
  UINT m_nIDHelp = 0;
  // Menu items without a command handler are disabled.
  BOOL m_bAutoMenuEnable = TRUE;
  CString m_strTitle;
  RECT m_rectBorder{};
  DWORD m_dwDockStyle = 0;

 protected:
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  // WM_CREATE's work: the client (view or MDI client) and the initial layout.
  int OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  void PostNcDestroy() override;
  // Where commands go after the active view and the frame: the application
  // (a frame inside an MDI frame leaves that to its MDI frame).
  virtual BOOL RouteToApplication() const { return TRUE; }

  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnClose();
  void OnSize(UINT nType, int cx, int cy);
  void OnSetFocus(CWnd* pOldWnd);
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  BOOL OnEraseBkgnd(CDC* pDC);
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

  CView* m_pViewActive = nullptr;
  UINT m_nIDTracking = 0;  // the menu item WM_MENUSELECT named last
  std::vector<CControlBar*> m_listControlBars;
  UINT m_nIdleFlags = 0;
  BOOL m_bInRecalcLayout = FALSE;
  enum IdleFlags { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
  friend class CView;
  friend class CControlBar;

  DECLARE_MESSAGE_MAP()
};
