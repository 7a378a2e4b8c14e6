// The timeline drawing of a movie of 8 tracks x 200 objects (sound objects
// with waveforms from memory samples, and title objects) in a 1920-pixel
// view: the complete drawing of every track with every object drawn anew,
// the fast pass after a zoom step, the redraw after a scroll step (only the
// objects cut at the left edge are drawn anew), and the redraw that copies
// every object from its cached picture, and the redraw after an edit of one
// object. The anchor does the least any
// drawing of the same area must do with Qt directly: fill each track and
// each object rectangle and copy one picture per object (QPainter fillRect
// and drawImage into the same 1920 x 560 RGB32 image).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "arranger/draw/CompleteView.h"
#include "arranger/draw/DrawServices.h"
#include "arranger/geometry/GeometryServices.h"
#include "arranger/geometry/ViewGeometry.h"
#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/SettingsStore.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "platform/gdi/GdiSurface.h"
#include "records/Ranges.h"

namespace {

constexpr int kTracks = 8, kObjectsPerTrack = 200, kWidth = 1920, kRow = 70, kMargin = 96;
constexpr int32_t kObjectLength = 44100 * 2, kGap = 44100 / 2;

struct BenchMovie {
  ProjektInfo* movie = nullptr;
  std::vector<SampleInfo*> sources;
  QImage image{kWidth, kTracks * kRow, QImage::Format_RGB32};
  HDC dc = nullptr;
  int32_t span = 0;

  BenchMovie() {
    const auto home = std::filesystem::temp_directory_path() / "jxstudio-timelinebench";
    std::filesystem::create_directories(home);
    if (!std::getenv("JXSTUDIO_HOME")) setenv("JXSTUDIO_HOME", home.c_str(), 1);
    InitProgramBase();
    InitArrangerDrawingValues(&ProgramSettings);
    InstallArrangerGeometryServices();
    InstallArrangerDrawServices();
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = kTracks;
    params.npp_FileName = "bench.vip";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 48000;
    movie = CreateProjekt(&params, 0);
    movie->pi_Periods = 44100;
    movie->pi_TimeFormat = 2;
    movie->pi_GridSwitch = 1;
    SampleInfo* wave = MakeWave(kObjectLength);
    SampleInfo* title = MakeSource(SF_TITLE, 1 << 28);
    int track = 0;
    for (SampleInfo* t : TracksOf(movie)) {
      for (int i = 0; i < kObjectsPerTrack; ++i) {
        PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
        o->ple_StartZeit = i * (kObjectLength + kGap) + track * 4410;
        o->ple_EndZeit = o->ple_TempEndZeit = o->ple_StartZeit + kObjectLength;
        o->ple_EndSample = o->ple_OrigEndSample = kObjectLength;
        o->ple_SourceSample = track % 2 ? title : wave;
        LockSample(o->ple_SourceSample);
        AddTail(&t->si_PlayListEntryList, &o->ple_MinNode, &t->si_PlayListEntries);
      }
      ++track;
    }
    span = kObjectsPerTrack * (kObjectLength + kGap);
    movie->pi_Size = span;
    int top = 0;
    for (SampleInfo* t : TracksOf(movie)) {
      SampleInfoView& v = t->si_View[0];
      v.siv_Width = kWidth;
      v.siv_Top = top;
      v.siv_Height = kRow - 6;
      v.siv_Margin = kMargin;
      top += kRow;
    }
    SetSpan(0, span);
    image.fill(Qt::black);
    dc = GdiCreateSurfaceDC(&image, POINT{0, 0}, nullptr);
  }
  ~BenchMovie() {
    GdiDeleteSurfaceDC(dc);
    DeleteProjekt(movie);
    for (SampleInfo* s : sources) DeleteSample(nullptr, s);
    FreeProgramBase();
  }

