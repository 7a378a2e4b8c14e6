// Geometric questions the engine asks about placed, rotated objects: does a
// point lie inside, does the object cover a rectangle or the whole frame, and
// where does a rotated placement land.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"
#include "video/geometry/DblGeometry.h"

struct PlayListEntry;
struct SampleInfo;

bool IsPointInQuad(const CDblQuad& quad, CDblPoint point);
bool QuadContainsRect(const CDblQuad& quad, const RECT& rect);
bool IsPointInsideQuadEdges(double x, double y, const CDblQuad& quad);
bool PointProjectsOntoSegment(double x, double y, CDblPoint a, CDblPoint b);
CDblPoint LinePointAtX(CDblPoint p, CDblPoint q, double x);
// Radians in [0, 2π).
double GetVectorAngle(double dx, double dy);

// The placement rectangle turned by −angle around its centre in square pixels.
CDblQuad CalcRotatedPlacementQuad(SIZE frame, double aspect, const CDblRect& rect, double angle);
// The covering integer bounds of that quad inside the frame; coversFrame
// tells whether the frame's corners all lie inside it.
RECT CalcRotatedDestBounds(SIZE frame, double aspect, double x, double y, double w, double h, double angle,
                           bool* coversFrame);

bool PlacementCoversFrame(SIZE frame, double x, double y, double w, double h, const RECT& rect, uint32_t flags,
                          bool skip);
bool NeedsShapeTransform(SampleInfo* track, PlayListEntry* object, uint32_t flags, bool rotatedOrDistorted,
                         bool coversFrame);
