/*
 * Builds small transport-stream files from ffmpeg's synthetic picture and tone sources, and writes
 * the INI of a simulated tuner that plays such files. MuxFile turns a fixed plan into an ffmpeg
 * command line and, for the first transponder, lays guide, time and network sections into the
 * result. Finished paths are kept in a table that callers in the process share under a lock.
 * WriteSimulatedDvbDevice does not call MuxFile: the caller puts the paths into the transponders'
 * source.
 */
#include "tv/dvb/DvbMuxFixtures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "formats/support/FfmpegTool.h"
#include "tv/dvb/DvbFixtureStream.h"
#include "tv/dvb/SectionWriter.h"

namespace dvbfix {

namespace {

struct MuxPlan {
  const char* provider;
  std::vector<std::pair<int, std::string>> tv;
  // An id of 0 means that the transponder has no radio programme.
  std::pair<int, std::string> radio;
  int tsid;
};

// Any number but 1 and 2 gives the third plan.
MuxPlan PlanOf(int number) {
  switch (number) {
    case 1: return {"Network A", {{101, "One"}, {102, "Two"}}, {103, "Radio Three"}, 1};
    case 2: return {"Network A", {{201, "Four"}, {202, "Five"}}, {0, ""}, 2};
    default: return {"Network B", {{301, "Six"}, {302, "Seven"}}, {0, ""}, 3};
  }
}

}  // namespace

std::string MuxFile(int number, double seconds) {
  static std::mutex lock;
  static std::map<std::string, std::string> made;
  char name[64];
  std::snprintf(name, sizeof name, "mux%d-%g.ts", number, seconds);
  // Held until the file is finished, so a second caller for the same file waits and then finds it
  // in the table instead of starting ffmpeg again.
  std::lock_guard<std::mutex> hold(lock);
  if (auto found = made.find(name); found != made.end()) return found->second;
  const MuxPlan plan = PlanOf(number);
  std::vector<std::string> args;
  int input = 0;
  std::vector<std::string> programs;
  const std::string t = std::to_string(seconds);
  // A TV programme takes two inputs, picture then sound: 101 gets streams 0 and 1, 102 gets 2 and
  // 3, which leaves stream 4 to the radio programme of mux1.
  for (const auto& [id, title] : plan.tv) {
    args.insert(args.end(), {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=" + t, "-f", "lavfi", "-i",
                             "sine=frequency=" + std::to_string(300 + 100 * id % 7) + ":duration=" + t});
    programs.push_back("program_num=" + std::to_string(id) + ":title=" + title + ":st=" + std::to_string(input) +
                       ":st=" + std::to_string(input + 1));
    input += 2;
  }
  if (plan.radio.first) {
    args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=700:duration=" + t});
    programs.push_back("program_num=" + std::to_string(plan.radio.first) + ":title=" + plan.radio.second +
                       ":st=" + std::to_string(input));
    ++input;
  }
  // Mapping the inputs in order makes output stream i the same as input i, which the st= numbers
  // rely on. Without -map ffmpeg would pick just one video and one audio stream.
  for (int i = 0; i < input; ++i) args.insert(args.end(), {"-map", std::to_string(i)});
  args.insert(args.end(), {"-c:v", "mpeg2video", "-b:v", "300k", "-c:a", "mp2", "-b:a", "64k"});
  for (const std::string& p : programs) args.insert(args.end(), {"-program", p});
  for (size_t p = 0; p < programs.size(); ++p)
    args.insert(args.end(), {"-metadata:p:" + std::to_string(p), std::string("service_provider=") + plan.provider});
  args.insert(args.end(), {"-mpegts_transport_stream_id",
                           std::to_string(plan.tsid), "-sdt_period", "0.2", "-pat_period", "0.2", "-f", "mpegts"});
  std::string base = readerfix::FfmpegFixture(std::string("base-") + name, args);
  // A failure is not entered in the table, so the next call tries again.
  if (base.empty()) return {};
  std::string path = base;
  if (number == 1) {
    // The guide's present/following and schedule events of 101 and the time
    // offset.
    uint8_t eit = 0, tot = 0, nit = 0;
    const std::vector<Bytes> sections = FixtureEitSections(101);
    // A network table without descriptors or transport streams.
    const Bytes network = LongSection(0x40, 0x3001, 0, 0, {0xF0, 0x00, 0xF0, 0x00});
    std::vector<Bytes> repeated;
    // Each copy goes on with its PID's continuity counter.
    for (int i = 0; i < 12; ++i) {
      for (const Bytes& p : Packetize(0x12, sections, eit)) repeated.push_back(p);
      for (const Bytes& p : Packetize(0x14, {FixtureTot()}, tot)) repeated.push_back(p);
      for (const Bytes& p : Packetize(0x10, {network}, nit)) repeated.push_back(p);
    }
    path = LayInPackets(base, name, repeated, 60);
  }
  made[name] = path;
  return path;
}

std::string WriteSimulatedDvbDevice(const std::string& parent, const std::string& name, const std::string& systems,
                                    const std::vector<SimTransponder>& transponders, double speed, bool loop) {
  const std::filesystem::path folder = std::filesystem::path(parent) / ("sim-" + name);
  std::filesystem::create_directories(folder);
  std::ofstream ini(folder / (name + ".ini"));
  ini << "[Device]\nCategory=dvb\nFriendlyName=" << name << "\nDeliverySystems=" << systems << "\nSpeed=" << speed
      << "\nLoop=" << (loop ? 1 : 0) << "\n";
  int n = 1;
  for (const SimTransponder& t : transponders) {
    ini << "[Transponder" << n++ << "]\nSystem=" << t.system << "\nFrequency=" << t.frequency
        << "\nSource=" << t.source << "\nInput=" << t.input << "\nLock=" << (t.lock ? 1 : 0)
        << "\nStrength=" << t.strength << "\nQuality=" << t.quality << "\n";
  }
  // The INI is closed as the stream leaves scope, so it is complete when the caller gets the
  // folder.
  return folder.string();
}

}  // namespace dvbfix
