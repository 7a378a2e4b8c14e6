// The standard controls, driven by their messages and by input as a person
// gives it, checked by the notifications their parent gets and by what they
// draw.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiSurface.h"
#include "platform/gdi/SystemColours.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ScrollBarControl.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/UiTest.h"
#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace uitest {
namespace {

using Note = std::pair<int, int>;  // control id, notification code

class UiControls : public UiTest {
 public:
  HWND parent = nullptr;

  void SetUp() override {
    UiTest::SetUp();
    JxUseManualClock(true);  // separate clicks never make a double click
    parent = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 600, 500});
    JxPumpMessages();
  }

  HWND Make(const char* cls, DWORD style, const char* text, RECT r, int id) {
    HWND h = CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                            nullptr);
    EXPECT_NE(h, nullptr) << cls;
    JxPumpMessages();
    Recorder::Get().Clear();
    return h;
  }

  // WM_COMMAND notifications the parent got, in order.
  std::vector<Note> Notes() {
    std::vector<Note> out;
    for (const Seen& s : Recorder::Get().All())
      if (s.hwnd == parent && s.msg == WM_COMMAND) out.push_back({LOWORD(s.wParam), HIWORD(s.wParam)});
    return out;
  }
  std::vector<int> Codes(int id) {
    std::vector<int> out;
    for (const Note& n : Notes())
      if (n.first == id) out.push_back(n.second);
    return out;
  }

  void Click(HWND h, POINT p) {
    JxAdvanceClock(1000);
    JxClickClient(h, p);
  }
  void ClickMiddle(HWND h) {
    RECT r;
    GetClientRect(h, &r);
    Click(h, POINT{r.right / 2, r.bottom / 2});
  }
  static void Press(int vk, bool shift = false) {
    if (shift) JxInputKey(VK_SHIFT, true);
    JxPressKey(vk);
    if (shift) JxInputKey(VK_SHIFT, false);
    JxPumpMessages();
  }
  static std::string Text(HWND h) {
    char buf[512] = {};
    GetWindowText(h, buf, sizeof buf);
    return buf;
  }
  static std::pair<DWORD, DWORD> Sel(HWND h) {
    DWORD a = 0, b = 0;
    SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {a, b};
  }
  // A dark scheme as the program's skin gives, over `base`.
  static SystemColourTable DarkScheme(SystemColourTable base) {
    base.colours[COLOR_WINDOW] = RGB(28, 32, 40);
    base.colours[COLOR_WINDOWTEXT] = RGB(224, 228, 236);
    base.colours[COLOR_BTNFACE] = RGB(40, 44, 54);
    base.colours[COLOR_BTNSHADOW] = RGB(22, 24, 30);
    base.colours[COLOR_BTNHIGHLIGHT] = RGB(104, 112, 128);
    base.colours[COLOR_3DDKSHADOW] = RGB(10, 12, 16);
    base.colours[COLOR_3DLIGHT] = RGB(78, 84, 98);
    base.colours[COLOR_GRAYTEXT] = RGB(128, 130, 136);
    return base;
  }
  // Pixels of `color` in the client area of h, within `area` when given.
  static int CountColor(HWND h, COLORREF color, RECT area = RECT{0, 0, 0, 0}) {
    QImage img = JxReadWindowPixels(h, true);
    if (area.right == 0) area = RECT{0, 0, img.width(), img.height()};
    int n = 0;
    for (int y = area.top; y < area.bottom && y < img.height(); ++y)
      for (int x = area.left; x < area.right && x < img.width(); ++x) {
        QRgb p = img.pixel(x, y);
        if (qRed(p) == GetRValue(color) && qGreen(p) == GetGValue(color) && qBlue(p) == GetBValue(color)) ++n;
      }
    return n;
  }
  // The horizontal span [first, last] of dark (text) pixels; {-1, -1} for none.
  static std::pair<int, int> InkSpan(HWND h) {
    QImage img = JxReadWindowPixels(h, true);
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x)
      for (int y = 0; y < img.height(); ++y)
        if (qGray(img.pixel(x, y)) < 80) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return {first, last};
  }
};

// ---------------------------------------------------------------- classes

TEST_F(UiControls, ClassesAreThereWithoutRegistrationAndNamesIgnoreCase) {
  for (const char* name : {"button", "STATIC", "Edit", "listBox"}) {
    WNDCLASS wc{};
    EXPECT_TRUE(GetClassInfo(nullptr, name, &wc)) << name;
    HWND h = Make(name, 0, "", RECT{0, 0, 50, 20}, 5);
    EXPECT_TRUE(IsWindow(h)) << name;
    EXPECT_FALSE(UnregisterClass(name, nullptr)) << name;
  }
  // A program's own class of the same name comes first.
  WNDCLASS own{};
  own.lpfnWndProc = RecorderProcedure();
  own.lpszClassName = "Button";
  ASSERT_TRUE(RegisterClass(&own));
  HWND mine = Make("BUTTON", 0, "", RECT{0, 0, 50, 20}, 6);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(mine, GWLP_WNDPROC)), RecorderProcedure());
  DestroyWindow(mine);
  EXPECT_TRUE(UnregisterClass("Button", nullptr));
  WNDCLASS back{};
  ASSERT_TRUE(GetClassInfo(nullptr, "Button", &back));
  EXPECT_NE(back.lpfnWndProc, RecorderProcedure());
}

