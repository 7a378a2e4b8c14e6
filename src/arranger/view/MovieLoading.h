// Opening a movie file, interactively or by path, with the closing of the
// movies already open when the disc they are for takes only one; and the
// volume name of a movie that comes from a CD-ROM.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"

struct ProjektInfo;
class CFileType;

// LoadProjektInteractive flags.
constexpr uint32_t kLoadMovieBackups = 0x1;        // the file dialog offers movie backups
constexpr uint32_t kLoadMovieOtherFilter = 0x2;    // the file dialog's filter 2710
constexpr uint32_t kLoadMovieDoNotAsk = 0x4;       // the disc decides without asking
constexpr uint32_t kLoadMovieKeepOthers = 0x8;     // the other open movies stay

// What the disc and the shell lend the loading. Without them no disc asks
// for the open movies to close, every aspect ratio fits, and a loaded movie
// gets no window of its own. A loaded and shown movie is published as the
// project's change `Loaded` (the main frame's disc fill level follows it).
struct MovieLoadServices {
  // The disc project that takes only this movie when the open ones should
  // go (ask: whether the user is asked), or null.
  ProjektInfo* (*askAddSecondMovieToDisc)(int32_t ask) = nullptr;
  // The aspect check against the disc project: false when the user closes
  // the movie again.
  bool (*checkDiscAspect)(ProjektInfo* movie) = nullptr;
  // A window for the loaded movie; false when none could be made.
  bool (*showMovie)(ProjektInfo* movie) = nullptr;
};
ServiceSlot<MovieLoadServices>& MovieLoadServiceSlot();

// Asks for a movie file (without a path), loads it and shows it; null when
// the user cancels, an open movie may not close, playback runs while the
// open ones should close, the file cannot be read, or the aspect check
// closes it again.
ProjektInfo* LoadProjektInteractive(uint32_t flags, const char* path);
// The document's load command: playback stops first.
ProjektInfo* LoadProjektFromCommand(uint32_t flags);
// A movie file by path; with closeOthers the open movies close first when
// the disc asks for it.
ProjektInfo* OpenProjekt(const char* path, const CFileType* type, bool closeOthers);

// The movie's volume name from the CD-ROM its folder (or, for a movie of
// files, its source file) lies on.
void SetVolumeNameFromCd(ProjektInfo* movie);
