// Ending the session or switching the computer off. The program asks the
// login manager (systemd-logind, over the system D-Bus) to power off or
// reboot; the login manager checks that the user may, asking for a password
// where its policy wants one. Tests put in a power object that records.
#pragma once

#include <cstdint>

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

// Keeping the display awake during a long operation: the execution state of
// the thread. ES_CONTINUOUS with ES_DISPLAY_REQUIRED asks the desktop's
// screen saver to hold off (org.freedesktop.ScreenSaver Inhibit over the
// session D-Bus) until ES_CONTINUOUS alone lets it go (UnInhibit); with
// ES_SYSTEM_REQUIRED or ES_DISPLAY_REQUIRED the login manager also holds off
// idle sleep (logind Inhibit "sleep:idle" over the system D-Bus). Returns the
// state before; 0 for a state that is not understood and for a hold that
// neither the desktop nor the login manager took (no bus).
using EXECUTION_STATE = DWORD;
constexpr EXECUTION_STATE ES_SYSTEM_REQUIRED = 0x1;
constexpr EXECUTION_STATE ES_DISPLAY_REQUIRED = 0x2;
constexpr EXECUTION_STATE ES_CONTINUOUS = 0x80000000u;
EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE state);
// Whether the desktop holds the screen saver off for the program now.
bool JxScreenSaverInhibited();
// The desktop's side: inhibit (the cookie out) or let go (the cookie in);
// false when the desktop did not answer. Tests put in their own; null puts
// the session D-Bus back.
using JxScreenSaverBus = bool (*)(bool inhibit, uint32_t* cookie);
JxScreenSaverBus JxSetScreenSaverBus(JxScreenSaverBus bus);
// Whether the login manager holds idle sleep off for the program now.
bool JxSleepInhibited();
// The login manager's side: take the hold (its descriptor out) or let it go
// (the descriptor in, closed); false when it did not answer. Tests put in
// their own; null puts the system D-Bus back.
using JxSleepInhibitBus = bool (*)(bool inhibit, int* fd);
JxSleepInhibitBus JxSetSleepInhibitBus(JxSleepInhibitBus bus);

// The screen saver switched off for an export and back on: the saved state
// is the execution state before.
void SuspendScreenSaver(EXECUTION_STATE* saved);
void ResumeScreenSaver(EXECUTION_STATE saved);
