#include "app/frame/commands/DiscFillLevel.h"

#include "app/frame/MainFrameAccess.h"

void UpdateMainFrameDiscFillLevel() {
  if (!GetMainFrame()) return;
}
