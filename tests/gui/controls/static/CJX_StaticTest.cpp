// The skinned static driven headless: made through its template record under
// a plain parent window, driven with window messages and the manual clock,
// and checked by the pixels it draws.
#include "gui/controls/static/CJX_Static.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <QImage>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

namespace cjx_static_test {

// What a static shows when neither a style bit nor a bitmap chooses its background.
constexpr COLORREF kLightGrey = RGB(0xC0, 0xC0, 0xC0);

// Lets the ticker read the same clock that Tick advances; otherwise its two second wait would
// depend on real time.
DWORD ManualClock() { return static_cast<DWORD>(JxClockNow()); }

using gui_test::SolidDib;

using gui_test::FillColumns;

using gui_test::PixelAt;

// Left and right column of the dark (text) pixels; -1, -1 when none.
std::pair<int, int> DarkColumns(const QImage& image) {
  int left = -1, right = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y) {
      const QRgb p = image.pixel(x, y);
      // Black text sums to 0 and the light grey background to 576, so blended edge pixels count as
      // text only when fairly dark. A strong single colour can also fall below 200, for example
      // RGB(0, 180, 0), so this suits light backgrounds only.
      if (qRed(p) + qGreen(p) + qBlue(p) < 200) {
        // Columns are visited from left to right: the first hit fixes the left edge and each later
        // one moves the right edge.
        if (left < 0) left = x;
        right = x;
        break;
      }
    }
  return {left, right};
}

// Logs what the control reports. Paint and click events go to one list and text output to two
// others, where texts[i] and outputs[i] belong to the same call.
class RecordingListener : public CJX_StaticListener {
 public:
  std::vector<std::string> events;
  std::vector<std::string> texts;
  struct Output {
    UINT format;
    POINT point;
    bool textOut;
  };
  std::vector<Output> outputs;
  // Handed back from OnStaticDrawText: true tells the control that the listener has dealt with the
  // text, so the control leaves it out.
  bool drawItself = false;
  void OnStaticPaint(CJX_Sender*, CDC*) override { events.push_back("paint"); }
  bool OnStaticDrawText(CJX_Sender*, CDC*, const char* text, RECT*, UINT format, POINT point, bool textOut) override {
    texts.push_back(text);
    outputs.push_back({format, point, textOut});
    return drawItself;
  }
  void OnStaticLButtonDown(CJX_Sender* s, UINT, CPoint p) override {
    events.push_back("down " + std::to_string(s->GetControlId()) + " " + std::to_string(p.x));
  }
  void OnStaticLButtonUp(CJX_Sender*, UINT, CPoint p) override { events.push_back("up " + std::to_string(p.x)); }
};

// Keeps every static made by a test alive until TearDown, so several can exist at once under one
// parent. The ticker clock is shared by all CJX_Static objects and is therefore saved and put
// back.
class StaticTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    previousClock = CJX_Static::SetTickerClock(&ManualClock);
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, nullptr));
  }
  void TearDown() override {
    // The statics go before their parent window and before the previous ticker clock returns, so
    // none of them runs on a changed clock.
    statics.clear();
    if (parent.GetSafeHwnd()) parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    CJX_Static::SetTickerClock(previousClock);
    JxUseManualClock(false);
  }

  // A plain record for a visible child with black text 16 pixels high, which DarkColumns can tell
  // from the default grey. Tests add options and colours to it before passing it to MakeFrom.
  static CJXStaticTemplate Record(DWORD flags, RECT rect, const char* text) {
    CJXStaticTemplate t;
    t.dwOptions = JXS_OPT_CREATE | JXS_OPT_INIT;
    t.dwStyle = WS_CHILD | WS_VISIBLE;
    t.rcWindow = rect;
    // Text longer than the buffer is cut, leaving its last byte for the ending zero.
    std::strncpy(t.szText, text, sizeof t.szText - 1);
    t.dwFlags = flags;
    t.nTextHeight = 16;
    t.crText = RGB(0, 0, 0);
    return t;
  }

  // The default rectangle is 200 by 30. Expected values elsewhere rest on it, such as a text
  // centre near 100 and a ticker restart at -200.
  CJX_Static& Make(DWORD flags, const char* text = "", RECT rect = RECT{10, 10, 210, 40}, CWnd* owner = nullptr) {
    CJXStaticTemplate t = Record(flags, rect, text);
    return MakeFrom(t, owner);
  }
  CJX_Static& MakeFrom(const CJXStaticTemplate& t, CWnd* owner = nullptr) {
    // The vector holds pointers, so references handed out earlier stay valid when it grows.
    statics.push_back(std::make_unique<CJX_Static>());
    // The new entry is already counted here, so the ids in a test run 501, 502 and so on.
    EXPECT_TRUE(statics.back()->ApplyControlTemplate(owner ? owner : &parent, 500 + static_cast<UINT>(statics.size()),
                                                     &t));
    return *statics.back();
  }
  static QImage Pixels(CJX_Static& s) { return JxReadWindowPixels(s.GetSafeHwnd(), true); }
  // Advancing the clock makes timers due; pumping then delivers their messages. Both are needed
  // for one ticker step.
  static void Tick(int ms = 30) {
    JxAdvanceClock(static_cast<uint32_t>(ms));
    JxPumpMessages();
  }

  CWnd parent;
  std::vector<std::unique_ptr<CJX_Static>> statics;
  CJX_Static::Clock previousClock = nullptr;
};

