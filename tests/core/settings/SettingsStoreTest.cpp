#include "core/settings/SettingsStore.h"

#include "core/memory/ProgramBase.h"
#include "core/samples/Progress.h"
#include "core/settings/SettingsServices.h"
#include "core/system/CpuFeatures.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"

#include "core/files/ProgramFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One run of the program: the base record, the settings read at start-up,
// and the exit that writes them.
class SettingsStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // The user's own folders (pictures, music …) are made in the test's home.
    user_ = jxtest::ScratchDir("user");
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", user_.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    cpu_ = OverrideCpuFeatures(CpuFeatures);
  }

  void TearDown() override {
    if (SampleBase) FreeProgramBase();
    ProgramSettings = ProgramSettingsRecord();
    PlayWhileRecord = 1;
    RemoveTimerMessages = 1;
    OverrideCpuFeatures(cpu_);
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

  // Start-up: the base record with its defaults, then the settings.
  CProgramSettingsStore& Start() {
    if (SampleBase) FreeProgramBase();
    ProgramSettings = ProgramSettingsRecord();
    EXPECT_EQ(InitProgramBase(), 1);
    store_ = std::make_unique<CProgramSettingsStore>();
    store_->ReadSettings("Font", &font_);
    fontWritten_ = font_;  // as start-up does before it makes the font
    return *store_;
  }

  // A complete start-up's exit.
  void Exit() {
    store_->m_startState = kStartStateComplete;
    store_->WriteSettings("Font", &font_, &fontWritten_);
    FreeProgramBase();
  }

  static fs::path Ini() { return jxtest::HomeDir() / kProgramIniName; }
  static std::string IniText() { return fs::exists(Ini()) ? jxtest::ReadFileText(Ini()) : std::string(); }
  static void WriteIni(const std::string& text) { jxtest::WriteFileText(Ini(), text); }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  fs::path user_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  CpuFeatureFlags cpu_;
  std::unique_ptr<CProgramSettingsStore> store_;
  LOGFONT font_{};
  LOGFONT fontWritten_{};
};

}  // namespace

TEST_F(SettingsStoreTest, ReadingWritesBackOnlyTheFourKeysThatMustStandInTheFile) {
  Start();
  // Nothing else is written before the exit (the content folders exist).
  EXPECT_EQ(IniText(),
            "[Special]\r\nAlwaysSnapToFrames=1\r\nShowAllFilesInExplorer=0\r\nPlayWhileRecord=1\r\n"
            "[Video]\r\nUseMultiMediaTimerForVideoPlayback=0\r\n");
}

TEST_F(SettingsStoreTest, AnExitWithoutChangesWritesOnlyTheAlwaysKeys) {
  Start();
  Exit();
  const std::string first = IniText();
  // Keys written every time, in their sections.
  EXPECT_TRUE(Has(first, "[Display Resources]\r\nGDI Resource Warning Point=25\r\nUser Resource Warning Point=25\r\n"
                         "Show Warning=1\r\n"));
  EXPECT_TRUE(Has(first, "RecordDevice=0\r\n"));
  EXPECT_TRUE(Has(first, "RemoveTimerMessages=1\r\n"));
  EXPECT_TRUE(Has(first, "NormalAbort=1\r\n"));
  EXPECT_TRUE(Has(first, "[Project]\r\nDefaultSlideLength=10\r\nAutoSaveInterval=10\r\nHideControlsWithTimer=1\r\n"
                         "HideControlsTimeOut=5\r\nNewProjDlgFlags=0\r\n"));
  EXPECT_TRUE(Has(first, "[DS-Treiber GUID]\r\nData1=0\r\nData2=0\r\nData3=0\r\nData4_1=0\r\n"));
  EXPECT_TRUE(Has(first, "[NewsFeedControl]\r\nItemCount=0\r\nSettings=0\r\n"));
  EXPECT_TRUE(Has(first, "VEFlags=268435463\r\nExportVEFlags=0\r\n"));
  // Keys written only when changed: not there.
  for (const char* absent : {"[Mixer]", "\nStudioBuffer", "PlayDevice", "[Colors]", "[Sync]", "TrackNumber", "Flags2",
                             "[Commercial Search Settings]", "VideoOptimizationMode=", "CMG_", "[preview]", "[Font]"})
    EXPECT_FALSE(Has(first, absent)) << absent;

  // A second run that changes nothing leaves the very same bytes.
  Start();
  Exit();
  EXPECT_EQ(IniText(), first);
}

