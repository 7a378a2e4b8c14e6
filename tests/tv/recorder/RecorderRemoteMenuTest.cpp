// The remote's exit key while one of the recorder's pop-up menus is open:
// the menu closes and the key does nothing more; the arrow keys pressed on
// the media pages' bar walk the page's map as the remote's arrows do; a
// window opened over the recorder takes the remote from it.
#include <gtest/gtest.h>

#include "platform/mfc/Wnd.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "core/settings/ProgramSettings.h"
#include "app/application/RemoteControl.h"
#include "gui/layout/RemoteControlConsumer.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/recorder/MediaBottomBar.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderCapture.h"
#include "tv/recorder/VideoRecorder.h"

#include "RecorderFixture.h"

namespace {

using namespace recordertest;

void Pump() {
  MSG m;
  for (int n = 0; n < 100000 && ::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
    bool taken = false;
    for (HWND h = m.hwnd; h && !taken; h = ::GetParent(h))
      if (CWnd* w = CWnd::FromHandlePermanent(h)) taken = w->PreTranslateMessage(&m) != FALSE;
    if (taken) continue;
    ::TranslateMessage(&m);
    ::DispatchMessage(&m);
  }
}

class RecorderRemoteMenu : public RecorderTest {};

// While the picture's menu is open the window knows it; the remote's exit
// ends the menu at once (nothing else would end it: the menu gets a message
// after each look) and the window stays open on its page.
TEST_F(RecorderRemoteMenu, ExitClosesTheOpenMenuAndNothingMore) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Pump();
  const int page = recorder->CurrentPage();
  int looks = 0;
  bool openSeen = false;
  JxOnMenuIdle([&](HWND) {
    ++looks;
    if (looks == 1) {
      openSeen = recorder->IsMenuOpen();
      recorder->OnRemoteCommand(kRemoteExit, 0);
    }
    // Keeps the menu going for as long as nothing ends it.
    if (looks < 5) ::PostMessage(recorder->m_hWnd, WM_NULL, 0, 0);
  });
  RECT client{};
  ::GetClientRect(recorder->m_hWnd, &client);
  ::PostMessage(recorder->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(client.right / 2, client.bottom / 3));
  Pump();
  JxOnMenuIdle(nullptr);
  EXPECT_TRUE(openSeen) << "the window knows its menu is open";
  EXPECT_EQ(1, looks) << "the exit ended the menu";
  EXPECT_FALSE(recorder->IsMenuOpen());
  recorder->OnRemoteCommand(kRemoteExit, -1);
  Pump();
  ASSERT_EQ(recorder, GetRecorderWindow()) << "the window stays";
  EXPECT_EQ(page, recorder->CurrentPage());
}

// The TV bar's own menus (the bar's menu and the one-touch durations) tell
// the window too: the remote's exit ends either of them at once.
TEST_F(RecorderRemoteMenu, ExitClosesTheTvBarsMenus) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Pump();
  ASSERT_NE(recorder->BottomBar(), nullptr);
  for (int button : {IDC_BAR_MENU, IDC_BAR_FAST_RECORD}) {
    SCOPED_TRACE(testing::Message() << "button " << button);
    HWND control = ::GetDlgItem(recorder->BottomBar()->m_hWnd, button);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(::IsWindowEnabled(control));
    int looks = 0;
    bool openSeen = false;
    JxOnMenuIdle([&](HWND) {
      ++looks;
      if (looks == 1) {
        openSeen = recorder->IsMenuOpen();
        recorder->OnRemoteCommand(kRemoteExit, 0);
      }
      if (looks < 5) ::PostMessage(recorder->m_hWnd, WM_NULL, 0, 0);
    });
    Click(button);
    Pump();
    JxOnMenuIdle(nullptr);
    EXPECT_TRUE(openSeen) << "the window knows the bar's menu is open";
    EXPECT_EQ(1, looks) << "the exit ended the menu";
    EXPECT_FALSE(recorder->IsMenuOpen());
    ASSERT_EQ(recorder, GetRecorderWindow()) << "the window stays";
  }
}

