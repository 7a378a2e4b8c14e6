// JPEG coding of video frames: generated 24-bit bottom-up DIB frames at 1080p
// and 576i, 4:2:0, quality 85. Anchor in the same run: libjpeg-turbo's own
// TurboJPEG call tjCompress2 with the settings tjbench uses for
// `tjbench <frame.bmp> 85 -subsamp 420 -bottomup` (accurate DCT, no
// optimized tables, one thread). Ours: one encoder on one core, the band
// encoder on 1 to 8 threads, and the JXV writer's whole path per frame
// (coding, file writes, frame table). Every iteration codes one frame.
#include "formats/jxv/JpegVideoExport.h"
#include "outside/jpeg/JpegCodec.h"

#include <turbojpeg.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

constexpr int kDistinctFrames = 8;
constexpr int kQuality = 85;

// Packed 24-bit bottom-up DIBs with moving gradients and fine detail, so that
// the coder has real work to do.
std::vector<std::vector<BYTE>> MakeFrames(int width, int height) {
  std::vector<std::vector<BYTE>> frames;
  DWORD stride = LpbiStride(width, 24);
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

struct FrameSet {
  int width, height;
  DWORD stride;
  std::vector<std::vector<BYTE>> frames;
  FrameSet(int w, int h) : width(w), height(h), stride(LpbiStride(w, 24)), frames(MakeFrames(w, h)) {}
  const BYTE* Pixels(int i) const { return frames[i % kDistinctFrames].data() + sizeof(BITMAPINFOHEADER); }
  // The top row of the bottom-up DIB and the step to the row below it.
  const BYTE* Top(int i) const { return Pixels(i) + static_cast<size_t>(stride) * (height - 1); }
};

const FrameSet& Frames(int width, int height) {
  (void)height;  // the two sizes differ in width
  static FrameSet hd(1920, 1080), sd(720, 576);
  return width == 1920 ? hd : sd;
}

void ReportFrames(benchmark::State& state, uint64_t bytes) {
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

// Anchor: libjpeg-turbo's TurboJPEG, as tjbench calls it.
void BM_TurboJpegCompress(benchmark::State& state) {
  const FrameSet& f = Frames(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  tjhandle handle = tjInitCompress();
  unsigned long capacity = tjBufSize(f.width, f.height, TJSAMP_420);
  unsigned char* buffer = tjAlloc(static_cast<int>(capacity));
  uint64_t bytes = 0;
  int i = 0;
  for (auto _ : state) {
    unsigned long size = capacity;
    if (tjCompress2(handle, f.Pixels(i++), f.width, static_cast<int>(f.stride), f.height, TJPF_BGR, &buffer, &size,
                    TJSAMP_420, kQuality, TJFLAG_BOTTOMUP | TJFLAG_NOREALLOC) != 0) {
      state.SkipWithError(tjGetErrorStr2(handle));
      break;
    }
    bytes += size;
  }
  tjFree(buffer);
  tjDestroy(handle);
  ReportFrames(state, bytes);
}

// Codes one frame an iteration with the given encoder.
template <typename Encoder>
void RunEncoder(benchmark::State& state, Encoder& encoder) {
  const FrameSet& f = Frames(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::vector<BYTE> out;
  uint64_t bytes = 0;
  int i = 0;
  for (auto _ : state) {
    if (!encoder.Encode(f.Top(i), -static_cast<ptrdiff_t>(f.stride), f.width, f.height, JpegPixelLayout::Bgr24,
                        kQuality, out)) {
      state.SkipWithError("coding failed");
      break;
    }
    ++i;
    bytes += out.size();
  }
  ReportFrames(state, bytes);
}

// One encoder on the calling thread.
void BM_JpegEncode(benchmark::State& state) {
  CJpegEncoder encoder;
  RunEncoder(state, encoder);
}

// The band encoder on range(2) threads (the calling thread is one of them).
void BM_JpegEncodeBands(benchmark::State& state) {
  CJpegParallelEncoder encoder(static_cast<int>(state.range(2)));
  RunEncoder(state, encoder);
}

// The JXV writer at its default quality (85) and threads: one frame written
// an iteration, the file opened and finished outside the timing.
void BM_JxvWriteFrame(benchmark::State& state) {
  const FrameSet& f = Frames(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::string path = (std::filesystem::temp_directory_path() / "jxv_bench.jxv").string();
  CJpegVideoExport* writer = new CJpegVideoExport;
  const auto* first = reinterpret_cast<const BITMAPINFOHEADER*>(f.frames[0].data());
  if (FAILED(writer->InitWriter(path.c_str(), first, 1 << 20, nullptr, 0))) {
    state.SkipWithError("cannot open the JXV file");
    writer->Release();
    return;
  }
  uint64_t bytes = 0;
  int i = 0;
  for (auto _ : state) {
    DWORD written = 0;
    writer->WriteVideoFrame(EXPORT_UNIT_FRAMES, i,
                            reinterpret_cast<const BITMAPINFOHEADER*>(f.frames[i % kDistinctFrames].data()), &written,
                            0);
    ++i;
    bytes += written;
  }
  writer->EndWriting();
  writer->Release();
  std::filesystem::remove(path);
  ReportFrames(state, bytes);
}

}  // namespace

BENCHMARK(BM_TurboJpegCompress)->Args({1920, 1080})->Args({720, 576})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegEncode)->Args({1920, 1080})->Args({720, 576})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_JpegEncodeBands)
    ->ArgsProduct({{1920}, {1080}, {1, 2, 4, 8}})
    ->Args({720, 576, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_JxvWriteFrame)->Args({1920, 1080})->Args({720, 576})->Unit(benchmark::kMillisecond)->UseRealTime();