TEST_F(StaticTest, BackgroundFollowsTheStyleBitsInOrder) {
  auto red = SolidDib(300, 40, RGB(200, 0, 0));
  struct Case {
    DWORD flags;
    bool bitmap;
    COLORREF expected;
  };
  // The cases give the order black, own colour, bitmap, grey. Black beats both others in the
  // fourth case, and the own colour beats the bitmap in the last.
  const Case cases[] = {
      {0, false, kLightGrey},
      {JXS_BLACK_BACKGRND, false, RGB(0, 0, 0)},
      {JXS_USER_BACKGRND, false, RGB(10, 200, 30)},
      {JXS_BLACK_BACKGRND | JXS_USER_BACKGRND, true, RGB(0, 0, 0)},
      {0, true, RGB(200, 0, 0)},
      {JXS_USER_BACKGRND, true, RGB(10, 200, 30)},
  };
  for (const Case& c : cases) {
    CJXStaticTemplate t = Record(c.flags, RECT{10, 10, 210, 40}, "");
    // The colour is supplied in every case, so the first one also shows that it has no effect
    // without JXS_USER_BACKGRND.
    t.dwOptions |= JXS_OPT_BKGCOLOR;
    t.crBackground = RGB(10, 200, 30);
    if (c.bitmap) {
      t.pBackgroundDib = red.get();
      // The placement has exactly the control's size, 200 by 30, so the bitmap can cover both the
      // middle and the corner pixel checked below.
      t.rcPlacement = RECT{0, 0, 200, 30};
    }
    CJX_Static& s = MakeFrom(t);
    const QImage image = Pixels(s);
    EXPECT_EQ(PixelAt(image, 100, 15), c.expected) << "flags " << c.flags << " bitmap " << c.bitmap;
    EXPECT_EQ(PixelAt(image, 2, 2), c.expected) << "flags " << c.flags << " bitmap " << c.bitmap;
  }
}

TEST_F(StaticTest, TextAlignmentCentreWinsOverLeftAndLeftOverRight) {
  struct Case {
    DWORD flags;
    const char* where;
  };
  // No alignment bit means centred. The last two cases set two bits at once to show which one
  // wins.
  const Case cases[] = {
      {0, "centre"},
      {JXS_TEXTALIGN_LEFT, "left"},
      {JXS_TEXTALIGN_RIGHT, "right"},
      {JXS_TEXTALIGN_LEFT | JXS_TEXTALIGN_CENTER, "centre"},
      {JXS_TEXTALIGN_LEFT | JXS_TEXTALIGN_RIGHT, "left"},
  };
  for (const Case& c : cases) {
    CJX_Static& s = Make(c.flags, "Wm");
    const auto [left, right] = DarkColumns(Pixels(s));
    ASSERT_GE(left, 0) << c.flags;
    const std::string where(c.where);
    if (where == "left") {
      // The few pixels of slack here and at the right edge (columns run to 199) allow for the
      // blank space a font leaves beside its letters.
      EXPECT_LE(left, 3) << c.flags;
    } else if (where == "right") {
      EXPECT_GE(right, 195) << c.flags;
    } else {
      EXPECT_NEAR((left + right) / 2, 100, 3) << c.flags;
    }
  }
}

