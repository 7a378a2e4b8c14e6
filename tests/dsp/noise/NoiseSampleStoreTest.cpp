// The noise sample store on disk: the list a page offers, the names of
// resampled copies, the additions file read and written through real files,
// and typed names that must stay inside the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/samples/ProcessingFlag.h"
#include "dsp/noise/NoisePrintCompanion.h"
#include "dsp/noise/NoiseSampleStore.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "support/TestSupport.h"

namespace {

// Reads the list back in shown order, so that one vector comparison checks content and position
// together.
std::vector<std::string> Entries(CDSP1& companion) {
  std::vector<std::string> out;
  for (int i = 0; i < companion.List().GetCount(); ++i) out.push_back(companion.List().GetString(i));
  return out;
}

// The file holds just the four letters "RIFF" and no audio, so tests built on it concern names and
// places, not sound. It goes into the store itself, not the stock folder.
void PutWave(const std::string& name) {
  jxtest::WriteFileText(std::filesystem::path(NoiseSampleStoreFolder()) / (name + ".wav"), "RIFF");
}

}  // namespace

// The stock folder of these tests is an empty one unless a test fills it.
class NoiseSampleList : public ::testing::Test {
 protected:
  // The stock folder is set through a free function, not on an object, so the setting would
  // outlive the test if TearDown did not replace it.
  void SetUp() override { SetStockNoiseSampleFolder(jxtest::ScratchDir("stock").string()); }
  void TearDown() override { SetStockNoiseSampleFolder(""); }
};

TEST_F(NoiseSampleList, StoredSamplesFollowTheNoisePrintWithUserSamplesFirst) {
  // The names go in unsorted and cover each group: two "_User" names, two plain ones and
  // "NoiseSample", which the list below leaves out.
  for (const char* name : {"Default", "A_User", "B", "C_User", "NoiseSample"}) PutWave(name);
  // An additions file with the stem of a wave must not give "Default" a second entry.
  jxtest::WriteFileText(std::filesystem::path(NoiseSampleStoreFolder()) / "Default.nsa", "");
  CDSP1 companion;
  int32_t saved = 0;
  companion.AddNoisePrintEntry("NoisePrint", kNoiseSampleListId, &saved);
  EXPECT_TRUE(companion.FillNoisePrintList());
  // The hand-added "NoisePrint" keeps index 0, the "_User" names follow in alphabetical order,
  // then the plain names.
  EXPECT_EQ(Entries(companion), (std::vector<std::string>{"NoisePrint", "A_User", "C_User", "B", "Default"}));
  // A second fill adds nothing; a filter that meets no "Default" says so.
  EXPECT_TRUE(companion.FillNoisePrintList());
  // The result tells whether "Default" was met, not whether the fill worked: with "B" as filter it
  // is false, and the count stays 5.
  EXPECT_FALSE(companion.FillNoisePrintList("B"));
  EXPECT_EQ(companion.List().GetCount(), 5);
  // A user sample added later goes right after the "_User" group's head.
  companion.AddNoisePrintEntry("D_User", kNoiseSampleListId, &saved);
  // Index 1 is directly behind "NoisePrint", so a later user sample is not sorted in by name. The
  // saved index moves to the new entry.
  EXPECT_EQ(Entries(companion)[1], "D_User");
  EXPECT_EQ(saved, 1);
}

TEST_F(NoiseSampleList, TheChangedNoisePrintTakesThePlaceOfTheNoisePrint) {
  CDSP1 companion;
  // No entry has index -5, so the 0 checked further down must have been written by one of the
  // calls.
  int32_t saved = -5;
  companion.AddNoisePrintEntry("B", kNoiseSampleListId, &saved);
  companion.AddNoisePrintEntry("NoisePrint", kNoiseSampleListId, &saved);
  // "NoisePrint" is added second and still ends up first.
  EXPECT_EQ(Entries(companion), (std::vector<std::string>{"NoisePrint", "B"}));
  companion.AddNoisePrintEntry("NoisePrint*", kNoiseSampleListId, &saved);
  EXPECT_EQ(Entries(companion), (std::vector<std::string>{"NoisePrint*", "B"}));
  EXPECT_EQ(saved, 0);
  // The temporary name is never added, but selected when it is there.
  companion.AddNoisePrintEntry("NoisePrintSampleTemp", kNoiseSampleListId, &saved);
  EXPECT_EQ(companion.List().GetCount(), 2);
  EXPECT_EQ(saved, 0);
  // With the wave on disk the fill lists the temporary name behind the two entries already there,
  // so adding it now selects index 2.
  PutWave("NoisePrintSampleTemp");
  companion.FillNoisePrintList();
  companion.AddNoisePrintEntry("NoisePrintSampleTemp", kNoiseSampleListId, &saved);
  EXPECT_EQ(saved, 2);
  // A failed selection returns -1 but leaves the saved index alone, so the earlier choice
  // survives.
  EXPECT_EQ(companion.SelectNoisePrintEntry("Missing", kNoiseSampleListId, &saved), -1);
  EXPECT_EQ(saved, 2);
}

