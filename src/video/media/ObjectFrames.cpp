/*
 * Delivers the picture a media project shows at a local sample position.
 * GetVideoFrameFromPhysicalPI checks the file and chooses by media kind: pictures and titles come
 * from the picture project, video from ReadVideoFrame. That turns the position into milliseconds,
 * takes the bitmap from the in-frame cache or the reader, may read following frames ahead, and
 * passes the bitmap through DoYUY2Restore. A bitmap that belongs to no reader frame is wrapped in
 * one before it is returned, and null means there is no picture.
 */
#include "video/media/ObjectFrames.h"

#include <algorithm>
#include <cmath>

#include "core/files/FileHandles.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/log/StopWatch.h"
#include "core/memory/TypedMemory.h"
#include "core/text/TimeFormat.h"
#include "gui/dialogs/requester/AppSettingsIni.h"
#include "model/insert/ImportMedia.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "platform/gdi/DrawDib.h"
#include "platform/win/Mmio.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/geometry/AspectRatio.h"
#include "video/media/FrameReads.h"
#include "video/media/MediaFrameServices.h"
#include "video/media/MediaReaders.h"
#include "video/pictures/PictureObject.h"

namespace {

constexpr const char* kSource = "Video3";
// Memory type of the frames that wrap a bitmap they do not own.
constexpr int32_t kWrapMemoryType = 17;
// The cache flag that marks a preload.
constexpr uint32_t kCacheFlagPreloading = 0x2;

bool IsReversePlay(const PlayListEntry* object) {
  return SFXIsActive(object, FX_REVERSE);
}

// The deinterlacer's switch, read on the first restore of a run.
bool DoYUY2RestoreSwitch() {
  // Kept for the life of the process, so a changed setting takes effect only after a restart.
  static const bool on = ReadAppIniInt("Video", "DoYUY2Restore", 0) != 0;
  return on;
}

// Values beyond 32 bits stick to the nearest limit. The negated test also catches NaN, which ends
// as INT32_MIN.
int32_t MsToLocalSamples(ProjektInfo* media, int64_t ms) {
  const ProjectTimeInfo time = GetProjektTimeInfo(media);
  const double samples = ProjectMsToSamples(&time, static_cast<double>(ms));
  if (!(samples > INT32_MIN && samples < INT32_MAX)) return samples > 0 ? INT32_MAX : INT32_MIN;
  return static_cast<int32_t>(samples);
}

// Starts and stops a timer at once: a cache hit counted as a read.
void CountHit(const char* name) {
  mediaframes::StartTimer(name);
  mediaframes::StopTimer(name);
}

bool ReadStreamInfo(ProjektInfo* media, VideoStreamInfo* info) {
  return ReadProjectReaderInfo(media, info);
}

// Reads the frames that follow into the in-frame cache, for the positions
// where the movie still shows the media project.
void ReadAheadBlock(ProjektInfo* movie, ProjektInfo* media, int64_t t, int32_t arrangement, int32_t blockSize,
                    DWORD cacheMode, const VideoStreamInfo& info) {
  // The step is cut to whole milliseconds: 25 frames a second give 40, 29.97 give 33. Without a
  // usable rate it is 1 ms.
  double duration = info.vsi_FrameRate > 0.0 && info.vsi_FrameRate < 1e6 ? 1000.0 / info.vsi_FrameRate : 1.0;
  const int64_t d = static_cast<int64_t>(duration);
  const ProjectTimeInfo movieTime = GetProjektTimeInfo(movie);
  const double frame = FramesToSamples(&movieTime, 1.0);
  const int32_t arrangementStep = frame > 0 && frame < INT32_MAX ? static_cast<int32_t>(frame) : 0;
  t += d;
  // Counting starts at 1 because the caller has read the first frame. With 25 frames a second, a
  // block of 4 and a movie at 48000 Hz, the reads lie 40, 80 and 120 ms on, and 1920, 3840 and
  // 5760 samples on in the arrangement.
  for (int32_t i = 1; i < blockSize; ++i, t += d) {
    const int64_t position = int64_t{arrangement} + int64_t{i} * arrangementStep;
    if (position > INT32_MAX) break;
    const int32_t at = static_cast<int32_t>(position);
    const int32_t before = mediaframes::GetRenderCount();
    // The count is raised only for the work on this frame and put back at the end of the pass;
    // nothing in between may leave the loop.
    mediaframes::SetRenderCount(before + 1);
    // Takes off the millisecond that forward play adds, so that the cache key is made as for the
    // block's first frame. Reversed objects never read ahead, so the other sign does not occur.
    const int32_t local = MsToLocalSamples(media, t - 1);
    if (!mediaframes::FindInFrameCacheNode(movie, media, local) && IsMediaProjectUsedAt(movie, media, local, at)) {
      PurgeTimerMessages();
      IJXVideoFrame* read = nullptr;
      GetMediaProjectFrame(media, t, &read, 0, cacheMode, true, kSource, __LINE__);
      if (read && read->GetColorLpbi()) {
        mediaframes::PutInFrameIntoCache(movie, media, read->GetColorLpbi(), local, at, 0, false);
        if (!(mediaframes::GetCacheFlags() & kCacheFlagPreloading) && mediaframes::CursorDrawMode() == 1)
          mediaframes::DeliverPlaybackEvents(movie);
      }
      // Given back whether or not the cache took the picture.
      if (read) read->Release();
    }
    mediaframes::SetRenderCount(before);
  }
}

// Has three sources: the reader alone when the cache is off, the cache on a hit, and the reader
// with storing on a miss. Afterwards `readerFrame` tells who holds the bitmap: if it is null, the
// bitmap is the cache's.
IJXVideoFrame* ReadVideoFrame(ProjektInfo* media, int32_t local, int32_t arrangement, PlayListEntry* object,
                              IJXVideoStream* reader, const VideoStreamInfo& info) {
  LONGLONG first = 0;
  reader->GetTimeInfo(JX_TIME_START, JX_UNIT_MS, &first);
  const int64_t t = SamplesToMilliSecondsForGetVideoFrame(object, local);
  // A time before the start of the stream has no picture. The -1 for a missing object ends here
  // too when the stream starts at 0 or later.
  if (t < first) return nullptr;
  const DWORD cacheMode = mediaframes::IsFrameCacheBypassed() ? 2 : 0;
  IJXVideoFrame* readerFrame = nullptr;
  BITMAPINFOHEADER* bitmap = nullptr;
  HRESULT hr = S_OK;
  {
    mediaframes::ScopedStopWatch timing("GetVideoFrame");
    ProjektInfo* movie = FindProjektOfObjectInclTemp(object);
    if (!mediaframes::UseDynamicInFrameCache() || !mediaframes::IsFrameCacheActive(movie)) {
      hr = GetMediaProjectFrame(media, t, &readerFrame, 0, cacheMode, false, kSource, __LINE__);
      if (hr == S_OK && readerFrame) bitmap = readerFrame->GetColorLpbi();
    } else if ((bitmap = mediaframes::GetInFrameFromCache(movie, media, local)) != nullptr) {
      CountHit("BitmapCopy2Cache");
      CountHit("FrameRead");
      CountHit("Decompress");
    } else {
      // The in-frame cache keeps frames for any later render: at their own size.
      const ScopedFrameReadSize wholeSize(SIZE{0, 0});
      const int32_t blockSize = mediaframes::InFrameBlockSize();
      const int64_t span = int64_t{kReadAheadSpanUnit} * (blockSize / 2);
      const int64_t to = std::min<int64_t>(int64_t{arrangement} + span, INT32_MAX);
      // Reading ahead follows the time forwards, so it is left out for reversed objects. The range
      // looked at is half a block of span units, four units for a block of 8, and is limited to 32
      // bits.
      const bool block =
          !IsReversePlay(object) && !HasNoVideoOverlapInRange(movie, arrangement, static_cast<int32_t>(to));
      hr = GetMediaProjectFrame(media, t, &readerFrame, 0, cacheMode, block, kSource, __LINE__);
      if (readerFrame) bitmap = readerFrame->GetColorLpbi();
      if (bitmap && block) {
        BITMAPINFOHEADER* stored =
            mediaframes::PutInFrameIntoCache(movie, media, bitmap, MsToLocalSamples(media, t - 1), arrangement, 0, true);
        // The cache's bitmap takes over and the reader's frame can go. If nothing was stored, the
        // frame must stay, because the bitmap still lies in it.
        if (stored) {
          bitmap = stored;
          readerFrame->Release();
          readerFrame = nullptr;
        }
      }
      // `t` is passed unchanged; ReadAheadBlock adds the first step itself.
      if (block) ReadAheadBlock(movie, media, t, arrangement, blockSize, cacheMode, info);
    }
    // A failure is only logged here. Whether the function gives up depends on the missing bitmap
    // below.
    if (hr != S_OK) {
      TraceLog("%s(%ld): Failed to GetVideoFrame (hr=0x%08lXL) for %s at %ld local samples and %ld arrangement "
               "samples\n",
               kSource, static_cast<long>(__LINE__), static_cast<unsigned long>(hr), media->pi_FileName,
               static_cast<long>(local), static_cast<long>(arrangement));
    }
  }
  if (!bitmap) {
    if (readerFrame) readerFrame->Release();
    return nullptr;
  }
  BITMAPINFOHEADER* restored = nullptr;
  {
    mediaframes::ScopedStopWatch timing("YUY2 Restore");
    restored = DoYUY2Restore(bitmap, media, local, arrangement, object);
  }
  // Another pointer means a new bitmap or none, and the reader's frame is no longer needed in
  // either case. The same pointer means the frame has to stay, as it holds the picture.
  if (restored != bitmap) {
    if (readerFrame) readerFrame->Release();
    return restored ? WrapLpbisInVideoFrame(restored, nullptr, false, kWrapMemoryType) : nullptr;
  }
  if (!readerFrame) return WrapLpbisInVideoFrame(bitmap, nullptr, false, kWrapMemoryType);
  return readerFrame;
}

}  // namespace

