/*
 * Shows one entry of an analog card's channel map and writes the user's changes straight back into
 * that entry. OnInitDialog fills the boxes from the station file and the tuner's channel range,
 * then SetChannel picks the entry the later handlers work on. A new channel clears the stored
 * frequency and tunes; a new name goes on to the parent channel list, which updates its line. The
 * search runs through m_nSearchState: the button starts it or asks for its end, and timer ticks
 * move it on and finish it. Controller and parent list may be absent, so both are tested before
 * use.
 */
#include "tv/channels/AnalogChannelPage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "capture/common/CaptureTvServices.h"
#include "capture/dscapturectrl/AnalogTuner.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "core/settings/ConfigFiles.h"
#include "core/text/ResString.h"
#include "platform/win/Profile.h"
#include "tv/channels/ChannelListWindow.h"
#include "tv/channels/ChannelMap.h"
#include "tv/channels/PageItems.h"
#include "tv/epg/ChannelPageHandlers.h"

using namespace pageitems;

namespace {

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kSkinFile = "vcr/CChannelPropertyPage_Analog.ini";

// Skin names and the control ids they stand for. The progress meter is not in this table because
// it is registered together with its own control object.
const std::pair<const char*, int> kControls[] = {
    {"IDC_ANALOG_RECEPTION", IDC_ANALOG_RECEPTION},   {"IDC_ANALOG_CHANNEL", IDC_ANALOG_CHANNEL},
    {"IDC_ANALOG_SEARCH_LABEL", IDC_ANALOG_SEARCH_LABEL}, {"IDC_ANALOG_COUNTRY", IDC_ANALOG_COUNTRY},
    {"IDC_ANALOG_STATION", IDC_ANALOG_STATION},       {"IDC_ANALOG_NAME", IDC_ANALOG_NAME},
    {"IDC_ANALOG_FREQUENCY", IDC_ANALOG_FREQUENCY},   {"IDC_ANALOG_FINE_UP", IDC_ANALOG_FINE_UP},
    {"IDC_ANALOG_FINE_DOWN", IDC_ANALOG_FINE_DOWN},   {"IDC_ANALOG_FINE_RESET", IDC_ANALOG_FINE_RESET},
    {"IDC_ANALOG_UP", IDC_ANALOG_UP},                 {"IDC_ANALOG_DOWN", IDC_ANALOG_DOWN},
    {"IDC_ANALOG_ADD", IDC_ANALOG_ADD},               {"IDC_ANALOG_REMOVE", IDC_ANALOG_REMOVE},
    {"IDC_ANALOG_START_SEARCH", IDC_ANALOG_START_SEARCH}, {"IDC_ANALOG_FINE_SEARCH", IDC_ANALOG_FINE_SEARCH},
};

// Gives null for a null tuner and for a tuner of another class; the page then opens without
// channel range, country or fine tuning.
CDirectShowController* ControllerOf(IJXTuner* tuner) {
  auto* face = dynamic_cast<CJXTunerInterface*>(tuner);
  return face ? face->m_pOwner : nullptr;
}

std::string ReadText(const std::string& file, const std::string& section, const char* key, const char* fallback) {
  char text[256] = {};
  GetPrivateProfileString(section.c_str(), key, fallback, text, sizeof text, file.c_str());
  return text;
}

}  // namespace

CChannelPropertyPage_Analog::CChannelPropertyPage_Analog(IJXTuner* tuner, CWnd* parent)
    : CJXPirv_BeautyDialog(IDD_CHANNELPAGE_ANALOG, parent), m_pTuner(tuner), m_pController(ControllerOf(tuner)) {
  LoadStationList();
}

CChannelPropertyPage_Analog::~CChannelPropertyPage_Analog() = default;

