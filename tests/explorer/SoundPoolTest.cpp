// The soundpool catalogue over soundpool folders made by tools/make_soundpool.py,
// on simulated CDs and in the local soundpool folder.
#include "explorer/soundpool/SoundPoolCatalogue.h"
#include "explorer/soundpool/SoundPoolEntries.h"
#include "explorer/soundpool/SoundPoolServices.h"
#include "explorer/soundpool/SoundPoolTables.h"
#include "explorer/easy/ExplorerConfigEasyFotos.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/layout/ExplorerLayoutWindowInterface.h"

#include "audio/preview/PreviewServices.h"
#include "core/settings/ProgramSettings.h"
#include "model/dialogs/SoundpoolLoops.h"
#include "platform/win/Profile.h"
#include "platform/win/Volumes.h"
#include "records/PlayListEntry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

// Each fixture test has a Python tool build a tree of loop files, presents it as a simulated CD or
// as the local soundpool folder, and then questions a catalogue object about sources, styles,
// instruments, sets and variants. The catalogue scans when it is questioned, so a tree must be in
// place before the first question that depends on it. The tests share process-wide state: the list
// of simulated volumes, the local folder setting, the clock behind the label cache and the file
// soundpools.dat. The later tests go through the installed services instead, where a shared
// catalogue or the explorer's own configuration answers.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Runs tools/make_soundpool.py with the arguments; true when it ended with 0.
bool MakeSoundpool(const std::vector<std::string>& arguments) {
  // Three parent steps strip the file name and two folder levels: a fixture at R/a/b/x gives
  // R/tools/make_soundpool.py.
  const std::string tool =
      (jxtest::Fixture("x").parent_path().parent_path().parent_path() / "tools" / "make_soundpool.py").string();
  std::vector<std::string> all = {"python3", tool};
  all.insert(all.end(), arguments.begin(), arguments.end());
  // The pointers refer to the characters inside the strings of "all", so that vector must not
  // change or go away before the spawn. The list has to end with a null pointer, as for any argv.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawnp reports failure through its result, not through errno. On failure there is no
  // child, so waiting must be skipped.
  if (posix_spawnp(&child, "python3", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // The exit code has a meaning only after a normal exit, hence WIFEXITED first; a tool ended by a
  // signal counts as failed.
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Time moves only when a test adds to this value, so cache ageing is checked to the millisecond
// without sleeping. It is not set back between tests; work with differences, not with absolute
// times.
DWORD g_now = 100000;
DWORD TestClock() { return g_now; }

}  // namespace

// Gives every test an empty local folder setting and a hand-driven clock, and takes both back
// afterwards along with the CDs the test added. A test therefore sees only the sources it sets up
// itself.
class SoundPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSoundPoolClock(TestClock);
    std::memcpy(savedLocal_, ProgramSettings.SoundPoolHDDirectory, sizeof savedLocal_);
    ProgramSettings.SoundPoolHDDirectory[0] = 0;
  }
  void TearDown() override {
    // Simulated volumes outlive the fixture object; a CD left behind would be counted as a source
    // by the next test.
    for (const std::string& root : cds_) JxRemoveSimulatedVolume(root);
    std::memcpy(ProgramSettings.SoundPoolHDDirectory, savedLocal_, sizeof savedLocal_);
    SetSoundPoolClock(nullptr);
  }
  // A simulated CD with the label; its root ends with "/".
  std::string Cd(const std::string& name, const std::string& label) {
    const fs::path root = base / name;
    fs::create_directories(root);
    JxSimulatedVolume cd;
    // Tests append folder names directly, as in cd + "Styles", so the root has to carry its slash.
    cd.root = root.string() + "/";
    cd.label = label;
    cd.driveType = DRIVE_CDROM;
    JxAddSimulatedVolume(cd);
    cds_.push_back(cd.root);
    return cd.root;
  }
  void SetLocal(const std::string& folder) {
    // snprintf cuts a path that is too long and still terminates it, so the setting is a valid
    // string in any case.
    std::snprintf(ProgramSettings.SoundPoolHDDirectory, sizeof ProgramSettings.SoundPoolHDDirectory, "%s",
                  folder.c_str());
  }

  fs::path base = jxtest::ScratchDir("soundpools");
  std::vector<std::string> cds_;
  char savedLocal_[sizeof ProgramSettings.SoundPoolHDDirectory] = {};
};

