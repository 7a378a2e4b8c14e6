// The frames kept of media projects: thumbnail sizes, the frame table's
// slots, the media frame cache with its tolerance, its one engine frame and
// its limit, and requests read at once (the frame reader switched off).
#include <gtest/gtest.h>

#include "gui/dialogs/requester/AppSettingsIni.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/media/FrameReaderThread.h"
#include "video/media/MediaFixtures.h"

namespace {

using mediatest::MediaTest;
using mediatest::ScriptedReader;

class MediaFrameTable : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    // Read at once: the frame reader has its own tests.
    ASSERT_TRUE(WriteAppIniInt("system", "ThreadedArrangerHandlingFlags", 0));
  }
  void TearDown() override {
    RemoveMediaFrames(nullptr, MEDIA_FRAME_THUMBNAIL);
    RemoveMediaFrames(nullptr, MEDIA_FRAME_ENGINE);
    MediaTest::TearDown();
  }
  // A scripted video of 25 frames per second, 4 s long.
  ProjektInfo* Video(ScriptedReader** out = nullptr) {
    auto* reader = new ScriptedReader();
    reader->info.vsi_FrameRate = 25.0;
    reader->info.vsi_Mask = VSI_FRAMERATE | VSI_FRAME;
    reader->info.vsi_Frame = {0, 0, 16, 8};
    if (out) *out = reader;
    ProjektInfo* media = MediaWithReader(reader);
    EXPECT_TRUE(BuildFrameTable(media));
    return media;
  }
  static BITMAPINFOHEADER* Picture(LONG w, LONG h) { return CreateLpbi(w, h, 24, MEMTYPE_VIDEO_CACHE); }
};

TEST_F(MediaFrameTable, ThumbnailSizesFollowTheSettings) {
  struct Case {
    int width;   // INT_MIN: automatic
    int height;  // 0: the default
    LONG sourceWidth, sourceHeight;
    SIZE expected;
  } cases[] = {
      {INT_MIN, 0, 720, 576, {90, 72}},   {INT_MIN, 0, 1920, 1080, {128, 72}}, {INT_MIN, 0, 720, -576, {90, 72}},
      {INT_MIN, 0, 0, 576, {96, 72}},     {INT_MIN, 36, 1000, 1, {36000, 36}}, {INT_MIN, 72, 1, 1000, {1, 1000}},
      {160, 0, 720, 576, {160, 72}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight));
    ASSERT_TRUE(WriteAppIniInt("VideoCache", "Width", c.width));
    ASSERT_TRUE(WriteAppIniInt("VideoCache", "Height", c.height ? c.height : 72));
    const SIZE size = GetThumbnailSize(c.sourceWidth, c.sourceHeight);
    EXPECT_EQ(size.cx, c.expected.cx);
    EXPECT_EQ(size.cy, c.expected.cy);
  }
  ASSERT_TRUE(WriteAppIniInt("VideoCache", "Width", INT_MIN));
  ASSERT_TRUE(WriteAppIniInt("VideoCache", "Height", 72));
  // A PAL frame of one colour becomes a 90 × 72 thumbnail of that colour;
  // with "DebugMarkFrames" bit 0 its edges carry the mark colour.
  BITMAPINFOHEADER* frame = CreateLpbiFilled(720, 576, 24, MEMTYPE_VIDEO_CACHE, RGB(10, 200, 30));
  BITMAPINFOHEADER* thumbnail = MakeThumbnail(frame, RGB(255, 0, 0));
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->biWidth, 90);
  EXPECT_EQ(thumbnail->biHeight, 72);
  EXPECT_EQ(thumbnail->biBitCount, 24);
  const LONG stride = static_cast<LONG>(LpbiStride(90, 24));
  EXPECT_EQ(GetPixelLpbi24(thumbnail, stride, 0, 0), RGB(10, 200, 30));
  FreeLpbiBlock(thumbnail, MEMTYPE_VIDEO_CACHE);
  ASSERT_TRUE(WriteAppIniInt("Special", "DebugMarkFrames", 1));
  thumbnail = MakeThumbnail(frame, RGB(255, 0, 0));
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(GetPixelLpbi24(thumbnail, stride, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixelLpbi24(thumbnail, stride, 89, 71), RGB(255, 0, 0));
  EXPECT_EQ(GetPixelLpbi24(thumbnail, stride, 45, 36), RGB(10, 200, 30));
  FreeLpbiBlock(thumbnail, MEMTYPE_VIDEO_CACHE);
  FreeLpbiBlock(frame, MEMTYPE_VIDEO_CACHE);
  // Compressed pictures make none.
  BITMAPINFOHEADER* small = Picture(16, 8);
  small->biCompression = JX_FOURCC_YUY2;
  EXPECT_EQ(MakeThumbnail(small, 0), nullptr);
  small->biCompression = BI_RGB;
  FreeLpbiBlock(small, MEMTYPE_VIDEO_CACHE);
}

