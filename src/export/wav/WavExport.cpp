/*
 * Turns the buffers of an export into one wave file. Configure fixes channels and rate, InitWriter
 * writes the format chunk and leaves the data chunk open, WriteAudioBuffer appends to it, and
 * EndWriting finishes the file and commits it. With the analysis option InitWriter opens no file
 * and WriteAudioBuffer only raises the peaks. One process-wide record carries the override rate
 * into Configure and the peaks out of EndWriting.
 */
#include "export/wav/WavExport.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/log/Logger.h"
#include "export/vidx_export/ExportLog.h"
#include "formats/audio/WaveFormat.h"
#include "gui/legacy/SkinTables.h"
#include "model/records/Lookups.h"
#include "model/records/ShellServices.h"
#include "project/riff/RiffFile.h"

namespace {

struct WaveProcessValues {
  bool overrideActive = false;
  DWORD overrideRate = 0;
  LONG lastLeftPeak = -1;
  LONG lastRightPeak = -1;
};

WaveProcessValues& Values() {
  static WaveProcessValues values;
  return values;
}

constexpr DWORD kSpeakers51 = 0x3F;  // front left, right, centre, LFE, back left, right

// Writes the 16 bytes common to both format variants; 48000 Hz with six channels gives 576000
// bytes a second and a block of 12.
void PutFormat(CChunkWriter& out, WORD tag, DWORD channels, DWORD rate) {
  out.PutU16(tag);
  out.PutU16(static_cast<uint16_t>(channels));
  out.PutU32(rate);
  out.PutU32(rate * channels * 2);
  out.PutU16(static_cast<uint16_t>(channels * 2));
  out.PutU16(16);
}

}  // namespace

CWAVExport::CWAVExport() = default;

CWAVExport::~CWAVExport() { EndWriting(); }

HRESULT CWAVExport::Configure(void* data, DWORD dataSize, DWORD silent, DWORD, void*) {
  if (!silent) {
    ProjektInfo* movie = shell::GetActiveProjekt();
    // A movie without a positive rate counts as none here; the fraction is cut off when the rate
    // is stored.
    const double rate = movie && movie->pi_Periods > 0 ? movie->pi_Periods : GetDefaultSampleRate();
    m_sampleRate = static_cast<DWORD>(rate);
    m_channels = 2;
    return S_OK;
  }
  if (!data) return E_PENDING;
  if (dataSize == kConfigureWaveFormatSize) {
    const auto* format = static_cast<const WAVEFORMATEX*>(data);
    m_channels = format->nChannels;
    m_sampleRate = format->nSamplesPerSec;
    return S_OK;
  }
  // The size is tested first, then IsLoadedProjekt has to accept the pointer before it is read as
  // a movie.
  if (dataSize == kConfigureMovieDataSize && IsLoadedProjekt(data)) {
    const auto* movie = static_cast<const ProjektInfo*>(data);
    m_sampleRate = Values().overrideActive ? Values().overrideRate : static_cast<DWORD>(movie->pi_Periods);
    m_channels = 2;
    return S_OK;
  }
  return E_PENDING;
}

HRESULT CWAVExport::SetAudioFormat(const WAVEFORMATEX*, DWORD) { return E_FAIL; }

HRESULT CWAVExport::GetExportInfo(VideoStreamInfo* info, DWORD) {
  if (!info) return E_FAIL;
  std::memset(info, 0, sizeof *info);
  info->vsi_Size = kVideoStreamInfoSize;
  info->vsi_Mask = VSI_KIND | VSI_FLAGS | VSI_FRAMERATE | VSI_AUDIO | VSI_NAME | VSI_EXTENSION;  // 0x1CB
  info->vsi_Kind = EXPORT_KIND_WAVE;
  info->vsi_Flags = EXPORT_FLAG_AUDIO_ONLY;
  info->vsi_FrameRate = 25.0;
  std::strcpy(info->vsi_Name, "WAV Export");
  std::strcpy(info->vsi_Extension, "wav");
  info->vsi_AudioFormatTag = WAVE_FORMAT_PCM;
  info->vsi_AudioChannels = static_cast<WORD>(m_channels);
  info->vsi_AudioSampleRate = m_sampleRate;
  info->vsi_AudioBytesPerSec = m_sampleRate * m_channels * 2;
  info->vsi_AudioBlockAlign = static_cast<WORD>(m_channels * 2);
  info->vsi_AudioBits = 16;
  return S_OK;
}

