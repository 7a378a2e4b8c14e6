// A slider move on the video cleaning dialog's brightness page up to the
// refreshed 720 × 576 preview frame (the value stored, the page's controls
// set, the frame rendered through the engine with the brightness table),
// beside the anchor: the engine's render of the same frame of the same movie
// without effects. Target: within one 40 ms tick and within 2x of the anchor.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/services/VideoEffectServices.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/FrameSources.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"
#include "videofx/videocleaningdlg/VideoCleaningDlg.h"

namespace {

// Times a brightness change through the dialog and two bare engine renders, with and without the
// effect. All three work on one static movie whose frames come from a generated pattern, so no
// file is read or decoded. Because the effect's state lives in the shared object, the benchmarks
// that switch brightness on switch it off again after their loops.
constexpr LONG kW = 720, kH = 576;

// Stands in for a decoder: it ignores its arguments and builds the same picture for any request.
// Blue rises from 0 to 254 across the width (719 * 255 / 720), green likewise down the rows, and
// the third byte wraps: x = 100, y = 10 gives 830 & 0xFF = 62.
IJXVideoFrame* PatternFrame(ProjektInfo*, int32_t, int32_t, PlayListEntry*) {
  CVideoFrame* frame = CreateVideoFrame(kW, kH, 24, false, MEMTYPE_GRAPHICS);
  BYTE* p = frame->GetColorBits();
  const size_t stride = LpbiStride(kW, 24);
  for (LONG y = 0; y < kH; ++y)
    for (LONG x = 0; x < kW; ++x) {
      BYTE* px = p + static_cast<size_t>(y) * stride + 3 * static_cast<size_t>(x);
      px[0] = static_cast<BYTE>(x * 255 / kW);
      px[1] = static_cast<BYTE>(y * 255 / kH);
      px[2] = static_cast<BYTE>((x * 7 + y * 13) & 0xFF);
    }
  return frame;
}

// A 720 × 576 movie with one video object.
struct CleaningMovie {
  ProjektInfo* movie = nullptr;
  // Held by value, and the object keeps a pointer to it, so a CleaningMovie must stay where it was
  // built.
  ProjektInfo media{};
  SampleInfo* source = nullptr;
  PlayListEntry* object = nullptr;

