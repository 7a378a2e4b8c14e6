/*
 * Puts one planned recording into the dialog's controls, keeps title, path, calendars and day
 * buttons in step while the user edits, and writes the result back once the checks pass.
 * OnInitDialog fills the controls, which then hold the edited state; OnCommand and WindowProc pass
 * changes to the handlers. Closing with OK or a step button goes through OnOK to ValidateAndStore,
 * which reads the controls again and either shows a message and leaves the dialog open or stores
 * into the record. m_bUpdatingPath keeps the dialog's own writes to the title and path fields from
 * being taken for user input.
 */
#include "tv/epg/EpgManualEditDlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/files/NameRules.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "gui/layout/CDirDialog.h"
#include "gui/legacy/requester/Requesters.h"
#include "platform/ui/DateTimeControl.h"
#include "platform/ui/User.h"
#include "records/ChannelList.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/EpgDrawing.h"
#include "tv/epg/RecorderClock.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kSkinFile = "vcr/CEPGManualEditDlg.ini";
constexpr int kCaptionId = 5831;
constexpr UINT kNoTitleMessage = 4274;
constexpr UINT kNoFileMessage = 4275;
constexpr UINT kEndBeforeStartMessage = 4278;
constexpr UINT kStartPassedMessage = 4279;
constexpr UINT kNoChannelMessage = 4280;
constexpr UINT kInvalidNameMessage = 4943;
constexpr UINT kFileExistsMessage = 125;
constexpr UINT kFileProgrammedMessage = 4944;
constexpr UINT kMoveQuestion = 7292;
constexpr UINT kYesButton = 1638;
constexpr UINT kNoButton = 1940;
// With this bit set in VidRecFlags, an open recorder's own folder replaces MyTVPath as the
// default, and a changed folder leads to the question about moving the planned recordings.
constexpr int32_t kVidRecDefaultRecordFolder = 0x1000;
// Marks the channel line that is preselected when the caller has called SetOpenedForNew(true).
constexpr uint32_t kChannelActive = 0x10000;

const char* const kRepeatTexts[] = {"no series", "daily", "weekdays (Mo..Fr)", "weekly", "monthly"};

// A record counts as new while its times, strings and channel are still unset; one filled field
// makes it an existing one. A null record is not new.
bool IsNewRecordEntry(const struct_ExtendedRecordList* r) {
  return r && !r->pStartTime && !r->pEndTime && !r->pszTitle && !r->pszFileName && !r->pszCaptureDeviceVideo &&
         !r->pszCaptureDeviceAudio && r->nChannel == 0 && r->szChannelName[0] == 0;
}

