// What the application shell answers the lower libraries as the services
// wire it: the changed movies are saved before the computer shuts down, the
// sound renders and the copy names ask for their file names in the file
// dialog, and Space on an older skinned control plays the current project.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/progress/ShutDownComputer.h"
#include "app/services/InstallServices.h"
#include "app/services/ShellWiring.h"
#include "arranger/view/DrawModeTable.h"
#include "audio/output/AudioServices.h"
#include "audio/output/BlockRenderer.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/WaveOutFeed.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/files/CopyNames.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/ShellHelpers.h"
#include "core/system/Requesters.h"
#include "core/system/SystemFunctions.h"
#include "audio/preview/PreviewServices.h"
#include "core/text/ResString.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/legacy/LegacyControlServices.h"
#include "gui/legacy/LegacySkinServices.h"
#include "gui/legacy/SkinTables.h"
#include "gui/legacy/menu/MenuCommandFilter.h"
#include "gui/legacy/requester/CReq.h"
#include "core/memory/EditModes.h"
#include "core/memory/MinList.h"
#include "model/edit/BlockOperations.h"
#include "model/media/MovieBackup.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/ObjectDrag.h"
#include "model/records/Lookups.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"
#include "platform/mfc/View.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/SystemPower.h"
#include "records/Projekt.h"
#include "support/TestSupport.h"
#include "video/geometry/AspectRatio.h"
#include "video/bitmaps/dib/DibServices.h"

namespace {

class RecordingPower : public IJxSystemPower {
 public:
  BOOL ExitWindows(UINT flags, DWORD reason) override {
    calls.emplace_back(flags, reason);
    return TRUE;
  }
  std::vector<std::pair<UINT, DWORD>> calls;
};

// The movie's own view, without a window.
class StandInView : public CView {
 public:
  void OnDraw(CDC*) override {}
};

class ShellWiring : public testing::Test {
 protected:
  void SetUp() override {
    // The window services set the process-wide GUI option word and the
    // product tips' services (which refuse every tip while the program's
    // settings say tips are off); both are put back after the test.
    tips_ = GetProductToolTipServices();
    JxUsePresenter(JxPresenterKind::Null);
    ASSERT_EQ(1, InitProgramBase());
    guiOptions_ = GetGuiOptions();
    InstallServices();
    InstallWindowServices();
    folder_ = jxtest::ScratchDir("shell-wiring");
  }
  void TearDown() override {
    if (PlaybackIsPlaying) StopPlayback(0);
    ClearCurrentProject();
    SetCReqOpenedHook(nullptr);
    JxClearFileDialogLog();
    for (ProjektInfo* movie : movies_) DeleteProjekt(movie);
    FreeProgramBase();
    JxDestroyThreadWindows();
    SetGuiOptions(guiOptions_);
    SetProductToolTipServices(tips_);
  }
  int guiOptions_ = 0;
  ProductToolTipServices tips_;
  // A movie of one second on one track; in a view when `shown`, saved
  // before under `name` when it has one, and changed `changes` times since.
  ProjektInfo* Movie(const char* name, bool shown, int changes) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 1;
    params.npp_FileName = name[0] ? name : "New movie.LRF";
    const std::string dir = folder_.string() + "/";
    params.npp_DirName = dir.c_str();
    params.npp_Sample.sp_Length = 48000;
    ProjektInfo* movie = CreateProjekt(&params, CPF_NO_OVERVIEWS);
    if (!movie) return nullptr;
    movies_.push_back(movie);
    SetHasProjektFile(movie, name[0] != 0);
    SetProjektChangeCount(movie, changes);
    static StandInView view;
    if (shown) movie->pi_BexView = static_cast<CView*>(&view);
    return movie;
  }
  bool Saved(const char* name) const { return std::filesystem::exists(folder_ / name); }

  std::filesystem::path folder_;
  std::vector<ProjektInfo*> movies_;
};

