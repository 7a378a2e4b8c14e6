#include "app/frame/CMainFrame.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/application/AppHooks.h"
#include "app/frame/FrameCommandTable.h"
#include "app/mdi/MdiCaptionPictures.h"
#include "arranger/draw/Markers.h"
#include "audio/midi/MidiDrawing.h"
#include "app/menus/KeyboardShortcuts.h"
#include "app/menus/MenuBarPopups.h"
#include "online/album/OnlineCommands.h"
#include "platform/ui/HandedPointers.h"
#include "gui/dialogs/richedit/CRichEditCtrlEx.h"
#include "gui/controls/dib/CLayerDIB.h"
#include "app/frame/FreeSpaceCheck.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "app/frame/commands/FrameMessages.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/MainFrameGlobals.h"
#include "app/frame/WorkScreens.h"
#include "app/frame/bars/CJXGUIToolBar.h"
#include "app/frame/bars/CToolDialogBar.h"
#include "wizards/helpwizard/CHelpWizardCtrl.h"
#include "app/frame/news/NewsFeed.h"
#include "core/settings/ProgramSettings.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/legacy/QUIVR/VQ_PeakMeterCtrl.h"
#include "gui/legacy/QUIVR/VQ_Static.h"
#include "monitor/graphics/CGraphics.h"
#include "gui/legacy/QUIVR/VQ_UniButton.h"
#include "core/log/Logger.h"
#include "core/log/ProcessMonitor.h"
#include "core/settings/ConfigFiles.h"
#include "core/system/ProgramVersion.h"
#include "gui/dialogs/base/GuiTextParsers.h"
#include "gui/legacy/SkinImages.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/File.h"
#include "platform/win/Folders.h"
#include "video/bitmaps/dib/StretchDibBorders.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/ControlBar.h"
#include "platform/mfc/MdiChildWnd.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Threads.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {

// Messages answered with 1 and nothing else.
constexpr UINT kMsgAnswered955 = 955;
constexpr UINT kMsgAnswered956 = 956;
constexpr UINT kMsgAnswered1201 = 1201;
constexpr UINT kMsgAnswered1539 = 1539;
constexpr UINT kMsgAnswered2060 = 2060;

void MonitorStep(const char* text) { ProcessMonitorMessage(text, __FILE__, __LINE__, 0); }

}  // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_QUERYENDSESSION()
  ON_WM_TIMER()
  ON_WM_ACTIVATEAPP()
  ON_WM_ACTIVATE()
  ON_WM_ERASEBKGND()
  ON_WM_NCACTIVATE()
  ON_WM_NCPAINT()
  ON_WM_NCHITTEST()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDOWN()
  ON_WM_SIZE()
  ON_MESSAGE(kHidePopupsMessage, HideToolTips)
  ON_MESSAGE(kMsgHandleCDBurning, OnHandleCDBurning)
  ON_COMMAND(ID_FRAME_MINIMIZE, OnFrameMinimize)
  ON_COMMAND(ID_FRAME_CLOSE, OnFrameClose)
  ON_COMMAND(ID_CLOSE_VIDEO_MONITOR, OnFrameClose)
  ON_COMMAND_RANGE(ID_WORKSCREEN_FIRST, ID_WORKSCREEN_LAST, OnWorkScreenCommand)
  ON_COMMAND_RANGE(ID_MENUBAR_FIRST, ID_MENUBAR_LAST, OnMenuBarButton)
  ON_COMMAND(ID_SHOW_HELPWIZARD, OnShowHelpWizard)
  ON_UPDATE_COMMAND_UI_RANGE(ID_WORKSCREEN_FIRST, ID_WORKSCREEN_LAST, OnUpdateWorkScreen)
  ON_COMMAND(ID_SHOW_DATABASE_IN_EDIT_SCREEN, OnShowDatabaseInEditScreen)
  ON_WM_DROPFILES()
  ON_MESSAGE(WM_USER, OnAnswerZero)
  ON_MESSAGE(WM_DISPLAYCHANGE, OnAnswerZero)
  ON_MESSAGE(kMsgAnswered955, OnAnswerOne)
  ON_MESSAGE(kMsgAnswered956, OnAnswerOne)
  ON_MESSAGE(kMsgAnswered1201, OnAnswerOne)
  ON_MESSAGE(kMsgAnswered1539, OnAnswerOne)
  ON_MESSAGE(kMsgAnswered2060, OnAnswerOne)
  ON_COMMAND(33549, OnEmptyCommand)
  ON_COMMAND(34406, OnEmptyCommand)
  ON_COMMAND(34546, OnEmptyCommand)
  ON_COMMAND(34703, OnEmptyCommand)
  ON_COMMAND(34728, OnEmptyCommand)
  ON_COMMAND(34842, OnEmptyCommand)
  ON_COMMAND(34973, OnEmptyCommand)
  ON_COMMAND(33329, OnEmptyCommand)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
  SetTitle(GetProductName().c_str());
  GetLayoutScaleFactors(&m_fScaleX, &m_fScaleY);
}

