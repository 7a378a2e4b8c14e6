/*
 * Shows, hides and tracks the window that hosts the library's edit tab. Both show functions
 * prepare the chapters first, create the window if there is none and switch to the burn screen's
 * layout; ShowDiscMakerLayout then also asks the library for its edit tab. Hiding goes the other
 * way round, the library's tab first and the window after it. Moves are passed to the library as a
 * new origin with the distance travelled. An atomic flag records the last show or hide for other
 * threads.
 */
#include "disc/discmaker/DiscMakerEdit.h"

#include "disc/discmaker/DiscChapters.h"

#include <atomic>

#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "disc/discmaker/DiscChapters.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProjekt.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/layout/LayoutTypes.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "outside/discmaker/DiscMakerApi.h"

namespace jx::disc {

namespace {

// Whether the layout was last shown or hidden, for the playback's timer
// thread, which must not look at the window itself.
std::atomic<bool>& LayoutShown() {
  static std::atomic<bool> shown{false};
  return shown;
}

}  // namespace

using namespace jx::discmaker;

namespace {

// The main window takes the burn screen's layout, which places the disc
// maker window where the edit screen's windows stood and hides those.
void ShowBurnScreenLayout(CDiscMakerEditLayoutWnd& window) {
  SwitchToLayout(LAYOUT_NUM_BURN);
  window.ShowWindow(SW_SHOW);
  LayoutShown().store(true, std::memory_order_release);
}

}  // namespace

CDiscMakerEdit::CDiscMakerEdit() : CJXPirv_BeautyDialog(kDiscMakerEditTemplate, nullptr) {}

BOOL CDiscMakerEdit::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  LoadDialogSkin("CDiscMakerEdit.ini", false, "Bitmaps/jxgui.4.0/mainscreen/", true);
  return TRUE;
}

BOOL CDiscMakerEdit::PreTranslateMessage(MSG* message) {
  // Keys reach the focused window, the library's edit tab, as they are.
  if (message && message->message == WM_KEYDOWN) return FALSE;
  return CJXPirv_BeautyDialog::PreTranslateMessage(message);
}

LRESULT CDiscMakerEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A close request leaves the window as it is.
  if (message == WM_CLOSE) return 0;
  // The base class handles the move first, and its result is returned whatever becomes of the
  // notification.
  const LRESULT result = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
  if (message == WM_MOVE) NotifyDiscMakerEditMoved();
  return result;
}

// DestroyWindow ends only the window behind this object, so the show functions test for the window
// and create it anew when needed.
CDiscMakerEditLayoutWnd& DiscMakerEditWindow() {
  // Made once, kept for the program's life.
  static auto* window = new CDiscMakerEditLayoutWnd();
  return *window;
}

bool DiscMakerEditWindowExists() { return ::IsWindow(DiscMakerEditWindow().GetSafeHwnd()); }

void SendDiscMakerNotification(int32_t left, int32_t top, int32_t dx, int32_t dy) {
  if (!IsDiscMakerLoaded() || !DiscMakerEditWindowExists()) return;
  auto notify = DiscExport<DMDLLNotificationFn>("DMDLLNotification");
  if (!notify) return;
  const int32_t record[5] = {static_cast<int32_t>(kMoveNotificationSize), left, top, dx, dy};
  notify(1, record);
}

void NotifyDiscMakerEditMoved() {
  CDiscMakerEditLayoutWnd& window = DiscMakerEditWindow();
  if (!::IsWindow(window.GetSafeHwnd())) return;
  RECT client{};
  window.GetClientRect(&client);
  window.ClientToScreen(&client);
  const POINT last = window.LastOrigin();
  // With a last origin of (100, 50) and the client area now at (130, 40), the library gets 130, 40
  // and the distance 30, -10. The new origin is stored even when nothing could be sent, so each
  // distance covers one move only.
  SendDiscMakerNotification(client.left, client.top, client.left - last.x, client.top - last.y);
  window.SetLastOrigin(POINT{client.left, client.top});
}

void NotifyDiscMakerWindowMoved() {
  if (IsDiscMakerLoaded() && DiscMakerEditWindowExists()) NotifyDiscMakerEditMoved();
}

void HideDiscMakerEditTab() {
  auto hide = DiscExport<HideEditTabFn>("HideEditTab");
  if (!hide) return;
  EditTabRecord record{};
  record.cbSize = kEditTabRecordSize;
  hide(&record);
  // The library fills the record during the call; a reported change marks the disc project as
  // changed.
  if (GetDiscProjekt() && record.discChanged) SetProjektChangeCount(GetDiscProjekt(), 1);
}

int32_t HideDiscMakerEditWindow(bool destroy) {
  if (!IsDiscMakerLoaded() || !DiscMakerEditWindowExists()) return 0;
  // The tab has to go while its host window still exists, so this comes before hiding or
  // destroying.
  HideDiscMakerEditTab();
  CDiscMakerEditLayoutWnd& window = DiscMakerEditWindow();
  window.ShowWindow(SW_HIDE);
  LayoutShown().store(false, std::memory_order_release);
  return destroy ? window.DestroyWindow() : 0;
}

