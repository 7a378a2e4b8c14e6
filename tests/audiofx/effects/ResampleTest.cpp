/*
 * Drives the resampling effect with ramp signals, whose sample values name the input frame they
 * came from, so each expected output value is a position in the source. Started gives an effect
 * that is switched on, has its factor set and has passed GlobalPlayStart. Play then pulls
 * consecutive blocks through FillAudioBufferAsynchron, while other tests make a zero-length fill
 * first and call UserAsynchronCalc themselves. Those direct calls find their input through a
 * global default source, which a scope object sets and clears. The remaining tests cover the
 * factor and pitch parameters, the stored position and the factory.
 */
#include "audiofx/effects/Resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/EffectFormats.h"
#include "audiofx/support/TestEffects.h"

namespace {

// Lets unique_ptr end an effect through CloseEffect instead of delete, also when a failed ASSERT
// leaves the test early.
struct Closer {
  void operator()(CAudioEffect* e) const { e->CloseEffect(); }
};
using ResamplePtr = std::unique_ptr<CResampleEff, Closer>;

constexpr int32_t kFrames = 64;

// Input frame i: left i * 10 (16-bit) or i (float), right the negative.
template <class Sample>
afxtest::Source Ramp(int32_t frames, Sample step) {
  // Samples are interleaved, left then right. The longest 16-bit ramp here has 512 frames, so its
  // peak is 511 * 10 = 5110, well inside the 16-bit range.
  std::vector<Sample> values;
  for (int32_t i = 0; i < frames; ++i) {
    values.push_back(static_cast<Sample>(i * step));
    values.push_back(static_cast<Sample>(-i * step));
  }
  afxtest::Source source;
  source.data = afxtest::Bytes(values);
  return source;
}

// Parameter 0 is the factor. The start result is checked with EXPECT because ASSERT returns
// without a value and cannot be used in a function that returns one.
ResamplePtr Started(float factor) {
  ResamplePtr r(new CResampleEff);
  r->SetEffectOn(true, true, false);
  r->SetParameterValueById(0, factor, true, true);
  EXPECT_EQ(r->GlobalPlayStart(nullptr), 0);
  return r;
}

// Blocks of kFrames output frames through the framework's asynchronous entry.
template <class Sample>
std::vector<Sample> Play(CAudioEffect* effect, int32_t format, afxtest::Source* source, int32_t blocks) {
  AfxOwnerData owner;
  owner.data = source;
  std::vector<Sample> all;
  for (int32_t b = 0; b < blocks; ++b) {
    // Two samples per frame: a block is 256 bytes for 16-bit and 512 for float. The fill call
    // takes its size in bytes but its start position, b * kFrames, in output frames.
    std::vector<Sample> out(2 * kFrames);
    EXPECT_EQ(effect->FillAudioBufferAsynchron(reinterpret_cast<uint8_t*>(out.data()),
                                               static_cast<int32_t>(out.size() * sizeof(Sample)), &owner,
                                               b * kFrames, format, format, &afxtest::SourceFill),
              0);
    // Blocks are joined so that the callers can check one unbroken sequence; a position lost
    // between two calls would show at frame 64 or 128.
    all.insert(all.end(), out.begin(), out.end());
  }
  return all;
}

// Direct calls carry no owner: the fill reads the default source.
struct DefaultSourceScope {
  explicit DefaultSourceScope(afxtest::Source* source) { afxtest::DefaultSource() = source; }
  // Clears the global pointer, which would otherwise outlive the test's local source. The scope
  // must be declared after that source, so that it is destroyed first.
  ~DefaultSourceScope() { afxtest::DefaultSource() = nullptr; }
};

}  // namespace

TEST(ResampleEffect, FactorTwoOn16BitReadsEveryOtherFrameTwoOn) {
  ResamplePtr r = Started(2.0f);
  afxtest::Source source = Ramp<int16_t>(8 * kFrames, 10);
  const std::vector<int16_t> out = Play<int16_t>(r.get(), kAfxStereo16, &source, 3);
  // Output frame k holds the input at (k + 1) * factor. With factor 2 the last one, k = 191, reads
  // frame 384, so the 512-frame ramp does not run out.
  for (int32_t k = 0; k < 3 * kFrames; ++k) {
    ASSERT_EQ(out[2 * k], (2 * k + 2) * 10) << "frame " << k;
    ASSERT_EQ(out[2 * k + 1], -(2 * k + 2) * 10) << "frame " << k;
  }
  // A whole-number step leaves no fraction between input frames, so the position word is back at
  // zero after the last block.
  EXPECT_EQ(r->PositionWord(), 0u);
}

