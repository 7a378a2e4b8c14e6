// The programme guide's dialogs over a guide of the evening on "Aven": the
// timer dialog with today's programmes and three planned recordings, two of
// them overlapping each other, the manual entry of a planned recording and a
// programme's details with its icons and rating, the guide's settings and
// its search page with the results of a keyword, and the programme grid of
// the evening, also inside the "Online TV guide" window.
#include "Shots.h"
#include "ShownFolders.h"

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/settings/ProgramSettings.h"
#include "platform/mfc/Time.h"
#include "records/ChannelList.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/EpgExtendedInfoDlg.h"
#include "tv/epg/EpgOverView.h"
#include "tv/epg/EpgProgrammDlg.h"
#include "tv/epg/EpgSearchDlg.h"
#include "tv/epg/EpgSettingsDlg.h"
#include "tv/epg/EpgManualEditDlg.h"
#include "tv/epg/RecorderClock.h"
#include "support/TestSupport.h"

namespace shots {
namespace {

namespace fs = std::filesystem;

// The timer dialog with its recorder cut off: it reports the recorder as open, and arming does
// nothing, so the planned recordings can be listed and shown without a receiver behind them.
class ShotTimer : public CEPGDlg {
 public:
  using CEPGDlg::CEPGDlg;
  bool IsRecorderOpen() const override { return true; }
  void ArmRecorder() override {}
};

// The world that most of the dialogs here are shown over: two channels, an evening of programmes
// and three planned recordings. It works through program-wide state (the recorder's clock,
// MyTVPath and the current timer dialog) and one scratch folder. The destructor sets that state to
// null or empty, not back to earlier values, so only one scene may live at a time.
class GuideScene {
 public:
  GuideScene() {
    fs::create_directories(folder_ / "tv");
    // The clock is fixed so that the pictures do not depend on the day they are taken. At 18:05
    // the "Evening magazine", 17:45 to 18:25, is the programme running on "Aven".
    JxSetRecorderClock([] { return CTime(2026, 6, 10, 18, 5, 0).GetTime(); });
    std::snprintf(ProgramSettings.MyTVPath, sizeof ProgramSettings.MyTVPath, "%s", (folder_ / "tv").c_str());
    map_ = std::make_unique<CChannelMap>((folder_ / "devicemanager.dat").string());
    TSettings row{};
    std::strcpy(row.szVideoDriver, "bda");
    std::strcpy(row.szDeviceDescription, "DVB-T receiver");
    map_->AttachDevice(reinterpret_cast<IUnknown*>(&tuner_), &row, "DVB-T receiver");
    CHANNEL_LIST_ENTRY* device = map_->GetCurrentDevice();
    aven_ = Add(device, 0x10002, "Aven", ENTRY_ACTIVE);
    news_ = Add(device, 0x10003, "Kestrel News", 0);
    // The sibling links are set by hand, "Aven" first. Channel() later walks this chain from
    // pFirstChild to its end to find the place for another channel.
    device->pFirstChild = aven_;
    aven_->pNext = news_;
    news_->pPrev = aven_;
    guide_.SetEpgFolder((folder_ / "epg").string());
    guide_.SetChannelMap(map_.get());
    // The evening runs without gaps except for 20:00 to 20:15: 17:45 plus 40 minutes gives 18:25,
    // where the next programme starts, and so on until 22:45. Keep starts and lengths in step when
    // changing one of them.
    File(17, 45, 40, "Evening magazine", "Magazine", "Culture, travel and the day's exhibitions.");
    File(18, 25, 50, "The coast of light", "Documentary", "A journey along the Atlantic coast.");
    File(19, 15, 45, "News", "News", "The news of the evening.");
    File(20, 15, 95, "The long summer", "Film: Drama", "A family waits for a letter that never comes.");
    File(21, 50, 55, "Night concert", "Music", "Strings from the festival hall.");
    // The timer comes after the map and the guide because it is handed pointers to both. Its event
    // list lies in the scratch folder, away from the user's own recordings.
    timer_ = std::make_unique<ShotTimer>((folder_ / "JX_RecEventList.log").string());
    timer_->SetChannelMap(map_.get());
    timer_->SetGuide(&guide_);
    SetEPGDialog(timer_.get());
    // The first two plans overlap from 21:00 to 21:45 on different channels, which is the clash
    // the timer's picture shows. The third starts at 21:50, the minute the first one ends, so
    // these two only touch.
    Plan(20, 15, 21, 50, "The long summer", 0x10002, CONTINUITY_ONCE, 0);
    Plan(21, 0, 21, 45, "Late report", 0x10003, CONTINUITY_WEEKLY, RECFLAG_TIMESHIFT);
    Plan(21, 50, 22, 45, "Night concert", 0x10002, CONTINUITY_DAILY, 0);
  }
  ~GuideScene() {
    // The program-wide pointer is cleared before the timer is deleted, so that it never points to
    // a dead dialog. The timer in turn goes before the map and the guide it was given.
    SetEPGDialog(nullptr);
    timer_.reset();
    JxSetRecorderClock(nullptr);
    ProgramSettings.MyTVPath[0] = 0;
    fs::remove_all(folder_);
  }
  CEPGDlg* Timer() const { return timer_.get(); }
  CChannelMap* Map() const { return map_.get(); }
  CJXEPG* Guide() { return &guide_; }
  // A programme of "Kestrel News" this evening.
  void News(int hour, int minute, int minutes, const char* title, const char* genre) {
    // The guide keeps the entry when InsertEvent returns true; when it returns false the entry is
    // still the caller's and is deleted here. File() and Channel() follow the same rule.
    auto* entry = new EventListEntry();
    entry->Event->start = CTime(2026, 6, 10, hour, minute, 0).GetTime();
    // Times are in seconds and lengths in minutes, hence the factor 60: 105 minutes from 20:15 add
    // 6300 seconds and end at 22:00.
    entry->Event->end = entry->Event->start + minutes * 60;
    entry->Event->text[EPG_TEXT_TITLE] = title;
    entry->Event->text[EPG_TEXT_GENRE] = genre;
    if (!guide_.InsertEvent("Kestrel News", map_->GetChannelKey(news_), entry, -1)) delete entry;
  }
  // One more channel after the others, with programmes this evening.
  void Channel(uint32_t number, const char* name, std::initializer_list<const char*> titles) {
    // The walk needs at least one channel under the device; the constructor has already put two
    // there.
    CHANNEL_LIST_ENTRY* last = map_->GetCurrentDevice()->pFirstChild;
    while (last->pNext) last = last->pNext;
    CHANNEL_LIST_ENTRY* e = Add(map_->GetCurrentDevice(), number, name, 0);
    last->pNext = e;
    e->pPrev = last;
    // Counted in minutes since midnight, so 1200 is 20:00. Each programme starts where the one
    // before it ended.
    int start = 20 * 60;
    for (const char* title : titles) {
      // The title's length picks 45, 60, 75 or 90 minutes, so that the grid gets uneven but
      // repeatable items. "Quiz night" has 10 characters, 10 % 4 is 2, so it lasts 75 minutes and
      // "Harbour stories" starts at 21:15.
      const int minutes = 45 + 15 * static_cast<int>(std::strlen(title) % 4);
      auto* entry = new EventListEntry();
      // The start is split back into hour and minute, 1275 into 21:15. It has to stay below 1440,
      // the end of the day, so a channel can take only a few titles.
      entry->Event->start = CTime(2026, 6, 10, start / 60, start % 60, 0).GetTime();
      entry->Event->end = entry->Event->start + minutes * 60;
      entry->Event->text[EPG_TEXT_TITLE] = title;
      if (!guide_.InsertEvent(name, map_->GetChannelKey(e), entry, -1)) delete entry;
      start += minutes;
    }
  }
  const fs::path& Folder() const { return folder_; }

