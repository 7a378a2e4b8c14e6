/*
 * Reads uncompressed WAV files through mmio. JxReadWaveLayout does the parsing: it finds "fmt "
 * and "data", checks that they agree and records where the samples start and how many frames there
 * are. CWaveReader::OpenSource turns that layout into the m_info record, and ReadFrames computes
 * file offsets from it, with no decoding. The layout must therefore be complete before the first
 * read.
 */
#include "formats/audio/WaveReader.h"

#include <algorithm>
#include <cstring>

namespace {

// The top byte is widened to DWORD before the shift; as a plain int, a value of 0x80 or more would
// be shifted into the sign bit.
DWORD WaveLe32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }
WORD WaveLe16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// Expects the effective tag, so extensible files are judged by their sub-format.
bool WaveSampleFormatDelivered(WORD tag, WORD bits) {
  if (tag == WAVE_FORMAT_PCM) return bits == 8 || bits == 16 || bits == 24 || bits == 32;
  if (tag == WAVE_FORMAT_IEEE_FLOAT) return bits == 32 || bits == 64;
  return false;
}

}  // namespace

// The layout is reset first and filled step by step, so after a failure it holds whatever was read
// up to that point.
HRESULT JxReadWaveLayout(HMMIO file, JxWaveLayout& layout) {
  layout = JxWaveLayout{};
  if (!file) return E_INVALIDARG;
  if (mmioSeek64(file, 0, SEEK_SET) != 0) return VFW_E_INVALID_FILE_FORMAT;
  MMCKINFO riff{};
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  // A form whose size runs past the end of the file (writers that count the
  // form's own 8 header bytes in it): its chunks are those the file holds.
  if (JxMmioDescendFormToFileEnd(file, &riff) != MMSYSERR_NOERROR) return VFW_E_INVALID_FILE_FORMAT;

  MMCKINFO fmt{};
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(file, &fmt, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return VFW_E_INVALID_FILE_FORMAT;
  if (fmt.cksize < 16) return VFW_E_INVALID_FILE_FORMAT;
  BYTE raw[40] = {};
  // At most 40 bytes are taken, the size of an extensible record; a longer chunk is passed over by
  // mmioAscend below.
  const LONG want = static_cast<LONG>(std::min<DWORD>(fmt.cksize, sizeof raw));
  if (mmioRead(file, reinterpret_cast<HPSTR>(raw), want) != want) return VFW_E_INVALID_FILE_FORMAT;
  // Field by field: the record is never read by dumping bytes into a struct.
  WAVEFORMATEX& f = layout.format.Format;
  f.wFormatTag = WaveLe16(raw);
  f.nChannels = WaveLe16(raw + 2);
  f.nSamplesPerSec = WaveLe32(raw + 4);
  f.nAvgBytesPerSec = WaveLe32(raw + 8);
  f.nBlockAlign = WaveLe16(raw + 12);
  f.wBitsPerSample = WaveLe16(raw + 14);
  // A 16-byte "fmt " chunk ends before cbSize, so the field counts as 0.
  f.cbSize = want >= 18 ? WaveLe16(raw + 16) : 0;
  layout.effectiveTag = f.wFormatTag;
  if (f.wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
    // The sub-format ends at byte 40, and cbSize must announce the 22 bytes after the first 18.
    if (want < 40 || f.cbSize < 22) return VFW_E_INVALID_FILE_FORMAT;
    layout.format.Samples.wValidBitsPerSample = WaveLe16(raw + 18);
    layout.format.dwChannelMask = WaveLe32(raw + 20);
    GUID& g = layout.format.SubFormat;
    g.Data1 = WaveLe32(raw + 24);
    g.Data2 = WaveLe16(raw + 28);
    g.Data3 = WaveLe16(raw + 30);
    std::memcpy(g.Data4, raw + 32, 8);
    if (g == KSDATAFORMAT_SUBTYPE_PCM) layout.effectiveTag = WAVE_FORMAT_PCM;
    else if (g == KSDATAFORMAT_SUBTYPE_IEEE_FLOAT) layout.effectiveTag = WAVE_FORMAT_IEEE_FLOAT;
    else layout.effectiveTag = WAVE_FORMAT_UNKNOWN;
  } else if (f.cbSize > want - 18) {
    // Limits cbSize to the extra bytes really read: a 50-byte chunk announcing 32 gives want = 40
    // and cbSize = 22. With want = 16 the difference is -2, hence the lower bound of 0.
    f.cbSize = static_cast<WORD>(std::max<LONG>(0, want - 18));
  }
  if (mmioAscend(file, &fmt, 0) != MMSYSERR_NOERROR) return VFW_E_INVALID_FILE_FORMAT;
  if (f.nChannels == 0 || f.nChannels > JX_WAVE_MAX_CHANNELS || f.nSamplesPerSec == 0 || f.nBlockAlign == 0)
    return VFW_E_INVALID_FILE_FORMAT;

  // "data" may come before or after other chunks ("fact", "LIST" …); search
  // the whole form again so a data chunk ahead of "fmt " is found as well.
  const LONGLONG formData = (static_cast<LONGLONG>(riff.dwDataOffsetHigh) << 32) | riff.dwDataOffset;
  // The data of a RIFF chunk starts with its four-byte form type. With the form at the start of
  // the file formData is 8, and the search begins at 12, the first inner chunk.
  if (mmioSeek64(file, formData + 4, SEEK_SET) < 0) return VFW_E_INVALID_FILE_FORMAT;
  MMCKINFO data{};
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(file, &data, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return VFW_E_INVALID_FILE_FORMAT;
  layout.dataOffset = (static_cast<LONGLONG>(data.dwDataOffsetHigh) << 32) | data.dwDataOffset;
  layout.dataBytes = data.cksize;
  if (layout.dataBytes == 0) return VFW_E_INVALID_FILE_FORMAT;

  // Tested after the data chunk is recorded, so that a caller getting VFW_E_UNSUPPORTED_AUDIO
  // still has format, offset and size; frames stays 0.
  if (!WaveSampleFormatDelivered(layout.effectiveTag, f.wBitsPerSample)) return VFW_E_UNSUPPORTED_AUDIO;
  // A block that disagrees with channels and bits would misplace every sample.
  if (f.nBlockAlign != f.nChannels * (f.wBitsPerSample / 8)) return VFW_E_INVALID_FILE_FORMAT;
  // An incomplete last frame is dropped: 1003 bytes with a block of 4 are 250 frames.
  layout.frames = layout.dataBytes / f.nBlockAlign;
  if (layout.frames == 0) return VFW_E_INVALID_FILE_FORMAT;
  return S_OK;
}

CWaveReader::~CWaveReader() { CloseSource(); }

HRESULT CWaveReader::OpenSource(const char* path) {
  MMIOINFO info{};
  m_file = mmioOpen(path, &info, MMIO_READ | MMIO_DENYWRITE);
  if (!m_file) return JX_E_FILE_NOT_FOUND;
  HRESULT hr = JxReadWaveLayout(m_file, m_layout);
  // m_file stays open after a failure here; CloseSource closes it, at the latest from the
  // destructor.
  if (hr != S_OK) return hr;
  const WAVEFORMATEX& f = m_layout.format.Format;
  const bool isFloat = m_layout.effectiveTag == WAVE_FORMAT_IEEE_FLOAT;
  m_info.dwAudioType = isFloat ? JX_AUDIOTYPE_FLOAT : JX_AUDIOTYPE_PCM;
  m_info.dwSourceFormatTag = f.wFormatTag;
  m_info.llLength = m_layout.frames;
  JxFillAudioInfoFormat(m_info, f.wFormatTag, f.nSamplesPerSec, f.nChannels, f.wBitsPerSample);
  // Copied after JxFillAudioInfoFormat, so the values stored in the file replace whatever that
  // call put there.
  if (f.wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
    m_info.wfx.Samples.wValidBitsPerSample = m_layout.format.Samples.wValidBitsPerSample;
    m_info.wfx.dwChannelMask = m_layout.format.dwChannelMask;
    m_info.wfx.SubFormat = m_layout.format.SubFormat;
  }
  std::strcpy(m_info.szFormatName, isFloat ? "IEEE Float" : "PCM");
  return S_OK;
}

void CWaveReader::CloseSource() {
  if (m_file) mmioClose(m_file, 0);
  m_file = nullptr;
}

// Each call seeks for itself, so reads may come in any order. With data at 44 and a block of 4,
// frame 1000 lies at 44 + 4000 = 4044.
LONGLONG CWaveReader::ReadFrames(LONGLONG position, BYTE* destination, LONGLONG frames) {
  const LONGLONG block = m_info.dwBlockAlign;
  if (mmioSeek64(m_file, m_layout.dataOffset + position * block, SEEK_SET) < 0) return -1;
  LONGLONG done = 0;
  const LONGLONG total = frames * block;
  while (done < total) {
    // mmioRead takes a LONG, so larger requests are split into pieces of at most 1 GiB.
    const LONG step = static_cast<LONG>(std::min<LONGLONG>(total - done, 1 << 30));
    LONG got = mmioRead(m_file, reinterpret_cast<HPSTR>(destination + done), step);
    if (got < 0) return -1;
    if (got == 0) break;  // the file is shorter than its data chunk says
    done += got;
  }
  // Bytes of a frame cut off by the end of the file are not counted.
  return done / block;
}
