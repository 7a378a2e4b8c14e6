/*
 * Checks the cache file that stores data blocks for media files, partly through the cache objects
 * and partly by reading and damaging its raw bytes. A 16-byte header leads to a chain of 268-byte
 * entries, one per media file, and each entry has its own chain of blocks with 12-byte headers.
 * Callers first select a media file and then read or write blocks by number. The cache lies beside
 * ordinary media, but in the home folder for CD media. Space given up by moved or deleted parts is
 * counted as waste until the file is compacted.
 */
#include "core/files/FileRelatedCache.h"

#include "platform/win/Registry.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Copies the bytes instead of casting the pointer, so the offset need not be aligned for an
// int32_t.
int32_t Field(const std::vector<uint8_t>& bytes, size_t offset) {
  int32_t v;
  memcpy(&v, bytes.data() + offset, 4);
  return v;
}

void PutField(std::vector<uint8_t>& bytes, size_t offset, int32_t v) { memcpy(bytes.data() + offset, &v, 4); }

}  // namespace

class FileRelatedCacheTest : public ::testing::Test {
 protected:
  fs::path dir = jxtest::ScratchDir("media");
  fs::path cacheFile = dir / "JXFileRelatedCache.JXC2";
  // Creates a small media file and returns its path. The content does not matter, but purging
  // depends on whether the file exists.
  std::string Media(const char* name) {
    jxtest::WriteFileText(dir / name, "m");
    return (dir / name).string();
  }
  std::vector<uint8_t> Bytes() { return jxtest::ReadFileBytes(cacheFile); }
  // The waste counter sits at offset 8 of the header and is read from disk, not from the cache
  // object.
  int32_t Wasted() { return Field(Bytes(), 8); }
};

TEST_F(FileRelatedCacheTest, FreshFileIsAHeaderOnly) {
  CFileRelatedCacheObject cache(nullptr);
  ASSERT_TRUE(cache.Select(Media("A.avi").c_str(), nullptr));
  EXPECT_TRUE(cache.IsOpen());
  // Selecting writes no entry. The file stays a bare header until the first WriteData.
  EXPECT_TRUE(cache.IsNewEntry());
  auto bytes = Bytes();
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(Field(bytes, 0), 16);
  EXPECT_EQ(Field(bytes, 4), 1);
  EXPECT_EQ(Field(bytes, 8), 0);
  // -1 stands where the position of the first entry would be, so the chain is empty.
  EXPECT_EQ(Field(bytes, 12), -1);
  struct stat st {};
  ASSERT_EQ(stat(cacheFile.c_str(), &st), 0);
  // Only the owner may read or write the cache file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string file, key;
  // The key is the file name in lower case, which makes lookups ignore case.
  cache.GetCacheFileNames((dir / "Clip.AVI").c_str(), nullptr, &file, &key);
  EXPECT_EQ(file, cacheFile.string());
  EXPECT_EQ(key, "clip.avi");
}

