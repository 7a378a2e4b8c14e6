// The commands and dialogs the audio cleaning members offer the spectral
// dialogs: the FFT filter's dialog opened through the filter on its
// compound's engine, the filter's analysis of the object it is on, and the
// denoiser's preset files through its commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "audio/MovieFixture.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "audio/mixer/MixerProject.h"
#include "core/system/Requesters.h"
#include "dsp/blockfun/BlockFun.h"
#include "dsp/dialogs/SpectralEffectDialog.h"
#include "dsp/effects/SpectralEffects.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/noise/NoisePrintCompanion.h"
#include "dsp/noise/NoiseSampleLoad.h"
#include "dsp/noise/NoiseSampleStore.h"
#include "formats/services/FormatServices.h"
#include "model/insert/InsertServices.h"
#include "model/records/ProjectStoreServices.h"
#include "project/load/ProjectFiles.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "support/ByteWriter.h"
#include "support/ModelServiceSets.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "model/records/Markers.h"
#include "model/records/ShellServices.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/ModalSteps.h"
#include "support/TestSupport.h"

namespace audiotest {
namespace {

// A dialog object that records what the wrapper did with it.
struct DialogLog {
  int32_t made = 0;
  int32_t variant = 0;
  int32_t first = -1, second = -1;
  int32_t resultWhileRunning = -1;
  int32_t startedWhileRunning = -1;
  int32_t oks = 0, destroyed = 0, deleted = 0;
  bool answerOk = false;
};
DialogLog g_log;
ProjektInfo* const kDialogProject = reinterpret_cast<ProjektInfo*>(0x1000);

class RecordedDialog : public CSpectralDialogObject {
 public:
  RecordedDialog(int32_t variant, CFFTMBFX* engine, bool window) : variant_(variant), engine_(engine), window_(window) {}
  ~RecordedDialog() override { ++g_log.deleted; }
  int32_t Variant() const override { return variant_; }
  bool HasWindow() const override { return window_; }
  bool IsVisible() const override { return window_; }
  void SendOk() override { ++g_log.oks; }
  void DestroyDialogWindow() override {
    ++g_log.destroyed;
    window_ = false;
  }
  void TakeRequestValues(int32_t first, int32_t second) override {
    g_log.first = first;
    g_log.second = second;
  }
  ProjektInfo* Project() const override { return kDialogProject; }
  bool RunModal() override {
    g_log.resultWhileRunning = engine_->m_nDialogResult;
    g_log.startedWhileRunning = engine_->m_pOptions->started;
    return g_log.answerOk;
  }

 private:
  int32_t variant_;
  CFFTMBFX* engine_;
  bool window_;
};

CSpectralDialogObject* MakeRecordedDialog(int32_t variant, ProjektInfo*, CFFTMBFX* engine) {
  ++g_log.made;
  g_log.variant = variant;
  return new RecordedDialog(variant, engine, false);
}

class CleaningCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = DialogLog{};
    InstallAudioEffectTypes();
    InstallSpectralEffectTypes();
    compound_ = dynamic_cast<CCompoundDenoisDehiss*>(CreateAudioEffect(203, nullptr, 0));
    ASSERT_NE(compound_, nullptr);
    filter_ = dynamic_cast<CVirtualFFT_Filter*>(compound_->Filter());
    ASSERT_NE(filter_, nullptr);
  }
  void TearDown() override {
    SetSpectralDialogMaker(nullptr);
    if (compound_) compound_->CloseEffect();
  }
  CFFTMBFX* Engine() { return compound_->BlockFun() ? compound_->BlockFun()->Engine() : nullptr; }
  CCompoundDenoisDehiss* compound_ = nullptr;
  CVirtualFFT_Filter* filter_ = nullptr;
};

}  // namespace

