// The program's private database server: the engine's server program run as
// a child of the program with a root folder of its own ("DefaultInstance"
// below "Software\Korva\Common\Database", default "<home>/database/server/"):
// a configuration bound to 127.0.0.1 on a free port, its own security
// database whose SYSDBA password comes from the system's random source (kept
// as "Returnvalue" in the owner-only registry store), lock and temporary
// folders. The server's pid and port are recorded in "<root>/server.state";
// it is stopped by SIGTERM to that pid. The system's own server service is
// never used.
#pragma once

#include "jxdba/connection/Results.h"

#include <sys/types.h>

#include <string>

namespace jxdba {

struct ServerState {
  pid_t pid = 0;
  int port = 0;
};

class PrivateServer {
 public:
  // The root folder, ending in '/'.
  static std::string Root();
  // Makes the root folder and its security database when missing.
  static JXDBResult Prepare(const std::string& root);
  // Starts the server unless the recorded one runs, and waits until it
  // accepts an attachment (every 100 ms, at most 10 s): 0, 0x8000000e when it
  // did not answer in time, 0x80000003 or 0x8000000a when it could not start.
  static JXDBResult Start(const std::string& root);
  // SIGTERM to the recorded pid, waiting for the end (SIGKILL after 10 s);
  // true when no server of this root runs afterwards.
  static bool Stop(const std::string& root);
  static bool ReadState(const std::string& root, ServerState* state);
  // True when the recorded server process exists.
  static bool Running(const std::string& root);
  // "127.0.0.1/<port>" of the recorded server, or empty.
  static std::string Address(const std::string& root);
  // The administrator's password of the root's security database, or empty.
  static std::string AdminPassword();
};

}  // namespace jxdba
