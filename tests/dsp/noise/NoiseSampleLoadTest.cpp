// Stored noise samples selected in the list: read from the store's wave
// file, brought to the denoiser's rate through a copy in "Resam" (made once),
// their additions set on the denoiser, and their print analysed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "formats/services/FormatServices.h"
#include "audio/MovieFixture.h"
#include "model/insert/InsertServices.h"
#include "support/ModelServiceSets.h"
#include "core/samples/ProcessingFlag.h"
#include "core/system/Requesters.h"
#include "dsp/effects/SpectralEffects.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/fftengine/MemoryTrack.h"
#include "dsp/noise/NoisePrintCompanion.h"
#include "dsp/noise/NoiseSampleLoad.h"
#include "dsp/noise/NoiseSampleStore.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "model/records/Lookups.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ShellServices.h"
#include "project/load/ProjectFiles.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Volumes.h"
#include "model/media/MediaProjekts.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"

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

class NoiseSampleLoad : public audiotest::MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    saved_ = ProjectStoreServiceSlot().Get();
    savedInsert_ = SetInsertServices(InsertServices{});
    savedModel_ = CurrentModelServiceSets();
    InstallFormatServices();
    InstallProjectFileServices();
    InstallNoisePrintCompanion();
    engine_ = new CFFTMBFX(kEngineCompound, 1, 1, 2048);
    engine_->m_pFrameSetup->frameLength = 2048;
    compound_ = new CCompoundDenoisDehiss(203);
    denoiser_ = compound_->Denoiser();
    engine_->m_pDenoiserEffect = denoiser_;
    companion_ = dynamic_cast<CDSP1*>(engine_->m_pNoiseDialog);
  }
  void TearDown() override {
    engine_->m_pDenoiserEffect = nullptr;
    delete engine_;
    compound_->CloseEffect();
    SetSpectralCompanionMaker(nullptr);
    ProjectStoreServiceSlot().Update([&](ProjectStoreServices& s) { s = saved_; });
    SetInsertServices(savedInsert_);
    ExchangeModelServiceSets(savedModel_);
    MovieTest::TearDown();
  }
  // A stored sample "Hum_User" chosen at the denoiser's rate and a print
  // taken from its first 4800 frames: something to save.
  void TakeAPrintFromAStoredSample() {
    WriteNoiseWave(std::filesystem::path(NoiseSampleStoreFolder()) / "Hum_User.wav", 48000, 24000);
    denoiser_->SetProperty(1, 48000);
    companion_->FillNoisePrintList();
    int32_t saved = 0;
    ASSERT_GE(companion_->SelectNoisePrintEntry("Hum_User", kNoiseSampleListId, &saved), 0);
    companion_->ApplySelectedNoisePrint();
    ProjektInfo* current = companion_->m_pCurrentNoiseSample;
    ASSERT_NE(current, nullptr);
    ASSERT_NE(companion_->TakeNoisePrintFromStretch(current, 0, 4800), nullptr);
  }
  ProjectStoreServices saved_;
  InsertServices savedInsert_;
  ModelServiceSets savedModel_;
  CFFTMBFX* engine_ = nullptr;
  CCompoundDenoisDehiss* compound_ = nullptr;
  CAudioEffect* denoiser_ = nullptr;
  CDSP1* companion_ = nullptr;
};

}  // namespace