TEST(ResampleEffect, FactorHalfOnFloatAlternatesFramesAndMidpoints) {
  ResamplePtr r = Started(0.5f);
  afxtest::Source source = Ramp<float>(4 * kFrames, 1.0f);
  const std::vector<float> out = Play<float>(r.get(), kAfxStereoFloat, &source, 3);
  for (int32_t k = 0; k < 3 * kFrames; ++k) {
    // Even frames lie halfway between input frames k/2 and k/2 + 1.
    ASSERT_FLOAT_EQ(out[2 * k], (k + 1) * 0.5f) << "frame " << k;
    // The same rule with factor 0.5: k = 0 gives 0.5, halfway between frames 0 and 1, and k = 1
    // gives exactly frame 1.
    ASSERT_FLOAT_EQ(out[2 * k + 1], -(k + 1) * 0.5f) << "frame " << k;
  }
}

TEST(ResampleEffect, FactorOneAndBypassLagOneFrameAndReportSpeedOne) {
  struct Case {
    const char* name;
    float factor;
    bool bypassed;
  };
  // The second case keeps its factor of 2 but is bypassed, so it must deliver the same frames as
  // factor 1 and also report a speed of 1.
  for (const Case& c : {Case{"factor 1", 1.0f, false}, Case{"bypassed at 2", 2.0f, true}}) {
    SCOPED_TRACE(c.name);
    ResamplePtr r = Started(c.factor);
    if (c.bypassed) r->SetEffectBypass(true, true, false);
    afxtest::Source source = Ramp<int16_t>(4 * kFrames, 10);
    DefaultSourceScope scope(&source);
    AfxOwnerData owner;
    owner.data = &source;
    // A zero-length call sets up the fill and starts local play.
    ASSERT_EQ(r->FillAudioBufferAsynchron(nullptr, 0, &owner, 0, kAfxStereo16, kAfxStereo16, &afxtest::SourceFill), 1);
    // Argument 1 selects the 16-bit state, matching the format of the fill.
    ASSERT_EQ(r->InitResampleState(1), 0);
    std::vector<int16_t> all;
    for (int32_t b = 0; b < 2; ++b) {
      std::vector<int16_t> out(2 * kFrames);
      AfxTempoRecord record;
      // No case expects -1, so a record that the call left alone is told apart from a reported
      // speed.
      record.factor = -1.0f;
      ASSERT_EQ(r->UserAsynchronCalc(reinterpret_cast<uint8_t*>(out.data()), 4 * kFrames, &record, nullptr), 0);
      EXPECT_EQ(record.factor, 1.0f);
      all.insert(all.end(), out.begin(), out.end());
    }
    // Runs across both blocks: k = 0 gives 10 and k = 127 gives 1280.
    for (int32_t k = 0; k < 2 * kFrames; ++k) ASSERT_EQ(all[2 * k], (k + 1) * 10) << "frame " << k;
  }
}

// Pitch, parameter 1, is 12 * log2(factor) in semitones: factor 2 is 12 and -12 is factor 0.5.
// Setting either parameter updates the other, and at factor 1 the effect no longer counts as
// audible.
TEST(ResampleEffect, FactorAndPitchFollowEachOther) {
  ResamplePtr r = Started(2.0f);
  EXPECT_NEAR(r->GetParameterValueById(1), 12.0f, 1e-4f);
  r->SetParameterValueById(1, -12.0f, true, true);
  EXPECT_NEAR(r->GetParameterValueById(0), 0.5f, 1e-6f);
  EXPECT_TRUE(r->HasAudibleEffect(0));
  r->SetParameterValueById(0, 1.0f, true, true);
  EXPECT_NEAR(r->GetParameterValueById(1), 0.0f, 1e-6f);
  EXPECT_FALSE(r->HasAudibleEffect(0));
  EXPECT_NEAR(RatioToSemitones(1.5), 7.01955, 1e-4);
  EXPECT_NEAR(SemitonesToRatio(7.01955), 1.5, 1e-5);
}

