// The guide's search page and tip list: a keyword typed and searched lists
// what tv_grep finds in the same XMLTV document, grouped by channel; an
// empty keyword gives "No results"; the tip list shows the chosen day's
// tips, narrowed by a keyword; the columns, the duration order, the details
// from "More info..." and Enter, and "Back".
#include <gtest/gtest.h>

#include <QImage>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings/ProgramSettings.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "records/ChannelList.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/EpgDrawing.h"
#include "tv/epg/EpgSearchDlg.h"
#include "tv/epg/RecorderClock.h"

// POSIX leaves this declaration to the program. Passing it on gives the spawned tool the test's
// own environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// "harbour" stands once in each searched field: title, sub-title, description and country, plus a
// title three days later. "Sport" has it only in its category and "Quiz" not at all, so five of
// the seven programmes match.
const char* const kGuide = R"(<?xml version="1.0" encoding="UTF-8"?>
<tv>
  <channel id="one.example"><display-name>Sim One</display-name></channel>
  <channel id="two.example"><display-name>Sim Two</display-name></channel>
  <programme start="20260610190000 +0200" stop="20260610200000 +0200" channel="one.example">
    <title>Harbour lights</title>
  </programme>
  <programme start="20260610200000 +0200" stop="20260610203000 +0200" channel="one.example">
    <title>News</title><sub-title>From the HARBOUR</sub-title>
  </programme>
  <programme start="20260610203000 +0200" stop="20260610220000 +0200" channel="one.example">
    <title>Sport</title><category>harbour</category>
  </programme>
  <programme start="20260610190000 +0200" stop="20260610210000 +0200" channel="two.example">
    <title>Film</title><desc>A ship leaves the harbour at dawn.</desc>
  </programme>
  <programme start="20260610210000 +0200" stop="20260610220000 +0200" channel="two.example">
    <title>Travel</title><country>Harbourland</country>
  </programme>
  <programme start="20260610220000 +0200" stop="20260610230000 +0200" channel="two.example">
    <title>Quiz</title><desc>Questions.</desc>
  </programme>
  <programme start="20260613200000 +0200" stop="20260613210000 +0200" channel="two.example">
    <title>Late harbour</title>
  </programme>
</tv>
)";

