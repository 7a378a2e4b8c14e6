/*
 * Converts and edits blocks of samples on their way from a source through the mixing bus to the
 * output device. ConvertSourceToBus picks a converter by the source's element size, and
 * ConvertBusToDevice picks one by the requested output format. Between them, the buffer functions
 * clear, add, copy, invert, reverse and test blocks, while the plain converters below split, join
 * and widen channels. AudioEngineFormat decides in many of them whether an untyped buffer holds
 * 16-bit integers or floats, so a buffer must be used under the format it was filled in.
 */
#include "audio/output/SampleFormats.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/output/AudioEngine.h"
#include "audio/output/RenderRequest.h"
#include "audio/playback/MixPrimitives16.h"
#include "core/log/Logger.h"
#include "core/memory/DitherTable.h"
#include "core/samples/SampleConversions.h"
#include "records/Sample.h"

namespace {

// Copies the bits with memcpy because reading a float through an integer pointer is undefined in
// C++.
inline uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The four highest exponent bits: 5 or less is below 2^-31, 4 or less below
// 2^-47.
inline uint32_t TopExponentBits(uint32_t bits) { return (bits >> 27) & 0xF; }

// Compared as a bit pattern, since a NaN is unequal to everything, itself included. Only this one
// pattern matches.
constexpr uint32_t kQuietNaN = 0x7FC00000;

// The clip counter is local and dropped, so what it counts is not added to ClipCount.
inline int16_t Round16(double value) {
  int32_t clips = 0;
  return RoundToInt16(value, clips);
}

}  // namespace

void ClearStereoBuffer(void* buffer, int32_t frames, int32_t firstFrame) {
  if (frames <= 0 || !buffer) return;
  const int32_t bytes = EngineFrameBytes();
  // Zero bytes mean silence in both formats, as 0.0f has no bits set, so one memset serves both.
  std::memset(static_cast<uint8_t*>(buffer) + int64_t{firstFrame} * bytes, 0, size_t(frames) * bytes);
}

// Here sampleIndex counts single values while step counts bytes. Index 1 with step 0 clears the
// right channel: the default step is one stereo frame, 4 bytes for 16-bit and 8 for float.
void ClearChannel(void* buffer, int32_t sampleIndex, int32_t frames, int32_t step) {
  if (frames <= 0 || !buffer) return;
  const bool isFloat = AudioEngineFormat != AUDIO_FORMAT_INT16;
  const int32_t valueBytes = isFloat ? 4 : 2;
  if (step <= 0) step = 2 * valueBytes;
  uint8_t* at = static_cast<uint8_t*>(buffer) + int64_t{sampleIndex} * valueBytes;
  for (int32_t i = 0; i < frames; ++i, at += step) std::memset(at, 0, valueBytes);
}

void InvertLeftChannel(void* buffer, int32_t firstFrame, int32_t frames) {
  if (frames <= 0 || !buffer) return;
  if (AudioEngineFormat == AUDIO_FORMAT_INT16) {
    int16_t* values = static_cast<int16_t*>(buffer) + 2 * int64_t{firstFrame};
    // Two's complement negation: -32768 stays -32768.
    for (int32_t i = 0; i < frames; ++i)
      values[2 * i] = static_cast<int16_t>(static_cast<uint16_t>(0u - static_cast<uint16_t>(values[2 * i])));
  } else {
    float* values = static_cast<float*>(buffer) + 2 * int64_t{firstFrame};
    for (int32_t i = 0; i < frames; ++i) values[2 * i] = -values[2 * i];
  }
}

// The same start applies to source and destination, so both buffers must share one layout.
// channelOffset is counted in values, not frames.
void AddStereoBuffer(void* destination, const void* source, int32_t firstFrame, int32_t frames,
                     int32_t channelOffset) {
  if (frames <= 0 || !destination || !source) return;
  const int64_t start = 2 * int64_t{firstFrame} + channelOffset;
  const int32_t values = 2 * frames;
  if (AudioEngineFormat == AUDIO_FORMAT_INT16) {
    int16_t* out = static_cast<int16_t*>(destination) + start;
    const int16_t* in = static_cast<const int16_t*>(source) + start;
    int32_t clips = 0;
    for (int32_t i = 0; i < values; ++i) {
      const int32_t sum = int32_t{out[i]} + in[i];
      if (sum > 32767 || sum < -32768) {
        ++clips;
        // Two 16-bit values can only leave the range when both have the same sign, so the sign of
        // the input tells which limit was passed: 30000 + 10000 becomes 32767.
        out[i] = in[i] > 0 ? 32767 : -32768;
      } else {
        out[i] = static_cast<int16_t>(sum);
      }
    }
    ClipCount += clips;
  } else {
    // Float sums are not limited and leave ClipCount alone; values beyond 1.0 stay in the bus.
    float* out = static_cast<float*>(destination) + start;
    const float* in = static_cast<const float*>(source) + start;
    int32_t i = 0;
    for (; i + 4 <= values; i += 4) {
      out[i] += in[i];
      out[i + 1] += in[i + 1];
      out[i + 2] += in[i + 2];
      out[i + 3] += in[i + 3];
    }
    for (; i < values; ++i) out[i] += in[i];
  }
}