TEST_F(UiControls, DialogCodes) {
  struct Case {
    const char* cls;
    DWORD style;
    LRESULT code;
  };
  const Case cases[] = {
      {WC_BUTTON, BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {WC_BUTTON, BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {WC_BUTTON, BS_AUTOCHECKBOX, DLGC_BUTTON},
      {WC_BUTTON, BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {WC_BUTTON, BS_GROUPBOX, DLGC_STATIC},
      {WC_STATIC, SS_LEFT, DLGC_STATIC},
      {WC_EDIT, 0, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS},
      {WC_EDIT, ES_MULTILINE, DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS},
      {WC_LISTBOX, 0, DLGC_WANTARROWS | DLGC_WANTCHARS},
  };
  int id = 10;
  for (const Case& c : cases) {
    HWND h = Make(c.cls, c.style, "x", RECT{0, 0, 60, 20}, id++);
    EXPECT_EQ(SendMessage(h, WM_GETDLGCODE, 0, 0), c.code) << c.cls << " " << c.style;
  }
  // Enter stays in a multi-line field only with ES_WANTRETURN.
  HWND plain = Make(WC_EDIT, ES_MULTILINE, "", RECT{0, 0, 60, 40}, 30);
  HWND wants = Make(WC_EDIT, ES_MULTILINE | ES_WANTRETURN, "", RECT{0, 0, 60, 40}, 31);
  MSG enter{nullptr, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_FALSE(SendMessage(plain, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTMESSAGE);
  EXPECT_TRUE(SendMessage(wants, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTMESSAGE);
}

TEST_F(UiControls, LettersNameDialogItems) {
  DLGTEMPLATE t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.cx = 200;
  t.cy = 100;
  auto item = [](const char* cls, int id, DWORD style, const char* text, short y) {
    DLGITEMTEMPLATE it;
    it.className = cls;
    it.id = id;
    it.style = WS_VISIBLE | style;
    it.text = text;
    it.x = 5;
    it.y = y;
    it.cx = 80;
    it.cy = 12;
    return it;
  };
  t.items = {item(WC_STATIC, -1, SS_LEFT, "&Name:", 5), item(WC_EDIT, 10, WS_TABSTOP, "", 20),
             item(WC_BUTTON, 11, WS_TABSTOP | BS_AUTOCHECKBOX, "&Loud", 35),
             item(WC_BUTTON, 12, WS_TABSTOP | BS_PUSHBUTTON, "Save && &go", 50)};
  HWND dlg = CreateDialogIndirectParam(nullptr, &t, parent, nullptr, 0);
  ASSERT_NE(dlg, nullptr);
  HWND edit = GetDlgItem(dlg, 10), loud = GetDlgItem(dlg, 11);
  SetFocus(edit);
  Recorder::Get().Clear();
  struct Step {
    HWND from;
    UINT msg;
    WPARAM ch;
    HWND focus;
    UINT loudCheck;
  };
  const Step steps[] = {
      {edit, WM_SYSCHAR, 'l', loud, BST_CHECKED},   // Alt+L from the edit: the box takes the focus and toggles
      {loud, WM_CHAR, 'N', edit, BST_CHECKED},      // the label's letter: the edit after it
      {edit, WM_CHAR, 'n', edit, BST_CHECKED},      // an edit keeps its letters
      {edit, WM_SYSCHAR, 'q', edit, BST_CHECKED},   // nobody's letter
  };
  for (const Step& s : steps) {
    MSG m{s.from, s.msg, s.ch, 0, 0, {}};
    IsDialogMessage(dlg, &m);
    JxPumpMessages();
    EXPECT_EQ(GetFocus(), s.focus) << static_cast<char>(s.ch);
    EXPECT_EQ(SendMessage(loud, BM_GETCHECK, 0, 0), s.loudCheck) << static_cast<char>(s.ch);
  }
  // "&&" is a plain "&": the button's letter is g, and it is pressed.
  MSG go{loud, WM_CHAR, 'g', 0, 0, {}};
  EXPECT_TRUE(IsDialogMessage(dlg, &go));
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 12));
  DestroyWindow(dlg);
}

// ---------------------------------------------------------------- Button

TEST_F(UiControls, PushButtonClicks) {
  struct Case {
    const char* name;
    std::function<void(UiControls&, HWND)> act;
    std::vector<int> codes;
  };
  const std::vector<Case> cases = {
      {"press and release inside", [](UiControls& t, HWND b) { t.ClickMiddle(b); }, {BN_CLICKED}},
      {"release outside",
       [](UiControls&, HWND b) {
         RECT r;
         GetWindowRect(b, &r);
         JxInputMouseMove(POINT{r.left + 5, r.top + 5});
         JxInputMouseButton(POINT{r.left + 5, r.top + 5}, VK_LBUTTON, true);
         JxPumpMessages();
         EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
         JxMoveMouse(POINT{r.right + 20, r.bottom + 20});
         EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0u);
         JxInputMouseButton(POINT{r.right + 20, r.bottom + 20}, VK_LBUTTON, false);
         JxPumpMessages();
       },
       {}},
      {"Space", [](UiControls&, HWND b) {
         SetFocus(b);
         Press(VK_SPACE);
       },
       {BN_CLICKED}},
      {"BM_CLICK", [](UiControls&, HWND b) { SendMessage(b, BM_CLICK, 0, 0); }, {BN_CLICKED}},
      {"disabled", [](UiControls& t, HWND b) {
         EnableWindow(b, FALSE);
         t.ClickMiddle(b);
         SendMessage(b, BM_CLICK, 0, 0);
       },
       {}},
  };
  int id = 40;
  for (const Case& c : cases) {
    HWND b = Make(WC_BUTTON, BS_PUSHBUTTON, "Go", RECT{10, 10, 90, 40}, id);
    c.act(*this, b);
    EXPECT_EQ(Codes(id), c.codes) << c.name;
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0u) << c.name;
    DestroyWindow(b);
    ++id;
  }
}

TEST_F(UiControls, CheckBoxesAndRadioButtons) {
  struct Case {
    DWORD style;
    std::vector<UINT> afterClicks;  // check state after each of three clicks
  };
  const Case cases[] = {
      {BS_CHECKBOX, {0, 0, 0}},
      {BS_AUTOCHECKBOX, {1, 0, 1}},
      {BS_AUTO3STATE, {1, 2, 0}},
      {BS_AUTORADIOBUTTON, {1, 1, 1}},
  };
  int id = 60;
  for (const Case& c : cases) {
    HWND b = Make(WC_BUTTON, c.style, "Option", RECT{10, 10, 150, 30}, id);
    std::vector<UINT> seen;
    for (int i = 0; i < 3; ++i) {
      ClickMiddle(b);
      seen.push_back(static_cast<UINT>(SendMessage(b, BM_GETCHECK, 0, 0)));
    }
    EXPECT_EQ(seen, c.afterClicks) << c.style;
    EXPECT_EQ(Codes(id), (std::vector<int>{BN_CLICKED, BN_CLICKED, BN_CLICKED})) << c.style;
    DestroyWindow(b);
    ++id;
  }
  // A two-state box takes any non-zero check as checked; a three-state one keeps 2.
  HWND two = Make(WC_BUTTON, BS_CHECKBOX, "", RECT{0, 0, 50, 20}, 70);
  HWND three = Make(WC_BUTTON, BS_3STATE, "", RECT{0, 0, 50, 20}, 71);
  SendMessage(two, BM_SETCHECK, BST_INDETERMINATE, 0);
  SendMessage(three, BM_SETCHECK, BST_INDETERMINATE, 0);
  EXPECT_EQ(SendMessage(two, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessage(three, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  // A push button has no check.
  HWND push = Make(WC_BUTTON, BS_PUSHBUTTON, "", RECT{0, 0, 50, 20}, 72);
  SendMessage(push, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), 0);
}

TEST_F(UiControls, AutoRadioButtonsCheckOnlyOneInTheirGroup) {
  HWND a = Make(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, "a", RECT{10, 10, 100, 30}, 80);
  HWND b = Make(WC_BUTTON, BS_AUTORADIOBUTTON, "b", RECT{10, 30, 100, 50}, 81);
  HWND c = Make(WC_BUTTON, BS_AUTORADIOBUTTON, "c", RECT{10, 50, 100, 70}, 82);
  HWND other = Make(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, "other", RECT{10, 70, 100, 90}, 83);
  SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
  ClickMiddle(a);
  ClickMiddle(c);
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), BST_CHECKED);
  // The checked one is the group's tab stop.
  EXPECT_FALSE(GetWindowLongPtr(a, GWL_STYLE) & WS_TABSTOP);
  EXPECT_TRUE(GetWindowLongPtr(c, GWL_STYLE) & WS_TABSTOP);
}

// Under a dark scheme (the program's own) a radio button's ring is a round
// hole sunk as the check box's square beside it is: in the scheme's shadows
// over its upper left and its lights over its lower right, filled with the
// window colour; no light disc.
TEST_F(UiControls, ARadioButtonsRingIsSunkInTheSchemesColoursAsTheCheckBoxIs) {
  const SystemColourTable before = CurrentSystemColours();
  SetSystemColours(DarkScheme(before));
  HWND radio = Make(WC_BUTTON, BS_RADIOBUTTON, "Direct editing", RECT{10, 10, 150, 27}, 90);
  HWND check = Make(WC_BUTTON, BS_CHECKBOX, "Keep", RECT{10, 40, 150, 57}, 91);
  InvalidateRect(radio, nullptr, TRUE);
  InvalidateRect(check, nullptr, TRUE);
  JxPumpMessages();
  const QImage r = JxReadWindowPixels(radio, true), c = JxReadWindowPixels(check, true);
  auto at = [](const QImage& img, int x, int y) {
    const QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  };
  const int top = (17 - 13) / 2, mid = 6;
  // The check box's square: its top edge in the shadow, its bottom in the light.
  EXPECT_EQ(at(c, mid, top), RGB(22, 24, 30));
  EXPECT_EQ(at(c, mid, top + 12), RGB(104, 112, 128));
  // The ring the same: outer ring, then inner ring, at the top, left, bottom and right.
  EXPECT_EQ(at(r, mid, top), RGB(22, 24, 30));
  EXPECT_EQ(at(r, 0, top + mid), RGB(22, 24, 30));
  EXPECT_EQ(at(r, mid, top + 1), RGB(10, 12, 16));
  EXPECT_EQ(at(r, 1, top + mid), RGB(10, 12, 16));
  EXPECT_EQ(at(r, mid, top + 12), RGB(104, 112, 128));
  EXPECT_EQ(at(r, 12, top + mid), RGB(104, 112, 128));
  EXPECT_EQ(at(r, mid, top + 11), RGB(78, 84, 98));
  EXPECT_EQ(at(r, 11, top + mid), RGB(78, 84, 98));
  EXPECT_EQ(at(r, mid, top + mid), RGB(28, 32, 40)) << "the hole has the window colour";
  // Nothing of the ring's upper left half is light.
  int light = 0;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x + y < 12; ++x)
      if (at(r, x, top + y) == RGB(104, 112, 128) || at(r, x, top + y) == RGB(78, 84, 98)) ++light;
  EXPECT_EQ(light, 0);
  DestroyWindow(radio);
  DestroyWindow(check);
  SetSystemColours(before);
}

TEST_F(UiControls, AChosenRadioButtonShowsARoundDotInTheMiddleOfItsRing) {
  // The ring is 13 pixels, centred in the button's height at its left edge.
  constexpr int kRing = 13;
  struct Case {
    const char* name;
    UINT check;
    bool enabled;
    int colour;  // of the dot
  };
  const Case cases[] = {
      {"chosen", BST_CHECKED, true, COLOR_WINDOWTEXT},
      {"chosen, disabled", BST_CHECKED, false, COLOR_GRAYTEXT},
      {"not chosen", BST_UNCHECKED, true, COLOR_WINDOWTEXT},
  };
  int id = 84;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND b = Make(WC_BUTTON, BS_AUTORADIOBUTTON, "Option", RECT{10, 10, 150, 34}, id++);
    SendMessage(b, BM_SETCHECK, c.check, 0);
    EnableWindow(b, c.enabled ? TRUE : FALSE);
    JxPumpMessages();
    const QImage img = JxReadWindowPixels(b, true);
    const COLORREF dot = GetSysColor(c.colour);
    const int top = (img.height() - kRing) / 2;
    const int cx = kRing / 2, cy = top + kRing / 2;
    auto isDot = [&](int x, int y) {
      const QRgb p = img.pixel(x, y);
      return qRed(p) == GetRValue(dot) && qGreen(p) == GetGValue(dot) && qBlue(p) == GetBValue(dot);
    };
    // The dot's pixels inside the ring, within four pixels of its centre
    // (the ring's own pens, grey as a disabled dot, lie further out).
    int left = kRing, right = -1, upper = img.height(), lower = -1, count = 0;
    for (int y = top; y < top + kRing; ++y)
      for (int x = 0; x < kRing; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 16 && isDot(x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
          upper = std::min(upper, y);
          lower = std::max(lower, y);
          ++count;
        }
    if (c.check != BST_CHECKED) {
      EXPECT_EQ(count, 0) << "a button not chosen shows no dot";
    } else {
      // As wide as high, about the ring's centre pixel, big enough to see,
      // and round: its bounding box's corners are left out.
      EXPECT_EQ(right - left, lower - upper);
      EXPECT_GE(right - left + 1, 5);
      EXPECT_EQ((left + right) / 2, cx);
      EXPECT_EQ((upper + lower) / 2, cy);
      EXPECT_EQ((left + right) % 2, 0) << "centred to the pixel";
      for (auto [x, y] : {std::pair{left, upper}, {right, upper}, {left, lower}, {right, lower}})
        EXPECT_FALSE(isDot(x, y)) << x << "," << y;
      EXPECT_TRUE(isDot(cx, cy));
      EXPECT_TRUE(isDot(left, cy) && isDot(right, cy) && isDot(cx, upper) && isDot(cx, lower));
    }
    DestroyWindow(b);
  }
}

TEST_F(UiControls, AMultiLineCheckBoxStandsBesideTheLineItsVerticalStyleNames) {
  // Three lines of caption in a control taller than they are; the box or ring
  // (13 pixels, its top edge in the shadow colour) stands beside the first line
  // with BS_TOP, beside the last with BS_BOTTOM, and centred without either.
  constexpr int kBox = 13, kHeight = 100;
  struct Case {
    const char* name;
    DWORD style;
    int line;  // 0, 1, 2 for the caption's lines; -1 for centred over the height
  };
  const Case cases[] = {
      {"check box, top", BS_AUTOCHECKBOX | BS_MULTILINE | BS_TOP, 0},
      {"check box, bottom", BS_AUTOCHECKBOX | BS_MULTILINE | BS_BOTTOM, 2},
      {"check box, no vertical style", BS_AUTOCHECKBOX | BS_MULTILINE, -1},
      {"check box, one line", BS_AUTOCHECKBOX, -1},
      {"radio button, top", BS_AUTORADIOBUTTON | BS_MULTILINE | BS_TOP, 0},
      {"radio button, no vertical style", BS_AUTORADIOBUTTON | BS_MULTILINE, -1},
  };
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  int id = 70;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND b = Make(WC_BUTTON, c.style, "First line\nSecond line\nThird line", RECT{10, 10, 200, 10 + kHeight}, id++);
    const QImage img = JxReadWindowPixels(b, true);
    ASSERT_EQ(img.height(), kHeight);
    int boxTop = -1;
    for (int y = 0; y < img.height() && boxTop < 0; ++y) {
      const QRgb p = img.pixel(kBox / 2, y);
      if (qRed(p) == GetRValue(shadow) && qGreen(p) == GetGValue(shadow) && qBlue(p) == GetBValue(shadow)) boxTop = y;
    }
    ASSERT_GE(boxTop, 0) << "no box drawn";
    // The caption's lines as bands of rows holding ink, right of the box.
    std::vector<std::pair<int, int>> lines;
    bool inLine = false;
    for (int y = 0; y < img.height(); ++y) {
      bool ink = false;
      for (int x = kBox + 2; x < img.width() && !ink; ++x) ink = qGray(img.pixel(x, y)) < 80;
      if (ink && !inLine) lines.push_back({y, y});
      if (ink) lines.back().second = y;
      inLine = ink;
    }
    if (c.line < 0) {
      EXPECT_EQ(boxTop, (kHeight - kBox) / 2);
      DestroyWindow(b);
      continue;
    }
    ASSERT_EQ(lines.size(), 3u);
    const int boxMid = boxTop + kBox / 2;
    const auto [inkTop, inkBottom] = lines[static_cast<size_t>(c.line)];
    EXPECT_GE(boxMid, inkTop - 1) << "box " << boxTop << ", line " << inkTop << "-" << inkBottom;
    EXPECT_LE(boxMid, inkBottom + 1) << "box " << boxTop << ", line " << inkTop << "-" << inkBottom;
    DestroyWindow(b);
  }
}

