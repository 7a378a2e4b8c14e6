#include "model/records/ShellServices.h"

ServiceSlot<ShellServices>& ShellServiceSlot() {
  static ServiceSlot<ShellServices> slot;
  return slot;
}
