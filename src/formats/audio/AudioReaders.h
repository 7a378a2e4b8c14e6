// Creation of the audio readers and the operations the rest of the program
// calls on them.
#pragma once

#include "formats/audio/AudioReader.h"

#include <cstdint>

// The general reader for sound files: the program's own WAV and AIFF readers
// for PCM and float, FFmpeg for compressed wave data and every other sound.
// One reference; null when memory runs out.
IJXVovorAudioReader* CreateACMReader();
IJXVovorAudioReader* JxCreateWaveReader();
IJXVovorAudioReader* JxCreateAiffReader();
IJXVovorAudioReader* JxCreateOggVorbisReader();
// The decoding reader (MP3, Windows Media audio, sound of videos).
IJXVovorAudioReader* JxCreateDecodingReader();

// What the import knows of a file once a reader has opened it.
constexpr LONG JX_FILETYPE_DECODED_AUDIO = 53;
constexpr DWORD JX_IMPORT_DECODED_FLAGS = 0x200000A0;
constexpr LONGLONG JX_IMPORT_MAX_DECODED_BYTES = 0x78000000;
struct JxImportFileInfo {
  LONG typeCode = 0;
  DWORD channels = 0;
  DWORD bitsPerSample = 0;
  DWORD sampleRate = 0;
  DWORD bytesPerSample = 0;
  DWORD flags = 0;
  LONGLONG lengthBytes = 0;
};

// Creates and opens the decoding reader for the file and reads its stream
// information. 1 with *reader (one reference) and *info filled; 0 with
// *reader null on failure. `options` go to SetReaderOptions; `object` is the
// arrangement object the reader is for (unused by the format side).
int OpenMP3ReaderForFile(const char* path, IJXVovorAudioReader** reader, JxImportFileInfo* info, void* object,
                         DWORD options);

// Nonzero when the reader delivered all bytes at the frame position.
int ReadSampleDecoder(IJXVovorAudioReader* reader, void* buffer, LONGLONG framePosition, DWORD byteCount);

// The display name of a wave format tag ("PCM", "MPEG Layer-3" …); "Unknown"
// for tags the program does not name.
const char* GetFormatName(WORD formatTag);

// value / divisor as whole seconds written as "%dhr:%dmin:%dsec"; nothing for
// a null text, a capacity of 16 or less, or a divisor of 0. Returns 0.
int FormatDurationHMS(int64_t value, int64_t divisor, char* text, int capacity);

// Writes everything the reader delivers into a new PCM WAV file (RIFF
// "WAVE", "fmt " and "data" through mmio), at most `maxBytes` of sample data.
// S_OK; E_FAIL when the file cannot be written (a partial file is deleted).
HRESULT JxWriteReaderToWavFile(IJXVovorAudioReader* reader, const char* wavPath, LONGLONG maxBytes);
// The same from the sample frame `firstFrame` on.
HRESULT JxWriteReaderRangeToWavFile(IJXVovorAudioReader* reader, const char* wavPath, LONGLONG firstFrame,
                                    LONGLONG maxBytes);

// Decodes a ".mp3" file (any case) into the WAV file `wavPath` with the
// decoding reader prepared with `options`; `info` gets the import file
// information (length, and its sample rate, 48000 when the file gives none).
// S_OK; VFW_E_INVALID_FILE_FORMAT for another extension or a file without
// samples; the reader's or the writer's failure otherwise.
HRESULT JxDecodeAudioFileToWav(const char* path, const char* wavPath, DWORD options, JxImportFileInfo* info);
