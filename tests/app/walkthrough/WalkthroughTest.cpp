// The program's main job as a user does it, headless: the program starts as
// main() starts it, a wave and a clip made here are brought into the new
// movie, moved, trimmed and split with the mouse, undone, played, saved and
// opened again, and the main window's close ends the program with 0.
#include "app/application/CBex4App.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/document/CJXCRecentFileList.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/bars/CToolDialogBar.h"
#include "app/progress/StatusLine.h"
#include "app/services/InstallServices.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/view/CBex4View.h"
#include "audio/output/AudioEngine.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/PlayUnitOps.h"
#include "core/memory/EditModes.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "formats/support/ReaderFixtures.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/requester/CReqJXGUI.h"
#include "gui/legacy/requester/CReq.h"
#include "model/objects/Scrubbing.h"
#include "model/records/ProjektFunctions.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/CGraphicsPreviewMonitor.h"
#include "platform/media/AudioDevice.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/cache/FrameCacheSettings.h"
#include "RunningProgram.h"
#include "support/Deadline.h"
#include "support/ProgramPump.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class Walkthrough : public ::testing::Test, protected walktest::RunningProgram {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartProgram("walk")); }
  void TearDown() override {
    // Changes are not kept: the question to save them is answered No.
    EndProgram([this] { AnswerRequesters({kNoButton, kNoButton, kNoButton}); });
    JxVirtualAudio::Enable(false);
  }
  // The buttons of the skinned requesters: first, second and third choice.
  static constexpr int kYesButton = 197;
  // Answers the next requesters by clicking their buttons, and records their texts.
  void AnswerRequesters(std::vector<int> buttons) {
    auto queue = std::make_shared<std::vector<int>>(std::move(buttons));
    SetCReqOpenedHook([this, queue](CReq& req) {
      char text[4096] = {};
      GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      questions_.push_back(text);
      if (queue->empty()) return;
      HWND item = GetDlgItem(req.GetSafeHwnd(), queue->front());
      queue->erase(queue->begin());
      RECT r{};
      GetClientRect(item, &r);
      const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
      PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
      PostMessage(item, WM_LBUTTONUP, 0, at);
    });
  }
  std::vector<std::string> questions_;

  void Command(UINT id) {
    SendMessage(main_, WM_COMMAND, id, 0);
    Pump();
  }
  static constexpr int32_t kRate = 48000;
  static constexpr int32_t kSoundTrack = 4;
  static constexpr int32_t kFrame = kRate / 25;
  static constexpr UINT kSplitCommand = 33060;
  static constexpr UINT kPlayCommand = 33220;
  static constexpr UINT kStopCommand = 33221;
  static constexpr UINT kSaveAsCommand = 33119;
  static constexpr UINT kCloseMovieCommand = 33480;
  static constexpr UINT kOpenCommand = 57601;

  // The main window's close, as the user gives it: the program ends with 0.
  void CloseProgram() {
    AnswerRequesters({kNoButton, kNoButton, kNoButton});
    PostMessage(main_, WM_CLOSE, 0, 0);
    const int exitCode = app_->Run();
    EXPECT_EQ(0, exitCode);
    EXPECT_FALSE(IsWindow(main_));
    EXPECT_EQ(nullptr, GetBexDocTemplate());
    EXPECT_EQ(nullptr, GetVideoMonitor());
    EXPECT_EQ(nullptr, GetMainFrame());
  }
  // Tab-key command of the view until the movie shows its timeline.
  void ToTimeline() {
    for (int i = 0; i < 3 && Movie()->pi_DrawMode != 0; ++i) Command(ID_VIEW_STORYBOARD_MODE);
  }
  void ChordCtrl(int vk) {
    JxInputKey(VK_CONTROL, true);
    Pump();
    Key(vk);
    JxInputKey(VK_CONTROL, false);
    Pump();
  }
  // Files dropped from the desktop at a movie position over a track's row.
  void Drop(int32_t track, int32_t position, const std::string& path) {
    ASSERT_NE(nullptr, JxInputDropFiles(Screen(X(track, position), RowY(track)), {path}));
    Pump();
    EXPECT_EQ(0, JxPendingDropCount());
  }
  int32_t Slack(int32_t track, int32_t pixels) {
    return PixelLengthToSamples(&Track(track)->si_View[0], pixels) + 1;
  }
  int32_t Count(ProjektInfo* movie) {
    int32_t n = 0;
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* o : ObjectsOf(track)) n += (o->ple_Flags & PLE_PLACEHOLDER_END) ? 0 : 1;
    return n;
  }
  // Two seconds of picture, 160 x 120 at 25 frames a second, each frame its own grey.
  std::string Clip() {
    const std::string path = (media_ / "clip.avi").string();
    readerfix::VideoRecipe recipe;
    recipe.frames = 50;
    recipe.width = 160;
    recipe.height = 120;
    EXPECT_TRUE(readerfix::WriteVideo(path, recipe));
    return path;
  }
  SampleInfo* Track(int32_t index) {
    int32_t i = 0;
    for (SampleInfo* track : TracksOf(Movie()))
      if (i++ == index) return track;
    return nullptr;
  }
  std::vector<PlayListEntry*> Objects(int32_t track) {
    std::vector<PlayListEntry*> out;
    if (SampleInfo* t = Track(track))
      for (PlayListEntry* o : ObjectsOf(t)) out.push_back(o);
    return out;
  }
  POINT Screen(int32_t x, int32_t y) {
    POINT p{x, y};
    ::ClientToScreen(View()->m_hWnd, &p);
    return p;
  }
  int32_t X(int32_t track, int32_t position) { return ViewSampleToX(&Track(track)->si_View[0], position); }
  int32_t RowY(int32_t track) {
    const SampleInfoView& row = Track(track)->si_View[0];
    return row.siv_Top + row.siv_Height / 2;
  }
  std::string Wave(int64_t frames) {
    const std::string path = (media_ / "tone.wav").string();
    readerfix::WavRecipe recipe;
    recipe.rate = 48000;
    recipe.frames = frames;
    readerfix::WriteWav(path, recipe);
    return path;
  }
};

