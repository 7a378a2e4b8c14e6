// Log categories: each module that logs owns a named category with its own
// level 0..5, passed as the level of every line it writes, so its lines
// appear when the level is at least the logger's threshold. Levels persist in
// the registry under "...\Logging", one REG_DWORD per category name.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

constexpr int kLogCategoryNameMax = 255;
// Key paths that need this many characters are not used.
constexpr size_t kLoggingKeyBufferSize = 512;

class CLoggerRegistryItem {
 public:
  // A null name gives an empty name; longer names are cut to 255 characters.
  CLoggerRegistryItem(const char* name, int32_t defaultLevel);
  virtual ~CLoggerRegistryItem();
  CLoggerRegistryItem(const CLoggerRegistryItem&) = delete;
  CLoggerRegistryItem& operator=(const CLoggerRegistryItem&) = delete;

  int32_t GetLevel();
  void SetLevel(int32_t level);  // clamped into 0..5
  void GetName(char* buffer, int length);
  // A key without this category's value gives level 0; a key that cannot be
  // opened leaves the level as it is.
  void LoadLevel();
  void SaveLevel();

 private:
  std::mutex lock_;
  std::string name_;
  int32_t level_;
};

// One entry of the logging console's record.
struct LoggingConsoleEntry {
  CLoggerRegistryItem* category = nullptr;
  std::string name;  // at most 255 characters
  int32_t level = 0;
};

// What the console shows and edits.
struct LoggingConsoleRecord {
  int32_t level = 0;
  int32_t quota = 0;
  int32_t maxFileSize = 0;
  std::string fileName;  // at most 260 characters
  std::vector<LoggingConsoleEntry> entries;
};

// Console dialog results.
constexpr int kLoggingConsoleOk = 1;
constexpr int kLoggingConsoleCancel = 2;

// The console runs CLoggerControlDialog modally on the record. A presenter,
// when registered, runs instead and answers kLoggingConsoleOk or
// kLoggingConsoleCancel. Returns the presenter before.
using LoggingConsolePresenter = std::function<int(LoggingConsoleRecord& record)>;
LoggingConsolePresenter SetLoggingConsolePresenter(LoggingConsolePresenter presenter);

class CLoggerRegistryImpl {
 public:
  CLoggerRegistryImpl() = default;
  virtual ~CLoggerRegistryImpl() = default;

  // False for null or an already registered category.
  bool Add(CLoggerRegistryItem* category);
  bool Remove(CLoggerRegistryItem* category);
  bool IsRegistered(CLoggerRegistryItem* category);
  // 0 when the user confirmed, -2 when cancelled.
  int RunConsole();

 private:
  std::mutex lock_;
  std::set<CLoggerRegistryItem*> categories_;
};

CLoggerRegistryImpl* GetLoggerRegistry();
int ShowLoggingConsole();
// "Software\<CompanyName>\<InternalName>\Logging", built once; empty when a
// version string is empty or the path needs 512 characters.
const std::string& GetLoggingKey();
void DeleteLoggingKey();

// The category of TraceLog, "Trace logging", default level 1. Made on first
// use, so that it reads the registry of the home folder then in force.
CLoggerRegistryItem& TraceCategory();
