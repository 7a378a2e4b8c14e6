/*
 * Checks the registry functions on a store that keeps one text file for each root in a "registry"
 * folder under the test home. The helpers create keys, set values and read them back.
 * RegTestReadDword opens its own handle, so a change is seen apart from the handle that made it,
 * and handles from RegTestCreateKey are the caller's to close. Other tests go around the
 * functions: they plant or read store files directly, fork writers, or count file writes to see
 * when a change is saved.
 */
#include "platform/win/Registry.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Three levels deep, so creating it also creates the keys above it. Tests spell it in other cases
// to show that lookups ignore case.
const char kRegTestAppKey[] = "Software\\Korva\\Reelcraft";

// Opens the key if it exists and creates it otherwise, along with missing parents. The check is
// not fatal, since ASSERT needs a void function; on failure the caller gets whatever the call left
// in the handle, which starts as null. The caller closes the handle.
HKEY RegTestCreateKey(HKEY root, const char* path) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            static_cast<LONG>(ERROR_SUCCESS));
  return key;
}

// A null name sets the default value of the key. A failed ASSERT leaves just this helper, and the
// calling test goes on.
void RegTestSetDword(HKEY key, const char* name, DWORD value) {
  ASSERT_EQ(RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
            static_cast<LONG>(ERROR_SUCCESS));
}

// The size counts the terminator, so "abcdef" is stored as 7 bytes.
void RegTestSetText(HKEY key, const char* name, const char* text) {
  ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(std::strlen(text) + 1)),
            static_cast<LONG>(ERROR_SUCCESS));
}

