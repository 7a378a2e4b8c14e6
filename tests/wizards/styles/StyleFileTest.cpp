// Loading "style.ini": the style-wide keys, the numbered entries and their
// lengths, the file tests, with hand-written files, damaged ones among them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/services/StyleServices.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "model/insert/InsertServices.h"
#include "core/settings/ProgramSettings.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "support/TestSupport.h"
#include "wizards/styles/StyleFileHelpers.h"
#include "wizards/styles/StyleQueries.h"
#include "wizards/styles/VideoStyles.h"
#include "wizards/support/StyleFixture.h"

namespace {

// Writes "style.ini" texts into a scratch folder, has the style code read them, and compares the
// resulting list of styles and entries with what the text should give. SetUp brings up the program
// base and points the folder settings at the scratch folder; TearDown frees the styles and puts
// the settings back. The loaded styles live in one shared list, so a test starts from an empty
// list only because the one before it cleaned up. Most format rules sit in a table run by
// StyleCaseTest, while the single tests cover folder scanning, file and transition names, the
// installed services and the style wizard's state.
class StyleFileTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    root_ = jxtest::ScratchDir("styles").string();
    // Taken before SetStyleFolders changes the settings, so that TearDown can put the old values
    // back even after a test has blanked a folder name itself.
    kept_ = ProgramSettings;
    styletest::SetStyleFolders(root_);
  }
  void TearDown() override {
    // Loaded styles stay in the list from one call to the next. Left there, they would be counted
    // by the next test, and Load would return an old style from the head of the list. They go
    // before the program base does, the reverse of the order in which they came.
    FreeAllVideoStyles();
    FreeProgramBase();
    ProgramSettings = kept_;
  }
  // A style folder with the given "style.ini" text.
  std::string Style(const std::string& name, const std::string& ini) {
    // The name is joined to the folder setting without a separator, so the setting has to end in
    // one. The returned path has none at its end, and the name may hold a deeper path such as
    // "c/deeper".
    std::string folder = std::string(ProgramSettings.StyleDirectory) + name;
    jxtest::WriteFileText(folder + "/style.ini", ini);
    return folder;
  }
  // A rate of 0 loads with no movie at all, not with a movie whose rate is 0. The result is the
  // head of the shared list, which is the style just written only if the list was empty before, so
  // a test calls this once.
  VideoStyle* Load(const std::string& ini, int32_t rate = 0) {
    ProjektInfo movie{};
    movie.pi_Periods = rate;
    EXPECT_EQ(1, EnsureStyleLoaded(rate ? &movie : nullptr, Style("s", ini).c_str()));
    return reinterpret_cast<VideoStyle*>(GetHead(StyleList()));
  }
  // Collects the entries in list order, so index 0 is section [1]. The pointers still belong to
  // the style and are good only until the styles are freed.
  static std::vector<VideoStyleEntry*> Entries(VideoStyle* style) {
    std::vector<VideoStyleEntry*> entries;
    FOR_EACH_STYLE_ENTRY(style, entry) entries.push_back(entry);
    return entries;
  }
  std::string root_;
  ProgramSettingsRecord kept_;
};

