// The DV tests' movie: two clips that ffmpeg makes (testsrc2 and smptebars,
// each with a tone), cross-fading over one second, the second brightened;
// and the tools to run ffmpeg and ffprobe on what the export wrote.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/services/VideoEffectServices.h"
#include "audio/MovieFixture.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "video/engine/FrameSources.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"

// Builds a movie in memory from generated clips, renders reference pictures with the engine and
// reads exported files back through command-line tools. MakeClip produces each clip and its
// decoded sound; BuildMovie opens the clips and keeps their streams in the map behind Streams().
// The frame reader that SetUp installs, ReadClip, looks a stream up there by the address of its
// media project. SetUp therefore has to run before anything is rendered, and TearDown takes the
// reader out before it releases the streams and deletes the movie.
extern char** environ;

namespace dvtest {

namespace fs = std::filesystem;

constexpr LONG kClipW = 160, kClipH = 120;
// Positions and lengths in the movie count audio samples, so a picture at 25 frames a second spans
// kSecond / 25.
constexpr int32_t kSecond = audiotest::kRate;

inline bool RunTool(const std::vector<std::string>& args, const std::string& output = {}) {
  std::vector<char*> argv;
  // The pointers borrow the strings of args, which outlive the child's start; the cast is needed
  // because posix_spawnp takes char* const[].
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only descriptor 1 goes to the file, which is emptied first; the tool's error messages still
  // reach the test's own stderr.
  if (!output.empty()) posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  // A tool killed by a signal counts as failed, just like one with a nonzero exit code.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// PSNR of two pictures of the same size, in dB (99 when equal).
inline double Psnr(const uint8_t* a, const uint8_t* b, size_t bytes) {
  double sum = 0;
  for (size_t i = 0; i < bytes; ++i) {
    const double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
  }
  // Equal pictures would divide by zero below. A difference of 1 in every byte gives a mean square
  // of 1, so 10 * log10(65025), about 48.1 dB.
  if (sum == 0) return 99.0;
  return 10.0 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(bytes)));
}

// The map owns one reference to each stream until TearDown. Its keys are addresses of the
// fixture's media_ elements, so no entry may outlive the fixture object.
inline std::map<ProjektInfo*, IJXVideoStream*>& Streams() {
  static std::map<ProjektInfo*, IJXVideoStream*> streams;
  return streams;
}

inline IJXVideoFrame* ReadClip(ProjektInfo* media, int32_t local, int32_t, PlayListEntry*) {
  auto it = Streams().find(media);
  if (it == Streams().end()) return nullptr;
  IJXVideoFrame* frame = nullptr;
  // Dividing by 48 turns samples at 48 kHz into milliseconds: position 96000 asks for 2000.
  if (ReaderGetVideoFrame(it->second, local / 48, &frame, 0, __FILE__, __LINE__) != S_OK) return nullptr;
  return frame;
}

