/*
 * Checks opening, reading, writing, seeking, renaming and deleting through the wrappers that
 * report failures to the user. A flag on most calls decides whether a failure shows a requester,
 * and the scripted requesters in the fixture count what appeared. Open handles are counted for the
 * whole program, so tests compare with the count from before. Result codes differ between
 * functions: renaming returns -1 on success and 0 on failure, deleting returns 1 or 0. Sizes,
 * offsets and fingerprints are tried beyond 4 GiB with sparse files, where 32-bit arithmetic would
 * go wrong.
 */
#include "core/files/FileHandles.h"

#include "core/files/Digests.h"
#include "core/files/Drives.h"
#include "core/system/Requesters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <md5.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

class FileHandlesTest : public ::testing::Test {
 protected:
  fs::path dir = jxtest::ScratchDir("files");
  ScriptedRequesters requesters;
  // Writes a file into the test's own folder and returns its full path, ready to be passed as a C
  // string.
  std::string Make(const char* name, const std::string& text) {
    jxtest::WriteFileText(dir / name, text);
    return (dir / name).string();
  }
};

TEST_F(FileHandlesTest, OpenCountsAndCloses) {
  std::string file = Make("a.bin", "hello");
  LONG before = GetOpenFileHandleCount();
  HMMIO h = OpenFileHandle(file.c_str(), kOpenRead, TRUE);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetOpenFileHandleCount(), before + 1);
  char buffer[8] = {};
  EXPECT_EQ(ReadFileHandle(h, buffer, 5, file.c_str(), TRUE), 5);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(SeekFileHandle(h, 1, kSeekFromStart), 1);
  EXPECT_EQ(SeekFileHandle(h, 2, kSeekFromCurrent), 3);
  // The file has 5 bytes, so one before the end is position 4.
  EXPECT_EQ(SeekFileHandle(h, -1, kSeekFromEnd), 4);
  // An unknown origin gives 0, which looks the same as a seek to the start.
  EXPECT_EQ(SeekFileHandle(h, 1, 7), 0);
  CloseFileHandle(h);
  EXPECT_EQ(GetOpenFileHandleCount(), before);
  // An exist test opens nothing that would be closed.
  EXPECT_NE(OpenFileHandle(file.c_str(), kOpenExist, FALSE), nullptr);
  EXPECT_EQ(GetOpenFileHandleCount(), before);
  EXPECT_TRUE(requesters.Shown().empty());
}

TEST_F(FileHandlesTest, FailedOpensReportAndLeaveReadOnlyFilesAlone) {
  std::string file = Make("ro.bin", "x");
  ASSERT_EQ(SetFileAttributesChecked(file.c_str(), kAttributeReadOnly), 0);
  // With the flag off, the failure is visible only in the null result.
  EXPECT_EQ(OpenFileHandle(file.c_str(), kOpenReadWrite, FALSE), nullptr);
  EXPECT_TRUE(requesters.Shown().empty());
  EXPECT_TRUE(IsReadOnlyFile(file.c_str()));  // never cleared behind the user's back
  EXPECT_EQ(OpenFileHandle(file.c_str(), kOpenReadWrite, TRUE), nullptr);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("Cannot open file"), std::string::npos);
  EXPECT_NE(requesters.Shown()[0].text.find(file), std::string::npos);
  EXPECT_EQ(OpenFileHandle(nullptr, kOpenRead, TRUE), nullptr);
}

// Closing null must not lower the count, or it would no longer match the handles that are really
// open.
TEST_F(FileHandlesTest, CloseOfNullIsAnInternalError) {
  LONG before = GetOpenFileHandleCount();
  CloseFileHandle(nullptr);
  EXPECT_EQ(GetOpenFileHandleCount(), before);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].kind, RequesterKind::InternalError);
}

