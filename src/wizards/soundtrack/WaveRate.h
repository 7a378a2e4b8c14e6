// An emotion wave for a movie of another rate than its style: the patterns
// are mixed at the style's rate and the finished wave is converted to the
// movie's, so that the movie plays it as it is, at its own rate, without a
// resampler running on every playback. Pitch and length in seconds stay.
#pragma once

#include <cstdint>
#include <string>

// The 16-bit PCM wave `from` (one or two channels) as a new wave `to` at
// `rate`: frames = round(source frames x rate / source rate). The new file
// is put in place only when complete; false (and no file) when `from` is no
// such wave, the rate is not above 0, or writing fails.
bool ConvertWaveFileRate(const std::string& from, const std::string& to, int32_t rate);
