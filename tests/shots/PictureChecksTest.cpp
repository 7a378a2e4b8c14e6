// The picture checks over a small window that has each fault once: a text
// cut by its box, two texts over each other, a line through a text or
// under it, a
// magenta colour key, and the window partly off the screen; and a window
// with none of them.
#include "Shots.h"

#include "gui/controls/tab/CJX_TabCtrl.h"
#include "platform/mfc/Dc.h"

namespace shots {
namespace {

struct Drawing {
  bool cut = false, covered = false, keyed = false;
  bool bufferedCut = false;  // a text painted into a bitmap, of which only a part is put on the window
  bool struck = false;       // a grid line drawn across a label's letters after it
  bool framed = false;       // the label in a frame of lines drawn after it, along its box
  bool underlaid = false;    // the grid line drawn first, the label over it
  bool boxed = false;        // the label on a box of its own, filled over the grid line drawn first
  bool outlined = false;     // the label over the outlined box drawn first, across the box's left edge
  bool barred = false;       // a bar over the middle of a whole label, its part there painted again clipped
  bool cutTwice = false;     // a label painted twice, cut by the same box both times
};

// A line from a to b in the pen's colour.
void Line(HDC dc, POINT a, POINT b) {
  MoveToEx(dc, a.x, a.y, nullptr);
  LineTo(dc, b.x, b.y);
}

Drawing& Wanted() {
  static Drawing wanted;
  return wanted;
}

LRESULT PaintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client{};
  GetClientRect(hwnd, &client);
  HBRUSH ground = CreateSolidBrush(RGB(40, 44, 54));
  FillRect(dc, &client, ground);
  DeleteObject(ground);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(230, 230, 230));
  RECT line{10, 10, 190, 30};
  DrawText(dc, "A label that fits", -1, &line, DT_LEFT | DT_SINGLELINE);
  if (Wanted().cut) {
    RECT narrow{10, 40, 40, 60};
    DrawText(dc, "A label far wider than its box", -1, &narrow, DT_LEFT | DT_SINGLELINE);
  }
  if (Wanted().covered) {
    TextOut(dc, 10, 70, "Placeholder", 11);
    TextOut(dc, 30, 72, "Duration", 8);
  }
  if (Wanted().bufferedCut) {
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 180, 20);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 180, 20};
    HBRUSH ground = CreateSolidBrush(RGB(40, 44, 54));
    FillRect(memory, &all, ground);
    DeleteObject(ground);
    SetBkMode(memory, TRANSPARENT);
    SetTextColor(memory, RGB(230, 230, 230));
    TextOut(memory, 2, 2, "A buffered label", 16);
    BitBlt(dc, 10, 40, 40, 20, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }
  if (Wanted().struck || Wanted().framed || Wanted().underlaid || Wanted().boxed || Wanted().outlined) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(120, 120, 130));
    HGDIOBJ old = SelectObject(dc, pen);
    SIZE size{};
    GetTextExtentPoint32(dc, "Placeholder", 11, &size);
    if (Wanted().underlaid || Wanted().boxed) Line(dc, POINT{90, 40 + size.cy / 2}, POINT{195, 40 + size.cy / 2});
    if (Wanted().outlined) {
      HBRUSH box = CreateSolidBrush(RGB(40, 44, 54));
      HGDIOBJ oldBrush = SelectObject(dc, box);
      Rectangle(dc, 100 + size.cx / 2, 30, 195, 50 + size.cy);
      SelectObject(dc, oldBrush);
      DeleteObject(box);
    }
    if (Wanted().boxed) {
      HBRUSH box = CreateSolidBrush(RGB(60, 64, 74));
      RECT under{99, 39, 101 + size.cx, 41 + size.cy};
      FillRect(dc, &under, box);
      DeleteObject(box);
    }
    TextOut(dc, 100, 40, "Placeholder", 11);
    if (Wanted().struck) Line(dc, POINT{90, 40 + size.cy / 2}, POINT{195, 40 + size.cy / 2});
    if (Wanted().framed) {
      Line(dc, POINT{98, 38}, POINT{102 + size.cx, 38});
      Line(dc, POINT{102 + size.cx, 38}, POINT{102 + size.cx, 42 + size.cy});
      Line(dc, POINT{102 + size.cx, 41 + size.cy}, POINT{98, 41 + size.cy});
      Line(dc, POINT{98, 41 + size.cy}, POINT{98, 38});
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  if (Wanted().barred || Wanted().cutTwice) {
    RECT whole{10, 40, 190, 60};
    RECT first = Wanted().barred ? whole : RECT{10, 40, 40, 60};
    DrawText(dc, "A label under a bar", -1, &first, DT_LEFT | DT_SINGLELINE);
    const RECT bar = Wanted().barred ? RECT{40, 40, 90, 60} : RECT{10, 40, 40, 60};
    HBRUSH fill = CreateSolidBrush(RGB(240, 163, 57));
    FillRect(dc, &bar, fill);
    DeleteObject(fill);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, bar.left, bar.top, bar.right, bar.bottom);
    SetTextColor(dc, RGB(40, 44, 54));
    // Cut twice: the box, not a bar, holds the label both times.
    RECT again = Wanted().barred ? whole : RECT{10, 40, 40, 60};
    DrawText(dc, "A label under a bar", -1, &again, DT_LEFT | DT_SINGLELINE);
    RestoreDC(dc, saved);
    SetTextColor(dc, RGB(230, 230, 230));
  }
  if (Wanted().keyed) {
    HBRUSH key = CreateSolidBrush(RGB(255, 0, 255));
    RECT corner{180, 90, 183, 93};
    FillRect(dc, &corner, key);
    DeleteObject(key);
  }
  EndPaint(hwnd, &ps);
  return 0;
}

