// The branches of adding a file besides plain media: transitions onto
// objects, borders on storyboard objects, pictures with their sound, and the
// tempo and harmony a media project was opened for.
#include <climits>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>
#include <filesystem>

#include "core/files/ProgramFolders.h"
#include "core/system/Requesters.h"
#include "model/insert/AddFile.h"
#include "model/insert/FileKinds.h"
#include "model/insert/ImportFixture.h"
#include "model/insert/ImportMedia.h"
#include "model/insert/InsertServices.h"
#include "model/media/ImportFileInfo.h"
#include "model/objects/RubberBands.h"
#include "model/records/Markers.h"
#include "support/ModelServiceSets.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "support/TestSupport.h"

namespace importtest {
namespace {

// The setting words a test changes, put back when it ends.
struct SettingsKept {
  // The destructor also runs when a failed assertion leaves the test early, so changed settings
  // don't reach the next test.
  ~SettingsKept() {
    ProgramSettings.Flags2 = flags2;
    ProgramSettings.DefSettings = defSettings;
  }
  // The initialisers read the settings when the guard is built. It must therefore be declared
  // before the test writes to them, or it would put the changed values back.
  uint32_t flags2 = ProgramSettings.Flags2;
  int32_t defSettings = ProgramSettings.DefSettings;
};

// Fixture that replaces two insert services: applying a transition only records the object it was
// given, and neighbours are found by comparing object edges. A test can so tell which object a
// dropped file was meant for without a real effect being applied.
class AddFileBranchTest : public ImportTest {
 protected:
  // The base set-up runs first, because its services are read here, changed in two places and
  // stored again. The list of recorded objects is static and would otherwise still hold the
  // entries of the test before.
  void SetUp() override {
    ImportTest::SetUp();
    applied_.clear();
    InsertServices insert = GetInsertServices();
    insert.applyTransitionFileToObject = [](ProjektInfo*, PlayListEntry* object, const char*) {
      applied_.push_back(object);
      return true;
    };
    // An object counts as the left neighbour only if it ends exactly at the position, and as the
    // right one only if it starts there. Finding none is no failure: both pointers are then null
    // and the result is still true.
    insert.findNeighbourObjectsAt = [](ProjektInfo* movie, int32_t track, int32_t position, int32_t,
                                       PlayListEntry** left, PlayListEntry** right) {
      *left = *right = nullptr;
      for (int32_t i = 0; i < ObjectCount(movie, track); ++i) {
        PlayListEntry* o = ObjectAt(movie, track, i);
        if (o->ple_EndZeit == position) *left = o;
        if (o->ple_StartZeit == position) *right = o;
      }
      return true;
    };
    SetInsertServices(insert);
  }
  // Adds a file with the settings most tests share. Null comes back when no object was inserted,
  // which is a failure for a picture but the expected answer for a preset.
  PlayListEntry* Put(ProjektInfo* movie, int32_t track, const std::string& path, int32_t start) {
    return AddFileToArrangement(path.c_str(), path.c_str(), track, start, movie, 2, true, 0, 0x100000, -1);
  }
  std::string Transition() {
    std::string path = Path("wipe.trn");
    // A RIFF file with nothing but its form type and one empty chunk. The 12 is the size of what
    // follows it: four bytes each for the form type, the chunk name and the chunk's length.
    jxtest::WriteFileBytes(path, {'R', 'I', 'F', 'F', 12, 0, 0, 0, 'Z', 'Y', 'L', 'O', 't', 'r', 'n', 's', 0, 0, 0, 0});
    return path;
  }
  // Static, because the service that fills it is a lambda without captures and can't reach the
  // fixture.
  static inline std::vector<PlayListEntry*> applied_;
};

TEST_F(AddFileBranchTest, TransitionOnTheFirstStoryboardObjectMovesTheStartMarkerToZero) {
  ProjektInfo* movie = NewMovie(2);
  viewModeFlags_[0] = 0x100;
  std::string picture = WritePicture("p.bmp");
  PlayListEntry* first = Put(movie, 0, picture, 0);
  PlayListEntry* second = Put(movie, 0, picture, 240000);
  ASSERT_TRUE(first && second);
  CursorPosition start{100000, nullptr};
  NewCursorEntry(movie, MARKER_START, &start, nullptr);
  std::string wipe = Transition();
  ASSERT_EQ(FK_TRANSITION, GetInsertFileType(wipe.c_str()));
  // In storyboard mode the position is an index, not a time: 0 is the first object. The result is
  // null because a transition changes an existing object and inserts none.
  EXPECT_EQ(nullptr, AddFileToArrangement(wipe.c_str(), wipe.c_str(), 0, 0, movie, 2, true, 0, 0, -1));
  ASSERT_EQ(1u, applied_.size());
  EXPECT_EQ(first, applied_[0]);
  EXPECT_EQ(0, GetStartMarkerPos(movie));
  EXPECT_EQ(0u, first->ple_Flags2 & 0x80000000u) << "the temporary mark is cleared";
  // Behind the last object: onto the last one, the marker one second before its end.
  applied_.clear();
  // Index 9 is past the two objects, so the last one takes the transition. At 48000 samples per
  // second the marker lands one second before its end.
  AddFileToArrangement(wipe.c_str(), wipe.c_str(), 0, 9, movie, 2, true, 0, 0, -1);
  ASSERT_EQ(1u, applied_.size());
  EXPECT_EQ(second, applied_[0]);
  EXPECT_EQ(second->ple_EndZeit - 48000, GetStartMarkerPos(movie));
}

// Without the storyboard flag the position is a time, and the neighbour search decides whether two
// objects meet there.
TEST_F(AddFileBranchTest, TransitionInTheTimelineNeedsTwoObjectsMeeting) {
  ProjektInfo* movie = NewMovie(1);
  std::string picture = WritePicture("p.bmp");
  PlayListEntry* left = Put(movie, 0, picture, 0);
  ASSERT_NE(left, nullptr);
  std::string wipe = Transition();
  ScriptedRequesters script;
  int32_t changes = movie->pi_ChangeCount;
  // The left object ends at the drop but nothing starts there. The file is then dropped silently:
  // no transition, no message and no change count.
  EXPECT_EQ(nullptr, AddFileToArrangement(wipe.c_str(), wipe.c_str(), 0, left->ple_EndZeit, movie, 2, true, 0, 0, -1));
  EXPECT_TRUE(applied_.empty());
  EXPECT_TRUE(script.Shown().empty());
  EXPECT_EQ(changes, movie->pi_ChangeCount);
  PlayListEntry* right = Put(movie, 0, picture, left->ple_EndZeit);
  ASSERT_NE(right, nullptr);
  AddFileToArrangement(wipe.c_str(), wipe.c_str(), 0, left->ple_EndZeit, movie, 2, true, 0, 0, -1);
  ASSERT_EQ(1u, applied_.size());
  // With both neighbours present the transition belongs to the left object.
  EXPECT_EQ(left, applied_[0]);
}

// A 3D series goes between the two objects that meet at the drop with the
// lengths its description gives; nothing else changes. Without a series
// reader the file is applied as a transition.
TEST_F(AddFileBranchTest, ThreeDSeriesIsPutBetweenTheObjectsThatMeet) {
  ProjektInfo* movie = NewMovie(1);
  std::string picture = WritePicture("p.bmp");
  PlayListEntry* left = Put(movie, 0, picture, 0);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(nullptr, Put(movie, 0, picture, left->ple_EndZeit));
  std::string series = Path("cube.s3d");
  // The lengths expected below come from the two replaced readers, not from this text; the file
  // only has to be recognised as a series.
  jxtest::WriteFileBytes(series, {'D', 'e', 'f', 'a', 'u', 'l', 't', 'L', 'e', 'n', 'g', 't', 'h', '=', '1'});
  ASSERT_EQ(FK_3D_SERIES, GetInsertFileType(series.c_str()));

  struct Call {
    PlayListEntry* object;
    PlayListEntry* second;
    int32_t count;
    std::string name;
    int32_t defaultLength, staticLength, option;
  };
  // Static for the lambda that records the calls, and cleared at once so that a repeated run
  // starts empty.
  static std::vector<Call> calls;
  calls.clear();
  InsertServices insert = GetInsertServices();
  insert.get3DSeriesName = [](const char* path, char* name, int32_t size) {
    EXPECT_EQ(256, size);
    // The name is the file's name without folder and extension, so cube.s3d must arrive as "cube".
    std::snprintf(name, size, "%s", std::filesystem::path(path).stem().c_str());
    return true;
  };
  insert.readTransitionDefaultLength = [](const char*) { return 1500; };
  insert.readTransitionStaticLength = [](const char*) { return 700; };
  insert.apply3DSeriesToObject = [](PlayListEntry* object, PlayListEntry* second, int32_t count, const char* name,
                                    int32_t defaultLength, int32_t staticLength, int32_t option) {
    calls.push_back({object, second, count, name, defaultLength, staticLength, option});
    return 1;
  };
  SetInsertServices(insert);
  // The movie's START marker (made with its size) and its range at 100000.
  SetCursorEntry(movie, nullptr, MARKER_START, 100000);
  // Marker and range stand at a position other than zero, so a move like the one a storyboard
  // transition makes would show.
  movie->pi_RangeInfo.ri_Left = 100000;
  int32_t changes = movie->pi_ChangeCount;
  EXPECT_EQ(nullptr,
            AddFileToArrangement(series.c_str(), series.c_str(), 0, left->ple_EndZeit, movie, 2, true, 0, 0, -1));
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(left, calls[0].object);
  // The series is applied through the left object alone: no second object is passed, and the count
  // is 1.
  EXPECT_EQ(nullptr, calls[0].second);
  EXPECT_EQ(1, calls[0].count);
  EXPECT_EQ("cube", calls[0].name);
  EXPECT_EQ(1500, calls[0].defaultLength);
  EXPECT_EQ(700, calls[0].staticLength);
  EXPECT_EQ(1, calls[0].option);
  EXPECT_TRUE(applied_.empty());
  EXPECT_EQ(changes, movie->pi_ChangeCount) << "no change count";
  EXPECT_EQ(100000, GetStartMarkerPos(movie)) << "no marker move";

  // No series reader: the file is treated as a transition file.
  insert.get3DSeriesName = nullptr;
  SetInsertServices(insert);
  calls.clear();
  AddFileToArrangement(series.c_str(), series.c_str(), 0, left->ple_EndZeit, movie, 2, true, 0, 0, -1);
  EXPECT_TRUE(calls.empty());
  ASSERT_EQ(1u, applied_.size());
  EXPECT_EQ(left, applied_[0]);
}

// An audio CD track opens the record window when the option asks for it,
// and is otherwise read like any media file.
TEST_F(AddFileBranchTest, AudioCDTrackGoesToTheRecordWindowWhenTheOptionIsSet) {
  ProjektInfo* movie = NewMovie(2);
  std::string track = Path("Track01.cda");
  std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'C', 'D', 'D', 'A', 'f', 'm', 't', ' ', 24, 0, 0, 0,
                                1,   0,   1,   0,   0,  0, 0, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  0, 0, 0,
                                0,   0,   0,   0};
  jxtest::WriteFileBytes(track, bytes);
  ASSERT_EQ(FK_CD_TRACK, GetInsertFileType(track.c_str()));
  struct Case {
    uint32_t flags2;
    bool recordWindow;
  };
  static std::vector<std::pair<ProjektInfo*, uint32_t>> commands;
  static uint32_t flags2;
  // The settings are global and the loop overwrites them, so the guard is made before its first
  // pass.
  const SettingsKept kept;
  // The two values are complements: the first has just the bit 0x10, the second has all the
  // others. This shows that this one bit decides, whatever else is set.
  for (const Case& c : {Case{0x10, true}, Case{0xFFFFFFEF, false}}) {
    SCOPED_TRACE(c.flags2);
    commands.clear();
    flags2 = c.flags2;
    // The request flags are global and the first case sets one, so they are cleared before each
    // case.
    SampleBase->sb_RequestFlags = 0;
    ProgramSettings.Flags2 = flags2;
    InsertServices insert = GetInsertServices();
    insert.sendCommandToProjektView = [](ProjektInfo* m, uint32_t command) { commands.emplace_back(m, command); };
    SetInsertServices(insert);
    ScriptedRequesters script;
    PlayListEntry* object = AddFileToArrangement(track.c_str(), track.c_str(), 0, 0, movie, 2, false, 0, 0, -1);
    if (c.recordWindow) {
      EXPECT_EQ(nullptr, object);
      // The record window is reached by a request flag and a command to the movie's view. Nothing
      // is read from the file, so the call gives no object and the track stays empty.
      EXPECT_EQ(0x1u, SampleBase->sb_RequestFlags & 0x1);
      ASSERT_EQ(1u, commands.size());
      EXPECT_EQ(movie, commands[0].first);
      EXPECT_EQ(33192u, commands[0].second);
      EXPECT_EQ(0, ObjectCount(movie, 0));
    } else {
      EXPECT_TRUE(commands.empty());
      EXPECT_EQ(0u, SampleBase->sb_RequestFlags);
    }
  }
}

TEST_F(AddFileBranchTest, BorderSpansExactlyTheStoryboardObjectItIsDroppedOn) {
  ProjektInfo* movie = NewMovie(3);
  viewModeFlags_[0] = 0x100;
  std::string picture = WritePicture("p.bmp");
  for (int32_t i = 0; i < 3; ++i) ASSERT_NE(nullptr, Put(movie, 0, picture, i * 300000));
  // The folder must exist before the picture is written into it, and it must be set as the border
  // folder before the file is added, as its place makes the picture a border.
  std::filesystem::create_directories(folder_ + "/Borders");
  SetBorderFolder((folder_ + "/Borders/").c_str());
  std::string border = WritePicture("Borders/frame.bmp");
  PlayListEntry* object =
      AddFileToArrangement(border.c_str(), border.c_str(), 1, 2, movie, 2, false, 0, 0x100000, -1);
  ASSERT_NE(object, nullptr);
  PlayListEntry* third = ObjectAt(movie, 0, 2);
  EXPECT_EQ(third->ple_StartZeit, object->ple_StartZeit);
  EXPECT_EQ(third->ple_EndZeit, object->ple_EndZeit);
}

TEST_F(AddFileBranchTest, PictureWithASoundOfItsNameLastsAsLongAsTheSound) {
  // The sound's fresh colours: the object ground and a content colour.
  const COLORREF content = RGB(0x90, 0xC8, 0xF0), ground = RGB(0x40, 0x48, 0x58);
  // All entries get the same colour, so the test doesn't depend on which of them the new sound
  // takes.
  for (COLORREF& colour : SampleBase->sb_ObjectForeColors) colour = content;
  SampleBase->sb_ObjectBackColors[0] = ground;
  struct Case {
    int64_t frames;
    int32_t length;
  };
  // A sound of seven seconds stretches the picture to seven. One of two seconds doesn't shorten
  // it: the picture keeps its five seconds, so the longer of the two lengths wins.
  for (const Case& c : {Case{7 * 48000, 7 * 48000}, Case{2 * 48000, 5 * 48000}}) {
    SCOPED_TRACE(c.frames);
    ProjektInfo* movie = NewMovie(3);
    // The frame count in the name gives each case its own pair of files. Picture and sound match
    // by name although the sound's extension is in capitals.
    std::string picture = WritePicture("slide" + std::to_string(c.frames) + ".bmp");
    WriteWave("slide" + std::to_string(c.frames) + ".WAV", 2, c.frames);
    PlayListEntry* still =
        AddFileToArrangement(picture.c_str(), picture.c_str(), 0, 1000, movie, 2, false, 0, 0, -1);
    ASSERT_NE(still, nullptr);
    // The sound goes to the track below the picture and starts with it at 1000.
    ASSERT_EQ(1, ObjectCount(movie, 1));
    PlayListEntry* sound = ObjectAt(movie, 1, 0);
    EXPECT_EQ(1000, sound->ple_StartZeit);
    EXPECT_EQ(1000, still->ple_StartZeit);
    EXPECT_EQ(c.length, still->ple_EndZeit - still->ple_StartZeit);
    EXPECT_EQ(ground, sound->ple_Color);
    EXPECT_EQ(content, sound->ple_FrameColor);
  }
}

TEST_F(AddFileBranchTest, WantedHarmonyBeyondAnOctaveIsNotAdapted) {
  ModelServiceSets model = CurrentModelServiceSets();
  // The adaptation of the second case changes an object's pitch, so the mixer service for it gets
  // an empty function.
  model.mixer.setTSPSResParams = [](PlayListEntry*, double, double, int32_t) {};
  ExchangeModelServiceSets(model);
  struct Case {
    double shift;
    int32_t transpose;
    bool message;
  };
  // Twelve semitones are still adapted in either direction, and -12 is taken as it is. 13 is over
  // the limit: the object stays at 0 and a message is shown.
  for (const Case& c : {Case{13, 0, true}, Case{-12, -12, false}}) {
    SCOPED_TRACE(c.shift);
    ProjektInfo* movie = NewMovie(1);
    // The shift in the file name gives each case its own file, so the second doesn't meet the
    // media project of the first.
    std::string wave = WriteWave("key" + std::to_string(static_cast<int>(c.shift)) + ".wav", 1, 100);
    // The file's media project carries a wanted shift, as an opening for this movie leaves it.
    PlayListEntry* first = Put(movie, 0, wave, 0);
    ASSERT_NE(first, nullptr);
    // The wanted shift sits in the media project, not in the object. Adding the same file again
    // finds that project and reads the shift from there.
    first->ple_SourceProjekt->pi_WantedHarmonyShift = c.shift;
    ScriptedRequesters script;
    PlayListEntry* object = Put(movie, 0, wave, 1000);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(c.transpose, object->ple_Transpose);
    EXPECT_EQ(c.message, !script.Shown().empty());
    if (c.message) {
      EXPECT_EQ("Harmony was not adapted.", script.Shown()[0].text);
    }
    // The shift is cleared even when it was too large, so a later object of the same file doesn't
    // bring the message again.
    EXPECT_EQ(0.0, object->ple_SourceProjekt->pi_WantedHarmonyShift) << "taken over once";
  }
}

}  // namespace
}  // namespace importtest

