// The TV & Media Center by hand: its pages and the page remembered for the
// next opening, framed, enlarged and full-screen placement on screens of
// several sizes, the controls of full screen that hide when the mouse rests,
// the information bar's panes and timed texts, the TV and VCR bars on the
// simulated receiver (channels, volume, mute, recording, timeshift, clicks
// and holds on the window system's stepped clock), the window's private
// messages, the capture device's events and the remote control's commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>

#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "model/records/Markers.h"
#include "core/events/PlaybackEvent.h"
#include "model/records/PlaybackServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "records/Projekt.h"
#include "records/PlayListEntry.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "records/Ranges.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "app/document/commands/FeatureForwards.h"
#include "app/application/AppHooks.h"
#include "app/application/RemoteControl.h"
#include "app/services/InstallServices.h"
#include "arranger/input/GestureServices.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "model/records/ShellServices.h"
#include "gui/layout/RemoteControlConsumer.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/recorder/MediaBottomBar.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderPreviewMonitor.h"
#include "tv/recorder/RecorderExplorerServices.h"
#include "tv/recorder/RecordPoll.h"
#include "tv/recorder/RecorderUsageServices.h"
#include "tv/recorder/VCRControls.h"
#include "tv/recorder/VCRStatusBar.h"

#include "RecorderFixture.h"
#include "video/media/MediaReaders.h"
#include "support/Deadline.h"

// Rectangles compare and print as their four sides.
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

using namespace recordertest;

// Takes every ready message through the windows' message filters, as the
// program's own loop does.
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

bool Visible(const CWnd* window) { return window && window->m_hWnd && ::IsWindowVisible(window->m_hWnd); }

class RecorderWindowTest : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    savedHide_ = ProgramSettings.HideControlsWithTimer;
    savedTimeOut_ = ProgramSettings.HideControlsTimeOut;
    ProgramSettings.VidRecFlags = 160;
    const int32_t place[4] = {760, 900, 40, 30};  // height, width, x, y
    std::copy(std::begin(place), std::end(place), ProgramSettings.VidRecVideoMonitor);
    JxUseManualClock(true);
  }
  void TearDown() override {
    CloseVideoRecorderWindow();
    JxUseManualClock(false);
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    ProgramSettings.HideControlsWithTimer = savedHide_;
    ProgramSettings.HideControlsTimeOut = savedTimeOut_;
    RecorderTest::TearDown();
  }
  // A media page's list is opened from its start page, with its Folders.
  CRecorder* OpenOn(int32_t mode) {
    ProgramSettings.VidRecMCStartMode = mode;
    CRecorder* recorder = Open();
    Pump();
    OpenPageFolders(recorder);
    Pump();
    return recorder;
  }
  // A click on a control of the window or its bars, through the filters.
  static void Press(int id) {
    HWND item = GetRecorderWindow()->FindControl(id);
    ASSERT_NE(item, nullptr) << id;
    ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    Pump();
  }
  static void Release(int id) {
    ::PostMessage(GetRecorderWindow()->FindControl(id), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    Pump();
  }
  static void Tap(int id) {
    Press(id);
    Release(id);
  }
  static void Wait(uint32_t ms) {
    for (uint32_t step = 0; step < ms; step += 10) {
      JxAdvanceClock(10);
      Pump();
    }
  }
  static std::string Title() { return TextOf(GetRecorderWindow()->FindControl(IDC_RECORDER_TITLE)); }

  int32_t savedHide_ = 1, savedTimeOut_ = 5;
};

struct PageCase {
  int32_t mode;
  int page;  // the controls container's page, 0 the start page
  int32_t state;
  const char* title;
};

class RecorderStartModes : public RecorderWindowTest, public testing::WithParamInterface<PageCase> {};

// "VidRecMCStartMode" chooses the first page: 3 is Photos (6614) and 4 is
// Videos (6613); anything else is the start page.
TEST_P(RecorderStartModes, OpenOnTheRememberedPage) {
  const PageCase c = GetParam();
  ProgramSettings.VidRecMCStartMode = c.mode;
  CRecorder* recorder = Open();
  Pump();
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(c.page, recorder->CurrentPage());
  EXPECT_EQ(c.page == 0, recorder->IsStartPageVisible());
  // A media page opens on its own start page.
  EXPECT_EQ(c.page >= kPageVideos && c.page <= kPageAudio, recorder->IsExplorerStartPageVisible());
  EXPECT_EQ(c.state, recorder->GetRecorderState());
  EXPECT_EQ(c.title, recorder->BuildTitleText());
  EXPECT_EQ(c.page == kPageTv || c.page == kPageVcr, Visible(recorder->Container()));
  EXPECT_EQ(c.page == 0 ? 0 : c.mode, ProgramSettings.VidRecMCStartMode);
}

INSTANTIATE_TEST_SUITE_P(Modes, RecorderStartModes,
                         testing::Values(PageCase{0, 0, RECSTATE_PLAYBACK, "KORVA TV & Media Center"},
                                         PageCase{1, kPageTv, RECSTATE_ANALOG_LIVE, "TV"},
                                         PageCase{2, kPageVcr, RECSTATE_ANALOG_LIVE, "Recorder"},
                                         PageCase{3, kPagePhotos, RECSTATE_PLAYBACK, "Photo"},
                                         PageCase{4, kPageVideos, RECSTATE_PLAYBACK, "Video"},
                                         PageCase{5, kPageAudio, RECSTATE_PLAYBACK, "Audio"},
                                         PageCase{9, 0, RECSTATE_PLAYBACK, "KORVA TV & Media Center"}));

// The start page and each media page's start page wear their skins: their
// buttons are the skinned buttons of the window's other bars.
TEST_F(RecorderWindowTest, TheStartPagesWearTheirSkins) {
  auto skinned = [](CWnd* page, int id) {
    HWND button = page && page->m_hWnd ? ::GetDlgItem(page->m_hWnd, id) : nullptr;
    return button && dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(button)) != nullptr;
  };
  CRecorder* recorder = OpenOn(0);
  ASSERT_NE(recorder, nullptr);
  for (int id : {IDC_START_TV, IDC_START_RECORDER, IDC_START_VIDEO, IDC_START_PHOTO, IDC_START_AUDIO, IDC_START_EXIT})
    EXPECT_TRUE(skinned(recorder->StartDialog(), id)) << id;
  CloseVideoRecorderWindow();
  Pump();
  const struct {
    int32_t mode;
    std::vector<int> buttons;
  } pages[] = {
      {3, {IDC_EXPLORER_START_PHOTO_YEARS, IDC_EXPLORER_START_PHOTO_FOLDERS, IDC_START_BACK}},
      {4, {IDC_EXPLORER_START_VIDEO_YEARS, IDC_EXPLORER_START_VIDEO_FOLDERS, IDC_START_BACK}},
      {5, {IDC_EXPLORER_START_ALBUMS, IDC_EXPLORER_START_MUSIC_FOLDERS, IDC_START_BACK}},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.mode);
    ProgramSettings.VidRecMCStartMode = page.mode;
    recorder = Open();
    Pump();
    ASSERT_NE(recorder, nullptr);
    ASSERT_TRUE(recorder->IsExplorerStartPageVisible());
    for (int id : page.buttons) EXPECT_TRUE(skinned(recorder->ExplorerStartDialog(), id)) << id;
    CloseVideoRecorderWindow();
    Pump();
  }
}

// Each start page's top row names the maker and, in the caption font, the
// TV & Media Center: light letters on the page's ground above its buttons.
TEST_F(RecorderWindowTest, TheStartPagesTopRowNamesTheMakerAndTheCenter) {
  // The light pixels of the page's picture inside a control's place.
  const auto lit = [](HWND page, HWND item) {
    ::RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const QImage shown = JxReadWindowPixels(page, true);
    RECT r{};
    ::GetWindowRect(item, &r);
    ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    int count = 0;
    for (int y = std::max<int>(0, r.top); y < std::min<int>(shown.height(), r.bottom); ++y)
      for (int x = std::max<int>(0, r.left); x < std::min<int>(shown.width(), r.right); ++x)
        count += qGray(shown.pixel(x, y)) > 150;
    return count;
  };
  for (const int32_t mode : {0, 3, 4, 5}) {
    SCOPED_TRACE(mode);
    ProgramSettings.VidRecMCStartMode = mode;
    CRecorder* recorder = Open();
    Pump();
    ASSERT_NE(recorder, nullptr);
    CWnd* page = mode == 0 ? static_cast<CWnd*>(recorder->StartDialog()) : recorder->ExplorerStartDialog();
    ASSERT_TRUE(page && ::IsWindowVisible(page->m_hWnd));
    const int first = mode == 0 ? IDC_START_TV
                      : mode == 3 ? IDC_EXPLORER_START_PHOTO_YEARS
                      : mode == 4 ? IDC_EXPLORER_START_VIDEO_YEARS
                                  : IDC_EXPLORER_START_ALBUMS;
    RECT button{};
    ::GetWindowRect(::GetDlgItem(page->m_hWnd, first), &button);
    char text[64] = {};
    HWND maker = ::GetDlgItem(page->m_hWnd, IDC_START_MAKER);
    ASSERT_TRUE(maker && ::IsWindowVisible(maker));
    ::GetWindowText(maker, text, sizeof text);
    EXPECT_STREQ("KORVA", text);
    ::GetWindowText(page->m_hWnd, text, sizeof text);
    EXPECT_STREQ("TV & Media Center", text) << "the caption the title's place shows";
    HWND title = ::GetDlgItem(page->m_hWnd, IDC_START_TITLE);
    ASSERT_NE(title, nullptr);
    for (HWND item : {maker, title}) {
      RECT place{};
      ::GetWindowRect(item, &place);
      EXPECT_LE(place.bottom, button.top) << "above the buttons";
      EXPECT_GT(lit(page->m_hWnd, item), 20) << "its letters show";
    }
    CloseVideoRecorderWindow();
    Pump();
  }
}

// The start page hides its Back: its two rows of buttons stand in the middle
// of the page, with as much of the page's ground above the first row (the
// top row of names in it) as under the second.
TEST_F(RecorderWindowTest, TheStartPagesButtonsStandInTheMiddleOfThePage) {
  CRecorder* recorder = OpenOn(0);
  ASSERT_NE(recorder, nullptr);
  CWnd* page = recorder->StartDialog();
  ASSERT_TRUE(page && ::IsWindowVisible(page->m_hWnd));
  ::RedrawWindow(page->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  const QImage shown = JxReadWindowPixels(page->m_hWnd, true);
  ASSERT_FALSE(shown.isNull());
  // Down the middle of the right column of buttons (Video, Exit), clear of the names.
  RECT video{};
  ::GetWindowRect(::GetDlgItem(page->m_hWnd, IDC_START_VIDEO), &video);
  ::MapWindowPoints(nullptr, page->m_hWnd, reinterpret_cast<POINT*>(&video), 2);
  const int x = (video.left + video.right) / 2;
  // The page's ground beside the buttons' column, under its frame.
  const QRgb ground = shown.pixel(video.right + 4, shown.height() / 2);
  const int frame = 4;
  int top = frame, bottom = shown.height() - 1 - frame;
  while (top < bottom && shown.pixel(x, top) == ground) ++top;
  while (bottom > top && shown.pixel(x, bottom) == ground) --bottom;
  const int above = top, under = shown.height() - 1 - bottom;
  EXPECT_NEAR(above, under, 4) << "the buttons' column runs from row " << top << " to " << bottom << " of "
                               << shown.height();
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page->m_hWnd, IDC_START_BACK)));
}

// What reaches a control past the filter of its bar or page.
std::vector<std::pair<UINT, WPARAM>> g_barControlGot;
WNDPROC g_barControlProc = nullptr;
LRESULT RecordBarControlMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_barControlGot.emplace_back(message, wParam);
  return ::CallWindowProc(g_barControlProc, window, message, wParam, lParam);
}

// The right button on a start page opens the recorder's menu at that
// place; F4 and Escape do nothing there, a key of the remote's table goes
// to the remote's consumers; Exit closes the window.
TEST_F(RecorderWindowTest, AStartPageOpensTheRecordersMenuAndExitCloses) {
  JxSetScreens({RECT{0, 0, 1920, 1200}});
  for (const int32_t mode : {0, 3}) {
    SCOPED_TRACE(mode);
    ProgramSettings.VidRecMCStartMode = mode;
    CRecorder* recorder = Open();
    Pump();
    ASSERT_NE(recorder, nullptr);
    CWnd* page = mode == 0 ? static_cast<CWnd*>(recorder->StartDialog()) : recorder->ExplorerStartDialog();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(::IsWindowVisible(page->m_hWnd));
    // The menu follows the place clicked on the page.
    const auto menuAt = [&](int x, int y, int* items) {
      RECT shown{};
      *items = 0;
      JxOnMenuIdle([&](HWND popup) {
        if (*items) return;
        *items = ::GetMenuItemCount(JxTrackedMenu(recorder->m_hWnd));
        ::GetWindowRect(popup, &shown);
      });
      ::PostMessage(page->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
      Pump();
      JxOnMenuIdle(nullptr);
      return POINT{shown.left, shown.top};
    };
    int items = 0, again = 0;
    const POINT first = menuAt(30, 40, &items);
    const POINT second = menuAt(130, 90, &again);
    EXPECT_GT(items, 0) << "the recorder's menu";
    EXPECT_EQ(items, again);
    EXPECT_EQ(100, second.x - first.x);
    EXPECT_EQ(50, second.y - first.y);
    POINT at{30, 40};
    ::ClientToScreen(page->m_hWnd, &at);
    EXPECT_NEAR(at.x, first.x, 12);
    EXPECT_NEAR(at.y, first.y, 12);
    for (const UINT message : {UINT(WM_KEYDOWN), UINT(WM_KEYUP)})
      for (const WPARAM key : {WPARAM(VK_F4), WPARAM(VK_ESCAPE)}) {
        ::PostMessage(page->m_hWnd, message, key, 0);
        Pump();
      }
    EXPECT_TRUE(::IsWindowVisible(page->m_hWnd));
    EXPECT_EQ(recorder, GetRecorderWindow());
    // A key of the remote's table goes to the remote's consumers and no
    // further; any other key takes the page's own way.
    static std::vector<int> handed;
    handed.clear();
    const RemoteControlServices savedRemote = GetRemoteControlServices();
    RemoteControlServices remote = savedRemote;
    remote.onRemoteKey = [](UINT message, int code, bool) {
      if (message != WM_KEYDOWN) return 0;
      handed.push_back(code);
      return code == VK_F7 ? 1 : 0;
    };
    SetRemoteControlServices(remote);
    HWND button = ::GetWindow(page->m_hWnd, GW_CHILD);
    ASSERT_NE(button, nullptr);
    g_barControlGot.clear();
    g_barControlProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordBarControlMessages)));
    for (const WPARAM key : {WPARAM(VK_F7), WPARAM('Q')}) {
      ::PostMessage(button, WM_KEYDOWN, key, 0);
      Pump();
    }
    ::SetWindowLongPtr(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_barControlProc));
    g_barControlProc = nullptr;
    SetRemoteControlServices(savedRemote);
    EXPECT_EQ((std::vector<int>{VK_F7, 'Q'}), handed);
    const auto got = [](WPARAM key) {
      return std::find(g_barControlGot.begin(), g_barControlGot.end(), std::pair<UINT, WPARAM>{WM_KEYDOWN, key}) !=
             g_barControlGot.end();
    };
    EXPECT_FALSE(got(VK_F7)) << "the remote's key goes no further";
    EXPECT_TRUE(got('Q'));
    if (mode == 0) {
      Tap(IDC_START_EXIT);
      Pump();
      EXPECT_EQ(nullptr, GetRecorderWindow()) << "Exit closes the window";
      // So does the remote's exit on it.
      recorder = Open();
      Pump();
      ASSERT_NE(recorder, nullptr);
      ASSERT_TRUE(recorder->IsStartPageVisible());
      recorder->OnRemoteCommand(kRemoteExit, 0);
      Pump();
      EXPECT_EQ(nullptr, GetRecorderWindow()) << "the remote's exit closes the window";
    }
    CloseVideoRecorderWindow();
    Pump();
  }
}

// Leaving the start page for the TV or the VCR page, the framed window's
// title strip shows its two boxed fields, the logo and the page's title, at
// once, drawn over the strip's ground; they stood empty until a full-screen
// round trip. Back to the start page they go again.
TEST_F(RecorderWindowTest, TheTitleStripShowsThePageAsSoonAsTheStartPageCloses) {
  const struct {
    int button;
    const char* title;
  } cases[] = {{IDC_START_TV, "TV"}, {IDC_START_RECORDER, "Recorder"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    CRecorder* recorder = OpenOn(0);
    ASSERT_NE(recorder, nullptr);
    Tap(c.button);
    ASSERT_FALSE(recorder->IsStartPageVisible());
    ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    JxPumpMessages();
    const QImage shown = JxReadWindowPixels(recorder->m_hWnd, true).convertToFormat(QImage::Format_RGB32);
    // The strip's ground, between the window's border and the logo's box.
    const QRgb ground = shown.pixel(4, 4);
    for (int id : {IDC_RECORDER_LOGO, IDC_RECORDER_TITLE}) {
      HWND field = recorder->FindControl(id);
      ASSERT_NE(field, nullptr) << id;
      EXPECT_TRUE(::IsWindowVisible(field)) << id;
      RECT r{};
      ::GetWindowRect(field, &r);
      ::MapWindowPoints(nullptr, recorder->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
      int drawn = 0;
      for (int y = std::max<long>(0, r.top); y < std::min<long>(r.bottom, shown.height()); ++y)
        for (int x = std::max<long>(0, r.left); x < std::min<long>(r.right, shown.width()); ++x)
          drawn += shown.pixel(x, y) != ground;
      EXPECT_GE(drawn, (r.right - r.left) * 2) << id << ": the field's box and its text over the strip";
    }
    EXPECT_EQ(c.title, Title());
    Tap(IDC_BAR_BACK);
    ASSERT_TRUE(recorder->IsStartPageVisible());
    EXPECT_FALSE(::IsWindowVisible(recorder->FindControl(IDC_RECORDER_TITLE)));
    EXPECT_FALSE(::IsWindowVisible(recorder->FindControl(IDC_RECORDER_LOGO)));
    CloseVideoRecorderWindow();
    Pump();
  }
}

// The start page's buttons, the bars' page buttons (message 2073) and Back
// move between the pages; the setting follows, so the next opening returns.
TEST_F(RecorderWindowTest, PagesFollowTheirButtonsAndTheNextOpeningReturns) {
  CRecorder* recorder = OpenOn(0);
  ASSERT_NE(recorder, nullptr);
  EXPECT_FALSE(::IsWindowVisible(recorder->FindControl(IDC_RECORDER_TITLE)));
  EXPECT_EQ("KORVA TV & Media Center", Title());
  Tap(IDC_START_TV);
  EXPECT_EQ(kPageTv, recorder->CurrentPage());
  EXPECT_FALSE(recorder->IsStartPageVisible());
  EXPECT_EQ("TV", Title());
  EXPECT_EQ(IDD_RECORDER_TV_BAR, recorder->BottomBar()->IsVcrBar() ? IDD_RECORDER_VCR_BAR : IDD_RECORDER_TV_BAR);
  EXPECT_TRUE(vrec::HasRecorderBottomBar());

  Tap(IDC_BAR_TO_VCR);  // posts 2073 with 6612
  EXPECT_EQ(kPageVcr, recorder->CurrentPage());
  ASSERT_NE(recorder->BottomBar(), nullptr);
  EXPECT_TRUE(recorder->BottomBar()->IsVcrBar());
  EXPECT_EQ(2, ProgramSettings.VidRecMCStartMode);
  EXPECT_EQ("Recorder", Title());

  Tap(IDC_BAR_TO_TV);  // 2073 with 6611
  EXPECT_EQ(kPageTv, recorder->CurrentPage());
  EXPECT_FALSE(recorder->BottomBar()->IsVcrBar());

  Tap(IDC_BAR_BACK);
  EXPECT_TRUE(recorder->IsStartPageVisible());
  EXPECT_EQ(0, ProgramSettings.VidRecMCStartMode);
  EXPECT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());

  ::SendMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPageVcr, 0);
  CloseVideoRecorderWindow();
  recorder = OpenOn(ProgramSettings.VidRecMCStartMode);
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(kPageVcr, recorder->CurrentPage());
  // An unknown page changes nothing but the remembered mode.
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, 7000, 0);
  EXPECT_EQ(kPageVcr, recorder->CurrentPage());
  EXPECT_EQ(0, ProgramSettings.VidRecMCStartMode);
}

// Framed at the saved place, enlarged to the work area, full screen over the
// screen: the video area lies inside the frame on every screen size.
TEST_F(RecorderWindowTest, WindowModesKeepTheVideoAreaInsideTheFrame) {
  const RECT screens[] = {{0, 0, 1280, 1024}, {0, 0, 1920, 1080}, {0, 0, 2560, 1080}};
  for (const RECT& screen : screens) {
    SCOPED_TRACE(screen.right);
    const RECT work{screen.left, screen.top, screen.right, screen.bottom - 40};
    JxSetScreens({screen}, {work});
    CRecorder* recorder = OpenOn(1);
    ASSERT_NE(recorder, nullptr);
    RECT r{}, client{}, video{};
    ::GetWindowRect(recorder->m_hWnd, &r);
    EXPECT_EQ((RECT{40, 30, 940, 790}), r);
    ::GetClientRect(recorder->m_hWnd, &client);
    recorder->GetVideoRect(&video);
    EXPECT_EQ(kRecorderMarginLeft, video.left);
    EXPECT_EQ(kRecorderMarginTop, video.top);
    EXPECT_EQ(client.right - kRecorderMarginRight, video.right);
    RECT bar{};
    ASSERT_TRUE(recorder->GetControlsContainerRect(&bar));
    ::MapWindowPoints(nullptr, recorder->m_hWnd, reinterpret_cast<POINT*>(&bar), 2);
    EXPECT_LE(video.bottom, bar.top);
    EXPECT_LE(bar.bottom, client.bottom);

    ::SendMessage(recorder->m_hWnd, WM_COMMAND, ID_RECORDER_ENLARGE, 0);
    ::GetWindowRect(recorder->m_hWnd, &r);
    EXPECT_EQ(work, r);
    ::SendMessage(recorder->m_hWnd, WM_COMMAND, ID_RECORDER_WINDOW_MODE, 0);
    ::GetWindowRect(recorder->m_hWnd, &r);
    EXPECT_EQ((RECT{40, 30, 940, 790}), r);

    ::SendMessage(recorder->m_hWnd, WM_COMMAND, ID_RECORDER_FULLSCREEN, 0);
    EXPECT_TRUE(recorder->IsFullScreen());
    EXPECT_TRUE(ProgramSettings.VidRecFlags & kVidRecFullscreen);
    ::GetWindowRect(recorder->m_hWnd, &r);
    EXPECT_EQ(screen, r);
    ::GetClientRect(recorder->m_hWnd, &client);
    recorder->GetVideoRect(&video);
    EXPECT_EQ(client, video);
    const RECT picture = recorder->GetPictureRect();
    EXPECT_GE(picture.left, 0);
    EXPECT_LE(picture.right, client.right);
    EXPECT_LE(picture.bottom, client.bottom);

    // The full-screen strip's button leaves; the framed place comes back.
    ::SendMessage(recorder->FullscreenControls()->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_FULLSCREEN_LEAVE, BN_CLICKED), 0);
    EXPECT_FALSE(recorder->IsFullScreen());
    ::GetWindowRect(recorder->m_hWnd, &r);
    EXPECT_EQ((RECT{40, 30, 940, 790}), r);
    EXPECT_TRUE(Visible(recorder->Container()));
    CloseVideoRecorderWindow();
  }
}

