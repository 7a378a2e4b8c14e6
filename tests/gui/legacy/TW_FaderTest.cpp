// The older bitmap fader: where its thumb stands for a value, clamping, page
// steps, drags, the release message after every click, double clicks that
// swap with the default, pictures loaded by name and the space bar.
#include "gui/legacy/TW_Fader.h"

#include "LegacyTestSupport.h"

#include "gui/legacy/LegacyControlServices.h"

#include <string>

namespace legacy_test {
namespace {

// Three distinct colours, so reading a single pixel tells which picture was drawn there.
constexpr COLORREF kBack = RGB(20, 24, 30);
constexpr COLORREF kThumb = RGB(200, 120, 40);
constexpr COLORREF kDefaultThumb = RGB(60, 200, 90);

// The service lambdas capture nothing and record into these globals, so SetUp has to reset them
// before each test.
std::vector<std::string> g_Loaded;
int g_Toggles = 0;

class TWFaderTest : public LegacyControlTest {
 protected:
  void SetUp() override {
    LegacyControlTest::SetUp();
    LegacyControlServices s;
    // Pictures by name: "thumb" and "default" 30 × 20, "back" 300 × 200.
    s.loadMainFrameDib = [](const char* path, CDIB** out) {
      // Each call hands out a freshly made picture through release(), which gives up ownership to
      // the receiver. A name other than "back" or "thumb" gets the default thumb's colour.
      g_Loaded.push_back(path);
      const std::string name = path;
      *out = name == "back" ? Solid(300, 200, kBack).release()
                            : Solid(30, 20, name == "thumb" ? kThumb : kDefaultThumb).release();
      return 1;
    };
    s.hasCurrentProject = [] { return true; };
    s.togglePlayback = [] { ++g_Toggles; };
    before = SetLegacyControlServices(s);
    g_Loaded.clear();
    g_Toggles = 0;
  }
  // Puts back the services that SetUp replaced; they are global, so the fakes would otherwise leak
  // into later tests.
  void TearDown() override {
    SetLegacyControlServices(before);
    LegacyControlTest::TearDown();
  }
  // Replaces the fixture's fader, so a reference from an earlier call dangles afterwards. Clearing
  // parent.sent last leaves only the messages the test itself causes.
  TW_Fader& Make(int w, int h, int maximum, int value, DWORD options, int defaultValue = 0) {
    fader = std::make_unique<TW_Fader>();
    EXPECT_TRUE(fader->Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + w, 10 + h), &parent, 31));
    fader->InitWithBitmaps(31, maximum, defaultValue, 0, value, &parent, "thumb", "default", "back", options);
    parent.sent.clear();
    return *fader;
  }
  std::vector<int> Values(UINT message) const {
    std::vector<int> out;
    for (const Sent& s : parent.Of(message)) out.push_back(static_cast<int>(s.lParam));
    return out;
  }

  LegacyControlServices before;
  std::unique_ptr<TW_Fader> fader;
};

TEST_F(TWFaderTest, ThumbCentresFollowTheDocumentedNumbers) {
  struct Case {
    int w, h, maximum, value;
    DWORD options;
    int centre;
  };
  // Horizontally the 30-pixel thumb leaves 230 - 30 = 200 pixels of travel and the centre is 15 +
  // 200 * value / maximum, so 50 gives 115. Vertically the maximum is at the top: 120 - 20 = 100
  // pixels of travel put 40 at 10 and 0 at 110.
  const Case cases[] = {{230, 20, 100, 0, TWF_HORIZONTAL, 15},   {230, 20, 100, 100, TWF_HORIZONTAL, 215},
                        {230, 20, 100, 50, TWF_HORIZONTAL, 115}, {20, 120, 40, 40, 0, 10},
                        {20, 120, 40, 0, 0, 110}};
  for (const Case& c : cases) {
    g_Loaded.clear();
    EXPECT_EQ(Make(c.w, c.h, c.maximum, c.value, c.options).GetThumbCentre(), c.centre);
    EXPECT_EQ(g_Loaded, (std::vector<std::string>{"thumb", "default", "back"}));
  }
}

TEST_F(TWFaderTest, SetPosClampsToTheMaximumAndNotifiesByOrientation) {
  TW_Fader& h = Make(230, 20, 100, 10, TWF_HORIZONTAL);
  h.SetPos(150, true);
  EXPECT_EQ(h.GetPos(), 100);
  EXPECT_EQ(Values(TW_MSG_FADER_HCHANGED), (std::vector<int>{100}));
  TW_Fader& v = Make(20, 120, 40, 10, 0);
  v.SetPos(20, true);
  // The quiet setter clamps to 0 as well but sends nothing, which is why only the 20 is listed
  // below.
  v.SetPosQuiet(-5);
  EXPECT_EQ(v.GetPos(), 0);
  EXPECT_EQ(Values(TW_MSG_FADER_VCHANGED), (std::vector<int>{20}));
}

