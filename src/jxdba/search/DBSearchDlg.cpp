/*
 * Drives the search dialog from one table of fields: the field picked in a row decides which value
 * control is shown, which comparisons are offered and how the value is read back. Window messages
 * enter through OnCommand and OnNotify, which find the row of the control and rebuild it or keep
 * its text and spin position in step. OnOK reads the controls, builds a condition and wraps it in
 * a scanner that also keeps the raw input, so that RestorePrevious can later refill the controls.
 * Two flags guard this: m_bFilled holds back handling until the lists exist, and m_bUpdating makes
 * OnCommand ignore changes the code itself makes. A built scanner stays with the dialog until
 * TakeResultScanner hands it over.
 */
#include "jxdba/search/DBSearchDlg.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "core/text/ResString.h"
#include "jxdba/connection/Results.h"
#include "jxdba/explorer/DBSearchResultScanner.h"
#include "jxdba/read/DataSet.h"
#include "jxdba/read/Extensions.h"
#include "jxdba/read/Read.h"
#include "jxdba/schema/ColumnMask.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/MessageMap.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateTimeControl.h"
#include "platform/ui/UpDownControl.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"

namespace jxdba {

namespace {

constexpr const char* kSkinFile = "CDBSearchDlg.ini";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr int kCaptionId = 5831;
// The word between the rows when they must all hold.
constexpr const char* kAndWord = "and";

// A string that cannot be loaded gives an empty text, so a missing resource shows as a blank entry
// and not as an error.
std::string Text(int id) {
  std::string text;
  if (!LoadResString(id, text)) text.clear();
  return text;
}

// Selects the value control of a row. Length is a number of seconds that is shown and typed as
// hours, minutes and seconds.
enum class Kind { None, Text, Number, Length, List, Date };

// A comparison offered for a field: its code and the text shown for it.
struct Comparison {
  // Stored as the item data of the combo box entry; ReadRow takes it from there, so the order of
  // the entries carries no meaning beyond the first being the default.
  int code;
  int textId;
};
constexpr Comparison kTextComparisons[] = {{kCmpEquals, 6314}, {kCmpNotEqual, 6328}, {kCmpLarger, 6311},
                                           {kCmpSmaller, 6312}, {kCmpContains, 6313}};
constexpr Comparison kNumberComparisons[] = {{kCmpEquals, 6314}, {kCmpNotEqual, 6328}, {kCmpLarger, 6311},
                                             {kCmpSmaller, 6312}};
// List fields show the same words as equals and not equal (6314 and 6328) but carry the contains
// codes, so the text alone does not tell which comparison is meant.
constexpr Comparison kListComparisons[] = {{kCmpContains, 6314}, {kCmpNotContains, 6328}};
constexpr Comparison kDateComparisons[] = {{kCmpEquals, 6314}, {kCmpLarger, 6311}, {kCmpSmaller, 6312}};
constexpr Comparison kSizeComparisons[] = {{kCmpLarger, 6311}, {kCmpSmaller, 6312}};

struct Comparisons {
  const Comparison* items;
  int count;
};
template <size_t N>
constexpr Comparisons Of(const Comparison (&items)[N]) {
  return {items, static_cast<int>(N)};
}

// One searchable field. The id has three uses: the string resource of the label, the item data in
// the field list, and the fieldStringId kept with a finished search.
struct Field {
  uint32_t id;
  Kind kind;
  Comparisons comparisons;
  int low = 0, high = 0, start = 0;  // spin range and start of number fields
};

// In the order of the field list.
const Field kFields[] = {
    {kSearchNone, Kind::None, {nullptr, 0}},
    {kSearchArtists, Kind::Text, Of(kTextComparisons)},
    {kSearchTitle, Kind::Text, Of(kTextComparisons)},
    {kSearchLength, Kind::Length, Of(kNumberComparisons), 0, 32000, 210},
    {kSearchAlbums, Kind::Text, Of(kTextComparisons)},
    {kSearchYear, Kind::Number, Of(kNumberComparisons), 0, 3000, 2001},
    {kSearchGenres, Kind::List, Of(kTextComparisons)},
    {kSearchDiscType, Kind::List, Of(kListComparisons)},
    {kSearchPath, Kind::Text, Of(kTextComparisons)},
    {kSearchComment, Kind::Text, Of(kTextComparisons)},
    {kSearchLastModified, Kind::Date, Of(kDateComparisons)},
    {kSearchCreationDate, Kind::Date, Of(kDateComparisons)},
    {kSearchFileCreationDate, Kind::Date, Of(kDateComparisons)},
    {kSearchContent, Kind::List, Of(kListComparisons)},
    {kSearchType, Kind::List, Of(kListComparisons)},
    {kSearchVolumeName, Kind::Text, Of(kTextComparisons)},
    {kSearchVolumeNumber, Kind::Text, Of(kNumberComparisons)},
    {kSearchRating, Kind::List, Of(kNumberComparisons)},
    {kSearchTempo, Kind::Number, Of(kNumberComparisons), 40, 240, 120},
    {kSearchDimensions, Kind::Number, Of(kSizeComparisons), 0, 9999, 800},
    {kSearchInfo, Kind::List, Of(kListComparisons)},
    {kSearchKBit, Kind::Number, Of(kNumberComparisons), 8, 320, 128},
};

// An unknown id falls back to the first entry, whose kind is None, so callers always get a valid
// reference. That entry must stay first.
const Field& FieldInfo(uint32_t id) {
  for (const Field& f : kFields)
    if (f.id == id) return f;
  return kFields[0];
}

// A fixed entry of a value list; data is what ReadRow returns as listData when the entry is
// selected.
struct ListItem {
  const char* text;  // null: the text of textId
  int textId;
  int64_t data;
};
constexpr ListItem kContentItems[] = {{"Audio", 0, 1}, {"Videos", 0, 2}, {"Photos", 0, 4}, {"Playlist", 0, 8}};
// Drive kinds: fixed, removable, CD and network (the locations 1 to 4).
constexpr ListItem kDiscTypeItems[] = {{nullptr, 6337, 3}, {nullptr, 6338, 2}, {nullptr, 6339, 5}, {nullptr, 6341, 4}};
constexpr ListItem kInfoItems[] = {
    {nullptr, 6340, 0x200000}, {"Purchased music", 0, 0x10000}, {"DRM-protected music", 0, 0x20000}};
// Each star adds 51, so three stars are 153 and five reach 255, the top of a byte.
constexpr ListItem kRatingItems[] = {{"-", 0, 0},          {" *", 0, 51},         {" * *", 0, 102},
                                     {" * * *", 0, 153},   {" * * * *", 0, 204},  {" * * * * *", 0, 255}};

// The data is attached at the index the list returns, which stays right even if the list sorts its
// entries. A negative index means the entry was not added, and no data is set.
int AddItem(HWND list, const std::string& text, int64_t data) {
  const auto at = static_cast<int>(::SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
  if (at >= 0) ::SendMessage(list, CB_SETITEMDATA, at, static_cast<LPARAM>(data));
  return at;
}

template <size_t N>
void AddItems(HWND list, const ListItem (&items)[N]) {
  for (const ListItem& item : items) AddItem(list, item.text ? std::string(item.text) : Text(item.textId), item.data);
}

// Gives the first entry with this data, or -1. It suits the field and comparison lists; genre
// entries all carry 0 and cannot be told apart this way.
int FindData(HWND list, int64_t data) {
  const auto count = static_cast<int>(::SendMessage(list, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    if (static_cast<int64_t>(::SendMessage(list, CB_GETITEMDATA, i, 0)) == data) return i;
  return -1;
}

std::string WindowText(HWND window) {
  const int length = ::GetWindowTextLength(window);
  // One extra character leaves room for the terminator that GetWindowText writes; the text is then
  // cut to the count really copied.
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  const int got = ::GetWindowText(window, text.data(), static_cast<int>(text.size()));
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

// Without a selection the text of the control itself is used, which is how a genre that is not in
// the list gets through.
std::string SelectedText(HWND list) {
  const auto at = static_cast<int>(::SendMessage(list, CB_GETCURSEL, 0, 0));
  if (at < 0) return WindowText(list);
  const auto length = static_cast<int>(::SendMessage(list, CB_GETLBTEXTLEN, at, 0));
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  ::SendMessage(list, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

// Hours are not wrapped: 210 gives 00:03:30 and 32000 gives 08:53:20.
std::string LengthText(int seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02i:%02i:%02i", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

// Also clears the pointer, so a fetch loop starts its next call with null and cannot release the
// same object twice.
template <class T>
void ReleaseOf(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDBSearchDlg, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CDBSearchDlg, CJXPirv_BeautyDialog)
END_MESSAGE_MAP()

CDBSearchDlg::CDBSearchDlg(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {
  AddControlEntry("IDC_TITLE_CAPTION", kCaptionId, nullptr, nullptr);
  AddControlEntry("IDOK", IDOK, nullptr, nullptr);
  AddControlEntry("IDCANCEL", IDCANCEL, nullptr, nullptr);
}

// Defined here because the unique_ptr member needs the full scanner type to delete it, and the
// header only declares that type.
CDBSearchDlg::~CDBSearchDlg() = default;

// The pointer is borrowed, so the scanner must outlive its use by the dialog. Before the window is
// filled it is only remembered, and OnInitDialog restores it. A scanner of another type leaves an
// earlier one in place.
void CDBSearchDlg::SetPreviousSearch(IScanner* scanner) {
  auto* search = dynamic_cast<CDBSearchResultScanner*>(scanner);
  if (!search) return;
  m_previous = search;
  if (m_bFilled && GetSafeHwnd()) RestorePrevious();
}

// Gives up ownership, so a second call returns null.
CDBSearchResultScanner* CDBSearchDlg::TakeResultScanner() { return m_result.release(); }

// Runs in both directions: UpdateData(FALSE) fills the controls from the members, UpdateData(TRUE)
// reads them back. The radio value is the index within the group that starts at kAndId, hence 0
// for And.
void CDBSearchDlg::DoDataExchange(CDataExchange* pDX) {
  CJXPirv_BeautyDialog::DoDataExchange(pDX);
  DDX_Check(pDX, kAudioId, m_bAudio);
  DDX_Check(pDX, kPhotosId, m_bPhotos);
  DDX_Check(pDX, kVideosId, m_bVideos);
  DDX_Radio(pDX, kAndId, m_nCombination);
  DDX_Text(pDX, kQuickTextId, m_strQuickText);
  DDX_Text(pDX, kMaxResultsId, m_nMaxResults);
  // Has to follow the exchange of the same control directly, because a failed check puts the focus
  // on the control exchanged last. Outside 1 to 9999, UpdateData(TRUE) returns false.
  DDV_MinMaxInt(pDX, m_nMaxResults, 1, 9999);
}

BOOL CDBSearchDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  // On this early return m_bFilled stays false, so the rows remain unfilled and OnCommand and
  // OnNotify pass everything to the base class.
  if (!LoadDialogSkin(kSkinFile, false, kSkinFolder, false)) return TRUE;
  if (!ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true)) return TRUE;
  m_bUpdating = true;
  for (int row = 0; row < 3; ++row) {
    HWND list = ::GetDlgItem(GetSafeHwnd(), kRows[row].field);
    ::SendMessage(list, CB_RESETCONTENT, 0, 0);
    for (const Field& f : kFields) AddItem(list, Text(static_cast<int>(f.id)), f.id);
    ::SendMessage(list, CB_SETCURSEL, 0, 0);
    // Needs the selection made just before, since it reads the field from the list.
    ApplyFieldChoice(row);
  }
  m_bUpdating = false;
  // From here on the message handlers react, and SetPreviousSearch refills the controls at once.
  m_bFilled = true;
  CheckRadioButton(kAndId, kOrId, kAndId);
  if (m_previous) {
    RestorePrevious();
  } else {
    // Must come before UpdateJoiners, which reads the radio button and not m_nCombination.
    UpdateData(FALSE);
    UpdateJoiners();
  }
  CenterWindow();
  if (CWnd* quick = GetDlgItem(kQuickTextId)) quick->SetFocus();
  // FALSE tells the dialog manager that the focus has been set; TRUE would move it to the default
  // control.
  return FALSE;
}

// No selection counts as kSearchNone, so the row is treated as unused.
uint32_t CDBSearchDlg::FieldOf(int row) {
  HWND list = ::GetDlgItem(GetSafeHwnd(), kRows[row].field);
  const auto at = static_cast<int>(::SendMessage(list, CB_GETCURSEL, 0, 0));
  return at < 0 ? static_cast<uint32_t>(kSearchNone) : static_cast<uint32_t>(::SendMessage(list, CB_GETITEMDATA, at, 0));
}

// Rebuilds the whole row for the selected field: visible controls, comparisons, value list and
// start value. What was entered in the row is lost, so RestorePrevious must call this before it
// puts stored values back.
void CDBSearchDlg::ApplyFieldChoice(int row) {
  const RowIds& ids = kRows[row];
  const Field& field = FieldInfo(FieldOf(row));
  // Saved and put back at the end, because OnInitDialog and RestorePrevious call this with the
  // flag already set and need it to stay set.
  const bool was = m_bUpdating;
  m_bUpdating = true;
  HWND dialog = GetSafeHwnd();
  auto show = [&](int id, bool on) {
    HWND item = ::GetDlgItem(dialog, id);
    ::ShowWindow(item, on ? SW_SHOW : SW_HIDE);
    ::EnableWindow(item, on ? TRUE : FALSE);
  };
  SetDlgItemText(ids.text, "");
  const bool none = field.kind == Kind::None;
  const bool numeric = field.kind == Kind::Number || field.kind == Kind::Length;
  show(ids.text, none || field.kind == Kind::Text || numeric);
  show(ids.spin, none || numeric);
  show(ids.list, field.kind == Kind::List);
  show(ids.date, field.kind == Kind::Date);
  ::EnableWindow(::GetDlgItem(dialog, ids.comparison), none ? FALSE : TRUE);
  // An unused row still shows its text box and spin, but greyed out, so the layout does not
  // collapse.
  if (none) {
    for (int id : {ids.text, ids.spin, ids.list, ids.date}) ::EnableWindow(::GetDlgItem(dialog, id), FALSE);
  }
  // Starts at the current local date. RestorePrevious relies on this when a stored date cannot be
  // converted.
  if (field.kind == Kind::Date) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    ::SendMessage(::GetDlgItem(dialog, ids.date), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&now));
  }

  HWND comparisons = ::GetDlgItem(dialog, ids.comparison);
  ::SendMessage(comparisons, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < field.comparisons.count; ++i)
    AddItem(comparisons, Text(field.comparisons.items[i].textId), field.comparisons.items[i].code);
  ::SendMessage(comparisons, CB_SETCURSEL, 0, 0);

  HWND values = ::GetDlgItem(dialog, ids.list);
  ::SendMessage(values, CB_RESETCONTENT, 0, 0);
  ::SetWindowText(values, "");
  // Genres and types are queried from the database each time the field is chosen; the other lists
  // are fixed tables.
  switch (field.id) {
    case kSearchGenres:
      FillGenres(values);
      break;
    case kSearchType:
      FillTypes(values);
      break;
    case kSearchContent:
      AddItems(values, kContentItems);
      break;
    case kSearchDiscType:
      AddItems(values, kDiscTypeItems);
      break;
    case kSearchInfo:
      AddItems(values, kInfoItems);
      break;
    case kSearchRating:
      AddItems(values, kRatingItems);
      break;
    default:
      break;
  }
  if (field.kind == Kind::List) ::SendMessage(values, CB_SETCURSEL, 0, 0);

  if (numeric) {
    // The range goes first because a position outside the current range is clamped: going from
    // tempo (40 to 240) to year, 2001 would otherwise end up as 240.
    HWND spin = ::GetDlgItem(dialog, ids.spin);
    ::SendMessage(spin, UDM_SETRANGE32, static_cast<WPARAM>(field.low), static_cast<LPARAM>(field.high));
    ::SendMessage(spin, UDM_SETPOS32, 0, field.start);
    SetDlgItemText(ids.text,
                   field.kind == Kind::Length ? LengthText(field.start).c_str() : std::to_string(field.start).c_str());
  }
  m_bUpdating = was;
}

// Lists the genres that a read under the visibility condition returns. On a failure the list
// simply stays empty or short, and the text of an entry is its value, so the data is 0.
void CDBSearchDlg::FillGenres(HWND list) {
  IJXDBCondition* visible = nullptr;
  if (CreateVisibilityCondition(&visible, 1, 1, 0) != kJxdbOk || !visible) return;
  IJXDBRead* read = nullptr;
  const bool made = CreateRead(visible, &read) == kJxdbOk && read;
  visible->Release();
  if (!made) return;
  if (read->AddColumnOfInterest(COL_Genre, 1) >= 0 && read->Execute(-1) >= 0) {
    IJXDBDataSet* row = nullptr;
    // Ends on an error or on a null row. Each row is released before the next fetch overwrites the
    // pointer.
    while (read->Fetch(&row) >= 0 && row) {
      std::string genre;
      if (row->GetGenre(genre) >= 0 && !genre.empty()) AddItem(list, genre, 0);
      ReleaseOf(row);
    }
  }
  read->Release();
}

// Offers only file types that occur in the database. It first collects all known types and closes
// that enumeration, then runs one count query per type, so the cost grows with the number of
// types.
void CDBSearchDlg::FillTypes(HWND list) {
  std::vector<std::pair<std::string, int32_t>> known;
  IJXDBExtensions* extensions = nullptr;
  if (CreateExtensions(&extensions) != kJxdbOk || !extensions) return;
  if (extensions->Open() >= 0) {
    IJXDBExtension* extension = nullptr;
    while (extensions->GetNext(&extension) >= 0 && extension) {
      std::string name;
      int32_t id = 0;
      if (extension->GetName(name) >= 0 && extension->GetID(&id) >= 0) known.emplace_back(name, id);
      ReleaseOf(extension);
    }
  }
  extensions->Release();
  for (const auto& [name, id] : known) {
    IJXDBCondition* condition = nullptr;
    if (CreateColumnCondition(&condition, COL_RefExtensionID, id, kCmpEquals) != kJxdbOk || !condition) return;
    IJXDBRead* read = nullptr;
    int32_t count = 0;
    const bool counted = CreateRead(condition, &read) == kJxdbOk && read && read->GetCount(&count) >= 0;
    // Read may be null here when CreateRead failed, which ReleaseOf accepts.
    ReleaseOf(read);
    condition->Release();
    // A failed count stops the filling but keeps the types added so far.
    if (!counted) return;
    if (count > 0) AddItem(list, name, id);
  }
}

// Writes the spin position into the text box, clamped to the range of the field. For a length, a
// step of 1 from 210 shows 00:03:31.
void CDBSearchDlg::OnSpin(int row, int position) {
  const Field& field = FieldInfo(FieldOf(row));
  if (field.kind != Kind::Number && field.kind != Kind::Length) return;
  if (position < field.low) position = field.low;
  if (position > field.high) position = field.high;
  // Setting the text raises EN_CHANGE; without the flag OnCommand would pass it to OnValueEdited,
  // which would set the spin again.
  m_bUpdating = true;
  SetDlgItemText(kRows[row].text,
                 field.kind == Kind::Length ? LengthText(position).c_str() : std::to_string(position).c_str());
  m_bUpdating = false;
}

// The opposite direction of OnSpin: moves the spin to the typed value, for year and length only.
// The text is left as typed; an unusable value only gives the spin a fallback position.
void CDBSearchDlg::OnValueEdited(int row) {
  const uint32_t field = FieldOf(row);
  if (field != kSearchYear && field != kSearchLength) return;
  char typed[64] = {};
  GetDlgItemText(kRows[row].text, typed, sizeof typed);
  int position = 0;
  if (field == kSearchYear) {
    const int year = std::atoi(typed);
    position = year < 1 || year > 2999 ? 2001 : year;
  } else {
    int h = 0, m = 0, s = 0;
    std::sscanf(typed, "%i:%i:%i", &h, &m, &s);
    // Summed in 64 bits so that a huge typed hour count cannot overflow before the range check.
    const long long total = static_cast<long long>(h) * 3600 + static_cast<long long>(m) * 60 + s;
    position = total < 1 || total > 31999 ? 61 : static_cast<int>(total);
  }
  ::SendMessage(::GetDlgItem(GetSafeHwnd(), kRows[row].spin), UDM_SETPOS32, 0, position);
}

// Reads the button and not m_nCombination, because the member changes only when data is exchanged.
void CDBSearchDlg::UpdateJoiners() {
  const std::string joiner = IsDlgButtonChecked(kOrId) == BST_CHECKED ? Text(6315) : std::string(kAndWord);
  SetDlgItemText(kJoiner12Id, joiner.c_str());
  SetDlgItemText(kJoiner23Id, joiner.c_str());
}

// The member pointer says which kind of control to compare: 6294 with &RowIds::field gives row 2,
// while the same id with &RowIds::text gives -1.
int CDBSearchDlg::RowOfControl(int id, int RowIds::*which) const {
  for (int row = 0; row < 3; ++row)
    if (kRows[row].*which == id) return row;
  return -1;
}

BOOL CDBSearchDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Blocks messages that arrive before the lists exist or that come from the dialog changing its
  // own controls.
  if (m_bFilled && !m_bUpdating) {
    if (code == CBN_SELCHANGE) {
      if (const int row = RowOfControl(id, &RowIds::field); row >= 0) {
        ApplyFieldChoice(row);
        return TRUE;
      }
    } else if (code == EN_CHANGE || code == EN_KILLFOCUS) {
      if (const int row = RowOfControl(id, &RowIds::text); row >= 0) {
        OnValueEdited(row);
        return TRUE;
      }
    } else if (code == BN_CLICKED && (id == kAndId || id == kOrId)) {
      // The base class handles the click first; the button is then set explicitly so that
      // UpdateJoiners reads the new choice.
      BOOL handled = CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
      CheckRadioButton(kAndId, kOrId, id);
      UpdateJoiners();
      return handled ? handled : TRUE;
    }
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

BOOL CDBSearchDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (m_bFilled && header && header->code == UDN_DELTAPOS) {
    if (const int row = RowOfControl(static_cast<int>(header->idFrom), &RowIds::spin); row >= 0) {
      const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
      // UDN_DELTAPOS arrives before the spin moves, so the new position is the current one plus
      // the step.
      OnSpin(row, change->iPos + change->iDelta);
      // Zero lets the spin carry out the change; a nonzero result would cancel it.
      if (pResult) *pResult = 0;
      return TRUE;
    }
  }
  return CJXPirv_BeautyDialog::OnNotify(wParam, lParam, pResult);
}

// Either output may be null. An unused row still fills the record with its field id but leaves
// search untouched. A row with no comparison selected fills both and yet returns false.
bool CDBSearchDlg::ReadRow(int row, DBSearchRow* search, SearchConditionRow* record) {
  const RowIds& ids = kRows[row];
  HWND dialog = GetSafeHwnd();
  DBSearchRow out;
  out.field = FieldOf(row);
  const Field& field = FieldInfo(out.field);
  SearchConditionRow kept;
  kept.fieldStringId = static_cast<int32_t>(out.field);
  if (field.kind == Kind::None) {
    if (record) *record = kept;
    return false;
  }
  HWND comparisons = ::GetDlgItem(dialog, ids.comparison);
  const auto chosen = static_cast<int>(::SendMessage(comparisons, CB_GETCURSEL, 0, 0));
  if (chosen >= 0) out.comparison = static_cast<int>(::SendMessage(comparisons, CB_GETITEMDATA, chosen, 0));
  kept.op = out.comparison;
  HWND values = ::GetDlgItem(dialog, ids.list);
  switch (field.kind) {
    case Kind::List: {
      out.value = SelectedText(values);
      const auto at = static_cast<int>(::SendMessage(values, CB_GETCURSEL, 0, 0));
      // Text and data are both passed on: three stars give " * * *" with 153. A genre typed by
      // hand has no entry and gives 0.
      out.listData = at >= 0 ? static_cast<int64_t>(::SendMessage(values, CB_GETITEMDATA, at, 0)) : 0;
      break;
    }
    case Kind::Date: {
      SYSTEMTIME st{};
      ::SendMessage(::GetDlgItem(dialog, ids.date), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
      FILETIME ft{};
      SystemTimeToFileTime(&st, &ft);
      // Joins the two halves into one 64-bit count, kept as decimal text: high 1 and low 0 give
      // 4294967296. The time is taken as the control shows it, with no time zone shift, and
      // RestorePrevious reverses exactly this.
      const uint64_t stamp = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
      out.value = std::to_string(static_cast<long long>(stamp));
      break;
    }
    // Text, number and length values are passed on as typed; turning them into numbers is left to
    // the condition builder.
    default:
      out.value = WindowText(::GetDlgItem(dialog, ids.text));
      break;
  }
  kept.value = out.value;
  if (record) *record = kept;
  if (search) *search = out;
  return chosen >= 0;
}

void CDBSearchDlg::OnOK() {
  // When the exchange fails, the dialog closes as cancelled, so no scanner is built.
  if (!UpdateData(TRUE)) {
    EndDialog(IDCANCEL);
    return;
  }
  const std::string quick = static_cast<const char*>(m_strQuickText);
  IJXDBCondition* condition = nullptr;
  SearchConditionRow records[3];
  // A quick text takes precedence: the three rows are then neither read nor stored.
  if (!quick.empty()) {
    // Uses the same bits as the content list: 1 audio, 2 videos, 4 photos. Audio and photos
    // together give 5.
    const uint32_t bits = (m_bAudio ? 1u : 0u) | (m_bPhotos ? 4u : 0u) | (m_bVideos ? 2u : 0u);
    condition = BuildQuickSearchCondition(quick, bits);
  } else {
    // A row that gives no condition (an unreadable length, say) is left
    // out, also of the rows the search keeps and describes.
    std::vector<DBSearchRow> rows;
    for (int row = 0; row < 3; ++row) {
      DBSearchRow search;
      SearchConditionRow record;
      if (!ReadRow(row, &search, &record)) continue;
      // Built only to see whether the row yields a condition, then released; BuildExpertCondition
      // gets the row input and not this object.
      IJXDBCondition* probe = BuildRowCondition(search);
      if (!probe) continue;
      probe->Release();
      rows.push_back(search);
      // Keeps its row number, unlike rows, which closes gaps: if only the third row is used, rows
      // has one entry and the record sits at index 2.
      records[row] = record;
    }
    condition = BuildExpertCondition(rows, m_nCombination);
  }
  if (condition) {
    m_result.reset(new (std::nothrow) CDBSearchResultScanner(condition));
    // Gives up the reference from the builder whether or not the scanner could be allocated.
    condition->Release();
    if (m_result) {
      if (quick.empty())
        for (uint32_t row = 0; row < 3; ++row) m_result->SetConditionRow(row, records[row]);
      m_result->SetResultLimit(static_cast<uint32_t>(m_nMaxResults));
      m_result->SetMediaFlags(m_bAudio, m_bPhotos, m_bVideos);
      m_result->SetSearchText(quick);
      m_result->SetAndMode(m_nCombination == 0 ? 1 : 0);
    }
  }
  // Closes the dialog with OK even when no condition came about; the caller then receives null.
  CJXPirv_BeautyDialog::OnOK();
}

// Refills the controls from the stored search. Each row goes in a fixed order: field, then
// ApplyFieldChoice to rebuild its lists, then value and comparison, which must already have their
// entries.
void CDBSearchDlg::RestorePrevious() {
  if (!m_previous) return;
  HWND dialog = GetSafeHwnd();
  m_bUpdating = true;
  for (int row = 0; row < 3; ++row) {
    const SearchConditionRow& stored = m_previous->Row(row);
    const RowIds& ids = kRows[row];
    HWND fields = ::GetDlgItem(dialog, ids.field);
    // An unused row or a field no longer offered selects entry 0, the empty field.
    const int at = FindData(fields, stored.fieldStringId);
    ::SendMessage(fields, CB_SETCURSEL, at >= 0 && stored.fieldStringId != kSearchRowUnused ? at : 0, 0);
    ApplyFieldChoice(row);
    const Field& field = FieldInfo(FieldOf(row));
    switch (field.kind) {
      case Kind::None:
        break;
      case Kind::List: {
        HWND values = ::GetDlgItem(dialog, ids.list);
        // Matches by text, as the record holds no item data. Only a genre that is missing from the
        // list is put in as free text; other lists keep their first entry.
        const auto found = static_cast<int>(
            ::SendMessage(values, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(stored.value.c_str())));
        if (found >= 0)
          ::SendMessage(values, CB_SETCURSEL, found, 0);
        else if (field.id == kSearchGenres)
          ::SetWindowText(values, stored.value.c_str());
        break;
      }
      case Kind::Date: {
        const uint64_t stamp = std::strtoull(stored.value.c_str(), nullptr, 10);
        FILETIME ft{static_cast<DWORD>(stamp), static_cast<DWORD>(stamp >> 32)};
        SYSTEMTIME st{};
        if (FileTimeToSystemTime(&ft, &st))
          ::SendMessage(::GetDlgItem(dialog, ids.date), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
        break;
      }
      default:
        SetDlgItemText(ids.text, stored.value.c_str());
        break;
    }
    HWND comparisons = ::GetDlgItem(dialog, ids.comparison);
    // If the stored comparison is not offered for this field, the first one stays selected.
    if (const int op = FindData(comparisons, stored.op); op >= 0) ::SendMessage(comparisons, CB_SETCURSEL, op, 0);
  }
  m_bUpdating = false;
  // Runs after the flag is cleared, because the change messages were ignored above and the spins
  // of year and length rows still stand at their start values.
  for (int row = 0; row < 3; ++row) OnValueEdited(row);
  m_bAudio = m_previous->AudioFlag() ? 1 : 0;
  m_bPhotos = m_previous->PhotoFlag() ? 1 : 0;
  m_bVideos = m_previous->VideoFlag() ? 1 : 0;
  // Mirrors OnOK, where And (0) is stored as 1 and Or as 0.
  m_nCombination = m_previous->AndMode() ? 0 : 1;
  m_strQuickText = m_previous->SearchText().c_str();
  m_nMaxResults = static_cast<int>(m_previous->ResultLimit());
  UpdateData(FALSE);
  UpdateJoiners();
}

// The previous scanner is only borrowed and must live until the dialog has closed. The new one has
// to be taken out before the local dialog is destroyed, which would delete it.
IScanner* RunDatabaseSearchDialog(IScanner* previous, CWnd* parent) {
  CDBSearchDlg dialog(parent);
  dialog.SetPreviousSearch(previous);
  if (dialog.DoModal() != IDOK) return nullptr;
  return dialog.TakeResultScanner();
}

}  // namespace jxdba
