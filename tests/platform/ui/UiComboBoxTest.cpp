// The "ComboBox" control: its messages, the dropped list a person clicks,
// the arrow keys, the notifications its parent gets and what it draws.
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Controls.h"
#include "platform/gdi/SystemColours.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiTest.h"
#include "UiTestWindows.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace uitest {
namespace {

class UiCombo : public UiTest {
 public:
  HWND parent = nullptr;

  void SetUp() override {
    UiTest::SetUp();
    JxUseManualClock(true);
    parent = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 600, 500});
    JxPumpMessages();
  }

  HWND Make(DWORD style, std::vector<const char*> items = {}, int id = 300) {
    // Each box in its own place: the later ones lie below the first.
    int y = 20 + (id - 300) * 40;
    HWND h = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 20, y, 160, 150, parent,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    EXPECT_NE(h, nullptr);
    for (const char* s : items) SendMessage(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    JxPumpMessages();
    Recorder::Get().Clear();
    return h;
  }

  std::vector<int> Codes(int id = 300) {
    std::vector<int> out;
    for (const Seen& s : Recorder::Get().All())
      if (s.hwnd == parent && s.msg == WM_COMMAND && LOWORD(s.wParam) == id) out.push_back(HIWORD(s.wParam));
    return out;
  }
  static std::string Text(HWND h) {
    char buf[256] = {};
    GetWindowText(h, buf, sizeof buf);
    return buf;
  }
  static std::string Item(HWND h, int i) {
    char buf[256] = {};
    SendMessage(h, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
  }
  static LRESULT Send(HWND h, UINT msg, WPARAM w = 0, const char* text = nullptr) {
    return SendMessage(h, msg, w, reinterpret_cast<LPARAM>(text));
  }
  // The screen point in the middle of row `row` of the dropped list.
  static POINT RowPoint(HWND h, int row) {
    RECT field, dropped;
    GetWindowRect(h, &field);
    SendMessage(h, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    int rows = std::clamp(static_cast<int>(SendMessage(h, CB_GETCOUNT, 0, 0)), 1, 8);
    int ih = (dropped.bottom - field.bottom - 2) / rows;
    return POINT{(field.left + field.right) / 2 - 10, field.bottom + 1 + row * ih + ih / 2};
  }
  static int CountColor(HWND h, COLORREF color) {
    QImage img = JxReadWindowPixels(h, true);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        QRgb p = img.pixel(x, y);
        if (qRed(p) == GetRValue(color) && qGreen(p) == GetGValue(color) && qBlue(p) == GetBValue(color)) ++n;
      }
    return n;
  }
};

TEST_F(UiCombo, MessagesKeepItemsDataAndSelection) {
  HWND c = Make(CBS_DROPDOWNLIST | CBS_SORT, {"pear", "Apple", "banana"});
  // The field keeps one line; the height asked for is the dropped list's.
  RECT r;
  GetWindowRect(c, &r);
  EXPECT_LT(r.bottom - r.top, 40);
  EXPECT_EQ(Send(c, CB_GETCOUNT), 3);
  EXPECT_EQ(Item(c, 0), "Apple");
  EXPECT_EQ(Item(c, 2), "pear");
  EXPECT_EQ(Send(c, CB_GETLBTEXTLEN, 1), 6);
  EXPECT_EQ(Send(c, CB_INSERTSTRING, 1, "zz"), 1);
  EXPECT_EQ(Send(c, CB_INSERTSTRING, static_cast<WPARAM>(-1), "end"), 4);
  EXPECT_EQ(Send(c, CB_INSERTSTRING, 99, "x"), CB_ERR);
  EXPECT_EQ(Send(c, CB_SETITEMDATA, 2, reinterpret_cast<const char*>(0x1234567890LL)), TRUE);
  EXPECT_EQ(Send(c, CB_GETITEMDATA, 2), static_cast<LRESULT>(0x1234567890LL));

  struct Case {
    UINT msg;
    int start;
    const char* text;
    LRESULT want;
  } cases[] = {
      {CB_FINDSTRINGEXACT, -1, "APPLE", 0}, {CB_FINDSTRINGEXACT, -1, "app", CB_ERR}, {CB_FINDSTRING, -1, "ban", 2},
      {CB_FINDSTRINGEXACT, 0, "apple", 0},  {CB_FINDSTRINGEXACT, -1, "kiwi", CB_ERR},
  };
  for (const Case& k : cases)
    EXPECT_EQ(Send(c, k.msg, static_cast<WPARAM>(k.start), k.text), k.want) << k.text;

  // Selection by message: the field follows, the parent hears nothing.
  EXPECT_EQ(Send(c, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(Send(c, CB_SETCURSEL, 3), 3);
  EXPECT_EQ(Send(c, CB_GETCURSEL), 3);
  EXPECT_EQ(Text(c), "pear");
  EXPECT_EQ(Send(c, CB_SETCURSEL, 9), CB_ERR);
  EXPECT_EQ(Send(c, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(Text(c), "");
  // A drop-down list takes only texts of its items.
  EXPECT_EQ(SendMessage(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("BANANA")), TRUE);
  EXPECT_EQ(Send(c, CB_GETCURSEL), 2);
  EXPECT_EQ(SendMessage(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("kiwi")), CB_ERR);
  EXPECT_EQ(Send(c, CB_GETCURSEL), 2);

  // Deleting moves the selection with its item; deleting it clears it.
  EXPECT_EQ(Send(c, CB_DELETESTRING, 0), 4);
  EXPECT_EQ(Send(c, CB_GETCURSEL), 1);
  EXPECT_EQ(Send(c, CB_DELETESTRING, 1), 3);
  EXPECT_EQ(Send(c, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(Send(c, CB_DELETESTRING, 7), CB_ERR);
  EXPECT_EQ(Send(c, CB_GETLBTEXT, 9, nullptr), CB_ERR);
  EXPECT_EQ(Send(c, CB_GETITEMDATA, 9), CB_ERR);
  EXPECT_EQ(Send(c, CB_RESETCONTENT), CB_OKAY);
  EXPECT_EQ(Send(c, CB_GETCOUNT), 0);
  EXPECT_TRUE(Codes().empty());

  // A drop-down keeps any text set on it.
  HWND d = Make(CBS_DROPDOWN, {"one"}, 301);
  SetWindowText(d, "typed");
  EXPECT_EQ(Text(d), "typed");
  EXPECT_EQ(Send(d, CB_GETCURSEL), CB_ERR);
}

TEST_F(UiCombo, ADropDownComboBoxTakesTypingInItsEditField) {
  HWND c = Make(CBS_DROPDOWN, {"alpha", "beta"});
  HWND edit = GetDlgItem(c, 1001);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetWindow(c, GW_CHILD), edit);
  RECT field, box;
  GetWindowRect(edit, &field);
  GetWindowRect(c, &box);
  EXPECT_GT(field.left, box.left);
  EXPECT_LT(field.right, box.right - 16);  // the button stays free
  // A click gives the field the focus; what is typed is the combo box's text.
  Recorder::Get().Clear();
  RECT client;
  GetClientRect(c, &client);
  JxClickClient(c, POINT{10, client.bottom / 2});
  Send(c, CB_SHOWDROPDOWN, FALSE);
  EXPECT_EQ(GetFocus(), edit);
  Recorder::Get().Clear();
  for (int vk : {'G', 'O'}) JxPressKey(vk);
  JxPumpMessages();
  EXPECT_EQ(Text(c), "go");
  EXPECT_EQ(Codes(), (std::vector<int>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
  // Choosing an item puts its text in the field, without an edit notification.
  Recorder::Get().Clear();
  Send(c, CB_SETCURSEL, 1);
  EXPECT_EQ(Text(edit), "beta");
  EXPECT_EQ(Text(c), "beta");
  Send(c, WM_SETTEXT, 0, "free text");
  EXPECT_EQ(Text(edit), "free text");
  EXPECT_TRUE(Codes().empty());
  // A drop-down list has no field.
  HWND list = Make(CBS_DROPDOWNLIST, {"one"}, 302);
  EXPECT_EQ(GetWindow(list, GW_CHILD), nullptr);
}

TEST_F(UiCombo, ClickOpensListAndPicksItem) {
  HWND c = Make(CBS_DROPDOWNLIST, {"red", "green", "blue"});
  RECT r;
  GetClientRect(c, &r);
  JxAdvanceClock(1000);
  JxClickClient(c, POINT{r.right - 5, r.bottom / 2});
  EXPECT_EQ(Send(c, CB_GETDROPPEDSTATE), TRUE);
  EXPECT_EQ(GetFocus(), c);
  EXPECT_EQ(Codes(), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN}));

  Recorder::Get().Clear();
  JxAdvanceClock(1000);
  JxClickAt(RowPoint(c, 2));
  EXPECT_EQ(Send(c, CB_GETDROPPEDSTATE), FALSE);
  EXPECT_EQ(Send(c, CB_GETCURSEL), 2);
  EXPECT_EQ(Text(c), "blue");
  EXPECT_EQ(Codes(), (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));

  // A click outside the list closes it and keeps the choice.
  Send(c, CB_SHOWDROPDOWN, TRUE);
  Recorder::Get().Clear();
  JxAdvanceClock(1000);
  JxClickAt(POINT{550, 450});
  EXPECT_EQ(Send(c, CB_GETDROPPEDSTATE), FALSE);
  EXPECT_EQ(Send(c, CB_GETCURSEL), 2);
  EXPECT_EQ(Codes(), (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));

  // Escape puts back the selection the list opened with.
  SetFocus(c);
  Send(c, CB_SHOWDROPDOWN, TRUE);
  JxPressKey(VK_UP);
  EXPECT_EQ(Send(c, CB_GETCURSEL), 1);
  JxPressKey(VK_ESCAPE);
  EXPECT_EQ(Send(c, CB_GETDROPPEDSTATE), FALSE);
  EXPECT_EQ(Send(c, CB_GETCURSEL), 2);

  // An empty combo box still drops (an empty list) and closes.
  HWND e = Make(CBS_DROPDOWNLIST, {}, 302);
  JxAdvanceClock(1000);
  JxClickClient(e, POINT{5, 5});
  EXPECT_EQ(Send(e, CB_GETDROPPEDSTATE), TRUE);
  JxAdvanceClock(1000);
  JxClickAt(RowPoint(e, 0));
  EXPECT_EQ(Send(e, CB_GETDROPPEDSTATE), FALSE);
  EXPECT_EQ(Send(e, CB_GETCURSEL), CB_ERR);
}

TEST_F(UiCombo, ArrowKeysChangeSelectionAndNotify) {
  HWND c = Make(CBS_DROPDOWNLIST, {"a1", "b2", "c3", "d4"});
  SetFocus(c);
  JxPumpMessages();
  Recorder::Get().Clear();
  struct Step {
    int vk;
    int want;
  } steps[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_END, 3}, {VK_DOWN, 3}, {VK_UP, 2}, {VK_HOME, 0}, {VK_UP, 0}};
  int changes = 0, last = -1;
  for (const Step& s : steps) {
    JxPressKey(s.vk);
    EXPECT_EQ(Send(c, CB_GETCURSEL), s.want) << s.vk;
    if (s.want != last) ++changes;
    last = s.want;
  }
  EXPECT_EQ(Codes(), std::vector<int>(static_cast<size_t>(changes), CBN_SELCHANGE));
  EXPECT_EQ(Text(c), "a1");
  // F4 drops and closes the list.
  Recorder::Get().Clear();
  JxPressKey(VK_F4);
  EXPECT_EQ(Send(c, CB_GETDROPPEDSTATE), TRUE);
  JxPressKey(VK_F4);
  EXPECT_EQ(Send(c, CB_GETDROPPEDSTATE), FALSE);
  EXPECT_EQ(Codes(), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(UiCombo, DrawsTextButtonAndFocus) {
  HWND c = Make(CBS_DROPDOWNLIST, {"Picture folder"});
  Send(c, CB_SETCURSEL, 0);
  QImage img = JxReadWindowPixels(c, true);
  ASSERT_FALSE(img.isNull());
  // Dark text in the field, the button face at the right, no highlight unfocused.
  int ink = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width() / 2; ++x)
      if (qGray(img.pixel(x, y)) < 80) ++ink;
  EXPECT_GT(ink, 10);
  EXPECT_GT(CountColor(c, GetSysColor(COLOR_BTNFACE)), 50);
  EXPECT_EQ(CountColor(c, GetSysColor(COLOR_HIGHLIGHT)), 0);
  SetFocus(c);
  JxPumpMessages();
  // The focus: a dotted frame round the field, the choice in the text
  // colour on the field's ground, no selection bar.
  EXPECT_EQ(CountColor(c, GetSysColor(COLOR_HIGHLIGHT)), 0);
  const QImage focused = JxReadWindowPixels(c, true);
  int changed = 0, inked = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width() / 2; ++x) {
      if (focused.pixel(x, y) != img.pixel(x, y)) ++changed;
      if (qGray(focused.pixel(x, y)) < 80) ++inked;
    }
  EXPECT_GT(changed, 20) << "the focus frame";
  EXPECT_GE(inked, ink) << "the text as before";
  // The dropped list is its own popup below the field, the chosen row highlighted.
  Send(c, CB_SHOWDROPDOWN, TRUE);
  JxPumpMessages();
  HWND list = FindWindow("ComboLBox", nullptr);
  ASSERT_NE(list, nullptr);
  RECT lr, field;
  GetWindowRect(list, &lr);
  GetWindowRect(c, &field);
  EXPECT_EQ(lr.top, field.bottom);
  EXPECT_EQ(lr.left, field.left);
  EXPECT_GT(CountColor(list, GetSysColor(COLOR_HIGHLIGHT)), 100);
  Send(c, CB_SHOWDROPDOWN, FALSE);
  EXPECT_FALSE(IsWindow(list));
  // Without a selection the field is blank.
  Send(c, CB_SETCURSEL, static_cast<WPARAM>(-1));
  SetFocus(parent);
  JxPumpMessages();
  img = JxReadWindowPixels(c, true);
  int blankInk = 0;
  for (int y = 3; y < img.height() - 3; ++y)
    for (int x = 3; x < img.width() / 2; ++x)
      if (qGray(img.pixel(x, y)) < 80) ++blankInk;
  EXPECT_EQ(blankInk, 0);
}

// An empty list with the focus, as a dialog opens with it first (a plug-in
// without presets): in the program's dark colours the field keeps its dark
// ground with the dotted focus frame, never a bare selection bar.
TEST_F(UiCombo, AnEmptyFocusedListShowsItsGroundAndTheFocusFrameInTheSchemesColours) {
  const SystemColourTable before = CurrentSystemColours();
  SystemColourTable dark = before;
  dark.colours[COLOR_WINDOW] = RGB(28, 32, 40);
  dark.colours[COLOR_WINDOWTEXT] = RGB(224, 228, 236);
  dark.colours[COLOR_BTNFACE] = RGB(40, 44, 54);
  dark.colours[COLOR_HIGHLIGHT] = RGB(66, 96, 140);
  SetSystemColours(dark);
  HWND c = Make(CBS_DROPDOWNLIST, {}, 303);
  SetFocus(c);
  JxPumpMessages();
  const QImage img = JxReadWindowPixels(c, true);
  RECT client;
  GetClientRect(c, &client);
  const int fieldRight = static_cast<int>(client.right) - GetSystemMetrics(SM_CXVSCROLL) - 2;
  int ground = 0, frame = 0, other = 0;
  // The field inside the sunken edge, the focus frame on its own edge.
  for (int y = 2; y < img.height() - 2; ++y)
    for (int x = 2; x < fieldRight; ++x) {
      const QRgb p = img.pixel(x, y);
      const COLORREF colour = RGB(qRed(p), qGreen(p), qBlue(p));
      if (colour == RGB(28, 32, 40)) ++ground;
      else if (qGray(p) > 160) ++frame;  // the frame's dots invert the dark ground
      else ++other;
    }
  EXPECT_EQ(CountColor(c, RGB(66, 96, 140)), 0) << "no selection bar";
  EXPECT_GT(frame, 20) << "the focus frame";
  EXPECT_GT(ground, 10 * frame) << "the field's own ground";
  EXPECT_EQ(other, 0);
  SetFocus(parent);
  DestroyWindow(c);
  SetSystemColours(before);
}

// The dotted focus frame of a closed list leaves the choice room: two free
// rows above and below the letters and three free columns before the first
// in a box of the dialogs' height, in the
// program's dark colours and the default font (a tail below the line may
// reach the frame: the field is only as tall as the font's lines).
TEST_F(UiCombo, TheFocusFrameLeavesTheTextRoomOnEverySide) {
  const SystemColourTable before = CurrentSystemColours();
  SystemColourTable dark = before;
  dark.colours[COLOR_WINDOW] = RGB(28, 32, 40);
  dark.colours[COLOR_WINDOWTEXT] = RGB(224, 228, 236);
  SetSystemColours(dark);
  for (const char* text : {"User defined", "DV Camcorder", "MPEG-2 DVD"}) {
    SCOPED_TRACE(text);
    HWND c = Make(CBS_DROPDOWNLIST, {text}, 304);
    Send(c, CB_SETCURSEL, 0);
    SetFocus(parent);
    JxPumpMessages();
    const QImage plain = JxReadWindowPixels(c, true);
    SetFocus(c);
    JxPumpMessages();
    const QImage focused = JxReadWindowPixels(c, true);
    RECT client;
    GetClientRect(c, &client);
    const int fieldRight = static_cast<int>(client.right) - GetSystemMetrics(SM_CXVSCROLL) - 2;
    int frameTop = 1000, frameBottom = -1, frameLeft = 1000;
    int inkTop = 1000, inkBottom = -1, inkLeft = 1000;
    for (int y = 0; y < plain.height(); ++y)
      for (int x = 0; x < fieldRight; ++x) {
        if (focused.pixel(x, y) != plain.pixel(x, y)) {
          frameTop = std::min(frameTop, y);
          frameBottom = std::max(frameBottom, y);
          frameLeft = std::min(frameLeft, x);
        } else if (qGray(plain.pixel(x, y)) > 120 && x > 2 && y > 2 && y < plain.height() - 3) {
          inkTop = std::min(inkTop, y);
          inkBottom = std::max(inkBottom, y);
          inkLeft = std::min(inkLeft, x);
        }
      }
    ASSERT_GE(frameBottom, 0) << "no focus frame";
    ASSERT_GE(inkBottom, 0) << "no text";
    EXPECT_GE(inkTop - frameTop, 3) << "rows " << frameTop << " and " << inkTop;
    EXPECT_GE(frameBottom - inkBottom, 3) << "rows " << inkBottom << " and " << frameBottom;
    EXPECT_GE(inkLeft - frameLeft, 4) << "columns " << frameLeft << " and " << inkLeft;
    SetFocus(parent);
    DestroyWindow(c);
  }
  SetSystemColours(before);
}

// A dialog's font reaches its combo boxes after they were made: the closed
// field takes the new font's height, as high as an edit of that font beside
// it (the line with two free rows above and below it inside the edges), and
// draws the choice in the field's middle; its top stays where it was. An
// owner-drawn field keeps the height its parent measured.
TEST_F(UiCombo, ANewFontSizesTheFieldAndCentresTheChoice) {
  for (int height : {-11, -16}) {
    SCOPED_TRACE(height);
    HFONT font = CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                            "MS Sans Serif");
    // Where the font's letters stand in its line: drawn at the top of a bitmap.
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(mem, 120, 40);
    HGDIOBJ oldBmp = SelectObject(mem, bmp);
    HGDIOBJ oldFont = SelectObject(mem, font);
    RECT all{0, 0, 120, 40};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(mem, TRANSPARENT);
    SetTextColor(mem, RGB(0, 0, 0));
    TextOut(mem, 0, 0, "Hg", 2);
    TEXTMETRIC tm{};
    GetTextMetrics(mem, &tm);
    const int line = tm.tmHeight;
    int letterTop = -1;
    for (int y = 0; y < 40 && letterTop < 0; ++y)
      for (int x = 0; x < 120; ++x)
        if (GetRValue(GetPixel(mem, x, y)) < 128) {
          letterTop = y;
          break;
        }
    SelectObject(mem, oldFont);
    SelectObject(mem, oldBmp);
    DeleteObject(bmp);
    DeleteDC(mem);
    ASSERT_GE(letterTop, 0);

    HWND c = Make(CBS_DROPDOWNLIST, {"Hg"}, 301);
    HWND drawn = Make(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, {"Hg"}, 302);
    RECT before, drawnBefore;
    GetWindowRect(c, &before);
    GetWindowRect(drawn, &drawnBefore);
    SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessage(drawn, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    Send(c, CB_SETCURSEL, 0);
    JxPumpMessages();
    RECT after, drawnAfter;
    GetWindowRect(c, &after);
    GetWindowRect(drawn, &drawnAfter);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.bottom - after.top, line + 8);
    EXPECT_EQ(drawnAfter.bottom - drawnAfter.top, drawnBefore.bottom - drawnBefore.top);

    const QImage img = JxReadWindowPixels(c, true);
    ASSERT_EQ(img.height(), line + 8);
    const int fieldRight = img.width() - GetSystemMetrics(SM_CXVSCROLL) - 2;
    int inkTop = -1;
    for (int y = 2; y < img.height() - 2 && inkTop < 0; ++y)
      for (int x = 3; x < fieldRight; ++x)
        if (qGray(img.pixel(x, y)) < 80) {
          inkTop = y;
          break;
        }
    ASSERT_GE(inkTop, 0) << "no text";
    const int lineTop = inkTop - letterTop;
    EXPECT_EQ(lineTop, 4) << "two edge rows and two free rows above the line";
    EXPECT_EQ(img.height() - (lineTop + line), 4) << "and as many below it";
    DestroyWindow(c);
    DestroyWindow(drawn);
    DeleteObject(font);
  }
}

// Whatever sizes the field (its creation, a new font, a field height given
// with CB_SETITEMHEIGHT), the box keeps its width and its top, and the height
// it was made with beyond the field's stays the dropped list's.
TEST_F(UiCombo, EveryWayOfSizingTheFieldKeepsTheBoxsWidthTopAndDroppedList) {
  HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  HWND c = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 20, 20, 160, 250, parent,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(301)), nullptr, nullptr);
  ASSERT_NE(c, nullptr);
  constexpr int kItems = 20;
  for (int i = 0; i < kItems; ++i) Send(c, CB_ADDSTRING, 0, ("choice " + std::to_string(i)).c_str());
  RECT made;
  GetWindowRect(c, &made);
  EXPECT_EQ(made.bottom - made.top, Send(c, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)) + 8);
  const int dropped = 250 - (made.bottom - made.top);
  struct Way {
    const char* name;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    int edges;  // the field's height beyond its line or its given height
  };
  const Way ways[] = {
      {"a new font", WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE, 8},
      {"a field height", CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 30, 6},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    SendMessage(c, way.msg, way.wParam, way.lParam);
    JxPumpMessages();
    RECT r;
    GetWindowRect(c, &r);
    EXPECT_EQ(r.bottom - r.top, Send(c, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)) + way.edges);
    EXPECT_EQ(r.left, made.left);
    EXPECT_EQ(r.right, made.right);
    EXPECT_EQ(r.top, made.top);
    // The dropped list opens below the field: eight rows, or as many as the
    // height the box was made with beyond its field holds.
    Send(c, CB_SHOWDROPDOWN, TRUE);
    HWND list = FindWindow("ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);
    RECT l;
    GetWindowRect(list, &l);
    EXPECT_EQ(l.top, r.bottom);
    const int row = static_cast<int>(Send(c, CB_GETITEMHEIGHT, 0));
    EXPECT_EQ(l.bottom - l.top, std::max(8 * row + 2, std::min(dropped, kItems * row + 2)));
    Send(c, CB_SHOWDROPDOWN, FALSE);
  }
  DestroyWindow(c);
  DeleteObject(font);
}

// A combo box from a template with WS_VSCROLL (for its list) shows no scroll
// bar beside its field: the field's client area is the whole box, and its
// right edge is the drop button, not a scroll arrow.
TEST_F(UiCombo, AScrollStyleDrawsNoScrollBarBesideTheField) {
  HWND plain = Make(CBS_DROPDOWNLIST, {"Picture folder"}, 301);
  HWND scrolled = Make(CBS_DROPDOWNLIST | WS_VSCROLL, {"Picture folder"}, 302);
  RECT a, b;
  GetClientRect(plain, &a);
  GetClientRect(scrolled, &b);
  EXPECT_EQ(a.right - a.left, b.right - b.left);
  EXPECT_EQ(a.bottom - a.top, b.bottom - b.top);
  RECT w;
  GetWindowRect(scrolled, &w);
  EXPECT_NE(SendMessage(scrolled, WM_NCHITTEST, 0, MAKELPARAM(w.right - 3, (w.top + w.bottom) / 2)), HTVSCROLL);
  Send(plain, CB_SETCURSEL, 0);
  Send(scrolled, CB_SETCURSEL, 0);
  EXPECT_EQ(JxReadWindowPixels(plain, true), JxReadWindowPixels(scrolled, true));
  // The list still drops with its items.
  Send(scrolled, CB_SHOWDROPDOWN, TRUE);
  JxPumpMessages();
  EXPECT_NE(FindWindow("ComboLBox", nullptr), nullptr);
  Send(scrolled, CB_SHOWDROPDOWN, FALSE);
}

INT_PTR ComboDlgProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

TEST_F(UiCombo, TemplateItemAndWrapper) {
  auto dir = jxtest::ScratchDir("dialogs");
  std::ofstream(dir / "410.dlg") << "dialog 0 0 160 80 WS_POPUP|WS_CAPTION\n"
                                    "item \"COMBOBOX\" 77 5 5 100 60 WS_TABSTOP|CBS_DROPDOWNLIST|CBS_SORT \"\"\n";
  DLGTEMPLATE t;
  std::string why;
  ASSERT_TRUE(JxLoadDialogTemplate(410, &t, &why, dir.string())) << why;
  ASSERT_EQ(t.items.size(), 1u);
  EXPECT_EQ(t.items[0].style & 0xFFFF, CBS_DROPDOWNLIST | CBS_SORT);
  HWND dlg = CreateDialogIndirectParam(nullptr, &t, parent, ComboDlgProc, 0);
  ASSERT_NE(dlg, nullptr);
  HWND item = GetDlgItem(dlg, 77);
  ASSERT_NE(item, nullptr);
  char cls[32] = {};
  GetClassName(item, cls, sizeof cls);
  EXPECT_STREQ(cls, "ComboBox");

  CComboBox box;
  ASSERT_TRUE(box.Attach(item));
  EXPECT_EQ(box.AddString("beta"), 0);
  EXPECT_EQ(box.AddString("Alpha"), 0);
  int value = 5;
  EXPECT_EQ(box.SetItemDataPtr(1, &value), TRUE);
  EXPECT_EQ(box.GetItemDataPtr(1), &value);
  EXPECT_EQ(box.FindStringExact(-1, "BETA"), 1);
  EXPECT_EQ(box.SetCurSel(1), 1);
  CString text;
  box.GetLBText(box.GetCurSel(), text);
  EXPECT_STREQ(static_cast<LPCTSTR>(text), "beta");
  box.GetLBText(7, text);
  EXPECT_TRUE(text.IsEmpty());
  box.ShowDropDown(TRUE);
  EXPECT_TRUE(box.GetDroppedState());
  box.ShowDropDown(FALSE);
  EXPECT_FALSE(box.GetDroppedState());
  box.ResetContent();
  EXPECT_EQ(box.GetCount(), 0);
  box.Detach();
  DestroyWindow(dlg);
}

// The dialog's buttons that Enter and Escape pressed.
std::vector<int> g_pressed;
INT_PTR PressedDlgProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    g_pressed.push_back(LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

TEST_F(UiCombo, EnterAndEscapeCloseADroppedListInADialogAndPressNothing) {
  auto dir = jxtest::ScratchDir("dialogs");
  std::ofstream(dir / "411.dlg") << "dialog 0 0 160 80 WS_POPUP|WS_CAPTION|WS_VISIBLE\n"
                                    "item \"COMBOBOX\" 77 5 5 100 60 WS_TABSTOP|CBS_DROPDOWNLIST \"\"\n"
                                    "item \"Button\" 1 5 60 40 14 WS_TABSTOP|BS_DEFPUSHBUTTON \"OK\"\n"
                                    "item \"Button\" 2 50 60 40 14 WS_TABSTOP \"Cancel\"\n";
  DLGTEMPLATE t;
  std::string why;
  ASSERT_TRUE(JxLoadDialogTemplate(411, &t, &why, dir.string())) << why;
  HWND dlg = CreateDialogIndirectParam(nullptr, &t, parent, PressedDlgProc, 0);
  ASSERT_NE(dlg, nullptr);
  HWND box = GetDlgItem(dlg, 77);
  for (const char* s : {"one", "two", "three"}) Send(box, CB_ADDSTRING, 0, s);
  Send(box, CB_SETCURSEL, 0);
  auto key = [](int vk) {
    JxInputKey(vk, true);
    JxInputKey(vk, false);
  };
  auto pump = [&] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (IsWindow(dlg) && IsDialogMessage(dlg, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  };
  SetFocus(box);
  pump();
  g_pressed.clear();
  struct Case {
    int key;
    LRESULT selection;  // after the key closed the list
  };
  // Down moves in the open list; Enter takes the row, Escape goes back.
  const Case cases[] = {{VK_RETURN, 1}, {VK_ESCAPE, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    key(VK_F4);
    pump();
    ASSERT_TRUE(Send(box, CB_GETDROPPEDSTATE));
    key(VK_DOWN);
    key(c.key);
    pump();
    EXPECT_FALSE(Send(box, CB_GETDROPPEDSTATE));
    EXPECT_EQ(c.selection, Send(box, CB_GETCURSEL));
    EXPECT_TRUE(g_pressed.empty());
  }
  // With the list closed they are the dialog's again.
  key(VK_RETURN);
  key(VK_ESCAPE);
  pump();
  EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL}), g_pressed);
  DestroyWindow(dlg);
}

}  // namespace
}  // namespace uitest
