// The older static text and bitmap button: clicks, double and right clicks
// posted as commands, toggling, auto-repeat counted in timer ticks, hints with
// arguments written into the dialog's hint control, the pressed look without
// a pressed picture, and multi-line text centred as a block.
#include "gui/legacy/TW_Static.h"
#include "gui/legacy/TW_UniButton.h"

#include "LegacyTestSupport.h"

#include "gui/legacy/LegacyControlServices.h"
#include "platform/win/StringTable.h"

#include <string>

namespace legacy_test {
namespace {

constexpr COLORREF kNormal = RGB(70, 90, 160);
constexpr COLORREF kPressed = RGB(160, 60, 60);
// Both the static made in SetUp and the hintControlId given to the controls use this id; that is
// how a hint finds its way there.
constexpr int kHintId = 4000;

class TWControlsTest : public LegacyControlTest {
 protected:
  void SetUp() override {
    LegacyControlTest::SetUp();
    LegacyControlServices s;
    s.loadMainFrameDib = [](const char* path, CDIB** out) {
      if (std::string(path) == "split")  // 30 x 12: left half normal, right half pressed
        *out = Picture(30, 12, [](int x, int) { return x < 15 ? kNormal : kPressed; }).release();
      else
        *out = Solid(60, 24, std::string(path) == "pressed" ? kPressed : kNormal).release();
      return 1;
    };
    // The former services are kept so that TearDown can put them back for later tests.
    before = SetLegacyControlServices(s);
    const auto folder = jxtest::ScratchDir("strings");
    // Each line is an id, a tab and the text. 9001 has two places for arguments, 9002 none.
    jxtest::WriteFileText(folder / "strings.txt", "9001\tGain of %s in %s\n9002\tPlain hint\n");
    JxSetStringTableFolder(folder.string());
    hint.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 250, 300, 270), &parent, kHintId);
  }
  void TearDown() override {
    JxSetStringTableFolder("");
    SetLegacyControlServices(before);
    LegacyControlTest::TearDown();
  }
  TW_UniButton& Make(DWORD flags, bool pressedImage = true, std::vector<std::string> arguments = {}) {
    // Assigning the new button destroys the one before, so a reference from an earlier call is
    // dead after the next Make.
    button = std::make_unique<TW_UniButton>();
    EXPECT_TRUE(button->Create("", WS_CHILD | WS_VISIBLE, CRect(20, 20, 80, 44), &parent, 501));
    TW_UniButtonInit init;
    init.controlId = 501;
    init.normalImage = "normal";
    if (pressedImage) init.pressedImage = "pressed";
    init.flags = flags;
    init.hintControlId = kHintId;
    // The choice has to come before the next line, which moves the arguments away and may leave
    // the vector empty.
    init.hintStringId = arguments.empty() ? 9002 : 9001;
    init.hintArguments = std::move(arguments);
    button->Init(init);
    // Messages from creation and Init are dropped, so tests count only what their own input
    // causes.
    parent.sent.clear();
    return *button;
  }
  std::string HintText() {
    char text[256] = {};
    ::GetWindowText(hint.GetSafeHwnd(), text, sizeof text);
    return text;
  }

  LegacyControlServices before;
  CStatic hint;
  std::unique_ptr<TW_UniButton> button;
};

TEST_F(TWControlsTest, ClicksDoubleAndRightClicksArePostedAsCommands) {
  TW_UniButton& b = Make(0);
  Click(b, 10, 10);
  Click(b, 10, 10);
  // The pause keeps the right click apart from the double click before it; the second click, with
  // no pause, is the one reported as TWB_DOUBLECLICK.
  Wait(1000);
  Click(b, 10, 10, VK_RBUTTON);
  EXPECT_EQ(parent.Codes(), (std::vector<int>{TWB_CLICK, TWB_DOUBLECLICK, TWB_CLICK, TWB_RIGHTCLICK}));
  // WM_COMMAND carries the control id in the low word of wParam.
  EXPECT_EQ(LOWORD(parent.Of(WM_COMMAND)[0].wParam), 501);
}

TEST_F(TWControlsTest, AToggleClickedTwiceIsUncheckedAndIgnoresSetCheckWhileHeld) {
  TW_UniButton& b = Make(TWB_TOGGLE);
  Click(b, 10, 10);
  EXPECT_EQ(b.GetCheckState(), 1);
  Wait(1000);
  Click(b, 10, 10);
  EXPECT_EQ(b.GetCheckState(), 0);
  Wait(1000);
  Press(b, 10, 10);
  // The button is held here, so the request to check it has no effect. The release at (300, 200)
  // is outside the 60 x 24 button and does not toggle either, which leaves the state at 0.
  b.SendMessage(BM_SETCHECK, 1);
  Release(b, 300, 200);
  EXPECT_EQ(b.SendMessage(BM_GETCHECK), 0);
  // A button without TWB_TOGGLE has no check state and answers -1.
  EXPECT_EQ(Make(0).GetCheckState(), -1);
}

