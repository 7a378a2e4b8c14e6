// The services the spectral dialogs call on their engine: noise prints of a
// stretch of a track, the peak-free noise spectrum, the frame setup snapshot
// and the reset of a drawn filter curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/MovieFixture.h"
#include "audiofx/kernels/FftAccess.h"
#include "core/samples/Progress.h"
#include "core/samples/SamplePages.h"
#include "core/system/Requesters.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/fftengine/MemoryTrack.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Sample.h"

namespace audiotest {
namespace {

// Makes tracks held in memory for the tests. NewTrack also records each track's media in media_,
// where a test can reach its range.
class SpectralDialogServices : public MovieTest {
 protected:
  SampleInfo* NewTrack(const std::vector<int16_t>& values, int32_t rate = kRate) {
    return dsptest::NewMemoryTrack(values, rate, &media_);
  }
  // The sine makes `bin` cycles in N samples, so an analysis of length N finds it on exactly that
  // bin. Bin 64 of 2048 has a period of 32 samples.
  static std::vector<int16_t> Sine(int32_t n, double bin, int32_t N) {
    std::vector<int16_t> s(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * bin * i / N));
    return s;
  }
};

TEST_F(SpectralDialogServices, AShortNoiseSampleSaysSoAndStillFillsTheAnalysisBufferWithoutGaps) {
  // 1000 samples of a sine on bin 64 of 2048: the one frame repeats them.
  SampleInfo* track = NewTrack(Sine(1000, 64.0, 2048));
  ASSERT_NE(track, nullptr);
  CFFTMBFX engine(kEngineCompound, 1, 1, 2048);
  engine.m_pNoiseFrameSetup->frameLength = 2048;
  // Collects the message boxes raised while it exists, so the test can count them and read their
  // text.
  ScriptedRequesters requesters;
  ASSERT_EQ(engine.AnalyseNoisePrint(track, 0, 1000, 1000, 0, 0, 1, 0), 1);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("not long enough"), std::string::npos);
  const float* print = engine.m_pParams->GetSpectralBufferByName("Analysebuffer");
  ASSERT_NE(print, nullptr);
  int32_t peak = 0;
  for (int32_t k = 1; k < 1024; ++k)
    if (print[k] > print[peak]) peak = k;
  // One bin of tolerance is left because 1000 samples are 31.25 periods, so the phase jumps
  // wherever the stretch repeats. The level check that follows needs 0.6 of the full 400000, or
  // 240000, which half the energy from a zero-filled frame would miss.
  EXPECT_NEAR(peak, 64, 1);
  // Repeated samples, not zeros: the sine's energy is all there (a frame of
  // 1000 samples and 1048 zeros would hold half of it).
  EXPECT_GT(print[peak], 0.6f * 8000.0f * 2048.0f / 2.0f / 2048.0f * 100.0f);
  // At N = 1024 the stretch is long enough.
  ScriptedRequesters quiet;
  engine.m_pNoiseFrameSetup->frameLength = 1024;
  EXPECT_EQ(engine.AnalyseNoisePrint(track, 0, 1000, 1000, 0, 0, 1, 0), 1);
  EXPECT_EQ(quiet.Shown().size(), 1u);  // 1000 < 1024: the other text
}

