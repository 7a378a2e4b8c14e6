/*
 * Runs the timer dialog, which shows the guide's programmes of the current channel and day in one
 * list and the planned recordings in another. The guide loads and requests data on its own, while
 * two window timers poll its flags and refill the programme list when it is done. List items point
 * to guide entries and records instead of copying them, so a list must be refilled when these go.
 * Buttons, menu, keys and drops lead to the same commands. Changed recordings are sorted, listed
 * and armed again, and a backup taken at opening lets Cancel undo them.
 */
#include "tv/epg/EpgDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#include "capture/common/CaptureTvServices.h"
#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "gui/controls/progress/CJX_ProgressCtrl.h"
#include "gui/controls/treelist/CDropContainer.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "gui/dialogs/templates/CJXTreeListViewTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/Requesters.h"
#include "outside/jxtlc/JXTreeList.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "records/ChannelList.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgExtendedInfoDlg.h"
#include "tv/epg/EpgOverView.h"
#include "tv/epg/EpgManualEditDlg.h"
#include "tv/epg/RecorderClock.h"
#include "tv/recorder/RecorderRegistry.h"
#include "tv/recorder/VideoRecorder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kSkinFile = "vcr/CEPGDlg.ini";
constexpr const char* kItemSkinFile = "jxgui4_0_epg_controls.ini";
constexpr const char* kControlsFile = "jxgui4_0_controls.ini";
constexpr const char* kTreeListTemplate = "JXGUITreeList";
constexpr int kCaptionId = 5831;
constexpr UINT kTitleText = 5407;
constexpr UINT kRefreshText = 5852;
constexpr UINT kAbortText = 1506;
constexpr UINT kStartPassedMessage = 212;
constexpr UINT kOverlapQuestion = 5874;
constexpr UINT kInsertedMessage = 5881;
constexpr UINT kDiscardQuestion = 6074;
constexpr UINT kYesButton = 1638;
constexpr UINT kNoButton = 1940;
constexpr UINT kOkButton = 2719;
constexpr UINT kTimeshiftText = 5989;
constexpr UINT kOnceText = 5014;
constexpr const char* kRecordAddedKey = "IDS_EPG_RECORD_ADDED";
// "VidRecFlags": the planned recordings' own default folder is used.
constexpr int32_t kVidRecDefaultRecordFolder = 0x1000;

// Not owned here: SetEPGDialog sets it and the dialog's destructor clears it.
CEPGDlg* g_pEPGDialog = nullptr;

std::string Text(UINT id, const char* fallback = "") { return GetResStringOrDefault(static_cast<int>(id), fallback); }

// Gives null for a null item and for one of another class, so callers need only one test.
CEPGListItem* ItemOf(CJX_JXTLCViewItem* item) { return dynamic_cast<CEPGListItem*>(item); }

CJXControlTemplateCacheEntry* SkinEntry(const char* file) {
  char folder[MAX_PATH] = {};
  GetPathInProgramFolder(folder, (std::string(kSkinFolder) + "vcr/").c_str(), sizeof folder);
  return GetControlTemplateCacheEntry(folder, file);
}

// Cuts one item picture out of the skin's normal and pressed sheets. False means that a sheet is
// missing; a missing rectangle is no failure and leaves both pictures as they were.
bool CutStates(CJXControlTemplateCacheEntry* entry, const CJXTemplateSectionReader& keys, const char* key,
               CJX_DIB* normal, CJX_DIB* selected) {
  const CJX_DIB* standard = entry->GetStateDib(CJXControlTemplateCacheEntry::kStateStandard);
  const CJX_DIB* pressed = entry->GetStateDib(CJXControlTemplateCacheEntry::kStatePressed);
  if (!standard || !pressed) return false;
  RECT rect{};
  if (!keys.ReadRect(key, rect)) return true;
  normal->CreateFromRect(standard, &rect);
  selected->CreateFromRect(pressed, &rect);
  return true;
}

// A font of the interface font's face at `points` on the dc's device.
LOGFONT ItemFont(CDC* dc, const LOGFONT& base, int points) {
  LOGFONT font = base;
  font.lfWeight = FW_NORMAL;
  const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  // A negative height asks for the height of the characters without the cell's extra leading. 10
  // points at 96 dpi give MulDiv(10, 96, 72) = 13, so -13; 16 points give -21.
  font.lfHeight = -MulDiv(points, dpi > 0 ? dpi : 96, 72);
  return font;
}

// The texts of a recording's item, its date column, its repetition.
std::string RepetitionText(const struct_ExtendedRecordList* record) {
  switch (record->nContinuity) {
    case CONTINUITY_DAILY: return Text(5006, "daily");
    case CONTINUITY_WORKDAYS: return Text(5007, "weekdays");
    case CONTINUITY_WEEKLY: return Text(5008, "weekly");
    case CONTINUITY_MONTHLY: return Text(5010, "monthly");
    case 5: return Text(5012, "annually");
    default: break;
  }
  int day = 0, month = 0;
  // Without a start time the day and month stay 0 and are shown as "00.00.".
  if (record->pStartTime) {
    const struct tm local = record->pStartTime->Local();
    day = local.tm_mday;
    month = local.tm_mon + 1;
  }
  char text[128] = {};
  // The text from the string table is itself the format, so each translation has to keep two
  // integer places, the day first.
  std::snprintf(text, sizeof text, Text(kOnceText, "one-off (%02d.%02d.)").c_str(), day, month);
  return text;
}

}  // namespace

CEPGDlg* GetEPGDialog() { return g_pEPGDialog; }
void SetEPGDialog(CEPGDlg* dialog) { g_pEPGDialog = dialog; }
// The object can exist without a window, before it is first shown and after it is closed.
bool IsEPGDialogWindow() { return g_pEPGDialog && g_pEPGDialog->GetSafeHwnd(); }

// The callback looks the dialog up at each call instead of keeping a pointer, so it can be
// installed before the dialog exists and does nothing once it is gone.
void InstallProgrammeGuideServices() {
  CaptureTvServiceSlot().Update([](CaptureTvServices& s) {
    s.setGuideChannelMap = [](CChannelMap* map) {
      if (CEPGDlg* timer = GetEPGDialog()) timer->SetEngineChannelMap(map);
    };
  });
}

// ---------------------------------------------------------------- life

CEPGDlg::CEPGDlg() : CRemoteControlDialog<CJXPirv_BeautyDialog>(IDD_EPG_TIMER, nullptr) {}

CEPGDlg::CEPGDlg(const std::string& recordListFile)
    : CRemoteControlDialog<CJXPirv_BeautyDialog>(IDD_EPG_TIMER, nullptr), CExtRecCtrl(recordListFile) {}

CEPGDlg::~CEPGDlg() {
  // The window has to go while this is still a CEPGDlg: in a base class destructor WM_DESTROY
  // would no longer reach this class's WindowProc and its cleanup.
  if (GetSafeHwnd()) DestroyWindow();
  if (g_pEPGDialog == this) g_pEPGDialog = nullptr;
}

// Prefers the left side, then the right, and if neither has room the side with more, with the left
// winning a tie. On a screen from 0 to 1920 with a parent from 400 to 1000, a width of 500 does
// not fit in the 400 on the left but does in the 920 on the right, so x is 1000.
POINT CEPGDlg::PlaceBeside(const RECT& parent, int width, int height, const RECT& screen) {
  const int roomLeft = parent.left - screen.left;
  const int roomRight = screen.right - parent.right;
  bool left = true;
  if (roomLeft >= width) left = true;
  else if (roomRight >= width) left = false;
  else left = !(roomRight > roomLeft);
  RECT r{left ? parent.left - width : parent.right, parent.top, 0, 0};
  r.right = r.left + width;
  r.bottom = r.top + height;
  // Pushes the rectangle back onto the screen. The right and bottom corrections come last, so a
  // window larger than the screen ends flush with those two edges.
  if (r.left < screen.left) OffsetRect(&r, screen.left - r.left, 0);
  if (r.top < screen.top) OffsetRect(&r, 0, screen.top - r.top);
  if (r.right > screen.right) OffsetRect(&r, -(r.right - screen.right), 0);
  if (r.bottom > screen.bottom) OffsetRect(&r, 0, -(r.bottom - screen.bottom));
  return POINT{r.left, r.top};
}

