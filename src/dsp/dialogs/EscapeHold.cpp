#include "dsp/dialogs/EscapeHold.h"

#include <chrono>
#include <thread>

#include "platform/ui/User.h"

namespace {

// Takes the Escape key messages at the front of the queue out; the first
// other key message stays, with what follows it.
void DropQueuedEscapes() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE)) {
    const bool escape = (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) ? msg.wParam == 27
                                                                              : (msg.wParam & 0xFF) == VK_ESCAPE;
    if (!escape) return;
    ::PeekMessage(&msg, nullptr, msg.message, msg.message, PM_REMOVE);
  }
}

}  // namespace

void WaitWhileEscapeHeld(uint32_t limitMs) {
  // Real time: the key is let go by the user, whatever clock the windows use.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while ((::GetAsyncKeyState(VK_ESCAPE) & 0x8000) && std::chrono::steady_clock::now() < until) {
    // A peek takes in the keyboard's input, its repeats and the release.
    DropQueuedEscapes();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  DropQueuedEscapes();
}
