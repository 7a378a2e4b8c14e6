/*
 * Moves the keyboard focus between the recorder's controls by looking neighbours up in constant
 * tables. CurrentNavigationMap picks the table of the page on show, NavigationControl turns a
 * row's id into a window, and NavigateBar walks from the focused row to a control that can take
 * the focus. The second half brings the focus back after a page change or a loss:
 * RememberFocusedControl stores ids in the recorder's members, FocusDefaultControl tries them in a
 * set order, and FocusAfterLosingIt falls back on the table. CurrentNavigationMap and
 * NavigationControl must test the pages in the same order, or ids would be looked up in the wrong
 * window.
 */
#include "tv/recorder/RecorderNavigation.h"

#include "gui/layout/CRemoteControlDialog.h"
#include "platform/ui/User.h"
#include "tv/epg/EpgDialog.h"
#include "tv/recorder/MediaBottomBar.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderExplorerServices.h"
#include "tv/recorder/VCRControls.h"
#include "tv/recorder/VideoRecorder.h"

namespace {

// Marks the edge of a table: NavigateBar ends its walk here and leaves the focus where it is.
constexpr int kNone = -1;
constexpr int kHelp = 7221;
constexpr int kFull = 4951;
constexpr int kMin = 4855;
constexpr int kClose = 6618;
constexpr int kBack = 6947;
constexpr int kToVcr = 6948;
constexpr int kToTv = 6958;
constexpr int kRecord = 4185;
constexpr int kProgram = 4168;
constexpr int kFastRec = 4205;
constexpr int kTimeShift = 4184;
constexpr int kChList = 4165;
constexpr int kChDown = 4198;
constexpr int kChUp = 4197;
constexpr int kMute = 4218;
constexpr int kVolDown = 6975;
constexpr int kVolUp = 6973;
constexpr int kSetup = 4164;
constexpr int kInfo = 6945;
constexpr int kTimer = 4173;
constexpr int kLoad = 4177;
constexpr int kD2D = 4178;
constexpr int kToStart = 4179;
constexpr int kStop = 4181;
constexpr int kPlay = 4182;
constexpr int kRewind = 4180;
constexpr int kForward = 4183;

// Columns are id, left, right, up, down. Links need not be mutual: down from kFastRec leads to
// kProgram, but up from kProgram leads to kRecord. Each id named as a neighbour needs a row of its
// own, because a walk that has to skip a control goes on from that control's row.
constexpr NavigationRow kTvBar[] = {
    {kBack, kNone, kRecord, kHelp, kToVcr},
    {kToVcr, kNone, kProgram, kBack, kNone},
    {kRecord, kBack, kFastRec, kHelp, kProgram},
    {kProgram, kToVcr, kSetup, kRecord, kNone},
    {kFastRec, kRecord, kTimeShift, kHelp, kProgram},
    {kTimeShift, kFastRec, kChList, kHelp, kProgram},
    {kChList, kTimeShift, kChDown, kHelp, kProgram},
    {kChDown, kChList, kChUp, kHelp, kSetup},
    {kChUp, kChDown, kMute, kHelp, kSetup},
    {kMute, kChUp, kVolDown, kHelp, kSetup},
    {kVolDown, kMute, kVolUp, kHelp, kSetup},
    {kVolUp, kVolDown, kHelp, kHelp, kInfo},
    {kSetup, kProgram, kInfo, kMute, kNone},
    {kInfo, kSetup, kHelp, kVolUp, kNone},
    {kHelp, kNone, kFull, kNone, kVolUp},
    {kFull, kHelp, kMin, kNone, kVolUp},
    {kMin, kFull, kClose, kNone, kVolUp},
    {kClose, kMin, kNone, kNone, kVolUp},
};

// Same layout as the TV bar's table, with kToTv in the place of kToVcr. Ids shared by both tables,
// such as kBack or kMute, are found in whichever bar is present, so a row must fit the bar it is
// used with.
constexpr NavigationRow kVcrBar[] = {
    {kBack, kNone, kRecord, kHelp, kToTv},
    {kToTv, kNone, kTimer, kBack, kNone},
    {kRecord, kBack, kFastRec, kHelp, kTimer},
    {kTimer, kToTv, kLoad, kRecord, kNone},
    {kLoad, kTimer, kSetup, kRecord, kNone},
    {kFastRec, kRecord, kTimeShift, kHelp, kLoad},
    {kTimeShift, kFastRec, kD2D, kHelp, kLoad},
    {kD2D, kTimeShift, kToStart, kHelp, kLoad},
    {kToStart, kD2D, kStop, kHelp, kLoad},
    {kStop, kToStart, kPlay, kHelp, kSetup},
    {kPlay, kStop, kRewind, kHelp, kSetup},
    {kRewind, kPlay, kForward, kHelp, kSetup},
    {kForward, kRewind, kMute, kHelp, kSetup},
    {kMute, kForward, kVolDown, kHelp, kSetup},
    {kVolDown, kMute, kVolUp, kHelp, kSetup},
    {kVolUp, kVolDown, kHelp, kHelp, kInfo},
    {kSetup, kLoad, kInfo, kMute, kNone},
    {kInfo, kSetup, kHelp, kVolUp, kNone},
    {kHelp, kNone, kFull, kNone, kVolUp},
    {kFull, kHelp, kMin, kNone, kVolUp},
    {kMin, kFull, kClose, kNone, kVolUp},
    {kClose, kMin, kNone, kNone, kVolUp},
};

constexpr int kStartTv = 6950;
constexpr int kStartRecorder = 6951;
constexpr int kStartVideo = 6952;
constexpr int kStartPhoto = 6953;
constexpr int kStartAudio = 6954;
constexpr int kStartExit = 6955;
constexpr int kStartBack = 6949;

// Two columns of three buttons: kStartTv, kStartVideo and kStartAudio on the left, kStartRecorder,
// kStartPhoto and kStartExit on the right. Left of the left column is kStartBack, right of the
// right column is kHelp, and down from the window's buttons returns to kStartRecorder.
constexpr NavigationRow kStartPage[] = {
    {kStartTv, kStartBack, kStartRecorder, kHelp, kStartVideo},
    {kStartRecorder, kStartTv, kHelp, kHelp, kStartPhoto},
    {kStartVideo, kStartBack, kStartPhoto, kStartTv, kStartAudio},
    {kStartPhoto, kStartVideo, kHelp, kStartRecorder, kStartExit},
    {kStartAudio, kStartBack, kStartExit, kStartVideo, kStartBack},
    {kStartExit, kStartAudio, kHelp, kStartPhoto, kStartBack},
    {kStartBack, kNone, kStartAudio, kStartAudio, kNone},
    {kHelp, kStartRecorder, kFull, kNone, kStartRecorder},
    {kFull, kHelp, kMin, kNone, kStartRecorder},
    {kMin, kFull, kClose, kNone, kStartRecorder},
    {kClose, kMin, kNone, kNone, kStartRecorder},
};

// The media pages: the explorer's list and the page's root button stand for
// the controls they are on each page.
constexpr int kZoomOut = 6943;
constexpr int kZoomIn = 6944;
constexpr int kMediaMute = 6946;
constexpr int kMediaSetup = 6974;
constexpr int kPrev = 7108;
constexpr int kNext = 7109;
constexpr int kUp = 7042;
// This and kList are placeholders (2 and 1), not control ids. NavigationControl has to translate
// them before a GetDlgItem call.
constexpr int kRoot = kNavigationRootButton;
constexpr int kList = kNavigationExplorerList;

// One table for all three media pages. Three groups lie above each other: the window's buttons,
// the folder buttons kPrev to kRoot, and the bar, with kList between the last two. Up from kList
// goes to kUp and down to kBack. Unlike on the TV and VCR bars, right from kVolUp ends there
// instead of going on to kHelp.
constexpr NavigationRow kMediaBar[] = {
    {kBack, kNone, kZoomOut, kList, kNone},
    {kZoomOut, kBack, kZoomIn, kList, kMediaSetup},
    {kZoomIn, kZoomOut, kStop, kList, kMediaSetup},
    {kStop, kZoomIn, kPlay, kList, kMediaSetup},
    {kPlay, kStop, kRewind, kList, kMediaSetup},
    {kRewind, kPlay, kForward, kList, kMediaSetup},
    {kForward, kRewind, kMediaMute, kList, kMediaSetup},
    {kMediaMute, kForward, kVolDown, kList, kMediaSetup},
    {kVolDown, kMediaMute, kVolUp, kList, kMediaSetup},
    {kVolUp, kVolDown, kNone, kList, kInfo},
    {kMediaSetup, kBack, kInfo, kMediaMute, kNone},
    {kInfo, kMediaSetup, kNone, kVolUp, kNone},
    {kPrev, kNone, kNext, kHelp, kList},
    {kNext, kPrev, kUp, kHelp, kList},
    {kUp, kNext, kRoot, kHelp, kList},
    {kRoot, kUp, kNone, kHelp, kList},
    {kHelp, kNone, kFull, kNone, kRoot},
    {kFull, kHelp, kMin, kNone, kRoot},
    {kMin, kFull, kClose, kNone, kRoot},
    {kClose, kMin, kNone, kNone, kRoot},
    {kList, kNone, kHelp, kUp, kBack},
};

// The explorer start pages: views of the media database and the folders;
// Back leads to the media centre's start page.
constexpr int kPhotoYears = 7032, kPhotoCategories = 7033, kPhotoFolder = 7034, kPhotoFolders = 7035;
constexpr int kVideoYears = 7217, kVideoCategories = 7218, kVideoFolders = 7219, kVideoFolder = 7220;
constexpr int kAlbums = 7036, kGenres = 7037, kMusicCategories = 7038, kArtists = 7039, kMusicFolder = 7040,
              kMusicFolders = 7041;

// Two columns of two buttons, with kStartBack to the left and below. Down from the window's
// buttons returns to the upper right button, kPhotoCategories; the videos and audio tables follow
// the same pattern.
constexpr NavigationRow kPhotosStart[] = {
    {kPhotoYears, kStartBack, kPhotoCategories, kHelp, kPhotoFolder},
    {kPhotoCategories, kPhotoYears, kHelp, kHelp, kPhotoFolders},
    {kPhotoFolder, kStartBack, kPhotoFolders, kPhotoYears, kStartBack},
    {kPhotoFolders, kPhotoFolder, kHelp, kPhotoCategories, kStartBack},
    {kStartBack, kNone, kPhotoFolder, kPhotoFolder, kNone},
    {kHelp, kPhotoCategories, kFull, kNone, kPhotoCategories},
    {kFull, kHelp, kMin, kNone, kPhotoCategories},
    {kMin, kFull, kClose, kNone, kPhotoCategories},
    {kClose, kMin, kNone, kNone, kPhotoCategories},
};

constexpr NavigationRow kVideosStart[] = {
    {kVideoYears, kStartBack, kVideoCategories, kHelp, kVideoFolder},
    {kVideoCategories, kVideoYears, kHelp, kHelp, kVideoFolders},
    {kVideoFolder, kStartBack, kVideoFolders, kVideoYears, kStartBack},
    {kVideoFolders, kVideoFolder, kHelp, kVideoCategories, kStartBack},
    {kStartBack, kNone, kVideoFolder, kVideoFolder, kNone},
    {kHelp, kVideoCategories, kFull, kNone, kVideoCategories},
    {kFull, kHelp, kMin, kNone, kVideoCategories},
    {kMin, kFull, kClose, kNone, kVideoCategories},
    {kClose, kMin, kNone, kNone, kVideoCategories},
};

// One line of buttons more than the photos and videos tables, so kStartBack is reached downwards
// from the third line.
constexpr NavigationRow kAudioStart[] = {
    {kAlbums, kStartBack, kGenres, kHelp, kMusicCategories},
    {kGenres, kAlbums, kHelp, kHelp, kArtists},
    {kMusicCategories, kStartBack, kArtists, kAlbums, kMusicFolder},
    {kArtists, kMusicCategories, kHelp, kGenres, kMusicFolders},
    {kMusicFolder, kStartBack, kMusicFolders, kMusicCategories, kStartBack},
    {kMusicFolders, kMusicFolder, kHelp, kArtists, kStartBack},
    {kStartBack, kNone, kMusicFolder, kMusicFolder, kNone},
    {kHelp, kGenres, kFull, kNone, kGenres},
    {kFull, kHelp, kMin, kNone, kGenres},
    {kMin, kFull, kClose, kNone, kGenres},
    {kClose, kMin, kNone, kNone, kGenres},
};

// Returns a pointer into the table itself, which stays valid because the tables are static. The
// result is null for an id without a row, which the caller has to test.
const NavigationRow* RowOf(std::span<const NavigationRow> map, int id) {
  for (const NavigationRow& row : map)
    if (row.id == id) return &row;
  return nullptr;
}

// Gives kNone for a command that is no arrow, so such a command ends a walk instead of moving the
// focus.
int NeighbourOf(const NavigationRow& row, int type) {
  switch (type) {
    case kRemoteNavigateLeft: return row.left;
    case kRemoteNavigateRight: return row.right;
    case kRemoteNavigateUp: return row.up;
    case kRemoteNavigateDown: return row.down;
    default: return kNone;
  }
}

// IsWindowVisible also looks at the parents, so a control on a hidden bar is refused even if its
// own visible style is set.
bool CanTakeFocus(HWND control) { return control && ::IsWindowVisible(control) && ::IsWindowEnabled(control); }

}  // namespace