  CleaningMovie() {
    InitProgramBase();
    SetVideoFrameReader(PatternFrame);
    InstallVideoEffectServices();
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 1;
    params.npp_FileName = "cleaning.vip";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 48000;
    movie = CreateProjekt(&params, 0);
    movie->pi_Res[0] = kW;
    movie->pi_Res[1] = kH;
    movie->pi_AspectRatio = 4.0 / 3.0;
    // Node 0 is the one track asked for in npp_TrackCount.
    SampleInfo* track = TrackOfNode(GetNthNode(&movie->pi_SampleInfoList, movie->pi_SampleInfos, 0));
    track->si_Volume = 32767;
    media.pi_Type = PROJEKT_MEDIA;
    media.pi_Res[0] = kW;
    media.pi_Res[1] = kH;
    media.pi_AspectRatio = 4.0 / 3.0;
    SampleParams sp;
    InitSampleParams(&sp);
    sp.sp_Flags = SF_MOVIE_TRACK;
    sp.sp_Length = 10;
    source = CreateSample(nullptr, &sp, nullptr, false);
    source->si_Kind = MEDIA_KIND_VIDEO;
    // The sample is created with length 10 and only then declared 1000000 long, well past the
    // object's end at 48000, so the object lies wholly inside its source.
    source->si_Length = 1000000;
    object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_StartZeit = 0;
    object->ple_EndZeit = object->ple_TempEndZeit = 48000;
    object->ple_EndSample = object->ple_OrigEndSample = 48000;
    object->ple_SourceSample = source;
    LockSample(source);
    object->ple_SourceProjekt = &media;
    object->ple_Volume = 65535;
    object->ple_VideoMixFlags = VMF_STAMP;
    ResetPLESizePosition(object);
    // The object joins the track's list last, when its times, source and size are already set.
    AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
  }
};

// Built on first use and shared by the benchmarks, so a change to the object in one is seen by the
// next.
CleaningMovie& Movie() {
  static CleaningMovie movie;
  return movie;
}

class BenchDialog : public CVideoCleaningDlg {
 public:
  using CVideoCleaningDlg::CVideoCleaningDlg;
  // The dialog is a local variable of the benchmark, so its memory must not be freed when its
  // window goes; this override does nothing at that point.
  void PostNcDestroy() override {}
};

void BM_CleaningSliderToPreview720x576(benchmark::State& state) {
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, 1920, 1200}});
  CleaningMovie& m = Movie();
  BenchDialog dialog(m.movie, m.object);
  if (!dialog.Create(CVideoCleaningDlg::IDD, nullptr)) {
    state.SkipWithError("dialog");
    return;
  }
  // The preview at the movie's size: its frame is rendered at 720 × 576.
  dialog.Preview().MoveWindow(0, 0, kW, kH);
  // The position alternates between 60 and 70, so each pass is a real change of value and not a
  // repeat of the last one.
  int position = 60;
  for (auto _ : state) {
    dialog.OnPageSlider(CVCBrightnessContrast::kSliderBrightness, position);
    position = position == 60 ? 70 : 60;
    benchmark::DoNotOptimize(dialog.Preview().Frame());
  }
  // Guards the result: if the slider had not reached the object, the loop would have timed a
  // preview without the effect.
  if (!SFXIsActive(m.object, RFX_BRIGHTNESS)) state.SkipWithError("brightness did not reach the object");
  dialog.DestroyWindow();
  JxDestroyThreadWindows();
  SFXSetPassive(m.object, RFX_BRIGHTNESS);
}

void BM_AnchorEngineRender720x576(benchmark::State& state) {
  CleaningMovie& m = Movie();
  // Clears the effect here too, so the anchor does not depend on what ran before it.
  SFXSetPassive(m.object, RFX_BRIGHTNESS);
  // The buffers are made and sized once before the loop, which leaves only the render in the time.
  CGraphicBuffers buffers;
  if (!buffers.CheckBuffersSize(kW, kH, __FILE__, __LINE__)) {
    state.SkipWithError("buffers");
    return;
  }
  const RECT rect{0, 0, kW, kH};
  for (auto _ : state)
    benchmark::DoNotOptimize(
        DrawRealTimeBMPandAVIToBuffers(m.movie, 0, nullptr, &rect, {kW, kH}, 4.0 / 3.0, &buffers, 0));
}

// The same render with the brightness on: what the effect itself costs.
void BM_EngineRenderBrightness720x576(benchmark::State& state) {
  CleaningMovie& m = Movie();
  // The value is stored before the effect is switched on. The render call takes the same arguments
  // as the anchor's, so the difference between the two is the effect.
  m.object->ple_EffectValues[RFX_BRIGHTNESS] = 13106;
  SFXSetActive(m.object, RFX_BRIGHTNESS);
  CGraphicBuffers buffers;
  if (!buffers.CheckBuffersSize(kW, kH, __FILE__, __LINE__)) {
    state.SkipWithError("buffers");
    return;
  }
  const RECT rect{0, 0, kW, kH};
  for (auto _ : state)
    benchmark::DoNotOptimize(
        DrawRealTimeBMPandAVIToBuffers(m.movie, 0, nullptr, &rect, {kW, kH}, 4.0 / 3.0, &buffers, 0));
  SFXSetPassive(m.object, RFX_BRIGHTNESS);
}

// Milliseconds allow a direct reading against the 40 ms tick.
BENCHMARK(BM_CleaningSliderToPreview720x576)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineRenderBrightness720x576)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnchorEngineRender720x576)->Unit(benchmark::kMillisecond);

}  // namespace
