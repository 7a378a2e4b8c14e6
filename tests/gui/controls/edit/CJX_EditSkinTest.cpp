// The skinned edit's look and companions: a field made from its template
// record, its owner-drawn frame, level bar and active border read back as
// pixels, its text format on the way in and out, and its own skinned scroll
// bar following the text and scrolling it when clicked.
#include "gui/controls/edit/CJX_Edit.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/base/CBaseCtrl.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/controls/button/CJXTextFormat.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/frame/CJX_ColorFrame.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <memory>
#include <string>

namespace cjx_edit_skin_test {

using gui_test::PixelAt;
using gui_test::SolidDib;

// The three colours differ from one another in each channel, so a pixel read back tells at once
// whether frame, bar or bar ground was drawn there.
const COLORREF kFrame = RGB(200, 120, 30);
const COLORREF kBar = RGB(30, 200, 60);
const COLORREF kBarBack = RGB(10, 10, 90);

class EditSkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    // The parent is a popup without a border, so its client area starts at its window corner. A
    // child placed at 20 stands at 120 on the screen. A failed assertion here keeps the test body
    // from running.
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, nullptr));
    frame = SolidDib(16, 16, kFrame);
  }
  void TearDown() override {
    // The edit has to go first, while its parent window and the frame picture still exist. Left to
    // the destructors, the picture would go before the edit, because members are destroyed in
    // reverse order of declaration.
    edit.reset();
    parent.DestroyWindow();
    // MFC keeps temporary CWnd objects for foreign handles; they are dropped here so that none
    // refers to a destroyed window in the next test.
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }
  // A numeric field 0..10 created from a record at (20, 20, 140, 44) with an
  // owner-drawn frame from a one-colour picture.
  CJX_Edit& MakeFramed(DWORD extraFlags, DWORD extraOptions = 0) {
    CJXEditTemplate t;
    t.dwOptions = JXE_OPT_CREATE | JXE_OPT_INIT | JXE_OPT_FORMATSTRING | JXE_OPT_COLORFRAME_FLAGS |
                  JXE_OPT_COLORFRAME_GRAPHICS | JXE_OPT_COLORFRAME | extraOptions;
    t.setup.dwStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    t.setup.rcWindow = RECT{20, 20, 140, 44};
    t.setup.fStep = 0.5f;
    t.setup.fMax = 10.0f;
    t.setup.fMin = 0.0f;
    // The "%s" is needed: passed as the format itself, "%.1f" would be taken as a conversion with
    // no argument instead of being copied as text.
    std::snprintf(t.setup.szFormat, sizeof t.setup.szFormat, "%s", "%.1f");
    t.setup.crLevelBar = kBar;
    t.setup.crLevelBackground = kBarBack;
    t.setup.wLevelAreaHeight = 6;
    t.setup.wLevelBarHeight = 3;
    t.dwFlags = JXE_FLOAT_EDIT | JXE_BORDER_OWNERDRAWN | extraFlags;
    t.dwFrameFlags = JXCOLF_FLG_GRAPHIC | JXCOLF_FLG_NOCAPTION;
    t.pFrameDib = frame.get();
    t.rcFramePlacement = RECT{0, 0, 16, 16};
    // Three pixels on each side of the 16 x 16 picture form the border and leave a middle of 10 x
    // 10. The window tests count on this 3.
    t.rcFrameMargins = RECT{3, 3, 3, 3};
    edit = std::make_unique<CJX_Edit>();
    // EXPECT is used because the ASSERT macros return without a value and so don't compile in a
    // function that returns a reference.
    EXPECT_TRUE(edit->ApplyControlTemplate(&parent, 710, &t));
    return *edit;
  }
  // Gives a window's place in the parent's client coordinates, the ones the records use.
  // MapWindowPoints takes the rectangle as two points: with the parent at 100, a left edge of 117
  // on the screen becomes 17.
  RECT PlaceOf(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(nullptr, parent.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // Reads the window anew on each call, so it shows what is drawn at that moment. Coordinates
  // count from the window's corner, not the client's, which is how frame pixels can be reached.
  COLORREF WindowPixel(int x, int y) { return PixelAt(JxReadWindowPixels(edit->GetSafeHwnd(), false), x, y); }

  CWnd parent;
  std::unique_ptr<CJX_Edit> edit;
  std::unique_ptr<CJX_DIB> frame;
};

TEST_F(EditSkinTest, TheRecordMakesTheFieldAndItsFrameGrowsOutward) {
  CJX_Edit& e = MakeFramed(0);
  EXPECT_EQ(e.GetFlags() & JXE_FLOAT_EDIT, JXE_FLOAT_EDIT);
  EXPECT_EQ(e.GetNumberFormat(), "%.1f");
  EXPECT_FLOAT_EQ(e.GetMaxValue(), 10.0f);
  ASSERT_NE(e.GetColorFrame(), nullptr);
  EXPECT_EQ(e.GetColorFrame()->GetFrameFlags(), JXCOLF_FLG_GRAPHIC | JXCOLF_FLG_NOCAPTION);
  // The window grew by the border indents (3 each side), the client stayed.
  const RECT r = PlaceOf(e.GetSafeHwnd());
  // The record's rectangle is 120 x 24. Across, 20 - 3 = 17 and 140 + 3 = 143; down, 20 - 3 = 17
  // and 44 + 3 = 47. The window is thus 126 x 30, the size on which the pixel positions below
  // rest.
  EXPECT_EQ(r.left, 17);
  EXPECT_EQ(r.top, 17);
  EXPECT_EQ(r.right, 143);
  EXPECT_EQ(r.bottom, 47);
  RECT widths{};
  e.GetNonClientWidths(&widths);
  EXPECT_EQ(widths.left, 3);
  EXPECT_EQ(widths.bottom, 3);
  RECT frameRect{};
  e.GetFrameRect(&frameRect);
  // The frame rectangle has the width asked for in the record, 140 - 20, not the 126 of the grown
  // window.
  EXPECT_EQ(frameRect.right - frameRect.left, 120);
  // The frame picture is drawn around the client area.
  EXPECT_EQ(WindowPixel(1, 15), kFrame);
  // Row 1 lies in the top border, rows 0 to 2. Column 124 on the next line lies in the right
  // border, columns 123 to 125.
  EXPECT_EQ(WindowPixel(60, 1), kFrame);
  EXPECT_EQ(WindowPixel(124, 15), kFrame);
  // Stepping keeps the record's step and format.
  e.SetValueEx(2.0, nullptr, false);
  ::SetFocus(e.GetSafeHwnd());
  JxPressKey(VK_UP);
  JxPumpMessages();
  // 2.0 plus the record's step of 0.5 is 2.5, printed with its "%.1f".
  EXPECT_EQ(e.GetTextString(), "2.5");
}

TEST_F(EditSkinTest, TheLevelBarShowsTheValueBetweenTheBounds) {
  struct Case {
    const char* text;
    int bar;  // of the 120-pixel area
  };
  // The bar's width is value / 10 * 120, so 2.5 gives 30 pixels. 0.0 and 10.0 are the two ends,
  // where the bar is missing or leaves no ground beside it.
  for (Case c : {Case{"5.0", 60}, Case{"0.0", 0}, Case{"2.5", 30}, Case{"10.0", 120}}) {
    CJX_Edit& e = MakeFramed(JXE_LEVELDISPLAY, JXE_OPT_LEVELDISPLAY);
    RECT widths{};
    e.GetNonClientWidths(&widths);
    EXPECT_EQ(widths.bottom, 3 + 6) << c.text;  // the level area lies below the client
    e.SetWindowText(c.text);
    JxPumpMessages();
    // 30 - 9 = 21, so the level area takes rows 21 to 26 and the frame's lower border rows 27 to
    // 29. The bar itself fills only rows 21 to 23.
    const int top = 30 - widths.bottom;  // window height 30
    // With a width of 0 the bar's last column would be 3 + 0 - 1 = 2, which belongs to the left
    // border.
    if (c.bar > 0) {
      EXPECT_EQ(WindowPixel(3, top), kBar) << c.text;
      EXPECT_EQ(WindowPixel(3 + c.bar - 1, top + 2), kBar) << c.text;
    }
    // A full bar ends at column 122; column 123 is already the right border, so there is no ground
    // to read.
    if (c.bar < 120) EXPECT_EQ(WindowPixel(3 + c.bar, top), kBarBack) << c.text;
    // Row 25 is below the three rows of the bar but still in the level area, so it shows the
    // ground whatever the value is.
    EXPECT_EQ(WindowPixel(3, top + 4), kBarBack) << c.text;
    // The owner's level replaces the text.
    e.SetLevel(4.0f, 1.0f);
    JxPumpMessages();
    // Levels 4.0 and 1.0 fill a quarter of the area: 120 / 4 = 30 pixels, columns 3 to 32. Column
    // 33 is the first one of the ground, whatever text the field holds.
    EXPECT_EQ(WindowPixel(3 + 29, top), kBar) << c.text;
    EXPECT_EQ(WindowPixel(3 + 30, top), kBarBack) << c.text;
    edit.reset();
  }
}

TEST_F(EditSkinTest, TheActiveBorderMarksTheCornersWhileTheOwnerSetsIt) {
  CJX_Edit& e = MakeFramed(0, JXE_OPT_ACTIVEBORDER);
  // The option in the record only prepares the active border. Nothing is marked until the runtime
  // bit is set.
  EXPECT_NE(WindowPixel(0, 0), RGB(255, 0, 0));
  // The first argument names the bits to set, the second those to clear; the call further down
  // swaps them to take the border away again.
  e.SetRuntimeBits(JXE_RUNTIME_HAS_ACTIVEFRAME, 0);
  JxPumpMessages();
  EXPECT_EQ(WindowPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(WindowPixel(4, 0), RGB(255, 0, 0));
  // Column 125 and row 29 are the last ones of the 126 x 30 window, so this is the opposite
  // corner. Column 60 in the next check is the middle of the top edge, which stays unmarked.
  EXPECT_EQ(WindowPixel(125, 29), RGB(255, 0, 0));
  EXPECT_NE(WindowPixel(60, 0), RGB(255, 0, 0));
  e.SetRuntimeBits(0, JXE_RUNTIME_HAS_ACTIVEFRAME);
  JxPumpMessages();
  EXPECT_NE(WindowPixel(0, 0), RGB(255, 0, 0));
}

// The shipped framed field, made the way a skinned dialog makes it (a
// temporary field in the place the dialog gives it), keeps that place, draws
// its frame on its edges and sets its text in the frame with room above and
// below, not on the top edge.
TEST_F(EditSkinTest, TheShippedFramedFieldDrawsItsFrameInItsPlaceAndItsTextInside) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  ASSERT_NE(entry, nullptr);
  const auto* record = entry->FindTemplateRecord<CJXEditTemplate>("JXGUIEditFramed");
  ASSERT_NE(record, nullptr);
  edit = std::make_unique<CJX_Edit>(nullptr, JXE_FLG_TEMPEDIT);
  ASSERT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{20, 20, 120, 42}, &parent, 711));
  // The window exists already and the record is laid over it. Unlike the fields from MakeFramed,
  // this one must not grow: the frame is drawn inside the 100 x 22 pixels given to Create.
  ASSERT_TRUE(edit->ApplyControlTemplate(&parent, 711, record));
  LOGFONT font{};
  GetDefaultControlFont(&font);
  // A negative height asks for characters 14 pixels high without the font's internal leading. The
  // room above and below the text is judged for this size.
  font.lfHeight = -14;
  edit->SetFontIndirect(&font);
  edit->SetText("16:9");
  ::RedrawWindow(edit->GetSafeHwnd(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  JxPumpMessages();
  // The field stays a field when the focus leaves it, in the dialog's place.
  EXPECT_EQ(edit->GetFlags() & JXE_FLG_TEMPEDIT, 0u);
  EXPECT_TRUE(edit->GetFlags() & JXE_BORDER_OWNERDRAWN);
  const RECT place = PlaceOf(edit->GetSafeHwnd());
  EXPECT_EQ(place.left, 20);
  EXPECT_EQ(place.top, 20);
  EXPECT_EQ(place.right, 120);
  EXPECT_EQ(place.bottom, 42);
  // One picture serves all checks below. WindowPixel would read the window again for each of the
  // 16 x 94 pixels in the scan.
  const auto pixels = JxReadWindowPixels(edit->GetSafeHwnd(), false);
  const COLORREF ground = RGB(28, 32, 42);
  // A frame line on each edge, apart from the field's ground.
  EXPECT_NE(PixelAt(pixels, 50, 0), ground);
  EXPECT_NE(PixelAt(pixels, 50, 21), ground);
  EXPECT_NE(PixelAt(pixels, 0, 11), ground);
  EXPECT_NE(PixelAt(pixels, 99, 11), ground);
  // The text's ink lies inside the frame with at least 2 px above it and
  // about as much room below as above.
  int top = -1, bottom = -1, left = -1;
  // The scan leaves out three pixels along each edge of the 100 x 22 window, so that bright frame
  // lines don't count as text.
  for (int y = 3; y < 19; ++y)
    for (int x = 3; x < 97; ++x) {
      const COLORREF c = PixelAt(pixels, x, y);
      // Ink is told by brightness. The ground adds up to 28 + 32 + 42 = 102, far under 450, so
      // only light pixels, including the brighter part of smoothed letter edges, are counted.
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 450) continue;
      if (top < 0) top = y;
      bottom = y;
      if (left < 0 || x < left) left = x;
    }
  ASSERT_GE(top, 0) << "no text drawn";
  // Since the scan starts at row 3, ink touching the first scanned row gives 3 and fails. The
  // check on the left edge works the same way for columns.
  EXPECT_GE(top, 4);
  EXPECT_LE(bottom, 18);
  // Row 21 is the window's last, so 21 - bottom is the room below. Ink from row 5 to row 15 leaves
  // 5 above and 6 below, a difference of 1.
  EXPECT_LE(std::abs((21 - bottom) - top), 4) << "text from row " << top << " to " << bottom;
  EXPECT_GE(left, 4);
}

