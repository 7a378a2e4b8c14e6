// Transition presets: files written here byte by byte at their documented
// offsets, listed in a generated transitions folder, chosen by their menu
// index and put between two objects with their own lengths; damaged files
// refused without a change; and an object's transition written as a preset
// and read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/system/Requesters.h"
#include "formats/jxv/JXVFileReader.h"
#include "model/objects/ArrangementFixture.h"
#include "model/records/ShellServices.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Folders.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "videofx/transitions/TransitionCommands.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionInfo.h"
#include "videofx/transitions/TransitionPresets.h"

namespace fs = std::filesystem;

namespace {

// Samples per second: object positions and lengths count samples, while preset files store
// milliseconds, so 1500 ms in a file must come out as 72000 on an object.
constexpr int32_t kRate = 48000;
// The largest finite double, stored in both fade fields of a record that gives only its overlap.
// Such a preset is expected to give both objects fades as long as the overlap.
constexpr double kUnset = 1.7976931348623157e308;

// Little-endian fields, appended.
struct Bytes {
  std::vector<uint8_t> b;
  // Shifting out the low byte first fixes the byte order in the file whatever the order of the
  // host.
  Bytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  // The bit pattern is copied into an integer first, because a double can't be shifted.
  Bytes& F64(double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  // Copies exactly four characters and no terminator, so an id must have at least four; a
  // three-letter one is filled up with a space, as in "vfx ".
  Bytes& Id(const char* id) {
    b.insert(b.end(), id, id + 4);
    return *this;
  }
  Bytes& Zeros(size_t n) {
    b.insert(b.end(), n, 0);
    return *this;
  }
  // The size field holds the length of the data alone. Data of odd length is followed by one zero
  // byte that the size leaves out, so that the next chunk starts at an even offset.
  Bytes& Chunk(const char* id, const Bytes& data) {
    Id(id).U32(static_cast<uint32_t>(data.b.size()));
    b.insert(b.end(), data.b.begin(), data.b.end());
    if (data.b.size() % 2) b.push_back(0);
    return *this;
  }
};

// The second field is the length of the whole header: 4 + 4 + 8 + 100 = 116 bytes. The rate lies
// at offset 8.
Bytes Header(double rate) { return Bytes{}.U32(1).U32(116).F64(rate).Zeros(100); }

// Builds 304 bytes: kind at 0, overlap at 8, 260 zero bytes from 24, a 32-bit field at 284,
// fade-in at 288 and fade-out at 296. The parameters run in that order too, fade-in before
// fade-out. A negative overlap is a gap.
Bytes Record(int32_t kind, double overlapMs, double fadeInMs, double fadeOutMs) {
  Bytes r;
  r.U32(static_cast<uint32_t>(kind)).U32(0).F64(overlapMs).F64(0.0).Zeros(260).U32(0).F64(fadeInMs).F64(fadeOutMs);
  return r;
}

// The 4 added to the size is for the "ZYLO" id, which counts as content; the eight bytes before it
// don't.
Bytes Form(const Bytes& chunks) {
  Bytes f;
  f.Id("RIFF").U32(static_cast<uint32_t>(chunks.b.size() + 4)).Id("ZYLO");
  f.b.insert(f.b.end(), chunks.b.begin(), chunks.b.end());
  return f;
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file can be read straight afterwards.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// Gives each test two ten-second pictures that touch at 10 s, and a transitions folder of its own
// with two valid presets.
class TransitionPresetTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    // The process id and the test's name keep runs side by side out of each other's files.
    root_ = fs::temp_directory_path() / ("jx-presets-" + std::to_string(::getpid()) + "-" +
                                         testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    plugins_ = root_ / "Plugins";
    // Listed in name order: "a-quick" is the first preset, "b-black" the second.
    WriteFile(plugins_ / "a-quick.trp",
              Form(Bytes{}.Chunk("trns", Header(25.0)).Chunk("trni", Record(TRANS_CROSSFADE, 2000.0, kUnset, kUnset))).b);
    WriteFile(plugins_ / "b-black.trp",
              Form(Bytes{}.Chunk("trns", Header(25.0)).Chunk("trni", Record(TRANS_THRU_BLACK, -500.0, 1500.0, 1500.0))).b);
    SetTransitionFoldersForTest(plugins_.string(), (root_ / "Series").string());
    // Drops lists an earlier test may have built from another folder, so that menu indexes count
    // the files written above.
    FreeTransitionLists();
    movie_ = NewMovie(1);
    movie_->pi_Periods = kRate;
    movie_->pi_FrameRate = 25.0;
    SampleInfo* source = NewSource(SF_PICTURE, 100000000);
    a_ = AddObject(Track(movie_, 0), 0, 10 * kRate, source);
    b_ = AddObject(Track(movie_, 0), 10 * kRate, 20 * kRate, source);
  }
  // Undoes SetUp in reverse order, with the base fixture last.
  void TearDown() override {
    FreeTransitionLists();
    SetTransitionFoldersForTest("", "");
    fs::remove_all(root_);
    ArrangementTest::TearDown();
  }
  fs::path root_, plugins_;
  ProjektInfo* movie_ = nullptr;
  PlayListEntry* a_ = nullptr;
  PlayListEntry* b_ = nullptr;
};

TEST_F(TransitionPresetTest, APresetFromTheMenuPutsItsOwnTransitionBetweenTheObjects) {
  // Menu indexes: cut, crossfade, through black, no plug-ins, then the presets.
  CTransitionInfo chosen;
  // The built-in entries take indexes 0 to 2, so 3 is the first file in name order, a-quick.
  ASSERT_TRUE(chosen.SetStandardType(3));
  // Choosing a preset gives only the preset kind and the path. The crossfade stored in the file
  // shows on the objects once it is applied, as checked further down.
  EXPECT_EQ(TRANS_USER_PRESET, chosen.ti_Kind);
  EXPECT_TRUE(chosen.IsPresetFile());
  EXPECT_EQ((plugins_ / "a-quick.trp").string(), chosen.ti_Path);
  EXPECT_STREQ("a-quick", chosen.ti_Name);
  ASSERT_TRUE(SetTransitionBetweenObjects(movie_, a_, 3, false));
  // Two seconds of crossfade: B moved to the left, both fades two seconds.
  EXPECT_EQ(2 * kRate, a_->ple_EndZeit - b_->ple_StartZeit);
  EXPECT_EQ(2 * kRate, b_->ple_StartOffset);
  EXPECT_EQ(2 * kRate, a_->ple_EndOffset);
  EXPECT_EQ(TRANS_CROSSFADE, GetObjectTransitionKind(a_, nullptr));
  // Through black with its own fades and a half-second gap, put on by its path.
  ASSERT_TRUE(ApplyTransitionFileToObject(movie_, a_, (plugins_ / "b-black.trp").c_str()));
  EXPECT_EQ(TRANS_THRU_BLACK, GetObjectTransitionKind(a_, nullptr));
  // 1500 ms at 48000 samples a second are 72000 samples.
  EXPECT_EQ(kRate * 3 / 2, a_->ple_EndOffset);
  EXPECT_EQ(kRate * 3 / 2, b_->ple_StartOffset);
  // The stored overlap of -500 ms becomes a gap of 24000 samples, hence start minus end here,
  // where the crossfade was measured as end minus start.
  EXPECT_EQ(kRate / 2, b_->ple_StartZeit - a_->ple_EndZeit);
}

TEST_F(TransitionPresetTest, DamagedPresetsAreRefusedAndChangeNothing) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The chunk states its true size of 100 bytes, so the form itself is well made and only the
  // record is shorter than its 304 bytes.
  Bytes shortRecord;
  shortRecord.b.assign(100, 0);
  Bytes block;  // a parameter block larger than a preset may carry
  block.Zeros((1u << 20) + 16);
  Bytes huge;
  // A complete header and record come first, so only the block that follows can be the reason for
  // refusing this file.
  huge.Chunk("trns", Header(25.0)).Chunk("trni", Record(TRANS_CROSSFADE, 2000.0, kUnset, kUnset)).Chunk("vfx ", block);
  const Case cases[] = {
      {"empty", {}},
      {"no form", Bytes{}.Id("RIFF").U32(4).Id("WAVE").b},
      {"no header", Form(Bytes{}.Chunk("trni", Record(TRANS_CROSSFADE, 2000.0, kUnset, kUnset))).b},
      {"the record cut short", Form(Bytes{}.Chunk("trns", Header(25.0)).Chunk("trni", shortRecord)).b},
      {"an oversized block", Form(huge).b},
  };
  for (const Case& c : cases) {
    // Lies outside the plug-in folder and is written anew for each case.
    const fs::path path = root_ / "damaged.trp";
    WriteFile(path, c.bytes);
    TransitionPreset preset;
    EXPECT_FALSE(ReadTransitionPresetFile(path.c_str(), &preset)) << c.what;
    EXPECT_FALSE(LoadTransitionPresetFile(movie_, a_, path.c_str())) << c.what;
    // Both objects serve all cases, so they must still touch, without a fade, after each refusal.
    EXPECT_EQ(b_->ple_StartZeit, a_->ple_EndZeit) << c.what;
    EXPECT_EQ(0, b_->ple_StartOffset) << c.what;
  }
}

TEST_F(TransitionPresetTest, AnObjectsTransitionIsWrittenAsAPresetAndReadBack) {
  CTransitionInfo crossfade;
  crossfade.SetType(TRANS_CROSSFADE, nullptr);
  ASSERT_TRUE(crossfade.ApplyToObject(a_, kRate * 3 / 2, false));
  const fs::path path = plugins_ / "mine.trp";
  ASSERT_TRUE(SaveTransitionPreset(movie_, a_, path.c_str()));
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // RIFF, "ZYLO", "trns" with 116 bytes, then "trni" with 304.
  ASSERT_EQ(12u + 8 + 116 + 8 + 304, file.size());
  EXPECT_EQ(0, std::memcmp(file.data() + 8, "ZYLOtrns", 8));
  double rate = 0, overlap = 0, fadeIn = 0;
  // The header's data starts at 20, after 12 bytes of form and 8 of chunk id and size; the rate is
  // 8 bytes into it. These fixed offsets rely on the file size asserted above.
  std::memcpy(&rate, file.data() + 20 + 8, 8);
  EXPECT_EQ(25.0, rate);
  // Offset 144, the first byte of the record's data; its chunk id stands 8 bytes before.
  const size_t record = 12 + 8 + 116 + 8;
  EXPECT_EQ(0, std::memcmp(file.data() + record - 8, "trni", 4));
  // Compares only the lowest byte of the 32-bit kind, which comes first in the file.
  EXPECT_EQ(TRANS_CROSSFADE, file[record]);
  std::memcpy(&overlap, file.data() + record + 8, 8);
  std::memcpy(&fadeIn, file.data() + record + 288, 8);
  EXPECT_EQ(1500.0, overlap);
  EXPECT_EQ(1500.0, fadeIn);
  // On a fresh cut of another pair it gives the same crossfade.
  PlayListEntry* c = AddObject(Track(movie_, 0), 30 * kRate, 40 * kRate, NewSource(SF_PICTURE, 100000000));
  // B ends well before C starts at 30 s, so the preset has to close a gap as well as set the
  // fades.
  ASSERT_TRUE(LoadTransitionPresetFile(movie_, b_, path.c_str()));
  EXPECT_EQ(kRate * 3 / 2, b_->ple_EndZeit - c->ple_StartZeit);
  EXPECT_EQ(kRate * 3 / 2, c->ple_StartOffset);
}

// At namespace scope, so that the lambda given to the shell services reaches it without a capture.
PlayListEntry* g_current = nullptr;

// "Save as preset..." asks for a name in the transitions folder, asks again
// when the user keeps an existing file, and forces the extension.
TEST_F(TransitionPresetTest, TheSaveCommandAsksForAFileAndKeepsAnExistingOneWhenTold) {
  CTransitionInfo crossfade;
  crossfade.SetType(TRANS_CROSSFADE, nullptr);
  ASSERT_TRUE(crossfade.ApplyToObject(a_, kRate, false));
  g_current = a_;
  const ShellServices before = ShellServiceSlot().Get();
  ShellServiceSlot().Update([](ShellServices& s) { s.getCurrentObject = [] { return g_current; }; });
  // A valid preset unlike both the one from SetUp and the crossfade being saved, so any
  // overwriting shows in the byte comparison below.
  const std::vector<uint8_t> kept = Form(Bytes{}.Chunk("trns", Header(25.0)).Chunk("trni", Record(0, 0, 0, 0))).b;
  WriteFile(plugins_ / "a-quick.trp", kept);
  JxClearFileDialogLog();
  // The first answer becomes a-quick.trp, which exists and brings up the question; the second
  // becomes fresh.trp, which does not, so one queued answer is enough.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(plugins_ / "a-quick").string()}, 0},
                             JxFileDialogAnswer{true, {(plugins_ / "fresh.preset").string()}, 0}});
  ScriptedRequesters requesters;
  requesters.QueueAnswer(2);  // Cancel: the existing file stays
  EXPECT_TRUE(RunTransitionCommand(kSaveTransitionPresetCommand, movie_));
  // Put back before the assertions, since a failing ASSERT leaves the test at once and the
  // replacement would stay for later tests.
  ShellServiceSlot().Exchange(before);
  ASSERT_EQ(2u, JxFileDialogLog().size());
  EXPECT_TRUE(JxFileDialogLog()[0].save);
  EXPECT_EQ("MyTransition.trp", JxFileDialogLog()[0].file);
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("already exists! Overwrite?"));
  std::ifstream in(plugins_ / "a-quick.trp", std::ios::binary);
  EXPECT_EQ(kept, std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  TransitionPreset preset;
  ASSERT_TRUE(ReadTransitionPresetFile((plugins_ / "fresh.trp").c_str(), &preset));
  EXPECT_EQ(TRANS_CROSSFADE, preset.record.kind);
  EXPECT_EQ(1000.0, preset.record.overlapMs);
}

