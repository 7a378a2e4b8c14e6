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

// A click track of accented bars at 120 BPM as a memory media project,
// `lead` frames into the beat at its start.
ProjektInfo* ClickMedia(int32_t frames, bool stereo, int32_t lead) {
  constexpr int32_t kRate = 44100;
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = "tempo-shot.wav";
  params.npp_DirName = "";
  params.npp_SampleRate = kRate;
  params.npp_Sample.sp_Length = frames;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_MEMORY | (stereo ? SF_STEREO : 0);
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
  if (!media) return nullptr;
  media->pi_Periods = kRate;
  auto* track = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
  VPointer* p = CreateShortPointer(track, 0, VP_WRITE, __FILE__, __LINE__);
  for (int32_t i = 0; i < frames; ++i) {
    const int32_t in = (i + lead) % (kRate / 2);
    const double loud = ((i + lead) / (kRate / 2)) % 4 == 0 ? 1.0 : 0.6;
    const int16_t v = static_cast<int16_t>(26000 * loud * std::exp(-in / 2500.0) * std::sin(in * 0.2));
    for (int c = 0; c < (stereo ? 2 : 1); ++c) {
      *VPointerData<int16_t>(p) = v;
      VPointerAdvance(p);
    }
  }
  FreeVPointer(p, __FILE__, __LINE__);
  return media;
}

// While it lives the faders' pictures come from the program folder, as the
// main frame loads them.
class ProgramFolderPictures {
 public:
  ProgramFolderPictures() : before_(GetLegacyControlServices()) {
    LegacyControlServices controls = before_;
    controls.loadMainFrameDib = [](const char* path, CDIB** out) {
      const int loaded = LoadDibFromFile(path, out, TRUE, FALSE);
      if (!loaded) {
        delete *out;
        *out = nullptr;
      }
      return loaded;
    };
    SetLegacyControlServices(controls);
  }
  ~ProgramFolderPictures() { SetLegacyControlServices(before_); }

 private:
  LegacyControlServices before_;
};

void LoopFinderShot(ShotFixture& f, ShotRun& run) {
  constexpr int32_t kFrames = 44100 * 8;
  ProjektInfo* media = ClickMedia(kFrames, false, 0);
  ASSERT_NE(media, nullptr);
  media->pi_BPM = 100.0;  // the fader then sets 120
  PlayListEntry* object = f.SoundObject();
  object->ple_SourceProjekt = media;
  object->ple_StartSample = 0;
  object->ple_EndSample = kFrames;
  ProgramFolderPictures pictures;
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
  ProjektInfo* media = ClickMedia(kFrames, true, kRate / 4);
  ASSERT_NE(media, nullptr);
  media->pi_RangeInfo.ri_Left = 0;
  media->pi_RangeInfo.ri_Right = kFrames;
  PlayListEntry* object = f.SoundObject();
  object->ple_SourceProjekt = media;
  object->ple_StartSample = 0;
  object->ple_EndSample = kFrames;
  ProgramFolderPictures pictures;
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