TEST_F(Walkthrough, AClipAndASoundComeInAndAreMovedTrimmedSplitAndUndone) {
  ProjektInfo* movie = Movie();
  ASSERT_NE(nullptr, movie);
  ASSERT_NE(nullptr, View());
  EXPECT_EQ(0, Count(movie)) << "a new, empty movie";
  ToTimeline();
  ASSERT_EQ(0, movie->pi_DrawMode);

  // (1) The clip dropped at the start of the first track, the sound at 1 s
  // on the sound track under it.
  Drop(0, 0, Clip());
  ASSERT_EQ(1u, Objects(0).size());
  PlayListEntry* clip = Objects(0)[0];
  EXPECT_EQ(0, clip->ple_StartZeit);
  EXPECT_EQ(2 * kRate, clip->ple_EndZeit - clip->ple_StartZeit) << "two seconds of picture";
  Drop(kSoundTrack, kRate, Wave(kRate));
  ASSERT_EQ(1u, Objects(kSoundTrack).size());
  PlayListEntry* sound = Objects(kSoundTrack)[0];
  EXPECT_EQ(kRate, sound->ple_EndZeit - sound->ple_StartZeit) << "one second of sound";
  const int32_t soundStart = sound->ple_StartZeit;
  EXPECT_NEAR(kRate, soundStart, Slack(kSoundTrack, 1));

  // (2) The sound dragged 100 pixels to the right keeps its length.
  Command(ID_MOUSEMODE_OBJECT);
  const int32_t shift = 200;
  const int32_t grab = X(kSoundTrack, soundStart + kRate / 2);
  Drag(Screen(grab, RowY(kSoundTrack)), Screen(grab + shift, RowY(kSoundTrack)));
  ASSERT_EQ(1u, Objects(kSoundTrack).size());
  sound = Objects(kSoundTrack)[0];
  const int32_t moved = soundStart + PixelLengthToSamples(&Track(kSoundTrack)->si_View[0], shift);
  EXPECT_NEAR(moved, sound->ple_StartZeit, std::max(Slack(kSoundTrack, 1), kFrame)) << "to the pixel or frame";
  EXPECT_EQ(kRate, sound->ple_EndZeit - sound->ple_StartZeit);
  const int32_t movedStart = sound->ple_StartZeit;

  // Its end edge dragged 20 pixels to the left trims it; the start stays.
  const int32_t end = X(kSoundTrack, sound->ple_EndZeit) - 2;
  Drag(Screen(end, RowY(kSoundTrack)), Screen(end - 20, RowY(kSoundTrack)));
  ASSERT_EQ(1u, Objects(kSoundTrack).size());
  sound = Objects(kSoundTrack)[0];
  EXPECT_EQ(movedStart, sound->ple_StartZeit);
  EXPECT_NEAR(kRate - PixelLengthToSamples(&Track(kSoundTrack)->si_View[0], 20), sound->ple_EndZeit - movedStart,
              Slack(kSoundTrack, 2));
  const int32_t trimmedEnd = sound->ple_EndZeit;

  // The clip clicked, the start marker moved a frame per arrow key press
  // up to 1 s, and Split cuts the clip there.
  JxClickAt(Screen(X(0, kRate / 4), RowY(0)));
  Pump();
  const int32_t before = movie->pi_RangeInfo.ri_Left;
  Key(VK_RIGHT);
  EXPECT_EQ(before + kFrame, movie->pi_RangeInfo.ri_Left) << "one frame a press";
  for (int i = 0; i < 50 && movie->pi_RangeInfo.ri_Left < kRate; ++i) Key(VK_RIGHT);
  ASSERT_EQ(kRate, movie->pi_RangeInfo.ri_Left);
  Command(kSplitCommand);
  ASSERT_EQ(2u, Objects(0).size());
  EXPECT_EQ(0, Objects(0)[0]->ple_StartZeit);
  EXPECT_EQ(kRate, Objects(0)[0]->ple_EndZeit);
  EXPECT_EQ(kRate, Objects(0)[1]->ple_StartZeit);
  EXPECT_EQ(2 * kRate, Objects(0)[1]->ple_EndZeit);

  // (3) Undo (Ctrl+Z) takes back the split, then the trim, then the move.
  ChordCtrl('Z');
  ASSERT_EQ(1u, Objects(0).size());
  EXPECT_EQ(2 * kRate, Objects(0)[0]->ple_EndZeit);
  EXPECT_EQ(trimmedEnd, Objects(kSoundTrack)[0]->ple_EndZeit);
  ChordCtrl('Z');
  EXPECT_EQ(movedStart + kRate, Objects(kSoundTrack)[0]->ple_EndZeit);
  ChordCtrl('Z');
  EXPECT_EQ(soundStart, Objects(kSoundTrack)[0]->ple_StartZeit);
  EXPECT_EQ(2, Count(movie));

  CloseProgram();
}

