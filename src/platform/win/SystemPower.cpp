#include "platform/win/SystemPower.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

#include <atomic>

namespace {

class LogindPower : public IJxSystemPower {
 public:
  BOOL ExitWindows(UINT flags, DWORD) override {
    const char* method = nullptr;
    if (flags & (EWX_POWEROFF | EWX_SHUTDOWN)) method = "PowerOff";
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
