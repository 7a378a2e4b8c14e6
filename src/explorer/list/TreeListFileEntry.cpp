/*
 * Builds what a row shows from the configuration, the entry the row owns and the mode of the list
 * holding it. Text falls through these in order, while pictures and marks come from the
 * configuration alone and column texts from the entry alone. The mode is read at each call, so a
 * row follows a change of mode without being told.
 */
#include "explorer/list/TreeListFileEntry.h"

#include <algorithm>
#include <cstring>

#include "explorer/config/ExplorerConfig.h"
#include "explorer/list/FileList.h"
#include "explorer/translation/SubPathTranslation.h"

CJXExplorerJxtlcFileEntry::CJXExplorerJxtlcFileEntry(CJXExplorerConfig* configuration,
                                                     CJX_JXTLCBaseListboxBase* list)
    : CJXExplorerHelpers<CJX_JXTLCViewItem>(configuration), m_list(list) {
  m_nItemStyle = DT_END_ELLIPSIS;
}

CJXExplorerJxtlcFileEntry::~CJXExplorerJxtlcFileEntry() {
  // This comes before the delete, so the entry is still valid while the configuration drops what
  // it holds for this row.
  if (m_configuration) m_configuration->ForgetItemImages(this);
  delete m_entry;
}

void CJXExplorerJxtlcFileEntry::SetEntry(CJXExplorerFileEntry* entry) {
  // Setting the same entry again must do nothing, since the delete below would free the entry
  // about to be kept.
  if (entry == m_entry) return;
  delete m_entry;
  m_entry = entry;
}

int32_t CJXExplorerJxtlcFileEntry::ListMode() const {
  auto* list = dynamic_cast<CJXExplorerJxtlcFileList*>(m_list);
  return list ? list->GetExplorerViewMode() : -1;
}

std::string CJXExplorerJxtlcFileEntry::GetText() const {
  auto* self = const_cast<CJXExplorerJxtlcFileEntry*>(this);
  std::string text = m_strText;
  // The override gets a copy that starts as the stored text; when it declines, whatever it wrote
  // there is dropped.
  if (m_configuration && m_configuration->GetItemTextOverride(self, &text)) return text;
  if (!m_entry) return m_strText;
  if (m_entry->IsRootEntry()) {
    std::string name;
    if (m_configuration && m_configuration->GetRootLocationName(&name)) return name;
    return "root";
  }
  if (!m_entry->IsDrive()) {
    if (CJXExplorerAbstractTranslationHandler* translation =
            m_configuration ? m_configuration->GetTranslationHandler() : nullptr) {
      std::string translated;
      if (translation->Translate(m_entry->GetFullPath(), &translated)) return translated;
    }
    std::string name = m_entry->GetDetailText(kDetailShortName);
    const int32_t mode = ListMode();
    if (m_entry->IsFile() && (mode == kFileListIcons || mode == kFileListThumbnails))
      name += m_entry->GetDetailText(kDetailType);
    return name;
  }
  // An empty label is not remembered as computed, so it is asked for again on the next call.
  if (m_driveLabel.empty()) m_driveLabel = m_entry->GetDriveLabelText();
  return m_driveLabel;
}

BOOL CJXExplorerJxtlcFileEntry::DrawIcon(HDC dc, const RECT& rect, int word, RECT* drawn) {
  if (!m_configuration) return FALSE;
  RECT r = rect;
  if (!m_configuration->DrawItemImage(this, dc, &r, static_cast<uint32_t>(word))) return FALSE;
  if (drawn) *drawn = r;
  return TRUE;
}

bool CJXExplorerJxtlcFileEntry::DrawExtra(HDC dc, const RECT& cell, int word) {
  return m_configuration &&
         m_configuration->DrawItemMark(this, dc, POINT{cell.left, cell.top}, static_cast<uint32_t>(word));
}

bool CJXExplorerJxtlcFileEntry::GetColumnText(LPARAM detail, char* buffer, int size) {
  if (!m_entry || !buffer || size <= 1) return false;
  const std::string text = m_entry->GetDetailText(static_cast<int>(detail));
  std::memset(buffer, 0, static_cast<size_t>(size));
  // The copy stops one byte short, so the zeroed last byte ends the text: with size 8, a 10-byte
  // text gives 7 bytes.
  std::memcpy(buffer, text.data(), std::min(text.size(), static_cast<size_t>(size - 1)));
  return true;
}

UINT CJXExplorerJxtlcFileEntry::GetColumnFormat(LPARAM detail) {
  return detail == kDetailSize ? (DT_SINGLELINE | DT_VCENTER | DT_RIGHT) : (DT_SINGLELINE | DT_VCENTER);
}

bool CJXExplorerJxtlcFileEntry::CanHaveChildren() const {
  // The mode is tested first, so outside tree mode the entry is never asked for children.
  return ListMode() == kFileListTree && m_entry && m_entry->HasChildren(false);
}