// With the frame cache on, Space first preloads the movie's frames, showing
// "Preloading..." in the status line; once playback runs the text is gone.
TEST_F(Walkthrough, PreloadingLeavesTheStatusLineWhenPlaybackRuns) {
  JxVirtualAudio::Enable(true);
  FrameCacheSettings& cache = GetFrameCacheSettings();
  const FrameCacheSettings saved = cache;
  cache.useDynamicFrameCache = 1;
  cache.numberOfPreLoadFrames = 3;
  ToTimeline();
  Drop(0, 0, Clip());
  ASSERT_EQ(1u, Objects(0).size());
  CToolDialogBar* bottom = GetMainFrame()->GetBottomToolbar();
  ASSERT_NE(nullptr, bottom);
  std::vector<std::string> shown;
  CStatusLine& line = GetMainFrame()->GetStatusLine();
  struct Watch : IWorkDisplay {
    IWorkDisplay* inner;
    std::vector<std::string>* shown;
    HDC GetDisplayDC() override { return inner->GetDisplayDC(); }
    void ReleaseDisplayDC(HDC dc) override { inner->ReleaseDisplayDC(dc); }
    void DrawBackground(HDC dc) override { inner->DrawBackground(dc); }
    void SetText(const char* text, BOOL redraw) override {
      shown->push_back(text ? text : "");
      inner->SetText(text, redraw);
    }
    RECT GetDisplayRect() override { return inner->GetDisplayRect(); }
    void DrawProgressColumns(HDC dc, int from, int to) override { inner->DrawProgressColumns(dc, from, to); }
  } watch;
  watch.inner = bottom;
  watch.shown = &shown;
  line.SetWorkDisplay(&watch);
  Key(VK_SPACE);
  EXPECT_TRUE(PlaybackIsPlaying.load()) << "Space starts playback";
  for (int i = 0; i < 10; ++i) {
    JxVirtualAudio::Advance(10);
    Pump();
  }
  line.SetWorkDisplay(bottom);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Preloading... "), shown.end()) << "the preloading was shown";
  EXPECT_EQ(std::string::npos, bottom->GetText().find("Preloading")) << bottom->GetText();
  EXPECT_EQ(std::string::npos, std::string(line.GetStatusText()).find("Preloading"));
  Key(VK_SPACE);
  EXPECT_FALSE(PlaybackIsPlaying.load());
  for (int i = 0; i < 10; ++i) {
    JxVirtualAudio::Advance(10);
    Pump();
  }
  cache = saved;
  CloseProgram();
  JxVirtualAudio::Enable(false);
}

