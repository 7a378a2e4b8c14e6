// The disc project as the main window reaches it: the start-up step loads the
// library, the media type commands switch the disc type, the movies made for
// the disc join it, the fill level sums them, the disc project is saved under
// a chosen name, loaded back by the load message and closed, and the
// shut-down's steps leave and free the library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include "app/application/AppHooks.h"
#include "app/document/commands/FeatureForwards.h"
#include "app/frame/CMainFrame.h"
#include "app/progress/ShutDownComputer.h"
#include "app/services/DiscServices.h"
#include "app/services/InstallServices.h"
#include "core/files/CopyNames.h"
#include "core/files/Drives.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "disc/cdrburn/Burner.h"
#include "disc/discmaker/DiscChapters.h"
#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscHostServices.h"
#include "disc/discmaker/DiscRequests.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProjekt.h"
#include "disc/discmaker/OnDiscBackup.h"
#include "formats/support/FfmpegTool.h"
#include "model/insert/InsertServices.h"
#include "model/media/MediaProjekts.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "project/load/MarkerChunks.h"
#include "project/load/ProjectFiles.h"
#include "records/Ranges.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Folders.h"
#include "platform/win/Registry.h"
#include "platform/win/Volumes.h"
#include "support/ModelServiceSets.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace jx::disc;

class DiscWiringTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    savedServices_ = ExchangeModelServiceSets(ModelServiceSets{});
    InstallServices(kProjectFileServices);
    ShellServiceSlot().Update([](ShellServices& s) { s.closeProjekt = &DeleteProjekt; });
    savedFeatures_ = FeatureCommandServiceSlot().Get();
    savedShutDown_ = ShutDownServiceSlot().Get();
    savedNames_ = GetCopyNameServices();
    savedInsert_ = GetInsertServices();
    savedHost_ = DiscHostServiceSlot().Get();
    InstallDiscServices();
    dir_ = jxtest::ScratchDir("wiring");
    JxClearFileDialogLog();
  }
  void TearDown() override {
    CallAppHook("ExitDiscMaker");
    CallAppHook("FreeDiscMakerLibrary");
    DiscState() = DiscMakerState{};
    ClearAppHooks();
    FeatureCommandServiceSlot().Update([this](FeatureCommandServices& s) { s = savedFeatures_; });
    ShutDownServiceSlot().Update([this](ShutDownServices& s) { s = savedShutDown_; });
    SetCopyNameServices(savedNames_);
    SetInsertServices(savedInsert_);
    DiscHostServiceSlot().Exchange(savedHost_);
    while (SampleBase && SampleBase->sb_PLProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList)));
    // The loads' master placeholder picture too.
    while (SampleBase && SampleBase->sb_ProjektCount > 0)
      DeleteProjekt(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_ProjektList)));
    ExchangeModelServiceSets(savedServices_);
    FreeProgramBase();
  }
  ProjektInfo* NewMovie(const char* name) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_TrackCount = 2;
    const std::string folder = dir_.string() + "/";
    params.npp_FileName = name;
    params.npp_DirName = folder.c_str();
    params.npp_Sample.sp_Length = 48000;
    ProjektInfo* movie = CreateProjekt(&params, 0);
    if (movie) SetHasProjektFile(movie, true);
    return movie;
  }

  ModelServiceSets savedServices_;
  FeatureCommandServices savedFeatures_;
  ShutDownServices savedShutDown_;
  CopyNameServices savedNames_;
  InsertServices savedInsert_;
  DiscHostServices savedHost_;
  fs::path dir_;
};