// Copies the lowest value first, so overlapping ranges come out intact when the target lies before
// the source. With a target inside the source range, frames already written are read again: from
// frame 0 to frame 1, the first frame repeats through the whole target.
void CopyFramesForward(void* buffer, int32_t frames, int32_t firstFrame, int32_t targetFrame) {
  if (frames <= 0 || !buffer) return;
  const int64_t values = 2 * int64_t{frames};
  if (AudioEngineFormat == AUDIO_FORMAT_INT16) {
    int16_t* data = static_cast<int16_t*>(buffer);
    for (int64_t i = 0; i < values; ++i) data[2 * int64_t{targetFrame} + i] = data[2 * int64_t{firstFrame} + i];
  } else {
    float* data = static_cast<float*>(buffer);
    for (int64_t i = 0; i < values; ++i) data[2 * int64_t{targetFrame} + i] = data[2 * int64_t{firstFrame} + i];
  }
}

// Swaps whole frames from both ends towards the middle, so left and right keep their places.
// `values` counts all channels: 8 values of 16-bit stereo are 4 units of 4 bytes, and units 0 and
// 3, then 1 and 2, change places. An odd unit in the middle stays.
void ReverseSampleBlock(int32_t format, void* buffer, int32_t values, int32_t channels) {
  int32_t sampleBytes;
  switch (format) {
    case OUTPUT_FORMAT_INT16: sampleBytes = 2; break;
    case OUTPUT_FORMAT_INT24: sampleBytes = 3; break;
    case OUTPUT_FORMAT_INT32: sampleBytes = 4; break;
    // An unknown format leaves the block untouched, as its sample size cannot be told.
    default: return;
  }
  if ((channels != 1 && channels != 2) || !buffer || values <= 0) return;
  const int32_t unit = sampleBytes * channels;
  const int32_t units = values / channels;
  uint8_t* data = static_cast<uint8_t*>(buffer);
  // Holds the largest unit, two channels of 4 bytes.
  uint8_t scratch[8];
  for (int32_t i = 0; i < units / 2; ++i) {
    uint8_t* a = data + int64_t{i} * unit;
    uint8_t* b = data + int64_t{units - 1 - i} * unit;
    std::memcpy(scratch, a, unit);
    std::memcpy(a, b, unit);
    std::memcpy(b, scratch, unit);
  }
}

// The format argument is ignored in favour of AudioEngineFormat. A null buffer counts as not
// silent, while zero frames count as silent in both known formats.
bool IsStereoBufferSilent(const void* buffer, int32_t /*format*/, int32_t /*position*/, int32_t frames,
                          int32_t firstFrame) {
  if (!buffer) return false;
  if (AudioEngineFormat == AUDIO_FORMAT_INT16) {
    const uint8_t* data = static_cast<const uint8_t*>(buffer) + 4 * int64_t{firstFrame};
    for (int32_t i = 0; i < frames; ++i) {
      uint32_t frame;
      // Tests left and right in one comparison; only exact zeros are silent in 16-bit.
      std::memcpy(&frame, data + 4 * int64_t{i}, 4);
      if (frame != 0) return false;
    }
    return true;
  }
  if (AudioEngineFormat == AUDIO_FORMAT_FLOAT) {
    const float* data = static_cast<const float*>(buffer) + 2 * int64_t{firstFrame};
    // Float silence has a tolerance: magnitudes below 2^-31 pass. NaN and infinity have all
    // exponent bits set and therefore count as sound.
    for (int64_t i = 0; i < 2 * int64_t{frames}; ++i)
      if (TopExponentBits(FloatBits(data[i])) > 5) return false;
    return true;
  }
  return false;
}