void CloseDiscMakerEditWindow() { HideDiscMakerEditWindow(true); }

void NotifyChangedMoviesToDiscMaker() {
  if (!IsDiscMakerLoaded() || !SampleBase) return;
  // The node without a successor is the list's end marker and not a movie, so the walk stops
  // there.
  for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node)) {
    auto* movie = reinterpret_cast<ProjektInfo*>(node);
    if (!IsProjektOpenInView(movie) || !(movie->pi_StateFlags & PS_MODIFIED)) continue;
    // The flag is cleared before the call, so a movie is reported once per change. Movies not open
    // in a view are skipped above and keep their flag for a later pass.
    movie->pi_StateFlags &= ~PS_MODIFIED;
    if (auto call = DiscExport<CallFunctionFn>("CallFunction")) call(1, movie, 0);
  }
}

int32_t ShowDiscMakerWindow(bool prepareOnly) {
  if (!IsDiscMakerLoaded()) return 0;
  // Without prepared chapters no window appears; prepareOnly stops after this step and leaves the
  // layout alone.
  if (PrepareAllDiscChapters(false) == 0) return 0;
  if (prepareOnly) return 1;
  CDiscMakerEditLayoutWnd& window = DiscMakerEditWindow();
  if (!DiscMakerEditWindowExists()) {
    if (!window.Create(kDiscMakerEditTemplate, nullptr)) return 0;
    window.InitLayoutWnd("DiscMaker", kDiscMakerLayoutWindowId, nullptr);
  }
  ShowBurnScreenLayout(window);
  SyncVideoDiscProperties();
  return 1;
}

namespace {

int32_t ShowEditTab(uint32_t mode, int32_t extra) {
  auto show = DiscExport<ShowEditTabExtForModeFn>("ShowEditTabExtForMode");
  ProjektInfo* disc = GetDiscProjekt();
  // The result -1 keeps a missing library function or disc project apart from 0, which
  // ShowEditTabExtension takes as success.
  if (!show || !disc) return -1;
  const EditTabView view{GetDiscHandle(disc), shell::GetActiveProjekt(), -1};
  void* window = DiscMakerEditWindowExists() ? reinterpret_cast<void*>(DiscMakerEditWindow().GetSafeHwnd()) : nullptr;
  return show(window, GetDiscHandle(disc), 0, &view, mode, extra);
}

}  // namespace

void ShowEditTabForActiveMovie() {
  ProjektInfo* active = shell::GetActiveProjekt();
  // Here the active movie's flag decides about mode bit 0x40000; ShowEditTabExtension asks the
  // disc project instead.
  ShowEditTab(active && (active->pi_Flags2 & 0x40) ? 0x40000u : 0u, 0);
}

HRESULT ShowEditTabExtension(uint32_t modeFlags, int32_t extra) {
  DiscState().stateFlags |= 0x40;
  ProjektInfo* disc = GetDiscProjekt();
  if (!disc) return E_FAIL;
  // Properties and changed movies go to the library before the tab is shown, so that it opens on
  // the current state.
  RefreshDiscProperties(false);
  NotifyChangedMoviesToDiscMaker();
  // Bits 0x10 to 0x80 are dropped from the caller's mode: 0x1F3 becomes 0x103, or 0x40103 when the
  // disc project has its flag 0x40 set.
  const uint32_t mode = (modeFlags & ~0xF0u) | (disc->pi_Flags2 & 0x40 ? 0x40000u : 0u);
  return ShowEditTab(mode, extra) == 0 ? S_OK : E_FAIL;
}

int32_t ShowDiscMakerLayout(bool prepareOnly, uint32_t modeFlags, int32_t extra) {
  if (!IsDiscMakerLoaded()) return 0;
  // Bit 0x100 of the mode: the chapters come from the generator's "AutoBurn" preset.
  if (PrepareAllDiscChapters((modeFlags & 0x100) != 0) == 0) return 0;
  if (prepareOnly) return 1;
  CDiscMakerEditLayoutWnd& window = DiscMakerEditWindow();
  if (!DiscMakerEditWindowExists()) {
    if (!window.Create(kDiscMakerEditTemplate, nullptr)) return 0;
    window.InitLayoutWnd("DiscMaker", kDiscMakerLayoutWindowId, nullptr);
  }
  ShowBurnScreenLayout(window);
  // ShowEditTabExtension returns either S_OK or E_FAIL, so this one comparison covers both
  // outcomes.
  return ShowEditTabExtension(modeFlags, extra) == E_FAIL ? 0 : 1;
}

bool IsDiscMakerLayoutShown() { return LayoutShown().load(std::memory_order_acquire); }

// This asks the window itself, unlike IsDiscMakerLayoutShown, which reads only the flag and
// therefore suits the playback's timer thread.
bool IsDiscMakerLayoutVisible() {
  return IsDiscMakerLoaded() && DiscMakerEditWindowExists() && ::IsWindowVisible(DiscMakerEditWindow().GetSafeHwnd());
}

}  // namespace jx::disc