TEST_F(ShellWiring, AShutDownAfterTheJobSavesEveryChangedMovieShownInAView) {
  ProjektInfo* changed = Movie("Holiday.LRF", true, 2);
  ProjektInfo* unchanged = Movie("Garden.LRF", true, 0);
  ProjektInfo* hidden = Movie("Hidden.LRF", false, 1);
  ProjektInfo* fresh = Movie("", true, 1);
  ASSERT_TRUE(changed && unchanged && hidden && fresh);
  // The never-saved movie asks for its file.
  const std::string freshPath = (folder_ / "Birthday.LRF").string();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {freshPath}}});
  SetCReqOpenedHook([](CReq& req) {
    HWND yes = GetDlgItem(req.GetSafeHwnd(), 197);
    RECT r{};
    GetClientRect(yes, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    PostMessage(yes, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(yes, WM_LBUTTONUP, 0, at);
  });
  RecordingPower power;
  IJxSystemPower* before = JxSetSystemPower(&power);
  EXPECT_TRUE(ShutDownComputer(FALSE, 0));
  JxSetSystemPower(before);

  EXPECT_TRUE(Saved("Holiday.LRF"));
  EXPECT_EQ(0, GetProjektChangeCount(changed));
  EXPECT_TRUE(Saved("Birthday.LRF"));
  EXPECT_EQ(0, GetProjektChangeCount(fresh));
  EXPECT_FALSE(Saved("Garden.LRF")) << "an unchanged movie is not written";
  EXPECT_FALSE(Saved("Hidden.LRF")) << "a movie without a view of its own is not written";
  EXPECT_EQ(1, GetProjektChangeCount(hidden));
  ASSERT_EQ(1u, JxFileDialogLog().size());
  EXPECT_TRUE(JxFileDialogLog()[0].save);
  EXPECT_EQ((std::vector<std::pair<UINT, DWORD>>{{EWX_POWEROFF, 4}}), power.calls);
}

TEST_F(ShellWiring, TheSoundRendersAskForTheirFileNamesInTheFileDialog) {
  struct Case {
    const char* title;
    bool save;
  };
  for (const Case& c : {Case{"Export movie...", true}, Case{"File name for MIX file...", true},
                        Case{"File name for wave file", false}}) {
    SCOPED_TRACE(c.title);
    JxClearFileDialogLog();
    const std::string chosen = (folder_ / "Chosen.WAV").string();
    JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {chosen}}, JxFileDialogAnswer{false, {}}});
    std::string path = (folder_ / "Holiday mix.WAV").string();
    ASSERT_TRUE(AudioShowFileDialog(c.title, kWaveFileFilter, &path));
    EXPECT_EQ(chosen, path);
    std::string cancelled = path;
    EXPECT_FALSE(AudioShowFileDialog(c.title, kWaveFileFilter, &cancelled)) << "cancel chooses nothing";
    const std::vector<JxFileDialogShown> log = JxFileDialogLog();
    ASSERT_EQ(2u, log.size());
    const JxFileDialogShown& shown = log[0];
    EXPECT_EQ(c.title, shown.title);
    EXPECT_EQ(c.save, shown.save);
    EXPECT_EQ(folder_.string(), shown.initialDir);
    EXPECT_EQ("Holiday mix.WAV", shown.file);
  }
}

TEST_F(ShellWiring, TheSeparateOriginalAudioOfAVideoIsNamedInTheFileDialog) {
  ScriptedRequesters requesters;
  requesters.QueueAnswer(2);  // choose a name of one's own
  const std::string chosen = (folder_ / "Concert sound.WAV").string();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {chosen}}});
  char path[MAX_PATH] = {};
  std::snprintf(path, sizeof path, "%s/Concert.WAV", folder_.string().c_str());
  EXPECT_EQ(0, ChooseOriginalAudioFileName(path, "/media/Concert.MPG", true, 0));
  EXPECT_EQ(chosen, path);
  ASSERT_EQ(1u, requesters.Shown().size());
  ASSERT_EQ(1u, JxFileDialogLog().size());
  EXPECT_EQ(GetResString(3920), JxFileDialogLog()[0].title);
  EXPECT_EQ(folder_.string(), JxFileDialogLog()[0].initialDir);
  EXPECT_EQ("Concert", JxFileDialogLog()[0].file);
}

