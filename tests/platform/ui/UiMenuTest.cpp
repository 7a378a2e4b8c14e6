// Popup menus: their items by handle, and TrackPopupMenu driven by keys and
// the mouse while it runs, with what the owner hears (WM_INITMENUPOPUP,
// WM_MEASUREITEM and WM_DRAWITEM of owner-drawn items, WM_COMMAND).
#include "platform/ui/Menus.h"

#include "platform/gdi/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"

#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <QImage>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace uitest {
namespace {

class UiMenu : public UiTest {
 protected:
  HWND owner = nullptr;
  std::vector<UINT> heard;  // messages the owner got
  std::vector<WPARAM> commands;
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<std::pair<WPARAM, LPARAM>> menuChars;
  LRESULT menuCharAnswer = 0;
  // Steps the menu loop runs when idle: each queues input on the popup.
  std::deque<std::function<void(HWND)>> steps;

  void SetUp() override {
    UiTest::SetUp();
    owner = MakeTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 600, 500});
    Recorder::Get().React(owner, [this](HWND, UINT msg, WPARAM w, LPARAM l, LRESULT* r) {
      switch (msg) {
        case WM_INITMENUPOPUP:
        case WM_ENTERMENULOOP:
        case WM_EXITMENULOOP:
          heard.push_back(msg);
          *r = 0;
          return true;
        case WM_COMMAND:
          commands.push_back(w);
          *r = 0;
          return true;
        case WM_MEASUREITEM: {
          auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
          heard.push_back(msg);
          mi->itemWidth = 60;
          mi->itemHeight = 20 + static_cast<UINT>(mi->itemData);
          *r = TRUE;
          return true;
        }
        case WM_DRAWITEM:
          drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(l));
          *r = TRUE;
          return true;
        case WM_MENUCHAR:
          menuChars.emplace_back(w, l);
          *r = menuCharAnswer;
          return true;
        default:
          return false;
      }
    });
    JxOnMenuIdle([this](HWND popup) {
      if (steps.empty()) return;
      auto step = steps.front();
      steps.pop_front();
      step(popup);
    });
  }
  void TearDown() override {
    JxOnMenuIdle(nullptr);
    Recorder::Get().React(owner, nullptr);
    UiTest::TearDown();
  }
  static void Key(int vk) {
    JxInputKey(vk, true, 0);
    JxInputKey(vk, false, 0);
  }
  // The screen point in the middle of a popup item, found by its owner-drawn
  // rectangle or by row for string items.
  static POINT RowPoint(HWND popup, int row, int rowHeight) {
    POINT p{10, row * rowHeight + rowHeight / 2};
    ClientToScreen(popup, &p);
    return p;
  }
  // What the menu draws when it pops up (it is closed again).
  QImage Shown(HMENU m) {
    QImage shown;
    steps.push_back([&](HWND popup) {
      shown = JxReadWindowPixels(popup, true);
      Key(VK_ESCAPE);
    });
    TrackPopupMenu(m, TPM_RETURNCMD, 300, 300, 0, owner, nullptr);
    return shown;
  }
  HMENU Three() {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 101, "&Alpha");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING | MF_GRAYED, 103, "Beta");
    AppendMenu(m, MF_STRING, 104, "&Gamma");
    return m;
  }
};

