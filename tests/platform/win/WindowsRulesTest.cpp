// The profile and registry functions against the documented behaviour of the
// original system, one row per rule; the expected values are the original
// system's answers.
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const char kRulesKey[] = "Software\\Korva\\Rules";

HKEY RulesKey() {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kRulesKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            static_cast<LONG>(ERROR_SUCCESS));
  return key;
}

}  // namespace

// The bytes given are stored as they are, except that a string whose size
// leaves out its zero while the byte just past it is zero is stored with that
// zero. A query adds a zero after a non-empty string stored without one where
// the buffer has room for it, without counting it.
TEST(WindowsRules, StringValuesGetAZeroOnlyWhereTheOriginalAddsOne) {
  struct Case {
    const char* what;
    DWORD type;
    std::string bytes;  // the caller's buffer, of which `given` bytes are passed
    DWORD given;
    DWORD stored;  // what a size query answers afterwards
    DWORD room;    // of the reading buffer, filled with 'q' before
    LONG result;
    std::string read;  // the first 5 bytes of the reading buffer afterwards
  };
  using std::string_literals::operator""s;
  const Case cases[] = {
      {"REG_SZ without its zero, a zero just past it", REG_SZ, "abc\0"s, 3, 4, 8, ERROR_SUCCESS, "abc\0q"s},
      {"REG_SZ with its zero", REG_SZ, "abc\0"s, 4, 4, 8, ERROR_SUCCESS, "abc\0q"s},
      {"REG_SZ without a zero anywhere", REG_SZ, "abcd"s, 3, 3, 8, ERROR_SUCCESS, "abc\0q"s},
      {"the same into a buffer without room for the zero", REG_SZ, "abcd"s, 3, 3, 3, ERROR_SUCCESS, "abcqq"s},
      {"the same into a buffer too small", REG_SZ, "abcd"s, 3, 3, 2, ERROR_MORE_DATA, "qqqqq"s},
      {"empty REG_SZ of size 0", REG_SZ, "\0"s, 0, 0, 8, ERROR_SUCCESS, "qqqqq"s},
      {"REG_EXPAND_SZ without its zero, a zero just past it", REG_EXPAND_SZ, "%x%\0"s, 3, 4, 8, ERROR_SUCCESS,
       "%x%\0q"s},
      {"REG_BINARY stays as given", REG_BINARY, "abc\0"s, 3, 3, 8, ERROR_SUCCESS, "abcqq"s},
  };
  HKEY key = RulesKey();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(RegSetValueEx(key, "V", 0, c.type, reinterpret_cast<const BYTE*>(c.bytes.data()), c.given),
              static_cast<LONG>(ERROR_SUCCESS));
    DWORD size = 0, type = 0;
    EXPECT_EQ(RegQueryValueEx(key, "V", nullptr, &type, nullptr, &size), static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(size, c.stored);
    EXPECT_EQ(type, c.type);
    char buffer[8];
    std::memset(buffer, 'q', sizeof buffer);
    size = c.room;
    EXPECT_EQ(RegQueryValueEx(key, "V", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size), c.result);
    EXPECT_EQ(size, c.stored);
    if (c.result == ERROR_SUCCESS) EXPECT_EQ(std::string(buffer, 5), c.read);
  }
  // The caller who asks with the length it gave (without the zero) hears that
  // more room is needed.
  ASSERT_EQ(RegSetValueEx(key, "Short", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3),
            static_cast<LONG>(ERROR_SUCCESS));
  char buffer[3];
  DWORD size = sizeof buffer;
  EXPECT_EQ(RegQueryValueEx(key, "Short", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
            static_cast<LONG>(ERROR_MORE_DATA));
  EXPECT_EQ(size, 4u);
  RegCloseKey(key);
}

// A failed open clears the key; a query of a missing value answers a size
// query with 0 and leaves the size of a given buffer as it was.
TEST(WindowsRules, FailedOpensAndQueries) {
  HKEY key = RulesKey();
  HKEY opened = reinterpret_cast<HKEY>(static_cast<intptr_t>(0x1234));
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Korva\\Missing", 0, KEY_READ, &opened),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(opened, nullptr);

  DWORD size = 0xDEADBEEF;
  EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, nullptr, nullptr, &size), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(size, 0u);
  char data[8];
  size = sizeof data;
  EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(size, sizeof data);
  RegCloseKey(key);
}

