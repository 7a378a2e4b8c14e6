// A movie of two clips that ffmpeg makes (testsrc2 and smptebars, each with
// a tone), cross-fading over one second, the second one brightened, exported
// end to end: its sound through the wave module (read back by ffprobe and
// compared with the audio engine's own mixdown of the same range) and its
// pictures through the raw test module (each frame against the video
// engine's render at that position).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/services/VideoEffectServices.h"
#include "export/support/TwoClipMovie.h"
#include "export/support/RawModule.h"
#include "export/vidx_export/Export.h"
#include "export/wav/WavExport.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "video/engine/FrameSources.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"

namespace {

namespace fs = std::filesystem;
using exporttest::RawModule;
using exporttest::RunTool;

constexpr LONG kW = exporttest::kW, kH = exporttest::kH;
constexpr int32_t kSecond = exporttest::kSecond;

class ExportMovieTest : public exporttest::TwoClipMovieTest {};

TEST_F(ExportMovieTest, TheMoviesSoundBecomesAWaveFileOfItsLengthWithTheMixdownsSamples) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  const fs::path target = out_ / "movie.wav";
  ExportParams p;
  InitExportParams(&p);
  p.ep_Project = movie_;
  p.ep_CreateExporter = &CreateWAVExport;
  p.ep_ConfigureSilently = 1;
  SetExportFileName(&p, target.string().c_str());
  CExport exporter;
  ASSERT_EQ(exporter.Run(&p), S_OK);
  ASSERT_TRUE(fs::exists(target));

  const std::string probe = (out_ / "probe.txt").string();
  ASSERT_TRUE(RunTool({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type,codec_name,sample_rate,channels,duration_ts",
                       "-of", "csv=p=0", target.string()},
                      probe));
  EXPECT_EQ(jxtest::ReadFileText(probe), "pcm_s16le,audio,48000,2,144000\n");

  // The audio engine's own mixdown of the same range.
  const fs::path mixdown = out_ / "mixdown.wav";
  ASSERT_EQ(MixdownToFile(movie_, mixdown.string().c_str(), MIXDOWN_RENDER_ONLY, 0, 3 * kSecond, -1), 1);
  const std::vector<int16_t> want = audiotest::ReadWaveSamples(mixdown);
  const std::vector<int16_t> got = audiotest::ReadWaveSamples(target);
  ASSERT_EQ(got.size(), 2u * 3 * kSecond);
  ASSERT_EQ(want.size(), got.size());
  size_t differing = 0;
  int loudest = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    differing += want[i] != got[i];
    loudest = std::max(loudest, std::abs(static_cast<int>(got[i])));
  }
  EXPECT_EQ(differing, 0u);
  // The tones are there.
  EXPECT_GT(loudest, 3000);
}

TEST_F(ExportMovieTest, EveryExportedFrameIsTheEnginesRenderAtItsPosition) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  const fs::path target = out_ / "movie.bgr";
  RawModule module(kW, kH, 25.0, audiotest::kRate, 2);
  ExportParams p;
  InitExportParams(&p);
  p.ep_Project = movie_;
  p.ep_Exporter = &module;
  SetExportFileName(&p, target.string().c_str());
  CExport exporter;
  ASSERT_EQ(exporter.Run(&p), S_OK);
  // Three seconds at 25 frames a second.
  ASSERT_EQ(module.framesWritten, 75);
  const std::vector<uint8_t> raw = jxtest::ReadFileBytes(target);
  const size_t frameBytes = 3 * kW * kH;
  ASSERT_EQ(raw.size(), 75 * frameBytes);

  CGraphicBuffers buffers;
  ASSERT_TRUE(buffers.CheckBuffersSize(kW, kH, __FILE__, __LINE__));
  const RECT rect{0, 0, kW, kH};
  EnterFrameCacheBypass(true);
  size_t differing = 0;
  for (int n = 0; n < 75; ++n) {
    BITMAPINFOHEADER* frame = DrawRealTimeBMPandAVIToBuffers(movie_, n * 1920, nullptr, &rect, {kW, kH},
                                                             static_cast<double>(kW) / kH, &buffers, 52);
    ASSERT_NE(frame, nullptr) << n;
    const BYTE* pixels = GetLpbiPixels(frame);
    const size_t stride = LpbiStride(kW, 24);
    for (LONG y = 0; y < kH; ++y)
      differing += std::memcmp(pixels + stride * (kH - 1 - y), raw.data() + n * frameBytes + 3 * kW * y, 3 * kW) != 0;
  }
  EnterFrameCacheBypass(false);
  EXPECT_EQ(differing, 0u);
  // The cross-fade and the brightened clip are in the pictures: frames of
  // the first second, the fade and the last second differ.
  EXPECT_NE(std::memcmp(raw.data() + 10 * frameBytes, raw.data() + 37 * frameBytes, frameBytes), 0);
  // The sound of the frames is the movie's too: three seconds of it.
  EXPECT_EQ(module.sound.size(), 2u * 75 * 1920);
}

