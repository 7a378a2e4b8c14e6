// The volume popup of the TV bar: it opens under its button with the fader
// at six times the volume, switches a muted sound on, sets the volume as
// its fader moves and closes when it loses the focus.
#include <gtest/gtest.h>

#include <vector>

#include "RecorderFixture.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"
#include "tv/recorder/MixerVolumeDlg.h"
#include "tv/recorder/RecorderBottomBar.h"

namespace recordertest {
namespace {

std::vector<CMixerVolumeDlg*> OpenPopups() {
  std::vector<CMixerVolumeDlg*> found;
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        if (auto* dialog = dynamic_cast<CMixerVolumeDlg*>(CWnd::FromHandlePermanent(hwnd)))
          reinterpret_cast<std::vector<CMixerVolumeDlg*>*>(param)->push_back(dialog);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

TEST(MixerVolumeFader, SixStepsAVolumeStep) {
  const struct {
    int fader, volume;
  } cases[] = {{600, 100}, {5, 0}, {6, 1}, {300, 50}, {599, 99}};
  for (const auto& c : cases) EXPECT_EQ(c.volume, CMixerVolumeDlg::VolumeOfFader(c.fader)) << c.fader;
  EXPECT_EQ(300, CMixerVolumeDlg::FaderOfVolume(50));
}

using VolumePopupTest = RecorderTest;

TEST_F(VolumePopupTest, TheVolumeButtonOpensTheFaderThatSetsTheVolume) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  IRecorderCapture* capture = recorder->Capture();
  ASSERT_NE(capture, nullptr);
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  ASSERT_NE(bar, nullptr);
  capture->SetVolume(50);
  bar->ToggleMute();
  ASSERT_TRUE(capture->IsMuted());

  Click(IDC_BAR_VOLUME);
  const std::vector<CMixerVolumeDlg*> open = OpenPopups();
  ASSERT_EQ(1u, open.size());
  CMixerVolumeDlg* popup = open.front();
  EXPECT_EQ(300, popup->m_Fader.GetValue());
  EXPECT_FALSE(capture->IsMuted()) << "the popup switches the sound on";
  EXPECT_EQ(50, capture->Volume());
  EXPECT_EQ(BST_UNCHECKED, ::SendMessage(recorder->FindControl(IDC_BAR_MUTE), BM_GETCHECK, 0, 0));
  // It opens at the button's bottom left.
  RECT button{}, window{};
  ::GetWindowRect(recorder->FindControl(IDC_BAR_VOLUME), &button);
  ::GetWindowRect(popup->m_hWnd, &window);
  EXPECT_EQ(button.left, window.left);

  // The arrow and page keys move the focused fader; the volume follows.
  ::SetFocus(popup->m_Fader.GetSafeHwnd());
  EXPECT_TRUE(popup->HandleKey(VK_UP));
  JxPumpMessages();
  EXPECT_EQ(310, popup->m_Fader.GetValue());
  EXPECT_EQ(51, capture->Volume());
  for (int i = 0; i < 40; ++i) popup->HandleKey(VK_UP);
  JxPumpMessages();
  EXPECT_EQ(600, popup->m_Fader.GetValue());
  EXPECT_EQ(100, capture->Volume());

  // Another window takes the focus: the popup goes.
  ::SetActiveWindow(recorder->m_hWnd);
  JxPumpMessages();
  EXPECT_TRUE(OpenPopups().empty());
}

}  // namespace
}  // namespace recordertest
