// The programs this one starts but does not contain: the photo editor (its
// path is a program setting, checked against the releases the registry
// names) and the organizers. A program is started by its path with an
// argument list, never through a shell; only an existing executable file
// counts as installed.
#pragma once

#include <string>

// -1, 0 or 1 for two dot-separated version texts (compared from the left,
// component by component; a longer text with the same start is the lower).
int CompareVersionStrings(const char* a, const char* b);
// The version value of a release's version text ("4.5" gives 45, "6.0" 60).
int DraVikVersionValue(const char* versionText);

// The installed photo editor: 0 none, 1 an editor without a known release,
// otherwise ten times the major version plus the minor. May fill or replace
// the photo editor path of the program settings with a registered release.
int GetInstalledDraVikVersion();

// The executable of the first media organizer edition the registry names:
// 0 with `out` set to its full path, else the registry error (1 for a null
// `out`).
int FindOrganizerInRegistry(std::string* out);
// Start the music or the photo organizer: the player program, else the
// registry's organizer edition; false when none was found or
// it could not be started.
bool LaunchMusicOrganizer();
bool LaunchPhotoOrganizer();

// The registry keys of the media organizer's editions, in the order tried.
extern const char* const kMediaOrganizerKeys[7];