// The main frame's part in playback: the sound device's returned buffers
// come to it, and it hands them to the playback.
LRESULT ReturnedBuffersFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == MM_WOM_DONE) return OnWaveOutDone(wParam, lParam);
  return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(ShellWiring, SpaceOnAnOlderSkinnedControlPlaysAndStopsTheCurrentProject) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ReturnedBuffersFrame;
  wc.lpszClassName = "JxTestReturnedBuffersFrame";
  RegisterClass(&wc);
  static HWND frame = nullptr;
  frame = CreateWindowEx(0, wc.lpszClassName, "frame", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, frame);
  PlaybackOutputServices output = GetPlaybackOutputServices();
  const PlaybackOutputServices saved = output;
  output.mainFrame = [] { return frame; };
  SetPlaybackOutputServices(output);
  EXPECT_FALSE(ToggleCurrentPlayback()) << "nothing to play without a current project";
  ProjektInfo* movie = Movie("Holiday.LRF", true, 0);
  ASSERT_NE(nullptr, movie);
  SetCurrentProject(movie);
  ASSERT_EQ(movie, GetCurrentProject());
  EXPECT_TRUE(ToggleCurrentPlayback());
  EXPECT_TRUE(PlaybackIsPlaying);
  EXPECT_TRUE(ToggleCurrentPlayback());
  EXPECT_FALSE(PlaybackIsPlaying);
  // Closed, the unit takes back the buffers the device still held.
  CloseAllPlayUnits();
  SetPlaybackOutputServices(saved);
  DestroyWindow(frame);
}

void Click(CReq& req, int id) {
  HWND item = GetDlgItem(req.GetSafeHwnd(), id);
  RECT r{};
  GetClientRect(item, &r);
  const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
  PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessage(item, WM_LBUTTONUP, 0, at);
}

TEST_F(ShellWiring, TheUpdateReminderTickedAwayIsNotAskedAgain) {
  jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName,
                        "[Update]\r\nLastCheckDay=1\r\nLastCheckMonth=1\r\nLastCheckYear=2026\r\n"
                        "UpdateInterval=30\r\n");
  auto profile = std::make_unique<CProgramProfile>();
  CProgramProfile* before = SetProgramProfile(profile.get());
  std::vector<std::string> asked;
  SetCReqOpenedHook([&asked](CReq& req) {
    char text[512] = {};
    GetWindowText(GetDlgItem(req.GetSafeHwnd(), 1026), text, sizeof text);
    asked.push_back(text);
    Click(req, 1026);  // "Don't show this message again"
    Click(req, 399);   // "Continue"
  });
  EXPECT_TRUE(CheckUpdateReminderAt(2026, 3, 1).asked);
  ASSERT_EQ(1u, asked.size()) << "asked with the box that hides it for good";
  EXPECT_EQ(GetResString(183), asked[0]);
  EXPECT_NE(std::string::npos, jxtest::ReadFileText(jxtest::HomeDir() / kProgramIniName).find("CheckAutoupdateOnStart=2"));
  // Its interval later: the kept answer, nothing shown.
  EXPECT_TRUE(CheckUpdateReminderAt(2026, 6, 1).asked);
  EXPECT_EQ(1u, asked.size());
  SetProgramProfile(before);
}

