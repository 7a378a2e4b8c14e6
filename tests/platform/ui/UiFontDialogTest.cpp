// The font dialog as a window, driven with clicks and keys from a timer
// inside its modal loop: the font it starts from, a style clicked, a size
// typed, underline and a colour chosen and the sample drawn with them,
// Cancel, a wrong record; and the scripted answers that need no window.
#include "platform/ui/FontDlg.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "UiTestWindows.h"
#include "support/ModalSteps.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiSurface.h"
#include "platform/gdi/SystemColours.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace uitest {
namespace {

// Opens the real font dialog through ChooseFont and works it as a user would. Run fills the
// fixture's record, arms a list of steps and makes the call, which returns when the dialog closes.
// The steps send clicks and keys and copy control texts and sample pixels into the test's locals,
// since the controls are gone afterwards. Results are then read from the fixture's font and cf.
// The last test turns the windows off and uses scripted answers and the log instead.
void Key(int vk) {
  JxInputKey(vk, true);
  JxInputKey(vk, false);
}

// The clock moves on a full second first, so two clicks in a row at nearly the same place are not
// taken for a double click. The input is only put in here; the dialog's own loop handles it after
// the step returns, so its effect is looked at in a later step.
void Click(POINT screen) {
  JxAdvanceClock(1000);
  JxInputMouseMove(screen);
  JxInputMouseButton(screen, VK_LBUTTON, true);
  JxInputMouseButton(screen, VK_LBUTTON, false);
}

// GetWindowRect already gives screen coordinates, so the centre goes to Click without conversion.
void ClickItem(HWND dialog, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// A click on a row of one of the dialog's lists.
void ClickRow(HWND dialog, int id, int row) {
  HWND list = GetDlgItem(dialog, id);
  RECT r{};
  // Rows count from 0. The rectangle comes back in the list's client coordinates, hence the
  // ClientToScreen below. A row scrolled out of view would give a point outside the list, so the
  // row must be visible.
  SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(list, &p);
  Click(p);
}

std::string Selected(HWND dialog, int id) {
  HWND list = GetDlgItem(dialog, id);
  const LRESULT at = SendMessage(list, LB_GETCURSEL, 0, 0);
  // LB_GETCURSEL answers a negative LB_ERR without a selection, and that becomes an empty string
  // instead of an index for LB_GETTEXT.
  if (at < 0) return {};
  // LB_GETTEXT takes no buffer size, so the buffer has to be larger than any name the list can
  // hold; a face name has at most LF_FACESIZE - 1 characters.
  char text[64] = {};
  SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  return text;
}

std::string TextOf(HWND dialog, int id) {
  char text[64] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Tests turn points into pixels with the screen's own resolution, so the expected heights hold on
// any display: 24 points are 32 pixels at 96 dpi and 40 at 120.
int Dpi() {
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi;
}

// Whether the sample shows a pixel of the colour.
bool SampleShows(HWND dialog, COLORREF colour) {
  HWND sample = GetDlgItem(dialog, kFontDlgSample);
  // Any pending paint is carried out first, or the pixels could still show the sample from before
  // the last change.
  UpdateWindow(sample);
  const QImage image = JxReadWindowPixels(sample, true);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb px = image.pixel(x, y);
      // QRgb and COLORREF keep red and blue in opposite places, so the channels are taken apart
      // and put together again. The match is exact: a blended edge pixel does not count, and at
      // least one pixel must have the full colour.
      if (RGB(qRed(px), qGreen(px), qBlue(px)) == colour) return true;
    }
  return false;
}

// The font and the record are members because ChooseFont writes through pointers into them and the
// tests read them after Run has returned.
class UiFontDialog : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    JxUseManualClock(true);
    // With windows on, ChooseFont opens the dialog. TearDown switches this off again and empties
    // the log, so neither carries over into the next test.
    JxUseFontDialogWindows(true);
  }
  void TearDown() override {
    JxUseFontDialogWindows(false);
    JxClearFontDialogLog();
    UiTest::TearDown();
  }
  static LOGFONT Font(const char* face, int points, LONG weight) {
    LOGFONT f{};
    std::snprintf(f.lfFaceName, sizeof f.lfFaceName, "%s", face);
    // A negative height asks for the character height without internal leading, which is what a
    // point size means.
    f.lfHeight = -MulDiv(points, Dpi(), 72);
    f.lfWeight = weight;
    return f;
  }
  // The steps are armed before ChooseFont because that call keeps the thread until the dialog
  // closes. For the same reason the last step of a list has to close it, with OK, Return or
  // Escape. The start font is copied, so the caller's own LOGFONT stays as it was.
  BOOL Run(DWORD flags, const LOGFONT& start, COLORREF colour, std::vector<jxtest::ModalSteps::Step> steps) {
    font = start;
    cf = CHOOSEFONT{};
    cf.lStructSize = sizeof cf;
    cf.lpLogFont = &font;
    cf.Flags = flags;
    cf.rgbColors = colour;
    jxtest::ModalSteps::Arm(std::move(steps));
    return ChooseFont(&cf);
  }
  LOGFONT font{};
  CHOOSEFONT cf{};
};

