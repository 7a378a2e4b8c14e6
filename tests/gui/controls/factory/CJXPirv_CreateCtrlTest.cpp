// The product's control factory over a style file and style bitmaps written
// by the test: the style values read from the window's section, the fallback
// section or the built-in defaults; the bitmaps and what a missing one does;
// the records the hooks fill; and controls made from them, checked by pixels.
#include "gui/controls/factory/CJXPirv_CreateCtrl.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <QImage>
#include <cstring>
#include <filesystem>
#include <string>

#include "gui/controls/button/UniButtonFlags.h"
#include "gui/controls/meter/CJX_PeakMeterCtrl.h"
#include "gui/controls/static/CJX_Static.h"
#include "gui/dialogs/templates/CJXColorFrameTemplate.h"
#include "gui/dialogs/templates/CJXComboBoxTemplate.h"
#include "gui/dialogs/templates/CJXDialogSkinInfo.h"
#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/dialogs/templates/CJXKnobTemplate.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "gui/dialogs/templates/CJXSpinButtonTemplate.h"
#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

namespace pirv_create_test {

namespace fs = std::filesystem;
using gui_test::ExpectRect;
using gui_test::PixelAt;

// The default control bitmap: every pixel tells where it lies.
COLORREF SheetColour(int x, int y) { return RGB(x % 256, y % 256, 40 + 60 * (y / 256)); }

// The lookup cases are spread over these keys: dialog_bkgcolor stands in both sections with
// different values, others stand in one of them, and button_close_placement has one number too
// few. Commas and blanks both part the numbers. A value changed here alters what several tests
// expect; button_subline_textcolor, for one, is checked in button and static records.
const char* const kStyle = R"(
[Pirv-Test]
dialog_bkgcolor = 1,2,3
frame_default_placement = 10 20 30 40
button_close_placement = 5, 6, 7
static_default_font = Tahoma
static_default_fontstyle = 18 400 1 0
combo_default_textcolor = 9 8 7

[Pirv-StyleDefault]
dialog_bkgcolor = 200 200 200
frame_default_margins = 1 2 3 4
edit_default_bkgcolor = 11 22 33
knob_default_placement = 0 0 37 37
button_subline_textcolor = 100 110 120
)";

// SetUp lays out the style file and the bitmaps anew for each test, so a test may delete or
// rewrite them freely. A factory has to be loaded after such a change to see it.
class PirvCreateCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    // A fatal failure here skips the test body, while TearDown still runs.
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                nullptr));
    // The closing slash matters: file names are joined to the folder by plain string addition, and
    // the missing-bitmap test expects exactly this text in the message.
    folder = jxtest::ScratchDir("pirv_create").string() + "/";
    fs::create_directories(folder + "jxgui.4.0/vcr");
    // 240 columns stay below the wrap at 256, and blue tells the first 256 rows from the rest, so
    // no two pixels of this sheet share a colour: (30, 10) is 30,10,40 and (30, 266) is 30,10,100.
    // The other three sheets are plain, which is enough to tell which sheet a pixel came from.
    gui_test::WriteBmp24(folder + CJXPirv_CreateCtrl::kDefaultBitmaps[0], 240, 400, SheetColour);
    gui_test::WriteBmp24(folder + CJXPirv_CreateCtrl::kDefaultBitmaps[1], 240, 400, RGB(200, 0, 0));
    gui_test::WriteBmp24(folder + CJXPirv_CreateCtrl::kDefaultBitmaps[2], 240, 400, RGB(0, 200, 0));
    gui_test::WriteBmp24(folder + CJXPirv_CreateCtrl::kDefaultBitmaps[3], 240, 400, RGB(0, 0, 200));
    // The width of 50 keeps the window bitmap apart from the 240 pixel wide sheets.
    gui_test::WriteBmp24(folder + "window.bmp", 50, 40, RGB(7, 7, 7));
    jxtest::WriteFileText(folder + "style.ini", kStyle);
  }
  void TearDown() override {
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  // The flags 24 are 0x08 and 0x10 together. File names are relative to the folder. The last three
  // names stay null, which leaves kDialogPressed empty. The result is 1 on success and 0 on
  // failure, so a test has to check it before it trusts the values.
  int Load(CJXPirv_CreateCtrl& factory, const char* dialogBitmap = "window.bmp", DWORD flags = 24) {
    return factory.LoadStyle("Pirv-Test", &parent, flags, "style.ini", folder.c_str(), dialogBitmap, nullptr,
                             nullptr, nullptr);
  }

  CWnd parent;
  std::string folder;
};