// The format as a style maker writes it, every key once.
TEST_F(StyleFileTest, HandWrittenStyleGivesEveryField) {
  // The lines end in CR LF here, while the table of cases uses plain LF, so both endings are
  // covered. Entry 1 leaves out most keys to show the defaults, and entry 2 sets nearly all of
  // them.
  VideoStyle* style = Load(
      "[Style]\r\nname=Summer Party\r\nmute=1\r\nintensity=70\r\n"
      "[Thumbavi]\r\nfile=preview.avi\r\n"
      "[Sound]\r\nfile1=a.ogg\r\nfile2=b.ogg\r\ncrossfade=2\r\n"
      "[Transition]\r\nfile=crossfade\r\nbeatalign=left\r\n"
      "[1]\r\nname=Cut to pieces\r\ntype=9\r\nminlength=2.5\r\nmaxlength=4\r\n"
      "[2]\r\nname=Opening\r\ntype=7\r\nfile1=intro_first.jxv\r\nfile2=title_last.tfx\r\ntext=Hello\r\n"
      "minval=20\r\nmaxval=80\r\nfrequency=2\r\nbeatalign=right\r\ntransition_in=thrublack\r\n"
      "transition_out=wipe.trp\r\nminpos=10\r\n",
      44100);
  ASSERT_NE(style, nullptr);
  EXPECT_STREQ("Summer Party", style->vs_Name);
  EXPECT_EQ(1, style->vs_Mute);
  EXPECT_EQ(70, style->vs_Intensity);
  EXPECT_STREQ("preview.avi", style->vs_ThumbAvi);
  ASSERT_EQ(2, style->vs_SoundFileCount);
  // Sound names come out with the music folder in front. The preview name above and the entry
  // files below stay as they were written.
  EXPECT_EQ(std::string(ProgramSettings.AudioDirectoryForStyles) + "a.ogg", style->vs_SoundFiles[0]);
  EXPECT_EQ(std::string(ProgramSettings.AudioDirectoryForStyles) + "b.ogg", style->vs_SoundFiles[1]);
  EXPECT_EQ(2, style->vs_Crossfade);
  EXPECT_EQ(kBeatAlignLeft, style->vs_TransitionBeatAlign);
  auto entries = Entries(style);
  ASSERT_EQ(2u, entries.size());
  EXPECT_STREQ("Cut to pieces", entries[0]->vse_Name);
  // Lengths are given in seconds and kept in samples: 2.5 * 44100 = 110250, and the maximum 4 *
  // 44100 = 176400.
  EXPECT_EQ(110250, entries[0]->vse_MinLength);
  EXPECT_EQ(176400, entries[0]->vse_MaxLength);
  // From here to the flags the values are defaults, since section [1] has no minval, maxval,
  // frequency, files or positions.
  EXPECT_EQ(0, entries[0]->vse_MinVal);
  EXPECT_EQ(100, entries[0]->vse_MaxVal);
  EXPECT_EQ(1, entries[0]->vse_Frequency);
  EXPECT_EQ(1, entries[0]->vse_Tier);
  EXPECT_EQ(1.0, entries[0]->vse_Weight);
  EXPECT_EQ(0u, entries[0]->vse_Flags);
  const VideoStyleEntry* intro = entries[1];
  EXPECT_EQ(VSE_TYPE_INTRO, intro->vse_Type);
  EXPECT_EQ(2, intro->vse_FileCount);
  EXPECT_STREQ("intro_first.jxv", intro->vse_Files[0]);
  EXPECT_STREQ("title_last.tfx", intro->vse_Files[1]);
  // "intro_first.jxv" gives the first flag, and "title_last.tfx" adds no last flag after it. The
  // positioned flag comes from minpos=10 alone, as maxpos is missing and reads as -1 below.
  EXPECT_EQ(VSE_FIRST | VSE_POSITIONED, intro->vse_Flags) << "first wins over a later last";
  EXPECT_STREQ("Hello", intro->vse_Text);
  EXPECT_EQ(20, intro->vse_MinVal);
  EXPECT_EQ(80, intro->vse_MaxVal);
  EXPECT_EQ(2, intro->vse_Frequency);
  EXPECT_EQ(kBeatAlignRight, intro->vse_BeatAlign);
  EXPECT_STREQ("thrublack", intro->vse_TransitionIn);
  EXPECT_STREQ("wipe.trp", intro->vse_TransitionOut);
  EXPECT_EQ(10, intro->vse_MinPos);
  EXPECT_EQ(-1, intro->vse_MaxPos);
  EXPECT_EQ(nullptr, intro->vse_Target);
}

