// Shots of the tempo dialogs: the Loop Finder over a click track at
// 120 BPM with a bar between its markers, and the BPM finder locked on one.
#include "Shots.h"
#include "ProgramFolderPictures.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "app/frame/MainFrameAccess.h"
#include "core/samples/SamplePages.h"
#include "dsp/bpm/BpmAnalysis.h"
#include "dsp/bpm/BpmDialogState.h"
#include "dsp/bpm/BpmDialogStatus.h"
#include "dsp/bpm/BpmFinderDialog.h"
#include "dsp/bpm/BpmWizard.h"
#include "dsp/bpm/LoopFinderDialog.h"
#include "dsp/bpm/PlaybackBeatTracker.h"
#include "gui/legacy/LegacyControlServices.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "platform/mfc/Wnd.h"
#include "records/Marker.h"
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

// The movie's sound object playing `frames` of `media` from the movie's
// start. The Loop Finder narrows its loop to the movie's start and end
// markers inside the object: the markers the shots before left on new
// movies go, so that the loop is the object's own range.
PlayListEntry* LoopObject(ShotFixture& f, ProjektInfo* media, int32_t frames) {
  for (int32_t type : {MARKER_START, MARKER_END})
    while (MarkerListEntry* m = FindCursorEntry(f.movie, type, nullptr)) DeleteCursorEntry(f.movie, m);
  PlayListEntry* object = f.SoundObject();
  object->ple_SourceProjekt = media;
  object->ple_StartSample = 0;
  object->ple_EndSample = frames;
  object->ple_StartZeit = 0;
  object->ple_EndZeit = frames;
  return object;
}

void LoopFinderShot(ShotFixture& f, ShotRun& run) {
  constexpr int32_t kFrames = 44100 * 8;
  ProjektInfo* media = ClickMedia(kFrames, false, 0);
  ASSERT_NE(media, nullptr);
  media->pi_BPM = 100.0;  // the fader then sets 120
  PlayListEntry* object = LoopObject(f, media, kFrames);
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

// The Loop Finder while the sound plays: the audio output's cursor five
// seconds in, the wave scrolled to it because the loop does not fit.
void LoopFinderPlayingShot(ShotFixture& f, ShotRun& run) {
  constexpr int32_t kFrames = 44100 * 12;
  ProjektInfo* media = ClickMedia(kFrames, false, 0);
  ASSERT_NE(media, nullptr);
  media->pi_BPM = 120.0;
  PlayListEntry* object = LoopObject(f, media, 44100 * 8);
  ProgramFolderPictures pictures;
  {
    LoopFinderShotDialog dialog(f.movie, object, &f.owner);
    dialog.m_playing = [] { return true; };
    ASSERT_TRUE(dialog.Create(CFindBPM::IDD, &f.owner));
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    DrawTempoDialogCursor(media, 0, 44100 * 5);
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

class WizardShotDialog : public CDlgBPMWizzard {
 public:
  using CDlgBPMWizzard::CDlgBPMWizzard;
  void PostNcDestroy() override {}
};

// The BPM and bar wizard on a click track after twelve seconds of its
// preview, locked, on the page of `stage` (0 analysis, 1 tempo, 3 bars, 4
// actions with "Split object" chosen; -1: the first page while the analysis
// is half way through, its progress on the status line).
void BpmWizardShot(ShotFixture& f, ShotRun& run, int stage) {
  constexpr int32_t kRate = 44100, kFrames = kRate * 20;
  ProjektInfo* media = ClickMedia(kFrames, true, kRate / 4);
  ASSERT_NE(media, nullptr);
  auto* track = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
  PlayListEntry* object = f.SoundObject();
  object->ple_SourceProjekt = media;
  object->ple_StartSample = 0;
  object->ple_EndSample = kFrames;
  ProgramFolderPictures pictures;
  GetBPMDialogState() = BPMDialogState{};
  ResetBPMDialogState();
  BPMDialogState& s = GetBPMDialogState();
  s.bs_Arrangement = f.movie;
  s.bs_Object = object;
  s.bs_Flags |= BPMS_SPLIT_SETS_MOVIE_TEMPO | BPMS_ADAPT_SETS_MOVIE_TEMPO | BPMS_MARK_TEMPO_FILE | BPMS_BOX_2261 |
                BPMS_BOX_2264;
  media->pi_RangeInfo.ri_Left = s.bs_StartMarker = 0;
  media->pi_RangeInfo.ri_Right = s.bs_EndMarker = kFrames;
  s.bs_Result.ar_AnalysisEnd = kFrames;
  s.bs_ViewWindow = 7 * kRate;
  track->si_View[0].siv_StartSample = 0;
  track->si_View[0].siv_EndSample = 7 * kRate;
  const BpmPreviewPlayer saved = GetBpmPreviewPlayer();
  GetBpmPreviewPlayer() = {[](ProjektInfo*, HWND) { return true; }, [] {}};
  {
    WizardShotDialog dialog(media, track, &f.owner, 0);
    ASSERT_TRUE(dialog.Create(CDlgBPMWizzard::IDD, &f.owner));
    dialog.ShowWindow(SW_SHOW);
    if (stage < 0) {
      // The status line as the analysis of the 20 s range leaves it after 28
      // of its 55 blocks (the first page's own start of it left out).
      MSG start;
      while (::PeekMessage(&start, dialog.m_hWnd, CDlgBPMWizzard::kMessage, CDlgBPMWizzard::kMessage, PM_REMOVE)) {
      }
      JxPumpMessages();
      SetBPMDialogStatusRange(0, kFrames / kBpmAnalysisBlock + 3, 0);
      SetBPMDialogStatusText("Analysing");
      SetBPMDialogStatusPosition(28);
    } else {
      JxPumpMessages();
      std::vector<int16_t> buffer(2 * 4096);
      for (int32_t i = 0; i < 6 * kRate / 4096; ++i) {
        std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
        GetPlaybackBeatTracker().FillBuffer(buffer.data(), 4096);
      }
      dialog.SendMessage(WM_TIMER, BPM_TIMER_PLAY, 0);
      JxPumpMessages();
      while (dialog.Stage() < stage) {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgBPMWizzard::kNext, BN_CLICKED), 0);
        JxPumpMessages();
      }
      if (stage == 4) {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgBPMWizzard::kModeSplit, BN_CLICKED), 0);
        JxPumpMessages();
      }
      dialog.RedrawWave();
      JxPumpMessages();
    }
    run.Grab(dialog.m_hWnd);
    dialog.SendMessage(WM_CLOSE, 0, 0);
    dialog.DestroyWindow();
  }
  GetBpmPreviewPlayer() = saved;
  {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    GetPlaybackBeatTracker() = PlaybackBeatTracker{};
  }
  GetBPMDialogState() = BPMDialogState{};
  object->ple_SourceProjekt = nullptr;
  DeleteProjekt(media);
}

