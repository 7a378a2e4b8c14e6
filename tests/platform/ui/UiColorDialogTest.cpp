// The colour dialog as a window, driven with clicks and keys from a timer
// inside its modal loop: the colour it starts from, picking cells, the field
// and the luminance bar, typed numbers, the custom colours the caller keeps,
// the mixing part opened or kept closed, the hook, and a wrong record.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColours.h"
#include "platform/ui/ColorDlg.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "UiTestWindows.h"
#include "support/ModalSteps.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace uitest {
namespace {

// Gives no character with the key, unlike TypeNumber, so it suits Enter, Escape and the arrows but
// not text meant for an edit field.
void Key(int vk) {
  JxInputKey(vk, true);
  JxInputKey(vk, false);
}

void Click(POINT screen) {
  // The fixture's manual clock moves only when told to. A second between clicks keeps two of them
  // in one place from counting as a double click.
  JxAdvanceClock(1000);
  JxInputMouseMove(screen);
  JxInputMouseButton(screen, VK_LBUTTON, true);
  JxInputMouseButton(screen, VK_LBUTTON, false);
}

// The point comes in by value, so ClientToScreen changes the copy that is returned and the
// caller's point stays as it was.
POINT ScreenPoint(HWND item, POINT client) {
  ClientToScreen(item, &client);
  return client;
}

// The middle of a cell (8 a row) of a cell grid with `rows` rows.
POINT CellPoint(HWND dialog, int id, int rows, int index) {
  HWND cells = GetDlgItem(dialog, id);
  RECT c;
  GetClientRect(cells, &c);
  // The row count must be that of the grid: callers pass 6 for the basic cells and 2 for the
  // custom ones. Index 13 gives column 13 % 8 = 5 and row 13 / 8 = 1, and the added half cell
  // moves the point from the cell's corner to its middle.
  const int w = c.right / 8, h = c.bottom / rows;
  return ScreenPoint(cells, POINT{(index % 8) * w + w / 2, (index / 8) * h + h / 2});
}

void ClickItem(HWND dialog, int id) {
  // GetWindowRect already answers in screen coordinates, so the middle goes to Click without
  // ScreenPoint.
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// An empty or non-numeric field reads as 0. The tests therefore start their variables at -1, which
// tells a step that never ran from a field that really shows 0.
int Number(HWND dialog, int id) {
  char text[16] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return std::atoi(text);
}

void TypeNumber(HWND dialog, int id, const std::string& digits) {
  // Keys go to the window with the focus, so this has to come before the typing.
  SetFocus(GetDlgItem(dialog, id));
  // Selects the whole old text, so the first digit replaces it instead of being added to it.
  SendDlgItemMessage(dialog, id, EM_SETSEL, 0, -1);
  for (char c : digits) {
    // The codes of '0' to '9' are also the virtual key codes of the digit keys, so one value
    // serves as key and as character. That holds for digits only; letters or signs in the string
    // would press other keys.
    JxInputKey(c, true, static_cast<unsigned char>(c));
    JxInputKey(c, false);
  }
}

// The colour drawn at the middle of a window (of its top-level picture).
COLORREF PixelAt(HWND dialog, POINT screen) {
  // Reads the whole dialog's picture anew on each call, so the answer is what is drawn at that
  // moment, also for points inside child windows.
  QImage image = JxReadWindowPixels(dialog, true);
  POINT p = screen;
  ScreenToClient(dialog, &p);
  const QRgb px = image.pixel(p.x, p.y);
  // QRgb holds red in the high colour byte, COLORREF in the lowest, so the channels are packed
  // again: 0xFF0AC81E becomes RGB(10, 200, 30), which is 0x001EC80A. Comparing the raw values
  // would mix up red and blue.
  return RGB(qRed(px), qGreen(px), qBlue(px));
}

// The record and the custom colours are members so that a test can look at them after the modal
// call has returned.
class UiColorDialog : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    JxUseManualClock(true);
    JxUseColorDialogWindows(true);
    // The array has no initial values of its own; white is also what the tests expect in a custom
    // cell nobody has filled.
    for (COLORREF& c : custom) c = RGB(255, 255, 255);
  }
  void TearDown() override {
    // The switch set in SetUp lives outside the fixture and would stay on for later tests.
    JxUseColorDialogWindows(false);
    UiTest::TearDown();
  }
  // Blocks until the dialog closes, so the steps must include one that closes it. Because the call
  // does not return before that, steps may safely write to the test's locals by reference.
  BOOL Run(DWORD flags, COLORREF start, std::vector<jxtest::ModalSteps::Step> steps) {
    // Each run begins with a cleared record, while the custom array is left alone: colours added
    // in one run are there in the next run of the same test.
    cc = CHOOSECOLOR{};
    cc.lStructSize = sizeof cc;
    cc.rgbResult = start;
    cc.lpCustColors = custom;
    cc.Flags = flags;
    // Must come before ChooseColor, which does not return to this code while the dialog is open.
    jxtest::ModalSteps::Arm(std::move(steps));
    return ChooseColor(&cc);
  }
  CHOOSECOLOR cc{};
  COLORREF custom[kCustomColorCount];
};

