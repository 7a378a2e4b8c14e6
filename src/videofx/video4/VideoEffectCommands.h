// The quick video effects of the effect menus, on one object: the symmetry
// and mirror switches, the colour shifts, switching the video effects off
// and switching every effect off. The document's commands walk the selected
// objects of the active movie and call these for each.
#pragma once

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

namespace vfx {

// Commands.
constexpr uint32_t kCmdVerticalSymmetry = 33444;    // .. 33448 mirror horizontally
constexpr uint32_t kCmdMirrorHorizontally = 33448;
constexpr uint32_t kCmdColourShift1 = 33449;        // .. 33451
constexpr uint32_t kCmdColourShift3 = 33451;
constexpr uint32_t kCmdRotateRight = 33584;
constexpr uint32_t kCmdRotateLeft = 33585;
constexpr uint32_t kCmdRotate180 = 33586;
constexpr uint32_t kCmdResetVideoEffects = 33267;
constexpr uint32_t kCmdResetAllEffects = 34310;

// Toggles the mirror effect command − 33402 (42..46), or the colour shift
// command − 33416 (33..35), of a video or picture object: the others of its
// group go off, and choosing the one that is on leaves the group off. Then
// the object counts as changed (redraw, undo step, change count).
void ToggleMirrorEffect(PlayListEntry* object, ProjektInfo* movie, uint32_t command);
void ToggleColourShift(PlayListEntry* object, ProjektInfo* movie, uint32_t command);

// A video, picture or title object back to no video effects: the mix mode
// (unless kept), the grey picture, every static effect off with its default
// value, full level, no colour mask, the tempo back to 1.
void ResetObjectVideoEffects(PlayListEntry* object, bool keepMixMode);
// Every effect off, key frames gone, the size and position back to the
// default and the monitor's picture zoom mode back to none, for an object of
// any kind.
void ResetAllEffectsOfObject(ProjektInfo* movie, PlayListEntry* object);

// The quarter turns a rotation command asks for (0 for any other command).
int32_t RotationCommandTurns(uint32_t command);

}  // namespace vfx
