/*
 * Checks inserting, copying, soloing and deleting the tracks of a movie and what has to stay in
 * step with the track list: indices, stereo pairing of mono tracks, visible ranges, marked range,
 * movie size and undo steps. The fixture names the tracks by their first position, so a name found
 * at another index shows where a track went. Inserted tracks come with an empty name, which tells
 * them from the ones that were there before.
 */
#include "model/edit/Tracks.h"

#include "model/records/Undo.h"

#include "../objects/ArrangementFixture.h"

namespace {

class TracksTest : public ArrangementTest {
 protected:
  // A movie whose tracks are named "T0", "T1" … so moves can be followed.
  ProjektInfo* NamedMovie(int32_t tracks, bool mono = false) {
    ProjektInfo* movie = NewMovie(tracks);
    for (int32_t i = 0; i < tracks; ++i) {
      SampleInfo* track = Track(movie, i);
      std::snprintf(track->si_TrackName, sizeof(track->si_TrackName), "T%d", i);
      if (mono) {
        // The kind bits and the channel count describe the same thing and are changed together, so
        // the track is mono by either measure.
        track->si_Kind = (track->si_Kind & ~SF_STEREO) | SF_MONO;
        track->si_Channels = 1;
      }
    }
    return movie;
  }
};

TEST_F(TracksTest, AppendingToEvenMonoTracksAddsAPair) {
  ProjektInfo* movie = NamedMovie(2, true);
  const int32_t changes = movie->pi_ChangeCount;
  // One track is asked for, but two are added, since mono tracks are kept in left and right pairs.
  // Even indices are the left side and odd ones the right, so a single track would leave the last
  // pair incomplete.
  SampleInfo* added = InsertTracks(movie, IT_ADD_TRACK_COMMAND, 1);
  ASSERT_NE(nullptr, added);
  ASSERT_EQ(4, movie->pi_SampleInfos);
  EXPECT_EQ(added, Track(movie, 2));
  for (int32_t i = 0; i < 4; ++i) {
    SampleInfo* track = Track(movie, i);
    EXPECT_EQ(i, track->si_TrackIndex);
    EXPECT_EQ(1, track->si_Channels);
    EXPECT_EQ(i % 2 ? SF_PAIR_RIGHT : SF_PAIR_LEFT, track->si_Kind & (SF_PAIR_LEFT | SF_PAIR_RIGHT)) << i;
  }
  EXPECT_STREQ("T1", Track(movie, 1)->si_TrackName);
  EXPECT_STREQ("", Track(movie, 2)->si_TrackName);
  EXPECT_STREQ("", Track(movie, 3)->si_TrackName);
  EXPECT_EQ(changes + 1, movie->pi_ChangeCount);
  EXPECT_EQ(1, movie->pi_UndoProjekts);  // 0x8 of the command
}

// Undoing a track insertion gives the tracks their mixer settings back, but a
// plug-in chain pointer of the step only while a track still held it: one
// replaced (and closed) since is not brought back.
TEST_F(TracksTest, UndoingATrackInsertionBringsBackOnlyPlugInChainsThatAreStillOpen) {
  ProjektInfo* movie = NamedMovie(2);
  // Only the addresses of these integers matter; they serve as three distinct chain pointers. They
  // are taken out of the tracks at the end of the test so that nothing later follows them.
  static int kept, replaced, now;
  Track(movie, 0)->si_MixChannel.mc_PlugInChain = &kept;
  Track(movie, 1)->si_MixChannel.mc_PlugInChain = &replaced;
  Track(movie, 1)->si_MixChannel.mc_Volume = 1234;
  // This step records the volume 1234 and both chain pointers. The insertion below adds a second
  // step, which is the one the single undo takes back.
  CreateUndoProjekt(movie);  // the movie as it was
  ASSERT_NE(nullptr, InsertTracks(movie, IT_ADD_TRACK_COMMAND, 1));
  ASSERT_EQ(3, movie->pi_SampleInfos);
  ASSERT_EQ(2, movie->pi_UndoProjekts);
  // Since the step: track 1's chain was replaced and its volume moved.
  Track(movie, 1)->si_MixChannel.mc_PlugInChain = &now;
  Track(movie, 1)->si_MixChannel.mc_Volume = 99;
  // Track 0 still holds its chain when the undo runs, so the pointer survives. Track 1 no longer
  // holds the recorded one and gets null, while its volume, a plain value, returns from 99 to
  // 1234.
  ASSERT_EQ(1, UndoProjekt(movie));
  ASSERT_EQ(2, movie->pi_SampleInfos);
  EXPECT_EQ(&kept, Track(movie, 0)->si_MixChannel.mc_PlugInChain);
  EXPECT_EQ(nullptr, Track(movie, 1)->si_MixChannel.mc_PlugInChain) << "the replaced chain is not brought back";
  EXPECT_EQ(1234, Track(movie, 1)->si_MixChannel.mc_Volume);
  for (int32_t i = 0; i < movie->pi_SampleInfos; ++i) Track(movie, i)->si_MixChannel.mc_PlugInChain = nullptr;
}

TEST_F(TracksTest, NewTrackTakesRateNameAndViewsOfItsTemplate) {
  ProjektInfo* movie = NamedMovie(1);
  SampleInfo* first = Track(movie, 0);
  first->si_View[1].siv_Height = 77;
  // The new track is not put into the movie's list, so the test deletes it itself. It keeps the
  // template's name, unlike a track that comes from InsertTracks.
  SampleInfo* like = CreateTrackLike(movie, first, 5);
  ASSERT_NE(nullptr, like);
  EXPECT_STREQ("T0", like->si_TrackName);
  EXPECT_EQ(movie->pi_Periods, like->si_SampleRate);
  EXPECT_EQ(first->si_Kind, like->si_Kind);
  EXPECT_EQ(first->si_Bits, like->si_Bits);
  EXPECT_EQ(0, like->si_OverviewLevel);
  DeleteSample(movie, like);

  ASSERT_NE(nullptr, InsertTracks(movie, IT_APPEND, 1));
  // The appended track takes its view heights from the track that was there before it.
  EXPECT_EQ(77, Track(movie, 1)->si_View[1].siv_Height);
}

TEST_F(TracksTest, InsertingBehindMarkedTracksCopiesTheirObjects) {
  ProjektInfo* movie = NamedMovie(5);
  SampleInfo* source = NewSource(SF_MOVIE_TRACK, 100000);
  AddObject(Track(movie, 1), 100, 500, source);
  AddObject(Track(movie, 2), 1000, 2000, source, 50);
  SetMarkedTrackRange(movie, 1, 2);
  // With a count of 0 the number comes from the marked range: tracks 1 and 2 are marked, so two
  // are added behind track 2. T3 and T4 move from 3 and 4 to 5 and 6.
  SampleInfo* added = InsertTracks(movie, IT_COPY_OBJECTS, 0);
  ASSERT_EQ(7, movie->pi_SampleInfos);
  EXPECT_EQ(Track(movie, 3), added);
  const char* names[] = {"T0", "T1", "T2", "", "", "T3", "T4"};
  for (int32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(i, Track(movie, i)->si_TrackIndex);
    EXPECT_STREQ(names[i], Track(movie, i)->si_TrackName);
  }
  ASSERT_EQ(1, Track(movie, 3)->si_PlayListEntries);
  ASSERT_EQ(1, Track(movie, 4)->si_PlayListEntries);
  EXPECT_EQ(100, ObjectAt(Track(movie, 3), 0)->ple_StartZeit);
  EXPECT_EQ(500, ObjectAt(Track(movie, 3), 0)->ple_EndZeit);
  EXPECT_EQ(1000, ObjectAt(Track(movie, 4), 0)->ple_StartZeit);
  // The copy starts at the same sample of its source, not at the source's beginning.
  EXPECT_EQ(50, ObjectAt(Track(movie, 4), 0)->ple_StartSample);
  EXPECT_EQ(0, Track(movie, 5)->si_PlayListEntries);
  EXPECT_EQ(0, movie->pi_UndoProjekts);
}

TEST_F(TracksTest, TopInsertionDependsOnTheFirstTrack) {
  struct Case {
    bool mono;
    int32_t tracks;
    int32_t after;
  } cases[] = {{false, 3, 4}, {true, 2, 4}};
  for (const Case& c : cases) {
    ProjektInfo* movie = NamedMovie(c.tracks, c.mono);
    SampleInfo* added = InsertTracks(movie, IT_TOP, 0);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(c.after, movie->pi_SampleInfos);
    EXPECT_EQ(Track(movie, 0), added);
    // The old first track moves down by the number of tracks added: one in front of a stereo
    // track, two in front of a mono one, again to keep the pairs.
    EXPECT_STREQ("T0", Track(movie, c.after - c.tracks)->si_TrackName);
    EXPECT_EQ(c.after - c.tracks, Track(movie, c.after - c.tracks)->si_TrackIndex);
  }
}

TEST_F(TracksTest, WideningViewsKeepsThemInsideTheTrackList) {
  ProjektInfo* movie = NamedMovie(4);
  movie->pi_VisibleStartChannels[0] = 1;
  movie->pi_VisibleEndChannels[0] = 4;  // holds the appending index 3
  movie->pi_VisibleStartChannels[1] = 0;
  movie->pi_VisibleEndChannels[1] = 1;  // does not
  // The ends are exclusive. View 0 shows 1..4, which includes the last track, index 3, so its end
  // grows by the two new tracks to 6. View 1 ends before that index and stays as it was.
  InsertTracks(movie, IT_APPEND | IT_WIDEN_VIEWS, 2);
  EXPECT_EQ(6, movie->pi_SampleInfos);
  EXPECT_EQ(1, movie->pi_VisibleStartChannels[0]);
  EXPECT_EQ(6, movie->pi_VisibleEndChannels[0]);
  EXPECT_EQ(0, movie->pi_VisibleStartChannels[1]);
  EXPECT_EQ(1, movie->pi_VisibleEndChannels[1]);
}

TEST_F(TracksTest, SoloSilencesTheOthersUntilItIsDeleted) {
  ProjektInfo* movie = NamedMovie(4);
  Track(movie, 1)->si_TrackFlags |= TRACK_SOLO;
  UpdateTrackPairsAndSolo(movie);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(i != 1, (Track(movie, i)->si_TrackFlags & TRACK_SOLO_SILENCED) != 0);
  SetMarkedTrackRange(movie, 1, 1);
  // With the solo track gone the others must sound again, so their silenced marks are cleared as
  // well. The marked range pointed at the deleted track and falls back to track 0.
  EXPECT_EQ(1, DeleteMarkedTracksOrRange(movie, true, false, true));
  ASSERT_EQ(3, movie->pi_SampleInfos);
  const char* names[] = {"T0", "T2", "T3"};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(0u, Track(movie, i)->si_TrackFlags & TRACK_SOLO_SILENCED);
    EXPECT_EQ(i, Track(movie, i)->si_TrackIndex);
    EXPECT_STREQ(names[i], Track(movie, i)->si_TrackName);
  }
  for (int32_t v = 0; v < kViewsPerProjekt; ++v) EXPECT_EQ(3, movie->pi_VisibleEndChannels[v]);
  EXPECT_EQ(0, MarkedFirstTrack(movie));
  EXPECT_EQ(0, MarkedLastTrack(movie));
  EXPECT_EQ(1, movie->pi_UndoProjekts);
}