TEST(SoundPoolNames, SampleNamesPatternsAndRoots) {
  struct Name {
    const char* name;
    const char* base;
    int32_t variant;
  };
  // A final digit is the variant itself. A final letter counts from a = 1 and keeps only its last
  // decimal digit: i is 9, j is 10 and gives 0, k is 11 and gives 1. The endings "End" and "intro"
  // are cut off and give -1, while "Pad_" keeps its last character and gives 0. Base names come
  // back in lower case.
  for (const Name& c : {Name{"Drum2", "drum", 2}, Name{"drumb", "drum", 2}, Name{"Loopi", "loop", 9},
                        Name{"loopj", "loop", 0}, Name{"loopk", "loop", 1}, Name{"BassEnd", "bass", -1},
                        Name{"bassintro", "bass", -1}, Name{"Pad_", "pad_", 0}}) {
    std::string base;
    // 99 is no expected result, so a call that leaves the variant untouched fails.
    int32_t variant = 99;
    ParseSampleFileName(c.name, &base, &variant);
    EXPECT_EQ(base, c.base) << c.name;
    EXPECT_EQ(variant, c.variant) << c.name;
  }
  struct Match {
    const char* pattern;
    const char* text;
    bool caseSensitive;
    bool matches;
  };
  // A pattern must cover the whole text: "drum*" misses "Big Drums" because nothing stands for
  // "Big ". Two stars in a row act like one. In "acb" the c comes before the b, so after a and b
  // no c is left for "a*b*c".
  for (const Match& c : {Match{"*bass*", "Slap Bass 2", false, true}, Match{"drum*", "Big Drums", false, false},
                         Match{"*", "anything", true, true}, Match{"*Pad", "Harmony Pad", true, true},
                         Match{"*pad", "Harmony Pad", true, false}, Match{"a**b*c", "axxbyyc", false, true},
                         Match{"a*b*c", "acb", false, false}, Match{"Vocal", "vocal", false, true}}) {
    EXPECT_EQ(MatchWildcardPattern(c.pattern, c.text, c.caseSensitive), c.matches) << c.pattern << " " << c.text;
  }
  std::vector<std::string> pieces;
  // The empty piece between the two semicolons is dropped, and so is the one-character "x" at the
  // end. A text without a separator, as below, comes back as one piece.
  EXPECT_TRUE(SplitTextToArray("Drum*;;Perc*;x", ';', &pieces));
  EXPECT_EQ(pieces, (std::vector<std::string>{"Drum*", "Perc*"}));
  pieces.clear();
  EXPECT_TRUE(SplitTextToArray("Bass", ';', &pieces));
  EXPECT_EQ(pieces, std::vector<std::string>{"Bass"});
  // The root of a network path is server plus share with a closing backslash. A URL and a text
  // without a root give an empty string, and the drive type of the latter is 0, DRIVE_UNKNOWN.
  EXPECT_EQ(GetPathRoot("\\\\srv\\share\\loops\\a.wav"), "\\\\srv\\share\\");
  EXPECT_EQ(GetPathRoot("FTP://host/a.wav"), "");
  EXPECT_EQ(GetPathRoot("ab"), "");
  EXPECT_EQ(GetPathDriveType("ab"), 0u);
}

