// Ending the session or switching the computer off. The program asks the
// login manager (systemd-logind, over the system D-Bus) to power off or
// reboot; the login manager checks that the user may, asking for a password
// where its policy wants one. Tests put in a power object that records.
#pragma once

#include "platform/win/WinTypes.h"

constexpr UINT EWX_LOGOFF = 0x0;
constexpr UINT EWX_SHUTDOWN = 0x1;
constexpr UINT EWX_REBOOT = 0x2;
constexpr UINT EWX_FORCE = 0x4;
constexpr UINT EWX_POWEROFF = 0x8;
constexpr UINT EWX_FORCEIFHUNG = 0x10;

class IJxSystemPower {
 public:
  virtual ~IJxSystemPower() = default;
  // The platform's ExitWindowsEx: non-zero when the request was accepted.
  virtual BOOL ExitWindows(UINT flags, DWORD reason) = 0;
};

// The login manager over D-Bus: power off and shut down ask "PowerOff",
// reboot "Reboot", interactively; logging off is refused.
IJxSystemPower* JxLogindSystemPower();

// The power object in use (the login manager unless one is put in); returns
// the one before. Null puts the login manager back.
IJxSystemPower* JxSetSystemPower(IJxSystemPower* power);

BOOL ExitWindowsEx(UINT flags, DWORD reason);