CMainFrame::~CMainFrame() {
  SetMidiVelocityColours(nullptr);
  m_pMenuBar.reset();
  delete m_pNewsFeed;
  m_pNewsFeed = nullptr;
  delete m_pHelpWizardWnd;
  m_pHelpWizardWnd = nullptr;
  delete m_pToolTip;
  m_pToolTip = nullptr;
  m_pRichEdit.reset();
  FreeStoryboardSkin(m_Storyboard);
  for (TransitionPictureEntry& e : m_ArrangerTransitions)
    if (e.picture != m_Skin.TransitionDefault()) delete e.picture;
  m_ArrangerTransitions.clear();
  delete m_pPlaceHolderIcon;
  FreeMarkerBitmaps();
  if (GetMainFrame() == this) {
    // The explorer's window went with the frame's; its configuration keeps
    // its state for the settings written at exit.
    CallAppHook("DestroyExplorerLayoutWindow");
    HearDiscFillLevelChanges(false);
    RegisterAutoplayHandling(false);
    RegisterStartupHooks(false);
  }
  FreeBars();
  FreePictures();
  m_Skin.Release();
  DeleteSharedBrushes();
  ForgetMainFrame(this);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  m_dwUiThread = GetCurrentThreadId();
  RegisterMainFrame(this);
  // The menus' and tooltips' shortcut texts come from this frame's accelerator table.
  SetShortcutFrameWindow(m_hWnd);
  SetTimer(kFrameTimerFast, 20, nullptr);
  if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // 6: the program's icon, shown by the desktop for the main window.
  m_hProgramIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(874));
  if (m_hProgramIcon) {
    ::SendMessage(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hProgramIcon));
    ::SendMessage(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hProgramIcon));
  }
  if (!InstallMDIClientWindow(this, &m_MdiClient)) {
    TraceLog("Failed to subclass MDI client window\n");
    return -1;
  }
  EnableDocking(CBRS_ALIGN_TOP);
  CreateSharedBrushes();
  if (HDC dc = ::GetDC(m_hWnd)) {
    ScreenBitsPerPixel = ::GetDeviceCaps(dc, BITSPIXEL);
    ::ReleaseDC(m_hWnd, dc);
  }
  MonitorStep("Loading bitmaps...");
  if (!LoadSkinPictures()) return -1;
  // 18: the hidden rich edit, sized by the screen's resolution.
  int dpiX = 96, dpiY = 96;
  if (HDC dc = ::GetDC(m_hWnd)) {
    dpiX = ::GetDeviceCaps(dc, LOGPIXELSX);
    dpiY = ::GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(m_hWnd, dc);
  }
  m_pRichEdit = std::make_unique<CRichEditCtrlEx>();
  const RECT editRect{0, 0, dpiX > 96 ? 327 : 255, dpiY > 96 ? 219 : 183};
  if (!m_pRichEdit->Create(WS_CHILD | WS_BORDER | ES_MULTILINE, editRect, this, 1)) {
    TraceLog("Failed to create richedit control\n");
    return -1;
  }
  // 19, 20: the bars; the information bar needs every one of its controls.
  if (!CreateToolBarsAndMenuButtons()) return -1;
  if (!CreateBottomToolbar()) return -1;

  const time_t now = time(nullptr);
  TraceLog("Time in seconds since UTC 1/1/70:\t%ld\n", static_cast<long>(now));
  char date[64] = {};
  ctime_r(&now, date);
  TraceLog("UNIX time and date:\t\t\t%s", date);

  // 23: tool tips with the display option.
  if (ProgramSettings.Flags2 & 0x8) EnableToolTips(TRUE);
  // 24: the help wizard, a pop-up owned by the frame that stays hidden until asked for.
  MonitorStep("Initializing help wizard");
  m_pHelpWizardWnd = new CHelpWizardCtrl("Bitmaps/Default/helpwizard.ini", 1);
  if (!m_pHelpWizardWnd->Create(kHelpWizardTemplate, this)) {
    TraceLog("Failed to create HelpWizard window!");
    delete m_pHelpWizardWnd;
    m_pHelpWizardWnd = nullptr;
  }
  // 25: the frame's tool tip, which shows the help wizard's and the news button's tips.
  if (!m_pToolTip) {
    m_pToolTip = new CJXPirv_ToolTip();
    if (!m_pToolTip->Create(this, CS_VREDRAW | CS_HREDRAW | CS_SAVEBITS | CS_BYTEALIGNCLIENT, "TT_DEFAULT_STYLE")) {
      delete m_pToolTip;
      m_pToolTip = nullptr;
    }
  }
  if (m_pMenuBar) {
    m_pMenuBar->SetHelpWizardWindow(m_pHelpWizardWnd ? m_pHelpWizardWnd->m_hWnd : nullptr);
    m_pMenuBar->SetToolTip(m_pToolTip);
  }
  MonitorStep("InitPositionsForOnUpdateMoveHelpButtonInMenu");
  MonitorStep("InitPositionsForOnUpdateMoveWizardButtonInMenu");
  // 27: the online album's partner entries, only when the installation asks
  // for them; without the online services there are none.
  MonitorStep("Initializing Zir");
  if (ReadConfigFileInt(kConfigInstallCfg, "WEB", "ShowImpersonatedZIREntries", 0) && m_pMenuBar) {
    std::vector<MandatorEntry> entries;
    for (OnlineMandator& m : ReadOnlineMandators()) entries.push_back({std::move(m.id), std::move(m.name)});
    m_pMenuBar->SetMandators(std::move(entries));
  }

  m_VolumeWatcher.Reset();
  // The fill level follows the movies loaded and the disc's changes.
  HearDiscFillLevelChanges(true);
  RegisterAutoplayHandling(true);
  RegisterStartupHooks(true);
  SetTimer(kFrameTimerPoll, 300, nullptr);
  SetTimer(kFrameTimerTenMs, 10, nullptr);
  SetTimer(kFrameTimerFiveMinutes, 300000, nullptr);

  char corner[256] = {};
  RECT rc{};
  if (ReadConfigFileStringToBuffer(corner, sizeof corner, 0x10009, "MAINFRAME", "ROUND_CORNER", "") > 0 &&
      ParseRectString(corner, rc)) {
    m_nRoundCornerX = rc.left;
    m_nRoundCornerY = rc.top;
  }
  return 0;
}

