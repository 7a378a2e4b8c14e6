// The GUI utilities: allocation, the INI reader cache, value parsers, INI
// value reads and the dialog item operations.
#include "core/text/IniFileReader.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/base/CJXGUINoBcAllocer.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/base/GuiAlloc.h"
#include "gui/dialogs/base/GuiDialogTemplates.h"
#include "gui/dialogs/base/GuiDlgItems.h"
#include "gui/dialogs/base/GuiIniValues.h"
#include "gui/dialogs/base/GuiTextParsers.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace gui_utils_test {

struct Plain {
  virtual ~Plain() = default;
  int value = 3;
};
// The allocator template takes the real base class as a parameter and derives from it, so the
// object is still a Plain while its memory goes through the tagged allocation; NoBase gets the
// same without a base.
struct Allocated : CJXGUIAllocer<Plain, JxGuiTag::kObject> {};
struct NoBase : CJXGUINoBcAllocer<JxGuiTag::kIniReader> {
  int value = 9;
};

TEST(GuiAlloc, ZeroSizeGivesNullAndNullIsIgnored) {
  EXPECT_EQ(GuiAlloc(0, JxGuiTag::kDialog), nullptr);
  GuiFree(nullptr, JxGuiTag::kDialog);
  void* block = GuiAlloc(16, JxGuiTag::kCacheArray);
  ASSERT_NE(block, nullptr);
  // The tag passed here matches the one given at allocation.
  GuiFree(block, JxGuiTag::kCacheArray);
  Allocated* a = new Allocated;
  EXPECT_EQ(a->value, 3);
  delete a;
  NoBase* many = new NoBase[3];
  // The last element is read to show that the array form constructs all three objects, not just
  // the first.
  EXPECT_EQ(many[2].value, 9);
  delete[] many;
  // Zero requires that the raw block, the single object and the array were all given back.
  EXPECT_EQ(GetGuiAllocationBalance(), 0);
}

// Writes an INI file of about `bytes` bytes under the test's home folder.
std::string WriteIni(const std::string& name, size_t bytes) {
  // The text starts with 4 bytes and grows by whole lines of 68 or a little more, so the size
  // overshoots by less than one line: asking for 100 gives 4 + 68 + 68 = 140. The same size gives
  // the same text, whatever the name.
  std::string text = "[s]\n";
  int i = 0;
  while (text.size() < bytes) text += "key" + std::to_string(i++) + " = " + std::string(60, 'x') + "\n";
  const auto path = jxtest::HomeDir() / name;
  jxtest::WriteFileText(path, text);
  return path.string();
}

// Each test gets its own utilities object rather than the process-wide one, so its cache starts
// empty. The readers belong to the cache; tests hold plain pointers and do not delete them.
class IniCache : public testing::Test {
 protected:
  void SetUp() override { utils = new CJXGUIUtils(); }
  void TearDown() override { delete utils; }
  CJXGUIUtils* utils = nullptr;
};

TEST_F(IniCache, SamePathInOtherCaseGivesTheCachedReader) {
  const auto folder = jxtest::ScratchDir("case");
  jxtest::WriteFileText(folder / "Skin.ini", "[dialog]\nname = x\n");
  const std::string path = (folder / "Skin.ini").string();
  CJXIniFileReader* first = utils->GetIniReader(path.c_str());
  ASSERT_NE(first, nullptr);
  std::string upper = path;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  // Equal pointers show that the entry was found. Where file names are case-sensitive the
  // upper-case path need not exist, so the cache lookup has to ignore case before any file is
  // opened.
  EXPECT_EQ(utils->GetIniReader(upper.c_str()), first);
  EXPECT_EQ(utils->GetIniCacheCount(), 1);
  // A missing file gives no reader and no entry.
  EXPECT_EQ(utils->GetIniReader((folder / "missing.ini").string().c_str()), nullptr);
  EXPECT_EQ(utils->GetIniCacheCount(), 1);
  // A forced reload replaces the entry with a fresh reader of the file.
  jxtest::WriteFileText(folder / "Skin.ini", "[dialog]\nname = y\n");
  // The second argument forces the reload. The old reader was not marked as in use, so first must
  // not be read after this call.
  CJXIniFileReader* again = utils->GetIniReader(path.c_str(), true);
  ASSERT_NE(again, nullptr);
  char value[16] = {};
  again->GetString("dialog", "name", "", value, sizeof(value));
  EXPECT_STREQ(value, "y");
  // The count stays at 1 because the reload takes the place of the old entry instead of adding
  // one.
  EXPECT_EQ(utils->GetIniCacheCount(), 1);
}

