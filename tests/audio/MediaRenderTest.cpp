// The block renderer for a media project (a file opened on its own) and for
// the export engine's unit: blocks forward and backward, looping ranges
// shorter than a block, play-once ending in silence with the abort flag, mono
// and stereo files; the export unit's block length and its sound; play-once
// toggled on the unit that plays a project.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "audio/ThreeObjectMovie.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MediaProjectRender.h"
#include "audio/output/MixerStrips.h"
#include "audio/output/UnifiedOutput.h"
#include "audio/playback/PlayUnit.h"
#include "core/log/PlaybackValues.h"
#include "formats/video/VideoStream.h"

namespace audiotest {
namespace {

// Small enough that every frame number and its negative fit 16 bits, so each frame has a value of
// its own and a wrong position shows up as a wrong sample.
constexpr int32_t kFileFrames = 3000;

// Frame f of the file: left f, right -f (mono: f).
int16_t FileValue(int32_t frame, int32_t channel) { return static_cast<int16_t>(channel == 0 ? frame : -frame); }

class MediaRenderTest : public ThreeObjectMovieTest {
 protected:
  // The abort flag is program-wide and a finished play-once leaves it set, so it is cleared for
  // the next test. The mixers are freed before the base class tears down, while the projects in
  // media_ can still be reached.
  void TearDown() override {
    SetAbortFlag(0);
    for (ProjektInfo* media : media_) FreeProjectMixer(media);
    ThreeObjectMovieTest::TearDown();
  }

