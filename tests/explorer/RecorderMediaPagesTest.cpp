// The TV & Media Center's Audio and Photos pages with the media explorer's
// own list: a file opened in the list (the remote's Ok, a double click)
// plays, with the files of its kind in the folder as the page's list; the
// list goes on song after song, and the bar's next and previous buttons go
// through the pictures, round at the list's ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/services/InstallServices.h"
#include "project/wave/WaveChunks.h"
#include "audio/preview/PreviewStates.h"
#include "audio/preview/SmartPreviewObject.h"
#include "core/events/PlaybackEvent.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/list/FileList.h"
#include "explorer/settings/ExplorerSettings.h"
#include "explorer/vcr/ExplorerConfigEasyVCR.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/controls/treelist/SkinnedBarReading.h"
#include "outside/jxtlc/JXTreeList.h"
#include "platform/ui/HeaderControl.h"
#include "gui/layout/RemoteControlConsumer.h"
#include "gui/legacy/requester/CReq.h"
#include <QColor>
#include <QImage>
#include "model/records/Lookups.h"
#include "model/records/PlaybackServices.h"
#include "model/services/NewMovies.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/recorder/MediaBottomBar.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/VCRStatusBar.h"
#include "tv/recorder/RecorderFixture.h"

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

// The requester's first and second buttons.
constexpr int kReqButtonIds[] = {197, 399};

class RecorderMediaPagesTest : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    saved_ = ProgramSettings;
    InitExplorerSettings();
    InstallExplorerServices();
    // Music plays through the smart preview, as in the program; the texts
    // kept from a song's wave file go with its project.
    InstallServices(kPlaybackServices);
    InstallWaveChunkServices();
    JxUseManualClock(true);
  }
  void TearDown() override {
    CloseVideoRecorderWindow();
    Pump();
    HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
    // The preview lets go of the movie it loaded while that movie still
    // exists: the fixture frees every movie after this, and a pointer kept
    // past that names whatever movie the next test makes at its address.
    DeleteSmartPreviewObject();
    JxUseManualClock(false);
    ProgramSettings = saved_;
    InitExplorerSettings();
    RecorderTest::TearDown();
  }
  // Three files of a kind, made by ffmpeg, in a folder of their own.
  std::vector<std::string> Files(const std::string& folder, const std::string& extension,
                                 const std::vector<std::string>& input) {
    fs::create_directories(Path(folder));
    std::vector<std::string> made;
    for (const char* name : {"a", "b", "c"}) {
      std::vector<std::string> args = input;
      const std::string fixture = readerfix::FfmpegFixture(std::string("media-page-") + name + extension, args);
      EXPECT_FALSE(fixture.empty());
      const std::string file = Path(folder) + "/" + name + extension;
      fs::copy_file(fixture, file, fs::copy_options::overwrite_existing);
      made.push_back(file);
    }
    return made;
  }
  // The window on a media page (3 Photos, 4 Videos, 5 Audio) in a folder.
  CRecorder* OpenIn(int32_t mode, const std::string& folder) {
    ProgramSettings.VidRecMCStartMode = mode;
    char* last = mode == 3   ? ProgramSettings.VidRecMCLastFotosPath
                 : mode == 4 ? ProgramSettings.VidRecMCLastVideoPath
                             : ProgramSettings.VidRecMCLastMusicPath;
    std::snprintf(last, MAX_PATH, "%s", Path(folder).c_str());
    CRecorder* recorder = Open();
    Pump();
    OpenPageFolders(recorder);
    Pump();
    return recorder;
  }
  static CExplorerConfigEasyVCR* Explorer(CRecorder* recorder) {
    return dynamic_cast<CExplorerConfigEasyVCR*>(recorder->ExplorerPanel());
  }
  static void Tap(CRecorder* recorder, int id) {
    HWND item = ::GetDlgItem(recorder->MediaBar()->m_hWnd, id);
    ASSERT_NE(item, nullptr) << id;
    ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    ::PostMessage(item, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    Pump();
  }
  static void Wait(uint32_t ms) {
    for (uint32_t step = 0; step < ms; step += 10) {
      JxAdvanceClock(10);
      Pump();
    }
  }
  static std::string MainPane(CRecorder* recorder) {
    return recorder->StatusBar() ? recorder->StatusBar()->PaneText(IDC_STATUS_MAIN) : std::string();
  }
  // The source files of the playback movie's objects.
  static std::vector<std::string> Shown(CRecorder* recorder) {
    std::vector<std::string> names;
    ProjektInfo* movie = recorder->PlaybackProject();
    if (!movie) return names;
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* object : ObjectsOf(track))
        if (object->ple_SourceProjekt) names.push_back(fs::path(object->ple_SourceProjekt->pi_FileName).filename().string());
    return names;
  }

  ProgramSettingsRecord saved_;
};

