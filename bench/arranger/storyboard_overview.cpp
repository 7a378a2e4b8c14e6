// The storyboard's first screen of a movie of 2,000 photos from cold, beside
// what a user would reach for instead, in the same run on the same files:
// ffmpeg making the thumbnails of the same photos (the cells of the first
// screen) at the cells' picture size, started with an argument vector and
// paying its process start. The photos are camera-like files: a 1600 x 1200
// picture with a 160 x 120 Exif preview. "Cold" is a movie whose pictures
// have not been read: every iteration makes the movie's picture projects
// anew (untimed) and then opens the storyboard and paints its first screen
// (timed), headless. The files come from the page cache in both variants.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../BenchProgram.h"
#include "arranger/storyboard/CMultiLineStoryBoard.h"
#include "arranger/view/DrawModeTable.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "outside/jpeg/JpegCodec.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "records/Ranges.h"
#include "video/pictures/PictureProjects.h"

namespace {

constexpr int kPhotos = 2000;
constexpr int kWidth = 1600, kHeight = 1200;
constexpr int kPreviewWidth = 160, kPreviewHeight = 120;
constexpr int kWindowWidth = 1280, kWindowHeight = 800;

std::vector<BYTE> Picture(int width, int height) {
  std::vector<BYTE> bgr(static_cast<size_t>(width) * height * 3);
  uint32_t seed = 777;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      BYTE* p = &bgr[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<BYTE>((x * 255 / width + (seed >> 29)) & 0xFF);
      p[1] = static_cast<BYTE>(y * 255 / height);
      p[2] = static_cast<BYTE>(((x + y) * 127 / (width + height) + 64) & 0xFF);
    }
  return bgr;
}

std::vector<BYTE> Encode(int width, int height, int quality) {
  CJpegEncoder encoder;
  std::vector<BYTE> out;
  const std::vector<BYTE> bgr = Picture(width, height);
  encoder.Encode(bgr.data(), static_cast<ptrdiff_t>(width) * 3, width, height, JpegPixelLayout::Bgr24, quality, out);
  return out;
}

void Put16(std::vector<BYTE>& b, uint16_t v) {
  b.push_back(static_cast<BYTE>(v));
  b.push_back(static_cast<BYTE>(v >> 8));
}
void Put32(std::vector<BYTE>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// The folder of photo0000.jpg ... photo1999.jpg: start marker, an Exif
// segment whose second directory names the preview, the full picture.
const std::string& PhotoFolder() {
  static std::string folder;
  if (!folder.empty()) return folder;
  char name[] = "/tmp/jx_storyboard_bench_XXXXXX";
  if (!mkdtemp(name)) return folder;
  const std::vector<BYTE> full = Encode(kWidth, kHeight, 90);
  const std::vector<BYTE> preview = Encode(kPreviewWidth, kPreviewHeight, 80);
  std::vector<BYTE> tiff = {'I', 'I'};
  Put16(tiff, 42);
  Put32(tiff, 8);
  Put16(tiff, 0);
  Put32(tiff, 14);
  Put16(tiff, 2);
  Put16(tiff, 0x0201), Put16(tiff, 4), Put32(tiff, 1), Put32(tiff, 14 + 2 + 24 + 4);
  Put16(tiff, 0x0202), Put16(tiff, 4), Put32(tiff, 1), Put32(tiff, static_cast<uint32_t>(preview.size()));
  Put32(tiff, 0);
  tiff.insert(tiff.end(), preview.begin(), preview.end());
  const size_t segment = 2 + 6 + tiff.size();
  std::vector<BYTE> file = {0xFF, 0xD8, 0xFF, 0xE1, static_cast<BYTE>(segment >> 8), static_cast<BYTE>(segment)};
  const char id[6] = {'E', 'x', 'i', 'f', 0, 0};
  file.insert(file.end(), id, id + 6);
  file.insert(file.end(), tiff.begin(), tiff.end());
  file.insert(file.end(), full.begin() + 2, full.end());
  for (int i = 0; i < kPhotos; ++i) {
    char path[300];
    std::snprintf(path, sizeof path, "%s/photo%04d.jpg", name, i);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
  }
  folder = name;
  std::atexit([] { std::filesystem::remove_all(folder); });
  return folder;
}

class OwnerWnd : public CWnd {};

// A movie of the photos, one picture object each, 3 seconds apart.
struct PhotoMovie {
  PhotoMovie() {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 2;
    params.npp_FileName = "photos.vip";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 48000;
    movie = CreateProjekt(&params, 0);
    movie->pi_DrawMode = 3;
    SampleInfo* first = FirstTrack(movie);
    for (int i = 0; i < kPhotos; ++i) {
      char path[300];
      std::snprintf(path, sizeof path, "%s/photo%04d.jpg", PhotoFolder().c_str(), i);
      DWORD flags = 0;
      ProjektInfo* media = CreatePictureProjekt(path, movie, &flags);
      if (!media) continue;
      media_.push_back(media);
      PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
      o->ple_SourceProjekt = media;
      o->ple_SourceSample = FirstTrack(media);
      LockSample(o->ple_SourceSample);
      o->ple_StartZeit = i * 144000;
      o->ple_EndZeit = o->ple_TempEndZeit = (i + 1) * 144000;
      o->ple_EndSample = 144000;
      std::snprintf(o->ple_Name, sizeof o->ple_Name, "Photo %d", i + 1);
      AddTail(&first->si_PlayListEntryList, &o->ple_MinNode, &first->si_PlayListEntries);
    }
  }
  ~PhotoMovie() {
    DeleteProjekt(movie);
    for (ProjektInfo* media : media_) DeleteProjekt(media);
  }
  ProjektInfo* movie = nullptr;
  std::vector<ProjektInfo*> media_;
};

struct Screen {
  Screen() {
    InitProgramBase();
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    owner.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0, 1920, 1080, nullptr, nullptr);
    savedMode = GetDrawModeEntry(3);
    SetDrawModeEntry(3, 0x100 | (static_cast<uint64_t>(DMH_MULTI_LINE) << 32));
  }
  ~Screen() {
    SetDrawModeEntry(3, savedMode);
    owner.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    FreeProgramBase();
  }
  OwnerWnd owner;
  uint64_t savedMode = 0;
};

// The cells of the first screen and their picture size, found once.
struct FirstScreen {
  int cells = 0;
  SIZE picture{0, 0};
  bool drawn = false;
};

FirstScreen OpenAndPaint(Screen& screen, ProjektInfo* movie) {
  CMultiLineStoryBoard board;
  board.SetProject(movie);
  board.Create(IDD_MULTILINE_STORYBOARD, &screen.owner);
  board.SetWindowPos(nullptr, 0, 0, kWindowWidth, kWindowHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
  // Reading the window's pixels paints everything due first.
  const QImage first = JxReadWindowPixels(board.GetSafeHwnd(), false);
  benchmark::DoNotOptimize(first.constBits());
  FirstScreen result;
  if (CStoryboardGrid* grid = board.GetGrid()) {
    for (TreeElement h = grid->GetFirstVisibleItem(); h; h = grid->GetNextVisibleItem(h)) ++result.cells;
    RECT picture{};
    board.GetItemRects(grid->GetFirstVisibleItem(), nullptr, nullptr, &picture, nullptr);
    result.picture = SIZE{picture.right - picture.left, picture.bottom - picture.top};
    // The first cell's picture is the photo's (its blue rises to the right), not the cell's ground.
    const QImage cells = JxReadWindowPixels(grid->GetSafeHwnd(), true);
    const QRgb left = cells.pixel(picture.left + 2, (picture.top + picture.bottom) / 2);
    const QRgb right = cells.pixel(picture.right - 3, (picture.top + picture.bottom) / 2);
    result.drawn = qBlue(right) > qBlue(left) + 40;
  }
  board.DestroyWindow();
  return result;
}

FirstScreen& Measured() {
  static FirstScreen screen;
  return screen;
}

void BM_StoryboardFirstScreenFromCold(benchmark::State& state) {
  PhotoFolder();
  Screen screen;
  for (auto _ : state) {
    state.PauseTiming();
    auto movie = std::make_unique<PhotoMovie>();
    state.ResumeTiming();
    Measured() = OpenAndPaint(screen, movie->movie);
    if (!Measured().drawn) state.SkipWithError("the first cell shows no photo");
    state.PauseTiming();
    movie.reset();
    state.ResumeTiming();
  }
  state.counters["photos"] = kPhotos;
  state.counters["cells"] = Measured().cells;
}

// ffmpeg decodes the same first-screen photos and scales them to the cells'
// picture size, one process for all of them.
void BM_FfmpegFirstScreenThumbnails(benchmark::State& state) {
  const FirstScreen screen = Measured();
  const int cells = screen.cells > 0 ? screen.cells : 40;
  const int w = screen.picture.cx > 0 ? screen.picture.cx : 160, h = screen.picture.cy > 0 ? screen.picture.cy : 120;
  const std::string out = PhotoFolder() + "/thumbs";
  std::filesystem::create_directories(out);
  double cpuBefore = BenchChildCpuSeconds();
  for (auto _ : state) {
    const int rc = RunBenchProgram({"ffmpeg", "-loglevel", "error", "-y", "-start_number", "0", "-i",
                                    PhotoFolder() + "/photo%04d.jpg", "-frames:v", std::to_string(cells), "-vf",
                                    "scale=" + std::to_string(w) + ":" + std::to_string(h), out + "/thumb%04d.bmp"});
    if (rc != 0) state.SkipWithError("ffmpeg failed");
  }
  state.counters["cells"] = cells;
  state.counters["child_cpu_s"] = (BenchChildCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_StoryboardFirstScreenFromCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FfmpegFirstScreenThumbnails)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