TEST_F(SettingsStoreTest, AChangedSettingWritesItsOneLine) {
  Start();
  Exit();
  const std::string before = IniText();
  Start();
  ProgramSettings.ThreadedArrangerHandlingPriority[1] = -7;
  Exit();
  const std::string after = IniText();
  const std::string line = "ThreadedArrangerHandlingPriority_1=-7\r\n";
  ASSERT_EQ(after.size(), before.size() + line.size());
  size_t at = after.find(line);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(after.substr(0, at) + after.substr(at + line.size()), before);
  EXPECT_FALSE(Has(after, "ThreadedArrangerHandlingPriority_0"));

  // The next start reads it; setting it back to the value read writes nothing.
  Start();
  EXPECT_EQ(ProgramSettings.ThreadedArrangerHandlingPriority[1], -7);
  Exit();
  EXPECT_EQ(IniText(), after);
}

TEST_F(SettingsStoreTest, TheTimerSwitchReachesTheProgressPump) {
  WriteIni("[Special]\nRemoveTimerMessages=0\n");
  Start();
  int32_t given = -1;
  static int32_t* seen;
  seen = &given;
  ProgressDisplayServices pump;
  pump.pumpPaintMessages = [](int32_t removeTimers) { *seen = removeTimers; };
  const ProgressDisplayServices before = SetProgressDisplayServices(pump);
  PumpPaintMessages();
  SetProgressDisplayServices(before);
  EXPECT_EQ(given, 0);
  Exit();
  EXPECT_TRUE(Has(IniText(), "RemoveTimerMessages=0\n"));
}

TEST_F(SettingsStoreTest, AStartThatDidNotCompleteLeavesTheFileAsItWas) {
  WriteIni("[Special]\nAlwaysSnapToFrames=0\nShowAllFilesInExplorer=1\nPlayWhileRecord=0\n"
           "[Video]\nUseMultiMediaTimerForVideoPlayback=1\n");
  const std::string before = IniText();
  CProgramSettingsStore& store = Start();
  ProgramSettings.VideoOptimizationMode = 1;
  store.m_startState = 2;
  store.WriteSettings("Font", &font_, &fontWritten_);
  EXPECT_EQ(IniText(), before);
}

TEST_F(SettingsStoreTest, RenamedKeysAreReadUnderOneNameAndWrittenUnderAnother) {
  WriteIni("[Video Settings]\nVidRecStretchFlags=3\n");
  Start();
  EXPECT_EQ(ProgramSettings.MixerLeft, 353);
  EXPECT_EQ(ProgramSettings.MixerTop, 130);
  EXPECT_EQ(ProgramSettings.VidRecStretchFlags, 3);
  ProgramSettings.MixerLeft = 10;
  ProgramSettings.MixerTop = 20;
  InitialSettings.videoCacheWidth = 160;
  InitialSettings.videoCacheHeight = 90;
  Exit();
  const std::string text = IniText();
  EXPECT_TRUE(Has(text, "[Mixer]\nMixerWindowLeft=10\nMixerWindowTop=20\n"));
  EXPECT_TRUE(Has(text, "[VideoCapture]\nWidth=160\nHeight=90\n"));
  EXPECT_TRUE(Has(text, "VidRecStretchMode=3\n"));
  // The next start reads the old names: the mixer is back at 353, 130.
  Start();
  EXPECT_EQ(ProgramSettings.MixerLeft, 353);
  EXPECT_EQ(ProgramSettings.MixerTop, 130);
  EXPECT_NE(InitialSettings.videoCacheWidth, 160);
  EXPECT_EQ(ProgramSettings.VidRecStretchFlags, 3);  // the file still holds "VidRecStretchFlags"
}