TEST_F(CleaningCommands, TheFilterOpensItsDialogOnTheCompoundsEngineUnlessAnotherDialogHoldsIt) {
  struct Case {
    const char* name;
    bool maker;
    bool answerOk;
    bool hold;
    int32_t result;
    int32_t made;
  } cases[] = {
      {"ended with OK", true, true, false, 2, 1},
      {"ended otherwise", true, false, false, 3, 1},
      {"the noise dialog holds the engine", true, true, true, 3, 0},
      {"no dialog can be made", false, true, false, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    g_log.answerOk = c.answerOk;
    SetSpectralDialogMaker(c.maker ? &MakeRecordedDialog : nullptr);
    ASSERT_EQ(compound_->CreateFXObject(), 1);
    CFFTMBFX* e = Engine();
    ASSERT_NE(e, nullptr);
    if (c.hold) compound_->BlockFun()->BeginDialogHold();
    ProjektInfo* project = nullptr;
    FilterDialogRequest request;
    request.first = 7;
    request.second = 9;
    request.project = &project;
    request.dialogResult = 5;
    request.oneShot = 1;
    EXPECT_EQ(filter_->OpenPropertyDialog(&request), c.result);
    EXPECT_EQ(request.oneShot, 0);
    EXPECT_EQ(g_log.made, c.made);
    if (c.made) {
      EXPECT_EQ(g_log.variant, 956);
      EXPECT_EQ(g_log.first, 7);
      EXPECT_EQ(g_log.second, 9);
      EXPECT_EQ(project, kDialogProject);
      // The dialog runs on a started engine with the request's result word,
      // which is cleared after it.
      EXPECT_EQ(g_log.resultWhileRunning, 5);
      EXPECT_EQ(g_log.startedWhileRunning, 1);
      EXPECT_EQ(e->m_nDialogResult, 0);
      EXPECT_NE(e->m_pSpectralDialog, nullptr);
    } else {
      EXPECT_EQ(project, nullptr);
      EXPECT_EQ(e->m_pSpectralDialog, nullptr);
    }
    if (c.hold) compound_->BlockFun()->EndDialogHold();
  }
}

TEST_F(CleaningCommands, AKeptDialogOfTheFilterLayoutIsReusedAndOneOfAnotherIsClosedFirst) {
  SetSpectralDialogMaker(&MakeRecordedDialog);
  ASSERT_EQ(compound_->CreateFXObject(), 1);
  CFFTMBFX* e = Engine();
  // The dehisser's dialog left open: it is told OK, closed and deleted.
  e->m_pSpectralDialog = new RecordedDialog(955, e, true);
  EXPECT_EQ(filter_->OpenPropertyDialog(nullptr), 3);
  EXPECT_EQ(g_log.oks, 1);
  EXPECT_EQ(g_log.destroyed, 1);
  EXPECT_EQ(g_log.deleted, 1);
  EXPECT_EQ(g_log.made, 1);
  CSpectralDialogObject* kept = e->m_pSpectralDialog;
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Variant(), 956);
  // The filter's own dialog is run again as it is.
  EXPECT_EQ(filter_->OpenPropertyDialog(nullptr), 3);
  EXPECT_EQ(g_log.made, 1);
  EXPECT_EQ(e->m_pSpectralDialog, kept);
  // The members' dialogs need a compound owner.
  auto* lone = new CVirtualFFT_Filter(nullptr, false);
  EXPECT_EQ(lone->OpenPropertyDialog(nullptr), -2);
  lone->CloseEffect();
}

