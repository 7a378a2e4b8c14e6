/*
 * Checks that ConvertLength keeps the number of frames: 1000 bytes become 250 when the target's
 * frames are a quarter as large.
 */
#include "audiofx/audioeffect/EffectFormats.h"

#include <gtest/gtest.h>

TEST(EffectFormats, ConvertLengthScalesByFrameSize) {
  struct Case {
    int32_t bytes, target, source, expected;
  };
  for (const Case& c : {Case{1000, 4, 7, 250}, Case{1000, 7, 4, 4000}, Case{1000, 5, 6, 1000}, Case{1000, 6, 7, 500},
                        Case{0, 7, 4, 0}, Case{1024, 7, 7, 1024}}) {
    EXPECT_EQ(ConvertLength(c.bytes, c.target, c.source), c.expected) << c.bytes << " " << c.target << " " << c.source;
  }
}