 private:
  // Makes a channel entry and puts it under the device. It leaves the order among the channels to
  // the caller, who sets pNext and pPrev.
  CHANNEL_LIST_ENTRY* Add(CHANNEL_LIST_ENTRY* device, uint32_t number, const char* name, DWORD flags) {
    CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
    e->nType = ENTRY_KIND_CHANNEL;
    e->nChannel = number;
    e->dwFlags = flags;
    std::strcpy(e->szName, name);
    map_->AddEntry(e, device, 0);
    e->pParent = device;
    return e;
  }
  void File(int hour, int minute, int minutes, const char* title, const char* genre, const char* text) {
    auto* entry = new EventListEntry();
    entry->Event->start = CTime(2026, 6, 10, hour, minute, 0).GetTime();
    entry->Event->end = entry->Event->start + minutes * 60;
    entry->Event->text[EPG_TEXT_TITLE] = title;
    entry->Event->text[EPG_TEXT_GENRE] = genre;
    entry->Event->text[EPG_TEXT_SHORT] = text;
    if (!guide_.InsertEvent("Aven", map_->GetChannelKey(aven_), entry, -1)) delete entry;
  }
  // Plans a recording from h1:m1 to h2:m2 on the fixed evening. The record and its two times are
  // allocated here and handed over to the timer by InsertRecord; the scene does not free them.
  void Plan(int h1, int m1, int h2, int m2, const char* title, uint32_t channel, int continuity, DWORD flags) {
    auto* r = new struct_ExtendedRecordList();
    r->pStartTime = new CTime(2026, 6, 10, h1, m1, 0);
    r->pEndTime = new CTime(2026, 6, 10, h2, m2, 0);
    // Only the two channels of the constructor can be planned: 0x10002 means "Aven", and another
    // number is taken as "Kestrel News".
    r->nChannel = static_cast<int32_t>(map_->GetChannelKey(channel == 0x10002 ? aven_ : news_));
    r->nContinuity = continuity;
    r->nFlags = flags;
    JxSetRecordString(r->pszTitle, title);
    JxSetRecordString(r->pszFileName, (folder_ / "tv" / (std::string(title) + ".MPG")).c_str());
    timer_->InsertRecord(r);
  }