TEST_F(CleaningCommands, TheFilterDialogShowsModallyOnTheEnginesSpectrumViewAndStaysWithTheEngine) {
  JxUseManualClock(true);
  InstallSpectralDialogMaker();
  ASSERT_EQ(compound_->CreateFXObject(), 1);
  CFFTMBFX* e = Engine();
  ASSERT_NE(e->ViewRecords(), nullptr);
  bool shown = false, filterView = false;
  jxtest::ModalSteps::Arm({[&](HWND d) {
    shown = d && IsWindowVisible(d);
    filterView = e->ViewRecords()->dialog.EffectMode == 1;
    PostMessage(d, WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_EQ(filter_->OpenPropertyDialog(nullptr), 3);
  jxtest::ModalSteps::Disarm();
  JxUseManualClock(false);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(filterView);
  ASSERT_NE(e->m_pSpectralDialog, nullptr);
  EXPECT_EQ(e->m_pSpectralDialog->Variant(), 956);
  EXPECT_FALSE(e->m_pSpectralDialog->HasWindow());
}

TEST_F(CleaningCommands, ALevelOrMixChangeOfTheFilterReachesTheEngineAtOnceOrWhilePlayingBeforeTheNextBlock) {
  ASSERT_EQ(compound_->CreateFXObject(), 1);
  CFFTMBFX* e = Engine();
  EXPECT_EQ(compound_->ApplyReconfigure(), 0);
  filter_->SetEffectOn(true, true, false);
  // The filter's view is open: the level figure scales its curve.
  EXPECT_EQ(filter_->UserCommand(3, nullptr), -1);
  EXPECT_EQ(e->m_pOptions->filterSelector, 1);
  EXPECT_EQ(e->m_pOptions->busy[2], 1);
  e->ViewRecords()->effect.Resolution = 2048;
  e->ViewRecords()->draw.FftSize = 2048;
  filter_->SetParameterValueById(17, 300.0f, true, false);  // "scrolly" changes nothing
  EXPECT_EQ(filter_->GetParameterFloatBuffer(10, 2048)[100], 1.0f);
  // While the compound plays, the change waits for its next block.
  compound_->SetStateFlag(EFFECT_LOCAL_PLAYING);
  filter_->SetParameterValueById(7, -6.0f, true, false);  // "vol2"
  EXPECT_EQ(filter_->GetParameterFloatBuffer(10, 2048)[100], 1.0f);  // not before the block
  EXPECT_EQ(compound_->ApplyReconfigure(), 0);
  compound_->ClearStateFlag(EFFECT_LOCAL_PLAYING);
  // The display's level law: a figure below 0 dB counts one dB lower.
  EXPECT_NEAR(filter_->GetParameterFloatBuffer(10, 2048)[100], std::pow(10.0, -7.0 / 20.0), 1e-4);
  // Not playing, it is applied at once.
  filter_->SetParameterValueById(7, -12.0f, true, false);
  EXPECT_NEAR(filter_->GetParameterFloatBuffer(10, 2048)[100], std::pow(10.0, -13.0 / 20.0), 1e-4);
  EXPECT_EQ(filter_->UserCommand(4, nullptr), -1);
  EXPECT_EQ(e->m_pOptions->busy[2], 0);
}

TEST_F(CleaningCommands, TheDenoisersPresetCommandsReadSaveAndDeleteNrdFiles) {
  ScriptedRequesters requesters;
  CAudioEffect* denoiser = compound_->Denoiser();
  jxtest::WriteFileText(std::filesystem::path(NoiseSampleStoreFolder()) / "Hum.wav", "RIFF");
  const auto folder = jxtest::ScratchDir("denoiser-commands");
  const std::string preset = (folder / "Hum.nrd").string();
  jxtest::WriteFileText(preset, "[Denoising]\r\nStrength=70.0\r\nMixBex50=20.0\r\nNoiseSample=Hum\r\n");
  // Reading names its file: a missing one is not asked for.
  const std::string missing = (folder / "none.nrd").string();
  EXPECT_EQ(denoiser->UserCommand(9, const_cast<char*>(missing.c_str())), -2);
  EXPECT_TRUE(requesters.Shown().empty());
  EXPECT_EQ(denoiser->UserCommand(9, const_cast<char*>(preset.c_str())), 0);
  EXPECT_EQ(denoiser->GetParameterValueById(0), 70.0f);
  EXPECT_EQ(denoiser->GetParameterValueById(1), 20.0f);
  denoiser->SetParameterValueById(0, 40.0f, false, false);
  EXPECT_EQ(denoiser->UserCommand(6, const_cast<char*>(preset.c_str())), 0);
  EXPECT_EQ(denoiser->GetParameterValueById(0), 70.0f);
  // Saving asks for the file and writes the denoiser's noise-print name.
  denoiser->UserCommand(1, const_cast<char*>("Hum"));
  denoiser->SetParameterValueById(0, 33.0f, false, false);
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(folder / "Mine").string()}, 0}});
  EXPECT_EQ(denoiser->UserCommand(7, const_cast<char*>("")), 0);
  const std::string saved = (folder / "Mine.nrd").string();
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_NE(jxtest::ReadFileText(saved).find("NoiseSample=Hum"), std::string::npos);
  denoiser->SetParameterValueById(0, 90.0f, false, false);
  EXPECT_EQ(denoiser->UserCommand(9, const_cast<char*>(saved.c_str())), 0);
  EXPECT_EQ(denoiser->GetParameterValueById(0), 33.0f);
  // Deleting asks first.
  requesters.QueueAnswer(1);
  EXPECT_EQ(denoiser->UserCommand(8, const_cast<char*>(saved.c_str())), 0);
  EXPECT_FALSE(std::filesystem::exists(saved));
  EXPECT_EQ(denoiser->UserCommand(8, const_cast<char*>(saved.c_str())), -2);
  EXPECT_EQ(denoiser->UserCommand(6, nullptr), -2);
}

}  // namespace audiotest

namespace audiotest {
namespace {

ProjektInfo*& ActiveProject() {
  static ProjektInfo* project = nullptr;
  return project;
}

class FilterObjectAnalysis : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    InstallAudioEffectTypes();
    InstallSpectralEffectTypes();
    InstallAudioEffectChainServices();
  }
  void TearDown() override {
    ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = nullptr; });
    ActiveProject() = nullptr;
    if (object_) FreeObjectAudioFX(object_);
    MovieTest::TearDown();
    UninstallAudioEffectChainServices();
  }
  void MakeActive() {
    ActiveProject() = movie_;
    ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = [] { return ActiveProject(); }; });
  }
  PlayListEntry* object_ = nullptr;
};

}  // namespace