TEST_F(PirvCreateCtrlTest, StyleValuesComeFromTheSectionThenTheFallbackThenTheDefault) {
  CJXPirv_CreateCtrl factory;
  ASSERT_EQ(Load(factory), 1);
  // The read field is what WasRead has to answer. It tells a value taken whole from the file from
  // one that merely looks right because the default happens to be the same.
  struct RectCase {
    const char* key;
    RECT expected;
    bool read;
  };
  const RectCase rects[] = {
      {"frame_default_placement", {10, 20, 30, 40}, true},  // window section
      {"frame_default_margins", {1, 2, 3, 4}, true},        // fallback section only
      {"knob_default_placement", {0, 0, 37, 37}, true},
      {"button_close_placement", {5, 6, 7, 0}, false},      // three numbers: as far as parsed
      {"frame_velder_placement", {0, 40, 100, 50}, false},  // defaults from here on
      {"frame_tipwindow_placement", {12, 303, 32, 313}, false},
      {"static_subline_textmargins", {2, 5, 2, 0}, false},
      {"button_checkbox_textmargins", {17, -1, 0, 0}, false},
      {"button_play_placement", {119, 0, 159, 40}, false},
      {"button_scrolldown_placement", {16, 287, 30, 303}, false},
      {"combo_default_buttonplacement", {180, 143, 199, 162}, false},
      {"fader_playposition_thumbplacement", {50, 205, 80, 225}, false},
      {"fader_scrollvert_thumbmargins", {0, 1, 0, 1}, false},
      {"edit_default_margins", {4, 2, 5, 3}, false},
      {"spin_edit_correction", {0, 0, 0, 1}, false},
      {"spin_embedded_downplacement", {183, 130, 197, 139}, false},
      {"peak_default_placement", {0, 175, 96, 190}, false},
  };
  for (const RectCase& c : rects) {
    SCOPED_TRACE(c.key);
    ExpectRect(c.expected, factory.StyleRect(c.key));
    // A false answer does not promise the built-in default: button_close_placement keeps the three
    // numbers it found, has 0 for the fourth, and still counts as not read.
    EXPECT_EQ(factory.WasRead(c.key), c.read);
  }
  struct ColourCase {
    const char* key;
    COLORREF expected;
    bool read;
  };
  const ColourCase colours[] = {
      {"dialog_bkgcolor", RGB(1, 2, 3), true},  // the section wins over the fallback
      {"edit_default_bkgcolor", RGB(11, 22, 33), true},
      {"combo_default_textcolor", RGB(9, 8, 7), true},
      {"texmap_caption_inactive_textcolor", RGB(187, 187, 187), false},
      {"frame_graph_interiorcolor", RGB(76, 81, 86), false},
      {"static_default_activetextcolor", RGB(6, 13, 39), false},
      {"button_default_textcolordisabled", RGB(192, 192, 192), false},
      {"combo_default_menucolorselected", RGB(222, 225, 230), false},
  };
  for (const ColourCase& c : colours) {
    EXPECT_EQ(factory.StyleColor(c.key), c.expected) << c.key;
    EXPECT_EQ(factory.WasRead(c.key), c.read) << c.key;
  }
  // One font is put together from two keys: static_default_font gives the face,
  // static_default_fontstyle gives 18 400 1 0, of which height, weight and italic are checked.
  // StyleFont is asked with the _font key alone. The other three rows have neither key in the file
  // and show built-in fonts.
  struct FontCase {
    const char* key;
    const char* face;
    LONG height;
    LONG weight;
    BYTE italic;
  };
  const FontCase fonts[] = {
      {"static_default_font", "Tahoma", 18, 400, 1},
      {"static_defaultsmall_font", "MS Sans Serif", 14, 0, 0},
      {"button_subline_font", "Arial", 14, 700, 0},
      {"edit_default_font", "MS Sans Serif", 8, 0, 0},
  };
  for (const FontCase& c : fonts) {
    const LOGFONT& lf = factory.StyleFont(c.key);
    EXPECT_STREQ(lf.lfFaceName, c.face) << c.key;
    EXPECT_EQ(lf.lfHeight, c.height) << c.key;
    EXPECT_EQ(lf.lfWeight, c.weight) << c.key;
    EXPECT_EQ(lf.lfItalic, c.italic) << c.key;
  }
  // Guards the key table itself: a key added or dropped has to be matched here.
  EXPECT_EQ(CJXPirv_CreateCtrl::StyleKeys().size(), 149u);
}

