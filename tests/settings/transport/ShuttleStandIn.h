// A stand-in of the program for the shuttle engine: a millisecond clock the
// test moves, the Shift and arrow keys the test holds, and a record of the
// start marker, the drawn frames and the preview state the engine asks for.
#pragma once

#include <memory>
#include <vector>

#include "audio/preview/PreviewStates.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "settings/transport/TransportShuttle.h"

namespace shuttle_test {

// One shared state behind the host functions of StandIn(), which capture nothing and so can reach
// only a global. Values outlast a test unless its fixture assigns a fresh Program{}, as the
// fixtures here do in SetUp.
struct Program {
  double now = 1000;
  uint32_t state = PREVIEW_STATE_NONE;
  ProjektInfo* movie = nullptr;
  ProjektInfo* preview = nullptr;
  int32_t startMarker = 0;
  int32_t playPosition = 0;
  double tempo = 1.0;
  bool shift = false;
  bool left = false;
  bool right = false;
  int32_t repeatInterval = 0;
  std::vector<int32_t> drawn;
  std::vector<uint32_t> requested;
  int32_t idles = 0;
  int32_t stops = 0;
  // -1 marks that no play range has been set yet, since 0 is a valid start.
  int32_t playStart = -1, playEnd = -1;
};
inline Program program;

// A movie of 48000 samples a second and 25 frames, `size` samples long.
inline std::unique_ptr<ProjektInfo> StandInMovie(int32_t size) {
  auto movie = std::make_unique<ProjektInfo>();
  // With the 25 frames below, one frame is 48000 / 25 = 1920 samples.
  movie->pi_Periods = 48000;
  movie->pi_FrameRate = 25;
  movie->pi_Size = size;
  return movie;
}

inline TransportShuttleHost StandIn() {
  // Members not replaced below keep the program's own functions.
  TransportShuttleHost h = DefaultTransportShuttleHost();
  h.now = [] { return program.now; };
  h.previewState = [] { return program.state; };
  h.confirmPendingPreview = [] {
    if (program.state == PREVIEW_STATE_PREVIEW_PENDING) program.state = PREVIEW_STATE_SMARTPREVIEW_PAUSED;
    return true;
  };
  // The state changes at once, whatever the first argument says, so the next previewState()
  // already returns the requested one.
  h.requestPreviewState = [](uint32_t, uint32_t to) {
    program.requested.push_back(to);
    program.state = to;
  };
  h.activeProject = [] { return program.movie; };
  h.previewProject = [] { return program.preview; };
  h.startMarker = [](ProjektInfo*) { return program.startMarker; };
  // Stored without clamping, so a marker held within the movie shows the caller's limits at work.
  h.moveStartMarker = [](ProjektInfo*, int32_t at, bool) { program.startMarker = at; };
  h.playPosition = [](ProjektInfo*) { return program.playPosition; };
  h.tempoFactor = [](ProjektInfo*, double* tempo) {
    *tempo = program.tempo;
    return true;
  };
  h.setTempoFactor = [](ProjektInfo*, double tempo) { program.tempo = tempo; };
  // Repeated positions are recorded too, which lets a test detect a needless redraw.
  h.drawFrame = [](ProjektInfo*, int32_t at) { program.drawn.push_back(at); };
  h.drawCursor = [](ProjektInfo*, int32_t, int32_t) {};
  h.setPlayRange = [](ProjektInfo*, int32_t start, int32_t end) {
    program.playStart = start;
    program.playEnd = end;
  };
  // playPosition stays where it was; only startPlayback moves it.
  h.stopPlayback = [] {
    ++program.stops;
    program.state = PREVIEW_STATE_NONE;
  };
  h.startPlayback = [](ProjektInfo*, int32_t at) {
    program.playPosition = at;
    program.state = PREVIEW_STATE_ARRANGER_PLAYBACK;
  };
  h.idle = [] { ++program.idles; };
  h.frameRate = [](ProjektInfo* p) { return p->pi_FrameRate; };
  h.shiftDown = [] { return program.shift; };
  // Any key but the two arrows reads as up; Shift is asked for through shiftDown.
  h.keyDown = [](int32_t key) { return key == VK_LEFT ? program.left : key == VK_RIGHT ? program.right : false; };
  h.keyboardRepeatInterval = [] { return program.repeatInterval; };
  return h;
}

}  // namespace shuttle_test
