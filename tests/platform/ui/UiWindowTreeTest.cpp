// Subclassing chains, window longs and extra bytes, style changes, the
// parent/owner tree and z-order walks, text and coordinates.
#include "UiTestWindows.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace uitest {
namespace {

class UiWindowTree : public UiTest {};

std::vector<std::string> g_chain;
// The procedures that the two subclasses replaced. Both subclasses forward every message through
// them, so each must be set before the window gets its next message.
WNDPROC g_firstOld = nullptr;
WNDPROC g_secondOld = nullptr;

LRESULT FirstSubclass(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER) g_chain.push_back("first");
  LRESULT r = CallWindowProc(g_firstOld, h, msg, wp, lp);
  return msg == WM_USER ? r + 1 : r;
}

// The two subclasses change the result differently so that the value shows their nesting: an
// original answer of 1 gives (1 + 1) * 10 = 20 here, while the opposite order would give 1 * 10 +
// 1 = 11.
LRESULT SecondSubclass(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER) g_chain.push_back("second");
  LRESULT r = CallWindowProc(g_secondOld, h, msg, wp, lp);
  return msg == WM_USER ? r * 10 : r;
}

TEST_F(UiWindowTree, SubclassChainRunsNewestFirstAndUnwinds) {
  HWND h = MakeTop(WS_POPUP);
  // Answers WM_USER at the end of the chain, from inside the recorder procedure that the first
  // subclass replaces.
  Recorder::Get().React(h, [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_USER) return false;
    g_chain.push_back("original");
    *r = 1;
    return true;
  });
  WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(h, GWLP_WNDPROC));
  g_firstOld = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FirstSubclass)));
  g_secondOld = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SecondSubclass)));
  EXPECT_EQ(g_firstOld, original);
  EXPECT_EQ(g_secondOld, FirstSubclass);
  g_chain.clear();
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 20);  // (1 + 1) * 10
  EXPECT_EQ(g_chain, (std::vector<std::string>{"second", "first", "original"}));
  // Posted messages take the same chain.
  g_chain.clear();
  PostMessage(h, WM_USER, 0, 0);
  JxPumpMessages();
  EXPECT_EQ(g_chain.size(), 3u);
  // Unsubclassing in reverse order restores the original procedure.
  SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_secondOld));
  SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_firstOld));
  g_chain.clear();
  // A plain 1 shows that neither subclass touched the result.
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 1);
  EXPECT_EQ(g_chain, (std::vector<std::string>{"original"}));
}

LRESULT ExtraProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

TEST_F(UiWindowTree, WindowExtraBytesAndLongs) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ExtraProc;
  // Room for two pointer-sized slots, at byte offsets 0 and sizeof(LONG_PTR).
  wc.cbWndExtra = 2 * sizeof(LONG_PTR);
  wc.lpszClassName = "UiExtraBytes";
  RegisterClass(&wc);
  HWND h = CreateWindowEx(0, "UiExtraBytes", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  // Pointers stored in a window keep all 64 bits.
  LONG_PTR big = static_cast<LONG_PTR>(0x123456789ABCDEF0LL);
  // The call returns the slot's previous value; extra bytes start as zero. Slot 0 is read
  // afterwards to show that writing slot 1 did not spill into it.
  EXPECT_EQ(SetWindowLongPtr(h, sizeof(LONG_PTR), big), 0);
  EXPECT_EQ(GetWindowLongPtr(h, sizeof(LONG_PTR)), big);
  EXPECT_EQ(GetWindowLongPtr(h, 0), 0);
  // A zero result can also be a stored value, so the error code has to tell the difference and is
  // reset first. The offset read next is the first one past the extra bytes.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtr(h, 2 * sizeof(LONG_PTR)), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  SetWindowLongPtr(h, GWLP_USERDATA, big);
  EXPECT_EQ(GetWindowLongPtr(h, GWLP_USERDATA), big);
  SetWindowLongPtr(h, GWLP_ID, 1234);
  EXPECT_EQ(GetWindowLongPtr(h, GWLP_ID), 1234);
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClass("UiExtraBytes", nullptr));
}

