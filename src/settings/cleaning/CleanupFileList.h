// The clean-up wizard's file list: one line per offered file with a check
// box, the full path (shortened in its middle) and the size. A file in use
// cannot be checked; files a kept file still needs and files in use are drawn
// in their own text formats; the list sorts by group, so that what was found
// together stands together.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "gui/controls/treelist/CJX_JXTLCBaseListbox.h"
#include "gui/controls/treelist/CJX_JXTLCViewItem.h"
#include "platform/gdi/Gdi.h"

class IDelFile;

// 1234567 gives "1.234.567"; 999 stays "999".
std::string FormatSizeWithDots(int64_t value);

// Columns of the list: the check box, the path, the size; 3 sorts by group.
constexpr int kCleanupColumnPath = 1;
constexpr int kCleanupColumnSize = 2;
constexpr int kCleanupSortByGroup = 3;
// Text format cases.
constexpr long kCleanupFormatNeededByKept = 0;
constexpr long kCleanupFormatInUse = 1;
// The lines' file icons: cells of this size side by side in one strip, on
// magenta, which stays transparent.
constexpr int kCleanupIconSize = 16;

// The cell of the file's kind in the program's icon strip; -1 for a kind the
// program does not know.
int GetFileIconIndex(const char* path);

class CJXControlTemplateCacheEntry;
// The check box images a tree-list template places: checked cut from its
// pressed picture at "placementCheckbox", unchecked from its standard picture
// there, undetermined from the pressed picture at
// "placementCheckboxIndeterminate", side by side in one bitmap (black stays
// transparent). Null when the section places no check box or a picture is
// missing; `size` gets one image's size.
HBITMAP MakeTemplateCheckImages(CJXControlTemplateCacheEntry* templates, const char* section, SIZE* size);

class CHDCleaningJXTLCItem : public CJX_JXTLCViewItem {
 public:
  explicit CHDCleaningJXTLCItem(IDelFile* record);
  IDelFile* GetRecord() const { return m_record; }
  UINT GetItemStyle() const override;
  bool GetColumnText(LPARAM column, char* buffer, int size) override;
  UINT GetColumnFormat(LPARAM column) override;
  bool CanHaveChildren() const override { return m_related > 0; }
  void AddRelated() { ++m_related; }
  // The icon: cell `index` of the strip (not owned); none without a strip or
  // with a negative index.
  void SetImage(HBITMAP strip, int index) {
    m_images = strip;
    m_image = index;
  }
  BOOL DrawIcon(HDC dc, const RECT& area, int mode, RECT* drawn) override;

 private:
  IDelFile* m_record;  // not owned
  int32_t m_related = 0;
  HBITMAP m_images = nullptr;
  int m_image = -1;
};

class CHDCleaningJXTLCListBox : public CJX_JXTLCBaseListbox {
 public:
  struct _tTextFormat {
    LOGFONT font{};
    COLORREF color = 0;
  };

  int CompareItems(CJX_JXTLCViewItem* a, CJX_JXTLCViewItem* b, int column, int extra) override;
  bool CanCheckItem(CJX_JXTLCViewItem* item) override;
  int DrawItem(HDC dc, const RECT& rect, UINT flags, CJX_JXTLCViewItem* item) override;
  // Groups in rising order, paths in rising order inside a group; sorted
  // again on every call, also when the order was set before.
  void SortByGroup();
  void SetTextFormat(const _tTextFormat& format, long kase);
  bool LookupTextFormat(_tTextFormat& out, long kase) const;
  // The format of an item in use (case 1) or needed by a kept file (case 0);
  // without item the view's own font and text colour.
  bool GetItemTextFormat(_tTextFormat* out, CJX_JXTLCViewItem* item) const;

 private:
  std::map<long, _tTextFormat> m_formats;
};

// The record of a line; null for other items.
IDelFile* RecordOfItem(CJX_JXTLCViewItem* item);
uint32_t GetItemWarnings(CJX_JXTLCViewItem* item);
bool IsItemCheckedByDefault(CJX_JXTLCViewItem* item);
bool IsItemFileInUse(CJX_JXTLCViewItem* item);