TEST_F(SettingsStoreTest, FlagWordsKeepTheirMasks) {
  WriteIni("[Factors]\nFlags=8\nFlags3=-1\n[Video Settings]\nVEFlags=0\n");
  Start();
  EXPECT_EQ(InitialSettings.flags, 0x00400A00u);  // bit 3 cleared, bits set
  EXPECT_EQ(InitialSettings.flags3, 0x02A00F90u | 0x40u | 0x03FC3000u);
  EXPECT_EQ(InitialSettings.veFlags, 0x00000007u);  // only the top four bits come from the file
  EXPECT_EQ(ProgramSettings.Flags2 & 0x00C00020u, 0x00C00000u);
  InitialSettings.flags3 |= 0x1;  // outside the mask: not a change
  Exit();
  const std::string text = IniText();
  EXPECT_TRUE(Has(text, "Flags3=-1\n"));  // left as the file had it
  // The exit marks the transport panel as closed and no monitor open.
  EXPECT_TRUE(Has(text, "Flags=37751296\n"));  // 0x00400A00 | 0x02000000
}

// The video standard's bits start as the user's country's (the country
// answer installed for the program base), so that a new installation names
// a standard; a "Flags3" the file stores is taken as it stands, with or
// without either bit. The country's default is not written at the exit: a
// later start in another country starts with that one's.
TEST_F(SettingsStoreTest, TheVideoStandardStartsAsTheCountrysUnlessTheFileStoresOne) {
  enum Country { kNoAnswer, kNtscCountry, kPalCountry };
  static Country country = kNoAnswer;
  struct Case {
    Country country;
    const char* ini;     // null: a new installation
    uint32_t standard;   // the bits 0x3000 read
  };
  const Case cases[] = {
      {kNtscCountry, nullptr, kFlags3Ntsc},
      {kPalCountry, nullptr, kFlags3Pal},
      {kNoAnswer, nullptr, kFlags3Pal},  // without the country's answer the program works in PAL
      {kNtscCountry, "[Factors]\nFlags=8\n", kFlags3Ntsc},  // other keys, but no "Flags3"
      {kNtscCountry, "[Factors]\nFlags3=8192\n", kFlags3Pal},
      {kPalCountry, "[Factors]\nFlags3=4096\n", kFlags3Ntsc},
      {kNtscCountry, "[Factors]\nFlags3=0\n", 0},  // neither bit stored: neither, as the file has it
      {kPalCountry, "[Factors]\nFlags3=44040192\n", 0},  // 0x02A00000
      {kPalCountry, "[Factors]\nFlags3=12288\n", kFlags3Ntsc | kFlags3Pal},
  };
  ProgramBaseServices services = ProgramBaseServiceSlot().Get(), none = services;
  services.isNtscCountry = [] { return country == kNtscCountry; };
  none.isNtscCountry = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ini ? c.ini : "new installation") + " in country " + std::to_string(c.country));
    std::error_code ignored;
    fs::remove(Ini(), ignored);
    if (c.ini) WriteIni(c.ini);
    country = c.country;
    const ProgramBaseServices before = SetProgramBaseServices(c.country == kNoAnswer ? none : services);
    Start();
    SetProgramBaseServices(before);
    EXPECT_EQ(InitialSettings.flags3 & 0x3000u, c.standard);
    if (!c.ini || !Has(c.ini, "Flags3="))  // the word's other defaults stay beside the country's bit
      EXPECT_EQ(InitialSettings.flags3 & 0x03FC3000u, 0x02A00000u | c.standard);
    Exit();
    const std::string text = IniText();
    if (!c.ini) EXPECT_FALSE(Has(text, "Flags3=")) << text;
    else if (Has(c.ini, "Flags3=")) EXPECT_TRUE(Has(text, std::string(c.ini).substr(10))) << text;  // unchanged
  }

  // A new installation in an NTSC country, then a start in a PAL country:
  // nothing was kept, so the second starts in PAL. A standard the user picks
  // is written and wins at the next start.
  std::error_code ignored;
  fs::remove(Ini(), ignored);
  country = kNtscCountry;
  ProgramBaseServices before = SetProgramBaseServices(services);
  Start();
  EXPECT_EQ(InitialSettings.flags3 & 0x3000u, kFlags3Ntsc);
  Exit();
  country = kPalCountry;
  Start();
  EXPECT_EQ(InitialSettings.flags3 & 0x3000u, kFlags3Pal);
  InitialSettings.flags3 = (InitialSettings.flags3 & ~0x3000u) | kFlags3Ntsc;  // the user's choice
  Exit();
  EXPECT_TRUE(Has(IniText(), "Flags3=" + std::to_string(0x02A00000u | kFlags3Ntsc) + "\r\n")) << IniText();
  Start();
  EXPECT_EQ(InitialSettings.flags3 & 0x3000u, kFlags3Ntsc);
  SetProgramBaseServices(before);
}