struct PlaceCase {
  int32_t height, width, x, y;
  RECT expected;
};

class RecorderPlacement : public RecorderWindowTest, public testing::WithParamInterface<PlaceCase> {};

// No saved size takes the work area; a size below 845 × 738 grows to it; a
// position of 0 or less in both goes to the corner.
TEST_P(RecorderPlacement, SavedPlaceIsCheckedAndStoredBack) {
  const PlaceCase c = GetParam();
  JxSetScreens({RECT{0, 0, 1920, 1080}}, {RECT{0, 0, 1920, 1040}});
  const int32_t place[4] = {c.height, c.width, c.x, c.y};
  std::copy(std::begin(place), std::end(place), ProgramSettings.VidRecVideoMonitor);
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  RECT r{};
  ::GetWindowRect(recorder->m_hWnd, &r);
  EXPECT_EQ(c.expected, r);
  EXPECT_EQ(r.right - r.left, ProgramSettings.VidRecVideoMonitor[1]);
  EXPECT_EQ(r.bottom - r.top, ProgramSettings.VidRecVideoMonitor[0]);
  EXPECT_EQ(r.left, ProgramSettings.VidRecVideoMonitor[2]);
}

INSTANTIATE_TEST_SUITE_P(Places, RecorderPlacement,
                         testing::Values(PlaceCase{-1, -1, -1, -1, RECT{0, 0, 1920, 1040}},
                                         PlaceCase{760, 0, 100, 100, RECT{0, 0, 1920, 1040}},
                                         PlaceCase{400, 500, 100, 50, RECT{100, 50, 945, 788}},
                                         PlaceCase{760, 900, 0, -5, RECT{0, 0, 900, 760}}));

// In full screen the controls hide once the mouse rests outside the bands
// for "HideControlsTimeOut" seconds and come back when it reaches a band;
// 38 pixels below the top is in the band, 40 is not.
TEST_F(RecorderWindowTest, FullScreenControlsHideWhenTheMouseRests) {
  JxSetScreens({RECT{0, 0, 1280, 1024}});
  ProgramSettings.HideControlsTimeOut = 3;
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  recorder->SetMaximized(true);
  EXPECT_TRUE(Visible(recorder->Container()));
  EXPECT_TRUE(Visible(recorder->FullscreenControls()));
  auto move = [&](int y) {
    ::SendMessage(recorder->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(640, y));
    Pump();
  };
  move(38);
  EXPECT_FALSE(recorder->IsHideTimerArmed());
  move(40);
  EXPECT_TRUE(recorder->IsHideTimerArmed());
  Wait(2000);
  move(500);  // still resting: the timer runs on from the first move
  Wait(990);
  EXPECT_TRUE(Visible(recorder->Container()));
  Wait(20);
  EXPECT_FALSE(Visible(recorder->Container()));
  EXPECT_FALSE(Visible(recorder->FullscreenControls()));
  move(1024 - 50);
  EXPECT_TRUE(Visible(recorder->Container()));
  EXPECT_TRUE(Visible(recorder->FullscreenControls()));
  EXPECT_FALSE(recorder->IsHideTimerArmed());
  // Back into a band before the time-out keeps them.
  move(500);
  Wait(2000);
  move(10);
  Wait(2000);
  EXPECT_TRUE(Visible(recorder->Container()));

  ProgramSettings.HideControlsWithTimer = 0;
  move(500);
  EXPECT_FALSE(recorder->IsHideTimerArmed());
  Wait(4000);
  EXPECT_TRUE(Visible(recorder->Container()));
}

// The information bar: which text wins and how long it stays.
TEST_F(RecorderWindowTest, StatusBarPanesAndTimedTexts) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  CVCRStatusBarCtrl* bar = recorder->StatusBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(recorder->IsInfoBarShown());  // "VidRecFlags" 0x80
  auto main = [bar] { return bar->PaneText(IDC_STATUS_MAIN); };

  bar->SetStatusText("Free: 1.234MB", STATUS_PANE_RIGHT, 0);
  bar->SetStatusText("help", STATUS_PANE_LEFT, 0);
  EXPECT_EQ("Free: 1.234MB", bar->PaneText(IDC_STATUS_RIGHT));
  EXPECT_EQ("help", bar->PaneText(IDC_STATUS_LEFT));

  // A timed text goes after 4 s unless another replaced it.
  bar->SetStatusText("Volume: 85", STATUS_PANE_MAIN, STATUS_TEXT_TIMED);
  EXPECT_EQ("Volume: 85", main());
  Wait(3990);
  EXPECT_EQ("Volume: 85", main());
  Wait(20);
  EXPECT_EQ(" ", main());
  EXPECT_EQ("", bar->TimedText());
  EXPECT_EQ("Free: 1.234MB", bar->PaneText(IDC_STATUS_RIGHT));  // the timer leaves the side panes

  bar->SetStatusText("timed", STATUS_PANE_MAIN, STATUS_TEXT_TIMED);
  bar->SetStatusText("Recording", STATUS_PANE_MAIN, 0);
  Wait(4100);
  EXPECT_EQ("Recording", main());

  // While a timed text waits, a text for idle times is dropped, not queued.
  bar->SetStatusText("timed", STATUS_PANE_MAIN, STATUS_TEXT_TIMED);
  bar->SetStatusText("idle", STATUS_PANE_MAIN, STATUS_TEXT_IF_IDLE);
  EXPECT_EQ("timed", main());
  Wait(4100);
  EXPECT_EQ(" ", main());

  // An empty sticky text leaves a shown plain text; with a sticky text
  // present it blanks the pane.
  bar->SetStatusText("plain", STATUS_PANE_MAIN, 0);
  bar->SetStatusText("", STATUS_PANE_MAIN, STATUS_TEXT_STICKY);
  EXPECT_EQ("plain", main());
  bar->SetStatusText("sticky", STATUS_PANE_MAIN, STATUS_TEXT_STICKY);
  bar->SetStatusText("idle", STATUS_PANE_MAIN, STATUS_TEXT_IF_IDLE);
  EXPECT_EQ("sticky", main());
  bar->SetStatusText("", STATUS_PANE_MAIN, STATUS_TEXT_STICKY);
  EXPECT_EQ(" ", main());
  EXPECT_EQ("", bar->StickyText());

  bar->SetStatusText("", STATUS_CLEAR_ALL, 0);
  for (int id : {IDC_STATUS_LEFT, IDC_STATUS_MAIN, IDC_STATUS_RIGHT}) EXPECT_EQ(" ", bar->PaneText(id)) << id;
  EXPECT_FALSE(bar->IsTimerRunning());

  // The playback speed in the right pane.
  recorder->ShowPlaybackSpeed(8.0f);
  EXPECT_EQ(" 8 X", bar->PaneText(IDC_STATUS_RIGHT));
  recorder->ShowPlaybackSpeed(128.0f);
  EXPECT_EQ("128 X", bar->PaneText(IDC_STATUS_RIGHT));
  recorder->ShowPlaybackSpeed(0.0f);
  EXPECT_EQ(" ", bar->PaneText(IDC_STATUS_RIGHT));

  // The bar toggles with its button and the setting follows.
  Tap(IDC_BAR_INFO);
  EXPECT_FALSE(recorder->IsInfoBarShown());
  EXPECT_EQ(0, ProgramSettings.VidRecFlags & kVidRecInfoBar);
}

// Texts wider than their pane are cut with "..", a path by path rules.
TEST_F(RecorderWindowTest, StatusTextsFitTheirPanes) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  CVCRStatusBarCtrl* bar = recorder->StatusBar();
  HWND left = ::GetDlgItem(bar->m_hWnd, IDC_STATUS_LEFT);
  ::MoveWindow(left, 0, 0, 60, 16, FALSE);
  std::string text = "Switches to the next channel in the list";
  bar->FitTextToPane(IDC_STATUS_LEFT, text, false);
  EXPECT_LT(text.size(), 20u);
  EXPECT_EQ("..", text.substr(text.size() - 2));
  EXPECT_EQ(0u, std::string("Switches to the next channel in the list").find(text.substr(0, text.size() - 2)));
  ::MoveWindow(left, 0, 0, 1, 16, FALSE);
  std::string one = "W";
  bar->FitTextToPane(IDC_STATUS_LEFT, one, false);
  EXPECT_EQ("..", one);
  std::string fits = "ok";
  ::MoveWindow(left, 0, 0, 200, 16, FALSE);
  bar->FitTextToPane(IDC_STATUS_LEFT, fits, false);
  EXPECT_EQ("ok", fits);
}

// The TV bar on the simulated receiver: channels step round the list,
// the volume changes by 5 a click and every 100 ms while held after the
// first 500 ms, mute, and recording at once and as a timeshift.
TEST_F(RecorderWindowTest, TvBarDrivesTheReceiver) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  IRecorderCapture* capture = recorder->Capture();
  ASSERT_NE(capture, nullptr);
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  EXPECT_EQ("Channel 1", bar->ShownChannelName());
  Tap(IDC_BAR_CHANNEL_UP);
  EXPECT_EQ(1, capture->CurrentChannel());
  EXPECT_EQ("Channel 2", bar->ShownChannelName());
  Tap(IDC_BAR_CHANNEL_DOWN);
  Tap(IDC_BAR_CHANNEL_DOWN);
  EXPECT_EQ(2, capture->CurrentChannel());
  EXPECT_EQ("Channel 3", bar->ShownChannelName());

  capture->SetVolume(80);
  Tap(IDC_BAR_VOLUME_UP);
  EXPECT_EQ(85, capture->Volume());
  Press(IDC_BAR_VOLUME_DOWN);
  Wait(490);
  EXPECT_EQ(85, capture->Volume());
  Wait(20);
  EXPECT_EQ(80, capture->Volume());
  Wait(300);
  EXPECT_EQ(65, capture->Volume());
  Release(IDC_BAR_VOLUME_DOWN);
  Wait(300);
  EXPECT_EQ(65, capture->Volume());
  // Held long enough, the volume stops at 100.
  Press(IDC_BAR_VOLUME_UP);
  Wait(1500);
  Release(IDC_BAR_VOLUME_UP);
  EXPECT_EQ(100, capture->Volume());

  Tap(IDC_BAR_MUTE);
  EXPECT_TRUE(capture->IsMuted());
  EXPECT_EQ(BST_CHECKED, ::SendMessage(recorder->FindControl(IDC_BAR_MUTE), BM_GETCHECK, 0, 0));
  // The volume buttons give the sound back.
  Tap(IDC_BAR_VOLUME_DOWN);
  EXPECT_FALSE(capture->IsMuted());

  Tap(IDC_BAR_RECORD);
  EXPECT_TRUE(recorder->IsRecording());
  EXPECT_EQ(RECSTATE_ANALOG_RECORD, recorder->GetRecorderState());
  EXPECT_FALSE(::IsWindowEnabled(recorder->FindControl(IDC_BAR_CHANNEL_UP)));
  Tap(IDC_BAR_CHANNEL_UP);
  EXPECT_EQ(2, capture->CurrentChannel());  // no channel changes while recording
  Tap(IDC_BAR_RECORD);
  EXPECT_FALSE(recorder->IsRecording());
  EXPECT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());

  Tap(IDC_BAR_TIMESHIFT);
  EXPECT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Tap(IDC_BAR_TIMESHIFT);
  EXPECT_FALSE(recorder->IsRecording());
}

// Enter on a focused press-and-hold button clicks it when let go at once and
// holds it while kept down (its repeats press nothing more); on the channel
// buttons it steps the channel.
TEST_F(RecorderWindowTest, EnterClicksAndHoldsTheFocusedBarButton) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  IRecorderCapture* capture = recorder->Capture();
  ASSERT_NE(capture, nullptr);
  auto enter = [&](int id, UINT message) {
    HWND control = recorder->FindControl(id);
    ASSERT_NE(control, nullptr);
    ::SetFocus(control);
    ::PostMessage(control, message, VK_RETURN, 0);
    Pump();
  };
  capture->SetVolume(50);
  enter(IDC_BAR_VOLUME_UP, WM_KEYDOWN);
  enter(IDC_BAR_VOLUME_UP, WM_KEYUP);
  EXPECT_EQ(55, capture->Volume());
  enter(IDC_BAR_VOLUME_DOWN, WM_KEYDOWN);
  Wait(300);
  enter(IDC_BAR_VOLUME_DOWN, WM_KEYDOWN);  // the key's own repeat
  EXPECT_EQ(55, capture->Volume());
  Wait(310);
  EXPECT_EQ(45, capture->Volume());
  enter(IDC_BAR_VOLUME_DOWN, WM_KEYUP);
  Wait(300);
  EXPECT_EQ(45, capture->Volume());
  EXPECT_EQ(0, recorder->BottomBar()->PressedButton());
  enter(IDC_BAR_CHANNEL_UP, WM_KEYDOWN);
  EXPECT_EQ(1, capture->CurrentChannel());
  enter(IDC_BAR_CHANNEL_DOWN, WM_KEYDOWN);
  EXPECT_EQ(0, capture->CurrentChannel());
}

// The bar takes the keys it knows and swallows the rest, but leaves the
// arrows, the digits and the remote's Shift+Ctrl+Alt letters to go on.
TEST_F(RecorderWindowTest, TheBarLeavesTheRemotesChordLettersToGoOn) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  ASSERT_NE(bar, nullptr);
  auto hold = [&](bool down) {
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) ::PostMessage(bar->m_hWnd, down ? WM_KEYDOWN : WM_KEYUP, vk, 0);
    Pump();
  };
  for (const WPARAM key : {WPARAM('C'), WPARAM('D'), WPARAM('P'), WPARAM('S'), WPARAM('V'), WPARAM('X')})
    EXPECT_TRUE(bar->HandleKey(WM_KEYDOWN, key)) << char(key);
  EXPECT_FALSE(bar->HandleKey(WM_KEYDOWN, VK_LEFT));
  EXPECT_FALSE(bar->HandleKey(WM_KEYDOWN, '5'));
  hold(true);
  for (const WPARAM key : {WPARAM('C'), WPARAM('D'), WPARAM('I'), WPARAM('P'), WPARAM('S'), WPARAM('V')})
    EXPECT_FALSE(bar->HandleKey(WM_KEYDOWN, key)) << char(key);
  EXPECT_TRUE(bar->HandleKey(WM_KEYDOWN, 'X'));
  hold(false);
  EXPECT_TRUE(bar->HandleKey(WM_KEYDOWN, 'C'));
}

// A key or a click while the bar is active takes the window's tip away;
// the click still goes on to its control.
TEST_F(RecorderWindowTest, AKeyOrAClickHidesTheWindowsTip) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(recorder->ToolTip(), nullptr);
  HWND tip = recorder->ToolTip()->m_hWnd;
  for (const UINT message : {UINT(WM_KEYDOWN), UINT(WM_LBUTTONDOWN), UINT(WM_RBUTTONDOWN), UINT(WM_KILLFOCUS)}) {
    SCOPED_TRACE(message);
    const POINT at{40, 40};
    ASSERT_TRUE(recorder->ToolTip()->ShowText("Tip", &at, 0));
    Pump();
    ASSERT_TRUE(::IsWindowVisible(tip));
    EXPECT_EQ(message == WM_KEYDOWN, bar->HandleKey(message, 'X'));
    EXPECT_FALSE(::IsWindowVisible(tip));
  }
}

// Every message carrying Escape's code is dropped by the bar, mouse and
// private messages too; F4 only as a key going down or up.
TEST_F(RecorderWindowTest, TheBarDropsEveryMessageWithEscapesCodeAndTheF4Key) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  IRecorderCapture* capture = recorder->Capture();
  ASSERT_NE(capture, nullptr);
  HWND button = recorder->FindControl(IDC_BAR_VOLUME_UP);
  ASSERT_NE(button, nullptr);
  g_barControlProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordBarControlMessages)));
  constexpr UINT kPrivate = WM_USER + 0x321;
  const struct {
    UINT message;
    WPARAM wParam;
    bool arrives;
  } cases[] = {
      {WM_CHAR, VK_ESCAPE, false},        {WM_LBUTTONDOWN, VK_ESCAPE, false}, {WM_LBUTTONUP, VK_ESCAPE, false},
      {WM_MOUSEMOVE, VK_ESCAPE, false},   {kPrivate, VK_ESCAPE, false},       {WM_COMMAND, VK_ESCAPE, false},
      {WM_MOUSEMOVE, 0, true},            {kPrivate, VK_ESCAPE - 1, true},    {kPrivate, VK_F4, true},
      {WM_CHAR, VK_F4, true},  // the character 's' shares F4's code
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "message " << c.message << " wParam " << c.wParam);
    g_barControlGot.clear();
    ::PostMessage(button, c.message, c.wParam, MAKELPARAM(2, 2));
    Pump();
    const bool arrived =
        std::find(g_barControlGot.begin(), g_barControlGot.end(), std::pair{c.message, c.wParam}) !=
        g_barControlGot.end();
    EXPECT_EQ(c.arrives, arrived);
  }
  // F4 going down or up is dropped before any key handling; so is a press
  // marked with Escape's code, which therefore clicks nothing.
  for (const UINT message : {UINT(WM_KEYDOWN), UINT(WM_KEYUP)}) {
    g_barControlGot.clear();
    ::PostMessage(button, message, VK_F4, 0);
    Pump();
    EXPECT_TRUE(g_barControlGot.empty()) << message;
  }
  capture->SetVolume(50);
  ::PostMessage(button, WM_LBUTTONDOWN, VK_ESCAPE, MAKELPARAM(2, 2));
  Pump();
  EXPECT_EQ(0, recorder->BottomBar()->PressedButton());
  Release(IDC_BAR_VOLUME_UP);
  Wait(600);
  EXPECT_EQ(50, capture->Volume());
  Tap(IDC_BAR_VOLUME_UP);
  EXPECT_EQ(55, capture->Volume());
  ::SetWindowLongPtr(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_barControlProc));
  g_barControlProc = nullptr;
}

// A hold whose release never comes (the button lost the mouse) stops
// repeating instead of changing the volume for ever.
// The volume shows in the main pane as a bar of 22 places, one stroke per
// started five steps and two blanks for each place left, or "Off" while
// muted; the bar's volume and mute buttons show it.
TEST_F(RecorderWindowTest, VolumeShowsAsABarInTheInformationBar) {
  const struct {
    int volume;
    bool muted;
    std::string text;
  } cases[] = {
      {0, false, "Volume: < " + std::string(40, ' ') + " >"},
      {1, false, "Volume: < |" + std::string(38, ' ') + " >"},
      {85, false, "Volume: < " + std::string(17, '|') + std::string(6, ' ') + " >"},
      {100, false, "Volume: < |||||||||||||||||||| >"},
      {250, false, "Volume: < |||||||||||||||||||| >"},
      {60, true, "Volume: Off"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, RecorderVolumeText(c.volume, c.muted)) << c.volume;

  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  IRecorderCapture* capture = recorder->Capture();
  ASSERT_NE(capture, nullptr);
  CVCRStatusBarCtrl* status = recorder->StatusBar();
  ASSERT_NE(status, nullptr);
  capture->SetVolume(80);
  Tap(IDC_BAR_VOLUME_UP);
  EXPECT_EQ(RecorderVolumeText(85, false), status->PaneText(IDC_STATUS_MAIN));
  Tap(IDC_BAR_MUTE);
  EXPECT_EQ("Volume: Off", status->PaneText(IDC_STATUS_MAIN));
  Tap(IDC_BAR_MUTE);
  EXPECT_EQ(RecorderVolumeText(85, false), status->PaneText(IDC_STATUS_MAIN));
}

// With the mixer left alone the bar's volume acts only on played sound:
// mute and the volume buttons wait on analog live television, and work for
// a digital source and for the timeshift's playback.
TEST_F(RecorderWindowTest, WithTheMixerLeftAloneTheVolumeWaitsForPlayedSound) {
  for (const int32_t network : {0, 2}) {
    SCOPED_TRACE(network);
    const std::string source = source_;
    SetRecorderCaptureFactory([source, network] {
      auto capture = std::make_unique<CSimulatedRecorderCapture>(source, network);
      capture->SetSoundMixMode(kRecorderSoundMixUntouched);
      return capture;
    });
    CRecorder* recorder = OpenOn(2);
    ASSERT_NE(recorder, nullptr);
    ASSERT_TRUE(IsRecorderLive(recorder->GetRecorderState()));
    for (int id : {IDC_BAR_MUTE, IDC_BAR_VOLUME_UP, IDC_BAR_VOLUME_DOWN})
      EXPECT_EQ(network != 0, ::IsWindowEnabled(recorder->FindControl(id)) != FALSE) << id;
    Tap(IDC_BAR_TIMESHIFT);
    ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
    for (int id : {IDC_BAR_MUTE, IDC_BAR_VOLUME_UP, IDC_BAR_VOLUME_DOWN})
      EXPECT_TRUE(::IsWindowEnabled(recorder->FindControl(id))) << id;
    Tap(IDC_BAR_TIMESHIFT);
    CloseVideoRecorderWindow();
  }
  // The device's own mix leaves them on.
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  for (int id : {IDC_BAR_MUTE, IDC_BAR_VOLUME_UP, IDC_BAR_VOLUME_DOWN})
    EXPECT_TRUE(::IsWindowEnabled(recorder->FindControl(id))) << id;
}

// An analog device that records MPEG-2 video offers no timeshift on either
// bar; a digital receiver does.
TEST_F(RecorderWindowTest, AnAnalogMpeg2DeviceOffersNoTimeshift) {
  for (const int32_t network : {0, 2}) {
    SCOPED_TRACE(network);
    const std::string source = source_;
    SetRecorderCaptureFactory([source, network] {
      auto capture = std::make_unique<CSimulatedRecorderCapture>(source, network);
      capture->SetDeliversMpeg2(true);
      return capture;
    });
    for (const int32_t page : {1, 2}) {
      CRecorder* recorder = OpenOn(page);
      ASSERT_NE(recorder, nullptr);
      ASSERT_TRUE(IsRecorderLive(recorder->GetRecorderState()));
      EXPECT_EQ(network != 0, ::IsWindowEnabled(recorder->FindControl(IDC_BAR_TIMESHIFT)) != FALSE) << page;
      EXPECT_TRUE(::IsWindowEnabled(recorder->FindControl(IDC_BAR_RECORD))) << page;
      CloseVideoRecorderWindow();
    }
  }
}

// The bar's picture settings open the analog device's own settings page;
// a digital receiver has none, and the command does nothing there.
TEST_F(RecorderWindowTest, TheBarsPictureSettingsOpenTheAnalogDevicesPage) {
  for (const int32_t network : {0, 2}) {
    SCOPED_TRACE(network);
    const std::string source = source_;
    SetRecorderCaptureFactory([source, network] { return std::make_unique<CSimulatedRecorderCapture>(source, network); });
    CRecorder* recorder = OpenOn(1);
    ASSERT_NE(recorder, nullptr);
    auto* capture = dynamic_cast<CSimulatedRecorderCapture*>(recorder->Capture());
    ASSERT_NE(capture, nullptr);
    ASSERT_NE(recorder->BottomBar(), nullptr);
    ::SendMessage(recorder->BottomBar()->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BAR_VIDEO_SETTINGS, BN_CLICKED), 0);
    EXPECT_EQ(capture->VideoSettingsShown(), network == 0 ? 1 : 0);
    CloseVideoRecorderWindow();
  }
}

