// Copying sample data between files and tracks in the layouts the type
// codes name, and writing a media project back as a wave file.
#pragma once

#include <cstdint>

#include "platform/win/Mmio.h"

struct SampleInfo;
struct ProjektInfo;

// LoadSampleData and SaveSampleData conversions.
constexpr int32_t kSampleConvertNone = 0;
constexpr int32_t kSampleConvertUnsigned8 = 1;
constexpr int32_t kSampleConvertSwap16 = 2;

// What the user-interface layer tells a running import; without it the
// import runs to its end.
struct SampleDataServices {
  // The Escape key is down (asynchronous key state).
  bool (*escapePressed)() = nullptr;
  // The program's continue flag: false once the user cancelled.
  bool (*continueWork)() = nullptr;
};
SampleDataServices SetSampleDataServices(const SampleDataServices& services);

// Conversions, in place.
void SwapBytes16(void* data, int64_t length);
// (length + 2) / 3 packed 24-bit values into floats, x 2^-23; low byte
// first with the little-endian flag.
void Unpack24BitSamples(float* floats, const uint8_t* bytes, int32_t length, int32_t littleEndian);
void ScaleFloatsBy16(float* floats, int32_t count);
void SplitStereoBytes(const uint8_t* interleaved, uint8_t* left, uint8_t* right, int32_t frames);
void SplitStereoShortsSwapped(const uint8_t* interleaved, uint8_t* left, uint8_t* right, int32_t byteCount);
void JoinStereoBytes(const uint8_t* left, const uint8_t* right, uint8_t* out, int32_t count);
void JoinStereoBytesUnsigned(const uint8_t* left, const uint8_t* right, uint8_t* out, int32_t count);
void JoinStereoShorts(const uint8_t* left, const uint8_t* right, uint8_t* out, int32_t byteCount, int32_t reserved);
void JoinStereoShortsSwapped(uint8_t* out, const uint8_t* left, const uint8_t* right, int32_t valueCount);

int32_t LoadSampleData(SampleInfo* track, HMMIO file, const char* path, int32_t conversion);
int32_t Import24BitSampleData(SampleInfo* track, HMMIO file, const char* path, int32_t bits, int32_t littleEndian);
int32_t LoadSampleFileByType(ProjektInfo* projekt, HMMIO file, int32_t typeCode, const char* path);
int32_t SaveSampleData(SampleInfo* track, HMMIO file, const char* path, int32_t conversion);
int32_t SaveProjektAudioByType(ProjektInfo* projekt, HMMIO file, int32_t typeCode, const char* path);
int32_t WriteWaveFile(ProjektInfo* projekt, HMMIO file, const char* path);
int32_t SaveMediaProjektFile(const char* path, ProjektInfo* projekt);
