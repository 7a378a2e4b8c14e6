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
// Start the music or the photo organizer: its own path (the key below in
// the program's registry key and in "Install" of the installation's
// configuration) when that is an executable, else the player program, else
// the registry's organizer edition; false when none was found or it could
// not be started.
bool LaunchMusicOrganizer();
bool LaunchPhotoOrganizer();
constexpr char kMusicOrganizerKey[] = "MusicOrganizerPath";
constexpr char kPhotoOrganizerKey[] = "PhotoOrganizerPath";

// The registry keys of the media organizer's editions, in the order tried.
extern const char* const kMediaOrganizerKeys[7];

// The tutorial video n (1 to 4) the configuration names ("WEB"
// "TutorialVideo_<n>"), copied into `out` (MAX_PATH, may be null); true when
// one is named. The file is not looked for: it lies on the install CD.
bool GetTutorialVideoPath(char* out, long n);
// The commercial video n (1 to 3): the configuration's "Commercial_<n>" in
// the program folder; true (and `out` filled) only when that file exists,
// else `out` is emptied.
bool GetCommercialVideoPath(char* out, long n);
// Whether a creation logo is configured ("Web" "CreationLogo").
bool HasCreationLogo();
// The path looked for on each mounted CD-ROM in turn: its drive part (a
// letter and colon, or nothing) gives way to the CD's root. True with `path`
// (MAX_PATH) rewritten to the first found; false and `path` unchanged.
bool FindFileOnCdDrive(char* path);
// Plays the video with the desktop's own program for it (the file is its one
// argument). A video to be found on a CD that is not there answers false;
// every other case true.
bool PlayVideoWithSystemPlayer(char* path, bool onCd);
// The main window's commands: tutorial video n from the install CD, asking
// for the CD until it is there or the user gives up; commercial video n.
void PlayTutorialVideo(long n);
void PlayCommercialVideo(long n);
