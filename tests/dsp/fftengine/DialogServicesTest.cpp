// The services the spectral dialogs call on their engine: noise prints of a
// stretch of a track, the peak-free noise spectrum, the frame setup snapshot
// and the reset of a drawn filter curve.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/MovieFixture.h"
#include "audiofx/kernels/FftAccess.h"
#include "core/samples/SamplePages.h"
#include "core/system/Requesters.h"
#include "dsp/fftengine/FftEngine.h"
#include "records/Sample.h"

namespace audiotest {
namespace {

class SpectralDialogServices : public MovieTest {
 protected:
  SampleInfo* NewTrack(const std::vector<int16_t>& values) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = "memory.wav";
    params.npp_DirName = "";
    params.npp_SampleRate = kRate;
    params.npp_Sample.sp_Length = static_cast<int32_t>(values.size());
    params.npp_Sample.sp_Bits = 16;
    params.npp_Sample.sp_Flags = SF_MEMORY;
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    if (!media) return nullptr;
    media_.push_back(media);
    auto* track = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
    VPointer* p = CreateVPointer(track, 0, VP_WRITE, 2, __FILE__, __LINE__);
    for (int16_t v : values) {
      *VPointerData<int16_t>(p) = v;
      VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
    return track;
  }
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
  ScriptedRequesters requesters;
  ASSERT_EQ(engine.AnalyseNoisePrint(track, 0, 1000, 1000, 0, 0, 1, 0), 1);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("not long enough"), std::string::npos);
  const float* print = engine.m_pParams->GetSpectralBufferByName("Analysebuffer");
  ASSERT_NE(print, nullptr);
  int32_t peak = 0;
  for (int32_t k = 1; k < 1024; ++k)
    if (print[k] > print[peak]) peak = k;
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

TEST(SpectralPeakEnvelope, WithoutPeakSearchEveryBinKeepsItsPowerAndLongFramesStayInTheirTables) {
  CFFTMBFX engine(kEngineCompound, 1, 1, 2048);
  std::vector<float> frame(258), copy;
  for (int32_t i = 0; i < 256; ++i) frame[static_cast<size_t>(i)] = static_cast<float>(std::sin(0.3 * i) + 0.1 * i);
  copy = frame;
  std::vector<float> result(130, -1.0f);
  engine.ComputePeakEnvelope(frame.data(), 256, result.data());
  RealFftForward(copy.data(), 256);
  for (int32_t k = 0; k <= 128; ++k)
    EXPECT_FLOAT_EQ(result[static_cast<size_t>(k)], copy[2 * k] * copy[2 * k] + copy[2 * k + 1] * copy[2 * k + 1]) << k;
  // At N = 8192 the tables follow the length (a fixed 1025 entries overran).
  std::vector<float> big(8194, 0.0f), out(4098, 0.0f);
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
  float* draw = engine.m_pParams->GetSpectralChannelBuffer(10, 1024);
  float* analysis = engine.m_pParams->GetSpectralBuffer(13, 1024);
  ASSERT_NE(draw, nullptr);
  ASSERT_NE(analysis, nullptr);
  for (int32_t i = 0; i < 1024; ++i) draw[i] = 0.5f, analysis[i] = static_cast<float>(i);
  engine.ResetFilterCurve();
  EXPECT_EQ(draw[10], 1.0f);
  ASSERT_NE(engine.m_pFrameSpectra->arrays[kFilterCurve], nullptr);
  EXPECT_EQ(engine.m_pFrameSpectra->arrays[kFilterCurve][10], 10.0f);
  EXPECT_EQ(engine.RunDialogModal(nullptr, nullptr), 2);
}

}  // namespace
}  // namespace audiotest