// The spans refer to static arrays and can be kept. NavigateBar also recognises the media table by
// its data address, so these functions must go on returning the same array rather than a copy.
std::span<const NavigationRow> TvBarNavigationMap() { return kTvBar; }
std::span<const NavigationRow> VcrBarNavigationMap() { return kVcrBar; }
std::span<const NavigationRow> StartPageNavigationMap() { return kStartPage; }
std::span<const NavigationRow> MediaBarNavigationMap() { return kMediaBar; }
// An unknown template gives an empty span, which NavigateBar takes as "no navigation here" and
// answers with false.
std::span<const NavigationRow> ExplorerStartNavigationMap(unsigned templateId) {
  switch (templateId) {
    case IDD_EXPLORER_START_PHOTOS: return kPhotosStart;
    case IDD_EXPLORER_START_VIDEOS: return kVideosStart;
    case IDD_EXPLORER_START_AUDIO: return kAudioStart;
    default: return {};
  }
}

bool IsRecorderWindowButton(int id) { return id == kHelp || id == kFull || id == kMin || id == kClose; }

// Null means the control does not exist at the moment; callers treat that like a control that
// cannot take the focus and skip it.
HWND CRecorder::NavigationControl(int id) const {
  // Tested ahead of the pages because these four ids occur in every table but belong to the main
  // window or the full-screen strip, not to the page's dialog.
  if (IsRecorderWindowButton(id)) {
    // The strip has its own id for the button that leaves full screen, so kFull is exchanged for
    // it; the other three ids are the same in both windows.
    if (m_bFullscreen && m_pFullscreen && m_pFullscreen->m_hWnd)
      return ::GetDlgItem(m_pFullscreen->m_hWnd, id == kFull ? IDC_FULLSCREEN_LEAVE : id);
    return m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
  }
  // A visible start page hides the pages below it from the lookup: the id is searched in that
  // dialog alone, even if a bar exists as well.
  if (IsExplorerStartPageVisible()) return ::GetDlgItem(m_pExplorerStart->m_hWnd, id);
  if (IsStartPageVisible()) return ::GetDlgItem(m_pStartDialog->m_hWnd, id);
  if (id == kList) return IsExplorerPanelShown() && m_pExplorer ? m_pExplorer->GetPanelWindow() : nullptr;
  // The root button differs by page: 7105 on Photos, 7107 on Videos, 7106 otherwise. The
  // translated id then falls into the 7105 to 7107 range tested next and is looked up in the main
  // window.
  if (id == kRoot) {
    const int page = CurrentPage();
    id = page == kPagePhotos ? 7105 : page == kPageVideos ? 7107 : 7106;
  }
  if (id == kPrev || id == kNext || id == kUp || (id >= 7105 && id <= 7107)) return m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
  // The TV or VCR bar goes before the media bar, as in CurrentNavigationMap.
  if (m_pBar && m_pBar->m_hWnd) return ::GetDlgItem(m_pBar->m_hWnd, id);
  CVCRContainerBottomBar* media = MediaBar();
  return media ? ::GetDlgItem(media->m_hWnd, id) : nullptr;
}

