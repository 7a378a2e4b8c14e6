// The "usekatmai" setting, read through the settings store, decides whether
// the kernels take their vector paths; the blend shows which one ran.
#include "videofx/kernels/KernelAbilities.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/settings/ProgramProfile.h"
#include "core/settings/SettingsStore.h"
#include "core/system/CpuFeatures.h"
#include "videofx/kernels/ImageKernels.h"

namespace {

TEST(KernelAbilities, UseKatmaiZeroInTheSettingsLeavesOnlyThePlainPaths) {
  if (!__builtin_cpu_supports("sse2")) GTEST_SKIP() << "no SSE2";
  const CpuFeatureFlags detected = CpuFeatures;
  // Source 2 and destination 1 at amount 16384: the plain formula gives
  // (2 × 16383 + 1 × 16384) >> 15 = 1, a vector block (4 × 16383 >> 16) +
  // (2 × 16384 >> 16) = 0.
  std::vector<BYTE> source(64, 2);
  auto blendOnce = [&] {
    alignas(16) BYTE destination[64];
    for (BYTE& b : destination) b = 1;
    Blend(destination, source.data(), 16384, 21, 1);  // 63 bytes
    return static_cast<int>(destination[8]);
  };
  const int plain = (2 * 16383 + 1 * 16384) >> 15;
  const int block = ((2 * 2 * 16383) >> 16) + ((2 * 1 * 16384) >> 16);
  ASSERT_NE(plain, block);
  struct Case {
    int useKatmai;
    bool usable;
    int result;
  } cases[] = {{0, false, plain}, {1, CpuFeatures.ssePresent && CpuFeatures.sseUsable, block}, {0, false, plain}};
  for (const Case c : cases) {
    ASSERT_TRUE(WriteProgramIniInt("system", "usekatmai", c.useKatmai));
    CProgramSettingsStore store;
    LOGFONT font{};
    store.ReadSettings("Font", &font);
    EXPECT_EQ(c.usable, IsSseUsable()) << c.useKatmai;
    EXPECT_EQ(c.usable ? c.result : plain, blendOnce()) << c.useKatmai;
  }
  OverrideCpuFeatures(detected);
}

}  // namespace
