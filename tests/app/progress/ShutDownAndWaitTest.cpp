// The computer shut-down as the user answers it, with a power object that
// records instead of switching anything off; the please-wait window, of
// which only one shows.
#include "app/progress/CPleaseWait.h"
#include "core/system/WaitWindow.h"
#include "app/progress/ShutDownComputer.h"

#include "gui/legacy/requester/CReq.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/win/SystemPower.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace shut_down_test {

// Runs the shut-down question and the please-wait window against recorders instead of the real
// machine. The fixture swaps in services that answer from g_work and log what they are asked to
// do, plus a power object that keeps its calls, and puts the previous ones back afterwards. A test
// sets g_work, scripts the reply with Answer and calls ShutDownComputer, then compares the log and
// the power calls, where order counts. The please-wait tests stand outside the fixture and follow
// which window CPleaseWait::Shown gives as objects come and go.
class RecordingPower : public IJxSystemPower {
 public:
  BOOL ExitWindows(UINT flags, DWORD reason) override {
    calls.emplace_back(flags, reason);
    return TRUE;
  }
  std::vector<std::pair<UINT, DWORD>> calls;
};

// The first three fields are the state the fake services report; log collects their actions in
// call order. It is global so that the captureless service lambdas can reach it.
struct Work {
  bool disc = false;
  bool discHasFile = false;
  long changes = 0;
  std::vector<std::string> log;
};
Work g_work;

// Posts the click rather than sending it, so the opened hook returns before the button acts. The
// point is in the button's client coordinates: an 80 by 24 button is hit at 40,12.
void Click(CReq& req, int id) {
  HWND item = GetDlgItem(req.GetSafeHwnd(), id);
  RECT r{};
  GetClientRect(item, &r);
  const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
  PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessage(item, WM_LBUTTONUP, 0, at);
}

class ShutDown : public testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    g_work = Work();
    // The lambdas read g_work when called, so a test may still change the disc state after SetUp.
    ShutDownServices services;
    services.discProjectExists = [] { return g_work.disc; };
    services.discProjectHasFile = [] { return g_work.discHasFile; };
    services.discProjectChangeCount = [] { return g_work.changes; };
    services.setDiscProjectFileName = [](const char* name) { g_work.log.push_back(std::string("name ") + name); };
    services.setDiscProjectHasFile = [](bool has) { g_work.log.push_back(has ? "has file" : "no file"); };
    services.saveDiscProject = [] {
      g_work.log.push_back("save disc");
      return true;
    };
    services.saveChangedMovies = [] { g_work.log.push_back("save movies"); };
    beforeServices_ = SetShutDownServices(services);
    beforePower_ = JxSetSystemPower(&power);
  }
  void TearDown() override {
    // The hook captures this fixture and the power object is its member, so both must be unhooked
    // before the fixture dies.
    SetCReqOpenedHook(nullptr);
    JxSetSystemPower(beforePower_);
    SetShutDownServices(beforeServices_);
    JxDestroyThreadWindows();
  }
  // Replaces the previous reply; act is copied into the hook, so a temporary lambda may be passed.
  // asked keeps counting across replies.
  void Answer(std::function<void(CReq&)> act) {
    SetCReqOpenedHook([this, act](CReq& req) {
      ++asked;
      act(req);
    });
  }
  RecordingPower power;
  int asked = 0;

 private:
  ShutDownServices beforeServices_;
  IJxSystemPower* beforePower_ = nullptr;
};

TEST_F(ShutDown, YesSavesTheMoviesAndPowersOff) {
  Answer([](CReq& r) { Click(r, 197); });
  EXPECT_TRUE(ShutDownComputer(FALSE, 0));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(g_work.log, (std::vector<std::string>{"save movies"}));
  EXPECT_EQ(power.calls, (std::vector<std::pair<UINT, DWORD>>{{EWX_POWEROFF, 4}}));
  // Forced, with extra flags first.
  power.calls.clear();
  EXPECT_TRUE(ShutDownComputer(TRUE, EWX_REBOOT));
  // Non-zero extra flags go out in a call of their own ahead of the power-off; with 0, as above,
  // the power-off is the only call.
  EXPECT_EQ(power.calls, (std::vector<std::pair<UINT, DWORD>>{{EWX_REBOOT, 4}, {EWX_POWEROFF, 0x10}}));
}

