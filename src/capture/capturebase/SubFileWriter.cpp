/*
 * Reduces 16-bit sound to one peak per channel and block of 128 frames, for the sub file and the
 * level meters. Buffers reach ProcessBuffer directly or through OnBuffer, and a block may run over
 * several of them because its frame count and extremes are kept in members. OpenSubFile does a
 * Reset that drops the callback and goes back to two channels, so SetCallback and SetFormat have
 * to follow it. CloseSubFile fits the file's length to the recording and resets again.
 */
#include "capture/capturebase/SubFileWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/log/Logger.h"
#include "platform/media/WaveFormatEx.h"
#include "platform/win/Mmio.h"

namespace {

constexpr const char* kSource = "CaptureBase";

// The path with its extension replaced (or added).
std::string WithExtension(const char* path, const char* extension) {
  std::string p = path;
  const size_t slash = p.find_last_of('/');
  const size_t dot = p.find_last_of('.');
  // A dot counts only behind the last slash: with ".H0", "/a.b/clip" becomes "/a.b/clip.H0" and
  // "/rec/clip.avi" becomes "/rec/clip.H0".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.resize(dot);
  return p + extension;
}

}  // namespace

CSubFileWriter::CSubFileWriter() { Reset(); }

CSubFileWriter::~CSubFileWriter() {
  if (m_pFile) {
    TraceLog("%s(%ld) CSubFileWriter::~CSubFileWriter:  ERROR destroying subfile writer while %s still open - closing "
             "%s without length correction\n",
             kSource, static_cast<long>(__LINE__), m_szPath, m_szPath);
    CloseWithoutCorrection();
  }
}

HRESULT CSubFileWriter::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IRZBufferCallback)) {
    *object = static_cast<IRZBufferCallback*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT CSubFileWriter::OnBuffer(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return E_FAIL;
  return ProcessBuffer(data, sample->GetActualDataLength());
}

HRESULT CSubFileWriter::SetFormat(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  // A type other than sound isn't an error; the channel count stays as it was.
  if (!IsEqualGUID(type->majortype, MEDIATYPE_Audio)) return S_FALSE;
  if (!type->pbFormat || type->cbFormat < 16) return E_FAIL;
  WORD channels = 0;
  // The channel count is the 16-bit word at byte 2 of a wave format; it is copied out because the
  // block needn't be aligned.
  std::memcpy(&channels, type->pbFormat + 2, sizeof channels);
  // The extremes and peaks have room for eight channels, and ProcessBuffer divides by the count,
  // so 0 is refused as well.
  if (channels < 1 || channels > kSubFileMaxChannels) return E_FAIL;
  m_nChannels = channels;
  return S_OK;
}

HRESULT CSubFileWriter::SetMediaType(const AM_MEDIA_TYPE* type) { return SetFormat(type); }

HRESULT CSubFileWriter::SetCallback(IJXUserInterfaceCallback* callback) {
  if (!callback) return E_POINTER;
  m_pCallback = callback;
  return S_OK;
}

void CSubFileWriter::Reset() {
  m_pFile = nullptr;
  m_szPath[0] = 0;
  m_nFrames = 0;
  m_max.fill(0);
  m_min.fill(0);
  m_pCallback = nullptr;
  m_nChannels = 2;
}

void CSubFileWriter::CloseWithoutCorrection() {
  if (m_pFile) std::fclose(m_pFile);
  m_pFile = nullptr;
}

HRESULT CSubFileWriter::OpenSubFile(const char* path) {
  if (m_pFile) {
    TraceLog("%s(%ld) CSubFileWriter::OpenSubFile:  ERROR opening %s while %s still open - closing %s without length "
             "correction\n",
             kSource, static_cast<long>(__LINE__), path ? path : "", m_szPath, m_szPath);
    CloseWithoutCorrection();
  }
  Reset();
  if (!path) return S_OK;
  const std::string subPath = WithExtension(path, ".H0");
  if (subPath.size() >= sizeof m_szPath) return E_INVALIDARG;
  std::memcpy(m_szPath, subPath.c_str(), subPath.size() + 1);
  m_pFile = std::fopen(m_szPath, "wb");
  if (!m_pFile) return E_FAIL;
  // setvbuf has to come before the first write. The buffer is a member, so the stream must be
  // closed before the object goes, as the destructor does.
  std::setvbuf(m_pFile, m_streamBuffer.data(), _IOFBF, m_streamBuffer.size());
  return S_OK;
}

HRESULT CSubFileWriter::CloseSubFile(int64_t lengthFrames) {
  const int32_t channels = m_nChannels;
  const std::string path = m_szPath;
  if (!m_pFile) {
    Reset();
    return S_OK;
  }
  // Closing flushes the buffered peaks, which must be in the file before its length is changed.
  CloseWithoutCorrection();
  // Reads m_szPath and m_nChannels, so it has to run before Reset.
  if (lengthFrames == -1) lengthFrames = GetFileLengthSamples();
  // Without a known length the file keeps what was written.
  if (lengthFrames < 0) {
    Reset();
    return S_OK;
  }
  std::error_code ec;
  // Whole blocks only: 1000 stereo frames give 1000 / 128 = 7 blocks, so 7 · 2 · 2 = 28 bytes. A
  // file shorter than that is extended with zeros.
  std::filesystem::resize_file(path, static_cast<uintmax_t>(lengthFrames / kPeakBlockFrames) * channels * 2, ec);
  Reset();
  return ec ? E_FAIL : S_OK;
}

int64_t CSubFileWriter::GetFileLengthSamples() {
  if (!m_szPath[0]) return -1;
  const std::string wave = WithExtension(m_szPath, ".WAV");
  HMMIO file = mmioOpen(wave.c_str(), nullptr, MMIO_READ);
  if (!file) return -1;
  int64_t result = -1;
  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  MMCKINFO chunk{};
  WAVEFORMATEX format{};
  if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != 0) {
    result = -1;  // not a wave file
  } else if ((chunk.ckid = mmioFOURCC('f', 'm', 't', ' '), mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK)) != 0 ||
             chunk.cksize < 16 ||
             mmioRead(file, reinterpret_cast<HPSTR>(&format), 16) != 16) {
    result = E_FAIL;
  } else if (format.wFormatTag != 1 && format.wFormatTag != 3) {
    result = E_FAIL;
  } else {
    // Leaves the format chunk, so the search for the data chunk starts behind it.
    mmioAscend(file, &chunk, 0);
    MMCKINFO data{};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    // Under 8 bits the sample width in bytes would be 0 and the division below would fail, as it
    // would with no channels.
    if (mmioDescend(file, &data, &riff, MMIO_FINDCHUNK) != 0 || format.wBitsPerSample < 8 || format.nChannels == 0) {
      result = E_FAIL;
    } else if (format.nChannels == m_nChannels) {
      // For example, 176400 data bytes of 16-bit stereo are 176400 / 2 / 2 = 44100 frames.
      result = static_cast<int64_t>(data.cksize) / (format.wBitsPerSample / 8) / format.nChannels;
    } else {
      TraceLog("%s(%ld) CSubFileWriter::GetFileLengthSamples:  ERROR wave file and subfile num channels different (num "
               "channels wave = %ld, num channels subfile = %ld)\n",
               kSource, static_cast<long>(__LINE__), static_cast<long>(format.nChannels),
               static_cast<long>(m_nChannels));
      result = -1;
    }
  }
  mmioClose(file, 0);
  return result;
}

