/*
 * Keeps one table of remote-access functions, g_ras, and builds the connection commands and the
 * dial dialog on it. LoadRasHelper or SetRasFunctions fills the table and FreeRasHelper empties
 * it, so callers test an entry for null before using it. In the dialog, choosing an entry fills
 * m_dialParams, OnDial sends that record off, and progress comes back as window messages that
 * WindowProc passes to OnDialEvent. The dialog holds m_connection only while an attempt runs: it
 * is hung up on failure or cancel and let go once connected.
 */
#include "online/dialup/InternetConnection.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "core/text/ResString.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"

namespace {

// Offsets in the dial parameters, the entry name record and the entry.
constexpr int kParamsEntry = 4;
// The records are plain bytes, so these offsets must agree with the field sizes given to IcField
// and IcPut: the entry name takes 257 bytes from 4 and ends at 261, and the user name takes 257
// from 519 and ends at 776.
constexpr int kParamsPhone = 261;
constexpr int kParamsUser = 519;
constexpr int kParamsPassword = 776;
// The area code has 11 bytes, from 16 up to 27, where the local number begins.
constexpr int kEntryAreaCode = 16;
constexpr int kEntryLocalNumber = 27;

// The stand-ins of the missing remote access library.
DWORD IcDial(void*, const char*, BYTE*, DWORD, void*, HRASCONN* connection) {
  // A zero handle tells OnDial that the failed attempt left nothing to hang up.
  if (connection) *connection = 0;
  return kRasNoPhoneBookEntry;
}
DWORD IcHangUp(HRASCONN) { return 0; }
DWORD IcEntryDialParams(const char*, BYTE*, BOOL*) { return kRasNoPhoneBookEntry; }
DWORD IcEnumEntries(void*, const char*, BYTE*, DWORD* size, DWORD* count) {
  // Success with a count of zero reads as an empty phone book, not as an error, so OnInitDialog
  // just leaves the list empty.
  if (count) *count = 0;
  if (size) *size = 0;
  return 0;
}
DWORD IcEnumConnections(BYTE*, DWORD* size, DWORD* count) {
  if (count) *count = 0;
  if (size) *size = 0;
  return 0;
}
// IsDialUpConnected takes this result as "not connected".
DWORD IcConnectStatus(HRASCONN, BYTE*) { return kRasInvalidHandle; }
DWORD IcEntryProperties(const char*, const char*, BYTE*, DWORD*, BYTE*, DWORD*) { return kRasNoPhoneBookEntry; }
DWORD IcErrorString(UINT error, char* text, DWORD size) {
  // Without room for even the terminating zero nothing is written; otherwise snprintf cuts the
  // message to fit and terminates it.
  if (!text || size == 0) return kRasBufferTooSmall;
  const char* message = error == kRasNoPhoneBookEntry
                            ? "This computer has no dialup connection: the phone-book entry cannot be dialled."
                            : "The dialup connection failed.";
  std::snprintf(text, size, "%s", message);
  return 0;
}

const RasFunctions kBuiltIn = {&IcDial,         &IcHangUp,          &IcEntryDialParams, &IcEnumEntries,
                               &IcEnumConnections, &IcConnectStatus, &IcEntryProperties, &IcErrorString};

// All entries are null until LoadRasHelper or SetRasFunctions runs, and again after FreeRasHelper.
RasFunctions g_ras;
bool g_loaded = false;
int g_hangUpPauseMs = 3000;

// Reads a text field of at most `room` bytes. The bounded length keeps a field without a
// terminating zero from running into the next one.
std::string IcField(const BYTE* record, int offset, size_t room) {
  const char* text = reinterpret_cast<const char*>(record + offset);
  return std::string(text, strnlen(text, room));
}

// Writes a text field and its terminating zero within `room` bytes, which must be at least 1.
// Longer text is cut: with a room of 129, 128 characters remain.
void IcPut(BYTE* record, int offset, const std::string& text, size_t room) {
  size_t n = std::min(text.size(), room - 1);
  std::memcpy(record + offset, text.data(), n);
  record[offset + n] = 0;
}

void IcWipe(std::string& secret) {
  // Writing through a volatile pointer keeps the compiler from dropping the stores as useless. The
  // clear comes last because the loop needs the old size.
  volatile char* p = secret.data();
  for (size_t i = 0; i < secret.size(); ++i) p[i] = 0;
  secret.clear();
}

// The active connections' handles.
bool IcConnections(std::vector<HRASCONN>* handles, DWORD* error) {
  *error = 0;
  // Without the function the result is false but the error stays 0, so HangUpAllConnections then
  // returns 0.
  if (!g_ras.enumConnections) return false;
  std::vector<BYTE> buffer(kRasConnBufferSize, 0);
  // The first record must carry its structure size before the call, as the library recognises the
  // layout by it.
  std::memcpy(buffer.data(), &kRasConnSize, 4);
  DWORD size = kRasConnBufferSize, count = 0;
  *error = g_ras.enumConnections(buffer.data(), &size, &count);
  if (*error != 0) return false;
  // The count comes from the called function, so the loop also stops at the buffer's end: 8240 /
  // 412 gives 20 records, and i = 20 would need 8652 bytes.
  for (DWORD i = 0; i < count && (i + 1) * kRasConnSize <= kRasConnBufferSize; ++i) {
    HRASCONN handle = 0;
    // The handle follows the 4-byte size field directly. Copying its bytes avoids reading a
    // pointer-sized value from an address that may not be aligned for it.
    std::memcpy(&handle, buffer.data() + i * kRasConnSize + 4, sizeof handle);
    handles->push_back(handle);
  }
  return true;
}

}  // namespace

