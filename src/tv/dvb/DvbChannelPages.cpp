/*
 * Runs the DVB pages of the channel list: they show the current channel's tuning and marks, find
 * channels by typed text, and search a network for programs. The search is a state machine in
 * m_nSearchState, where 0 is idle, 1 just started, 2 running and 3 ending. StartSearch puts the
 * recorder, tuner and graph into search mode and arms a timer; each tick does one SearchStep,
 * which arms the timer again while transponders remain, and StopSearch restores everything. The
 * base page holds this machinery, while the cable, satellite and terrestrial pages supply their
 * template, skin, value controls and step. The receiver belongs to the tuner's owner, so
 * m_pController may be null and the handlers test it.
 */
#include "tv/dvb/DvbChannelPages.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "capture/common/CaptureTvServices.h"
#include "capture/dscapturectrl/AnalogTuner.h"
#include "core/text/ResString.h"
#include "gui/legacy/requester/Requesters.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "tv/channels/ChannelListWindow.h"
#include "tv/channels/ChannelMap.h"
#include "tv/channels/PageItems.h"
#include "tv/dvb/BdaCaptureController.h"
#include "tv/dvb/DigitalTvController.h"
#include "tv/epg/ChannelPageHandlers.h"
#include "tv/recorder/VideoRecorder.h"

using namespace pageitems;

namespace {

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr UINT_PTR kRecorderTimers[] = {2048, 2057};
// The search box's list, in the page's pixels.
constexpr RECT kSearchListRect{156, 372, 256, 437};

// Skin names paired with control ids, shared by all kinds of page. The two signal meters and the
// progress bar are not here because LoadPageSkin registers them together with their member
// objects.
const std::pair<const char*, int> kControls[] = {
    {"IDC_DVB_NETWORK", IDC_DVB_NETWORK},
    {"IDC_DVB_FREQUENCY", IDC_DVB_FREQUENCY},
    {"IDC_DVB_SYMBOLRATE", IDC_DVB_SYMBOLRATE},
    {"IDC_DVB_FEC", IDC_DVB_FEC},
    {"IDC_DVB_POLARISATION", IDC_DVB_POLARISATION},
    {"IDC_DVB_BANDWIDTH", IDC_DVB_BANDWIDTH},
    {"IDC_DVB_MODULATION", IDC_DVB_MODULATION},
    {"IDC_DVB_INVERSION", IDC_DVB_INVERSION},
    {"IDC_DVB_MULTI_LNB", IDC_DVB_MULTI_LNB},
    {"IDC_DVB_START_SEARCH", IDC_DVB_START_SEARCH},
    {"IDC_DVB_FAVOURITE", IDC_DVB_FAVOURITE},
    {"IDC_DVB_REQUEST_EPG", IDC_DVB_REQUEST_EPG},
    {"IDC_DVB_ALPHABETICAL", IDC_DVB_ALPHABETICAL},
    {"IDC_DVB_SINGLE_TUNING", IDC_DVB_SINGLE_TUNING},
    {"IDC_DVB_AUDIO", IDC_DVB_AUDIO},
    {"IDC_DVB_AUDIO_LABEL", IDC_DVB_AUDIO_LABEL},
    {"IDC_DVB_RESULT", IDC_DVB_RESULT},
    {"IDC_DVB_SORT_GROUP", IDC_DVB_SORT_GROUP},
    {"IDC_DVB_SEARCH_EDIT", IDC_DVB_SEARCH_EDIT},
    {"IDC_DVB_UP", IDC_DVB_UP},
    {"IDC_DVB_DOWN", IDC_DVB_DOWN},
};

// The position in this table is the value itself: StartSearch stores the combo's index in
// nInnerFecRate and UpdateTuningFields selects by it. Choosing "5/6" stores 6, so entries must not
// be reordered or left out.
const char* const kFec[] = {"not defined", "1/2", "2/3", "3/4", "3/5", "4/5", "5/6", "5/11", "7/8"};
// Indexed like kFec: the position goes straight to and from nPolarisation, so "CIRCULAR L" is 3.
const char* const kPolarisation[] = {"not defined", "LINEAR H", "LINEAR V", "CIRCULAR L", "CIRCULAR R"};
const char* const kBandwidth[] = {"not set", "not defined", "6 MHz", "7 MHz", "8 MHz", "Auto", "Maximum"};
// OnCommand writes the chosen position to m_nDvbtModulation, so the order counts here too: "64QAM"
// is 3 and "QPSK" is 20.
const char* const kModulation[] = {"keine",  "16QAM",   "32QAM",   "64QAM",   "80QAM",   "96QAM",
                                   "112QAM", "128QAM",  "160QAM",  "192QAM",  "224QAM",  "256QAM",
                                   "320QAM", "384QAM",  "448QAM",  "512QAM",  "640QAM",  "768QAM",
                                   "896QAM", "1024QAM", "QPSK",    "BPSK",    "OQPSK",   "8VSB",
                                   "16VSB",  "ANALOG_AMPLITUDE", "ANALOG_FREQUENCY", "Maximum"};
const char* const kInversion[] = {"keine", "Automatisch", "Normal", "Invertiert", "Maximum"};

// Replaces the combo's entries with the table, whose length comes from the array type. A page
// without this control is skipped quietly, which lets LoadPageSkin fill every combo for every kind
// of page. The combo must not sort its entries, or its indexes would no longer match the table.
template <size_t N>
void FillCombo(CWnd* page, int id, const char* const (&texts)[N]) {
  HWND combo = nullptr;
  if (!GetItemWnd(page, id, &combo)) return;
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (const char* text : texts) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// Gives -1 both when the page has no such combo and when nothing is selected, since CB_ERR is -1
// as well.
int ComboSelection(const CWnd* page, int id) {
  HWND combo = nullptr;
  return GetItemWnd(page, id, &combo) ? static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0)) : -1;
}

