// The playback commands: start and stop a movie or media project, the
// transport's toggles, play-once, looped play from a position, stopping with
// or without moving the START marker, and playback of caller-supplied audio.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/win/WinTypes.h"

struct ProjektInfo;

// While set, a start plays at once: a movie that records its playback
// into the real-time wave file does not open that file (the recording
// window's play button sets it for its own start). User-interface thread.
extern bool PlaybackDirectStart;

// Nonzero on success or when playback already runs (then nothing changes).
int32_t StartPlayback(ProjektInfo* project, int32_t primeOnly, int32_t startOffset);
// Takes back what a start announced that did not come about: the screen
// saver is given back and the listeners hear that the project stopped.
void WithdrawPlaybackStart(ProjektInfo* project);
// Bit 2 resets a toggle state of 1 before stopping, bit 1 after. The
// previous playing flag.
int32_t StopPlayback(int32_t flags);
void StopPlaybackAndNotify(ProjektInfo* project);
void TogglePlayback(ProjektInfo* project);
void TogglePlaybackOnce(ProjektInfo* project);
void StartPlaybackFrom(ProjektInfo* project, int32_t position);
void StopPlaybackAndSetCursor(ProjektInfo* project, bool keepCursor);
void StopPlaybackAtCursor(ProjektInfo* project);
void ToggleRangePlayOnce(ProjektInfo* project, bool adjustRange);
int32_t StartPreviewPlayback(ProjektInfo* project, HWND callbackWnd, int32_t playMode, int32_t channels,
                             int32_t bitsPerSample, std::FILE* files[], int32_t fileCount, int32_t sampleRate,
                             int64_t bytesToPlay, void* userPtr);
int32_t StopPreviewPlayback();
