// The player-style fader driven by mouse input and the wheel message: the
// positions and thumb pixels the documented numbers give, drags past the ends,
// page steps, double-click resets, step mode and what the notify window and
// the parent hear, and the thumb drawn from its pictures.
#include "gui/legacy/QUIVR/VQ_Fader.h"

#include "LegacyTestSupport.h"

namespace legacy_test {
namespace {

constexpr COLORREF kTrack = RGB(50, 54, 64);
constexpr COLORREF kThumb = RGB(230, 140, 30);
constexpr COLORREF kDefault = RGB(30, 200, 120);
constexpr COLORREF kFlash = RGB(250, 250, 90);
constexpr int kId = 77;

class VQFaderTest : public LegacyControlTest {
 protected:
  void SetUp() override {
    LegacyControlTest::SetUp();
    track = Solid(200, 120, kTrack);
    // Thumbs of 10 × 20 side by side (horizontal) and of 20 × 10 one below the
    // other (vertical): normal, default, flash.
    thumbs = Picture(200, 120, [](int x, int y) {
      const int slot = y < 20 ? x / 10 : (y - 20) / 10;
      return slot == 0 ? kThumb : slot == 1 ? kDefault : slot == 2 ? kFlash : RGB(255, 0, 255);
    });
  }
  // Horizontal: 200 × 20, thumb 10 × 20. Vertical: 20 × 100, thumb 20 × 10.
  VQ_Fader& Make(DWORD flags, int maximum = 100, int reference = 50, int position = 20) {
    fader = std::make_unique<VQ_Fader>();
    const bool horizontal = flags & VQF_HORIZONTAL;
    EXPECT_TRUE(fader->Create("", WS_CHILD | WS_VISIBLE,
                              horizontal ? CRect(10, 10, 210, 30) : CRect(10, 10, 30, 110), &parent, kId));
    if (horizontal)
      fader->Init(kId, maximum, reference, position, &parent, track.get(), thumbs.get(), flags, 0, 0, 200, 20, 10,
                  20);
    else
      fader->Init(kId, maximum, reference, position, &parent, track.get(), thumbs.get(), flags, 0, 20, 20, 120, 20,
                  10);
    fader->RecalcLayout();
    parent.sent.clear();
    return *fader;
  }
  std::vector<int> Positions(UINT message) const {
    std::vector<int> out;
    for (const Sent& s : parent.Of(message)) out.push_back(static_cast<int>(s.lParam));
    return out;
  }