TEST_F(FileHandlesTest, ShortTransfers) {
  std::string file = Make("s.bin", "abc");
  HMMIO h = OpenFileHandle(file.c_str(), kOpenRead, TRUE);
  char buffer[16];
  EXPECT_EQ(ReadFileHandle(h, buffer, 10, file.c_str(), FALSE), 3);  // short, silent
  EXPECT_TRUE(requesters.Shown().empty());
  // The first read ended at the end of the file. Without going back, the next one would get 0
  // bytes instead of 3.
  SeekFileHandle(h, 0, kSeekFromStart);
  EXPECT_EQ(ReadFileHandle(h, buffer, 10, file.c_str(), TRUE), 3);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("Requested: 10 Actual: 3"), std::string::npos);
  // A null buffer is refused with -1 and without a message, even though reporting is on; the count
  // checked below is still 1.
  EXPECT_EQ(ReadFileHandle(h, nullptr, 10, file.c_str(), TRUE), -1);
  // Writing to a handle opened for reading is a short write.
  EXPECT_EQ(WriteFileHandle(h, "xy", 2, file.c_str(), FALSE), -1);
  EXPECT_EQ(requesters.Shown().size(), 1u);
  // The same failing write now shows a message and returns 0 or more, so its result alone does not
  // reveal the failure.
  EXPECT_GE(WriteFileHandle(h, "xy", 2, file.c_str(), TRUE), 0);
  EXPECT_EQ(requesters.Shown().size(), 2u);
  CloseFileHandle(h);
}

namespace {
// While the first short-read message is on screen, a second short read fails
// quietly.
struct NestedReader {
  HMMIO handle;
  std::string name;
  LONG inner = 0;
};
// Lets the presenter below reach the test's local data, since its lambda captures nothing.
NestedReader* g_nested = nullptr;
}  // namespace

TEST_F(FileHandlesTest, NoSecondMessageWhileOneIsShowing) {
  std::string file = Make("n.bin", "ab");
  NestedReader nested{OpenFileHandle(file.c_str(), kOpenRead, TRUE), file};
  g_nested = &nested;
  // Runs inside the outer ReadFileHandle call, while that call's message counts as showing. If the
  // inner short read also showed a message, the presenter would call itself without end.
  RequesterPresenter previous = SetRequesterPresenter([](const RequesterRequest&) {
    char b[8];
    // Rewinds so that the inner read is short as well: 2 of 8 bytes.
    SeekFileHandle(g_nested->handle, 0, kSeekFromStart);
    g_nested->inner = ReadFileHandle(g_nested->handle, b, 8, g_nested->name.c_str(), TRUE);
    return 1;  // OK
  });
  char buffer[8];
  // The outer call still returns its own 2 bytes, although the inner one moved the file position.
  EXPECT_EQ(ReadFileHandle(nested.handle, buffer, 8, file.c_str(), TRUE), 2);
  EXPECT_EQ(nested.inner, -1);
  // Put back before the close, so that no later message reaches a presenter working on this test's
  // locals.
  SetRequesterPresenter(previous);
  CloseFileHandle(nested.handle);
}

TEST_F(FileHandlesTest, DeleteAndRename) {
  std::string a = Make("a.txt", "a"), b = Make("b.txt", "b");
  // Names differing only in case count as equal. The call reports success, but the file keeps its
  // old spelling.
  EXPECT_EQ(RenameFileChecked(a.c_str(), (dir / "A.TXT").c_str()), -1);  // same name: nothing happens
  EXPECT_TRUE(fs::exists(a));
  // An existing target is never overwritten: the user is told, and both files keep their content.
  EXPECT_EQ(RenameFileChecked(a.c_str(), b.c_str()), 0);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("already exist"), std::string::npos);
  EXPECT_EQ(jxtest::ReadFileText(b), "b");
  EXPECT_EQ(RenameFileChecked(a.c_str(), (dir / "c.txt").c_str()), -1);
  EXPECT_TRUE(fs::exists(dir / "c.txt"));
  EXPECT_EQ(RenameFileChecked((dir / "missing").c_str(), (dir / "d.txt").c_str()), 0);
  EXPECT_EQ(requesters.Shown().size(), 2u);

  EXPECT_EQ(DeleteFileChecked(b.c_str(), TRUE), 1);
  EXPECT_FALSE(fs::exists(b));
  // For a file that is already gone, the flag also changes the result: 1 when silent, 0 with a
  // message when reporting.
  EXPECT_EQ(DeleteFileChecked(b.c_str(), FALSE), 1);
  EXPECT_EQ(DeleteFileChecked(b.c_str(), TRUE), 0);
  EXPECT_EQ(requesters.Shown().size(), 3u);
}