// The rows of the table fill this by position, so a new field belongs at the end, or the values of
// existing rows move to the wrong field. Fields a row leaves out keep their defaults and are not
// checked.
struct StyleCase {
  const char* name;
  const char* ini;
  int32_t rate;  // 0: loaded without a movie
  // What must come out; -2 is "not checked".
  int32_t entries = -2;
  int32_t intensity = -2;
  int32_t soundFiles = -2;
  int32_t beatAlign = -2;       // [Transition]
  // -1 is a real result here, the unset length, so it could not also mean "not checked".
  int32_t firstMinLength = -2;  // of entry 1
  int32_t firstType = -2;
  // The flags are unsigned and 0 is a result worth checking, as in FirstIsCaseSensitive, so all
  // bits set marks "not checked".
  uint32_t firstFlags = 0xFFFFFFFF;
  int32_t firstBeatAlign = -2;
  const char* firstSound = nullptr;  // name after the music folder
};

const StyleCase kStyleCases[] = {
    {"EmptyFileIsAStyleWithoutEntries", "", 44100, 0, 50, 0, kBeatAlignCenter},
    {"NotAnIniAtAll", "\x89PNG\r\n\x1a\n\x01\x02garbage=\xff\xfe", 44100, 0, 50, 0, kBeatAlignCenter},
    {"EntriesStopAtTheFirstGap", "[1]\nname=a\n[2]\nname=b\n[4]\nname=d\n", 44100, 2},
    {"EntryWithoutNameEndsTheList", "[1]\ntype=5\n[2]\nname=b\n", 44100, 0},
    {"SingleSoundFileWinsOverNumbered", "[Sound]\nfile=one.mp3\nfile1=x.mp3\nfile2=y.mp3\n", 44100, -2, -2, 1,
     -2, -2, -2, 0xFFFFFFFF, -2, "one.mp3"},
    {"NumberedSoundFilesNeedNoOrder", "[Sound]\nfile2=y.mp3\n", 44100, -2, -2, 1},
    {"SectionAndKeyNamesIgnoreCase", "[STYLE]\nINTENSITY=20\n[transition]\nBeatAlign=LEFT\n", 44100, 0, 20, -2,
     kBeatAlignLeft},
    {"TransitionMiddleIsCenter", "[Transition]\nbeatalign=middle\n", 44100, -2, -2, -2, kBeatAlignCenter},
    {"TransitionRight", "[Transition]\nbeatalign=right\n", 44100, -2, -2, -2, kBeatAlignRight},
    {"EntryMiddleIsUnset", "[1]\nname=a\nbeatalign=middle\n", 44100, 1, -2, -2, -2, -2, -2, 0xFFFFFFFF,
     kBeatAlignUnset},
    {"EntryCenter", "[1]\nname=a\nbeatalign=center\n", 44100, 1, -2, -2, -2, -2, -2, 0xFFFFFFFF, kBeatAlignCenter},
    {"MinLengthMinusOneIsUnset", "[1]\nname=a\ntype=9\nminlength=-1\n", 44100, 1, -2, -2, -2, -1},
    {"MinLengthMissingIsUnset", "[1]\nname=a\ntype=9\n", 44100, 1, -2, -2, -2, -1},
    {"MinLengthMinusOneAndAHalfIsSamples", "[1]\nname=a\ntype=9\nminlength=-1.5\n", 44100, 1, -2, -2, -2, -66150},
    {"DeleteLengthIsAPlainNumber", "[1]\nname=a\ntype=10\nminlength=2.5\n", 44100, 1, -2, -2, -2, 2, 10},
    {"BarLengthIsAPlainNumber", "[1]\nname=a\ntype=13\nminlength=4.9\n", 44100, 1, -2, -2, -2, 4, 13},
    {"PictureGroupLengthIsAPlainNumber", "[1]\nname=a\ntype=14\nminlength=3\n", 44100, 1, -2, -2, -2, 3, 14},
    {"LengthsFollowTheMovieRate", "[1]\nname=a\ntype=5\nminlength=2\n", 48000, 1, -2, -2, -2, 96000, 5},
    {"WithoutAMovieLengthsAre44100", "[1]\nname=a\ntype=5\nminlength=2\n", 0, 1, -2, -2, -2, 88200, 5},
    {"LengthTextIsNotANumber", "[1]\nname=a\ntype=5\nminlength=abc\n", 44100, 1, -2, -2, -2, 0},
    {"HugeLengthStaysAtTheCounterEnd", "[1]\nname=a\ntype=5\nminlength=1e300\n", 44100, 1, -2, -2, -2, INT32_MAX},
    {"FirstIsCaseSensitive", "[1]\nname=a\nfile1=FIRST.cfx\nfile2=Last.cfx\n", 44100, 1, -2, -2, -2, -2, -2, 0},
    {"FirstInAFileName", "[1]\nname=a\nfile2=the_first.cfx\n", 44100, 1, -2, -2, -2, -2, -2, VSE_FIRST},
    {"LastInAFileName", "[1]\nname=a\nfile1=lastone.cfx\n", 44100, 1, -2, -2, -2, -2, -2, VSE_LAST},
    {"MaxPosAloneIsPositioned", "[1]\nname=a\nmaxpos=50\n", 44100, 1, -2, -2, -2, -2, -2, VSE_POSITIONED},
    {"EveryTypeLoads",
     "[1]\nname=a\ntype=4\n[2]\nname=b\ntype=15\n[3]\nname=c\ntype=99\n[4]\nname=d\ntype=-3\n", 44100, 4, -2, -2, -2,
     -2, 4},
    {"LongNameIsCut", "[Style]\nintensity=x\n[1]\nname=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                      "aaaaaaaaaaaaaaaaaaaaa\n",
     44100, 1, 0},
};