TEST_F(MediaFrameTable, AToleranceOfZeroHitsOnlyTheExactFrame) {
  ScriptedReader* reader = nullptr;
  ProjektInfo* media = Video(&reader);
  BITMAPINFOHEADER* picture = Picture(16, 8);
  // Frame 10 (400 ms) into the cache.
  ASSERT_NE(StoreMediaFrame(media, picture, 400, true, MEDIA_FRAME_THUMBNAIL), nullptr);
  FreeLpbiBlock(picture, MEMTYPE_VIDEO_CACHE);
  EXPECT_EQ(FindNearestMediaFrame(media, 11, 0, MEDIA_FRAME_THUMBNAIL), nullptr);
  EXPECT_NE(FindNearestMediaFrame(media, 10, 0, MEDIA_FRAME_THUMBNAIL), nullptr);
  EXPECT_NE(FindNearestMediaFrame(media, 12, 2, MEDIA_FRAME_THUMBNAIL), nullptr);
  EXPECT_EQ(FindNearestMediaFrame(media, 10, 0, MEDIA_FRAME_ENGINE), nullptr);
  // Only stored frames are looked up without flag 2: a miss, nothing read.
  BITMAPINFOHEADER* out = nullptr;
  EXPECT_EQ(FetchMediaFrameArgs(&out, media, 440, 0, nullptr, 0, MEDIA_FRAME_THUMBNAIL, 0), E_FAIL);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(reader->frameCalls, 0);
  EXPECT_EQ(FetchMediaFrameArgs(&out, media, 400, 0, nullptr, 0, MEDIA_FRAME_THUMBNAIL, 0), S_OK);
  EXPECT_NE(out, nullptr);
  // Requests that cannot be asked.
  EXPECT_EQ(FetchMediaFrame(&out, nullptr), E_POINTER);
  EXPECT_EQ(FetchMediaFrameArgs(&out, nullptr, 0, 0, nullptr, 2, 0, 0), E_INVALIDARG);
  EXPECT_EQ(FetchMediaFrameArgs(&out, MediaWithReader(nullptr), 0, 0, nullptr, 2, 0, 0), E_INVALIDARG);
}

TEST_F(MediaFrameTable, OneEngineFrameIsKeptAcrossProjects) {
  ProjektInfo* a = Video();
  ProjektInfo* b = Video();
  BITMAPINFOHEADER* picture = Picture(16, 8);
  ASSERT_NE(StoreMediaFrame(a, picture, 400, true, MEDIA_FRAME_ENGINE), nullptr);
  ASSERT_NE(StoreMediaFrame(a, picture, 0, true, MEDIA_FRAME_THUMBNAIL), nullptr);
  EXPECT_EQ(CountMediaFrames(), 2);
  ASSERT_NE(StoreMediaFrame(b, picture, 800, true, MEDIA_FRAME_ENGINE), nullptr);
  EXPECT_EQ(CountMediaFrames(), 2);
  EXPECT_EQ(FindNearestMediaFrame(a, 10, 1000, MEDIA_FRAME_ENGINE), nullptr);
  EXPECT_NE(FindNearestMediaFrame(b, 20, 0, MEDIA_FRAME_ENGINE), nullptr);
  EXPECT_NE(FindNearestMediaFrame(a, 0, 0, MEDIA_FRAME_THUMBNAIL), nullptr);
  // A full copy, not the picture given.
  EXPECT_NE(FindNearestMediaFrame(b, 20, 0, MEDIA_FRAME_ENGINE), picture);
  // Compressed frames are taken only with a conversion.
  picture->biCompression = JX_FOURCC_YUY2;
  EXPECT_EQ(StoreMediaFrame(a, picture, 0, false, MEDIA_FRAME_THUMBNAIL), nullptr);
  picture->biCompression = BI_RGB;
  FreeLpbiBlock(picture, MEMTYPE_VIDEO_CACHE);
  // Deleting a project frees its frames.
  FreeMediaProjectFrames(b);
  EXPECT_EQ(CountMediaFrames(), 1);
}

TEST_F(MediaFrameTable, TheThousandAndFirstNodeEvictsTheOneUsedLongestAgo) {
  ProjektInfo* media = Video();
  BITMAPINFOHEADER* picture = Picture(4, 4);
  for (int i = 0; i <= kMediaFrameCacheLimit; ++i) {
    ASSERT_NE(StoreMediaFrame(media, picture, int64_t{i} * 40, true, MEDIA_FRAME_THUMBNAIL), nullptr);
  }
  EXPECT_EQ(CountMediaFrames(), kMediaFrameCacheLimit + 1);
  // Frame 0 was used just now; frame 1 is now the one used longest ago.
  ASSERT_NE(FindNearestMediaFrame(media, 0, 0, MEDIA_FRAME_THUMBNAIL), nullptr);
  MediaFrameNode* oldest = FindLeastRecentMediaFrame();
  ASSERT_NE(oldest, nullptr);
  EXPECT_EQ(oldest->mfn_FrameNumber, 1);
  ASSERT_NE(StoreMediaFrame(media, picture, 5000 * 40, true, MEDIA_FRAME_THUMBNAIL), nullptr);
  EXPECT_EQ(CountMediaFrames(), kMediaFrameCacheLimit + 1);
  EXPECT_EQ(FindNearestMediaFrame(media, 1, 0, MEDIA_FRAME_THUMBNAIL), nullptr);
  EXPECT_NE(FindNearestMediaFrame(media, 0, 0, MEDIA_FRAME_THUMBNAIL), nullptr);
  FreeLpbiBlock(picture, MEMTYPE_VIDEO_CACHE);
}

