// Denoiser presets through real ".nrd" files: the keys as written, read with
// their defaults and ranges, the compare by whole numbers, and presets that
// are refused as a whole, leaving the denoiser as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/system/Requesters.h"
#include "dsp/effects/SpectralEffects.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/noise/NoisePrintCompanion.h"
#include "dsp/noise/NoiseSampleStore.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

namespace {

// Pairs a compound engine with the denoiser of a separately built compound effect. The requester
// script lives as long as the fixture, so messages pile up over a test unless cleared.
class DenoiserPresets : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallNoisePrintCompanion();
    engine_ = new CFFTMBFX(kEngineCompound, 1, 1, 2048);
    compound_ = new CCompoundDenoisDehiss(203);
    denoiser_ = compound_->Denoiser();
    engine_->m_pDenoiserEffect = denoiser_;
    // Four bytes are enough here: loading a preset needs the named sample to be present in the
    // store, not to be playable.
    jxtest::WriteFileText(std::filesystem::path(NoiseSampleStoreFolder()) / "Hum.wav", "RIFF");
  }
  void TearDown() override {
    // The denoiser belongs to the compound effect, not the engine, so it is unhooked before the
    // engine goes and the effect is closed last.
    engine_->m_pDenoiserEffect = nullptr;
    delete engine_;
    compound_->CloseEffect();
    SetSpectralCompanionMaker(nullptr);
  }
  std::string Preset(const std::string& name, const std::string& text) {
    const auto file = jxtest::ScratchDir("presets") / name;
    jxtest::WriteFileText(file, text);
    return file.string();
  }
  // Snapshot of the eight numeric values a preset carries, used to compare the state after a load
  // with the expected one or with the one before.
  std::vector<float> Parameters() {
    std::vector<float> out;
    for (int32_t id : {0, 1, 2, 31, 32, 33, 34, 35}) out.push_back(denoiser_->GetParameterValueById(id));
    return out;
  }
  std::string Text(int32_t id) {
    char text[260] = {};
    denoiser_->GetParameterString(text, id, sizeof(text));
    return text;
  }
  CFFTMBFX* engine_ = nullptr;
  CCompoundDenoisDehiss* compound_ = nullptr;
  CAudioEffect* denoiser_ = nullptr;
  ScriptedRequesters requesters_;
};

}  // namespace

TEST_F(DenoiserPresets, ALoadedPresetIsHeldToItsRangesAndMissingValuesTakeTheirDefaults) {
  const std::string path = Preset("a.nrd",
                                  "[Denoising]\r\nMode=5\r\nQuality=-1\r\nAudioType=-7\r\nFlagHumTracking=1\r\n"
                                  "FlagAdaptiveThreshold=3\r\nFlagSubBassFilter=1\r\nNoiseSample=Hum\r\n");
  // The preset names neither Strength nor MixBex50. Values away from the defaults show that a
  // missing key resets to 50 and 12 rather than keeping the current setting.
  denoiser_->SetParameterValueById(0, 80.0f, false, false);
  denoiser_->SetParameterValueById(1, 30.0f, false, false);
  char buffer[MAX_PATH];
  std::snprintf(buffer, sizeof(buffer), "%s", path.c_str());
  ASSERT_TRUE(engine_->LoadDenoiserPreset(denoiser_, buffer));
  // Out-of-range numbers are pulled to the nearest limit instead of failing the load: Mode 5 and
  // FlagAdaptiveThreshold 3 become 1, AudioType -7 becomes -1.
  EXPECT_EQ(Parameters(), (std::vector<float>{50.0f, 12.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f}));
  EXPECT_EQ(Text(36), path);
  EXPECT_EQ(Text(37), path);
  // Id 35 has two separate faces: its number is the audio type, its string the noise sample's
  // name.
  EXPECT_EQ(Text(35), "Hum");
  EXPECT_TRUE(requesters_.Shown().empty());
}

