// Switching the computer off goes to the power object put in; the login
// manager's side is never called from a test.
#include "platform/win/SystemPower.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Recorder : public IJxSystemPower {
 public:
  BOOL ExitWindows(UINT flags, DWORD reason) override {
    calls.push_back({flags, reason});
    return flags == EWX_POWEROFF;
  }
  struct Call {
    UINT flags;
    DWORD reason;
  };
  std::vector<Call> calls;
};

TEST(SystemPower, RequestsGoToThePowerObjectPutIn) {
  Recorder recorder;
  IJxSystemPower* before = JxSetSystemPower(&recorder);
  EXPECT_TRUE(ExitWindowsEx(EWX_POWEROFF, 4));
  EXPECT_FALSE(ExitWindowsEx(EWX_LOGOFF, 0));
  ASSERT_EQ(recorder.calls.size(), 2u);
  EXPECT_EQ(recorder.calls[0].flags, EWX_POWEROFF);
  EXPECT_EQ(recorder.calls[0].reason, 4u);
  EXPECT_EQ(JxSetSystemPower(before), &recorder);
  EXPECT_NE(JxLogindSystemPower(), nullptr);
  // Logging off is refused by the login manager's side without asking it.
  EXPECT_FALSE(JxLogindSystemPower()->ExitWindows(EWX_LOGOFF, 0));
}

}  // namespace

namespace {

std::vector<std::string> g_desktop;
bool g_desktopAnswers = true;
bool FakeDesktop(bool inhibit, uint32_t* cookie) {
  g_desktop.push_back(inhibit ? "inhibit" : "let go " + std::to_string(*cookie));
  if (inhibit && g_desktopAnswers) *cookie = 41;
  return g_desktopAnswers;
}

bool FakeLoginManager(bool, int* fd) {
  *fd = -1;
  return false;
}

TEST(ScreenSaver, AnExportHoldsItOffOnceAndLetsItGoWithItsCookie) {
  JxScreenSaverBus before = JxSetScreenSaverBus(FakeDesktop);
  // The login manager's sleep hold stays out of this test.
  JxSleepInhibitBus sleepBefore = JxSetSleepInhibitBus(FakeLoginManager);
  g_desktop.clear();
  EXECUTION_STATE saved = 0;
  SuspendScreenSaver(&saved);
  EXPECT_EQ(saved, ES_CONTINUOUS);
  EXPECT_TRUE(JxScreenSaverInhibited());
  EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED),
            ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED);  // already held: no second call
  ResumeScreenSaver(saved);
  EXPECT_FALSE(JxScreenSaverInhibited());
  EXPECT_EQ(g_desktop, (std::vector<std::string>{"inhibit", "let go 41"}));
  EXPECT_EQ(SetThreadExecutionState(ES_DISPLAY_REQUIRED), 0u);  // not continuous: not understood

  // A desktop that does not answer (no session bus): nothing is held.
  g_desktopAnswers = false;
  SuspendScreenSaver(&saved);
  EXPECT_FALSE(JxScreenSaverInhibited());
  ResumeScreenSaver(saved);
  EXPECT_EQ(g_desktop.size(), 3u);
  g_desktopAnswers = true;
  JxSetScreenSaverBus(before);
  JxSetSleepInhibitBus(sleepBefore);
}

}  // namespace