bool CMainFrame::LoadSkinPictures() {
  // 9: the video recorder's ground, sized to the recorder skin with its border kept.
  if (!LoadDib("bitmaps\\VideoRecorder.bmp", &m_pVcrDib, TRUE)) return false;
  RECT border{}, size{};
  if (!ReadSkinRectWithOffset("LAYOUT:VCR", "VCR_BORDER", &border, nullptr, false) ||
      !ReadSkinRectWithOffset("LAYOUT:VCR", "VCR_SIZE", &size, nullptr, false))
    return false;
  if (HDC dc = ::GetDC(m_hWnd)) {
    CDC* cdc = CDC::FromHandle(dc);
    StretchDibKeepingBorders(cdc, &m_pVcrDib, &border, SIZE{size.left, size.top});
    ::ReleaseDC(m_hWnd, dc);
  }
  // 10: the frame pictures in their four states, cut into the frame's and
  // the arranger's pieces, then let go.
  static const char* const kFramePictures[kSkinStateCount] = {
      "bitmaps\\MainFrameBkg.bmp", "bitmaps\\MainFrameBkgU.bmp", "bitmaps\\MainFrameBkgS.bmp",
      "bitmaps\\MainFrameBkgH.bmp"};
  CDIB* pictures[kSkinStateCount] = {};
  bool loaded = true;
  for (int i = 0; i < kSkinStateCount && loaded; ++i) loaded = LoadDib(kFramePictures[i], &pictures[i], TRUE) != 0;
  const CDIB* const cut[kSkinStateCount] = {pictures[0], pictures[1], pictures[2], pictures[3]};
  loaded = loaded && m_Skin.LoadFrameParts(cut) && m_Skin.LoadArrangerParts(cut);
  for (CDIB* picture : pictures) delete picture;
  if (!loaded) return false;
  // 11: the storyboard picture.
  CDIB* storyboard = nullptr;
  loaded = LoadDib("bitmaps\\StoryboardBkg.bmp", &storyboard, TRUE) && m_Skin.LoadStoryboardParts(storyboard);
  delete storyboard;
  if (!loaded) return false;
  // 12: the effect buttons and the drag picture.
  struct {
    const char* path;
    CDIB** slot;
  } const singles[] = {{"bitmaps\\FL_SELECTED_VFX_UP.bmp", &m_pFxSelectedUp},
                       {"bitmaps\\FL_UNSELECTED_VFX_UP.bmp", &m_pFxUnselectedUp},
                       {"bitmaps\\FL_SELECTED_VFX_DOWN.bmp", &m_pFxSelectedDown},
                       {"bitmaps\\FL_UNSELECTED_VFX_DOWN.bmp", &m_pFxUnselectedDown},
                       {"bitmaps\\DragObject.bmp", &m_pDragObjectDib}};
  for (const auto& single : singles)
    if (!LoadDib(single.path, single.slot, TRUE)) return false;
  LoadCaptionPictures();
  // 13, 14: the arranger's marker pictures; the transition pictures.
  MonitorStep("Loading bitmap markers...");
  if (LoadMarkerSkin() < 0) return false;
  MonitorStep("");
  if (!m_Skin.LoadTransitionPictures()) return false;
  // 15: the velocity colours (a computed table without the map).
  CDIB* velocity = new CDIB();
  CFile file;
  const std::string velocityPath = JxProgramDir() + "/Bitmaps/velo_vip_map.bmp";
  if (file.Open(velocityPath.c_str(), CFile::modeRead) && velocity->ReadFromFile(&file)) {
    m_pVelocityMapDib = velocity;
  } else {
    delete velocity;
  }
  FillVelocityColors();
  // 16: the time-code unit symbols; the program carries no bitmap resources.
  m_pTimeCodeDigitsDib = new CDIB();
  m_pTimeCodeDigitsDib->LoadFromResource("478");
  // 17: the storyboard's slides, rectangles and transition picture.
  MonitorStep("Loading StoryBoardGUI");
  return LoadStoryboardSkin(m_Storyboard);
}