// A multi-line caption is placed as one block: at the top with BS_TOP, at the
// foot with BS_BOTTOM and in the middle otherwise, in check boxes and push
// buttons alike. A focused check box's focus rectangle surrounds the whole
// caption.
TEST_F(UiControls, AMultiLineCaptionStandsWhereItsVerticalStyleNamesAndTheFocusFramesItAll) {
  constexpr int kHeight = 100, kLeft = 16;  // ink right of a check box's square
  enum Where { kTop, kMiddle, kBottom };
  struct Case {
    const char* name;
    DWORD style;
    Where where;
  };
  const Case cases[] = {
      {"check box, top", BS_AUTOCHECKBOX | BS_MULTILINE | BS_TOP, kTop},
      {"check box, centred", BS_AUTOCHECKBOX | BS_MULTILINE | BS_VCENTER, kMiddle},
      {"check box, no vertical style", BS_AUTOCHECKBOX | BS_MULTILINE, kMiddle},
      {"check box, bottom", BS_AUTOCHECKBOX | BS_MULTILINE | BS_BOTTOM, kBottom},
      {"radio button, bottom", BS_AUTORADIOBUTTON | BS_MULTILINE | BS_BOTTOM, kBottom},
      {"push button, no vertical style", BS_PUSHBUTTON | BS_MULTILINE, kMiddle},
      {"push button, bottom", BS_PUSHBUTTON | BS_MULTILINE | BS_BOTTOM, kBottom},
  };
  // The first and last rows with ink right of the square.
  const auto inkRows = [](const QImage& img) {
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
      for (int x = kLeft; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 80) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    return std::pair<int, int>{first, last};
  };
  int id = 80;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND b = Make(WC_BUTTON, c.style, "First line\nSecond line\nThird line", RECT{10, 10, 200, 10 + kHeight}, id++);
    const QImage plain = JxReadWindowPixels(b, true);
    const auto [top, bottom] = inkRows(plain);
    ASSERT_GE(top, 0) << "no caption drawn";
    ASSERT_GT(bottom - top, 30) << "three lines";
    if (c.where == kTop) EXPECT_LT(top, 8);
    if (c.where == kBottom) EXPECT_GT(bottom, kHeight - 8);
    if (c.where == kMiddle) EXPECT_LE(std::abs((top + bottom) - kHeight), 4) << top << "-" << bottom;
    if ((c.style & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
      // The focus rectangle: the rows the focused box draws otherwise.
      SetFocus(b);
      JxPumpMessages();
      const QImage focused = JxReadWindowPixels(b, true);
      int first = -1, last = -1;
      for (int y = 0; y < focused.height(); ++y)
        for (int x = kLeft; x < focused.width(); ++x)
          if (focused.pixel(x, y) != plain.pixel(x, y)) {
            if (first < 0) first = y;
            last = y;
            break;
          }
      EXPECT_GE(first, 0) << "no focus rectangle";
      EXPECT_LT(first, top) << "focus " << first << "-" << last << ", caption " << top << "-" << bottom;
      EXPECT_GT(last, bottom) << "focus " << first << "-" << last << ", caption " << top << "-" << bottom;
      SetFocus(parent);
    }
    DestroyWindow(b);
  }
}

TEST_F(UiControls, ButtonPixels) {
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  HWND push = Make(WC_BUTTON, BS_PUSHBUTTON, "", RECT{10, 10, 90, 40}, 90);
  HWND def = Make(WC_BUTTON, BS_DEFPUSHBUTTON, "", RECT{100, 10, 180, 40}, 91);
  QImage p = JxReadWindowPixels(push, true);
  QImage d = JxReadWindowPixels(def, true);
  ASSERT_EQ(p.width(), 80);
  EXPECT_EQ(p.pixel(40, 15) & 0xFFFFFF, static_cast<QRgb>(qRgb(GetRValue(face), GetGValue(face), GetBValue(face)) & 0xFFFFFF));
  // The default button wears a frame all around.
  EXPECT_EQ(CountColor(def, frame, RECT{0, 0, 80, 1}), 80);
  EXPECT_LT(CountColor(push, frame, RECT{0, 0, 80, 1}), 80);
  // BM_SETSTYLE moves the look.
  SendMessage(def, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  SendMessage(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessage(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(CountColor(push, frame, RECT{0, 0, 80, 1}), 80);
  EXPECT_LT(CountColor(def, frame, RECT{0, 0, 80, 1}), 80);

  // A check box shows its tick only when checked.
  HWND box = Make(WC_BUTTON, BS_AUTOCHECKBOX, "", RECT{10, 60, 100, 80}, 92);
  RECT boxArea{0, 3, 13, 17};
  int darkUnchecked = CountColor(box, GetSysColor(COLOR_WINDOWTEXT), boxArea);
  SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
  int darkChecked = CountColor(box, GetSysColor(COLOR_WINDOWTEXT), boxArea);
  EXPECT_GT(darkChecked, darkUnchecked + 10);

  // The caption is drawn, centred on a push button.
  HWND text = Make(WC_BUTTON, BS_PUSHBUTTON, "OK", RECT{10, 100, 110, 130}, 93);
  auto span = InkSpan(text);
  ASSERT_GE(span.first, 0);
  EXPECT_NEAR((span.first + span.second) / 2, 50, 3);
}

// ---------------------------------------------------------------- Static

TEST_F(UiControls, StaticTextAlignsAndRedrawsOnSetText) {
  struct Case {
    DWORD style;
    int expectMid;  // where the ink's middle lies, -1 for "near the left"
  };
  const Case cases[] = {{SS_LEFT, -1}, {SS_CENTER, 100}, {SS_RIGHT, -2}};
  int id = 100;
  for (const Case& c : cases) {
    HWND s = Make(WC_STATIC, c.style, "Label", RECT{10, 10, 210, 30}, id++);
    auto span = InkSpan(s);
    ASSERT_GE(span.first, 0) << c.style;
    if (c.expectMid == -1) {
      EXPECT_LE(span.first, 2) << "left";
    } else if (c.expectMid == -2) {
      EXPECT_GE(span.second, 196) << "right";
    } else {
      EXPECT_NEAR((span.first + span.second) / 2, c.expectMid, 3) << "centre";
    }
  }
  HWND s = Make(WC_STATIC, SS_LEFT, "", RECT{10, 40, 210, 60}, 110);
  EXPECT_EQ(InkSpan(s).first, -1);
  SetWindowText(s, "Now there is text");
  EXPECT_GE(InkSpan(s).first, 0);
  // Without SS_NOTIFY a static is transparent to the mouse; with it, clicks notify.
  EXPECT_EQ(SendMessage(s, WM_NCHITTEST, 0, MAKELPARAM(20, 50)), HTTRANSPARENT);
  HWND n = Make(WC_STATIC, SS_NOTIFY, "Click", RECT{10, 70, 210, 90}, 111);
  ClickMiddle(n);
  EXPECT_EQ(Codes(111), std::vector<int>{STN_CLICKED});
}

// An icon static of a dialog template names its icon by its text ("#874" is
// icon 874): it shows that icon at the icon's size; a name without icon
// leaves it empty.
TEST_F(UiControls, AnIconStaticShowsTheIconItsTextNames) {
  HICON program = LoadIcon(nullptr, MAKEINTRESOURCE(874));
  ASSERT_NE(program, nullptr);
  struct Case {
    const char* text;
    bool shown;
  };
  int id = 120;
  for (const Case& c : {Case{"#874", true}, Case{"874", true}, Case{"#9999", false}, Case{"#87x", false},
                        Case{"", false}}) {
    SCOPED_TRACE(c.text);
    HWND s = Make(WC_STATIC, SS_ICON, c.text, RECT{10, 10, 30, 30}, id++);
    const HICON icon = reinterpret_cast<HICON>(SendMessage(s, STM_GETICON, 0, 0));
    RECT place{};
    GetClientRect(s, &place);
    if (!c.shown) {
      EXPECT_EQ(icon, nullptr);
      EXPECT_EQ(place.right, 20);
      continue;
    }
    EXPECT_EQ(icon, program);
    EXPECT_EQ(place.right, 48);
    EXPECT_EQ(place.bottom, 48);
    const QImage picture = JxReadWindowPixels(s, true);
    const QImage own = GdiIconImage(program);
    ASSERT_FALSE(picture.isNull());
    int differing = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (qAlpha(own.pixel(x, y)) == 255 && picture.pixel(x, y) != own.pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0) << "the icon's opaque pixels are drawn as they are";
    DestroyWindow(s);
  }
}

TEST_F(UiControls, ASunkenStaticsTextStandsInsideItsEdge) {
  // A line of text in a sunken box, as the folder chooser shows its free
  // space: the edge is whole, and no letter touches it.
  struct Case {
    const char* name;
    DWORD style;
    const char* text;
  };
  const Case cases[] = {
      {"left", SS_LEFT, "Free space on this drive: 28.599 MB"},
      {"left, one line", SS_LEFTNOWORDWRAP, "Free space on this drive"},
      {"right", SS_RIGHT, "Space for recordings: 28.599 MB"},
  };
  int id = 125;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND s = Make(WC_STATIC, c.style | SS_SUNKEN, c.text, RECT{10, 10, 310, 28}, id++);
    const QImage img = JxReadWindowPixels(s, true);
    ASSERT_EQ(img.width(), 300);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT),
                   face = GetSysColor(COLOR_BTNFACE);
    auto is = [&](int x, int y, COLORREF c) {
      const QRgb p = img.pixel(x, y);
      return qRed(p) == GetRValue(c) && qGreen(p) == GetGValue(c) && qBlue(p) == GetBValue(c);
    };
    const int w = img.width(), h = img.height();
    for (int y = 0; y < h - 1; ++y) EXPECT_TRUE(is(0, y, shadow)) << "left edge at " << y;
    for (int x = 0; x < w - 1; ++x) EXPECT_TRUE(is(x, 0, shadow)) << "top edge at " << x;
    for (int y = 0; y < h; ++y) EXPECT_TRUE(is(w - 1, y, light)) << "right edge at " << y;
    for (int x = 0; x < w; ++x) EXPECT_TRUE(is(x, h - 1, light)) << "bottom edge at " << x;
    // The ink: what is neither the ground nor the edge.
    int first = w, last = -1;
    for (int y = 1; y < h - 1; ++y)
      for (int x = 1; x < w - 1; ++x)
        if (!is(x, y, face)) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
    ASSERT_GE(last, 0) << "the text shows";
    EXPECT_GE(first, 4) << "three columns of ground between the left edge and the first letter";
    EXPECT_LE(last, w - 5) << "three columns of ground between the last letter and the right edge";
    // All of it: as wide as the same text in a box without an edge.
    HWND plain = Make(WC_STATIC, c.style, c.text, RECT{10, 40, 310, 58}, id++);
    const QImage flat = JxReadWindowPixels(plain, true);
    int flatFirst = w, flatLast = -1;
    for (int y = 0; y < flat.height(); ++y)
      for (int x = 0; x < flat.width(); ++x) {
        const QRgb p = flat.pixel(x, y);
        if (qRed(p) != GetRValue(face) || qGreen(p) != GetGValue(face) || qBlue(p) != GetBValue(face)) {
          flatFirst = std::min(flatFirst, x);
          flatLast = std::max(flatLast, x);
        }
      }
    EXPECT_EQ(last - first, flatLast - flatFirst) << "no letter's stroke is lost under the edge";
    DestroyWindow(plain);
    DestroyWindow(s);
  }
}

// A static with a static edge around it (its line outside the client area)
// keeps the same margin inside that line.
TEST_F(UiControls, AStaticEdgedStaticsTextKeepsAMarginFromTheEdge) {
  HWND s = CreateWindowEx(WS_EX_STATICEDGE, WC_STATIC, "Space for recordings: 28.599 MB", WS_CHILD | WS_VISIBLE | SS_LEFT,
                          10, 10, 300, 20, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(140)), nullptr,
                          nullptr);
  ASSERT_NE(s, nullptr);
  JxPumpMessages();
  const QImage img = JxReadWindowPixels(s, true);  // the client area, inside the edge
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  int first = img.width();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      if (qRed(p) != GetRValue(face) || qGreen(p) != GetGValue(face) || qBlue(p) != GetBValue(face))
        first = std::min(first, x);
    }
  ASSERT_LT(first, img.width()) << "the text shows";
  EXPECT_GE(first, 3) << "three columns of ground before the first letter";
  DestroyWindow(s);
}

