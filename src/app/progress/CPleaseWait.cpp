/*
 * Shows the please-wait window and handles its messages inside the constructor until it has
 * painted, so that it is visible before the caller's computation blocks the thread. An atomic
 * pointer holds the one object whose window shows; later objects stay without a window.
 * InstallWaitWindow offers this, together with the wait cursor, to the core as a show and close
 * pair.
 */
#include "app/progress/CPleaseWait.h"

#include "core/system/WaitWindow.h"
#include "platform/ui/User.h"

#include <atomic>

namespace please_wait_impl {
std::atomic<CPleaseWait*> g_shown{nullptr};
}  // namespace please_wait_impl

BEGIN_MESSAGE_MAP(CPleaseWait, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CPleaseWait* CPleaseWait::Shown() { return please_wait_impl::g_shown.load(); }

CPleaseWait::CPleaseWait(const char* text) : CDialog(kTemplateId, nullptr), m_strText(text ? text : "") {
  if (please_wait_impl::g_shown.load()) return;
  // If creation fails the object stays usable but empty, and IsShown is false.
  if (!Create(kTemplateId, nullptr) || !GetSafeHwnd()) return;
  please_wait_impl::g_shown.store(this);
  ShowWindow(SW_SHOWNOACTIVATE);
  ::UpdateWindow(GetSafeHwnd());
  // Its own messages are handled until it has painted once and none is left.
  HWND window = GetSafeHwnd();
  MSG msg;
  // The guard bounds the loop if messages never run out, and a handler may destroy the window
  // meanwhile.
  for (int guard = 0; guard < 100000 && ::IsWindow(window); ++guard) {
    if (!::PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
      if (m_bPainted) break;
      ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      if (!m_bPainted) break;  // nothing paints it: no display
      continue;
    }
    if (!::IsDialogMessage(window, &msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
}

CPleaseWait::~CPleaseWait() {
  CPleaseWait* self = this;
  // Clears the pointer only if this object holds it, so an object that showed nothing leaves the
  // visible one registered.
  please_wait_impl::g_shown.compare_exchange_strong(self, nullptr);
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CPleaseWait::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_strText.empty()) SetDlgItemText(kTextId, m_strText.c_str());
  return TRUE;
}

void CPleaseWait::OnPaint() {
  // Nothing of its own to paint; the text control paints itself.
  PAINTSTRUCT ps;
  ::BeginPaint(GetSafeHwnd(), &ps);
  ::EndPaint(GetSafeHwnd(), &ps);
  m_bPainted = true;
}

namespace {

struct WaitShown {
  // Declared before the cursor so that the window has handled its messages before the wait cursor
  // is set.
  CPleaseWait window;
  HCURSOR cursorBefore;
  explicit WaitShown(const char* text) : window(text), cursorBefore(::SetCursor(::LoadCursor(nullptr, IDC_WAIT))) {}
};

}  // namespace

void InstallWaitWindow() {
  WaitWindowServiceSlot().Update([](WaitWindowServices& wait) {
    // The caller owns the returned pointer and must hand it to close.
    wait.show = [](const char* text) -> void* { return new WaitShown(text); };
    wait.close = [](void* shown) {
      auto* wait = static_cast<WaitShown*>(shown);
      if (!wait) return;
      // Read before the delete, which frees the object holding it.
      const HCURSOR before = wait->cursorBefore;
      delete wait;
      ::SetCursor(before);
    };
  });
}