// Fills first in every case, so the pointer must not be null. The id is a suggestion: its control
// may be absent or disabled, and the caller has to check that. An empty span means the page has no
// arrow navigation.
std::span<const NavigationRow> CRecorder::CurrentNavigationMap(int* first) const {
  *first = kBack;
  if (IsExplorerStartPageVisible()) {
    *first = m_pExplorerStart->GetDefaultControlId();
    return ExplorerStartNavigationMap(m_pExplorerStart->TemplateId());
  }
  if (IsStartPageVisible()) {
    *first = kStartTv;
    return StartPageNavigationMap();
  }
  if (m_pBar && m_pBar->m_hWnd) {
    *first = m_pBar->GetDefaultControlId();
    return m_pBar->IsVcrBar() ? VcrBarNavigationMap() : TvBarNavigationMap();
  }
  const int page = CurrentPage();
  // The range test relies on the three media pages having consecutive values from kPageVideos to
  // kPageAudio. The start control stays kBack here.
  if (page >= kPageVideos && page <= kPageAudio && MediaBar()) return MediaBarNavigationMap();
  return {};
}

// False means the arrow was not dealt with: no arrow command, the guide is open, or the page has
// no table. True means it was used up, even if the focus did not move because the way ended.
bool CRecorder::NavigateBar(int type) {
  if (type < kRemoteNavigateLeft || type > kRemoteNavigateDown) return false;
  // The guide, when open, takes the arrows itself.
  if (IsEPGDialogWindow()) return false;
  int first = 0;
  const std::span<const NavigationRow> map = CurrentNavigationMap(&first);
  if (map.empty()) return false;
  const HWND focus = ::GetFocus();
  const NavigationRow* from = nullptr;
  // The list counts as focused when one of its child windows has the focus, since the panel itself
  // may not hold it. The row pointer outlives the loop because it points into the static table.
  for (const NavigationRow& row : map) {
    const HWND control = NavigationControl(row.id);
    if (focus && control && (control == focus || (row.id == kList && ::IsChild(control, focus)))) from = &row;
  }
  // Tries to give one row's control the focus and changes nothing if it cannot take it. On success
  // the control is remembered for FocusDefaultControl.
  auto take = [this](int id) {
    const HWND control = NavigationControl(id);
    if (!CanTakeFocus(control)) return false;
    // The list is entered on its first item when none is selected.
    if (id == kList && m_pExplorer) m_pExplorer->SelectFirstItemWhenNone();
    ::SetFocus(control);
    RememberFocusedControl(control);
    ::PostMessage(::GetParent(control), WM_REMOTE_FOCUSED, static_cast<WPARAM>(id), 0);
    // The message above carries the row's id, so the root button is reported as kRoot and not as
    // 7105 to 7107. It is posted, so the parent handles it after this call.
    return true;
  };
  // Nothing of the map has the focus yet: the page's first control gets it.
  // On a media page without its bar the explorer's list takes it.
  if (!from) {
    if (!take(first) && map.data() == MediaBarNavigationMap().data()) take(kList);
    return true;
  }
  // On along the direction past what cannot take the focus now.
  for (size_t step = 0; step < map.size(); ++step) {
    // Example: right from kRecord on the TV bar with kFastRec and kTimeShift disabled. Both are
    // refused, the walk continues from their rows, and kChList gets the focus. The step limit ends
    // the walk even if rows should lead in a circle.
    const int next = NeighbourOf(*from, type);
    if (next == kNone || take(next)) break;
    from = RowOf(map, next);
    if (!from) break;
  }
  return true;
}

