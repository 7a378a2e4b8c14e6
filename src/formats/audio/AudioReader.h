// The audio reader interface every audio source of the import layer answers:
// open a file, describe its sound in a 168-byte information record, deliver
// PCM bytes at any sample-frame position.
#pragma once

#include "formats/audio/WaveFormat.h"
#include "platform/com/Unknown.h"
#include "platform/media/dshow/DShow.h"

#include <cstddef>

JX_DEFINE_GUID(IID_IJXVovorAudioReader, 0xAC7C68F2, 0xFF31, 0x42C0, 0x8A, 0x59, 0xC4, 0x4A, 0x0D, 0xC6, 0x8A, 0x09);

// Results the readers give besides S_OK/S_FALSE/E_*; Windows values.
constexpr HRESULT JX_E_FILE_NOT_FOUND = static_cast<HRESULT>(0x80070002u);  // cannot open the file
constexpr HRESULT VFW_E_INVALID_FILE_FORMAT = static_cast<HRESULT>(0x8004022Fu);
constexpr HRESULT VFW_E_UNSUPPORTED_AUDIO = static_cast<HRESULT>(0x8004025Cu);
constexpr HRESULT VFW_E_UNSUPPORTED_VIDEO = static_cast<HRESULT>(0x8004025Du);
// VFW_E_NOT_FOUND and VFW_E_WRONG_STATE come with the graph kit.

// Audio types of the information record. 7 to 10, 12 and 13 are compressed
// streams that may be copied unchanged into an MPEG-2 programme.
enum JXAudioType : DWORD {
  JX_AUDIOTYPE_NONE = 0,
  JX_AUDIOTYPE_PCM = 1,
  JX_AUDIOTYPE_FLOAT = 2,
  JX_AUDIOTYPE_DECODED = 3,  // compressed in the file, delivered decoded as PCM
  JX_AUDIOTYPE_MPEG1 = 7,
  JX_AUDIOTYPE_MPEG2 = 8,
  JX_AUDIOTYPE_MP3 = 9,
  JX_AUDIOTYPE_AC3 = 10,
  JX_AUDIOTYPE_LPCM = 12,
  JX_AUDIOTYPE_DTS = 13,
};

constexpr DWORD JX_AUDIOINFO_SIZE = 168;

// The reader's information record; the caller sets cbSize to 168 first.
// Field offsets are fixed: the length in sample frames at byte 28, the wave
// format at byte 60 (channels at 62, bits per sample at 74).
#pragma pack(push, 4)
struct JXAudioInfo {
  DWORD cbSize;
  DWORD dwFlags;
  DWORD dwAudioType;       // JXAudioType
  DWORD dwSampleRate;
  DWORD dwChannels;
  DWORD dwBitsPerSample;   // of the delivered PCM
  DWORD dwBlockAlign;      // bytes per delivered sample frame
  LONGLONG llLength;       // sample frames
  LONGLONG llDurationMs;
  DWORD dwSourceFormatTag; // the stored format (WAVE_FORMAT_*), before decoding
  DWORD dwReserved[3];
  WAVEFORMATEXTENSIBLE wfx;  // the delivered format
  char szFormatName[64];
  DWORD dwReserved2;
};
#pragma pack(pop)
static_assert(sizeof(JXAudioInfo) == JX_AUDIOINFO_SIZE, "the audio information record is 168 bytes");
static_assert(offsetof(JXAudioInfo, llLength) == 28);
static_assert(offsetof(JXAudioInfo, wfx) == 60);
static_assert(offsetof(JXAudioInfo, wfx) + offsetof(WAVEFORMATEX, nChannels) == 62);
static_assert(offsetof(JXAudioInfo, wfx) + offsetof(WAVEFORMATEX, wBitsPerSample) == 74);

// Options of SetReaderOptions.
constexpr DWORD JX_READER_MONO = 0x1;  // mix the decoded sound down to one channel

struct IJXVovorAudioReader : IUnknown {
  // Options for the next Open (JX_READER_*); readers ignore what they lack.
  virtual HRESULT SetReaderOptions(DWORD options) = 0;
  // Opens the file: S_OK, JX_E_FILE_NOT_FOUND when it cannot be opened,
  // VFW_E_INVALID_FILE_FORMAT / VFW_E_UNSUPPORTED_AUDIO when it is refused.
  virtual HRESULT Open(LPCSTR path, DWORD flags, DWORD reserved, void* reserved2) = 0;
  virtual HRESULT Close() = 0;
  // Fills the record whose cbSize is 168; E_INVALIDARG for another size.
  virtual HRESULT GetAudioInfo(JXAudioInfo* info) = 0;
  // Bracket a run of reads; nothing to do for file readers.
  virtual HRESULT BeginAudioRead(DWORD mode, DWORD reserved) = 0;
  virtual HRESULT EndAudioRead() = 0;
  // Delivers byteCount bytes of PCM from the sample frame `position`: S_OK
  // when all were delivered; S_FALSE when the sound ended first (the rest is
  // silence); E_FAIL on a read error, VFW_E_WRONG_STATE when not open.
  // *bytesRead (optional) gets the bytes that came from the file.
  virtual HRESULT GetAudioBuffer(LONGLONG position, void* destination, DWORD byteCount, DWORD* bytesRead) = 0;
};

// Fills the wave-format part and the derived members of an information record
// from the delivered format.
void JxFillAudioInfoFormat(JXAudioInfo& info, WORD formatTag, DWORD sampleRate, DWORD channels, DWORD bits);
// Silence for the delivered format: 0x80 for 8-bit PCM, zero otherwise.
void JxFillSilence(void* destination, DWORD byteCount, DWORD bitsPerSample, bool isFloat);
