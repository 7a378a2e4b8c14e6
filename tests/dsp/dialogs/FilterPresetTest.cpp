// FFT filter presets as the filter effect's commands reach them: load (7),
// save (8) and delete (9), with the INI text and the companion's bytes read
// back independently of the writer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "core/system/Requesters.h"
#include "dsp/blockfun/BlockFun.h"
#include "dsp/effects/SpectralEffects.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "platform/win/Profile.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as written. A file that cannot be opened reads as an empty string.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
std::vector<uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteFloatsLE(const fs::path& p, const std::vector<float>& values) {
  std::ofstream out(p, std::ios::binary);
  for (float v : values) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    // Shifting the bytes out from the lowest one makes the file little-endian on a machine of
    // either byte order.
    for (int b = 0; b < 4; ++b) out.put(static_cast<char>(u >> (8 * b)));
  }
}
// The index counts floats, not bytes, and is not checked, so the caller has to know the size
// first: index 1023 needs 4096 bytes.
float FloatAt(const std::vector<uint8_t>& bytes, size_t index) {
  uint32_t u = 0;
  for (int b = 0; b < 4; ++b) u |= static_cast<uint32_t>(bytes[4 * index + b]) << (8 * b);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

class FilterPreset : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallAudioEffectTypes();
    InstallSpectralEffectTypes();
    compound_ = dynamic_cast<CCompoundDenoisDehiss*>(CreateAudioEffect(203, nullptr, 0));
    ASSERT_NE(compound_, nullptr);
    ASSERT_EQ(compound_->CreateFXObject(), 1);
    filter_ = compound_->Filter();
    ASSERT_NE(filter_, nullptr);
    // The process id and test name keep tests that run at the same time out of each other's files.
    dir_ = fs::temp_directory_path() / ("jx-frf-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    SetRequesterPresenter(previous_);
    // GoogleTest calls TearDown even after an ASSERT in SetUp has failed, so compound_ may be null
    // and dir_ empty here; the error code keeps remove_all from throwing.
    if (compound_) compound_->CloseEffect();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  float Param(int32_t id) { return filter_->GetParameterValueById(id); }
  float* Buffer(int32_t id) { return filter_->GetParameterFloatBuffer(id, 0); }
  // A second answer replaces the first; the presenter before the test comes back at its end.
  void Answer(int button) {
    // The presenter refers to this fixture, so it must be taken out before the fixture is
    // destroyed; TearDown does that.
    RequesterPresenter before = SetRequesterPresenter([button, this](const RequesterRequest& r) {
      asked_.push_back(r.text);
      return button;
    });
    if (!answering_) previous_ = std::move(before);
    answering_ = true;
  }
  std::string Path(const char* name) { return (dir_ / name).string(); }

  CCompoundDenoisDehiss* compound_ = nullptr;
  CAudioEffect* filter_ = nullptr;
  fs::path dir_;
  RequesterPresenter previous_;
  bool answering_ = false;
  std::vector<std::string> asked_;
};

TEST_F(FilterPreset, AnEmptySectionLoadsTheDefaults) {
  const std::string path = Path("empty.frf");
  std::ofstream(path) << "[FFT-Filter-Parameter]\n";
  char buffer[MAX_PATH];
  std::snprintf(buffer, sizeof buffer, "%s", path.c_str());
  ASSERT_EQ(filter_->UserCommand(7, buffer), 0);
  struct Case {
    int32_t id;
    float value;
  };
  // None of these keys is in the file, so each value is what the load falls back to.
  for (const Case& c : {Case{1, 20.0f}, {30, 20.0f}, {7, 0.0f}, {9, 1.0f}, {17, 500.0f}, {16, 1.0f},
                        {18, 500.0f}, {19, 0.0f}, {21, 1.0f}, {20, 1.0f}, {22, 2.0f}, {23, 2.0f}}) {
    SCOPED_TRACE(c.id);
    EXPECT_FLOAT_EQ(Param(c.id), c.value);
  }
  EXPECT_FALSE(filter_->IsEffectBypassed(false));
  // A level figure of 0 dB, parameter 7 above, is a gain of 1.
  EXPECT_FLOAT_EQ(compound_->BlockFun()->Engine()->ViewRecords()->draw.CurrentGain, 1.0f);
}

TEST_F(FilterPreset, ARangeOverridesZoomAndScrollReadBeforeIt) {
  struct Case {
    int range;
    float zoom, scroll;
  };
  // Ranges 1 to 3 replace the file's zoom 7 and scroll 9 with their own pair; range 4 leaves both
  // standing, which shows that they were read at all.
  for (const Case& c : {Case{1, 1.0f, 1.0f}, {2, 69.0f, 1.0f}, {3, 26.0f, 1000.0f}, {4, 7.0f, 9.0f}}) {
    SCOPED_TRACE(c.range);
    const std::string path = Path("range.frf");
    std::ofstream(path) << "[FFT-Filter-Parameter]\nZoomX=7\nScrollX=9\nRange=" << c.range << "\n";
    ASSERT_EQ(filter_->UserCommand(7, const_cast<char*>(path.c_str())), 0);
    EXPECT_FLOAT_EQ(Param(19), c.zoom);
    EXPECT_FLOAT_EQ(Param(16), c.scroll);
  }
}

TEST_F(FilterPreset, TheCompanionFillsTheGainCurveFromBinZeroAtMost1024Values) {
  const std::string path = Path("curve.frf");
  std::ofstream(path) << "[FFT-Filter-Parameter]\n";
  // 8000 bytes: only the first 1024 values count.
  std::vector<float> values(2000);
  for (size_t i = 0; i < values.size(); ++i) values[i] = 0.5f + 0.001f * static_cast<float>(i);
  // The curve lies beside the preset under the same name plus an x: curve.frf and curve.frfx.
  WriteFloatsLE(path + "x", values);
  ASSERT_EQ(filter_->UserCommand(7, const_cast<char*>(path.c_str())), 0);
  float* gains = Buffer(10);
  EXPECT_FLOAT_EQ(gains[0], 0.5f);
  EXPECT_FLOAT_EQ(gains[1023], values[1023]);
  // values[1024] is 1.524, so 1.0 here shows that the load stopped after 1024 values.
  EXPECT_FLOAT_EQ(gains[1024], 1.0f);
  // A short companion fills the leading bins; the rest go back to 1.0, also
  // the bins beyond the 1024 a companion can hold.
  const int32_t held = filter_->GetParameterBufferSize(10) / 4;
  ASSERT_GT(held, 1500);
  // These two marks lie beyond what a companion can fill, so the load has to reset the rest of the
  // buffer as well. The pointer is kept across the loads, so the curve must be changed in place.
  gains[1500] = 0.3f;
  gains[held - 1] = 0.3f;
  WriteFloatsLE(path + "x", {0.25f, 0.125f});
  ASSERT_EQ(filter_->UserCommand(7, const_cast<char*>(path.c_str())), 0);
  EXPECT_FLOAT_EQ(gains[1500], 1.0f);
  EXPECT_FLOAT_EQ(gains[held - 1], 1.0f);
  EXPECT_FLOAT_EQ(gains[0], 0.25f);
  EXPECT_FLOAT_EQ(gains[1], 0.125f);
  EXPECT_FLOAT_EQ(gains[2], 1.0f);
  EXPECT_FLOAT_EQ(gains[1023], 1.0f);
  // Without a companion the curve stays as it was.
  gains[5] = 0.75f;
  fs::remove(path + "x");
  ASSERT_EQ(filter_->UserCommand(7, const_cast<char*>(path.c_str())), 0);
  EXPECT_FLOAT_EQ(gains[5], 0.75f);
}

TEST_F(FilterPreset, ASaveWritesTheKeysInOrderAndTheCurveAs4096RawBytes) {
  CFFTMBFX* engine = compound_->BlockFun()->Engine();
  filter_->SetParameterValueById(1, 12.5f, false, false);
  filter_->SetParameterValueById(19, 26.0f, false, false);
  float* gains = Buffer(10);
  for (int i = 0; i < 2048; ++i) gains[i] = 0.5f;
  gains[3] = 2.0f;
  char buffer[MAX_PATH];
  // The save replaces the extension with .frf and writes the new path back into this buffer, which
  // the load below then uses, so the buffer must be writable.
  std::snprintf(buffer, sizeof buffer, "%s", Path("mine.txt").c_str());
  ASSERT_TRUE(engine->SaveFilterPreset(buffer, 0));
  EXPECT_EQ(std::string(buffer), Path("mine.frf"));
  const std::string text = ReadText(Path("mine.frf"));
  const char* order[] = {"UserSaved=1",      "SpectralSim=0",  "Mix=12.500000",  "Mixold=20.000000",
                         "LevelFigure=",     "Vol2old=",       "BypFilter=1",    "ScrollY=",
                         "ScrollX=",         "ScrollYFilter=", "ZoomX=26",       "Drawmode=",
                         "ShowNotes=",       "Freq_lin_vs_log=", "dB_lin_vs_log=", "Resolution=2048"};
  size_t at = 0;
  for (const char* key : order) {
    SCOPED_TRACE(key);
    // Each search starts after the previous hit, so the keys must come in this order. The leading
    // line break ties a key to the start of its line, so it cannot match inside a longer name.
    const size_t found = text.find(std::string("\n") + key, at);
    ASSERT_NE(found, std::string::npos) << text;
    at = found + 1;
  }
  // A Range key could replace the saved zoom and scroll on loading.
  EXPECT_EQ(text.find("Range="), std::string::npos);
  const std::vector<uint8_t> bytes = ReadBytes(Path("mine.frfx"));
  // That is 1024 floats of 4 bytes, though 2048 gains were set above.
  ASSERT_EQ(bytes.size(), 4096u);
  // 0.5f is 0x3F000000, little-endian from byte 0.
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[3], 0x3F);
  EXPECT_FLOAT_EQ(FloatAt(bytes, 3), 2.0f);
  EXPECT_FLOAT_EQ(FloatAt(bytes, 1023), 0.5f);
  // And it loads back.
  gains[3] = 1.0f;
  // Both values are changed first, so the checks pass only if the load brings them back.
  filter_->SetParameterValueById(1, 30.0f, false, false);
  ASSERT_EQ(filter_->UserCommand(7, buffer), 0);
  EXPECT_FLOAT_EQ(gains[3], 2.0f);
  EXPECT_FLOAT_EQ(Param(1), 12.5f);
}

