// Message-order cases of dialogs, buttons and activation under real input,
// shared by the offscreen tests and the real-window test: each case builds its
// windows from recording classes, drives them with Qt events through the
// presenter and compares what the windows received with the order Windows
// delivers.
#pragma once

#include "platform/ui/User.h"

#include <ostream>
#include <vector>

namespace uitest {

// One received message: who got it, which, and the wParam when it matters.
struct Heard {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  bool operator==(const Heard& o) const { return hwnd == o.hwnd && msg == o.msg && wParam == o.wParam; }
};
void PrintTo(const struct Heard& h, std::ostream* os);
// A wParam the comparison ignores.
constexpr WPARAM kAnyParam = ~static_cast<WPARAM>(0);

// What the windows of `who` received of the messages `keep`, in order; the
// wParam is kept only for messages in `withParam` (else kAnyParam).
std::vector<Heard> HeardSince(const std::vector<HWND>& who, const std::vector<UINT>& keep,
                              const std::vector<UINT>& withParam);

void CheckModalOwnerOrder();
void CheckFirstFocus();
void CheckReactivationKeepsSelection();
void CheckTabMovesDefaultLook();
void CheckParentNotify();
void CheckPressOnAnInactiveWindow();
void CheckButtonStates();
void CheckDeactivationOrder();

}  // namespace uitest