// Clicks the focused control if the current table knows it. The comparison is exact: unlike in
// NavigateBar, focus in a child window of the list does not count, and the result is false.
bool CRecorder::PressFocusedMapControl() {
  const HWND focus = ::GetFocus();
  if (!focus || IsEPGDialogWindow()) return false;
  int first = 0;
  for (const NavigationRow& row : CurrentNavigationMap(&first))
    if (NavigationControl(row.id) == focus) {
      // Must come before the click. SendMessage returns after the click has been handled, and by
      // then another page may be visible, so the id would be filed under the wrong page or not at
      // all.
      RememberFocusedControl(focus);
      ::SendMessage(focus, BM_CLICK, 0, 0);
      return true;
    }
  return false;
}

namespace {

// The controls that stand for each other when the focus comes back: the
// start page's Back and the bars' Back, the bars' "-> TV" and "-> VCR".
constexpr int kPartners[][2] = {{kStartBack, kBack}, {kToTv, kToVcr}};

// Ids of 0 or below stand for "nothing remembered" and are refused, so callers can chain their
// memories with || and fall through to the next one.
bool FocusItem(HWND dialog, int id) {
  const HWND control = dialog && id > 0 ? ::GetDlgItem(dialog, id) : nullptr;
  if (!CanTakeFocus(control)) return false;
  ::SetFocus(control);
  return true;
}

// For a paired id either partner will do, whichever the dialog has. Example: kStartBack (6949) was
// used last and a bar is now shown; the bar has no 6949, so its kBack (6947) gets the focus.
bool FocusControlOrPartner(HWND dialog, int id) {
  if (id < 1) return false;
  for (const auto& pair : kPartners)
    if (pair[0] == id || pair[1] == id) return FocusItem(dialog, pair[0]) || FocusItem(dialog, pair[1]);
  return FocusItem(dialog, id);
}

}  // namespace

