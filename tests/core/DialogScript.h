// Drives modal dialogs in tests: a script posted before the modal call runs
// from inside the dialog's own message loop, once the dialog is up.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

#include <functional>
#include <string>

namespace dialogtest {

class ModalScript {
 public:
  // `script` gets the active dialog window (the one the loop runs for).
  explicit ModalScript(std::function<void(HWND dialog)> script) : script_(std::move(script)) {
    static bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = &ModalScript::Procedure;
      wc.lpszClassName = "DialogTestScript";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    helper_ = CreateWindow("DialogTestScript", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtr(helper_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    PostMessage(helper_, kRunMessage, 0, 0);
  }
  ~ModalScript() {
    if (IsWindow(helper_)) DestroyWindow(helper_);
  }
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  bool Ran() const { return ran_; }

 private:
  static constexpr UINT kRunMessage = WM_USER + 0x3A1;
  static LRESULT Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kRunMessage) {
      auto* self = reinterpret_cast<ModalScript*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
      if (self && !self->ran_) {
        self->ran_ = true;
        self->script_(GetActiveWindow());
      }
      return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }

  std::function<void(HWND)> script_;
  HWND helper_ = nullptr;
  bool ran_ = false;
};

inline std::string ItemText(HWND dialog, int id) {
  char text[4096] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Clicks a button of the dialog as a person would: BM_CLICK.
inline void Click(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }

}  // namespace dialogtest