TEST_F(UiFontDialog, TheStartFontShowsAndComesBackOnOk) {
  std::string face, style, size;
  ASSERT_TRUE(Run(CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, Font("DejaVu Sans", 24, FW_BOLD),
                  RGB(0, 0, 255),
                  {[&](HWND d) {
                     face = Selected(d, kFontDlgFace);
                     style = Selected(d, kFontDlgStyle);
                     size = TextOf(d, kFontDlgSizeEdit);
                   },
                   [](HWND) { Key(VK_RETURN); }}));
  EXPECT_EQ(face, "DejaVu Sans");
  EXPECT_EQ(style, "Bold");
  EXPECT_EQ(size, "24");
  EXPECT_STREQ(font.lfFaceName, "DejaVu Sans");
  EXPECT_EQ(font.lfWeight, FW_BOLD);
  EXPECT_EQ(font.lfHeight, -MulDiv(24, Dpi(), 72));
  // iPointSize counts tenths of a point, so 24 points come back as 240.
  EXPECT_EQ(cf.iPointSize, 240);
  EXPECT_EQ(cf.rgbColors, RGB(0, 0, 255));
}

// The face list shows each family once by its plain name, also a family that
// several foundries give (the database lists it as "Name [foundry]").
TEST_F(UiFontDialog, EveryFamilyIsListedOnceByItsPlainName) {
  std::vector<std::string> listed;
  ASSERT_TRUE(Run(CF_SCREENFONTS, Font("DejaVu Sans", 10, FW_NORMAL), 0,
                  {[&](HWND d) {
                     HWND faces = GetDlgItem(d, kFontDlgFace);
                     const int count = static_cast<int>(SendMessage(faces, LB_GETCOUNT, 0, 0));
                     for (int i = 0; i < count; ++i) {
                       char text[LF_FACESIZE + 8] = {};
                       SendMessage(faces, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                       listed.push_back(text);
                     }
                   },
                   [](HWND) { Key(VK_RETURN); }}));
  ASSERT_FALSE(listed.empty());
  // A set drops repeated names, so a size smaller than the list's means that some family was
  // listed more than once.
  std::set<std::string> once(listed.begin(), listed.end());
  EXPECT_EQ(once.size(), listed.size()) << "a family is listed twice";
  bool foundryTagged = false;
  for (const QString& family : QFontDatabase::families()) {
    const std::string plain = GdiPlainFontFamilyName(family);
    foundryTagged = foundryTagged || plain != family.toStdString();
    // A name needs a place for its terminator in lfFaceName. One of LF_FACESIZE characters or more
    // cannot be asked for through a LOGFONT, so the list need not have it.
    if (plain.size() >= LF_FACESIZE) continue;
    EXPECT_EQ(once.count(plain), 1u) << plain;
  }
  for (const std::string& name : listed) EXPECT_EQ(name.find(" ["), std::string::npos) << name;
  // The rest needs a family whose database name differs from its plain name. On a machine without
  // one there is nothing to compare.
  if (!foundryTagged) return;
  // A family known only with its foundry is drawn in its own face when asked
  // for by its plain name, not in the fallback face: its text is as wide as
  // with the foundry's full name.
  auto width = [](const std::string& face) {
    LOGFONT asked = Font(face.c_str(), 12, FW_NORMAL);
    HFONT font = CreateFontIndirect(&asked);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    const char* text = "The quick brown fox jumps over the lazy dog 0123456789";
    SIZE extent{};
    GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &extent);
    // The old font goes back into the DC before the deletes, because a font must not be deleted
    // while it is selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return extent.cx;
  };
  for (const QString& family : QFontDatabase::families()) {
    const std::string full = family.toStdString(), plain = GdiPlainFontFamilyName(family);
    // The full name must fit too: Font would cut a longer one short, and the width measured would
    // belong to another name.
    if (plain == full || full.size() >= LF_FACESIZE) continue;
    // Liberation Sans stands for the fallback face here. A family with the same text width would
    // pass even if the fallback had been drawn, so the search goes on to the next one and stops
    // after the first that can tell.
    if (width(full) == width("Liberation Sans")) continue;  // no telling the two apart
    EXPECT_EQ(width(plain), width(full)) << full;
    break;
  }
}

