// Musical cut adjustment on a generated movie: three pictures on the first
// track, a music object on the second whose media carries beat marks; the
// cuts move to the nearest suitable mark within their limits, and each
// outcome tells the user what happened.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/system/Requesters.h"
#include "model/objects/ArrangementFixture.h"
#include "model/records/Lookups.h"
#include "model/records/ShellServices.h"
#include "model/services/ObjectHelpers.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "videofx/transitions/MusicalCuts.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kFrame = kRate / 25;

class MusicalCutsTest : public ArrangementTest {
 protected:
  // Pictures of `seconds` each end to end on track 0; music on track 1 from
  // `musicStart`, reading its media from `sourceStart`, with the marks (media
  // positions and status bits).
  ProjektInfo* Movie(int32_t pictures, int32_t seconds, const std::vector<std::pair<int32_t, uint32_t>>& marks,
                     int32_t musicStart = 0, int32_t sourceStart = 0) {
    ProjektInfo* movie = NewMovie(2);
    movie->pi_Periods = kRate;
    movie->pi_FrameRate = 25.0;
    SampleInfo* pictureSource = NewSource(SF_PICTURE, 100000000);
    objects_.clear();
    for (int32_t i = 0; i < pictures; ++i)
      objects_.push_back(AddObject(Track(movie, 0), i * seconds * kRate, (i + 1) * seconds * kRate, pictureSource));
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_TrackCount = 1;
    params.npp_FileName = "music.wav";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 10;
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS);
    projekts_.push_back(media);
    SampleInfo* sound = FirstTrack(media);
    sound->si_Kind = KIND_AUDIO;
    sound->si_Length = 100000000;
    for (const auto& [position, status] : marks) {
      DspMarkerEntry* m = CreateDspMarkerEntry(__FILE__, __LINE__);
      m->dme_Position = static_cast<uint32_t>(position);
      m->dme_Flags = status;
      InsertDspMarkerSorted(media, m);
    }
    PlayListEntry* music = AddObject(Track(movie, 1), musicStart, musicStart + pictures * seconds * kRate, sound,
                                     sourceStart);
    music->ple_SourceProjekt = media;
    movie->pi_Size = pictures * seconds * kRate;
    return movie;
  }
  std::vector<PlayListEntry*> objects_;
};

TEST(MusicMarks, TheNearestMarkInRangeWinsAndStrongMarksComeFirst) {
  const MusicMarkList list = {{1000, MUSIC_MARK_BEAT}, {1900, MUSIC_MARK_BEAT}, {2100, MUSIC_MARK_BEAT},
                              {3000, MUSIC_MARK_STRONG}, {5000, MUSIC_MARK_STRONG}};
  struct Case {
    int32_t position, lower, upper, found;
  };
  const Case cases[] = {
      {2000, 1500, 2500, 1900},  // a tie goes to the first one found
      {2050, 1500, 2500, 2100},
      {2000, 1500, 3500, 3000},  // a strong mark wins whatever its distance
      {4100, 2000, 6000, 5000},  // the nearer of two strong marks... by distance
      {2000, 2200, 2900, -1},    // none in range
      {1000, 1000, 1000, 1000},  // the bounds belong to the range
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.found, NearestMusicMark(list, c.position, c.lower, c.upper)) << c.position;
}

TEST_F(MusicalCutsTest, TheMarkListHoldsTheMusicObjectsMarksInArrangementTime) {
  // The music starts at 1 s in the movie and 2 s into its media.
  ProjektInfo* movie = Movie(3, 10, {{kRate, MUSIC_MARK_BEAT},          // before the object's source start
                                     {3 * kRate, MUSIC_MARK_BEAT},      // at 2 s in the movie
                                     {4 * kRate, 0x4},                  // not a beat mark
                                     {5 * kRate, MUSIC_MARK_STRONG}},  // at 4 s
                             kRate, 2 * kRate);
  MusicMarkList list;
  ASSERT_TRUE(BuildMusicMarkList(&list, movie, MUSIC_MARK_BEAT | MUSIC_MARK_STRONG));
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ(2 * kRate, list[0].position);
  EXPECT_EQ(4 * kRate, list[1].position);
  EXPECT_EQ(MUSIC_MARK_STRONG, list[1].status);
}

TEST_F(MusicalCutsTest, CutsMoveOntoBeatsWithinTheirLimits) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, uint32_t>> marks;
    int32_t cutAfterA;  // where A ends and B starts afterwards
    int32_t cutAfterB;
  };
  const Case cases[] = {
      {"a beat 0.2 s later", {{10 * kRate + 10 * kFrame, MUSIC_MARK_BEAT}}, 10 * kRate + 10 * kFrame, 20 * kRate},
      {"a beat 1 s earlier", {{9 * kRate, MUSIC_MARK_BEAT}}, 9 * kRate, 20 * kRate},
      {"a strong beat 2 s later beats a plain one 0.1 s away",
       {{10 * kRate - 5 * kFrame, MUSIC_MARK_BEAT}, {12 * kRate, MUSIC_MARK_STRONG}}, 12 * kRate, 20 * kRate},
      // 6 s after the first cut, 4 s before the second.
      {"a beat beyond five seconds is out of reach", {{16 * kRate, MUSIC_MARK_BEAT}}, 10 * kRate, 16 * kRate},
  };
  for (const Case& c : cases) {
    ProjektInfo* movie = Movie(3, 10, c.marks);
    ScriptedRequesters requesters;
    const MusicalCutResult result = AdjustCutsToMusic(movie);
    EXPECT_EQ(c.cutAfterA, objects_[0]->ple_EndZeit) << c.what;
    EXPECT_EQ(c.cutAfterA, objects_[1]->ple_StartZeit) << c.what;
    EXPECT_EQ(c.cutAfterB, objects_[1]->ple_EndZeit) << c.what;
    EXPECT_EQ(c.cutAfterB, objects_[2]->ple_StartZeit) << c.what;
    EXPECT_EQ(30 * kRate, objects_[2]->ple_EndZeit) << c.what;
    EXPECT_EQ(MusicalCutResult::kChanged, result) << c.what;
    EXPECT_TRUE(requesters.Shown().empty()) << c.what;
  }
}