// The skin makes the bars' two picture buttons, quick channel access and the
// picture's brightness, at their places, side by side 3 pixels after the
// last button of the row and on its middle on both bars: 16 x 16 faces whose
// glyphs show in the skin's text colour, or greyed while the button is
// disabled (the brightness on a digital receiver).
TEST_F(RecorderWindowTest, TheBarsPictureButtonsShowTheirGlyphsAtTheSkinsPlaces) {
  const struct {
    int32_t page;
    int32_t network;
    POINT quick, brightness;
    int rowEnd;
  } cases[] = {
      {1, 0, {819, 13}, {837, 13}, IDC_BAR_MENU},
      {1, 2, {819, 13}, {837, 13}, IDC_BAR_MENU},
      {2, 0, {789, 10}, {807, 10}, IDC_BAR_TO_TV},
  };
  // Pixels near the text colour and near the greyed text colour.
  auto count = [](const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        n += std::abs(qRed(p) - qRed(colour)) < 12 && std::abs(qGreen(p) - qGreen(colour)) < 12 &&
             std::abs(qBlue(p) - qBlue(colour)) < 12;
      }
    return n;
  };
  const QRgb text = qRgb(224, 228, 236), greyed = qRgb(128, 130, 136);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " network " << c.network);
    const std::string source = source_;
    const int32_t network = c.network;
    SetRecorderCaptureFactory([source, network] { return std::make_unique<CSimulatedRecorderCapture>(source, network); });
    CRecorder* recorder = OpenOn(c.page);
    ASSERT_NE(recorder, nullptr);
    CVideoRecorderBottomBar* bar = recorder->BottomBar();
    ASSERT_NE(bar, nullptr);
    RECT last{};
    ::GetWindowRect(::GetDlgItem(bar->m_hWnd, c.rowEnd), &last);
    ::MapWindowPoints(nullptr, bar->m_hWnd, reinterpret_cast<LPPOINT>(&last), 2);
    EXPECT_EQ(last.right + 3, c.quick.x);
    EXPECT_LE(std::abs((last.top + last.bottom) / 2 - (c.quick.y + 8)), 1);
    QImage pictures[2];
    int n = 0;
    for (const auto& [id, at] : {std::pair{IDC_BAR_QUICK_CHANNEL, c.quick}, std::pair{IDC_BAR_VIDEO_SETTINGS, c.brightness}}) {
      SCOPED_TRACE(id);
      HWND button = ::GetDlgItem(bar->m_hWnd, id);
      ASSERT_NE(button, nullptr);
      EXPECT_TRUE(::IsWindowVisible(button));
      RECT place{};
      ::GetWindowRect(button, &place);
      ::MapWindowPoints(nullptr, bar->m_hWnd, reinterpret_cast<LPPOINT>(&place), 2);
      EXPECT_EQ(place, (RECT{at.x, at.y, at.x + 16, at.y + 16}));
      const bool enabled = id == IDC_BAR_QUICK_CHANNEL || c.network == 0;
      EXPECT_EQ(enabled, ::IsWindowEnabled(button) != FALSE);
      ::RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      Pump();
      const QImage image = JxReadWindowPixels(button, true);
      ASSERT_EQ(16, image.width());
      EXPECT_GT(count(image, enabled ? text : greyed), 30);
      EXPECT_EQ(0, count(image, enabled ? greyed : text));
      pictures[n++] = image;
    }
    EXPECT_NE(pictures[0], pictures[1]) << "the two glyphs differ";
    CloseVideoRecorderWindow();
  }
}

// "Back" leaves the TV page for the start page and takes the programme
// guide's dialog shown over the page with it.
TEST_F(RecorderWindowTest, BackClosesTheGuideShownOverThePage) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  CJXEPG store;
  CEPGDlg guide(Path("back-JX_RecEventList.log"));
  guide.SetGuide(&store);
  SetEPGDialog(&guide);
  ASSERT_EQ(1, guide.ShowDialog());
  Pump();
  ASSERT_TRUE(::IsWindowVisible(guide.GetSafeHwnd()));
  Tap(IDC_BAR_BACK);
  Pump();
  EXPECT_TRUE(recorder->IsStartPageVisible());
  EXPECT_FALSE(guide.GetSafeHwnd() && ::IsWindowVisible(guide.GetSafeHwnd()));
  SetEPGDialog(nullptr);
}

// In full screen the programme guide's dialog over the picture keeps the
// controls as they are: they neither come back nor hide while it shows.
TEST_F(RecorderWindowTest, TheGuideOverTheFullScreenPictureKeepsTheControlsAsTheyAre) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  recorder->SetMaximized(true);
  HWND container = recorder->Container()->m_hWnd;
  recorder->ShowFullScreenControls(false);
  ASSERT_FALSE(::IsWindowVisible(container));
  CJXEPG store;
  CEPGDlg guide(Path("guide-JX_RecEventList.log"));
  guide.SetGuide(&store);
  SetEPGDialog(&guide);
  ASSERT_EQ(1, guide.ShowDialog());
  Pump();
  ASSERT_TRUE(::IsWindowVisible(guide.GetSafeHwnd()));
  recorder->ShowFullScreenControls(true);
  EXPECT_FALSE(::IsWindowVisible(container));
  guide.CloseDialog();
  Pump();
  recorder->ShowFullScreenControls(true);
  EXPECT_TRUE(::IsWindowVisible(container));
  recorder->ShowFullScreenControls(false);
  EXPECT_FALSE(::IsWindowVisible(container));
  SetEPGDialog(nullptr);
  recorder->SetMaximized(false);
  CloseVideoRecorderWindow();
}

// Put below other windows, the controls container comes back to the top of
// the window's children and the full-screen strip directly below the
// topmost one.
TEST_F(RecorderWindowTest, TheContainerAndTheFullScreenStripKeepToTheTop) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->Container(), nullptr);
  ASSERT_NE(recorder->FullscreenControls(), nullptr);
  HWND container = recorder->Container()->m_hWnd;
  HWND strip = recorder->FullscreenControls()->m_hWnd;
  constexpr UINT kOnlyOrder = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  ::SetWindowPos(container, HWND_BOTTOM, 0, 0, 0, 0, kOnlyOrder);
  EXPECT_EQ(container, ::GetWindow(recorder->m_hWnd, GW_CHILD));
  ::SetWindowPos(strip, HWND_BOTTOM, 0, 0, 0, 0, kOnlyOrder);
  EXPECT_EQ(::GetWindow(recorder->m_hWnd, GW_CHILD), ::GetWindow(strip, GW_HWNDPREV));
  EXPECT_EQ(container, ::GetWindow(recorder->m_hWnd, GW_CHILD));
  // Full screen shows both as before.
  recorder->SetMaximized(true);
  EXPECT_TRUE(::IsWindowVisible(container));
  recorder->SetMaximized(false);
}

TEST_F(RecorderWindowTest, HoldThatLosesItsReleaseStops) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  IRecorderCapture* capture = recorder->Capture();
  capture->SetVolume(50);
  Press(IDC_BAR_VOLUME_UP);
  Wait(610);
  EXPECT_EQ(60, capture->Volume());
  ::ReleaseCapture();
  Pump();
  Wait(500);
  EXPECT_LE(capture->Volume(), 65);
  const int after = capture->Volume();
  Wait(1000);
  EXPECT_EQ(after, capture->Volume());
  EXPECT_EQ(0, recorder->BottomBar()->PressedButton());
}

// The VCR bar offers the transport, the slider and the time only while a
// recording plays (here: the timeshift), and shows the play position.
TEST_F(RecorderWindowTest, VcrBarShowsTheTransportDuringATimeshift) {
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  HWND slider = recorder->FindControl(IDC_BAR_SLIDER);
  HWND play = recorder->FindControl(IDC_BAR_PLAY);
  ASSERT_NE(slider, nullptr);
  EXPECT_FALSE(::IsWindowVisible(slider));
  EXPECT_FALSE(::IsWindowEnabled(play));
  recorder->SetPlayTimeText("00:01:02:03");
  EXPECT_NE("00:01:02", TextOf(recorder->FindControl(IDC_BAR_TIME)));  // ignored while live

  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  EXPECT_TRUE(::IsWindowVisible(slider));
  EXPECT_TRUE(::IsWindowEnabled(play));
  EXPECT_EQ(BST_CHECKED, ::SendMessage(recorder->FindControl(IDC_BAR_TIMESHIFT), BM_GETCHECK, 0, 0));
  EXPECT_FALSE(::IsWindowEnabled(recorder->FindControl(IDC_BAR_TO_TV)));  // not while recording
  recorder->SetPlaySliderPos(420);
  EXPECT_EQ(420, ::SendMessage(slider, TBM_GETPOS, 0, 0));
  recorder->SetPlaySliderPos(5000);
  EXPECT_EQ(1000, ::SendMessage(slider, TBM_GETPOS, 0, 0));
  recorder->SetPlayTimeText("00:01:02:03");
  EXPECT_EQ("00:01:02", TextOf(recorder->FindControl(IDC_BAR_TIME)));
  Tap(IDC_BAR_TIMESHIFT);
  EXPECT_FALSE(::IsWindowVisible(slider));
}

// Message 2074 shows (lParam 0, the channel list's 7355) or hides (1) the
// channel list; a removed capture device says so, stops and shows no
// picture.
TEST_F(RecorderWindowTest, PrivateMessagesAndTheDeviceRemoval) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_CHANNEL_LIST, 0, 0);
  EXPECT_TRUE(recorder->IsChannelListShown());
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_CHANNEL_LIST, 0, 1);
  EXPECT_FALSE(recorder->IsChannelListShown());
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_MENU_OPENED, 0, 0);
  EXPECT_TRUE(recorder->IsMenuOpen());
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_MENU_CLOSED, 0, 0);
  EXPECT_FALSE(recorder->IsMenuOpen());

  Tap(IDC_BAR_RECORD);
  ASSERT_TRUE(recorder->IsRecording());
  Advance(5);
  auto* receiver = dynamic_cast<CSimulatedRecorderCapture*>(recorder->Capture());
  ASSERT_NE(receiver, nullptr);
  // Without a removal the event changes nothing.
  ::SendMessage(recorder->m_hWnd, WM_CAPTURE_DEVICE_FAILED, 0, 0);
  EXPECT_TRUE(recorder->IsRecording());
  receiver->SimulateRemoval();
  {
    ScriptedRequesters requesters;
    ::SendMessage(recorder->m_hWnd, WM_CAPTURE_DEVICE_FAILED, 0, 0);
    ASSERT_EQ(1u, requesters.Shown().size());
    EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("There is no capture device."));
  }
  EXPECT_FALSE(recorder->IsRecording());
  EXPECT_EQ(RecorderPictureSource::None, recorder->PictureSource());
  EXPECT_EQ(1u, recorder->FinishedRecordings().size());  // what was recorded is kept
}

// The remote control's commands and the keyboard reach the bar: channels,
// digits, volume held like the button, record and stop, PageUp/PageDown.
TEST_F(RecorderWindowTest, RemoteCommandsAndKeysMoveThroughTheBar) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  IRecorderCapture* capture = recorder->Capture();
  EXPECT_TRUE(bar->OnRemoteCommand(kRemoteChannelUp, 0));
  EXPECT_EQ(1, capture->CurrentChannel());
  EXPECT_TRUE(bar->OnRemoteCommand(kRemoteDigitOne + 2, 0));
  EXPECT_EQ(2, capture->CurrentChannel());
  EXPECT_TRUE(bar->OnRemoteCommand(kRemoteDigitOne + 8, 0));  // no ninth channel
  EXPECT_EQ(2, capture->CurrentChannel());

  capture->SetVolume(50);
  bar->OnRemoteCommand(kRemoteVolumeUp, 0);
  Pump();
  Wait(720);
  bar->OnRemoteCommand(kRemoteVolumeUp, kRemoteRelease);
  Pump();
  EXPECT_EQ(65, capture->Volume());
  EXPECT_TRUE(bar->OnRemoteCommand(kRemoteMute, 0));
  EXPECT_TRUE(capture->IsMuted());

  EXPECT_TRUE(bar->OnRemoteCommand(kRemoteRecord, 0));
  EXPECT_TRUE(recorder->IsRecording());
  EXPECT_TRUE(bar->OnRemoteCommand(kRemoteStop, 0));
  EXPECT_FALSE(recorder->IsRecording());

  // On the TV page PageDown and PageUp change the channel.
  ::PostMessage(bar->m_hWnd, WM_KEYDOWN, VK_NEXT, 0);
  Pump();
  EXPECT_EQ(0, capture->CurrentChannel());
  ::PostMessage(bar->m_hWnd, WM_KEYDOWN, VK_PRIOR, 0);
  Pump();
  EXPECT_EQ(2, capture->CurrentChannel());
  EXPECT_FALSE(bar->HandleKey(WM_KEYDOWN, VK_LEFT));  // the arrows go on to the navigation
  EXPECT_TRUE(bar->HandleKey(WM_KEYDOWN, 'M'));
  EXPECT_FALSE(capture->IsMuted());
}

}  // namespace

namespace {

std::map<std::string, int32_t>& Counted() {
  static std::map<std::string, int32_t> counted;
  return counted;
}

// The window counts its uses and the whole minutes of each state it leaves:
// live minutes when anything follows, recording minutes when live follows;
// less than a minute counts nothing.
TEST_F(RecorderWindowTest, UsageCountsUsesAndWholeMinutesPerState) {
  const RecorderUsageServices saved = RecorderUsageServiceSlot().Get();
  Counted().clear();
  RecorderUsageServiceSlot().Update(
      [](RecorderUsageServices& s) { s.countUse = [](const char* name, int32_t n) { Counted()[name] += n; }; });
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  // The device keeps its own minutes as well.
  auto* device = dynamic_cast<CSimulatedRecorderCapture*>(recorder->Capture());
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(1, Counted()["UseVCR"]);
  EXPECT_EQ(1, Counted()["UseVCR_Analog"]);
  now_ += 150;
  Tap(IDC_BAR_RECORD);
  EXPECT_EQ(2, Counted()["UseVCR_previewminutes_Analog"]);
  EXPECT_EQ(2, device->DeviceMinutes(kDeviceMinutesWatched));
  now_ += 59;
  Tap(IDC_BAR_RECORD);
  EXPECT_EQ(0, Counted()["UseVCR_recordminutes_NormalAnalog"]);
  EXPECT_EQ(0, device->DeviceMinutes(kDeviceMinutesRecorded));
  Tap(IDC_BAR_RECORD);
  now_ += 185;
  Tap(IDC_BAR_RECORD);
  EXPECT_EQ(3, Counted()["UseVCR_recordminutes_NormalAnalog"]);
  EXPECT_EQ(2, Counted()["UseVCR_previewminutes_Analog"]);
  EXPECT_EQ(3, device->DeviceMinutes(kDeviceMinutesRecorded));
  EXPECT_EQ(2, device->DeviceMinutes(kDeviceMinutesWatched));
  EXPECT_EQ(0, device->DeviceMinutes(kDeviceMinutesTimeshift));
  RecorderUsageServiceSlot().Update([&](RecorderUsageServices& s) { s = saved; });
}

// What each recorder state counts as: live television, a recording or
// timeshift, or playback.
TEST(RecorderStates, EachStateIsLiveRecordingOrPlayback) {
  struct Row {
    int32_t state;
    bool live, recording, playback;
  };
  const Row rows[] = {{RECSTATE_OFF, false, false, false},           {RECSTATE_ANALOG_LIVE, true, false, false},
                      {RECSTATE_PLAYBACK, false, false, true},       {RECSTATE_ANALOG_RECORD, false, true, false},
                      {RECSTATE_TIMESHIFT, false, true, false},      {RECSTATE_DIGITAL_LIVE, true, false, false},
                      {RECSTATE_DIGITAL_RECORD, false, true, false}, {RECSTATE_TUTORIAL, false, false, true}};
  for (const Row& row : rows) {
    EXPECT_EQ(row.live, IsRecorderLive(row.state)) << row.state;
    EXPECT_EQ(row.recording, IsRecorderRecordingOrTimeshift(row.state)) << row.state;
    EXPECT_EQ(row.playback, IsRecorderPlayingBack(row.state)) << row.state;
  }
}

// The opened window wears the TV & Media Center's icon (the main window
// too) and has its tool tip; the start page always has a movie to play
// into and sits in the middle of the window, however large the window is.
TEST_F(RecorderWindowTest, TheOpenedWindowHasItsIconToolTipAndACentredStartPage) {
  std::unique_ptr<CWinApp> app;
  if (!AfxGetApp()) app = std::make_unique<CWinApp>("recorder");
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  CWnd* previousMain = AfxGetApp()->m_pMainWnd;
  AfxGetApp()->m_pMainWnd = &main;
  // The shell's active movie is the first one loaded.
  const ShellServices savedShell = ShellServiceSlot().Get();
  ShellServiceSlot().Update([](ShellServices& s) {
    s.getActiveProjekt = []() -> ProjektInfo* {
      return SampleBase && SampleBase->sb_PLProjektCount > 0
                 ? reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList))
                 : nullptr;
    };
  });
  auto movies = [] { return SampleBase ? SampleBase->sb_PLProjektCount : 0; };
  const int moviesBefore = movies();
  CRecorder* recorder = OpenOn(0);
  ASSERT_NE(recorder, nullptr);
  const HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(5119));
  ASSERT_NE(icon, nullptr) << "icons/5119.png of the program folder";
  EXPECT_EQ(reinterpret_cast<LRESULT>(icon), ::SendMessage(recorder->m_hWnd, WM_GETICON, ICON_BIG, 0));
  EXPECT_EQ(reinterpret_cast<LRESULT>(icon), ::SendMessage(recorder->m_hWnd, WM_GETICON, ICON_SMALL, 0));
  EXPECT_EQ(reinterpret_cast<LRESULT>(icon), ::SendMessage(main.m_hWnd, WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(recorder->ToolTip(), nullptr);
  EXPECT_TRUE(::IsWindow(recorder->ToolTip()->m_hWnd));
  EXPECT_EQ(6147, ::GetWindowLongPtr(recorder->ToolTip()->m_hWnd, GWLP_ID));

  ASSERT_TRUE(recorder->IsStartPageVisible());
  EXPECT_NE(shell::GetActiveProjekt(), nullptr) << "a movie for the media pages";
  EXPECT_EQ(moviesBefore == 0 ? 1 : moviesBefore, movies());
  recorder->ShowMediaCenterStartPage(true);
  EXPECT_EQ(moviesBefore == 0 ? 1 : moviesBefore, movies()) << "only while there is none";
  for (const SIZE size : {SIZE{900, 760}, SIZE{1201, 851}}) {
    ::SetWindowPos(recorder->m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
    Pump();
    RECT client{}, page{};
    ::GetClientRect(recorder->m_hWnd, &client);
    ::GetWindowRect(recorder->StartDialog()->m_hWnd, &page);
    ::MapWindowPoints(nullptr, recorder->m_hWnd, reinterpret_cast<POINT*>(&page), 2);
    const int w = page.right - page.left, h = page.bottom - page.top;
    EXPECT_EQ(static_cast<int>((client.right - w) * 0.5), page.left) << size.cx;
    EXPECT_EQ(static_cast<int>((client.bottom - h) * 0.5), page.top) << size.cy;
  }
  // An explicit rectangle: the page's middle goes to the rectangle's.
  recorder->CentreMediaCenterStartDialog(10, 20, 311, 421);
  RECT page{};
  ::GetWindowRect(recorder->StartDialog()->m_hWnd, &page);
  ::MapWindowPoints(nullptr, recorder->m_hWnd, reinterpret_cast<POINT*>(&page), 2);
  EXPECT_EQ(10 + static_cast<int>((301 - (page.right - page.left)) * 0.5), page.left);
  EXPECT_EQ(20 + static_cast<int>((401 - (page.bottom - page.top)) * 0.5), page.top);
  CloseVideoRecorderWindow();
  ShellServiceSlot().Update([&](ShellServices& s) { s = savedShell; });
  AfxGetApp()->m_pMainWnd = previousMain;
  main.DestroyWindow();
}

// The menu's stretch commands: "Force 16:9" gives a 16:9 picture, either
// command while one is active switches stretching off, and leaving full
// screen ends a forced 16:9.
TEST_F(RecorderWindowTest, StretchCommandsOfTheRecorderArea) {
  InstallRecorderFeatureCommands();
  ProgramSettings.VidRecStretchFlags = 0;
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  const auto& features = FeatureCommandServiceSlot().Get();
  const int area = static_cast<int>(FeatureArea::Recorder);
  ASSERT_TRUE(features.canRun[area](ID_RECORDER_STRETCH_16_9, nullptr));
  EXPECT_FALSE(features.canRun[area](ID_RECORDER_SHOW_CONTROLS, nullptr));  // only in full screen
  const RECT plain = recorder->GetPictureRect();
  EXPECT_NEAR(4.0 / 3.0, double(plain.right - plain.left) / (plain.bottom - plain.top), 0.01);
  features.run[area](ID_RECORDER_STRETCH_16_9, nullptr, 0);
  EXPECT_EQ(2, ProgramSettings.VidRecStretchFlags);
  EXPECT_TRUE(features.isChecked[area](ID_RECORDER_STRETCH_16_9, nullptr));
  const RECT wide = recorder->GetPictureRect();
  EXPECT_NEAR(16.0 / 9.0, double(wide.right - wide.left) / (wide.bottom - wide.top), 0.01);
  features.run[area](ID_RECORDER_STRETCH_BORDERS, nullptr, 0);
  EXPECT_EQ(0, ProgramSettings.VidRecStretchFlags);
  features.run[area](ID_RECORDER_STRETCH_16_9, nullptr, 0);
  recorder->SetMaximized(true);
  EXPECT_TRUE(features.canRun[area](ID_RECORDER_SHOW_CONTROLS, nullptr));
  recorder->SetMaximized(false);
  EXPECT_EQ(0, ProgramSettings.VidRecStretchFlags);
}

}  // namespace

namespace {

// The remote control's keys reach the window as application commands and
// go through the program's consumer list to the page's bar.
TEST_F(RecorderWindowTest, RemoteKeysAsApplicationCommandsReachTheBar) {
  const RemoteControlServices savedServices = GetRemoteControlServices();
  const auto clock = CRemoteControlConsumerList::SetClock([] { return static_cast<DWORD>(JxClockNow()); });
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
    CRecorder* recorder = OpenOn(1);
    ASSERT_NE(recorder, nullptr);
    IRecorderCapture* capture = recorder->Capture();
    auto command = [&](int appCommand) {
      EXPECT_EQ(1, ::SendMessage(recorder->m_hWnd, WM_APPCOMMAND, 0, static_cast<LPARAM>(appCommand) << 16));
      Wait(1000);
    };
    command(51);  // channel up, once for its press and its release
    EXPECT_EQ(1, capture->CurrentChannel());
    command(52);
    EXPECT_EQ(0, capture->CurrentChannel());
    capture->SetVolume(40);
    command(10);  // volume up: pressed and let go
    EXPECT_EQ(45, capture->Volume());
    command(48);  // record
    EXPECT_TRUE(recorder->IsRecording());
    command(13);  // stop
    EXPECT_FALSE(recorder->IsRecording());
    CloseVideoRecorderWindow();
  }
  CRemoteControlConsumerList::DestroyConsumerList();
  CRemoteControlConsumerList::SetClock(clock);
  SetRemoteControlServices(savedServices);
}

}  // namespace

