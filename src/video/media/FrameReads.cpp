#include "video/media/FrameReads.h"

#include <atomic>

#include "formats/video/FrameAccess.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/media/MediaFrameServices.h"

namespace {

std::atomic<LONG> g_yuvFramesRead{0};
thread_local SIZE t_readSize{0, 0};

bool IsVideoObject(const PlayListEntry* object) {
  return object->ple_SourceSample && (object->ple_SourceSample->si_Kind & SF_VIDEO);
}

bool Covers(const PlayListEntry* object, int32_t time) {
  return object->ple_StartZeit <= time && time < object->ple_TempEndZeit;
}

// A read that took this long shows in the cache window's other colour.
constexpr DWORD kSlowReadMs = 25;
constexpr COLORREF kSlowReadColour = 0x00FF00;
constexpr COLORREF kFastReadColour = 0x00FFFF;

}  // namespace

ScopedFrameReadSize::ScopedFrameReadSize(SIZE size) : m_before(t_readSize) { t_readSize = size; }
ScopedFrameReadSize::~ScopedFrameReadSize() { t_readSize = m_before; }
SIZE CurrentFrameReadSize() { return t_readSize; }

int32_t CountVideoObjectsAt(ProjektInfo* movie, int32_t time) {
  if (!movie) return 0;
  int32_t count = 0;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track))
      if (IsVideoObject(object) && Covers(object, time)) ++count;
  return count;
}

bool HasNoVideoOverlapInRange(ProjektInfo* movie, int32_t from, int32_t to) {
  if (mediaframes::IsFrameCacheOverloaded()) return true;
  if (!movie) return true;
  const ProjectTimeInfo time = GetProjektTimeInfo(movie);
  const double frame = FramesToSamples(&time, 1.0);
  // A movie without a frame rate is tested at its first moment only, so that
  // the walk always ends.
  const int64_t step = frame >= 1.0 && frame < 1e9 ? static_cast<int64_t>(frame) : (int64_t{to} - from);
  for (int64_t t = from; t < to; t += step > 0 ? step : 1) {
    if (CountVideoObjectsAt(movie, static_cast<int32_t>(t)) > 1) return false;
  }
  return true;
}

bool IsMediaProjectUsedAt(ProjektInfo* movie, ProjektInfo* media, int32_t, int32_t time) {
  if (!movie || !media || mediaframes::IsFrameCacheOverloaded()) return false;
  if (time < movie->pi_RangeInfo.ri_Left || time > movie->pi_RangeInfo.ri_Right) return false;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track))
      if (object->ple_SourceProjekt == media && Covers(object, time)) return true;
  return false;
}

void PurgeTimerMessages() {
  MSG message;
  while (PeekMessage(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
  }
}

HRESULT GetMediaProjectFrame(ProjektInfo* media, LONGLONG positionMs, IJXVideoFrame** frame, DWORD option1,
                             DWORD option2, bool resetFormat, const char* file, long line) {
  if (!media || !frame) return E_POINTER;
  *frame = nullptr;
  auto* reader = static_cast<IJXVideoStream*>(media->pi_MediaReader);
  if (!reader) return E_INVALIDARG;
  MediaWorkingFormat format = mediaframes::GetWorkingFormat();
  const GUID* subtype = &MEDIASUBTYPE_RGB24;
  LONG pitch = 0;
  if (format.width != media->pi_Res[0] || format.height != media->pi_Res[1] || resetFormat) {
    mediaframes::ResetWorkingFormat();
    format = MediaWorkingFormat{};
  } else {
    if (format.fourcc == JX_FOURCC_YV12) subtype = &MEDIASUBTYPE_YV12;
    else if (format.fourcc == JX_FOURCC_YUY2) subtype = &MEDIASUBTYPE_YUY2;
    // The working format counts its line in pixels, the reader its rows in
    // bytes: two a pixel in YUY2, the luma plane's one in YV12.
    pitch = format.fourcc == JX_FOURCC_YUY2 ? format.pitchWidth * 2 : format.pitchWidth;
  }
  auto read = [&](const GUID* asked, LONG rowBytes) {
    // The recorder's picture analysis takes the frames read while its window
    // is open: at their own size.
    const bool reduce = asked == &MEDIASUBTYPE_RGB24 && t_readSize.cx > 0 && !mediaframes::IsRecorderWindowActive();
    const SIZE size = reduce ? t_readSize : SIZE{0, 0};
    return size.cx > 0 && size.cy > 0
               ? VideoReader_GetFrameAtSize(reader, JX_SEEK_MS, positionMs, asked, rowBytes, size, frame)
               : VideoReader_GetFrame(reader, JX_SEEK_MS, positionMs, nullptr, frame, option1, option2, asked,
                                      rowBytes, file, static_cast<int>(line));
  };
  const DWORD start = timeGetTime();
  HRESULT hr = read(subtype, pitch);
  // A reader that refuses the working format's subtype (it answers
  // E_INVALIDARG) is asked for RGB24, which every reader gives; the frame that
  // comes resets the working format below, as one a reader hands in RGB on its
  // own does. A frame that fails for another cause is not read twice.
  if (!*frame && hr == E_INVALIDARG && subtype != &MEDIASUBTYPE_RGB24) {
    const HRESULT refused = hr;
    hr = read(&MEDIASUBTYPE_RGB24, 0);
    if (!*frame) hr = refused;
  }
  const DWORD end = timeGetTime();
  mediaframes::MarkCacheTimeSpan(start + 1, end, end - start >= kSlowReadMs ? kSlowReadColour : kFastReadColour);
  BITMAPINFOHEADER* header = *frame ? (*frame)->GetColorLpbi() : nullptr;
  if (!header) return hr;
  if (header->biCompression != format.fourcc) {
    mediaframes::ResetWorkingFormat();
    if (header->biCompression == BI_RGB && header->biBitCount == 24) return hr;
    // A frame in a format the engine did not ask for is not handed on.
    (*frame)->Release();
    *frame = nullptr;
    return E_FAIL;
  }
  if (subtype != &MEDIASUBTYPE_RGB24) g_yuvFramesRead.fetch_add(1, std::memory_order_relaxed);
  return hr;
}

LONG GetYuvFrameReadCount() { return g_yuvFramesRead.load(std::memory_order_relaxed); }