// An index of -1, or one past the last entry, clears the selection.
void SelectCombo(const CWnd* page, int id, int index) {
  HWND combo = nullptr;
  if (GetItemWnd(page, id, &combo)) ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// The resource text serves as the format and must hold one integer conversion. A result longer
// than 255 characters is cut.
std::string Format(int stringId, int value) {
  char text[256];
  std::snprintf(text, sizeof text, GetResString(stringId), value);
  return text;
}

// The video recorder refuses its window commands while a search runs; a
// search's end gives them back.
void SetRecorderBusy(bool busy) {
  const CaptureTvServices tv = CaptureTvServiceSlot().Get();
  // dynamic_cast of a null pointer gives null, so without a recorder window, or with a window of
  // another class, nothing happens.
  if (auto* recorder = dynamic_cast<CRecorder*>(tv.recorderWindow ? tv.recorderWindow() : nullptr))
    recorder->ScheduleChannelSwitch(busy, busy ? 0x0FFFFFFF : 10000, 500);
}

// Goes from the tuner to its interface object, to that object's owner and to the owner's receiver.
// A step that fails gives null, and the page then works without a controller. The pointer is
// borrowed, never freed here.
CBDACaptureCtrl* ReceiverOf(IJXTuner* tuner) {
  auto* face = dynamic_cast<CJXTunerInterface*>(tuner);
  auto* owner = face ? dynamic_cast<CDigitalTvController*>(face->m_pOwner) : nullptr;
  return owner ? &owner->Receiver() : nullptr;
}

}  // namespace

CDVBsearch_JX_ListBox::~CDVBsearch_JX_ListBox() = default;

// ------------------------------------------------------------------ base

CChannelPropertyPage_DVB::CChannelPropertyPage_DVB(UINT templateId, IJXTuner* tuner, CWnd* parent)
    : CJXPirv_BeautyDialog(templateId, parent), m_pTuner(tuner), m_pController(ReceiverOf(tuner)) {}

// The controller keeps a pointer to its page. It is cleared only if it still names this page, so
// destroying an old page does not unregister a newer one.
CChannelPropertyPage_DVB::~CChannelPropertyPage_DVB() {
  if (m_pController && m_pController->ChannelPage() == this) m_pController->SetChannelPage(nullptr);
}