// The analysis of a selection takes the stretch its target asks for: a tone
// that fills only part of the track shows at full strength in the analysis
// exactly when the stretch lies inside it.
TEST_F(SpectralDialogServices, ASelectionIsAnalysedOverTheStretchItsTargetAsksFor) {
  struct Case {
    int16_t target;
    int32_t left, right;
    float seconds;
    int32_t toneFrom, toneTo;
    bool toneSeen;
  };
  // Target 1 takes its stretch from the start of the range, target 3 the one that ends with it. At
  // 44100 Hz, 0.5 s from 0 ends at 22050, just before the tone at 22100; 1 s up to 101000 begins
  // at 56900, just after a tone that stops at 56800.
  const Case cases[] = {
      {1, 0, 50000, 2.0f, 0, 50000, true},         // the range is shorter than 2 s: all 50000
      {1, 0, 50000, 0.5f, 22100, 50000, false},    // 22050 samples from the start
      {3, 1000, 101000, 1.0f, 56900, 101000, true},  // 44100 samples ending at the range's end
      {3, 1000, 101000, 1.0f, 1000, 56800, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toneFrom);
    std::vector<int16_t> values(110000, 0);
    for (int32_t i = c.toneFrom; i < c.toneTo; ++i)
      values[static_cast<size_t>(i)] = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 64.0 * i / 2048));
    SampleInfo* track = NewTrack(values, 44100);
    ASSERT_NE(track, nullptr);
    // The media added last belongs to the track just made.
    ProjektInfo* media = media_.back();
    media->pi_RangeInfo.ri_Left = c.left;
    media->pi_RangeInfo.ri_Right = c.right;
    CFFTMBFX engine(kEngineCompound, 1, 1, 2048);
    engine.m_pFrameSetup->frameLength = 2048;
    engine.m_pNoiseFrameSetup->frameLength = 2048;
    engine.m_pFrameSpectra->frameLength = 2048;
    engine.m_pFrameSetup->analysisTarget = c.target;
    engine.m_pFrameSpectra->analysisRequested = 1;
    // Target 3's curve is the dialog's own.
    std::vector<float> dialogCurve(2048, 0.0f);
    if (c.target == 3) engine.m_pFrameSpectra->arrays[6] = dialogCurve.data();
    ASSERT_EQ(engine.AnalyseSelection(media, media, c.seconds), 1);
    // The result is found in a different place for each target: target 1 in the engine's named
    // buffer, target 3 in the curve lent to it.
    const float* curve = c.target == 1 ? engine.m_pParams->GetSpectralBufferByName("Analysebuffer")
                                       : engine.m_pFrameSpectra->arrays[6];
    ASSERT_NE(curve, nullptr);
    // A full-strength tone reads 8000 / 2 * 100 = 400000. Seen means above 360000 and not seen
    // means below 4000, so a stretch that is partly wrong fails either way.
    const float full = 8000.0f * 2048.0f / 2.0f / 2048.0f * 100.0f;
    if (c.toneSeen) EXPECT_GT(curve[64], 0.9f * full);
    else EXPECT_LT(curve[64], 0.01f * full);
    engine.m_pFrameSpectra->arrays[6] = nullptr;
  }
}

// The recording lambda captures nothing, so the texts are gathered in a static that it can reach
// by name. The static lives on between uses and has to be cleared before each one.
std::vector<std::string>& ProgressTexts() {
  static std::vector<std::string> texts;
  return texts;
}

// An offline run and an analysis show their frames in the progress display
// with their texts and end it.
TEST_F(SpectralDialogServices, AnOfflineRunAndAnAnalysisShowTheirProgressAndEndIt) {
  ProgressDisplayServices recorder;
  recorder.showProgressText = [](const char* text, int32_t, int32_t, int32_t) { ProgressTexts().push_back(text); };
  // The display services are shared by the whole program; the old ones are kept here and put back
  // before the texts are compared.
  const ProgressDisplayServices old = SetProgressDisplayServices(recorder);
  ProgressTexts().clear();
  SampleInfo* track = NewTrack(Sine(40000, 64.0, 2048));
  ASSERT_NE(track, nullptr);
  CFFTMBFX engine(kEngineCompound, 1, 1, 2048);
  engine.m_pFrameSetup->frameLength = 2048;
  engine.m_pFrameSetup->windowCode = 3;
  engine.m_pNoiseFrameSetup->frameLength = 2048;
  // The frame lengths are set before the buffers are allocated.
  engine.AllocateBuffers();
  // Turning real time off makes the next call an offline run over the 40000 samples.
  engine.m_pRunState->realTime = 0;
  engine.ProcessSpectralBlocks(track, nullptr, 3, 0, nullptr, 0, 1, 40000, 0, 40000, 1, 1, 0, 0, 2, nullptr);
  EXPECT_EQ(ProgressDisplayActive, 0);
  engine.m_pFrameSetup->analysisTarget = 1;
  engine.RunSpectralAnalysis(0, track, nullptr, 0, 40000, 40000, 40000, 0, 1, 1, 1, 0, 0);
  EXPECT_EQ(ProgressDisplayActive, 0);
  SetProgressDisplayServices(old);
  // Exactly two texts: each of the two runs announces itself once, however many frames it works
  // through.
  ASSERT_EQ(ProgressTexts().size(), 2u);
  EXPECT_EQ(ProgressTexts()[0], "Filtering...");
  EXPECT_EQ(ProgressTexts()[1], "Freehand draw filter");
}

