// A chain is started, stopped and given new members on one thread while the
// audio thread processes blocks through it under the shared audio lock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/EffectFactory.h"
#include "audiofx/support/TestEffects.h"
#include "support/Deadline.h"

using afxtest::GainEffect;

TEST(ChainThreads, StartAndStopWhileAnotherThreadProcessesUnderTheSharedLock) {
  auto* chain = new CAudioEffChain;
  for (float gain : {1.0f, 0.5f, 2.0f}) chain->AddEffect(new GainEffect(gain));
  std::atomic<bool> stop{false};
  std::atomic<int> processed{0};
  std::thread audio([&] {
    std::vector<int16_t> block(512, 1000);
    AfxOwnerData owner;
    while (!stop.load()) {
      EnterAudioPlaybackLock();
      chain->LockEffect(0, true);
      const bool playing = chain->HasStateFlag(EFFECT_GLOBAL_PLAYING) && chain->HasStateFlag(EFFECT_LOCAL_PLAYING);
      if (playing) {
        std::fill(block.begin(), block.end(), int16_t{1000});
        chain->DoEffect(reinterpret_cast<uint8_t*>(block.data()), 1024, -1, &owner, nullptr);
        // Gains 1.0 x 0.5 x 2.0, whichever members are in the chain now.
        EXPECT_EQ(block[0], 1000);
        processed.fetch_add(1);
      }
      chain->UnlockEffect(0);
      LeaveAudioPlaybackLock();
      std::this_thread::yield();
    }
  });
  int rounds = 0;
  EXPECT_TRUE(jxtest::WaitFor(
      "the audio thread to process blocks through chains started and stopped 50 times",
      [&] {
        AudioPlayInfo info;
        info.mode = AFX_PLAY_SYNCHRON;
        chain->GlobalPlayStart(&info);
        chain->SetProperty(4, kAfxStereo16);
        chain->SetProperty(5, kAfxStereo16);
        chain->LocalPlayStart(0);
        // A replacement of a member, as chains are replaced, under the shared lock.
        EnterAudioPlaybackLock();
        CAudioEffect* first = chain->FindFirstEff(4, 0x40);
        chain->ReplaceEffect(first, new GainEffect(first->GetParameterValueById(0)), true);
        LeaveAudioPlaybackLock();
        std::this_thread::yield();
        chain->LocalPlayStop();
        chain->GlobalPlayStop();
        ++rounds;
        return rounds >= 50 && processed.load() > 0;
      },
      [&] { return "rounds " + std::to_string(rounds) + ", blocks " + std::to_string(processed.load()); }));
  stop.store(true);
  audio.join();
  EXPECT_EQ(chain->GetEffectCount(), 3);
  chain->CloseEffect();
}
