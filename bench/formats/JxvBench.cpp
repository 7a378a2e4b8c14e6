// Writing JXV files: 500 generated RGB24 frames at 1080p and at 576i, coded at
// the writer's default quality. Compare with the same frames through an
// MJPEG encoder (see the numbers in the notes of the JXV work).
#include "formats/jxv/JpegVideoExport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

constexpr int kFramesPerRun = 500;
constexpr int kDistinctFrames = 8;

// Packed 24-bit bottom-up DIBs with moving gradients and fine detail, so that
// the coder has real work to do.
std::vector<std::vector<BYTE>> MakeFrames(int width, int height) {
  std::vector<std::vector<BYTE>> frames;
  DWORD stride = jxdib::RowStride(width, 24);
  for (int n = 0; n < kDistinctFrames; ++n) {
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * height);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    *h = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, stride * height, 0, 0, 0, 0};
    BYTE* px = dib.data() + sizeof(BITMAPINFOHEADER);
    for (int y = 0; y < height; ++y) {
      BYTE* row = px + static_cast<size_t>(stride) * y;
      for (int x = 0; x < width; ++x) {
        int detail = ((x * 7 + y * 13 + n * 5) % 23) * 3;
        row[3 * x] = static_cast<BYTE>((x + n * 9) * 255 / width);
        row[3 * x + 1] = static_cast<BYTE>(((y + n * 4) * 200 / height + detail) & 0xFF);
        row[3 * x + 2] = static_cast<BYTE>(128 + 100 * std::sin((x + y + n * 17) / 40.0));
      }
    }
    frames.push_back(std::move(dib));
  }
  return frames;
}

void BM_JxvWrite500Frames(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  auto frames = MakeFrames(width, height);
  std::string path = (std::filesystem::temp_directory_path() / "jxv_bench.jxv").string();
  uint64_t bytes = 0;
  for (auto _ : state) {
    CJpegVideoExport* writer = new CJpegVideoExport;
    const auto* first = reinterpret_cast<const BITMAPINFOHEADER*>(frames[0].data());
    if (FAILED(writer->InitWriter(path.c_str(), first, kFramesPerRun, nullptr, 0))) {
      state.SkipWithError("cannot open the JXV file");
      writer->Release();
      break;
    }
    for (int i = 0; i < kFramesPerRun; ++i) {
      DWORD written = 0;
      writer->WriteVideoFrame(EXPORT_UNIT_FRAMES, i,
                              reinterpret_cast<const BITMAPINFOHEADER*>(frames[i % kDistinctFrames].data()), &written,
                              0);
      bytes += written;
    }
    writer->EndWriting();
    writer->Release();
  }
  std::filesystem::remove(path);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFramesPerRun,
                                             benchmark::Counter::kIsRate);
  state.counters["bytes_per_frame"] =
      static_cast<double>(bytes) / (static_cast<double>(state.iterations()) * kFramesPerRun);
}

BENCHMARK(BM_JxvWrite500Frames)
    ->Args({1920, 1080})
    ->Args({720, 576})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->UseRealTime();

}  // namespace
