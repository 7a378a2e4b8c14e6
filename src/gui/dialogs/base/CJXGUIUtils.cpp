#include "gui/dialogs/base/CJXGUIUtils.h"

#include "core/log/Exceptions.h"
#include "core/log/JXTimerObject.h"
#include "core/text/IniFileReader.h"
#include "gui/controls/dib/CJX_DIBList.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/layout/CJXStringAndIntTable.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <new>
#include <strings.h>
#include <unistd.h>

namespace gui_utils_impl {

CJXGUIUtils* g_utils = nullptr;

int64_t Now() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

// Frees the object when the process ends, as a static object would.
struct ExitDeleter {
  ~ExitDeleter() { DeleteGuiUtils(); }
};
ExitDeleter g_exitDeleter;

}  // namespace gui_utils_impl

CJXGUIUtils::CJXGUIUtils() {
  char folder[kStartFolderSize] = {};
  if (getcwd(folder, sizeof(folder))) m_startFolder = folder;
  m_hasIniCache = true;
  m_iniLimit = kDefaultIniCacheLimit;
  m_pSymbolTable = new CJXStringAndIntTable();
  m_pDIBList = new CJX_DIBList();
  // Only one timer object may exist; without it the library runs untimed.
  try {
    m_pTimerObject = new CJXTimerObject();
  } catch (const CJXTextException&) {
    m_pTimerObject = nullptr;
  }
}

CJXGUIUtils::~CJXGUIUtils() {
  // The control templates hold bitmaps of the list and readers of the cache,
  // so they go first.
  if (gui_utils_impl::g_utils == this) FreeControlTemplateCache();
  delete m_pDIBList;
  m_pDIBList = nullptr;
  delete m_pSymbolTable;
  m_pSymbolTable = nullptr;
  FreeIniCache();
  delete m_pTimerObject;
  m_pTimerObject = nullptr;
  m_startFolder.clear();
}

void CJXGUIUtils::DeleteReader(CJXIniFileReader* reader) {
  if (!reader) return;
  reader->~CJXIniFileReader();
  GuiFree(reader, JxGuiTag::kIniReader);
}

int CJXGUIUtils::FindIniEntry(const char* path) const {
  for (size_t i = 0; i < m_iniCache.size(); ++i)
    if (strcasecmp(m_iniCache[i].path.c_str(), path) == 0) return static_cast<int>(i);
  return -1;
}

CJXIniFileReader* CJXGUIUtils::GetIniReader(const char* fullPath, bool forceReload, bool noTrim) {
  if (!m_hasIniCache || !fullPath) return nullptr;
  const int found = FindIniEntry(fullPath);
  bool trimAlways = false;
  if (found >= 0) {
    IniCacheEntry& entry = m_iniCache[static_cast<size_t>(found)];
    if (!forceReload) {
      entry.lastUse = gui_utils_impl::Now();
      return entry.reader;
    }
    RetireReader(entry);
    m_iniCache.erase(m_iniCache.begin() + found);
    trimAlways = true;
  }
  void* block = GuiAlloc(sizeof(CJXIniFileReader), JxGuiTag::kIniReader);
  if (!block) return nullptr;
  CJXIniFileReader* reader = new (block) CJXIniFileReader();
  if (!reader->LoadFile(fullPath) || !reader->IsLoaded()) {
    DeleteReader(reader);
    return nullptr;
  }
  if (GetIniCacheSize() > m_iniLimit && (trimAlways || !noTrim))
    TrimIniCache(static_cast<int64_t>(static_cast<double>(m_iniLimit) * 0.8));
  m_iniCache.push_back(IniCacheEntry{fullPath, reader, gui_utils_impl::Now(), 0});
  return reader;
}

void CJXGUIUtils::RetireReader(const IniCacheEntry& entry) {
  if (entry.useCount > 0)
    m_retiredReaders.push_back(entry);
  else
    DeleteReader(entry.reader);
}

bool CJXGUIUtils::SetIniReaderInUse(CJXIniFileReader* reader, bool inUse) {
  for (IniCacheEntry& entry : m_iniCache) {
    if (entry.reader != reader) continue;
    entry.useCount = inUse ? entry.useCount + 1 : std::max(0, entry.useCount - 1);
    return true;
  }
  for (auto it = m_retiredReaders.begin(); it != m_retiredReaders.end(); ++it) {
    if (it->reader != reader) continue;
    if (inUse) {
      ++it->useCount;
    } else if (--it->useCount <= 0) {
      DeleteReader(it->reader);
      m_retiredReaders.erase(it);
    }
    return true;
  }
  return false;
}