void LoadRasHelper() {
  LogPrintf(2, "Initializing RAS proxy");
  g_ras = kBuiltIn;
  g_loaded = true;
}

void FreeRasHelper() {
  g_ras = RasFunctions{};
  g_loaded = false;
}

bool IsRasHelperLoaded() { return g_loaded; }

const RasFunctions& GetRasFunctions() { return g_ras; }

// Replaces the whole table and marks it loaded whatever the entries hold, so the command checks
// work with the new functions without LoadRasHelper. Passing the returned table back restores the
// functions, but the loaded mark stays set.
RasFunctions SetRasFunctions(const RasFunctions& functions) {
  RasFunctions before = g_ras;
  g_ras = functions;
  g_loaded = true;
  return before;
}

int SetHangUpPauseMs(int milliseconds) {
  int before = g_hangUpPauseMs;
  g_hangUpPauseMs = milliseconds;
  return before;
}

// One handle whose status call gives anything but kRasInvalidHandle is enough. The state inside
// the status record is not looked at, so an attempt still in progress counts as connected too.
bool IsDialUpConnected() {
  std::vector<HRASCONN> handles;
  DWORD error = 0;
  if (!g_ras.getConnectStatus || !IcConnections(&handles, &error)) return false;
  for (HRASCONN handle : handles) {
    BYTE status[kRasConnStatusSize] = {};
    std::memcpy(status, &kRasConnStatusSize, 4);
    if (g_ras.getConnectStatus(handle, status) != kRasInvalidHandle) return true;
  }
  return false;
}

void HangUpConnection(HRASCONN connection) {
  if (!g_ras.hangUp || !g_ras.getConnectStatus || connection == 0) return;
  g_ras.hangUp(connection);
  // Blocks the calling thread. With the default of 3000 ms, hanging up three connections in
  // HangUpAllConnections takes at least 9 seconds.
  Sleep(static_cast<DWORD>(g_hangUpPauseMs));
}

int HangUpAllConnections() {
  std::vector<HRASCONN> handles;
  DWORD error = 0;
  if (!IcConnections(&handles, &error)) return static_cast<int>(error);
  for (HRASCONN handle : handles) {
    BYTE status[kRasConnStatusSize] = {};
    std::memcpy(status, &kRasConnStatusSize, 4);
    if (g_ras.getConnectStatus && g_ras.getConnectStatus(handle, status) != kRasInvalidHandle)
      HangUpConnection(handle);
  }
  // The count includes handles that were skipped as invalid. An enumeration error returns through
  // the same int, so a caller cannot tell the two apart by the value.
  return static_cast<int>(handles.size());
}

