// The message that the chosen objects of a project changed. Published on the
// UI thread by the code that changes the choice, after it; heard by what
// shows the choice.
#pragma once

#include "core/events/Publisher.h"

struct ProjektInfo;

struct SelectionChanged {
  ProjektInfo* project = nullptr;
};

namespace events {

// Published on the UI thread.
Publisher<SelectionChanged>& OnSelectionChanged();

}  // namespace events
