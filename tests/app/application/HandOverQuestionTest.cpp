// The restart hand-over when a movie cannot be closed: the user is asked
// whether the update waits for the program's end; a "Cancel" tells the
// helper so and lets a later update start afresh, an "OK" keeps it waiting.
#include <cstring>
#include <string>
#include <vector>

#include "../document/DocShell.h"
#include "app/document/ProjektLife.h"
#include "app/ipc/AppSync.h"
#include "app/ipc/RestartHandOver.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/UiTest.h"
#include "records/Projekt.h"

namespace {

constexpr pid_t kHelper = 4242;

class HandOverQuestion : public doctest::DocShell {
 protected:
  void SetUp() override {
    DocShell::SetUp();
    sync.SetOwnId(1000);
    sync.SetTransport([this](pid_t peer, const std::string& line, std::string* answer) {
      if (peer == kHelper) toHelper.push_back(line);
      if (answer) *answer = "1";
      return true;
    });
    SetAppSync(&sync);
    before = RestartHandOver::SetHelperStarter([this](const std::string&) {
      ++starts;
      return kHelper;
    });
  }
  void TearDown() override {
    RestartHandOver::SetHelperStarter(before);
    SetAppSync(nullptr);
    DocShell::TearDown();
  }
  CAppSync sync;
  std::vector<std::string> toHelper;
  int starts = 0;
  RestartHandOver::HelperStarter before;
};

TEST_F(HandOverQuestion, TheUsersAnswerDecidesWhetherTheUpdateWaits) {
  struct Case {
    const char* name;
    int button;  // of the hand-over question: 197 "OK", 399 "Cancel"
    int state;
    bool cancelSent;
  } const cases[] = {{"OK", 197, kHandOverComplete, false}, {"Cancel", 399, kHandOverIdle, true}};
  for (const Case& c : cases) {
    ProjektInfo* movie = NewMovie();
    ASSERT_NE(nullptr, movie);
    IncProjektChangeCount(movie);
    RestartHandOver handOver;
    SetRestartHandOver(&handOver);
    ASSERT_TRUE(handOver.AddFile("/opt/jx/libupdate.so", 0));
    toHelper.clear();
    requesterTexts.clear();
    // The changed movie's question is cancelled, so the movie stays open and
    // the hand-over question follows.
    AnswerRequesters({834, c.button});
    sync.OnCmSyncMessage(kHelper, kSyncHandOverRequest, kHelper, "");
    app->Pump();
    ASSERT_EQ(2u, requesterTexts.size()) << c.name;
    EXPECT_NE(std::string::npos, requesterTexts[1].find("not every movie could be closed")) << c.name;
    EXPECT_EQ(c.state, handOver.State()) << c.name;
    ASSERT_FALSE(toHelper.empty());
    EXPECT_EQ(c.cancelSent, toHelper.back() == "CmSyncMessage 1000 618 0") << c.name << ": " << toHelper.back();
    EXPECT_TRUE(::IsWindow(main->m_hWnd)) << c.name;
    EXPECT_EQ(1u, OpenMovies().size()) << c.name;
    // After a cancel a later update starts the helper again; a waiting one takes nothing more.
    const int startsBefore = starts;
    EXPECT_EQ(c.cancelSent, handOver.AddFile("/opt/jx/libnext.so", 0)) << c.name;
    EXPECT_EQ(startsBefore + (c.cancelSent ? 1 : 0), starts) << c.name;
    SetRestartHandOver(nullptr);
    SetProjektChangeCount(movie, 0);
    AnswerRequesters({});
    EXPECT_TRUE(CloseProjekt(movie)) << c.name;
    app->Pump();
  }
}

}  // namespace