TEST_F(FilterObjectAnalysis, TheFilterAnalysesTheObjectItIsOnAndTakesTheAnalysisAsItsCurve) {
  // A 3 kHz tone at a quarter of full scale on both channels.
  const int32_t length = kRate;
  std::vector<int16_t> stereo;
  for (int32_t i = 0; i < length; ++i) {
    const auto v = static_cast<int16_t>(8192.0 * std::sin(2.0 * M_PI * 3000.0 * i / kRate));
    stereo.insert(stereo.end(), {v, v});
  }
  ASSERT_TRUE(NewMovie(1, length));
  object_ = AddObject(0, 0, length, NewSource("tone", stereo, 2), 0);
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  auto* compound = dynamic_cast<CCompoundDenoisDehiss*>(CreateAudioEffect(203, nullptr, 0));
  ASSERT_NE(compound, nullptr);
  ASSERT_GT(static_cast<CAudioEffChain*>(GetObjectChain(object_, 0))->AddEffect(compound), -1);
  CAudioEffect* filter = compound->Filter();

  // Not the active project: nothing to analyse.
  EXPECT_EQ(filter->UserCommand(5, nullptr), -2);
  MakeActive();
  ASSERT_EQ(filter->UserCommand(5, nullptr), 0);
  const float* shown = filter->GetParameterFloatBuffer(13, 2048);
  ASSERT_NE(shown, nullptr);
  // The tone's bin (3000 Hz at 2048 points of 48 kHz: 128) stands far above the rest;
  // a Hann window's peak of a sine of amplitude A is A·N/4, scaled by 100/N.
  const int32_t bin = static_cast<int32_t>(std::lround(3000.0 * 2048 / kRate));
  EXPECT_NEAR(shown[bin], 8192.0 / 4.0 * 100.0, 8192.0 / 4.0 * 100.0 * 0.2);
  EXPECT_LT(shown[bin + 20], shown[bin] / 1000.0f);
  EXPECT_EQ(filter->GetParameterValueById(29), 1.0f);  // "specsimflag"
  // Command 6 takes the analysis as the engine's filter curve, which a
  // started engine has.
  EXPECT_EQ(filter->UserCommand(6, nullptr), -2);
  const std::vector<float> analysis(shown, shown + 2048);
  compound->BlockFun()->BeginDialogHold();
  ASSERT_EQ(filter->UserCommand(6, nullptr), 0);
  compound->BlockFun()->EndDialogHold();
  shown = analysis.data();
  SpectralFrameSpectra* f = compound->BlockFun()->Engine()->m_pFrameSpectra;
  ASSERT_NE(f->arrays[kFilterCurve], nullptr);
  EXPECT_EQ(f->arrays[kFilterCurve][bin], shown[bin]);
  EXPECT_EQ(f->arrays[kFilterCurve][bin + 20], shown[bin + 20]);

  // A preset learnt from the analysed object: the analysis runs again after
  // the question whether a start cursor this close to the object's end (less
  // than 20 seconds of it follow) is meant; No analyses nothing and says
  // nothing more.
  const std::string preset = (jxtest::ScratchDir("filter-presets") / "Tone.frf").string();
  char path[260] = {};
  std::snprintf(path, sizeof(path), "%s", preset.c_str());
  ASSERT_EQ(filter->UserCommand(8, path), 0);
  ScriptedRequesters requesters;
  EXPECT_EQ(filter->UserCommand(7, path), -2);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text,
            "The start cursor is not in the range of the object to be analyzed!\nDo you wish to continue?");
  EXPECT_EQ(requesters.Shown()[0].type & RequesterBox::kDefaultButtonMask, RequesterBox::kDefaultButton2);
  requesters.Clear();
  requesters.QueueAnswer(RequesterBox::kIdYes);
  EXPECT_EQ(filter->UserCommand(7, path), -2);  // analysed; the learning is not defined
  EXPECT_EQ(requesters.Shown().size(), 1u);
  // A shortened object still analyses its source from the cursor on.
  object_->ple_EndSample = object_->ple_StartSample + 1000;
  EXPECT_EQ(filter->UserCommand(5, nullptr), 0);
  EXPECT_EQ(requesters.Shown().size(), 1u);
  // A source stretch shorter than one frame says so.
  object_->ple_StartSample = length - 1000;
  requesters.QueueAnswer(RequesterBox::kIdYes);
  EXPECT_EQ(filter->UserCommand(7, path), -2);
  ASSERT_EQ(requesters.Shown().size(), 3u);
  EXPECT_EQ(requesters.Shown()[2].text, "There was an error on analysing the actual audio object.");
  EXPECT_EQ(filter->UserCommand(5, nullptr), -2);
  ASSERT_EQ(requesters.Shown().size(), 4u);
  EXPECT_EQ(requesters.Shown()[3].text, "There was an error on analysing the audio object.");
}

