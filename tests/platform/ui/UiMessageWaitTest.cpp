// Waiting for kernel objects and messages at once.
#include "UiTestWindows.h"

#include "platform/win/Sync.h"

#include <thread>

namespace uitest {
namespace {

// These tests check which return value ends a combined wait on handles and the message queue. A
// signalled handle yields WAIT_OBJECT_0 plus its index, and a message yields WAIT_OBJECT_0 plus
// the number of handles. A zero timeout polls, while the INFINITE waits rely on a second thread to
// end them.
class UiMessageWait : public UiTest {};

TEST_F(UiMessageWait, HandlesAndMessagesBothEndTheWait) {
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HWND h = MakeTop(WS_POPUP);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
  SetEvent(event);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
  // The event is manual-reset and would otherwise stay signalled and end the next wait in place of
  // the message.
  ResetEvent(event);
  std::thread poster([h] { PostMessage(h, WM_USER, 0, 0); });
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_POSTMESSAGE), WAIT_OBJECT_0 + 1);
  poster.join();
  // Only messages that came since the queue was last looked at count.
  MSG m;
  EXPECT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_POSTMESSAGE), WAIT_TIMEOUT);
  // MWMO_INPUTAVAILABLE also counts messages already seen but still queued, such as the one just
  // peeked.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &event, 0, QS_POSTMESSAGE, MWMO_INPUTAVAILABLE), WAIT_OBJECT_0 + 1);
  JxPumpMessages();
  CloseHandle(event);
}

TEST_F(UiMessageWait, SentMessagesWakeAWaitThatAsksForThem) {
  // The shape of a lock that keeps serving sent messages while it waits.
  HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HWND h = MakeTop(WS_POPUP);
  Recorder::Get().React(h, [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg != WM_USER + 3) return false;
    *r = 33;
    return true;
  });
  LRESULT answer = 0;
  std::thread sender([h, &answer] { answer = SendMessage(h, WM_USER + 3, 0, 0); });
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &never, FALSE, INFINITE, QS_SENDMESSAGE), WAIT_OBJECT_0 + 1);
  MSG m;
  PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // delivers the sent message
  // The sender returns only once its message is answered, so the peek has to come first.
  sender.join();
  EXPECT_EQ(answer, 33);
  CloseHandle(never);
}

TEST_F(UiMessageWait, DueTimersEndAWaitForTimers) {
  JxUseManualClock(true);
  HWND h = MakeTop(WS_POPUP);
  SetTimer(h, 1, 100, nullptr);
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_TIMER), WAIT_TIMEOUT);
  JxAdvanceClock(100);
  // With no handles, the message result is WAIT_OBJECT_0 + 0.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_TIMER), WAIT_OBJECT_0);
  KillTimer(h, 1);
}

}  // namespace
}  // namespace uitest