TEST_F(PirvCreateCtrlTest, AMissingStyleBitmapFailsTheLoadAndIsReported) {
  // The bitmap goes before LoadStyle runs, because loading is what looks for it. The message log
  // is emptied as well, so that the count of one belongs to this load.
  fs::remove(folder + CJXPirv_CreateCtrl::kDefaultBitmaps[0]);
  JxClearMessageBoxLog();
  CJXPirv_CreateCtrl factory;
  EXPECT_EQ(Load(factory), 0);
  const auto shown = JxMessageBoxLog();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Dialog bitmap missing: " + folder + CJXPirv_CreateCtrl::kDefaultBitmaps[0] + "!");
  // Nothing was read: the values keep their defaults.
  EXPECT_EQ(factory.StyleColor("dialog_bkgcolor"), RGB(217, 220, 224));

  // Without flag 0x08 the load fails quietly; a missing window bitmap fails too.
  JxClearMessageBoxLog();
  // The sheet is put back, so the window bitmap is the one file that is absent and the failure can
  // be laid to it.
  gui_test::WriteBmp24(folder + CJXPirv_CreateCtrl::kDefaultBitmaps[0], 8, 8, RGB(1, 1, 1));
  CJXPirv_CreateCtrl other;
  EXPECT_EQ(Load(other, "no-such.bmp", 0x10), 0);
  EXPECT_TRUE(JxMessageBoxLog().empty());
}

TEST_F(PirvCreateCtrlTest, TheStyleBitmapsComeFromTheStyleFolder) {
  CJXPirv_CreateCtrl factory;
  ASSERT_EQ(Load(factory), 1);
  EXPECT_EQ(factory.GetBitmap(CJX_CreateCtrlBase::kDefault).GetWidth(), 240);
  // Row 300 is taken for its side of the middle: read the right way up it gives 30,44,100, while a
  // sheet turned upside down would give row 99 and so 30,99,40.
  EXPECT_EQ(factory.GetBitmap(CJX_CreateCtrlBase::kDefault).GetPixelColor(30, 300), SheetColour(30, 300));
  EXPECT_EQ(factory.GetBitmap(CJX_CreateCtrlBase::kPressed).GetPixelColor(3, 3), RGB(200, 0, 0));
  EXPECT_EQ(factory.GetBitmap(CJX_CreateCtrlBase::kDialogDefault).GetWidth(), 50);
  // Load gives no name for this one. A bitmap without a name stays empty and does not fail the
  // load, unlike a named file that cannot be found.
  EXPECT_TRUE(factory.GetBitmap(CJX_CreateCtrlBase::kDialogPressed).IsEmpty());
}