// Runs a tool found through PATH, with its standard output written to a file. True only if it
// started, ended by itself and returned 0; a tool killed by a signal counts as failed.
bool RunTool(const std::vector<std::string>& arguments, const std::string& output) {
  // The pointers borrow from arguments, which must live until the spawn. The list has to end with
  // a null pointer.
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  const bool started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return started && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string StringOf(unsigned id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

// Counts how often the page asks for the programme grid, which is what "Back" does.
class Host : public CEPGSearchHost {
 public:
  void ShowProgrammeGrid() override { ++grid; }
  int grid = 0;
};

// Takes the place of the timer dialog without a recorder window. Asking for details notes the
// title and cancels at once, so no modal dialog waits for a user.
class TestTimer : public CEPGDlg {
 public:
  using CEPGDlg::CEPGDlg;
  bool IsRecorderOpen() const override { return true; }
  void ArmRecorder() override {}
  int RunProgrammeDetails(CWnd*, EventListEntry* entry, CHANNEL_LIST_ENTRY**) override {
    shown.push_back(entry->Event->text[EPG_TEXT_TITLE]);
    return IDCANCEL;
  }
  std::vector<std::string> shown;
};

// Posts the click instead of sending it, so nothing happens until the caller pumps messages.
void PostClick(HWND dialog, int id) {
  HWND item = ::GetDlgItem(dialog, id);
  ASSERT_NE(item, nullptr) << id;
  RECT r{};
  ::GetClientRect(item, &r);
  // The middle of the control, in its own client coordinates as mouse messages carry them.
  const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
  ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessage(item, WM_LBUTTONUP, 0, at);
}

// Berlin's zone, 10 June 2026 at 18:00; the guide knows "Sim One" and
// "Sim Two" from its channel table only.
class SearchPage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* zone = std::getenv("TZ")) savedZone_ = zone, hadZone_ = true;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // The guide's first programmes start at 19:00 on this day, an hour after the fixed clock.
    JxSetRecorderClock([] { return CTime(2026, 6, 10, 18, 0, 0).GetTime(); });
    store_.SetEpgFolder(jxtest::ScratchDir("epg").string());
    const fs::path table = jxtest::ScratchDir("table") / "channelidentify.ini";
    jxtest::WriteFileText(table, "[base]\nNumOfEntrys=2\n[Channel1]\npardoname=Sim One\n[Channel2]\npardoname=Sim Two\n");
    store_.ReadChannelTable(table.string());
    map_ = std::make_unique<CChannelMap>((jxtest::ScratchDir("map") / "devicemanager.dat").string());
    store_.SetChannelMap(map_.get());
    std::memcpy(savedAddress_, ProgramSettings.EpgGuideAddress, sizeof savedAddress_);
    // A visible parent is needed: the tests set the focus, click and read back what the page has
    // drawn.
    host_window_ = ::CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 900, 600, nullptr, nullptr,
                                    nullptr, nullptr);
  }
  // The page goes first, while its parent window, the store and the host it points to still exist.
  // The join comes before the address is put back, as a request reads that setting.
  void TearDown() override {
    page_.reset();
    if (host_window_) ::DestroyWindow(host_window_);
    store_.JoinRequestThread();
    std::memcpy(ProgramSettings.EpgGuideAddress, savedAddress_, sizeof savedAddress_);
    JxDestroyThreadWindows();
    JxSetRecorderClock({});
    if (hadZone_)
      setenv("TZ", savedZone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  // The document served from a local file, as an online update reads it.
  void LoadDocument() {
    // The path is kept because tv_grep is later given the same file, so both searches read one
    // document.
    document_ = (jxtest::ScratchDir("source") / "guide.xml").string();
    jxtest::WriteFileText(document_, kGuide);
    std::snprintf(ProgramSettings.EpgGuideAddress, sizeof ProgramSettings.EpgGuideAddress, "%s", document_.c_str());
    ASSERT_TRUE(store_.RequestInternetEPG());
    ASSERT_TRUE(jxtest::WaitFor("the update to end", [&] { return !store_.RequestRunning; }));
    // The page reads the store from this thread, so the request's thread must have ended first.
    store_.JoinRequestThread();
  }
  CEPGSearchDlg* Open(int mode, time_t from = 0, time_t to = 0) {
    // An earlier page is destroyed when the new one takes its place.
    page_ = std::make_unique<CEPGSearchDlg>(&store_, CWnd::FromHandle(host_window_), mode, &host_);
    // Map and time window must be set before Create: the page already lists its first results when
    // it opens.
    page_->SetChannelMap(map_.get());
    // A start of 0 means that no time window is set.
    if (from) page_->SetTimeWindow(CTime(from), CTime(to));
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return nothing.
    EXPECT_TRUE(page_->Create(IDD_EPG_SEARCH, CWnd::FromHandle(host_window_)));
    page_->ShowWindow(SW_SHOW);
    JxPumpMessages();
    EXPECT_NE(page_->ResultList(), nullptr);
    return page_.get();
  }
  // The user clicks into the keyword, types it and presses "Start search".
  void Search(const std::string& keyword) {
    // The keyword field must have the focus before typing, as the keys go to the focused window.
    // Each step is pumped through before the next, so the search button finds the complete
    // keyword.
    HWND edit = ::GetDlgItem(page_->GetSafeHwnd(), IDC_EPG_SEARCH_NAME);
    ::SetFocus(edit);
    JxPumpMessages();
    JxTypeText(keyword);
    JxPumpMessages();
    PostClick(page_->GetSafeHwnd(), IDC_EPG_SEARCH_START);
    JxPumpMessages();
  }
  struct Line {
    std::string channel, title;
  };
  // Reads the list in the order the view shows it, one line for each item.
  std::vector<Line> Lines() const {
    std::vector<Line> lines;
    CJX_JXTLCView* view = page_->ResultList()->GetView();
    for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextItem(i)) {
      // Starts out empty for the "No results" item, whose title column yields nothing.
      char title[256] = {};
      i->GetColumnText(EPG_SEARCH_COLUMN_TITLE, title, sizeof title);
      lines.push_back({i->GetText(), title});
    }
    return lines;
  }
  // Sorted, since the page groups by channel and tv_grep does not. Duplicates stay, so a programme
  // listed twice fails the comparison.
  static std::vector<std::string> Titles(const std::vector<Line>& lines) {
    std::vector<std::string> titles;
    for (const Line& l : lines) titles.push_back(l.title);
    std::sort(titles.begin(), titles.end());
    return titles;
  }
  // The store owns the entry once InsertEvent succeeds. If it refuses, the entry is still ours: it
  // is deleted and null is returned.
  EventListEntry* Put(DWORD key, const char* channel, time_t start, int minutes, const char* title, uint32_t flags) {
    auto* entry = new EventListEntry();
    entry->Event->start = start;
    entry->Event->end = start + minutes * 60;
    entry->Event->text[EPG_TEXT_TITLE] = title;
    entry->Event->word[EPG_WORD_FLAGS] = flags;
    if (!store_.InsertEvent(channel, key, entry, -1)) {
      delete entry;
      return nullptr;
    }
    return entry;
  }
  // A local time in June 2026, right only after SetUp has set the zone.
  static time_t At(int day, int hour, int minute) { return CTime(2026, 6, day, hour, minute, 0).GetTime(); }

  CJXEPG store_;
  std::unique_ptr<CChannelMap> map_;
  std::unique_ptr<CEPGSearchDlg> page_;
  Host host_;
  HWND host_window_ = nullptr;
  std::string document_;
  char savedAddress_[MAX_PATH] = {};
  std::string savedZone_;
  bool hadZone_ = false;
};

}  // namespace

