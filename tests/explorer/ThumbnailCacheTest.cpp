// The thumbnail cache through real cache files: the streams pinned at their
// offsets, the registry defaults, invalidation, damage, lock time-outs and two
// processes storing at once.
#include "explorer/thumbs/LockedCacheFile.h"
#include "explorer/thumbs/ThumbnailCache.h"
#include "explorer/thumbs/ThumbnailCacheService.h"

#include "core/files/FileRelatedCache.h"
#include "core/memory/TypedMemory.h"
#include "platform/win/Files.h"
#include "platform/win/Registry.h"
#include "platform/win/Sync.h"
#include "platform/win/Waitable.h"
#include "support/Deadline.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSupport.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/pictures/PictureLoaders.h"
#include "video/pictures/Thumbnails.h"

#include <QImage>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

// Stores thumbnails through the cache classes and then checks them from two sides: read back
// through the same classes, and parsed byte by byte out of the cache file by StreamOf. The fixture
// keeps media and cache file together in one scratch folder, and its Store and Load wrap the
// sequence SetFile, then Store or IsCurrent and Load, in a batch of the shared factory. Settings
// come from the registry, so a test sets them before the object that reads them is made. The test
// with two processes starts this binary again and hands it the environment declared here.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Puts four bytes together with the lowest first, so 02 00 00 00 gives 2. There is no range check;
// at + 3 must lie inside the data.
uint32_t LE32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) | (uint32_t{b[at + 3]} << 24);
}

// The payload of block `type` of the entry `key`, read by the documented
// layout of the cache file; empty when there is none.
std::vector<uint8_t> StreamOf(const std::vector<uint8_t>& file, const std::string& key, uint32_t type) {
  // Byte 12 of the file holds the offset of the first entry. The links are signed, so FF FF FF FF
  // becomes -1 and ends the chain.
  int64_t entry = static_cast<int32_t>(LE32(file, 12));
  // An entry is 268 bytes: the link to the next entry, the link to its first block, and the name
  // from byte 8 on, ended by a zero.
  while (entry != -1 && entry + 268 <= static_cast<int64_t>(file.size())) {
    const std::string name(reinterpret_cast<const char*>(file.data() + entry + 8));
    const auto next = static_cast<int32_t>(LE32(file, entry));
    const auto first = static_cast<int32_t>(LE32(file, entry + 4));
    if (name == key) {
      // Links count from the end of the structure that holds them, not from the start of the file:
      // an entry at 100 with a first link of 0 has its block at 368.
      int64_t block = first == -1 ? -1 : entry + 268 + first;
      // A block starts with 12 bytes, holding the link to the next block, the type and the payload
      // size; the payload follows directly.
      while (block != -1 && block + 12 <= static_cast<int64_t>(file.size())) {
        const uint32_t size = LE32(file, block + 8);
        if (LE32(file, block + 4) == type)
          return std::vector<uint8_t>(file.begin() + block + 12, file.begin() + block + 12 + size);
        const auto following = static_cast<int32_t>(LE32(file, block));
        // The link counts from the end of the block's 12 bytes, so the payload size plays no part
        // in finding the next block.
        block = following == -1 ? -1 : block + 12 + following;
      }
      // The first entry of that name decides; later entries are not searched when it lacks the
      // type.
      return {};
    }
    entry = next == -1 ? -1 : entry + 268 + next;
  }
  return {};
}

// A bottom-up 24-bit picture: red grows to the right; the first row in
// memory (the bottom row) is green, the last one blue.
BITMAPINFOHEADER* MakePicture(LONG w, LONG h) {
  BITMAPINFOHEADER* p = CreateLpbi(w, h, 24, MEMTYPE_GRAPHICS);
  for (LONG row = 0; row < h; ++row) {
    BYTE* line = GetLpbiBits(p) + LpbiStride(w, 24) * row;
    for (LONG x = 0; x < w; ++x) {
      // Blue climbs from 0 to 255 over the rows while green falls, so with 36 rows, row 0 is 0 and
      // 255 and row 35 the reverse. Both w and h must be at least 2, or the division is by zero.
      line[3 * x] = static_cast<BYTE>(row * 255 / (h - 1));
      line[3 * x + 1] = static_cast<BYTE>(255 - row * 255 / (h - 1));
      line[3 * x + 2] = static_cast<BYTE>(x * 255 / (w - 1));
    }
  }
  return p;
}