// Type numbers belong to one class of control. 1004 is served for statics and faders but refused
// for colour frames, 1008 is served for statics but not for faders, and a dialog takes 1001 but
// not 1. A caller has to look at the result, since a refusal leaves no other trace.
TEST_F(PirvCreateCtrlTest, UnservedTypesAndMissingRecordsLeaveTheRecordAsItWas) {
  CJXPirv_CreateCtrl factory;
  ASSERT_EQ(Load(factory), 1);
  CJXUniButtonTemplate button;
  // A value other than zero makes any write to the flags show. The options are still at the zero
  // they were constructed with.
  button.dwFlags = 0x77;
  // 1005 and 1007 lie between served types such as 1001 and 1011, so a check of the range alone
  // would let them through.
  for (int type : {1005, 1007, 0, 2000}) {
    EXPECT_EQ(factory.FillButtonRecord(type, &button), 0) << type;
  }
  EXPECT_EQ(button.dwFlags, 0x77u);
  EXPECT_EQ(button.dwOptions, 0u);
  CJXColorFrameTemplate frame;
  EXPECT_EQ(factory.FillColorFrameRecord(1004, &frame), 0);
  EXPECT_EQ(frame.dwOptions, 0u);
  CJXFaderTemplate fader;
  EXPECT_EQ(factory.FillFaderRecord(1008, &fader), 0);
  EXPECT_EQ(fader.dwOptions, 0u);
  CJXEditTemplate edit;
  EXPECT_EQ(factory.FillEditRecord(2, &edit), 0);
  // A null record gets the same answer as an unserved type.
  EXPECT_EQ(factory.FillStaticRecord(1, nullptr), 0);
  EXPECT_EQ(factory.FillSpinRecord(1001, nullptr), 0);
  CJXDialogSkinInfo dialog;
  EXPECT_EQ(factory.FillDialogRecord(1, &dialog), 0);
}