// The kinds call this before LoadPageSkin, so the search list, which is created in code and not by
// the template, is already registered when the skin is loaded.
BOOL CChannelPropertyPage_DVB::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  if (!m_pSearchList) m_pSearchList = std::make_unique<CDVBsearch_JX_ListBox>();
  // The search list lies over other controls: every child clips its
  // siblings so that the list stays on top where it is drawn.
  for (HWND child = ::GetWindow(GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    ::SetWindowLong(child, GWL_STYLE, ::GetWindowLong(child, GWL_STYLE) | WS_CLIPSIBLINGS);
  // Created without WS_VISIBLE, so the list stays hidden until a search text finds something.
  // LBS_NOTIFY makes it send the LBN_SELCHANGE that OnCommand passes to OnSearchListChosen.
  if (m_pSearchList->Create(WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY,
                            kSearchListRect, this, IDC_DVB_SEARCH_LIST)) {
    m_pSearchList->m_bArrowKeys = 0;
    AddControlEntry("IDC_DVB_SEARCH_TVCHANNEL_LIST", IDC_DVB_SEARCH_LIST, m_pSearchList.get(), nullptr);
  }
  HWND network = nullptr;
  if (m_pController && GetItemWnd(this, IDC_DVB_NETWORK, &network)) {
    ::EnableWindow(network, TRUE);
    ::SendMessage(network, CB_RESETCONTENT, 0, 0);
    // On a cable receiver the combo is still filled, but the user cannot change it.
    if (m_pController->m_eNetType == kDvbNetworkCable) ::EnableWindow(network, FALSE);
    // The position in the combo is later passed to LoadNetworkList as the network's number, so the
    // names must stay in the order they are read.
    for (const std::string& name : m_pController->ReadNetworkNames())
      ::SendMessage(network, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    ::SendMessage(network, CB_SETCURSEL, 0, 0);
  }
  // A page without a network list (the cable page) searches the network
  // file's own transponders, read as network 0.
  if (m_pController) m_pController->LoadNetworkList(0);
  // Refreshes the signal meters for as long as the window exists; WM_DESTROY ends it.
  SetTimer(kDvbSignalTimer, kDvbTimerPeriod, nullptr);
  return TRUE;
}

// Names are registered first because the skin is loaded against them. If the skin fails to load,
// the function returns before the combos are filled or a channel is shown.
bool CChannelPropertyPage_DVB::LoadPageSkin(const char* skinFile) {
  for (const auto& [name, id] : kControls) AddControlEntry(name, id, nullptr, nullptr);
  AddControlEntry("IDC_DVB_QUALITY", IDC_DVB_QUALITY, &m_Quality, nullptr);
  AddControlEntry("IDC_DVB_STRENGTH", IDC_DVB_STRENGTH, &m_Strength, nullptr);
  AddControlEntry("IDC_DVB_PROGRESS", IDC_DVB_PROGRESS, &m_Progress, nullptr);
  if (!LoadDialogSkin(skinFile, false, kSkinFolder, true)) return false;
  ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  // The meters run from 0 to 100. One whose window was not created is left alone.
  for (CJX_PeakMeterCtrl* meter : {&m_Quality, &m_Strength})
    if (meter->GetSafeHwnd()) meter->SetScale(100);
  FillCombo(this, IDC_DVB_FEC, kFec);
  FillCombo(this, IDC_DVB_POLARISATION, kPolarisation);
  FillCombo(this, IDC_DVB_BANDWIDTH, kBandwidth);
  FillCombo(this, IDC_DVB_MODULATION, kModulation);
  FillCombo(this, IDC_DVB_INVERSION, kInversion);
  ShowItem(this, IDC_DVB_PROGRESS, false);
  ShowItem(this, IDC_DVB_RESULT, false);
  // Null stands for the current channel. This has to follow the FillCombo calls, because emptying
  // a combo would also drop the selection made here.
  OnChannelSelected(nullptr);
  // The other value controls stay disabled until single tuning is ticked; OnSingleTuning and the
  // kinds' UpdateControls switch them from then on.
  for (int id : ValueControls())
    if (id != IDC_DVB_FREQUENCY && id != IDC_DVB_SYMBOLRATE) EnableItem(this, id, false);
  return true;
}

// FromHandlePermanent gives null for a window without a lasting CWnd object, where FromHandle
// would make a temporary wrapper of the wrong class. Null also comes back when the parent is some
// other window, so callers test the result.
CVCRChannelList* CChannelPropertyPage_DVB::ChannelList() const {
  if (!GetSafeHwnd()) return nullptr;
  return dynamic_cast<CVCRChannelList*>(CWnd::FromHandlePermanent(::GetParent(GetSafeHwnd())));
}

HRESULT CChannelPropertyPage_DVB::SetScanState(int32_t command) {
  if (!m_pTuner) return E_FAIL;
  JXScanState record;
  record.state = command;
  return m_pTuner->SetScanState(&record, 0);
}

// With no entry given, the map's current channel is used. If there is no entry or no program for
// it, the controls keep what they showed before.
void CChannelPropertyPage_DVB::OnChannelSelected(CHANNEL_LIST_ENTRY* entry) {
  if (!m_pController) return;
  CChannelMap* map = m_pController->ChannelMap();
  if (!entry && map) entry = map->Current();
  if (!entry) return;
  const DVB_PROGRAM* program = m_pController->ProgramOfChannel(entry->nChannel);
  if (!program) return;
  SetItemText(this, IDC_DVB_SORT_GROUP, GetResString(entry->nType == ENTRY_KIND_CHANNEL ? 5390 : 5849));
  SetItemCheck(this, IDC_DVB_FAVOURITE, (program->dwFlags & kProgramFavourite) != 0);
  SetItemCheck(this, IDC_DVB_REQUEST_EPG, (program->dwFlags & kProgramEpgRequested) != 0);
  HWND audio = nullptr;
  if (GetItemWnd(this, IDC_DVB_AUDIO, &audio)) {
    m_pController->FillAudioTrackList(audio);
    // There is a choice only from two tracks on: with one track or none, both the combo and its
    // label are disabled.
    const bool choice = ::SendMessage(audio, CB_GETCOUNT, 0, 0) > 1;
    ::EnableWindow(audio, choice ? TRUE : FALSE);
    EnableItem(this, IDC_DVB_AUDIO_LABEL, choice);
  }
  UpdateTuningFields(entry);
}

// The tuning values come from the controller's present tuning and not from the entry; the entry
// only decides the marks and the sort box.
void CChannelPropertyPage_DVB::UpdateTuningFields(CHANNEL_LIST_ENTRY* entry) {
  if (!m_pController) return;
  DVB_TUNING tuning;
  m_pController->GetTuning(&tuning);
  SetItemText(this, IDC_DVB_FREQUENCY, std::to_string(tuning.lFrequency));
  SetItemText(this, IDC_DVB_SYMBOLRATE, std::to_string(tuning.lSymbolRate));
  SelectCombo(this, IDC_DVB_FEC, tuning.nInnerFecRate);
  SelectCombo(this, IDC_DVB_POLARISATION, tuning.nPolarisation);
  CChannelMap* map = m_pController->ChannelMap();
  if (!map) return;
  // Both marks are cleared first, so a channel without a program shows them empty instead of
  // keeping those of the channel before.
  SetItemCheck(this, IDC_DVB_FAVOURITE, false);
  SetItemCheck(this, IDC_DVB_REQUEST_EPG, false);
  if (!entry) entry = map->Current();
  if (!entry) return;
  if (const DVB_PROGRAM* program = m_pController->ProgramOfChannel(entry->nChannel)) {
    SetItemCheck(this, IDC_DVB_FAVOURITE, (program->dwFlags & kProgramFavourite) != 0);
    SetItemCheck(this, IDC_DVB_REQUEST_EPG, (program->dwFlags & kProgramEpgRequested) != 0);
  }
  // Alphabetical order is a flag of the device that holds the channel, the same flag
  // OnAlphabetical flips.
  const CHANNEL_LIST_ENTRY* device = map->GetDeviceOfEntry(entry);
  SetItemCheck(this, IDC_DVB_ALPHABETICAL, device && (device->dwFlags & ENTRY_SORTED));
}

// The kinds call this first and then set their own value controls. State 3 still counts as busy,
// so the controls come back only once OnTimer has set the state to 0.
void CChannelPropertyPage_DVB::UpdateControls() {
  const bool idle = m_nSearchState == 0;
  const bool single = IsItemChecked(this, IDC_DVB_SINGLE_TUNING);
  EnableItem(this, IDC_DVB_AUDIO, idle);
  EnableItem(this, IDC_DVB_FREQUENCY, idle && single);
  ShowItem(this, IDC_DVB_RESULT, !idle);
  ShowItem(this, IDC_DVB_PROGRESS, !idle);
  // The box is hidden during a search because the start, each step and the stop all read it and
  // have to see the same value.
  ShowItem(this, IDC_DVB_SINGLE_TUNING, idle);
}

// A page without a step of its own ends its search at the first tick, as OnTimer takes the failure
// as the end.
HRESULT CChannelPropertyPage_DVB::SearchStep() { return E_FAIL; }

// S_OK tells OnStartStop to refresh the controls; it does not prove that a search runs, which only
// m_nSearchState shows. The state becomes 1 at the very end, so every earlier return leaves it at
// 0.
HRESULT CChannelPropertyPage_DVB::StartSearch() {
  if (!m_pController) {
    // The page of a tuner whose receiver is gone.
    Req::ShowMessage(GetResString(7395));
    return E_FAIL;
  }
  // If the tuner refuses search mode, nothing has been changed yet and no timer is armed, so there
  // is nothing to undo.
  if (FAILED(SetScanState(kScanModeStart))) return S_OK;
  SetRecorderBusy(true);
  SetItemText(this, IDC_DVB_START_SEARCH, GetResString(4215));
  // The button stays disabled until the first SearchTransponder has read the tuner's state and
  // enables it again as a stop button.
  EnableItem(this, IDC_DVB_START_SEARCH, false);
  CBDACaptureCtrl& c = *m_pController;
  // The running graph is stopped before it is replaced by the one for searching; StopSearch does
  // the same on the way back.
  c.Stop();
  c.StopPreview();
  c.BuildPreviewGraph(GRAPH_EPG_ONLY);
  if (IsItemChecked(this, IDC_DVB_SINGLE_TUNING)) {
    UpdateData(TRUE);
    // Starts from the present tuning, so a value whose control is missing on this page is kept.
    DVB_TUNING tuning;
    c.GetTuning(&tuning);
    HWND item = nullptr;
    // atoi turns an empty or non-numeric text into 0, and that 0 is passed on as the frequency.
    if (GetItemWnd(this, IDC_DVB_FREQUENCY, &item))
      tuning.lFrequency = std::atoi(GetItemText(this, IDC_DVB_FREQUENCY).c_str());
    if (GetItemWnd(this, IDC_DVB_SYMBOLRATE, &item))
      tuning.lSymbolRate = std::atoi(GetItemText(this, IDC_DVB_SYMBOLRATE).c_str());
    if (GetItemWnd(this, IDC_DVB_FEC, &item)) tuning.nInnerFecRate = ComboSelection(this, IDC_DVB_FEC);
    if (GetItemWnd(this, IDC_DVB_POLARISATION, &item))
      tuning.nPolarisation = ComboSelection(this, IDC_DVB_POLARISATION);
    c.SetTuning(tuning, false);
    c.UpdateDeviceSettings();
  } else {
    // The recorder, tuner and graph have already been switched, so a failed start must go through
    // StopSearch. Passing true skips sorting and rebuilding the channel tree, as no search has
    // run.
    if (FAILED(c.StartChannelSearch(true))) {
      StopSearch(true);
      UpdateControls();
      return E_FAIL;
    }
    ShowItem(this, IDC_DVB_PROGRESS, true);
    // The bar counts moves between transponders, not transponders: 40 of them need 39 moves, so
    // the scale is 39 and the last move fills it. A single transponder would give 0, and the bar
    // then gets a scale of 1.
    m_nProgressScale = c.GetTransponderCount() - 1;
    m_nProgressLevel = 0;
    if (m_Progress.GetSafeHwnd()) {
      m_Progress.SetScale(static_cast<float>(m_nProgressScale > 0 ? m_nProgressScale : 1));
      m_Progress.SetChannelLevel(0, TRUE, 0, TRUE);
    }
    m_bFullSearch = true;
  }
  c.SwitchChannel(-1, false);
  // Read again because the tuning may have changed since the start, so the field shows what the
  // receiver now holds.
  DVB_TUNING tuning;
  c.GetTuning(&tuning);
  SetItemText(this, IDC_DVB_FREQUENCY, std::to_string(tuning.lFrequency));
  SetItemText(this, IDC_DVB_RESULT, Format(5396, 0));
  // From here OnTimer drives the search: the first tick turns 1 into 2 and takes the first step.
  m_nSearchState = 1;
  SetTimer(kDvbSearchTimer, kDvbTimerPeriod, nullptr);
  return S_OK;
}

// Leads back to normal viewing, both from OnTimer at a search's end and from a start that failed
// halfway. It does not touch m_nSearchState; OnTimer sets that to 0 before calling.
HRESULT CChannelPropertyPage_DVB::StopSearch(bool keepOrder) {
  if (!m_pController) return E_FAIL;
  SetItemText(this, IDC_DVB_START_SEARCH, GetResString(6778));
  if (CVCRChannelList* list = ChannelList()) list->RebuildList();
  for (UINT_PTR timer : kRecorderTimers) KillTimer(timer);
  KillTimer(kDvbSearchTimer);
  SetRecorderBusy(false);
  ShowItem(this, IDC_DVB_PROGRESS, false);
  EnableItem(this, IDC_DVB_START_SEARCH, true);
  SetItemText(this, IDC_DVB_START_SEARCH, GetResString(5151));
  CBDACaptureCtrl& c = *m_pController;
  // Only a full search sorts the channels and rebuilds their tree. Single tuning, or keepOrder,
  // leaves the order as it is.
  if (!IsItemChecked(this, IDC_DVB_SINGLE_TUNING) && !keepOrder) {
    c.SortChannelOrder();
    c.m_bSortOnBuild = 1;
    c.BuildChannelTree(true, false);
  }
  c.Stop();
  c.StopPreview();
  c.BuildPreviewGraph(1);
  c.Run();
  ShowItem(this, IDC_DVB_PROGRESS, false);
  SetScanState(kScanModeStop);
  // The list is rebuilt once more because the channel tree may have been replaced since the first
  // rebuild.
  if (CVCRChannelList* list = ChannelList()) list->RebuildList();
  // A transponder that gave no signal does not stop the search; the user
  // learns at its end which ones they were.
  const bool full = std::exchange(m_bFullSearch, false);
  // m_bFullSearch was cleared as it was read, so a later single tuning does not report this
  // search's failures again.
  if (full && !c.FailedTransponders().empty()) {
    std::string frequencies;
    // Joins the frequencies with commas: 11538 and 11627 become "11538, 11627".
    for (int32_t f : c.FailedTransponders()) frequencies += (frequencies.empty() ? "" : ", ") + std::to_string(f);
    char text[1024];
    std::snprintf(text, sizeof text, GetResString(7394), frequencies.c_str());
    Req::ShowMessage(text);
  }
  return S_OK;
}

// The one button both starts and stops. A stop only sets state 3; the timer is still armed in
// states 1 and 2, and its next tick does the real work in OnTimer. A press in state 3 just
// refreshes the controls.
void CChannelPropertyPage_DVB::OnStartStop() {
  switch (m_nSearchState) {
    case 0:
      if (FAILED(StartSearch())) return;
      UpdateControls();
      return;
    case 1:
    case 2:
      m_nSearchState = 3;
      UpdateControls();
      return;
    default: UpdateControls(); return;
  }
}

void CChannelPropertyPage_DVB::OnTimer(UINT_PTR id) {
  if (id == kDvbSignalTimer) {
    if (m_pController) {
      if (m_Quality.GetSafeHwnd())
        m_Quality.SetChannelLevel(static_cast<float>(m_pController->GetSignalQuality()), FALSE, 0, TRUE);
      if (m_Strength.GetSafeHwnd())
        m_Strength.SetChannelLevel(static_cast<float>(m_pController->GetSignalStrength()), FALSE, 0, TRUE);
    }
    // Setting a timer under the same id restarts its period and does not add a second one.
    SetTimer(kDvbSignalTimer, kDvbTimerPeriod, nullptr);
    return;
  }
  if (id != kDvbSearchTimer) return;
  // Stopped before the step, so no further tick can enter while a step takes long or shows a
  // message. SearchTransponder arms it again if there is more to do.
  KillTimer(kDvbSearchTimer);
  if (m_nSearchState == 1) m_nSearchState = 2;
  if (!m_pController) {
    StopSearch(false);
    return;
  }
  // A step that fails ends the search here; left in its ending state
  // without a timer, the search would never finish and the tuner would
  // stay in its search.
  if (m_nSearchState == 2 && FAILED(SearchStep())) m_nSearchState = 3;
  // A stop by the user, a failed step and a finished search all arrive here as 3 and are wound up
  // in this same tick. The state is 0 before UpdateControls runs, so the controls come back
  // enabled.
  if (m_nSearchState == 3) m_nSearchState = 0;
  if (m_nSearchState == 0) {
    StopSearch(false);
    UpdateControls();
  }
}

// One step of the search: it shows the count so far, then moves to the next transponder, or to the
// next LNB if nextLnb is set. An armed timer means the search goes on; state 3 means it is over.
// The controller must exist, which OnTimer checks before each step.
HRESULT CChannelPropertyPage_DVB::SearchTransponder(bool nextLnb, bool stopScanAfterSingle) {
  CBDACaptureCtrl& c = *m_pController;
  JXScanState record;
  record.state = m_nSearchState;
  if (!m_pTuner || FAILED(m_pTuner->GetTuningState(&record, 1))) {
    m_nSearchState = 3;
    return E_FAIL;
  }
  EnableItem(this, IDC_DVB_START_SEARCH, true);
  SetItemText(this, IDC_DVB_RESULT, Format(5396, c.GetProgramCount()));
  // Single tuning needs one step only. With stopScanAfterSingle the tuner leaves search mode
  // before the message of the report appears, not only later in StopSearch.
  if (IsItemChecked(this, IDC_DVB_SINGLE_TUNING)) {
    m_nSearchState = 3;
    if (stopScanAfterSingle) SetScanState(kScanModeStop);
    ReportNewChannels();
    return S_OK;
  }
  ShowItem(this, IDC_DVB_PROGRESS, true);
  EnableItem(this, IDC_DVB_PROGRESS, true);
  // Asks the controller anew at each call, because it is used after the receiver has moved on.
  auto frequency = [&c] {
    DVB_TUNING tuning;
    c.GetTuning(&tuning);
    return std::to_string(tuning.lFrequency);
  };
  if (c.NextTransponder()) {
    ++m_nProgressLevel;
    if (m_Progress.GetSafeHwnd()) m_Progress.SetChannelLevel(static_cast<float>(m_nProgressLevel), FALSE, 0, TRUE);
    SetItemText(this, IDC_DVB_FREQUENCY, frequency());
    SetTimer(kDvbSearchTimer, kDvbTimerPeriod, nullptr);
    return S_OK;
  }
  // This LNB's transponders are used up. The next LNB brings its own list, so the scale is worked
  // out again and the bar starts from 0.
  if (nextLnb && c.NextLnb() && SUCCEEDED(c.StartChannelSearch(false))) {
    m_nProgressScale = c.GetTransponderCount() - 1;
    m_nProgressLevel = 0;
    if (m_Progress.GetSafeHwnd()) {
      m_Progress.SetScale(static_cast<float>(m_nProgressScale > 0 ? m_nProgressScale : 1));
      m_Progress.SetChannelLevel(0, TRUE, 0, TRUE);
    }
    c.SwitchChannel(-1, false);
    SetItemText(this, IDC_DVB_FREQUENCY, frequency());
    SetItemText(this, IDC_DVB_RESULT, Format(5396, 0));
    SetTimer(kDvbSearchTimer, kDvbTimerPeriod, nullptr);
    return S_OK;
  }
  // Nothing is left to search. The step itself succeeded, and OnTimer ends the search because of
  // the state.
  m_nSearchState = 3;
  return S_OK;
}

void CChannelPropertyPage_DVB::ReportNewChannels() {
  Req::ShowMessage(NewChannelsReport(m_pController->FoundPrograms()).c_str());
}

// Lists at most kDvbFoundLines programs and then one row of dots, while the number in the text
// still counts all that were found. The resource format must take the number first and the lines
// second.
std::string NewChannelsReport(const std::vector<DVB_PROGRAM>& found) {
  if (found.empty()) return GetResString(5997);
  std::string lines;
  int shown = 0;
  for (const DVB_PROGRAM& p : found) {
    if (shown == kDvbFoundLines) {
      lines += "..............";
      break;
    }
    lines += p.strProviderName + " ... " + p.strServiceName + "\n";
    ++shown;
  }
  const char* format = GetResString(5995);
  // The first snprintf only measures, and its result leaves out the closing null. A text of 40
  // characters gets 41 bytes, and pop_back removes the null again.
  std::string text(std::snprintf(nullptr, 0, format, static_cast<int>(found.size()), lines.c_str()) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, static_cast<int>(found.size()), lines.c_str());
  text.pop_back();
  return text;
}

// ------------------------------------------------------------ the marks

void CChannelPropertyPage_DVB::OnFavourite() {
  if (!m_pController) return;
  const int on = m_pController->ToggleFavourite(nullptr);
  if (CChannelMap* map = m_pController->ChannelMap()) {
    // The channel is remembered by its key and looked up again after the refresh, so no entry
    // pointer is carried across it.
    const uint32_t key = map->GetChannelKey(map->Current());
    map->RefreshChannelListWindow();
    CHANNEL_LIST_ENTRY* entry = map->FindChannelByKey(key, 0);
    // Removing the favourite mark also takes the EPG mark from the entry.
    if (entry && !on) entry->dwFlags &= ~(ENTRY_FAVOURITE | ENTRY_EPG);
    if (CVCRChannelList* list = ChannelList(); list && entry) list->SelectEntry(entry, false);
  }
  SetItemCheck(this, IDC_DVB_FAVOURITE, on != 0);
  // The EPG box follows the favourite box both ways, while OnRequestEpg changes the EPG box alone.
  SetItemCheck(this, IDC_DVB_REQUEST_EPG, on != 0);
}

void CChannelPropertyPage_DVB::OnRequestEpg() {
  if (!m_pController) return;
  const int on = m_pController->ToggleEpgRequest(nullptr);
  SetItemCheck(this, IDC_DVB_REQUEST_EPG, on != 0);
  if (CChannelMap* map = m_pController->ChannelMap()) {
    map->RefreshChannelListWindow();
    if (CVCRChannelList* list = ChannelList(); list && map->Current()) list->SelectEntry(map->Current(), false);
  }
}

void CChannelPropertyPage_DVB::OnAlphabetical() {
  CChannelMap* map = m_pController ? m_pController->ChannelMap() : nullptr;
  if (!map) return;
  // The device of the current channel comes first; without a current channel, or if it has no
  // device, the map's current device is taken.
  CHANNEL_LIST_ENTRY* device = map->Current() ? map->GetDeviceOfEntry(map->Current()) : nullptr;
  if (!device) device = map->GetCurrentDevice();
  if (!device) return;
  device->dwFlags ^= ENTRY_SORTED;
  map->RefreshChannelListWindow();
}

// ------------------------------------------------------------ searching

void CChannelPropertyPage_DVB::OnSearchTextChanged() {
  UpdateData(TRUE);
  const std::string text = GetItemText(this, IDC_DVB_SEARCH_EDIT);
  if (!m_pSearchList || !m_pSearchList->GetSafeHwnd()) return;
  if (!m_pController) {
    m_pSearchList->ShowWindow(SW_HIDE);
    return;
  }
  m_pSearchList->ResetContent();
  // The controller fills the list itself and returns the number of matches. Setting the selection
  // from code sends no LBN_SELCHANGE, so showing the first match does not yet choose it.
  if (m_pController->FindChannelsByPrefix(text.c_str(), m_pSearchList->GetSafeHwnd()) > 0) {
    m_pSearchList->ShowWindow(SW_SHOW);
    m_pSearchList->SetCurSel(0);
    // Focus goes to the list so that the arrow keys work at once; PreTranslateMessage sends other
    // keys back to the search box.
    m_pSearchList->SetFocus();
  }
}

void CChannelPropertyPage_DVB::OnSearchListChosen() {
  if (!m_pSearchList || !m_pSearchList->GetSafeHwnd()) return;
  // Moving with the arrow keys also sends LBN_SELCHANGE. The flag swallows that one notice, so
  // only a click or Enter changes the channel.
  if (m_pSearchList->m_bArrowKeys) {
    m_pSearchList->m_bArrowKeys = 0;
    return;
  }
  const int at = m_pSearchList->GetCurSel();
  // The item data is taken as a pointer to the channel's entry, so whatever fills the list has to
  // store one there.
  auto* entry = at >= 0 ? reinterpret_cast<CHANNEL_LIST_ENTRY*>(m_pSearchList->GetItemData(at)) : nullptr;
  m_pSearchList->ShowWindow(SW_HIDE);
  CChannelMap* map = m_pController ? m_pController->ChannelMap() : nullptr;
  if (entry && map) map->SelectChannel(entry, false);
}

BOOL CChannelPropertyPage_DVB::PreTranslateMessage(MSG* msg) {
  const HWND list = m_pSearchList ? m_pSearchList->GetSafeHwnd() : nullptr;
  // Escape is swallowed everywhere on the page and closes the list only when the list has the
  // focus.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    if (list && msg->hwnd == list) m_pSearchList->ShowWindow(SW_HIDE);
    return TRUE;
  }
  if (list && msg->hwnd == list) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
      // Cleared first, because OnSearchListChosen would otherwise take Enter for the rest of an
      // arrow movement and choose nothing.
      m_pSearchList->m_bArrowKeys = 0;
      OnSearchListChosen();
      return TRUE;
    }
    if (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) {
      if (msg->wParam == VK_UP || msg->wParam == VK_DOWN) {
        m_pSearchList->m_bArrowKeys = 1;
      } else if (HWND edit = Item(this, IDC_DVB_SEARCH_EDIT)) {
        // Typing goes on in the search box.
        msg->hwnd = edit;
      }
    }
  }
  return CJXPirv_BeautyDialog::PreTranslateMessage(msg);
}