TEST_F(FileRelatedCacheTest, BlocksGrowByMovingAndCountWaste) {
  CFileRelatedCacheObject cache(nullptr);
  ASSERT_TRUE(cache.Select(Media("a.avi").c_str(), nullptr));
  std::vector<uint8_t> data(100);
  for (int i = 0; i < 100; ++i) data[i] = static_cast<uint8_t>(i);
  ASSERT_TRUE(cache.WriteData(5, data.data(), 100, 0, 100));
  // Writing the same block again with the same total size reuses its place, so the size below
  // counts it once: 16 + 268 + 12 + 100 = 396.
  ASSERT_TRUE(cache.WriteData(5, data.data(), 100, 0, 100));
  EXPECT_EQ(Bytes().size(), 16u + 268 + 12 + 100);  // still one block
  EXPECT_FALSE(cache.IsNewEntry());
  // A larger block for a second media file keeps the waste below a quarter.
  ASSERT_TRUE(cache.Select(Media("b.avi").c_str(), nullptr));
  std::vector<uint8_t> big(2000, 7);
  ASSERT_TRUE(cache.WriteData(1, big.data(), 2000, 0, 2000));
  ASSERT_TRUE(cache.Select((dir / "a.avi").c_str(), nullptr));
  // Passes no data and only raises the total to 200. The block no longer fits its place and moves,
  // leaving the old one behind as waste.
  ASSERT_TRUE(cache.WriteData(5, nullptr, 0, 0, 200));
  EXPECT_EQ(Wasted(), 104);
  EXPECT_EQ(cache.GetDataSize(5), 200u);
  std::vector<uint8_t> back(100);
  ASSERT_TRUE(cache.ReadData(5, back.data(), 100, 0));
  EXPECT_EQ(back, data);  // the first 100 bytes moved along
  uint8_t part[50];
  // The filling shows where the read stops: 100 - 80 = 20 bytes arrive and the 21st stays 0xEE.
  memset(part, 0xEE, sizeof part);
  ASSERT_TRUE(cache.Select((dir / "b.avi").c_str(), nullptr));
  ASSERT_TRUE(cache.WriteData(9, data.data(), 100, 0, 100));
  EXPECT_TRUE(cache.ReadData(9, part, 50, 80));  // clipped to 20 bytes, still true
  EXPECT_EQ(part[0], 80);
  EXPECT_EQ(part[19], 99);
  EXPECT_EQ(part[20], 0xEE);
  // A missing block fails the read, while its size is given as 0.
  EXPECT_FALSE(cache.ReadData(77, part, 1, 0));
  EXPECT_EQ(cache.GetDataSize(77), 0u);

  // A second object reads what the first wrote.
  CFileRelatedCacheObject again(nullptr);
  // The first object is still open here, and the other spelling of the name finds the same entry.
  ASSERT_TRUE(again.Select((dir / "A.AVI").c_str(), nullptr));
  EXPECT_FALSE(again.IsNewEntry());
  EXPECT_EQ(again.GetDataSize(5), 200u);
}

TEST_F(FileRelatedCacheTest, DeletingEntriesKeepsTheChain) {
  CFileRelatedCacheObject cache(nullptr);
  std::vector<uint8_t> data(4000, 1);
  for (const char* name : {"1.avi", "2.avi", "3.avi"}) {
    ASSERT_TRUE(cache.Select(Media(name).c_str(), nullptr));
    ASSERT_TRUE(cache.WriteData(1, data.data(), 4000, 0, 4000));
  }
  // With the end of the chain removed, the next new entry has to be linked behind 2.avi.
  cache.ClearFileEntry((dir / "3.avi").c_str(), nullptr);  // the last one
  ASSERT_TRUE(cache.Select(Media("4.avi").c_str(), nullptr));
  ASSERT_TRUE(cache.WriteData(1, data.data(), 10, 0, 10));
  // Here the entry before has to be linked to the one after, or 4.avi would be lost.
  cache.ClearFileEntry((dir / "2.avi").c_str(), nullptr);  // a middle one
  ASSERT_TRUE(cache.Select(Media("5.avi").c_str(), nullptr));
  ASSERT_TRUE(cache.WriteData(1, data.data(), 10, 0, 10));

  CFileRelatedCacheObject reader(nullptr);
  std::vector<std::string> names;
  std::string name;
  for (bool ok = reader.EnumFirst(dir.c_str(), nullptr, &name); ok; ok = reader.EnumNext(&name)) names.push_back(name);
  // Sorted because the order of enumeration is not part of what is checked.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"1.avi", "4.avi", "5.avi"}));
}

TEST_F(FileRelatedCacheTest, WasteAboveAQuarterCompacts) {
  CFileRelatedCacheObject cache(nullptr);
  std::vector<uint8_t> data(1000, 3);
  ASSERT_TRUE(cache.Select(Media("a.avi").c_str(), nullptr));
  ASSERT_TRUE(cache.WriteData(1, data.data(), 1000, 0, 1000));
  ASSERT_TRUE(cache.Select(Media("b.avi").c_str(), nullptr));
  ASSERT_TRUE(cache.WriteData(1, data.data(), 1000, 0, 1000));
  size_t before = Bytes().size();
  // Each entry takes 268 + 12 + 1000 = 1280 bytes of a 2576-byte file, so dropping one wastes
  // about half and triggers the compaction.
  cache.ClearFileEntry((dir / "a.avi").c_str(), nullptr);
  auto bytes = Bytes();
  EXPECT_LT(bytes.size(), before);
  EXPECT_EQ(Field(bytes, 8), 0);
  // The entry of b.avi lay behind the removed one and has moved, so its data is read back to show
  // that its links still hold.
  ASSERT_TRUE(cache.Select((dir / "b.avi").c_str(), nullptr));
  std::vector<uint8_t> back(1000);
  ASSERT_TRUE(cache.ReadData(1, back.data(), 1000, 0));
  EXPECT_EQ(back, data);
}

