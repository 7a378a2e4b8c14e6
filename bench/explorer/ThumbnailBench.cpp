// The explorer's thumbnails: 100 camera-size JPEGs (2592 × 1944, made with
// ffmpeg) made into 48 × 36 thumbnails beside libjpeg-turbo's djpeg
// decoding the same files at 1/8 (djpeg -scale 1/8, a process per file);
// the first-frame thumbnail of 20 clips beside ffmpeg doing the same
// (ffmpeg -frames:v 1 -vf scale=48:-1, a process per clip); and 1,000
// thumbnails loaded from the thumbnail cache beside making them cold
// (pictures read, scaled and stored in a fresh cache), with the hit rate.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../BenchProgram.h"
#include "core/files/FileRelatedCache.h"
#include "explorer/thumbs/FileKinds.h"
#include "explorer/thumbs/ThumbnailCacheService.h"
#include "formats/import/ImportController.h"
#include "video/pictures/PictureLoaders.h"
#include "video/pictures/Thumbnails.h"

namespace fs = std::filesystem;

namespace {

// The folder is made on each call, so a caller can write into it at once; one that already exists
// is no error. Nothing here removes it, so files made by one run are found again by the next.
fs::path BenchFolder(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / "jx_thumbnail_bench" / name;
  fs::create_directories(dir);
  return dir;
}

// Files made once by ffmpeg; empty when ffmpeg failed.
std::vector<std::string> Made(const std::string& name, const std::string& pattern, int count,
                              const std::vector<std::string>& arguments) {
  // The pattern is used twice: snprintf fills it to name the files, and ffmpeg takes it as the
  // template of its picture sequence. Both count from 1, so "photo%03d.jpg" with a count of 100
  // means photo001.jpg to photo100.jpg on both sides.
  const fs::path dir = BenchFolder(name);
  std::vector<std::string> files;
  for (int i = 1; i <= count; ++i) {
    char file[64];
    std::snprintf(file, sizeof file, pattern.c_str(), i);
    files.push_back((dir / file).string());
  }
  // The last file stands for the whole set, because ffmpeg writes the sequence in order: a run
  // that broke off early lacks it and is made again, with -y overwriting the earlier pictures. The
  // count must be at least 1, since back() needs an element. A change to the ffmpeg arguments has
  // no effect while the old files are still there.
  if (fs::exists(files.back())) return files;
  std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error", "-y"};
  args.insert(args.end(), arguments.begin(), arguments.end());
  args.push_back((dir / pattern).string());
  if (RunBenchProgram(args) != 0) return {};
  return files;
}

const std::vector<std::string>& CameraJpegs() {
  // The static list is filled on the first call, so ffmpeg runs at most once per process for it.
  // An empty list is kept too: after a failure, later callers skip without trying again.
  static const std::vector<std::string> files =
      Made("camera", "photo%03d.jpg", 100,
           {"-f", "lavfi", "-i", "testsrc2=size=2592x1944:rate=25", "-frames:v", "100", "-q:v", "3"});
  return files;
}

const std::vector<std::string>& SmallJpegs() {
  static const std::vector<std::string> files =
      Made("small", "small%04d.jpg", 1000,
           {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-frames:v", "1000", "-q:v", "4"});
  return files;
}

const std::vector<std::string>& Clips() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> clips;
    const fs::path dir = BenchFolder("clips");
    for (int i = 0; i < 20; ++i) {
      const std::string clip = (dir / ("clip" + std::to_string(i) + ".avi")).string();
      // Every clip has its own ffmpeg run, so each is looked for by itself, and only the absent
      // ones of clip0.avi to clip19.avi are made. One failure gives up the whole list, so that the
      // callers' empty() test also covers a partly made set.
      if (!fs::exists(clip) &&
          RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                           "testsrc2=size=1280x720:rate=25:duration=2", "-c:v", "mpeg4", "-q:v", "3", clip}) != 0)
        return std::vector<std::string>{};
      clips.push_back(clip);
    }
    return clips;
  }();
  return files;
}

// Thumbnails made from the files themselves: no cache.
class CacheOff {
 public:
  // An empty set of services goes into the slot, and the set that Exchange hands back is kept for
  // the destructor. The slot is shared by the whole process, and the scope object restores it on
  // the early returns of the benchmarks as well.
  CacheOff() : saved_(ThumbnailCacheServiceSlot().Exchange(ThumbnailCacheServices{})) {}
  ~CacheOff() { ThumbnailCacheServiceSlot().Exchange(saved_); }

 private:
  ThumbnailCacheServices saved_;
};

// The picture is freed before the return, so a caller learns only whether one was made. For the
// JPEGs, 48 x 36 keeps the shape: 2592 / 54 = 48 and 1944 / 54 = 36.
bool Thumbnail(const std::string& file) {
  int result = 0;
  BITMAPINFOHEADER* thumb = MakeFileThumbnailPicture(file.c_str(), GetFileKindCode(file.c_str()), 48, 36, &result);
  FreePictureLpbi(thumb);
  return thumb != nullptr;
}

