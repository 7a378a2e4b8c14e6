// The frames video objects show: read at chosen positions and held against
// ffmpeg's own decode, the media times of forward and reverse objects, the
// in-frame cache with its read ahead where video overlaps, and the coverage
// tests and working-format reads beneath them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "formats/support/ReaderFixtures.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/StaticEffects.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/cache/FrameCacheServices.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/RenderTypes.h"
#include "video/media/FrameReaderIdle.h"
#include "video/media/FrameReads.h"
#include "video/media/MediaFixtures.h"
#include "video/media/ObjectFrames.h"
#include "support/TestSupport.h"

namespace {

using mediatest::MediaTest;
using mediatest::ScriptedReader;

class ObjectFrames : public MediaTest {
 protected:
  // Samples of the media project at a media time in milliseconds.
  static int32_t LocalAt(int64_t ms) { return static_cast<int32_t>(ms * 48); }
};

TEST_F(ObjectFrames, FramesAtChosenPositionsAreTheFramesFfmpegDecodes) {
  const std::string clip = mediatest::ClipPath();
  ASSERT_FALSE(clip.empty());
  readerfix::DecodedPictures reference;
  ASSERT_TRUE(readerfix::FfmpegDecodePictures(clip, mediatest::kClipWidth, mediatest::kClipHeight, reference));
  ASSERT_EQ(reference.pictures.size(), 100u);
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Periods = 48000;
  ProjektInfo* media = OpenMediaFileProject(clip.c_str(), movie, 0, 0, nullptr);
  ASSERT_NE(media, nullptr);
  projekts_.push_back(media);
  PlayListEntry* object = VideoObject(Track(movie, 0), media, 0, 4 * 48000);
  // Out of order, backwards and forwards, across groups of pictures.
  for (int n : {0, 37, 12, 13, 99, 50, 11, 1, 72, 36}) {
    SCOPED_TRACE(n);
    IJXVideoFrame* frame = GetVideoFrameFromPhysicalPI(media, LocalAt(n * 40), n * 1920, object);
    ASSERT_NE(frame, nullptr);
    const std::vector<uint8_t> picture = mediatest::TopDownPicture(frame->GetColorLpbi());
    ASSERT_EQ(picture.size(), reference.pictures[n].size());
    EXPECT_GT(readerfix::Psnr(picture.data(), reference.pictures[n].data(), picture.size()), 40.0);
    // Its neighbour is a different picture: the test could tell them apart.
    const size_t other = n == 99 ? 98 : n + 1;
    EXPECT_LT(readerfix::Psnr(picture.data(), reference.pictures[other].data(), picture.size()), 30.0);
    frame->Release();
  }
}

TEST_F(ObjectFrames, MediaTimesOfForwardAndReverseObjects) {
  ProjektInfo* media = MediaWithReader(new ScriptedReader());
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = VideoObject(Track(movie, 0), media, 0, 48000);
  struct Case {
    int64_t samples;
    bool reverse;
    int64_t ms;
  } cases[] = {{0, false, 1}, {0, true, 0}, {48, false, 2}, {48, true, 0}, {4800, false, 101}, {4800, true, 99},
               {47, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.samples) + (c.reverse ? " reverse" : " forward"));
    if (c.reverse) SFXSetActive(object, FX_REVERSE);
    else SFXSetPassive(object, FX_REVERSE);
    EXPECT_EQ(SamplesToMilliSecondsForGetVideoFrame(object, c.samples), c.ms);
  }
  EXPECT_EQ(SamplesToMilliSecondsForGetVideoFrame(nullptr, 0), -1);
  object->ple_SourceProjekt = nullptr;
  EXPECT_EQ(SamplesToMilliSecondsForGetVideoFrame(object, 0), -1);
  object->ple_SourceProjekt = media;
}

TEST_F(ObjectFrames, NothingIsReadBeforeTheStreamsFirstTimeOrWithoutAFile) {
  auto* reader = new ScriptedReader();
  reader->startMs = 500;
  ProjektInfo* media = MediaWithReader(reader);
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = VideoObject(Track(movie, 0), media, 0, 4 * 48000);
  EXPECT_EQ(GetVideoFrameFromPhysicalPI(media, LocalAt(400), 0, object), nullptr);
  EXPECT_EQ(reader->frameCalls, 0);
  IJXVideoFrame* frame = GetVideoFrameFromPhysicalPI(media, LocalAt(600), 0, object);
  ASSERT_NE(frame, nullptr);
  frame->Release();
  EXPECT_EQ(reader->asked, std::vector<LONGLONG>{601});
  // A media project whose file is gone gives no frame and asks no reader.
  media->pi_Flags2 &= ~PF2_NO_FILE_CHECK;
  EXPECT_EQ(GetVideoFrameFromPhysicalPI(media, LocalAt(600), 0, object), nullptr);
  EXPECT_EQ(reader->frameCalls, 1);
  EXPECT_EQ(GetVideoFrameFromPhysicalPI(nullptr, 0, 0, object), nullptr);
}