TEST_F(FileRelatedCacheTest, PurgeDropsEntriesOfMissingFiles) {
  CFileRelatedCacheObject cache(nullptr);
  // One name has capitals on disk but a lower-case key, so the purge must match names without
  // regard to case or it would drop a file that exists.
  for (const char* name : {"Keep.AVI", "gone.avi"}) {
    ASSERT_TRUE(cache.Select(Media(name).c_str(), nullptr));
    ASSERT_TRUE(cache.WriteData(2, "abc", 3, 0, 3));
  }
  fs::remove(dir / "gone.avi");
  cache.PurgeFolder(dir.c_str());
  CFileRelatedCacheObject reader(nullptr);
  ASSERT_TRUE(reader.Select((dir / "Keep.AVI").c_str(), nullptr));
  EXPECT_EQ(reader.GetDataSize(2), 3u);
  // Selecting works without the media file; only the entry is gone.
  ASSERT_TRUE(reader.Select((dir / "gone.avi").c_str(), nullptr));
  EXPECT_TRUE(reader.IsNewEntry());
}

TEST_F(FileRelatedCacheTest, CyclicEntryChainResetsInsteadOfHanging) {
  {
    // The inner scope ends the object's life before the file is edited behind its back.
    CFileRelatedCacheObject cache(nullptr);
    ASSERT_TRUE(cache.Select(Media("a.avi").c_str(), nullptr));
    ASSERT_TRUE(cache.WriteData(1, "x", 1, 0, 1));
  }
  auto bytes = Bytes();
  // Links count from the end of the entry: it starts at 16 and ends at 284, and 284 - 268 leads
  // back to 16.
  PutField(bytes, 16, -268);  // the only entry's successor is itself
  jxtest::WriteFileBytes(cacheFile, bytes);
  CFileRelatedCacheObject cache(nullptr);
  ASSERT_TRUE(cache.Select((dir / "a.avi").c_str(), nullptr));
  EXPECT_TRUE(cache.IsNewEntry());
  // A broken entry chain costs the whole content: the file shrinks to its header, and the
  // selection still succeeds.
  EXPECT_EQ(Bytes().size(), 16u);
}

TEST_F(FileRelatedCacheTest, CyclicBlockChainFailsTheRead) {
  {
    CFileRelatedCacheObject cache(nullptr);
    ASSERT_TRUE(cache.Select(Media("a.avi").c_str(), nullptr));
    ASSERT_TRUE(cache.WriteData(1, "x", 1, 0, 1));
  }
  auto bytes = Bytes();
  // Block links count from the end of the 12-byte block header, so -12 points back to its start at
  // 284.
  PutField(bytes, 16 + 268, -12);  // the block's successor is itself
  jxtest::WriteFileBytes(cacheFile, bytes);
  CFileRelatedCacheObject cache(nullptr);
  ASSERT_TRUE(cache.Select((dir / "a.avi").c_str(), nullptr));
  char c;
  // Asks for block 2 because only block 1 exists. The search must follow the looping link and has
  // to give up by itself; writing searches the same way.
  EXPECT_FALSE(cache.ReadData(2, &c, 1, 0));
  EXPECT_FALSE(cache.WriteData(2, "y", 1, 0, 1));
}

TEST_F(FileRelatedCacheTest, DamagedPointersReset) {
  // The last field is 0x1000, an entry at 4096 in a file of 16 bytes.
  jxtest::WriteFileBytes(cacheFile, {16, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10, 0, 0});  // entry beyond the end
  CFileRelatedCacheObject cache(nullptr);
  ASSERT_TRUE(cache.Select(Media("a.avi").c_str(), nullptr));
  EXPECT_EQ(Bytes().size(), 16u);
}

