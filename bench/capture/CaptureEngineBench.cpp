// Thirty seconds of PAL DV with its sound (750 frames) recorded as MPEG-2
// by the capture engine module, the frames handed to it from memory as fast
// as it takes them (a frame its full queue dropped is handed again), beside ffmpeg transcoding the same DV stream into a DVD
// program stream at the module's rates (ffmpeg -f dv -i in.dv -c:v
// mpeg2video -b:v 6M -g 15 -bf 2 -c:a mp2 -b:a 224k -f dvd out.mpg), what a
// user would run instead.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../BenchFolder.h"
#include "../BenchProgram.h"
#include "capture/capturebase/RecordItem.h"
#include "capture/common/CaptureEngineHost.h"
#include "capture/dvcontroller/DVController.h"
#include "capture/dvcontroller/DvAviWriter.h"
#include "capture/dvrecord/CaptureCommand.h"
#include "export/vidx/ModulePool.h"

namespace {

std::filesystem::path Folder() {
  static const BenchScratchFolder folder("jx-engine-bench-");
  return folder.Path();
}

// Made by ffmpeg on the first call and kept for the process, so both benchmarks read the same
// file. 30 s at 25 frames of 144000 bytes is 108000000 bytes.
const std::filesystem::path& Tape() {
  static const std::filesystem::path path = [] {
    const std::filesystem::path p = Folder() / "in.dv";
    RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     "testsrc2=size=720x576:rate=25:duration=30", "-f", "lavfi", "-i",
                     "sine=sample_rate=48000:duration=30", "-c:v", "dvvideo", "-pix_fmt", "yuv420p", "-c:a",
                     "pcm_s16le", "-ac", "2", "-f", "dv", p.string()});
    return p;
  }();
  return path;
}

