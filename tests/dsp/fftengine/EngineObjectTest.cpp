/*
 * Checks the engine object without processing a block: how parameters are reached by name or
 * number, which records an engine kind owns, how buffer memory is counted and how ring writes
 * wrap. Each engine is a local of its test body, so it is destroyed before TearDown closes the
 * effects handed to Keep.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/memory/TypedMemory.h"
#include "dsp/fftengine/EngineFixture.h"
#include "dsp/fftengine/FftEngine.h"

namespace dsptest {
namespace {

using SpectralEngineObject = EngineTest;

// With no denoiser effect attached, a denoiser name reads 0 even while the settings hold 5, and
// writing 9 leaves that 5 alone. Value 7 of the other set still reads back as written.
TEST_F(SpectralEngineObject, WithoutEffectsTheDenoiserSetReadsZeroAndTheFilterSetKeepsItsFields) {
  CFFTMBFX engine(kEngineCompound, 1, 0, 2048);
  CSpectralParamAccess* p = engine.m_pParams;
  engine.m_pDenoiseSettings->strength = 5.0f;
  EXPECT_EQ(p->GetSpectralParameter("ampfaktor"), 0.0f);
  p->SetSpectralParameter("ampfaktor", 9.0f);
  EXPECT_EQ(engine.m_pDenoiseSettings->strength, 5.0f);
  EXPECT_EQ(p->GetDehisserParameter("mix"), 0.0f);
  p->SetSpectralParameterValue(7, -12.5f, false);
  EXPECT_EQ(p->GetSpectralParameterValue(7, nullptr, nullptr, nullptr), -12.5f);
}

TEST_F(SpectralEngineObject, NamesAreExactAndFieldsStandInForMissingParameters) {
  CFFTMBFX engine(kEngineCompound, 1, 0, 2048);
  ParameterEffect* denoiser = Keep(new ParameterEffect({0, 1}));
  engine.m_pDenoiserEffect = denoiser;
  CSpectralParamAccess* p = engine.m_pParams;
  p->SetSpectralParameter("Mix", 12.0f);
  EXPECT_EQ(p->GetSpectralParameter("mix"), 12.0f);
  EXPECT_EQ(p->GetSpectralParameter("MIX"), 0.0f);
  // The value is cut to a whole number, not rounded: 2.9 becomes 2. The flag below likewise turns
  // 0.5 into 0.
  p->SetSpectralParameter("Length", 2.9f);
  EXPECT_EQ(engine.m_pDenoiseSettings->length, 2);
  p->SetSpectralParameter("HumNoiseRatio", 0.7f);
  EXPECT_FLOAT_EQ(p->GetSpectralParameter("HumNoiseRatio"), 0.7f);
  p->SetSpectralParameter("bypflag", 0.5f);
  EXPECT_EQ(p->GetSpectralParameter("bypflag"), 0.0f);
  p->SetSpectralParameter("bypflag", 1.0f);
  EXPECT_EQ(p->GetSpectralParameter("bypflag"), 1.0f);
  EXPECT_EQ(p->GetSpectralBufferByName("Drawbuffer"), nullptr);
  EXPECT_EQ(p->GetSpectralBufferByName("NBQKanal1"), engine.m_pDenoiseSettings->print1);
}

TEST_F(SpectralEngineObject, ADeclipperEngineHasNoFrameSpectra) {
  CFFTMBFX engine(kEngineDeclipper, 1, 0, 2048);
  EXPECT_EQ(engine.m_pFrameSpectra, nullptr);
  EXPECT_NE(engine.m_pRunState, nullptr);
  EXPECT_EQ(engine.m_pParams->GetSpectralChannelBuffer(10, 0), nullptr);
}

TEST_F(SpectralEngineObject, AllocatingTwiceTakesNothingTheSecondTimeAndAHeldReleaseFreesNothing) {
  CFFTMBFX engine(kEngineCompound, 1, 0, 2048);
  engine.AllocateBuffers();
  const int32_t used = Memory[MEMTYPE_VARNEK_ZERO].load();
  engine.AllocateBuffers();
  EXPECT_EQ(Memory[MEMTYPE_VARNEK_ZERO].load(), used);
  // While hold is set, a release must leave both the memory count and the arrays as they were. It
  // goes back to 0 before the engine leaves scope.
  engine.m_pFrameSpectra->hold = 1;
  engine.FreeFrameBuffers();
  EXPECT_EQ(Memory[MEMTYPE_VARNEK_ZERO].load(), used);
  EXPECT_NE(engine.m_pFrameSpectra->arrays[kDrawCurve], nullptr);
  EXPECT_EQ(engine.m_pFrameSpectra->arrays[kDrawCurve][2047], 1.0f);
  engine.m_pFrameSpectra->hold = 0;
}

TEST(SpectralRingTables, ADelayedStereoWriteLandsBehindTheCursorAndANullCursorReadsNothing) {
  std::vector<float> ring(1000, 0.0f);
  RingTable table[20] = {};
  table[9] = 1000;
  table[10] = reinterpret_cast<intptr_t>(ring.data());
  CFFTMBFX engine(kEngineDeclipper, 1, 0, 2048);
  engine.ResetRingSlot(table, 10);
  std::vector<float> source(200);
  for (int i = 0; i < 200; ++i) source[i] = static_cast<float>(i + 1);
  // The 200 values start 20 behind cursor 0: value 1 lands at 1000 - 20 = 980, value 20 at 999,
  // value 21 at 0 and value 200 at 179. The cursor counts frames, so it ends at 100.
  WriteRingDelayed(100, source.data(), 10, 1, 2, table, 10);
  EXPECT_EQ(table[12], 100);
  EXPECT_EQ(ring[980], 1.0f);  // 20 values behind the start, wrapped
  EXPECT_EQ(ring[179], 200.0f);
  // Slot 10 holds a null data pointer here, and the fives reveal whether the read touched the
  // destination.
  RingTable empty[20] = {};
  empty[9] = 1000;
  float destination[4] = {5, 5, 5, 5};
  ReadRingSlotA(2, destination, 0, 2, empty, 10);
  EXPECT_EQ(destination[0], 5.0f);
}

}  // namespace
}  // namespace dsptest