// The page lives as long as the channel list shows it: Enter and Escape
// do not end it.
void CChannelPropertyPage_DVB::OnOK() {}
void CChannelPropertyPage_DVB::OnCancel() {}

void CChannelPropertyPage_DVB::OnSingleTuning() {
  UpdateData(TRUE);
  const bool single = IsItemChecked(this, IDC_DVB_SINGLE_TUNING);
  for (int id : ValueControls()) EnableItem(this, id, single);
}

BOOL CChannelPropertyPage_DVB::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // A skinned button tells of its press and release as well: only its click
  // acts.
  switch (id) {
    case IDC_DVB_START_SEARCH:
    case IDC_DVB_FAVOURITE:
    case IDC_DVB_REQUEST_EPG:
    case IDC_DVB_ALPHABETICAL:
    case IDC_DVB_SINGLE_TUNING:
    case IDC_DVB_UP:
    case IDC_DVB_DOWN:
    case IDC_DVB_MULTI_LNB:
      // Other notices of these buttons are reported as handled and go no further.
      if (code != BN_CLICKED) return TRUE;
      break;
    default: break;
  }
  switch (id) {
    case IDC_DVB_START_SEARCH: OnStartStop(); return TRUE;
    case IDC_DVB_FAVOURITE: OnFavourite(); return TRUE;
    case IDC_DVB_REQUEST_EPG: OnRequestEpg(); return TRUE;
    case IDC_DVB_ALPHABETICAL: OnAlphabetical(); return TRUE;
    case IDC_DVB_SINGLE_TUNING: OnSingleTuning(); return TRUE;
    case IDC_DVB_UP: OnChannelUp(this); return TRUE;
    case IDC_DVB_DOWN:
      if (CVCRChannelList* list = ChannelList()) list->MoveEntryDown();
      return TRUE;
    case IDC_DVB_MULTI_LNB:
      if (m_pController) {
        if (auto* owner = dynamic_cast<CJXTunerInterface*>(m_pTuner); owner && owner->m_pOwner)
          owner->m_pOwner->ShowPropertyDialog(GetSafeHwnd());
      }
      return TRUE;
    case IDC_DVB_AUDIO:
      // Windows sends CBN_SELCHANGE only for a choice by the user, so filling the combo from code
      // does not switch the track.
      if (code == CBN_SELCHANGE && m_pController) m_pController->SelectAudioTrack(Item(this, IDC_DVB_AUDIO));
      return TRUE;
    case IDC_DVB_NETWORK:
      if (code == CBN_SELCHANGE && m_pController) {
        UpdateData(TRUE);
        // The combo's index is the network's number, as OnInitDialog filled it in that order.
        m_pController->LoadNetworkList(ComboSelection(this, IDC_DVB_NETWORK));
      }
      return TRUE;
    case IDC_DVB_MODULATION:
      if (code == CBN_SELCHANGE && m_pController) m_pController->m_nDvbtModulation = ComboSelection(this, id);
      return TRUE;
    case IDC_DVB_SEARCH_EDIT:
      if (code == EN_CHANGE) OnSearchTextChanged();
      return TRUE;
    case IDC_DVB_SEARCH_LIST:
      if (code == LBN_SELCHANGE) OnSearchListChosen();
      return TRUE;
    default: break;
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

LRESULT CChannelPropertyPage_DVB::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); return 0;
    case WM_LBUTTONDOWN:
      // A click on the page's own surface closes the list; the message still goes on to the base
      // class.
      if (m_pSearchList && m_pSearchList->GetSafeHwnd()) m_pSearchList->ShowWindow(SW_HIDE);
      break;
    case WM_DESTROY:
      KillTimer(kDvbSignalTimer);
      KillTimer(kDvbSearchTimer);
      // A page closed during its search leaves neither the recorder busy
      // nor the receiver searching.
      if (m_nSearchState != 0) {
        m_nSearchState = 0;
        SetRecorderBusy(false);
        SetScanState(kScanModeStop);
      }
      break;
    default: break;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

