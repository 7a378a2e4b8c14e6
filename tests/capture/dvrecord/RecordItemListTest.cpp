// The list of recordings: newest first, one reference per entry, and removal
// that takes the recording's files off the disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "capture/dvrecord/RecordItemList.h"

namespace {

// Runs the list against small real files in a folder of its own, so that removal can be judged by
// what is left on the disk. Each test holds one reference on every item it makes, and the list
// adds one per entry. Items therefore stay readable after the list lets go of them, and each test
// releases its own reference at the end.
class RecordItemListTest : public testing::Test {
 protected:
  void SetUp() override {
    // The environment variable must be set, since a string can't be built from a null pointer. The
    // test's name keeps the folders of different tests apart.
    folder_ = std::string(std::getenv("JXSTUDIO_HOME")) + "/record-list-" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string File(const std::string& name) {
    const std::string path = folder_ + "/" + name;
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before its path is returned.
    std::ofstream(path) << "dv";
    return path;
  }
  // A recording the test holds one reference on.
  RecordItem* Item(const std::string& fileName) {
    auto* item = new RecordItem;
    item->AddRef();
    std::strncpy(item->rib_FileName, fileName.c_str(), sizeof item->rib_FileName - 1);
    return item;
  }
  static LONG Count(RecordItem* item) {
    // Release returns the count that remains, so a matched AddRef and Release reads it without
    // changing it. The caller must hold a reference, or this Release would be the last one.
    item->AddRef();
    return static_cast<LONG>(item->Release());
  }
  std::string folder_;
};

TEST_F(RecordItemListTest, NewRecordingsGoToTheHeadWithAReference) {
  int owner = 0;
  CRecordItemList list(&owner);
  EXPECT_EQ(list.Owner(), &owner);
  RecordItem* first = Item("");
  RecordItem* second = Item("");
  list.AddRecordItem(first);
  list.AddRecordItem(second);
  // A null item adds no entry, so the count below stays at two.
  list.AddRecordItem(nullptr);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetHead(), second);
  EXPECT_EQ(list.GetTail(), first);
  EXPECT_EQ(Count(first), 2);
  first->Release();
  second->Release();
  // The list's references keep them; its end releases them.
}

TEST_F(RecordItemListTest, RemovingDeletesTheRecordingAndItsParts) {
  CRecordItemList list(nullptr);
  const std::string video = File("clip.avi"), partA = File("clipA.avi"), partB = File("clipB.avi");
  const std::string stranger = File("other.avi");
  RecordItem* kept = Item(stranger);
  RecordItem* item = Item(video);
  item->AddPart(partA.c_str(), 0);
  item->AddPart(partB.c_str(), 0);
  // A part with an empty name must not disturb the removal of the others.
  item->AddPart("", 0);
  list.AddRecordItem(item);
  // Added last, this one becomes the head and pushes the item to the tail.
  list.AddRecordItem(kept);
  // Removing the tail entry: nothing follows it.
  EXPECT_EQ(list.RemoveRecordItemAndFiles(item), nullptr);
  EXPECT_FALSE(std::filesystem::exists(video));
  EXPECT_FALSE(std::filesystem::exists(partA));
  EXPECT_FALSE(std::filesystem::exists(partB));
  EXPECT_TRUE(std::filesystem::exists(stranger));
  EXPECT_EQ(list.GetCount(), 1);
  // The list's reference is gone and only the test's is left.
  EXPECT_EQ(Count(item), 1);
  item->Release();
  kept->Release();
}

TEST_F(RecordItemListTest, WithoutAFileNameOnlyThePartsGo) {
  CRecordItemList list(nullptr);
  // The third name is the common stem of the two parts, which shows that files go by their exact
  // names and not by a shared beginning.
  const std::string partA = File("sceneA.avi"), partB = File("sceneB.avi"), unrelated = File("scene.avi");
  RecordItem* item = Item("");
  item->AddPart(partA.c_str(), 0);
  item->AddPart(partB.c_str(), 0);
  list.AddRecordItem(item);
  list.RemoveRecordItemAndFiles(item);
  EXPECT_FALSE(std::filesystem::exists(partA));
  EXPECT_FALSE(std::filesystem::exists(partB));
  EXPECT_TRUE(std::filesystem::exists(unrelated));
  item->Release();
}

TEST_F(RecordItemListTest, AnItemNotInTheListDeletesNothing) {
  CRecordItemList list(nullptr);
  const std::string video = File("mine.avi");
  RecordItem* listed = Item("");
  RecordItem* outside = Item(video);
  list.AddRecordItem(listed);
  // Null is also the result of removing the tail entry, so the return value alone doesn't tell
  // whether anything was removed. The file and the count below do.
  EXPECT_EQ(list.RemoveRecordItemAndFiles(outside), nullptr);
  EXPECT_EQ(list.RemoveRecordItemAndFiles(nullptr), nullptr);
  EXPECT_TRUE(std::filesystem::exists(video));
  EXPECT_EQ(list.GetCount(), 1);
  CRecordItemList empty(nullptr);
  EXPECT_EQ(empty.RemoveRecordItemAndFiles(listed), nullptr);
  listed->Release();
  outside->Release();
}

TEST_F(RecordItemListTest, TheSameItemTwiceHoldsTwoReferences) {
  CRecordItemList list(nullptr);
  const std::string video = File("twice.avi");
  RecordItem* item = Item(video);
  RecordItem* other = Item("");
  list.AddRecordItem(item);
  list.AddRecordItem(other);
  list.AddRecordItem(item);
  // One reference is the test's and two belong to the entries. The order is now item, other, item.
  EXPECT_EQ(Count(item), 3);
  // The first entry goes; the position after it is the other item's.
  POSITION next = list.RemoveRecordItemAndFiles(item);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(list.GetAt(next), other);
  EXPECT_FALSE(std::filesystem::exists(video));
  // One entry went and took one reference with it. The other entry stays at the tail, although the
  // file it names is already deleted.
  EXPECT_EQ(Count(item), 2);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetTail(), item);
  item->Release();
  other->Release();
}

TEST_F(RecordItemListTest, OnlyTheFinishedStateCountsAsFinished) {
  RecordItem* item = Item("");
  EXPECT_FALSE(CRecordItemList::IsRecordingFinished(nullptr));
  // The last case adds a bit to the finished value and must fail, so the state has to match as a
  // whole and not by a bit test.
  for (const auto& [state, finished] : {std::pair<DWORD, bool>{0, false}, {kRecordItemStarted, false},
                                        {kRecordItemFinished, true}, {kRecordItemFinished | 1, false}}) {
    item->rib_StateFlags = state;
    EXPECT_EQ(CRecordItemList::IsRecordingFinished(item), finished) << state;
  }
  item->Release();
}

}  // namespace
