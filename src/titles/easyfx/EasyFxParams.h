// The easy effects editor's two descriptions of an object's look, and their
// translation to and from the object's effects: the picture movement (a
// section shown still, a zoom out or in, a camera travel) over the static
// size and position and the envelopes of effects 6, 7 and 8, and the
// rotation (a turn in and out over envelope 11, a static horizon correction
// in static values 11 and 8).
#pragma once

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

// Movement tasks and direction bits.
constexpr int32_t kEasyMoveSection = 0;
constexpr int32_t kEasyMoveZoomOut = 1;
constexpr int32_t kEasyMoveZoomIn = 2;
constexpr int32_t kEasyMoveTravel = 3;
constexpr int32_t kEasyDirLeft = 1;
constexpr int32_t kEasyDirRight = 2;
constexpr int32_t kEasyDirUp = 4;
constexpr int32_t kEasyDirDown = 8;

struct EasyFxMoveParams {
  int32_t task = kEasyMoveSection;
  int32_t move = kEasyDirRight;
  double lb = 0.0;  // part of the object before the movement
  double rb = 0.0;  // part after it
  double cx = 0.5;  // centre of the section, fractions of the picture
  double cy = 0.5;
  double ZO = 1.0;  // zoom of the section
  double baseZoom = 1.0;  // the object's static zoom when read

  bool operator==(const EasyFxMoveParams&) const = default;
};

struct EasyFxRotationParams {
  int32_t task = 0;  // 0 none, 1 as the template says
  double leftTime = 0.2;
  double rightTime = 0.2;
  double leftAngle = -0.25;  // half turns
  double rightAngle = 0.25;
  double horizon = 0.0;  // half turns

  bool operator==(const EasyFxRotationParams&) const = default;
};

// Static zoom value <-> factor (0..10; 1 without static value 8).
double EasyStaticZoomFactor(const PlayListEntry* object);
int32_t EasyZoomFactorToStatic(double factor);

// The displayed aspect ratio of the object; 0 when unknown.
double GetObjectAspect(PlayListEntry* object);

EasyFxMoveParams GetMoveParams(ProjektInfo* movie, PlayListEntry* object);
void SetMoveParams(ProjektInfo* movie, PlayListEntry* object, const EasyFxMoveParams& params);
EasyFxRotationParams GetRotationParams(ProjektInfo* movie, PlayListEntry* object);
void SetRotationParams(ProjektInfo* movie, PlayListEntry* object, const EasyFxRotationParams& params);

void LogMoveParams(const EasyFxMoveParams& params);
void LogRotationParams(const EasyFxRotationParams& params);
// The movie's frame at its start marker, into the video monitor.
void RedrawAtStartMarker(ProjektInfo* movie);

// A section that shows the whole picture (centred at its base zoom) becomes
// zoom 2, so that a zoom or a travel has something to move.
void ApplyDefaultZoom(EasyFxMoveParams& params);
// The movement buttons (4451-4454 tasks, 4428-4431 directions) and the
// rotation buttons (4490, 4493); false for any other id.
bool ApplyMoveButton(int id, EasyFxMoveParams& params);
bool ApplyRotationButton(int id, EasyFxRotationParams& params);