  // Declared first because shown_ is initialised from it, and members are initialised in the order
  // of their declaration.
  const fs::path folder_ = jxtest::ScratchDir("shots-guide");
  // The recordings' folder shows as the person's.
  const ShowFolderAs shown_{folder_ / "tv", "/home/user/Videos/TV"};
  // Only its address is used, as the device pointer that AttachDevice asks for.
  int tuner_ = 0;
  // Declared before guide_ and timer_, which hold pointers to it: members are destroyed in reverse
  // order, so the map goes last of the three.
  std::unique_ptr<CChannelMap> map_;
  CHANNEL_LIST_ENTRY* aven_ = nullptr;
  CHANNEL_LIST_ENTRY* news_ = nullptr;
  CJXEPG guide_;
  std::unique_ptr<ShotTimer> timer_;
};

void TimerShot(ShotFixture&, ShotRun& run) {
  GuideScene scene;
  // A dialog that does not open ends the shot without a picture and without a failed check; the
  // other shots here treat a failed Create in the same way.
  if (scene.Timer()->ShowDialog() != 1) return;
  JxPumpMessages();
  run.Grab(scene.Timer()->GetSafeHwnd());
  // The window is closed while its timer object still exists; the scene deletes that object on
  // leaving the function.
  scene.Timer()->DestroyWindow();
}

void ManualShot(ShotFixture&, ShotRun& run) {
  GuideScene scene;
  // The list cannot be empty here, since the scene has planned three recordings. The record stays
  // the timer's; the dialog only gets a pointer to it.
  struct_ExtendedRecordList* record = scene.Timer()->Records().front();
  CEPGManualEditDlg dialog(record, nullptr, scene.Timer());
  if (!dialog.Create(IDD_EPG_MANUAL_EDIT, nullptr)) return;
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.GetSafeHwnd());
  dialog.DestroyWindow();
}

void DetailsShot(ShotFixture&, ShotRun& run) {
  GuideScene scene;
  // This entry is never inserted into the guide, so it can live on the stack. It is declared
  // before the dialog and therefore outlives it.
  EventListEntry entry;
  TJXEvent& e = *entry.Event;
  e.start = CTime(2026, 6, 10, 20, 15, 0).GetTime();
  e.end = CTime(2026, 6, 10, 21, 50, 0).GetTime();
  e.text[EPG_TEXT_TITLE] = "The long summer";
  e.text[EPG_TEXT_SUBTITLE] = "The letter";
  e.text[EPG_TEXT_CATEGORY] = "Film";
  e.text[EPG_TEXT_GENRE] = "Drama";
  e.text[EPG_TEXT_COUNTRY] = "F";
  e.text[EPG_TEXT_YEAR] = "2019";
  e.text[EPG_TEXT_LONG] = "A family waits for a letter that never comes. Over one summer on the coast the three "
                          "sisters learn what their father kept from them.";
  e.text[EPG_TEXT_ACTORS] = "Claire Aubert, Lena Morel, Jules Fabre";
  e.text[EPG_TEXT_DIRECTOR] = "Anne Roche";
  e.word[EPG_WORD_AGE_RATING] = 12;
  e.word[EPG_WORD_EPISODE] = 2;
  // Four separate bits, 0x702 together, for the four attribute icons that the shot's title speaks
  // of.
  e.word[EPG_WORD_FLAGS] = 0x100 | 0x200 | 0x2 | 0x400;
  e.word[EPG_WORD_EXTRA] = 3;
  CEPGExtendedInfoDlg dialog(&entry, nullptr);
  dialog.SetChannelName("Aven");
  if (!dialog.Create(IDD_EPG_DETAILS, nullptr)) return;
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.GetSafeHwnd());
  dialog.DestroyWindow();
}