// (4) Space plays the movie: the wave reaches the sound device sample for
// sample, and the monitor shows the frame being heard.
TEST_F(Walkthrough, SpacePlaysTheSoundToTheDevice) {
  JxVirtualAudio::Enable(true);
  ToTimeline();
  Drop(0, 0, Clip());
  Drop(kSoundTrack, 0, Wave(2 * kRate));
  ASSERT_EQ(1u, Objects(0).size());
  ASSERT_EQ(1u, Objects(kSoundTrack).size());
  ASSERT_EQ(0, Objects(kSoundTrack)[0]->ple_StartZeit);
  CGraphics* monitor = GetVideoMonitor();
  ASSERT_NE(nullptr, monitor);
  ASSERT_NE(nullptr, monitor->GetPreviewWindow());

  JxClickAt(Screen(X(0, kRate / 2), RowY(0)));
  Pump();
  ASSERT_EQ(0, Movie()->pi_RangeInfo.ri_Left);
  // The dither's random stream as a program starts it, whatever earlier
  // tests of this process converted: the heard samples are then repeatable.
  SeedAudioDither(1);
  JxVirtualAudio::StartRecording();
  Key(VK_SPACE);
  EXPECT_TRUE(PlaybackIsPlaying.load()) << "Space starts playback";
  for (int i = 0; i < 60; ++i) {
    JxVirtualAudio::Advance(10);
    Pump();
  }
  // The monitor shows the frame being heard: the clip's frames carry their
  // numbers in their grey.
  const HWND preview = monitor->GetPreviewWindow()->m_hWnd;
  const QImage picture = JxReadWindowPixels(preview, true);
  ASSERT_FALSE(picture.isNull());
  const QRgb centre = picture.pixel(picture.width() / 2, picture.height() / 2);
  const int shownFrame = readerfix::FrameIndexOfGrey(qBlue(centre), qGreen(centre), qRed(centre));
  // The sound's clock; its positions come a block at a time.
  const int64_t heard = GetPlayTimeSamples();
  EXPECT_GT(heard, kRate / 2) << "the device played on";
  EXPECT_GE(shownFrame, (heard - PlayUnits[0].pu_BlockLength) / kFrame - 1) << "the picture keeps up with the sound";
  EXPECT_LE(shownFrame, heard / kFrame + 1) << "the picture keeps up with the sound";

  const std::vector<uint8_t> bytes = JxVirtualAudio::Recording();
  std::vector<int16_t> played(bytes.size() / 2);
  if (!played.empty()) std::memcpy(played.data(), bytes.data(), played.size() * 2);
  size_t first = 0;
  while (first + 1 < played.size() && played[first] == 0 && played[first + 1] == 0) first += 2;
  ASSERT_GE(played.size() - first, 2u * kRate / 4) << "a quarter of a second was heard";
  int32_t same = 0, firstDifferent = -1;
  for (int32_t f = 0; f < kRate / 4; ++f) {
    const bool equal =
        played[first + 2 * f] == readerfix::SampleAt(f, 0) && played[first + 2 * f + 1] == readerfix::SampleAt(f, 1);
    same += equal;
    if (!equal && firstDifferent < 0) firstDifferent = f;
  }
  const auto at = [&](int32_t f) {
    if (f < 0) return std::string();
    return " (heard " + std::to_string(played[first + 2 * f]) + "/" + std::to_string(played[first + 2 * f + 1]) +
           ", in the file " + std::to_string(readerfix::SampleAt(f, 0)) + "/" +
           std::to_string(readerfix::SampleAt(f, 1)) + ")";
  };
  EXPECT_EQ(kRate / 4, same) << "the wave as it is in the file; first different frame " << firstDifferent
                             << at(firstDifferent) << " of " << (played.size() - first) / 2 << " heard, "
                             << first / 2 << " silent before";

  Key(VK_SPACE);
  EXPECT_FALSE(PlaybackIsPlaying.load()) << "Space stops it again";
  // The device hands back the buffers it still held.
  for (int i = 0; i < 10; ++i) {
    JxVirtualAudio::Advance(10);
    Pump();
  }
  CloseProgram();
  JxVirtualAudio::Enable(false);
}

// What the FFT filter dialog's driver saw after each press of the space bar.
struct SpaceInDialog {
  HWND main = nullptr;
  int step = 0;
  std::vector<bool> playing;
  std::vector<ProjektInfo*> played;
  bool closed = false;
};
SpaceInDialog& SpaceWalk() {
  static SpaceInDialog walk;
  return walk;
}

// Runs inside the dialog's own loop: the focus on the skinned Preview
// button, the space bar pressed, what plays noted, and again; then Cancel.
void PressSpaceInTheFftFilterDialog(HWND, UINT, UINT_PTR id, DWORD) {
  SpaceInDialog& walk = SpaceWalk();
  HWND dialog = ::GetActiveWindow();
  if (!dialog || dialog == walk.main) return;
  if (walk.step > 0) {
    walk.playing.push_back(PlaybackIsPlaying.load());
    walk.played.push_back(PlaybackIsPlaying.load() ? PlayUnits[0].pu_Project : nullptr);
  }
  if (walk.step++ < 2) {
    ::SetFocus(::GetDlgItem(dialog, 276));
    JxInputKey(VK_SPACE, true, ' ');
    JxInputKey(VK_SPACE, false, ' ');
    return;
  }
  ::KillTimer(nullptr, id);
  walk.closed = true;
  ::PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
}