TEST_F(SettingsStoreTest, TableOfNormalisedValues) {
  struct Case {
    const char* ini;
    int32_t ProgramSettingsRecord::*field;
    int32_t expected;
  };
  const Case cases[] = {
      {"[system]\nmaxMRU=15\n", &ProgramSettingsRecord::MaxMRU, 15},
      {"[system]\nmaxMRU=16\n", &ProgramSettingsRecord::MaxMRU, 16},
      {"[system]\nmaxMRU=100\n", &ProgramSettingsRecord::MaxMRU, 16},
      {"[system]\n", &ProgramSettingsRecord::MaxMRU, 4},
      {"[DrawModeOptions]\nMouseMode=5\n", &ProgramSettingsRecord::CurrentMouseMode, 5},
      {"[Video Settings]\nVidRecFlags=7\n", &ProgramSettingsRecord::VidRecFlags, 7},
      {"[durur]\n", &ProgramSettingsRecord::GetLastTrakoId, 34663},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    WriteIni(c.ini);
    Start();
    EXPECT_EQ(ProgramSettings.*(c.field), c.expected);
  }
  for (const char* threshold : {"1e300", "nan", "-inf"}) {
    WriteIni(std::string("[Commercial Search Settings]\nThreshold=") + threshold + "\n");
    Start();
    EXPECT_FLOAT_EQ(ProgramSettings.CommercialThreshold, 35.0f) << threshold;
  }
  struct Margin {
    const char* ini;
    int32_t bottom;
  };
  for (const Margin& m : {Margin{"[Video Settings]\nAntiCroppingPercentBottom=0\n", 10},
                          Margin{"[Video Settings]\nAntiCroppingPercentBottom=1\n", 1}}) {
    WriteIni(m.ini);
    Start();
    EXPECT_EQ(InitialSettings.antiCroppingPercent[3], m.bottom) << m.ini;
  }
}

TEST_F(SettingsStoreTest, DefaultsFollowTheReadingOrder) {
  fs::path vip = jxtest::ScratchDir("movies");
  WriteIni("[Paths]\nImportDirectory1=/media/import/\nVipDirectory=" + vip.string() + "/\n[Sync]\nSyncFX=2.5\n");
  Start();
  EXPECT_STREQ(ProgramSettings.ImportDirectory2, "/media/import/");
  EXPECT_STREQ(ProgramSettings.AlternateImportDirectory, "/media/import/");
  EXPECT_STREQ(ProgramSettings.TempDirectory, (vip.string() + "/DiskTemp/").c_str());
  EXPECT_TRUE(fs::is_directory(vip / "DiskTemp"));
  EXPECT_DOUBLE_EQ(InitialSettings.syncFX, 2.5);
  EXPECT_STREQ(ProgramSettings.RestoreDirectory, (vip.string() + "/").c_str());
}