TEST_F(IniCache, PassingTheLimitEvictsOldestReadersNotInUse) {
  std::vector<std::string> paths;
  // Eight files of 100 KiB make 800 KiB, well past the default limit of 512 KiB.
  for (int i = 0; i < 8; ++i) paths.push_back(WriteIni("f" + std::to_string(i) + ".ini", 100 * 1024));
  CJXIniFileReader* first = utils->GetIniReader(paths[0].c_str());
  ASSERT_NE(first, nullptr);
  // Marked before the other files are loaded: as the oldest entry it would otherwise be the first
  // to be evicted.
  ASSERT_TRUE(utils->SetIniReaderInUse(first, true));
  for (size_t i = 1; i < paths.size(); ++i) ASSERT_NE(utils->GetIniReader(paths[i].c_str()), nullptr);
  // Loads that found the cache past 512 KiB trimmed it to 80 % before adding,
  // so the cache never holds much more than the limit, and the reader in use
  // is still the cached one.
  EXPECT_LT(utils->GetIniCacheCount(), 8);
  // Trimming comes before adding, so the newest file can lie on top of the limit. The 200 KiB
  // leave room for that file and the cache's own overhead.
  EXPECT_LE(utils->GetIniCacheSize(), CJXGUIUtils::kDefaultIniCacheLimit + 200 * 1024);
  EXPECT_TRUE(utils->SetIniReaderInUse(first, false));
  const int count = utils->GetIniCacheCount();
  // The same pointer and an unchanged count mean a hit, not a new load. Releasing the reader did
  // not evict it either.
  EXPECT_EQ(utils->GetIniReader(paths[0].c_str()), first);
  EXPECT_EQ(utils->GetIniCacheCount(), count);
}

// A reader in use outlives a clear or a forced reload of its file: its users
// read on from it while lookups get a fresh reader; the last release frees it.
TEST_F(IniCache, ReadersInUseOutliveClearAndForcedReload) {
  const auto folder = jxtest::ScratchDir("inuse");
  jxtest::WriteFileText(folder / "a.ini", "[s]\nk = old\n");
  const std::string path = (folder / "a.ini").string();
  // Reads k through exactly the reader it is given, without going through the cache, so the old
  // and the new reader can be compared side by side.
  auto value = [](CJXIniFileReader* reader) {
    char text[16] = {};
    reader->GetString("s", "k", "", text, sizeof(text));
    return std::string(text);
  };
  // Two ways to take a reader out of the cache while it is held. Both must behave alike, so the
  // steps below run once for each, and the name tells in a failure which one it was.
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"clear", [&] { utils->ClearIniCache(); }},
      {"forced reload", [&] { ASSERT_NE(utils->GetIniReader(path.c_str(), true), nullptr); }},
  };
  for (const auto& [what, drop] : cases) {
    jxtest::WriteFileText(folder / "a.ini", "[s]\nk = old\n");
    // Forced, because the second round finds the reader with "new" from the first round still
    // cached; a normal lookup would return that one.
    CJXIniFileReader* held = utils->GetIniReader(path.c_str(), true);
    ASSERT_NE(held, nullptr) << what;
    // Two users (a template and a designer reading the same file).
    ASSERT_TRUE(utils->SetIniReaderInUse(held, true));
    // The mark is a count, not a switch: two marks need two releases.
    ASSERT_TRUE(utils->SetIniReaderInUse(held, true));
    jxtest::WriteFileText(folder / "a.ini", "[s]\nk = new\n");
    drop();
    EXPECT_EQ(value(held), "old") << what;
    // A normal lookup, not forced: it can give "new" only if the held reader no longer answers for
    // this path.
    CJXIniFileReader* fresh = utils->GetIniReader(path.c_str());
    ASSERT_NE(fresh, nullptr) << what;
    EXPECT_EQ(value(fresh), "new") << what;
    EXPECT_TRUE(utils->SetIniReaderInUse(held, false)) << what;
    EXPECT_EQ(value(held), "old") << what;  // the other user still holds it
    EXPECT_TRUE(utils->SetIniReaderInUse(held, false)) << what;
    // The pointer is stale by now and serves merely as a value to look up. Reading through it, as
    // value(held) does above, is no longer allowed.
    EXPECT_FALSE(utils->SetIniReaderInUse(held, false)) << what;  // freed, no longer known
  }
}

