// The bar of the TV & Media Center's media pages through its buttons, keys
// and remote commands: which controls it shows for which media list, the
// picture zoom by clicks and holds, volume and mute, the help texts of the
// previous/next buttons by list kind, the next item after a playback ends
// and Back.
#include <gtest/gtest.h>

#include <string>

#include "core/events/PlaybackEvent.h"
#include "core/settings/ProgramSettings.h"
#include "gui/layout/RemoteControlConsumer.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "tv/recorder/MediaBottomBar.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/VCRControls.h"
#include "tv/recorder/VCRStatusBar.h"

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

std::string TextOf(HWND window) {
  char text[256] = {};
  if (window) ::GetWindowText(window, text, sizeof text);
  return text;
}

class MediaBarTest : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    JxUseManualClock(true);
  }
  void TearDown() override {
    CloseVideoRecorderWindow();
    JxUseManualClock(false);
    RecorderTest::TearDown();
  }
  // The window on a media page (3 Photos, 4 Videos, 5 Audio).
  CVCRContainerBottomBar* OpenOn(int32_t mode) {
    ProgramSettings.VidRecMCStartMode = mode;
    recorder_ = Open();
    Pump();
    OpenPageFolders(recorder_);
    Pump();
    return recorder_ ? recorder_->MediaBar() : nullptr;
  }
  HWND Item(int id) const { return ::GetDlgItem(recorder_->MediaBar()->m_hWnd, id); }
  void Press(int id) {
    ASSERT_NE(Item(id), nullptr) << id;
    ::PostMessage(Item(id), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    Pump();
  }
  void Release(int id) {
    ::PostMessage(Item(id), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    Pump();
  }
  void Tap(int id) {
    Press(id);
    Release(id);
  }
  static void Wait(uint32_t ms) {
    for (uint32_t step = 0; step < ms; step += 10) {
      JxAdvanceClock(10);
      Pump();
    }
  }
  bool Shown(int id) const { return Item(id) && ::IsWindowVisible(Item(id)) != FALSE; }
  bool Checked(int id) const { return ::SendMessage(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  // The help text of a control, as the tooltip's request asks for it.
  std::string HelpOf(int id) {
    NMHDR header{};
    header.code = TTN_NEEDTEXTA;
    header.idFrom = reinterpret_cast<UINT_PTR>(Item(id));
    header.hwndFrom = Item(id);
    ::SendMessage(recorder_->MediaBar()->m_hWnd, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header));
    return recorder_->StatusBar() ? recorder_->StatusBar()->PaneText(IDC_STATUS_MAIN) : std::string();
  }

  CRecorder* recorder_ = nullptr;
};

// Each media page gets its own bar; the time starts at zero and the slider
// covers 0..1000.
TEST_F(MediaBarTest, EachMediaPageHasItsBar) {
  struct Case {
    int32_t mode;
    UINT templateId;
  } cases[] = {{3, IDD_MEDIA_BAR_PHOTOS}, {4, IDD_MEDIA_BAR_VIDEOS}, {5, IDD_MEDIA_BAR_MUSIC}};
  for (const Case& c : cases) {
    CVCRContainerBottomBar* bar = OpenOn(c.mode);
    ASSERT_NE(bar, nullptr) << c.mode;
    EXPECT_EQ(c.templateId, bar->TemplateId());
    EXPECT_EQ(nullptr, recorder_->BottomBar());
    EXPECT_EQ("00:00:00", TextOf(Item(IDC_BAR_TIME)));
    EXPECT_EQ(1000, ::SendMessage(Item(IDC_BAR_SLIDER), TBM_GETRANGEMAX, 0, 0));
    CloseVideoRecorderWindow();
    Pump();
  }
}

// The zoom buttons show for a picture list only; two clicks of Z+ make the
// factor 4, a hold multiplies it by 1.1 every 100 ms after the first 500 ms.
TEST_F(MediaBarTest, ZoomByClicksAndHolds) {
  CVCRContainerBottomBar* bar = OpenOn(3);
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(Shown(IDC_MEDIA_ZOOM_IN));
  recorder_->SetMediaList(kMediaPicture, false);
  recorder_->ShowControlsContainer(SW_SHOW);
  EXPECT_TRUE(Shown(IDC_MEDIA_ZOOM_IN));
  EXPECT_TRUE(Shown(IDC_MEDIA_ZOOM_OUT));
  EXPECT_FALSE(Shown(IDC_BAR_SLIDER));  // no slide show yet
  Tap(IDC_MEDIA_ZOOM_IN);
  Tap(IDC_MEDIA_ZOOM_IN);
  EXPECT_DOUBLE_EQ(4.0, bar->Zoom());
  Tap(IDC_MEDIA_ZOOM_OUT);
  EXPECT_DOUBLE_EQ(2.0, bar->Zoom());
  Press(IDC_MEDIA_ZOOM_IN);
  Wait(490);
  EXPECT_DOUBLE_EQ(2.0, bar->Zoom());
  Wait(20);
  EXPECT_NEAR(2.2, bar->Zoom(), 1e-9);
  Wait(100);
  EXPECT_NEAR(2.42, bar->Zoom(), 1e-9);
  Release(IDC_MEDIA_ZOOM_IN);
  Wait(300);
  EXPECT_NEAR(2.42, bar->Zoom(), 1e-9);  // the hold's release is no click
  recorder_->SetMediaList(kMediaPicture, true);
  EXPECT_TRUE(Shown(IDC_BAR_SLIDER));
  recorder_->SetMediaList(kMediaAudio, false);
  EXPECT_FALSE(Shown(IDC_MEDIA_ZOOM_IN));
}

// Volume steps by 5 on a click, repeats while held; the volume buttons give
// the sound back; mute by button and by remote.
TEST_F(MediaBarTest, VolumeAndMute) {
  ASSERT_NE(OpenOn(5), nullptr);
  IRecorderCapture* capture = recorder_->Capture();
  ASSERT_NE(capture, nullptr);
  capture->SetVolume(50);
  Tap(IDC_BAR_VOLUME_UP);
  EXPECT_EQ(55, capture->Volume());
  Press(IDC_BAR_VOLUME_DOWN);
  Wait(610);
  EXPECT_EQ(45, capture->Volume());
  Release(IDC_BAR_VOLUME_DOWN);
  Tap(IDC_MEDIA_MUTE);
  EXPECT_TRUE(capture->IsMuted());
  EXPECT_TRUE(Checked(IDC_MEDIA_MUTE));
  Tap(IDC_BAR_VOLUME_UP);
  EXPECT_FALSE(capture->IsMuted());
  recorder_->OnRemoteCommand(kRemoteMute, 0);
  EXPECT_TRUE(capture->IsMuted());
  recorder_->OnRemoteCommand(kRemoteMute, kRemoteRelease);
  EXPECT_TRUE(capture->IsMuted());  // the release does nothing
  // The remote's volume key holds like the button.
  capture->SetMute(false);
  capture->SetVolume(50);
  recorder_->OnRemoteCommand(kRemoteVolumeUp, 0);
  Pump();
  Wait(610);
  recorder_->OnRemoteCommand(kRemoteVolumeUp, kRemoteRelease);
  Pump();
  EXPECT_EQ(60, capture->Volume());
}

// The previous/next buttons' help texts follow the media list.
TEST_F(MediaBarTest, HelpTextsOfPreviousAndNextByListKind) {
  ASSERT_NE(OpenOn(3), nullptr);
  struct Case {
    int kind;
    bool slideShow;
    const char* back;
    const char* next;
  } cases[] = {
      {kMediaNone, false, "Jumps 30 seconds back/rewinds", "Jumps 30 seconds forwards/fast forwards"},
      {kMediaAudio, false, "Selects the previous file in the current folder", "Selects the next file in the current folder"},
      {kMediaVideo, false, "Plays the previous video file/Rewinds", "Plays the next video file/Fast forwards"},
      {kMediaPicture, false, "Opens the previous picture", "Opens the next picture"},
      {kMediaPicture, true, "Jumps to the previous object/Rewinds", "Jumps to the next object/Fast forwards"},
      {kMediaMovie, false, "Jumps to the previous object/Rewinds", "Jumps to the next object/Fast forwards"},
  };
  for (const Case& c : cases) {
    recorder_->SetMediaList(c.kind, c.slideShow);
    EXPECT_EQ(c.back, HelpOf(IDC_BAR_REWIND)) << c.kind << " " << c.slideShow;
    EXPECT_EQ(c.next, HelpOf(IDC_BAR_FORWARD)) << c.kind << " " << c.slideShow;
  }
  EXPECT_EQ("Reduces the size of the picture by a factor of two", HelpOf(IDC_MEDIA_ZOOM_OUT));
  EXPECT_EQ("Opens the dialog for advanced settings", HelpOf(IDC_MEDIA_SETUP));
}

// PageUp and PageDown step through pictures without a slide show (as the
// buttons), and are swallowed otherwise; Space plays and pauses.
TEST_F(MediaBarTest, PageKeysAndSpace) {
  CVCRContainerBottomBar* bar = OpenOn(3);
  ASSERT_NE(bar, nullptr);
  recorder_->SetMediaList(kMediaPicture, false);
  recorder_->ShowControlsContainer(SW_SHOW);
  Tap(IDC_MEDIA_ZOOM_IN);
  ASSERT_DOUBLE_EQ(2.0, bar->Zoom());
  // The next picture ends the zoom.
  ::PostMessage(Item(IDC_BAR_PLAY), WM_KEYDOWN, VK_NEXT, 0);
  Pump();
  EXPECT_DOUBLE_EQ(1.0, bar->Zoom());
  recorder_->SetMediaList(kMediaPicture, true);
  Tap(IDC_MEDIA_ZOOM_IN);
  EXPECT_DOUBLE_EQ(2.0, bar->Zoom());
  ::PostMessage(Item(IDC_BAR_PLAY), WM_KEYDOWN, VK_NEXT, 0);
  Pump();
  EXPECT_DOUBLE_EQ(2.0, bar->Zoom());  // swallowed
  EXPECT_TRUE(recorder_->ForwardKeyToBar(WM_KEYDOWN, VK_SPACE));
  EXPECT_FALSE(recorder_->ForwardKeyToBar(WM_KEYUP, VK_SPACE));
}

// Zoom in has the focus when the page goes from its pictures to a list of
// music, which hides the zoom buttons: the focus goes on to a control of the
// bar that can take it, so the keyboard's arrows still walk the bar.
TEST_F(MediaBarTest, TheArrowsStillWalkTheBarAfterTheFocusedZoomButtonHides) {
  ASSERT_NE(OpenOn(3), nullptr);
  recorder_->SetMediaList(kMediaPicture, false);
  recorder_->ShowControlsContainer(SW_SHOW);
  ASSERT_TRUE(Shown(IDC_MEDIA_ZOOM_IN));
  ::SetFocus(Item(IDC_MEDIA_ZOOM_IN));
  ASSERT_EQ(Item(IDC_MEDIA_ZOOM_IN), ::GetFocus());
  recorder_->SetMediaList(kMediaAudio, false);
  Pump();
  ASSERT_FALSE(Shown(IDC_MEDIA_ZOOM_IN));
  const HWND focus = ::GetFocus();
  ASSERT_NE(focus, nullptr) << "the keys reach no control";
  EXPECT_TRUE(::IsWindowEnabled(focus) && ::IsWindowVisible(focus));
  EXPECT_EQ(recorder_->MediaBar()->m_hWnd, ::GetParent(focus));
  JxInputKey(VK_RIGHT, true);
  JxInputKey(VK_RIGHT, false);
  Pump();
  const HWND next = ::GetFocus();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(focus, next) << "the arrow moves the focus on";
  EXPECT_TRUE(::IsChild(recorder_->m_hWnd, next));
}

// At the end of a slide show the bar goes Back 500 ms later: the list is
// cleared and the time emptied; a stop while the bar drives the transport
// itself starts nothing.
TEST_F(MediaBarTest, PlaybackEndLeadsToTheNextItemOrBack) {
  CVCRContainerBottomBar* bar = OpenOn(3);
  ASSERT_NE(bar, nullptr);
  recorder_->SetMediaList(kMediaPicture, true);
  events::OnPlaybackEvent().Publish(PlaybackEvent{nullptr, 6});
  Wait(490);
  EXPECT_EQ(kMediaPicture, recorder_->MediaItemKind());
  Wait(20);
  EXPECT_EQ(kMediaNone, recorder_->MediaItemKind());
  EXPECT_EQ("", TextOf(Item(IDC_BAR_TIME)));
  // The remote's exit is Back too.
  recorder_->SetMediaList(kMediaAudio, false);
  recorder_->OnRemoteCommand(kRemoteExit, 0);
  EXPECT_EQ(kMediaNone, recorder_->MediaItemKind());
}


// The remote's arrows walk a media page's bar, the folder buttons and the
// window's buttons along the page's map, past what cannot take the focus
// (here the folder buttons and the list, without an explorer).
TEST_F(MediaBarTest, TheRemotesArrowsWalkTheMediaPage) {
  ASSERT_NE(OpenOn(3), nullptr);
  recorder_->ShowControlsContainer(SW_SHOW);
  ::SetFocus(nullptr);
  struct Step {
    int type, focused;
    bool inBar;
  } steps[] = {{34, IDC_BAR_BACK, true},        {34, IDC_BAR_STOP, true},        {34, IDC_BAR_PLAY, true},
               {34, IDC_BAR_REWIND, true},      {34, IDC_BAR_FORWARD, true},     {34, IDC_MEDIA_MUTE, true},
               {34, IDC_BAR_VOLUME_DOWN, true}, {34, IDC_BAR_VOLUME_UP, true},   {34, IDC_BAR_VOLUME_UP, true},
               {36, IDC_BAR_INFO, true},        {33, IDC_MEDIA_SETUP, true},     {35, IDC_MEDIA_MUTE, true},
               {35, 7221, false},               {34, 4951, false},               {34, 4855, false},
               {34, 6618, false},               {34, 6618, false},               {33, 4855, false},
               {36, IDC_BAR_BACK, true}};
  for (const Step& step : steps) {
    recorder_->OnRemoteCommand(step.type, 0);
    recorder_->OnRemoteCommand(step.type, -1);
    const HWND focus = ::GetFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(step.focused, ::GetDlgCtrlID(focus)) << step.type << " towards " << step.focused;
    EXPECT_EQ(step.inBar ? recorder_->MediaBar()->m_hWnd : recorder_->m_hWnd, ::GetParent(focus)) << step.focused;
  }
}
}  // namespace