TEST_F(StaticTest, TruncatedTextKeepsItsLengthThenLosesOneCharacterPerStepAndNeverGoesBelowFour) {
  CJX_Static& s = Make(JXS_TRUNCATE_STRING, "");
  CClientDC dc(&s);
  const std::string text = "WWWWWWWWWW";
  // Widths are measured on the same device context that CutTextToWidth gets, so both use the same
  // font.
  const int full = dc.GetTextExtent(text.c_str(), 10).cx;
  auto width = [&](const std::string& t) { return dc.GetTextExtent(t.c_str(), static_cast<int>(t.size())).cx; };
  EXPECT_EQ(s.CutTextToWidth(&dc, text, full), text);
  // One pixel short is enough to cut. The first step replaces the last three letters by dots, so
  // ten characters stay ten: seven letters and three dots.
  EXPECT_EQ(s.CutTextToWidth(&dc, text, full - 1), "WWWWWWW...");
  EXPECT_EQ(s.CutTextToWidth(&dc, text, 1), "W...");
  for (int w = 1; w < full; ++w) {
    const std::string cut = s.CutTextToWidth(&dc, text, w);
    ASSERT_GE(cut.size(), 4u);
    ASSERT_EQ(cut.substr(cut.size() - 3), "...");
    // Either it fits, or it is as short as it may get.
    EXPECT_TRUE(width(cut) < w || cut.size() == 4) << w << " " << cut;
    // One character more would not fit (unless it is the first step).
    if (cut.size() < 10) {
      // A result of n characters has n - 3 letters, so n - 2 letters and the dots make the next
      // longer candidate. For nine characters that is seven letters, which must not have fitted.
      EXPECT_GE(width(std::string(cut.size() - 2, 'W') + "..."), w) << w;
    }
  }
}

TEST_F(StaticTest, TickerWaitsTwoSecondsThenScrollsAndRestartsAtTheRightEdgeWithoutWaiting) {
  CJX_Static& s = Make(JXS_SCROLL_STRING | JXS_TEXTALIGN_LEFT, "A ticker text that is a good deal wider than its control");
  const int textWidth = s.GetTickerTextWidth();
  // The ticker runs only for a text wider than the control, so the rest of the test depends on
  // this.
  ASSERT_GT(textWidth, 200);
  // 66 ticks of 30 ms stay just below 2000 ms. The 67th reaches 2010 ms and already moves the text
  // by one pixel.
  for (int i = 0; i < 66; ++i) Tick();  // 1980 ms gathered
  EXPECT_EQ(s.GetScrollPosition(), 0);
  Tick();  // 2010 ms
  EXPECT_EQ(s.GetScrollPosition(), 1);
  // Runs textWidth - 2 ticks of one pixel each, from position 1 to textWidth - 1, the last
  // position with a text column still in view.
  for (int i = 1; i < textWidth - 1; ++i) Tick();
  EXPECT_EQ(s.GetScrollPosition(), textWidth - 1);
  Tick();
  // Position textWidth would show nothing, so the ticker jumps to minus the control's width and
  // the text comes in again from the right.
  EXPECT_EQ(s.GetScrollPosition(), -200);
  Tick();
  // The very next tick moves on, so the two second wait applies only to the first pass.
  EXPECT_EQ(s.GetScrollPosition(), -199);

  // The text moves with the position: at -170 it starts 170 pixels in.
  for (int i = 0; i < 29; ++i) Tick();
  EXPECT_EQ(s.GetScrollPosition(), -170);
  const int left = DarkColumns(Pixels(s)).first;
  // The slack of five pixels covers the blank space before the first letter.
  EXPECT_GE(left, 170);
  EXPECT_LE(left, 175);

  // A text that fits stops the ticker.
  s.SetText("Short");
  // A width of 0 stands for a ticker that is not running.
  EXPECT_EQ(s.GetTickerTextWidth(), 0);
  // 3000 ms is longer than the starting wait, so a ticker still running would have moved by now.
  for (int i = 0; i < 100; ++i) Tick();
  EXPECT_EQ(s.GetScrollPosition(), 0);
}

TEST_F(StaticTest, EmptyingATickerTextStopsItAndClearsTheControl) {
  CJX_Static& s = Make(JXS_SCROLL_STRING, "A ticker text that is a good deal wider than its control");
  // 2400 ms is past the wait: the 67th tick gives position 1 and the 80th gives 14, so there is a
  // position to reset.
  for (int i = 0; i < 80; ++i) Tick();
  ASSERT_GT(s.GetScrollPosition(), 0);
  s.SetText("");
  EXPECT_EQ(s.GetScrollPosition(), 0);
  EXPECT_EQ(s.GetTickerTextWidth(), 0);
  // No dark pixel may remain, so the old text must be erased and not merely stopped.
  EXPECT_EQ(DarkColumns(Pixels(s)).first, -1);
}