TEST_F(FileHandlesTest, CompanionsGoToo) {
  std::string movie = Make("take.avi", "m");
  // The list holds whole file names, with extensions in capitals. Only known extensions are
  // removed along with the movie; take.keep shares the base name and stays.
  for (const char* ext : {"take.WAV", "take.AVD", "take.HDP", "take.H0"}) Make(ext, "c");
  Make("take.keep", "k");
  EXPECT_TRUE(DeleteFileAndCompanions(movie.c_str()));
  EXPECT_FALSE(fs::exists(dir / "take.AVD"));
  EXPECT_FALSE(fs::exists(dir / "take.H0"));
  EXPECT_TRUE(fs::exists(dir / "take.keep"));
  // The movie itself is gone by now, and that makes the second call fail.
  EXPECT_FALSE(DeleteFileAndCompanions(movie.c_str()));
}

TEST_F(FileHandlesTest, SizesAreSixtyFourBit) {
  fs::path big = dir / "big.bin";
  int fd = open(big.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // Sets the length without writing data, so the file takes hardly any disk space. Cut to 32 bits,
  // 5 GiB would read as 1 GiB.
  ASSERT_EQ(ftruncate(fd, 5LL << 30), 0);  // sparse 5 GiB
  close(fd);
  EXPECT_EQ(GetFileSizeByName(big.c_str()), 5LL << 30);
  EXPECT_EQ(GetFileLengthByName(big.c_str()), 5LL << 30);
  EXPECT_EQ(GetFileSizeByName((dir / "missing").c_str()), -1);
  // The two size functions differ for a missing file: -1 above, 0 here. A length of 0 therefore
  // does not prove that the file exists, and IsEmptyFile denies it for a missing one.
  EXPECT_EQ(GetFileLengthByName((dir / "missing").c_str()), 0);
  EXPECT_FALSE(IsEmptyFile((dir / "missing").c_str()));
  EXPECT_TRUE(IsEmptyFile(Make("empty", "").c_str()));
}

TEST_F(FileHandlesTest, ReopenSetsTheLength) {
  std::string file = Make("sample.hdp", std::string(100, 's'));
  ProjektSampleFile record;
  snprintf(record.psf_Name, sizeof record.psf_Name, "%s", file.c_str());
  record.psf_Handle = mmioOpen(file.c_str(), nullptr, MMIO_READWRITE);
  // Grows the file from 100 bytes to 6 GiB and leaves an open handle in the record, which the
  // write below uses.
  EXPECT_EQ(ReopenFileHandle(&record, 6LL << 30, file.c_str()), 6LL << 30);
  EXPECT_EQ(GetFileSizeByName(file.c_str()), 6LL << 30);
  record.psf_HeaderLength = 44;
  // The offset lies beyond 4 GiB but inside the new length.
  EXPECT_EQ(WriteSampleFileData(&record, "abcd", (5LL << 30), 4, TRUE), 4);
  mmioClose(record.psf_Handle, 0);
  record.psf_Handle = nullptr;
  EXPECT_EQ(WriteSampleFileData(&record, "abcd", 0, 4, TRUE), 0);
  EXPECT_EQ(ReopenFileHandle(&record, 10, (dir / "missing").c_str()), 0);
  EXPECT_EQ(requesters.Shown().size(), 1u);
  record.psf_ReadOnly = TRUE;
  // Not a usable handle. The read-only flag has to be tested before the handle is touched; the
  // write then returns the full count without writing.
  record.psf_Handle = reinterpret_cast<HMMIO>(1);
  EXPECT_EQ(WriteSampleFileData(&record, "abcd", 0, 4, TRUE), 4);  // pretends
}

TEST_F(FileHandlesTest, FingerprintCoversLengthHeadAndTail) {
  // The lengths cover an empty file, one shorter than the head, one with a partial tail and one
  // with a full tail.
  for (size_t length : {size_t{0}, size_t{1000}, size_t{1500}, size_t{1} << 20}) {
    std::string data(length, 0);
    for (size_t i = 0; i < length; ++i) data[i] = static_cast<char>('a' + (i * 7) % 26);
    std::string file = Make("f.bin", data);
    // Expected input: the 64-bit length, the first min(len,1024) and the last
    // min(len-1024,1024) bytes.
    std::string input(8, 0);
    // The length goes in with its lowest byte first: 1500 is 0x5DC, so the input starts with DC 05
    // and six zeros.
    for (int b = 0; b < 8; ++b) input[b] = static_cast<char>((static_cast<uint64_t>(length) >> (8 * b)) & 0xFF);
    size_t h = std::min<size_t>(length, 1024);
    // Head and tail never overlap. 1500 bytes give a head of 1024 and a tail of 476; 1000 bytes
    // give no tail.
    size_t t = length > 1024 ? std::min<size_t>(length - 1024, 1024) : 0;
    input += data.substr(0, h) + data.substr(length - t);
    BYTE expected[16];
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const uint8_t*>(input.data()), input.size());
    MD5Final(expected, &context);
    HMMIO handle = OpenFileHandle(file.c_str(), kOpenRead, FALSE);
    // Starting in the middle shows that the fingerprint ignores the current position and, as
    // checked below, puts it back.
    SeekFileHandle(handle, length / 2, kSeekFromStart);
    BYTE digest[16];
    EXPECT_EQ(ComputeFileFingerprint(handle, digest), S_OK) << length;
    EXPECT_EQ(DigestsEqual(digest, expected), 1) << length;
    EXPECT_EQ(SeekFileHandle(handle, 0, kSeekFromCurrent), static_cast<LONGLONG>(length / 2));
    CloseFileHandle(handle);
  }
}