namespace importtest {
namespace {

TEST_F(AddFileBranchTest, APlugInIsOnlyAppliedFromTheProgramsPlugInFolders) {
  ProjektInfo* movie = NewMovie(1);
  std::string picture = WritePicture("p.bmp");
  PlayListEntry* left = Put(movie, 0, picture, 0);
  // The two pictures meet at the drop position. A plug-in that isn't applied can therefore only
  // have failed on its folder.
  PlayListEntry* right = Put(movie, 0, picture, left->ple_EndZeit);
  ASSERT_TRUE(left && right);
  std::filesystem::create_directories(folder_ + "/Downloads");
  std::filesystem::create_directories(folder_ + "/Slides");
  SetSlideFolder((folder_ + "/Slides/").c_str());
  struct Case {
    std::string path;
    bool applied;
  };
  // The second path begins with the slide folder but leads out of it through "..". Comparing the
  // beginning of the text would accept it, so the path has to be resolved before it is compared.
  for (const Case& c : {Case{Path("Downloads/glow.vfx"), false}, Case{Path("Slides/../Downloads/glow.vfx"), false},
                        Case{Path("Slides/glow.vfx"), true}}) {
    SCOPED_TRACE(c.path);
    jxtest::WriteFileText(c.path, "a library");
    applied_.clear();
    EXPECT_EQ(nullptr, AddFileToArrangement(c.path.c_str(), c.path.c_str(), 0, left->ple_EndZeit, movie, 2, true, 0,
                                            0, -1));
    // A refused plug-in isn't reported through the result, which is null in either case; only the
    // recorded objects tell the difference.
    EXPECT_EQ(c.applied ? 1u : 0u, applied_.size());
  }
}

}  // namespace
}  // namespace importtest