// Adds a table row to the fixture. SetUp and TearDown run around each row, so the rows cannot see
// each other's styles.
class StyleCaseTest : public StyleFileTest, public testing::WithParamInterface<StyleCase> {};

TEST_P(StyleCaseTest, Loads) {
  const StyleCase& c = GetParam();
  VideoStyle* style = Load(c.ini, c.rate);
  ASSERT_NE(style, nullptr);
  // Holds for damaged and empty texts too: a file without any usable section still makes one
  // style.
  EXPECT_EQ(1, StyleCount());
  auto entries = Entries(style);
  if (c.entries != -2) EXPECT_EQ(c.entries, static_cast<int32_t>(entries.size()));
  if (c.intensity != -2) EXPECT_EQ(c.intensity, style->vs_Intensity);
  if (c.soundFiles != -2) EXPECT_EQ(c.soundFiles, style->vs_SoundFileCount);
  if (c.beatAlign != -2) EXPECT_EQ(c.beatAlign, style->vs_TransitionBeatAlign);
  if (c.firstSound)
    EXPECT_EQ(std::string(ProgramSettings.AudioDirectoryForStyles) + c.firstSound, style->vs_SoundFiles[0]);
  // Strictly less, because the terminating zero needs a place in the buffer as well. LongNameIsCut
  // is the row that puts this to the test.
  for (const VideoStyleEntry* e : entries) EXPECT_LT(std::strlen(e->vse_Name), size_t{kStyleTextSize});
  // A row that expects something of entry 1 must also state its number of entries. Otherwise a
  // style that lost its entries would leave here without a failed check.
  if (entries.empty()) return;
  const VideoStyleEntry* first = entries[0];
  if (c.firstMinLength != -2) EXPECT_EQ(c.firstMinLength, first->vse_MinLength);
  if (c.firstType != -2) EXPECT_EQ(c.firstType, first->vse_Type);
  if (c.firstFlags != 0xFFFFFFFF) EXPECT_EQ(c.firstFlags, first->vse_Flags);
  if (c.firstBeatAlign != -2) EXPECT_EQ(c.firstBeatAlign, first->vse_BeatAlign);
}

// The row's name becomes part of the test's name, so googletest needs it to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Files, StyleCaseTest, testing::ValuesIn(kStyleCases),
                         [](const testing::TestParamInfo<StyleCase>& info) { return info.param.name; });

