// A wave file handed to the music editor reaches a companion over the
// owner-only local channel; a companion that is gone takes nothing and the
// hand-off answers failure.
#include "app/ipc/AppSync.h"
#include "app/ipc/LocalChannel.h"
#include "app/services/OutsideEditorServices.h"
#include "settings/outside/OutsideEditors.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <mutex>
#include <string>
#include <vector>

namespace outside_hand_off_test {

class MusicEditorHandOff : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = jxtest::ScratchDir("run").string();
    chmod(folder_.c_str(), 0700);
    sync_.SetOwnId(1000);
    sync_.SetTransport([this](pid_t peer, const std::string& line, std::string* answer) {
      return CLocalChannel::Ask(folder_, "peer-" + std::to_string(peer) + ".sock", line, 5000, answer);
    });
    SetAppSync(&sync_);
    saved_ = OutsideEditorServiceSlot().Get();
    InstallOutsideEditorServices();
  }
  void TearDown() override {
    SetOutsideEditorServices(saved_);
    SetAppSync(nullptr);
    peer_.Close();
  }
  std::vector<std::string> Heard() {
    std::lock_guard<std::mutex> lock(mutex_);
    return heard_;
  }

  std::string folder_;
  CAppSync sync_;
  CLocalChannel peer_;
  std::mutex mutex_;
  std::vector<std::string> heard_;
  OutsideEditorServices saved_;
};

TEST_F(MusicEditorHandOff, AConnectedCompanionHearsOfTheFile) {
  ASSERT_TRUE(peer_.Listen(folder_, "peer-4242.sock", [this](const std::string& request, pid_t) {
    std::lock_guard<std::mutex> lock(mutex_);
    heard_.push_back(request);
    return std::string("1");
  }));
  sync_.OnCmOpenMessage(4242);
  ASSERT_EQ(1u, sync_.PeerCount());
  EXPECT_TRUE(HandOffToMusicEditor("/movies/mix down.WAV"));
  const std::vector<std::string> heard = Heard();
  ASSERT_EQ(2u, heard.size());
  EXPECT_EQ("CmOpenMessage 1000", heard[0]);
  EXPECT_EQ("CmSyncMessage 1000 308 t:/movies/mix down.WAV", heard[1]);
}

TEST_F(MusicEditorHandOff, ACompanionThatIsGoneTakesNothing) {
  ASSERT_TRUE(peer_.Listen(folder_, "peer-4243.sock", [](const std::string&, pid_t) { return std::string("1"); }));
  sync_.OnCmOpenMessage(4243);
  ASSERT_EQ(1u, sync_.PeerCount());
  peer_.Close();
  EXPECT_FALSE(HandOffToMusicEditor("/movies/mix.WAV"));
}

}  // namespace outside_hand_off_test
