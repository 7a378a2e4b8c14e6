// One entry applied to one object of a movie made in the test: the
// transition entry, the inserted object in front of an object, an effect
// entry bringing its object into the entry's lengths, the video half of a
// picture-or-video entry, the effects an object keeps, tiers and weights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/support/ReaderFixtures.h"
#include "model/objects/StaticEffects.h"
#include "videofx/transitions/TransitionInfo.h"
#include "wizards/styles/EntryInsertion.h"
#include "wizards/support/StyleFixture.h"

namespace styletest {
namespace {

constexpr int32_t kRate = 44100;

class EntryInsertionTest : public StyleMovieTest {
 protected:
  static VideoStyleEntry* First(VideoStyle* style) {
    return reinterpret_cast<VideoStyleEntry*>(GetHead(&style->vs_EntryList));
  }
};

// A type 4 entry of 2 seconds: a 3-second picture becomes 4 seconds before
// its transition; a clip that cannot be lengthened gets a cut.
TEST_F(EntryInsertionTest, TransitionEntryMakesRoomOrFallsBackToACut) {
  ProjektInfo* movie = NewMovie(5, kRate);
  auto pictures = LayPictures(movie, 2);
  ASSERT_EQ(2u, pictures.size());
  SetObjectLength(movie, pictures[0], 3 * kRate, false, true);
  ASSERT_EQ(3 * kRate, ObjectLength(pictures[0]));
  VideoStyle* style = LoadStyleText(movie, "[1]\nname=fade\ntype=4\nfile1=crossfade\nminlength=2\nfrequency=1\n");
  auto* entry = reinterpret_cast<VideoStyleEntry*>(GetHead(&style->vs_EntryList));
  EXPECT_EQ(nullptr, InsertStyleEntry(movie, pictures[0], style, entry, 0));
  EXPECT_EQ(4 * kRate, ObjectLength(pictures[0])) << "lengthened to twice the minimum";
  EXPECT_EQ(2 * kRate, pictures[0]->ple_EndZeit - pictures[1]->ple_StartZeit) << "a 2-second overlap";
  EXPECT_EQ(0, entry->vse_Tier) << "frequency 1 is used up";
  EXPECT_EQ(0.0, entry->vse_Weight);

  ProjektInfo* clips = NewMovie(5, kRate);
  PlayListEntry* a = LayClip(clips, "one.avi", 1, 0);
  PlayListEntry* b = LayClip(clips, "two.avi", 1, kRate);
  ASSERT_TRUE(a && b);
  ResetStyleEntries(style);
  InsertStyleEntry(clips, a, style, entry, 0);
  EXPECT_EQ(kRate, ObjectLength(a)) << "a video is never lengthened";
  EXPECT_EQ(a->ple_EndZeit, b->ple_StartZeit) << "a hard cut";
}

// A type 6 entry puts its file at the end of the object before, lasting
// the entry's length, and moves the object and everything after it.
TEST_F(EntryInsertionTest, InsertedObjectGoesInFrontOfItsObject) {
  ProjektInfo* movie = NewMovie(5, kRate);
  auto pictures = LayPictures(movie, 3);
  ASSERT_EQ(3u, pictures.size());
  const int32_t length = ObjectLength(pictures[0]);
  StylePicture("s", "flash.bmp");
  VideoStyle* style = LoadStyleText(movie, "[1]\nname=flash\ntype=6\nfile1=flash.bmp\nminlength=2\nmaxlength=2\nfrequency=2\n");
  VideoStyleEntry* entry = First(style);
  PlayListEntry* inserted = InsertStyleEntry(movie, pictures[1], style, entry, 0);
  ASSERT_NE(inserted, nullptr);
  auto objects = TrackObjects(movie, 0);
  ASSERT_EQ(4u, objects.size());
  EXPECT_EQ((std::vector<PlayListEntry*>{pictures[0], inserted, pictures[1], pictures[2]}), objects);
  EXPECT_EQ(length, inserted->ple_StartZeit) << "at the end of the object before";
  EXPECT_EQ(2 * kRate, ObjectLength(inserted));
  EXPECT_EQ(inserted->ple_EndZeit, pictures[1]->ple_StartZeit);
  EXPECT_EQ(pictures[1]->ple_EndZeit, pictures[2]->ple_StartZeit);
  EXPECT_EQ(length, ObjectLength(pictures[1]));
  EXPECT_EQ(WIZ_END_ALIGNED | WIZ_INSERT | WIZ_HANDLED, inserted->ple_WizardFlags & (WIZ_END_ALIGNED | WIZ_INSERT | WIZ_HANDLED));
  EXPECT_EQ(2, entry->vse_Tier) << "frequency 2 climbs a tier";
  EXPECT_EQ(0.0, entry->vse_Weight);
  entry->vse_Weight = 1.0;
  InsertStyleEntry(movie, pictures[2], style, entry, 0);
  EXPECT_EQ(3, entry->vse_Tier);
  entry->vse_Weight = 1.0;
  InsertStyleEntry(movie, pictures[0], style, entry, 0);
  EXPECT_EQ(3, entry->vse_Tier) << "and stays at the third";
}

// An effect entry brings a picture into its lengths; a used entry gives way
// to another one unless the test flag forbids it.
TEST_F(EntryInsertionTest, EffectEntryFitsItsObject) {
  ProjektInfo* movie = NewMovie(5, kRate);
  auto pictures = LayPictures(movie, 2);
  VideoStyle* style = LoadStyleText(movie,
                                    "[1]\nname=slow\ntype=5\nminlength=7\nmaxlength=8\n"
                                    "[2]\nname=other\ntype=5\nminlength=1\n");
  VideoStyleEntry* slow = First(style);
  VideoStyleEntry* replacement = nullptr;
  ASSERT_TRUE(FitObjectToEntryLength(style, slow, movie, pictures[0], false, &replacement));
  EXPECT_EQ(nullptr, replacement);
  EXPECT_EQ(7 * kRate, ObjectLength(pictures[0])) << "lengthened to the minimum";
  EXPECT_EQ(pictures[0]->ple_EndZeit, pictures[1]->ple_StartZeit);
  slow->vse_Weight = 0.0;
  EXPECT_TRUE(FitObjectToEntryLength(style, slow, movie, pictures[1], false, &replacement));
  EXPECT_EQ(reinterpret_cast<VideoStyleEntry*>(GetSucc(&slow->vse_Node)), replacement);
  pictures[1]->ple_WizardFlags |= WIZ_END_ALIGNED;
  slow->vse_Weight = 1.0;
  replacement = nullptr;
  EXPECT_FALSE(FitObjectToEntryLength(style, slow, movie, pictures[1], true, &replacement)) << "a fixed length";
}

// A picture-or-video entry meets a clip: only its further files go onto it.
TEST_F(EntryInsertionTest, PictureOrVideoEntryGivesAClipItsFurtherFiles) {
  ProjektInfo* movie = NewMovie(5, kRate);
  PlayListEntry* clip = LayClip(movie, "c.avi", 4, 0);
  ASSERT_NE(clip, nullptr);
  clip->ple_WizardFlags |= WIZ_IN_RANGE;
  StylePicture("s", "still.bmp");
  StylePicture("s", "moving.bmp");
  VideoStyle* style =
      LoadStyleText(movie, "[1]\nname=both\ntype=12\nfile1=still.bmp\nfile2=moving.bmp\nfrequency=-1\n");
  VideoStyleEntry* entry = First(style);
  const size_t before = TrackObjects(movie, 0).size();
  EXPECT_EQ(nullptr, InsertStyleEntry(movie, clip, style, entry, 0)) << "no main file for a clip";
  std::vector<std::string> names;
  for (PlayListEntry* o : TrackObjects(movie, 0)) names.push_back(std::filesystem::path(o->ple_SourceFileName).filename());
  EXPECT_EQ(before + 1, names.size());
  EXPECT_NE(std::find(names.begin(), names.end(), "moving.bmp"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "still.bmp"), names.end());
  EXPECT_EQ(1.0, entry->vse_Weight) << "frequency -1 keeps its weight";
  EXPECT_EQ(0u, entry->vse_Flags & VSE_VIDEO_TARGET);
}

TEST_F(EntryInsertionTest, LaidOnFilesLeaveTheObjectsEffects) {
  ProjektInfo* movie = NewMovie(5, kRate);
  auto pictures = LayPictures(movie, 1);
  PlayListEntry* o = pictures[0];
  o->ple_EffectValues[12] = 40;
  SFXSetActive(o, 12);
  o->ple_EffectValues[79] = 7;
  o->ple_EffectValues[78] = 9;
  SFXSetActive(o, 79);
  o->ple_EffectValues[92] = 5;
  SFXSetActive(o, 92);
  SavedObjectEffects saved;
  SaveObjectEffectValues(o, &saved);
  // What laying a file on may do: values cleared, switches off.
  for (int id : {12, 78, 79, 92}) {
    o->ple_EffectValues[id] = 0;
    SFXSetPassive(o, id);
  }
  o->ple_EffectValues[15] = 3;  // a value the file brought stays
  RestoreObjectEffectValues(o, saved);
  EXPECT_EQ(40, o->ple_EffectValues[12]);
  EXPECT_TRUE(SFXIsActive(o, 12));
  EXPECT_EQ(7, o->ple_EffectValues[79]);
  EXPECT_EQ(9, o->ple_EffectValues[78]);
  EXPECT_EQ(5, o->ple_EffectValues[92]);
  EXPECT_TRUE(SFXIsActive(o, 92));
  EXPECT_EQ(3, o->ple_EffectValues[15]);
}

// Objects sharing a link id are one piece of a style file: their media take
// the movie's aspect ratio (the owner's only when all are asked), those on
// the first track get object ids of their own, and wizard flags reach them
// all. An object without a link stands alone.
TEST_F(EntryInsertionTest, LinkedObjectsTakeTheAspectFreshIdsAndFlagsTogether) {
  ProjektInfo* movie = NewMovie(5, kRate);
  movie->pi_AspectRatio = 16.0 / 9.0;
  auto lay = [&](const char* name, int32_t track, int32_t at) {
    const std::string picture = WritePicture(name);
    PlayListEntry* o = AddFileToArrangement(picture.c_str(), picture.c_str(), track, at, movie, 2, true, 0, 0x100000, -1);
    EXPECT_NE(o, nullptr);
    EXPECT_NE(o ? o->ple_SourceProjekt : nullptr, nullptr);
    if (o && o->ple_SourceProjekt) o->ple_SourceProjekt->pi_AspectRatio = 4.0 / 3.0;
    return o;
  };
  PlayListEntry* main = lay("main.bmp", 0, 0);
  PlayListEntry* overlay = lay("overlay.bmp", 2, 0);
  PlayListEntry* alone = lay("alone.bmp", 0, 10 * kRate);
  ASSERT_TRUE(main && overlay && alone);
  ASSERT_NE(main->ple_SourceProjekt, overlay->ple_SourceProjekt);
  main->ple_AttachmentId = overlay->ple_AttachmentId = 7;
  overlay->ple_IsAttachmentOwner = 1;
  main->ple_ObjectId = overlay->ple_ObjectId = alone->ple_ObjectId = 5;

  CopyAspectToLinkedMedia(movie, overlay, false);
  EXPECT_DOUBLE_EQ(16.0 / 9.0, main->ple_SourceProjekt->pi_AspectRatio) << "reached through the overlay's link";
  EXPECT_DOUBLE_EQ(4.0 / 3.0, overlay->ple_SourceProjekt->pi_AspectRatio) << "the owner waits for all";
  EXPECT_DOUBLE_EQ(4.0 / 3.0, alone->ple_SourceProjekt->pi_AspectRatio);
  CopyAspectToLinkedMedia(movie, main, true);
  EXPECT_DOUBLE_EQ(16.0 / 9.0, overlay->ple_SourceProjekt->pi_AspectRatio);
  EXPECT_DOUBLE_EQ(4.0 / 3.0, alone->ple_SourceProjekt->pi_AspectRatio);

  RenewLinkedObjectIds(movie, overlay);
  EXPECT_NE(5, main->ple_ObjectId) << "on the first track";
  EXPECT_EQ(5, overlay->ple_ObjectId) << "on another track";
  EXPECT_EQ(5, alone->ple_ObjectId);
  RenewLinkedObjectIds(movie, alone);
  EXPECT_NE(5, alone->ple_ObjectId);
  EXPECT_NE(main->ple_ObjectId, alone->ple_ObjectId);

  SetFlagsOnLinkedObjects(movie, main, WIZ_END_ALIGNED);
  EXPECT_TRUE(overlay->ple_WizardFlags & WIZ_END_ALIGNED);
  EXPECT_FALSE(alone->ple_WizardFlags & WIZ_END_ALIGNED);
  SetFlagsOnLinkedObjects(movie, alone, WIZ_INSERT);
  EXPECT_TRUE(alone->ple_WizardFlags & WIZ_INSERT);
  EXPECT_FALSE(main->ple_WizardFlags & WIZ_INSERT);
}

}  // namespace
}  // namespace styletest