// A still-frame module: one picture a segment, repeated for its frames.
class StillModule : public RawModule, public IJXStillFrameExport {
 public:
  StillModule() : RawModule(kW, kH, 25.0, audiotest::kRate, 2) { info.vsi_Flags = EXPORT_FLAG_STILL_FRAMES; }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IJXStillFrameExport)) {
      *out = static_cast<IJXStillFrameExport*>(this);
      return S_OK;
    }
    return RawModule::QueryInterface(iid, out);
  }
  ULONG AddRef() override { return RawModule::AddRef(); }
  ULONG Release() override { return RawModule::Release(); }
  HRESULT WriteStillFrame(DWORD unit, LONGLONG frames, const BITMAPINFOHEADER* frame, DWORD) override {
    EXPECT_EQ(unit, EXPORT_UNIT_FRAMES);
    EXPECT_EQ(frame->biWidth, kW);
    stills.push_back(frames);
    return S_OK;
  }
  HRESULT RepeatStillFrame(DWORD, LONGLONG position, DWORD* written, DWORD) override {
    repeats.push_back(position);
    *written = 100;
    return S_OK;
  }
  std::vector<LONGLONG> stills;
  std::vector<LONGLONG> repeats;
};

TEST_F(ExportMovieTest, AStillFrameModuleGetsOnePictureASegmentAndEveryFrameRepeated) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  StillModule module;
  ExportParams p;
  InitExportParams(&p);
  p.ep_Project = movie_;
  p.ep_Exporter = &module;
  SetExportFileName(&p, (out_ / "stills.raw").string().c_str());
  CExport exporter;
  ASSERT_EQ(exporter.Run(&p), S_OK);
  // The clips, the fade and the tones cut the movie into a few segments,
  // each one still; no frame is rendered on its own.
  EXPECT_GE(module.stills.size(), 2u);
  EXPECT_LE(module.stills.size(), 8u);
  EXPECT_EQ(module.framesWritten, 0);
  ASSERT_EQ(module.repeats.size(), 75u);
  for (size_t i = 0; i < module.repeats.size(); ++i) EXPECT_EQ(module.repeats[i], static_cast<LONGLONG>(i));
  LONGLONG stillFrames = 0;
  for (LONGLONG f : module.stills) stillFrames += f;
  EXPECT_NEAR(static_cast<double>(stillFrames), 75.0, static_cast<double>(module.stills.size()));
  // The sound of every frame is there.
  EXPECT_EQ(module.sound.size(), 2u * 75 * 1920);
}

// A module that takes YUY2 pictures as well: it keeps each frame's layout
// and bytes.
class Yuy2Module : public RawModule, public IJXColorFormatSupport {
 public:
  Yuy2Module() : RawModule(kW, kH, 25.0, audiotest::kRate, 2) {}
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IJXColorFormatSupport)) {
      *out = static_cast<IJXColorFormatSupport*>(this);
      AddRef();
      return S_OK;
    }
    return RawModule::QueryInterface(iid, out);
  }
  ULONG AddRef() override { return RawModule::AddRef(); }
  ULONG Release() override { return RawModule::Release(); }
  HRESULT SetColorFormat(REFGUID subtype) override {
    return subtype == MEDIASUBTYPE_YUY2 || subtype == MEDIASUBTYPE_RGB24 ? S_OK : E_INVALIDARG;
  }
  HRESULT WriteVideoFrame(DWORD unit, LONGLONG position, const BITMAPINFOHEADER* frame, DWORD* written,
                          DWORD options) override {
    if (frame->biCompression != JX_FOURCC_YUY2)
      return RawModule::WriteVideoFrame(unit, position, frame, written, options);
    if (failYuy2) return failResult;
    yuy2Positions.push_back(position);
    const BYTE* pixels = reinterpret_cast<const BYTE*>(frame) + frame->biSize;
    yuy2Frames.emplace_back(pixels, pixels + 2 * kW * kH);
    *written = 2 * kW * kH;
    return S_OK;
  }
  bool failYuy2 = false;
  std::vector<LONGLONG> yuy2Positions;
  std::vector<std::vector<BYTE>> yuy2Frames;
};

