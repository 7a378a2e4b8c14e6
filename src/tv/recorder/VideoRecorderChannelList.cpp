/*
 * Fills a small dialog with the tuner's channels, sizes it to their number and tunes the one the
 * user picks. OnInitDialog loads the skin, fills the list and then places the window, in that
 * order, because the height depends on the row count. Rows carry either channel map entries or
 * plain channel numbers as item data, and m_bMapEntries tells ChooseSelected which of the two to
 * read back. Mouse, keyboard and remote control lead to ChooseSelected or OpenChannelListWindow,
 * and both finish in Close; a lost activation posts a cancel instead.
 */
#include "tv/recorder/VideoRecorderChannelList.h"

#include <algorithm>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "records/ChannelList.h"
#include "tv/channels/ChannelMap.h"
#include "tv/recorder/RecorderCapture.h"
#include "tv/recorder/VideoRecorder.h"

namespace {

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr const char* kSkinFile = "vcr/CVCRChannelListSmall.ini";
// The menu loop of another window starts: the popup gives way.
constexpr UINT kEnterIdle = 0x118;

// A null window leaves the rectangle zeroed and so counts as height 0, which lets PlaceAtAnchor
// work without the button.
int VclHeightOf(HWND window) {
  RECT r{};
  if (window) ::GetWindowRect(window, &r);
  return r.bottom - r.top;
}

}  // namespace

CVideoRecorderChannelList::CVideoRecorderChannelList(CWnd* parent)
    : CRemoteControlDialog<CJXPirv_BeautyDialog>(IDD_RECORDER_CHANNEL_LIST, parent) {}

// The rows plus the button, capped at the anchor's bottom so the popup does not rise above the
// screen's top, but never under the minimum. With a button of 24 and an anchor bottom of 700, 5
// channels need 174 and get 300, 20 get 624, and 40 need 1224 and get 700. An empty anchor has
// bottom 0 and so yields 300 for any count.
int CVideoRecorderChannelList::PopupHeight(int items, int buttonHeight, const RECT& anchor) {
  return std::max(kChannelPopupMinHeight,
                  std::min(kChannelPopupRowHeight * items + buttonHeight, static_cast<int>(anchor.bottom)));
}

// Null when the parent is no CRecorder or has no permanent window object; FillChannels then leaves
// the list empty.
CRecorder* CVideoRecorderChannelList::Recorder() const {
  return dynamic_cast<CRecorder*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

BOOL CVideoRecorderChannelList::OnInitDialog() {
  const BOOL result = CRemoteControlDialog<CJXPirv_BeautyDialog>::OnInitDialog();
  AddControlEntry("IDC_VIDREC_CHANNEL_LIST_BOX", IDC_CHANNEL_POPUP_LIST, &m_List, nullptr);
  AddControlEntry("IDC_VIDREC_CHANNEL_LIST", IDC_CHANNEL_POPUP_WINDOW, nullptr, nullptr);
  LoadDialogSkin(kSkinFile, false, kSkinFolder, true);
  FillChannels();
  PlaceAtAnchor();
  return result;
}

void CVideoRecorderChannelList::FillChannels() {
  CRecorder* recorder = Recorder();
  IRecorderCapture* capture = recorder ? recorder->Capture() : nullptr;
  HWND list = ::GetDlgItem(m_hWnd, IDC_CHANNEL_POPUP_LIST);
  if (!capture || !list) return;
  CChannelMap* map = capture->ChannelMap();
  // A map with channels wins over the device's own numbering; the loop below serves a device
  // without one.
  if (map && !map->HasNoChannels(true)) {
    FillFromMap(map, capture->GetDvbNetworkType() != 0);
    return;
  }
  const int current = capture->CurrentChannel();
  for (int channel = 0; channel < capture->ChannelCount(); ++channel) {
    const LRESULT row =
        ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(capture->ChannelName(channel).c_str()));
    // A negative row is a list box error. The number goes into the item data because the row need
    // not equal the channel once an add has failed.
    if (row < 0) continue;
    ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(row), channel);
    if (channel == current) ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  }
}

void CVideoRecorderChannelList::FillFromMap(CChannelMap* map, bool digital) {
  HWND list = ::GetDlgItem(m_hWnd, IDC_CHANNEL_POPUP_LIST);
  // Set before any row is added: from here on the item data are pointers into the map, not
  // numbers. The map keeps owning the entries, so they must outlive the popup's list.
  m_bMapEntries = true;
  CHANNEL_LIST_ENTRY* current = map->RefreshCurrentChannel();
  auto add = [&](CHANNEL_LIST_ENTRY* entry) {
    const LRESULT row = ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry->szName));
    if (row < 0) return;
    ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(entry));
    if (entry == current) ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  };
  // The device's first favourites group is the list; else its channels,
  // on a receiver those of the active group.
  CHANNEL_LIST_ENTRY* device = map->GetCurrentDevice();
  // Walks the device's children to the first one that is both of the favourites kind and flagged
  // as favourite. If it is found but has no children, the list stays empty; there is no fallback
  // to all channels.
  CHANNEL_LIST_ENTRY* group = device ? device->pFirstChild : nullptr;
  while (group && !(group->nType == ENTRY_KIND_FAVOURITES && (group->dwFlags & ENTRY_FAVOURITE))) group = group->pNext;
  if (group) {
    for (CHANNEL_LIST_ENTRY* entry = group->pFirstChild; entry; entry = entry->pNext) add(entry);
    return;
  }
  // GetNextChannel continues from a cursor kept in the map, so without the reset the list could
  // start in the middle.
  map->ResetChannelCursor();
  while (CHANNEL_LIST_ENTRY* entry = map->GetNextChannel(digital ? ENTRY_FAVOURITE : 0)) add(entry);
}