TEST_F(RecorderMediaPagesTest, ADoubleClickedSongPlaysAndEachSongThatEndsLeadsToTheNextRoundTheFolder) {
  const std::vector<std::string> songs =
      Files("songs", ".wav", {"-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-ac", "2"});
  CRecorder* recorder = OpenIn(5, "songs");
  ASSERT_NE(recorder, nullptr);
  CExplorerConfigEasyVCR* explorer = Explorer(recorder);
  ASSERT_NE(explorer, nullptr) << "the page has the explorer's own list";
  CJXExplorerJxtlcFileList* list = explorer->GetCurrentFileList();
  ASSERT_NE(list, nullptr);
  CJX_JXTLCViewItem* row = list->FindItemByPath(songs[1]);
  ASSERT_NE(row, nullptr) << "the folder's songs are listed";
  list->SelectItem(row, true, false);
  RECT r{};
  list->GetView()->GetItemRect(row, &r);
  const HWND view = list->GetView()->GetControlWindow();
  const LPARAM at = MAKELPARAM(r.left + 10, (r.top + r.bottom) / 2);
  ::PostMessage(view, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessage(view, WM_LBUTTONUP, 0, at);
  ::PostMessage(view, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  ::PostMessage(view, WM_LBUTTONUP, 0, at);
  Pump();

  EXPECT_EQ(kMediaAudio, recorder->MediaItemKind());
  EXPECT_TRUE(recorder->IsMusicMode());
  EXPECT_EQ(songs, recorder->MediaItems());
  EXPECT_EQ(1, recorder->MediaItemIndex());
  EXPECT_EQ(songs[1], GetCurrentPreviewFile()) << "the smart preview is asked for the song";
  EXPECT_EQ("b", MainPane(recorder));
  EXPECT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());

  // Each song that ends leads to the next, round at the end of the list;
  // the explorer's selection follows.
  auto focused = [&] {
    CJXExplorerFileEntry* entry = list->GetItemEntry(list->GetFocusItem());
    return entry ? entry->GetFullPath() : std::string();
  };
  for (int next : {2, 0}) {
    events::OnPlaybackEvent().Publish(PlaybackEvent{nullptr, 6});
    Wait(510);
    EXPECT_EQ(next, recorder->MediaItemIndex());
    EXPECT_EQ(songs[static_cast<size_t>(next)], GetCurrentPreviewFile());
    EXPECT_EQ(fs::path(songs[static_cast<size_t>(next)]).stem().string(), MainPane(recorder));
    EXPECT_EQ(songs[static_cast<size_t>(next)], focused());
  }
  EXPECT_EQ(songs, recorder->MediaItems()) << "the list stays";
  // While nothing plays >> and << move the explorer's selection only.
  HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
  Tap(recorder, IDC_BAR_FORWARD);
  EXPECT_EQ(songs[1], focused());
  EXPECT_EQ(0, recorder->MediaItemIndex());
  Tap(recorder, IDC_BAR_REWIND);
  EXPECT_EQ(songs[0], focused());
}

TEST_F(RecorderMediaPagesTest, ThePicturesOkOpensShowsOneByOneAndRoundsAtTheEnds) {
  const std::vector<std::string> pictures =
      Files("photos", ".jpg", {"-f", "lavfi", "-i", "testsrc2=size=320x240", "-frames:v", "1"});
  CRecorder* recorder = OpenIn(3, "photos");
  ASSERT_NE(recorder, nullptr);
  CExplorerConfigEasyVCR* explorer = Explorer(recorder);
  ASSERT_NE(explorer, nullptr);
  explorer->SelectItemByPath(pictures[1]);
  ::SetFocus(explorer->GetPanelWindow());
  recorder->OnRemoteCommand(kRemoteOk, 0);
  recorder->OnRemoteCommand(kRemoteOk, -1);
  Pump();

  EXPECT_EQ(kMediaPicture, recorder->MediaItemKind());
  EXPECT_FALSE(recorder->IsMusicMode());
  EXPECT_EQ(pictures, recorder->MediaItems());
  EXPECT_EQ(1, recorder->MediaItemIndex());
  EXPECT_EQ(1, recorder->PicturesShown());
  EXPECT_FALSE(recorder->IsExplorerPanelShown()) << "the picture takes the list's place";
  EXPECT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
  EXPECT_EQ(std::vector<std::string>{"b.jpg"}, Shown(recorder));
  EXPECT_EQ("b", MainPane(recorder));

  const struct {
    int button;
    const char* shown;
  } steps[] = {{IDC_BAR_FORWARD, "c.jpg"}, {IDC_BAR_FORWARD, "a.jpg"}, {IDC_BAR_REWIND, "c.jpg"}};
  for (const auto& step : steps) {
    Tap(recorder, step.button);
    EXPECT_EQ(std::vector<std::string>{step.shown}, Shown(recorder)) << step.shown;
    EXPECT_EQ(fs::path(step.shown).stem().string(), MainPane(recorder));
  }
  ProjektInfo* movie = recorder->PlaybackProject();
  ASSERT_NE(movie, nullptr);
  EXPECT_EQ(480000, movie->pi_Size) << "a picture on its own lasts 480000 samples";
}

// The remote enters the explorer's list from the bar on its first item when
// none is selected, and on the selected one otherwise.
TEST_F(RecorderMediaPagesTest, TheRemoteEntersTheListOnItsFirstItemWhenNoneIsSelected) {
  const std::vector<std::string> songs =
      Files("songs", ".wav", {"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-ac", "2"});
  CRecorder* recorder = OpenIn(5, "songs");
  ASSERT_NE(recorder, nullptr);
  CExplorerConfigEasyVCR* explorer = Explorer(recorder);
  ASSERT_NE(explorer, nullptr);
  CJXExplorerJxtlcFileList* list = explorer->GetCurrentFileList();
  ASSERT_NE(list, nullptr);
  recorder->ShowControlsContainer(SW_SHOW);
  auto selected = [&] {
    std::vector<std::string> paths;
    for (CJX_JXTLCViewItem* item = list->GetFirstSelectedItem(); item; item = list->GetNextSelectedItem(item))
      if (CJXExplorerFileEntry* entry = list->GetItemEntry(item)) paths.push_back(entry->GetFullPath());
    return paths;
  };
  auto enterFromBack = [&] {
    ::SetFocus(::GetDlgItem(recorder->MediaBar()->m_hWnd, IDC_BAR_BACK));
    recorder->OnRemoteCommand(kRemoteUp, 0);
    recorder->OnRemoteCommand(kRemoteUp, -1);
    Pump();
  };
  for (CJX_JXTLCViewItem* item = list->GetFirstSelectedItem(); item; item = list->GetFirstSelectedItem())
    list->SelectItem(item, false, false);
  ASSERT_TRUE(selected().empty());
  enterFromBack();
  const HWND panel = explorer->GetPanelWindow();
  EXPECT_TRUE(::GetFocus() == panel || ::IsChild(panel, ::GetFocus())) << "up from Back enters the list";
  EXPECT_EQ(std::vector<std::string>{songs[0]}, selected());

  explorer->SelectItemByPath(songs[2]);
  enterFromBack();
  EXPECT_EQ(std::vector<std::string>{songs[2]}, selected()) << "a selection stays";
}

// Play on a picture list makes the folder's pictures a slide show in the
// playback movie: each picture "VidRecDefaultFotoLen" seconds after the one
// before, starting at the current one.
TEST_F(RecorderMediaPagesTest, PlayOnThePicturesMakesASlideShowOfTheFolder) {
  const std::vector<std::string> pictures =
      Files("photos", ".jpg", {"-f", "lavfi", "-i", "testsrc2=size=320x240", "-frames:v", "1"});
  ProgramSettings.VidRecDefaultFotoLen = 2;
  CRecorder* recorder = OpenIn(3, "photos");
  ASSERT_NE(recorder, nullptr);
  CExplorerConfigEasyVCR* explorer = Explorer(recorder);
  ASSERT_NE(explorer, nullptr);
  explorer->SelectItemByPath(pictures[1]);
  ::SetFocus(explorer->GetPanelWindow());
  recorder->OnRemoteCommand(kRemoteOk, 0);
  recorder->OnRemoteCommand(kRemoteOk, -1);
  Pump();
  ASSERT_EQ(kMediaPicture, recorder->MediaItemKind());
  recorder->ShowControlsContainer(SW_SHOW);
  Tap(recorder, IDC_BAR_STOP);
  EXPECT_FALSE(recorder->IsSlideShowBuilt());
  Tap(recorder, IDC_BAR_PLAY);

  EXPECT_TRUE(recorder->IsSlideShowBuilt());
  EXPECT_EQ((std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg"}), Shown(recorder));
  ProjektInfo* movie = recorder->PlaybackProject();
  ASSERT_NE(movie, nullptr);
  const int32_t length = 2 * movie->pi_Periods;
  std::vector<std::pair<int32_t, int32_t>> placed;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track)) placed.emplace_back(object->ple_StartZeit, object->ple_EndZeit);
  // Each picture lasts its seconds and fades into the next, in the folder's
  // order; the movie ends with the last one.
  ASSERT_EQ(3u, placed.size());
  EXPECT_EQ(0, placed[0].first);
  for (size_t i = 0; i < placed.size(); ++i) {
    EXPECT_EQ(length, placed[i].second - placed[i].first) << i;
    if (i > 0) EXPECT_GT(placed[i].first, placed[i - 1].first) << i;
    if (i > 0) EXPECT_LE(placed[i].first, placed[i - 1].second) << i << ": no gap";
  }
  EXPECT_EQ(placed.back().second, movie->pi_Size);
  EXPECT_FALSE(recorder->IsExplorerPanelShown());
  // The show renders at the size of the window's video area.
  RECT video{};
  recorder->GetVideoRect(&video);
  EXPECT_EQ(video.right - video.left, movie->pi_Res[0]);
  EXPECT_EQ(video.bottom - video.top, movie->pi_Res[1]);

  // A new picture length re-times the show.
  ProgramSettings.VidRecDefaultFotoLen = 3;
  recorder->ApplyPictureLength();
  placed.clear();
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track)) placed.emplace_back(object->ple_StartZeit, object->ple_EndZeit);
  ASSERT_EQ(3u, placed.size());
  EXPECT_EQ(0, placed[0].first);
  for (size_t i = 0; i < placed.size(); ++i) {
    EXPECT_EQ(3 * movie->pi_Periods, placed[i].second - placed[i].first) << i;
    if (i > 0) EXPECT_GT(placed[i].first, placed[i - 1].first) << i;
    if (i > 0) EXPECT_LE(placed[i].first, placed[i - 1].second) << i << ": no gap";
  }
  EXPECT_EQ(placed.back().second, movie->pi_Size);
}