TEST(TextFormatTest, NumbersBecomeDisplayTextsAndBack) {
  CJXTextFormat unit;
  unit.SetValueTemplate("<VAL> dB", "%.1f");
  CJXTextFormat named;
  named.SetValueTemplate("<STR>", "%.0f");
  named.AddEntry(0, "off");
  named.AddEntry(1, "on");
  // Each row goes both ways: in is formatted into shown, then shown is parsed into back. Where a
  // call returns false, the text is expected to stay as it was. The way back gives the formatted
  // number, so "-3" returns as "-3.0".
  struct Case {
    const CJXTextFormat* format;
    const char* in;
    bool formats;
    const char* shown;
    bool parses;
    const char* back;
  };
  const Case cases[] = {
      {&unit, "-3", true, "-3.0 dB", true, "-3.0"},
      {&unit, "loud", false, "loud", false, "loud"},
      {&named, "1", true, "on", true, "1"},
      {&named, "2", false, "2", true, "2"},  // no entry: stays a number
      {&named, "off", false, "off", true, "0"},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(c.format->FormatText(text), c.formats) << c.in;
    EXPECT_EQ(text, c.shown) << c.in;
    // Parsing starts from the expected text, not from the result above, so a formatting failure
    // doesn't spill over into the parse check.
    std::string back = c.shown;
    EXPECT_EQ(c.format->ParseText(back), c.parses) << c.shown;
    EXPECT_EQ(back, c.back) << c.shown;
  }
}