int CEPGDlg::ShowDialog() {
  if (!IsRecorderOpen()) return 0;
  CRecorder* recorder = GetRecorderWindow();
  // The window is created only if there is none; a call while it is open refreshes the recording
  // list and places it again. Creating it runs OnInitDialog.
  if (!m_hWnd) {
    if (!CJX_BeautyDialog::Create(IDD_EPG_TIMER, recorder)) return 0;
  }
  // From here on the flag tells OnCancel whether there is anything to ask about.
  m_bListEdited = 0;
  SortRecords();
  FillRecordList(nullptr);
  if (recorder && recorder->GetSafeHwnd()) {
    RECT parent{}, own{};
    ::GetWindowRect(recorder->GetSafeHwnd(), &parent);
    ::GetWindowRect(m_hWnd, &own);
    // The virtual screen spans all monitors and can start at negative coordinates, so right and
    // bottom are start plus size.
    const RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                      GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    const POINT at = PlaceBeside(parent, own.right - own.left, own.bottom - own.top, screen);
    ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ::ShowWindow(m_hWnd, SW_SHOW);
  if (recorder) recorder->UpdateCurrentBar();
  ::SetFocus(m_hWnd);
  return 1;
}

void CEPGDlg::CloseDialog() {
  if (m_hWnd) {
    // The update is stopped while the window still exists; OnOK then keeps the changes and
    // destroys the window.
    StopGuideUpdate();
    OnOK();
  }
  if (CRecorder* recorder = GetRecorderWindow()) recorder->UpdateCurrentBar();
}

BOOL CEPGDlg::OnInitDialog() {
  const BOOL result = CRemoteControlDialog<CJXPirv_BeautyDialog>::OnInitDialog();
  // Runs before the sort, so that whatever it changes in the records is sorted in.
  AdvanceRecurringRecords();
  SortRecords();
  if (!m_pGuide) return result;
  if (!LoadSkin()) return result;
  SetProgressRange(1);
  // While the load thread still runs, the timer shows its progress and fills the list when it
  // ends. Channel keys are remapped here only when no load is running.
  if (m_pGuide->LoadRunning) {
    ::SetTimer(m_hWnd, TIMER_EPG_LOAD, 1000, nullptr);
    SetProgressRange(100);
    SetItemText(IDC_EPG_PROGRESS_TEXT, " ");
  } else {
    m_pGuide->RemapChannelKeys();
  }
  // With the flag set OnChannelChanged only shows the channel's name. The request is left to the
  // test below, which starts one only if the guide has no events for this channel.
  m_bKeepProgrammes = true;
  OnChannelChanged();
  m_bKeepProgrammes = false;
  if (m_pGuide->HasCurrentChannelEvents())
    FinishGuideUpdate();
  else
    OnChannelChanged();
  // A copy left by a Cancel whose changes were kept is of no use now.
  DiscardRecordListBackup();
  // This copy is what OnCancel restores, so it is taken before the user can change anything.
  BackupRecordList();
  UpdateProgrammeButtons();
  UpdateRecordButtons();
  return result;
}

bool CEPGDlg::LoadSkin() {
  const std::pair<const char*, int> names[] = {
      {"IDC_EPG_CHANNEL", IDC_EPG_CHANNEL},           {"IDC_EPG_UPDATE_DATA", IDC_EPG_UPDATE_DATA},
      {"IDC_EPG_UPDATE_PROGRESS", IDC_EPG_UPDATE_PROGRESS}, {"IDC_TITLE_CAPTION", kCaptionId},
      {"IDC_EPG_CHANNEL_LIST", IDC_EPG_CHANNEL_LIST}, {"IDC_EPG_RECORD", IDC_EPG_RECORD},
      {"IDC_EPG_MORE_INFO", IDC_EPG_MORE_INFO},       {"IDC_EPG_MANUAL", IDC_EPG_MANUAL},
      {"IDC_EPG_REMOVE", IDC_EPG_REMOVE},             {"IDC_EPG_EDIT", IDC_EPG_EDIT},
      {"IDC_EPG_RECORD_LIST_TITLE", 5289},            {"IDOK", IDOK},
      {"IDCANCEL", IDCANCEL},                         {"IDC_EPG_HELP", IDC_EPG_HELP},
      {"IDC_EPG_DAY0", IDC_EPG_TODAY},                {"IDC_EPG_DAY1", IDC_EPG_TODAY + 1},
      {"IDC_EPG_DAY2", IDC_EPG_TODAY + 2},            {"IDC_EPG_DAY3", IDC_EPG_TODAY + 3},
      {"IDC_EPG_DAY4", IDC_EPG_TODAY + 4},            {"IDC_EPG_DAY5", IDC_EPG_TODAY + 5},
      {"IDC_EPG_DAY6", IDC_EPG_TODAY + 6},            {"IDC_EPG_PROGRESS_TEXT", IDC_EPG_PROGRESS_TEXT},
  };
  // Ties the names used in the skin file to control ids, ahead of LoadDialogSkin, which reads that
  // file.
  for (const auto& [name, id] : names) AddControlEntry(name, id, nullptr, nullptr);
  if (CWnd* magazine = GetDlgItem(IDC_EPG_TV_MAGAZINE)) magazine->ShowWindow(SW_HIDE);
  if (!LoadDialogSkin(kSkinFile, false, kSkinFolder, true)) return false;
  if (!ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true)) return false;
  // Hidden before and after the skin is loaded, so the button stays out of sight whatever the skin
  // sets.
  if (CWnd* magazine = GetDlgItem(IDC_EPG_TV_MAGAZINE)) magazine->ShowWindow(SW_HIDE);
  // The programme and recording items' looks.
  if (CJXControlTemplateCacheEntry* items = SkinEntry(kItemSkinFile)) {
    LoadProgrammItemSkin(items);
    LoadColorsAndFonts(items);
    LoadRecordItemSkin(items);
  }
  CreateLists();
  CreateProgressBar();
  // Today, then the locale's short names of the next six days.
  ::CheckDlgButton(m_hWnd, IDC_EPG_TODAY, BST_CHECKED);
  // Only buttons 1 to 6 get a weekday, k days from now: on a Friday button 1 reads as Saturday.
  // Button 0 keeps its own text.
  const time_t now = JxRecorderNow().GetTime();
  for (int k = 1; k < kEpgDialogDays; ++k)
    SetItemText(IDC_EPG_TODAY + k, FormatLocaleAbbreviatedDay(CTime(now + k * 86400).Local().tm_wday));
  SetWindowText(Text(kTitleText, "Timer").c_str());
  SetItemText(kCaptionId, Text(kTitleText, "Timer"));
  return true;
}

void CEPGDlg::LoadRecordItemSkin(CJXControlTemplateCacheEntry* entry) {
  if (!entry || !entry->GetIniReader()) return;
  CJXTemplateSectionReader keys(entry, "initialization");
  // Without the two sheets nothing more is read: the pictures stay empty and DrawRecordItem then
  // draws text alone.
  if (!CutStates(entry, keys, "placementRecordListItem", &m_dibRecord, &m_dibRecordSelected)) return;
  CutStates(entry, keys, "placementRecordListItemConflict", &m_dibRecordConflict, &m_dibRecordConflictSelected);
  keys.ReadRect("bordersRecordListItem", m_rcRecordBorders);
  // DrawRecordItem takes left and right of this rectangle as the widths of the date column and the
  // repetition column.
  keys.ReadRect("drawingBordersRecordListItem", m_rcRecordText);
}