TEST_F(MediaFrameTable, ImmediateReadsFillTheSlotOrTheCache) {
  ScriptedReader* reader = nullptr;
  ProjektInfo* media = Video(&reader);
  const FrameTableSlot* table = GetFrameTable(media);
  // Near slot 3's frame: the slot is read at its own position.
  const int64_t at = table[3].fts_Position + 30;
  BITMAPINFOHEADER* out = nullptr;
  ASSERT_EQ(FetchMediaFrameArgs(&out, media, at, 2, nullptr, MFR_READ_MISSING, MEDIA_FRAME_THUMBNAIL, 0), S_OK);
  EXPECT_EQ(out, table[3].fts_Bitmap);
  EXPECT_EQ(reader->asked, std::vector<LONGLONG>{table[3].fts_Position});
  EXPECT_EQ(CountMediaFrames(), 0);
  // The slot holds a bitmap now: the next read there goes to the cache.
  ASSERT_EQ(FetchMediaFrameArgs(&out, media, at, 0, nullptr, MFR_READ_MISSING, MEDIA_FRAME_THUMBNAIL, 0), S_OK);
  EXPECT_EQ(CountMediaFrames(), 1);
  EXPECT_EQ(reader->asked.back(), at);
  // Further away than the tolerance from slot 5: read where asked.
  ASSERT_EQ(FetchMediaFrameArgs(&out, media, table[5].fts_Position + 200, 1, nullptr, MFR_READ_MISSING, 0, 0), S_OK);
  EXPECT_EQ(table[5].fts_Bitmap, nullptr);
  EXPECT_EQ(CountMediaFrames(), 2);
  // A stored frame within the tolerance answers without a read.
  const size_t reads = reader->asked.size();
  ASSERT_EQ(FetchMediaFrameArgs(&out, media, at, 1, nullptr, MFR_READ_MISSING, MEDIA_FRAME_THUMBNAIL, 0), S_OK);
  EXPECT_EQ(reader->asked.size(), reads);
  // A compressed frame offered to a slot is handed back and not stored.
  BITMAPINFOHEADER* yuv = Picture(16, 8);
  yuv->biCompression = JX_FOURCC_YUY2;
  EXPECT_EQ(StoreFrameTableFrame(7, media, yuv, table[7].fts_Position, 0, true), yuv);
  EXPECT_EQ(table[7].fts_Bitmap, nullptr);
  yuv->biCompression = BI_RGB;
  FreeLpbiBlock(yuv, MEMTYPE_VIDEO_CACHE);
}

TEST_F(MediaFrameTable, TheIdleTaskFillsEmptySlotsOfShownMediaOnly) {
  ScriptedReader* reader = nullptr;
  ProjektInfo* media = Video(&reader);
  ProjektInfo* movie = NewMovie(1);
  VideoObject(Track(movie, 0), media, 0, 48000);
  // No view shows the movie: nothing to load.
  EXPECT_FALSE(LoadNextFrameTableSlot());
  int view = 0;
  movie->pi_BexView = &view;
  // Slot 0 is filled already, so the first load is slot 1.
  const FrameTableSlot* table = GetFrameTable(media);
  BITMAPINFOHEADER* picture = Picture(16, 8);
  ASSERT_NE(StoreFrameTableFrame(0, media, picture, 0, 0, true), nullptr);
  FreeLpbiBlock(picture, MEMTYPE_VIDEO_CACHE);
  for (int i = 1; i < kFrameTableSlots; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(LoadNextFrameTableSlot());
    EXPECT_NE(table[i].fts_Bitmap, nullptr);
    EXPECT_EQ(reader->asked.back(), table[i].fts_Position);
  }
  EXPECT_FALSE(LoadNextFrameTableSlot());
  EXPECT_EQ(reader->frameCalls, kFrameTableSlots - 1);
  // The recorder's window stops the idle loading.
  FreeFrameTableSlot0(media);
  MediaFrameServiceSlot().Update([](MediaFrameServices& s) { s.isRecorderWindowActive = [] { return true; }; });
  EXPECT_FALSE(LoadNextFrameTableSlot());
  movie->pi_BexView = nullptr;
}

}  // namespace
