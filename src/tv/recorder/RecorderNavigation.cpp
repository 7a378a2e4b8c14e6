#include "tv/recorder/RecorderNavigation.h"

#include "gui/layout/CRemoteControlDialog.h"
#include "platform/ui/User.h"
#include "tv/epg/EpgDialog.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/VCRControls.h"
#include "tv/recorder/VideoRecorder.h"

namespace {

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

const NavigationRow* RowOf(std::span<const NavigationRow> map, int id) {
  for (const NavigationRow& row : map)
    if (row.id == id) return &row;
  return nullptr;
}

int NeighbourOf(const NavigationRow& row, int type) {
  switch (type) {
    case kRemoteNavigateLeft: return row.left;
    case kRemoteNavigateRight: return row.right;
    case kRemoteNavigateUp: return row.up;
    case kRemoteNavigateDown: return row.down;
    default: return kNone;
  }
}

bool CanTakeFocus(HWND control) { return control && ::IsWindowVisible(control) && ::IsWindowEnabled(control); }

}  // namespace

std::span<const NavigationRow> TvBarNavigationMap() { return kTvBar; }
std::span<const NavigationRow> VcrBarNavigationMap() { return kVcrBar; }
std::span<const NavigationRow> StartPageNavigationMap() { return kStartPage; }

bool IsRecorderWindowButton(int id) { return id == kHelp || id == kFull || id == kMin || id == kClose; }

HWND CRecorder::NavigationControl(int id) const {
  if (IsRecorderWindowButton(id)) {
    if (m_bFullscreen && m_pFullscreen && m_pFullscreen->m_hWnd)
      return ::GetDlgItem(m_pFullscreen->m_hWnd, id == kFull ? IDC_FULLSCREEN_LEAVE : id);
    return m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr;
  }
  if (IsStartPageVisible()) return ::GetDlgItem(m_pStartDialog->m_hWnd, id);
  return m_pBar && m_pBar->m_hWnd ? ::GetDlgItem(m_pBar->m_hWnd, id) : nullptr;
}

bool CRecorder::NavigateBar(int type) {
  if (type < kRemoteNavigateLeft || type > kRemoteNavigateDown) return false;
  // The guide, when open, takes the arrows itself.
  if (IsEPGDialogWindow()) return false;
  std::span<const NavigationRow> map;
  int first = 0;
  if (IsStartPageVisible()) {
    map = StartPageNavigationMap();
    first = kStartTv;
  } else if (m_pBar && m_pBar->m_hWnd) {
    map = m_pBar->IsVcrBar() ? VcrBarNavigationMap() : TvBarNavigationMap();
    first = m_pBar->GetDefaultControlId();
  } else {
    return false;
  }
  const HWND focus = ::GetFocus();
  const NavigationRow* from = nullptr;
  for (const NavigationRow& row : map)
    if (focus && NavigationControl(row.id) == focus) from = &row;
  auto take = [this](int id) {
    const HWND control = NavigationControl(id);
    if (!CanTakeFocus(control)) return false;
    ::SetFocus(control);
    ::PostMessage(::GetParent(control), WM_REMOTE_FOCUSED, static_cast<WPARAM>(id), 0);
    return true;
  };
  // Nothing of the map has the focus yet: the page's first control gets it.
  if (!from) {
    take(first);
    return true;
  }
  // On along the direction past what cannot take the focus now.
  for (size_t step = 0; step < map.size(); ++step) {
    const int next = NeighbourOf(*from, type);
    if (next == kNone || take(next)) break;
    from = RowOf(map, next);
    if (!from) break;
  }
  return true;
}

bool CRecorder::PressFocusedMapControl() {
  const HWND focus = ::GetFocus();
  if (!focus || IsEPGDialogWindow()) return false;
  std::span<const NavigationRow> map;
  if (IsStartPageVisible())
    map = StartPageNavigationMap();
  else if (m_pBar && m_pBar->m_hWnd)
    map = m_pBar->IsVcrBar() ? VcrBarNavigationMap() : TvBarNavigationMap();
  for (const NavigationRow& row : map)
    if (NavigationControl(row.id) == focus) {
      ::SendMessage(focus, BM_CLICK, 0, 0);
      return true;
    }
  return false;
}