// More than 100 pictures ask first; "Yes" keeps 100: the current picture
// and the ones after it while 100 follow, else the last 100.
TEST_F(RecorderMediaPagesTest, ASlideShowOfMoreThanAHundredPicturesKeepsAHundredWhenTheUserSaysSo) {
  const std::string picture = readerfix::FfmpegFixture(
      "media-page-tiny.jpg", {"-f", "lavfi", "-i", "testsrc2=size=32x24", "-frames:v", "1"});
  ASSERT_FALSE(picture.empty());
  fs::create_directories(Path("many"));
  std::vector<std::string> all;
  for (int i = 0; i <= 100; ++i) {
    char name[32] = {};
    std::snprintf(name, sizeof name, "/p%03d.jpg", i);
    all.push_back(Path("many") + name);
    fs::copy_file(picture, all.back(), fs::copy_options::overwrite_existing);
  }
  const struct {
    int current;
    int first, index;
  } cases[] = {{0, 0, 0}, {100, 1, 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    CRecorder* recorder = OpenIn(3, "many");
    ASSERT_NE(recorder, nullptr);
    CExplorerConfigEasyVCR* explorer = Explorer(recorder);
    ASSERT_NE(explorer, nullptr);
    explorer->SelectItemByPath(all[static_cast<size_t>(c.current)]);
    ::SetFocus(explorer->GetPanelWindow());
    recorder->OnRemoteCommand(kRemoteOk, 0);
    recorder->OnRemoteCommand(kRemoteOk, -1);
    Pump();
    ASSERT_EQ(101u, recorder->MediaItems().size());
    recorder->ShowControlsContainer(SW_SHOW);
    Tap(recorder, IDC_BAR_STOP);
    // The question has its don't-show-again choice in the program's profile.
    CProgramProfile profile;
    CProgramProfile* before = SetProgramProfile(&profile);
    // The question's first answer keeps 100 (the sound device's complaints
    // are answered too).
    ScriptedRequesters requesters;
    Tap(recorder, IDC_BAR_PLAY);
    SetProgramProfile(before);
    ASSERT_EQ(100u, recorder->MediaItems().size());
    EXPECT_EQ(all[static_cast<size_t>(c.first)], recorder->MediaItems().front());
    EXPECT_EQ(all[static_cast<size_t>(c.first + 99)], recorder->MediaItems().back());
    EXPECT_EQ(c.index, recorder->MediaItemIndex());
    EXPECT_EQ(100u, Shown(recorder).size());
    EXPECT_TRUE(recorder->IsSlideShowBuilt());
    CloseVideoRecorderWindow();
    Pump();
  }
}

// A video opened in the Videos page's list plays in the list's place: as
// the playback movie, or through the smart preview when the media settings
// say so; when it ends the next video of the folder plays.
TEST_F(RecorderMediaPagesTest, AnOpenedVideoPlaysAndTheNextOneFollowsWhenItEnds) {
  const std::vector<std::string> videos = Files(
      "videos", ".mpg", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-t", "1", "-c:v", "mpeg1video"});
  for (const int32_t smart : {0, 1}) {
    SCOPED_TRACE(smart);
    ProgramSettings.VidRecVideosUseSmartPreview = smart;
    HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
    CRecorder* recorder = OpenIn(4, "videos");
    ASSERT_NE(recorder, nullptr);
    CExplorerConfigEasyVCR* explorer = Explorer(recorder);
    ASSERT_NE(explorer, nullptr);
    explorer->SelectItemByPath(videos[0]);
    ::SetFocus(explorer->GetPanelWindow());
    recorder->OnRemoteCommand(kRemoteOk, 0);
    recorder->OnRemoteCommand(kRemoteOk, -1);
    Pump();
    EXPECT_EQ(kMediaVideo, recorder->MediaItemKind());
    EXPECT_EQ(videos, recorder->MediaItems());
    EXPECT_EQ(0, recorder->MediaItemIndex());
    auto playing = [&](size_t index) {
      if (smart) return GetCurrentPreviewFile() == videos[index];
      return Shown(recorder) == std::vector<std::string>{fs::path(videos[index]).filename().string()};
    };
    EXPECT_TRUE(playing(0));
    EXPECT_FALSE(recorder->IsExplorerPanelShown()) << "the video takes the list's place";
    EXPECT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
    EXPECT_EQ("a", MainPane(recorder));
    events::OnPlaybackEvent().Publish(PlaybackEvent{nullptr, 6});
    Wait(510);
    EXPECT_EQ(1, recorder->MediaItemIndex());
    EXPECT_TRUE(playing(1));
    EXPECT_EQ("b", MainPane(recorder));
    CloseVideoRecorderWindow();
    Pump();
  }
}

// A video the smart preview would play without its sound asks whether it
// is to be recalculated: "Yes" plays it as the playback movie, "No" plays
// it in the preview all the same. A video whose sound the preview plays
// asks nothing.
TEST_F(RecorderMediaPagesTest, AVideoThePreviewPlaysSilentAsksWhetherToRecalculateIt) {
  const std::vector<std::string> silent =
      Files("mp4", ".mp4", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-f", "lavfi", "-i",
                            "sine=frequency=440", "-t", "1", "-c:v", "mpeg4", "-c:a", "aac", "-shortest"});
  const std::vector<std::string> sounding =
      Files("mpg", ".mpg", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25", "-f", "lavfi", "-i",
                            "sine=frequency=440", "-t", "1", "-c:v", "mpeg1video", "-c:a", "mp2", "-shortest"});
  ProgramSettings.VidRecVideosUseSmartPreview = 1;
  const struct {
    const char* folder;
    const std::vector<std::string>* files;
    int answer;  // 0: no question
    bool asMovie;
  } cases[] = {{"mp4", &silent, 1, true}, {"mp4", &silent, 2, false}, {"mpg", &sounding, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(c.answer));
    HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
    // The question has its don't-show-again choice in the program's profile.
    CProgramProfile profile;
    CProgramProfile* before = SetProgramProfile(&profile);
    ScriptedRequesters requesters;
    std::vector<std::string> asked;
    const int answer = c.answer;
    const CReqOpenedHook previous = SetCReqOpenedHook([&asked, answer](CReq& req) {
      const bool question = req.m_strMessage.find("recalculated") != std::string::npos;
      if (question) asked.push_back(req.m_strMessage);
      ::PostMessage(req.GetSafeHwnd(), WM_COMMAND, question ? kReqButtonIds[answer - 1] : IDCANCEL, 0);
    });
    // The preview lays the video into the movie being edited.
    active_ = CreateNewProjekt(nullptr, 4);
    ASSERT_NE(active_, nullptr);
    CRecorder* recorder = OpenIn(4, c.folder);
    ASSERT_NE(recorder, nullptr);
    CExplorerConfigEasyVCR* explorer = Explorer(recorder);
    ASSERT_NE(explorer, nullptr);
    explorer->SelectItemByPath((*c.files)[0]);
    ::SetFocus(explorer->GetPanelWindow());
    recorder->OnRemoteCommand(kRemoteOk, 0);
    recorder->OnRemoteCommand(kRemoteOk, -1);
    Pump();
    SetCReqOpenedHook(previous);
    SetProgramProfile(before);

    EXPECT_EQ(c.answer ? 1u : 0u, asked.size());
    const std::string name = fs::path((*c.files)[0]).filename().string();
    if (c.asMovie) {
      EXPECT_EQ(std::vector<std::string>{name}, Shown(recorder)) << "the playback movie plays it";
      // The playback movie playing counts as a preview of its own once it
      // runs; the smart preview is gone.
      const uint32_t state = GetPreviewState();
      EXPECT_NE(PREVIEW_STATE_SMARTPREVIEW_RUNNING, state) << "the preview stopped";
      EXPECT_NE(PREVIEW_STATE_SMARTPREVIEW_PAUSED, state) << "the preview stopped";
      EXPECT_NE(PREVIEW_STATE_PREVIEW_PENDING, state) << "the preview stopped";
    } else {
      EXPECT_EQ((*c.files)[0], GetCurrentPreviewFile()) << "the preview plays it";
      EXPECT_TRUE(Shown(recorder).empty()) << "not the playback movie";
    }
    EXPECT_EQ(RECSTATE_PLAYBACK, recorder->GetRecorderState());
    EXPECT_EQ(0, recorder->PendingMediaWork());
    CloseVideoRecorderWindow();
    Pump();
  }
}