// ------------------------------------------------------------ the kinds

CChannelPropertyPage_DVBC::CChannelPropertyPage_DVBC(IJXTuner* tuner, CWnd* parent)
    : CChannelPropertyPage_DVB(IDD_CHANNELPAGE_DVBC, tuner, parent) {}

BOOL CChannelPropertyPage_DVBC::OnInitDialog() {
  CChannelPropertyPage_DVB::OnInitDialog();
  LoadPageSkin("vcr/CChannelPropertyPage_DVBC.ini");
  return TRUE;
}

std::vector<int> CChannelPropertyPage_DVBC::ValueControls() const {
  return {IDC_DVB_FREQUENCY, IDC_DVB_SYMBOLRATE, IDC_DVB_MODULATION, IDC_DVB_BANDWIDTH, IDC_DVB_INVERSION};
}

// The base class switches only the frequency field; this extends the same rule, idle and single
// tuning, to all of the cable page's values.
void CChannelPropertyPage_DVBC::UpdateControls() {
  CChannelPropertyPage_DVB::UpdateControls();
  const bool values = m_nSearchState == 0 && IsItemChecked(this, IDC_DVB_SINGLE_TUNING);
  for (int id : ValueControls()) EnableItem(this, id, values);
}

// Cable searches one transponder list only and leaves search mode in StopSearch.
HRESULT CChannelPropertyPage_DVBC::SearchStep() { return SearchTransponder(false, false); }