void CMainFrame::LoadCaptionPictures() {
  // Optional: without the pressed close picture the frame has no caption buttons.
  const std::string folder = JxProgramDir() + "/Bitmaps";
  struct {
    const char* name;
    CDIB** slot;
  } const rows[] = {{"CaptionClose.bmp", &m_Caption.close[0]},       {"CaptionCloseDown.bmp", &m_Caption.close[1]},
                    {"CaptionMaximize.bmp", &m_Caption.maximize[0]}, {"CaptionMaximizeDown.bmp", &m_Caption.maximize[1]},
                    {"CaptionMinimize.bmp", &m_Caption.minimize[0]}, {"CaptionMinimizeDown.bmp", &m_Caption.minimize[1]},
                    {"CaptionRestore.bmp", &m_Caption.restore[0]},   {"CaptionRestoreDown.bmp", &m_Caption.restore[1]},
                    {"CaptionRestoreDown.bmp", &m_Caption.restoreAtMinimize},
                    {"CaptionFill.bmp", &m_Caption.fill}};
  for (const auto& row : rows) {
    delete *row.slot;
    *row.slot = nullptr;
    LoadSkinImageFromFile(row.name, folder.c_str(), row.slot);
  }
}

void CMainFrame::FreeBars() {
  if (CStatusLine* before = SetMainFrameStatusLine(nullptr); before != &m_StatusLine) SetMainFrameStatusLine(before);
  if (m_bProgressInstalled) InstallStatusLineProgress(nullptr);
  m_bProgressInstalled = false;
  m_StatusLine.SetWorkDisplay(nullptr);
  delete m_pDiscTypeButton;
  delete m_pFillLevelPeak;
  for (VQ_Static* text : m_InfoTexts) delete text;
  m_InfoTexts.clear();
  m_pDiscTypeButton = nullptr;
  m_pFillLevelPeak = nullptr;
  delete m_pToolBar;
  delete m_pBottomToolbar;
  m_pToolBar = nullptr;
  m_pBottomToolbar = nullptr;
}