// Movies and exports start in the user's documents folder; the settings and
// the program's working files stay in its own folder.
TEST_F(SettingsStoreTest, MoviesAndExportsStartInTheDocumentsFolderAndTheSettingsStayInTheProgramsFolder) {
  const fs::path documents = std::getenv("XDG_DOCUMENTS_DIR");
  ASSERT_TRUE(fs::is_directory(documents));
  Start();
  const std::string expected = documents.string() + "/";
  char movies[MAX_PATH] = {}, exports[MAX_PATH] = {};
  GetProgramFolder(kFolderMovie, nullptr, movies, MAX_PATH, 0);
  GetProgramFolder(kFolderExport, nullptr, exports, MAX_PATH, 0);
  EXPECT_EQ(movies, expected);
  EXPECT_EQ(exports, expected);
  EXPECT_EQ(InitialSettings.path, expected);
  // The disk's temporary files are no part of the documents folder.
  EXPECT_EQ(std::string(ProgramSettings.TempDirectory).rfind(jxtest::HomeDir().string() + "/", 0), 0u)
      << ProgramSettings.TempDirectory;
  EXPECT_FALSE(fs::exists(documents / "DiskTemp"));
  Exit();
  EXPECT_TRUE(fs::exists(Ini()));
  EXPECT_FALSE(fs::exists(documents / kProgramIniName));
}

// The title folder is the program's own "Titles/", where the program brings
// its title templates (the default title among them), unless the user chose
// another one.
TEST_F(SettingsStoreTest, TheTitleFolderIsTheProgramsTitlesFolder) {
  std::string program = JxProgramDir();
  if (!program.empty() && program.back() != '/') program += '/';
  Start();
  EXPECT_EQ(program + "Titles/", ProgramSettings.TitleDirectory);
  const fs::path chosen = jxtest::ScratchDir("my-titles");
  WriteIni("[Paths]\nTitleDirectory=" + chosen.string() + "/\n");
  Start();
  EXPECT_EQ(chosen.string() + "/", ProgramSettings.TitleDirectory);
}

// The transitions folder is the program's own "Plugins/", where the program
// brings its transitions, unless the user chose another one that is there.
TEST_F(SettingsStoreTest, TheTransitionsFolderIsTheProgramsPluginsFolder) {
  std::string program = JxProgramDir();
  if (!program.empty() && program.back() != '/') program += '/';
  Start();
  EXPECT_EQ(program + "Plugins/", ProgramSettings.SlideDirectory);
  EXPECT_EQ(std::string::npos, std::string(ProgramSettings.SlideDirectory).find(jxtest::HomeDir().string()));
  const fs::path chosen = jxtest::ScratchDir("my-transitions");
  WriteIni("[Paths]\nSlideDirectory=" + chosen.string() + "/\n");
  Start();
  EXPECT_EQ(chosen.string() + "/", ProgramSettings.SlideDirectory);
}

TEST_F(SettingsStoreTest, AMissingFolderFallsBackToItsDefault) {
  fs::path vip = jxtest::ScratchDir("vip");
  WriteIni("[Paths]\nVipDirectory=" + vip.string() + "/\nExportDirectory=/nonexistent/deleted/\n");
  Start();
  // The export folder's default is the VIP folder before it was read: the
  // built-in one, which is created.
  EXPECT_TRUE(fs::is_directory(InitialSettings.exportDirectory)) << InitialSettings.exportDirectory;
  EXPECT_FALSE(Has(InitialSettings.exportDirectory, "nonexistent"));
  EXPECT_STREQ(InitialSettings.vipDirectory, (vip.string() + "/").c_str());
  size_t n = std::strlen(InitialSettings.hdDirectory);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(InitialSettings.hdDirectory[n - 1], '/');
}

