// A movie's sound exported in one call through the wave module: the file
// holds the whole movie at its rate.
#include <gtest/gtest.h>

#include <string>

#include "audio/ThreeObjectMovie.h"
#include "export/vidx_export/QuickExport.h"
#include "export/wav/WavExport.h"
#include "formats/audio/WaveReader.h"
#include "platform/win/Mmio.h"
#include "support/TestSupport.h"

namespace {

// Adds nothing to the fixture and only gives the tests here a suite name of their own.
class QuickExportTest : public audiotest::ThreeObjectMovieTest {};

TEST_F(QuickExportTest, TheWholeMovieGoesIntoTheWaveFileNamed) {
  BuildMovie();
  const std::string path = (jxtest::ScratchDir("quick") / "movie.wav").string();
  ASSERT_EQ(RunQuickExport(movie_, CreateWAVExport, 0, ".wav", 0, 1, 0, 0, 0, path.c_str(), TRUE,
                           static_cast<DWORD>(EXPORT_OPT_SILENT | EXPORT_OPT_SOUND_ONLY), nullptr),
            S_OK);
  // mmioOpen takes a non-const name, hence the cast. The handle is asserted next, because the
  // layout reader needs an open file.
  HMMIO file = mmioOpen(const_cast<char*>(path.c_str()), nullptr, MMIO_READ);
  ASSERT_NE(file, nullptr);
  JxWaveLayout layout;
  EXPECT_EQ(JxReadWaveLayout(file, layout), S_OK);
  mmioClose(file, 0);
  EXPECT_EQ(layout.format.Format.nChannels, 2);
  EXPECT_EQ(layout.format.Format.nSamplesPerSec, static_cast<DWORD>(audiotest::kRate));
  // Frames, not samples: with two channels, 30000 frames hold 60000 sample values.
  EXPECT_EQ(layout.frames, 30000);
  // Without a movie the call must fail, but the exact code is left open: a negative HRESULT of
  // whatever kind passes.
  EXPECT_EQ(RunQuickExport(nullptr, CreateWAVExport, 0, ".wav", 0, 1, 0, 0, 0, path.c_str(), FALSE, 0x40, nullptr) < 0,
            true);
}

}  // namespace