TEST_F(SoundPoolTest, ACdSoundpoolIsCatalogued) {
  const std::string cd = Cd("cd", "LOOPS");
  ASSERT_TRUE(MakeSoundpool({"--root", cd + "Styles", "--style", "Pop=Vocal Chops,Lead Melody,BASS,Harmony Pad,drums",
                             "--style", "Rock=Guitar", "--sets", "loop,groove", "--variants", "7"}));
  fs::create_directories(cd + "Styles/Empty/Nothing");  // no loops: not a style
  CGlobalCDSoundPoolInfo catalogue;
  EXPECT_EQ(catalogue.GetSourceCount(), 1);
  EXPECT_EQ(catalogue.GetSourceDisplayName(0), cd + ": LOOPS");
  EXPECT_EQ(catalogue.GetSourceName(0), "LOOPS");
  EXPECT_EQ(catalogue.GetSourcePathOf(0), cd + "Styles/");
  EXPECT_TRUE(catalogue.IsSourceOnCD(0));
  EXPECT_TRUE(catalogue.IsCurrentSourceOnCD());
  ASSERT_EQ(catalogue.GetStyleCount(), 2);
  EXPECT_EQ(catalogue.GetStyleName(0), "Pop");
  EXPECT_EQ(catalogue.GetStyleName(1), "Rock");
  EXPECT_EQ(catalogue.GetStylePath(1), cd + "Styles/Rock/");
  ASSERT_EQ(catalogue.GetInstrumentCount(0), 5);
  std::vector<std::string> order;
  for (int32_t i = 0; i < 5; ++i) order.push_back(catalogue.GetInstrumentName(0, i));
  // This is neither the order given to the tool nor the alphabet: drums come before BASS, and the
  // remaining names follow alphabetically. The indexes below depend on it, with 1 standing for
  // BASS.
  EXPECT_EQ(order, (std::vector<std::string>{"drums", "BASS", "Harmony Pad", "Lead Melody", "Vocal Chops"}));
  EXPECT_EQ(catalogue.GetInstrumentPath(0, 1), cd + "Styles/Pop/BASS/");

  // Sets are sorted by name, so "groove" is set 0 and "loop" is set 1 although the tool was given
  // them the other way round.
  ASSERT_EQ(catalogue.GetSampleSetCount(0, 1), 2);
  char first[MAX_PATH];
  EXPECT_EQ(catalogue.GetSampleSetName(0, 1, 0, first), "groove");
  EXPECT_EQ(std::string(first), cd + "Styles/Pop/BASS/groove1.wav");
  EXPECT_TRUE(catalogue.IsHarmonicInstrument(0, 1));
  EXPECT_EQ(catalogue.GetHarmonyVariantCount(0, 1, 1, false), 7);
  EXPECT_EQ(catalogue.GetSetFileCount(0, 1, 1), 7);
  EXPECT_EQ(catalogue.GetVariantFilePath(0, 1, 1, 2, nullptr), cd + "Styles/Pop/BASS/loop2.wav");
  // This index counts from 0, so loop3.wav gives 2. The variant from LocateSampleFile and the one
  // passed to GetVariantFilePath follow the number in the name: loop5.wav is 5, and 2 gives
  // loop2.wav.
  EXPECT_EQ(catalogue.GetFileVariantIndex(0, 1, 1, "loop3.wav"), 2);
  const std::string loop5 = cd + "Styles/Pop/BASS/loop5.wav";
  int32_t style = -1, instrument = -1, set = -1, variant = -1;
  ASSERT_TRUE(catalogue.LocateSampleFile(loop5.c_str(), &style, &instrument, &set, &variant));
  EXPECT_EQ(style, 0);
  EXPECT_EQ(instrument, 1);
  EXPECT_EQ(set, 1);
  EXPECT_EQ(variant, 5);
  EXPECT_TRUE(catalogue.IsHarmonicFile(loop5.c_str()));
  // The file name alone does not count: the same loop5.wav outside the source's folders is not
  // harmonic.
  EXPECT_FALSE(catalogue.IsHarmonicFile((base / "elsewhere" / "loop5.wav").string().c_str()));
}

