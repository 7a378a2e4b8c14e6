/*
 * Checks the life of an object record: its defaults, its id, what a copy shares and what it owns,
 * and what is given back on freeing. Further tests cover the walk over visible objects, note
 * transposing, placeholder records read from a template and the effect path record. Objects made
 * directly with CreatePlayListEntry or DuplicateObject are freed by the test itself, while those
 * placed on a track with AddObject are left to their movie. Placeholder records are counted by
 * reference, so several objects may hold the same one.
 */
#include "model/records/Objects.h"

#include <gtest/gtest.h>

#include "core/memory/TypedMemory.h"
#include "model/records/ModelTestFixture.h"
#include "model/services/ObjectHelpers.h"
#include "support/TestSupport.h"

namespace {

class ObjectsTest : public ModelTest {
 protected:
  // Makes a zeroed record with one reference. Storing it in ple_emo hands that reference to the
  // object, so the caller must not release it as well.
  static PlaceholderRecord* NewPlaceholder(uint32_t flags) {
    auto* record = static_cast<PlaceholderRecord*>(std::calloc(1, sizeof(PlaceholderRecord)));
    record->emo_RefCount = 1;
    record->emo_Flags = flags;
    return record;
  }
};

TEST_F(ObjectsTest, NewObjectTakesTheDefaults) {
  PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
  ASSERT_NE(nullptr, object);
  EXPECT_EQ(65535, object->ple_Volume);
  EXPECT_FLOAT_EQ(120.0f, object->ple_BPM);
  EXPECT_EQ(RGB(255, 255, 255), object->ple_Color);
  EXPECT_EQ(RGB(0, 0, 110), object->ple_FrameColor);
  EXPECT_EQ(PLE_CHANGED, object->ple_Flags);
  EXPECT_EQ(-1, object->ple_ShownRubberBand);
  EXPECT_EQ(-1, object->ple_EnvelopeStartZeit);
  EXPECT_EQ(-1, object->ple_EnvelopeEndZeit);
  EXPECT_EQ(0, object->ple_RubberBands);
  EXPECT_EQ(0, object->ple_AudioTrackInfos);
  EXPECT_EQ(-30000, object->ple_LowerLimit);
  EXPECT_EQ(30000, object->ple_UpperLimit);
  // The colour key, the box keys and the settings after them, in their stored order.
  const int32_t keys[] = {255, 0, 255, 0, 255, 0, 30, 15, 90, 80, 100, 70, 30, 0, 0, 100, 18, 15};
  // Points at the first value of each field group; the single setting at the end is treated as an
  // array of one.
  const int32_t* stored[] = {object->ple_TransparentRange, object->ple_WhiteBoxRange, object->ple_BlackBoxRange,
                             object->ple_BlueBoxRange, object->ple_GreenBoxRange, object->ple_PictureSettings,
                             &object->ple_PictureSetting12};
  const int counts[] = {6, 2, 2, 2, 2, 3, 1};
  // k runs on through all seven groups while j restarts in each, so keys is one flat list of
  // 6+2+2+2+2+3+1 = 18 values. For example, i = 5 and j = 1 compares keys[15], which is 100, with
  // the second picture setting.
  for (int i = 0, k = 0; i < 7; ++i)
    for (int j = 0; j < counts[i]; ++j, ++k) EXPECT_EQ(keys[k], stored[i][j]) << k;
  EXPECT_GT(object->ple_ObjectId, 0);
  PlayListEntry* second = CreatePlayListEntry(__FILE__, __LINE__, false);
  EXPECT_NE(object->ple_ObjectId, second->ple_ObjectId);
  // With true as the last argument the defaults are skipped and no id is given out. Such a blank
  // object is the target form that CopyPlayListEntry gets further down.
  PlayListEntry* blank = CreatePlayListEntry(__FILE__, __LINE__, true);
  EXPECT_EQ(0, blank->ple_Volume);
  EXPECT_EQ(0, blank->ple_ObjectId);
  FreePlayListEntry(object);
  FreePlayListEntry(second);
  FreePlayListEntry(blank);
}

TEST_F(ObjectsTest, ObjectIdsSkipThoseInUse) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 10);
  PlayListEntry* b = AddObject(Track(movie, 0), 10, 20);
  b->ple_ObjectId = a->ple_ObjectId + 1;  // the cursor's next id is taken
  PlayListEntry* c = CreatePlayListEntry(__FILE__, __LINE__, false);
  // With a at id n and b set to n + 1, the new object must get neither of them.
  EXPECT_NE(b->ple_ObjectId, c->ple_ObjectId);
  EXPECT_NE(a->ple_ObjectId, c->ple_ObjectId);
  FreePlayListEntry(c);
}

