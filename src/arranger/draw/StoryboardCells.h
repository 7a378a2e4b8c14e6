// Storyboard cells in the arranger drawing: in a storyboard draw mode the
// first track of a movie is a row of equal cells, one per object; positions
// map to x cell by cell. The cell layout comes from the main frame's skin
// (SetStoryboardLayout); without one the mapping answers the record's left.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;
struct SampleInfoView;

class CDIB;

// Cell pictures of the layout: normal, selected, under the mouse, selected
// under the mouse; the first four for media, the last four for stills.
constexpr int32_t SB_CELL_NORMAL = 0;
constexpr int32_t SB_CELL_SELECTED = 1;
constexpr int32_t SB_CELL_HOVER = 2;
constexpr int32_t SB_CELL_HOVER_SELECTED = 3;
constexpr int32_t SB_CELL_STILL = 4;

struct StoryboardLayout {
  int32_t sl_CellWidth = 0;  // without the gap
  int32_t sl_CellHeight = 0;
  int32_t sl_Gap = 0;
  // All rectangles relative to a cell whose left is the object's left + gap / 2.
  RECT sl_HotSpots[5] = {};
  RECT sl_Picture = {};       // where the object's picture goes
  RECT sl_Label = {};
  RECT sl_PartnerLabel = {};  // relative to the object's left, without the half gap
  RECT sl_Duration = {};
  POINT sl_ToolTipOffset = {};
  POINT sl_TransitionOffset = {};  // the transition icon in the gap after a cell
  CDIB* sl_Cells[8] = {};     // borrowed from the skin
  CDIB* sl_Transition = nullptr;   // the default transition icon
};

// A layout set here (tests, hosts without a main frame) stands; otherwise
// the main frame's skin gives it (a zero cell width: none).
void SetStoryboardLayout(const StoryboardLayout& layout);
StoryboardLayout GetStoryboardLayout();
int32_t StoryboardCellWidth(bool withGap);

bool IsStoryboardDrawMode(int32_t displayIndex, const ProjektInfo* projekt);
// The cell of an object of a storyboard track in a content record: its left
// x (the cell's full width with the gap); false when the object has no cell
// or there is no layout.
bool GetStoryboardCellLeft(SampleInfo* track, PlayListEntry* object, const SampleInfoView* content,
                           ProjektInfo* projekt, int32_t* left);
// The cell of an object drawn into its picture: the cell picture, the label,
// the partner label and the duration; `cell` is the object's rectangle in
// the DC (the cell with its gap).
void DrawStoryboardCell(HDC dc, const RECT* cell, PlayListEntry* object, ProjektInfo* projekt, SampleInfo* track);
void DrawStoryboardDurationLabel(HDC dc, const RECT* cell, PlayListEntry* object, ProjektInfo* projekt);
// Hot spot `number` (1..4) of the cell drawn from the hover or the normal
// cell picture.
void DrawStoryboardHotSpot(HDC dc, PlayListEntry* object, const RECT* cell, int32_t number, bool hover);
// On every plain mouse move over a movie in a storyboard mode: the hot spot
// under the pointer lights up and the one it left goes out. True when a hot
// spot is under the pointer.
bool UpdateStoryboardHover(ProjektInfo* projekt, int32_t x, int32_t y);
// The object whose hot spot is lit and its number (0: none).
int32_t GetStoryboardHover(PlayListEntry** object);
bool IsTrackDrawnAsStoryboard(const SampleInfo* track, const ProjektInfo* projekt);
int32_t GetObjectIndexInTrack(const PlayListEntry* object, SampleInfo* track);

int32_t StoryboardSampleToX(int32_t position, const SampleInfoView* record, ProjektInfo* projekt);
// Positions in an unscrolled row of cells (x from the first cell's left),
// the zoom bars' scale in a storyboard mode; and the number of cells.
int32_t StoryboardSampleToXAtOrigin(int32_t position, ProjektInfo* projekt);
int32_t StoryboardXToSampleAtOrigin(int32_t x, ProjektInfo* projekt);
int32_t StoryboardItemCount(ProjektInfo* projekt);
int32_t StoryboardXToSample(int32_t x, const SampleInfoView* record, ProjektInfo* projekt);
// Storyboard-aware: the cell mapping on a storyboard track, else the linear one.
int32_t SampleToViewX(int32_t position, const SampleInfoView* record, ProjektInfo* projekt);
int32_t ViewXToSampleAnyMode(int32_t x, const SampleInfoView* record, ProjektInfo* projekt);
// Where a mark for a position stands on the cells a person sees: on the
// cells' frames, never in the gap between two cells. A cell's start is its
// frame's first column, a position inside it lies across the frame, and with
// `endSide` a cell's end is its frame's last column (the next cell's start
// otherwise). The play cursor and the start marker take the start side, the
// end marker the end side. Off a storyboard track: SampleToViewX.
int32_t StoryboardSampleToFrameX(int32_t position, const SampleInfoView* record, ProjektInfo* projekt, bool endSide);
int32_t SampleToViewFrameX(int32_t position, const SampleInfoView* record, ProjektInfo* projekt, bool endSide);

// Hot spot 1..5 of a cell under the point (rectangles already in window
// pixels), 0 none.
int32_t StoryboardHotSpotAtPoint(const RECT hotSpots[5], int32_t x, int32_t y);
const RECT* GetSBRectFromMouseOver(int32_t number, const StoryboardLayout* layout);