// The FFT filter dialog opened from the menu on the movie's sound: the space
// bar on its focused Preview button starts and stops the preview of the
// sound's source, and the movie itself never plays.
TEST_F(Walkthrough, SpaceInTheFftFilterDialogPlaysOnlyItsPreview) {
  ToTimeline();
  Drop(kSoundTrack, 0, Wave(2 * kRate));
  ASSERT_EQ(1u, Objects(kSoundTrack).size());
  PlayListEntry* sound = Objects(kSoundTrack)[0];
  JxClickAt(Screen(X(kSoundTrack, kRate / 2), RowY(kSoundTrack)));
  Pump();
  ASSERT_EQ(Movie(), GetCurrentProject());
  SpaceWalk() = SpaceInDialog{};
  SpaceWalk().main = main_;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, PressSpaceInTheFftFilterDialog);
  SendMessage(main_, WM_COMMAND, 33268, 0);
  ::KillTimer(nullptr, timer);
  Pump();
  ASSERT_TRUE(SpaceWalk().closed) << "the dialog opened on the sound";
  ASSERT_EQ(SpaceWalk().playing, (std::vector<bool>{true, false}));
  EXPECT_EQ(SpaceWalk().played[0], sound->ple_SourceProjekt) << "the preview plays the sound's source";
  EXPECT_NE(SpaceWalk().played[0], Movie());
  EXPECT_FALSE(PlaybackIsPlaying.load());
}

// In the scrub mouse mode a press on the timeline plays the movie at the
// pointer while the button is held, the range following the pointer, and
// the release stops it with the play cursor where the pointer let go.
TEST_F(Walkthrough, AScrubOnTheTimelinePlaysAtThePointerUntilTheRelease) {
  JxVirtualAudio::Enable(true);
  ToTimeline();
  Drop(0, 0, Clip());
  Drop(kSoundTrack, 0, Wave(2 * kRate));
  ASSERT_EQ(1u, Objects(kSoundTrack).size());
  Command(ID_MOUSEMODE_SCRUBB);
  ASSERT_TRUE(IsEditModeActive(EDITMODE_SCRUB));
  ASSERT_FALSE(PlaybackIsPlaying.load());

  const POINT from = Screen(X(0, kRate / 2), RowY(0)), to = Screen(X(0, kRate), RowY(0));
  JxAdvanceClock(1000);
  JxMoveMouse(from);
  JxInputMouseButton(from, VK_LBUTTON, true);
  Pump();
  EXPECT_TRUE(IsScrubbing());
  EXPECT_TRUE(PlaybackIsPlaying.load()) << "the press plays";
  const int32_t left = Movie()->pi_RangeInfo.ri_Left;
  EXPECT_NEAR(kRate / 2, left, Slack(0, 1)) << "at the pointer";
  EXPECT_EQ(left + kScrubRangeLength, Movie()->pi_RangeInfo.ri_Right);
  auto position = [] { return PlayUnits[0].pu_PlayPosition.load(); };
  EXPECT_TRUE(jxtest::WaitFor(
      "the play position inside the scrubbed range",
      [&] { return position() >= left && position() <= left + kScrubRangeLength; },
      [&] { return std::to_string(position()) + " for " + std::to_string(left); },
      [&] {
        JxVirtualAudio::Advance(10);
        Pump();
      }));
  EXPECT_TRUE(PlaybackIsPlaying.load()) << "the short range plays on while the button is held";
  // The monitor shows a frame of the scrubbed range (the clip's greys count its frames).
  CGraphics* monitor = GetVideoMonitor();
  ASSERT_NE(nullptr, monitor);
  ASSERT_NE(nullptr, monitor->GetPreviewWindow());
  const HWND preview = monitor->GetPreviewWindow()->m_hWnd;
  int shownFrame = -1;
  EXPECT_TRUE(jxtest::WaitFor(
      "a frame of the scrubbed range on the monitor",
      [&] {
        const QImage picture = JxReadWindowPixels(preview, true);
        if (picture.isNull()) return false;
        const QRgb centre = picture.pixel(picture.width() / 2, picture.height() / 2);
        shownFrame = readerfix::FrameIndexOfGrey(qBlue(centre), qGreen(centre), qRed(centre));
        return shownFrame >= left / kFrame && shownFrame <= (left + kScrubRangeLength) / kFrame;
      },
      [&] { return "frame " + std::to_string(shownFrame) + " for the range from " + std::to_string(left); },
      [&] {
        JxVirtualAudio::Advance(10);
        Pump();
      }));

  JxAdvanceClock(60);
  JxMoveMouse(to);
  Pump();
  EXPECT_NEAR(kRate, Movie()->pi_RangeInfo.ri_Left, Slack(0, 1)) << "the range follows the pointer";
  EXPECT_TRUE(PlaybackIsPlaying.load());

  JxInputMouseButton(to, VK_LBUTTON, false);
  Pump();
  EXPECT_FALSE(IsScrubbing());
  EXPECT_FALSE(PlaybackIsPlaying.load()) << "the release stops it";
  EXPECT_NEAR(kRate, Movie()->pi_RangeInfo.ri_Left, Slack(0, 1)) << "the play cursor stays where the pointer let go";
  // The device hands back the buffers it still held.
  for (int i = 0; i < 10; ++i) {
    JxVirtualAudio::Advance(10);
    Pump();
  }
  Command(ID_MOUSEMODE_OBJECT);
  CloseProgram();
  JxVirtualAudio::Enable(false);
}

