// The player-style button driven by mouse input: the messages its parent gets
// for presses, releases, clicks, double and right clicks and auto-repeat, the
// toggle state, and the pictures it draws in each state.
#include "gui/legacy/QUIVR/VQ_UniButton.h"

#include "LegacyTestSupport.h"

#include "platform/mfc/Dc.h"

namespace legacy_test {
namespace {

constexpr COLORREF kNormal = RGB(40, 60, 200);
constexpr COLORREF kPressed = RGB(200, 40, 40);
constexpr COLORREF kHover = RGB(40, 200, 40);
constexpr COLORREF kDisabled = RGB(90, 90, 90);
constexpr int kId = 0x321;

// A skin sheet whose button rectangle (10, 5)-(70, 29) holds the colour and
// whose rest is black, so a picture cut from the wrong place shows.
std::unique_ptr<CDIB> Sheet(COLORREF colour) {
  // The rectangle is 60 × 24, the same size as the button that Make creates, so the picture is
  // drawn without scaling.
  return Picture(100, 40, [colour](int x, int y) { return x >= 10 && x < 70 && y >= 5 && y < 29 ? colour : 0; });
}

class VQButtonTest : public LegacyControlTest {
 protected:
  void SetUp() override {
    LegacyControlTest::SetUp();
    normal = Sheet(kNormal);
    pressed = Sheet(kPressed);
    hover = Sheet(kHover);
    disabled = Sheet(kDisabled);
  }
  // Replaces the fixture's button, which ends any reference from an earlier call. The hover
  // picture is not passed to Init; a test that needs it calls SetHoverImage. Messages from the
  // setup are dropped at the end.
  VQ_UniButton& Make(DWORD flags, DWORD options = 0, bool withPressed = true, const char* caption = "") {
    button = std::make_unique<VQ_UniButton>();
    EXPECT_TRUE(button->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(20, 20, 80, 44), &parent, kId));
    button->Init(kId, normal.get(), withPressed ? pressed.get() : nullptr, caption, flags, nullptr, nullptr,
                 disabled.get(), 10, 5, 70, 29, options);
    parent.sent.clear();
    return *button;
  }

