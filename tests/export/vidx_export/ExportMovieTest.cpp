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
#include "audio/MovieFixture.h"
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

extern char** environ;

namespace {

namespace fs = std::filesystem;
using exporttest::RawModule;

constexpr LONG kW = 160, kH = 120;
constexpr int32_t kSecond = audiotest::kRate;

bool RunTool(const std::vector<std::string>& args, const std::string& output = {}) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!output.empty()) posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::map<ProjektInfo*, IJXVideoStream*> g_streams;

IJXVideoFrame* ReadClip(ProjektInfo* media, int32_t local, int32_t, PlayListEntry*) {
  auto it = g_streams.find(media);
  if (it == g_streams.end()) return nullptr;
  IJXVideoFrame* frame = nullptr;
  if (ReaderGetVideoFrame(it->second, local / 48, &frame, 0, __FILE__, __LINE__) != S_OK) return nullptr;
  return frame;
}

class ExportMovieTest : public audiotest::MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallVideoEffectServices();
    savedReader_ = SetVideoFrameReader(&ReadClip);
    out_ = jxtest::ScratchDir("export-movie");
  }
  void TearDown() override {
    SetVideoFrameReader(savedReader_);
    for (auto& [media, stream] : g_streams) stream->Release();
    g_streams.clear();
    // The movie goes first: its video objects hold the source tracks made here.
    if (movie_) {
      FreeProjectMixer(movie_);
      audiotest::DeleteProjektAndTexts(movie_);
      movie_ = nullptr;
    }
    for (SampleInfo* source : videoSources_)
      if (source) DeleteSample(nullptr, source);
    MovieTest::TearDown();
  }

  // A two-second clip of the lavfi source with a tone: its file, and its
  // sound as 16-bit stereo samples at the movie's rate.
  bool MakeClip(const std::string& name, const std::string& source, int tone, std::vector<int16_t>* sound) {
    const std::string clip = (folder_ / (name + ".mp4")).string();
    const std::string pcm = (folder_ / (name + ".pcm")).string();
    if (!RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  source + "=size=160x120:rate=25", "-f", "lavfi", "-i",
                  "sine=frequency=" + std::to_string(tone) + ":sample_rate=48000", "-t", "2", "-c:v", "libx264",
                  "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip}))
      return false;
    if (!RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", clip, "-vn", "-ac", "2", "-ar", "48000",
                  "-f", "s16le", pcm}))
      return false;
    const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(pcm);
    sound->resize(bytes.size() / 2);
    std::memcpy(sound->data(), bytes.data(), sound->size() * 2);
    sound->resize(std::min<size_t>(sound->size(), 2 * 2 * kSecond));
    clips_.push_back(clip);
    return true;
  }

  // Clip a over [0, 2 s) and clip b over [1 s, 3 s), pictures on track 0
  // cross-fading over their overlap, their tones on tracks 1 and 2 fading
  // out and in over the same second; b's pictures brightened.
  void BuildMovie() {
    std::vector<int16_t> soundA, soundB;
    ASSERT_TRUE(MakeClip("a", "testsrc2", 440, &soundA)) << "ffmpeg with libx264 is needed";
    ASSERT_TRUE(MakeClip("b", "smptebars", 880, &soundB));
    ASSERT_TRUE(NewMovie(3, 3 * kSecond));
    movie_->pi_AspectRatio = static_cast<double>(kW) / kH;
    movie_->pi_FrameRate = 25.0;
    for (int i = 0; i < 2; ++i) {
      media_[i].pi_Type = PROJEKT_MEDIA;
      media_[i].pi_Res[0] = kW;
      media_[i].pi_Res[1] = kH;
      media_[i].pi_AspectRatio = static_cast<double>(kW) / kH;
      IJXVideoImportPlugIn* module = CreateDllAviReader();
      IJXVideoStream* stream = nullptr;
      module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream));
      module->Release();
      ASSERT_TRUE(stream);
      ASSERT_EQ(stream->Open(clips_[i].c_str(), &MEDIASUBTYPE_RGB24, 0), S_OK);
      g_streams[&media_[i]] = stream;
      SampleParams sp;
      InitSampleParams(&sp);
      sp.sp_Flags = SF_MOVIE_TRACK;
      sp.sp_Length = 10;
      videoSources_[i] = CreateSample(nullptr, &sp, nullptr, false);
      videoSources_[i]->si_Kind = MEDIA_KIND_VIDEO;
      videoSources_[i]->si_Length = 1000000;
      PlayListEntry* o = AddObject(0, i * kSecond, 2 * kSecond, videoSources_[i], 0);
      o->ple_SourceProjekt = &media_[i];
      o->ple_VideoMixFlags = VMF_STAMP;
      ResetPLESizePosition(o);
      if (i == 0) {
        o->ple_Flags |= PLE_OVERLAP_END;
        o->ple_TempEndOffset = kSecond;
      } else {
        o->ple_Flags |= PLE_OVERLAP_START;
        o->ple_TempStartOffset = kSecond;
        o->ple_EffectValues[RFX_BRIGHTNESS] = 6000;
        SFXSetActive(o, RFX_BRIGHTNESS);
      }
      video_[i] = o;
    }
    SampleInfo* a = NewSource("tone_a", soundA, 2);
    SampleInfo* b = NewSource("tone_b", soundB, 2);
    ASSERT_TRUE(a && b);
    PlayListEntry* toneA = AddObject(1, 0, 2 * kSecond, a, 0);
    toneA->ple_TempEndOffset = kSecond;
    PlayListEntry* toneB = AddObject(2, kSecond, 2 * kSecond, b, 0);
    toneB->ple_TempStartOffset = kSecond;
  }

  ProjektInfo media_[2]{};
  SampleInfo* videoSources_[2]{};
  PlayListEntry* video_[2]{};
  std::vector<std::string> clips_;
  VideoFrameReader savedReader_ = nullptr;
  fs::path out_;
};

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

}  // namespace