TEST_F(ObjectsTest, CopiesSharePlaceholderAndOwnTheirChannelMap) {
  PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
  object->ple_emo = NewPlaceholder(0);
  SetObjectChannelMapDefault(object, 5);
  ChannelMap* map = GetObjectChannelMap(object, true);
  ASSERT_NE(nullptr, map);
  // The default of 5 shows up in the map as the channel's transpose, while the route still leads
  // channel 3 to itself.
  EXPECT_EQ(5, map->cm_Transpose[3]);
  EXPECT_EQ(3, map->cm_Route[3]);
  EXPECT_EQ(0xFFFF, map->cm_Words[0]);
  map->cm_Transpose[2] = -7;
  object->ple_InfoTitle = strdup("Title");
  object->ple_AttachmentId = 9;
  PlayListEntry* copy = CreatePlayListEntry(__FILE__, __LINE__, true);
  // The copy takes a second reference to the placeholder, but gets its own channel map and its own
  // title string. The flag drops the attachment, so the 9 becomes 0 in the copy, and the display
  // index starts at -1.
  CopyPlayListEntry(copy, object, COPY_CLEAR_ATTACHMENT);
  EXPECT_EQ(object->ple_emo, copy->ple_emo);
  EXPECT_EQ(2, copy->ple_emo->emo_RefCount);
  EXPECT_NE(map, copy->ple_ChannelMap);
  EXPECT_NE(object->ple_InfoTitle, copy->ple_InfoTitle);
  EXPECT_EQ(0, copy->ple_AttachmentId);
  EXPECT_EQ(-1, copy->ple_DisplayIndex[0]);
  // The original goes first on purpose: the checks after it read the copy's map and title, which
  // must outlive the original, and the placeholder count falls from 2 to 1.
  FreePlayListEntry(object);
  ASSERT_NE(nullptr, copy->ple_ChannelMap);
  EXPECT_EQ(-7, copy->ple_ChannelMap->cm_Transpose[2]);
  EXPECT_EQ(1, copy->ple_emo->emo_RefCount);
  EXPECT_STREQ("Title", copy->ple_InfoTitle);
  FreePlayListEntry(copy);
}

TEST_F(ObjectsTest, SideRecordGettersMakeRecordsOnlyWhenAsked) {
  PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
  EXPECT_EQ(nullptr, GetObjectChannelMap(object, false));
  EXPECT_EQ(nullptr, GetObjectStyleInfo(object, false));
  StyleInfo* style = GetObjectStyleInfo(object, true);
  ASSERT_NE(nullptr, style);
  EXPECT_EQ(-1, style->sti_StyleIndex);
  // A null object gives null even when a record is asked for.
  EXPECT_EQ(nullptr, GetObjectChannelMap(nullptr, true));
  FreePlayListEntry(object);
}

TEST_F(ObjectsTest, VisibleWalkStepsOverTransitionsAndEmptyPlaceholders) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* track = Track(movie, 0);
  // Has no length and stands first on the track, so the walk must decide whether to step over it.
  // Without a flag in its placeholder record it does, and the first real object is found.
  PlayListEntry* placeholder = AddObject(track, 0, 0);
  placeholder->ple_emo = NewPlaceholder(0);
  PlayListEntry* first = AddObject(track, 0, 100);
  EXPECT_EQ(first, GetFirstVisibleObject(track));
  // This flag alone makes the same empty object count as visible.
  placeholder->ple_emo->emo_Flags = EMO_KEEPS_FILLING;
  EXPECT_EQ(placeholder, GetFirstVisibleObject(track));
}

TEST_F(ObjectsTest, ThreeTransitionsAtTheHeadGiveTheThird) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* track = Track(movie, 0);
  PlayListEntry* t[3];
  for (auto& o : t) {
    o = AddObject(track, 0, 10);
    o->ple_Flags2 |= PLE2_TRANSITION;
  }
  AddObject(track, 10, 20);
  // The lookup gives the third transition, not the plain object behind it. A caller therefore
  // cannot take it for granted that the result is no transition.
  EXPECT_EQ(t[2], GetFirstVisibleObject(track));
}

