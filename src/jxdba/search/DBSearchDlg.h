// "Search the database": the quick search (one text in the main text
// columns, for the chosen media kinds) or the expert search of three rows
// (field, comparison, value) joined all by And or all by Or. OK turns the
// input into a condition and builds the explorer's search result scanner
// from it; opened again with that scanner, the dialog shows its search.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "jxdba/search/SearchConditions.h"

class IScanner;

namespace jxdba {

class CDBSearchResultScanner;
struct SearchConditionRow;

class CDBSearchDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CDBSearchDlg)

 public:
  static constexpr UINT IDD = 6309;
  static constexpr int kQuickTextId = 6304;
  static constexpr int kAudioId = 6306;
  static constexpr int kPhotosId = 6281;
  static constexpr int kVideosId = 6282;
  static constexpr int kAndId = 6301;
  static constexpr int kOrId = 6302;
  static constexpr int kJoiner12Id = 6299;
  static constexpr int kJoiner23Id = 6300;
  static constexpr int kMaxResultsId = 6303;

  // The controls of one expert row.
  struct RowIds {
    int field, comparison, list, text, date, spin;
  };
  static constexpr RowIds kRows[3] = {{6286, 6287, 6288, 6289, 6307, 615},
                                      {6290, 6291, 6293, 6292, 6298, 617},
                                      {6294, 6295, 6297, 6296, 6305, 619}};

  explicit CDBSearchDlg(CWnd* parent);
  ~CDBSearchDlg() override;

  // The search to show again: a database search scanner (any other is
  // ignored), read only. When the window exists it is shown at once.
  void SetPreviousSearch(IScanner* scanner);
  // After OK: the built scanner, which the caller then owns (null when the
  // input gave no condition or the dialog was cancelled).
  CDBSearchResultScanner* TakeResultScanner();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  // The row's input as the condition builder takes it, and the record the
  // result scanner keeps; false for a row that asks for nothing.
  bool ReadRow(int row, DBSearchRow* search, SearchConditionRow* record);

  int m_bAudio = 1;
  int m_bPhotos = 1;
  int m_bVideos = 1;
  int m_nCombination = 0;  // 0 And, 1 Or
  CString m_strQuickText;
  int m_nMaxResults = 100;

 private:
  uint32_t FieldOf(int row);
  void ApplyFieldChoice(int row);
  void FillGenres(HWND list);
  void FillTypes(HWND list);
  void OnSpin(int row, int position);
  void OnValueEdited(int row);
  void UpdateJoiners();
  void RestorePrevious();
  int RowOfControl(int id, int RowIds::*which) const;

  std::unique_ptr<CDBSearchResultScanner> m_result;
  CDBSearchResultScanner* m_previous = nullptr;
  bool m_bFilled = false;
  bool m_bUpdating = false;

  DECLARE_MESSAGE_MAP()
};

// Shows the dialog modal over the parent with the previous search; the new
// search scanner (owned by the caller), or null when cancelled or empty.
IScanner* RunDatabaseSearchDialog(IScanner* previous, CWnd* parent);

}  // namespace jxdba