  std::unique_ptr<CDIB> normal, pressed, hover, disabled;
  std::unique_ptr<VQ_UniButton> button;
};

TEST_F(VQButtonTest, APressAndReleaseInsideReportInOrderAndTheClickComesOnReleaseOrOnPress) {
  struct Case {
    DWORD flags, options;
    std::vector<UINT> messages;
    std::vector<int> codes;
  };
  // A press sends code 1241 and a release inside sends 1242. BN_CLICKED follows 1242 by default,
  // or comes between the two with VQB_OPT_CLICK_ON_PRESS. VQB_SEND_STATE_MESSAGES additionally
  // sends 1241 and 1242 as messages of their own, each just before the WM_COMMAND with the same
  // code.
  const Case cases[] = {
      {0, 0, {1186, WM_COMMAND, WM_COMMAND, WM_COMMAND}, {1241, 1242, BN_CLICKED}},
      {0, VQB_OPT_CLICK_ON_PRESS, {1186, WM_COMMAND, WM_COMMAND, WM_COMMAND}, {1241, BN_CLICKED, 1242}},
      {VQB_SEND_STATE_MESSAGES, 0, {1186, 1241, WM_COMMAND, 1242, WM_COMMAND, WM_COMMAND}, {1241, 1242, BN_CLICKED}},
  };
  for (const Case& c : cases) {
    VQ_UniButton& b = Make(c.flags, c.options);
    Click(b, 30, 12);
    std::vector<UINT> messages;
    // Hover messages depend on the pointer's movement and not on the click, so they are left out
    // of the comparison.
    for (UINT m : parent.Messages())
      if (m != VQ_MSG_BUTTON_HOVER && m != VQ_MSG_BUTTON_REENTERED) messages.push_back(m);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(parent.Codes(), c.codes);
    for (const Sent& s : parent.Of(WM_COMMAND)) {
      // The usual WM_COMMAND layout: the id in the low word of wParam, the sending window in
      // lParam.
      EXPECT_EQ(LOWORD(s.wParam), kId);
      EXPECT_EQ(reinterpret_cast<HWND>(s.lParam), b.GetSafeHwnd());
    }
    Wait(1000);
  }
}

TEST_F(VQButtonTest, AReleaseOutsideIsNoClickAndKeepsAToggleAsItWas) {
  VQ_UniButton& b = Make(VQB_TOGGLE);
  Click(b, 30, 12);
  EXPECT_TRUE(b.IsChecked());
  EXPECT_EQ(b.SendMessage(BM_GETCHECK), 1);
  Wait(1000);
  parent.sent.clear();
  Press(b, 30, 12);
  // Releasing outside sends neither 1242 nor BN_CLICKED, so the press's 1241 stands alone and the
  // check is not flipped.
  Release(b, 200, 200);
  EXPECT_TRUE(b.IsChecked());
  EXPECT_EQ(parent.Codes(), (std::vector<int>{1241}));
  Wait(1000);
  Click(b, 30, 12);
  EXPECT_FALSE(b.IsChecked());
  EXPECT_FALSE(b.IsPressed());
}

TEST_F(VQButtonTest, SetCheckTakesOnlyZeroOrOneAndOnlyOnAToggle) {
  VQ_UniButton& toggle = Make(VQB_TOGGLE);
  // 2 is ignored, not treated as true, so the toggle stays off.
  toggle.SendMessage(BM_SETCHECK, 2);
  EXPECT_FALSE(toggle.IsChecked());
  toggle.SendMessage(BM_SETCHECK, 1);
  EXPECT_TRUE(toggle.IsChecked());
  // A checked toggle also counts as pressed, although no mouse button is down.
  EXPECT_TRUE(toggle.IsPressed());
  VQ_UniButton& plain = Make(0);
  plain.SendMessage(BM_SETCHECK, 1);
  EXPECT_FALSE(plain.IsChecked());
  EXPECT_EQ(plain.SendMessage(BM_GETCHECK), 0);
}

TEST_F(VQButtonTest, DoubleAndRightClicksInsideAreReported) {
  VQ_UniButton& b = Make(0);
  Click(b, 30, 12);
  Click(b, 30, 12);
  // The second press is reported as VQ_BN_DOUBLECLICK in place of 1241; its release still sends
  // 1242 and a second BN_CLICKED.
  EXPECT_EQ(parent.Codes(), (std::vector<int>{1241, 1242, BN_CLICKED, VQ_BN_DOUBLECLICK, 1242, BN_CLICKED}));
  Wait(1000);
  parent.sent.clear();
  Click(b, 30, 12, VK_RBUTTON);
  // Pressed inside but released at x 300, outside the 60-pixel button, so only the first right
  // click is reported.
  Press(b, 30, 12, VK_RBUTTON);
  Release(b, 300, 12, VK_RBUTTON);
  EXPECT_EQ(parent.Codes(), (std::vector<int>{VQ_BN_RIGHTCLICK}));
}

TEST_F(VQButtonTest, IgnoredClicksStillHidePopupsButPressNothing) {
  VQ_UniButton& b = Make(VQB_IGNORE_CLICKS);
  Click(b, 30, 12);
  // The parent is still told to hide its popups, once per click, but no WM_COMMAND follows.
  EXPECT_EQ(parent.Of(VQ_MSG_HIDE_POPUPS).size(), 1u);
  EXPECT_TRUE(parent.Codes().empty());
}

TEST_F(VQButtonTest, EachStateShowsItsPicture) {
  VQ_UniButton& b = Make(0);
  b.SetHoverImage(hover.get(), 10, 5, 70, 29);
  EXPECT_EQ(At(b, 30, 12), kNormal);
  Press(b, 30, 12);
  EXPECT_EQ(At(b, 30, 12), kPressed);
  Release(b, 30, 12);
  Move(b, 31, 12);
  // Only the bit with value 2 is checked; the other bits of the hover state are left open.
  EXPECT_EQ(b.GetHoverState() & 2, 2);
  EXPECT_EQ(At(b, 30, 12), kHover);
  Move(b, 300, 200);
  EXPECT_EQ(At(b, 30, 12), kNormal);
  b.EnableWindow(FALSE);
  EXPECT_EQ(At(b, 30, 12), kDisabled);
}

TEST_F(VQButtonTest, WithoutAPressedPictureThePressedLookIsTheNormalOneInASunkenEdge) {
  // The false passes a null pressed picture to Init, which brings up the fallback look.
  VQ_UniButton& b = Make(0, 0, false);
  const COLORREF before = At(b, 0, 0);
  EXPECT_EQ(before, kNormal);
  Press(b, 30, 12);
  // The sunken edge changes the corner pixel, while the middle keeps the normal picture.
  EXPECT_NE(At(b, 0, 0), kNormal);
  EXPECT_EQ(At(b, 30, 12), kNormal);
}

TEST_F(VQButtonTest, TheHighestFontBitDecidesTheCaptionHeight) {
  struct Case {
    DWORD flags;
    int height;
  };
  // No font bit means 14. With 0x20 and 0x40 both set, 0x40 decides and gives 10; 0x400 overrides
  // the 8 of 0x10 and gives 14.
  for (Case c : {Case{0, 14}, Case{0x10, 8}, Case{0x20 | 0x40, 10}, Case{0x10 | 0x400, 14}, Case{0x200, 13}})
    EXPECT_EQ(Make(c.flags).GetFontHeight(), c.height) << std::hex << c.flags;
}

TEST_F(VQButtonTest, ATooWideCaptionIsShortenedToTheFirstCandidateThatFits) {
  VQ_UniButton& b = Make(0);
  CClientDC dc(&b);
  // Wide enough for "AB..." but not for "ABCD..." nor the whole text.
  auto width = [&dc](const char* s) { return dc.GetTextExtent(s, static_cast<int>(strlen(s))).cx; };
  // One pixel too few for "ABC...", so the next shorter candidate has to be chosen.
  const int room = width("ABC...") - 1;
  // Dividing by 0.95 makes up for the caption using only 95 percent of the rectangle: a room of 38
  // needs a width of 40. The cast rounds down, so "ABC..." cannot slip in.
  const RECT narrow{0, 0, static_cast<int>(room / 0.95), 20};
  b.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ABCDEF"));
  EXPECT_EQ(b.FitCaption(&dc, narrow), "AB...");
  b.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ABC"));
  // As a last resort the shortest form is returned although it does not fit, even for a text of
  // three letters.
  EXPECT_EQ(b.FitCaption(&dc, RECT{0, 0, 1, 20}), "A...");
  EXPECT_EQ(b.FitCaption(&dc, RECT{0, 0, 200, 20}), "ABC");
}

TEST_F(VQButtonTest, AutoRepeatPostsClicksWhileHeldAndStopsWhenTheCursorLeavesTheWindow) {
  VQ_UniButton& b = Make(VQB_AUTOREPEAT);
  Press(b, 30, 12);
  // Drops what the press itself sent, so only the repeated clicks remain: one for each of the
  // three waits.
  parent.sent.clear();
  Wait(160);
  Wait(160);
  Wait(160);
  EXPECT_EQ(parent.Codes(), (std::vector<int>{BN_CLICKED, BN_CLICKED, BN_CLICKED}));
  // Leaving releases the capture; the next tick finds the cursor outside.
  JxInputMouseMove(Screen(b, 300, 200));
  parent.sent.clear();
  Wait(160);
  Wait(160);
  EXPECT_TRUE(parent.Codes().empty());
}

TEST_F(VQButtonTest, ACloneThatCannotBeCreatedLeavesTheSourceVisible) {
  VQ_UniButton& b = Make(0);
  // Without a parent no copy can be made; the result is null and the source must not have been
  // hidden on the way.
  EXPECT_EQ(b.Clone(nullptr), nullptr);
  EXPECT_TRUE(b.IsWindowVisible());
  // The caller owns the copy, so it goes straight into a unique_ptr. It keeps the source's command
  // id and shows the same normal picture.
  std::unique_ptr<CVQ_Base> copy(b.Clone(&parent));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetCommandId(), kId);
  EXPECT_EQ(At(*copy, 5, 5), kNormal);
}

}  // namespace
}  // namespace legacy_test