TEST_F(StaticTest, DisabledLookNeedsADisabledColour) {
  struct Case {
    COLORREF disabled;
    bool active;
    COLORREF whileDisabled;
    COLORREF afterEnable;
  };
  // RGB leaves the top byte zero, so a value with all bits set can't be mistaken for a real
  // colour.
  const COLORREF none = static_cast<COLORREF>(-1);
  // Without a disabled colour the control keeps its normal or active colour while disabled. With
  // one, enabling it again brings back the colour that its active state calls for.
  const Case cases[] = {
      {none, false, RGB(1, 1, 1), RGB(1, 1, 1)},
      {none, true, RGB(2, 2, 2), RGB(2, 2, 2)},
      {RGB(9, 9, 9), false, RGB(9, 9, 9), RGB(1, 1, 1)},
      {RGB(9, 9, 9), true, RGB(9, 9, 9), RGB(2, 2, 2)},
  };
  for (const Case& c : cases) {
    CJX_Static& s = Make(0, "x");
    s.SetColor(RGB(1, 1, 1), JXS_COLOR_NORMAL);
    s.SetColor(RGB(2, 2, 2), JXS_COLOR_ACTIVE);
    // The call is left out for none, so those cases test a control whose disabled colour was never
    // set.
    if (c.disabled != none) s.SetColor(c.disabled, JXS_COLOR_DISABLED);
    s.SetActive(c.active);
    s.EnableWindow(FALSE);
    EXPECT_EQ(s.GetCurrentColor(), c.whileDisabled);
    s.EnableWindow(TRUE);
    EXPECT_EQ(s.GetCurrentColor(), c.afterEnable);
  }
}

TEST_F(StaticTest, SetColorAnswersThePreviousColourOfTheFirstSelectedKind) {
  CJX_Static& s = Make(0, "x");
  s.SetColor(RGB(1, 0, 0), JXS_COLOR_NORMAL);
  s.SetColor(RGB(2, 0, 0), JXS_COLOR_ACTIVE);
  EXPECT_EQ(s.GetColor(JXS_COLOR_DISABLED), static_cast<COLORREF>(-1));
  // Both kinds become 3, but the answer is the disabled colour's old value, which was unset:
  // disabled comes before normal.
  EXPECT_EQ(s.SetColor(RGB(3, 0, 0), JXS_COLOR_DISABLED | JXS_COLOR_NORMAL), static_cast<COLORREF>(-1));
  // The answer 3 shows that the call before changed the normal colour too, and that normal comes
  // before active.
  EXPECT_EQ(s.SetColor(RGB(4, 0, 0), JXS_COLOR_NORMAL | JXS_COLOR_ACTIVE), RGB(3, 0, 0));
  // The active colour was 4 from the combined call. Normal stays 4, which is why the current
  // colour checked at the end is 4.
  EXPECT_EQ(s.SetColor(RGB(5, 0, 0), JXS_COLOR_ACTIVE), RGB(4, 0, 0));
  // With no kind selected nothing is stored, and there is no previous colour to answer.
  EXPECT_EQ(s.SetColor(RGB(6, 0, 0), 0), static_cast<COLORREF>(-1));
  EXPECT_EQ(s.GetColor(3), static_cast<COLORREF>(-1));
  // The current colour follows a change of the colour of the current look.
  EXPECT_EQ(s.GetCurrentColor(), RGB(4, 0, 0));
}

TEST_F(StaticTest, SetTextMessageKeepsOrChangesTheWindowText) {
  struct Case {
    DWORD flags;
    bool windowTextChanges;
  };
  // JXS_SET_HWND_TEXT wins when both bits are set.
  const Case cases[] = {
      {0, true},
      {JXS_DONT_SET_HWND_TEXT, false},
      {JXS_DONT_SET_HWND_TEXT | JXS_SET_HWND_TEXT, true},
  };
  for (const Case& c : cases) {
    CJX_Static& s = Make(c.flags, "old");
    s.SetWindowText("new");
    CString own;
    // Reads the window's own text, which is kept apart from the text GetText answers. Where the
    // window text is held back it is empty, not "old", so the text given at creation did not reach
    // it either.
    s.GetWindowText(own);
    EXPECT_EQ(std::string(own), c.windowTextChanges ? "new" : "") << c.flags;
    EXPECT_EQ(s.GetText(), "new");
  }
}

