/*
 * Creates the video engine's one service slot on first call and returns that same slot afterwards.
 */
#include "model/records/VideoEngineServices.h"

ServiceSlot<VideoEngineServices>& VideoEngineServiceSlot() {
  static ServiceSlot<VideoEngineServices> slot;
  return slot;
}