TEST_F(SettingsStoreTest, RecentFoldersStopAtTheFirstGapAndAtSixteen) {
  std::string ini = "[Paths]\n";
  for (int i = 0; i < 20; ++i) ini += "FormatFileDialog_RecentDir" + std::to_string(i) + "=/f" + std::to_string(i) + "\tx\n";
  WriteIni(ini);
  Start();
  ASSERT_EQ(ProgramSettings.RecentFolders.size(), 16u);
  EXPECT_EQ(ProgramSettings.RecentFolders[3], "/f3\nx");  // a tab stands for a line feed

  WriteIni("[Paths]\nFormatFileDialog_RecentDir0=/a\nFormatFileDialog_RecentDir2=/c\n");
  Start();
  ASSERT_EQ(ProgramSettings.RecentFolders.size(), 1u);
  ProgramSettings.RecentFolders.push_back("/b\nline");
  Exit();
  const std::string text = IniText();
  EXPECT_TRUE(Has(text, "FormatFileDialog_RecentDir0=/a\n"));
  EXPECT_TRUE(Has(text, "FormatFileDialog_RecentDir1=/b\tline\n"));  // a line feed goes back to a tab
}

TEST_F(SettingsStoreTest, TheNewsListIsWrittenWithItsCount) {
  WriteIni("[NewsFeedControl]\nItemCount=-2\nItem_0=ignored\n");
  Start();
  EXPECT_TRUE(ProgramSettings.NewsItems.empty());
  ProgramSettings.NewsItems = {"one", "", "three"};
  Exit();
  EXPECT_TRUE(Has(IniText(), "[NewsFeedControl]\nItemCount=3\nItem_0=one\nItem_1=\nItem_2=three\nSettings=0\n"));
  Start();
  EXPECT_EQ(ProgramSettings.NewsItems, (std::vector<std::string>{"one", "", "three"}));
}

TEST_F(SettingsStoreTest, ContentFoldersThatAreGoneAreReplacedInTheFileAtOnce) {
  WriteIni("[ContentPath]\nVideoPath=/nonexistent/videos/\n");
  Start();
  EXPECT_FALSE(Has(ProgramSettings.ContentPath[0], "nonexistent"));
  EXPECT_TRUE(fs::is_directory(ProgramSettings.ContentPath[0]));
  EXPECT_TRUE(Has(IniText(), std::string("VideoPath=") + ProgramSettings.ContentPath[0] + "\n"));
}

TEST_F(SettingsStoreTest, TheRecordingsFolderOfTheCaptureSectionWins) {
  fs::path tv = jxtest::ScratchDir("tv");
  WriteIni("[VideoCapture]\nMyTVPath=" + tv.string() + "/\n[Paths]\nMyTVPath=/other/\n");
  Start();
  EXPECT_STREQ(ProgramSettings.MyTVPath, (tv.string() + "/").c_str());
  WriteIni("[Paths]\nMyTVPath=" + tv.string() + "/paths/\n");
  Start();
  EXPECT_STREQ(ProgramSettings.MyTVPath, (tv.string() + "/paths/").c_str());
  EXPECT_TRUE(fs::is_directory(tv / "paths"));
  Exit();
  char written[MAX_PATH];
  GetPrivateProfileString("VideoCapture", "MyTVPath", "", written, sizeof written, Ini().c_str());
  EXPECT_STREQ(written, (tv.string() + "/paths/").c_str());
}

// An empty stored folder names no folder: the recordings do not go to the
// file system's root, the folder falls back as on a first start.
TEST_F(SettingsStoreTest, AnEmptyStoredRecordingsFolderFallsBackToTheDefault) {
  WriteIni("");
  Start();
  const std::string capture = ProgramSettings.CaptureDirectory, tv = ProgramSettings.MyTVPath;
  ASSERT_FALSE(capture.empty());
  ASSERT_FALSE(tv.empty());
  WriteIni("[VideoCapture]\nCaptureDirectory=\nMyTVPath=\n");
  Start();
  EXPECT_EQ(std::string(ProgramSettings.CaptureDirectory), capture);
  EXPECT_EQ(std::string(ProgramSettings.MyTVPath), tv);
}