TEST_F(NoiseSampleLoad, TheDefaultSampleIsBroughtToTheDenoisersRateOnceAndSetsItsAdditions) {
  ASSERT_NE(companion_, nullptr);
  const std::filesystem::path store = NoiseSampleStoreFolder();
  WriteNoiseWave(store / "Default.wav", 44100, 44100);
  jxtest::WriteFileText(store / "Default.nsa",
                        "[NoiseSampleAdditions]\r\nNoiseLevel=37.5\r\nNoiseReduction=12\r\nCamcorderNoiseFlag=1\r\n"
                        "LanguageOptimizedFlag=0\r\n");
  denoiser_->SetProperty(1, 48000);
  denoiser_->SetParameterValueById(28, 5.0f, false, false);
  companion_->FillNoisePrintList();
  ASSERT_TRUE(companion_->SelectDefaultNoiseSample());
  const std::filesystem::path copy = store / "Resam" / "Default#48kHz.wav";
  ASSERT_TRUE(std::filesystem::exists(copy));
  ProjektInfo* current = companion_->m_pCurrentNoiseSample;
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->pi_Periods, 48000);
  EXPECT_NEAR(current->pi_Size, 48001, 1);
  EXPECT_EQ(denoiser_->GetParameterValueById(0), 37.0f);
  EXPECT_EQ(denoiser_->GetParameterValueById(1), 12.0f);
  EXPECT_EQ(denoiser_->GetParameterValueById(28), 0.0f);
  EXPECT_EQ(denoiser_->GetParameterValueById(26), 1.0f);
  // The copy shows as its sample; the print is analysed from it.
  EXPECT_EQ(static_cast<CVirtualDenoiser*>(denoiser_)->NoisePrintName(), "Default");
  const float* print = denoiser_->GetParameterFloatBuffer(11, 1024);
  ASSERT_NE(print, nullptr);
  double mean = 0.0;
  for (int32_t k = 10; k < 1000; ++k) mean += print[k] / 990.0;
  EXPECT_GT(mean, 1.0);  // analysed through the engine's window: the empty print is 0

  // Asked again, the copy is read, not rendered again.
  const auto written = std::filesystem::last_write_time(copy);
  std::filesystem::last_write_time(copy, written - std::chrono::hours(1));
  ASSERT_TRUE(companion_->SelectDefaultNoiseSample());
  EXPECT_EQ(std::filesystem::last_write_time(copy), written - std::chrono::hours(1));
  EXPECT_EQ(companion_->m_pCurrentNoiseSample->pi_Periods, 48000);
}

TEST_F(NoiseSampleLoad, AnOpenDefaultIsClosedAndReadAgainAndAMissingSampleLeavesNoSample) {
  const std::filesystem::path store = NoiseSampleStoreFolder();
  WriteNoiseWave(store / "Default.wav", 48000, 24000);
  denoiser_->SetProperty(1, 48000);
  denoiser_->SetParameterValueById(0, 20.0f, false, false);
  companion_->FillNoisePrintList();
  ASSERT_TRUE(companion_->SelectDefaultNoiseSample());
  ASSERT_NE(companion_->m_pCurrentNoiseSample, nullptr);
  const std::string wave = (store / "Default.wav").string();
  ASSERT_EQ(FindProjektByPath(wave.c_str()), companion_->m_pCurrentNoiseSample);
  // Without an additions file the denoiser keeps its parameters.
  EXPECT_EQ(denoiser_->GetParameterValueById(0), 20.0f);
  // The open one is closed and the file read again: what was changed in the
  // project in memory is gone.
  std::strcpy(companion_->m_pCurrentNoiseSample->pi_Title, "changed in memory");
  ASSERT_TRUE(companion_->SelectDefaultNoiseSample());
  ASSERT_NE(companion_->m_pCurrentNoiseSample, nullptr);
  EXPECT_STRNE(companion_->m_pCurrentNoiseSample->pi_Title, "changed in memory");
  EXPECT_EQ(companion_->m_pCurrentNoiseSample->pi_Size, 24000);
  int32_t open = 0;
  for (ProjektInfo* p : ProjektsIn(&SampleBase->sb_ProjektList)) open += std::string(p->pi_SourceFileName) == wave;
  EXPECT_EQ(open, 1);
  // A damaged wave file opens nothing and analyses nothing.
  jxtest::WriteFileText(store / "Broken.wav", "RIFF....WAVEjunk");
  companion_->FillNoisePrintList();
  int32_t saved = 0;
  ASSERT_GE(companion_->SelectNoisePrintEntry("Broken", kNoiseSampleListId, &saved), 0);
  companion_->ApplySelectedNoisePrint();
  EXPECT_EQ(companion_->m_pCurrentNoiseSample, nullptr);
}