// A frame cache that remembers what is stored, standing in for the render
// core's caches.
struct FakeInFrameCache {
  bool active = true;
  bool dynamic = true;
  int block = 4;
  std::map<int32_t, BITMAPINFOHEADER*> nodes;  // by local position
  std::vector<std::pair<int32_t, int32_t>> stores;  // local, arrangement
  int calls = 0;

  ~FakeInFrameCache() {
    for (auto& [local, bitmap] : nodes) FreeLpbiBlock(bitmap, MEMTYPE_VIDEO_CACHE);
  }
  static FakeInFrameCache*& Current() {
    static FakeInFrameCache* current = nullptr;
    return current;
  }
  void Install() {
    Current() = this;
    MediaFrameServiceSlot().Update([](MediaFrameServices& links) {
      links.isFrameCacheActive = [](ProjektInfo*) {
        ++Current()->calls;
        return Current()->active;
      };
      links.useDynamicInFrameCache = [] { return Current()->dynamic; };
      links.inFrameBlockSize = [] { return Current()->block; };
      links.getInFrameFromCache = [](ProjektInfo*, ProjektInfo*, int32_t local) -> BITMAPINFOHEADER* {
        ++Current()->calls;
        auto at = Current()->nodes.find(local);
        return at == Current()->nodes.end() ? nullptr : at->second;
      };
      links.putInFrameIntoCache = [](ProjektInfo*, ProjektInfo*, const BITMAPINFOHEADER* bitmap, int32_t local,
                                     int32_t arrangement, int32_t, bool) -> BITMAPINFOHEADER* {
        ++Current()->calls;
        Current()->stores.emplace_back(local, arrangement);
        BITMAPINFOHEADER* copy = CloneLpbi(bitmap, GetLpbiBits(bitmap), MEMTYPE_VIDEO_CACHE);
        if (BITMAPINFOHEADER*& slot = Current()->nodes[local]) FreeLpbiBlock(slot, MEMTYPE_VIDEO_CACHE);
        Current()->nodes[local] = copy;
        return copy;
      };
      links.findInFrameCacheNode = [](ProjektInfo*, ProjektInfo*, int32_t local) {
        ++Current()->calls;
        return Current()->nodes.count(local) > 0;
      };
    });
  }
};

TEST_F(ObjectFrames, OverlappingVideoReadsABlockAheadIntoTheInFrameCache) {
  auto* reader = new ScriptedReader();
  reader->info.vsi_FrameRate = 25.0;
  reader->info.vsi_Mask = VSI_FRAMERATE;
  ProjektInfo* media = MediaWithReader(reader);
  ProjektInfo* other = MediaWithReader(new ScriptedReader());
  ProjektInfo* movie = NewMovie(2);
  movie->pi_Periods = 48000;
  movie->pi_FrameRate = 25.0;
  movie->pi_RangeInfo.ri_Left = 0;
  movie->pi_RangeInfo.ri_Right = 10 * 48000;
  PlayListEntry* object = VideoObject(Track(movie, 0), media, 0, 10 * 48000);
  VideoObject(Track(movie, 1), other, 0, 10 * 48000);
  FakeInFrameCache cache;
  cache.Install();

  IJXVideoFrame* frame = GetVideoFrameFromPhysicalPI(media, LocalAt(400), 400 * 48, object);
  ASSERT_NE(frame, nullptr);
  // The frame at 401 ms and the three after it, 40 ms and one movie frame
  // (1920 samples) apart; the first is shown from its cached copy.
  EXPECT_EQ(reader->asked, (std::vector<LONGLONG>{401, 441, 481, 521}));
  ASSERT_EQ(cache.stores.size(), 4u);
  EXPECT_EQ(cache.stores[0], std::make_pair(LocalAt(400), 400 * 48));
  EXPECT_EQ(cache.stores[1], std::make_pair(LocalAt(440), 400 * 48 + 1920));
  EXPECT_EQ(cache.stores[3], std::make_pair(LocalAt(520), 400 * 48 + 3 * 1920));
  EXPECT_EQ(frame->GetColorLpbi(), cache.nodes[LocalAt(400)]);
  frame->Release();

  // The next frame is a hit: the frame wraps the cached bitmap, no read.
  frame = GetVideoFrameFromPhysicalPI(media, LocalAt(440), 440 * 48, object);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetColorLpbi(), cache.nodes[LocalAt(440)]);
  EXPECT_EQ(reader->frameCalls, 4);
  frame->Release();  // the cache keeps its bitmap
  EXPECT_NE(cache.nodes[LocalAt(440)], nullptr);
}

