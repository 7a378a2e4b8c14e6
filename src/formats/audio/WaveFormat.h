// Wave format records with their exact file layouts, and the format tags and
// sub-format identifiers the readers recognise.
#pragma once

#include "platform/com/Guid.h"
#include "platform/media/WaveFormatEx.h"
#include "platform/win/WinTypes.h"

#pragma pack(push, 1)
// Packed so that the fields follow each other without gaps: 18 bytes of WAVEFORMATEX, 2 for the
// union, 4 for the channel mask and 16 for the GUID make the 40 asserted below. The union members
// are readings of the same two bytes.
struct WAVEFORMATEXTENSIBLE {
  WAVEFORMATEX Format;
  union {
    WORD wValidBitsPerSample;
    WORD wSamplesPerBlock;
    WORD wReserved;
  } Samples;
  DWORD dwChannelMask;
  GUID SubFormat;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40, "WAVEFORMATEXTENSIBLE is 40 bytes in files");

// Values of wFormatTag as stored in files. WAVE_FORMAT_EXTENSIBLE says nothing about the coding
// itself; SubFormat does.
constexpr WORD WAVE_FORMAT_UNKNOWN = 0x0000;
constexpr WORD WAVE_FORMAT_ADPCM = 0x0002;
constexpr WORD WAVE_FORMAT_IEEE_FLOAT = 0x0003;
constexpr WORD WAVE_FORMAT_ALAW = 0x0006;
constexpr WORD WAVE_FORMAT_MULAW = 0x0007;
constexpr WORD WAVE_FORMAT_DVI_ADPCM = 0x0011;
constexpr WORD WAVE_FORMAT_GSM610 = 0x0031;
constexpr WORD WAVE_FORMAT_MPEG = 0x0050;
constexpr WORD WAVE_FORMAT_MPEGLAYER3 = 0x0055;
constexpr WORD WAVE_FORMAT_DOLBY_AC3_SPDIF = 0x0092;
constexpr WORD WAVE_FORMAT_WMAUDIO2 = 0x0161;
constexpr WORD WAVE_FORMAT_WMAUDIO3 = 0x0162;
constexpr WORD WAVE_FORMAT_VORBIS = 0x674F;
constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// Data1 repeats the plain format tag, 1 for PCM and 3 for float; the remaining fields are the same
// in both.
JX_DEFINE_GUID(KSDATAFORMAT_SUBTYPE_PCM, 0x00000001, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71);
JX_DEFINE_GUID(KSDATAFORMAT_SUBTYPE_IEEE_FLOAT, 0x00000003, 0x0000, 0x0010, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B,
               0x71);
