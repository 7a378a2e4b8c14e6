// A movie of clips written by FFmpeg's encoders, rendered through the engine
// at chosen positions and held against ffmpeg's own decode of the clips.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "formats/support/FfmpegTool.h"
#include "formats/support/ReaderFixtures.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"
#include "model/objects/StaticEffects.h"
#include "video/engine/EngineFixture.h"
#include "video/geometry/AspectRatio.h"
#include "video/media/FrameReads.h"

namespace {

// The media projects' frames come from the import's video reader on the
// clip files, at the local position's time (48000 samples a second).
class ClipRender : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetVideoFrameReader(&ReadClip);
  }
  void TearDown() override {
    for (auto& [media, stream] : streams_) stream->Release();
    streams_.clear();
    EngineTest::TearDown();
  }

  ProjektInfo* ClipMedia(const std::string& path, LONG width, LONG height) {
    ProjektInfo* media = FlatMedia(0, 0, 0, width, height);
    sources_.erase(media);
    IJXVideoImportPlugIn* module = CreateDllAviReader();
    IJXVideoStream* stream = nullptr;
    EXPECT_EQ(module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream)), S_OK);
    module->Release();
    EXPECT_EQ(stream->Open(path.c_str(), &MEDIASUBTYPE_RGB24, 0), S_OK);
    streams_[media] = stream;
    return media;
  }

  static IJXVideoFrame* ReadClip(ProjektInfo* media, int32_t local, int32_t, PlayListEntry*) {
    auto it = streams_.find(media);
    if (it == streams_.end()) return nullptr;
    IJXVideoFrame* frame = nullptr;
    if (ReaderGetVideoFrame(it->second, local / 48, &frame, 0, __FILE__, __LINE__) != S_OK) return nullptr;
    return frame;
  }

  // PSNR of the rendered frame's columns [x0, x1) against a decoded picture
  // placed there (scaled by column when its width differs).
  static double Compare(BITMAPINFOHEADER* frame, const readerfix::DecodedPictures& d, size_t index, int x0, int x1) {
    std::vector<uint8_t> rendered, expected;
    const int w = frame->biWidth, h = frame->biHeight;
    for (int y = 0; y < h; ++y)
      for (int x = x0; x < x1; ++x) {
        const std::vector<int> p = Pixel(frame, x, y);
        const int sx = (x - x0) * d.width / (x1 - x0);
        const uint8_t* q = d.pictures[index].data() + (static_cast<size_t>(y) * d.width + sx) * 3;
        for (int c = 0; c < 3; ++c) {
          rendered.push_back(static_cast<uint8_t>(p[c]));
          expected.push_back(q[c]);
        }
      }
    (void)w;
    return readerfix::Psnr(rendered.data(), expected.data(), rendered.size());
  }

  static int32_t PositionOfFrame(int frame) { return (frame * 40 + 20) * 48; }

  static inline std::map<ProjektInfo*, IJXVideoStream*> streams_;
};

TEST_F(ClipRender, FramesOfTheClipsAtChosenPositionsMatchFfmpegsDecode) {
  const std::filesystem::path folder = jxtest::ScratchDir("clips");
  readerfix::VideoRecipe greys;  // frame n: a flat grey of its own
  greys.frames = 25;
  const std::string a = (folder / "greys.avi").string();
  ASSERT_TRUE(readerfix::WriteVideo(a, greys));
  readerfix::VideoRecipe ramp;  // rows of rising luma
  ramp.frames = 25;
  ramp.codec = "mjpeg";
  ramp.rowRamp = true;
  const std::string b = (folder / "ramp.avi").string();
  ASSERT_TRUE(readerfix::WriteVideo(b, ramp));
  readerfix::DecodedPictures da, db;
  ASSERT_TRUE(readerfix::FfmpegDecodePictures(a, 64, 48, da));
  ASSERT_TRUE(readerfix::FfmpegDecodePictures(b, 64, 48, db));
  ASSERT_EQ(da.pictures.size(), 25u);

  ProjektInfo* movie = NewMovie(2);
  AddVideo(Track(movie, 0), 0, 48000, ClipMedia(a, 64, 48));
  // The second clip starts at 0.5 s from its own frame 5, half as wide, centred.
  PlayListEntry* top = AddVideo(Track(movie, 1), 24000, 48000, ClipMedia(b, 64, 48));
  top->ple_StartSample = 5 * 1920;
  top->ple_EffectValues[RFX_WIDTH] = -32768 + 3277;
  SFXSetActive(top, RFX_WIDTH);

  for (int n : {0, 3, 11}) {
    BITMAPINFOHEADER* frame = Render(movie, PositionOfFrame(n));
    ASSERT_NE(frame, nullptr) << n;
    EXPECT_GT(Compare(frame, da, static_cast<size_t>(n), 0, 64), 38.0) << "frame " << n;
  }
  for (int n : {13, 20}) {
    BITMAPINFOHEADER* frame = Render(movie, PositionOfFrame(n));
    ASSERT_NE(frame, nullptr) << n;
    EXPECT_GT(Compare(frame, da, static_cast<size_t>(n), 0, 16), 38.0) << "left of the placed clip, frame " << n;
    EXPECT_GT(Compare(frame, da, static_cast<size_t>(n), 48, 64), 38.0) << "right of the placed clip, frame " << n;
    // The ramp runs down the rows; halving the width keeps it.
    EXPECT_GT(Compare(frame, db, static_cast<size_t>(n - 12 + 5), 16, 48), 30.0) << "placed clip, frame " << n;
  }
}