TEST_F(IniCache, TrimStopsAtTargetAndKeepsReadersInUse) {
  std::vector<CJXIniFileReader*> readers;
  // Four files of 200 KiB make 800 KiB. Without the last argument, loading them would already
  // evict some, and the trim below would not start from four entries.
  for (int i = 0; i < 4; ++i) {
    // noTrim: fill past the limit without any eviction.
    readers.push_back(utils->GetIniReader(WriteIni("t" + std::to_string(i) + ".ini", 200 * 1024).c_str(), false,
                                          true));
    ASSERT_NE(readers.back(), nullptr);
  }
  EXPECT_EQ(utils->GetIniCacheCount(), 4);
  utils->SetIniReaderInUse(readers[0], true);
  // Room for the slots and two readers.
  const int64_t slotBytes = utils->GetIniCacheSize() - 4 * static_cast<int64_t>(readers[0]->GetDataSizeEstimate());
  // The extra 1000 bytes keep the target just above two readers, so the trim has to drop two of
  // the four and then stop.
  const int64_t target = slotBytes + 2 * static_cast<int64_t>(readers[0]->GetDataSizeEstimate()) + 1000;
  EXPECT_TRUE(utils->TrimIniCache(target));
  EXPECT_LE(utils->GetIniCacheSize(), target);
  // Oldest first, passing over the one in use: 1 and 2 went, 0 and 3 stayed.
  EXPECT_EQ(utils->GetIniCacheCount(), 2);
  EXPECT_TRUE(utils->SetIniReaderInUse(readers[0], false));
  // This reader was never marked, so true here means just that the cache still knows it. The
  // pointers to 1 and 2 are dead and must not be used.
  EXPECT_TRUE(utils->SetIniReaderInUse(readers[3], false));
  // Nothing to do under the target, or with one entry.
  EXPECT_FALSE(utils->TrimIniCache(100LL * 1024 * 1024));
}

TEST_F(IniCache, LimitBelowDefaultIsRefusedAndARaisedLimitHolds) {
  // Below the default of 512 KiB a limit is refused, and the current one stays in force.
  EXPECT_FALSE(utils->SetIniCacheLimit(1000));
  EXPECT_EQ(utils->GetIniCacheLimit(), CJXGUIUtils::kDefaultIniCacheLimit);
  // Six files of 200 KiB, loaded without trimming, bring the cache to about 1200 KiB, past the 800
  // KiB set next.
  for (int i = 0; i < 6; ++i)
    ASSERT_NE(utils->GetIniReader(WriteIni("l" + std::to_string(i) + ".ini", 200 * 1024).c_str(), false, true),
              nullptr);
  // The cache is past the new limit: it is trimmed, and the new limit is kept.
  EXPECT_TRUE(utils->SetIniCacheLimit(800 * 1024));
  EXPECT_EQ(utils->GetIniCacheLimit(), 800 * 1024);
  // Trimming goes to 80 % of the new limit, not just down to it: 800 KiB gives 640 KiB.
  EXPECT_LE(utils->GetIniCacheSize(), 640 * 1024);
  EXPECT_TRUE(utils->SetIniCacheLimit(4 * 1024 * 1024));
  EXPECT_EQ(utils->GetIniCacheLimit(), 4 * 1024 * 1024);
}