namespace {

// A stand-in for the media explorer's list: a child window that records
// where it was sent.
struct FakePanel : IRecorderExplorerPanel {
  static inline std::vector<std::string> browsed;
  static inline int made = 0;
  static inline bool thumbnails = false;
  static inline bool canBack = false;
  HWND window = nullptr;
  std::string path;
  ~FakePanel() override {
    if (window && ::IsWindow(window)) ::DestroyWindow(window);
  }
  bool CreatePanel(HWND parent) override {
    ++made;
    window = ::CreateWindowEx(0, "Static", "", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    return window != nullptr;
  }
  HWND GetPanelWindow() override { return window; }
  void SetThumbnailMode(bool on) override { thumbnails = on; }
  void BrowseToPath(const std::string& location) override {
    path = location;
    browsed.push_back(location);
  }
  std::string GetCurrentPath() override { return path; }
  // The paths the list was asked to select, and the play list it hands
  // over (none while empty).
  static inline std::vector<std::string> selectedPaths;
  static inline std::vector<std::string> playList;
  static inline int32_t playIndex = 0, playKind = 0;
  void SelectItemByPath(const std::string& p) override { selectedPaths.push_back(p); }
  // The layouts asked for: with the items read again, and without.
  static inline int reloads = 0, layouts = 0;
  void RefreshLayout(bool reload) override { ++(reload ? reloads : layouts); }
  bool CollectPlayList(std::vector<std::string>* paths, int32_t* index, int32_t* kind) override {
    if (playList.empty()) return false;
    *paths = playList;
    *index = playIndex;
    *kind = playKind;
    return true;
  }
  void SetDetailsColumns() override {}
  bool CanBrowseBack() override { return canBack; }
  bool CanBrowseForward() override { return false; }
  void BrowseBack() override { browsed.push_back("back"); }
  void BrowseForward() override {}
  // A list of `items` in one row; the remote's codes it was sent.
  static inline int items = 0;
  static inline int selected = 0;
  static inline std::vector<int> codes;
  bool OnRemoteCode(int code) override {
    codes.push_back(code);
    return true;
  }
  static int32_t Move(int by) {
    if (selected + by < 0 || selected + by >= items) return 0;
    selected += by;
    return 1;
  }
  int32_t NavigateNext(bool) override { return Move(1); }
  int32_t NavigatePrevious(bool) override { return Move(-1); }
  int32_t NavigateUp() override { return Move(-1); }
  int32_t NavigateDown() override { return Move(1); }
  static inline std::string focused;
  std::string GetFocusedPath() override { return focused; }
};

// Without a current item of the list the Videos page plays the file that
// has the explorer's focus; on a folder (no focused file) nothing plays.
TEST_F(RecorderWindowTest, WithoutAListTheVideoPagePlaysTheFocusedFile) {
  const std::string video = readerfix::FfmpegFixture(
      "focused-video.mpg", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-t", "1", "-c:v", "mpeg1video"});
  ASSERT_FALSE(video.empty());
  const RecorderExplorerServices saved = RecorderExplorerServiceSlot().Get();
  RecorderExplorerServiceSlot().Update([](RecorderExplorerServices& s) {
    s.createExplorerPanel = [](CRecorderExplorerHost*) -> IRecorderExplorerPanel* { return new FakePanel; };
  });
  CRecorder* recorder = OpenOn(4);
  ASSERT_NE(recorder, nullptr);
  recorder->ClearMediaItems();
  FakePanel::focused.clear();
  EXPECT_EQ(0, recorder->PlayVideoItem());
  EXPECT_EQ(nullptr, recorder->PlaybackProject());

  FakePanel::focused = video;
  EXPECT_EQ(1, recorder->PlayVideoItem());
  ProjektInfo* movie = recorder->PlaybackProject();
  ASSERT_NE(movie, nullptr);
  std::vector<std::string> shown;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track))
      if (object->ple_SourceProjekt) shown.push_back(object->ple_SourceProjekt->pi_FileName);
  EXPECT_EQ(std::vector<std::string>{"focused-video.mpg"}, shown);
  EXPECT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  FakePanel::focused.clear();
  CloseVideoRecorderWindow();
  Pump();
  RecorderExplorerServiceSlot().Update([&](RecorderExplorerServices& s) { s = saved; });
}

// The media pages borrow the explorer's list: it opens at the page's last
// folder (the database at first), shows thumbnails but on Audio, lies in the
// video area under the folder buttons with the page's root button, and a
// file-system folder is kept as the page's last one when the page is left.
TEST_F(RecorderWindowTest, MediaPagesShowTheExplorerListUnderTheFolderButtons) {
  const RecorderExplorerServices saved = RecorderExplorerServiceSlot().Get();
  RecorderExplorerServiceSlot().Update([](RecorderExplorerServices& s) {
    s.createExplorerPanel = [](CRecorderExplorerHost*) -> IRecorderExplorerPanel* { return new FakePanel; };
  });
  FakePanel::browsed.clear();
  FakePanel::made = 0;
  ProgramSettings.VidRecMCLastFotosPath[0] = 0;
  std::snprintf(ProgramSettings.VidRecMCDefaultMusicPath, MAX_PATH, "%s", "fs::/home/user/Music");
  CRecorder* recorder = OpenOn(3);
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->ExplorerPanel(), nullptr);
  EXPECT_EQ((std::vector<std::string>{"db::"}), FakePanel::browsed);
  EXPECT_TRUE(FakePanel::thumbnails);
  EXPECT_TRUE(recorder->IsExplorerPanelShown());
  RECT video{}, list{};
  recorder->GetVideoRect(&video);
  ::GetWindowRect(recorder->ExplorerPanel()->GetPanelWindow(), &list);
  ::MapWindowPoints(nullptr, recorder->m_hWnd, reinterpret_cast<POINT*>(&list), 2);
  EXPECT_EQ((RECT{video.left, video.top + 31, video.right, video.bottom}), list);
  for (int id : {7042, 7108, 7109, 7110, 7105})
    EXPECT_TRUE(::IsWindowVisible(recorder->FindControl(id))) << id;
  for (int id : {7104, 7106, 7107}) EXPECT_FALSE(::IsWindowVisible(recorder->FindControl(id))) << id;
  RECT prev{};
  ::GetWindowRect(recorder->FindControl(7108), &prev);
  ::MapWindowPoints(nullptr, recorder->m_hWnd, reinterpret_cast<POINT*>(&prev), 2);
  EXPECT_EQ(list.top, prev.bottom);
  EXPECT_EQ(list.left, prev.left);
  EXPECT_EQ(">> ", TextOf(recorder->FindControl(7110)));

  // The title of a location: the database's with ">> ", line breaks as
  // separators; a folder without its prefix.
  recorder->ShowExplorerTitle("db::Photos\nYear of creation");
  EXPECT_EQ(">> Photos >> Year of creation", TextOf(recorder->FindControl(7110)));
  recorder->ShowExplorerTitle("fs::/home/user/Pictures");
  EXPECT_EQ("/home/user/Pictures", TextOf(recorder->FindControl(7110)));
  EXPECT_FALSE(::IsWindowEnabled(recorder->FindControl(7108)));
  FakePanel::canBack = true;
  recorder->ShowExplorerTitle("fs::/home/user/Pictures");
  EXPECT_TRUE(::IsWindowEnabled(recorder->FindControl(7108)));
  FakePanel::canBack = false;

  // Audio: the list, its own root, which goes to the default folder.
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPageAudio, 0);
  OpenPageFolders(recorder);
  EXPECT_FALSE(FakePanel::thumbnails);
  EXPECT_TRUE(::IsWindowVisible(recorder->FindControl(7106)));
  EXPECT_FALSE(::IsWindowVisible(recorder->FindControl(7105)));
  ::SendMessage(recorder->m_hWnd, WM_COMMAND, 7106, 0);
  EXPECT_EQ("fs::/home/user/Music", FakePanel::browsed.back());
  EXPECT_STREQ("fs::/home/user/Music", ProgramSettings.VidRecMCLastMusicPath);
  ::SendMessage(recorder->m_hWnd, WM_COMMAND, 7108, 0);
  EXPECT_EQ("back", FakePanel::browsed.back());

  // Left, Up and Right open the list's current entry; other keys do not.
  static std::vector<int32_t> folders;
  folders.clear();
  const GestureServices savedGestures = GestureServiceSlot().Get();
  GestureServiceSlot().Update([](GestureServices& g) { g.showExplorerFolder = [](int32_t f) { folders.push_back(f); }; });
  for (UINT key : {VK_LEFT, VK_UP, VK_RIGHT}) EXPECT_TRUE(recorder->OnExplorerArrowKey(key)) << key;
  EXPECT_FALSE(recorder->OnExplorerArrowKey(VK_DOWN));
  EXPECT_EQ((std::vector<int32_t>{15, 15, 15}), folders);

  // Leaving for TV gives the list back and keeps the folder.
  recorder->ExplorerPanel()->BrowseToPath("fs::/home/user/Music/Jazz");
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPageTv, 0);
  EXPECT_EQ(nullptr, recorder->ExplorerPanel());
  EXPECT_STREQ("fs::/home/user/Music/Jazz", ProgramSettings.VidRecMCLastMusicPath);
  EXPECT_FALSE(::IsWindowVisible(recorder->FindControl(7042)));
  EXPECT_FALSE(recorder->OnExplorerArrowKey(VK_LEFT)) << "without the list";
  EXPECT_EQ(3u, folders.size());
  GestureServiceSlot().Update([&](GestureServices& g) { g = savedGestures; });
  // A database location is not kept.
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPageAudio, 0);
  OpenPageFolders(recorder);
  EXPECT_EQ("fs::/home/user/Music/Jazz", FakePanel::browsed.back());
  recorder->ExplorerPanel()->BrowseToPath("db::Audio");
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPageVcr, 0);
  EXPECT_STREQ("fs::/home/user/Music/Jazz", ProgramSettings.VidRecMCLastMusicPath);
  CloseVideoRecorderWindow();
  RecorderExplorerServiceSlot().Update([&](RecorderExplorerServices& s) { s = saved; });
  ProgramSettings.VidRecMCLastMusicPath[0] = 0;
  ProgramSettings.VidRecMCDefaultMusicPath[0] = 0;
}

// The explorer's list shown again selects the song that plays; on the
// Videos and Photos pages the items played before are let go.
TEST_F(RecorderWindowTest, TheListShownAgainSelectsTheSongThatPlays) {
  const RecorderExplorerServices saved = RecorderExplorerServiceSlot().Get();
  RecorderExplorerServiceSlot().Update([](RecorderExplorerServices& s) {
    s.createExplorerPanel = [](CRecorderExplorerHost*) -> IRecorderExplorerPanel* { return new FakePanel; };
  });
  struct Reset {
    ~Reset() {
      FakePanel::playList.clear();
      FakePanel::selectedPaths.clear();
      FakePanel::playIndex = FakePanel::playKind = 0;
    }
  } reset;
  FakePanel::selectedPaths.clear();
  FakePanel::playList = {"fs::/home/user/Music/a.mp3", "fs::/home/user/Music/b.mp3"};
  FakePanel::playIndex = 1;
  FakePanel::playKind = kMediaAudio;
  CRecorder* recorder = OpenOn(5);
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(recorder->IsExplorerPanelShown());
  EXPECT_TRUE(FakePanel::selectedPaths.empty()) << "nothing plays yet";
  ASSERT_TRUE(recorder->LoadMediaItems());
  recorder->ShowExplorerPage("");
  EXPECT_EQ((std::vector<std::string>{"fs::/home/user/Music/b.mp3"}), FakePanel::selectedPaths);
  EXPECT_EQ(2u, recorder->MediaItems().size()) << "the songs play on";

  FakePanel::selectedPaths.clear();
  FakePanel::playKind = kMediaVideo;
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPageVideos, 0);
  OpenPageFolders(recorder);
  Pump();
  ASSERT_TRUE(recorder->LoadMediaItems());
  recorder->ShowExplorerPage("");
  EXPECT_TRUE(recorder->MediaItems().empty());
  EXPECT_EQ(kMediaNone, recorder->MediaItemKind());
  EXPECT_TRUE(FakePanel::selectedPaths.empty());
  CloseVideoRecorderWindow();
  RecorderExplorerServiceSlot().Update([&](RecorderExplorerServices& s) { s = saved; });
}

// The Audio page's list is laid out anew for its place: when it shows, with
// its songs read again, and at each layout of the window without; the
// picture pages' lists are not.
TEST_F(RecorderWindowTest, TheAudioListIsLaidOutAnewForItsPlace) {
  const RecorderExplorerServices saved = RecorderExplorerServiceSlot().Get();
  RecorderExplorerServiceSlot().Update([](RecorderExplorerServices& s) {
    s.createExplorerPanel = [](CRecorderExplorerHost*) -> IRecorderExplorerPanel* { return new FakePanel; };
  });
  FakePanel::reloads = FakePanel::layouts = 0;
  CRecorder* recorder = OpenOn(3);
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(recorder->IsExplorerPanelShown());
  ::SendMessage(recorder->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(950, 780));
  EXPECT_EQ(0, FakePanel::reloads) << "Photos";
  EXPECT_EQ(0, FakePanel::layouts) << "Photos";

  ::SendMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPageAudio, 0);
  OpenPageFolders(recorder);
  Pump();
  ASSERT_TRUE(recorder->IsExplorerPanelShown());
  EXPECT_EQ(1, FakePanel::reloads);
  const int layouts = FakePanel::layouts;
  EXPECT_GT(layouts, 0);
  ::SendMessage(recorder->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(900, 760));
  EXPECT_GT(FakePanel::layouts, layouts) << "the window's layout";
  EXPECT_EQ(1, FakePanel::reloads);
  CloseVideoRecorderWindow();
  RecorderExplorerServiceSlot().Update([&](RecorderExplorerServices& s) { s = saved; });
}

// In full screen a media page's start page keeps the strip with the window's
// buttons (its logo and title are the page's own); over the explorer's list
// the resting mouse hides the page's bar but not the strip, and the bar
// comes back when the mouse goes to the bottom. On the TV page both go.
TEST_F(RecorderWindowTest, InFullScreenTheExplorerListKeepsTheWindowButtons) {
  const RecorderExplorerServices saved = RecorderExplorerServiceSlot().Get();
  RecorderExplorerServiceSlot().Update([](RecorderExplorerServices& s) {
    s.createExplorerPanel = [](CRecorderExplorerHost*) -> IRecorderExplorerPanel* { return new FakePanel; };
  });
  JxSetScreens({RECT{0, 0, 1280, 1024}});
  ProgramSettings.HideControlsTimeOut = 2;
  ProgramSettings.VidRecMCStartMode = 3;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  Pump();
  ASSERT_TRUE(recorder->IsExplorerStartPageVisible());
  recorder->SetMaximized(true);
  const CVCRControlsFullscreen* strip = recorder->FullscreenControls();
  ASSERT_NE(strip, nullptr);
  auto stripShows = [&](int id) { return ::IsWindowVisible(::GetDlgItem(strip->m_hWnd, id)) != FALSE; };
  auto rest = [&] {
    ::SendMessage(recorder->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(640, 500));
    Pump();
    Wait(2100);
  };
  EXPECT_TRUE(Visible(strip));
  EXPECT_FALSE(stripShows(IDC_RECORDER_LOGO)) << "the start page shows its own";
  EXPECT_FALSE(stripShows(IDC_RECORDER_TITLE));
  rest();
  EXPECT_TRUE(Visible(strip)) << "on the start page";

  OpenPageFolders(recorder);
  Pump();
  ASSERT_TRUE(recorder->IsExplorerPanelShown());
  EXPECT_TRUE(Visible(recorder->Container()));
  // The page's bar lies over the list.
  auto barOnTop = [&] {
    RECT bar{};
    ::GetWindowRect(recorder->Container()->m_hWnd, &bar);
    const HWND hit = ::WindowFromPoint(POINT{(bar.left + bar.right) / 2, bar.bottom - 3});
    return hit == recorder->Container()->m_hWnd || ::IsChild(recorder->Container()->m_hWnd, hit);
  };
  EXPECT_TRUE(barOnTop());
  // And the list paints around it.
  EXPECT_TRUE(::GetWindowLong(recorder->ExplorerPanel()->GetPanelWindow(), GWL_STYLE) & WS_CLIPSIBLINGS);
  EXPECT_TRUE(Visible(strip));
  EXPECT_TRUE(stripShows(IDC_RECORDER_LOGO));
  EXPECT_TRUE(stripShows(IDC_RECORDER_TITLE));
  rest();
  EXPECT_FALSE(Visible(recorder->Container()));
  EXPECT_TRUE(Visible(strip)) << "over the list";
  ::SendMessage(recorder->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(640, 1024 - 20));
  Pump();
  EXPECT_TRUE(Visible(recorder->Container())) << "the page's bar comes back";
  EXPECT_TRUE(barOnTop());

  ::SendMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPageTv, 0);
  Pump();
  EXPECT_TRUE(Visible(strip));
  EXPECT_TRUE(stripShows(IDC_RECORDER_TITLE));
  rest();
  EXPECT_FALSE(Visible(recorder->Container()));
  EXPECT_FALSE(Visible(strip));
  CloseVideoRecorderWindow();
  RecorderExplorerServiceSlot().Update([&](RecorderExplorerServices& s) { s = saved; });
}

}  // namespace