TEST_F(ObjectFrames, NoBlockAheadForReversePlayOrWithoutOverlap) {
  auto* reader = new ScriptedReader();
  reader->info.vsi_FrameRate = 25.0;
  reader->info.vsi_Mask = VSI_FRAMERATE;
  ProjektInfo* media = MediaWithReader(reader);
  ProjektInfo* movie = NewMovie(2);
  movie->pi_FrameRate = 25.0;
  movie->pi_RangeInfo.ri_Right = 10 * 48000;
  PlayListEntry* object = VideoObject(Track(movie, 0), media, 0, 10 * 48000);
  // The other video object only touches this one's end: no overlap.
  VideoObject(Track(movie, 1), MediaWithReader(new ScriptedReader()), 10 * 48000, 20 * 48000);
  FakeInFrameCache cache;
  cache.Install();
  IJXVideoFrame* frame = GetVideoFrameFromPhysicalPI(media, LocalAt(400), 400 * 48, object);
  ASSERT_NE(frame, nullptr);
  frame->Release();
  EXPECT_EQ(reader->frameCalls, 1);
  EXPECT_TRUE(cache.stores.empty());

  // Overlapping, but playing backwards.
  VideoObject(Track(movie, 1), MediaWithReader(new ScriptedReader()), 0, 48000);
  SFXSetActive(object, FX_REVERSE);
  frame = GetVideoFrameFromPhysicalPI(media, LocalAt(400), 400 * 48, object);
  ASSERT_NE(frame, nullptr);
  frame->Release();
  EXPECT_EQ(reader->frameCalls, 2);
  EXPECT_TRUE(cache.stores.empty());

  // With the dynamic in-frame cache off, the cache is never asked.
  cache.dynamic = false;
  cache.calls = 0;
  frame = GetVideoFrameFromPhysicalPI(media, LocalAt(400), 400 * 48, object);
  ASSERT_NE(frame, nullptr);
  frame->Release();
  EXPECT_EQ(cache.calls, 0);
}

TEST_F(ObjectFrames, DeinterlacedFramesAndTheRecordersAnalysisGetTheReadFrame) {
  auto* reader = new ScriptedReader();
  reader->info.vsi_FrameRate = 25.0;
  reader->info.vsi_Mask = VSI_FRAMERATE;
  ProjektInfo* media = MediaWithReader(reader);
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = VideoObject(Track(movie, 0), media, 0, 4 * 48000);
  static BITMAPINFOHEADER* deinterlaced = nullptr;
  static std::vector<std::pair<double, bool>> seen;
  deinterlaced = CreateLpbi(16, 8, 24, MEMTYPE_VIDEO_CACHE);
  seen.clear();
  MediaFrameServiceSlot().Update([](MediaFrameServices& links) {
    links.feedRecorderFrameAnalysis = [](BITMAPINFOHEADER*, double frame) { seen.emplace_back(frame, false); };
    links.deinterlaceFrame = [](ProjektInfo*, PlayListEntry*, BITMAPINFOHEADER*, BYTE*, int32_t, bool first,
                                bool) -> BITMAPINFOHEADER* {
      seen.emplace_back(-1, first);
      return deinterlaced;
    };
  });
  // Without a method the frame stays; it is analysed as frame 10.
  IJXVideoFrame* frame = GetVideoFrameFromPhysicalPI(media, LocalAt(400), 0, object);
  ASSERT_NE(frame, nullptr);
  EXPECT_NE(frame->GetColorLpbi(), deinterlaced);
  frame->Release();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_DOUBLE_EQ(seen[0].first, 10.0);
  // With one, the result wraps the deinterlacer's bitmap; 401 ms lies in the
  // first field of the frame at 400 ms (fields of 20 ms).
  object->ple_DeinterlaceFlags = 0x10;
  frame = GetVideoFrameFromPhysicalPI(media, LocalAt(400), 0, object);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetColorLpbi(), deinterlaced);
  frame->Release();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(seen[2].second);
  frame = GetVideoFrameFromPhysicalPI(media, LocalAt(425), 0, object);
  ASSERT_NE(frame, nullptr);
  frame->Release();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_FALSE(seen[4].second);
  FreeLpbiBlock(deinterlaced, MEMTYPE_VIDEO_CACHE);
  deinterlaced = nullptr;
}

// A scripted reader that can reduce its frames, keeping the sizes it was
// asked for ({0, 0} for a plain GetFrame).
class SizingReader : public ScriptedReader, public IJXVideoStreamOutputSize {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv && riid == IID_IJXVideoStreamOutputSize) {
      *ppv = static_cast<IJXVideoStreamOutputSize*>(this);
      AddRef();
      return S_OK;
    }
    return ScriptedReader::QueryInterface(riid, ppv);
  }
  ULONG AddRef() override { return ScriptedReader::AddRef(); }
  ULONG Release() override { return ScriptedReader::Release(); }
  HRESULT GetFrame(DWORD mode, LONGLONG position, const GUID* subtype, LONG pitch, IJXVideoFrame** frame) override {
    sizes.push_back({0, 0});
    return ScriptedReader::GetFrame(mode, position, subtype, pitch, frame);
  }
  HRESULT GetFrameAtSize(DWORD mode, LONGLONG position, const GUID* subtype, LONG pitch, LONG w, LONG h,
                         IJXVideoFrame** frame) override {
    sizes.push_back({w, h});
    return ScriptedReader::GetFrame(mode, position, subtype, pitch, frame);
  }
  std::vector<std::pair<LONG, LONG>> sizes;
};

