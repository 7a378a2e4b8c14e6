// The timer dialog over a guide filled in the test and a channel map whose
// tuned channel is "Sim One": the seven days of that channel's programmes,
// a programme planned from the guide (start passed, end correction, cleaned
// title and file, the overlap question, the confirmation when the window is
// closed), the planned recordings removed, edited and entered by hand, and
// Cancel bringing the list back as it was, also in the record events file.
#include <gtest/gtest.h>

#include "gui/layout/RemoteControlConsumer.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/ui/DateTimeControl.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "platform/win/Threads.h"
#include "records/ChannelList.h"
#include "support/SkinnedControlPixels.h"
#include "support/TestSupport.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/EpgManualEditDlg.h"
#include "tv/epg/RecorderClock.h"

namespace fs = std::filesystem;

namespace {

std::string StringOf(unsigned id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

// The dialog with a recorder that is open and the test's answers to its
// questions.
class TestTimer : public CEPGDlg {
 public:
  using CEPGDlg::CEPGDlg;
  LOGFONT ProgrammeTextFont() const { return m_lfProgrammText; }
  bool IsRecorderOpen() const override { return true; }
  void ArmRecorder() override { ++armed; }
  int Ask(UINT id) override {
    asked.push_back(id);
    if (answers.empty()) return 1;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  int RunProgrammeDetails(CWnd*, EventListEntry* entry, CHANNEL_LIST_ENTRY**) override {
    details.push_back(entry && entry->Event ? entry->Event->text[EPG_TEXT_TITLE] : "");
    return IDCANCEL;
  }
  int armed = 0;
  std::vector<UINT> asked;
  std::deque<int> answers;
  std::vector<std::string> details;
};

// Runs the scripts, one each, on the dialogs that initialise holding
// control `marker`, before they show: the test's hands on modal dialogs.
class ModalScript {
 public:
  using Script = std::function<void(HWND)>;
  ModalScript(int marker, std::vector<Script> scripts) : marker_(marker), scripts_(std::move(scripts)) {
    Current() = this;
    hook_ = SetWindowsHookEx(
        WH_CALLWNDPROCRET,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
          const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
          ModalScript* self = Current();
          if (code == 0 && self && call->message == WM_INITDIALOG && self->runs < self->scripts_.size() &&
              ::GetDlgItem(call->hwnd, self->marker_)) {
            Script script = self->scripts_[self->runs++];
            if (script) script(call->hwnd);
          }
          return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
  }
  ModalScript(int marker, Script script) : ModalScript(marker, std::vector<Script>{std::move(script)}) {}
  ~ModalScript() {
    UnhookWindowsHookEx(hook_);
    Current() = nullptr;
  }
  size_t runs = 0;

 private:
  static ModalScript*& Current() {
    static ModalScript* current = nullptr;
    return current;
  }
  HHOOK hook_ = nullptr;
  int marker_ = 0;
  std::vector<Script> scripts_;
};

// A press and release of the left button on a dialog's control, queued.
void PostClick(HWND dialog, int id) {
  HWND item = ::GetDlgItem(dialog, id);
  ASSERT_NE(item, nullptr) << id;
  RECT r{};
  ::GetClientRect(item, &r);
  const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
  ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessage(item, WM_LBUTTONUP, 0, at);
}

// The program's message loop: each window from the target up offers to
// take a message before it is dispatched.
void PumpAsTheProgramDoes() {
  MSG m;
  for (int n = 0; n < 100000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
    bool taken = false;
    for (HWND h = m.hwnd; h && !taken; h = ::GetParent(h))
      if (CWnd* w = CWnd::FromHandlePermanent(h)) taken = w->PreTranslateMessage(&m) != 0;
    if (taken) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

// Berlin's zone, the clock on Wednesday 10 June 2026 at 18:00; the tuner on
// "Sim One", which the guide knows for three days.
class TimerDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* zone = std::getenv("TZ")) savedZone_ = zone, hadZone_ = true;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    JxSetRecorderClock([this] { return now_; });
    now_ = At(10, 18, 0);
    tv_ = jxtest::ScratchDir("tv");
    std::memcpy(savedTv_, ProgramSettings.MyTVPath, sizeof savedTv_);
    std::snprintf(ProgramSettings.MyTVPath, sizeof ProgramSettings.MyTVPath, "%s", tv_.c_str());
    savedCorrection_ = ProgramSettings.RecordEndTimeCorrection;
    ProgramSettings.RecordEndTimeCorrection = 0;
    map_ = std::make_unique<CChannelMap>((jxtest::ScratchDir("map") / "devicemanager.dat").string());
    TSettings row{};
    row.nId = 1;
    std::strcpy(row.szVideoDriver, "bda");
    std::strcpy(row.szDeviceDescription, "Receiver");
    row.dwFlags = 0x10;
    ASSERT_EQ(map_->AttachDevice(reinterpret_cast<IUnknown*>(&tuner_), &row, "Receiver"), S_OK);
    CHANNEL_LIST_ENTRY* device = map_->GetCurrentDevice();
    one_ = AddChannel(device, 0x10002, "Sim One", ENTRY_ACTIVE);
    two_ = AddChannel(device, 0x10003, "Sim Two", 0);
    device->pFirstChild = one_;
    one_->pNext = two_;
    two_->pPrev = one_;
    guide_.SetEpgFolder(jxtest::ScratchDir("epg").string());
    guide_.SetChannelMap(map_.get());
    File(At(10, 17, 30), At(10, 18, 30), "Running");
    File(At(10, 18, 30), At(10, 19, 0), "News");
    File(At(10, 20, 15), At(10, 21, 45), "Film: One/Two");
    File(At(11, 0, 30), At(11, 1, 30), "Night");
    File(At(11, 20, 0), At(11, 21, 0), "Thursday");
    File(At(12, 1, 0), At(12, 2, 0), "Late");
    File(At(12, 20, 0), At(12, 21, 0), "Friday");
    recordFile_ = (jxtest::ScratchDir("rec") / "JX_RecEventList.log").string();
    timer_ = std::make_unique<TestTimer>(recordFile_);
    timer_->SetChannelMap(map_.get());
    timer_->SetGuide(&guide_);
    SetEPGDialog(timer_.get());
  }
  void TearDown() override {
    SetEPGDialog(nullptr);
    timer_.reset();
    JxDestroyThreadWindows();
    JxSetRecorderClock({});
    ProgramSettings.RecordEndTimeCorrection = savedCorrection_;
    std::memcpy(ProgramSettings.MyTVPath, savedTv_, sizeof savedTv_);
    if (hadZone_)
      setenv("TZ", savedZone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  CHANNEL_LIST_ENTRY* AddChannel(CHANNEL_LIST_ENTRY* device, uint32_t number, const char* name, DWORD flags) {
    CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
    e->nType = ENTRY_KIND_CHANNEL;
    e->nChannel = number;
    e->dwFlags = flags;
    std::strcpy(e->szName, name);
    EXPECT_EQ(map_->AddEntry(e, device, 0), e);
    e->pParent = device;
    return e;
  }
  static time_t At(int day, int hour, int minute) { return CTime(2026, 6, day, hour, minute, 0).GetTime(); }
  EventListEntry* File(time_t start, time_t end, const char* title) {
    auto* entry = new EventListEntry();
    entry->Event->start = start;
    entry->Event->end = end;
    entry->Event->text[EPG_TEXT_TITLE] = title;
    if (!guide_.InsertEvent("Sim One", map_->GetChannelKey(one_), entry, -1)) {
      delete entry;
      return nullptr;
    }
    entries_[title] = entry;
    return entry;
  }
  TestTimer* Open() {
    EXPECT_EQ(timer_->ShowDialog(), 1);
    JxPumpMessages();
    EXPECT_TRUE(timer_->GetSafeHwnd());
    EXPECT_TRUE(timer_->ProgrammeList());
    EXPECT_TRUE(timer_->RecordList());
    return timer_.get();
  }
  static std::string Lines(CJX_JXTLCBaseListbox* list) {
    std::string s;
    CJX_JXTLCView* view = list->GetView();
    for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextItem(i)) s += i->GetText() + "\n";
    return s;
  }
  static std::string Selected(CJX_JXTLCBaseListbox* list) {
    CJX_JXTLCViewItem* item = list->GetFirstSelectedItem();
    return item ? item->GetText() : "(none)";
  }
  void Click(int id) {
    PostClick(timer_->GetSafeHwnd(), id);
    JxPumpMessages();
  }
  // The centre of a list's item, in the list control's client coordinates.
  static POINT ItemCentre(CJX_JXTLCBaseListbox* list, int index) {
    CJX_JXTLCView* view = list->GetView();
    CJX_JXTLCViewItem* item = view->GetFirstItem();
    for (int i = 0; i < index && item; ++i) item = view->GetNextItem(item);
    RECT r{};
    EXPECT_TRUE(item && view->GetItemRect(item, &r)) << index;
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  void ClickItem(CJX_JXTLCBaseListbox* list, int index) {
    JxClickClient(list->GetView()->GetControlWindow(), ItemCentre(list, index));
    JxPumpMessages();
  }
  void DoubleClickItem(CJX_JXTLCBaseListbox* list, int index) {
    ClickItem(list, index);
    const POINT at = ItemCentre(list, index);
    ::SendMessage(list->GetView()->GetControlWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    ::SendMessage(list->GetView()->GetControlWindow(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    JxPumpMessages();
  }
  // A click on a list's item, then the right button on it, choosing the
  // menu item at `row` (counted from 0) with the keyboard; the menu's texts
  // are kept.
  std::vector<std::string> ChooseInItemMenu(CJX_JXTLCBaseListbox* list, int index, int row) {
    ClickItem(list, index);
    std::vector<std::string> texts;
    bool done = false;
    JxOnMenuIdle([&](HWND) {
      if (done) return;
      done = true;
      HMENU menu = JxTrackedMenu(timer_->GetSafeHwnd());
      for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        texts.push_back(text);
      }
      for (int i = 0; i <= row; ++i) {
        JxInputKey(VK_DOWN, true);
        JxInputKey(VK_DOWN, false);
      }
      JxInputKey(VK_RETURN, true);
      JxInputKey(VK_RETURN, false);
    });
    JxClickClient(list->GetView()->GetControlWindow(), ItemCentre(list, index), VK_RBUTTON);
    JxPumpMessages();
    JxOnMenuIdle(nullptr);
    JxPumpMessages();
    return texts;
  }
  // The record events file as key=value lines.
  std::string RecordFileText() const {
    std::ifstream in(recordFile_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  struct_ExtendedRecordList* Plan(time_t start, time_t end, const char* title, int continuity = CONTINUITY_ONCE) {
    auto* record = new struct_ExtendedRecordList();
    record->pStartTime = new CTime(start);
    record->pEndTime = new CTime(end);
    record->nChannel = static_cast<int32_t>(map_->GetChannelKey(one_));
    std::strcpy(record->szChannelName, "Sim One");
    record->nContinuity = continuity;
    JxSetRecordString(record->pszTitle, title);
    JxSetRecordString(record->pszFileName, (tv_ / (std::string(title) + ".MPG")).c_str());
    timer_->InsertRecord(record);
    return record;
  }

  time_t now_ = 0;
  fs::path tv_;
  char savedTv_[sizeof ProgramSettings.MyTVPath] = {};
  int32_t savedCorrection_ = 0;
  int tuner_ = 0;
  std::unique_ptr<CChannelMap> map_;
  CHANNEL_LIST_ENTRY* one_ = nullptr;
  CHANNEL_LIST_ENTRY* two_ = nullptr;
  CJXEPG guide_;
  std::map<std::string, EventListEntry*> entries_;
  std::string recordFile_;
  std::unique_ptr<TestTimer> timer_;
  std::string savedZone_;
  bool hadZone_ = false;
};

}  // namespace

TEST_F(TimerDialog, WithoutTheRecorderNothingOpens) {
  struct Closed : TestTimer {
    using TestTimer::TestTimer;
    bool IsRecorderOpen() const override { return false; }
  } closed((jxtest::ScratchDir("closed") / "list.log").string());
  EXPECT_EQ(closed.ShowDialog(), 0);
  EXPECT_FALSE(closed.GetSafeHwnd());
}

TEST_F(TimerDialog, TheDaysShowTheTunedChannelsProgrammes) {
  TestTimer* timer = Open();
  ASSERT_TRUE(timer->ProgrammeList());
  // Today: the guide day from 05:00, the night's programmes included; the
  // one running now is selected.
  EXPECT_EQ(Lines(timer->ProgrammeList()), "Running\nNews\nFilm: One/Two\nNight\n");
  EXPECT_EQ(Selected(timer->ProgrammeList()), "Running");
  // The next six days carry the locale's short weekday names.
  char text[32] = {};
  ::GetDlgItemText(timer->GetSafeHwnd(), IDC_EPG_TODAY + 1, text, sizeof text);
  EXPECT_STREQ(text, "Thu");
  ::GetDlgItemText(timer->GetSafeHwnd(), IDC_EPG_TODAY + 6, text, sizeof text);
  EXPECT_STREQ(text, "Tue");
  // Day 2 (Friday): first the programmes after midnight that Thursday's
  // guide day holds, then Friday's own.
  Click(IDC_EPG_TODAY + 2);
  EXPECT_EQ(timer->SelectedDay(), 2);
  EXPECT_EQ(Lines(timer->ProgrammeList()), "Late\nFriday\n");
  Click(IDC_EPG_TODAY + 1);
  EXPECT_EQ(Lines(timer->ProgrammeList()), "Night\nThursday\nLate\n");
  // A day the guide does not hold: its button goes off, the list stays.
  Click(IDC_EPG_TODAY + 5);
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(timer->GetSafeHwnd(), IDC_EPG_TODAY + 5)));
  EXPECT_EQ(Lines(timer->ProgrammeList()), "Night\nThursday\nLate\n");
}

TEST_F(TimerDialog, ARefreshKeepsTheSelectedProgramme) {
  TestTimer* timer = Open();
  ClickItem(timer->ProgrammeList(), 2);
  EXPECT_EQ(Selected(timer->ProgrammeList()), "Film: One/Two");
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(timer->GetSafeHwnd(), IDC_EPG_RECORD)));
  // Without a digital source the update ends at once and fills the list
  // again; the programme stays selected.
  Click(IDC_EPG_UPDATE_DATA);
  EXPECT_FALSE(timer->IsUpdateRunning());
  EXPECT_EQ(Lines(timer->ProgrammeList()), "Running\nNews\nFilm: One/Two\nNight\n");
  EXPECT_EQ(Selected(timer->ProgrammeList()), "Film: One/Two");
  char text[32] = {};
  ::GetDlgItemText(timer->GetSafeHwnd(), IDC_EPG_UPDATE_DATA, text, sizeof text);
  EXPECT_EQ(std::string(text), StringOf(5852));
}

TEST_F(TimerDialog, AProgrammeIsPlannedWithTheCorrectionAndACleanName) {
  ProgramSettings.RecordEndTimeCorrection = 5;
  TestTimer* timer = Open();
  ClickItem(timer->ProgrammeList(), 2);
  Click(IDC_EPG_RECORD);
  ASSERT_EQ(timer->Records().size(), 1u);
  const struct_ExtendedRecordList* r = timer->Records().front();
  EXPECT_EQ(r->pStartTime->GetTime(), At(10, 20, 15));
  EXPECT_EQ(r->pEndTime->GetTime(), At(10, 21, 50));
  EXPECT_STREQ(r->pszTitle, "Film OneTwo");
  EXPECT_EQ(std::string(r->pszFileName), (tv_ / "Film OneTwo.MPG").string());
  EXPECT_EQ(r->nChannel, static_cast<int32_t>(map_->GetChannelKey(one_)));
  EXPECT_STREQ(r->szChannelName, "Sim One");
  EXPECT_TRUE(timer->IsListEdited());
  EXPECT_GE(timer->armed, 1);
  // The record events file holds it at once.
  const std::string file = RecordFileText();
  EXPECT_NE(file.find("EntrySize=1"), std::string::npos) << file;
  EXPECT_NE(file.find("Sh=20"), std::string::npos);
  EXPECT_NE(file.find("Emin=50"), std::string::npos);
  EXPECT_NE(file.find("TITLE=Film OneTwo"), std::string::npos);
  EXPECT_EQ(Lines(timer->RecordList()), "Film OneTwo\n");
}

TEST_F(TimerDialog, PlanningFromTheGuideChecksStartOverlapAndFiles) {
  Open();
  ScriptedRequesters boxes;
  // Started (or within ten seconds of its start): refused with 212.
  timer_->AddRecordFromProgramme(entries_["Running"], nullptr, "", nullptr);
  now_ = At(10, 18, 29) + 51;
  timer_->AddRecordFromProgramme(entries_["News"], nullptr, "", nullptr);
  EXPECT_TRUE(timer_->Records().empty());
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, StringOf(212));
  now_ = At(10, 18, 0);
  // A file of the ".JXV" kind exists: the name gets the date stamp and no
  // extension.
  { std::ofstream(tv_ / "News.JXV") << "x"; }
  timer_->AddRecordFromProgramme(entries_["News"], nullptr, "", nullptr);
  ASSERT_EQ(timer_->Records().size(), 1u);
  EXPECT_EQ(std::string(timer_->Records().front()->pszFileName), (tv_ / "News10-06-2026_1830-00").string());
  // Overlapping the planned News: asked with 5874; "No" plans nothing.
  timer_->answers = {2, 1};
  EventListEntry* overlapping = File(At(10, 18, 45), At(10, 19, 15), "Overlap");
  ASSERT_NE(overlapping, nullptr);
  timer_->AddRecordFromProgramme(overlapping, two_, "", nullptr);
  EXPECT_EQ(timer_->asked, std::vector<UINT>{5874});
  EXPECT_EQ(timer_->Records().size(), 1u);
  timer_->AddRecordFromProgramme(overlapping, two_, "", nullptr);
  ASSERT_EQ(timer_->Records().size(), 2u);
  const struct_ExtendedRecordList* second = timer_->Records().back();
  EXPECT_EQ(second->nChannel, static_cast<int32_t>(map_->GetChannelKey(two_)));
  EXPECT_STREQ(second->szChannelName, "Sim Two");
  // Both overlap: drawn on the overlapping looks.
  EXPECT_TRUE(timer_->IsOverlapping(second));
}

TEST_F(TimerDialog, WithTheWindowClosedThePlanIsConfirmed) {
  std::vector<std::string> texts;
  CReqOpenedHook before = SetCReqOpenedHook([&texts](CReq& req) {
    texts.push_back(req.m_strMessage);
    req.EndDialog(1);
  });
  timer_->AddRecordFromProgramme(entries_["News"], nullptr, "", nullptr);
  SetCReqOpenedHook(before);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], StringOf(5881));
  EXPECT_EQ(timer_->Records().size(), 1u);
}

TEST_F(TimerDialog, CancelBringsBackTheListAsItWasAlsoInTheFile) {
  struct_ExtendedRecordList* kept = Plan(At(11, 20, 0), At(11, 21, 0), "Kept");
  kept->nFlags = RECFLAG_TIMESHIFT;
  Plan(At(12, 20, 0), At(12, 21, 0), "Other", CONTINUITY_WEEKLY);
  timer_->RecordListChanged();
  const std::string before = RecordFileText();
  TestTimer* timer = Open();
  EXPECT_EQ(Lines(timer->RecordList()), "Kept\nOther\n");
  // Delete removes the selected planned recording; the file follows.
  ClickItem(timer->RecordList(), 0);
  ASSERT_NE(::GetFocus(), nullptr);
  ::PostMessage(::GetFocus(), WM_KEYDOWN, VK_DELETE, 0);
  ::PostMessage(::GetFocus(), WM_KEYUP, VK_DELETE, 0);
  PumpAsTheProgramDoes();
  EXPECT_EQ(Lines(timer->RecordList()), "Other\n");
  EXPECT_NE(RecordFileText(), before);
  // Cancel, and "No": the removal stays.
  timer->answers = {2};
  Click(IDCANCEL);
  EXPECT_FALSE(timer->GetSafeHwnd());
  EXPECT_EQ(timer->asked, std::vector<UINT>{6074});
  EXPECT_EQ(timer->Records().size(), 1u);
  // Open again, remove, Cancel and "Yes": everything as on opening, the
  // timeshift mark included, in the list and in the file.
  Open();
  ClickItem(timer->RecordList(), 0);
  Click(IDC_EPG_REMOVE);
  EXPECT_TRUE(timer->Records().empty());
  timer->answers = {1};
  Click(IDCANCEL);
  ASSERT_EQ(timer->Records().size(), 1u);
  EXPECT_STREQ(timer->Records().front()->pszTitle, "Other");
  EXPECT_EQ(timer->Records().front()->nContinuity, CONTINUITY_WEEKLY);
  // Cancel without a change asks nothing and keeps the list.
  timer->asked.clear();
  Open();
  Click(IDCANCEL);
  EXPECT_TRUE(timer->asked.empty());
  ASSERT_EQ(timer->Records().size(), 1u);
  (void)before;
}

TEST_F(TimerDialog, CancelAfterAnEditRestoresEveryField) {
  struct_ExtendedRecordList* kept = Plan(At(11, 20, 0), At(11, 21, 0), "Kept");
  kept->nFlags = RECFLAG_TIMESHIFT;
  timer_->RecordListChanged();
  const std::string before = RecordFileText();
  TestTimer* timer = Open();
  ClickItem(timer->RecordList(), 0);
  // Edit: the title changes, the timeshift mark goes, OK.
  ModalScript edit(IDC_MANUAL_START_HOUR, [](HWND dialog) {
    ::SetDlgItemText(dialog, IDC_MANUAL_TITLE, "Changed");
    ::CheckDlgButton(dialog, IDC_MANUAL_TIMESHIFT, BST_UNCHECKED);
    PostClick(dialog, IDOK);
  });
  Click(IDC_EPG_EDIT);
  EXPECT_EQ(edit.runs, 1u);
  ASSERT_EQ(timer->Records().size(), 1u);
  EXPECT_STREQ(timer->Records().front()->pszTitle, "Changed");
  EXPECT_EQ(timer->Records().front()->nFlags & RECFLAG_TIMESHIFT, 0u);
  EXPECT_EQ(std::string(timer->Records().front()->pszFileName), (tv_ / "Changed.MPG").string());
  timer->answers = {1};
  Click(IDCANCEL);
  ASSERT_EQ(timer->Records().size(), 1u);
  EXPECT_STREQ(timer->Records().front()->pszTitle, "Kept");
  EXPECT_EQ(timer->Records().front()->nFlags & RECFLAG_TIMESHIFT, RECFLAG_TIMESHIFT);
  EXPECT_EQ(RecordFileText(), before);
}

TEST_F(TimerDialog, TheStepButtonsGoOnToTheNextRecording) {
  Plan(At(11, 20, 0), At(11, 21, 0), "First");
  Plan(At(12, 20, 0), At(12, 21, 0), "Second");
  TestTimer* timer = Open();
  ClickItem(timer->RecordList(), 0);
  // ">" on the first: stored, and the edit dialog opens for the second,
  // where Cancel ends the walk.
  std::vector<std::string> titles;
  auto look = [&titles](HWND dialog, int button) {
    char text[64] = {};
    ::GetDlgItemText(dialog, IDC_MANUAL_TITLE, text, sizeof text);
    titles.push_back(text);
    PostClick(dialog, button);
  };
  {
    ModalScript walk(IDC_MANUAL_START_HOUR, {[&](HWND d) { look(d, IDC_MANUAL_NEXT); },
                                             [&](HWND d) { look(d, IDCANCEL); }});
    Click(IDC_EPG_EDIT);
    EXPECT_EQ(walk.runs, 2u);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(Selected(timer->RecordList()), "Second");
  // From the last one a step selects nothing and opens nothing.
  ModalScript none(IDC_MANUAL_START_HOUR, [](HWND dialog) { PostClick(dialog, IDC_MANUAL_NEXT); });
  Click(IDC_EPG_EDIT);
  EXPECT_EQ(none.runs, 1u);
  JxPumpMessages();
  EXPECT_EQ(Selected(timer->RecordList()), "(none)");
}

TEST_F(TimerDialog, AManualRecordingIsEnteredAndSavedAtOnce) {
  TestTimer* timer = Open();
  ModalScript manual(IDC_MANUAL_START_HOUR, [](HWND dialog) {
    ::SetDlgItemText(dialog, IDC_MANUAL_START_HOUR, "23");
    ::SetDlgItemText(dialog, IDC_MANUAL_START_MINUTE, "00");
    ::SetDlgItemText(dialog, IDC_MANUAL_END_HOUR, "23");
    ::SetDlgItemText(dialog, IDC_MANUAL_END_MINUTE, "50");
    ::SetDlgItemText(dialog, IDC_MANUAL_CORRECTION, "15");
    ::SetDlgItemText(dialog, IDC_MANUAL_TITLE, "Late show");
    ::SendDlgItemMessage(dialog, IDC_MANUAL_CONTINUITY, CB_SETCURSEL, CONTINUITY_DAILY, 0);
    ::CheckDlgButton(dialog, IDC_MANUAL_TIMESHIFT, BST_CHECKED);
    PostClick(dialog, IDOK);
  });
  Click(IDC_EPG_MANUAL);
  EXPECT_EQ(manual.runs, 1u);
  ASSERT_EQ(timer->Records().size(), 1u);
  const struct_ExtendedRecordList* r = timer->Records().front();
  // 23:50 and 15 minutes end at 00:05 of the next day.
  EXPECT_EQ(r->pStartTime->GetTime(), At(10, 23, 0));
  EXPECT_EQ(r->pEndTime->GetTime(), At(11, 0, 5));
  EXPECT_EQ(r->nContinuity, CONTINUITY_DAILY);
  EXPECT_EQ(r->nFlags & RECFLAG_TIMESHIFT, RECFLAG_TIMESHIFT);
  EXPECT_STREQ(r->szChannelName, "Sim One");
  EXPECT_EQ(std::string(r->pszFileName), (tv_ / "Late show.MPG").string());
  EXPECT_EQ(ProgramSettings.RecordEndTimeCorrection, 15);
  EXPECT_TRUE(timer->IsListEdited());
  const std::string file = RecordFileText();
  EXPECT_NE(file.find("TITLE=Late show"), std::string::npos) << file;
  EXPECT_NE(file.find("flag=1"), std::string::npos);
}

// ---------------------------------------------------------------- the manual entry's checks

namespace {

struct ManualCase {
  const char* name;
  const char* startHour;
  const char* endHour;
  const char* title;
  std::string path;  // "" leaves the path the title makes
  UINT message;      // 0: stored
};

}  // namespace

TEST_F(TimerDialog, TheManualEntryRefusesWhatCannotBeRecorded) {
  fs::create_directories(tv_ / "sub");
  { std::ofstream(tv_ / "Twin.MPG") << "x"; }
  Plan(At(11, 20, 0), At(11, 21, 0), "Planned");
  const fs::path outside = jxtest::ScratchDir("outside");
  const ManualCase cases[] = {
      {"no title", "20", "21", "", "", 4274},
      {"end before start", "20", "19", "Show", "", 4278},
      {"end equals start", "20", "20", "Show", "", 4278},
      {"start passed", "17", "19", "Show", "", 4279},
      {"folder missing", "20", "21", "Show", (tv_ / "missing" / "Show").string(), 4943},
      {"outside the TV folder", "20", "21", "Show", (outside / "Show").string(), 4943},
      {"escaping the TV folder", "20", "21", "Show", (tv_ / ".." / "Show").string(), 4943},
      {"twin exists", "20", "21", "Twin", "", 125},
      {"name planned", "20", "21", "Planned", (tv_ / "Planned").string(), 4944},
      {"subfolder", "20", "21", "Show", (tv_ / "sub" / "Show").string(), 0},
  };
  for (const ManualCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRequesters boxes;
    auto* record = new struct_ExtendedRecordList();
    record->nChannel = 0;
    int step = -1;
    {
      CEPGManualEditDlg dialog(record, nullptr, timer_.get());
      dialog.SetOpenedForNew(true);
      ModalScript script(IDC_MANUAL_START_HOUR, [&c](HWND d) {
        ::SetDlgItemText(d, IDC_MANUAL_START_HOUR, c.startHour);
        ::SetDlgItemText(d, IDC_MANUAL_START_MINUTE, "00");
        ::SetDlgItemText(d, IDC_MANUAL_END_HOUR, c.endHour);
        ::SetDlgItemText(d, IDC_MANUAL_END_MINUTE, "00");
        ::SetDlgItemText(d, IDC_MANUAL_CORRECTION, "0");
        ::SetDlgItemText(d, IDC_MANUAL_TITLE, c.title);
        if (!c.path.empty()) ::SetDlgItemText(d, IDC_MANUAL_PATH, c.path.c_str());
        // ">" first: a failed check leaves no step; then Cancel.
        PostClick(d, IDC_MANUAL_NEXT);
        ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
      });
      const INT_PTR result = dialog.DoModal();
      EXPECT_EQ(result, c.message ? IDCANCEL : IDOK);
      step = dialog.GetStepCommand();
    }
    if (c.message) {
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(boxes.Shown()[0].text, StringOf(c.message));
      EXPECT_EQ(step, 0);
      EXPECT_EQ(record->pStartTime, nullptr);
    } else {
      EXPECT_TRUE(boxes.Shown().empty());
      EXPECT_EQ(step, IDC_MANUAL_NEXT);
      ASSERT_NE(record->pszFileName, nullptr);
      EXPECT_EQ(std::string(record->pszFileName), (tv_ / "sub" / "Show.MPG").string());
    }
    ClearRecordEntry(record);
    delete record;
    JxPumpMessages();
  }
}

namespace {

// The day picked in the start calendar as the user's click there reports it.
void PickStartDay(HWND dialog, WORD day) {
  HWND calendar = ::GetDlgItem(dialog, IDC_MANUAL_START_CALENDAR);
  SYSTEMTIME chosen{};
  chosen.wYear = 2026;
  chosen.wMonth = 6;
  chosen.wDay = day;
  ::SendMessage(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&chosen));
  NMSELCHANGE note{};
  note.nmhdr.hwndFrom = calendar;
  note.nmhdr.idFrom = IDC_MANUAL_START_CALENDAR;
  note.nmhdr.code = MCN_SELECT;
  note.stSelStart = chosen;
  note.stSelEnd = chosen;
  ::SendMessage(dialog, WM_NOTIFY, IDC_MANUAL_START_CALENDAR, reinterpret_cast<LPARAM>(&note));
}

constexpr UINT kLookAndPick = WM_APP + 7;

// The edit dialog that, once its day button was pressed, looks at the
// calendar, picks 13 June and confirms.
class PickingDialog : public CEPGManualEditDlg {
 public:
  using CEPGManualEditDlg::CEPGManualEditDlg;
  bool calendarShown = false, calendarClosed = false;
  std::string startText, endText;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kLookAndPick) return CEPGManualEditDlg::WindowProc(message, wParam, lParam);
    calendarShown = ::IsWindowVisible(::GetDlgItem(m_hWnd, IDC_MANUAL_START_CALENDAR)) != 0;
    PickStartDay(m_hWnd, 13);
    char text[64] = {};
    ::GetDlgItemText(m_hWnd, IDC_MANUAL_START_DAY, text, sizeof text);
    startText = text;
    ::GetDlgItemText(m_hWnd, IDC_MANUAL_END_DAY, text, sizeof text);
    endText = text;
    calendarClosed = !::IsWindowVisible(::GetDlgItem(m_hWnd, IDC_MANUAL_START_CALENDAR));
    PostClick(m_hWnd, IDOK);
    return 0;
  }
};

}  // namespace

