// The timed preview of a temporary title object: its frames one after the
// other in the main video monitor at the movie's frame rate, driven by a
// system timer without a window; one preview at a time. Asking again for
// the same file stops instead of playing.
#pragma once

#include <cstdint>

struct PlayListEntry;

// The timer's id when the preview started, else 0; an owned object is
// freed when the preview ends.
uintptr_t TitlePreviewStart(PlayListEntry* object, bool owned);
void TitlePreviewStop();
bool IsTitlePreviewRunning();

// Draws one frame of the object in the monitor (the video engine's by
// default); returns the one before.
using TitlePreviewDrawer = void (*)(PlayListEntry* object, int32_t position);
TitlePreviewDrawer SetTitlePreviewDrawer(TitlePreviewDrawer drawer);
