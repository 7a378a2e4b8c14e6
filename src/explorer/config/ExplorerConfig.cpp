/*
 * Keeps the file lists of an explorer window and passes each list's moves on to the lists linked
 * with it. A list is made in two steps, first the object under its control name, then its window,
 * which also enrols the configuration on the list's path history and offers the list to the
 * derived class for a link group. From then on moves arrive by two routes: locations through
 * OnLocationChanged and history steps through OnPathAdded and OnCurrentChanged. Both walk the link
 * groups and leave out the list that spoke. Filters, row creation and teardown are handled here
 * too, and teardown depends on its order.
 */
#include "explorer/config/ExplorerConfig.h"

#include "explorer/list/FileList.h"
#include "explorer/list/TreeListFileEntry.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/locations/ScannerFactory.h"
#include "explorer/translation/SubPathTranslation.h"
#include "explorer/view/DefaultColumns.h"
#include "explorer/view/ImageListManager.h"
#include "explorer/view/ViewHandler.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "gui/controls/toolbar/CJX_ToolBar.h"
#include "gui/controls/treelist/CJX_JXTLCBaseListboxBase.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"

#include <algorithm>
#include <iterator>
#include <new>

CJXExplorerConfigBase::CJXExplorerConfigBase() : m_viewHandler(std::make_unique<CJXExplorerViewHandler>()) {}
// Defaulted here and not in the header, because the header only forward-declares the two handler
// classes and a unique_ptr needs the complete type to delete its object.
CJXExplorerConfigBase::~CJXExplorerConfigBase() = default;

void CJXExplorerConfigBase::SetDefaultColumns(CJX_JXTLCBaseListboxBase* list) {
  if (!list || !list->GetView()) return;
  list->GetView()->SetColumns(kExplorerDefaultColumnIds, kExplorerDefaultColumnWidths, kExplorerDefaultColumnNames);
}

bool CJXExplorerConfigBase::DrawItemImage(void*, HDC, RECT*, uint32_t) { return false; }
bool CJXExplorerConfigBase::DrawItemMark(void*, HDC, POINT, uint32_t) { return false; }
bool CJXExplorerConfigBase::GetItemTextOverride(void*, std::string*) { return false; }
CJXFolderScannerFilter* CJXExplorerConfigBase::GetDefaultFilter() { return &m_defaultFilter; }
CJXExplorerAbstractTranslationHandler* CJXExplorerConfigBase::GetTranslationHandler() {
  return m_translationHandler.get();
}

// CreateFolderScanner is virtual, but during construction the version of this class runs, so an
// override in a derived configuration has no say in this first scanner. The factory receives this
// configuration before later members such as m_lists exist, so its constructor can keep the
// pointer but must not ask for lists.
CJXExplorerConfig::CJXExplorerConfig()
    : m_folderScanner(CreateFolderScanner()), m_scannerFactory(std::make_unique<CJXExplorerScannerFactory>(this)),
      m_imageLists(std::make_unique<CJXExplorerImageListManager>()) {}

CJXExplorerConfig::~CJXExplorerConfig() {
  // First of all, so that no poll can reach a list through OnPollTimer while the lists are being
  // deleted. Called from a destructor, this runs the version of this class, not an override.
  StopWatchingDrives();
  // The window's skin gives its lists and tool bar back as it goes.
  m_mainWindow.reset();
  if (m_toolBarMade) delete m_toolBar;
  m_toolBar = nullptr;
  // The lists' rows ask this configuration while they go.
  for (auto& [name, list] : m_lists) {
    if (list->GetSafeHwnd()) list->DestroyWindow();
    delete list;
  }
  m_lists.clear();
  m_currentList = nullptr;
  // The scanners and handlers may still ask this configuration while they go.
  m_folderScanner.reset();
  // This handler and the translation handler are members of the base class. Left to themselves
  // they would go only after this class's part was destroyed, too late for any question they put
  // to it.
  m_viewHandler.reset();
  m_translationHandler.reset();
  m_scannerFactory.reset();
  m_imageLists.reset();
}