TEST_F(UiWindowTree, ClassRegistrationRules) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ExtraProc;
  wc.lpszClassName = "UiTwice";
  ATOM atom = RegisterClass(&wc);
  ASSERT_NE(atom, 0);
  SetLastError(0);
  EXPECT_EQ(RegisterClass(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  // A class atom can stand in for the class name, passed in the pointer's place by MAKEINTATOM.
  HWND h = CreateWindowEx(0, MAKEINTATOM(atom), "by atom", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  char name[32];
  // The returned length leaves out the terminating null.
  EXPECT_EQ(GetClassName(h, name, sizeof name), 7);
  EXPECT_STREQ(name, "UiTwice");
  EXPECT_FALSE(UnregisterClass("uitwice", nullptr));  // still has a window
  DestroyWindow(h);
  // Class names compare without regard to case, so the lower-case spelling removes "UiTwice" once
  // its window is gone.
  EXPECT_TRUE(UnregisterClass("uitwice", nullptr));
  SetLastError(0);
  EXPECT_EQ(CreateWindowEx(0, "UiTwice", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(UiWindowTree, StyleChangesAreAnnouncedAndMayBeAdjusted) {
  HWND h = MakeTop(WS_POPUP);
  // WM_STYLECHANGING carries a pointer to a STYLESTRUCT, and what is written to styleNew becomes
  // the style. Returning false still lets DefWindowProc see the message.
  Recorder::Get().React(h, [](HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT*) {
    if (msg == WM_STYLECHANGING && wp == static_cast<WPARAM>(GWL_STYLE))
      reinterpret_cast<STYLESTRUCT*>(lp)->styleNew |= WS_BORDER;
    return false;
  });
  // Drops the creation messages but keeps the reaction just installed.
  Recorder::Get().Clear();
  LONG_PTR old = SetWindowLongPtr(h, GWL_STYLE, WS_POPUP | WS_THICKFRAME);
  EXPECT_EQ(static_cast<DWORD>(old), WS_POPUP);
  EXPECT_EQ(Recorder::Get().Ids(h, {WM_STYLECHANGING, WM_STYLECHANGED}),
            (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)), WS_POPUP | WS_THICKFRAME | WS_BORDER);
  // The frame follows only after SWP_FRAMECHANGED.
  RECT before;
  GetClientRect(h, &before);
  // Position, size and z-order are all left alone, so the call only has the frame computed again;
  // the new thick frame then narrows the client area.
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  RECT after;
  GetClientRect(h, &after);
  EXPECT_LT(after.right, before.right);
}

TEST_F(UiWindowTree, ChildrenWalkInCreationOrderAndReorder) {
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE);
  HWND a = MakeChild(top, RECT{0, 0, 5, 5}, WS_CHILD | WS_VISIBLE, 1);
  HWND b = MakeChild(top, RECT{0, 0, 5, 5}, WS_CHILD | WS_VISIBLE, 2);
  HWND c = MakeChild(top, RECT{0, 0, 5, 5}, WS_CHILD | WS_VISIBLE, 3);
  // A new child goes below its siblings, so the first one made is the top one and GW_CHILD finds
  // it.
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), a);
  EXPECT_EQ(GetWindow(b, GW_HWNDLAST), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), nullptr);
  // The order goes from a, b, c to c, a, b, then to c, b, a once a is sent to the bottom. The
  // third call names the place b already has and must leave the order as it is.
  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(b, c, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);  // b just below c
  std::vector<HWND> order;
  for (HWND h = GetWindow(top, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) order.push_back(h);
  EXPECT_EQ(order, (std::vector<HWND>{c, b, a}));
  EXPECT_EQ(GetDlgItem(top, 2), b);
  EXPECT_EQ(GetDlgCtrlID(b), 2);
  EXPECT_TRUE(IsChild(top, b));
  EXPECT_FALSE(IsChild(b, top));
}

TEST_F(UiWindowTree, TopmostWindowsStayAboveAndOwnedAboveOwner) {
  HWND plain = MakeTop(WS_POPUP | WS_VISIBLE);
  HWND topmost = MakeTop(WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10}, WS_EX_TOPMOST);
  HWND other = MakeTop(WS_POPUP | WS_VISIBLE);
  // Although created earlier, the topmost window stays above the plain window made after it.
  EXPECT_EQ(GetTopWindow(nullptr), topmost);
  EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), other);
  HWND owned = MakeTop(WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10}, 0, plain);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), plain);
  EXPECT_EQ(GetParent(owned), plain);  // a pop-up's parent is its owner
  // Raising the owner takes its owned window along, above it, and both stop below the topmost
  // window: topmost, owned, plain.
  BringWindowToTop(plain);
  EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), owned);
  EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), plain);
  SetWindowPos(other, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_TRUE(GetWindowLongPtr(other, GWL_EXSTYLE) & WS_EX_TOPMOST);
  // Destroying the owner takes the owned window with it.
  DestroyWindow(plain);
  EXPECT_FALSE(IsWindow(owned));
}

