/*
 * Runs the guide's main window, which shows one page at a time, the programme grid or the search
 * and tips page, and drives the guide's updates. A menu choice goes through OnUpdateCommand to
 * StartEPGDataRequest, which starts a request and a timer; OnTimer then polls the guide, takes
 * over the results and moves on to the next DVB channel or calls EndUpdate. m_nUpdateMode tells an
 * online update (1) from a DVB one (0), and just the DVB one can be cancelled. While the guide is
 * still loading at the start, a second timer waits for it and finishes the preparation that
 * OnInitDialog had to leave out.
 */
#include "tv/epg/EpgOverView.h"

#include <cstdio>
#include <string>

#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "gui/controls/progress/CJX_ProgressCtrl.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/layout/RemoteControlConsumer.h"
#include "outside/jxtlc/JXTreeListCtrl.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "platform/ui/Menus.h"
#include "platform/ui/User.h"
#include "tv/epg/EpgDrawing.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/EpgInterface.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/EpgSettingsDlg.h"
#include "tv/epg/RecorderClock.h"

namespace {

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kSkinFile = "vcr/CEPGOverView.ini";
constexpr const char* kControlsFile = "jxgui4_0_controls.ini";
constexpr int kCaptionId = 5831;
constexpr int kHelpId = 57670;
constexpr UINT kClosingRefused = 7347;
constexpr UINT kNoMarkedChannels = 5839;
constexpr UINT kChannelCounter = 7345;
constexpr UINT kBeingUpdated = 5710;

std::string Text(UINT id, const char* fallback) { return GetResStringOrDefault(static_cast<int>(id), fallback); }

// A table string with its "%s" and "%d" filled in order from `values`.
std::string Fill(const std::string& format, const std::vector<std::string>& values) {
  // The texts come from a string table, so the number of placeholders may differ from the number
  // of values: a placeholder too many becomes nothing, a value too many is dropped. "%s: %d%%"
  // with "A" and "50" gives "A: 50%".
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd')) {
      if (next < values.size()) out += values[next++];
      ++i;
    } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace

CEPGOverView::CEPGOverView(CWnd* parent, const std::string& channelTableFile)
    : CRemoteControlDialog<CJXPirv_BeautyDialog>(IDD_EPG_OVERVIEW, parent), m_ChannelTableFile(channelTableFile) {}

CEPGOverView::~CEPGOverView() {
  // The pages were given a pointer to this dialog, so they are destroyed while it is still whole.
  m_pSearch.reset();
  m_pGrid.reset();
}

// Null without a guide, or when the guide has no DVB source; callers test for it.
CEPGInterface* CEPGOverView::DvbSource() { return m_pGuide ? m_pGuide->DvbSource() : nullptr; }

// The recorder is asked through the timer dialog. Without that dialog, or with the recorder
// closed, the source does not count as digital.
bool CEPGOverView::IsDigitalSource() const {
  CEPGDlg* timer = GetEPGDialog();
  return timer && timer->IsRecorderOpen() && timer->IsRecorderDigital();
}

bool CEPGOverView::StartDvbRequest() { return m_pGuide && m_pGuide->RequestDvbEPG(false, m_nSelectedDay); }

void CEPGOverView::Message(const std::string& text) { ShowMessage(text.c_str()); }

// Compares the flags before and after and ignores how the dialog was closed: true means that the
// representation changed and the grid has to be rebuilt.
bool CEPGOverView::RunSettings() {
  const int32_t before = ProgramSettings.RepresentingFlags;
  CEPGSettingsDlg dialog(m_pGuide, this);
  dialog.DoModal();
  return ProgramSettings.RepresentingFlags != before;
}

BOOL CEPGOverView::OnInitDialog() {
  const BOOL result = CRemoteControlDialog<CJXPirv_BeautyDialog>::OnInitDialog();
  // Without a guide there is nothing to show, and the window stays without skin and page.
  if (!m_pGuide) return result;
  // Read once and kept; the update menu uses it to decide whether DVB is offered.
  m_bDigital = IsDigitalSource();
  const std::pair<const char*, int> names[] = {{"IDC_TITLE_CAPTION", kCaptionId},
                                               {"IDC_EPG_OVERVIEW_PROGRAM", IDC_EPG_OVERVIEW_PROGRAM},
                                               {"IDC_EPG_OVERVIEW_SEARCH", IDC_EPG_OVERVIEW_SEARCH},
                                               {"IDC_EPG_OVERVIEW_TIPS", IDC_EPG_OVERVIEW_TIPS},
                                               {"IDC_EPG_OVERVIEW_SETUP", IDC_EPG_OVERVIEW_SETUP},
                                               {"IDC_EPG_OVERVIEW_CLOSE", IDC_EPG_OVERVIEW_CLOSE},
                                               {"IDC_EPG_OVERVIEW_HELP", kHelpId},
                                               {"IDC_EPG_STC_PROGRESS", IDC_EPG_OVERVIEW_STATUS},
                                               {"IDC_EPG_STC_PERCENT", IDC_EPG_OVERVIEW_PERCENT}};
  for (const auto& [name, id] : names) AddControlEntry(name, id, nullptr, nullptr);
  if (LoadDialogSkin(kSkinFile, false, kSkinFolder, true))
    ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  // Created before the window is enlarged, so the bar has to be moved along further down, like the
  // placeholder it was made from.
  CreateProgressBar();
  SetStatus(" ");
  SetProgress(0);
  // The work area of the screen, the page growing with it.
  RECT work{};
  if (::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0) && work.right > work.left && work.bottom > work.top) {
    RECT client{}, page{};
    ::GetClientRect(m_hWnd, &client);
    HWND place = ::GetDlgItem(m_hWnd, IDC_EPG_OVERVIEW_PAGE);
    if (place) {
      ::GetWindowRect(place, &page);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&page), 2);
    }
    // The distances from the page to the right and bottom edges, taken before the window grows.
    // With a client width of 800 and the page ending at 790 the margin is 10; at a new width of
    // 1920 the page then ends at 1910.
    const int right = client.right - page.right, bottom = client.bottom - page.bottom;
    ::SetWindowPos(m_hWnd, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // The old client size is kept, since the difference to the new one tells how far the other
    // controls move.
    RECT before = client;
    ::GetClientRect(m_hWnd, &client);
    // The size is held to at least 1, so a very small work area cannot give a negative width or
    // height.
    if (place)
      ::SetWindowPos(place, nullptr, page.left, page.top, std::max<LONG>(1, client.right - right - page.left),
                     std::max<LONG>(1, client.bottom - bottom - page.top), SWP_NOZORDER | SWP_NOACTIVATE);
    // The controls below the page keep their distance to the bottom, those
    // at the right to the right edge.
    const int dx = client.right - before.right, dy = client.bottom - before.bottom;
    // The first mark moves a control by the growth in width, the second by the growth in height;
    // sizes stay as they are. The provider label therefore moves down but keeps its left position,
    // while progress, percent and status move right and stay at the top.
    const struct {
      int id;
      bool right, down;
    } anchors[] = {{kHelpId, true, true},
                   {IDC_EPG_OVERVIEW_CLOSE, true, true},
                   {IDC_EPG_OVERVIEW_PROVIDER, false, true},
                   {IDC_EPG_OVERVIEW_PROGRESS, true, false},
                   {IDC_EPG_OVERVIEW_PERCENT, true, false},
                   {IDC_EPG_OVERVIEW_STATUS, true, false}};
    for (const auto& anchor : anchors) {
      HWND item = ::GetDlgItem(m_hWnd, anchor.id);
      if (!item) continue;
      RECT r{};
      ::GetWindowRect(item, &r);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
      ::SetWindowPos(item, nullptr, r.left + (anchor.right ? dx : 0), r.top + (anchor.down ? dy : 0), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The bar is a window of its own beside the placeholder, so it needs the same shift to the
    // right.
    if (m_pProgress && m_pProgress->GetSafeHwnd()) {
      RECT r{};
      ::GetWindowRect(m_pProgress->GetSafeHwnd(), &r);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
      ::SetWindowPos(m_pProgress->GetSafeHwnd(), nullptr, r.left + dx, r.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // While the guide is being loaded in the background, its data must not be prepared yet: the
  // timer looks once a second, and OnTimer makes up for the calls of the other branch when the
  // load has ended.
  if (m_pGuide->LoadRunning) {
    ::SetTimer(m_hWnd, TIMER_EPG_OVERVIEW_LOAD, 1000, nullptr);
    if (m_pProgress) m_pProgress->SetRange32(0, 100);
    SetProgress(0);
  } else {
    // The same three calls in the same order stand in OnTimer; a change here belongs there too.
    m_pGuide->RebuildChannelIndex();
    m_pGuide->RemapChannelKeys();
    m_pGuide->LoadStoredDvbEvents();
  }
  // Created after the preparation, so the grid finds a finished guide. During a load it opens
  // early and is brought up to date by OnTimer through ShowFirstDay.
  ShowProgrammeGrid();
  UpdateProviderLabel();
  return result;
}

void CEPGOverView::CreateProgressBar() {
  char folder[MAX_PATH] = {};
  GetPathInProgramFolder(folder, kSkinFolder, sizeof folder);
  m_pProgress = MakeGuideProgressBar(this, IDC_EPG_OVERVIEW_PROGRESS, GetControlTemplateCacheEntry(folder, kControlsFile));
}

void CEPGOverView::SetStatus(const std::string& text) {
  if (HWND item = ::GetDlgItem(m_hWnd, IDC_EPG_OVERVIEW_STATUS)) SetControlText(item, text.c_str());
}

// Zero is shown as a blank and not as "0%", so an idle window has no number. The value is
// remembered so that OnTimer can leave out a repeat of the same percentage.
void CEPGOverView::SetProgress(int percent) {
  m_nProgress = percent;
  if (m_pProgress) m_pProgress->SetPos(percent);
  char text[32] = " ";
  if (percent > 0) std::snprintf(text, sizeof text, "%d%%", percent);
  if (HWND item = ::GetDlgItem(m_hWnd, IDC_EPG_OVERVIEW_PERCENT)) SetControlText(item, text);
}

void CEPGOverView::UpdateProviderLabel() {
  if (HWND label = ::GetDlgItem(m_hWnd, IDC_EPG_OVERVIEW_PROVIDER))
    ::ShowWindow(label, m_pGuide && m_pGuide->HasLibraryData ? SW_SHOW : SW_HIDE);
}

// The first value applies to settings, search and tips, the second keeps the "TV program" button
// alive by itself. An online update passes false for both, so its menu cannot be opened meanwhile.
// The button list is rebuilt afterwards because the set of usable buttons has changed.
void CEPGOverView::EnableButtons(bool on, bool dvb) {
  for (int id : {IDC_EPG_OVERVIEW_SETUP, IDC_EPG_OVERVIEW_SEARCH, IDC_EPG_OVERVIEW_TIPS})
    if (HWND item = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(item, on);
  // "TV program" stays for "Cancel" during a DVB update.
  if (HWND item = ::GetDlgItem(m_hWnd, IDC_EPG_OVERVIEW_PROGRAM)) ::EnableWindow(item, on || dvb);
  BuildButtonList();
}

// The common end of an update, whether finished, failed or cancelled. It does not stop the update
// timer: callers have stopped it before or never started it. Clearing the single-channel mark lets
// the next update work on the whole list again.
void CEPGOverView::EndUpdate() {
  m_bSingleChannelUpdate = false;
  SetProgress(0);
  SetStatus(" ");
  if (m_pGrid) m_pGrid->ShowFirstDay();
  EnableButtons(true, false);
  UpdateProviderLabel();
}

// ---------------------------------------------------------------- pages

void CEPGOverView::PlacePage(CWnd* page) {
  // The template's placeholder gives the page its rectangle. It is read in screen coordinates and
  // converted, because the page is placed as a child of this dialog.
  HWND place = ::GetDlgItem(m_hWnd, IDC_EPG_OVERVIEW_PAGE);
  if (!page || !page->GetSafeHwnd() || !place) return;
  RECT r{};
  ::GetWindowRect(place, &r);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  ::SetWindowPos(page->GetSafeHwnd(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  page->ShowWindow(SW_SHOW);
}

// Each page's window is destroyed before its object. m_nPageShown keeps its old value, so a caller
// that opens a new page has to set it.
void CEPGOverView::ClosePage() {
  if (m_pSearch) {
    m_pSearch->DestroyWindow();
    m_pSearch.reset();
  }
  if (m_pGrid) {
    m_pGrid->DestroyWindow();
    m_pGrid.reset();
  }
  ::CheckDlgButton(m_hWnd, IDC_EPG_OVERVIEW_SEARCH, BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, IDC_EPG_OVERVIEW_TIPS, BST_UNCHECKED);
}

void CEPGOverView::ShowProgrammeGrid() {
  // An open grid is kept, so an update started from it does not build it anew.
  if (m_pGrid && m_nPageShown == kGrid) return;
  ClosePage();
  m_pGrid = std::make_unique<CEPGProgrammDlg>(m_pGuide, this, m_ChannelTableFile);
  // The host is set before Create, so that the page already knows it while it is being
  // initialised.
  m_pGrid->SetHost(this);
  if (m_pGrid->Create(IDD_EPG_PROGRAMM, this)) PlacePage(m_pGrid.get());
  m_nPageShown = kGrid;
}

// Builds a new page at each call, even when changing between search and tips, since both use the
// same dialog class with another mode.
void CEPGOverView::ShowSearchPage(int mode) {
  ClosePage();
  m_pSearch = std::make_unique<CEPGSearchDlg>(m_pGuide, this, mode, this);
  if (mode == kEpgTipList) {
    const CTime now = JxRecorderNow();
    const struct tm local = now.Local();
    // The tips cover one guide day, from 5:00 to 5:00. On the 10th of May with day 2 selected this
    // is the 12th at 5:00 to the 13th at 5:00.
    const CTime today(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 5, 0, 0);
    // Adding 86400 seconds per day is off by an hour across a change of daylight saving time, so
    // each of the two limits is corrected against the one before it.
    CTime from(today.GetTime() + static_cast<time_t>(m_nSelectedDay) * 86400);
    CompensateDaylightSaving(today, from);
    CTime to(from.GetTime() + 86400);
    CompensateDaylightSaving(from, to);
    m_pSearch->SetTimeWindow(from, to);
  }
  if (m_pSearch->Create(IDD_EPG_SEARCH, this)) PlacePage(m_pSearch.get());
  m_nPageShown = mode == kEpgTipList ? kTips : kSearch;
  ::CheckDlgButton(m_hWnd, mode == kEpgTipList ? IDC_EPG_OVERVIEW_TIPS : IDC_EPG_OVERVIEW_SEARCH, BST_CHECKED);
}

// ---------------------------------------------------------------- updates

void CEPGOverView::OpenUpdateMenu() {
  HMENU bar = ::LoadMenu(nullptr, MAKEINTRESOURCE(IDR_EPG_UPDATE_MENU));
  HMENU menu = bar ? ::GetSubMenu(bar, 0) : nullptr;
  if (!menu) {
    if (bar) ::DestroyMenu(bar);
    return;
  }
  // During a DVB update the menu offers just "Cancel". Otherwise "Cancel" is removed, and the DVB
  // entry as well if the source is not digital.
  const bool running = m_pGuide && m_pGuide->RequestRunning;
  if (m_nUpdateMode == 0 && running) {
    ::DeleteMenu(menu, ID_EPG_UPDATE_ONLINE, MF_BYCOMMAND);
    ::DeleteMenu(menu, ID_EPG_UPDATE_DVB, MF_BYCOMMAND);
  } else {
    ::DeleteMenu(menu, ID_EPG_UPDATE_CANCEL, MF_BYCOMMAND);
    if (!m_bDigital) ::DeleteMenu(menu, ID_EPG_UPDATE_DVB, MF_BYCOMMAND);
  }
  RECT r{};
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_EPG_OVERVIEW_PROGRAM), &r);
  // TrackPopupMenu returns after the menu has closed, so the mark covers the whole time it is
  // open. The choice itself arrives as a command in OnCommand.
  m_bPopupOpen = true;
  ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, r.left, r.bottom, 0, m_hWnd, nullptr);
  m_bPopupOpen = false;
  ::DestroyMenu(bar);
}

void CEPGOverView::OnUpdateCommand(UINT id) {
  if (!m_pGuide) return;
  if (id == ID_EPG_UPDATE_ONLINE) {
    // An online request runs to its end; a DVB one is not joined by it.
    if (m_pGuide->RequestRunning) return;
    m_nUpdateMode = 1;
    StartEPGDataRequest(nullptr);
    return;
  }
  // The DVB and the cancel command share this path: with a DVB request running either one stops
  // it, with none running an update begins.
  if (m_pGuide->RequestRunning) {
    // A running online update is neither cancelled nor joined.
    if (m_nUpdateMode == 1) return;
    // If the request cannot be stopped, the timer keeps running and OnTimer brings the update to
    // its end.
    if (m_pGuide->StopDvbEPGRequest()) {
      ::KillTimer(m_hWnd, TIMER_EPG_OVERVIEW_UPDATE);
      EndUpdate();
    }
    return;
  }
  m_nUpdateMode = 0;
  StartEPGDataRequest(nullptr);
}

// The mark has three effects: StartEPGDataRequest leaves the grid's contents alone and tunes to
// this channel, and OnTimer ends the update after it instead of going through the list.
void CEPGOverView::UpdateSingleChannel(const CHANNEL_ID& channel) {
  m_bSingleChannelUpdate = true;
  m_nUpdateMode = 0;
  if (m_pGuide && !m_pGuide->RequestRunning) StartEPGDataRequest(&channel);
}

void CEPGOverView::ChooseChannel(DWORD key) {
  // Stored before OnOK, so the caller finds the key once the dialog has closed.
  m_dwChosenChannelKey = key;
  OnOK();
}

// Moves the DVB source to the first or the next channel of its list and shows which one is being
// read. False means that there is no source or no further channel, and the caller ends the update.
bool CEPGOverView::NextDvbChannel(bool first) {
  CEPGInterface* epg = DvbSource();
  if (!epg) return false;
  if (first ? !epg->SetFirstEpgInfoChannel() : !epg->SetNextEpgInfoChannel()) return false;
  // Cleared at the start of a pass and not between channels.
  if (first) epg->ClearEpgFiles(TRUE);
  // The index counts from 0, so the first of 12 channels passes 1 and 12. The finished counter
  // then becomes the second value of the status text, after the channel's name.
  const std::string counter =
      Fill(Text(kChannelCounter, "Channel %d%d"),
           {std::to_string(epg->GetEpgChannelIndex() + 1), std::to_string(epg->GetEpgChannelCount())});
  std::string name;
  epg->GetEpgChannelName(&name);
  SetStatus(Fill(Text(kBeingUpdated, "%s is being updated %s..."), {name, counter}));
  return true;
}

void CEPGOverView::StartEPGDataRequest(const CHANNEL_ID* channel) {
  if (!m_pGuide) return;
  // The grid comes first, as the update clears it and fills it again; an open search or tips page
  // is closed by this.
  ShowProgrammeGrid();
  if (m_pProgress) m_pProgress->SetRange32(0, 100);
  SetProgress(0);
  // From here on each failing way out has to go through EndUpdate, or the buttons would stay
  // disabled.
  EnableButtons(false, m_nUpdateMode == 0);
  if (!m_bSingleChannelUpdate && m_pGrid) m_pGrid->ClearForRequest();
  if (m_nUpdateMode == 1) {
    // The timer starts just when the request was accepted. An online request covers the whole
    // guide at once, so no channel is chosen.
    if (m_pGuide->RequestInternetEPG())
      ::SetTimer(m_hWnd, TIMER_EPG_OVERVIEW_UPDATE, 50, nullptr);
    else
      EndUpdate();
    return;
  }
  CEPGInterface* epg = DvbSource();
  if (!epg) {
    EndUpdate();
    return;
  }
  if (epg->GetEpgChannelCount() == 0) {
    // The window is made usable again before the message is shown, not after the user has answered
    // it.
    EndUpdate();
    // The values are the names of the buttons and menu entries that the text leads the user
    // through, in the order of its placeholders.
    Message(Fill(Text(kNoMarkedChannels, "No entries available."),
                 {Text(7346, "TV program"), Text(7139, "Update online"), Text(4206, "Advanced"),
                  Text(5677, "Open EPG information"), Text(7346, "TV program"), Text(5436, "Update via DVB")}));
    return;
  }
  if (channel && m_bSingleChannelUpdate) {
    // The receiver goes to that channel first, the channel map following it.
    CChannelMap* map = m_pGuide->ChannelMap();
    if (CHANNEL_LIST_ENTRY* entry = map ? map->FindChannelByKey(channel->DWID, 0) : nullptr) {
      // The timer dialog hears of the change just when the channel was really selected. A failed
      // selection does not stop the request.
      if (SUCCEEDED(map->SelectChannel(entry, true)))
        if (CEPGDlg* timer = GetEPGDialog()) timer->OnChannelChanged();
    }
    epg->ClearEpgFiles(FALSE);
    // A single channel has no place in a list, so the counter stays empty.
    SetStatus(Fill(Text(kBeingUpdated, "%s is being updated %s..."), {channel->Name, ""}));
  } else if (!NextDvbChannel(true)) {
    EndUpdate();
    return;
  }
  // OnTimer repeats this step for the following channels.
  if (StartDvbRequest())
    ::SetTimer(m_hWnd, TIMER_EPG_OVERVIEW_UPDATE, 50, nullptr);
  else
    EndUpdate();
}

void CEPGOverView::OnTimer(UINT_PTR id) {
  if (!m_pGuide) return;
  if (id == TIMER_EPG_OVERVIEW_LOAD) {
    // The load is still going on: show its state and wait for the next tick.
    if (m_pGuide->LoadRunning) {
      SetProgress(m_pGuide->Progress);
      SetStatus(m_pGuide->StatusText());
      return;
    }
    ::KillTimer(m_hWnd, TIMER_EPG_OVERVIEW_LOAD);
    SetProgress(0);
    SetStatus(" ");
    // The preparation that OnInitDialog left out. The grid, already open by now, is drawn
    // afterwards so that it shows the remapped channels and stored events.
    m_pGuide->RebuildChannelIndex();
    m_pGuide->RemapChannelKeys();
    m_pGuide->LoadStoredDvbEvents();
    UpdateProviderLabel();
    if (m_pGrid) m_pGrid->ShowFirstDay();
    return;
  }
  if (id != TIMER_EPG_OVERVIEW_UPDATE) return;
  if (m_pGuide->RequestRunning) {
    // Ticks come every 50 ms, so an unchanged percentage is not set again.
    if (m_pGuide->Progress != m_nProgress) SetProgress(m_pGuide->Progress);
    // A DVB update keeps the text that NextDvbChannel has set, an online one takes its text from
    // the guide.
    if (m_nUpdateMode == 1) SetStatus(m_pGuide->StatusText());
    return;
  }
  ::KillTimer(m_hWnd, TIMER_EPG_OVERVIEW_UPDATE);
  // Stays null for an online update, which is complete with its one request and ends just below.
  CEPGInterface* epg = m_nUpdateMode == 0 ? DvbSource() : nullptr;
  if (!epg) {
    EndUpdate();
    return;
  }
  // The events of the finished channel are handed to the guide before the source is moved to the
  // next one.
  epg->GetEvents(m_pGuide);
  // With three channels in the list this runs through three requests, with GetEvents after each,
  // until NextDvbChannel finds no fourth. If a request cannot be started, the update ends there
  // and the events read so far remain.
  if (!m_bSingleChannelUpdate && NextDvbChannel(false)) {
    if (StartDvbRequest()) {
      ::SetTimer(m_hWnd, TIMER_EPG_OVERVIEW_UPDATE, 50, nullptr);
      return;
    }
  }
  EndUpdate();
}

// ---------------------------------------------------------------- closing and commands

bool CEPGOverView::CanClose() {
  if (!m_pGuide || !m_pGuide->RequestRunning) return true;
  // A DVB request is stopped for closing. An online one, or a DVB one that will not stop, keeps
  // the window open with a message.
  if (m_nUpdateMode == 0 && m_pGuide->StopDvbEPGRequest()) {
    ::KillTimer(m_hWnd, TIMER_EPG_OVERVIEW_UPDATE);
    EndUpdate();
    return true;
  }
  Message(Text(kClosingRefused, "The TV program is being updated."));
  return false;
}

void CEPGOverView::OnOK() {
  // Also reached from ChooseChannel, so choosing a channel during an online update does not close
  // the window either.
  if (!CanClose()) return;
  ClosePage();
  CRemoteControlDialog<CJXPirv_BeautyDialog>::OnOK();
}

BOOL CEPGOverView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // Clicks and menu choices; the skinned buttons also tell of presses.
  if (HIWORD(wParam) != BN_CLICKED) return CRemoteControlDialog<CJXPirv_BeautyDialog>::OnCommand(wParam, lParam);
  switch (id) {
    case IDC_EPG_OVERVIEW_PROGRAM:
      OpenUpdateMenu();
      return TRUE;
    case ID_EPG_UPDATE_ONLINE:
    case ID_EPG_UPDATE_DVB:
    case ID_EPG_UPDATE_CANCEL:
      OnUpdateCommand(id);
      return TRUE;
    case IDC_EPG_OVERVIEW_SEARCH:
      // A second click on the button of the open page leads back to the grid; the tips button
      // works the same way.
      if (m_nPageShown == kSearch)
        ShowProgrammeGrid();
      else
        ShowSearchPage(kEpgSearchPage);
      return TRUE;
    case IDC_EPG_OVERVIEW_TIPS:
      if (m_nPageShown == kTips)
        ShowProgrammeGrid();
      else
        ShowSearchPage(kEpgTipList);
      return TRUE;
    case IDC_EPG_OVERVIEW_SETUP:
      // RunSettings stands first so that the dialog opens from the search page too. There is no
      // grid then, and the next one is built with the new settings.
      if (RunSettings() && m_pGrid) m_pGrid->RebuildSelectedDay();
      return TRUE;
    case IDC_EPG_OVERVIEW_CLOSE:
      OnOK();
      return TRUE;
    default:
      return CRemoteControlDialog<CJXPirv_BeautyDialog>::OnCommand(wParam, lParam);
  }
}

// Returns 1 when the key was used here and 0 when it was not, for instance because the selection
// could not move further. A state other than 0 is ignored.
int CEPGOverView::OnRemoteCommandOverride(int type, int state) {
  if (state != 0) return 0;
  HWND focus = ::GetFocus();
  // The focus can sit in a child of the control that is meant, so the parents are followed upwards
  // from it.
  auto within = [focus](HWND window) {
    for (HWND h = focus; h; h = ::GetParent(h))
      if (h == window) return true;
    return false;
  };
  // With the grid page open, the keys act on the part that has the focus, the grid or the channel
  // list. With the focus elsewhere they are not used.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) {
    HWND grid = m_pGrid->Grid() ? m_pGrid->Grid()->GetSafeHwnd() : nullptr;
    HWND list = m_pGrid->ChannelList() && m_pGrid->ChannelList()->GetView()
                    ? m_pGrid->ChannelList()->GetView()->GetControlWindow()
                    : nullptr;
    if (grid && within(grid)) {
      switch (type) {
        case kRemoteLeft:
          return m_pGrid->StepHotElement(EPG_STEP_LEFT) ? 1 : 0;
        case kRemoteRight:
          return m_pGrid->StepHotElement(EPG_STEP_RIGHT) ? 1 : 0;
        case kRemoteUp:
          return m_pGrid->StepHotElement(EPG_STEP_UP) ? 1 : 0;
        case kRemoteDown:
          return m_pGrid->StepHotElement(EPG_STEP_DOWN) ? 1 : 0;
        case kRemoteOk:
          m_pGrid->ActivateHotElement();
          return 1;
        default:
          return 0;
      }
    }
    if (list && within(list)) {
      switch (type) {
        case kRemoteUp:
          return m_pGrid->MoveChannelListSelection(-1) ? 1 : 0;
        case kRemoteDown:
          return m_pGrid->MoveChannelListSelection(1) ? 1 : 0;
        case kRemoteOk:
          m_pGrid->ScrollToChosenChannel();
          return 1;
        default:
          return 0;
      }
    }
    return 0;
  }
  if (m_pSearch && m_pSearch->ResultList() && m_pSearch->ResultList()->GetView()) {
    // The result list is served without asking for the focus, unlike the two parts of the grid
    // page.
    CEPGSearchDlgJXTLC* results = m_pSearch->ResultList();
    CJX_JXTLCView* view = results->GetView();
    CJX_JXTLCViewItem* selected = results->GetFirstSelectedItem();
    CJX_JXTLCViewItem* target = nullptr;
    switch (type) {
      case kRemoteDown:
        // Without a selection the first line is taken; after the last line there is no target, and
        // 0 is returned below.
        target = selected ? view->GetNextItem(selected) : view->GetFirstItem();
        break;
      case kRemoteUp:
        if (!selected) {
          target = view->GetFirstItem();
        } else {
          // The line before the selected one is found by walking from the top: with A, B, C and C
          // selected, the target is A, then B, and the walk stops. With A selected the loop does
          // not run and the target stays null.
          for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i && i != selected; i = view->GetNextItem(i)) target = i;
        }
        break;
      case kRemoteOk:
        m_pSearch->ShowDetails(selected);
        return 1;
      default:
        return 0;
    }
    if (!target) return 0;
    results->SelectItemEx(target, true, false);
    // The details shown belong to the selected line and have to follow it.
    m_pSearch->UpdateMoreInfo();
    return 1;
  }
  return 0;
}

LRESULT CEPGOverView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wParam));
      return 0;
    // These two messages bracket the time a recorder menu is open, so that the popup state is set
    // and cleared in pairs.
    case WM_RECORDER_MENU_OPENED:
      SetPopupOpen();
      return 0;
    case WM_RECORDER_MENU_CLOSED:
      ClearPopupOpen();
      return 0;
    default:
      return CRemoteControlDialog<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
  }
}