class ExportYuy2Test : public ExportMovieTest {
 protected:
  void TearDown() override {
    for (ProjektInfo& media : media_) media.pi_MediaReader = nullptr;
    ExportMovieTest::TearDown();
  }
  // The clips' readers as their media projects' own.
  void GiveTheMediaTheirReaders() {
    for (ProjektInfo& media : media_) media.pi_MediaReader = exporttest::g_streams[&media];
  }
};

TEST_F(ExportYuy2Test, AnUnchangedStretchGoesToTheModuleAsTheSourcesYuy2Frames) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  GiveTheMediaTheirReaders();
  Yuy2Module module;
  ExportParams p;
  InitExportParams(&p);
  p.ep_Project = movie_;
  p.ep_Exporter = &module;
  SetExportFileName(&p, (out_ / "yuy2.raw").string().c_str());
  CExport exporter;
  ASSERT_EQ(exporter.Run(&p), S_OK);
  // The first clip stands alone and unchanged for its first second; the
  // cross-fade and the brightened clip are rendered.
  ASSERT_EQ(module.yuy2Frames.size(), 25u);
  EXPECT_EQ(module.framesWritten, 50);
  for (int n = 0; n < 25; ++n) EXPECT_EQ(module.yuy2Positions[n], n);
  EXPECT_EQ(module.positions.front(), 25);
  EXPECT_EQ(module.sound.size(), 2u * 75 * 1920);
  // Each is the frame the clip's reader gives at that time in YUY2.
  IJXVideoImportPlugIn* plugIn = CreateDllAviReader();
  IJXVideoStream* check = nullptr;
  plugIn->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&check));
  plugIn->Release();
  ASSERT_TRUE(check);
  ASSERT_EQ(check->Open(clips_[0].c_str(), &MEDIASUBTYPE_YUY2, 0), S_OK);
  for (int n : {0, 12, 24}) {
    IJXVideoFrame* frame = nullptr;
    ASSERT_EQ(VideoReader_GetFrame(check, 2, n * 40, nullptr, &frame, 0, 0, &MEDIASUBTYPE_YUY2, 0, __FILE__, __LINE__),
              S_OK);
    ASSERT_EQ(frame->GetColorLpbi()->biCompression, JX_FOURCC_YUY2);
    EXPECT_EQ(std::memcmp(frame->GetColorBits(), module.yuy2Frames[n].data(), 2 * kW * kH), 0) << n;
    frame->Release();
  }
  check->Release();
  // The movie's own reader gives RGB24 again.
  IJXVideoFrame* after = nullptr;
  ASSERT_EQ(ReaderGetVideoFrame(exporttest::g_streams[&media_[0]], 400, &after, 0, __FILE__, __LINE__), S_OK);
  EXPECT_EQ(after->GetColorLpbi()->biCompression, 0u);
  EXPECT_EQ(after->GetColorLpbi()->biBitCount, 24);
  after->Release();
}

TEST_F(ExportYuy2Test, AFailedWriteOfASourceFrameFailsTheExportAndLeavesNoFile) {
  ASSERT_NO_FATAL_FAILURE(BuildMovie());
  GiveTheMediaTheirReaders();
  Yuy2Module module;
  module.failYuy2 = true;
  module.failResult = static_cast<HRESULT>(0x80070070);  // the disk is full
  ExportParams p;
  InitExportParams(&p);
  p.ep_Project = movie_;
  p.ep_Exporter = &module;
  p.ep_Options = EXPORT_OPT_SILENT;
  SetExportFileName(&p, (out_ / "failed.raw").string().c_str());
  CExport exporter;
  EXPECT_EQ(exporter.Run(&p), static_cast<HRESULT>(0x80070070));
  EXPECT_EQ(module.ended, 1);
  EXPECT_FALSE(fs::exists(out_ / "failed.raw"));
}

}  // namespace