TEST_F(StaticTest, BackgroundBitmapPlacementIsCheckedAndSizesTheWindow) {
  auto picture = SolidDib(40, 20, RGB(0, 0, 200));
  CJX_Static& s = Make(JXS_BITMAP_SIZE);
  EXPECT_FALSE(s.SetBackgroundBitmap(nullptr, nullptr));
  // Edges are exclusive, so this part is 30 by 10, and JXS_BITMAP_SIZE gives the client area that
  // size.
  RECT good{5, 5, 35, 15};
  EXPECT_TRUE(s.SetBackgroundBitmap(picture.get(), &good));
  CRect client;
  s.GetClientRect(&client);
  EXPECT_EQ(client.Width(), 30);
  EXPECT_EQ(client.Height(), 10);
  // A placement outside the picture is refused and the previous one stays.
  RECT outside{5, 5, 41, 15};
  // The right edge of 41 is one past the 40 pixel picture.
  EXPECT_FALSE(s.SetBackgroundBitmap(picture.get(), &outside));
  // Without a placement the last accepted one is used again, so the background is 30 wide and not
  // the full 40.
  EXPECT_TRUE(s.SetBackgroundBitmap(picture.get(), nullptr));
  EXPECT_EQ(s.GetBackgroundBitmap()->GetWidth(), 30);
  EXPECT_EQ(PixelAt(Pixels(s), 15, 5), RGB(0, 0, 200));
}

TEST_F(StaticTest, BitmapSizeCentredMovesTheWindowOntoItsOldCentre) {
  auto picture = SolidDib(40, 20, RGB(0, 0, 200));
  // The old rectangle is 100 by 40 with its centre at (60, 30). The 40 by 20 picture around that
  // point gives 40 to 80 and 20 to 40.
  CJXStaticTemplate t = Record(JXS_BITMAP_SIZE_CENTERED | JXS_BITMAP_SIZE, RECT{10, 10, 110, 50}, "");
  t.pBackgroundDib = picture.get();
  t.rcPlacement = RECT{0, 0, 40, 20};
  CJX_Static& s = MakeFrom(t);
  CRect r;
  s.GetWindowRect(&r);
  // GetWindowRect answers screen coordinates, while the expected rectangle is in the parent's.
  parent.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(40, 20, 80, 40));
}

TEST_F(StaticTest, ScannedBackgroundShowsTheParentsPixels) {
  CWnd green;
  HBRUSH brush = ::CreateSolidBrush(RGB(0, 180, 0));
  // The class brush paints the parent green, so that colour can appear in the static only if it
  // took over the parent's pixels.
  ASSERT_TRUE(green.CreateEx(0, AfxRegisterWndClass(0, nullptr, brush), "green", WS_POPUP | WS_VISIBLE, 50, 50, 300,
                             200, nullptr, nullptr));
  JxPumpMessages();
  CJX_Static& s = Make(JXS_SCAN_BACKGRND, "", RECT{10, 10, 110, 40}, &green);
  EXPECT_EQ(PixelAt(Pixels(s), 50, 15), RGB(0, 180, 0));
  // This static belongs to the local window and not to the fixture's parent, so it has to go
  // before that window does; TearDown would be too late.
  statics.clear();
  green.DestroyWindow();
  ::DeleteObject(brush);
}