// Creates the key when it is not there yet, so a test can set a value before any settings object
// has written its defaults. The ASSERT leaves only this helper, not the test that called it.
void SetValue(const char* name, DWORD type, DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kThumbnailCacheKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                           nullptr),
            ERROR_SUCCESS);
  RegSetValueEx(key, name, 0, type, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

// The FILETIME of a unix time, as the stamp holds it.
uint64_t FileTimeOf(const struct timespec& t) {
  // A FILETIME counts steps of 100 ns from 1601, and the constant is the distance to 1970.
  // Nanoseconds are cut, not rounded: 250 ns add 2.
  return static_cast<uint64_t>(t.tv_sec) * 10000000u + static_cast<uint64_t>(t.tv_nsec) / 100 + 116444736000000000ull;
}

// Builds the 32 bytes of the stamp: time and size of the media file at 0 and 8, those of the
// companion at 16 and 24, lowest byte first. A file that does not exist leaves its half zero.
std::vector<uint8_t> ExpectedStamp(const fs::path& media, const fs::path& companion) {
  std::vector<uint8_t> out(32, 0);
  auto put = [&out](size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  struct stat st {};
  if (stat(media.c_str(), &st) == 0) {
    put(0, FileTimeOf(st.st_mtim));
    put(8, static_cast<uint64_t>(st.st_size));
  }
  if (stat(companion.c_str(), &st) == 0) {
    put(16, FileTimeOf(st.st_mtim));
    put(24, static_cast<uint64_t>(st.st_size));
  }
  return out;
}

}  // namespace

// Gives each test a scratch folder, a cache on the file in it and a 48 x 36 picture. Tests that
// need a second view of the same file make another cache object on the same factory.
class ThumbnailCacheTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, so tests pass the picture on but must not free it.
  void TearDown() override { FreePictureLpbi(picture); }

  std::string Media(const std::string& name, const std::string& content = "media") {
    jxtest::WriteFileText(dir / name, content);
    return (dir / name).string();
  }
  bool Store(CFileRelatedCacheObject& cache, const std::string& file, const BITMAPINFOHEADER* p) {
    // Nothing between BeginBatch and EndBatch may return early, so the outcome is kept in a
    // variable and returned after the batch is closed.
    factory.BeginBatch();
    CJxExtendedThumbnailInfoObject info(&cache);
    const bool stored = info.SetFile(file.c_str()) && info.Store(p);
    factory.EndBatch();
    return stored;
  }
  // The stored thumbnail while current, else null.
  BITMAPINFOHEADER* Load(CFileRelatedCacheObject& cache, const std::string& file) {
    factory.BeginBatch();
    CJxExtendedThumbnailInfoObject info(&cache);
    BITMAPINFOHEADER* out = nullptr;
    // The order counts: the file is named first, then its stamp is checked, and only a current
    // record is loaded. Any step that fails yields null; otherwise the caller owns the picture and
    // frees it.
    if (!(info.SetFile(file.c_str()) && info.IsCurrent() && info.Load(&out, nullptr))) out = nullptr;
    factory.EndBatch();
    return out;
  }
  std::vector<uint8_t> CacheBytes() { return jxtest::ReadFileBytes(cacheFile); }

  fs::path dir = jxtest::ScratchDir("media");
  fs::path cacheFile = dir / "JXFileRelatedCache.JXC2";
  CLockedWriteThroughCacheFileFactory factory;
  // Holds a pointer to the factory, so it must be declared after it: members are destroyed in
  // reverse order and the factory has to outlive the cache.
  CFileRelatedCacheObject cache{&factory};
  BITMAPINFOHEADER* picture = MakePicture(48, 36);
};

