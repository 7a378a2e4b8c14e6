// Storyboard cells in the arranger drawing: in a storyboard draw mode the
// first track of a movie is a row of equal cells, one per object; positions
// map to x cell by cell. The cell layout comes from the main frame's skin
// (SetStoryboardLayout); without one the mapping answers the record's left.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;
struct SampleInfoView;

struct StoryboardLayout {
  int32_t sl_CellWidth = 0;  // without the gap
  int32_t sl_CellHeight = 0;
  int32_t sl_Gap = 0;
  RECT sl_HotSpots[5] = {};  // relative to a cell whose left is the object's left + gap / 2
};

// The main frame's layout (a zero cell width: none).
void SetStoryboardLayout(const StoryboardLayout& layout);
StoryboardLayout GetStoryboardLayout();
int32_t StoryboardCellWidth(bool withGap);

bool IsStoryboardDrawMode(int32_t displayIndex, const ProjektInfo* projekt);
bool IsTrackDrawnAsStoryboard(const SampleInfo* track, const ProjektInfo* projekt);
int32_t GetObjectIndexInTrack(const PlayListEntry* object, SampleInfo* track);

int32_t StoryboardSampleToX(int32_t position, const SampleInfoView* record, ProjektInfo* projekt);
int32_t StoryboardXToSample(int32_t x, const SampleInfoView* record, ProjektInfo* projekt);
// Storyboard-aware: the cell mapping on a storyboard track, else the linear one.
int32_t SampleToViewX(int32_t position, const SampleInfoView* record, ProjektInfo* projekt);
int32_t ViewXToSampleAnyMode(int32_t x, const SampleInfoView* record, ProjektInfo* projekt);

// Hot spot 1..5 of a cell under the point (rectangles already in window
// pixels), 0 none.
int32_t StoryboardHotSpotAtPoint(const RECT hotSpots[5], int32_t x, int32_t y);
const RECT* GetSBRectFromMouseOver(int32_t number, const StoryboardLayout* layout);