TEST_F(ObjectFrames, FramesReadDirectlyComeAtTheSizeAskedForOnTheThread) {
  auto* reader = new SizingReader();
  reader->info.vsi_FrameRate = 25.0;
  reader->info.vsi_Mask = VSI_FRAMERATE;
  ProjektInfo* media = MediaWithReader(reader);
  ProjektInfo* movie = NewMovie(2);
  movie->pi_Periods = 48000;
  movie->pi_FrameRate = 25.0;
  movie->pi_RangeInfo.ri_Right = 10 * 48000;
  PlayListEntry* object = VideoObject(Track(movie, 0), media, 0, 10 * 48000);
  auto read = [&] {
    IJXVideoFrame* frame = GetVideoFrameFromPhysicalPI(media, LocalAt(400), 400 * 48, object);
    ASSERT_NE(frame, nullptr);
    frame->Release();
  };
  using Sizes = std::vector<std::pair<LONG, LONG>>;
  read();
  {
    const ScopedFrameReadSize reduced(SIZE{8, 4});
    read();
    {
      const ScopedFrameReadSize whole(SIZE{0, 0});
      read();
    }
    read();
  }
  read();
  EXPECT_EQ(reader->sizes, (Sizes{{0, 0}, {8, 4}, {0, 0}, {8, 4}, {0, 0}}));

  // While the recorder's window is open its analysis takes whole frames.
  static bool recorderOpen = true;
  MediaFrameServiceSlot().Update(
      [](MediaFrameServices& links) { links.isRecorderWindowActive = [] { return recorderOpen; }; });
  reader->sizes.clear();
  {
    const ScopedFrameReadSize reduced(SIZE{8, 4});
    read();
    recorderOpen = false;
    read();
  }
  EXPECT_EQ(reader->sizes, (Sizes{{0, 0}, {8, 4}}));

  // Frames read for the in-frame cache (video overlapping) serve any later
  // render: whole.
  VideoObject(Track(movie, 1), MediaWithReader(new ScriptedReader()), 0, 10 * 48000);
  FakeInFrameCache cache;
  cache.Install();
  reader->sizes.clear();
  {
    const ScopedFrameReadSize reduced(SIZE{8, 4});
    read();
  }
  ASSERT_FALSE(cache.stores.empty());
  EXPECT_EQ(reader->sizes, Sizes(cache.stores.size(), {0, 0}));
}

class FrameCoverage : public MediaTest {};

TEST_F(FrameCoverage, CountingOverlapAndUse) {
  ProjektInfo* movie = NewMovie(3);
  movie->pi_FrameRate = 25.0;
  movie->pi_RangeInfo.ri_Left = 0;
  movie->pi_RangeInfo.ri_Right = 9600;
  ProjektInfo* media = MediaWithReader(new ScriptedReader());
  ProjektInfo* other = MediaWithReader(new ScriptedReader());
  const int32_t frame = movie->pi_Periods / 25;
  VideoObject(Track(movie, 0), media, 0, 4 * frame);
  VideoObject(Track(movie, 1), other, 4 * frame, 8 * frame);  // touches: no overlap
  // An audio object never counts.
  AddObject(Track(movie, 2), 0, 8 * frame, NewSource(SF_WAVE | SF_STEREO), nullptr);
  EXPECT_EQ(CountVideoObjectsAt(movie, 0), 1);
  EXPECT_EQ(CountVideoObjectsAt(movie, 4 * frame), 1);
  EXPECT_EQ(CountVideoObjectsAt(movie, 8 * frame), 0);
  EXPECT_TRUE(HasNoVideoOverlapInRange(movie, 0, 8 * frame));
  // One frame of overlap, in the middle of the range.
  VideoObject(Track(movie, 2), other, 5 * frame, 6 * frame);
  EXPECT_FALSE(HasNoVideoOverlapInRange(movie, 0, 8 * frame));
  EXPECT_TRUE(HasNoVideoOverlapInRange(movie, 6 * frame, 8 * frame));
  EXPECT_TRUE(HasNoVideoOverlapInRange(movie, 0, 5 * frame));
  // Overloaded caches count as no overlap and no use.
  MediaFrameServiceSlot().Update([](MediaFrameServices& links) { links.isFrameCacheOverloaded = [] { return true; }; });
  EXPECT_TRUE(HasNoVideoOverlapInRange(movie, 0, 8 * frame));
  EXPECT_FALSE(IsMediaProjectUsedAt(movie, media, 0, 0));
  MediaFrameServiceSlot().Update([](MediaFrameServices& links) { links.isFrameCacheOverloaded = nullptr; });
  // Use inside the movie's range, both bounds included.
  movie->pi_RangeInfo.ri_Right = 2 * frame;
  EXPECT_TRUE(IsMediaProjectUsedAt(movie, media, 0, 2 * frame));
  EXPECT_FALSE(IsMediaProjectUsedAt(movie, media, 0, 2 * frame + 1));
  EXPECT_FALSE(IsMediaProjectUsedAt(movie, other, 0, frame));
  EXPECT_EQ(CountVideoObjectsAt(nullptr, 0), 0);
}

