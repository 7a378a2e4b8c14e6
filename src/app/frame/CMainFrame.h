// CMainFrame: the program's one top-level window, an MDI frame whose client
// holds the movie windows, with a skinned caption and borders, the tool
// bars, the information bar, the status line and the work-screen switch.
// Commands reach it after the active movie window (view, document, child
// frame): its message map first, then the frame command table
// (FrameCommandTable.h), then the application.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/frame/DeviceEvents.h"
#include "app/frame/MainFrameSkin.h"
#include "app/frame/StoryboardSkin.h"
#include "app/mdi/CMDIClientWnd.h"
#include "app/progress/StatusLine.h"
#include "gui/legacy/menu/MainMenuButtonList.h"
#include "platform/mfc/MdiFrameWnd.h"

class CDIB;
class CHelpWizardCtrl;
class CJX_NewsFeedControl;
class CJXPirv_ToolTip;
class CRichEditCtrlEx;
class MenuBarPopups;
class CJXGUIToolBar;
class CToolDialogBar;
class VQ_PeakMeterCtrl;
class VQ_Static;
class VQ_UniButton;
struct ProjektInfo;

// The frame resource: title string, menu and accelerator table.
constexpr UINT IDR_MAINFRAME = 101;
// The program icon other windows take as their caption icon.
constexpr UINT IDI_PROGRAM = 874;

// Timers of the frame.
constexpr UINT_PTR kFrameTimerFast = 1;          // 20 ms
constexpr UINT_PTR kFrameTimerTenMs = 23;        // 10 ms
constexpr UINT_PTR kFrameTimerPoll = 34393;      // 300 ms
constexpr UINT_PTR kFrameTimerFiveMinutes = 35177;  // once, after 300 000 ms

// Commands and messages of the frame's caption.
constexpr UINT ID_FRAME_MINIMIZE = 33281;
constexpr UINT ID_FRAME_CLOSE = 33282;
constexpr UINT ID_CLOSE_VIDEO_MONITOR = 33209;
constexpr UINT kHidePopupsMessage = 1186;
// The information bar's controls.
constexpr UINT ID_DISCTYPE_BUTTON = 33123;
constexpr UINT ID_FILLLEVEL_STATIC = 33125;
constexpr UINT ID_FILLLEVEL_PEAK = 33126;
constexpr UINT ID_DISCSIZE_STATIC = 33127;
constexpr UINT ID_CHAPTERSIZE_STATIC = 33128;
constexpr UINT ID_MEDIALIMIT_STATIC = 33129;
constexpr UINT ID_CHAPTERNAME_STATIC = 33136;
constexpr UINT ID_DISCTIME_STATIC = 33137;
// Disc types (string ids of their names).
constexpr int kDiscTypeDvd = 2884;
constexpr int kDiscTypeSvcd = 2885;

// "MAINFRAME": the skin section of the frame.
void MainFrameSkinSection(std::string& out);

// Space between the caption buttons and the window's right and top edges.
constexpr int CaptionButtonMargin = 4;

// Select All: the focused window's chain decides who takes it.
constexpr UINT kCommandSelectAll = 33058;

// Frame caption buttons held with the mouse.
enum CaptionButton : int { kCaptionNone = 0, kCaptionClose = 1, kCaptionMinimize = 2, kCaptionMaximize = 3,
                           kCaptionHeldOutside = 4 };

// A caption button as GetCaptionButton gives it (id 0: no button).
struct CaptionButtonInfo {
  int nId = 0;
  RECT rect{};  // screen coordinates
  CDIB* pNormal = nullptr;
  CDIB* pPressed = nullptr;
};

