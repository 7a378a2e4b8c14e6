// The messages between the program and its companions, and the restart
// hand-over, through the lines that cross the owner-only sockets.
#include "app/ipc/AppSync.h"
#include "app/ipc/RestartHandOver.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

struct Sent {
  pid_t peer;
  std::string line;
  bool operator==(const Sent& other) const { return peer == other.peer && line == other.line; }
};

std::ostream& operator<<(std::ostream& out, const Sent& sent) { return out << sent.peer << ": " << sent.line; }

class AppSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sync.SetOwnId(1000);
    sync.SetTransport([this](pid_t peer, const std::string& line, std::string* answer) {
      sent.push_back({peer, line});
      if (answer) *answer = "1";
      return true;
    });
    SetAppSync(&sync);
  }
  void TearDown() override {
    SetAppSync(nullptr);
    JxDestroyThreadWindows();
  }
  CAppSync sync;
  std::vector<Sent> sent;
};

}  // namespace

TEST_F(AppSyncTest, PeersJoinOnceLeaveAndTheTableStaysSound) {
  sync.OnCmOpenMessage(2001);
  sync.OnCmOpenMessage(2001);
  sync.OnCmOpenMessage(0);
  // The newcomer hears of this program at once, and only once.
  EXPECT_EQ(sent, (std::vector<Sent>{{2001, "CmOpenMessage 1000"}}));
  EXPECT_EQ(sync.Peers(), std::vector<pid_t>{2001});
  sync.OnCmCloseMessage(3003);
  EXPECT_EQ(sync.PeerCount(), 1u);
  sync.OnCmCloseMessage(2001);
  EXPECT_EQ(sync.PeerCount(), 0u);
  for (pid_t peer = 1; peer <= 21; ++peer) sync.OnCmOpenMessage(5000 + peer);
  EXPECT_EQ(sync.PeerCount(), kAppSyncMaxPeers);
  EXPECT_EQ(sync.Peers().back(), 5020);
}

TEST_F(AppSyncTest, PositionsAreScaledAndOneFromAPeerIsNotEchoed) {
  sync.OnCmOpenMessage(2001);
  sync.OnCmOpenMessage(2002);
  sent.clear();
  sync.SetPositionScale(2.0);
  sync.SendValue(101);
  EXPECT_EQ(sent, (std::vector<Sent>{{2001, "CmSyncMessage 1000 100 50"}, {2002, "CmSyncMessage 1000 100 50"}}));
  sent.clear();
  sync.OnCmSyncMessage(2001, kSyncPosition, 40, "");
  EXPECT_TRUE(sync.JustReceived());
  sync.SendValue(80);
  EXPECT_TRUE(sent.empty());
  sync.SendValue(80);
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(AppSyncTest, TextsTravelEscapedOnOneLine) {
  sync.OnCmOpenMessage(2001);
  sent.clear();
  sync.SendText("first");
  EXPECT_EQ(sync.SendBurnerText("C:\\disc\nimage"), 1);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].line, "CmSyncMessage 1000 308 t:first");
  EXPECT_EQ(sent[1].line, "CmSyncMessage 1000 502 t:C:\\\\disc\\nimage");
  EXPECT_EQ(CAppSync::UnescapeText("C:\\\\disc\\nimage"), "C:\\disc\nimage");
  EXPECT_EQ(sync.QueryPeers(), 1);
}

class HandOverTest : public AppSyncTest {
 protected:
  void SetUp() override {
    AppSyncTest::SetUp();
    before = RestartHandOver::SetHelperStarter([this](const std::string& path) {
      started.push_back(path);
      return pid_t{4242};
    });
  }
  void TearDown() override {
    RestartHandOver::SetHelperStarter(before);
    AppSyncTest::TearDown();
  }
  RestartHandOver::HelperStarter before;
  std::vector<std::string> started;
};

TEST_F(HandOverTest, TwoFilesOneHelperAndOnlyThatHelperGetsThem) {
  RestartHandOver handOver;
  SetRestartHandOver(&handOver);
  EXPECT_TRUE(handOver.AddFile("/opt/a.so", 0));
  EXPECT_FALSE(handOver.AddFile("/opt/b.so", 0));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].substr(started[0].size() - 13), "/KorvaRestart");
  // A peer that announces itself hears that files wait.
  sync.OnCmOpenMessage(4242);
  EXPECT_EQ(sent.back(), (Sent{4242, "CmSyncMessage 1000 613 1000"}));
  sent.clear();
  // Another process asking gets nothing.
  sync.OnCmSyncMessage(7777, kSyncHandOverRequest, 7777, "");
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(handOver.State(), kHandOverHelperStarted);
  sync.OnCmSyncMessage(4242, kSyncHandOverRequest, 4242, "");
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].line.rfind("CmSyncMessage 1000 614 t:/", 0), 0u);
  EXPECT_EQ(sent[1].line, "CmSyncMessage 1000 615 t:/opt/a.so");
  EXPECT_EQ(sent[2].line, "CmSyncMessage 1000 615 t:/opt/b.so");
  EXPECT_EQ(sent[3].line, "CmSyncMessage 1000 617 " + std::to_string(getpid()));
  // Without a main frame the question answers "OK": the hand-over stays done.
  EXPECT_EQ(handOver.State(), kHandOverComplete);
  EXPECT_FALSE(handOver.AddFile("/opt/c.so", 0));
  EXPECT_EQ(started.size(), 1u);
  SetRestartHandOver(nullptr);
}

TEST_F(HandOverTest, FlagsMakeDeleteCommandsOrCommandsOnly) {
  struct Case {
    unsigned flags;
    std::vector<std::string> lines;
  } cases[] = {
      {kHandOverAlsoDelete,
       {"CmSyncMessage 1000 615 t:/opt/a.so", "CmSyncMessage 1000 619 t:Delete\t/opt/a.so"}},
      {kHandOverAsCommands, {"CmSyncMessage 1000 619 t:/opt/a.so"}},
  };
  for (const Case& c : cases) {
    RestartHandOver handOver;
    SetRestartHandOver(&handOver);
    EXPECT_TRUE(handOver.AddFiles({"/opt/a.so"}, c.flags));
    sent.clear();
    handOver.HandOverTo(4242);
    ASSERT_EQ(sent.size(), c.lines.size() + 2) << c.flags;
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(sent[i + 1].line, c.lines[i]) << c.flags;
    SetRestartHandOver(nullptr);
  }
}

TEST_F(HandOverTest, AHelperThatCannotStart) {
  RestartHandOver::SetHelperStarter([](const std::string&) { return pid_t{-1}; });
  RestartHandOver single, list;
  EXPECT_FALSE(single.AddFile("/opt/a.so", 0));
  EXPECT_EQ(single.State(), kHandOverIdle);
  EXPECT_FALSE(list.AddFiles({"/opt/a.so"}, 0));
  EXPECT_EQ(list.State(), kHandOverHelperFailed);
}
