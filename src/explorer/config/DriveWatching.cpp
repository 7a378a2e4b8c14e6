// Changes on disk: the folders the lists show (and those above them) are
// watched through the system's change queue, the drives by their list, both
// read by the 500 ms poll on the user-interface thread.
#include "explorer/config/ExplorerConfig.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <vector>

#include "explorer/list/FileList.h"
#include "explorer/locations/ExplorerLocation.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "platform/win/Volumes.h"

namespace {

constexpr int32_t kPollMs = 500;
constexpr uint32_t kWatchedChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                     IN_DELETE_SELF | IN_MOVE_SELF;

std::string DriveList() {
  char buffer[8192];
  const DWORD length = GetLogicalDriveStrings(sizeof buffer, buffer);
  return length < sizeof buffer ? std::string(buffer, length) : std::string();
}

// The folder a list shows, without the final separator ("/" stays); empty
// for the drive list and anything not on the file system.
std::string ShownFolder(const std::string& location) {
  if (!BeginsWithScheme(location, kFileSystemScheme)) return std::string();
  std::string folder = location.substr(kFileSystemScheme.size());
  if (folder.empty() || folder == kDriveListFolder) return std::string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

bool CJXExplorerConfig::StartWatchingDrives() {
  if (m_changeWatch < 0) m_changeWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  m_drives = DriveList();
  WatchShownFolders();
  CJXTimerObject* timer = GetTimerObject();
  if (!timer) return false;
  if (m_timerId == 0) {
    const INT_PTR id = timer->AddTimer(kPollMs, this);
    if (id > 0) m_timerId = static_cast<UINT_PTR>(id);
  }
  return true;
}

bool CJXExplorerConfig::StopWatchingDrives() {
  bool closed = true;
  if (m_changeWatch >= 0) closed = close(m_changeWatch) == 0;
  m_changeWatch = -1;
  m_watched.clear();
  if (m_timerId) {
    if (CJXTimerObject* timer = GetTimerObject()) timer->RemoveTimer(m_timerId);
    m_timerId = 0;
  }
  return closed;
}

bool CJXExplorerConfig::WatchShownFolders() {
  if (m_changeWatch < 0) return false;
  bool added = false;
  std::set<std::string> wanted;
  for (const auto& [name, list] : m_lists) {
    const std::string folder = ShownFolder(list->GetCurrentLocation());
    if (folder.empty()) continue;
    wanted.insert(folder);
    const size_t slash = folder.rfind('/');
    if (slash != std::string::npos && folder != "/") wanted.insert(slash == 0 ? "/" : folder.substr(0, slash));
  }
  for (auto it = m_watched.begin(); it != m_watched.end();) {
    if (wanted.count(it->first)) {
      ++it;
      continue;
    }
    inotify_rm_watch(m_changeWatch, it->second);
    it = m_watched.erase(it);
  }
  for (const std::string& folder : wanted) {
    if (m_watched.count(folder)) continue;
    const int watch = inotify_add_watch(m_changeWatch, folder.c_str(), kWatchedChanges | IN_ONLYDIR);
    if (watch >= 0) {
      m_watched[folder] = watch;
      added = true;
    }
  }
  return added;
}

// Drains the change queue; true when anything changed (an overflow counts).
bool CJXExplorerConfig::ReadChanges() {
  bool changed = false;
  if (m_changeWatch >= 0) {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
      const ssize_t n = read(m_changeWatch, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        changed = true;
        if (event->mask & IN_IGNORED)
          for (auto it = m_watched.begin(); it != m_watched.end(); ++it)
            if (it->second == event->wd) {
              m_watched.erase(it);
              break;
            }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }
  const std::string drives = DriveList();
  if (drives != m_drives) {
    m_drives = drives;
    changed = true;
  }
  return changed;
}

void CJXExplorerConfig::OnPollTimer() {
  if (IsChangeHandlingPaused()) return;
  bool changed = ReadChanges();
  // A folder shown since the last poll is watched from now on; what changed
  // in it between its showing and now is read with the rest.
  if (WatchShownFolders()) changed = true;
  if (!changed) return;
  std::vector<CJXExplorerJxtlcFileList*> lists;
  for (const auto& [name, list] : m_lists) lists.push_back(list);
  for (CJXExplorerJxtlcFileList* list : lists) OnFolderChanged(list, std::string());
  WatchShownFolders();
}

bool CJXExplorerConfig::OnFolderChanged(CJXExplorerJxtlcFileList* list, const std::string&) {
  if (!list) return false;
  if (list->GetExplorerViewMode() != kFileListTree) {
    list->Refresh();
    return true;
  }
  // A tree keeps what it has read and takes in the changes.
  if (list->SyncTree()) OnLocationShown(list, std::string(), list->GetExplorerViewMode());
  return true;
}

namespace {

std::vector<std::string> SplitDriveList(const std::string& list) {
  std::vector<std::string> roots;
  for (size_t at = 0; at < list.size();) {
    const size_t end = list.find('\0', at);
    roots.push_back(list.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return roots;
}

}  // namespace

std::vector<std::string> CJXExplorerConfig::GetDeviceChangeRoots(WPARAM event, LPARAM data) const {
  std::vector<std::string> roots;
  const auto* record = reinterpret_cast<const DeviceVolumeRecord*>(data);
  if (!record || record->deviceType != kDeviceTypeVolume) return roots;
  const std::vector<std::string> drives = SplitDriveList(event == kDeviceRemoveComplete ? m_drives : DriveList());
  for (int bit = 2; bit < 32; ++bit)
    if ((record->unitMask & (1u << bit)) && static_cast<size_t>(bit - 2) < drives.size() &&
        !drives[static_cast<size_t>(bit - 2)].empty())
      roots.push_back(drives[static_cast<size_t>(bit - 2)]);
  return roots;
}

void CJXExplorerConfig::OnDeviceChange(WPARAM event, LPARAM data) {
  CJXExplorerJxtlcFileList* tree = nullptr;
  for (const auto& [name, list] : m_lists)
    if (list->GetExplorerViewMode() == kFileListTree) tree = list;
  if (!tree || !tree->GetView() || event != kDeviceRemoveComplete || !data) return;
  const auto* record = reinterpret_cast<const DeviceVolumeRecord*>(data);
  if (record->deviceType != kDeviceTypeVolume) return;
  // A unit's bit counts the drives from A, the first root ("/") being C; the
  // drives as the last poll saw them, since the volume is gone by now. A
  // root that is still mounted is not the one that went.
  const std::vector<std::string> known = SplitDriveList(m_drives);
  const std::vector<std::string> mounted = SplitDriveList(DriveList());
  CJX_JXTLCView* view = tree->GetView();
  CJX_JXTLCViewItem* top = view->GetFirstItem(nullptr);
  if (!top) return;
  for (int bit = 0; bit < 32; ++bit) {
    if (!(record->unitMask & (1u << bit)) || bit < 2 || static_cast<size_t>(bit - 2) >= known.size()) continue;
    const std::string& root = known[static_cast<size_t>(bit - 2)];
    if (root.empty() || std::find(mounted.begin(), mounted.end(), root) != mounted.end()) continue;
    for (CJX_JXTLCViewItem* child = view->GetFirstItem(top); child;) {
      CJX_JXTLCViewItem* next = view->GetNextSiblingItem(child);
      CJXExplorerFileEntry* entry = tree->GetItemEntry(child);
      if (entry && entry->GetLocation().compare(kFileSystemScheme.size(), root.size(), root) == 0)
        tree->DeleteItem(child);
      child = next;
    }
  }
}