  std::unique_ptr<CDIB> track, thumbs;
  std::unique_ptr<VQ_Fader> fader;
};

TEST_F(VQFaderTest, PositionsMapOntoTheTrackBetweenItsEnds) {
  VQ_Fader& h = Make(VQF_HORIZONTAL);
  EXPECT_EQ(h.GetNearEnd(), 5);
  EXPECT_EQ(h.GetFarEnd(), 195);
  EXPECT_EQ(h.GetThumbPixel(), 43);
  VQ_Fader& v = Make(0, 100, 50, 100);
  EXPECT_EQ(v.GetThumbPixel(), v.GetNearEnd());
  EXPECT_EQ(v.GetThumbRect().top, 0);
  VQ_Fader& flat = Make(VQF_HORIZONTAL, 0, 0, 0);
  EXPECT_EQ(flat.GetThumbPixel(), flat.GetFarEnd());
}

TEST_F(VQFaderTest, ADragReportsEachMoveAndItsEnd) {
  VQ_Fader& f = Make(VQF_HORIZONTAL);
  parent.recordMouse = true;
  Press(f, 43, 10);
  EXPECT_TRUE(f.IsDragging());
  Move(f, 63, 10);
  EXPECT_EQ(f.GetPos(), 31);
  Release(f, 63, 10);
  EXPECT_EQ(Positions(VQ_MSG_FADER_HPOS), (std::vector<int>{31}));
  ASSERT_EQ(parent.Of(VQ_MSG_FADER_DRAG_BEGIN).size(), 1u);
  EXPECT_EQ(Positions(VQ_MSG_FADER_DRAG_END), (std::vector<int>{31}));
  const auto scrolls = parent.Of(WM_HSCROLL);
  ASSERT_EQ(scrolls.size(), 2u);
  EXPECT_EQ(LOWORD(scrolls[0].wParam), 0);
  EXPECT_EQ(LOWORD(scrolls[1].wParam), SB_THUMBPOSITION);
  EXPECT_EQ(HIWORD(scrolls[1].wParam), 31);
  const auto ups = parent.Of(WM_LBUTTONUP);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(LOWORD(ups[0].lParam), 63);
}

TEST_F(VQFaderTest, BeyondTheFarEndTheThumbWaitsForThePointerToComeBack) {
  VQ_Fader& f = Make(VQF_HORIZONTAL);
  Press(f, 43, 10);
  Move(f, 300, 10);  // 257 past the press: the end (195) was passed at x 195
  EXPECT_EQ(f.GetPos(), 100);
  EXPECT_EQ(LOWORD(parent.Of(WM_HSCROLL).back().wParam), 6);
  Move(f, 250, 10);
  EXPECT_EQ(f.GetPos(), 100);
  EXPECT_EQ(f.GetThumbPixel(), 195);
  Move(f, 185, 10);
  EXPECT_EQ(f.GetThumbPixel(), 185);
  EXPECT_LT(f.GetPos(), 100);
  Release(f, 185, 10);
}

TEST_F(VQFaderTest, APageStepThatWouldLeaveTheRangeDoesNothing) {
  VQ_Fader& f = Make(VQF_HORIZONTAL, 100, 50, 95);
  Click(f, 5, 10);
  EXPECT_EQ(f.GetPos(), 85);
  Wait(1000);
  Click(f, 199, 10);
  EXPECT_EQ(f.GetPos(), 95);
  Wait(1000);
  Click(f, 199, 10);
  EXPECT_EQ(f.GetPos(), 95);
  EXPECT_EQ(Positions(VQ_MSG_FADER_HPOS), (std::vector<int>{85, 95}));
}

TEST_F(VQFaderTest, DoubleClicksSwapBetweenTheReferenceAndThePreviousValue) {
  VQ_Fader& f = Make(VQF_HORIZONTAL, 100, 50, 30);
  const RECT t = f.GetThumbRect();
  const int x = (t.left + t.right) / 2;
  Click(f, x, 10);
  Click(f, x, 10);
  EXPECT_EQ(f.GetPos(), 50);
  Wait(1000);
  const RECT t2 = f.GetThumbRect();
  Click(f, (t2.left + t2.right) / 2, 10);
  Click(f, (t2.left + t2.right) / 2, 10);
  EXPECT_EQ(f.GetPos(), 30);
}

TEST_F(VQFaderTest, AThinThumbCanBeGrabbedThreePixelsBeyondItsEnds) {
  struct Case {
    int thumb;
    bool grabbedBeside;
  };
  for (Case c : {Case{6, true}, Case{7, false}}) {
    VQ_Fader& f = Make(VQF_HORIZONTAL);
    f.SetThumbSize(c.thumb, 20);
    f.RecalcLayout();
    const RECT t = f.GetThumbRect();
    // With the 8-pixel minimum the thumb rectangle is at least 8 wide; beside
    // its ends still counts for the thin one only.
    EXPECT_EQ(f.HitTest(t.left - 2, 10) == 1, c.grabbedBeside && (t.right - t.left) <= 6) << c.thumb;
    EXPECT_EQ(f.HitTest(t.left + 1, 10), 1);
  }
}

TEST_F(VQFaderTest, StepModeSendsOneMessagePerUnitCarryingTheNewPosition) {
  VQ_Fader& f = Make(VQF_HORIZONTAL | VQF_STEP_MODE, 100, 50, 10);
  const int start = f.GetThumbPixel();
  Press(f, start, 10);
  parent.sent.clear();
  Move(f, f.GetNearEnd() + 25, 10);  // 25 of 190 pixels: 13
  EXPECT_EQ(f.GetPos(), 13);
  EXPECT_EQ(Positions(VQ_MSG_FADER_HPOS), (std::vector<int>{13, 13, 13}));
  EXPECT_TRUE(parent.Of(WM_HSCROLL).empty());
  Release(f, f.GetNearEnd() + 25, 10);
}

TEST_F(VQFaderTest, VerticalStepModeFramesThePerUnitMessages) {
  VQ_Fader& f = Make(VQF_STEP_MODE, 90, 0, 0);
  Press(f, 10, f.GetThumbPixel());
  parent.sent.clear();
  Move(f, 10, f.GetThumbPixel() - 2);
  EXPECT_EQ(f.GetPos(), 2);
  EXPECT_EQ(parent.Messages(), (std::vector<UINT>{VQ_MSG_FADER_STEPS_BEGIN, WM_VSCROLL, VQ_MSG_FADER_VPOS, WM_VSCROLL,
                                                   VQ_MSG_FADER_VPOS, VQ_MSG_FADER_STEPS_END}));
  EXPECT_EQ(parent.Of(VQ_MSG_FADER_STEPS_BEGIN)[0].lParam, 2);
  EXPECT_EQ(Positions(VQ_MSG_FADER_VPOS), (std::vector<int>{1, 2}));
  Release(f, 10, 0);
}

TEST_F(VQFaderTest, WheelStepsByTenOrByOneWithShiftAndStopsAtTheLimit) {
  VQ_Fader& f = Make(VQF_HORIZONTAL, 100, 50, 95);
  EXPECT_EQ(f.SendMessage(VQ_MSG_WHEEL_STEP, static_cast<WPARAM>(static_cast<WORD>(-120))), 1);
  EXPECT_EQ(f.GetPos(), 85);
  JxInputKey(VK_SHIFT, true);
  JxPumpMessages();
  f.SendMessage(VQ_MSG_WHEEL_STEP, 120);
  EXPECT_EQ(f.GetPos(), 86);
  JxInputKey(VK_SHIFT, false);
  JxPumpMessages();
  f.SendMessage(VQ_MSG_WHEEL_STEP, 120);
  EXPECT_EQ(f.GetPos(), 96);
  f.SendMessage(VQ_MSG_WHEEL_STEP, 120);
  EXPECT_EQ(f.GetPos(), 100);
  parent.sent.clear();
  f.SendMessage(VQ_MSG_WHEEL_STEP, 120);
  EXPECT_TRUE(parent.sent.empty());
}

TEST_F(VQFaderTest, TheThumbIsDrawnOverTheTrackAndTheDefaultThumbAtTheReference) {
  VQ_Fader& f = Make(VQF_HORIZONTAL, 100, 50, 20);
  EXPECT_EQ(At(f, 43, 10), kThumb);
  EXPECT_EQ(At(f, 120, 10), kTrack);
  f.SetPos(50, false);
  EXPECT_EQ(At(f, 100, 10), kDefault);
  f.SendMessage(WM_TIMER, 5);
  EXPECT_EQ(At(f, 100, 10), kFlash);
}

TEST_F(VQFaderTest, SetPosIgnoresValuesOutsideTheRangeAndNotifiesOnRequest) {
  VQ_Fader& f = Make(VQF_HORIZONTAL);
  f.SetPos(101, true);
  f.SetPos(-1, true);
  EXPECT_EQ(f.GetPos(), 20);
  EXPECT_TRUE(parent.sent.empty());
  f.SetPos(40, true);
  EXPECT_EQ(parent.Messages(), (std::vector<UINT>{WM_HSCROLL, VQ_MSG_FADER_HPOS}));
  f.SetPosNoNotify(60);
  EXPECT_EQ(f.GetPos(), 60);
  EXPECT_EQ(parent.sent.size(), 2u);
}

}  // namespace
}  // namespace legacy_test