TEST_F(SoundPoolTest, SetsVariantsAndInstrumentLimits) {
  const std::string local = (base / "local").string();
  ASSERT_TRUE(MakeSoundpool({"--root", local + "/Pop", "--style", "Keys=Piano", "--sets", "loop", "--variants", "3"}));
  const fs::path piano = fs::path(local) / "Pop" / "Keys" / "Piano";
  // The letters "end" inside "LegendA" are enough to make this the instrument's one end file. Its
  // name is reported in lower case.
  jxtest::WriteFileText(piano / "LegendA.wav", "x");
  jxtest::WriteFileText(piano / "drum2.WAV", "x");
  jxtest::WriteFileText(piano / "snareb.wav", "x");
  jxtest::WriteFileText(piano / "hat02.wav", "x");
  jxtest::WriteFileText(piano / "notes.txt", "x");
  // Three-digit numbers from 100 to 139 keep the names in the same order as text and as numbers.
  // Forty folders exceed the limit of 32 by eight.
  for (int i = 0; i < 40; ++i) {
    const fs::path many = fs::path(local) / "Pop" / "Many" / ("Instrument" + std::to_string(100 + i));
    fs::create_directories(many);
    jxtest::WriteFileText(many / "a1.wav", "x");
  }
  SetLocal(local);
  CGlobalCDSoundPoolInfo catalogue;
  ASSERT_EQ(catalogue.GetSourceCount(), 1);
  EXPECT_EQ(catalogue.GetSourceDisplayName(0), "My soundpool");
  EXPECT_FALSE(catalogue.IsSourceOnCD(0));
  ASSERT_EQ(catalogue.GetStyleCount(), 2);
  EXPECT_EQ(catalogue.GetStyleName(0), "Keys");
  EXPECT_EQ(catalogue.GetInstrumentCount(1), 32) << "the first 32 instrument folders";
  EXPECT_EQ(catalogue.GetEndFileCount(0, 0), 1);
  EXPECT_EQ(catalogue.GetEndFile(0, 0, 0), "legenda.wav");
  char name[MAX_PATH];
  // Variant 2 is found in three spellings: the digit in drum2, the letter in snareb and the
  // zero-padded number in hat02. The name written to the buffer is in lower case, so drum2.WAV
  // comes back as drum2.wav.
  ASSERT_TRUE(catalogue.FindVariantFile(0, 0, name, "drum", 2));
  EXPECT_STREQ(name, "drum2.wav");
  ASSERT_TRUE(catalogue.FindVariantFile(0, 0, name, "snare", 2));
  EXPECT_STREQ(name, "snareb.wav");
  ASSERT_TRUE(catalogue.FindVariantFile(0, 0, name, "hat", 2));
  EXPECT_STREQ(name, "hat02.wav");
  EXPECT_FALSE(catalogue.FindVariantFile(0, 0, name, "none", 2));
  // The files written by hand form sets too, so the position of "loop" is looked up by name
  // instead of being assumed.
  int32_t loop = -1;
  for (int32_t s = 0; s < catalogue.GetSampleSetCount(0, 0); ++s)
    if (catalogue.GetSampleSetName(0, 0, s, nullptr) == "loop") loop = s;
  ASSERT_GE(loop, 0);
  EXPECT_EQ(catalogue.GetHarmonyVariantCount(0, 0, loop, true), 3);
  // A fourth file of the set that is no harmony variant ends the harmony set.
  jxtest::WriteFileText(piano / "loopx.wav", "x");
  CGlobalCDSoundPoolInfo again;
  // The result is not needed; the call makes the new catalogue scan, so that its sets include the
  // file just added.
  again.GetSourceCount();
  for (int32_t s = 0; s < again.GetSampleSetCount(0, 0); ++s)
    if (again.GetSampleSetName(0, 0, s, nullptr) == "loop") EXPECT_EQ(again.GetHarmonyVariantCount(0, 0, s, true), 0);
}

