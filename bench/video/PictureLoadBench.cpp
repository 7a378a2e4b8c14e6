// Loading a 24-megapixel camera photo and its Exif preview, beside what a
// user would reach for instead, in the same run on the same file:
// libjpeg-turbo's TurboJPEG API (file read into memory, decoded to bottom-up
// BGR rows with the same 4-byte row padding) and its djpeg program (started
// with an argument vector, writing a BMP to /dev/null, so it pays its process
// start and its output conversion as a user running it would). Every variant
// reads the file from the page cache each time; one thread each.
#include "core/memory/TypedMemory.h"
#include "outside/jpeg/JpegCodec.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/pictures/PictureLoaders.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;  // 24 megapixels
constexpr int kThumbWidth = 160, kThumbHeight = 120;

std::vector<BYTE> EncodeBgr(const std::vector<BYTE>& bgr, int width, int height, int quality) {
  CJpegEncoder encoder;
  std::vector<BYTE> out;
  encoder.Encode(bgr.data(), static_cast<ptrdiff_t>(width) * 3, width, height, JpegPixelLayout::Bgr24, quality, out);
  return out;
}

// A photo-like picture: smooth gradients with a little noise.
std::vector<BYTE> Photo(int width, int height) {
  std::vector<BYTE> bgr(static_cast<size_t>(width) * height * 3);
  uint32_t seed = 12345;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = static_cast<int>(seed >> 29);
      BYTE* p = &bgr[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<BYTE>((x * 255 / width + noise) & 0xFF);
      p[1] = static_cast<BYTE>((y * 255 / height + noise) & 0xFF);
      p[2] = static_cast<BYTE>(((x + y) * 127 / (width + height) + 64 + noise) & 0xFF);
    }
  return bgr;
}

void Put16(std::vector<BYTE>& b, uint16_t v) {
  b.push_back(static_cast<BYTE>(v));
  b.push_back(static_cast<BYTE>(v >> 8));
}
void Put32(std::vector<BYTE>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// The camera file: start marker, an Exif segment whose second directory names
// the preview, then the rest of the full picture's stream.
std::string MakePhotoFile() {
  static std::string path;
  if (!path.empty()) return path;
  char folder[] = "/tmp/jx_picture_bench_XXXXXX";
  if (!mkdtemp(folder)) return {};
  const std::vector<BYTE> full = EncodeBgr(Photo(kWidth, kHeight), kWidth, kHeight, 90);
  const std::vector<BYTE> thumb = EncodeBgr(Photo(kThumbWidth, kThumbHeight), kThumbWidth, kThumbHeight, 80);
  std::vector<BYTE> tiff = {'I', 'I'};
  Put16(tiff, 42);
  Put32(tiff, 8);
  Put16(tiff, 0);   // IFD0: no entries
  Put32(tiff, 14);  // link to IFD1
  Put16(tiff, 2);
  Put16(tiff, 0x0201), Put16(tiff, 4), Put32(tiff, 1), Put32(tiff, 14 + 2 + 24 + 4);
  Put16(tiff, 0x0202), Put16(tiff, 4), Put32(tiff, 1), Put32(tiff, static_cast<uint32_t>(thumb.size()));
  Put32(tiff, 0);
  tiff.insert(tiff.end(), thumb.begin(), thumb.end());
  const size_t segment = 2 + 6 + tiff.size();
  std::vector<BYTE> file = {0xFF, 0xD8, 0xFF, 0xE1, static_cast<BYTE>(segment >> 8), static_cast<BYTE>(segment)};
  const char id[6] = {'E', 'x', 'i', 'f', 0, 0};
  file.insert(file.end(), id, id + 6);
  file.insert(file.end(), tiff.begin(), tiff.end());
  file.insert(file.end(), full.begin() + 2, full.end());
  path = std::string(folder) + "/photo.jpg";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                              static_cast<std::streamsize>(file.size()));
  std::atexit([] { std::filesystem::remove_all(std::filesystem::path(path).parent_path()); });
  return path;
}

void BM_LoadPictureFull(benchmark::State& state) {
  const std::string path = MakePhotoFile();
  for (auto _ : state) {
    BITMAPINFOHEADER* colour = nullptr;
    DWORD flags = PICTURE_LOAD_QUIET;
    if (!LoadPictureFileToLpbi(&colour, nullptr, path.c_str(), &flags)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(colour);
    FreePictureLpbi(colour);
  }
  state.counters["MPix"] = kWidth * kHeight / 1e6;
}

void BM_LoadPictureExifPreview(benchmark::State& state) {
  const std::string path = MakePhotoFile();
  for (auto _ : state) {
    BITMAPINFOHEADER* colour = nullptr;
    DWORD flags = PICTURE_LOAD_QUIET | PICTURE_LOAD_PREVIEW;
    if (!LoadPictureFileToLpbi(&colour, nullptr, path.c_str(), &flags) || !(flags & PICTURE_LOAD_PREVIEW) ||
        colour->biWidth != kThumbWidth)
      state.SkipWithError("no preview");
    FreePictureLpbi(colour);
  }
}

// state.range(0) 1: a new picture buffer each time, as every load hands out a
// new picture (the fair comparison); 0: one buffer reused, which never pays
// for fresh pages (the limit).
void BM_TurboJpegFull(benchmark::State& state) {
  const std::string path = MakePhotoFile();
  tjhandle handle = tjInitDecompress();
  const int pitch = (kWidth * 3 + 3) & ~3;
  const size_t bytes = static_cast<size_t>(pitch) * kHeight;
  std::vector<unsigned char> reused(bytes);
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unsigned char* pixels = state.range(0) ? tjAlloc(static_cast<int>(bytes)) : reused.data();
    if (tjDecompress2(handle, data.data(), data.size(), pixels, kWidth, pitch, kHeight, TJPF_BGR, TJFLAG_BOTTOMUP) != 0)
      state.SkipWithError(tjGetErrorStr2(handle));
    benchmark::DoNotOptimize(pixels);
    if (state.range(0)) tjFree(pixels);
  }
  tjDestroy(handle);
}

void BM_DjpegFull(benchmark::State& state) {
  const std::string path = MakePhotoFile();
  if (access("/usr/bin/djpeg", X_OK) != 0) {
    state.SkipWithError("djpeg is not installed (libjpeg-turbo-progs)");
    return;
  }
  for (auto _ : state) {
    const char* argv[] = {"djpeg", "-bmp", "-outfile", "/dev/null", path.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/usr/bin/djpeg", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
      state.SkipWithError("djpeg did not start");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
}

}  // namespace

BENCHMARK(BM_LoadPictureFull)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TurboJpegFull)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DjpegFull)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadPictureExifPreview)->Unit(benchmark::kMicrosecond)->UseRealTime();
