/*
 * Checks how effect parameters keep their values and buffers. The first tests drive parameter and
 * buffer objects directly. The later ones go through an effect, which finds its parameters by id,
 * and through step functions that map a value range to 0..240. Effects are created on the heap and
 * given up with CloseEffect.
 */
#include "audiofx/audioeffect/AudioParameter.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/support/TestEffects.h"

TEST(AudioParameter, RangeIsRefusedUnlessOrderedWithTheDefaultInside) {
  CAudioParameter parameter(1, 0, "p", 0, 10, 5, 0);
  EXPECT_EQ(parameter.SetRange(1, 1, 1), 0);
  EXPECT_EQ(parameter.SetRange(0, 10, 11), 0);
  // 12 is clamped to 10, so the refused (1, 1, 1) left the old range in force. The later range
  // 0..20 keeps the value 10 and does not fall back to its default 4.
  parameter.SetValue(12, true);
  EXPECT_FLOAT_EQ(parameter.GetValue(), 10.0f);
  EXPECT_EQ(parameter.SetRange(0, 20, 4), 1);
  EXPECT_FLOAT_EQ(parameter.GetValue(), 10.0f);
  EXPECT_EQ(parameter.GetRange(nullptr, nullptr, nullptr), 0);
}

TEST(AudioParameter, BufferWritesAtOffsetsAndReallocatesForLongerData) {
  struct Case {
    int32_t length, offset, written, size;
  };
  // Offsets count 4-byte elements: offset 2 is byte 8, so of 12 bytes only 8 fit into 16. Data
  // longer than the whole buffer reallocates it to exactly that length, 20. Offset 5 is byte 20,
  // past the end, and nothing is written.
  for (const Case& c : {Case{8, 2, 8, 16}, Case{12, 2, 8, 16}, Case{20, 2, 20, 20}, Case{4, 5, 0, 16}}) {
    CAudioParameterByteBuffer buffer(1, 7, "b", 16, nullptr, 0);
    const std::vector<uint8_t> source(c.length, 0xAB);
    EXPECT_EQ(buffer.SetBufferData(source.data(), c.length, c.offset, 4, false, false), c.written) << c.length;
    EXPECT_EQ(buffer.GetBufferSizeBytes(false), c.size);
  }
  CAudioParameterFloatBuffer empty(1, 8, "f", 0, nullptr, 0);
  const float value = 1.0f;
  EXPECT_EQ(empty.SetBufferData(&value, 4, 0, 4, false, false), 0);
  EXPECT_EQ(empty.GetBufferPointer(4, false), nullptr);
  EXPECT_EQ(empty.GetElementCount(false), 0);
}

TEST(AudioParameter, BufferResetsToItsInitialData) {
  const float initial[] = {1, 2, 3};
  CAudioParameterFloatBuffer buffer(1, 0, "f", 3, initial, 0);
  auto* data = static_cast<float*>(buffer.GetBufferPointer(0, false));
  data[1] = 9;
  EXPECT_EQ(buffer.ResetToInitData(), 12);
  EXPECT_EQ(data[1], 2.0f);
  ASSERT_NE(buffer.GetBufferPointer(5, false), nullptr);  // grows, keeping the data
  EXPECT_EQ(buffer.GetElementCount(false), 5);
  float out[5] = {};
  EXPECT_EQ(buffer.GetBufferData(out, sizeof out, 0, 4), 20);
  EXPECT_EQ(out[2], 3.0f);
  EXPECT_EQ(out[4], 0.0f);
}

TEST(AudioParameter, StepsScaleTheRangeTo240) {
  auto* effect = new afxtest::GainEffect(2.0f);
  char name[64] = {};
  EXPECT_EQ(GetParameterSteps(effect, 0, name), 120);
  EXPECT_STREQ(name, "gain");
  EXPECT_EQ(GetDefaultParameterSteps(effect, 0), 60);
  SetParameterSteps(effect, 0, 240, false, false);
  EXPECT_FLOAT_EQ(effect->GetParameterValueById(0), 4.0f);
  EXPECT_EQ(GetParameterSteps(effect, 5, nullptr), -1);
  EXPECT_EQ(GetParameterSteps(nullptr, 0, nullptr), -1);
  effect->CloseEffect();
  // For parameter 2 of type 193 the steps run backwards: the minimum 0.0 gives 240.
  auto* declipper = new afxtest::GainEffect(1.0f, 193);
  declipper->AddParameter(2, "threshold", 0, 1, 0.5f, 0);
  declipper->SetParameterValueById(2, 0.0f, false, false);
  EXPECT_EQ(GetParameterSteps(declipper, 2, nullptr), 240);
  declipper->CloseEffect();
}

TEST(AudioParameter, EffectKeepsStringsInByteBuffers) {
  auto* effect = new afxtest::GainEffect();
  ASSERT_EQ(effect->AddByteParameterBuffer(20, "text", 4, nullptr, 0), 0);
  EXPECT_EQ(effect->AddByteParameterBuffer(20, "again", 4, nullptr, 0), kAfxNoMemory);
  // Eleven characters and the terminator make 12 bytes, so the 4-byte buffer grows.
  EXPECT_EQ(effect->SetParameterString("longer text", 20, 0), 12);
  char text[32] = {};
  EXPECT_EQ(effect->GetParameterString(text, 20, sizeof text), 12);
  EXPECT_STREQ(text, "longer text");
  EXPECT_EQ(effect->GetParameterBufferSize(20), 12);
  EXPECT_EQ(effect->GetParameterBufferSize(21), -1);
  const float floats[] = {1, 2};
  ASSERT_EQ(effect->AddFloatParameterBuffer(30, "curve", 2, floats, 0), 0);
  EXPECT_NE(effect->GetParameterFloatBuffer(30, 2), nullptr);
  // Asking for more floats than the 2 held gives null; this call does not grow the buffer.
  EXPECT_EQ(effect->GetParameterFloatBuffer(30, 3), nullptr);
  effect->CloseEffect();
}
