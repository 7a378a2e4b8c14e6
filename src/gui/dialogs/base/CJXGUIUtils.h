// The GUI library's process-wide utilities object: the INI reader cache, the
// shared objects of the library (symbol table, bitmap list, timer object,
// control template cache), the start-up folder and the GUI option word.
//
// The object exists whenever it is asked for (GetGuiUtils creates it on first
// use, which stands for creation before the application starts) and is
// deleted at exit (DeleteGuiUtils, also run by the library at process end),
// which frees everything it holds.
#pragma once

#include "gui/dialogs/base/CJXGUINoBcAllocer.h"
#include "gui/dialogs/base/GuiAlloc.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CJXIniFileReader;
class CJXStringAndIntTable;
class CJX_DIBList;
class CJXTimerObject;

class CJXGUIUtils : public CJXGUINoBcAllocer<JxGuiTag::kObject> {
 public:
  // 512 KiB of parsed INI files; each cache slot counts 40 bytes besides.
  static constexpr int64_t kDefaultIniCacheLimit = 0x80000;
  static constexpr int64_t kIniCacheSlotBytes = 40;
  static constexpr size_t kStartFolderSize = 512;

  CJXGUIUtils();
  ~CJXGUIUtils();
  CJXGUIUtils(const CJXGUIUtils&) = delete;
  CJXGUIUtils& operator=(const CJXGUIUtils&) = delete;

  // INI reader cache. The path is compared without letter case.
  // Null when the file cannot be loaded (such a reader is not cached).
  CJXIniFileReader* GetIniReader(const char* fullPath, bool forceReload = false, bool noTrim = false);
  // Marks a cached reader as in use (a trim passes it over); false when not cached.
  // Marks are counted, so that one user's release does not free a reader that
  // another (a control template) still holds.
  bool SetIniReaderInUse(CJXIniFileReader* reader, bool inUse);
  // Limits below 512 KiB are refused. A cache already at or above the new
  // limit is trimmed to 80 % of it, and the limit is stored all the same.
  bool SetIniCacheLimit(int64_t bytes);
  int64_t GetIniCacheLimit() const { return m_iniLimit; }
  // Slots × 40 plus the readers' own sizes; -1 without cache.
  int64_t GetIniCacheSize() const;
  // Deletes the least recently used readers not in use until the size is at
  // most the target; true when it ran (size above target, more than one entry).
  bool TrimIniCache(int64_t targetBytes);
  // Empties the cache; readers still in use leave the cache but live on until
  // their last user lets go of them (so does the old reader of a forced reload).
  void ClearIniCache();
  void FreeIniCache();
  int GetIniCacheCount() const { return static_cast<int>(m_iniCache.size()); }
  bool HasIniCache() const { return m_hasIniCache; }

  // The shared objects; null while they do not exist.
  CJXStringAndIntTable* GetStringAndIntTable() const { return m_pSymbolTable; }
  CJX_DIBList* GetDIBList() const { return m_pDIBList; }
  CJXTimerObject* GetTimerObject() const { return m_pTimerObject; }

  // The program's current folder when the object was made.
  const char* GetStartFolder() const { return m_startFolder.c_str(); }

  // The GUI option word (the application sets 2 while it starts up).
  bool SetGuiOptions(int value) {
    m_guiOptions = value;
    return true;
  }
  int GetGuiOptions() const { return m_guiOptions; }

 private:
  struct IniCacheEntry {
    std::string path;
    CJXIniFileReader* reader = nullptr;
    int64_t lastUse = 0;
    int useCount = 0;
  };
  static void DeleteReader(CJXIniFileReader* reader);
  // Deletes the reader, or keeps it out of the cache while it is in use.
  void RetireReader(const IniCacheEntry& entry);
  int FindIniEntry(const char* path) const;

  std::string m_startFolder;
  bool m_hasIniCache = false;
  std::vector<IniCacheEntry> m_iniCache;
  std::vector<IniCacheEntry> m_retiredReaders;  // out of the cache, still in use
  int64_t m_iniLimit = kDefaultIniCacheLimit;
  CJXStringAndIntTable* m_pSymbolTable = nullptr;
  CJX_DIBList* m_pDIBList = nullptr;
  CJXTimerObject* m_pTimerObject = nullptr;
  int m_guiOptions = 0;
};

// The process-wide object (made on first use).
CJXGUIUtils* GetGuiUtils();
// Deletes it with the control template cache, the bitmap list, the symbol
// table, the INI readers and the timer object (at exit; a later GetGuiUtils
// makes a fresh one).
void DeleteGuiUtils();

// The operations of the process-wide object under their own names.
CJXIniFileReader* GetIniReader(const char* fullPath, bool forceReload = false, bool noTrim = false);
bool SetIniReaderInUse(CJXIniFileReader* reader, bool inUse);
bool SetIniCacheLimit(int64_t bytes);
int64_t GetIniCacheSize();
bool TrimIniCache(int64_t targetBytes);
void ClearIniCache();
void FreeIniCache();
CJXStringAndIntTable* GetGuiStringAndIntTable();
CJX_DIBList* GetGuiDIBList();
CJXTimerObject* GetTimerObject();
bool SetGuiOptions(int value);
int GetGuiOptions();
