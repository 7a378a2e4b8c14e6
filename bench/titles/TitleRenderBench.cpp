// The title renderer: a three-line title with shadow and outline drawn for
// a 1920 × 1080 frame, with and without the high-resolution bit, beside
// ffmpeg's drawtext filter drawing the same lines in the same font (DejaVu
// Sans, the tests' fixed font) with a shadow and a border onto 1920 × 1080
// frames, timed per frame over 100 frames. Target: a frame within 40 ms
// without high resolution, and no slower than three times the anchor.
#include <benchmark/benchmark.h>

#include <QFontDatabase>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "../BenchProgram.h"
#include "core/memory/ProgramBase.h"
#include "model/records/Objects.h"
#include "platform/gdi/GdiSurface.h"
#include "platform/ui/RichEditControl.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "titles/ttl/TitleRecord.h"
#include "titles/ttl/TitleRender.h"
#include "video/bitmaps/VideoFrame.h"

namespace {

const char kLines[] = "Holiday by the sea\nSummer two thousand\nThe whole family";
const std::string kFont = std::string(JX_BENCH_FIXTURES_DIR) + "/fonts/DejaVuSans.ttf";
constexpr LONG kTwips = 480;  // 32 pixels in the layout unit: 192 in a 1080-line frame

PlayListEntry* MakeTitle(bool highResolution) {
  static bool ready = [] {
    InitProgramBase();
    GdiEnsureGuiApplication();
    QFontDatabase::addApplicationFont(QString::fromStdString(kFont));
    InstallTitleRecordAttachment();
    return true;
  }();
  (void)ready;
  PlayListEntry* title = CreatePlayListEntry(__FILE__, __LINE__, false);
  CreateTitleRecord(title);
  HWND edit = GetMainTitleRichEdit();
  SetWindowText(edit, kLines);
  CHARRANGE all{0, -1};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  CHARFORMAT cf{};
  cf.cbSize = kCharFormatSize;
  cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD;
  std::strcpy(cf.szFaceName, "DejaVu Sans");
  cf.yHeight = kTwips;
  cf.crTextColor = 0xFFFFFF;
  SendMessage(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
  PARAFORMAT2 pf{};
  pf.cbSize = kParaFormat2Size;
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = PFA_CENTER;
  SendMessage(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  SaveRichEditToTitle(title, edit);
  TitleObjectRecord* r = GetTitleRecord(title);
  r->tr_Flags = kTitleShadow | kTitleOutline | (highResolution ? kTitleHighResolution : 0);
  r->tr_ShadowOffsetX = r->tr_ShadowOffsetY = 4;
  r->tr_OutlineWidth = 2;
  r->tr_OutlineSolid = 1;
  r->tr_OutlineColor = 0x000000;
  r->tr_ShadowColor = 0x202020;
  title->ple_VideoMixFlags |= kTitleBlackBackground;
  title->ple_Flags |= kTitleSmoothEdges;
  return title;
}

void TitleHQRender1080(benchmark::State& state) {
  PlayListEntry* title = MakeTitle(state.range(0) != 0);
  SIZE size{};
  double covered = 0;
  for (auto _ : state) {
    IJXVideoFrame* frame = TitleHQRender(title, {1920, 1080}, 16.0 / 9, nullptr);
    if (!frame) {
      state.SkipWithError("no title frame");
      break;
    }
    benchmark::DoNotOptimize(frame->GetColorBits());
    if (!size.cx) {
      // The picture's size and coverage, so that a faster way that draws
      // less shows here.
      frame->GetSize(&size);
      const BYTE* alpha = frame->GetAlphaBits();
      const size_t stride = (static_cast<size_t>(size.cx) + 3) / 4 * 4;
      for (LONG y = 0; y < size.cy; ++y)
        for (LONG x = 0; x < size.cx; ++x) covered += alpha[stride * y + x] / 255.0;
    }
    frame->Release();
  }
  state.counters["width"] = size.cx;
  state.counters["height"] = size.cy;
  state.counters["covered"] = covered;
  FreePlayListEntry(title);
}
BENCHMARK(TitleHQRender1080)->Arg(0)->Arg(1)->ArgName("highResolution")->Unit(benchmark::kMillisecond);

// The anchor: ffmpeg's drawtext, per frame of 100.
void FfmpegDrawtext1080(benchmark::State& state) {
  const std::string lines = "/tmp/jx_title_bench_lines.txt";
  std::ofstream(lines) << kLines;
  const std::string filter = "drawtext=fontfile=" + kFont + ":textfile=" + lines +
                             ":fontsize=192:fontcolor=white:x=(w-tw)/2:y=(h-th)/2:borderw=2:bordercolor=black"
                             ":shadowx=4:shadowy=4:shadowcolor=0x202020";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int result = RunBenchProgram({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                        "color=s=1920x1080", "-vf", filter, "-frames:v", "100", "-f", "null", "-"},
                                       true);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result != 0) {
      state.SkipWithError("ffmpeg failed");
      break;
    }
    state.SetIterationTime(seconds / 100);
  }
  std::remove(lines.c_str());
}
BENCHMARK(FfmpegDrawtext1080)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
