// Adapting a new media project to the movie it is meant for: loops take a
// wanted tempo factor and harmony shift, other material is processed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "support/TestSupport.h"
#include "model/insert/InsertServices.h"
#include "model/media/MediaProjekts.h"
#include "support/ModelServiceSets.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"
#include "model/services/ProjektSizeTempo.h"

namespace {

// Checks how media projects are adapted to a movie's tempo, key and sample rate, and how
// clipboard, export and noise print projects are made from them. Processing is replaced by a
// callback that notes command and factor in a shared list and returns a fresh project, so tests
// can tell processed material from material that only got playback values. The fixture builds its
// movies and media by hand in a program base that is set up and freed around each test.
struct ProcessCall {
  int32_t command;
  float factor;
};

class AdaptionTest : public testing::Test {
 protected:
  void SetUp() override {
    // Must come first: the projects made later are kept in lists of this base, and TearDown
    // empties those lists before freeing it.
    ASSERT_EQ(1, InitProgramBase());
    savedModel_ = ExchangeModelServiceSets(ModelServiceSets{});
    savedFlags_ = InitialSettings.flags;
    InitialSettings.flags = 0;
    calls_.clear();
    InsertServices insert;
    // Returns a new project of the source's length without touching any sound. A result that
    // differs from the input pointer thus means processing was asked for, whatever the factor.
    insert.processMediaProjekt = [](ProjektInfo*, ProjektInfo* source, int32_t command, float factor,
                                    int32_t) -> ProjektInfo* {
      calls_.push_back({command, factor});
      return Made(source->pi_Size);
    };
    savedInsert_ = SetInsertServices(insert);
    // The common starting value has bit 0x80 set and bit 0x100 clear. Tests that need the opposite
    // change just that bit, and TearDown sets the value again.
    SetMediaFlags4(0xEA0);
  }
  void TearDown() override {
    // The head is read again after each deletion because the deleted node must not be followed.
    // The guard ends the loop after 50 rounds if a project should stay in the list. The cast
    // requires the list node to be the first member of ProjektInfo.
    for (int guard = 0; guard < 50 && GetHead(&SampleBase->sb_PLProjektList); ++guard)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
    for (int guard = 0; guard < 50 && GetHead(&SampleBase->sb_ProjektList); ++guard)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
    // Only after both loops, since the list heads live in SampleBase.
    FreeProgramBase();
    InitialSettings.flags = savedFlags_;
    SetMediaFlags4(0xEA0);
    SetInsertServices(savedInsert_);
    ExchangeModelServiceSets(savedModel_);
  }

  static ProjektInfo* Made(int32_t frames) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = "made.wav";
    params.npp_DirName = "";
    params.npp_SampleRate = 48000;
    // The sample is held in memory, so the made.wav named above need not exist on disk.
    params.npp_Sample.sp_Flags = SF_MEMORY;
    params.npp_Sample.sp_Length = frames;
    return CreateProjekt(&params, CPF_NO_OVERVIEWS);
  }
  // A sound media project of that many frames at 48 kHz with a base tempo and a key.
  static ProjektInfo* Sound(int32_t frames, double bpm, int32_t keyLetter, int32_t keyOffset) {
    ProjektInfo* media = Made(frames);
    SetProjectBPM(&media->pi_PiRv, bpm, false);
    media->pi_KeyLetter = keyLetter;
    media->pi_KeyOffset = keyOffset;
    return media;
  }
  // A movie at 120 BPM whose song wizard mark asks for tempo adaption, with
  // one object at the drop position whose source is in the key given.
  static ProjektInfo* Movie(int32_t keyLetter, int32_t keyOffset) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_FileName = "movie.LRF";
    params.npp_DirName = "";
    // One minute at 48 kHz, which is 2,880,000 frames.
    params.npp_Sample.sp_Length = 48000 * 60;
    ProjektInfo* movie = CreateProjekt(&params, 0);
    movie->pi_StateFlags |= 0x20;
    ProjektInfo* source = Sound(48000 * 30, 120, keyLetter, keyOffset);
    source->pi_KeyVariant = 0;
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_SourceProjekt = source;
    object->ple_SourceSample = FirstTrack(source);
    object->ple_StartZeit = 0;
    object->ple_EndZeit = object->ple_TempEndZeit = 48000 * 30;
    // The object is assembled by hand, so the use it makes of the source's sample has to be
    // counted by hand as well.
    LockSample(object->ple_SourceSample);
    auto* track = FirstTrack(movie);
    // Links the object and raises the track's entry count in one call; the two must agree.
    AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
    // Lies inside the object's span of 0 to 1,440,000, so the object's source supplies the key to
    // adapt to.
    movie->pi_DropPosition = 1000;
    return movie;
  }

  static inline std::vector<ProcessCall> calls_;
  ModelServiceSets savedModel_;
  InsertServices savedInsert_;
  uint32_t savedFlags_ = 0;
};