TEST_F(DiscWiringTest, FromTheStartUpToTheShutDownTheMainWindowsCommandsReachTheDiscProject) {
  EXPECT_FALSE(features::CanRun(FeatureArea::Disc, 33471, nullptr));  // no disc project before the start
  ASSERT_EQ(CallAppHook("InitBurning"), 1);
  ASSERT_TRUE(IsDiscMakerLoaded());
  EXPECT_EQ(CallAppHook("GetDiscMakerWorkState", 0, 5), 0);
  EXPECT_TRUE(features::CanRun(FeatureArea::Disc, 33471, nullptr));

  // The media type menu: VCD (34605), checked afterwards.
  ASSERT_TRUE(features::Run(FeatureArea::Disc, 34605, nullptr));
  EXPECT_EQ(GetCurrentDiscType(), 1u);
  EXPECT_TRUE(features::IsChecked(FeatureArea::Disc, 34605, nullptr));
  EXPECT_FALSE(features::IsChecked(FeatureArea::Disc, 34603, nullptr));
  ASSERT_TRUE(features::Run(FeatureArea::Disc, 34603, nullptr));  // back to DVD

  // Two movies made for the disc; the fill level counts the disc.
  ProjektInfo* a = NewMovie("One.LRF");
  ProjektInfo* b = NewMovie("Two.LRF");
  GetInsertServices().updateMovieInDiscProjekt(a);
  GetInsertServices().updateMovieInDiscProjekt(b);
  int64_t bytes = -1;
  ASSERT_TRUE(features::Run(FeatureArea::Disc, 33126, nullptr, reinterpret_cast<intptr_t>(&bytes)));
  EXPECT_GT(bytes, 0);
  const ShutDownServices& shutDown = ShutDownServiceSlot().Get();
  EXPECT_TRUE(shutDown.discProjectExists());
  EXPECT_FALSE(shutDown.discProjectHasFile());
  EXPECT_EQ(shutDown.discProjectChangeCount(), 1);

  // "Save disc project as" with the name chosen in the dialog.
  const std::string path = (dir_ / "Trip.DIP").string();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(dir_ / "Trip").string()}}});
  ASSERT_TRUE(features::Run(FeatureArea::Disc, 33479, nullptr));
  EXPECT_TRUE(fs::exists(path));
  ASSERT_NE(GetCopyNameServices().discProjektPath, nullptr);
  EXPECT_EQ(std::string(GetCopyNameServices().discProjektPath()), path);
  EXPECT_EQ(shutDown.discProjectChangeCount(), 0);

  // The load message (1042) with the path: the disc project and its movies again.
  ASSERT_TRUE(features::Run(FeatureArea::Disc, 1042, nullptr, reinterpret_cast<intptr_t>(path.c_str())));
  EXPECT_EQ(SampleBase->sb_PLProjektCount, 2);
  EXPECT_EQ(GetDiscProjektPath(GetDiscProjekt()), path);
  EXPECT_EQ(CallAppHook("LoadDiscProjectFile", reinterpret_cast<intptr_t>(path.c_str())), 1);
  EXPECT_EQ(SampleBase->sb_PLProjektCount, 2);

  // A new disc project closes this one, which has nothing unsaved.
  ASSERT_TRUE(features::Run(FeatureArea::Disc, 33478, nullptr));
  EXPECT_EQ(SampleBase->sb_PLProjektCount, 0);
  EXPECT_FALSE(shutDown.discProjectHasFile());

  EXPECT_EQ(CallAppHook("ExitDiscMaker", 0, 5), 0);
  EXPECT_EQ(CallAppHook("FreeDiscMakerLibrary", 0, 5), 1);
  EXPECT_FALSE(IsDiscMakerLoaded());
}

// The chapter data the library keeps, as bytes through its own stream.
struct ChapterBytes {
  std::vector<uint8_t> bytes;
  size_t at = 0;
  static int32_t Write(void* self, const void* data, int32_t size) {
    auto* b = static_cast<ChapterBytes*>(self);
    b->bytes.insert(b->bytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    return size;
  }
  static int32_t Read(void* self, void* data, int32_t size) {
    auto* b = static_cast<ChapterBytes*>(self);
    const size_t n = std::min<size_t>(size, b->bytes.size() - b->at);
    std::memcpy(data, b->bytes.data() + b->at, n);
    b->at += n;
    return static_cast<int32_t>(n);
  }
};

std::vector<uint8_t> SavedChapterData(uint32_t handle) {
  ChapterBytes out;
  ChapterStream stream{};
  stream.file = &out;
  stream.write = &ChapterBytes::Write;
  auto save = DiscExport<SaveChapterDataFn>("SaveChapterData");
  return save && save(handle, &stream) == 0 ? out.bytes : std::vector<uint8_t>{};
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The ids and payloads of the chunks of the movie file's markers' list "curl".
std::vector<std::pair<std::string, std::vector<uint8_t>>> MarkerListChunks(const std::vector<uint8_t>& file) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks;
  for (size_t at = 12; at + 12 <= file.size();) {
    const uint32_t size = Le32(file, at + 4);
    if (std::string(file.begin() + at, file.begin() + at + 4) == "LIST" &&
        std::string(file.begin() + at + 8, file.begin() + at + 12) == "curl") {
      for (size_t in = at + 12; in + 8 <= at + 8 + size;) {
        const uint32_t part = Le32(file, in + 4);
        chunks.emplace_back(std::string(file.begin() + in, file.begin() + in + 4),
                            std::vector<uint8_t>(file.begin() + in + 8, file.begin() + in + 8 + part));
        in += 8 + part + (part & 1);
      }
      break;
    }
    at += 8 + size + (size & 1);
  }
  return chunks;
}

// The main window's "Load movie" reaches the disc area on the burn screen
// (which did nothing with it): the movie chosen in the file dialog is loaded;
// the burn screen's sync then hands it to the library.
TEST_F(DiscWiringTest, TheBurnScreensLoadMovieLoadsTheChosenMovie) {
  ASSERT_EQ(CallAppHook("InitBurning"), 1);
  ProjektInfo* movie = NewMovie("Harbour.LRF");
  const std::string path = dir_.string() + "/Harbour.LRF";
  ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences));
  DeleteProjekt(movie);
  EXPECT_TRUE(features::CanRun(FeatureArea::Disc, 33115, nullptr));
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {path}}});
  ASSERT_TRUE(features::Run(FeatureArea::Disc, 33115, nullptr));
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  EXPECT_EQ(JxFileDialogLog()[0].title, "Load movie...");
  ProjektInfo* loaded = nullptr;
  for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node))
    if (std::string(reinterpret_cast<ProjektInfo*>(node)->pi_FileName) == "Harbour.LRF")
      loaded = reinterpret_cast<ProjektInfo*>(node);
  ASSERT_NE(loaded, nullptr);
  // Cancelled: nothing more is loaded.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}}});
  EXPECT_FALSE(features::Run(FeatureArea::Disc, 33115, nullptr));
}