void BM_CameraJpegThumbnails(benchmark::State& state) {
  const auto& files = CameraJpegs();
  if (files.empty()) return state.SkipWithError("ffmpeg could not make the pictures");
  CacheOff off;
  for (auto _ : state)
    for (const std::string& file : files)
      if (!Thumbnail(file)) return state.SkipWithError("a thumbnail was not made");
  // A rate counter is divided by the measured time, which is wall time under UseRealTime. Three
  // iterations over 100 files count 300 pictures, so 6 seconds would give 50 pictures/s.
  state.counters["pictures/s"] =
      benchmark::Counter(static_cast<double>(files.size()) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_DjpegEighthScale(benchmark::State& state) {
  const auto& files = CameraJpegs();
  if (files.empty()) return state.SkipWithError("ffmpeg could not make the pictures");
  for (auto _ : state)
    for (const std::string& file : files)
      if (RunBenchProgram({"djpeg", "-scale", "1/8", "-outfile", "/dev/null", file}) != 0)
        return state.SkipWithError("djpeg failed or is not installed");
  state.counters["pictures/s"] =
      benchmark::Counter(static_cast<double>(files.size()) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ClipFirstFrameThumbnails(benchmark::State& state) {
  const auto& clips = Clips();
  if (clips.empty()) return state.SkipWithError("ffmpeg could not make the clips");
  // This is done before the loop, so its cost is not in the measured time.
  CreateImportController();
  CacheOff off;
  for (auto _ : state)
    for (const std::string& clip : clips)
      if (!Thumbnail(clip)) return state.SkipWithError("a clip's thumbnail was not made");
  state.counters["clips/s"] =
      benchmark::Counter(static_cast<double>(clips.size()) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_FfmpegFirstFrame(benchmark::State& state) {
  const auto& clips = Clips();
  if (clips.empty()) return state.SkipWithError("ffmpeg could not make the clips");
  // The scale 48:-1 fixes the width and takes the height from the clip's shape: 1280 x 720 becomes
  // 48 x 27. The raw pixels go to /dev/null, so no disk writing is timed.
  for (auto _ : state)
    for (const std::string& clip : clips)
      if (RunBenchProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-i", clip, "-frames:v", "1", "-vf",
                           "scale=48:-1", "-f", "rawvideo", "-y", "/dev/null"}) != 0)
        return state.SkipWithError("ffmpeg failed");
  state.counters["clips/s"] =
      benchmark::Counter(static_cast<double>(clips.size()) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ThumbnailsMadeCold(benchmark::State& state) {
  const auto& files = SmallJpegs();
  if (files.empty()) return state.SkipWithError("ffmpeg could not make the pictures");
  InstallThumbnailCacheServices();
  // The cache file lies in the folder of the pictures, and all 1,000 share that folder, so
  // removing this one file empties the cache for the whole set.
  const fs::path cache = fs::path(files.front()).parent_path() / "JXFileRelatedCache.JXC2";
  for (auto _ : state) {
    state.PauseTiming();
    // The container lets the folder's cache file go before it is removed.
    const fs::path elsewhere = BenchFolder("elsewhere") / "x.avi";
    ThumbnailCacheContainer().Select(elsewhere.c_str(), nullptr);
    // Without this, the second iteration would find the thumbnails stored by the first and no
    // longer measure the making. On the first run the file may not exist, which fs::remove
    // accepts.
    fs::remove(cache);
    state.ResumeTiming();
    for (const std::string& file : files)
      if (!Thumbnail(file)) return state.SkipWithError("a thumbnail was not made");
  }
  state.counters["thumbnails/s"] =
      benchmark::Counter(static_cast<double>(files.size()) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ThumbnailsFromTheCache(benchmark::State& state) {
  const auto& files = SmallJpegs();
  if (files.empty()) return state.SkipWithError("ffmpeg could not make the pictures");
  InstallThumbnailCacheServices();
  // This pass runs before the timed loop. Its results are not tested: a thumbnail that was not
  // made or stored shows up below as a lower hit rate instead of stopping the benchmark.
  for (const std::string& file : files) Thumbnail(file);  // every one stored
  size_t hits = 0, asked = 0;
  for (auto _ : state)
    for (const std::string& file : files) {
      DWORD size = 0;
      BITMAPINFOHEADER* cached = GetCachedThumbnail(file.c_str(), &size);
      hits += cached != nullptr;
      ++asked;
      FreePictureLpbi(cached);
    }
  // Three iterations over 1,000 files ask 3,000 times, so 2,970 hits give 0.99. The test of asked
  // avoids dividing by zero.
  state.counters["hit rate"] = asked ? static_cast<double>(hits) / asked : 0;
  state.counters["thumbnails/s"] =
      benchmark::Counter(static_cast<double>(files.size()) * state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace

// Wall time is needed for a fair comparison, as the CPU time of the ffmpeg and djpeg processes is
// not counted in this process.
BENCHMARK(BM_CameraJpegThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DjpegEighthScale)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ClipFirstFrameThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FfmpegFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ThumbnailsMadeCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ThumbnailsFromTheCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
