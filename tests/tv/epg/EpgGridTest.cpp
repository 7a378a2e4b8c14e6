// The programme grid page over a guide filled in the test: the day's six
// time bands with their rows, columns of 210 pixels in the channel table's
// order, a band without programmes at 600 pixels, the band of a programme
// at 04:30 and at 05:00, the stacked and the synchronised layouts, the
// status row without data, the time selector's bands, columns swapped and
// kept, and the channel list scrolling to a column.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "core/files/ProgramFolders.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramSettings.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "outside/jxtlc/JXTreeListCtrl.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/ChannelList.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/EpgDrawing.h"
#include "tv/epg/EpgProgrammDlg.h"
#include "tv/epg/RecorderClock.h"

namespace fs = std::filesystem;

namespace {

// Berlin's zone, Wednesday 10 June 2026 at 18:00; a receiver with the
// channels the test adds.
class Grid : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* zone = std::getenv("TZ")) savedZone_ = zone, hadZone_ = true;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    JxSetRecorderClock([this] { return now_; });
    now_ = At(10, 18, 0);
    savedFlags_ = ProgramSettings.RepresentingFlags;
    ProgramSettings.RepresentingFlags = 1;
    map_ = std::make_unique<CChannelMap>((jxtest::ScratchDir("map") / "devicemanager.dat").string());
    TSettings row{};
    row.nId = 1;
    std::strcpy(row.szVideoDriver, "bda");
    ASSERT_EQ(map_->AttachDevice(reinterpret_cast<IUnknown*>(&tuner_), &row, "Receiver"), S_OK);
    device_ = map_->GetCurrentDevice();
    guide_.SetEpgFolder(jxtest::ScratchDir("epg").string());
    guide_.SetChannelMap(map_.get());
    table_ = (jxtest::ScratchDir("table") / "EPGChannelTable.ini").string();
    timer_ = std::make_unique<CEPGDlg>((jxtest::ScratchDir("rec") / "JX_RecEventList.log").string());
    timer_->SetChannelMap(map_.get());
    SetEPGDialog(timer_.get());
    host_ = ::CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700, nullptr, nullptr, nullptr,
                             nullptr);
  }
  void TearDown() override {
    page_.reset();
    if (host_) ::DestroyWindow(host_);
    SetEPGDialog(nullptr);
    timer_.reset();
    JxDestroyThreadWindows();
    ProgramSettings.RepresentingFlags = savedFlags_;
    JxSetRecorderClock({});
    if (hadZone_)
      setenv("TZ", savedZone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  DWORD Channel(const char* name) {
    CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
    e->nType = ENTRY_KIND_CHANNEL;
    e->nChannel = 0x10002 + static_cast<uint32_t>(channels_.size());
    std::strcpy(e->szName, name);
    EXPECT_EQ(map_->AddEntry(e, device_, 0), e);
    e->pParent = device_;
    if (channels_.empty()) {
      device_->pFirstChild = e;
    } else {
      channels_.back()->pNext = e;
      e->pPrev = channels_.back();
    }
    channels_.push_back(e);
    return map_->GetChannelKey(e);
  }
  const TJXEvent* Put(const char* channel, DWORD key, time_t start, int minutes, const char* title) {
    auto* entry = new EventListEntry();
    entry->Event->start = start;
    entry->Event->end = start + minutes * 60;
    entry->Event->text[EPG_TEXT_TITLE] = title;
    const TJXEvent* event = entry->Event.get();
    if (!guide_.InsertEvent(channel, key, entry, -1)) {
      delete entry;
      return nullptr;
    }
    return event;
  }
  // As a guide update or the day files' load leaves it.
  CEPGProgrammDlg* Open() {
    guide_.RebuildChannelIndex();
    page_ = std::make_unique<CEPGProgrammDlg>(&guide_, CWnd::FromHandle(host_), table_);
    EXPECT_TRUE(page_->Create(IDD_EPG_PROGRAMM, CWnd::FromHandle(host_)));
    page_->ShowWindow(SW_SHOW);
    JxPumpMessages();
    EXPECT_NE(page_->Grid(), nullptr);
    return page_.get();
  }
  static time_t At(int day, int hour, int minute) { return CTime(2026, 6, day, hour, minute, 0).GetTime(); }
  // The element that shows `event`, or null.
  const SUB_ELEMENT* Of(const TJXEvent* event) const {
    for (const SUB_ELEMENT& e : page_->Elements())
      if (e.Event == event) return &e;
    return nullptr;
  }
  std::vector<std::string> Columns() const {
    std::vector<std::string> names;
    for (const CHANNEL_ID& c : page_->ChannelTable().ChannelTable) names.push_back(c.Name);
    return names;
  }

  time_t now_ = 0;
  int32_t savedFlags_ = 3;
  int tuner_ = 0;
  std::unique_ptr<CChannelMap> map_;
  CHANNEL_LIST_ENTRY* device_ = nullptr;
  std::vector<CHANNEL_LIST_ENTRY*> channels_;
  CJXEPG guide_;
  std::string table_;
  std::unique_ptr<CEPGDlg> timer_;
  std::unique_ptr<CEPGProgrammDlg> page_;
  HWND host_ = nullptr;
  std::string savedZone_;
  bool hadZone_ = false;
};

}  // namespace