TEST_F(StaticTest, GenericBackgroundStretchesTheMiddleColumnAndFollowsResizing) {
  auto picture = SolidDib(30, 10, RGB(0, 200, 0));
  // The picture ends up as three bands of ten columns: red at 0 to 9, green at 10 to 19 and blue
  // at 20 to 29.
  FillColumns(*picture, 0, 10, RGB(200, 0, 0));
  FillColumns(*picture, 20, 30, RGB(0, 0, 200));
  CJXStaticTemplate t = Record(JXS_GENERIC_GRAPHICS, RECT{10, 10, 110, 20}, "");
  t.pBackgroundDib = picture.get();
  t.rcPlacement = RECT{0, 0, 30, 10};
  CJX_Static& s = MakeFrom(t);
  // Checks the columns on both sides of each colour change. At width 100 red must end at 9, green
  // fill 10 to 89 and blue start at 90, so the ends keep their ten columns and only the middle
  // grows.
  auto check = [&](int width) {
    const QImage image = Pixels(s);
    EXPECT_EQ(PixelAt(image, 0, 5), RGB(200, 0, 0)) << width;
    EXPECT_EQ(PixelAt(image, 9, 5), RGB(200, 0, 0)) << width;
    EXPECT_EQ(PixelAt(image, 10, 5), RGB(0, 200, 0)) << width;
    EXPECT_EQ(PixelAt(image, width - 11, 5), RGB(0, 200, 0)) << width;
    EXPECT_EQ(PixelAt(image, width - 10, 5), RGB(0, 0, 200)) << width;
    EXPECT_EQ(PixelAt(image, width - 1, 5), RGB(0, 0, 200)) << width;
  };
  ASSERT_EQ(s.GetBackgroundBitmap()->GetWidth(), 100);
  check(100);
  s.SetWindowPos(nullptr, 0, 0, 160, 10, SWP_NOMOVE | SWP_NOZORDER);
  // The resize alone rebuilds the background; the picture is not set again.
  EXPECT_EQ(s.GetBackgroundBitmap()->GetWidth(), 160);
  check(160);
  // Too small for the two ends and one middle pixel: the background stays.
  s.SetWindowPos(nullptr, 0, 0, 21, 10, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(s.GetBackgroundBitmap()->GetWidth(), 160);
}

TEST_F(StaticTest, ListenersSeeTextPaintAndClicksAndMayDrawTheTextThemselves) {
  CJX_Static& s = Make(0, "Wm");
  RecordingListener listener;
  s.AddListener(&listener);
  listener.drawItself = true;
  s.Invalidate(TRUE);
  const QImage image = Pixels(s);
  // The listener claims the text but draws nothing, so no dark pixel may appear although the text
  // was reported to it.
  EXPECT_EQ(DarkColumns(image).first, -1);
  ASSERT_FALSE(listener.texts.empty());
  EXPECT_EQ(listener.texts.back(), "Wm");
  ASSERT_FALSE(listener.events.empty());
  EXPECT_EQ(listener.events.back(), "paint");

  // Drops the paint entries, so that the comparison below sees the two clicks alone.
  listener.events.clear();
  // MAKELPARAM packs x into the low word and y into the high word; the listener must get x as 7.
  s.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 3));
  s.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(8, 3));
  EXPECT_EQ(listener.events, (std::vector<std::string>{"down " + std::to_string(s.GetDlgCtrlID()) + " 7", "up 8"}));

  listener.drawItself = false;
  s.Invalidate(TRUE);
  EXPECT_GE(DarkColumns(Pixels(s)).first, 0);
  // The listener is a local, while the control lives on until TearDown, so it must be taken out
  // before it goes out of scope.
  s.RemoveListener(&listener);
}

