// The audio the FFT filter and vocoder dialog works on: a media project's
// tracks whole, or, for a movie, the current object's source media between
// the object's start and end sample.
#pragma once

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

struct SpectralDialogAudio {
  ProjektInfo* media = nullptr;    // the media project the tracks belong to
  PlayListEntry* object = nullptr; // the movie's object, none for a media project
  SampleInfo* first = nullptr;
  SampleInfo* second = nullptr;    // the right channel of two mono tracks
  int32_t stride = 1;              // 2 for one interleaved stereo track
  int64_t start = 0;               // first frame of the audio in the tracks
  int64_t length = 0;              // frames from start
  int64_t total = 0;               // frames of the tracks
  int32_t Channels() const { return stride == 2 || second ? 2 : 1; }
};

// The audio of `project`; false (and nothing set) when there is none: no
// track of sound, or a movie without a current audio object whose source
// holds its range.
bool SpectralDialogAudioOf(ProjektInfo* project, SpectralDialogAudio* audio);
