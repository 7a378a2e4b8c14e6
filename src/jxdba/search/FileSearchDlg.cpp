/*
 * Translates the dialog's controls into the settings of m_Search. Presets and members are set
 * first, OnInitDialog shows them, and OnCommand keeps dependent controls enabled or disabled while
 * the user works. OnOK reads everything back, refuses incomplete input by returning with the
 * dialog still open, and otherwise fills the engine and closes. RunSearch is called after that, as
 * it adds the folder and starts the walk. Lists carry text ids as item data, so choices are
 * recognised by id and not by position or wording.
 */
#include "jxdba/search/FileSearchDlg.h"

#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "gui/layout/CDirDialog.h"
#include "platform/mfc/DataExchange.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateTimeControl.h"
#include "platform/ui/UpDownControl.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"

#include <string>
#include <utility>

namespace jxdba {

namespace {

// The date kinds by their text's id, and the file time each filters on.
constexpr int kNoDate = 3407;
constexpr int kUsedFiles = 3410;
constexpr int kRenderedFiles = 3408;
constexpr int kCreatedFiles = 3409;
constexpr int kDays = 3406;
constexpr int kMonths = 3405;

// The results are the timeKind codes by which CFileSearch picks a file time; 0, also given for an
// unknown id, switches the date filter off.
int TimeKindOf(int textId) {
  switch (textId) {
    case kRenderedFiles:
      return 2;
    case kCreatedFiles:
      return 1;
    case kUsedFiles:
      return 3;
    default:
      return 0;
  }
}

int SelectedData(HWND list) {
  const auto at = static_cast<int>(::SendMessage(list, CB_GETCURSEL, 0, 0));
  // With nothing selected the result is 0, which is none of the text ids used here.
  return at < 0 ? 0 : static_cast<int>(::SendMessage(list, CB_GETITEMDATA, at, 0));
}

void SelectData(HWND list, int data) {
  // Searches by item data, so the order in which the list keeps its items does not matter. If no
  // item carries the data, the selection stays as it was.
  const auto count = static_cast<int>(::SendMessage(list, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (static_cast<int>(::SendMessage(list, CB_GETITEMDATA, i, 0)) == data) ::SendMessage(list, CB_SETCURSEL, i, 0);
}

void AddText(HWND list, int textId) {
  const auto at = static_cast<int>(
      ::SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetResStringOrDefault(textId, ""))));
  // The id is attached at the position the list returned, as a sorted list may insert the text
  // anywhere. A negative position means the text was not added.
  if (at >= 0) ::SendMessage(list, CB_SETITEMDATA, at, textId);
}

uint64_t Packed(const SYSTEMTIME& time) {
  FILETIME ft{};
  // If the time does not convert, ft keeps its zeros and the result is 0.
  SystemTimeToFileTime(&time, &ft);
  return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

SYSTEMTIME Unpacked(uint64_t value) {
  // The low half comes first in FILETIME, and the cast drops the upper bits: 4294967298 becomes
  // low 2 and high 1.
  FILETIME ft{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
  SYSTEMTIME st{};
  FileTimeToSystemTime(&ft, &st);
  return st;
}

}  // namespace

CFileSearchDlg::CFileSearchDlg(CWnd* parent) : CDialog(IDD, parent) {
  GetLocalTime(&m_FirstDate);
  m_SecondDate = m_FirstDate;
}

void CFileSearchDlg::PresetDates(const FILETIME& first, const FILETIME& second) {
  // Mode 1 makes OnInitDialog put the dates into their controls. The date kind is chosen
  // separately by m_nDateKind; while the list stays at kNoDate, OnOK ignores the dates.
  m_nDateMode = 1;
  // Converted without a time zone shift, while the engine compares with local file times.
  FileTimeToSystemTime(&first, &m_FirstDate);
  FileTimeToSystemTime(&second, &m_SecondDate);
}

void CFileSearchDlg::PresetMinSize(int kb) {
  m_nMinSize = kb;
  // A value of 0 or less is stored but does not touch the switch, and OnOK ignores the size while
  // the switch is off.
  if (kb > 0) m_bMinSize = 1;
}

void CFileSearchDlg::PresetMaxSize(int kb) {
  m_nMaxSize = kb;
  if (kb > 0) m_bMaxSize = 1;
}

int CFileSearchDlg::RunSearch() {
  // An empty start folder is what tells the engine to walk every drive root that is not excluded.
  m_Search.SetStartFolder(m_bAllLocal ? std::string() : std::string(static_cast<const char*>(m_strFolder)));
  return m_Search.Search();
}

void CFileSearchDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kMinSizeId, m_nMinSize);
  DDX_Text(pDX, kMaxSizeId, m_nMaxSize);
  DDX_Check(pDX, kCaseId, m_bCaseSensitive);
  DDX_Check(pDX, kLargerId, m_bMinSize);
  DDX_Check(pDX, kSmallerId, m_bMaxSize);
  DDX_Text(pDX, kFolderId, m_strFolder);
  DDX_Check(pDX, kAllLocalId, m_bAllLocal);
  DDX_Text(pDX, kSearchTextId, m_strSearchText);
  DDX_Check(pDX, kSubfoldersId, m_bSubfolders);
  // A radio group is named by its first button and stored as the index of the checked one, so 0
  // stands for kSpacedKeywordsId. The date kind, the unit and the two dates are not exchanged
  // here; OnOK asks their controls directly.
  DDX_Radio(pDX, kSpacedKeywordsId, m_nKeywordMode);
  DDX_Radio(pDX, kWithinId, m_nDateMode);
  DDX_Text(pDX, kNumberId, m_nNumber);
}

BOOL CFileSearchDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND dialog = GetSafeHwnd();
  // The arrows step from 0 to 1000, low limit first, then high.
  for (int spin : {kMinSpinId, kMaxSpinId}) ::SendMessage(::GetDlgItem(dialog, spin), UDM_SETRANGE32, 0, 1000);
  HWND kinds = ::GetDlgItem(dialog, kDateKindId);
  for (int id : {kNoDate, kUsedFiles, kRenderedFiles, kCreatedFiles}) AddText(kinds, id);
  SelectData(kinds, kNoDate);
  // Indexed by m_nDateKind. Together with TimeKindOf the codes come back unchanged: preset 2
  // selects kRenderedFiles, which gives time kind 2.
  static const int kPresetKinds[] = {kNoDate, kCreatedFiles, kRenderedFiles, kUsedFiles};
  if (m_nDateKind >= 1 && m_nDateKind <= 3) SelectData(kinds, kPresetKinds[m_nDateKind]);
  HWND units = ::GetDlgItem(dialog, kUnitId);
  AddText(units, kDays);
  AddText(units, kMonths);
  SelectData(units, kDays);
  // In the other mode the date controls keep the value they start with.
  if (m_nDateMode == 1) {
    ::SendMessage(::GetDlgItem(dialog, kFirstDateId), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&m_FirstDate));
    ::SendMessage(::GetDlgItem(dialog, kSecondDateId), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&m_SecondDate));
  }
  // Runs last because it reads the list selection and the buttons set up above.
  EnableControls();
  return TRUE;
}

