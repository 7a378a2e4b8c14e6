// The time of a retrieved timer message, and the double-click time taken
// from the user's mouse setting.
#include "UiTestWindows.h"

#include "platform/win/Registry.h"

#include <cstring>

namespace uitest {
namespace {

TEST_F(UiTest, TimerMessagesCarryTheTimeTheyWereRetrieved) {
  JxUseManualClock(true);
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE);
  LONG seen = -1;
  Recorder::Get().React(top, [&seen](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_TIMER) return false;
    seen = GetMessageTime();
    *result = 0;
    return true;
  });
  SetTimer(top, 7, 30, nullptr);
  JxAdvanceClock(130);  // late: the tick comes 100 ms after it was due
  JxPumpMessages();
  EXPECT_EQ(static_cast<LONG>(JxClockNow()), seen);
  KillTimer(top, 7);
  JxUseManualClock(false);
}

TEST_F(UiTest, DoubleClickTimeFollowsTheUsersMouseSetting) {
  struct Case {
    const char* value;  // null: no value
    UINT expected;
  };
  const Case cases[] = {{nullptr, 500}, {"250", 250}, {"0", 500}, {"fast", 500}, {"1200", 1200}};
  for (const Case& c : cases) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, "Control Panel\\Mouse", 0, nullptr, 0, KEY_WRITE,
                                            nullptr, &key, nullptr));
    if (c.value) {
      RegSetValueEx(key, "DoubleClickSpeed", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.value),
                    static_cast<DWORD>(std::strlen(c.value) + 1));
    } else {
      RegDeleteValue(key, "DoubleClickSpeed");
    }
    RegCloseKey(key);
    EXPECT_EQ(c.expected, GetDoubleClickTime()) << (c.value ? c.value : "none");
  }
}

}  // namespace
}  // namespace uitest
