// The media pages' bar over a playing song list and over the tutorial video:
// the slider dragged over a song holds it in the program's shuttle, shows the
// time it stands at and lets the song play on from there; Stop ends the list;
// in the tutorial, play, pause and stop go through the program's transport.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/services/InstallServices.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/PreviewStates.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/TimeFormat.h"
#include "model/records/Markers.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "settings/transport/TransportShuttle.h"
#include "tv/recorder/MediaBottomBar.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderExplorerServices.h"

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

// The explorer's list as the page sees it: the files it hands over to play.
struct SongPanel : IRecorderExplorerPanel {
  static inline std::vector<std::string> files;
  static inline int kind = kMediaAudio;
  HWND window = nullptr;
  ~SongPanel() override {
    if (window && ::IsWindow(window)) ::DestroyWindow(window);
  }
  bool CreatePanel(HWND parent) override {
    window = ::CreateWindowEx(0, "Static", "", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    return window != nullptr;
  }
  HWND GetPanelWindow() override { return window; }
  void SetThumbnailMode(bool) override {}
  void BrowseToPath(const std::string&) override {}
  std::string GetCurrentPath() override { return {}; }
  void SelectItemByPath(const std::string&) override {}
  bool CollectPlayList(std::vector<std::string>* paths, int32_t* index, int32_t* itemKind) override {
    if (files.empty()) return false;
    *paths = files;
    *index = 0;
    *itemKind = kind;
    return true;
  }
  void SetDetailsColumns() override {}
  bool CanBrowseBack() override { return false; }
  bool CanBrowseForward() override { return false; }
  void BrowseBack() override {}
  void BrowseForward() override {}
  bool OnRemoteCode(int) override { return false; }
  int32_t NavigateNext(bool) override { return 0; }
  int32_t NavigatePrevious(bool) override { return 0; }
};

class MediaBarOverThePreview : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    saved_ = RecorderExplorerServiceSlot().Get();
    savedPreview_ = PreviewServiceSlot().Get();
    RecorderExplorerServiceSlot().Update([](RecorderExplorerServices& s) {
      s.createExplorerPanel = [](CRecorderExplorerHost*) -> IRecorderExplorerPanel* { return new SongPanel; };
    });
    // Songs play through the smart preview into the monitor's preview
    // project, and the slider holds them in the program's shuttle, as in the
    // program.
    InstallServices(kPlaybackServices | kMonitorServices);
    InstallTransportShuttleServices();
    savedMode_ = ProgramSettings.VidRecMCStartMode;
    JxUseManualClock(true);
  }
  void TearDown() override {
    TheTransportShuttle().EndActiveControl();
    CloseVideoRecorderWindow();
    Pump();
    HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
    JxUseManualClock(false);
    SongPanel::files.clear();
    SongPanel::kind = kMediaAudio;
    ProgramSettings.VidRecMCStartMode = savedMode_;
    PreviewServiceSlot().Update([&](PreviewServices& s) { s = savedPreview_; });
    RecorderExplorerServiceSlot().Update([&](RecorderExplorerServices& s) { s = saved_; });
    RecorderTest::TearDown();
  }
  // Generated files of the kind on the page (3 Photos, 4 Videos, 5 Audio).
  CRecorder* OpenOn(int32_t page, int kind, const std::string& extension, const std::vector<std::string>& input) {
    SongPanel::files.clear();
    SongPanel::kind = kind;
    for (const char* name : {"one", "two"}) {
      std::vector<std::string> args = input;
      const std::string file = readerfix::FfmpegFixture(std::string("media-bar-preview-") + name + extension, args);
      EXPECT_FALSE(file.empty());
      SongPanel::files.push_back(file);
    }
    ProgramSettings.VidRecMCStartMode = page;
    // The program always has a movie open; the preview is laid out like it.
    movie_ = NewMovie(4);
    recorder_ = Open();
    Pump();
    OpenPageFolders(recorder_);
    Pump();
    return recorder_ && recorder_->MediaBar() ? recorder_ : nullptr;
  }
  HWND Item(int id) const { return ::GetDlgItem(recorder_->MediaBar()->m_hWnd, id); }
  void Tap(int id) {
    ASSERT_NE(Item(id), nullptr) << id;
    ::PostMessage(Item(id), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    Pump();
    ::PostMessage(Item(id), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    Pump();
  }
  std::string TimeShown() const {
    char text[64] = {};
    ::GetWindowText(Item(IDC_BAR_TIME), text, sizeof text);
    return text;
  }
  static bool Runs() { return PreviewStateClass(GetPreviewState()) == PREVIEW_STATECLASS_RUN; }

  CRecorder* recorder_ = nullptr;
  ProjektInfo* movie_ = nullptr;
  RecorderExplorerServices saved_{};
  PreviewServices savedPreview_{};
  int32_t savedMode_ = 0;
};

const std::vector<std::string> kSong = {"-f", "lavfi", "-i", "sine=frequency=440:duration=8", "-ac", "2"};

TEST_F(MediaBarOverThePreview, DraggingTheSliderOverASongSeeksItAndItPlaysOnFromThere) {
  ASSERT_NE(OpenOn(5, kMediaAudio, ".wav", kSong), nullptr);
  ASSERT_EQ(1, recorder_->PlayMediaItems());
  Pump();
  ASSERT_TRUE(recorder_->IsMusicMode());
  ASSERT_TRUE(Runs()) << PreviewStateName(GetPreviewState());
  ProjektInfo* song = preview::GetPreviewProject();
  ASSERT_NE(song, nullptr);
  ASSERT_GT(song->pi_Size, 0);
  recorder_->UpdateCurrentBar();
  Pump();
  HWND slider = Item(IDC_BAR_SLIDER);
  ASSERT_TRUE(::IsWindowVisible(slider));
  // The time is shown in the song's own format: here 25 frames a second.
  song->pi_TimeFormat = TIMEFORMAT_SMPTE25;

  RECT area{};
  ::GetClientRect(slider, &area);
  const int y = area.bottom / 2;
  ::PostMessage(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, y));
  Pump();
  EXPECT_TRUE(TheTransportShuttle().IsActive()) << "the song is held by the shuttle";
  EXPECT_EQ(SHUTTLE_CONTROL_FADER, TheTransportShuttle().activeControl);
  EXPECT_FALSE(Runs()) << "the song waits while the thumb is held";
  ::PostMessage(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(area.right / 2, y));
  Pump();
  const int value = static_cast<int>(::SendMessage(slider, TBM_GETPOS, 0, 0));
  ASSERT_GT(value, 300);
  ASSERT_LT(value, 700);
  const double at = song->pi_Size * (value * 0.001);
  EXPECT_NEAR(at, preview::ShuttlePosition(), 1.0) << "the shuttle stands where the thumb does";
  // Hours, minutes and seconds of the position; the frames are cut off.
  const int seconds = static_cast<int>(at / song->pi_Periods);
  char expected[16] = {};
  std::snprintf(expected, sizeof expected, "00:00:%02d", seconds);
  EXPECT_EQ(expected, TimeShown());
  EXPECT_EQ(expected, recorder_->MediaBar()->TimeText());
  // The transport's display does not move the thumb or the time meanwhile.
  recorder_->MediaBar()->SetTimeText("00:00:00:00");
  recorder_->MediaBar()->SetSliderPos(0);
  EXPECT_EQ(expected, TimeShown());
  EXPECT_EQ(value, static_cast<int>(::SendMessage(slider, TBM_GETPOS, 0, 0)));

  ::PostMessage(slider, WM_LBUTTONUP, 0, MAKELPARAM(area.right / 2, y));
  Pump();
  EXPECT_FALSE(TheTransportShuttle().IsActive());
  EXPECT_TRUE(Runs()) << "the song plays on: " << PreviewStateName(GetPreviewState());
  EXPECT_NEAR(at, GetStartMarkerPos(song), song->pi_Periods / 100.0) << "from where the thumb was let go";
  EXPECT_TRUE(recorder_->IsMusicMode());
  EXPECT_EQ(SongPanel::files, recorder_->MediaItems()) << "the list plays on";
}