TEST_F(NoiseSampleList, StockSamplesAreListedWithTheStoredOnesAndTheirCopiesGoToTheStore) {
  // This is the same scratch folder that SetUp made the stock one, so the files land where the
  // list looks.
  const std::filesystem::path stock = jxtest::ScratchDir("stock");
  jxtest::WriteFileText(stock / "Buzz_50Hz_Bright_1.wav", "RIFF");
  jxtest::WriteFileText(stock / "Default.wav", "RIFF");
  PutWave("Default");
  CDSP1 companion;
  EXPECT_TRUE(companion.FillNoisePrintList());
  // "Default" lies in both folders but is listed once.
  EXPECT_EQ(Entries(companion), (std::vector<std::string>{"Buzz_50Hz_Bright_1", "Default"}));
  EXPECT_TRUE(NoiseSampleFileExists("Buzz_50Hz_Bright_1"));
  // The store's own sample comes before the stock one of the same name.
  EXPECT_EQ(NoiseSampleWavePath("Default"), NoiseSampleStorePath("Default", ".wav"));
  EXPECT_EQ(NoiseSampleWavePath("Buzz_50Hz_Bright_1"), (stock / "Buzz_50Hz_Bright_1.wav").string());
  // The copy takes its stem from the stock file but its folder from the store.
  EXPECT_EQ(ResampledNoiseSamplePath(NoiseSampleWavePath("Buzz_50Hz_Bright_1"), 48000),
            NoiseSampleStoreFolder() + "Resam/Buzz_50Hz_Bright_1#48kHz.wav");
}

TEST(NoiseSampleStore, ResampledCopiesAreNamedByTheirRateAndShowAsTheirSample) {
  const std::string sample = NoiseSampleStorePath("Default", ".wav");
  const std::string folder = NoiseSampleStoreFolder();
  EXPECT_EQ(folder, (jxtest::HomeDir() / "NoisePrintSamples").string() + "/");
  struct Case {
    int32_t rate;
    const char* name;
  };
  // The rate is cut to whole kilohertz and padded to two digits: 22050 gives 22, 44100 gives 44
  // and 8000 gives 08.
  for (const Case& c : {Case{22050, "Default#22kHz.wav"}, Case{48000, "Default#48kHz.wav"},
                        Case{44100, "Default#44kHz.wav"}, Case{8000, "Default#08kHz.wav"}}) {
    EXPECT_EQ(ResampledNoiseSamplePath(sample, c.rate), folder + "Resam/" + c.name);
    // The stem drops ".wav", and the shown name then drops the part from "#" on, so
    // "Default#22kHz" shows as "Default".
    EXPECT_EQ(NoisePrintShownName(std::filesystem::path(c.name).stem().string()), "Default");
  }
  EXPECT_EQ(StockNoiseSampleName(kFallbackNoiseSampleRow), std::string("Buzz_50Hz_Bright_1"));
  // The result is a row number, so a row inserted ahead of this one in the stock table would shift
  // it. An unknown name gives -1.
  EXPECT_EQ(FindStockNoiseSample("Mains_Humm_60Hz"), 14);
  EXPECT_EQ(FindStockNoiseSample("None"), -1);
}

// The additions file, as docs/file-formats.md gives it: INI text, CR LF line
// ends, section "NoiseSampleAdditions", keys in this order.
TEST(NoiseSampleAdditions, AreWrittenAsDocumentedAndReadBackAsIntegers) {
  const std::string path = NoiseSampleStorePath("Default", ".nsa");
  // The values stand in the order of the file's keys. 37.56 is there to show rounding to one
  // decimal, 37.6, and 1.9 to show that a flag is cut to 1 instead of rounded to 2.
  const float values[kAdditionKeys] = {50.0f, 12.5f, 37.56f, 1.9f, 0.0f};
  ASSERT_TRUE(WriteNoiseSampleAdditions(path, values));
  EXPECT_EQ(jxtest::ReadFileText(path),
            "[NoiseSampleAdditions]\r\nNoiseLevel=50.0\r\nNoiseReduction=12.5\r\nHumNoiseRatio=37.6\r\n"
            "CamcorderNoiseFlag=1\r\nLanguageOptimizedFlag=0\r\n");

  // A hand-made file: another section stays, 37.5 reads 37, a missing key 0.
  jxtest::WriteFileText(path,
                        "[Other]\nNoiseLevel=99\n[NoiseSampleAdditions]\nNoiseLevel=37.5\nNoiseReduction= 12\n"
                        "CamcorderNoiseFlag=1\nLanguageOptimizedFlag=x\n");
  // Starting at -1 shows that the zeros for the missing HumNoiseRatio and the non-numeric "x" are
  // really written by the read.
  int32_t read[kAdditionKeys] = {-1, -1, -1, -1, -1};
  ASSERT_TRUE(ReadNoiseSampleAdditions(path, read));
  EXPECT_EQ(std::vector<int32_t>(read, read + kAdditionKeys), (std::vector<int32_t>{37, 12, 0, 1, 0}));
  // Writing over an existing file replaces its own section only; the foreign one keeps even its
  // bare LF line ends.
  ASSERT_TRUE(WriteNoiseSampleAdditions(path, values));
  EXPECT_NE(jxtest::ReadFileText(path).find("[Other]\nNoiseLevel=99\n"), std::string::npos);
  // No file: nothing is read.
  EXPECT_FALSE(ReadNoiseSampleAdditions(NoiseSampleStorePath("Nothing", ".nsa"), read));
}

