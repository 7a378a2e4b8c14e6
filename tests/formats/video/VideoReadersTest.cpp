/*
 * Writes small clips whose pictures can be told apart by their grey or row values, reads them back
 * through the video reader's interfaces and checks which picture comes out, in what format and
 * with what stream data. Most of the stream tests take the same path: a recipe becomes a file in a
 * scratch directory, a holder object gets the stream from the reader module, the stream is opened,
 * and a frame's pixels are turned back into a frame number. Open must succeed before frames can be
 * fetched, and each frame received is released by whoever asked for it. The last tests call the
 * pixel, field and file size helpers directly, without a stream.
 */
#include "formats/audio/AudioReader.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"
#include "formats/import/Recognisers.h"
#include "formats/support/ReaderFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Owns one reference to the stream and gives it up when the scope ends, also when a failed ASSERT
// leaves the test early. The constructor uses EXPECT because gtest's ASSERT macros cannot be used
// in constructors.
struct StreamHolder {
  StreamHolder() {
    IJXVideoImportPlugIn* module = CreateDllAviReader();
    EXPECT_NE(module, nullptr);
    EXPECT_EQ(module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream)), S_OK);
    // The stream interface holds its own reference, so the one from creation can go at once.
    module->Release();
  }
  ~StreamHolder() {
    if (stream) stream->Release();
  }
  IJXVideoStream* operator->() const { return stream; }
  IJXVideoStream* stream = nullptr;
};

// Reads one pixel from the middle of the first stored row, at byte 96 for a 64 pixel width, so the
// stream must deliver 24-bit frames. The greys repeat after 28 frames, which is why callers
// compare with the frame number modulo 28: picture 74 reads as 18. A failed fetch gives -1, which
// matches no expected index.
int FrameIndexAt(IJXVideoStream* stream, LONGLONG ms) {
  IJXVideoFrame* frame = nullptr;
  if (ReaderGetVideoFrame(stream, ms, &frame, 0, __FILE__, __LINE__) != S_OK) return -1;
  LPBITMAPINFOHEADER dib = frame->GetColorLpbi();
  const BYTE* px = reinterpret_cast<const BYTE*>(dib + 1) + (dib->biWidth / 2) * 3;
  const int index = readerfix::FrameIndexOfGrey(px[0], px[1], px[2]);
  frame->Release();
  return index;
}

// A failed write is only recorded here and the path still comes back; the caller's ASSERT on Open
// then ends the test.
std::string MakeClip(const readerfix::VideoRecipe& recipe, const char* name) {
  const std::string path = (jxtest::ScratchDir(name) / name).string();
  EXPECT_TRUE(readerfix::WriteVideo(path, recipe)) << name;
  return path;
}

TEST(VideoStream, OpensAndDescribesAnAviClip) {
  readerfix::VideoRecipe recipe;
  recipe.audioCodec = "mp2";
  const std::string path = MakeClip(recipe, "clip.avi");
  StreamHolder s;
  ASSERT_EQ(s->Open(path.c_str(), &MEDIASUBTYPE_RGB24, 0), S_OK);
  VideoStreamInfo info{};
  // The caller states the structure's size before the call, and a size the reader does not know is
  // refused.
  info.vsi_Size = 600;
  EXPECT_EQ(s->GetStreamInfo(&info), E_INVALIDARG);
  info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
  ASSERT_EQ(s->GetStreamInfo(&info), S_OK);
  EXPECT_EQ(info.vsi_Frame.right, 64);
  EXPECT_EQ(info.vsi_Frame.bottom, 48);
  EXPECT_DOUBLE_EQ(info.vsi_FrameRate, 25.0);
  EXPECT_TRUE(info.vsi_Mask & VSI_ASPECT);
  EXPECT_NEAR(info.vsi_AspectRatio, 64.0 / 48.0, 1e-9);
  EXPECT_TRUE(info.vsi_Mask & VSI_AUDIO);
  EXPECT_EQ(info.vsi_AudioChannels, 2);
  EXPECT_EQ(info.vsi_AudioSampleRate, 44100u);
  EXPECT_STREQ(info.vsi_Extension, "avi");
  LONGLONG value = -1;
  ASSERT_EQ(s->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &value), S_OK);
  // 25 pictures of 40 ms each.
  EXPECT_EQ(value, 1000);
  ASSERT_EQ(s->GetTimeInfo(JX_TIME_START, JX_UNIT_MS, &value), S_OK);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(s->GetTimeInfo(JX_TIME_DURATION, 9, &value), E_INVALIDARG);
  EXPECT_EQ(GetSourceMediaKind(s.stream), static_cast<DWORD>(VIDS_KIND_OTHER));
  EXPECT_EQ(GetSourceMediaKind(static_cast<IJXVideoStream*>(nullptr)), 0u);
}

