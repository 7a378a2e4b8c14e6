// The programme grid page: building one day of 40 channels (24 programmes
// each) and drawing the grid's visible rows. Its anchor, measured in the
// same run, is BM_GuideDayTextMeasureAnchor of GuideDrawingBench.cpp (the
// same items' texts measured with the platform's text functions alone): the
// build measures each programme's height once, so it should stay within a
// few times of that anchor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/settings/ProgramSettings.h"
#include "platform/mfc/Time.h"
#include "outside/jxtlc/JXTreeListCtrl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/ChannelList.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/EpgProgrammDlg.h"
#include "tv/epg/RecorderClock.h"

namespace {

// GridStage sets up a guide in a temporary folder: a channel map with one device and its channels,
// a day of events, the timer dialog, and the grid page inside a host window. The benchmark then
// rebuilds the day and repaints the grid in each timed iteration, in the display mode its argument
// gives. The stage also sets the recorder clock and the EPG dialog for the whole process, and its
// destructor resets both.
constexpr int kChannels = 40;
constexpr int kPerChannel = 24;

// Members are destroyed in reverse order, so the map, declared first, outlives the guide and the
// timer that were given its raw pointer.
struct GridStage {
  std::unique_ptr<CChannelMap> map;
  CJXEPG guide;
  std::unique_ptr<CEPGDlg> timer;
  std::unique_ptr<CEPGProgrammDlg> page;
  HWND host = nullptr;
  int tuner = 0;
  std::string folder;

  GridStage() {
    char pattern[] = "/tmp/jx-grid-bench-XXXXXX";
    // mkdtemp writes the final name into its argument, so the pattern must be a writable array and
    // not a string literal.
    folder = mkdtemp(pattern);
    // The clock stands still at noon, the start of programme 7 (5:00 plus 7 hours), so every run
    // sees the same current time.
    JxSetRecorderClock([] { return CTime(2026, 3, 7, 12, 0, 0).GetTime(); });
    map = std::make_unique<CChannelMap>(folder + "/devicemanager.dat");
    TSettings row{};
    row.nId = 1;
    std::strcpy(row.szVideoDriver, "bda");
    // Only the address of tuner serves here, as the device's identity. It is a plain int, so
    // nothing may call through this pointer.
    map->AttachDevice(reinterpret_cast<IUnknown*>(&tuner), &row, "Receiver");
    CHANNEL_LIST_ENTRY* device = map->GetCurrentDevice();
    CHANNEL_LIST_ENTRY* previous = nullptr;
    guide.SetEpgFolder(folder + "/epg");
    guide.SetChannelMap(map.get());
    const time_t morning = CTime(2026, 3, 7, 5, 0, 0).GetTime();
    for (int c = 0; c < kChannels; ++c) {
      CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
      e->nType = ENTRY_KIND_CHANNEL;
      e->nChannel = 0x10002 + static_cast<uint32_t>(c);
      std::snprintf(e->szName, sizeof e->szName, "Channel %02d", c);
      map->AddEntry(e, device, 0);
      e->pParent = device;
      // The first channel becomes the device's first child; each later one is linked both ways
      // with the channel before it.
      if (previous) {
        previous->pNext = e;
        e->pPrev = previous;
      } else {
        device->pFirstChild = e;
      }
      previous = e;
      for (int i = 0; i < kPerChannel; ++i) {
        auto* entry = new EventListEntry();
        entry->Event->start = morning + i * 3600;
        entry->Event->end = entry->Event->start + 3600;
        entry->Event->text[EPG_TEXT_TITLE] = "Programme " + std::to_string(c) + "." + std::to_string(i);
        entry->Event->text[EPG_TEXT_GENRE] = i % 2 ? "Film" : "Documentary";
        entry->Event->text[EPG_TEXT_SHORT] =
            "A stranger arrives in a small town on the coast and nobody is quite what they seem, "
            "least of all the harbour master.";
        // A refused entry still belongs to this loop and is deleted here; an accepted one belongs
        // to the guide.
        if (!guide.InsertEvent(e->szName, map->GetChannelKey(e), entry, -1)) delete entry;
      }
    }
    guide.RebuildChannelIndex();
    timer = std::make_unique<CEPGDlg>(folder + "/JX_RecEventList.log");
    timer->SetChannelMap(map.get());
    SetEPGDialog(timer.get());
    host = ::CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 800, nullptr, nullptr, nullptr,
                            nullptr);
    page = std::make_unique<CEPGProgrammDlg>(&guide, CWnd::FromHandle(host), folder + "/EPGChannelTable.ini");
    page->Create(IDD_EPG_PROGRAMM, CWnd::FromHandle(host));
    page->ShowWindow(SW_SHOW);
    JxPumpMessages();
  }
  ~GridStage() {
    // The page goes before its host window and while the guide still exists. The global dialog
    // pointer is cleared before the timer is freed, so it never points to a dead object.
    page->DestroyWindow();
    page.reset();
    ::DestroyWindow(host);
    SetEPGDialog(nullptr);
    timer.reset();
    JxSetRecorderClock({});
  }
};

void BM_GuideGridBuildAndDraw(benchmark::State& state) {
  GridStage stage;
  const int32_t saved = ProgramSettings.RepresentingFlags;
  ProgramSettings.RepresentingFlags = static_cast<int32_t>(state.range(0));
  size_t elements = 0;
  for (auto _ : state) {
    stage.page->BuildDay(0);
    HWND grid = stage.page->Grid() ? stage.page->Grid()->GetSafeHwnd() : nullptr;
    // UpdateWindow paints at once instead of leaving it to the message loop, so the drawing falls
    // inside the timed iteration.
    if (grid) {
      ::InvalidateRect(grid, nullptr, TRUE);
      ::UpdateWindow(grid);
    }
    elements = stage.page->Elements().size();
  }
  // A full day has 40 * 24 = 960 programmes; with fewer, the timing would describe an incomplete
  // grid.
  if (elements < static_cast<size_t>(kChannels * kPerChannel)) state.SkipWithError("the grid holds too few programmes");
  state.counters["elements"] = static_cast<double>(elements);
  state.SetItemsProcessed(state.iterations() * kChannels * kPerChannel);
  ProgramSettings.RepresentingFlags = saved;
}
// 1: stacked, 3: synchronised in time.
BENCHMARK(BM_GuideGridBuildAndDraw)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