TEST_F(NoiseSampleLoad, SavingAStoredSampleAsDefaultWritesTheCopyAndItsAdditions) {
  const std::filesystem::path store = NoiseSampleStoreFolder();
  WriteNoiseWave(store / "Hum_User.wav", 48000, 24000);
  denoiser_->SetProperty(1, 48000);
  companion_->FillNoisePrintList();
  int32_t saved = 0;
  ASSERT_GE(companion_->SelectNoisePrintEntry("Hum_User", kNoiseSampleListId, &saved), 0);
  companion_->ApplySelectedNoisePrint();
  ASSERT_NE(companion_->m_pCurrentNoiseSample, nullptr);
  denoiser_->SetParameterValueById(0, 61.0f, false, false);
  denoiser_->SetParameterValueById(1, 22.0f, false, false);
  // A stored sample is no temporary project: it is written all the same,
  // with its additions, and the save says so.
  ScriptedRequesters requesters;
  EXPECT_TRUE(companion_->SaveAsDefaultNoiseSample(denoiser_));
  EXPECT_TRUE(requesters.Shown().empty());
  ASSERT_TRUE(std::filesystem::exists(store / "Default.wav"));
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(store / "Default.wav");
  const std::string text(bytes.begin(), bytes.end());
  const size_t data = text.find("data");
  ASSERT_NE(data, std::string::npos);
  ASSERT_GE(bytes.size(), data + 8);
  EXPECT_EQ(bytes[data + 4] | bytes[data + 5] << 8 | bytes[data + 6] << 16 | bytes[data + 7] << 24, 48000);
  EXPECT_EQ(jxtest::ReadFileText(store / "Default.nsa"),
            "[NoiseSampleAdditions]\r\nNoiseLevel=61.0\r\nNoiseReduction=22.0\r\nHumNoiseRatio=100.0\r\n"
            "CamcorderNoiseFlag=1\r\nLanguageOptimizedFlag=1\r\n");
  EXPECT_EQ(companion_->SelectedName(), "Default");
  // Beside it its media project file, a project of one track at the wave's
  // rate that names the wave.
  auto projectOfWave = [&] {
    const std::filesystem::path file = store / "Default.HDP";
    const std::vector<uint8_t> project = jxtest::ReadFileBytes(file);
    const std::string text(project.begin(), project.end());
    EXPECT_EQ(text.substr(0, 4), "RIFF");
    EXPECT_NE(text.find("SHDP"), std::string::npos);
    EXPECT_NE(text.find((store / "Default.wav").string()), std::string::npos);
    EXPECT_EQ(ReadHDProjectField(file.c_str(), nullptr, 1, nullptr), 1);
    return ReadProjectFileSampleRate(file.c_str());
  };
  EXPECT_EQ(projectOfWave(), 48000);
  // Saved again from another sample, the default there is replaced only when
  // the user agrees.
  WriteNoiseWave(store / "Hiss_User.wav", 48000, 12000);
  companion_->FillNoisePrintList();
  ASSERT_GE(companion_->SelectNoisePrintEntry("Hiss_User", kNoiseSampleListId, &saved), 0);
  companion_->ApplySelectedNoisePrint();
  requesters.QueueAnswer(2);
  EXPECT_FALSE(companion_->SaveAsDefaultNoiseSample(denoiser_));
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_NE(requesters.Shown()[0].text.find("already exists"), std::string::npos);
  EXPECT_EQ(jxtest::ReadFileBytes(store / "Default.wav"), bytes);
  requesters.Clear();
  requesters.QueueAnswer(1);
  EXPECT_TRUE(companion_->SaveAsDefaultNoiseSample(denoiser_));
  EXPECT_EQ(requesters.Shown().size(), 1u);
  EXPECT_LT(std::filesystem::file_size(store / "Default.wav"), bytes.size());
  EXPECT_EQ(projectOfWave(), 48000);
  // Without a current sample nothing is written.
  companion_->m_pCurrentNoiseSample = nullptr;
  EXPECT_FALSE(companion_->SaveAsDefaultNoiseSample(denoiser_));
  EXPECT_EQ(companion_->m_savedListIndex, 0);
}

// Choosing a print, taking one and saving the default each end with the
// work project's window in front again.
TEST_F(NoiseSampleLoad, ChoosingTakingAndSavingBringTheWorkProjectsWindowForward) {
  static std::vector<ProjektInfo*> activated;
  activated.clear();
  const ShellServices shellBefore = ShellServiceSlot().Get();
  ShellServiceSlot().Update([](ShellServices& s) {
    s.activateProjektWindow = [](ProjektInfo* p) { activated.push_back(p); };
  });
  ASSERT_TRUE(NewMovie(1, 48000));
  companion_->m_pWorkProject = movie_;
  WriteNoiseWave(std::filesystem::path(NoiseSampleStoreFolder()) / "Hum_User.wav", 48000, 24000);
  companion_->FillNoisePrintList();
  int32_t saved = 0;
  ASSERT_GE(companion_->SelectNoisePrintEntry("Hum_User", kNoiseSampleListId, &saved), 0);
  companion_->ApplySelectedNoisePrint();
  EXPECT_EQ(activated, std::vector<ProjektInfo*>{movie_});
  ASSERT_NE(companion_->TakeNoisePrintFromStretch(companion_->m_pCurrentNoiseSample, 0, 4800), nullptr);
  EXPECT_EQ(activated.size(), 2u);
  ScriptedRequesters requesters;
  EXPECT_TRUE(companion_->SaveAsDefaultNoiseSample(denoiser_));
  // The default chosen after the save is applied as well.
  EXPECT_EQ(activated, std::vector<ProjektInfo*>(4, movie_));
  companion_->ReleaseOwnNoisePrintSample();
  companion_->m_pWorkProject = nullptr;
  ShellServiceSlot().Exchange(shellBefore);
}

