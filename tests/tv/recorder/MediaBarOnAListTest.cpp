// The media pages' bar on a list of generated pictures: the slide show's
// previous and next buttons step from picture to picture, the zoom buttons
// zoom the picture under the position and give it back, holding >> winds
// through the show and the slider moves in it, naming the picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/services/InstallServices.h"
#include "core/settings/ProgramSettings.h"
#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "monitor/graphics/ObjectSection.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "tv/recorder/MediaBottomBar.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderExplorerServices.h"
#include "tv/recorder/VCRStatusBar.h"

#include "RecorderFixture.h"

namespace {

namespace fs = std::filesystem;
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
struct ListPanel : IRecorderExplorerPanel {
  static inline std::vector<std::string> files;
  static inline int kind = 0;
  static inline int current = 0;
  HWND window = nullptr;
  ~ListPanel() override {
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
    *index = current;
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

class MediaBarOnAList : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    saved_ = RecorderExplorerServiceSlot().Get();
    RecorderExplorerServiceSlot().Update([](RecorderExplorerServices& s) {
      s.createExplorerPanel = [](CRecorderExplorerHost*) -> IRecorderExplorerPanel* { return new ListPanel; };
    });
    // The show's movie gets its mixer and plays as in the program.
    InstallServices(kPlaybackServices);
    savedLength_ = ProgramSettings.VidRecDefaultFotoLen;
    ProgramSettings.VidRecDefaultFotoLen = 2;
    JxUseManualClock(true);
  }
  void TearDown() override {
    CloseVideoRecorderWindow();
    Pump();
    JxUseManualClock(false);
    ListPanel::files.clear();
    ListPanel::current = 0;
    ProgramSettings.VidRecDefaultFotoLen = savedLength_;
    RecorderExplorerServiceSlot().Update([&](RecorderExplorerServices& s) { s = saved_; });
    RecorderTest::TearDown();
  }
  // Three pictures of their own colours, the list of the Photos page.
  CRecorder* OpenOnPictures() {
    ListPanel::files.clear();
    ListPanel::kind = kMediaPicture;
    for (const char* colour : {"red", "green", "blue"}) {
      const std::string file = readerfix::FfmpegFixture(
          std::string("media-bar-") + colour + ".png",
          {"-f", "lavfi", "-i", std::string("color=c=") + colour + ":size=160x120", "-frames:v", "1"});
      EXPECT_FALSE(file.empty());
      ListPanel::files.push_back(file);
    }
    ProgramSettings.VidRecMCStartMode = 3;
    recorder_ = Open();
    Pump();
    OpenPageFolders(recorder_);
    Pump();
    return recorder_ && recorder_->MediaBar() ? recorder_ : nullptr;
  }
  // The pictures made into a slide show, the position at its start.
  ProjektInfo* SlideShow() {
    EXPECT_EQ(1, recorder_->PlayMediaItems());
    recorder_->BuildSlideShow();
    recorder_->ShowControlsContainer(SW_SHOW);
    recorder_->UpdateCurrentBar();
    Pump();
    EXPECT_TRUE(recorder_->IsSlideShowBuilt());
    ProjektInfo* movie = recorder_->PlaybackProject();
    if (movie) SetStartMarkerPos(movie, 0, false);
    return movie;
  }
  std::vector<PlayListEntry*> Objects(ProjektInfo* movie) const {
    std::vector<PlayListEntry*> objects;
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* object : ObjectsOf(track)) objects.push_back(object);
    return objects;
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
  std::string MainPane() const {
    return recorder_->StatusBar() ? recorder_->StatusBar()->PaneText(IDC_STATUS_MAIN) : std::string();
  }
  std::string TimeShown() const {
    char text[64] = {};
    ::GetWindowText(Item(IDC_BAR_TIME), text, sizeof text);
    return text;
  }

