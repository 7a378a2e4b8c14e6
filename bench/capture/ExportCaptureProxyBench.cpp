// 250 pictures of 720 x 576 RGB24 at 25 frames a second with their sound
// (48 kHz stereo, one frame of it a buffer) recorded into the JXV writer:
// through the export capture proxy (copied into its buffers on the calling
// thread, written by its worker), beside the writer fed the same pictures
// and sound directly (the anchor: the proxy's own cost is the difference).
// Both are timed from the first frame to the last frame in the writer; the
// end of the capture (the file closed, the proxy's buffers freed) happens
// once a capture and is shown apart (end_ms).
// The proxy run counts the allocations the capture side's calls make
// (allocs_per_frame). A third run feeds the proxy at real time, as a capture
// would, and counts the frames that did not reach the writer (dropped).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "BenchAllocations.h"
#include "capture/exportcaptureproxy/ExportCaptureProxy.h"
#include "formats/jxv/JpegVideoExport.h"
#include "platform/com/ComPtr.h"


namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 576;
constexpr int kFrames = 250;
constexpr int kDistinct = 10;
constexpr int kSamplesPerFrame = 1920;
constexpr DWORD kImageBytes = static_cast<DWORD>(((kWidth * 3 + 3) & ~3) * kHeight);

struct BenchFolder {
  BenchFolder() : path(std::filesystem::temp_directory_path() / ("jx-ecp-bench-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

const std::filesystem::path& Folder() {
  static const BenchFolder folder;
  return folder.path;
}

BITMAPINFOHEADER Header() {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = kWidth;
  h.biHeight = kHeight;
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  h.biSizeImage = kImageBytes;
  return h;
}

WAVEFORMATEX Sound() {
  WAVEFORMATEX f{};
  f.wFormatTag = 1;
  f.nChannels = 2;
  f.nSamplesPerSec = 48000;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 4;
  f.nAvgBytesPerSec = 192000;
  return f;
}

// Packed bitmaps of moving bars, as a camera's pictures differ.
const std::vector<std::vector<BYTE>>& Pictures() {
  static const std::vector<std::vector<BYTE>> pictures = [] {
    std::vector<std::vector<BYTE>> all(kDistinct);
    const BITMAPINFOHEADER h = Header();
    for (int f = 0; f < kDistinct; ++f) {
      std::vector<BYTE>& p = all[f];
      p.resize(sizeof h + kImageBytes);
      std::memcpy(p.data(), &h, sizeof h);
      BYTE* pixels = p.data() + sizeof h;
      const int stride = (kWidth * 3 + 3) & ~3;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          BYTE* px = pixels + y * stride + x * 3;
          px[0] = static_cast<BYTE>((x + 8 * f) & 0xFF);
          px[1] = static_cast<BYTE>((y * 2 + x / 16 + 16 * f) & 0xFF);
          px[2] = static_cast<BYTE>(((x / 90) * 32 + f * 5) & 0xFF);
        }
    }
    return all;
  }();
  return pictures;
}

const std::vector<int16_t>& SoundFrame() {
  static const std::vector<int16_t> samples = [] {
    std::vector<int16_t> s(kSamplesPerFrame * 2);
    for (int i = 0; i < kSamplesPerFrame; ++i) s[2 * i] = s[2 * i + 1] = static_cast<int16_t>((i * 37) % 20000 - 10000);
    return s;
  }();
  return samples;
}

CJpegVideoExport* NewWriter() {
  auto* writer = new CJpegVideoExport;
  writer->GetSettings()->js_FrameRate = 25.0;
  return writer;
}

const BITMAPINFOHEADER* Picture(int f) { return reinterpret_cast<const BITMAPINFOHEADER*>(Pictures()[f % kDistinct].data()); }

void BM_JxvWriterDirectly(benchmark::State& state) {
  const BITMAPINFOHEADER header = Header();
  const WAVEFORMATEX sound = Sound();
  const std::string out = (Folder() / "direct.jxv").string();
  Pictures();
  double endMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CJpegVideoExport* writer = NewWriter();
    if (FAILED(writer->InitWriter(out.c_str(), &header, 0, &sound, 0))) return state.SkipWithError("no file");
    state.ResumeTiming();
    for (int f = 0; f < kFrames; ++f) {
      DWORD written = 0;
      writer->WriteVideoFrame(EXPORT_UNIT_FRAMES, f, Picture(f), &written, 0);
      writer->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, static_cast<LONGLONG>(f) * kSamplesPerFrame, SoundFrame().data(),
                               kSamplesPerFrame, &written, 0);
    }
    // Closing the file is the capture's end, outside the timing in both
    // and shown apart (end_ms).
    state.PauseTiming();
    const auto ending = std::chrono::steady_clock::now();
    writer->EndWriting();
    writer->Release();
    endMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - ending).count();
    state.ResumeTiming();
  }
  state.counters["end_ms"] = endMs;
  state.counters["frames"] = kFrames;
}

