// Shortcut texts of menus and tooltips from the accelerator table, key names
// from the string table and their fixed fallbacks, the filtered table of the
// burn screen.
#include "app/menus/KeyboardShortcuts.h"

#include "platform/win/StringTable.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// The shortcut index, the frame window and the resource folders are process-wide, so the fixture
// sets them before each test and clears them again afterwards.
class KeyboardShortcutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A main frame of an earlier test may have named itself and built the index.
    ClearShortcutIndex();
    SetShortcutFrameWindow(nullptr);
    strings = jxtest::ScratchDir("strings");
    WriteStrings("");
    folder = jxtest::ScratchDir("resources");
    // Menus and accelerators share one folder, so a test writes its .menu and .acc files side by
    // side under their resource numbers.
    JxSetMenuResourceFolder(folder.string());
    JxSetAcceleratorFolder(folder.string());
  }
  void TearDown() override {
    ClearShortcutIndex();
    SetShortcutFrameWindow(nullptr);
    JxSetStringTableFolder({});
    JxSetMenuResourceFolder({});
    JxSetAcceleratorFolder({});
  }
  // The key names and modifiers of the program's table, plus `more`.
  void WriteStrings(const std::string& more) {
    // Each line is an id, a tab and a text. The blank after "Export" and the brackets in "Open
    // movie (old)" are deliberate: the tooltip test depends on both.
    jxtest::WriteFileText(strings / "strings.txt",
                          "4349\tShift\n4350\tCtrl\n6476\tAlt\n6454\tNum pad *\n6464\tF5\n6487\tDown\n"
                          "33211\tNew movie\n33212\tOpen movie (old)\n33213\tExport \n" +
                              more);
    JxSetStringTableFolder(strings.string());
  }
  // The caller owns the returned table and destroys it. A parse failure is reported with the
  // parser's message but does not stop the test.
  static HACCEL Table(const std::string& text) {
    std::string error;
    HACCEL t = JxParseAccelerators(text, &error);
    EXPECT_NE(t, nullptr) << error;
    return t;
  }
  std::filesystem::path strings, folder;
};

TEST_F(KeyboardShortcutsTest, KeyNamesFromTheTableTheirFallbacksAndCharacters) {
  struct Case {
    UINT vk;
    const char* name;
  };
  // The first two are plain characters. 106, 116, 40 and 16 have a string in the table; 13, 37,
  // 98, 123 and 108 have none and show the fallbacks. The leading "x" proves that the name is
  // appended, not assigned.
  for (Case c : {Case{'A', "A"}, Case{'7', "7"}, Case{106, "Num pad *"}, Case{116, "F5"}, Case{40, "Down"},
                 Case{16, "Shift"}, Case{13, "Return"}, Case{37, "Cursor Left"}, Case{98, "NumPad 2"},
                 Case{123, "F12"}, Case{108, "Separator"}, Case{0xBB, "="}, Case{0xFF, "Unknown"}}) {
    std::string text = "x";
    AppendKeyName(text, c.vk);
    EXPECT_EQ(text, std::string("x") + c.name) << c.vk;
  }
  // Without string 6454 the key takes its fixed name.
  jxtest::WriteFileText(strings / "strings.txt", "4350\tCtrl\n");
  JxSetStringTableFolder(strings.string());
  std::string text;
  AppendKeyName(text, 106);
  EXPECT_EQ(text, "'*'");
}

TEST_F(KeyboardShortcutsTest, AnEntryNamesItsModifiersCtrlAltShiftThenItsKey) {
  struct Case {
    ACCEL a;
    const char* text;
  };
  // Without FVIRTKEY the key is a character code, so 'n' stays lower case. In "Shift++" the first
  // plus joins and the second is the key. Unlike AppendKeyName, this call replaces the old text.
  for (Case c : {Case{{FVIRTKEY | FSHIFT | FALT | FCONTROL, 116, 1}, "Ctrl+Alt+Shift+F5"},
                 Case{{FVIRTKEY | FCONTROL, 'N', 1}, "Ctrl+N"}, Case{{0, 'n', 1}, "n"},
                 Case{{FSHIFT, '+', 1}, "Shift++"}, Case{{FVIRTKEY, 40, 1}, "Down"}}) {
    std::string text = "old";
    FormatAccelerator(text, &c.a);
    EXPECT_EQ(text, c.text);
  }
  std::string text = "old";
  FormatAccelerator(text, nullptr);
  EXPECT_EQ(text, "");
}