// A planned recording that falls due while a media page's step waits for
// the user's answer is not started under it: it waits and starts with the
// next poll after the step, and the slide show being made stops adding
// pictures once the start waits.
TEST_F(RecorderMediaPagesTest, APlannedRecordingDueDuringAMediaPagesQuestionStartsAfterIt) {
  const std::string made = readerfix::FfmpegFixture(
      "media-page-tiny.jpg", {"-f", "lavfi", "-i", "testsrc2=size=32x24", "-frames:v", "1"});
  ASSERT_FALSE(made.empty());
  fs::create_directories(Path("many"));
  for (int i = 0; i <= 100; ++i) {
    char name[32] = {};
    std::snprintf(name, sizeof name, "/p%03d.jpg", i);
    fs::copy_file(made, Path("many") + name, fs::copy_options::overwrite_existing);
  }
  auto* entry = new struct_ExtendedRecordList;
  entry->pStartTime = new CTime(now_ + 30);
  entry->pEndTime = new CTime(now_ + 90);
  entry->pszTitle = JxDupRecordString("News");
  entry->pszFileName = JxDupRecordString((Path("tv") + "/News.MPG").c_str());
  ASSERT_GE(guide_->InsertRecord(entry), 0);
  const time_t start = now_ + 30;

  CRecorder* recorder = OpenIn(3, "many");
  ASSERT_NE(recorder, nullptr);
  CExplorerConfigEasyVCR* explorer = Explorer(recorder);
  ASSERT_NE(explorer, nullptr);
  explorer->SelectItemByPath(Path("many") + "/p000.jpg");
  ::SetFocus(explorer->GetPanelWindow());
  recorder->OnRemoteCommand(kRemoteOk, 0);
  recorder->OnRemoteCommand(kRemoteOk, -1);
  Pump();
  ASSERT_EQ(101u, recorder->MediaItems().size());
  recorder->ShowControlsContainer(SW_SHOW);
  Tap(recorder, IDC_BAR_STOP);
  const std::vector<std::string> shownBefore = Shown(recorder);

  CProgramProfile profile;
  CProgramProfile* before = SetProgramProfile(&profile);
  bool asked = false, deferred = false, recordingDuringQuestion = true;
  int pending = 0;
  ScriptedRequesters requesters;
  const CReqOpenedHook previous = SetCReqOpenedHook([&](CReq& req) {
    if (req.m_strMessage.find("pictures") == std::string::npos) {
      ::PostMessage(req.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
      return;
    }
    // The recording falls due while the user reads the question.
    asked = true;
    now_ = start - 1;
    ::SendMessage(recorder->m_hWnd, WM_TIMER, TIMER_RECORD_POLL, 0);
    deferred = recorder->IsPlannedStartDeferred();
    pending = recorder->PendingMediaWork();
    recordingDuringQuestion = recorder->IsRecording();
    ::PostMessage(req.GetSafeHwnd(), WM_COMMAND, kReqButtonIds[0], 0);
  });
  Tap(recorder, IDC_BAR_PLAY);
  // The question comes once the step has looked at the pictures, which on a
  // busy machine can be after the first round of messages.
  const ::testing::AssertionResult questioned = jxtest::WaitFor(
      "the question about the pictures", [&] { return asked; },
      [&] {
        // Where the press went when no question came: the page, its list,
        // the show and the movie the window plays.
        ProjektInfo* movie = recorder->PlaybackProject();
        CVCRContainerBottomBar* bar = recorder->MediaBar();
        HWND play = bar ? ::GetDlgItem(bar->m_hWnd, IDC_BAR_PLAY) : nullptr;
        return std::string("page ") + std::to_string(recorder->CurrentPage()) + ", state " +
               std::to_string(recorder->GetRecorderState()) + ", list kind " +
               std::to_string(recorder->MediaItemKind()) + " of " + std::to_string(recorder->MediaItems().size()) +
               ", show built " + std::to_string(recorder->IsSlideShowBuilt()) + ", step pending " +
               std::to_string(recorder->PendingMediaWork()) + ", preview class " +
               std::to_string(PreviewStateClass(GetPreviewState())) + ", movie " + (movie ? "open" : "none") +
               (movie && playback::IsPlaying(movie) ? " playing" : "") + ", Play " +
               (play && ::IsWindowEnabled(play) ? "enabled" : "disabled or missing");
      },
      [] { Pump(); });
  SetCReqOpenedHook(previous);
  SetProgramProfile(before);

  ASSERT_TRUE(questioned);
  EXPECT_GT(pending, 0);
  EXPECT_TRUE(deferred) << "the start waits for the step";
  EXPECT_FALSE(recordingDuringQuestion);
  EXPECT_EQ(0, recorder->PendingMediaWork()) << "the finished step holds nothing back";
  EXPECT_EQ(shownBefore, Shown(recorder)) << "no picture was added once the start waited";
  EXPECT_FALSE(recorder->IsSlideShowBuilt());
  EXPECT_FALSE(recorder->IsRecording());
  ::SendMessage(recorder->m_hWnd, WM_TIMER, TIMER_RECORD_POLL, 0);
  Pump();
  EXPECT_TRUE(recorder->IsRecording()) << "the next poll starts the recording";
  EXPECT_FALSE(recorder->IsPlannedStartDeferred());
  EXPECT_EQ(kPageVcr, recorder->CurrentPage());
}

// A planned recording that falls due while a song plays ends the song and
// the page's list before the window turns to the VCR page and records.
TEST_F(RecorderMediaPagesTest, APlannedRecordingEndsTheSongAndTheListBeforeItStarts) {
  const std::vector<std::string> songs =
      Files("songs", ".wav", {"-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-ac", "2"});
  auto* entry = new struct_ExtendedRecordList;
  entry->pStartTime = new CTime(now_ + 30);
  entry->pEndTime = new CTime(now_ + 90);
  entry->pszTitle = JxDupRecordString("News");
  entry->pszFileName = JxDupRecordString((Path("tv") + "/News.MPG").c_str());
  ASSERT_GE(guide_->InsertRecord(entry), 0);
  const time_t start = now_ + 30;
  active_ = CreateNewProjekt(nullptr, 4);
  ASSERT_NE(active_, nullptr);
  ScriptedRequesters requesters;
  CRecorder* recorder = OpenIn(5, "songs");
  ASSERT_NE(recorder, nullptr);
  CExplorerConfigEasyVCR* explorer = Explorer(recorder);
  ASSERT_NE(explorer, nullptr);
  explorer->SelectItemByPath(songs[0]);
  ::SetFocus(explorer->GetPanelWindow());
  recorder->OnRemoteCommand(kRemoteOk, 0);
  recorder->OnRemoteCommand(kRemoteOk, -1);
  Pump();
  ASSERT_EQ(songs, recorder->MediaItems());
  ASSERT_EQ(songs[0], GetCurrentPreviewFile()) << "the song is played";

  now_ = start - 1;
  ::SendMessage(recorder->m_hWnd, WM_TIMER, TIMER_RECORD_POLL, 0);
  Pump();
  EXPECT_TRUE(recorder->IsRecording());
  EXPECT_EQ(kPageVcr, recorder->CurrentPage());
  EXPECT_EQ(PREVIEW_STATECLASS_NONE, PreviewStateClass(GetPreviewState())) << "the song ended";
  EXPECT_TRUE(recorder->MediaItems().empty()) << "the page's list went with it";
}

// A picture opened on the Photos page shows in the window's picture area
// (the program's picture loading in place), as a video's frames do.
TEST_F(RecorderMediaPagesTest, AnOpenedPictureShowsInThePictureArea) {
  const std::vector<std::string> pictures =
      Files("photos", ".jpg", {"-f", "lavfi", "-i", "testsrc2=size=320x240", "-frames:v", "1"});
  InstallServices(kAllServices);
  CRecorder* recorder = OpenIn(3, "photos");
  ASSERT_NE(recorder, nullptr);
  CExplorerConfigEasyVCR* explorer = Explorer(recorder);
  ASSERT_NE(explorer, nullptr);
  explorer->SelectItemByPath(pictures[1]);
  ::SetFocus(explorer->GetPanelWindow());
  recorder->OnRemoteCommand(kRemoteOk, 0);
  recorder->OnRemoteCommand(kRemoteOk, -1);
  Pump();
  ASSERT_EQ(std::vector<std::string>{"b.jpg"}, Shown(recorder));
  ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const QImage window = JxReadWindowPixels(recorder->m_hWnd, true);
  const RECT picture = recorder->GetPictureRect();
  ASSERT_GT(picture.right - picture.left, 40);
  // The picture's coloured bars cover the area; without it the area is black
  // with "No signal" in its middle.
  int lit = 0, all = 0;
  for (int y = picture.top + 40; y < picture.bottom; y += 7)
    for (int x = picture.left; x < picture.right; x += 7, ++all)
      if (QColor(window.pixel(x, y)).value() > 60) ++lit;
  EXPECT_GT(lit, all * 3 / 4) << lit << " of " << all;
}

// A media page has one row to go back, forward and up with the folder's
// path: the window's own, above the explorer's panel, which shows no browse
// buttons or path box of its own.
TEST_F(RecorderMediaPagesTest, AMediaPageGoesBackForwardAndUpInOneRowWithOnePath) {
  Files("songs", ".wav", {"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-ac", "2"});
  fs::create_directories(Path("pictures"));
  for (const int32_t mode : {3, 5}) {
    SCOPED_TRACE(mode);
    CRecorder* recorder = OpenIn(mode, mode == 3 ? "pictures" : "songs");
    ASSERT_NE(recorder, nullptr);
    CExplorerConfigEasyVCR* explorer = Explorer(recorder);
    ASSERT_NE(explorer, nullptr);
    // The window's row: Prev, Next, Up and the path's title.
    for (const int id : {7108, 7109, 7042, 7110}) {
      HWND item = ::GetDlgItem(recorder->m_hWnd, id);
      EXPECT_TRUE(item && ::IsWindowVisible(item)) << id;
    }
    // The panel shows no control that goes back, forward or up, or shows
    // the path.
    ASSERT_NE(explorer->GetMainWindow(), nullptr);
    for (const char* name :
         {"IDC_BTN_EXPBROWSEPREV", "IDC_BTN_EXPBROWSENEXT", "IDC_BTN_EXPBROWSEUP", "IDC_CBB_EXPPATH"}) {
      DesignerControlInfo info;
      const bool found = explorer->GetMainWindow()->FindControlInfo(name, &info) >= 0;
      EXPECT_FALSE(found && info.window && ::IsWindowVisible(info.window)) << name;
    }
    CloseVideoRecorderWindow();
    Pump();
  }
}

// The songs' list fills the place the window gives it: after the window
// changes size the list lies over the panel's new place and its columns
// span the list's width, the name taking what the others leave.
TEST_F(RecorderMediaPagesTest, TheSongsListFillsItsPlaceAsTheWindowChangesSize) {
  Files("songs", ".wav", {"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-ac", "2"});
  CRecorder* recorder = OpenIn(5, "songs");
  ASSERT_NE(recorder, nullptr);
  CExplorerConfigEasyVCR* explorer = Explorer(recorder);
  ASSERT_NE(explorer, nullptr);
  CJXExplorerJxtlcFileList* list = explorer->GetCurrentFileList();
  ASSERT_TRUE(list && list->GetView());
  ASSERT_FALSE(explorer->IsThumbnailMode());
  const HWND view = list->GetView()->GetControlWindow();
  const struct {
    int width, height;
  } kSizes[] = {{1200, 950}, {870, 760}, {1000, 800}};
  for (const auto& size : kSizes) {
    ::SetWindowPos(recorder->m_hWnd, nullptr, 0, 0, size.width, size.height, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    RECT panel{}, shown{}, client{};
    ::GetWindowRect(explorer->GetPanelWindow(), &panel);
    ::GetWindowRect(view, &shown);
    ::GetClientRect(view, &client);
    EXPECT_LE(panel.right - shown.right, 10) << size.width << ": the list reaches the panel's right edge";
    EXPECT_LE(panel.bottom - shown.bottom, 10) << size.width << ": and its foot";
    std::string ids, widths, names;
    list->GetView()->GetColumnStrings(&ids, &widths, &names);
    int sum = 0, first = -1;
    for (size_t at = 0; at <= widths.size();) {
      const size_t comma = std::min(widths.find(',', at), widths.size());
      const int w = std::atoi(widths.substr(at, comma - at).c_str());
      if (first < 0 && w > 0) first = w;
      sum += w;
      at = comma + 1;
    }
    // The rows' area: the window less the scroll bar beside the rows.
    const RECT rows = list->GetView()->GetControlRect();
    EXPECT_LT(rows.right - rows.left, client.right - client.left) << size.width;
    EXPECT_EQ(rows.right - rows.left, sum) << size.width << ": " << widths;
    EXPECT_EQ(rows.right - rows.left - 397, first) << size.width << ": the name column takes the rest";
    EXPECT_EQ(3, explorer->GetItemCount(list)) << "a layout alone reads nothing again";
  }
}

// A folder of more songs than the list shows: the skin's vertical bar stands
// beside the rows, and the columns laid out to fill reach the bar's edge and
// no further, so the horizontal bar has nothing to scroll: it stands at rest,
// its thumb filling its track, and neither its arrow nor its end moves the
// columns.
TEST_F(RecorderMediaPagesTest, TheColumnsFillingTheListEndAtTheVerticalBarWithNothingToScrollSideways) {
  const std::vector<std::string> songs =
      Files("songs", ".wav", {"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-ac", "2"});
  for (int i = 0; i < 60; ++i) fs::copy_file(songs[0], Path("songs") + "/song " + std::to_string(i) + ".wav");
  CRecorder* recorder = OpenIn(5, "songs");
  ASSERT_NE(recorder, nullptr);
  CExplorerConfigEasyVCR* explorer = Explorer(recorder);
  ASSERT_NE(explorer, nullptr);
  CJXExplorerJxtlcFileList* list = explorer->GetCurrentFileList();
  ASSERT_TRUE(list && list->GetView() && list->GetView()->GetControl());
  ASSERT_FALSE(explorer->IsThumbnailMode());
  ASSERT_EQ(63, explorer->GetItemCount(list));
  CJX_JXTLCView* view = list->GetView();
  const HWND control = view->GetControlWindow();
  const HWND vertical = view->GetControl()->GetScrollBar(1);
  const HWND horizontal = view->GetControl()->GetScrollBar(0);
  CJXTreeListHeader* header = view->GetControl()->GetHeader();
  ASSERT_TRUE(vertical && horizontal && header && header->GetSafeHwnd());
  for (const int width : {1100, 900}) {
    SCOPED_TRACE(width);
    ::SetWindowPos(recorder->m_hWnd, nullptr, 0, 0, width, 760, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    explorer->RefreshLayout(false);
    Pump();
    SCROLLINFO down{sizeof down, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(vertical, SB_CTL, &down));
    ASSERT_GT(down.nMax - down.nMin + 1, static_cast<int>(down.nPage)) << "more rows than the list shows";
    const treelist_test::SkinnedBar bar = treelist_test::ReadSkinnedBar(view, 1);
    ASSERT_TRUE(bar.shown) << "the skin's bar stands beside the rows";
    SCROLLINFO across{sizeof across, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(horizontal, SB_CTL, &across));
    EXPECT_LE(across.nMax - across.nMin + 1, static_cast<int>(across.nPage)) << "nothing to scroll sideways";
    const treelist_test::SkinnedBar foot = treelist_test::ReadSkinnedBar(view, 0);
    ASSERT_TRUE(foot.shown) << "the horizontal bar stands at rest";
    EXPECT_EQ(foot.thumbLength, foot.Length(false)) << "its thumb fills its track";
    // The rows' area in screen points, and the last column's right edge.
    RECT rows = view->GetControlRect();
    ::MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&rows), 2);
    const int columns = static_cast<int>(::SendMessage(header->GetSafeHwnd(), HDM_GETITEMCOUNT, 0, 0));
    ASSERT_EQ(5, columns);
    RECT last{};
    ASSERT_TRUE(::SendMessage(header->GetSafeHwnd(), HDM_GETITEMRECT, columns - 1, reinterpret_cast<LPARAM>(&last)));
    ::MapWindowPoints(header->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&last), 2);
    RECT track = bar.track;
    ::MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&track), 2);
    EXPECT_LE(rows.right, track.left) << "the rows stand beside the vertical bar";
    // The header stands a pixel left of the rows, under the list's frame.
    EXPECT_LE(last.right, rows.right) << "the last column ends within the rows' area";
    EXPECT_GE(last.right, rows.right - 1) << "and the columns fill it";
    // The horizontal bar's right arrow and its end move nothing.
    JxClickClient(control, treelist_test::MiddleOf(foot.second));
    ::SendMessage(control, WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0), reinterpret_cast<LPARAM>(horizontal));
    Pump();
    RECT after{};
    ASSERT_TRUE(::SendMessage(header->GetSafeHwnd(), HDM_GETITEMRECT, columns - 1, reinterpret_cast<LPARAM>(&after)));
    ::MapWindowPoints(header->GetSafeHwnd(), nullptr, reinterpret_cast<POINT*>(&after), 2);
    EXPECT_EQ(last.right, after.right) << "the columns stay where they are";
  }
}