TEST_F(ObjectsTest, VisibleObjectAtIndexBeyondTheEnd) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* track = Track(movie, 0);
  PlayListEntry* a = AddObject(track, 0, 10);
  // The transition in the middle takes up no index, so a is 0 and b is 1, and stepping back from b
  // leads straight to a.
  AddObject(track, 10, 20)->ple_Flags2 |= PLE2_TRANSITION;
  PlayListEntry* b = AddObject(track, 20, 30);
  // An index past the end gives the last visible object, and the caller's variable is corrected to
  // that object's index, here from 5 to 1.
  int32_t index = 5;
  EXPECT_EQ(b, GetVisibleObjectAt(track, &index));
  EXPECT_EQ(1, index);
  index = 0;
  EXPECT_EQ(a, GetVisibleObjectAt(track, &index));
  index = 1;
  EXPECT_EQ(b, GetVisibleObjectAt(track, &index));
  EXPECT_EQ(a, GetPrevVisibleObject(b));
  EXPECT_EQ(b, GetLastVisibleObject(track));
  EXPECT_EQ(nullptr, GetNextVisibleObject(b));
}

TEST_F(ObjectsTest, TransposeClampsNotesAndLeavesOtherEvents) {
  PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
  SetObjectChannelMapDefault(object, 12);
  // Transposed by 12, a note-on of 120 would be 132 and stops at 127, and a note-off of 60 becomes
  // 72. The control change keeps its 120, because its second byte is a controller number and no
  // note.
  struct Case {
    uint8_t status, note, expected;
  } cases[] = {{0x90, 120, 127}, {0x81, 60, 72}, {0xB0, 120, 120}};
  for (const Case& c : cases) {
    uint8_t event[3] = {c.status, c.note, 100};
    ApplyObjectTranspose(event, object, 0);
    EXPECT_EQ(c.expected, event[1]);
  }
  GetObjectChannelMap(object, true)->cm_Transpose[1] = -100;
  uint8_t event[3] = {0x91, 60, 100};
  ApplyObjectTranspose(event, object, 1);
  // 60 - 100 would be -40, so the note stops at 0, the lower end of the MIDI range.
  EXPECT_EQ(0, event[1]);
  FreePlayListEntry(object);
}

TEST_F(ObjectsTest, MutedAndInRange) {
  ProjektInfo* movie = NewMovie(1);
  movie->pi_RangeInfo.ri_Left = 100;
  movie->pi_RangeInfo.ri_Right = 200;
  PlayListEntry* object = AddObject(Track(movie, 0), 50, 80);
  EXPECT_FALSE(IsObjectInRange(movie, object));
  // The range test follows ple_TempEndZeit; ple_EndZeit stays at 80 throughout. An end at 150 lies
  // within 100 to 200, and an end at 250 makes the object span the whole range, which counts as
  // well.
  object->ple_TempEndZeit = 150;
  EXPECT_TRUE(IsObjectInRange(movie, object));
  object->ple_TempEndZeit = 250;
  EXPECT_TRUE(IsObjectInRange(movie, object));
  EXPECT_FALSE(IsObjectMuted(object));
  object->ple_Flags |= PLE_MUTED;
  EXPECT_TRUE(IsObjectMuted(object));
  EXPECT_FALSE(IsObjectMuted(nullptr));
}

TEST_F(ObjectsTest, PlaceholderRecordsFromATemplateFile) {
  auto ini = jxtest::ScratchDir() / "template.ini";
  jxtest::WriteFileText(ini,
                        "[Good]\nDescription=Your picture here\nFit=MATERIAL_TO_PLACE_HOLDER\n"
                        "[Case]\nDescription=x\nFit=material_to_place_holder\n"
                        "[Empty]\nDescription=\nFit=PLACE_HOLDER_TO_MATERIAL\n");
  // Ids are counted across the whole program, so the count is set back for the first record to get
  // 0 whatever ran before.
  ResetPlaceholderIds();
  PlaceholderRecord* record = CreatePlaceholderRecord(ini.string().c_str(), "Good");
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(0, record->emo_Id);
  EXPECT_EQ(1, record->emo_RefCount);
  EXPECT_EQ(FIT_MATERIAL_TO_PLACE_HOLDER, record->emo_FitMode);
  EXPECT_STREQ("Your picture here", record->emo_Description);
  EXPECT_EQ(-1, record->emo_Values[0]);
  // Fit names are compared with their case, so the lower-case spelling gives no record, and
  // neither does an empty description. The parser itself answers 0 for a spelling it does not
  // know.
  EXPECT_EQ(nullptr, CreatePlaceholderRecord(ini.string().c_str(), "Case"));
  EXPECT_EQ(nullptr, CreatePlaceholderRecord(ini.string().c_str(), "Empty"));
  EXPECT_EQ(0, ParsePlaceholderFitMode("Place_Holder_To_Material"));
  EXPECT_EQ(FIT_PLACE_HOLDER_TO_MATERIAL, ParsePlaceholderFitMode("PLACE_HOLDER_TO_MATERIAL"));
  PlaceholderRecord* next = CreatePlaceholderRecord(ini.string().c_str(), "Good");
  // The two refused sections used up no id.
  EXPECT_EQ(1, next->emo_Id);
  ReleasePlaceholderRecord(record);
  ReleasePlaceholderRecord(next);
}