// Picture n begins at n * 40 ms, and a time 1 ms short of it already counts as its own: 79 gives
// picture 2, while 78 still gives picture 1. With key pictures 10 apart, going from 400 to 398
// steps back over one, to picture 9. Times past the end give the last picture, 74.
TEST(VideoStream, DeliversTheFrameShownAtEachTimeInAnyOrder) {
  readerfix::VideoRecipe recipe;
  recipe.frames = 75;
  recipe.gop = 10;
  const std::string path = MakeClip(recipe, "seek.avi");
  StreamHolder s;
  ASSERT_EQ(s->Open(path.c_str(), nullptr, 0), S_OK);
  ASSERT_EQ(s->BeginFrameRead(2, 0, 0), S_OK);
  // Forward, backward across key pictures, just short of a picture's time, past the end.
  const struct {
    LONGLONG ms;
    int frame;
  } cases[] = {{0, 0}, {40, 1}, {78, 1}, {79, 2}, {1000, 25}, {400, 10}, {398, 9}, {2960, 74}, {120, 3}, {38, 0},
               {2000, 50}, {5000, 74}};
  for (const auto& c : cases) EXPECT_EQ(FrameIndexAt(s.stream, c.ms), c.frame % 28) << c.ms;
  EXPECT_EQ(s->EndFrameRead(), S_OK);
}

TEST(VideoStream, FramesInYuy2WithAPitchAndByFrameNumber) {
  const std::string path = MakeClip(readerfix::VideoRecipe{}, "yuy2.avi");
  StreamHolder s;
  ASSERT_EQ(s->Open(path.c_str(), &MEDIASUBTYPE_YUY2, 0), S_OK);
  IJXVideoFrame* frame = nullptr;
  // The call names no format, so the frame comes in the YUY2 given to Open. The pitch of 256 is
  // twice the 128 bytes that 64 pixels need, and the image size counts the padding: 256 * 48 =
  // 12288.
  ASSERT_EQ(VideoReader_GetFrame(s.stream, JX_SEEK_FRAME, 5, nullptr, &frame, 0, 0, nullptr, 256, __FILE__, __LINE__),
            S_OK);
  LPBITMAPINFOHEADER dib = frame->GetColorLpbi();
  EXPECT_EQ(dib->biCompression, JX_FOURCC_YUY2);
  EXPECT_EQ(dib->biSizeImage, 256u * 48);
  const BYTE* bits = reinterpret_cast<const BYTE*>(dib + 1);
  // Luma rises by 8 a frame from 16, so picture 5 has 56.
  EXPECT_NEAR(bits[0], 16 + 8 * 5, 2);  // Y of the first pixel
  EXPECT_NEAR(bits[1], 128, 2);
  // The same picture converted by the program's own routine.
  BYTE rgb[6];
  // The width is counted in pixel pairs: one pair is 4 bytes of YUY2 and 6 bytes of RGB.
  Yuy2ToRgb24(rgb, bits, 1, 1, 6);
  EXPECT_EQ(readerfix::FrameIndexOfGrey(rgb[0], rgb[1], rgb[2]), 5);
  frame->Release();
  IJXColorFormatSupport* colour = nullptr;
  ASSERT_EQ(s->QueryInterface(IID_IJXColorFormatSupport, reinterpret_cast<void**>(&colour)), S_OK);
  // Changes the format of later fetches on the open stream. It has to come before FrameIndexAt,
  // which reads 24-bit pixels; 200 ms is picture 5 again.
  EXPECT_EQ(colour->SetColorFormat(MEDIASUBTYPE_RGB24), S_OK);
  colour->Release();
  EXPECT_EQ(FrameIndexAt(s.stream, 200), 5);
}

