// The companion programs a burn job may go to instead of a new burner: the
// application shell's per-user sync channel. Until it is installed there are
// no companions and every job starts the burner program.
#pragma once

#include "core/system/ServiceSlot.h"

struct BurnerPeerServices {
  // Number of companion programs registered on the channel.
  int (*syncPeerCount)() = nullptr;
  // Asks every companion (code 503) and returns when all have answered; one
  // that takes burn jobs answers 504, which sets the peer-ready flag.
  void (*pollSyncPeers)() = nullptr;
  // One text to every companion (code 502).
  void (*sendTextToSyncPeers)(const char* text) = nullptr;
  void (*focusFirstSyncPeer)() = nullptr;
};

ServiceSlot<BurnerPeerServices>& BurnerPeerServiceSlot();