void CFileSearchDlg::EnableControls() {
  HWND dialog = GetSafeHwnd();
  auto enable = [&](int id, bool on) { ::EnableWindow(::GetDlgItem(dialog, id), on ? TRUE : FALSE); };
  // The state is read from the controls, since the members stay at their old values until the next
  // UpdateData(TRUE). The number and unit belong to "within", the two dates to "between", and none
  // of them is enabled without a date kind.
  const bool dated = SelectedData(::GetDlgItem(dialog, kDateKindId)) != kNoDate;
  const bool between = IsDlgButtonChecked(kBetweenId) == BST_CHECKED;
  enable(kWithinId, dated);
  enable(kBetweenId, dated);
  enable(kNumberId, dated && !between);
  enable(kUnitId, dated && !between);
  enable(kFirstDateId, dated && between);
  enable(kSecondDateId, dated && between);
  enable(kMinSizeId, IsDlgButtonChecked(kLargerId) == BST_CHECKED);
  enable(kMaxSizeId, IsDlgButtonChecked(kSmallerId) == BST_CHECKED);
}

void CFileSearchDlg::Browse() {
  // Fetches what the user has typed so far; otherwise the UpdateData(FALSE) at the end would
  // overwrite it with old member values.
  UpdateData(TRUE);
  const std::string start = m_bAllLocal ? std::string("/") : std::string(static_cast<const char*>(m_strFolder));
  CDirDialog chooser(start.c_str(), nullptr, 0, this);
  chooser.m_strTitle = GetResStringOrDefault(3404, "Choose a directory...");
  if (chooser.DoModal() != IDOK) return;
  std::string folder = static_cast<const char*>(chooser.m_strFolder);
  if (folder.empty() || folder.back() != '/') folder += '/';
  m_strFolder = folder.c_str();
  // A chosen folder replaces the search of all local directories, which would take precedence in
  // RunSearch.
  m_bAllLocal = 0;
  UpdateData(FALSE);
}