TEST(WindowsRules, EnumeratingWithShortBuffers) {
  HKEY key = RulesKey();
  ASSERT_EQ(RegSetValueEx(key, "Test", 0, REG_SZ, reinterpret_cast<const BYTE*>("foobar"), 7),
            static_cast<LONG>(ERROR_SUCCESS));
  struct Case {
    const char* what;
    DWORD nameRoom;
    DWORD dataRoom;
    LONG result;
    const char* nameAfter;
    DWORD nameSizeAfter;
    DWORD typeAfter;
    DWORD dataSizeAfter;
    const char* dataAfter;
  };
  const Case cases[] = {
      // Both fit: name, sizes without and with the zero, data.
      {"both fit", 20, 20, ERROR_SUCCESS, "Test", 4, REG_SZ, 7, "foobar"},
      // The data does not fit: the type and the needed size come back, the
      // name buffer and its size are not touched.
      {"data short", 20, 6, ERROR_MORE_DATA, "xxxxxxxxxx", 20, REG_SZ, 7, "xxxxxxxxxx"},
      // The name does not fit (its zero included): nothing is copied, the
      // name size stays, the type and the data size come back.
      {"name short", 4, 20, ERROR_MORE_DATA, "xxxxxxxxxx", 4, REG_SZ, 7, "xxxxxxxxxx"},
      {"name and data short", 4, 6, ERROR_MORE_DATA, "xxxxxxxxxx", 4, REG_SZ, 7, "xxxxxxxxxx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char name[32], data[32];
    std::strcpy(name, "xxxxxxxxxx");
    std::strcpy(data, "xxxxxxxxxx");
    DWORD nameSize = c.nameRoom, dataSize = c.dataRoom, type = 0xFFFF;
    EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize),
              c.result);
    EXPECT_STREQ(name, c.nameAfter);
    EXPECT_EQ(nameSize, c.nameSizeAfter);
    EXPECT_EQ(type, c.typeAfter);
    EXPECT_EQ(dataSize, c.dataSizeAfter);
    EXPECT_STREQ(data, c.dataAfter);
  }
  RegCloseKey(key);
}

TEST(WindowsRules, NamesBeyondAsciiCompareWithoutCase) {
  struct Case {
    const char* stored;
    const char* asked;
    bool same;
  };
  const Case cases[] = {
      {"Größe", "GRÖSSE", false},  // one letter stays one letter
      {"Größe", "GRÖßE", true},
      {"Äpfel", "äPFEL", true},
      {"Ключ", "КЛЮЧ", true},
      {"Ключ", "Клюк", false},
  };
  HKEY key = RulesKey();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " / " + c.asked);
    DWORD one = 1, size = sizeof one;
    ASSERT_EQ(RegSetValueEx(key, c.stored, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one),
              static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(RegQueryValueEx(key, c.asked, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS, c.same);
    HKEY sub = nullptr, again = nullptr;
    ASSERT_EQ(RegCreateKey(key, c.stored, &sub), static_cast<LONG>(ERROR_SUCCESS));
    EXPECT_EQ(RegOpenKeyEx(key, c.asked, 0, KEY_READ, &again) == ERROR_SUCCESS, c.same);
    if (again) RegCloseKey(again);
    RegCloseKey(sub);
    RegDeleteValue(key, c.stored);

    auto ini = (jxtest::HomeDir() / "names.ini").string();
    jxtest::WriteFileText(ini, std::string("[") + c.stored + "]\n" + c.stored + "=1\n");
    char value[8];
    GetPrivateProfileString(c.asked, c.asked, "none", value, sizeof value, ini.c_str());
    EXPECT_STREQ(value, c.same ? "1" : "none");
  }
  RegCloseKey(key);
}

TEST(WindowsRules, ProfileLinesEndAtCrLfLfOrALoneCr) {
  struct Case {
    const char* what;
    const char* text;
    const char* afterWrite;  // after z=3 is added to [A]
  };
  const Case cases[] = {
      {"CR only", "[A]\rx=1\ry=2\r", "[A]\rx=1\ry=2\rz=3\r"},
      {"CR LF", "[A]\r\nx=1\r\ny=2\r\n", "[A]\r\nx=1\r\ny=2\r\nz=3\r\n"},
      {"LF", "[A]\nx=1\ny=2\n", "[A]\nx=1\ny=2\nz=3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto path = (jxtest::HomeDir() / "ends.ini").string();
    jxtest::WriteFileText(path, c.text);
    char value[8];
    EXPECT_EQ(GetPrivateProfileString("A", "x", "-", value, sizeof value, path.c_str()), 1u);
    EXPECT_STREQ(value, "1");
    EXPECT_EQ(GetPrivateProfileInt("A", "y", -1, path.c_str()), 2u);
    ASSERT_TRUE(WritePrivateProfileString("A", "z", "3", path.c_str()));
    EXPECT_EQ(jxtest::ReadFileText(path), c.afterWrite);
  }
}