// The File menu's "Disc menu background...": once the disc has a menu
// picture, a video chosen lies under the menu and a sound plays with it, each
// keeping the other; a file of neither is refused with a message and changes
// nothing; an empty choice takes both away.
TEST_F(DiscWiringTest, TheMenuBackgroundCommandLaysAVideoAndASoundUnderTheMenu) {
  const std::string video = readerfix::FfmpegFixture(
      "menu-waves.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-pix_fmt", "yuv420p"});
  const std::string sound =
      readerfix::FfmpegFixture("menu-theme.wav", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1"});
  ASSERT_FALSE(video.empty());
  ASSERT_FALSE(sound.empty());
  const std::string notes = (dir_ / "notes.txt").string();
  jxtest::WriteFileText(notes, "not a medium");
  InstallServices(kFormatServices | kProjectFileReaders);
  ASSERT_EQ(CallAppHook("InitBurning"), 1);
  GetInsertServices().updateMovieInDiscProjekt(NewMovie("One.LRF"));
  auto part = [](int32_t which) {
    char text[MAX_PATH] = {};
    auto getMenu = DiscExport<GetDiscMenuFn>("GetDiscMenu");
    EXPECT_EQ(getMenu(GetDiscHandle(GetDiscProjekt()), which, text, sizeof text), 0);
    return std::string(text);
  };

  EXPECT_FALSE(features::CanRun(FeatureArea::Disc, 34295, nullptr)) << "no menu picture to lie under";
  const std::string picture = (dir_ / "beach.png").string();
  ASSERT_TRUE(features::Run(FeatureArea::Disc, 34294, nullptr, reinterpret_cast<intptr_t>(picture.c_str())));
  ASSERT_TRUE(features::CanRun(FeatureArea::Disc, 34295, nullptr));

  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {video}}});
  ASSERT_TRUE(features::Run(FeatureArea::Disc, 34295, nullptr));
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  EXPECT_EQ(JxFileDialogLog()[0].title, "Disc menu background...");
  EXPECT_EQ(part(1), video);
  EXPECT_EQ(part(2), "");
  ASSERT_TRUE(features::Run(FeatureArea::Disc, 34295, nullptr, reinterpret_cast<intptr_t>(sound.c_str())));
  EXPECT_EQ(part(1), video);
  EXPECT_EQ(part(2), sound);
  EXPECT_EQ(part(0), picture);
  EXPECT_EQ(ShutDownServiceSlot().Get().discProjectChangeCount(), 1);

  {
    ScriptedRequesters requesters;
    EXPECT_FALSE(features::Run(FeatureArea::Disc, 34295, nullptr, reinterpret_cast<intptr_t>(notes.c_str())));
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_NE(requesters.Shown()[0].text.find(notes), std::string::npos) << requesters.Shown()[0].text;
    EXPECT_NE(requesters.Shown()[0].text.find("neither a video nor a sound"), std::string::npos);
  }
  EXPECT_EQ(part(1), video);
  EXPECT_EQ(part(2), sound);
  // Cancelled in the dialog: nothing changes.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}}});
  EXPECT_FALSE(features::Run(FeatureArea::Disc, 34295, nullptr));
  EXPECT_EQ(part(1), video);

  ASSERT_TRUE(features::Run(FeatureArea::Disc, 34295, nullptr, reinterpret_cast<intptr_t>("")));
  EXPECT_EQ(part(1), "");
  EXPECT_EQ(part(2), "");
  EXPECT_EQ(part(0), picture);
  // The sound stays loaded for the program; the test lets it go.
  while (ProjektInfo* media = FindProjektByFileName("menu-theme.wav", PROJEKT_LIST_MEDIA)) DeleteProjekt(media);
}