TEST_F(StyleFileTest, ScanFindsStylesInDirectSubfoldersOnceEach) {
  // Written b before a, so that the order checked below comes from the scan and not from the order
  // of writing.
  Style("b", "[Style]\nname=B\n");
  Style("a", "[Style]\nname=A\n");
  // Two levels down is not a style of the scan; a folder without the file is none.
  Style("c/deeper", "[Style]\nname=Deep\n");
  jxtest::WriteFileText(std::string(ProgramSettings.StyleDirectory) + "d/readme.txt", "no style");
  ScanStyleFolders(nullptr, ProgramSettings.StyleDirectory, false);
  // The second scan meets the same folders again and must add nothing, hence a count of 2 and not
  // 4.
  ScanStyleFolders(nullptr, ProgramSettings.StyleDirectory, false);
  ASSERT_EQ(2, StyleCount());
  auto* first = reinterpret_cast<VideoStyle*>(GetHead(StyleList()));
  EXPECT_STREQ("A", first->vs_Name);
  EXPECT_STREQ("B", reinterpret_cast<VideoStyle*>(GetSucc(&first->vs_Node))->vs_Name);
  // A folder inside the style folder is refused when it has no "style.ini", and the next line
  // refuses one by its place.
  EXPECT_EQ(0, EnsureStyleLoaded(nullptr, (std::string(ProgramSettings.StyleDirectory) + "d").c_str()));
  EXPECT_EQ(0, EnsureStyleLoaded(nullptr, (root_ + "/elsewhere").c_str())) << "outside the style folder";
}

// A style that the explorer loaded first keeps its lengths at 44100 Hz.
TEST_F(StyleFileTest, LoadedStyleIsNotReadAgainForAnotherRate) {
  std::string folder = Style("s", "[1]\nname=a\ntype=9\nminlength=1\n");
  EXPECT_EQ(1, EnsureStyleLoaded(nullptr, folder.c_str()));
  ProjektInfo movie{};
  movie.pi_Periods = 48000;
  // The result 1 says that the style is there, not that it was read now. At 48000 Hz one second
  // would be 48000 samples, so the 44100 below shows that the first reading was kept.
  EXPECT_EQ(1, EnsureStyleLoaded(&movie, folder.c_str()));
  ASSERT_EQ(1, StyleCount());
  auto* style = reinterpret_cast<VideoStyle*>(GetHead(StyleList()));
  EXPECT_EQ(44100, Entries(style)[0]->vse_MinLength);
}

TEST_F(StyleFileTest, StyleFilesAreTold) {
  // Both folder names are copied, because the settings are blanked near the end of the test and
  // the paths are still needed after that.
  std::string styles = ProgramSettings.StyleDirectory;
  std::string effects = ProgramSettings.IFXDirectory;
  Style("s", "");
  jxtest::WriteFileText(effects + "inner/style.ini", "");
  // None of the files asked about in this test is on disk. The answers rest on the path and on the
  // two "style.ini" files written above.
  EXPECT_TRUE(IsStyleFolderFile((styles + "s/a.cfx").c_str()));
  EXPECT_TRUE(IsStyleFolderFile((effects + "inner/a.cfx").c_str())) << "an effects subfolder with a style.ini";
  EXPECT_FALSE(IsStyleFolderFile((effects + "plain/a.cfx").c_str()));
  // The second argument chooses the endings that count: 1 takes ".cfx" in either letter case, 2
  // refuses it, and 3 takes ".tfx". The file must lie in a style's folder as well, as the last of
  // the four checks shows.
  EXPECT_TRUE(IsStyleEffectFile((styles + "s/a.CFX").c_str(), 1));
  EXPECT_FALSE(IsStyleEffectFile((styles + "s/a.cfx").c_str(), 2));
  EXPECT_TRUE(IsStyleEffectFile((styles + "s/a.tfx").c_str(), 3));
  EXPECT_FALSE(IsStyleEffectFile((root_ + "/a.cfx").c_str(), 3));
  EXPECT_TRUE(IsUserCfxEffectFile((effects + "plain/a.CFX").c_str()));
  EXPECT_FALSE(IsUserCfxEffectFile((effects + "inner/a.cfx").c_str())) << "a style's file";
  EXPECT_FALSE(IsUserCfxEffectFile((styles + "s/a.cfx").c_str()));
  EXPECT_FALSE(IsUserCfxEffectFile((effects + "plain/a.tfx").c_str()));
  EXPECT_FALSE(IsUserCfxEffectFile(nullptr));
  // Unset folders hold no file.
  ProgramSettings.IFXDirectory[0] = 0;
  // An empty name is the beginning of every path, so a bare comparison of beginnings would accept
  // the files below.
  ProgramSettings.StyleDirectory[0] = 0;
  EXPECT_FALSE(IsUserCfxEffectFile((effects + "plain/a.cfx").c_str()));
  EXPECT_FALSE(IsStyleEffectFile((styles + "s/a.cfx").c_str(), 1));
  EXPECT_EQ(0, EnsureStyleLoaded(nullptr, (styles + "s").c_str()));
}

