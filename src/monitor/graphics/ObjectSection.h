// The section of a video or picture object (zoomed into a part of its
// picture) and its movement across the frame over its duration, set from
// presets or from a rectangle drawn on the main monitor. Everything is held
// in the object's size and position effects: static values for a fixed
// section, key points for a movement.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"
#include "records/PlayListEntry.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// The section commands ("Section" menu) and the movement commands
// ("Movement" menu).
constexpr UINT ID_SECTION_ZOOM_2 = 33502;
constexpr UINT ID_SECTION_ZOOM_3 = 33503;
constexpr UINT ID_SECTION_FREE = 33504;
constexpr UINT ID_SECTION_PROPORTIONAL = 33505;
constexpr UINT ID_SECTION_RESET = 33506;
constexpr UINT ID_MOVEMENT_LEFT_RIGHT = 33517;
constexpr UINT ID_MOVEMENT_RIGHT_LEFT = 33518;
constexpr UINT ID_MOVEMENT_TOP_BOTTOM = 33519;
constexpr UINT ID_MOVEMENT_BOTTOM_TOP = 33520;
constexpr UINT ID_MOVEMENT_ZOOM_OUT = 33521;
constexpr UINT ID_MOVEMENT_ZOOM_IN = 33522;

// The monitor's selection mode: what a rectangle drawn on it does.
enum MonitorSelectionMode : int32_t {
  MONITOR_SELECT_NONE = 0,
  MONITOR_SELECT_COLOUR = 1,        // picks a colour range
  MONITOR_SELECT_FREE = 2,          // a free section
  MONITOR_SELECT_PROPORTIONAL = 3,  // a section in the movie's proportions
  MONITOR_SELECT_POINT = 4,         // a point for the commercial detection
  MONITOR_SELECT_FREE_2 = 5,        // a free section, as 2
};
int32_t GetMonitorSelectionMode();
void SetMonitorSelectionMode(int32_t mode);

// PLE_AUTO_ZOOMED (records/PlayListEntry.h) marks an object zoomed by a
// movement preset.

// A size value encodes a zoom factor f as trunc(6553.5 f) - 32768.
int32_t SectionZoomValue(double factor);
double SectionZoomFactor(int32_t value);

bool IsObjectZoomed(const PlayListEntry* object);
bool IsObjectCentred(const PlayListEntry* object);
bool IsObjectZoomedProportionally(const PlayListEntry* object);
bool IsObjectZoomedFreely(const PlayListEntry* object);
// The zoom factor of a centred, proportionally zoomed object; else -1.
double GetObjectZoomFactor(const PlayListEntry* object);
// Width, height and depth back to their defaults, the position off and 0.
void ResetObjectZoom(PlayListEntry* object);
void SetObjectZoomFactor(PlayListEntry* object, double factor);
// Zooms the object so that its picture fills the monitor's height (width).
void FitObjectHeightToMonitor(PlayListEntry* object);
void FitObjectWidthToMonitor(PlayListEntry* object);
// The menu check mark of a section preset (command - 33502).
bool IsSectionPresetChecked(const PlayListEntry* object, int32_t preset);
// False only for a plain object: stamped at full volume and normal tempo
// (a title boxed white or black), no effect, ghost or water, nothing else
// switched on.
bool IsObjectModified(PlayListEntry* object, const SampleInfo* track, ProjektInfo* movie);
// An effect's key points from the object's start to its end.
void MakeLinearKeyFrames(PlayListEntry* object, int32_t effect, int32_t startValue, int32_t endValue);

// The commands on an object of a video or picture track of the movie; false
// for another command, object or track. Without commit the object is only
// marked changed (the caller commits the last of several).
bool SectionCommand(PlayListEntry* object, SampleInfo* track, ProjektInfo* movie, UINT command, bool commit = true);
bool MovementCommand(PlayListEntry* object, SampleInfo* track, ProjektInfo* movie, UINT command, bool commit = true);

// Makes the selection (in the coordinates of the video rectangle, whose size
// is the monitor's picture) the object's section: mode 3 keeps the movie's
// proportions. False when nothing changed.
bool ApplySelectionToObject(PlayListEntry* object, SampleInfo* track, ProjektInfo* movie, const RECT& video,
                            const RECT& selection, int32_t mode);
