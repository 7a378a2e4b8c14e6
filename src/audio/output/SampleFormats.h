// Moving audio between the sample formats that meet in the mixing engine:
// 8-bit, 16-bit and float sources, the 16-bit or float bus (AudioEngineFormat),
// 16-bit or 24-bit device samples. Pure functions over caller-owned buffers;
// conversions that may run in place work from the end towards the start.
//
// Full scale: 32767 in 16 bits, 1.0 in float. 16-bit to float divides by
// 32768; float to 16-bit multiplies by 32767.99609375 (8388607 / 256). The
// dither adds values of the program's dither table (units of 1/256 of a
// 16-bit step) unless DitherType is 1.
#pragma once

#include <cstdint>

struct SampleInfo;
struct UnifiedRenderRequest;

// Bus buffers (by the engine format, 4 or 8 bytes a frame).
void ClearStereoBuffer(void* buffer, int32_t frames, int32_t firstFrame);
// Zeroes `frames` values of one channel from value `sampleIndex`, `step`
// bytes apart (0: one frame of the engine format).
void ClearChannel(void* buffer, int32_t sampleIndex, int32_t frames, int32_t step = 0);
void InvertLeftChannel(void* buffer, int32_t firstFrame, int32_t frames);
// 16-bit: adds with saturation, counting each clip in ClipCount.
void AddStereoBuffer(void* destination, const void* source, int32_t firstFrame, int32_t frames,
                     int32_t channelOffset);
// Copies frames one value at a time, front to back: a copy into a later,
// overlapping range repeats the first part.
void CopyFramesForward(void* buffer, int32_t frames, int32_t firstFrame, int32_t targetFrame);
// Reverses the frames in place; format 0 16-bit, 4 24-bit, 16 32-bit; channels
// 1 or 2 (else nothing). `values` counts single samples.
void ReverseSampleBlock(int32_t format, void* buffer, int32_t values, int32_t channels);
// Silent: every 16-bit frame 0, or every float below 2^-31 (NaN and
// infinities are loud).
bool IsStereoBufferSilent(const void* buffer, int32_t format, int32_t position, int32_t frames, int32_t firstFrame);
// Looks at the first eight values (`step` apart): a quiet NaN or a value
// below 2^-47 there makes it zero those in the whole run. Returns the zeros
// found plus the values changed.
int32_t CheckSilenceAndSetZeroQuick(float* samples, int32_t count, int32_t step);

// Source samples into the bus at a value offset; the source's element size
// (1, 2 or 4 bytes) picks the conversion. force16: a 16-bit bus whatever the
// engine format.
void ConvertSourceToBus(const SampleInfo* source, void* destination, const void* sourceData, int32_t count,
                        int32_t destinationIndex, int32_t sourceIndex, bool unsignedBytes, bool force16);
void Int8ToInt16(int16_t* destination, const uint8_t* source, int32_t count, int32_t shift, bool unsignedBytes);
void CopyInt16(int16_t* destination, const int16_t* source, int32_t count);
void FloatToInt16Dithered(int16_t* destination, const float* source, int32_t count);
void Int16ToFloat(float* destination, const int16_t* source, int32_t count);
void SplitInt16Stereo(float* left, float* right, const int16_t* source, int32_t frames);
void UInt8ToFloat(float* destination, const uint8_t* source, int32_t count, bool unsignedBytes);
void CopyFloat(float* destination, const float* source, int32_t count);
// 1 -> 0.5, 2 -> 0.25, 3 -> 0.125, -1 -> 2, -2 -> 4, else 1.
double ShiftBitsToGain(int32_t shiftBits);
// Packed 24-bit, low byte first, at most 8388352 (0x7FFF00).
void FloatToInt24Dithered(uint8_t* destination, const float* source, int32_t destinationIndex, int32_t sourceIndex,
                          int32_t count);
// Finishes a block: the 16-bit bus is copied; the float bus is converted to
// the request's output format (16-bit or 24-bit) with dither.
void ConvertBusToDevice(const UnifiedRenderRequest* request, void* device, const void* bus, int32_t frames);

// The small converters of the sample pages and the recording.
void StereoMinMax16(const int16_t* samples, int32_t values, int32_t* maxLeft, int32_t* minLeft, int32_t* maxRight,
                    int32_t* minRight);
void Deinterleave16(const int16_t* source, int32_t frames, int16_t* left, int16_t* right);
void DeinterleaveUnsigned8(const uint8_t* source, int32_t frames, int8_t* left, int8_t* right);
void DeinterleaveSwapped16(const uint16_t* source, int32_t values, int16_t* left, int16_t* right);
void InterleaveSwapped16(uint16_t* destination, int32_t values, const int16_t* left, const int16_t* right);
void Interleave8(const int8_t* left, const int8_t* right, int32_t frames, int8_t* destination);
void InterleaveUnsigned8(const uint8_t* left, const uint8_t* right, int32_t frames, int8_t* destination);
// Samples of a source with `bits` of resolution widened to 16 bits.
void WidenBitsTo16From8(const int8_t* source, int16_t* destination, int32_t count, int32_t bits);
void WidenBitsTo16(const SampleInfo* source, const int16_t* sourceData, int16_t* destination, int32_t count);