struct Proxied {
  Proxied() {
    writer = NewWriter();
    proxy = CreateExportCaptureProxy();
    proxy->QueryInterface(IID_IJXCaptureVideoExportProxy, control.ReceiveVoid());
    control->SetExporter(writer, 0);
    writer->Release();
  }
  ~Proxied() { Release(); }
  void Release() {
    control.Release();
    if (proxy) proxy->Release();
    proxy = nullptr;
  }
  ExportCaptureStatistics Stats() {
    ExportCaptureStatistics s;
    GetExportCaptureStatistics(proxy, &s);
    return s;
  }
  CJpegVideoExport* writer;
  IJXVideoExport* proxy = nullptr;
  JxComPtr<IJXCaptureVideoExportProxy> control;
};

void BM_JxvWriterThroughTheProxy(benchmark::State& state) {
  const BITMAPINFOHEADER header = Header();
  const WAVEFORMATEX sound = Sound();
  const std::string out = (Folder() / "proxy.jxv").string();
  Pictures();
  double endMs = 0;
  int64_t allocations = 0;
  LONGLONG written = 0;
  for (auto _ : state) {
    // Opening the file and making the buffers are outside the timing, as
    // the writer's opening is in the anchor.
    state.PauseTiming();
    Proxied p;
    if (FAILED(p.proxy->InitWriter(out.c_str(), &header, 0, &sound, 0))) return state.SkipWithError("no file");
    state.ResumeTiming();
    benchalloc::allocations = 0;
    for (int f = 0; f < kFrames; ++f) {
      // A capture delivers no faster than the writer takes: wait while the
      // queue is nearly full (a frame's time at most, here far less).
      while (p.Stats().videoQueued >= 40) std::this_thread::sleep_for(std::chrono::microseconds(200));
      benchalloc::threadCounting = true;
      DWORD w = 0;
      p.proxy->WriteVideoFrame(EXPORT_UNIT_FRAMES, f, Picture(f), &w, 0);
      p.proxy->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, static_cast<LONGLONG>(f) * kSamplesPerFrame, SoundFrame().data(),
                                kSamplesPerFrame, &w, 0);
      benchalloc::threadCounting = false;
    }
    allocations = benchalloc::allocations.load();
    // Every frame has reached the writer (its worker writes them as they
    // come in pairs); the end of the capture, which closes the file and
    // frees the buffers, is outside the timing as the writer's is.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (p.Stats().videoOut < kFrames) {
      if (std::chrono::steady_clock::now() > deadline) return state.SkipWithError("frames missing");
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    state.PauseTiming();
    const auto ending = std::chrono::steady_clock::now();
    p.proxy->EndWriting();
    written = p.Stats().videoOut;
    p.Release();
    endMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - ending).count();
    state.ResumeTiming();
  }
  state.counters["end_ms"] = endMs;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / kFrames;
  state.counters["written"] = static_cast<double>(written);
  state.counters["frames"] = kFrames;
}

// At the pace of a capture: every frame and its sound when they are due.
void BM_ProxyAtRealTime(benchmark::State& state) {
  const BITMAPINFOHEADER header = Header();
  const WAVEFORMATEX sound = Sound();
  const std::string out = (Folder() / "realtime.jxv").string();
  Pictures();
  LONGLONG dropped = 0;
  for (auto _ : state) {
    Proxied p;
    if (FAILED(p.proxy->InitWriter(out.c_str(), &header, 0, &sound, 0))) return state.SkipWithError("no file");
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < kFrames; ++f) {
      std::this_thread::sleep_until(start + std::chrono::microseconds(40000LL * (f + 1)));
      DWORD w = 0;
      p.proxy->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, static_cast<LONGLONG>(f) * kSamplesPerFrame, SoundFrame().data(),
                                kSamplesPerFrame, &w, 0);
      p.proxy->WriteVideoFrame(EXPORT_UNIT_FRAMES, f, Picture(f), &w, 0);
    }
    p.proxy->EndWriting();
    const ExportCaptureStatistics s = p.Stats();
    dropped = kFrames + s.videoDoubled - s.videoDroppedForSync - s.videoOut;
  }
  state.counters["dropped"] = static_cast<double>(dropped);
  state.counters["frames"] = kFrames;
}

}  // namespace

BENCHMARK(BM_JxvWriterDirectly)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_JxvWriterThroughTheProxy)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_ProxyAtRealTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