// What the road of a file into a movie asks the styles.
TEST_F(StyleFileTest, InsertServicesTellStyleAndUserEffectFiles) {
  // Emptied first, so that the function found further down can only come from
  // InstallStyleServices. The old services go back at the end, since they are shared by the whole
  // program.
  InsertServices kept = SetInsertServices(InsertServices{});
  InstallStyleServices();
  auto ask = GetInsertServices().isStyleOrUserEffectFile;
  ASSERT_NE(ask, nullptr);
  std::string slides = ProgramSettings.SlideDirectory;
  jxtest::WriteFileText(slides + "star.cfx", "x");
  jxtest::WriteFileText(slides + "star.jxv", "x");
  EXPECT_TRUE(ask((std::string(ProgramSettings.IFXDirectory) + "mine.cfx").c_str()));
  EXPECT_TRUE(ask((std::string(ProgramSettings.StyleDirectory) + "s/title.tfx").c_str()));
  EXPECT_TRUE(ask((slides + "star.cfx").c_str()));
  // The same name as the accepted "mine.cfx", so it is the folder that makes the difference.
  EXPECT_FALSE(ask((root_ + "/elsewhere/mine.cfx").c_str()));
  SetInsertServices(kept);
}

// The explorer names a style's folder by its style, read without loading it.
TEST_F(StyleFileTest, TheExplorerNamesAStylesFolderByItsStyle) {
  const ExplorerLocationServices kept = ExplorerLocationServiceSlot().Get();
  InstallStyleServices();
  Style("holiday", "[Style]\nname=Summer holiday\n");
  // The folder is asked for as "Autumn" below: the part of a folder's name after the dot may be
  // missing from the question.
  Style("Autumn.v2", "[Style]\nname=Golden autumn\n");
  Style("nameless", "[Style]\nmute=1\n");
  Style("emptyname", "[Style]\nname=\n");
  std::filesystem::create_directories(std::string(ProgramSettings.StyleDirectory) + "plain");
  jxtest::WriteFileText(std::string(ProgramSettings.StyleDirectory) + "notes.txt", "x");
  const std::string styles = ProgramSettings.StyleDirectory;
  // Letter case does not matter, as "HOLIDAY" shows. No name comes back for a style without a name
  // or with an empty one, for a folder without "style.ini", for a plain file, or for an empty
  // question.
  const struct {
    const char* name;
    const char* shown;  // null: no name
  } cases[] = {
      {"holiday", "Summer holiday"}, {"HOLIDAY", "Summer holiday"}, {"Autumn", "Golden autumn"},
      {"nameless", nullptr},         {"emptyname", nullptr},        {"plain", nullptr},
      {"notes", nullptr},            {"missing", nullptr},          {"", nullptr},
  };
  for (const auto& c : cases) {
    std::string shown = "before";
    EXPECT_EQ(c.shown != nullptr, GetExplorerStyleDisplayName(styles.c_str(), c.name, &shown)) << c.name;
    if (c.shown) EXPECT_EQ(c.shown, shown) << c.name;
  }
  EXPECT_EQ(0, StyleCount()) << "naming loads no style";
  // Eight bytes hold seven characters and the terminating zero, so "Summer holiday" is cut right
  // after the space.
  char small[8];
  EXPECT_TRUE(FindFolderStyleName(styles.c_str(), "holiday", small, sizeof small));
  EXPECT_STREQ("Summer ", small) << "held to the caller's buffer";
  EXPECT_FALSE(FindFolderStyleName((root_ + "/none").c_str(), "holiday", small, sizeof small));
  ExplorerLocationServiceSlot().Exchange(kept);
}

