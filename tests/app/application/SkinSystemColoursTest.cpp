// The standard dialogs and tips of the program in the skin's colours: once the
// start-up has handed the skin's table to the platform, a dialog draws its
// ground, text and title bar, and a tip its ground and text, in them; and
// every text colour of the table reads well on the ground it is drawn on.
#include "app/application/SkinSystemColours.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/RichEditControl.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"

namespace {

// Relative luminance from 0 (black) to 1 (white): each channel is made linear first, then weighted
// by how bright the eye sees it. The weights add up to 1.
double Luminance(COLORREF c) {
  auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

// The order of the arguments does not matter, since the lighter colour always goes on top. The
// ratio runs from 1 for equal colours to 1.05 / 0.05 = 21 for black on white.
double Contrast(COLORREF a, COLORREF b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Converts Qt's pixel to a COLORREF, so that it can be compared with table entries directly.
COLORREF At(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

// How many pixels of the rectangle are near the colour (text is smoothed).
int PixelsNear(const QImage& image, const RECT& r, COLORREF colour, int tolerance = 24) {
  // The right and bottom edges are excluded, as usual for a RECT. The rectangle has to lie inside
  // the image, because nothing here clips it.
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF p = At(image, x, y);
      // Each channel must be within the tolerance on its own; a tolerance of 0 counts exact
      // matches only.
      if (std::abs(GetRValue(p) - GetRValue(colour)) <= tolerance &&
          std::abs(GetGValue(p) - GetGValue(colour)) <= tolerance &&
          std::abs(GetBValue(p) - GetBValue(colour)) <= tolerance)
        ++n;
    }
  return n;
}

TEST(SkinSystemColours, EveryTextColourReadsWellOnItsGround) {
  const SystemColourTable t = SkinSystemColours();
  // text and ground are COLOR_ indexes into the table, and least is the lowest contrast ratio
  // accepted for that pair.
  struct Pair {
    const char* what;
    int text, ground;
    double least;
  };
  const Pair pairs[] = {
      {"field text", COLOR_WINDOWTEXT, COLOR_WINDOW, 7.0},
      {"label on a dialog", COLOR_WINDOWTEXT, COLOR_BTNFACE, 7.0},
      {"button text", COLOR_BTNTEXT, COLOR_BTNFACE, 7.0},
      {"title", COLOR_CAPTIONTEXT, COLOR_ACTIVECAPTION, 7.0},
      {"title of an inactive window", COLOR_INACTIVECAPTIONTEXT, COLOR_INACTIVECAPTION, 4.5},
      {"selection", COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT, 4.5},
      // Lists that keep their own text colour on a selected row.
      {"list text on a selection", COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, 4.5},
      {"menu selection", COLOR_HIGHLIGHTTEXT, COLOR_MENUHILIGHT, 4.5},
      {"menu", COLOR_MENUTEXT, COLOR_MENU, 7.0},
      {"tip", COLOR_INFOTEXT, COLOR_INFOBK, 7.0},
      {"link in a field", COLOR_HOTLIGHT, COLOR_WINDOW, 4.5},
      {"disabled label", COLOR_GRAYTEXT, COLOR_BTNFACE, 3.0},
      {"disabled field text", COLOR_GRAYTEXT, COLOR_WINDOW, 3.0},
  };
  for (const Pair& p : pairs)
    EXPECT_GE(Contrast(t.colours[p.text], t.colours[p.ground]), p.least) << p.what;
  // A dark skin: the grounds are dark, not the built-in light grey.
  EXPECT_LT(Luminance(t.colours[COLOR_BTNFACE]), 0.05);
  // For a grey, the limit of 0.05 falls between 63 and 64 of 255.
  EXPECT_LT(Luminance(t.colours[COLOR_WINDOW]), 0.05);
  EXPECT_NE(t.colours[COLOR_ACTIVECAPTION], DefaultSystemColours().colours[COLOR_ACTIVECAPTION]);
}

class SkinnedStandardWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    // Saved before the install replaces it; skin_ then holds the colours the tests expect to find
    // in the pixels.
    saved_ = CurrentSystemColours();
    InstallSkinSystemColours();
    skin_ = SkinSystemColours();
  }
  void TearDown() override {
    // Windows are destroyed first, so that none is still there when the colours change back.
    JxDestroyThreadWindows();
    SetSystemColours(saved_);
  }
  COLORREF Skin(int index) const { return skin_.colours[index]; }

  SystemColourTable saved_{};
  SystemColourTable skin_{};
};

// Answers nothing but WM_INITDIALOG, so the colours on screen come from the platform's default
// handling and not from the dialog.
INT_PTR PlainDialog(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

TEST_F(SkinnedStandardWindows, ADialogDrawsItsGroundTextAndTitleBarInTheSkinsColours) {
  DLGTEMPLATE t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  t.x = 10;
  t.y = 10;
  t.cx = 200;
  t.cy = 80;
  t.caption = "Movie properties";
  DLGITEMTEMPLATE label;
  label.className = "STATIC";
  // A row of wide letters gives plenty of solid ink for the pixel counts below.
  label.text = "MMMMMMMM";
  label.id = 100;
  label.x = 10;
  label.y = 10;
  label.cx = 120;
  label.cy = 12;
  label.style = WS_VISIBLE;
  // Starts as a copy of the label, so position, width and height carry over; only what differs is
  // set, with y moved from 10 to 30 to keep the two apart.
  DLGITEMTEMPLATE field = label;
  field.className = "EDIT";
  field.text = "MMMMMMMM";
  field.id = 101;
  field.y = 30;
  field.style = WS_VISIBLE | WS_BORDER;
  t.items = {label, field};
  HWND dlg = CreateDialogIndirectParam(nullptr, &t, nullptr, PlainDialog, 0);
  ASSERT_TRUE(dlg);
  SetActiveWindow(dlg);
  // This picture includes the title bar and starts at the window's corner, so client positions
  // need the offsets worked out below.
  const QImage whole = JxReadWindowPixels(dlg, false);
  ASSERT_FALSE(whole.isNull());
  RECT window{}, client{};
  GetWindowRect(dlg, &window);
  GetClientRect(dlg, &client);
  POINT origin{0, 0};
  ClientToScreen(dlg, &origin);
  // The distance from the window's corner to its client area: cx is the width of the left frame,
  // cy the height of the frame and title bar together.
  const int cx = origin.x - window.left, cy = origin.y - window.top;
  // The title bar: its band in a caption colour of the skin, its text in the
  // skin's title text.
  const COLORREF bar = At(whole, whole.width() / 2 + 30, cy / 2 + 1);
  // Either caption colour will do, as the test does not check whether the dialog really became
  // active.
  EXPECT_TRUE(bar == Skin(COLOR_ACTIVECAPTION) || bar == Skin(COLOR_INACTIVECAPTION)) << std::hex << bar;
  const RECT title{0, 0, whole.width() / 2, cy};
  // The two counts are added for the same reason: the title may be drawn in the active or the
  // inactive text colour.
  EXPECT_GT(PixelsNear(whole, title, Skin(COLOR_CAPTIONTEXT)) + PixelsNear(whole, title, Skin(COLOR_INACTIVECAPTIONTEXT)), 10);
  // The ground of the dialog.
  EXPECT_EQ(At(whole, cx + client.right - 4, cy + client.bottom - 4), Skin(COLOR_BTNFACE));
  // The label's text on the dialog's ground, the field's on the field's.
  RECT labelRect{}, fieldRect{};
  GetWindowRect(GetDlgItem(dlg, 100), &labelRect);
  GetWindowRect(GetDlgItem(dlg, 101), &fieldRect);
  // GetWindowRect gives screen positions; subtracting the dialog's corner turns them into
  // positions in the picture.
  OffsetRect(&labelRect, -window.left, -window.top);
  OffsetRect(&fieldRect, -window.left, -window.top);
  EXPECT_GT(PixelsNear(whole, labelRect, Skin(COLOR_WINDOWTEXT)), 10);
  // A point just inside the far corner, beyond the end of the text, shows the ground.
  EXPECT_EQ(At(whole, labelRect.right - 2, labelRect.bottom - 2), Skin(COLOR_BTNFACE));
  EXPECT_GT(PixelsNear(whole, fieldRect, Skin(COLOR_WINDOWTEXT)), 10);
  // One pixel further in than for the label, because the field has a border.
  EXPECT_EQ(At(whole, fieldRect.right - 3, fieldRect.bottom - 3), Skin(COLOR_WINDOW));
  // Nothing of the built-in light scheme is left.
  const RECT all{0, 0, whole.width(), whole.height()};
  // Tolerance 0, since smoothed text edges may come close to these colours without being them.
  EXPECT_EQ(PixelsNear(whole, all, DefaultSystemColours().colours[COLOR_BTNFACE], 0), 0);
  EXPECT_EQ(PixelsNear(whole, all, DefaultSystemColours().colours[COLOR_ACTIVECAPTION], 0), 0);
}

TEST_F(SkinnedStandardWindows, ARichTextFieldShowsItsTextAndLinksInTheSkinsColours) {
  // The window class must be registered before a window of it can be created.
  ASSERT_TRUE(JxInitRichEditClasses());
  HWND owner = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 100, 400, 60, nullptr, nullptr, nullptr,
                              nullptr);
  HWND edit = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 400, 60, owner,
                             nullptr, nullptr, nullptr);
  ASSERT_TRUE(edit);
  SetWindowText(edit, "Help at www.example.com");
  // Switched on after the text is set, so the link colour below also requires text already in the
  // field to be searched for links.
  SendMessage(edit, EM_AUTOURLDETECT, TRUE, 0);
  const QImage p = JxReadWindowPixels(edit, true);
  ASSERT_FALSE(p.isNull());
  // Far right and near the bottom of the 400 x 60 field, clear of its single line of text.
  EXPECT_EQ(At(p, 390, 50), Skin(COLOR_WINDOW));
  // The first 50 pixels cover the start of "Help"; the range from 70 on in the next check falls
  // within the address.
  EXPECT_GT(PixelsNear(p, RECT{0, 0, 50, 20}, Skin(COLOR_WINDOWTEXT)), 5);
  EXPECT_GT(PixelsNear(p, RECT{70, 0, 300, 22}, Skin(COLOR_HOTLIGHT)), 5);
  // The wide tolerance also catches smoothed edges of the usual pure blue for links.
  EXPECT_EQ(PixelsNear(p, RECT{0, 0, 400, 60}, RGB(0, 0, 255), 40), 0);
}

