// What the older skinned controls ask of the higher subsystems: the project
// that is current for playback and its play/stop toggle (the space bar on a
// control), the sound preview of a media file while the pointer rests on a
// button, and the main frame's picture loader. The application shell and the
// audio engine fill the set; without them the space bar does nothing, no
// preview plays and no picture is loaded by name.
#pragma once

#include "core/system/ServiceSlot.h"

class CDIB;

struct LegacyControlServices {
  bool (*hasCurrentProject)() = nullptr;
  // Play/stop toggle of the current project (a running playback stops).
  void (*togglePlayback)() = nullptr;
  // Starts the preview of the file, or stops the one playing.
  void (*playFilePreview)(const char* path) = nullptr;
  // Loads a picture by path relative to the program folder; 1 and a new CDIB
  // in *out on success. Empty while there is no main frame.
  int (*loadMainFrameDib)(const char* path, CDIB** out) = nullptr;
};

const LegacyControlServices& GetLegacyControlServices();
// Installs the set; returns the one before (tests put it back).
LegacyControlServices SetLegacyControlServices(const LegacyControlServices& services);
// Installers change the set in one step: LegacyControlServiceSlot().Update(…).
ServiceSlot<LegacyControlServices>& LegacyControlServiceSlot();

// The space bar's toggle: only while a project is current.
inline bool ToggleCurrentPlayback() {
  const LegacyControlServices& s = GetLegacyControlServices();
  if (!s.hasCurrentProject || !s.togglePlayback || !s.hasCurrentProject()) return false;
  s.togglePlayback();
  return true;
}
inline void PlayFilePreview(const char* path) {
  const LegacyControlServices& s = GetLegacyControlServices();
  if (s.playFilePreview && path) s.playFilePreview(path);
}
// Null without a main frame or when the picture does not load.
inline CDIB* LoadMainFrameDib(const char* path) {
  const LegacyControlServices& s = GetLegacyControlServices();
  CDIB* dib = nullptr;
  if (!s.loadMainFrameDib || !path || !*path || !s.loadMainFrameDib(path, &dib)) return nullptr;
  return dib;
}