TEST_F(AdaptionTest, ALoopIsPlayedAtTheMovieTempoAndKeyWithoutBeingProcessed) {
  ProjektInfo* movie = Movie(2, 0);
  ProjektInfo* media = Sound(4 * 48000, 100, 4, 4);
  // Four seconds counts as a loop, so the same pointer comes back with playback values set on it.
  // The tempo factor is 120 / 100 = 1.2.
  EXPECT_EQ(media, AdaptMediaProjektToMovie(movie, media, 120.0f));
  EXPECT_TRUE(calls_.empty());
  EXPECT_NEAR(1.2, media->pi_WantedTempoFactor, 1e-9);
  EXPECT_NEAR(120.0, media->pi_BPMAdaptRealtime, 1e-9);
  EXPECT_NEAR(1.0, media->pi_BPMMultipleToVIP, 1e-9);
  // The distance runs from the media to the movie's material: offset 0 minus offset 4 gives -4.
  EXPECT_DOUBLE_EQ(-4.0, media->pi_WantedHarmonyShift);
}

TEST_F(AdaptionTest, EqualKeyLettersAndNoMovieLeaveTheHarmony) {
  ProjektInfo* movie = Movie(4, 0);
  // The key letters are equal while the offsets are 0 and 4. Equal letters settle it: the offsets
  // are not subtracted, and the stale shift of 3 set below is reset to 0.
  ProjektInfo* media = Sound(4 * 48000, 120, 4, 4);
  media->pi_WantedHarmonyShift = 3;
  EXPECT_EQ(media, AdaptMediaProjektToMovie(movie, media, 120.0f));
  EXPECT_DOUBLE_EQ(0.0, media->pi_WantedHarmonyShift);
  EXPECT_DOUBLE_EQ(1.0, media->pi_WantedTempoFactor);
  // Without a movie there is nothing to adapt to and the media comes back as it is; without media
  // the result is null.
  EXPECT_EQ(media, AdaptMediaProjektToMovie(nullptr, media, 90.0f));
  EXPECT_EQ(nullptr, AdaptMediaProjektToMovie(movie, nullptr, 90.0f));
}

TEST_F(AdaptionTest, ProcessedLoopsArePitchedByTheKeyDistance) {
  // Bit 0x100 sends even a short loop through processing instead of setting playback values.
  SetMediaFlags4(0xEA0 | 0x100);
  ProjektInfo* movie = Movie(2, 0);
  ProjektInfo* media = Sound(4 * 48000, 120, 4, 4);
  ProjektInfo* result = AdaptMediaProjektToMovie(movie, media, 120.0f);
  // The tempos are equal at 120, so both calls belong to the change of key.
  ASSERT_EQ(2u, calls_.size());
  // The base is the frequency ratio of about one semitone down, and the offsets lie 4 apart, so p
  // is about 0.794. The second call uses 1 / p, about 1.26, which makes the product of both
  // factors 1.
  double p = std::pow(0.9438743076563968, 4);
  EXPECT_EQ(33152, calls_[0].command);
  EXPECT_NEAR(p, calls_[0].factor, 1e-6);
  EXPECT_EQ(33150, calls_[1].command);
  EXPECT_NEAR(1.0 / p, calls_[1].factor, 1e-5);
  ASSERT_NE(result, media);
  // The callback's project knows nothing of the movie, so this letter must have been written by
  // the adaption after processing.
  EXPECT_EQ(2, result->pi_KeyLetter) << "the result takes the key of the movie's material";
}

TEST_F(AdaptionTest, FifteenSecondsIsStillALoopAndLongerMaterialIsStretched) {
  // Both sides use key letter -1, so no harmony step adds to the calls counted below.
  ProjektInfo* movie = Movie(-1, 0);
  // Exactly 720,000 frames, the last length treated as a loop; one frame more takes the other
  // path.
  ProjektInfo* loop = Sound(15 * 48000, 100, -1, 0);
  EXPECT_EQ(loop, AdaptMediaProjektToMovie(movie, loop, 120.0f));
  EXPECT_TRUE(calls_.empty());
  EXPECT_NEAR(1.2, loop->pi_WantedTempoFactor, 1e-9);
  ProjektInfo* longer = Sound(15 * 48000 + 1, 100, -1, 0);
  ProjektInfo* stretched = AdaptMediaProjektToMovie(movie, longer, 120.0f);
  ASSERT_EQ(1u, calls_.size());
  EXPECT_EQ(33151, calls_[0].command);
  // The factor scales the length, not the tempo: going from 100 to 120 BPM shortens the material
  // to about 0.833, the inverse of the loop's 1.2.
  EXPECT_NEAR(1.0 / 1.2, calls_[0].factor, 1e-6);
  EXPECT_NE(stretched, longer);
  // The callback sets no tempo on its result, so the 120 has to come from the adaption.
  EXPECT_NEAR(120.0, GetProjectBPM(&stretched->pi_PiRv, 0), 1e-6);
  SetMediaFlags4(0xEA0 & ~0x80u);
  // The earlier stretch is still in the list and would hide whether this call asked for
  // processing.
  calls_.clear();
  EXPECT_EQ(longer, AdaptMediaProjektToMovie(movie, longer, 120.0f)) << "without the long-sample switch";
  EXPECT_TRUE(calls_.empty());
}

}  // namespace