// The records come straight from the hook, with no window made. A fill works on what the record
// already holds: it adds bits, takes some away and leaves other fields alone, so the values put in
// beforehand are part of each check.
TEST_F(PirvCreateCtrlTest, ButtonRecordsOfTextImageAndTabTypes) {
  CJXPirv_CreateCtrl factory;
  ASSERT_EQ(Load(factory), 1);
  const CJX_DIB* normal = factory.GetCachedBitmap(CJX_CreateCtrlBase::kDefault);

  CJXUniButtonTemplate check;
  ASSERT_EQ(factory.FillButtonRecord(6, &check), 1);
  EXPECT_EQ(check.dwFlags, 0xFE10004Bu);
  EXPECT_EQ(check.dwExtendedFlags, 0x5u);
  EXPECT_EQ(check.dwOptions, 0x10u | 0x40 | 0x80 | 0x400 | 0x800 | 0x1000 | 0x4000 | 0x40000 | 0x100000);
  ExpectRect({15, 15, 0, 0}, check.rcGenericOffset);
  ExpectRect({108, 97, 150, 117}, check.rcPlacement);
  // Both pieces measure 42 x 20, one from (108,97) and the other from (8,55) of the disabled
  // sheet.
  ExpectRect({8, 55, 50, 75}, check.rcSecondDibPlacement);
  // The record holds the factory's own pointer, not a copy, so the factory has to live as long as
  // the record's pictures are used.
  EXPECT_EQ(check.pSecondDib, factory.GetCachedBitmap(CJX_CreateCtrlBase::kDisabled));
  EXPECT_EQ(check.crPressed, check.crText);
  EXPECT_EQ(check.crText, RGB(125, 138, 152));
  EXPECT_EQ(check.focusFrame.wStyle, 16);
  ExpectRect({15, 0, 0, 6}, check.focusFrame.rcInsets);
  EXPECT_EQ(check.sDisabledDibIndex, 6);
  EXPECT_EQ(check.sDisabledCheckedDibIndex, 1);

  CJXUniButtonTemplate subline;
  ASSERT_EQ(factory.FillButtonRecord(1001, &subline), 1);
  EXPECT_EQ(subline.crText, RGB(100, 110, 120));  // from the fallback section
  EXPECT_EQ(subline.crPressed, RGB(255, 255, 255));
  // One style key feeds two fields, so a change of the subline colour moves the focus frame too.
  EXPECT_EQ(subline.focusFrame.crColor, RGB(100, 110, 120));

  CJXUniButtonTemplate play;
  // The two bits show both ways a fill treats old flags: 0x40 survives beside the type's own
  // 0xF0000008, giving 0xF0000048, and JXB_GETTEXT is cleared.
  play.dwFlags = JXB_GETTEXT | 0x40;
  ASSERT_EQ(factory.FillButtonRecord(1011, &play), 1);
  EXPECT_EQ(play.dwFlags, 0xF0000048u);  // the text bit goes
  EXPECT_EQ(play.dwOptions, 0x400u | 0x1000);
  EXPECT_EQ(play.pStandardDib, normal);
  ExpectRect({119, 0, 159, 40}, play.rcPlacement);
  ExpectRect({119, 0, 159, 40}, play.rcHilitePlacement);

  // Compared with the bits play gets, type 1028 lacks 0x10000000 and type 1031 adds 0x4000.
  CJXUniButtonTemplate next;
  ASSERT_EQ(factory.FillButtonRecord(1028, &next), 1);
  EXPECT_EQ(next.dwFlags, 0xE0000008u);
  EXPECT_EQ(next.dwOptions & 0x40000u, 0x40000u);
  CJXUniButtonTemplate scroll;
  ASSERT_EQ(factory.FillButtonRecord(1031, &scroll), 1);
  EXPECT_EQ(scroll.dwFlags, 0xF0004008u);

  CJXUniButtonTemplate tab;
  // An unusual colour is put in first; finding it again proves that the tab type does not write
  // the mouse-over colour.
  tab.crMouseOver = RGB(1, 1, 1);
  ASSERT_EQ(factory.FillButtonRecord(1033, &tab), 1);
  EXPECT_EQ(tab.dwExtendedFlags, 0x1u);
  EXPECT_EQ(tab.dwOptions & 0x1000u, 0u);  // no hilite
  EXPECT_EQ(tab.pDisabledDib, nullptr);
  EXPECT_EQ(tab.crMouseOver, RGB(1, 1, 1));

  // A colour button never takes its text from the window.
  CJXUniButtonTemplate colour;
  // The flag has to be in the record before the fill, which goes by the flags it finds there.
  colour.dwFlags = JXB_COLORBUTTON;
  ASSERT_EQ(factory.FillButtonRecord(1001, &colour), 1);
  EXPECT_EQ(colour.dwFlags & JXB_GETTEXT, 0u);
}

