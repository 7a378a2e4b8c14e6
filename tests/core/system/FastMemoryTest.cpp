/*
 * Checks the fast copy and zero routines against plain byte comparison, with guard bytes that
 * reveal a write past the end. Most tests run twice, once with the detected processor features and
 * once with SSE and MMX masked out, so that the fallback is covered on any machine. The features
 * are global state: a test that changes them takes a copy first and restores it through
 * OverrideCpuFeatures. The last test looks at the detection itself.
 */
#include "core/system/FastMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/system/CpuFeatures.h"

namespace {

std::vector<unsigned char> FastMemoryPattern(size_t length) {
  std::vector<unsigned char> bytes(length);
  // The factor is odd, so any 256 neighbouring bytes are all different and a copy shifted by a few
  // bytes does not compare equal. The values start 7, 138, 13.
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(i * 131 + 7);
  return bytes;
}

CpuFeatureFlags FeaturesWithoutSse() {
  CpuFeatureFlags none = CpuFeatures;
  none.sseUse = none.ssePresent = none.sseUsable = false;
  none.mmxUse = none.mmxPresent = false;
  return none;
}

// Runs the body with the detected features and with a processor that has no SSE.
template <typename Body>
void ForEachCpuVariant(Body body) {
  // The copy is taken by value before the override. An ASSERT that fails inside a body lambda only
  // leaves that lambda, so the restore at the end still runs.
  CpuFeatureFlags detected = CpuFeatures;
  body("detected");
  OverrideCpuFeatures(FeaturesWithoutSse());
  body("no SSE");
  OverrideCpuFeatures(detected);
}

using FastMemoryCopyRoutine = void (*)(void*, const void*, size_t);

}  // namespace

TEST(FastMemoryTest, CopyMemoryFastCopiesEveryLengthAndAlignment) {
  // 262,144 bytes 4 past a 16-byte boundary: 12 head bytes, 63 pages, 127
  // lines and 20 tail bytes on the streaming path.
  const size_t lengths[] = {0, 1, 3, 4, 31, 33, 4095, 262143, 262144, 262144 + 4096 + 37, 1 << 20};
  const size_t offsets[] = {0, 1, 4, 15};
  ForEachCpuVariant([&](const char* variant) {
    for (size_t length : lengths) {
      std::vector<unsigned char> source = FastMemoryPattern(length + 32);
      for (size_t destOffset : offsets) {
        for (FastMemoryCopyRoutine copy : {&CopyMemoryFast, &CopyMemoryStreamingFast}) {
          // The 64 spare bytes hold up to 15 for alignment, up to 15 for the offset and the guard
          // byte behind the copy.
          std::vector<unsigned char> target(length + 64, 0xEE);
          // Moves up to the next 16-byte boundary: an address with remainder 9 gets 7 added. The
          // outer remainder turns 16 into 0 when the address is aligned already.
          unsigned char* aligned = target.data() + ((16 - reinterpret_cast<uintptr_t>(target.data()) % 16) % 16);
          copy(aligned + destOffset, source.data() + 3, length);
          ASSERT_EQ(0, std::memcmp(aligned + destOffset, source.data() + 3, length))
              << variant << " length " << length << " offset " << destOffset;
          if (aligned + destOffset + length < target.data() + target.size()) {
            EXPECT_EQ(0xEE, aligned[destOffset + length]) << variant << " wrote past the end";
          }
        }
      }
    }
  });
}

TEST(FastMemoryTest, ZeroMemoryFastZeroesExactlyTheRange) {
  const size_t lengths[] = {0, 1, 7, 64, 262144, 300001};
  ForEachCpuVariant([&](const char* variant) {
    for (size_t length : lengths) {
      for (auto zero : {&ZeroMemoryFast, &ZeroMemoryStreamingFast}) {
        // The range starts 3 bytes in, which leaves 3 guard bytes before it and 5 behind it, and
        // makes the start unaligned.
        std::vector<unsigned char> buffer(length + 8, 0x5A);
        zero(buffer.data() + 3, length);
        for (size_t i = 0; i < buffer.size(); ++i) {
          bool inside = i >= 3 && i < 3 + length;
          ASSERT_EQ(inside ? 0 : 0x5A, buffer[i]) << variant << " length " << length << " at " << i;
        }
      }
    }
  });
}