TEST_F(UiControls, StaticTakesThePartnersColours) {
  // The parent's WM_CTLCOLORSTATIC answer paints the background.
  HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
  HWND s = Make(WC_STATIC, SS_LEFT, "", RECT{10, 10, 60, 30}, 120);
  Recorder::Get().React(parent, [&](HWND, UINT msg, WPARAM, LPARAM l, LRESULT* r) {
    if (msg != WM_CTLCOLORSTATIC || reinterpret_cast<HWND>(l) != s) return false;
    *r = reinterpret_cast<LRESULT>(red);
    return true;
  });
  InvalidateRect(s, nullptr, TRUE);
  EXPECT_EQ(CountColor(s, RGB(200, 0, 0)), 50 * 20);
  Recorder::Get().React(parent, nullptr);
  DestroyWindow(s);
  DeleteObject(red);
}

// An owner-drawn static asks its parent to draw it whole, saying whether it
// is disabled, as owner-drawn buttons and lists do.
TEST_F(UiControls, AnOwnerDrawnStaticTellsItsParentWhetherItIsDisabled) {
  HWND s = Make(WC_STATIC, SS_OWNERDRAW, "", RECT{10, 10, 60, 30}, 121);
  std::vector<DRAWITEMSTRUCT> drawn;
  Recorder::Get().React(parent, [&](HWND, UINT msg, WPARAM, LPARAM l, LRESULT* r) {
    if (msg != WM_DRAWITEM) return false;
    drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
    *r = TRUE;
    return true;
  });
  for (const bool enabled : {true, false, true}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    EnableWindow(s, enabled);
    drawn.clear();
    InvalidateRect(s, nullptr, TRUE);
    UpdateWindow(s);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].CtlType, static_cast<UINT>(ODT_STATIC));
    EXPECT_EQ(drawn[0].hwndItem, s);
    EXPECT_EQ(drawn[0].itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(drawn[0].itemState & ODS_DISABLED, enabled ? 0u : static_cast<UINT>(ODS_DISABLED));
  }
  Recorder::Get().React(parent, nullptr);
  DestroyWindow(s);
}

// ---------------------------------------------------------------- ScrollBar

TEST_F(UiControls, AScrollBarsTrackIsInTheScrollBarColourUnlessItsParentGivesOne) {
  // Under the skin's colours the face and the track differ: a bar whose
  // parent leaves the colour to the system shows its groove, as a window's
  // own bars do; a parent's answer still paints it.
  const SystemColourTable before = CurrentSystemColours();
  SystemColourTable dark = before;
  dark.colours[COLOR_BTNFACE] = RGB(40, 44, 54);
  dark.colours[COLOR_SCROLLBAR] = RGB(22, 25, 32);
  SetSystemColours(dark);
  HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
  struct Case {
    const char* name;
    bool parentAnswers;
    COLORREF track;
  };
  const Case cases[] = {{"system's colour", false, RGB(22, 25, 32)}, {"parent's brush", true, RGB(200, 0, 0)}};
  int id = 140;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND bar = Make(WC_SCROLLBAR, SBS_VERT, "", RECT{10, 10, 27, 210}, id++);
    SendMessage(bar, SBM_SETRANGE, 0, 100);
    SendMessage(bar, SBM_SETPOS, 90, TRUE);
    if (c.parentAnswers)
      Recorder::Get().React(parent, [&](HWND, UINT msg, WPARAM, LPARAM l, LRESULT* r) {
        if (msg != WM_CTLCOLORSCROLLBAR || reinterpret_cast<HWND>(l) != bar) return false;
        *r = reinterpret_cast<LRESULT>(red);
        return true;
      });
    InvalidateRect(bar, nullptr, TRUE);
    JxPumpMessages();
    // The groove between the upper arrow and the thumb near the bottom.
    const RECT groove{3, 30, 14, 120};
    EXPECT_EQ(CountColor(bar, c.track, groove), 11 * 90);
    EXPECT_EQ(CountColor(bar, RGB(40, 44, 54), groove), 0) << "not the dialog's face";
    Recorder::Get().React(parent, nullptr);
    DestroyWindow(bar);
  }
  DeleteObject(red);
  SetSystemColours(before);
}

// ---------------------------------------------------------------- Track bar