namespace importtest {
namespace {

TEST_F(AddFileBranchTest, TitleTemplateIsAppliedOrInsertedAsANewTitleForTheEditor) {
  // The service functions are lambdas without captures, so what they answer and count is kept in
  // static variables that each case sets anew.
  static int32_t answer = 0;
  static PlayListEntry* readTitle = nullptr;
  static int32_t edited = 0;
  InsertServices insert = GetInsertServices();
  insert.applyTitleTemplateToObject = [](PlayListEntry*, const char*) { return answer; };
  insert.readObjectFileIntoProjekt = [](const char*, ProjektInfo*, SampleInfo*, int32_t, int32_t) { return readTitle; };
  insert.editNewTitle = [](ProjektInfo*, PlayListEntry*) {
    ++edited;
    return true;
  };
  SetInsertServices(insert);
  ProjektInfo* movie = NewMovie(3);
  // A real title is put into the movie first, and the replaced reader hands it out as if it had
  // just been read from the template.
  readTitle = Put(movie, 2, WriteTitle("t.ttl"), 0);
  ASSERT_NE(readTitle, nullptr);
  std::string templ = Path("fancy.tfx");
  jxtest::WriteFileText(templ, "template");
  struct Case {
    int32_t answer;
    uint32_t flags;
    bool object;
    int32_t edits;
    int32_t changes;
  };
  // Answer 1 means that an existing title took the template, so no new one appears. With 2 a new
  // title is inserted and opened in the editor, unless the flag 0x100 holds the editor back. Each
  // case, even the answer 0, counts as one change.
  for (const Case& c : {Case{1, 0, false, 0, 1}, Case{2, 0, true, 1, 1}, Case{2, 0x100, true, 0, 1},
                        Case{0, 0, false, 0, 1}}) {
    SCOPED_TRACE(c.answer);
    answer = c.answer;
    edited = 0;
    int32_t before = movie->pi_ChangeCount;
    PlayListEntry* result =
        AddFileToArrangement(templ.c_str(), templ.c_str(), 2, 0, movie, 2, false, 0, c.flags, -1);
    EXPECT_EQ(c.object, result == readTitle);
    EXPECT_EQ(c.edits, edited);
    EXPECT_EQ(c.changes, movie->pi_ChangeCount - before);
  }
}

}  // namespace
}  // namespace importtest

