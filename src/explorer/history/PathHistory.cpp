/*
 * Works like a browser's back and forward list. Add puts a new location behind the current entry
 * and drops whatever lay ahead of it, while Go and GoTo only move m_current. m_entries is indexed
 * from the oldest entry, but positions given to callers and listeners count from the newest, so
 * both directions convert with count - 1 - position. Listeners are called after the change they
 * hear about.
 */
#include "explorer/history/PathHistory.h"

#include "explorer/locations/DirectoryScanner.h"

CJXExplorerPathHistory::CJXExplorerPathHistory(CJXExplorerConfig* configuration)
    : CJXExplorerHelpers<CJXExplorerPathHistoryListenerAccu>(configuration) {}

CJXExplorerPathHistory::~CJXExplorerPathHistory() {
  for (CJXExplorerFileEntry* entry : m_entries) delete entry;
}

bool CJXExplorerPathHistory::Add(const std::string& location, CJXExplorerScannerFactory* factory) {
  if (location.empty() || !factory) return false;
  // Only the current entry is compared, so a location visited earlier may be added again.
  if (CJXExplorerFileEntry* current = GetCurrentEntry(); current && current->IsSamePath(location)) return false;
  CJX_Sender sender(this, 0);
  // The signed count matters here: with no entries this is 0 < -1, which is false. With 5 entries
  // and m_current 2, the entries at 4 and 3 are deleted.
  if (m_current < GetCount() - 1) {
    while (GetCount() > m_current + 1) {
      delete m_entries.back();
      m_entries.pop_back();
    }
    // Listeners run before the new entry exists; the current entry is still the old one and now
    // the last.
    BroadcastToAll<CJXExplorerPathHistoryListener>(m_notifying, kGuardAll, 1,
                                                   [&](CJXExplorerPathHistoryListener* l) { l->OnHistoryTruncated(&sender); });
  }
  // The entry describes the location as a folder: its full path is the
  // location text itself.
  WIN32_FIND_DATA data{};
  data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
  auto* entry = new CJXExplorerFileEntry(m_configuration);
  entry->SetFolderText(location);
  entry->SetFindData(data);
  entry->SetKind(kThingFolder);
  entry->SetLocation(location);
  entry->SetScannerResult(new Win32FileResult(location, &data, kThingFolder));
  m_entries.push_back(entry);
  m_current = GetCount() - 1;
  // The 16th entry pushes out the oldest. All indexes move down by one, so m_current goes from 15
  // to 14 and still names the new entry.
  if (GetCount() > kMaximum) {
    delete m_entries.front();
    m_entries.pop_front();
    --m_current;
  }
  BroadcastToAll<CJXExplorerPathHistoryListener>(m_notifying, kGuardAll, 2,
                                                 [&](CJXExplorerPathHistoryListener* l) { l->OnPathAdded(&sender, location); });
  return true;
}

CJXExplorerFileEntry* CJXExplorerPathHistory::GetEntryFromNewest(int32_t position) const {
  if (position < 0 || position >= GetCount()) return nullptr;
  return m_entries[static_cast<size_t>(GetCount() - 1 - position)];
}

CJXExplorerFileEntry* CJXExplorerPathHistory::GetCurrentEntry() const {
  if (m_entries.empty()) return nullptr;
  return m_entries[static_cast<size_t>(m_current)];
}

bool CJXExplorerPathHistory::CanGo(bool forward) const {
  return forward ? m_current < GetCount() - 1 : m_current > 0;
}

void CJXExplorerPathHistory::TellCurrent(int32_t position) {
  CJX_Sender sender(this, 0);
  BroadcastToAll<CJXExplorerPathHistoryListener>(
      m_notifying, kGuardAll, 4, [&](CJXExplorerPathHistoryListener* l) { l->OnCurrentChanged(&sender, position); });
}

bool CJXExplorerPathHistory::Go(bool forward) {
  if (!CanGo(forward)) return false;
  m_current += forward ? 1 : -1;
  TellCurrent(GetCount() - m_current - 1);
  return true;
}

bool CJXExplorerPathHistory::GoTo(int32_t positionFromNewest) {
  // The last test refuses a jump to the entry that is already current, so listeners hear only real
  // moves. With 5 entries, position 1 means index 3.
  if (positionFromNewest < 0 || positionFromNewest >= GetCount() || GetCount() - m_current == positionFromNewest + 1)
    return false;
  m_current = GetCount() - positionFromNewest - 1;
  TellCurrent(positionFromNewest);
  return true;
}
