// A recording's record item: its flags through start and finish, its parts
// and the base record handed out.
#include <gtest/gtest.h>

#include <cstring>

#include "capture/capturebase/RecordItem.h"

namespace {

TEST(RecordItem, StartAndFinishSetTheirFlagsAndFinishingWithoutPartsClearsEveryFlag) {
  auto* item = new RecordItem();
  item->AddRef();
  item->rib_StateFlags = 0xF;
  item->MarkStarted();
  EXPECT_EQ(item->rib_StateFlags, 0xCu);  // bits 0 and 1 cleared, 4 set
  item->MarkFinished();
  EXPECT_EQ(item->rib_StateFlags, 0u);  // no parts
  item->MarkStarted();
  ASSERT_EQ(item->AddPart("/rec/first.avi", 0), S_OK);
  ASSERT_EQ(item->AddPart("/rec/second.avi", 0), S_OK);
  EXPECT_EQ(item->Files().front()->Path(), "/rec/second.avi");  // at the head
  item->MarkFinished();
  EXPECT_EQ(item->rib_StateFlags, kRecordItemFinished);
  item->ClearParts();
  EXPECT_TRUE(item->Files().empty());
  item->MarkFinished();
  EXPECT_EQ(item->rib_StateFlags, 0u);
  EXPECT_EQ(item->Release(), 0u);
}

TEST(RecordItem, HandsOutACopyOrItsOwnRecordAndAnswersItsInterface) {
  auto* item = new RecordItem();
  IJXRecordItem* record = nullptr;
  ASSERT_EQ(item->QueryInterface(IID_IJXRecordItem, reinterpret_cast<void**>(&record)), S_OK);
  std::strcpy(item->rib_FileName, "/rec/take.avi");
  item->rib_CaptureFlags = 5;
  RecordItemBaseInfo copy{};
  EXPECT_EQ(record->GetBaseInfo(nullptr), E_POINTER);
  EXPECT_EQ(record->GetBaseInfo(&copy), S_OK);
  EXPECT_STREQ(copy.rib_FileName, "/rec/take.avi");
  EXPECT_EQ(copy.rib_CaptureFlags, 5u);
  RecordItemBaseInfo* own = &copy;
  EXPECT_EQ(record->GetBaseInfoPointer(&own), E_FAIL);  // must be null on entry
  own = nullptr;
  EXPECT_EQ(record->GetBaseInfoPointer(&own), S_OK);
  EXPECT_EQ(own, static_cast<RecordItemBaseInfo*>(item));
  EXPECT_EQ(own->rib_Text[0], 0);
  EXPECT_EQ(record->Release(), 0u);
}

}  // namespace