TEST_F(UiMenu, ItemsByHandle) {
  HMENU m = Three();
  HMENU sub = CreatePopupMenu();
  AppendMenu(sub, MF_STRING, 201, "Inner");
  AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "More");
  EXPECT_EQ(GetMenuItemCount(m), 5);
  struct Case {
    int pos;
    UINT id;
    UINT state;
    std::string text;
  };
  for (Case c : {Case{0, 101, 0, "&Alpha"}, Case{1, 0, MF_SEPARATOR, ""}, Case{2, 103, MF_GRAYED, "Beta"},
                 Case{4, 0xFFFFFFFFu, (1u << 8) | MF_POPUP, "More"}}) {
    EXPECT_EQ(GetMenuItemID(m, c.pos), c.id) << c.pos;
    EXPECT_EQ(GetMenuState(m, static_cast<UINT>(c.pos), MF_BYPOSITION), c.state) << c.pos;
    char buf[32] = {};
    GetMenuString(m, static_cast<UINT>(c.pos), buf, sizeof buf, MF_BYPOSITION);
    EXPECT_EQ(std::string(buf), c.text) << c.pos;
  }
  EXPECT_EQ(GetSubMenu(m, 4), sub);
  // By command, submenus are searched too.
  EXPECT_EQ(GetMenuState(m, 201, MF_BYCOMMAND), 0u);
  EXPECT_EQ(GetMenuState(m, 999, MF_BYCOMMAND), 0xFFFFFFFFu);
  EXPECT_TRUE(HiliteMenuItem(owner, m, 0, MF_BYPOSITION | MF_HILITE));
  EXPECT_EQ(GetMenuState(m, 0, MF_BYPOSITION), MF_HILITE);
  EXPECT_TRUE(DeleteMenu(m, 4, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sub));
  EXPECT_TRUE(DestroyMenu(m));
  EXPECT_FALSE(IsMenu(m));
  EXPECT_FALSE(AppendMenu(m, MF_STRING, 1, "x"));
}

TEST_F(UiMenu, KeysMoveOverSeparatorsAndChoose) {
  struct Case {
    std::vector<int> keys;
    UINT chosen;
  };
  const std::vector<Case> cases = {
      {{VK_DOWN, VK_RETURN}, 101},
      {{VK_DOWN, VK_DOWN, VK_RETURN}, 0},           // Beta is greyed: no choice, the menu stays
      {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 104},  // the separator is passed over
      {{VK_UP, VK_RETURN}, 104},
      {{VK_DOWN, VK_ESCAPE}, 0},
      {{'G'}, 104},  // a mnemonic
  };
  for (const Case& c : cases) {
    HMENU m = Three();
    for (int vk : c.keys)
      steps.push_back([vk](HWND) {
        if (vk == 'G') JxInputKey('G', true, 'g');
        else Key(vk);
      });
    heard.clear();
    UINT r = static_cast<UINT>(TrackPopupMenu(m, TPM_RETURNCMD | TPM_NONOTIFY, 200, 200, 0, owner, nullptr));
    EXPECT_EQ(r, c.chosen);
    EXPECT_EQ(JxOpenMenuWindow(), nullptr);
    EXPECT_EQ(heard, std::vector<UINT>{WM_INITMENUPOPUP});
    steps.clear();
    DestroyMenu(m);
  }
}

TEST_F(UiMenu, AMouseChoiceIsPostedAsACommandWithoutReturnCmd) {
  HMENU m = CreatePopupMenu();
  for (int i = 0; i < 3; ++i) AppendMenu(m, MF_OWNERDRAW, static_cast<UINT_PTR>(300 + i), reinterpret_cast<LPCSTR>(0));
  POINT where{};
  steps.push_back([&](HWND popup) {
    where = RowPoint(popup, 1, 20);
    JxInputMouseMove(where);
  });
  steps.push_back([&](HWND) {
    JxInputMouseButton(where, VK_LBUTTON, true);
    JxInputMouseButton(where, VK_LBUTTON, false);
  });
  heard.clear();
  EXPECT_TRUE(TrackPopupMenu(m, TPM_LEFTALIGN, 200, 200, 0, owner, nullptr));
  EXPECT_EQ(heard, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_MEASUREITEM, WM_MEASUREITEM,
                                      WM_MEASUREITEM, WM_EXITMENULOOP}));
  JxPumpMessages();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(LOWORD(commands[0]), 301);
  // Each item was drawn by the owner; the one under the mouse as selected.
  bool selectedSeen = false;
  for (const DRAWITEMSTRUCT& d : drawn) {
    EXPECT_EQ(d.CtlType, ODT_MENU);
    EXPECT_EQ(d.hwndItem, reinterpret_cast<HWND>(m));
    EXPECT_EQ(d.rcItem.bottom - d.rcItem.top, 20);
    EXPECT_EQ(d.rcItem.right - d.rcItem.left, 60);
    if (d.itemID == 301 && (d.itemState & ODS_SELECTED)) selectedSeen = true;
  }
  EXPECT_TRUE(selectedSeen);
  DestroyMenu(m);
}