// Under the skin's colours an enabled track bar's thumb is a raised grip on
// a sunken channel; disabled, both are flat and dimmed (the thumb outlined in
// the grey text colour, the channel in the shadow), with none of the edges'
// lights, until it is enabled again.
TEST_F(UiControls, ADisabledTrackBarDrawsAFlatDimmedThumbAndChannel) {
  const SystemColourTable before = CurrentSystemColours();
  SetSystemColours(DarkScheme(before));
  HWND bar = Make(TRACKBAR_CLASS, TBS_HORZ, "", RECT{10, 10, 190, 33}, 150);
  SendMessage(bar, TBM_SETRANGEMAX, FALSE, 200);
  SendMessage(bar, TBM_SETPOS, TRUE, 50);
  JxPumpMessages();
  RECT thumb{}, channel{};
  SendMessage(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  SendMessage(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  ASSERT_GT(thumb.right - thumb.left, 4);
  ASSERT_GT(thumb.bottom - thumb.top, 4);
  // The channel beside the thumb, away from it.
  const RECT track{thumb.right + 4, channel.top, channel.right, channel.bottom};
  const int thumbOutline = 2 * (thumb.right - thumb.left) + 2 * (thumb.bottom - thumb.top) - 4;
  const int trackWidth = track.right - track.left;
  struct Step {
    const char* name;
    BOOL enable;
  };
  const Step steps[] = {{"enabled", TRUE}, {"disabled", FALSE}, {"enabled again", TRUE}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    EnableWindow(bar, s.enable);  // repaints by itself
    JxPumpMessages();
    const COLORREF lights[] = {RGB(104, 112, 128), RGB(78, 84, 98), RGB(10, 12, 16)};
    if (s.enable) {
      // The raised thumb: its outer edge light over the upper left, darkest
      // over the lower right; the sunken channel's foot in the light.
      EXPECT_EQ(CountColor(bar, RGB(78, 84, 98), RECT{thumb.left, thumb.top, thumb.right - 1, thumb.top + 1}),
                thumb.right - thumb.left - 1);
      EXPECT_EQ(CountColor(bar, RGB(10, 12, 16), RECT{thumb.left, thumb.bottom - 1, thumb.right, thumb.bottom}),
                thumb.right - thumb.left);
      EXPECT_EQ(CountColor(bar, RGB(104, 112, 128), RECT{track.left, track.bottom - 1, track.right, track.bottom}),
                trackWidth);
      EXPECT_EQ(CountColor(bar, RGB(128, 130, 136), thumb), 0);
    } else {
      EXPECT_EQ(CountColor(bar, RGB(128, 130, 136), thumb), thumbOutline) << "the thumb outlined in grey";
      EXPECT_EQ(CountColor(bar, RGB(40, 44, 54), thumb),
                (thumb.right - thumb.left - 2) * (thumb.bottom - thumb.top - 2))
          << "inside, the face colour";
      EXPECT_EQ(CountColor(bar, RGB(22, 24, 30), RECT{track.left, track.top, track.right, track.top + 1}), trackWidth);
      EXPECT_EQ(CountColor(bar, RGB(22, 24, 30), RECT{track.left, track.bottom - 1, track.right, track.bottom}),
                trackWidth);
      for (COLORREF light : lights) {
        EXPECT_EQ(CountColor(bar, light, thumb), 0) << "no edge of a grip";
        EXPECT_EQ(CountColor(bar, light, track), 0) << "no edge of a groove";
      }
    }
  }
  DestroyWindow(bar);
  SetSystemColours(before);
}

// ---------------------------------------------------------------- Edit

TEST_F(UiControls, EditTypingAndKeys) {
  HWND e = Make(WC_EDIT, ES_AUTOHSCROLL, "", RECT{10, 10, 210, 32}, 130);
  SetFocus(e);
  JxPumpMessages();
  Recorder::Get().Clear();
  JxTypeText("abc");
  EXPECT_EQ(Text(e), "abc");
  EXPECT_EQ(Codes(130), (std::vector<int>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{3, 3}));
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));

  struct Step {
    std::function<void()> act;
    std::string text;
    DWORD selA, selB;
  };
  const std::vector<Step> steps = {
      {[] { Press(VK_LEFT); }, "abc", 2, 2},
      {[] { Press(VK_BACK); }, "ac", 1, 1},
      {[] { Press(VK_HOME); }, "ac", 0, 0},
      {[] { Press(VK_DELETE); }, "c", 0, 0},
      {[] { JxTypeText("xy"); }, "xyc", 2, 2},
      {[] { Press(VK_END); }, "xyc", 3, 3},
      {[] { Press(VK_LEFT, true); }, "xyc", 2, 3},
      {[] { Press(VK_LEFT, true); }, "xyc", 1, 3},
      {[] { JxTypeText("Z"); }, "xZ", 2, 2},
      {[] { Press(VK_RIGHT); }, "xZ", 2, 2},
      // Ctrl+A selects the whole text and types nothing; a plain A types.
      {[] {
         JxInputKey(VK_CONTROL, true);
         Press('A');
         JxInputKey(VK_CONTROL, false);
         JxPumpMessages();
       },
       "xZ", 0, 2},
      {[] { JxTypeText("a"); }, "a", 1, 1},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].act();
    EXPECT_EQ(Text(e), steps[i].text) << "step " << i;
    EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{steps[i].selA, steps[i].selB})) << "step " << i;
  }
}

// Copy, cut, paste, clear and undo, by the keys a person presses and by the
// messages code sends: the text, the selection, the clipboard afterwards and
// what the parent is told.
TEST_F(UiControls, EditCopyCutPasteAndUndo) {
  enum Via { Keys, Messages };
  struct Case {
    const char* name;
    DWORD style;
    const char* start;  // the text, all of it selected unless `from` says
    int from, to;
    const char* clipboard;  // before; nullptr: the clipboard is empty
    std::function<void(Via)> act;
    std::string text;      // afterwards
    std::string clipAfter;  // "" : empty
    bool changed;          // EN_UPDATE and EN_CHANGE told
  };
  auto chord = [](int key) {
    JxInputKey(VK_CONTROL, true);
    JxPumpMessages();
    JxPressKey(key);
    JxInputKey(VK_CONTROL, false);
    JxPumpMessages();
  };
  auto command = [&](int key, UINT msg) {
    return [=](Via via) {
      if (via == Keys) {
        chord(key);
      } else {
        SendMessage(GetFocus(), msg, 0, 0);
      }
    };
  };
  const auto copy = command('C', WM_COPY), cut = command('X', WM_CUT), paste = command('V', WM_PASTE);
  const auto undo = command('Z', WM_UNDO);
  const DWORD single = ES_AUTOHSCROLL, multi = ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  const std::vector<Case> cases = {
      {"copy", single, "hello world", 6, 11, nullptr, copy, "hello world", "world", false},
      {"cut", single, "hello world", 5, 11, nullptr, cut, "hello", " world", true},
      {"paste over the selection", single, "hello world", 6, 11, "there", paste, "hello there", "there", true},
      {"undo a paste", single, "hello world", 6, 11, "there",
       [&](Via via) {
         paste(via);
         undo(via);
       },
       "hello world", "there", true},
      {"undo an undo", single, "hello world", 6, 11, "there",
       [&](Via via) {
         paste(via);
         undo(via);
         undo(via);
       },
       "hello there", "there", true},
      {"undo a cut", single, "hello world", 0, 6, nullptr,
       [&](Via via) {
         cut(via);
         undo(via);
       },
       "hello world", "hello ", true},
      {"undo a run of typing", single, "ab", 2, 2, nullptr,
       [&](Via via) {
         JxTypeText("cde");
         undo(via);
       },
       "ab", "", true},
      {"read-only copies", ES_READONLY | single, "fixed", 0, 5, nullptr, copy, "fixed", "fixed", false},
      {"read-only does not cut", ES_READONLY | single, "fixed", 0, 5, nullptr, cut, "fixed", "", false},
      {"read-only does not paste", ES_READONLY | single, "fixed", 0, 5, "new", paste, "fixed", "new", false},
      {"number field takes pasted digits", ES_NUMBER | single, "1", 1, 1, "234", paste, "1234", "234", true},
      {"number field refuses pasted letters", ES_NUMBER | single, "1", 1, 1, "2a3", paste, "1", "2a3", false},
      {"limit holds for pasted text", single, "ab", 2, 2, "cdefgh",
       [&](Via via) {
         SendMessage(GetFocus(), EM_LIMITTEXT, 5, 0);
         paste(via);
       },
       "abcde", "cdefgh", true},
      {"single line stops at the first break", single, "", 0, 0, "one\r\ntwo", paste, "one", "one\r\ntwo", true},
      {"multi-line keeps the breaks", multi, "", 0, 0, "one\r\ntwo", paste, "one\r\ntwo", "one\r\ntwo", true},
      {"password field keeps its text", ES_PASSWORD | single, "secret", 0, 6, "x", copy, "secret", "x", false},
  };
  int id = 180;
  for (const Via via : {Keys, Messages}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (via == Keys ? " (keys)" : " (messages)"));
      JxEmptyClipboard();
      if (c.clipboard) JxSetClipboardText(c.clipboard);
      HWND e = Make(WC_EDIT, c.style, c.start, RECT{10, 10, 310, 90}, id);
      SetFocus(e);
      SendMessage(e, EM_SETSEL, static_cast<WPARAM>(c.from), c.to);
      JxPumpMessages();
      Recorder::Get().Clear();
      c.act(via);
      EXPECT_EQ(Text(e), c.text);
      std::string clip;
      EXPECT_EQ(JxGetClipboardText(&clip), !c.clipAfter.empty());
      EXPECT_EQ(clip, c.clipAfter);
      const auto codes = Codes(id);
      const bool told = std::find(codes.begin(), codes.end(), EN_CHANGE) != codes.end() &&
                        std::find(codes.begin(), codes.end(), EN_UPDATE) != codes.end();
      EXPECT_EQ(told, c.changed);
      DestroyWindow(e);
      ++id;
    }
  }
  JxEmptyClipboard();
}

// EM_CANUNDO tells whether there is a change to take back; WM_SETTEXT and
// EM_EMPTYUNDOBUFFER forget it.
TEST_F(UiControls, EditUndoBufferIsForgottenBySetTextAndEmptyUndoBuffer) {
  HWND e = Make(WC_EDIT, ES_AUTOHSCROLL, "start", RECT{10, 10, 210, 32}, 200);
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  EXPECT_FALSE(SendMessage(e, EM_UNDO, 0, 0));
  SendMessage(e, EM_SETSEL, 5, 5);
  SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("ed"));
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
  EXPECT_EQ(Text(e), "start");
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));  // the undo itself is undone next
  SendMessage(e, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  EXPECT_FALSE(SendMessage(e, WM_UNDO, 0, 0));
  EXPECT_EQ(Text(e), "start");
  SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("x"));
  SetWindowText(e, "other");
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  // WM_CLEAR takes the selection out, leaving the clipboard as it was.
  JxSetClipboardText("kept");
  SendMessage(e, EM_SETSEL, 0, 2);
  SendMessage(e, WM_CLEAR, 0, 0);
  EXPECT_EQ(Text(e), "her");
  std::string clip;
  EXPECT_TRUE(JxGetClipboardText(&clip));
  EXPECT_EQ(clip, "kept");
  SendMessage(e, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "other");
  JxEmptyClipboard();
}