TEST_F(IniCache, FreedCacheAnswersNothing) {
  // Freeing goes further than clearing: a cleared cache loads files again, a freed one does not.
  utils->FreeIniCache();
  // -1 tells a missing cache from an empty one. In the next check the file does exist, so the null
  // comes from the freed cache.
  EXPECT_EQ(utils->GetIniCacheSize(), -1);
  EXPECT_EQ(utils->GetIniReader(WriteIni("x.ini", 100).c_str()), nullptr);
}

TEST(GuiUtilsObject, ProcessWideObjectHoldsOptionsAndStartFolder) {
  EXPECT_TRUE(SetGuiOptions(2));
  EXPECT_EQ(GetGuiOptions(), 2);
  EXPECT_STRNE(GetGuiUtils()->GetStartFolder(), "");
  // The next call that needs the object makes a new one, so the option 2 set above is gone.
  // Pointers from GetGuiUtils must not be kept across this call.
  DeleteGuiUtils();
  EXPECT_EQ(GetGuiOptions(), 0);  // a fresh object
}

TEST(GuiTextParsers, Rectangles) {
  struct Case {
    const char* text;
    RECT expected;
  };
  // Commas and spaces both separate, missing numbers become 0 and numbers after the fourth are
  // ignored. An empty text counts as success, too.
  const Case cases[] = {
      {"10,20 , 30,40", {10, 20, 30, 40}},
      {"1 2 3", {1, 2, 3, 0}},
      {"-5,-6,7,8,9", {-5, -6, 7, 8}},
      {"", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Filled with 99 so that a zero in the result must have been written by the parser.
    RECT r{99, 99, 99, 99};
    EXPECT_TRUE(ParseRectString(c.text, r));
    EXPECT_EQ(r.left, c.expected.left) << c.text;
    EXPECT_EQ(r.top, c.expected.top) << c.text;
    EXPECT_EQ(r.right, c.expected.right) << c.text;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.text;
  }
  RECT r{};
  // A null text fails, unlike the empty or short texts above. This differs from ReadRectValue of
  // the control identification, which answers false for three numbers.
  EXPECT_FALSE(ParseRectString(nullptr, r));
}

TEST(GuiTextParsers, Colours) {
  COLORREF c = 0;
  EXPECT_TRUE(ParseColorString("255,0,0", c));
  EXPECT_EQ(c, 0x0000FFu);
  EXPECT_TRUE(ParseColorString("1 2 3", c));
  EXPECT_EQ(c, RGB(1, 2, 3));
  EXPECT_TRUE(ParseColorString("256 0 511", c));  // each cut to 8 bits
  // 256 is 0x100 and leaves 0; 511 is 0x1FF and leaves 255. Values too large wrap around instead
  // of stopping at 255.
  EXPECT_EQ(c, RGB(0, 0, 255));
}

TEST(GuiTextParsers, RegionPoints) {
  JXRegionPointList points;
  // Four numbers make a point and the answer is the number of points. In the second group, -1 is x
  // and the third number, 8, is fromRight.
  EXPECT_EQ(ParseRegionPointList("(0,5,0,0)(-1,5,8,0)", points), 2);
  EXPECT_EQ(points[1].x, -1);
  EXPECT_EQ(points[1].fromRight, 8);
  // The lone 7 does not complete a point and is dropped. The answer is 2 and not 4 because the
  // list is filled anew, not added to.
  EXPECT_EQ(ParseRegionPointList("(0,5,0,0)(-1,5,8,0)(7)", points), 2);
  EXPECT_EQ(ParseRegionPointList("1;2;3;4", points), 1);  // no closing separator
  // An empty text also removes the points of the call before.
  EXPECT_EQ(ParseRegionPointList("", points), 0);
  EXPECT_TRUE(points.empty());
}

TEST(GuiTextParsers, DelimitedFields) {
  struct Case {
    const char* text;
    const char* sep;
    int n;
    bool ok;
    const char* piece;
  };
  // Fields count from 1, and a number past the last field fails. A text without the separator
  // fails even for field 1, whereas an empty field between two separators is found and gives an
  // empty string.
  const Case cases[] = {
      {"a::bb::ccc", "::", 1, true, "a"},  {"a::bb::ccc", "::", 2, true, "bb"},
      {"a::bb::ccc", "::", 3, true, "ccc"}, {"a::bb::ccc", "::", 4, false, ""},
      {"abc", ",", 1, false, ""},           {"x,,y", ",", 2, true, ""},
  };
  for (const Case& c : cases) {
    std::string out = "junk";
    EXPECT_EQ(GetDelimitedField(c.text, out, c.sep, c.n), c.ok) << c.text << " " << c.n;
    // The output is compared on success alone; after a failure its content is not something
    // callers should rely on.
    if (c.ok) {
      EXPECT_EQ(out, c.piece) << c.text << " " << c.n;
    }
  }
  int value = 0;
  EXPECT_TRUE(GetDelimitedFieldInt("7|42|9", value, "|", 2));
  EXPECT_EQ(value, 42);
}

TEST(GuiTextParsers, SmallFormatters) {
  std::string out;
  PadNumber(out, '0', 4, 7);
  EXPECT_EQ(out, "0007");
  PadNumber(out, '0', 4, 12345);
  // A number wider than the field is not cut: 12345 has five digits for four places, and the
  // result is all fill characters.
  EXPECT_EQ(out, "0000");
  PadNumber(out, ' ', 3, 42);
  EXPECT_EQ(out, " 42");
  LongestToken(out, "ab\ncdef\nghij", "\n");
  // "cdef" and "ghij" are both four long; on a tie the first one stays.
  EXPECT_EQ(out, "cdef");
  // Halves go away from zero on both sides, so -2.5 gives -3 and not -2.
  const std::pair<double, int> rounds[] = {{2.5, 3}, {-2.5, -3}, {2.49, 2}, {-0.4, 0}, {3.5, 4}};
  for (const auto& [v, r] : rounds) EXPECT_EQ(RoundToInt(v), r) << v;
}

TEST(GuiIniValues, KeysAndDefaults) {
  CJXIniFileReader reader;
  const std::string text = "[s]\nrect = 1,2,3,4\ncolor = 10 20 30\nnumber = -12\npair = 5 6\n";
  ASSERT_TRUE(reader.LoadFromMemory(text.c_str(), static_cast<int>(text.size())));
  RECT r{};
  const RECT def{9, 9, 9, 9};
  EXPECT_TRUE(ReadRectFromIni(&reader, "s", "rect", r, def));
  EXPECT_EQ(r.right, 3);
  // On a missing key the default is stored as well as false returned, so r is usable either way;
  // the 9 below replaces the 1 just read.
  EXPECT_FALSE(ReadRectFromIni(&reader, "s", "none", r, def));
  EXPECT_EQ(r.left, 9);
  // A null reader is treated like a missing key, so callers need not test for it first.
  EXPECT_FALSE(ReadRectFromIni(nullptr, "s", "rect", r, def));
  POINT p{};
  EXPECT_TRUE(ReadPairFromIni(&reader, "s", "pair", p, POINT{0, 0}));
  EXPECT_EQ(p.y, 6);
  EXPECT_EQ(ReadColorFromIni(&reader, "s", "color", 0), RGB(10, 20, 30));
  EXPECT_EQ(ReadColorFromIni(&reader, "s", "none", 0x123456), 0x123456u);
  EXPECT_EQ(ReadIntFromIni(&reader, "s", "number", 1), -12);
  // The number exists in [s] but there is no section [t], so the default 1 comes back and other
  // sections are not searched.
  EXPECT_EQ(ReadIntFromIni(&reader, "t", "number", 1), 1);
}

class DlgItems : public testing::Test {
 protected:
  void SetUp() override {
    // A predefined window class, so no class has to be registered for the parent.
    parent = CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(parent, nullptr);
    wnd.Attach(parent);
  }
  void TearDown() override {
    // The CWnd lets go of the handle before the windows are destroyed; it is a member and lives on
    // until after TearDown.
    wnd.Detach();
    JxDestroyThreadWindows();
  }
  HWND Child(const char* cls, int id, RECT r, DWORD style = 0) {
    // Turns the corners of r into position and size. For a child window the menu parameter carries
    // the control id, widened to pointer size before the cast.
    return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                          nullptr);
  }
  HWND parent = nullptr;
  CWnd wnd;
};