// The engine's frame reads ask for the size a plain object is shown at, and
// the frame the reader reduces itself makes the same picture as the one the
// engine reduces.
class ReducedClipRender : public ClipRender {
 protected:
  void SetUp() override {
    ClipRender::SetUp();
    SetVideoFrameReader(&ReadClipAtSize);
    asked_.clear();
  }
  // Reads at the size asked for on the thread (when `honour_`), keeping it.
  static IJXVideoFrame* ReadClipAtSize(ProjektInfo* media, int32_t local, int32_t, PlayListEntry*) {
    auto it = streams_.find(media);
    if (it == streams_.end()) return nullptr;
    const SIZE size = CurrentFrameReadSize();
    asked_.push_back(size);
    IJXVideoFrame* frame = nullptr;
    if (VideoReader_GetFrameAtSize(it->second, JX_SEEK_MS, local / 48, &MEDIASUBTYPE_RGB24, 0,
                                   honour_ ? size : SIZE{0, 0}, &frame) != S_OK)
      return nullptr;
    return frame;
  }
  static std::vector<uint8_t> Pixels(BITMAPINFOHEADER* frame) {
    const uint8_t* p = GetLpbiPixels(frame);
    return {p, p + GetLpbiImageSize(frame)};
  }
  static inline std::vector<SIZE> asked_;
  static inline bool honour_ = true;
};

TEST_F(ReducedClipRender, PlainObjectsAreReadAtTheirShownSizeAndLookTheSame) {
  const std::filesystem::path folder = jxtest::ScratchDir("reduced");
  const std::string path = (folder / "pattern.avi").string();
  ASSERT_TRUE(readerfix::RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=256x192:rate=25:duration=1", "-c:v", "mpeg4",
                                    "-q:v", "2", path}));
  enum class Change { None, HalfWidth, Crop, Deinterlace, SourceEffect };
  struct Case {
    const char* name;
    SIZE render;
    Change change;
    SIZE asked;  // {0, 0}: the picture's own size
  };
  const Case cases[] = {
      {"a quarter each way", {64, 48}, Change::None, {64, 48}},
      {"half each way", {128, 96}, Change::None, {128, 96}},
      {"reduced by less than half", {160, 120}, Change::None, {0, 0}},
      {"placed at half width", {64, 48}, Change::HalfWidth, {32, 48}},
      {"cropped", {64, 48}, Change::Crop, {0, 0}},
      {"deinterlaced", {64, 48}, Change::Deinterlace, {0, 0}},
      {"with red-eye areas", {64, 48}, Change::SourceEffect, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjektInfo* movie = NewMovie(1);
    PlayListEntry* o = AddVideo(Track(movie, 0), 0, 48000, ClipMedia(path, 256, 192));
    switch (c.change) {
      case Change::None: break;
      case Change::HalfWidth:
        o->ple_EffectValues[RFX_WIDTH] = -32768 + 3277;
        SFXSetActive(o, RFX_WIDTH);
        break;
      case Change::Crop: {
        RECT crop{16, 8, 240, 184};
        ClipRectToPLESource(o, &crop);
        break;
      }
      case Change::Deinterlace: o->ple_DeinterlaceFlags = 0x10; break;
      case Change::SourceEffect: SFXSetActive(o, FX_RED_EYE_FILTER); break;
    }
    honour_ = false;
    BITMAPINFOHEADER* frame = Render(movie, PositionOfFrame(7), c.render);
    ASSERT_NE(frame, nullptr);
    const std::vector<uint8_t> engineReduced = Pixels(frame);
    ASSERT_FALSE(asked_.empty());
    EXPECT_EQ(asked_.back().cx, c.asked.cx);
    EXPECT_EQ(asked_.back().cy, c.asked.cy);
    honour_ = true;
    frame = Render(movie, PositionOfFrame(7) + 48, c.render);  // the same frame, not from the out-frame cache
    ASSERT_NE(frame, nullptr);
    const std::vector<uint8_t> readerReduced = Pixels(frame);
    ASSERT_EQ(readerReduced.size(), engineReduced.size());
    EXPECT_GE(readerfix::Psnr(readerReduced.data(), engineReduced.data(), readerReduced.size()), 35.0);
    asked_.clear();
  }
  // The size asked for holds only while the engine reads the frame.
  EXPECT_EQ(CurrentFrameReadSize().cx, 0);
  EXPECT_EQ(CurrentFrameReadSize().cy, 0);
}

}  // namespace
