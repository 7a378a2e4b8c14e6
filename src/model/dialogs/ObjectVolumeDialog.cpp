/*
 * Drives a small volume fader that writes straight into the objects: each fader message and each
 * click on the mute box changes them at once, and closing restores nothing. ShowObjectVolumeDialog
 * makes the dialog on the heap and hands over the wanted position before the window exists,
 * because OnInitDialog reads it during creation. Losing activation posts IDCANCEL, OnCancel
 * destroys the window, and PostNcDestroy then deletes the object. A modal run skips that chain and
 * leaves the object to its caller. One flag, m_bAllObjects, decides whether changes reach one
 * target or the sound objects of the whole project.
 */
#include "model/dialogs/ObjectVolumeDialog.h"

#include "core/memory/MinList.h"
#include "model/edit/TempoVolume.h"
#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "records/Ranges.h"
#include "platform/mfc/DataExchange.h"
#include "platform/ui/User.h"

#include <algorithm>

namespace object_volume_dialog_impl {

// Sources that carry sound.
constexpr uint32_t kSoundKinds = 0x2b;
constexpr const char* kFaderName = "IDC_SCROLLBAR_VERTICAL";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";

ProjektViewWindowLookup g_viewWindowLookup = nullptr;

// Gives 0 for a missing object or sample, so the mask test in ForEachSoundObject fails for it.
uint32_t SourceKind(const PlayListEntry* object) {
  return object && object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
}

template <typename Fn>
void ForEachSoundObject(ProjektInfo* projekt, Fn fn) {
  if (!projekt) return;
  for (SampleInfo* track : TracksOf(projekt)) {
    for (PlayListEntry* object : ObjectsOf(track))
      if (SourceKind(object) & kSoundKinds) fn(object);
  }
}

}  // namespace object_volume_dialog_impl

// Returns the former lookup so that a caller can put it back.
ProjektViewWindowLookup SetProjektViewWindowLookup(ProjektViewWindowLookup lookup) {
  const ProjektViewWindowLookup previous = object_volume_dialog_impl::g_viewWindowLookup;
  object_volume_dialog_impl::g_viewWindowLookup = lookup;
  return previous;
}

IMPLEMENT_DYNAMIC(CObjectVolumeDlg, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CObjectVolumeDlg, CJXPirv_BeautyDialog)
ON_WM_CREATE()
ON_WM_ACTIVATE()
ON_MESSAGE(WM_VSCROLL, OnFaderScroll)
ON_MESSAGE(WM_HSCROLL, OnFaderScroll)
ON_BN_CLICKED(CObjectVolumeDlg::kMuteBoxId, OnMuteClicked)
END_MESSAGE_MAP()

CObjectVolumeDlg::CObjectVolumeDlg(ProjektInfo* projekt, PlayListEntry* object, CWnd* parent, int showMuteBox)
    : CJXPirv_BeautyDialog(IDD, parent), m_pProjekt(projekt), m_pTarget(object), m_nShowMuteBox(showMuteBox) {
  // The first sound object only supplies the values shown at the start; m_bAllObjects directs the
  // changes. If none is found, m_pTarget stays null and OnCreate refuses the window.
  if (!object) {
    m_pTarget = projekt ? FindFirstAudioObject(projekt) : nullptr;
    m_bAllObjects = true;
  }
}

CObjectVolumeDlg::~CObjectVolumeDlg() = default;

// The kind filter applies only when all objects are changed; an object given by the caller is
// changed whatever its source kind.
template <typename Fn>
void CObjectVolumeDlg::ForEachChangedObject(Fn fn) {
  if (m_bAllObjects) {
    object_volume_dialog_impl::ForEachSoundObject(m_pProjekt, fn);
  } else if (m_pTarget) {
    fn(m_pTarget);
  }
}

void CObjectVolumeDlg::DoDataExchange(CDataExchange* pDX) {
  CJXPirv_BeautyDialog::DoDataExchange(pDX);
  DDX_Check(pDX, kMuteBoxId, m_bMuted);
}

int CObjectVolumeDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // Returning -1 makes the window creation fail, which is why OnInitDialog can use m_pTarget
  // without a null test.
  if (!m_pTarget) return -1;
  return CJXPirv_BeautyDialog::OnCreate(lpCreateStruct);
}