// The library's split over several discs (message 1041 as the main window
// hands it on: the content format code high, one disc's MiB low): the active
// movie, longer than a disc of 2 MiB holds at the DVD exporter's rates
// (72 MiB less the 70 kept free), is saved in numbered parts beside the disc
// project, each a movie and a disc project of that movie alone, which the
// library's record then counts; the disc project saved at the start is open
// again with its one movie. A movie that fits is not split.
TEST_F(DiscWiringTest, TheSplitOverSeveralDiscsSavesEachPartAsAMovieAndADiscProject) {
  static ProjektInfo* active = nullptr;
  // The shell's active movie, until the disc project's reload closes it.
  ShellServiceSlot().Update([](ShellServices& s) {
    s.getActiveProjekt = []() -> ProjektInfo* { return IsLoadedProjekt(active) ? active : nullptr; };
  });
  ASSERT_EQ(SetProgramFolder(kFolderMovie, nullptr, (dir_.string() + "/").c_str()), S_OK);
  ASSERT_EQ(CallAppHook("InitBurning"), 1);
  int64_t bytesPerSecond = 0;
  ASSERT_TRUE(GetDiscBytesPerSecond(&bytesPerSecond));
  const auto partSeconds = static_cast<int64_t>(2.0 * 1048576 / (bytesPerSecond * 1.08));
  ASSERT_GE(partSeconds, 1) << bytesPerSecond;
  active = NewMovie("Voyage.LRF");
  const int32_t rate = active->pi_Periods;
  const int32_t length = static_cast<int32_t>(partSeconds * rate * 5 / 2);  // two parts and a half
  SampleInfo* track = TrackOfNode(GetHead(&active->pi_SampleInfoList));
  for (int32_t at = 0; at < length; at += rate) {
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_StartZeit = at;
    object->ple_EndZeit = object->ple_TempEndZeit = std::min(length, at + rate);
    AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
  }
  ASSERT_EQ(GetEndOfLastObject(active, false), length);
  GetInsertServices().updateMovieInDiscProjekt(active);
  SetDiscProjektFileName(GetDiscProjekt(), "Voyage.DIP");
  SetDiscProjektFolder(GetDiscProjekt(), (dir_ / "Voyage.DIP").c_str());
  SetHasProjektFile(GetDiscProjekt(), true);

  // Fits on a DVD of the format's own size: nothing is cut.
  EXPECT_FALSE(features::Run(FeatureArea::Disc, 1041, nullptr, intptr_t{27} << 32));
  EXPECT_FALSE(fs::exists(dir_ / "Voyage_disc1.DIP"));

  {
    ScriptedRequesters requesters;
    ASSERT_TRUE(features::Run(FeatureArea::Disc, 1041, nullptr, (intptr_t{27} << 32) | 72));
    EXPECT_TRUE(requesters.Shown().empty()) << "nothing to ask: all was saved first";
    EXPECT_TRUE(JxFileDialogLog().empty());
  }
  for (int n = 1; n <= 3; ++n) {
    const std::string name = "Voyage_disc" + std::to_string(n);
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(dir_ / (name + ".LRF")));
    const std::string project = jxtest::ReadFileText(dir_ / (name + ".DIP"));
    EXPECT_NE(project.find("<name>" + name + "</name>"), std::string::npos) << project;
    EXPECT_NE(project.find("file=\"" + (dir_ / (name + ".LRF")).string() + "\""), std::string::npos) << project;
    EXPECT_EQ(project.find("Voyage.LRF"), std::string::npos) << "the part alone";
  }
  EXPECT_FALSE(fs::exists(dir_ / "Voyage_disc4.DIP"));
  // The parts, loaded, hold the movie's span each.
  int64_t total = 0;
  for (int n = 1; n <= 3; ++n) {
    ProjektInfo* part = LoadMovieFile((dir_ / ("Voyage_disc" + std::to_string(n) + ".LRF")).c_str(), 1, 0, nullptr, 0);
    ASSERT_NE(part, nullptr);
    const int32_t end = GetEndOfLastObject(part, false);
    EXPECT_EQ(end, n < 3 ? partSeconds * rate : length - 2 * partSeconds * rate) << n;
    total += end;
    DeleteProjekt(part);
  }
  EXPECT_EQ(total, length);
  // The disc project open before, as it was saved.
  EXPECT_EQ(GetDiscProjektPath(GetDiscProjekt()), (dir_ / "Voyage.DIP").string());
  ASSERT_EQ(SampleBase->sb_PLProjektCount, 1);
  EXPECT_STREQ(reinterpret_cast<ProjektInfo*>(GetHead(&SampleBase->sb_PLProjektList))->pi_FileName, "Voyage.LRF");
  EXPECT_EQ(ShutDownServiceSlot().Get().discProjectChangeCount(), 0);

  // The library's record counts the parts.
  std::vector<uint8_t> record(1296, 0);
  record[0] = 0x10;
  record[1] = 0x05;
  EXPECT_EQ(CBSplitMultiDisc(record.data(), 0, int64_t{72} << 20), 0);
  EXPECT_EQ(record[4], 3);
  active = nullptr;
  SetProgramFolder(kFolderMovie, nullptr, "");
}