TEST_F(UiFontDialog, AStyleASizeUnderlineAndAColourChooseTheFontAndTheSampleShowsIt) {
  // Both flags start at the opposite of what is expected, so a step that never ran fails the test.
  bool redBefore = true, redAfter = false;
  ASSERT_TRUE(Run(CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, Font("DejaVu Sans", 12, FW_NORMAL), 0,
                  {[&](HWND d) {
                     redBefore = SampleShows(d, RGB(255, 0, 0));
                     ClickRow(d, kFontDlgStyle, 1);  // Italic
                   },
                   [](HWND d) {
                     SetFocus(GetDlgItem(d, kFontDlgSizeEdit));
                     // The whole text is selected so that "30" replaces the "12" already there
                     // instead of being added to it.
                     SendDlgItemMessage(d, kFontDlgSizeEdit, EM_SETSEL, 0, -1);
                     JxTypeText("30");
                   },
                   [](HWND d) { ClickItem(d, kFontDlgUnderline); },
                   [](HWND d) {
                     SetFocus(GetDlgItem(d, kFontDlgColor));
                     // The keys go to the window with the focus. The start colour is 0, black, and
                     // each Down moves one entry on, so the count of nine depends on both the
                     // start colour and the order of the list.
                     for (int i = 0; i < 9; ++i) Key(VK_DOWN);  // Red
                   },
                   [&](HWND d) { redAfter = SampleShows(d, RGB(255, 0, 0)); },
                   [](HWND d) { ClickItem(d, IDOK); }}));
  EXPECT_FALSE(redBefore);
  EXPECT_TRUE(redAfter);
  EXPECT_STREQ(font.lfFaceName, "DejaVu Sans");
  EXPECT_EQ(font.lfItalic, 1);
  EXPECT_EQ(font.lfUnderline, 1);
  EXPECT_EQ(font.lfStrikeOut, 0);
  // Italic changes the slant alone and leaves the weight normal.
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  EXPECT_EQ(cf.iPointSize, 300);
  EXPECT_EQ(font.lfHeight, -MulDiv(30, Dpi(), 72));
  EXPECT_EQ(cf.rgbColors, RGB(255, 0, 0));
}