// The songs' list shown again reads its folder again: a song added meanwhile
// is listed, and the song the list was on stays its focus.
TEST_F(RecorderMediaPagesTest, TheSongsListShownAgainListsASongAddedMeanwhile) {
  const std::vector<std::string> songs =
      Files("songs", ".wav", {"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-ac", "2"});
  CRecorder* recorder = OpenIn(5, "songs");
  ASSERT_NE(recorder, nullptr);
  CExplorerConfigEasyVCR* explorer = Explorer(recorder);
  ASSERT_NE(explorer, nullptr);
  CJXExplorerJxtlcFileList* list = explorer->GetCurrentFileList();
  ASSERT_NE(list, nullptr);
  list->SelectItem(list->FindItemByPath(songs[2]), true, false);
  const std::string added = Path("songs") + "/d.wav";
  fs::copy_file(songs[0], added);
  ASSERT_EQ(nullptr, list->FindItemByPath(added)) << "nothing read the folder yet";
  // The page shows its list again where it stands (as the bar's Back does
  // when the list was not shown).
  recorder->ShowExplorerPage("");
  Pump();
  ASSERT_EQ(list, explorer->GetCurrentFileList());
  EXPECT_NE(nullptr, list->FindItemByPath(added));
  EXPECT_EQ(4, explorer->GetItemCount(list));
  CJXExplorerFileEntry* focused = list->GetItemEntry(list->GetFocusItem());
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(songs[2], focused->GetFullPath());
}

}  // namespace
