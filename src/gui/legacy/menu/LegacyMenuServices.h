// What the owner-drawn menus ask of the higher subsystems: the keyboard
// shortcut texts of the application shell, the main window's status line,
// and the facts the command filter decides on (configured tutorial and
// commercial videos, the video monitor, the active movie's draw mode and its
// current object). Without a provider a menu text shows no shortcuts, no
// prompt is shown, and the filter answers as the program does with no movie
// open, no videos configured and the monitor not maximised.
#pragma once

#include "core/system/ServiceSlot.h"
#include <cstdint>
#include <string>

#include "platform/win/WinTypes.h"

// What the filter reads of the active movie's current object.
struct MenuObjectFacts {
  DWORD objectFlags = 0;
  // The kind flags of its track data record; 0 without one.
  DWORD sampleKindFlags = 0;
  bool hasSourceProject = false;
  // The first sample part file of the source project passes the length check.
  bool sourceFileLengthOk = false;
  // The source project has a media reader, and the kind its information
  // block reports.
  bool hasMediaReader = false;
  DWORD sourceMediaKind = 0;
  // A high-definition row of the standard video formats matches the source
  // resolution and the display aspect ratio.
  bool hasHdSourceFormat = false;
};

struct LegacyMenuServices {
  // Replaces everything from the first tab of `text` by a tab and the
  // command's shortcuts.
  void (*setMenuTextShortcuts)(std::string& text, UINT command) = nullptr;
  void (*setStatusText)(const char* text) = nullptr;
  // Tutorial video 1 to 4 has a configured path.
  bool (*tutorialVideoConfigured)(int number) = nullptr;
  // Commercial video 1 to 3 is configured and its file exists.
  bool (*commercialVideoAvailable)(int number) = nullptr;
  bool (*isVideoMonitorMaximized)() = nullptr;
  bool (*isMonitorLayoutPreset)(UINT command) = nullptr;
  // False without an active movie; else its draw mode and, for modes 0 to 3,
  // that mode's option word.
  bool (*activeDrawMode)(int* drawMode, uint64_t* options) = nullptr;
  // False without an active movie or current object.
  bool (*currentObjectFacts)(MenuObjectFacts* facts) = nullptr;
};

const LegacyMenuServices& GetLegacyMenuServices();
// Installs the set; returns the one before (tests put it back).
LegacyMenuServices SetLegacyMenuServices(const LegacyMenuServices& services);
// Installers change the set in one step: LegacyMenuServiceSlot().Update(…).
ServiceSlot<LegacyMenuServices>& LegacyMenuServiceSlot();

// The text with the command's shortcuts after a tab; without the shortcut
// index the text up to its first tab.
inline void ApplyMenuTextShortcuts(std::string& text, UINT command) {
  const LegacyMenuServices& s = GetLegacyMenuServices();
  if (s.setMenuTextShortcuts) {
    s.setMenuTextShortcuts(text, command);
    return;
  }
  size_t tab = text.find('\t');
  if (tab != std::string::npos) text.erase(tab);
}
inline void SetMenuStatusText(const char* text) {
  const LegacyMenuServices& s = GetLegacyMenuServices();
  if (s.setStatusText) s.setStatusText(text);
}
