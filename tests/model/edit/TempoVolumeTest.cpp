/*
 * Checks how volume and tempo edits turn a user's values into the integers kept in objects,
 * markers and views. Volumes are integers with 65535 for 0 dB, and decibels, factors, step
 * commands and fader positions are tried against that scale. The tempo tests build small movies
 * with the arrangement fixture, apply a new tempo or factor and compare positions before and
 * after. Return codes are checked too, since they tell a change from a call that had nothing to
 * do.
 */
#include "model/edit/TempoVolume.h"

#include "../objects/ArrangementFixture.h"
#include "model/edit/TempoRescale.h"
#include "platform/win/WinTypes.h"

namespace {

class TempoVolumeTest : public ArrangementTest {};

TEST_F(TempoVolumeTest, DecibelsAndFactorsRoundHalfAwayFromZero) {
  SampleInfo* source = NewSource(SF_MEMORY | SF_WAVE);
  PlayListEntry* object = LooseObject(0, 100, 0, source);
  struct Case {
    double db;
    int32_t volume;
  } cases[] = {{-6.0, 32845}, {0.0000001, 65535}, {20.0, 655350}};
  // -6 dB gives 65535 * 10^(-6/20) = 32845.3, stored as 32845, and 20 dB gives ten times 65535.
  // The tiny positive value must still round to 65535.
  for (const Case& c : cases) {
    SetObjectVolumeDb(object, c.db, false);
    EXPECT_EQ(c.volume, object->ple_Volume) << c.db;
  }
  // 65535 * 0.5 is 32767.5, an exact tie, so 32768 shows the rounding away from zero.
  SetObjectVolumeFloat(object, 0.5, false);
  EXPECT_EQ(32768, object->ple_Volume);
  object->ple_Pan = 0.25f;
  object->ple_Flags = 0;
  SetObjectVolumeFloat(object, 0.5, true);  // same volume: no change mark, pan reset all the same
  EXPECT_EQ(0u, object->ple_Flags & PLE_CHANGED);
  EXPECT_EQ(0.0f, object->ple_Pan);
  ApplyVolumeStepCommand(object, 32813);  // -6 dB
  EXPECT_EQ(32845, object->ple_Volume);
  ApplyVolumeStepCommand(object, 32811);  // 0 dB
  EXPECT_EQ(65535, object->ple_Volume);
  // Zero has no finite decibel value, so it reads as -40 dB, which is also fader position 0. A
  // null object reads as 0 dB instead.
  object->ple_Volume = 0;
  EXPECT_EQ(-40.0, GetObjectVolumeDb(object));
  EXPECT_EQ(0, DbToFaderPosition(GetObjectVolumeDb(object)));
  EXPECT_EQ(0.0, GetObjectVolumeDb(nullptr));
}

TEST_F(TempoVolumeTest, FaderPositions) {
  // Ten positions per decibel, counted from -40 dB: -6 gives (-6 + 40) * 10 = 340. Values outside
  // -40..20 are held at the ends, 0 and 600.
  EXPECT_EQ(0, DbToFaderPosition(-50));
  EXPECT_EQ(600, DbToFaderPosition(25));
  EXPECT_EQ(340, DbToFaderPosition(-6));
  EXPECT_DOUBLE_EQ(-6.0, FaderPositionToDb(340));
}

TEST_F(TempoVolumeTest, MuteTogglesShownSelectedSoundObjectsOnly) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* sound = NewSource(SF_MEMORY | SF_WAVE);
  SampleInfo* picture = NewSource(SF_PICTURE);
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 100, sound);
  PlayListEntry* b = AddObject(Track(movie, 0), 100, 200, sound);
  PlayListEntry* c = AddObject(Track(movie, 0), 200, 300, picture);
  PlayListEntry* d = AddObject(Track(movie, 0), 300, 400, sound);
  // Either selection mark counts: a has the one in its flags, b the one in its view flags. The
  // picture c is selected but of the wrong kind, and d is a sound with neither mark.
  a->ple_Flags |= PLE_SELECTED;
  b->ple_ViewFlags |= PLEV_SHOWN_SELECTED;
  c->ple_Flags |= PLE_SELECTED;
  const int32_t changes = movie->pi_ChangeCount;
  ToggleMuteOfSelectedAudioObjects(movie);
  EXPECT_EQ(PLE_MUTED | PLE_CHANGED, a->ple_Flags & (PLE_MUTED | PLE_CHANGED));
  EXPECT_EQ(PLE_MUTED | PLE_CHANGED, b->ple_Flags & (PLE_MUTED | PLE_CHANGED));
  EXPECT_EQ(0u, c->ple_Flags & PLE_MUTED);
  EXPECT_EQ(0u, d->ple_Flags & PLE_MUTED);
  // One command counts as one change although two objects were muted, and it makes no undo step.
  EXPECT_EQ(changes + 1, movie->pi_ChangeCount);
  EXPECT_EQ(0, movie->pi_UndoProjekts);
  ToggleMuteOfSelectedAudioObjects(movie);
  EXPECT_EQ(0u, a->ple_Flags & PLE_MUTED);
}