// (4) The monitor stands in the main frame above the movie window, and the
// movie's picture reaches it: the frame under the start marker as the
// marker moves.
TEST_F(Walkthrough, TheMainMonitorShowsTheMoviesPictureAboveTheMovieWindow) {
  ToTimeline();
  Drop(0, 0, Clip());
  ASSERT_EQ(1u, Objects(0).size());
  CGraphics* monitor = GetVideoMonitor();
  ASSERT_NE(nullptr, monitor);
  ASSERT_NE(nullptr, monitor->GetPreviewWindow());
  const HWND preview = monitor->GetPreviewWindow()->m_hWnd;
  ASSERT_TRUE(IsWindowVisible(preview)) << "the start layout shows the monitor";
  EXPECT_EQ(main_, GetParent(monitor->m_hWnd));
  RECT frame{}, shown{}, movie{};
  GetWindowRect(main_, &frame);
  GetWindowRect(monitor->m_hWnd, &shown);
  GetWindowRect(GetParent(View()->m_hWnd), &movie);
  RECT both{};
  EXPECT_FALSE(IntersectRect(&both, &shown, &movie)) << "the monitor leaves the movie window free";
  EXPECT_LE(shown.bottom, movie.top);
  EXPECT_TRUE(shown.left >= frame.left && shown.right <= frame.right && shown.top >= frame.top);

  // The clip clicked; each arrow key press moves the start marker a frame,
  // and the monitor shows the frame there.
  JxClickAt(Screen(X(0, kRate / 4), RowY(0)));
  Pump();
  for (int i = 0; i < 50 && Movie()->pi_RangeInfo.ri_Left < kRate / 2; ++i) Key(VK_RIGHT);
  const int32_t marker = Movie()->pi_RangeInfo.ri_Left;
  ASSERT_GE(marker, kRate / 2);
  Pump();
  const QImage picture = JxReadWindowPixels(preview, true);
  ASSERT_FALSE(picture.isNull());
  const QRgb centre = picture.pixel(picture.width() / 2, picture.height() / 2);
  EXPECT_EQ(marker / kFrame, readerfix::FrameIndexOfGrey(qBlue(centre), qGreen(centre), qRed(centre)))
      << "the frame under the marker";
  CloseProgram();
}

// (5) Save as writes the movie into a file; closed, it opens again through
// File > Open with its objects.
TEST_F(Walkthrough, SaveAsWritesTheMovieAndOpenReadsItBack) {
  ToTimeline();
  Drop(0, 0, Clip());
  Drop(kSoundTrack, kRate, Wave(kRate));
  ASSERT_EQ(2, Count(Movie()));
  const std::filesystem::path target = media_ / "Holiday";
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {target.string()}, 0}});
  Command(kSaveAsCommand);
  ASSERT_EQ(1u, JxFileDialogLog().size());
  EXPECT_TRUE(JxFileDialogLog()[0].save);
  const std::filesystem::path saved = media_ / "Holiday.LRF";
  ASSERT_TRUE(std::filesystem::exists(saved));
  EXPECT_GT(std::filesystem::file_size(saved), 0u);
  EXPECT_STREQ("Holiday.LRF", Movie()->pi_FileName);

  Command(kCloseMovieCommand);
  for (ProjektInfo* p : NodeRange<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount))
    EXPECT_STRNE("Holiday.LRF", p->pi_FileName) << "closed";
  JxClearFileDialogLog();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {saved.string()}, 0}});
  Command(kOpenCommand);
  ASSERT_EQ(1u, JxFileDialogLog().size());
  EXPECT_FALSE(JxFileDialogLog()[0].save);
  ProjektInfo* opened = Movie();
  ASSERT_NE(nullptr, opened);
  EXPECT_STREQ("Holiday.LRF", opened->pi_FileName);
  EXPECT_EQ(2, Count(opened));
  ASSERT_EQ(1u, Objects(0).size());
  EXPECT_EQ(2 * kRate, Objects(0)[0]->ple_EndZeit - Objects(0)[0]->ple_StartZeit);
  ASSERT_EQ(1u, Objects(kSoundTrack).size());
  EXPECT_EQ(kRate, Objects(kSoundTrack)[0]->ple_EndZeit - Objects(kSoundTrack)[0]->ple_StartZeit);
  CloseProgram();
}