// Keeps the id twice: as the last one used anywhere, and for the page whose dialog is the
// control's direct parent. Slot 0 is the start page, 1 the TV bar, 2 the VCR bar. Controls of the
// main window, the full-screen strip and the media bar update the common id alone.
void CRecorder::RememberFocusedControl(HWND control) {
  const int id = control ? ::GetDlgCtrlID(control) : 0;
  // A window without an id leaves the earlier memory untouched.
  if (id < 1) return;
  m_nLastFocusedId = id;
  const HWND owner = ::GetParent(control);
  if (IsExplorerStartPageVisible() && owner == m_pExplorerStart->m_hWnd)
    m_nExplorerStartFocusId = id;
  else if (IsStartPageVisible() && owner == m_pStartDialog->m_hWnd)
    m_nRememberedControl[0] = id;
  else if (m_pBar && m_pBar->m_hWnd && owner == m_pBar->m_hWnd)
    m_nRememberedControl[m_pBar->IsVcrBar() ? 2 : 1] = id;
}

// Tries the candidates in order and stops at the first control that can take the focus.
bool CRecorder::FocusDefaultControl() {
  if (IsExplorerStartPageVisible()) {
    const HWND page = m_pExplorerStart->m_hWnd;
    // A start page prefers its own memory to the last id used elsewhere, so returning to it lands
    // on the button it was left from.
    return FocusItem(page, m_nExplorerStartFocusId) || FocusControlOrPartner(page, m_nLastFocusedId) ||
           FocusItem(page, m_pExplorerStart->GetDefaultControlId());
  }
  if (IsStartPageVisible()) {
    const HWND start = m_pStartDialog->m_hWnd;
    return FocusItem(start, m_nRememberedControl[0]) || FocusControlOrPartner(start, m_nLastFocusedId) ||
           FocusItem(start, kStartTv);
  }
  // The window's own buttons and the folder buttons are children of the main window, so they are
  // tried before the bar.
  if (FocusItem(m_hWnd, m_nLastFocusedId)) return true;
  // In full screen the window's buttons are the strip's.
  if (m_bFullscreen && m_pFullscreen && m_pFullscreen->m_hWnd && ::IsWindowVisible(m_pFullscreen->m_hWnd) &&
      FocusItem(m_pFullscreen->m_hWnd, m_nLastFocusedId))
    return true;
  if (m_pBar && m_pBar->m_hWnd) {
    const HWND bar = m_pBar->m_hWnd;
    // Here the last id goes before the bar's memory. After kToVcr was pressed, the VCR bar finds
    // its partner kToTv, so the focus stays on the switching button instead of jumping to what was
    // used on that bar before.
    if (FocusControlOrPartner(bar, m_nLastFocusedId) || FocusItem(bar, m_nRememberedControl[m_pBar->IsVcrBar() ? 2 : 1]) ||
        FocusItem(bar, m_pBar->GetDefaultControlId()))
      return true;
  } else if (CVCRContainerBottomBar* media = MediaBar()) {
    // The media bar has no memory slot, so after the last id the explorer's list is what remains.
    if (FocusControlOrPartner(media->m_hWnd, m_nLastFocusedId)) return true;
  }
  return FocusExplorerList();
}