TEST_F(FilterPreset, ACompanionThatCannotBeWrittenFailsTheSave) {
  CFFTMBFX* engine = compound_->BlockFun()->Engine();
  fs::create_directories(Path("blocked.frfx"));  // a folder where the curve should go
  char buffer[MAX_PATH];
  std::snprintf(buffer, sizeof buffer, "%s", Path("blocked.frf").c_str());
  EXPECT_FALSE(engine->SaveFilterPreset(buffer, 0));
  // The failed save must leave no preset text behind: it would load without a companion and keep
  // whatever curve was there.
  EXPECT_FALSE(fs::exists(Path("blocked.frf")));
}

TEST_F(FilterPreset, OnlyUserSavedPresetsAreDeletedAndOnlyAfterConfirmation) {
  CFFTMBFX* engine = compound_->BlockFun()->Engine();
  const std::string foreign = Path("foreign.frf");
  std::ofstream(foreign) << "[FFT-Filter-Parameter]\nMix=3\n";
  std::ofstream(foreign + "x") << "abcd";
  Answer(1);
  // The file has no UserSaved=1, so command 9 refuses it. The single message is the refusal; no
  // confirmation is asked for.
  EXPECT_NE(filter_->UserCommand(9, const_cast<char*>(foreign.c_str())), 0);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], "You cannot delete a preset not created by spectral simulator.");
  EXPECT_TRUE(fs::exists(foreign));
  // Without the user-saved check it goes after the confirmation.
  EXPECT_TRUE(engine->DeleteFilterPreset(foreign.c_str(), false));
  EXPECT_FALSE(fs::exists(foreign));
  EXPECT_FALSE(fs::exists(foreign + "x"));

  char own[MAX_PATH];
  std::snprintf(own, sizeof own, "%s", Path("own.frf").c_str());
  // The save writes UserSaved=1, so this preset passes the check that stopped the foreign one.
  ASSERT_TRUE(engine->SaveFilterPreset(own, 0));
  // The messages collect across calls of Answer, so the list is emptied before they are counted
  // again.
  asked_.clear();
  Answer(2);  // Cancel
  EXPECT_FALSE(engine->DeleteFilterPreset(own, true));
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], "This Preset will be deleted. Are you sure?");
  EXPECT_TRUE(fs::exists(own));
  Answer(1);
  EXPECT_EQ(filter_->UserCommand(9, own), 0);
  EXPECT_FALSE(fs::exists(own));
  EXPECT_FALSE(fs::exists(std::string(own) + "x"));
}

