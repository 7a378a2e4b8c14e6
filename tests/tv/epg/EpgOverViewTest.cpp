// The guide's main window: its pages (grid, search page, tip list of the day
// chosen), the DVB update over the channels marked for programme data one
// after the other, a single channel's update, the message without marked
// channels, the progress text, closing refused during an online update, and
// the grid waiting for the day files to load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/files/ProgramFolders.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/layout/RemoteControlConsumer.h"
#include "outside/jxtlc/JXTreeListCtrl.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "platform/win/Threads.h"
#include "capture/dscapturectrl/AnalogTuner.h"
#include "records/ChannelList.h"
#include "support/TestSupport.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/EpgInterface.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/EpgOverView.h"
#include "tv/epg/RecorderClock.h"

namespace {

// Loads a text by id, so that the expectations compare against the string table itself and not
// against a second copy of its wording.
std::string StringOf(unsigned id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

// A tuner that only notes the names it is asked to tune. It isn't reference counted: AddRef and
// Release answer 1 and free nothing, so whoever declares it owns it and must keep it alive longer
// than the channel map it is attached to.
struct RecordingTuner : IJXTuner {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Tune(CHANNEL_LIST_ENTRY* entry) override {
    // A null entry is noted as an empty name, so the length of the list still equals the number of
    // Tune calls.
    tuned.push_back(entry ? entry->szName : "");
    return S_OK;
  }
  HRESULT SetScanState(JXScanState*, LONG) override { return S_OK; }
  HRESULT GetTuningState(JXScanState*, LONG) override { return S_OK; }
  HRESULT ShowChannelPage(JXChannelPageRequest*) override { return S_OK; }
  std::vector<std::string> tuned;
};

// A receiver whose guide collection knows `count` marked channels.
class FakeEpg : public CEPGInterface {
 public:
  explicit FakeEpg(int count) : count_(count) {}
  void ClearEpgFiles(BOOL all) override { cleared.push_back(all != 0); }
  // Goes back to the first channel and fails when none is marked. The index becomes 0 even then,
  // so the return value has to be asked and not the index.
  BOOL SetFirstEpgInfoChannel() override {
    index_ = 0;
    return count_ > 0;
  }
  // The call is counted before the end is checked, so a refused step counts too. With three
  // channels the index goes 0, 1, 2; the third call returns FALSE and leaves it at 2.
  BOOL SetNextEpgInfoChannel() override {
    ++nexts;
    if (index_ + 1 >= count_) return FALSE;
    ++index_;
    return TRUE;
  }
  int GetEpgChannelCount() override { return count_; }
  int GetEpgChannelIndex() override { return index_; }
  // Names count from 1: index 0 gives "Station 1".
  void GetEpgChannelName(std::string* name) override { *name = "Station " + std::to_string(index_ + 1); }
  // Counts the collection and puts nothing into the guide; a test sees from the count how many
  // channels were fetched.
  void GetEvents(IDvbEventGuide*) override { ++delivered; }
  std::vector<bool> cleared;
  int nexts = 0, delivered = 0;

 private:
  int count_;
  int index_ = -1;
};

// The window with its surroundings replaced: source, start of a request, message box and settings
// dialog are answered here and recorded. `guide` must be set before a request starts, because
// StartDvbRequest writes to it without asking; neither `guide` nor `epg` is owned.
class TestOverView : public CEPGOverView {
 public:
  using CEPGOverView::CEPGOverView;
  CEPGInterface* DvbSource() override { return epg; }
  bool IsDigitalSource() const override { return true; }
  // Keeps the status text as it stands when the request begins, which gives one entry per
  // requested channel. The request then counts as running until Finish or the test clears the
  // flag.
  bool StartDvbRequest() override {
    statuses.push_back(Status());
    guide->RequestRunning = true;
    return true;
  }
  void Message(const std::string& text) override { messages.push_back(text); }
  // Counts the call and returns false without opening a dialog, so no test waits for input.
  bool RunSettings() override {
    ++settingsRuns;
    return false;
  }
  int settingsRuns = 0;
  std::string Status() const {
    // Zeroed, so that a control delivering no text reads as an empty string.
    char text[256] = {};
    ::GetDlgItemText(m_hWnd, IDC_EPG_OVERVIEW_STATUS, text, sizeof text);
    return text;
  }
  // The request's end as the update timer sees it.
  void Finish() {
    // The flag has to be down before the timer message, otherwise the window would still see a
    // running request. SendMessage returns after the handler has run, and the handler may have
    // started the next channel by then, so the flag can be up again when Finish returns.
    guide->RequestRunning = false;
    ::SendMessage(m_hWnd, WM_TIMER, TIMER_EPG_OVERVIEW_UPDATE, 0);
    JxPumpMessages();
  }
  CEPGInterface* epg = nullptr;
  CJXEPG* guide = nullptr;
  std::vector<std::string> statuses, messages;
};

class OverView : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied because setenv may invalidate the pointer from getenv. `hadZone_` tells
    // a variable that was empty from one that was not set at all.
    if (const char* zone = std::getenv("TZ")) savedZone_ = zone, hadZone_ = true;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // Today is fixed to Wednesday, 10 June 2026, 18:00. The zone is set beforehand because CTime
    // converts local time; day offsets in the tests count from this date, so 2 means Friday the
    // 12th.
    JxSetRecorderClock([] { return CTime(2026, 6, 10, 18, 0, 0).GetTime(); });
    map_ = std::make_unique<CChannelMap>((jxtest::ScratchDir("map") / "devicemanager.dat").string());
    TSettings row{};
    row.nId = 1;
    std::strcpy(row.szVideoDriver, "bda");
    ASSERT_EQ(map_->AttachDevice(static_cast<IUnknown*>(&tuner_), &row, "Receiver"), S_OK);
    CHANNEL_LIST_ENTRY* device = map_->GetCurrentDevice();
    arte_ = CChannelMap::NewEntry();
    arte_->nType = ENTRY_KIND_CHANNEL;
    arte_->nChannel = 0x10002;
    std::strcpy(arte_->szName, "Aven");
    ASSERT_EQ(map_->AddEntry(arte_, device, 0), arte_);
    // The tests link device and channel by hand in both directions: the parent on the channel, the
    // first child on the device.
    arte_->pParent = device;
    device->pFirstChild = arte_;
    guide_.SetEpgFolder(jxtest::ScratchDir("epg").string());
    guide_.SetChannelMap(map_.get());
    timer_ = std::make_unique<CEPGDlg>((jxtest::ScratchDir("rec") / "JX_RecEventList.log").string());
    timer_->SetChannelMap(map_.get());
    // Registers the timer dialog as the global one. It is a plain pointer, so TearDown takes it
    // back before the dialog is deleted.
    SetEPGDialog(timer_.get());
  }
  // Takes things down in the reverse order of their use: the window first, as it works on the
  // guide, then the global dialog pointer, then the dialog itself. Clock and time zone go back
  // last, so the next test starts with the process as it was.
  void TearDown() override {
    if (view_ && view_->GetSafeHwnd()) view_->DestroyWindow();
    view_.reset();
    SetEPGDialog(nullptr);
    timer_.reset();
    JxDestroyThreadWindows();
    JxSetRecorderClock({});
    if (hadZone_)
      setenv("TZ", savedZone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  // Adds an event of the given length to the fixture's channel; 90 minutes end 5400 seconds after
  // the start. The guide keeps the entry when InsertEvent succeeds. When it is refused, the entry
  // still belongs to this method and is deleted here.
  void Put(time_t start, int minutes, const char* title, uint32_t flags) {
    auto* entry = new EventListEntry();
    entry->Event->start = start;
    entry->Event->end = start + minutes * 60;
    entry->Event->text[EPG_TEXT_TITLE] = title;
    entry->Event->word[EPG_WORD_FLAGS] = flags;
    if (!guide_.InsertEvent("Aven", map_->GetChannelKey(arte_), entry, -1)) delete entry;
  }
  // Guide and source are handed over before Create, so they are there while the window builds its
  // first page. Events and flags that page should show must therefore be in the guide before Open
  // is called. A failed Create is reported with EXPECT, since ASSERT can't be used in a function
  // that returns a value.
  TestOverView* Open(CEPGInterface* epg = nullptr) {
    view_ = std::make_unique<TestOverView>(nullptr, (jxtest::ScratchDir("table") / "EPGChannelTable.ini").string());
    view_->SetGuide(&guide_);
    view_->guide = &guide_;
    view_->epg = epg;
    EXPECT_TRUE(view_->Create(IDD_EPG_OVERVIEW, nullptr));
    view_->ShowWindow(SW_SHOW);
    JxPumpMessages();
    return view_.get();
  }
  // Sends the command straight to the window, without going through a button. That serves menu
  // commands such as ID_EPG_UPDATE_DVB as well, but a disabled button doesn't stop it; tests check
  // the enabled state with Enabled.
  void Press(int id) {
    ::SendMessage(view_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    JxPumpMessages();
  }
  bool Enabled(int id) const { return ::IsWindowEnabled(::GetDlgItem(view_->GetSafeHwnd(), id)) != 0; }
  std::string ItemText(int id) const {
    char text[64] = {};
    ::GetDlgItemText(view_->GetSafeHwnd(), id, text, sizeof text);
    return text;
  }
  // Local Berlin time in June 2026, the month of the fixed clock: At(10, 20, 15) is this evening
  // at 20:15.
  static time_t At(int day, int hour, int minute) { return CTime(2026, 6, day, hour, minute, 0).GetTime(); }

  // Declared before the map that is attached to it, so it is destroyed after that map.
  RecordingTuner tuner_;
  std::unique_ptr<CChannelMap> map_;
  CHANNEL_LIST_ENTRY* arte_ = nullptr;
  CJXEPG guide_;
  std::unique_ptr<CEPGDlg> timer_;
  std::unique_ptr<TestOverView> view_;
  std::string savedZone_;
  bool hadZone_ = false;
};

}  // namespace

namespace {

// The "position" of a section of the shipped grid page skin.
RECT ShippedGridPagePosition(const char* section) {
  char path[MAX_PATH] = {};
  GetPathInProgramFolder(path, "Bitmaps/jxgui.4.0/vcr/CEPGOverViewProgramm.ini", sizeof path);
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  RECT r{};
  const size_t at = text.find(std::string("[") + section + "]");
  const size_t key = at == std::string::npos ? at : text.find("position = ", at);
  int l = 0, t = 0, rr = 0, b = 0;
  if (key != std::string::npos && std::sscanf(text.c_str() + key, "position = %d, %d, %d, %d", &l, &t, &rr, &b) == 4)
    r = RECT{l, t, rr, b};
  return r;
}

// The child's rectangle in the client coordinates of `window`. A null source stands for the
// screen, and the rectangle is converted as two points, its upper left and lower right corner.
RECT InWindow(HWND child, HWND window) {
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

TEST_F(OverView, TheGridPageShowsItsGridAndChannelListAtTheSkinsPlacesGrownWithThePage) {
  Put(At(10, 20, 15), 90, "Tonight's film", 0);
  Open();
  CEPGProgrammDlg* page = view_->GridPage();
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->Grid(), nullptr);
  ASSERT_NE(page->ChannelList(), nullptr);
  const RECT skinGrid = ShippedGridPagePosition("IDC_EPG_PROGRAMM_PLACEHOLDER");
  const RECT skinList = ShippedGridPagePosition("IDC_EPG_CHANNELLIST");
  // An empty rectangle would mean that the skin was not read, and the comparisons below would have
  // nothing to go by.
  ASSERT_GT(skinGrid.right, skinGrid.left);
  const HWND hwnd = page->GetSafeHwnd();
  const RECT grid = InWindow(page->Grid()->GetSafeHwnd(), hwnd);
  const RECT list = InWindow(page->ChannelList()->GetView()->GetControlWindow(), hwnd);
  RECT client{};
  ::GetClientRect(hwnd, &client);
  // The window's page is larger than the skin's: the places keep their
  // corners, the grid grows to the right and both grow downwards, 4 pixels
  // inside the page's frame of 4.
  EXPECT_GT(client.right, 780);
  EXPECT_EQ(grid.left, skinGrid.left);
  EXPECT_EQ(grid.top, skinGrid.top);
  EXPECT_EQ(list.left, skinList.left);
  EXPECT_EQ(list.top, skinList.top);
  EXPECT_EQ(list.right, skinList.right);
  EXPECT_EQ(client.right - grid.right, 8);
  EXPECT_EQ(client.bottom - grid.bottom, 8);
  EXPECT_EQ(list.bottom, grid.bottom);
  EXPECT_LE(list.right, grid.left);
}

TEST_F(OverView, ThePagesSwitchAndTheTipsAreThoseOfTheChosenDay) {
  // Each event rules out one mistake: the first has the flag but the wrong day, the third the
  // right day but no flag. The second alone may appear in the list.
  Put(At(10, 20, 15), 90, "Tonight's tip", kEpgEventTip);
  Put(At(12, 20, 15), 90, "Friday's tip", kEpgEventTip);
  Put(At(12, 22, 0), 60, "Friday's film", 0);
  Open();
  EXPECT_EQ(view_->PageShown(), CEPGOverView::kGrid);
  ASSERT_NE(view_->GridPage(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(view_->GridPage()->GetSafeHwnd()));
  Press(IDC_EPG_OVERVIEW_SEARCH);
  EXPECT_EQ(view_->PageShown(), CEPGOverView::kSearch);
  // The grid page is gone while the search page is shown, so a pointer from GridPage must be
  // fetched again after a switch.
  EXPECT_EQ(view_->GridPage(), nullptr);
  ASSERT_NE(view_->SearchPage(), nullptr);
  EXPECT_EQ(::IsDlgButtonChecked(view_->GetSafeHwnd(), IDC_EPG_OVERVIEW_SEARCH), BST_CHECKED);
  Press(IDC_EPG_OVERVIEW_SEARCH);
  EXPECT_EQ(view_->PageShown(), CEPGOverView::kGrid);
  EXPECT_EQ(::IsDlgButtonChecked(view_->GetSafeHwnd(), IDC_EPG_OVERVIEW_SEARCH), BST_UNCHECKED);
  // The day after tomorrow chosen in the grid: its tips.
  view_->SetSelectedDay(2);
  Press(IDC_EPG_OVERVIEW_TIPS);
  ASSERT_EQ(view_->PageShown(), CEPGOverView::kTips);
  // The tip list has no page class of its own here; its rows are read from the search page's
  // result list.
  CJX_JXTLCView* list = view_->SearchPage()->ResultList()->GetView();
  std::vector<std::string> titles;
  for (CJX_JXTLCViewItem* i = list->GetFirstItem(); i; i = list->GetNextItem(i)) {
    char title[64] = {};
    i->GetColumnText(EPG_SEARCH_COLUMN_TITLE, title, sizeof title);
    titles.push_back(title);
  }
  EXPECT_EQ(titles, std::vector<std::string>{"Friday's tip"});
  // "Back" on the page returns to the grid.
  view_->SearchPage()->OnOK();
  JxPumpMessages();
  EXPECT_EQ(view_->PageShown(), CEPGOverView::kGrid);
}

TEST_F(OverView, TheDvbUpdateRunsOverTheMarkedChannelsOneAfterTheOther) {
  FakeEpg epg(3);
  Open(&epg);
  Press(ID_EPG_UPDATE_DVB);
  EXPECT_EQ(view_->UpdateMode(), 0);
  EXPECT_FALSE(Enabled(IDC_EPG_OVERVIEW_SETUP));
  EXPECT_FALSE(Enabled(IDC_EPG_OVERVIEW_SEARCH));
  EXPECT_TRUE(Enabled(IDC_EPG_OVERVIEW_PROGRAM)) << "for Cancel";
  // The button press has started Station 1. The first two ends start Station 2 and 3; at the
  // third, SetNextEpgInfoChannel finds no further channel and the update is over.
  view_->Finish();
  view_->Finish();
  view_->Finish();
  const std::string format = StringOf(5710);
  auto status = [&](int index) {
    std::string s = format;
    const std::string name = "Station " + std::to_string(index);
    s.replace(s.find("%s"), 2, name);
    s.replace(s.find("%s"), 2, "Channel " + std::to_string(index) + "3");
    return s;
  };
  EXPECT_EQ(view_->statuses, (std::vector<std::string>{status(1), status(2), status(3)}));
  EXPECT_EQ(epg.delivered, 3);
  // The files are cleared once for the whole run and with `all` set, not again for each channel.
  EXPECT_EQ(epg.cleared, std::vector<bool>{true});
  EXPECT_EQ(view_->Status(), " ");
  EXPECT_TRUE(Enabled(IDC_EPG_OVERVIEW_SETUP)) << "ended after the third channel";
  EXPECT_FALSE(guide_.RequestRunning);
}

TEST_F(OverView, ASingleChannelsUpdateEndsAfterThatChannel) {
  FakeEpg epg(3);
  Open(&epg);
  CHANNEL_ID channel;
  channel.Name = "Aven";
  channel.DWID = map_->GetChannelKey(arte_);
  view_->UpdateSingleChannel(channel);
  ASSERT_EQ(view_->statuses.size(), 1u);
  EXPECT_EQ(tuner_.tuned, std::vector<std::string>{"Aven"});
  // An update of one channel clears with `all` false, in contrast to the run over the marked
  // channels.
  EXPECT_EQ(epg.cleared, std::vector<bool>{false});
  view_->Finish();
  // The receiver has three marked channels, but the window doesn't even ask for the next one, and
  // no second status is recorded.
  EXPECT_EQ(epg.nexts, 0);
  EXPECT_EQ(view_->statuses.size(), 1u);
  EXPECT_TRUE(Enabled(IDC_EPG_OVERVIEW_SETUP));
}

TEST_F(OverView, WithoutMarkedChannelsTheUserIsToldHowToGetData) {
  FakeEpg epg(0);
  Open(&epg);
  Press(ID_EPG_UPDATE_DVB);
  ASSERT_EQ(view_->messages.size(), 1u);
  // rfind with position 0 can match at the start only, so this tests how the message begins.
  EXPECT_EQ(view_->messages[0].rfind("No entries available.", 0), 0u);
  EXPECT_NE(view_->messages[0].find("\"" + StringOf(5436) + "\""), std::string::npos);
  // No status recorded means that no request was started.
  EXPECT_TRUE(view_->statuses.empty());
  EXPECT_TRUE(Enabled(IDC_EPG_OVERVIEW_SETUP));
}

TEST_F(OverView, TheProgressTextAndClosingDuringAnOnlineUpdate) {
  Open();
  view_->SetProgress(0);
  // Zero is shown as a single blank and not as "0%".
  EXPECT_EQ(ItemText(IDC_EPG_OVERVIEW_PERCENT), " ");
  view_->SetProgress(42);
  EXPECT_EQ(ItemText(IDC_EPG_OVERVIEW_PERCENT), "42%");
  // An online update cannot be cancelled: the window stays.
  guide_.RequestRunning = true;
  Press(IDC_EPG_OVERVIEW_CLOSE);
  ASSERT_EQ(view_->messages.size(), 1u);
  EXPECT_EQ(view_->messages[0], StringOf(7347));
  EXPECT_TRUE(::IsWindow(view_->GetSafeHwnd()));
  // Lowered again so that TearDown doesn't destroy the window in the middle of a request.
  guide_.RequestRunning = false;
}

TEST_F(OverView, TheGridWaitsForTheDayFilesToLoad) {
  Put(At(10, 20, 15), 90, "Film", 0);
  // Set before Open, so the page is built while loading. The film is already in the guide, yet the
  // page holds a single loading element in its place.
  guide_.LoadRunning = true;
  Open();
  ASSERT_NE(view_->GridPage(), nullptr);
  ASSERT_EQ(view_->GridPage()->Elements().size(), 1u);
  EXPECT_EQ(view_->GridPage()->Elements()[0].Type, SUB_ELEMENT::kLoading);
  guide_.LoadRunning = false;
  ::SendMessage(view_->GetSafeHwnd(), WM_TIMER, TIMER_EPG_OVERVIEW_LOAD, 0);
  JxPumpMessages();
  bool film = false;
  // Elements without an event are passed over before the start time is compared.
  for (const SUB_ELEMENT& e : view_->GridPage()->Elements()) film = film || (e.Event && e.Event->start == At(10, 20, 15));
  EXPECT_TRUE(film);
}

TEST_F(OverView, TheRemoteControlMovesInTheGridAndInTheResults) {
  Put(At(10, 20, 0), 60, "First", 0);
  Put(At(10, 21, 0), 60, "Second", kEpgEventTip);
  Open();
  ::SetActiveWindow(view_->GetSafeHwnd());
  CEPGProgrammDlg* grid = view_->GridPage();
  ASSERT_NE(grid, nullptr);
  int first = -1, second = -1;
  // The places of the two events in the element list are looked up, as other elements may stand
  // between or before them.
  for (size_t k = 0; k < grid->Elements().size(); ++k) {
    const SUB_ELEMENT& e = grid->Elements()[k];
    if (e.Event && e.Event->text[EPG_TEXT_TITLE] == "First") first = static_cast<int>(k);
    if (e.Event && e.Event->text[EPG_TEXT_TITLE] == "Second") second = static_cast<int>(k);
  }
  ASSERT_GE(first, 0);
  ::SetFocus(grid->Grid()->GetSafeHwnd());
  grid->SetHotElement(first);
  view_->OnRemoteCommand(kRemoteDown, 0);
  EXPECT_EQ(grid->HotElement(), second);
  view_->OnRemoteCommand(kRemoteUp, 0);
  EXPECT_EQ(grid->HotElement(), first);
  // On the tip list the moves go through the results.
  Press(IDC_EPG_OVERVIEW_SEARCH);
  HWND edit = ::GetDlgItem(view_->SearchPage()->GetSafeHwnd(), IDC_EPG_SEARCH_NAME);
  ::SetFocus(edit);
  ::SetWindowText(edit, "s");
  ::SendMessage(view_->SearchPage()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_EPG_SEARCH_START, BN_CLICKED), 0);
  JxPumpMessages();
  CEPGSearchDlgJXTLC* results = view_->SearchPage()->ResultList();
  // The letter searched for occurs in both titles, in "First" and as a capital in "Second", which
  // gives the list two rows to move between.
  CJX_JXTLCViewItem* top = results->GetView()->GetFirstItem();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(results->GetFirstSelectedItem(), top);
  view_->OnRemoteCommand(kRemoteDown, 0);
  EXPECT_EQ(results->GetFirstSelectedItem(), results->GetView()->GetNextItem(top));
  view_->OnRemoteCommand(kRemoteUp, 0);
  EXPECT_EQ(results->GetFirstSelectedItem(), top);
}

namespace {

// Runs `script` once on the dialog holding `marker` when it has initialised.
class OnInit {
 public:
  // Hooks the current thread's messages after their window procedure has handled them, so the
  // dialog has finished WM_INITDIALOG when the script runs. The hook must be a plain function and
  // the lambda can't capture; marker and script are therefore static, and one OnInit may exist at
  // a time.
  OnInit(int marker, std::function<void(HWND)> script) {
    marker_ = marker;
    script_ = std::move(script);
    hook_ = SetWindowsHookEx(
        WH_CALLWNDPROCRET,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
          const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
          // Dialogs without the marker control are let through and leave the script waiting for
          // the right one.
          if (code == 0 && script_ && call->message == WM_INITDIALOG && ::GetDlgItem(call->hwnd, marker_)) {
            // Moved out and cleared before the call: messages sent by the script come through this
            // hook again and must not start it a second time.
            auto script = std::move(script_);
            script_ = nullptr;
            script(call->hwnd);
          }
          return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
  }
  // The hook goes first, so it can't run on a cleared script. Clearing also drops a script whose
  // dialog never appeared.
  ~OnInit() {
    UnhookWindowsHookEx(hook_);
    script_ = nullptr;
  }

 private:
  static inline int marker_ = 0;
  static inline std::function<void(HWND)> script_;
  HHOOK hook_ = nullptr;
};

}  // namespace

TEST_F(OverView, TheChannelChosenInTheGuideIsTuned) {
  // Declared before `channels`, so the tuner is still there when the map attached to it is
  // destroyed.
  RecordingTuner tuner;
  auto channels = std::make_unique<CChannelMap>((jxtest::ScratchDir("tuned") / "devicemanager.dat").string());
  TSettings row{};
  row.nId = 1;
  std::strcpy(row.szVideoDriver, "tuner");
  ASSERT_EQ(channels->AttachDevice(static_cast<IUnknown*>(&tuner), &row, "Tuner"), S_OK);
  CHANNEL_LIST_ENTRY* device = channels->GetCurrentDevice();
  CHANNEL_LIST_ENTRY* first = CChannelMap::NewEntry();
  first->nType = ENTRY_KIND_CHANNEL;
  first->nChannel = 0x10002;
  first->dwFlags = ENTRY_ACTIVE;
  std::strcpy(first->szName, "Sim One");
  channels->AddEntry(first, device, 0);
  first->pParent = device;
  CHANNEL_LIST_ENTRY* second = CChannelMap::NewEntry();
  second->nType = ENTRY_KIND_CHANNEL;
  second->nChannel = 0x10003;
  std::strcpy(second->szName, "Sim Two");
  channels->AddEntry(second, device, 0);
  second->pParent = device;
  device->pFirstChild = first;
  first->pNext = second;
  second->pPrev = first;
  timer_->SetChannelMap(channels.get());
  timer_->SetGuide(&guide_);
  // The second channel is chosen, so a result that merely falls back to the first in the list
  // fails the test.
  const DWORD key = channels->GetChannelKey(second);
  // Has to be in place before ShowGuideOverview, which returns only with the choice made; the
  // script makes that choice from inside the call.
  OnInit script(IDC_EPG_OVERVIEW_PAGE, [key](HWND dialog) {
    if (auto* overview = dynamic_cast<CEPGOverView*>(CWnd::FromHandlePermanent(dialog))) overview->ChooseChannel(key);
  });
  EXPECT_EQ(timer_->ShowGuideOverview(nullptr), key);
  EXPECT_EQ(tuner.tuned, std::vector<std::string>{"Sim Two"});
  // `channels` ends with this test while the timer dialog lives until TearDown, so the dialog gets
  // the fixture's map back.
  timer_->SetChannelMap(map_.get());
}

TEST_F(OverView, TheDvbUpdateUsesTheGuidesDigitalSource) {
  // The window's own source is the guide's.
  class PlainOverView : public CEPGOverView {
   public:
    using CEPGOverView::CEPGOverView;
    // The qualified call reaches the window's own DvbSource, which TestOverView replaces in the
    // other tests.
    CEPGInterface* Source() { return CEPGOverView::DvbSource(); }
  };
  FakeEpg epg(2);
  PlainOverView plain(nullptr);
  plain.SetGuide(&guide_);
  EXPECT_EQ(plain.Source(), nullptr);
  guide_.SetDvbSource(&epg, {});
  // The source was set after SetGuide, so the window asks the guide at each call and keeps no copy
  // from the start.
  EXPECT_EQ(plain.Source(), &epg);
  // The guide outlives the local `epg`, so the pointer is taken out again.
  guide_.SetDvbSource(nullptr, {});
}

namespace {

class AnalogOverView : public TestOverView {
 public:
  using TestOverView::TestOverView;
  bool IsDigitalSource() const override { return false; }
};

// Opens the update menu and returns its texts in order. The texts are read from a callback while
// the menu is being tracked, because the command handler is busy with the menu during that time.
// Without a tracked menu the result is empty.
std::vector<std::string> UpdateMenu(CEPGOverView* view) {
  std::vector<std::string> texts;
  JxOnMenuIdle([&](HWND) {
    HMENU menu = JxTrackedMenu(view->GetSafeHwnd());
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
      char text[64] = {};
      ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      texts.push_back(text);
    }
  });
  ::SendMessage(view->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_EPG_OVERVIEW_PROGRAM, BN_CLICKED), 0);
  JxPumpMessages();
  // The callback refers to `texts` and `view` of this call and must not stay registered after the
  // return.
  JxOnMenuIdle(nullptr);
  return texts;
}

}  // namespace

TEST_F(OverView, TheUpdateMenuOffersWhatCanRunNow) {
  using V = std::vector<std::string>;
  FakeEpg epg(2);
  Open(&epg);
  EXPECT_EQ(UpdateMenu(view_.get()), (V{"Update online", "Update via DVB"}));
  Press(ID_EPG_UPDATE_DVB);
  ASSERT_TRUE(guide_.RequestRunning);
  EXPECT_EQ(UpdateMenu(view_.get()), V{"Cancel"});
  // Ends the request by hand, so the window is destroyed and the second one opened with none
  // running.
  guide_.RequestRunning = false;
  view_->DestroyWindow();
  view_.reset();
  auto analog = std::make_unique<AnalogOverView>(nullptr, (jxtest::ScratchDir("table2") / "t.ini").string());
  analog->SetGuide(&guide_);
  analog->guide = &guide_;
  ASSERT_TRUE(analog->Create(IDD_EPG_OVERVIEW, nullptr));
  JxPumpMessages();
  EXPECT_EQ(UpdateMenu(analog.get()), V{"Update online"});
  analog->DestroyWindow();
}

TEST_F(OverView, ASingleChannelsUpdateTunesTheReceiverToIt) {
  RecordingTuner tuner;
  CChannelMap channels((jxtest::ScratchDir("single") / "devicemanager.dat").string());
  TSettings row{};
  row.nId = 1;
  std::strcpy(row.szVideoDriver, "tuner");
  ASSERT_EQ(channels.AttachDevice(static_cast<IUnknown*>(&tuner), &row, "Tuner"), S_OK);
  CHANNEL_LIST_ENTRY* device = channels.GetCurrentDevice();
  CHANNEL_LIST_ENTRY* news = CChannelMap::NewEntry();
  news->nType = ENTRY_KIND_CHANNEL;
  news->nChannel = 0x10005;
  std::strcpy(news->szName, "News");
  channels.AddEntry(news, device, 0);
  news->pParent = device;
  device->pFirstChild = news;
  // Only the guide gets this map; the timer dialog keeps the fixture's, which has a different
  // tuner. A tune recorded here shows that the guide's map was used.
  guide_.SetChannelMap(&channels);
  FakeEpg epg(3);
  Open(&epg);
  CHANNEL_ID channel;
  channel.Name = "News";
  channel.DWID = channels.GetChannelKey(news);
  view_->UpdateSingleChannel(channel);
  EXPECT_EQ(tuner.tuned, std::vector<std::string>{"News"});
  ASSERT_EQ(view_->statuses.size(), 1u);
  EXPECT_NE(view_->statuses[0].find("News"), std::string::npos);
  view_->Finish();
  // The window goes before the guide gets its old map back, and both happen before the local map
  // and receiver end with the test.
  view_->DestroyWindow();
  view_.reset();
  guide_.SetChannelMap(map_.get());
}

// The mouse on the skinned "Setup" button: its press, release and click
// reach the window, and only the click opens the settings.
TEST_F(OverView, AClickOnSetupOpensTheSettingsOnce) {
  TestOverView* view = Open();
  ASSERT_NE(view, nullptr);
  const HWND setup = ::GetDlgItem(view->GetSafeHwnd(), IDC_EPG_OVERVIEW_SETUP);
  ASSERT_NE(setup, nullptr);
  RECT r{};
  ::GetClientRect(setup, &r);
  // A client rectangle starts at 0, 0, so half its right and bottom edges is the middle of the
  // button.
  JxClickClient(setup, POINT{r.right / 2, r.bottom / 2});
  JxPumpMessages();
  EXPECT_EQ(view->settingsRuns, 1);
  view->DestroyWindow();
}