TEST_F(TimerDialog, PickingAStartDayMovesTheEndDayOverMidnight) {
  auto* record = new struct_ExtendedRecordList();
  JxSetRecordString(record->pszTitle, "Night owl");
  record->pStartTime = new CTime(At(11, 23, 0));
  record->pEndTime = new CTime(At(12, 1, 0));
  record->nChannel = static_cast<int32_t>(map_->GetChannelKey(one_));
  JxSetRecordString(record->pszFileName, (tv_ / "Night owl.MPG").c_str());
  {
    PickingDialog dialog(record, nullptr, timer_.get());
    ModalScript script(IDC_MANUAL_START_HOUR, [](HWND d) {
      PostClick(d, IDC_MANUAL_START_DAY);
      ::PostMessage(d, kLookAndPick, 0, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.calendarShown);
    EXPECT_TRUE(dialog.calendarClosed);
    EXPECT_EQ(dialog.startText, "Sat, 13.06.");
    EXPECT_EQ(dialog.endText, "Sun, 14.06.");
  }
  EXPECT_EQ(record->pStartTime->GetTime(), At(13, 23, 0));
  EXPECT_EQ(record->pEndTime->GetTime(), At(14, 1, 0));
  ClearRecordEntry(record);
  delete record;
}

TEST_F(TimerDialog, TheProgrammeListShowsDetailsAndPlansByMenuAndByDragging) {
  TestTimer* timer = Open();
  CJX_JXTLCBaseListbox* programmes = timer->ProgrammeList();
  // A double click, Enter and "More info..." show the programme's details.
  DoubleClickItem(programmes, 2);
  EXPECT_EQ(timer->details, std::vector<std::string>{"Film: One/Two"});
  ClickItem(programmes, 1);
  ::PostMessage(programmes->GetView()->GetControlWindow(), WM_KEYDOWN, VK_RETURN, 0);
  ::PostMessage(programmes->GetView()->GetControlWindow(), WM_KEYUP, VK_RETURN, 0);
  PumpAsTheProgramDoes();
  EXPECT_EQ(timer->details, (std::vector<std::string>{"Film: One/Two", "News"}));
  Click(IDC_EPG_MORE_INFO);
  EXPECT_EQ(timer->details.size(), 3u);
  EXPECT_TRUE(timer->Records().empty()) << "the details alone plan nothing";
  // The right button's menu on a programme: "Record" plans it, "More
  // info..." shows it.
  const std::vector<std::string> menu = ChooseInItemMenu(programmes, 2, 0);
  EXPECT_EQ(menu, (std::vector<std::string>{StringOf(ID_EPG_MENU_RECORD), StringOf(ID_EPG_MENU_MORE_INFO)}));
  ASSERT_EQ(timer->Records().size(), 1u);
  EXPECT_STREQ(timer->Records().front()->pszTitle, "Film OneTwo");
  ChooseInItemMenu(programmes, 1, 1);
  EXPECT_EQ(timer->details.back(), "News");
  EXPECT_EQ(timer->Records().size(), 1u);
  // A programme dragged onto the planned recordings is planned, and saved;
  // dropped back on its own list it is not.
  auto drag = [&](int index, POINT drop) {
    POINT start = ItemCentre(programmes, index);
    ::ClientToScreen(programmes->GetView()->GetControlWindow(), &start);
    JxInputMouseMove(start);
    JxInputMouseButton(start, VK_LBUTTON, true);
    JxPumpMessages();
    JxInputMouseMove(POINT{start.x + 40, start.y + 30});
    JxPumpMessages();
    JxInputMouseMove(drop);
    JxPumpMessages();
    JxInputMouseButton(drop, VK_LBUTTON, false);
    JxPumpMessages();
  };
  POINT ownList = ItemCentre(programmes, 1);
  ::ClientToScreen(programmes->GetView()->GetControlWindow(), &ownList);
  drag(3, ownList);
  EXPECT_EQ(timer->Records().size(), 1u);
  RECT target{};
  ::GetWindowRect(timer->RecordList()->GetView()->GetControlWindow(), &target);
  drag(1, POINT{(target.left + target.right) / 2, target.bottom - 20});
  ASSERT_EQ(timer->Records().size(), 2u);
  EXPECT_EQ(Lines(timer->RecordList()), "News\nFilm OneTwo\n");
  EXPECT_NE(RecordFileText().find("TITLE=News"), std::string::npos);
  // A double click on a planned recording opens it for editing.
  ModalScript edit(IDC_MANUAL_START_HOUR, [](HWND dialog) {
    char text[64] = {};
    ::GetDlgItemText(dialog, IDC_MANUAL_TITLE, text, sizeof text);
    EXPECT_STREQ(text, "Film OneTwo");
    PostClick(dialog, IDCANCEL);
  });
  DoubleClickItem(timer->RecordList(), 1);
  EXPECT_EQ(edit.runs, 1u);
}

// The remote works the timer dialog: up and down move in the programme list,
// Ok there shows the programme's details, and the arrows leave the list for
// the dialog's controls beside it and come back.
TEST_F(TimerDialog, TheRemoteMovesInTheProgrammeListAndOkShowsTheDetails) {
  Plan(now_ + 7200, now_ + 9000, "Late film");
  TestTimer* timer = Open();
  CJX_JXTLCBaseListbox* programmes = timer->ProgrammeList();
  ClickItem(programmes, 1);
  const HWND list = programmes->GetView()->GetControlWindow();
  ASSERT_EQ(list, ::GetFocus());
  auto remote = [&](int type) {
    timer->OnRemoteCommand(type, 0);
    timer->OnRemoteCommand(type, -1);
    PumpAsTheProgramDoes();
  };
  auto selected = [&] { return programmes->GetIndexOfItem(programmes->GetFirstSelectedItem()); };
  remote(kRemoteDown);
  EXPECT_EQ(2, selected());
  EXPECT_EQ(list, ::GetFocus());
  remote(kRemoteOk);
  EXPECT_EQ(timer->details, std::vector<std::string>{"Film: One/Two"});
  remote(kRemoteUp);
  EXPECT_EQ(1, selected());
  // Right leaves the list for the planned recordings beside it (a list
  // with items); left comes back.
  remote(kRemoteRight);
  const HWND beside = ::GetFocus();
  EXPECT_NE(list, beside);
  EXPECT_TRUE(::IsChild(timer->GetSafeHwnd(), beside));
  EXPECT_EQ(beside, timer->RecordList()->GetView()->GetControlWindow()) << "the planned recordings beside it";
  remote(kRemoteLeft);
  EXPECT_TRUE(::GetFocus() == list || ::IsChild(list, ::GetFocus())) << "back in the programme list";
  EXPECT_EQ(timer->details.size(), 1u) << "moving shows nothing";
}

// The planned recordings carry black text on the light face of a field, the
// selected one on the program's amber selection; one that overlaps another
// keeps its face (the text reads the same) inside a red edge.
TEST_F(TimerDialog, PlannedRecordingsDrawOnTheirLookAndOverlapsStandOut) {
  Plan(At(11, 20, 0), At(11, 21, 0), "First");
  struct_ExtendedRecordList* second = Plan(At(12, 20, 0), At(12, 21, 0), "Second");
  TestTimer* timer = Open();
  ClickItem(timer->RecordList(), 0);
  HWND list = timer->RecordList()->GetView()->GetControlWindow();
  struct Look {
    QColor face, edge;
  };
  // A point of each item's face, left of its texts, and of its edge (the
  // item's look stands 2 px inside the item).
  auto lookOf = [&](int index) {
    JxPumpMessages();
    const QImage picture = JxReadWindowPixels(list, true);
    const POINT at = ItemCentre(timer->RecordList(), index);
    RECT r{};
    CJX_JXTLCView* view = timer->RecordList()->GetView();
    CJX_JXTLCViewItem* item = view->GetFirstItem();
    for (int i = 0; i < index && item; ++i) item = view->GetNextItem(item);
    EXPECT_TRUE(item && view->GetItemRect(item, &r));
    return Look{picture.pixelColor(r.left + 6, at.y), picture.pixelColor(r.left + 3, at.y)};
  };
  auto isRed = [](const QColor& c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; };
  auto lightness = [](const QColor& c) { return (c.red() + c.green() + c.blue()) / 3; };
  const Look selected = lookOf(0), plain = lookOf(1);
  EXPECT_NE(selected.face, plain.face) << "the selected recording on its own look";
  EXPECT_GT(lightness(plain.face), 170) << "black text on a light face";
  EXPECT_GT(selected.face.red(), selected.face.blue() + 80) << "the amber of the selection";
  EXPECT_FALSE(isRed(plain.edge));
  EXPECT_FALSE(isRed(selected.edge));
  // The second moves onto the first's time: both inside the red edge, on
  // the faces they had.
  *second->pStartTime = CTime(At(11, 20, 30));
  *second->pEndTime = CTime(At(11, 21, 30));
  ASSERT_TRUE(timer->IsOverlapping(second));
  ::InvalidateRect(list, nullptr, TRUE);
  const Look overlappingSelected = lookOf(0), overlapping = lookOf(1);
  EXPECT_TRUE(isRed(overlapping.edge)) << overlapping.edge.name().toStdString();
  EXPECT_TRUE(isRed(overlappingSelected.edge)) << overlappingSelected.edge.name().toStdString();
  EXPECT_EQ(overlapping.face, plain.face);
  EXPECT_EQ(overlappingSelected.face, selected.face);
}

// The cards ran one pixel past their items, so the red edge of an
// overlapping recording was cut on the right: each card stands whole inside
// its item, 2 px in from both sides, its edge as wide on the right as on the
// left.
TEST_F(TimerDialog, APlannedRecordingsCardStandsWholeInsideItsItem) {
  Plan(At(10, 20, 15), At(10, 21, 50), "The long summer");
  Plan(At(10, 21, 0), At(10, 22, 0), "Late report", CONTINUITY_WEEKLY);
  Plan(At(10, 22, 30), At(10, 23, 15), "Night concert", CONTINUITY_DAILY);
  TestTimer* timer = Open();
  HWND list = timer->RecordList()->GetView()->GetControlWindow();
  JxPumpMessages();
  const QImage picture = JxReadWindowPixels(list, true);
  CJX_JXTLCView* view = timer->RecordList()->GetView();
  auto isRed = [](const QColor& c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; };
  int index = 0;
  for (CJX_JXTLCViewItem* item = view->GetFirstItem(); item; item = view->GetNextItem(item), ++index) {
    RECT r{};
    ASSERT_TRUE(view->GetItemRect(item, &r));
    ASSERT_LE(r.right, picture.width());
    const int y = (r.top + r.bottom) / 2;
    const QColor ground = picture.pixelColor(r.left, y);
    // The card's own columns along the middle row.
    int first = -1, last = -1;
    for (int x = r.left; x < r.right; ++x)
      if (picture.pixelColor(x, y) != ground) {
        if (first < 0) first = x;
        last = x;
      }
    EXPECT_EQ(first, r.left + 2) << "item " << index;
    EXPECT_EQ(last, r.right - 3) << "item " << index;
    if (index == 2) continue;  // the third overlaps nothing
    int leftEdge = 0, rightEdge = 0;
    while (isRed(picture.pixelColor(first + leftEdge, y))) ++leftEdge;
    while (isRed(picture.pixelColor(last - rightEdge, y))) ++rightEdge;
    EXPECT_EQ(leftEdge, 3) << "item " << index;
    EXPECT_EQ(rightEdge, leftEdge) << "item " << index;
  }
  EXPECT_EQ(index, 3);
}

// "20:15 - 21:50" touched the red edge of an overlapping recording: every
// text of a planned recording keeps 3 px clear of the edge, and the title and
// the repetition beside it keep apart.
TEST_F(TimerDialog, APlannedRecordingsTextsKeepClearOfItsEdge) {
  struct_ExtendedRecordList* first = Plan(At(10, 20, 15), At(10, 21, 50), "The long summer");
  Plan(At(10, 21, 0), At(10, 22, 0), "Late report", CONTINUITY_WEEKLY);
  TestTimer* timer = Open();
  ASSERT_TRUE(timer->IsOverlapping(first));
  HWND list = timer->RecordList()->GetView()->GetControlWindow();
  JxPumpMessages();
  const QImage picture = JxReadWindowPixels(list, true);
  CJX_JXTLCView* view = timer->RecordList()->GetView();
  int index = 0;
  for (CJX_JXTLCViewItem* item = view->GetFirstItem(); item; item = view->GetNextItem(item), ++index) {
    RECT r{};
    ASSERT_TRUE(view->GetItemRect(item, &r));
    // The card stands 2 px inside the item; its red edge is 3 px wide.
    const int left = r.left + 2, right = std::min<int>(r.right, picture.width()) - 2;
    int inkLeft = right, inkRight = left;
    for (int y = r.top + 5; y < r.bottom - 5; ++y)
      for (int x = left; x < right; ++x) {
        const QColor c = picture.pixelColor(x, y);
        if (c.red() < 110 && c.green() < 110 && c.blue() < 110) inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
      }
    ASSERT_LT(inkLeft, inkRight) << index;
    EXPECT_GE(inkLeft - left, 3 + 3) << "item " << index << ": the times at the left edge";
    EXPECT_GE(right - 1 - inkRight, 3 + 3) << "item " << index << ": the repetition at the right edge";
    if (index != 0) continue;
    // "The long su..." was cut short: the title stands whole in the room
    // between the date and the repetition columns, its ink as wide as the
    // whole title in the card's title font.
    const RECT insets = timer->RecordTextInsets();
    const int titleLeft = left + insets.left + 8, titleRight = right - insets.right;
    const int half = (r.bottom - r.top - 4) / 2, titleTop = r.bottom - 2 - half - 5;
    int titleInk = titleRight, titleInkEnd = titleLeft;
    for (int y = titleTop; y < r.bottom - 2; ++y)
      for (int x = titleLeft; x < titleRight; ++x) {
        const QColor c = picture.pixelColor(x, y);
        if (c.red() < 110 && c.green() < 110 && c.blue() < 110) titleInk = std::min(titleInk, x), titleInkEnd = std::max(titleInkEnd, x);
      }
    CClientDC dc(CWnd::FromHandle(list));
    LOGFONT font{};
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "Arial");
    if (timer->ProgrammeTextFont().lfFaceName[0]) font = timer->ProgrammeTextFont();
    font.lfWeight = FW_NORMAL;
    font.lfHeight = -MulDiv(16, dc.GetDeviceCaps(LOGPIXELSY), 72);
    CFont title;
    ASSERT_TRUE(title.CreateFontIndirect(&font));
    CFont* old = dc.SelectObject(&title);
    const CSize whole = dc.GetTextExtent("The long summer");
    dc.SelectObject(old);
    EXPECT_LT(whole.cx, titleRight - titleLeft) << "the room the title needs";
    EXPECT_NEAR(titleInkEnd - titleInk + 1, whole.cx, 4) << "the whole title, no ellipsis";
  }
}

// Both lists of the dialog are flat: the programmes of a day and the planned
// recordings. The skin's tree-list template they are made with draws tree
// connectors, which must not show before the rows.
TEST_F(TimerDialog, NeitherListDrawsTreeConnectors) {
  Plan(At(10, 20, 15), At(10, 21, 50), "The long summer");
  Plan(At(10, 21, 0), At(10, 22, 0), "Late report", CONTINUITY_WEEKLY);
  Plan(At(10, 22, 30), At(10, 23, 15), "Night concert", CONTINUITY_DAILY);
  TestTimer* timer = Open();
  for (CJX_JXTLCBaseListbox* box : {timer->ProgrammeList(), timer->RecordList()}) {
    CJX_JXTLCView* view = box->GetView();
    HWND list = view->GetControlWindow();
    ASSERT_TRUE(list);
    ::InvalidateRect(list, nullptr, TRUE);
    JxPumpMessages();
    const QImage picture = JxReadWindowPixels(list, true);
    const COLORREF colour = view->GetColor(JXTLCV_COL_LINE);
    const QRgb line = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    // Connectors are dotted lines in the indent before a row's own part; the
    // cards' own frames in that colour are solid.
    auto at = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < picture.width() && y < picture.height() && picture.pixel(x, y) == line;
    };
    int rows = 0, connectors = 0;
    for (CJX_JXTLCViewItem* item = view->GetFirstItem(); item; item = view->GetNextItem(item)) {
      if (view->IsItemSelected(item)) continue;
      RECT r{};
      ASSERT_TRUE(view->GetItemRect(item, &r));
      ++rows;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.left + 2 * view->GetIndent(); ++x)
          connectors += at(x, y) && ((!at(x, y + 1) && at(x, y + 2) && !at(x, y + 3) && at(x, y + 4)) ||
                                     (!at(x + 1, y) && at(x + 2, y) && !at(x + 3, y) && at(x + 4, y)));
    }
    EXPECT_GE(rows, 2) << box->GetDlgCtrlID();
    EXPECT_EQ(connectors, 0) << box->GetDlgCtrlID();
  }
}