  SampleInfo* MakeSource(uint32_t kind, int64_t frames) {
    SampleParams params;
    InitSampleParams(&params);
    params.sp_Flags = SF_MOVIE_TRACK;
    params.sp_Length = 10;
    SampleInfo* s = CreateSample(nullptr, &params, nullptr, false);
    s->si_Kind = kind;
    s->si_Channels = 1;
    s->si_Length = frames;
    sources.push_back(s);
    return s;
  }
  SampleInfo* MakeWave(int32_t frames) {
    SampleParams params;
    InitSampleParams(&params);
    params.sp_Flags = SF_MEMORY | SF_WAVE | SF_MONO;
    params.sp_Bits = 16;
    params.sp_Length = frames;
    SampleInfo* s = CreateSample(nullptr, &params, nullptr, false);
    s->si_Kind = SF_MEMORY | SF_WAVE | SF_MONO;
    VPointer* p = CreateSampleVPointer(s, 0, VP_WRITE, __FILE__, __LINE__);
    for (int32_t i = 0; i < frames; ++i) WriteVPointerSample(p, static_cast<float>(20000 * std::sin(i * 0.031)));
    FreeVPointer(p, __FILE__, __LINE__);
    sources.push_back(s);
    return s;
  }
  void SetSpan(int32_t start, int32_t end) {
    for (SampleInfo* t : TracksOf(movie)) {
      t->si_View[0].siv_StartSample = start;
      t->si_View[0].siv_EndSample = end;
    }
  }
  void DrawAll(int32_t level, uint32_t flags = 0) {
    bool first = true;
    for (SampleInfo* t : TracksOf(movie)) {
      DrawOneCompleteView(dc, movie, t, &t->si_View[0], first, flags, level);
      first = false;
    }
  }
  void InvalidateObjects() {
    for (SampleInfo* t : TracksOf(movie)) InvalidateTrackThumbnails(t, 0);
  }
};

BenchMovie& Movie() {
  static BenchMovie movie;
  return movie;
}

void ReportObjects(benchmark::State& state, const DrawCounters& before) {
  const DrawCounters& now = GetDrawCounters();
  state.counters["rendered/iter"] =
      benchmark::Counter(static_cast<double>(now.objectsRendered - before.objectsRendered), benchmark::Counter::kAvgIterations);
  state.counters["reused/iter"] =
      benchmark::Counter(static_cast<double>(now.objectsReused - before.objectsReused), benchmark::Counter::kAvgIterations);
}

// Every object drawn anew at full quality: the slow pass after a zoom.
// Argument: the view shows 1/n of the movie (1: all 1600 objects).
void BM_CompleteDrawing(benchmark::State& state) {
  BenchMovie& m = Movie();
  m.SetSpan(0, m.span / static_cast<int32_t>(state.range(0)));
  const DrawCounters before = GetDrawCounters();
  for (auto _ : state) {
    m.InvalidateObjects();
    m.DrawAll(kDrawComplete);
  }
  ReportObjects(state, before);
}
BENCHMARK(BM_CompleteDrawing)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// The fast pass of a zoom step: the span changes each time, so every
// visible object is drawn anew at the fast level.
void BM_FastPassZoomStep(benchmark::State& state) {
  BenchMovie& m = Movie();
  int step = 0;
  const DrawCounters before = GetDrawCounters();
  const int32_t n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    m.SetSpan(0, m.span / n - (step++ % 2) * m.span / (4 * n));
    m.DrawAll(kDrawFast);
  }
  ReportObjects(state, before);
}
BENCHMARK(BM_FastPassZoomStep)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// One scroll step of a twentieth of the span: objects fully inside keep
// their pictures.
void BM_ScrollStep(benchmark::State& state) {
  BenchMovie& m = Movie();
  const int32_t length = m.span / 8, step = length / 20;
  m.SetSpan(0, length);
  m.InvalidateObjects();
  m.DrawAll(kDrawNormal);
  int32_t start = 0;
  const DrawCounters before = GetDrawCounters();
  for (auto _ : state) {
    start = (start + step) % (m.span - length);
    m.SetSpan(start, start + length);
    m.DrawAll(kDrawNormal);
  }
  ReportObjects(state, before);
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);

// Nothing changed: every track drawn with every object from its picture.
void BM_RedrawFromCaches(benchmark::State& state) {
  BenchMovie& m = Movie();
  m.SetSpan(0, m.span / static_cast<int32_t>(state.range(0)));
  m.DrawAll(kDrawNormal);
  const DrawCounters before = GetDrawCounters();
  for (auto _ : state) {
    for (SampleInfo* t : TracksOf(m.movie)) t->si_View[0].siv_ForceRedraw = 1;
    m.DrawAll(kDrawNormal);
  }
  ReportObjects(state, before);
}
BENCHMARK(BM_RedrawFromCaches)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// The redraw after an edit of one object (its selection toggled), as the
// redraws after edits do it: every track asked, the changed area drawn and
// copied onto the window.
void BM_RedrawAfterOneObjectEdit(benchmark::State& state) {
  BenchMovie& m = Movie();
  m.SetSpan(0, m.span / static_cast<int32_t>(state.range(0)));
  m.DrawAll(kDrawNormal);
  PlayListEntry* edited = FirstObject(*TracksOf(m.movie).begin());
  for (int i = 0; i < 3; ++i) edited = NextObject(edited);
  const DrawCounters before = GetDrawCounters();
  for (auto _ : state) {
    edited->ple_Flags ^= PLE_SELECTED;
    m.DrawAll(kDrawNormal, DRAWVIEW_COPY_CHANGED_ONLY);
  }
  ReportObjects(state, before);
  state.counters["copied px/iter"] = benchmark::Counter(
      static_cast<double>(GetDrawCounters().pixelsCopied - before.pixelsCopied), benchmark::Counter::kAvgIterations);
  edited->ple_Flags &= ~PLE_SELECTED;
}
BENCHMARK(BM_RedrawAfterOneObjectEdit)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// Anchor: the same visible rectangles filled and one picture per visible
// object copied, with Qt directly.
void BM_AnchorQtFillAndDrawImage(benchmark::State& state) {
  BenchMovie& m = Movie();
  m.SetSpan(0, m.span / static_cast<int32_t>(state.range(0)));
  struct Box {
    QRect rect;
  };
  std::vector<Box> boxes;
  for (SampleInfo* t : TracksOf(m.movie)) {
    SampleInfoView content = t->si_View[0];
    content.siv_Left += content.siv_Margin;
    content.siv_Width -= content.siv_Margin;
    for (PlayListEntry* o : ObjectsOf(t)) {
      if (o->ple_StartZeit >= content.siv_EndSample) break;
      const int x0 = ViewSampleToX(&content, o->ple_StartZeit), x1 = ViewSampleToX(&content, o->ple_TempEndZeit);
      boxes.push_back({QRect(x0, content.siv_Top, x1 - x0, content.siv_Height)});
    }
  }
  QImage picture(boxes.empty() ? 1 : std::max(1, boxes[0].rect.width()), kRow - 6, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QImage target(kWidth, kTracks * kRow, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&target);
    for (int i = 0; i < kTracks; ++i) painter.fillRect(0, i * kRow, kWidth, kRow - 6, QColor(0x3A, 0x3F, 0x47));
    for (const Box& b : boxes) {
      painter.fillRect(b.rect, Qt::white);
      painter.drawImage(b.rect.topLeft(), picture);
    }
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
  }
  state.counters["objects"] = static_cast<double>(boxes.size());
}
BENCHMARK(BM_AnchorQtFillAndDrawImage)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