TEST_F(UiControls, EditRefusals) {
  struct Case {
    const char* name;
    DWORD style;
    std::function<void(HWND)> prepare;
    const char* typed;
    std::string text;
    bool maxText;
  };
  const std::vector<Case> cases = {
      {"digits only", ES_NUMBER | ES_AUTOHSCROLL, nullptr, "1a2-3", "123", false},
      {"read-only", ES_READONLY | ES_AUTOHSCROLL, nullptr, "abc", "", false},
      {"limit", ES_AUTOHSCROLL, [](HWND e) { SendMessage(e, EM_LIMITTEXT, 4, 0); }, "abcdef", "abcd", true},
      {"no room without ES_AUTOHSCROLL", 0, nullptr, "WWWWWWWWWWWWWWWWWWWW", "", true},
  };
  int id = 140;
  for (const Case& c : cases) {
    HWND e = Make(WC_EDIT, c.style, "", RECT{10, 10, 70, 32}, id);
    if (c.prepare) c.prepare(e);
    SetFocus(e);
    JxPumpMessages();
    Recorder::Get().Clear();
    JxTypeText(c.typed);
    std::string text = Text(e);
    if (std::string(c.name) == "no room without ES_AUTOHSCROLL") {
      // Some W's fit, the rest are refused.
      EXPECT_FALSE(text.empty());
      EXPECT_LT(text.size(), 20u);
    } else {
      EXPECT_EQ(text, c.text) << c.name;
    }
    auto codes = Codes(id);
    bool maxed = std::find(codes.begin(), codes.end(), EN_MAXTEXT) != codes.end();
    EXPECT_EQ(maxed, c.maxText) << c.name;
    DestroyWindow(e);
    ++id;
  }
}

TEST_F(UiControls, EditMessages) {
  HWND e = Make(WC_EDIT, ES_AUTOHSCROLL, "", RECT{10, 10, 210, 32}, 150);
  // WM_SETTEXT on a single line announces the change.
  SetWindowText(e, "hello world");
  EXPECT_EQ(Codes(150), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(SendMessage(e, WM_GETTEXTLENGTH, 0, 0), 11);
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));

  struct SelCase {
    int start, end;
    DWORD a, b;
  };
  for (const SelCase& c : {SelCase{0, 5, 0, 5}, SelCase{6, -1, 6, 11}, SelCase{8, 2, 2, 8}, SelCase{3, 99, 3, 11}}) {
    SendMessage(e, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
    EXPECT_EQ(Sel(e), (std::pair<DWORD, DWORD>{c.a, c.b})) << c.start << "," << c.end;
  }
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELRESULT(3, 11));
  SendMessage(e, EM_SETSEL, 6, 11);
  Recorder::Get().Clear();
  SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("there"));
  EXPECT_EQ(Text(e), "hello there");
  EXPECT_EQ(Codes(150), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 1);

  // EM_SETREADONLY flips the style; EM_REPLACESEL still works on a read-only field.
  EXPECT_TRUE(SendMessage(e, EM_SETREADONLY, TRUE, 0));
  EXPECT_TRUE(GetWindowLongPtr(e, GWL_STYLE) & ES_READONLY);
  SendMessage(e, EM_SETSEL, 0, 0);
  SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(">"));
  EXPECT_EQ(Text(e), ">hello there");
  SendMessage(e, EM_SETREADONLY, FALSE, 0);
  EXPECT_FALSE(GetWindowLongPtr(e, GWL_STYLE) & ES_READONLY);

  // A multi-line field: lines, WM_SETTEXT without EN_CHANGE.
  HWND m = Make(WC_EDIT, ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN, "",
                RECT{10, 40, 210, 140}, 151);
  SetWindowText(m, "one\r\ntwo\r\n\r\nfour");
  EXPECT_TRUE(Codes(151).empty());
  EXPECT_EQ(SendMessage(m, EM_GETLINECOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessage(m, EM_LINEINDEX, 1, 0), 5);
  EXPECT_EQ(SendMessage(m, EM_LINELENGTH, 5, 0), 3);
  EXPECT_EQ(SendMessage(m, EM_LINEFROMCHAR, 12, 0), 3);
  EXPECT_EQ(SendMessage(m, EM_LINEINDEX, 9, 0), -1);
  char line[16] = {};
  *reinterpret_cast<WORD*>(line) = sizeof line;
  EXPECT_EQ(SendMessage(m, EM_GETLINE, 3, reinterpret_cast<LPARAM>(line)), 4);
  EXPECT_EQ(std::string(line, 4), "four");
  // Enter and Backspace across a line break.
  SetFocus(m);
  SendMessage(m, EM_SETSEL, 3, 3);
  Press(VK_RETURN);
  EXPECT_EQ(Text(m), "one\r\n\r\ntwo\r\n\r\nfour");
  Press(VK_BACK);
  EXPECT_EQ(Text(m), "one\r\ntwo\r\n\r\nfour");
  Press(VK_DOWN);
  EXPECT_EQ(Sel(m), (std::pair<DWORD, DWORD>{8, 8}));  // end of "two"
}

TEST_F(UiControls, MultiLineEditWrapsWordsWithoutAutoHScroll) {
  HWND m = Make(WC_EDIT, ES_MULTILINE | ES_AUTOVSCROLL, "", RECT{10, 10, 110, 200}, 160);
  std::string words = "alpha beta gamma delta epsilon zeta eta theta";
  SetWindowText(m, words.c_str());
  LRESULT lines = SendMessage(m, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 2);
  // Every line after the first starts at a word.
  for (LRESULT i = 1; i < lines; ++i) {
    LRESULT at = SendMessage(m, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
    ASSERT_GT(at, 0);
    EXPECT_EQ(words[static_cast<size_t>(at) - 1], ' ') << "line " << i;
  }
}

TEST_F(UiControls, MultiLineEditWithAutoHScrollScrollsSideways) {
  HWND m = Make(WC_EDIT, ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN | WS_HSCROLL, "", RECT{10, 10, 110, 100}, 165);
  SetFocus(m);
  // Typing past the right edge scrolls the line into view.
  for (int i = 0; i < 30; ++i) {
    JxPressKey('W');
    JxPumpMessages();
  }
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(m, SB_HORZ, &si));
  EXPECT_GT(si.nPos, 0);
  EXPECT_GT(si.nMax + 1, static_cast<int>(si.nPage));
  const int typed = si.nPos;
  const QImage scrolled = JxReadWindowPixels(m, true);

  // The bar's messages move the text; the parent hears EN_HSCROLL.
  Recorder::Get().Clear();
  SendMessage(m, WM_HSCROLL, SB_LEFT, 0);
  GetScrollInfo(m, SB_HORZ, &si);
  EXPECT_EQ(si.nPos, 0);
  EXPECT_NE(JxReadWindowPixels(m, true), scrolled);  // the text moved
  EXPECT_EQ(Codes(165), std::vector<int>{EN_HSCROLL});
  SendMessage(m, WM_HSCROLL, SB_LINERIGHT, 0);
  GetScrollInfo(m, SB_HORZ, &si);
  EXPECT_GT(si.nPos, 0);
  SendMessage(m, WM_HSCROLL, SB_RIGHT, 0);
  GetScrollInfo(m, SB_HORZ, &si);
  EXPECT_EQ(si.nPos, si.nMax + 1 - static_cast<int>(si.nPage));
  EXPECT_GE(si.nPos, typed);
  SendMessage(m, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 7), 0);
  GetScrollInfo(m, SB_HORZ, &si);
  EXPECT_EQ(si.nPos, 7);
  // EM_LINESCROLL counts characters; a wrapping field never scrolls sideways.
  SendMessage(m, EM_LINESCROLL, static_cast<WPARAM>(-100), 0);
  GetScrollInfo(m, SB_HORZ, &si);
  EXPECT_EQ(si.nPos, 0);
  HWND wrap = Make(WC_EDIT, ES_MULTILINE | WS_HSCROLL, "alpha beta gamma delta", RECT{10, 110, 60, 200}, 166);
  SendMessage(wrap, WM_HSCROLL, SB_RIGHT, 0);
  EXPECT_TRUE(Codes(166).empty());
}

TEST_F(UiControls, EditPixels) {
  HWND e = Make(WC_EDIT, ES_AUTOHSCROLL, "", RECT{10, 10, 210, 32}, 170);
  COLORREF window = GetSysColor(COLOR_WINDOW);
  EXPECT_EQ(CountColor(e, window), 200 * 22);
  SetWindowText(e, "Some text");
  auto span = InkSpan(e);
  EXPECT_GE(span.first, 1);
  EXPECT_LE(span.first, 4);
  // The selection shows in the highlight colour while the field has the focus.
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 0, -1);
  EXPECT_GT(CountColor(e, GetSysColor(COLOR_HIGHLIGHT)), 50);
  SetFocus(parent);
  EXPECT_EQ(CountColor(e, GetSysColor(COLOR_HIGHLIGHT)), 0);
  // A read-only field is painted as a static.
  SendMessage(e, EM_SETREADONLY, TRUE, 0);
  EXPECT_GT(CountColor(e, GetSysColor(COLOR_BTNFACE)), 1000);
}

