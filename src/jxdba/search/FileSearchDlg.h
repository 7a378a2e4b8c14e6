// "Search in files": the user sets up a file search (keywords and how they
// are read, the folder or every local directory, a date range of a kind of
// file time, size limits). OK checks the input and sets the engine up; the
// opener then runs the search.
#pragma once

#include "jxdba/search/FileSearch.h"
#include "platform/mfc/DialogWnd.h"
#include "platform/mfc/String.h"
#include "platform/win/WinTypes.h"

#include <cstdint>

namespace jxdba {

class CFileSearchDlg : public CDialog {
 public:
  static constexpr UINT IDD = 2837;
  static constexpr int kSearchTextId = 1283;
  static constexpr int kSpacedKeywordsId = 1284;
  static constexpr int kPatternKeywordsId = 1273;
  static constexpr int kCaseId = 1272;
  static constexpr int kFolderId = 1287;
  static constexpr int kBrowseId = 197;
  static constexpr int kAllLocalId = 1288;
  static constexpr int kSubfoldersId = 1289;
  static constexpr int kDateKindId = 1285;
  static constexpr int kWithinId = 1274;
  static constexpr int kBetweenId = 1275;
  static constexpr int kNumberId = 1278;
  static constexpr int kUnitId = 813;
  static constexpr int kFirstDateId = 1279;
  static constexpr int kSecondDateId = 1280;
  static constexpr int kLargerId = 1276;
  static constexpr int kMinSizeId = 1281;
  static constexpr int kMinSpinId = 1286;
  static constexpr int kSmallerId = 1277;
  static constexpr int kMaxSizeId = 1282;
  static constexpr int kMaxSpinId = 616;

  explicit CFileSearchDlg(CWnd* parent);

  // Presets, before the dialog is shown: the "between" mode with two dates,
  // and size limits (their switch checked when above 0).
  void PresetDates(const FILETIME& first, const FILETIME& second);
  void PresetMinSize(int kb);
  void PresetMaxSize(int kb);
  // After OK: searches every local directory or the folder; the count.
  int RunSearch();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The engine; the opener sets its callbacks and extensions between OK and RunSearch.
  CFileSearch m_Search;
  int m_nMinSize = 0;
  int m_nMaxSize = 0;
  int m_bCaseSensitive = 0;
  int m_bMinSize = 0;
  int m_bMaxSize = 0;
  CString m_strFolder;
  int m_bAllLocal = 0;
  CString m_strSearchText;
  int m_bSubfolders = 1;
  int m_nKeywordMode = 0;  // 0: keywords separated by blanks, 1: "*" patterns
  int m_nDateMode = 0;     // 0: within the last, 1: between
  int m_nNumber = 0;
  int m_nDateKind = 0;  // preset: 0 none, 1 created, 2 rendered (written), 3 used (accessed)
  SYSTEMTIME m_FirstDate{};
  SYSTEMTIME m_SecondDate{};

 private:
  void EnableControls();
  void Browse();
};

}  // namespace jxdba
