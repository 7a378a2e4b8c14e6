// Which objects an export must render and where two free tracks lie, on
// movies built through the model's own functions.
#include <gtest/gtest.h>

#include "../../model/objects/ArrangementFixture.h"
#include "export/vidx_export/ExportObjectChecks.h"

namespace {

// Pins two decisions of the export: whether an object can be copied or must be rendered, and where
// two free tracks lie next to each other. Both tests build a small movie through the fixture,
// bring it into a known state, then change one thing at a time and ask again. Objects and tracks
// are live records of the movie, so each change has to be undone before the next question.
class ExportObjectChecks : public ArrangementTest {};

TEST_F(ExportObjectChecks, APlainObjectInsideItsSpanIsCopiedAndAnythingElseRendered) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* source = NewSource(SF_MEMORY | SF_WAVE, 1000000);
  PlayListEntry* object = AddObject(Track(movie, 0), 1000, 50000, source);
  // With these four values the object is the plain case that may be copied: full mix flags, both
  // end positions equal and no overlap at either side. The checks below each break one of these
  // conditions.
  object->ple_VideoMixFlags = 0xFFFF;
  object->ple_TempEndZeit = object->ple_EndZeit;
  object->ple_StartOffset = 0;
  object->ple_TempEndOffset = 0;
  EXPECT_EQ(ObjectNeedsRendering(movie, object, 2000), 0);
  EXPECT_EQ(ObjectNeedsRendering(movie, object, 999), 1);    // before its start
  EXPECT_EQ(ObjectNeedsRendering(movie, object, 50001), 1);  // after its end
  object->ple_TempEndOffset = 100;                            // an overlap at its end
  // The object ends at 50000, so an overlap of 100 covers 49900 to 50000, and 49950 lies inside
  // it.
  EXPECT_EQ(ObjectNeedsRendering(movie, object, 49950), 1);
  object->ple_TempEndOffset = 0;

  struct Case {
    const char* what;
    void (*make)(PlayListEntry*, SampleInfo*);
  } cases[] = {
      {"graphics flags", [](PlayListEntry* o, SampleInfo*) { o->ple_VideoMixFlags = 0x7FFF; }},
      {"an effect", [](PlayListEntry* o, SampleInfo*) { o->ple_RFXActive.gfs_Words[3] = 1; }},
      {"a second effect set", [](PlayListEntry* o, SampleInfo*) { o->ple_GraphicFlags3.gfs_Words[0] = 4; }},
      {"the track's effect", [](PlayListEntry*, SampleInfo* t) { t->si_RFXActive.gfs_Words[1] = 2; }},
  };
  for (const Case& c : cases) {
    PlayListEntry saved = *object;
    SampleInfo* track = Track(movie, 0);
    const GraphicFlagSet trackSaved = track->si_RFXActive;
    c.make(object, track);
    EXPECT_EQ(ObjectNeedsRendering(movie, object, 2000), 1) << c.what;
    // Puts back the four fields the cases can change, so that each case differs from the plain
    // object in one point. A new case that touches another field needs its own line here, or the
    // following cases would get 1 for the wrong reason.
    object->ple_VideoMixFlags = saved.ple_VideoMixFlags;
    object->ple_RFXActive = saved.ple_RFXActive;
    object->ple_GraphicFlags3 = saved.ple_GraphicFlags3;
    track->si_RFXActive = trackSaved;
  }
  EXPECT_EQ(ObjectNeedsRendering(movie, object, 2000), 0);
  EXPECT_EQ(ObjectNeedsRendering(movie, nullptr, 2000), 0);
}

TEST_F(ExportObjectChecks, TwoFreeTracksInARow) {
  ProjektInfo* movie = NewMovie(5);
  SampleInfo* source = NewSource(SF_MEMORY | SF_WAVE, 1000000);
  AddObject(Track(movie, 0), 0, 100, source);
  AddObject(Track(movie, 2), 0, 100, source);
  // Tracks 0 and 2 hold objects and track 3 is now muted, which leaves 1 and 4 without a free
  // neighbour.
  Track(movie, 3)->si_TrackFlags |= TRACK_MUTE;
  LONG index = -1;
  EXPECT_EQ(FindTwoFreeAdjacentTracks(movie, &index), S_FALSE);  // 1 is alone, 3 is muted
  // The index is written even when no pair is found: it started at -1 and comes back as 0, so a
  // caller has to look at the result first.
  EXPECT_EQ(index, 0);
  Track(movie, 3)->si_TrackFlags &= ~TRACK_MUTE;
  EXPECT_EQ(FindTwoFreeAdjacentTracks(movie, &index), S_OK);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(FindTwoFreeAdjacentTracks(nullptr, &index), E_INVALIDARG);
}

}  // namespace