// Margins: a font brings narrow ones of its own; EM_SETMARGINS sets either
// side in pixels or from the font. The text starts at the left margin, never
// scrolls into the right one, and the caret stands in the column before its
// character, clear of the field's edge and of the character.
TEST_F(UiControls, EditMarginsPlaceTheTextAndTheCaret) {
  HWND e = Make(WC_EDIT, ES_AUTOHSCROLL, "-5.8", RECT{10, 10, 110, 32}, 171);
  const auto margins = [e] {
    const LRESULT m = SendMessage(e, EM_GETMARGINS, 0, 0);
    return std::pair<int, int>{LOWORD(m), HIWORD(m)};
  };
  EXPECT_EQ(margins(), (std::pair<int, int>{2, 2})) << "no font given";
  LOGFONT lf{};
  lf.lfHeight = -11;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Arial");
  HFONT font = CreateFontIndirect(&lf);
  SendMessage(e, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  const std::pair<int, int> fromFont = margins();
  EXPECT_EQ(fromFont.first, fromFont.second);
  EXPECT_GE(fromFont.first, 3) << "room for the caret with ground on either side";
  EXPECT_LE(fromFont.first, 4);
  EXPECT_EQ(InkSpan(e).first, fromFont.first) << "the minus sign starts at the margin";

  struct Case {
    WPARAM which;
    LPARAM values;
    std::pair<int, int> margins;
  };
  const Case cases[] = {
      {EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(10, 20), {10, 20}},
      {EC_RIGHTMARGIN, MAKELPARAM(0, EC_USEFONTINFO), {10, fromFont.second}},
      {EC_LEFTMARGIN, MAKELPARAM(EC_USEFONTINFO, 30), {fromFont.first, fromFont.second}},
      {0, MAKELPARAM(40, 40), {fromFont.first, fromFont.second}},
      {EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(6, 12), {6, 12}},
  };
  for (const Case& c : cases) {
    SendMessage(e, EM_SETMARGINS, c.which, c.values);
    JxPumpMessages();
    EXPECT_EQ(margins(), c.margins) << c.which << " " << std::hex << c.values;
    RECT format{};
    SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    EXPECT_EQ(format.left, c.margins.first);
    EXPECT_EQ(format.right, 100 - c.margins.second);
    EXPECT_EQ(InkSpan(e).first, c.margins.first);
  }

  // The caret at the start stands in the margin's last column: the focused
  // field differs from the unfocused one in that column only.
  SendMessage(e, EM_SETSEL, 0, 0);
  const QImage unfocused = JxReadWindowPixels(e, true);
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 0, 0);
  JxPumpMessages();
  const QImage focused = JxReadWindowPixels(e, true);
  std::vector<int> columns;
  for (int x = 0; x < focused.width(); ++x)
    for (int y = 0; y < focused.height(); ++y)
      if (focused.pixel(x, y) != unfocused.pixel(x, y)) {
        columns.push_back(x);
        break;
      }
  EXPECT_EQ(columns, (std::vector<int>{5})) << "the caret, one column before the text at 6";

  // A long text typed at the end scrolls, and stops short of the right margin.
  SendMessage(e, EM_SETSEL, 4, 4);
  JxTypeText(" and then a long run of further characters");
  EXPECT_LT(InkSpan(e).second, 100 - 12);
  EXPECT_GT(InkSpan(e).second, 100 - 12 - 10);
  SetFocus(parent);
  DestroyWindow(e);
  DeleteObject(font);
}

// A multi-line field writes each tab as the room up to the next tab stop:
// by default one every 32 dialog units, else where EM_SETTABSTOPS puts them
// (in dialog units, from the text's left; after the last of several given
// stops the default ones go on). A click at a stop finds the character
// there; a one-line field takes no stops.
TEST_F(UiControls, AMultiLineEditWritesItsTabsAtTheTabStops) {
  HWND e = Make(WC_EDIT, ES_MULTILINE | ES_AUTOHSCROLL, "", RECT{10, 10, 410, 60}, 172);
  LOGFONT lf{};
  lf.lfHeight = -11;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Arial");
  HFONT font = CreateFontIndirect(&lf);
  SendMessage(e, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  const std::string text = "Name:\tValue\tWidth wider than a stop\tend";
  SetWindowText(e, text.c_str());
  const auto unitsAcross = [](int units) { return MulDiv(units, LOWORD(GetDialogBaseUnits()), 4); };
  HDC dc = GetDC(e);
  HGDIOBJ old = SelectObject(dc, font);
  const auto width = [dc](const std::string& s) {
    SIZE extent{};
    GetTextExtentPoint32(dc, s.c_str(), static_cast<int>(s.size()), &extent);
    return static_cast<int>(extent.cx);
  };
  const int wide = width("Width wider than a stop");
  SelectObject(dc, old);
  ReleaseDC(e, dc);

  struct Case {
    const char* name;
    std::vector<int> stops;  // EM_SETTABSTOPS's array; empty: wParam 0
    int count;               // wParam
    // Where "Value", the long run and "end" start, from the text's left.
    int value, run;
  };
  const int step = unitsAcross(32);
  const Case cases[] = {
      {"the default", {}, 0, step, 2 * step},
      {"every 40 units", {40}, 1, unitsAcross(40), 2 * unitsAcross(40)},
      {"three stops", {40, 70, 130}, 3, unitsAcross(40), unitsAcross(70)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SendMessage(e, EM_SETTABSTOPS, static_cast<WPARAM>(c.count),
                          reinterpret_cast<LPARAM>(c.stops.empty() ? nullptr : c.stops.data())),
              TRUE);
    std::vector<std::pair<std::string, int>> runs;
    for (const JxTextPaint& p : RepaintedTexts(e)) runs.push_back({p.text, p.cell.left});
    ASSERT_EQ(runs.size(), 4u) << testing::PrintToString(runs);
    const int left = runs[0].second;
    EXPECT_EQ(runs[0].first, "Name:");
    EXPECT_EQ(runs[1], (std::pair<std::string, int>{"Value", left + c.value}));
    EXPECT_EQ(runs[2], (std::pair<std::string, int>{"Width wider than a stop", left + c.run}));
    // "end": the first stop past the long run, stop or default step.
    const int every = c.count == 1 ? unitsAcross(40) : step;
    const int end = c.count == 3 && c.run + wide < unitsAcross(130) ? unitsAcross(130)
                                                                     : ((c.run + wide) / every + 1) * every;
    EXPECT_EQ(runs[3], (std::pair<std::string, int>{"end", left + end}));

    // A click just past a stop puts the caret before the character there.
    RECT format{};
    SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    Click(e, POINT{format.left + c.run + 1, format.top + 3});
    DWORD from = 0, to = 0;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, text.find("Width"));
    EXPECT_EQ(to, from);
  }
  SendMessage(e, EM_SETTABSTOPS, 0, 0);
  SetFocus(parent);

  HWND single = Make(WC_EDIT, ES_AUTOHSCROLL, "a\tb", RECT{10, 70, 210, 92}, 173);
  const int stops[1] = {20};
  EXPECT_EQ(SendMessage(single, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops)), FALSE);
  DestroyWindow(single);
  DestroyWindow(e);
  DeleteObject(font);
}

// A one-line field writes its line a row below the inside's top. A field just
// its font's line high, or a little lower (a skinned frame can leave that
// little inside), moves the line up into its leading so that the descenders
// and underscores of the line's foot stay whole, with a row of ground under
// them in a field the line's height; a field higher than its line keeps the
// line at its top, as dialogs lay their fields out.
TEST_F(UiControls, AOneLineEditShowsItsLinesFootInAFieldItsLineHighOrLower) {
  LOGFONT lf{};
  lf.lfHeight = -11;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "Arial");
  HFONT font = CreateFontIndirect(&lf);
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  TEXTMETRIC tm{};
  GetTextMetrics(screen, &tm);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  const int line = static_cast<int>(tm.tmHeight);
  ASSERT_GE(tm.tmInternalLeading, 1);
  // The first and last rows holding ink.
  const auto inkRows = [](HWND e) {
    const QImage img = JxReadWindowPixels(e, true);
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 80) {
          if (first < 0) first = y;
          last = y;
          break;
        }
    return std::pair<int, int>{first, last};
  };
  int id = 175;
  const auto field = [&](int height) {
    HWND e = Make(WC_EDIT, ES_AUTOHSCROLL, "Hug_jpqy", RECT{10, 10, 150, 10 + height}, id++);
    SendMessage(e, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    JxPumpMessages();
    return e;
  };
  const auto whole = inkRows(field(line + 10));
  ASSERT_GE(whole.first, 1);
  const int inkHeight = whole.second - whole.first;
  struct Case {
    int height;
    bool atTop;  // the line stands as in the high field
  };
  const Case cases[] = {{line + 1, true}, {line, false}, {line - 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height - line);
    const auto rows = inkRows(field(c.height));
    EXPECT_EQ(rows.second - rows.first, inkHeight) << "the whole line shows";
    EXPECT_LT(rows.second, c.height);
    if (c.height == line) EXPECT_LT(rows.second, c.height - 1) << "a row of ground under the foot";
    if (c.atTop) EXPECT_EQ(rows.first, whole.first);
  }
  DeleteObject(font);
}

// ---------------------------------------------------------------- ListBox

