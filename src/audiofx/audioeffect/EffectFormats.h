// The sample formats and result codes of the audio effects.
//
// A format code is 4 mono 16-bit, 5 mono float, 6 stereo 16-bit or 7 stereo
// float: bit 0x1 float, bit 0x2 stereo. Lengths are byte counts in a stated
// format. Results are 0 or a positive count on success, one of the negative
// codes below otherwise.
#pragma once

#include <cstdint>

inline constexpr int32_t kAfxMono16 = 4;
inline constexpr int32_t kAfxMonoFloat = 5;
inline constexpr int32_t kAfxStereo16 = 6;
inline constexpr int32_t kAfxStereoFloat = 7;
inline constexpr int32_t kAfxFormatFloat = 0x1;
inline constexpr int32_t kAfxFormatStereo = 0x2;

inline constexpr int32_t kAfxRefused = -1;           // unsupported or refused
inline constexpr int32_t kAfxNoMemory = -2;          // out of memory, not creatable or not found
inline constexpr int32_t kAfxInvalidArgument = -3;
inline constexpr int32_t kAfxNotInitialised = -4;    // or owner data missing
inline constexpr int32_t kAfxWrongState = -6;        // or missing fill function
inline constexpr int32_t kAfxNotInChain = -7;
inline constexpr int32_t kAfxInvalidFormat = -8;
inline constexpr int32_t kAfxInvalidPlayMode = -14;
inline constexpr int32_t kAfxUnderrun = -15;
inline constexpr int32_t kAfxInvalidRange = -16;     // or no default configuration
inline constexpr int32_t kAfxReservedParameter = -17;

// True for the codes 4..7.
constexpr bool IsAfxFormat(int32_t format) { return format >= kAfxMono16 && format <= kAfxStereoFloat; }
// Bytes of one frame: 2 (format 4), 4 (formats 5 and 6), 8 (format 7); 0 for
// any other code.
constexpr int32_t AfxFrameBytes(int32_t format) {
  if (!IsAfxFormat(format)) return 0;
  return ((format & kAfxFormatFloat) ? 4 : 2) * ((format & kAfxFormatStereo) ? 2 : 1);
}

// The byte count in the target format for the frames that fill `bytes` of
// the source format; equal formats, 0 bytes or an unknown code give `bytes`.
int32_t ConvertLength(int32_t bytes, int32_t targetFormat, int32_t sourceFormat);