void SettingsShot(ShotFixture&, ShotRun& run) {
  // An empty guide is enough for the settings page, so no scene is built.
  CJXEPG guide;
  const int32_t saved = ProgramSettings.RepresentingFlags;
  // Set before the dialog is made, so that the dialog finds the value whenever it reads it. The
  // old value is put back below even if Create fails.
  ProgramSettings.RepresentingFlags = 1;
  CEPGSettingsDlg dialog(&guide, nullptr);
  if (dialog.Create(IDD_EPG_SETTINGS, nullptr)) {
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    run.Grab(dialog.GetSafeHwnd());
    dialog.DestroyWindow();
  }
  ProgramSettings.RepresentingFlags = saved;
}

void SearchShot(ShotFixture&, ShotRun& run) {
  GuideScene scene;
  HWND host = ::CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 660, 420, nullptr, nullptr, nullptr,
                               nullptr);
  {
    // The inner block ends the page object before its host window is destroyed.
    CEPGSearchDlg page(scene.Guide(), CWnd::FromHandle(host), kEpgSearchPage);
    page.SetChannelMap(scene.Map());
    if (page.Create(IDD_EPG_SEARCH, CWnd::FromHandle(host))) {
      page.ShowWindow(SW_SHOW);
      // The host's first size is only provisional: it takes on the page's size, so that the
      // picture of the host shows the page without a margin.
      RECT size{};
      ::GetWindowRect(page.GetSafeHwnd(), &size);
      ::SetWindowPos(host, nullptr, 0, 0, size.right - size.left, size.bottom - size.top, SWP_NOMOVE | SWP_NOZORDER);
      HWND edit = ::GetDlgItem(page.GetSafeHwnd(), IDC_EPG_SEARCH_NAME);
      ::SetFocus(edit);
      ::SetWindowText(edit, "the");
      ::SendMessage(page.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_EPG_SEARCH_START, BN_CLICKED), 0);
      // SendMessage returns after the page has handled the Start button, so the search has been
      // asked for by now; pumping lets the pending painting happen before the grab.
      JxPumpMessages();
      run.Grab(host);
      page.DestroyWindow();
    }
  }
  ::DestroyWindow(host);
}

