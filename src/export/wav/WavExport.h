// The program's own wave writer: the sound of an export as 16-bit PCM in a
// RIFF "WAVE" file (one, two or six channels; six as the extensible format
// with the 5.1 channel mask), pictures ignored. An audio analysis pass writes
// nothing and measures the peaks of the first two channels.
//
// The file is written beside its target and put in place when EndWriting has
// completed it: a failed write or a failed finish leaves no partial file and
// an existing file of that name as it was.
#pragma once

#include <memory>

#include "export/wav/VideoExport.h"

class CRiffWriter;

class CWAVExport : public VideoExport {
 public:
  CWAVExport();
  ~CWAVExport() override;

  // Silent 0: the active movie's rate (or the program's default), two
  // channels; the data is not looked at. Silent: an 18-byte WAVEFORMATEX
  // gives channels and rate; a loaded movie (kConfigureMovieDataSize) its
  // rate (or the override rate) and two channels; else E_PENDING.
  HRESULT Configure(void* data, DWORD dataSize, DWORD silent, DWORD moduleOptions, void* extra) override;
  HRESULT SetAudioFormat(const WAVEFORMATEX* format, DWORD reserved) override;
  HRESULT GetExportInfo(VideoStreamInfo* info, DWORD reserved) override;
  // 16-bit sound of 1, 2 or 6 channels (else E_INVALIDARG); E_FAIL without
  // a format, while open, or when the file cannot be made.
  HRESULT InitWriter(LPCSTR fileName, const BITMAPINFOHEADER* picture, LONGLONG frameCount,
                     const WAVEFORMATEX* audioFormat, DWORD moduleOptions) override;
  // Completes and puts the file in place. After a failed write, or when the
  // file cannot be completed, the partial file is removed and the answer is
  // E_FAIL; the peaks are then not published.
  HRESULT EndWriting() override;
  HRESULT WriteVideoFrame(DWORD unit, LONGLONG position, const BITMAPINFOHEADER* frame, DWORD* written,
                          DWORD options) override;
  HRESULT WriteAudioBuffer(DWORD unit, LONGLONG position, const void* samples, DWORD count, DWORD* written,
                           DWORD options) override;
  HRESULT WriteProprietaryData(DWORD unit, LONGLONG position, const void* data, DWORD size, DWORD kind) override;
  HRESULT PreviewResult() override;

  DWORD GetChannels() const { return m_channels; }
  DWORD GetSampleRate() const { return m_sampleRate; }
  bool IsOpen() const { return m_file != nullptr; }

 private:
  std::unique_ptr<CRiffWriter> m_file;
  LPCSTR m_fileName = nullptr;  // the caller's text, until EndWriting
  DWORD m_channels = 2;
  DWORD m_sampleRate = 44100;
  bool m_writeFailed = false;
  LONG m_leftPeak = -1;
  LONG m_rightPeak = -1;
};

// Makes a wave module with one reference; null when memory runs out.
IJXVideoExport* CreateWAVExport();

// While set, Configure with a movie takes this rate instead of the movie's
// (the soundtrack generator sets it around its export).
void SetWaveExportRateOverride(bool active, DWORD rate);
// The peaks of the most recent successful EndWriting (-1: not measured).
void GetWaveExportLastPeaks(LONG* left, LONG* right);