namespace {

// A media page opens on its start page: its buttons show the explorer on a
// view of the media database or on the page's last folder, the remote walks
// them along the page's map, the bar's Back from the list comes back to
// it, and its Back (or the remote's exit) goes to the media centre's start.
TEST_F(RecorderWindowTest, TheMediaPagesStartPagesOpenTheExplorerAndTheRemoteWalksThem) {
  const RecorderExplorerServices saved = RecorderExplorerServiceSlot().Get();
  RecorderExplorerServiceSlot().Update([](RecorderExplorerServices& s) {
    s.createExplorerPanel = [](CRecorderExplorerHost*) -> IRecorderExplorerPanel* { return new FakePanel; };
  });
  FakePanel::browsed.clear();
  std::snprintf(ProgramSettings.VidRecMCLastMusicPath, MAX_PATH, "%s", "fs::/home/user/Music");
  const struct {
    int32_t mode;
    UINT templateId;
    int first;
  } pages[] = {{3, IDD_EXPLORER_START_PHOTOS, 7035}, {4, IDD_EXPLORER_START_VIDEOS, 7219},
               {5, IDD_EXPLORER_START_AUDIO, 7040}};
  for (const auto& page : pages) {
    ProgramSettings.VidRecMCStartMode = page.mode;
    CRecorder* recorder = Open();
    Pump();
    ASSERT_NE(recorder, nullptr);
    ASSERT_TRUE(recorder->IsExplorerStartPageVisible()) << page.mode;
    EXPECT_EQ(page.templateId, recorder->ExplorerStartDialog()->TemplateId());
    EXPECT_EQ(nullptr, recorder->ExplorerPanel()) << "no list before a button is chosen";
    EXPECT_FALSE(Visible(recorder->Container()));
    EXPECT_EQ(page.first, ::GetDlgCtrlID(::GetFocus())) << page.mode;
    CloseVideoRecorderWindow();
    Pump();
  }

  ProgramSettings.VidRecMCStartMode = 5;
  CRecorder* recorder = Open();
  Pump();
  ASSERT_NE(recorder, nullptr);
  auto remote = [&](int type) {
    recorder->OnRemoteCommand(type, 0);
    recorder->OnRemoteCommand(type, -1);
    Pump();
  };
  // From Music folder along the Audio page's map.
  const struct {
    int type, focused;
  } walk[] = {{kRemoteUp, 7038}, {kRemoteUp, 7036}, {kRemoteRight, 7037}, {kRemoteDown, 7039}, {kRemoteDown, 7041},
              {kRemoteLeft, 7040}, {kRemoteDown, 6949}, {kRemoteRight, 7040}, {kRemoteUp, 7038}, {kRemoteUp, 7036}};
  for (const auto& step : walk) {
    remote(step.type);
    EXPECT_EQ(step.focused, ::GetDlgCtrlID(::GetFocus())) << step.type << " towards " << step.focused;
  }
  // Ok on Albums: the database's albums in the explorer, the page's bar.
  remote(kRemoteOk);
  EXPECT_FALSE(recorder->IsExplorerStartPageVisible());
  ASSERT_NE(recorder->ExplorerPanel(), nullptr);
  EXPECT_EQ("db::\nAudio\nAlbums", FakePanel::browsed.back());
  EXPECT_TRUE(Visible(recorder->Container()));
  // The bar's Back from the list: the start page again, on Albums.
  ASSERT_NE(recorder->MediaBar(), nullptr);
  ::SendMessage(recorder->MediaBar()->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BAR_BACK, BN_CLICKED), 0);
  Pump();
  EXPECT_TRUE(recorder->IsExplorerStartPageVisible());
  EXPECT_EQ(nullptr, recorder->ExplorerPanel());
  EXPECT_FALSE(Visible(recorder->Container()));
  EXPECT_EQ(7036, ::GetDlgCtrlID(::GetFocus()));
  // Folders: the page's last folder.
  ::SendMessage(recorder->ExplorerStartDialog()->m_hWnd, WM_COMMAND, MAKEWPARAM(7041, BN_CLICKED), 0);
  EXPECT_EQ("fs::/home/user/Music", FakePanel::browsed.back());
  ::SendMessage(recorder->MediaBar()->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BAR_BACK, BN_CLICKED), 0);
  Pump();
  // The remote's exit leaves for the media centre's start page.
  remote(kRemoteExit);
  EXPECT_FALSE(recorder->IsExplorerStartPageVisible());
  EXPECT_TRUE(recorder->IsStartPageVisible());
  CloseVideoRecorderWindow();
  RecorderExplorerServiceSlot().Update([&](RecorderExplorerServices& s) { s = saved; });
  ProgramSettings.VidRecMCLastMusicPath[0] = 0;
}

// With the explorer's list focused the remote works in the list: the arrows
// move its selection and, at its edge, the focus on to the list's neighbour;
// Ok and exit go to the list (open, one folder up) instead of the bar, and
// the release of a key does nothing there.
TEST_F(RecorderWindowTest, TheRemoteMovesInTheExplorersListAndLeavesItAtItsEdge) {
  const RecorderExplorerServices saved = RecorderExplorerServiceSlot().Get();
  RecorderExplorerServiceSlot().Update([](RecorderExplorerServices& s) {
    s.createExplorerPanel = [](CRecorderExplorerHost*) -> IRecorderExplorerPanel* { return new FakePanel; };
  });
  FakePanel::items = 3;
  FakePanel::selected = 0;
  FakePanel::codes.clear();
  CRecorder* recorder = OpenOn(3);
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->MediaBar(), nullptr);
  recorder->ShowControlsContainer(SW_SHOW);
  HWND list = recorder->ExplorerPanel()->GetPanelWindow();
  const HWND back = ::GetDlgItem(recorder->MediaBar()->m_hWnd, IDC_BAR_BACK);
  ::SetFocus(back);
  auto remote = [&](int type) {
    recorder->OnRemoteCommand(type, 0);
    recorder->OnRemoteCommand(type, -1);
  };
  remote(kRemoteUp);
  ASSERT_EQ(list, ::GetFocus()) << "up from Back enters the list";
  struct Step {
    int type, selected;
    HWND focus;
  } steps[] = {{kRemoteRight, 1, list}, {kRemoteRight, 2, list}, {kRemoteDown, 2, back},
               {kRemoteUp, 2, list},    {kRemoteUp, 1, list},    {kRemoteLeft, 0, list},
               {kRemoteLeft, 0, list}};
  for (const Step& step : steps) {
    remote(step.type);
    EXPECT_EQ(step.selected, FakePanel::selected) << step.type;
    EXPECT_EQ(step.focus, ::GetFocus()) << step.type;
  }
  remote(kRemoteOk);
  recorder->SetMediaList(kMediaAudio, false);
  remote(kRemoteExit);
  EXPECT_EQ((std::vector<int>{kRemoteOk, kRemoteExit}), FakePanel::codes);
  EXPECT_EQ(kMediaAudio, recorder->MediaItemKind()) << "exit in the list is not the bar's Back";
  // Out of the list the bar takes them again: Back returns to the page's
  // start page, whose Folders open the list again.
  ::SetFocus(back);
  remote(kRemoteExit);
  EXPECT_EQ(2u, FakePanel::codes.size());
  EXPECT_EQ(kMediaNone, recorder->MediaItemKind());
  EXPECT_TRUE(recorder->IsExplorerStartPageVisible());
  OpenPageFolders(recorder);
  ASSERT_NE(recorder->ExplorerPanel(), nullptr);
  list = recorder->ExplorerPanel()->GetPanelWindow();
  // A folder button pressed with the remote keeps the focus, so Ok goes on
  // pressing it; clicked, it leaves the focus to the list.
  const HWND prev = recorder->FindControl(7108);
  FakePanel::canBack = true;
  ::EnableWindow(prev, TRUE);
  ::SetFocus(prev);
  remote(kRemoteOk);
  EXPECT_EQ("back", FakePanel::browsed.back());
  EXPECT_EQ(prev, ::GetFocus());
  ::SendMessage(recorder->m_hWnd, WM_COMMAND, 7042, 0);
  EXPECT_EQ(prev, ::GetFocus()) << "the control the remote used last";
  recorder->ShowControlsContainer(SW_HIDE);
  ::ShowWindow(prev, SW_HIDE);
  ::SendMessage(recorder->m_hWnd, WM_COMMAND, 7109, 0);
  EXPECT_EQ(list, ::GetFocus());
  FakePanel::canBack = false;
  CloseVideoRecorderWindow();
  RecorderExplorerServiceSlot().Update([&](RecorderExplorerServices& s) { s = saved; });
  FakePanel::items = 0;
}

}  // namespace

namespace {

// The ids of the menu a window opens on a message (the menu is cancelled).
std::vector<UINT> MenuOf(HWND owner, UINT message, WPARAM wParam, LPARAM lParam) {
  std::vector<UINT> ids;
  JxOnMenuIdle([&](HWND) {
    if (!ids.empty()) return;
    HMENU menu = JxTrackedMenu(owner);
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) ids.push_back(::GetMenuItemID(menu, i));
  });
  ::SendMessage(owner, message, wParam, lParam);
  JxOnMenuIdle(nullptr);
  return ids;
}

constexpr UINT kSeparator = 0;

// The picture's menu: the full one on live television without the
// full-screen entries in a window, the short one on the start page; in full
// screen "Show controls" instead of "Reset to default size", and "Force
// 16:9" only on a screen no wider than 16:9.
TEST_F(RecorderWindowTest, ContextMenuFitsThePageAndTheMode) {
  JxSetScreens({RECT{0, 0, 1920, 1200}});
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  const LPARAM where = MAKELPARAM(200, 200);
  EXPECT_EQ((std::vector<UINT>{4951, 33208, kSeparator, 34418, 34985, kSeparator, 35001, kSeparator, 6945}),
            MenuOf(recorder->m_hWnd, WM_RBUTTONDOWN, 0, where));
  recorder->SetMaximized(true);
  EXPECT_EQ((std::vector<UINT>{34267, 4951, kSeparator, 35001, 35002, kSeparator, 6945}),
            MenuOf(recorder->m_hWnd, WM_RBUTTONDOWN, 0, where));
  recorder->SetMaximized(false);
  JxSetScreens({RECT{0, 0, 2560, 1080}});
  recorder->SetMaximized(true);
  EXPECT_EQ((std::vector<UINT>{34267, 4951, kSeparator, 35001, kSeparator, 6945}),
            MenuOf(recorder->m_hWnd, WM_RBUTTONDOWN, 0, where));
  recorder->SetMaximized(false);
  Tap(IDC_BAR_BACK);
  ASSERT_TRUE(recorder->IsStartPageVisible());
  EXPECT_EQ((std::vector<UINT>{6945, 6618}), MenuOf(recorder->m_hWnd, WM_RBUTTONDOWN, 0, where));
  // "Full PAL resolution" sizes the window for a 768 x 576 video area; the
  // least window (845 x 738) holds a little more.
  Tap(IDC_START_TV);
  ::SendMessage(recorder->m_hWnd, WM_COMMAND, 34985, 0);
  RECT video{}, window{};
  recorder->GetVideoRect(&video);
  ::GetWindowRect(recorder->m_hWnd, &window);
  EXPECT_GE(video.right - video.left, 768);
  EXPECT_GE(video.bottom - video.top, 576);
  EXPECT_EQ(kRecorderMinWidth, window.right - window.left);
  EXPECT_EQ(kRecorderMinHeight, window.bottom - window.top);
}

// While the Videos page plays, the kind of the played items chooses the
// menu: pictures, songs or none give the short one, a video (of either kind)
// the full one with the picture's entries.
TEST_F(RecorderWindowTest, APlayedVideoGetsThePicturesContextMenu) {
  JxSetScreens({RECT{0, 0, 1920, 1200}});
  CRecorder* recorder = OpenOn(4);
  ASSERT_NE(recorder, nullptr);
  ASSERT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  const LPARAM where = MAKELPARAM(200, 200);
  const struct {
    int kind;
    bool full;
  } cases[] = {{kMediaNone, false}, {kMediaAudio, false}, {kMediaPicture, false}, {kMediaVideo, true}, {kMediaMovie, true}};
  for (const auto& c : cases) {
    recorder->SetMediaList(c.kind, false);
    const std::vector<UINT> menu = MenuOf(recorder->m_hWnd, WM_RBUTTONDOWN, 0, where);
    ASSERT_FALSE(menu.empty()) << c.kind;
    const bool full = std::find(menu.begin(), menu.end(), static_cast<UINT>(ID_RECORDER_RESET_SIZE)) != menu.end();
    EXPECT_EQ(c.full, full) << "kind " << c.kind;
    if (!c.full) EXPECT_EQ((std::vector<UINT>{6945, 6618}), menu) << "kind " << c.kind;
  }
  recorder->SetMediaList(kMediaNone, false);
}

// A receiver that notes the cursor shown when its preview starts.
class CursorNotingReceiver : public CSimulatedRecorderCapture {
 public:
  using CSimulatedRecorderCapture::CSimulatedRecorderCapture;
  static inline std::vector<HCURSOR> seen;
  bool StartPreview(DWORD flags) override {
    seen.push_back(::GetCursor());
    return CSimulatedRecorderCapture::StartPreview(flags);
  }
};

// While the window starts, its devices and its first page, the wait cursor
// shows; afterwards the cursor is the one from before.
TEST_F(RecorderWindowTest, TheWindowShowsTheWaitCursorWhileItStarts) {
  const std::string source = SourceStream();
  SetRecorderCaptureFactory([source] { return std::make_unique<CursorNotingReceiver>(source, 0); });
  CursorNotingReceiver::seen.clear();
  HCURSOR arrow = ::LoadCursor(nullptr, IDC_ARROW);
  ::SetCursor(arrow);
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  ASSERT_FALSE(CursorNotingReceiver::seen.empty()) << "the TV page started the preview";
  EXPECT_EQ(::LoadCursor(nullptr, IDC_WAIT), CursorNotingReceiver::seen.front());
  EXPECT_EQ(arrow, ::GetCursor());
}

// The window's paint brings the information bar's new texts on screen with
// it, without waiting for the bar's own paint.
TEST_F(RecorderWindowTest, APaintOfTheWindowRepaintsTheInformationBarAtOnce) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  Pump();
  CVCRStatusBarCtrl* bar = recorder->StatusBar();
  ASSERT_TRUE(bar && bar->m_hWnd && ::IsWindowVisible(bar->m_hWnd));
  HWND pane = ::GetDlgItem(bar->m_hWnd, IDC_STATUS_MAIN);
  ASSERT_NE(pane, nullptr);
  bar->SetStatusText("Recording to disc", STATUS_PANE_MAIN, 0);
  ASSERT_TRUE(::GetUpdateRect(pane, nullptr, FALSE)) << "the pane waits for its paint";
  ::InvalidateRect(recorder->m_hWnd, nullptr, FALSE);
  ::SendMessage(recorder->m_hWnd, WM_PAINT, 0, 0);
  EXPECT_FALSE(::GetUpdateRect(pane, nullptr, FALSE)) << "painted with the window";
}

// The framed window paints its own frame: dark bands around the client area
// inside a one-pixel border of a lighter grey.
TEST_F(RecorderWindowTest, TheFramedWindowPaintsItsOwnDarkFrame) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  ASSERT_FALSE(recorder->IsFullScreen());
  ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  RECT window{}, client{};
  ::GetWindowRect(recorder->m_hWnd, &window);
  ::GetClientRect(recorder->m_hWnd, &client);
  ::MapWindowPoints(recorder->m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
  const int left = client.left - window.left, top = client.top - window.top;
  ASSERT_GE(left, 2) << "a sizing frame";
  const QImage shot = JxReadWindowPixels(recorder->m_hWnd, false);
  ASSERT_EQ(window.right - window.left, shot.width());
  auto colour = [&](int x, int y) {
    const QRgb p = shot.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  };
  const int w = shot.width(), h = shot.height();
  for (const POINT p : {POINT{0, 0}, POINT{w / 2, 0}, POINT{w - 1, h / 2}, POINT{w / 2, h - 1}, POINT{0, h - 1}})
    EXPECT_EQ(kRecorderFrameBorder, colour(p.x, p.y)) << p.x << "," << p.y;
  for (const POINT p : {POINT{left / 2 + 1 > left - 1 ? left - 1 : left / 2 + 1, h / 2}, POINT{w - 2, h / 3},
                        POINT{w / 2, h - 2}, POINT{w / 3, top > 1 ? top - 1 : 1}})
    EXPECT_EQ(kRecorderFrameBand, colour(p.x, p.y)) << p.x << "," << p.y;
}

// The picture's menu opened with the right button is the skinned one in the
// colours of the skin's "JX_MENU_PROPERTIES": its ground and its texts, each
// item drawn by the menu through the window's owner-draw messages.
TEST_F(RecorderWindowTest, TheContextMenuIsDrawnInTheSkinsMenuStyle) {
  JxSetScreens({RECT{0, 0, 1920, 1200}});
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  const COLORREF ground = RGB(28, 32, 42), text = RGB(224, 228, 236);
  EXPECT_EQ(recorder->MenuStyle().crBkg, ground);
  EXPECT_EQ(recorder->MenuStyle().crText, text);
  QImage shot;
  int items = 0;
  JxOnMenuIdle([&](HWND popup) {
    if (!shot.isNull()) return;
    items = ::GetMenuItemCount(JxTrackedMenu(recorder->m_hWnd));
    shot = JxReadWindowPixels(popup, true);
  });
  ::SendMessage(recorder->m_hWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(200, 200));
  JxOnMenuIdle(nullptr);
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(items, 9);
  int grounds = 0, texts = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb p = shot.pixel(x, y);
      const COLORREF c = RGB(qRed(p), qGreen(p), qBlue(p));
      grounds += c == ground;
      texts += c == text;
    }
  EXPECT_GT(grounds, shot.width() * shot.height() / 2) << "the skin's ground";
  EXPECT_GT(texts, 100) << "the items' texts and separators in the skin's text colour";
  EXPECT_EQ(vrec::ApplyRecorderMenuStyle(nullptr), 0);
}

SIZE SizeOf(const RECT& r) { return SIZE{r.right - r.left, r.bottom - r.top}; }

// "Capture size" sizes the video area for the device's picture: a small
// picture only as far as the least window lets it, a large one exactly; a
// picture whose window would not fit into the work area is reduced in its
// proportions until it fits.
TEST_F(RecorderWindowTest, CaptureSizeFitsTheDevicePictureIntoTheWorkArea) {
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  SIZE inner{}, outer{};
  ASSERT_TRUE(recorder->GetCaptureWindowSize(&inner, true));
  ASSERT_TRUE(recorder->GetCaptureWindowSize(&outer, false));
  EXPECT_EQ(160, inner.cx);
  EXPECT_EQ(120, inner.cy);
  RECT window{}, video{};
  ::GetWindowRect(recorder->m_hWnd, &window);
  recorder->GetVideoRect(&video);
  // The window's outer size is the picture and the frame around the video area.
  EXPECT_EQ(SizeOf(window).cx - SizeOf(video).cx, outer.cx - inner.cx);
  EXPECT_EQ(SizeOf(window).cy - SizeOf(video).cy, outer.cy - inner.cy);
  EXPECT_TRUE(IsRecorderAtLeastCaptureSize());
  ::SendMessage(recorder->m_hWnd, WM_COMMAND, 34418, 0);
  ::GetWindowRect(recorder->m_hWnd, &window);
  EXPECT_EQ(kRecorderMinWidth, SizeOf(window).cx);
  EXPECT_EQ(kRecorderMinHeight, SizeOf(window).cy);
  EXPECT_FALSE(IsRecorderAtCaptureSize());
  CloseVideoRecorderWindow();

  const std::string large = readerfix::FfmpegFixture(
      "recorder-source-large.ts", {"-f", "lavfi", "-i", "testsrc=size=960x720:rate=25", "-t", "2", "-c:v",
                                   "mpeg2video", "-bf", "0", "-g", "25", "-an", "-f", "mpegts"});
  ASSERT_FALSE(large.empty());
  SetRecorderCaptureFactory([large] { return std::make_unique<CSimulatedRecorderCapture>(large, 0); });
  recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(recorder->GetCaptureWindowSize(&inner, true));
  EXPECT_EQ(960, inner.cx);
  EXPECT_EQ(720, inner.cy);
  EXPECT_FALSE(IsRecorderAtLeastCaptureSize());
  EXPECT_FALSE(IsRecorderAtCaptureSize());
  ::SendMessage(recorder->m_hWnd, WM_COMMAND, 34418, 0);
  recorder->GetVideoRect(&video);
  EXPECT_EQ(960, SizeOf(video).cx);
  EXPECT_EQ(720, SizeOf(video).cy);
  EXPECT_TRUE(IsRecorderAtCaptureSize());
  ASSERT_TRUE(recorder->GetCaptureWindowSize(&outer, false));
  ::GetWindowRect(recorder->m_hWnd, &window);
  EXPECT_EQ(outer.cx, SizeOf(window).cx);
  EXPECT_EQ(outer.cy, SizeOf(window).cy);

  // On a 1024 x 768 screen the window's height limits the picture.
  JxSetScreens({RECT{0, 0, 1024, 768}});
  const SIZE work = SizeOf(GetRecorderWorkArea());
  ASSERT_TRUE(recorder->GetCaptureWindowSize(&inner, true));
  ASSERT_TRUE(recorder->GetCaptureWindowSize(&outer, false));
  EXPECT_LE(outer.cx, work.cx);
  EXPECT_LE(outer.cy, work.cy);
  EXPECT_GE(outer.cy, work.cy - 1);
  EXPECT_LT(inner.cy, 720);
  EXPECT_NEAR(inner.cx * 3.0, inner.cy * 4.0, 4.0) << inner.cx << " x " << inner.cy;
  EXPECT_FALSE(IsRecorderAtCaptureSize());
  ::SendMessage(recorder->m_hWnd, WM_COMMAND, 34418, 0);
  EXPECT_TRUE(IsRecorderAtCaptureSize());

  CloseVideoRecorderWindow();
  EXPECT_FALSE(ResizeRecorderToCaptureSize());
  EXPECT_FALSE(IsRecorderAtCaptureSize());
  EXPECT_FALSE(IsRecorderAtLeastCaptureSize());
}

// The quick recordings' menu under its button records for the chosen time.
TEST_F(RecorderWindowTest, QuickRecordingMenuRecordsForItsTime) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  HWND bar = recorder->BottomBar()->m_hWnd;
  EXPECT_EQ((std::vector<UINT>{34382, 34383, 34384, 34385, 34386, 34387}),
            MenuOf(bar, WM_COMMAND, MAKEWPARAM(IDC_BAR_FAST_RECORD, BN_CLICKED), 0));
  ::SendMessage(bar, WM_COMMAND, 34383, 0);  // the menu's pick
  EXPECT_TRUE(recorder->IsRecording());
  EXPECT_TRUE(recorder->IsRecordDurationSelected(34383));
  EXPECT_EQ((std::vector<UINT>{4164, 4165, 4168, 4175, 4173, kSeparator, 4178}),
            MenuOf(bar, WM_COMMAND, MAKEWPARAM(IDC_BAR_MENU, BN_CLICKED), 0));
}

}  // namespace

