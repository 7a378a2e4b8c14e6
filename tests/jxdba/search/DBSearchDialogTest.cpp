// The database search dialog as the user meets it: the controls each field
// shows, the lists filled from the database, the spin buttons and typed
// values, the search OK builds (and the files it finds), and the previous
// search shown again.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "core/settings/ProgramProfile.h"
#include "jxdba/explorer/DBSearchResultScanner.h"
#include "jxdba/explorer/ExplorerTreeFixture.h"
#include "jxdba/read/Conditions.h"
#include "jxdba/search/DBSearchDlg.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateTimeControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/UpDownControl.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"
#include "support/SkinnedControlPixels.h"

namespace jxtest {
namespace {

using namespace jxdba;

// Drives the dialog with simulated clicks, keys and list messages, then judges the search it hands
// back. A test calls Open first, because the helpers look controls up through dialog_, which is
// null until then. Choose, Type and Click change the controls, and Ok clicks OK and takes over the
// scanner. The scanner is checked by the SQL text of its condition, by its bound numbers and by
// the names of the files it finds in the small catalogue entered here.
class SearchDialogTest : public ExplorerTreeTest {
 protected:
  // The program's ini file is emptied before the application object exists, so settings left by an
  // earlier run do not reach the test. The base fixture is set up last, with the application and a
  // single 1920 x 1080 screen already in place.
  void SetUp() override {
    WriteFileText(HomeDir() / kProgramIniName, "");
    app_ = std::make_unique<CWinApp>("DBSearchDialogTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    ExplorerTreeTest::SetUp();
  }
  // Takes down in the reverse order of SetUp: the dialog and any windows left on this thread go
  // before the base fixture, and the application object goes last.
  void TearDown() override {
    dialog_.reset();
    JxDestroyThreadWindows();
    ExplorerTreeTest::TearDown();
    app_.reset();
  }
  // Six files: the three mp3s carry tags and no year, the others only a year. The media type flags
  // are then set per extension as single bits (mp3 1, avi 2, jpg 4), so a condition can test
  // several types with one mask.
  void EnterCatalogue() override {
    Enter("music/jazz/So what.mp3", "Jazz", "Miles Quintet", "Late Sessions");
    Enter("music/jazz/Blue in green.mp3", "Jazz", "Miles Quintet", "Late Sessions");
    Enter("music/pop/Summer.mp3", "Pop", "O'Brien -- and friends", "Beach");
    Enter("photos/sea.jpg", {}, {}, {}, 2004);
    Enter("photos/harbour.jpg", {}, {}, {}, 2005);
    Enter("videos/boat.avi", {}, {}, {}, 2005);
    Commit();
    Execute("UPDATE T_Extension SET C_MediatypeFlags=4 WHERE LOWER(C_Extension)='jpg'");
    Execute("UPDATE T_Extension SET C_MediatypeFlags=2 WHERE LOWER(C_Extension)='avi'");
    Execute("UPDATE T_Extension SET C_MediatypeFlags=1 WHERE LOWER(C_Extension)='mp3'");
  }

  // The previous search is handed over before Create, so it is already there when the controls are
  // first filled. The pointer is borrowed from the test, which keeps the scanner in its own
  // unique_ptr.
  HWND Open(IScanner* previous = nullptr) {
    dialog_ = std::make_unique<CDBSearchDlg>(nullptr);
    dialog_->SetPreviousSearch(previous);
    EXPECT_TRUE(dialog_->Create(CDBSearchDlg::IDD, nullptr));
    dialog_->ShowWindow(SW_SHOW);
    JxPumpMessages();
    return dialog_->GetSafeHwnd();
  }
  HWND Item(int id) { return GetDlgItem(dialog_->GetSafeHwnd(), id); }
  // Chooses the list item of that text as the user's pick does (the list tells the dialog).
  void Choose(int id, const std::string& text) {
    // Minus one starts the lookup at the top of the list. The match is on the whole text, so
    // "Type" does not pick "Disc type".
    HWND list = Item(id);
    const auto at = static_cast<int>(SendMessage(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                 reinterpret_cast<LPARAM>(text.c_str())));
    // A failed ASSERT leaves only this helper; the calling test goes on with the old selection.
    ASSERT_GE(at, 0) << text;
    SendMessage(list, CB_SETCURSEL, at, 0);
    // CB_SETCURSEL sends no notification of its own. Without this message the dialog would not
    // learn of the pick and would not switch the row's controls.
    SendMessage(dialog_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    JxPumpMessages();
  }
  // The click gives the edit the focus, which the simulated keys need. The old text is selected
  // and deleted first, so an empty string clears the field.
  void Type(int id, const std::string& text) {
    HWND edit = Item(id);
    RECT r{};
    GetClientRect(edit, &r);
    JxClickClient(edit, POINT{4, (r.bottom - r.top) / 2});
    SendMessage(edit, EM_SETSEL, 0, -1);
    JxPressKey(VK_DELETE);
    JxTypeText(text);
    JxPumpMessages();
  }
  // A negative y means half the height. A spin button needs a given height, because its upper and
  // lower halves are different arrows: y = 2 hits the upper one.
  void Click(int id, int y = -1) {
    HWND item = Item(id);
    RECT r{};
    GetClientRect(item, &r);
    JxClickClient(item, POINT{(r.right - r.left) / 2, y >= 0 ? y : (r.bottom - r.top) / 2});
    JxPumpMessages();
  }
  std::string TextOf(int id) {
    char text[256] = {};
    GetWindowText(Item(id), text, sizeof text);
    return text;
  }
  std::vector<std::string> Items(int id) {
    std::vector<std::string> items;
    HWND list = Item(id);
    const auto count = static_cast<int>(SendMessage(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      // CB_GETLBTEXT takes no buffer size, so item texts must stay below 256 characters.
      char text[256] = {};
      SendMessage(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      items.emplace_back(text);
    }
    return items;
  }
  // Reads the selected list item, not the text shown in the control. With no selection the index
  // is negative and the result is an empty string.
  std::string Selected(int id) {
    HWND list = Item(id);
    const auto at = static_cast<int>(SendMessage(list, CB_GETCURSEL, 0, 0));
    if (at < 0) return {};
    char text[256] = {};
    SendMessage(list, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
    return text;
  }
  // A control counts as shown only when it is both visible and enabled; a visible but greyed one
  // gives false.
  bool Shown(int id) { return IsWindowVisible(Item(id)) && IsWindowEnabled(Item(id)); }
  // OK clicked: the scanner the dialog built (null when none).
  std::unique_ptr<CDBSearchResultScanner> Ok() {
    Click(IDOK);
    // Ownership passes to the test here, so the search can still be used after the dialog's window
    // is destroyed.
    return std::unique_ptr<CDBSearchResultScanner>(dialog_->TakeResultScanner());
  }

  std::unique_ptr<CWinApp> app_;
  std::unique_ptr<CDBSearchDlg> dialog_;
};

// The index is not checked; the tests use rows 0 to 2.
const CDBSearchDlg::RowIds& Row(int i) { return CDBSearchDlg::kRows[i]; }

// A null condition gives an empty string, so a text check on it fails with a readable message.
std::string Sql(IJXDBCondition* c) {
  std::string text;
  if (c) c->GetSQL(text);
  return text;
}

// Collects the bound numbers in the order of the condition's values. Text values are skipped and
// doubles are cut to whole numbers, so both number types compare alike. The condition must not be
// null and must derive from CBaseCondition, since the cast is unchecked.
std::vector<int64_t> Numbers(IJXDBCondition* c) {
  std::vector<int64_t> out;
  for (const SqlValue& v : static_cast<CBaseCondition*>(c)->GetSQLValues()) {
    if (const auto* i = std::get_if<int64_t>(&v)) out.push_back(*i);
    if (const auto* d = std::get_if<double>(&v)) out.push_back(static_cast<int64_t>(*d));
  }
  return out;
}

// Gathers the names in a set, so the order of the results and repeated names play no part in the
// comparison.
std::set<std::string> Found(IScanner* scanner) {
  std::set<std::string> names;
  for (const std::string& name : Names(scanner)) names.insert(name);
  return names;
}

size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Checks the state of a fresh dialog, then takes one row through nine fields in turn. Using the
// same row means that each pick must also put away the controls of the field before it.
TEST_P(SearchDialogTest, EachFieldShowsTheControlsItsValueNeeds) {
  Open();
  EXPECT_EQ(GetFocus(), Item(CDBSearchDlg::kQuickTextId));
  EXPECT_EQ(Selected(Row(0).field), "- no search -");
  EXPECT_FALSE(IsWindowEnabled(Item(Row(0).comparison)));
  EXPECT_FALSE(IsWindowEnabled(Item(Row(0).text)));
  EXPECT_EQ(IsDlgButtonChecked(dialog_->GetSafeHwnd(), CDBSearchDlg::kAndId), BST_CHECKED);
  EXPECT_EQ(TextOf(CDBSearchDlg::kMaxResultsId), "100");
  struct Case {
    const char* field;
    bool text, spin, list, date;
    std::vector<std::string> comparisons;
    const char* value;  // the value text, or the first list item
  } cases[] = {
      {"Artists", true, false, false, false, {"equals", "not equal to", "larger than", "smaller than", "contains"}, ""},
      {"Length", true, true, false, false, {"equals", "not equal to", "larger than", "smaller than"}, "00:03:30"},
      {"Year of creation", true, true, false, false, {"equals", "not equal to", "larger than", "smaller than"}, "2001"},
      {"kBit", true, true, false, false, {"equals", "not equal to", "larger than", "smaller than"}, "128"},
      {"Dimensions", true, true, false, false, {"larger than", "smaller than"}, "800"},
      {"Type", false, false, true, false, {"equals", "not equal to"}, nullptr},
      {"Disc type", false, false, true, false, {"equals", "not equal to"}, "Hard disk"},
      {"Rating", false, false, true, false, {"equals", "not equal to", "larger than", "smaller than"}, "-"},
      {"Last modified", false, false, false, true, {"equals", "larger than", "smaller than"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Choose(Row(1).field, c.field);
    EXPECT_EQ(Shown(Row(1).text), c.text);
    EXPECT_EQ(Shown(Row(1).spin), c.spin);
    EXPECT_EQ(Shown(Row(1).list), c.list);
    EXPECT_EQ(Shown(Row(1).date), c.date);
    EXPECT_EQ(Items(Row(1).comparison), c.comparisons);
    // The first comparison of the new field must be selected already, without a pick by the user.
    EXPECT_EQ(Selected(Row(1).comparison), c.comparisons.front());
    // Null leaves the value unchecked. An empty string is a real expectation: the text field must
    // be empty.
    if (c.value) {
      EXPECT_EQ(c.list ? Selected(Row(1).list) : TextOf(Row(1).text), c.value);
    }
  }
}

// OK and Cancel stood on a black row: their template places were a row
// taller than the button picture.
TEST_P(SearchDialogTest, NoButtonStandsOnABlackBandAndEachShowsItsLowerEdge) {
  HWND dialog = Open();
  const QImage image = jxtest::RepaintedWindow(dialog);
  // Gives the ids of the buttons it looked at. OK and Cancel must be among them, or the test could
  // pass without having examined either.
  const std::vector<int> looked = jxtest::ExpectEachSkinnedPushButtonShowsItsLowerEdge(dialog, image);
  for (int id : {IDOK, IDCANCEL})
    EXPECT_NE(looked.end(), std::find(looked.begin(), looked.end(), id)) << "button " << id;
  jxtest::ExpectNoBareBlackRowInTheSkinnedControls(dialog, image);
}

// Jazz is listed once although two files have it. The extensions are compared as a set, so their
// order is left open, while the genres and content types must come in the given order.
TEST_P(SearchDialogTest, TheListsHoldTheGenresAndTheExtensionsInUse) {
  Open();
  Choose(Row(0).field, "Genres");
  EXPECT_EQ(Items(Row(0).list), (std::vector<std::string>{"Jazz", "Pop"}));
  Choose(Row(0).field, "Type");
  std::vector<std::string> types = Items(Row(0).list);
  EXPECT_EQ(std::set<std::string>(types.begin(), types.end()), (std::set<std::string>{"avi", "jpg", "mp3"}));
  Choose(Row(0).field, "Content");
  EXPECT_EQ(Items(Row(0).list), (std::vector<std::string>{"Audio", "Videos", "Photos", "Playlist"}));
  Choose(Row(0).field, "Rating");
  // The list starts with "-" for no rating, so the item at index 3 is the one with three stars.
  EXPECT_EQ(Items(Row(0).list).size(), 6u);
  EXPECT_EQ(Items(Row(0).list)[3], " * * *");
}

TEST_P(SearchDialogTest, TheSpinButtonAndTheTypedValueFollowEachOther) {
  Open();
  Choose(Row(0).field, "Length");
  // One step is one second: 00:03:30 becomes 00:03:31.
  Click(Row(0).spin, 2);  // the upper arrow
  EXPECT_EQ(TextOf(Row(0).text), "00:03:31");
  Type(Row(0).text, "1:02:03");
  // The spin counts in seconds: 1 * 3600 + 2 * 60 + 3 = 3723.
  EXPECT_EQ(SendMessage(Item(Row(0).spin), UDM_GETPOS32, 0, 0), 3723);
  Type(Row(0).text, "9:00:00");  // beyond the spin's range
  EXPECT_EQ(SendMessage(Item(Row(0).spin), UDM_GETPOS32, 0, 0), 61);
  Choose(Row(2).field, "Year of creation");
  // The spin does not take up this year, but the edit must keep the typed text.
  Type(Row(2).text, "5000");
  EXPECT_EQ(SendMessage(Item(Row(2).spin), UDM_GETPOS32, 0, 0), 2001);
  EXPECT_EQ(TextOf(Row(2).text), "5000");
  // Takes the Length row out of the search, so that the numbers checked below come from the year
  // row alone.
  Choose(Row(0).field, "- no search -");
  // Year 5000 must give two bounds, the year and the one after it, each times 10^14: 5000 becomes
  // 500000000000000000 and 5001 becomes 500100000000000000.
  auto search = Ok();
  ASSERT_NE(search, nullptr);
  // The typed year, not the spin's: the media times of that year.
  EXPECT_EQ(Numbers(search->Condition()), (std::vector<int64_t>{500000000000000000LL, 500100000000000000LL}));
}

TEST_P(SearchDialogTest, TheQuickSearchTakesPrecedenceOverTheRows) {
  Open();
  Choose(Row(0).field, "Artists");
  Type(Row(0).text, "Miles");
  Type(CDBSearchDlg::kQuickTextId, "o'brien -- and");
  Click(CDBSearchDlg::kVideosId);  // unchecked: audio and photos
  auto search = Ok();
  ASSERT_NE(search, nullptr);
  const std::string sql = Sql(search->Condition());
  EXPECT_EQ(Count(sql, " CONTAINING "), 9u) << sql;
  // The mask is audio 1 plus photos 4. An mp3 passes because 1 & 5 is 1; an avi gives 2 & 5 = 0
  // and drops out.
  EXPECT_NE(sql.find("bin_and(C_MediatypeFlags,5)!=0"), std::string::npos) << sql;
  // The apostrophe and the dashes would have a meaning in SQL, so the typed text must travel as a
  // bound value and not appear in the statement.
  EXPECT_EQ(sql.find("brien"), std::string::npos) << "the text is bound";
  EXPECT_EQ(search->Row(0).fieldStringId, kSearchRowUnused) << "the rows are not kept";
  EXPECT_EQ(search->VideoFlag(), 0);
  EXPECT_EQ(search->ResultLimit(), 100u);
  EXPECT_EQ(Found(search.get()), (std::set<std::string>{"Summer.mp3"}));
  EXPECT_STREQ(search->GetDescription(), "Search for: \"o'brien -- and\"");
}

// Each case fills the first row and checks a piece of the SQL, the bound numbers and the files
// found. Lengths are bound in units of 100 ns, so 3723 seconds become 37230000000, and 128 kBit
// becomes 128000. An empty set of files is an expectation too: nothing in the catalogue may match.
TEST_P(SearchDialogTest, TheExpertRowsBuildTheirConditions) {
  struct Case {
    const char* name;
    const char* field;
    const char* comparison;
    const char* typed;   // into the value text (null: none)
    const char* chosen;  // from the value list (null: none)
    std::vector<int64_t> numbers;
    const char* piece;
    std::set<std::string> found;
  } cases[] = {
      {"length", "Length", "larger than", "1:02:03", nullptr, {37230000000LL}, "C_Streamlen>?", {}},
      {"kBit", "kBit", "equals", "128", nullptr, {128000}, "C_Bitrate=?", {}},
      {"rating", "Rating", "equals", nullptr, " * * *", {204, 153}, "C_UserRating", {}},
      {"genre", "Genres", "equals", nullptr, "Jazz", {}, "C_Genre", {"So what.mp3", "Blue in green.mp3"}},
      {"type", "Type", "equals", nullptr, "jpg", {}, "C_RefExtensionID=?", {"sea.jpg", "harbour.jpg"}},
      {"type not", "Type", "not equal to", nullptr, "mp3", {}, "C_RefExtensionID!=?",
       {"sea.jpg", "harbour.jpg", "boat.avi"}},
      {"content not", "Content", "not equal to", nullptr, "Audio", {}, "bin_and(C_MediatypeFlags,1)=0",
       {"sea.jpg", "harbour.jpg", "boat.avi"}},
      {"artist with apostrophe", "Artists", "contains", "o'brien --", nullptr, {}, "C_Artist", {"Summer.mp3"}},
      {"year", "Year of creation", "equals", "2005", nullptr, {200500000000000000LL, 200600000000000000LL}, "C_MediaCreationTm>=?",
       {"harbour.jpg", "boat.avi"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    // The field comes first, because picking it decides which comparisons and values the other
    // lists offer.
    Choose(Row(0).field, c.field);
    Choose(Row(0).comparison, c.comparison);
    if (c.typed) Type(Row(0).text, c.typed);
    if (c.chosen) Choose(Row(0).list, c.chosen);
    auto search = Ok();
    ASSERT_NE(search, nullptr);
    const std::string sql = Sql(search->Condition());
    EXPECT_NE(sql.find(c.piece), std::string::npos) << sql;
    // An empty list means that the case does not check the numbers, not that none may be bound.
    if (!c.numbers.empty()) {
      EXPECT_EQ(Numbers(search->Condition()), c.numbers) << sql;
    }
    EXPECT_EQ(Found(search.get()), c.found) << sql;
    // Closes this case's window before the next Open replaces the dialog object.
    dialog_->DestroyWindow();
  }
}

// Rows 1 and 3 give conditions; the middle one has a field but a text that is no length. The two
// must be joined directly, so exactly one " OR " appears, and the description names only those
// two.
TEST_P(SearchDialogTest, RowsWithoutAFieldAreLeftOutOfTheCombination) {
  Open();
  Choose(Row(0).field, "Genres");
  Choose(Row(0).list, "Pop");
  Choose(Row(2).field, "Title");
  Choose(Row(2).comparison, "contains");
  Type(Row(2).text, "x");
  Choose(Row(1).field, "Length");
  Type(Row(1).text, "no length");  // does not read: the row gives no condition
  Click(CDBSearchDlg::kOrId);
  EXPECT_EQ(TextOf(CDBSearchDlg::kJoiner12Id), "or");
  EXPECT_EQ(TextOf(CDBSearchDlg::kJoiner23Id), "or");
  auto search = Ok();
  ASSERT_NE(search, nullptr);
  const std::string sql = Sql(search->Condition());
  EXPECT_EQ(Count(sql, " OR "), 1u) << sql;
  EXPECT_EQ(search->AndMode(), 0);
  // The middle row is stored as unused although a field was picked in it.
  EXPECT_EQ(search->Row(1).fieldStringId, kSearchRowUnused);
  EXPECT_EQ(Found(search.get()), (std::set<std::string>{"Summer.mp3"}));
  EXPECT_STREQ(search->GetDescription(),
               "Search for: Genres equals \"Pop\" or Title contains \"x\"");
}

// With the three rows at "- no search -" and no quick text, OK hands back no scanner.
TEST_P(SearchDialogTest, NothingToSearchForBuildsNoSearch) {
  Open();
  EXPECT_EQ(Ok(), nullptr);
}

// The quick text alone would make a valid search, so the refusal comes from the maximum, which is
// one above the limit of 9999. The log is cleared first because the test counts its entries.
TEST_P(SearchDialogTest, AMaximumOutsideItsRangeIsRefusedAndCancels) {
  JxClearMessageBoxLog();
  Open();
  Type(CDBSearchDlg::kQuickTextId, "blue");
  Type(CDBSearchDlg::kMaxResultsId, "10000");
  EXPECT_EQ(Ok(), nullptr);
  ASSERT_EQ(JxMessageBoxLog().size(), 1u);
  EXPECT_EQ(JxMessageBoxLog()[0].text, "Please enter an integer between 1 and 9999.");
}

// Sets controls of different kinds, builds a search from them, and opens a second dialog with it.
// Every setting checked there has to come back from the scanner.
TEST_P(SearchDialogTest, ThePreviousSearchIsShownAgain) {
  Open();
  Choose(Row(0).field, "Genres");
  Choose(Row(0).list, "Jazz");
  Choose(Row(1).field, "Last modified");
  SYSTEMTIME day{};
  day.wYear = 2024;
  day.wMonth = 2;
  day.wDay = 29;
  SendMessage(Item(Row(1).date), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&day));
  Choose(Row(1).comparison, "larger than");
  Choose(Row(2).field, "Year of creation");
  Type(Row(2).text, "2005");
  Choose(Row(2).comparison, "smaller than");
  Click(CDBSearchDlg::kPhotosId);
  Click(CDBSearchDlg::kOrId);
  Type(CDBSearchDlg::kMaxResultsId, "25");
  auto search = Ok();
  ASSERT_NE(search, nullptr);
  // Only the window goes; the scanner belongs to the test and is the source for the next dialog.
  dialog_->DestroyWindow();

  Open(search.get());
  EXPECT_EQ(Selected(Row(0).field), "Genres");
  EXPECT_EQ(Selected(Row(0).list), "Jazz");
  EXPECT_EQ(Selected(Row(0).comparison), "equals");
  EXPECT_EQ(Selected(Row(1).field), "Last modified");
  EXPECT_EQ(Selected(Row(1).comparison), "larger than");
  SYSTEMTIME shown{};
  SendMessage(Item(Row(1).date), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown));
  EXPECT_EQ(shown.wYear, 2024);
  EXPECT_EQ(shown.wMonth, 2);
  EXPECT_EQ(shown.wDay, 29);
  EXPECT_EQ(Selected(Row(2).field), "Year of creation");
  EXPECT_EQ(TextOf(Row(2).text), "2005");
  EXPECT_EQ(SendMessage(Item(Row(2).spin), UDM_GETPOS32, 0, 0), 2005);
  EXPECT_EQ(Selected(Row(2).comparison), "smaller than");
  // Photos was clicked off before, while audio was left alone: the boxes must come back one by
  // one, not as a group.
  EXPECT_EQ(IsDlgButtonChecked(dialog_->GetSafeHwnd(), CDBSearchDlg::kPhotosId), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog_->GetSafeHwnd(), CDBSearchDlg::kAudioId), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog_->GetSafeHwnd(), CDBSearchDlg::kOrId), BST_CHECKED);
  EXPECT_EQ(TextOf(CDBSearchDlg::kJoiner12Id), "or");
  EXPECT_EQ(TextOf(CDBSearchDlg::kMaxResultsId), "25");
  // A genre no longer in the database stays as the text of the list.
  SearchConditionRow gone{static_cast<int32_t>(kSearchGenres), 6, "Polka"};
  // Changes the first row inside the stored search. Handing the search to the dialog that is
  // already open must refresh its controls.
  search->SetConditionRow(0, gone);
  dialog_->SetPreviousSearch(search.get());
  JxPumpMessages();
  // Reads the control's own text, because Selected looks at list items only and the list holds no
  // "Polka".
  EXPECT_EQ(TextOf(Row(0).list), "Polka");
}

// The TEST_P bodies run only through this line, once per listed mode; here that is the embedded
// database alone.
INSTANTIATE_TEST_SUITE_P(Modes, SearchDialogTest, ::testing::Values(DbMode::Embedded), ModeName);

}  // namespace
}  // namespace jxtest