TEST_F(UiWindowTree, ReparentingBetweenChildAndTopLevel) {
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300});
  HWND other = MakeTop(WS_POPUP | WS_VISIBLE, RECT{400, 100, 600, 300});
  HWND child = MakeChild(top, RECT{10, 10, 50, 50});
  // SetParent returns the previous parent. The child keeps its parent-relative position, so its
  // left edge moves to 400 + 10 = 410 on the screen.
  EXPECT_EQ(SetParent(child, other), top);
  EXPECT_EQ(GetParent(child), other);
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 410);  // same place inside the new parent
  // Destroying the old parent leaves the moved child alone.
  DestroyWindow(top);
  EXPECT_TRUE(IsWindow(child));
  // The style loses WS_CHILD before the parent is removed, so that the window becomes a proper
  // top-level pop-up.
  SetWindowLongPtr(child, GWL_STYLE, WS_POPUP | WS_VISIBLE);
  SetParent(child, nullptr);
  EXPECT_EQ(GetAncestor(child, GA_PARENT), GetDesktopWindow());
  EXPECT_EQ(GetAncestor(child, GA_ROOT), child);
  HWND inner = MakeChild(child, RECT{0, 0, 5, 5});
  // The refused call returns null and leaves the tree unchanged, as the root of inner shows.
  EXPECT_EQ(SetParent(child, inner), nullptr);  // never into its own descendant
  EXPECT_EQ(GetAncestor(inner, GA_ROOT), child);
}

TEST_F(UiWindowTree, TextRoundTripsAndTruncatesOnCharacterBoundaries) {
  HWND h = MakeTop(WS_POPUP);
  EXPECT_TRUE(SetWindowText(h, "Größe"));
  // "ö" and "ß" take two bytes each: 1 + 1 + 2 + 2 + 1 = 7.
  EXPECT_EQ(GetWindowTextLength(h), 7);  // UTF-8 bytes
  char buf[4];
  EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 2);  // "ö" would be cut in half
  EXPECT_STREQ(buf, "Gr");
  // Five bytes fit beside the terminator. "Grö" uses four, and the fifth would hold only half of
  // "ß", so it stays unused.
  char five[6];
  EXPECT_EQ(GetWindowText(h, five, sizeof five), 4);
  EXPECT_STREQ(five, "Grö");
  char full[32];
  GetWindowText(h, full, sizeof full);
  EXPECT_STREQ(full, "Größe");
}

