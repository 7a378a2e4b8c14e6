/*
 * Searches the guide's store by keyword or lists its tips, and shows the matches in a sortable
 * list on a dialog page. RunSearch passes criteria to the store, whose match callback finds the
 * page through g_pEPGSearchDlg and adds one row per match through AddResult. Rows only point at
 * the store's entries, and sorting compares the events behind them rather than the displayed text.
 * The keyword field doubles as the place of a prompt, so m_nHasUserText records whether its
 * content is the user's. The result list is created in OnInitDialog and may be absent, which is
 * why the methods test for it.
 */
#include "tv/epg/EpgSearchDlg.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/files/ProgramFolders.h"
#include "core/text/ResString.h"
#include "gui/controls/edit/CJX_Edit.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "outside/jxtlc/JXTreeList.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXTreeListViewTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "platform/ui/User.h"
#include "records/ChannelList.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/EpgDrawing.h"

CEPGSearchDlg* g_pEPGSearchDlg = nullptr;

namespace {

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kSkinFile = "vcr/CEPGOverViewSearch.ini";
constexpr const char* kControlsFile = "jxgui4_0_controls.ini";
constexpr const char* kTreeListTemplate = "JXGUITreeList";
constexpr int kFirstColumnInset = 4;
constexpr UINT kPromptText = 2612;
constexpr UINT kNoResultsText = 5878;
constexpr UINT kColumnNames = 6000;

std::string Text(UINT id, const char* fallback) { return GetResStringOrDefault(static_cast<int>(id), fallback); }

// The locale's order of two texts without case.
int CompareNoCase(const std::string& a, const std::string& b) {
  std::string la = a, lb = b;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which plain char can hold for accented letters.
  for (char& c : la) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : lb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const int result = std::strcoll(la.c_str(), lb.c_str());
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Compares instead of subtracting, so wide time values can neither overflow nor lose their sign
// when narrowed to int.
template <class T>
int Order(T a, T b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Gives the control's rectangle in the dialog's client coordinates, ready for SetWindowPos on a
// child. A missing control gives an empty rectangle at 0,0.
RECT ClientRectOf(HWND dialog, int id) {
  RECT r{};
  if (HWND item = ::GetDlgItem(dialog, id)) {
    ::GetWindowRect(item, &r);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  }
  return r;
}

}  // namespace

// ---------------------------------------------------------------- items

bool CEPGSearchDlgJXTLCItem::GetColumnText(LPARAM column, char* buffer, int size) {
  // The "No results" row has no entry, so it answers false for every column and shows only its own
  // text.
  if (!buffer || size <= 0 || !m_pEntry || !m_pEntry->Event) return false;
  const TJXEvent& e = *m_pEntry->Event;
  std::string text;
  switch (column) {
    case EPG_SEARCH_COLUMN_TITLE:
      text = e.text[EPG_TEXT_TITLE];
      break;
    case EPG_SEARCH_COLUMN_TIME:
      text = FormatLocaleTime(CTime(e.start), kTimeNoSeconds).GetString();
      break;
    case EPG_SEARCH_COLUMN_DATE:
      text = FormatLocaleShortDate(CTime(e.start)).GetString();
      break;
    case EPG_SEARCH_COLUMN_DURATION: {
      char minutes[32] = {};
      // Whole minutes, with leftover seconds dropped: 5430 seconds become "90 Min.".
      std::snprintf(minutes, sizeof minutes, "%d Min.", static_cast<int>((e.end - e.start) / 60));
      text = minutes;
      break;
    }
    // The channel column ends here too: its name is the item's own text, given to the base class
    // at construction.
    default:
      return false;
  }
  // strncpy leaves a text that is too long unterminated, so the last byte is set by hand; a buffer
  // of 8 shows at most 7 characters.
  std::strncpy(buffer, text.c_str(), static_cast<size_t>(size) - 1);
  buffer[size - 1] = 0;
  return true;
}

// ---------------------------------------------------------------- list

void CEPGSearchDlgJXTLC::OnItemActivated(CJX_JXTLCViewItem* item, const POINT* point) {
  CJX_JXTLCBaseListbox::OnItemActivated(item, point);
  // The row may be the "No results" line; ShowDetails ignores rows without an entry.
  if (m_pPage) m_pPage->ShowDetails(item);
}

void CEPGSearchDlgJXTLC::OnSelectionChanged(int type) {
  CJX_JXTLCBaseListbox::OnSelectionChanged(type);
  if (m_pPage) m_pPage->UpdateMoreInfo();
}

void CEPGSearchDlgJXTLC::OnKeyNotify(const JXTLKeyRecord* record) {
  CJX_JXTLCBaseListbox::OnKeyNotify(record);
  // Posted rather than called, so the list finishes its key handling first. The message then
  // reaches the page's OnCommand just like a click on the button.
  if (record && record->nKey == VK_RETURN && m_pPage && m_pPage->GetSafeHwnd())
    ::PostMessage(m_pPage->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_EPG_SEARCH_MORE_INFO, BN_CLICKED), 0);
}

// Rows of another type or without an event are left to the base class, as are unknown keys. The
// page's own comparisons return ascending order; the direction is only passed on to the base.
int CEPGSearchDlgJXTLC::CompareItems(CJX_JXTLCViewItem* a, CJX_JXTLCViewItem* b, int key, int direction) {
  auto* x = dynamic_cast<CEPGSearchDlgJXTLCItem*>(a);
  auto* y = dynamic_cast<CEPGSearchDlgJXTLCItem*>(b);
  const TJXEvent* ex = x && x->Entry() ? x->Entry()->Event.get() : nullptr;
  const TJXEvent* ey = y && y->Entry() ? y->Entry()->Event.get() : nullptr;
  if (!ex || !ey) return CJX_JXTLCBaseListbox::CompareItems(a, b, key, direction);
  switch (key) {
    case EPG_SEARCH_COLUMN_TITLE:
      return CompareNoCase(ex->text[EPG_TEXT_TITLE], ey->text[EPG_TEXT_TITLE]);
    case EPG_SEARCH_COLUMN_CHANNEL:
      return CompareNoCase(x->ChannelName(), y->ChannelName());
    case EPG_SEARCH_COLUMN_TIME:
    case EPG_SEARCH_COLUMN_DATE:
      // Time and date share one key, the full start moment: 20:15 today sorts before 06:00
      // tomorrow even in the time column.
      return Order(ex->start, ey->start);
    case EPG_SEARCH_COLUMN_DURATION:
      return Order(ex->end - ex->start, ey->end - ey->start);
    default:
      return CJX_JXTLCBaseListbox::CompareItems(a, b, key, direction);
  }
}

// RunSearch asks for the same key and direction after each search that found something. New rows
// need sorting although neither has changed, so that case sorts the items directly.
void CEPGSearchDlgJXTLC::SortForPage(int key, int direction) {
  if (GetSortKey() == key && GetSortDirection() == direction && !IsTemporarySortPending())
    SortChildItems(nullptr);
  else
    SortBy(key, direction);
}

// ---------------------------------------------------------------- page

CEPGSearchDlg::CEPGSearchDlg(CJXEPG* guide, CWnd* parent, int mode, CEPGSearchHost* host)
    : CRemoteControlDialog<CJXPirv_BeautyDialog>(IDD_EPG_SEARCH, parent),
      m_pGuide(guide),
      m_pHost(host),
      m_nSearchMode(mode) {
  // Without an open guide dialog the map stays null until SetChannelMap is called, and AddResult
  // then names every channel "...".
  if (CEPGDlg* timer = GetEPGDialog()) m_pChannelMap = timer->ChannelMap();
  g_pEPGSearchDlg = this;
}

CEPGSearchDlg::~CEPGSearchDlg() {
  // The list's window is destroyed while the list object and this page still exist, because the
  // list's handlers call back into the page.
  if (m_pResultList) m_pResultList->DestroyWindow();
  m_pResultList.reset();
  // Cleared only if it still names this page, so destroying an older page does not cut a newer one
  // off from its results.
  if (g_pEPGSearchDlg == this) g_pEPGSearchDlg = nullptr;
}

std::string CEPGSearchDlg::ColumnWidths(int width) {
  // The title takes a third and the other four columns share the rest. A width of 900 gives
  // "0,150,300,150,150,150"; at 1000 the rounding leaves 3 pixels unused. The leading 0 hides the
  // unnamed first column.
  const int title = width / 3;
  const int other = (width - title) / 4;
  char text[96] = {};
  // Display order: channel, title, date, time, duration.
  std::snprintf(text, sizeof text, "0,%d,%d,%d,%d,%d", other, title, other, other, other);
  return text;
}

BOOL CEPGSearchDlg::OnInitDialog() {
  const BOOL result = CRemoteControlDialog<CJXPirv_BeautyDialog>::OnInitDialog();
  const std::pair<const char*, int> names[] = {{"IDC_EPG_SEARCH_START", IDC_EPG_SEARCH_START},
                                               {"IDC_EPG_SEARCH_MORE_INFO", IDC_EPG_SEARCH_MORE_INFO},
                                               {"IDOK", IDOK},
                                               {"IDC_EPG_SEARCH_HELP", IDC_EPG_SEARCH_HELP},
                                               {"IDC_EPG_SEARCH_LABEL", IDC_EPG_SEARCH_LABEL}};
  for (const auto& [name, id] : names) AddControlEntry(name, id, nullptr, nullptr);
  LoadDialogSkin(kSkinFile, false, kSkinFolder, true);
  PlaceKeywordText();
  ::GetClientRect(m_hWnd, &m_rcPage);
  m_pParent = GetParent();
  // The list has to exist before the first search, since AddResult refuses matches without it.
  CreateResultList();
  ShowPrompt();
  if (m_pGuide) {
    // The opening search uses the page's bare mode; the text bit is added only in OnStartSearch.
    RunSearch(m_nSearchMode, "");
    UpdateMoreInfo();
  }
  return result;
}

void CEPGSearchDlg::CreateResultList() {
  const RECT r = ClientRectOf(m_hWnd, IDC_EPG_SEARCH_PLACE);
  auto list = std::make_unique<CEPGSearchDlgJXTLC>(this);
  // Zero means the list was created. On failure the local pointer frees the object and
  // m_pResultList stays null, leaving a page without results.
  if (list->CreateTreeList(m_hWnd, IDC_EPG_SEARCH_RESULTS, r) != 0 || !list->GetView()) return;
  char folder[MAX_PATH] = {};
  GetPathInProgramFolder(folder, kSkinFolder, sizeof folder);
  CJXTreeListViewTemplate settings;
  if (CJXControlTemplateCacheEntry* controls = GetControlTemplateCacheEntry(folder, kControlsFile))
    if (ReadTreeListViewTemplate(controls, kTreeListTemplate, &settings)) {
      // The results are one flat list: the tree lists' connector lines
      // would draw a hierarchy that is not there. The root indent stays,
      // as narrow as brings the channel names under the header's
      // "Channel", which the header writes 5 pixels inside its column (the
      // column starts a pixel before the rows).
      settings.dwFlagsToRemove |= JXTLS_HASLINES;
      settings.dwFlagsToAdd |= JXTLS_ROOTINDENT;
      TakeLabelFont(settings);
      list->ApplyViewSettings(&settings);
      list->GetView()->SetIndent(kFirstColumnInset);
    }
  // m_TreeListBoxes holds a plain pointer while m_pResultList takes ownership. LayoutResultList
  // works through m_pResultList, so it can only follow the move.
  m_TreeListBoxes.push_back(list.get());
  m_pResultList = std::move(list);
  LayoutResultList();
}

// A template without a font of its own would leave the rows and the header
// in the system's larger face: they write in the page's label face instead.
void CEPGSearchDlg::TakeLabelFont(CJXTreeListViewTemplate& settings) const {
  HWND label = ::GetDlgItem(m_hWnd, IDC_EPG_SEARCH_LABEL);
  HFONT font = label ? reinterpret_cast<HFONT>(::SendMessage(label, WM_GETFONT, 0, 0)) : nullptr;
  LOGFONT face{};
  // GetObject returns the number of bytes it filled in; anything but a full LOGFONT leaves the
  // template as it was.
  if (!font || ::GetObject(font, sizeof face, &face) != sizeof face) return;
  // Rows and header are tested separately, so a template that sets only one font keeps it and
  // takes the label's face for the other.
  if (!(settings.dwSetMask & JXTVT_SET_FONT)) {
    settings.lfFont = face;
    settings.dwSetMask |= JXTVT_SET_FONT;
  }
  if (!(settings.dwSetMask & JXTVT_SET_HEADERFONT)) {
    settings.lfHeaderFont = face;
    settings.dwSetMask |= JXTVT_SET_HEADERFONT;
  }
}

void CEPGSearchDlg::LayoutResultList() {
  if (!m_pResultList || !m_pResultList->GetView()) return;
  CJX_JXTLCView* view = m_pResultList->GetView();
  // The placeholder control only marks the area; the list's window is laid exactly over it.
  const RECT place = ClientRectOf(m_hWnd, IDC_EPG_SEARCH_PLACE);
  if (HWND control = view->GetControlWindow())
    ::SetWindowPos(control, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  RECT client{};
  if (HWND control = view->GetControlWindow()) ::GetClientRect(control, &client);
  // Measured after the move, so the columns fit the space inside the list's borders. The
  // placeholder's width stands in when the client area is empty.
  const int width = client.right > 0 ? client.right : place.right - place.left;
  // The order, width and name lists run in parallel, in display order: identifiers 0, 2, 1, 4, 3,
  // 5 are the empty column, channel, title, date, time and duration. A new or moved column has to
  // change in all three, and the name resource has to keep this order.
  const std::string names = "\"\"," + Text(kColumnNames, "\"Channel\",\"Name of show\",\"Date\",\"Time\",\"Duration\"");
  view->SetColumns("0,2,1,4,3,5", ColumnWidths(width).c_str(), names.c_str());
}

void CEPGSearchDlg::PlaceKeywordText() {
  HWND edit = ::GetDlgItem(m_hWnd, IDC_EPG_SEARCH_NAME), label = ::GetDlgItem(m_hWnd, IDC_EPG_SEARCH_LABEL);
  if (!edit) return;
  // Without a label font the edit keeps its own. The fitting comes afterwards because the line
  // height depends on the font.
  if (HFONT font = label ? reinterpret_cast<HFONT>(::SendMessage(label, WM_GETFONT, 0, 0)) : nullptr)
    ::SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  FitEditLineToBox(edit, false);
}

void CEPGSearchDlg::ShowPrompt() {
  // Shown if the resource is missing: "RC String 2612 not found.". The prompt shares the field
  // with the keyword but leaves m_nHasUserText alone, so it is not taken for a search text.
  char prompt[64] = {};
  std::snprintf(prompt, sizeof prompt, "RC String %i not found.", static_cast<int>(kPromptText));
  ::SetDlgItemText(m_hWnd, IDC_EPG_SEARCH_NAME, Text(kPromptText, prompt).c_str());
}

void CEPGSearchDlg::EnableControls(bool on) {
  // "More info..." is left out because its state depends on the selection, which UpdateMoreInfo
  // handles.
  for (int id : {IDOK, IDC_EPG_SEARCH_HELP, IDC_EPG_SEARCH_START, IDC_EPG_SEARCH_NAME})
    if (HWND item = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(item, on);
  if (m_pHost) m_pHost->RebuildNavigation();
}

void CEPGSearchDlg::UpdateMoreInfo() {
  const bool selected = m_pResultList && m_pResultList->GetFirstSelectedItem();
  if (HWND item = ::GetDlgItem(m_hWnd, IDC_EPG_SEARCH_MORE_INFO)) ::EnableWindow(item, selected);
}

bool CEPGSearchDlg::AddResult(EventListEntry* entry, DWORD channelKey) {
  if (!m_pResultList || !m_pResultList->GetView() || !entry || !entry->Event || !m_pGuide) return false;
  std::string name = "...";
  if (m_pChannelMap && channelKey) {
    // The top byte of the key marks a table channel, and the lower 24 bits are its number: lower
    // bits of 0x00002A ask for table channel 42. Other keys are looked up in the channel map, and
    // an unknown one keeps "...".
    if ((channelKey & 0xFF000000) == kTableChannelKeyBase) {
      char table[256] = {};
      if (m_pGuide->GetTableChannelName(table, sizeof table, static_cast<int>(channelKey & 0xFFFFFF))) name = table;
    } else if (CHANNEL_LIST_ENTRY* channel = m_pChannelMap->FindChannelByKey(channelKey, 0)) {
      name = channel->szName;
    }
  }
  // The row stores the entry pointer without copying the event, so the entry has to outlive the
  // row.
  m_pResultList->GetView()->InsertItem(new CEPGSearchDlgJXTLCItem(entry, channelKey, name), nullptr, nullptr);
  return true;
}

void CEPGSearchDlg::RunSearch(int mode, const std::string& text) {
  // The start button and keyword field are disabled until the end, so they cannot start a second
  // search during this one.
  EnableControls(false);
  if (m_pResultList) m_pResultList->DeleteAllItems();
  {
    HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    if (m_pGuide) {
      EpgSearchCriteria criteria;
      criteria.Mode = mode;
      criteria.Text = text;
      criteria.From = m_From.GetTime();
      criteria.To = m_To.GetTime();
      // The lambda captures nothing and goes through the global pointer, so matches land on the
      // page constructed last.
      criteria.OnMatch = [](EventListEntry* entry, DWORD key) {
        if (g_pEPGSearchDlg) g_pEPGSearchDlg->AddResult(entry, key);
      };
      // The list is examined as soon as this returns, so the matches have to be delivered during
      // the call; otherwise the "No results" row would appear.
      m_pGuide->SearchEvents(criteria);
    }
    ::SetCursor(old);
  }
  if (m_pResultList && m_pResultList->GetView()) {
    CJX_JXTLCView* view = m_pResultList->GetView();
    if (CJX_JXTLCViewItem* first = view->GetFirstItem()) {
      m_pResultList->SortForPage(EPG_SEARCH_COLUMN_CHANNEL, 0);
      // Fetched again because sorting may have put another row on top.
      first = view->GetFirstItem();
      m_pResultList->SelectItemEx(first, true, false);
      if (view->GetControl()) view->GetControl()->EnsureVisible(first->m_hItem);
    } else {
      // The null entry keeps this row inert: it has no event to show in the columns or in the
      // details.
      view->InsertItem(new CEPGSearchDlgJXTLCItem(nullptr, 0, Text(kNoResultsText, "No results")), nullptr, nullptr);
    }
    ::InvalidateRect(view->GetControlWindow(), nullptr, TRUE);
  }
  EnableControls(true);
  UpdateMoreInfo();
}

void CEPGSearchDlg::OnStartSearch() {
  if (!::GetDlgItem(m_hWnd, IDC_EPG_SEARCH_NAME) || !m_pGuide || !m_pResultList) return;
  std::string text;
  // The keyword being typed counts as the user's even before the edit loses
  // the focus (Enter in the edit).
  HWND edit = ::GetDlgItem(m_hWnd, IDC_EPG_SEARCH_NAME);
  if (::GetFocus() == edit) {
    // Only the first character matters here, so a few bytes are enough; the keyword itself is read
    // below into the larger buffer.
    char typed[8] = {};
    ::GetWindowText(edit, typed, sizeof typed);
    m_nHasUserText = typed[0] ? 1 : 0;
  }
  // When the user has typed nothing the field holds the prompt, so it is not read and the text
  // stays empty.
  if (m_nHasUserText) {
    char typed[1024] = {};
    ::GetDlgItemText(m_hWnd, IDC_EPG_SEARCH_NAME, typed, sizeof typed);
    text = typed;
  }
  int mode = m_nSearchMode;
  // The search page always carries the text bit, even with an empty keyword. The tip list, mode 6,
  // gets it only when a keyword narrows the tips.
  if (!text.empty() || m_nSearchMode == kEpgSearchPage) mode |= EpgSearchCriteria::kText;
  RunSearch(mode, text);
}

void CEPGSearchDlg::ShowDetails(CJX_JXTLCViewItem* item) {
  // The cast gives null for a null item too, so OnCommand can pass the selected item without
  // checking that there is one.
  auto* found = dynamic_cast<CEPGSearchDlgJXTLCItem*>(item);
  if (!found || !found->Entry()) return;
  ShowProgrammeInfoDialog(this, m_pGuide, found->ChannelKey(), found->Entry(), false);
}

BOOL CEPGSearchDlg::PreTranslateMessage(MSG* msg) {
  // Enter on the results is the list's own key (it shows the programme's
  // details), not the page's OK ("Back").
  const bool enter = (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) ||
                     (msg->message == WM_CHAR && msg->wParam == '\r');
  if (enter && m_pResultList && m_pResultList->GetView()) {
    HWND list = m_pResultList->GetView()->GetControlWindow();
    // FALSE lets the message go on to the list's window instead of the dialog's key handling.
    // IsChild covers windows nested inside the list.
    if (list && (msg->hwnd == list || ::IsChild(list, msg->hwnd))) return FALSE;
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::PreTranslateMessage(msg);
}

void CEPGSearchDlg::OnOK() {
  // Enter in the keyword field arrives here as the page's OK, so the focus decides between
  // searching and going back. The base OnOK is not called, so the dialog does not end itself.
  HWND focus = ::GetFocus();
  if (focus && focus == ::GetDlgItem(m_hWnd, IDC_EPG_SEARCH_NAME)) {
    OnStartSearch();
    return;
  }
  if (m_pHost) m_pHost->ShowProgrammeGrid();
}

BOOL CEPGSearchDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Gaining focus empties the field if it holds only the prompt; losing it records whether
  // anything was typed and restores the prompt if not. A typed keyword survives both.
  if (id == IDC_EPG_SEARCH_NAME && (code == EN_SETFOCUS || code == EN_KILLFOCUS)) {
    if (code == EN_KILLFOCUS) {
      char typed[8] = {};
      ::GetDlgItemText(m_hWnd, IDC_EPG_SEARCH_NAME, typed, sizeof typed);
      m_nHasUserText = typed[0] ? 1 : 0;
      if (!m_nHasUserText) ShowPrompt();
    } else if (!m_nHasUserText) {
      ::SetDlgItemText(m_hWnd, IDC_EPG_SEARCH_NAME, "");
    }
    return TRUE;
  }
  if (code == BN_CLICKED || code == 0) {
    switch (id) {
      case IDC_EPG_SEARCH_START:
        OnStartSearch();
        return TRUE;
      // Reached by the button and by the command the list posts on Enter.
      case IDC_EPG_SEARCH_MORE_INFO:
        if (m_pResultList) ShowDetails(m_pResultList->GetFirstSelectedItem());
        return TRUE;
      default:
        break;
    }
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::OnCommand(wParam, lParam);
}

LRESULT CEPGSearchDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CRemoteControlDialog<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
  if (message == WM_SIZE) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // An all-zero m_rcPage means no earlier size is known; the new size is then only recorded as
    // the base for the next change.
    if (m_rcPage.right || m_rcPage.bottom) {
      // Growing from 800x600 to 900x650 gives dx 100 and dy 50: the placeholder grows by both,
      // "More info..." moves down 50, and Help and OK move right 100 and down 50.
      const int dx = client.right - m_rcPage.right, dy = client.bottom - m_rcPage.bottom;
      if (HWND place = ::GetDlgItem(m_hWnd, IDC_EPG_SEARCH_PLACE)) {
        const RECT r = ClientRectOf(m_hWnd, IDC_EPG_SEARCH_PLACE);
        ::SetWindowPos(place, nullptr, 0, 0, std::max<LONG>(1, r.right - r.left + dx),
                       std::max<LONG>(1, r.bottom - r.top + dy), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      for (int id : {IDC_EPG_SEARCH_MORE_INFO, IDC_EPG_SEARCH_HELP, IDOK}) {
        HWND item = ::GetDlgItem(m_hWnd, id);
        if (!item) continue;
        const RECT r = ClientRectOf(m_hWnd, id);
        ::SetWindowPos(item, nullptr, r.left + (id == IDC_EPG_SEARCH_MORE_INFO ? 0 : dx), r.top + dy, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
    }
    m_rcPage = client;
    // Has to follow the placeholder's resizing, because the list takes its position and column
    // widths from it.
    LayoutResultList();
  }
  return result;
}
