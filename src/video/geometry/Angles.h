// Angles of the rotation and tilt effects, and the key colour that fills the
// uncovered parts of a destination.
#pragma once

#include <cstdint>

#include "model/objects/EffectTable.h"
#include "platform/win/WinTypes.h"
#include "platform/gdi/Gdi.h"

struct PlayListEntry;
struct ProjektInfo;

// Full turns of the stored angle values.
constexpr int64_t kRotationFullTurn = 65536;  // id 11
constexpr int64_t kTiltFullTurn = 72000;      // ids 105, 106 (200 per degree)

int32_t GetPLEAngleValue(PlayListEntry* object, ProjektInfo* movie, int32_t position, int32_t id);
double GetPLEAngleDegrees(PlayListEntry* object, ProjektInfo* movie, int32_t position, int32_t id);
double GetPLEAngleRadians(PlayListEntry* object, ProjektInfo* movie, int32_t position, int32_t id);
double GetPLERotationDegrees(PlayListEntry* object, ProjektInfo* movie, int32_t position);
double GetPLERotationRadians(PlayListEntry* object, ProjektInfo* movie, int32_t position);
double DegreesToRadians(double x);
double RadiansToDegrees(double x);
double NormalizeDegrees(double x);
int64_t ReduceToFullTurn(int64_t value, int64_t fullTurn);
int32_t CheckRotationValueRange(int64_t value, int32_t id);

// COLORREF 0x00BBGGRR; opacity 0..256.
COLORREF GetKeyColour(const PlayListEntry* object, int32_t opacity);
// The picture filled with the key colour, or byteCount bytes zeroed when
// the key is black.
void FillWithKeyColour(const PlayListEntry* object, BITMAPINFOHEADER* destination, uint8_t* pixels, size_t byteCount,
                       int32_t opacity);