TEST_F(UiControls, ListBoxContents) {
  HWND l = Make(WC_LISTBOX, LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, "", RECT{10, 10, 160, 110}, 180);
  for (const char* s : {"pear", "Apple", "banana", "apple"})
    SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  auto items = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < SendMessage(l, LB_GETCOUNT, 0, 0); ++i) {
      char buf[64];
      LRESULT n = SendMessage(l, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      EXPECT_EQ(n, SendMessage(l, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
      out.push_back(buf);
    }
    return out;
  };
  EXPECT_EQ(items(), (std::vector<std::string>{"Apple", "apple", "banana", "pear"}));
  EXPECT_EQ(SendMessage(l, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("zz")), 1);
  EXPECT_EQ(SendMessage(l, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("end")), 5);
  EXPECT_EQ(SendMessage(l, LB_INSERTSTRING, 99, reinterpret_cast<LPARAM>("x")), LB_ERR);
  EXPECT_EQ(items(), (std::vector<std::string>{"Apple", "zz", "apple", "banana", "pear", "end"}));
  EXPECT_EQ(SendMessage(l, LB_DELETESTRING, 1, 0), 5);
  EXPECT_EQ(SendMessage(l, LB_DELETESTRING, 7, 0), LB_ERR);
  EXPECT_EQ(SendMessage(l, LB_GETTEXT, 9, 0), LB_ERR);

  SendMessage(l, LB_SETITEMDATA, 2, static_cast<LPARAM>(0x1234567890LL));
  EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, 2, 0), static_cast<LRESULT>(0x1234567890LL));

  struct FindCase {
    UINT msg;
    int start;
    const char* key;
    LRESULT index;
  };
  const FindCase finds[] = {
      {LB_FINDSTRING, -1, "APP", 0},  {LB_FINDSTRING, 0, "app", 1},      {LB_FINDSTRING, 1, "app", 0},
      {LB_FINDSTRING, -1, "ban", 2},  {LB_FINDSTRINGEXACT, -1, "PEAR", 3}, {LB_FINDSTRINGEXACT, -1, "pea", LB_ERR},
      {LB_FINDSTRING, -1, "kiwi", LB_ERR},
  };
  for (const FindCase& f : finds)
    EXPECT_EQ(SendMessage(l, f.msg, static_cast<WPARAM>(f.start), reinterpret_cast<LPARAM>(f.key)), f.index)
        << f.key << " after " << f.start;

  // Selection by message: no notification; multi-selection messages refused.
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(l, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendMessage(l, LB_GETSEL, 2, 0), 1);
  EXPECT_EQ(SendMessage(l, LB_SETSEL, TRUE, 1), LB_ERR);
  EXPECT_EQ(SendMessage(l, LB_GETSELCOUNT, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(l, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_TRUE(Codes(180).empty());
  SendMessage(l, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(l, LB_GETCOUNT, 0, 0), 0);
}

// A list without texts: the parent orders the values and hears of each one
// that goes; a parent that destroys the list while comparing ends the insert.
TEST_F(UiControls, OwnerDrawnListBoxAsksItsParent) {
  std::vector<LPARAM> deleted;
  bool destroyOnCompare = false;
  Recorder::Get().React(parent, [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
    if (msg == WM_COMPAREITEM) {
      auto* ci = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
      if (destroyOnCompare) DestroyWindow(ci->hwndItem);
      *result = ci->itemData1 < ci->itemData2 ? -1 : ci->itemData1 > ci->itemData2 ? 1 : 0;
      return true;
    }
    if (msg == WM_DELETEITEM) deleted.push_back(static_cast<LPARAM>(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->itemData));
    return false;
  });
  HWND l = Make(WC_LISTBOX, LBS_SORT | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT, "", RECT{10, 10, 160, 110}, 185);
  for (LPARAM v : {30, 10, 20}) SendMessage(l, LB_ADDSTRING, 0, v);
  std::vector<LPARAM> order;
  for (int i = 0; i < 3; ++i) order.push_back(static_cast<LPARAM>(SendMessage(l, LB_GETITEMDATA, i, 0)));
  EXPECT_EQ(order, (std::vector<LPARAM>{10, 20, 30}));
  LPARAM text = 0;
  EXPECT_EQ(SendMessage(l, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(&text)), static_cast<LRESULT>(sizeof text));
  EXPECT_EQ(text, 20);
  EXPECT_EQ(SendMessage(l, LB_RESETCONTENT, 0, 0), TRUE);
  EXPECT_EQ(deleted, (std::vector<LPARAM>{10, 20, 30}));

  SendMessage(l, LB_ADDSTRING, 0, 5);
  destroyOnCompare = true;
  EXPECT_EQ(SendMessage(l, LB_ADDSTRING, 0, 7), LB_ERR);
  EXPECT_FALSE(IsWindow(l));
  Recorder::Get().React(parent, nullptr);
}

TEST_F(UiControls, ListBoxMouseKeysAndNotifications) {
  HWND l = Make(WC_LISTBOX, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, "", RECT{10, 10, 160, 110}, 190);
  HWND quiet = Make(WC_LISTBOX, LBS_NOINTEGRALHEIGHT, "", RECT{200, 10, 350, 110}, 191);
  for (int i = 0; i < 30; ++i) {
    std::string s = "item " + std::to_string(i);
    SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    SendMessage(quiet, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  int ih = static_cast<int>(SendMessage(l, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(ih, 5);
  Click(l, POINT{20, ih * 2 + ih / 2});
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(GetFocus(), l);
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 4);
  // The same item again changes nothing and says nothing.
  Click(l, POINT{20, ih * 4 + ih / 2});
  EXPECT_EQ(Codes(190), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}));
  // A double click.
  Recorder::Get().Clear();
  JxClickClient(l, POINT{20, ih * 4 + ih / 2});
  EXPECT_EQ(Codes(190), std::vector<int>{LBN_DBLCLK});
  // End scrolls the last item into view.
  Press(VK_END);
  int visible = 100 / ih;
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 29);
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 30 - visible);
  // The wheel scrolls three items a notch.
  RECT r;
  GetWindowRect(l, &r);
  SendMessage(l, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(r.left + 5, r.top + 5));
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 30 - visible - 3);
  EXPECT_EQ(SendMessage(l, LB_SETTOPINDEX, 0, 0), LB_OKAY);
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 0);
  // Without LBS_NOTIFY the parent hears nothing of the choice.
  Recorder::Get().Clear();
  Click(quiet, POINT{20, ih / 2});
  EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 0);
  EXPECT_TRUE(Codes(191).empty());
}

TEST_F(UiControls, ListBoxMultipleAndExtendedSelection) {
  HWND multi = Make(WC_LISTBOX, LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT, "", RECT{10, 10, 160, 200}, 200);
  HWND ext = Make(WC_LISTBOX, LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT, "", RECT{200, 10, 350, 200}, 201);
  for (int i = 0; i < 6; ++i) {
    std::string s = "row " + std::to_string(i);
    SendMessage(multi, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
    SendMessage(ext, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  int ih = static_cast<int>(SendMessage(multi, LB_GETITEMHEIGHT, 0, 0));
  auto selected = [](HWND h) {
    int items[16];
    int n = static_cast<int>(SendMessage(h, LB_GETSELITEMS, 16, reinterpret_cast<LPARAM>(items)));
    EXPECT_EQ(n, SendMessage(h, LB_GETSELCOUNT, 0, 0));
    return std::vector<int>(items, items + n);
  };
  // Clicks toggle in a multiple-selection list.
  Click(multi, POINT{10, ih * 1 + 2});
  Click(multi, POINT{10, ih * 3 + 2});
  Click(multi, POINT{10, ih * 1 + 2});
  EXPECT_EQ(selected(multi), std::vector<int>{3});
  EXPECT_EQ(SendMessage(multi, LB_SETSEL, TRUE, static_cast<LPARAM>(-1)), LB_OKAY);
  EXPECT_EQ(selected(multi).size(), 6u);
  EXPECT_EQ(SendMessage(multi, LB_SETCURSEL, 1, 0), LB_ERR);

  // Extended: a click chooses one, Shift a range, Ctrl adds.
  Click(ext, POINT{10, ih * 1 + 2});
  EXPECT_EQ(selected(ext), std::vector<int>{1});
  JxInputKey(VK_SHIFT, true);
  Click(ext, POINT{10, ih * 3 + 2});
  JxInputKey(VK_SHIFT, false);
  JxPumpMessages();
  EXPECT_EQ(selected(ext), (std::vector<int>{1, 2, 3}));
  JxInputKey(VK_CONTROL, true);
  Click(ext, POINT{10, ih * 5 + 2});
  JxInputKey(VK_CONTROL, false);
  JxPumpMessages();
  EXPECT_EQ(selected(ext), (std::vector<int>{1, 2, 3, 5}));
  Click(ext, POINT{10, 2});
  EXPECT_EQ(selected(ext), std::vector<int>{0});
}

TEST_F(UiControls, ListBoxHeightAndPixels) {
  // Without LBS_NOINTEGRALHEIGHT the list shrinks to whole items.
  HWND l = Make(WC_LISTBOX, 0, "", RECT{10, 10, 160, 107}, 210);
  int ih = static_cast<int>(SendMessage(l, LB_GETITEMHEIGHT, 0, 0));
  RECT c;
  GetClientRect(l, &c);
  EXPECT_EQ(c.bottom % ih, 0);
  EXPECT_LE(c.bottom, 97);
  SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
  SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("second"));
  EXPECT_EQ(CountColor(l, GetSysColor(COLOR_HIGHLIGHT)), 0);
  SendMessage(l, LB_SETCURSEL, 1, 0);
  EXPECT_GE(CountColor(l, GetSysColor(COLOR_HIGHLIGHT), RECT{0, ih, 150, 2 * ih}), 150 * ih / 2);
  EXPECT_EQ(CountColor(l, GetSysColor(COLOR_HIGHLIGHT), RECT{0, 0, 150, ih}), 0);
  RECT item{};
  EXPECT_EQ(SendMessage(l, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item)), 1);
  EXPECT_EQ(item.top, ih);
  EXPECT_EQ(item.bottom, 2 * ih);
  LRESULT hit = SendMessage(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, ih + 1));
  EXPECT_EQ(LOWORD(hit), 1);
  EXPECT_EQ(HIWORD(hit), 0);
  hit = SendMessage(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, ih * 5));
  EXPECT_EQ(HIWORD(hit), 1);
}

// The row of a list box that draws its own texts holds the font's whole cell
// inside its focus frame: the focused row's descenders are drawn whole, as
// they are without focus, and stand above the row's last line, where the
// frame goes. In the dialog font and in a larger one.
TEST_F(UiControls, ListBoxFocusFrameLeavesTheDescendersWhole) {
  for (int height : {-11, -16}) {
    SCOPED_TRACE(height);
    HFONT font = CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                            "MS Sans Serif");
    HWND l = Make(WC_LISTBOX, LBS_NOINTEGRALHEIGHT, "", RECT{10, 10, 210, 110}, 211);
    SendMessage(l, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Jumpy gig, quay"));
    SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("second"));
    const int ih = static_cast<int>(SendMessage(l, LB_GETITEMHEIGHT, 0, 0));
    const COLORREF ground = GetSysColor(COLOR_WINDOW);
    auto inkRow = [&](const QImage& img, int y) {
      std::string row;
      for (int x = 2; x < 190; ++x) {
        const QRgb p = img.pixel(x, y);
        row += RGB(qRed(p), qGreen(p), qBlue(p)) == ground ? '.' : '#';
      }
      return row;
    };
    SetFocus(parent);
    JxPumpMessages();
    const QImage plain = JxReadWindowPixels(l, true);
    int lowest = -1;
    for (int y = 0; y < ih; ++y)
      if (inkRow(plain, y).find('#') != std::string::npos) lowest = y;
    ASSERT_GT(lowest, ih / 2);
    EXPECT_LT(lowest, ih - 1) << "the descenders reach the row's last line";
    SetFocus(l);
    JxPumpMessages();
    const QImage focused = JxReadWindowPixels(l, true);
    ASSERT_NE(inkRow(focused, ih - 1), inkRow(plain, ih - 1)) << "no focus frame drawn";
    for (int y = 1; y < ih - 1; ++y) EXPECT_EQ(inkRow(plain, y), inkRow(focused, y)) << "row " << y;
    DestroyWindow(l);
    DeleteObject(font);
  }
}

}  // namespace
}  // namespace uitest