CChannelPropertyPage_DVBS::CChannelPropertyPage_DVBS(IJXTuner* tuner, CWnd* parent)
    : CChannelPropertyPage_DVB(IDD_CHANNELPAGE_DVBS, tuner, parent) {}

BOOL CChannelPropertyPage_DVBS::OnInitDialog() {
  CChannelPropertyPage_DVB::OnInitDialog();
  LoadPageSkin("vcr/CChannelPropertyPage_DVBS.ini");
  return TRUE;
}

std::vector<int> CChannelPropertyPage_DVBS::ValueControls() const {
  return {IDC_DVB_FREQUENCY, IDC_DVB_SYMBOLRATE, IDC_DVB_POLARISATION, IDC_DVB_FEC};
}

void CChannelPropertyPage_DVBS::UpdateControls() {
  CChannelPropertyPage_DVB::UpdateControls();
  const bool idle = m_nSearchState == 0;
  EnableItem(this, IDC_DVB_NETWORK, idle);
  const bool values = idle && IsItemChecked(this, IDC_DVB_SINGLE_TUNING);
  for (int id : ValueControls()) EnableItem(this, id, values);
}

// Satellite alone goes on to the next LNB when a list is used up.
HRESULT CChannelPropertyPage_DVBS::SearchStep() { return SearchTransponder(true, false); }