// The program folder's own transitions, as the build's tool makes them:
// presets that read and carry their names, and JXV wipes among the alpha
// videos that read as pictures of the wipe.
TEST(ProgramTransitions, ThePresetsReadAndTheJxvWipesAreAlphaVideos) {
  SetTransitionFoldersForTest(JxProgramDir() + "/Plugins", JxProgramDir() + "/Plugins/3dSeries");
  FreeTransitionLists();
  const std::vector<std::string> presets = ListTransitionFolderFiles(".trp");
  if (presets.empty()) {
    // The skip below returns from the test, so the folders have to be reset here as well as at the
    // end.
    SetTransitionFoldersForTest("", "");
    GTEST_SKIP() << "the program folder has no transitions (made with ffmpeg)";
  }
  EXPECT_EQ(3u, presets.size());
  for (const std::string& name : presets) {
    TransitionPreset preset;
    EXPECT_TRUE(ReadTransitionPresetFile((TransitionsFolder() + name).c_str(), &preset)) << name;
    EXPECT_TRUE(preset.record.kind == TRANS_CROSSFADE || preset.record.kind == TRANS_THRU_BLACK) << name;
  }
  EXPECT_EQ("Quick CrossFade", TransitionDisplayName(TransitionsFolder() + "quick-crossfade.trp", false, false));
  // The lists were freed above and must be built before their entries are read.
  EnsureTransitionListsBuilt();
  int jxv = 0;
  for (const TransitionFileEntry& e : AlphaFilesList().Entries()) {
    // The length is tested first: for a name under four characters, size() - 4 would wrap round
    // and substr would throw.
    if (e.fileName.size() < 4 || e.fileName.substr(e.fileName.size() - 4) != ".jxv") continue;
    ++jxv;
    CJXVFileReader reader;
    ASSERT_EQ(S_OK, reader.Open(e.path.c_str())) << e.path;
    EXPECT_EQ(50, reader.GetVideoFrameCount()) << e.path;  // two seconds at 25 frames a second
    EXPECT_EQ(320, reader.GetFileInfo().GetSettings().js_Width);
    EXPECT_TRUE(reader.GetFileInfo().HasFrameTable());
  }
  // Without this count the loop would also pass if it met no wipe at all.
  EXPECT_EQ(2, jxv);
  FreeTransitionLists();
  SetTransitionFoldersForTest("", "");
}

}  // namespace