TEST_F(EditSkinTest, AnAttachedTextFormatShowsUnitsAndReadsThemBack) {
  edit = std::make_unique<CJX_Edit>(nullptr, JXE_FLOAT_EDIT);
  ASSERT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(20, 20, 140, 44), &parent, 711));
  // Init takes the step first, then the maximum and only then the minimum.
  edit->Init(1.0f, 12.0f, -12.0f, JXE_FLOAT_EDIT, nullptr, 0);
  CJXTextFormat unit;
  unit.SetValueTemplate("<VAL> dB", "%.1f");
  EXPECT_EQ(edit->SetTextFormat(&unit), nullptr);
  edit->SetValueEx(-3.0, nullptr, false);
  char shown[64] = {};
  ::GetWindowText(edit->GetSafeHwnd(), shown, sizeof shown);
  EXPECT_STREQ(shown, "-3.0 dB");
  // The window holds the text with its unit, while GetTextString passes it back through the format
  // and yields the bare number.
  std::string value;
  EXPECT_TRUE(edit->GetTextString(&value));
  EXPECT_EQ(value, "-3.0");
  char buffer[4] = {};
  // The result is the length of the whole text, "-3.0 dB" with 7 characters, not the number
  // copied. The 4-byte buffer takes three characters and the terminating zero, so a result of 4 or
  // more tells the caller that the text was cut.
  EXPECT_EQ(edit->GetTextBuffer(buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "-3.");
  ::SetFocus(edit->GetSafeHwnd());
  JxPressKey(VK_UP);
  JxPumpMessages();
  ::GetWindowText(edit->GetSafeHwnd(), shown, sizeof shown);
  EXPECT_STREQ(shown, "-2.0 dB");
  EXPECT_DOUBLE_EQ(edit->GetNumericValue(), -2.0);
}

