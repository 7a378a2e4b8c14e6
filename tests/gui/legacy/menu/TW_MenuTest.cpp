// The owner-drawn menu: built from a resource through the command filter,
// measured and drawn through the owner's messages, mnemonics through typed
// characters while the popup runs, the prompt in the status line.
#include "gui/legacy/menu/TW_Menu.h"

#include "../LegacyTestSupport.h"
#include "gui/legacy/menu/LegacyMenuServices.h"
#include "gui/legacy/menu/MenuCommandFilter.h"
#include "platform/ui/Accelerators.h"
#include "platform/win/StringTable.h"

#include <deque>

namespace legacy_test {
namespace {

// The owner window routes the owner-draw messages to its menu.
class MenuOwner : public CWnd {
 public:
  TW_Menu* menu = nullptr;
  std::vector<std::string> statusTexts;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT r = 0;
    if (menu && menu->OnOwnerMessage(message, wParam, lParam, &r)) return r;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

std::vector<std::string>* g_status = nullptr;

class TW_MenuTest : public LegacyControlTest {
 protected:
  void SetUp() override {
    LegacyControlTest::SetUp();
    folder = jxtest::ScratchDir("menus");
    JxSetMenuResourceFolder(folder.string());
    std::filesystem::path strings = jxtest::ScratchDir("strings");
    jxtest::WriteFileText(strings / "strings.txt", "33211\tCreates a new movie\\nNew\n33212\tnever\n");
    JxSetStringTableFolder(strings.string());
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, nullptr,
                               nullptr));
    LegacyMenuServices s;
    // Shortcuts as the shell makes them: "<text>\t<keys>".
    s.setMenuTextShortcuts = [](std::string& text, UINT command) {
      text = text.substr(0, text.find('\t'));
      if (command == 33211) text += "\tCtrl+N";
      if (command == 33213) text += "\tCtrl+Alt+Shift+F5";
    };
    s.setStatusText = [](const char* t) { g_status->push_back(t); };
    g_status = &status;
    before = SetLegacyMenuServices(s);
    JxOnMenuIdle([this](HWND popup) {
      if (steps.empty()) return;
      auto step = steps.front();
      steps.pop_front();
      step(popup);
    });
  }
  void TearDown() override {
    JxOnMenuIdle(nullptr);
    SetLegacyMenuServices(before);
    JxSetMenuResourceFolder({});
    JxSetStringTableFolder({});
    // The tests' menus are gone by now: the owner must not route to them.
    owner.menu = nullptr;
    owner.DestroyWindow();
    LegacyControlTest::TearDown();
  }
  void WriteMenu(UINT id, const std::string& text) {
    jxtest::WriteFileText(folder / (std::to_string(id) + ".menu"), text);
  }
  UINT Track(TW_Menu& m) {
    owner.menu = &m;
    return static_cast<UINT>(m.TrackPopupMenu(TPM_RETURNCMD, 100, 100, &owner));
  }