// tv_grep serves as the independent judge: the page must list the titles it finds for the same
// keyword in the same fields.
TEST_F(SearchPage, AKeywordFindsWhatTvGrepFindsGroupedByChannel) {
  LoadDocument();
  Open(kEpgSearchPage);
  // The first search of the page has no keyword.
  ASSERT_EQ(Lines().size(), 1u);
  // The single line is the "No results" text, standing in the channel column.
  EXPECT_EQ(Lines()[0].channel, StringOf(5878));
  Search("harbour");
  const fs::path oracle = jxtest::ScratchDir("oracle") / "found.xml";
  // Any one of title, sub-title, description and country is enough, in either case. Category is
  // left out on purpose, as the page does not search it.
  ASSERT_TRUE(RunTool({"tv_grep", "-i", "--title", "harbour", "--or", "--sub-title", "harbour", "--or", "--desc", "harbour",
                   "--or", "--country", "harbour", document_},
                  oracle.string()))
      << "tv_grep";
  std::ifstream in(oracle);
  std::stringstream text;
  text << in.rdbuf();
  const std::string xml = text.str();
  std::vector<std::string> expected;
  // Whole programmes come back, so there is one title element for each match. "<sub-title" does
  // not fit the pattern, which wants "title" right after the bracket.
  const std::regex title("<title[^>]*>([^<]*)</title>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), title); it != std::sregex_iterator(); ++it)
    expected.push_back((*it)[1]);
  std::sort(expected.begin(), expected.end());
  // Without a fixed count, a tool that found nothing would agree with an empty list.
  ASSERT_EQ(expected.size(), 5u) << xml;
  const std::vector<Line> lines = Lines();
  EXPECT_EQ(Titles(lines), expected);
  // Listed under the table's names, one channel after the other.
  int changes = 0;
  // Two groups have exactly one change of channel between neighbours; mixed rows would have more.
  // Here "Sim One" has two matches and "Sim Two" three.
  for (size_t i = 1; i < lines.size(); ++i) changes += lines[i].channel != lines[i - 1].channel;
  EXPECT_EQ(changes, 1);
  for (const Line& l : lines) EXPECT_TRUE(l.channel == "Sim One" || l.channel == "Sim Two") << l.channel;
  // The first is selected, so its details can be asked for.
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page_->GetSafeHwnd(), IDC_EPG_SEARCH_MORE_INFO)));
}