namespace {

// The VCR bar's transport on a running timeshift: each click on >> moves
// the START marker 30 s on at once, a skip that would end less than 40 s
// before the recorded end does nothing, << stops at the start, PageDown and
// PageUp and the remote's skip, channel, forward and rewind keys skip the
// same way, and the
// slider goes to its share of the recording, shown on the time display.
TEST_F(RecorderWindowTest, VcrTransportSkipsAndSeeksInTheTimeshift) {
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Advance(70);
  ProjektInfo* project = recorder->ActiveProject();
  ASSERT_NE(project, nullptr);
  ASSERT_GT(project->pi_Periods, 0);
  const int32_t rate = project->pi_Periods;
  const int32_t end = recorder->ActiveProjectEnd();
  ASSERT_GE(end, 60 * rate);
  ASSERT_LT(end, 71 * rate);
  SetStartMarkerPos(project, 0, false);
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  Tap(IDC_BAR_FORWARD);
  EXPECT_EQ(30 * rate, GetStartMarkerPos(project));
  EXPECT_EQ(1, bar->SkipPhase());  // not playing: nothing to resume
  Tap(IDC_BAR_FORWARD);  // from 30 s the skip and 10 s more pass the recorded end (70 s)
  EXPECT_EQ(30 * rate, GetStartMarkerPos(project));
  Tap(IDC_BAR_REWIND);
  Tap(IDC_BAR_REWIND);
  EXPECT_EQ(0, GetStartMarkerPos(project));
  Wait(510);
  EXPECT_EQ(0, bar->SkipPhase());
  // PageDown and PageUp skip as >> and << do.
  ::PostMessage(bar->m_hWnd, WM_KEYDOWN, VK_NEXT, 0);
  Pump();
  EXPECT_EQ(30 * rate, GetStartMarkerPos(project));
  ::PostMessage(bar->m_hWnd, WM_KEYDOWN, VK_PRIOR, 0);
  Pump();
  EXPECT_EQ(0, GetStartMarkerPos(project));
  // So do the remote's skip keys, its channel keys off the live picture, and
  // a short press of its forward and rewind keys.
  struct Step {
    int type;
    int32_t seconds;
  } steps[] = {{kRemoteSkipNext, 30}, {kRemoteSkipPrev, 0}, {kRemoteChannelUp, 30}, {kRemoteChannelDown, 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.type);
    EXPECT_TRUE(bar->OnRemoteCommand(step.type, 0));
    EXPECT_TRUE(bar->OnRemoteCommand(step.type, kRemoteRelease));
    EXPECT_EQ(step.seconds * rate, GetStartMarkerPos(project));
  }
  for (const Step& step : {Step{kRemoteForward, 30}, Step{kRemoteRewind, 0}}) {
    SCOPED_TRACE(step.type);
    EXPECT_TRUE(bar->OnRemoteCommand(step.type, 0));
    Pump();
    EXPECT_TRUE(bar->OnRemoteCommand(step.type, kRemoteRelease));
    Pump();
    EXPECT_EQ(step.seconds * rate, GetStartMarkerPos(project));
  }
  Wait(510);
  EXPECT_EQ(0, bar->SkipPhase());

  HWND slider = recorder->FindControl(IDC_BAR_SLIDER);
  ::SendMessage(slider, TBM_SETPOS, TRUE, 500);
  ::SendMessage(bar->m_hWnd, WM_HSCROLL, 0, reinterpret_cast<LPARAM>(slider));
  EXPECT_EQ(end / 2, GetStartMarkerPos(project));
  const int32_t half = GetStartMarkerPos(project) / rate;
  char expected[16];
  std::snprintf(expected, sizeof expected, "00:00:%02d", half);
  EXPECT_EQ(expected, TextOf(recorder->FindControl(IDC_BAR_TIME)));
  Tap(IDC_BAR_STOP);
  EXPECT_EQ(0, GetStartMarkerPos(project));
  EXPECT_EQ(0, ::SendMessage(slider, TBM_GETPOS, 0, 0));
  Tap(IDC_BAR_TIMESHIFT);
}

}  // namespace

namespace {

// Dragging the slider's thumb holds the transport while the position
// follows the thumb; letting it go ends the drag there, and so does the
// slider losing the mouse before the release comes.
TEST_F(RecorderWindowTest, DraggingTheSliderMovesThePositionUntilTheThumbIsLetGo) {
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  Tap(IDC_BAR_TIMESHIFT);
  Advance(70);
  ProjektInfo* project = recorder->ActiveProject();
  ASSERT_NE(project, nullptr);
  const int32_t end = recorder->ActiveProjectEnd();
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  HWND slider = recorder->FindControl(IDC_BAR_SLIDER);
  ASSERT_NE(slider, nullptr);
  RECT area{};
  ::GetClientRect(slider, &area);
  const int y = area.bottom / 2;
  auto positionOf = [end](int value) { return static_cast<int32_t>(static_cast<int64_t>(value) * end / 1000); };
  for (bool lost : {false, true}) {
    SCOPED_TRACE(lost ? "release lost" : "released");
    SetStartMarkerPos(project, 0, false);
    ::SendMessage(slider, TBM_SETPOS, TRUE, 0);
    ::PostMessage(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, y));
    Pump();
    for (int x : {area.right / 4, area.right / 2}) {
      ::PostMessage(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
      Pump();
      const int value = static_cast<int>(::SendMessage(slider, TBM_GETPOS, 0, 0));
      EXPECT_GT(value, 0) << x;
      EXPECT_TRUE(bar->IsSliderDragged()) << x;
      EXPECT_EQ(positionOf(value), GetStartMarkerPos(project)) << x;
    }
    if (lost)
      ::ReleaseCapture();
    else
      ::PostMessage(slider, WM_LBUTTONUP, 0, MAKELPARAM(area.right / 2, y));
    Pump();
    EXPECT_FALSE(bar->IsSliderDragged());
    EXPECT_EQ(positionOf(static_cast<int>(::SendMessage(slider, TBM_GETPOS, 0, 0))), GetStartMarkerPos(project));
  }
  Tap(IDC_BAR_TIMESHIFT);
}

// Playback's stop refreshes the VCR bar: its play button no longer shows
// playing.
TEST_F(RecorderWindowTest, PlaybackStopRefreshesThePlayButton) {
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  Tap(IDC_BAR_TIMESHIFT);
  Advance(5);
  HWND play = recorder->FindControl(IDC_BAR_PLAY);
  ::SendMessage(play, BM_SETCHECK, BST_CHECKED, 0);
  events::OnPlaybackEvent().Publish(PlaybackEvent{recorder->ActiveProject(), 6});
  EXPECT_EQ(BST_UNCHECKED, ::SendMessage(play, BM_GETCHECK, 0, 0));
  Tap(IDC_BAR_TIMESHIFT);
}

}  // namespace

