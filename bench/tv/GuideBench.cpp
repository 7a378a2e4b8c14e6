// The programme guide's store: importing a 14-day, 40-channel XMLTV
// document through the outside guide library (its day files written), beside
// tv_sort reading and writing the same document; loading the 14 day files;
// and a title search over them, whose hits must equal those of
// tv_grep --title on the document, beside tv_grep itself.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings/ProgramSettings.h"
#include "platform/mfc/Time.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/RecorderClock.h"

// Builds one synthetic guide and feeds it to both the store and the command-line tools. Guide
// writes the document and its channel table once; Import fills a folder through a temporary Store,
// and later Stores on that folder read the day files back. The store benchmarks pin the recorder
// clock to the fixture's date before they import and clear it at the end, so the real date does
// not enter into it. The title search is checked against tv_grep once its timing is over.
extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kChannels = 40;
constexpr int kDays = 14;

struct Fixture {
  fs::path folder;
  std::string document;
  std::string table;
  time_t now = 0;
};

// Formatted in UTC with an explicit +0000, so the text names the same instant whatever the
// machine's time zone.
std::string Stamp(time_t t) {
  struct tm utc {};
  gmtime_r(&t, &utc);
  char text[32];
  strftime(text, sizeof text, "%Y%m%d%H%M%S +0000", &utc);
  return text;
}

// Half-hour programmes all day on every channel; titles carry the hour.
const Fixture& Guide() {
  static const Fixture fixture = [] {
    Fixture f;
    // mkdtemp writes the final name over the X's, hence a writable array and not a string literal.
    char pattern[] = "/tmp/jx-guide-bench-XXXXXX";
    f.folder = mkdtemp(pattern);
    f.now = CTime(2026, 12, 28, 12, 0, 0).GetTime();
    // The guide starts at 05:00 and the pinned clock says 12:00, so the clock falls inside the
    // first day's programmes, at slot 14.
    const time_t first = CTime(2026, 12, 28, 5, 0, 0).GetTime();
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tv>\n";
    std::ostringstream table;
    table << "[base]\nNumOfEntrys=" << kChannels << "\n";
    for (int c = 0; c < kChannels; ++c) {
      xml << "  <channel id=\"c" << c << ".example\"><display-name>Channel " << c << "</display-name></channel>\n";
      // Sections count from 1 and channels from 0: [Channel1] carries the name Channel 0, the same
      // text as the document's display-name.
      table << "[Channel" << c + 1 << "]\npardoname=Channel " << c << "\n";
    }
    for (int c = 0; c < kChannels; ++c) {
      for (int slot = 0; slot < kDays * 48; ++slot) {
        const time_t start = first + slot * 1800;
        // Two slots share an hour, from 5 on: slot 16 gives 16 / 2 + 5 = 13, titled Show h13x0,
        // and slot 38 gives 24 % 24 = 0. One hour's titles thus come twice a day on each channel,
        // 2 × 14 × 40 = 1,120 in all.
        const int hour = (slot / 2 + 5) % 24;
        xml << "  <programme start=\"" << Stamp(start) << "\" stop=\"" << Stamp(start + 1800) << "\" channel=\"c" << c
            << ".example\">\n    <title>Show h" << hour << "x" << slot % 2 << "</title>\n"
            << "    <desc>A description of the programme, as a guide gives it, with a line or two more.</desc>\n"
            << "    <category>Entertainment</category>\n  </programme>\n";
      }
    }
    xml << "</tv>\n";
    f.document = (f.folder / "guide.xml").string();
    std::ofstream(f.document) << xml.str();
    f.table = (f.folder / "channelidentify.ini").string();
    std::ofstream(f.table) << table.str();
    return f;
  }();
  return fixture;
}

bool Run(const std::vector<std::string>& arguments, const std::string& output) {
  std::vector<char*> argv;
  // The pointers lead into the caller's strings, which outlive the spawn; the list has to end with
  // a null pointer.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t child = 0;
  const bool started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // True needs a started child, a normal exit and status 0; a tool killed by a signal counts as
  // failed.
  return started && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Counts lines, not tags, so it relies on the tool putting at most one programme start tag on a
// line.
int CountProgrammes(const std::string& file) {
  std::ifstream in(file);
  int count = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find("<programme ") != std::string::npos) ++count;
  return count;
}