// The sample stands on the scheme's field colour, as the dialog's other
// fields, and a chosen colour that would hardly show there is drawn on the
// field's text colour instead: the sample of any colour reads, on the light
// scheme as on a dark one.
TEST_F(UiFontDialog, TheSampleStandsOnTheFieldUnlessItsColourWouldNotShowThere) {
  const SystemColourTable before = CurrentSystemColours();
  // The dark scheme is a copy with four colours replaced, so the remaining entries are those of
  // the current scheme.
  SystemColourTable dark = before;
  dark.colours[COLOR_WINDOW] = RGB(28, 32, 40);
  dark.colours[COLOR_WINDOWTEXT] = RGB(224, 228, 236);
  dark.colours[COLOR_BTNFACE] = RGB(40, 44, 54);
  dark.colours[COLOR_BTNTEXT] = RGB(224, 228, 236);
  // onField tells which ground is expected. Blue reads on the light field and stays there, but on
  // the dark field of (28, 32, 40) it would be lost, so the sample's ground becomes the text
  // colour (224, 228, 236). White on the light scheme changes ground in the same way.
  const struct {
    const char* scheme;
    SystemColourTable colours;
    COLORREF ink;
    bool onField;
  } cases[] = {{"light, black", before, RGB(0, 0, 0), true},
               {"light, white", before, RGB(255, 255, 255), false},
               {"light, blue", before, RGB(0, 0, 255), true},
               {"dark, black", dark, RGB(0, 0, 0), false},
               {"dark, blue", dark, RGB(0, 0, 255), false},
               {"dark, yellow", dark, RGB(255, 255, 0), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scheme);
    SetSystemColours(c.colours);
    // CLR_INVALID equals neither expected ground, so it cannot pass if the step does not run.
    COLORREF ground = CLR_INVALID;
    bool inkShows = false;
    ASSERT_TRUE(Run(CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, Font("DejaVu Sans", 20, FW_BOLD), c.ink,
                    {[&](HWND d) {
                       HWND sample = GetDlgItem(d, kFontDlgSample);
                       UpdateWindow(sample);
                       const QImage image = JxReadWindowPixels(sample, true);
                       // A pixel near the corner is read as the ground: inside the control's edge
                       // and away from the text.
                       const QRgb px = image.pixel(3, 3);
                       ground = RGB(qRed(px), qGreen(px), qBlue(px));
                       inkShows = SampleShows(d, c.ink);
                     },
                     [](HWND) { Key(VK_RETURN); }}));
    // GetSysColor reads the scheme set for this case, so one expression serves the light and the
    // dark cases.
    EXPECT_EQ(ground, c.onField ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_TRUE(inkShows);
  }
  SetSystemColours(before);
}

TEST_F(UiFontDialog, CancelKeepsTheFontAndAWrongRecordIsRefused) {
  const LOGFONT start = Font("DejaVu Sans", 12, FW_NORMAL);
  // A different style is picked before Escape, so the unchanged weight and slant show that the
  // caller's font is not written without OK.
  EXPECT_FALSE(Run(CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, start, 0,
                   {[](HWND d) { ClickRow(d, kFontDlgStyle, 3); }, [](HWND) { Key(VK_ESCAPE); }}));
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  EXPECT_EQ(font.lfItalic, 0);
  // ChooseFont returns FALSE for a cancel and for an error alike; an extended error of 0 is what
  // marks the cancel.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  CHOOSEFONT wrong{};
  // The size is four bytes short while the font pointer is valid, so the refusal comes from the
  // size check.
  wrong.lStructSize = sizeof wrong - 4;
  wrong.lpLogFont = &font;
  EXPECT_FALSE(ChooseFont(&wrong));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

TEST_F(UiFontDialog, ScriptedAnswersNeedNoWindowAndTheLogKeepsWhatWasGiven) {
  JxUseFontDialogWindows(false);
  JxFontDialogAnswer answer;
  std::snprintf(answer.font.lfFaceName, sizeof answer.font.lfFaceName, "DejaVu Serif");
  answer.pointSize = 180;
  answer.colour = RGB(0, 128, 0);
  // Answers are used up in order: the first call gets the green DejaVu Serif at 18 points, the
  // second is cancelled, and the third finds none left.
  JxScriptFontDialogAnswers({answer, JxFontDialogAnswer{false}});
  font = Font("DejaVu Sans", 10, FW_NORMAL);
  CHOOSEFONT c{};
  c.lStructSize = sizeof c;
  c.lpLogFont = &font;
  c.Flags = CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  EXPECT_TRUE(ChooseFont(&c));
  EXPECT_STREQ(font.lfFaceName, "DejaVu Serif");
  EXPECT_EQ(c.iPointSize, 180);
  EXPECT_EQ(c.rgbColors, RGB(0, 128, 0));
  EXPECT_FALSE(ChooseFont(&c));
  // The cancelled call leaves the font as the first answer set it.
  EXPECT_STREQ(font.lfFaceName, "DejaVu Serif");
  // With no answer left and no display, the dialog counts as cancelled.
  EXPECT_FALSE(ChooseFont(&c));
  const std::vector<JxFontDialogShown> log = JxFontDialogLog();
  ASSERT_EQ(log.size(), 3u);
  // The log has one entry for each of the three calls, cancelled ones included. Its first entry
  // still names DejaVu Sans although the caller's font has since been overwritten, so it holds the
  // font as it was given.
  EXPECT_STREQ(log[0].font.lfFaceName, "DejaVu Sans");
  EXPECT_EQ(log[0].flags, CF_EFFECTS | CF_INITTOLOGFONTSTRUCT);
}

}  // namespace
}  // namespace uitest