// (5) A movie file on the recent list (movies do not join it by saving; closing a disc project puts its file
// there) opens again as the movie from the File menu's recent entry.
TEST_F(Walkthrough, ASavedMovieOpensAgainFromTheRecentFileList) {
  ToTimeline();
  Drop(0, 0, Clip());
  const std::filesystem::path target = media_ / "Trip";
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {target.string()}, 0}});
  Command(kSaveAsCommand);
  const std::string saved = (media_ / "Trip.LRF").string();
  ASSERT_TRUE(std::filesystem::exists(saved));
  Command(kCloseMovieCommand);
  ASSERT_NE(nullptr, app_->m_pRecentFileList);
  app_->AddToRecentFileList(saved.c_str());
  EXPECT_EQ(saved, std::string(static_cast<LPCTSTR>((*app_->m_pRecentFileList)[0])));
  Command(kFirstRecentFileId);
  ASSERT_NE(nullptr, Movie());
  EXPECT_STREQ("Trip.LRF", Movie()->pi_FileName);
  EXPECT_EQ(1, Count(Movie()));
  CloseProgram();
}

}  // namespace

namespace {

// A decoded sound's project goes into the program's working folder when the
// movie is saved; in a fresh home that folder is there from the start, the
// save writes the movie and asks nothing.
TEST_F(Walkthrough, SavingAMovieWithADecodedSoundInAFreshHomeWritesItsWorkingFiles) {
  const std::filesystem::path work = jxtest::HomeDir() / "My Audio Video";
  for (const char* folder : {"AudioTemp", "DiskTemp"})
    EXPECT_TRUE(std::filesystem::is_directory(work / folder)) << folder;
  EXPECT_EQ((work / "AudioTemp/").string(), std::string(SampleBase->sb_TempDirectory));
  ToTimeline();
  const std::string song = (media_ / "song.mp3").string();
  ASSERT_TRUE(readerfix::WriteMp3(song, 2, 44100, 44100));
  Drop(kSoundTrack, 0, song);
  ASSERT_EQ(1, Count(Movie()));
  AnswerRequesters({kYesButton, kYesButton});
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(media_ / "holiday").string()}, 0}});
  Command(kSaveAsCommand);
  EXPECT_EQ(std::vector<std::string>{}, questions_);
  ASSERT_TRUE(std::filesystem::exists(media_ / "holiday.LRF"));
  EXPECT_TRUE(std::filesystem::exists(work / "AudioTemp" / "song_mp3.HDP"));
  EXPECT_STREQ("holiday.LRF", Movie()->pi_FileName);
  CloseProgram();
}

}  // namespace

namespace {

// A save that cannot write the working files says so; the movie keeps its
// name and stays changed and unsaved.
TEST_F(Walkthrough, AFailedSaveSaysSoAndKeepsTheMoviesNameAndItsChanges) {
  const std::filesystem::path audioTemp = jxtest::HomeDir() / "My Audio Video" / "AudioTemp";
  ToTimeline();
  const std::string song = (media_ / "song.mp3").string();
  ASSERT_TRUE(readerfix::WriteMp3(song, 2, 44100, 44100));
  Drop(kSoundTrack, 0, song);
  ASSERT_EQ(1, Count(Movie()));
  // The working folder is taken away: a file stands in its place.
  std::filesystem::remove_all(audioTemp);
  jxtest::WriteFileText(audioTemp, "not a folder");
  const std::string name = Movie()->pi_FileName;
  std::vector<std::string> shown;
  const RequesterPresenter previous = SetRequesterPresenter([&shown](const RequesterRequest& request) {
    shown.push_back(request.text);
    return DefaultRequesterAnswer(request);
  });
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(media_ / "holiday").string()}, 0}});
  Command(kSaveAsCommand);
  EXPECT_FALSE(std::filesystem::exists(media_ / "holiday.LRF"));
  SetRequesterPresenter(previous);
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(std::string::npos, shown[0].find("Cannot save")) << shown[0];
  EXPECT_EQ(name, Movie()->pi_FileName);
  EXPECT_FALSE(HasProjektFile(Movie()));
  EXPECT_NE(0, GetProjektChangeCount(Movie()));
  CloseProgram();
}

}  // namespace