// Before a full search the user may take a ready-made channel list instead. After that list is
// loaded the result is E_FAIL although nothing went wrong: it keeps OnStartStop from going on as
// if a search had begun. "Abort" gives S_OK with the state still 0, so only the controls are
// refreshed.
HRESULT CChannelPropertyPage_DVBS::StartSearch() {
  const bool single = IsItemChecked(this, IDC_DVB_SINGLE_TUNING);
  HWND network = nullptr;
  if (m_pController && m_pController->m_eNetType == kDvbNetworkSatellite && GetItemWnd(this, IDC_DVB_NETWORK, &network) &&
      !single) {
    const int satellite = ComboSelection(this, IDC_DVB_NETWORK);
    if (CDVBCaptureController::IsValidSatelliteDefault(satellite)) {
      const int answer = Req::AskThreeChoices(GetResString(5850), 1638, 1506, 1940, 0);
      if (answer == Req::kLastChoice) return S_OK;  // "Abort"
      if (answer == Req::kFirstChoice) {            // "Yes"
        CBDACaptureCtrl& c = *m_pController;
        // If the ready-made list cannot be loaded, the real search runs as if "No" had been
        // chosen.
        if (!c.LoadDefaultSatelliteList(satellite)) return CChannelPropertyPage_DVB::StartSearch();
        c.Stop();
        c.BuildChannelTree(false, true);
        if (CChannelMap* map = c.ChannelMap()) {
          // The walk with GetNextChannel goes on from a cursor in the map, so the cursor is reset
          // to reach every channel.
          map->ResetChannelCursor();
          // A logo number below 10 is replaced by the channel's service id: 3 is replaced, 10 and
          // above stay.
          while (CHANNEL_LIST_ENTRY* channel = map->GetNextChannel(0))
            if (channel->nLogo < 10) channel->nLogo = c.GetServiceIdOfEntry(channel);
        }
        if (CVCRChannelList* list = ChannelList()) list->RebuildList();
        c.Run();
        // The ready-made list serves: no search follows.
        return E_FAIL;
      }
      return CChannelPropertyPage_DVB::StartSearch();  // "No"
    }
  }
  // A satellite without a ready-made list is searched over its own
  // transponder list as every other network is.
  return CChannelPropertyPage_DVB::StartSearch();
}