class DvMovieTest : public audiotest::MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallVideoEffectServices();
    savedReader_ = SetVideoFrameReader(&ReadClip);
    out_ = jxtest::ScratchDir("export-dv");
  }
  void TearDown() override {
    // The reader goes first, so that nothing can ask for a frame from a stream already released.
    SetVideoFrameReader(savedReader_);
    for (auto& [media, stream] : Streams()) stream->Release();
    Streams().clear();
    if (movie_) {
      FreeProjectMixer(movie_);
      audiotest::DeleteProjektAndTexts(movie_);
      movie_ = nullptr;
    }
    // The samples go after the movie whose entries were made with them; slots still null belong to
    // a test that stopped early.
    for (SampleInfo* source : videoSources_)
      if (source) DeleteSample(nullptr, source);
    MovieTest::TearDown();
  }

  bool MakeClip(const std::string& name, const std::string& source, int tone, std::vector<int16_t>* sound) {
    const std::string clip = (folder_ / (name + ".mp4")).string();
    const std::string pcm = (folder_ / (name + ".pcm")).string();
    if (!RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  source + "=size=160x120:rate=25", "-f", "lavfi", "-i",
                  "sine=frequency=" + std::to_string(tone) + ":sample_rate=48000", "-t", "2", "-c:v", "libx264",
                  "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip}))
      return false;
    // The sound is decoded back from the finished clip, so it includes what AAC did to the tone;
    // the mono sine becomes two interleaved channels.
    if (!RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", clip, "-vn", "-ac", "2", "-ar", "48000",
                  "-f", "s16le", pcm}))
      return false;
    const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(pcm);
    sound->resize(bytes.size() / 2);
    std::memcpy(sound->data(), bytes.data(), sound->size() * 2);
    // Cuts whatever AAC added behind two seconds: 2 channels * 2 s * kSecond values at most.
    sound->resize(std::min<size_t>(sound->size(), 2 * 2 * kSecond));
    // Only finished clips are listed, so the order of successful calls decides the index
    // BuildMovie opens them by.
    clips_.push_back(clip);
    return true;
  }

  // Clip a over [0, 2 s), clip b over [1 s, 3 s), cross-fading over their
  // overlap; their tones on tracks 1 and 2; b brightened.
  void BuildMovie(double aspect) {
    std::vector<int16_t> soundA, soundB;
    ASSERT_TRUE(MakeClip("a", "testsrc2", 440, &soundA)) << "ffmpeg with libx264 is needed";
    ASSERT_TRUE(MakeClip("b", "smptebars", 880, &soundB));
    ASSERT_TRUE(NewMovie(3, 3 * kSecond));
    movie_->pi_AspectRatio = aspect;
    movie_->pi_FrameRate = 25.0;
    for (int i = 0; i < 2; ++i) {
      media_[i].pi_Type = PROJEKT_MEDIA;
      media_[i].pi_Res[0] = kClipW;
      media_[i].pi_Res[1] = kClipH;
      media_[i].pi_AspectRatio = static_cast<double>(kClipW) / kClipH;
      IJXVideoImportPlugIn* module = CreateDllAviReader();
      IJXVideoStream* stream = nullptr;
      module->QueryInterface(IID_IJXVideoStream, reinterpret_cast<void**>(&stream));
      module->Release();
      ASSERT_TRUE(stream);
      ASSERT_EQ(stream->Open(clips_[i].c_str(), &MEDIASUBTYPE_RGB24, 0), S_OK);
      // From here TearDown releases the stream; the module's own reference is already gone.
      Streams()[&media_[i]] = stream;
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
      // Both sides of the overlap [1 s, 2 s) are marked: the last second of the first entry and
      // the first second of the other.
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

  // The engine's picture of an interlaced frame at `position` as the export
  // makes it (the second field half a frame later), rows from the top, BGR.
  std::vector<uint8_t> EngineFrame(int64_t position, int64_t half, LONG w, LONG h, double aspect) {
    CGraphicBuffers buffers;
    EXPECT_TRUE(buffers.CheckBuffersSize(w, h, __FILE__, __LINE__));
    const RECT rect{0, 0, w, h};
    const size_t stride = LpbiStride(w, 24);
    std::vector<uint8_t> first(stride * h), top(3 * w * h);
    EnterFrameCacheBypass(true);
    BITMAPINFOHEADER* a = DrawRealTimeBMPandAVIToBuffers(movie_, static_cast<int32_t>(position), nullptr, &rect, {w, h},
                                                         aspect, &buffers, 52);
    EXPECT_NE(a, nullptr);
    // Both draws use the same buffers, so the first picture is copied out before the second draw.
    if (a) std::memcpy(first.data(), GetLpbiPixels(a), stride * h);
    BITMAPINFOHEADER* b = DrawRealTimeBMPandAVIToBuffers(movie_, static_cast<int32_t>(position + half), nullptr, &rect,
                                                         {w, h}, aspect, &buffers, 52);
    EXPECT_NE(b, nullptr);
    // Rows lie bottom-up in memory. With h = 576, memory row 1 is picture row 574, so the later
    // field supplies the even rows counted from the top.
    if (b)
      for (LONG row = 1; row < h; row += 2) std::memcpy(first.data() + row * stride, GetLpbiPixels(b) + row * stride, stride);
    EnterFrameCacheBypass(false);
    // Turns the picture over and drops the padding that stride may add behind the 3 * w bytes of a
    // row.
    for (LONG y = 0; y < h; ++y) std::memcpy(top.data() + 3 * w * y, first.data() + stride * (h - 1 - y), 3 * w);
    return top;
  }

  // ffprobe's answer for `entries` of the file, one stream per line.
  std::string Probe(const fs::path& file, const std::string& entries, const std::string& select = "v:0") {
    const std::string text = (out_ / "probe.txt").string();
    // The probe.txt file is overwritten by each call. A failed run returns a text that no expected
    // answer equals, so the comparison in the test fails.
    if (!RunTool({"ffprobe", "-v", "error", "-count_frames", "-select_streams", select, "-show_entries", entries, "-of",
                  "csv=p=0", file.string()},
                 text))
      return "ffprobe failed";
    return jxtest::ReadFileText(text);
  }

  ProjektInfo media_[2]{};
  SampleInfo* videoSources_[2]{};
  PlayListEntry* video_[2]{};
  std::vector<std::string> clips_;
  VideoFrameReader savedReader_ = nullptr;
  fs::path out_;
};

}  // namespace dvtest