// Reads a DWORD through a fresh key handle; -1 when anything fails.
long long RegTestReadDword(HKEY root, const char* path, const char* name) {
  HKEY key;
  if (RegOpenKeyEx(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  DWORD value = 0, size = sizeof value, type = 0;
  LONG rc = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  // Closed before the outcome is looked at, so a failed query leaves no handle open and does not
  // disturb the open-handle count.
  RegCloseKey(key);
  // Type and size are checked too, so a text value gives -1. The wider return type keeps -1 apart
  // from the DWORD 0xFFFFFFFF, which comes back as 4294967295.
  return rc == ERROR_SUCCESS && type == REG_DWORD && size == 4 ? static_cast<long long>(value) : -1;
}

// Collects the names by index until the first error. That is normally the end of the list, but a
// bad handle ends it the same way and gives an empty result. Keys must not be added or removed
// during the walk, or the indexes shift.
std::vector<std::string> RegTestSubKeyNames(HKEY key) {
  std::vector<std::string> names;
  char name[256];
  for (DWORD i = 0;; ++i) {
    // Set again for each round, because the call overwrites it with the length of the name it
    // returned.
    DWORD size = sizeof name;
    if (RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.push_back(name);
  }
  return names;
}

}  // namespace

TEST(Registry, ValuesRoundTripWithTheirTypes) {
  HKEY key = RegTestCreateKey(HKEY_CURRENT_USER, kRegTestAppKey);
  RegTestSetDword(key, "Level", 3);
  RegTestSetText(key, "Path", "C:/movies/ä");
  // Zeros at both ends and a 0xFF byte show that binary data is kept by length, not as text.
  const BYTE blob[] = {0, 1, 2, 0xFF, 0};
  ASSERT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY, blob, sizeof blob), static_cast<LONG>(ERROR_SUCCESS));
  RegTestSetDword(key, nullptr, 5);  // the default value
  RegCloseKey(key);

  // Path and value name both differ in case from what was written.
  EXPECT_EQ(RegTestReadDword(HKEY_CURRENT_USER, "SOFTWARE\\korva\\REELCRAFT", "level"), 3);
  // An empty name reads the default value that was set through a null name.
  EXPECT_EQ(RegTestReadDword(HKEY_CURRENT_USER, kRegTestAppKey, ""), 5);
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kRegTestAppKey, 0, KEY_READ, &key), static_cast<LONG>(ERROR_SUCCESS));
  char text[64];
  DWORD size = sizeof text, type = 0;
  ASSERT_EQ(RegQueryValueEx(key, "PATH", nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
            static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(type, REG_SZ);
  EXPECT_STREQ(text, "C:/movies/ä");
  // The reported size is in bytes and includes the terminator; taking it from strlen keeps the
  // check right for the letter outside ASCII.
  EXPECT_EQ(size, std::strlen("C:/movies/ä") + 1);
  BYTE read[8] = {};
  size = sizeof read;
  ASSERT_EQ(RegQueryValueEx(key, "Blob", nullptr, &type, read, &size), static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(type, REG_BINARY);
  // Fatal, because the comparison after it relies on the full length having been read.
  ASSERT_EQ(size, sizeof blob);
  EXPECT_EQ(std::memcmp(read, blob, sizeof blob), 0);
  RegCloseKey(key);
  // The roots are separate stores.
  EXPECT_EQ(RegTestReadDword(HKEY_LOCAL_MACHINE, kRegTestAppKey, "Level"), -1);
}

TEST(Registry, SizeQueriesAndShortBuffers) {
  HKEY key = RegTestCreateKey(HKEY_CURRENT_USER, kRegTestAppKey);
  RegTestSetText(key, "Name", "abcdef");
  DWORD size = 0, type = 0;
  // With no data pointer the call just reports the size: six letters and a terminator make 7.
  EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, &type, nullptr, &size), static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(size, 7u);
  char small[4] = {'x', 'x', 'x', 'x'};
  size = sizeof small;
  // Four bytes cannot hold the 7, so the call fails but puts the needed size in the variable, and
  // a caller can retry with a larger buffer.
  EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, &type, reinterpret_cast<BYTE*>(small), &size),
            static_cast<LONG>(ERROR_MORE_DATA));
  EXPECT_EQ(size, 7u);
  // A data pointer without a size is refused, since the call could not know how much it may write.
  EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, &type, reinterpret_cast<BYTE*>(small), nullptr),
            static_cast<LONG>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, &type, nullptr, &size), static_cast<LONG>(ERROR_FILE_NOT_FOUND));

  // A string given without its terminator is stored with one, as the
  // original system stores it.
  ASSERT_EQ(RegSetValueEx(key, "Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>("xyz"), 3),
            static_cast<LONG>(ERROR_SUCCESS));
  char roomy[8];
  // Filled with a letter so that the terminator found later must come from the query and not from
  // the buffer.
  std::memset(roomy, 'q', sizeof roomy);
  size = sizeof roomy;
  ASSERT_EQ(RegQueryValueEx(key, "Bare", nullptr, &type, reinterpret_cast<BYTE*>(roomy), &size),
            static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(size, 4u);
  EXPECT_STREQ(roomy, "xyz");
  RegCloseKey(key);
}

TEST(Registry, MissingKeysAndBadHandles) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &key),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  // A null place for the result is reported as a bad parameter even though the key is missing too.
  EXPECT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\Nobody", nullptr), static_cast<LONG>(ERROR_INVALID_PARAMETER));
  // Roots this machine does not have fail to open, as on current systems.
  EXPECT_NE(RegOpenKeyEx(HKEY_DYN_DATA, "PerfStats\\StartStat", 0, KEY_READ, &key), static_cast<LONG>(ERROR_SUCCESS));
  DWORD size = 16;
  BYTE buffer[16];
  EXPECT_NE(RegQueryValueEx(HKEY_PERFORMANCE_DATA, "238", nullptr, nullptr, buffer, &size),
            static_cast<LONG>(ERROR_SUCCESS));
  // A made-up number that no open call returned. Closing it and writing through it must both give
  // an error and not be followed as a pointer.
  HKEY bogus = reinterpret_cast<HKEY>(uintptr_t{0x7654320});
  EXPECT_EQ(RegCloseKey(bogus), static_cast<LONG>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(RegSetValueEx(bogus, "x", 0, REG_DWORD, buffer, 4), static_cast<LONG>(ERROR_INVALID_HANDLE));
  // An empty sub-key of a root is the root itself; closing it is harmless.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "", 0, KEY_READ, &key), static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(key, HKEY_CURRENT_USER);
  EXPECT_EQ(RegCloseKey(key), static_cast<LONG>(ERROR_SUCCESS));
}

