// A double-click on a file in the media explorer: movies open, a disc
// project action runs, plug-ins and slides are ignored, and media files go
// into the active movie behind the last object of their track (insert mode 1
// and remote files) or through the current add-file strategy.
#pragma once

#include <cstdint>

// Flag: the disc project action is loaded but not started.
constexpr uint32_t EXPLORER_NO_DISC_ACTION = 0x80000;

int32_t AddExplorerFileToArrangement(const char* path, int32_t track, uint32_t flags);