// The arrow keys on a focused button of the Photos page's bar go to the
// remote's consumers: down from Stop is Setup, right from Setup is Info,
// up from Info is V+, as the page's map has it.
TEST_F(RecorderRemoteMenu, TheArrowKeysOnTheMediaBarWalkThePagesMap) {
  const RemoteControlServices saved = GetRemoteControlServices();
  RemoteControlServices remote;
  remote.addConsumer = [](CRemoteControlConsumer* c) { return CRemoteControlConsumerList::GetInstance()->AddConsumer(c); };
  remote.removeConsumer = [](CRemoteControlConsumer* c) {
    return CRemoteControlConsumerList::GetInstance()->RemoveConsumer(c);
  };
  remote.onRemoteKey = [](UINT message, int code, bool digits) {
    return CRemoteControlConsumerList::GetInstance()->OnRemoteKey(message, code, digits);
  };
  SetRemoteControlServices(remote);
  {
    ProgramSettings.VidRecMCStartMode = 3;
    CRecorder* recorder = Open();
    ASSERT_NE(recorder, nullptr);
    Pump();
    OpenPageFolders(recorder);
    Pump();
    recorder->ShowControlsContainer(SW_SHOW);
    CVCRContainerBottomBar* bar = recorder->MediaBar();
    ASSERT_NE(bar, nullptr);
    ::SetFocus(::GetDlgItem(bar->m_hWnd, IDC_BAR_STOP));
    const struct {
      UINT key;
      int focused;
    } steps[] = {{VK_DOWN, IDC_MEDIA_SETUP}, {VK_RIGHT, IDC_BAR_INFO}, {VK_UP, IDC_BAR_VOLUME_UP}};
    for (const auto& step : steps) {
      ::PostMessage(::GetFocus(), WM_KEYDOWN, step.key, 0);
      ::PostMessage(::GetFocus(), WM_KEYUP, step.key, 0);
      Pump();
      EXPECT_EQ(step.focused, ::GetDlgCtrlID(::GetFocus())) << step.key;
      EXPECT_EQ(bar->m_hWnd, ::GetParent(::GetFocus()));
    }
    CloseVideoRecorderWindow();
    Pump();
  }
  CRemoteControlConsumerList::DestroyConsumerList();
  SetRemoteControlServices(saved);
}

// The remote's mute reaches the recorder while it is the active window; a
// pop-up window active over it (a dialog, a requester) keeps it away; the
// programme guide over it leaves it the sound keys.
TEST_F(RecorderRemoteMenu, AWindowActiveOverTheRecorderTakesTheRemoteFromIt) {
  const RemoteControlServices saved = GetRemoteControlServices();
  RemoteControlServices remote;
  remote.addConsumer = [](CRemoteControlConsumer* c) { return CRemoteControlConsumerList::GetInstance()->AddConsumer(c); };
  remote.removeConsumer = [](CRemoteControlConsumer* c) {
    return CRemoteControlConsumerList::GetInstance()->RemoveConsumer(c);
  };
  remote.onRemoteKey = [](UINT message, int code, bool digits) {
    return CRemoteControlConsumerList::GetInstance()->OnRemoteKey(message, code, digits);
  };
  SetRemoteControlServices(remote);
  {
    CRecorder* recorder = Open();
    ASSERT_NE(recorder, nullptr);
    Pump();
    IRecorderCapture* capture = recorder->Capture();
    ASSERT_NE(capture, nullptr);
    auto mute = [] {
      CRemoteControlConsumerList::GetInstance()->OnRemoteKey(WM_APPCOMMAND, 8, true);
      Pump();
    };
    ::SetActiveWindow(recorder->m_hWnd);
    const bool before = capture->IsMuted();
    mute();
    EXPECT_NE(before, capture->IsMuted()) << "the recorder is active";
    HWND over = ::CreateWindowEx(0, "Static", "over", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, recorder->m_hWnd, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(over, nullptr);
    ::SetActiveWindow(over);
    ASSERT_EQ(over, ::GetActiveWindow());
    const bool shown = capture->IsMuted();
    mute();
    EXPECT_EQ(shown, capture->IsMuted()) << "the window over it has the remote";
    ::DestroyWindow(over);
    ::SetActiveWindow(recorder->m_hWnd);
    mute();
    EXPECT_NE(shown, capture->IsMuted());
    // The programme guide over the page leaves the recorder its sound.
    CJXEPG store;
    CEPGDlg guide(Path("guide-JX_RecEventList.log"));
    guide.SetGuide(&store);
    SetEPGDialog(&guide);
    ASSERT_EQ(1, guide.ShowDialog());
    Pump();
    ::SetActiveWindow(guide.GetSafeHwnd());
    ASSERT_EQ(guide.GetSafeHwnd(), ::GetActiveWindow());
    const bool underGuide = capture->IsMuted();
    mute();
    EXPECT_NE(underGuide, capture->IsMuted()) << "mute goes through under the guide";
    guide.CloseDialog();
    Pump();
    SetEPGDialog(nullptr);
    CloseVideoRecorderWindow();
    Pump();
  }
  CRemoteControlConsumerList::DestroyConsumerList();
  SetRemoteControlServices(saved);
}

}  // namespace