TEST_F(TempoVolumeTest, TempoChangeMovesStartsAndResizesPictures) {
  ProjektInfo* movie = NewMovie(1);
  movie->pi_BPM = 120.0;
  movie->pi_BPMInitial = 120.0;
  SampleInfo* picture = NewSource(SF_PICTURE, 1000000);
  SampleInfo* other = NewSource(0x40000, 1000000);
  PlayListEntry* pic = AddObject(Track(movie, 0), 48000, 48000 + 96000, picture);
  PlayListEntry* plain = AddObject(Track(movie, 0), 200000, 210000, other);
  pic->ple_BarPosition = static_cast<uint32_t>(-1);
  plain->ple_BarPosition = static_cast<uint32_t>(-1);
  // Going from 120 to 150 BPM scales by 120 / 150 = 0.8. The picture moves from 48000 to 38400 and
  // shrinks from 96000 to 76800; the other object moves to 160000 but keeps its length of 10000.
  EXPECT_EQ(0, AdaptProjektToTempo(movie, 150.0, 1.0, nullptr));
  EXPECT_EQ(38400, pic->ple_StartZeit);
  EXPECT_EQ(76800, pic->ple_EndSample - pic->ple_StartSample);
  EXPECT_EQ(38400 + 76800, pic->ple_EndZeit);
  EXPECT_EQ(160000, plain->ple_StartZeit);
  EXPECT_EQ(170000, plain->ple_EndZeit);
  EXPECT_EQ(150.0, movie->pi_BPM);
  EXPECT_EQ(120.0, movie->pi_BPMInitial);

  EXPECT_EQ(0, AdaptProjektToTempo(movie, 120.0, 1.0, nullptr));
  EXPECT_EQ(48000, pic->ple_StartZeit);
  EXPECT_EQ(200000, plain->ple_StartZeit);
  // The tempo is already 120, so the call returns 1 instead of 0.
  EXPECT_EQ(1, AdaptProjektToTempo(movie, 120.0, 1.0, nullptr));
  EXPECT_EQ(E_FAIL, AdaptProjektToTempo(nullptr, 120.0, 1.0, nullptr));
}

TEST_F(TempoVolumeTest, TheExceptedObjectStays) {
  ProjektInfo* movie = NewMovie(1);
  movie->pi_BPM = movie->pi_BPMInitial = 120.0;
  SampleInfo* picture = NewSource(SF_PICTURE, 1000000);
  PlayListEntry* kept = AddObject(Track(movie, 0), 48000, 50000, picture);
  // Half the tempo would double the start to 96000, but the excepted object keeps both edges.
  EXPECT_TRUE(AdaptObjectsToTempo(movie, 60.0, kept));
  EXPECT_EQ(48000, kept->ple_StartZeit);
  EXPECT_EQ(50000, kept->ple_EndZeit);
}

TEST_F(TempoVolumeTest, MarkersFollowTheFactorFromOneOn) {
  ProjektInfo* movie = NewMovie(1);
  AddRangeMarkers(movie, 44100, 100000);
  EXPECT_EQ(0, RescaleMarkersForTempo(movie, 1.0));
  EXPECT_EQ(44100, GetStartMarkerPos(movie));
  EXPECT_EQ(1, RescaleMarkersForTempo(movie, 2.0));
  EXPECT_EQ(22050, GetStartMarkerPos(movie));
  EXPECT_EQ(50000, GetEndMarkerPos(movie));

  ProjektInfo* zero = NewMovie(1);
  AddRangeMarkers(zero, 0, 3000);
  RescaleMarkersForTempo(zero, 3.0);
  EXPECT_EQ(0, GetStartMarkerPos(zero));
  EXPECT_EQ(1000, GetEndMarkerPos(zero));
}

TEST_F(TempoVolumeTest, ViewSpanFollowsTheFactor) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfoView& view = Track(movie, 0)->si_View[movie->pi_ActiveView];
  // Odd edges show that fractions are dropped: 1001 / 2 gives 500 and 90001 / 2 gives 45000.
  view.siv_StartSample = 1001;
  view.siv_EndSample = 90001;
  view.siv_Flags = 0;
  EXPECT_EQ(0, RescaleViewForTempo(movie, 1.0));
  EXPECT_EQ(1, RescaleViewForTempo(movie, 2.0));
  EXPECT_EQ(500, view.siv_StartSample);
  EXPECT_EQ(45000, view.siv_EndSample);
  EXPECT_EQ(SIV_SPAN_CHANGED, view.siv_Flags);
  EXPECT_EQ(0, RescaleViewForTempo(nullptr, 2.0));
}

}  // namespace