TEST(Registry, PathsAndOverlongInputAreCheckedNotCut) {
  // The count of open handles is compared at the end, so a handle left behind by one of the
  // failing calls would show.
  size_t before = JxOpenRegistryKeyCount();
  HKEY key = nullptr;
  // A trailing "\" is accepted, as the program writes "SOFTWARE\Korva\Common\ThumbnailCache\".
  key = RegTestCreateKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korva\\Common\\ThumbnailCache\\");
  RegCloseKey(key);
  EXPECT_EQ(RegTestReadDword(HKEY_LOCAL_MACHINE, "Software\\Korva\\Common\\ThumbnailCache", "x"), -1);
  // Opening the key without the trailing separator proves that it leads to the same key; the read
  // before it gives -1 for a missing value as well, so it cannot show this alone.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Korva\\Common\\ThumbnailCache", 0, KEY_READ, &key),
            static_cast<LONG>(ERROR_SUCCESS));
  RegCloseKey(key);
  // A separator at the front is refused, unlike one at the end.
  EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, "\\Software", &key), static_cast<LONG>(ERROR_BAD_PATHNAME));

  // One character over the limit: a name of 256 is refused and one of 255 accepted, which fixes
  // the border from both sides.
  std::string longName(256, 'k');
  EXPECT_EQ(RegCreateKey(HKEY_CURRENT_USER, longName.c_str(), &key), static_cast<LONG>(ERROR_INVALID_PARAMETER));
  std::string okName(255, 'k');
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, okName.c_str(), &key), static_cast<LONG>(ERROR_SUCCESS));
  // One byte over the limit. The call must refuse it whole, as a shortened value would look valid
  // to a later reader.
  std::vector<BYTE> big(kJxRegMaxValueBytes + 1, 7);
  EXPECT_EQ(RegSetValueEx(key, "big", 0, REG_BINARY, big.data(), static_cast<DWORD>(big.size())),
            static_cast<LONG>(ERROR_INVALID_PARAMETER));
  std::string longValueName(kJxRegMaxValueNameLength + 1, 'v');
  EXPECT_EQ(RegSetValueEx(key, longValueName.c_str(), 0, REG_BINARY, big.data(), 4),
            static_cast<LONG>(ERROR_INVALID_PARAMETER));
  // A null pointer with a size other than 0 has no bytes to copy.
  EXPECT_EQ(RegSetValueEx(key, "null", 0, REG_BINARY, nullptr, 4), static_cast<LONG>(ERROR_INVALID_PARAMETER));
  DWORD size = 0;
  // The refused value must not exist afterwards, not even empty.
  EXPECT_EQ(RegQueryValueEx(key, "big", nullptr, nullptr, nullptr, &size), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  RegCloseKey(key);
  EXPECT_EQ(JxOpenRegistryKeyCount(), before);
}

