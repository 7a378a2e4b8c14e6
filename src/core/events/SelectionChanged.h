// The message that the chosen objects of a project changed. Published on the
// UI thread by the code that changes the choice, after it (the drag engine
// when an intelligent drag ends and its caller does not draw itself); heard
// by what shows the choice (the arranger's views draw the objects whose
// choice differs from their pictures).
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
