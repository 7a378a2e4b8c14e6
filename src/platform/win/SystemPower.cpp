/*
 * Sends power-off and reboot requests to the login manager and keeps the screen saver and idle
 * sleep away while the program asks for it. SetThreadExecutionState compares the wanted state with
 * the holds already taken and calls the desktop or the login manager only for a difference. The
 * calls go through replaceable function pointers, and power requests through a replaceable object.
 * The holds and the last accepted state belong to the whole process and are guarded by one lock.
 */
#include "platform/win/SystemPower.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

#include <unistd.h>

#include <atomic>
#include <mutex>

namespace {

class LogindPower : public IJxSystemPower {
 public:
  BOOL ExitWindows(UINT flags, DWORD) override {
    const char* method = nullptr;
    if (flags & (EWX_POWEROFF | EWX_SHUTDOWN)) method = "PowerOff";
    // Reboot is tested last and wins: EWX_SHUTDOWN | EWX_REBOOT (0x3) asks for "Reboot".
    // EWX_LOGOFF is 0 and sets no bit, so it ends in FALSE, as does EWX_FORCE alone.
    if (flags & EWX_REBOOT) method = "Reboot";
    if (!method) return FALSE;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return FALSE;
    QDBusInterface manager("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                           bus);
    if (!manager.isValid()) return FALSE;
    // Interactive: the login manager may ask the user to authorise it.
    QDBusMessage reply = manager.call(method, true);
    return reply.type() == QDBusMessage::ReplyMessage ? TRUE : FALSE;
  }
};

// Null stands for the login manager. The object is not owned here, so whoever puts one in keeps it
// alive while it is in use.
std::atomic<IJxSystemPower*> g_power{nullptr};

}  // namespace

IJxSystemPower* JxLogindSystemPower() {
  static LogindPower power;
  return &power;
}

IJxSystemPower* JxSetSystemPower(IJxSystemPower* power) { return g_power.exchange(power); }

BOOL ExitWindowsEx(UINT flags, DWORD reason) {
  IJxSystemPower* power = g_power.load();
  return (power ? power : JxLogindSystemPower())->ExitWindows(flags, reason);
}

namespace {

// Guards the state, the cookie and both holds, including the sleep descriptor further down.
std::mutex g_stateLock;
EXECUTION_STATE g_state = ES_CONTINUOUS;
uint32_t g_cookie = 0;
bool g_inhibited = false;

bool SessionBusScreenSaver(bool inhibit, uint32_t* cookie) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusInterface saver("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                       bus);
  if (!saver.isValid()) return false;
  if (inhibit) {
    QDBusReply<uint32_t> reply = saver.call("Inhibit", QStringLiteral("jxstudio"), QStringLiteral("Recording, playing or exporting"));
    if (!reply.isValid()) return false;
    *cookie = reply.value();
    return true;
  }
  // The desktop knows a hold by the cookie it gave out for it, so the same number must come back.
  return saver.call("UnInhibit", *cookie).type() == QDBusMessage::ReplyMessage;
}

std::atomic<JxScreenSaverBus> g_screenSaverBus{SessionBusScreenSaver};

int g_sleepFd = -1;
bool g_sleepHeld = false;

// logind's idle and sleep lock: held as long as the descriptor it hands out
// stays open.
bool LogindSleepInhibit(bool inhibit, int* fd) {
  if (!inhibit) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
    return true;
  }
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) return false;
  QDBusInterface manager("org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                         bus);
  if (!manager.isValid()) return false;
  QDBusReply<QDBusUnixFileDescriptor> reply = manager.call(
      "Inhibit", QStringLiteral("sleep:idle"), QStringLiteral("jxstudio"), QStringLiteral("Recording, playing or exporting"),
      QStringLiteral("block"));
  // The reply closes its own descriptor when it is destroyed, so a duplicate is kept to hold the
  // lock beyond this function.
  if (!reply.isValid() || !reply.value().isValid()) return false;
  *fd = ::dup(reply.value().fileDescriptor());
  return *fd >= 0;
}

std::atomic<JxSleepInhibitBus> g_sleepBus{LogindSleepInhibit};

}  // namespace

JxSleepInhibitBus JxSetSleepInhibitBus(JxSleepInhibitBus bus) {
  // Swapping does not move a hold already taken: its release goes to the new function, with the
  // old descriptor. Swap while nothing is held.
  return g_sleepBus.exchange(bus ? bus : LogindSleepInhibit);
}

JxScreenSaverBus JxSetScreenSaverBus(JxScreenSaverBus bus) {
  return g_screenSaverBus.exchange(bus ? bus : SessionBusScreenSaver);
}

EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE state) {
  // Accepted states contain ES_CONTINUOUS and so are never 0, which leaves 0 free to mean failure.
  // ES_DISPLAY_REQUIRED alone (0x2) is refused, with nothing changed.
  if (!(state & ES_CONTINUOUS) || (state & ~(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED))) return 0;
  // Stays locked during the bus calls, so a replacement bus function must not call back into this
  // function or the two queries below.
  std::lock_guard guard(g_stateLock);
  const EXECUTION_STATE before = g_state;
  const bool wantDisplay = (state & ES_DISPLAY_REQUIRED) != 0;
  // A repeated request makes no second call. After a failed one g_inhibited is still false, so the
  // next request tries again.
  if (wantDisplay != g_inhibited) {
    if (wantDisplay) {
      uint32_t cookie = 0;
      if (g_screenSaverBus.load()(true, &cookie)) {
        g_cookie = cookie;
        g_inhibited = true;
      }
    } else {
      // The answer is ignored: the hold counts as gone either way, and the cookie is forgotten.
      g_screenSaverBus.load()(false, &g_cookie);
      g_inhibited = false;
      g_cookie = 0;
    }
  }
  // A display kept on keeps the system awake as well.
  const bool wantAwake = (state & (ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED)) != 0;
  if (wantAwake != g_sleepHeld) {
    if (wantAwake) {
      g_sleepHeld = g_sleepBus.load()(true, &g_sleepFd);
    } else {
      g_sleepBus.load()(false, &g_sleepFd);
      g_sleepHeld = false;
    }
  }
  // Neither the desktop nor the login manager took a hold that was asked
  // for: the request failed, as it does where the call is missing.
  if (wantAwake && !g_inhibited && !g_sleepHeld) return 0;
  g_state = state;
  return before;
}

bool JxSleepInhibited() {
  std::lock_guard guard(g_stateLock);
  return g_sleepHeld;
}

bool JxScreenSaverInhibited() {
  std::lock_guard guard(g_stateLock);
  return g_inhibited;
}

void SuspendScreenSaver(EXECUTION_STATE* saved) {
  // Gives 0 when no hold could be taken, and ResumeScreenSaver copes with that value.
  const EXECUTION_STATE before = SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED);
  if (saved) *saved = before;
}

void ResumeScreenSaver(EXECUTION_STATE saved) {
  // A saved 0 becomes plain ES_CONTINUOUS, which lets both holds go. In nested use the inner call
  // restores the outer one's state, so the holds stay.
  SetThreadExecutionState(saved & ES_CONTINUOUS ? saved : ES_CONTINUOUS);
}
