// The spectral filter dialog's store: "fftfilt.tfi" and "fftfilt.tfix",
// read back by bytes, then loaded into a record and curves changed since.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/SpectralFilterPresets.h"

namespace {

namespace fs = std::filesystem;

// Drives saving and loading of the offline spectral filter's preset against real files, and the
// change check and backup on the same settings. The settings record and the curve store are
// program-wide, reached through OfflineFilterSettings() and OfflineFilterCurves(), so references
// taken before a load show what the load did. Tests change them, call the store with a temporary
// folder, then look at the file bytes or the record. SetUp starts from resolution 1024 with fresh
// curves, and TearDown puts the saved settings back for whatever runs next.
class SpectralFilterPreset : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = OfflineFilterSettings();
    // Process id and test name keep the folders of tests running side by side apart.
    dir_ = fs::temp_directory_path() / ("jx-tfi-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    SpectralFilterParams& p = OfflineFilterSettings();
    p.Resolution = 1024;
    // FirstUse makes the curves start afresh, so gains drawn by an earlier test are gone and
    // untouched points read 1.0. It is cleared afterwards so that a later change of resolution
    // carries drawn curves over.
    OfflineFilterCurves().FirstUse = 1;
    PrepareFilterCurves();
    OfflineFilterCurves().FirstUse = 0;
  }
  void TearDown() override {
    // The settings go back first, because the curves are prepared for the resolution then in the
    // record.
    OfflineFilterSettings() = saved_;
    OfflineFilterCurves().FirstUse = 1;
    PrepareFilterCurves();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Folder() const { return dir_.string(); }
  std::vector<uint8_t> Bytes(const char* name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Reads the float with index i, not byte i, from little-endian bytes on any host. The caller
  // checks the size first. The top byte is widened to unsigned before its shift, since 0x80 or
  // more shifted by 24 does not fit a signed int.
  static float At(const std::vector<uint8_t>& b, size_t i) {
    const uint32_t u = b[4 * i] | b[4 * i + 1] << 8 | b[4 * i + 2] << 16 | static_cast<uint32_t>(b[4 * i + 3]) << 24;
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }

  SpectralFilterParams saved_;
  fs::path dir_;
};

TEST_F(SpectralFilterPreset, TheIniHoldsItsKeysInOrderAndTheCurveFileThreeGainBlocks) {
  SpectralFilterParams& p = OfflineFilterSettings();
  // Vol and Scrollx get fractions to show that the INI drops them towards zero: -3.7 is stored as
  // -3 and 12.75 as 12, while Volold keeps its decimals.
  p.Vol = -3.7f;
  p.Volold = 1.0f;
  p.Threshold = -120;
  p.Scrollx = 12.75f;
  FilterCurveStore& c = OfflineFilterCurves();
  for (int s = 0; s < 3; ++s) c.sets[s].Gain[5] = 0.25f * static_cast<float>(s + 1);
  ASSERT_TRUE(SaveSpectralFilterPreset(Folder()));

  std::istringstream ini(std::string(reinterpret_cast<const char*>(Bytes("fftfilt.tfi").data()),
                                     Bytes("fftfilt.tfi").size()));
  std::vector<std::string> lines;
  for (std::string line; std::getline(ini, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  const std::vector<std::string> expected = {
      "[Spektral-Filter-Parameter]", "Resolution=1024", "Mode=1", "Analyse_Precision=0", "Morph_Mode=1",
      "Drawmode=1", "Notes_vs_kHz=1", "Threshold=-120", "Freq_lin_vs_log=2", "dB_lin_vs_log=2", "Edit_Mode=2",
      "Max_Range=30", "Min_Range=-114", "Channels=3", "Gitter=2", "Number_Figures=2", "Filter_Precision=3",
      "Filter_Precision_Realtime=3", "Analyse_Accuracy=2", "Scrollx=12", "Scrolly=600", "Zoomx=0", "Zoomy=600",
      "Zoomy_Filter=500", "Anal_Frames=1", "Vol=-3", "Volold=1.000000"};
  EXPECT_EQ(lines, expected);

  const std::vector<uint8_t> curves = Bytes("fftfilt.tfix");
  ASSERT_EQ(curves.size(), 3u * 512u * 4u);  // Resolution x 2 bytes per set, no header
  EXPECT_FLOAT_EQ(At(curves, 0), 1.0f);
  EXPECT_EQ(curves[0], 0x00);
  EXPECT_EQ(curves[3], 0x3F);  // 1.0f = 0x3F800000, little-endian
  EXPECT_FLOAT_EQ(At(curves, 5), 0.25f);
  // The second set starts at float 512 and the third at 1024. Their different gains would expose
  // swapped blocks.
  EXPECT_FLOAT_EQ(At(curves, 512 + 5), 0.5f);
  EXPECT_FLOAT_EQ(At(curves, 1024 + 5), 0.75f);

  // Changed in memory, then loaded back.
  p.Vol = 6.0f;
  p.Threshold = 10;
  p.Scrollx = 400.0f;
  for (int s = 0; s < 3; ++s) c.sets[s].Gain[5] = 1.0f;
  const SpectralFilterLoad loaded = LoadSpectralFilterPreset(Folder());
  EXPECT_TRUE(loaded.curvesRead);
  EXPECT_FLOAT_EQ(p.Vol, -3.0f);
  EXPECT_EQ(p.Threshold, -120);
  EXPECT_FLOAT_EQ(p.Scrollx, 12.0f);
  EXPECT_FLOAT_EQ(p.Volold, 1.0f);
  // The INI has no key for this index; it goes with Resolution, 2 for 1024 and 3 for 2048.
  EXPECT_EQ(p.FftSizeIndex, 2);
  EXPECT_FLOAT_EQ(c.sets[1].Gain[5], 0.5f);
  EXPECT_FLOAT_EQ(c.sets[2].Gain[5], 0.75f);
}

TEST_F(SpectralFilterPreset, ACurveFileOfAnotherResolutionIsRefusedAndTheCurvesKept) {
  FilterCurveStore& c = OfflineFilterCurves();
  c.sets[0].Gain[7] = 0.5f;
  ASSERT_TRUE(SaveSpectralFilterPreset(Folder()));  // 1024: 3 x 512 floats
  // The INI now says 2048; the curve file still holds 1024's blocks.
  std::ofstream(dir_ / "fftfilt.tfi") << "[Spektral-Filter-Parameter]\nResolution=2048\n";
  const SpectralFilterLoad loaded = LoadSpectralFilterPreset(Folder());
  // The file holds 3 x 512 x 4 = 6144 bytes, where 2048 needs 12288.
  EXPECT_TRUE(loaded.curvesRefused);
  EXPECT_FALSE(loaded.curvesRead);
  EXPECT_EQ(OfflineFilterSettings().Resolution, 2048);
  EXPECT_EQ(OfflineFilterSettings().FftSizeIndex, 3);
  // The resampled curve keeps the drawn dip (each point twice at 2048).
  EXPECT_FLOAT_EQ(c.sets[0].Gain[14], 0.5f);
  EXPECT_FLOAT_EQ(c.sets[0].Gain[15], 0.5f);
  // Point 16 comes from old point 8, which was never lowered, so the dip stays two points wide.
  EXPECT_FLOAT_EQ(c.sets[0].Gain[16], 1.0f);
}

TEST_F(SpectralFilterPreset, MissingFilesKeepTheRecordAndACurveFileThatCannotBeWrittenFailsTheSave) {
  SpectralFilterParams& p = OfflineFilterSettings();
  p.Zoomx = 77;
  p.Vol = 4.0f;
  const SpectralFilterLoad loaded = LoadSpectralFilterPreset(Folder());
  EXPECT_FALSE(loaded.curvesRead);
  EXPECT_EQ(p.Zoomx, 77);
  EXPECT_FLOAT_EQ(p.Vol, 0.0f);  // "Vol" defaults to 0
  // A folder with the curve file's name makes opening it for writing fail, whatever rights the
  // user has.
  fs::create_directories(dir_ / "fftfilt.tfix");
  EXPECT_FALSE(SaveSpectralFilterPreset(Folder()));
  // The failed save must not leave settings behind without their curves.
  EXPECT_FALSE(fs::exists(dir_ / "fftfilt.tfi"));
}

TEST_F(SpectralFilterPreset, AFractionalScrollAlwaysCountsAsAChange) {
  SpectralFilterParams& p = OfflineFilterSettings();
  p.Scrollx = 10.0f;
  SnapshotDrawnParams();
  EXPECT_FALSE(ParamsChangedSinceDraw());
  p.Scrollx = 10.5f;
  SnapshotDrawnParams();
  EXPECT_TRUE(ParamsChangedSinceDraw());
  // Back to a whole number, or the fraction alone would give the true expected below.
  p.Scrollx = 10.0f;
  SnapshotDrawnParams();
  p.Threshold = 5;
  EXPECT_TRUE(ParamsChangedSinceDraw());
}

TEST_F(SpectralFilterPreset, TheBackupKeepsEverythingButTheCurveSetInUse) {
  SpectralFilterParams& p = OfflineFilterSettings();
  p.Zoomx = 33;
  p.Mode = 1;
  BackupFilterParams();
  // Both fields change after the backup: a restore that did nothing would fail on Zoomx, one that
  // copied everything on Mode.
  p.Zoomx = 0;
  p.Mode = 3;
  RestoreFilterParams();
  EXPECT_EQ(p.Zoomx, 33);
  EXPECT_EQ(p.Mode, 3);
}

}  // namespace
