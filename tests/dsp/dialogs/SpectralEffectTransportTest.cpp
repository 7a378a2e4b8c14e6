// The spectral effect dialog's transport on real projects: the Space key
// plays the project instead of pressing the focused button and Enter does not
// close the dialog; Play source plays the media of a movie's first selected
// object and nothing without one; Apply arms a run unless a playback runs
// without one; outside effect use a new resolution analyses the project.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "DialogInput.h"
#include "audio/PlaybackFixture.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "dsp/dialogs/SpectralEffectDialog.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/SpectrumViewStage.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "support/ProgramPump.h"

namespace audiotest {
namespace {

class DialogProbe : public CDSP9 {
 public:
  using CDSP9::CDSP9;
  void PostNcDestroy() override {}
};

class SpectralEffectTransport : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    // Whatever toggled playback before starts from idle.
    PlaybackToggleState = 0;
    PlaybackSpaceArmed = 0;
    view_ = std::make_unique<viewtest::ViewEngine>();
    view_->engine.m_pOptions->filterSelector = 1;
    view_->View().dialog.EffectMode = 1;
    ASSERT_NE(ToneMovie(kRate), nullptr);
    object_ = reinterpret_cast<PlayListEntry*>(Track(0)->si_PlayListEntryList.mlh_Head);
    object_->ple_SourceProjekt = media_.back();
  }
  void TearDown() override {
    StopPlayback(3);
    Pump();
    if (dialog_ && dialog_->m_hWnd) dialog_->DestroyWindow();
    jxtest::PumpAsTheProgram();
    dialog_.reset();
    view_.reset();
    ClearCurrentProject();
    PlaybackTest::TearDown();
  }
  void Open(ProjektInfo* project) {
    dialog_ = std::make_unique<DialogProbe>(CDSP9::kFilterLayout);
    dialog_->engine = &view_->engine;
    dialog_->project = project;
    dialog_->modeless = true;
    ASSERT_TRUE(dialog_->Create(CDSP9::kFilterLayout, nullptr));
    dialog_->ShowWindow(SW_SHOW);
    jxtest::PumpAsTheProgram();
  }
  void Click(int id) { dialogtest::Click(*dialog_, id); }
  void Press(int vk, uint32_t ch) {
    JxInputKey(vk, true, ch);
    JxInputKey(vk, false, ch);
    jxtest::PumpAsTheProgram();
  }
  ProjektInfo* SourceMedia() const { return object_->ple_SourceProjekt; }

  std::unique_ptr<viewtest::ViewEngine> view_;
  std::unique_ptr<DialogProbe> dialog_;
  PlayListEntry* object_ = nullptr;
};

TEST_F(SpectralEffectTransport, SpacePlaysTheProjectInsteadOfPressingTheFocusedButtonAndEnterKeepsTheDialog) {
  Open(movie_);
  dialog_->GetDlgItem(CDSP9::kZoomIn)->SetFocus();
  jxtest::PumpAsTheProgram();
  Press(VK_SPACE, ' ');
  EXPECT_TRUE(PlaybackIsPlaying) << "Space started the movie";
  EXPECT_FLOAT_EQ(view_->View().scale.ZoomFactor, 0.0f) << "the focused zoom button was not pressed";
  Press(VK_SPACE, ' ');
  EXPECT_TRUE(RunUntilStopped(3000)) << "the second Space stopped it";
  Press(VK_RETURN, '\r');
  EXPECT_TRUE(::IsWindow(dialog_->m_hWnd));
  EXPECT_TRUE(dialog_->IsWindowVisible());
}

TEST_F(SpectralEffectTransport, PlaySourcePlaysTheFirstSelectedObjectsMediaAndNothingWithoutOne) {
  PlayListEntry* object = object_;
  Open(movie_);
  Click(CDSP9::kPlaySource);
  EXPECT_EQ(GetCurrentProject(), nullptr);
  EXPECT_FALSE(PlaybackIsPlaying);
  EXPECT_EQ(view_->View().dialog.TransportBusy, 0);
  object->ple_Flags |= PLE_SELECTED;
  Click(CDSP9::kPlaySource);
  EXPECT_EQ(GetCurrentProject(), SourceMedia()) << "the object's media, not the movie";
  EXPECT_EQ(view_->View().dialog.TransportBusy, 0);
}

TEST_F(SpectralEffectTransport, ApplyArmsARunUnlessAPlaybackRunsWithoutOne) {
  Open(movie_);
  SpectrumViewRecords& v = view_->View();
  v.draw.CurveEdited = 1;
  // A playback that runs with no armed run is left as it is.
  Click(CDSP9::kPlay);
  ASSERT_TRUE(PlaybackIsPlaying);
  Click(CDSP9::kApply);
  EXPECT_EQ(v.dialog.RunFlag, 0);
  EXPECT_EQ(v.draw.CurveEdited, 1);
  EXPECT_EQ(v.dialog.TransportBusy, 0);
  Click(CDSP9::kPlay);
  ASSERT_TRUE(RunUntilStopped(3000));
  // Without a playback the run is armed with the settings of the moment.
  v.effect.Resolution = 4096;
  Click(CDSP9::kApply);
  EXPECT_EQ(v.dialog.RunFlag, 1);
  EXPECT_EQ(v.dialog.LastResolution, 4096);
  EXPECT_EQ(v.draw.CurveEdited, 0);
  EXPECT_EQ(v.dialog.TransportBusy, 0);
}

// Outside effect use a new resolution analyses the project again: the
// spectrum shown is the tone's.
TEST_F(SpectralEffectTransport, AResolutionOutsideEffectUseAnalysesTheProject) {
  ProjektInfo* media = SourceMedia();
  media->pi_RangeInfo.ri_Left = 0;
  media->pi_RangeInfo.ri_Right = kRate;
  view_->View().dialog.EffectMode = 0;
  view_->engine.m_pFrameSetup->analysisTarget = 1;
  view_->engine.m_pFrameSetup->settings[2] = 1;  // the left channel
  view_->engine.m_pFrameSpectra->analysisRequested = 1;
  Open(media);
  Click(CDSP9::kRes1024);
  EXPECT_EQ(view_->View().draw.FftSize, 1024);
  const int32_t L = view_->engine.m_pFrameSetup->frameLength;
  const float* analysis = view_->engine.m_pParams->GetSpectralBuffer(13, L / 2 + 1);
  ASSERT_NE(analysis, nullptr);
  // The tone turns 0.031 radians a frame.
  const int32_t toneBin = static_cast<int32_t>(std::lround(0.031 * L / (2.0 * M_PI)));
  int32_t loudest = 2;
  for (int32_t i = 2; i <= L / 2; ++i)
    if (analysis[i] > analysis[loudest]) loudest = i;
  EXPECT_EQ(loudest, toneBin);
  // In effect use the size alone is stored.
  view_->View().dialog.EffectMode = 1;
  const float kept = analysis[toneBin];
  view_->engine.m_pFrameSpectra->analysisRequested = 1;
  Click(CDSP9::kRes2048);
  EXPECT_EQ(view_->View().draw.FftSize, 2048);
  EXPECT_EQ(analysis[toneBin], kept);
}

}  // namespace
}  // namespace audiotest