// The library's backup for editing from the disc (slot 26) through the main
// window: its message 1043 reaches the disc area, which saves the disc project
// and copies it with its action file and its movies into the backup folder,
// replacing an earlier backup's copies; loaded from there with the movies'
// own files gone, the disc project finds them beside it. Without a disc
// project to save the main window answers 1.
TEST_F(DiscWiringTest, TheBackupForEditingFromTheDiscCopiesTheDiscProjectWithItsMovies) {
  JxUsePresenter(JxPresenterKind::Null);
  CWinApp app("jxstudio");
  auto* frame = new CMainFrame;
  ASSERT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_SYSMENU | WS_MINIMIZEBOX));
  app.m_pMainWnd = frame;
  ASSERT_EQ(CallAppHook("InitBurning"), 1);
  const fs::path backup = dir_ / "disc" / "Backup07";
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}}});
  EXPECT_EQ(CBMakeOnDiscBackup(backup.c_str(), 0), 1) << "a disc project never saved asks for its name";
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  EXPECT_FALSE(fs::exists(backup));
  JxClearFileDialogLog();

  const fs::path movies = dir_ / "movies";
  fs::create_directories(movies);
  ProjektInfo* one = NewMovie("One.LRF");
  ProjektInfo* two = NewMovie("Two.LRF");
  for (ProjektInfo* movie : {one, two}) {
    std::snprintf(movie->pi_DirName, sizeof movie->pi_DirName, "%s/", movies.c_str());
    GetInsertServices().updateMovieInDiscProjekt(movie);
  }
  SetDiscProjektFileName(GetDiscProjekt(), "Trip.DIP");
  SetDiscProjektFolder(GetDiscProjekt(), (dir_ / "Trip.DIP").c_str());
  SetHasProjektFile(GetDiscProjekt(), true);
  fs::create_directories(backup);
  jxtest::WriteFileText(backup / "One.LRF", "an earlier backup");

  EXPECT_EQ(CBMakeOnDiscBackup(backup.c_str(), 2), 0);
  EXPECT_TRUE(JxFileDialogLog().empty());
  for (const char* name : {"Trip.DIP", "Trip.dipaction", "One.LRF", "Two.LRF"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(backup / name));
  }
  EXPECT_EQ(jxtest::ReadFileText(backup / "Trip.DIP"), jxtest::ReadFileText(dir_ / "Trip.DIP"));
  EXPECT_EQ(jxtest::ReadFileText(backup / "One.LRF"), jxtest::ReadFileText(movies / "One.LRF"));
  EXPECT_EQ(ShutDownServiceSlot().Get().discProjectChangeCount(), 0);

  // The originals gone, the backup's disc project loads its own movies.
  fs::remove_all(movies);
  const std::string copy = (backup / "Trip.DIP").string();
  ASSERT_TRUE(features::Run(FeatureArea::Disc, 1042, nullptr, reinterpret_cast<intptr_t>(copy.c_str())));
  ASSERT_EQ(SampleBase->sb_PLProjektCount, 2);
  for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node))
    EXPECT_EQ(fs::path(reinterpret_cast<ProjektInfo*>(node)->pi_DirName), backup / "") << "loaded from the backup";

  frame->DestroyWindow();
  app.m_pMainWnd = nullptr;
  JxDestroyThreadWindows();
  CWnd::DeleteTempMap();
}

// A disc burned with its backup for editing: the library starts the session
// from the drive the disc is in, the backup is copied into a folder of the
// program's own and its disc project loaded from there with the movies beside
// it, never the user's files its paths name; each movie tells the size of its
// title file as the disc's content list names it, inside the disc only. The
// session's end takes the copies and their folder away and brings back the
// disc project open before, with the user's files as they were.
TEST_F(DiscWiringTest, AnOnDiscEditingSessionWorksOnCopiesOfTheDiscsBackupAndEndsWithoutTouchingTheUsersFiles) {
  ASSERT_EQ(CallAppHook("InitBurning"), 1);
  const fs::path temp = dir_ / "temp";
  fs::create_directories(temp);
  std::snprintf(SampleBase->sb_TempDirectory, sizeof SampleBase->sb_TempDirectory, "%s", temp.c_str());
  const fs::path movies = dir_ / "movies";
  fs::create_directories(movies);
  std::vector<ProjektInfo*> made;
  for (const char* name : {"One.LRF", "Two.LRF"}) {
    ProjektInfo* movie = NewMovie(name);
    std::snprintf(movie->pi_DirName, sizeof movie->pi_DirName, "%s/", movies.c_str());
    GetInsertServices().updateMovieInDiscProjekt(movie);
    made.push_back(movie);
  }
  SetDiscProjektFileName(GetDiscProjekt(), "Trip.DIP");
  SetDiscProjektFolder(GetDiscProjekt(), (dir_ / "Trip.DIP").c_str());
  SetHasProjektFile(GetDiscProjekt(), true);
  // The disc as it was burned: the backup with its content list, one title
  // set, and a file beside the disc that a track's path climbs out to.
  const fs::path disc = dir_ / "disc";
  ASSERT_TRUE(MakeOnDiscEditingBackup((disc / "ONDISC").c_str(), 0));
  jxtest::WriteFileText(disc / "ONDISC" / "CONTENT.INI",
                        "[Track_1]\nOrigin=1\nFile=One\nPath=D:\\VIDEO_TS\\VTS_01_1.VOB\n"
                        "[Track_2]\nOrigin=1\nFile=Two.VOB\nPath=D:\\..\\outside\\VTS_01_1.VOB\n");
  fs::create_directories(disc / "VIDEO_TS");
  jxtest::WriteFileText(disc / "VIDEO_TS" / "VTS_01_0.VOB", std::string(3000, 'v'));
  fs::create_directories(dir_ / "outside");
  jxtest::WriteFileText(dir_ / "outside" / "VTS_01_0.VOB", "not on the disc");
  const std::string oneBefore = jxtest::ReadFileText(movies / "One.LRF");
  ASSERT_FALSE(oneBefore.empty());
  JxSimulatedVolume volume;
  volume.root = disc.string();
  volume.driveType = DRIVE_CDROM;
  volume.label = "TRIP";
  JxAddSimulatedVolume(volume);
  char letter = 0;
  for (int index = 2; index < 26 && !letter; ++index) {
    std::string root;
    if (GetDriveRootOfIndex(index, &root) && fs::path(root) == disc / "") letter = static_cast<char>('A' + index);
  }
  ASSERT_NE(letter, 0);

  jx::discmaker::CallbackTable table{};
  FillDiscCallbackTable(&table);
  auto start = reinterpret_cast<int32_t (*)(int32_t)>(table.slot[jx::discmaker::kSlotStartOnDiscEditing]);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start('@'), 1) << "no such drive";
  EXPECT_EQ(GetDiscProjektPath(GetDiscProjekt()), (dir_ / "Trip.DIP").string());

  ASSERT_EQ(start(letter), 0);
  const fs::path session = temp / "Backup00";
  EXPECT_EQ(GetDiscProjektPath(GetDiscProjekt()), (session / "Trip.DIP").string());
  std::vector<ProjektInfo*> loaded;
  for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node))
    loaded.push_back(reinterpret_cast<ProjektInfo*>(node));
  ASSERT_EQ(loaded.size(), 2u);
  std::vector<int64_t> sizes;
  for (ProjektInfo* movie : loaded) {
    SCOPED_TRACE(movie->pi_FileName);
    EXPECT_EQ(fs::path(movie->pi_DirName), session / "");
    EXPECT_TRUE(IsDiscMakerProjekt(movie));
    jx::discmaker::MovieInfoRecord info{};
    info.cbSize = jx::discmaker::kMovieInfoSize;
    ASSERT_EQ(CBGetMovieInfo(movie, &info), 0);
    EXPECT_EQ(info.restoredOnDisc, 1);
    sizes.push_back(info.titleFileSize);
  }
  EXPECT_EQ(sizes, (std::vector<int64_t>{3000, -1}));
  // The disc stays as it was burned.
  EXPECT_TRUE(fs::exists(disc / "ONDISC" / "Trip.DIP"));

  ScriptedRequesters requesters;
  EXPECT_EQ(CBEndOnDiscEditing(), 0);
  EXPECT_FALSE(fs::exists(session));
  EXPECT_EQ(GetDiscProjektPath(GetDiscProjekt()), (dir_ / "Trip.DIP").string());
  EXPECT_EQ(jxtest::ReadFileText(movies / "One.LRF"), oneBefore);
  EXPECT_TRUE(fs::exists(movies / "Two.LRF"));
  EXPECT_TRUE(fs::exists(disc / "ONDISC" / "One.LRF"));

  // A disc without a content list starts nothing and leaves no folder.
  fs::remove(disc / "ONDISC" / "CONTENT.INI");
  EXPECT_EQ(start(letter), 1);
  EXPECT_EQ(GetDiscProjektPath(GetDiscProjekt()), (dir_ / "Trip.DIP").string());
  EXPECT_FALSE(fs::exists(session));
  JxRemoveSimulatedVolume(disc.string());
}

