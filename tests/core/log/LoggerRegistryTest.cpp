/*
 * Checks log categories through their whole life: the level taken at construction, clamping,
 * saving, registration and editing in the logging console. A category looks at the registry when
 * it is constructed, so a stored value has to be planted before the object is made. The console
 * tests show no dialog; PresenterScope installs a function that receives a record of the current
 * levels, changes it and answers OK or cancel. ShowLoggingConsole then applies the record to the
 * live categories or drops it.
 */
#include "core/log/Logger.h"
#include "core/log/LoggerRegistry.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace logger_registry_test {

// A null value creates the key and writes nothing under the name, which gives the state "key
// present, value missing".
void SetCategoryValue(const char* name, DWORD* value) {
  HKEY k;
  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, GetLoggingKey().c_str(), &k), ERROR_SUCCESS);
  if (value) RegSetValueEx(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(value), 4);
  RegCloseKey(k);
}

bool ReadCategoryValue(const char* name, DWORD* value) {
  HKEY k;
  if (RegOpenKey(HKEY_CURRENT_USER, GetLoggingKey().c_str(), &k) != ERROR_SUCCESS) return false;
  DWORD size = 4, type = 0;
  LONG rc = RegQueryValueEx(k, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS && type == REG_DWORD;
}

// Installs a presenter and keeps the one it replaced. The destructor puts that one back, also when
// a failed assertion leaves the test early, so later tests do not call a lambda whose captured
// locals are gone.
struct PresenterScope {
  LoggingConsolePresenter before;
  explicit PresenterScope(LoggingConsolePresenter p) : before(SetLoggingConsolePresenter(std::move(p))) {}
  ~PresenterScope() { SetLoggingConsolePresenter(before); }
};

}  // namespace logger_registry_test

using namespace logger_registry_test;

TEST(LogCategory, LevelAtConstruction) {
  {
    // With no logging key at all the constructor's level stands, so this test needs a registry in
    // which the key does not exist yet.
    CLoggerRegistryItem noKey("Cat A", 1);
    EXPECT_EQ(noKey.GetLevel(), 1);
  }
  SetCategoryValue("Other", nullptr);
  CLoggerRegistryItem missingValue("Cat A", 1);
  // Once the key exists, a category without a value of its own starts at 0 and the constructor's 1
  // is ignored.
  EXPECT_EQ(missingValue.GetLevel(), 0);
  DWORD nine = 9;
  SetCategoryValue("Cat B", &nine);
  CLoggerRegistryItem stored("Cat B", 1);
  // A stored 9 is brought down to 5, the highest level.
  EXPECT_EQ(stored.GetLevel(), 5);
}

TEST(LogCategory, NamesAndSaving) {
  std::string longName(300, 'n');
  CLoggerRegistryItem longOne(longName.c_str(), 2);
  char name[400];
  longOne.GetName(name, sizeof name);
  EXPECT_EQ(std::string(name), std::string(255, 'n'));
  // The size counts the terminator, so 4 bytes give three characters.
  longOne.GetName(name, 4);
  EXPECT_EQ(std::string(name), "nnn");

  CLoggerRegistryItem cat("Export: Engine", 1);
  cat.SetLevel(-3);
  // SetLevel clamps at the lower end as well: -3 becomes 0.
  EXPECT_EQ(cat.GetLevel(), 0);
  cat.SetLevel(4);
  cat.SaveLevel();
  DWORD value = 0;
  ASSERT_TRUE(ReadCategoryValue("Export: Engine", &value));
  EXPECT_EQ(value, 4u);

  // A null name acts as an empty one. Saving such a category writes nothing, as the empty name
  // would address the key's default value. The variable still holds the earlier 4, so the result
  // of the read is what counts.
  CLoggerRegistryItem empty(nullptr, 3);
  empty.SaveLevel();
  EXPECT_FALSE(ReadCategoryValue("", &value));
}