// A multi-line field with its own vertical skinned bar right of its client.
// The parts of a skinned scroll bar: two arrows and a track.
struct BarParts {
  explicit BarParts(bool vertical) : arrow(SolidDib(14, 14, RGB(90, 90, 90))) {
    for (CJXUniButtonTemplate& b : buttons) {
      b.dwOptions = JXB_OPT_INIT;
      b.dwFlags = JXB_PRESS_BUTTON | JXB_BITMAP_SIZE;
      b.pStandardDib = b.pPressedDib = arrow.get();
      b.rcPlacement = RECT{0, 0, 14, 14};
    }
    track.dwOptions = JXF_OPT_INIT;
    track.dwFlags = JXF_GADGETFADER | (vertical ? 0u : 0x1u);
    bar.dwOptions = JXSB_OPT_INIT | JXSB_OPT_CREATEJXCONTROLS | JXSB_OPT_BUTTONLESS | JXSB_OPT_BUTTONMORE |
                    JXSB_OPT_FADERSCROLL;
    bar.dwFlags = JXSB_FLAG_USEJXCONTROLS | (vertical ? JXSB_FLAG_VERTICAL : JXSB_FLAG_HORIZONTAL) |
                  JXSB_FLAG_NOINTERNALUPDATE | JXSB_FLAG_NO_JXCONTROL_MESSAGES;
    bar.buttonLess.pTemplate = &buttons[0];
    bar.buttonMore.pTemplate = &buttons[1];
    bar.faderScroll.pTemplate = &track;
    // The list holds addresses because a loop over the values would set the style in copies only.
    for (auto* part : {&bar.buttonLess.dwStyle, &bar.buttonMore.dwStyle, &bar.faderScroll.dwStyle})
      *part = WS_CHILD | WS_VISIBLE;
  }
  std::unique_ptr<CJX_DIB> arrow;
  CJXUniButtonTemplate buttons[2];
  CJXFaderTemplate track;
  CJXScrollBarTemplate bar;
};

