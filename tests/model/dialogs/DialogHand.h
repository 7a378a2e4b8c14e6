// A person's hand on a dialog in tests: keys and clicks queued as the
// devices give them, and steps that each run once the dialog in front has
// taken the input of the step before.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/ScrollBarControl.h"

namespace dialoghand {

// Input is queued as the devices give it; the dialog's own loop takes it
// (its keyboard navigation included) before the hand's next step.
inline void Key(int vk) {
  JxInputKey(vk, true);
  JxInputKey(vk, false);
}
inline void Type(const char* text) {
  for (const char* c = text; *c; ++c) {
    JxInputKey(*c, true, static_cast<uint32_t>(*c));
    JxInputKey(*c, false);
  }
}
// A press and release of the left button at a point of the window.
inline void ClickAt(HWND window, POINT at) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  ::PostMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  ::PostMessage(window, WM_LBUTTONUP, 0, where);
}
inline void Click(HWND dialog, int id) {
  HWND item = ::GetDlgItem(dialog, id);
  RECT r{};
  ::GetClientRect(item, &r);
  ClickAt(item, {r.right / 2, r.bottom / 2});
}
inline void Retype(HWND dialog, int id, const char* text) {
  ::SetFocus(::GetDlgItem(dialog, id));
  Key(VK_END);
  for (int i = 0; i < 12; ++i) Key(VK_BACK);
  Type(text);
}
inline std::string ItemText(HWND dialog, int id) {
  char text[128] = {};
  ::GetDlgItemText(dialog, id, text, sizeof(text));
  return text;
}
inline int ScrollPosition(HWND dialog, int id) { return static_cast<int>(::SendDlgItemMessage(dialog, id, SBM_GETPOS, 0, 0)); }

// The person at the keyboard: each step runs once the dialog in front (the
// page, or a dialog opened from it) has taken the input of the step before
// (a timer comes only when no input waits).
class Hand : public CWnd {
 public:
  using Step = std::function<void(HWND dialog)>;
  explicit Hand(std::vector<Step> steps) : steps_(std::move(steps)) {
    CreateEx(0, "Static", "hand", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
    SetTimer(1, 1);
  }
  ~Hand() override { DestroyWindow(); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_TIMER) return CWnd::WindowProc(message, wParam, lParam);
    if (next_ < steps_.size()) steps_[next_++](::GetActiveWindow());
    if (next_ >= steps_.size()) KillTimer(1);
    return 0;
  }
  size_t done() const { return next_; }

 private:
  std::vector<Step> steps_;
  size_t next_ = 0;
};

}  // namespace dialoghand
