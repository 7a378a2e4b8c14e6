// The JXV reader object: the video stream a media project reads a JXV file
// through, over the JXV file reader.
#pragma once

#include "formats/audio/AudioReader.h"
#include "formats/jxv/JXVFileReader.h"
#include "formats/video/VideoStream.h"
#include "platform/win/LockRank.h"

#include <atomic>
#include <mutex>
#include <string>

JX_DEFINE_GUID(CLSID_JpegVideoStream, 0x4D50CF6F, 0x1664, 0x46D9, 0xB3, 0xAB, 0xDC, 0x32, 0x67, 0xF3, 0xA0, 0x24);

// The stream kind a JXV file reports in its stream information.
constexpr DWORD VIDS_KIND_JXV = 0x400;

// The file's sound is read through the same object (IJXVovorAudioReader).
class CJpegVideoStream : public IJXVideoStream,
                         public IJXColorFormatSupport,
                         public IJXVideoImportPlugIn,
                         public IJXVovorAudioReader {
 public:
  CJpegVideoStream() = default;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override;

  HRESULT Open(LPCSTR path, const GUID* subtype, DWORD flags) override;
  HRESULT Close() override;
  HRESULT BeginFrameRead(DWORD mode, DWORD reserved, DWORD reserved2) override;
  HRESULT EndFrameRead() override;
  HRESULT GetStreamInfo(VideoStreamInfo* info) override;
  HRESULT GetTimeInfo(DWORD kind, DWORD unit, LONGLONG* value) override;
  HRESULT GetFrame(DWORD seekMode, LONGLONG position, const GUID* subtype, LONG pitch,
                   IJXVideoFrame** frame) override;

  HRESULT SetColorFormat(REFGUID subtype) override;
  HRESULT GetPlugInInfo(JXPlugInInfo* info) override;

  HRESULT SetReaderOptions(DWORD) override { return S_OK; }
  // Opens the file for its sound; the file already open for pictures stays.
  HRESULT Open(LPCSTR path, DWORD flags, DWORD reserved, void* reserved2) override;
  HRESULT GetAudioInfo(JXAudioInfo* info) override;
  HRESULT BeginAudioRead(DWORD, DWORD) override { return S_OK; }
  HRESULT EndAudioRead() override { return S_OK; }
  HRESULT GetAudioBuffer(LONGLONG position, void* destination, DWORD byteCount, DWORD* bytesRead) override;

 private:
  ~CJpegVideoStream() override = default;
  double FrameRateLocked() const;
  bool HasSoundLocked() const;

  std::atomic<ULONG> m_refs{1};
  RankedMutex<std::mutex> m_lock{LockRank::Reader, "JPEG video stream lock"};
  CJXVFileReader m_reader;
  std::string m_path;
  GUID m_subtype = MEDIASUBTYPE_RGB24;
  bool m_reading = false;
};

// A new JXV reader (one reference), asked for nothing in particular.
IUnknown* JxCreateJpegVideoStream();
