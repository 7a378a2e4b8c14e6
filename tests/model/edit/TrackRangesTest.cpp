/*
 * Checks the edits that cut, keep, move, open and fill a span of one track, and the media edits
 * that work on sample data. Most tests place objects at known times, run one operation and compare
 * the resulting spans in list order, so both the times and the order of the objects count. The
 * last test follows a media project through an extraction, a copy and an overwrite, where each
 * step relies on the data left by the one before.
 */
#include "model/edit/TrackRanges.h"

#include "model/edit/RangeEdits.h"
#include "model/edit/RangeEditsFixture.h"
#include "records/Ranges.h"

namespace {

using S = RangeEditTest::Span;

class TrackRangesTest : public RangeEditTest {};

TEST_F(TrackRangesTest, SpanPrimitivesOnOneTrack) {
  struct Case {
    const char* name;
    // The span is 350 long. Closing it pulls 450 back to 100 and 600 to 250; opening a gap splits
    // the first object at 100 and pushes its rest to 450. Keeping and moving both count from the
    // span's start, so 400..450 becomes 300..350.
    int32_t (*op)(SampleInfo* track, SampleInfo* other);
    std::vector<S> after;
    std::vector<S> other;
  };
  // The track holds [0,300) [400,500) [600,700); the span is 100..450.
  const Case cases[] = {
      {"delete without closing", [](SampleInfo* t, SampleInfo*) { return DeleteTrackRange(t, 100, 450, false); },
       {{0, 100}, {450, 500}, {600, 700}}, {}},
      {"delete and close", [](SampleInfo* t, SampleInfo*) { return DeleteTrackRange(t, 100, 450, true); },
       {{0, 100}, {100, 150}, {250, 350}}, {}},
      {"keep", [](SampleInfo* t, SampleInfo*) { return KeepTrackRange(t, 100, 450); }, {{0, 200}, {300, 350}}, {}},
      {"open a gap", [](SampleInfo* t, SampleInfo*) { return OpenGapInTrack(t, 100, 450); },
       {{0, 100}, {450, 650}, {750, 850}, {950, 1050}}, {}},
      {"move to another track", [](SampleInfo* t, SampleInfo* o) { return MoveTrackRangeToTrack(t, o, 100, 450); },
       {{0, 100}, {450, 500}, {600, 700}}, {{0, 200}, {300, 350}}},
      {"insert copies before 450", [](SampleInfo* t, SampleInfo* o) {
         // 1000 is the time offset of the copies and 450 picks their place in the list: before the
         // first object starting at or after it. The copy therefore stands ahead of 600..700
         // although it is later in time.
         AddObject(o, 0, 50, nullptr);
         return InsertTrackCopyAt(o, t, 1000, 450);
       },
       {{0, 300}, {400, 500}, {1000, 1050}, {600, 700}}, {{0, 50}}},
      {"insert copies sorted", [](SampleInfo* t, SampleInfo* o) {
         AddObject(o, 0, 50, nullptr);
         AddObject(o, 200, 250, nullptr);
         // Here the offset of 500 also decides the place, so the two copies land on either side of
         // 600..700.
         return InsertTrackObjectsCopySorted(o, t, 500);
       },
       {{0, 300}, {400, 500}, {500, 550}, {600, 700}, {700, 750}}, {{0, 50}, {200, 250}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjektInfo* movie = NewMovie(2);
    SampleInfo* source = NewSource(SF_WAVE, 100000);
    for (S span : {S{0, 300}, S{400, 500}, S{600, 700}}) AddObject(Track(movie, 0), span.start, span.end, source);
    EXPECT_EQ(1, c.op(Track(movie, 0), Track(movie, 1)));
    EXPECT_EQ(c.after, Spans(Track(movie, 0)));
    EXPECT_EQ(c.other, Spans(Track(movie, 1)));
  }
}

TEST_F(TrackRangesTest, MidiSurvivesAndVideoIsCutForTheMixdown) {
  ProjektInfo* movie = NewMovie(1);
  ProjektInfo* keep = NewMedia(100, 1, "keep.wav");
  SampleInfo* midi = NewSource(SF_MIDI, 100000);
  SampleInfo* video = NewSource(0x20, 100000);
  SampleInfo* track = Track(movie, 0);
  AddObject(track, 0, 300, midi);
  AddObject(track, 0, 300, video);
  PlayListEntry* kept = AddObject(track, 50, 250, video);
  // A video object whose source project is the one passed as keep is left whole by the cut.
  kept->ple_SourceProjekt = keep;
  EXPECT_EQ(1, CutVideoObjectsInRange(track, 100, 200, keep));
  EXPECT_EQ((std::vector<S>{{0, 300}, {0, 100}, {50, 250}, {200, 300}}), Spans(track));
  EXPECT_EQ(1, DeleteTrackRangeKeepMidi(track, 100, 200));
  // Everything was split at both edges; only the MIDI parts inside stay.
  int32_t midiInside = 0;
  for (MinNode* n = GetHead(&track->si_PlayListEntryList); n && n->mln_Succ; n = GetSucc(n)) {
    auto* o = ObjectOfNode(n);
    // The part from 200 on is outside, as the span's end is exclusive. The kept video gets no
    // exception in this deletion, so one MIDI part remains.
    if (o->ple_StartZeit >= 100 && o->ple_StartZeit < 200) {
      EXPECT_EQ(midi, o->ple_SourceSample);
      ++midiInside;
    }
  }
  EXPECT_EQ(1, midiInside);
}

TEST_F(TrackRangesTest, AllObjectsInsideTheSpan) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* source = NewSource(SF_WAVE, 100000);
  EXPECT_TRUE(AreAllObjectsInside(movie, 0, 0));  // no objects at all
  AddObject(Track(movie, 0), 100, 200, source);
  EXPECT_TRUE(AreAllObjectsInside(movie, 100, 200));
  EXPECT_FALSE(AreAllObjectsInside(movie, 101, 200));
  EXPECT_FALSE(AreAllObjectsInside(movie, 100, 199));
  // The object still lies within 0..1000, so the track flag alone turns the answer to false.
  Track(movie, 0)->si_TrackFlags |= 0x1;
  EXPECT_FALSE(AreAllObjectsInside(movie, 0, 1000));
}

TEST_F(TrackRangesTest, MediaExtractAndOverwrite) {
  ProjektInfo* media = NewMedia(1000);
  FillRamp(Track(media, 0));
  ProjektInfo* movie = NewMovie(1);
  // This object plays the media from sample 350. Extracting 300..600 drops 300 samples in front,
  // so its source span 350..400 has to become 50..100 to play the same data.
  PlayListEntry* user = AddMediaObject(Track(movie, 0), 0, 50, media, 350);
  SetRange(media, 300, 600);
  ExtractRange(media);
  EXPECT_EQ(300, media->pi_Size);
  std::vector<int32_t> data = ReadElements(Track(media, 0));
  ASSERT_EQ(300u, data.size());
  EXPECT_EQ(300, data[0]);
  EXPECT_EQ(599, data[299]);
  EXPECT_EQ(50, user->ple_StartSample);
  EXPECT_EQ(100, user->ple_EndSample);

  // The clipboard's data goes over the project's from the cursor, up to its end.
  SetRange(media, 0, 10);
  ASSERT_EQ(1, CopyRange(media));
  // The clipboard holds ten values, 300 to 309, but only five fit between 295 and the end at 300.
  // The rest is dropped and the project does not grow.
  SetRange(media, 295, 295);
  const int32_t changes = GetProjektChangeCount(media);
  ASSERT_EQ(1, OverwriteWithClipboard(media));
  data = ReadElements(Track(media, 0));
  ASSERT_EQ(300u, data.size());
  EXPECT_EQ(594, data[294]);
  EXPECT_EQ(300, data[295]);
  EXPECT_EQ(304, data[299]);
  EXPECT_EQ(changes + 1, GetProjektChangeCount(media));
}

}  // namespace