namespace {

// The close asks to save; the save fails and says so; the close stays. The
// next close asks again, and that question takes the person's click.
TEST_F(Walkthrough, AfterAFailedSaveAtTheCloseTheNextQuestionTakesClicks) {
  const std::filesystem::path audioTemp = jxtest::HomeDir() / "My Audio Video" / "AudioTemp";
  ToTimeline();
  const std::string song = (media_ / "song.mp3").string();
  ASSERT_TRUE(readerfix::WriteMp3(song, 2, 44100, 44100));
  Drop(kSoundTrack, 0, song);
  ASSERT_EQ(1, Count(Movie()));
  std::filesystem::remove_all(audioTemp);
  jxtest::WriteFileText(audioTemp, "not a folder");
  // Each requester's button is clicked where it shows, as a person clicks;
  // one that is still open after its click (and a later turn of its loop)
  // counts as deaf and is ended with its last button.
  auto buttons = std::make_shared<std::vector<int>>(std::vector<int>{kYesButton, kNoButton});
  auto deaf = std::make_shared<std::vector<std::string>>();
  SetCReqOpenedHook([this, buttons, deaf](CReq& req) {
    char text[4096] = {};
    const HWND dialog = req.GetSafeHwnd();
    GetWindowText(GetDlgItem(dialog, 371), text, sizeof text);
    questions_.push_back(text);
    if (buttons->empty()) return;
    const HWND item = GetDlgItem(dialog, buttons->front());
    buttons->erase(buttons->begin());
    RECT r{};
    GetWindowRect(item, &r);
    JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    if (IsWindow(dialog) && IsWindowVisible(dialog)) {
      deaf->push_back(text);
      PostMessage(dialog, WM_COMMAND, MAKEWPARAM(kNoButton, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, kNoButton)));
    }
  });
  // The message that the save failed, clicked away the same way.
  auto messages = std::make_shared<std::vector<std::string>>();
  SetRequesterOpenedHook([messages, deaf](CReqJXGUI& box) {
    const HWND dialog = box.GetSafeHwnd();
    char text[4096] = {};
    GetWindowText(GetDlgItem(dialog, JxReqId::kMessage), text, sizeof text);
    messages->push_back(text);
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, JxReqId::kButton1), &r);
    JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    if (IsWindow(dialog) && IsWindowVisible(dialog)) {
      deaf->push_back(text);
      PostMessage(dialog, WM_COMMAND, MAKEWPARAM(JxReqId::kButton1, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, JxReqId::kButton1)));
    }
  });
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(media_ / "holiday").string()}, 0}});
  SendMessage(main_, WM_CLOSE, 0, 0);
  Pump();
  SetRequesterOpenedHook(nullptr);
  ASSERT_EQ(1u, messages->size());
  EXPECT_NE(std::string::npos, (*messages)[0].find("Cannot save")) << (*messages)[0];
  ASSERT_TRUE(IsWindow(main_)) << "the failed save keeps the program open";
  ASSERT_EQ(1u, questions_.size());
  const size_t asked = questions_.size();
  SendMessage(main_, WM_CLOSE, 0, 0);
  EXPECT_GT(questions_.size(), asked) << "asked again";
  EXPECT_EQ(std::vector<std::string>{}, *deaf);
  SetCReqOpenedHook(nullptr);
  EXPECT_FALSE(IsWindow(main_)) << "the click on \"Don't save movie\" ends the program";
  EXPECT_EQ(0, app_->Run());
}

}  // namespace

namespace {

// While a question box is open the movie window behind it takes no files
// from the desktop: the drop is refused and the movie stays as it was; once
// the box is answered the same drop brings the sound in.
TEST_F(Walkthrough, AFileDroppedWhileAQuestionIsOpenIsRefusedAndLeavesTheMovieAlone) {
  ToTimeline();
  const std::string sound = Wave(kRate);
  const POINT at = Screen(X(kSoundTrack, 0), RowY(kSoundTrack));
  int asked = 0;
  HWND refusedBy = reinterpret_cast<HWND>(1);
  int pendingWhileOpen = -1;
  auto dropWhileOpen = [&](HWND dialog, HWND button) {
    ++asked;
    refusedBy = JxInputDropFiles(at, {sound});
    Pump();
    pendingWhileOpen = JxPendingDropCount();
    RECT r{};
    GetWindowRect(button, &r);
    JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    if (IsWindow(dialog) && IsWindowVisible(dialog))
      PostMessage(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
  };
  SetCReqOpenedHook([&](CReq& req) { dropWhileOpen(req.GetSafeHwnd(), GetDlgItem(req.GetSafeHwnd(), kYesButton)); });
  SetRequesterOpenedHook([&](CReqJXGUI& box) {
    dropWhileOpen(box.GetSafeHwnd(), GetDlgItem(box.GetSafeHwnd(), JxReqId::kButton1));
  });
  AskTwoChoices("Adjust the movie?", 3938, 3939);
  SetRequesterOpenedHook(nullptr);
  SetCReqOpenedHook(nullptr);
  Pump();
  ASSERT_EQ(1, asked) << "the question box opened";
  EXPECT_EQ(nullptr, refusedBy);
  EXPECT_EQ(0, pendingWhileOpen);
  EXPECT_EQ(0, Count(Movie()));
  Drop(kSoundTrack, 0, sound);
  EXPECT_EQ(1u, Objects(kSoundTrack).size());
}

}  // namespace
