// The FFT filter and vocoder dialog on a media of noise, driven by clicks,
// fader moves and strokes; its settings kept in the preset pair on closing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../oldoffline/OfflineFilterFixture.h"
#include "DialogInput.h"
#include "audio/playback/PlayUnitOps.h"
#include "dsp/dialogs/FftFilterDialog.h"
#include "dsp/oldoffline/FilterCurveView.h"
#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/SpectralPreviewFeed.h"
#include "support/Deadline.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "support/ProgramPump.h"

namespace {

namespace fs = std::filesystem;

class DialogProbe : public CDSP6_TW {
 public:
  using CDSP6_TW::CDSP6_TW;
  void PostNcDestroy() override {}
};

class FftFilterDialog : public offlinetest::OfflineFilterTest {
 protected:
  void SetUp() override {
    offlinetest::OfflineFilterTest::SetUp();
    savedCarrier_ = OfflineVocoderCarrier();
    dir_ = fs::temp_directory_path() / ("jx-dsp6-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    SampleInfo* sample = NewSample(48000, 16);
    ASSERT_NE(sample, nullptr);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> u(-6000, 6000);
    std::vector<int16_t> v(48000);
    for (int16_t& x : v) x = static_cast<int16_t>(u(random));
    Put(sample, v);
    object_ = media_.back();
  }
  void TearDown() override {
    if (dialog_ && dialog_->m_hWnd) dialog_->DestroyWindow();
    jxtest::PumpAsTheProgram();
    dialog_.reset();
    DeleteFilterViewPens();
    OfflineVocoderCarrier() = savedCarrier_;
    std::error_code ec;
    fs::remove_all(dir_, ec);
    offlinetest::OfflineFilterTest::TearDown();
  }
  void Open(int32_t kind) {
    dialog_ = std::make_unique<DialogProbe>(kind, object_);
    dialog_->presetFolder = dir_.string();
    ASSERT_TRUE(dialog_->Create(kind == CDSP6_TW::kVocoderKind ? CDSP6_TW::kVocoderTemplate : CDSP6_TW::kFilterTemplate,
                                nullptr));
    dialog_->ShowWindow(SW_SHOW);
    jxtest::PumpAsTheProgram();
  }
  void Click(int id) { dialogtest::Click(*dialog_, id); }
  // The fader at a position, as it reports a move to its dialog.
  void MoveFader(int id, int position) {
    CWnd* fader = dialog_->GetDlgItem(id);
    ASSERT_NE(fader, nullptr) << id;
    fader->SendMessage(TBM_SETPOS, TRUE, position);
    dialog_->SendMessage(WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(fader->m_hWnd));
    jxtest::PumpAsTheProgram();
  }

  fs::path dir_;
  ProjektInfo* object_ = nullptr;
  VocoderCarrierSettings savedCarrier_;
  std::unique_ptr<DialogProbe> dialog_;
};

TEST_F(FftFilterDialog, OpeningAnalysesTheObjectAndStartsWithNeutralCurves) {
  Open(CDSP6_TW::kFilterKind);
  const FilterCurveStore& c = OfflineFilterCurves();
  ASSERT_EQ(c.CurvesReady, 1);
  EXPECT_EQ(OfflineFilterSettings().Resolution, 1024);
  EXPECT_GT(c.sets[0].Base[100], 0.0f);
  EXPECT_FLOAT_EQ(c.sets[0].Gain[100], 1.0f);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(392), BST_CHECKED);
  Click(391);
  EXPECT_EQ(OfflineFilterSettings().Freq_lin_vs_log, 1);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(392), BST_UNCHECKED);
}

TEST_F(FftFilterDialog, AStrokeOverTheGraphShapesTheGainAndResetMakesItFlat) {
  Open(CDSP6_TW::kFilterKind);
  const FilterViewState& v = OfflineFilterView();
  auto screen = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(dialog_->m_hWnd, &p);
    return p;
  };
  const int y = v.top + (v.bottom - v.top) / 10;  // well above 0 dB
  JxInputMouseMove(screen(v.left + 20, y));
  JxInputMouseButton(screen(v.left + 20, y), VK_LBUTTON, true);
  jxtest::PumpAsTheProgram();
  for (int x = v.left + 20; x < v.right - 20; x += 10) {
    JxInputMouseMove(screen(x, y));
    jxtest::PumpAsTheProgram();
  }
  JxInputMouseButton(screen(v.right - 30, y), VK_LBUTTON, false);
  jxtest::PumpAsTheProgram();
  const std::vector<float>& g = OfflineFilterCurves().sets[0].Gain;
  int lifted = 0;
  for (int i = 0; i < 512; ++i) lifted += g[i] > 1.5f;
  EXPECT_GT(lifted, 100);
  Click(CDSP6_TW::kReset);
  lifted = 0;
  for (int i = 0; i < 512; ++i) lifted += g[i] != 1.0f;
  EXPECT_EQ(lifted, 0);
}

TEST_F(FftFilterDialog, TheVocoderFadersSetPitchAndLevels) {
  Open(CDSP6_TW::kVocoderKind);
  EXPECT_EQ(OfflineFilterSettings().Resolution, 2048);
  struct Case {
    int position;
    float hz;
  };
  for (const Case& c : {Case{1200, 55.0f}, Case{4800, 440.0f}, Case{2400, 110.0f}}) {
    MoveFader(CDSP6_TW::kPulsePitch, c.position);
    EXPECT_NEAR(OfflineVocoderCarrier().pulseFrequency, c.hz, 1e-3) << c.position;
  }
  MoveFader(CDSP6_TW::kNoiseLevel, 0);  // off, -100 dB
  EXPECT_EQ(OfflineVocoderCarrier().noiseAmount, 0.0f);
  MoveFader(CDSP6_TW::kNoiseLevel, 40);  // 0 dB
  EXPECT_FLOAT_EQ(OfflineVocoderCarrier().noiseAmount, 1.0f);
  MoveFader(CDSP6_TW::kVolume, 34);
  EXPECT_FLOAT_EQ(OfflineFilterSettings().Vol, -6.0f);
}

TEST_F(FftFilterDialog, CancelKeepsTheSettingsAsOkDoes) {
  Open(CDSP6_TW::kFilterKind);
  Click(391);
  Click(IDCANCEL);
  EXPECT_FALSE(dialog_->ClosedWithOk());
  EXPECT_TRUE(fs::exists(dir_ / "fftfilt.tfi"));
  EXPECT_TRUE(fs::exists(dir_ / "fftfilt.tfix"));
  EXPECT_EQ(fs::file_size(dir_ / "fftfilt.tfix"), 3u * 512u * 4u);
}

TEST_F(FftFilterDialog, ThePreviewPlaysTheObjectThroughTheCurvesAndStopsOnTheSecondPress) {
  InstallSpectralPreviewFeeder();
  Open(CDSP6_TW::kFilterKind);
  Click(CDSP6_TW::kPreview);
  ASSERT_TRUE(dialog_->PreviewPlaying());
  EXPECT_TRUE(jxtest::WaitFor("the feeder filling buffers", [] { return SpectralPreviewSourceNow().position > 0; },
                              {}, [] { jxtest::PumpAsTheProgram(); }));
  Click(CDSP6_TW::kPreview);
  EXPECT_FALSE(dialog_->PreviewPlaying());
  // The device's buffers come back through the dialog before the unit closes.
  jxtest::PumpAsTheProgram();
  CloseAllPlayUnits();
  SetSpectralPreviewSource({});
}

}  // namespace