TEST_F(ShellWiring, TheLockSwitchesOfTheProgramOptionsHoldBackTheHeldObjectsOfADrag) {
  ProjektInfo* movie = Movie("Holiday.LRF", false, 0);
  ASSERT_NE(nullptr, movie);
  ASSERT_GE(movie->pi_SampleInfos, 1);
  SampleInfo* track = FirstTrack(movie);
  SampleParams params;
  InitSampleParams(&params);
  params.sp_Flags = SF_MOVIE_TRACK;
  params.sp_Length = 10;
  SampleInfo* source = CreateSample(nullptr, &params, nullptr, false);
  ASSERT_NE(nullptr, source);
  source->si_Kind = SF_WAVE;
  source->si_Channels = 1;
  source->si_Length = 1000000;
  auto add = [&](int32_t start, int32_t end, bool held) {
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_StartZeit = start;
    object->ple_EndZeit = object->ple_TempEndZeit = end;
    object->ple_StartSample = object->ple_OrigStartSample = 0;
    object->ple_EndSample = object->ple_OrigEndSample = end - start;
    object->ple_SourceSample = source;
    object->ple_Flags |= PLE_SELECTED | (held ? PLE_HOLD : 0u);
    LockSample(source);
    AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
    return object;
  };
  PlayListEntry* free = add(1000, 2000, false);
  PlayListEntry* held = add(5000, 6000, true);
  const uint32_t mouseMode = CurrentMouseMode;
  CurrentMouseMode = EDITMODE_SINGLE;
  SampleBase->sb_EditMode = 0;
  const uint32_t options = InitialSettings.flags;
  auto drag = [&](int32_t delta) {
    int32_t dt = delta, dtrack = 0;
    ClearEditModeSwitches();
    ApplyObjectDrag(movie, movie, &dt, &dtrack, free, 0, 0);
  };
  InitialSettings.flags = options | LOCK_MOVES;
  drag(500);
  EXPECT_EQ(1500, free->ple_StartZeit);
  EXPECT_EQ(5000, held->ple_StartZeit) << "the held object stays while moves are locked";
  InitialSettings.flags = options & ~(LOCK_MOVES | LOCK_VOLUME | LOCK_FADES | LOCK_TRIMS);
  drag(500);
  EXPECT_EQ(2000, free->ple_StartZeit);
  EXPECT_EQ(5500, held->ple_StartZeit) << "unlocked, it moves with the others";
  InitialSettings.flags = options;
  CurrentMouseMode = mouseMode;
  DeleteProjekt(movie);
  movies_.clear();
  DeleteSample(nullptr, source);
}

TEST_F(ShellWiring, BeforeABurnThePreviewProjectIsLetGoAndTheUnusedMediaProjectsClose) {
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = "Concert.HDP";
  const std::string dir = folder_.string() + "/";
  params.npp_DirName = dir.c_str();
  params.npp_Sample.sp_Length = 48000;
  ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  ASSERT_NE(nullptr, media);
  const int32_t before = SampleBase->sb_ProjektCount;
  ASSERT_GE(before, 1);
  ASSERT_TRUE(preview::SetPreviewProject(media));
  ASSERT_EQ(media, preview::GetPreviewProject());
  EndPreviewsAndCloseAllProjekts();
  EXPECT_EQ(nullptr, preview::GetPreviewProject());
  EXPECT_EQ(before - 1, SampleBase->sb_ProjektCount) << "the media project no one uses is closed";
}

}  // namespace