// The kinds are compared in different ways, all without regard to case. "cut" counts anywhere in
// the name, so even "shortcut.trp" is a cut, while "crossfade" has to be the whole name, so
// "crossfade2.trp" is a file.
TEST_F(StyleFileTest, TransitionNamesGiveKinds) {
  EXPECT_EQ(kStyleTransitionCut, TransitionKindFromName("cut"));
  EXPECT_EQ(kStyleTransitionCut, TransitionKindFromName("Cutter"));
  EXPECT_EQ(kStyleTransitionCut, TransitionKindFromName("shortcut.trp"));
  EXPECT_EQ(kStyleTransitionCrossfade, TransitionKindFromName("CrossFade"));
  EXPECT_EQ(kStyleTransitionThruBlack, TransitionKindFromName("THRUBLACK"));
  EXPECT_EQ(kStyleTransitionRandom, TransitionKindFromName("Random"));
  EXPECT_EQ(kStyleTransitionFile, TransitionKindFromName("crossfade2.trp"));
  EXPECT_EQ(kStyleTransitionFile, TransitionKindFromName("wipe.trp"));
}

TEST_F(StyleFileTest, CompanionFilesPairInTheTransitionsFolder) {
  std::string slides = ProgramSettings.SlideDirectory;
  jxtest::WriteFileText(slides + "pairs/star.cfx", "x");
  jxtest::WriteFileText(slides + "pairs/star.jxv", "x");
  jxtest::WriteFileText(slides + "pairs/alone.cfx", "x");
  jxtest::WriteFileText(slides + "pairs/upper.CFX", "x");
  jxtest::WriteFileText(slides + "pairs/upper.jxv", "x");
  // A complete pair, so that only its place outside the transitions folder can be the reason for
  // refusing it.
  jxtest::WriteFileText(root_ + "/out/star.cfx", "x");
  jxtest::WriteFileText(root_ + "/out/star.jxv", "x");
  // The flag tells which half the given file is, true for the ".cfx" and false for the ".jxv". If
  // it does not fit the ending, the answer is false even though both halves are there.
  EXPECT_TRUE(HasStyleCompanionFile((slides + "pairs/star.cfx").c_str(), true));
  EXPECT_FALSE(HasStyleCompanionFile((slides + "pairs/star.cfx").c_str(), false));
  EXPECT_TRUE(HasStyleCompanionFile((slides + "pairs/star.jxv").c_str(), false));
  EXPECT_FALSE(HasStyleCompanionFile((slides + "pairs/star.jxv").c_str(), true));
  EXPECT_TRUE(HasStyleCompanionFile((slides + "pairs/upper.CFX").c_str(), true));
  EXPECT_FALSE(HasStyleCompanionFile((slides + "pairs/alone.cfx").c_str(), true));
  EXPECT_FALSE(HasStyleCompanionFile((root_ + "/out/star.cfx").c_str(), true)) << "outside the transitions folder";
  EXPECT_FALSE(HasStyleCompanionFile(nullptr, true));
  EXPECT_TRUE(HasStyleCompanionFolder((slides + "pairs").c_str()));
  // A folder counts only when it holds a complete pair, so a single ".cfx" is not enough.
  jxtest::WriteFileText(slides + "single/alone.cfx", "x");
  EXPECT_FALSE(HasStyleCompanionFolder((slides + "single").c_str()));
  EXPECT_FALSE(HasStyleCompanionFolder((root_ + "/out").c_str()));
}

// A pair's video needs an object after the one it goes on; a ".cfx" whose
// ".jxv" is missing applies nothing.
TEST_F(StyleFileTest, VideoTransitionNeedsTwoObjects) {
  std::string slides = ProgramSettings.SlideDirectory;
  jxtest::WriteFileText(slides + "star.cfx", "x");
  ScriptedRequesters script;
  // No object is given, and the message about two objects appears although "star.jxv" was never
  // written.
  EXPECT_FALSE(ApplyVideoTransitionFile(nullptr, (slides + "star.cfx").c_str()));
  ASSERT_EQ(1u, script.Shown().size());
  EXPECT_NE(std::string::npos, script.Shown()[0].text.find("only between 2 objects"));
  EXPECT_FALSE(ApplyVideoTransitionFile(nullptr, nullptr));
  EXPECT_EQ(1u, script.Shown().size()) << "no file, no message";
}