TEST_F(StaticTest, TextOutputFormatFollowsTheStyleBits) {
  struct Case {
    DWORD flags;
    UINT ownType;  // the window's own static type (SS_CENTER, SS_RIGHT)
    UINT format;   // DrawText format, or 0 for TextOut
  };
  // The three path formats differ only in DT_CENTER (1) and DT_RIGHT (2). With JXS_GETTEXT the
  // alignment comes from the window's own static type instead, so plain type 0 gives left and not
  // the usual centre.
  const Case cases[] = {
      {JXS_DRAW_PATH_TEXT, 0, 0x4025},
      {JXS_DRAW_PATH_TEXT | JXS_TEXTALIGN_LEFT, 0, 0x4024},
      {JXS_DRAW_PATH_TEXT | JXS_TEXTALIGN_RIGHT, 0, 0x4026},
      {JXS_MULTILINE, 0, DT_WORDBREAK | DT_EXPANDTABS | DT_CENTER},
      {JXS_MULTILINE | JXS_NO_PREFIX | JXS_TEXTALIGN_RIGHT, 0, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_RIGHT},
      {JXS_MULTILINE | JXS_TEXTALIGN_LEFT, 0, DT_WORDBREAK | DT_EXPANDTABS},
      {JXS_MULTILINE | JXS_GETTEXT, SS_RIGHT, DT_WORDBREAK | DT_EXPANDTABS | DT_RIGHT},
      {JXS_MULTILINE | JXS_GETTEXT, 0, DT_WORDBREAK | DT_EXPANDTABS},
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    CJXStaticTemplate t = Record(c.flags, RECT{10, 10, 210, 40}, "Text");
    t.dwStyle |= c.ownType;
    CJX_Static& s = MakeFrom(t);
    RecordingListener listener;
    s.AddListener(&listener);
    s.Invalidate(TRUE);
    JxReadWindowPixels(s.GetSafeHwnd(), true);
    // The listener joins after creation and starts empty, so one capture must report the text
    // exactly once.
    ASSERT_EQ(listener.outputs.size(), 1u) << c.flags;
    EXPECT_EQ(listener.outputs[0].textOut, c.format == 0) << c.flags;
    if (c.format) {
      EXPECT_EQ(listener.outputs[0].format, c.format) << c.flags;
    }
    s.RemoveListener(&listener);
  }
  // A format of its own replaces the built-in drawing.
  CJX_Static& s = Make(JXS_MULTILINE, "Text");
  // No format had been set before, which the answer -1 says.
  EXPECT_EQ(s.SetTextFormat(DT_LEFT | DT_BOTTOM | DT_SINGLELINE, true), static_cast<UINT>(-1));
  RecordingListener listener;
  s.AddListener(&listener);
  JxReadWindowPixels(s.GetSafeHwnd(), true);
  ASSERT_EQ(listener.outputs.size(), 1u);
  // The given format arrives unchanged, without the DT_WORDBREAK and DT_EXPANDTABS that
  // JXS_MULTILINE would otherwise bring.
  EXPECT_EQ(listener.outputs[0].format, static_cast<UINT>(DT_LEFT | DT_BOTTOM | DT_SINGLELINE));
  s.RemoveListener(&listener);
}

TEST_F(StaticTest, ThreeDimensionalTextDrawsAWhiteShadowFirst) {
  CJX_Static& s = Make(JXS_3DTEXT | JXS_TEXTALIGN_LEFT, "Wm");
  RecordingListener listener;
  s.AddListener(&listener);
  s.Invalidate(TRUE);
  JxReadWindowPixels(s.GetSafeHwnd(), true);
  ASSERT_EQ(listener.outputs.size(), 2u);
  // The first output is the shadow, one pixel to the right and below. The text follows at its
  // usual place and so lies on top.
  EXPECT_EQ(listener.outputs[0].point.x, listener.outputs[1].point.x + 1);
  EXPECT_EQ(listener.outputs[0].point.y, listener.outputs[1].point.y + 1);
  EXPECT_EQ(listener.outputs[1].point.x, 0);
  s.RemoveListener(&listener);
  const QImage image = Pixels(s);
  bool white = false;
  // The background is grey and the text black, so a white pixel can come only from the shadow. The
  // search covers the left part, where the left-aligned text is.
  for (int x = 0; x < 40 && !white; ++x)
    for (int y = 0; y < 30; ++y)
      if (PixelAt(image, x, y) == RGB(255, 255, 255)) white = true;
  EXPECT_TRUE(white);
}

TEST_F(StaticTest, SizeToTextAppliesLimitsAndMarginsAndCentresOnTheOldRectangle) {
  CJX_Static& s = Make(0, "W");
  s.SetMinTextExtent(100, 20);
  s.SetTextOffsets(RECT{2, 3, 4, 5}, nullptr);
  SIZE size;
  s.CalcTextSize(&size);
  // The text is smaller than the minimum of 100 by 20, so that counts. The margins add 2 + 4 to
  // the width and 3 + 5 to the height, which gives 106 by 28.
  EXPECT_EQ(size.cx, 106);
  EXPECT_EQ(size.cy, 28);
  s.SizeToText(true);
  CRect r;
  s.GetWindowRect(&r);
  parent.ScreenToClient(&r);
  // The old rectangle's centre is (110, 25). Half of 106 by 28 on each side gives 57 to 163 and 11
  // to 39.
  EXPECT_EQ(r, CRect(57, 11, 163, 39));
  // The maximum cuts a long text's width before the minimum applies.
  s.SetText("A long text that is much wider than one hundred and twenty pixels");
  s.SetMaxTextExtent(120, 0);
  s.CalcTextSize(&size);
  // The text is cut to 120, which is above the minimum of 100, and the margins of 6 are added
  // afterwards.
  EXPECT_EQ(size.cx, 126);
}

