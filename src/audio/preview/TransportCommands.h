// The transport: play, stop, record, wind and locate. Each command first
// asks the preview state machine what plays, then drives arranger playback
// or asks for a preview state change. Beside them: showing a new play
// position everywhere it is displayed, and the held Left and Right keys that
// step a preview frame by frame (the transport shuttle).
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

struct MSG;
struct ProjektInfo;

// Commands of the transport and their string-table texts.
constexpr UINT ID_TRANSPORT_GOTO_START = 33217;
constexpr UINT ID_TRANSPORT_STEP_FORWARD = 33218;
constexpr UINT ID_TRANSPORT_STEP_BACKWARD = 33219;
constexpr UINT ID_TRANSPORT_PLAY = 33220;
constexpr UINT ID_TRANSPORT_STOP_BUTTON = 33221;
constexpr UINT ID_TRANSPORT_RECORD = 33222;
constexpr UINT ID_TRANSPORT_END_MARKER_TO_END = 33223;

// Each returns nonzero when it only cleared the command suppression flag.
int32_t TransportPlay(ProjektInfo* project);
int32_t TransportStop(ProjektInfo* project);
int32_t TransportStopPreviewToNone(ProjektInfo* project);
int32_t TransportStepBackward(ProjektInfo* project);
int32_t TransportStepForward(ProjektInfo* project);
int32_t TransportSetPosition(ProjektInfo* project, int32_t position);
int32_t TransportGoToStart(ProjektInfo* project);
int32_t TransportEndMarkerToEnd(ProjektInfo* project);
int32_t TransportSetPositionFromSlider(ProjektInfo* project, int32_t value, int32_t minimum, int32_t maximum,
                                      bool moveStart, int32_t rangeStart, int32_t rangeEnd);
// Runs the transport command of the id; false for another id.
bool OnTransportCommand(UINT id, ProjektInfo* project);

void UpdatePlayPositionDisplay(ProjektInfo* project, int32_t position, bool redrawVideo);
// True when the message was consumed (the application's pre-translation).
bool PreTranslateTransportKeys(const MSG* message);

// The transport shuttle: mode 0 none, 1 to 5 the shuttle control's modes
// (2 and 5 keep a speed pair applied when they end), 6 Left held, 7 Right
// held; mode 8 of its position word marks a jog.
struct TransportShuttle {
  int32_t mode = 0;
  bool active = false;
  DWORD startTime = 0;
  double accumulators[2] = {};
  int32_t running = 0;
  double speed = 0;
  double speedPair[2] = {};
  int32_t positionMode = 0;
  ProjektInfo* project = nullptr;  // the project it steps; null: the current one
  double position = 0;             // samples
};
TransportShuttle& GetTransportShuttle();

// Ends the held mode of the shuttle (1 to 7) when it runs.
void EndTransportShuttleMode(int32_t mode);
// Ends whatever mode runs (1 to 7).
void EndCurrentTransportShuttleMode();
void SetShuttleSpeedPair(double a, double b);
void StepShuttleFrames(double frames);
// The shuttle can start or operate when there is a project to step.
bool CanShuttleOperate();