CChannelPropertyPage_DVBT::CChannelPropertyPage_DVBT(IJXTuner* tuner, CWnd* parent)
    : CChannelPropertyPage_DVB(IDD_CHANNELPAGE_DVBT, tuner, parent) {}

BOOL CChannelPropertyPage_DVBT::OnInitDialog() {
  CChannelPropertyPage_DVB::OnInitDialog();
  LoadPageSkin("vcr/CChannelPropertyPage_DVBT.ini");
  return TRUE;
}

std::vector<int> CChannelPropertyPage_DVBT::ValueControls() const {
  return {IDC_DVB_FREQUENCY, IDC_DVB_BANDWIDTH, IDC_DVB_MODULATION};
}

void CChannelPropertyPage_DVBT::UpdateControls() {
  CChannelPropertyPage_DVB::UpdateControls();
  const bool idle = m_nSearchState == 0;
  EnableItem(this, IDC_DVB_NETWORK, idle);
  const bool values = idle && IsItemChecked(this, IDC_DVB_SINGLE_TUNING);
  for (int id : ValueControls()) EnableItem(this, id, values);
}

// Terrestrial leaves search mode right after a single tuning, before the report is shown.
HRESULT CChannelPropertyPage_DVBT::SearchStep() { return SearchTransponder(false, true); }

// The caller owns the returned page. An unknown network type or a window that cannot be created
// gives null, and in the second case the unique_ptr deletes the page.
CChannelPropertyPage_DVB* CreateDvbChannelPage(int32_t networkType, IJXTuner* tuner, CWnd* parent) {
  std::unique_ptr<CChannelPropertyPage_DVB> page;
  switch (networkType) {
    case kDvbNetworkCable: page = std::make_unique<CChannelPropertyPage_DVBC>(tuner, parent); break;
    case kDvbNetworkSatellite: page = std::make_unique<CChannelPropertyPage_DVBS>(tuner, parent); break;
    case kDvbNetworkTerrestrial: page = std::make_unique<CChannelPropertyPage_DVBT>(tuner, parent); break;
    default: return nullptr;
  }
  const UINT templateId = networkType == kDvbNetworkCable       ? IDD_CHANNELPAGE_DVBC
                          : networkType == kDvbNetworkSatellite ? IDD_CHANNELPAGE_DVBS
                                                                : IDD_CHANNELPAGE_DVBT;
  // Creating the dialog runs OnInitDialog, so the search list and skin have been set up by the
  // time the page is handed out.
  if (!page->Create(templateId, parent)) return nullptr;
  return page.release();
}