BOOL CObjectVolumeDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  AddControlEntry(object_volume_dialog_impl::kFaderName, kFaderId, &m_Fader, nullptr);
  if (!LoadDialogSkin(m_pszSkinFile, false, object_volume_dialog_impl::kSkinFolder)) return FALSE;

  // The fader runs over -40..+20 dB in tenths; a double click returns to 0 dB.
  const double db = std::max(GetObjectVolumeDb(m_pTarget), static_cast<double>(kFaderLowestDb));
  // With position 0 at -40 dB and ten positions per dB, 0 dB lies at 400 and +20 dB at 600. A
  // quieter object was raised to the lowest dB above, so its position cannot fall below 0.
  m_Fader.SetRange(0, DbToFaderPosition(kFaderHighestDb), DbToFaderPosition(0.0));
  m_Fader.SetValueEx(DbToFaderPosition(db), false, true);

  // Centring comes first because it supplies any coordinate that was not requested: with only x
  // given, the top stays centred.
  CenterWindow();
  CRect window;
  GetWindowRect(&window);
  if (m_nRequestedLeft != kNoPosition || m_nRequestedTop != kNoPosition) {
    const int left = m_nRequestedLeft != kNoPosition ? m_nRequestedLeft : window.left;
    const int top = m_nRequestedTop != kNoPosition ? m_nRequestedTop : window.top;
    SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // Must be set before the UpdateData(FALSE) at the end, which copies it into the check box.
  m_bMuted = (m_pTarget->ple_Flags & PLE_MUTED) ? 1 : 0;

  if (m_nShowMuteBox == 0) {
    if (CWnd* mute = GetDlgItem(kMuteBoxId)) {
      CRect box;
      mute->GetClientRect(&box);
      mute->ShowWindow(SW_HIDE);
      // The dialog gives up the height of the hidden box: a window 200 high with a box 20 high
      // becomes 180.
      GetWindowRect(&window);
      SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() - box.Height(),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }

  // Near the bottom of the screen the dialog opens upwards from the point.
  RECT workArea{};
  // Read again, since the steps above may have moved or shrunk the window.
  GetWindowRect(&window);
  if (SystemParametersInfo(SPI_GETWORKAREA, 0, &workArea, 0) && window.bottom > workArea.bottom) {
    // With a work area ending at 1040, a window 200 high at top 1000 would end at 1200; it moves
    // to top 800 and ends where it used to begin.
    SetWindowPos(nullptr, window.left, window.top - window.Height(), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  UpdateData(FALSE);
  return TRUE;
}

LRESULT CObjectVolumeDlg::OnFaderScroll(WPARAM, LPARAM lParam) {
  // The handle test comes first because lParam is 0 for a window's own scroll bar and would equal
  // the null handle of a fader without a window.
  if (m_Fader.GetSafeHwnd() && reinterpret_cast<HWND>(lParam) == m_Fader.GetSafeHwnd()) {
    const double db = FaderPositionToDb(m_Fader.GetValue());
    // All visited objects receive the same dB value, not an offset, so earlier differences between
    // their volumes are lost.
    ForEachChangedObject([db](PlayListEntry* object) { SetObjectVolumeDb(object, db, false); });
  }
  return Default();
}

void CObjectVolumeDlg::OnMuteClicked() {
  if (!UpdateData(TRUE)) return;
  const bool muted = m_bMuted != 0;
  ForEachChangedObject([muted](PlayListEntry* object) {
    if (muted) {
      object->ple_Flags |= PLE_MUTED;
    } else {
      object->ple_Flags &= ~PLE_MUTED;
    }
    // Set for muting and unmuting alike, even if the object was already in that state.
    object->ple_Flags |= PLE_CHANGED;
  });
}

void CObjectVolumeDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CJXPirv_BeautyDialog::OnActivate(nState, pWndOther, bMinimized);
  // m_bClosing keeps a second deactivation, arriving before the posted command is handled, from
  // posting another IDCANCEL.
  if (nState == WA_INACTIVE && !m_bModal && !m_bClosing) {
    m_bClosing = true;
    // Closed once this message is done with, not from inside it.
    PostMessage(WM_COMMAND, IDCANCEL, 0);
  }
}

// In the modeless case the object has deleted itself by the time DestroyWindow returns, so no
// member may be touched after that call.
void CObjectVolumeDlg::OnCancel() {
  if (m_bModal) {
    CJXPirv_BeautyDialog::OnCancel();
    return;
  }
  // A modeless dialog that were only hidden would never be freed.
  DestroyWindow();
}

bool CObjectVolumeDlg::HandleKey(UINT virtualKey) {
  HWND fader = m_Fader.GetSafeHwnd();
  if (fader && ::GetFocus() == fader) {
    const bool fine = ::GetKeyState(VK_SHIFT) < 0;
    // In tenths of a dB, a plain arrow key moves 1 dB and one with Shift 0.1 dB; Shift reduces the
    // page keys to the same 0.1 dB.
    const int line = fine ? 1 : 10;
    const int page = fine ? 1 : m_Fader.GetPageSize();
    int step = 0;
    switch (virtualKey) {
      case VK_UP: case VK_RIGHT: step = line; break;
      case VK_DOWN: case VK_LEFT: step = -line; break;
      case VK_PRIOR: step = page; break;
      case VK_NEXT: step = -page; break;
      default: break;
    }
    if (step) {
      // From 595, a step of 10 stops at 600. At the end of the range nothing is set, yet the key
      // still counts as handled and does not reach the base class.
      const int value = std::clamp(m_Fader.GetValue() + step, m_Fader.GetMinimum(), m_Fader.GetMaximum());
      if (value != m_Fader.GetValue()) m_Fader.SetValueEx(value, true, false);
      return true;
    }
  }
  return CJXPirv_BeautyDialog::HandleKey(virtualKey);
}

INT_PTR CObjectVolumeDlg::DoModal() {
  // Set before the base call, which runs the whole dialog and returns only after the handlers that
  // test the flag are done.
  m_bModal = true;
  return CJXPirv_BeautyDialog::DoModal();
}

void CObjectVolumeDlg::PostNcDestroy() {
  CJXPirv_BeautyDialog::PostNcDestroy();
  if (m_bModal) return;
  // The flag must be written before the delete, as its pointer is a member of this object.
  if (m_pDeletedFlag) *m_pDeletedFlag = true;
  delete this;
}

int32_t ShowObjectVolumeDialog(ProjektInfo* projekt, PlayListEntry* object, CWnd* parentWindow, int32_t x, int32_t y,
                               int32_t showMuteBox) {
  if (!projekt) return 0;
  auto* dialog = new CObjectVolumeDlg(projekt, object, parentWindow, showMuteBox);
  // Only requested coordinates are converted; kNoPosition stays out of the sum.
  POINT point{x != CObjectVolumeDlg::kNoPosition ? x : 0, y != CObjectVolumeDlg::kNoPosition ? y : 0};
  HWND from = parentWindow ? parentWindow->GetSafeHwnd() : nullptr;
  if (!parentWindow && object_volume_dialog_impl::g_viewWindowLookup) {
    from = object_volume_dialog_impl::g_viewWindowLookup(projekt);
  }
  if (from) ::ClientToScreen(from, &point);
  if (x != CObjectVolumeDlg::kNoPosition) dialog->m_nRequestedLeft = point.x;
  if (y != CObjectVolumeDlg::kNoPosition) dialog->m_nRequestedTop = point.y;

  bool deleted = false;
  dialog->m_pDeletedFlag = &deleted;
  // If OnCreate refuses, the window is torn down and PostNcDestroy has deleted the dialog and set
  // the flag. If no window was ever made, the flag stays false and the dialog still belongs to
  // this function.
  if (!dialog->Create(CObjectVolumeDlg::IDD, parentWindow)) {
    // A window that existed has already deleted its object.
    if (!deleted) delete dialog;
    return 0;
  }
  // The pointer refers to a local variable here; left in place, the later PostNcDestroy would
  // write to a stack frame that is gone.
  dialog->m_pDeletedFlag = nullptr;
  dialog->ShowWindow(SW_SHOW);
  return 1;
}