std::vector<Shot> TempoDialogShotTable() {
  return {
      {"loop-finder", "Loop Finder on a click track: one bar of 120 BPM between the markers",
       [](ShotFixture& f, ShotRun& run) { LoopFinderShot(f, run); }},
      {"loop-finder-playing", "Loop Finder while the sound plays: the wave scrolled to the play cursor at 5 s",
       [](ShotFixture& f, ShotRun& run) { LoopFinderPlayingShot(f, run); }},
      {"bpm-finder", "BPM finder locked on a click track at 120 BPM, its bar raster over the wave, the play position at its end",
       [](ShotFixture& f, ShotRun& run) { BpmFinderShot(f, run); }},
      {"bpm-wizard-analysing", "BPM and bar wizard, first page while the analysis runs: its progress half way on the status line",
       [](ShotFixture& f, ShotRun& run) { BpmWizardShot(f, run, -1); }},
      {"bpm-wizard-analysis", "BPM and bar wizard, first page: a click track analysed and locked at 120 BPM",
       [](ShotFixture& f, ShotRun& run) { BpmWizardShot(f, run, 0); }},
      {"bpm-wizard-tempo", "BPM and bar wizard, tempo page: the candidates, double and half, the tap area",
       [](ShotFixture& f, ShotRun& run) { BpmWizardShot(f, run, 1); }},
      {"bpm-wizard-bars", "BPM and bar wizard, bar page: the beat on which bars start, bars red in the raster",
       [](ShotFixture& f, ShotRun& run) { BpmWizardShot(f, run, 3); }},
      {"bpm-wizard-actions", "BPM and bar wizard, last page with \"Split object\" chosen",
       [](ShotFixture& f, ShotRun& run) { BpmWizardShot(f, run, 4); }},
  };
}

const ShotGroup kTempoDialogShots("78-tempo-dialogs", TempoDialogShotTable);

}  // namespace
}  // namespace shots
