/*
 * Creates the concrete readers and wraps them in plain functions that return 1 or 0 instead of an
 * HRESULT. OpenMP3ReaderForFile builds, configures and opens a decoding reader and hands its one
 * reference to the caller, who then reads through ReadSampleDecoder. The remaining functions turn
 * format tags and durations into text.
 */
#include "formats/audio/AudioReaders.h"

#include "formats/audio/AiffReader.h"
#include "formats/audio/FfmpegAudioReader.h"
#include "formats/audio/OggVorbisReader.h"
#include "formats/audio/WaveReader.h"

#include <algorithm>
#include <cstdio>
#include <new>

IJXVovorAudioReader* JxCreateWaveReader() { return new (std::nothrow) CWaveReader(); }
IJXVovorAudioReader* JxCreateAiffReader() { return new (std::nothrow) CAiffReader(); }
IJXVovorAudioReader* JxCreateOggVorbisReader() { return new (std::nothrow) COggVorbisReader(); }
IJXVovorAudioReader* JxCreateDecodingReader() { return new (std::nothrow) CFfmpegAudioReader(); }

int OpenMP3ReaderForFile(const char* path, IJXVovorAudioReader** reader, JxImportFileInfo* info, void*,
                         DWORD options) {
  if (reader) *reader = nullptr;
  if (!path || !reader) return 0;
  IJXVovorAudioReader* created = JxCreateDecodingReader();
  if (!created) return 0;
  // Options apply to the next Open, so they have to be set before it.
  created->SetReaderOptions(options);
  JXAudioInfo ai{};
  ai.cbSize = JX_AUDIOINFO_SIZE;
  // Refusing zero channels also protects the division for bytesPerSample below.
  if (created->Open(path, 0, 0, nullptr) != S_OK || created->GetAudioInfo(&ai) != S_OK || ai.dwChannels == 0) {
    created->Release();
    return 0;
  }
  if (info) {
    info->typeCode = JX_FILETYPE_DECODED_AUDIO;
    info->channels = ai.dwChannels;
    info->bitsPerSample = ai.dwBitsPerSample;
    info->sampleRate = ai.dwSampleRate;
    info->bytesPerSample = ai.dwBlockAlign / ai.dwChannels;
    info->flags = JX_IMPORT_DECODED_FLAGS;
    // The reported length is capped at 0x78000000 = 2,013,265,920 bytes, about 174 minutes of
    // 16-bit stereo at 48 kHz. The reader itself is not limited by it.
    info->lengthBytes = std::min<LONGLONG>(ai.llLength * ai.dwBlockAlign, JX_IMPORT_MAX_DECODED_BYTES);
  }
  *reader = created;
  return 1;
}

// A read that runs past the end returns 0, because GetAudioBuffer answers S_FALSE, though the
// buffer has been filled up with silence.
int ReadSampleDecoder(IJXVovorAudioReader* reader, void* buffer, LONGLONG framePosition, DWORD byteCount) {
  if (!reader) return 0;
  return reader->GetAudioBuffer(framePosition, buffer, byteCount, nullptr) == S_OK ? 1 : 0;
}

namespace {
struct FormatNameEntry {
  WORD tag;
  const char* name;
};
constexpr FormatNameEntry kFormatNames[] = {
    {WAVE_FORMAT_PCM, "PCM"},
    {WAVE_FORMAT_ADPCM, "Microsoft ADPCM"},
    {WAVE_FORMAT_IEEE_FLOAT, "IEEE Float"},
    {WAVE_FORMAT_ALAW, "CCITT A-Law"},
    {WAVE_FORMAT_MULAW, "CCITT u-Law"},
    {WAVE_FORMAT_DVI_ADPCM, "IMA ADPCM"},
    {WAVE_FORMAT_GSM610, "GSM 6.10"},
    {WAVE_FORMAT_MPEG, "MPEG"},
    {WAVE_FORMAT_MPEGLAYER3, "MPEG Layer-3"},
    {WAVE_FORMAT_DOLBY_AC3_SPDIF, "Dolby AC3 SPDIF"},
    {WAVE_FORMAT_WMAUDIO2, "Windows Media Audio"},
    {WAVE_FORMAT_WMAUDIO3, "Windows Media Audio Professional"},
    {WAVE_FORMAT_VORBIS, "Ogg Vorbis"},
    {WAVE_FORMAT_EXTENSIBLE, "Extensible"},
};
}  // namespace

const char* GetFormatName(WORD formatTag) {
  for (const auto& e : kFormatNames)
    if (e.tag == formatTag) return e.name;
  return "Unknown";
}

int FormatDurationHMS(int64_t value, int64_t divisor, char* text, int capacity) {
  if (!text || capacity <= 16 || divisor == 0) return 0;
  // For value 3,725,000 and divisor 1,000 this is 3,725 seconds, written as "1hr:2min:5sec". A
  // longer text is cut to the capacity and still terminated.
  const int64_t seconds = value / divisor;
  std::snprintf(text, static_cast<size_t>(capacity), "%dhr:%dmin:%dsec", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return 0;
}