TEST_F(MusicalCutsTest, EachOutcomeTellsTheUser) {
  struct Case {
    const char* what;
    int32_t pictures;
    std::vector<std::pair<int32_t, uint32_t>> marks;
    MusicalCutResult result;
    const char* starts;
  };
  const Case cases[] = {
      {"one object: no cut", 1, {{kRate, MUSIC_MARK_BEAT}}, MusicalCutResult::kNoCuts, "The automatic cut adjustment"},
      {"cuts already on beats", 3, {{10 * kRate, MUSIC_MARK_BEAT}, {20 * kRate, MUSIC_MARK_BEAT}},
       MusicalCutResult::kAlreadyOnMarks, "The musical cut adjustment has not been applied"},
      {"no beat near a cut", 3, {{2 * kRate, MUSIC_MARK_BEAT}}, MusicalCutResult::kNothingInRange,
       "Unable to perform the musical cut adjustment"},
      {"beats only where the music does not play", 3, {{45 * kRate, MUSIC_MARK_BEAT}}, MusicalCutResult::kNoMarks,
       "An audio object with beat information"},
      {"no beats at all", 3, {}, MusicalCutResult::kNoMarks, "An audio object with beat information"},
  };
  for (const Case& c : cases) {
    ProjektInfo* movie = Movie(c.pictures, 10, c.marks);
    ScriptedRequesters requesters;
    EXPECT_EQ(c.result, AdjustCutsToMusic(movie)) << c.what;
    ASSERT_EQ(1u, requesters.Shown().size()) << c.what;
    EXPECT_EQ(0u, requesters.Shown()[0].text.rfind(c.starts, 0)) << c.what << ": " << requesters.Shown()[0].text;
  }
}

// Without beats, the sound object between the markers is offered to the
// tempo detection's assistant; when the assistant finds beats the cuts move
// onto them, and Cancel, or no assistant, leaves the movie as it was.
ProjektInfo* g_media = nullptr;
PlayListEntry* g_assisted = nullptr;
int32_t FindBeats(PlayListEntry* object) {
  g_assisted = object;
  DspMarkerEntry* m = CreateDspMarkerEntry(__FILE__, __LINE__);
  m->dme_Position = static_cast<uint32_t>(9 * kRate);
  m->dme_Flags = MUSIC_MARK_BEAT;
  InsertDspMarkerSorted(g_media, m);
  return 1;
}

TEST_F(MusicalCutsTest, WithoutBeatsTheSoundIsOfferedToTheTempoAssistant) {
  struct Case {
    const char* what;
    int answer;  // 1 "Open Assistant", 2 "Cancel"
    bool assistant;
    MusicalCutResult result;
    int32_t cut;
  };
  const Case cases[] = {
      {"the assistant finds a beat", 1, true, MusicalCutResult::kChanged, 9 * kRate},
      {"cancelled", 2, true, MusicalCutResult::kNoMarks, 10 * kRate},
      {"no assistant in the program", 1, false, MusicalCutResult::kNoMarks, 10 * kRate},
  };
  for (const Case& c : cases) {
    ProjektInfo* movie = Movie(3, 10, {});
    AddRangeMarkers(movie, 0, 30 * kRate);
    PlayListEntry* music = FirstObject(Track(movie, 1));
    std::snprintf(music->ple_Name, sizeof music->ple_Name, "%s", "Song");
    g_media = music->ple_SourceProjekt;
    g_assisted = nullptr;
    objects_[0]->ple_Flags |= PLE_SELECTED;
    const ShellServices before = ShellServiceSlot().Get();
    if (c.assistant) ShellServiceSlot().Update([](ShellServices& s) { s.openTempoWizard = FindBeats; });
    ScriptedRequesters requesters;
    requesters.QueueAnswer(c.answer);
    EXPECT_EQ(c.result, AdjustCutsToMusic(movie)) << c.what;
    ShellServiceSlot().Exchange(before);
    ASSERT_FALSE(requesters.Shown().empty()) << c.what;
    const RequesterRequest& offer = requesters.Shown()[0];
    EXPECT_EQ(RequesterKind::TwoChoices, offer.kind) << c.what;
    EXPECT_EQ(0u, offer.text.rfind("An audio object with beat information", 0)) << c.what;
    EXPECT_NE(std::string::npos, offer.text.find("\"Song\"")) << c.what;
    ASSERT_EQ(2u, offer.buttons.size()) << c.what;
    EXPECT_EQ("Open Assistant", offer.buttons[0]) << c.what;
    EXPECT_EQ(c.assistant && c.answer == 1 ? music : nullptr, g_assisted) << c.what;
    if (c.answer == 1) {
      EXPECT_TRUE(music->ple_Flags & PLE_SELECTED) << c.what << ": the sound alone is selected";
      EXPECT_FALSE(objects_[0]->ple_Flags & PLE_SELECTED) << c.what;
    }
    EXPECT_EQ(c.cut, objects_[0]->ple_EndZeit) << c.what;
    EXPECT_EQ(c.cut, objects_[1]->ple_StartZeit) << c.what;
  }
}

}  // namespace
