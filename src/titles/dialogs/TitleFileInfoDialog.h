// "Add file information...": the title editor's choice of the object under
// the title whose information becomes the title's text, the items to take
// (a check box each), and "Apply info and adapt length".
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "titles/dialogs/TitleFileInfo.h"

class CJX_UniButton;
struct CJXUniButtonTemplate;
class CJXControlTemplateCacheEntry;

class CTtlAddFileInfoDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CTtlAddFileInfoDlg)
 public:
  static constexpr UINT IDD = 6107;
  static constexpr int kFilesId = 6108;
  static constexpr int kAdvancedId = 6109;
  static constexpr int kListId = 6110;
  static constexpr int kFirstRowId = 6140;  // the item rows' check boxes
  static constexpr UINT kAskSimilar = 6112;
  static constexpr UINT kForAll = 6113;
  static constexpr UINT kOnlySelected = 6114;

  CTtlAddFileInfoDlg(ProjektInfo* movie, PlayListEntry* title, HWND edit, CWnd* parent);
  ~CTtlAddFileInfoDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The control templates the rows are made from: the skin's entry of the
  // control template cache, shared with the other skinned dialogs; null
  // before the first row.
  const CJXControlTemplateCacheEntry* RowTemplates() const { return m_pRowTemplates; }
  // The checked items of the shown rows.
  uint32_t CheckedBits();
  void FillList();

  ProjektInfo* m_pMovie = nullptr;
  PlayListEntry* m_pTitle = nullptr;
  HWND m_hEdit = nullptr;
  PlayListEntry* m_pSource = nullptr;
  std::vector<PlayListEntry*> m_Sources;
  std::vector<TitleInfoRow> m_Rows;

 private:
  // The skin's check box template, null when the skin has none.
  const CJXUniButtonTemplate* RowTemplate();
  // The skin's shared control templates the rows are made from (their
  // pictures), held while the rows live: another dialog that closes may take
  // the entry out of the cache, and the rows are made again when the file
  // changes.
  CJXControlTemplateCacheEntry* m_pRowTemplates = nullptr;
  // The skinned windows of the rows, made again with the rows.
  std::vector<std::unique_ptr<CJX_UniButton>> m_RowButtons;
  DECLARE_MESSAGE_MAP()
};
