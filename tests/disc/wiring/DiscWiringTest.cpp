// The disc project as the main window reaches it: the start-up step loads the
// library, the media type commands switch the disc type, the movies made for
// the disc join it, the fill level sums them, the disc project is saved under
// a chosen name, loaded back by the load message and closed, and the
// shut-down's steps leave and free the library.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/application/AppHooks.h"
#include "app/document/commands/FeatureForwards.h"
#include "app/progress/ShutDownComputer.h"
#include "app/services/DiscServices.h"
#include "app/services/InstallServices.h"
#include "core/files/CopyNames.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "disc/cdrburn/Burner.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscProjekt.h"
#include "model/insert/InsertServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "platform/ui/UiTest.h"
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