TEST_F(UiMenu, MenuBreaksStartColumnsAndAClickOutsideCancels) {
  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_OWNERDRAW, 1, reinterpret_cast<LPCSTR>(0));
  AppendMenu(m, MF_OWNERDRAW, 2, reinterpret_cast<LPCSTR>(0));
  AppendMenu(m, MF_OWNERDRAW | MF_MENUBREAK, 3, reinterpret_cast<LPCSTR>(0));
  RECT popupRect{};
  steps.push_back([&](HWND popup) {
    GetClientRect(popup, &popupRect);
    POINT out{10, 10};
    JxInputMouseButton(out, VK_LBUTTON, true);
    JxInputMouseButton(out, VK_LBUTTON, false);
  });
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 300, 300, 0, owner, nullptr), 0);
  EXPECT_EQ(popupRect.right, 120);  // two columns of 60
  EXPECT_EQ(popupRect.bottom, 40);
  for (const DRAWITEMSTRUCT& d : drawn)
    if (d.itemID == 3) {
      EXPECT_EQ(d.rcItem.left, 60);
      EXPECT_EQ(d.rcItem.top, 0);
    }
  DestroyMenu(m);
}

TEST_F(UiMenu, ACharacterNoTextNamesGoesToTheOwnerAsMenuChar) {
  struct Case {
    LRESULT answer;
    UINT chosen;
    bool open;  // the menu still runs after the answer
  };
  for (Case c : {Case{MAKELRESULT(1, MNC_EXECUTE), 301, false}, Case{MAKELRESULT(2, MNC_SELECT), 0, true},
                 Case{MAKELRESULT(0, MNC_CLOSE), 0, false}, Case{MAKELRESULT(0, MNC_IGNORE), 0, true},
                 Case{MAKELRESULT(9, MNC_EXECUTE), 0, true}}) {
    HMENU m = CreatePopupMenu();
    for (int i = 0; i < 3; ++i)
      AppendMenu(m, MF_OWNERDRAW, static_cast<UINT_PTR>(300 + i), reinterpret_cast<LPCSTR>(0));
    menuChars.clear();
    menuCharAnswer = c.answer;
    bool stillOpen = false;
    steps.push_back([](HWND) { JxInputKey('X', true, 'x'); });
    steps.push_back([&](HWND) { stillOpen = true; });
    UINT r = static_cast<UINT>(TrackPopupMenu(m, TPM_RETURNCMD, 200, 200, 0, owner, nullptr));
    EXPECT_EQ(r, c.chosen);
    EXPECT_EQ(stillOpen, c.open);
    ASSERT_EQ(menuChars.size(), 1u);
    EXPECT_EQ(menuChars[0].first, MAKEWPARAM('x', MF_POPUP));
    EXPECT_EQ(menuChars[0].second, reinterpret_cast<LPARAM>(m));
    steps.clear();
    DestroyMenu(m);
  }
  // A string item's own mnemonic is taken without asking the owner.
  HMENU m = Three();
  menuChars.clear();
  steps.push_back([](HWND) { JxInputKey('A', true, 'a'); });
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 200, 200, 0, owner, nullptr), 101);
  EXPECT_TRUE(menuChars.empty());
  DestroyMenu(m);
}