TEST_F(SearchPage, AnEmptyKeywordGivesNoResultsAndThePromptComesBack) {
  LoadDocument();
  Open(kEpgSearchPage);
  HWND edit = ::GetDlgItem(page_->GetSafeHwnd(), IDC_EPG_SEARCH_NAME);
  char shown[128] = {};
  ::GetWindowText(edit, shown, sizeof shown);
  // String 2612 is the prompt the field shows while no keyword has been typed.
  EXPECT_EQ(std::string(shown), StringOf(2612));
  // Clicking in and out again leaves the prompt; searching finds nothing.
  Search("");
  ::GetWindowText(edit, shown, sizeof shown);
  EXPECT_EQ(std::string(shown), StringOf(2612));
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0].channel, StringOf(5878));
  // The button may be enabled only while an item is selected; whether the "No results" line is
  // selected is left open.
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page_->GetSafeHwnd(), IDC_EPG_SEARCH_MORE_INFO)) &&
               page_->ResultList()->GetFirstSelectedItem() == nullptr);
}

TEST_F(SearchPage, TheTipListShowsTheDaysTipsAndNarrowsByKeyword) {
  CHANNEL_LIST_ENTRY* device = nullptr;
  TSettings row{};
  row.nId = 1;
  std::strcpy(row.szVideoDriver, "bda");
  // Only the address is used, to give the device an identity. There is no COM object behind it, so
  // a call through the pointer would crash.
  int tuner = 0;
  ASSERT_EQ(map_->AttachDevice(reinterpret_cast<IUnknown*>(&tuner), &row, "Receiver"), S_OK);
  device = map_->GetCurrentDevice();
  CHANNEL_LIST_ENTRY* aven = CChannelMap::NewEntry();
  aven->nType = ENTRY_KIND_CHANNEL;
  aven->nChannel = 0x10002;
  std::strcpy(aven->szName, "Aven");
  ASSERT_EQ(map_->AddEntry(aven, device, 0), aven);
  // The links between device and channel are set by hand in both directions, so the channel can be
  // reached from its device and the device from it.
  aven->pParent = device;
  device->pFirstChild = aven;
  const DWORD key = map_->GetChannelKey(aven);
  // The day after tomorrow runs from 12 June 05:00 to 13 June 05:00.
  Put(key, "Aven", At(12, 4, 0), 60, "Early tip", kEpgEventTip);      // ends before the day
  // The day is half open, and overlap decides. 04:30 to 05:30 reaches past 05:00 and counts, while
  // "Early tip" ends exactly at 05:00 and does not. At the far end "Night tip" starts before 05:00
  // on the 13th and counts; "Next day tip" starts exactly then and is left out.
  Put(key, "Aven", At(12, 4, 30), 60, "Overlapping tip", kEpgEventTip);
  Put(key, "Aven", At(12, 20, 15), 90, "Evening film tip", kEpgEventTip);
  Put(key, "Aven", At(12, 21, 45), 30, "No tip", 0);
  Put(key, "Aven", At(13, 4, 30), 60, "Night tip", kEpgEventTip);
  Put(key, "Aven", At(13, 5, 0), 60, "Next day tip", kEpgEventTip);
  Open(kEpgTipList, At(12, 5, 0), At(13, 5, 0));
  EXPECT_EQ(Titles(Lines()), (std::vector<std::string>{"Evening film tip", "Night tip", "Overlapping tip"}));
  for (const Line& l : Lines()) EXPECT_EQ(l.channel, "Aven");
  // Capitals still find "Evening film tip", so the tip list's filter ignores case too.
  Search("FILM");
  EXPECT_EQ(Titles(Lines()), (std::vector<std::string>{"Evening film tip"}));
}

