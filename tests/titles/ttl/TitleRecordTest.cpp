// The title record's size and flag bits as project files keep them.
#include <gtest/gtest.h>

#include "titles/ttl/TitleRecord.h"

namespace {

TEST(TitleRecord, IsThirtyFourWordsWithItsFlagBits) {
  EXPECT_EQ(kTitleRecordSize, 136u);
  EXPECT_EQ(kTitleShadow | kTitleOutline | kTitle3D | kTitleHighResolution, 0xF00u);
}

}  // namespace