TEST(Registry, EnumerationAndKeyInformation) {
  HKEY app = RegTestCreateKey(HKEY_CURRENT_USER, "Software\\Korva");
  // The names mix cases and share beginnings so that their order says something, and each handle
  // is closed at once.
  for (const char* name : {"zeta", "Alpha", "dravik5", "Dravik45", "_under"}) RegCloseKey(RegTestCreateKey(app, name));
  // Sub-keys come in name order without case, as the original sorts them
  // (upper-case order puts "_" after the letters); spelling is kept.
  EXPECT_EQ(RegTestSubKeyNames(app), (std::vector<std::string>{"Alpha", "Dravik45", "dravik5", "zeta", "_under"}));
  char name[8];
  EXPECT_EQ(RegEnumKey(app, 2, name, 7), static_cast<LONG>(ERROR_MORE_DATA));  // "dravik5" needs 8
  EXPECT_EQ(RegEnumKey(app, 2, name, 8), static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_STREQ(name, "dravik5");
  // Five sub-keys have the indexes 0 to 4, so 5 is the first one past the end.
  EXPECT_EQ(RegEnumKey(app, 5, name, 8), static_cast<LONG>(ERROR_NO_MORE_ITEMS));

  RegTestSetDword(app, "second", 2);
  RegTestSetDword(app, "First", 1);
  RegTestSetText(app, "longest", "0123456789");
  RegTestSetDword(app, "SECOND", 22);  // replaces, keeps its place and first spelling
  std::vector<std::pair<std::string, DWORD>> seen;
  for (DWORD i = 0;; ++i) {
    char valueName[32];
    // The sizes are both input and output, so they are declared inside the loop and start afresh
    // for each value.
    DWORD nameSize = sizeof valueName, type = 0, dataSize = 0;
    LONG rc = RegEnumValue(app, i, valueName, &nameSize, nullptr, &type, nullptr, &dataSize);
    // Only this code ends the walk; any other failure stops the test, so a list that breaks off
    // early cannot pass as complete.
    if (rc == static_cast<LONG>(ERROR_NO_MORE_ITEMS)) break;
    ASSERT_EQ(rc, static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(nameSize, std::strlen(valueName));
    seen.emplace_back(valueName, dataSize);
  }
  // Values come in the order they were first set, not sorted as sub-keys are. The ten digits and
  // their terminator give 11.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, DWORD>>{{"second", 4}, {"First", 4}, {"longest", 11}}));
  char shortName[4];
  DWORD shortSize = sizeof shortName;
  // "second" needs 7 bytes with its terminator and the buffer has 4.
  EXPECT_EQ(RegEnumValue(app, 0, shortName, &shortSize, nullptr, nullptr, nullptr, nullptr),
            static_cast<LONG>(ERROR_MORE_DATA));
  // The name fits this time but the data does not: 2 bytes are offered for a DWORD, and the size
  // comes back as 4.
  DWORD value = 0, valueSize = 2;
  char valueName[32];
  DWORD nameSize = sizeof valueName;
  EXPECT_EQ(RegEnumValue(app, 0, valueName, &nameSize, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &valueSize),
            static_cast<LONG>(ERROR_MORE_DATA));
  EXPECT_EQ(valueSize, 4u);

  DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
  FILETIME written{};
  ASSERT_EQ(RegQueryInfoKey(app, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, &maxValueName,
                            &maxValue, nullptr, &written),
            static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(subKeys, 5u);
  // Name lengths are given without the terminator, so a caller adds 1 when it allocates a buffer.
  EXPECT_EQ(maxSubKey, 8u);  // "Dravik45"
  EXPECT_EQ(values, 3u);
  EXPECT_EQ(maxValueName, 7u);
  // Data is measured in stored bytes, so here the terminator of the text does count.
  EXPECT_EQ(maxValue, 11u);
  // A FILETIME counts steps of 100 nanoseconds from the year 1601, so for a present-day time the
  // upper half cannot be 0.
  EXPECT_NE(written.dwHighDateTime, 0u);
  EXPECT_EQ(RegFlushKey(app), static_cast<LONG>(ERROR_SUCCESS));
  RegCloseKey(app);
}

TEST(Registry, DeletingKeysValuesAndTrees) {
  HKEY app = RegTestCreateKey(HKEY_CURRENT_USER, kRegTestAppKey);
  // Creates "Logging" on the way, which gives the parent and child needed for the refusal below.
  RegCloseKey(RegTestCreateKey(app, "Logging\\GlobalLogger"));
  RegTestSetDword(app, "keep", 1);
  RegTestSetDword(app, "drop", 2);
  EXPECT_EQ(RegDeleteValue(app, "DROP"), static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(RegDeleteValue(app, "drop"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RegTestReadDword(HKEY_CURRENT_USER, kRegTestAppKey, "keep"), 1);

  // A key with sub-keys is not deleted by RegDeleteKey.
  EXPECT_EQ(RegDeleteKey(app, "Logging"), static_cast<LONG>(ERROR_ACCESS_DENIED));
  // The child has to go first; after that the parent is empty and can be deleted.
  EXPECT_EQ(RegDeleteKey(app, "Logging\\GlobalLogger"), static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(RegDeleteKey(app, "Logging\\GlobalLogger"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RegDeleteKey(app, "Logging"), static_cast<LONG>(ERROR_SUCCESS));
  // RegDeleteKey does not take a null name, whereas RegDeleteTree uses one to mean the contents of
  // the key itself.
  EXPECT_EQ(RegDeleteKey(app, nullptr), static_cast<LONG>(ERROR_INVALID_PARAMETER));

  RegCloseKey(RegTestCreateKey(app, "ExportConfigurator\\a\\b"));
  // Removes the key with everything below it in one call, where RegDeleteKey would refuse.
  EXPECT_EQ(SHDeleteKey(app, "exportconfigurator"), ERROR_SUCCESS);
  EXPECT_TRUE(RegTestSubKeyNames(app).empty());

  RegCloseKey(RegTestCreateKey(app, "x\\y"));
  // This handle is opened before the deletion, so it outlives the key it points to.
  HKEY inner = RegTestCreateKey(app, "x");
  EXPECT_EQ(RegDeleteTree(app, "X"), static_cast<LONG>(ERROR_SUCCESS));
  // A handle to a deleted key refuses further use.
  EXPECT_EQ(RegSetValueEx(inner, "v", 0, REG_BINARY, reinterpret_cast<const BYTE*>("a"), 1),
            static_cast<LONG>(ERROR_KEY_DELETED));
  // The handle still has to be closed, although its key is gone.
  RegCloseKey(inner);

  // Without a sub-key only the contents go; the key stays.
  RegCloseKey(RegTestCreateKey(app, "child"));
  EXPECT_EQ(RegDeleteTree(app, nullptr), static_cast<LONG>(ERROR_SUCCESS));
  // Starting from 9 shows that the zeros were written by the query.
  DWORD subKeys = 9, values = 9;
  ASSERT_EQ(RegQueryInfoKey(app, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                            nullptr, nullptr),
            static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(subKeys, 0u);
  EXPECT_EQ(values, 0u);
  EXPECT_EQ(RegDeleteTree(HKEY_CURRENT_USER, "Software\\Nobody"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  RegCloseKey(app);
}

// The rights asked for when a key is opened belong to the handle: the same key takes writes
// through a handle with full access and refuses them through this one.
TEST(Registry, ReadOnlyKeysRefuseChanges) {
  // RegOpenKeyEx does not create keys, so the key has to be made first.
  RegCloseKey(RegTestCreateKey(HKEY_CURRENT_USER, kRegTestAppKey));
  HKEY key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kRegTestAppKey, 0, KEY_READ, &key), static_cast<LONG>(ERROR_SUCCESS));
  DWORD one = 1;
  EXPECT_EQ(RegSetValueEx(key, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            static_cast<LONG>(ERROR_ACCESS_DENIED));
  RegCloseKey(key);
}

TEST(Registry, CreateReportsItsDisposition) {
  HKEY key;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kRegTestAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            static_cast<LONG>(ERROR_SUCCESS));
  // Holds only if the key is not in the store yet, so this test needs a store without it at the
  // start.
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(key);
  // The other spelling must find the key made above and not create a second one beside it.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "software\\KORVA\\reelcraft", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                           &key, &disposition),
            static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(key);
}

TEST(Registry, StoreFilesAreOwnerOnly) {
  // Creating a key is what puts the folder and the file on disk, so it comes before the checks.
  RegCloseKey(RegTestCreateKey(HKEY_CURRENT_USER, kRegTestAppKey));
  struct stat st;
  ASSERT_EQ(stat((jxtest::HomeDir() / "registry").c_str(), &st), 0);
  // The mask drops the file type bits. A folder needs the execute bit to be entered, hence 0700
  // here and 0600 for the file.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((jxtest::HomeDir() / "registry" / "HKEY_CURRENT_USER").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Registry, ChangesOfAnotherProcessAreSeen) {
  HKEY key = RegTestCreateKey(HKEY_CURRENT_USER, kRegTestAppKey);
  RegTestSetDword(key, "Level", 1);
  // The parent reads the old value before the fork, so an answer kept in memory and not checked
  // against the file would still be 1 at the end.
  EXPECT_EQ(RegTestReadDword(HKEY_CURRENT_USER, kRegTestAppKey, "Level"), 1);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DWORD value = 4;
    // The handle opened by the parent stays usable in the child, which has a copy of the parent's
    // memory.
    LONG rc = RegSetValueEx(key, "Level", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    _exit(rc == ERROR_SUCCESS ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(RegTestReadDword(HKEY_CURRENT_USER, kRegTestAppKey, "Level"), 4);
  RegCloseKey(key);
}

// Both children change the same store file, so each write must build on what the other has saved.
// A writer using an old copy would lose some of the 80 values.
TEST(Registry, TwoProcessesWritingAtOnceLoseNothing) {
  RegCloseKey(RegTestCreateKey(HKEY_CURRENT_USER, kRegTestAppKey));
  const int kPerProcess = 40;
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Without this the child would hold a write end itself, and its read would not reach the end
      // of file.
      close(gate[1]);
      char go;
      if (read(gate[0], &go, 1) != 0) _exit(2);  // both start when the gate closes
      HKEY key;
      if (RegOpenKeyEx(HKEY_CURRENT_USER, kRegTestAppKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) _exit(1);
      for (int i = 0; i < kPerProcess; ++i) {
        std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
        // The number names its writer: process 1 stores 1039 for its last value, so a value mixed
        // up between the two would be noticed.
        DWORD value = static_cast<DWORD>(p * 1000 + i);
        if (RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4) != ERROR_SUCCESS)
          _exit(1);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  close(gate[0]);
  // Once the parent lets go of the last write end, both children start at nearly the same time.
  close(gate[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int p = 0; p < 2; ++p) {
    for (int i = 0; i < kPerProcess; ++i) {
      std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
      EXPECT_EQ(RegTestReadDword(HKEY_CURRENT_USER, kRegTestAppKey, name.c_str()), p * 1000 + i) << name;
    }
  }
}

// The store must be read from its real name alone, whatever stands beside it.
TEST(Registry, AnInterruptedWriteLeavesTheOldContent) {
  HKEY key = RegTestCreateKey(HKEY_CURRENT_USER, kRegTestAppKey);
  RegTestSetDword(key, "Level", 2);
  RegCloseKey(key);
  // What a crash between writing the temporary file and renaming it leaves.
  auto store = jxtest::HomeDir() / "registry" / "HKEY_CURRENT_USER";
  std::string before = jxtest::ReadFileText(store);
  // The text stops in the middle of a value line, so loading it would lose the level or fail.
  jxtest::WriteFileText(store.string() + ".tmp-99999", "jxregistry 1\nkey Software\\Korva\\Reelcraft 0\nvalue Le");
  EXPECT_EQ(RegTestReadDword(HKEY_CURRENT_USER, kRegTestAppKey, "Level"), 2);
  // Reading alone must not rewrite the store.
  EXPECT_EQ(jxtest::ReadFileText(store), before);
  // The next write goes through as usual.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kRegTestAppKey, 0, KEY_ALL_ACCESS, &key), static_cast<LONG>(ERROR_SUCCESS));
  RegTestSetDword(key, "Level", 3);
  RegCloseKey(key);
  EXPECT_EQ(RegTestReadDword(HKEY_CURRENT_USER, kRegTestAppKey, "Level"), 3);
  EXPECT_FALSE(std::filesystem::exists(store.string() + ".tmp-99999")) << "the dead write's file is cleared";
}

TEST(Registry, KeysNestAtMostTheirDepthLimit) {
  // The path starts with one key and the loop adds one fewer than the limit, so it has exactly as
  // many levels as allowed.
  std::string path = "k";
  for (size_t i = 1; i < kJxRegMaxKeyDepth; ++i) path += "\\k";
  HKEY deepest = RegTestCreateKey(HKEY_USERS, path.c_str());
  ASSERT_NE(deepest, nullptr);
  HKEY key = nullptr;
  // The depth counts from the root and not from the handle: one level below the deepest key is
  // refused, and so is the same path given in full.
  EXPECT_EQ(RegCreateKeyEx(deepest, "one more", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            static_cast<LONG>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(RegCreateKeyEx(HKEY_USERS, (path + "\\k").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            static_cast<LONG>(ERROR_INVALID_PARAMETER));
  RegTestSetDword(deepest, "Depth", 512);
  RegCloseKey(deepest);
  EXPECT_EQ(RegTestReadDword(HKEY_USERS, path.c_str(), "Depth"), 512);
  // Removes the whole chain at once, so deletion has to cope with a key at the full depth as well.
  EXPECT_EQ(RegDeleteTree(HKEY_USERS, "k"), static_cast<LONG>(ERROR_SUCCESS));
}

// A damaged or hostile store with a key far deeper than any key may be: the
// rest loads, the deep part is left out, and writing stays quick.
TEST(Registry, AStoreWithAnOverDeepKeyLoadsTheRest) {
  // The store file is planted before any registry call could have made its folder.
  std::filesystem::create_directories(jxtest::HomeDir() / "registry");
  auto store = jxtest::HomeDir() / "registry" / "HKEY_USERS";
  // 100000 levels, 1 + 2 * 99999 = 199999 characters of path.
  std::string deep = "d";
  for (int i = 1; i < 100000; ++i) deep += "\\d";
  // The sound key comes first and the deep one after it. The 4 is the length of the data and the
  // bytes follow in hex with the lowest first, so 07000000 reads as 7.
  jxtest::WriteFileText(store, "jxregistry 1\nkey Good 0\nvalue n 4 07000000\nkey " + deep +
                                   " 0\nvalue v 4 01000000\n");
  EXPECT_EQ(RegTestReadDword(HKEY_USERS, "Good", "n"), 7);
  EXPECT_EQ(RegTestReadDword(HKEY_USERS, deep.c_str(), "v"), -1);
  HKEY good = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_USERS, "Good", 0, KEY_ALL_ACCESS, &good), static_cast<LONG>(ERROR_SUCCESS));
  // A write saves the store again, which shows whether the deep part was dropped or carried along.
  RegTestSetDword(good, "n", 8);
  RegCloseKey(good);
  EXPECT_EQ(RegTestReadDword(HKEY_USERS, "Good", "n"), 8);
  // The deep path alone is nearly 200000 characters, so a file under 1000 cannot contain it.
  EXPECT_LT(jxtest::ReadFileText(store).size(), 1000u);
  std::filesystem::remove(store);
}

// The store is a text file with one entry on a line and blanks between the fields. Names that hold
// blanks, a percent sign, "@" or a line break must be written so that they cannot be taken for
// this structure and come back the same.
TEST(Registry, NamesWithAnyBytesSurviveTheFile) {
  HKEY key = RegTestCreateKey(HKEY_CURRENT_USER, "Software\\odd name %41 @ x");
  RegTestSetDword(key, "Collation %i", 7);
  RegTestSetDword(key, "with\nnewline", 8);
  RegCloseKey(key);
  // Read back through a fresh load of the file.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool ok = RegTestReadDword(HKEY_CURRENT_USER, "Software\\odd name %41 @ x", "Collation %i") == 7 &&
              RegTestReadDword(HKEY_CURRENT_USER, "Software\\odd name %41 @ x", "with\nnewline") == 8;
    // The child passes its result on as an exit code, since a failed EXPECT there would not count
    // in the parent.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Whatever is planted at the store's lock (a link to a file of the user's, a
// link to a missing name, a FIFO) is never followed nor waited on: the
// store's writes go on, with a fresh lock file in its place, and what the
// link named is left as it was.
TEST(Registry, APlantedLockIsReplacedAndItsTargetLeftAlone) {
  const std::filesystem::path registry = jxtest::HomeDir() / "registry";
  const std::filesystem::path lock = registry / "HKEY_CURRENT_USER.lock";
  const std::filesystem::path outside = jxtest::ScratchDir("planted");
  // Makes sure that the registry folder exists before anything is planted in it.
  RegCloseKey(RegTestCreateKey(HKEY_CURRENT_USER, kRegTestAppKey));
  struct Plant {
    const char* what;
    std::function<void()> plant;
  } const plants[] = {
      {"a link to a file",
       [&] {
         jxtest::WriteFileText(outside / "precious.txt", "keep me");
         std::filesystem::create_symlink(outside / "precious.txt", lock);
       }},
      {"a link to a missing name", [&] { std::filesystem::create_symlink(outside / "made-by-the-store", lock); }},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); }},
  };
  DWORD value = 1;
  for (const Plant& p : plants) {
    SCOPED_TRACE(p.what);
    // The round before left a regular lock file, and neither a link nor a FIFO can be created over
    // an existing name.
    std::filesystem::remove(lock);
    p.plant();
    HKEY key = RegTestCreateKey(HKEY_CURRENT_USER, kRegTestAppKey);
    // The number grows with each round, 2, 3 and 4, so a value left from the round before cannot
    // pass.
    RegTestSetDword(key, "Planted", ++value);
    RegCloseKey(key);
    EXPECT_EQ(RegTestReadDword(HKEY_CURRENT_USER, kRegTestAppKey, "Planted"), value);
    struct stat st;
    // lstat looks at the entry itself; stat would follow a link and report on its target.
    ASSERT_EQ(lstat(lock.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(jxtest::ReadFileText(outside / "precious.txt"), "keep me");
    // Opening a dangling link with the create flag would make the file it names, so its absence
    // shows that the link was not followed.
    EXPECT_FALSE(std::filesystem::exists(outside / "made-by-the-store"));
  }
}

// A batch: the process reads its changes at once, each root's file is
// replaced once at the end, a change another process made meanwhile stays,
// and a process killed inside a batch leaves the file as it was before.
TEST(Registry, ABatchWritesEachRootOnceAndKeepsOtherWritersChanges) {
  HKEY key = RegTestCreateKey(HKEY_CURRENT_USER, kRegTestAppKey);
  RegTestSetDword(key, "Before", 1);
  auto store = jxtest::HomeDir() / "registry" / "HKEY_CURRENT_USER";
  // The counts below are compared with this one, so the writes made while setting up do not
  // matter.
  const size_t writes = JxRegistryFileWriteCount();
  {
    // The inner scope decides when the changes are saved, as the destructor of the batch writes
    // them.
    JxRegistryBatch batch;
    // Twenty values, a sub-key and a deletion under one root, and a key under another, should end
    // as two file writes.
    for (int i = 0; i < 20; ++i) RegTestSetDword(key, ("v" + std::to_string(i)).c_str(), static_cast<DWORD>(i));
    HKEY sub = RegTestCreateKey(HKEY_CURRENT_USER, "Software\\Korva\\Reelcraft\\Sub");
    RegTestSetText(sub, "Name", "inner");
    RegCloseKey(sub);
    HKEY machine = RegTestCreateKey(HKEY_LOCAL_MACHINE, "Software\\Korva");
    RegTestSetDword(machine, "M", 7);
    RegCloseKey(machine);
    ASSERT_EQ(RegDeleteValue(key, "Before"), static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(RegTestReadDword(HKEY_CURRENT_USER, kRegTestAppKey, "v19"), 19) << "seen before the end";
    EXPECT_EQ(RegTestReadDword(HKEY_CURRENT_USER, kRegTestAppKey, "Before"), -1);
    EXPECT_EQ(JxRegistryFileWriteCount(), writes) << "nothing written yet";
    // The count could be wrong by itself, so the file is also searched for one of the new names.
    EXPECT_EQ(jxtest::ReadFileText(store).find("v19"), std::string::npos);
    // A process killed inside its own batch leaves the file as it was; one
    // without a batch writes at once (a batch of the parent is not the child's).
    for (bool own : {true, false}) {
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // An optional lets the child open a batch in one round and go without in the other, while
        // keeping it alive until the exit.
        std::optional<JxRegistryBatch> batch;
        if (own) batch.emplace();
        DWORD value = own ? 5 : 6;
        LONG rc = RegSetValueEx(key, own ? "Lost" : "Other", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
        _exit(rc == ERROR_SUCCESS ? 0 : 1);  // no destructors: killed before the batch ends
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string text = jxtest::ReadFileText(store);
    EXPECT_EQ(text.find("Lost"), std::string::npos) << "the killed batch never reached the file";
    // The deletion is still waiting in the parent, so the file goes on showing the value that the
    // parent no longer sees.
    EXPECT_NE(text.find("Before"), std::string::npos) << "the file is whole, as before the batch";
    EXPECT_NE(text.find("Other"), std::string::npos);
    EXPECT_EQ(text.find("v19"), std::string::npos) << "the parent's changes stay the parent's";
  }
  // The child's own write is not in this number: it raised the counter in the memory of the child.
  EXPECT_EQ(JxRegistryFileWriteCount(), writes + 2) << "one write for each of the two roots";
  // The value was saved while the batch was open, so the final write must add the changes to the
  // current file and not put back an older copy.
  EXPECT_EQ(RegTestReadDword(HKEY_CURRENT_USER, kRegTestAppKey, "Other"), 6) << "the other writer's value stays";
  EXPECT_EQ(RegTestReadDword(HKEY_CURRENT_USER, kRegTestAppKey, "v7"), 7);
  EXPECT_EQ(RegTestReadDword(HKEY_CURRENT_USER, kRegTestAppKey, "Before"), -1);
  EXPECT_EQ(RegTestReadDword(HKEY_LOCAL_MACHINE, "Software\\Korva", "M"), 7);
  const std::string text = jxtest::ReadFileText(store);
  EXPECT_NE(text.find("v19"), std::string::npos);
  EXPECT_NE(text.find("Sub"), std::string::npos);
  // Outside a batch every change is written at once again.
  RegTestSetDword(key, "After", 1);
  // One more write than after the batch, from a single change, so saving is immediate again.
  EXPECT_EQ(JxRegistryFileWriteCount(), writes + 3);
  RegCloseKey(key);
}