TEST_F(ObjectsTest, AudioTrackRecordsAreCopiedWithTheObject) {
  PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
  AddObjectAudioTrackInfo(object, nullptr, 1, 2, 3, 4, 5, 6, 7);
  AddObjectAudioTrackInfo(object, nullptr, 8, 9, 10, 11, 12, 13, 14);
  PlayListEntry* copy = DuplicateObject(object);
  ASSERT_EQ(2, copy->ple_AudioTrackInfos);
  // Takes the last node of the list as the record itself, which works only while the node is the
  // first member of AudioTrackInfo. 8 and 14 are the first and last of the seven numbers given for
  // the second record, so the copy kept the order.
  auto* last = reinterpret_cast<AudioTrackInfo*>(copy->ple_AudioTrackInfo.mlh_TailPred);
  EXPECT_EQ(8, last->ati_Reference1);
  EXPECT_EQ(14, last->ati_Values[4]);
  FreePlayListEntry(object);
  FreePlayListEntry(copy);
}

TEST_F(ObjectsTest, FreeingNothingReportsAnInternalError) {
  // Must exist before the call, because it collects the messages that would otherwise go to the
  // user.
  ScriptedRequesters script;
  FreePlayListEntry(nullptr);
  ASSERT_EQ(1u, script.Shown().size());
  EXPECT_NE(std::string::npos, script.Shown()[0].text.find("No PLE in FreePlayListEntry"));
}

}  // namespace

namespace {

const char* ObjectsTestProgramFolder() { return "/opt/JX/"; }

TEST_F(ObjectsTest, EffectPathIsTheSourceNameBehindTheProgramFolder) {
  SetEffectPathProgramFolder(ObjectsTestProgramFolder);
  ProjektInfo* media = NewMedia(SF_MEMORY, 10);
  // Written in a different case from the folder /opt/JX/, so the match must ignore case. What
  // remains behind the folder, in its own spelling, is the stored path.
  std::strcpy(media->pi_SourceFileName, "/OPT/jx/Effects/fire.vfx");
  PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
  // Stands in for the effect data: its first slot receives the pointer to the new record.
  void* effectData[1] = {nullptr};
  EXPECT_FALSE(CreateObjectEffectPath(object));  // no source, no effect data
  object->ple_SourceProjekt = media;
  object->ple_pEffectData = effectData;
  ASSERT_TRUE(CreateObjectEffectPath(object));
  auto* record = static_cast<uint8_t*>(effectData[0]);
  ASSERT_NE(nullptr, record);
  // The record begins with its own size, low byte first: 296 is 40 + 1 * 256. The path text starts
  // at byte 5.
  EXPECT_EQ(296u, static_cast<uint32_t>(record[0] | record[1] << 8));
  EXPECT_EQ(2, record[4]);
  EXPECT_STREQ("Effects/fire.vfx", reinterpret_cast<const char*>(record + 5));
  FreeTypedMemory(record, 296, MEMTYPE_VFX);
  std::strcpy(media->pi_SourceFileName, "/elsewhere/fire.vfx");
  EXPECT_FALSE(CreateObjectEffectPath(object));
  FreeTypedMemory(effectData[0], 296, MEMTYPE_VFX);
  // effectData is a local array and the media project belongs to the fixture, so both are detached
  // before the object is freed.
  object->ple_pEffectData = nullptr;
  object->ple_SourceProjekt = nullptr;
  FreePlayListEntry(object);
  // The folder function is set for the whole program and would otherwise stay in force for later
  // tests.
  SetEffectPathProgramFolder(nullptr);
}

}  // namespace