TEST(SpectralPeakEnvelope, WithoutPeakSearchEveryBinKeepsItsPowerAndLongFramesStayInTheirTables) {
  CFFTMBFX engine(kEngineCompound, 1, 1, 2048);
  std::vector<float> frame(258), copy;
  for (int32_t i = 0; i < 256; ++i) frame[static_cast<size_t>(i)] = static_cast<float>(std::sin(0.3 * i) + 0.1 * i);
  // The copy is taken before the engine sees the frame, because the reference transform works in
  // place and needs the original samples.
  copy = frame;
  // 256 points give bins 0 to 128. The fill of -1 cannot pass for a power, so a bin left out would
  // fail.
  std::vector<float> result(130, -1.0f);
  engine.ComputePeakEnvelope(frame.data(), 256, result.data());
  RealFftForward(copy.data(), 256);
  for (int32_t k = 0; k <= 128; ++k)
    EXPECT_FLOAT_EQ(result[static_cast<size_t>(k)], copy[2 * k] * copy[2 * k] + copy[2 * k + 1] * copy[2 * k + 1]) << k;
  // At N = 8192 the tables follow the length (a fixed 1025 entries overran).
  std::vector<float> big(8194, 0.0f), out(4098, 0.0f);
  // The tone sits on bin 1500, beyond the 1025 entries that a frame of 2048 points would need.
  for (int32_t i = 0; i < 8192; ++i) big[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * M_PI * 1500.0 * i / 8192));
  engine.ComputePeakEnvelope(big.data(), 8192, out.data());
  EXPECT_GE(out[1500], 0.0f);
}

TEST(SpectralFrameSetupSnapshot, ASavedSetupIsUnchangedUntilAFieldMovesAndAFractionalScrollAlwaysCounts) {
  CFFTMBFX engine(kEngineCompound, 1, 1, 2048);
  engine.m_pFrameSetup->windowCode = 3;
  engine.SaveFrameSetupSnapshot();
  EXPECT_EQ(engine.FrameSetupChanged(), 0);
  engine.m_pFrameSetup->windowCode = 4;
  EXPECT_EQ(engine.FrameSetupChanged(), 1);
  // Saving again takes in window code 4, so the change reported at the end comes from the
  // fractional scroll alone, even though that was saved too.
  engine.SaveFrameSetupSnapshot();
  engine.m_pFrameSetup->ScrollX = 2.5f;
  engine.SaveFrameSetupSnapshot();
  EXPECT_EQ(engine.FrameSetupChanged(), 1);
}

TEST(SpectralFilterCurve, AResetTakesTheAnalysisIntoTheFilterCurveAndFlattensTheDrawing) {
  CFFTMBFX engine(kEngineCompound, 1, 1, 2048);
  engine.m_pFrameSetup->frameLength = 2048;
  engine.m_pFrameSpectra->frameLength = 2048;
  engine.m_pNoiseFrameSetup->frameLength = 2048;
  engine.AllocateBuffers();
  engine.m_pFrameSetup->analysisTarget = 1;
  // Both buffers are fetched with 1024 values, half the frame length.
  float* draw = engine.m_pParams->GetSpectralChannelBuffer(10, 1024);
  float* analysis = engine.m_pParams->GetSpectralBuffer(13, 1024);
  ASSERT_NE(draw, nullptr);
  ASSERT_NE(analysis, nullptr);
  // The ramp gives each bin its own value, so the 10.0 found at bin 10 of the filter curve proves
  // that the analysis was copied bin for bin. The drawing starts at 0.5 so that its reset to 1.0
  // is visible.
  for (int32_t i = 0; i < 1024; ++i) draw[i] = 0.5f, analysis[i] = static_cast<float>(i);
  engine.ResetFilterCurve();
  EXPECT_EQ(draw[10], 1.0f);
  ASSERT_NE(engine.m_pFrameSpectra->arrays[kFilterCurve], nullptr);
  EXPECT_EQ(engine.m_pFrameSpectra->arrays[kFilterCurve][10], 10.0f);
  EXPECT_EQ(engine.RunDialogModal(nullptr, nullptr), 2);
}

}  // namespace
}  // namespace audiotest

TEST(SpectralComboBoxSelection, APresetListLosesItsSelectionAndMissingWindowsDoNothing) {
  HWND top = CreateWindowEx(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  // For a child window the menu argument carries the control's identifier, here 992.
  HWND combo = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 160, 100, top,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(992)), nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  for (const char* s : {"Telephone", "Radio"}) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  CWnd dialog;
  dialog.Attach(top);
  // No control has the identifier 991: the call returns 0 and the selected entry, index 1, stays
  // as it was.
  EXPECT_EQ(ClearComboBoxSelection(&dialog, 991), 0);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(ClearComboBoxSelection(&dialog, 992), 1);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  // Only the selection is gone; both entries remain in the list.
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
  // The dialog object gives up the handle before the window is destroyed, so it does not keep a
  // dead one.
  dialog.Detach();
  DestroyWindow(top);
  CWnd windowless;
  EXPECT_EQ(ClearComboBoxSelection(&windowless, 992), 0);
  EXPECT_EQ(ClearComboBoxSelection(nullptr, 992), 0);
}