// The burn screen's media file loading: a video without an open movie makes
// a movie named after it, and the disc project too; with a movie that has
// objects the user chooses between appending and a new movie; a movie file
// is loaded; a file of no such kind changes nothing. The dialog starts where
// the last choice was, and the program's project folder is as it was.
TEST_F(DiscWiringTest, AMediaFileLoadedForTheDiscGoesIntoTheMovieTheUserChooses) {
  const std::string video = readerfix::FfmpegFixture(
      "harbour-waves.mp4", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-pix_fmt", "yuv420p"});
  ASSERT_FALSE(video.empty());
  InstallServices(kFormatServices | kProjectFileReaders);
  static ProjektInfo* s_active = nullptr;
  s_active = nullptr;
  const ShellServices savedShell = ShellServiceSlot().Get();
  ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = [] { return s_active; }; });
  ASSERT_EQ(CallAppHook("InitBurning"), 1);
  char folderBefore[MAX_PATH] = {};
  GetProgramFolder(kFolderMovie, nullptr, folderBefore, sizeof folderBefore, 0);
  auto objects = [](ProjektInfo* movie) {
    int32_t count = 0;
    for (SampleInfo* track : TracksOf(movie)) count += track->si_PlayListEntries;
    return count;
  };

  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {video}}});
  ProjektInfo* first = LoadMediaFileInDiscMode();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  EXPECT_EQ(JxFileDialogLog()[0].title, "Load media file ...");
  EXPECT_STREQ(first->pi_FileName, "harbour-waves.LRF");
  EXPECT_TRUE(HasProjektFile(first));
  EXPECT_EQ(objects(first), 1);
  EXPECT_EQ(GetDiscProjektName(GetDiscProjekt()), "harbour-waves.DIP");
  EXPECT_TRUE(TakeDiscProjektChanged());
  char folderAfter[MAX_PATH] = {};
  GetProgramFolder(kFolderMovie, nullptr, folderAfter, sizeof folderAfter, 0);
  EXPECT_STREQ(folderAfter, folderBefore);

  // With objects in the active movie: "Append", then "New movie".
  s_active = first;
  {
    ScriptedRequesters requesters;
    requesters.QueueAnswer(1);
    JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {video}}});
    EXPECT_EQ(LoadMediaFileInDiscMode(), first);
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_NE(requesters.Shown()[0].text.find("harbour-waves.mp4"), std::string::npos) << requesters.Shown()[0].text;
    EXPECT_EQ(objects(first), 2);
    EXPECT_EQ(fs::path(JxFileDialogLog().back().initialDir), fs::path(video).parent_path() / "");
  }
  {
    ScriptedRequesters requesters;
    requesters.QueueAnswer(2);
    JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {video}}});
    ProjektInfo* second = LoadMediaFileInDiscMode();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(objects(second), 1);
    EXPECT_EQ(objects(first), 2);
    EXPECT_EQ(GetDiscProjektName(GetDiscProjekt()), "harbour-waves.DIP") << "a movie was open before";
  }

  // A movie file is loaded as it is.
  std::snprintf(first->pi_DirName, sizeof first->pi_DirName, "%s/", dir_.c_str());
  ASSERT_TRUE(SaveVirtualProject(first, kSaveMovieProjectReferences));
  const std::string saved = (dir_ / "harbour-waves.LRF").string();
  DeleteProjekt(first);
  s_active = nullptr;
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {saved}}});
  ProjektInfo* loaded = LoadMediaFileInDiscMode();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(objects(loaded), 2);

  // Neither: nothing is added; cancelled: nothing at all.
  const int32_t movies = SampleBase->sb_PLProjektCount;
  const std::string notes = (dir_ / "notes.txt").string();
  jxtest::WriteFileText(notes, "not a medium");
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {notes}}});
  EXPECT_EQ(LoadMediaFileInDiscMode(), nullptr);
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}}});
  EXPECT_EQ(LoadMediaFileInDiscMode(), nullptr);
  EXPECT_EQ(SampleBase->sb_PLProjektCount, movies);
  ShellServiceSlot().Exchange(savedShell);
}