TEST_F(UiColorDialog, TheStartColourComesBackOnOkAndNothingOnCancel) {
  int red = -1, green = -1, blue = -1;
  ASSERT_TRUE(Run(CC_RGBINIT | CC_FULLOPEN, RGB(10, 200, 30),
                  {[&](HWND d) {
                     red = Number(d, kColorDlgRed);
                     green = Number(d, kColorDlgGreen);
                     blue = Number(d, kColorDlgBlue);
                   },
                   [](HWND) { Key(VK_RETURN); }}));
  EXPECT_EQ(cc.rgbResult, RGB(10, 200, 30));
  EXPECT_EQ((std::vector<int>{red, green, blue}), (std::vector<int>{10, 200, 30}));

  EXPECT_FALSE(Run(CC_RGBINIT, RGB(1, 2, 3), {[](HWND d) { ClickItem(d, kColorDlgBasic); },
                                               [](HWND) { Key(VK_ESCAPE); }}));
  // A cell was clicked before Escape, so an unchanged value shows that a cancelled choice is not
  // written back.
  EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
  // Cancel and failure both return FALSE; an error code of 0 marks this one as a plain cancel.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  // Without CC_RGBINIT the dialog starts from black.
  ASSERT_TRUE(Run(0, RGB(1, 2, 3), {[](HWND d) { ClickItem(d, IDOK); }}));
  EXPECT_EQ(cc.rgbResult, RGB(0, 0, 0));
}