// Samples the first eight values and cleans the rest only if one of those had to be changed, which
// keeps the usual case cheap. Values below 2^-47 and the quiet NaN become 0. `step` is counted in
// values, so 2 walks one channel of a stereo buffer.
int32_t CheckSilenceAndSetZeroQuick(float* samples, int32_t count, int32_t step) {
  if (!samples || count <= 0) return 0;
  if (step <= 0) step = 1;
  const int32_t look = std::min(count, 8);
  int32_t zeros = 0;
  int32_t changed = 0;
  int32_t invalid = 0;
  for (int32_t i = 0; i < look; ++i) {
    float& value = samples[int64_t{i} * step];
    const uint32_t bits = FloatBits(value);
    if (bits == kQuietNaN) {
      value = 0.0f;
      ++invalid;
      ++changed;
    } else if ((bits & 0x7FFFFFFF) == 0) {
      ++zeros;
    } else if (TopExponentBits(bits) <= 4) {
      value = 0.0f;
      ++changed;
    }
  }
  // Without a change the result covers the first eight values only: 1000 exact zeros return 8.
  if (changed == 0) return zeros;
  for (int32_t i = look; i < count; ++i) {
    float& value = samples[int64_t{i} * step];
    const uint32_t bits = FloatBits(value);
    // Exact zeros pass this test too and count as changed. Seven zeros, one value of 1e-20 and 992
    // more zeros return 7 + 993 = 1000.
    if (bits == kQuietNaN || TopExponentBits(bits) <= 4) {
      value = 0.0f;
      ++changed;
    }
  }
  if (invalid) TraceLog("Invalid Float Buffer in CheckSilenceAndSetZeroQuick\n");
  return zeros + changed;
}

// Both indices and the count are in single values, not frames. force16 gives 16-bit output even
// while the engine runs in float. An element size other than 1, 2 or 4 writes nothing.
void ConvertSourceToBus(const SampleInfo* source, void* destination, const void* sourceData, int32_t count,
                        int32_t destinationIndex, int32_t sourceIndex, bool unsignedBytes, bool force16) {
  if (count <= 0 || !source || !destination || !sourceData) return;
  const int32_t size = source->si_BytesPerElement;
  const uint8_t* in = static_cast<const uint8_t*>(sourceData) + int64_t{sourceIndex} * size;
  if (force16 || AudioEngineFormat == AUDIO_FORMAT_INT16) {
    int16_t* out = static_cast<int16_t*>(destination) + destinationIndex;
    // The shift of 8 brings a byte to the 16-bit scale.
    if (size == 1) Int8ToInt16(out, in, count, 8, unsignedBytes);
    if (size == 2) CopyInt16(out, reinterpret_cast<const int16_t*>(in), count);
    if (size == 4) FloatToInt16Dithered(out, reinterpret_cast<const float*>(in), count);
  } else {
    float* out = static_cast<float*>(destination) + destinationIndex;
    if (size == 1) UInt8ToFloat(out, in, count, unsignedBytes);
    if (size == 2) Int16ToFloat(out, reinterpret_cast<const int16_t*>(in), count);
    if (size == 4) CopyFloat(out, reinterpret_cast<const float*>(in), count);
  }
}

void Int8ToInt16(int16_t* destination, const uint8_t* source, int32_t count, int32_t shift, bool unsignedBytes) {
  // Runs from the last value down so that source and destination may start at the same address:
  // the wider result i covers only source bytes that have been read already.
  for (int32_t i = count - 1; i >= 0; --i) {
    const int32_t value = unsignedBytes ? int32_t{source[i]} - 128 : int32_t{static_cast<int8_t>(source[i])};
    // The shift is done unsigned so that negative values are well defined. An unsigned byte of 0
    // becomes -32768, and 255 becomes 127 * 256 = 32512.
    destination[i] = static_cast<int16_t>(static_cast<uint32_t>(value) << shift);
  }
}

void CopyInt16(int16_t* destination, const int16_t* source, int32_t count) {
  // memmove allows the two ranges to overlap.
  if (count > 0 && destination != source) std::memmove(destination, source, size_t(count) * 2);
}