// Each shown row has its own luma, climbing from 16 to 215 and starting over every 200 rows. A
// shift by a single row changes luma by just 1, within the tolerance, but it shows at the wraps,
// where 215 meets 16.
TEST(VideoStream, LargePicturesKeepEveryRowInPlace) {
  readerfix::VideoRecipe recipe;
  recipe.codec = "rawvideo";
  recipe.width = 720;
  recipe.height = 576;
  recipe.frames = 2;
  recipe.rowRamp = true;
  const std::string path = MakeClip(recipe, "ramp.avi");
  for (const GUID* subtype : {&MEDIASUBTYPE_RGB24, &MEDIASUBTYPE_YUY2}) {
    StreamHolder s;
    ASSERT_EQ(s->Open(path.c_str(), subtype, 0), S_OK);
    IJXVideoFrame* frame = nullptr;
    ASSERT_EQ(ReaderGetVideoFrame(s.stream, 40, &frame, 0, __FILE__, __LINE__), S_OK);
    LPBITMAPINFOHEADER dib = frame->GetColorLpbi();
    const BYTE* bits = reinterpret_cast<const BYTE*>(dib + 1);
    // Comparing addresses is enough, as the loop runs over the addresses of these two constants.
    const bool yuy2 = subtype == &MEDIASUBTYPE_YUY2;
    const size_t stride = yuy2 ? 720 * 2 : 720 * 3;
    int wrong = 0;
    for (int shown = 0; shown < 576; ++shown) {
      const int luma = 16 + shown % 200;
      if (yuy2) {
        wrong += std::abs(bits[stride * shown + 360 * 2] - luma) > 1;
      } else {
        const BYTE* px = bits + stride * (575 - shown) + 360 * 3;  // bottom-up rows
        // Studio range luma stretched to 0..255: row 350 has luma 166, so 150 * 255 / 219 = 174.
        // The tolerance takes up the rounding.
        wrong += std::abs(px[1] - (luma - 16) * 255 / 219) > 2;
      }
    }
    EXPECT_EQ(wrong, 0) << (yuy2 ? "YUY2" : "RGB24");
    frame->Release();
  }
}

TEST(VideoStream, DvClipAtReducedDisplayResolutions) {
  readerfix::VideoRecipe recipe;
  recipe.container = "dv";
  recipe.codec = "dvvideo";
  recipe.width = 720;
  recipe.height = 576;
  recipe.frames = 5;
  const std::string path = MakeClip(recipe, "clip.dv");
  StreamHolder s;
  ASSERT_EQ(s->Open(path.c_str(), nullptr, 0), S_OK);
  VideoStreamInfo info{};
  info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
  ASSERT_EQ(s->GetStreamInfo(&info), S_OK);
  EXPECT_EQ(info.vsi_Kind, VIDS_KIND_DV);
  EXPECT_EQ(info.vsi_FieldOrder, VIDS_FIELDS_BOTTOM_FIRST);
  // The kind divides the width: 720 / 4 = 180. Ending with 1 checks that full size comes back on
  // the same open stream after the reduced ones.
  const struct {
    int kind;
    LONG width;
  } cases[] = {{2, 360}, {4, 180}, {8, 90}, {1, 720}};
  for (const auto& c : cases) {
    ASSERT_EQ(SetDVDecoderResolution(s.stream, c.kind), S_OK);
    IJXVideoFrame* frame = nullptr;
    ASSERT_EQ(ReaderGetVideoFrame(s.stream, 80, &frame, 0, __FILE__, __LINE__), S_OK);
    EXPECT_EQ(frame->GetColorLpbi()->biWidth, c.width) << c.kind;
    frame->Release();
  }
}

TEST(VideoStream, Mpeg2AnswersItsFrameOffset) {
  readerfix::VideoRecipe recipe;
  recipe.container = "mpeg";
  recipe.codec = "mpeg2video";
  recipe.frames = 40;
  recipe.bFrames = 2;  // pictures stored out of their display order
  const std::string path = MakeClip(recipe, "clip.mpg");
  StreamHolder s;
  ASSERT_EQ(s->Open(path.c_str(), nullptr, 0), S_OK);
  VideoStreamInfo info{};
  info.vsi_Size = JX_VIDEOSTREAMINFO_SIZE;
  ASSERT_EQ(s->GetStreamInfo(&info), S_OK);
  EXPECT_EQ(info.vsi_Kind, VIDS_KIND_MPEG | VIDS_KIND_MPEG2);
  IJXVideoStreamMainConceptOffset* offset = nullptr;
  ASSERT_EQ(s->QueryInterface(IID_IJXVideoStreamMainConceptOffset, reinterpret_cast<void**>(&offset)), S_OK);
  // Starts at -1 so that a call which leaves it untouched fails the check below.
  LONG value = -1;
  EXPECT_EQ(offset->GetFrameOffset(&value), S_OK);
  EXPECT_GE(value, 0);
  offset->Release();
  // Numbers are in display order although the B pictures are stored otherwise. The list jumps
  // ahead, steps on, goes back and ends on the last picture, 39, which reads as 39 - 28 = 11.
  for (int frame : {4, 30, 7, 8, 9, 3, 39}) EXPECT_EQ(FrameIndexAt(s.stream, frame * 40), frame % 28) << frame;
}