HRESULT CSubFileWriter::ProcessBuffer(const BYTE* samples, LONG bytes) {
  if (!samples) return E_POINTER;
  if (bytes < 0) return E_INVALIDARG;
  const int32_t channels = m_nChannels;
  // Less than one whole 16-bit sample per channel: nothing to do, and the odd bytes aren't kept
  // for the next buffer.
  if (bytes / channels < 2) return S_OK;
  const LONG frames = bytes / (channels * 2);
  for (LONG f = 0; f < frames; ++f) {
    const BYTE* frame = samples + static_cast<size_t>(f) * channels * 2;
    for (int32_t c = 0; c < channels; ++c) {
      int16_t v;
      std::memcpy(&v, frame + c * 2, sizeof v);
      m_max[c] = std::max(m_max[c], v);
      m_min[c] = std::min(m_min[c], v);
    }
    if (++m_nFrames < kPeakBlockFrames) continue;
    std::array<int16_t, kSubFileMaxChannels> peaks{};
    for (int32_t c = 0; c < channels; ++c) {
      // Widened to 32 bits because -(-32768) doesn't fit in 16: a minimum of -32768 gives the peak
      // 32767. With minimum -500 and maximum 300 the peak is 500.
      const int32_t lowest = m_min[c];
      peaks[c] = -lowest > m_max[c] ? static_cast<int16_t>(std::min(-lowest, 32767)) : m_max[c];
    }
    if (m_pFile) {
      // Little-endian whatever the machine.
      for (int32_t c = 0; c < channels; ++c) {
        const unsigned char le[2] = {static_cast<unsigned char>(peaks[c] & 0xFF),
                                     static_cast<unsigned char>((static_cast<uint16_t>(peaks[c]) >> 8) & 0xFF)};
        std::fwrite(le, 1, 2, m_pFile);
      }
    }
    // The meters are served even when no file is open. The record lives on the stack, so it is
    // valid only during the call.
    if (m_pCallback) {
      PeakModeRecord record{12, peaks[0], channels > 1 ? peaks[1] : peaks[0]};
      m_pCallback->SetMode(kPeakModeCode, &record, sizeof record);
    }
    m_nFrames = 0;
    m_max.fill(0);
    m_min.fill(0);
  }
  return S_OK;
}
