// Recording a tuned programme: 60 seconds of one service of a three-service
// transport stream, played by the simulated receiver as fast as it can,
// through the demultiplexer and the multiplex writer filter into ".MPG" —
// beside ffmpeg remuxing the same programme of the same file into a program
// stream ("-map 0:p:101 -c copy -f vob"). And the two kinds of channel
// switch on the simulated receiver: the PID re-map on the tuned transponder
// and the re-tune to another one.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "capture/capturebase/RecordItem.h"
#include "capture/filters/MuxWriterFilter.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "outside/devices/sim/TsFileTuner.h"
#include "platform/com/ComRuntime.h"
#include "tv/dvb/BdaCaptureController.h"
#include "tv/dvb/DigitalTvInstall.h"
#include "tv/dvb/DvbMuxFixtures.h"

// Measures a recording and two kinds of channel switch on a simulated receiver, with an ffmpeg
// remux as the yardstick. Open installs the classes, writes a device folder, binds a controller to
// it and fills the channel table by hand. The benchmark bodies keep their receiver in a static,
// since the benchmark library may call a body several times; the setup is thus done once and stays
// out of the timed loops. The recording ends when the tuner has played its file out, while the
// switches run on a looping stream.
void JxRegisterGraphKitClasses();
extern char** environ;

namespace {

constexpr double kSeconds = 60;

struct Receiver {
  std::string ts;
  std::string folder;
  std::unique_ptr<CBDACaptureCtrl> controller;
  TsFileTuner* tuner = nullptr;
};

// A receiver of mux1 (60 s) and mux2 at `speed` times their bit rate, its
// programmes laid out as ffmpeg gives the streams their PIDs.
Receiver* Open(const char* name, double speed, bool loop) {
  // Open is called for several receivers in one process, but COM and the class registrations are
  // set up on the first call alone.
  static bool installed = false;
  if (!installed) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    InstallDigitalTvClasses();
    JxRegisterMuxWriterClass();
    InstallSimulatedDevices();
    installed = true;
  }
  auto* r = new Receiver;
  r->ts = dvbfix::MuxFile(1, kSeconds);
  const std::string parent = std::filesystem::temp_directory_path() / ("jx-dvb-bench-" + std::to_string(getpid()));
  r->folder = dvbfix::WriteSimulatedDvbDevice(parent, name, "3", {{3, 177500, r->ts}, {3, 184500, dvbfix::MuxFile(2)}},
                                              speed, loop);
  // Overwrites the value an earlier Open left, and comes before the device list is fetched and
  // searched for this receiver's name.
  setenv(kDeviceSimulationVariable, r->folder.c_str(), 1);
  r->controller = std::make_unique<CBDACaptureCtrl>();
  for (const JxCaptureDevice& device : JxListCaptureDevices(KSCATEGORY_BDA_NETWORK_TUNER)) {
    if (device.friendlyName != name) continue;
    IMoniker* moniker = JxCreateDeviceMoniker(device);
    r->controller->Initialize(moniker);
    moniker->Release();
  }
  r->tuner = FindSimulatedDvbTuner(r->folder + "/" + name + ".ini");
  CBDACaptureCtrl& c = *r->controller;
  c.m_eNetType = 3;
  for (int32_t frequency : {177500, 184500}) {
    auto t = std::make_unique<DVB_STREAM_INFO>();
    t->nNetworkType = 3;
    t->lFrequency = frequency;
    t->nModulation = 21;
    for (int i = 0; i < 2; ++i) {
      auto p = std::make_unique<DVB_PROGRAM>();
      // 177500 gets programmes 101 and 102, 184500 gets 201 and 202. The PIDs restart on each
      // transponder: i = 0 gives 0x100 and 0x101, i = 1 gives 0x102 and 0x103, so a PID alone does
      // not identify a programme.
      p->nProgramNumber = frequency == 177500 ? 101 + i : 201 + i;
      p->wVideoPid = static_cast<uint16_t>(0x100 + 2 * i);
      p->wAudioPid = static_cast<uint16_t>(0x101 + 2 * i);
      p->Streams.push_back({1, 2, p->wVideoPid, p->nProgramNumber, p->wVideoPid, 0});
      p->Streams.push_back({2, 3, p->wAudioPid, p->nProgramNumber, p->wAudioPid, 0});
      t->Programs.push_back(std::move(p));
    }
    c.m_Streams.push_back(std::move(t));
  }
  // Pairs of transponder and programme index: entry 1 stays on the first transponder, entry 2 lies
  // on the second. The switch benchmarks pass these positions, so reordering the list changes what
  // they measure.
  c.m_ChannelOrder = {{0, 0}, {0, 1}, {1, 0}};
  c.m_nActiveTransponder = 0;
  c.m_nActiveProgram = 0;
  // The cast limits the assignment to the DVB_TUNING part of m_Tuning.
  static_cast<DVB_TUNING&>(c.m_Tuning) = *c.m_Streams[0];
  return r;
}

void BM_RecordService_Jx(benchmark::State& state) {
  // Not looped, so that PlayedOut can become true and end the wait inside the timed loop.
  static Receiver* r = Open("BenchRecorder", 1e6, false);
  CBDACaptureCtrl& c = *r->controller;
  const std::string out = r->folder + "/take.mpg";
  for (auto _ : state) {
    auto* item = new RecordItem();
    item->AddRef();
    std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", out.c_str());
    if (c.BuildRecordGraph(item) != S_OK || c.Run() != S_OK) {
      state.SkipWithError("the recording did not start");
      item->Release();
      break;
    }
    while (!r->tuner->PlayedOut()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    c.StopRecordGraph();
    item->Release();
  }
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(r->ts)) / 1e6;
  state.counters["out_MB"] = static_cast<double>(std::filesystem::file_size(c.RecordFileName())) / 1e6;
}

void BM_RecordService_FfmpegRemux(benchmark::State& state) {
  static Receiver* r = Open("BenchAnchor", 1, true);
  const std::string out = r->folder + "/ref.mpg";
  for (auto _ : state) {
    // 0:p:101 picks the programme numbered 101, the one at index 0 that the other benchmark
    // records. -y lets later iterations replace the file of the first.
    const char* argv[] = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", r->ts.c_str(), "-map", "0:p:101",
                          "-c", "copy", "-f", "vob", out.c_str(), nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid, "ffmpeg", &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
  }
}

void Switch(benchmark::State& state, int other) {
  static Receiver* r = Open("BenchSwitcher", 1, true);
  CBDACaptureCtrl& c = *r->controller;
  // Both switch benchmarks share the static receiver, and an odd number of switches leaves it on
  // the other channel, so the start is reset before the preview graph is built.
  c.m_nActiveTransponder = 0;
  c.m_nActiveProgram = 0;
  c.m_nGraphMode = 1;
  c.BuildPreviewGraph(1);
  c.Run();
  int next = other;
  for (auto _ : state) {
    c.SwitchChannel(next, false);
    // Alternates so that each iteration asks for a different channel than the last: other = 2
    // gives 2, 0, 2, 0.
    next = next == 0 ? other : 0;
  }
  c.StopPreview();
}

void BM_SwitchSameTransponder_Jx(benchmark::State& state) { Switch(state, 1); }
void BM_SwitchRetune_Jx(benchmark::State& state) { Switch(state, 2); }

}  // namespace

BENCHMARK(BM_RecordService_Jx)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RecordService_FfmpegRemux)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SwitchSameTransponder_Jx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchRetune_Jx)->Unit(benchmark::kMillisecond);