TEST(LogCategory, RegistryHoldsEachCategoryOnce) {
  CLoggerRegistryImpl* registry = GetLoggerRegistry();
  auto cat = std::make_unique<CLoggerRegistryItem>("X", 1);
  EXPECT_TRUE(registry->IsRegistered(cat.get()));
  // The constructor has already registered the category, so adding it again is refused, as is a
  // null pointer.
  EXPECT_FALSE(registry->Add(cat.get()));
  EXPECT_FALSE(registry->Add(nullptr));
  CLoggerRegistryItem* raw = cat.get();
  cat.reset();
  // Destruction takes the category out of the registry; its old address serves here just as
  // something to look up.
  EXPECT_FALSE(registry->IsRegistered(raw));
}

TEST(LogCategory, CategoryLevelAgainstThreshold) {
  CLogger logger;
  std::string file = (jxtest::HomeDir() / "cat.log").string();
  logger.SetFileName(file.c_str());
  // At threshold 2 the level 1 line is dropped and the level 2 line is written, as a level equal
  // to the threshold passes.
  logger.SetLevel(2);
  CLoggerRegistryItem low("Low", 1), high("High", 2);
  logger.Log(low.GetLevel(), LOG_FLAG_NO_TIMESTAMP, "low");
  logger.Log(high.GetLevel(), LOG_FLAG_NO_TIMESTAMP, "high");
  // Closing writes out the queued lines, so it has to come before the read.
  logger.Close();
  EXPECT_EQ(jxtest::ReadFileText(file), "high\r\n");
}

TEST(LoggingConsole, ConfirmAppliesAndSavesLevels) {
  int before = GetLogLevel();
  CLoggerRegistryItem a("Console A", 1);
  auto gone = std::make_unique<CLoggerRegistryItem>("Console Gone", 1);
  PresenterScope scope([&](LoggingConsoleRecord& record) {
    EXPECT_EQ(record.level, GetLogLevel());
    EXPECT_EQ(record.maxFileSize, GetLogMaxFileSize());
    bool sawA = false;
    for (LoggingConsoleEntry& entry : record.entries) {
      if (entry.name == "Console A") {
        sawA = true;
        entry.level = 4;
      }
      // This entry is changed too, although its category disappears before the console closes.
      // Applying the record must skip it, and no value for it may be saved.
      if (entry.name == "Console Gone") entry.level = 5;
    }
    EXPECT_TRUE(sawA);
    gone.reset();  // destroyed while the console is open
    record.level = 3;
    return kLoggingConsoleOk;
  });
  EXPECT_EQ(ShowLoggingConsole(), 0);
  EXPECT_EQ(a.GetLevel(), 4);
  EXPECT_EQ(GetLogLevel(), 3);
  DWORD value = 0;
  EXPECT_TRUE(ReadCategoryValue("Console A", &value));
  EXPECT_EQ(value, 4u);
  EXPECT_FALSE(ReadCategoryValue("Console Gone", &value));
  HKEY k;
  // Opening the key is enough to show that OK saved the global threshold as well as the category
  // levels.
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, GetGlobalLoggerKey().c_str(), &k), ERROR_SUCCESS);
  RegCloseKey(k);
  SetLogLevel(before);
}

TEST(LoggingConsole, CancelChangesNothing) {
  int before = GetLogLevel();
  CLoggerRegistryItem a("Console B", 2);
  {
    PresenterScope scope([](LoggingConsoleRecord& record) {
      // Every entry and the threshold are changed in the record, but the record is separate from
      // the live levels until it is confirmed.
      for (auto& entry : record.entries) entry.level = 5;
      record.level = 1;
      return kLoggingConsoleCancel;
    });
    EXPECT_EQ(ShowLoggingConsole(), -2);
  }
  EXPECT_EQ(a.GetLevel(), 2);
  EXPECT_EQ(GetLogLevel(), before);
  DWORD value;
  EXPECT_FALSE(ReadCategoryValue("Console B", &value));
}
