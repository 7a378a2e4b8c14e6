// The watch over SIGTERM and SIGINT: a signal becomes one message to the main
// window, posted from the watcher's thread; stopping puts the signals' earlier
// handling back.
#include "app/application/EndSignals.h"

#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

// Raises real signals in the test process and collects the resulting window messages by polling
// the test thread's queue. This empty handler is the known earlier handling that must be back once
// the watch stops. Signal handling and the caught signal belong to the whole process, so both
// tests save the handling they disturb and restore it at their end.
void Before(int) {}

TEST(EndSignals, EachSignalPostsOneMessageAndStoppingRestoresTheEarlierHandling) {
  struct sigaction mine {};
  mine.sa_handler = Before;
  sigemptyset(&mine.sa_mask);
  struct sigaction savedTerm {}, savedInt {}, savedHup {};
  ASSERT_EQ(sigaction(SIGTERM, &mine, &savedTerm), 0);
  ASSERT_EQ(sigaction(SIGINT, &mine, &savedInt), 0);
  ASSERT_EQ(sigaction(SIGHUP, &mine, &savedHup), 0);

  HWND window = CreateWindowEx(0, "Static", "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  std::vector<WPARAM> seen;
  // Takes every message off this thread's queue without dispatching it and keeps the signal number
  // of those meant for the window. It runs repeatedly while waiting, because the post comes from
  // another thread at an unknown moment.
  auto pump = [&] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message == EndSignalMessage() && msg.hwnd == window) seen.push_back(msg.wParam);
  };
  {
    CEndSignalWatch watch;
    ASSERT_TRUE(watch.Start(window, EndSignalMessage()));
    // The refused second start must leave the running watch intact, as the signals raised below
    // still arrive.
    EXPECT_FALSE(watch.Start(window, EndSignalMessage())) << "one watch at a time";
    // Each message is awaited before the next signal is raised, which fixes the order compared
    // below.
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_TRUE(jxtest::WaitFor("the SIGTERM message", [&] { return seen.size() == 1; }, {}, pump));
    ASSERT_EQ(raise(SIGINT), 0);
    EXPECT_TRUE(jxtest::WaitFor("the SIGINT message", [&] { return seen.size() == 2; }, {}, pump));
    ASSERT_EQ(raise(SIGHUP), 0);
    EXPECT_TRUE(jxtest::WaitFor("the SIGHUP message", [&] { return seen.size() == 3; }, {}, pump));
    EXPECT_EQ(seen, (std::vector<WPARAM>{SIGTERM, SIGINT, SIGHUP}));
    EXPECT_EQ(CaughtEndSignal(), SIGTERM) << "the first one";
    watch.Stop();
    EXPECT_FALSE(watch.Running());
  }
  // A null new action makes sigaction only report the current handling.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction now {};
    ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, &Before) << signal;
  }
  // A second watch starts after the first stopped.
  {
    CEndSignalWatch again;
    EXPECT_TRUE(again.Start(window, EndSignalMessage()));
  }
  DestroyWindow(window);
  // Only now does the process get back the handling it had before the test put its own in.
  sigaction(SIGTERM, &savedTerm, nullptr);
  sigaction(SIGINT, &savedInt, nullptr);
  sigaction(SIGHUP, &savedHup, nullptr);
}

// Before the main window is there a signal is only noted; the window, once
// given, gets it posted.
TEST(EndSignals, ASignalBeforeTheWindowIsNotedAndPostedWhenTheWindowComes) {
  struct sigaction savedTerm {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &savedTerm), 0);
  HWND window = CreateWindowEx(0, "Static", "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  std::vector<WPARAM> seen;
  auto pump = [&] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message == EndSignalMessage() && msg.hwnd == window) seen.push_back(msg.wParam);
  };
  {
    CEndSignalWatch watch;
    ASSERT_TRUE(watch.Start(nullptr, EndSignalMessage()));
    EXPECT_EQ(CaughtEndSignal(), 0);
    ASSERT_EQ(raise(SIGTERM), 0);
    // No pump is needed here, since the note is read directly and not through a message.
    EXPECT_TRUE(jxtest::WaitFor("the signal noted", [] { return CaughtEndSignal() == SIGTERM; }));
    // Emptying the queue once shows that nothing was posted while the watch had no window.
    pump();
    EXPECT_TRUE(seen.empty());
    watch.SetWindow(window);
    EXPECT_TRUE(jxtest::WaitFor("the noted signal's message", [&] { return !seen.empty(); }, {}, pump));
    EXPECT_EQ(seen.front(), static_cast<WPARAM>(SIGTERM));
  }
  // The note must not survive the watch, or the next one would begin with an old signal.
  EXPECT_EQ(CaughtEndSignal(), 0) << "forgotten with the watch";
  DestroyWindow(window);
  sigaction(SIGTERM, &savedTerm, nullptr);
}

}  // namespace