TEST_F(FileRelatedCacheTest, NoCacheForOverlongFolders) {
  // The folder has 242 characters, and the cache file's name adds 23 to make 265. Such a folder
  // gets empty names and no selection rather than a shortened path.
  std::string folder = "/" + std::string(240, 'f') + "/";
  std::string file, key;
  CFileRelatedCacheObject cache(nullptr);
  cache.GetCacheFileNames((folder + "a.avi").c_str(), nullptr, &file, &key);
  EXPECT_EQ(file, "");
  EXPECT_EQ(key, "");
  EXPECT_FALSE(cache.Select((folder + "a.avi").c_str(), nullptr));
}

TEST_F(FileRelatedCacheTest, CDMediaUseThePrivateCDCache) {
  fs::create_directories(dir / "cd" / "Movies");
  jxtest::WriteFileText(dir / "cd" / "Movies" / "Clip.avi", "m");
  // The drive type keeps its default, which is treated as CD media below.
  JxSimulatedVolume disc;
  disc.root = (dir / "cd").string();
  disc.serial = 0xABCD;
  JxAddSimulatedVolume(disc);
  std::string media = (dir / "cd" / "Movies" / "Clip.avi").string();
  CFileRelatedCacheObject plain(nullptr);
  EXPECT_FALSE(plain.Select(media.c_str(), nullptr));  // CD media are not cached here
  CFileRelatedCacheObjectForCDMedia cd(nullptr);
  std::string file, key;
  cd.GetCacheFileNames(media.c_str(), nullptr, &file, &key);
  // The file is named after the volume's serial number in decimal: 0xABCD is 43981. Different
  // discs in one drive thus get separate caches.
  EXPECT_EQ(file, (jxtest::HomeDir() / "CD-Cache" / "CD-43981.JXC2").string());
  // The key is the path below the volume root, not just the name, since one cache file serves the
  // entire disc.
  EXPECT_EQ(key, "/movies/clip.avi");
  ASSERT_TRUE(cd.Select(media.c_str(), nullptr));
  EXPECT_TRUE(cd.WriteData(1, "t", 1, 0, 1));
  struct stat st {};
  ASSERT_EQ(stat((jxtest::HomeDir() / "CD-Cache").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  DWORD other = 7;
  // A serial number passed in takes precedence over the one of the mounted volume.
  cd.GetCacheFileNames(media.c_str(), &other, &file, &key);
  EXPECT_EQ(fs::path(file).filename(), "CD-7.JXC2");
  JxRemoveSimulatedVolume(disc.root);
}

TEST_F(FileRelatedCacheTest, CDCacheSwitchedOffCachesNothing) {
  fs::create_directories(dir / "cd");
  jxtest::WriteFileText(dir / "cd" / "a.avi", "m");
  JxSimulatedVolume disc;
  disc.root = (dir / "cd").string();
  JxAddSimulatedVolume(disc);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "SOFTWARE\\Korva\\Common\\ThumbnailCache\\", &key), ERROR_SUCCESS);
  DWORD off = 0;
  // Stored before the cache object is created, so the setting is in place no matter when the
  // object reads it.
  RegSetValueEx(key, "CD-Cache-enabled", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
  RegCloseKey(key);
  CFileRelatedCacheObjectForCDMedia cd(nullptr);
  EXPECT_FALSE(cd.Select((dir / "cd" / "a.avi").c_str(), nullptr));
  EXPECT_FALSE(GetCDCacheFolder(nullptr));
  JxRemoveSimulatedVolume(disc.root);
}

TEST_F(FileRelatedCacheTest, AFailedSelectionSelectsNothing) {
  CFileRelatedCacheObject cache(nullptr);
  ASSERT_TRUE(cache.Select(Media("a.avi").c_str(), nullptr));
  ASSERT_TRUE(cache.WriteData(1, "a", 1, 0, 1));
  std::string tooLong = "/" + std::string(250, 'f') + "/b.avi";
  // A failed selection also drops the previous one. Otherwise the next write would put "b" into
  // the entry of a.avi.
  EXPECT_FALSE(cache.Select(tooLong.c_str(), nullptr));
  EXPECT_FALSE(cache.WriteData(1, "b", 1, 0, 1));
  ASSERT_TRUE(cache.Select((dir / "a.avi").c_str(), nullptr));
  char c = 0;
  ASSERT_TRUE(cache.ReadData(1, &c, 1, 0));
  EXPECT_EQ(c, 'a');
}