// True when the focus is in order or could be repaired.
bool CRecorder::FocusAfterLosingIt() {
  // With another window active nothing is done, so the recorder does not pull the focus out of a
  // dialog.
  if (!m_hWnd || ::GetActiveWindow() != m_hWnd) return false;
  const HWND focus = ::GetFocus();
  // Focus on the main window itself or outside its children is accepted. Repair is needed when
  // nothing has the focus or a child holds it that is hidden or disabled.
  if (focus && (focus == m_hWnd || !::IsChild(m_hWnd, focus) || CanTakeFocus(focus))) return true;
  if (FocusDefaultControl()) return true;
  int first = 0;
  // Last resort: the first usable control in table order. The id written to first is not used
  // here.
  for (const NavigationRow& row : CurrentNavigationMap(&first))
    if (const HWND control = NavigationControl(row.id); CanTakeFocus(control)) {
      ::SetFocus(control);
      return ::GetFocus() == control;
    }
  return false;
}

bool CRecorder::FocusExplorerList() {
  if (!IsExplorerPanelShown()) return false;
  // Selected before the focus arrives, as in NavigateBar, so that the list is entered on an item.
  m_pExplorer->SelectFirstItemWhenNone();
  const HWND list = m_pExplorer->GetPanelWindow();
  ::SetFocus(list);
  // Asks for the real focus, because SetFocus may fail or the window may pass the focus on.
  return ::GetFocus() == list;
}
