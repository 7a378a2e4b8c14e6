// The receiving end of the remote control: every remote-aware dialog is a
// consumer of the program-wide consumer list, which turns the receiver's
// keys (and the keys and application commands the dialogs hand it) into
// command types and tells every consumer. The list belongs to the
// application shell; dialogs reach it through the services below.
#pragma once

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

// Command types the dialogs act on (the list's key table has more).
constexpr int kRemoteOk = 29;
constexpr int kRemoteExit = 32;
constexpr int kRemoteLeft = 33;
constexpr int kRemoteRight = 34;
constexpr int kRemoteUp = 35;
constexpr int kRemoteDown = 36;

// Set once a remote-aware dialog has received an application command.
extern int AppCommandSeen;

class CRemoteControlConsumer {
 public:
  virtual ~CRemoteControlConsumer() = default;
  // phase 0 acts, -1 is the list's second delivery of the same key, above 0
  // is ignored.
  virtual void OnRemoteCommand(int type, int state) = 0;
};

// Filled by the application shell with its consumer list.
struct RemoteControlServices {
  int (*addConsumer)(CRemoteControlConsumer* consumer) = nullptr;
  int (*removeConsumer)(CRemoteControlConsumer* consumer) = nullptr;
  // A dialog's key or application command; 1 when it was a remote command
  // (the list then told the consumers).
  int (*onRemoteKey)(UINT message, int subCode, bool digitsAllowed) = nullptr;
};
ServiceSlot<RemoteControlServices>& RemoteControlServiceSlot();
RemoteControlServices SetRemoteControlServices(const RemoteControlServices& services);
const RemoteControlServices& GetRemoteControlServices();