TEST_F(MediaBarOverThePreview, StopOnAPlayingSongListEndsTheListAndPutsTheTimeAtItsStart) {
  ASSERT_NE(OpenOn(5, kMediaAudio, ".wav", kSong), nullptr);
  ASSERT_EQ(1, recorder_->PlayMediaItems());
  Pump();
  ASSERT_TRUE(Runs());
  ASSERT_EQ(kMediaAudio, recorder_->MediaItemKind());
  ASSERT_NE(movie_, nullptr);
  SetCursorEntry(movie_, nullptr, MARKER_START, 96000);
  ASSERT_EQ(96000, GetStartMarkerPos(movie_));
  Tap(IDC_BAR_STOP);
  EXPECT_FALSE(Runs()) << PreviewStateName(GetPreviewState());
  EXPECT_EQ(kMediaNone, recorder_->MediaItemKind()) << "the list is cleared";
  EXPECT_TRUE(recorder_->MediaItems().empty());
  EXPECT_EQ(nullptr, recorder_->PlaybackProject());
  EXPECT_EQ("00:00:00", recorder_->MediaBar()->TimeText());
  EXPECT_FALSE(TheTransportShuttle().IsActive());
  EXPECT_EQ(96000, GetStartMarkerPos(movie_)) << "the user's own movie keeps its place";
}

}  // namespace