// "/tv/News.MPG" gives "/tv", without the slash, so callers add it again when they join folder and
// name. A path without a slash gives an empty folder.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A dot in first place belongs to the name, so ".News" stays whole. Only the last dot counts:
// "News.1.MPG" becomes "News.1".
std::string WithoutExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Keeps the dot, so WithoutExtension and ExtensionOf put together give the name back unchanged.
std::string ExtensionOf(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

// RemoveInvalidFileNameChars works in place on a zero-terminated buffer, so a copy is passed and
// any difference to the original means that the name held a forbidden character.
bool HasInvalidChars(const std::string& name) {
  std::string copy = name;
  std::vector<char> buffer(copy.begin(), copy.end());
  buffer.push_back(0);
  RemoveInvalidFileNameChars(buffer.data());
  if (copy != buffer.data()) return true;
  // The unsigned type matters: as signed char, the bytes of a UTF-8 umlaut would be negative and
  // be taken for control characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == '/' || c == '\\') return true;
  return name.empty() || name == "." || name == "..";
}

// Whether `path` lies directly inside the TV recording folder, links resolved.
bool InsideTvFolder(const std::string& path) {
  // Without a TV folder no path is accepted. weakly_canonical resolves the part that exists and
  // takes the rest as it stands, so a recording that has not been made yet can be tested too.
  if (!ProgramSettings.MyTVPath[0]) return false;
  std::error_code error;
  fs::path root = fs::weakly_canonical(fs::path(ProgramSettings.MyTVPath), error);
  if (error) return false;
  // A folder set with a trailing slash can end in an empty component, which would match nothing in
  // the comparison below.
  if (root.filename().empty()) root = root.parent_path();
  const fs::path resolved = fs::weakly_canonical(fs::path(path), error);
  if (error) return false;
  // Inside the folder or one of its subfolders.
  auto r = root.begin();
  // Compares whole components, not characters: with the root "/tv" the path "/tv2/News.MPG" fails
  // at "tv2", although it begins with the same text.
  auto p = resolved.begin();
  for (; r != root.end(); ++r, ++p)
    if (p == resolved.end() || *p != *r) return false;
  // If nothing is left after the root, the path is the folder itself and not something inside it.
  return p != resolved.end();
}

// Fills the date fields and leaves the time at zero, since the calendars work with days. tm_year
// counts from 1900 and tm_mon from 0, hence the two additions.
SYSTEMTIME ToSystemTime(const CTime& time) {
  const struct tm local = time.Local();
  SYSTEMTIME s{};
  s.wYear = static_cast<WORD>(local.tm_year + 1900);
  s.wMonth = static_cast<WORD>(local.tm_mon + 1);
  s.wDay = static_cast<WORD>(local.tm_mday);
  s.wDayOfWeek = static_cast<WORD>(local.tm_wday);
  return s;
}

}  // namespace

// With English weekday names, Tuesday the 5th of March gives "Tue, 5.03.": the day is without a
// leading zero, the month has two digits.
std::string FormatRecordDay(const CTime& time) {
  const struct tm local = time.Local();
  std::string day = FormatLocaleAbbreviatedDay(local.tm_wday);
  if (day.size() > 10) day.resize(10);
  char date[32] = {};
  std::strftime(date, sizeof date, "%d.%m.", &local);
  // "%d" of the day without its leading zero.
  char text[64] = {};
  std::snprintf(text, sizeof text, "%s, %d.%02d.", day.c_str(), local.tm_mday, local.tm_mon + 1);
  (void)date;
  return text;
}

CEPGManualEditDlg::CEPGManualEditDlg(struct_ExtendedRecordList* record, CWnd* parent, CExtRecCtrl* list)
    : CRemoteControlDialog<CJXPirv_BeautyDialog>(IDD_EPG_MANUAL_EDIT, parent), m_pRecord(record), m_pList(list) {
  // Decided once, before the dialog opens: OnInitDialog may write a channel into a new record,
  // after which the same test would call it an existing one.
  m_bNewRecord = IsNewRecordEntry(record);
}

CEPGManualEditDlg::~CEPGManualEditDlg() = default;

// Returns an empty string while there is no window, and at most 1023 bytes of a longer text.
std::string CEPGManualEditDlg::ItemText(int id) const {
  char text[1024] = {};
  if (m_hWnd) ::GetDlgItemText(m_hWnd, id, text, sizeof text);
  return text;
}

// Takes the leading digits and ignores what follows: "07x" gives 7, and an empty field or a minus
// sign gives 0. Reading ends once the value passes 100000, so a long row of digits cannot overflow
// the int. Ranges are not checked here; ValidateAndStore carries surplus end minutes and hours
// over.
int CEPGManualEditDlg::ReadNumber(int id) const {
  const std::string text = ItemText(id);
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > 100000) break;
  }
  return value;
}

// Without a calendar, or without an answer from it, the year stays 0 and the recorder's current
// time is returned. That result carries a time of day, so callers use just its date.
CTime CEPGManualEditDlg::CalendarDay(int id) const {
  SYSTEMTIME s{};
  if (HWND calendar = ::GetDlgItem(m_hWnd, id)) ::SendMessage(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&s));
  if (s.wYear < 1970) return JxRecorderNow();
  return CTime(s.wYear, s.wMonth, s.wDay, 0, 0, 0);
}

