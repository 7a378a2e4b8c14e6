// Dragging an object's frame in the video monitor: a corner, an edge or the
// whole object, turned into new size, position and corner pin values so that
// the drawn quadrilateral follows the mouse.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"
#include "video/geometry/DblGeometry.h"
#include "video/geometry/Perspective.h"

struct PlayListEntry;
struct ProjektInfo;

// Handle codes: the handle in bits 0-3, and how the drag is constrained.
constexpr uint32_t HANDLE_LEFT_TOP = 1;
constexpr uint32_t HANDLE_RIGHT_TOP = 2;
constexpr uint32_t HANDLE_RIGHT_BOTTOM = 3;
constexpr uint32_t HANDLE_LEFT_BOTTOM = 4;
constexpr uint32_t HANDLE_LEFT = 5;
constexpr uint32_t HANDLE_TOP = 6;
constexpr uint32_t HANDLE_RIGHT = 7;
constexpr uint32_t HANDLE_BOTTOM = 8;
constexpr uint32_t HANDLE_MOVE = 9;
constexpr uint32_t HANDLE_MASK = 0xF;
constexpr uint32_t HANDLE_KEEP_RECTANGULAR = 0x10;
constexpr uint32_t HANDLE_KEEP_ASPECT = 0x20;

HRESULT DragPLEPlacementHandle(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double aspect,
                               const CDblQuad& dragged, uint32_t code);
HRESULT DragTiltedPLEHandle(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double aspect,
                            const CDblQuad& dragged, uint32_t code);
CDblQuad CalcDragTargetQuad(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double aspect,
                            const CDblQuad& dragged, uint32_t code);
CDblRect GetDragTargetRect(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double aspect,
                           const CDblQuad& quad, uint32_t code);
void KeepQuadRectangular(CDblQuad* quad, uint32_t code);
void KeepQuadAspect(CDblQuad* quad, double aspect, uint32_t code);
uint32_t GetHandleFitFlags(uint32_t code);
double MapLinear(double v, double a, double b, double c, double d);
CornerPinOffsets GetCornerPinOffsetsOfQuad(const CDblQuad& quad, const CDblRect& rect);
void StoreCornerPinsFromQuad(PlayListEntry* object, ProjektInfo* movie, int32_t position, const CDblRect& rect,
                             const CDblQuad& quad);
// The direction angle A→B in [0, 2π); E_FAIL (as a double) when A and B coincide.
double GetLineAngle(double x1, double y1, double x2, double y2);
// The signed distance of a point from the line A→B, positive on its right
// as seen on the screen (y down); E_FAIL (as a double) for a degenerate line.
double DistanceToLine(CDblPoint point, CDblPoint a, CDblPoint b);
// The value the two functions above answer for a failure.
constexpr double kGeometryFail = static_cast<double>(E_FAIL);
