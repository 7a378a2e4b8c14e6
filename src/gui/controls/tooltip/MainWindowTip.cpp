#include "gui/controls/tooltip/MainWindowTip.h"

#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "platform/ui/User.h"

#include <string>

namespace {

// Apart from the display's own show and hover timers.
constexpr UINT_PTR kFollowTimer = 739330;
constexpr UINT kFollowInterval = 100;

// The control whose tip stands, the display showing it and what it showed.
struct Followed {
  HWND control = nullptr;
  HWND tipWindow = nullptr;
  std::string shownText;
};
Followed g_followed;

std::string WindowTextOf(HWND hwnd) {
  const int length = ::GetWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  const int got = ::GetWindowText(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

CJX_ToolTip* MainDisplay() {
  const auto display = GetProductToolTipServices().mainWindowToolTip;
  CJX_ToolTip* tip = display ? display() : nullptr;
  return tip && tip->GetSafeHwnd() ? tip : nullptr;
}

void StopFollowing() {
  if (g_followed.tipWindow && ::IsWindow(g_followed.tipWindow)) ::KillTimer(g_followed.tipWindow, kFollowTimer);
  g_followed = Followed{};
}

// Takes the followed tip down when it still shows the control's text.
void TakeDown() {
  CJX_ToolTip* tip = MainDisplay();
  if (tip && tip->GetSafeHwnd() == g_followed.tipWindow && (tip->GetFlags() & CJX_ToolTip::kShown) &&
      WindowTextOf(g_followed.tipWindow) == g_followed.shownText)
    tip->Hide();
  StopFollowing();
}

void FollowPointer(HWND, UINT, UINT_PTR, DWORD) {
  CJX_ToolTip* tip = MainDisplay();
  if (!tip || tip->GetSafeHwnd() != g_followed.tipWindow || !(tip->GetFlags() & CJX_ToolTip::kShown) ||
      WindowTextOf(g_followed.tipWindow) != g_followed.shownText) {
    // Hidden, or showing something else now: that is no longer ours.
    StopFollowing();
    return;
  }
  const HWND control = g_followed.control;
  POINT pointer{0, 0};
  RECT r{};
  const bool over = ::IsWindow(control) && ::IsWindowVisible(control) && ::GetCursorPos(&pointer) &&
                    ::GetWindowRect(control, &r) && ::PtInRect(&r, pointer);
  if (!over) TakeDown();
}

}  // namespace

bool ShowTipInMainWindow(const char* text, HWND control) {
  if (!text || !*text || !control || !::IsWindow(control)) return false;
  CJX_ToolTip* tip = MainDisplay();
  if (!tip) return false;
  RECT r{};
  ::GetWindowRect(control, &r);
  const POINT below{r.left, r.bottom + 4};
  // The display takes any text but shows it only when tips are wanted.
  if (!tip->CanShow(TRUE) || !tip->ShowText(text, &below, 0) || !::IsWindowVisible(tip->GetSafeHwnd())) return false;
  StopFollowing();
  g_followed.control = control;
  g_followed.tipWindow = tip->GetSafeHwnd();
  g_followed.shownText = WindowTextOf(g_followed.tipWindow);
  ::SetTimer(g_followed.tipWindow, kFollowTimer, kFollowInterval, FollowPointer);
  return true;
}
