// The FFT filter and vocoder dialog on a media of noise, driven by clicks,
// fader moves and strokes; its settings kept in the preset pair on closing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../oldoffline/OfflineFilterFixture.h"
#include "DialogInput.h"
#include "audio/output/MixerStrips.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "dsp/dialogs/FftFilterDialog.h"
#include "gui/legacy/LegacyControlServices.h"
#include "gui/legacy/TW_Fader.h"
#include "gui/legacy/TW_UniButton.h"
#include "dsp/oldoffline/FilterCurveView.h"
#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/OfflineWola.h"
#include "dsp/oldoffline/SpectralFilterRuns.h"
#include "dsp/oldoffline/SpectralPreviewFeed.h"
#include "support/Deadline.h"
#include "platform/mfc/Wnd.h"
#include "core/settings/ProgramSettings.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Input.h"
#include "platform/ui/ToolTips.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "formats/services/FormatServices.h"
#include "dsp/noise/NoiseSampleLoad.h"
#include "model/insert/InsertServices.h"
#include "model/media/MediaProjekts.h"
#include "model/records/ProjectStoreServices.h"
#include "project/load/ProjectFiles.h"
#include "model/records/ShellServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "support/ByteWriter.h"
#include "support/ModelServiceSets.h"
#include "support/PlainDialogPixels.h"
#include "support/ProgramFolderPictures.h"
#include "support/ProgramPump.h"
#include "support/TestSupport.h"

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
    dialog_->carrierFolder = (dir_ / "vocoder").string();
    ASSERT_TRUE(dialog_->Create(kind == CDSP6_TW::kVocoderKind ? CDSP6_TW::kVocoderTemplate : CDSP6_TW::kFilterTemplate,
                                nullptr));
    dialog_->ShowWindow(SW_SHOW);
    jxtest::PumpAsTheProgram();
  }
  void Click(int id) { dialogtest::Click(*dialog_, id); }
  // The fader at a position, as it reports a move to its dialog.
  void MoveFader(int id, int position) {
    TW_Fader* fader = dialog_->Fader(id);
    ASSERT_NE(fader, nullptr) << id;
    fader->SetPos(position, true);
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

// Each kind's buttons are skinned 75 x 18 and its faders stand upright,
// 18 x 150; dragging the volume's thumb up by the mouse raises the volume.
TEST_F(FftFilterDialog, TheKindsButtonsAreSkinnedAndItsFadersStandUpright) {
  struct Case {
    int32_t kind;
    std::vector<int> buttons, faders, plain;
  };
  const Case cases[] = {
      {CDSP6_TW::kFilterKind,
       {CDSP6_TW::kPreventClipping, CDSP6_TW::kSweepStart, CDSP6_TW::kSweepEnd, CDSP6_TW::kReset, CDSP6_TW::kPreview,
        CDSP6_TW::kHelpButton, IDOK, IDCANCEL},
       {CDSP6_TW::kVolume},
       {CDSP6_TW::kAnalyse, CDSP6_TW::kParameters}},
      {CDSP6_TW::kVocoderKind,
       {CDSP6_TW::kReset, CDSP6_TW::kPreview, CDSP6_TW::kHelpButton, IDOK, IDCANCEL, CDSP6_TW::kPlayObject,
        CDSP6_TW::kPlayCarrier},
       {CDSP6_TW::kVolume, CDSP6_TW::kSmoothing, CDSP6_TW::kNoiseLevel, CDSP6_TW::kPulseLevel, CDSP6_TW::kPulsePitch,
        CDSP6_TW::kObjectLevel},
       {CDSP6_TW::kAnalyse}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Open(c.kind);
    for (int id : c.buttons) {
      TW_UniButton* button = dialog_->SkinnedButton(id);
      ASSERT_NE(button, nullptr) << id;
      CRect r;
      button->GetWindowRect(&r);
      EXPECT_EQ(r.Width(), CDSP6_TW::kButtonWidth) << id;
      EXPECT_EQ(r.Height(), CDSP6_TW::kButtonHeight) << id;
    }
    for (int id : c.plain) EXPECT_EQ(dialog_->SkinnedButton(id), nullptr) << id;
    for (int id : c.faders) {
      TW_Fader* fader = dialog_->Fader(id);
      ASSERT_NE(fader, nullptr) << id;
      CRect r;
      fader->GetWindowRect(&r);
      EXPECT_EQ(r.Width(), CDSP6_TW::kFaderWidth) << id;
      EXPECT_EQ(r.Height(), CDSP6_TW::kFaderHeight) << id;
    }
    TW_Fader* volume = dialog_->Fader(CDSP6_TW::kVolume);
    ASSERT_EQ(volume->GetPos(), 40);
    const RECT thumb = volume->GetThumbRect();
    POINT at{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    volume->ClientToScreen(&at);
    JxInputMouseMove(at);
    JxInputMouseButton(at, VK_LBUTTON, true);
    jxtest::PumpAsTheProgram();
    const POINT up{at.x, at.y - 30};
    JxInputMouseMove(up);
    jxtest::PumpAsTheProgram();
    JxInputMouseButton(up, VK_LBUTTON, false);
    jxtest::PumpAsTheProgram();
    EXPECT_GT(volume->GetPos(), 40);
    EXPECT_FLOAT_EQ(OfflineFilterSettings().Vol, static_cast<float>(volume->GetPos() - 40));
    Click(IDCANCEL);
    EXPECT_FALSE(dialog_->ClosedWithOk());
    if (dialog_->m_hWnd) dialog_->DestroyWindow();
    jxtest::PumpAsTheProgram();
    dialog_.reset();
  }
}

TEST_F(FftFilterDialog, CancelKeepsTheSettingsAsOkDoes) {
  Open(CDSP6_TW::kFilterKind);
  Click(391);
  Click(IDCANCEL);
  EXPECT_FALSE(dialog_->ClosedWithOk());
  EXPECT_TRUE(fs::exists(dir_ / "fftfilt.tfi"));
  EXPECT_TRUE(fs::exists(dir_ / "fftfilt.tfix"));
  EXPECT_EQ(fs::file_size(dir_ / "fftfilt.tfix"), 3u * 512u * 4u);
  // Only OK keeps the curves, for the processing.
  EXPECT_EQ(OfflineFilterCurves().CurvesReady, 0);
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

// The preview's rings (megabytes at the large sizes) go with Cancel, with
// the preview still playing, and the next preview builds them again.
TEST_F(FftFilterDialog, CancelWhileThePreviewPlaysFreesTheEnginesRings) {
  InstallSpectralPreviewFeeder();
  const OfflineWolaState& w = OfflineWolaSignalState();
  auto held = [&w] { return w.in[0].capacity() + w.out[0].capacity() + w.fft[0].capacity() + w.norm.capacity(); };
  for (int32_t opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    Open(CDSP6_TW::kFilterKind);
    Click(CDSP6_TW::kPreview);
    ASSERT_TRUE(dialog_->PreviewPlaying());
    EXPECT_TRUE(jxtest::WaitFor("the feeder filling buffers", [] { return SpectralPreviewSourceNow().position > 0; },
                                {}, [] { jxtest::PumpAsTheProgram(); }));
    EXPECT_GT(held(), 0u);
    Click(IDCANCEL);
    EXPECT_FALSE(dialog_->ClosedWithOk());
    EXPECT_FALSE(dialog_->PreviewPlaying());
    EXPECT_EQ(held(), 0u);
    jxtest::PumpAsTheProgram();
    CloseAllPlayUnits();
    SetSpectralPreviewSource({});
    if (dialog_->m_hWnd) dialog_->DestroyWindow();
    jxtest::PumpAsTheProgram();
    dialog_.reset();
  }
}

// Note names are offered on the logarithmic axis only, and the user's
// choice of them comes back with it.
TEST_F(FftFilterDialog, NoteNamesFollowTheLogarithmicAxisAndTheUsersLastChoice) {
  Open(CDSP6_TW::kFilterKind);
  const SpectralFilterParams& p = OfflineFilterSettings();
  auto enabled = [&](int id) { return dialog_->GetDlgItem(id)->IsWindowEnabled() != FALSE; };
  Click(CDSP6_TW::kFreqLinear);
  EXPECT_FALSE(enabled(CDSP6_TW::kLabelsNotes));
  Click(CDSP6_TW::kFreqLog);
  EXPECT_TRUE(enabled(CDSP6_TW::kLabelsNotes));
  EXPECT_EQ(p.Notes_vs_kHz, 1);  // never chosen: only offered
  Click(CDSP6_TW::kLabelsNotes);
  EXPECT_EQ(p.Notes_vs_kHz, 2);
  Click(CDSP6_TW::kFreqLinear);
  EXPECT_EQ(p.Notes_vs_kHz, 1);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(CDSP6_TW::kLabelsKHz), BST_CHECKED);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(CDSP6_TW::kLabelsNotes), BST_UNCHECKED);
  EXPECT_FALSE(enabled(CDSP6_TW::kLabelsNotes));
  Click(CDSP6_TW::kFreqLog);
  EXPECT_EQ(p.Notes_vs_kHz, 2);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(CDSP6_TW::kLabelsNotes), BST_CHECKED);
}

// The sweep's curve buttons turn sweep mode on and take the analysis button
// away; the main curve gives it back until an analysis was made.
TEST_F(FftFilterDialog, TheSweepCurvesAndAnAnalysisTakeTheAnalyseButtonAway) {
  Open(CDSP6_TW::kFilterKind);
  const SpectralFilterParams& p = OfflineFilterSettings();
  auto analyseEnabled = [&] { return dialog_->GetDlgItem(CDSP6_TW::kAnalyse)->IsWindowEnabled() != FALSE; };
  EXPECT_TRUE(analyseEnabled());
  Click(CDSP6_TW::kSweepEnd);
  EXPECT_EQ(p.Mode, 3);
  EXPECT_EQ(dialog_->IsDlgButtonChecked(CDSP6_TW::kSweep), BST_CHECKED);
  EXPECT_FALSE(analyseEnabled());
  Click(CDSP6_TW::kMainSet);
  EXPECT_EQ(p.Mode, 1);
  EXPECT_TRUE(analyseEnabled());
  Click(CDSP6_TW::kAnalyse);
  EXPECT_FALSE(analyseEnabled());
  Click(449);
  Click(CDSP6_TW::kMainSet);
  EXPECT_FALSE(analyseEnabled());
  // New analysis settings from the parameter dialog analyse every curve again.
  dialog_->ReanalyseCurves();
  EXPECT_TRUE(analyseEnabled());
}

// Reset gives back a flat curve and no volume correction.
TEST_F(FftFilterDialog, ResetTakesTheVolumeCorrectionBackToo) {
  Open(CDSP6_TW::kFilterKind);
  MoveFader(CDSP6_TW::kVolume, 30);
  ASSERT_FLOAT_EQ(OfflineFilterSettings().Vol, -10.0f);
  Click(CDSP6_TW::kReset);
  EXPECT_FLOAT_EQ(OfflineFilterSettings().Vol, 0.0f);
  EXPECT_EQ(dialog_->Fader(CDSP6_TW::kVolume)->GetPos(), 40);
  const std::vector<float>& g = OfflineFilterCurves().sets[0].Gain;
  EXPECT_EQ(std::count_if(g.begin(), g.begin() + 512, [](float v) { return v != 1.0f; }), 0);
}

// Space starts and stops the preview from whichever control has the focus.
TEST_F(FftFilterDialog, SpaceTogglesThePreviewFromAnyControl) {
  InstallSpectralPreviewFeeder();
  Open(CDSP6_TW::kFilterKind);
  const auto space = [] {
    JxInputKey(VK_SPACE, true, ' ');
    JxInputKey(VK_SPACE, false, ' ');
    jxtest::PumpAsTheProgram();
  };
  // A radio button, a skinned button and the fader.
  for (int id : {394, static_cast<int>(CDSP6_TW::kPreview), static_cast<int>(CDSP6_TW::kVolume)}) {
    dialog_->GetDlgItem(id)->SetFocus();
    space();
    EXPECT_TRUE(dialog_->PreviewPlaying()) << id;
    space();
    EXPECT_FALSE(dialog_->PreviewPlaying()) << id;
    jxtest::PumpAsTheProgram();
  }
  CloseAllPlayUnits();
  SetSpectralPreviewSource({});
}

// The bars' arrows and troughs, clicked: the view's scroll moves with the
// horizontal bar's thumb, the two level zooms with the vertical bars'.
TEST_F(FftFilterDialog, TheScrollBarsBesideTheGraphScrollAndZoomTheView) {
  Open(CDSP6_TW::kFilterKind);
  SpectralFilterParams& p = OfflineFilterSettings();
  struct Case {
    int id;
    bool farEnd;  // the right or bottom arrow, else the trough next to it
    float (*field)(const SpectralFilterParams&);
    float step;
  };
  const auto scroll = [](const SpectralFilterParams& q) { return q.Scrollx; };
  const auto zoom = [](const SpectralFilterParams& q) { return static_cast<float>(q.Zoomy); };
  const auto gainZoom = [](const SpectralFilterParams& q) { return q.zoomyfilter; };
  for (const Case& c : {Case{CDSP6_TW::kScrollX, true, scroll, 0.1f}, Case{CDSP6_TW::kZoomY, true, zoom, 1.0f},
                        Case{CDSP6_TW::kZoomYFilter, true, gainZoom, 1.0f},
                        Case{CDSP6_TW::kZoomY, false, zoom, 10.0f}}) {
    CWnd* bar = dialog_->GetDlgItem(c.id);
    ASSERT_NE(bar, nullptr) << c.id;
    ASSERT_TRUE(bar->IsWindowVisible()) << c.id;
    CRect r;
    bar->GetWindowRect(&r);
    const bool horizontal = c.id == CDSP6_TW::kScrollX;
    // The trough just before the far arrow (the thumb starts elsewhere).
    const int inset = c.farEnd ? 2 : 30;
    const POINT at = horizontal ? POINT{r.right - inset, (r.top + r.bottom) / 2}
                                : POINT{(r.left + r.right) / 2, r.bottom - inset};
    const float before = c.field(p);
    JxInputMouseButton(at, VK_LBUTTON, true);
    jxtest::PumpAsTheProgram();
    JxInputMouseButton(at, VK_LBUTTON, false);
    jxtest::PumpAsTheProgram();
    EXPECT_NEAR(c.field(p) - before, c.step, 1e-3) << c.id << (c.farEnd ? " arrow" : " trough");
  }
}

// With the program's "Display tool tips" on, a control's tip is its text
// from the string table; the preview button has none. Off, no tips at all.
TEST_F(FftFilterDialog, TheControlsShowTheirTipsWhenTheProgramShowsToolTips) {
  const uint32_t flags = ProgramSettings.Flags2;
  ProgramSettings.Flags2 = flags & ~0x8u;
  Open(CDSP6_TW::kVocoderKind);
  EXPECT_FALSE(JxChildTipsEnabled(dialog_->m_hWnd));
  dialog_->DestroyWindow();
  ProgramSettings.Flags2 = flags | 0x8u;
  Open(CDSP6_TW::kVocoderKind);
  ProgramSettings.Flags2 = flags;
  ASSERT_TRUE(JxChildTipsEnabled(dialog_->m_hWnd));
  auto tipText = [] {
    char text[256] = {};
    HWND tip = FindWindow(JX_TIP_CLASS, nullptr);
    if (tip && IsWindowVisible(tip)) GetWindowText(tip, text, sizeof text);
    return std::string(text);
  };
  CRect r;
  dialog_->GetDlgItem(CDSP6_TW::kPlayCarrier)->GetWindowRect(&r);
  JxInputMouseMove(POINT{2, 2});
  jxtest::PumpAsTheProgram();
  JxInputMouseMove(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  EXPECT_TRUE(jxtest::WaitFor(
      "the carrier button's tip", [&] { return tipText() == "Playback carrier object"; },
      [&] { return "tip: " + tipText(); }, [] { jxtest::PumpAsTheProgram(); }));
  struct Case {
    int id;
    const char* text;
  };
  for (const Case& c : {Case{CDSP6_TW::kReset, "Reset filter curve"}, Case{CDSP6_TW::kPulsePitch, "Set pulse pitch"},
                        Case{CDSP6_TW::kCarrierList, "Choose carrier signal object"}, Case{CDSP6_TW::kPreview, ""}}) {
    NMTTDISPINFOA info{};
    HWND control = ::GetDlgItem(dialog_->m_hWnd, c.id);
    ASSERT_NE(control, nullptr) << c.id;
    info.hdr = NMHDR{control, reinterpret_cast<UINT_PTR>(control), TTN_NEEDTEXTA};
    info.uFlags = TTF_IDISHWND;
    ::SendMessage(dialog_->m_hWnd, WM_NOTIFY, static_cast<WPARAM>(c.id), reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(std::string(info.lpszText ? info.lpszText : ""), c.text) << c.id;
  }
}

// A mono 16-bit wave of a 1 kHz tone.
void WriteToneWave(const fs::path& file, int32_t rate, int32_t frames) {
  jxtest::ByteWriter w;
  const uint32_t bytes = static_cast<uint32_t>(frames * 2);
  w.Id("RIFF").U32(36 + bytes).Id("WAVE").Id("fmt ").U32(16).U16(1).U16(1).U32(rate).U32(rate * 2).U16(2).U16(16);
  w.Id("data").U32(bytes);
  for (int32_t t = 0; t < frames; ++t)
    w.U16(static_cast<uint16_t>(static_cast<int16_t>(std::lrint(2000.0 * std::sin(2 * M_PI * 1000.0 * t / rate)))));
  jxtest::WriteFileBytes(file, w.bytes());
}

double ToneLevel(const std::vector<int16_t>& v, int32_t from, int32_t count, double f) {
  std::complex<double> sum = 0.0;
  for (int32_t t = from; t < from + count; ++t) sum += static_cast<double>(v[t]) * std::polar(1.0, -2 * M_PI * f * t / 48000.0);
  return 2.0 * std::abs(sum) / count;
}

class VocoderCarrierDialog : public FftFilterDialog {
 protected:
  void SetUp() override {
    FftFilterDialog::SetUp();
    saved_ = ProjectStoreServiceSlot().Get();
    savedInsert_ = SetInsertServices(InsertServices{});
    savedModel_ = CurrentModelServiceSets();
    InstallFormatServices();
    InstallProjectFileServices();
    InstallNoiseSampleMixers();
  }
  void TearDown() override {
    ProjektInfo* carrier = dialog_ ? dialog_->Carrier() : nullptr;
    FftFilterDialog::TearDown();
    if (carrier && std::find(media_.begin(), media_.end(), carrier) == media_.end()) audiotest::DeleteProjektAndTexts(carrier);
    ProjectStoreServiceSlot().Update([&](ProjectStoreServices& s) { s = saved_; });
    SetInsertServices(savedInsert_);
    ExchangeModelServiceSets(savedModel_);
  }
  std::vector<std::string> ListedCarriers() {
    std::vector<std::string> names;
    CWnd* list = dialog_->GetDlgItem(CDSP6_TW::kCarrierList);
    const int n = list ? static_cast<int>(list->SendMessage(CB_GETCOUNT, 0, 0)) : 0;
    for (int i = 0; i < n; ++i) {
      char text[260] = {};
      list->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      names.emplace_back(text);
    }
    return names;
  }
  ProjectStoreServices saved_;
  InsertServices savedInsert_;
  ModelServiceSets savedModel_;
};

// The carrier list holds the waves of the carrier folder and the other
// loaded media with sound; OK takes the chosen wave as the carrier, and the
// object then vocoded carries the wave's tone from its start to its end.
TEST_F(VocoderCarrierDialog, TheChosenCarrierWaveIsLoadedOnOkAndTheObjectIsVocodedWithIt) {
  fs::create_directories(dir_ / "vocoder");
  WriteToneWave(dir_ / "vocoder" / "Tone.wav", 48000, 12000);
  SampleInfo* other = NewSample(4800, 16);
  ASSERT_NE(other, nullptr);
  ProjektInfo* strings = media_.back();
  std::snprintf(strings->pi_FileName, sizeof(strings->pi_FileName), "%s", "Strings.wav");
  Open(CDSP6_TW::kVocoderKind);
  EXPECT_EQ(ListedCarriers(), (std::vector<std::string>{"Tone", "Strings.wav"}));
  CWnd* list = dialog_->GetDlgItem(CDSP6_TW::kCarrierList);
  EXPECT_EQ(list->SendMessage(CB_GETCURSEL, 0, 0), 0);
  Click(IDOK);
  ASSERT_TRUE(dialog_->ClosedWithOk());
  ProjektInfo* carrier = dialog_->Carrier();
  ASSERT_NE(carrier, nullptr);
  ASSERT_NE(OfflineVocoderCarrier().carrier, nullptr);
  EXPECT_EQ(OfflineVocoderCarrier().carrier->si_Length, 12000);
  // The object (the modulator) is noise; vocoded, it sounds the carrier's tone.
  ASSERT_TRUE(ApplyOfflineSpectralFilter(object_));
  const std::vector<int16_t> out = Get<int16_t>(reinterpret_cast<SampleInfo*>(object_->pi_SampleInfoList.mlh_Head));
  const double early = ToneLevel(out, 4000, 8000, 1000.0), late = ToneLevel(out, 38000, 8000, 1000.0);
  EXPECT_GT(early, 100.0);
  EXPECT_GT(late, 0.5 * early);
  EXPECT_LT(ToneLevel(out, 38000, 8000, 3000.0), 0.1 * late);
}

// The second opening lists the carrier used last first, a loaded one
// found by its name without the folder's wave.
TEST_F(VocoderCarrierDialog, TheCarrierUsedLastComesFirstAndWithoutAnyCarrierNothingIsTaken) {
  Open(CDSP6_TW::kVocoderKind);
  EXPECT_TRUE(ListedCarriers().empty());
  Click(IDOK);
  EXPECT_EQ(dialog_->Carrier(), nullptr);
  dialog_->DestroyWindow();
  SampleInfo* a = NewSample(4800, 16);
  ProjektInfo* first = media_.back();
  SampleInfo* b = NewSample(4800, 16);
  ProjektInfo* second = media_.back();
  ASSERT_TRUE(a && b);
  std::snprintf(first->pi_FileName, sizeof(first->pi_FileName), "%s", "Alpha.wav");
  std::snprintf(second->pi_FileName, sizeof(second->pi_FileName), "%s", "Beta.wav");
  Open(CDSP6_TW::kVocoderKind);
  ASSERT_EQ(ListedCarriers(), (std::vector<std::string>{"Alpha.wav", "Beta.wav"}));
  dialog_->SendDlgItemMessage(CDSP6_TW::kCarrierList, CB_SETCURSEL, 1, 0);
  Click(IDOK);
  EXPECT_EQ(dialog_->Carrier(), second);
  dialog_->DestroyWindow();
  Open(CDSP6_TW::kVocoderKind);
  EXPECT_EQ(ListedCarriers(), (std::vector<std::string>{"Beta.wav", "Alpha.wav"}));
}

// The carrier's play button plays the chosen carrier and stops it again; OK
// first stops a running preview, then closes.
TEST_F(VocoderCarrierDialog, ThePlayButtonPlaysTheChosenCarrierAndOkStopsThePreview) {
  // Whatever an earlier test left playing or toggled starts from idle.
  StopPreviewPlayback();
  jxtest::PumpAsTheProgram();
  PlaybackToggleState = 0;
  ASSERT_FALSE(PlaybackIsPlaying);
  InstallSpectralPreviewFeeder();
  fs::create_directories(dir_ / "vocoder");
  WriteToneWave(dir_ / "vocoder" / "Tone.wav", 48000, 48000);
  Open(CDSP6_TW::kVocoderKind);
  Click(CDSP6_TW::kPlayCarrier);
  ASSERT_NE(dialog_->Carrier(), nullptr);
  EXPECT_EQ(OfflineVocoderCarrier().carrier->si_Length, 48000);
  EXPECT_TRUE(PlaybackIsPlaying);
  EXPECT_EQ(PlayUnits[0].pu_Project, dialog_->Carrier());
  Click(CDSP6_TW::kPlayCarrier);
  EXPECT_FALSE(PlaybackIsPlaying);
  Click(CDSP6_TW::kPreview);
  ASSERT_TRUE(dialog_->PreviewPlaying());
  Click(IDOK);
  EXPECT_FALSE(PlaybackIsPlaying);
  EXPECT_FALSE(dialog_->PreviewPlaying());
  EXPECT_TRUE(dialog_->ClosedWithOk());
  jxtest::PumpAsTheProgram();
  CloseAllPlayUnits();
  SetSpectralPreviewSource({});
}

// The carrier waves the dialog loaded go with Cancel; OK keeps only the one
// the object is vocoded with. A carrier loaded before stays either way.
TEST_F(VocoderCarrierDialog, CancelClosesTheCarrierWavesItLoadedAndOkKeepsOnlyTheChosenOne) {
  StopPreviewPlayback();
  jxtest::PumpAsTheProgram();
  PlaybackToggleState = 0;
  ASSERT_FALSE(PlaybackIsPlaying);
  fs::create_directories(dir_ / "vocoder");
  WriteToneWave(dir_ / "vocoder" / "Hum.wav", 48000, 4800);
  WriteToneWave(dir_ / "vocoder" / "Tone.wav", 48000, 4800);
  const std::string folder = (dir_ / "vocoder").string();
  auto loaded = [&](const char* wave) { return FindMediaProjektByPath(wave, folder.c_str()); };
  // Each carrier chosen and played once, then stopped.
  auto playEach = [&](std::initializer_list<int> entries) {
    for (int entry : entries) {
      dialog_->SendDlgItemMessage(CDSP6_TW::kCarrierList, CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
      Click(CDSP6_TW::kPlayCarrier);
      EXPECT_TRUE(PlaybackIsPlaying) << entry;
      Click(CDSP6_TW::kPlayCarrier);
      EXPECT_FALSE(PlaybackIsPlaying) << entry;
    }
    CloseAllPlayUnits();
  };
  Open(CDSP6_TW::kVocoderKind);
  ASSERT_EQ(ListedCarriers(), (std::vector<std::string>{"Hum", "Tone"}));
  playEach({0, 1});
  ASSERT_NE(loaded("Hum.wav"), nullptr);
  ASSERT_NE(loaded("Tone.wav"), nullptr);
  Click(IDCANCEL);
  EXPECT_EQ(loaded("Hum.wav"), nullptr);
  EXPECT_EQ(loaded("Tone.wav"), nullptr);
  // The play unit no longer names the wave it played last.
  EXPECT_EQ(PlayUnits[0].pu_Project, nullptr);
  EXPECT_EQ(dialog_->Carrier(), nullptr);
  EXPECT_EQ(OfflineVocoderCarrier().carrier, nullptr);
  dialog_->DestroyWindow();
  // OK with Hum after both played: Hum stays for the processing.
  Open(CDSP6_TW::kVocoderKind);
  playEach({1, 0});
  Click(IDOK);
  ASSERT_TRUE(dialog_->ClosedWithOk());
  ProjektInfo* hum = loaded("Hum.wav");
  ASSERT_NE(hum, nullptr);
  EXPECT_EQ(dialog_->Carrier(), hum);
  EXPECT_EQ(loaded("Tone.wav"), nullptr);
  ASSERT_NE(OfflineVocoderCarrier().carrier, nullptr);
  dialog_->DestroyWindow();
  // Opened again, Hum is the carrier used last; Cancel leaves it loaded.
  Open(CDSP6_TW::kVocoderKind);
  playEach({0});
  Click(IDCANCEL);
  EXPECT_EQ(loaded("Hum.wav"), hum);
  EXPECT_EQ(dialog_->Carrier(), hum);
}

}  // namespace

namespace {

PlayListEntry* g_movieCurrent = nullptr;

// The dialog opened on a movie: the current object plays the second half of
// a wave whose first half is silence.
class FftFilterMovieDialog : public FftFilterDialog {
 protected:
  void SetUp() override {
    FftFilterDialog::SetUp();
    savedSets_ = CurrentModelServiceSets();
    ShellServiceSlot().Update([](ShellServices& s) { s.getCurrentObject = [] { return g_movieCurrent; }; });
    std::vector<int16_t> wave(96000, 0);
    std::mt19937 random(9);
    std::uniform_int_distribution<int> u(-6000, 6000);
    for (size_t i = 48000; i < wave.size(); ++i) wave[i] = static_cast<int16_t>(u(random));
    ASSERT_NE(NewMovie(1, 60000), nullptr);
    SampleInfo* source = NewSource("HalfQuiet", wave, 1);
    ASSERT_NE(source, nullptr);
    sourceMedia_ = media_.back();
    movieObject_ = AddObject(0, 1000, 48000, source, 48000);
    movieObject_->ple_SourceProjekt = sourceMedia_;
    g_movieCurrent = movieObject_;
    object_ = movie_;
    StopPreviewPlayback();
    jxtest::PumpAsTheProgram();
    PlaybackToggleState = 0;
  }
  void TearDown() override {
    StopPreviewPlayback();
    jxtest::PumpAsTheProgram();
    CloseAllPlayUnits();
    // "Play modulator" gave the source a mixer of its own.
    if (sourceMedia_ && GetMixMaster(sourceMedia_)) FreeProjectMixer(sourceMedia_);
    SetSpectralPreviewSource({});
    g_movieCurrent = nullptr;
    ExchangeModelServiceSets(savedSets_);
    FftFilterDialog::TearDown();
  }
  ModelServiceSets savedSets_;
  ProjektInfo* sourceMedia_ = nullptr;
  PlayListEntry* movieObject_ = nullptr;
};

// Opening analyses the object's part of its source, and the preview loops
// over that part.
TEST_F(FftFilterMovieDialog, TheDialogWorksOnTheCurrentObjectsRangeOfItsSource) {
  InstallSpectralPreviewFeeder();
  Open(CDSP6_TW::kFilterKind);
  const FilterCurveStore& c = OfflineFilterCurves();
  ASSERT_EQ(c.CurvesReady, 1);
  // The silent first half of the source would leave the spectrum empty.
  EXPECT_GT(c.sets[0].Base[100], 0.0f);

  Click(CDSP6_TW::kPreview);
  ASSERT_TRUE(dialog_->PreviewPlaying());
  EXPECT_EQ(PlayUnits[0].pu_Project, sourceMedia_);
  SpectralPreviewSource s = SpectralPreviewSourceNow();
  EXPECT_EQ(s.start, 48000);
  EXPECT_EQ(s.frames, 48000);
  EXPECT_TRUE(jxtest::WaitFor("the feeder filling buffers",
                              [] { return SpectralPreviewSourceNow().position > 48000; }, {},
                              [] { jxtest::PumpAsTheProgram(); }));
  s = SpectralPreviewSourceNow();
  EXPECT_GE(s.position, 48000);
  EXPECT_LT(s.position, 96000);
  Click(CDSP6_TW::kPreview);
  EXPECT_FALSE(dialog_->PreviewPlaying());
}

// "Play modulator" plays the object's source alone as the object, at the
// movie's tempo, once over its whole length (a source left looping too).
TEST_F(FftFilterMovieDialog, PlayModulatorPlaysTheSourceAsTheCurrentObject) {
  movie_->pi_BPM = 96.0;
  sourceMedia_->pi_PlaySwitches = 0;
  Open(CDSP6_TW::kVocoderKind);
  Click(CDSP6_TW::kPlayObject);
  EXPECT_TRUE(PlaybackIsPlaying);
  EXPECT_EQ(PlayUnits[0].pu_Project, sourceMedia_);
  EXPECT_EQ(PlayUnits[0].pu_ProjectFlags, PLAY_LOOP_OFF);
  EXPECT_EQ(sourceMedia_->pi_PlayPLE[0], movieObject_);
  EXPECT_EQ(sourceMedia_->pi_RangeInfo.ri_Left, 0);
  EXPECT_EQ(sourceMedia_->pi_RangeInfo.ri_Right, sourceMedia_->pi_Size);
  EXPECT_DOUBLE_EQ(sourceMedia_->pi_BPM, 96.0);
  Click(CDSP6_TW::kPlayObject);
  EXPECT_FALSE(PlaybackIsPlaying);
  // Closed, the source keeps no object of the movie.
  Click(IDCANCEL);
  EXPECT_EQ(sourceMedia_->pi_PlayPLE[0], nullptr);
}

// In the program a space on one of the older skinned controls plays or stops
// the current movie; in this dialog it is the preview's alone, whichever
// control has the focus.
TEST_F(FftFilterMovieDialog, SpaceOnAFocusedSkinnedControlTogglesOnlyThePreview) {
  const LegacyControlServices saved = SetLegacyControlServices([] {
    LegacyControlServices s;
    s.hasCurrentProject = [] { return GetCurrentProject() != nullptr; };
    s.togglePlayback = [] { TogglePlayback(GetCurrentProject()); };
    return s;
  }());
  SetCurrentProject(movie_);
  InstallSpectralPreviewFeeder();
  Open(CDSP6_TW::kVocoderKind);
  const auto space = [] {
    JxInputKey(VK_SPACE, true, ' ');
    JxInputKey(VK_SPACE, false, ' ');
    jxtest::PumpAsTheProgram();
  };
  for (int id : {static_cast<int>(CDSP6_TW::kPreview), static_cast<int>(CDSP6_TW::kPlayCarrier),
                 static_cast<int>(CDSP6_TW::kVolume), static_cast<int>(CDSP6_TW::kSmoothing)}) {
    CWnd* control = dialog_->GetDlgItem(id);
    ASSERT_NE(control, nullptr) << id;
    control->SetFocus();
    space();
    EXPECT_TRUE(dialog_->PreviewPlaying()) << id;
    EXPECT_TRUE(PlaybackIsPlaying) << id;
    EXPECT_EQ(PlayUnits[0].pu_Project, sourceMedia_) << id;
    space();
    EXPECT_FALSE(dialog_->PreviewPlaying()) << id;
    EXPECT_FALSE(PlaybackIsPlaying) << id;
    jxtest::PumpAsTheProgram();
  }
  SetLegacyControlServices(saved);
  SetCurrentProject(nullptr);
}

// Without a current object there is nothing to analyse, hear or play.
TEST_F(FftFilterMovieDialog, WithoutACurrentObjectNothingRuns) {
  g_movieCurrent = nullptr;
  InstallSpectralPreviewFeeder();
  Open(CDSP6_TW::kVocoderKind);
  EXPECT_EQ(AnalyseCurveSet(movie_, 0.0f), 0);
  Click(CDSP6_TW::kPreview);
  EXPECT_FALSE(dialog_->PreviewPlaying());
  Click(CDSP6_TW::kPlayObject);
  EXPECT_FALSE(PlaybackIsPlaying);
}

// The freehand filter and the vocoder stand on the skin's dialog ground with
// the skin's text, as the program's other dialogs do.
TEST_F(FftFilterDialog, BothKindsShowTheSkinsGroundAndText) {
  const struct {
    int32_t kind;
    int labels[4];  // "Curve:", "Freq:", "Level:", "Draw:"
  } kinds[] = {{CDSP6_TW::kFilterKind, {5102, 5103, 5104, 5106}}, {CDSP6_TW::kVocoderKind, {5107, 5108, 5109, 5111}}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    Open(k.kind);
    HWND w = dialog_->GetSafeHwnd();
    const PlainDialogColours skin = SkinPlainDialogColours();
    ASSERT_NE(skin.ground, CMyBeautyDialog::kBackground) << "the shipped skin gives its own dialog colour";
    const QImage image = jxtest::PaintedDialog(w);
    // The view is painted into the dialog over the hidden place 578.
    jxtest::ExpectGroundBetweenTheControls(w, image, skin.ground, {578});
    for (int label : k.labels) {
      SCOPED_TRACE(label);
      EXPECT_GT(jxtest::InkOfControl(w, image, label, skin.text), 10);
      EXPECT_EQ(jxtest::InkOfControl(w, image, label, RGB(0, 0, 0)), 0);
    }
    dialog_->DestroyWindow();
    jxtest::PumpAsTheProgram();
    dialog_.reset();
  }
}

// The faders are drawn on the skin's dark look, not a light-grey 3-D one: no
// pixel of a fader, thumb included, has the light scheme's grey, white or
// shadow; outside its thumb none is lighter than the skin's lit edge, and the
// thumb stands out lighter than its well.
TEST_F(FftFilterDialog, TheFadersWellsAndThumbsAreDarkLikeTheSkin) {
  const jxtest::ProgramFolderPictures pictures;
  auto brightness = [](QRgb p) { return qRed(p) + qGreen(p) + qBlue(p); };
  const int litEdge = 104 + 112 + 128;
  const struct {
    int32_t kind;
    std::vector<int> faders;
  } kinds[] = {{CDSP6_TW::kFilterKind, {CDSP6_TW::kVolume}},
               {CDSP6_TW::kVocoderKind,
                {CDSP6_TW::kVolume, CDSP6_TW::kSmoothing, CDSP6_TW::kNoiseLevel, CDSP6_TW::kPulseLevel,
                 CDSP6_TW::kPulsePitch, CDSP6_TW::kObjectLevel}}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    Open(k.kind);
    HWND w = dialog_->GetSafeHwnd();
    const QImage image = jxtest::PaintedDialog(w);
    for (int id : k.faders) {
      SCOPED_TRACE(id);
      TW_Fader* fader = dialog_->Fader(id);
      ASSERT_NE(fader, nullptr);
      for (COLORREF light : {RGB(192, 192, 192), RGB(255, 255, 255), RGB(128, 128, 128)})
        EXPECT_EQ(jxtest::InkOfControl(w, image, id, light), 0) << std::hex << light;
      RECT r{};
      fader->GetWindowRect(&r);
      ::MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
      RECT thumb = fader->GetThumbRect();
      ::MapWindowPoints(fader->GetSafeHwnd(), w, reinterpret_cast<POINT*>(&thumb), 2);
      int lighter = 0, looked = 0, wellBrightest = 0, thumbBrightest = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          const int b = brightness(image.pixel(x, y));
          if (y >= thumb.top && y < thumb.bottom && x >= thumb.left && x < thumb.right) {
            thumbBrightest = std::max(thumbBrightest, b);
            continue;
          }
          if (y >= thumb.top - 1 && y < thumb.bottom + 1) continue;
          ++looked;
          wellBrightest = std::max(wellBrightest, b);
          if (b > litEdge) ++lighter;
        }
      EXPECT_GT(looked, 1000);
      EXPECT_EQ(lighter, 0);
      EXPECT_GT(thumbBrightest, wellBrightest + 100);
    }
    dialog_->DestroyWindow();
    jxtest::PumpAsTheProgram();
    dialog_.reset();
  }
}

// The three bars beside and under the graph show a groove between their
// arrows, not the dialog's ground with a lone thumb on it.
TEST_F(FftFilterDialog, TheViewsScrollBarsShowTheirGrooveBetweenTheArrows) {
  for (int32_t kind : {CDSP6_TW::kFilterKind, CDSP6_TW::kVocoderKind}) {
    SCOPED_TRACE(kind);
    Open(kind);
    HWND w = dialog_->GetSafeHwnd();
    const PlainDialogColours skin = SkinPlainDialogColours();
    const QImage image = jxtest::PaintedDialog(w);
    for (int id : {CDSP6_TW::kScrollX, CDSP6_TW::kZoomY, CDSP6_TW::kZoomYFilter}) {
      SCOPED_TRACE(id);
      HWND bar = ::GetDlgItem(w, id);
      ASSERT_NE(bar, nullptr);
      RECT r{};
      ::GetWindowRect(bar, &r);
      const int area = (r.right - r.left) * (r.bottom - r.top);
      ASSERT_GT(area, 0);
      const int groove = jxtest::InkOfControl(w, image, id, ::GetSysColor(COLOR_SCROLLBAR));
      EXPECT_GT(groove, area / 4) << "the groove's colour inside the bar";
      EXPECT_LT(jxtest::InkOfControl(w, image, id, skin.ground), area / 10) << "the dialog's ground inside the bar";
    }
    dialog_->DestroyWindow();
    jxtest::PumpAsTheProgram();
    dialog_.reset();
  }
}

}  // namespace
