// The burn's own costs, each beside its anchor in the same run:
// - a DVD folder written as a disc image by the burner program as the program
//   starts it (its switches, the exchange file, its xorriso run), beside
//   `xorriso -as mkisofs` run by hand on the same folder;
// - the chapter marker generator on a three-hour movie of 180 one-minute
//   objects, a chapter every minute (stated in ms);
// - a picture disc's JPEG file (1536 x 1152, quality 75) coded by the
//   project's JPEG codec and written, beside cjpeg coding the same picture
//   from a PPM file at the same quality.
// The DVD folder is authored once by dvdauthor from a 30-second PAL DVD
// stream that ffmpeg makes.
#include "../BenchProgram.h"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "disc/cdrburn/Burner.h"
#include "disc/chaptermarkergenerator/ChapterMarkerGenerator.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "outside/jpeg/JpegCodec.h"
#include "records/Ranges.h"

namespace {

namespace fs = std::filesystem;
using namespace jx::disc;

fs::path Folder() {
  static const fs::path folder = [] {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path path = base / "jxstudio-burnbench";
    fs::create_directories(path);
    return path;
  }();
  return folder;
}

// The DVD folder, made once; empty when a tool is missing.
fs::path VideoFolder() {
  static const fs::path folder = []() -> fs::path {
    const fs::path dvd = Folder() / "dvd";
    if (fs::exists(dvd / "VIDEO_TS" / "VIDEO_TS.IFO")) return dvd;
    const std::string mpg = (Folder() / "title.mpg").string();
    if (RunBenchProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=30",
                         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=30", "-target",
                         "pal-dvd", mpg},
                        true) != 0)
      return {};
    const std::string xml = (Folder() / "dvd.xml").string();
    FILE* f = std::fopen(xml.c_str(), "w");
    if (!f) return {};
    std::fprintf(f, "<dvdauthor dest=\"%s\"><vmgm /><titleset><titles><pgc><vob file=\"%s\" /></pgc></titles></titleset></dvdauthor>\n",
                 dvd.c_str(), mpg.c_str());
    std::fclose(f);
    setenv("VIDEO_FORMAT", "PAL", 1);
    if (RunBenchProgram({"dvdauthor", "-x", xml}, true) != 0) return {};
    return dvd;
  }();
  return folder;
}

void BM_BurnerWritesTheImage(benchmark::State& state) {
  const fs::path dvd = VideoFolder();
  if (dvd.empty()) {
    state.SkipWithError("ffmpeg or dvdauthor is missing");
    return;
  }
  InitProgramBase();
  ResetBurnerProgramPath();
  if (!GetBurnerProgramPath()) {
    state.SkipWithError("the burner program is missing");
    FreeProgramBase();
    return;
  }
  const std::string image = (Folder() / "burner.iso").string();
  for (auto _ : state) {
    BurnFileList list;
    list.AddBack(dvd.c_str());
    std::vector<std::string> switches{"/burnvip", "/image=" + image};
    if (!RunBurnerProgram(&list, switches, 0) || WaitForLastBurner() != 0) {
      state.SkipWithError("the burner failed");
      break;
    }
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(image)) / 1e6;
  FreeProgramBase();
}

void BM_XorrisoByHand(benchmark::State& state) {
  const fs::path dvd = VideoFolder();
  if (dvd.empty()) {
    state.SkipWithError("ffmpeg or dvdauthor is missing");
    return;
  }
  const std::string image = (Folder() / "hand.iso").string();
  for (auto _ : state) {
    fs::remove(image);
    if (RunBenchProgram({"xorriso", "-as", "mkisofs", "-V", "TORLISH_CD", "-o", image, dvd.string()}, true) != 0) {
      state.SkipWithError("xorriso failed");
      break;
    }
  }
  state.counters["MB"] = static_cast<double>(fs::file_size(image)) / 1e6;
}