namespace legacy_test {
namespace {

TEST_F(VQFaderTest, MovingOverTheFaderShowsItsStatusText) {
  VQ_Fader& f = Make(VQF_HORIZONTAL);
  CStatic status;
  ASSERT_TRUE(status.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 200, 200, 220), &parent, 90));
  f.m_hStatusWnd = status.GetSafeHwnd();
  f.m_strText = "Volume of the left channel";
  Move(f, 100, 10);
  char text[64] = {};
  ::GetWindowText(status.GetSafeHwnd(), text, sizeof text);
  EXPECT_STREQ(text, "Volume of the left channel");
}

// A background with border insets keeps its borders unscaled and stretches
// only its inside; without insets the borders stretch with the rest.
TEST_F(VQFaderTest, BorderInsetsKeepTheBackgroundsEdgesUnscaled) {
  constexpr COLORREF kEdge = RGB(200, 200, 210), kInside = RGB(60, 70, 90);
  // 100 x 20 with 4-pixel edges left and right, drawn on a fader 200 wide.
  track = Picture(100, 20, [](int x, int) { return x < 4 || x >= 96 ? kEdge : kInside; });
  for (const bool insets : {true, false}) {
    fader = std::make_unique<VQ_Fader>();
    ASSERT_TRUE(fader->Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 30), &parent, kId));
    const RECT border{4, 0, 4, 0};
    fader->InitWithArea(kId, 100, 50, 50, &parent, track.get(), VQF_HORIZONTAL, 0, 0, 100, 20,
                        insets ? &border : nullptr);
    fader->RecalcLayout();
    EXPECT_EQ(At(*fader, 2, 10), kEdge) << insets;
    EXPECT_EQ(At(*fader, 197, 10), kEdge) << insets;
    EXPECT_EQ(At(*fader, 6, 10), insets ? kInside : kEdge) << insets;  // stretched edges are 8 wide
    EXPECT_EQ(At(*fader, 193, 10), insets ? kInside : kEdge) << insets;
    EXPECT_EQ(At(*fader, 40, 10), kInside) << insets;
  }
}