bool CJXExplorerConfig::SetFilterForPath(const std::string& path, const CJXFolderScannerFilter& filter) {
  auto it = m_filtersByPath.find(path);
  if (it == m_filtersByPath.end()) {
    // Map nodes do not move, so pointers handed out by GetFilterForPath stay valid when other
    // paths are added.
    m_filtersByPath.emplace(path, filter);
  } else {
    // The filter keeps its place (callers hold it); its contents become the copy's.
    it->second.~CJXFolderScannerFilter();
    new (&it->second) CJXFolderScannerFilter(filter);
  }
  return true;
}

CJXFolderScannerFilter* CJXExplorerConfig::GetFilterForPath(const std::string& path) {
  if (auto it = m_filtersByPath.find(path); it != m_filtersByPath.end()) return &it->second;
  // Reached when no key equals the path. With the keys "fs::/a" and "fs::/a/b", the path
  // "fs::/a/b/c" gets the filter of "fs::/a", as that key sorts first. A path shorter than a key
  // cannot match it, while an empty key would match any path.
  for (auto& [key, filter] : m_filtersByPath)
    if (path.compare(0, key.size(), key) == 0) return &filter;
  return nullptr;
}

int32_t CJXExplorerConfig::GetViewModeForPath(const std::string& location) {
  return m_viewHandler ? m_viewHandler->GetViewMode(location) : 0;
}

bool CJXExplorerConfig::GetRootLocationName(std::string* text) {
  if (text) *text = "Root";
  return true;
}

CJXExplorerAbstractTranslationHandler* CJXExplorerConfig::CreateTranslationHandler(int32_t kind) {
  if (kind == kTranslationSubPath) return new CJXExplorerSubPathTranslationHandler(this);
  return nullptr;
}

void CJXExplorerConfig::SetSkin(const std::string& folder, const std::string& iniName) {
  m_skinFolder = folder;
  m_skinIniName = iniName;
}

IScanner* CJXExplorerConfig::GetDatabaseRootScanner() { return CreateDatabaseRootScanner(); }
IScanner* CJXExplorerConfig::GetAlbumRootScanner() { return CreateAlbumRootScanner(); }

CJXWin32FolderScanner* CJXExplorerConfig::CreateFolderScanner() { return new CJXWin32FolderScanner(); }

// Takes ownership and deletes the handler before it, so a pointer taken earlier from
// GetTranslationHandler must not be used after this call. Null leaves the configuration without a
// translation.
void CJXExplorerConfig::SetTranslationHandler(CJXExplorerAbstractTranslationHandler* handler) {
  m_translationHandler.reset(handler);
}

CJXExplorerJxtlcFileEntry* CJXExplorerConfig::CreateTreeItem(const std::string&, CJXExplorerFileEntry* entry,
                                                             CJX_JXTLCBaseListboxBase* list) {
  auto* item = new CJXExplorerJxtlcFileEntry(this, list);
  auto* fileList = dynamic_cast<CJXExplorerJxtlcFileList*>(list);
  // The mark goes on the entry before the row receives it. A list that is not a file list fails
  // the cast and leaves the entry unmarked; a null entry still yields a row.
  if (entry && entry->IsDirectory() && fileList && fileList->GetExplorerViewMode() == kFileListTree)
    entry->m_childrenMark = 1;
  item->SetEntry(entry);
  return item;
}

CJXExplorerFileEntry* CJXExplorerConfig::GetItemEntry(CJXExplorerJxtlcFileList* list, CJX_JXTLCViewItem* item) {
  return list ? list->GetItemEntry(item) : nullptr;
}

CJXExplorerFileEntry* CJXExplorerConfig::GetCurrentEntry(CJXExplorerJxtlcFileList* list) {
  return list ? list->GetItemEntry(list->GetFocusItem()) : nullptr;
}

CJXExplorerJxtlcFileEntry* CJXExplorerConfig::GetCurrentTreeItem(CJXExplorerJxtlcFileList* list) {
  // Null as well when no row has the focus or the focused row is of another class.
  return list ? dynamic_cast<CJXExplorerJxtlcFileEntry*>(list->GetFocusItem()) : nullptr;
}

int32_t CJXExplorerConfig::GetFocusedIndex(CJXExplorerJxtlcFileList* list) {
  if (!list || !list->GetView()) return -1;
  return list->GetView()->GetFocusedItemIndex();
}

CJXExplorerJxtlcFileEntry* CJXExplorerConfig::GetTreeItem(CJXExplorerJxtlcFileList* list, int32_t index) {
  return list ? dynamic_cast<CJXExplorerJxtlcFileEntry*>(list->GetItemAt(index)) : nullptr;
}

