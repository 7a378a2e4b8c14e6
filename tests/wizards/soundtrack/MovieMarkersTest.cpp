// The adapter's movie side: emotion markers placed, read back as ranges and
// removed, generated objects kept or generated again, the dialog's work on
// the movie ended with or without its changes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/MinList.h"
#include "core/system/Requesters.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "records/Marker.h"
#include "wizards/soundtrack/ECAWrapper.h"
#include "wizards/soundtrack/StyleInfo.h"
#include "wizards/support/SoundtrackFixture.h"

namespace {

using namespace soundtracktest;

// Tests the adapter between the soundtrack dialog and a movie without running the engine. Wrapper
// creates the adapter on a style whose emotions are just numbered records, Mark places ranges in
// seconds, and the tests read the markers back as text or through GetNextMarkedEmotion. A marker's
// name is the index of its emotion, with "-1" for the end of the last range. Requests to the user
// are answered from a script whose answers are queued before the call.
class MovieMarkersTest : public SoundtrackMovieTest {
 protected:
  CECAWrapper* Wrapper(ProjektInfo* movie, int emotions) {
    wrapper_ = new CECAWrapper(movie);
    for (int i = 0; i < emotions; ++i) {
      auto* e = new SECAEmotion();
      e->index = static_cast<int16_t>(i);
      std::snprintf(e->name, sizeof e->name, "E%d", i);
      style_.emotions.push_back(e);
    }
    wrapper_->SetStyle(&style_);
    return wrapper_;
  }
  void TearDown() override {
    ClearStyle(&style_);
    SoundtrackMovieTest::TearDown();
  }
  // Writes each marker as name and whole second, so "1@10" is emotion 1 from second 10. The
  // division drops fractions of a second.
  std::vector<std::string> Names(ProjektInfo* movie) {
    std::vector<std::string> out;
    for (MarkerListEntry* m : EmotionMarkers(movie))
      out.push_back(std::string(m->mle_Name) + "@" + std::to_string(m->mle_StartSample / kStyleRate));
    return out;
  }
  SECAStyle style_;
};

TEST_F(MovieMarkersTest, MarkersArePlacedAndNearOnesTakenOver) {
  ProjektInfo* movie = Movie(6, 60);
  CECAWrapper* w = Wrapper(movie, 3);
  Mark(0, 0, 30);
  EXPECT_EQ((std::vector<std::string>{"0@0", "-1@30"}), Names(movie));
  // The new range ends where the old one did, so the end marker at 30 serves both and no second
  // one appears.
  Mark(1, 10, 30);
  EXPECT_EQ((std::vector<std::string>{"0@0", "1@10", "-1@30"}), Names(movie));
  // 1.5 seconds from an existing marker: that one is renamed.
  const short two = 2;
  // The marker at 10 s takes the new emotion but keeps its position; nothing is created at 11.5 s.
  w->PlaceEmotionMarker(&two, 0, 30 * kStyleRate, 11 * kStyleRate + kStyleRate / 2);
  EXPECT_EQ((std::vector<std::string>{"0@0", "2@10", "-1@30"}), Names(movie));
  for (MarkerListEntry* m : EmotionMarkers(movie)) {
    EXPECT_TRUE(m->mle_Flags & kEmotionMarkerFlag);
    // The end marker carries both flags, the others just the general one, so name and flag have to
    // agree in both directions.
    EXPECT_EQ(std::strcmp(m->mle_Name, "-1") == 0, (m->mle_Flags & kEmotionEndMarkerFlag) != 0);
  }
  // A later range moves the end marker on.
  Mark(0, 30, 40);
  // The old end marker at 30 s has become the start of emotion 0, and a new end stands at 40 s.
  EXPECT_EQ((std::vector<std::string>{"0@0", "2@10", "0@30", "-1@40"}), Names(movie));
}

TEST_F(MovieMarkersTest, MarkersReadAsRangesOfTheStyleEmotions) {
  ProjektInfo* movie = Movie(6, 60);
  CECAWrapper* w = Wrapper(movie, 6);
  const struct {
    const char* name;
    int32_t second;
  } markers[] = {{"12", 0}, {"x", 5}, {"4", 10}, {"-1", 20}};
  // These markers are created directly in the movie, which allows names that are no valid index
  // for a style with six emotions.
  for (const auto& m : markers) {
    CursorPosition at{m.second * kStyleRate, m.name};
    std::snprintf(NewCursorEntry(movie, MARKER_EMOTION, &at, nullptr)->mle_Name, kMarkerNameSize, "%s", m.name);
  }
  std::vector<SECAMarkerTriple> read;
  SECAMarkerTriple t;
  // A cursor of -1 starts at the first marker. The call moves it on, so it has to be reset before
  // another pass.
  int32_t cursor = -1;
  while (w->GetNextMarkedEmotion(&t, &cursor) == kECAMarkerFound) read.push_back(t);
  ASSERT_EQ(4u, read.size());
  EXPECT_EQ(style_.emotions[0], read[0].emotion) << "12 modulo 6";
  EXPECT_EQ(style_.emotions[0], read[1].emotion) << "no digits";
  EXPECT_EQ(style_.emotions[4], read[2].emotion);
  EXPECT_EQ(style_.emotions[0], read[3].emotion) << "the end marker reads as the first";
  EXPECT_TRUE(read[0].isFirst);
  EXPECT_FALSE(read[1].isFirst);
  EXPECT_TRUE(read[3].isLast);
  EXPECT_EQ(10 * kStyleRate, read[2].position);
  // Without a style nothing is read.
  CECAWrapper bare(movie);
  cursor = -1;
  EXPECT_EQ(kECANoStyle, bare.GetNextMarkedEmotion(&t, &cursor));
}

TEST_F(MovieMarkersTest, RemovingTheLastButOneRemovesBoth) {
  ProjektInfo* movie = Movie(6, 60);
  CECAWrapper* w = Wrapper(movie, 2);
  Mark(0, 0, 20);
  Mark(1, 10, 20);
  // The position need not hit a marker: 12 s lies in the range that starts at 10 s, and that start
  // marker is removed. The range before it then reaches to 20 s.
  EXPECT_TRUE(w->RemoveEmotionMarker(12 * kStyleRate));
  EXPECT_EQ((std::vector<std::string>{"0@0", "-1@20"}), Names(movie));
  // This takes away the last start marker. An end marker alone bounds no range, so it goes as
  // well.
  EXPECT_TRUE(w->RemoveEmotionMarker(1 * kStyleRate));
  EXPECT_TRUE(Names(movie).empty());
}

TEST_F(MovieMarkersTest, AnUnselectedGeneratedObjectKeepsItsRange) {
  ProjektInfo* movie = Movie(6, 60);
  CECAWrapper* w = Wrapper(movie, 2);
  Mark(0, 0, 10);
  Mark(1, 10, 20);
  const std::string wave = Path("generated.wav");
  WriteConstantWave(wave, 4 * kStyleRate, 500);
  PlayListEntry* o = PlaceWaveKeepingMarkers(wave, movie, 4, 12 * kStyleRate);
  ASSERT_NE(nullptr, o);
  // The flag is set by hand, so the object counts as engine output. It runs from 12 to 16 s and
  // thus lies within the second range.
  o->ple_Flags2 |= PLE2_GENERATED;
  EXPECT_EQ((std::vector<std::string>{"0@0", "1@10", "-1@20"}), Names(movie)) << "the movie's markers stay";
  // Reads all markers anew at each call and notes whether their range is kept. The end marker is
  // read too, hence three values for two ranges.
  auto keeps = [&] {
    std::vector<bool> out;
    SECAMarkerTriple t;
    int32_t cursor = -1;
    while (w->GetNextMarkedEmotion(&t, &cursor) == kECAMarkerFound) out.push_back(t.keep);
    return out;
  };
  EXPECT_EQ((std::vector<bool>{false, false, false}), keeps()) << "everything is generated again";
  w->SetRegenerateAll(false);
  // An object protects just the range it lies in; the first range has none and is still generated.
  EXPECT_EQ((std::vector<bool>{false, true, false}), keeps());
  o->ple_Flags |= PLE_SELECTED;
  EXPECT_EQ((std::vector<bool>{false, false, false}), keeps()) << "a selected object is generated again";
}

TEST_F(MovieMarkersTest, EndingTheWorkKeepsOrRevertsIt) {
  for (bool keep : {true, false}) {
    ProjektInfo* movie = Movie(6, 60);
    CECAWrapper* w = Wrapper(movie, 1);
    Mark(0, 0, 10);
    const std::string wave = Path("made.wav");
    WriteConstantWave(wave, kStyleRate, 700);
    PlayListEntry* o = PlaceWaveKeepingMarkers(wave, movie, 4, 0);
    ASSERT_NE(nullptr, o);
    o->ple_Flags2 |= PLE2_GENERATED;
    // Both endings remove the emotion markers. Keeping leaves the object as an ordinary one
    // without its generated mark; reverting removes it and lists its wave for deletion.
    w->EndEdit(keep);
    EXPECT_TRUE(Names(movie).empty()) << keep;
    int objects = 0, generated = 0;
    for (MinNode* t = GetHead(&movie->pi_SampleInfoList); t; t = GetSucc(t))
      for (MinNode* n = GetHead(&reinterpret_cast<SampleInfo*>(t)->si_PlayListEntryList); n; n = GetSucc(n)) {
        ++objects;
        generated += IsGeneratedObject(reinterpret_cast<PlayListEntry*>(n));
      }
    EXPECT_EQ(keep ? 1 : 0, objects) << keep;
    EXPECT_EQ(0, generated) << "no object stays marked as generated";
    EXPECT_EQ(keep ? 0u : 1u, w->FilesToDelete().size()) << keep;
    delete wrapper_;
    wrapper_ = nullptr;
    // Wrapper appends its emotions to the shared style, so the style is emptied before the next
    // pass; otherwise the second adapter would see two emotions instead of one.
    ClearStyle(&style_);
  }
}

TEST_F(MovieMarkersTest, ALengthOutsideTheRecommendationIsOfferedAPlace) {
  ProjektInfo* movie = Movie(6, 120);
  CECAWrapper* w = Wrapper(movie, 2);
  Mark(0, 0, 100);
  SStyleInfo info;
  info.tempo = 125;
  std::snprintf(info.emotions[0].name, sizeof info.emotions[0].name, "E0");
  std::snprintf(info.emotions[1].name, sizeof info.emotions[1].name, "E1");
  for (auto& limits : info.lengthLimits) limits[0] = 16, limits[1] = 64;  // 7.68 to 30.72 s
  // The question names the emotion by its display name, so this text is expected in the message
  // rather than "E1".
  std::snprintf(style_.emotions[1]->displayName, kECANameSize, "Happy");
  // A beat at 125 BPM and 44.1 kHz is 21168 samples, and 16 times that is 338688. As the marker
  // before stands at 0, this is also the position offered.
  const int32_t minimum = 338688;  // 16 beats at 125 BPM
  const struct {
    int32_t startSecond;
    int answer;  // 1 Yes, 2 No, 0 no question
    int32_t position;
    bool accepted;
  } cases[] = {
      {5, 1, minimum, false},  // too near the marker before: placed at its minimum
      {5, 2, -1, true},        // declined: the length is accepted as it is
      {20, 0, -1, false},      // within the recommendation
      {1, 0, -1, false},       // within 2 s of a marker: not checked
  };
  for (const auto& c : cases) {
    // Declining sets this flag on the shared emotion, so it is cleared to keep one case from
    // deciding the next.
    style_.emotions[1]->lengthAccepted = false;
    // The length checked runs from the marker at 0 to this position: 5 s is below the minimum of
    // 7.68 s, while 20 s lies between the limits.
    SetStartMarkerPos(movie, c.startSecond * kStyleRate, false);
    ScriptedRequesters script;
    // An answer is queued just for cases that expect a question; the count of requests shown is
    // then checked against this.
    if (c.answer) script.QueueAnswer(c.answer);
    int32_t start = 0, end = 100 * kStyleRate, position = -1;
    w->CheckEmotionLength(&info, style_.emotions[1], &start, &end, &position);
    EXPECT_EQ(c.answer ? 1u : 0u, script.Shown().size()) << c.startSecond;
    if (!script.Shown().empty())
      EXPECT_NE(std::string::npos, script.Shown()[0].text.find("The emotion Happy is outside the recommended range "
                                                               "between 7.7 Seconds and 30.7 Seconds"))
          << script.Shown()[0].text;
    EXPECT_EQ(c.position, position) << c.startSecond;
    EXPECT_EQ(c.accepted, style_.emotions[1]->lengthAccepted) << c.startSecond;
  }
}

TEST_F(MovieMarkersTest, ForeignObjectsOnTheMusicTrackGoOnlyWhenTheUserSaysSo) {
  ProjektInfo* movie = Movie(6, 60);
  const std::string wave = Path("voice.wav");
  WriteConstantWave(wave, 5 * kStyleRate, 300);
  // Placed without the generated flag, the object counts as the user's own. It covers 2 to 7 s,
  // inside the range marked below.
  ASSERT_NE(nullptr, PlaceWaveKeepingMarkers(wave, movie, 4, 2 * kStyleRate));
  CECAWrapper* w = Wrapper(movie, 1);
  Mark(0, 0, 20);
  // No comes first, because the object has to survive it to be there for Yes. Declining returns
  // false and leaves the track as it was.
  for (int answer : {2, 1}) {
    ScriptedRequesters script;
    script.QueueAnswer(answer);
    EXPECT_EQ(answer == 1, w->ClearTargetTrack());
    ASSERT_EQ(1u, script.Shown().size());
    EXPECT_NE(std::string::npos, script.Shown()[0].text.find("working on the track: 4."));
    EXPECT_EQ(answer == 1 ? 0 : 1, GetTrackAtIndex(movie, 4)->si_PlayListEntries);
  }
  EXPECT_EQ(4, w->TargetTrack());
  ScriptedRequesters quiet;
  // An empty track needs no consent: the call succeeds without a request, and the script has no
  // answer queued.
  EXPECT_TRUE(w->ClearTargetTrack()) << "nothing left to cover";
  EXPECT_TRUE(quiet.Shown().empty());
}

}  // namespace
