// Painting into the top-level window's image: update regions, background
// erase with the class brush, clipping of children and siblings, window
// regions for painting and hit-testing, DCs outside WM_PAINT, the frame.
#include "UiTestWindows.h"

#include "platform/gdi/Gdi.h"

#include <functional>
#include <utility>
#include <vector>

namespace uitest {
namespace {

class UiPaint : public UiTest {};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// A class whose background brush is one colour, painting nothing else.
const char* BrushClass(const char* name, COLORREF color, UINT style = 0, WNDPROC proc = DefWindowProc) {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, name, &wc)) return name;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = CreateSolidBrush(color);
  wc.lpszClassName = name;
  RegisterClass(&wc);
  return name;
}

HWND Make(const char* cls, DWORD style, RECT r, HWND parent = nullptr, DWORD ex = 0) {
  return CreateWindowEx(ex, cls, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent, nullptr,
                        nullptr, nullptr);
}

COLORREF At(const QImage& img, int x, int y) {
  QRgb p = img.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

TEST_F(UiPaint, BackgroundsComeFromClassBrushesAndChildrenDrawOverParents) {
  HWND top = Make(BrushClass("UiRedBg", kRed), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 100, 80});
  HWND child = Make(BrushClass("UiBlueBg", kBlue), WS_CHILD | WS_VISIBLE, RECT{10, 10, 40, 30}, top);
  ASSERT_NE(child, nullptr);
  JxPumpMessages();
  QImage img = JxReadWindowPixels(top);
  ASSERT_EQ(img.size(), QSize(100, 80));
  EXPECT_EQ(At(img, 5, 5), kRed);
  EXPECT_EQ(At(img, 10, 10), kBlue);
  EXPECT_EQ(At(img, 39, 29), kBlue);
  EXPECT_EQ(At(img, 40, 30), kRed);
  QImage childImg = JxReadWindowPixels(child);
  EXPECT_EQ(childImg.size(), QSize(30, 20));
  EXPECT_EQ(At(childImg, 0, 0), kBlue);
}

TEST_F(UiPaint, AChildShownAfterItsParentWasInvalidatedStaysDrawn) {
  // Pages stacked in one place, as a wizard shows them one at a time: hiding
  // one leaves the parent to repaint that area, and the parent (without
  // WS_CLIPCHILDREN) paints over the page shown meanwhile. The page and its
  // controls must come out on top.
  HWND top = Make(BrushClass("UiRedBg", kRed), WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 80});
  HWND pageA = Make(BrushClass("UiBlueBg", kBlue), WS_CHILD, RECT{10, 10, 90, 70}, top);
  HWND pageB = Make(BrushClass("UiBlueBg", kBlue), WS_CHILD, RECT{10, 10, 90, 70}, top);
  Make(BrushClass("UiGreenBg", kGreen), WS_CHILD | WS_VISIBLE, RECT{5, 5, 25, 25}, pageA);
  Make(BrushClass("UiGreenBg", kGreen), WS_CHILD | WS_VISIBLE, RECT{40, 30, 60, 50}, pageB);
  ShowWindow(pageA, SW_SHOW);
  JxPumpMessages();
  ShowWindow(pageA, SW_HIDE);
  ShowWindow(pageB, SW_SHOW);
  UpdateWindow(pageB);
  JxPumpMessages();
  QImage img = JxReadWindowPixels(top);
  EXPECT_EQ(At(img, 5, 5), kRed);
  EXPECT_EQ(At(img, 20, 20), kBlue);   // page A's child is gone, page B shows
  EXPECT_EQ(At(img, 55, 45), kGreen);  // page B's child is drawn
}