TEST_F(SoundPoolTest, AnAudioCdIsNeverASoundpoolAndACdComesBeforeTheLocalOne) {
  // The tree on this disc is built like a usable soundpool, so only the label "Audio CD" can be
  // the reason it is left out.
  const std::string music = Cd("music", "Audio CD");
  ASSERT_TRUE(MakeSoundpool({"--root", music + "Styles", "--style", "Pop=Bass"}));
  const std::string local = (base / "local").string();
  ASSERT_TRUE(MakeSoundpool({"--root", local + "/Mine", "--style", "Jazz=Bass"}));
  SetLocal(local);
  CGlobalCDSoundPoolInfo catalogue;
  ASSERT_EQ(catalogue.GetSourceCount(), 1);
  EXPECT_EQ(catalogue.GetSourceDisplayName(0), "My soundpool");
  EXPECT_EQ(catalogue.GetSourcePathOf(0), local + "/Mine/");
  EXPECT_EQ(catalogue.GetStyleName(0), "Jazz");

  const std::string data = Cd("data", "LOOPS");
  ASSERT_TRUE(MakeSoundpool({"--root", data, "--style", "Pop=Bass"}));  // loops at the second level
  // The catalogue has already answered for one source; asking for the count again picks up the new
  // disc, which pushes the local soundpool from index 0 to 1. Indexes kept from before such a call
  // can mean another source.
  ASSERT_EQ(catalogue.GetSourceCount(), 2);
  EXPECT_EQ(catalogue.GetSourceDisplayName(0), data + ": LOOPS");
  // The styles lie directly in the disc's root here, so the source path is the root itself, not a
  // "Styles" folder below it.
  EXPECT_EQ(catalogue.GetSourcePathOf(0), data);
  EXPECT_EQ(catalogue.GetSourceDisplayName(1), "My soundpool");
  CGlobalCDSoundPoolInfo fresh;
  EXPECT_EQ(fresh.ScanSources(true), data) << "the CD is chosen";
}

TEST_F(SoundPoolTest, AnotherDiscEmptiesTheCatalogueOnceTheLabelCacheHasAged) {
  const std::string cd = Cd("cd", "LOOPS");
  ASSERT_TRUE(MakeSoundpool({"--root", cd + "Styles", "--style", "Pop=Bass"}));
  CGlobalCDSoundPoolInfo catalogue;
  ASSERT_EQ(catalogue.GetSourceCount(), 1);
  ASSERT_EQ(catalogue.GetStyleCount(), 1);
  EXPECT_TRUE(catalogue.IsSoundpoolAvailable());
  // The disc is exchanged for one with another label.
  JxRemoveSimulatedVolume(cd);
  // Only the registered volume is exchanged; the folders on disk stay, which is why "Pop" is found
  // again under the new label. The root is the same, so TearDown removes this volume as well.
  JxSimulatedVolume other;
  other.root = cd;
  other.label = "OTHER";
  JxAddSimulatedVolume(other);
  EXPECT_EQ(GetPathVolumeLabelCached(cd + "Styles/"), "LOOPS") << "the label is kept for 2000 ms";
  EXPECT_TRUE(catalogue.IsSoundpoolAvailable());
  // These two steps test the exact limit: one millisecond before the cache time is up the old
  // label still holds, and at the full time it is read anew.
  g_now += kVolumeLabelCacheMs - 1;
  EXPECT_EQ(GetPathVolumeLabelCached(cd + "Styles/"), "LOOPS");
  g_now += 1;
  EXPECT_EQ(GetPathVolumeLabelCached(cd + "Styles/"), "OTHER");
  // This has to be asked before the style name, because asking for the name scans again and would
  // fill the catalogue with the new disc.
  EXPECT_FALSE(catalogue.IsSoundpoolAvailable());
  EXPECT_EQ(catalogue.GetStyleName(0), "Pop") << "the next use scans again and finds the new disc's soundpool";
  EXPECT_EQ(catalogue.GetSourceName(catalogue.FindCurrentSource()), "OTHER");
}

