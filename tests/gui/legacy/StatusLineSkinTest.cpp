// The progress status line of the tempo detection dialogs in the skin's
// colours, as a person sees it: the skin's field as its ground, the skin's
// progress bar fill growing over it, the text light on the ground and dark
// (in the ground's colour) where the bar covers it; a skin of its own and a
// folder without control templates.
#include "LegacyTestSupport.h"

#include "gui/legacy/WR_Status.h"

#include <filesystem>
#include <string>

namespace legacy_test {
namespace {

namespace fs = std::filesystem;

int Brightness(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

class StatusLineSkin : public LegacyControlTest {};

TEST_F(StatusLineSkin, TheSkinsGiveTheGroundTheTextAndTheBarsFill) {
  const fs::path own = jxtest::ScratchDir("status-skin");
  const fs::path none = own / "none";
  fs::create_directories(none);
  jxtest::WriteFileText(own / "jxgui4_0_controls.ini",
                        "[general]\ndib1 = lit.bmp\n\n"
                        "[JXGUIEdit]\ncontrolClass = CJX_Edit\noptions = JXE_OPT_CUSTOMCOLORS\n"
                        "textColor = 250, 240, 230\nbackgroundColor = 5, 6, 7\n\n"
                        "[JXGUIProgressBar]\ncontrolClass = CJX_PeakMeterCtrl\nledPeakmeterDib = dib1\n"
                        "backgroundPeakmeterDib = dib1\noptions = JXPM_OPT_PREGENERIC | JXPM_OPT_INIT\n"
                        "flags = JXP_HORIZONTAL\n");
  // The lit picture: an outline row above and below the fill.
  gui_test::WriteBmp24(own / "lit.bmp", 20, 9, [](int, int y) { return y == 0 || y == 8 ? RGB(1, 2, 3) : RGB(90, 180, 60); });
  struct Case {
    const char* name;
    StatusLineColours colours;
    COLORREF text, bar, ground;
  };
  const Case cases[] = {
      // The edit field's colours, which the progress bar's unlit picture shows;
      // the middle row of its lit picture.
      {"the shipped skin", SkinStatusLineColours(), RGB(224, 228, 236), RGB(240, 163, 57), RGB(28, 32, 42)},
      {"a skin of its own", ReadStatusLineColours(own.string().c_str()), RGB(250, 240, 230), RGB(90, 180, 60),
       RGB(5, 6, 7)},
      {"no control templates", ReadStatusLineColours(none.string().c_str()), 0xFF0000, 0xFF0000, 0xE0E0E0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.colours.text, c.text);
    EXPECT_EQ(c.colours.bar, c.bar);
    EXPECT_EQ(c.colours.ground, c.ground);
  }
  fs::remove_all(own);
}

// Half way through, the line is the skin's fill up to the middle and its
// field beyond; the text reads light on the field and dark on the fill, and a
// bar grown in steps looks as one drawn at once.
TEST_F(StatusLineSkin, TheBarFillsTheSkinsFieldAndTheTextReadsOnBoth) {
  WR_Status status;
  ASSERT_TRUE(status.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 10, 310, 32}, &parent, 500));
  const StatusLineColours skin = SkinStatusLineColours();
  EXPECT_EQ(status.m_crBackground, skin.ground);
  EXPECT_EQ(status.m_crBar, skin.bar);
  EXPECT_EQ(status.m_crText, skin.text);
  EXPECT_LT(Brightness(status.m_crBackground), 3 * 64) << "a dark ground on the dark skin";
  // The text runs across the middle, where the bar will end.
  status.SetText("Analysing 8888888888 8888888888 8888888888");
  for (int pos = 0; pos <= 50; pos += 5) status.SetPos(pos);
  const QImage stepped = Pixels(status);
  ASSERT_EQ(stepped.width(), 300);
  const int half = 150;
  int fillInk = 0, groundInk = 0;
  for (int x = 0; x < stepped.width(); ++x) {
    // The top and bottom rows hold no text: the bar's fill, then the ground.
    const COLORREF expected = x < half ? skin.bar : skin.ground;
    EXPECT_EQ(gui_test::PixelAt(stepped, x, 0), expected) << x;
    EXPECT_EQ(gui_test::PixelAt(stepped, x, stepped.height() - 1), expected) << x;
    for (int y = 1; y < stepped.height() - 1; ++y) {
      const COLORREF c = gui_test::PixelAt(stepped, x, y);
      if (x < half) {
        // On the fill: the fill or darker ink, never the light text colour.
        EXPECT_LE(Brightness(c), Brightness(skin.bar)) << x << "," << y;
        if (Near(c, skin.ground, 30)) ++fillInk;
      } else {
        EXPECT_GE(Brightness(c), Brightness(skin.ground)) << x << "," << y;
        if (Near(c, skin.text, 30)) ++groundInk;
      }
    }
  }
  EXPECT_GT(fillInk, 20) << "the text on the bar is dark";
  EXPECT_GT(groundInk, 20) << "the text beyond the bar is light";
  // The same position painted at once.
  status.SetPos(0);
  status.SetText("Analysing 8888888888 8888888888 8888888888");
  status.SetPos(50);
  EXPECT_EQ(jxtest::CompareImages(Pixels(status), stepped), "");
  status.DestroyWindow();
}

}  // namespace
}  // namespace legacy_test