struct Store {
  // Declared before guide, which is given its address: members are destroyed in reverse order, so
  // the map outlives the guide.
  CChannelMap map;
  CJXEPG guide;
  explicit Store(const fs::path& folder) : map((folder / "devicemanager.dat").string()) {
    guide.SetEpgFolder((folder / "epg").string());
    guide.ReadChannelTable(Guide().table);
    guide.SetChannelMap(&map);
  }
};

void Import(const fs::path& folder) {
  std::snprintf(ProgramSettings.EpgGuideAddress, sizeof ProgramSettings.EpgGuideAddress, "%s",
                Guide().document.c_str());
  Store store(folder);
  // A failed import ends the whole process, because the loads and searches that follow build on
  // its day files.
  if (!store.guide.RunInternetRequest()) std::abort();
}

void BM_ImportXmltvIntoStore(benchmark::State& state) {
  const Fixture& f = Guide();
  // f refers to the static fixture, so the captured reference stays valid until the clock is
  // cleared below.
  JxSetRecorderClock([&f] { return f.now; });
  const fs::path folder = f.folder / "import";
  for (auto _ : state) {
    // Emptying the folder is timed too; it makes each iteration a first import and not one over
    // day files already there.
    fs::remove_all(folder);
    fs::create_directories(folder);
    Import(folder);
  }
  JxSetRecorderClock({});
}
BENCHMARK(BM_ImportXmltvIntoStore)->Unit(benchmark::kMillisecond);

void BM_Anchor_TvSort(benchmark::State& state) {
  const Fixture& f = Guide();
  for (auto _ : state)
    if (!Run({"tv_sort", f.document}, (f.folder / "sorted.xml").string())) state.SkipWithError("tv_sort failed");
}
BENCHMARK(BM_Anchor_TvSort)->Unit(benchmark::kMillisecond);

void BM_LoadFourteenDayFiles(benchmark::State& state) {
  const Fixture& f = Guide();
  JxSetRecorderClock([&f] { return f.now; });
  const fs::path folder = f.folder / "load";
  fs::remove_all(folder);
  fs::create_directories(folder);
  Import(folder);
  size_t events = 0;
  for (auto _ : state) {
    Store store(folder);
    if (!store.guide.LoadDayFiles()) state.SkipWithError("no day file read");
    // Holds the number of days, not of events, as the counter's label says.
    events = static_cast<size_t>(store.guide.DayCount());
  }
  state.counters["days"] = static_cast<double>(events);
  JxSetRecorderClock({});
}
BENCHMARK(BM_LoadFourteenDayFiles)->Unit(benchmark::kMillisecond);

void BM_TitleSearch(benchmark::State& state) {
  const Fixture& f = Guide();
  JxSetRecorderClock([&f] { return f.now; });
  const fs::path folder = f.folder / "search";
  fs::remove_all(folder);
  fs::create_directories(folder);
  Import(folder);
  Store store(folder);
  store.guide.LoadDayFiles();
  int hits = 0;
  for (auto _ : state) {
    // Reset each round, so the count is that of one search and can be compared with one run of
    // tv_grep.
    hits = 0;
    EpgSearchCriteria criteria;
    criteria.Mode = EpgSearchCriteria::kText;
    criteria.Text = "Show h13x";
    criteria.OnMatch = [&hits](EventListEntry*, DWORD) { ++hits; };
    store.guide.SearchEvents(criteria);
  }
  const std::string oracle = (f.folder / "grep.xml").string();
  if (!Run({"tv_grep", "--title", "Show h13x", f.document}, oracle)) state.SkipWithError("tv_grep failed");
  const int expected = CountProgrammes(oracle);
  if (hits != expected) state.SkipWithError(("hits differ from tv_grep: " + std::to_string(hits) + " vs " +
                                             std::to_string(expected)).c_str());
  state.counters["hits"] = hits;
  JxSetRecorderClock({});
}
BENCHMARK(BM_TitleSearch)->Unit(benchmark::kMillisecond);

void BM_Anchor_TvGrepTitle(benchmark::State& state) {
  const Fixture& f = Guide();
  for (auto _ : state)
    if (!Run({"tv_grep", "--title", "Show h13x", f.document}, (f.folder / "grep.xml").string()))
      state.SkipWithError("tv_grep failed");
}
BENCHMARK(BM_Anchor_TvGrepTitle)->Unit(benchmark::kMillisecond);

}  // namespace
