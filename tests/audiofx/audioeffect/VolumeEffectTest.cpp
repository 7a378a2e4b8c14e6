/*
 * Sets one form of a volume at a time and checks that the other five, collected by Read, follow
 * it: decibels, factors, balance and level.
 */
#include "audiofx/audioeffect/VolumeEffect.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audiofx/audioeffect/EffectFactory.h"

namespace {

struct Closer {
  CAudioEffect* effect;
  ~Closer() { effect->CloseEffect(); }
};

struct Forms {
  float leftDb, rightDb, leftFactor, rightFactor, balance, level;
};

Forms Read(CAudioEffect* v) {
  return {v->GetParameterValueById(0), v->GetParameterValueById(1), v->GetParameterValueById(2),
          v->GetParameterValueById(3), v->GetParameterValueById(4), v->GetParameterValueById(5)};
}

}  // namespace

TEST(VolumeEffect, EveryFormFollowsTheOneThatIsSet) {
  InstallAudioEffectTypes();
  // The factor of -50 dB, 10^(-50/20) = 0.00316: the lowest a side goes when the balance turns it
  // down.
  const float quiet = static_cast<float>(std::pow(10.0, -2.5));
  const float plus12 = 12.0f;
  // An id of -1 sets nothing and shows a new effect. The level 300000 is held at 262140, four
  // times 65535, and the decibels at 12, whose factor is 10^(12/20) = 3.981. With the right side
  // at -6 dB the balance is 0.501187 - 1 = -0.498813.
  struct Case {
    const char* what;
    int32_t id;
    float value;
    Forms expected;
  } cases[] = {
      {"new", -1, 0, {0, 0, 1, 1, 0, 65535}},
      {"left factor 0", 2, 0.0f, {-50, 0, 0, 1, 1 - quiet, 65535}},
      {"balance -1", 4, -1.0f, {0, -50, 1, quiet, -1, 65535}},
      {"level 300000", 5, 300000.0f, {plus12, plus12, 3.981072f, 3.981072f, 0, 262140}},
      {"right -6 dB", 1, -6.0f, {0, -6, 1, 0.501187f, -0.498813f, 65535}},
  };
  for (const Case& c : cases) {
    CAudioEffect* volume = CreateAudioEffect(192, nullptr, 0);
    ASSERT_NE(volume, nullptr);
    Closer closer{volume};
    EXPECT_EQ(volume->GetTypeId(), 192);
    if (c.id >= 0) volume->SetParameterValueById(c.id, c.value, true, true);
    const Forms f = Read(volume);
    EXPECT_NEAR(f.leftDb, c.expected.leftDb, 1e-4) << c.what;
    EXPECT_NEAR(f.rightDb, c.expected.rightDb, 1e-4) << c.what;
    EXPECT_NEAR(f.leftFactor, c.expected.leftFactor, 1e-5) << c.what;
    EXPECT_NEAR(f.rightFactor, c.expected.rightFactor, 1e-5) << c.what;
    EXPECT_NEAR(f.balance, c.expected.balance, 1e-5) << c.what;
    EXPECT_NEAR(f.level, c.expected.level, 1.0) << c.what;
  }
  // Only the decibels are parameters of the table (and so stored).
  CAudioEffect* volume = CreateAudioEffect(192, nullptr, 0);
  Closer closer{volume};
  EXPECT_EQ(volume->GetParameterCount(), 2);
  float minimum = 0, maximum = 0, initial = 0;
  // The level has a range although it is missing from the parameter count.
  EXPECT_EQ(volume->GetParameterRangeById(5, &minimum, &maximum, &initial), 1);
  EXPECT_FLOAT_EQ(maximum, 262140.0f);
  EXPECT_FLOAT_EQ(initial, 65535.0f);
}