TEST_F(UiPaint, UpdateRegionClipsPaintingAndBeginPaintValidates) {
  HWND top = Make(BrushClass("UiRedBg", kRed), WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 80});
  JxPumpMessages();
  RECT r;
  EXPECT_FALSE(GetUpdateRect(top, &r, FALSE));
  RECT part{20, 20, 30, 25};
  InvalidateRect(top, &part, FALSE);
  ASSERT_TRUE(GetUpdateRect(top, &r, FALSE));
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.bottom, 25);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(top, &ps);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(ps.rcPaint.left, 20);
  EXPECT_EQ(ps.rcPaint.right, 30);
  RECT all{0, 0, 100, 80};
  FillRect(dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EndPaint(top, &ps);
  EXPECT_FALSE(GetUpdateRect(top, &r, FALSE));
  QImage img = JxReadWindowPixels(top);
  EXPECT_EQ(At(img, 25, 22), RGB(0, 0, 0));  // inside the update region
  EXPECT_EQ(At(img, 50, 50), kRed);          // outside it nothing changed
}

TEST_F(UiPaint, ClipSiblingsKeepsAnOverlappedSiblingIntact) {
  HWND top = Make(BrushClass("UiRedBg", kRed), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 100, 100});
  HWND upper = Make(BrushClass("UiBlueBg", kBlue), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RECT{0, 0, 50, 50}, top);
  HWND lower = Make(BrushClass("UiGreenBg", kGreen), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RECT{25, 25, 75, 75}, top);
  (void)lower;
  JxPumpMessages();
  // The first child is on top; the second one, repainted, stays below it.
  InvalidateRect(lower, nullptr, TRUE);
  JxPumpMessages();
  QImage img = JxReadWindowPixels(top);
  EXPECT_EQ(At(img, 30, 30), kBlue);
  EXPECT_EQ(At(img, 60, 60), kGreen);
  EXPECT_EQ(At(img, 90, 90), kRed);
  (void)upper;
}

TEST_F(UiPaint, WindowRegionShapesPaintingAndHitTesting) {
  HWND top = Make(BrushClass("UiRedBg", kRed), WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 100, 100});
  HWND round = Make(BrushClass("UiBlueRecorder", kBlue, 0, RecorderProcedure()), WS_CHILD | WS_VISIBLE,
                    RECT{0, 0, 100, 100}, top);
  HRGN ellipse = CreateEllipticRgn(0, 0, 100, 100);
  size_t before = JxGdiLiveObjectCount();
  ASSERT_TRUE(SetWindowRgn(round, ellipse, TRUE));
  EXPECT_EQ(JxGdiLiveObjectCount(), before);  // the window keeps the region
  JxPumpMessages();
  QImage img = JxReadWindowPixels(top);
  EXPECT_EQ(At(img, 50, 50), kBlue);
  EXPECT_EQ(At(img, 2, 2), kRed);  // the corner lies outside the ellipse
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(round, copy), COMPLEXREGION);
  EXPECT_TRUE(PtInRegion(copy, 50, 50));
  EXPECT_FALSE(PtInRegion(copy, 2, 2));
  DeleteObject(copy);
  Recorder::Get().Clear();
  JxClickAt(POINT{2, 2});
  JxClickAt(POINT{50, 50});
  EXPECT_EQ(Recorder::Get().Ids(round, {WM_LBUTTONDOWN}).size(), 1u);
  SetWindowRgn(round, nullptr, TRUE);
  EXPECT_EQ(JxGdiLiveObjectCount(), before - 1);  // the old region went with it
}

TEST_F(UiPaint, GetDcDrawsAtOnceAndPrivateDcsKeepTheirSelection) {
  HWND top = Make(BrushClass("UiRedBg", kRed), WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50});
  JxPumpMessages();
  HDC dc = GetDC(top);
  ASSERT_NE(dc, nullptr);
  SetPixel(dc, 3, 4, kGreen);
  ReleaseDC(top, dc);
  EXPECT_EQ(At(JxReadWindowPixels(top), 3, 4), kGreen);
  HWND own = Make(BrushClass("UiOwnDc", kRed, CS_OWNDC), WS_POPUP | WS_VISIBLE, RECT{0, 0, 20, 20});
  HDC a = GetDC(own);
  SetTextColor(a, kBlue);
  ReleaseDC(own, a);
  HDC b = GetDC(own);
  EXPECT_EQ(a, b);
  EXPECT_EQ(GetTextColor(b), kBlue);
  ReleaseDC(own, b);
}