TEST_F(SoundPoolTest, HarmonyTablesAreReadIntoTheirSlotsAndCachedForCds) {
  const std::string cd = Cd("cd", "LOOPS");
  ASSERT_TRUE(MakeSoundpool({"--root", cd + "Styles", "--style", "Pop=Bass", "--samples",
                             "C;Dm;Em;F;G;Am;Bdim", "--scale", "Major"}));
  const std::string loop = cd + "Styles/Pop/Bass/loop1.wav";
  // A reference to the program's current table, not a copy, so the checks below see what each call
  // to CheckSoundpoolHarmonyEntry writes. It is reset first so that no chord from earlier use can
  // satisfy them.
  HarmonyTable& table = CurrentHarmonyTable();
  table = HarmonyTable();
  ASSERT_TRUE(CheckSoundpoolHarmonyEntry(loop, ""));
  EXPECT_STREQ(table.samples[0], "C");
  EXPECT_STREQ(table.samples[6], "Bdim");
  EXPECT_EQ(table.scale, "Major");
  // Copied into soundpools.dat under "<label>\<style>".
  char cached[64] = {};
  // The keys count from 1 and the slots from 0: Sample2 belongs to samples[1], the "Dm" of the
  // list above.
  GetPrivateProfileString("LOOPS\\Pop", "Sample2", "", cached, sizeof cached, GetSoundpoolsDatPath().c_str());
  EXPECT_STREQ(cached, "Dm");
  // The cache answers without the disc's BPM.inf; a value too long for its
  // slot is refused and the slot keeps its text.
  fs::remove(cd + "Styles/Pop/BPM.inf");
  const std::string longChord(40, 'X');
  WritePrivateProfileString("LOOPS\\Pop", "Sample3", longChord.c_str(), GetSoundpoolsDatPath().c_str());
  // "Cmaj7" differs from the "C" on the disc, so finding it in the table proves that the values
  // came from the cache file.
  WritePrivateProfileString("LOOPS\\Pop", "Sample1", "Cmaj7", GetSoundpoolsDatPath().c_str());
  ASSERT_TRUE(CheckSoundpoolHarmonyEntry(loop, ""));
  EXPECT_STREQ(table.samples[0], "Cmaj7");
  EXPECT_STREQ(table.samples[2], "Em") << "the overlong value is skipped";
  // With 40 characters of X cut to fit instead of refused, text would have run on towards this
  // position; the zero shows that the slot was not filled.
  EXPECT_EQ(table.samples[2][15], 0);
  EXPECT_STREQ(table.samples[3], "F");
  // An "Audio CD" has no cache section.
  std::string section;
  // The label passed in counts before the disc's own, which is "LOOPS", and upper and lower case
  // make no difference. An empty label, as in the next call, means that the volume is asked.
  EXPECT_FALSE(GetSoundpoolCacheSection(loop, "audio cd", &section, nullptr));
  EXPECT_TRUE(GetSoundpoolCacheSection(loop, "", &section, nullptr));
  EXPECT_EQ(section, "LOOPS\\Pop");
}

TEST_F(SoundPoolTest, InstrumentPatternsDecideHarmonies) {
  const std::string cd = Cd("cd", "LOOPS");
  ASSERT_TRUE(MakeSoundpool({"--root", cd + "Styles", "--style", "Pop=Drums,Bass,Pad", "--variants", "3",
                             "--without-harmonies", "Drum*;Bass", "--with-harmonies", "Pa*"}));
  CGlobalCDSoundPoolInfo catalogue;
  catalogue.GetSourceCount();
  ASSERT_EQ(catalogue.GetInstrumentCount(0), 3);
  // "Drum*" and "Bass" in the list without harmonies rule out instruments 0 and 1, and "Pa*" in
  // the other list admits Pad. Bass needs the list for this: in the first test, without patterns,
  // BASS is harmonic.
  EXPECT_EQ(catalogue.GetInstrumentName(0, 0), "Drums");
  EXPECT_FALSE(catalogue.IsHarmonicInstrument(0, 0));
  EXPECT_FALSE(catalogue.IsHarmonicInstrument(0, 1));
  EXPECT_TRUE(catalogue.IsHarmonicInstrument(0, 2));
  // The pattern lists of a CD's style go into soundpools.dat.
  char cached[256] = {};
  GetPrivateProfileString("LOOPS\\Pop", "InstrumentsWithoutHarmonies", "", cached, sizeof cached,
                          GetSoundpoolsDatPath().c_str());
  EXPECT_STREQ(cached, "Drum*;Bass");
  // Without a list of its own, "AllSoundPools" serves.
  const std::string local = (base / "local").string();
  // A style made without its BPM.inf has no pattern list of its own, which is what brings the
  // common section into play.
  ASSERT_TRUE(MakeSoundpool({"--root", local + "/Mine", "--style", "Jazz=Bass", "--no-bpm"}));
  WritePrivateProfileString("AllSoundPools", "InstrumentsWithoutHarmonies", "*", GetSoundpoolsDatPath().c_str());
  std::vector<std::string> patterns;
  ASSERT_TRUE(ReadInstrumentPatternList(local + "/Mine/Jazz/Bass/loop1.wav", "", &patterns,
                                        "InstrumentsWithoutHarmonies"));
  EXPECT_EQ(patterns, std::vector<std::string>{"*"});
}