TEST_F(SearchPage, TheColumnsAndTheDurationOrder) {
  // Both entries live on the stack and the items are used without a window, so only text and
  // comparison are tested.
  EventListEntry shortOne, longOne;
  shortOne.Event->start = At(10, 20, 15);
  shortOne.Event->end = At(10, 20, 45);
  longOne.Event->start = At(10, 19, 0);
  longOne.Event->end = At(10, 20, 30);
  CEPGSearchDlgJXTLCItem a(&shortOne, 1, "B channel"), b(&longOne, 2, "a channel"), none(nullptr, 0, "No results");
  char text[64] = {};
  ASSERT_TRUE(a.GetColumnText(EPG_SEARCH_COLUMN_DURATION, text, sizeof text));
  EXPECT_STREQ(text, "30 Min.");
  ASSERT_TRUE(a.GetColumnText(EPG_SEARCH_COLUMN_TIME, text, sizeof text));
  EXPECT_EQ(std::string(text), FormatLocaleTime(CTime(shortOne.Event->start), kTimeNoSeconds).GetString());
  ASSERT_TRUE(a.GetColumnText(EPG_SEARCH_COLUMN_DATE, text, sizeof text));
  EXPECT_EQ(std::string(text), FormatLocaleShortDate(CTime(shortOne.Event->start)).GetString());
  // False tells the caller that the column has no text of its own here and the item's main text
  // applies.
  EXPECT_FALSE(a.GetColumnText(EPG_SEARCH_COLUMN_CHANNEL, text, sizeof text)) << "the item's own text";
  EXPECT_FALSE(none.GetColumnText(EPG_SEARCH_COLUMN_TITLE, text, sizeof text));
  // Four bytes hold three characters and the terminator, so "30 Min." is cut to "30 ".
  char tiny[4] = {};
  ASSERT_TRUE(a.GetColumnText(EPG_SEARCH_COLUMN_DURATION, tiny, sizeof tiny));
  EXPECT_STREQ(tiny, "30 ");
  CEPGSearchDlgJXTLC list(nullptr);
  // 30 minutes against 90. By time the order turns round, as the shorter programme starts later,
  // at 20:15 against 19:00.
  EXPECT_EQ(list.CompareItems(&a, &b, EPG_SEARCH_COLUMN_DURATION, 0), -1);
  EXPECT_EQ(list.CompareItems(&b, &a, EPG_SEARCH_COLUMN_DURATION, 0), 1);
  EXPECT_EQ(list.CompareItems(&a, &b, EPG_SEARCH_COLUMN_TIME, 0), 1);
  // By character code "B" would come before "a"; without case, "a channel" comes first.
  EXPECT_EQ(list.CompareItems(&a, &b, EPG_SEARCH_COLUMN_CHANNEL, 0), 1) << "case is ignored";
  // A width of 600: the title a third, the other four the rest in quarters.
  EXPECT_EQ(CEPGSearchDlg::ColumnWidths(600), "0,100,200,100,100,100");
}