TEST_F(ThumbnailCacheTest, DefaultsAreWrittenWithTheirTypes) {
  CThumbnailCacheObjectBase settings;
  EXPECT_TRUE(settings.IsEnabled());
  HKEY key = nullptr;
  // The key is opened only after the settings object has been made and asked, since that is what
  // writes the defaults.
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kThumbnailCacheKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  struct Case {
    const char* name;
    DWORD type;
    DWORD value;
  };
  for (const Case& c : {Case{"Enabled", REG_DWORD, 1}, Case{"Format", REG_DWORD, 2}, Case{"Size", REG_NONE, 48},
                        Case{"JpgQuality", REG_DWORD, 75}}) {
    // The starting values match no expected result. REG_NONE is 0, so a type preset to 0 would
    // pass for Size even if the query left it untouched.
    DWORD type = 99, value = 0, size = sizeof value;
    ASSERT_EQ(RegQueryValueEx(key, c.name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS)
        << c.name;
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(size, 4u) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
  RegCloseKey(key);
}

TEST_F(ThumbnailCacheTest, SwitchedOffReadsNothingElseAndCachesNothing) {
  // Must come before the info object is made, or the object would find the cache enabled.
  SetValue("Enabled", REG_DWORD, 0);
  const std::string file = Media("clip.avi");
  CJxExtendedThumbnailInfoObject info(&cache);
  EXPECT_FALSE(info.IsEnabled());
  // Refusal at either step will do; the test does not fix which of the two says no.
  EXPECT_FALSE(info.SetFile(file.c_str()) && info.Store(picture));
  EXPECT_FALSE(info.IsCurrent());
  BITMAPINFOHEADER* out = nullptr;
  EXPECT_FALSE(info.Load(&out, nullptr));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kThumbnailCacheKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  // Defaults are written when the settings are read, as the test above shows, so a value that does
  // not exist proves that the reading stopped at Enabled.
  for (const char* name : {"Format", "Size", "JpgQuality"})
    EXPECT_EQ(RegQueryValueEx(key, name, nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND) << name;
  RegCloseKey(key);
  EXPECT_TRUE(StreamOf(CacheBytes(), "clip.avi", kThumbnailStream).empty());
}

TEST_F(ThumbnailCacheTest, JpegRecordAndStampAreStoredAtTheirOffsets) {
  // The mixed case is deliberate: the entry is looked up below as clip.avi, so the key has to be
  // the name in lower case.
  const std::string file = Media("Clip.AVI");
  ASSERT_TRUE(Store(cache, file, picture));
  const std::vector<uint8_t> bytes = CacheBytes();
  const std::vector<uint8_t> record = StreamOf(bytes, "clip.avi", 1);
  ASSERT_GT(record.size(), 8u);
  // The first four bytes of a record name its format, 2 for JPEG here; the image data starts at
  // byte 4.
  EXPECT_EQ(LE32(record, 0), 2u);
  // FF D8 opens every JPEG stream, so the walk through its segments can start at byte 6.
  ASSERT_EQ(record[4], 0xFF);
  ASSERT_EQ(record[5], 0xD8);
  // Baseline frame, three components: luminance sampled 4 × 1, colour 1 × 1.
  size_t at = 6;
  // Steps from segment to segment until the frame header FF C0. The length is stored high byte
  // first and counts its own two bytes but not the marker: FF E0 00 10 takes 2 + 16 = 18 bytes.
  while (at + 4 < record.size() && !(record[at] == 0xFF && record[at + 1] == 0xC0))
    at += 2 + (size_t{record[at + 2]} << 8 | record[at + 3]);
  ASSERT_LT(at + 18, record.size());
  // In the frame header the number of components is at byte 9, and three bytes follow for each.
  // The middle one holds the sampling, horizontal in the high half, so bytes 11, 14 and 17 are
  // checked.
  EXPECT_EQ(record[at + 9], 3);
  EXPECT_EQ(record[at + 11], 0x41);
  EXPECT_EQ(record[at + 14], 0x11);
  EXPECT_EQ(record[at + 17], 0x11);
  // The JPEG's top row is the picture's first row in memory (its bottom row).
  QImage decoded = QImage::fromData(record.data() + 4, static_cast<int>(record.size() - 4), "JPG");
  ASSERT_EQ(decoded.width(), 48);
  ASSERT_EQ(decoded.height(), 36);
  // Rows 0 and 35 are the ends of the colour ramp, where green is 255 and 0. The wide tolerances
  // allow for the loss in the JPEG.
  const QRgb top = decoded.pixel(24, 0), bottom = decoded.pixel(24, 35);
  EXPECT_GT(qGreen(top) - qGreen(bottom), 200) << "the top row is the first in memory, the green one";
  EXPECT_NEAR(qBlue(top), 0, 24);
  EXPECT_NEAR(qBlue(bottom), 255, 24);

  // No Clip.jpx was written, so the second half of the expected stamp is all zero.
  EXPECT_EQ(StreamOf(bytes, "clip.avi", 2), ExpectedStamp(file, dir / "Clip.jpx"));

  BITMAPINFOHEADER* back = Load(cache, file);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->biWidth, 48);
  EXPECT_EQ(back->biHeight, 36);
  EXPECT_EQ(back->biBitCount, 24);
  // The first row in memory comes back first.
  const BYTE* first = GetLpbiBits(back) + 3 * 24;
  // Row 0 was made with blue 0 and green 255. A loader that turned the rows round would deliver
  // the two exchanged.
  EXPECT_NEAR(first[0], 0, 24);
  EXPECT_NEAR(first[1], 255, 24);
  FreePictureLpbi(back);
}

TEST_F(ThumbnailCacheTest, RawRecordIsThePackedDibAsItIs) {
  // Format 1 stores the picture uncompressed, so it can be compared byte for byte, which the lossy
  // JPEG does not allow.
  SetValue("Format", REG_DWORD, 1);
  const std::string file = Media("a.avi");
  ASSERT_TRUE(Store(cache, file, picture));
  const std::vector<uint8_t> record = StreamOf(CacheBytes(), "a.avi", 1);
  // A 40-byte header and 36 rows of 144 bytes make 5224; with the four format bytes the record has
  // 5228.
  const size_t dibBytes = 40 + LpbiStride(48, 24) * 36;
  ASSERT_EQ(record.size(), 4 + dibBytes);
  EXPECT_EQ(LE32(record, 0), 1u);
  EXPECT_EQ(std::memcmp(record.data() + 4, picture, dibBytes), 0);
  BITMAPINFOHEADER* back = Load(cache, file);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::memcmp(back, picture, dibBytes), 0);
  FreePictureLpbi(back);
}

TEST_F(ThumbnailCacheTest, AChangedFileOrCompanionInvalidates) {
  struct Case {
    const char* name;
    void (*change)(const fs::path& media);
  };
  // The first change lengthens the content from 5 to 11 bytes, so the stamp differs even if both
  // writes get the same time. The second leaves the media file alone and fills only the
  // companion's half of the stamp.
  const Case cases[] = {
      {"file rewritten", [](const fs::path& m) { jxtest::WriteFileText(m, "other media"); }},
      {"companion made", [](const fs::path& m) { jxtest::WriteFileText(fs::path(m).replace_extension(".jpx"), "[Detail]\n"); }},
  };
  for (const Case& c : cases) {
    // Each case has a media file of its own, so neither sees the entry or the companion of the
    // other.
    const std::string file = Media(std::string(c.name) + ".avi");
    ASSERT_TRUE(Store(cache, file, picture)) << c.name;
    // The hit before the change shows that the miss after it comes from the change and not from a
    // failed store.
    BITMAPINFOHEADER* hit = Load(cache, file);
    EXPECT_NE(hit, nullptr) << c.name;
    FreePictureLpbi(hit);
    c.change(file);
    EXPECT_EQ(Load(cache, file), nullptr) << c.name;
  }
}

TEST_F(ThumbnailCacheTest, AnotherSizeIsAMiss) {
  const std::string file = Media("a.avi");
  ASSERT_TRUE(Store(cache, file, picture));
  // Load makes a new info object each time, so the setting takes effect although the cache object
  // stays the same. The record is still 48 wide and no longer fits.
  SetValue("Size", REG_NONE, 64);
  EXPECT_EQ(GetThumbnailCacheSize(), 64);
  EXPECT_EQ(Load(cache, file), nullptr);
}

TEST_F(ThumbnailCacheTest, DamageIsAMissAndTheNextStoreRewrites) {
  SetValue("Format", REG_DWORD, 1);
  const std::string a = Media("a.avi"), b = Media("b.avi");
  ASSERT_TRUE(Store(cache, a, picture));
  ASSERT_TRUE(Store(cache, b, picture));
  {
    // A record whose header claims more rows than its stream holds.
    std::vector<uint8_t> bytes = CacheBytes();
    const std::vector<uint8_t> record = StreamOf(bytes, "a.avi", 1);
    auto found = std::search(bytes.begin(), bytes.end(), record.begin(), record.end());
    ASSERT_NE(found, bytes.end());
    // Skips the four format bytes and goes to offset 14 of the header. At 32 bits a row needs 192
    // bytes instead of 144, so 36 rows would take 6912 bytes where 5184 are stored.
    found[4 + 14] = 32;  // biBitCount
    jxtest::WriteFileBytes(cacheFile, bytes);
  }
  EXPECT_EQ(Load(cache, a), nullptr);
  ASSERT_TRUE(Store(cache, a, picture));
  BITMAPINFOHEADER* again = Load(cache, a);
  EXPECT_NE(again, nullptr);
  FreePictureLpbi(again);
  {
    // The file cut short in the middle of the last record.
    std::vector<uint8_t> bytes = CacheBytes();
    bytes.resize(bytes.size() - 100);
    jxtest::WriteFileBytes(cacheFile, bytes);
  }
  // A new cache object carries nothing over from the one that wrote the file, so the result rests
  // on the shortened file.
  CFileRelatedCacheObject reopened{&factory};
  EXPECT_EQ(Load(reopened, b), nullptr);
  ASSERT_TRUE(Store(reopened, b, picture));
  BITMAPINFOHEADER* rewritten = Load(reopened, b);
  EXPECT_NE(rewritten, nullptr);
  FreePictureLpbi(rewritten);
  // The full 5228 bytes must be there again; a record patched up at its shortened length would not
  // do.
  EXPECT_EQ(StreamOf(CacheBytes(), "b.avi", 1).size(), 4 + 40 + LpbiStride(48, 24) * 36);
}

TEST_F(ThumbnailCacheTest, ALockNotHadInTimeStoresNothingAndLosesNothing) {
  CLockedWriteThroughCacheFileFactory quick(150);
  CFileRelatedCacheObject shared{&quick};
  const std::string a = Media("a.avi"), b = Media("b.avi");
  {
    // The inner scope ends this object before the bytes are read, so the copy in before is taken
    // when it is finished with the file.
    CJxExtendedThumbnailInfoObject info(&shared);
    ASSERT_TRUE(info.SetFile(a.c_str()) && info.Store(picture));
  }
  const std::vector<uint8_t> before = CacheBytes();
  struct Blocker {
    const char* name;
    bool mutex;
  };
  for (const Blocker blocker : {Blocker{"another thread holds the mutex", true},
                                Blocker{"another handle holds the range lock", false}}) {
    std::atomic<bool> holding{false}, done{false};
    // The mutex has to be held by another thread: a thread that owns a mutex gets it again at
    // once, so holding it here would block nothing.
    std::thread other([&] {
      if (blocker.mutex) {
        // The name is built by the same function as in the cache file class; a different name
        // would be a different mutex and the store would go through.
        HANDLE m = CreateMutex(nullptr, FALSE, LockedCacheFileMutexName(cacheFile.string()).c_str());
        WaitForSingleObject(m, INFINITE);
        holding = true;
        jxtest::PollUntil([&] { return done.load(); });
        ReleaseMutex(m);
        CloseHandle(m);
      } else {
        // Opened with read and write sharing, so the store can still open the file and is held up
        // by the range lock alone.
        HANDLE f = CreateFile(cacheFile.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
        OVERLAPPED at{};
        // The zeroed OVERLAPPED starts the range at byte 0. The unlock below must name the same
        // start and length to release it.
        LockFileEx(f, LOCKFILE_EXCLUSIVE_LOCK, 0, 0x7FFFFFFF, 0, &at);
        holding = true;
        jxtest::PollUntil([&] { return done.load(); });
        UnlockFileEx(f, 0, 0x7FFFFFFF, 0, &at);
        CloseHandle(f);
      }
    });
    ASSERT_TRUE(jxtest::WaitFor("the blocker", [&] { return holding.load(); }));
    CJxExtendedThumbnailInfoObject info(&shared);
    EXPECT_FALSE(info.SetFile(b.c_str()) && info.Store(picture)) << blocker.name;
    // Set only after the store has come back, so the store must have given up by itself while the
    // lock was still held.
    done = true;
    other.join();
    // Compared after the join, when the blocker has released its lock and closed its handle.
    EXPECT_EQ(CacheBytes(), before) << blocker.name;
  }
  // The same cache object that was refused twice must still deliver the first thumbnail and,
  // below, accept the second. A refusal therefore leaves no lasting state behind.
  CJxExtendedThumbnailInfoObject info(&shared);
  BITMAPINFOHEADER* kept = nullptr;
  ASSERT_TRUE(info.SetFile(a.c_str()) && info.IsCurrent() && info.Load(&kept, nullptr));
  FreePictureLpbi(kept);
  CJxExtendedThumbnailInfoObject later(&shared);
  EXPECT_TRUE(later.SetFile(b.c_str()) && later.Store(picture));
}

TEST(LockedCacheFileTest, MutexNameFollowsThePath) {
  EXPECT_EQ(LockedCacheFileMutexName("/media/JXFileRelatedCache.JXC2"), "/media/JXFileRelatedCache.JXC2JXLWTCF_MUTEX_");
  EXPECT_EQ(LockedCacheFileMutexName("a\\b\\c"), "a~b~cJXLWTCF_MUTEX_");
  // The path has 250 characters, and the 14 of the suffix would make 264. Instead the tag goes in
  // front and the path loses its first 14 characters: 14 + 236 = 250 again.
  const std::string longPath = "/" + std::string(249, 'x');
  const std::string name = LockedCacheFileMutexName(longPath);
  EXPECT_EQ(name.rfind("JXLWTCF_MUTEX_", 0), 0u);
  EXPECT_EQ(name, "JXLWTCF_MUTEX_" + longPath.substr(14));
}

TEST(LockedCacheFileTest, WritesWidenOneDirtyRange) {
  const fs::path path = jxtest::ScratchDir() / "cache";
  CLockedWriteThroughCacheFile file;
  ASSERT_TRUE(file.Create(path.string()));
  const char ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  file.WriteAt(100, ten, 10);
  file.WriteAt(50, ten, 10);
  EXPECT_EQ(file.LockState(), 2);
  EXPECT_EQ(file.DirtyStart(), 50);
  // One range covers both writes, from 50 to 110, and so includes the 40 bytes between them that
  // were not written.
  EXPECT_EQ(file.DirtyLength(), 60);
  EXPECT_EQ(fs::file_size(path), 0u) << "nothing reaches the disk before the access ends";
  // Ends the access: the range goes to disk and the lock state falls from 2 to 0.
  file.Flush();
  EXPECT_EQ(file.LockState(), 0);
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 110u);
  EXPECT_EQ(bytes[50], 1);
  EXPECT_EQ(bytes[109], 10);
  // Byte 70 lies in the gap between the two writes and must arrive as zero.
  EXPECT_EQ(bytes[70], 0);
}

// The second program instance of the test below; skipped in a plain run.
TEST(ThumbnailCacheChild, StoresItsShare) {
  const char* folder = std::getenv("JX_THUMBS_CHILD_DIR");
  const char* prefix = std::getenv("JX_THUMBS_CHILD_PREFIX");
  if (!folder || !prefix) GTEST_SKIP() << "started only by ThumbnailCacheTest.TwoInstancesStoringAtOnceLoseNothing";
  InstallThumbnailCacheServices();
  BITMAPINFOHEADER* p = MakePicture(48, 36);
  // The count must match the loops of the test that starts this one; that test has created these
  // media files beforehand.
  for (int i = 0; i < 60; ++i) {
    const std::string file = std::string(folder) + "/" + prefix + std::to_string(i) + ".avi";
    // A failed store makes this process end with a non-zero exit code, which is how the parent
    // learns of it.
    EXPECT_TRUE(StoreCachedThumbnail(file.c_str(), p)) << file;
  }
  FreePictureLpbi(p);
}

TEST_F(ThumbnailCacheTest, TwoInstancesStoringAtOnceLoseNothing) {
  // Whatever way the test ends, the environment is given back: the child's
  // variables left set would run its test in this process after this one, on
  // this test's removed folder.
  jxtest::ScopedEnvironment environment;
  // Both instances share one folder of named mutexes.
  const fs::path run = jxtest::ScratchDir("run");
  // The runtime folder is to be accessible to its owner alone, so the mode is set to exactly 0700.
  fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
  // Set before the child is started, which inherits it, and before this process stores anything.
  environment.Set("XDG_RUNTIME_DIR", run.string());
  // All media files exist before either process begins, so neither can fail for want of a file.
  for (int i = 0; i < 60; ++i) {
    Media("a" + std::to_string(i) + ".avi");
    Media("b" + std::to_string(i) + ".avi");
  }
  pid_t child = 0;
  int spawned = 0;
  {
    // These variables last only until the child has been started; it has its own copy of the
    // environment by then.
    jxtest::ScopedEnvironment forChild;
    forChild.Set("JX_THUMBS_CHILD_DIR", dir.string());
    forChild.Set("JX_THUMBS_CHILD_PREFIX", "b");
    // The child runs its one test whichever shard of this binary runs here.
    forChild.Unset("GTEST_TOTAL_SHARDS");
    forChild.Unset("GTEST_SHARD_INDEX");
    // The running image itself: its file may have been replaced by a rebuild
    // since this process started, and then its path names no file.
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=ThumbnailCacheChild.StoresItsShare";
    // The argument list wants writable characters, so it points into the two strings, which must
    // live until the call returns. The null ends the list.
    char* argv[] = {self.data(), filter.data(), nullptr};
    spawned = posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ);
  }
  // posix_spawn returns the error number itself, and 0 means the child was started.
  ASSERT_EQ(spawned, 0);
  InstallThumbnailCacheServices();
  // Runs without waiting for the child, so both processes can be storing into the one cache file
  // at the same time.
  for (int i = 0; i < 60; ++i) {
    const std::string file = (dir / ("a" + std::to_string(i) + ".avi")).string();
    EXPECT_TRUE(StoreCachedThumbnail(file.c_str(), picture)) << file;
  }
  int status = 0;
  // The child must have ended before the cache is read, or thumbnails still to be stored would
  // count as lost.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second instance failed";
  // A new cache object reads all 120 thumbnails from the shared file, including the 60 this
  // process did not write itself.
  CFileRelatedCacheObject fresh{&factory};
  for (const char* prefix : {"a", "b"})
    for (int i = 0; i < 60; ++i) {
      const std::string file = (dir / (prefix + std::to_string(i) + ".avi")).string();
      BITMAPINFOHEADER* hit = Load(fresh, file);
      EXPECT_NE(hit, nullptr) << file;
      FreePictureLpbi(hit);
    }
}

TEST_F(ThumbnailCacheTest, PictureThumbnailsComeBackFromTheCache) {
  InstallThumbnailCacheServices();
  const std::string file = Media("big.avi");
  // Ten times the thumbnail size in both directions, so 480 x 360 shrinks to 48 x 36 without
  // borders.
  BITMAPINFOHEADER* big = MakePicture(480, 360);
  ASSERT_TRUE(StoreStretchedThumbnail(file.c_str(), big));
  FreePictureLpbi(big);
  DWORD size = 0;
  BITMAPINFOHEADER* cached = GetCachedThumbnail(file.c_str(), &size);
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->biWidth, 48);
  EXPECT_EQ(cached->biHeight, 36);
  // The size covers header and pixels, 40 + 144 * 36 = 5224 bytes, without the format number of
  // the stored record.
  EXPECT_EQ(size, 40 + LpbiStride(48, 24) * 36);
  FreePictureLpbi(cached);
}