namespace {

// A control's help shows in the information bar instead of a tip: the bar's
// controls as a timed text in the main pane (the digital receiver's channel
// buttons with their own texts), the window's own in the left pane; a
// control without a text shows nothing. The least window size holds.
TEST_F(RecorderWindowTest, ControlHelpGoesToTheInformationBar) {
  UseReceiver(2);
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  auto ask = [](HWND window, HWND control) {
    NMHDR header{};
    header.hwndFrom = control;
    header.idFrom = reinterpret_cast<UINT_PTR>(control);
    header.code = TTN_NEEDTEXTA;
    return ::SendMessage(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
  };
  HWND bar = recorder->BottomBar()->m_hWnd;
  EXPECT_EQ(1, ask(bar, recorder->FindControl(IDC_BAR_RECORD)));
  EXPECT_EQ("Starts/Stops the recording", recorder->StatusBar()->PaneText(IDC_STATUS_MAIN));
  EXPECT_EQ("Starts/Stops the recording", recorder->StatusBar()->TimedText());
  EXPECT_EQ(1, ask(bar, recorder->FindControl(IDC_BAR_CHANNEL_UP)));
  EXPECT_EQ("Switches to the next channel in the active channel group.",
            recorder->StatusBar()->PaneText(IDC_STATUS_MAIN));
  EXPECT_EQ(1, ask(recorder->m_hWnd, recorder->FindControl(ID_RECORDER_CLOSE_MC)));
  EXPECT_EQ("Closes the KORVA TV & Media Center", recorder->StatusBar()->PaneText(IDC_STATUS_LEFT));
  EXPECT_EQ(0, ask(recorder->m_hWnd, recorder->FindControl(IDC_RECORDER_VIDEO_AREA)));

  MINMAXINFO limits{};
  ::SendMessage(recorder->m_hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(kRecorderMinWidth, limits.ptMinTrackSize.x);
  EXPECT_EQ(kRecorderMinHeight, limits.ptMinTrackSize.y);
}

}  // namespace

namespace {

// The application's message loop raises the window's key and click counts.
TEST_F(RecorderWindowTest, MessageLoopCountsKeysAndClicks) {
  InstallRecorderFeatureCommands();
  CallAppHook("CountRecorderKey");  // no window: nothing to count
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  CallAppHook("CountRecorderKey");
  CallAppHook("CountRecorderKey");
  CallAppHook("CountRecorderClick");
  EXPECT_EQ(2, recorder->KeyCount());
  EXPECT_EQ(1, recorder->ClickCount());
}

}  // namespace

namespace {

// Minimising hides a shown channel list and restoring shows it again; one
// hidden before stays hidden. "Reset to default size" forgets the saved
// place: the window takes the work area.
TEST_F(RecorderWindowTest, MinimiseKeepsTheChannelListAndResetForgetsThePlace) {
  JxSetScreens({RECT{0, 0, 1920, 1080}}, {RECT{0, 0, 1920, 1040}});
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_CHANNEL_LIST, 0, 0);
  ::SendMessage(recorder->m_hWnd, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  EXPECT_FALSE(recorder->IsChannelListShown());
  ::SendMessage(recorder->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(900, 760));
  EXPECT_TRUE(recorder->IsChannelListShown());
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_CHANNEL_LIST, 0, 1);
  ::SendMessage(recorder->m_hWnd, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
  ::SendMessage(recorder->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(900, 760));
  EXPECT_FALSE(recorder->IsChannelListShown());

  ::SendMessage(recorder->m_hWnd, WM_COMMAND, ID_RECORDER_RESET_SIZE, 0);
  RECT r{};
  ::GetWindowRect(recorder->m_hWnd, &r);
  EXPECT_EQ((RECT{0, 0, 1920, 1040}), r);
  EXPECT_EQ(1920, ProgramSettings.VidRecVideoMonitor[1]);
  EXPECT_TRUE(recorder->IsInfoBarShown());  // it follows "VidRecFlags" 0x80
}

// "D2D" on the VCR page switches the burning after a timer recording on (the
// button shows it), a second click off again.
TEST_F(RecorderWindowTest, DirectToDiscIsSwitchedOnAndOff) {
  ProgramSettings.VidRecMCStartMode = 2;
  ProgramSettings.VidRecFlags &= ~kVidRecDirectToDisc;
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_EQ(kPageVcr, recorder->CurrentPage());
  HWND button = recorder->FindControl(IDC_BAR_DIRECT_TO_DISC);
  ASSERT_NE(button, nullptr);
  Click(IDC_BAR_DIRECT_TO_DISC);
  EXPECT_NE(0, ProgramSettings.VidRecFlags & kVidRecDirectToDisc);
  EXPECT_EQ(BST_CHECKED, ::SendMessage(button, BM_GETCHECK, 0, 0));
  Click(IDC_BAR_DIRECT_TO_DISC);
  EXPECT_EQ(0, ProgramSettings.VidRecFlags & kVidRecDirectToDisc);
  EXPECT_EQ(BST_UNCHECKED, ::SendMessage(button, BM_GETCHECK, 0, 0));
}

}  // namespace

namespace {

double SecondsAt(ProjektInfo* project) {
  return static_cast<double>(GetStartMarkerPos(project)) / project->pi_Periods;
}

// Holding >> winds the recording forward from 8 times the normal speed,
// doubling after a second; letting go leaves the START marker where the
// wind got to. Holding << winds back and stops at the start; a hold whose
// release is lost (the button loses the mouse) ends at the next step.
TEST_F(RecorderWindowTest, HoldingTheWindButtonsShuttlesThroughTheRecording) {
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Advance(70);
  ProjektInfo* project = recorder->ActiveProject();
  ASSERT_NE(project, nullptr);
  ASSERT_GT(project->pi_Periods, 0);
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  SetStartMarkerPos(project, 0, false);

  Press(IDC_BAR_FORWARD);
  Wait(510);
  ASSERT_TRUE(bar->IsShuttleActive());
  EXPECT_EQ(kShuttleStartSpeed, bar->ShuttleSpeed());
  EXPECT_EQ(" 8 X", recorder->StatusBar()->PaneText(IDC_STATUS_RIGHT));
  EXPECT_EQ(0, GetStartMarkerPos(project));
  Wait(600);  // one step at 8 X: 4.8 s
  EXPECT_NEAR(4.8, SecondsAt(project), 0.25);
  Wait(600);  // another, then the speed doubles
  EXPECT_NEAR(9.6, SecondsAt(project), 0.35);
  EXPECT_EQ(2 * kShuttleStartSpeed, bar->ShuttleSpeed());
  Wait(600);
  EXPECT_NEAR(19.2, SecondsAt(project), 0.5);
  const int32_t reached = GetStartMarkerPos(project);
  Release(IDC_BAR_FORWARD);
  EXPECT_FALSE(bar->IsShuttleActive());
  Wait(1300);
  EXPECT_EQ(reached, GetStartMarkerPos(project));
  EXPECT_EQ(0, bar->SkipPhase());  // the hold was no click

  Press(IDC_BAR_REWIND);
  Wait(510 + 4 * 600);
  EXPECT_TRUE(bar->IsShuttleActive());
  EXPECT_EQ(0, GetStartMarkerPos(project));  // not before the start
  Release(IDC_BAR_REWIND);
  EXPECT_FALSE(bar->IsShuttleActive());

  Press(IDC_BAR_FORWARD);
  Wait(510);
  ASSERT_TRUE(bar->IsShuttleActive());
  ::ReleaseCapture();
  Pump();
  Wait(610);
  EXPECT_FALSE(bar->IsShuttleActive());
  const int32_t left = GetStartMarkerPos(project);
  Wait(1300);
  EXPECT_EQ(left, GetStartMarkerPos(project));
  EXPECT_EQ(0.0, bar->ShuttleSpeed());
  Tap(IDC_BAR_TIMESHIFT);
}

// A shuttle that the end of the timeshift cuts off ends with it: the next
// timeshift winds again at the next hold.
TEST_F(RecorderWindowTest, AShuttleCutOffByTheEndOfTheTimeshiftLetsTheNextOneRun) {
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  Tap(IDC_BAR_TIMESHIFT);
  Advance(70);
  Press(IDC_BAR_FORWARD);
  Wait(510);
  ASSERT_TRUE(bar->IsShuttleActive());
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_NE(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Wait(610);
  EXPECT_FALSE(bar->IsShuttleActive());

  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Advance(70);
  ProjektInfo* project = recorder->ActiveProject();
  ASSERT_NE(project, nullptr);
  SetStartMarkerPos(project, 0, false);
  Press(IDC_BAR_FORWARD);
  Wait(510 + 600);
  EXPECT_NEAR(4.8, SecondsAt(project), 0.25);
  Release(IDC_BAR_FORWARD);
  Tap(IDC_BAR_TIMESHIFT);
}

// Playback that it stands in for: playing or not, at a position of the
// test's choosing.
struct FakePlayback {
  static inline bool playing = false;
  static inline int32_t position = 0;
  static PlaybackServices Set() {
    PlaybackServices services;
    services.isPlaying = [](ProjektInfo*) { return playing; };
    services.getPlayPosition = [] { return position; };
    return services;
  }
};

// A timeshift playing within 3 s of what has been recorded steps 6 s back
// and plays on, from an analog card as from a receiver; further away it is
// left alone. Message 1193 resumes a receiver's timeshift and answers 0;
// from an analog card, or without a timeshift, it answers 1.
class TimeshiftGuard : public RecorderWindowTest, public testing::WithParamInterface<int32_t> {};

TEST_P(TimeshiftGuard, APlaybackThatCatchesUpWithTheRecordingStepsBack) {
  const int32_t networkType = GetParam();
  UseReceiver(networkType);
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  ASSERT_EQ(networkType != 0, recorder->IsDigitalSource());
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Advance(70);
  ProjektInfo* project = recorder->ActiveProject();
  ASSERT_NE(project, nullptr);
  const int32_t rate = project->pi_Periods;
  ASSERT_GT(rate, 0);
  const int32_t end = recorder->ActiveProjectEnd();
  CVideoRecorderBottomBar* bar = recorder->BottomBar();
  FakePlayback::playing = false;
  const PlaybackServices before = PlaybackServiceSlot().Exchange(FakePlayback::Set());
  Tap(IDC_BAR_PLAY);  // starts the guard
  FakePlayback::playing = true;
  struct Case {
    int32_t behindEnd;  // the play position this far before the recorded end
    bool stepsBack;
  } cases[] = {{4 * rate, false}, {3 * rate, false}, {3 * rate - 1, true}, {rate / 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behindEnd);
    SetStartMarkerPos(project, 1000, false);
    recorder->ShowPlayPosition(0);
    FakePlayback::position = end - c.behindEnd;
    Wait(510);
    if (c.stepsBack) {
      // Where it plays on from, shown on the time display (the test's
      // playback moves the START marker again when it cannot start).
      const int32_t back = (end - c.behindEnd - 6 * rate) / rate;
      char expected[32];
      std::snprintf(expected, sizeof expected, "00:%02d:%02d", back / 60, back % 60);
      EXPECT_EQ(expected, TextOf(recorder->FindControl(IDC_BAR_TIME)));
    } else {
      EXPECT_EQ(1000, GetStartMarkerPos(project));
    }
    EXPECT_EQ(BST_CHECKED, ::SendMessage(recorder->FindControl(IDC_BAR_PLAY), BM_GETCHECK, 0, 0));
  }
  EXPECT_EQ(networkType != 0 ? 0 : 1, ::SendMessage(bar->m_hWnd, WM_RECORDER_RESUME_TIMESHIFT, 0, 0));
  FakePlayback::playing = false;
  PlaybackServiceSlot().Exchange(before);
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_NE(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  EXPECT_EQ(1, ::SendMessage(bar->m_hWnd, WM_RECORDER_RESUME_TIMESHIFT, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Sources, TimeshiftGuard, testing::Values(0, 3),
                         [](const testing::TestParamInfo<int32_t>& info) {
                           return info.param ? "Receiver" : "AnalogCard";
                         });

// "-> TV" from a recording being played stops it and puts its START marker
// back to the beginning before the live picture takes the page.
TEST_F(RecorderWindowTest, SwitchingToTvStopsTheRecordingBeingPlayed) {
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  Tap(IDC_BAR_RECORD);
  Advance(10);
  Tap(IDC_BAR_RECORD);
  ASSERT_EQ(1u, recorder->FinishedRecordings().size());
  const PlaybackServices before = PlaybackServiceSlot().Exchange(FakePlayback::Set());
  for (const bool playing : {true, false}) {
    SCOPED_TRACE(playing);
    ASSERT_TRUE(recorder->OpenRecentRecording(kFirstRecentRecordingCommand));
    ASSERT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
    ProjektInfo* played = recorder->ActiveProject();
    ASSERT_NE(played, nullptr);
    ASSERT_GT(played->pi_Periods, 0);
    FakePlayback::playing = playing;
    SetStartMarkerPos(played, 2 * played->pi_Periods, false);
    ::SendMessage(recorder->FindControl(IDC_BAR_PLAY), BM_SETCHECK, playing ? BST_CHECKED : BST_UNCHECKED, 0);
    ASSERT_TRUE(::IsWindowEnabled(recorder->FindControl(IDC_BAR_TO_TV)));
    Tap(IDC_BAR_TO_TV);
    EXPECT_EQ(kPageTv, recorder->CurrentPage());
    // Stopped, the recording's START marker is back at its beginning; one
    // that was not playing is left where it stands.
    EXPECT_EQ(playing ? 0 : 2 * played->pi_Periods, GetStartMarkerPos(played));
    FakePlayback::playing = false;
    Tap(IDC_BAR_TO_VCR);
    ASSERT_EQ(kPageVcr, recorder->CurrentPage());
  }
  PlaybackServiceSlot().Exchange(before);
}

// How far the window's picture area is from a 160 x 120 picture (B, G, R
// rows) stretched over it: the mean difference of a channel, on a grid.
double DistanceInPictureArea(const QImage& window, const RECT& area, const std::vector<uint8_t>& picture) {
  double sum = 0.0;
  long n = 0;
  const int w = area.right - area.left, h = area.bottom - area.top;
  // The state's text in the top left is left out.
  for (int y = area.top + 30; y < area.bottom - 4; y += 5)
    for (int x = area.left + 4; x < area.right - 4; x += 5) {
      const int px = (x - area.left) * 160 / w, py = (y - area.top) * 120 / h;
      const uint8_t* bgr = picture.data() + (static_cast<size_t>(py) * 160 + px) * 3;
      const QRgb seen = window.pixel(x, y);
      sum += std::abs(qBlue(seen) - bgr[0]) + std::abs(qGreen(seen) - bgr[1]) + std::abs(qRed(seen) - bgr[2]);
      n += 3;
    }
  return n ? sum / static_cast<double>(n) : 1e9;
}

// The picture of a played recording and of a timeshift goes through the
// preview monitor's video output mode: the monitor shows over the picture
// area, its mode is the current one, and its pixels are the recording's
// picture at the START marker or the pause point. Back on live analog
// television the window paints the device's picture itself again.
TEST_F(RecorderWindowTest, ThePreviewMonitorsModeShowsThePlayedRecordingAndTheTimeshift) {
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  CRecorderPreviewMonitor* monitor = recorder->PreviewMonitor();
  ASSERT_NE(monitor, nullptr);
  const auto monitorPicture = [&] {
    ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return JxReadWindowPixels(monitor->m_hWnd, true);
  };
  const auto modeIsCurrent = [&] {
    IJxVideoMode* current = nullptr;
    const bool same = GetCurrentVideoMode(&current) >= 0 && current && current == monitor->PeekVideoMode();
    if (current) current->Release();
    return same;
  };
  const auto atPictureArea = [&] {
    RECT r{};
    ::GetWindowRect(monitor->m_hWnd, &r);
    POINT corner{r.left, r.top};
    ::ScreenToClient(recorder->m_hWnd, &corner);
    const RECT area = recorder->GetPictureRect();
    return corner.x == area.left && corner.y == area.top && r.right - r.left == area.right - area.left &&
           r.bottom - r.top == area.bottom - area.top;
  };
  ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_FALSE(recorder->IsPictureOnMonitor()) << "live analog television is the window's";
  EXPECT_FALSE(::IsWindowVisible(monitor->m_hWnd));

  // The timeshift: paused, the monitor shows the recording at the pause.
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Advance(6);
  ProjektInfo* project = recorder->ActiveProject();
  ASSERT_NE(project, nullptr);
  const int32_t rate = project->pi_Periods;
  ASSERT_GT(rate, 0);
  const std::string timeshifted = recorder->Capture()->RecordedFiles().at(0);
  const int32_t pause = static_cast<int32_t>(3.4 * rate);
  SetStartMarkerPos(project, pause, false);
  ASSERT_TRUE(jxtest::WaitFor("the delayed frame at the pause point",
                              [&] { return recorder->DelayedFramePosition() == pause; },
                              [&] { return std::to_string(recorder->DelayedFramePosition()); }, [] { Wait(40); }));
  Advance(2);
  QImage shown = monitorPicture();
  ASSERT_FALSE(shown.isNull());
  EXPECT_TRUE(recorder->IsPictureOnMonitor());
  EXPECT_TRUE(::IsWindowVisible(monitor->m_hWnd));
  EXPECT_TRUE(atPictureArea());
  EXPECT_TRUE(modeIsCurrent());
  {
    readerfix::DecodedPictures pictures;
    ASSERT_TRUE(readerfix::FfmpegDecodePictures(timeshifted, 160, 120, pictures));
    ASSERT_GT(pictures.pictures.size(), 120u);
    const RECT whole{0, 0, shown.width(), shown.height()};
    const double toPause = DistanceInPictureArea(shown, whole, pictures.pictures[85]);
    const double toLater = DistanceInPictureArea(shown, whole, pictures.pictures[110]);
    EXPECT_LT(toPause, 12.0) << "a second later " << toLater;
    EXPECT_GT(toLater, 2.0 * toPause);
  }
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_EQ(RECSTATE_ANALOG_LIVE, recorder->GetRecorderState());
  ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_FALSE(recorder->IsPictureOnMonitor());
  EXPECT_FALSE(::IsWindowVisible(monitor->m_hWnd)) << "the device's picture is the window's again";

  // A recording played: the monitor shows its picture at the START marker.
  Tap(IDC_BAR_RECORD);
  Advance(10);
  Tap(IDC_BAR_RECORD);
  ASSERT_FALSE(recorder->FinishedRecordings().empty());
  const std::string recorded = recorder->Capture()->RecordedFiles().at(0);
  ASSERT_TRUE(recorder->OpenRecentRecording(kFirstRecentRecordingCommand));
  ASSERT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  ProjektInfo* played = recorder->ActiveProject();
  ASSERT_NE(played, nullptr);
  readerfix::DecodedPictures pictures;
  ASSERT_TRUE(readerfix::FfmpegDecodePictures(recorded, 160, 120, pictures));
  ASSERT_GT(pictures.pictures.size(), 200u);
  for (const double at : {2.0, 6.0}) {
    SCOPED_TRACE(at);
    SetStartMarkerPos(played, static_cast<int32_t>(at * played->pi_Periods), false);
    shown = monitorPicture();
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(recorder->IsPictureOnMonitor());
    EXPECT_TRUE(atPictureArea());
    EXPECT_TRUE(modeIsCurrent());
    const RECT whole{0, 0, shown.width(), shown.height()};
    const size_t index = static_cast<size_t>(at * 25.0 + 0.5);
    const double toMarker = DistanceInPictureArea(shown, whole, pictures.pictures[index]);
    const double toLater = DistanceInPictureArea(shown, whole, pictures.pictures[index + 25]);
    EXPECT_LT(toMarker, 12.0) << "a second later " << toLater;
    EXPECT_GT(toLater, 2.0 * toMarker);
  }
}

// Live television paused by the timeshift shows the recording's picture at
// the pause point, and keeps it while the recording goes on underneath;
// played on, the recording's reader keeps ahead of the play position.
TEST_F(RecorderWindowTest, APausedTimeshiftShowsTheRecordingAtThePausePoint) {
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_EQ(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Advance(6);
  ProjektInfo* project = recorder->ActiveProject();
  ASSERT_NE(project, nullptr);
  const int32_t rate = project->pi_Periods;
  ASSERT_GT(rate, 0);
  ASSERT_NE(recorder->Capture(), nullptr);
  ASSERT_EQ(1u, recorder->Capture()->RecordedFiles().size());
  const std::string recorded = recorder->Capture()->RecordedFiles()[0];
  const RECT area = recorder->GetPictureRect();
  ASSERT_GT(area.right - area.left, 80);

  // The window's reader opened the file when it held under a second; the
  // last point lies past what was recorded at the first two.
  struct Case {
    double pauseSeconds;
  } cases[] = {{1.0}, {3.4}, {8.6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pauseSeconds);
    const int32_t pause = static_cast<int32_t>(c.pauseSeconds * rate);
    SetStartMarkerPos(project, pause, false);
    ASSERT_TRUE(jxtest::WaitFor("the delayed frame at the pause point",
                                [&] { return recorder->DelayedFramePosition() == pause; },
                                [&] { return std::to_string(recorder->DelayedFramePosition()); }, [] { Wait(40); }));
    // The recording goes on underneath: the live picture moves away.
    Advance(2);
    Wait(200);
    EXPECT_EQ(pause, recorder->DelayedFramePosition());
    EXPECT_TRUE(recorder->Capture()->IsCapturing());
    ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const QImage window = JxReadWindowPixels(recorder->m_hWnd, true);

    readerfix::DecodedPictures pictures;
    ASSERT_TRUE(readerfix::FfmpegDecodePictures(recorded, 160, 120, pictures));
    const size_t at = static_cast<size_t>(c.pauseSeconds * 25.0 + 0.5);
    ASSERT_LT(at, pictures.pictures.size());
    RecorderPicture live;
    ASSERT_TRUE(recorder->Capture()->CurrentPicture(&live));
    ASSERT_EQ(160, live.width);
    const double toRecorded = DistanceInPictureArea(window, area, pictures.pictures[at]);
    const double toLive = DistanceInPictureArea(window, area, live.bgr);
    EXPECT_LT(toRecorded, 12.0) << "live " << toLive;
    EXPECT_GT(toLive, 2.0 * toRecorded) << "recorded " << toRecorded;
  }
  // Played, the reader is made to know the recording a second ahead of the
  // play position.
  PlayListEntry* object = nullptr;
  for (PlayListEntry* o : ObjectsOf(GetTrackAtIndex(project, 0))) object = o;
  ASSERT_NE(object, nullptr);
  IJXVideoStream* reader = GetProjectReader(object->ple_SourceProjekt);
  ASSERT_NE(reader, nullptr);
  LONGLONG known = 0;
  ASSERT_EQ(S_OK, reader->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &known));
  Advance(4);
  FakePlayback::playing = true;
  FakePlayback::position = static_cast<int32_t>((known - 500) * rate / 1000);
  const PlaybackServices before = PlaybackServiceSlot().Exchange(FakePlayback::Set());
  EXPECT_TRUE(jxtest::WaitFor("the played frame", [&] { return recorder->DelayedFramePosition() == FakePlayback::position; },
                              [&] { return std::to_string(recorder->DelayedFramePosition()); }, [] { Wait(40); }));
  LONGLONG followed = 0;
  EXPECT_EQ(S_OK, reader->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &followed));
  EXPECT_GT(followed, known + 1000);
  FakePlayback::playing = false;
  PlaybackServiceSlot().Exchange(before);
  Tap(IDC_BAR_TIMESHIFT);
  ASSERT_NE(RECSTATE_TIMESHIFT, recorder->GetRecorderState());
  Wait(100);
  EXPECT_EQ(-1, recorder->DelayedFramePosition());
}

}  // namespace

namespace {

// The program, as far as its help goes: the topics asked for.
class HelpApp : public CWinApp {
 public:
  HelpApp() : CWinApp("recorderhelp") {}
  void WinHelp(DWORD_PTR helpId, UINT command) override { asked.emplace_back(helpId, command); }
  std::vector<std::pair<DWORD_PTR, UINT>> asked;
};

// "?" opens the program's help on the TV & Media Center (the window's
// topic, 0x20000 + 4154, as context help), framed and in full screen.
TEST_F(RecorderWindowTest, TheHelpButtonOpensTheRecordersHelp) {
  ASSERT_EQ(AfxGetApp(), nullptr);
  HelpApp app;
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  Tap(ID_RECORDER_HELP);
  recorder->SetMaximized(true);
  ASSERT_TRUE(Visible(recorder->FullscreenControls()));
  HWND help = ::GetDlgItem(recorder->FullscreenControls()->m_hWnd, IDC_RECORDER_HELP);
  ASSERT_NE(help, nullptr);
  ::PostMessage(help, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  ::PostMessage(help, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  Pump();
  const std::pair<DWORD_PTR, UINT> topic{135226, 1};
  EXPECT_EQ((std::vector<std::pair<DWORD_PTR, UINT>>{topic, topic}), app.asked);
  CloseVideoRecorderWindow();
}

}  // namespace

namespace {

struct NavigationStep {
  int type;     // 33 left, 34 right, 35 up, 36 down
  int focused;  // the control that has the focus afterwards
  const char* owner;
};

int FocusedId() { return ::GetFocus() ? ::GetDlgCtrlID(::GetFocus()) : 0; }

// Where the focused control lives: the bar, the window or its full-screen
// controls.
std::string FocusOwner(CRecorder* recorder) {
  const HWND parent = ::GetParent(::GetFocus());
  if (recorder->BottomBar() && parent == recorder->BottomBar()->m_hWnd) return "bar";
  if (parent == recorder->m_hWnd) return "window";
  if (recorder->FullscreenControls() && parent == recorder->FullscreenControls()->m_hWnd) return "full screen";
  if (recorder->StartDialog() && parent == recorder->StartDialog()->m_hWnd) return "start page";
  return "elsewhere";
}

void Walk(CRecorder* recorder, std::initializer_list<NavigationStep> steps) {
  for (const NavigationStep& step : steps) {
    recorder->OnRemoteCommand(step.type, 0);
    recorder->OnRemoteCommand(step.type, kRemoteRelease);
    EXPECT_EQ(step.focused, FocusedId()) << "after " << step.type << " towards " << step.focused;
    EXPECT_EQ(step.owner, FocusOwner(recorder)) << step.focused;
  }
}

// The remote's arrows walk the TV bar and the window's buttons as the
// page's map links them, past controls that are disabled; in full screen
// the window's buttons are those of the full-screen controls.
TEST_F(RecorderWindowTest, TheRemotesArrowsWalkTheTvBar) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  ASSERT_FALSE(recorder->BottomBar()->IsVcrBar());
  ::SetFocus(nullptr);
  Walk(recorder, {{34, IDC_BAR_BACK, "bar"},  // nothing focused yet: the bar's first control
                  {34, IDC_BAR_RECORD, "bar"},
                  {36, IDC_BAR_GUIDE, "bar"},
                  {34, IDC_BAR_SETUP, "bar"},
                  {34, IDC_BAR_INFO, "bar"},
                  {34, 7221, "window"},
                  {34, 4951, "window"},
                  {36, IDC_BAR_VOLUME_UP, "bar"},
                  {33, IDC_BAR_VOLUME_DOWN, "bar"},
                  {35, 7221, "window"},
                  {33, 7221, "window"},  // nothing to its left
                  {36, IDC_BAR_VOLUME_UP, "bar"}});
  // A control that cannot take the focus is passed over, on to the next
  // one of the way; where the way ends the focus stays.
  ::EnableWindow(recorder->FindControl(IDC_BAR_GUIDE), FALSE);
  Walk(recorder, {{33, IDC_BAR_VOLUME_DOWN, "bar"},
                  {33, IDC_BAR_MUTE, "bar"},
                  {36, IDC_BAR_SETUP, "bar"},
                  {33, IDC_BAR_TO_VCR, "bar"},  // past the programme guide
                  {35, IDC_BAR_BACK, "bar"},
                  {34, IDC_BAR_RECORD, "bar"},
                  {36, IDC_BAR_RECORD, "bar"}});  // below it only the guide
  ::EnableWindow(recorder->FindControl(IDC_BAR_GUIDE), TRUE);
  recorder->SetMaximized(true);
  ASSERT_TRUE(Visible(recorder->FullscreenControls()));
  ::SetFocus(recorder->FindControl(IDC_BAR_VOLUME_UP));
  Walk(recorder, {{34, 7221, "full screen"}, {34, 6959, "full screen"}, {36, IDC_BAR_VOLUME_UP, "bar"}});
}

// Ok presses the bar's button that has the focus; in full screen with the
// controls hidden the first arrow only brings them back, for the time-out.
TEST_F(RecorderWindowTest, OkPressesTheFocusedButtonAndInFullScreenTheFirstArrowWakes) {
  JxSetScreens({RECT{0, 0, 1280, 1024}});
  ProgramSettings.HideControlsTimeOut = 3;
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  const bool infoShown = recorder->IsInfoBarShown();
  ::SetFocus(recorder->FindControl(IDC_BAR_INFO));
  recorder->OnRemoteCommand(29, 0);
  recorder->OnRemoteCommand(29, kRemoteRelease);
  Pump();
  EXPECT_NE(infoShown, recorder->IsInfoBarShown());

  recorder->SetMaximized(true);
  ::SendMessage(recorder->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(640, 500));
  Wait(3010);
  ASSERT_FALSE(Visible(recorder->Container()));
  ::SetFocus(recorder->FindControl(IDC_BAR_RECORD));
  recorder->OnRemoteCommand(34, 0);
  EXPECT_TRUE(Visible(recorder->Container()));
  EXPECT_TRUE(Visible(recorder->FullscreenControls()));
  EXPECT_EQ(IDC_BAR_RECORD, FocusedId()) << "the first arrow only wakes";
  recorder->OnRemoteCommand(34, 0);
  EXPECT_EQ(IDC_BAR_FAST_RECORD, FocusedId());
  Wait(3010);
  EXPECT_FALSE(Visible(recorder->Container()));
  // Woken with the focus outside the bar, it goes back to the control used last.
  ::SetFocus(::GetDlgItem(recorder->FullscreenControls()->m_hWnd, 7221));
  ASSERT_EQ(7221, FocusedId());
  recorder->OnRemoteCommand(35, 0);
  EXPECT_TRUE(Visible(recorder->Container()));
  EXPECT_EQ(IDC_BAR_FAST_RECORD, FocusedId());
  EXPECT_EQ("bar", FocusOwner(recorder));
}

// On the start page the arrows walk its buttons and the window's, and Ok
// presses the one that has the focus.
TEST_F(RecorderWindowTest, TheRemoteWalksTheStartPageAndOkOpensAPage) {
  CRecorder* recorder = OpenOn(0);
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(recorder->IsStartPageVisible());
  ::SetFocus(nullptr);
  Walk(recorder, {{36, IDC_START_TV, "start page"},
                  {36, IDC_START_VIDEO, "start page"},
                  {34, IDC_START_PHOTO, "start page"},
                  {35, IDC_START_RECORDER, "start page"},
                  {34, 7221, "window"},
                  {36, IDC_START_RECORDER, "start page"},
                  {33, IDC_START_TV, "start page"}});
  recorder->OnRemoteCommand(29, 0);
  recorder->OnRemoteCommand(29, kRemoteRelease);
  Pump();
  EXPECT_FALSE(recorder->IsStartPageVisible());
  EXPECT_EQ(kPageTv, recorder->CurrentPage());
}

// After a page switch the focus is where the remote can go on: on the start
// page the button used there last (TV at first), on a bar the control used
// last when the bar has it or its partner ("-> TV" and "-> VCR", the Backs),
// else the one used last on that bar, else Back.
TEST_F(RecorderWindowTest, APageSwitchFocusesTheControlUsedLastOrItsPartner) {
  CRecorder* recorder = OpenOn(0);
  ASSERT_NE(recorder, nullptr);
  ::SetFocus(nullptr);
  auto ok = [&] {
    recorder->OnRemoteCommand(29, 0);
    recorder->OnRemoteCommand(29, kRemoteRelease);
    Pump();
  };
  Walk(recorder, {{36, IDC_START_TV, "start page"}});
  ok();
  ASSERT_EQ(kPageTv, recorder->CurrentPage());
  EXPECT_EQ(IDC_BAR_BACK, FocusedId()) << "the TV bar's default";
  EXPECT_EQ("bar", FocusOwner(recorder));
  ok();
  ASSERT_TRUE(recorder->IsStartPageVisible());
  EXPECT_EQ(IDC_START_TV, FocusedId()) << "the start page's control used last, not its Back";
  Walk(recorder, {{34, IDC_START_RECORDER, "start page"}});
  ok();
  ASSERT_EQ(kPageVcr, recorder->CurrentPage());
  EXPECT_EQ(IDC_BAR_BACK, FocusedId());
  Walk(recorder, {{36, IDC_BAR_TO_TV, "bar"}});
  ok();
  ASSERT_EQ(kPageTv, recorder->CurrentPage());
  EXPECT_EQ(IDC_BAR_TO_VCR, FocusedId()) << "the partner of \"-> TV\"";
  EXPECT_EQ("bar", FocusOwner(recorder));
  ok();
  ASSERT_EQ(kPageVcr, recorder->CurrentPage());
  EXPECT_EQ(IDC_BAR_TO_TV, FocusedId());
  // Back from the VCR bar: on the start page its Back would be the partner,
  // but the page's own control used last comes first.
  Walk(recorder, {{35, IDC_BAR_BACK, "bar"}});
  ok();
  ASSERT_TRUE(recorder->IsStartPageVisible());
  EXPECT_EQ(IDC_START_RECORDER, FocusedId());
  // The window given the focus or activated hands it on the same way.
  ::SetFocus(recorder->m_hWnd);
  EXPECT_EQ(IDC_START_RECORDER, FocusedId());
  ::SetFocus(nullptr);
  ::SendMessage(recorder->m_hWnd, WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(IDC_START_RECORDER, FocusedId());
  ::SetFocus(nullptr);
  ::SendMessage(recorder->m_hWnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0);
  EXPECT_EQ(0, FocusedId()) << "not while minimised";
}

// A control clicked with the mouse is where the remote goes on: the window
// activated again gives it the focus, on the bars and on the start pages.
TEST_F(RecorderWindowTest, TheRemoteGoesOnFromTheControlClickedLast) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  auto activated = [&] {
    ::SetFocus(nullptr);
    ::SendMessage(recorder->m_hWnd, WM_ACTIVATE, WA_ACTIVE, 0);
    return FocusedId();
  };
  EXPECT_EQ(IDC_BAR_BACK, activated()) << "the TV bar's default";
  Tap(IDC_BAR_INFO);
  EXPECT_EQ(IDC_BAR_INFO, activated());
  Tap(IDC_BAR_MUTE);
  EXPECT_EQ(IDC_BAR_MUTE, activated());
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPagePhotos, 0);
  Pump();
  ASSERT_TRUE(recorder->IsExplorerStartPageVisible());
  Press(7032);
  EXPECT_EQ(7032, activated()) << "the Photos start page's button pressed";
}

// On the VCR page the transport's controls are passed over while nothing
// plays back.
TEST_F(RecorderWindowTest, TheRemotesArrowsWalkTheVcrBar) {
  CRecorder* recorder = OpenOn(2);
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(recorder->BottomBar()->IsVcrBar());
  ASSERT_FALSE(::IsWindowEnabled(recorder->FindControl(IDC_BAR_PLAY)));
  ::SetFocus(nullptr);
  Walk(recorder, {{34, IDC_BAR_BACK, "bar"},
                  {36, IDC_BAR_TO_TV, "bar"},
                  {34, IDC_BAR_TIMER, "bar"},
                  {34, IDC_BAR_LOAD, "bar"},
                  {35, IDC_BAR_RECORD, "bar"},
                  {34, IDC_BAR_FAST_RECORD, "bar"},
                  {34, IDC_BAR_TIMESHIFT, "bar"},
                  {34, IDC_BAR_DIRECT_TO_DISC, "bar"},
                  {34, IDC_BAR_MUTE, "bar"}});
}

}  // namespace

namespace {

// The program's remote: its consumer list, the recorder among them, for
// the life of the object.
struct ProgramRemote {
  RemoteControlServices saved = GetRemoteControlServices();
  ProgramRemote() {
    RemoteControlServices remote;
    remote.addConsumer = [](CRemoteControlConsumer* c) { return CRemoteControlConsumerList::GetInstance()->AddConsumer(c); };
    remote.removeConsumer = [](CRemoteControlConsumer* c) {
      return CRemoteControlConsumerList::GetInstance()->RemoveConsumer(c);
    };
    remote.onRemoteKey = [](UINT message, int code, bool digits) {
      return CRemoteControlConsumerList::GetInstance()->OnRemoteKey(message, code, digits);
    };
    SetRemoteControlServices(remote);
  }
  ~ProgramRemote() {
    CloseVideoRecorderWindow();
    CRemoteControlConsumerList::DestroyConsumerList();
    SetRemoteControlServices(saved);
  }
};

// In full screen the remote's arrows typed on a button of the strip walk
// the page's map from there, into the start page below it; the strip's
// control the remote focused (message 2077) is where the focus comes back
// to.
TEST_F(RecorderWindowTest, TheFullScreenStripTakesTheRemotesKeys) {
  JxSetScreens({RECT{0, 0, 1280, 1024}});
  ProgramRemote remote;
  CRecorder* recorder = OpenOn(0);
  ASSERT_NE(recorder, nullptr);
  ASSERT_TRUE(recorder->IsStartPageVisible());
  recorder->SetMaximized(true);
  Pump();
  CVCRControlsFullscreen* strip = recorder->FullscreenControls();
  ASSERT_TRUE(Visible(strip));
  auto type = [](WPARAM key) {
    ::PostMessage(::GetFocus(), WM_KEYDOWN, key, 0);
    Pump();
  };
  ::SetFocus(::GetDlgItem(strip->m_hWnd, IDC_RECORDER_HELP));
  ASSERT_EQ(IDC_RECORDER_HELP, FocusedId());
  const struct {
    WPARAM key;
    int focused;
    bool onStrip;
  } steps[] = {{VK_RIGHT, IDC_FULLSCREEN_LEAVE, true},
               {VK_RIGHT, ID_RECORDER_MINIMIZE, true},
               {VK_LEFT, IDC_FULLSCREEN_LEAVE, true},
               {VK_DOWN, IDC_START_RECORDER, false}};
  for (const auto& step : steps) {
    type(step.key);
    EXPECT_EQ(step.focused, FocusedId()) << "key " << step.key;
    EXPECT_EQ(step.onStrip, ::GetParent(::GetFocus()) == strip->m_hWnd) << "key " << step.key;
  }
  EXPECT_TRUE(recorder->IsFullScreen()) << "no button was pressed";
  EXPECT_TRUE(Visible(recorder)) << "nor minimised";

  // On the TV page the window gives the focus back to the strip's control
  // the remote focused last.
  ::SendMessage(recorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPageTv, 0);
  Pump();
  ASSERT_TRUE(Visible(strip));
  ::PostMessage(strip->m_hWnd, WM_REMOTE_FOCUSED, ID_RECORDER_CLOSE_MC, 0);
  Pump();
  ::SetFocus(nullptr);
  ::SendMessage(recorder->m_hWnd, WM_SETFOCUS, 0, 0);
  EXPECT_EQ(ID_RECORDER_CLOSE_MC, FocusedId());
  EXPECT_EQ(strip->m_hWnd, ::GetParent(::GetFocus()));
}

// With the program's tooltips on ("Flags2" bit 0x08) the help text of the
// strip's button under the resting mouse shows in the information bar; with
// them off the strip asks for none.
TEST_F(RecorderWindowTest, TheFullScreenStripsHelpTextsShowWithTheProgramsTooltips) {
  JxSetScreens({RECT{0, 0, 1280, 1024}});
  const uint32_t savedFlags2 = ProgramSettings.Flags2;
  for (const bool tips : {true, false}) {
    SCOPED_TRACE(tips ? "tips" : "no tips");
    if (tips)
      ProgramSettings.Flags2 |= 0x08;
    else
      ProgramSettings.Flags2 &= ~0x08u;
    CRecorder* recorder = OpenOn(1);
    ASSERT_NE(recorder, nullptr);
    recorder->SetMaximized(true);
    Pump();
    CVCRControlsFullscreen* strip = recorder->FullscreenControls();
    ASSERT_TRUE(Visible(strip));
    ASSERT_TRUE(recorder->IsInfoBarShown());
    recorder->SetStatus("", STATUS_PANE_LEFT, 0);
    RECT r{};
    ::GetWindowRect(::GetDlgItem(strip->m_hWnd, ID_RECORDER_CLOSE_MC), &r);
    JxInputMouseMove(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Pump();
    Wait(1000);
    EXPECT_EQ(tips ? "Closes the KORVA TV & Media Center" : " ", recorder->StatusBar()->PaneText(IDC_STATUS_LEFT));
    JxInputMouseMove(POINT{640, 500});
    Pump();
    CloseVideoRecorderWindow();
    Pump();
  }
  ProgramSettings.Flags2 = savedFlags2;
}

}  // namespace

namespace {

// The information bar passes the mouse and the keys on to the window: the
// right button opens the picture's menu, a mouse move over it in full
// screen keeps the controls (it is in the bottom band), and the bar's keys
// work there too ('M' mutes).
TEST_F(RecorderWindowTest, TheStatusBarPassesTheMouseAndTheKeysOn) {
  JxSetScreens({RECT{0, 0, 1280, 1024}});
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  CVCRStatusBarCtrl* bar = recorder->StatusBar();
  ASSERT_TRUE(bar && bar->m_hWnd && ::IsWindowVisible(bar->m_hWnd));
  HWND pane = ::GetDlgItem(bar->m_hWnd, IDC_STATUS_MAIN);
  ASSERT_NE(pane, nullptr);

  std::vector<UINT> menu;
  JxOnMenuIdle([&](HWND) {
    if (!menu.empty()) return;
    HMENU tracked = JxTrackedMenu(recorder->m_hWnd);
    for (int i = 0; tracked && i < ::GetMenuItemCount(tracked); ++i) menu.push_back(::GetMenuItemID(tracked, i));
  });
  ::PostMessage(pane, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  Pump();
  JxOnMenuIdle(nullptr);
  EXPECT_NE(std::find(menu.begin(), menu.end(), static_cast<UINT>(ID_RECORDER_FULLSCREEN)), menu.end())
      << "the picture's menu";

  IRecorderCapture* capture = recorder->Capture();
  ASSERT_NE(capture, nullptr);
  const bool muted = capture->IsMuted();
  ::PostMessage(pane, WM_KEYDOWN, 'M', 0);
  Pump();
  EXPECT_NE(muted, capture->IsMuted());

  recorder->SetMaximized(true);
  Pump();
  ::SendMessage(recorder->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(640, 500));
  ASSERT_TRUE(recorder->IsHideTimerArmed());
  ::PostMessage(pane, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  Pump();
  EXPECT_FALSE(recorder->IsHideTimerArmed()) << "the mouse is over the controls";
}

}  // namespace

namespace {

// The controls container takes no message with Space's code itself: Space
// pressed plays, its character and other messages with that code stop
// there; other characters go on.
TEST_F(RecorderWindowTest, TheContainerSwallowsSpaceWhateverTheMessage) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->Container(), nullptr);
  HWND button = recorder->Container()->m_hWnd;
  ASSERT_NE(button, nullptr);
  g_barControlProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordBarControlMessages)));
  constexpr UINT kPrivate = WM_USER + 0x322;
  const struct {
    UINT message;
    WPARAM wParam;
    bool arrives;
  } cases[] = {{WM_CHAR, VK_SPACE, false}, {kPrivate, VK_SPACE, false}, {WM_CHAR, 'a', true}, {kPrivate, 'a', true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "message " << c.message << " wParam " << c.wParam);
    g_barControlGot.clear();
    ::PostMessage(button, c.message, c.wParam, 0);
    Pump();
    const bool arrived =
        std::find(g_barControlGot.begin(), g_barControlGot.end(), std::pair{c.message, c.wParam}) !=
        g_barControlGot.end();
    EXPECT_EQ(c.arrives, arrived);
  }
  ::SetWindowLongPtr(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_barControlProc));
  g_barControlProc = nullptr;
}

}  // namespace

namespace {

// The activation gives the keys to the page's control: when the window is
// activated, and when it is told that it is itself the window taking the
// activation over; neither while minimised, nor when another window takes
// it.
TEST_F(RecorderWindowTest, TheActivationFocusesThePagesControl) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  const LPARAM self = reinterpret_cast<LPARAM>(recorder->m_hWnd);
  const struct {
    WPARAM wParam;
    LPARAM other;
    bool focused;
  } cases[] = {{MAKEWPARAM(WA_ACTIVE, 0), 0, true},
               {MAKEWPARAM(WA_INACTIVE, 0), self, true},
               {MAKEWPARAM(WA_INACTIVE, 0), 0, false},
               {MAKEWPARAM(WA_ACTIVE, 1), 0, false},
               {MAKEWPARAM(WA_INACTIVE, 1), self, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "wParam " << c.wParam << " other " << c.other);
    ::SetFocus(nullptr);
    ::SendMessage(recorder->m_hWnd, WM_ACTIVATE, c.wParam, c.other);
    EXPECT_EQ(c.focused, FocusedId() == IDC_BAR_BACK);
  }
}

}  // namespace

namespace {

// The full-screen strip's window buttons read as the framed window's do:
// back to the window, minimise, help and close.
TEST_F(RecorderWindowTest, TheFullScreenStripsButtonsReadAsTheWindowsDo) {
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  recorder->SetMaximized(true);
  Pump();
  CVCRControlsFullscreen* strip = recorder->FullscreenControls();
  ASSERT_TRUE(Visible(strip));
  const std::pair<int, const char*> buttons[] = {
      {IDC_FULLSCREEN_LEAVE, "Window"}, {ID_RECORDER_MINIMIZE, "_"}, {IDC_RECORDER_HELP, "?"}, {ID_RECORDER_CLOSE_MC, "X"}};
  for (const auto& [id, text] : buttons) {
    // The text the skinned button draws.
    auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(::GetDlgItem(strip->m_hWnd, id)));
    ASSERT_NE(button, nullptr) << id;
    EXPECT_STREQ(text, button->GetText()) << id;
    EXPECT_EQ(text, TextOf(button->m_hWnd)) << "named as it shows, " << id;
  }
}


// The ink of a window's text: the box of the pixels that stand out from the
// window's most common colour, its ground. Empty when nothing stands out.
RECT InkOf(HWND window) {
  const QImage picture = JxReadWindowPixels(window, true).convertToFormat(QImage::Format_RGB32);
  std::map<QRgb, int> counts;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) ++counts[picture.pixel(x, y)];
  QRgb ground = 0;
  int most = 0;
  for (const auto& [colour, count] : counts)
    if (count > most) std::tie(ground, most) = std::tie(colour, count);
  RECT ink{picture.width(), picture.height(), 0, 0};
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb c = picture.pixel(x, y);
      if (std::abs(qRed(c) - qRed(ground)) + std::abs(qGreen(c) - qGreen(ground)) + std::abs(qBlue(c) - qBlue(ground)) < 90)
        continue;
      ink.left = std::min<LONG>(ink.left, x);
      ink.top = std::min<LONG>(ink.top, y);
      ink.right = std::max<LONG>(ink.right, x + 1);
      ink.bottom = std::max<LONG>(ink.bottom, y + 1);
    }
  return ink.right > ink.left ? ink : RECT{};
}