void FloatToInt16Dithered(int16_t* destination, const float* source, int32_t count) {
  if (count <= 0) return;
  if (DitherType == 1) {
    // The factor is 8388607 / 256, so this path has the same level as the dithered one below.
    for (int32_t i = 0; i < count; ++i) destination[i] = Round16(double{source[i]} * 32767.99609375);
    return;
  }
  constexpr int32_t kChunk = 40000;
  for (int32_t done = 0; done < count;) {
    const int32_t run = std::min(count - done, kChunk);
    // Each chunk starts at a new random place in the table. A random number of 32767 gives a start
    // of 40000, and a full chunk then reads up to entry 79999, so kChunk, this factor and the
    // table's length depend on each other.
    const int32_t start = AudioDitherRandom() * 40000 / 32767;
    const float* dither = DitherTable + start;
    for (int32_t i = 0; i < run; ++i)
      destination[done + i] = Round16((double{source[done + i]} * 8388607.0 + dither[i]) * 0.00390625);
    done += run;
  }
}

void Int16ToFloat(float* destination, const int16_t* source, int32_t count) {
  // Back to front for the same reason as in Int8ToInt16. The factor is 1 / 32768, so -32768
  // becomes exactly -1.0 and 32767 stays just below 1.0.
  for (int32_t i = count - 1; i >= 0; --i) destination[i] = static_cast<float>(source[i]) * 0.000030517578125f;
}

void SplitInt16Stereo(float* left, float* right, const int16_t* source, int32_t frames) {
  for (int32_t i = 0; i < frames; ++i) {
    left[i] = static_cast<float>(source[2 * i]) * 0.000030517578125f;
    right[i] = static_cast<float>(source[2 * i + 1]) * 0.000030517578125f;
  }
}

void UInt8ToFloat(float* destination, const uint8_t* source, int32_t count, bool unsignedBytes) {
  for (int32_t i = count - 1; i >= 0; --i) {
    // Unsigned bytes have their zero line at 128: 128 becomes 0.0, 0 becomes -1.0 and 255 about
    // 0.992.
    const int32_t value = unsignedBytes ? int32_t{source[i]} - 128 : int32_t{static_cast<int8_t>(source[i])};
    destination[i] = static_cast<float>(value) / 128.0f;
  }
}

void CopyFloat(float* destination, const float* source, int32_t count) {
  if (count > 0 && destination != source) std::memmove(destination, source, size_t(count) * 4);
}

// A positive shift makes the sound quieter and a negative one louder, by a factor of two per bit.
// Values outside -2..3 give unity gain.
double ShiftBitsToGain(int32_t shiftBits) {
  switch (shiftBits) {
    case 1: return 0.5;
    case 2: return 0.25;
    case 3: return 0.125;
    case -1: return 2.0;
    case -2: return 4.0;
    default: return 1.0;
  }
}

void FloatToInt24Dithered(uint8_t* destination, const float* source, int32_t destinationIndex, int32_t sourceIndex,
                          int32_t count) {
  if (count <= 0) return;
  Pack24BitFromFloat(destination, source, destinationIndex, sourceIndex, count);
}

void ConvertBusToDevice(const UnifiedRenderRequest* request, void* device, const void* bus, int32_t frames) {
  if (!request || !device || !bus || frames <= 0) return;
  // A 16-bit bus is copied as it is; urr_OutputFormat is consulted only for a float bus.
  if (AudioEngineFormat == AUDIO_FORMAT_INT16) {
    CopyInt16(static_cast<int16_t*>(device), static_cast<const int16_t*>(bus), 2 * frames);
    return;
  }
  // Each frame holds two values, hence 2 * frames. Any format but these two writes nothing, and
  // the device buffer keeps its content.
  if (request->urr_OutputFormat == OUTPUT_FORMAT_INT16)
    FloatToInt16Dithered(static_cast<int16_t*>(device), static_cast<const float*>(bus), 2 * frames);
  else if (request->urr_OutputFormat == OUTPUT_FORMAT_INT24)
    FloatToInt24Dithered(static_cast<uint8_t*>(device), static_cast<const float*>(bus), 0, 0, 2 * frames);
}

