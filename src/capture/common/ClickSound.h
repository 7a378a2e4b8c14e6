// The click a snapshot makes (the capture dialog's, the video recorder's):
// the program folder's Default/click.wav on the sound output, played in the
// background; a missing or unplayable file is skipped silently.
#pragma once

#include <cstdint>
#include <string>

// The bit of the first program options word (InitialSettings.flags) that
// asks for the click.
constexpr uint32_t kClickSoundFlag = 0x80000000u;

bool PlayClickSound();

// Plays a PCM wave file (8- or 16-bit, mono or stereo) on the default sound
// output without waiting for it; the output is closed once the sound has
// played. One sound at a time: while one plays, another is left out. False
// when the file cannot be read as one, a sound still plays or no output
// takes it.
bool PlayWaveFileAsync(const std::string& path);
bool IsWaveFilePlaying();