TEST_F(UiPaint, FrameShowsTheActiveAndInactiveCaption) {
  HWND a = Make(BrushClass("UiRedBg", kRed), WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 200, 100});
  JxPumpMessages();
  POINT inCaption{60, 10};
  EXPECT_EQ(At(JxReadWindowPixels(a), inCaption.x, inCaption.y), GetSysColor(COLOR_ACTIVECAPTION));
  HWND b = Make(BrushClass("UiRedBg", kRed), WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{300, 0, 500, 100});
  JxPumpMessages();
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(At(JxReadWindowPixels(a), inCaption.x, inCaption.y), GetSysColor(COLOR_INACTIVECAPTION));
  RECT c;
  GetClientRect(a, &c);
  POINT o{0, 0};
  ClientToScreen(a, &o);
  EXPECT_EQ(At(JxReadWindowPixels(a), o.x + 1, o.y + 1), kRed);
}

// A window with a client edge moved down inside its parent, each way a
// caller moves one, bare or holding a window laid over its whole client area
// and its edge (as a maximised document window lies in its MDI client): at
// its new place its edge is drawn again, and where it was the parent's
// ground shows.
TEST_F(UiPaint, AMovedWindowDrawsItsClientEdgeAtItsNewPlaceAndLeavesTheParentsGround) {
  const std::vector<std::pair<const char*, std::function<void(HWND, RECT)>>> moves{
      {"SetWindowPos",
       [](HWND h, RECT r) {
         SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
       }},
      {"MoveWindow", [](HWND h, RECT r) { MoveWindow(h, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE); }},
      {"SetWindowPos, sized too",
       [](HWND h, RECT r) {
         SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top + 10,
                      SWP_NOZORDER | SWP_NOACTIVATE);
       }},
  };
  const COLORREF outerTop = GetSysColor(COLOR_BTNSHADOW), innerTop = GetSysColor(COLOR_3DDKSHADOW);
  ASSERT_NE(outerTop, kRed);
  for (const auto& [how, move] : moves) {
    SCOPED_TRACE(how);
    for (const bool holding : {false, true}) {
      SCOPED_TRACE(holding ? "holding a window over its edge" : "bare");
      const DWORD clip = holding ? WS_CLIPCHILDREN : 0;
      HWND top = Make(BrushClass("UiRedBg", kRed), WS_POPUP | WS_VISIBLE | clip, RECT{0, 0, 120, 140});
      HWND child = Make(BrushClass("UiBlueBg", kBlue), WS_CHILD | WS_VISIBLE | clip, RECT{10, 10, 90, 60}, top,
                        WS_EX_CLIENTEDGE);
      ASSERT_NE(child, nullptr);
      // Two pixels beyond the client area on every side, in the client's blue.
      if (holding) Make(BrushClass("UiBlueBg", kBlue), WS_CHILD | WS_VISIBLE, RECT{-2, -2, 78, 48}, child);
      JxPumpMessages();
      QImage img = JxReadWindowPixels(top);
      ASSERT_EQ(At(img, 40, 10), outerTop);
      ASSERT_EQ(At(img, 40, 11), innerTop);
      move(child, RECT{10, 40, 90, 90});
      JxPumpMessages();
      img = JxReadWindowPixels(top);
      EXPECT_EQ(At(img, 40, 40), outerTop);  // the edge's two rows at the new place
      EXPECT_EQ(At(img, 40, 41), innerTop);
      EXPECT_EQ(At(img, 10, 60), outerTop);  // its left column, where the old bottom edge was
      EXPECT_EQ(At(img, 40, 43), kBlue);
      EXPECT_EQ(At(img, 40, 10), kRed);  // the rows it left show the parent's ground
      EXPECT_EQ(At(img, 40, 11), kRed);
      EXPECT_EQ(At(img, 40, 39), kRed);
      DestroyWindow(top);
    }
  }
}

