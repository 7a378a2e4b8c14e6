// The song wizard's panel: its controls, timers, preview and the slot that
// holds it (the run itself is SongWizardRun.cpp).
#include "wizards/songwizard/SongWizardRun.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "core/events/PlaybackEvent.h"
#include "core/memory/MinList.h"
#include "explorer/soundpool/SoundPoolCatalogue.h"
#include "explorer/soundpool/SoundPoolEntries.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "wizards/songwizard/SongWizStyleDlg.h"
#include "wizards/songwizard/SongWizard2.h"

namespace {

// The slot for the one open panel. It also decides who deletes: PostNcDestroy frees a panel only
// while the panel is in the slot.
CSongWizard* g_panel = nullptr;

// The open panel fills the slot; its catalogue is the one soundpool
// questions go to while it is open.
void SetPanel(CSongWizard* panel, CSoundPoolInfo* pool) {
  g_panel = panel;
  SetSongWizardSoundPool(panel ? pool : nullptr);
}

// The first open wait and the length field's flashing, in milliseconds.
constexpr UINT kOpenDelay = 100;
constexpr UINT kFlashInterval = 500;
constexpr UINT kMouseInterval = 200;

bool SpInside(HWND window, POINT screen) {
  if (!window || !::IsWindowVisible(window)) return false;
  RECT r{};
  ::GetWindowRect(window, &r);
  return ::PtInRect(&r, screen) != FALSE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSongWizard, CDialog)
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSongWizard::~CSongWizard() {
  // A panel that has already left the slot must not empty it for its successor.
  if (g_panel == this) SetPanel(nullptr, nullptr);
}

BOOL CSongWizard::OnInitDialog() {
  CDialog::OnInitDialog();
  list_.SubclassDlgItem(kInstrumentList, this);
  list_.SetExtendedStyle(list_.GetExtendedStyle() | LVS_EX_CHECKBOXES);
  RECT r{};
  list_.GetClientRect(&r);
  list_.InsertColumn(0, "", LVCFMT_LEFT, std::max<int>(40, r.right - 4));
  if (seconds_ > 0) SetDlgItemInt(kLength, static_cast<UINT>(seconds_), FALSE);
  // Playback may already be running when the panel opens, and the subscription below reports
  // changes only.
  ShowTransport(PlaybackIsPlaying.load());
  // The transport's state changes reach the panel's buttons.
  playbackWatch_ = events::OnPlaybackEvent().Subscribe([](const PlaybackEvent& e) {
    // The callback goes through g_panel instead of capturing the panel, so it does nothing once
    // the slot is empty.
    if (!g_panel) return;
    if (e.event == PLAYBACK_EVENT_STARTING) ShowSongWizardPlaying();
    if (e.event == PLAYBACK_EVENT_STOPPED) {
      // A song that played to its end leaves no preview running.
      g_panel->previewPlaying_ = false;
      ShowSongWizardStopped();
    }
  });
  // The style chooser opens from this timer, since the panel is not on the screen yet during
  // OnInitDialog.
  SetTimer(kOpenTimer, kOpenDelay, nullptr);
  return TRUE;
}

void CSongWizard::OnDestroy() {
  playbackWatch_.Reset();
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  CDialog::OnDestroy();
}

// The panel is modeless, so cancelling destroys the window instead of ending a dialog loop;
// PostNcDestroy then deletes the object. The preview stops first, while the panel still exists.
void CSongWizard::OnCancel() {
  StopPreview();
  DestroyWindow();
}

void CSongWizard::PostNcDestroy() {
  // The panel of the slot goes with its window.
  if (g_panel == this) {
    // The slot is emptied before the deletion, so the destructor finds another value there and
    // leaves it alone.
    SetPanel(nullptr, nullptr);
    delete this;
  }
}

BOOL CSongWizard::PreTranslateMessage(MSG* msg) {
  // Enter in the length field makes no new song: the dialog's default button
  // waits for a click.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && msg->hwnd == ::GetDlgItem(m_hWnd, kLength))
    return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

// Notifications of the length field end here, and a change of its text goes through the filter.
// Other codes than a click, and clicks on controls not listed, go on to CDialog.
BOOL CSongWizard::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kLength) {
    if (code == EN_CHANGE) FilterNumberEdit();
    return TRUE;
  }
  if (code != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
  switch (id) {
    case kSongWizardNew: OnGenerate(); return TRUE;
    case kSongWizardAppend: OnAppend(); return TRUE;
    case kSongWizardMix: OnMix(); return TRUE;
    case kChooseStyle: OnChooseStyle(); return TRUE;
    case kTogglePreview:
      if (previewPlaying_) StopPreview();
      else StartPreview();
      return TRUE;
    case kStartPreview:
      if (!previewPlaying_) StartPreview();
      // The click may have changed the button's own check, so the pair is set again from the real
      // playback state, also when no preview could start.
      ShowTransport(PlaybackIsPlaying.load());
      return TRUE;
    case kStopPreview:
      if (previewPlaying_) StopPreview();
      ShowTransport(PlaybackIsPlaying.load());
      return TRUE;
    case kEndPreview: OnStopPreview(); return TRUE;
    case kUndo: OnUndo(); return TRUE;
    case kRedo: OnRedo(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

void CSongWizard::ShowTransport(bool playing) {
  if (!m_hWnd) return;
  CheckDlgButton(kStartPreview, playing ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kStopPreview, playing ? BST_UNCHECKED : BST_CHECKED);
}

void CSongWizard::StartPreview() {
  if (!song_ || previewPlaying_) return;
  previewPlaying_ = true;
  // Playback that already runs is taken over as the preview without a toggle; StopPreview will
  // then stop it too.
  if (!PlaybackIsPlaying) TogglePlayback(song_);
  // Playback that could not start leaves the preview off.
  if (!PlaybackIsPlaying) previewPlaying_ = false;
}

void CSongWizard::StopPreview() {
  if (!previewPlaying_) return;
  previewPlaying_ = false;
  // The transport has one toggle for both directions. On playback that has already ended it would
  // start the song again, hence the test.
  if (PlaybackIsPlaying) TogglePlayback(song_);
}

void CSongWizard::FillInstrumentList() {
  if (!m_hWnd || !pool_) return;
  list_.DeleteAllItems();
  style_ = pool_->GetCurrentStyle();
  // Bounded by kSongWizardInstruments, because chosen_ is indexed with the same number below.
  const int32_t count = std::min(pool_->GetInstrumentCount(style_), kSongWizardInstruments);
  for (int32_t i = 0; i < count; ++i) list_.InsertItem(i, pool_->GetInstrumentName(style_, i).c_str());
  // Fills chosen_ from the settings or the default choice, so it has to come before the check
  // marks are set from it.
  RestoreInstrumentChoice();
  for (int32_t i = 0; i < count; ++i) list_.SetCheck(i, chosen_[static_cast<size_t>(i)] ? TRUE : FALSE);
  SetDlgItemText(kStyleName, pool_->GetStyleName(style_).c_str());
}

void CSongWizard::OnChooseStyle() {
  StopPreview();
  if (pool_ && m_hWnd) {
    CSongWizStyleDlg chooser(this);
    chooser.DoModal();
  }
  // Runs after OK and after a cancel alike. Check marks set by hand since the last saved run give
  // way to the stored choice.
  FillInstrumentList();
}

void CSongWizard::TakeOverDialogData() {
  // Without a window the choice and length already in the object stand, so a run can also be
  // started without the panel on screen.
  if (!m_hWnd) return;
  const int count = std::min(list_.GetItemCount(), static_cast<int>(kSongWizardInstruments));
  chosen_.fill(false);
  for (int i = 0; i < count; ++i) chosen_[static_cast<size_t>(i)] = list_.GetCheck(i) != FALSE;
  BOOL ok = FALSE;
  const UINT seconds = GetDlgItemInt(kLength, &ok, FALSE);
  // Text that is no number gives 0, which PrepareRun refuses with message 682.
  seconds_ = ok ? static_cast<int32_t>(std::min<UINT>(seconds, 999999999u)) : 0;
}

void CSongWizard::FilterNumberEdit() {
  // SetWindowText below sends EN_CHANGE, which comes back here through OnCommand; the flag ends
  // that second call.
  if (filtering_) return;
  HWND edit = ::GetDlgItem(m_hWnd, kLength);
  if (!edit) return;
  char text[64] = {};
  ::GetWindowText(edit, text, sizeof text);
  int corrections = 0;
  const std::string filtered = FilterNumberText(text, &corrections);
  if (filtered == text) return;
  DWORD start = 0, end = 0;
  ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  filtering_ = true;
  ::SetWindowText(edit, filtered.c_str());
  filtering_ = false;
  // The caret stays behind what was typed, less what was taken away.
  if (start == end) {
    // Typing "a" behind "12" puts the caret at 3; one correction brings it to 2. The clamp covers
    // a caret that stood before the characters taken away. A selected stretch is not restored.
    const int at = std::clamp(static_cast<int>(start) - corrections, 0, static_cast<int>(filtered.size()));
    ::SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(at), static_cast<LPARAM>(at));
  }
}

void CSongWizard::BeginPanelRun() {
  if (!m_hWnd) return;
  // The first run ends the flashing that has been asking for a length, and the selection it left
  // is taken off.
  if (flashing_) {
    KillTimer(kFlashTimer);
    flashing_ = false;
    ::SendDlgItemMessage(m_hWnd, kLength, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  }
  // The cancel button alone stays enabled during a run. EndPanelRun enables all children again.
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    if (::GetDlgCtrlID(child) != IDCANCEL) ::EnableWindow(child, FALSE);
}

void CSongWizard::EndPanelRun() {
  if (!m_hWnd) return;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    ::EnableWindow(child, TRUE);
  ::SetFocus(m_hWnd);
  // The mouse watch begins with the end of the first run. Until then mouseWatch_ is false and
  // button presses are ignored.
  SetTimer(kMouseTimer, kMouseInterval, nullptr);
  mouseWatch_ = true;
}

// A cancelCheck_ that is set replaces the keyboard test altogether. Otherwise the top bit of
// GetAsyncKeyState says that Escape is down at this moment, and a panel without a window is not
// cancelled.
bool CSongWizard::CheckCancel() {
  if (cancelCheck_) return cancelCheck_();
  return m_hWnd && (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

void CSongWizard::OnTimer(UINT_PTR id) {
  if (id == kOpenTimer) {
    // The timer keeps ticking until the panel is visible.
    if (!IsWindowVisible()) return;
    // Stopped before the chooser opens: its modal loop delivers timer messages too, and the next
    // tick would open a second chooser.
    KillTimer(kOpenTimer);
    OnChooseStyle();
    StopPreview();
    SetTimer(kFlashTimer, kFlashInterval, nullptr);
    flashing_ = true;
    return;
  }
  if (id == kFlashTimer) {
    // The length field asks for a number until the first run starts.
    flashOn_ = !flashOn_;
    ::SendDlgItemMessage(m_hWnd, kLength, EM_SETSEL, flashOn_ ? 0 : static_cast<WPARAM>(-1),
                         flashOn_ ? -1 : 0);
    return;
  }
  if (id == kMouseTimer) WatchMouse();
}

// With the pointer over the main window the panel captures the mouse, so that presses there arrive
// at the panel. Over the panel or the open style chooser the capture is given up, or their
// controls would get no clicks.
void CSongWizard::WatchMouse() {
  POINT at{};
  ::GetCursorPos(&at);
  CWnd* main = AfxGetMainWnd();
  const HWND mainWnd = main ? main->GetSafeHwnd() : nullptr;
  const bool overPanel = SpInside(m_hWnd, at) || SpInside(styleChooser_, at);
  if (overPanel) {
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    return;
  }
  if (IsWindowVisible() && ::GetForegroundWindow() && SpInside(mainWnd, at) && ::GetCapture() != m_hWnd)
    ::SetCapture(m_hWnd);
}

// A press while the panel holds the mouse: the watch waits for the release.
void CSongWizard::OnLButtonDown(UINT, CPoint) {
  if (!mouseWatch_) return;
  KillTimer(kMouseTimer);
  buttonHeld_ = true;
}

void CSongWizard::OnLButtonUp(UINT, CPoint) {
  // A release counts only after a press seen here, so the timer is not started for a stray one.
  if (!buttonHeld_) return;
  buttonHeld_ = false;
  SetTimer(kMouseTimer, kMouseInterval, nullptr);
}

void CSongWizard::OnRButtonDown(UINT flags, CPoint point) { OnLButtonDown(flags, point); }
void CSongWizard::OnRButtonUp(UINT flags, CPoint point) { OnLButtonUp(flags, point); }

// ---------------------------------------------------------------- the slot

CSongWizard* OpenSongWizardPanel(CSoundPoolInfo* pool, ProjektInfo* song, CWnd* parent) {
  CloseSongWizardPanel();
  if (!pool || !song) return nullptr;
  auto* panel = new CSongWizard(pool, song, parent);
  // The slot is filled before Create, because the window's messages and the playback callback
  // already look for the panel there.
  SetPanel(panel, pool);
  if (!panel->Create(CSongWizard::IDD, parent)) {
    // A failed Create may have run PostNcDestroy, which deletes the panel and empties the slot.
    // The pointer is therefore just compared, and deleted here only if the slot still holds it.
    if (g_panel == panel) {
      SetPanel(nullptr, nullptr);
      delete panel;
    }
    return nullptr;
  }
  panel->ShowWindow(SW_SHOW);
  return panel;
}

void CloseSongWizardPanel() {
  CSongWizard* panel = g_panel;
  if (!panel) return;
  if (panel->GetSafeHwnd()) {
    panel->StopPreview();
    panel->DestroyWindow();  // deletes it
  } else {
    // Without a window there is no PostNcDestroy to do this, so the slot is emptied and the panel
    // deleted by hand.
    SetPanel(nullptr, nullptr);
    delete panel;
  }
}

CSongWizard* CurrentSongWizardPanel() { return g_panel; }

void ShowSongWizardPlaying() {
  if (g_panel) g_panel->ShowTransport(true);
}

void ShowSongWizardStopped() {
  if (g_panel) g_panel->ShowTransport(false);
}