// The analysed stretch starts at the source position under the start
// cursor: a source of 3 kHz for its first second and 6 kHz for its second
// shows only 6 kHz from a cursor in the second second.
TEST_F(FilterObjectAnalysis, TheAnalysisStartsAtTheStartCursor) {
  const int32_t length = 2 * kRate;
  std::vector<int16_t> mono;
  for (int32_t i = 0; i < length; ++i)
    mono.push_back(static_cast<int16_t>(8192.0 * std::sin(2.0 * M_PI * (i < kRate ? 3000.0 : 6000.0) * i / kRate)));
  ASSERT_TRUE(NewMovie(1, length));
  object_ = AddObject(0, 0, length, NewSource("two tones", mono, 1), 0);
  ASSERT_TRUE(InitObjectAudioFX(object_, nullptr, -1));
  auto* compound = dynamic_cast<CCompoundDenoisDehiss*>(CreateAudioEffect(203, nullptr, 0));
  ASSERT_NE(compound, nullptr);
  ASSERT_GT(static_cast<CAudioEffChain*>(GetObjectChain(object_, 0))->AddEffect(compound), -1);
  CAudioEffect* filter = compound->Filter();
  MakeActive();
  const int32_t low = static_cast<int32_t>(std::lround(3000.0 * 2048 / kRate)), high = 2 * low;
  struct Case {
    int32_t cursor;
    bool lowShown;
  };
  for (const Case& c : {Case{0, true}, Case{kRate + kRate / 10, false}}) {
    SetStartMarkerPos(movie_, c.cursor, false);
    ASSERT_EQ(filter->UserCommand(5, nullptr), 0) << c.cursor;
    const float* shown = filter->GetParameterFloatBuffer(13, 2048);
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(shown[high], 8192.0f / 4.0f * 100.0f * 0.3f) << c.cursor;
    if (c.lowShown)
      EXPECT_GT(shown[low], 8192.0f / 4.0f * 100.0f * 0.3f) << c.cursor;
    else
      EXPECT_LT(shown[low], shown[high] / 100.0f) << c.cursor;
  }
}

}  // namespace audiotest

namespace audiotest {
namespace {

// A mono 16-bit wave file of white noise at -40 dBFS.
void WriteNoiseWave(const std::filesystem::path& file, int32_t rate, int32_t frames) {
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 328.0);
  jxtest::ByteWriter w;
  const uint32_t bytes = static_cast<uint32_t>(frames * 2);
  w.Id("RIFF").U32(36 + bytes).Id("WAVE").Id("fmt ").U32(16).U16(1).U16(1).U32(rate).U32(rate * 2).U16(2).U16(16);
  w.Id("data").U32(bytes);
  for (int32_t i = 0; i < frames; ++i) w.U16(static_cast<uint16_t>(static_cast<int16_t>(std::lrint(noise(random)))));
  jxtest::WriteFileBytes(file, w.bytes());
}

class DenoiserNoisePrints : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    saved_ = ProjectStoreServiceSlot().Get();
    savedInsert_ = SetInsertServices(InsertServices{});
    savedModel_ = CurrentModelServiceSets();
    InstallFormatServices();
    InstallProjectFileServices();
    InstallNoisePrintCompanion();
    InstallAudioEffectTypes();
    InstallSpectralEffectTypes();
    const std::filesystem::path store = NoiseSampleStoreFolder();
    WriteNoiseWave(store / "Hiss.wav", 48000, 24000);
    WriteNoiseWave(store / "Hum_User.wav", 48000, 24000);
    compound_ = dynamic_cast<CCompoundDenoisDehiss*>(CreateAudioEffect(203, nullptr, 0));
    denoiser_ = dynamic_cast<CVirtualDenoiser*>(compound_->Denoiser());
    denoiser_->SetProperty(1, 48000);
  }
  void TearDown() override {
    compound_->CloseEffect();
    SetSpectralCompanionMaker(nullptr);
    ProjectStoreServiceSlot().Update([&](ProjectStoreServices& s) { s = saved_; });
    SetInsertServices(savedInsert_);
    ExchangeModelServiceSets(savedModel_);
    MovieTest::TearDown();
  }
  ProjectStoreServices saved_;
  InsertServices savedInsert_;
  ModelServiceSets savedModel_;
  CCompoundDenoisDehiss* compound_ = nullptr;
  CVirtualDenoiser* denoiser_ = nullptr;
};

}  // namespace