// A highlighted range draws the background in three parts: before and after
// from the background, the range itself from the area background.
TEST_F(VQFaderTest, AHighlightedRangeComesFromTheAreaBackground) {
  constexpr COLORREF kArea = RGB(90, 40, 120);
  VQ_Fader& f = Make(VQF_HORIZONTAL, 100, 0, 0);
  auto area = Solid(200, 20, kArea);
  f.SetAreaBackgroundImage(area.get(), 0, 0, 200, 20);
  f.SetHighlightRange(40, 60, true);
  const int low = 5 + 190 * 40 / 100, high = 5 + 190 * 60 / 100;  // pixels 81 and 119
  EXPECT_EQ(At(f, low - 2, 10), kTrack);
  EXPECT_EQ(At(f, low + 1, 10), kArea);
  EXPECT_EQ(At(f, 100, 10), kArea);
  EXPECT_EQ(At(f, high - 2, 10), kArea);
  EXPECT_EQ(At(f, high + 1, 10), kTrack);
  EXPECT_EQ(At(f, 180, 10), kTrack);
  // An empty range draws the plain background.
  f.SetHighlightRange(60, 40, true);
  EXPECT_EQ(At(f, 100, 10), kTrack);
}

// The area bar from the reference to the thumb with caps: a left cap at the
// reference, the middle stretched out of its strip, the end under the thumb.
TEST_F(VQFaderTest, ACappedAreaBarRunsFromTheReferenceToTheThumb) {
  constexpr COLORREF kCap = RGB(240, 40, 40), kMiddle = RGB(40, 220, 80), kRest = RGB(40, 80, 240);
  VQ_Fader& f = Make(VQF_HORIZONTAL, 100, 0, 50);  // thumb pixel 100
  auto area = Picture(200, 20, [](int x, int) { return x < 4 ? kCap : x < 6 ? kMiddle : kRest; });
  const RECT r{0, 0, 200, 20};
  f.SetAreaImage(area.get(), &r);
  f.SetAreaCaps(4, 2);
  f.SetPos(50, false);
  EXPECT_EQ(f.GetThumbPixel(), 100);
  EXPECT_EQ(At(f, 1, 10), kCap);
  EXPECT_EQ(At(f, 3, 10), kCap);
  EXPECT_EQ(At(f, 5, 10), kMiddle);
  EXPECT_EQ(At(f, 50, 10), kMiddle);
  EXPECT_EQ(At(f, 94, 10), kMiddle);
  EXPECT_EQ(At(f, 100, 10), kThumb);
  EXPECT_EQ(At(f, 150, 10), kTrack);
  // Without caps the area picture's own columns are drawn in place.
  f.SetAreaCaps(0, 0);
  f.SetPos(40, false);
  f.SetPos(50, false);
  EXPECT_EQ(At(f, 50, 10), kRest);
  EXPECT_EQ(At(f, 5, 10), kMiddle);
}

}  // namespace
}  // namespace legacy_test