namespace {

TEST_F(AdaptionTest, OneClipboardProjektPerKindIsKept) {
  ProjektInfo* media = Made(1000);
  ProjektInfo* clip = CreateClipboardProjekt(media, 500);
  ASSERT_NE(clip, nullptr);
  EXPECT_STREQ("Clip", clip->pi_FileName);
  EXPECT_EQ(500, clip->pi_Size);
  // Kind 1 finds the clip made from a media project, while kind 3, asked for further down, finds
  // none.
  EXPECT_EQ(clip, GetClipboardProjekt(1));
  ProjektInfo* again = CreateClipboardProjekt(media, 700);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again, GetClipboardProjekt(1));
  int32_t clips = 0;
  // The first clip has been closed by now and its pointer must not be used, so the list is
  // searched by name. Exactly one entry may remain.
  for (MinNode* n = GetHead(&SampleBase->sb_ProjektList); n; n = GetSucc(n))
    if (std::string(reinterpret_cast<ProjektInfo*>(n)->pi_FileName) == "Clip") ++clips;
  EXPECT_EQ(1, clips) << "the old clipboard was closed";
  EXPECT_EQ(nullptr, GetClipboardProjekt(3));
  EXPECT_EQ(nullptr, CreateClipboardProjekt(nullptr, 10));
}

TEST_F(AdaptionTest, OnlyEightAndSixteenBitMediaAreExportedAsWave) {
  ProjektInfo* media = Made(100);
  std::string path = (jxtest::ScratchDir("export") / "out.wav").string();
  EXPECT_EQ(1, ExportMediaProjektAsWave(media, nullptr, 0, path.c_str()));
  // The path was given with .wav, but the file is looked up with .WAV, which makes a difference on
  // a case-sensitive file system.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(path).replace_extension(".WAV")));
  auto* track = FirstTrack(media);
  // Changes only the stated bit depth, which is enough for the export to refuse with a message. It
  // is set to 16 again before TearDown deletes the project.
  track->si_Bits = 24;
  ScriptedRequesters script;
  EXPECT_EQ(0, ExportMediaProjektAsWave(media, nullptr, 0, path.c_str()));
  ASSERT_EQ(1u, script.Shown().size());
  EXPECT_EQ("Error #1483", script.Shown()[0].text);
  track->si_Bits = 16;
}

TEST_F(AdaptionTest, MediaAtAnotherRateIsResampledToTheMovieRate) {
  ProjektInfo* movie = Movie(-1, 0);
  ProjektInfo* media = Made(100);
  // Relabels the finished project, whose 100 frames stay as they are. The expected factor is 48000
  // / 44100, about 1.088.
  media->pi_Periods = 44100;
  ProjektInfo* result = AdaptMediaRateToMovie(media, movie, "marker");
  ASSERT_EQ(1u, calls_.size());
  EXPECT_EQ(33150, calls_[0].command);
  EXPECT_NEAR(48000.0 / 44100.0, calls_[0].factor, 1e-6);
  EXPECT_NE(media, result);
  // The media still has its old rate, because the first call returned a new project. It comes back
  // unprocessed here only because the last argument is null.
  EXPECT_EQ(media, AdaptMediaRateToMovie(media, movie, nullptr));
}

}  // namespace

namespace {

TEST_F(AdaptionTest, ANewNoisePrintSampleReplacesTheOldOneAndHoldsAUse) {
  ProjektInfo* source = Made(48000);
  // 4800 frames are a tenth of a second at 48 kHz; the size check below shows that the length is
  // the one asked for, not the source's 48000.
  ProjektInfo* noise = CreateNoisePrintSample(source, 4800);
  ASSERT_NE(noise, nullptr);
  EXPECT_STREQ("NoiseSample.HDP", noise->pi_FileName);
  EXPECT_EQ(noise, FindNoiseSampleProjekt());
  EXPECT_EQ(4800, noise->pi_Size);
  auto* track = FirstTrack(noise);
  // The new sample already holds one use when it is returned, and the caller gives it back with
  // ReleaseNoiseSampleProjekt.
  EXPECT_EQ(1, track->si_Users);
  EXPECT_NE(nullptr, std::strstr(noise->pi_SourceFileName, "NoisePrintSamples/NoiseSample.WAV"));
  // Replaces the sample although its use was never released, so the pointer in noise must not be
  // used from here on.
  ProjektInfo* again = CreateNoisePrintSample(source, 9600);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again, FindNoiseSampleProjekt());
  EXPECT_EQ(9600, again->pi_Size);
  ReleaseNoiseSampleProjekt(again);
  // Releasing the one use removes the project itself, so the lookup finds nothing afterwards.
  EXPECT_EQ(nullptr, FindNoiseSampleProjekt());
}

}  // namespace
