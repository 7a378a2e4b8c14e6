// What the timeline drawing borrows from the main frame's skin: the pieces
// cut from its arranger and storyboard pictures (the zoom bar's groove and
// thumb, the scroll and zoom buttons, the frame edges), each with the
// rectangle it was cut from, which places it, and the storyboard cell. The
// frame owns the pictures. Without the frame there are no pieces: the bars
// are not drawn, the gadgets keep no pictures and a storyboard track has no
// cells.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

class CDIB;
struct StoryboardLayout;

// Picture states of the pieces.
constexpr int32_t SKINPIECE_NORMAL = 0;
constexpr int32_t SKINPIECE_UP = 1;
constexpr int32_t SKINPIECE_SELECTED = 2;
constexpr int32_t SKINPIECE_HOVER = 3;

struct ArrangerSkinPiece {
  CDIB* picture = nullptr;
  RECT placement{0, 0, 0, 0};  // where it sits in the frame's picture
};

struct ArrangerSkinServices {
  // The piece `key` of section "ARRANGER" (storyboard false) or
  // "STORYBOARD" in a state; false when the frame has none.
  bool (*framePiece)(bool storyboard, const char* key, int32_t state, ArrangerSkinPiece* out) = nullptr;
  // The storyboard cell of the frame's skin: sizes, the rectangles of its
  // parts and its pictures; false without one.
  bool (*storyboardLayout)(StoryboardLayout* out) = nullptr;
  // The effect button drawn on objects with video effects: selected or not,
  // up or down; null without.
  CDIB* (*effectIcon)(bool selected, bool down) = nullptr;
  // The transition icon of a name, the standard one or the small one for
  // low objects; null without.
  CDIB* (*transitionIcon)(const char* name, bool small) = nullptr;
};

ServiceSlot<ArrangerSkinServices>& ArrangerSkinServiceSlot();

// The piece, or an empty one.
ArrangerSkinPiece GetArrangerSkinPiece(bool storyboard, const char* key, int32_t state);
CDIB* GetArrangerEffectIcon(bool selected, bool down);
CDIB* GetArrangerTransitionIcon(const char* name, bool small);