LRESULT TipOwner(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The tip asks its owner for its text with this notification; without an answer there would be
  // nothing to draw. The string has to fit szText with its terminator.
  if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TTN_NEEDTEXTA) {
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    std::strcpy(info->szText, "Record a film from the camera");
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(SkinnedStandardWindows, ATipDrawsItsGroundAndTextInTheSkinsColours) {
  WNDCLASS wc{};
  wc.lpfnWndProc = TipOwner;
  wc.lpszClassName = "SkinTipOwner";
  // A system colour is passed as its index plus one, so that index 0 is not taken for a null
  // brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  RegisterClass(&wc);
  HWND owner = CreateWindowEx(0, "SkinTipOwner", "owner", WS_POPUP | WS_VISIBLE, 100, 100, 400, 200, nullptr,
                              nullptr, nullptr, nullptr);
  ASSERT_TRUE(owner);
  HWND button = CreateWindowEx(0, "BUTTON", "Record", WS_CHILD | WS_VISIBLE, 20, 20, 80, 24, owner, nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(button);
  JxEnableChildTips(owner, TRUE);
  // The mouse first goes to a point outside the owner, so that the next move enters the button.
  JxInputMouseMove(POINT{1000, 900});
  JxPumpMessages();
  // The button's centre: the owner's 100 plus the button's 20 plus half its size, 40 across and 12
  // down.
  JxInputMouseMove(POINT{160, 132});
  // Looked up afresh on each call, because the tip window may not exist until some time after the
  // move.
  auto tip = [] { return FindWindow(JX_TIP_CLASS, nullptr); };
  // The last argument keeps messages flowing during the wait; without them the tip could not
  // appear.
  ASSERT_TRUE(jxtest::WaitFor(
      "the tip", [&] { return tip() && IsWindowVisible(tip()); }, [] { return std::string("no tip yet"); },
      [] { JxPumpMessages(); }));
  const QImage picture = JxReadWindowPixels(tip(), true);
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(At(picture, 1, 1), Skin(COLOR_INFOBK));
  EXPECT_EQ(At(picture, picture.width() - 2, picture.height() - 2), Skin(COLOR_INFOBK));
  const RECT all{0, 0, picture.width(), picture.height()};
  EXPECT_GT(PixelsNear(picture, all, Skin(COLOR_INFOTEXT)), 20);
  EXPECT_EQ(PixelsNear(picture, all, DefaultSystemColours().colours[COLOR_INFOBK], 0), 0);
}

}  // namespace
