// Where a visual object lands in its movie's frame: the placement area (the
// frame narrowed by the anti-cropping margins), the base rectangle of the
// source fitted into it, and the size and position effects (static values and
// rubber bands); the setters run the same arithmetic backwards. Also the
// aspect-ratio statistics of media projects.
#pragma once

#include <cstdint>

#include "model/objects/EffectTable.h"
#include "platform/win/WinTypes.h"
#include "video/engine/EngineFlags.h"
#include "video/geometry/DblGeometry.h"

struct PlayListEntry;
struct ProjektInfo;

// RFX_ANTI_CROPPING makes an object keep inside the anti-cropping margins.
// The stored value of a size factor of 1.0, and the divisor of size values.
constexpr int32_t kNeutralSizeValue = -26215;
constexpr double kSizeValueDivisor = 6553.0;

// Placement flags (travel on into the move/stretch/rotate call).
constexpr uint32_t PLACEMENT_SIZE_ANIMATED = 0x2;
constexpr uint32_t PLACEMENT_X_FRACTIONAL = 0x4;
constexpr uint32_t PLACEMENT_Y_FRACTIONAL = 0x8;
constexpr uint32_t PLACEMENT_RESULT_BITS = 0x3E;
// Placement options.
constexpr uint32_t PLACEMENT_NO_ROUNDING = 0x1;
constexpr uint32_t PLACEMENT_BASE_ONLY = 0x2;

double ZoomValueToFactor(int32_t value);
int32_t ZoomFactorToValue(double factor);
int32_t ScaleValueToZoomValue(int32_t value);

// The object's shape is more than a rectangle.
bool IsTiltActive(const PlayListEntry* object, ProjektInfo* movie = nullptr);
bool IsPerspectiveActive(const PlayListEntry* object, ProjektInfo* movie = nullptr);
bool IsPLERotatedOrDistorted(const PlayListEntry* object);

RECT GetPLEPlacementArea(PlayListEntry* object, ProjektInfo* movie, SIZE frame);
RECT ApplyProjectAntiCropping(PlayListEntry* object, ProjektInfo* movie, const RECT& rect, bool force);
double GetAntiCroppingPositionFraction(int32_t id, ProjektInfo* movie);
double GetAntiCroppingSizeFraction(int32_t id, ProjektInfo* movie);
RECT CalcPLEBaseRect(PlayListEntry* object, double aspect, const RECT& area, SIZE frame, double frameAspect);

void CalcPLEPlacement(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double frameAspect,
                      double* x, double* y, double* w, double* h, uint32_t* flags, uint32_t options);
CDblRect CalcPLEPlacementQuad(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame,
                              double frameAspect, uint32_t* flags, uint32_t options);
void CalcPLEPlacementForVIP(PlayListEntry* object, ProjektInfo* movie, ProjektInfo* vip, int32_t position, double* x,
                            double* y, double* w, double* h);
RECT CalcPLEPlacementRect(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double frameAspect);
SIZE GetPLEMaxPlacementSize(PlayListEntry* object, ProjektInfo* movie, SIZE frame, double frameAspect);

double GetPLESizeFactor(PlayListEntry* object, ProjektInfo* movie, int32_t position, int32_t id, bool* animated);
int32_t GetPLEOffsetValue(PlayListEntry* object, ProjektInfo* movie, int32_t position, int32_t id, bool* animated);
double GetPLEPositionFraction(PlayListEntry* object, ProjektInfo* movie, int32_t position, int32_t id,
                              bool* animated);
int32_t GetPLERubberBandOrDefault(int32_t id, PlayListEntry* object, int32_t position);

double SetPLEPlacementWidth(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame,
                            double frameAspect, double wanted);
double SetPLEPlacementHeight(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame,
                             double frameAspect, double wanted);
double SetPLEPlacementX(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double frameAspect,
                        double x);
double SetPLEPlacementY(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double frameAspect,
                        double y);
void SetPLEPlacement(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame, double frameAspect,
                     double x, double y, double w, double h);
void CalcPLEGeometryInVIP(PlayListEntry* object, ProjektInfo* movie, ProjektInfo* vip, int32_t position, double x,
                          double y, double w, double h);
void SetPLEOffsetFraction(PlayListEntry* object, ProjektInfo* movie, int32_t position, int32_t id, double fraction);
bool SetPLEOffsetFractionKey(PlayListEntry* object, ProjektInfo* movie, int32_t position, int32_t id,
                             double fraction);
double SetPLEPlacementXKey(PlayListEntry* object, ProjektInfo* movie, int32_t position, SIZE frame,
                           double frameAspect, double x);
void ResetPLESizePosition(PlayListEntry* object);
void SetPLEKeepAspectRatio(PlayListEntry* object, bool on);

void UpdateSimpleAspectRatioCounter(ProjektInfo* mediaProject, double aspect);
bool GetDominantSimpleAspectRatio(double* aspect);
void FreeSimpleAspectRatioCounter(ProjektInfo* project);
