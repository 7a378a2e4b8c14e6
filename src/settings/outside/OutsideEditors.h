// Handing objects to the outside editors: a picture to the photo editor
// (with an optional editing task), the photo editor alone for scanning, and
// a wave file to the music editor, which hears of it from this program over
// the local channel. An editor is started by its path with an argument list
// (no shell: blanks and quotes in a path stay one argument); a path that
// names no executable offers the program settings once, then gives up.
#pragma once

#include "core/system/ServiceSlot.h"

#include <cstddef>
#include <string>
#include <vector>

struct ProjektInfo;

// What the hand-off asks of the program's shell.
struct OutsideEditorServices {
  // The companion programs connected to this one over the local channel.
  size_t (*connectedPeerCount)() = nullptr;
  // Sends a file name to every connected companion (the program text, code
  // 308); the number of companions that took it.
  size_t (*sendFileNameToPeers)(const char* file) = nullptr;
};
ServiceSlot<OutsideEditorServices>& OutsideEditorServiceSlot();
OutsideEditorServices SetOutsideEditorServices(const OutsideEditorServices& services);

enum class OutsideEditor { Photo, Music };

// A start result: 33 started; 0 the program could not be run, 2 no such
// file, 3 no such folder, 5 a file that may not be executed.
constexpr int kStartSucceeded = 33;
int StartResultOf(const std::string& path, const std::vector<std::string>& arguments);
// The message for a failed start (the command line, then the reason); 0 and
// nothing shown for results of 32 and above.
int ShowWinExecError(int result, const char* commandLine);
// The arguments after the program for a picture with a task (1 to 8) or
// without one (-1): -assi, the task and the picture, or the picture alone.
std::vector<std::string> DraVikArguments(int task, const std::string& picture);
// The command line as the user reads it: the program and the arguments, each
// in quotes when it holds a blank.
std::string CommandLineText(const std::string& program, const std::vector<std::string>& arguments);

// Starts the editor at `path` with the arguments. A path that names no
// executable asks whether to set it in the program settings; after the
// settings, one more try with the kind's path set there; true once it started.
bool StartOutsideEditor(OutsideEditor editor, const char* path, const std::vector<std::string>& arguments);

// The movie's first selected object, when it shows a picture, goes to the
// photo editor at `path` (kept in the program settings) with the task;
// true when the editor started. The picture is watched from then on.
bool HandOffPictureToDraVik(ProjektInfo* movie, const char* path, int task);
// The photo editor alone; true when it started.
bool StartDraVikForScanning(ProjektInfo* movie, const char* path);
// Starts the music editor when no companion is connected, waits up to ten
// seconds for one, and sends it the file name; true when a companion took it.
bool HandOffToMusicEditor(const char* file);

// The movie's sound as a wave file the user names (a running playback is
// only stopped), shown in the explorer and handed to the music editor.
void ExportMovieAudioToMusicEditor(ProjektInfo* movie);

// The idle check of the handed-out pictures: the first whose file is newer
// than its objects have seen is loaded again (after a second for the editor
// to finish writing) and every object of the open movies that showed the old
// picture shows the new one. At most one picture a call.
void CheckExternallyEditedPictures();
// Every object of the open movies whose media project is `old` takes its
// media from `replacement` (the source track at the same place).
void ReplaceMediaProjekt(ProjektInfo* old, ProjektInfo* replacement);
// Tests shorten the second the editor is given to finish writing.
void SetPictureSettleTimeForTests(int milliseconds);