HRESULT CWAVExport::InitWriter(LPCSTR fileName, const BITMAPINFOHEADER*, LONGLONG, const WAVEFORMATEX* audioFormat,
                               DWORD moduleOptions) {
  if (!audioFormat) return E_FAIL;
  const WORD channels = audioFormat->nChannels;
  if (audioFormat->wBitsPerSample != 16 || (channels != 1 && channels != 2 && channels != 6)) return E_INVALIDARG;
  // Comes before the open-file and name tests: an analysis pass needs no name and leaves m_file as
  // it was.
  if (moduleOptions & EXPORT_OPTION_AUDIO_ANALYSIS) return S_OK;
  if (m_file) return E_FAIL;
  if (!fileName || !*fileName) return E_FAIL;

  auto file = std::unique_ptr<CRiffWriter>(new (std::nothrow) CRiffWriter);
  if (!file) return E_FAIL;
  CChunkWriter format;
  if (channels == 6) {
    m_channels = 6;
    PutFormat(format, WAVE_FORMAT_EXTENSIBLE, 6, audioFormat->nSamplesPerSec);
    // Counts the bytes that follow it: 2 for the valid bits, 4 for the speaker mask and 16 for the
    // subformat, which makes the chunk 40 bytes long.
    format.PutU16(22);  // extra size
    format.PutU16(16);  // valid bits
    format.PutU32(kSpeakers51);
    format.PutU32(KSDATAFORMAT_SUBTYPE_PCM.Data1);
    format.PutU16(KSDATAFORMAT_SUBTYPE_PCM.Data2);
    format.PutU16(KSDATAFORMAT_SUBTYPE_PCM.Data3);
    format.PutBytes(KSDATAFORMAT_SUBTYPE_PCM.Data4, 8);
  } else {
    PutFormat(format, WAVE_FORMAT_PCM, m_channels, audioFormat->nSamplesPerSec);
  }
  // The data chunk stays open after this; m_file is set only once all three steps succeed, so a
  // failed start leaves the module closed.
  if (!file->Begin(fileName, FORM_WAVE) || !file->WriteChunk(RiffId("fmt "), format) ||
      !file->BeginChunk(RiffId("data"))) {
    LogPrintf(ExportModulesLogCategory().GetLevel(), "CWAVExport::InitWriter: cannot create \"%s\".\n", fileName);
    file->Abandon();
    return E_FAIL;
  }
  m_file = std::move(file);
  m_fileName = fileName;
  m_writeFailed = false;
  return S_OK;
}

HRESULT CWAVExport::EndWriting() {
  if (!m_file) return S_OK;
  // Moved out first, so the module is closed whatever the outcome and a second call, such as the
  // destructor's, returns S_OK at once.
  std::unique_ptr<CRiffWriter> file = std::move(m_file);
  const bool failed = m_writeFailed;
  m_writeFailed = false;
  const char* name = m_fileName ? m_fileName : "";
  m_fileName = nullptr;
  if (failed || !file->End() || !file->Commit()) {
    // Commit removes the new file on any failure; Abandon covers the rest.
    file->Abandon();
    LogPrintf(ExportModulesLogCategory().GetLevel(),
              "CWAVExport::EndWriting: \"%s\" could not be completed and was removed.\n", name);
    return E_FAIL;
  }
  // Reached only when a file was written: ending an analysis pass returns earlier, and its peaks
  // are published by a later writing pass of the same module.
  Values().lastLeftPeak = m_leftPeak;
  Values().lastRightPeak = m_rightPeak;
  return S_OK;
}

HRESULT CWAVExport::WriteVideoFrame(DWORD, LONGLONG, const BITMAPINFOHEADER*, DWORD*, DWORD) { return S_OK; }

HRESULT CWAVExport::WriteAudioBuffer(DWORD, LONGLONG, const void* samples, DWORD count, DWORD* written,
                                     DWORD options) {
  if (options & EXPORT_OPTION_AUDIO_ANALYSIS) {
    const auto* s = static_cast<const int16_t*>(samples);
    if (!s) return S_OK;
    for (DWORD i = 0; i < count; ++i) {
      const int16_t* frame = s + static_cast<size_t>(i) * m_channels;
      // Widened before abs, as -32768 gives 32768, which 16 bits cannot hold.
      const LONG left = std::abs(static_cast<LONG>(frame[0]));
      if (left > m_leftPeak) m_leftPeak = left;
      if (m_channels == 2) {
        const LONG right = std::abs(static_cast<LONG>(frame[1]));
        if (right > m_rightPeak) m_rightPeak = right;
      }
    }
    return S_OK;
  }
  // The count is in frames, not bytes: 1024 stereo frames are 4096 bytes.
  const size_t bytes = static_cast<size_t>(count) * m_channels * 2;
  // One failure sticks: later buffers are refused even if writing would work again, since a gap
  // would shift the sound after it, and EndWriting then drops the file.
  bool ok = m_file && !m_writeFailed && (bytes == 0 || (samples && m_file->Write(samples, bytes)));
  if (!ok) {
    m_writeFailed = true;
    if (written) *written = static_cast<DWORD>(-1);
    return E_FAIL;
  }
  if (written) *written = static_cast<DWORD>(bytes);
  return S_OK;
}

HRESULT CWAVExport::WriteProprietaryData(DWORD, LONGLONG, const void*, DWORD, DWORD) { return E_NOTIMPL; }

HRESULT CWAVExport::PreviewResult() { return S_OK; }

IJXVideoExport* CreateWAVExport() { return new (std::nothrow) CWAVExport; }

// Affects only later silent Configure calls with a movie; a module already configured keeps its
// rate.
void SetWaveExportRateOverride(bool active, DWORD rate) {
  Values().overrideActive = active;
  Values().overrideRate = rate;
}

void GetWaveExportLastPeaks(LONG* left, LONG* right) {
  if (left) *left = Values().lastLeftPeak;
  if (right) *right = Values().lastRightPeak;
}