void CMainFrame::FreePictures() {
  for (CDIB** slot : {&m_pVcrDib, &m_pFxSelectedUp, &m_pFxUnselectedUp, &m_pFxSelectedDown, &m_pFxUnselectedDown,
                      &m_pDragObjectDib, &m_pTimeCodeDigitsDib, &m_pVelocityMapDib, &m_Caption.close[0],
                      &m_Caption.close[1], &m_Caption.maximize[0], &m_Caption.maximize[1], &m_Caption.minimize[0],
                      &m_Caption.minimize[1], &m_Caption.restore[0], &m_Caption.restore[1],
                      &m_Caption.restoreAtMinimize, &m_Caption.fill}) {
    delete *slot;
    *slot = nullptr;
  }
}

namespace {

// The movie windows draw their captions with the frame's pictures while the
// frame has them.
const MdiCaptionPictures* FrameCaptionPictures() {
  static MdiCaptionPictures pictures;
  CMainFrame* frame = GetMainFrame();
  if (!frame || !frame->GetCaptionPictures().close[1]) return nullptr;
  const CaptionPictures& c = frame->GetCaptionPictures();
  pictures.closeNormal = c.close[0];
  pictures.closePressed = c.close[1];
  pictures.maximizeNormal = c.maximize[0];
  pictures.maximizePressed = c.maximize[1];
  pictures.minimizeNormal = c.minimize[0];
  pictures.minimizePressed = c.minimize[1];
  pictures.restoreNormal = c.restore[0];
  pictures.restorePressedAtMaximize = c.restore[1];
  pictures.restorePressedAtMinimize = c.restoreAtMinimize;
  pictures.captionFill = c.fill;
  pictures.fillTop = 0;
  pictures.fillBottom = c.fill ? std::abs(static_cast<int>(c.fill->GetHeight())) : 0;
  return &pictures;
}

// The MDI client draws its border from the frame's arranger edges.
const MdiClientSkin* FrameClientSkin() {
  static MdiClientSkin skin;
  CMainFrame* frame = GetMainFrame();
  if (!frame) return nullptr;
  const MainFrameSkin& s = frame->GetSkin();
  skin.leftTop = s.Piece("ARRANGER", "LEFTTOPEDGE");
  skin.left = s.Piece("ARRANGER", "LEFTEDGE");
  skin.leftBottom = s.Piece("ARRANGER", "LEFTBOTTOMEDGE");
  skin.bottom = s.Piece("ARRANGER", "BOTTOMEDGE");
  skin.rightBottom = s.Piece("ARRANGER", "RIGHTBOTTOMEDGE");
  skin.rightTop = s.Piece("ARRANGER", "RIGHTTOPEDGE");
  skin.right = s.Piece("ARRANGER", "RIGHTEDGE");
  return &skin;
}

}  // namespace

