// The TV & Media Center's pages, window modes, controls and input: the
// start page and the TV, VCR, Photos, Videos and Audio pages with their
// bars, framed, enlarged and full-screen placement, the information bar,
// the auto-hiding controls of full screen and the window's own messages.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "model/records/Markers.h"
#include "arranger/input/GestureServices.h"
#include "model/records/Lookups.h"
#include "model/records/ShellServices.h"
#include "model/services/NewMovies.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "gui/legacy/requester/Requesters.h"
#include "core/system/Requesters.h"
#include "gui/layout/RemoteControlConsumer.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "tv/recorder/MediaBottomBar.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderNavigation.h"
#include "tv/recorder/RecorderPreviewMonitor.h"
#include "tv/recorder/RecorderUsageServices.h"
#include "tv/recorder/VCRControls.h"
#include "tv/recorder/VCRStatusBar.h"
#include "tv/recorder/VideoRecorder.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/RecorderClock.h"

namespace {

constexpr char kFile[] = "RecorderWindow.cpp";
// Stretching needs the overlay mode (its name in the hint twice).
constexpr UINT kStretchModeHint = 5161;
constexpr UINT kOverlayModeName = 5197;
constexpr UINT kStretchHintButton = 2719;
constexpr UINT kTitleMediaCenter = 4698;
constexpr UINT kNoCaptureDevice = 3330;
// The controls hidden until a mode or a media page shows them.
constexpr int kHiddenAtStart[] = {ID_RECORDER_TOPMOST, ID_RECORDER_WINDOW_MODE, ID_RECORDER_ENLARGE, 7042, 7108, 7109,
                                  7104, 7105, 7107, 7110, 7106};
// SwitchPage hides all of these and ShowExplorerPage then shows the single one that RootButtonOf
// gives for the page.
constexpr int kRootButtons[] = {7104, 7105, 7107, 7106};
// The window buttons of the title row, from the right edge.
constexpr int kTitleButtons[] = {ID_RECORDER_CLOSE_MC, ID_RECORDER_HELP, ID_RECORDER_MINIMIZE, ID_RECORDER_FULLSCREEN,
                                 ID_RECORDER_WINDOW_MODE, ID_RECORDER_ENLARGE, ID_RECORDER_TOPMOST};

std::string Text(UINT id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

// The saved placement is one settings array in the order height, width, x, y. The four functions
// return references, so assigning to them writes the setting itself. ResetToDefaultSize fills the
// array with -1, which PlaceWindow reads as no saved size.
int32_t& SavedHeight() { return ProgramSettings.VidRecVideoMonitor[0]; }
int32_t& SavedWidth() { return ProgramSettings.VidRecVideoMonitor[1]; }
int32_t& SavedX() { return ProgramSettings.VidRecVideoMonitor[2]; }
int32_t& SavedY() { return ProgramSettings.VidRecVideoMonitor[3]; }

// The control's rectangle in the parent's client coordinates. A missing parent or control gives
// all zeros, so callers see a width and height of 0 and need no test of their own.
RECT ChildRect(HWND parent, int id) {
  RECT r{};
  if (HWND item = parent ? ::GetDlgItem(parent, id) : nullptr) {
    ::GetWindowRect(item, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  }
  return r;
}

// With workArea the taskbar's space is left out; full screen passes false to cover it. If the
// monitor cannot be queried, the primary screen's full size stands in for both cases.
RECT MonitorRectOf(HWND window, bool workArea) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (::GetMonitorInfo(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
    return workArea ? info.rcWork : info.rcMonitor;
  return RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

// Declared here because SwitchPage needs it before its definition further down. Both unnamed
// namespace blocks of one source file are the same namespace, so the two belong together.
char* LastFolderOf(int page);

// The explorer's standard folder that is the recorder list's current entry.
constexpr int32_t kExplorerFolderCurrentEntry = 15;

}  // namespace

// ---- sizes

SIZE GetRecorderMinWindowSize() {
  // The -1 pair means that there is no minimum. Callers that take the larger of this and their own
  // size then simply keep their own.
  if (!vrec::IsRecorderWindowActive()) return SIZE{-1, -1};
  const bool ntsc = ProgramBaseIsNtscCountry();
  const int width = ntsc ? 720 : 768, height = ntsc ? 480 : 576;
  // Both sides of the sizing frame without its thin border: a frame of 4 and a border of 1 give 2
  // * (4 - 1) = 6.
  const int frame = 2 * (::GetSystemMetrics(SM_CXFRAME) - ::GetSystemMetrics(SM_CXBORDER));
  // Starts from a full picture, 720 x 480 in an NTSC country and 768 x 576 elsewhere, and adds
  // what surrounds it: margins, frame, caption, the page's bar and the information bar. The fixed
  // lower limits apply after that, so a smaller sum is raised to them.
  SIZE size{width + kRecorderMarginLeft + kRecorderMarginRight + frame,
            height + ::GetSystemMetrics(SM_CYCAPTION) + frame + kRecorderBarHeight + kRecorderInfoBarHeight};
  size.cx = std::max<LONG>(size.cx, kRecorderMinWidth);
  size.cy = std::max<LONG>(size.cy, kRecorderMinHeight);
  return size;
}

// The main window decides the monitor; the recorder's own window is asked only when there is no
// main window. PlaceWindow and SetMaximizedToDesktop size the window by this rectangle.
RECT GetRecorderWorkArea() {
  CWnd* main = AfxGetMainWnd();
  HWND window = main && main->m_hWnd ? main->m_hWnd : nullptr;
  if (CRecorder* recorder = vrec::GetRecorderWindow(); !window && recorder) window = recorder->m_hWnd;
  return MonitorRectOf(window, true);
}

// A zero size is returned as it is, not as -1, so callers that need a usable size have to test for
// <= 0, as ClearMaximizedToDesktop does.
SIZE GetSavedRecorderWindowSize() {
  if (SavedWidth() < 0 || SavedHeight() < 0) return SIZE{-1, -1};
  return SIZE{SavedWidth(), SavedHeight()};
}

// ---- the status bar's texts

void CRecorder::SetStatus(const std::string& text, int pane, int flags) {
  // The status bar lives inside the controls container and goes with it. Text set while there is
  // no bar is dropped here.
  if (m_pStatusBar && m_pStatusBar->m_hWnd) m_pStatusBar->SetStatusText(text, pane, flags);
}

void CRecorder::ShowPlaybackSpeed(float factor) {
  char text[32] = {};
  // A factor of 0 leaves the text empty and so clears the pane. The width of two pads single
  // digits: 2 gives " 2 X" and 16 gives "16 X".
  if (factor != 0.0f) std::snprintf(text, sizeof text, "%2.0f X", static_cast<double>(factor));
  SetStatus(text, STATUS_PANE_RIGHT, 0);
}

void CRecorder::SetPlaySliderPos(int position) {
  // The TV and VCR pages are reached through m_pBar, the media pages through MediaBar(). Both are
  // tried, so the caller need not know which page is open.
  if (m_pBar) m_pBar->SetSliderPos(position);
  if (CVCRContainerBottomBar* media = MediaBar()) media->SetSliderPos(position);
}

void CRecorder::SetPlayTimeText(const std::string& text) {
  // The cast picks out the VCR page's bar; with another kind of bar it gives null and the time is
  // not shown there.
  if (auto* vcr = dynamic_cast<CVCRContainerBottomBar_VCR*>(m_pBar)) vcr->SetTimeText(text);
  if (CVCRContainerBottomBar* media = MediaBar()) media->SetTimeText(text);
}

// Returns the container's current bar only if it is of the media class and has a window. Callers
// can therefore use its handle without a further test.
CVCRContainerBottomBar* CRecorder::MediaBar() const {
  if (!m_pContainer) return nullptr;
  auto* bar = dynamic_cast<CVCRContainerBottomBar*>(m_pContainer->Bar());
  return bar && bar->m_hWnd ? bar : nullptr;
}

void CRecorder::SetMediaList(int kind, bool slideShowBuilt) {
  m_nMediaKind = kind;
  // The slide-show mark can hold only together with kind 31. Setting a list of another kind clears
  // it, whatever the caller passes.
  m_bSlideShowBuilt = kind == 31 && slideShowBuilt;
  UpdateCurrentBar();
}

void CRecorder::ShowChannelName(const std::string& name) {
  if (!m_pBar) return;
  m_pBar->UpdateControls();
  m_pBar->SetChannelName(name);
}

bool CRecorder::GetStatusBarRect(RECT* r) const {
  if (!r || !m_pStatusBar || !m_pStatusBar->m_hWnd) return false;
  return ::GetWindowRect(m_pStatusBar->m_hWnd, r) != FALSE;
}

bool CRecorder::GetControlsContainerRect(RECT* r) const {
  if (!r || !m_pContainer || !m_pContainer->m_hWnd) return false;
  return ::GetWindowRect(m_pContainer->m_hWnd, r) != FALSE;
}

bool CRecorder::IsCurrentChannelRadio() const {
  IRecorderCapture* capture = Capture();
  if (!capture) return false;
  // A negative number means that no channel is tuned, and the capture is then not asked about it.
  const int channel = capture->CurrentChannel();
  return channel >= 0 && capture->IsRadioChannel(channel);
}

bool CRecorder::ForwardKeyToBar(UINT message, WPARAM key) {
  // When m_pBar is set its answer is final. The media bar is tried only without it, and there only
  // with HandleSpaceKey.
  if (m_pBar) return m_pBar->HandleKey(message, key);
  CVCRContainerBottomBar* media = MediaBar();
  return media && media->HandleSpaceKey(message, key);
}

HWND CRecorder::FindControl(int id) const {
  // The windows are searched in this order and the first that has the id wins, so an id used in
  // two of them resolves to the earlier one. Null windows and windows without a handle are
  // skipped. The casts give the list one common pointer type.
  for (const CWnd* window : {static_cast<const CWnd*>(this), static_cast<const CWnd*>(m_pBar),
                             static_cast<const CWnd*>(MediaBar()),
                             static_cast<const CWnd*>(m_pContainer.get()), static_cast<const CWnd*>(m_pStatusBar.get()),
                             static_cast<const CWnd*>(m_pFullscreen.get()),
                             static_cast<const CWnd*>(m_pStartDialog.get()),
                             static_cast<const CWnd*>(m_pExplorerStart.get())}) {
    if (window && window->m_hWnd)
      if (HWND item = ::GetDlgItem(window->m_hWnd, id)) return item;
  }
  return nullptr;
}

// ---- pages

void CRecorder::CreatePageDialogs() {
  // The window is destroyed before the object that wraps it is released. Each dialog below is
  // stored in its member only after it was created and reparented. The first failure ends the
  // method: dialogs made before it stay, and the members after it keep what they held.
  if (m_pStartDialog && m_pStartDialog->m_hWnd) m_pStartDialog->DestroyWindow();
  m_pStartDialog.reset();
  auto start = std::make_unique<CVCRMediaCenterStartDialog>();
  if (!start->Create(IDD_VCR_MEDIA_CENTER_START, this)) return;
  // The dialog is created as a pop-up and turned into a child. Windows wants WS_POPUP cleared and
  // WS_CHILD set before SetParent puts it inside the recorder, so the order of these two calls
  // matters.
  start->ModifyStyle(WS_POPUP, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  ::SetParent(start->m_hWnd, m_hWnd);
  m_pStartDialog = std::move(start);
  auto explorerStart = std::make_unique<CVCRExplorerStartDialog>(IDD_VCR_EXPLORER_START);
  if (!explorerStart->Create(IDD_VCR_EXPLORER_START, this)) return;
  // WS_VISIBLE is taken off as well, so this page does not appear inside the recorder before
  // ShowExplorerStartPage asks for it.
  explorerStart->ModifyStyle(WS_POPUP | WS_VISIBLE, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  ::SetParent(explorerStart->m_hWnd, m_hWnd);
  explorerStart->ShowWindow(SW_HIDE);
  m_pExplorerStart = std::move(explorerStart);
  auto full = std::make_unique<CVCRControlsFullscreen>();
  if (!full->Create(IDD_VCR_CONTROLS_FULLSCREEN, this)) return;
  full->ModifyStyle(WS_POPUP, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  ::SetParent(full->m_hWnd, m_hWnd);
  ::SetWindowPos(full->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  m_pFullscreen = std::move(full);
}

bool CRecorder::HasStartDialogs() const { return m_pStartDialog && m_pStartDialog->m_hWnd; }

bool CRecorder::IsStartPageVisible() const {
  return m_pStartDialog && m_pStartDialog->m_hWnd && ::IsWindowVisible(m_pStartDialog->m_hWnd);
}

// 0 stands for no page: ShowFullScreenControls tests for it before it brings the container back.
int CRecorder::CurrentPage() const { return m_pContainer ? m_pContainer->CurrentPage() : 0; }

void CRecorder::SetPanelVisible(int id, bool show) {
  // A control that does not exist is passed over, so callers can run through lists of ids without
  // testing each one.
  if (HWND item = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr) ::ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

void CRecorder::ShowMonitor(bool show) {
  // Only the wish is recorded and a repaint requested; the preview monitor's window is not shown
  // or hidden here.
  m_bMonitorShown = show;
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Works in a fixed order: the recorder state and the start pages first, then WM_COMMAND to the
// container, which changes the page, and last the title, the layout and the focus. Until that
// message is sent, CurrentPage() still names the page being left, and the steps before it depend
// on that to close the old page's recording or list.
void CRecorder::SwitchPage(int command) {
  if (!m_pContainer) return;
  // Cleared first and set again below for the chosen page: 1 for TV, 2 for VCR, 3 for Photos, 4
  // for Videos, 5 for Audio. In the tutorial state it stays 0.
  ProgramSettings.VidRecMCStartMode = 0;
  for (int id : kRootButtons) SetPanelVisible(id, false);
  bool fullScreenControlsHidden = false;
  const bool tutorial = GetRecorderState() == RECSTATE_TUTORIAL;
  if (tutorial) {
    ShowMonitor(true);
    if (m_pStartDialog && m_pStartDialog->m_hWnd) m_pStartDialog->ShowWindow(SW_HIDE);
  } else {
    if (command < kPageTv || command > kPageAudio) return;
    if (m_pStartDialog && m_pStartDialog->m_hWnd) m_pStartDialog->ShowWindow(SW_HIDE);
    if (m_pExplorerStart && m_pExplorerStart->m_hWnd) m_pExplorerStart->ShowWindow(SW_HIDE);
    if (command == kPageTv || command == kPageVcr) {
      ProgramSettings.VidRecMCStartMode = command == kPageTv ? 1 : 2;
      bool changed = false;
      // A running recording or a live picture is left alone, so moving between the TV and VCR
      // pages does not interrupt it. Otherwise the live state that fits the source is entered.
      if (!IsRecorderLive(GetRecorderState()) && !IsRecording()) {
        SetRecorderState(IsDigitalSource() ? RECSTATE_DIGITAL_LIVE : RECSTATE_ANALOG_LIVE, 0, false, true);
        changed = true;
      }
      // ToggleInfoBar also rewrites the flag, so it may be called only when the bar and the flag
      // disagree; afterwards both have the value the flag had.
      if (IsInfoBarShown() != ((ProgramSettings.VidRecFlags & kVidRecInfoBar) != 0)) ToggleInfoBar();
      ShowControlsContainer(SW_SHOW);
      if (m_bFullscreen && m_pFullscreen) m_pFullscreen->ShowStrip(SW_SHOW);
      ShowMonitor(true);
      // If the state did not change, the full-screen controls are hidden for the switch and
      // brought back after the container has changed its page. In a framed window both calls
      // return at once.
      if (!changed) {
        ShowFullScreenControls(false);
        fullScreenControlsHidden = true;
      }
    } else {
      // A recording loaded on the TV or VCR page goes with those pages, as
      // their Back closes it: a media page plays only what is chosen on it.
      if (const int page = CurrentPage(); page == kPageTv || page == kPageVcr) ClosePlaybackProject();
      // Must follow the test above: by now a recording loaded on the TV or VCR page has been
      // closed, and the media page starts in playback with nothing loaded from there.
      SetRecorderState(RECSTATE_PLAYBACK, 0, false, true);
      ProgramSettings.VidRecMCStartMode = command == kPagePhotos ? 3 : command == kPageVideos ? 4 : 5;
      // Each media page has its own template for the explorer's start page. If that dialog cannot
      // be made, none is visible afterwards, and the test after the container's command opens the
      // list directly.
      ShowExplorerStartPage(command == kPagePhotos ? 7043 : command == kPageVideos ? 7226 : 7044);
      ShowMonitor(false);
    }
  }
  // A media page's list goes with it.
  if (CurrentPage() != command && CurrentPage() >= kPageVideos && CurrentPage() <= kPageAudio) ShowExplorerPanel(false);
  ::SendMessage(m_pContainer->m_hWnd, WM_COMMAND, static_cast<WPARAM>(command), 0);
  if (!tutorial && command >= kPageVideos && command <= kPageAudio && !IsExplorerStartPageVisible()) {
    // Without the explorer's start page the list opens at the page's last
    // folder.
    const char* last = LastFolderOf(command);
    // An empty path lets ShowExplorerPage choose: a newly made list opens at its database root, an
    // existing one stays where it is.
    ShowExplorerPage(last ? last : "");
  }
  if (fullScreenControlsHidden) ShowFullScreenControls(true);
  if (tutorial) {
    ShowControlsContainer(SW_SHOW);
    const bool wanted = (ProgramSettings.VidRecFlags & kVidRecInfoBar) != 0;
    // In the tutorial the bar follows the stored flag too, except that it is not switched on in
    // full screen.
    if (IsInfoBarShown() != wanted && !(m_bFullscreen && wanted)) ToggleInfoBar();
  } else if (command != kPageTv && command != kPageVcr) {
    // A media page starts with its bar hidden, as its start page or list fills the window.
    ShowControlsContainer(SW_HIDE);
  }
  UpdateCurrentBar();
  const std::string title = BuildTitleText();
  // The title is set after the page change because BuildTitleText reads the current page. The
  // full-screen strip gets the same text, so changing the window mode does not leave an old title.
  if (m_hWnd) ::SetDlgItemText(m_hWnd, IDC_RECORDER_TITLE, title.c_str());
  if (m_pFullscreen) m_pFullscreen->SetTitle(title);
  // With the start page gone a framed window's title strip shows the logo
  // and the page's title, as after a full-screen round trip (the media
  // pages show them with their lists).
  if (tutorial || command == kPageTv || command == kPageVcr) {
    SetPanelVisible(IDC_RECORDER_TITLE, !m_bFullscreen);
    SetPanelVisible(IDC_RECORDER_LOGO, !m_bFullscreen);
  }
  // Runs once everything is shown or hidden, since the layout centres only start pages that are
  // visible. The focus comes last, when the controls have their final state.
  LayoutAfterSize();
  FocusDefaultControl();
}

void CRecorder::ShowMediaCenterStartPage(bool show) {
  if (!m_pStartDialog || !m_pStartDialog->m_hWnd) return;
  // The strip is hidden during the change and shown again further down if the window is in full
  // screen.
  if (m_pFullscreen && m_pFullscreen->m_hWnd) m_pFullscreen->ShowWindow(SW_HIDE);
  // Going to the start page ends what a page had open: the explorer's start page is hidden, its
  // list destroyed, the state set to playback and the status texts cleared. Leaving it does none
  // of this; SwitchPage prepares the next page.
  if (show) {
    if (m_pExplorerStart && m_pExplorerStart->m_hWnd) m_pExplorerStart->ShowWindow(SW_HIDE);
    ShowExplorerPanel(false);
    SetRecorderState(RECSTATE_PLAYBACK, 0, false, false);
    // The media pages play into the current movie: there is always one.
    if (!shell::GetActiveProjekt()) CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
    SetStatus("", STATUS_CLEAR_ALL, 0);
    ProgramSettings.VidRecMCStartMode = 0;
  }
  m_pStartDialog->ShowWindow(show ? SW_SHOW : SW_HIDE);
  LayoutAfterSize();
  if (show && m_bFullscreen && m_pFullscreen) m_pFullscreen->ShowStrip(SW_SHOW);
  const bool title = !show && !m_bFullscreen;
  SetPanelVisible(IDC_RECORDER_TITLE, title);
  SetPanelVisible(IDC_RECORDER_LOGO, title);
  if (m_hWnd) {
    // BuildTitleText looks at whether the start page is visible, so the text has to be built after
    // the ShowWindow call above.
    const std::string text = BuildTitleText();
    ::SetDlgItemText(m_hWnd, IDC_RECORDER_TITLE, text.c_str());
    if (m_pFullscreen) m_pFullscreen->SetTitle(text);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
  }
  if (show) FocusDefaultControl();
}

void CRecorder::ShowExplorerStartPage(int templateId) {
  if (!m_pExplorerStart) return;
  // The dialog is made anew only if the template differs or its window is gone. A templateId of 0
  // shows the page that is already there, which keeps its remembered focus.
  if (templateId != 0 && (!m_pExplorerStart->m_hWnd || m_pExplorerStart->TemplateId() != static_cast<UINT>(templateId))) {
    if (m_pExplorerStart->m_hWnd) m_pExplorerStart->DestroyWindow();
    auto page = std::make_unique<CVCRExplorerStartDialog>(static_cast<UINT>(templateId));
    if (!page->Create(static_cast<UINT>(templateId), this)) {
      // The old window has already been destroyed at this point. Without the object
      // IsExplorerStartPageVisible gives false, which tells SwitchPage to open the list instead.
      m_pExplorerStart.reset();
      return;
    }
    page->ModifyStyle(WS_POPUP | WS_VISIBLE, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    ::SetParent(page->m_hWnd, m_hWnd);
    m_pExplorerStart = std::move(page);
    // The remembered control belonged to the template that was just replaced.
    m_nExplorerStartFocusId = 0;
  }
  if (!m_pExplorerStart->m_hWnd) return;
  if (m_pFullscreen && m_pFullscreen->m_hWnd) m_pFullscreen->ShowWindow(SW_HIDE);
  // Entering the start page drops the media items and destroys the list, so a choice made on it
  // begins with neither.
  ClearMediaItems();
  ShowExplorerPanel(false);
  m_pExplorerStart->ShowWindow(SW_SHOW);
  LayoutAfterSize();
  if (m_bFullscreen && m_pFullscreen) m_pFullscreen->ShowStrip(SW_SHOW);
  SetStatus("", STATUS_CLEAR_ALL, 0);
  SetPanelVisible(IDC_RECORDER_TITLE, false);
  SetPanelVisible(IDC_RECORDER_LOGO, false);
  FocusDefaultControl();
}

bool CRecorder::IsExplorerStartPageVisible() const {
  return m_pExplorerStart && m_pExplorerStart->m_hWnd && ::IsWindowVisible(m_pExplorerStart->m_hWnd);
}

void CRecorder::RememberStartPageControl(int id) {
  if (id < 1) return;
  m_nLastFocusedId = id;
  // The explorer's start page keeps its own entry besides the general one, so its last control is
  // still known after other controls had the focus.
  if (IsExplorerStartPageVisible()) m_nExplorerStartFocusId = id;
}

void CRecorder::UpdateCurrentBar() {
  if (m_pBar) m_pBar->UpdateControls();
  if (CVCRContainerBottomBar* media = MediaBar()) media->UpdateControls();
}

std::string CRecorder::BuildTitleText() const {
  // The start page goes before the page number, because the container can still hold a page while
  // the start page covers it.
  if (IsStartPageVisible() || !m_pContainer) return Text(kTitleMediaCenter);
  switch (CurrentPage()) {
    case kPageTv: return Text(7114);
    case kPageVcr: return Text(7115);
    case kPagePhotos: return Text(7111);
    case kPageVideos: return Text(7113);
    case kPageAudio: return Text(7112);
    default: return Text(kTitleMediaCenter);
  }
}

// ---- placement

void CRecorder::PlaceWindow() {
  if (!m_hWnd) return;
  // The margins are kept as left, top, right, bottom. In full screen SetMaximized sets all four to
  // 0, and the rectangle functions below read them from here.
  m_Margins[0] = kRecorderMarginLeft;
  m_Margins[1] = kRecorderMarginTop;
  m_Margins[2] = kRecorderMarginRight;
  m_Margins[3] = kRecorderMarginBottom;
  int x = SavedX(), y = SavedY();
  // Only when neither coordinate is positive does the window go to the corner. A position such as
  // x = -200, y = 50, on a monitor to the left of the primary one, is kept.
  if (x <= 0 && y <= 0) x = y = 0;
  int width = SavedWidth(), height = SavedHeight();
  // Without a saved size the window takes the whole work area, position included, and this becomes
  // the saved placement below.
  if (width <= 0 || height <= 0) {
    const RECT work = GetRecorderWorkArea();
    x = work.left;
    y = work.top;
    width = work.right - work.left;
    height = work.bottom - work.top;
  }
  const SIZE least = GetRecorderMinWindowSize();
  // A saved size below the minimum is raised to it. If no recorder counts as active the minimum is
  // -1 and changes nothing.
  width = std::max<int>(width, least.cx);
  height = std::max<int>(height, least.cy);
  SavedX() = x;
  SavedY() = y;
  SavedWidth() = width;
  SavedHeight() = height;
  // A style change alone does not alter the frame; the SWP_FRAMECHANGED in the following call
  // makes Windows compute it again.
  ModifyStyle(WS_CAPTION, WS_THICKFRAME);
  const bool topmost = (ProgramSettings.VidRecFlags & kVidRecTopmost) != 0;
  ::SetWindowPos(m_hWnd, topmost ? HWND_TOPMOST : HWND_TOP, x, y, width, height, SWP_FRAMECHANGED | SWP_NOACTIVATE);
  // The enlarged case resizes again over the placement just made, which stays in the settings for
  // the way back. The other case passes true, because the window already has its size and only the
  // flag and the remembering need setting.
  if (ProgramSettings.VidRecFlags & kVidRecEnlarged)
    SetMaximizedToDesktop();
  else
    ClearMaximizedToDesktop(true);
  if (!m_pContainer) CreateControlsContainer();
  PlaceControlsContainer();
  const std::string title = BuildTitleText();
  ::SetWindowText(m_hWnd, title.c_str());
  ::SetDlgItemText(m_hWnd, IDC_RECORDER_TITLE, title.c_str());
}

bool CRecorder::IsMaximizedToDesktop() const { return (ProgramSettings.VidRecFlags & kVidRecEnlarged) != 0; }

// Fills the work area without touching the saved placement. m_bRememberPlacement is cleared before
// the window is resized: otherwise the layout that follows could store the enlarged size as the
// user's own.
void CRecorder::SetMaximizedToDesktop() {
  ProgramSettings.VidRecFlags |= kVidRecEnlarged;
  m_bRememberPlacement = false;
  const RECT work = GetRecorderWorkArea();
  if (m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  LayoutAfterSize();
}

// With keepSize the window stays as it is and merely counts as framed again, so later moves are
// remembered. Without it the window returns to the saved placement.
void CRecorder::ClearMaximizedToDesktop(bool keepSize) {
  ProgramSettings.VidRecFlags &= ~kVidRecEnlarged;
  m_bRememberPlacement = true;
  if (keepSize || !m_hWnd) return;
  const SIZE saved = GetSavedRecorderWindowSize();
  RECT r{SavedX(), SavedY(), SavedX() + saved.cx, SavedY() + saved.cy};
  // With nothing usable saved, the work area is taken and stored as the new placement.
  if (saved.cx <= 0 || saved.cy <= 0) {
    r = GetRecorderWorkArea();
    SavedX() = r.left;
    SavedY() = r.top;
    SavedWidth() = r.right - r.left;
    SavedHeight() = r.bottom - r.top;
  }
  ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  LayoutAfterSize();
}

void CRecorder::ResetToDefaultSize() {
  // Marks position and size as not saved, so PlaceWindow falls back to the work area. The enlarged
  // and topmost flags are not changed.
  for (int32_t& value : ProgramSettings.VidRecVideoMonitor) value = -1;
  PlaceWindow();
  const bool wanted = (ProgramSettings.VidRecFlags & kVidRecInfoBar) != 0;
  // Brings the information bar in line with its flag, but does not switch it on in full screen.
  // Calling ToggleInfoBar when both already agree would invert the user's setting.
  if ((wanted && !m_bFullscreen && !IsInfoBarShown()) || (!wanted && IsInfoBarShown())) ToggleInfoBar();
}

void CRecorder::ShowWindowButtons(bool show) {
  for (int id : {ID_RECORDER_CLOSE_MC, ID_RECORDER_MINIMIZE, ID_RECORDER_HELP, ID_RECORDER_FULLSCREEN})
    SetPanelVisible(id, show);
  // On the start page the title and logo stay as ShowMediaCenterStartPage left them.
  if (!IsStartPageVisible()) {
    SetPanelVisible(IDC_RECORDER_TITLE, show);
    SetPanelVisible(IDC_RECORDER_LOGO, show);
  }
}

// Enters or leaves full screen; filling the desktop's work area is the separate
// SetMaximizedToDesktop. Asking for the mode that is already on does nothing, which keeps
// m_WindowModeRect from being overwritten with the full-screen rectangle.
void CRecorder::SetMaximized(bool full) {
  if (!m_hWnd || full == m_bFullscreen) return;
  // Read before anything changes: a hidden window changes its mode but must not appear through it.
  const bool visible = ::IsWindowVisible(m_hWnd) != FALSE;
  m_bFullscreenBusy = true;
  // Off until the end, so that the sizes passed through on the way are not saved as the user's
  // placement.
  m_bRememberPlacement = false;
  ShowWindowButtons(!full);
  // Stretch value 2 does not outlast full screen. ToggleStretchMode turns a value other than 0
  // into 0, so this call switches it off.
  if (!full && ProgramSettings.VidRecStretchFlags == 2) ToggleStretchMode(2);
  if (full) {
    ::GetWindowRect(m_hWnd, &m_WindowModeRect);
    // Set before the window is resized, because GetVideoRect, PlaceControlsContainer and
    // LayoutAfterSize choose their measures by it.
    m_bFullscreen = true;
    ShowControlsContainer(SW_HIDE);
    for (int& margin : m_Margins) margin = 0;
    ModifyStyle(WS_THICKFRAME | WS_CAPTION, 0);
    // The whole monitor and not its work area, so the window also covers the taskbar.
    const RECT screen = MonitorRectOf(m_hWnd, false);
    ::SetWindowPos(m_hWnd, HWND_TOP, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
                   SWP_FRAMECHANGED | SWP_NOACTIVATE);
    if (visible) ShowWindow(SW_SHOW);
    // On a start page or over the explorer's list the strip is shown straight away, as it carries
    // the window's buttons while the title row is hidden.
    if ((IsStartPageVisible() || IsExplorerStartPageVisible() || IsExplorerPanelShown()) && m_pFullscreen)
      m_pFullscreen->ShowStrip(SW_SHOW);
    ProgramSettings.VidRecFlags |= kVidRecFullscreen;
    m_bFullscreenBusy = false;
    ShowFullScreenControls(true);
  } else {
    m_bFullscreen = false;
    ModifyStyle(0, WS_THICKFRAME);
    m_Margins[0] = kRecorderMarginLeft;
    m_Margins[1] = kRecorderMarginTop;
    m_Margins[2] = kRecorderMarginRight;
    m_Margins[3] = kRecorderMarginBottom;
    // Three ways back: an enlarged window fills the work area again, otherwise the rectangle noted
    // on entering is restored, and if that is empty the saved placement is used.
    if (ProgramSettings.VidRecFlags & kVidRecEnlarged) {
      SetMaximizedToDesktop();
    } else if (m_WindowModeRect.right > m_WindowModeRect.left) {
      ::SetWindowPos(m_hWnd, nullptr, m_WindowModeRect.left, m_WindowModeRect.top,
                     m_WindowModeRect.right - m_WindowModeRect.left, m_WindowModeRect.bottom - m_WindowModeRect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    } else {
      ClearMaximizedToDesktop(false);
    }
    if (visible) ShowWindow(SW_SHOW);
    if (m_pFullscreen && m_pFullscreen->m_hWnd) m_pFullscreen->ShowWindow(SW_HIDE);
    ProgramSettings.VidRecFlags &= ~kVidRecFullscreen;
    // The container comes back only on the TV and VCR pages, and not under a start page. A media
    // page shows its own again when it has something to control.
    if (!IsStartPageVisible() && CurrentPage() >= kPageTv && CurrentPage() <= kPageVcr) {
      ShowControlsContainer(SW_SHOW);
      if ((ProgramSettings.VidRecFlags & kVidRecInfoBar) && !IsInfoBarShown()) ToggleInfoBar();
    }
  }
  ::KillTimer(m_hWnd, TIMER_HIDE_CONTROLS);
  // Disarmed together with its timer, so a hide that was still pending cannot act in the new mode
  // and the next mouse move can start a fresh one.
  m_bHideArmed = false;
  m_bFullscreenBusy = false;
  LayoutAfterSize();
  // Switched on only after the layout, so the change of mode is not itself stored. For an enlarged
  // window LayoutAfterSize still saves nothing, as it tests for that separately.
  m_bRememberPlacement = !full;
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// ---- rectangles

void CRecorder::GetVideoRect(RECT* out, const RECT* client) const {
  if (!out) return;
  RECT r{};
  if (client)
    r = *client;
  else if (m_hWnd)
    ::GetClientRect(m_hWnd, &r);
  // In a framed window the height of the info area control, which PlaceControlsContainer sets, is
  // kept free below the picture: with a client height of 700 and an area of 100 the picture ends
  // at 600. If the control is missing the bottom margin is used. In full screen the margins are 0
  // and the picture takes the whole client area.
  const RECT area = ChildRect(m_hWnd, IDC_RECORDER_INFO_AREA);
  const int areaHeight = area.bottom - area.top;
  const int bottom = !m_bFullscreen && areaHeight > 0 ? areaHeight : m_Margins[3];
  *out = RECT{r.left + m_Margins[0], r.top + m_Margins[1], r.right - m_Margins[2], r.bottom - bottom};
  // A window smaller than its margins gives an empty rectangle, not one with its edges swapped.
  if (out->right < out->left) out->right = out->left;
  if (out->bottom < out->top) out->bottom = out->top;
}

bool CRecorder::GetFrameInsets(RECT* insets) const {
  if (!m_hWnd || !::GetDlgItem(m_hWnd, IDC_RECORDER_INFO_AREA)) return false;
  const RECT area = ChildRect(m_hWnd, IDC_RECORDER_INFO_AREA);
  const int bottom = m_bFullscreen ? area.bottom - area.top : m_Margins[3];
  // Both rectangles are brought to screen coordinates, so their difference is the thickness of the
  // frame. With the window at 100, its client area at 104 and a left margin of 10, the left inset
  // is 10 + 4 = 14.
  RECT window{}, client{};
  ::GetWindowRect(m_hWnd, &window);
  ::GetClientRect(m_hWnd, &client);
  ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  *insets = RECT{m_Margins[0] + std::abs(client.left - window.left), m_Margins[1] + std::abs(client.top - window.top),
                 m_Margins[2] + std::abs(window.right - client.right), bottom + std::abs(window.bottom - client.bottom)};
  return true;
}

// Shrinks an outer window rectangle to the picture inside it; VideoToWindowRect is the exact
// reverse with the same insets. If the insets cannot be determined, both leave the rectangle
// unchanged.
void CRecorder::WindowToVideoRect(RECT* r) const {
  RECT insets{};
  if (!r || !GetFrameInsets(&insets)) return;
  *r = RECT{r->left + insets.left, r->top + insets.top, r->right - insets.right, r->bottom - insets.bottom};
}

void CRecorder::VideoToWindowRect(RECT* r) const {
  RECT insets{};
  if (!r || !GetFrameInsets(&insets)) return;
  *r = RECT{r->left - insets.left, r->top - insets.top, r->right + insets.right, r->bottom + insets.bottom};
}

bool CRecorder::ResizeToVideoSize(const SIZE* size) {
  if (!size || !m_hWnd) return true;
  // An enlarged window that gets another size no longer fills the desktop, so the flag goes first.
  // The size is kept here because it is set just below.
  if (IsMaximizedToDesktop()) ClearMaximizedToDesktop(true);
  RECT video{};
  GetVideoRect(&video);
  ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&video), 2);
  // The picture's top left corner is the fixed point: it keeps its place on the screen while the
  // size grows or shrinks to the right and down. The rectangle is then widened by the insets to
  // give the window's own.
  RECT r{video.left, video.top, video.left + size->cx, video.top + size->cy};
  VideoToWindowRect(&r);
  ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

// ---- the controls container and the information bar

void CRecorder::CreateControlsContainer() {
  // Calling it again is harmless: an existing container is kept. After a failed creation
  // m_pContainer stays null, and the methods that use the container test for that.
  if (m_pContainer || !m_hWnd) return;
  auto container = std::make_unique<CVCRControlsContainer>();
  if (!container->Create(IDD_VCR_CONTROLS_CONTAINER, this)) {
    TraceLog("%s: the controls container could not be made\n", kFile);
    return;
  }
  container->ModifyStyle(WS_POPUP, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  ::SetParent(container->m_hWnd, m_hWnd);
  ::SetWindowPos(container->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  m_pContainer = std::move(container);
  // The status bar becomes a child of the container's window, so the container has to exist first.
  CreateStatusBar(m_pContainer.get());
  PlaceControlsContainer();
}

void CRecorder::DestroyControlsContainer() {
  // What a media page played goes with its bar.
  if (const int page = CurrentPage(); page != kPageTv && page != kPageVcr) ClosePlaybackProject();
  // m_pBar is cleared before the container's window goes, so no method can reach the bar through
  // it afterwards. The status bar, a child of that window, is taken down next and the container
  // last.
  AttachBottomBar(nullptr);
  DestroyStatusBar();
  if (m_pContainer && m_pContainer->m_hWnd) m_pContainer->DestroyWindow();
  m_pContainer.reset();
}

void CRecorder::CreateStatusBar(CWnd* parent) {
  if (m_pStatusBar || !parent || !parent->m_hWnd) return;
  auto status = std::make_unique<CVCRStatusBarCtrl>();
  if (!status->Create(IDD_VCR_STATUS_BAR, parent)) return;
  status->ModifyStyle(WS_POPUP, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  ::SetParent(status->m_hWnd, parent->m_hWnd);
  ::SetWindowPos(status->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Starts hidden; whether it shows is decided later by comparing it with the information bar
  // flag.
  status->ShowWindow(SW_HIDE);
  m_pStatusBar = std::move(status);
  PlaceStatusBar();
}

void CRecorder::DestroyStatusBar() {
  if (m_pStatusBar && m_pStatusBar->m_hWnd) m_pStatusBar->DestroyWindow();
  m_pStatusBar.reset();
}

void CRecorder::PlaceStatusBar() {
  if (!m_pStatusBar || !m_pStatusBar->m_hWnd) return;
  HWND parent = ::GetParent(m_pStatusBar->m_hWnd);
  RECT area{};
  if (!parent || !::GetClientRect(parent, &area)) return;
  // Below the page's bar, across the container.
  ::SetWindowPos(m_pStatusBar->m_hWnd, HWND_TOP, 0, kRecorderBarHeight, area.right - area.left, kRecorderInfoBarHeight,
                 SWP_NOACTIVATE);
  ::RedrawWindow(m_pStatusBar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void CRecorder::ShowStatusBar(int showCommand) {
  if (!m_pStatusBar || !m_pStatusBar->m_hWnd) return;
  // Each command other than SW_HIDE counts as showing.
  const bool show = showCommand != SW_HIDE;
  m_pStatusBar->ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (show) SetStatus(m_StatusText, STATUS_PANE_MAIN, 0);
  UpdateCurrentBar();
}

void CRecorder::PlaceControlsContainer() {
  if (!m_hWnd) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The bar, the information bar if it is shown, and a gap as wide as the left margin. With
  // heights of 60 and 20 and a margin of 8 the area is 88 high. In a framed window the container
  // is 8 less, 80, so the gap stays free under it; in full screen it takes all 88.
  const int height = kRecorderBarHeight + (IsInfoBarShown() ? kRecorderInfoBarHeight : 0) + kRecorderMarginLeft;
  // The area at the bottom spans the width inside the side margins.
  const int inset = m_bFullscreen ? 0 : kRecorderMarginLeft;
  RECT area{client.left + inset, client.bottom - height, client.right - inset, client.bottom};
  // The area control is moved even if there is no container yet, because GetVideoRect takes the
  // picture's lower edge from its height.
  if (HWND item = ::GetDlgItem(m_hWnd, IDC_RECORDER_INFO_AREA))
    ::MoveWindow(item, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
  if (!m_pContainer || !m_pContainer->m_hWnd) return;
  ::SetWindowPos(m_pContainer->m_hWnd, HWND_TOP, area.left, area.top, area.right - area.left,
                 area.bottom - area.top - (m_bFullscreen ? 0 : kRecorderMarginLeft), SWP_NOACTIVATE);
  PlaceStatusBar();
}

void CRecorder::ShowControlsContainer(int showCommand) {
  if (m_pContainer && m_pContainer->m_hWnd) m_pContainer->ShowWindow(showCommand);
}

// Reads the window's own style bit. IsWindowVisible would also ask the parent and report the bar
// as gone whenever the container is hidden, and then comparing it with the flag would toggle it
// wrongly.
bool CRecorder::IsInfoBarShown() const {
  return m_pStatusBar && m_pStatusBar->m_hWnd && (::GetWindowLong(m_pStatusBar->m_hWnd, GWL_STYLE) & WS_VISIBLE);
}

void CRecorder::ToggleInfoBar() {
  if (!m_pStatusBar || !m_pContainer) return;
  // Turns round what is there now and stores the result in the flag and in the bar's check box.
  // Callers that want a particular state compare first and call only on a difference.
  const bool show = !IsInfoBarShown();
  ShowStatusBar(show ? SW_SHOW : SW_HIDE);
  if (show)
    ProgramSettings.VidRecFlags |= kVidRecInfoBar;
  else
    ProgramSettings.VidRecFlags &= ~kVidRecInfoBar;
  if (m_pBar && m_pBar->m_hWnd) ::CheckDlgButton(m_pBar->m_hWnd, ID_RECORDER_TOGGLE_INFO, show ? BST_CHECKED : BST_UNCHECKED);
  // Showing or hiding the bar changes only the inner layout, so the saved placement is left alone
  // during it. The former value is put back, as the caller may have switched remembering off
  // itself.
  const bool remember = m_bRememberPlacement;
  m_bRememberPlacement = false;
  LayoutAfterSize();
  m_bRememberPlacement = remember;
}

void CRecorder::ShowFullScreenControls(bool show) {
  if (!m_bFullscreen || !m_hWnd) return;
  // While the programme guide shows over the picture the controls stay as
  // they are.
  if (CEPGDlg* guide = GetEPGDialog(); guide && guide->GetSafeHwnd() && ::IsWindowVisible(guide->GetSafeHwnd())) return;
  if (show) {
    // The controls are already there, so repeated calls from mouse moves cost nothing. Hiding is
    // refused while a window of this thread has the mouse captured, for example during a drag.
    if (m_pContainer && m_pContainer->m_hWnd && ::IsWindowVisible(m_pContainer->m_hWnd)) return;
  } else if (::GetCapture()) {
    return;
  }
  // On either start page the strip is the only way to the window's buttons:
  // it stays, and nothing else shows.
  if (IsStartPageVisible() || IsExplorerStartPageVisible()) return;
  if (!show) {
    ShowControlsContainer(SW_HIDE);
    // Over the explorer's list the strip keeps the window's buttons.
    if (m_pFullscreen && m_pFullscreen->m_hWnd && !IsExplorerPanelShown()) m_pFullscreen->ShowWindow(SW_HIDE);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return;
  }
  // The flag is already set, so the status bar is shown directly; ToggleInfoBar would do more than
  // is needed. It must happen before PlaceControlsContainer, which reserves the bar's height only
  // if it is shown.
  if ((ProgramSettings.VidRecFlags & kVidRecInfoBar) && !IsInfoBarShown() && m_pStatusBar)
    m_pStatusBar->ShowWindow(SW_SHOW);
  PlaceControlsContainer();
  // The page's bar comes back with it, the media pages' bar too.
  if (CurrentPage() != 0) ShowControlsContainer(SW_SHOW);
  if (m_pFullscreen && m_pFullscreen->m_hWnd) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // The strip keeps its height and is stretched over the client area's width.
    RECT strip{};
    ::GetWindowRect(m_pFullscreen->m_hWnd, &strip);
    ::SetWindowPos(m_pFullscreen->m_hWnd, HWND_TOP, 0, 0, client.right, strip.bottom - strip.top, SWP_NOACTIVATE);
    m_pFullscreen->ShowStrip(SW_SHOW);
  }
}

void CRecorder::AttachBottomBar(CVideoRecorderBottomBar* bar) {
  // The recorder only points at the bar and does not own it. Null detaches it; a bar that is
  // attached gets its recorder and its direct-to-disc mark before it is shown.
  m_pBar = bar;
  if (!bar) return;
  bar->SetRecorder(this);
  bar->SetDirectToDiscCheck((ProgramSettings.VidRecFlags & kVidRecDirectToDisc) != 0);
  PlaceControlsContainer();
  if (bar->m_hWnd) bar->ShowWindow(SW_SHOW);
}

// ---- sizing and layout

namespace {

// The window goes to the middle of the rectangle, its size and its place in
// the z-order kept; each coordinate is cut toward zero.
void CentreWindowIn(HWND window, int left, int top, int right, int bottom) {
  RECT r{};
  ::GetWindowRect(window, &r);
  // Only the size is taken from the screen rectangle. The new place is in the coordinates of the
  // bounds, for a child window the parent's client area. A width of 301 in 0 to 1000 gives 349.5
  // and so 349; in 0 to 200 it gives -49.5 and so -49, and the window overlaps both edges.
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int x = static_cast<int>(left + ((right - left) - w) * 0.5);
  const int y = static_cast<int>(top + ((bottom - top) - h) * 0.5);
  ::SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void CRecorder::CentreMediaCenterStartDialog(int left, int top, int right, int bottom) {
  // Nothing is centred before the preview monitor has been made, here and in
  // CentreExplorerStartDialog.
  if (!m_pStartDialog || !m_pStartDialog->m_hWnd || !m_pPreviewMonitor) return;
  CentreWindowIn(m_pStartDialog->m_hWnd, left, top, right, bottom);
}

void CRecorder::CentreExplorerStartDialog(int left, int top, int right, int bottom) {
  if (!m_pExplorerStart || !m_pExplorerStart->m_hWnd || !m_pPreviewMonitor) return;
  CentreWindowIn(m_pExplorerStart->m_hWnd, left, top, right, bottom);
}

void CRecorder::LayoutAfterSize() {
  if (!m_hWnd) return;
  PlacePreviewMonitor();
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The window buttons keep to the right edge of the title row.
  int right = client.right - kRecorderMarginRight;
  // Goes from right to left. A control that does not exist is skipped, while a hidden one still
  // takes its room, so the others do not move when it is shown. With buttons 20 wide the first
  // starts 20 left of the edge and the second, after the gap of 4, at 44.
  for (int id : kTitleButtons) {
    HWND item = ::GetDlgItem(m_hWnd, id);
    if (!item) continue;
    RECT r{};
    ::GetWindowRect(item, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    ::MoveWindow(item, right - w, (kRecorderMarginTop - h) / 2, w, h, FALSE);
    right -= w + 4;
  }
  // Has to come before GetVideoRect, which reads the info area's height that is set here.
  PlaceControlsContainer();
  RECT video{};
  GetVideoRect(&video);
  if (HWND item = ::GetDlgItem(m_hWnd, IDC_RECORDER_VIDEO_AREA))
    ::MoveWindow(item, video.left, video.top, video.right - video.left, video.bottom - video.top, FALSE);
  if (IsStartPageVisible()) CentreMediaCenterStartDialog(client.left, client.top, client.right, client.bottom);
  if (IsExplorerStartPageVisible()) CentreExplorerStartDialog(client.left, client.top, client.right, client.bottom);
  // Only a framed window's rectangle is worth keeping; the full-screen and the enlarged size
  // follow from the monitor.
  if (m_bRememberPlacement && !m_bFullscreen && !IsMaximizedToDesktop()) RememberWindowRect();
  LayoutExplorerPanel();
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CRecorder::RememberWindowRect() {
  PlaceControlsContainer();
  if (!m_bRememberPlacement || !m_hWnd) return;
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  // These are the values PlaceWindow starts from the next time.
  SavedX() = r.left;
  SavedY() = r.top;
  SavedWidth() = r.right - r.left;
  SavedHeight() = r.bottom - r.top;
}

// ---- the mouse

void CRecorder::OnMouseMove(UINT flags, int x, int y) {
  (void)flags;
  // x and y are relative to the window, so their distance from the point where it was grabbed is
  // how far the window has to move. Grabbed at 50 and now at 53, it goes 3 to the right, which
  // brings the grabbed point back under the pointer.
  if (m_bDragging) {
    RECT r{};
    ::GetWindowRect(m_hWnd, &r);
    ::SetWindowPos(m_hWnd, nullptr, r.left + x - m_DragGrab.x, r.top + y - m_DragGrab.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  if (!ProgramSettings.HideControlsWithTimer || !m_bFullscreen) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The strips at the top and bottom use the constants, because m_Margins is 0 in full screen and
  // would leave no band at all.
  const bool band = y >= client.bottom - kRecorderMarginBottom || y <= client.top + kRecorderMarginTop;
  // Inside the band the timer is stopped and the controls stay. Outside it the timer is started
  // once: m_bHideArmed keeps further moves from restarting it, so the time counts from leaving the
  // band and not from the last movement. A timeout setting below 1 counts as one second.
  if (band) {
    ::KillTimer(m_hWnd, TIMER_HIDE_CONTROLS);
    m_bHideArmed = false;
    if (!m_pContainer || !m_pContainer->m_hWnd || !::IsWindowVisible(m_pContainer->m_hWnd)) ShowFullScreenControls(true);
  } else if (!m_bHideArmed) {
    ::SetTimer(m_hWnd, TIMER_HIDE_CONTROLS, static_cast<UINT>(std::max(ProgramSettings.HideControlsTimeOut, 1)) * 1000,
               nullptr);
    m_bHideArmed = true;
  }
}

// ---- minutes per state

void CRecorder::CountStateMinutes(int32_t oldState, int32_t newState) {
  const time_t now = JxRecorderNow().GetTime();
  const bool wasLive = IsRecorderLive(oldState);
  const bool wasRecording = IsRecorderRecordingOrTimeshift(oldState);
  // Whole minutes, the rest is dropped: 150 seconds count as 2. A first call without a start time,
  // or a clock that was set back, gives 0.
  const int32_t minutes = m_StateStart > 0 && now > m_StateStart ? static_cast<int32_t>((now - m_StateStart) / 60) : 0;
  const bool toLiveOrOff = newState == RECSTATE_OFF || IsRecorderLive(newState);
  // Nothing is counted for a stay of less than a minute or for a new state outside the known
  // range, but the start time below is renewed in every case.
  if (minutes > 0 && newState >= 0 && newState <= RECSTATE_TUTORIAL) {
    // The device's own counters are kept by its capture controller.
    IRecorderCapture* device = Capture();
    // Live minutes count whatever state follows. Minutes of recording or timeshift count only when
    // the recorder goes back to live or switches off.
    if (wasLive) {
      CountRecorderUse(oldState == RECSTATE_DIGITAL_LIVE ? "UseVCR_previewminutes_Digital" : "UseVCR_previewminutes_Analog",
                       minutes);
      if (device) device->AddDeviceMinutes(kDeviceMinutesWatched, minutes);
    } else if (wasRecording && toLiveOrOff) {
      // The two recording states name their kind of source themselves. Timeshift does not, so for
      // it the current source decides between digital and analog.
      const char* counter = oldState == RECSTATE_ANALOG_RECORD    ? "UseVCR_recordminutes_NormalAnalog"
                            : oldState == RECSTATE_DIGITAL_RECORD ? "UseVCR_recordminutes_NormalDigital"
                            : IsDigitalSource()                   ? "UseVCR_recordminutes_TimeshiftDigital"
                                                                  : "UseVCR_recordminutes_TimeshiftAnalog";
      CountRecorderUse(counter, minutes);
      if (device)
        device->AddDeviceMinutes(oldState == RECSTATE_TIMESHIFT ? kDeviceMinutesTimeshift : kDeviceMinutesRecorded,
                                 minutes);
    }
  }
  m_StateStart = now;
}

// ---- the picture's stretch

std::string CRecorder::StretchModeHintText() {
  std::string text = Text(kStretchModeHint);
  const std::string overlay = Text(kOverlayModeName);
  // The search goes on behind the inserted name, so a "%s" inside the name itself could not make
  // the loop run for ever.
  for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + overlay.size()))
    text.replace(at, 2, overlay);
  return text;
}

CRecorderPreviewMonitor* CRecorder::CreatePreviewMonitor() {
  // An existing monitor is returned as it is. The result is null if there is no window or the
  // creation fails; the recorder keeps ownership in either case.
  if (m_pPreviewMonitor || !m_hWnd) return m_pPreviewMonitor.get();
  auto monitor = std::make_unique<CRecorderPreviewMonitor>();
  // Its modes are made when the recorder asks, never by itself.
  monitor->SetCreationMode(2);
  const RECT picture = GetPictureRect();
  // The brush belongs to the registered window class, so it is made once and kept for the life of
  // the program.
  static HBRUSH black = ::CreateSolidBrush(RGB(0, 0, 0));
  if (!monitor->CreateEx(0, AfxRegisterWndClass(0, nullptr, black), "", WS_CHILD | WS_CLIPSIBLINGS, picture.left,
                         picture.top, picture.right - picture.left, picture.bottom - picture.top, m_hWnd, nullptr)) {
    TraceLog("%s: the preview monitor could not be made\n", kFile);
    return nullptr;
  }
  m_pPreviewMonitor = std::move(monitor);
  return m_pPreviewMonitor.get();
}

void CRecorder::PlacePreviewMonitor() {
  if (!m_pPreviewMonitor || !m_pPreviewMonitor->m_hWnd) return;
  // Placed at the bottom of the z-order, so the bars, buttons and dialogs that are siblings stay
  // above the picture.
  const RECT picture = GetPictureRect();
  ::SetWindowPos(m_pPreviewMonitor->m_hWnd, HWND_BOTTOM, picture.left, picture.top, picture.right - picture.left,
                 picture.bottom - picture.top, SWP_NOACTIVATE);
}

void CRecorder::ToggleStretchMode(int mode) {
  if (mode != 1 && mode != 2) return;
  if (!m_pPreviewMonitor) return;
  // Only the overlay mode crops the picture: with another output mode the
  // user is told which one to choose, and nothing changes.
  IJxVideoMode* current = nullptr;
  // The output mode matters only when stretching is to be switched on; switching it off is
  // possible in each mode. The mode object comes with a reference of its own, which is released
  // after its parameters were read. If they cannot be read, the change is not held up.
  if (ProgramSettings.VidRecStretchFlags == 0 && GetCurrentVideoMode(&current) >= 0 && current) {
    VideoModeParams params{};
    // The size and the mask tell GetParams which structure it gets and which fields to fill, so
    // both are set before the call.
    params.cbSize = VIDEOMODE_PARAMS_SIZE;
    params.dwMask = VMP_ALL;
    const bool read = current->GetParams(&params) >= 0;
    current->Release();
    if (read && params.nKind != VIDEOMODE_KIND_OVERLAY_MIXER) {
      Req::ShowHintOnceAt(StretchModeHintText().c_str(), kStretchHintButton, true, kFile, __LINE__, this);
      return;
    }
  }
  // Any value other than 0 goes back to 0, whichever mode is passed. Going from 1 to 2 therefore
  // takes two calls, the first of which just switches stretching off.
  ProgramSettings.VidRecStretchFlags = ProgramSettings.VidRecStretchFlags == 0 ? mode : 0;
  // A digital picture's mode is made anew at the picture's new place; an
  // analog device's live picture is built again (not while it records: that
  // would end the recording).
  if (IsDigitalSource()) {
    // The order is release, move, create: the new mode is to be made at the picture's new place.
    // If there is no mode, or it cannot be released, the monitor is merely moved.
    if (m_pPreviewMonitor->PeekVideoMode() && m_pPreviewMonitor->ReleaseVideoMode() >= 0) {
      PlacePreviewMonitor();
      m_pPreviewMonitor->CreateVideoMode(VIDEOMODE_KIND_CONFIGURED);
    } else {
      PlacePreviewMonitor();
    }
  } else if (GetRecorderState() == RECSTATE_ANALOG_LIVE) {
    ShowLivePicture(0);
  }
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// ---- the remote control

namespace {

// The object registered with the remote control service. It holds a reference to the recorder, so
// JoinRemoteControl(false) has to remove it before the recorder goes.
class RecorderRemote : public CRemoteControlConsumer {
 public:
  explicit RecorderRemote(CRecorder& recorder) : recorder_(recorder) {}
  void OnRemoteCommand(int type, int state) override {
    // A state of 0 is passed on as phase 0 and a negative one as kRemoteRelease. Positive states
    // are dropped here.
    if (state <= 0 && IsActiveHere()) recorder_.OnRemoteCommand(type, state < 0 ? kRemoteRelease : 0);
  }

 private:
  // The remote works the recorder only while it, or a window inside it, is
  // the active one: a dialog opened over it takes the keys for itself. The
  // programme guide over the page leaves it the volume and mute.
  bool IsActiveHere() const {
    const HWND window = recorder_.m_hWnd;
    if (!window || !::IsWindow(window)) return false;
    const HWND active = ::GetActiveWindow();
    if (active == window) return true;
    if (const CEPGDlg* guide = GetEPGDialog(); active && guide && guide->GetSafeHwnd() == active) return true;
    // Pop-ups are turned away before the walk through the parents: GetParent returns a pop-up's
    // owner, so a dialog owned by the recorder would otherwise count as a window inside it.
    if (!active || (::GetWindowLong(active, GWL_STYLE) & WS_POPUP)) return false;
    for (HWND parent = ::GetParent(active); parent; parent = ::GetParent(parent))
      if (parent == window) return true;
    return false;
  }

 private:
  CRecorder& recorder_;
};

}  // namespace

// Offers a key to one receiver after another: an open menu, the explorer's start page, the media
// centre's start page, the sleeping full-screen controls, then the page's bar or the explorer's
// list and media bar. What none of them takes moves or presses the focus. Only phase 0 acts on the
// focus; other phases are just offered to the bars and the list.
void CRecorder::OnRemoteCommand(int type, int phase) {
  // The exit key closes an open pop-up menu and does nothing more.
  if (type == kRemoteExit && phase == 0 && m_bMenuOpen && ::EndMenu()) {
    m_bMenuOpen = false;
    return;
  }
  if (IsExplorerStartPageVisible()) {
    if (phase != 0) return;
    if (type == kRemoteExit)
      m_pExplorerStart->OnBack();
    else if (type == kRemoteNavigateOk)
      PressFocusedMapControl();
    else
      NavigateBar(type);
    return;
  }
  if (IsStartPageVisible()) {
    if (phase != 0) return;
    // The close command is posted and not sent, so this method has returned before the window
    // starts to go away.
    if (type == kRemoteExit) {
      // Exit of the media centre's start page: the focus is remembered and
      // the window closes.
      if (const HWND focus = ::GetFocus(); focus && ::GetParent(focus) == m_pStartDialog->m_hWnd)
        RememberFocusedControl(focus);
      ::PostMessage(m_hWnd, WM_COMMAND, ID_RECORDER_CLOSE_MC, 0);
    } else if (type == kRemoteNavigateOk) {
      PressFocusedMapControl();
    } else {
      NavigateBar(type);
    }
    return;
  }
  // In full screen Ok and the arrows bring the hidden controls back for a
  // while; the first of them only wakes them.
  const bool navigation = type == kRemoteNavigateOk || (type >= kRemoteNavigateLeft && type <= kRemoteNavigateDown);
  if (m_bFullscreen && navigation && phase == 0) {
    // Has to be read before ShowFullScreenControls, which makes the container visible; afterwards
    // a key that only woke the controls could not be told from one meant for them.
    const bool hidden = !m_pContainer || !m_pContainer->m_hWnd || !::IsWindowVisible(m_pContainer->m_hWnd);
    ::SetTimer(m_hWnd, TIMER_HIDE_CONTROLS, static_cast<UINT>(std::max(ProgramSettings.HideControlsTimeOut, 1)) * 1000,
               nullptr);
    m_bHideArmed = true;
    ShowFullScreenControls(true);
    if (hidden) {
      // A focus outside the bar goes back to where the remote goes on from.
      const HWND focus = ::GetFocus();
      const HWND bar = m_pBar && m_pBar->m_hWnd ? m_pBar->m_hWnd : MediaBar() ? MediaBar()->m_hWnd : nullptr;
      if (focus && ::GetParent(focus) != bar) FocusDefaultControl();
      return;
    }
  }
  if (m_pBar && m_pBar->m_hWnd) {
    // A key the bar does not handle falls through to the focus navigation, but only as a press:
    // its release would otherwise move the focus a second time.
    if (m_pBar->OnRemoteCommand(type, phase) || phase != 0) return;
    if (type == kRemoteNavigateOk)
      PressFocusedMapControl();
    else
      NavigateBar(type);
    return;
  }
  const int page = CurrentPage();
  if (page < kPageVideos || page > kPageAudio) return;
  // The list comes before the media bar, so while the focus is inside it the arrows move through
  // its items.
  if (HandleExplorerListCommand(type, phase)) return;
  CVCRContainerBottomBar* media = MediaBar();
  if (!media || media->OnRemoteCommand(type, phase) || phase != 0) return;
  if (type == kRemoteNavigateOk)
    PressFocusedMapControl();
  else
    NavigateBar(type);
}

bool CRecorder::HandleExplorerListCommand(int type, int phase) {
  if (phase != 0 || !m_pExplorer || !IsExplorerPanelShown()) return false;
  const HWND panel = m_pExplorer->GetPanelWindow();
  const HWND focus = ::GetFocus();
  // The list takes keys only while the focus is on its panel or on a window inside it.
  if (!focus || (focus != panel && !::IsChild(panel, focus))) return false;
  switch (type) {
    case kRemoteOk:
    case kRemoteExit:
      m_pExplorer->OnRemoteCode(type);
      return true;
    // A zero from the list means that it did not move. The method then returns false, and
    // OnRemoteCommand offers the key to the media bar and the navigation, which can take the focus
    // out of the list.
    case kRemoteLeft: return m_pExplorer->NavigatePrevious(true) != 0;
    case kRemoteRight: return m_pExplorer->NavigateNext(true) != 0;
    case kRemoteUp: return m_pExplorer->NavigateUp() != 0;
    case kRemoteDown: return m_pExplorer->NavigateDown() != 0;
    default: return false;
  }
}

void CRecorder::JoinRemoteControl(bool join) {
  const RemoteControlServices& services = GetRemoteControlServices();
  // m_pRemote doubles as the mark of being joined, so joining or leaving twice does nothing.
  if (join && !m_pRemote) {
    m_pRemote = std::make_unique<RecorderRemote>(*this);
    // If there is no service or it refuses, the object is dropped again and a later call can try
    // anew.
    if (!services.addConsumer || !services.addConsumer(m_pRemote.get())) m_pRemote.reset();
  } else if (!join && m_pRemote) {
    // The service is told first and the object deleted after that, so it does not keep a pointer
    // to a consumer that no longer exists.
    if (services.removeConsumer) services.removeConsumer(m_pRemote.get());
    m_pRemote.reset();
  }
}

// ---- the media pages' explorer list

namespace {

constexpr int kExplorerUp = 7042;
constexpr int kExplorerRoot = 7104;
constexpr int kExplorerRootPhotos = 7105;
constexpr int kExplorerRootMusic = 7106;
constexpr int kExplorerRootVideos = 7107;
constexpr int kExplorerPrev = 7108;
constexpr int kExplorerNext = 7109;
constexpr int kExplorerTitle = 7110;
// Both prefixes are four characters long; ShowExplorerTitle cuts exactly that many.
constexpr char kDatabasePrefix[] = "db::";
constexpr char kFilePrefix[] = "fs::";

// The last and the default folder of a media page.
char* LastFolderOf(int page) {
  // The result points into the settings, and callers write up to MAX_PATH characters through it.
  // The TV and VCR pages have no folder and give null, which callers have to test for.
  switch (page) {
    case kPagePhotos: return ProgramSettings.VidRecMCLastFotosPath;
    case kPageVideos: return ProgramSettings.VidRecMCLastVideoPath;
    case kPageAudio: return ProgramSettings.VidRecMCLastMusicPath;
    default: return nullptr;
  }
}
const char* DefaultFolderOf(int page) {
  switch (page) {
    case kPagePhotos: return ProgramSettings.VidRecMCDefaultFotosPath;
    case kPageVideos: return ProgramSettings.VidRecMCDefaultVideoPath;
    case kPageAudio: return ProgramSettings.VidRecMCDefaultMusicPath;
    default: return nullptr;
  }
}
int RootButtonOf(int page) {
  // Each page other than Photos and Videos gets the music button.
  return page == kPagePhotos ? kExplorerRootPhotos : page == kPageVideos ? kExplorerRootVideos : kExplorerRootMusic;
}

// What the explorer's list asks of the window it sits in.
class RecorderExplorerHost : public CRecorderExplorerHost {
 public:
  // The recorder creates this host once and keeps it while lists come and go, so the reference
  // stays valid for each list made with it.
  explicit RecorderExplorerHost(CRecorder& recorder) : recorder_(recorder) {}
  HWND GetRecorderWindow() override { return recorder_.m_hWnd; }
  bool HasBottomBar() override {
    return recorder_.Container() && recorder_.Container()->Bar() && recorder_.Container()->Bar()->m_hWnd;
  }
  void SendBottomBarCommand(UINT command) override {
    // Sent and not posted: the bar has carried out the command when this returns.
    if (HasBottomBar()) ::SendMessage(recorder_.Container()->Bar()->m_hWnd, WM_COMMAND, command, 0);
  }
  int GetActiveTab() override { return recorder_.CurrentPage(); }
  bool IsExplorerPanelShown() override { return recorder_.IsExplorerPanelShown(); }
  void SetStatusText(const std::string& text, int kind, int flags) override { recorder_.SetStatus(text, kind, flags); }
  void UpdatePathDisplay(const std::string& text) override { recorder_.ShowExplorerTitle(text); }
  bool ForwardKey(const MSG&) override { return false; }
  void PlayExplorerSelection() override { recorder_.PlayMediaItems(); }
  bool IsActive() override { return vrec::GetRecorderWindow() == &recorder_; }

 private:
  CRecorder& recorder_;
};

}  // namespace

bool CRecorder::IsExplorerPanelShown() const {
  HWND panel = m_pExplorer ? m_pExplorer->GetPanelWindow() : nullptr;
  return panel && ::IsWindowVisible(panel);
}

bool CRecorder::OnExplorerArrowKey(UINT key) {
  if (!IsExplorerPanelShown() || (key != VK_LEFT && key != VK_UP && key != VK_RIGHT)) return false;
  // The explorer's list browses into its current entry.
  gestures::ShowExplorerFolder(kExplorerFolderCurrentEntry);
  return true;
}

// Shows the list on the current media page, making it on the first call. Later calls reuse it and
// browse only if a path is given. It reads CurrentPage() to choose thumbnails, root button and
// refresh, so SwitchPage calls it after the container has changed the page.
void CRecorder::ShowExplorerPage(const std::string& path) {
  const int page = CurrentPage();
  // Pictures and videos played before are done with; the songs play on.
  if (page == kPageVideos || page == kPagePhotos) ClearMediaItems();
  if (!m_pExplorer) {
    if (!m_pExplorerHost) m_pExplorerHost = std::make_unique<RecorderExplorerHost>(*this);
    std::unique_ptr<IRecorderExplorerPanel> panel(CreateRecorderExplorerPanel(m_pExplorerHost.get()));
    // Until CreatePanel succeeds the panel is held by a local pointer, so a failure leaves
    // m_pExplorer null and the next call tries again.
    if (!panel || !panel->CreatePanel(m_hWnd)) {
      // Without the media explorer the page stays empty and its folder
      // buttons rest.
      for (int id : {kExplorerUp, kExplorerPrev, kExplorerNext, RootButtonOf(page)}) {
        SetPanelVisible(id, true);
        if (HWND item = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(item, FALSE);
      }
      LayoutExplorerPanel();
      return;
    }
    m_pExplorer = std::move(panel);
    m_pExplorer->SetThumbnailMode(page != kPageAudio);
    // A new list needs some place to start, so an empty path becomes the database prefix here.
    m_pExplorer->BrowseToPath(path.empty() ? std::string(kDatabasePrefix) : path);
    SetPanelVisible(IDC_RECORDER_TITLE, true);
    SetPanelVisible(IDC_RECORDER_LOGO, true);
  } else {
    m_pExplorer->SetThumbnailMode(page != kPageAudio);
    if (!path.empty()) m_pExplorer->BrowseToPath(path);
  }
  ShowMonitor(false);
  HWND list = m_pExplorer->GetPanelWindow();
  if (!list) return;
  // A child of the window that leaves its siblings (the page's bar over it
  // in full screen) alone.
  ::SetWindowLong(list, GWL_STYLE, ::GetWindowLong(list, GWL_STYLE) | WS_CLIPSIBLINGS);
  ::SetWindowPos(list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  LayoutExplorerPanel();
  ::ShowWindow(list, SW_SHOW);
  // Enabled again because an earlier attempt without a list may have disabled them.
  // ShowExplorerTitle below then sets the back and forward buttons by what the list can do, so it
  // has to come after this loop.
  for (int id : {kExplorerUp, kExplorerPrev, kExplorerNext, kExplorerTitle}) {
    SetPanelVisible(id, true);
    if (HWND item = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(item, TRUE);
  }
  for (int id : kRootButtons) SetPanelVisible(id, id == RootButtonOf(page));
  ShowExplorerTitle(m_pExplorer->GetCurrentPath());
  UpdateCurrentBar();
  // The list shows the item that plays.
  if (HasMediaItem()) m_pExplorer->SelectItemByPath(m_Playlist[static_cast<size_t>(m_PlaylistIndex)]);
  const bool wanted = (ProgramSettings.VidRecFlags & kVidRecInfoBar) != 0;
  if ((wanted && !m_bFullscreen && !IsInfoBarShown()) || (!wanted && IsInfoBarShown())) ToggleInfoBar();
  // The songs' list reads its items again for its new place.
  if (page == kPageAudio && m_pExplorer) m_pExplorer->RefreshLayout(true);
}

// Hides the list in both cases. With keepConfig the panel is kept for a later return; without it
// the panel is destroyed, and the next ShowExplorerPage starts with a new one.
void CRecorder::ShowExplorerPanel(bool keepConfig) {
  if (m_pExplorer && m_pContainer) {
    const std::string path = m_pExplorer->GetCurrentPath();
    // The folder is noted for the page that is still current, which is why SwitchPage calls this
    // before it changes the page. Database paths are not kept as the last folder.
    if (char* last = LastFolderOf(CurrentPage()); last && !path.empty() && path.rfind(kDatabasePrefix, 0) != 0)
      std::snprintf(last, MAX_PATH, "%s", path.c_str());
    if (HWND list = m_pExplorer->GetPanelWindow()) ::ShowWindow(list, SW_HIDE);
    ShowMonitor(true);
    for (int id : {kExplorerUp, kExplorerRoot, kExplorerRootPhotos, kExplorerRootMusic, kExplorerRootVideos, kExplorerPrev,
                   kExplorerNext, kExplorerTitle})
      SetPanelVisible(id, false);
  }
  if (keepConfig || !m_pExplorer) return;
  // The window is destroyed while its panel object still exists; only then is the object released.
  if (HWND list = m_pExplorer->GetPanelWindow()) ::DestroyWindow(list);
  m_pExplorer.reset();
  // ShowExplorerPage had made the title and logo visible; in full screen they go again together
  // with the title row's buttons.
  if (m_bFullscreen) ShowWindowButtons(false);
}

void CRecorder::ShowExplorerTitle(const std::string& path) {
  // Turns a path into one line: "db::Photos\r\nHoliday" loses its prefix, the line break becomes "
  // >> " and, as it is a database path, the result is ">> Photos >> Holiday". A path with the file
  // prefix just loses it.
  std::string text = path;
  const bool database = text.rfind(kDatabasePrefix, 0) == 0;
  if (database || text.rfind(kFilePrefix, 0) == 0) text.erase(0, 4);
  for (size_t at = 0; (at = text.find_first_of("\r\n", at)) != std::string::npos;) {
    // A carriage return with its line feed is one break and gives one separator. The position then
    // moves past the 4 characters put in.
    const size_t span = text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    text.replace(at, span, " >> ");
    at += 4;
  }
  if (database) text = ">> " + text;
  if (m_hWnd) ::SetDlgItemText(m_hWnd, kExplorerTitle, text.c_str());
  if (m_pExplorer && m_hWnd) {
    // Back and forward depend on the list's history, which changes with each move, so they are
    // renewed whenever the title is.
    if (HWND prev = ::GetDlgItem(m_hWnd, kExplorerPrev)) ::EnableWindow(prev, m_pExplorer->CanBrowseBack());
    if (HWND next = ::GetDlgItem(m_hWnd, kExplorerNext)) ::EnableWindow(next, m_pExplorer->CanBrowseForward());
  }
}

void CRecorder::LayoutExplorerPanel() {
  HWND list = m_pExplorer ? m_pExplorer->GetPanelWindow() : nullptr;
  if (!m_hWnd) return;
  RECT r{};
  GetVideoRect(&r);
  // Leaves a row above the list for its buttons and title. In full screen it is 40 deeper than in
  // a framed window, where the picture's area already begins below the title row.
  r.top += m_bFullscreen ? 71 : 31;
  if (m_bFullscreen) r.bottom -= 5;
  if (list) ::MoveWindow(list, r.left, r.top, r.right - r.left, std::max<LONG>(r.bottom - r.top, 0), TRUE);
  auto size = [this](int id) {
    RECT b = ChildRect(m_hWnd, id);
    return SIZE{b.right - b.left, b.bottom - b.top};
  };
  // Controls are placed by their lower edge: one 24 high with its bottom at 100 gets its top at
  // 76. All of them therefore stand on the upper edge of the list, whatever their heights.
  auto place = [this](int id, LONG left, LONG bottom, SIZE s) {
    if (HWND item = ::GetDlgItem(m_hWnd, id)) ::MoveWindow(item, left, bottom - s.cy, s.cx, s.cy, FALSE);
  };
  const SIZE prev = size(kExplorerPrev), next = size(kExplorerNext), up = size(kExplorerUp), root = size(kExplorerRoot);
  place(kExplorerPrev, r.left, r.top, prev);
  place(kExplorerNext, r.left + prev.cx, r.top, next);
  place(kExplorerUp, r.left + prev.cx + next.cx, r.top, up);
  const LONG rootLeft = r.right - 9 - root.cx;
  // The four root buttons share one place and the size of the first, since ShowExplorerPage shows
  // just one of them.
  for (int id : {kExplorerRoot, kExplorerRootPhotos, kExplorerRootMusic, kExplorerRootVideos}) place(id, rootLeft, r.top, root);
  // The title overlaps its neighbours by one pixel on each side. With r.left at 8 and three
  // buttons of 24 it starts at 79; with the root button at 500 it is 422 wide and ends at 501. In
  // a very narrow window its width stops at 0.
  const LONG titleLeft = r.left + prev.cx + next.cx + up.cx - 1;
  place(kExplorerTitle, titleLeft, r.top, SIZE{std::max<LONG>(rootLeft + 1 - titleLeft, 0), root.cy});
  if (list && CurrentPage() == kPageAudio) m_pExplorer->RefreshLayout(false);
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool CRecorder::OnExplorerCommand(UINT id) {
  // Accepts the run of ids from 7104 to 7109 and, apart from it, 7042. Other ids return false, so
  // the caller can handle them.
  if (id < static_cast<UINT>(kExplorerRoot) || id > static_cast<UINT>(kExplorerNext)) {
    if (id != static_cast<UINT>(kExplorerUp)) return false;
  }
  // The command belongs to the list even when there is none, so it counts as handled.
  if (!m_pExplorer) return true;
  switch (id) {
    case kExplorerPrev:
      m_pExplorer->BrowseBack();
      break;
    case kExplorerNext:
      m_pExplorer->BrowseForward();
      break;
    case kExplorerUp:
      if (!m_pExplorer->IsAtTop()) m_pExplorer->GoToParentFolder();
      break;
    default:
      // One of the root buttons: the list goes to the page's default folder, which also becomes
      // its last folder. With no default set it stays where it is.
      if (const char* folder = DefaultFolderOf(CurrentPage()); folder && folder[0]) {
        m_pExplorer->BrowseToPath(folder);
        if (char* last = LastFolderOf(CurrentPage())) std::snprintf(last, MAX_PATH, "%s", folder);
      }
      break;
  }
  // Browsing changes the path and the history, so the title and the back and forward buttons are
  // brought up to date after each command.
  ShowExplorerTitle(m_pExplorer->GetCurrentPath());
  FocusDefaultControl();
  return true;
}

// ---- the context menu

namespace {

constexpr UINT kFullMenu = 4133;
constexpr UINT kShortMenu = 7078;
constexpr UINT kCaptureSizePlaceholder = 34388;
constexpr UINT kCaptureSizeItem = 34418;
constexpr UINT kFullPal = 34985;
constexpr UINT kFullNtsc = 34990;
constexpr UINT kWhatsOn = 34516;
constexpr UINT kCaptureSizeText = 5120;

int PositionOf(HMENU menu, UINT id) {
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
    if (::GetMenuItemID(menu, i) == id) return i;
  // Callers must test for -1 before they use the result as a position.
  return -1;
}

void Remove(HMENU menu, UINT id) { ::DeleteMenu(menu, id, MF_BYCOMMAND); }

bool IsSeparator(HMENU menu, int position) {
  return (::GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR) != 0;
}

// Separators at the start, doubled and at the end go.
void TidySeparators(HMENU menu) {
  // Runs backwards so that a deletion does not shift entries still to be looked at, and reads the
  // count anew because the end moves. From separator, A, separator, separator, B, separator
  // remains A, separator, B.
  for (int i = ::GetMenuItemCount(menu) - 1; i >= 0; --i) {
    const int count = ::GetMenuItemCount(menu);
    if (!IsSeparator(menu, i)) continue;
    if (i == 0 || i == count - 1 || IsSeparator(menu, i - 1)) ::DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
  }
  while (::GetMenuItemCount(menu) > 0 && IsSeparator(menu, 0)) ::DeleteMenu(menu, 0, MF_BYPOSITION);
}

}  // namespace

bool CRecorder::GetCaptureSize(SIZE* size) {
  RecorderPicture picture;
  // Sizes of zero or less count as no picture, so GetCaptureWindowSize can divide by both values.
  if (!size || !Capture() || !Capture()->CurrentPicture(&picture) || picture.width <= 0 || picture.height <= 0)
    return false;
  *size = SIZE{picture.width, picture.height};
  return true;
}

// Gives the size the captured picture needs: with inner the picture alone, otherwise the whole
// window around it. A picture too large for the work area is scaled down. On failure the result is
// -1 by -1, except when out is null.
bool CRecorder::GetCaptureWindowSize(SIZE* out, bool inner) {
  if (!out) return false;
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  *out = SIZE{-1, -1};
  SIZE picture{};
  if (!GetCaptureSize(&picture)) return false;
  RECT insets{};
  // Without the info area there are no insets to measure, so the plain margins have to do, without
  // the window's frame.
  if (!GetFrameInsets(&insets)) insets = RECT{m_Margins[0], m_Margins[1], m_Margins[2], m_Margins[3]};
  const LONG frameX = insets.left + insets.right, frameY = insets.top + insets.bottom;
  const RECT work = GetRecorderWorkArea();
  const LONG roomX = std::max<LONG>(work.right - work.left - frameX, 1);
  const LONG roomY = std::max<LONG>(work.bottom - work.top - frameY, 1);
  // With a picture of 1920 x 1080 and room for 960 x 700 the factors are 0.5 and about 0.65; the
  // smaller one gives 960 x 540. A picture that fits is not enlarged.
  if (picture.cx > roomX || picture.cy > roomY) {
    // The larger reduction of the two keeps the picture's proportions.
    const double scale = std::min(static_cast<double>(roomX) / picture.cx, static_cast<double>(roomY) / picture.cy);
    picture.cx = std::max<LONG>(static_cast<LONG>(picture.cx * scale), 1);
    picture.cy = std::max<LONG>(static_cast<LONG>(picture.cy * scale), 1);
  }
  *out = inner ? picture : SIZE{picture.cx + frameX, picture.cy + frameY};
  return true;
}

bool ResizeRecorderToCaptureSize() {
  CRecorder* recorder = vrec::GetRecorderWindow();
  SIZE size{};
  // The inner size is asked for, because ResizeToVideoSize adds the frame itself.
  if (!recorder || !recorder->GetCaptureWindowSize(&size, true)) return false;
  return recorder->ResizeToVideoSize(&size);
}

bool IsRecorderAtLeastCaptureSize() {
  CRecorder* recorder = vrec::GetRecorderWindow();
  SIZE outer{};
  if (!recorder || !recorder->GetCaptureWindowSize(&outer, false)) return false;
  const SIZE least = GetRecorderMinWindowSize();
  // Compares the least window size, not the present one, with the window the capture needs. True
  // means that even the smallest window holds the picture in both directions.
  return least.cx >= outer.cx && least.cy >= outer.cy;
}

bool IsRecorderAtCaptureSize() {
  CRecorder* recorder = vrec::GetRecorderWindow();
  SIZE picture{};
  if (!recorder || !recorder->GetCaptureWindowSize(&picture, true)) return false;
  RECT video{};
  recorder->GetVideoRect(&video);
  // Both sides must match to the pixel; one pixel of difference counts as another size.
  return video.right - video.left == picture.cx && video.bottom - video.top == picture.cy;
}

void CRecorder::OnNcPaint() {
  if (!m_hWnd) return;
  RECT window{}, client{};
  ::GetWindowRect(m_hWnd, &window);
  ::GetClientRect(m_hWnd, &client);
  ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  // In the window's own coordinates.
  ::OffsetRect(&client, -window.left, -window.top);
  const RECT whole{0, 0, window.right - window.left, window.bottom - window.top};
  HDC dc = ::GetWindowDC(m_hWnd);
  if (!dc) return;
  HBRUSH band = ::CreateSolidBrush(kRecorderFrameBand);
  // The upper and lower bands take the full width and the side bands only the height between them,
  // so the corners are not painted twice. Bands without width or height are skipped below.
  const RECT bands[] = {{whole.left, whole.top, whole.right, client.top},
                        {whole.left, client.bottom, whole.right, whole.bottom},
                        {whole.left, client.top, client.left, client.bottom},
                        {client.right, client.top, whole.right, client.bottom}};
  for (const RECT& r : bands)
    if (r.right > r.left && r.bottom > r.top) ::FillRect(dc, &r, band);
  ::DeleteObject(band);
  // The border goes over the finished bands; drawn earlier it would be covered by them.
  HBRUSH border = ::CreateSolidBrush(kRecorderFrameBorder);
  ::FrameRect(dc, &whole, border);
  ::DeleteObject(border);
  ::ReleaseDC(m_hWnd, dc);
}

void CRecorder::OnContextMenu(POINT client) {
  const int32_t state = GetRecorderState();
  // Played pictures, songs or nothing take the short menu; a played video
  // has the picture's entries.
  const bool noVideo = m_nMediaKind == kMediaNone || m_nMediaKind == kMediaAudio || m_nMediaKind == kMediaPicture;
  const bool shortMenu =
      IsStartPageVisible() || ((state == RECSTATE_PLAYBACK || state == RECSTATE_TUTORIAL) && noVideo);
  HMENU resource = ::LoadMenu(nullptr, MAKEINTRESOURCE(shortMenu ? kShortMenu : kFullMenu));
  HMENU menu = resource ? ::GetSubMenu(resource, 0) : nullptr;
  if (!menu) {
    if (resource) ::DestroyMenu(resource);
    return;
  }
  if (shortMenu) {
    // The entry that shows the controls makes sense only in full screen away from the start page;
    // otherwise it and the menu's first item are removed.
    if (!m_bFullscreen || IsStartPageVisible()) {
      Remove(menu, ID_RECORDER_SHOW_CONTROLS);
      ::DeleteMenu(menu, 0, MF_BYPOSITION);
    }
  } else {
    // The real entry goes in front of the placeholder, which is then removed in any case. In full
    // screen, or without a picture size, the menu simply has no such entry.
    const int placeholder = PositionOf(menu, kCaptureSizePlaceholder);
    SIZE capture{};
    if (!m_bFullscreen && placeholder >= 0 && GetCaptureWindowSize(&capture, true)) {
      std::string format = Text(kCaptureSizeText);
      // The text's second number is a plain one.
      if (const size_t at = format.find("%D"); at != std::string::npos) format[at + 1] = 'd';
      char text[128] = {};
      // The format comes from the string table, so its percent signs are counted before two
      // numbers are passed. With another count the entry's text stays empty.
      if (std::count(format.begin(), format.end(), '%') == 2)
        std::snprintf(text, sizeof text, format.c_str(), static_cast<int>(capture.cx), static_cast<int>(capture.cy));
      ::InsertMenu(menu, static_cast<UINT>(placeholder), MF_BYPOSITION | MF_STRING, kCaptureSizeItem, text);
    }
    Remove(menu, kCaptureSizePlaceholder);
    const bool ntsc = ProgramBaseIsNtscCountry();
    // At most one of the two full sizes is left, the one that fits the country; in full screen
    // neither is.
    if (ntsc || m_bFullscreen) Remove(menu, kFullPal);
    if (!ntsc || m_bFullscreen) Remove(menu, kFullNtsc);
    RECT screen{};
    ::GetWindowRect(m_hWnd, &screen);
    // Tests for a screen no wider than 16:9 without dividing: 1920 x 1080 gives 17280 on both
    // sides and passes, 2560 x 1080 gives 23040 against 17280 and does not. In full screen the
    // window's rectangle is the screen's.
    const bool narrow = (screen.right - screen.left) * 9 <= (screen.bottom - screen.top) * 16;
    if (!m_bFullscreen || !narrow) Remove(menu, ID_RECORDER_STRETCH_16_9);
    if (!IsDigitalSource()) {
      if (IsRecording()) Remove(menu, ID_RECORDER_STRETCH_BORDERS);
      Remove(menu, kWhatsOn);
    }
    // Resetting the size belongs to the framed window, bringing back the controls to full screen,
    // so the entry of the other mode goes.
    Remove(menu, m_bFullscreen ? ID_RECORDER_RESET_SIZE : ID_RECORDER_SHOW_CONTROLS);
  }
  // Must follow all removals, which can leave separators side by side or at an end.
  TidySeparators(menu);
  // An entry's command less 35000 is the stretch value it stands for, so the one equal to the
  // setting gets the mark.
  for (UINT id : {ID_RECORDER_STRETCH_BORDERS, ID_RECORDER_STRETCH_16_9})
    ::CheckMenuItem(menu, id, ProgramSettings.VidRecStretchFlags == static_cast<int32_t>(id) - 35000 ? MF_CHECKED
                                                                                                    : MF_UNCHECKED);
  ::CheckMenuItem(menu, ID_RECORDER_TOGGLE_INFO, IsInfoBarShown() ? MF_CHECKED : MF_UNCHECKED);
  POINT at{client.x + 10, client.y + 10};
  ::ClientToScreen(m_hWnd, &at);
  // Drawn by the skinned menu in the recorder's style; the window passes
  // the menu's owner-draw messages on.
  CJX_Menu skinned(nullptr, JXMS_OWNERDRAW | JXMS_BACKGROUND);
  // The submenu belongs to the loaded resource and is destroyed with it, so the skinned menu has
  // to be built first and `menu` may not be used afterwards.
  skinned.BuildFromHandle(menu);
  ::DestroyMenu(resource);
  vrec::ApplyRecorderMenuStyle(&skinned);
  // While it is open the remote's exit closes it.
  ::SendMessage(m_hWnd, WM_RECORDER_MENU_OPENED, 0, 0);
  ::TrackPopupMenu(skinned.GetSafeHmenu(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, m_hWnd,
                   nullptr);
  // TrackPopupMenu runs its own message loop, in which the window may have been closed, so the
  // handle is tested again.
  if (m_hWnd) ::SendMessage(m_hWnd, WM_RECORDER_MENU_CLOSED, 0, 0);
  skinned.RemoveAll();
}

// ---- the VCR page's transport

namespace {
// A project without a usable rate counts with 44100. The result is therefore above zero, and the
// transport code can divide by it.
int32_t RateOf(const ProjektInfo* project) { return project && project->pi_Periods > 0 ? project->pi_Periods : 44100; }
}  // namespace

ProjektInfo* CRecorder::ActiveProject() const {
  // During timeshift the movie being recorded is also the one being played; in the other states it
  // is the loaded one. Either may be null, and callers test for that.
  return GetRecorderState() == RECSTATE_TIMESHIFT ? m_pRecordingProject : m_pPlaybackProject;
}

int32_t CRecorder::ActiveProjectEnd() const {
  ProjektInfo* project = ActiveProject();
  if (!project) return 0;
  // The end is the larger of the movie's stored size and the last end of an object on its tracks.
  // During a recording the objects can reach beyond the stored size. The result is not negative.
  int32_t end = std::max<int32_t>(project->pi_Size, 0);
  for (SampleInfo* track : TracksOf(project))
    for (PlayListEntry* object : ObjectsOf(track)) end = std::max<int32_t>(end, object->ple_EndZeit);
  return end;
}

// Moves by whole steps, backwards if count is negative, and returns the position reached so that
// the caller can go on from it. Without a project the given position comes back unchanged.
int32_t CRecorder::SeekBySteps(int32_t count, int32_t position) {
  ProjektInfo* project = ActiveProject();
  if (!project) return position;
  const int64_t step = static_cast<int64_t>(kRecorderSkipSeconds) * RateOf(project);
  const int32_t end = ActiveProjectEnd();
  // A growing recording's movie reaches as far as its objects.
  if (project->pi_Size < end) project->pi_Size = end;
  // Computed in 64 bits, since many steps could exceed 32, and cut to the movie before it is
  // narrowed. With a rate of 44100 and steps of 10 seconds, three steps from 441000 lead to
  // 1764000. The end is at least 0, as clamp needs its bounds in order.
  const int64_t target = std::clamp<int64_t>(position + count * step, 0, end);
  SetStartMarkerPos(project, static_cast<int32_t>(target), false);
  ShowPlayPosition(static_cast<int32_t>(target));
  return static_cast<int32_t>(target);
}

void CRecorder::ShowPlayPosition(int32_t position) {
  ProjektInfo* project = ActiveProject();
  if (!project) return;
  // The slider counts in thousandths: position 22050 of 88200 is 250. The product is formed in 64
  // bits because a position above 2147483 would already overflow 32. An empty movie leaves the
  // slider alone and avoids dividing by zero.
  if (const int32_t end = ActiveProjectEnd(); end > 0)
    SetPlaySliderPos(static_cast<int>(static_cast<int64_t>(position) * 1000 / end));
  const int32_t rate = RateOf(project);
  const double fps = project->pi_FrameRate > 0 ? project->pi_FrameRate : 25.0;
  const int64_t seconds = position / rate;
  // The part of a second left over is turned into frames and cut down. At a rate of 44100 and 25
  // frames, position 3726450 is 84 seconds and 22050 samples, which are 12.5 frames, so the text
  // reads 00:01:24:12.
  const int frames = static_cast<int>((position % rate) * fps / rate);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60), frames);
  SetPlayTimeText(text);
}
