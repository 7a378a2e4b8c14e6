// The message that the position the program shows for a project changed: the
// play position while it plays, the START marker otherwise, with its text in
// the project's time format. Published by the transport (audio/preview) on the
// UI thread; heard by the displays that show it: the transport panel, the
// video recorder's bar, the mixer's transport, an open wizard and the windows
// whose commands depend on the position.
#pragma once

#include <cstdint>

#include "core/events/Publisher.h"

struct ProjektInfo;

struct PositionShown {
  ProjektInfo* project = nullptr;
  int32_t position = 0;
  const char* text = "";  // valid while the message is heard
};

namespace events {

// Published on the UI thread.
Publisher<PositionShown>& OnPositionShown();

}  // namespace events