TEST_F(FileHandlesTest, FingerprintOfAFileBeyondFourGiB) {
  fs::path big = dir / "big.bin";
  int fd = open(big.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_EQ(ftruncate(fd, (5LL << 30) + 3), 0);
  // The four letters straddle the 5 GiB mark and end exactly at the last byte of the file, at
  // offset 5 GiB + 2.
  ASSERT_EQ(pwrite(fd, "TAIL", 4, (5LL << 30) - 1), 4);
  close(fd);
  HMMIO handle = OpenFileHandle(big.c_str(), kOpenRead, FALSE);
  BYTE digest[16], other[16];
  ASSERT_EQ(ComputeFileFingerprint(handle, digest), S_OK);
  CloseFileHandle(handle);
  fd = open(big.c_str(), O_WRONLY);
  // Length and head stay the same, so the digests can differ only if the tail is read from its
  // true 64-bit position.
  ASSERT_EQ(pwrite(fd, "X", 1, (5LL << 30) + 2), 1);  // the last byte changes the digest
  close(fd);
  handle = OpenFileHandle(big.c_str(), kOpenRead, FALSE);
  ASSERT_EQ(ComputeFileFingerprint(handle, other), S_OK);
  CloseFileHandle(handle);
  EXPECT_EQ(DigestsEqual(digest, other), 0);
}