TEST_F(UiWindowTree, CoordinatesMapThroughTheFrame) {
  HWND top = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
  HWND child = MakeChild(top, RECT{20, 30, 120, 80}, WS_CHILD | WS_VISIBLE | WS_BORDER);
  RECT frame{0, 0, 0, 0};
  // Adjusting an empty rectangle leaves the frame's thickness as negative left and top values, so
  // subtracting them from the window's corner gives the client origin.
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  POINT p{0, 0};
  ClientToScreen(top, &p);
  EXPECT_EQ(p.x, 100 - frame.left);
  EXPECT_EQ(p.y, 100 - frame.top);
  POINT q{0, 0};
  ClientToScreen(child, &q);
  EXPECT_EQ(q.x, p.x + 20 + 1);  // the child's one-pixel border
  POINT back = q;
  ScreenToClient(child, &back);
  EXPECT_EQ(back.x, 0);
  POINT pts[1] = {{5, 5}};
  // The child's offset in the parent plus its border: 5 + 20 + 1 = 26 and 5 + 30 + 1 = 36.
  MapWindowPoints(child, top, pts, 1);
  EXPECT_EQ(pts[0].x, 26);
  EXPECT_EQ(pts[0].y, 36);
  RECT cr;
  GetClientRect(child, &cr);
  // The 100 by 50 window loses one pixel of border on each side.
  EXPECT_EQ(cr.right, 98);
  EXPECT_EQ(cr.bottom, 48);
  // The far edges of the coordinate range wrap around, both ways.
  POINT far{INT_MAX, INT_MIN};
  ClientToScreen(child, &far);
  // The expected value is added as unsigned, where wrapping is defined; signed overflow in C++ is
  // not. Mapping back subtracts the same offset and restores both extremes.
  EXPECT_EQ(far.x, static_cast<LONG>(static_cast<uint32_t>(INT_MAX) + static_cast<uint32_t>(q.x)));
  ScreenToClient(child, &far);
  EXPECT_EQ(far.x, INT_MAX);
  EXPECT_EQ(far.y, INT_MIN);
  POINT farPts[1] = {{INT_MAX, INT_MAX}};
  MapWindowPoints(child, top, farPts, 1);
  MapWindowPoints(top, child, farPts, 1);
  EXPECT_EQ(farPts[0].x, INT_MAX);
}

TEST_F(UiWindowTree, EnableAndFocusFollowTheirRules) {
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE);
  HWND edit = MakeChild(top, RECT{0, 0, 10, 10});
  // SetFocus returns the window that had the focus before, here the top window, which got it when
  // it was shown.
  EXPECT_EQ(SetFocus(edit), top);
  EXPECT_EQ(GetFocus(), edit);
  Recorder::Get().Clear();
  // EnableWindow returns whether the window was disabled before the call, hence FALSE now and TRUE
  // when it is enabled again below.
  EXPECT_FALSE(EnableWindow(edit, FALSE));  // was enabled
  EXPECT_EQ(GetFocus(), nullptr);           // a disabled window loses the focus
  EXPECT_EQ(Recorder::Get().Ids(edit, {WM_KILLFOCUS, WM_ENABLE}), (std::vector<UINT>{WM_KILLFOCUS, WM_ENABLE}));
  EXPECT_EQ(SetFocus(edit), nullptr);  // and cannot take it back
  EXPECT_NE(GetFocus(), edit);
  EXPECT_TRUE(EnableWindow(edit, TRUE));
  EXPECT_TRUE(IsWindowEnabled(edit));
  Recorder::Get().Clear();
  SetCapture(edit);
  // The window that loses the capture is told, both when another window takes it and when
  // ReleaseCapture gives it up.
  SetCapture(top);
  EXPECT_EQ(Recorder::Get().Ids(edit, {WM_CAPTURECHANGED}), (std::vector<UINT>{WM_CAPTURECHANGED}));
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Recorder::Get().Ids(top, {WM_CAPTURECHANGED}), (std::vector<UINT>{WM_CAPTURECHANGED}));
}

}  // namespace
}  // namespace uitest