void BM_ChapterMarkersOnAThreeHourMovie(benchmark::State& state) {
  InitProgramBase();
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_TrackCount = 1;
  params.npp_FileName = "Film.LRF";
  params.npp_DirName = "";
  params.npp_SampleRate = 48000;
  ProjektInfo* movie = CreateProjekt(&params, 0);
  movie->pi_FrameRate = 25.0;
  movie->pi_Size = 3 * 3600 * 48000;
  SampleInfo* track = FirstTrack(movie);
  for (int32_t i = 0; i < 180; ++i) {
    PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
    o->ple_StartZeit = i * 60 * 48000;
    o->ple_EndZeit = o->ple_TempEndZeit = (i + 1) * 60 * 48000;
    o->ple_ObjectId = i + 1;
    AddTail(&track->si_PlayListEntryList, &o->ple_MinNode, &track->si_PlayListEntries);
  }
  ChapterMarkerSettings settings;
  settings.option = 4;
  settings.interval = 60;
  settings.removeOld = 1;
  settings.nameOption = 2;
  std::snprintf(settings.defName, sizeof settings.defName, "Chapter");
  for (auto _ : state) {
    benchmark::DoNotOptimize(GenerateChapterMarkers(movie, settings, 1));
  }
  DeleteProjekt(movie);
  FreeProgramBase();
}

// The picture: a smooth gradient with some detail, as a bottom-up BGR DIB.
std::vector<BYTE> PicturePixels(int width, int height) {
  std::vector<BYTE> pixels(static_cast<size_t>(width) * 3 * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      BYTE* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<BYTE>(x * 255 / width);
      p[1] = static_cast<BYTE>(y * 255 / height);
      p[2] = static_cast<BYTE>(((x / 16 + y / 16) & 1) ? 200 : 40);
    }
  return pixels;
}

constexpr int kPictureWidth = 1536, kPictureHeight = 1152;

void BM_PictureDiscJpeg(benchmark::State& state) {
  const std::vector<BYTE> pixels = PicturePixels(kPictureWidth, kPictureHeight);
  const std::string file = (Folder() / "Holid000.jpg").string();
  CJpegEncoder encoder;
  std::vector<BYTE> jpeg;
  const ptrdiff_t stride = kPictureWidth * 3;
  for (auto _ : state) {
    // The DIB is stored bottom-up: coded from its last row with a negative stride.
    if (!encoder.Encode(pixels.data() + stride * (kPictureHeight - 1), -stride, kPictureWidth, kPictureHeight,
                        JpegPixelLayout::Bgr24, 75, jpeg)) {
      state.SkipWithError("the codec failed");
      break;
    }
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) break;
    std::fwrite(jpeg.data(), 1, jpeg.size(), f);
    std::fclose(f);
  }
  state.counters["KB"] = static_cast<double>(jpeg.size()) / 1024.0;
}

void BM_CjpegSamePicture(benchmark::State& state) {
  const std::vector<BYTE> pixels = PicturePixels(kPictureWidth, kPictureHeight);
  const std::string ppm = (Folder() / "picture.ppm").string(), out = (Folder() / "cjpeg.jpg").string();
  FILE* f = std::fopen(ppm.c_str(), "wb");
  if (!f) {
    state.SkipWithError("no picture");
    return;
  }
  std::fprintf(f, "P6\n%d %d\n255\n", kPictureWidth, kPictureHeight);
  // PPM rows run top-down in RGB.
  for (int y = kPictureHeight - 1; y >= 0; --y)
    for (int x = 0; x < kPictureWidth; ++x) {
      const BYTE* p = &pixels[(static_cast<size_t>(y) * kPictureWidth + x) * 3];
      const BYTE rgb[3] = {p[2], p[1], p[0]};
      std::fwrite(rgb, 1, 3, f);
    }
  std::fclose(f);
  for (auto _ : state) {
    if (RunBenchProgram({"cjpeg", "-quality", "75", "-outfile", out, ppm}, true) != 0) {
      state.SkipWithError("cjpeg failed");
      break;
    }
  }
  state.counters["KB"] = static_cast<double>(fs::file_size(out)) / 1024.0;
}

BENCHMARK(BM_BurnerWritesTheImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_XorrisoByHand)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChapterMarkersOnAThreeHourMovie)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PictureDiscJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CjpegSamePicture)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
