/*
 * Exercises a small layered popup: its styles on creation, alpha and colour key on their way to
 * the system, the library hold shared by all instances, and the paint event passed to listeners.
 * The system function is reached through a static pointer, which a test can clear to get a plain
 * popup. Listeners are enrolled by raw pointer with an event mask and have to be removed before
 * they go out of scope.
 */
#include "gui/layout/CJX_LayeredWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/UiTest.h"

namespace layered_window_test {

class LayeredWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The function pointer is shared by all instances. If it stayed null after the test that
    // clears it, windows of later tests would not be layered.
    CJX_LayeredWindow::SetSystemFunctionForTests(&::SetLayeredWindowAttributes);
    JxDestroyThreadWindows();
  }
};

// Paints its colour over the whole client area; may ask for a repaint while
// it paints.
class PaintingListener : public CJX_LayeredWindowListener {
 public:
  // order is a log shared by several listeners, and tag is what this one writes into it. Without a
  // log only the call count is kept.
  explicit PaintingListener(COLORREF color, std::vector<int>* order = nullptr, int tag = 0)
      : m_color(color), m_order(order), m_tag(tag) {}
  void OnLayeredWindowPaint(CJX_Sender* pSender, CDC* pDC, const RECT& rcClient) override {
    ++calls;
    sender = pSender ? pSender->GetSource() : nullptr;
    if (m_order) m_order->push_back(m_tag);
    HBRUSH brush = ::CreateSolidBrush(m_color);
    ::FillRect(pDC->GetSafeHdc(), &rcClient, brush);
    ::DeleteObject(brush);
    // RDW_UPDATENOW asks for painting at once, so this request arrives while the handler is still
    // running.
    if (repaintInside && window) window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
  int calls = 0;
  void* sender = nullptr;
  bool repaintInside = false;
  CWnd* window = nullptr;

 private:
  COLORREF m_color;
  std::vector<int>* m_order;
  int m_tag;
};

TEST_F(LayeredWindowTest, NewWindowIsALayeredVisibleOnePixelPopup) {
  CJX_LayeredWindow wnd(nullptr);
  ASSERT_NE(nullptr, wnd.GetSafeHwnd());
  EXPECT_TRUE(wnd.IsLayered());
  EXPECT_TRUE(wnd.IsWindowVisible());
  // WS_CHILD and WS_CAPTION are in the mask to show that they are absent.
  EXPECT_EQ(WS_POPUP | WS_VISIBLE, wnd.GetStyle() & (WS_POPUP | WS_VISIBLE | WS_CHILD | WS_CAPTION));
  EXPECT_TRUE(wnd.GetExStyle() & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(wnd.GetExStyle() & WS_EX_LAYERED);
  RECT r{};
  wnd.GetWindowRect(&r);
  EXPECT_EQ(1, r.right - r.left);
  EXPECT_EQ(1, r.bottom - r.top);
  EXPECT_EQ(255, wnd.GetAlpha());
  EXPECT_EQ(0u, wnd.GetColorKey());
}

TEST_F(LayeredWindowTest, AlphaAndColorKeyReachTheSystemAndAreKept) {
  CJX_LayeredWindow wnd(nullptr);
  ASSERT_TRUE(wnd.SetAlphaAndColorKey(128, RGB(255, 0, 255)));
  // Only the alpha is given here. The key from the call before must be passed to the system again,
  // or this call would lose it.
  ASSERT_TRUE(wnd.SetAlpha(0));  // invisible, but still there
  EXPECT_TRUE(::IsWindow(wnd.GetSafeHwnd()));
  COLORREF key = 0;
  BYTE alpha = 1;
  DWORD flags = 0;
  ASSERT_TRUE(::GetLayeredWindowAttributes(wnd.GetSafeHwnd(), &key, &alpha, &flags));
  EXPECT_EQ(0, alpha);
  EXPECT_EQ(RGB(255, 0, 255), key);  // the stored key is handed along
  EXPECT_EQ(LWA_COLORKEY | LWA_ALPHA, flags);
  EXPECT_EQ(0, wnd.GetAlpha());
  EXPECT_EQ(RGB(255, 0, 255), wnd.GetColorKey());
}

TEST_F(LayeredWindowTest, WithoutTheSystemFunctionItStaysAPlainPopup) {
  // Cleared before the window is made, because the constructor already decides whether the window
  // gets WS_EX_LAYERED.
  CJX_LayeredWindow::SetSystemFunctionForTests(nullptr);
  CJX_LayeredWindow wnd(nullptr);
  ASSERT_NE(nullptr, wnd.GetSafeHwnd());
  EXPECT_FALSE(wnd.IsLayered());
  EXPECT_FALSE(wnd.GetExStyle() & WS_EX_LAYERED);
  EXPECT_FALSE(wnd.SetAlphaAndColorKey(10, RGB(1, 2, 3)));
  EXPECT_FALSE(wnd.SetAlpha(10));
  // The refused calls leave the stored values at their defaults, so the getters don't report an
  // alpha the window lacks.
  EXPECT_EQ(255, wnd.GetAlpha());
  EXPECT_EQ(0u, wnd.GetColorKey());
}

TEST_F(LayeredWindowTest, WindowsShareOneHoldOnTheSystemLibrary) {
  // Holds only if no window of an earlier test is still alive, since the count is shared.
  ASSERT_EQ(0, CJX_LayeredWindow::GetSystemLibraryUsers());
  auto first = std::make_unique<CJX_LayeredWindow>(nullptr);
  auto second = std::make_unique<CJX_LayeredWindow>(nullptr);
  EXPECT_EQ(2, CJX_LayeredWindow::GetSystemLibraryUsers());
  first.reset();
  // One user is left, so the library stays loaded and the second window can still set its alpha.
  EXPECT_TRUE(CJX_LayeredWindow::IsSystemLibraryLoaded());
  EXPECT_TRUE(second->SetAlpha(100));
  second.reset();
  EXPECT_FALSE(CJX_LayeredWindow::IsSystemLibraryLoaded());
  CJX_LayeredWindow third(nullptr);
  // After the last user has gone, a new window loads the library again.
  EXPECT_TRUE(CJX_LayeredWindow::IsSystemLibraryLoaded());
  EXPECT_EQ(1, CJX_LayeredWindow::GetSystemLibraryUsers());
}

TEST_F(LayeredWindowTest, ListenersPaintInEnrolmentOrderByTheirMask) {
  CJX_LayeredWindow wnd(nullptr);
  // A new window is one pixel in size. It is enlarged so that the pixel at (10, 10) exists.
  wnd.SetWindowPos(nullptr, 10, 10, 20, 20, SWP_NOZORDER | SWP_NOACTIVATE);
  std::vector<int> order;
  PaintingListener all(RGB(255, 0, 0), &order, 1);
  PaintingListener paintOnly(RGB(0, 0, 255), &order, 2);
  PaintingListener otherEvents(RGB(0, 255, 0), &order, 3);
  // Mask 0 takes every event and kPaintMask takes painting. 0x2 shares no bit with painting, so
  // the third listener stays silent.
  wnd.AddListener(&all, 0);
  wnd.AddListener(&paintOnly, CJX_LayeredWindowListenerAccu::kPaintMask);
  wnd.AddListener(&otherEvents, 0x2);
  wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ((std::vector<int>{1, 2}), order);
  EXPECT_EQ(0, otherEvents.calls);
  EXPECT_EQ(static_cast<void*>(&wnd), all.sender);
  // The last painter's colour covers the window.
  QImage pixels = JxReadWindowPixels(wnd.GetSafeHwnd(), true);
  ASSERT_EQ(20, pixels.width());
  // The alpha byte is forced to opaque because qRgb always sets it, so only the colour is
  // compared.
  EXPECT_EQ(qRgb(0, 0, 255), (pixels.pixel(10, 10) & 0xFFFFFFu) | 0xFF000000u);
  // The listeners are declared after the window and destroyed before it. Left enrolled, they would
  // leave it with dangling pointers.
  wnd.RemoveListener(&all);
  wnd.RemoveListener(&paintOnly);
  wnd.RemoveListener(&otherEvents);
}

TEST_F(LayeredWindowTest, ARepaintAskedDuringThePaintEventIsNotNested) {
  CJX_LayeredWindow wnd(nullptr);
  wnd.SetWindowPos(nullptr, 0, 0, 8, 8, SWP_NOZORDER | SWP_NOACTIVATE);
  PaintingListener listener(RGB(10, 20, 30));
  listener.repaintInside = true;
  listener.window = &wnd;
  wnd.AddListener(&listener, 0);
  wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // The request made inside the handler must not call it a second time, or painting could recurse
  // without end.
  EXPECT_EQ(1, listener.calls);
  wnd.RemoveListener(&listener);
}

}  // namespace layered_window_test