void GridShot(ShotFixture&, ShotRun& run) {
  GuideScene scene;
  scene.News(17, 0, 60, "World report", "News");
  scene.News(18, 0, 30, "Markets", "Business");
  scene.News(18, 30, 90, "Debate", "Politics");
  scene.News(20, 0, 15, "Headlines", "News");
  scene.News(20, 15, 105, "Late edition", "News");
  // Called once the programmes of "Kestrel News" are in the guide and before the grid page is made
  // from it.
  scene.Guide()->RebuildChannelIndex();
  const int32_t saved = ProgramSettings.RepresentingFlags;
  ProgramSettings.RepresentingFlags = 1;
  HWND host = ::CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 460, nullptr, nullptr, nullptr,
                               nullptr);
  {
    CEPGProgrammDlg page(scene.Guide(), CWnd::FromHandle(host), (scene.Folder() / "EPGChannelTable.ini").string());
    if (page.Create(IDD_EPG_PROGRAMM, CWnd::FromHandle(host))) {
      RECT size{};
      ::GetWindowRect(page.GetSafeHwnd(), &size);
      ::SetWindowPos(host, nullptr, 0, 0, size.right - size.left, size.bottom - size.top, SWP_NOMOVE | SWP_NOZORDER);
      page.ShowWindow(SW_SHOW);
      JxPumpMessages();
      // The band from 20:00.
      HWND times = ::GetDlgItem(page.GetSafeHwnd(), IDC_EPG_DAY_TIMES);
      ::SendMessage(times, CB_SETCURSEL, 4, 0);
      ::SendMessage(page.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_EPG_DAY_TIMES, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(times));
      // CB_SETCURSEL sends no CBN_SELCHANGE of its own, so the page learns of the chosen band only
      // from the WM_COMMAND sent by hand. Without it the list would name one band and the grid
      // could show another.
      JxPumpMessages();
      run.Grab(host);
      page.DestroyWindow();
    }
  }
  ::DestroyWindow(host);
  ProgramSettings.RepresentingFlags = saved;
}

// The window fills the screen's work area: a receiver's five channels fill
// its grid as far as whole columns go.
void OverviewShot(ShotFixture&, ShotRun& run) {
  GuideScene scene;
  scene.News(20, 0, 15, "Headlines", "News");
  scene.News(20, 15, 105, "Late edition", "News");
  // With "Aven" and "Kestrel News" these three make the five channels. Their programmes run on
  // from 20:00, the band chosen below.
  scene.Channel(0x10004, "Channel Nord", {"Quiz night", "Harbour stories", "Late film"});
  scene.Channel(0x10005, "Sport 1", {"Football: the cup", "Highlights", "Boxing"});
  scene.Channel(0x10006, "Kids", {"Cartoons", "Goodnight stories"});
  // Declared after the scene, so that it is gone before the guide it points to.
  CEPGOverView overview(nullptr, (scene.Folder() / "EPGChannelTable.ini").string());
  overview.SetGuide(scene.Guide());
  if (!overview.Create(IDD_EPG_OVERVIEW, nullptr)) return;
  overview.ShowWindow(SW_SHOW);
  JxPumpMessages();
  // Without a grid page the window is still grabbed, just without a band being chosen.
  if (CEPGProgrammDlg* grid = overview.GridPage()) {
    HWND times = ::GetDlgItem(grid->GetSafeHwnd(), IDC_EPG_DAY_TIMES);
    ::SendMessage(times, CB_SETCURSEL, 4, 0);
    ::SendMessage(grid->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_EPG_DAY_TIMES, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(times));
    JxPumpMessages();
  }
  run.Grab(overview.GetSafeHwnd());
  overview.DestroyWindow();
}

// The table holds names, texts and function pointers only. Building it makes no window or scene;
// those exist only while a shot's function runs.
std::vector<Shot> GuideDialogShotTable() {
  return {
      {"guide-timer", "Timer: today's programmes of the tuned channel and the planned recordings, two overlapping", TimerShot},
      {"guide-manual", "Timer: a planned recording entered by hand", ManualShot},
      {"guide-details", "More information: a programme's details with its four attribute icons and rating", DetailsShot},
      {"guide-search", "Online TV guide: the search page with the programmes holding \"the\"", SearchShot},
      {"guide-grid", "Online TV guide: the programme grid of the evening, two channels", GridShot},
      {"guide-overview", "Online TV guide: the window with its update commands and the grid page of five channels", OverviewShot},
      {"guide-settings", "Online TV guide settings: preview images on, times off", SettingsShot},
  };
}

const ShotGroup kGuideDialogShots("61-guide-dialogs", GuideDialogShotTable);

}  // namespace
}  // namespace shots
