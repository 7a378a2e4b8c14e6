/*
 * Checks that a scroll info record is initialised, copied and compared over its seven 4-byte
 * fields, 28 bytes in all.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/system/ScrollInfo.h"

namespace {

TEST(ScrollInfoTest, InitClearsEverythingButTheSize) {
  SCROLLINFO info;
  // The record starts full of garbage, so a field that InitScrollInfo leaves out would differ from
  // the zeroed one.
  std::memset(&info, 0x5A, sizeof info);
  InitScrollInfo(&info);
  EXPECT_EQ(info.cbSize, 28u);
  SCROLLINFO expected{};
  expected.cbSize = 28;
  EXPECT_TRUE(IsSameScrollInfo(&info, &expected));
}

TEST(ScrollInfoTest, CopiesCompareEqualAndEachFieldCounts) {
  SCROLLINFO source{28, 0x17, -5, 200, 20, 40, 41};
  SCROLLINFO copy;
  InitScrollInfo(&copy);
  CopyScrollInfo(&copy, &source);
  EXPECT_TRUE(IsSameScrollInfo(&copy, &source));
  // Bumping one field at a time shows that the comparison reads each of them. Two arrays are
  // needed because pointers to UINT and to int members are different types.
  UINT SCROLLINFO::*unsignedFields[] = {&SCROLLINFO::cbSize, &SCROLLINFO::fMask, &SCROLLINFO::nPage};
  int SCROLLINFO::*signedFields[] = {&SCROLLINFO::nMin, &SCROLLINFO::nMax, &SCROLLINFO::nPos, &SCROLLINFO::nTrackPos};
  for (auto field : unsignedFields) {
    SCROLLINFO other = source;
    other.*field += 1;
    EXPECT_FALSE(IsSameScrollInfo(&other, &source));
  }
  for (auto field : signedFields) {
    SCROLLINFO other = source;
    other.*field += 1;
    EXPECT_FALSE(IsSameScrollInfo(&other, &source));
  }
}

}  // namespace