TEST_F(UiMenu, AlignmentPlacesThePopupAndKeepsItOnScreen) {
  struct Case {
    UINT flags;
    POINT at;
    POINT topLeft;
  };
  // 60 × 20 items, one-pixel border: 62 × 22.
  for (Case c : {Case{TPM_LEFTALIGN, {300, 300}, {300, 300}}, Case{TPM_RIGHTALIGN, {300, 300}, {238, 300}},
                 Case{TPM_BOTTOMALIGN, {300, 300}, {300, 278}}, Case{TPM_LEFTALIGN, {1900, 1070}, {1858, 1058}}}) {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_OWNERDRAW, 1, reinterpret_cast<LPCSTR>(0));
    RECT w{};
    steps.push_back([&](HWND popup) { GetWindowRect(popup, &w); });
    TrackPopupMenu(m, c.flags | TPM_RETURNCMD, c.at.x, c.at.y, 0, owner, nullptr);
    EXPECT_EQ(w.left, c.topLeft.x) << c.flags;
    EXPECT_EQ(w.top, c.topLeft.y) << c.flags;
    DestroyMenu(m);
  }
}


TEST_F(UiMenu, ItemInformationTellsTypeDataIdTextAndTheTrackedMenu) {
  HMENU m = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenu(m, MF_OWNERDRAW | MF_CHECKED, 7, reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(0x1234)));
  AppendMenu(m, MF_STRING | MF_DEFAULT, 8, "Open");
  AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "More");
  MENUITEMINFO info{};
  info.cbSize = kMenuItemInfoSize;
  info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID | MIIM_STATE;
  ASSERT_TRUE(GetMenuItemInfo(m, 0, TRUE, &info));
  EXPECT_EQ(info.fType, MFT_OWNERDRAW);
  EXPECT_EQ(info.dwItemData, 0x1234u);
  EXPECT_EQ(info.wID, 7u);
  EXPECT_EQ(info.fState, MF_CHECKED);
  char text[3] = {};
  info.fMask = MIIM_STRING | MIIM_STATE;
  info.dwTypeData = text;
  info.cch = sizeof text;
  ASSERT_TRUE(GetMenuItemInfo(m, 8, FALSE, &info));  // by command
  EXPECT_STREQ(text, "Op");                          // cut to the buffer
  EXPECT_EQ(info.cch, 4u);                           // the whole length
  EXPECT_EQ(info.fState, MF_DEFAULT);
  EXPECT_EQ(GetMenuState(m, 8, MF_BYCOMMAND) & MF_DEFAULT, MF_DEFAULT);
  info.fMask = MIIM_SUBMENU;
  ASSERT_TRUE(GetMenuItemInfo(m, 2, TRUE, &info));
  EXPECT_EQ(info.hSubMenu, sub);
  EXPECT_FALSE(GetMenuItemInfo(m, 3, TRUE, &info));
  info.cbSize = 48;
  EXPECT_FALSE(GetMenuItemInfo(m, 0, TRUE, &info));
  // The tracked menu, for its owner only, while the loop runs.
  HMENU seen = nullptr, other = reinterpret_cast<HMENU>(1);
  steps.push_back([&](HWND) {
    seen = JxTrackedMenu(owner);
    other = JxTrackedMenu(nullptr);
  });
  TrackPopupMenu(m, TPM_RETURNCMD, 200, 200, 0, owner, nullptr);
  EXPECT_EQ(seen, m);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(JxTrackedMenu(owner), nullptr);
  DestroyMenu(m);
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// A press outside the menu ends it and then reaches the window under it, as
// the menu had not been there: a neighbouring menu-bar button opens its own
// menu with that one click.
TEST_F(UiMenu, APressOutsideEndsTheMenuAndReachesTheWindowUnderIt) {
  HWND button = MakeChild(owner, RECT{10, 10, 110, 40});
  POINT at{60, 25};
  ClientToScreen(button, &at);
  // The release comes later, or with the press before the menu has closed.
  for (bool releasedAtOnce : {false, true}) {
    SCOPED_TRACE(releasedAtOnce ? "released at once" : "released later");
    JxInputMouseMove(POINT{700, 700});  // the menu opens from elsewhere
    HMENU m = Three();
    steps.push_back([&](HWND) {
      JxInputMouseButton(at, VK_LBUTTON, true);
      if (releasedAtOnce) JxInputMouseButton(at, VK_LBUTTON, false);
    });
    Recorder::Get().Clear();
    EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 300, 300, 0, owner, nullptr), 0);
    EXPECT_EQ(JxOpenMenuWindow(), nullptr);
    if (!releasedAtOnce) JxInputMouseButton(at, VK_LBUTTON, false);
    JxPumpMessages();
    EXPECT_EQ(Recorder::Get().Ids(button, {WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    DestroyMenu(m);
  }
  // A press on the button that was under the pointer when the menu opened
  // only closes the menu (a menu-bar button toggles its menu).
  JxInputMouseMove(at);
  HMENU m = Three();
  steps.push_back([&](HWND) {
    JxInputMouseButton(at, VK_LBUTTON, true);
    JxInputMouseButton(at, VK_LBUTTON, false);
  });
  Recorder::Get().Clear();
  EXPECT_EQ(TrackPopupMenu(m, TPM_RETURNCMD, 300, 300, 0, owner, nullptr), 0);
  JxPumpMessages();
  EXPECT_TRUE(Recorder::Get().Ids(button, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
  DestroyMenu(m);
}

// A separator is an etched line across the menu: a shadow row over a light
// row, so that it shows on a dark menu too.
TEST_F(UiMenu, ASeparatorIsAnEtchedLine) {
  HMENU m = Three();
  const QImage shown = Shown(m);
  ASSERT_FALSE(shown.isNull());
  auto colour = [](int index) {
    const COLORREF c = GetSysColor(index);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
  };
  const int x = shown.width() - 6;  // right of every text, inside the frame
  std::vector<int> shadows;
  for (int y = 4; y + 1 < shown.height() - 4; ++y)
    if ((shown.pixel(x, y) & 0xFFFFFF) == (colour(COLOR_BTNSHADOW) & 0xFFFFFF)) shadows.push_back(y);
  ASSERT_EQ(shadows.size(), 1u) << "one line across the menu";
  EXPECT_EQ(shown.pixel(x, shadows[0] + 1) & 0xFFFFFF, colour(COLOR_BTNHIGHLIGHT) & 0xFFFFFF);
  EXPECT_EQ(shown.pixel(x, shadows[0] + 2), shown.pixel(x, shadows[0] - 1)) << "two rows high";
  DestroyMenu(m);
}

// The text after an item's tab is its shortcut, drawn flush right in a
// column of its own; the menu is wide enough for the widest of each.
TEST_F(UiMenu, ShortcutTextsStandFlushRight) {
  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_STRING, 1, "&New\tCtrl+N");
  AppendMenu(m, MF_STRING, 2, "Save &as...\tCtrl+Shift+S");
  AppendMenu(m, MF_STRING, 3, "Open");
  const QImage shown = Shown(m);
  ASSERT_FALSE(shown.isNull());
  const QRgb ground = shown.pixel(1, 1);
  const int rowHeight = shown.height() / 3;
  // The leftmost or rightmost inked column of a row.
  auto inked = [&](int row, bool rightmost) {
    int found = -1;
    for (int x = 0; x < shown.width(); ++x)
      for (int y = row * rowHeight; y < (row + 1) * rowHeight; ++y)
        if (shown.pixel(x, y) != ground && (rightmost || found < 0)) found = x;
    return found;
  };
  EXPECT_NEAR(inked(0, true), inked(1, true), 2) << "both shortcuts end at the right margin";
  EXPECT_GE(inked(1, true), shown.width() - 18 - 3);
  EXPECT_LT(inked(2, true), shown.width() / 2) << "an item without a shortcut ends early";
  EXPECT_EQ(inked(0, false), inked(2, false)) << "texts start in one column";
  DestroyMenu(m);
}

}  // namespace
}  // namespace uitest