void CMainFrame::RegisterStartupHooks(bool on) {
  SetMdiCaptionPicturesProvider(on ? FrameCaptionPictures : nullptr);
  SetMdiClientSkinProvider(on ? FrameClientSkin : nullptr);
  // The start-up's steps that concern the frame: the first work screen and
  // the check of the recording folders.
  if (!on) {
    SetAppHook("SetWorkMode", nullptr);
    SetAppHook("CheckRecordingFolders", nullptr);
    SetAppHook("DrawControlFrame3D", nullptr);
    return;
  }
  // A window erased with a control 1226 gets the control's double frame.
  SetAppHook("DrawControlFrame3D", [](intptr_t window) -> intptr_t {
    HWND parent = reinterpret_cast<HWND>(window);
    HDC dc = ::GetDC(parent);
    DrawControlFrame3D(parent, ::GetDlgItem(parent, 1226), dc, 2);
    ::ReleaseDC(parent, dc);
    return 1;
  });
  SetAppHook("SetWorkMode", [](intptr_t mode) -> intptr_t { return ::SetWorkMode(static_cast<int>(mode), 1); });
  SetAppHook("CheckRecordingFolders", [](intptr_t) -> intptr_t {
    CheckStandardFolderSpace();
    return 1;
  });
}

void CMainFrame::FillVelocityColors() {
  // The notes of MIDI objects are drawn in these colours.
  SetMidiVelocityColours(m_VelocityColors);
  CDIB* map = m_pVelocityMapDib;
  if (map && map->GetWidth() >= 128 && map->GetBitCount() == 24 && map->GetBits()) {
    const BYTE* bits = map->GetBits();
    for (int i = 0; i < 128; ++i) m_VelocityColors[i] = RGB(bits[3 * i + 2], bits[3 * i + 1], bits[3 * i]);
    return;
  }
  for (int i = 0; i <= 128; ++i) m_VelocityColors[i] = RGB((2 * i) % 256, 0, 255 - i);
}

ProjektInfo* CMainFrame::GetActiveProjekt() {
  CView* active = nullptr;
  if (CFrameWnd* frame = GetActiveFrame(); frame && frame != this) active = frame->GetActiveView();
  return FindProjektOfView(active);
}