bool CJXGUIUtils::SetIniCacheLimit(int64_t bytes) {
  if (bytes < kDefaultIniCacheLimit) return false;
  // The new limit holds in either case; a cache already past it shrinks now.
  m_iniLimit = bytes;
  if (GetIniCacheSize() >= bytes) return TrimIniCache(static_cast<int64_t>(static_cast<double>(bytes) * 0.8));
  return true;
}

int64_t CJXGUIUtils::GetIniCacheSize() const {
  if (!m_hasIniCache) return -1;
  int64_t size = static_cast<int64_t>(m_iniCache.capacity()) * kIniCacheSlotBytes;
  for (const IniCacheEntry& entry : m_iniCache) size += static_cast<int64_t>(entry.reader->GetDataSizeEstimate());
  return size;
}

bool CJXGUIUtils::TrimIniCache(int64_t targetBytes) {
  const int64_t size = GetIniCacheSize();
  if (size <= targetBytes || m_iniCache.size() <= 1) return false;
  std::vector<IniCacheEntry> sorted = m_iniCache;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const IniCacheEntry& a, const IniCacheEntry& b) { return a.lastUse < b.lastUse; });
  int64_t freed = 0;
  std::vector<IniCacheEntry> kept;
  kept.reserve(sorted.size());
  for (IniCacheEntry& entry : sorted) {
    if (size - freed > targetBytes && entry.useCount == 0) {
      freed += static_cast<int64_t>(entry.reader->GetDataSizeEstimate());
      DeleteReader(entry.reader);
      continue;
    }
    kept.push_back(entry);
  }
  m_iniCache.assign(kept.begin(), kept.end());
  return true;
}

void CJXGUIUtils::ClearIniCache() {
  for (IniCacheEntry& entry : m_iniCache) RetireReader(entry);
  m_iniCache.clear();
}

void CJXGUIUtils::FreeIniCache() {
  ClearIniCache();
  // At the end nobody may use a reader any more.
  for (IniCacheEntry& entry : m_retiredReaders) DeleteReader(entry.reader);
  m_retiredReaders.clear();
  m_iniCache.shrink_to_fit();
  m_hasIniCache = false;
}

CJXGUIUtils* GetGuiUtils() {
  if (!gui_utils_impl::g_utils) gui_utils_impl::g_utils = new CJXGUIUtils();
  return gui_utils_impl::g_utils;
}

void DeleteGuiUtils() {
  // The object stays reachable while it is destroyed: what it frees (the
  // control templates) gives its bitmaps and readers back to it.
  delete gui_utils_impl::g_utils;
  gui_utils_impl::g_utils = nullptr;
}

CJXIniFileReader* GetIniReader(const char* fullPath, bool forceReload, bool noTrim) {
  return GetGuiUtils()->GetIniReader(fullPath, forceReload, noTrim);
}
bool SetIniReaderInUse(CJXIniFileReader* reader, bool inUse) { return GetGuiUtils()->SetIniReaderInUse(reader, inUse); }
bool SetIniCacheLimit(int64_t bytes) { return GetGuiUtils()->SetIniCacheLimit(bytes); }
int64_t GetIniCacheSize() { return GetGuiUtils()->GetIniCacheSize(); }
bool TrimIniCache(int64_t targetBytes) { return GetGuiUtils()->TrimIniCache(targetBytes); }
void ClearIniCache() { GetGuiUtils()->ClearIniCache(); }
void FreeIniCache() { GetGuiUtils()->FreeIniCache(); }
CJXStringAndIntTable* GetGuiStringAndIntTable() { return GetGuiUtils()->GetStringAndIntTable(); }
CJX_DIBList* GetGuiDIBList() { return GetGuiUtils()->GetDIBList(); }
CJXTimerObject* GetTimerObject() { return GetGuiUtils()->GetTimerObject(); }
bool SetGuiOptions(int value) { return GetGuiUtils()->SetGuiOptions(value); }
int GetGuiOptions() { return GetGuiUtils()->GetGuiOptions(); }