  std::filesystem::path folder;
  MenuOwner owner;
  std::vector<std::string> status;
  std::deque<std::function<void(HWND)>> steps;
  LegacyMenuServices before;
};

TEST_F(TW_MenuTest, BuildingFiltersCommandsAndCollapsesSeparators) {
  WriteMenu(979,
            "popup \"File\"\n"
            "  separator\n"
            "  item 33211 \"&New movie\\tignored\"\n"
            "  separator\n"
            "  separator\n"
            "  item 33161 \"never offered\"\n"
            "  separator\n"
            "  item 33213 \"&Open\"\n"
            "  popup \"All filtered\"\n"
            "    item 33210 \"never\"\n"
            "    separator\n"
            "    item 33212 \"never\"\n"
            "  end\n"
            "  popup \"&Export\"\n"
            "    separator\n"
            "    item 33300 \"Video\"\n"
            "    separator\n"
            "    popup \"Deeper\"\n"
            "      item 33301 \"Third level\"\n"
            "      popup \"Fourth\"\n"
            "        item 33304 \"dropped\"\n"
            "      end\n"
            "    end\n"
            "    separator\n"
            "  end\n"
            "  separator\n"
            "end\n");
  TW_Menu m;
  ASSERT_TRUE(m.BuildFromResource(979, 0, 0));
  EXPECT_EQ(m.GetBuildFlags(), 6u);
  // Leading separator gone, two separators and the lone one after a filtered
  // command made one, the empty popup left out, the trailing one removed.
  ASSERT_EQ(GetMenuItemCount(m), 4);
  EXPECT_EQ(GetMenuItemID(m, 0), 33211u);
  EXPECT_EQ(GetMenuState(m, 1, MF_BYPOSITION), MF_SEPARATOR | MF_OWNERDRAW);
  EXPECT_EQ(GetMenuItemID(m, 2), 33213u);
  EXPECT_EQ(GetMenuState(m, 2, MF_BYPOSITION), MF_OWNERDRAW);
  HMENU exportMenu = GetSubMenu(m, 3);
  ASSERT_NE(exportMenu, nullptr);
  EXPECT_TRUE(m.HasPopups());
  // The sub-menu loses its leading and trailing separators; its popup is a
  // third level with commands only.
  ASSERT_EQ(GetMenuItemCount(exportMenu), 3);
  EXPECT_EQ(GetMenuItemID(exportMenu, 0), 33300u);
  HMENU deeper = GetSubMenu(exportMenu, 2);
  ASSERT_NE(deeper, nullptr);
  ASSERT_EQ(GetMenuItemCount(deeper), 1);
  EXPECT_EQ(GetMenuItemID(deeper, 0), 33301u);
  // Texts carry the shell's shortcuts in place of the resource's.
  char text[64];
  ASSERT_GT(m.GetItemText(33211, text, sizeof text, 0), 0);
  EXPECT_STREQ(text, "&New movie\tCtrl+N");
  EXPECT_EQ(m.GetItemText(33211, text, 5, 0), 4);
  EXPECT_STREQ(text, "&New");
  EXPECT_EQ(m.GetItemText(33211, text, sizeof text, MF_BYPOSITION), 0);
  EXPECT_EQ(m.GetItemText(44444, text, sizeof text, 0), 0);
}

TEST_F(TW_MenuTest, MenusWhoseTrailingSeparatorStays) {
  for (UINT id : {422u, 5744u, 980u}) {
    WriteMenu(id, "popup \"x\"\nitem 33300 \"a\"\nseparator\nend\n");
    TW_Menu m;
    ASSERT_TRUE(m.BuildFromResource(id, 0, 6));
    EXPECT_EQ(GetMenuItemCount(m), id == 980 ? 1 : 2) << id;
  }
  TW_Menu none;
  EXPECT_FALSE(none.BuildFromResource(4242, 0, 6));
  TW_Menu flagged;
  EXPECT_TRUE(flagged.BuildFromResource(980, 0, TWM_NOBUILD));
  EXPECT_EQ(GetMenuItemCount(flagged), 0);
}

TEST_F(TW_MenuTest, TheSimpleBuilderKeepsPopupsWholeWhenOneCommandIsOffered) {
  WriteMenu(1118,
            "popup \"Edit\"\n"
            "  item 33161 \"never\"\n"
            "  popup \"Kept\"\n"
            "    item 33161 \"never\"\n"
            "    separator\n"
            "    separator\n"
            "    item 33300 \"offered\\tCtrl+X\"\n"
            "  end\n"
            "  popup \"Gone\"\n"
            "    item 33210 \"never\"\n"
            "  end\n"
            "end\n");
  TW_Menu m;
  ASSERT_TRUE(m.BuildFromResourceSimple(1118, 0, 6));
  ASSERT_EQ(GetMenuItemCount(m), 1);
  HMENU kept = GetSubMenu(m, 0);
  ASSERT_EQ(GetMenuItemCount(kept), 4);  // unfiltered, separators as they are
  EXPECT_EQ(GetMenuItemID(kept, 0), 33161u);
  TW_Menu* sub = m.FindMenu(kept);
  ASSERT_NE(sub, nullptr);
  char text[64];
  sub->GetItemText(33300, text, sizeof text, 0);
  EXPECT_STREQ(text, "offered\tCtrl+X");  // the resource's text, no shortcut index
}

TEST_F(TW_MenuTest, MeasuringFollowsTheWidestLabelAndShortcut) {
  TW_Menu m;
  LOGFONT lf{};
  std::strcpy(lf.lfFaceName, "Arial");
  lf.lfWeight = 400;
  m.SetLogFont(lf);
  m.SetFontSizes(11, 11);
  EXPECT_EQ(m.GetNormalFont().lfHeight, -11);
  EXPECT_EQ(m.GetItemWidth(), 5);
  EXPECT_EQ(m.GetItemHeight(), 10);
  m.AppendTextItem(1, "Short", 0);
  m.AppendTextItem(2, "A much longer label\tCtrl+Alt+Shift+F5", 0);
  m.AppendTextItem(0, "", 0);
  HDC dc = GetDC(nullptr);
  LOGFONT normal = m.GetNormalFont();
  HFONT font = CreateFontIndirect(&normal);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE label{}, keys{};
  std::string shown = "     A much longer label";
  GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(shown.size()), &label);
  GetTextExtentPoint32(dc, "Ctrl+Alt+Shift+F5", 17, &keys);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(m.GetShortcutWidth(), keys.cx + 10);
  EXPECT_GE(m.GetItemWidth(), label.cx + keys.cx + 10);
  EXPECT_EQ(m.GetItemHeight(), label.cy + 2);
  // Through the owner's message: items get the measured height, separators 10.
  for (UINT id : {2u, 0u}) {
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, id, 0, 0, 0};
    LRESULT r = 0;
    ASSERT_TRUE(m.OnOwnerMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis), &r));
    EXPECT_EQ(static_cast<int>(mis.itemHeight), id ? label.cy + 2 : 10);
    EXPECT_EQ(static_cast<int>(mis.itemWidth), m.GetItemWidth());
  }
  // A larger font measures again.
  int before = m.GetItemWidth();
  m.SetFontSizes(16, 16);
  EXPECT_GT(m.GetItemWidth(), before);
}

