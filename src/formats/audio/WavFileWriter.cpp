/*
 * Copies the sound of an audio reader into a new WAV file. JxWriteReaderRangeToWavFile does the
 * work: it asks the reader for its format, writes the RIFF headers through mmio, then pulls blocks
 * of samples until the range, the size limit or the sound ends. JxWriteReaderToWavFile is the same
 * from frame 0, and JxDecodeAudioFileToWav puts the opening of an MP3 file in front of it. A
 * failed write leaves no file behind.
 */
#include "formats/audio/AudioReaders.h"

#include "platform/win/Files.h"
#include "platform/win/Mmio.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

void WavPut16(BYTE* p, DWORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
void WavPut32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// mmioWrite returns the bytes written or -1, so a short write counts as a failure too.
bool WavWriteAll(HMMIO f, const void* data, LONG size) {
  return mmioWrite(f, static_cast<const char*>(data), size) == size;
}

}  // namespace

HRESULT JxWriteReaderToWavFile(IJXVovorAudioReader* reader, const char* wavPath, LONGLONG maxBytes) {
  return JxWriteReaderRangeToWavFile(reader, wavPath, 0, maxBytes);
}

HRESULT JxWriteReaderRangeToWavFile(IJXVovorAudioReader* reader, const char* wavPath, LONGLONG firstFrame,
                                    LONGLONG maxBytes) {
  if (!reader || !wavPath) return E_POINTER;
  if (firstFrame < 0) return E_INVALIDARG;
  JXAudioInfo info{};
  info.cbSize = JX_AUDIOINFO_SIZE;
  HRESULT hr = reader->GetAudioInfo(&info);
  if (FAILED(hr)) return hr;
  if (info.dwBlockAlign == 0 || info.dwChannels == 0) return VFW_E_INVALID_FILE_FORMAT;
  // A RIFF file holds at most 4 GiB; the caller's limit may be lower.
  const LONGLONG limit = std::min<LONGLONG>(maxBytes, 0xFFFFFFFFLL - 64) / info.dwBlockAlign * info.dwBlockAlign;
  const LONGLONG frames =
      std::min<LONGLONG>(std::max<LONGLONG>(info.llLength - firstFrame, 0), limit / info.dwBlockAlign);

  HMMIO f = mmioOpen(wavPath, nullptr, MMIO_CREATE | MMIO_WRITE);
  if (!f) return E_FAIL;
  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  MMCKINFO fmt{};
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  MMCKINFO data{};
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  BYTE f16[16];
  const bool isFloat = info.dwAudioType == JX_AUDIOTYPE_FLOAT;
  WavPut16(f16, isFloat ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM);
  WavPut16(f16 + 2, info.dwChannels);
  WavPut32(f16 + 4, info.dwSampleRate);
  // Bytes per second: 48000 frames of 4 bytes give 192000.
  WavPut32(f16 + 8, info.dwSampleRate * info.dwBlockAlign);
  WavPut16(f16 + 12, info.dwBlockAlign);
  WavPut16(f16 + 14, info.dwBitsPerSample);
  // "fmt " must be ascended from before "data" is created, or the data chunk would be nested
  // inside it.
  bool ok = mmioCreateChunk(f, &riff, MMIO_CREATERIFF) == MMSYSERR_NOERROR &&
            mmioCreateChunk(f, &fmt, 0) == MMSYSERR_NOERROR && WavWriteAll(f, f16, 16) &&
            mmioAscend(f, &fmt, 0) == MMSYSERR_NOERROR && mmioCreateChunk(f, &data, 0) == MMSYSERR_NOERROR;
  std::vector<BYTE> buffer(static_cast<size_t>(info.dwBlockAlign) * 16384);
  const LONGLONG step = static_cast<LONGLONG>(buffer.size() / info.dwBlockAlign);
  for (LONGLONG at = 0; ok && at < frames; at += step) {
    const LONGLONG n = std::min(step, frames - at);
    DWORD got = 0;
    hr = reader->GetAudioBuffer(firstFrame + at, buffer.data(), static_cast<DWORD>(n * info.dwBlockAlign), &got);
    if (FAILED(hr)) break;
    // got may be less than asked for, so got and not n decides how much is written.
    ok = got == 0 || WavWriteAll(f, buffer.data(), static_cast<LONG>(got));
    if (hr == S_FALSE) break;  // the sound ended before its announced length
  }
  // Ascending enters the final chunk sizes, the inner chunk before the form that contains it.
  ok = ok && SUCCEEDED(hr) && mmioAscend(f, &data, 0) == MMSYSERR_NOERROR &&
       mmioAscend(f, &riff, 0) == MMSYSERR_NOERROR;
  // mmioClose stands first in the condition so that the file is closed even after an earlier
  // failure, and before it is deleted below.
  ok = mmioClose(f, 0) == MMSYSERR_NOERROR && ok;
  if (!ok) {
    DeleteFile(wavPath);
    return FAILED(hr) ? hr : E_FAIL;
  }
  return S_OK;
}

HRESULT JxDecodeAudioFileToWav(const char* path, const char* wavPath, DWORD options, JxImportFileInfo* info) {
  if (!path || !wavPath) return E_POINTER;
  const char* dot = std::strrchr(path, '.');
  std::string ext = dot ? dot + 1 : "";
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (ext != "MP3") return VFW_E_INVALID_FILE_FORMAT;
  IJXVovorAudioReader* reader = nullptr;
  JxImportFileInfo local;
  if (!OpenMP3ReaderForFile(path, &reader, &local, nullptr, options)) return VFW_E_INVALID_FILE_FORMAT;
  // Changes just the record handed back through info; the WAV header takes its rate from the
  // reader's GetAudioInfo.
  if (local.sampleRate == 0) local.sampleRate = 48000;
  if (info) *info = local;
  // The length found on opening is also the byte limit of the output; an unknown or zero length is
  // refused before a file is created.
  HRESULT hr = local.lengthBytes > 0 ? JxWriteReaderToWavFile(reader, wavPath, local.lengthBytes)
                                     : VFW_E_INVALID_FILE_FORMAT;
  reader->Release();
  return hr;
}