TEST(NoiseSampleNames, ATypedNameIsCleanedOrRefusedAndNeverLeavesTheStore) {
  struct Case {
    const char* typed;
    const char* cleaned;  // null: refused
  };
  const std::string longName(300, 'n');
  // Separators and leading dots go, while inner spaces stay. A name with nothing left, such as " .
  // ", is refused.
  const Case cases[] = {
      {"../x", "x"},     {"a/b", "ab"},         {"..", nullptr},        {"/", nullptr},
      {"", nullptr},     {".hidden", "hidden"}, {"..\\..\\y", "y"},     {"My Hum_User", "My Hum_User"},
      {"a/../../b", "ab"}, {" . ", nullptr},    {longName.c_str(), nullptr},
  };
  for (const Case& c : cases) {
    // The "?" makes sure that a refusal empties the output instead of leaving it untouched.
    std::string out = "?";
    const bool ok = CleanNoiseSampleName(c.typed, &out);
    // This compares pointers, not text, which works because the table holds the very pointer
    // longName returns. The long name is cut to the maximum and accepted, so its null entry does
    // not mean refused here.
    if (c.typed == longName.c_str()) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(out.size(), kNoiseSampleNameMax);
      continue;
    }
    EXPECT_EQ(ok, c.cleaned != nullptr) << c.typed;
    EXPECT_EQ(out, c.cleaned ? c.cleaned : "") << c.typed;
    if (ok) {
      // weakly_canonical resolves ".." and links even where the file does not exist, so a name
      // that climbed out would show a different parent folder.
      const auto file = std::filesystem::weakly_canonical(NoiseSampleStorePath(out, ".wav"));
      EXPECT_EQ(file.parent_path(), std::filesystem::weakly_canonical(jxtest::HomeDir() / "NoisePrintSamples"));
    }
  }
}

TEST(NoisePrintLength, IsHeldToItsRangeAndTheAnalysisToTwiceTheSeconds) {
  // The second argument is held between 1000 and 25000, and its fraction is dropped. With 1.0 as
  // the first argument the upper limit falls to 2500.
  EXPECT_EQ(NoisePrintLengthTenths(0.0f, 400.0f), 1000);
  EXPECT_EQ(NoisePrintLengthTenths(0.0f, 30000.0f), 25000);
  EXPECT_EQ(NoisePrintLengthTenths(1.0f, 30000.0f), 2500);
  EXPECT_EQ(NoisePrintLengthTenths(0.0f, 4321.9f), 4321);
  // The length counts tenths of a millisecond: 2500 is 0.25 seconds, which at 48000 Hz makes 12000
  // samples.
  EXPECT_EQ(NoisePrintSampleCount(48000, 2500), 12000);
  // Twice 2 seconds at 44100 Hz is 176400 samples. Twice 20 seconds would be 1764000, more than
  // the 441000 there are, so the whole length is used, as it is for 0 seconds.
  EXPECT_EQ(NoiseAnalysisLength(441000, 44100, 2.0f), 176400);
  EXPECT_EQ(NoiseAnalysisLength(441000, 44100, 20.0f), 441000);
  EXPECT_EQ(NoiseAnalysisLength(441000, 44100, 0.0f), 441000);
}