TEST_F(PirvCreateCtrlTest, RecordsOfTheOtherClasses) {
  CJXPirv_CreateCtrl factory;
  ASSERT_EQ(Load(factory), 1);
  const CJX_DIB* normal = factory.GetCachedBitmap(CJX_CreateCtrlBase::kDefault);

  CJXStaticTemplate subline;
  ASSERT_EQ(factory.FillStaticRecord(1004, &subline), 1);
  EXPECT_EQ(subline.crText, RGB(100, 110, 120));  // the button's subline colour
  EXPECT_EQ(subline.dwFlags, 0x5800u);
  EXPECT_EQ(subline.nTextHeight, 11);
  EXPECT_EQ(subline.dwGenericType, 1u);
  CJXStaticTemplate step;
  // The flags end as JXS_BITMAP_SIZE alone, so the text bit set here is removed, not just left
  // unset. The piece is 30 x 30.
  step.dwFlags = JXS_GETTEXT;
  ASSERT_EQ(factory.FillStaticRecord(1008, &step), 1);
  EXPECT_EQ(step.dwFlags, static_cast<DWORD>(JXS_BITMAP_SIZE));
  ExpectRect({140, 258, 170, 288}, step.rcPlacement);

  CJXColorFrameTemplate line;
  ASSERT_EQ(factory.FillColorFrameRecord(1006, &line), 1);
  EXPECT_EQ(line.dwFlags, 0x1002u);
  EXPECT_EQ(line.dwGraphicFlags, 4u);
  CJXColorFrameTemplate subFrame;
  ASSERT_EQ(factory.FillColorFrameRecord(1003, &subFrame), 1);
  ExpectRect({2, 52, 98, 78}, subFrame.rcGraphicPlacement);  // inset by the velder margins
  CJXColorFrameTemplate client;
  ASSERT_EQ(factory.FillColorFrameRecord(1001, &client), 1);
  EXPECT_EQ(client.dwOptions, 0x68u);
  EXPECT_EQ(client.dwFlags, 0x410u);
  EXPECT_EQ(client.crFrame, RGB(75, 75, 76));

  CJXFaderTemplate vertical;
  // 0x1 goes in and 0x8024 comes out, so a bit set by the caller is cleared here as well.
  vertical.dwFlags = 0x1;
  ASSERT_EQ(factory.FillFaderRecord(1004, &vertical), 1);
  EXPECT_EQ(vertical.dwFlags, 0x8024u);
  EXPECT_EQ(vertical.dwGenericType, 1u);
  EXPECT_EQ(vertical.dwOptions & JXF_OPT_THUMBMARGINS, 0u);
  // The thumb's picture comes from the pressed sheet, not from the default one.
  EXPECT_EQ(vertical.thumb.pDib, factory.GetCachedBitmap(CJX_CreateCtrlBase::kPressed));

  CJXEditTemplate edit;
  ASSERT_EQ(factory.FillEditRecord(1, &edit), 1);
  EXPECT_EQ(edit.crBackground, RGB(11, 22, 33));
  EXPECT_EQ(edit.crDialog, RGB(1, 2, 3));
  EXPECT_EQ(edit.dwFlags, 0x200800u);
  // The pointer is checked before it is followed. After the fill the factory's own edit frame has
  // to carry the same 0x50 as the frame in the record.
  ASSERT_NE(edit.setup.pColorFrame, nullptr);
  EXPECT_EQ(edit.setup.pColorFrame->dwFlags, 0x50u);
  EXPECT_EQ(factory.GetEditFrame().GetFrameFlags(), 0x50u);

  CJXComboBoxTemplate combo;
  ASSERT_EQ(factory.FillComboBoxRecord(1, &combo), 1);
  EXPECT_EQ(combo.crText, RGB(9, 8, 7));
  EXPECT_EQ(combo.dwButtonFlags, 0xFC100008u);
  EXPECT_EQ(combo.dwMenuAlign, 1u);

  CJXSpinButtonTemplate spin;
  ASSERT_EQ(factory.FillSpinRecord(1002, &spin), 1);
  EXPECT_EQ(spin.dwFlags, 0x1u);
  // The correction stays zero although spin_edit_correction defaults to 0,0,0,1, so this type does
  // not take that value over.
  ExpectRect({0, 0, 0, 0}, spin.rcCorrection);
  ExpectRect({183, 121, 197, 129}, spin.placement[2].rcUp);

  CJXKnobTemplate knob;
  ASSERT_EQ(factory.FillKnobRecord(1, &knob), 1);
  EXPECT_EQ(knob.pBackgroundDib, normal);
  ExpectRect({0, 0, 37, 37}, knob.rcPlacement);

  CJXDialogSkinInfo dialog;
  ASSERT_EQ(factory.FillDialogRecord(1001, &dialog), 1);
  EXPECT_EQ(dialog.dwSkinFlags, 0x2Au);
  EXPECT_EQ(dialog.crBackground, RGB(1, 2, 3));
}