namespace {

// Enter as the program's loop hands it on: each window from the target up
// may take it before it is dispatched.
void PressEnterAsTheProgramDoes(HWND target) {
  ::PostMessage(target, WM_KEYDOWN, VK_RETURN, 0);
  ::PostMessage(target, WM_CHAR, '\r', 0);
  ::PostMessage(target, WM_KEYUP, VK_RETURN, 0);
  MSG m;
  for (int n = 0; n < 100000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
    bool taken = false;
    for (HWND h = m.hwnd; h && !taken; h = ::GetParent(h))
      if (CWnd* w = CWnd::FromHandlePermanent(h)) taken = w->PreTranslateMessage(&m) != 0;
    if (taken) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  JxPumpMessages();
}

}  // namespace

TEST_F(Grid, WithoutDataTheStatusRowAndAPlainHeaderShow) {
  Open();
  ASSERT_EQ(page_->Elements().size(), 1u);
  EXPECT_EQ(page_->Elements()[0].Type, SUB_ELEMENT::kNoData);
  ASSERT_NE(page_->GetHeaderStrip(), nullptr);
  EXPECT_EQ(page_->GetHeaderStrip()->GetWidth(), 600);
  EXPECT_EQ(page_->GetHeaderStrip()->GetHeight(), 600);
}

TEST_F(Grid, TheDayHasSixBandsOfColumnsInTheTablesOrder) {
  const DWORD one = Channel("Sim One"), two = Channel("Sim Two");
  const TJXEvent* early = Put("Sim One", one, At(10, 5, 0), 60, "Early");
  const TJXEvent* evening = Put("Sim Two", two, At(10, 20, 15), 90, "Evening");
  const TJXEvent* night = Put("Sim Two", two, At(11, 4, 30), 30, "Night");
  Put("Sim One", one, At(11, 5, 0), 60, "Tomorrow");
  Open();
  const std::vector<SUB_ELEMENT>& e = page_->Elements();
  ASSERT_FALSE(e.empty());
  EXPECT_EQ(e[0].Type, SUB_ELEMENT::kDateRow);
  // Band headers with their times, the cells after each.
  const int starts[] = {5, 8, 12, 16, 20, 0};
  int band = 0;
  for (size_t k = 1; k < e.size(); ++k) {
    if (e[k].Type != SUB_ELEMENT::kBandHeader) continue;
    ASSERT_LT(band, 6);
    EXPECT_EQ(e[k].Band, band);
    EXPECT_EQ(e[k].BandStart.Local().tm_hour, starts[band]) << band;
    EXPECT_EQ(e[k].BandStart.GetTime(), band < 5 ? CTime(2026, 6, 10, starts[band], 0, 0).GetTime() : At(11, 0, 0));
    EXPECT_EQ(e[k].BandEnd.GetTime(), band < 4 ? CTime(2026, 6, 10, starts[band + 1], 0, 0).GetTime()
                                                : (band == 4 ? At(11, 0, 0) : At(11, 5, 0)));
    ASSERT_LT(k + 1, e.size());
    EXPECT_EQ(e[k + 1].GroupFirst, static_cast<int>(k + 1));
    ++band;
  }
  EXPECT_EQ(band, 6);
  EXPECT_EQ(Columns(), (std::vector<std::string>{"Sim One", "Sim Two"}));
  // 05:00 opens the first band, 04:30 of the next date closes the last.
  ASSERT_NE(Of(early), nullptr);
  EXPECT_EQ(Of(early)->Band, 0);
  EXPECT_EQ(Of(early)->Column, 0);
  ASSERT_NE(Of(night), nullptr);
  EXPECT_EQ(Of(night)->Band, 5);
  EXPECT_EQ(Of(night)->Column, 1);
  ASSERT_NE(Of(evening), nullptr);
  EXPECT_EQ(Of(evening)->Band, 4);
  EXPECT_EQ(Of(evening)->CellRect.left, 210);
  EXPECT_EQ(Of(evening)->CellRect.right, 420);
  // The programme of the next day is not on this one; a band without
  // programmes keeps 600 pixels.
  for (const SUB_ELEMENT& cell : e) {
    if (cell.Event) EXPECT_NE(cell.Event->text[EPG_TEXT_TITLE], "Tomorrow");
    if (cell.Type == SUB_ELEMENT::kCell && (cell.Band == 1 || cell.Band == 2 || cell.Band == 3))
      EXPECT_EQ(cell.BandHeight, 600);
  }
  // Each stacked programme reaches its band's bottom when alone.
  EXPECT_EQ(Of(evening)->CellRect.top, 0);
  EXPECT_EQ(Of(evening)->CellRect.bottom, Of(evening)->BandHeight);
  // The header strip holds a cell per column.
  ASSERT_NE(page_->GetHeaderStrip(), nullptr);
  EXPECT_EQ(page_->GetHeaderStrip()->GetWidth(), 420);
}

TEST_F(Grid, StackedProgrammesShareTheirBand) {
  using V = std::vector<int>;
  EXPECT_EQ(CEPGProgrammDlg::StackHeights(600, V{100, 400, 100}), (V{100, 400, 100}));
  EXPECT_EQ(CEPGProgrammDlg::StackHeights(600, V{50, 50, 50}), (V{200, 200, 200}));
  EXPECT_EQ(CEPGProgrammDlg::StackHeights(600, V{700}), (V{700}));
  EXPECT_EQ(CEPGProgrammDlg::StackHeights(100, V{10, 10, 10}), (V{33, 33, 33}));
  // In a built band: one after the other, the last ending at the bottom.
  const DWORD one = Channel("Sim One");
  const TJXEvent* a = Put("Sim One", one, At(10, 8, 0), 30, "A");
  const TJXEvent* b = Put("Sim One", one, At(10, 8, 30), 30, "B");
  const TJXEvent* c = Put("Sim One", one, At(10, 9, 0), 30, "C");
  Open();
  ASSERT_TRUE(Of(a) && Of(b) && Of(c));
  EXPECT_EQ(Of(a)->CellRect.top, 0);
  EXPECT_EQ(Of(b)->CellRect.top, Of(a)->CellRect.bottom);
  EXPECT_EQ(Of(c)->CellRect.top, Of(b)->CellRect.bottom);
  EXPECT_EQ(Of(c)->CellRect.bottom, Of(c)->BandHeight);
  EXPECT_EQ(Of(c)->BandHeight, Of(a)->DesiredHeight + Of(b)->DesiredHeight + Of(c)->DesiredHeight)
      << "the band is as high as its fullest column";
}

TEST_F(Grid, SynchronisedTimesStartTogetherAcrossColumns) {
  const DWORD one = Channel("Sim One"), two = Channel("Sim Two");
  // Two programmes in the first half hour on one channel, one on the other.
  Put("Sim One", one, At(10, 20, 0), 15, "Short news");
  Put("Sim One", one, At(10, 20, 15), 15, "Weather");
  const TJXEvent* film = Put("Sim One", one, At(10, 20, 30), 100, "Film");
  Put("Sim Two", two, At(10, 20, 0), 30, "Quiz");
  const TJXEvent* show = Put("Sim Two", two, At(10, 20, 30), 60, "Show");
  ProgramSettings.RepresentingFlags = 3;
  Open();
  ASSERT_TRUE(Of(film) && Of(show));
  EXPECT_EQ(Of(film)->CellRect.top, Of(show)->CellRect.top);
  EXPECT_GT(Of(film)->CellRect.top, 0);
  // Stacked, the show follows one programme and the film two.
  ProgramSettings.RepresentingFlags = 1;
  page_->RebuildSelectedDay();
  ASSERT_TRUE(Of(film) && Of(show));
  EXPECT_LT(Of(show)->CellRect.top, Of(film)->CellRect.top);
}

TEST_F(Grid, TheTimeSelectorScrollsToItsBand) {
  const struct {
    int hour, band;
  } table[] = {{2, 0}, {5, 0}, {6, 0}, {8, 1}, {12, 2}, {18, 3}, {20, 4}, {23, 4}};
  for (const auto& row : table) EXPECT_EQ(CEPGProgrammDlg::BandOfHour(row.hour), row.band) << row.hour;
  const DWORD one = Channel("Sim One");
  for (int h = 5; h < 24; ++h) Put("Sim One", one, At(10, h, 0), 60, "Hour");
  Open();
  HWND times = ::GetDlgItem(page_->GetSafeHwnd(), IDC_EPG_DAY_TIMES);
  ASSERT_EQ(::SendMessage(times, CB_GETCOUNT, 0, 0), 5);
  // "20" (the last entry) brings the 20:00-24:00 band's time line to the top.
  ::SendMessage(times, CB_SETCURSEL, 4, 0);
  ::SendMessage(page_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_EPG_DAY_TIMES, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(times));
  JxPumpMessages();
  JXTreeListCtrl* grid = page_->Grid();
  HJXTLITEM top = 0;
  for (const SUB_ELEMENT& e : page_->Elements())
    if (e.Type == SUB_ELEMENT::kBandHeader && e.Band == 4) top = e.Item;
  RECT row{};
  ASSERT_TRUE(grid->GetItemRect(top, &row, 0));
  EXPECT_LE(row.top, grid->GetListArea().top) << "the band's time line at or above the top";
  EXPECT_GT(grid->GetScrollY(), 0);
}

TEST_F(Grid, SwappedColumnsStayWhenThePageOpensAgain) {
  const DWORD one = Channel("Sim One"), two = Channel("Sim Two"), three = Channel("Sim Three");
  const TJXEvent* a = Put("Sim One", one, At(10, 20, 0), 60, "A");
  const TJXEvent* b = Put("Sim Two", two, At(10, 20, 0), 60, "B");
  Put("Sim Three", three, At(10, 20, 0), 60, "C");
  Open();
  EXPECT_EQ(Columns(), (std::vector<std::string>{"Sim One", "Sim Two", "Sim Three"}));
  EXPECT_FALSE(page_->SwapChannelColumns(1, 0));
  EXPECT_FALSE(page_->SwapChannelColumns(2, 3));
  ASSERT_TRUE(page_->SwapChannelColumns(0, 1));
  EXPECT_EQ(Columns(), (std::vector<std::string>{"Sim Two", "Sim One", "Sim Three"}));
  EXPECT_EQ(Of(a)->Column, 1);
  EXPECT_EQ(Of(a)->CellRect.left, 210);
  EXPECT_EQ(Of(b)->Column, 0);
  // Each band stays ordered by column.
  for (size_t k = 1; k < page_->Elements().size(); ++k) {
    const SUB_ELEMENT& p = page_->Elements()[k - 1];
    const SUB_ELEMENT& q = page_->Elements()[k];
    if (p.Type == SUB_ELEMENT::kCell && q.Type == SUB_ELEMENT::kCell) EXPECT_LE(p.Column, q.Column);
  }
  page_->DestroyWindow();
  page_.reset();
  Open();
  EXPECT_EQ(Columns(), (std::vector<std::string>{"Sim Two", "Sim One", "Sim Three"}));
  EXPECT_EQ(Of(b)->Column, 0);
}

TEST_F(Grid, TheChannelListScrollsToItsColumn) {
  const char* names[] = {"C00", "C01", "C02", "C03", "C04", "C05", "C06", "C07", "C08", "C09"};
  for (const char* name : names) Put(name, Channel(name), At(10, 20, 0), 60, name);
  Open();
  ASSERT_EQ(page_->ChannelCount(), 10);
  CJX_JXTLCView* view = page_->ChannelList()->GetView();
  CJX_JXTLCViewItem* third = view->GetFirstItem();
  for (int i = 0; i < 2 && third; ++i) third = view->GetNextItem(third);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetText(), "C02");
  RECT r{};
  ASSERT_TRUE(view->GetItemRect(third, &r));
  JxClickClient(view->GetControlWindow(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  JxPumpMessages();
  EXPECT_EQ(page_->ScrollX(), 420);
  // Scrolled away, Enter on the list brings the column back.
  page_->ScrollTo(0, page_->ScrollY());
  ASSERT_EQ(page_->ScrollX(), 0);
  PressEnterAsTheProgramDoes(view->GetControlWindow());
  EXPECT_EQ(page_->ScrollX(), 420);
}

namespace {

class Host : public CEPGGridHost {
 public:
  void ChooseChannel(DWORD key) override { chosen.push_back(key); }
  void UpdateSingleChannel(const CHANNEL_ID& channel) override { updated.push_back(channel.Name); }
  std::vector<DWORD> chosen;
  std::vector<std::string> updated;
};

class PlanningTimer : public CEPGDlg {
 public:
  using CEPGDlg::CEPGDlg;
  bool IsRecorderOpen() const override { return true; }
  void ArmRecorder() override {}
  int Ask(UINT) override { return 1; }
  int RunProgrammeDetails(CWnd*, EventListEntry* entry, CHANNEL_LIST_ENTRY**) override {
    shown.push_back(entry->Event->text[EPG_TEXT_TITLE]);
    return IDCANCEL;
  }
  std::vector<std::string> shown;
};

// Three channels with an evening each; the grid with the test's host and a
// timer that records what it is asked.
class GridInput : public Grid {
 protected:
  void SetUp() override {
    Grid::SetUp();
    planner_ = std::make_unique<PlanningTimer>((jxtest::ScratchDir("plan") / "JX_RecEventList.log").string());
    planner_->SetChannelMap(map_.get());
    SetEPGDialog(planner_.get());
    keys_[0] = Channel("Sim One");
    keys_[1] = Channel("Sim Two");
    keys_[2] = Channel("Sim Three");
    a_ = Put("Sim One", keys_[0], At(10, 20, 0), 60, "One at eight");
    b1_ = Put("Sim Two", keys_[1], At(10, 19, 30), 45, "Two early");
    b2_ = Put("Sim Two", keys_[1], At(10, 20, 15), 90, "Two film");
    c_ = Put("Sim Three", keys_[2], At(10, 20, 0), 60, "Three at eight");
    next_ = Put("Sim One", keys_[0], At(10, 0, 0) + 86400 + 3600, 30, "One at one");
    Open();
    page_->SetHost(&host_);
    ProgramSettings.RecordEndTimeCorrection = 0;
  }
  void TearDown() override {
    SetEPGDialog(timer_.get());
    page_.reset();
    planner_.reset();
    Grid::TearDown();
  }
  int IndexOf(const TJXEvent* event) const {
    for (size_t k = 0; k < page_->Elements().size(); ++k)
      if (page_->Elements()[k].Event == event) return static_cast<int>(k);
    return -1;
  }
  // The centre of an element in the grid control's client coordinates,
  // scrolled into view first.
  POINT Centre(const TJXEvent* event) {
    const int k = IndexOf(event);
    page_->SetHotElement(k);
    const RECT r = page_->ElementRect(k);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  HWND GridWindow() const { return page_->Grid()->GetSafeHwnd(); }
  // The texts of the column menu a right click at `client` opens.
  std::vector<std::string> MenuAt(POINT client, HWND window) {
    std::vector<std::string> texts;
    JxOnMenuIdle([&](HWND) {
      HMENU menu = JxTrackedMenu(page_->GetSafeHwnd());
      for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        texts.push_back(text[0] ? text : "-");
      }
    });
    ::SendMessage(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(client.x, client.y));
    ::SendMessage(window, WM_RBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    JxPumpMessages();
    JxOnMenuIdle(nullptr);
    return texts;
  }

  std::unique_ptr<PlanningTimer> planner_;
  DWORD keys_[3] = {};
  const TJXEvent *a_ = nullptr, *b1_ = nullptr, *b2_ = nullptr, *c_ = nullptr, *next_ = nullptr;
  Host host_;
};

}  // namespace

TEST_F(GridInput, ThePointerHighlightsAndEnterOrADoubleClickShowsTheDetails) {
  const POINT film = Centre(b2_);
  page_->SetHotElement(-1);
  const QImage before = JxReadWindowPixels(GridWindow(), true);
  ::SendMessage(GridWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(film.x, film.y));
  JxPumpMessages();
  EXPECT_EQ(page_->HotElement(), IndexOf(b2_));
  const QImage after = JxReadWindowPixels(GridWindow(), true);
  EXPECT_NE(before.pixelColor(film.x, film.y - 2), after.pixelColor(film.x, film.y - 2)) << "drawn highlighted";
  PressEnterAsTheProgramDoes(GridWindow());
  ::SendMessage(GridWindow(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(film.x, film.y));
  JxPumpMessages();
  EXPECT_EQ(planner_->shown, (std::vector<std::string>{"Two film", "Two film"}));
}

TEST_F(GridInput, TheColumnMenuOffersWhatTheColumnAndProgrammeAllow) {
  const std::string all[] = {"View Sim Two", "-", "Record show", "More info...", "-",
                             "Update show individually (only DVB)", "<- Move show to the left",
                             "-> Move show to the right"};
  EXPECT_EQ(MenuAt(Centre(b2_), GridWindow()), std::vector<std::string>(std::begin(all), std::end(all)));
  EXPECT_EQ(page_->MenuColumn(), 1);
  EXPECT_EQ(page_->MenuElement(), IndexOf(b2_));
  const std::vector<std::string> first = MenuAt(Centre(a_), GridWindow());
  EXPECT_EQ(first.front(), "View Sim One");
  EXPECT_EQ(std::count(first.begin(), first.end(), "<- Move show to the left"), 0);
  EXPECT_EQ(first.back(), "-> Move show to the right");
  const std::vector<std::string> last = MenuAt(Centre(c_), GridWindow());
  EXPECT_EQ(last.front(), "View Sim Three");
  EXPECT_EQ(last.back(), "<- Move show to the left");
  // On the header: the column, no programme commands.
  page_->ScrollTo(0, page_->ScrollY());
  const RECT band = page_->HeaderRect(), grid = page_->GridRect();
  ASSERT_GT(band.bottom, band.top);
  const POINT header{band.left - grid.left + 210 * 2 + 50, band.top - grid.top + 10};
  const std::vector<std::string> onHeader = MenuAt(header, GridWindow());
  EXPECT_EQ(onHeader, (std::vector<std::string>{"View Sim Three", "-", "Update show individually (only DVB)",
                                                "<- Move show to the left"}));
  EXPECT_EQ(page_->MenuElement(), -1);
}

TEST_F(GridInput, TheMenuCommandsActOnTheColumn) {
  MenuAt(Centre(a_), GridWindow());
  ::SendMessage(page_->GetSafeHwnd(), WM_COMMAND, ID_EPG_VIEW_CHANNEL, 0);
  ::SendMessage(page_->GetSafeHwnd(), WM_COMMAND, ID_EPG_UPDATE_CHANNEL, 0);
  EXPECT_EQ(host_.chosen, std::vector<DWORD>{keys_[0]});
  EXPECT_EQ(host_.updated, std::vector<std::string>{"Sim One"});
  ::SendMessage(page_->GetSafeHwnd(), WM_COMMAND, ID_EPG_GRID_MORE_INFO, 0);
  EXPECT_EQ(planner_->shown, std::vector<std::string>{"One at eight"});
  // "Record show" plans it at once, saved to the record events file.
  ::SendMessage(page_->GetSafeHwnd(), WM_COMMAND, ID_EPG_RECORD_SHOW, 0);
  ASSERT_EQ(planner_->Records().size(), 1u);
  EXPECT_STREQ(planner_->Records().front()->pszTitle, "One at eight");
  EXPECT_EQ(planner_->shown.size(), 1u) << "no details before recording at once";
  // "-> Move show to the right" swaps the first two columns.
  ::SendMessage(page_->GetSafeHwnd(), WM_COMMAND, ID_EPG_MOVE_RIGHT, 0);
  EXPECT_EQ(Columns(), (std::vector<std::string>{"Sim Two", "Sim One", "Sim Three"}));
  EXPECT_EQ(page_->Elements()[static_cast<size_t>(IndexOf(a_))].Column, 1);
  MenuAt(Centre(a_), GridWindow());
  EXPECT_EQ(page_->MenuColumn(), 1);
  ::SendMessage(page_->GetSafeHwnd(), WM_COMMAND, ID_EPG_MOVE_LEFT, 0);
  EXPECT_EQ(Columns(), (std::vector<std::string>{"Sim One", "Sim Two", "Sim Three"}));
}

TEST_F(GridInput, TheHighlightStepsFromProgrammeToProgramme) {
  // Right from "One at eight" (20:00-21:00): "Two film" overlaps it longer
  // than "Two early" does.
  page_->SetHotElement(IndexOf(a_));
  ASSERT_TRUE(page_->StepHotElement(EPG_STEP_RIGHT));
  EXPECT_EQ(page_->HotElement(), IndexOf(b2_));
  // Up within the column, then nothing further up in the band before.
  ASSERT_TRUE(page_->StepHotElement(EPG_STEP_UP));
  EXPECT_EQ(page_->HotElement(), IndexOf(b1_));
  ASSERT_TRUE(page_->StepHotElement(EPG_STEP_DOWN));
  EXPECT_EQ(page_->HotElement(), IndexOf(b2_));
  // Down from the last of a band: the first of the next band in the column.
  page_->SetHotElement(IndexOf(a_));
  ASSERT_TRUE(page_->StepHotElement(EPG_STEP_DOWN));
  EXPECT_EQ(page_->HotElement(), IndexOf(next_));
  EXPECT_FALSE(page_->StepHotElement(EPG_STEP_DOWN)) << "the last band";
  EXPECT_FALSE(page_->StepHotElement(EPG_STEP_LEFT)) << "the first column";
  // Enter on an empty cell does nothing.
  int empty = -1;
  for (size_t k = 0; k < page_->Elements().size() && empty < 0; ++k)
    if (page_->Elements()[k].Type == SUB_ELEMENT::kCell && !page_->Elements()[k].Event) empty = static_cast<int>(k);
  ASSERT_GE(empty, 0);
  page_->SetHotElement(empty);
  ::SendMessage(GridWindow(), WM_KEYDOWN, VK_RETURN, 0);
  JxPumpMessages();
  EXPECT_TRUE(planner_->shown.empty());
}

TEST_F(GridInput, AProgrammePartlyBelowTheViewScrollsInByWhatSticksOut) {
  page_->ScrollTo(0, 0);
  const int k = IndexOf(b2_);
  const RECT v = page_->VisibleArea();
  // Put the programme's bottom 30 pixels below the visible area.
  const RECT at = page_->ElementRect(k);
  page_->ScrollTo(0, std::max(0, page_->ScrollY() + static_cast<int>(at.bottom - v.bottom) - 30));
  const int y = page_->ScrollY();
  const RECT before = page_->ElementRect(k);
  ASSERT_GT(before.bottom, v.bottom);
  const int out = static_cast<int>(before.bottom - v.bottom);
  page_->SetHotElement(k);
  EXPECT_EQ(page_->ScrollY(), y + out);
  EXPECT_EQ(page_->ElementRect(k).bottom, v.bottom);
}

TEST_F(GridInput, AChannelKnownOnlyToTheGuidesTableIsNotUpdatedByDvb) {
  // A channel the channel map lacks: its key's device byte is 253.
  const DWORD tableOnly = kTableChannelKeyBase | 7;
  const TJXEvent* e = Put("Table only", tableOnly, At(10, 20, 0), 60, "Elsewhere");
  page_->DestroyWindow();
  page_.reset();
  Open();
  page_->SetHost(&host_);
  ASSERT_NE(e, nullptr);
  const std::vector<std::string> menu = MenuAt(Centre(e), GridWindow());
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(page_->MenuColumn(), 3);
  EXPECT_EQ(std::count(menu.begin(), menu.end(), "Update show individually (only DVB)"), 0);
}

TEST_F(Grid, TheHeaderShowsEachChannelsLogoBesideItsName) {
  // A logo grid of 4 x 4 cells whose cell (1, 2) belongs to "Sim Two".
  const fs::path program = jxtest::ScratchDir("logos");
  fs::create_directories(program / "Bitmaps" / "Default");
  const int width = 16, height = 16, stride = (width * 3 + 3) & ~3;
  jxtest::ByteWriter w;
  w.Id("BM").U32(static_cast<uint32_t>(54 + stride * height)).U32(0).U32(54);
  w.U32(40).I32(width).I32(height).U16(1).U16(24).U32(0).U32(static_cast<uint32_t>(stride * height)).I32(0).I32(0)
      .U32(0).U32(0);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) w.U8(static_cast<uint8_t>(x / 4 * 10)).U8(static_cast<uint8_t>(y / 4 * 10)).U8(7);
    w.Zeros(static_cast<size_t>(stride - width * 3));
  }
  const std::vector<uint8_t> bmp = w.bytes();
  std::ofstream(program / "Bitmaps" / "Default" / "dvblogo.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  std::ofstream(program / "Bitmaps" / "Default" / "logo.ini")
      << "[Base]\nCountX=4\nCountY=4\nLastLine=4\nDimX=4\nDimY=4\nChannelID0102=12\nChannelID0102sz=Sim Two\n";
  const DWORD one = Channel("Sim One"), two = Channel("Sim Two");
  Put("Sim One", one, At(10, 20, 0), 60, "A");
  Put("Sim Two", two, At(10, 20, 0), 60, "B");
  ConfigFolders folders;
  folders.programFolder = program.string() + "/";
  folders.userFolder = (program / "user").string() + "/";
  const ConfigFolders before = SetConfigFolders(folders);
  map_->LoadLogos();
  SetConfigFolders(before);
  Open();
  const CJX_DIB* strip = page_->GetHeaderStrip();
  ASSERT_NE(strip, nullptr);
  // The logo's 4 x 4 pixels at (210 + 15, 12) in the second cell.
  EXPECT_EQ(strip->GetPixelColor(210 + 15 + 1, 12 + 1), RGB(7, 20, 10));
  EXPECT_NE(strip->GetPixelColor(15 + 1, 12 + 1), RGB(7, 20, 10));
}

namespace {

class PopupHost : public CEPGGridHost {
 public:
  void ChooseChannel(DWORD) override {}
  void UpdateSingleChannel(const CHANNEL_ID&) override {}
  void SetPopupOpen() override { open = true; }
  void ClearPopupOpen() override { open = false; }
  bool open = false;
};

}  // namespace

TEST_F(Grid, TheFirstVisibleProgrammeIsHighlightedAndADropDownHoldsTheRemote) {
  const DWORD one = Channel("Sim One");
  // "Now" (18:00) shows the 16:00 band.
  Put("Sim One", one, At(10, 5, 0), 60, "Morning");
  const TJXEvent* first = Put("Sim One", one, At(10, 18, 0), 60, "Evening");
  Put("Sim One", one, At(10, 19, 0), 60, "Later");
  Open();
  ASSERT_GE(page_->HotElement(), 0);
  EXPECT_EQ(page_->Elements()[static_cast<size_t>(page_->HotElement())].Event, first);
  PopupHost host;
  page_->SetHost(&host);
  HWND days = ::GetDlgItem(page_->GetSafeHwnd(), IDC_EPG_DAYS);
  ::SendMessage(page_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_EPG_DAYS, CBN_DROPDOWN), reinterpret_cast<LPARAM>(days));
  EXPECT_TRUE(host.open);
  ::SendMessage(page_->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_EPG_DAYS, CBN_CLOSEUP), reinterpret_cast<LPARAM>(days));
  EXPECT_FALSE(host.open);
  page_->SetHost(nullptr);
}

// Rectangles compared and printed by the checks below.
static bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

// The page under a skin file of the test's own.
class SkinnedPage : public CEPGProgrammDlg {
 public:
  SkinnedPage(CJXEPG* guide, CWnd* parent, const std::string& table, const std::string& skin)
      : CEPGProgrammDlg(guide, parent, table) {
    if (!skin.empty()) SetSkinFile(skin);
  }
};

const fs::path kSkinFolder = "Bitmaps/jxgui.4.0";

std::string ShippedSkinText() {
  char path[MAX_PATH] = {};
  GetPathInProgramFolder(path, (kSkinFolder / "vcr" / "CEPGOverViewProgramm.ini").c_str(), sizeof path);
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The "position" of a section of a skin's text; empty without one.
RECT PositionIn(const std::string& text, const std::string& section) {
  RECT r{};
  const size_t at = text.find("[" + section + "]");
  if (at == std::string::npos) return r;
  const size_t key = text.find("position = ", at);
  const size_t next = text.find("\n[", at + 1);
  if (key == std::string::npos || (next != std::string::npos && key > next)) return r;
  int l = 0, t = 0, rr = 0, b = 0;
  if (std::sscanf(text.c_str() + key, "position = %d, %d, %d, %d", &l, &t, &rr, &b) == 4) r = RECT{l, t, rr, b};
  return r;
}

std::string WithPosition(std::string text, const std::string& section, const RECT& r) {
  const size_t at = text.find("[" + section + "]");
  const size_t key = text.find("position = ", at);
  const size_t end = text.find('\n', key);
  char line[96];
  std::snprintf(line, sizeof line, "position = %ld, %ld, %ld, %ld", static_cast<long>(r.left),
                static_cast<long>(r.top), static_cast<long>(r.right), static_cast<long>(r.bottom));
  return text.replace(key, end - key, line);
}

RECT InPage(HWND window, HWND page) {
  RECT r{};
  ::GetWindowRect(window, &r);
  ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

struct SkinCase {
  const char* name;
  bool moved;        // the skin's places moved elsewhere
  bool withPlaces;   // the skin declares the list and the grid
};

class GridSkin : public Grid, public ::testing::WithParamInterface<SkinCase> {
 protected:
  // The page opened under the shipped skin, or a copy of it as the case says.
  std::string OpenUnder(const SkinCase& c) {
    std::string text = ShippedSkinText();
    EXPECT_NE(text.find("[IDC_EPG_PROGRAMM_PLACEHOLDER]"), std::string::npos);
    std::string file;
    if (c.moved) {
      text = WithPosition(text, "IDC_EPG_CHANNELLIST", RECT{20, 40, 150, 400});
      text = WithPosition(text, "IDC_EPG_PROGRAMM_PLACEHOLDER", RECT{160, 50, 700, 450});
    }
    if (!c.withPlaces) text = text.substr(0, text.find("[IDC_EPG_CHANNELLIST]"));
    if (c.moved || !c.withPlaces) {
      const fs::path scratch = jxtest::ScratchDir(std::string("skin-") + c.name) / "CEPGOverViewProgramm.ini";
      std::ofstream(scratch) << text;
      char folder[MAX_PATH] = {};
      GetPathInProgramFolder(folder, kSkinFolder.c_str(), sizeof folder);
      file = fs::relative(scratch, fs::path(folder)).string();
    }
    guide_.RebuildChannelIndex();
    page_ = std::make_unique<SkinnedPage>(&guide_, CWnd::FromHandle(host_), table_, file);
    EXPECT_TRUE(page_->Create(IDD_EPG_PROGRAMM, CWnd::FromHandle(host_)));
    page_->ShowWindow(SW_SHOW);
    JxPumpMessages();
    return text;
  }
};

}  // namespace

TEST_P(GridSkin, TheGridAndTheChannelListStandWhereTheSkinPutsThem) {
  const SkinCase c = GetParam();
  const DWORD one = Channel("Sim One"), two = Channel("Sim Two");
  Put("Sim One", one, At(10, 20, 0), 60, "A");
  Put("Sim Two", two, At(10, 20, 15), 90, "B");
  const std::string skin = OpenUnder(c);
  HWND page = page_->GetSafeHwnd();
  ASSERT_NE(page, nullptr);
  if (!c.withPlaces) {
    // No places in the skin: no grid and no list, the selectors still work.
    EXPECT_EQ(page_->Grid(), nullptr);
    EXPECT_EQ(page_->ChannelList(), nullptr);
    EXPECT_GT(::SendDlgItemMessage(page, IDC_EPG_DAYS, CB_GETCOUNT, 0, 0), 0);
    return;
  }
  const RECT list = PositionIn(skin, "IDC_EPG_CHANNELLIST"), grid = PositionIn(skin, "IDC_EPG_PROGRAMM_PLACEHOLDER");
  ASSERT_GT(grid.right, grid.left);
  ASSERT_NE(page_->Grid(), nullptr);
  ASSERT_NE(page_->ChannelList(), nullptr);
  EXPECT_EQ(InPage(page_->Grid()->GetSafeHwnd(), page), grid);
  EXPECT_EQ(page_->GridRect(), grid);
  EXPECT_EQ(InPage(page_->ChannelList()->GetView()->GetControlWindow(), page), list);
  // The grid template's frame: a 2-pixel edge, the header band of 32 pixels
  // above the list area, the scroll column and row of 16 pixels.
  EXPECT_EQ(page_->HeaderRect(), (RECT{grid.left + 2, grid.top + 2, grid.right - 18, grid.top + 34}));
  EXPECT_EQ(page_->ListAreaRect(), (RECT{grid.left + 2, grid.top + 34, grid.right - 18, grid.bottom - 18}));
  const RECT area = page_->VisibleArea();
  EXPECT_EQ(area.left, 2);
  EXPECT_EQ(area.top, 34);
  // The frame picture drawn around the list: the sunken edge's dark top-left
  // and light bottom-right pixels.
  const QImage pixels = JxReadWindowPixels(page_->Grid()->GetSafeHwnd(), true);
  ASSERT_EQ(pixels.width(), grid.right - grid.left);
  EXPECT_EQ(pixels.pixelColor(0, 0).rgb() & 0xFFFFFF, 0x181C24u);
  EXPECT_EQ(pixels.pixelColor(pixels.width() - 1, pixels.height() - 1).rgb() & 0xFFFFFF, 0x687080u);
  // Pressed, the frame takes the skin's accent, and gives it back.
  HWND control = page_->Grid()->GetSafeHwnd();
  const int x = area.right - 5, y = area.bottom - 5;
  ::SendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  JxPumpMessages();
  EXPECT_EQ(JxReadWindowPixels(control, true).pixelColor(0, 0).rgb() & 0xFFFFFF, 0xE89628u);
  ::SendMessage(control, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  JxPumpMessages();
  EXPECT_EQ(JxReadWindowPixels(control, true).pixelColor(0, 0).rgb() & 0xFFFFFF, 0x181C24u);
  // The arrow button at the foot of the scroll column, where the template
  // puts it, scrolls the grid down.
  page_->ScrollTo(0, 0);
  const int w = grid.right - grid.left, h = grid.bottom - grid.top;
  ::SendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(w - 10, h - 26));
  ::SendMessage(control, WM_LBUTTONUP, 0, MAKELPARAM(w - 10, h - 26));
  JxPumpMessages();
  EXPECT_GT(page_->ScrollY(), 0);
  if (!c.moved) {
    // Inside the page's frame of 4 pixels, side by side without overlapping.
    RECT client{};
    ::GetClientRect(page, &client);
    for (const RECT& r : {list, grid}) {
      EXPECT_GE(r.left, 4);
      EXPECT_GE(r.top, 4);
      EXPECT_LE(r.right, client.right - 4);
      EXPECT_LE(r.bottom, client.bottom - 4);
    }
    EXPECT_LE(list.right, grid.left);
    // Below the selectors.
    for (int id : {IDC_EPG_DAYS, IDC_EPG_DAY_TIMES}) EXPECT_LE(InPage(::GetDlgItem(page, id), page).bottom, grid.top);
  }
}

INSTANTIATE_TEST_SUITE_P(Skins, GridSkin,
                         ::testing::Values(SkinCase{"shipped", false, true}, SkinCase{"moved", true, true},
                                           SkinCase{"without", false, false}),
                         [](const ::testing::TestParamInfo<SkinCase>& info) { return std::string(info.param.name); });

namespace {

int Distance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

}  // namespace

// Both bars of the grid, scrolled to their start: the thumb stands at the
// track's start, the arrow in the middle of the first button on its face.
// Six channels' columns are wider than the grid.
TEST_F(GridSkin, TheScrollBarsThumbsAndArrowsStandOutFromTheirTracksAndFaces) {
  for (const char* name : {"Sim One", "Sim Two", "Sim Three", "Sim Four", "Sim Five", "Sim Six"})
    Put(name, Channel(name), At(10, 20, 0), 60, name);
  OpenUnder(SkinCase{"shipped", false, true});
  ASSERT_NE(page_->Grid(), nullptr);
  page_->ScrollTo(0, 0);
  JxPumpMessages();
  const RECT grid = page_->GridRect();
  const int w = grid.right - grid.left, h = grid.bottom - grid.top;
  const QImage pixels = JxReadWindowPixels(page_->Grid()->GetSafeHwnd(), true);
  ASSERT_EQ(pixels.width(), w);
  struct Bar {
    const char* name;
    QPoint thumb, track, arrow, face;
  };
  // The template's frame: a 2-pixel edge, the header of 32 pixels, the bars
  // of 16 pixels with their buttons of 16 x 16.
  const Bar bars[] = {
      {"vertical", {w - 10, 34 + 16 + 3}, {w - 10, h - 18 - 16 - 3}, {w - 10, 34 + 8 - 2}, {w - 18 + 3, 34 + 3}},
      {"horizontal", {2 + 16 + 3, h - 10}, {w - 18 - 16 - 3, h - 10}, {2 + 8 - 2, h - 10}, {2 + 3, h - 18 + 3}},
  };
  for (const Bar& bar : bars) {
    SCOPED_TRACE(bar.name);
    const QColor thumb = pixels.pixelColor(bar.thumb), track = pixels.pixelColor(bar.track);
    const QColor arrow = pixels.pixelColor(bar.arrow), face = pixels.pixelColor(bar.face);
    EXPECT_GT(Distance(thumb, track), 120) << thumb.name().toStdString() << " on " << track.name().toStdString();
    EXPECT_GT(thumb.lightness(), track.lightness());
    EXPECT_GT(Distance(arrow, face), 120) << arrow.name().toStdString() << " on " << face.name().toStdString();
    // The button has a face of its own, apart from the track's groove.
    EXPECT_GT(Distance(face, track), 30) << face.name().toStdString() << " beside " << track.name().toStdString();
  }
}

// The grid scrolls to the side as far as its channels' columns reach: with
// every column in view the thumb fills its track and the arrows move nothing;
// with more columns than fit, the last position shows the last column's end.
TEST_F(GridSkin, TheSideBarsRangeIsTheChannelsColumns) {
  struct Case {
    int channels;
    bool scrolls;
  };
  const char* names[] = {"C0", "C1", "C2", "C3", "C4", "C5"};
  int put = 0;
  for (const Case c : {Case{2, false}, Case{6, true}}) {
    SCOPED_TRACE(c.channels);
    for (; put < c.channels; ++put) Put(names[put], Channel(names[put]), At(10, 20, 0), 60, "P");
    page_.reset();
    OpenUnder(SkinCase{"shipped", false, true});
    ASSERT_NE(page_->Grid(), nullptr);
    ASSERT_EQ(page_->ChannelCount(), c.channels);
    HWND control = page_->Grid()->GetSafeHwnd();
    page_->ScrollTo(0, 0);
    JxPumpMessages();
    const RECT grid = page_->GridRect(), area = page_->VisibleArea();
    const int w = grid.right - grid.left, h = grid.bottom - grid.top;
    // The track between the arrows, 16 pixels each, inside the 2-pixel edge.
    const int from = 2 + 16, to = w - 18 - 16;
    const QImage pixels = JxReadWindowPixels(control, true);
    const QColor start = pixels.pixelColor(from + 3, h - 10), end = pixels.pixelColor(to - 3, h - 10);
    if (c.scrolls)
      EXPECT_GT(Distance(start, end), 120) << start.name().toStdString() << " to " << end.name().toStdString();
    else
      EXPECT_EQ(start, end) << "the thumb fills the track";
    // The right arrow, held for long enough to reach the end.
    for (int i = 0; i < 100; ++i) {
      ::SendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(w - 18 - 8, h - 10));
      ::SendMessage(control, WM_LBUTTONUP, 0, MAKELPARAM(w - 18 - 8, h - 10));
    }
    JxPumpMessages();
    const int columns = 210 * c.channels, shown = area.right - area.left;
    EXPECT_EQ(page_->ScrollX(), std::max(0, columns - shown));
  }
}