// Forward play adds 1 ms because cutting to whole milliseconds can fall into the frame before: at
// 30 frames a second the second frame starts at 33.33 ms, 33 still lies in the first and 34 does
// not. Reversed play takes 1 ms off, but not below 0. So 48000 samples at 48000 Hz give 1001
// forwards and 999 reversed. An object that is not video is only logged and still converted.
int64_t SamplesToMilliSecondsForGetVideoFrame(PlayListEntry* object, int64_t samples) {
  if (!object) {
    TraceLog("%s(%ld) SamplesToMilliSecondsForGetVideoFrame() error: PLE is NULL\n", kSource,
             static_cast<long>(__LINE__));
    return -1;
  }
  if (!object->ple_SourceSample || !(object->ple_SourceSample->si_Kind & SF_VIDEO)) {
    TraceLog("%s(%ld) SamplesToMilliSecondsForGetVideoFrame() warning: PLE is not a video PLE\n", kSource,
             static_cast<long>(__LINE__));
  }
  ProjektInfo* media = object->ple_SourceProjekt;
  if (!media) {
    TraceLog("%s(%ld) SamplesToMilliSecondsForGetVideoFrame() error: PLE has no physical PI\n", kSource,
             static_cast<long>(__LINE__));
    return -1;
  }
  const ProjectTimeInfo time = GetProjektTimeInfo(media);
  const double ms = ProjectSamplesToMs(&time, static_cast<double>(samples));
  // The limits lie just inside the range of int64_t; NaN and values outside become 0 instead of an
  // undefined conversion.
  const int64_t t = ms > -9.2e18 && ms < 9.2e18 ? static_cast<int64_t>(ms) : 0;
  if (!IsReversePlay(object)) return t + 1;
  return t > 0 ? t - 1 : t;
}