TEST(ResampleEffect, StoredFactorsBelowTheMinimumAreLimitedAndZeroSilences) {
  struct Case {
    float stored;
    float reported;  // -1: no report, the block is silent
  };
  for (const Case& c : {Case{0.000005f, 0.00001f}, Case{0.0f, -1.0f}}) {
    SCOPED_TRACE(c.stored);
    ResamplePtr r = Started(1.0f);
    // Stored after the start, so the limit is seen at work in the calculation: 0.000005 is
    // reported as 0.00001.
    r->SetParameterValueById(0, c.stored, false, false);
    afxtest::Source source = Ramp<int16_t>(4 * kFrames, 10);
    DefaultSourceScope scope(&source);
    AfxOwnerData owner;
    owner.data = &source;
    ASSERT_EQ(r->FillAudioBufferAsynchron(nullptr, 0, &owner, 0, kAfxStereo16, kAfxStereo16, &afxtest::SourceFill), 1);
    ASSERT_EQ(r->InitResampleState(1), 0);
    // Filled with 77 so that the zeros expected for factor 0 must have been written by the call.
    std::vector<int16_t> out(2 * kFrames, 77);
    AfxTempoRecord record;
    record.factor = -1.0f;
    ASSERT_EQ(r->UserAsynchronCalc(reinterpret_cast<uint8_t*>(out.data()), 4 * kFrames, &record, nullptr), 0);
    EXPECT_FLOAT_EQ(record.factor, c.reported);
    if (c.reported < 0) {
      for (int16_t v : out) ASSERT_EQ(v, 0);
    }
  }
}

// The two neighbours are 40000 apart, more than a 16-bit value can hold, so the interpolation
// needs wider arithmetic to reach 0.
TEST(ResampleEffect, SixteenBitHalfwayBetweenOppositeSamplesIsZero) {
  ResamplePtr r = Started(0.5f);
  afxtest::Source source;
  source.data = afxtest::Bytes(std::vector<int16_t>(2 * kFrames, 20000));
  DefaultSourceScope scope(&source);
  AfxOwnerData owner;
  owner.data = &source;
  ASSERT_EQ(r->FillAudioBufferAsynchron(nullptr, 0, &owner, 0, kAfxStereo16, kAfxStereo16, &afxtest::SourceFill), 1);
  // Puts -20000 on both channels as the frame before the source's constant 20000. At factor 0.5
  // the first output lies midway, (-20000 + 20000) / 2 = 0, and the second lands on 20000.
  r->SetInt16State(0, -20000, -20000);
  std::vector<int16_t> out(2 * kFrames, 77);
  ASSERT_EQ(r->UserAsynchronCalc(reinterpret_cast<uint8_t*>(out.data()), 4 * kFrames, nullptr, nullptr), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 20000);
}

TEST(ResampleEffect, StateStartsOneFrameOnAndRefusesUnknownSampleTypes) {
  ResamplePtr r(new CResampleEff);
  EXPECT_EQ(r->InitResampleState(1), 0);
  // The word's encoding depends on the sample type: one frame is 65536 in the 16-bit state, but
  // the bit pattern of 1.0f in the float state.
  EXPECT_EQ(r->PositionWord(), 65536u);
  EXPECT_EQ(r->InitResampleState(2), 0);
  float position = 0;
  const uint32_t word = r->PositionWord();
  // memcpy reads the word's bits as a float without breaking the aliasing rules.
  std::memcpy(&position, &word, sizeof position);
  EXPECT_EQ(position, 1.0f);
  // An unknown type returns an error and also leaves the position at 0, not at the previous type's
  // value.
  EXPECT_EQ(r->InitResampleState(3), kAfxInvalidRange);
  EXPECT_EQ(r->PositionWord(), 0u);
  std::vector<uint8_t> block(16);
  // A null block and a zero length are both answered with kAfxInvalidFormat.
  EXPECT_EQ(r->ResampleStereoFloat(nullptr, 16, 1.0, 2), kAfxInvalidFormat);
  EXPECT_EQ(r->ResampleStereoInt16(block.data(), 0, 1.0, 2), kAfxInvalidFormat);
}

TEST(ResampleEffect, FactoryMakesTheVisibleAndInvisibleForms) {
  InstallAudioEffectTypes();
  struct Case {
    int32_t typeId, answered;
    const char* name;
    bool invisible;
  };
  // Type 147 is accepted when creating but answers as 149, so an id read back from an effect can
  // differ from the one asked for.
  for (const Case& c : {Case{147, 149, "Resample Effect", false}, Case{149, 149, "Resample Effect", false},
                        Case{156, 156, "Invisible Resample Effect", true}}) {
    SCOPED_TRACE(c.typeId);
    CAudioEffect* e = CreateAudioEffect(c.typeId, nullptr, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetTypeId(), c.answered);
    EXPECT_STREQ(e->GetEffectName(), c.name);
    EXPECT_FALSE(e->IsEffectOn(false));
    EXPECT_EQ(e->HasPropertyFlags(AFX_PROP_INVISIBLE | AFX_PROP_CONVERTER), c.invisible);
    EXPECT_TRUE(e->HasPropertyFlags(AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_FORCE_STEREO_CALC));
    EXPECT_STREQ(e->GetParameterNameById(0), "resample factor");
    EXPECT_STREQ(e->GetParameterNameById(17), "flag automation");
    // The pointer is raw here, so each pass closes its own effect.
    e->CloseEffect();
  }
}