TEST_F(NoiseSampleLoad, AStoreOnACdromTakesNoSampleAndSaysWhy) {
  const std::filesystem::path store = NoiseSampleStoreFolder();
  ASSERT_NO_FATAL_FAILURE(TakeAPrintFromAStoredSample());
  JxSimulatedVolume cd;
  cd.root = store.string();
  JxAddSimulatedVolume(cd);
  struct Case {
    const char* what;
    bool (*save)(CDSP1*, CAudioEffect*);
  };
  for (const Case& c : {Case{"default", [](CDSP1* d, CAudioEffect* e) { return d->SaveAsDefaultNoiseSample(e); }},
                        Case{"named", [](CDSP1* d, CAudioEffect*) {
                               JxScriptFileDialogAnswers({{true, {"Hiss_User.hdp"}, 0}});
                               return d->SaveNoisePrintSample();
                             }}}) {
    SCOPED_TRACE(c.what);
    ScriptedRequesters requesters;
    EXPECT_FALSE(c.save(companion_, denoiser_));
    // Told once why, not that the write failed.
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_NE(requesters.Shown()[0].text.find("refers to a CD ROM drive"), std::string::npos);
    EXPECT_NE(requesters.Shown()[0].text.find(store.string()), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(store / "Default.wav"));
  EXPECT_FALSE(std::filesystem::exists(store / "Default.nsa"));
  EXPECT_FALSE(std::filesystem::exists(store / "Hiss_User.wav"));
  // Off the CD the same saves go through without a question: the volume has room.
  JxRemoveSimulatedVolume(cd.root);
  ScriptedRequesters requesters;
  EXPECT_TRUE(companion_->SaveAsDefaultNoiseSample(denoiser_));
  JxScriptFileDialogAnswers({{true, {"Hiss_User.hdp"}, 0}});
  EXPECT_TRUE(companion_->SaveNoisePrintSample());
  EXPECT_TRUE(requesters.Shown().empty());
  EXPECT_TRUE(std::filesystem::exists(store / "Default.wav"));
  EXPECT_TRUE(std::filesystem::exists(store / "Hiss_User.wav"));
  companion_->ReleaseOwnNoisePrintSample();
}

// On a volume with too little room the save asks whether to go on: Cancel
// writes nothing (the default's save then says it was not written),
// Continue writes the sample.
TEST_F(NoiseSampleLoad, AStoreWithTooLittleRoomAsksWhetherToGoOnAndWritesOnlyOnContinue) {
  const std::filesystem::path store = NoiseSampleStoreFolder();
  ASSERT_NO_FATAL_FAILURE(TakeAPrintFromAStoredSample());
  JxSimulatedVolume full;
  full.root = store.string();
  full.driveType = DRIVE_FIXED;
  full.fileSystem = "EXT4";
  full.freeBytes = 1500;
  JxAddSimulatedVolume(full);
  struct Case {
    const char* what;
    const char* file;
    bool (*save)(CDSP1*, CAudioEffect*);
    bool goOn;
    size_t messages;
  };
  auto saveDefault = [](CDSP1* d, CAudioEffect* e) { return d->SaveAsDefaultNoiseSample(e); };
  auto saveNamed = [](CDSP1* d, CAudioEffect*) {
    JxScriptFileDialogAnswers({{true, {"Hiss_User.hdp"}, 0}});
    return d->SaveNoisePrintSample();
  };
  for (const Case& c : {Case{"default cancelled", "Default.wav", saveDefault, false, 2},
                        Case{"default continued", "Default.wav", saveDefault, true, 1},
                        Case{"named cancelled", "Hiss_User.wav", saveNamed, false, 1},
                        Case{"named continued", "Hiss_User.wav", saveNamed, true, 1}}) {
    SCOPED_TRACE(c.what);
    ScriptedRequesters requesters;
    requesters.QueueAnswer(c.goOn ? 1 : 2);
    EXPECT_EQ(c.save(companion_, denoiser_), c.goOn);
    EXPECT_EQ(std::filesystem::exists(store / c.file), c.goOn);
    ASSERT_EQ(requesters.Shown().size(), c.messages);
    const RequesterRequest& asked = requesters.Shown()[0];
    EXPECT_EQ(asked.kind, RequesterKind::TwoChoices);
    EXPECT_NE(asked.text.find("The free disk space on drive"), std::string::npos);
    EXPECT_NE(asked.text.find("1.500 bytes, but this project requires"), std::string::npos) << asked.text;
    EXPECT_EQ(asked.buttons, (std::vector<std::string>{"Continue", "Cancel"}));
    if (c.messages > 1) {
      EXPECT_EQ(requesters.Shown()[1].text, "The default noise sample couldn't be written.");
    }
  }
  EXPECT_TRUE(std::filesystem::exists(store / "Default.nsa"));
  // With room enough the disk is not mentioned.
  full.freeBytes = int64_t{1} << 30;
  JxAddSimulatedVolume(full);
  ScriptedRequesters requesters;
  JxScriptFileDialogAnswers({{true, {"Buzz_User.hdp"}, 0}});
  EXPECT_TRUE(companion_->SaveNoisePrintSample());
  EXPECT_TRUE(requesters.Shown().empty());
  EXPECT_TRUE(std::filesystem::exists(store / "Buzz_User.wav"));
  JxRemoveSimulatedVolume(full.root);
  companion_->ReleaseOwnNoisePrintSample();
}

TEST_F(NoiseSampleLoad, ASampleShorterThanOneAnalysisFrameTellsTheUserHowToGetABetterOne) {
  const std::filesystem::path store = NoiseSampleStoreFolder();
  denoiser_->SetProperty(1, 48000);
  struct Case {
    int32_t N;
    int32_t frames;
    const char* told;  // the end of the message, or null: none
  };
  for (const Case& c : {Case{2048, 1500, "Please increase \nthe length of the noise sample!"},
                        Case{2048, 2048, nullptr},
                        Case{4096, 3000, "Please choose lower \nresolution or increase the length of the noise sample!"},
                        Case{4096, 4800, nullptr}}) {
    SCOPED_TRACE(testing::Message() << c.N << " " << c.frames);
    engine_->m_pFrameSetup->frameLength = c.N;
    const std::string name = "Short" + std::to_string(c.N) + "x" + std::to_string(c.frames) + "_User";
    WriteNoiseWave(store / (name + ".wav"), 48000, c.frames);
    companion_->FillNoisePrintList();
    int32_t saved = 0;
    ASSERT_GE(companion_->SelectNoisePrintEntry(name.c_str(), kNoiseSampleListId, &saved), 0);
    ScriptedRequesters requesters;
    companion_->ApplySelectedNoisePrint();
    ASSERT_NE(companion_->m_pCurrentNoiseSample, nullptr);
    if (!c.told) {
      EXPECT_TRUE(requesters.Shown().empty());
      continue;
    }
    ASSERT_EQ(requesters.Shown().size(), 1u);
    const std::string& text = requesters.Shown()[0].text;
    EXPECT_EQ(text.rfind("The noise sample is not long enough!", 0), 0u) << text;
    EXPECT_NE(text.find(c.told), std::string::npos) << text;
  }
}

TEST_F(NoiseSampleLoad, AnAnalysedPrintBecomesTheClassicViewsTargetCurveAtTheStrength) {
  const std::filesystem::path store = NoiseSampleStoreFolder();
  WriteNoiseWave(store / "Hum_User.wav", 48000, 24000);
  denoiser_->SetProperty(1, 48000);
  SpectrumViewRecords* view = engine_->ViewRecords();
  ASSERT_NE(view, nullptr);
  engine_->SetViewResolution(2048);
  view->classic.Resolution = 2048;
  denoiser_->SetParameterValueById(0, 0.5f, false, false);
  const float strength = engine_->m_pParams->GetSpectralParameter("ampfaktor");
  ASSERT_GT(strength, 0.0f);
  companion_->FillNoisePrintList();
  int32_t saved = 0;
  ASSERT_GE(companion_->SelectNoisePrintEntry("Hum_User", kNoiseSampleListId, &saved), 0);
  companion_->ApplySelectedNoisePrint();
  const float* analysis = engine_->m_pParams->GetSpectralBuffer(13, 1024);
  ASSERT_NE(analysis, nullptr);
  const float* target = view->draw.TargetCurve1;
  ASSERT_NE(target, nullptr);
  for (int32_t k = 0; k < 1024; ++k) ASSERT_FLOAT_EQ(target[k], strength * analysis[k]) << k;
  EXPECT_GT(target[100], 0.0f);
  // A classic resolution the draw state has no room for leaves the curve alone.
  view->classic.Resolution = 4096;
  const std::vector<float> before(target, target + 1025);
  EXPECT_EQ(companion_->UpdateNoisePrintTarget(1), 0);
  EXPECT_EQ(std::vector<float>(target, target + 1025), before);
}

// Getting ready for the denoiser gives up the own noise print sample: one
// that plays is stopped first (its one-shot mode ended too); another
// project that plays goes on.
TEST_F(NoiseSampleLoad, GettingReadyForTheDenoiserStopsOnlyTheOwnSamplesPlayback) {
  TakeAPrintFromAStoredSample();
  ProjektInfo* own = companion_->m_pOwnNoisePrintSample;
  ASSERT_NE(own, nullptr);
  companion_->PlayNoiseSample();
  ASSERT_TRUE(PlaybackIsPlaying.load());
  ASSERT_EQ(GetCurrentProject(), own);
  PlaybackToggleState = 2;
  companion_->PrepareForEffect();
  EXPECT_FALSE(PlaybackIsPlaying.load());
  EXPECT_EQ(PlaybackToggleState.load(), 0);
  EXPECT_EQ(companion_->m_pOwnNoisePrintSample, nullptr);

  TakeAPrintFromAStoredSample();
  ASSERT_NE(companion_->m_pOwnNoisePrintSample, nullptr);
  const std::string wave = (jxtest::ScratchDir("other") / "other.wav").string();
  WriteNoiseWave(wave, 48000, 48000);
  ProjektInfo* other = LoadSampleProject(wave.c_str(), nullptr, false, 0, nullptr);
  ASSERT_NE(other, nullptr);
  PlayNoiseSampleProject(other, 1);
  ASSERT_TRUE(PlaybackIsPlaying.load());
  companion_->PrepareForEffect();
  EXPECT_TRUE(PlaybackIsPlaying.load());
  EXPECT_EQ(GetCurrentProject(), other);
  EXPECT_EQ(companion_->m_pOwnNoisePrintSample, nullptr);
  StopPlayback(1);
  CloseAllPlayUnits();
}

// The target curve is drawn as smooth as the denoiser hears the print: a
// lone peak of the print is spread over its smoothing width; without a width
// it stays the print times the strength, and a strength of 0 draws nothing.
TEST_F(NoiseSampleLoad, TheTargetCurveIsSmoothedOverTheDenoisersWidth) {
  SpectrumViewRecords* view = engine_->ViewRecords();
  ASSERT_NE(view, nullptr);
  engine_->SetViewResolution(2048);
  view->classic.Resolution = 2048;
  ASSERT_NE(engine_->m_pDenoiseCurves, nullptr);
  float* analysis = engine_->m_pParams->GetSpectralBuffer(13, 1024);
  ASSERT_NE(analysis, nullptr);
  constexpr int32_t kPeak = 300;
  struct Case {
    int16_t width;
    float strength;
  };
  for (const Case& c : {Case{0, 0.5f}, Case{4, 0.5f}, Case{4, 0.0f}}) {
    for (int32_t k = 0; k < 1024; ++k) analysis[k] = k < 20 ? 50.0f + k : 10.0f;
    analysis[kPeak] = 1010.0f;
    engine_->m_pDenoiseCurves->frequencyWidth = c.width;
    denoiser_->SetParameterValueById(0, c.strength, false, false);
    const float a = engine_->m_pParams->GetSpectralParameter("ampfaktor");
    ASSERT_EQ(companion_->UpdateNoisePrintTarget(1), 1) << c.width;
    ASSERT_NE(view->draw.TargetCurve1, nullptr);
    const std::vector<float> t(view->draw.TargetCurve1, view->draw.TargetCurve1 + 1024);
    if (c.strength == 0.0f) {
      EXPECT_EQ(a, 0.0f);
      EXPECT_EQ(std::count(t.begin(), t.end(), 0.0f), 1024);
      continue;
    }
    ASSERT_GT(a, 0.0f);
    // The lowest bins are never smoothed.
    for (int32_t k = 0; k <= 2048 / 64; ++k) EXPECT_FLOAT_EQ(t[static_cast<size_t>(k)], a * analysis[k]) << k;
    if (c.width == 0) {
      for (int32_t k = 0; k < 1024; ++k) ASSERT_FLOAT_EQ(t[static_cast<size_t>(k)], a * analysis[k]) << k;
      continue;
    }
    // The peak's energy is shared by its neighbours: lower, but wider.
    const auto top = std::max_element(t.begin() + 100, t.begin() + 500);
    EXPECT_LT(*top, a * 1010.0f * 0.5f);
    EXPECT_GT(*top, a * 10.0f * 2.0f);
    EXPECT_LE(std::abs(static_cast<int32_t>(top - t.begin()) - kPeak), c.width);
    EXPECT_GE(std::count_if(t.begin() + 100, t.begin() + 500, [&](float v) { return v > a * 20.0f; }), 2);
    // Far from the peak the flat print stays flat.
    EXPECT_NEAR(t[700], a * 10.0f, a * 0.01f);
  }
}

TEST_F(NoiseSampleLoad, ASampleProjectIsBroughtToARateOnlyWhenAskedAndWhenItDiffers) {
  const std::filesystem::path folder = jxtest::ScratchDir("samples");
  const std::string wave = (folder / "carrier.wav").string();
  WriteNoiseWave(wave, 44100, 4410);
  ProjektInfo* asLoaded = LoadSampleProject(wave.c_str(), nullptr, false, 0, nullptr);
  ASSERT_NE(asLoaded, nullptr);
  EXPECT_EQ(asLoaded->pi_Periods, 44100);
  ProjektInfo* same = LoadSampleProject(wave.c_str(), nullptr, false, 44100, nullptr);
  EXPECT_EQ(same, asLoaded);
  EXPECT_FALSE(std::filesystem::exists(folder / "Resam"));
  ProjektInfo* other = LoadSampleProject(wave.c_str(), nullptr, false, 22050, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->pi_Periods, 22050);
  EXPECT_TRUE(std::filesystem::exists(folder / "Resam" / "carrier#22kHz.wav"));
  EXPECT_EQ(LoadSampleProject((folder / "missing.wav").string().c_str(), nullptr, false, 0, nullptr), nullptr);
}

TEST_F(NoiseSampleLoad, ANoisePrintTakenFromASampleAtAnotherRateIsAFreshCopyAtTheDenoisersRate) {
  ASSERT_NE(companion_, nullptr);
  const std::filesystem::path folder = jxtest::ScratchDir("work");
  ASSERT_TRUE(NewMovie(1, 48000));
  companion_->m_pWorkProject = movie_;
  auto workSample = [&](const char* name, int32_t frames) {
    WriteNoiseWave(folder / name, 44100, frames);
    return LoadSampleProject((folder / name).string().c_str(), nullptr, false, 0, nullptr);
  };
  ProjektInfo* work = workSample("first.wav", 22050);
  ASSERT_NE(work, nullptr);
  PlayListEntry* object = AddObject(0, 0, 1000, reinterpret_cast<SampleInfo*>(work->pi_SampleInfoList.mlh_Head), 0);
  object->ple_SourceProjekt = work;

  // At the sample's own rate the taken sample is the print.
  denoiser_->SetProperty(1, 44100);
  ProjektInfo* same = companion_->TakeNoisePrintFromSample(work, object);
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->pi_Periods, 44100);
  EXPECT_EQ(same->pi_Size, 22050);

  // At 48 kHz the print comes from the copy at that rate.
  denoiser_->SetProperty(1, 48000);
  ProjektInfo* taken = companion_->TakeNoisePrintFromSample(work, object);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->pi_Periods, 48000);
  EXPECT_NEAR(taken->pi_Size, 24001, 1);
  EXPECT_EQ(companion_->m_pOwnNoisePrintSample, taken);
  EXPECT_EQ(companion_->m_pCurrentNoiseSample, taken);
  EXPECT_EQ(companion_->SelectedName(), "NoisePrint");
  EXPECT_EQ(FindNoiseSampleProjekt(), nullptr);  // the sample at 44.1 kHz is closed
  const float* print = denoiser_->GetParameterFloatBuffer(11, 1024);
  ASSERT_NE(print, nullptr);
  double mean = 0.0;
  for (int32_t k = 10; k < 1000; ++k) mean += print[k] / 990.0;
  EXPECT_GT(mean, 1.0);  // analysed through the engine's window: the empty print is 0

  // A later take of another length is copied again, not read from the
  // earlier take's copy.
  ProjektInfo* shorter = workSample("second.wav", 11025);
  ASSERT_NE(shorter, nullptr);
  ProjektInfo* again = companion_->TakeNoisePrintFromSample(shorter, object);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->pi_Periods, 48000);
  EXPECT_NEAR(again->pi_Size, 12001, 1);
  companion_->ReleaseOwnNoisePrintSample();
  EXPECT_EQ(companion_->m_pCurrentNoiseSample, nullptr);
  object->ple_SourceProjekt = nullptr;
}

