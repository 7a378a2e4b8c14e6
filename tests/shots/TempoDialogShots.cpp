// Shots of the tempo dialogs: the Loop Finder over a click track at
// 120 BPM with a bar between its markers, and the BPM finder locked on one.
#include "Shots.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "app/frame/MainFrameAccess.h"
#include "core/samples/SamplePages.h"
#include "dsp/bpm/BpmFinderDialog.h"
#include "dsp/bpm/BpmDialogState.h"
#include "dsp/bpm/LoopFinderDialog.h"
#include "dsp/bpm/PlaybackBeatTracker.h"
#include "gui/legacy/LegacyControlServices.h"
#include "model/records/ProjektFunctions.h"
#include "platform/mfc/Wnd.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "video/bitmaps/dib/CDIB.h"

namespace shots {
namespace {

class LoopFinderShotDialog : public CFindBPM {
 public:
  using CFindBPM::CFindBPM;
  void PostNcDestroy() override {}
};

void LoopFinderShot(ShotFixture& f, ShotRun& run) {
  constexpr int32_t kRate = 44100, kFrames = kRate * 8;
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = "loop-shot.wav";
  params.npp_DirName = "";
  params.npp_SampleRate = kRate;
  params.npp_Sample.sp_Length = kFrames;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_MEMORY;
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
  ASSERT_NE(media, nullptr);
  media->pi_Periods = kRate;
  media->pi_BPM = 100.0;  // the fader then sets 120
  auto* track = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
  VPointer* p = CreateShortPointer(track, 0, VP_WRITE, __FILE__, __LINE__);
  for (int32_t i = 0; i < kFrames; ++i) {
    const int32_t in = i % (kRate / 2);
    const double loud = (i / (kRate / 2)) % 4 == 0 ? 1.0 : 0.6;
    *VPointerData<int16_t>(p) = static_cast<int16_t>(26000 * loud * std::exp(-in / 2500.0) * std::sin(in * 0.2));
    VPointerAdvance(p);
  }
  FreeVPointer(p, __FILE__, __LINE__);
  PlayListEntry* object = f.SoundObject();
  object->ple_SourceProjekt = media;
  object->ple_StartSample = 0;
  object->ple_EndSample = kFrames;
  LegacyControlServices controls = GetLegacyControlServices();
  const LegacyControlServices before = controls;
  controls.loadMainFrameDib = [](const char* path, CDIB** out) {
    const int loaded = LoadDibFromFile(path, out, TRUE, FALSE);
    if (!loaded) {
      delete *out;
      *out = nullptr;
    }
    return loaded;
  };
  SetLegacyControlServices(controls);
  {
    LoopFinderShotDialog dialog(f.movie, object, &f.owner);
    dialog.m_playing = [] { return false; };
    ASSERT_TRUE(dialog.Create(CFindBPM::IDD, &f.owner));
    dialog.Fader().SetPos(12000, true);  // one bar of 120 BPM from the start marker
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    run.Grab(dialog.m_hWnd);
    dialog.DestroyWindow();
  }
  object->ple_SourceProjekt = nullptr;
  SetLegacyControlServices(before);
  DeleteProjekt(media);
}

class FinderShotDialog : public CFindBPMNew {
 public:
  using CFindBPMNew::CFindBPMNew;
  void PostNcDestroy() override {}
};

// The finder after twelve seconds of its preview: analysed, locked, the
// raster over the wave.
void BpmFinderShot(ShotFixture& f, ShotRun& run) {
  constexpr int32_t kRate = 44100, kFrames = kRate * 20;
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = "finder-shot.wav";
  params.npp_DirName = "";
  params.npp_SampleRate = kRate;
  params.npp_Sample.sp_Length = kFrames;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_MEMORY | SF_STEREO;
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
  ASSERT_NE(media, nullptr);
  media->pi_Periods = kRate;
  auto* track = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
  VPointer* p = CreateShortPointer(track, 0, VP_WRITE, __FILE__, __LINE__);
  for (int32_t i = 0; i < kFrames; ++i) {
    const int32_t in = (i + kRate / 4) % (kRate / 2);
    const double loud = ((i + kRate / 4) / (kRate / 2)) % 4 == 0 ? 1.0 : 0.6;
    const int16_t v = static_cast<int16_t>(26000 * loud * std::exp(-in / 2500.0) * std::sin(in * 0.2));
    for (int c = 0; c < 2; ++c) {
      *VPointerData<int16_t>(p) = v;
      VPointerAdvance(p);
    }
  }
  FreeVPointer(p, __FILE__, __LINE__);
  media->pi_RangeInfo.ri_Left = 0;
  media->pi_RangeInfo.ri_Right = kFrames;
  PlayListEntry* object = f.SoundObject();
  object->ple_SourceProjekt = media;
  object->ple_StartSample = 0;
  object->ple_EndSample = kFrames;
  LegacyControlServices controls = GetLegacyControlServices();
  const LegacyControlServices before = controls;
  controls.loadMainFrameDib = [](const char* path, CDIB** out) {
    const int loaded = LoadDibFromFile(path, out, TRUE, FALSE);
    if (!loaded) {
      delete *out;
      *out = nullptr;
    }
    return loaded;
  };
  SetLegacyControlServices(controls);
  GetBPMDialogState() = BPMDialogState{};
  ResetBPMDialogState();
  {
    FinderShotDialog dialog(f.movie, object, &f.owner);
    dialog.m_startPreview = [](ProjektInfo*) { return true; };
    dialog.m_stopPreview = [] {};
    ASSERT_TRUE(dialog.Create(CFindBPMNew::IDD, &f.owner));
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    std::vector<int16_t> buffer(2 * 4096);
    for (int32_t i = 0; i < 12 * kRate / 4096; ++i) {
      std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
      GetPlaybackBeatTracker().FillBuffer(buffer.data(), 4096);
    }
    dialog.SendMessage(WM_TIMER, CFindBPMNew::kPlayTimer, 0);
    JxPumpMessages();
    run.Grab(dialog.m_hWnd);
    dialog.DestroyWindow();
  }
  GetBPMDialogState() = BPMDialogState{};
  object->ple_SourceProjekt = nullptr;
  SetLegacyControlServices(before);
  DeleteProjekt(media);
}

std::vector<Shot> TempoDialogShotTable() {
  return {
      {"loop-finder", "Loop Finder on a click track: one bar of 120 BPM between the markers",
       [](ShotFixture& f, ShotRun& run) { LoopFinderShot(f, run); }},
      {"bpm-finder", "BPM finder locked on a click track at 120 BPM, its bar raster over the wave",
       [](ShotFixture& f, ShotRun& run) { BpmFinderShot(f, run); }},
  };
}

const ShotGroup kTempoDialogShots("78-tempo-dialogs", TempoDialogShotTable);

}  // namespace
}  // namespace shots