// Sets the calendar and the text of its day button together, so the two cannot show different
// days. An id other than the start calendar's updates the end button.
void CEPGManualEditDlg::SetCalendarDay(int id, const CTime& day) {
  SYSTEMTIME s = ToSystemTime(day);
  if (HWND calendar = ::GetDlgItem(m_hWnd, id)) ::SendMessage(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&s));
  SetControlText(::GetDlgItem(m_hWnd, id == IDC_MANUAL_START_CALENDAR ? IDC_MANUAL_START_DAY : IDC_MANUAL_END_DAY),
                 FormatRecordDay(day).c_str());
}

BOOL CEPGManualEditDlg::OnInitDialog() {
  const BOOL result = CRemoteControlDialog<CJXPirv_BeautyDialog>::OnInitDialog();
  if (!m_pRecord) return FALSE;
  // The skin names are tied to the control ids before the skin is loaded; ApplyControlFont below
  // already addresses the caption by such a name.
  const std::pair<const char*, int> names[] = {
      {"IDC_CHANNEL", IDC_MANUAL_CHANNEL},         {"IDC_CONTINUITY", IDC_MANUAL_CONTINUITY},
      {"IDC_SS_START", IDC_MANUAL_START_DAY},      {"IDC_SS_END", IDC_MANUAL_END_DAY},
      {"IDC_VCR_TS_RECORD", IDC_MANUAL_TIMESHIFT}, {"IDC_HH_START", IDC_MANUAL_START_HOUR},
      {"IDC_MM_START", IDC_MANUAL_START_MINUTE},   {"IDC_HH_END", IDC_MANUAL_END_HOUR},
      {"IDC_MM_END", IDC_MANUAL_END_MINUTE},       {"IDC_TITLE", IDC_MANUAL_TITLE},
      {"IDC_DEST_PATH", IDC_MANUAL_PATH},          {"IDC_REC_EVENT_TIME_CORRECTION", IDC_MANUAL_CORRECTION},
      {"IDC_TITLE_CAPTION", kCaptionId},           {"IDOK", IDOK},
      {"IDCANCEL", IDCANCEL},                      {"IDC_MANUAL_FOLDER", IDC_MANUAL_FOLDER},
      {"IDC_MANUAL_NEXT", IDC_MANUAL_NEXT},        {"IDC_MANUAL_PREVIOUS", IDC_MANUAL_PREVIOUS},
  };
  for (const auto& [name, id] : names) AddControlEntry(name, id, nullptr, nullptr);
  if (!LoadDialogSkin(kSkinFile, false, kSkinFolder, true)) return TRUE;
  ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  m_bDigital = m_pList && m_pList->IsRecorderOpen() && m_pList->IsRecorderDigital();
  // The box is hidden but still filled further down, because ValidateAndStore reads the channel
  // from it.
  if (m_bDigital) ::ShowWindow(::GetDlgItem(m_hWnd, IDC_MANUAL_CHANNEL), SW_HIDE);
  // Beside the timer dialog.
  if (CEPGDlg* guide = GetEPGDialog(); guide && guide->GetSafeHwnd() && guide->GetSafeHwnd() != m_hWnd) {
    RECT beside{}, own{};
    ::GetWindowRect(guide->GetSafeHwnd(), &beside);
    ::GetWindowRect(m_hWnd, &own);
    // The virtual screen spans all monitors and its origin can be negative, so the right and
    // bottom edges are computed from the origin and not from the size alone.
    const RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                      GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    const POINT at = CEPGDlg::PlaceBeside(beside, own.right - own.left, own.bottom - own.top, screen);
    ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // A record without times opens at the recorder's current time for both start and end, so the
  // user has to set a later end or rely on the correction.
  const CTime start = m_pRecord->pStartTime ? *m_pRecord->pStartTime : JxRecorderNow();
  const CTime end = m_pRecord->pEndTime ? *m_pRecord->pEndTime : JxRecorderNow();
  SetCalendarDay(IDC_MANUAL_START_CALENDAR, start);
  SetCalendarDay(IDC_MANUAL_END_CALENDAR, end);
  ::CheckDlgButton(m_hWnd, IDC_MANUAL_TIMESHIFT, (m_pRecord->nFlags & RECFLAG_TIMESHIFT) ? BST_CHECKED : BST_UNCHECKED);
  CChannelMap* map = m_pList ? m_pList->ChannelMap() : nullptr;
  CHANNEL_LIST_ENTRY* recordChannel = nullptr;
  if (map) {
    // A new record has no channel yet and takes the one currently tuned; an existing one is looked
    // up by its stored key, which can fail and leave the pointer null.
    recordChannel = m_bNewRecord ? map->RefreshCurrentChannel()
                                 : map->FindChannelByKey(static_cast<uint32_t>(m_pRecord->nChannel), 0);
    if (recordChannel && (recordChannel->dwFlags & kChannelNoTimeshift))
      ::ShowWindow(::GetDlgItem(m_hWnd, IDC_MANUAL_TIMESHIFT), SW_HIDE);
  }
  const struct tm s = start.Local(), e = end.Local();
  const int values[][2] = {{IDC_MANUAL_START_HOUR, s.tm_hour},
                           {IDC_MANUAL_START_MINUTE, s.tm_min},
                           {IDC_MANUAL_END_HOUR, e.tm_hour},
                           {IDC_MANUAL_END_MINUTE, e.tm_min}};
  for (const auto& [id, value] : values) {
    char text[8] = {};
    std::snprintf(text, sizeof text, "%02d", value);
    ::SendDlgItemMessage(m_hWnd, id, EM_LIMITTEXT, 2, 0);
    ::SetDlgItemText(m_hWnd, id, text);
  }
  ::SetDlgItemInt(m_hWnd, IDC_MANUAL_CORRECTION, static_cast<UINT>(ProgramSettings.RecordEndTimeCorrection), FALSE);
  // Setting the text sends EN_CHANGE. Without the mark, writing the title would run OnTitleChanged
  // and build a new path before the record's own file name is shown.
  m_bUpdatingPath = true;
  ::SetDlgItemText(m_hWnd, IDC_MANUAL_TITLE, m_pRecord->pszTitle ? m_pRecord->pszTitle : "");
  ::SetDlgItemText(m_hWnd, IDC_MANUAL_PATH, m_pRecord->pszFileName ? m_pRecord->pszFileName : "");
  m_bUpdatingPath = false;
  // The starting point for OnPathChanged, which compares later folders with this one.
  m_LastFolder = FolderOf(ItemText(IDC_MANUAL_PATH));
  HWND repeat = ::GetDlgItem(m_hWnd, IDC_MANUAL_CONTINUITY);
  for (const char* text : kRepeatTexts) ::SendMessage(repeat, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  ::SendMessage(repeat, CB_SETCURSEL, m_bNewRecord ? 0 : static_cast<WPARAM>(m_pRecord->nContinuity), 0);
  HWND channels = ::GetDlgItem(m_hWnd, IDC_MANUAL_CHANNEL);
  // Each line carries its channel entry as item data; ValidateAndStore reads the pointer back from
  // the selected line.
  auto add = [channels](CHANNEL_LIST_ENTRY* entry, const char* name) {
    const LRESULT at = ::SendMessage(channels, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    ::SendMessage(channels, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(entry));
    return at;
  };
  // A digital recorder gets a single, disabled line. If the record's channel is no longer in the
  // map, the line shows the stored name with a null entry, and ValidateAndStore then refuses with
  // the message about the missing channel.
  if (map && m_bDigital) {
    CHANNEL_LIST_ENTRY* current = map->RefreshCurrentChannel();
    CHANNEL_LIST_ENTRY* shown = m_bNewRecord ? current : recordChannel;
    // The key goes into a new record right here, before the user has confirmed anything.
    if (m_bNewRecord && current) m_pRecord->nChannel = static_cast<int32_t>(map->GetChannelKey(current));
    const LRESULT at = add(shown, shown ? shown->szName : m_pRecord->szChannelName);
    ::SendMessage(channels, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    ::EnableWindow(channels, FALSE);
  } else if (map) {
    // GetNextChannel goes on from the map's cursor, so the cursor is reset before the walk.
    map->ResetChannelCursor();
    LRESULT select = -1;
    while (CHANNEL_LIST_ENTRY* entry = map->GetNextChannel(0)) {
      const LRESULT at = add(entry, entry->szName);
      // Opened for a new recording, the box selects the channel marked active, otherwise the one
      // whose key the record holds. If several lines match, the last one is selected; if none
      // does, the box stays without a selection.
      if (m_bOpenedForNew ? (entry->dwFlags & kChannelActive) != 0
                          : static_cast<int32_t>(map->GetChannelKey(entry)) == m_pRecord->nChannel)
        select = at;
    }
    if (select >= 0) ::SendMessage(channels, CB_SETCURSEL, static_cast<WPARAM>(select), 0);
  }
  return result;
}

// The recorder's folder needs three things: an open recorder, the flag in the settings and a
// folder that is not empty. Otherwise the TV folder is used.
std::string CEPGManualEditDlg::DefaultFolder() const {
  if (m_pList && m_pList->IsRecorderOpen() && (ProgramSettings.VidRecFlags & kVidRecDefaultRecordFolder) &&
      !m_pList->DefaultRecordFolder().empty())
    return m_pList->DefaultRecordFolder();
  return ProgramSettings.MyTVPath;
}

// Makes the file name follow the title. With "/tv/Old.MPG" in the path field the title "News"
// gives "/tv/News.MPG"; with an empty path it gives the default folder plus "News", and
// ValidateAndStore adds the extension later.
void CEPGManualEditDlg::OnTitleChanged() {
  if (m_bUpdatingPath) return;
  const std::string title = ItemText(IDC_MANUAL_TITLE);
  const std::string path = ItemText(IDC_MANUAL_PATH);
  std::string next;
  if (!path.empty()) {
    next = FolderOf(path) + "/" + title + ExtensionOf(NameOf(path));
  } else {
    std::string folder = DefaultFolder();
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    next = folder + "/" + title;
  }
  // While the mark is set, OnCommand ignores the EN_CHANGE of the path field; OnPathChanged is
  // then called once directly.
  m_bUpdatingPath = true;
  ::SetDlgItemText(m_hWnd, IDC_MANUAL_PATH, next.c_str());
  m_bUpdatingPath = false;
  OnPathChanged();
}

// Notes whether the folder has ever differed from the one before. The mark stays set even if the
// user returns to the old folder. An empty path is skipped, so the last known folder survives
// while the field is being cleared and retyped.
void CEPGManualEditDlg::OnPathChanged() {
  const std::string path = ItemText(IDC_MANUAL_PATH);
  if (path.empty()) return;
  const std::string folder = FolderOf(path);
  if (!m_LastFolder.empty() && folder != m_LastFolder) m_bFolderChanged = true;
  m_LastFolder = folder;
}

void CEPGManualEditDlg::OnFolderButton() {
  // The folder chooser is the platform's file dialog in folder mode; its
  // answer replaces the folder part of the path.
  std::string path = ItemText(IDC_MANUAL_PATH);
  std::string start = path.empty() ? DefaultFolder() : FolderOf(path);
  CDirDialog chooser(start.c_str(), nullptr, DIRDLG_FOLDER_EDIT, this);
  chooser.m_strTitle = GetResStringOrDefault(2128, "Choose another path");
  chooser.m_strLookIn = GetResStringOrDefault(200, "Path:");
  chooser.m_strOkText = GetResStringOrDefault(2719, "OK");
  if (chooser.DoModal() != IDOK) return;
  std::string folder = chooser.GetSelectedPath().GetString();
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  // The extension is dropped here, as ValidateAndStore puts ".MPG" on anyway. m_bUpdatingPath is
  // not set, so the resulting EN_CHANGE reaches OnPathChanged and the new folder is noticed.
  const std::string next = folder + "/" + WithoutExtension(NameOf(path));
  ::SetDlgItemText(m_hWnd, IDC_MANUAL_PATH, next.c_str());
}

// Hides both calendars and brings back the title field, which OnDayButton hides while a calendar
// is open.
void CEPGManualEditDlg::CloseCalendars() {
  for (int id : {IDC_MANUAL_START_CALENDAR, IDC_MANUAL_END_CALENDAR}) ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_MANUAL_TITLE), SW_SHOW);
}

// Works as a switch: a second click on the same button closes its calendar, a click on the other
// button changes over. The state is read before anything is hidden.
void CEPGManualEditDlg::OnDayButton(bool start) {
  const int own = start ? IDC_MANUAL_START_CALENDAR : IDC_MANUAL_END_CALENDAR;
  const int other = start ? IDC_MANUAL_END_CALENDAR : IDC_MANUAL_START_CALENDAR;
  HWND calendar = ::GetDlgItem(m_hWnd, own);
  const bool shown = calendar && ::IsWindowVisible(calendar);
  ::ShowWindow(::GetDlgItem(m_hWnd, other), SW_HIDE);
  if (shown) {
    CloseCalendars();
    return;
  }
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_MANUAL_TITLE), SW_HIDE);
  ::SetWindowPos(calendar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

// A new end day stands by itself, but a new start day also moves the end day, so that the
// recording keeps its sense without a second choice.
void CEPGManualEditDlg::OnCalendarSelect(bool start) {
  const CTime day = CalendarDay(start ? IDC_MANUAL_START_CALENDAR : IDC_MANUAL_END_CALENDAR);
  CloseCalendars();
  if (!start) {
    SetCalendarDay(IDC_MANUAL_END_CALENDAR, day);
    return;
  }
  SetCalendarDay(IDC_MANUAL_START_CALENDAR, day);
  // Both times as minutes of the day: 23:30 is 1410 and 0:15 is 15, so the end is before the start
  // and belongs to the next day. Equal times stay on the same day.
  const int startMinutes = ReadNumber(IDC_MANUAL_START_HOUR) * 60 + ReadNumber(IDC_MANUAL_START_MINUTE);
  const int endMinutes = ReadNumber(IDC_MANUAL_END_HOUR) * 60 + ReadNumber(IDC_MANUAL_END_MINUTE);
  const struct tm d = day.Local();
  // tm_mday + 1 can lie past the end of the month; this relies on CTime carrying it into the next
  // one.
  SetCalendarDay(IDC_MANUAL_END_CALENDAR,
                 endMinutes < startMinutes ? CTime(d.tm_year + 1900, d.tm_mon + 1, d.tm_mday + 1, 0, 0, 0) : day);
}

// The step command is cleared too, or a refused ">" would still be reported by GetStepCommand if
// the user then closed the dialog another way.
void CEPGManualEditDlg::RefuseWithMessage(UINT messageId) {
  ShowMessageById(static_cast<long>(messageId), MB_OK);
  m_nStepCommand = 0;
}

// The answer 1 stands for the first of the two buttons, "Yes".
bool CEPGManualEditDlg::AskMoveRecordings() { return Req::AskTwoChoicesById(kMoveQuestion, kYesButton, kNoButton) == 1; }

// Runs the checks in the order title, file, channel, times, and stops at the first that fails. The
// record's fields are written after the last check, so a refusal leaves them as they were.
bool CEPGManualEditDlg::ValidateAndStore() {
  const int startHour = ReadNumber(IDC_MANUAL_START_HOUR);
  const int startMinute = ReadNumber(IDC_MANUAL_START_MINUTE);
  const int correction = ReadNumber(IDC_MANUAL_CORRECTION);
  // The correction is a program setting, not part of the record, and is kept even if a later check
  // refuses.
  ProgramSettings.RecordEndTimeCorrection = correction;
  int endMinute = ReadNumber(IDC_MANUAL_END_MINUTE);
  int endHour = ReadNumber(IDC_MANUAL_END_HOUR);
  // Added for new records alone: the end stored in an existing one already contains it, and adding
  // it again would make the recording longer with each edit.
  if (m_bNewRecord) endMinute += correction;
  const std::string title = ItemText(IDC_MANUAL_TITLE);
  if (title.empty()) {
    RefuseWithMessage(kNoTitleMessage);
    return false;
  }
  // The file: the last finding wins, a file name another recording uses
  // wins over all; it must lie inside the TV recording folder.
  std::string path = ItemText(IDC_MANUAL_PATH);
  UINT finding = 0;
  if (!path.empty()) {
    const std::string folder = FolderOf(path), name = NameOf(path);
    std::error_code error;
    // The error code form of the file system calls is used, so an unreadable folder counts as a
    // bad name and does not throw out of the dialog.
    if (HasInvalidChars(name) || folder.empty() || !fs::is_directory(folder, error) || !InsideTvFolder(path))
      finding = kInvalidNameMessage;
    // The typed extension is ignored: "News.avi" is tested as "News.JXV" and "News.MPG" and then
    // stored as "News.MPG".
    const std::string base = folder + "/" + WithoutExtension(name);
    if (fs::exists(base + ".JXV", error)) finding = kFileExistsMessage;
    if (fs::exists(base + ".MPG", error)) finding = kFileExistsMessage;
    path = base + ".MPG";
  } else {
    finding = kNoFileMessage;
  }
  // Looks for the final path with ".MPG". Finding the edited record itself is no conflict,
  // otherwise a recording could not be stored again under its own name.
  struct_ExtendedRecordList* other = nullptr;
  if (!path.empty() && m_pList && m_pList->FindRecordByFileName(path.c_str(), &other) && other != m_pRecord)
    finding = kFileProgrammedMessage;
  if (finding) {
    RefuseWithMessage(finding);
    return false;
  }
  HWND channels = ::GetDlgItem(m_hWnd, IDC_MANUAL_CHANNEL);
  const LRESULT chosen = ::SendMessage(channels, CB_GETCURSEL, 0, 0);
  auto* channel = chosen >= 0 ? reinterpret_cast<CHANNEL_LIST_ENTRY*>(
                                    ::SendMessage(channels, CB_GETITEMDATA, static_cast<WPARAM>(chosen), 0))
                              : nullptr;
  // Null when no line is selected, and also when the selected line has no channel entry behind it.
  if (!channel) {
    RefuseWithMessage(kNoChannelMessage);
    return false;
  }
  const struct tm startDay = CalendarDay(IDC_MANUAL_START_CALENDAR).Local();
  const struct tm endDay = CalendarDay(IDC_MANUAL_END_CALENDAR).Local();
  const CTime start(startDay.tm_year + 1900, startDay.tm_mon + 1, startDay.tm_mday, startHour, startMinute, 0);
  while (endMinute >= 60) endMinute -= 60, ++endHour;
  // Surplus minutes go into hours and surplus hours into days: 23:55 with a correction of 10
  // becomes 23:65, then 24:05, and finally 0:05 with a day offset of 1.
  int dayOffset = 0;
  while (endHour >= 24) endHour -= 24, ++dayOffset;
  const CTime end(endDay.tm_year + 1900, endDay.tm_mon + 1, endDay.tm_mday + dayOffset, endHour, endMinute, 0);
  if (!(end > start)) {
    RefuseWithMessage(kEndBeforeStartMessage);
    return false;
  }
  // The start has no seconds, so the current minute is already over: at 20:15:30 a start of 20:15
  // is refused.
  if (start < JxRecorderNow()) {
    RefuseWithMessage(kStartPassedMessage);
    return false;
  }
  // The record owns its two times, so the old ones are freed before new copies take their place.
  delete m_pRecord->pStartTime;
  delete m_pRecord->pEndTime;
  m_pRecord->pStartTime = new CTime(start);
  m_pRecord->pEndTime = new CTime(end);
  const LRESULT repeat = ::SendDlgItemMessage(m_hWnd, IDC_MANUAL_CONTINUITY, CB_GETCURSEL, 0, 0);
  // A box without a selection answers with a negative value, which is stored as 0, "no series".
  m_pRecord->nContinuity = repeat >= 0 && repeat <= CONTINUITY_MONTHLY ? static_cast<int32_t>(repeat) : 0;
  JxSetRecordString(m_pRecord->pszTitle, title.c_str());
  JxSetRecordString(m_pRecord->pszFileName, path.c_str());
  // Without a channel map the record keeps the key it had; the name is copied either way and cut
  // to fit its field.
  if (CChannelMap* map = m_pList ? m_pList->ChannelMap() : nullptr)
    m_pRecord->nChannel = static_cast<int32_t>(map->GetChannelKey(channel));
  std::snprintf(m_pRecord->szChannelName, sizeof m_pRecord->szChannelName, "%s", channel->szName);
  if (::IsDlgButtonChecked(m_hWnd, IDC_MANUAL_TIMESHIFT) == BST_CHECKED)
    m_pRecord->nFlags |= RECFLAG_TIMESHIFT;
  else
    m_pRecord->nFlags &= ~RECFLAG_TIMESHIFT;
  // The question stands last but one, so the user is asked just when the recorder is open, uses
  // its default folder, the folder was changed and the timer dialog exists. "Yes" passes the new
  // folder on with a trailing slash.
  if (m_pList && m_pList->IsRecorderOpen() && (ProgramSettings.VidRecFlags & kVidRecDefaultRecordFolder) &&
      m_bFolderChanged && GetEPGDialog() && AskMoveRecordings())
    m_pList->SetRecordFolder((FolderOf(path) + "/").c_str());
  return true;
}

// Shared by the OK button and the two step buttons; after a refusal the dialog simply stays open.
void CEPGManualEditDlg::OnOK() {
  if (!ValidateAndStore()) return;
  EndDialog(IDOK);
}

BOOL CEPGManualEditDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  const bool clicked = code == BN_CLICKED;
  switch (id) {
    case IDC_MANUAL_START_DAY:
      if (clicked) OnDayButton(true);
      return TRUE;
    case IDC_MANUAL_END_DAY:
      if (clicked) OnDayButton(false);
      return TRUE;
    case IDC_MANUAL_FOLDER:
      if (clicked) OnFolderButton();
      return TRUE;
    case IDC_MANUAL_NEXT:
    case IDC_MANUAL_PREVIOUS:
      if (!clicked) return TRUE;
      // Set before OnOK, because a refusal inside it resets the value to 0.
      m_nStepCommand = id;
      OnOK();
      return TRUE;
    case IDC_MANUAL_TITLE:
      if (code == EN_CHANGE) OnTitleChanged();
      break;
    case IDC_MANUAL_PATH:
      // Title and path messages go on to the base class as well, unlike those of the buttons
      // above.
      if (code == EN_CHANGE && !m_bUpdatingPath) OnPathChanged();
      break;
    default: break;
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::OnCommand(wParam, lParam);
}

LRESULT CEPGManualEditDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    // The selection is handled first and the message still goes on to the base class below.
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == MCN_SELECT) {
      if (header->idFrom == IDC_MANUAL_START_CALENDAR) OnCalendarSelect(true);
      if (header->idFrom == IDC_MANUAL_END_CALENDAR) OnCalendarSelect(false);
    }
  }
  // A click on the dialog's own surface closes an open calendar; clicks inside a child control go
  // to that control's window instead.
  if (message == WM_LBUTTONDOWN) CloseCalendars();
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
}