// Delivers signed extremes, not magnitudes. `values` counts both channels; with fewer than 2 the
// four results are not written, so the caller must set them beforehand. An odd last value is
// ignored.
void StereoMinMax16(const int16_t* samples, int32_t values, int32_t* maxLeft, int32_t* minLeft, int32_t* maxRight,
                    int32_t* minRight) {
  if (values < 2) return;
  int32_t hiL = samples[0], loL = samples[0], hiR = samples[1], loR = samples[1];
  for (int32_t i = 1; i < values / 2; ++i) {
    hiL = std::max<int32_t>(hiL, samples[2 * i]);
    loL = std::min<int32_t>(loL, samples[2 * i]);
    hiR = std::max<int32_t>(hiR, samples[2 * i + 1]);
    loR = std::min<int32_t>(loR, samples[2 * i + 1]);
  }
  *maxLeft = hiL;
  *minLeft = loL;
  *maxRight = hiR;
  *minRight = loR;
}

void Deinterleave16(const int16_t* source, int32_t frames, int16_t* left, int16_t* right) {
  for (int32_t i = 0; i < frames; ++i) {
    left[i] = source[2 * i];
    right[i] = source[2 * i + 1];
  }
}

void DeinterleaveUnsigned8(const uint8_t* source, int32_t frames, int8_t* left, int8_t* right) {
  for (int32_t i = 0; i < frames; ++i) {
    // Moves the zero line from 128 to 0 so that the range 0..255 becomes -128..127.
    left[i] = static_cast<int8_t>(int32_t{source[2 * i]} - 128);
    right[i] = static_cast<int8_t>(int32_t{source[2 * i + 1]} - 128);
  }
}

namespace {
// The shift happens in int, and the cast drops what rises above 16 bits: 0x1234 gives 0x123412,
// then 0x3412.
inline uint16_t Swap16(uint16_t value) { return static_cast<uint16_t>((value << 8) | (value >> 8)); }
}  // namespace

// `values` counts both channels, so each output receives half as many; Deinterleave16 counts
// frames instead.
void DeinterleaveSwapped16(const uint16_t* source, int32_t values, int16_t* left, int16_t* right) {
  for (int32_t i = 0; i < values / 2; ++i) {
    left[i] = static_cast<int16_t>(Swap16(source[2 * i]));
    right[i] = static_cast<int16_t>(Swap16(source[2 * i + 1]));
  }
}

// The inverse of DeinterleaveSwapped16, as swapping the bytes twice restores them.
void InterleaveSwapped16(uint16_t* destination, int32_t values, const int16_t* left, const int16_t* right) {
  for (int32_t i = 0; i < values / 2; ++i) {
    destination[2 * i] = Swap16(static_cast<uint16_t>(left[i]));
    destination[2 * i + 1] = Swap16(static_cast<uint16_t>(right[i]));
  }
}

void Interleave8(const int8_t* left, const int8_t* right, int32_t frames, int8_t* destination) {
  for (int32_t i = 0; i < frames; ++i) {
    destination[2 * i] = left[i];
    destination[2 * i + 1] = right[i];
  }
}

// Takes unsigned channels but writes signed bytes, where Interleave8 copies the values unchanged.
void InterleaveUnsigned8(const uint8_t* left, const uint8_t* right, int32_t frames, int8_t* destination) {
  for (int32_t i = 0; i < frames; ++i) {
    destination[2 * i] = static_cast<int8_t>(int32_t{left[i]} - 128);
    destination[2 * i + 1] = static_cast<int8_t>(int32_t{right[i]} - 128);
  }
}

void WidenBitsTo16From8(const int8_t* source, int16_t* destination, int32_t count, int32_t bits) {
  // Moves the top bit of the sample to bit 15: with 8 bits the shift is 8 and 127 becomes 32512.
  // The loop runs backwards so that it can widen in place.
  const int32_t shift = 16 - bits;
  for (int32_t i = count - 1; i >= 0; --i)
    destination[i] = static_cast<int16_t>(static_cast<uint32_t>(int32_t{source[i]}) << shift);
}

void WidenBitsTo16(const SampleInfo* source, const int16_t* sourceData, int16_t* destination, int32_t count) {
  if (!source || count <= 0) return;
  if (source->si_Bits == 16) {
    CopyInt16(destination, sourceData, count);
    return;
  }
  // A 12-bit sample is shifted by 4, so 2047 becomes 32752. si_Bits must not exceed 16, or the
  // shift count would be negative. Input and output are equally wide, so running forwards also
  // works in place.
  const int32_t shift = 16 - source->si_Bits;
  for (int32_t i = 0; i < count; ++i)
    destination[i] = static_cast<int16_t>(static_cast<uint32_t>(int32_t{sourceData[i]}) << shift);
}