TEST_F(DenoiserNoisePrints, TheDenoisersPresetsAreTheStoredNoisePrintsAndAChosenOneIsTakenAtOnceOrWhilePlayingBeforeTheNextBlock) {
  std::vector<std::string> names;
  for (const char* name = denoiser_->GetFirstPresetName(); name && *name; name = denoiser_->GetNextPresetName(nullptr))
    names.push_back(name);
  ASSERT_NE(denoiser_->GetNoiseDialog(), nullptr);
  const auto hiss = std::find(names.begin(), names.end(), "Hiss");
  ASSERT_NE(hiss, names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Hum_User"), names.end());
  const int32_t index = static_cast<int32_t>(hiss - names.begin());
  EXPECT_EQ(denoiser_->GetPresetName(index), std::string("Hiss"));

  const float* print = denoiser_->GetParameterFloatBuffer(11, 2049);
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print[100], 0.0f);
  EXPECT_EQ(denoiser_->ApplyPreset(index, 0), 0);  // taken at once: nothing plays
  // White noise at -40 dBFS analysed through a window: a flat print well
  // above the empty one.
  EXPECT_GT(print[100], 1.0f);
  EXPECT_GT(print[700], 1.0f);
  int32_t current = -2;
  EXPECT_STREQ(denoiser_->GetCurrentPresetName(&current), "Hiss");
  EXPECT_EQ(current, index);
  EXPECT_EQ(denoiser_->GetCurrentNoisePrintIndex(), index);
  char shown[260] = {};
  denoiser_->GetParameterString(shown, 35, sizeof(shown));
  EXPECT_STREQ(shown, "Hiss");
  // Chosen by name, quietly: the list follows, the print stays.
  denoiser_->SelectNoisePrint(-1, "Hum_User", true);
  EXPECT_EQ(denoiser_->GetPresetName(denoiser_->GetCurrentNoisePrintIndex()), std::string("Hum_User"));
  EXPECT_EQ(compound_->ApplyReconfigure(), 0);
  EXPECT_STREQ(denoiser_->GetCurrentPresetName(nullptr), "Hiss");
  // Chosen while the compound plays: taken before its next block.
  compound_->SetStateFlag(EFFECT_LOCAL_PLAYING);
  denoiser_->SelectNoisePrint(-1, "Hum_User", false);
  denoiser_->GetParameterString(shown, 35, sizeof(shown));
  EXPECT_STREQ(shown, "Hiss") << "not before the block";
  EXPECT_EQ(compound_->ApplyReconfigure(), 0);
  compound_->ClearStateFlag(EFFECT_LOCAL_PLAYING);
  denoiser_->GetParameterString(shown, 35, sizeof(shown));
  EXPECT_STREQ(shown, "Hum_User");

  // The noise dialog's switches: the denoiser's bypass and the removed noise
  // heard instead of the cleaned sound.
  EXPECT_TRUE(denoiser_->HasNoiseSample());
  EXPECT_FALSE(denoiser_->IsInverseMode());
  // A change of the inverse brings the work project's window forward first.
  static std::vector<std::pair<ProjektInfo*, bool>> activated;
  static CDSP1* noise;
  activated.clear();
  noise = denoiser_->GetNoiseDialog();
  ASSERT_NE(noise, nullptr);
  ProjektInfo work{};
  ProjektInfo* const workBefore = std::exchange(noise->m_pWorkProject, &work);
  const ShellServices shellBefore = ShellServiceSlot().Get();
  ShellServiceSlot().Update([](ShellServices& s) {
    s.activateProjektWindow = [](ProjektInfo* p) { activated.emplace_back(p, noise->IsInverse()); };
  });
  denoiser_->SetInverseMode(true);
  EXPECT_TRUE(denoiser_->IsInverseMode());
  EXPECT_EQ(denoiser_->GetParameterValueById(12), 1.0f);  // "RemovedNoiseFlag"
  denoiser_->SetInverseMode(false);
  EXPECT_EQ(denoiser_->GetParameterValueById(12), 0.0f);
  const std::vector<std::pair<ProjektInfo*, bool>> expected{{&work, false}, {&work, true}};
  EXPECT_EQ(activated, expected);
  ShellServiceSlot().Exchange(shellBefore);
  noise->m_pWorkProject = workBefore;
  denoiser_->SetDenoiserActive(false);
  EXPECT_TRUE(denoiser_->IsEffectBypassed(false));
  denoiser_->SetDenoiserActive(true);
  EXPECT_FALSE(denoiser_->IsEffectBypassed(false));
  // The held sample becomes the store's default.
  EXPECT_TRUE(denoiser_->StoreDefaultNoiseSample());
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(NoiseSampleStoreFolder()) / "Default.wav"));

  // A copy of the compound gets an engine of its own whose noise dialog
  // lists the same prints.
  auto* copy = dynamic_cast<CCompoundDenoisDehiss*>(compound_->DuplicateEffect(0x4));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, compound_);
  ASSERT_NE(copy->BlockFun(), nullptr);
  EXPECT_NE(copy->BlockFun()->Engine(), compound_->BlockFun()->Engine());
  auto* copyDenoiser = dynamic_cast<CVirtualDenoiser*>(copy->Denoiser());
  ASSERT_NE(copyDenoiser->GetNoiseDialog(), nullptr);
  EXPECT_NE(copyDenoiser->GetNoiseDialog(), denoiser_->GetNoiseDialog());
  std::vector<std::string> copied;
  for (const char* name = copyDenoiser->GetFirstPresetName(); name && *name; name = copyDenoiser->GetNextPresetName(nullptr))
    copied.push_back(name);
  std::vector<std::string> listed;
  for (const char* name = denoiser_->GetFirstPresetName(); name && *name; name = denoiser_->GetNextPresetName(nullptr))
    listed.push_back(name);
  EXPECT_EQ(copied, listed);
  EXPECT_NE(std::find(listed.begin(), listed.end(), "Default"), listed.end());
  copy->CloseEffect();
  // An untouched compound's copy makes no engine.
  auto* fresh = dynamic_cast<CCompoundDenoisDehiss*>(CreateAudioEffect(203, nullptr, 0));
  auto* freshCopy = dynamic_cast<CCompoundDenoisDehiss*>(fresh->DuplicateEffect(0x4));
  ASSERT_NE(freshCopy, nullptr);
  EXPECT_EQ(freshCopy->BlockFun(), nullptr);
  freshCopy->CloseEffect();
  fresh->CloseEffect();
}

}  // namespace audiotest