namespace {

// A list box that tells of a press of the right button over it, at its
// screen point.
class CEPGListbox : public CJX_JXTLCBaseListbox {
 public:
  explicit CEPGListbox(std::function<void(POINT)> onRightButton) : m_onRightButton(std::move(onRightButton)) {}

 protected:
  // The data is a mouse record in screen coordinates. A list made without a callback ignores the
  // press.
  void OnControlNotify39(LPARAM data) override {
    const auto* press = reinterpret_cast<const JXTLMouseRecord*>(data);
    if (press && m_onRightButton) m_onRightButton(POINT{press->x, press->y});
  }

 private:
  std::function<void(POINT)> m_onRightButton;
};

}  // namespace

// Creates a tree list in the place of a placeholder control, which gives its position and is then
// hidden. Returns null on failure, in which case the column width is not touched and the list is
// not registered.
std::unique_ptr<CJX_JXTLCBaseListbox> CEPGDlg::CreateList(int id, int* columnWidth) {
  RECT r{};
  if (HWND place = ::GetDlgItem(m_hWnd, id)) {
    ::GetWindowRect(place, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    ::ShowWindow(place, SW_HIDE);
  }
  // The right button on the programme list opens its menu.
  std::function<void(POINT)> onRightButton;
  if (id == IDC_EPG_PROGRAMM) onRightButton = [this](POINT screen) { OpenProgrammeMenu(screen); };
  std::unique_ptr<CJX_JXTLCBaseListbox> list = std::make_unique<CEPGListbox>(std::move(onRightButton));
  if (list->CreateTreeList(m_hWnd, id, r) != 0 || !list->GetView()) return nullptr;
  list->AddListener(static_cast<CJX_JXTLCBaseListboxListener*>(this));
  CJX_JXTLCView* view = list->GetView();
  CJXTreeListViewTemplate settings;
  // The skin's settings are optional; without them the view keeps its own.
  if (CJXControlTemplateCacheEntry* controls = SkinEntry(kControlsFile))
    if (ReadTreeListViewTemplate(controls, kTreeListTemplate, &settings)) list->ApplyViewSettings(&settings);
  view->SetViewMode(1);
  // Mode 1: one column, each item as high as it measures.
  view->SetItemHeight(kEpgRecordItemHeight);
  // The items are as wide as the list's rows: the skin's list area, which
  // leaves room for the vertical scroll bar; without one, the window less a
  // scroll bar.
  const RECT rows = view->GetPartRect(JXTLP_LISTAREA);
  const RECT area = view->GetControlWindowRect();
  const int width = area.right > area.left ? area.right - area.left : r.right - r.left;
  *columnWidth = rows.right > rows.left ? rows.right - rows.left : std::max(1, width - GetSystemMetrics(SM_CXVSCROLL) - 4);
  // Plain pointers to lists that the dialog owns elsewhere; OnDestroyWindow empties this before it
  // frees the lists.
  m_TreeListBoxes.push_back(list.get());
  return list;
}

// Tries both lists even if the first fails; the callers' other methods test each pointer before
// use.
bool CEPGDlg::CreateLists() {
  m_pProgrammeList = CreateList(IDC_EPG_PROGRAMM, &m_nProgrammColumnWidth);
  m_pRecordList = CreateList(IDC_EPG_RECORD_LIST, &m_nRecordColumnWidth);
  if (m_pRecordList) FillRecordList(nullptr);
  return m_pProgrammeList && m_pRecordList;
}

void CEPGDlg::CreateProgressBar() {
  m_pProgress = MakeGuideProgressBar(this, IDC_EPG_UPDATE_PROGRESS, SkinEntry(kControlsFile));
}

void CEPGDlg::SetProgressRange(int upper) {
  m_nProgressUpper = upper;
  if (m_pProgress) m_pProgress->SetRange32(0, upper);
}

// Called with each timer tick, so the bar is touched only when its value changes. 42 is shown as
// "42%", while 0 or less leaves a blank.
void CEPGDlg::SetProgress(int percent) {
  if (m_pProgress && m_pProgress->GetPos() != percent) m_pProgress->SetPos(percent);
  char text[32] = " ";
  if (percent > 0) std::snprintf(text, sizeof text, "%d%%", percent);
  SetItemText(IDC_EPG_PROGRESS_TEXT, text);
}

// Sets the text through the control's own handler and then once more through the default
// procedure, so the window stores it even if the control keeps the message to itself.
void SetControlText(HWND item, const char* text) {
  if (!item || !text) return;
  ::SetWindowText(item, text);
  ::DefWindowProc(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void CEPGDlg::SetItemText(int id, const std::string& text) {
  if (m_hWnd) SetControlText(::GetDlgItem(m_hWnd, id), text.c_str());
}

void CEPGDlg::EnableItem(int id, bool on) {
  // Without a window or with an unknown id nothing happens, so callers need no test of their own.
  if (HWND item = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr) ::EnableWindow(item, on);
}

// ---------------------------------------------------------------- channel

CHANNEL_LIST_ENTRY* CEPGDlg::CurrentChannel() const {
  CChannelMap* map = ChannelMap();
  if (!map) return nullptr;
  CHANNEL_LIST_ENTRY* current = map->RefreshCurrentChannel();
  // The map can also stand on an entry that is not a channel; that counts as no channel, just like
  // an empty map.
  if (map->HasNoChannels(true) || !current || current->nType != ENTRY_KIND_CHANNEL) return nullptr;
  return current;
}

bool CEPGDlg::HasUsableChannel() const { return CurrentChannel() != nullptr; }

std::string CEPGDlg::CurrentChannelName() const {
  CHANNEL_LIST_ENTRY* current = CurrentChannel();
  return current ? current->szName : "";
}

void CEPGDlg::OnChannelChanged() {
  if (!m_hWnd || !::GetDlgItem(m_hWnd, IDC_EPG_CHANNEL) || !ChannelMap()) return;
  CHANNEL_LIST_ENTRY* current = CurrentChannel();
  if (!current) return;
  SetItemText(IDC_EPG_CHANNEL, current->szName);
  // Asks for this channel's data but does not insist on the request running on. Callers that only
  // want the name shown set m_bKeepProgrammes around the call.
  if (!m_bKeepProgrammes) StartGuideUpdate(false, false);
}

// Switches between the dialog's own channel map and the one of a running engine. A null map brings
// the own one back.
void CEPGDlg::SetEngineChannelMap(CChannelMap* map) {
  if (map == m_pEngineChannelMap) return;
  // The own map is noted only when no engine map is in use. When one engine map follows another,
  // ChannelMap() would give the earlier engine's map, and the own one would be lost.
  if (!m_pEngineChannelMap) m_pOwnChannelMap = ChannelMap();
  m_pEngineChannelMap = map;
  CChannelMap* used = map ? map : m_pOwnChannelMap;
  SetChannelMap(used);
  // The guide's load and request threads let go of the old map first.
  if (m_pGuide) m_pGuide->SetChannelMap(used);
}

void CEPGDlg::OnDayButton(int id) {
  CChannelMap* map = ChannelMap();
  if (map) {
    CHANNEL_LIST_ENTRY* current = map->RefreshCurrentChannel();
    // Without a current entry the day can still be changed, as long as the map has channels.
    if (map->HasNoChannels(true) || (current && current->nType != ENTRY_KIND_CHANNEL)) return;
  }
  // The seven day buttons have consecutive ids, so IDC_EPG_TODAY + 3 is day 3.
  m_nSelectedDay = id - IDC_EPG_TODAY;
  for (int k = 0; k < kEpgDialogDays; ++k)
    ::CheckDlgButton(m_hWnd, IDC_EPG_TODAY + k, k == m_nSelectedDay ? BST_CHECKED : BST_UNCHECKED);
  FillProgrammeList();
}

// ---------------------------------------------------------------- programmes

EventListEntry* CEPGDlg::SelectedProgramme() const {
  if (!m_pProgrammeList) return nullptr;
  // A null item is passed through ItemOf and ends as a null entry, so an empty selection needs no
  // test of its own.
  CEPGListItem* item = ItemOf(m_pProgrammeList->GetFirstSelectedItem());
  return item ? item->Entry() : nullptr;
}

// Lists the current channel's programmes for the chosen day and selects, in this order, the one
// selected before, the guide's suggestion or the day's first. Nothing is changed if the guide has
// no such day, except that its button is disabled.
void CEPGDlg::FillProgrammeList() {

  if (!m_pProgrammeList || !m_pProgrammeList->GetView() || !m_pGuide) return;
  // The items point straight into the guide's lists, which are read here without its lock, so
  // filling waits until no load or request is running. The timers call again when it ends.
  if (m_pGuide->LoadRunning || m_pGuide->RequestRunning) return;
  CJX_JXTLCView* view = m_pProgrammeList->GetView();
  const bool channel = CurrentChannel() != nullptr;
  EPGDayEntry* day = m_pGuide->FindDay(m_nSelectedDay);
  if (!day) {
    EnableItem(IDC_EPG_TODAY + m_nSelectedDay, false);
    UpdateProgrammeButtons();
    return;
  }
  // The programme selected before an update cleared the list is only
  // compared with the entries listed now, never read.
  const EventListEntry* remembered = SelectedProgramme();
  if (!remembered) remembered = m_pSelectedBeforeUpdate;
  m_pSelectedBeforeUpdate = nullptr;
  m_pProgrammeList->DeleteAllItems();
  ::InvalidateRect(view->GetControlWindow(), nullptr, TRUE);
  // The programmes after midnight that the guide day before holds.
  if (day->DayIndex > 0) {
    EPGDayEntry* dayBefore = m_pGuide->FindDay(day->DayIndex - 1);
    if (EPGChannelEntry* before = channel ? m_pGuide->FindCurrentChannel(dayBefore) : nullptr) {
      // The day of the month that is shown. If today is the 10th and day 2 is chosen, this is 12,
      // and from day 1's events only those that start on the 12th are listed, ahead of the day's
      // own.
      const int wanted = CTime(JxRecorderNow().GetTime() + day->DayIndex * 86400).Local().tm_mday;
      for (const auto& entry : before->Events) {
        if (!entry->Event || CTime(entry->Event->start).Local().tm_mday != wanted) continue;
        view->InsertItem(new CEPGListItem(entry->Event->text[EPG_TEXT_TITLE], entry.get(), nullptr), nullptr, nullptr);
      }
    }
  }
  EPGChannelEntry* programmes = channel ? m_pGuide->FindCurrentChannel(day) : nullptr;
  if (!remembered && programmes)
    remembered = m_pGuide->FindEventAt(programmes->ChannelKey, day->DayIndex, m_nSelectedDay);
  CJX_JXTLCViewItem* select = nullptr;
  CJX_JXTLCViewItem* first = nullptr;
  if (programmes) {
    for (const auto& entry : programmes->Events) {
      if (!entry->Event) continue;
      auto* item = new CEPGListItem(entry->Event->text[EPG_TEXT_TITLE], entry.get(), nullptr);
      view->InsertItem(item, nullptr, nullptr);
      // Set only for the day's own programmes, so the fallback selection skips those taken from
      // the night before.
      if (!first) first = item;
      if (entry.get() == remembered) select = item;
    }
  }
  if (!select) {
    // The remembered programme may be one of the night's before.
    for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i && !select; i = view->GetNextItem(i))
      if (ItemOf(i) && ItemOf(i)->Entry() == remembered) select = i;
  }
  if (!select) select = first;
  if (select) {
    m_pProgrammeList->SelectItem(select, true, false);
    view->MarkItem(select);
  }
  UpdateProgrammeButtons();
}

void CEPGDlg::UpdateProgrammeButtons() {

  EventListEntry* entry = SelectedProgramme();
  const bool selected = m_pProgrammeList && m_pProgrammeList->GetFirstSelectedItem();
  // Bit 0 of the entry's flags bars recording it; an item without an entry is not barred by this
  // test.
  EnableItem(IDC_EPG_RECORD, selected && (!entry || !(entry->EntryFlags & 1)));
  EnableItem(IDC_EPG_MORE_INFO, selected);
  BuildButtonList();
  // Each update ends by giving the programme list the keyboard focus, so calling this moves the
  // focus even if no button changed.
  if (m_pProgrammeList && m_pProgrammeList->GetView())
    if (HWND list = m_pProgrammeList->GetView()->GetControlWindow()) ::SetFocus(list);
}

// The update button is not in the list: it stays usable during a request and only changes its
// label, as it then serves to abort.
void CEPGDlg::EnableGuideControls(bool on) {
  for (int id : {IDOK, IDCANCEL, IDC_EPG_HELP, IDC_EPG_CHANNEL_LIST, IDC_EPG_TV_MAGAZINE}) EnableItem(id, on);
  const bool channel = CurrentChannel() != nullptr;
  for (int i = 0; i < kEpgDialogDays; ++i) {
    EPGDayEntry* day = m_pGuide ? m_pGuide->FindDay(i) : nullptr;
    // A day can be chosen only if the guide has that day and the current channel has an entry in
    // it.
    EnableItem(IDC_EPG_TODAY + i, on && channel && day && m_pGuide->FindCurrentChannel(day));
  }
  SetItemText(IDC_EPG_UPDATE_DATA, on ? Text(kRefreshText, "Refresh") : Text(kAbortText, "Abort"));
}

// ---------------------------------------------------------------- update

void CEPGDlg::OnUpdateGuide() {
  // The same button starts and aborts, with m_nUpdateRunning telling which is meant.
  if (m_nUpdateRunning) {
    StopGuideUpdate();
    return;
  }
  if (!CurrentChannel()) return;
  StartGuideUpdate(false, true);
}

// Clears the list and asks the guide for data. With keepRunning the request goes on and the timer
// follows it; without, it is stopped at once if the guide is ready for that. The result is 0
// without a guide or while a request that could not yet be stopped goes on, otherwise 1.
int CEPGDlg::StartGuideUpdate(bool internet, bool keepRunning) {
  if (!m_pGuide) return 0;
  SetProgressRange(100);
  SetItemText(IDC_EPG_PROGRESS_TEXT, " ");
  EnableGuideControls(false);
  // Kept so that FillProgrammeList can select the same programme again. With nothing selected an
  // earlier note stays.
  if (EventListEntry* selected = SelectedProgramme()) m_pSelectedBeforeUpdate = selected;
  UpdateProgrammeButtons();
  if (m_pProgrammeList) m_pProgrammeList->DeleteAllItems();
  const bool started = m_pGuide->RequestDvbEPG(internet, m_nSelectedDay);
  m_nUpdateRunning = started ? 1 : 0;
  if (started) {
    ::SetTimer(m_hWnd, TIMER_EPG_UPDATE, 50, nullptr);
    if (keepRunning) return 1;
    // Not ready to stop: the timer stays set, and OnTimer finishes the update when the request
    // ends.
    if (!m_pGuide->StopDvbEPGRequestIfReady()) return 0;
  }
  // Reached when no request was started or it was stopped. StopGuideUpdate may finish the update
  // itself; the second finish only fills the list again, keeping the selection.
  StopGuideUpdate();
  return FinishGuideUpdate();
}

void CEPGDlg::StopGuideUpdate() {
  // If the guide does not stop the request, the timer is left running, so that OnTimer still
  // notices its end.
  if (m_pGuide && m_pGuide->RequestRunning && m_pGuide->StopDvbEPGRequest()) {
    ::KillTimer(m_hWnd, TIMER_EPG_UPDATE);
    FinishGuideUpdate();
  }
}

// The common end of each update, whether done, aborted or not started. The controls come back
// before the list is filled, because FillProgrammeList may disable a day's button again.
int CEPGDlg::FinishGuideUpdate() {
  m_nUpdateRunning = 0;
  ::KillTimer(m_hWnd, TIMER_EPG_UPDATE);
  SetItemText(IDC_EPG_PROGRESS_TEXT, " ");
  EnableGuideControls(true);
  UpdateProgrammeButtons();
  FillProgrammeList();
  return 1;
}

void CEPGDlg::OnTimer(UINT_PTR id) {
  if (!m_pGuide) return;
  if (id == TIMER_EPG_UPDATE) {
    // Progress is only polled, so the request never calls into the dialog from its own thread
    // here. Once the flag is down the timer ends itself.
    if (m_pGuide->RequestRunning) {
      SetProgress(m_pGuide->Progress);
    } else {
      ::KillTimer(m_hWnd, TIMER_EPG_UPDATE);
      FinishGuideUpdate();
    }
  } else if (id == TIMER_EPG_LOAD) {
    if (m_pGuide->LoadRunning) {
      SetProgress(m_pGuide->Progress);
    } else {
      ::KillTimer(m_hWnd, TIMER_EPG_LOAD);
      SetItemText(IDC_EPG_PROGRESS_TEXT, " ");
      FillProgrammeList();
    }
  }
}

// ---------------------------------------------------------------- commands

void CEPGDlg::OnChannelList() {
  // Channel changes while the window is being opened then update only the name and leave the
  // listed programmes alone.
  m_bKeepProgrammes = true;
  if (CChannelMap* map = ChannelMap()) map->ShowChannelListWindow(true);
  m_bKeepProgrammes = false;
}

void CEPGDlg::OnRecord() {
  if (EventListEntry* entry = SelectedProgramme()) AddRecordFromProgramme(entry, nullptr, "", nullptr);
  m_bListEdited = 1;
}

void CEPGDlg::OnMoreInfo() {
  EventListEntry* entry = SelectedProgramme();
  if (!entry || !entry->Event || !m_pGuide) return;
  CHANNEL_LIST_ENTRY* channel = CurrentChannel();
  const DWORD key = channel ? m_pGuide->GetChannelKey(channel) : 0;
  // Key 0 means that there is no channel to plan for, and the details are not opened.
  if (!key) return;
  ShowProgrammeInfoDialog(this, m_pGuide, key, entry, false);
}

void CEPGDlg::OpenProgrammeMenu(POINT screen) {
  // The entries' ids are also the numbers of their texts. The choice comes back as WM_COMMAND and
  // ends in the same methods as the buttons.
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenu(menu, MF_STRING, ID_EPG_MENU_RECORD, Text(ID_EPG_MENU_RECORD, "Record").c_str());
  ::AppendMenu(menu, MF_STRING, ID_EPG_MENU_MORE_INFO, Text(ID_EPG_MENU_MORE_INFO, "More info...").c_str());
  ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
  ::DestroyMenu(menu);
}

BOOL CEPGDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // A menu choice arrives with a high word of 0, the value of BN_CLICKED, so it passes the test
  // below just like a click.
  const int id = LOWORD(wParam);
  // Clicks and menu choices; the skinned buttons also tell of presses.
  if (HIWORD(wParam) != BN_CLICKED) return CRemoteControlDialog<CJXPirv_BeautyDialog>::OnCommand(wParam, lParam);
  // The day buttons are handled as a range before the switch, as their ids are computed from the
  // first one.
  if (id >= IDC_EPG_TODAY && id < IDC_EPG_TODAY + kEpgDialogDays) {
    OnDayButton(id);
    return TRUE;
  }
  switch (id) {
    case IDC_EPG_TV_MAGAZINE: StartZentavio(SW_SHOWDEFAULT); return TRUE;
    case IDC_EPG_UPDATE_DATA: OnUpdateGuide(); return TRUE;
    case IDC_EPG_CHANNEL_LIST: OnChannelList(); return TRUE;
    case IDC_EPG_MORE_INFO:
    case ID_EPG_MENU_MORE_INFO: OnMoreInfo(); return TRUE;
    case IDC_EPG_RECORD:
    case ID_EPG_MENU_RECORD: OnRecord(); return TRUE;
    case IDC_EPG_MANUAL: OnManualProgramming(); return TRUE;
    case IDC_EPG_REMOVE: OnRemove(); return TRUE;
    case IDC_EPG_EDIT: OnEdit(); return TRUE;
    default: break;
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::OnCommand(wParam, lParam);
}

// Timer and destroy messages also go on to the base class, while the step message is the dialog's
// own and ends here. Cleaning up on WM_DESTROY comes before the base class sees it.
LRESULT CEPGDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      OnTimer(wParam);
      break;
    case WM_EPG_STEP_RECORD:
      OnStepRecordSelection(static_cast<int>(wParam));
      return 0;
    case WM_DESTROY:
      OnDestroyWindow();
      break;
    default:
      break;
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
}

BOOL CEPGDlg::PreTranslateMessage(MSG* msg) {
  // Delete removes the selected recording from whichever control has the focus; the key is then
  // handled as usual.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_DELETE) OnRemove();
  // Enter on the programme list is the list's own key (it shows the
  // programme's details), not the dialog's OK.
  const bool enter = (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) ||
                     (msg->message == WM_CHAR && msg->wParam == '\r');
  if (enter && m_pProgrammeList && m_pProgrammeList->GetView()) {
    HWND list = m_pProgrammeList->GetView()->GetControlWindow();
    // FALSE leaves the message to normal dispatch, so the list itself gets it.
    if (list && (msg->hwnd == list || ::IsChild(list, msg->hwnd))) return FALSE;
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::PreTranslateMessage(msg);
}

void CEPGDlg::OnTreeListOk(TreeBox* box) {
  // Posted rather than called, so the list finishes handling its key before the modal details
  // dialog opens.
  if (box && box == m_pProgrammeList.get()) ::PostMessage(m_hWnd, WM_COMMAND, IDC_EPG_MORE_INFO, 0);
}

// Puts the members back to their starting values, because the object outlives its window and
// ShowDialog can create a new one.
void CEPGDlg::OnDestroyWindow() {
  ::KillTimer(m_hWnd, TIMER_EPG_UPDATE);
  ::KillTimer(m_hWnd, TIMER_EPG_LOAD);
  // Emptied first: it holds plain pointers to the lists that are freed next.
  m_TreeListBoxes.clear();
  for (auto* list : {&m_pProgrammeList, &m_pRecordList}) {
    if (*list) (*list)->DestroyWindow();
    list->reset();
  }
  m_pProgress.reset();
  m_rcRecordBorders = RECT{};
  m_rcRecordText = RECT{};
  m_nProgrammColumnWidth = 400;
  m_nRecordColumnWidth = 400;
  m_nSelectedDay = 0;
  m_nUpdateRunning = 0;
  if (CRecorder* recorder = GetRecorderWindow()) recorder->UpdateCurrentBar();
}

// ---------------------------------------------------------------- list events

bool CEPGDlg::OnMeasureItem(CJX_Sender* sender, JXTLMeasureRecord* record) {
  if (!sender || !record) return false;
  // Recordings all have one fixed height; only programmes are measured by their text.
  if (sender->GetControlId() == IDC_EPG_RECORD_LIST) {
    record->height = kEpgRecordItemHeight;
    return true;
  }
  if (sender->GetControlId() != IDC_EPG_PROGRAMM || !m_pProgrammeList || !m_pProgrammeList->GetView()) return false;
  CEPGListItem* item = ItemOf(m_pProgrammeList->GetView()->ItemOf(record->item));
  HWND window = m_pProgrammeList->GetView()->GetControlWindow();
  HDC dc = ::GetDC(window);
  int height = item && item->Entry() ? MeasureProgrammItemHeight(CDC::FromHandle(dc), item->Entry()->Event.get(),
                                                                 m_nProgrammColumnWidth)
                                     : 0;
  ::ReleaseDC(window, dc);
  // Used for an item without an entry or when measuring gives nothing, so that no row ends up with
  // a height of 0.
  record->height = height < 1 ? 70 : height;
  return true;
}

bool CEPGDlg::OnDrawItem(CJX_Sender* sender, HDC dc, const RECT& rect, UINT flags, CJX_JXTLCViewItem* item) {
  CEPGListItem* line = ItemOf(item);
  if (!sender || !line) return false;
  const bool selected = (flags & JXTLDF_SELECTED) != 0;
  // Saved and restored around the drawing, so that the clip rectangle set for this row does not
  // apply to the next.
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  CDC* cdc = CDC::FromHandle(dc);
  if (sender->GetControlId() == IDC_EPG_PROGRAMM) {
    // Uses the width that OnMeasureItem measured with, not that of the given rectangle; otherwise
    // the text could wrap to more lines than the row has room for.
    const RECT r{rect.left, rect.top, rect.left + m_nProgrammColumnWidth, rect.bottom};
    DrawProgrammItem(cdc, selected ? kStateSelected : kStateNormal, r, line->Entry() ? line->Entry()->Event.get() : nullptr,
                     true);
  } else {
    DrawRecordItem(cdc, rect, selected, line->Record());
  }
  ::RestoreDC(dc, saved);
  return true;
}

void CEPGDlg::OnSelectionChanged(CJX_Sender* sender, int) {
  if (!sender) return;
  if (sender->GetControlId() == IDC_EPG_PROGRAMM) {
    // During a request the list is cleared and its buttons are not touched; FinishGuideUpdate
    // updates them afterwards.
    if (!m_pGuide || !m_pGuide->RequestRunning) UpdateProgrammeButtons();
  } else if (sender->GetControlId() == IDC_EPG_RECORD_LIST) {
    UpdateRecordButtons();
  }
}

void CEPGDlg::OnItemActivated(CJX_Sender* sender, CJX_JXTLCViewItem*, const POINT*) {
  if (!sender) return;
  // Posted so that the list is done with its own event before a modal dialog opens.
  if (sender->GetControlId() == IDC_EPG_PROGRAMM) ::PostMessage(m_hWnd, WM_COMMAND, IDC_EPG_MORE_INFO, 0);
  else if (sender->GetControlId() == IDC_EPG_RECORD_LIST) ::PostMessage(m_hWnd, WM_COMMAND, IDC_EPG_EDIT, 0);
}

void CEPGDlg::OnKeyNotify(CJX_Sender* sender, const JXTLKeyRecord* record) {
  if (sender && record && sender->GetControlId() == IDC_EPG_PROGRAMM && record->nKey == VK_RETURN)
    ::PostMessage(m_hWnd, WM_COMMAND, IDC_EPG_MORE_INFO, 0);
}

int CEPGDlg::OnDrop(CJX_Sender* sender, CDropContainer* container) {
  // A programme dragged out of its list onto the planned recordings is
  // planned.
  if (!sender || sender->GetControlId() != IDC_EPG_PROGRAMM || !container || !m_pRecordList ||
      !m_pRecordList->GetView())
    return 0;
  RECT target{};
  ::GetWindowRect(m_pRecordList->GetView()->GetControlWindow(), &target);
  // The drop point and the window rectangle are both in screen coordinates. What gets planned is
  // the selected programme; the container is asked only for the point.
  const POINT screen = container->GetDropPoint();
  if (!::PtInRect(&target, screen)) return 0;
  ::PostMessage(m_hWnd, WM_COMMAND, IDC_EPG_RECORD, 0);
  return 1;
}

// ---------------------------------------------------------------- planned recordings

struct_ExtendedRecordList* CEPGDlg::SelectedRecord() const {
  if (!m_pRecordList) return nullptr;
  CEPGListItem* item = ItemOf(m_pRecordList->GetFirstSelectedItem());
  return item ? item->Record() : nullptr;
}

// Lists all records again and selects the given one, or the last if it is null or not found. The
// items keep pointers to the records, so this must follow each removal before the list is used
// again.
void CEPGDlg::FillRecordList(struct_ExtendedRecordList* select) {
  if (!m_pRecordList || !m_pRecordList->GetView()) return;
  CJX_JXTLCView* view = m_pRecordList->GetView();
  m_pRecordList->DeleteAllItems();
  CJX_JXTLCViewItem* chosen = nullptr;
  CJX_JXTLCViewItem* last = nullptr;
  for (struct_ExtendedRecordList* record : Records()) {
    auto* item = new CEPGListItem(record->pszTitle ? record->pszTitle : "", nullptr, record);
    view->InsertItem(item, nullptr, nullptr);
    if (record == select) chosen = item;
    last = item;
  }
  if (!chosen) chosen = last;
  if (chosen) {
    m_pRecordList->SelectItem(chosen, true, false);
    view->MarkItem(chosen);
  }
  ::InvalidateRect(view->GetControlWindow(), nullptr, TRUE);
}

void CEPGDlg::UpdateRecordButtons() {
  const bool selected = SelectedRecord() != nullptr;
  EnableItem(IDC_EPG_REMOVE, selected);
  EnableItem(IDC_EPG_EDIT, selected);
  BuildButtonList();
  // Moves the keyboard focus to the recordings, as UpdateProgrammeButtons does for the programmes;
  // of two calls in a row the later one decides.
  if (m_pRecordList && m_pRecordList->GetView())
    if (HWND list = m_pRecordList->GetView()->GetControlWindow()) ::SetFocus(list);
}

// Draws one row in three columns: date and times at the left, channel above title in the middle,
// repetition at the right. Needs a skin only for the background and the column widths.
void CEPGDlg::DrawRecordItem(CDC* dc, const RECT& rect, bool selected, const struct_ExtendedRecordList* record) const {
  if (!dc || !record) return;
  RECT r{rect.left, rect.top, rect.left + m_nRecordColumnWidth, rect.bottom};
  InflateRect(&r, -2, -2);
  const int L = m_rcRecordText.left, Rt = m_rcRecordText.right;
  // Half heights divide the row. For 50 pixels less the margin of 2 on each side H is 46 and M 23:
  // the channel takes 3 to 18 from the top, the title the rest from 46 - 23 - 5 = 18.
  const int H = r.bottom - r.top, M = H / 2;
  const bool overlapping = IsOverlapping(record);
  const CJX_DIB& dib = overlapping ? (selected ? m_dibRecordConflictSelected : m_dibRecordConflict)
                                   : (selected ? m_dibRecordSelected : m_dibRecord);
  if (!dib.IsEmpty()) {
    const RECT source{0, 0, dib.GetWidth(), dib.GetHeight()};
    const DWORD edges[] = {JXDIB_IMG_TILEY, JXDIB_IMG_TILEX, JXDIB_IMG_TILEY, JXDIB_IMG_TILEX};
    dib.DrawEx(dc, &r, &source, &m_rcRecordBorders, JXDIB_IMG_STRETCH, edges, nullptr, JXDIB_NO_COLOR);
  }
  const COLORREF oldColour = dc->SetTextColor(RGB(0, 0, 0));
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  LOGFONT base{};
  std::snprintf(base.lfFaceName, sizeof base.lfFaceName, "%s", "Arial");
  // The skin's programme font gives the face if it has one, else Arial; size and weight are set by
  // ItemFont.
  if (m_lfProgrammText.lfFaceName[0]) base = m_lfProgrammText;
  CFont small, big, tiny;
  LOGFONT f10 = ItemFont(dc, base, 10), f16 = ItemFont(dc, base, 16), f8 = ItemFont(dc, base, 8);
  small.CreateFontIndirect(&f10);
  big.CreateFontIndirect(&f16);
  tiny.CreateFontIndirect(&f8);
  CFont* old = dc->SelectObject(&small);
  // Channel.
  std::string channel = "...";
  // The name is looked up by key in the current map; a key that the map does not know leaves the
  // dots.
  if (CChannelMap* map = ChannelMap())
    if (CHANNEL_LIST_ENTRY* e = map->FindChannelByKey(static_cast<uint32_t>(record->nChannel), 0)) channel = e->szName;
  RECT c{r.left + L + 8, r.top + 3, r.right - Rt, r.top + M - 5};
  dc->DrawText(channel.c_str(), &c, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // Title.
  dc->SelectObject(&big);
  RECT t{r.left + L + 8, r.bottom - M - 5, r.right - Rt, r.bottom};
  dc->DrawText(record->pszTitle ? record->pszTitle : "", &t, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  // Date and times.
  if (record->pStartTime && record->pEndTime) {
    dc->SelectObject(&small);
    RECT date{r.left, r.top, r.left + L - 5, r.top + M};
    dc->DrawText(FormatLocaleShortDate(*record->pStartTime), &date, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    const CString from = FormatLocaleTime(*record->pStartTime, kTimeNoSeconds | kTimeNoTimeMarker);
    const CString to = FormatLocaleTime(*record->pEndTime, kTimeNoSeconds | kTimeNoTimeMarker);
    std::string times;
    // The range is drawn only if both times could be formatted, so that no lone dash appears.
    if (!from.IsEmpty() && !to.IsEmpty()) times = std::string(from) + " - " + std::string(to);
    RECT range{r.left, r.bottom - M, r.left + L - 5, r.bottom};
    dc->DrawText(times.c_str(), &range, DT_SINGLELINE | DT_RIGHT | DT_TOP);
  }
  // Repetition, and the timeshift mark above it.
  dc->SelectObject(&tiny);
  RECT rep{r.right - Rt + 8, r.top + M, r.right, r.bottom};
  dc->DrawText(RepetitionText(record).c_str(), &rep, DT_SINGLELINE | DT_VCENTER);
  if (record->nFlags & RECFLAG_TIMESHIFT) {
    // Moves the same rectangle up by 10 pixels, so the mark stands above the repetition.
    OffsetRect(&rep, 0, -10);
    dc->DrawText(Text(kTimeshiftText, "TS").c_str(), &rep, DT_SINGLELINE | DT_VCENTER);
  }
  // The device context must not keep one of the three local fonts selected, as they are destroyed
  // when this method ends.
  dc->SelectObject(old);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldColour);
}

void CEPGDlg::OnRemove() {
  if (struct_ExtendedRecordList* record = SelectedRecord()) {
    if (RemoveRecord(record) >= 0) {
      SortRecords();
      // The removed record's item still points to it, so the list is rebuilt at once.
      FillRecordList(nullptr);
    }
    // The recorder is armed again, since the removed record may have been the one it was waiting
    // for.
    if (IsRecorderOpen()) ArmRecorder();
  }
  m_bListEdited = 1;
  UpdateRecordButtons();
}

void CEPGDlg::OnEdit() {
  struct_ExtendedRecordList* record = SelectedRecord();
  if (!record) return;
  int step = 0;
  {
    CEPGManualEditDlg dialog(record, this, this);
    // Points to a local dialog, and only while it runs. RemoveRecordsWithTimes uses it to close
    // the dialog from outside, so it is cleared before the dialog goes.
    m_pEditDialog = &dialog;
    if (dialog.DoModal() == IDOK) {
      RecordListChanged();
      SortRecords();
      FillRecordList(record);
      m_bListEdited = 1;
    }
    // Read whatever button closed the dialog, and while the dialog still exists.
    step = dialog.GetStepCommand();
    m_pEditDialog = nullptr;
  }
  if (IsRecorderOpen()) ArmRecorder();
  // Posted so that this method returns before the neighbouring record is opened; a direct call
  // would nest one edit dialog in the other for each step.
  if (step && m_hWnd) ::PostMessage(m_hWnd, WM_EPG_STEP_RECORD, static_cast<WPARAM>(step), 0);
}

// Continues from OnEdit: moves the selection down for the next button and up otherwise, then opens
// the record found there. The steps end where the list does.
void CEPGDlg::OnStepRecordSelection(int step) {
  if (!m_pRecordList || !m_pRecordList->GetView()) return;
  CJX_JXTLCView* view = m_pRecordList->GetView();
  CJX_JXTLCViewItem* selected = m_pRecordList->GetFirstSelectedItem();
  if (!selected) return;
  m_pRecordList->SelectItem(selected, false, false);
  CJX_JXTLCViewItem* next = step == IDC_MANUAL_NEXT ? view->GetNextItem(selected) : view->GetPrevItem(selected);
  if (!next) return;
  m_pRecordList->SelectItem(next, true, false);
  view->MarkItem(next);
  ::PostMessage(m_hWnd, WM_COMMAND, IDC_EPG_EDIT, 0);
}

void CEPGDlg::OnManualProgramming() {
  // A cancelled dialog leaves the number of records as it was, and then the list does not count as
  // edited.
  const size_t before = Records().size();
  OnNewManualRecording();
  if (Records().size() != before) m_bListEdited = 1;
  UpdateRecordButtons();
}

// The new record belongs to this method until InsertRecord. On Cancel its contents are cleared
// first and then the record itself is deleted.
void CEPGDlg::OnNewManualRecording() {
  auto* record = new struct_ExtendedRecordList();
  record->nChannel = 0;
  int result = IDCANCEL;
  {
    // The recorder's window is the parent when this dialog has no window of its own.
    CEPGManualEditDlg dialog(record, m_hWnd ? static_cast<CWnd*>(this) : GetRecorderWindow(), this);
    dialog.SetOpenedForNew(true);
    result = static_cast<int>(dialog.DoModal());
  }
  if (result != IDOK) {
    ClearRecordEntry(record);
    delete record;
    return;
  }
  InsertRecord(record);
  SortRecords();
  FillRecordList(record);
  if (IsRecorderOpen()) ArmRecorder();
}

void CEPGDlg::RemoveRecordsWithTimes(const CTime& start, const CTime& end) {
  // An open edit dialog works on one of these records, so it is cancelled first. SendMessage
  // returns only after the cancel has been handled, before any record goes.
  if (m_pEditDialog && m_pEditDialog->GetSafeHwnd())
    ::SendMessage(m_pEditDialog->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  CExtRecCtrl::RemoveRecordsWithTimes(start, end);
}

// With this answer AddRecordFromProgramme leaves the record's device strings unset and uses the TV
// recording folder.
bool CEPGDlg::GetCaptureDevices(std::string*, std::string*) const { return false; }

// Callers take 1 as the first button, Yes, and any other result as No.
int CEPGDlg::Ask(UINT messageId) { return Req::AskTwoChoicesById(messageId, kYesButton, kNoButton); }

void CEPGDlg::OnOK() {
  // Accepting makes the current list final: the copy goes, the list is written, and only then is
  // the window destroyed.
  DiscardRecordListBackup();
  WriteRecorderRegistry(this);
  DestroyWindow();
}

void CEPGDlg::OnCancel() {
  // The question is asked only after a change. Any answer but Yes keeps the changes; an unchanged
  // list goes straight on to the restore.
  if (m_bListEdited && Ask(kDiscardQuestion) != 1) {
    // The changes stay, and so does the copy.
    WriteRecorderRegistry(this);
    DestroyWindow();
    return;
  }
  RestoreRecordListBackup();
  // Written after the restore, so that the stored list is the one from before the dialog opened.
  WriteRecorderRegistry(this);
  DestroyWindow();
}

// Turns a guide programme into a single planned recording: checks the start and overlaps, then
// fills in times, channel, title and file name, and inserts it. The caller's channel goes before
// the map's current one. Works without the dialog's window too.
void CEPGDlg::AddRecordFromProgramme(EventListEntry* entry, CHANNEL_LIST_ENTRY* channel, const char* channelName,
                                     CWnd* parent) {
  if (!entry || !entry->Event) return;
  const TJXEvent& event = *entry->Event;
  // The start must be more than 10 seconds ahead: at 20:00:00 a programme starting at 20:00:10 is
  // refused and one at 20:00:11 accepted.
  if (!(event.start > JxRecorderNow().GetTime() + 10)) {
    ShowMessageById(kStartPassedMessage, MB_OK);
    return;
  }
  const int correction = ProgramSettings.RecordEndTimeCorrection;
  // The correction is in minutes, so 5 moves the end by 300 seconds. The overlap test uses the
  // corrected end, as the recording will.
  const CTime start(event.start), end(event.end + correction * 60);
  if (IsTimeRangePlanned(start, end) && Ask(kOverlapQuestion) != 1) return;
  // Without a window the user cannot see the new entry appear in the list, so a message tells of
  // it.
  if (!m_hWnd) {
    CFlexReq confirm(parent, 1);
    confirm.SetButtonTextByIdArgs(0, kOkButton, nullptr, 0);
    confirm.SetTextByIdArgs(kInsertedMessage, nullptr, 0);
    confirm.SetDontShowAgainMode(2, kRecordAddedKey);
    confirm.SetFlags(0x2000);
    confirm.Run();
  }
  auto* record = new struct_ExtendedRecordList();
  record->pStartTime = new CTime(start);
  record->pEndTime = new CTime(end);
  // Stays -1 if there is no channel map; a map without a usable channel gives 0.
  record->nChannel = -1;
  record->nContinuity = CONTINUITY_ONCE;
  if (CChannelMap* map = ChannelMap()) {
    CHANNEL_LIST_ENTRY* used = channel ? channel : map->RefreshCurrentChannel();
    const char* name = channel && channelName && *channelName ? channelName : (used ? used->szName : "");
    record->nChannel = used ? static_cast<int32_t>(map->GetChannelKey(used)) : 0;
    std::snprintf(record->szChannelName, sizeof record->szChannelName, "%s", name);
  }
  std::string title = event.text[EPG_TEXT_TITLE];
  if (!title.empty()) {
    // The cleaning works in place and needs a writable buffer with a terminator.
    std::vector<char> buffer(title.begin(), title.end());
    buffer.push_back(0);
    RemoveInvalidFileNameChars(buffer.data());
    title = buffer.data();
    JxSetRecordString(record->pszTitle, title.c_str());
  }
  std::string video, audio;
  const bool devices = GetCaptureDevices(&video, &audio);
  if (devices) {
    JxSetRecordString(record->pszCaptureDeviceVideo, video.c_str());
    JxSetRecordString(record->pszCaptureDeviceAudio, audio.c_str());
  }
  // The file: the default folder of planned recordings when it is chosen,
  // else the TV recording folder; the cleaned title inside it.
  std::string folder = ProgramSettings.MyTVPath;
  if (devices && (ProgramSettings.VidRecFlags & kVidRecDefaultRecordFolder) && !DefaultRecordFolder().empty())
    folder = DefaultRecordFolder();
  // A programme without a title, or with nothing left of it after cleaning, is filed as
  // "Recording".
  std::string file = JxRecordingFileForTitle(folder, title.empty() ? "Recording" : title);
  if (!file.empty()) {
    char path[MAX_PATH] = {};
    std::snprintf(path, sizeof path, "%s", file.c_str());
    ChangeFileExtension(path, ".JXV", true);
    std::error_code error;
    // Despite its name, `unique` is true when the name is already taken and a unique one has to be
    // made. Files with either extension count.
    bool unique = fs::exists(path, error);
    if (!unique) {
      ChangeFileExtension(path, ".MPG", true);
      struct_ExtendedRecordList* other = nullptr;
      // A planned recording has no file yet, so the other records' names are searched as well.
      unique = fs::exists(path, error) || FindRecordByFileName(path, &other);
    }
    // Set before MakeUniqueFileName, which takes the name from the record.
    JxSetRecordString(record->pszFileName, path);
    if (unique) {
      MakeUniqueFileName(record, nullptr);
      char bare[MAX_PATH] = {};
      RemoveFileExtension(bare, record->pszFileName);
      JxSetRecordString(record->pszFileName, bare);
    }
  }
  InsertRecord(record);
  SortRecords();
  FillRecordList(record);
  if (IsRecorderOpen()) ArmRecorder();
  UpdateRecordButtons();
}

// ---------------------------------------------------------------- details

void ShowProgrammeInfoDialog(CWnd* parent, CJXEPG* guide, DWORD channelKey, EventListEntry* entry, bool recordAtOnce) {
  // Any missing piece ends the call without a message: guide, key, entry, timer dialog, open
  // recorder or channel map.
  if (!guide || !channelKey || !entry || !entry->Event) return;
  CEPGDlg* timer = GetEPGDialog();
  CChannelMap* map = timer ? timer->ChannelMap() : nullptr;
  if (!timer || !timer->IsRecorderOpen() || !map) return;
  CHANNEL_LIST_ENTRY* channel = map->FindChannelByKey(channelKey, 0);
  // The top byte marks a key from the guide's table and the low 24 bits are the number in it. The
  // map does not know such keys, so the channel is found by its name.
  if (!channel && (channelKey & 0xFF000000) == kTableChannelKeyBase) {
    // A channel the guide's table names: the map's channel of that name.
    char name[256] = {};
    if (guide->GetTableChannelName(name, sizeof name, static_cast<int>(channelKey & 0xFFFFFF))) {
      // GetNextChannel goes on from a shared cursor, so it is put back to the start first. The
      // loop runs to the end, but the first match is the one kept.
      map->ResetChannelCursor();
      while (CHANNEL_LIST_ENTRY* e = map->GetNextChannel(0))
        if (!channel && std::strcmp(e->szName, name) == 0) channel = e;
    }
  }
  bool record = recordAtOnce;
  // The dialog may replace the channel, which is why its address is passed. Only its OK means
  // record.
  if (!record) record = timer->RunProgrammeDetails(parent, entry, &channel) == IDOK;
  if (!record) return;
  // Tested after the dialog, as the programme may have begun while the details were open.
  // AddRecordFromProgramme tests again and asks for 10 seconds more.
  if (!(entry->Event->start > JxRecorderNow().GetTime())) {
    ShowMessageById(kStartPassedMessage, MB_OK);
    return;
  }
  // Still null if neither the key nor the name led to a channel and the user chose none.
  if (!channel) {
    ShowMessageById(5884, MB_OK);
    return;
  }
  // The empty name makes AddRecordFromProgramme take the channel's own name.
  timer->AddRecordFromProgramme(entry, channel, "", parent);
  timer->MarkListEdited();
}

DWORD CEPGDlg::ShowGuideOverview(CWnd* parent) {
  if (!m_pGuide) return 0;
  CEPGOverView overview(parent);
  overview.SetGuide(m_pGuide);
  overview.DoModal();
  // The channel chosen to watch there is tuned.
  const DWORD key = overview.ChosenChannelKey();
  if (CChannelMap* map = ChannelMap(); key && map)
    if (CHANNEL_LIST_ENTRY* channel = map->FindChannelByKey(key, 0); channel && SUCCEEDED(map->SelectChannel(channel, false)))
      OnChannelChanged();
  // Returned even when the channel could not be found or tuned.
  return key;
}

// `channel` goes both ways: it presets the dialog's choice and receives the user's, but only on
// OK, so after a cancel the caller's value is unchanged. It may be null.
int CEPGDlg::RunProgrammeDetails(CWnd* parent, EventListEntry* entry, CHANNEL_LIST_ENTRY** channel) {
  CEPGExtendedInfoDlg dialog(entry, parent);
  dialog.SetChannelMap(ChannelMap());
  CHANNEL_LIST_ENTRY* preset = channel ? *channel : nullptr;
  dialog.SetSelectedChannel(preset);
  dialog.SetChannelName(preset ? preset->szName : "");
  const int result = static_cast<int>(dialog.DoModal());
  if (result == IDOK && channel) *channel = dialog.GetSelectedChannel();
  return result;
}