  CRecorder* recorder_ = nullptr;
  RecorderExplorerServices saved_{};
  int32_t savedLength_ = 0;
};

// Where a picture of the show is entered: after its fade-in, past the end
// of the picture before it.
int32_t EntryOf(const std::vector<PlayListEntry*>& objects, size_t i) {
  int32_t entry = objects[i]->ple_StartZeit + objects[i]->ple_StartOverlapLength;
  if (i > 0) entry = std::max(entry, objects[i - 1]->ple_EndZeit + 1);
  return entry;
}

// A show made from the list's second picture starts at that picture.
TEST_F(MediaBarOnAList, AShowMadeFromTheSecondPictureStartsThere) {
  ListPanel::current = 1;
  ASSERT_NE(OpenOnPictures(), nullptr);
  ASSERT_EQ(1, recorder_->PlayMediaItems());
  recorder_->BuildSlideShow();
  ProjektInfo* movie = recorder_->PlaybackProject();
  ASSERT_NE(movie, nullptr);
  const std::vector<PlayListEntry*> objects = Objects(movie);
  ASSERT_EQ(3u, objects.size());
  EXPECT_EQ(objects[1]->ple_StartZeit, GetStartMarkerPos(movie));
  EXPECT_GT(GetStartMarkerPos(movie), 0);
}

// The picture chosen on the list plays at once; Play holds it, and Play
// again plays the show of the list's pictures.
TEST_F(MediaBarOnAList, ThePictureChosenPlaysAndPlayHoldsItAndPlaysTheShow) {
  ASSERT_NE(OpenOnPictures(), nullptr);
  ASSERT_EQ(1, recorder_->PlayMediaItems());
  recorder_->ShowControlsContainer(SW_SHOW);
  recorder_->UpdateCurrentBar();
  Pump();
  ProjektInfo* movie = recorder_->PlaybackProject();
  ASSERT_NE(movie, nullptr);
  EXPECT_TRUE(playback::IsPlaying(movie)) << "the picture does not play";
  Tap(IDC_BAR_PLAY);
  EXPECT_FALSE(playback::IsPlaying(nullptr));
  Tap(IDC_BAR_PLAY);
  EXPECT_TRUE(recorder_->IsSlideShowBuilt());
  ASSERT_NE(recorder_->PlaybackProject(), nullptr);
  EXPECT_TRUE(playback::IsPlaying(recorder_->PlaybackProject())) << "Play does not play the show";
}

// >> and << of a slide show move the position from picture to picture, to
// where each is entered (past the cross-fade from the picture before); at
// the show's ends they stay.
TEST_F(MediaBarOnAList, TheSlideShowsButtonsStepFromPictureToPicture) {
  ASSERT_NE(OpenOnPictures(), nullptr);
  ProjektInfo* movie = SlideShow();
  ASSERT_NE(movie, nullptr);
  const std::vector<PlayListEntry*> objects = Objects(movie);
  ASSERT_EQ(3u, objects.size());

  const struct {
    int button;
    int32_t at;
  } steps[] = {{IDC_BAR_FORWARD, EntryOf(objects, 1)}, {IDC_BAR_FORWARD, EntryOf(objects, 2)},
               {IDC_BAR_FORWARD, EntryOf(objects, 2)}, {IDC_BAR_REWIND, EntryOf(objects, 1)},
               {IDC_BAR_REWIND, EntryOf(objects, 0)}, {IDC_BAR_REWIND, EntryOf(objects, 0)}};
  for (const auto& step : steps) {
    Tap(step.button);
    EXPECT_EQ(step.at, GetStartMarkerPos(movie)) << (step.button == IDC_BAR_FORWARD ? ">>" : "<<");
  }
  // At the seam of two pictures the later one counts.
  SetStartMarkerPos(movie, objects[0]->ple_EndZeit, false);
  objects[1]->ple_StartZeit = objects[0]->ple_EndZeit;
  Tap(IDC_BAR_REWIND);
  EXPECT_EQ(EntryOf(objects, 0), GetStartMarkerPos(movie));
}

// Z+ clicked twice on the held picture zooms it four times, Z- halves it;
// a hold multiplies by 1.1 every 100 ms after the first 500; Play gives the
// picture its own size back.
TEST_F(MediaBarOnAList, TheZoomButtonsZoomThePictureAndPlayGivesItBack) {
  ASSERT_NE(OpenOnPictures(), nullptr);
  ASSERT_EQ(1, recorder_->PlayMediaItems());
  recorder_->ShowControlsContainer(SW_SHOW);
  recorder_->UpdateCurrentBar();
  Pump();
  ProjektInfo* movie = recorder_->PlaybackProject();
  ASSERT_NE(movie, nullptr);
  const std::vector<PlayListEntry*> objects = Objects(movie);
  ASSERT_EQ(1u, objects.size());
  PlayListEntry* picture = objects[0];
  const int32_t width = picture->ple_EffectValues[RFX_WIDTH];
  const int32_t height = picture->ple_EffectValues[RFX_HEIGHT];
  // The picture plays as it opens, the zoom buttons hidden; Play holds it.
  EXPECT_FALSE(::IsWindowVisible(Item(IDC_MEDIA_ZOOM_IN)));
  Tap(IDC_BAR_PLAY);
  ASSERT_FALSE(playback::IsPlaying(movie));
  ASSERT_TRUE(::IsWindowVisible(Item(IDC_MEDIA_ZOOM_IN)));
  CVCRContainerBottomBar* bar = recorder_->MediaBar();

  Tap(IDC_MEDIA_ZOOM_IN);
  Tap(IDC_MEDIA_ZOOM_IN);
  EXPECT_EQ(picture, bar->ZoomObject());
  EXPECT_DOUBLE_EQ(4.0, GetObjectZoomFactor(picture));
  EXPECT_TRUE(SFXIsActive(picture, RFX_WIDTH));
  Tap(IDC_MEDIA_ZOOM_OUT);
  EXPECT_NEAR(2.0, GetObjectZoomFactor(picture), 1e-3);
  Press(IDC_MEDIA_ZOOM_IN);
  Wait(510);
  EXPECT_NEAR(2.2, GetObjectZoomFactor(picture), 1e-3);
  Wait(100);
  EXPECT_NEAR(2.42, GetObjectZoomFactor(picture), 1e-3);
  Release(IDC_MEDIA_ZOOM_IN);

  Tap(IDC_BAR_PLAY);
  EXPECT_EQ(nullptr, bar->ZoomObject());
  EXPECT_DOUBLE_EQ(1.0, bar->Zoom());
  EXPECT_EQ(width, picture->ple_EffectValues[RFX_WIDTH]);
  EXPECT_EQ(height, picture->ple_EffectValues[RFX_HEIGHT]);
  EXPECT_FALSE(SFXIsActive(picture, RFX_WIDTH)) << "the picture's size effects were off";
  EXPECT_FALSE(SFXIsActive(picture, RFX_HEIGHT));
}

// Holding >> winds through the show at eight times its speed: the time
// and the slider follow every 600 ms, the information bar shows "8 X";
// letting go leaves the position where the wind stood.
TEST_F(MediaBarOnAList, HoldingForwardWindsThroughTheShow) {
  ProgramSettings.VidRecDefaultFotoLen = 5;
  ASSERT_NE(OpenOnPictures(), nullptr);
  ProjektInfo* movie = SlideShow();
  ASSERT_NE(movie, nullptr);
  CVCRContainerBottomBar* bar = recorder_->MediaBar();
  Press(IDC_BAR_FORWARD);
  Wait(510);
  EXPECT_TRUE(bar->IsShuttleActive());
  EXPECT_EQ(0, GetStartMarkerPos(movie)) << "the wind moves nothing before its first step";
  Wait(600);
  // 8 × 0.6 s into a show of 3 pictures of 5 s each.
  EXPECT_EQ("00:00:04", TimeShown());
  const int slider = static_cast<int>(::SendMessage(Item(IDC_BAR_SLIDER), TBM_GETPOS, 0, 0));
  EXPECT_NEAR(4.8 * movie->pi_Periods / (movie->pi_Size * 0.001), slider, 1.0);
  Release(IDC_BAR_FORWARD);
  EXPECT_FALSE(bar->IsShuttleActive());
  EXPECT_NEAR(4.8 * movie->pi_Periods, GetStartMarkerPos(movie), movie->pi_Periods * 0.02);
  const int32_t stood = GetStartMarkerPos(movie);
  Wait(1200);
  EXPECT_EQ(stood, GetStartMarkerPos(movie)) << "the wind ended with the release";
}

// The slider puts the show's position where its thumb stands and the
// information bar names the picture there.
TEST_F(MediaBarOnAList, TheSliderMovesInTheShowAndNamesThePicture) {
  ASSERT_NE(OpenOnPictures(), nullptr);
  ProjektInfo* movie = SlideShow();
  ASSERT_NE(movie, nullptr);
  const std::vector<PlayListEntry*> objects = Objects(movie);
  ASSERT_EQ(3u, objects.size());
  HWND slider = Item(IDC_BAR_SLIDER);
  ASSERT_TRUE(::IsWindowVisible(slider));
  RECT area{};
  ::GetClientRect(slider, &area);
  const int y = area.bottom / 2;
  ::PostMessage(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, y));
  Pump();
  ::PostMessage(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(area.right / 2, y));
  Pump();
  ::PostMessage(slider, WM_LBUTTONUP, 0, MAKELPARAM(area.right / 2, y));
  Pump();
  const int value = static_cast<int>(::SendMessage(slider, TBM_GETPOS, 0, 0));
  ASSERT_GT(value, 300);
  ASSERT_LT(value, 700);
  const int32_t at = static_cast<int32_t>(static_cast<int64_t>(value) * movie->pi_Size / 1000);
  EXPECT_NEAR(at, GetStartMarkerPos(movie), movie->pi_Size / 1000 + 1);
  PlayListEntry* under = nullptr;
  for (PlayListEntry* object : objects)
    if (object->ple_StartZeit <= at && object->ple_EndZeit >= at && !under) under = object;
  ASSERT_EQ(objects[1], under) << "the middle of the show is the second picture";
  EXPECT_NE(std::string::npos, MainPane().find("media-bar-green")) << MainPane();
}

}  // namespace