// A transition that is no pair leaves the objects' effects alone.
TEST_F(StyleFileTest, ResetOfAPlainTransitionChangesNothing) {
  // Zeroed, so the object names no transition file. The values set next are not zero, so that a
  // reset that cleared them would show.
  PlayListEntry object{};
  object.ple_RFXActive = GraphicFlagSet(1, 2, 3, 4);
  object.ple_ShownRubberBand = 5;
  ResetStyleTransitionOfObject(&object);
  EXPECT_EQ(1u, object.ple_RFXActive.gfs_Words[0]);
  EXPECT_EQ(5, object.ple_ShownRubberBand);
  ResetStyleTransitionOfObject(nullptr);
}

TEST_F(StyleFileTest, WizardObjectsWhileTheWizardIsShown) {
  EXPECT_TRUE(IsStyleWizardObject(nullptr)) << "no wizard: everything counts";
  StyleWizardState wizard;
  wizard.visible = true;
  SetCurrentStyleWizard(&wizard);
  PlayListEntry object{};
  // With the wizard shown the answer for no object turns round: true without a wizard, false now.
  EXPECT_FALSE(IsStyleWizardObject(nullptr));
  EXPECT_FALSE(IsStyleWizardObject(&object));
  object.ple_WizardFlags = WIZ_INSERT;
  EXPECT_TRUE(IsStyleWizardObject(&object));
  // Replaces the insert flag instead of joining it, which shows that either flag is enough alone.
  object.ple_WizardFlags = WIZ_IN_RANGE;
  EXPECT_TRUE(IsStyleWizardObject(&object));
  // The wizard is a local object and only its address was handed over, so it must stop being the
  // current one before the test ends.
  SetCurrentStyleWizard(nullptr);
}

// The play position reaches the wizard's time display and slider only while
// the wizard shows with its preview ready and a movie, is not switching
// playback, and the position is not negative.
TEST_F(StyleFileTest, ThePlayPositionReachesTheWizardOnlyWhileItShowsItsPreview) {
  struct Case {
    const char* name;
    bool visible, ready, switching, movie;
    int32_t position;
    bool shown;
  };
  // The first row meets all the conditions, and each further row breaks exactly one, so a failure
  // points to the condition that was missed.
  const Case cases[] = {
      {"shown", true, true, false, true, 100, true},           {"hidden", false, true, false, true, 100, false},
      {"preview not ready", true, false, false, true, 100, false}, {"switching playback", true, true, true, true, 100, false},
      {"no movie", true, true, false, false, 100, false},      {"negative position", true, true, false, true, -1, false},
  };
  ProjektInfo movie{};
  for (const Case& c : cases) {
    // -2 stands for "not called". It differs from every position in the table, including the -1 of
    // the last row.
    int32_t shown = -2;
    StyleWizardState wizard;
    wizard.visible = c.visible;
    wizard.previewReady = c.ready;
    wizard.switchingPlayback = c.switching;
    wizard.movie = c.movie ? &movie : nullptr;
    wizard.owner = &shown;
    // The function captures nothing and finds its target through the owner pointer, which holds
    // the address of the local variable above.
    wizard.showPosition = [](StyleWizardState* w, int32_t position) { *static_cast<int32_t*>(w->owner) = position; };
    SetCurrentStyleWizard(&wizard);
    UpdateStyleWizardPosition(c.position);
    EXPECT_EQ(c.shown ? c.position : -2, shown) << c.name;
  }
  // The last wizard ended with the loop, so it is taken away before the position is sent once
  // more. That call has no result to check; it only has to return when there is no wizard.
  SetCurrentStyleWizard(nullptr);
  UpdateStyleWizardPosition(5);
}

}  // namespace
