// What the arranger's view asks of the application shell and the monitor:
// the insets of the main frame's arranger frame pictures, the size of the
// picture the main monitor renders, the updates that follow when a movie's
// view takes the focus, the main frame's hover tip and the interface mode of
// the main screen. Without the shell the view has no frame insets, no
// monitor area and nothing else to update.
#pragma once

#include <cstdint>
#include <string>

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

// Pixels the frame pictures take from each edge of the view's client area.
struct ViewFrameInsets {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct ViewShellServices {
  // The timeline set of frame pictures, or the storyboard set.
  ViewFrameInsets (*frameInsets)(bool storyboard) = nullptr;
  // The rendered picture size of the main monitor for the movie; false
  // without a monitor.
  bool (*monitorPictureSize)(ProjektInfo* projekt, SIZE* size) = nullptr;
  // The movie's view took the focus (full) or was clicked (not full): the
  // current project of the mixer and the playback, tempo and raster texts.
  void (*viewFocused)(ProjektInfo* projekt, bool full) = nullptr;
  // The main screen's two interface modes.
  void (*switchToAlternateInterfaceMode)() = nullptr;
  void (*switchToDefaultInterfaceMode)() = nullptr;
  // The main frame's work screen (0 record, 1 edit, 2 burn).
  int32_t (*workMode)() = nullptr;
  // The main frame's status line.
  void (*setStatusText)(const char* text) = nullptr;
  // A command's prompt with its keyboard shortcut ("status text\ntip").
  bool (*commandText)(UINT command, std::string* text) = nullptr;
  // The program-wide switch of the document's command 33104: while it is on,
  // objects show no pointers of their handles and mouse modes.
  bool (*objectPointersOff)() = nullptr;
  // The view's command 35054: the main monitor measures how fast each
  // output method draws and shows its report.
  void (*measureVideoDrawingThroughput)() = nullptr;
  // The main screen's interface scale factors (1.0 at full size).
  void (*layoutScaleFactors)(float* horizontal, float* vertical) = nullptr;
};

ServiceSlot<ViewShellServices>& ViewShellServiceSlot();

namespace view_shell {

inline void MeasureVideoDrawingThroughput() {
  if (auto* call = ViewShellServiceSlot().Get().measureVideoDrawingThroughput) call();
}

inline bool ObjectPointersOff() {
  auto* call = ViewShellServiceSlot().Get().objectPointersOff;
  return call && call();
}

inline ViewFrameInsets FrameInsets(bool storyboard) {
  auto* call = ViewShellServiceSlot().Get().frameInsets;
  return call ? call(storyboard) : ViewFrameInsets{};
}

inline bool MonitorPictureSize(ProjektInfo* projekt, SIZE* size) {
  auto* call = ViewShellServiceSlot().Get().monitorPictureSize;
  return call ? call(projekt, size) : false;
}

inline void ViewFocused(ProjektInfo* projekt, bool full) {
  if (auto* call = ViewShellServiceSlot().Get().viewFocused) call(projekt, full);
}

inline void ReapplyInterfaceMode(bool alternate) {
  const ViewShellServices& set = ViewShellServiceSlot().Get();
  if (alternate) {
    if (set.switchToAlternateInterfaceMode) set.switchToAlternateInterfaceMode();
  } else if (set.switchToDefaultInterfaceMode) {
    set.switchToDefaultInterfaceMode();
  }
}

inline std::string CommandText(UINT command) {
  std::string text;
  if (auto* call = ViewShellServiceSlot().Get().commandText) call(command, &text);
  return text;
}

inline void SetStatusText(const char* text) {
  if (auto* call = ViewShellServiceSlot().Get().setStatusText) call(text);
}

// 1.0 and 1.0 without the shell.
inline void LayoutScaleFactors(float* horizontal, float* vertical) {
  *horizontal = *vertical = 1.0f;
  if (auto* call = ViewShellServiceSlot().Get().layoutScaleFactors) call(horizontal, vertical);
}

// -1 without the shell.
inline int32_t WorkMode() {
  auto* call = ViewShellServiceSlot().Get().workMode;
  return call ? call() : -1;
}

}  // namespace view_shell