TEST_F(FilterPreset, ASimulationPresetDoesNotLoadSinceMatchingIsNotDefined) {
  const std::string path = Path("sim.frf");
  std::ofstream(path) << "[FFT-Filter-Parameter]\nSpectralSim=1\n";
  WriteFloatsLE(path + "x", {7.0f, 8.0f});
  // The companion is read before the load gives up: although the command returns -2, both buffers
  // hold its values, with 0 past its end.
  EXPECT_EQ(filter_->UserCommand(7, const_cast<char*>(path.c_str())), -2);
  EXPECT_FLOAT_EQ(Buffer(28)[1], 8.0f);
  EXPECT_FLOAT_EQ(Buffer(29)[1], 8.0f);
  EXPECT_FLOAT_EQ(Buffer(28)[2], 0.0f);
  EXPECT_FLOAT_EQ(Param(29), 1.0f);
}

TEST_F(FilterPreset, EmptyPathsAreRefusedWithTheirMessages) {
  CFFTMBFX* engine = compound_->BlockFun()->Engine();
  Answer(1);
  EXPECT_FALSE(engine->LoadFilterPreset(""));
  EXPECT_FALSE(engine->DeleteFilterPreset("", true));
  // Two calls, two messages: the delete stops at the empty path and does not go on to ask for
  // confirmation.
  ASSERT_EQ(asked_.size(), 2u);
  EXPECT_EQ(asked_[0], "Handling of empty path name not implemented yet.");
  EXPECT_EQ(asked_[1], "Handling of empty string not implemented yet.");
}

}  // namespace
