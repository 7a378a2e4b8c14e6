#include "explorer/config/ExplorerConfig.h"

#include "explorer/list/FileList.h"
#include "explorer/list/TreeListFileEntry.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/locations/ScannerFactory.h"
#include "explorer/translation/SubPathTranslation.h"
#include "explorer/view/DefaultColumns.h"
#include "explorer/view/ImageListManager.h"
#include "explorer/view/ViewHandler.h"
#include "gui/controls/treelist/CJX_JXTLCBaseListboxBase.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"

#include <new>

CJXExplorerConfigBase::CJXExplorerConfigBase() : m_viewHandler(std::make_unique<CJXExplorerViewHandler>()) {}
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

CJXExplorerConfig::CJXExplorerConfig()
    : m_folderScanner(CreateFolderScanner()), m_scannerFactory(std::make_unique<CJXExplorerScannerFactory>(this)),
      m_imageLists(std::make_unique<CJXExplorerImageListManager>()) {}

CJXExplorerConfig::~CJXExplorerConfig() {
  // The scanners and handlers may still ask this configuration while they go.
  m_folderScanner.reset();
  m_viewHandler.reset();
  m_translationHandler.reset();
  m_scannerFactory.reset();
  m_imageLists.reset();
}

bool CJXExplorerConfig::SetFilterForPath(const std::string& path, const CJXFolderScannerFilter& filter) {
  auto it = m_filtersByPath.find(path);
  if (it == m_filtersByPath.end()) {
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

void CJXExplorerConfig::SetTranslationHandler(CJXExplorerAbstractTranslationHandler* handler) {
  m_translationHandler.reset(handler);
}

CJXExplorerJxtlcFileEntry* CJXExplorerConfig::CreateTreeItem(const std::string&, CJXExplorerFileEntry* entry,
                                                             CJX_JXTLCBaseListboxBase* list) {
  auto* item = new CJXExplorerJxtlcFileEntry(this, list);
  auto* fileList = dynamic_cast<CJXExplorerJxtlcFileList*>(list);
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
