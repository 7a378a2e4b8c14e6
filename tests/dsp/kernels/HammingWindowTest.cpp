// The Hamming window around a centre sample: its ends, its symmetry and the
// table against the kept weights of numpy's hamming(2n + 1).
#include "dsp/kernels/HammingWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

// The window of half-width n in an array with a guard value on either side.
std::vector<float> Window(int32_t n) {
  std::vector<float> w(static_cast<size_t>(2 * std::max(n, 0) + 3), -7.0f);
  BuildHammingWindow(w.data() + 1 + std::max(n, 0), n);
  return w;
}

TEST(HammingWindow, SmallWindows) {
  EXPECT_EQ(Window(1), (std::vector<float>{-7.0f, 0.08f, 1.0f, 0.08f, -7.0f}));
  EXPECT_EQ(Window(0), (std::vector<float>{-7.0f, 1.0f, -7.0f}));
  EXPECT_EQ(Window(-3), (std::vector<float>{-7.0f, 1.0f, -7.0f}));
}

TEST(HammingWindow, BothHalvesHoldTheSameFloats) {
  for (int32_t n : {2, 7, 512, 4096}) {
    const std::vector<float> w = Window(n);
    for (int32_t i = 1; i <= n; ++i)
      ASSERT_EQ(std::memcmp(&w[static_cast<size_t>(1 + n - i)], &w[static_cast<size_t>(1 + n + i)], sizeof(float)), 0)
          << n << " " << i;
    EXPECT_FLOAT_EQ(w[1], 0.08f);
    EXPECT_EQ(w.front(), -7.0f);
    EXPECT_EQ(w.back(), -7.0f);
  }
}

TEST(HammingWindow, EqualsNumpysHamming) {
  std::ifstream file(jxtest::Fixture("dsp/kernels/hamming-numpy.txt"));
  ASSERT_TRUE(file.good());
  std::string line;
  int32_t windows = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    int32_t n = 0;
    in >> n;
    const std::vector<float> w = Window(n);
    double expected = 0.0;
    for (int32_t k = 0; k < 2 * n + 1; ++k) {
      ASSERT_TRUE(in >> expected);
      EXPECT_NEAR(w[static_cast<size_t>(1 + k)], expected, 2e-7) << "n " << n << " k " << k;
    }
    ++windows;
  }
  EXPECT_EQ(windows, 3);
}

}  // namespace
