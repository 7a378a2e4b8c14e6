// The skin's progress bar as the program's own long-task displays draw it:
// the look read from the skin's progress bar pictures (the shipped skin, a
// skin of its own, a folder without templates), the same look the tempo
// dialogs' status line takes its fill from, and the pixels a bar draws.
#include "app/progress/SkinProgressBar.h"

#include "../frame/MainFrameFixture.h"
#include "gui/legacy/WR_Status.h"
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<COLORREF> Column(COLORREF top, COLORREF middle, COLORREF bottom, int rows) {
  std::vector<COLORREF> c(static_cast<size_t>(rows), middle);
  c.front() = top;
  c.back() = bottom;
  return c;
}

TEST(SkinProgressBar, TheLookIsTheSkinsProgressBarPicturesOrTheBuiltInOne) {
  const fs::path own = jxtest::ScratchDir("progress-look");
  const fs::path none = own / "none";
  fs::create_directories(none);
  jxtest::WriteFileText(own / "jxgui4_0_controls.ini",
                        "[general]\ndib1 = unlit.bmp\ndib2 = lit.bmp\n\n"
                        "[JXGUIEdit]\ncontrolClass = CJX_Edit\noptions = JXE_OPT_CUSTOMCOLORS\n"
                        "textColor = 250, 240, 230\nbackgroundColor = 5, 6, 7\n\n"
                        "[JXGUIProgressBar]\ncontrolClass = CJX_PeakMeterCtrl\nbackgroundPeakmeterDib = dib1\n"
                        "ledPeakmeterDib = dib2\noptions = JXPM_OPT_PREGENERIC | JXPM_OPT_INIT\n"
                        "flags = JXP_HORIZONTAL\n");
  WriteBmp24(own / "unlit.bmp", 30, 6, [](int, int y) { return y == 0 ? 0x010203u : y == 5 ? 0x0A0B0Cu : 0x102030u; });
  WriteBmp24(own / "lit.bmp", 30, 6, [](int, int y) { return y == 0 ? 0x010203u : y == 5 ? 0x0A0B0Cu : 0x50B43Cu; });
  const ProgressBarLook builtIn = BuiltInProgressBarLook();
  struct Case {
    const char* name;
    ProgressBarLook look;
    std::vector<COLORREF> unlit;
    COLORREF litMiddle, text, litText;
  };
  const Case cases[] = {
      // The groove between a dark and a light edge, the amber fill; the edit
      // field's text over the groove, the groove's colour over the fill.
      {"the shipped skin", SkinProgressBarLook(), Column(RGB(24, 28, 36), RGB(28, 32, 42), RGB(104, 112, 128), 10),
       RGB(240, 163, 57), RGB(224, 228, 236), RGB(28, 32, 42)},
      {"a skin of its own", ReadProgressBarLook(own.string().c_str()),
       Column(RGB(1, 2, 3), RGB(16, 32, 48), RGB(10, 11, 12), 6), RGB(80, 180, 60), RGB(250, 240, 230),
       RGB(16, 32, 48)},
      {"no control templates", ReadProgressBarLook(none.string().c_str()), builtIn.unlit,
       builtIn.lit[builtIn.lit.size() / 2], builtIn.text, builtIn.litText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.look.unlit, c.unlit);
    ASSERT_EQ(c.look.lit.size(), c.unlit.size());
    EXPECT_EQ(c.look.lit.front(), c.unlit.front()) << "the fill keeps the groove's edges";
    EXPECT_EQ(c.look.lit.back(), c.unlit.back());
    EXPECT_EQ(c.look.lit[c.look.lit.size() / 2], c.litMiddle);
    EXPECT_EQ(c.look.text, c.text);
    EXPECT_EQ(c.look.litText, c.litText);
  }
  // Without its skin the program keeps the shipped skin's look, and the
  // tempo dialogs' status line fills in the same amber.
  const ProgressBarLook skin = SkinProgressBarLook();
  EXPECT_EQ(builtIn.unlit, skin.unlit);
  EXPECT_EQ(builtIn.lit, skin.lit);
  EXPECT_EQ(builtIn.text, skin.text);
  EXPECT_EQ(builtIn.litText, skin.litText);
  EXPECT_EQ(SkinStatusLineColours().bar, skin.lit[skin.lit.size() / 2]);
  EXPECT_EQ(SkinStatusLineColours().ground, skin.litText);
  fs::remove_all(own);
}

// A bar of any height keeps the pictures' edge rows and stretches the rows
// between; nothing is drawn outside its place, and the fill ends where asked.
TEST(SkinProgressBar, ABarOfAnyHeightKeepsTheEdgesAndFillsUpToItsColumn) {
  const ProgressBarLook look = BuiltInProgressBarLook();
  for (const int height : {6, 10, 20}) {
    SCOPED_TRACE(height);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 60, height + 4);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const RECT all{0, 0, 60, height + 4};
    HBRUSH white = ::CreateSolidBrush(RGB(255, 255, 255));
    ::FillRect(dc, &all, white);
    ::DeleteObject(white);
    DrawProgressBar(dc, RECT{5, 2, 55, 2 + height}, 25, look);
    for (int x = 0; x < 60; ++x)
      for (int y = 0; y < height + 4; ++y) {
        const bool inside = x >= 5 && x < 55 && y >= 2 && y < 2 + height;
        const COLORREF expected =
            !inside ? RGB(255, 255, 255) : ProgressBarRow(x < 25 ? look.lit : look.unlit, y - 2, height);
        ASSERT_EQ(::GetPixel(dc, x, y), expected) << x << "," << y;
      }
    EXPECT_EQ(ProgressBarRow(look.lit, 0, height), look.lit.front());
    EXPECT_EQ(ProgressBarRow(look.lit, height - 1, height), look.lit.back());
    EXPECT_EQ(ProgressBarRow(look.lit, height / 2, height), look.lit[look.lit.size() / 2]);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
  }
}

}  // namespace