// A clicked cell gives the colour it shows; arrow keys move on from it.
TEST_F(UiColorDialog, ACellGivesTheColourItShows) {
  struct Case {
    int index;
    int key;  // 0: none
    int chosen;
  };
  // With 8 cells a row, Down adds 8: from 9 to 17. Cell 40 begins the last row (5 * 8), and 48
  // would lie past the last cell, 47, so Down leaves the choice where it is.
  const Case cases[] = {{0, 0, 0}, {13, 0, 13}, {47, 0, 47}, {9, VK_RIGHT, 10}, {9, VK_DOWN, 17}, {40, VK_DOWN, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    COLORREF shown = 0;
    ASSERT_TRUE(Run(0, 0,
                    {[&](HWND d) {
                       // The point of the cell that ends up chosen, not of the one clicked; the
                       // two differ when an arrow key follows.
                       const POINT at = CellPoint(d, kColorDlgBasic, 6, c.chosen);
                       Click(CellPoint(d, kColorDlgBasic, 6, c.index));
                       if (c.key) Key(c.key);
                       shown = PixelAt(d, at);
                     },
                     [](HWND) { Key(VK_RETURN); }}));
    // Holds only while the grid shows the basic colours in table order, row by row.
    EXPECT_EQ(cc.rgbResult, jxui::BasicColors()[c.chosen]);
    EXPECT_EQ(shown, cc.rgbResult);
  }
}

TEST_F(UiColorDialog, TypedNumbersMixTheColour) {
  int hue = -1, sat = -1, lum = -1;
  COLORREF swatch = 0;
  ASSERT_TRUE(Run(CC_FULLOPEN, 0,
                  {[](HWND d) { TypeNumber(d, kColorDlgRed, "255"); },
                   [](HWND d) { TypeNumber(d, kColorDlgBlue, "300"); },  // more than there is: 255
                   [&](HWND d) {
                     // The mixed values are read before the luminance is typed below, since that
                     // changes the colour again.
                     hue = Number(d, kColorDlgHue);
                     sat = Number(d, kColorDlgSat);
                     lum = Number(d, kColorDlgLumEdit);
                     RECT r;
                     GetWindowRect(GetDlgItem(d, kColorDlgCurrent), &r);
                     swatch = PixelAt(d, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
                     TypeNumber(d, kColorDlgLumEdit, "60");
                   },
                   [](HWND) { Key(VK_RETURN); }}));
  // The scales run to 240, not to 360 or 100. Magenta's 300 degrees become 300 * 240 / 360 = 200,
  // full saturation is 240, and the middle between the largest channel (255) and the smallest (0)
  // is 120.
  EXPECT_EQ((std::vector<int>{hue, sat, lum}), (std::vector<int>{200, 240, 120}));  // magenta
  EXPECT_EQ(swatch, RGB(255, 0, 255));
  // 60 is half of 120, so 255 becomes 127.5, rounded to 128.
  EXPECT_EQ(cc.rgbResult, RGB(128, 0, 128));  // the same hue at half the light
}

TEST_F(UiColorDialog, TheFieldAndTheBarPickHueSaturationAndLight) {
  int hue = -1, sat = -1, lum = -1, lumAfter = -1;
  ASSERT_TRUE(Run(CC_FULLOPEN, 0,
                  {[](HWND d) { Click(ScreenPoint(GetDlgItem(d, kColorDlgRainbow), POINT{1, 1})); },  // red
                   [&](HWND d) {
                     hue = Number(d, kColorDlgHue);
                     sat = Number(d, kColorDlgSat);
                     lum = Number(d, kColorDlgLumEdit);
                     Click(ScreenPoint(GetDlgItem(d, kColorDlgLum), POINT{2, 1}));  // the top: white
                   },
                   [&](HWND d) {
                     lumAfter = Number(d, kColorDlgLumEdit);
                     // The key relies on the focus being on the bar after the click in the step
                     // before.
                     Key(VK_DOWN);  // a step darker
                   },
                   [](HWND) { Key(VK_RETURN); }}));
  // The dialog started from black, whose luminance is 0, yet a pick in the field is expected to
  // give 120, so that the picked hue can be seen.
  EXPECT_EQ((std::vector<int>{hue, sat, lum, lumAfter}), (std::vector<int>{0, 240, 120, 240}));
  int h = 0, l = 0, s = 0;
  // The results come in the order hue, luminance, saturation, unlike the order of the fields read
  // above.
  jxui::RgbToHls(cc.rgbResult, &h, &l, &s);
  EXPECT_EQ(l, 239);
  // One step below white, red stays full while green and blue drop slightly, to about 253, so the
  // hue is not lost.
  EXPECT_EQ(GetRValue(cc.rgbResult), 255);
  EXPECT_LT(GetGValue(cc.rgbResult), 255);
}

// The luminance bar's marker is a triangle pointing at the bar, in the text
// colour of the dialog's face: dark on the light scheme, light on a dark one,
// where a black marker was lost on the dark face.
TEST_F(UiColorDialog, TheLuminanceMarkerIsATriangleInTheFacesTextColour) {
  // The system colours are shared by the whole process, so the table is kept here and put back at
  // the end.
  const SystemColourTable before = CurrentSystemColours();
  SystemColourTable dark = before;
  dark.colours[COLOR_BTNFACE] = RGB(40, 44, 54);
  dark.colours[COLOR_BTNTEXT] = RGB(224, 228, 236);
  dark.colours[COLOR_WINDOW] = RGB(28, 32, 40);
  dark.colours[COLOR_WINDOWTEXT] = RGB(224, 228, 236);
  dark.colours[COLOR_BTNSHADOW] = RGB(22, 24, 30);
  dark.colours[COLOR_BTNHIGHLIGHT] = RGB(104, 112, 128);
  const struct {
    const char* name;
    SystemColourTable colours;
  } schemes[] = {{"the light scheme", before}, {"a dark scheme", dark}};
  for (const auto& scheme : schemes) {
    SCOPED_TRACE(scheme.name);
    SetSystemColours(scheme.colours);
    // Read after the scheme is set, so the same checks serve both schemes.
    const COLORREF face = GetSysColor(COLOR_BTNFACE), ink = GetSysColor(COLOR_BTNTEXT);
    std::vector<int> heights;
    int other = 0;
    // This colour's luminance is about (224 + 32) / 510 * 240 = 120, halfway up the bar, which
    // leaves the marker room to be drawn whole.
    ASSERT_TRUE(Run(CC_FULLOPEN | CC_RGBINIT, RGB(224, 96, 32),
                    {[&](HWND d) {
                       HWND bar = GetDlgItem(d, kColorDlgLum);
                       RECT c;
                       GetClientRect(bar, &c);
                       // Paints the bar before the call returns, so the pixels read next are
                       // current.
                       RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                       for (int x = c.right - 8; x < c.right; ++x) {
                         int height = 0;
                         for (int y = 0; y < c.bottom; ++y) {
                           const COLORREF p = PixelAt(d, ScreenPoint(bar, POINT{x, y}));
                           // Compares exact colours: a blended edge pixel would count as neither
                           // ink nor face and fail the test through `other`.
                           if (p == ink)
                             ++height;
                           else if (p != face)
                             ++other;
                         }
                         heights.push_back(height);
                       }
                       Key(VK_RETURN);
                     }}));
    // From its tip at the bar to its base: 1, 1, 3, 3, 5, 5, 7, 7 pixels tall.
    EXPECT_EQ(heights, (std::vector<int>{1, 1, 3, 3, 5, 5, 7, 7}));
    EXPECT_EQ(other, 0) << "the strip beside the bar is the face with the marker on it";
  }
  SetSystemColours(before);
}

// Added colours fill the custom cells one after another and stay with the
// caller, for the next dialog too, even when the dialog is cancelled.
TEST_F(UiColorDialog, CustomColoursAreKeptByTheCaller) {
  EXPECT_FALSE(Run(CC_FULLOPEN, 0,
                   {[](HWND d) {
                      Click(CellPoint(d, kColorDlgBasic, 6, 2));
                      ClickItem(d, kColorDlgAdd);
                      Click(CellPoint(d, kColorDlgBasic, 6, 20));
                      ClickItem(d, kColorDlgAdd);
                    },
                    [](HWND) { Key(VK_ESCAPE); }}));
  // The run was cancelled, so the colours must have reached the caller's array without OK.
  EXPECT_EQ(custom[0], jxui::BasicColors()[2]);
  EXPECT_EQ(custom[1], jxui::BasicColors()[20]);
  EXPECT_EQ(custom[2], RGB(255, 255, 255));
  COLORREF shown = 0;
  ASSERT_TRUE(Run(0, 0,
                  {[&](HWND d) {
                     const POINT cell = CellPoint(d, kColorDlgCustom, 2, 1);
                     // Read before the click, so the colour comes from the caller's array and not
                     // from anything picked in this run.
                     shown = PixelAt(d, cell);
                     Click(cell);
                   },
                   [](HWND) { Key(VK_RETURN); }}));
  EXPECT_EQ(shown, jxui::BasicColors()[20]);
  EXPECT_EQ(cc.rgbResult, jxui::BasicColors()[20]);
}

TEST_F(UiColorDialog, TheMixingPartOpensUnlessPrevented) {
  struct Case {
    DWORD flags;
    bool before, after;
  };
  const Case cases[] = {{0, false, true}, {CC_FULLOPEN, true, true}, {CC_PREVENTFULLOPEN, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    bool before = false, after = false, mixEnabled = false;
    int widthBefore = 0, widthAfter = 0;
    // The result is not checked, as Escape makes it FALSE in every case.
    Run(c.flags, 0,
        {[&](HWND d) {
           before = IsWindowVisible(GetDlgItem(d, kColorDlgRainbow));
           mixEnabled = IsWindowEnabled(GetDlgItem(d, kColorDlgMix));
           RECT r;
           GetWindowRect(d, &r);
           widthBefore = r.right - r.left;
           ClickItem(d, kColorDlgMix);
         },
         [&](HWND d) {
           // Looked at in a step of its own, after the click on the button has had its turn in the
           // dialog's loop.
           after = IsWindowVisible(GetDlgItem(d, kColorDlgRainbow));
           RECT r;
           GetWindowRect(d, &r);
           widthAfter = r.right - r.left;
         },
         [](HWND) { Key(VK_ESCAPE); }});
    EXPECT_EQ(before, c.before);
    EXPECT_EQ(after, c.after);
    // Only the first case expects an enabled button: in the second the part is open already, in
    // the third it may not open.
    EXPECT_EQ(mixEnabled, !c.before && !(c.flags & CC_PREVENTFULLOPEN));
    EXPECT_EQ(widthAfter > widthBefore, c.after && !c.before);
  }
}

TEST_F(UiColorDialog, TheSwatchsTwoHalvesAreNamedUnderIt) {
  struct Label {
    std::string text;
    RECT place;
  };
  std::vector<Label> under;
  RECT swatch{};
  bool anyBar = false;
  Run(CC_FULLOPEN, RGB(10, 120, 200),
      {[&](HWND d) {
         GetWindowRect(GetDlgItem(d, kColorDlgCurrent), &swatch);
         for (HWND child = GetWindow(d, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
           char text[64] = {};
           GetWindowText(child, text, sizeof text);
           if (std::string(text).find('|') != std::string::npos) anyBar = true;
           RECT r;
           GetWindowRect(child, &r);
           // Takes visible children that begin within 20 pixels below the swatch and do not reach
           // past its sides, so labels of neighbouring controls stay out.
           if (IsWindowVisible(child) && r.top >= swatch.bottom && r.top < swatch.bottom + 20 &&
               r.left >= swatch.left && r.right <= swatch.right)
             under.push_back({text, r});
         }
       },
       [](HWND) { Key(VK_ESCAPE); }});
  EXPECT_FALSE(anyBar) << "no label shows its raw separator";
  ASSERT_EQ(under.size(), 2u);
  // Children are found in window order, which need not be left to right. The count is asserted
  // first because both entries are indexed here.
  if (under[0].place.left > under[1].place.left) std::swap(under[0], under[1]);
  EXPECT_EQ(under[0].text, "Color");
  // The ampersand is part of the window text; it marks the letter after it as the access key.
  EXPECT_EQ(under[1].text, "S&olid");
  const int middle = (swatch.left + swatch.right) / 2;
  // The pixel of tolerance here and below allows for the halving, which rounds when the swatch's
  // width is odd.
  EXPECT_LE(under[0].place.right, middle + 1);
  EXPECT_GE(under[1].place.left, middle - 1);
}

// A global because the hook is a plain function pointer and cannot capture the test's variables.
LPARAM g_hookData = 0;
// A nonzero answer tells the dialog that the message is dealt with, so its own handling of OK does
// not run. The record arrives only with WM_INITDIALOG, so its custom data is kept for the later
// messages.
UINT_PTR KeepOpenHook(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) g_hookData = reinterpret_cast<CHOOSECOLOR*>(lParam)->lCustData;
  // OK is refused while the custom data says so.
  return msg == WM_COMMAND && LOWORD(wParam) == IDOK && g_hookData == 7;
}

TEST_F(UiColorDialog, TheHookHearsTheRecordAndMayKeepTheDialogOpen) {
  bool stillOpen = false;
  // Fills a record of its own because Run clears the fixture's and has no way to pass a hook.
  CHOOSECOLOR hooked{};
  hooked.lStructSize = sizeof hooked;
  hooked.lpCustColors = custom;
  hooked.Flags = CC_ENABLEHOOK;
  hooked.lpfnHook = KeepOpenHook;
  hooked.lCustData = 7;
  jxtest::ModalSteps::Arm({[](HWND) { Key(VK_RETURN); },
                           [&](HWND d) {
                             stillOpen = IsWindow(d) && IsWindowVisible(d);
                             // Lifts the refusal before the second Enter; with 7 still there the
                             // hook would swallow that one too and the modal loop would go on.
                             g_hookData = 0;
                             Key(VK_RETURN);
                           }});
  EXPECT_TRUE(ChooseColor(&hooked));
  EXPECT_TRUE(stillOpen);
}

TEST_F(UiColorDialog, ARecordOfAnotherSizeIsRefused) {
  CHOOSECOLOR wrong{};
  // sizeof binds tighter than the minus: this is the record's size less 4 bytes.
  wrong.lStructSize = sizeof wrong - 4;
  // No steps are armed, since the call is expected to return without opening a dialog.
  EXPECT_FALSE(ChooseColor(&wrong));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
  EXPECT_FALSE(ChooseColor(nullptr));
}

}  // namespace
}  // namespace uitest