namespace importtest {
namespace {

// An audio effect preset dropped on a sound object; the kind that carries
// its own envelopes first clears the envelopes of those effects.
TEST_F(AddFileBranchTest, AudioPresetsLoadIntoTheSoundObjectUnderTheDrop) {
  static PlayListEntry* loadedInto = nullptr;
  InsertServices insert = GetInsertServices();
  insert.loadObjectEffects = [](const char*, PlayListEntry* object) {
    loadedInto = object;
    return true;
  };
  SetInsertServices(insert);
  struct Case {
    const char* chunk;
    bool envelopesCleared;
  } cases[] = {{"SAFX", false}, {"MAFX", false}, {"S3FX", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    ProjektInfo* movie = NewMovie(2);
    PlayListEntry* sound = Put(movie, 0, WriteWave("tone.wav", 1, 4800), 0);
    ASSERT_NE(nullptr, sound);
    // Band 0 is there to show that the clearing is selective: it must survive the preset that
    // removes 69, 70 and 71.
    for (int32_t id : {0, 69, 70, 71}) ASSERT_NE(nullptr, CreateRubberBand(sound, id));
    std::string preset = Path(std::string(c.chunk) + ".fx");
    // The four letters of the case become the chunk name, which tells the three presets apart; the
    // rest of the file is the same.
    jxtest::WriteFileBytes(preset, {'R', 'I', 'F', 'F', 12, 0, 0, 0, 'Z', 'Y', 'L', 'O', uint8_t(c.chunk[0]),
                                    uint8_t(c.chunk[1]), uint8_t(c.chunk[2]), uint8_t(c.chunk[3]), 0, 0, 0, 0});
    // File kinds are cached, so the cache is emptied and the kind is found from the file just
    // written.
    ForgetFileTypeCache();
    loadedInto = nullptr;
    const int32_t changes = movie->pi_ChangeCount;
    // Position 100 lies inside the sound, which is 4800 long, so the sound is the object under the
    // drop.
    EXPECT_EQ(nullptr, Put(movie, 0, preset, 100));
    EXPECT_EQ(sound, loadedInto);
    EXPECT_GT(movie->pi_ChangeCount, changes);
    EXPECT_NE(nullptr, FindRubberBand(sound, 0, false)) << "other envelopes stay";
    for (int32_t id : {69, 70, 71})
      EXPECT_EQ(c.envelopesCleared, FindRubberBand(sound, id, false) == nullptr) << id;
    EXPECT_EQ(1, ObjectCount(movie, 0)) << "nothing is inserted";
  }
}

}  // namespace
}  // namespace importtest

namespace importtest {
namespace {

// Objects read from an object file in storyboard order: a picture with the
// sound below it, or a sound with the picture above it, go to the index as a
// pair, the picture first; without an arranger they stay where they were read.
TEST_F(AddFileBranchTest, ObjectFileObjectsTakeTheirStoryboardIndexAsAPair) {
  ProjektInfo* movie = NewMovie(3);
  std::string picture = WritePicture("p.bmp");
  std::string sound = WriteWave("s.wav", 2, 48000);
  ASSERT_NE(nullptr, Put(movie, 0, picture, 0));
  static PlayListEntry* pic = nullptr;
  static PlayListEntry* snd = nullptr;
  static PlayListEntry* read = nullptr;
  // The picture is the second on track 0 and has the sound right below it, with the same start.
  // This is what makes the two a pair, and it gives the picture the storyboard index 1.
  pic = Put(movie, 0, picture, 300000);
  snd = Put(movie, 1, sound, 300000);
  ASSERT_TRUE(pic && snd);
  std::string objects = Path("pair.obj");
  jxtest::WriteFileBytes(objects, {'R', 'I', 'F', 'F', 12, 0, 0, 0, 'Z', 'Y', 'L', 'O', 'S', 'O', 'B', 'J', 0, 0, 0, 0});
  ASSERT_EQ(FK_OBJECT_FILE, GetInsertFileType(objects.c_str()));
  struct Call {
    PlayListEntry *object, *partner;
    ProjektInfo* movie;
    SampleInfo* track;
    int32_t index;
    uint32_t flags;
  };
  static std::vector<Call> calls;
  InsertServices insert = GetInsertServices();
  // The reader returns the object a case chose, so one file can act as a picture or as a sound.
  insert.readObjectFileIntoProjekt = [](const char*, ProjektInfo*, SampleInfo*, int32_t, int32_t) { return read; };
  insert.moveObjectsToStoryboardIndex = [](PlayListEntry* o, PlayListEntry* p, ProjektInfo* m, SampleInfo* t,
                                           int32_t index, uint32_t flags) {
    calls.push_back({o, p, m, t, index, flags});
  };
  SetInsertServices(insert);
  struct Case {
    const char* name;
    PlayListEntry** read;
    int32_t position;
    uint32_t flags;
    int32_t index;
  };
  const uint32_t byTime = IMPORT_STORYBOARD_ORDER | IMPORT_STORYBOARD_TIME_INDEX;
  // With the plain storyboard flag the position is the index itself. With the time flag it is
  // turned into one: 300000 is where the second picture starts and gives 1, and a time past the
  // end gives 2, the number of objects in the track.
  for (const Case& c : {Case{"picture", &pic, 1, IMPORT_STORYBOARD_ORDER, 1}, Case{"sound", &snd, 0, IMPORT_STORYBOARD_ORDER, 0},
                        Case{"time", &pic, 300000, byTime, 1}, Case{"time past the end", &pic, 9000000, byTime, 2}}) {
    SCOPED_TRACE(c.name);
    calls.clear();
    read = *c.read;
    // The caller gets the object that was read, also when it is the sound, although the arranger
    // is given the picture first.
    EXPECT_EQ(read, AddFileToArrangement(objects.c_str(), objects.c_str(), 0, c.position, movie, 2, true, 0, c.flags, -1));
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(pic, calls[0].object);
    EXPECT_EQ(snd, calls[0].partner);
    EXPECT_EQ(movie, calls[0].movie);
    EXPECT_EQ(Track(movie, 0), calls[0].track);
    EXPECT_EQ(c.index, calls[0].index);
    EXPECT_EQ(c.flags, calls[0].flags);
  }
  // A sound with no picture above it is only moved, never re-ordered.
  calls.clear();
  // At 2000000 no picture stands above this sound, so there is no pair and the arranger isn't
  // called.
  read = Put(movie, 1, sound, 2000000);
  ASSERT_NE(nullptr, read);
  AddFileToArrangement(objects.c_str(), objects.c_str(), 0, 0, movie, 2, true, 0, IMPORT_STORYBOARD_ORDER, -1);
  EXPECT_TRUE(calls.empty());
  // Timeline order: no re-ordering.
  calls.clear();
  read = pic;
  AddFileToArrangement(objects.c_str(), objects.c_str(), 0, 1, movie, 2, true, 0, 0, -1);
  EXPECT_TRUE(calls.empty());
  // No arranger: the objects stay in their tracks.
  insert.moveObjectsToStoryboardIndex = nullptr;
  SetInsertServices(insert);
  EXPECT_EQ(pic, AddFileToArrangement(objects.c_str(), objects.c_str(), 0, 1, movie, 2, true, 0,
                                      IMPORT_STORYBOARD_ORDER, -1));
  // Two pictures in track 0, and in track 1 the paired sound and the lone one: nothing was moved
  // or lost.
  EXPECT_EQ(2, ObjectCount(movie, 0));
  EXPECT_EQ(2, ObjectCount(movie, 1));
}

// The title of the read object's group takes its resolution from the
// program's title setting; an object without a group title changes nothing.
TEST_F(AddFileBranchTest, ObjectFileGroupTitleFollowsTheTitleResolutionSetting) {
  ProjektInfo* movie = NewMovie(3);
  static PlayListEntry* read = nullptr;
  read = Put(movie, 0, WritePicture("p.bmp"), 0);
  PlayListEntry* title = Put(movie, 2, WriteTitle("t.ttl"), 0);
  ASSERT_TRUE(read && title);
  // The group is formed by the shared number 7, and the title is marked as its owner. An object
  // with the number 0 belongs to no group.
  title->ple_AttachmentId = 7;
  title->ple_IsAttachmentOwner = 1;
  std::string objects = Path("one.obj");
  jxtest::WriteFileBytes(objects, {'R', 'I', 'F', 'F', 12, 0, 0, 0, 'Z', 'Y', 'L', 'O', 'S', 'O', 'B', 'J', 0, 0, 0, 0});
  static std::vector<std::pair<PlayListEntry*, bool>> set;
  static int32_t setting = 0;
  InsertServices insert = GetInsertServices();
  insert.readObjectFileIntoProjekt = [](const char*, ProjektInfo*, SampleInfo*, int32_t, int32_t) { return read; };
  insert.setTitleHighResolution = [](PlayListEntry* t, bool on) {
    set.emplace_back(t, on);
    return true;
  };
  struct Case {
    int32_t attachment;
    bool withSetting;
    int32_t setting;
    bool called;
    bool on;
  };
  const SettingsKept kept;
  // A setting of 0 turns the high resolution off and 3 turns it on. The first case uses the value
  // of a fresh settings record, which also means on. In the last case the object has no group, so
  // the title isn't touched whatever the setting.
  for (const Case& c : {Case{7, false, 0, true, true}, Case{7, true, 0, true, false}, Case{7, true, 3, true, true},
                        Case{0, true, 1, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.attachment << " " << c.setting);
    set.clear();
    setting = c.setting;
    // The default is taken from a new record rather than written as a number, so the case follows
    // the program if the default value changes.
    ProgramSettings.DefSettings = c.withSetting ? setting : ProgramSettingsRecord{}.DefSettings;
    SetInsertServices(insert);
    read->ple_AttachmentId = c.attachment;
    EXPECT_EQ(read, AddFileToArrangement(objects.c_str(), objects.c_str(), 0, 0, movie, 2, true, 0, 0, -1));
    if (c.called) {
      ASSERT_EQ(1u, set.size());
      EXPECT_EQ(title, set[0].first);
      EXPECT_EQ(c.on, set[0].second);
    } else {
      EXPECT_TRUE(set.empty());
    }
  }
}

}  // namespace
}  // namespace importtest