TEST_F(NoiseSampleLoad, EverySampleAnalysedGetsItsOwnPrintAndATargetCurveOfTheClassicSize) {
  engine_->AllocateBuffers();  // the engine's own forcing of the passes ends here
  SpectrumViewRecords* view = engine_->ViewRecords();
  ASSERT_NE(view, nullptr);
  view->classic.Resolution = 2048;
  ASSERT_EQ(view->draw.TargetCurve1, nullptr);  // the draw state was never sized
  denoiser_->SetParameterValueById(0, 0.5f, false, false);
  std::vector<ProjektInfo*> owned;
  std::mt19937 random(3);
  ProjektInfo* samples[2] = {};
  for (int32_t i = 0; i < 2; ++i) {
    std::normal_distribution<double> noise(0.0, i == 0 ? 100.0 : 1000.0);
    std::vector<int16_t> values(48000);
    for (int16_t& v : values) v = static_cast<int16_t>(std::lrint(noise(random)));
    ASSERT_NE(dsptest::NewMemorySample(48000, 16, 48000, false, &owned), nullptr);
    dsptest::PutTrackValues(reinterpret_cast<SampleInfo*>(owned.back()->pi_SampleInfoList.mlh_Head), values);
    samples[i] = owned.back();
  }
  float* k1 = engine_->m_pParams->GetSpectralBuffer(11, 1024);
  ASSERT_TRUE(companion_->AnalyseNoisePrintSample(samples[0]));
  const float quiet = k1[200];
  ASSERT_NE(view->draw.TargetCurve1, nullptr);
  EXPECT_GE(view->draw.TargetCurve1Values, 1024);
  const float a = engine_->m_pParams->GetSpectralParameter("ampfaktor");
  const float* analysis = engine_->m_pParams->GetSpectralBuffer(13, 1024);
  EXPECT_FLOAT_EQ(view->draw.TargetCurve1[10], a * analysis[10]);
  // The same keys, another sample: its own print, ten times as loud.
  ASSERT_TRUE(companion_->AnalyseNoisePrintSample(samples[1]));
  EXPECT_GT(k1[200], 4.0f * quiet);
  EXPECT_EQ(engine_->m_noiseAnalysis.ForcedAnalysis2, 0);
  for (ProjektInfo* p : owned) DeleteProjekt(p);
}