namespace {

// What the shell lends the lower libraries beside its windows: the free
// space of a render's target, the program font, the draw mode the menus
// hold commands back by, and the open movies of a disc project's backup.
TEST_F(ShellWiring, ARenderIntoAFolderNotMadeYetSeesTheFreeSpaceOfItsVolume) {
  const std::string later = (folder_ / "not made yet" / "Mix.WAV").string();
  EXPECT_GT(AudioFreeDiskBytes(later.c_str()), 0);
  EXPECT_GT(AudioFreeDiskBytes((folder_ / "Mix.WAV").string().c_str()), 0);
  EXPECT_EQ(-1, AudioFreeDiskBytes(""));
}

TEST_F(ShellWiring, TheProgramBaseNamesTheProgramFontThatTheBitmapsDrawWith) {
  FreeProgramBase();
  ASSERT_EQ(1, InitProgramBase());
  // Without the font library's own face the program draws in Arial.
  EXPECT_STREQ("Arial", SampleBase->sb_ProgramFontName);
  EXPECT_STREQ("Arial", GetDisplayFontName(0));
  EXPECT_STREQ(SampleBase->sb_ProgramFontName, GetDisplayFontName());
}

TEST_F(ShellWiring, TheMenusHoldBackTheCommandsTheActiveMoviesDrawModeLocks) {
  const uint64_t entry = GetDrawModeEntry(0);
  struct Case {
    bool movie;
    uint64_t entry;
    bool unlock, lock;  // 33507 (offered while locked), 34679 (offered while unlocked)
  };
  for (const Case& c : {Case{false, entry | 0x100, true, true}, Case{true, entry | 0x100, true, false},
                        Case{true, entry & ~uint64_t{0x100}, false, true}}) {
    SCOPED_TRACE(testing::Message() << c.movie << " " << c.entry);
    SetDrawModeEntry(0, c.entry);
    ProjektInfo* movie = c.movie ? Movie("Holiday.LRF", true, 0) : nullptr;
    if (movie) movie->pi_DrawMode = 0;
    EXPECT_EQ(c.unlock, IsMenuCommandAvailable(33507));
    EXPECT_EQ(c.lock, IsMenuCommandAvailable(34679));
    if (movie) {
      movies_.pop_back();
      DeleteProjekt(movie);
    }
  }
  SetDrawModeEntry(0, entry);
}

TEST_F(ShellWiring, ADiscProjectsBackupTakesEveryMovieOpenInAView) {
  ASSERT_TRUE(Movie("Holiday.LRF", true, 0) && Movie("Garden.LRF", true, 1) && Movie("Hidden.LRF", false, 0));
  static std::string target;
  target = (folder_ / "backup").string();
  std::filesystem::create_directories(target);
  CopyNameServices names = GetCopyNameServices();
  const CopyNameServices saved = names;
  names.saveDiscProjekt = [] { return true; };
  names.discProjektPath = []() -> const char* { return nullptr; };
  names.chooseFolder = [](int, int, const char*, char* chosen) {
    std::snprintf(chosen, MAX_PATH, "%s", target.c_str());
    return true;
  };
  SetCopyNameServices(names);
  const HRESULT result = BackupDiscProjectInteractive();
  SetCopyNameServices(saved);
  EXPECT_EQ(S_OK, result);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(target) / "Holiday.LRF"));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(target) / "Garden.LRF"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(target) / "Hidden.LRF"))
      << "a movie without a view of its own is no open movie";
}

}  // namespace

