// The video reader over FFmpeg: AVI, MPEG-1/2, DV, Windows Media, MP4/MOV and
// what else libavformat reads. It is the AVI reader module's object as well:
// it answers the stream, colour-format, DV-resolution, plug-in information,
// MPEG-2 offset, output-size, raw-sample and audio-reader interfaces. Every
// call runs inside the reader's one critical section.
#pragma once

#include "formats/audio/AudioReader.h"
#include "formats/video/VideoStream.h"
#include "platform/win/CriticalSection.h"

#include <atomic>
#include <memory>

struct JxVideoDecodeState;
class CVideoFrame;

constexpr LONG JX_FILETYPE_VIDEO = 45;
// Extensions the reader is offered for, "|" between them.
extern const char* const kJxVideoExtensions;

class CFfmpegVideoStream : public IJXVideoStream,
                           public IJXColorFormatSupport,
                           public IIPDVDec,
                           public IJXVideoImportPlugIn,
                           public IJXVideoStreamMainConceptOffset,
                           public IJXVideoStreamOutputSize,
                           public IJXImportThumbnail {
 public:
  CFfmpegVideoStream();

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT Open(LPCSTR path, const GUID* subtype, DWORD flags) override;
  HRESULT Close() override;
  HRESULT BeginFrameRead(DWORD mode, DWORD reserved, DWORD reserved2) override;
  HRESULT EndFrameRead() override;
  HRESULT GetStreamInfo(VideoStreamInfo* info) override;
  HRESULT GetTimeInfo(DWORD kind, DWORD unit, LONGLONG* value) override;
  HRESULT GetFrame(DWORD seekMode, LONGLONG position, const GUID* subtype, LONG pitch,
                   IJXVideoFrame** frame) override;

  HRESULT GetFrameAtSize(DWORD seekMode, LONGLONG position, const GUID* subtype, LONG pitch, LONG width, LONG height,
                         IJXVideoFrame** frame) override;

  HRESULT SetColorFormat(REFGUID subtype) override;
  HRESULT get_IPDisplay(int* displayPix) override;
  HRESULT put_IPDisplay(int displayPix) override;
  HRESULT GetPlugInInfo(JXPlugInInfo* info) override;
  HRESULT GetFrameOffset(LONG* offset) override;
  // The first picture, read by a reader of its own at the size it is shown
  // at, so that the module's own stream is left as it stands.
  HRESULT CreateThumbnail(LPCSTR path, HDC dc, LONG width, LONG height, COLORREF background,
                          HBITMAP* bitmap) override;

 private:
  ~CFfmpegVideoStream() override;
  struct AudioPart;
  struct SamplePart;
  struct LivePart;
  friend struct AudioPart;
  friend struct SamplePart;
  friend struct LivePart;

  HRESULT OpenDecoder();
  void CloseAll();
  bool DecodeNext();            // one more picture into the look-ahead slot
  bool SeekBefore(int64_t ts);  // to the key picture at or before ts
  bool SeekToFileStart();       // to the stream's first picture
  bool EnsureTimeline();        // first picture, picture times, frame count
  int64_t FindClockParts();     // a transport stream's clock restarts; its last stamp (or none)
  int64_t FrameTime(int64_t frame) const;  // in time-base ticks
  int64_t FrameOfPts(int64_t pts) const;
  HRESULT Convert(const GUID& subtype, LONG pitch, SIZE size, IJXVideoFrame** out);
  // A stream buffer in place of the file (the live picture of a receiver).
  HRESULT OpenStreamBuffer(struct IJXAbstractStreamRead* buffer);
  bool LiveDecodeNext();  // false while the buffer holds no further picture
  HRESULT GetLiveFrame(DWORD seekMode, LONGLONG position, const GUID* subtype, LONG pitch, SIZE size,
                       IJXVideoFrame** frame);

  std::atomic<ULONG> m_refs{1};
  CRITICAL_SECTION m_lock{LockRank::Reader, "FFmpeg video stream lock"};
  std::unique_ptr<JxVideoDecodeState> m_state;
  std::unique_ptr<AudioPart> m_audio;
  std::unique_ptr<SamplePart> m_samples;
  std::unique_ptr<LivePart> m_live;
};

// How many reference pictures the readers of this process have let the
// decoder decode as stand-ins while scrubbing (pictures nothing up to the
// frame asked for uses).
int64_t FfmpegVideoStandInsDecoded();

// A new AVI reader module object, asked for IJXVideoImportPlugIn: one reference,
// or null.
IJXVideoImportPlugIn* CreateDllAviReader();
