/*
 * Creates the shell's slot on first use and reads keys through GetAsyncKeyState, whose sign bit
 * means down.
 */
#include "model/records/ShellServices.h"

#include "platform/ui/User.h"

ServiceSlot<ShellServices>& ShellServiceSlot() {
  static ServiceSlot<ShellServices> slot;
  return slot;
}

namespace shell {

bool IsKeyDown(int32_t virtualKey) { return GetAsyncKeyState(virtualKey) < 0; }

}  // namespace shell
