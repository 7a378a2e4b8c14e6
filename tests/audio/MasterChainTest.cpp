// The master effect chains as the renderer reaches them: without them the
// tracks go straight to the bus; a first chain that pulls its input through
// the renderer's fill, in one piece or several, hears exactly that mix; the
// second chain gets every finished block; a failing chain fails the block.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "audio/ThreeObjectMovie.h"
#include "audio/output/AudioServices.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MasterChains.h"

namespace audiotest {
namespace {

struct ChainLog {
  std::vector<int32_t> formats, bytes;
  int32_t pieces = 1;  // the input is pulled in this many pieces
  int32_t outputCalls = 0;
};
ChainLog chain;

class MasterChainTest : public ThreeObjectMovieTest {
 protected:
  void SetUp() override {
    ThreeObjectMovieTest::SetUp();
    chain = ChainLog{};
    BuildMovie();
    MixdownBlockLength = 3000;
  }

  std::vector<int16_t> Render(const char* name) {
    const auto file = folder_ / name;
    if (MixdownToFile(movie_, file.c_str(), MIXDOWN_RENDER_ONLY, 0, kMovieFrames, -1) != 1) return {};
    return ReadWaveSamples(file);
  }

  static AudioServices PullingChain() {
    AudioServices services;
    services.hasMasterInputChain = [](ProjektInfo*) { return true; };
    services.runMasterInputChain = [](ProjektInfo*, int32_t format, void* bus, int32_t bytes,
                                      MasterFillRequest* fill) -> int32_t {
      chain.formats.push_back(format);
      chain.bytes.push_back(bytes);
      // A chain that reads its input in pieces, one after another.
      const int32_t frameBytes = format == CHAIN_FORMAT_FLOAT_STEREO ? 8 : 4;
      const int32_t frames = bytes / frameBytes;
      int32_t done = 0;
      for (int32_t piece = 0; piece < chain.pieces; ++piece) {
        const int32_t n = piece + 1 == chain.pieces ? frames - done : frames / chain.pieces;
        fill->mfr_Destination = static_cast<uint8_t*>(bus) + int64_t{done} * frameBytes;
        fill->mfr_Bytes = n * frameBytes;
        if (MasterChainFill(fill) != 1) return -1;
        done += n;
      }
      return 1;
    };
    return services;
  }
};

TEST_F(MasterChainTest, AFirstChainThatPullsItsInputHearsExactlyTheMix) {
  const std::vector<int16_t> direct = Render("direct.WAV");
  ASSERT_EQ(2u * kMovieFrames, direct.size());
  ExpectMatches(Reference(), direct);
  for (int32_t pieces : {1, 3}) {
    SCOPED_TRACE(pieces);
    chain = ChainLog{};
    chain.pieces = pieces;
    SetAudioServices(PullingChain());
    EXPECT_EQ(direct, Render("chain.WAV"));
    // One call a block (the last one short), floats of the engine's bus.
    ASSERT_EQ(11u, chain.bytes.size());
    EXPECT_EQ(CHAIN_FORMAT_FLOAT_STEREO, chain.formats[0]);
    EXPECT_EQ(3000 * 8, chain.bytes[0]);
    EXPECT_EQ(2000 * 8, chain.bytes[10]);
  }
}

TEST_F(MasterChainTest, TheSecondChainGetsEveryFinishedBlock) {
  AudioServices services;
  services.runMasterOutputChain = [](ProjektInfo*, int32_t format, void* bus, int32_t bytes) {
    ++chain.outputCalls;
    chain.formats.push_back(format);
    std::memset(bus, 0, static_cast<size_t>(bytes));  // a chain that silences
    return true;
  };
  SetAudioServices(services);
  const std::vector<int16_t> silent = Render("silent.WAV");
  ASSERT_EQ(2u * kMovieFrames, silent.size());
  EXPECT_EQ(std::vector<int16_t>(2 * kMovieFrames, 0), silent);
  EXPECT_EQ(11, chain.outputCalls);
  EXPECT_EQ(CHAIN_FORMAT_FLOAT_STEREO, chain.formats[0]);
}

TEST_F(MasterChainTest, AFailingChainFailsTheRenderAndBadFillsAreRefused) {
  AudioServices services;
  services.hasMasterInputChain = [](ProjektInfo*) { return true; };
  services.runMasterInputChain = [](ProjektInfo*, int32_t, void*, int32_t, MasterFillRequest*) { return -1; };
  SetAudioServices(services);
  EXPECT_TRUE(Render("failed.WAV").empty());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "failed.WAV"));

  int16_t buffer[8] = {};
  MasterFillOwner owner{nullptr, nullptr, nullptr, nullptr, -1, true};
  MasterFillRequest wrongFormat{0, &owner, 5, buffer, sizeof(buffer), 0};
  EXPECT_EQ(-1, MasterChainFill(&wrongFormat));
  MasterFillRequest otherKind{1, &owner, CHAIN_FORMAT_INT16_STEREO, buffer, sizeof(buffer), 0};
  EXPECT_EQ(0, MasterChainFill(&otherKind));
  MasterFillRequest noOwner{0, nullptr, CHAIN_FORMAT_INT16_STEREO, buffer, sizeof(buffer), 0};
  EXPECT_EQ(0, MasterChainFill(&noOwner));
  EXPECT_EQ(0, MasterChainFill(nullptr));
}

}  // namespace
}  // namespace audiotest