int32_t CJXExplorerConfig::GetItemCount(CJXExplorerJxtlcFileList* list) { return list ? list->GetItemCount() : -1; }

CJXExplorerSortedList* CJXExplorerConfig::GetCurrentListControl() { return m_currentList; }

bool CJXExplorerConfig::CreateFileList(const std::string& controlName) {
  if (m_lists.count(controlName)) return false;
  m_lists.emplace(controlName, new CJXExplorerJxtlcFileList(this));
  return true;
}

bool CJXExplorerConfig::CreateFileListWindow(const std::string& controlName, HWND parent, HWND* window,
                                             int* controlId) {
  auto it = m_lists.find(controlName);
  if (it == m_lists.end()) return false;
  CJXExplorerJxtlcFileList* list = it->second;
  // Two passes choose the id: the first free one in the parent, then one above any other list's id
  // that is not below it. If the parent already uses 101 and another list has 105, the id becomes
  // 102 and then 106.
  int id = 101;
  while (parent && ::GetDlgItem(parent, id)) ++id;
  for (const auto& [name, other] : m_lists)
    if (other != list && other->GetDlgCtrlID() >= id) id = other->GetDlgCtrlID() + 1;
  // On failure the list stays in m_lists without a window, and neither out pointer is written.
  if (!list->CreateList(RECT{0, 0, 1, 1}, parent, id)) return false;
  if (controlId) *controlId = id;
  if (window) *window = list->GetView() ? list->GetView()->GetControlWindow() : nullptr;
  list->GetPathHistory()->AddListener(static_cast<CJXExplorerPathHistoryListener*>(this));
  // Must come before AddListControl, whose override may pick a group through GetLinkGroups. The
  // version in this class places the list nowhere, and a list in no group neither leads nor
  // follows others.
  if (m_linkGroups.empty()) m_linkGroups.resize(2);
  AddListControl(controlName, list);
  return true;
}

bool CJXExplorerConfig::DestroyFileList(const std::string& controlName) {
  auto it = m_lists.find(controlName);
  if (it == m_lists.end()) return false;
  CJXExplorerJxtlcFileList* list = it->second;
  // The groups, m_currentList and the map all forget the list before its window is destroyed, so
  // events raised by the destruction cannot find it through them.
  for (CJXExplorerLinkGroup& group : m_linkGroups)
    group.lists.erase(std::remove(group.lists.begin(), group.lists.end(), list), group.lists.end());
  if (m_currentList == list) m_currentList = nullptr;
  m_lists.erase(it);
  if (list->GetSafeHwnd()) list->DestroyWindow();
  delete list;
  return true;
}

// The index is a position in the sorted names, so adding or removing a list can shift the lists
// after it.
CJXExplorerJxtlcFileList* CJXExplorerConfig::GetFileList(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m_lists.size()) return nullptr;
  auto it = m_lists.begin();
  std::advance(it, index);
  return it->second;
}

bool CJXExplorerConfig::OwnsListWindow(HWND window) {
  for (const auto& [name, list] : m_lists) {
    HWND control = list->GetView() ? list->GetView()->GetControlWindow() : nullptr;
    if (control == window) return true;
  }
  return false;
}

bool CJXExplorerConfig::SetCurrentList(CJXExplorerJxtlcFileList* list) {
  if (list == m_currentList) return false;
  m_currentList = list;
  if (list)
    if (CJXExplorerFileEntry* current = list->GetPathHistory()->GetCurrentEntry()) {
      // The sender is the configuration and not the list, so OnLocationChanged stops after telling
      // the listeners: a change of focus does not move the linked lists. m_currentList is already
      // set, so listeners that ask for the current list get the new one.
      CJX_Sender sender(this, 0);
      OnLocationChanged(&sender, current->GetLocation());
    }
  return true;
}

CJXExplorerPathHistory* CJXExplorerConfig::GetPathHistory(CJXExplorerJxtlcFileList* list) {
  return list ? list->GetPathHistory() : nullptr;
}

CJXExplorerFileEntry* CJXExplorerConfig::GetCurrentLocation(CJXExplorerJxtlcFileList* list) {
  return list ? list->GetPathHistory()->GetCurrentEntry() : nullptr;
}