namespace audiotest {

TEST_F(DenoiserNoisePrints, TheDenoiserLearnsItsNoisePrintFromTheObjectItIsOnInTheMixersProject) {
  // Two seconds of white noise on an object whose chain holds the compound.
  const int32_t length = 2 * kRate;
  std::mt19937 random(3);
  std::normal_distribution<double> noise(0.0, 328.0);
  std::vector<int16_t> stereo;
  for (int32_t i = 0; i < 2 * length; ++i) stereo.push_back(static_cast<int16_t>(std::lrint(noise(random))));
  ASSERT_TRUE(NewMovie(1, length));
  PlayListEntry* object = AddObject(0, 0, length, NewSource("noise", stereo, 2), 0);
  object->ple_SourceProjekt = media_.back();
  ASSERT_TRUE(InitObjectAudioFX(object, nullptr, -1));
  // The chain's own denoiser, at its place in the chain.
  auto* denoiser = dynamic_cast<CVirtualDenoiser*>(GetObjectChain(object, 0)->FindFirstEff(200, 0));
  ASSERT_NE(denoiser, nullptr);
  denoiser->SetProperty(1, 48000);
  SetMixerProject(movie_);
  movie_->pi_RangeInfo.ri_Left = 0;
  movie_->pi_RangeInfo.ri_Right = length;
  denoiser->SetParameterValueById(4, 1.0f, false, false);  // the automatic length
  const float* print = denoiser->GetParameterFloatBuffer(11, 2049);
  EXPECT_TRUE(denoiser->LearnNoisePrint(1000));
  EXPECT_TRUE(denoiser->HasNoiseSample());
  EXPECT_GT(print[100], 1.0f);
  // Past the object no print is taken.
  ScriptedRequesters requesters;
  EXPECT_FALSE(denoiser->LearnNoisePrint(length + 10));
  SetMixerProject(nullptr);
  FreeObjectAudioFX(object);
}

}  // namespace audiotest