TEST_F(DenoiserPresets, ASavedPresetHoldsTheNineKeysAndMatchesByWholeNumbers) {
  const auto file = jxtest::ScratchDir("presets") / "Mine.nrd";
  // The answer has no extension; the save adds ".nrd" and returns the finished path in the buffer,
  // which the calls below go on using.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(file.parent_path() / "Mine").string()}, 0}});
  // 49.7 has no exact float, so the file shows 49.700001, while 12.5 is exact and is written as
  // 12.500000.
  denoiser_->SetParameterValueById(0, 49.7f, false, false);
  denoiser_->SetParameterValueById(1, 12.5f, false, false);
  denoiser_->SetParameterValueById(35, 2.0f, false, false);
  denoiser_->SetParameterString("Hum", 35, 0);
  char buffer[MAX_PATH] = "";
  ASSERT_TRUE(engine_->SaveDenoiserPreset(denoiser_, buffer, "Hum"));
  EXPECT_EQ(std::string(buffer), file.string());
  EXPECT_EQ(jxtest::ReadFileText(file),
            "[Denoising]\r\nMode=0\r\nQuality=0\r\nAudioType=2\r\nFlagHumTracking=0\r\nFlagAdaptiveThreshold=0\r\n"
            "FlagSubBassFilter=0\r\nStrength=49.700001\r\nMixBex50=12.500000\r\nNoiseSample=Hum\r\n");
  EXPECT_TRUE(engine_->PresetMatchesDenoiser(denoiser_, buffer));
  // Fractions are cut off before comparing: 49.2 and the stored 49.7 both give 49 and match, where
  // rounding would give 49 and 50. 48.9 gives 48 and differs.
  denoiser_->SetParameterValueById(0, 49.2f, false, false);
  EXPECT_TRUE(engine_->PresetMatchesDenoiser(denoiser_, buffer));
  denoiser_->SetParameterValueById(0, 48.9f, false, false);
  EXPECT_FALSE(engine_->PresetMatchesDenoiser(denoiser_, buffer));
  // Strength is brought back to a matching value so that the name alone decides: "hum" against
  // "Hum" counts as different.
  denoiser_->SetParameterValueById(0, 49.0f, false, false);
  denoiser_->SetParameterString("hum", 35, 0);
  EXPECT_FALSE(engine_->PresetMatchesDenoiser(denoiser_, buffer));
  // Deleting asks first; "Cancel" keeps the file.
  requesters_.QueueAnswer(2);
  EXPECT_FALSE(engine_->DeleteDenoiserPreset(buffer));
  EXPECT_TRUE(std::filesystem::exists(file));
  requesters_.QueueAnswer(1);
  EXPECT_TRUE(engine_->DeleteDenoiserPreset(buffer));
  EXPECT_FALSE(std::filesystem::exists(file));
  // Saving over an existing file asks; "Cancel" shows the file dialog again.
  jxtest::WriteFileText(file, "old");
  // The second, cancelled answer is for the dialog that comes back after the overwrite is
  // declined, and it ends the save.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {file.string()}, 0}, JxFileDialogAnswer{false, {}, 0}});
  requesters_.QueueAnswer(2);
  EXPECT_TRUE(engine_->SaveDenoiserPreset(denoiser_, buffer, "Hum"));
  EXPECT_EQ(jxtest::ReadFileText(file), "old");
  // Two delete questions and one overwrite question have been asked by now.
  ASSERT_EQ(requesters_.Shown().size(), 3u);
  EXPECT_EQ(requesters_.Shown().back().text,
            "Following files does exist already:\n\nMine.nrd\n\nDo you want to overwrite them?");
}

TEST_F(DenoiserPresets, APresetWhoseNoiseSampleIsMissingIsRefusedAndChangesNothing) {
  struct Case {
    const char* name;
    std::string text;
    const char* shown;  // the wave file the warning names
  };
  // The warning names the sample with its extension replaced by ".wav", so Gone.mp3 is reported as
  // 'Gone.wav' and an absent name as just '.wav'. The binary case passes its length of 8, since a
  // string built from the bare literal would end at the leading zero byte.
  const Case cases[] = {
      {"its noise sample is not in the store",
       "[Denoising]\r\nMode=1\r\nAudioType=0\r\nStrength=90\r\nMixBex50=3\r\nNoiseSample=Gone\r\n", "'Gone.wav'"},
      {"it names no noise sample", "[Denoising]\r\nMode=-1\r\nStrength=10\r\n", "'.wav'"},
      {"it is no text at all", std::string("\x00\xff\x13RIFF\x00", 8), "'.wav'"},
      {"its sample is named with another extension",
       "[Denoising]\r\nFlagHumTracking=1\r\nNoiseSample=Gone.mp3\r\n", "'Gone.wav'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without clearing, the count of one message per case would fail from the second case on.
    requesters_.Clear();
    const std::vector<float> before = Parameters();
    const std::string path = Preset("refused.nrd", c.text);
    char buffer[MAX_PATH];
    std::snprintf(buffer, sizeof(buffer), "%s", path.c_str());
    EXPECT_FALSE(engine_->LoadDenoiserPreset(denoiser_, buffer));
    EXPECT_EQ(Parameters(), before);
    // A refused preset is not remembered as the loaded one either: its path stays empty.
    EXPECT_EQ(Text(36), "");
    const auto shown = requesters_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(c.shown), std::string::npos) << shown[0].text;
  }
}