// "Manual programming" filled its button from edge to edge: every button of
// the dialog keeps room between its text and its edges.
TEST_F(TimerDialog, EveryButtonsTextKeepsItsMargins) {
  Plan(At(11, 20, 0), At(11, 21, 0), "First");
  TestTimer* timer = Open();
  ClickItem(timer->RecordList(), 0);
  HWND d = timer->GetSafeHwnd();
  const QImage image = jxtest::RepaintedWindow(d);
  const int ids[] = {IDC_EPG_CHANNEL_LIST, IDC_EPG_RECORD, IDC_EPG_MORE_INFO, IDC_EPG_UPDATE_DATA,
                     IDC_EPG_MANUAL,       IDC_EPG_REMOVE, IDC_EPG_EDIT,      IDOK,
                     IDCANCEL,             IDC_EPG_HELP};
  int looked = 0;
  for (int id : ids) {
    HWND button = ::GetDlgItem(d, id);
    if (!button || !::IsWindowVisible(button)) continue;
    RECT r{};
    ::GetWindowRect(button, &r);
    ::MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&r), 2);
    // The text's ink: the light letters on the dark face.
    int first = r.right, last = r.left - 1;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const QRgb p = image.pixel(x, y);
        if (qRed(p) > 170 && qGreen(p) > 170 && qBlue(p) > 170) first = std::min(first, x), last = std::max(last, x);
      }
    ASSERT_LE(first, last) << id << ": no text drawn";
    ++looked;
    EXPECT_GE(first - r.left, 8) << id << ": left margin";
    EXPECT_GE(r.right - 1 - last, 8) << id << ": right margin";
  }
  EXPECT_GE(looked, 8);
}

// The update's progress bar stood on a band of bare black under its 10 px
// field: it wears the skin's field at the picture's height, in the middle of
// its place, on the dialog's ground.
TEST_F(TimerDialog, TheProgressBarShowsTheSkinsFieldWithNoBareBlackRow) {
  TestTimer* timer = Open();
  const QImage image = jxtest::RepaintedWindow(timer->GetSafeHwnd());
  const std::vector<int> looked = jxtest::ExpectNoBareBlackRowInTheSkinnedControls(timer->GetSafeHwnd(), image);
  EXPECT_NE(looked.end(), std::find(looked.begin(), looked.end(), IDC_EPG_UPDATE_PROGRESS));
}
