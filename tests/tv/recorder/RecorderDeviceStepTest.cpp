// A device that takes its time to open: the recorder opens it on a thread of
// its own while the window goes on answering its input, shows the busy
// window, refuses the bar's commands and keeps page switches and closing for
// after the step.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"
#include "tv/recorder/RecorderBottomBar.h"

#include "RecorderFixture.h"

namespace recordertest {
namespace {

// What the slow device and the window's hook tell each other.
struct SlowOpen {
  std::atomic<bool> opening{false};
  std::atomic<bool> release{false};
  std::atomic<bool> openedOffTheWindowsThread{false};
  std::thread::id windowThread;
  std::atomic<HWND> window{nullptr};
  WNDPROC proc = nullptr;
  // Seen on the window's thread while the device was opening.
  bool answeredInput = false;
  bool busyWindowShown = false;
  bool busy = false;
  bool deviceHidden = false;
  // Run once by the hook while the device opens (on the window's thread).
  std::function<void(CRecorder&)> during;
};
SlowOpen* g_slow = nullptr;

// A receiver whose opening waits until the test lets it go; meanwhile it
// moves the mouse over the recorder window, as a user would.
class CSlowRecorderCapture : public CSimulatedRecorderCapture {
 public:
  using CSimulatedRecorderCapture::CSimulatedRecorderCapture;
  bool ReinitializeDevices() override {
    SlowOpen& slow = *g_slow;
    if (!slow.release.load()) {
      slow.openedOffTheWindowsThread = std::this_thread::get_id() != slow.windowThread;
      slow.opening = true;
      if (HWND window = slow.window.load()) ::PostMessage(window, WM_MOUSEMOVE, 0, MAKELPARAM(40, 200));
      jxtest::PollUntil([&slow] { return slow.release.load(); });
      slow.opening = false;
    }
    return CSimulatedRecorderCapture::ReinitializeDevices();
  }
};

class RecorderDeviceStep : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    slow_.windowThread = std::this_thread::get_id();
    g_slow = &slow_;
    const std::string source = source_;
    SetRecorderCaptureFactory([source] { return std::make_unique<CSlowRecorderCapture>(source, 3); });
    hook_ = SetWindowsHookEx(WH_CALLWNDPROC, &RecorderDeviceStep::Watch, nullptr, GetCurrentThreadId());
  }
  void TearDown() override {
    slow_.release = true;
    UnhookWindowsHookEx(hook_);
    RecorderTest::TearDown();
    g_slow = nullptr;
  }
  // The recorder window as soon as it has one (the device opens while the
  // window initialises): what the window takes from its queue passes
  // through Answer first.
  static LRESULT Watch(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    SlowOpen& slow = *g_slow;
    if (code == HC_ACTION && !slow.window.load() && GetRecorderWindow() && call->hwnd == GetRecorderWindow()->m_hWnd) {
      slow.proc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtr(call->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecorderDeviceStep::Answer)));
      slow.window = call->hwnd;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static LRESULT Answer(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    SlowOpen& slow = *g_slow;
    if (message == WM_MOUSEMOVE && slow.opening.load() && !slow.answeredInput) {
      slow.answeredInput = true;
      CRecorder& recorder = *GetRecorderWindow();
      HWND busy = recorder.BusyWindow();
      slow.busyWindowShown = busy && ::IsWindowVisible(busy);
      slow.busy = recorder.IsBusy() && recorder.IsDeviceStepRunning();
      slow.deviceHidden = recorder.Capture() == nullptr;
      if (slow.during) slow.during(recorder);
      slow.release = true;
    }
    return CallWindowProc(slow.proc, hwnd, message, wParam, lParam);
  }

  SlowOpen slow_;
  HHOOK hook_ = nullptr;
};

// The window answers the mouse while the device opens on another thread,
// with the busy window up; afterwards the window is live on the device.
TEST_F(RecorderDeviceStep, TheWindowAnswersInputWhileTheDeviceOpens) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  EXPECT_TRUE(slow_.answeredInput) << "the window took no input while the device opened";
  EXPECT_TRUE(slow_.openedOffTheWindowsThread);
  EXPECT_TRUE(slow_.busyWindowShown);
  EXPECT_TRUE(slow_.busy);
  EXPECT_TRUE(slow_.deviceHidden) << "nothing reaches the device during its step";
  EXPECT_FALSE(recorder->IsBusy());
  EXPECT_EQ(nullptr, recorder->BusyWindow());
  EXPECT_EQ(RECSTATE_DIGITAL_LIVE, recorder->GetRecorderState());
  EXPECT_EQ(RecorderPictureSource::DigitalGraph, recorder->PictureSource());
}

// The bar's channel button does nothing while the device opens; a page
// switch and the window's closing asked for meanwhile come after the step.
TEST_F(RecorderDeviceStep, CommandsAreRefusedAndPageSwitchesAndClosingWait) {
  bool switchedDuring = true;
  slow_.during = [&switchedDuring](CRecorder& recorder) {
    HWND up = recorder.FindControl(IDC_BAR_CHANNEL_UP);
    if (up) ::SendMessage(::GetParent(up), WM_COMMAND, MAKEWPARAM(IDC_BAR_CHANNEL_UP, BN_CLICKED),
                          reinterpret_cast<LPARAM>(up));
    ::SendMessage(recorder.m_hWnd, WM_RECORDER_SWITCH_PAGE, kPageVcr, 0);
    switchedDuring = recorder.CurrentPage() == kPageVcr;
  };
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(slow_.answeredInput);
  EXPECT_FALSE(switchedDuring);
  ASSERT_NE(recorder->Capture(), nullptr);
  EXPECT_EQ(0, recorder->Capture()->CurrentChannel()) << "the channel button was refused";
  EXPECT_EQ(kPageVcr, recorder->CurrentPage()) << "the page switch came after the step";

  // Closing while the device closes waits for it too.
  slow_.release = false;
  slow_.answeredInput = false;
  slow_.during = [](CRecorder& recorder) { ::SendMessage(recorder.m_hWnd, WM_CLOSE, 0, 0); };
  recorder->SetRecorderState(RECSTATE_PLAYBACK);
  recorder->SetRecorderState(RECSTATE_DIGITAL_LIVE);
  ASSERT_TRUE(slow_.answeredInput);
  EXPECT_EQ(recorder, GetRecorderWindow()) << "the window stays through the step";
  JxPumpMessages();
  EXPECT_EQ(nullptr, GetRecorderWindow()) << "and closes after it";
}

}  // namespace
}  // namespace recordertest