TEST(FastMemoryTest, ZeroOfNullDoesNothingOnTheStreamingPath) {
  if (!CpuFeatures.ssePresent) GTEST_SKIP() << "no SSE";
  CpuFeatureFlags detected = CpuFeatures;
  // The setting is forced on so that the null calls below take the streaming path; the assertion
  // confirms it before they run.
  ApplyUseKatmaiSetting(1);
  ASSERT_TRUE(CanUseSSEStreaming());
  ZeroMemoryFast(nullptr, 4096);
  ZeroMemoryStreamingFast(nullptr, 4096);
  OverrideCpuFeatures(detected);
}

TEST(FastMemoryTest, UseKatmaiZeroSwitchesStreamingOff) {
  CpuFeatureFlags detected = CpuFeatures;
  ApplyUseKatmaiSetting(0);
  EXPECT_FALSE(CanUseSSEStreaming());
  ApplyUseKatmaiSetting(1);
  // Setting 1 permits streaming but cannot add it: the processor must both have SSE and be able to
  // use it.
  EXPECT_EQ(detected.ssePresent && detected.sseUsable, CanUseSSEStreaming());
  OverrideCpuFeatures(FeaturesWithoutSse());
  ApplyUseKatmaiSetting(1);
  EXPECT_FALSE(CanUseSSEStreaming());
  EXPECT_FALSE(HasMMX());
  OverrideCpuFeatures(detected);
}

TEST(FastMemoryTest, BlockCopiesCopyTheirLengths) {
  struct Case {
    const char* name;
    FastMemoryCopyRoutine copy;
    bool wholeBlocksOnly;  // copies length / 16 blocks of 16 bytes
  } routines[] = {{"AMD", &CopyBlocksAMD, false},
                  {"MMX", &CopyBlocksMMX, true},
                  {"MMXPrefetch", &CopyBlocksMMXPrefetch, true},
                  {"SSE", &CopyBlocksSSE, false}};
  // Past the AMD thresholds: 1,024 and 3,152 blocks of 64 bytes, and the
  // 32-65 KiB band without the alignment head.
  const size_t lengths[] = {0, 5, 63, 64, 200, 40000, 1024 * 64 + 3, 3152 * 64 + 77, 3300 * 64};
  ForEachCpuVariant([&](const char* variant) {
    for (const Case& routine : routines) {
      for (size_t length : lengths) {
        std::vector<unsigned char> source = FastMemoryPattern(length + 16);
        std::vector<unsigned char> target(length + 16, 0xEE);
        routine.copy(target.data() + 1, source.data() + 2, length);
        size_t copied = length;
        // With SSE present, the two MMX routines leave the tail alone: of 200 bytes they copy 12
        // blocks, or 192. Without it, they are expected to copy the full length.
        if (routine.wholeBlocksOnly && CpuFeatures.ssePresent) copied = length / 16 * 16;
        ASSERT_EQ(0, std::memcmp(target.data() + 1, source.data() + 2, copied))
            << variant << " " << routine.name << " length " << length;
        // The byte after the copied part must still be 0xEE, so this also proves that a
        // whole-block routine did not touch its tail.
        EXPECT_EQ(0xEE, target[1 + copied]) << variant << " " << routine.name << " length " << length;
      }
    }
  });
}

TEST(FastMemoryTest, DetectCpuFillsVendorAndName) {
  CpuFeatureFlags features;
  CpuDescription description;
  DetectCpu(&features, &description);
#if defined(__x86_64__)
  EXPECT_EQ(12u, std::strlen(description.vendor));
  EXPECT_EQ(1, description.sse2);  // every x86-64 processor has it
  EXPECT_TRUE(CpuFeatures.sseUsable);
#endif
  // At most 15 characters and the closing zero.
  EXPECT_LT(std::strlen(description.name), 16u);
  // The AMD flag must agree with the vendor text in both directions, set for that vendor and clear
  // for others.
  EXPECT_EQ(features.amd != 0, std::string(description.vendor) == "AuthenticAMD");
}