namespace {

// A mono 16-bit wave file of `frames` silent frames at 48 kHz.
void WriteSilentWave(const std::filesystem::path& path, uint32_t frames) {
  std::vector<uint8_t> bytes;
  auto put = [&](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  auto tag = [&](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
  tag("RIFF");
  put(36 + frames * 2, 4);
  tag("WAVE");
  tag("fmt ");
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(48000, 4);
  put(96000, 4);
  put(2, 2);
  put(16, 2);
  tag("data");
  put(frames * 2, 4);
  bytes.resize(bytes.size() + frames * 2, 0);
  jxtest::WriteFileBytes(path, bytes);
}

// The sound files of a disc's video in the media folder: a wave file there
// is opened as the video's sound; one of another length takes the name, and
// the next free name is the first lettered one.
TEST_F(ShellWiring, TheSoundOfADiscVideoIsOpenedOrGetsTheNextLetteredName) {
  char before[MAX_PATH] = {};
  GetProgramFolder(kFolderSampleData, nullptr, before, MAX_PATH, 0);
  const std::string media = folder_.string() + "/";
  ASSERT_EQ(S_OK, SetProgramFolder(kFolderSampleData, nullptr, media.c_str()));
  WriteSilentWave(folder_ / "clip.WAV", 4800);
  char out[kProjektPathSize] = {};
  ProjektInfo* sound = FindOrOpenHDPProjekt("/cd/clip.mpg", -1, out);
  ASSERT_NE(nullptr, sound);
  EXPECT_EQ(media + "clip.WAV", std::string(out));
  EXPECT_EQ(4800, sound->pi_Size);
  EXPECT_TRUE(sound->pi_Flags & PF_FILES_NOT_OWN) << "the files are not the project's own";
  // The opened project now holds the name: the next look-ups go on to the
  // lettered names, the wave of the asked length is opened there, and past
  // it the first free name is given back.
  struct Case {
    int32_t size;
    const char* name;
    bool found;
  };
  WriteSilentWave(folder_ / "clipA.WAV", 100);
  for (const Case& c : {Case{100, "clipA.WAV", true}, Case{7, "clipB.WAV", false}}) {
    SCOPED_TRACE(c.size);
    ProjektInfo* found = FindOrOpenHDPProjekt("/cd/clip.mpg", c.size, out);
    EXPECT_EQ(media + c.name, std::string(out));
    ASSERT_EQ(c.found, found != nullptr);
    if (found) EXPECT_EQ(c.size, found->pi_Size);
  }
  while (MinNode* node = GetHead(&SampleBase->sb_ProjektList)) DeleteProjekt(reinterpret_cast<ProjektInfo*>(node));
  SetProgramFolder(kFolderSampleData, nullptr, before);
}

// When every lettered name would pass the longest path, the user names the
// wave file in the file dialog: an open dialog titled "File name for wave
// file", in the media folder with the first name; Cancel gives no name.
TEST_F(ShellWiring, WhenTheLetteredNamesRunOutTheWaveFileIsNamedInTheFileDialog) {
  char before[MAX_PATH] = {};
  GetProgramFolder(kFolderSampleData, nullptr, before, MAX_PATH, 0);
  const std::string media = folder_.string() + "/";
  ASSERT_EQ(S_OK, SetProgramFolder(kFolderSampleData, nullptr, media.c_str()));
  // The first name is as long as a path may be: no letter fits behind it.
  const std::string base(kProjektPathSize - 1 - media.size() - 4, 'c');
  ASSERT_LT(base.size(), 250u);
  WriteSilentWave(folder_ / (base + ".WAV"), 4800);
  const std::string chosen = (folder_ / "Chosen.WAV").string();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {chosen}}, JxFileDialogAnswer{false, {}}});
  const std::string video = "/cd/" + base + ".mpg";
  char out[kProjektPathSize] = {};
  EXPECT_EQ(nullptr, FindOrOpenHDPProjekt(video.c_str(), 7, out));
  EXPECT_EQ(chosen, std::string(out));
  ASSERT_EQ(1u, JxFileDialogLog().size());
  EXPECT_EQ(GetResString(383), JxFileDialogLog()[0].title);
  EXPECT_FALSE(JxFileDialogLog()[0].save);
  EXPECT_EQ(folder_.string(), JxFileDialogLog()[0].initialDir);
  EXPECT_EQ(base + ".WAV", JxFileDialogLog()[0].file);
  EXPECT_EQ(nullptr, FindOrOpenHDPProjekt(video.c_str(), 7, out));
  EXPECT_STREQ("", out) << "cancelled";
  while (MinNode* node = GetHead(&SampleBase->sb_ProjektList)) DeleteProjekt(reinterpret_cast<ProjektInfo*>(node));
  SetProgramFolder(kFolderSampleData, nullptr, before);
}