TEST_F(SoundPoolTest, TheServicesLendTheCatalogue) {
  InstallSoundPoolServices();
  char file[MAX_PATH];
  // No such folder is created by the test: the answer is formed from the path alone, by putting
  // BPM.inf in place of the file name.
  ASSERT_TRUE(preview::SoundPoolTempoFile("/pool/Pop/Bass/loop1.wav", file, sizeof file));
  EXPECT_STREQ(file, "/pool/Pop/Bass/BPM.inf");
  const std::string cd = Cd("cd", "LOOPS");
  ASSERT_TRUE(MakeSoundpool({"--root", cd + "Styles", "--style", "Pop=Bass"}));
  CCDSoundPoolInfo proxy;
  ASSERT_NE(GetCDSoundPoolCatalogue(), nullptr);
  EXPECT_EQ(proxy.GetSourceCount(), 1);
  EXPECT_EQ(proxy.GetStyleName(0), "Pop");
  EXPECT_TRUE(proxy.IsHarmonicFile((cd + "Styles/Pop/Bass/loop4.wav").c_str()));
}

TEST_F(SoundPoolTest, AnObjectOfAHarmonicInstrumentsLoopIsMarkedWithItsVariant) {
  InstallSoundPoolServices();
  const std::string cd = Cd("cd", "LOOPS");
  ASSERT_TRUE(MakeSoundpool({"--root", cd + "Styles", "--style", "Pop=Drums,Bass,Pad", "--variants", "3",
                             "--without-harmonies", "Drum*;Bass", "--with-harmonies", "Pa*"}));
  // Starts from a zeroed entry with only the source file name filled in, since the lookup goes by
  // that path. The caller owns the entry and must keep it alive while the raw pointers below are
  // in use.
  auto object = [](const std::string& file) {
    auto made = std::make_unique<PlayListEntry>();
    *made = PlayListEntry{};
    std::snprintf(made->ple_SourceFileName, sizeof made->ple_SourceFileName, "%s", file.c_str());
    return made;
  };
  auto pad = object(cd + "Styles/Pop/Pad/loop2.wav");
  auto bass = object(cd + "Styles/Pop/Bass/loop3.wav");
  auto elsewhere = object((base / "loop2.wav").string());

  // Without a catalogue nothing is known of any loop.
  SoundPoolSampleLocation at{1, 2, 3, 4};
  // The result has three values: -1 without a catalogue, 0 for a file the catalogue does not know
  // and 1 for one it found. The location starts with non-zero fields to show that it is cleared
  // even when there is no catalogue.
  EXPECT_EQ(LocateEntrySample(nullptr, pad.get(), &at), -1);
  EXPECT_EQ(at.style + at.instrument + at.set + at.variant, 0);

  CCDSoundPoolInfo shared;
  ASSERT_EQ(shared.GetSourceCount(), 1);
  ASSERT_NE(GetActiveSoundPoolInfo(), nullptr);
  EXPECT_EQ(LocateEntrySample(GetActiveSoundPoolInfo(), pad.get(), &at), 1);
  EXPECT_EQ(at.style, 0);
  // The instrument's index depends on the catalogue's sort order, so it is checked through its
  // name.
  EXPECT_EQ(std::string(shared.GetInstrumentName(0, at.instrument)), "Pad");
  EXPECT_EQ(at.variant, 2);
  EXPECT_EQ(LocateEntrySample(GetActiveSoundPoolInfo(), elsewhere.get(), &at), 0);

  struct Case {
    PlayListEntry* object;
    bool marked;
    int32_t variant;
  };
  // The loop of Bass is in the catalogue but its instrument is listed without harmonies, and the
  // last file shares only the name loop2.wav with a real loop. Neither is marked, and their
  // variant reads -1. The query, the flag bit and the stored variant must agree for each object.
  for (const Case& c : {Case{pad.get(), true, 2}, Case{bass.get(), false, -1}, Case{elsewhere.get(), false, -1}}) {
    MarkEntryHarmonyVariant(c.object);
    EXPECT_EQ(EntryHasHarmonyVariant(c.object), c.marked) << c.object->ple_SourceFileName;
    EXPECT_EQ((c.object->ple_Flags2 & PLE2_SOUNDPOOL_HARMONY) != 0, c.marked) << c.object->ple_SourceFileName;
    EXPECT_EQ(GetEntryHarmonyVariant(c.object), c.variant) << c.object->ple_SourceFileName;
  }

  std::vector<std::string> with, without;
  ASSERT_TRUE(GetInstrumentsWithHarmonies(cd + "Styles/Pop/Pad/loop1.wav", "LOOPS", &with));
  ASSERT_TRUE(GetInstrumentsWithoutHarmonies(cd + "Styles/Pop/Pad/loop1.wav", "LOOPS", &without));
  EXPECT_EQ(with, std::vector<std::string>{"Pa*"});
  EXPECT_EQ(without, (std::vector<std::string>{"Drum*", "Bass"}));
}