TEST_F(TW_MenuTest, TypingAMnemonicChoosesItsItemAndDoubledAmpersandsAreLiteral) {
  struct Case {
    int ch;
    UINT chosen;
  };
  for (Case c : {Case{'n', 33211}, Case{'O', 33213}, Case{'d', 0}, Case{'&', 0}}) {
    TW_Menu m;
    m.SetColors(RGB(30, 30, 30), RGB(60, 90, 160));
    m.AppendTextItem(33211, "&New movie", 0);
    m.AppendTextItem(33300, "Drag && drop", 0);
    m.AppendTextItem(33213, "&Open", 0);
    steps.push_back([c](HWND) { JxInputKey(VkKeyScan(static_cast<char>(c.ch)) & 0xFF, true, static_cast<uint32_t>(c.ch)); });
    EXPECT_EQ(Track(m), c.chosen) << static_cast<char>(c.ch);
    steps.clear();
  }
  // Not a popup menu: no answer.
  TW_Menu m;
  m.AppendTextItem(33211, "&New movie", 0);
  EXPECT_EQ(m.OnMenuChar('n', 0, m), 0);
  EXPECT_EQ(m.OnMenuChar('n', MF_POPUP, m), 0x20000);
}

TEST_F(TW_MenuTest, AHighlightedCommandIsDrawnInTheSkinColoursWithItsPromptShown) {
  WriteMenu(979,
            "popup \"File\"\n"
            "  item 33211 \"&New movie\"\n"
            "  separator\n"
            "  item 33213 \"&Open\" CHECKED\n"
            "  popup \"&Export\"\n"
            "    item 33300 \"Video\"\n"
            "  end\n"
            "end\n");
  TW_Menu m;
  m.SetColors(RGB(30, 30, 30), RGB(60, 90, 160));
  m.SetTextColors(RGB(220, 220, 220), RGB(255, 255, 255));
  ASSERT_TRUE(m.BuildFromResource(979, 0, 6));
  QImage shot;
  RECT item{}, checked{};
  steps.push_back([&](HWND popup) {
    RECT r;
    ASSERT_TRUE(m.GetItemRect(33211, &r));
    POINT p{r.left + 30, (r.top + r.bottom) / 2};
    ClientToScreen(popup, &p);
    JxInputMouseMove(p);
  });
  steps.push_back([&](HWND popup) {
    shot = JxReadWindowPixels(popup, true);
    m.GetItemRect(33211, &item);
    m.GetItemRect(33213, &checked);
    // The popup title highlighted: no prompt.
    RECT r{};
    HMENU exportMenu = GetSubMenu(m, 3);
    ASSERT_TRUE(m.GetItemRect(static_cast<UINT>(reinterpret_cast<uintptr_t>(exportMenu)), &r));
    POINT p{r.left + 30, (r.top + r.bottom) / 2};
    ClientToScreen(popup, &p);
    JxInputMouseMove(p);
  });
  steps.push_back([&](HWND) {});
  EXPECT_EQ(Track(m), 0u);
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(status, std::vector<std::string>{"Creates a new movie"});
  // Highlighted background in the first item's corner, normal background in
  // the checked one's, the separator grey and light grey in its middle.
  EXPECT_EQ(gui_test::PixelAt(shot, item.left + 1, item.top + 1), RGB(60, 90, 160));
  EXPECT_EQ(gui_test::PixelAt(shot, checked.right - 2, checked.top + 1), RGB(30, 30, 30));
  int mid = (item.bottom + checked.top) / 2;
  EXPECT_EQ(gui_test::PixelAt(shot, item.left + 40, mid), RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(gui_test::PixelAt(shot, item.left + 40, mid + 1), RGB(0xC0, 0xC0, 0xC0));
  // The check mark: three pixels down its stroke from (x+3, y+7).
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(gui_test::PixelAt(shot, checked.left + 3, checked.top + 7 + i), RGB(220, 220, 220)) << i;
  EXPECT_EQ(gui_test::PixelAt(shot, checked.left + 3, checked.top + 11), RGB(30, 30, 30));
}

// Shortcut texts stand flush right in their own column, whatever their
// length; an item without one shows only its label.
TEST_F(TW_MenuTest, ShortcutsAreDrawnFlushRight) {
  WriteMenu(979,
            "popup \"File\"\n"
            "  item 33211 \"&New movie\"\n"
            "  item 33213 \"&Open\"\n"
            "  item 33212 \"Close\"\n"
            "end\n");
  TW_Menu m;
  m.SetColors(RGB(30, 30, 30), RGB(60, 90, 160));
  m.SetTextColors(RGB(220, 220, 220), RGB(255, 255, 255));
  ASSERT_TRUE(m.BuildFromResource(979, 0, 6));
  QImage shot;
  RECT rows[3]{};
  steps.push_back([&](HWND popup) {
    shot = JxReadWindowPixels(popup, true);
    const UINT ids[3] = {33211, 33213, 33212};
    for (int i = 0; i < 3; ++i) m.GetItemRect(ids[i], &rows[i]);
  });
  EXPECT_EQ(Track(m), 0u);
  ASSERT_FALSE(shot.isNull());
  // The rightmost column of a row with text in it.
  auto lastInked = [&](const RECT& r) {
    int found = -1;
    for (int x = r.left; x < r.right; ++x)
      for (int y = r.top; y < r.bottom; ++y)
        if (gui_test::PixelAt(shot, x, y) != RGB(30, 30, 30)) found = x;
    return found;
  };
  ASSERT_GT(rows[0].right, 0);
  const int newEnd = lastInked(rows[0]), openEnd = lastInked(rows[1]);
  EXPECT_NEAR(newEnd, openEnd, 2) << "\"Ctrl+N\" and \"Ctrl+Alt+Shift+F5\" end together";
  EXPECT_GE(openEnd, rows[1].right - 15 - 3);
  EXPECT_LT(openEnd, rows[1].right - 15) << "clear of the arrow's room and the margin";
  EXPECT_LT(lastInked(rows[2]), (rows[2].left + rows[2].right) / 2) << "no shortcut";
}

// Every label, plain and highlighted, ends the shortcuts' margin (5 pixels)
// before the popup's right edge: the 3D transitions' "Turning cube" in the
// menus' font, a highlighted font larger than the normal one, and labels
// measured again in another face, where another label is the widest.
TEST_F(TW_MenuTest, EveryLabelEndsTheMarginBeforeThePopupsEdge) {
  struct Case {
    const char* face;
    int normal, highlighted;
    std::vector<const char*> labels;
  };
  const Case cases[] = {
      {"Arial", 11, 11, {"Turning cube", "Flipping tiles"}},
      {"Arial", 11, 14, {"Turning cube", "Flipping tiles"}},
      {"Courier New", 11, 11, {"WWWWWWWW", "iiiiiiiiiiiiiii"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.highlighted));
    TW_Menu m;
    m.SetColors(RGB(30, 30, 30), RGB(60, 90, 160));
    m.SetTextColors(RGB(220, 220, 220), RGB(255, 255, 255));
    UINT id = 100;
    for (const char* label : c.labels) m.AppendTextItem(id++, label, 0);
    // The face comes after the items, as a skinned menu gets its font.
    LOGFONT lf = m.GetNormalFont();
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", c.face);
    m.SetLogFont(lf);
    m.SetFontSizes(c.normal, c.highlighted);
    std::vector<int> ends(c.labels.size(), -1);
    auto press = [](UINT key) {
      JxInputKey(key, true);
      JxInputKey(key, false);
    };
    // Each step looks at the row the last key highlighted and presses the
    // next key (a step without input ends the menu).
    steps.push_back([&](HWND) { press(VK_DOWN); });
    for (size_t i = 0; i < c.labels.size(); ++i) {
      steps.push_back([&, i](HWND popup) {
        const QImage shot = JxReadWindowPixels(popup, true);
        // Row i highlighted, the others plain.
        for (size_t j = 0; j < c.labels.size(); ++j) {
          RECT r{};
          ASSERT_TRUE(m.GetItemRect(100 + static_cast<UINT>(j), &r));
          const COLORREF ground = j == i ? RGB(60, 90, 160) : RGB(30, 30, 30);
          int end = -1;
          for (int x = r.left; x < r.right && x < shot.width(); ++x)
            for (int y = r.top; y < r.bottom; ++y)
              if (gui_test::PixelAt(shot, x, y) != ground) end = x;
          EXPECT_LT(end, r.right - 5) << c.labels[j] << (j == i ? " highlighted" : " plain");
          if (j == i) ends[i] = end;
        }
        press(i + 1 < c.labels.size() ? VK_DOWN : VK_ESCAPE);
      });
    }
    EXPECT_EQ(Track(m), 0u);
    // Every row was looked at highlighted, with its label in it.
    for (size_t i = 0; i < c.labels.size(); ++i) EXPECT_GT(ends[i], 20) << c.labels[i];
  }
}

// A submenu's texts keep the right margin its parent's texts keep: the
// recent movies' names, without shortcuts or submenus of their own, end as
// far from the submenu's frame as "Ctrl+N" ends from the File menu's.
TEST_F(TW_MenuTest, ASubmenusTextsKeepTheMarginOfItsParentsTexts) {
  WriteMenu(979,
            "popup \"File\"\n"
            "  item 33211 \"&New movie\"\n"
            "  popup \"&Recent movies\"\n"
            "    item 33300 \"build/.../Videos/holiday.LRF\"\n"
            "  end\n"
            "end\n");
  TW_Menu m;
  m.SetColors(RGB(30, 30, 30), RGB(60, 90, 160));
  m.SetTextColors(RGB(220, 220, 220), RGB(255, 255, 255));
  ASSERT_TRUE(m.BuildFromResource(979, 0, 6));
  // The columns between a popup's row and its frame with no light text in them.
  auto margin = [](HWND popup, int top, int bottom) {
    const QImage shot = JxReadWindowPixels(popup, true);
    RECT client{};
    GetClientRect(popup, &client);
    int last = -1;
    for (int y = std::max(top, 0); y < std::min<int>(bottom, client.bottom); ++y)
      for (int x = 0; x < client.right; ++x)
        if (qRed(shot.pixel(x, y)) > 150) last = std::max(last, x);
    return last < 0 ? -1 : static_cast<int>(client.right) - 1 - last;
  };
  auto press = [](UINT key) {
    JxInputKey(key, true);
    JxInputKey(key, false);
  };
  int parent = -1, sub = -1;
  steps.push_back([&](HWND) { press(VK_DOWN); });
  steps.push_back([&](HWND) { press(VK_DOWN); });
  steps.push_back([&](HWND popup) {
    RECT row{};
    ASSERT_TRUE(m.GetItemRect(33211, &row));
    parent = margin(popup, row.top, row.bottom);
    press(VK_RIGHT);
  });
  steps.push_back([&](HWND popup) {
    sub = margin(popup, 0, 1000);
    press(VK_ESCAPE);
    press(VK_ESCAPE);
  });
  EXPECT_EQ(Track(m), 0u);
  ASSERT_GT(parent, 0) << "the File menu's row was looked at";
  ASSERT_GE(sub, 0) << "the submenu was looked at";
  EXPECT_GE(sub, parent - 1) << "the name runs nearer the submenu's frame";
  EXPECT_LE(sub, parent + 1);
}

TEST_F(TW_MenuTest, InsertedItemsAndSubMenusKeepTheirOwnTexts) {
  TW_Menu m;
  m.SetColors(RGB(1, 2, 3), RGB(4, 5, 6));
  EXPECT_TRUE(m.InsertItem(0, MF_BYPOSITION | MF_OWNERDRAW, 34528, "Mandator &A"));
  TW_Menu notAdopted;
  EXPECT_FALSE(m.InsertSubMenu(0, MF_BYPOSITION, &notAdopted, "no popup flag"));
  auto* sub = new TW_Menu;
  sub->AppendTextItem(34529, "Inner", 0);
  EXPECT_TRUE(m.InsertSubMenu(0, MF_BYPOSITION | MF_POPUP, sub, "&Sub"));
  EXPECT_EQ(m.FindMenu(*sub), sub);
  EXPECT_EQ(GetMenuItemCount(m), 2);
  EXPECT_EQ(m.OnMenuChar('a', MF_POPUP, m), 0x20001);
  EXPECT_EQ(m.OnMenuChar('s', MF_POPUP, m), 0x20000);
  // A mnemonic of the closed sub-menu does not answer for the open menu.
  EXPECT_EQ(m.OnMenuChar('i', MF_POPUP, m), 0);
  m.SetItemText(52008, "Community", 0);
  m.SetItemText(52009, "", 0);
  char text[32];
  EXPECT_GT(m.GetItemText(52008, text, sizeof text, 0), 0);
  EXPECT_STREQ(text, "Community");
  EXPECT_EQ(m.GetItemText(52009, text, sizeof text, 0), 0);
}

}  // namespace
}  // namespace legacy_test