TEST_F(SearchPage, DetailsOpenFromMoreInfoAndEnterAndBackShowsTheGrid) {
  LoadDocument();
  TestTimer timer((jxtest::ScratchDir("rec") / "JX_RecEventList.log").string());
  timer.SetChannelMap(map_.get());
  timer.SetGuide(&store_);
  // The dialog is registered through a global pointer while timer is a local, so the pointer has
  // to be cleared before the test returns.
  SetEPGDialog(&timer);
  Open(kEpgSearchPage);
  Search("harbour");
  // The first row is the selected one, so both ways to the details must report its title.
  const std::string first = Lines()[0].title;
  PostClick(page_->GetSafeHwnd(), IDC_EPG_SEARCH_MORE_INFO);
  JxPumpMessages();
  // Enter in the list.
  HWND control = page_->ResultList()->GetView()->GetControlWindow();
  ::SetFocus(control);
  JxPumpMessages();
  // The program's loop offers each key to the windows from the target up
  // before it is dispatched.
  ::PostMessage(control, WM_KEYDOWN, VK_RETURN, 0);
  ::PostMessage(control, WM_CHAR, '\r', 0);
  ::PostMessage(control, WM_KEYUP, VK_RETURN, 0);
  MSG m;
  // The count is bounded, so windows that keep posting messages to each other cannot hang the
  // test.
  for (int n = 0; n < 100000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
    bool taken = false;
    // Stops at the first window that takes the message. Windows without a lasting CWnd object are
    // passed over.
    for (HWND h = m.hwnd; h && !taken; h = ::GetParent(h))
      if (CWnd* w = CWnd::FromHandlePermanent(h)) taken = w->PreTranslateMessage(&m) != 0;
    // A message that was taken must not be dispatched as well, or Enter would act twice.
    if (taken) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  JxPumpMessages();
  // One title from "More info..." and one from Enter.
  EXPECT_EQ(timer.shown, (std::vector<std::string>{first, first}));
  EXPECT_EQ(host_.grid, 0) << "Enter in the list is not Back";
  // Enter in the keyword searches; elsewhere "Back" goes to the grid.
  ::SetFocus(::GetDlgItem(page_->GetSafeHwnd(), IDC_EPG_SEARCH_NAME));
  JxPumpMessages();
  // OnOK serves both purposes and the focus decides: in the keyword field it searches, so the grid
  // is not asked for. The click on the button below is what leads back.
  page_->OnOK();
  EXPECT_EQ(host_.grid, 0);
  PostClick(page_->GetSafeHwnd(), IDOK);
  JxPumpMessages();
  EXPECT_EQ(host_.grid, 1);
  SetEPGDialog(nullptr);
}

// The keyword stood at the top edge of its field in a smaller font than its
// label: it is written in the label's font, its line in the field's middle.
TEST_F(SearchPage, TheKeywordStandsInTheMiddleOfItsFieldInTheLabelsFont) {
  Open(kEpgSearchPage);
  // Types the label's own wording, since ink heights can only be compared between the same
  // letters: the "K" reaches up and the "y" down.
  Search("Keyword:");
  HWND edit = ::GetDlgItem(page_->GetSafeHwnd(), IDC_EPG_SEARCH_NAME);
  HWND label = ::GetDlgItem(page_->GetSafeHwnd(), IDC_EPG_SEARCH_LABEL);
  ASSERT_TRUE(edit && label);
  // No caret in the field.
  ::SetFocus(::GetDlgItem(page_->GetSafeHwnd(), IDC_EPG_SEARCH_START));
  ::InvalidateRect(edit, nullptr, TRUE);
  ::InvalidateRect(label, nullptr, TRUE);
  JxPumpMessages();
  // The ink of a picture: the pixels far from its ground (the colour at its
  // lower right corner).
  auto ink = [](const QImage& picture, int inset) {
    // The corner is taken inside the inset, so a frame around the field is not mistaken for the
    // ground.
    const QRgb ground = picture.pixel(picture.width() - 1 - inset, picture.height() - 1 - inset);
    QRect box;
    for (int y = inset; y < picture.height() - inset; ++y)
      for (int x = inset; x < picture.width() - inset; ++x) {
        const QRgb p = picture.pixel(x, y);
        // A difference of more than 60 grey levels leaves out the faint edge pixels of smoothed
        // letters.
        if (std::abs(qGray(p) - qGray(ground)) > 60) box |= QRect(x, y, 1, 1);
      }
    return box;
  };
  const QImage field = JxReadWindowPixels(edit, true);
  // An inset of 2 keeps the field's border out of the ink.
  const QRect typed = ink(field, 2);
  ASSERT_FALSE(typed.isEmpty());
  // QRect::bottom() is the last row inside the box, hence the + 1: ink in rows 5 to 12 has its
  // middle at 9.0.
  const double middle = (typed.top() + typed.bottom() + 1) / 2.0;
  EXPECT_NEAR(middle, field.height() / 2.0, 1.0) << "ink rows " << typed.top() << ".." << typed.bottom()
                                                   << " of " << field.height();
  // The same text in one font is as high in the field as in the label.
  const QRect written = ink(JxReadWindowPixels(label, true), 0);
  ASSERT_FALSE(written.isEmpty());
  EXPECT_EQ(typed.height(), written.height())
      << "keyword " << typed.height() << " px high, its label " << written.height();
}

// The results are a flat list: no tree connectors before the channel names.
TEST_F(SearchPage, TheResultsDrawNoTreeLines) {
  LoadDocument();
  Open(kEpgSearchPage);
  Search("harbour");
  // The first row is skipped below, so three rows leave at least two to look at.
  ASSERT_GE(Lines().size(), 3u);
  CJX_JXTLCView* view = page_->ResultList()->GetView();
  HWND list = view->GetControlWindow();
  ASSERT_TRUE(list);
  ::InvalidateRect(list, nullptr, TRUE);
  JxPumpMessages();
  const QImage picture = JxReadWindowPixels(list, true);
  // The rows after the selected first one, before the channel's text: the
  // tree lists draw their connectors there in the skin's line colour.
  const QRgb line = qRgb(104, 112, 128);
  int connectors = 0;
  // Starts at the second item, as the selected first row is drawn in other colours.
  CJX_JXTLCViewItem* item = view->GetNextItem(view->GetFirstItem());
  for (; item; item = view->GetNextItem(item)) {
    RECT r{};
    ASSERT_TRUE(view->GetItemRect(item, &r));
    // Clipped to the picture: a row may lie partly or wholly outside the visible list, and pixels
    // there cannot be read.
    for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, picture.height()); ++y)
      for (int x = 1; x < 24 && x < picture.width(); ++x) connectors += picture.pixel(x, y) == line;
  }
  EXPECT_EQ(connectors, 0);
}