TEST_F(EditSkinTest, ItsSkinnedScrollBarFollowsTheTextAndScrollsIt) {
  BarParts parts(true);
  CJXScrollBarTemplate& bar = parts.bar;
  CJXEditTemplate t;
  t.dwOptions = JXE_OPT_CREATE | JXE_OPT_INITFLAGS | JXE_OPT_JXSCROLLBARV | JXE_OPT_CREATEJXSCROLLBARS |
                JXE_OPT_HIDESCROLLBARS;
  t.setup.dwStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL;
  t.setup.rcWindow = RECT{20, 20, 180, 100};
  t.dwExtendedFlags = JXE_XFLG_USEJXSCROLLBARV;
  t.scrollBarV.pTemplate = &bar;
  edit = std::make_unique<CJX_Edit>();
  ASSERT_TRUE(edit->ApplyControlTemplate(&parent, 712, &t));
  // Index 1 is the vertical bar and index 0 the horizontal one; a bar that the record doesn't ask
  // for is reported as nullptr.
  CJX_ScrollBar* skinned = edit->GetSkinnedScrollBar(1);
  ASSERT_NE(skinned, nullptr);
  EXPECT_EQ(edit->GetSkinnedScrollBar(0), nullptr);
  EXPECT_EQ(skinned->GetScrollOwner(), edit->GetSafeHwnd());
  RECT client{};
  ::GetClientRect(edit->GetSafeHwnd(), &client);
  const RECT up = PlaceOf(skinned->GetFirstButton()->GetSafeHwnd());
  // The arrow is placed in the parent's coordinates, directly where the client area ends, so the
  // bar doesn't cover the text.
  EXPECT_EQ(up.left, 20 + client.right);
  EXPECT_EQ(up.top, 20);
  // Forty lines: the bar's range follows the text.
  std::string text;
  // A multi-line edit breaks lines at "\r\n"; a bare "\n" wouldn't give the forty lines that the
  // range is checked against.
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  edit->SetWindowText(text.c_str());
  JxPumpMessages();
  // The structure's size has to be filled in before the call. SIF_ALL asks for range, page and
  // position together.
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(skinned->GetScrollInfo(&si));
  EXPECT_GT(si.nMax, 30);
  EXPECT_GT(si.nPage, 0u);
  EXPECT_EQ(si.nPos, 0);
  // The second arrow scrolls the field one line down; the bar follows.
  JxClickClient(skinned->GetSecondButton()->GetSafeHwnd(), POINT{7, 7});
  JxPumpMessages();
  // Lines count from 0, so 1 means that one line has left the top. The field is asked apart from
  // the bar to show that both moved.
  EXPECT_EQ(edit->SendMessage(EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  ASSERT_TRUE(skinned->GetScrollInfo(&si));
  EXPECT_EQ(si.nPos, 1);
  // New flags delete the bars.
  edit->SetFlags(0, 0);
  EXPECT_EQ(edit->GetSkinnedScrollBar(1), nullptr);
}

TEST_F(EditSkinTest, ItsHorizontalSkinnedScrollBarFollowsALongLineAndScrollsIt) {
  BarParts parts(false);
  CJXEditTemplate t;
  t.dwOptions = JXE_OPT_CREATE | JXE_OPT_INITFLAGS | JXE_OPT_JXSCROLLBARH | JXE_OPT_CREATEJXSCROLLBARS |
                JXE_OPT_HIDESCROLLBARS;
  t.setup.dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | ES_MULTILINE | ES_AUTOHSCROLL;
  t.setup.rcWindow = RECT{20, 20, 180, 100};
  t.dwExtendedFlags = JXE_XFLG_USEJXSCROLLBARH;
  t.scrollBarH.pTemplate = &parts.bar;
  edit = std::make_unique<CJX_Edit>();
  ASSERT_TRUE(edit->ApplyControlTemplate(&parent, 713, &t));
  CJX_ScrollBar* skinned = edit->GetSkinnedScrollBar(0);
  ASSERT_NE(skinned, nullptr);
  RECT client{};
  ::GetClientRect(edit->GetSafeHwnd(), &client);
  EXPECT_EQ(PlaceOf(skinned->GetFirstButton()->GetSafeHwnd()).top, 20 + client.bottom);
  // With ES_AUTOHSCROLL a multi-line edit doesn't wrap, so the 200 letters stay on one line that
  // is much wider than the 160-pixel field.
  edit->SetWindowText(std::string(200, 'm').c_str());
  JxPumpMessages();
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(skinned->GetScrollInfo(&si));
  // The range 0 to nMax holds nMax + 1 units. Only when that is more than one page is there
  // anything to scroll.
  EXPECT_GT(si.nMax + 1, static_cast<int>(si.nPage));
  EXPECT_EQ(si.nPos, 0);
  // The second arrow scrolls the text one step to the right; the bar follows.
  JxClickClient(skinned->GetSecondButton()->GetSafeHwnd(), POINT{7, 7});
  JxPumpMessages();
  SCROLLINFO own{sizeof own, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(::GetScrollInfo(edit->GetSafeHwnd(), SB_HORZ, &own));
  // The size of one step to the right isn't fixed here. The field's own position is read and the
  // skinned bar has to match it.
  EXPECT_GT(own.nPos, 0);
  ASSERT_TRUE(skinned->GetScrollInfo(&si));
  EXPECT_EQ(si.nPos, own.nPos);
}

TEST(EditServicesTest, GrowWindowByFrameAndClipWindowToClient) {
  JxUsePresenter(JxPresenterKind::Null);
  JxDestroyThreadWindows();
  HWND w = CreateWindowEx(0, "Edit", "", WS_POPUP | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL, 10, 10, 100,
                          60, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  RECT window{}, client{};
  ::GetWindowRect(w, &window);
  ::GetClientRect(w, &client);
  GrowWindowByFrame(w, 5, 0);
  RECT grown{};
  ::GetWindowRect(w, &grown);
  // The width grows by the part that isn't client, less 5. With a client 81 wide that part is 19,
  // so the window becomes 100 + 19 - 5 = 114, the same as 2 * 100 - 81 - 5. The 0 leaves the
  // height alone.
  EXPECT_EQ(grown.right - grown.left, 2 * 100 - client.right - 5);
  EXPECT_EQ(grown.bottom - grown.top, 60);
  RECT c2{};
  ::GetClientRect(w, &c2);
  const RECT insets{1, 1, 1, 1};
  ClipWindowToClient(w, 3, &insets);
  // GetWindowRgn copies into a region that exists already, so an empty one is made first. It
  // returns ERROR when the window has no region at all.
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(::GetWindowRgn(w, region), ERROR);
  RECT box{};
  ::GetRgnBox(region, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  // Window regions count from the window's corner. Past the one-pixel border on the left, the
  // client ends at c2.right + 1, so the scroll bars to the right and below are cut away.
  EXPECT_EQ(box.right, c2.right + 1);
  EXPECT_EQ(box.bottom, c2.bottom + 1);
  ::DeleteObject(region);
  ::DestroyWindow(w);
  JxDestroyThreadWindows();
}

}  // namespace cjx_edit_skin_test