TEST_F(DlgItems, FreeControlIdSkipsUsedIds) {
  // Without children the search gives its first id, 101.
  EXPECT_EQ(FindFreeControlId(&wnd), 101);
  Child("Static", 101, {0, 0, 10, 10});
  Child("Static", 102, {0, 0, 10, 10});
  Child("Static", 104, {0, 0, 10, 10});
  // 103 is the gap between 102 and 104: the lowest free id is taken, not the one after the
  // highest.
  EXPECT_EQ(FindFreeControlId(&wnd), 103);
  EXPECT_EQ(FindFreeControlId(nullptr), 0);
}

TEST_F(DlgItems, OperationsActOnlyOnExistingItems) {
  // An automatic check box, because the checks below need an item that can hold a checked state.
  HWND button = Child("Button", 200, {10, 20, 60, 40}, BS_AUTOCHECKBOX);
  EXPECT_TRUE(EnableDlgItem(&wnd, 200, false));
  EXPECT_FALSE(IsDlgItemEnabled(&wnd, 200));
  // The ids are a variable argument list that ends at 0, so the closing 0 must be there and 0
  // cannot be used as an id. The missing 201 is passed over.
  EnableDlgItems(&wnd, true, 200, 201, 0);
  EXPECT_TRUE(IsDlgItemEnabled(&wnd, 200));
  EXPECT_FALSE(EnableDlgItem(&wnd, 201, true));
  // A missing item reads as disabled, and further down as unchecked; the answer alone does not
  // tell whether the item exists.
  EXPECT_FALSE(IsDlgItemEnabled(&wnd, 201));
  EXPECT_TRUE(ShowDlgItem(&wnd, 200, false));
  EXPECT_FALSE(IsWindowVisible(button));
  ShowDlgItems(&wnd, true, 200, 0);
  EXPECT_TRUE(IsWindowVisible(button));
  EXPECT_TRUE(CheckDlgItem(&wnd, 200, BST_CHECKED));
  EXPECT_EQ(IsDlgItemChecked(&wnd, 200), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgItemChecked(&wnd, 201), 0u);
  RECT r{};
  EXPECT_TRUE(GetDlgItemClientRect(&wnd, 200, r));
  // The rectangle is in the parent's client coordinates; the item's own client area would start at
  // 0.
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  // The rectangle gives corners, not a size: right is 90 afterwards, so the width is 60.
  // SWP_NOZORDER leaves the stacking order alone.
  EXPECT_TRUE(MoveDlgItem(&wnd, 200, nullptr, RECT{30, 40, 90, 70}, SWP_NOZORDER));
  EXPECT_TRUE(GetDlgItemClientRect(&wnd, 200, r));
  EXPECT_EQ(r.right, 90);
  EXPECT_EQ(r.bottom, 70);
  EXPECT_TRUE(SetDlgItemTextIfWindow(&wnd, 200, "Mute"));
  CWnd* item = CWnd::FromHandle(button);
  std::string text;
  EXPECT_EQ(GetWindowTextIfWindow(item, &text), 4);
  EXPECT_EQ(text, "Mute");
  // -1 marks a missing window, which a length of 0 for an empty text could not do.
  EXPECT_EQ(GetWindowTextIfWindow(nullptr, &text), -1);
  EXPECT_TRUE(GetWindowRectInParent(item, r));
  EXPECT_EQ(r.left, 30);
  // The style is changed on the children, not on the window passed in, which is why the button now
  // reads as disabled.
  EXPECT_TRUE(ModifyChildrenStyles(&wnd, 0, WS_DISABLED, 0, 0, 0, 0));
  EXPECT_FALSE(IsDlgItemEnabled(&wnd, 200));
  // A CWnd object with no window behind it. The helpers must look at the handle too, not just at
  // the pointer.
  CWnd none;
  EXPECT_FALSE(EnableWindowIfExists(&none, true));
  EXPECT_FALSE(SetFocusIfWindow(&none, true));
  EXPECT_FALSE(ModifyChildrenStyles(&none, 1, 0, 0, 0, 0, 0));
}

}  // namespace gui_utils_test

