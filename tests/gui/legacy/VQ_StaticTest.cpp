// The player-style static: its backgrounds, where its lines land (centred,
// right-aligned, highlighted), how a too wide line is shortened, and the click
// and drag it reports.
#include "gui/legacy/QUIVR/VQ_Static.h"

#include "LegacyTestSupport.h"

namespace legacy_test {
namespace {

constexpr COLORREF kText = RGB(255, 0, 0);

// The box round the pixels of one colour.
RECT BoxOf(const QImage& image, COLORREF colour) {
  // Starts inside out, so a colour that never occurs leaves right and bottom at -1; callers test
  // for that. Otherwise right and bottom are exclusive, one past the last matching pixel. Only
  // exact matches count, so blended edge pixels are left out.
  RECT box{image.width(), image.height(), -1, -1};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (gui_test::PixelAt(image, x, y) == colour) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

// The drag callback is a plain function without a context argument, so the points are collected in
// a global that the test clears first.
std::vector<POINT> g_Dragged;
void NoteDrag(int x, int y, VQ_Static*) { g_Dragged.push_back(POINT{x, y}); }

class VQStaticTest : public LegacyControlTest {
 protected:
  // style goes to the window when it is created, flags to the control's own Init; the alignment
  // test depends on the two being separate.
  VQ_Static& Make(DWORD style, DWORD flags, const std::string& text, int w = 200, int h = 40) {
    label = std::make_unique<VQ_Static>();
    EXPECT_TRUE(label->Create("", WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 10 + w, 10 + h), &parent, 950));
    VQ_StaticInit init;
    init.commandId = 950;
    init.text = text;
    init.fontHeight = 16;
    init.textColor = kText;
    init.flags = flags;
    label->Init(init);
    return *label;
  }
  std::unique_ptr<VQ_Static> label;
};

TEST_F(VQStaticTest, EachBackgroundFlagPaintsItsGround) {
  auto picture = Solid(50, 50, RGB(10, 120, 200));
  struct Case {
    DWORD flags;
    bool image;
    COLORREF ground;
  };
  for (Case c : {Case{VQS_BLACK, false, RGB(0, 0, 0)}, Case{VQS_SOLID, false, RGB(128, 128, 128)},
                 Case{0, true, RGB(10, 120, 200)}, Case{0, false, RGB(192, 192, 192)}}) {
    label = std::make_unique<VQ_Static>();
    ASSERT_TRUE(label->Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &parent, 951));
    VQ_StaticInit init;
    init.commandId = 951;
    init.flags = c.flags;
    // The comma operators keep all three assignments under the if; right and bottom select the
    // whole 50 × 50 picture.
    if (c.image) init.background = picture.get(), init.right = 50, init.bottom = 50;
    label->Init(init);
    EXPECT_EQ(At(*label, 3, 3), c.ground) << c.flags;
  }
}

TEST_F(VQStaticTest, WithoutTheStyleFlagARightAlignedStaticIsStillCentred) {
  const RECT centred = BoxOf(Pixels(Make(SS_RIGHT, VQS_BLACK, "Mid")), kText);
  EXPECT_NEAR((centred.left + centred.right) / 2, 100, 3);
  // With the flag SS_RIGHT counts: the text ends within 4 pixels of the right edge of 200. It also
  // starts at the top, whereas a 16-pixel font centred in 40 would begin near 12.
  const RECT right = BoxOf(Pixels(Make(SS_RIGHT, VQS_BLACK | VQS_WINDOW_STYLE_ALIGN, "Mid")), kText);
  EXPECT_GE(right.right, 196);
  EXPECT_LT(right.top, 10);
}

TEST_F(VQStaticTest, TheHighlightCopyLiesOnePixelRightAndBelowTheText) {
  const RECT plain = BoxOf(Pixels(Make(0, VQS_BLACK, "Hi")), RGB(255, 255, 255));
  // No white pixel at all, so the box is still the empty one with right at -1.
  EXPECT_LT(plain.right, 0);
  const QImage image = Pixels(Make(0, VQS_BLACK | VQS_WHITE_HIGHLIGHT, "Hi"));
  const RECT text = BoxOf(image, kText), white = BoxOf(image, RGB(255, 255, 255));
  // Right and bottom are compared because the shifted copy sticks out there, beyond anything the
  // red text can cover.
  EXPECT_EQ(white.right, text.right + 1);
  EXPECT_EQ(white.bottom, text.bottom + 1);
}

TEST_F(VQStaticTest, MultiLineTextIsCentredAsABlockAndNotShortened) {
  VQ_Static& s = Make(0, VQS_BLACK, "Top line\nBottom", 60, 60);
  const RECT box = BoxOf(Pixels(s), kText);
  EXPECT_NEAR((box.top + box.bottom) / 2, 30, 4);
  EXPECT_LT(box.left, 5);
}

TEST_F(VQStaticTest, ATooWideLineTakesTheFirstShorteningThatFits) {
  VQ_Static& s = Make(0, VQS_BLACK, "x");
  // A new DC does not have the control's font, so it is selected before any text is measured.
  CClientDC dc(&s);
  ::SelectObject(dc.GetSafeHdc(), reinterpret_cast<HFONT>(s.SendMessage(WM_GETFONT)));
  auto width = [&dc](const char* t) { return dc.GetTextExtent(t, static_cast<int>(strlen(t))).cx; };
  EXPECT_EQ(VQ_Static::ShortenLine(&dc, "ABCDEF", width("AB...") + 1), "AB...");
  // Nothing fits into one pixel; the shortest candidate is returned even though it is too wide.
  EXPECT_EQ(VQ_Static::ShortenLine(&dc, "ABCDEF", 1), "A...");
  // Three characters are returned unchanged however narrow the room is, unlike the button's
  // FitCaption, which makes "A..." of them.
  EXPECT_EQ(VQ_Static::ShortenLine(&dc, "ABC", 1), "ABC");
}

TEST_F(VQStaticTest, AClickReachesTheNotifyWindowAndADragReachesTheCallback) {
  VQ_Static& s = Make(0, VQS_BLACK, "drag");
  Click(s, 5, 5);
  ASSERT_EQ(parent.Of(VQ_MSG_STATIC_CLICKED).size(), 1u);
  EXPECT_EQ(parent.Of(VQ_MSG_STATIC_CLICKED)[0].wParam, 950u);
  g_Dragged.clear();
  s.SetDragCallback(NoteDrag);
  // No button is down, so moving is not a drag.
  Move(s, 50, 5);
  EXPECT_TRUE(g_Dragged.empty());
  Wait(1000);  // no double click
  Press(s, 5, 5);
  // x 300 lies outside the 200-pixel label, yet it is reported unclamped and relative to the
  // label. The move after the release adds nothing, hence one entry.
  Move(s, 300, 20);
  Release(s, 300, 20);
  Move(s, 40, 5);
  ASSERT_EQ(g_Dragged.size(), 1u);
  EXPECT_EQ(g_Dragged[0].x, 300);
}

}  // namespace
}  // namespace legacy_test
