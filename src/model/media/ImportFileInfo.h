// The import file information: one global record that the recognisers fill
// with a file's type code and audio format before the loader makes tracks
// from it; the recognisers of wave files and of the program's own RIFF
// files; the cached type query through the import controller.
#pragma once

#include "core/system/ServiceSlot.h"
#include <cstdint>

#include "platform/win/Mmio.h"

// Sample flags for the track to be made.
constexpr uint32_t IFI_WAVE_HEADER = 0x20;
constexpr uint32_t IFI_MONO = 0x40;
constexpr uint32_t IFI_STEREO = 0x80;
constexpr uint32_t IFI_DECODED = 0x20000000;

// Type codes of sample layouts.
constexpr int32_t FT_RAW_2 = 2;
constexpr int32_t FT_RAW_3 = 3;
constexpr int32_t FT_RAW_4 = 4;
constexpr int32_t FT_RAW_6 = 6;
constexpr int32_t FT_TWO_TRACKS = 7;           // two tracks stored one after the other
constexpr int32_t FT_RAW_13 = 13;
constexpr int32_t FT_WAVE_16_STEREO = 10;
constexpr int32_t FT_WAVE_16_MONO = 11;
constexpr int32_t FT_8_SIGNED_STEREO = 12;
constexpr int32_t FT_16_BIG_STEREO = 14;
constexpr int32_t FT_16_BIG = 15;
constexpr int32_t FT_WAVE_8_STEREO = 16;
constexpr int32_t FT_WAVE_8_MONO = 17;
constexpr int32_t FT_WAVE_32_STEREO = 18;
constexpr int32_t FT_WAVE_32_MONO = 19;
constexpr int32_t FT_WAVE_24_STEREO = 27;
constexpr int32_t FT_WAVE_24_MONO = 28;
constexpr int32_t FT_WAVE_20_STEREO = 29;
constexpr int32_t FT_WAVE_20_MONO = 30;
constexpr int32_t FT_WAVE = 40;                // a wave file before its format is classified
constexpr int32_t FT_DECODED = 53;
constexpr int32_t FT_PROJECT_SVIP = 100;
constexpr int32_t FT_PROJECT_SHDP = 101;
constexpr int32_t FT_PROJECT_SRAP = 102;
constexpr int32_t FT_OBJECT_FILE = 103;
constexpr int32_t FT_DISC_PROJECT = 127;
constexpr int32_t FT_EFFECT_FILE = 200;
constexpr int32_t FT_SIFX_FILE = 201;
constexpr int32_t FT_S3FX_FILE = 203;
constexpr int32_t FT_TRANSITION_FILE = 204;

// Wave format tags.
constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatFloat = 3;
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;

struct ImportFileInfo {
  int32_t ifi_Type;
  int32_t ifi_Bits;
  int32_t ifi_BytesPerSample;  // 1, 2 or 4
  int32_t ifi_Channels;
  int64_t ifi_Length;          // bytes of audio data in the file
  int32_t ifi_SampleRate;
  uint32_t ifi_Flags;
  // The wave format tag behind a 32-bit layout: float, or integer PCM
  // (extensible formats give their sub-format's tag).
  uint16_t ifi_FormatTag;
};

// The one global record; every recogniser overwrites it.
extern ImportFileInfo IFIRecord;

// The import controller of the media formats, which fills this at start-up;
// without it every query answers 0.
struct ImportControllerServices {
  // The type code of the first module that accepts the file (mode 4: of the
  // first after the module whose 16-byte identity `module` holds), the
  // identity written to `module`; -3 cannot open, -2 refused, 0 none.
  int32_t (*findModuleForFile)(const char* path, uint8_t module[16], uint32_t mode) = nullptr;
  // 0 with the module's first word and flags word, else a failure code.
  int32_t (*getModuleFlags)(const uint8_t module[16], uint32_t* firstWord, uint32_t* flags) = nullptr;
  // The project files' object description length at the file's current
  // chunk (end minus start); 1 on success.
  int32_t (*readObjectFileLength)(HMMIO file, const char* path, int32_t* length) = nullptr;
};
ServiceSlot<ImportControllerServices>& ImportControllerServiceSlot();
ImportControllerServices SetImportControllerServices(const ImportControllerServices& services);

// 1, 2 or 4 memory bytes per sample for 1..32 bits; 0 for others.
int32_t ImportBytesForBits(int32_t bits);

void InitIFIFormat(int32_t typeCode, int64_t length);
void SetIFILength(int64_t length);
int64_t GetIFILength();
// Frames for the wave codes 10..40 (24-bit data sets code 27 or 28);
// the length unchanged for other codes.
int64_t GetIFILengthByType();

// 40 with the file positioned at the start of its data, else 0.
int32_t ReadWaveFormatChunk(HMMIO file);
int32_t RecognizeProjectFile(HMMIO file, const char* path);
// The id of the first known chunk of the file's ZYLO form, or 0.
FOURCC FindProjectChunkType(const char* path);
// Flags of GetFileTypeCached: `module` names the module to ask, and the
// remembered answer does not count.
constexpr uint32_t FILETYPE_GIVEN_MODULE = 0x4;
// Module flag of the import controller: the module reads sound.
constexpr uint32_t IMPORT_MODULE_SOUND = 0x8;
int32_t GetFileTypeCached(const char* path, uint8_t* module, uint32_t flags);
int32_t GetFileType(const char* path);
int32_t GetFileTypeAndInfo(const char* path, uint8_t* module);
int32_t QueryFileImportInfo(const char* path, uint8_t* information);
int32_t QueryImportModuleFlag(const uint8_t* module);
// Forgets the remembered type query (tests, and files rewritten in place).
void ForgetFileTypeCache();