namespace audiotest {

// The names a preset list shows: the built-in prints' texts, found by their
// names wherever the list has them; other names as they are.
TEST_F(DenoiserNoisePrints, ShownNamesAreTheBuiltInPrintsTextsByName) {
  WriteNoiseWave(std::filesystem::path(NoiseSampleStoreFolder()) / "TapeNoise_Weak.wav", 48000, 24000);
  std::vector<std::string> names, shown;
  for (const char* name = denoiser_->GetFirstPresetName(); name && *name; name = denoiser_->GetNextPresetName(nullptr))
    names.push_back(name);
  for (const char* name = denoiser_->GetFirstPresetDisplayName(); name && *name;
       name = denoiser_->GetNextPresetDisplayName(nullptr))
    shown.push_back(name);
  ASSERT_EQ(shown.size(), names.size());
  const auto tape = std::find(names.begin(), names.end(), "TapeNoise_Weak");
  ASSERT_NE(tape, names.end());
  const int32_t index = static_cast<int32_t>(tape - names.begin());
  EXPECT_EQ(shown[index], "Tape Noise Weak");
  EXPECT_STREQ(denoiser_->GetPresetDisplayName(index), "Tape Noise Weak");
  const auto hiss = std::find(names.begin(), names.end(), "Hiss");
  ASSERT_NE(hiss, names.end());
  EXPECT_EQ(shown[hiss - names.begin()], "Hiss");
  // The chosen print, with the list's selection.
  ASSERT_EQ(denoiser_->ApplyPreset(index, 0), 0);
  ASSERT_EQ(compound_->ApplyReconfigure(), 0);
  int32_t current = -2;
  EXPECT_STREQ(denoiser_->GetCurrentPresetDisplayName(&current), "Tape Noise Weak");
  EXPECT_EQ(current, index);
  // A denoiser of no compound: the default print's text, no selection.
  CVirtualDenoiser alone(nullptr);
  EXPECT_STREQ(alone.GetPresetDisplayName(0), "Buzz 50Hz Bright 1");
  current = -2;
  EXPECT_STREQ(alone.GetCurrentPresetDisplayName(&current), "Default");
  EXPECT_EQ(current, -1);
}

// Another compound's denoiser takes the name, the chosen print, the
// parameters and the buffers; a source without a noise
// dialog makes no engine for either.
TEST_F(DenoiserNoisePrints, ACopiedDenoiserTakesTheChosenPrintAndItsSettings) {
  int32_t hiss = -1;
  int32_t i = 0;
  for (const char* name = denoiser_->GetFirstPresetName(); name && *name; name = denoiser_->GetNextPresetName(nullptr), ++i)
    if (std::string(name) == "Hiss") hiss = i;
  ASSERT_GE(hiss, 0);
  ASSERT_EQ(denoiser_->ApplyPreset(hiss, 0), 0);
  ASSERT_EQ(compound_->ApplyReconfigure(), 0);
  denoiser_->SetParameterValueById(1, 30.0f, false, false);  // "mix"
  const float* print = denoiser_->GetParameterFloatBuffer(11, 2049);
  ASSERT_GT(print[100], 1.0f);

  auto* other = dynamic_cast<CCompoundDenoisDehiss*>(CreateAudioEffect(203, nullptr, 0));
  ASSERT_NE(other, nullptr);
  auto* target = dynamic_cast<CVirtualDenoiser*>(other->Denoiser());
  target->SetProperty(1, 48000);
  EXPECT_EQ(target->CopyEffectSettings(compound_->Dehisser(), 0), -3);
  ASSERT_EQ(target->CopyEffectSettings(denoiser_, 0), 0);
  EXPECT_EQ(target->NoisePrintName(), denoiser_->NoisePrintName());
  EXPECT_EQ(target->GetCurrentNoisePrintIndex(), hiss);
  EXPECT_EQ(target->GetParameterValueById(1), 30.0f);
  EXPECT_FALSE(target->IsEffectBypassed(false));
  EXPECT_EQ(other->ApplyReconfigure(), 0);
  const float* copied = target->GetParameterFloatBuffer(11, 2049);
  ASSERT_NE(copied, nullptr);
  EXPECT_NEAR(copied[100], print[100], print[100] * 1e-4);
  EXPECT_NEAR(copied[700], print[700], print[700] * 1e-4);
  other->CloseEffect();

  auto* fresh = dynamic_cast<CCompoundDenoisDehiss*>(CreateAudioEffect(203, nullptr, 0));
  auto* untouched = dynamic_cast<CCompoundDenoisDehiss*>(CreateAudioEffect(203, nullptr, 0));
  ASSERT_EQ(untouched->Denoiser()->CopyEffectSettings(fresh->Denoiser(), 0), 0);
  EXPECT_EQ(fresh->BlockFun(), nullptr);
  EXPECT_EQ(untouched->BlockFun(), nullptr);
  untouched->CloseEffect();
  fresh->CloseEffect();
}

// The finder's work sample learnt as the print, its own sample saved into the
// store, and given up when the denoiser's dialog ends.
TEST_F(DenoiserNoisePrints, APrintLearntFromTheFindersSampleIsSavedAndGoesWithTheDialog) {
  ASSERT_TRUE(NewMovie(1, 48000));
  SetMixerProject(movie_);
  const std::filesystem::path folder = jxtest::ScratchDir("work");
  WriteNoiseWave(folder / "passage.wav", 48000, 24000);
  ProjektInfo* work = LoadSampleProject((folder / "passage.wav").string().c_str(), nullptr, false, 0, nullptr);
  ASSERT_NE(work, nullptr);
  PlayListEntry* object = AddObject(0, 0, 1000, reinterpret_cast<SampleInfo*>(work->pi_SampleInfoList.mlh_Head), 0);
  object->ple_SourceProjekt = work;
  EXPECT_FALSE(denoiser_->SavePrivateNoisePrint());  // nothing learnt yet
  ASSERT_TRUE(denoiser_->LearnNoisePrint(work, object, -1));
  CDSP1* companion = denoiser_->GetNoiseDialog();
  ASSERT_NE(companion, nullptr);
  EXPECT_TRUE(companion->HasOwnNoisePrintSample());
  EXPECT_GT(denoiser_->GetParameterFloatBuffer(11, 2049)[100], 1.0f);

  const std::filesystem::path store = NoiseSampleStoreFolder();
  JxScriptFileDialogAnswers({{true, {(store / "Passage_User.hdp").string()}, 0}});
  EXPECT_TRUE(denoiser_->SavePrivateNoisePrint());
  EXPECT_TRUE(std::filesystem::exists(store / "Passage_User.wav"));
  EXPECT_TRUE(companion->HasOwnNoisePrintSample());

  EXPECT_EQ(denoiser_->OpenPropertyDialog(nullptr), 3);
  EXPECT_FALSE(companion->HasOwnNoisePrintSample());
  object->ple_SourceProjekt = nullptr;
  SetMixerProject(nullptr);
}

}  // namespace audiotest