// The logo and the page's title in their boxes at the window's top, and the
// explorer's title over its list: each text stands in the middle of its
// box's height, a few pixels in from its left edge, not against its corner.
TEST_F(RecorderWindowTest, TheLogoAndTheTitlesStandInTheMiddleOfTheirBoxes) {
  const RecorderExplorerServices saved = RecorderExplorerServiceSlot().Get();
  RecorderExplorerServiceSlot().Update([](RecorderExplorerServices& s) {
    s.createExplorerPanel = [](CRecorderExplorerHost*) -> IRecorderExplorerPanel* { return new FakePanel; };
  });
  struct Case {
    int32_t page;
    int id;
    const char* what;
  };
  for (const Case& c : {Case{1, 6960, "the logo on the TV page"}, Case{1, 5831, "the title on the TV page"},
                        Case{3, 5831, "the title on the Photos page"}, Case{3, 7110, "the explorer's title"}}) {
    CRecorder* recorder = OpenOn(c.page);
    ASSERT_NE(recorder, nullptr) << c.what;
    if (c.id == 7110) recorder->ShowExplorerTitle("fs::/home/user/Pictures");
    HWND box = recorder->FindControl(c.id);
    ASSERT_TRUE(box && ::IsWindowVisible(box)) << c.what;
    ::RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT place{};
    ::GetClientRect(box, &place);
    const RECT ink = InkOf(box);
    ASSERT_LT(ink.left, ink.right) << c.what << " shows no text";
    const long above = ink.top, below = place.bottom - ink.bottom;
    EXPECT_LE(std::abs(above - below), 3) << c.what << ": " << above << " px above the text, " << below << " below";
    EXPECT_GE(ink.left, 3) << c.what << " against the box's left edge";
    EXPECT_LE(ink.left, 8) << c.what;
    CloseVideoRecorderWindow();
    JxPumpMessages();
  }
  RecorderExplorerServiceSlot().Update([&](RecorderExplorerServices& s) { s = saved; });
}

// The folder button over the explorer's list leads to the page's standard
// folder of the media settings, and says so; the names the window's
// template gives the four buttons are never shown.
TEST_F(RecorderWindowTest, TheRootButtonSaysItLeadsToThePagesStandardFolder) {
  const RecorderExplorerServices saved = RecorderExplorerServiceSlot().Get();
  RecorderExplorerServiceSlot().Update([](RecorderExplorerServices& s) {
    s.createExplorerPanel = [](CRecorderExplorerHost*) -> IRecorderExplorerPanel* { return new FakePanel; };
  });
  // The text a skinned button draws.
  auto drawn = [](HWND window) -> std::string {
    auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(window));
    return button ? button->GetText() : "(no skinned button)";
  };
  struct Case {
    int32_t page;
    int root;
  };
  for (const Case& c : {Case{3, 7105}, Case{4, 7107}, Case{5, 7106}}) {
    CRecorder* recorder = OpenOn(c.page);
    ASSERT_NE(recorder, nullptr);
    HWND root = recorder->FindControl(c.root);
    ASSERT_TRUE(root && ::IsWindowVisible(root)) << c.root;
    EXPECT_EQ("Standard folder", drawn(root)) << c.root;
    for (int id : {7104, 7105, 7106, 7107}) {
      const std::string text = drawn(recorder->FindControl(id));
      EXPECT_EQ(std::string::npos, text.find("Root")) << id << " shows \"" << text << "\"";
    }
    CloseVideoRecorderWindow();
    JxPumpMessages();
  }
  RecorderExplorerServiceSlot().Update([&](RecorderExplorerServices& s) { s = saved; });
}


// The state over the picture ("Live TV (analog)", the recording's red
// "Recording (analog)" with its time) reads on a picture of its own colour:
// its letters keep their colour and stand on a dark plate, which hides the
// picture all around them. The picture fills this window's width, so the
// state has no band beside it and stands over the picture.
TEST_F(RecorderWindowTest, TheStateOverThePictureReadsOnAPictureOfItsOwnColour) {
  struct Case {
    const char* colour;  // the source's one colour, as ffmpeg takes it
    bool recording;
  };
  for (const Case& c : {Case{"0xe6e6e6", false}, Case{"0xff4040", true}}) {
    SCOPED_TRACE(c.colour);
    source_ = readerfix::FfmpegFixture(std::string("recorder-flat-") + c.colour + ".ts",
                                       {"-f", "lavfi", "-i", std::string("color=c=") + c.colour + ":size=160x120:rate=25",
                                        "-t", "20", "-c:v", "mpeg2video", "-q:v", "2", "-bf", "0", "-g", "25", "-an",
                                        "-f", "mpegts"});
    ASSERT_FALSE(source_.empty());
    UseReceiver(0);
    CRecorder* recorder = OpenOn(1);
    ASSERT_NE(recorder, nullptr);
    if (c.recording) {
      ::SendMessage(recorder->BottomBar()->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_RECORDER_RECORD, BN_CLICKED), 0);
      ASSERT_TRUE(recorder->IsRecording());
    }
    Advance(3);
    const RECT picture = recorder->GetPictureRect();
    const QRgb wanted = QColor(QString::fromLatin1(c.colour).replace("0x", "#")).rgb();
    auto near = [](QRgb a, QRgb b, int most) {
      return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= most;
    };
    QImage shown;
    ASSERT_TRUE(jxtest::PollUntil([&] {
      Advance(1);
      ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      shown = JxReadWindowPixels(recorder->m_hWnd, true).convertToFormat(QImage::Format_RGB32);
      return near(shown.pixel((picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2), wanted, 30);
    }, [] { JxPumpMessages(); })) << "the source's picture";
    // The band of the state's line at the picture's top left.
    int standing = 0;
    for (int y = picture.top + 2; y < picture.top + 26; ++y)
      for (int x = picture.left + 4; x < picture.left + 240; ++x) standing += !near(shown.pixel(x, y), wanted, 100);
    EXPECT_GE(standing, 150) << "pixels of the state's line that stand out from the picture";
    // The plate: the dark pixels of the band make one box round the line,
    // which holds only the plate and the line's letters in their colour.
    const QRgb letters = c.recording ? qRgb(255, 64, 64) : qRgb(230, 230, 230);
    QRect plate;
    for (int y = picture.top + 2; y < picture.top + 26; ++y)
      for (int x = picture.left + 2; x < picture.left + 260; ++x)
        if (qRed(shown.pixel(x, y)) + qGreen(shown.pixel(x, y)) + qBlue(shown.pixel(x, y)) < 3 * 40)
          plate |= QRect(x, y, 1, 1);
    ASSERT_FALSE(plate.isEmpty());
    EXPECT_GE(plate.width(), 100);
    EXPECT_GE(plate.height(), 14);
    int dark = 0, lettered = 0, other = 0;
    for (int y = plate.top(); y <= plate.bottom(); ++y)
      for (int x = plate.left(); x <= plate.right(); ++x) {
        const QRgb p = shown.pixel(x, y);
        if (qRed(p) + qGreen(p) + qBlue(p) < 3 * 40)
          ++dark;
        else if (near(p, letters, 40))
          ++lettered;
        else
          ++other;
      }
    EXPECT_GE(lettered, 100) << "the letters keep their colour";
    EXPECT_GE(dark, plate.width() * plate.height() / 2) << "the plate under the letters";
    // Only the letters' smoothed edges lie between plate and letters.
    EXPECT_LE(other, lettered) << "picture showing through round the letters";
    CloseVideoRecorderWindow();
    JxPumpMessages();
  }
}

// In a window wider than its picture the state stands in the black band left
// of the picture, so it covers none of the picture's own texts (a timecode
// in its corner); the picture's top left shows only the picture.
TEST_F(RecorderWindowTest, TheStateStandsBesideAPictureThatLeavesItRoom) {
  source_ = readerfix::FfmpegFixture("recorder-flat-0xe6e6e6.ts",
                                     {"-f", "lavfi", "-i", "color=c=0xe6e6e6:size=160x120:rate=25", "-t", "20",
                                      "-c:v", "mpeg2video", "-q:v", "2", "-bf", "0", "-g", "25", "-an", "-f", "mpegts"});
  ASSERT_FALSE(source_.empty());
  UseReceiver(0);
  CRecorder* recorder = OpenOn(1);
  ASSERT_NE(recorder, nullptr);
  ::SetWindowPos(recorder->m_hWnd, nullptr, 0, 0, 1400, 760, SWP_NOZORDER | SWP_NOMOVE);
  Pump();
  Advance(3);
  const RECT picture = recorder->GetPictureRect();
  ASSERT_GE(picture.left, 200) << "a band beside the picture";
  const QRgb wanted = qRgb(0xe6, 0xe6, 0xe6);
  auto near = [](QRgb a, QRgb b, int most) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= most;
  };
  QImage shown;
  ASSERT_TRUE(jxtest::PollUntil([&] {
    Advance(1);
    ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    shown = JxReadWindowPixels(recorder->m_hWnd, true).convertToFormat(QImage::Format_RGB32);
    return near(shown.pixel((picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2), wanted, 30);
  }, [] { JxPumpMessages(); })) << "the source's picture";
  int over = 0, beside = 0;
  for (int y = picture.top + 2; y < picture.top + 26; ++y) {
    for (int x = picture.left + 4; x < picture.left + 240; ++x) over += !near(shown.pixel(x, y), wanted, 100);
    for (int x = 4; x < picture.left - 4; ++x) beside += qGray(shown.pixel(x, y)) > 160;
  }
  EXPECT_EQ(0, over) << "pixels of the state's line over the picture";
  EXPECT_GE(beside, 60) << "light pixels of the state's line beside the picture";
  CloseVideoRecorderWindow();
  JxPumpMessages();
}

}  // namespace

namespace {

// A word button's text and where its ink stands in the button: the
// columns left of the first and right of the last lit pixel.
struct ButtonInk {
  std::string text;
  long left = 0, right = 0, width = 0;
};

ButtonInk InkOfButton(HWND item) {
  ButtonInk ink;
  auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(item));
  if (!button || !::IsWindowVisible(item)) return ink;
  ink.text = button->GetText();
  ::RedrawWindow(item, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const QImage picture = JxReadWindowPixels(item, true).convertToFormat(QImage::Format_RGB32);
  ink.width = picture.width();
  // The text is drawn in the skin's light text colour on the darker face.
  long first = picture.width(), last = -1;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb c = picture.pixel(x, y);
      if (qRed(c) + qGreen(c) + qBlue(c) < 3 * 180) continue;
      first = std::min<long>(first, x);
      last = std::max<long>(last, x);
    }
  if (last < 0) return ink;
  ink.left = first;
  ink.right = picture.width() - 1 - last;
  return ink;
}

// The word buttons of the title row and of the TV and VCR bars keep a band
// of their face on both sides of their text: the face's 3 px frame and
// 2 px more, as "Setup", "Record" or "Mute" do, so that "Fullscreen",
// "TimeShift" and "Program" do not run into the frame.
TEST_F(RecorderWindowTest, EveryWordButtonKeepsItsFaceOnBothSidesOfItsText) {
  constexpr long kMargin = 5;
  struct Page {
    int32_t mode;
    std::vector<int> words;
  };
  const Page pages[] = {
      {1, {4951, 6947, 4164, 4198, 4197, 4168, 4184, 4185, 4218, 4219, 6945, 6948}},  // the TV bar
      {2, {4951, 6947, 4164, 4173, 4177, 4178, 4184, 4185, 4218, 4219, 6945, 6958}},  // the VCR bar
  };
  for (const Page& page : pages) {
    CRecorder* recorder = OpenOn(page.mode);
    ASSERT_NE(recorder, nullptr);
    // No focus line drawn over a face.
    ::SetFocus(nullptr);
    Pump();
    for (int id : page.words) {
      HWND item = recorder->FindControl(id);
      ASSERT_TRUE(item && ::IsWindowVisible(item) && ::IsWindowEnabled(item)) << page.mode << ": " << id;
      const ButtonInk ink = InkOfButton(item);
      ASSERT_FALSE(ink.text.empty()) << id;
      ASSERT_LT(ink.left, ink.width) << ink.text << " draws no text";
      EXPECT_GE(ink.left, kMargin) << page.mode << ": \"" << ink.text << "\" starts " << ink.left << " px into its "
                                   << ink.width << " px button";
      EXPECT_GE(ink.right, kMargin) << page.mode << ": \"" << ink.text << "\" ends " << ink.right
                                    << " px before the right edge of its " << ink.width << " px button";
    }
    CloseVideoRecorderWindow();
    JxPumpMessages();
  }
}

// The volume popup's button reads "Volume" on both bars and starts the
// bar's second row under Back, as a person who switches between TV and VCR
// finds it in the same corner; on the TV bar it no longer hangs alone under
// V- and V+.
TEST_F(RecorderWindowTest, BothBarsKeepTheVolumeButtonUnderBack) {
  RECT places[2]{};
  int n = 0;
  for (int32_t page : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "page " << page);
    CRecorder* recorder = OpenOn(page);
    ASSERT_NE(recorder, nullptr);
    CVideoRecorderBottomBar* bar = recorder->BottomBar();
    ASSERT_NE(bar, nullptr);
    auto place = [&](int id) {
      RECT r{};
      ::GetWindowRect(::GetDlgItem(bar->m_hWnd, id), &r);
      ::MapWindowPoints(nullptr, bar->m_hWnd, reinterpret_cast<LPPOINT>(&r), 2);
      return r;
    };
    HWND volume = ::GetDlgItem(bar->m_hWnd, IDC_BAR_VOLUME);
    ASSERT_TRUE(volume && ::IsWindowVisible(volume));
    char text[32] = {};
    ::GetWindowText(volume, text, sizeof text);
    EXPECT_STREQ(text, "Volume");
    const RECT back = place(IDC_BAR_BACK), down = place(IDC_BAR_VOLUME_DOWN), up = place(IDC_BAR_VOLUME_UP);
    const RECT r = place(IDC_BAR_VOLUME);
    EXPECT_EQ(r.left, back.left);
    EXPECT_GT(r.top, back.bottom);
    EXPECT_TRUE(r.right < down.left || r.left > up.right) << "under V- and V+ at " << r.left << ".." << r.right;
    places[n++] = r;
    CloseVideoRecorderWindow();
    JxPumpMessages();
  }
  EXPECT_EQ(places[0].left, places[1].left);
  EXPECT_EQ(places[0].right - places[0].left, places[1].right - places[1].left);
}

}  // namespace
