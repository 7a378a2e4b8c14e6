// The style record and the audio track records of an object live and die
// with it: a copy gets its own, and freeing an object frees its own.
#include <gtest/gtest.h>

#include "core/memory/TypedMemory.h"
#include "model/records/ModelTestFixture.h"
#include "model/records/Objects.h"
#include "model/services/ObjectHelpers.h"

namespace {

class ObjectSideRecordsTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // The object pool takes its memory (of the same type) on first use.
    FreePlayListEntry(CreatePlayListEntry(__FILE__, __LINE__, false));
  }
};

TEST_F(ObjectSideRecordsTest, CopiesOwnTheirRecordsAndFreeingReleasesThem) {
  const int32_t styleBytes = Memory[MEMTYPE_PLE].load();
  const int32_t trackInfoBytes = Memory[MEMTYPE_TRACK_INFO].load();

  PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
  ASSERT_NE(nullptr, object);
  StyleInfo* style = GetObjectStyleInfo(object, true);
  ASSERT_NE(nullptr, style);
  style->sti_StyleIndex = 7;
  ASSERT_NE(nullptr, AddObjectAudioTrackInfo(object, nullptr, 1, 2, 3, 4, 5, 6, 7));
  ASSERT_NE(nullptr, AddObjectAudioTrackInfo(object, nullptr, 8, 9, 10, 11, 12, 13, 14));
  EXPECT_GT(Memory[MEMTYPE_TRACK_INFO].load(), trackInfoBytes);

  PlayListEntry* copy = DuplicateObject(object);
  ASSERT_NE(nullptr, copy);
  ASSERT_NE(nullptr, copy->ple_StyleInfo);
  EXPECT_NE(object->ple_StyleInfo, copy->ple_StyleInfo);
  EXPECT_EQ(7, copy->ple_StyleInfo->sti_StyleIndex);
  EXPECT_EQ(2, copy->ple_AudioTrackInfos);

  // Changing the copy's record leaves the original's alone.
  copy->ple_StyleInfo->sti_StyleIndex = 3;
  EXPECT_EQ(7, object->ple_StyleInfo->sti_StyleIndex);

  FreePlayListEntry(object);
  EXPECT_EQ(3, copy->ple_StyleInfo->sti_StyleIndex);  // still the copy's own
  FreePlayListEntry(copy);
  EXPECT_EQ(styleBytes, Memory[MEMTYPE_PLE].load());
  EXPECT_EQ(trackInfoBytes, Memory[MEMTYPE_TRACK_INFO].load());
}

TEST_F(ObjectSideRecordsTest, ObjectWithoutRecordsFreesCleanly) {
  const int32_t styleBytes = Memory[MEMTYPE_PLE].load();
  PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
  PlayListEntry* copy = DuplicateObject(object);
  EXPECT_EQ(nullptr, copy->ple_StyleInfo);
  EXPECT_EQ(0, copy->ple_AudioTrackInfos);
  FreePlayListEntry(copy);
  FreePlayListEntry(object);
  EXPECT_EQ(styleBytes, Memory[MEMTYPE_PLE].load());
}

}  // namespace