std::string CJXExplorerConfig::GetCurrentLocationText(CJXExplorerJxtlcFileList* list) {
  CJXExplorerFileEntry* entry = GetCurrentLocation(list);
  return entry ? entry->GetFullPath() : std::string();
}

void CJXExplorerConfig::OnListBrowse(const std::string& location, CJXExplorerJxtlcFileList* list) {
  // The pointer is only compared until it is found among the lists. An unknown or null list shows
  // nothing, yet the location is still announced below.
  for (const auto& [name, known] : m_lists)
    if (known == list) {
      ShowLocationInList(list, location);
      list->SetCurrentLocation(location.c_str());
      break;
    }
  CJX_Sender sender(list, 0);
  OnLocationChanged(&sender, location);
}

void CJXExplorerConfig::OnLocationChanged(CJX_Sender* sender, const std::string& location) {
  TellLocationChanged(sender, location);
  if (!sender) return;
  CJXExplorerJxtlcFileList* moved = nullptr;
  for (const auto& [name, list] : m_lists)
    if (sender->GetSource() == static_cast<void*>(list)) moved = list;
  if (!moved) return;
  // If A and B share a group and A moves, B is told and A is not, which would otherwise be sent
  // its own move again. A list in several groups moves the others in each of them.
  for (CJXExplorerLinkGroup& group : m_linkGroups) {
    if (std::find(group.lists.begin(), group.lists.end(), moved) == group.lists.end()) continue;
    for (CJXExplorerJxtlcFileList* other : group.lists)
      if (other != moved) other->OnExplorerLocationChanged(sender, location);
    group.location = location;
  }
}

void CJXExplorerConfig::ResyncLinkedLists() {
  for (CJXExplorerLinkGroup& group : m_linkGroups) {
    // The location and the list pointers are copied because a browse that comes back through
    // OnLocationChanged writes group.location during the walk.
    const std::string location = group.location;
    for (CJXExplorerJxtlcFileList* list : std::vector<CJXExplorerJxtlcFileList*>(group.lists)) list->BrowseTo(location);
  }
}

bool CJXExplorerConfig::ShowLocationInList(CJXExplorerJxtlcFileList* list, const std::string& location) {
  return list ? list->ShowLocation(location, nullptr) : false;
}

bool CJXExplorerConfig::SetGroupAutoExpand(CJXExplorerJxtlcFileList* list, bool on) {
  if (!list) return false;
  for (CJXExplorerLinkGroup& group : m_linkGroups) {
    if (std::find(group.lists.begin(), group.lists.end(), list) == group.lists.end()) continue;
    for (CJXExplorerJxtlcFileList* member : group.lists)
      if (member->GetExplorerViewMode() == kFileListTree) member->SetAutoExpand(on);
    // True says that the list has a group, even when no member is in tree mode.
    return true;
  }
  return false;
}

void CJXExplorerConfig::OnPathAdded(CJX_Sender* sender, const std::string& location) {
  if (m_historySync || !sender) return;
  // Adding to another list's history can notify this listener again. Without the flag, a step in A
  // would be added to B, come back from B and be added to A, and so on.
  m_historySync = true;
  for (CJXExplorerLinkGroup& group : m_linkGroups)
    for (CJXExplorerJxtlcFileList* list : group.lists) {
      if (sender->GetSource() != static_cast<void*>(list->GetPathHistory())) continue;
      for (CJXExplorerJxtlcFileList* other : group.lists)
        if (other->GetPathHistory() != list->GetPathHistory())
          other->GetPathHistory()->Add(location, m_scannerFactory.get());
    }
  m_historySync = false;
}

void CJXExplorerConfig::OnCurrentChanged(CJX_Sender* sender, int32_t position) {
  if (m_historySync || !sender) return;
  m_historySync = true;
  for (CJXExplorerLinkGroup& group : m_linkGroups)
    for (CJXExplorerJxtlcFileList* list : group.lists) {
      if (sender->GetSource() != static_cast<void*>(list->GetPathHistory())) continue;
      // The position is an index, so it names the same place in each history only while the
      // grouped histories hold the same steps, which OnPathAdded works to keep. Going to position
      // 2 in one list sends the others to their own position 2.
      for (CJXExplorerJxtlcFileList* other : group.lists)
        if (other->GetPathHistory() != list->GetPathHistory()) other->GetPathHistory()->GoTo(position);
    }
  m_historySync = false;
}
