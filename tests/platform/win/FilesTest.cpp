/*
 * Pins the Win32 file calls, provided here on top of POSIX, to the results, last-error codes and
 * effects on disk that callers rely on. A test typically prepares a scratch directory with plain
 * helpers or POSIX calls, makes the Windows call, and then looks from the other side through stat,
 * a content read or a second handle. The last error is part of the contract, so it is read
 * straight after the call it belongs to, before another Windows call can replace it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/Files.h"
#include "platform/win/FindFiles.h"
#include "platform/win/Mmio.h"
#include "platform/win/SimulatedFileTimes.h"
#include "support/FifoCall.h"
#include "support/TestSupport.h"

namespace {

// Callers often take c_str() of the result within one call expression; the temporary lives just
// until that full expression ends, so such a pointer must not be stored.
std::string FsPath(const std::filesystem::path& p) { return p.string(); }

// Opens, checks and closes; answers the last error seen right after the open.
struct CreateOutcome {
  bool opened;
  // Meaningful for a successful open as well, where it tells a file that was already there from a
  // new one.
  DWORD error;
};

// The odd starting value shows whether the open sets the last error itself, even to ERROR_SUCCESS.
// Braced initialisers run from left to right, so the error is read after the open and before
// CloseHandle could change it.
CreateOutcome TryCreateFile(const std::string& path, DWORD access, DWORD disposition, DWORD attributes = 0) {
  SetLastError(12345);
  HANDLE h = CreateFile(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, attributes, nullptr);
  CreateOutcome o{h != INVALID_HANDLE_VALUE, GetLastError()};
  if (o.opened) CloseHandle(h);
  return o;
}

std::string FileTextOf(const std::string& path) { return jxtest::ReadFileText(path); }

}  // namespace

TEST(Files, CreationDispositionsAgainstExistingAndMissingFiles) {
  // One row is a disposition tried against a missing or an existing file. For example
  // CREATE_ALWAYS on a file holding "old" opens it, still reports ERROR_ALREADY_EXISTS, and leaves
  // it empty.
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;
    const char* contentAfter;  // null: no file afterwards
  };
  const Case cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  auto dir = jxtest::ScratchDir();
  int n = 0;
  for (const Case& c : cases) {
    // A new name for each row, so a file made by one row is never the existing file of another.
    std::string path = FsPath(dir / ("f" + std::to_string(n++)));
    if (c.exists) jxtest::WriteFileText(path, "old");
    CreateOutcome o = TryCreateFile(path, GENERIC_READ | GENERIC_WRITE, c.disposition);
    SCOPED_TRACE("disposition " + std::to_string(c.disposition) + (c.exists ? " existing" : " missing"));
    EXPECT_EQ(o.opened, c.opens);
    EXPECT_EQ(o.error, c.error);
    if (c.contentAfter) {
      EXPECT_EQ(FileTextOf(path), c.contentAfter);
    } else {
      EXPECT_FALSE(std::filesystem::exists(path));
    }
  }
}

TEST(Files, OpenRefusals) {
  auto dir = jxtest::ScratchDir();
  // A missing folder on the way is told apart from a missing file in an existing folder, even for
  // a disposition that creates files.
  EXPECT_EQ(TryCreateFile(FsPath(dir / "no" / "such.txt"), GENERIC_READ, OPEN_EXISTING).error, ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(TryCreateFile(FsPath(dir / "no" / "such.txt"), GENERIC_WRITE, CREATE_ALWAYS).error, ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(TryCreateFile(FsPath(dir), GENERIC_READ, OPEN_EXISTING).error, ERROR_ACCESS_DENIED);
  // Folders open only on request: the backup flag is what Windows callers pass to get a handle on
  // a directory.
  EXPECT_TRUE(TryCreateFile(FsPath(dir), 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS).opened);
  // Truncating needs write access. The file "x" does not exist, yet the answer is the bad
  // parameter, so the arguments are judged before the file is looked up; the unknown disposition 9
  // below is the same case.
  EXPECT_EQ(TryCreateFile(FsPath(dir / "x"), GENERIC_READ, TRUNCATE_EXISTING).error, ERROR_INVALID_PARAMETER);
  EXPECT_EQ(TryCreateFile(FsPath(dir / "x"), GENERIC_READ, 9).error, ERROR_INVALID_PARAMETER);
  EXPECT_EQ(TryCreateFile("", GENERIC_READ, OPEN_EXISTING).error, ERROR_PATH_NOT_FOUND);
}

TEST(Files, ReadWriteThroughBackslashPathsAndAccessRights) {
  auto dir = jxtest::ScratchDir();
  std::filesystem::create_directory(dir / "sub");
  // The path mixes the forward slashes of the scratch directory with backslashes, so the layer has
  // to convert separators within one name.
  std::string winPath = FsPath(dir) + "\\sub\\a.bin";
  // Taken before the first open and compared after both closes, so a handle that stays registered
  // fails the test.
  size_t handles = JxOpenHandleCount();
  HANDLE h = CreateFile(winPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  EXPECT_TRUE(WriteFile(h, "hello world", 11, &done, nullptr));
  EXPECT_EQ(done, 11u);
  char buf[32] = {};
  SetLastError(0);
  EXPECT_FALSE(ReadFile(h, buf, 4, &done, nullptr));  // opened for writing only
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(jxtest::ReadFileText(dir / "sub" / "a.bin"), "hello world");

  h = CreateFile(winPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Skipping the 6 bytes of "hello " leaves "world", so the larger buffer gets a short read of 5.
  EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &done, nullptr));
  EXPECT_EQ(std::string(buf, done), "world");
  EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &done, nullptr));  // at the end: success, nothing read
  EXPECT_EQ(done, 0u);
  OVERLAPPED at{};
  // An offset in the OVERLAPPED overrides the file pointer: 3 bytes from offset 2 are "llo". The
  // pointer then moves to 2 + 3 = 5, unlike with POSIX pread, which leaves it alone.
  at.Offset = 2;
  EXPECT_TRUE(ReadFile(h, buf, 3, &done, &at));
  EXPECT_EQ(std::string(buf, 3), "llo");
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 5u);
  EXPECT_FALSE(WriteFile(h, "x", 1, &done, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(JxOpenHandleCount(), handles);

  SetLastError(0);
  // The variable still has the old value, so the layer must recognise a closed handle instead of
  // reading from whatever descriptor is behind it.
  EXPECT_FALSE(ReadFile(h, buf, 1, &done, nullptr));  // closed
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Files, SixtyFourBitOffsetsOnASparseFile) {
  std::string path = FsPath(jxtest::ScratchDir() / "big.bin");
  // Only four bytes are written beyond a 5 GiB gap, so a file system with sparse files needs
  // hardly any space for this test.
  HANDLE h = CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  const LONGLONG fiveGiB = 5LL << 30;
  LARGE_INTEGER to, now;
  to.QuadPart = fiveGiB;
  ASSERT_TRUE(SetFilePointerEx(h, to, &now, FILE_BEGIN));
  EXPECT_EQ(now.QuadPart, fiveGiB);
  DWORD done = 0;
  ASSERT_TRUE(WriteFile(h, "TAIL", 4, &done, nullptr));

  LARGE_INTEGER size;
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(size.QuadPart, fiveGiB + 4);
  DWORD high = 0;
  EXPECT_EQ(GetFileSize(h, &high), 0x40000004u);  // 5 GiB + 4 = 0x1'4000'0004
  EXPECT_EQ(high, 1u);
  // A caller that passes no place for the high half gets an error rather than the low 32 bits,
  // which would look like a file of about 1 GiB.
  EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);  // would not fit: no cut value
  EXPECT_EQ(GetLastError(), ERROR_ARITHMETIC_OVERFLOW);

  // The high half moves the pointer past 4 GiB and comes back.
  LONG moveHigh = 1;
  // High half 1 and low half 0x40000000 form 0x1'4000'0000, which is 5 GiB, the place where "TAIL"
  // begins.
  EXPECT_EQ(SetFilePointer(h, 0x40000000, &moveHigh, FILE_BEGIN), 0x40000000u);
  EXPECT_EQ(moveHigh, 1);
  char tail[4];
  ASSERT_TRUE(ReadFile(h, tail, 4, &done, nullptr));
  EXPECT_EQ(std::string(tail, 4), "TAIL");
  // The halves 0xFFFFFFFF and 0xFFFFFFFC join to -4. From the end at 5 GiB + 4 this gives 5 GiB
  // again, answered as low 0x40000000 and high 1.
  moveHigh = -1;  // -4 as a 64-bit distance
  EXPECT_EQ(SetFilePointer(h, -4, &moveHigh, FILE_END), 0x40000000u);
  EXPECT_EQ(moveHigh, 1);

  // Without the high half a position beyond 32 bits is refused and the pointer stays.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  LARGE_INTEGER zero{}, where{};
  // A move by zero from the current place just answers the position; it must still be 5 GiB, where
  // the seek from the end had put it.
  ASSERT_TRUE(SetFilePointerEx(h, zero, &where, FILE_CURRENT));
  EXPECT_EQ(where.QuadPart, fiveGiB);
  // A position before the start of the file has an error code of its own, different from the one
  // for a result that does not fit.
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);

  // Cutting back below 4 GiB.
  to.QuadPart = 100;
  ASSERT_TRUE(SetFilePointerEx(h, to, nullptr, FILE_BEGIN));
  // The file is cut at the current pointer, so the seek to 100 has to come first. The size then
  // fits 32 bits and is answered without a high half.
  ASSERT_TRUE(SetEndOfFile(h));
  EXPECT_EQ(GetFileSize(h, nullptr), 100u);
  CloseHandle(h);
}

TEST(Files, ReadOnlyAttributeIsTheOwnerWriteBitAndIsEnforced) {
  auto dir = jxtest::ScratchDir();
  std::string file = FsPath(dir / "ro.txt");
  jxtest::WriteFileText(file, "keep");
  // NORMAL stands for no other attribute; it is answered alone and never combined with READONLY
  // here.
  EXPECT_EQ(GetFileAttributes(file.c_str()), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(SetFileAttributes(file.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(GetFileAttributes(file.c_str()), FILE_ATTRIBUTE_READONLY);
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // Setting the attribute clears the write bits of group and others along with the owner's.
  EXPECT_EQ(st.st_mode & 0222, 0u);

  EXPECT_EQ(TryCreateFile(file, GENERIC_WRITE, OPEN_EXISTING).error, ERROR_ACCESS_DENIED);
  // Read access alone does not help, because CREATE_ALWAYS would empty the file.
  EXPECT_EQ(TryCreateFile(file, GENERIC_READ, CREATE_ALWAYS).error, ERROR_ACCESS_DENIED);
  EXPECT_TRUE(TryCreateFile(file, GENERIC_READ, OPEN_EXISTING).opened);
  // POSIX lets a file be unlinked or renamed over by anyone who may write its folder, whatever the
  // file's own mode. The refusals here and for MoveFileEx below therefore need a check of the
  // attribute by the layer.
  EXPECT_FALSE(DeleteFile(file.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  std::string other = FsPath(dir / "other.txt");
  jxtest::WriteFileText(other, "new");
  EXPECT_FALSE(CopyFile(other.c_str(), file.c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(MoveFileEx(other.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // Read after all the refused calls together, to show that none of them touched the content
  // before failing.
  EXPECT_EQ(jxtest::ReadFileText(file), "keep");

  // The mode argument is 4 for reading, 2 for writing and 6 for both; this call reports through
  // errno instead of the last error.
  EXPECT_EQ(_access(file.c_str(), 4), 0);
  EXPECT_EQ(_access(file.c_str(), 2), -1);
  EXPECT_EQ(errno, EACCES);

  ASSERT_TRUE(SetFileAttributes(file.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributes(file.c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(_access(file.c_str(), 6), 0);
  EXPECT_TRUE(DeleteFile(file.c_str()));

  // Created read-only: the creating handle writes, later openers may not.
  std::string made = FsPath(dir / "made.txt");
  // The attribute takes effect for later opens, so the handle that creates the file must keep the
  // write access it asked for.
  HANDLE h = CreateFile(made.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_READONLY, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done = 0;
  EXPECT_TRUE(WriteFile(h, "ab", 2, &done, nullptr));
  CloseHandle(h);
  EXPECT_EQ(GetFileAttributes(made.c_str()) & FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(jxtest::ReadFileText(made), "ab");
}

TEST(Files, AttributesOfFoldersDotNamesAndMissingNames) {
  auto dir = jxtest::ScratchDir();
  jxtest::WriteFileText(dir / ".hidden", "");
  EXPECT_EQ(GetFileAttributes(FsPath(dir).c_str()), FILE_ATTRIBUTE_DIRECTORY);
  // A leading dot is reported as the hidden attribute, and NORMAL is then left out.
  EXPECT_EQ(GetFileAttributes(FsPath(dir / ".hidden").c_str()), FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(GetFileAttributes(FsPath(dir / "none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(_access(FsPath(dir / "none").c_str(), 0), -1);
  EXPECT_EQ(_access(FsPath(dir).c_str(), 2), 0);
  // With the folder "none" missing too, the code changes from file not found to path not found.
  EXPECT_EQ(GetFileAttributes(FsPath(dir / "none" / "x").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  jxtest::WriteFileText(dir / "five", "12345");
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesEx(FsPath(dir / "five").c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
}

TEST(Files, FileTimesRoundTrip) {
  std::string path = FsPath(jxtest::ScratchDir() / "t.txt");
  jxtest::WriteFileText(path, "x");
  HANDLE h = CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  FILETIME when;  // 2001-02-03 04:05:06.7 UTC
  // Ticks are 100 ns units since 1601. Taking off 116444736000000000 for the years up to 1970
  // leaves 9811731067000000, or 981173106.7 seconds, the values checked through stat at the end.
  uint64_t ticks = 126256467067000000ULL;
  when.dwLowDateTime = static_cast<DWORD>(ticks);
  when.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  // The null pointers leave the creation and access times alone; just the write time is set.
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &when));
  FILETIME created{}, written{};
  ASSERT_TRUE(GetFileTime(h, &created, nullptr, &written));
  EXPECT_EQ(written.dwLowDateTime, when.dwLowDateTime);
  EXPECT_EQ(written.dwHighDateTime, when.dwHighDateTime);
  // No exact creation time can be expected, so the test asks only that one was filled in.
  EXPECT_NE(created.dwHighDateTime, 0u);
  CloseHandle(h);

  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 981173106);
  EXPECT_EQ(st.st_mtim.tv_nsec, 700000000);
}

// A creation time set for a file is what the handle, the attributes and the
// folder search report, under another name of the file too, until it is
// taken back; another file keeps its own.
TEST(Files, ASimulatedCreationTimeIsReportedEverywhereUntilTakenBack) {
  const auto dir = jxtest::ScratchDir();
  const std::string path = FsPath(dir / "clip.mpg"), other = FsPath(dir / "other.mpg"),
                    linked = FsPath(dir / "linked.mpg");
  jxtest::WriteFileText(path, "x");
  jxtest::WriteFileText(other, "y");
  // A hard link is a second name for the same file, so a time stored by path alone would not show
  // under it.
  ASSERT_EQ(::link(path.c_str(), linked.c_str()), 0);
  const uint64_t ticks = 126256467067000000ULL;  // 2001-02-03 04:05:06.7 UTC
  const FILETIME when{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  // Asks for the creation time by handle, by attributes and by folder search, in that order. A way
  // that fails adds nothing, so the count of 3 checked below proves that all three answered.
  auto reported = [](const std::string& file) {
    std::vector<uint64_t> times;
    auto value = [](const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    HANDLE h = CreateFile(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME created{};
    if (h != INVALID_HANDLE_VALUE && GetFileTime(h, &created, nullptr, nullptr)) times.push_back(value(created));
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (GetFileAttributesEx(file.c_str(), GetFileExInfoStandard, &attributes))
      times.push_back(value(attributes.ftCreationTime));
    WIN32_FIND_DATA found{};
    HANDLE search = FindFirstFile(file.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      times.push_back(value(found.ftCreationTime));
      FindClose(search);
    }
    return times;
  };
  const std::vector<uint64_t> own = reported(path), otherOwn = reported(other);
  ASSERT_EQ(own.size(), 3u);
  // The file's own time must differ from the simulated one, or the comparisons that follow would
  // prove nothing.
  ASSERT_NE(own[0], ticks);

  ASSERT_TRUE(JxSetSimulatedCreationTime(path.c_str(), &when));
  EXPECT_EQ(reported(path), std::vector<uint64_t>(3, ticks));
  EXPECT_EQ(reported(linked), std::vector<uint64_t>(3, ticks));
  EXPECT_EQ(reported(other), otherOwn);

  // Null takes the simulated time back, and all three ways must return to the values recorded at
  // the start.
  ASSERT_TRUE(JxSetSimulatedCreationTime(path.c_str(), nullptr));
  EXPECT_EQ(reported(path), own);
  EXPECT_FALSE(JxSetSimulatedCreationTime(FsPath(dir / "missing.mpg").c_str(), &when));
}

TEST(Files, MoveAndCopy) {
  auto dir = jxtest::ScratchDir();
  std::string a = FsPath(dir / "a"), b = FsPath(dir / "b"), c = FsPath(dir / "c");
  jxtest::WriteFileText(a, "A");
  jxtest::WriteFileText(b, "B");

  // POSIX rename would silently replace "b"; MoveFile must refuse and leave both files as they
  // were.
  EXPECT_FALSE(MoveFile(a.c_str(), b.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(jxtest::ReadFileText(a), "A");
  EXPECT_EQ(jxtest::ReadFileText(b), "B");
  EXPECT_FALSE(MoveFile(FsPath(dir / "none").c_str(), c.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  EXPECT_TRUE(MoveFile(a.c_str(), c.c_str()));
  EXPECT_FALSE(std::filesystem::exists(a));
  // By now "c" holds "A", since the first move renamed "a" to it; replacing an existing target
  // needs the explicit flag.
  EXPECT_TRUE(MoveFileEx(c.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(jxtest::ReadFileText(b), "A");

  jxtest::WriteFileText(c, "C");
  // TRUE asks the copy to fail when the target exists. The code is ERROR_FILE_EXISTS, not the
  // ERROR_ALREADY_EXISTS that MoveFile gives above.
  EXPECT_FALSE(CopyFile(c.c_str(), b.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(jxtest::ReadFileText(b), "A");
  // A fixed time far in the past cannot be confused with the moment of copying, so finding it on
  // "b" proves that the copy carries the modification time over.
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, c.c_str(), old, 0), 0);
  EXPECT_TRUE(CopyFile(c.c_str(), b.c_str(), FALSE));
  EXPECT_EQ(jxtest::ReadFileText(b), "C");
  struct stat st;
  ASSERT_EQ(::stat(b.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);

  // Onto itself: refused, nothing lost.
  EXPECT_FALSE(CopyFile(b.c_str(), (FsPath(dir) + "/./b").c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(jxtest::ReadFileText(b), "C");
  EXPECT_FALSE(CopyFile(FsPath(dir / "none").c_str(), c.c_str(), FALSE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Files, Directories) {
  auto dir = jxtest::ScratchDir();
  std::string sub = FsPath(dir / "sub");
  EXPECT_TRUE(CreateDirectory(sub.c_str(), nullptr));
  EXPECT_FALSE(CreateDirectory(sub.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(CreateDirectory(FsPath(dir / "x" / "y").c_str(), nullptr));  // last level only
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  jxtest::WriteFileText(dir / "sub" / "f", "");
  EXPECT_FALSE(RemoveDirectory(sub.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  // Removing a file as a folder and deleting a folder as a file, the case after it, are refused
  // with two different codes that callers can tell apart.
  EXPECT_FALSE(RemoveDirectory(FsPath(dir / "sub" / "f").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_FALSE(DeleteFile(sub.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(DeleteFile(FsPath(dir / "sub" / "f").c_str()));
  EXPECT_FALSE(DeleteFile(FsPath(dir / "sub" / "f").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Succeeds only because the file inside was deleted before.
  EXPECT_TRUE(RemoveDirectory(sub.c_str()));
}

TEST(Files, FullPathNames) {
  struct Case {
    const char* in;
    const char* out;
    const char* filePart;  // null: none
  };
  const Case cases[] = {
      {"/a/b/../c/./d.txt", "/a/c/d.txt", "d.txt"},
      {"\\a\\b\\", "/a/b/", nullptr},
      {"/../x", "/x", "x"},
      {"/", "/", nullptr},
  };
  for (const Case& c : cases) {
    char buf[MAX_PATH];
    // Starts as a non-null pointer, so finding null afterwards shows that the call stored it for a
    // path without a last name.
    char* part = buf;
    // When the buffer is large enough the answer is the length without the ending zero:
    // "/a/b/../c/./d.txt" becomes "/a/c/d.txt", which counts 10.
    DWORD n = GetFullPathName(c.in, MAX_PATH, buf, &part);
    EXPECT_EQ(std::string(buf), c.out) << c.in;
    EXPECT_EQ(n, std::strlen(c.out));
    if (c.filePart) {
      ASSERT_NE(part, nullptr);
      EXPECT_STREQ(part, c.filePart);
    } else {
      EXPECT_EQ(part, nullptr);
    }
  }
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  char buf[4096];
  // A relative name is put behind the current directory without the file having to exist; null is
  // accepted when the caller does not want the file part.
  GetFullPathName("rel/x", sizeof buf, buf, nullptr);
  EXPECT_EQ(std::string(buf), std::string(cwd) + "/rel/x");

  char small[4] = "abc";
  // "/abcdef" has 7 characters and needs 8 with the zero. The buffer of 4 must keep its old text
  // and not receive a cut path.
  EXPECT_EQ(GetFullPathName("/abcdef", sizeof small, small, nullptr), 8u);  // size needed with the zero
  EXPECT_STREQ(small, "abc");
}

TEST(Files, TempNamesAndFreeSpace) {
  char tempDir[MAX_PATH];
  DWORD n = GetTempPath(MAX_PATH, tempDir);
  ASSERT_GT(n, 0u);
  // Callers append a file name directly, so the separator must be there.
  EXPECT_EQ(tempDir[n - 1], '/');

  std::string dir = FsPath(jxtest::ScratchDir());
  char first[MAX_PATH], second[MAX_PATH];
  // With number 0 the call chooses the number and creates the file, which keeps the name taken and
  // makes the second call find another.
  UINT u1 = GetTempFileName(dir.c_str(), "jxtemp", 0, first);
  UINT u2 = GetTempFileName(dir.c_str(), "jxtemp", 0, second);
  ASSERT_NE(u1, 0u);
  ASSERT_NE(u2, 0u);
  EXPECT_NE(std::string(first), std::string(second));
  EXPECT_TRUE(std::filesystem::exists(first));
  // Only the first three characters of the prefix are used, so "jxtemp" gives names starting with
  // "jxt".
  EXPECT_EQ(std::string(first).rfind(dir + "/jxt", 0), 0u);
  EXPECT_EQ(std::string(first).substr(std::strlen(first) - 4), ".tmp");

  char named[MAX_PATH];
  // The given number comes back as the result and appears in the name as upper-case hexadecimal
  // digits.
  EXPECT_EQ(GetTempFileName(dir.c_str(), "ab", 0x1A2B, named), 0x1A2Bu);
  EXPECT_EQ(std::string(named), dir + "/ab1A2B.tmp");
  EXPECT_FALSE(std::filesystem::exists(named));  // a given number only builds the name

  // The folder name alone has MAX_PATH + 1 characters, so no file name could fit behind it in the
  // caller's buffer.
  std::string longDir = "/" + std::string(MAX_PATH, 'd');
  EXPECT_EQ(GetTempFileName(longDir.c_str(), "x", 0, named), 0u);
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);

  ULARGE_INTEGER avail{}, total{}, free{};
  ASSERT_TRUE(GetDiskFreeSpaceEx(dir.c_str(), &avail, &total, &free));
  EXPECT_GT(total.QuadPart, 0u);
  // The space open to this user may be smaller than the free space, because file systems can hold
  // blocks back; neither can exceed the total.
  EXPECT_LE(avail.QuadPart, free.QuadPart);
  EXPECT_LE(free.QuadPart, total.QuadPart);
  EXPECT_FALSE(GetDiskFreeSpaceEx((dir + "/none").c_str(), &avail, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  DWORD spc = 0, bps = 0, freeClusters = 0, clusters = 0;
  ASSERT_TRUE(GetDiskFreeSpace(dir.c_str(), &spc, &bps, &freeClusters, &clusters));
  EXPECT_EQ(bps, 512u);
  EXPECT_GE(spc, 1u);
}

TEST(Files, ByteRangeLocksExcludeOtherHandles) {
  std::string path = FsPath(jxtest::ScratchDir() / "lock.bin");
  // Share mode 3 is FILE_SHARE_READ together with FILE_SHARE_WRITE, so that the second handle may
  // open the same file.
  HANDLE a = CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, 3, nullptr, CREATE_ALWAYS, 0, nullptr);
  HANDLE b = CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, 3, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(a, INVALID_HANDLE_VALUE);
  ASSERT_NE(b, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(LockFile(a, 0, 0, 100, 0));
  // Bytes 50 to 59 lie within the locked 0 to 99. Both handles belong to one process, and classic
  // POSIX record locks never conflict within a process, so the layer must tie a lock to its
  // handle.
  EXPECT_FALSE(LockFile(b, 50, 0, 10, 0));
  EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
  OVERLAPPED past{};
  // Byte 100 is the first one after the locked range; ranges that merely touch do not conflict.
  past.Offset = 100;
  EXPECT_TRUE(LockFileEx(b, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 10, 0, &past));
  // A lock is released only as the exact range that was taken. The refused half leaves the whole
  // lock in place, so the full unlock after it still succeeds.
  EXPECT_FALSE(UnlockFile(a, 0, 0, 50, 0));  // not a range that was locked
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_TRUE(UnlockFile(a, 0, 0, 100, 0));
  EXPECT_TRUE(LockFile(b, 50, 0, 10, 0));
  CloseHandle(a);
  CloseHandle(b);
}

TEST(Files, ErrnoMapping) {
  const std::pair<int, DWORD> cases[] = {
      {EACCES, ERROR_ACCESS_DENIED},    {EEXIST, ERROR_ALREADY_EXISTS},
      {ENOSPC, ERROR_DISK_FULL},        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
      {ENOTEMPTY, ERROR_DIR_NOT_EMPTY}, {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
      {EXDEV, ERROR_NOT_SAME_DEVICE},   {ENOTDIR, ERROR_PATH_NOT_FOUND},
  };
  for (auto [err, win] : cases) EXPECT_EQ(JxWin32ErrorFromErrno(err), win) << err;
  auto dir = jxtest::ScratchDir();
  // ENOENT alone does not say which part of a path is missing. With the path given, an existing
  // parent folder means the file is missing, and a missing parent means the path is.
  EXPECT_EQ(JxWin32ErrorFromErrno(ENOENT, FsPath(dir / "x")), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(JxWin32ErrorFromErrno(ENOENT, FsPath(dir / "x" / "y")), ERROR_PATH_NOT_FOUND);
}

namespace {

// The substitute name of a mount-point record, as the folder browser reads it.
std::string ReparseSubstituteName(const unsigned char* record) {
  // The length in bytes is a little-endian 16-bit value at offset 10. The name is read from offset
  // 16, where the path buffer of a mount-point record begins, so this assumes that the substitute
  // name comes first in it.
  size_t bytes = record[10] | (record[11] << 8);
  std::string out;
  // Names are UTF-16, two bytes per character; the low byte alone is enough for ASCII.
  for (size_t i = 0; i < bytes; i += 2) out += static_cast<char>(record[16 + i]);  // ASCII test paths
  return out;
}

}  // namespace

TEST(Files, LinksAnswerAsReparsePoints) {
  auto dir = jxtest::ScratchDir();
  std::filesystem::create_directory(dir / "target");
  std::filesystem::create_directory_symlink(dir / "target", dir / "junction");
  jxtest::WriteFileText(dir / "plain", "x");
  std::string junction = FsPath(dir / "junction");
  // The attributes describe the link itself while still showing that it leads to a folder.
  EXPECT_EQ(GetFileAttributes(junction.c_str()), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);

  // One flag permits a handle on a folder, the other stops at the link instead of following it.
  // Access 0 is enough to query the record.
  HANDLE h = CreateFile(junction.c_str(), 0, 0, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::vector<unsigned char> record(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD got = 0;
  ASSERT_TRUE(DeviceIoControl(h, FSCTL_GET_REPARSE_POINT, nullptr, 0, record.data(), static_cast<DWORD>(record.size()),
                              &got, nullptr));
  // The tag is stored with the lowest byte first. The last byte is widened to unsigned before the
  // shift, since a set top bit would not fit a signed int.
  uint32_t tag = record[0] | (record[1] << 8) | (record[2] << 16) | (static_cast<uint32_t>(record[3]) << 24);
  EXPECT_EQ(tag, IO_REPARSE_TAG_MOUNT_POINT);
  EXPECT_EQ(ReparseSubstituteName(record.data()), "\\??\\" + FsPath(dir / "target"));
  // The name starts at byte 16, so 20 bytes hold just two characters of it; a record that does not
  // fit is reported and not passed off as complete.
  EXPECT_FALSE(DeviceIoControl(h, FSCTL_GET_REPARSE_POINT, nullptr, 0, record.data(), 20, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
  EXPECT_FALSE(DeviceIoControl(h, 0x12345, nullptr, 0, record.data(), 100, &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  CloseHandle(h);

  h = CreateFile(FsPath(dir / "plain").c_str(), 0, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The open flag is harmless on an ordinary file; only the query for link data reveals that it is
  // no link.
  EXPECT_FALSE(DeviceIoControl(h, FSCTL_GET_REPARSE_POINT, nullptr, 0, record.data(), static_cast<DWORD>(record.size()),
                               &got, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_NOT_A_REPARSE_POINT);
  CloseHandle(h);
}

// What is neither a file nor a folder is refused at once with the folder's
// code, for every disposition that opens what is there and through the
// multimedia files too: a FIFO without a writer, a socket, a device.
TEST(Files, FifosSocketsAndDevicesAreRefusedWithoutWaiting) {
  auto dir = jxtest::ScratchDir();
  const std::filesystem::path fifo = dir / "pipe.avi";
  ASSERT_TRUE(jxtest::MakeFifo(fifo));
  std::vector<std::string> names = {FsPath(fifo), "/dev/null"};
  const std::filesystem::path socketPath = dir / "s";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  // A socket address holds a short path only. In a deep scratch directory the socket case is left
  // out, and otherwise the strict comparison leaves room for the ending zero that strcpy writes.
  if (socketPath.string().size() < sizeof address.sun_path) {
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    names.push_back(FsPath(socketPath));
  }
  // Includes dispositions that could create or empty a file, and access 0, which asks for no data
  // at all.
  struct Open {
    DWORD access, disposition;
  } const opens[] = {
      {GENERIC_READ, OPEN_EXISTING},  {GENERIC_WRITE, OPEN_EXISTING},     {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS},
      {GENERIC_WRITE, CREATE_ALWAYS}, {GENERIC_WRITE, TRUNCATE_EXISTING}, {0, OPEN_EXISTING},
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // A POSIX open of a FIFO for reading or writing waits for the other end by default, so a late
    // check would hang here rather than fail. The FIFO is handed to the helper along with the
    // calls for every name.
    EXPECT_TRUE(jxtest::CallEndsBesideFifo(fifo, [&] {
      for (const Open& o : opens) {
        SCOPED_TRACE("disposition " + std::to_string(o.disposition) + " access " + std::to_string(o.access));
        const CreateOutcome outcome = TryCreateFile(name, o.access, o.disposition);
        EXPECT_FALSE(outcome.opened);
        EXPECT_EQ(outcome.error, ERROR_ACCESS_DENIED);
      }
      SetLastError(0);
      MMIOINFO info{};
      HMMIO handle = mmioOpen(name.c_str(), &info, MMIO_READ | MMIO_DENYNONE);
      // mmioOpen answers null on failure; should a handle come back all the same, it is closed so
      // that it does not outlive the failed check.
      EXPECT_EQ(handle, nullptr);
      if (handle) mmioClose(handle, 0);
    }));
  }
  ::close(listener);
  // A file keeps opening as before, and its reads wait as a file's do.
  const std::string file = FsPath(dir / "file.txt");
  jxtest::WriteFileText(file, "text");
  HANDLE h = CreateFile(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  char buffer[8] = {};
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(std::string(buffer, read), "text");
  CloseHandle(h);
  // The check for special files must not change the code for an ordinary file that is in the way
  // of CREATE_NEW.
  EXPECT_EQ(CreateFile(file.c_str(), GENERIC_READ, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
}
