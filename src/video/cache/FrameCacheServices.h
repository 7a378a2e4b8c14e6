// What the frame caches and their diagnostics ask of the play units, the
// sound output and the main frame, which the audio playback and the
// application shell fill at start-up. Empty members: no play unit exists (the
// out-frame cache is inactive outside its benchmark), playback does not run,
// the shared audio lock is not taken, the beep is a logged no-op and the
// monitor has no clocks to plot. The render and the paint of a frame are this
// library's own render core, which the caches call directly.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

// Clocks and positions the cache monitor plots (one play unit).
struct CachePlaybackFigures {
  int64_t writtenSamples = 0;    // samples the play unit has written to the device
  int64_t playTimeSamples = 0;   // samples heard so far (the play clock)
  bool directSound = false;      // ring-buffer output; else queued wave-out buffers
  int32_t devicePosition = -1;   // the device's play position in samples; -1 unknown
  DWORD playbackStartMs = 0;     // timeGetTime when playback started
  int32_t pendingBlocks = 0;     // audio blocks still queued …
  int32_t pendingPositions[32] = {};  // … and their positions in samples
};

// What the settings dialog's status line reports of playback.
struct CachePlaybackStatus {
  bool directSound = false;
  bool aviPriority = false;      // the playback flags word's bit 0x400000
};

struct FrameCacheServices {
  // The state of the project's play unit; -1 when it has none.
  int32_t (*playUnitState)(ProjektInfo* project) = nullptr;
  bool (*isPlaybackRunning)() = nullptr;
  ProjektInfo* (*currentPlaybackProject)() = nullptr;
  int32_t (*playPosition)() = nullptr;
  // The sound output forgets the frame it displayed last.
  void (*resetDisplayedFrame)() = nullptr;
  // Enter (true) or leave the program's shared audio lock.
  void (*sharedAudioLock)(bool enter) = nullptr;
  // Sets or clears the playback flags word's AVI priority bit.
  void (*setAviPriority)(bool on) = nullptr;
  bool (*playbackStatus)(CachePlaybackStatus* status) = nullptr;
  bool (*playbackFigures)(ProjektInfo* project, CachePlaybackFigures* figures) = nullptr;
  // The main frame, which answers the cache-fault beep (message 1200).
  HWND (*mainFrame)() = nullptr;
  // The active MDI child frame, which gets the space key of the monitors.
  HWND (*activeMdiChild)() = nullptr;
  // A tone of the sound output.
  void (*playTone)(int32_t frequency, int32_t milliseconds) = nullptr;
};

ServiceSlot<FrameCacheServices>& FrameCacheServiceSlot();

namespace frame_cache {

inline int32_t PlayUnitState(ProjektInfo* project) {
  auto* call = FrameCacheServiceSlot().Get().playUnitState;
  return call ? call(project) : -1;
}

inline bool IsPlaybackRunning() {
  auto* call = FrameCacheServiceSlot().Get().isPlaybackRunning;
  return call ? call() : false;
}

inline ProjektInfo* CurrentPlaybackProject() {
  auto* call = FrameCacheServiceSlot().Get().currentPlaybackProject;
  return call ? call() : nullptr;
}

inline int32_t PlayPosition() {
  auto* call = FrameCacheServiceSlot().Get().playPosition;
  return call ? call() : 0;
}

inline void ResetDisplayedFrame() {
  if (auto* call = FrameCacheServiceSlot().Get().resetDisplayedFrame) call();
}

inline void SharedAudioLock(bool enter) {
  if (auto* call = FrameCacheServiceSlot().Get().sharedAudioLock) call(enter);
}

inline void SetAviPriority(bool on) {
  if (auto* call = FrameCacheServiceSlot().Get().setAviPriority) call(on);
}

inline CachePlaybackStatus PlaybackStatus() {
  CachePlaybackStatus status;
  if (auto* call = FrameCacheServiceSlot().Get().playbackStatus) call(&status);
  return status;
}

inline bool PlaybackFigures(ProjektInfo* project, CachePlaybackFigures* figures) {
  auto* call = FrameCacheServiceSlot().Get().playbackFigures;
  return call ? call(project, figures) : false;
}

inline HWND MainFrame() {
  auto* call = FrameCacheServiceSlot().Get().mainFrame;
  return call ? call() : nullptr;
}

inline HWND ActiveMdiChild() {
  auto* call = FrameCacheServiceSlot().Get().activeMdiChild;
  return call ? call() : nullptr;
}

// The diagnostic windows pass the keys on, so that the transport keeps
// working while one has the focus: the space key goes to the active MDI
// child; with `others`, every other key-down except F4 and Escape goes to
// the window's parent. True when the key was passed on (and is swallowed).
inline bool ForwardDiagnosticKey(HWND window, const MSG* msg, bool others) {
  if (msg->message != WM_KEYDOWN) return false;
  if (msg->wParam == VK_SPACE) {
    if (HWND child = ActiveMdiChild()) ::PostMessage(child, msg->message, msg->wParam, msg->lParam);
    return true;
  }
  if (!others || msg->wParam == VK_F4 || msg->wParam == VK_ESCAPE) return false;
  if (HWND parent = ::GetParent(window)) ::PostMessage(parent, msg->message, msg->wParam, msg->lParam);
  return true;
}

}  // namespace frame_cache