int ShowInternetConnectionDialog(CWnd* parent) {
  CInternetConnectionDlg dialog(parent);
  return static_cast<int>(dialog.DoModal());
}

void RunInternetConnectionCommand(CWnd* parent) {
  if (IsDialUpConnected())
    HangUpAllConnections();
  else
    ShowInternetConnectionDialog(parent);
}

bool CanRunInternetConnectionCommand() { return IsRasHelperLoaded(); }

bool IsInternetConnectionCommandChecked() { return IsRasHelperLoaded() && IsDialUpConnected(); }

// --- the dialog ---

IMPLEMENT_DYNAMIC(CInternetConnectionDlg, CJXPirv_BeautyDialog)

CInternetConnectionDlg::CInternetConnectionDlg(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {
  AddControlEntry("IDC_TITLE_CAPTION", 5831, nullptr, nullptr);
  AddControlEntry("IDC_INET_CONNECT_CONNECTION", kConnectionId, nullptr, nullptr);
  AddControlEntry("IDC_DIAL", kDialId, nullptr, nullptr);
  AddControlEntry("IDC_CANCEL", kCancelId, nullptr, nullptr);
  // Registering the same name gives the same number to every program in the session, which lets
  // the sender and this dialog agree on the message. Zero means the registration failed, and the
  // fixed number is used instead.
  UINT message = RegisterWindowMessage("RasDialEvent");
  m_dialEventMessage = message ? message : 52429;
  // The size is set here already because OnDial can run without OnSelectEntry having filled the
  // record, for instance when the phone book is empty.
  std::memcpy(m_dialParams, &kRasDialParamsSize, 4);
}

CInternetConnectionDlg::~CInternetConnectionDlg() {
  // Both the string and the dial record hold the password, so both are overwritten.
  IcWipe(m_password);
  volatile BYTE* p = m_dialParams;
  for (size_t i = 0; i < sizeof m_dialParams; ++i) p[i] = 0;
}

void CInternetConnectionDlg::SetItemText(int id, const std::string& text) {
  if (HWND item = ::GetDlgItem(GetSafeHwnd(), id)) ::SetWindowText(item, text.c_str());
}

std::string CInternetConnectionDlg::ItemText(int id) const {
  HWND item = ::GetDlgItem(GetSafeHwnd(), id);
  if (!item) return {};
  char text[512] = {};
  ::GetWindowText(item, text, sizeof text);
  return text;
}

std::string CInternetConnectionDlg::StateText() const { return ItemText(kStateId); }

BOOL CInternetConnectionDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  // The box must be set before OnSelectEntry runs below, as that method reads the choice back from
  // the box to decide whether to show the stored password.
  m_savePassword = ReadProgramIniInt("Internet Connection", "Save Password", 0) != 0;
  if (HWND check = ::GetDlgItem(GetSafeHwnd(), kSavePasswordId))
    ::SendMessage(check, BM_SETCHECK, m_savePassword ? BST_CHECKED : BST_UNCHECKED, 0);
  if (!LoadDialogSkin("CInternetConnectionDlg.ini", false, "Bitmaps/jxgui.4.0/", false)) return TRUE;
  ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  if (!g_ras.enumEntries) return TRUE;
  std::vector<BYTE> entries(kRasEntryNameSize, 0);
  std::memcpy(entries.data(), &kRasEntryNameSize, 4);
  DWORD size = kRasEntryNameSize, count = 0;
  DWORD result = g_ras.enumEntries(nullptr, nullptr, entries.data(), &size, &count);
  // The first try has room for one record. If more are needed, the call reports the size in bytes,
  // for example 3 * 264 = 792 for three entries, and is repeated with a buffer of that size.
  if (result == kRasBufferTooSmall && size > kRasEntryNameSize) {
    entries.assign(size, 0);
    // The assign has zeroed the buffer, so the structure size has to be put in again.
    std::memcpy(entries.data(), &kRasEntryNameSize, 4);
    result = g_ras.enumEntries(nullptr, nullptr, entries.data(), &size, &count);
  }
  HWND combo = ::GetDlgItem(GetSafeHwnd(), kConnectionId);
  if (result != 0 || count == 0 || !combo) return TRUE;
  for (DWORD i = 0; i < count && (i + 1) * kRasEntryNameSize <= entries.size(); ++i) {
    std::string name = IcField(entries.data() + i * kRasEntryNameSize, 4, 257);
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  ::SendMessage(combo, CB_SETCURSEL, 0, 0);
  // Setting the selection from code sends no CBN_SELCHANGE, so the fields are filled by a direct
  // call.
  OnSelectEntry();
  return TRUE;
}

BOOL CInternetConnectionDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // Button 2 is "Dial", button 1 "Cancel" (which closes with OK).
  if (id == kDialId && code == BN_CLICKED) {
    // Id 2 is also the standard IDCANCEL, which can arrive without a control behind it. Such a
    // command has no window handle in lParam; it is swallowed, and neither dials nor closes the
    // dialog.
    if (lParam != 0) OnDial();
    return TRUE;
  }
  if (id == kCancelId && code == BN_CLICKED) {
    OnCancelDial();
    return TRUE;
  }
  if (id == kConnectionId && code == CBN_SELCHANGE) {
    OnSelectEntry();
    return TRUE;
  }
  return CJXPirv_BeautyDialog::OnCommand(wParam, lParam);
}