// The working format the engine asks frames in, against what readers deliver.
TEST_F(FrameCoverage, WorkingFormatAgainstTheReadersFrames) {
  static MediaWorkingFormat format;
  static int resets = 0;
  MediaFrameServiceSlot().Update([](MediaFrameServices& links) {
    links.getWorkingFormat = [](MediaWorkingFormat* out) {
      *out = format;
      return true;
    };
    links.resetWorkingFormat = [] {
      ++resets;
      format = MediaWorkingFormat{};
    };
  });
  auto* reader = new ScriptedReader();
  ProjektInfo* media = MediaWithReader(reader);
  media->pi_Res[0] = 16;
  media->pi_Res[1] = 8;
  struct Case {
    const char* name;
    DWORD fourcc;
    DWORD delivered;
    HRESULT result;
    bool reset;
    GUID asked;
  } cases[] = {
      {"YUY2 asked, RGB24 delivered: reset, fine", JX_FOURCC_YUY2, BI_RGB, S_OK, true, MEDIASUBTYPE_YUY2},
      {"YUY2 asked, YV12 delivered: refused", JX_FOURCC_YUY2, JX_FOURCC_YV12, E_FAIL, true, MEDIASUBTYPE_YUY2},
      {"YUY2 asked and delivered", JX_FOURCC_YUY2, JX_FOURCC_YUY2, S_OK, false, MEDIASUBTYPE_YUY2},
      {"YV12 asked", JX_FOURCC_YV12, JX_FOURCC_YV12, S_OK, false, MEDIASUBTYPE_YV12},
      {"RGB", 0, BI_RGB, S_OK, false, MEDIASUBTYPE_RGB24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    format = MediaWorkingFormat{16, 8, 32, c.fourcc, 16};
    resets = 0;
    reader->frameCompression = c.delivered;
    const LONG yuvBefore = GetYuvFrameReadCount();
    IJXVideoFrame* frame = nullptr;
    EXPECT_EQ(GetMediaProjectFrame(media, 100, &frame, 0, 0, false, "test", __LINE__), c.result);
    EXPECT_EQ(reader->lastSubtype, c.asked);
    EXPECT_EQ(resets > 0, c.reset);
    EXPECT_EQ(frame != nullptr, c.result == S_OK);
    EXPECT_EQ(GetYuvFrameReadCount() - yuvBefore, c.result == S_OK && !c.reset && c.fourcc ? 1 : 0);
    if (frame) frame->Release();
  }
  // A working format of another size, or a reset asked for: RGB24.
  format = MediaWorkingFormat{720, 576, 1440, JX_FOURCC_YUY2, 16};
  reader->frameCompression = BI_RGB;
  IJXVideoFrame* frame = nullptr;
  EXPECT_EQ(GetMediaProjectFrame(media, 100, &frame, 0, 0, false, "test", __LINE__), S_OK);
  EXPECT_EQ(reader->lastSubtype, MEDIASUBTYPE_RGB24);
  frame->Release();
  EXPECT_EQ(GetMediaProjectFrame(nullptr, 100, &frame, 0, 0, false, "test", __LINE__), E_POINTER);
  EXPECT_EQ(GetMediaProjectFrame(media, 100, nullptr, 0, 0, false, "test", __LINE__), E_POINTER);
  ProjektInfo* without = MediaWithReader(nullptr);
  EXPECT_EQ(GetMediaProjectFrame(without, 100, &frame, 0, 0, false, "test", __LINE__), E_INVALIDARG);
}

// A reader that refuses the working format's subtype is asked again in RGB24:
// the clip shows, and the working format is reset as when a reader hands RGB
// on its own, so that the next read asks RGB24 at once. A reader that refuses
// RGB24 too leaves the working format standing.
TEST_F(FrameCoverage, AReaderThatRefusesTheWorkingFormatGivesTheFrameInRgb) {
  static MediaWorkingFormat format;
  MediaFrameServiceSlot().Update([](MediaFrameServices& links) {
    links.getWorkingFormat = [](MediaWorkingFormat* out) {
      *out = format;
      return true;
    };
    links.resetWorkingFormat = [] { format = MediaWorkingFormat{}; };
  });
  auto* reader = new ScriptedReader();
  reader->onlyRgb = true;
  ProjektInfo* media = MediaWithReader(reader);
  media->pi_Res[0] = 16;
  media->pi_Res[1] = 8;
  const struct {
    DWORD fourcc;
    GUID subtype;
  } formats[] = {{JX_FOURCC_YUY2, MEDIASUBTYPE_YUY2}, {JX_FOURCC_YV12, MEDIASUBTYPE_YV12}};
  for (const auto& c : formats) {
    SCOPED_TRACE(c.fourcc == JX_FOURCC_YUY2 ? "YUY2" : "YV12");
    format = MediaWorkingFormat{16, 8, 32, c.fourcc, 16};
    reader->subtypes.clear();
    const LONG yuvBefore = GetYuvFrameReadCount();
    IJXVideoFrame* frame = nullptr;
    ASSERT_EQ(GetMediaProjectFrame(media, 100, &frame, 0, 0, false, "test", __LINE__), S_OK);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetColorLpbi()->biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(frame->GetColorLpbi()->biBitCount, 24);
    EXPECT_EQ(frame->GetColorBits()[0], 2) << "the frame at 100 ms";
    frame->Release();
    EXPECT_EQ(reader->subtypes, (std::vector<GUID>{c.subtype, MEDIASUBTYPE_RGB24}));
    EXPECT_EQ(format.fourcc, 0u) << "the working format is reset";
    EXPECT_EQ(GetYuvFrameReadCount(), yuvBefore);
    ASSERT_EQ(GetMediaProjectFrame(media, 200, &frame, 0, 0, false, "test", __LINE__), S_OK);
    frame->Release();
    EXPECT_EQ(reader->subtypes.size(), 3u);
    EXPECT_EQ(reader->subtypes.back(), MEDIASUBTYPE_RGB24);
  }
  // Refused in every subtype: the reader's answer, and the format stands.
  reader->frameResult = E_FAIL;
  format = MediaWorkingFormat{16, 8, 32, JX_FOURCC_YUY2, 16};
  IJXVideoFrame* frame = nullptr;
  EXPECT_EQ(GetMediaProjectFrame(media, 100, &frame, 0, 0, false, "test", __LINE__), E_FAIL);
  EXPECT_EQ(frame, nullptr);
  EXPECT_EQ(format.fourcc, JX_FOURCC_YUY2);
}

// A frame that fails for another cause than the subtype (a damaged or missing
// frame) is asked of the reader once, and the working format stands.
TEST_F(FrameCoverage, AFrameThatFailsForAnotherCauseIsAskedOnce) {
  static MediaWorkingFormat format;
  MediaFrameServiceSlot().Update([](MediaFrameServices& links) {
    links.getWorkingFormat = [](MediaWorkingFormat* out) {
      *out = format;
      return true;
    };
    links.resetWorkingFormat = [] { format = MediaWorkingFormat{}; };
  });
  auto* reader = new ScriptedReader();
  ProjektInfo* media = MediaWithReader(reader);
  media->pi_Res[0] = 16;
  media->pi_Res[1] = 8;
  for (const HRESULT failure : {E_FAIL, VFW_E_NOT_FOUND}) {
    SCOPED_TRACE(failure);
    reader->frameResult = failure;
    reader->subtypes.clear();
    format = MediaWorkingFormat{16, 8, 32, JX_FOURCC_YUY2, 16};
    IJXVideoFrame* frame = nullptr;
    EXPECT_EQ(GetMediaProjectFrame(media, 100, &frame, 0, 0, false, "test", __LINE__), failure);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(reader->subtypes, (std::vector<GUID>{MEDIASUBTYPE_YUY2}));
    EXPECT_EQ(format.fourcc, JX_FOURCC_YUY2);
  }
}

// The program's clip reader knows no YV12: in a working format of YV12 of the
// clip's size, a video object shows the clip's own picture.
TEST_F(FrameCoverage, AClipInAWorkingFormatItsReaderRefusesShowsItsPicture) {
  static MediaWorkingFormat format;
  MediaFrameServiceSlot().Update([](MediaFrameServices& links) {
    links.getWorkingFormat = [](MediaWorkingFormat* out) {
      *out = format;
      return true;
    };
    links.resetWorkingFormat = [] { format = MediaWorkingFormat{}; };
  });
  const std::string clip = mediatest::ClipPath();
  ASSERT_FALSE(clip.empty());
  readerfix::DecodedPictures reference;
  ASSERT_TRUE(readerfix::FfmpegDecodePictures(clip, mediatest::kClipWidth, mediatest::kClipHeight, reference));
  ASSERT_EQ(reference.pictures.size(), 100u);
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Periods = 48000;
  ProjektInfo* media = OpenMediaFileProject(clip.c_str(), movie, 0, 0, nullptr);
  ASSERT_NE(media, nullptr);
  projekts_.push_back(media);
  PlayListEntry* object = VideoObject(Track(movie, 0), media, 0, 4 * 48000);
  for (int n : {37, 38}) {
    SCOPED_TRACE(n);
    format = MediaWorkingFormat{mediatest::kClipWidth, mediatest::kClipHeight, mediatest::kClipWidth,
                                JX_FOURCC_YV12, 12};
    IJXVideoFrame* frame = GetVideoFrameFromPhysicalPI(media, n * 40 * 48, n * 1920, object);
    ASSERT_NE(frame, nullptr);
    const std::vector<uint8_t> picture = mediatest::TopDownPicture(frame->GetColorLpbi());
    ASSERT_EQ(picture.size(), reference.pictures[n].size());
    EXPECT_GT(readerfix::Psnr(picture.data(), reference.pictures[n].data(), picture.size()), 40.0);
    frame->Release();
  }
}

// The playback mode's working format gives its line in pixels; a clip of
// that size is read in it, each row that many pixels of two bytes apart.
TEST_F(FrameCoverage, AClipOfTheWorkingFormatsSizeIsReadInYuy2AtItsLineWidth) {
  static MediaWorkingFormat format;
  MediaFrameServiceSlot().Update([](MediaFrameServices& links) {
    links.getWorkingFormat = [](MediaWorkingFormat* out) {
      *out = format;
      return true;
    };
    links.resetWorkingFormat = [] { format = MediaWorkingFormat{}; };
  });
  const std::string clip = mediatest::ClipPath();
  ASSERT_FALSE(clip.empty());
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Periods = 48000;
  ProjektInfo* media = OpenMediaFileProject(clip.c_str(), movie, 0, 0, nullptr);
  ASSERT_NE(media, nullptr);
  projekts_.push_back(media);
  ASSERT_EQ(media->pi_Res[0], mediatest::kClipWidth);
  IJXVideoFrame* packed = nullptr;
  ASSERT_EQ(GetProjectReader(media)->GetFrame(JX_SEEK_MS, 500, &MEDIASUBTYPE_YUY2, 0, &packed), S_OK);
  const size_t row = 2 * mediatest::kClipWidth;
  const BYTE* expected = packed->GetColorBits();
  for (LONG line : {LONG{mediatest::kClipWidth}, LONG{mediatest::kClipWidth + 32}}) {
    SCOPED_TRACE("line of " + std::to_string(line) + " pixels");
    format = MediaWorkingFormat{mediatest::kClipWidth, mediatest::kClipHeight, line, JX_FOURCC_YUY2, 16};
    IJXVideoFrame* frame = nullptr;
    ASSERT_EQ(GetMediaProjectFrame(media, 500, &frame, 0, 0, false, "test", __LINE__), S_OK);
    ASSERT_NE(frame, nullptr);
    const BITMAPINFOHEADER* header = frame->GetColorLpbi();
    EXPECT_EQ(header->biCompression, JX_FOURCC_YUY2);
    EXPECT_EQ(header->biSizeImage, static_cast<DWORD>(2 * line * mediatest::kClipHeight));
    EXPECT_EQ(format.fourcc, JX_FOURCC_YUY2) << "the working format stands";
    for (int y = 0; y < mediatest::kClipHeight; ++y)
      ASSERT_EQ(0, std::memcmp(frame->GetColorBits() + static_cast<size_t>(2 * line) * y, expected + row * y, row))
          << "row " << y;
    frame->Release();
  }
  packed->Release();
}

// As the program installs them: the working format is the render core's,
// the in-frame cache settings are the frame caches', and the frame caches
// count video objects with the coverage test itself.
TEST_F(FrameCoverage, TheRenderCoreAndTheFrameCachesAreWiredIn) {
  InstallMediaFrameProviders();
  ProjektInfo* movie = NewMovie(2);
  ProjektInfo* media = MediaWithReader(new ScriptedReader());
  VideoObject(Track(movie, 0), media, 0, 48000);
  VideoObject(Track(movie, 1), media, 24000, 48000);
  EXPECT_EQ(CountVideoObjectsAt(movie, 30000), 2);
  EXPECT_EQ(CountVideoObjectsAt(movie, 100), 1);
  CVideoFormat& format = GetVideoFormat();
  const CVideoFormat saved = format;
  format.width = 16;
  format.height = 8;
  format.pitchWidth = 32;
  format.fourcc = JX_FOURCC_YUY2;
  format.bitsPerPixel = 16;
  const MediaWorkingFormat seen = mediaframes::GetWorkingFormat();
  EXPECT_EQ(seen.width, 16);
  EXPECT_EQ(seen.height, 8);
  EXPECT_EQ(seen.pitchWidth, 32);
  EXPECT_EQ(seen.fourcc, JX_FOURCC_YUY2);
  mediaframes::ResetWorkingFormat();
  EXPECT_TRUE(format.IsPlainRGB24());
  format = saved;
  EXPECT_EQ(mediaframes::UseDynamicInFrameCache(), GetFrameCacheSettings().useDynamicInFrameCache != 0);
  EXPECT_EQ(mediaframes::InFrameBlockSize(), GetFrameCacheSettings().inFrameBlockSize);
  EXPECT_FALSE(mediaframes::IsFrameCacheBypassed());
  // A frame read with the caches idle goes straight to the reader.
  IJXVideoFrame* frame = GetVideoFrameFromPhysicalPI(media, 4800, 4800, ObjectOfNode(FirstNode(&Track(movie, 0)->si_PlayListEntryList)));
  ASSERT_NE(frame, nullptr);
  frame->Release();
}

}  // namespace