namespace {

// An explorer configuration that is a soundpool catalogue as well.
class CatalogueConfig : public CExplorerConfigEasyFotos, public CGlobalCDSoundPoolInfo {};

// The configuration as the program's explorer window (not owning it).
class CatalogueWindow : public CExplorerLayoutWindowInterface {
 public:
  explicit CatalogueWindow(CExplorerConfigEasy* config) : config_(config) {}
  bool CreateInParent(HWND) override { return true; }
  CExplorerConfigEasy* GetConfig() override { return config_; }
  HWND GetExplorerWindow() override { return nullptr; }
  HWND GetWindowHandle() override { return nullptr; }

 private:
  // Not owned: the configuration must live until the window is taken out of use.
  CExplorerConfigEasy* config_;
};

}  // namespace

// Soundpool questions go to the explorer's configuration where it is a
// catalogue itself, before the program's shared one; a plain configuration
// is none, and the shared one answers.
TEST_F(SoundPoolTest, AnExplorerConfigurationThatIsACatalogueAnswersBeforeTheSharedOne) {
  InstallSoundPoolServices();
  const std::string cd = Cd("cd", "LOOPS");
  ASSERT_TRUE(MakeSoundpool({"--root", cd + "Styles", "--style", "Pop=Bass"}));
  CCDSoundPoolInfo shared;
  ASSERT_EQ(shared.GetSourceCount(), 1);
  // Remembered so that the second block can show that this very object answers again once the
  // explorer's configuration is no catalogue.
  CSoundPoolInfoInterface* const sharedCatalogue = GetActiveSoundPoolInfo();
  ASSERT_NE(sharedCatalogue, nullptr);
  EXPECT_EQ(ExplorerGetSoundPoolInfo(), nullptr) << "no explorer";
  {
    CatalogueConfig catalogue;
    // Keeps the configuration from saving its state over the settings when it is destroyed at the
    // end of the block.
    catalogue.SetSaveSettingsOnClose(false);
    SetExplorerLayoutWindow(new CatalogueWindow(&catalogue));
    // The class has two bases, so its catalogue part may lie at another address than the whole
    // object; the cast makes both sides pointers to the same interface. The window hands out only
    // a CExplorerConfigEasy pointer, from which the catalogue part has to be found.
    EXPECT_EQ(ExplorerGetSoundPoolInfo(), static_cast<CSoundPoolInfoInterface*>(&catalogue));
    EXPECT_EQ(GetActiveSoundPoolInfo(), static_cast<CSoundPoolInfoInterface*>(&catalogue));
    // The window must go before the block ends, or the program would hold a pointer to a destroyed
    // configuration.
    SetExplorerLayoutWindow(nullptr);
  }
  {
    CExplorerConfigEasyFotos plain;
    plain.SetSaveSettingsOnClose(false);
    SetExplorerLayoutWindow(new CatalogueWindow(&plain));
    // No catalogue from the explorer is a normal answer here, and GetActiveSoundPoolInfo then
    // falls back to the shared one.
    EXPECT_EQ(ExplorerGetSoundPoolInfo(), nullptr);
    EXPECT_EQ(GetActiveSoundPoolInfo(), sharedCatalogue);
    SetExplorerLayoutWindow(nullptr);
  }
}