void CInternetConnectionDlg::OnSelectEntry() {
  if (!g_ras.getEntryProperties || !g_ras.getEntryDialParams) return;
  HWND combo = ::GetDlgItem(GetSafeHwnd(), kConnectionId);
  char name[260] = {};
  if (!combo) return;
  int selection = static_cast<int>(::SendMessage(combo, CB_GETCURSEL, 0, 0));
  // CB_GETCURSEL gives -1 when nothing is selected; the fields then keep what they show.
  if (selection < 0) return;
  ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(selection), reinterpret_cast<LPARAM>(name));
  DWORD size = 0;
  g_ras.getEntryProperties(nullptr, name, nullptr, &size, nullptr, nullptr);
  std::vector<BYTE> entry(kRasEntrySize, 0);
  std::memcpy(entry.data(), &kRasEntrySize, 4);
  size = kRasEntrySize;
  g_ras.getEntryProperties(nullptr, name, entry.data(), &size, nullptr, nullptr);
  BYTE params[kRasDialParamsSize] = {};
  std::memcpy(params, &kRasDialParamsSize, 4);
  // The entry name is the key by which getEntryDialParams finds the stored user name and password,
  // so it goes in before the call.
  IcPut(params, kParamsEntry, name, 257);
  BOOL hasPassword = FALSE;
  g_ras.getEntryDialParams(nullptr, params, &hasPassword);
  m_savePassword = ::SendMessage(::GetDlgItem(GetSafeHwnd(), kSavePasswordId), BM_GETCHECK, 0, 0) == BST_CHECKED;
  m_user = IcField(params, kParamsUser, 257);
  // The password of the entry chosen before must not stay behind when the box is off or the new
  // entry has none.
  IcWipe(m_password);
  if (m_savePassword) m_password = IcField(params, kParamsPassword, 257);
  // Area code and local number are joined without a separator: "040" and "5550100" give
  // "0405550100".
  m_phone = IcField(entry.data(), kEntryAreaCode, 11) + IcField(entry.data(), kEntryLocalNumber, 129);
  std::memset(params, 0, sizeof params);
  // The record is rebuilt from zero so that nothing of the entry chosen before is dialled along
  // with this one.
  std::memset(m_dialParams, 0, sizeof m_dialParams);
  std::memcpy(m_dialParams, &kRasDialParamsSize, 4);
  IcPut(m_dialParams, kParamsEntry, name, 257);
  IcPut(m_dialParams, kParamsPhone, m_phone, 129);
  IcPut(m_dialParams, kParamsUser, m_user, 257);
  IcPut(m_dialParams, kParamsPassword, m_password, 257);
  SetItemText(kUserId, m_user);
  SetItemText(kPasswordId, m_password);
  SetItemText(kPhoneId, m_phone);
}