IJXVideoFrame* GetVideoFrameFromPhysicalPI(ProjektInfo* media, int32_t local, int32_t arrangement,
                                           PlayListEntry* object) {
  if (!media || media->pi_SampleInfos <= 0 || !FirstTrack(media)) return nullptr;
  const uint32_t kind = MediaKindOf(media);
  if (!kind) return nullptr;
  // A missing file ends the call, except for titles, which are made without one, and for projects
  // whose flag turns the check off.
  if (!(media->pi_Flags2 & PF2_NO_FILE_CHECK)) {
    const CString path = CombinePathString(media->pi_DirName, media->pi_FileName);
    if (!OpenFileHandle(path.GetString(), MMIO_EXIST, FALSE) && !(kind & MEDIA_PROJECT_TITLE)) return nullptr;
  }
  PurgeTimerMessages();
  // Only logged: the frame is still read when the object's source size cannot be found.
  if (object && !UpdatePLESourceResolution(object)) {
    TraceLog("%s(%ld) GetVideoFrameFromPhysicalPI() error: no original size values set in PLE for %s\n", kSource,
             static_cast<long>(__LINE__), media->pi_FileName);
  }
  IJXVideoFrame* frame = nullptr;
  // Here the video bit goes first, so a project that carries both kinds is read through its
  // reader.
  if (kind & MEDIA_PROJECT_VIDEO) {
    IJXVideoStream* reader = GetProjectReader(media);
    VideoStreamInfo info{};
    if (reader && ReadStreamInfo(media, &info)) frame = ReadVideoFrame(media, local, arrangement, object, reader, info);
  } else if (kind & (MEDIA_PROJECT_PICTURE | MEDIA_PROJECT_TITLE)) {
    // Opened on first need and kept in the project; StopProjectReader closes it.
    if (!media->pi_ddVideo) media->pi_ddVideo = DrawDibOpen();
    mediaframes::ScopedStopWatch timing("FrameRead");
    frame = GetPictureProjectVideoFrame(media);
  }
  return frame;
}