class PictureChecksTest : public ShotFixture {
 protected:
  void SetUp() override {
    ShotFixture::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = PaintProc;
    wc.lpszClassName = "PictureChecksTest";
    RegisterClass(&wc);
    PictureChecks::Start();
  }
  void TearDown() override {
    PictureChecks::Stop();
    ShotFixture::TearDown();
  }
  // The kinds of fault found in the window drawn so, at x on the screen.
  std::string Kinds(Drawing drawing, int x) {
    Wanted() = drawing;
    PictureChecks::Forget();
    HWND w = CreateWindowEx(0, "PictureChecksTest", "", WS_POPUP | WS_VISIBLE, x, 100, 200, 100, nullptr, nullptr,
                            nullptr, nullptr);
    const QImage picture = JxReadWindowPixels(w);
    std::string kinds;
    for (const PictureFault& f : PictureChecks::Check(w, picture)) kinds += f.kind + " ";
    DestroyWindow(w);
    return kinds;
  }
};

TEST_F(PictureChecksTest, EachFaultIsFoundAndAWindowWithoutThemPasses) {
  const struct {
    const char* what;
    Drawing drawing;
    int x;
    const char* kinds;
  } cases[] = {
      {"nothing wrong", {}, 100, ""},
      {"a text cut by its box", {true, false, false}, 100, "clipped "},
      {"two texts over each other", {false, true, false}, 100, "overlap "},
      {"a colour key left", {false, false, true}, 100, "colour-key "},
      {"partly off the screen", {}, 1200, "off-screen "},
      {"a text cut where its bitmap is put on the window", {false, false, false, true}, 100, "clipped "},
      {"a line drawn through a text's letters", {false, false, false, false, true}, 100, "struck "},
      {"a frame of lines around a text", {false, false, false, false, false, true}, 100, ""},
      {"a text drawn over a line, which shows between its letters", {false, false, false, false, false, false, true},
       100, "struck "},
      {"a text on its own box over a line", {false, false, false, false, false, false, false, true}, 100, ""},
      {"a text over a box's outline", {false, false, false, false, false, false, false, false, true}, 100, ""},
      {"a text whose middle under a bar is painted again in other colours",
       {false, false, false, false, false, false, false, false, false, true}, 100, ""},
      {"a text cut by the same box twice", {false, false, false, false, false, false, false, false, false, false, true},
       100, "clipped "},
  };
  for (const auto& c : cases) EXPECT_EQ(c.kinds, Kinds(c.drawing, c.x)) << c.what;
}

TEST_F(PictureChecksTest, ARepaintForgetsTheTextsItPaintsOver) {
  Wanted() = Drawing{false, true, false};
  PictureChecks::Forget();
  HWND w = CreateWindowEx(0, "PictureChecksTest", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, nullptr,
                          nullptr, nullptr);
  JxReadWindowPixels(w);
  // Painted again without the second text: the two no longer cover each other.
  Wanted() = Drawing{};
  InvalidateRect(w, nullptr, TRUE);
  const QImage picture = JxReadWindowPixels(w);
  EXPECT_TRUE(PictureChecks::Check(w, picture).empty());
  DestroyWindow(w);
}

// A tab control's page painted by its listener, with a line too long for the
// page: the check sees the line cut, as the control paints the page after
// its own paint.
struct LongLinePage : CJX_TabCtrlListener {
  void OnPaintPage(CJX_Sender*, CDC* dc, const RECT& page) override {
    HDC h = dc->GetSafeHdc();
    HBRUSH b = ::CreateSolidBrush(RGB(30, 34, 44));
    ::FillRect(h, &page, b);
    ::DeleteObject(b);
    ::SetBkMode(h, TRANSPARENT);
    ::SetTextColor(h, RGB(230, 230, 230));
    RECT text = page;
    ::InflateRect(&text, -10, -10);
    ::DrawText(h, "A page line far too long for the narrow page it is painted on", -1, &text,
               DT_LEFT | DT_TOP | DT_SINGLELINE);
  }
};

TEST_F(PictureChecksTest, ATextCutOnATabControlsPageIsFound) {
  PictureChecks::Forget();
  Stage stage(&owner, 200, 120);
  CJX_TabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 190, 110}, &stage, 930));
  tabs.SetTabLayoutMode(CJX_TabCtrl::kButtonMode | CJX_TabCtrl::kButtonText | CJX_TabCtrl::kRowLayout);
  LongLinePage page;
  tabs.AddListener(&page, 0);
  tabs.InsertTab(0, "Picture");
  stage.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  JxPumpMessages();
  const QImage picture = JxReadWindowPixels(stage.m_hWnd);
  std::string kinds;
  for (const PictureFault& f : PictureChecks::Check(stage.m_hWnd, picture)) kinds += f.kind + " ";
  EXPECT_EQ(kinds, "clipped ");
  tabs.RemoveListener(&page);
}

TEST(PictureChecksKnown, AKnownFaultOrItsKindInTheShotIsNotNew) {
  const std::set<std::string> known{"a\tclipped\t\"x\" shows 1", "b\tcolour-key"};
  EXPECT_TRUE(IsKnownFault(known, "a", {"clipped", "\"x\" shows 1"}));
  EXPECT_FALSE(IsKnownFault(known, "a", {"clipped", "\"y\" shows 1"}));
  EXPECT_TRUE(IsKnownFault(known, "b", {"colour-key", "3 magenta pixels"}));
  EXPECT_FALSE(IsKnownFault(known, "c", {"colour-key", "3 magenta pixels"}));
}

}  // namespace
}  // namespace shots