// The file holds its count in EntrySize and one section per station: with a count of 3 the
// sections INTERNAL0 to INTERNAL2 are read. The order matters, since OnStationChosen uses the
// box's index as an index into m_Stations.
void CChannelPropertyPage_Analog::LoadStationList() {
  m_Stations.clear();
  const std::string file = GetConfigFolder(0) + kStationListFile;
  // A missing list is there, empty, afterwards.
  if (FILE* f = std::fopen(file.c_str(), "ab")) std::fclose(f);
  const int count = static_cast<int>(GetPrivateProfileInt("INTERNAL", "EntrySize", 0, file.c_str()));
  // The upper bound keeps a damaged count from running the loop for ages.
  for (int i = 0; i < count && i < 100000; ++i) {
    const std::string section = "INTERNAL" + std::to_string(i);
    AnalogStation s;
    s.nTvUid = static_cast<int32_t>(GetPrivateProfileInt(section.c_str(), "TVUID", 0, file.c_str()));
    s.nSvUid = static_cast<int32_t>(GetPrivateProfileInt(section.c_str(), "SVUID", 0, file.c_str()));
    s.strShort = ReadText(file, section, "CH_SHORT", "-");
    s.strLong = ReadText(file, section, "CH_LONG", "-");
    m_Stations.push_back(std::move(s));
  }
}