TEST_F(TWFaderTest, PageStepsStayInsideTheRange) {
  TW_Fader& f = Make(230, 20, 100, 99, TWF_HORIZONTAL);
  // Left of the thumb, so the value goes down by one page, here 2.
  Click(f, 5, 10);
  EXPECT_EQ(f.GetPos(), 97);
  Wait(1000);
  Click(f, 228, 10);
  EXPECT_EQ(f.GetPos(), 99);
  Wait(1000);
  // Another page from 99 would reach 101; the step is dropped whole and the value does not move up
  // to 100.
  Click(f, 228, 10);
  EXPECT_EQ(f.GetPos(), 99);
  // Every release reports, changed or not.
  EXPECT_EQ(Values(TW_MSG_FADER_RELEASED), (std::vector<int>{97, 99, 99}));
}

TEST_F(TWFaderTest, AClickOnTheThumbWithoutMovingReportsTheUnchangedValueOnRelease) {
  TW_Fader& f = Make(230, 20, 100, 50, TWF_HORIZONTAL);
  Click(f, 115, 10);
  EXPECT_EQ(parent.Messages(), (std::vector<UINT>{TW_MSG_FADER_RELEASED}));
  EXPECT_EQ(Values(TW_MSG_FADER_RELEASED), (std::vector<int>{50}));
}

TEST_F(TWFaderTest, DraggingMovesTheThumbByThePointersMovement) {
  TW_Fader& f = Make(230, 20, 100, 50, TWF_HORIZONTAL);
  // The grab offset of 5 is kept during the drag. Moving 20 of the 200 travel pixels adds 10, so
  // 50 becomes 60 and the thumb does not jump to centre itself on the pointer.
  Press(f, 120, 10);  // 5 right of the centre
  Move(f, 140, 10);
  EXPECT_EQ(f.GetPos(), 60);
  Move(f, 400, 10);
  EXPECT_EQ(f.GetPos(), 100);
  Release(f, 400, 10);
  EXPECT_EQ(Values(TW_MSG_FADER_HCHANGED), (std::vector<int>{60, 100}));
}

TEST_F(TWFaderTest, TwoDoubleClicksReturnToTheValueBeforeTheFirst) {
  TW_Fader& f = Make(230, 20, 100, 70, TWF_HORIZONTAL, 20);
  const int x = f.GetThumbCentre();
  Click(f, x, 10);
  Click(f, x, 10);
  EXPECT_EQ(f.GetPos(), 20);
  // Long enough that the next click starts a new pair and is not taken as part of the last one.
  Wait(1000);
  // The thumb has moved from 155 to 55, so its centre is asked for again; the old x would hit the
  // track and page.
  Click(f, f.GetThumbCentre(), 10);
  Click(f, f.GetThumbCentre(), 10);
  EXPECT_EQ(f.GetPos(), 70);
  EXPECT_EQ(Values(TW_MSG_FADER_HCHANGED), (std::vector<int>{20, 70}));
}

TEST_F(TWFaderTest, TheDefaultThumbShowsAtTheDefaultValue) {
  TW_Fader& f = Make(230, 20, 100, 50, TWF_HORIZONTAL, 0);
  // At 50 the thumb covers x 100 to 129, so 115 shows it and 60 shows the background.
  EXPECT_EQ(At(f, 115, 10), kThumb);
  EXPECT_EQ(At(f, 60, 10), kBack);
  f.SetPos(0, false);
  EXPECT_EQ(At(f, 15, 10), kDefaultThumb);
}

TEST_F(TWFaderTest, WithoutAMainFrameNoPictureIsLoaded) {
  // The returned services are ignored on purpose: TearDown still restores the set saved by SetUp.
  SetLegacyControlServices(LegacyControlServices{});
  TW_Fader& f = Make(230, 20, 100, 50, TWF_HORIZONTAL);
  EXPECT_NE(At(f, 115, 10), kThumb);
}

TEST_F(TWFaderTest, TheSpaceBarTogglesPlaybackOncePerPress) {
  TW_Fader& f = Make(230, 20, 100, 50, TWF_HORIZONTAL);
  f.SetFocus();
  f.SendMessage(WM_KEYDOWN, VK_SPACE, 1);
  // Bit 30 of lParam marks a key that was already down, so this is an auto-repeat and must not
  // toggle again.
  f.SendMessage(WM_KEYDOWN, VK_SPACE, 1 | (1 << 30));
  f.SendMessage(WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(g_Toggles, 1);
}

}  // namespace
}  // namespace legacy_test