int CMainFrame::LoadDib(const char* path, CDIB** out, BOOL relative) {
  m_bDibLoaded = LoadDibFromFile(path, out, relative, FALSE);
  return m_bDibLoaded;
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active movie window (its view, its document, itself), the frame's
  // own map, the frame's command families, then the application.
  if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CView* view = CFrameWnd::GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (DispatchFrameCommand(*this, nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return FALSE;
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Select All goes to the first window from the focus up that handles it
  // (a list before the movie's document).
  if (LOWORD(wParam) == ID_NEWSFEED_BUTTON && HIWORD(wParam) == BN_CLICKED && m_pNewsFeed) {
    m_pNewsFeed->ToggleList();
    return TRUE;
  }
  if (LOWORD(wParam) == kCommandSelectAll) {
    HWND focus = ::GetFocus();
    if (focus) {  // the focus of this thread
      for (HWND h = focus; h && h != m_hWnd; h = ::GetParent(h)) {
        CWnd* wnd = CWnd::FromHandlePermanent(h);
        AFX_CMDHANDLERINFO info{};
        if (wnd && wnd->OnCmdMsg(kCommandSelectAll, CN_COMMAND, nullptr, &info)) {
          wnd->OnCmdMsg(kCommandSelectAll, CN_COMMAND, nullptr, nullptr);
          return TRUE;
        }
      }
    }
  }
  return CMDIFrameWnd::OnCommand(wParam, lParam);
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
  // The menu bar sees every message first; its answer does not count.
  m_MainMenuButtons.FilterMessage(pMsg);
  TrackNewsButtonTip(pMsg);
  // What is typed into a text field goes to the field, not to the accelerators.
  if (IsKeyTypedIntoAnEdit(*pMsg)) return CWnd::PreTranslateMessage(pMsg);
  return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Work other threads and subsystems hand to the user-interface thread:
  // status texts and progress positions, and the frame's private messages.
  LRESULT result = 0;
  if (m_StatusLine.HandleMessage(message, wParam, lParam, &result)) return result;
  if (message == WM_SETTEXT) MirrorTitle(lParam);
  if (message == WM_DEVICECHANGE) OnDeviceChangeMessage(wParam, lParam);
  if (message == WM_MOVE && GetDiscMakerBridge().moved) GetDiscMakerBridge().moved();
  if (HandleNewsFeedMessage(message, wParam, lParam)) return 0;
  if (HandleFrameMessage(*this, message, wParam, lParam, &result)) return result;
  if (m_pMenuBar) {
    // The open pop-up's owner drawing, mnemonics and the help wizard's messages.
    if (m_pMenuBar->OnOwnerMessage(message, wParam, lParam, &result)) return result;
    switch (message) {
      case WM_MENUCHAR:
        if (LRESULT answer = m_pMenuBar->OnMenuChar(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam)))
          return answer;
        break;
      case WM_JX_MENUBARCLOSED:
        m_pMenuBar->OnMenuBarClosed(wParam != 0);
        return 0;
      // The help wizard's links: pointers are taken only when a sender of
      // this process handed them in.
      case WM_JX_HELPWIZARDLINK:
        if (JxIsHandedPointer(wParam)) m_pMenuBar->OnHelpWizardLink(&reinterpret_cast<const HelpWizardItem*>(wParam)->ID);
        return 0;
      case WM_JX_HELPWIZARDHOVER:
        if (!wParam || JxIsHandedPointer(wParam))
          m_pMenuBar->OnHelpWizardHover(reinterpret_cast<const HelpWizardItem*>(wParam),
                                        POINT{static_cast<short>(HIWORD(lParam)), static_cast<short>(LOWORD(lParam))});
        return 0;
      case WM_JX_HELPWIZARDACTION: {
        // Types 1 to 3 name a file or address (a handed-in text), 4 and 5 a number.
        const int type = static_cast<int>(wParam);
        if (type >= 1 && type <= 3) {
          if (JxIsHandedPointer(lParam)) m_pMenuBar->RunHelpWizardAction(type, reinterpret_cast<const char*>(lParam), 0);
        } else {
          m_pMenuBar->RunHelpWizardAction(type, std::string(), static_cast<int>(lParam));
        }
        return 0;
      }
      default:
        break;
    }
  }
  return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

void CMainFrame::RecalcLayout(BOOL bNotify) { CMDIFrameWnd::RecalcLayout(bNotify); }

void CMainFrame::OnUpdateFrameTitle(BOOL) {}

BOOL CMainFrame::OnEraseBkgnd(CDC* pDC) {
  // The layout windows cover most of the client area; what lies between them
  // (beside the video monitor) takes the movie area's ground.
  if (pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kMdiClientGround);
  }
  return TRUE;
}

BOOL CMainFrame::OnNcActivate(BOOL) { return TRUE; }