TEST_F(StaticTest, TemplateFailuresAndSubclassing) {
  CJX_Static lone;
  CJXStaticTemplate t = Record(0, RECT{0, 0, 50, 20}, "");
  EXPECT_FALSE(lone.ApplyControlTemplate(nullptr, 700, &t));
  EXPECT_FALSE(lone.ApplyControlTemplate(&parent, 700, nullptr));
  t.dwOptions = JXS_OPT_SUBCLASS | JXS_OPT_INIT;
  // Taking over needs an existing child with the id, and the parent has none numbered 700.
  EXPECT_FALSE(lone.ApplyControlTemplate(&parent, 700, &t));
  EXPECT_EQ(lone.GetSafeHwnd(), nullptr);

  // An existing item is taken over; its own text is used with JXS_GETTEXT.
  HWND item = ::CreateWindowEx(0, "Static", "Item text", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, parent.GetSafeHwnd(),
                               reinterpret_cast<HMENU>(701), nullptr, nullptr);
  ASSERT_NE(item, nullptr);
  t.dwFlags = JXS_GETTEXT;
  // The same object is used after three refusals, so a failed attempt must leave it ready for
  // another.
  EXPECT_TRUE(lone.ApplyControlTemplate(&parent, 701, &t));
  EXPECT_EQ(lone.GetSafeHwnd(), item);
  EXPECT_EQ(lone.GetText(), "Item text");
  EXPECT_EQ(lone.GetParentWnd(), &parent);
  // This control is not in the fixture's list, so the test ends its window itself while the parent
  // still exists.
  lone.DestroyWindow();
}

// ---------------------------------------------------------------- caption static

constexpr UINT kDialogTemplate = 4712;

// Adds a dialog that can be created by its number, for statics that take their text and state from
// the dialog they sit in.
class CaptionStaticTest : public StaticTest {
 protected:
  void SetUp() override {
    StaticTest::SetUp();
    auto dir = jxtest::ScratchDir("dialogs");
    // The file is named after the template number, which is how the dialog created with that
    // number finds it.
    jxtest::WriteFileText(dir / (std::to_string(kDialogTemplate) + ".dlg"),
                          "dialog 0 0 200 120 WS_POPUP|WS_CAPTION|WS_VISIBLE\ncaption \"Title\"\n");
    JxSetDialogTemplateFolder(dir.string());
  }
  void TearDown() override {
    // The statics go first, while the rest of the setup is still in place. The base TearDown
    // clears the list again, which does nothing the second time.
    statics.clear();
    JxSetDialogTemplateFolder("");
    StaticTest::TearDown();
  }
};

TEST_F(CaptionStaticTest, FollowsItsDialogsTitleAndActivation) {
  CJX_BeautyDialog dialog(kDialogTemplate, nullptr);
  ASSERT_TRUE(dialog.Create(kDialogTemplate));
  // The record's text is empty, so "Title" can reach the static only from the dialog.
  CJXStaticTemplate t = Record(JXS_CAPTIONSTATIC, RECT{0, 0, 150, 20}, "");
  t.dwOptions |= JXS_OPT_ACTIVECOLOR;
  t.crActive = RGB(0, 0, 250);
  CJX_Static& s = MakeFrom(t, &dialog);
  EXPECT_EQ(s.GetText(), "Title");
  EXPECT_TRUE(s.IsActive());
  // The cast selects the listener base of the static, the pointer under which it is registered
  // with the dialog.
  EXPECT_TRUE(dialog.HasListener(static_cast<CJX_BeautyDialogDesignerListener*>(&s)));

  // The activation message is sent directly, so the test does not depend on which window really is
  // active.
  dialog.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_FALSE(s.IsActive());
  // Black is the normal colour from Record; the active colour returns with the next message.
  EXPECT_EQ(s.GetCurrentColor(), RGB(0, 0, 0));
  dialog.SendMessage(WM_ACTIVATE, WA_CLICKACTIVE, 0);
  EXPECT_TRUE(s.IsActive());
  EXPECT_EQ(s.GetCurrentColor(), RGB(0, 0, 250));

  dialog.SetWindowText("Renamed");
  EXPECT_EQ(s.GetText(), "Renamed");

  s.DestroyWindow();
  // Destroying its window must take the static off the dialog's list, because the dialog lives on
  // and would go on notifying it.
  EXPECT_FALSE(dialog.HasListener(static_cast<CJX_BeautyDialogDesignerListener*>(&s)));
  dialog.DestroyWindow();
}

}  // namespace cjx_static_test
