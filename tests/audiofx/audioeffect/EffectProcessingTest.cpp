/*
 * Plays small buffers through effects in the synchronous, latency, offset and asynchronous modes
 * and compares results that can be worked out by hand. A synchronous test hands DoEffect a block
 * that is both input and output; an asynchronous one passes a fill function that the effect calls
 * for its input. The order of calls is GlobalPlayStart, then the formats through SetProperty, then
 * LocalPlayStart where the mode is prepared separately. The conversion and owner data tests at
 * either end of that range need no effect.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/support/TestEffects.h"

using afxtest::GainEffect;

namespace {

// Closes the effect at the end of the scope, also when a failing ASSERT leaves the test early.
// Declare it right after the effect is made; no test closes or deletes the effect itself.
struct Closer {
  CAudioEffect* effect;
  ~Closer() {
    if (effect) effect->CloseEffect();
  }
};

// Sets the mode only. A test that needs a block length as well sets it on the result before
// GlobalPlayStart.
AudioPlayInfo PlayInfo(uint32_t mode) {
  AudioPlayInfo info;
  info.mode = mode;
  return info;
}

}  // namespace

TEST(EffectProcessing, ConvertInPlaceWidensMono16ToStereoFloat) {
  // The result needs all 800 bytes: 100 frames of two 4-byte floats. The mono input fills just the
  // first 200, so output frame 0 lies over input samples 0 to 3, and a plain pass from the front
  // would overwrite samples not yet read.
  std::vector<uint8_t> buffer(800, 0);
  auto* mono = reinterpret_cast<int16_t*>(buffer.data());
  for (int i = 0; i < 100; ++i) mono[i] = static_cast<int16_t>(i * 300 - 15000);
  EXPECT_EQ(CAudioEffect::ConvertInPlace(buffer.data(), 800, kAfxMono16, kAfxStereoFloat), 0);
  const auto* stereo = reinterpret_cast<const float*>(buffer.data());
  for (int i = 0; i < 100; ++i) {
    // Division by 32768, a power of two, is exact for these values, so the floats can be compared
    // without a tolerance.
    const float expected = (i * 300 - 15000) / 32768.0f;
    EXPECT_EQ(stereo[2 * i], expected) << i;
    EXPECT_EQ(stereo[2 * i + 1], expected) << i;
  }
  // Narrowing is refused, whether it shrinks the sample or drops a channel. An unknown format gets
  // an error code of its own.
  EXPECT_EQ(CAudioEffect::ConvertInPlace(buffer.data(), 800, kAfxStereoFloat, kAfxStereo16), kAfxRefused);
  EXPECT_EQ(CAudioEffect::ConvertInPlace(buffer.data(), 800, kAfxStereo16, kAfxMono16), kAfxRefused);
  EXPECT_EQ(CAudioEffect::ConvertInPlace(buffer.data(), 800, kAfxStereo16, 9), kAfxInvalidFormat);
}

TEST(EffectProcessing, ConvertInPlaceStereo16ToFloatMatchesTheValueOver32768) {
  // Both ends of the range are included: -32768 has to become exactly -1.0, while 32767 stays just
  // below 1.0.
  std::vector<int16_t> samples = {-32768, -1, 0, 1, 32767, 12345};
  std::vector<uint8_t> buffer(samples.size() * 4);
  std::memcpy(buffer.data(), samples.data(), samples.size() * 2);
  ASSERT_EQ(CAudioEffect::ConvertInPlace(buffer.data(), static_cast<int32_t>(buffer.size()), kAfxStereo16,
                                         kAfxStereoFloat),
            0);
  const auto* floats = reinterpret_cast<const float*>(buffer.data());
  for (size_t i = 0; i < samples.size(); ++i) EXPECT_EQ(floats[i], samples[i] / 32768.0f);
}

TEST(EffectProcessing, LatencyModeGivesSilenceForTheLatencyThenTheFirstInput) {
  // 3000 bytes of latency in stereo float: 375 frames.
  auto* effect = new GainEffect(2.0f);
  Closer closer{effect};
  // The latency is set in frames, but GetTotalLatency reports bytes: 375 frames of 8 bytes make
  // the 3000 checked below.
  effect->latencySamples = 375;
  AudioPlayInfo info = PlayInfo(AFX_PLAY_SYNCHRON_LATENCY);
  ASSERT_EQ(effect->GlobalPlayStart(&info), 0);
  effect->SetProperty(4, kAfxStereoFloat);
  effect->SetProperty(5, kAfxStereoFloat);
  ASSERT_EQ(effect->LocalPlayStart(0), 0);
  ASSERT_EQ(effect->GetTotalLatency(false), 3000);

  std::vector<float> input(256 * 4);  // four blocks of 1024 bytes
  // Counting from 1 leaves no zero in the input, so a zero in the output can only be latency
  // silence.
  std::iota(input.begin(), input.end(), 1.0f);
  AfxOwnerData owner;
  std::vector<float> produced;
  for (int block = 0; block < 4; ++block) {
    // DoEffect overwrites its buffer, so each block is a copy and the input stays intact for the
    // comparison.
    std::vector<float> data(input.begin() + block * 256, input.begin() + (block + 1) * 256);
    ASSERT_EQ(effect->DoEffect(reinterpret_cast<uint8_t*>(data.data()), 1024, -1, &owner, nullptr), 1024) << block;
    produced.insert(produced.end(), data.begin(), data.end());
  }
  // Two silent blocks, 952 silent bytes, then the first 72 input bytes doubled.
  for (int i = 0; i < 750; ++i) ASSERT_EQ(produced[i], 0.0f) << i;
  // 3000 bytes are 750 floats, so produced[750] is 2 * input[0] = 2.0. This loop checks the end of
  // the third block and the next one the whole fourth, with the same offset: a sample lost or
  // repeated at the seam would show.
  for (int i = 750; i < 768; ++i) EXPECT_EQ(produced[i], 2.0f * input[i - 750]) << i;
  for (int i = 768; i < 1024; ++i) EXPECT_EQ(produced[i], 2.0f * input[i - 750]) << i;
}

TEST(EffectProcessing, LocalStartChecksFormats) {
  auto* effect = new GainEffect();
  Closer closer{effect};
  // Without a global start the local start fails before the formats matter.
  EXPECT_EQ(effect->LocalPlayStart(0), kAfxNotInitialised);
  ASSERT_EQ(effect->GlobalPlayStart(nullptr), 0);
  effect->SetProperty(4, kAfxStereoFloat);
  effect->SetProperty(5, kAfxStereo16);
  // Both formats are valid by themselves; float input to 16-bit output is the pair that is
  // refused.
  EXPECT_EQ(effect->LocalPlayStart(0), kAfxRefused);
  effect->SetProperty(5, 0);
  EXPECT_EQ(effect->LocalPlayStart(0), kAfxInvalidFormat);
  AudioPlayInfo bad = PlayInfo(0x30);
  // A fresh effect, because the first one has already started: its playing flag could only come
  // from the start that fails here.
  auto* other = new GainEffect();
  Closer otherCloser{other};
  EXPECT_EQ(other->GlobalPlayStart(&bad), kAfxInvalidPlayMode);
  EXPECT_FALSE(other->HasStateFlag(EFFECT_GLOBAL_PLAYING));
}

TEST(EffectProcessing, SynchronModeCalculatesInPlaceAndLeavesAnEffectThatIsOff) {
  auto* effect = new GainEffect(0.5f);
  Closer closer{effect};
  AudioPlayInfo info = PlayInfo(AFX_PLAY_SYNCHRON);
  ASSERT_EQ(effect->GlobalPlayStart(&info), 0);
  effect->SetProperty(4, kAfxStereo16);
  effect->SetProperty(5, kAfxStereo16);
  std::vector<int16_t> data = {1000, -1000, 3, 32767};
  AfxOwnerData owner;
  EXPECT_EQ(effect->DoEffect(reinterpret_cast<uint8_t*>(data.data()), 8, -1, &owner, nullptr), 8);
  // Halves round up here: 3 gives 1.5 and then 2, 32767 gives 16383.5 and then 16384. Truncation
  // would give 1 and 16383.
  EXPECT_EQ(data, (std::vector<int16_t>{500, -500, 2, 16384}));
  EXPECT_EQ(effect->GetState(), EFFECT_OPENED);
  effect->SetEffectOn(false, true, false);
  // An effect that is off returns 0 instead of the length and leaves the data as it was.
  EXPECT_EQ(effect->DoEffect(reinterpret_cast<uint8_t*>(data.data()), 8, -1, &owner, nullptr), 0);
  EXPECT_EQ(data, (std::vector<int16_t>{500, -500, 2, 16384}));
  // Two bytes are half a stereo 16-bit frame. The effect is still off, so the length is checked
  // before the switch is looked at.
  EXPECT_EQ(effect->DoEffect(reinterpret_cast<uint8_t*>(data.data()), 2, -1, &owner, nullptr), kAfxInvalidArgument);
}

TEST(EffectProcessing, AsynchronEntryPullsThroughTheFillFunction) {
  auto* effect = new GainEffect(2.0f);
  Closer closer{effect};
  ASSERT_EQ(effect->GlobalPlayStart(nullptr), 0);
  afxtest::Source source;
  source.data = afxtest::Bytes(std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8});
  AfxOwnerData owner;
  // The owner record only points to the source, which therefore has to outlive the calls below.
  owner.data = &source;
  // The -1 values would show up in the comparison if the effect left part of the output unwritten.
  std::vector<float> out(4, -1.0f);
  // A length of 0 returns 1, here before a fill function has been set.
  EXPECT_EQ(effect->DoAsynchronEffect(reinterpret_cast<uint8_t*>(out.data()), 0, &owner, nullptr), 1);
  EXPECT_EQ(effect->FillAudioBufferAsynchron(reinterpret_cast<uint8_t*>(out.data()), 16, &owner, 0, kAfxStereoFloat,
                                             kAfxStereoFloat, &afxtest::SourceFill),
            0);
  EXPECT_EQ(out, (std::vector<float>{2, 4, 6, 8}));
  // The position counts frames: 2 skips four floats, so the source goes on at 5 and the output at
  // 10. The fill position then ends at 2 + 2 = 4.
  EXPECT_EQ(effect->FillAudioBufferAsynchron(reinterpret_cast<uint8_t*>(out.data()), 16, &owner, 2, kAfxStereoFloat,
                                             kAfxStereoFloat, &afxtest::SourceFill),
            0);
  EXPECT_EQ(out, (std::vector<float>{10, 12, 14, 16}));
  EXPECT_EQ(effect->GetFillPosition(), 4);
  EXPECT_EQ(source.calls, 2);
}

TEST(EffectProcessing, AsynchronInputIsWidenedToTheCalculationFormat) {
  // With a gain of 1 the output shows the conversion alone: 16384 / 32768 = 0.5.
  auto* effect = new GainEffect(1.0f);
  Closer closer{effect};
  ASSERT_EQ(effect->GlobalPlayStart(nullptr), 0);
  afxtest::Source source;
  source.data = afxtest::Bytes(std::vector<int16_t>{16384, -16384, 8192, 0});
  AfxOwnerData owner;
  owner.data = &source;
  // The source delivers 16-bit samples while calculation and output use float, so the 16 bytes
  // asked for below take only 8 bytes from the source.
  effect->SetProperty(4, kAfxStereo16);
  effect->SetProperty(11, kAfxStereoFloat);
  effect->SetProperty(5, kAfxStereoFloat);
  ASSERT_EQ(effect->SetFillFunction(&owner, 0, &afxtest::SourceFill), 0);
  ASSERT_EQ(effect->LocalPlayStart(0), 0);
  std::vector<float> out(4);
  EXPECT_EQ(effect->DoAsynchronEffect(reinterpret_cast<uint8_t*>(out.data()), 16, &owner, nullptr), 0);
  EXPECT_EQ(out, (std::vector<float>{0.5f, -0.5f, 0.25f, 0.0f}));
}

TEST(EffectProcessing, FillFunctionNeedsAKnownOwnerKind) {
  auto* effect = new GainEffect();
  Closer closer{effect};
  AfxOwnerData owner;
  owner.kind = 6;
  // A rejected kind must leave nothing behind, neither the flag nor a fill context. A missing
  // owner is reported with a different code.
  EXPECT_EQ(effect->SetFillFunction(&owner, 0, &afxtest::SourceFill), kAfxInvalidRange);
  EXPECT_FALSE(effect->HasStateFlag(EFFECT_HAS_ASYNCH_FILL_FUNC));
  EXPECT_EQ(effect->GetFillContext(), nullptr);
  EXPECT_EQ(effect->SetFillFunction(nullptr, 0, &afxtest::SourceFill), kAfxInvalidArgument);
  owner.kind = 0;
  EXPECT_EQ(effect->SetFillFunction(&owner, 0, &afxtest::SourceFill), 0);
  EXPECT_TRUE(effect->HasStateFlag(EFFECT_HAS_ASYNCH_FILL_FUNC));
  effect->RemoveFillFunction();
  EXPECT_FALSE(effect->HasStateFlag(EFFECT_HAS_ASYNCH_FILL_FUNC));
}

TEST(EffectProcessing, OwnerDataIsClonedOnlyWithASize) {
  int value = 42;
  AfxOwnerData record;
  record.kind = 5;
  record.data = &value;
  // The record has data but no size was set, so there is no telling how much to copy and the clone
  // fails.
  EXPECT_EQ(CloneOwnerData(&record), nullptr);
  record.size = sizeof value;
  AfxOwnerData* copy = CloneOwnerData(&record);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->owned);
  EXPECT_NE(copy->data, &value);
  EXPECT_EQ(*static_cast<int*>(copy->data), 42);
  // Takes the address of the pointer so that it can be cleared along with the copy.
  FreeOwnerData(&copy);
  EXPECT_EQ(copy, nullptr);
  AfxOwnerData* borrowed = &record;
  // This record lives on the stack and is not marked as owned. FreeOwnerData has to leave both it
  // and the pointer alone.
  FreeOwnerData(&borrowed);
  EXPECT_EQ(borrowed, &record);
}

TEST(EffectProcessing, OffsetModeAnswersOnceTheLatencyIsBuffered) {
  auto* effect = new GainEffect(2.0f);
  Closer closer{effect};
  effect->latencySamples = 256;  // 2048 bytes of stereo float
  AudioPlayInfo info = PlayInfo(AFX_PLAY_SYNCHRON_OFFSET);
  ASSERT_EQ(effect->GlobalPlayStart(&info), 0);
  effect->SetProperty(4, kAfxStereoFloat);
  effect->SetProperty(5, kAfxStereoFloat);
  ASSERT_EQ(effect->LocalPlayStart(0), 0);
  AfxOwnerData owner;
  std::vector<float> input(256 * 3);
  std::iota(input.begin(), input.end(), 1.0f);
  std::vector<int32_t> results;
  std::vector<float> third;
  for (int block = 0; block < 3; ++block) {
    std::vector<float> data(input.begin() + block * 256, input.begin() + (block + 1) * 256);
    // The first call only buffers 1024 of the 2048 bytes and returns 0. The second completes the
    // latency and answers with a full block; unlike the latency mode, no silence is reported as
    // output.
    results.push_back(effect->DoEffect(reinterpret_cast<uint8_t*>(data.data()), 1024, -1, &owner, nullptr));
    third = data;
  }
  EXPECT_EQ(results, (std::vector<int32_t>{0, 1024, 1024}));
  // The output runs one block behind: the third call returns the second input block, so third[0]
  // is 2 * 257 = 514.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(third[i], 2.0f * input[256 + i]) << i;
}

TEST(EffectProcessing, LatencyModeReportsAnUnderrunWhenLessComesInThanGoesOut) {
  auto* effect = new GainEffect(1.0f);
  Closer closer{effect};
  AudioPlayInfo info = PlayInfo(AFX_PLAY_SYNCHRON_LATENCY);
  ASSERT_EQ(effect->GlobalPlayStart(&info), 0);
  effect->SetProperty(4, kAfxStereo16);
  effect->SetProperty(5, kAfxStereo16);
  ASSERT_EQ(effect->LocalPlayStart(0), 0);
  std::vector<int16_t> data(512, 7);
  AfxOwnerData owner;
  // Asks for 1024 bytes but supplies only 512, and the test has set no latency that could cover
  // the gap.
  EXPECT_EQ(effect->DoEffect(reinterpret_cast<uint8_t*>(data.data()), 1024, 512, &owner, nullptr), kAfxUnderrun);
  EXPECT_EQ(effect->GetState(), EFFECT_OPENED);
}

namespace {

// Pulls its input through the data buffer in blocks of 16 bytes, as effects
// that look ahead do.
class LookAhead : public GainEffect {
 public:
  // Copies the pulled bytes without applying the gain, so the values written by the fill function
  // reach the output unchanged.
  int32_t UserAsynchronCalc(uint8_t* destination, int32_t length, AfxTempoRecord*, AudioChannelList*) override {
    uint8_t* data = PullFromDataBuffer(length, false, nullptr);
    if (!data) return kAfxNoMemory;
    std::memcpy(destination, data, static_cast<size_t>(length));
    return 0;
  }
};

// Delivers 16 bytes a call and a marker at the second frame of the third call.
int g_markedFillCalls = 0;
// Fills each block with the number of the call, so an output byte tells which call it came from.
// The counter is global and has to be reset before a test uses it.
int32_t MarkedFill(AfxFillContext* context) {
  int& calls = g_markedFillCalls;
  ++calls;
  std::memset(context->buffer, calls, static_cast<size_t>(context->length));
  if (calls == 3) {
    TAEMarker marker;
    marker.flags = 0x20;
    marker.position = 8;  // bytes into this block
    context->markers.push_back(marker);
  }
  return 1;
}

}  // namespace

TEST(EffectProcessing, MarkersOfTheFillComeOutWithTheirBytes) {
  g_markedFillCalls = 0;
  auto* effect = new LookAhead;
  Closer closer{effect};
  AudioPlayInfo info = PlayInfo(AFX_PLAY_ASYNCHRON);
  // 64 bytes in blocks of 16 take four fill calls, hence 1 in the first output byte and 4 in the
  // last.
  info.blockLength = 16;
  ASSERT_EQ(effect->GlobalPlayStart(&info), 0);
  AfxOwnerData owner;
  std::vector<uint8_t> out(64);
  ASSERT_EQ(effect->FillAudioBufferAsynchron(out.data(), 64, &owner, 0, kAfxStereoFloat, kAfxStereoFloat, &MarkedFill),
            0);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[63], 4);
  ASSERT_EQ(effect->GetFillContext()->markers.size(), 1u);
  // Block 3 starts at byte 32: the marker lies at byte 40, frame 5.
  EXPECT_EQ(effect->GetFillContext()->markers[0].position, 5);
}
