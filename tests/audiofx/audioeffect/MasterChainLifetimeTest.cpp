// A movie's master effect chains live as long as the movie: made with it,
// freed when it is closed, also when the chain services were taken out and
// installed again in between (as a test or a shot does around its own work),
// and freed when the services are taken out for good.
#include <gtest/gtest.h>

#include <cstdint>

#include "../../model/objects/ArrangementFixture.h"
#include "audiofx/audioeffect/ChainServices.h"
#include "audiofx/audioeffect/CompoundChain.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/audioeffect/ModelChains.h"
#include "model/records/ProjektFunctions.h"
#include "records/Projekt.h"

namespace {

// A member that passes the sound and counts the members alive.
int g_alive = 0;
class CountedMember : public CNULLEffect {
 public:
  explicit CountedMember(int32_t typeId) : CNULLEffect(typeId) { ++g_alive; }
  ~CountedMember() override { --g_alive; }
};

class MasterChainLifetime : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    InstallAudioEffectTypes();
    for (const int32_t* row : kMasterChainRows)
      for (int32_t i = 0; i < ChainRowLength(row); ++i)
        RegisterAudioEffectType(row[i], {[](int32_t id, const AudioEffectOwner*) -> CAudioEffect* {
                                           return new CountedMember(id);
                                         },
                                         kPresetNone, false, nullptr});
    g_alive = 0;
    InstallAudioEffectChainServices();
  }
  void TearDown() override {
    UninstallAudioEffectChainServices();
    InstallAudioEffectTypes();
    ArrangementTest::TearDown();
  }
  // A movie made as File/New makes one: the model runs the attachments.
  static ProjektInfo* MakeMovie() {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 2;
    params.npp_FileName = "Museum day.LRF";
    params.npp_DirName = "";
    params.npp_Sample.sp_Length = 48000;
    return CreateProjekt(&params, 0);
  }
};

constexpr int kMembers = 7;  // the two default rows

enum class Between { Nothing, Reinstall, ReinstallTwice };

TEST_F(MasterChainLifetime, AClosedMovieFreesItsMasterChainsWhateverHappenedToTheServices) {
  for (Between between : {Between::Nothing, Between::Reinstall, Between::ReinstallTwice}) {
    SCOPED_TRACE(static_cast<int>(between));
    ProjektInfo* movie = MakeMovie();
    ASSERT_NE(movie, nullptr);
    int32_t count = 0;
    ASSERT_NE(GetMasterChainArray(movie, &count), nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(g_alive, kMembers);
    const int times = between == Between::Nothing ? 0 : between == Between::Reinstall ? 1 : 2;
    for (int i = 0; i < times; ++i) {
      UninstallAudioEffectChainServices();
      InstallAudioEffectChainServices();
    }
    // The movie made after a reinstall has chains of its own; closing the
    // first leaves them.
    ProjektInfo* next = MakeMovie();
    ASSERT_NE(GetMasterChainArray(next, nullptr), nullptr);
    EXPECT_EQ(g_alive, (times == 0 ? 2 : 1) * kMembers);
    DeleteProjekt(movie);
    EXPECT_EQ(g_alive, kMembers) << "the closed movie's master chains are left behind";
    DeleteProjekt(next);
    EXPECT_EQ(g_alive, 0);
  }
}

TEST_F(MasterChainLifetime, TakingTheServicesOutFreesTheMasterChainsOfTheMoviesStillOpen) {
  ProjektInfo* movie = MakeMovie();
  ASSERT_NE(movie, nullptr);
  ASSERT_EQ(g_alive, kMembers);
  UninstallAudioEffectChainServices();
  EXPECT_EQ(g_alive, 0);
  EXPECT_EQ(GetMasterChainArray(movie, nullptr), nullptr);
  // Without the services nothing makes chains that no one would free.
  EXPECT_FALSE(InitMasterAudioFX(movie));
  EXPECT_EQ(g_alive, 0);
  DeleteProjekt(movie);
  InstallAudioEffectChainServices();
}

}  // namespace
