// File kinds, target tracks, append positions, drop targets and colours.
#include <climits>
#include <filesystem>
#include <fstream>

#include "core/system/Requesters.h"
#include "support/TestSupport.h"

#include "core/files/ProgramFolders.h"
#include "model/insert/AddFile.h"
#include "model/insert/FileKinds.h"
#include "model/insert/ImportFixture.h"
#include "model/insert/ImportMedia.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/Samples.h"
#include "records/Marker.h"

namespace importtest {
namespace {

TEST(FileKindsTable, OnlyMidiPicturesTitlesCdTracksAndTemplatesAreNotInsertable) {
  for (int32_t code : {40, 45, 53, 100, 103, 104, 124, 200, 201, 203, 204, 206, 207})
    EXPECT_TRUE(IsInsertableFileType(code)) << code;
  for (int32_t code : {48, 51, 111, 117, 202}) EXPECT_FALSE(IsInsertableFileType(code)) << code;
}

TEST(FileKindsTable, PlugInsAndTemplatesAreKnownByNameWithoutOpeningThem) {
  // None of these files exists: recognising them reads nothing and loads no library.
  struct Case {
    const char* path;
    int32_t type;
  };
  // Upper and lower case are mixed on purpose, as the extension has to match in either.
  for (const Case& c : {Case{"/nowhere/Plugins/glow.vfx", FK_VFX_PLUGIN}, Case{"/nowhere/a.tpt", FK_TITLE_TEMPLATE},
                        Case{"/nowhere/a.CFX", FK_TITLE_TEMPLATE}, Case{"/nowhere/a.m3d", FK_3D_SERIES},
                        Case{"/nowhere/a.T3D", FK_3D_TRANSITION}, Case{"/nowhere/a.JPG", FK_PICTURE},
                        Case{"/nowhere/a.rtf", FK_TITLE}, Case{"/nowhere/a.DIP", FK_DISC_ACTION},
                        Case{"/nowhere/a.LRF", FK_MOVIE}})
    EXPECT_EQ(c.type, GetInsertFileType(c.path)) << c.path;
}

TEST(FileKindsColour, ColourFollowsTheLettersOfTheName) {
  struct Case {
    const char* path;
    int red, green, blue;
  };
  // Weight 8 up to three letters, 6 up to six; letters count from 0, digits from 27.
  for (const Case& c : {Case{"/media/ab.wav", 50, 58, 50}, Case{"", 50, 50, 50}, Case{"C:\\x\\b.mp3", 58, 50, 50},
                        Case{"abc1", 50 + 28 * 6, 50 + 6, 50 + 12}, Case{"zzzzzzzzz", 255, 255, 255}})
    EXPECT_EQ(RGB(c.red, c.green, c.blue), ColorFromFileName(c.path)) << c.path;
}

class FileKindsTest : public ImportTest {
 protected:
  // An object of `media` on a track at [start, end).
  PlayListEntry* Place(ProjektInfo* movie, int32_t track, const std::string& path, int32_t start) {
    // No end is passed, since the file's own length gives it: a wave of 1000 frames placed at 2000
    // covers [2000, 3000). The answer is null when nothing was inserted.
    return AddFileToArrangement(path.c_str(), path.c_str(), track, start, movie, 2, true, 0, 0x100000, -1);
  }
};

TEST_F(FileKindsTest, StoryboardRowsByKindAndByTypeCode) {
  ProjektInfo* movie = NewMovie(6);
  // Edit mode 2 is the storyboard, where the kind decides the row. The end of the test goes back
  // to 0, the timeline, to show that the same call then changes nothing.
  movie->pi_EditMode = 2;
  struct Case {
    int32_t track;
    int32_t type;
    int32_t expected;
  };
  // For sound the wanted track still matters: 0 goes to 1, 3 to 2 and 7 to 4. Pictures and
  // transitions end on 0 and title templates on 2 in these rows.
  for (const Case& c : {Case{5, FK_TITLE_TEMPLATE, 2}, Case{4, FK_TRANSITION, 0}, Case{7, FK_WAVE, 4},
                        Case{0, FK_WAVE, 1}, Case{3, FK_WAVE, 2}, Case{3, FK_PICTURE, 0}}) {
    int32_t track = c.track;
    AdjustTrackForStoryboard(movie, &track, c.type);
    EXPECT_EQ(c.expected, track) << c.track << " " << c.type;
  }
  struct KindCase {
    int32_t track;
    uint32_t kind;
    int32_t expected;
  };
  // The same rows reached by the kind of an object instead of a file's type code. Video from track
  // 3 goes to 0, as a picture does above, and memory sound from 6 goes to 4.
  for (const KindCase& c : {KindCase{0, SF_WAVE, 1}, KindCase{6, SF_MEMORY, 4}, KindCase{3, SF_VIDEO, 0},
                            KindCase{4, SF_TITLE, 2}, KindCase{3, SF_MIDI, 2}}) {
    int32_t track = c.track;
    AdjustTrackForKind(movie, &track, c.kind, false);
    EXPECT_EQ(c.expected, track) << c.track << " " << c.kind;
  }
  movie->pi_EditMode = 0;
  int32_t track = 3;
  AdjustTrackForKind(movie, &track, SF_VIDEO, false);
  EXPECT_EQ(3, track) << "the timeline keeps the track";
}

TEST_F(FileKindsTest, TimelineFilesOfOneFolderShareATrack) {
  ProjektInfo* movie = NewMovie(4);
  std::string drums = folder_ + "/Drums";
  std::string bass = folder_ + "/Bass";
  std::filesystem::create_directories(drums);
  std::filesystem::create_directories(bass);
  std::string kick = WriteWave("Drums/kick.wav", 1, 100);
  std::string snare = WriteWave("Drums/snare.wav", 1, 100);
  std::string line = WriteWave("Bass/line.wav", 1, 100);
  // Put on track 2 while 0 and 1 stay empty, so that the folder match has to win over the first
  // empty track.
  ASSERT_NE(nullptr, Place(movie, 2, kick, 0));
  EXPECT_EQ(2, GetTargetTrackForFile(movie, snare.c_str())) << "the track that holds Drums";
  EXPECT_EQ(0, GetTargetTrackForFile(movie, line.c_str())) << "the first empty track";
  // Fills the other tracks, all from Drums, so that neither rule can find a track for the Bass
  // file.
  for (int32_t t : {0, 1, 3}) ASSERT_NE(nullptr, Place(movie, t, kick, 0));
  EXPECT_EQ(0, GetTargetTrackForFile(movie, line.c_str())) << "no folder and no empty track: track 0";
}

TEST_F(FileKindsTest, AppendPositionSkipsAHiddenLastObjectAndRespectsTheRangeStart) {
  ProjektInfo* movie = NewMovie(2);
  // START and END as a new movie has them: glued, so that they follow its size.
  for (const int32_t type : {MARKER_START, MARKER_END}) {
    CursorPosition at{type == MARKER_START ? 0 : movie->pi_Size, nullptr};
    NewCursorEntry(movie, type, &at, nullptr)->mle_Flags |= MLE_GLUED_TO_END;
  }
  movie->pi_RangeInfo.ri_Left = 0;
  movie->pi_RangeInfo.ri_Right = movie->pi_Size;
  std::string wave = WriteWave("a.wav", 1, 1000);
  PlayListEntry* a = Place(movie, 0, wave, 0);
  PlayListEntry* b = Place(movie, 0, wave, 5000);
  ASSERT_TRUE(a && b);
  // The end of b, 5000 + 1000, as long as b counts as the last object.
  EXPECT_EQ(6000, GetAppendPosition(movie, 0, 0));
  b->ple_Flags |= PLE_PLACEHOLDER_END;
  // With its flag set b is passed over, so the position falls back to the end of a at 1000,
  // although b still starts at 5000.
  EXPECT_EQ(1000, GetAppendPosition(movie, 0, 0));
  movie->pi_RangeInfo.ri_Left = 3000;
  // The later of the two wins: the range starts at 3000, behind the end of a at 1000. The next
  // call leaves the range start out and gets 1000 again.
  EXPECT_EQ(3000, GetAppendPosition(movie, 0, 0));
  EXPECT_EQ(1000, GetAppendPosition(movie, 0, APPEND_NO_RANGE_START));
  EXPECT_EQ(3000, GetAppendPosition(movie, 1, 0)) << "an empty track starts at the range start";
}

TEST_F(FileKindsTest, StoryboardDropIndexPastTheEndAnswersTheLastObject) {
  ProjektInfo* movie = NewMovie(2);
  // The view mode hook of the fixture reads this table, so the flag applies to mode 0, which the
  // next line gives the movie.
  viewModeFlags_[0] = 0x100;
  movie->pi_DrawMode = 0;
  std::string wave = WriteWave("a.wav", 1, 1000);
  std::vector<PlayListEntry*> objects;
  for (int i = 0; i < 5; ++i) objects.push_back(Place(movie, 0, wave, i * 1000));
  struct Case {
    int32_t index;
    int32_t expected;
    bool atEnd;
  };
  // Five objects have the indexes 0 to 4. Both 5 and 7 answer object 4 and set atEnd, so a caller
  // can tell "behind the last" from "on the last". An index below 0 answers the first object
  // without atEnd.
  for (const Case& c : {Case{7, 4, true}, Case{5, 4, true}, Case{0, 0, false}, Case{-3, 0, false}, Case{2, 2, false}}) {
    bool atEnd = false;
    EXPECT_EQ(objects[static_cast<size_t>(c.expected)], GetObjectAtDropPosition(movie, c.index, 0, &atEnd, 0))
        << c.index;
    EXPECT_EQ(c.atEnd, atEnd) << c.index;
  }
  bool atEnd = false;
  // With this flag 1500 is a time and not an index. It falls into [1000, 2000), the second object.
  EXPECT_EQ(objects[1], GetObjectAtDropPosition(movie, 1500, 0, &atEnd, 0x4000)) << "0x4000: by time";
}

TEST_F(FileKindsTest, GroupTitleIsTheOwnerElseTheLastMatch) {
  ProjektInfo* movie = NewMovie(2);
  std::string title = WriteTitle("t.ttl");
  PlayListEntry* a = Place(movie, 0, title, 0);
  PlayListEntry* b = Place(movie, 1, title, 0);
  ASSERT_TRUE(a && b);
  a->ple_AttachmentId = b->ple_AttachmentId = 7;
  // Neither object is marked as owner yet, so the later match on track 1 is the answer.
  EXPECT_EQ(b, FindGroupTitleObject(movie, 7, SF_TITLE));
  a->ple_IsAttachmentOwner = 1;
  EXPECT_EQ(a, FindGroupTitleObject(movie, 7, SF_TITLE));
  // Id 0 stands for no group, so it finds nothing.
  EXPECT_EQ(nullptr, FindGroupTitleObject(movie, 0, SF_TITLE));
  EXPECT_EQ(nullptr, FindGroupTitleObject(movie, 7, SF_VIDEO));
}

TEST_F(FileKindsTest, PlugInDroppedWithoutPositionOrTargetDoesNothing) {
  ProjektInfo* movie = NewMovie(2);
  std::string plugin = Path("glow.vfx");
  std::ofstream(plugin) << "not a library";
  int32_t changes = movie->pi_ChangeCount;
  // Tried first without a position and then at 1000, where no object lies. Either way the effect
  // has nothing to act on, and the change count must stay the same.
  EXPECT_EQ(nullptr, AddFileToArrangement(plugin.c_str(), plugin.c_str(), 0, INT_MAX, movie, 2, true, 0, 0, -1));
  EXPECT_EQ(nullptr, AddFileToArrangement(plugin.c_str(), plugin.c_str(), 0, 1000, movie, 2, true, 0, 0, -1));
  EXPECT_EQ(changes, movie->pi_ChangeCount);
  EXPECT_EQ(0, ObjectCount(movie, 0));
}

TEST_F(FileKindsTest, EffectPresetWithoutTargetTellsTheUser) {
  ProjektInfo* movie = NewMovie(2);
  // A RIFF "ZYLO" file whose first chunk is "SIFX": video effect settings.
  std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 12, 0, 0, 0, 'Z', 'Y', 'L', 'O', 'S', 'I', 'F', 'X', 0, 0, 0, 0};
  std::string preset = Path("warm.ifx");
  jxtest::WriteFileBytes(preset, bytes);
  EXPECT_EQ(FK_VIDEO_PRESET, GetInsertFileType(preset.c_str()));
  // Has to exist before the insert, so that the message is collected.
  ScriptedRequesters script;
  EXPECT_EQ(nullptr, AddFileToArrangement(preset.c_str(), preset.c_str(), 0, 0, movie, 2, true, 0, 0, -1));
  ASSERT_EQ(1u, script.Shown().size());
  EXPECT_NE(std::string::npos, script.Shown()[0].text.find("video effect")) << script.Shown()[0].text;
}

}  // namespace
}  // namespace importtest