TEST(VideoStream, SoundAndRawSamplesThroughTheModuleObject) {
  readerfix::VideoRecipe recipe;
  recipe.audioCodec = "pcm_s16le";
  const std::string path = MakeClip(recipe, "sound.avi");
  StreamHolder s;
  ASSERT_EQ(s->Open(path.c_str(), nullptr, 0), S_OK);
  IJXVovorAudioReader* audio = nullptr;
  ASSERT_EQ(s->QueryInterface(IID_IJXVovorAudioReader, reinterpret_cast<void**>(&audio)), S_OK);
  // The sound interface comes from the same object as the video but is opened and closed by
  // itself.
  ASSERT_EQ(audio->Open(path.c_str(), 0, 0, nullptr), S_OK);
  JXAudioInfo info{};
  info.cbSize = JX_AUDIOINFO_SIZE;
  ASSERT_EQ(audio->GetAudioInfo(&info), S_OK);
  EXPECT_EQ(info.dwSampleRate, 44100u);
  // These two values are read at fixed byte offsets, so the test also pins the structure's layout:
  // moving its members breaks it.
  EXPECT_EQ(*reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(&info) + 62), 2);
  EXPECT_EQ(*reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(&info) + 74), 16);
  // One second of sound, give or take about 27 ms.
  EXPECT_NEAR(static_cast<double>(info.llLength), 44100, 1200);
  EXPECT_EQ(audio->Close(), S_OK);
  audio->Release();

  // Raw samples are those of DV files only.
  IJXAviSampleReader* samples = nullptr;
  ASSERT_EQ(s->QueryInterface(IID_IJXAviSampleReader, reinterpret_cast<void**>(&samples)), S_OK);
  // The outputs start with values other than zero or null, so the checks show that a refused call
  // clears them.
  DWORD value = 7;
  EXPECT_EQ(samples->Open(path.c_str(), &value, 1), VFW_E_UNSUPPORTED_VIDEO);
  EXPECT_EQ(value, 0u);
  const BYTE* data = reinterpret_cast<const BYTE*>(1);
  LONG got = 5;
  EXPECT_EQ(samples->ReadSample(0, JX_SEEK_MS, 0, &data, 0, &got), VFW_E_WRONG_STATE);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(got, 0);
  samples->Release();
}

TEST(VideoStream, RefusesWhatItCannotRead) {
  const auto dir = jxtest::ScratchDir();
  jxtest::WriteFileText(dir / "junk.avi", std::string(5000, 'j'));
  StreamHolder s;
  EXPECT_EQ(s->Open((dir / "none.avi").string().c_str(), nullptr, 0), JX_E_FILE_NOT_FOUND);
  EXPECT_EQ(s->Open((dir / "junk.avi").string().c_str(), nullptr, 0), VFW_E_INVALID_FILE_FORMAT);
  // A sound file is recognised but has no picture, hence a different error from the junk file's.
  ASSERT_TRUE(readerfix::WriteMp3((dir / "a.mp3").string(), 1, 22050, 4000));
  EXPECT_EQ(s->Open((dir / "a.mp3").string().c_str(), nullptr, 0), VFW_E_UNSUPPORTED_VIDEO);
  // A play list inside a file reaches no network address.
  jxtest::WriteFileText(dir / "list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nhttp://127.0.0.1:9/a.ts\n");
  EXPECT_NE(s->Open((dir / "list.m3u8").string().c_str(), nullptr, 0), S_OK);
  IJXVideoFrame* frame = reinterpret_cast<IJXVideoFrame*>(1);
  // The failed opens above leave the stream without a file, so a fetch is refused as a wrong
  // state.
  EXPECT_EQ(s->GetFrame(JX_SEEK_MS, 0, nullptr, 0, &frame), VFW_E_WRONG_STATE);
  EXPECT_EQ(GetObjectVideoFrame(static_cast<IJXVideoStream*>(nullptr), 0, &frame, 0, __FILE__, __LINE__), E_INVALIDARG);
  EXPECT_EQ(frame, nullptr);
  // A clip cut in the middle opens or is refused, and reads never crash.
  readerfix::VideoRecipe recipe;
  recipe.frames = 30;
  const std::string whole = MakeClip(recipe, "whole.avi");
  std::vector<uint8_t> bytes = jxtest::ReadFileBytes(whole);
  // The first two cuts lose pictures; the last loses just the tail, where an AVI file keeps its
  // index.
  for (size_t keep : {bytes.size() / 3, bytes.size() / 2, bytes.size() - 50}) {
    jxtest::WriteFileBytes(dir / "cut.avi", std::vector<uint8_t>(bytes.begin(), bytes.begin() + keep));
    StreamHolder cut;
    if (cut->Open((dir / "cut.avi").string().c_str(), nullptr, 0) != S_OK) continue;
    for (LONGLONG ms : {0, 500, 1100, 100}) {
      IJXVideoFrame* f = nullptr;
      // Either result is accepted, but a frame that was delivered must still be released.
      if (ReaderGetVideoFrame(cut.stream, ms, &f, 0, __FILE__, __LINE__) == S_OK) f->Release();
    }
  }
}