namespace {

// The main frame plays the tutorial as a file preview of the program's own;
// the bar then works it through the program's transport.
TEST_F(MediaBarOverThePreview, TheTutorialVideoPlaysPausesAndStopsThroughTheTransport) {
  ASSERT_NE(OpenOn(4, kMediaVideo, ".avi",
                   {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=6", "-c:v", "mjpeg"}),
            nullptr);
  // Forward has the focus as the tutorial starts and hides it.
  ::SetFocus(Item(IDC_BAR_FORWARD));
  ASSERT_EQ(Item(IDC_BAR_FORWARD), ::GetFocus());
  recorder_->SetRecorderState(RECSTATE_TUTORIAL);
  ASSERT_TRUE(HandlePreviewRequest(PREVIEW_REQUEST_START_SMART, SongPanel::files[0].c_str()));
  Pump();
  ASSERT_TRUE(Runs()) << PreviewStateName(GetPreviewState());
  recorder_->UpdateCurrentBar();
  Pump();
  for (int id : {IDC_BAR_FORWARD, IDC_BAR_REWIND, IDC_MEDIA_SETUP})
    EXPECT_FALSE(::IsWindowVisible(Item(id))) << id << " is hidden in the tutorial";
  EXPECT_TRUE(::IsWindowVisible(Item(IDC_BAR_SLIDER)));
  const HWND focus = ::GetFocus();
  ASSERT_NE(focus, nullptr) << "the keys reach no control once Forward hides";
  EXPECT_TRUE(::IsWindowVisible(focus) && ::IsWindowEnabled(focus));
  EXPECT_TRUE(::IsChild(recorder_->m_hWnd, focus));

  // Play pauses and plays on.
  Tap(IDC_BAR_PLAY);
  EXPECT_EQ(PREVIEW_STATECLASS_PAUSED, PreviewStateClass(GetPreviewState())) << PreviewStateName(GetPreviewState());
  Tap(IDC_BAR_PLAY);
  EXPECT_TRUE(Runs()) << PreviewStateName(GetPreviewState());

  // The slider holds the video in the shuttle and the time follows it.
  ProjektInfo* video = preview::GetPreviewProject();
  ASSERT_NE(video, nullptr);
  HWND slider = Item(IDC_BAR_SLIDER);
  RECT area{};
  ::GetClientRect(slider, &area);
  const int y = area.bottom / 2;
  ::PostMessage(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, y));
  Pump();
  ::PostMessage(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(area.right / 2, y));
  Pump();
  const int value = static_cast<int>(::SendMessage(slider, TBM_GETPOS, 0, 0));
  const double at = video->pi_Size * (value * 0.001);
  EXPECT_NEAR(at, preview::ShuttlePosition(), 1.0);
  EXPECT_NE("00:00:00", TimeShown());
  ::PostMessage(slider, WM_LBUTTONUP, 0, MAKELPARAM(area.right / 2, y));
  Pump();
  EXPECT_FALSE(TheTransportShuttle().IsActive());
  EXPECT_TRUE(Runs()) << PreviewStateName(GetPreviewState());

  // Stop ends it, from playing and from a pause alike.
  Tap(IDC_BAR_STOP);
  EXPECT_FALSE(Runs()) << PreviewStateName(GetPreviewState());
  EXPECT_NE(PREVIEW_STATECLASS_PAUSED, PreviewStateClass(GetPreviewState()));
  ASSERT_TRUE(HandlePreviewRequest(PREVIEW_REQUEST_START_SMART, SongPanel::files[0].c_str()));
  Pump();
  ASSERT_TRUE(Runs());
  Tap(IDC_BAR_PLAY);
  ASSERT_EQ(PREVIEW_STATECLASS_PAUSED, PreviewStateClass(GetPreviewState()));
  Tap(IDC_BAR_STOP);
  EXPECT_FALSE(Runs()) << PreviewStateName(GetPreviewState());
  EXPECT_NE(PREVIEW_STATECLASS_PAUSED, PreviewStateClass(GetPreviewState())) << PreviewStateName(GetPreviewState());
  EXPECT_EQ(RECSTATE_TUTORIAL, recorder_->GetRecorderState());
}

}  // namespace