// The rows and the header write in the page's label face, and the channel
// names start where the header's "Channel" does.
TEST_F(SearchPage, TheFirstColumnsTextStartsUnderItsHeadersTitleInTheLabelsFace) {
  LoadDocument();
  Open(kEpgSearchPage);
  Search("harbour");
  ASSERT_GE(Lines().size(), 3u);
  CJX_JXTLCView* view = page_->ResultList()->GetView();
  HWND list = view->GetControlWindow();
  HWND label = ::GetDlgItem(page_->GetSafeHwnd(), IDC_EPG_SEARCH_LABEL);
  ASSERT_TRUE(list && label);
  LOGFONT labelFace{}, rowFace{};
  // GetObject returns the number of bytes it wrote, so a missing font fails here and not in the
  // comparisons after it.
  ASSERT_EQ(::GetObject(reinterpret_cast<HFONT>(::SendMessage(label, WM_GETFONT, 0, 0)), sizeof labelFace, &labelFace),
            static_cast<int>(sizeof labelFace));
  view->GetFont(&rowFace);
  EXPECT_EQ(rowFace.lfHeight, labelFace.lfHeight);
  EXPECT_STREQ(rowFace.lfFaceName, labelFace.lfFaceName);
  EXPECT_EQ(view->GetHeaderAppearance().lfFont.lfHeight, labelFace.lfHeight);
  ::InvalidateRect(list, nullptr, TRUE);
  JxPumpMessages();
  const QImage picture = JxReadWindowPixels(list, true);
  // The first text pixel of a band, in the list's text colour.
  auto firstInk = [&](int top, int bottom) {
    // Goes column by column, so the first hit is the leftmost pixel of the text. Only the left
    // quarter is searched, and -1 means that no ink was found.
    for (int x = 0; x < picture.width() / 4; ++x)
      for (int y = std::max(top, 0); y < std::min(bottom, picture.height()); ++y) {
        const QColor c = picture.pixelColor(x, y);
        // The three channel differences are added up, which lets slightly blended pixels count:
        // (200, 200, 200) gives 24 + 28 + 36 = 88 and is still ink.
        if (std::abs(c.red() - 224) + std::abs(c.green() - 228) + std::abs(c.blue() - 236) < 90) return x;
      }
    return -1;
  };
  // The header's rectangle is in screen coordinates and the picture in the list's own, so both
  // corners are converted before use.
  RECT header = view->GetHeaderWindowRect();
  ::MapWindowPoints(nullptr, list, reinterpret_cast<POINT*>(&header), 2);
  ASSERT_GT(header.bottom, header.top);
  // The second row: the first is selected and writes in the selection's colour.
  RECT row{};
  ASSERT_TRUE(view->GetItemRect(view->GetNextItem(view->GetFirstItem()), &row));
  // Two rows are cut off at the header's top and bottom, so that its edge lines are not taken for
  // text.
  const int title = firstInk(header.top + 2, header.bottom - 2), channel = firstInk(row.top, row.bottom);
  ASSERT_GE(title, 0);
  ASSERT_GE(channel, 0);
  // One pixel of play is allowed, because "C" and the first letter of a channel name need not
  // begin at the same pixel of their cells.
  EXPECT_NEAR(channel, title, 1) << "the channel's text at " << channel << ", the header's title at " << title;
}