// A movie the library asks for that is no longer where its path says is
// taken from the disc project's folder; a file of that name at the same place
// on another drive is not the project's and is not loaded: the user is asked.
// The movie found makes its folder the program's project folder.
TEST_F(DiscWiringTest, AMissingMovieOfTheDiscIsTakenOnlyFromTheDiscProjectsFolder) {
  ASSERT_EQ(CallAppHook("InitBurning"), 1);
  const fs::path before = dir_ / "stick-before";
  const fs::path other = dir_ / "stick-other";
  const fs::path project = dir_ / "project";
  fs::create_directories(before);
  for (const fs::path& folder : {other / "Videos", project}) {
    fs::create_directories(folder);
    ProjektInfo* movie = NewMovie("Trip.LRF");
    std::snprintf(movie->pi_DirName, sizeof movie->pi_DirName, "%s/", folder.c_str());
    ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences));
    DeleteProjekt(movie);
  }
  for (const fs::path& root : {before, other}) {
    JxSimulatedVolume volume;
    volume.root = root.string();
    volume.driveType = DRIVE_REMOVABLE;
    JxAddSimulatedVolume(volume);
  }
  const std::string path = (before / "Videos" / "Trip.LRF").string();
  jx::discmaker::DiscLoadRecord record{};
  InitDiscLoadRecord(&record, (project / "Trip.DIP").c_str());
  auto* loaded = static_cast<ProjektInfo*>(CBLoadMovie(path.c_str(), 0, &record));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(fs::path(loaded->pi_DirName), project / "");
  char folder[MAX_PATH] = {};
  GetProgramFolder(kFolderMovie, nullptr, folder, sizeof folder, 0);
  EXPECT_EQ(fs::path(folder) / "", project / "") << "the project folder follows the movie found";
  DeleteProjekt(loaded);

  fs::remove(project / "Trip.LRF");
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}}});
  EXPECT_EQ(CBLoadMovie(path.c_str(), 0, &record), nullptr);
  ASSERT_EQ(JxFileDialogLog().size(), 1u);
  EXPECT_EQ(JxFileDialogLog()[0].title, "Load movie...");
  EXPECT_EQ(SampleBase->sb_PLProjektCount, 0) << "the other drive's file stays unloaded";
  JxRemoveSimulatedVolume(before.string());
  JxRemoveSimulatedVolume(other.string());
}

TEST_F(DiscWiringTest, AChaptersDataTravelsWithItsMarkerInTheMovieFile) {
  ASSERT_EQ(CallAppHook("InitBurning"), 1);
  ProjektInfo* movie = NewMovie("Chapters.LRF");
  const std::string path = dir_.string() + "/Chapters.LRF";
  CursorPosition first{0, "Beach"}, second{48000, "Pier"};
  MarkerListEntry* chapter = NewCursorEntry(movie, MARKER_CHAPTER, &first, nullptr);
  ASSERT_NE(NewCursorEntry(movie, MARKER_POSITION, &second, nullptr), nullptr);
  ASSERT_EQ(EnsureChapterData(movie, chapter), 1);
  // The library's data for the chapter: its version 1, the count 3, the bytes.
  const std::vector<uint8_t> data{1, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'};
  ChapterBytes in{data};
  ChapterStream stream{};
  stream.file = &in;
  stream.chunkSize = static_cast<uint32_t>(data.size());
  stream.read = &ChapterBytes::Read;
  ASSERT_EQ(DiscExport<LoadChapterDataFn>("LoadChapterData")(chapter->mle_ChapterData, &stream), 0);

  // Saved: the chapter's "mark" chunk is followed by its "mcin" chunk, the
  // position marker's by nothing.
  ASSERT_TRUE(SaveVirtualProject(movie, kSaveMovieProjectReferences));
  const auto chunks = MarkerListChunks(jxtest::ReadFileBytes(path));
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].first, "mark");
  EXPECT_EQ(chunks[1].first, "mcin");
  EXPECT_EQ(chunks[1].second, data);
  EXPECT_EQ(chunks[2].first, "mark");

  // Loaded back: the chapter has data of its own with the same bytes.
  DeleteProjekt(movie);
  auto load = [&] {
    ProjektInfo* loaded = LoadMovieFile(path.c_str(), 1, 0, nullptr, 0);
    MarkerListEntry* marker = nullptr;
    if (loaded)
      for (MarkerListEntry* m : NodesOf<MarkerListEntry>(&loaded->pi_CursorList, &loaded->pi_Cursors))
        if (m->mle_Type == MARKER_CHAPTER) marker = m;
    return std::make_pair(loaded, marker);
  };
  auto [loaded, marker] = load();
  ASSERT_NE(marker, nullptr);
  EXPECT_STREQ(marker->mle_Name, "Beach");
  ASSERT_NE(marker->mle_ChapterData, 0u);
  EXPECT_EQ(SavedChapterData(marker->mle_ChapterData), data);
  DeleteProjekt(loaded);

  // Without the disc bridge's chunk members the movie loads without the data.
  const MarkerChunkServices saved = MarkerChunkServiceSlot().Exchange(MarkerChunkServices{});
  std::tie(loaded, marker) = load();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->mle_ChapterData, 0u);
  DeleteProjekt(loaded);
  MarkerChunkServiceSlot().Exchange(saved);

  // Without the library a chapter is saved without its data.
  ProjektInfo* again = NewMovie("Chapters.LRF");
  MarkerListEntry* kept = NewCursorEntry(again, MARKER_CHAPTER, &first, nullptr);
  ASSERT_EQ(EnsureChapterData(again, kept), 1);
  EXPECT_EQ(CallAppHook("ExitDiscMaker", 0, 5), 0);
  EXPECT_EQ(CallAppHook("FreeDiscMakerLibrary", 0, 5), 1);
  ASSERT_TRUE(SaveVirtualProject(again, kSaveMovieProjectReferences));
  const auto plain = MarkerListChunks(jxtest::ReadFileBytes(path));
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].first, "mark");
}