  // Writes the samples interleaved and returns the project that NewSource has put at the back of
  // media_, or null if that failed. The project stays in media_, so TearDown frees its mixer. The
  // mixer is set up here because a media project without one fails its blocks.
  ProjektInfo* NewFile(int32_t channels, const std::string& name = "stereo") {
    std::vector<int16_t> samples;
    for (int32_t f = 0; f < kFileFrames; ++f)
      for (int32_t c = 0; c < channels; ++c) samples.push_back(FileValue(f, c));
    if (!NewSource(name, samples, channels)) return nullptr;
    ProjektInfo* media = media_.back();
    InitProjectMixer(media);
    return media;
  }
};

// Each case runs a small model of the listener beside the renderer: heard moves one frame for each
// output frame, and every sample must be the file's value at that frame, or 0 once a play-once
// range has ended. The range holds its left frame but not its right one.
TEST_F(MediaRenderTest, BlocksFollowTheRangeForwardAndBackwardLoopingOrOnce) {
  struct Case {
    const char* name;
    int32_t channels;
    int32_t left, right;
    int32_t block;
    bool reverse, once;
  } cases[] = {
      {"forward loop longer than a block", 2, 100, 1100, 384, false, false},
      {"forward loop shorter than a block", 2, 500, 620, 512, false, false},
      {"forward once", 2, 200, 900, 256, false, true},
      {"backward loop longer than a block", 2, 100, 1100, 384, true, false},
      {"backward loop shorter than a block", 2, 500, 620, 512, true, false},
      {"backward once", 2, 200, 900, 256, true, true},
      {"forward once of whole blocks", 2, 200, 968, 256, false, true},
      {"backward once of whole blocks", 2, 200, 968, 256, true, true},
      {"mono forward loop", 1, 10, 75, 100, false, false},
      {"mono backward once", 1, 40, 500, 128, true, true},
  };
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjektInfo* media = NewFile(c.channels, "file" + std::to_string(n++));
    ASSERT_TRUE(media);
    media->pi_RangeInfo.ri_Left = c.left;
    media->pi_RangeInfo.ri_Right = c.right;
    media->pi_PlaySwitches = (c.reverse ? PLAYMODE_REVERSE : 0) | (c.once ? PLAYMODE_ONCE : 0);
    PlayUnit unit;
    ASSERT_TRUE(PrepareUnitWithoutDevice(&unit, media, c.left, c.right, c.block, PU_RESTART));
    // An earlier play-once case leaves the flag set, and the loop below would then stop after its
    // first block.
    SetAbortFlag(0);
    // Where the listener is, frame by frame: -1 once the range has ended.
    int32_t heard = c.reverse ? c.right : c.left - 1;
    // Enough for about three passes: 100 to 1100 in blocks of 384 gives 3000 / 384 + 2 = 9 blocks.
    // A range shorter than a block still gets two blocks, which hold many passes.
    const int32_t blocks = 3 * (c.right - c.left) / c.block + 2;
    for (int32_t b = 0; b < blocks; ++b) {
      ASSERT_TRUE(RefreshPlaybackRange(&unit));
      ASSERT_EQ(1, RenderArrangementBlock(&unit, true, -1));
      const auto* out = reinterpret_cast<const int16_t*>(unit.pu_Buffer);
      for (int32_t i = 0; i < c.block; ++i) {
        // Looping over 500 to 620, heard starts at 499 and steps to 500; after 619 it would be 620
        // and goes back to 500. Backwards it starts at 620, steps to 619, and after 500 returns to
        // 619. Once it is -1 it stays there, so all later output must be silent.
        if (heard >= 0) {
          heard += c.reverse ? -1 : 1;
          if (heard < c.left || heard >= c.right) heard = c.once ? -1 : (c.reverse ? c.right - 1 : c.left);
        }
        for (int32_t ch = 0; ch < c.channels; ++ch)
          ASSERT_EQ(heard < 0 ? 0 : FileValue(heard, ch), out[i * c.channels + ch])
              << "block " << b << " frame " << i << " channel " << ch;
      }
      if (GetAbortFlag()) break;  // as every caller does: play-once has ended
    }
    // The range 200 to 968 is 768 frames, exactly three blocks of 256. The flag can then come up
    // with the last block, before the model has stepped past the end, which leaves heard at 967
    // forwards or 200 backwards.
    EXPECT_EQ(c.once ? 1 : 0, GetAbortFlag());
    // A play-once range of whole blocks ends with its last frame heard.
    if (c.once)
      EXPECT_TRUE(heard < 0 || heard == (c.reverse ? c.left : c.right - 1)) << heard;
    else
      EXPECT_GE(heard, 0);
  }
}

// Frame f of track t of the several-track file.
int16_t TrackValue(int32_t track, int32_t frame, int32_t channel) {
  // Tracks differ by 1000 at the same frame, so a mixed-up track cannot pass for the right one,
  // and the largest value, 2000 + 1999, still fits 16 bits.
  const int32_t value = 1000 * track + frame;
  return static_cast<int16_t>(channel == 0 ? value : -value);
}

TEST_F(MediaRenderTest, EveryTrackOfAMediaProjectIsReadIntoItsOwnBufferAndTheFirstIsHeard) {
  constexpr int32_t kTracks = 3;
  constexpr int32_t kFrames = 2000;
  // One wave file a track, named as the project names them.
  for (int32_t t = 0; t < kTracks; ++t) {
    std::vector<int16_t> samples;
    for (int32_t f = 0; f < kFrames; ++f)
      for (int32_t c = 0; c < 2; ++c) samples.push_back(TrackValue(t, f, c));
    WriteWave(folder_ / ("multi.WA" + std::to_string(t)), samples, 2);
  }
  NewProjektParams params;
  InitNewProjektParams(&params);
  // The parameters keep bare pointers into this string, so it is a named variable that lives past
  // CreateProjekt.
  const std::string dir = folder_.string() + "/";
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = kTracks;
  params.npp_DirName = dir.c_str();
  params.npp_FileName = "multi.HDP";
  params.npp_SampleRate = kRate;
  params.npp_Sample.sp_Length = kFrames;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_FILE | SF_EXISTING | SF_WAVE | SF_STEREO;
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
  ASSERT_TRUE(media);
  // This project does not come from NewFile, so it is added by hand for TearDown to find.
  media_.push_back(media);
  ASSERT_EQ(kTracks, media->pi_SampleInfos);
  InitProjectMixer(media);

  struct Case {
    const char* name;
    int32_t left, right, block;
    bool reverse, once;
  } cases[] = {
      {"forward loop shorter than a block", 300, 500, 512, false, false},
      {"forward once", 100, 1500, 600, false, true},
      {"backward loop", 700, 1900, 500, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    media->pi_RangeInfo.ri_Left = c.left;
    media->pi_RangeInfo.ri_Right = c.right;
    media->pi_PlaySwitches = (c.reverse ? PLAYMODE_REVERSE : 0) | (c.once ? PLAYMODE_ONCE : 0);
    PlayUnit unit;
    ASSERT_TRUE(PrepareUnitWithoutDevice(&unit, media, c.left, c.right, c.block, PU_RESTART));
    // pu_TrackEnd is one past the last track, so asking for the buffer of track 3 of 3 gives null.
    ASSERT_EQ(kTracks, unit.pu_TrackEnd - unit.pu_FirstTrack);
    EXPECT_EQ(nullptr, MediaTrackBuffer(&unit, kTracks));
    SetAbortFlag(0);
    int32_t heard = c.reverse ? c.right : c.left - 1;
    const int32_t blocks = 3 * (c.right - c.left) / c.block + 2;
    for (int32_t b = 0; b < blocks; ++b) {
      ASSERT_TRUE(RefreshPlaybackRange(&unit));
      ASSERT_EQ(1, RenderArrangementBlock(&unit, true, -1));
      const auto* out = reinterpret_cast<const int16_t*>(unit.pu_Buffer);
      for (int32_t i = 0; i < c.block; ++i) {
        if (heard >= 0) {
          heard += c.reverse ? -1 : 1;
          if (heard < c.left || heard >= c.right) heard = c.once ? -1 : (c.reverse ? c.right - 1 : c.left);
        }
        // The track buffers hold the block in the file's order; the device
        // hears it backwards when it plays backwards.
        const int32_t at = c.reverse ? c.block - 1 - i : i;
        // In a backward block of 500, output frame 0 is frame 499 of the track buffers. The output
        // is compared with track 0 alone, while each track's own buffer is checked against that
        // track's file.
        for (int32_t ch = 0; ch < 2; ++ch) {
          ASSERT_EQ(heard < 0 ? 0 : TrackValue(0, heard, ch), out[2 * i + ch]) << "block " << b << " frame " << i;
          for (int32_t t = 0; t < kTracks; ++t)
            ASSERT_EQ(heard < 0 ? 0 : TrackValue(t, heard, ch), MediaTrackBuffer(&unit, t)[2 * at + ch])
                << "block " << b << " frame " << i << " track " << t;
        }
      }
      if (GetAbortFlag()) break;
    }
    // The play-once range has 1400 frames, so its third block of 600 runs out after 200 and the
    // model ends at -1; the looping cases never get there.
    EXPECT_EQ(c.once, heard < 0);
  }
  // A unit with room for one track reads that one only.
  {
    PlayUnit narrow;
    ASSERT_TRUE(PrepareUnitWithoutDevice(&narrow, media, 0, kFrames, 128, PU_RESTART));
    // 128 frames of 4 bytes, a 16-bit stereo frame, is room for exactly one track, so track 1 has
    // no buffer even though the project has three.
    narrow.pu_TrackBufferLength = 128 * 4;
    media->pi_RangeInfo.ri_Left = 0;
    media->pi_RangeInfo.ri_Right = kFrames;
    media->pi_PlaySwitches = 0;
    EXPECT_EQ(nullptr, MediaTrackBuffer(&narrow, 1));
    ASSERT_TRUE(RefreshPlaybackRange(&narrow));
    ASSERT_EQ(1, RenderArrangementBlock(&narrow, true, -1));
    // Sample 10 is the left channel of frame 5, since left and right alternate.
    EXPECT_EQ(TrackValue(0, 5, 0), reinterpret_cast<const int16_t*>(narrow.pu_Buffer)[10]);
    EXPECT_EQ(0, MediaTrackBuffer(&narrow, 0)[2 * 128]);  // the next track's place is never written
  }
  // A unit on the second track alone hears that one.
  media->pi_PlaySwitches = 0;
  media->pi_RangeInfo.ri_Left = 0;
  media->pi_RangeInfo.ri_Right = kFrames;
  PlayUnit second;
  ASSERT_TRUE(PrepareUnitWithoutDevice(&second, media, 0, kFrames, 256, PU_RESTART));
  // The unit now covers track 1 alone, so the output starts at 1000 instead of 0: what is heard is
  // the unit's first track, not the project's.
  second.pu_FirstTrack = 1;
  second.pu_TrackEnd = 2;
  ASSERT_TRUE(RefreshPlaybackRange(&second));
  ASSERT_EQ(1, RenderArrangementBlock(&second, true, -1));
  const auto* out = reinterpret_cast<const int16_t*>(second.pu_Buffer);
  for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(TrackValue(1, i, 0), out[2 * i]) << i;
  FreeProjectMixer(media);
}

// Each entry is a jump as a pair of frames, from and to. The list outlives the tests, so it is
// cleared before each run that is checked, after the unit is prepared.
std::vector<std::pair<int32_t, int32_t>> relocations;

TEST_F(MediaRenderTest, TheMidiOutputFollowsEveryLoopAndRestart) {
  AudioServices services;
  services.relocateMidiOutput = [](ProjektInfo*, int32_t from, int32_t to) { relocations.emplace_back(from, to); };
  SetAudioServices(services);
  using Moves = std::vector<std::pair<int32_t, int32_t>>;
  // A media file looping [100, 1100) in blocks of 384: a restart, then a
  // jump back at every pass over the end.
  ProjektInfo* media = NewFile(2);
  ASSERT_TRUE(media);
  media->pi_RangeInfo.ri_Left = 100;
  media->pi_RangeInfo.ri_Right = 1100;
  media->pi_PlaySwitches = 0;
  PlayUnit unit;
  ASSERT_TRUE(PrepareUnitWithoutDevice(&unit, media, 100, 1100, 384, PU_RESTART));
  relocations.clear();
  for (int32_t b = 0; b < 6; ++b) {  // 2304 frames: two passes over the end
    ASSERT_TRUE(RefreshPlaybackRange(&unit));
    ASSERT_EQ(1, RenderArrangementBlock(&unit, true, -1));
  }
  // The restart is reported as a move from 100 to itself. The range has 1000 frames, so the end is
  // passed after 1000 and 2000 of the 2304 frames, and each pass adds a jump from 1100 to 100.
  EXPECT_EQ((Moves{{100, 100}, {1100, 100}, {1100, 100}}), relocations);
  FreeProjectMixer(media);
  // The project is the last entry of media_ and is taken out before it is deleted, or TearDown
  // would free the mixer of a project that is gone.
  media_.pop_back();
  DeleteProjekt(media);

  // A movie looping [0, 5000) in blocks of 3000.
  BuildMovie();
  movie_->pi_RangeInfo.ri_Left = 0;
  movie_->pi_RangeInfo.ri_Right = 5000;
  PlayUnit movieUnit;
  ASSERT_TRUE(PrepareUnitWithoutDevice(&movieUnit, movie_, 0, 5000, 3000, 0));
  movieUnit.pu_ProjectFlags = 0;  // looping
  relocations.clear();
  for (int32_t b = 0; b < 4; ++b) ASSERT_EQ(1, RenderArrangementBlock(&movieUnit, false, -1));  // 12000 frames
  // No restart was asked for, so there is no opening entry; 12000 frames pass the end at 5000 and
  // 10000, which makes two jumps.
  EXPECT_EQ((Moves{{5000, 0}, {5000, 0}}), relocations);
}

TEST_F(MediaRenderTest, AMediaProjectWithoutMixerOrAnUnreadableFileFailsTheBlock) {
  ProjektInfo* media = NewFile(2);
  ASSERT_TRUE(media);
  media->pi_RangeInfo.ri_Left = 0;
  media->pi_RangeInfo.ri_Right = kFileFrames;
  PlayUnit unit;
  ASSERT_TRUE(PrepareUnitWithoutDevice(&unit, media, 0, kFileFrames, 1000, 0));
  MixMaster* master = media->pi_MixMaster;
  media->pi_MixMaster = nullptr;
  EXPECT_EQ(0, RenderArrangementBlock(&unit, true, -1));
  // Putting the mixer back is enough for the same unit to render again, so a failed block does not
  // spoil the unit. TearDown also needs the project to have its mixer back.
  media->pi_MixMaster = master;
  EXPECT_EQ(1, RenderArrangementBlock(&unit, true, -1));
  // The file loses its second half.
  std::filesystem::resize_file(folder_ / "stereo.WAV", 44 + 4 * 1500);
  // The file now holds a 44-byte header and 1500 stereo frames of 4 bytes. This block reaches past
  // them, and the missing frames must fail it rather than pass as silence.
  EXPECT_EQ(0, RenderArrangementBlock(&unit, true, -1));
}

// A video reader that tells its frame rate and nothing else.
struct RateReader : IJXVideoStream {
  double rate = 0.0;
  HRESULT QueryInterface(REFIID, void** out) override {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
  }
  // The reader is a local variable of the test, so the reference count is a constant and Release
  // deletes nothing.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Open(LPCSTR, const GUID*, DWORD) override { return S_OK; }
  HRESULT Close() override { return S_OK; }
  HRESULT BeginFrameRead(DWORD, DWORD, DWORD) override { return S_OK; }
  HRESULT EndFrameRead() override { return S_OK; }
  HRESULT GetStreamInfo(VideoStreamInfo* info) override {
    info->vsi_FrameRate = rate;
    return S_OK;
  }
  HRESULT GetTimeInfo(DWORD, DWORD, LONGLONG*) override { return E_NOTIMPL; }
  HRESULT GetFrame(DWORD, LONGLONG, const GUID*, LONG, IJXVideoFrame**) override { return E_NOTIMPL; }
};

// Blocks of two video frames: at the rate of the movie's video reader where
// it has one, else at its own frame rate, else at 25 frames a second.
TEST_F(MediaRenderTest, TheExportUnitRendersTwoVideoFramesABlockOfTheMoviesSound) {
  BuildMovie();
  RateReader reader;
  struct Case {
    double frameRate;
    bool withReader;
    double readerRate;
    int32_t block;
  } cases[] = {{25.0, false, 0, 3840}, {0.0, false, 0, 3840},   {30.0, false, 0, 3200},
               {50.0, false, 0, 1920}, {25.0, true, 50.0, 1920}, {30.0, true, 0.0, 3840}};
  // The lengths fit 48000 frames a second: 2 * 48000 / 25 = 3840, at 30 it is 3200 and at 50 it is
  // 1920. In the last case the reader tells a rate of 0, and the block falls back to 25 frames a
  // second, not to the movie's own 30.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frameRate << (c.withReader ? " with a reader at " : "") << c.readerRate);
    movie_->pi_FrameRate = c.frameRate;
    reader.rate = c.readerRate;
    movie_->pi_MediaReader = c.withReader ? static_cast<IJXVideoStream*>(&reader) : nullptr;
    PlayUnit unit;
    ASSERT_TRUE(PrepareUnitForExport(&unit, movie_, 0, kMovieFrames, 0));
    EXPECT_EQ(c.block, unit.pu_BlockLength);
    // Preparing the export also writes to the project: its range becomes the one asked for and
    // play-once is switched on, so the sound does not start over at the end.
    EXPECT_EQ(0, movie_->pi_RangeInfo.ri_Left);
    EXPECT_EQ(kMovieFrames, movie_->pi_RangeInfo.ri_Right);
    EXPECT_TRUE(movie_->pi_PlaySwitches & PLAYMODE_ONCE);
    std::vector<int16_t> sound;
    while (static_cast<int32_t>(sound.size()) < 2 * kMovieFrames) {
      ASSERT_EQ(1, RenderArrangementBlock(&unit, true, -1));
      const auto* out = reinterpret_cast<const int16_t*>(unit.pu_Buffer);
      sound.insert(sound.end(), out, out + 2 * c.block);
    }
    // Blocks rarely end with the movie, so the last one may run past it; the surplus is cut off
    // before the comparison.
    sound.resize(2 * kMovieFrames);
    ExpectMatches(Reference(), sound);
  }
  // The movie holds a plain pointer to the local reader, so it is cleared before the reader goes
  // out of scope.
  movie_->pi_MediaReader = nullptr;
  PlayUnit unit;
  // An empty range, here 500 to 500, and a null unit are both refused.
  EXPECT_FALSE(PrepareUnitForExport(&unit, movie_, 500, 500, 0));
  EXPECT_FALSE(PrepareUnitForExport(nullptr, movie_, 0, 500, 0));
}

TEST_F(MediaRenderTest, PlayOnceTogglesOnTheUnitThatPlaysTheProject) {
  BuildMovie();
  movie_->pi_PlaySwitches = 0;
  // With no registered unit playing the project, the toggle returns null and changes nothing.
  EXPECT_EQ(nullptr, TogglePlayOnce(movie_));
  EXPECT_EQ(0u, movie_->pi_PlaySwitches);
  PlayUnit unit;
  unit.pu_Project = movie_;
  unit.pu_ProjectFlags = PLAYMODE_REVERSE;
  RegisterPlayUnit(&unit);
  // The project's switches and the unit's flags are separate words, and the toggle flips the
  // play-once bit in both. The unit's reverse bit stays and is not copied to the project.
  EXPECT_EQ(&unit, TogglePlayOnce(movie_));
  EXPECT_EQ(PLAYMODE_ONCE, movie_->pi_PlaySwitches);
  EXPECT_EQ(PLAYMODE_REVERSE | PLAYMODE_ONCE, unit.pu_ProjectFlags);
  EXPECT_EQ(&unit, TogglePlayOnce(movie_));
  EXPECT_EQ(0u, movie_->pi_PlaySwitches);
  EXPECT_EQ(PLAYMODE_REVERSE, unit.pu_ProjectFlags);
  // The unit is a local variable, so it has to leave the register before the test ends; the toggle
  // then finds no unit again.
  UnregisterPlayUnit(&unit);
  EXPECT_EQ(nullptr, TogglePlayOnce(movie_));
  unit.pu_OutputPosition = 777;
  EXPECT_EQ(777, GetUnitOutputPosition(&unit));
  EXPECT_EQ(0, GetUnitOutputPosition(nullptr));
}

}  // namespace
}  // namespace audiotest