// The result has three meanings for the caller: null for no picture, the same pointer for an
// unchanged one, and another pointer for a deinterlaced one.
BITMAPINFOHEADER* DoYUY2Restore(BITMAPINFOHEADER* bitmap, ProjektInfo* media, int32_t local, int32_t arrangement,
                                PlayListEntry* object) {
  (void)arrangement;
  VideoStreamInfo info{};
  if (!bitmap || !media || !GetProjectReader(media) || !ReadStreamInfo(media, &info)) return nullptr;
  const int64_t t = SamplesToMilliSecondsForGetVideoFrame(object, local);
  const double f = info.vsi_FrameRate > 0.0 && info.vsi_FrameRate < 1e6 ? info.vsi_FrameRate : 0.0;
  bool firstField = false;
  if (f > 0.0) {
    const double frameLength = 1000.0 / f;
    const double frameStart = std::floor(static_cast<double>(t) / frameLength) * frameLength;
    const double fieldLength = frameLength / 2.0;
    // Finds the end of the field that `t` lies in the frame for. At 25 frames a second a frame has
    // 40 ms and a field 20: for t = 41 the frame starts at 40, the boundary is 60 and it is the
    // first field; for t = 61 the boundary is still 60 and it is the second.
    const double boundary = std::ceil((frameStart + 1.0) / fieldLength) * fieldLength;
    firstField = static_cast<double>(t) < boundary;
  }
  {
    mediaframes::ScopedStopWatch timing("Commercial Frame Analysis");
    // The analysis gets the position in frames, with the added millisecond taken off: t = 41 at 25
    // frames a second is frame 1.0, and -1 stands for an unknown rate. It comes before the
    // deinterlace test so that it also sees frames that are not deinterlaced.
    mediaframes::FeedRecorderFrameAnalysis(bitmap, f > 0.0 ? static_cast<double>(t - 1) * f / 1000.0 : -1.0);
  }
  // Only the bits above the lowest four choose deinterlacing: 0x20 does, 0x0F does not.
  if (!object || (object->ple_DeinterlaceFlags >> 4) == 0) return bitmap;
  BITMAPINFOHEADER* result = nullptr;
  {
    mediaframes::ScopedStopWatch timing("Source Deinterlace");
    result = mediaframes::DeinterlaceFrame(media, object, bitmap, GetLpbiBits(bitmap), 0, firstField,
                                           DoYUY2RestoreSwitch());
  }
  // When the deinterlacer gives nothing, the picture is shown as it was read.
  return result ? result : bitmap;
}