TEST_F(DiscWiringTest, TheBurnCommandsAndTheTemporaryFolderStepsReachTheBurner) {
  ResetBurnerProgramPath();
  std::vector<std::vector<std::string>> started;
  BurnerLauncher before = SetBurnerLauncher([&started](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  });
  // The burner commands run while the program folder holds the burner; the
  // image needs a disc project, the shrinker does not exist.
  for (UINT id : {33390u, 34286u, 34179u, 33551u})
    EXPECT_TRUE(features::CanRun(FeatureArea::Disc, id, nullptr)) << id;
  EXPECT_FALSE(features::CanRun(FeatureArea::Disc, 34288, nullptr));
  EXPECT_FALSE(features::CanRun(FeatureArea::Disc, 34180, nullptr));
  ASSERT_TRUE(features::Run(FeatureArea::Disc, 34286, nullptr));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0][1], "/burndisktemp");
  ASSERT_EQ(CallAppHook("InitBurning"), 1);
  EXPECT_TRUE(features::CanRun(FeatureArea::Disc, 34288, nullptr));
  SetBurnerLauncher(before);

  // The start-up removes the folders an earlier run left; the exit its own.
  const fs::path left = dir_ / "~zidur_temp";
  fs::create_directories(left);
  SetTempFolderList({left.string()});
  SaveTempFolderLog();
  SetTempFolderList({});
  EXPECT_EQ(CallAppHook("LoadTempFileList"), 1);
  EXPECT_FALSE(fs::exists(left));
  fs::create_directories(left);
  SetTempFolderList({left.string()});
  EXPECT_EQ(CallAppHook("DeleteTempFiles"), 1);
  EXPECT_FALSE(fs::exists(left));
  EXPECT_FALSE(fs::exists(TempFolderLogPath()));
}

}  // namespace

namespace {

// The disc maker's request for the photo editor finds the editor the
// installer registered, though the program settings name none, and hands on
// the stand-in once that editor is gone.
TEST_F(DiscWiringTest, ThePhotoEditorRequestFindsTheEditorTheInstallerRegistered) {
  const ProgramSettingsRecord saved = ProgramSettings;
  std::snprintf(ProgramSettings.RegKey, sizeof ProgramSettings.RegKey, "%s", "reelcraft");
  ProgramSettings.PhotoEditorPath[0] = 0;
  const fs::path editor = dir_ / "photo editor";
  jxtest::WriteFileText(editor, "#!/bin/sh\n");
  fs::permissions(editor, fs::perms::owner_all);
  const std::string keyName = "Software\\Korva\\reelcraft";
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyEx(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  const std::string text = editor.string();
  RegSetValueEx(key, "PhotoEditorPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);

  char buffer[260] = {};
  jx::discmaker::PathRequest request{12, buffer, sizeof buffer};
  EXPECT_EQ(jx::disc::CBCallFuncNr(13, &request), 0);
  EXPECT_EQ(std::string(buffer), text);
  EXPECT_EQ(std::string(ProgramSettings.PhotoEditorPath), text) << "the program keeps the editor it found";

  fs::remove(editor);
  std::memset(buffer, 0, sizeof buffer);
  EXPECT_EQ(jx::disc::CBCallFuncNr(13, &request), 0);
  EXPECT_EQ(std::string(buffer), JxProgramDir() + "/Default/qvdummy.exe");

  RegDeleteKey(HKEY_LOCAL_MACHINE, keyName.c_str());
  ProgramSettings = saved;
}

}  // namespace