TEST_F(ShutDown, NothingWithoutTheUsersYes) {
  const std::vector<std::function<void(CReq&)>> refusals = {
      [](CReq& r) { Click(r, 399); },                            // No
      [](CReq&) { JxInputKey(VK_RETURN, true), JxInputKey(VK_RETURN, false); },  // Enter
      [](CReq&) { JxInputKey(VK_ESCAPE, true), JxInputKey(VK_ESCAPE, false); },  // Escape
      [](CReq& r) { PostMessage(r.GetSafeHwnd(), WM_CLOSE, 0, 0); },
  };
  // With a disc project present, a wrongly accepted refusal would also show up as naming and
  // saving it in the log.
  g_work.disc = true;
  for (const auto& refusal : refusals) {
    Answer(refusal);
    EXPECT_FALSE(ShutDownComputer(TRUE, 0));
  }
  EXPECT_EQ(asked, 4);
  // Nobody sees the question: no.
  SetCReqOpenedHook(nullptr);
  EXPECT_FALSE(ShutDownComputer(TRUE, 0));
  EXPECT_TRUE(g_work.log.empty());
  EXPECT_TRUE(power.calls.empty());
}

TEST_F(ShutDown, DiscProjectIsSavedFirst) {
  Answer([](CReq& r) { Click(r, 197); });
  g_work.disc = true;
  EXPECT_TRUE(ShutDownComputer(FALSE, 0));
  ASSERT_EQ(g_work.log.size(), 3u);
  // The name comes from the running clock, so only its shape is checked; "name " is the recorder's
  // prefix.
  EXPECT_TRUE(std::regex_match(g_work.log[0], std::regex(R"(name \d\d-\d\d-\d{4}_\d{4}-\d\d\.DIP)"))) << g_work.log[0];
  EXPECT_EQ(g_work.log[1], "has file");
  EXPECT_EQ(g_work.log[2], "save disc");
  // Saved before and changed: saved again; unchanged: the movies are saved.
  g_work.log.clear();
  // A project that has a file skips the naming steps, and then the change count alone decides.
  // Above, the project without a file was saved even at a count of 0.
  g_work.discHasFile = true;
  g_work.changes = 3;
  ShutDownComputer(FALSE, 0);
  EXPECT_EQ(g_work.log, (std::vector<std::string>{"save disc"}));
  g_work.log.clear();
  g_work.changes = 0;
  ShutDownComputer(FALSE, 0);
  EXPECT_EQ(g_work.log, (std::vector<std::string>{"save movies"}));
}

TEST(ShutDownName, FromTheLocalTime) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 24;
  t.tm_hour = 21;
  t.tm_min = 5;
  t.tm_sec = 9;
  // Lets mktime work out daylight saving itself. Local fields go in and local time comes out, so
  // the expected name holds in any time zone.
  t.tm_isdst = -1;
  EXPECT_EQ(MakeShutDownDiscProjectName(mktime(&t)), "24-12-2026_2105-09.DIP");
}

TEST(PleaseWait, OnlyOneWindowShows) {
  JxUsePresenter(JxPresenterKind::Null);
  {
    CPleaseWait first("Analysing the tempo...");
    ASSERT_TRUE(first.IsShown());
    EXPECT_TRUE(first.HasPainted());
    EXPECT_EQ(CPleaseWait::Shown(), &first);
    char text[64] = {};
    GetDlgItemText(first.GetSafeHwnd(), CPleaseWait::kTextId, text, sizeof text);
    EXPECT_STREQ(text, "Analysing the tempo...");
    {
      CPleaseWait second("Another");
      // The refused second object must also leave the first registered when it is destroyed, which
      // the checks after this block prove.
      EXPECT_FALSE(second.IsShown());
    }
    EXPECT_TRUE(IsWindowVisible(first.GetSafeHwnd()));
    EXPECT_EQ(CPleaseWait::Shown(), &first);
  }
  EXPECT_EQ(CPleaseWait::Shown(), nullptr);
  CPleaseWait next("");
  // Once the first window is gone the place is free again, even for an empty text.
  EXPECT_TRUE(next.IsShown());
  JxDestroyThreadWindows();
}

// A lower library's wait: the please-wait window with its text and the wait
// cursor while the step runs, both gone after it.
TEST(PleaseWait, ALowerLibrarysWaitShowsTheWindowAndTheWaitCursorForItsStep) {
  JxUsePresenter(JxPresenterKind::Null);
  const WaitWindowServices before = WaitWindowServiceSlot().Get();
  InstallWaitWindow();
  const HCURSOR arrow = ::LoadCursor(nullptr, IDC_ARROW);
  ::SetCursor(arrow);
  {
    ScopedWaitWindow wait("Please wait ... Processing BPM- and bar wizard actions");
    CPleaseWait* shown = CPleaseWait::Shown();
    ASSERT_NE(shown, nullptr);
    char text[96] = {};
    GetDlgItemText(shown->GetSafeHwnd(), CPleaseWait::kTextId, text, sizeof text);
    EXPECT_STREQ(text, "Please wait ... Processing BPM- and bar wizard actions");
    // Loading a system cursor again gives the same shared handle, so handles can be compared
    // directly.
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_WAIT));
  }
  EXPECT_EQ(CPleaseWait::Shown(), nullptr);
  EXPECT_EQ(::GetCursor(), arrow);
  WaitWindowServiceSlot().Exchange(before);
  JxDestroyThreadWindows();
}

}  // namespace shut_down_test