// The 256 pairs, laid out as 4 rows of 64, take each of the four bytes through all 256 values,
// since multiplying by an odd number modulo 256 repeats none. Both routines must agree on every
// byte.
TEST(PictureHelpers, Yuy2ConversionsAgreeAndHitTheStudioRange) {
  std::vector<BYTE> yuy2;
  for (int i = 0; i < 256; ++i) {
    yuy2.push_back(static_cast<BYTE>(i));
    yuy2.push_back(static_cast<BYTE>((i * 7) & 0xFF));
    yuy2.push_back(static_cast<BYTE>(255 - i));
    yuy2.push_back(static_cast<BYTE>((i * 13) & 0xFF));
  }
  std::vector<BYTE> a(256 * 6), b(256 * 6);
  Yuy2ToRgb24(a.data(), yuy2.data(), 64, 4, 64 * 6);
  Yuy2ToRgb24Mmx(b.data(), yuy2.data(), 64, 4, 64 * 6);
  EXPECT_EQ(a, b);
  // One pair with neutral chroma: luma 235 must become full white and 16 full black.
  const BYTE whiteBlack[4] = {235, 128, 16, 128};
  BYTE out[6];
  Yuy2ToRgb24(out, whiteBlack, 1, 1, 6);
  EXPECT_EQ(std::vector<BYTE>(out, out + 6), (std::vector<BYTE>{255, 255, 255, 0, 0, 0}));
}

TEST(PictureHelpers, DoubleFieldLinesCopiesOneFieldOverTheOther) {
  // A bottom-up 1 × 4 DIB; shown line n holds the value n.
  struct {
    BITMAPINFOHEADER h;
    // Each one-pixel row is 3 bytes padded to 4, and the bits follow the header directly, as in a
    // packed DIB.
    BYTE bits[16];
  } dib{};
  dib.h.biSize = 40;
  dib.h.biWidth = 1;
  dib.h.biHeight = 4;
  dib.h.biBitCount = 24;
  for (int shown = 0; shown < 4; ++shown) dib.bits[(3 - shown) * 4] = static_cast<BYTE>(shown);
  auto shownLines = [&] {
    std::vector<int> v;
    for (int shown = 0; shown < 4; ++shown) v.push_back(dib.bits[(3 - shown) * 4]);
    return v;
  };
  // The function works in place, so the second call needs the untouched picture again.
  auto copy = dib;
  DoubleFieldLines(&dib.h, 0);
  EXPECT_EQ(shownLines(), (std::vector<int>{0, 0, 2, 2}));
  dib = copy;
  DoubleFieldLines(&dib.h, 1);
  EXPECT_EQ(shownLines(), (std::vector<int>{1, 1, 3, 3}));
}

TEST(PictureHelpers, FileSizeOfReadableFilesOnly) {
  const auto dir = jxtest::ScratchDir();
  jxtest::WriteFileText(dir / "five", "12345");
  EXPECT_EQ(QueryFileSize64((dir / "five").string().c_str()), 5);
  EXPECT_EQ(QueryFileSize64((dir / "missing").string().c_str()), -1);
  // A directory exists but is no readable file, so it gives -1 just as a missing one does.
  EXPECT_EQ(QueryFileSize64(dir.string().c_str()), -1);
}

}  // namespace
