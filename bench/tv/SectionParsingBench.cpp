// Reading a broadcast's tables: every section of a 60-second transport
// stream of three programmes with a full 7-day guide schedule, parsed by the
// table parser and, side by side, by libdvbv5's table parsers on the same
// section bytes; and the sections joined from the stream's packets by the
// section assembler, beside ffprobe listing the file's programmes.
#include <benchmark/benchmark.h>

#include <libdvbv5/dvb-fe.h>
#include <libdvbv5/eit.h>
#include <libdvbv5/pat.h>
#include <libdvbv5/pmt.h>
#include <libdvbv5/sdt.h>

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/support/FfmpegTool.h"
#include "tv/dvb/ProgramAssociationTable.h"
#include "tv/dvb/SectionWriter.h"
#include "tv/dvb/TsSections.h"

// The four benchmarks share one Fixture, made by Stream() on first use: a generated stream with
// the schedule's packets laid in, its bytes in memory and its whole sections. The two parsing
// benchmarks pick a parser by each section's first byte, the table id, and count the guide events
// found, so their event counters can be compared. The other two start from the stream itself: the
// assembler is fed the bytes from memory, while ffprobe opens the file in a process of its own.
extern char** environ;

namespace {

using dvbfix::Bytes;

// These must stay consecutive, because BM_ParseSections_Jx subtracts the first one to get an array
// index. They also match the program numbers given to ffmpeg below.
constexpr uint16_t kServices[] = {101, 102, 103};

// One guide event an hour for seven days, with a title, a short text and an
// extended description, four events a section.
std::vector<Bytes> WeekOfSchedule(uint16_t service) {
  std::vector<Bytes> sections;
  std::vector<dvbfix::EitEvent> events;
  for (int hour = 0; hour < 7 * 24; ++hour) {
    dvbfix::EitEvent e;
    e.eventId = static_cast<uint16_t>(hour + 1);
    e.start = dvbfix::ToBroadcastTime(2026, 12, 28, hour % 24, 0, 0);
    // The call above gets the same date for every event; whole days are added here to the day
    // number, which needs no care at a month's or year's end. Hour 50 becomes 2:00 two days later.
    e.start.mjd = static_cast<uint16_t>(e.start.mjd + hour / 24);
    e.duration[0] = 0x01;
    const std::string title = "Programme " + std::to_string(hour);
    e.descriptors = dvbfix::ShortEventDescriptor("deu", title, "A short text about " + title);
    const Bytes ext = dvbfix::ExtendedEventDescriptor(
        0, 0, "deu", {{"Cast", "Someone, Someone Else"}},
        "A longer description of " + title + ", as a guide gives it, with a line or two more.");
    e.descriptors.insert(e.descriptors.end(), ext.begin(), ext.end());
    events.push_back(e);
  }
  const int perSection = 4;
  // 7 * 24 = 168 events give 42 sections with none left over. The division drops a remainder, so
  // an event count that is not a multiple of 4 would lose its last events.
  const int count = static_cast<int>(events.size()) / perSection;
  for (int i = 0; i < count; ++i) {
    const uint8_t table = static_cast<uint8_t>(i < 24 ? 0x50 : 0x51);  // four days a table
    const int number = i < 24 ? i : i - 24;
    // Section numbers start again at 0 in the second table. It takes the remaining 42 - 24 = 18
    // sections, numbered 0 to 17, and 42 - 25 gives that 17.
    const int last = i < 24 ? 23 : count - 25;
    std::vector<dvbfix::EitEvent> part(events.begin() + i * perSection, events.begin() + (i + 1) * perSection);
    sections.push_back(dvbfix::EitSection(table, service, static_cast<uint8_t>(number), static_cast<uint8_t>(last),
                                          static_cast<uint8_t>(number | 7), part));
  }
  return sections;
}

struct Fixture {
  std::string path;
  Bytes stream;
  std::vector<Bytes> sections;  // every whole section of the stream on the table PIDs
};

const Fixture& Stream() {
  // A local static is initialised once, so the file is made and split a single time. Each
  // benchmark calls Stream() before its loop, which keeps this work out of the timings.
  static const Fixture fixture = [] {
    Fixture f;
    // The same picture and tone are mapped three times, giving six output streams, which the
    // -program options group in pairs: 0 and 1, 2 and 3, 4 and 5.
    const std::string base = readerfix::FfmpegFixture(
        "three-programmes-60s.ts",
        {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-f", "lavfi", "-i", "sine=frequency=440", "-t", "60",
         "-map", "0", "-map", "1", "-map", "0", "-map", "1", "-map", "0", "-map", "1", "-c:v", "mpeg2video",
         "-b:v", "100k", "-c:a", "mp2", "-b:a", "64k", "-program", "program_num=101:title=One:st=0:st=1",
         "-program", "program_num=102:title=Two:st=2:st=3", "-program", "program_num=103:title=Three:st=4:st=5",
         "-f", "mpegts"});
    std::vector<Bytes> packets;
    // All three services go out on PID 0x12, and continuity is counted per PID, so one counter is
    // handed to every Packetize call.
    uint8_t counter = 0;
    for (uint16_t service : kServices)
      for (const Bytes& p : dvbfix::Packetize(0x12, WeekOfSchedule(service), counter)) packets.push_back(p);
    f.path = dvbfix::LayInPackets(base, "three-programmes-60s-guide.ts", packets, 20);
    std::ifstream in(f.path, std::ios::binary);
    f.stream.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The PIDs are those of the PAT, the SDT, the EIT and the three PMTs. The CRC taken over a
    // whole section, its own stored CRC included, comes to 0 when the section is intact, so
    // damaged ones are left out.
    for (const Bytes& s : dvbfix::SplitSections(f.path, {0x00, 0x11, 0x12, 0x1000, 0x1001, 0x1002}))
      if (dvbfix::BitCrc32(s.data(), s.size()) == 0) f.sections.push_back(s);
    return f;
  }();
  return fixture;
}

void BM_ParseSections_Jx(benchmark::State& state) {
  const Fixture& f = Stream();
  size_t events = 0;
  for (auto _ : state) {
    // New parsers in each iteration, so that every pass starts empty and does the same work.
    CProgramAssociationTable psi;
    CProgramAssociationTable guide[3];
    for (int i = 0; i < 3; ++i) guide[i].BeginEventCollection(kServices[i], 3600, 0, nullptr);
    for (const Bytes& s : f.sections) {
      // 0x4E to 0x5F are the EIT's table ids. Bytes 3 and 4 hold the service id, high byte first:
      // 0x00 0x66 is 102, which selects guide[1].
      if (s[0] >= 0x4E && s[0] <= 0x5F) {
        const uint16_t service = static_cast<uint16_t>(s[3] << 8 | s[4]);
        guide[service - kServices[0]].ParseEitSection(s.data(), s.size());
      } else {
        psi.ParseSectionBuffer(s.data(), s.size());
      }
    }
    events = guide[0].Events().size() + guide[1].Events().size() + guide[2].Events().size();
    benchmark::DoNotOptimize(events);
  }
  state.counters["sections"] = static_cast<double>(f.sections.size());
  state.counters["events"] = static_cast<double>(events);
}

void BM_ParseSections_Libdvbv5(benchmark::State& state) {
  const Fixture& f = Stream();
  dvb_v5_fe_parms* parms = dvb_fe_dummy();
  size_t events = 0;
  for (auto _ : state) {
    // Set back for each pass, so the counter reports the events of one pass and not the sum of
    // all.
    events = 0;
    for (const Bytes& s : f.sections) {
      const ssize_t n = static_cast<ssize_t>(s.size());
      switch (s[0]) {
        case 0x00: {
          // A null pointer makes the init function allocate a new table, so each section is parsed
          // on its own and freed again. The cases below do the same.
          dvb_table_pat* t = nullptr;
          dvb_table_pat_init(parms, s.data(), n, &t);
          dvb_table_pat_free(t);
          break;
        }
        case 0x02: {
          dvb_table_pmt* t = nullptr;
          dvb_table_pmt_init(parms, s.data(), n, &t);
          dvb_table_pmt_free(t);
          break;
        }
        case 0x42: {
          dvb_table_sdt* t = nullptr;
          dvb_table_sdt_init(parms, s.data(), n, &t);
          dvb_table_sdt_free(t);
          break;
        }
        default:
          if (s[0] >= 0x4E && s[0] <= 0x5F) {
            dvb_table_eit* t = nullptr;
            dvb_table_eit_init(parms, s.data(), n - 4, &t);  // read up to the CRC
            dvb_eit_event_foreach(event, t) ++events;
            dvb_table_eit_free(t);
          }
      }
    }
    benchmark::DoNotOptimize(events);
  }
  dvb_fe_close(parms);
  state.counters["events"] = static_cast<double>(events);
}

void BM_AssembleSections_Jx(benchmark::State& state) {
  const Fixture& f = Stream();
  size_t sections = 0;
  for (auto _ : state) {
    // A new assembler for each pass, so no half-joined section or count carries over from the last
    // one.
    CTsSectionAssembler assembler(nullptr);
    for (uint16_t pid : {0x00, 0x11, 0x12, 0x1000, 0x1001, 0x1002}) assembler.WatchPid(pid);
    assembler.Feed(f.stream.data(), f.stream.size());
    sections = assembler.SectionsDelivered();
    benchmark::DoNotOptimize(sections);
  }
  state.counters["sections"] = static_cast<double>(sections);
  // The size of the stream in millions of bytes, not a rate.
  state.counters["MB"] = static_cast<double>(f.stream.size()) / 1e6;
}

// ffprobe's programme listing of the same file, output thrown away.
void BM_AssembleSections_FfprobeShowPrograms(benchmark::State& state) {
  const Fixture& f = Stream();
  for (auto _ : state) {
    const char* argv[] = {"ffprobe", "-v", "error", "-show_programs", f.path.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1, standard output, is opened on /dev/null in the child only; the benchmark's own
    // output is untouched.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The pid is valid only when the call returns 0. Waiting for the child keeps its whole run
    // inside the iteration and leaves no zombie process behind.
    if (posix_spawnp(&pid, "ffprobe", &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
  }
}

BENCHMARK(BM_ParseSections_Jx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseSections_Libdvbv5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssembleSections_Jx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssembleSections_FfprobeShowPrograms)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
