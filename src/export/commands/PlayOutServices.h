// What the export's transfer targets ask of the video monitor: its
// single-frame save, and the full-screen play-out of a written file (the
// monitor's full-screen state and its two video-output values, the wait for
// Space or Escape, the preview of the file). Each member stays empty until
// the monitor installs it; the wrappers in `playout::` say what holds
// without it.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

struct PlayOutServices {
  // Asks for the file and writes the frame at the start marker (BMP or JPEG).
  HRESULT (*saveMonitorFrame)(ProjektInfo* movie, bool jpeg) = nullptr;
  // The main window, the video monitor and the explorer layout window exist.
  bool (*monitorReady)() = nullptr;
  bool (*isMonitorFullScreen)() = nullptr;
  void (*setMonitorFullScreen)(bool fullScreen) = nullptr;
  bool (*isMonitorMaximised)() = nullptr;
  bool (*isDrawSurfaceReady)() = nullptr;
  void (*videoOutputValues)(int32_t* first, int32_t* second) = nullptr;
  void (*setVideoOutputValues)(int32_t first, int32_t second) = nullptr;
  // Prepares the monitor's output for full screen; draws the monitor again.
  void (*prepareFullScreen)() = nullptr;
  void (*redrawMonitor)() = nullptr;
  // Waits (letting paint messages through every 40 ms) for Space (true,
  // released and its key messages dropped) or Escape (false).
  bool (*waitForSpaceOrEscape)() = nullptr;
  // Starts the preview of the file on the monitor: the movie it plays, or
  // null when it could not start.
  ProjektInfo* (*startFilePreview)(const char* file) = nullptr;
};

ServiceSlot<PlayOutServices>& PlayOutServiceSlot();

namespace playout {

inline const PlayOutServices& Get() { return PlayOutServiceSlot().Get(); }

// E_FAIL without the monitor.
inline HRESULT SaveMonitorFrame(ProjektInfo* movie, bool jpeg) {
  auto* call = Get().saveMonitorFrame;
  return call ? call(movie, jpeg) : E_FAIL;
}
inline bool CanSaveMonitorFrame() { return Get().saveMonitorFrame != nullptr; }

}  // namespace playout