TEST(NoisePrintCompanion, EveryEngineGetsItsOwnAndDeletesItWithItself) {
  // This has to come before the engines are built, since they hold their companion as soon as they
  // are constructed.
  InstallNoisePrintCompanion();
  auto* a = new CFFTMBFX(kEngineCompound, 1, 1, 2048);
  auto* b = new CFFTMBFX(kEngineCompound, 2, 1, 2048);
  auto* ca = dynamic_cast<CDSP1*>(a->m_pNoiseDialog);
  auto* cb = dynamic_cast<CDSP1*>(b->m_pNoiseDialog);
  ASSERT_NE(ca, nullptr);
  ASSERT_NE(cb, nullptr);
  EXPECT_NE(ca, cb);
  EXPECT_EQ(ca->engine, a);
  EXPECT_EQ(ca->m_pWorkProject, nullptr);
  EXPECT_EQ(ca->m_pOwnNoisePrintSample, nullptr);
  delete a;  // deletes its companion (the leak checker would see it otherwise)
  delete b;
  // The maker is shared by all engines, so it is cleared to keep later tests from getting
  // companions too.
  SetSpectralCompanionMaker(nullptr);
}

TEST(NoisePrintCompanion, PreparingForTheDenoiserSetsTheClassicViewAndForcesTheNextAnalysis) {
  InstallNoisePrintCompanion();
  CFFTMBFX engine(kEngineCompound, 1, 1, 2048);
  auto* companion = dynamic_cast<CDSP1*>(engine.m_pNoiseDialog);
  ASSERT_NE(companion, nullptr);
  engine.AllocateSpectrumViewRecords();
  // A reference into the engine's own records, so the checks below see what PrepareForEffect
  // writes there.
  SpectrumViewSettings& classic = engine.ViewRecords()->classic;
  // Each value set from here to the call differs from the one expected afterwards, so a field that
  // PrepareForEffect skipped would fail its check.
  classic.Mode = 3;
  classic.Filter_Precision = 1;
  classic.Edit_Mode = 2;
  classic.Number_Figures = 5;
  engine.m_pDenoiseState->NeedsAnalysis = 0;
  companion->m_savedListIndex = 4;
  engine.ViewRecords()->scale.ZoomFactor = 3.0f;
  engine.ViewRecords()->scale.Stroke[500] = 40.0f;
  engine.ViewRecords()->classicLayout.main = ViewRect16{1, 2, 300, 200};
  ProcessingEnabledFlag = 0;
  ASSERT_NE(engine.m_pDenoiseCurves, nullptr);
  *engine.m_pDenoiseCurves = DenoiseCurves{7, 7, 9, 0, 0};
  companion->PrepareForEffect();
  // The denoiser's levels and smoothing width start as its effect starts them.
  EXPECT_EQ(engine.m_pDenoiseCurves->rise, 1);
  EXPECT_EQ(engine.m_pDenoiseCurves->fall, 10);
  EXPECT_EQ(engine.m_pDenoiseCurves->frequencyWidth, 1);
  EXPECT_EQ(classic.Mode, 1);
  EXPECT_EQ(classic.Filter_Precision, 3);
  EXPECT_EQ(classic.Edit_Mode, 3);
  EXPECT_EQ(classic.Number_Figures, 2);
  EXPECT_EQ(engine.m_pDenoiseState->NeedsAnalysis, 1);
  EXPECT_EQ(engine.m_pDenoiseState->LastPassResolution, -100);
  EXPECT_EQ(engine.m_pDenoiseState->LastPassPrecision[0], -100);
  EXPECT_EQ(engine.m_pDenoiseState->ResolutionChoice, 2);
  const DenoiseCurves& tuning = *engine.m_pDenoiseCurves;
  EXPECT_EQ(std::vector<int16_t>(tuning.furtherLevels, tuning.furtherLevels + 4), (std::vector<int16_t>{-65, 12, 40, 90}));
  EXPECT_EQ(tuning.lastValue, 0);
  EXPECT_EQ(engine.m_noiseAnalysis.AnalyseRangeFlag, 1);
  EXPECT_EQ(engine.m_noiseAnalysis.UpdateLevelRange, 1);
  EXPECT_EQ(ProcessingEnabledFlag.load(), 1);
  EXPECT_EQ(engine.ViewRecords()->scale.ZoomFactor, 0.0f);
  // The classic view's layout starts again, its stroke empty.
  EXPECT_EQ(engine.ViewRecords()->classicLayout.main.top, 10);
  EXPECT_EQ(engine.ViewRecords()->classicLayout.main.right, 0);
  EXPECT_EQ(engine.ViewRecords()->scale.Stroke[500], 0.0f);
  // No arrangement in the mixer: no work project and a rate of 1.
  EXPECT_EQ(companion->m_pWorkProject, nullptr);
  EXPECT_EQ(engine.ViewRecords()->scale.SampleRate, 1);
  companion->RefreshNoisePrintChoice();
  // The saved index was set to 4 above, so the refresh must have brought it back to 0.
  EXPECT_EQ(companion->m_savedListIndex, 0);
  SetSpectralCompanionMaker(nullptr);
}