void CVideoRecorderChannelList::PlaceAtAnchor() {
  HWND list = ::GetDlgItem(m_hWnd, IDC_CHANNEL_POPUP_LIST);
  HWND button = ::GetDlgItem(m_hWnd, IDC_CHANNEL_POPUP_WINDOW);
  const int items = list ? static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0)) : 0;
  const int buttonHeight = VclHeightOf(button);
  const int height = PopupHeight(items, buttonHeight, m_rcAnchor);
  RECT window{};
  ::GetWindowRect(m_hWnd, &window);
  const int width = window.right - window.left;
  int x = window.left, y = window.top;
  // The popup grows upwards from the anchor: with a bottom of 700 and a height of 624 its top
  // lands at 76.
  if (!::IsRectEmpty(&m_rcAnchor)) {
    x = m_rcAnchor.left;
    y = m_rcAnchor.bottom - height;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // The list above, the button along the bottom edge.
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  if (button)
    ::SetWindowPos(button, nullptr, 0, client.bottom - buttonHeight, client.right, buttonHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  // The list gets what the button leaves over; the lower bound keeps a very small client area from
  // giving a negative height.
  if (list)
    ::SetWindowPos(list, nullptr, 0, 0, client.right, std::max(0, static_cast<int>(client.bottom) - buttonHeight),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void CVideoRecorderChannelList::FocusDefaultControl() {
  HWND list = ::GetDlgItem(m_hWnd, IDC_CHANNEL_POPUP_LIST);
  // Without a selected channel the focus goes to the button, so OK on the remote control opens the
  // channel list window rather than choosing nothing.
  const bool selected = list && ::SendMessage(list, LB_GETCURSEL, 0, 0) >= 0;
  if (HWND target = selected ? list : ::GetDlgItem(m_hWnd, IDC_CHANNEL_POPUP_WINDOW)) ::SetFocus(target);
}

void CVideoRecorderChannelList::ChooseSelected() {
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder) return;
  // The playback is left before the capture is asked for below, so the channel is tuned on the
  // live device.
  if (recorder->GetRecorderState() == RECSTATE_PLAYBACK)
    recorder->SetRecorderState(recorder->IsDigitalSource() ? RECSTATE_DIGITAL_LIVE : RECSTATE_ANALOG_LIVE);
  HWND list = ::GetDlgItem(m_hWnd, IDC_CHANNEL_POPUP_LIST);
  const LRESULT row = list ? ::SendMessage(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  IRecorderCapture* capture = recorder->Capture();
  if (m_bMapEntries && capture && capture->ChannelMap() && row >= 0) {
    auto* entry = reinterpret_cast<CHANNEL_LIST_ENTRY*>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    // The map names the tuned channel in the bar.
    if (entry) capture->ChannelMap()->SelectChannel(entry, false);
  } else if (capture && row >= 0) {
    // Picking the channel that is already tuned changes nothing, and the name is shown only after
    // TuneChannel reports success.
    const int channel = static_cast<int>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    if (channel != capture->CurrentChannel() && capture->TuneChannel(channel))
      recorder->ShowChannelName(capture->ChannelName(channel));
  }
  Close();
}

void CVideoRecorderChannelList::OpenChannelListWindow() {
  if (CRecorder* recorder = GetRecorderWindow()) {
    if (recorder->GetRecorderState() == RECSTATE_PLAYBACK)
      recorder->SetRecorderState(recorder->IsDigitalSource() ? RECSTATE_DIGITAL_LIVE : RECSTATE_ANALOG_LIVE);
    // Posted rather than sent, so this popup can close before the recorder handles the request.
    if (recorder->m_hWnd) ::PostMessage(recorder->m_hWnd, WM_RECORDER_CHANNEL_LIST, 0, 0);
  }
  Close();
}

void CVideoRecorderChannelList::Close() {
  // Ending the dialog can itself take the activation away; the flag keeps that from closing it a
  // second time.
  if (m_bClosing) return;
  m_bClosing = true;
  EndDialog(IDCANCEL);
}

void CVideoRecorderChannelList::OnOK() { ChooseSelected(); }

int CVideoRecorderChannelList::OnRemoteCommandOverride(int type, int state) {
  // Focus decides what OK means here: the button opens the window, anything else chooses the
  // selected row. Other commands and states go on to the base class.
  if (type == kRemoteOk && state == 0) {
    if (::GetFocus() == ::GetDlgItem(m_hWnd, IDC_CHANNEL_POPUP_WINDOW))
      OpenChannelListWindow();
    else
      ChooseSelected();
    return 1;
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::OnRemoteCommandOverride(type, state);
}

BOOL CVideoRecorderChannelList::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_NCACTIVATE || msg->message == kEnterIdle) {
    Close();
    return TRUE;
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::PreTranslateMessage(msg);
}

BOOL CVideoRecorderChannelList::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == IDC_CHANNEL_POPUP_LIST && code == LBN_SELCHANGE) {
    ChooseSelected();
    return TRUE;
  }
  if (id == IDC_CHANNEL_POPUP_WINDOW && code == BN_CLICKED) {
    OpenChannelListWindow();
    return TRUE;
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::OnCommand(wParam, lParam);
}

LRESULT CVideoRecorderChannelList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The flag is set here too, so a Close() that arrives before the posted cancel does nothing and
  // the dialog ends once.
  if (message == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE && !m_bClosing) {
    // Closed once the activation has moved on, not from inside it.
    m_bClosing = true;
    ::PostMessage(m_hWnd, WM_COMMAND, IDCANCEL, 0);
  }
  return CRemoteControlDialog<CJXPirv_BeautyDialog>::WindowProc(message, wParam, lParam);
}