BOOL CFileSearchDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == CBN_SELCHANGE && id == kDateKindId) {
    EnableControls();
    return TRUE;
  }
  if (code == EN_SETFOCUS && id == kFolderId) {
    // Entering the folder field means a single folder is wanted, so the "all local" switch goes
    // off.
    CheckDlgButton(kAllLocalId, BST_UNCHECKED);
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kAllLocalId:
        // Searching all drives without subfolders would look at their root folders alone, so the
        // subfolder switch is set along with it.
        if (IsDlgButtonChecked(kAllLocalId) == BST_CHECKED) CheckDlgButton(kSubfoldersId, BST_CHECKED);
        return TRUE;
      case kBrowseId:
        Browse();
        return TRUE;
      case kWithinId:
      case kBetweenId:
      case kLargerId:
      case kSmallerId: {
        // The base class handles the click first, then the dependent controls are adjusted. The
        // result is nonzero either way, so the click counts as handled.
        const BOOL handled = CDialog::OnCommand(wParam, lParam);
        EnableControls();
        return handled ? handled : TRUE;
      }
      default:
        break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CFileSearchDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Tested before anything is passed to m_Search, so a refused OK leaves the engine unchanged.
  if (m_strFolder.IsEmpty() && !m_bAllLocal) {
    ShowMessageById(1778, MB_OK);
    return;
  }
  std::string text = static_cast<const char*>(m_strSearchText);
  if (text.empty()) {
    if (ShowMessageTyped(GetResStringOrDefault(3403, "No search string. Continue?"), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
      return;
    text = "/";  // every full path holds one
  }
  m_Search.SetPattern(text);
  m_Search.caseSensitive = m_bCaseSensitive;
  m_Search.recurse = m_bSubfolders;
  // The numberings are opposite: radio index 0, blank-separated, is keywordMode 1, and index 1 is
  // keywordMode 0.
  m_Search.keywordMode = m_nKeywordMode == 0 ? 1 : 0;
  HWND dialog = GetSafeHwnd();
  const int kind = SelectedData(::GetDlgItem(dialog, kDateKindId));
  if (kind != kNoDate) {
    uint64_t from = 0, to = 0;
    if (m_nDateMode == 0) {
      SYSTEMTIME now{};
      GetLocalTime(&now);
      to = Packed(now);
      // A month counts as 30 days, 2592000 seconds, and a negative number as 0. Two days are
      // 172800 seconds, or 1728000000000 units of 100 nanoseconds after the next line.
      const uint64_t seconds = static_cast<uint64_t>(m_nNumber > 0 ? m_nNumber : 0) *
                               (SelectedData(::GetDlgItem(dialog, kUnitId)) == kDays ? 86400u : 2592000u);
      const uint64_t span = seconds * 10000000ULL;
      // The values are unsigned, so a span longer than the current time would wrap round to a huge
      // start; it becomes 0 instead.
      from = span < to ? to - span : 0;
    } else {
      SYSTEMTIME a{}, b{};
      ::SendMessage(::GetDlgItem(dialog, kFirstDateId), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&a));
      ::SendMessage(::GetDlgItem(dialog, kSecondDateId), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&b));
      from = Packed(a);
      to = Packed(b);
      // The dates may be entered in either order; with from above to, no file could match.
      if (from > to) std::swap(from, to);
    }
    m_Search.SetTimeFrom(Unpacked(from));
    m_Search.SetTimeTo(Unpacked(to));
  }
  // Set without a date kind as well, which turns off a filter left in the engine by an earlier
  // run.
  m_Search.timeKind = TimeKindOf(kind);
  if (m_bMinSize) m_Search.SetMinSizeKB(static_cast<uint32_t>(m_nMinSize > 0 ? m_nMinSize : 0));
  // A maximum of 0 is a real limit that lets just empty files through.
  if (m_bMaxSize) m_Search.SetMaxSizeKB(static_cast<uint32_t>(m_nMaxSize > 0 ? m_nMaxSize : 0));
  EndDialog(IDOK);
}

}  // namespace jxdba