TEST_F(TWControlsTest, AutoRepeatClicksFromTheFifthTickAndOnceMoreOnRelease) {
  TW_UniButton& b = Make(TWB_AUTOREPEAT);
  Press(b, 10, 10);
  // The first four ticks stay silent and ticks five to nine click once each: 9 - 4 = 5. The
  // release over the button adds the sixth.
  for (int tick = 0; tick < 9; ++tick) Wait(180);
  EXPECT_EQ(parent.Codes().size(), 5u);
  Release(b, 10, 10);
  EXPECT_EQ(parent.Codes().size(), 6u);
}

TEST_F(TWControlsTest, HintsAreFilledFromTheArgumentsAndTheRestStaysWhenTheyRunOut) {
  EXPECT_EQ(Make(TWB_HINT_ARGUMENTS, true, {"the left", "the mix"}).GetHint(), "Gain of the left in the mix");
  // With one argument for two places, the second %s stays in the text as it is.
  TW_UniButton& b = Make(TWB_HINT_ARGUMENTS, true, {"the left"});
  EXPECT_EQ(b.GetHint(), "Gain of the left in %s");
  Move(b, 10, 10);
  EXPECT_EQ(HintText(), "Gain of the left in %s");
  // Moving off the button empties the hint control again.
  Move(b, 300, 200);
  EXPECT_EQ(HintText(), "");
}

TEST_F(TWControlsTest, PressedLooksFromThePictureOrSunkInAnEdge) {
  TW_UniButton& b = Make(0);
  EXPECT_EQ(At(b, 30, 12), kNormal);
  Press(b, 30, 12);
  EXPECT_EQ(At(b, 30, 12), kPressed);
  Release(b, 30, 12);
  TW_UniButton& plain = Make(0, false);
  // Without this pause the press could count as the second half of a double click.
  Wait(1000);
  Press(plain, 30, 12);
  EXPECT_TRUE(plain.ShowsPressedLook());
  // The corner pixel belongs to the sunken edge, while (3, 3) already lies within it and still
  // shows the normal picture.
  EXPECT_NE(At(plain, 0, 0), kNormal);
  EXPECT_EQ(At(plain, 3, 3), kNormal);
  Release(plain, 30, 12);
  EXPECT_EQ(At(plain, 0, 0), kNormal);
}

TEST_F(TWControlsTest, AMultiLineCentredStaticIsCentredAsABlock) {
  TW_Static text;
  ASSERT_TRUE(text.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 60, 130, 140), &parent, 502));
  TW_StaticInit init;
  init.controlId = 502;
  // Three lines of height 14 take about 42 of the 80 pixels, so a centred block runs from about 19
  // to 61 with its middle at 40. Laid out from the top, its middle would be near 21, outside the
  // tolerance of 6.
  init.text = "One\nTwo\nThree";
  init.fontHeight = 14;
  init.textColor = RGB(255, 0, 0);
  init.flags = TWS_BLACK;
  text.Init(init);
  const QImage image = Pixels(text);
  int top = image.height(), bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (gui_test::PixelAt(image, x, y) == RGB(255, 0, 0)) top = std::min(top, y), bottom = std::max(bottom, y);
  EXPECT_NEAR((top + bottom) / 2, 40, 6);
  EXPECT_GT(top, 10);
  // The new text is held by the control itself: GetText returns it, while the window text stays
  // empty.
  text.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Changed"));
  EXPECT_EQ(text.GetText(), "Changed");
  char window[32] = {};
  ::GetWindowText(text.GetSafeHwnd(), window, sizeof window);
  EXPECT_STREQ(window, "");
}

TEST_F(TWControlsTest, TheStaticWritesItsHintWhileThePointerIsOverIt) {
  TW_Static text;
  ASSERT_TRUE(text.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 60, 130, 90), &parent, 503));
  TW_StaticInit init;
  init.hintControlId = kHintId;
  init.hintStringId = 9002;
  text.Init(init);
  Move(text, 5, 5);
  EXPECT_EQ(HintText(), "Plain hint");
}

// A stretched button shows its whole picture scaled to the button; without
// stretching the picture sits 1:1 at the top left corner.
TEST_F(TWControlsTest, StretchedPicturesFillTheButton) {
  // Make always uses the plain pictures, so the button is built by hand here.
  for (const bool stretch : {true, false}) {
    button = std::make_unique<TW_UniButton>();
    ASSERT_TRUE(button->Create("", WS_CHILD | WS_VISIBLE, CRect(20, 20, 80, 44), &parent, 502));
    TW_UniButtonInit init;
    init.controlId = 502;
    init.normalImage = "split";  // 30 x 12: left half kNormal, right half kPressed
    init.flags = stretch ? TWB_STRETCH : 0;
    button->Init(init);
    TW_UniButton& b = *button;
    EXPECT_EQ(At(b, 5, 5), kNormal) << stretch;
    // Stretching doubles 30 x 12 to 60 x 24, so button column 20 shows picture column 10, in the
    // left half. Unstretched it is column 20, in the right half.
    EXPECT_EQ(At(b, 20, 5), stretch ? kNormal : kPressed) << stretch;
    if (stretch)
      EXPECT_EQ(At(b, 50, 20), kPressed);
    else
      EXPECT_NE(At(b, 50, 20), kPressed);  // beyond the picture
  }
}

}  // namespace
}  // namespace legacy_test