// The sound a video's import kept beside it is found under the side name
// of the video's name with its last letter taken off.
TEST_F(ShellWiring, AVideosSoundIsFoundUnderTheSideNameOfItsShortenedName) {
  const std::string dir = folder_.string() + "/";
  const std::string video = dir + "holidayX.mpg";
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_FileName = "holiday_mpg.HDP";
  params.npp_DirName = dir.c_str();
  params.npp_Sample.sp_Length = 48000;
  ProjektInfo* sound = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  ASSERT_NE(nullptr, sound);
  sound->pi_Flags |= PF_EXTRACTED_AUDIO;
  std::snprintf(sound->pi_ParentVideoFilePath, sizeof sound->pi_ParentVideoFilePath, "/elsewhere/holidayX.mpg");
  EXPECT_EQ(sound, FindAudioProjektForVideo(video.c_str(), nullptr, nullptr, false));
  // Only the sound of a video of that name counts.
  std::snprintf(sound->pi_ParentVideoFilePath, sizeof sound->pi_ParentVideoFilePath, "/elsewhere/garden.mpg");
  EXPECT_EQ(nullptr, FindAudioProjektForVideo(video.c_str(), nullptr, nullptr, false));
  DeleteProjekt(sound);
}

}  // namespace

namespace {

// Without a movie given, the preview size of a movie follows playback's
// current project: a preview arrangement is never shown at reduced
// precision, another movie is.
TEST_F(ShellWiring, ThePreviewSizeOfNoMovieGivenIsThatOfTheCurrentProject) {
  const int32_t precision = ProgramSettings.RealtimePrecision;
  ProgramSettings.RealtimePrecision = 0;
  ProjektInfo* movie = Movie("Holiday.LRF", true, 0);
  ProjektInfo* preview = Movie("smart.PRV", false, 0);
  ASSERT_TRUE(movie && preview);
  struct Case {
    ProjektInfo* current;
    uint32_t divide;
  };
  for (const Case& c : {Case{preview, 0}, Case{movie, PREVIEW_DIVIDE}, Case{nullptr, PREVIEW_DIVIDE}}) {
    SCOPED_TRACE(c.current ? c.current->pi_FileName : "none");
    if (c.current)
      SetCurrentProject(c.current);
    else
      ClearCurrentProject();
    EXPECT_EQ(c.divide, GetPreviewSizeFlags(nullptr, nullptr) & PREVIEW_DIVIDE);
  }
  ClearCurrentProject();
  ProgramSettings.RealtimePrecision = precision;
}

}  // namespace

namespace {

// The older controls and the skin's font table start from the program font:
// its fixed values, in the program font's face.
TEST_F(ShellWiring, TheOlderControlsStartFromTheProgramFont) {
  LOGFONT font{};
  GetProgramLogFont(&font);
  EXPECT_EQ(13, font.lfHeight);
  EXPECT_EQ(400, font.lfWeight);
  EXPECT_EQ(1, font.lfCharSet);
  EXPECT_EQ(1, font.lfOutPrecision);
  EXPECT_EQ(2, font.lfClipPrecision);
  EXPECT_EQ(0x22, font.lfPitchAndFamily);
  EXPECT_FALSE(font.lfItalic || font.lfUnderline);
  EXPECT_STREQ("Arial", font.lfFaceName);
}

}  // namespace

namespace {

// A tempo-stretched video object's original loop points lie on frames of its
// media (25 frames a second: every 1920 samples at 48 kHz); a sound object's
// take the middle of the range a stretched position stands for.
TEST_F(ShellWiring, AStretchedVideoObjectsOriginalPointsLieOnItsMediasFrames) {
  ProjektInfo* movie = Movie("Holiday.LRF", false, 0);
  ASSERT_NE(nullptr, movie);
  movie->pi_Periods = 48000;
  ProjektInfo media{};
  media.pi_Type = PROJEKT_MEDIA;
  media.pi_FrameRate = 25.0;
  SampleInfo source{};
  PlayListEntry object{};
  object.ple_SourceProjekt = &media;
  object.ple_SourceSample = &source;
  struct Case {
    uint32_t kind;
    int32_t original;
  };
  // Position 10 at a factor of 4000 stands for about 38000 to 42000.
  for (const Case& c : {Case{SF_VIDEO, 21 * 1920}, Case{SF_WAVE, 39999}}) {
    SCOPED_TRACE(c.kind);
    source.si_Kind = c.kind;
    EXPECT_EQ(c.original, StretchedToOriginalForObject(10, 4000.0f, 0, 1000000, &object, movie, false));
  }
}

}  // namespace
