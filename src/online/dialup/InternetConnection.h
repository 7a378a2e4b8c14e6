// Dial-up connections: the program dials a phone-book entry and hangs up
// again through the remote-access functions. This system has no remote
// access library: the program's own functions stand in for it, listing no
// phone-book entries and no connections, and every dial fails with its
// error text.
#pragma once

#include <cstdint>
#include <string>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "platform/win/WinTypes.h"

// Structure sizes and results of the remote-access functions.
constexpr DWORD kRasConnSize = 412;
constexpr DWORD kRasConnBufferSize = 8240;
constexpr DWORD kRasConnStatusSize = 160;
constexpr DWORD kRasEntryNameSize = 264;
constexpr DWORD kRasEntrySize = 1768;
constexpr DWORD kRasDialParamsSize = 1052;
constexpr DWORD kRasBufferTooSmall = 603;
constexpr DWORD kRasInvalidHandle = 6;
constexpr DWORD kRasNoPhoneBookEntry = 623;
// Connection states of the dial events.
constexpr UINT kRasStateDialing = 2;
constexpr UINT kRasStateAuthenticate = 5;
constexpr UINT kRasStateConnected = 0x2000;
constexpr UINT kRasStateDisconnected = 0x2001;

typedef uintptr_t HRASCONN;

// The functions as the remote access library exports them ("My" and the
// function's name). Any may be null.
struct RasFunctions {
  DWORD (*dial)(void* extensions, const char* phoneBook, BYTE* dialParams, DWORD notifierType, void* notifier,
                HRASCONN* connection) = nullptr;
  DWORD (*hangUp)(HRASCONN connection) = nullptr;
  DWORD (*getEntryDialParams)(const char* phoneBook, BYTE* dialParams, BOOL* password) = nullptr;
  DWORD (*enumEntries)(void* reserved, const char* phoneBook, BYTE* entries, DWORD* size, DWORD* count) = nullptr;
  DWORD (*enumConnections)(BYTE* connections, DWORD* size, DWORD* count) = nullptr;
  DWORD (*getConnectStatus)(HRASCONN connection, BYTE* status) = nullptr;
  DWORD (*getEntryProperties)(const char* phoneBook, const char* entry, BYTE* properties, DWORD* size,
                              BYTE* deviceInfo, DWORD* deviceInfoSize) = nullptr;
  DWORD (*getErrorString)(UINT error, char* text, DWORD size) = nullptr;
};

// The start-up step "Initializing RAS proxy" and the exit.
void LoadRasHelper();
void FreeRasHelper();
bool IsRasHelperLoaded();
const RasFunctions& GetRasFunctions();
// Tests put in functions of their own; returns the ones before.
RasFunctions SetRasFunctions(const RasFunctions& functions);

bool IsDialUpConnected();
// The connections visited, or the enumeration's error.
int HangUpAllConnections();
void HangUpConnection(HRASCONN connection);
int ShowInternetConnectionDialog(CWnd* parent);
// Command 33328: hangs up a running connection, else opens the dialog.
void RunInternetConnectionCommand(CWnd* parent);
// Enabled while the functions are there; checked while connected.
bool CanRunInternetConnectionCommand();
bool IsInternetConnectionCommandChecked();
// The pause after a hang-up; tests shorten it.
int SetHangUpPauseMs(int milliseconds);

class CInternetConnectionDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CInternetConnectionDlg)

 public:
  static constexpr UINT IDD = 893;
  static constexpr int kConnectionId = 812;
  static constexpr int kUserId = 949;
  static constexpr int kPasswordId = 186;
  static constexpr int kSavePasswordId = 952;
  static constexpr int kPhoneId = 187;
  static constexpr int kStateId = 950;
  static constexpr int kDialId = 2;
  static constexpr int kCancelId = 1;

  explicit CInternetConnectionDlg(CWnd* parent);
  ~CInternetConnectionDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnSelectEntry();
  void OnDial();
  void OnCancelDial();
  // A dial event: the connection's state and an error.
  void OnDialEvent(UINT state, DWORD error);
  UINT DialEventMessage() const { return m_dialEventMessage; }
  HRASCONN Connection() const { return m_connection; }
  std::string StateText() const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowError(DWORD error);
  void SetItemText(int id, const std::string& text);
  std::string ItemText(int id) const;

  UINT m_dialEventMessage = 52429;
  HRASCONN m_connection = 0;
  BYTE m_dialParams[kRasDialParamsSize] = {};
  std::string m_password;
  std::string m_user;
  std::string m_phone;
  bool m_savePassword = false;
};
