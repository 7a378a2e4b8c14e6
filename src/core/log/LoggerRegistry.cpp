#include "core/log/LoggerRegistry.h"

#include "core/log/Logger.h"
#include "core/log/LoggerControlDialog.h"
#include "core/system/ProgramVersion.h"
#include "platform/win/Registry.h"

#include <algorithm>
#include <cstring>

// ------------------------------------------------------- CLoggerRegistryItem

CLoggerRegistryItem::CLoggerRegistryItem(const char* name, int32_t defaultLevel)
    : name_(name ? name : ""), level_(defaultLevel) {
  if (name_.size() > static_cast<size_t>(kLogCategoryNameMax)) name_.resize(kLogCategoryNameMax);
  LoadLevel();
  GetLoggerRegistry()->Add(this);
}

CLoggerRegistryItem::~CLoggerRegistryItem() { GetLoggerRegistry()->Remove(this); }

int32_t CLoggerRegistryItem::GetLevel() {
  std::lock_guard<std::mutex> hold(lock_);
  return level_;
}

void CLoggerRegistryItem::SetLevel(int32_t level) {
  std::lock_guard<std::mutex> hold(lock_);
  level_ = ClampLogLevel(level);
}

void CLoggerRegistryItem::GetName(char* buffer, int length) {
  if (!buffer || length <= 0) return;
  std::lock_guard<std::mutex> hold(lock_);
  size_t room = static_cast<size_t>(std::min(length, kLogCategoryNameMax + 1)) - 1;
  size_t n = std::min(room, name_.size());
  std::memcpy(buffer, name_.data(), n);
  buffer[n] = '\0';
}

void CLoggerRegistryItem::LoadLevel() {
  const std::string& keyPath = GetLoggingKey();
  std::string name;
  {
    std::lock_guard<std::mutex> hold(lock_);
    name = name_;
  }
  if (keyPath.empty() || name.empty()) return;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = sizeof value;
  if (RegQueryValueEx(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    value = 0;
  RegCloseKey(key);
  SetLevel(static_cast<int32_t>(value));
}

void CLoggerRegistryItem::SaveLevel() {
  const std::string& keyPath = GetLoggingKey();
  std::string name;
  int32_t level;
  {
    std::lock_guard<std::mutex> hold(lock_);
    name = name_;
    level = level_;
  }
  if (keyPath.empty() || name.empty()) return;
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                     nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  DWORD value = level < 0 ? 0 : static_cast<DWORD>(level);
  RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

// ------------------------------------------------------- CLoggerRegistryImpl

namespace {

std::mutex& ConsolePresenterLock() {
  static std::mutex lock;
  return lock;
}

LoggingConsolePresenter& ConsolePresenter() {
  static LoggingConsolePresenter presenter;
  return presenter;
}

}  // namespace

LoggingConsolePresenter SetLoggingConsolePresenter(LoggingConsolePresenter presenter) {
  std::lock_guard<std::mutex> hold(ConsolePresenterLock());
  LoggingConsolePresenter before = std::move(ConsolePresenter());
  ConsolePresenter() = std::move(presenter);
  return before;
}

bool CLoggerRegistryImpl::Add(CLoggerRegistryItem* category) {
  if (!category) return false;
  std::lock_guard<std::mutex> hold(lock_);
  return categories_.insert(category).second;
}

bool CLoggerRegistryImpl::Remove(CLoggerRegistryItem* category) {
  std::lock_guard<std::mutex> hold(lock_);
  return categories_.erase(category) > 0;
}

bool CLoggerRegistryImpl::IsRegistered(CLoggerRegistryItem* category) {
  std::lock_guard<std::mutex> hold(lock_);
  return categories_.count(category) > 0;
}

int CLoggerRegistryImpl::RunConsole() {
  LoggingConsoleRecord record;
  record.level = GetLogLevel();
  record.quota = GetLogQuota();
  record.maxFileSize = GetLogMaxFileSize();
  char fileName[kLogFileNameMax + 1] = {};
  GetLogFileName(fileName, sizeof fileName);
  record.fileName = fileName;
  {
    // A category's own lock is taken inside the registry's, never the other
    // way round.
    std::lock_guard<std::mutex> hold(lock_);
    for (CLoggerRegistryItem* category : categories_) {
      char name[kLogCategoryNameMax + 1] = {};
      category->GetName(name, sizeof name);
      record.entries.push_back({category, name, category->GetLevel()});
    }
  }
  LoggingConsolePresenter presenter;
  {
    std::lock_guard<std::mutex> hold(ConsolePresenterLock());
    presenter = ConsolePresenter();
  }
  int answer = kLoggingConsoleCancel;
  if (presenter) {
    answer = presenter(record);
  } else {
    CLoggerControlDialog dialog(&record);
    answer = dialog.DoModal() == IDOK ? kLoggingConsoleOk : kLoggingConsoleCancel;
  }
  if (answer != kLoggingConsoleOk) return -2;
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (const LoggingConsoleEntry& entry : record.entries) {
      // A category that went away while the console was open is skipped.
      if (!categories_.count(entry.category)) continue;
      entry.category->SetLevel(entry.level);
      entry.category->SaveLevel();
    }
  }
  SetLogLevel(record.level);
  SetLogQuota(record.quota);
  SetLogMaxFileSize(record.maxFileSize);
  SaveGlobalLoggerLevel();
  return 0;
}

CLoggerRegistryImpl* GetLoggerRegistry() {
  // Never destroyed: static categories unregister from it at exit in any order.
  static CLoggerRegistryImpl* const registry = new CLoggerRegistryImpl();
  return registry;
}

int ShowLoggingConsole() { return GetLoggerRegistry()->RunConsole(); }

const std::string& GetLoggingKey() {
  static const std::string key = [] {
    std::string company = GetVersionInfoString("CompanyName");
    std::string internal = GetVersionInfoString("InternalName");
    if (company.empty() || internal.empty()) return std::string();
    std::string path = "Software\\" + company + "\\" + internal + "\\Logging";
    if (path.size() >= kLoggingKeyBufferSize) return std::string();
    return path;
  }();
  return key;
}

void DeleteLoggingKey() {
  const std::string& key = GetLoggingKey();
  if (!key.empty()) SHDeleteKey(HKEY_CURRENT_USER, key.c_str());
}

CLoggerRegistryItem& TraceCategory() {
  static CLoggerRegistryItem* const category = new CLoggerRegistryItem("Trace logging", 1);
  return *category;
}
