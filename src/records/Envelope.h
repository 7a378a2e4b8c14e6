// Envelopes (rubber bands) of an object: a list of points per effect id.
#pragma once

#include <cstdint>

#include "records/MinNode.h"

struct RubberBand {
  MinNode rb_Node;
  MinList rb_PointList;
  int32_t rb_Points;
  int32_t rb_EffectId;  // 0..106; -1 for a temporary merged envelope
  uint32_t rb_Flags;    // 0x1 keep relative place, 0x2 follow the transition, 0x4 spline
  uint32_t rb_Value;
};
constexpr uint32_t RB_KEEP_RELATIVE = 0x1;
constexpr uint32_t RB_FOLLOW_TRANSITION = 0x2;
constexpr uint32_t RB_SPLINE = 0x4;

// A point of an envelope (the rubber list entry).
struct RubberPoint {
  MinNode rp_Node;
  int32_t rp_Position;  // stored source position
  int32_t rp_Value;     // 30000 for a new point
  uint32_t rp_Flags;    // 0x1 selected, 0x2 drawn as selected
  uint32_t rp_Word;
  int32_t rp_CallerData[2];
  int32_t rp_MarkLeft;  // mark rectangle relative to the object's area
  int32_t rp_MarkTop;
  int32_t rp_MarkRight;
  int32_t rp_MarkBottom;
  int32_t rp_CallerData2[2];
  double rp_RelativePosition;  // -1.0 when not known
};
