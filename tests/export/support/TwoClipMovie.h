// The movie of the export's end-to-end tests: two clips that ffmpeg makes
// (testsrc2 and smptebars, each with a tone), cross-fading over one second,
// the second one brightened; 160x120 at 25 frames a second, three seconds.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// Builds a small real movie for tests that export and compare it. MakeClip has ffmpeg encode a
// clip and decode its sound, and BuildMovie opens the clips as streams, registers them in
// g_streams and places pictures and tones on the timeline. When the renderer wants a picture it
// calls ReadClip, which finds the stream by its media record. SetUp puts ReadClip in place, so it
// has to run before anything is rendered, and TearDown takes everything down in a fixed order.
extern char** environ;

namespace exporttest {

namespace fs = std::filesystem;

constexpr LONG kW = 160, kH = 120;
// Timeline positions and lengths are counted in sound samples, so one second is the sample rate.
constexpr int32_t kSecond = audiotest::kRate;

// Starts the tool directly, without a shell, so arguments need no quoting. Waits for its end and
// gives true only for a normal exit with status 0; a tool that is not found or dies by a signal
// gives false.
inline bool RunTool(const std::vector<std::string>& args, const std::string& output = {}) {
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which outlive the call; the cast is needed because
  // posix_spawnp takes non-const pointers.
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

// Keyed by the address of the media record. Each entry owns one reference, which TearDown
// releases.
inline std::map<ProjektInfo*, IJXVideoStream*> g_streams;

inline IJXVideoFrame* ReadClip(ProjektInfo* media, int32_t local, int32_t, PlayListEntry*) {
  auto it = g_streams.find(media);
  if (it == g_streams.end()) return nullptr;
  IJXVideoFrame* frame = nullptr;
  // The reader wants milliseconds and the position comes in samples, 48 to the millisecond: sample
  // 1920 becomes 40 ms, which is the second picture at 25 a second.
  if (ReaderGetVideoFrame(it->second, local / 48, &frame, 0, __FILE__, __LINE__) != S_OK) return nullptr;
  return frame;
}

class TwoClipMovieTest : public audiotest::MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallVideoEffectServices();
    savedReader_ = SetVideoFrameReader(&ReadClip);
    out_ = jxtest::ScratchDir("export-movie");
  }
  void TearDown() override {
    // The earlier reader comes back first, so no picture is requested through ReadClip once its
    // streams are released.
    SetVideoFrameReader(savedReader_);
    for (auto& [media, stream] : g_streams) stream->Release();
    g_streams.clear();
    // The movie goes first: its video objects hold the source tracks made here.
    if (movie_) {
      FreeProjectMixer(movie_);
      audiotest::DeleteProjektAndTexts(movie_);
      // Leaves no pointer to the deleted movie for the base class, whose teardown runs last.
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
    // The lavfi sources have no end of their own, so "-t 2" sets the length. "-g 25" allows at
    // most 25 pictures, one second, between key frames.
    if (!RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  source + "=size=160x120:rate=25", "-f", "lavfi", "-i",
                  "sine=frequency=" + std::to_string(tone) + ":sample_rate=48000", "-t", "2", "-c:v", "libx264",
                  "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip}))
      return false;
    // The sound is decoded from the finished clip instead of being generated again, so it holds
    // what the AAC encoding did to the tone.
    if (!RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", clip, "-vn", "-ac", "2", "-ar", "48000",
                  "-f", "s16le", pcm}))
      return false;
    const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(pcm);
    sound->resize(bytes.size() / 2);
    std::memcpy(sound->data(), bytes.data(), sound->size() * 2);
    // Two seconds of two channels. AAC works in blocks and may decode to a little more, which is
    // cut here; a shorter sound keeps its length.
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
      // The stream holds its own reference from the query, so the module's can go. A failed query
      // leaves the stream null for the check below.
      module->Release();
      ASSERT_TRUE(stream);
      ASSERT_EQ(stream->Open(clips_[i].c_str(), &MEDIASUBTYPE_RGB24, 0), S_OK);
      // From here on the map owns the stream, and TearDown releases it even if a later step fails.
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
      // Both sides of the cross-fade have to name the same second: clip a ends at 2 s and fades
      // over its last second, clip b starts at 1 s and fades over its first.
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
    // The tones lie on tracks of their own, so they get fade lengths but no overlap flags.
    toneA->ple_TempEndOffset = kSecond;
    PlayListEntry* toneB = AddObject(2, kSecond, 2 * kSecond, b, 0);
    toneB->ple_TempStartOffset = kSecond;
  }

  // The addresses of these records are the keys of g_streams and are held by the movie's objects,
  // so they have to stay in place for the whole test.
  ProjektInfo media_[2]{};
  SampleInfo* videoSources_[2]{};
  PlayListEntry* video_[2]{};
  std::vector<std::string> clips_;
  VideoFrameReader savedReader_ = nullptr;
  fs::path out_;
};

}  // namespace exporttest