namespace importtest {
namespace {

TEST_F(FileKindsTest, ObjectFileRegionMovesBehindWhatItWouldOverlap) {
  ProjektInfo* movie = NewMovie(3);
  std::string wave = WriteWave("r.wav", 1, 1000);
  ASSERT_NE(nullptr, Place(movie, 1, wave, 2000));  // [2000, 3000)
  ASSERT_NE(nullptr, Place(movie, 2, wave, 3500));  // [3500, 4500)
  struct Case {
    int32_t track, position;
    int32_t expectTrack, expectPosition;
    bool changed;
  };
  // A region two tracks high and 1000 long.
  ObjectFileRegion region{2, 0, 1000};
  // From track 2 the region would need a fourth track, so it moves up to 1. At 1500 on track 1 it
  // would cover [1500, 2500) and hit [2000, 3000); moved to 3000 it would hit [3500, 4500) on
  // track 2, so it ends at 4500. INT_MAX asks for the place behind the last object on tracks 0 and
  // 1, which is 3000.
  for (const Case& c : {Case{2, 0, 1, 0, true}, Case{1, 1500, 1, 4500, true}, Case{1, 500, 1, 500, false},
                        Case{0, INT_MAX, 0, 3000, true}, Case{1, 5000, 1, 5000, false}}) {
    int32_t track = c.track, position = c.position;
    EXPECT_EQ(c.changed, FitObjectFileRegion(movie, &region, &track, &position)) << c.track << " " << c.position;
    EXPECT_EQ(c.expectTrack, track);
    EXPECT_EQ(c.expectPosition, position);
  }
}

}  // namespace
}  // namespace importtest