TEST_F(SettingsStoreTest, CompanionEditorsComeFromTheRegistryUnlessTheUserChoseOthers) {
  struct Case {
    const char* registry;
    const char* ini;
    const char* expected;
  };
  const Case cases[] = {
      {"none", "", ""},
      {"C:/", "", ""},
      {"/opt/paint/paint", "", "/opt/paint/paint"},
      {"/opt/paint/paint", "[Paths]\nExternalProgramName1=/usr/bin/mine\n", "/usr/bin/mine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.registry);
    WriteIni(c.ini);
    HKEY key = nullptr;
    // The key is named after the installation's "RegKey": the executable's
    // base name without an install.cfg.
    ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, "Software\\Korva\\jx_core_tests", &key),
              static_cast<LONG>(ERROR_SUCCESS));
    ASSERT_EQ(RegSetValueEx(key, "PhotoEditorPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.registry),
                            static_cast<DWORD>(std::strlen(c.registry) + 1)),
              static_cast<LONG>(ERROR_SUCCESS));
    RegCloseKey(key);
    Start();
    EXPECT_STREQ(ProgramSettings.PhotoEditorPath, c.expected);
  }
}

TEST_F(SettingsStoreTest, TheFontIsFixedAtStartAndWrittenFirstWhenChanged) {
  Start();
  fontWritten_ = LOGFONT{};
  Exit();
  EXPECT_TRUE(Has(IniText(), "[Font]\r\nHeight=13\r\nWeight=400\r\nPitchAndFamily=34\r\nFaceName=Arial\r\n"));
  Start();
  EXPECT_EQ(font_.lfHeight, 13);
  EXPECT_EQ(font_.lfWeight, 400);
  EXPECT_EQ(font_.lfPitchAndFamily, 0x22);
  EXPECT_STREQ(font_.lfFaceName, "Arial");
  fontWritten_ = font_;
  font_.lfWeight = 700;
  Exit();
  EXPECT_TRUE(Has(IniText(), "[Font]\r\nHeight=13\r\nWeight=700\r\nPitchAndFamily=34\r\n"));  // each field as it changed
  EXPECT_EQ(fontWritten_.lfWeight, 700);  // and remembered as written
}

TEST_F(SettingsStoreTest, ServicesDecideTheDevicesAndTheExitFlags) {
  SettingsServices services;
  services.checkWaveOutDevice = [](int32_t, int32_t) { return 3; };
  services.checkWaveInDevice = [](int32_t) { return 2; };
  services.videoMonitorExists = [] { return true; };
  services.readVideoModeSettings = [](std::map<std::string, std::string>* map) {
    (*map)["Monitor"] = "4";
    (*map)["Empty"] = "";
  };
  SettingsServices before = SetSettingsServices(services);
  Start();
  EXPECT_EQ(ProgramSettings.PlayDevice, 3);
  EXPECT_EQ(ProgramSettings.RecordDevice, 2);
  Exit();
  SetSettingsServices(before);
  const std::string text = IniText();
  EXPECT_TRUE(Has(text, "[VideoOptiMode]\r\nMonitor=4\r\n"));
  EXPECT_FALSE(Has(text, "Empty="));
  EXPECT_TRUE(Has(text, "Flags=-2084566141\r\n"));  // 0x03C00183 | 0x00400A00 | 0x80000000
}

TEST_F(SettingsStoreTest, AKilledWriterLeavesTheOldFileWhole) {
  Start();
  Exit();
  const std::string before = IniText();
  ASSERT_FALSE(before.empty());
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Start();
    ProgramSettings.VideoOptimizationMode = 1;
    InitialSettings.trackNumber = 9;
    // The process dies just before the new file would replace the old one.
    JxSetAtomicFileStepHook([](const char* step) -> int {
      if (std::strcmp(step, "rename") == 0) raise(SIGKILL);
      return 0;
    });
    Exit();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(IniText(), before);
  // The next complete exit writes both changes in one go.
  Start();
  ProgramSettings.VideoOptimizationMode = 1;
  InitialSettings.trackNumber = 9;
  Exit();
  EXPECT_TRUE(Has(IniText(), "VideoOptimizationMode=1\r\n"));
  EXPECT_TRUE(Has(IniText(), "TrackNumber=9\r\n"));
}