namespace gui_utils_test {

TEST(GuiIniValues, FlagsGoThroughTheSymbolTable) {
  // The style names below are resolved through this table, so the test stops here if there is
  // none.
  ASSERT_NE(GetGuiStringAndIntTable(), nullptr);
  // An unknown name is passed over; the names after it still count.
  EXPECT_EQ(ParseFlagText("WS_CHILD | WS_TYPO | WS_VISIBLE", 7), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
  CJXIniFileReader reader;
  const std::string text =
      "[s]\nset = WS_CHILD\nadd = WS_VISIBLE|WS_TABSTOP\nremove = WS_TABSTOP\nnumber = 0x10\n";
  ASSERT_TRUE(reader.LoadFromMemory(text.c_str(), static_cast<int>(text.size())));
  EXPECT_EQ(ReadFlagsFromIni(&reader, "s", "set", 1), static_cast<DWORD>(WS_CHILD));
  // A missing key returns the default as it is, whereas a key that exists replaces it completely.
  EXPECT_EQ(ReadFlagsFromIni(&reader, "s", "none", 1), 1u);
  // The removal comes after the addition: WS_CHILD, then WS_VISIBLE and WS_TABSTOP added, then
  // WS_TABSTOP taken out again.
  EXPECT_EQ(ReadFlagsWithAddRemove(&reader, "s", "set", "add", "remove", 1), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
  // With no "set" key the default WS_DISABLED is the starting point, and the added flags go on top
  // of it.
  EXPECT_EQ(ReadFlagsWithAddRemove(&reader, "s", "none", "add", "none", WS_DISABLED),
            static_cast<DWORD>(WS_DISABLED | WS_VISIBLE | WS_TABSTOP));
  EXPECT_EQ(ReadFlagsWithAddRemove(nullptr, "s", "set", "add", "remove", 5), 5u);
}

TEST(GuiDialogTemplates, TemplateFontOnlyWhereTheModeSaysSo) {
  // The settings apply to the whole process, so they are put back at the end for the tests that
  // follow.
  const JXTemplateFontSettings saved = GetTemplateFontSettings();
  DLGTEMPLATE t;
  // Mode 0 with the CJK mask: a system of language class 1 keeps its fonts.
  ASSERT_EQ(GetLanguageClass(), 1);
  EXPECT_FALSE(LoadDialogTemplateWithFont(168, t));
  JXTemplateFontSettings always = saved;
  always.mode = 1;
  SetTemplateFontSettings(always);
  ASSERT_TRUE(LoadDialogTemplateWithFont(168, t));
  EXPECT_EQ(t.fontName, "Tahoma");
  EXPECT_EQ(t.pointSize, 8);
  EXPECT_EQ(t.items.size(), 13u);
  // Mode 1 does not help where there is no template: id 0 still fails.
  EXPECT_FALSE(LoadDialogTemplateWithFont(0, t));
  always.mode = -1;
  SetTemplateFontSettings(always);
  // The same template loaded in mode 1 just above, so this refusal is due to the mode -1.
  EXPECT_FALSE(LoadDialogTemplateWithFont(168, t));
  SetTemplateFontSettings(saved);
}

TEST_F(DlgItems, DesignUnitsNeedNoRescaleHere) {
  Child("Static", 300, {10, 10, 60, 30});
  // True means that the dialog was handled, not that anything moved: the child's right edge is
  // still 60 afterwards. False is left for a null pointer or an object without a window.
  EXPECT_TRUE(RescaleDialogToDesignUnits(&wnd));
  RECT r{};
  EXPECT_TRUE(GetDlgItemClientRect(&wnd, 300, r));
  EXPECT_EQ(r.right, 60);
  CWnd none;
  EXPECT_FALSE(RescaleDialogToDesignUnits(&none));
  EXPECT_FALSE(RescaleDialogToDesignUnits(nullptr));
}

}  // namespace gui_utils_test