TEST_F(UiPaint, PaintingLeavesNoDrawingObjectsBehind) {
  const char* red = BrushClass("UiRedBg", kRed);
  const char* blue = BrushClass("UiBlueBg", kBlue);
  size_t before = JxGdiLiveObjectCount();
  HWND top = Make(red, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, RECT{0, 0, 200, 150});
  HWND child = Make(blue, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, RECT{10, 10, 90, 60}, top);
  JxPumpMessages();
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  HDC dc = GetWindowDC(child);
  ReleaseDC(child, dc);
  DestroyWindow(top);
  EXPECT_EQ(JxGdiLiveObjectCount(), before);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

class UiLayered : public UiTest {};

// A 40x30 premultiplied picture: left half opaque red, right half half-transparent green.
HBITMAP LayeredPicture(HDC* dcOut, void** bitsOut) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 40;
  bi.bmiHeader.biHeight = 30;  // bottom-up, as pictures usually are
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* px = static_cast<uint32_t*>(bits);
  for (int row = 0; row < 30; ++row)
    for (int x = 0; x < 40; ++x) px[row * 40 + x] = x < 20 ? 0xFFFF0000u : 0x80008000u;
  px[0] = 0xFF0000FFu;  // bottom-left pixel: opaque blue
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bmp);
  *dcOut = dc;
  *bitsOut = bits;
  return bmp;
}

TEST_F(UiLayered, UpdateLayeredWindowShowsThePictureAsItIs) {
  HWND h = CreateWindowEx(WS_EX_LAYERED, RecorderClass(), "layered", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                          nullptr, nullptr, nullptr);
  JxPumpMessages();
  HDC src;
  void* bits;
  HBITMAP bmp = LayeredPicture(&src, &bits);
  POINT at{200, 150}, from{0, 0};
  SIZE size{40, 30};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 200, AC_SRC_ALPHA};
  Recorder::Get().Clear();
  ASSERT_TRUE(UpdateLayeredWindow(h, nullptr, &at, &size, src, &from, 0, &blend, ULW_ALPHA));
  JxPumpMessages();
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 200);
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ(r.right - r.left, 40);
  EXPECT_EQ(r.bottom - r.top, 30);
  QImage img = JxReadWindowPixels(h);
  ASSERT_EQ(img.width(), 40);
  EXPECT_EQ(img.pixel(5, 5), 0xFFFF0000u);
  EXPECT_EQ(img.pixel(30, 5), 0x80008000u);  // premultiplied, kept as given
  EXPECT_EQ(img.pixel(0, 29), 0xFF0000FFu);  // the bottom-up source's first row is the bottom
  // Nothing paints over the picture.
  EXPECT_TRUE(Recorder::Get().Ids(h, {WM_PAINT, WM_ERASEBKGND}).empty());
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(h, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 200);
  EXPECT_EQ(flags, LWA_ALPHA);

  // Refused: not layered, or ULW_ALPHA without a blend.
  HWND plain = CreateWindowEx(0, RecorderClass(), "plain", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
  EXPECT_FALSE(UpdateLayeredWindow(plain, nullptr, &at, &size, src, &from, 0, &blend, ULW_ALPHA));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(UpdateLayeredWindow(h, nullptr, &at, &size, src, &from, 0, nullptr, ULW_ALPHA));
  // Without per-pixel alpha the picture is opaque.
  ASSERT_TRUE(UpdateLayeredWindow(h, nullptr, nullptr, nullptr, src, &from, RGB(255, 0, 0), nullptr, ULW_COLORKEY));
  img = JxReadWindowPixels(h);
  EXPECT_EQ(img.pixel(30, 5), 0xFF008000u);
  ASSERT_TRUE(GetLayeredWindowAttributes(h, nullptr, nullptr, &flags));
  EXPECT_EQ(flags, LWA_COLORKEY);
  DeleteDC(src);
  DeleteObject(bmp);
}

}  // namespace
}  // namespace uitest
