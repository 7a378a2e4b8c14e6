// The movie's sound exported as a wave file from the main window, headless:
// a wave made here is dropped into the new movie, the export command asks
// for the file's name in the save dialog, and the file holds the movie's
// second of sound.
#include "arranger/geometry/ViewGeometry.h"
#include "export/vidx/ModulePool.h"
#include "formats/support/ReaderFixtures.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/DropFiles.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "RunningProgram.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class ExportWalk : public ::testing::Test, protected walktest::RunningProgram {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram("exportwalk")); }
  void TearDown() override { EndProgram(); }

  static constexpr int32_t kRate = 48000;
  static constexpr int32_t kSoundTrack = 4;
  static constexpr UINT kExportSoundAsWave = 34847;

  SampleInfo* Track(int32_t index) {
    int32_t i = 0;
    for (SampleInfo* track : TracksOf(Movie()))
      if (i++ == index) return track;
    return nullptr;
  }
  POINT Screen(int32_t track, int32_t position) {
    const SampleInfoView& row = Track(track)->si_View[0];
    POINT p{ViewSampleToX(&Track(track)->si_View[0], position), row.siv_Top + row.siv_Height / 2};
    ::ClientToScreen(View()->m_hWnd, &p);
    return p;
  }
  // A second of tone dropped onto the movie's sound track.
  void DropTone() {
    ProjektInfo* movie = Movie();
    ASSERT_NE(nullptr, movie);
    ASSERT_NE(nullptr, View());
    for (int i = 0; i < 3 && movie->pi_DrawMode != 0; ++i) SendMessage(main_, WM_COMMAND, ID_VIEW_STORYBOARD_MODE, 0);
    Pump();
    const std::string wave = (media_ / "tone.wav").string();
    readerfix::WavRecipe recipe;
    recipe.rate = kRate;
    recipe.frames = kRate;
    readerfix::WriteWav(wave, recipe);
    ASSERT_NE(nullptr, JxInputDropFiles(Screen(kSoundTrack, 0), {wave}));
    Pump();
    ASSERT_EQ(1, Track(kSoundTrack)->si_PlayListEntries);
  }
};

TEST_F(ExportWalk, TheMoviesSoundExportsToAWaveFileFromTheMainWindow) {
  ASSERT_NO_FATAL_FAILURE(DropTone());

  const std::filesystem::path target = media_ / "sound";
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {target.string()}, 0}});
  SendMessage(main_, WM_COMMAND, kExportSoundAsWave, 0);
  Pump();
  const std::filesystem::path written = media_ / "sound.WAV";
  ASSERT_TRUE(std::filesystem::exists(written));
  // A 16-bit stereo wave: "RIFF", "WAVE", and a second of samples in its
  // data chunk.
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(written);
  ASSERT_GT(bytes.size(), 44u);
  EXPECT_EQ(0, std::memcmp(bytes.data(), "RIFF", 4));
  EXPECT_EQ(0, std::memcmp(bytes.data() + 8, "WAVE", 4));
  size_t at = 12;
  uint32_t dataBytes = 0;
  while (at + 8 <= bytes.size()) {
    uint32_t size;
    std::memcpy(&size, bytes.data() + at + 4, 4);
    if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      dataBytes = size;
      break;
    }
    at += 8 + size + (size & 1);
  }
  EXPECT_EQ(dataBytes, static_cast<uint32_t>(kRate) * 4);
}

// The MP3 command runs the MP3 module of RegModule, which the program's
// module pool loads and hands its host.
TEST_F(ExportWalk, TheMoviesSoundExportsToAnMp3FileThroughItsModuleLibrary) {
  // The pool closes for good at the program's exit; ctest runs each test in
  // a process of its own.
  if (ProcessModulePool().IsClosed()) GTEST_SKIP() << "an earlier test of this process closed the module pool";
  ASSERT_NO_FATAL_FAILURE(DropTone());
  const std::filesystem::path target = media_ / "sound";
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {target.string()}, 0}});
  SendMessage(main_, WM_COMMAND, 34852, 0);
  Pump();
  const std::filesystem::path written = media_ / "sound.MP3";
  ASSERT_TRUE(std::filesystem::exists(written));
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(written);
  // The tag, then MPEG audio frames: about a second at 192 kbit/s.
  ASSERT_GT(bytes.size(), 20000u);
  EXPECT_LT(bytes.size(), 40000u);
  EXPECT_EQ(0, std::memcmp(bytes.data(), "ID3", 3));
}

}  // namespace