TEST_F(PirvCreateCtrlTest, AStaticAndAMeterMadeThroughTheFactoryShowTheStylePicture) {
  CJXPirv_CreateCtrl factory;
  // The first factory read the file before the step key existed; the second, loaded after the
  // rewrite, knows it. The key sits under a second [Pirv-Test] heading at the end, so it has to be
  // found in a section that occurs twice.
  ASSERT_EQ(Load(factory, "window.bmp", 24 | CJX_CreateCtrlBase::kReadPlacements), 1);
  // Placements under the control's name in the window's section.
  jxtest::WriteFileText(folder + "style.ini", std::string(kStyle) + "\n[Pirv-Test]\nstep = 10,20,40,50\n");
  CJXPirv_CreateCtrl placed;
  ASSERT_EQ(placed.LoadStyle("Pirv-Test", &parent, 24 | CJX_CreateCtrlBase::kReadPlacements, "style.ini",
                             folder.c_str(), "window.bmp", nullptr, nullptr, nullptr),
            1);
  CJXStaticTemplate start;
  start.dwStyle = WS_CHILD | WS_VISIBLE;
  // A start place of 5 x 5, unlike the one in the file, shows that the placement read from the
  // style wins.
  start.rcWindow = RECT{0, 0, 5, 5};
  CJX_Static step;
  ASSERT_EQ(placed.CreateStatic("step", &step, 300, 1006, 0, 0, 0x42, &start), &step);
  RECT r{};
  step.GetWindowRect(&r);
  // GetWindowRect answers in screen coordinates, while the placement in the file counts from the
  // parent's client corner.
  parent.ScreenToClient(&r);
  ExpectRect({10, 20, 40, 50}, r);
  const QImage image = JxReadWindowPixels(step.GetSafeHwnd(), true);
  // The piece starts at (80,258) of the sheet and the window is 30 x 30, so its last pixel is (80
  // + 29, 258 + 29) = (109,287). Checking both corners rules out a scaled or shifted piece.
  EXPECT_EQ(PixelAt(image, 0, 0), SheetColour(80, 258));
  EXPECT_EQ(PixelAt(image, 29, 29), SheetColour(109, 287));

  // Without a control and without a skinned dialog nothing is made; flag
  // 0x01 makes nothing at all.
  EXPECT_EQ(factory.CreateStatic("x", nullptr, 301, 1, 0, 0, 0x42, &start), nullptr);
  CJXPirv_CreateCtrl none;
  // With flag 0x01 the load reports success although no bitmap is named, so the null result of the
  // create call is the sign that nothing was made.
  ASSERT_EQ(none.LoadStyle("Pirv-Test", &parent, 1, "style.ini", folder.c_str(), nullptr, nullptr, nullptr, nullptr),
            1);
  CJX_Static unused;
  EXPECT_EQ(none.CreateStatic("x", &unused, 302, 1, 0, 0, 0x42, &start), nullptr);
  EXPECT_EQ(unused.GetSafeHwnd(), nullptr);

  CJXPeakMeterTemplate meterStart;
  meterStart.dwStyle = WS_CHILD | WS_VISIBLE;
  // 96 x 15 is just the size of peak_default_placement, (0,175) to (96,190), so window pixel (0,0)
  // falls on sheet pixel (0,175). The style has no placement called meter, so this rectangle
  // stands.
  meterStart.rcWindow = RECT{50, 100, 146, 115};
  CJX_PeakMeterCtrl meter;
  ASSERT_EQ(factory.CreatePeakMeter("meter", &meter, 303, 1001, 0, 0, 0x2, &meterStart), &meter);
  const QImage bar = JxReadWindowPixels(meter.GetSafeHwnd(), true);
  ASSERT_FALSE(bar.isNull());
  EXPECT_EQ(PixelAt(bar, 0, 0), SheetColour(0, 175));  // the unlit background at the placement
}

}  // namespace pirv_create_test
