// One row of an explorer file list: a tree-list item that owns the explorer
// file entry it shows and asks its configuration for what the program
// decides about its look (its text, its picture, its mark).
#pragma once

#include <cstdint>
#include <string>

#include "explorer/entries/ExplorerFileEntry.h"
#include "gui/controls/treelist/CJX_JXTLCViewItem.h"

class CJX_JXTLCBaseListboxBase;

// The configuration's bookkeeping of a row: its small and its large image
// were looked up, and the active movie uses its file (the row is marked).
inline constexpr uint32_t kRowSmallImageDone = 1;
inline constexpr uint32_t kRowLargeImageDone = 2;
inline constexpr uint32_t kRowUsedInMovie = 4;

class CJXExplorerJxtlcFileEntry : public CJXExplorerHelpers<CJX_JXTLCViewItem> {
 public:
  // The list that shows the row (not owned; normally an explorer file list).
  CJXExplorerJxtlcFileEntry(CJXExplorerConfig* configuration, CJX_JXTLCBaseListboxBase* list);
  // The configuration forgets the row's pictures before the entry goes.
  ~CJXExplorerJxtlcFileEntry() override;

  // The configuration's text, else: the root's name, a translated name, the
  // name (with its extension in list modes 1 and 3) or the drive's label.
  std::string GetText() const override;
  BOOL DrawIcon(HDC dc, const RECT& rect, int word, RECT* drawn) override;
  // The mark over the finished cell, at the cell's top left.
  bool DrawExtra(HDC dc, const RECT& cell, int word) override;
  bool GetColumnText(LPARAM detail, char* buffer, int size) override;
  // Sizes right-aligned, every other detail left-aligned.
  UINT GetColumnFormat(LPARAM detail) override;
  // Only folders in a list's tree mode open.
  bool CanHaveChildren() const override;

  // Takes the entry (owned from here on).
  void SetEntry(CJXExplorerFileEntry* entry);
  CJXExplorerFileEntry* GetEntry() const { return m_entry; }
  CJX_JXTLCBaseListboxBase* GetList() const { return m_list; }

  uint32_t m_marks = 0;

 private:
  // The explorer mode of the list, -1 when it is not an explorer file list.
  int32_t ListMode() const;

  CJX_JXTLCBaseListboxBase* m_list;
  CJXExplorerFileEntry* m_entry = nullptr;
  mutable std::string m_driveLabel;  // computed on first use
};
