#include "online/http/OnlineProgress.h"

ServiceSlot<OnlineProgressServices>& OnlineProgressServiceSlot() {
  static ServiceSlot<OnlineProgressServices> slot;
  return slot;
}