void CInternetConnectionDlg::ShowError(DWORD error) {
  char text[257] = {};
  // One byte less than the buffer is offered, so the text stays terminated even if all 256 are
  // filled. Without the function the text is empty and the state line is cleared.
  if (g_ras.getErrorString) g_ras.getErrorString(error, text, 256);
  SetItemText(kStateId, text);
}

void CInternetConnectionDlg::OnDial() {
  if (!g_ras.dial) return;
  // The fields are read again because the user may have edited them since OnSelectEntry; only the
  // entry name stays as that method left it.
  m_phone = ItemText(kPhoneId);
  m_user = ItemText(kUserId);
  IcWipe(m_password);
  m_password = ItemText(kPasswordId);
  IcPut(m_dialParams, kParamsPhone, m_phone, 129);
  IcPut(m_dialParams, kParamsUser, m_user, 257);
  IcPut(m_dialParams, kParamsPassword, m_password, 257);
  HRASCONN connection = 0;
  // The notifier is this window, so a result of 0 only means that the attempt has begun. Its
  // outcome arrives later in OnDialEvent.
  DWORD result = g_ras.dial(nullptr, nullptr, m_dialParams, 0xFFFFFFFF, GetSafeHwnd(), &connection);
  if (result != 0) {
    // A failed dial can still hand back a handle, which has to be released. The direct call avoids
    // the pause in HangUpConnection.
    if (connection && g_ras.hangUp) g_ras.hangUp(connection);
    m_connection = 0;
    ShowError(result);
    return;
  }
  m_connection = connection;
  // A second dial would overwrite m_connection and lose the running attempt. OnDialEvent enables
  // the button again after an error or a disconnection.
  if (HWND dial = ::GetDlgItem(GetSafeHwnd(), kDialId)) ::EnableWindow(dial, FALSE);
}

void CInternetConnectionDlg::OnDialEvent(UINT state, DWORD error) {
  HWND dial = ::GetDlgItem(GetSafeHwnd(), kDialId);
  // An error outranks the state: the attempt is hung up and the button freed for another try,
  // whichever state came with it.
  if (error != 0 && g_ras.getErrorString) {
    ShowError(error);
    if (dial) ::EnableWindow(dial, TRUE);
    HangUpConnection(m_connection);
    m_connection = 0;
    return;
  }
  switch (state) {
    case kRasStateDialing:
      SetItemText(kStateId, GetResString(3228));
      break;
    case kRasStateAuthenticate:
      SetItemText(kStateId, GetResString(3229));
      break;
    case kRasStateConnected:
      SetItemText(kStateId, GetResString(3230));
      // The choice is stored only here, so a cancelled or failed attempt leaves the setting as it
      // was.
      m_savePassword = ::SendMessage(::GetDlgItem(GetSafeHwnd(), kSavePasswordId), BM_GETCHECK, 0, 0) == BST_CHECKED;
      WriteProgramIniInt("Internet Connection", "Save Password", m_savePassword ? 1 : 0);
      // The connection stays for the program.
      m_connection = 0;
      EndDialog(IDOK);
      break;
    case kRasStateDisconnected:
      if (dial) ::EnableWindow(dial, TRUE);
      HangUpConnection(m_connection);
      m_connection = 0;
      break;
    default:
      break;
  }
}

void CInternetConnectionDlg::OnCancelDial() {
  EndDialog(IDOK);
  // With no attempt running the handle is 0 and this returns at once, so a plain cancel has no
  // pause.
  HangUpConnection(m_connection);
  m_connection = 0;
}

LRESULT CInternetConnectionDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The message number is known only at run time, so it is compared here. wParam carries the
  // connection state and lParam the error.
  if (message == m_dialEventMessage) {
    OnDialEvent(static_cast<UINT>(wParam), static_cast<DWORD>(lParam));
    return 0;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}