// The channel box must be filled before SetChannel runs, because SetChannel selects the channel by
// looking its number up in that box. If the skin does not load, the boxes stay unfilled and FALSE
// is returned.
BOOL CChannelPropertyPage_Analog::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  for (const auto& [name, id] : kControls) AddControlEntry(name, id, nullptr, nullptr);
  AddControlEntry("IDC_ANALOG_PROGRESS", IDC_ANALOG_PROGRESS, &m_Progress, nullptr);
  if (!LoadDialogSkin(kSkinFile, false, kSkinFolder, true)) return FALSE;
  ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  bool channelControls = false;
  if (m_pController) {
    LONG input = 1;
    m_pController->GetTunerInputType(&input);
    SetItemText(this, IDC_ANALOG_RECEPTION, GetResString(input == 0 ? 4905 : 4906));
    HWND channels = nullptr;
    if (!GetItemWnd(this, IDC_ANALOG_CHANNEL, &channels)) return TRUE;
    ::SendMessage(channels, CB_RESETCONTENT, 0, 0);
    // An empty range to begin with. The loop runs only if the controller succeeds, and adds at
    // most 10000 numbers.
    LONG minimum = 0, maximum = -1;
    if (SUCCEEDED(m_pController->GetChannelRange(&minimum, &maximum)))
      for (LONG c = minimum; c <= maximum && c - minimum < 10000; ++c)
        ::SendMessage(channels, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(c).c_str()));
    const CaptureTvServices tv = CaptureTvServiceSlot().Get();
    CChannelMap* map = m_pController->m_Tuner.m_pChannelMap;
    CHANNEL_LIST_ENTRY* current = map && tv.refreshCurrentChannel ? tv.refreshCurrentChannel(map) : nullptr;
    SetChannel(current);
    // The station and channel boxes are usable only for an entry with neither of the two low flag
    // bits set; without a controller or a current entry they stay disabled.
    channelControls = current && (current->dwFlags & 3) == 0;
  }
  EnableItem(this, IDC_ANALOG_STATION, channelControls);
  EnableItem(this, IDC_ANALOG_CHANNEL, channelControls);
  HWND stations = nullptr;
  if (!GetItemWnd(this, IDC_ANALOG_STATION, &stations)) return TRUE;
  for (const AnalogStation& s : m_Stations) {
    const std::string text = s.strShort + " (" + s.strLong + ")";
    ::SendMessage(stations, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  if (m_pChannel) SetItemText(this, IDC_ANALOG_STATION, m_pChannel->szName);
  ShowItem(this, IDC_ANALOG_PROGRESS, false);
  ShowItem(this, IDC_ANALOG_SEARCH_LABEL, false);
  std::string country;
  const CaptureTvServices tv = CaptureTvServiceSlot().Get();
  if (m_pController && tv.recorderWindow && tv.recorderWindow()) {
    LONG code = 0;
    m_pController->GetCountryCode(&code);
    char name[128] = {};
    const int value = static_cast<int>(code);
    if (capturetv::GetCountryName(&value, name)) country = name;
  }
  SetItemText(this, IDC_ANALOG_COUNTRY, country);
  return TRUE;
}

// Keeps only the pointer, so the entry must outlive its stay here. Null leaves the former entry in
// place.
void CChannelPropertyPage_Analog::SetChannel(CHANNEL_LIST_ENTRY* entry) {
  if (!entry) return;
  m_pChannel = entry;
  SetItemText(this, IDC_ANALOG_STATION, entry->szName);
  SetItemText(this, IDC_ANALOG_NAME, entry->szName);
  if (m_pController) {
    const bool input = (entry->dwFlags & 3) != 0;
    EnableItem(this, IDC_ANALOG_STATION, !input);
    EnableItem(this, IDC_ANALOG_CHANNEL, !input);
    HWND channels = nullptr;
    if (!input && GetItemWnd(this, IDC_ANALOG_CHANNEL, &channels)) {
      // The match is exact so that 1 does not find 12. A number that is not in the box gives -1,
      // and selecting -1 clears the box's selection.
      const LRESULT at = ::SendMessage(channels, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(std::to_string(entry->nChannel).c_str()));
      ::SendMessage(channels, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
  }
  ShowFrequency();
}

// For a channel entry pBinding is a number, not a pointer; it is put into the text of resource
// 7373, which must hold exactly one int placeholder.
void CChannelPropertyPage_Analog::ShowFrequency() {
  if (!m_pChannel) return;
  char text[64];
  std::snprintf(text, sizeof text, GetResString(7373), static_cast<int>(m_pChannel->pBinding));
  SetItemText(this, IDC_ANALOG_FREQUENCY, text);
}

// Null unless the parent is a channel list window known to MFC as a permanent object, so callers
// test the result.
CVCRChannelList* CChannelPropertyPage_Analog::ChannelList() const {
  if (!GetSafeHwnd()) return nullptr;
  return dynamic_cast<CVCRChannelList*>(CWnd::FromHandlePermanent(::GetParent(GetSafeHwnd())));
}

// The frequency is shown after tuning, so that the field gives what the entry holds by then.
void CChannelPropertyPage_Analog::Tune() {
  if (!m_pChannel || !m_pTuner) return;
  m_pTuner->Tune(m_pChannel);
  ShowFrequency();
}

void CChannelPropertyPage_Analog::OnChannelChosen() {
  HWND channels = nullptr;
  if (!m_pChannel || !m_pController || !GetItemWnd(this, IDC_ANALOG_CHANNEL, &channels)) return;
  const LRESULT at = ::SendMessage(channels, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  char text[32] = {};
  ::SendMessage(channels, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  // The number comes from the line's text, not from its index: in a range that begins at 2, index
  // 0 is channel 2.
  m_pChannel->nChannel = std::atoi(text);
  // The old value belonged to the former channel. The reset button clears it in the same way
  // before it tunes.
  m_pChannel->pBinding = 0;
  Tune();
}

// Needs m_pChannel, which both callers have tested. The list then refreshes and tunes its own
// selected entry, so the name must be written first and the selection must be the entry shown
// here.
void CChannelPropertyPage_Analog::Rename(const std::string& name) {
  // The entry keeps at most its name field's length.
  std::snprintf(m_pChannel->szName, sizeof m_pChannel->szName, "%s", name.c_str());
  if (CVCRChannelList* list = ChannelList()) list->RenameSelectedEntry();
}

void CChannelPropertyPage_Analog::OnStationChosen() {
  HWND stations = nullptr;
  if (!m_pChannel || !GetItemWnd(this, IDC_ANALOG_STATION, &stations)) return;
  const LRESULT at = ::SendMessage(stations, CB_GETCURSEL, 0, 0);
  // Only the short name is taken: the line "S1 (Station One)" names the channel "S1". An index
  // outside the station list changes no name and just refreshes the list's line.
  if (at >= 0 && static_cast<size_t>(at) < m_Stations.size())
    Rename(m_Stations[static_cast<size_t>(at)].strShort);
  else if (CVCRChannelList* list = ChannelList())
    list->RenameSelectedEntry();
  SetItemText(this, IDC_ANALOG_NAME, m_pChannel->szName);
}

void CChannelPropertyPage_Analog::OnStationEdited() {
  if (!m_pChannel) return;
  const std::string typed = GetItemText(this, IDC_ANALOG_STATION);
  // An unchanged text is passed over, as each rename also makes the list select the channel again.
  if (typed != m_pChannel->szName) Rename(typed);
}

// From idle it starts the scan, and only if the tuner accepts it do the button text, meter, state
// and timer change. During a search it merely sets state 3; the next tick does the ending, at most
// about a second later. A further press in state 3 does nothing.
void CChannelPropertyPage_Analog::OnStartStop() {
  if (m_nSearchState == 0) {
    if (!m_pTuner) return;
    const LONG fine = IsItemChecked(this, IDC_ANALOG_FINE_SEARCH) ? 1 : 0;
    JXScanState record;
    record.state = kScanModeStart;
    record.reserved[0] = 2;
    if (FAILED(m_pTuner->SetScanState(&record, fine))) return;
    SetItemText(this, IDC_ANALOG_START_SEARCH, GetResString(4215));
    ShowItem(this, IDC_ANALOG_PROGRESS, true);
    if (m_Progress.GetSafeHwnd()) {
      m_Progress.SetScale(100);
      m_Progress.SetChannelLevel(0, TRUE, 0, TRUE);
    }
    m_nSearchState = 1;
    SetTimer(kAnalogSearchTimer, kAnalogSearchPeriod, nullptr);
    return;
  }
  if (m_nSearchState == 1 || m_nSearchState == 2) m_nSearchState = 3;
}

// The timer is stopped first and set again only while the search goes on, so ticks cannot pile up
// behind a slow tuner. A full run goes 1, 2 on the first tick, stays 2 while progress is below
// 100, then passes 3 and 0 within one tick. A stop request arrives here as 3 and skips the
// progress query.
void CChannelPropertyPage_Analog::OnTimer() {
  KillTimer(kAnalogSearchTimer);
  if (m_nSearchState == 1) m_nSearchState = 2;
  if (!m_pController || !m_pTuner) {
    m_nSearchState = 0;
    FinishSearch();
    return;
  }
  if (m_nSearchState == 2) {
    JXScanState record;
    record.state = 2;
    record.reserved[0] = 2;
    m_pTuner->GetTuningState(&record, 1);
    if (m_Progress.GetSafeHwnd()) m_Progress.SetChannelLevel(record.progress, FALSE, 0, TRUE);
    if (record.progress == 100.0f)
      m_nSearchState = 3;
    else
      SetTimer(kAnalogSearchTimer, kAnalogSearchPeriod, nullptr);
  }
  // The tick that ends the search finishes it, once.
  if (m_nSearchState == 3) m_nSearchState = 0;
  if (m_nSearchState == 0) FinishSearch();
}

// Sets the button text back, has the parent list read the channel map anew and tells the tuner to
// stop. The caller has already set the state to 0.
void CChannelPropertyPage_Analog::FinishSearch() {
  SetItemText(this, IDC_ANALOG_START_SEARCH, GetResString(6778));
  if (CVCRChannelList* list = ChannelList()) list->RebuildList();
  if (m_pTuner) {
    JXScanState record;
    record.state = kScanModeStop;
    record.reserved[0] = 2;
    m_pTuner->SetScanState(&record, 0);
  }
  ShowItem(this, IDC_ANALOG_PROGRESS, false);
}

BOOL CChannelPropertyPage_Analog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // A skinned button tells of its press and release as well: only its click
  // acts.
  switch (id) {
    case IDC_ANALOG_FINE_UP:
    case IDC_ANALOG_FINE_DOWN:
    case IDC_ANALOG_FINE_RESET:
    case IDC_ANALOG_UP:
    case IDC_ANALOG_DOWN:
    case IDC_ANALOG_ADD:
    case IDC_ANALOG_REMOVE:
    case IDC_ANALOG_START_SEARCH:
      if (code != BN_CLICKED) return TRUE;
      break;
    default: break;
  }
  switch (id) {
    case IDC_ANALOG_CHANNEL:
      if (code == CBN_SELCHANGE) OnChannelChosen();
      return TRUE;
    case IDC_ANALOG_STATION:
      if (code == CBN_SELCHANGE) OnStationChosen();
      if (code == CBN_EDITCHANGE) OnStationEdited();
      return TRUE;
    case IDC_ANALOG_FINE_UP:
    case IDC_ANALOG_FINE_DOWN:
      if (m_pChannel && m_pController) {
        m_pController->FineTuneChannel(m_pChannel, id == IDC_ANALOG_FINE_UP ? 1 : -1);
        ShowFrequency();
      }
      return TRUE;
    case IDC_ANALOG_FINE_RESET:
      if (m_pChannel && m_pController) {
        m_pChannel->pBinding = 0;
        Tune();
      }
      return TRUE;
    case IDC_ANALOG_UP: OnChannelUp(this); return TRUE;
    case IDC_ANALOG_DOWN:
      if (CVCRChannelList* list = ChannelList()) list->MoveEntryDown();
      return TRUE;
    case IDC_ANALOG_ADD:
      if (m_pController) m_pController->AddChannel(-1);
      return TRUE;
    case IDC_ANALOG_REMOVE:
      if (m_pController) m_pController->RemoveSelectedChannel();
      return TRUE;
    case IDC_ANALOG_START_SEARCH: OnStartStop(); return TRUE;
    default: break;
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

// The page lives as long as the channel list shows it: Enter and Escape do
// not end it.
void CChannelPropertyPage_Analog::OnOK() {}
void CChannelPropertyPage_Analog::OnCancel() {}

// Escape is taken out here, before the dialog's own key handling sees it.
BOOL CChannelPropertyPage_Analog::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
  return CJXPirv_BeautyDialog::PreTranslateMessage(msg);
}

LRESULT CChannelPropertyPage_Analog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kAnalogSearchTimer) {
    OnTimer();
    return 0;
  }
  // Only the stop goes to the tuner; FinishSearch is not used, since it would also rebuild the
  // list and touch controls of a window that is closing.
  if (message == WM_DESTROY) {
    KillTimer(kAnalogSearchTimer);
    m_Stations.clear();
    // A page closed during its search leaves the card ready for the next.
    if (m_nSearchState != 0 && m_pTuner) {
      JXScanState record;
      record.state = kScanModeStop;
      record.reserved[0] = 2;
      m_pTuner->SetScanState(&record, 0);
    }
    m_nSearchState = 0;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

CChannelPropertyPage_Analog* CreateAnalogChannelPage(IJXTuner* tuner, CWnd* parent) {
  // The unique_ptr deletes the page if its window cannot be created; on success the pointer passes
  // to the caller.
  auto page = std::make_unique<CChannelPropertyPage_Analog>(tuner, parent);
  if (!page->Create(IDD_CHANNELPAGE_ANALOG, parent)) return nullptr;
  return page.release();
}

// The cast is unchecked, so the pointer must really be an IJXTuner.
CWnd* CreateAnalogChannelPageOf(IUnknown* tuner, CWnd* parent) {
  return CreateAnalogChannelPage(static_cast<IJXTuner*>(tuner), parent);
}