namespace {

// The left edge of the beach clip's sun in a top-down B, G, R picture, as a
// share of the width: the first yellow pixel on the row through the sun's
// middle (-1 when none is yellow).
double SunLeftShare(const std::vector<uint8_t>& picture, int width, int height) {
  if (width <= 0 || height <= 0 || picture.size() < static_cast<size_t>(width) * height * 3) return -1.0;
  const int row = height / 8 + std::max(1, height / 6) / 2;
  for (int x = 0; x < width; ++x) {
    const uint8_t* p = &picture[(static_cast<size_t>(row) * width + x) * 3];
    if (p[2] > 200 && p[1] > 170 && p[0] < 140) return static_cast<double>(x) / width;
  }
  return -1.0;
}

}  // namespace

// The filmstrip's own read: each cell asks the media frame table for the
// frame at its time with no tolerance, and gets that frame, not the first.
TEST_F(ObjectFrames, TheStripsFrameReadsShowTheSunWhereFfmpegDecodesIt) {
  const std::string clip = (jxtest::ScratchDir("strip-beach") / "beach.avi").string();
  readerfix::VideoRecipe recipe;
  recipe.frames = 100;
  recipe.width = 320;
  recipe.height = 240;
  recipe.beach = true;
  ASSERT_TRUE(readerfix::WriteVideo(clip, recipe));
  readerfix::DecodedPictures reference;
  ASSERT_TRUE(readerfix::FfmpegDecodePictures(clip, recipe.width, recipe.height, reference));
  ASSERT_EQ(reference.pictures.size(), 100u);
  ProjektInfo* movie = NewMovie(1);
  movie->pi_Periods = 48000;
  ProjektInfo* media = OpenMediaFileProject(clip.c_str(), movie, 0, 0, nullptr);
  ASSERT_NE(media, nullptr);
  projekts_.push_back(media);
  const std::vector<int> frames{7, 50, 0, 99, 25, 73};
  for (int n : frames) {
    // ffmpeg's own decode: the sun crosses the sky, in the middle at frame 50.
    EXPECT_NEAR(SunLeftShare(reference.pictures[n], recipe.width, recipe.height), n * 280.0 / 99 / 320, 0.01) << n;
  }
  // The strip's read: queued on the frame reader (the nearest stored frame
  // answers meanwhile), then asked again once the frames have arrived.
  {
    jxtest::FrameReaderIdle idle;
    for (int n : frames) {
      BITMAPINFOHEADER* frame = nullptr;
      FetchMediaFrameArgs(&frame, media, int64_t{n} * 40 + 1, 0, nullptr, MFR_READ_MISSING | MFR_NEAREST_ANY,
                          MEDIA_FRAME_THUMBNAIL, 0);
    }
    ASSERT_TRUE(idle.Wait());
  }
  for (DWORD flags : {DWORD{MFR_READ_MISSING | MFR_NEAREST_ANY}, DWORD{MFR_READ_NOW | MFR_READ_MISSING}}) {
    for (int n : frames) {
      SCOPED_TRACE(testing::Message() << "flags " << flags << ", frame " << n);
      const double expected = SunLeftShare(reference.pictures[n], recipe.width, recipe.height);
      BITMAPINFOHEADER* frame = nullptr;
      ASSERT_EQ(S_OK, FetchMediaFrameArgs(&frame, media, int64_t{n} * 40 + 1, 0, nullptr, flags,
                                          MEDIA_FRAME_THUMBNAIL, 0));
      ASSERT_NE(frame, nullptr);
      const std::vector<uint8_t> picture = mediatest::TopDownPicture(frame);
      EXPECT_NEAR(SunLeftShare(picture, frame->biWidth, std::abs(frame->biHeight)), expected, 0.02);
    }
  }
  RemoveMediaFrames(nullptr, MEDIA_FRAME_THUMBNAIL);
}
