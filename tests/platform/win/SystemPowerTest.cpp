// Switching the computer off goes to the power object put in; the login
// manager's side is never called from a test.
#include "platform/win/SystemPower.h"

#include <gtest/gtest.h>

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
