// Two minutes of PAL DV (3000 frames of 144000 bytes) written from memory
// into a type-1 DV AVI with its indices, beside ffmpeg remuxing the same
// stream into an AVI (ffmpeg -f dv -i in.dv -c copy out.avi), what a user
// would run to wrap a DV stream. And the same two minutes played by the
// simulated camcorder on a graph clock that runs four times as fast,
// recorded through the DV controller: every tape frame must reach the file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "../BenchFolder.h"
#include "../BenchProgram.h"
#include "capture/capturebase/RecordItem.h"
#include "capture/dvcontroller/DVController.h"
#include "capture/dvcontroller/DvAviWriter.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/GraphKitClasses.h"

namespace {

std::filesystem::path Folder() {
  static const BenchScratchFolder folder("jx-dvavi-bench-");
  return folder.Path();
}

// Made by ffmpeg on the first call and then shared by the three benchmarks: 120 s at 25 frames of
// 144000 bytes, 432000000 bytes in all.
const std::filesystem::path& Tape() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path p = Folder() / "in.dv";
    RunBenchProgram({"ffmpeg",
                     "-nostdin",
                     "-loglevel",
                     "error",
                     "-y",
                     "-f",
                     "lavfi",
                     "-i",
                     "testsrc2=size=720x576:rate=25:duration=120",
                     "-f",
                     "lavfi",
                     "-i",
                     "sine=sample_rate=48000:duration=120",
                     "-c:v",
                     "dvvideo",
                     "-pix_fmt",
                     "yuv420p",
                     "-c:a",
                     "pcm_s16le",
                     "-ac",
                     "2",
                     "-f",
                     "dv",
                     p.string()});
    return p;
  }();
  return path;
}

void BM_DvAviWriteJx(benchmark::State& state) {
  // The whole tape is read into memory before the loop, so the time covers writing alone.
  std::ifstream in(Tape(), std::ios::binary);
  const std::vector<uint8_t> tape{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string out = (Folder() / "jx.avi").string();
  for (auto _ : state) {
    CDvAviWriter writer;
    writer.Open(out);
    for (size_t at = 0; at + kDvPalFrameBytes <= tape.size(); at += kDvPalFrameBytes)
      writer.WriteFrame(&tape[at], kDvPalFrameBytes);
    if (!writer.Close()) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tape.size()));
}

void BM_DvAviRemuxFfmpeg(benchmark::State& state) {
  const std::string in = Tape().string();
  const std::string out = (Folder() / "ffmpeg.avi").string();
  const double before = BenchChildCpuSeconds();
  for (auto _ : state) {
    if (RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "dv", "-i", in, "-c", "copy", out}) !=
        0)
      state.SkipWithError("ffmpeg failed");
  }
  // Child seconds summed over the passes, however many the library ran.
  state.counters["child_cpu_s"] = BenchChildCpuSeconds() - before;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(in)));
}

// The graph's time at four times the wall clock's pace.
class FastClock : public IReferenceClock {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = riid == IID_IReferenceClock || riid == IID_IUnknown ? this : nullptr;
    return *object ? S_OK : E_NOINTERFACE;
  }
  // The clock lives on the benchmark's stack, so the counts are fixed and Release never deletes
  // it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // Nanoseconds times 4 over 100 gives units of 100 ns at four times the pace: one real second
  // reads as 40000000, 4 s.
  HRESULT GetTime(REFERENCE_TIME* time) override {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    *time = 4 * std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 100;
    return S_OK;
  }

 private:
  // Steady, so the time never runs backwards; it starts at zero when the clock is made.
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Puts the tape in a simulated camcorder, records it through the controller and reads the number
// of recorded frames back from the file's header. The difference from the frames on the tape is
// reported as dropped.
void BM_VirtualTapeAt4x(benchmark::State& state) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  JxRegisterGraphKitClasses();
  const std::filesystem::path devices = Folder() / "devices";
  std::filesystem::create_directories(devices);
  std::filesystem::copy_file(Tape(), devices / "tape.dv", std::filesystem::copy_options::overwrite_existing);
  // The temporary stream closes the file at the end of the statement, before the devices are
  // installed. No clock rate is set here; the speed comes from the FastClock put into the graph.
  std::ofstream(devices / "camcorder.ini") << "[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\n"
                                              "Media=video/dvsd\nTape=1\nSource=tape.dv\nFrameRate=25\n";
  setenv(kDeviceSimulationVariable, devices.c_str(), 1);
  InstallSimulatedDevices();
  const int64_t tapeFrames = static_cast<int64_t>(std::filesystem::file_size(Tape()) / kDvPalFrameBytes);
  int64_t recorded = 0;
  for (auto _ : state) {
    HRESULT result = E_FAIL;
    auto* controller = new CDVController(nullptr, nullptr, &result);
    controller->AddRef();
    controller->SetSleep([](DWORD) {});
    int32_t count = 0;
    controller->EnumDevices(&count, kEnumFiltered | kEnumFiltered1394);
    JXVideoDeviceRequest request{};
    request.size = kCaptureDeviceSelectionSize;
    request.flags = 1;
    FastClock clock;
    if (count != 1 || controller->Initialize(&request) != S_OK) {
      state.SkipWithError("no camcorder");
      controller->Release();
      break;
    }
    JxComPtr<IMediaFilter> timing;
    controller->Graph()->QueryInterface(IID_IMediaFilter, timing.ReceiveVoid());
    // The graph is reached through the controller, so the clock goes in after Initialize, and
    // before the capture starts so that the recording runs on it from its first frame.
    timing->SetSyncSource(&clock);
    auto* item = new RecordItem;
    item->AddRef();
    std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", (Folder() / "tape4x.avi").c_str());
    // The order matters: rewind, start recording, then play. With the tape playing first, its
    // opening frames could pass before anything recorded them.
    controller->SeekToAtn(0);
    if (controller->StartCapture(item, 0, nullptr) != S_OK) state.SkipWithError("capture did not start");
    controller->SetTransportMode(kDVPlay);
    while (!controller->IsCaptureFinished()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    controller->StopCapture(nullptr, nullptr);
    std::ifstream file(Folder() / "tape4x.avi", std::ios::binary);
    uint8_t length[4] = {};
    // In the usual AVI layout the first stream's length is at 140: 12 bytes of RIFF header, 12 of
    // header list, 64 of main header, 12 of stream list, 8 of chunk header, then 32 into the
    // stream header.
    file.seekg(140);
    file.read(reinterpret_cast<char*>(length), 4);
    // Little endian: B8 0B 00 00 is 184 + 11 * 256, 3000. The top byte is widened before its shift
    // so that it cannot reach the sign bit of an int. A failed read leaves zeros, and the whole
    // tape counts as dropped.
    recorded = length[0] | length[1] << 8 | length[2] << 16 | static_cast<int64_t>(length[3]) << 24;
    // The graph has to let go of the clock before this pass ends, because the clock goes out of
    // scope with it.
    timing->SetSyncSource(nullptr);
    timing.Release();
    item->Release();
    controller->Release();
  }
  state.counters["tape_frames"] = static_cast<double>(tapeFrames);
  state.counters["dropped"] = static_cast<double>(tapeFrames - recorded);
  CoUninitialize();
}

}  // namespace

BENCHMARK(BM_VirtualTapeAt4x)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DvAviWriteJx)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DvAviRemuxFfmpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