// The caption button pictures: the frame's own buttons and the movie
// windows' (which also draw the restore and fill pictures).
struct CaptionPictures {
  CDIB* close[2] = {};     // normal, pressed
  CDIB* maximize[2] = {};
  CDIB* minimize[2] = {};
  CDIB* restore[2] = {};
  CDIB* restoreAtMinimize = nullptr;  // pressed restore at the minimise position
  CDIB* fill = nullptr;
};

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  ~CMainFrame() override;

  // The movie that commands act on (see GetActiveProjekt in MainFrameAccess.h),
  // asked on the user-interface thread only.
  ProjektInfo* GetActiveProjekt();
  // LoadDibFromFile without a layered picture; keeps the result in m_bDibLoaded.
  int LoadDib(const char* path, CDIB** out, BOOL relative);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The tip texts of the controls of the frame's bars and of the windows that
  // hand their text requests on (MainFrameToolTips.cpp).
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  // The title is the program's own; the active movie never changes it.
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;

  // Caption buttons: index 0 close, 1 maximise, 2 minimise; an empty
  // record for another index or without the pressed close picture.
  CaptionButtonInfo GetCaptionButton(int index) const;
  // The id of the caption button at the screen point; 0 over none.
  UINT CaptionButtonAt(POINT screen) const;
  // Into the window DC given (null: the frame's own), moved by offset.
  void DrawCaptionButtons(HDC dc, const POINT* offset = nullptr);
  const CaptionPictures& GetCaptionPictures() const { return m_Caption; }
  const MainFrameSkin& GetSkin() const { return m_Skin; }
  MainFrameSkin& GetSkin() { return m_Skin; }
  CStatusLine& GetStatusLine() { return m_StatusLine; }
  // The storyboard's skin and the transition icon caches (StoryboardSkin.h).
  StoryboardSkin& GetStoryboard() { return m_Storyboard; }
  std::list<TransitionPictureEntry>& GetArrangerTransitions() { return m_ArrangerTransitions; }
  CDIB*& PlaceHolderIconSlot() { return m_pPlaceHolderIcon; }
  // The MDI client, subclassed when the frame is made.
  CMDIClientLayoutWnd& GetMdiClient() { return m_MdiClient; }

  // The close order (WM_CLOSE, the close button, commands 33282 and 33209).
  void OnClose();
  BOOL OnQueryEndSession();
  // Writes the paths of the open documents to the profile section.
  void SaveOpenProjectList(const char* section);
  // Hides the help wizard and the tool tips (message 1186).
  LRESULT HideToolTips(WPARAM = 0, LPARAM = 0);

  // The work screen (WorkScreens.h): -1 until the first one is stored.
  int GetWorkMode() const { return m_nWorkMode; }
  BOOL SetWorkMode(int mode, int flags);
  void LeaveWorkScreen(ProjektInfo* projekt);
  // The burn screen entered straight into the disc maker's layout with its
  // start flags (capture); the disc maker's answer, 0 without a movie.
  int ShowBurnScreenWithFlags(UINT flags, int extra);
  // The burn screen for the document's burn commands: start flags 536 with
  // the alternative, else 8192.
  void ShowBurnScreenForDocument(BOOL alternative);

  // Device changes and AutoPlay events (MainFrameDevices.cpp): non-zero when
  // the program takes the AutoPlay action of `kind` (-1: none) over.
  int HandleAutoplayAndAPDlg(int kind, const char* path);
  void SuspendDeviceEvents();
  void ResumeDeviceEvents();
  int GetDeviceEventState() const { return m_nDeviceEventState; }
  DWORD GetDeviceUnitMask() const { return m_dwDeviceUnitMask; }
  DWORD GetLastDiscMakerFlags() const { return m_dwLastDiscMakerFlags; }
  // A child of the frame in front of which AutoPlay counts the program as in
  // front (the video monitor, the disc maker, the explorer).
  void AddInFrontWindow(HWND window) { m_InFrontWindows.insert(window); }
  // Set around a running capture from a camcorder.
  void SetCaptureBusy(bool busy) { m_bCaptureBusy = busy; }

  // One pass of the automatic save over the open movies (timer jobs).
  void AutoSaveProjekts(DWORD now);
  MainMenuButtonList& GetMainMenuButtons() { return m_MainMenuButtons; }

  // The news feed (MainFrameNewsFeed.cpp): made with the bars; TRUE when
  // the control was set up. The button follows the setting "Settings" of
  // section "NewsFeedControl" (bit 0 hides it).
  BOOL CreateNewsFeed();
  void ShowNewsFeed(BOOL show);
  // The bar rebuilt its children: the control takes the bar's new button.
  void AttachNewsFeed(CWnd* bar);
  // The tip of the news button (id 7055); FALSE for another id or without feed.
  BOOL GetNewsFeedToolTip(UINT id, std::string& text);
  CJX_NewsFeedControl* GetNewsFeed() const { return m_pNewsFeed; }
  CHelpWizardCtrl* GetHelpWizard() const { return m_pHelpWizardWnd; }
  CJXPirv_ToolTip* GetToolTip() const { return m_pToolTip; }

  // The bars (MainFrameBars.cpp).
  BOOL CreateToolBarsAndMenuButtons();
  BOOL CreateMainToolBar();
  BOOL CreateBottomToolbar();
  CJXGUIToolBar* GetMainToolBar() const { return m_pToolBar; }
  CToolDialogBar* GetBottomToolbar() const { return m_pBottomToolbar; }
  CRichEditCtrlEx* GetRichEdit() const { return m_pRichEdit.get(); }
  VQ_UniButton* GetDiscTypeButton() const { return m_pDiscTypeButton; }
  VQ_PeakMeterCtrl* GetFillLevelPeak() const { return m_pFillLevelPeak; }
  // An information bar text by its control id; null when it is not made.
  VQ_Static* GetInfoText(UINT id) const;
  // The disc type whose name the fill level text shows first.
  void SetInitialDiscType(int discType) { m_nDiscType = discType; }

  // The thread that created the frame's window (the user-interface thread).
  DWORD GetUiThreadId() const { return m_dwUiThread; }

  int m_nCaptionButtonDown = kCaptionNone;
  BYTE m_bAppActive = 1;
  char m_szStatusText[1024] = {};
  int m_bDibLoaded = 1;
  HICON m_hProgramIcon = nullptr;
  CDIB* m_pTimeCodeDigitsDib = nullptr;
  COLORREF m_VelocityColors[129] = {};
  CDIB* m_pVelocityMapDib = nullptr;
  float m_fScaleX = 1.0f;
  float m_fScaleY = 1.0f;
  DWORD m_dwProgressStart = 0;
  int m_nProgressLastPercent = 0;
  int m_nWorkMode = -1;  // 0 record, 1 edit, 2 burn
  int m_nRoundCornerX = 0;
  int m_nRoundCornerY = 0;
  int m_nEndSessionQueries = 0;
  CDIB* m_pVcrDib = nullptr;
  CDIB* m_pFxSelectedUp = nullptr;
  CDIB* m_pFxUnselectedUp = nullptr;
  CDIB* m_pFxSelectedDown = nullptr;
  CDIB* m_pFxUnselectedDown = nullptr;
  CDIB* m_pDragObjectDib = nullptr;

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  BOOL OnEraseBkgnd(CDC* pDC);
  BOOL OnNcActivate(BOOL bActive);
  void OnNcPaint();
  LRESULT OnNcHitTest(CPoint point);
  void OnNcLButtonDown(UINT nHitTest, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnSize(UINT nType, int cx, int cy);
  void OnFrameMinimize();
  void OnFrameClose();
  void OnTimer(UINT_PTR nIDEvent);
  void OnWorkScreenCommand(UINT nID);
  void OnMenuBarButton(UINT nID);
  // Help > Help wizard: the wizard opens under its menu-bar button.
  void OnShowHelpWizard();
  void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  void OnUpdateWorkScreen(CCmdUI* pCmdUI);
  void OnShowDatabaseInEditScreen();
  void OnActivateApp(BOOL bActive, DWORD dwThreadID);
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  // The pictures of OnCreate's steps 9 to 17; false when a required one fails.
  bool LoadSkinPictures();
  void LoadCaptionPictures();
  void FreePictures();
  void FreeBars();
  bool IsProgramInFront() const;
  LRESULT OnDeviceChangeMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnHandleCDBurning(WPARAM wParam, LPARAM lParam);
  int OnShowPictures(int state, DWORD mask);
  int OnPlayMusicFiles(int state, DWORD mask);
  int OnPlayVideoFiles(int state, DWORD mask);
  int OnPlayCDAudio(int state, DWORD mask);
  int OnPlayDVDMovie(int state, DWORD mask);
  int OnGenericVolume(int state, DWORD mask);
  int OnMixedContent(int state, DWORD mask);
  int OnVideoCameraArrival(int type);
  void RegisterAutoplayHandling(bool on);
  void RegisterStartupHooks(bool on);
  void MirrorTitle(LPARAM lParam);
  LRESULT OnAnswerZero(WPARAM, LPARAM) { return 0; }
  LRESULT OnAnswerOne(WPARAM, LPARAM) { return 1; }
  void OnDropFiles(HANDLE) {}
  void OnEmptyCommand() {}

  // Fills m_VelocityColors from the velocity map, or computes it.
  void FillVelocityColors();

  DWORD m_dwUiThread = 0;
  MainFrameSkin m_Skin;
  CaptionPictures m_Caption;
  CStatusLine m_StatusLine;
  CMDIClientLayoutWnd m_MdiClient;
  std::unique_ptr<MenuBarPopups> m_pMenuBar;
  std::unique_ptr<CRichEditCtrlEx> m_pRichEdit;  // hidden, id 1
  StoryboardSkin m_Storyboard;
  std::list<TransitionPictureEntry> m_ArrangerTransitions;
  CDIB* m_pPlaceHolderIcon = nullptr;
  CJXGUIToolBar* m_pToolBar = nullptr;
  CToolDialogBar* m_pBottomToolbar = nullptr;
  CJX_NewsFeedControl* m_pNewsFeed = nullptr;
  CHelpWizardCtrl* m_pHelpWizardWnd = nullptr;
  CJXPirv_ToolTip* m_pToolTip = nullptr;
  HWND m_hTipOver = nullptr;  // the window whose tip the frame's tool tip shows
  // The news feed's messages (2068 kinds 4 and 5, 2069); false for others.
  bool HandleNewsFeedMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The frame's tool tip over the news button.
  void TrackNewsButtonTip(const MSG* pMsg);
  VQ_UniButton* m_pDiscTypeButton = nullptr;
  VQ_PeakMeterCtrl* m_pFillLevelPeak = nullptr;
  std::vector<VQ_Static*> m_InfoTexts;
  int m_nDiscType = kDiscTypeDvd;
  bool m_bProgressInstalled = false;
  int m_nDeviceEventState = 0;
  DWORD m_dwDeviceUnitMask = 0;
  DWORD m_dwLastDiscMakerFlags = 0;
  bool m_bCaptureBusy = false;
  std::set<HWND> m_InFrontWindows;
  CVolumeWatcher m_VolumeWatcher;
  MainMenuButtonList m_MainMenuButtons;
  // The next numbered auto-save copy of each movie (0 to 9).
  std::map<const ProjektInfo*, int> m_AutoSaveCopies;

  DECLARE_MESSAGE_MAP()
};
