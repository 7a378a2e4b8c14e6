/*
 * Checks a table of style and flag names in both directions: lists of names separated by bars
 * become numbers, and numbers become lists of names. Parsing ORs into a value the caller supplies,
 * while a lookup returns a single number. The tests share one table, which they use only through a
 * const reference. Tests of window styles also need a real window, because the low bits of a style
 * mean something different for each window class.
 */
#include "gui/layout/CJXStringAndIntTable.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

namespace string_and_int_table_test {

// The table is built at the first call and then serves every test, so the symbols are set up once.
const CJXStringAndIntTable& Table() {
  static CJXStringAndIntTable table;
  return table;
}

// start is what the value holds before the call. The names are ORed into it, so 0x100 with
// JXGUI_TOP (4) becomes 0x104.
struct FlagCase {
  const char* text;
  int start;
  int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FlagCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseFlagListTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(ParseFlagListTest, OrsKnownNamesIntoTheValue) {
  const FlagCase& c = GetParam();
  int value = c.start;
  // The call succeeds even when no name in the list is known, so the result does not reveal a
  // typo.
  EXPECT_TRUE(Table().ParseFlagList(c.text, &value));
  EXPECT_EQ(c.expected, value) << c.text;
}

// Blanks are dropped even inside a name, so "JXGUI_ LEFT" still gives 1, but case counts and
// "jxgui_left" gives 0. Empty parts between bars are skipped: "|JXGUI_TOP||JXGUI_LEFT|" is 4 | 1 =
// 5.
INSTANTIATE_TEST_SUITE_P(
    Lists, ParseFlagListTest,
    ::testing::Values(FlagCase{"JXGUI_SIZEX|JXGUI_SIZEY", 0, 0x180}, FlagCase{"  JXB_OPT_INIT  ", 0, 0x400},
                      FlagCase{"0", 0, 0},
                      // A typo drops only its own name.
                      FlagCase{"JXGUI_SIZEX|JXGUI_SIZEXX|JXGUI_SIZEY", 0, 0x180},
                      FlagCase{"WS_CHILD | WS_VSIBLE | WS_VISIBLE", 0, static_cast<int>(WS_CHILD | WS_VISIBLE)},
                      FlagCase{"jxgui_left", 0, 0}, FlagCase{"JXGUI_ LEFT", 0, 1},
                      FlagCase{"|JXGUI_TOP||JXGUI_LEFT|", 0, 5}, FlagCase{"JXGUI_TOP", 0x100, 0x104},
                      FlagCase{"WS_CHILD|WS_VISIBLE|BS_AUTOCHECKBOX", 0,
                               static_cast<int>(WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX)},
                      FlagCase{"JXCB_DEFAULT_BUTTONFLAGS", 0, static_cast<int>(0xe8100008u)}));

TEST(CJXStringAndIntTable, EmptyTextOrNullTargetFailsAndChangesNothing) {
  int value = 7;
  EXPECT_FALSE(Table().ParseFlagList("", &value));
  EXPECT_FALSE(Table().ParseFlagList(nullptr, &value));
  EXPECT_EQ(7, value);
  EXPECT_FALSE(Table().ParseFlagList("JXGUI_LEFT", static_cast<int*>(nullptr)));
}

TEST(CJXStringAndIntTable, ANameBeyondTheFirst512CharactersIsNotEvaluated) {
  // 520 blanks push the name past the limit of 512 characters. The call still succeeds and leaves
  // the value at 0.
  std::string text(520, ' ');
  text += "|JXGUI_LEFT";
  int value = 0;
  EXPECT_TRUE(Table().ParseFlagList(text.c_str(), &value));
  EXPECT_EQ(0, value);
}

TEST(CJXStringAndIntTable, LookupGivesValuesOfTheControlFlagTables) {
  // Values are compared as int, so those with the top bit set need a cast and come out negative.
  // Two names may share one value, as the two fader names with 0x20000 do.
  struct {
    const char* name;
    int value;
  } cases[] = {
      {"JXF_INERT_FADER", 0x200000},
      {"JXF_GENERIC_DRAWING", 0x400000},
      {"JXF_NO_DEFAULT_VALUE_VIA_DBL_CLICK", 0x800000},
      {"JXF_VAVEZE_FADER", 0x20000},
      {"JXF_TALVIK_FADER", 0x20000},
      {"JXF_SIZEFROMBITMAP", 0x4},
      {"JXRE_OPT_BACKGROUNDCOLOR", 0x80},
      {"JXBDLG_FLG_CLOSE_BUTTON", 0x80},
      {"JXBDLG_FLG_ALL_MENU_BUTTONS", 0x780},
      {"JXB_HANDLE_KEYS", static_cast<int>(0xc0000000u)},
      {"JXGUI_CENTER", 0x600},
      {"JXCF_XFLG_NOUPDATE", 0x10000},
      {"WS_EX_PALETTEWINDOW", static_cast<int>(WS_EX_PALETTEWINDOW)},
      {"SBS_VERT", 1},
      {"SS_REALSIZEIMAGE", 0x800},
      {"CBS_LOWERCASE", 0x4000},
      {"TPM_RETURNCMD", 0x100},
      {"SRCCOPY", static_cast<int>(0x00CC0020)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, Table().Lookup(c.name)) << c.name;
}

TEST(CJXStringAndIntTable, InvalidDibAndUnknownNamesBothGiveMinusOne) {
  // -1 is the real value of this name and also the answer for an unknown one, so a caller can't
  // tell them apart by the result.
  EXPECT_EQ(-1, Table().Lookup("JXB_DIB_INVALID"));
  EXPECT_EQ(-1, Table().Lookup("NO_SUCH_NAME"));
  // Lookup takes the name exactly as given. The dropping of blanks belongs to ParseFlagList.
  EXPECT_EQ(-1, Table().Lookup(" JXGUI_LEFT"));
}

TEST(CJXStringAndIntTable, RepeatedNamesCarryOneValue) {
  const auto& symbols = Table().GetSymbols();
  // A lower bound, so names can be added without touching the test.
  ASSERT_GE(symbols.size(), 788u);
  for (size_t i = 1; i < symbols.size(); ++i) {
    // Order by name is checked first because the test below relies on it: only in a sorted list do
    // equal names stand side by side.
    ASSERT_LE(symbols[i - 1].name, symbols[i].name);
    if (symbols[i - 1].name == symbols[i].name) {
      EXPECT_EQ(symbols[i - 1].value, symbols[i].value) << symbols[i].name;
    }
  }
}

struct StyleCase {
  DWORD style;
  const char* className;  // null: no window
  const char* expected;
};

void PrintTo(const StyleCase& c, std::ostream* os) {
  *os << "0x" << std::hex << c.style << std::dec << " " << (c.className ? c.className : "(no window)");
}

class FormatWindowStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(FormatWindowStyleTest, WritesWindowThenClassNames) {
  const StyleCase& c = GetParam();
  HWND hwnd = nullptr;
  // Remembers whether this test registered the class, so that only its own class is removed at the
  // end.
  bool registered = false;
  if (c.className) {
    // Classes the platform has no control for stand as plain windows, made
    // for the test and gone after it; a class the platform has (a button)
    // is never replaced, or every later button of the process would be a
    // plain window.
    WNDCLASS wc{};
    if (!::GetClassInfo(nullptr, c.className, &wc)) {
      wc = WNDCLASS{};
      wc.lpfnWndProc = ::DefWindowProc;
      wc.lpszClassName = c.className;
      registered = ::RegisterClass(&wc) != 0;
    }
    hwnd = ::CreateWindowEx(0, c.className, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, hwnd) << c.className;
  }
  std::string text;
  EXPECT_TRUE(Table().FormatWindowStyle(c.style, &text, hwnd));
  EXPECT_EQ(c.expected, text);
  if (hwnd) ::DestroyWindow(hwnd);
  // The window must be gone by now, since a class can't be unregistered while a window of it
  // exists.
  if (registered) ::UnregisterClass(c.className, nullptr);
}

// BS_CENTER is 0x300, made up of BS_LEFT (0x100) and BS_RIGHT (0x200), so all three names are
// written. BS_PUSHBUTTON is 0 and writes nothing. Without a window, or with a class the table
// doesn't know, only the general window names appear.
INSTANTIATE_TEST_SUITE_P(
    Styles, FormatWindowStyleTest,
    ::testing::Values(
        StyleCase{WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, "Button", "WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX"},
        StyleCase{WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, nullptr, "WS_CHILD | WS_VISIBLE"},
        StyleCase{WS_CHILD | 1u, "ScrollBar", "WS_CHILD | SBS_HORZ | SBS_VERT"},
        StyleCase{ES_LOWERCASE, "Edit", "ES_LOWERCASE | ES_LOWERCASE"},
        StyleCase{WS_CHILD | BS_PUSHBUTTON, "Button", "WS_CHILD"},
        StyleCase{WS_CHILD | BS_CENTER, "Button", "WS_CHILD | BS_LEFT | BS_RIGHT | BS_CENTER"},
        StyleCase{SS_CENTER | SS_NOTIFY, "Static", "SS_CENTER | SS_NOTIFY"},
        StyleCase{CBS_DROPDOWNLIST | CBS_SORT, "ComboBox", "CBS_DROPDOWNLIST | CBS_SORT"},
        StyleCase{LBS_NOTIFY, "ListBox", "LBS_NOTIFY"}, StyleCase{WS_CHILD, "NoSuchClass", "WS_CHILD"},
        StyleCase{0, nullptr, ""}));

TEST(CJXStringAndIntTable, ExtendedStyleWritesCombinedNamesWithTheirParts) {
  std::string text;
  // 0x300 is WS_EX_CLIENTEDGE (0x200) plus WS_EX_WINDOWEDGE (0x100), which together are also
  // WS_EX_OVERLAPPEDWINDOW. All three names are written, in alphabetical order.
  EXPECT_TRUE(Table().FormatExtendedStyle(0x300, &text));
  EXPECT_EQ("WS_EX_CLIENTEDGE | WS_EX_OVERLAPPEDWINDOW | WS_EX_WINDOWEDGE", text);
  std::string none = "x";
  EXPECT_TRUE(Table().FormatExtendedStyle(0, &none));
  // Without a bit to name the call succeeds and leaves the target's old text in place.
  EXPECT_EQ("x", none);
  EXPECT_FALSE(Table().FormatExtendedStyle(0, static_cast<std::string*>(nullptr)));
  CString cs;
  EXPECT_TRUE(Table().FormatExtendedStyle(WS_EX_TOOLWINDOW, &cs));
  EXPECT_STREQ("WS_EX_TOOLWINDOW", cs.GetString());
}

}  // namespace string_and_int_table_test