TEST_F(TracksTest, ClosingTheSpanShrinksTheMovieOnlyOverAllTracks) {
  struct Case {
    int32_t first, last;
    int32_t size;
    int32_t right;  // the edit bookkeeping puts the end marker back on the deleted span's end
  } cases[] = {{0, 0, 48000, 1000}, {0, 1, 48000 - 1000, 2000}, {0, 9, 48000 - 1000, 2000}};
  // Closing 1000..2000 drops the first object and pulls the second from 3000 to 2000. The movie
  // gets 1000 shorter only if no unmarked track still needs the time; a last index of 9 in a movie
  // of two tracks counts as both.
  for (const Case& c : cases) {
    ProjektInfo* movie = NamedMovie(2);
    movie->pi_Size = 48000;
    SampleInfo* source = NewSource(SF_MOVIE_TRACK, 100000);
    AddObject(Track(movie, 0), 1000, 2000, source);
    AddObject(Track(movie, 0), 3000, 4000, source);
    movie->pi_RangeInfo.ri_Left = 1000;
    movie->pi_RangeInfo.ri_Right = 2000;
    SetMarkedTrackRange(movie, c.first, c.last);
    DeleteMarkedTracksOrRange(movie, false, true, false);
    EXPECT_EQ(2, movie->pi_SampleInfos);
    EXPECT_EQ(c.size, movie->pi_Size);
    ASSERT_EQ(1, Track(movie, 0)->si_PlayListEntries);
    EXPECT_EQ(2000, ObjectAt(Track(movie, 0), 0)->ple_StartZeit);
    EXPECT_EQ(3000, ObjectAt(Track(movie, 0), 0)->ple_EndZeit);
    EXPECT_EQ(c.right, movie->pi_RangeInfo.ri_Right);
  }
}

TEST_F(TracksTest, AMovieWithoutTracksGetsNone) {
  ProjektInfo* movie = NamedMovie(1);
  SetMarkedTrackRange(movie, 0, 0);
  DeleteMarkedTracksOrRange(movie, true, false, false);
  EXPECT_EQ(0, movie->pi_SampleInfos);
  // Without any track the movie can't get one this way: the call returns null, just as it does for
  // a null project.
  EXPECT_EQ(nullptr, InsertTracks(movie, IT_APPEND, 1));
  EXPECT_EQ(nullptr, InsertTracks(nullptr, IT_APPEND, 1));
}

}  // namespace
