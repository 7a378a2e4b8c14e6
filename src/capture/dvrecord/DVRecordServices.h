// What the DV recording dialog and the capture runner ask of the program
// above capture: free file names among the open movies, the media
// explorer's recording state and the disc burning after a time-controlled
// recording. The application fills the members it has; empty, a name is
// made free among the folder's files only, and the explorer and the disc
// maker hear nothing.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"

struct DVRecordServices {
  // The path's title with its trailing number counted up until the name is
  // free (among open movies and/or the folder's files); raiseOnce steps the
  // number even when the name is free. False when no free name was found.
  bool (*makeUniqueFileName)(char* result, int32_t size, const char* path, bool checkMovies, bool checkFiles,
                             bool raiseOnce) = nullptr;
  // 1 while a recording runs, 0 after it.
  void (*setExplorerRecordingState)(int32_t state) = nullptr;
  // Moves the main window on to its burn screen, opening the disc maker
  // with the start flags (kBurnAfterRecordingOneMovie or ...Movies).
  void (*beginBurnAfterRecording)(int32_t startFlags) = nullptr;
};

ServiceSlot<DVRecordServices>& DVRecordServiceSlot();

namespace dvrecord {

bool MakeUniqueFileName(char* result, int32_t size, const char* path, bool checkMovies, bool checkFiles,
                        bool raiseOnce);
void SetExplorerRecordingState(int32_t state);
// The disc maker's start flags after a recording: several movies are open,
// or one.
constexpr int32_t kBurnAfterRecordingMovies = 776;
constexpr int32_t kBurnAfterRecordingOneMovie = 777;
// After an automatic recording: the main window goes on to burning the disc,
// with the flags of the number of open movies.
void BeginBurnAfterRecording();

}  // namespace dvrecord