TEST_F(KeyboardShortcutsTest, TooltipAndMenuTextsCarryEveryShortcutOfTheCommand) {
  std::string tip;
  GetCommandTextWithShortcut(tip, 33211);
  EXPECT_EQ(tip, "New movie");  // before the first build: no shortcuts
  // Ctrl+O appears twice, for 33212 and then for 33213. The later entry wins, which leaves 33212
  // with no shortcut at all.
  HACCEL t = Table("\"N\" 33211 VIRTKEY CONTROL\n0x74 33211 VIRTKEY SHIFT ALT CONTROL\n\"O\" 33212 VIRTKEY CONTROL\n"
                   "0x28 33213 VIRTKEY\n\"O\" 33213 VIRTKEY CONTROL\n");
  BuildShortcutIndex(t);
  EXPECT_EQ(GetFrameAcceleratorTable(), t);
  // Five entries, one replaced: 4 in the index; 5 + 1 = 6 → prime 7.
  EXPECT_EQ(ShortcutIndexEntries().size(), 4u);
  EXPECT_EQ(ShortcutIndexBucketCount(), 7u);
  GetCommandTextWithShortcut(tip, 33211);
  // Two shortcuts in index order, one pair of brackets.
  EXPECT_TRUE(tip == "New movie (Ctrl+N, Ctrl+Alt+Shift+F5)" || tip == "New movie (Ctrl+Alt+Shift+F5, Ctrl+N)") << tip;
  GetCommandTextWithShortcut(tip, 33212);
  EXPECT_EQ(tip, "Open movie ");  // its bracketed part cut, and Ctrl+O now belongs to 33213
  GetCommandTextWithShortcut(tip, 33213);
  // The string already ends in a blank, yet only one stands before the bracket.
  EXPECT_TRUE(tip == "Export (Down, Ctrl+O)" || tip == "Export (Ctrl+O, Down)") << tip;
  const std::string exportTip = tip;
  GetCommandTextWithShortcut(tip, 44444);
  // An id with neither string nor shortcut empties the text left from the call before.
  EXPECT_EQ(tip, "");
  std::string menu = "&New movie\tsomething old";
  SetMenuTextShortcuts(menu, 33211);
  // Everything after the tab is replaced while the ampersand of the mnemonic stays. For a command
  // without shortcuts, as below, the tab goes too.
  EXPECT_TRUE(menu == "&New movie\tCtrl+N, Ctrl+Alt+Shift+F5" || menu == "&New movie\tCtrl+Alt+Shift+F5, Ctrl+N");
  menu = "&Open\told";
  SetMenuTextShortcuts(menu, 33212);
  EXPECT_EQ(menu, "&Open");
  std::string list = "x";
  // The result is the number of shortcuts added, here Down and Ctrl+O.
  EXPECT_EQ(AppendShortcutList(list, 33213), 2);
  EXPECT_EQ(list.substr(0, 2), "x\t");
  // Stable between two rebuilds.
  std::string again;
  BuildShortcutIndex(t);
  GetCommandTextWithShortcut(again, 33213);
  EXPECT_EQ(again, exportTip);
  // A null table does not displace the current one, so t is still the frame's table and is
  // destroyed just once.
  BuildShortcutIndex(nullptr);
  EXPECT_EQ(GetFrameAcceleratorTable(), t);
  DestroyAcceleratorTable(t);
}

TEST_F(KeyboardShortcutsTest, TheBurnScreenKeepsOnlyTheCommandsOfItsTwoMenus) {
  jxtest::WriteFileText(folder / "101.acc",
                        "\"N\" 33211 VIRTKEY CONTROL\n\"E\" 33300 VIRTKEY CONTROL\n0x70 33400 VIRTKEY\n"
                        "\"Q\" 33500 VIRTKEY CONTROL\n");
  jxtest::WriteFileText(folder / "979.menu",
                        "popup \"File\"\nitem 33211 \"New\"\npopup \"More\"\nitem 33500 \"Quit\"\nend\nend\n");
  jxtest::WriteFileText(folder / "980.menu", "popup \"Help\"\nitem 33400 \"Help\"\nend\n");
  ReloadAcceleratorsForWorkMode(2);
  EXPECT_EQ(GetFrameAcceleratorTable(), nullptr);  // no frame: nothing happens
  // No real window is needed here: a handle that is not null is enough for the reload to go ahead.
  SetShortcutFrameWindow(reinterpret_cast<HWND>(1));
  ReloadAcceleratorsForWorkMode(2);
  HACCEL burn = GetFrameAcceleratorTable();
  ASSERT_NE(burn, nullptr);
  // With a null buffer the call returns only the number of entries, which sizes the vector for the
  // second call.
  std::vector<ACCEL> entries(static_cast<size_t>(CopyAcceleratorTable(burn, nullptr, 0)));
  CopyAcceleratorTable(burn, entries.data(), static_cast<int>(entries.size()));
  std::set<UINT> commands;
  for (const ACCEL& a : entries) commands.insert(a.cmd);
  // 33300 is in neither menu and drops out; 33500 stays although it sits in a nested popup.
  EXPECT_EQ(commands, (std::set<UINT>{33211, 33400, 33500}));
  std::string text;
  GetCommandTextWithShortcut(text, 33211);
  // The reload also rebuilt the index, since this test never calls BuildShortcutIndex itself.
  EXPECT_EQ(text, "New movie (Ctrl+N)");
  // Any other screen: the whole table.
  ReloadAcceleratorsForWorkMode(0);
  EXPECT_EQ(CopyAcceleratorTable(GetFrameAcceleratorTable(), nullptr, 0), 4);
  // An extra resource is matched against the same menus.
  jxtest::WriteFileText(folder / "7.acc", "\"H\" 33400 VIRTKEY ALT\n\"Z\" 39999 VIRTKEY\n");
  // The list of menu ids ends with 0xFFFFFFFF.
  const UINT menus[] = {980, 0xFFFFFFFFu};
  HACCEL help = BuildMenuAcceleratorTable(GetFrameAcceleratorTable(), 7, menus);
  ASSERT_NE(help, nullptr);
  // Menu 980 holds only 33400, so F1 from the frame's table and Alt+H from 7.acc remain; 39999 is
  // dropped.
  EXPECT_EQ(CopyAcceleratorTable(help, nullptr, 0), 2);
  DestroyAcceleratorTable(help);
  const UINT none[] = {4242, 0xFFFFFFFFu};
  // No menu 4242 was written, so no entry matches and the result is null, not an empty table.
  EXPECT_EQ(BuildMenuAcceleratorTable(GetFrameAcceleratorTable(), 0, none), nullptr);
  DestroyAcceleratorTable(GetFrameAcceleratorTable());
}

}  // namespace