// A camcorder whose frames come from memory as fast as the module takes
// them: one the module dropped (its queue was full) is sent again.
class MemoryCamcorder : public IJXCaptureEngineDevice, public IJXCaptureEngineHost {
 public:
  // Keeps a reference to the tape, not a copy, so the vector has to outlive the camcorder.
  explicit MemoryCamcorder(const std::vector<uint8_t>& tape) : tape_(tape) {}
  void SetEngine(IJXDVController* engine) { engine_ = engine; }
  // Joins the pusher, since destroying a std::thread that is still joinable ends the process.
  ~MemoryCamcorder() { StopFrames(); }
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The object lives on the benchmark's stack, so the counts are fixed and Release never deletes.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetDeviceCount(int32_t* count) override {
    *count = 1;
    return S_OK;
  }
  HRESULT GetDeviceName(int32_t, char* name, DWORD size) override {
    std::snprintf(name, size, "Memory");
    return S_OK;
  }
  // Host and device are the same object, handed out without a count because its lifetime is the
  // benchmark's.
  HRESULT OpenDevice(int32_t, IJXCaptureEngineDevice** device) override {
    *device = this;
    return S_OK;
  }
  HRESULT GetDeviceKind(int32_t, DWORD* kind) override {
    *kind = kEngineDeviceDV;
    return S_OK;
  }
  HRESULT ReadRecordingStamp(const BYTE*, DWORD, LONGLONG*) override { return S_FALSE; }
  HRESULT SetTransportMode(LONG) override { return S_OK; }
  HRESULT GetAtn(DWORD* atn) override {
    *atn = 0;
    return S_OK;
  }
  HRESULT SeekToAtn(DWORD) override { return S_OK; }
  HRESULT GetTimecode(int32_t*, int32_t*, int32_t*, int32_t*) override { return E_NOTIMPL; }
  // Starts a thread that pushes the whole tape into the sink, so the sink has to stay valid until
  // StopFrames has joined it. The flag is cleared before the thread starts, or the benchmark could
  // see the end of the previous recording and stop at once. Times go up by 400000 units of 100 ns,
  // 40 ms a frame.
  HRESULT StartFrames(IJXDVFrameSink* sink) override {
    done_ = false;
    pusher_ = std::thread([this, sink] {
      LONGLONG time = 0;
      LONG dropped = 0;
      for (size_t at = 0; at + kDvPalFrameBytes <= tape_.size(); at += kDvPalFrameBytes, time += 400000) {
        // Sends the frame, then reads the engine's dropped count. If it rose, say from 4 to 5, the
        // frame was lost: the new count becomes the base and the same frame goes out again after 1
        // ms. If it stays at 5, the next frame follows.
        for (;;) {
          sink->OnDVFrame(&tape_[at], kDvPalFrameBytes, time);
          DVCaptureStatistics statistics{};
          // Starts equal to the old count, so with no engine set the frame counts as taken.
          LONG now = dropped;
          if (engine_) engine_->GetStatistics(&statistics, &now);
          if (now == dropped) break;
          dropped = now;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
      done_ = true;
    });
    return S_OK;
  }
  HRESULT StopFrames() override {
    // A second call finds nothing to join, so the engine and the destructor can both stop the
    // frames.
    if (pusher_.joinable()) pusher_.join();
    return S_OK;
  }
  HRESULT StartPreview(HWND, const RECT*, DWORD) override { return E_NOTIMPL; }
  HRESULT StopPreview() override { return S_OK; }
  HRESULT TakeSnapShot(const char*) override { return E_NOTIMPL; }
  int32_t IsLost() override { return 0; }
  int32_t IsTapePlaying() override { return done_ ? 0 : 1; }
  bool Done() const { return done_; }

 private:
  const std::vector<uint8_t>& tape_;
  IJXDVController* engine_ = nullptr;
  std::thread pusher_;
  // Written by the pusher thread and read by others, hence atomic. It says the last frame was
  // accepted, not that it is written.
  std::atomic<bool> done_{false};
};

void BM_DvAsMpegEngine(benchmark::State& state) {
  std::ifstream in(Tape(), std::ios::binary);
  const std::vector<uint8_t> tape{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string out = (Folder() / "engine.avi").string();
  IJXDVController* engine = nullptr;
  if (FAILED(CreateModuleObject(kCaptureEngineLibrary, CLSID_JXCaptureEngine, IID_IJXDVController,
                                reinterpret_cast<void**>(&engine), 0)) ||
      !engine) {
    state.SkipWithError("no capture engine module in RegModule");
    return;
  }
  IJXStatus* status = nullptr;
  engine->QueryInterface(IID_IJXStatus, reinterpret_cast<void**>(&status));
  MemoryCamcorder camcorder(tape);
  camcorder.SetEngine(engine);
  // The status call gets the bytes of this pointer, so it must already be the host interface's:
  // that is the second base of the camcorder, whose address differs from the object's own.
  IJXCaptureEngineHost* host = &camcorder;
  status->SetStatusData(&host, sizeof host, 0, kEngineStatusHost);
  JXVideoDeviceRequest request{};
  request.size = kCaptureDeviceSelectionSize;
  request.flags = kSelectByIndex;
  if (engine->Initialize(&request) != S_OK) state.SkipWithError("no camcorder");
  for (auto _ : state) {
    // The benchmark's own reference keeps the item alive until the stop has returned.
    auto* item = new RecordItem;
    item->AddRef();
    std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", out.c_str());
    if (engine->StartCapture(item, 0, nullptr) != S_OK) state.SkipWithError("capture did not start");
    while (!camcorder.Done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The stop waits until every queued frame is written.
    if (engine->StopCapture(nullptr, nullptr) != S_OK) state.SkipWithError("the recording failed");
    item->Release();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tape.size()));
  // The engine was given a pointer to the camcorder on this stack, so it is shut down and released
  // before the function returns.
  engine->Uninitialize();
  status->Release();
  engine->Release();
}

void BM_DvToMpegFfmpeg(benchmark::State& state) {
  const std::string in = Tape().string();
  const std::string out = (Folder() / "ffmpeg.mpg").string();
  const double before = BenchChildCpuSeconds();
  for (auto _ : state) {
    if (RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "dv", "-i", in, "-c:v", "mpeg2video",
                         "-b:v", "6000000", "-g", "15", "-bf", "2", "-c:a", "mp2", "-b:a", "224k", "-f", "dvd",
                         out}) != 0)
      state.SkipWithError("ffmpeg failed");
  }
  // Total child seconds over the three passes, not per pass.
  state.counters["child_cpu_s"] = BenchChildCpuSeconds() - before;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(in)));
}

}  // namespace

BENCHMARK(BM_DvAsMpegEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DvToMpegFfmpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