// Choosing and taking write the list's choice into the engine (both
// copies); a take ends with the continue flag set, and a sample heard before
// it is stopped.
TEST_F(NoiseSampleLoad, ChoosingAndTakingWriteTheChoiceIntoTheEngineAndATakeStopsASampleHeard) {
  WriteNoiseWave(std::filesystem::path(NoiseSampleStoreFolder()) / "Hum_User.wav", 48000, 24000);
  denoiser_->SetProperty(1, 48000);
  companion_->FillNoisePrintList();
  companion_->List().AddString(kNoiseSampleListId, "Other");
  int32_t saved = 0;
  const int32_t hum = companion_->SelectNoisePrintEntry("Hum_User", kNoiseSampleListId, &saved);
  ASSERT_GE(hum, 0);
  DenoiseState& st = *engine_->m_pDenoiseState;
  EXPECT_EQ(st.SelectedNoisePrint, hum);
  EXPECT_EQ(st.CommittedNoisePrint, hum);
  companion_->ApplySelectedNoisePrint();
  ProjektInfo* stored = companion_->m_pCurrentNoiseSample;
  ASSERT_NE(stored, nullptr);
  companion_->PlayNoiseSample();
  ASSERT_TRUE(PlaybackIsPlaying.load());
  ASSERT_EQ(GetCurrentProject(), stored);
  ProcessingEnabledFlag = 0;
  ASSERT_NE(companion_->TakeNoisePrintFromStretch(stored, 0, 4800), nullptr);
  EXPECT_FALSE(PlaybackIsPlaying.load());
  EXPECT_EQ(ProcessingEnabledFlag.load(), 1);
  // "NoisePrint" comes first in the list, so the choice is a new index.
  ASSERT_STREQ(companion_->List().GetString(st.SelectedNoisePrint), kNoisePrintEntry);
  EXPECT_EQ(st.CommittedNoisePrint, st.SelectedNoisePrint);
  EXPECT_STREQ(companion_->List().GetString(hum + 1), "Hum_User");
  CloseAllPlayUnits();
}
