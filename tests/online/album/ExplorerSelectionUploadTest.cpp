// The explorer's selected files sent to the online album or its print
// service, on the engine's stand-in: the files of the first kind the service
// takes go in one transfer, other kinds and files of no kind stay, and the
// album's command is offered for files it does not take, to say so.
#include "online/album/ExplorerSelectionUpload.h"
#include "online/album/AlbumFixture.h"
#include "online/album/KorvaZir.h"

#include "core/settings/ProgramProfile.h"
#include "online/statistics/UsageSession.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ExplorerSelectionUpload : public jxtest::AlbumTest {};

TEST_F(ExplorerSelectionUpload, TheFilesOfTheFirstKindTheAlbumTakesGoInOneTransfer) {
  const fs::path files = jxtest::ScratchDir("selection") / "Summer";
  const std::string notes = Bytes(files / "notes.txt", 40).string();
  const std::string a = Picture(files / "a.jpg", 160, 120).string();
  const std::string song = Bytes(files / "song.mp3", 100).string();
  const std::string b = Picture(files / "b.jpg", 120, 160).string();
  const std::vector<std::string> selected{notes, a, song, b};
  {
    CKorvaZir zir(kZirModeAlbum);
    EXPECT_EQ(AcceptedExplorerFiles(zir, selected), (std::vector<std::string>{a, b}));
  }
  ASSERT_TRUE(CanUploadExplorerFiles(kZirModeAlbum, selected));
  ASSERT_TRUE(UploadExplorerFiles(kZirModeAlbum, selected));
  EXPECT_TRUE(fs::exists(album_ / "Uploads" / "Summer" / "a.jpg")) << Journal();
  EXPECT_TRUE(fs::exists(album_ / "Uploads" / "Summer" / "b.jpg"));
  EXPECT_FALSE(fs::exists(album_ / "Uploads" / "Summer" / "song.mp3")) << "of another kind than the first";
  EXPECT_FALSE(fs::exists(album_ / "Uploads" / "Summer" / "notes.txt"));
  EXPECT_NE(Journal().find("run 0 3145728\n"), std::string::npos) << Journal();
  EXPECT_EQ(GetUsageCounter("ZIRExports"), 2);
}

TEST_F(ExplorerSelectionUpload, SelectedPicturesAreOrderedFromThePrintService) {
  const fs::path files = jxtest::ScratchDir("selection") / "Prints";
  const std::string a = Picture(files / "one.jpg", 200, 100).string();
  ASSERT_TRUE(CanUploadExplorerFiles(kZirModePrint, {a}));
  ASSERT_TRUE(UploadExplorerFiles(kZirModePrint, {a}));
  EXPECT_EQ(jxtest::ReadFileText(album_ / "orders.txt"), "Prints\tone.jpg\t" + std::to_string(fs::file_size(a)) + "\n");
  EXPECT_EQ(GetUsageCounter("ODEExports"), 1);
}

TEST_F(ExplorerSelectionUpload, FilesOfNoKindTheServiceTakesSendNothing) {
  const std::vector<std::string> notes{Bytes(jxtest::ScratchDir("selection") / "notes.txt", 40).string()};
  // The album's command is there to say that it takes none of them; the
  // print service's is not. An empty selection offers neither.
  EXPECT_TRUE(CanUploadExplorerFiles(kZirModeAlbum, notes));
  EXPECT_FALSE(CanUploadExplorerFiles(kZirModePrint, notes));
  EXPECT_FALSE(CanUploadExplorerFiles(kZirModeAlbum, {}));
  // The notice was hidden by the user before.
  WriteProgramIniInt("Hidden Dialogs", "ShowUnsupportedMediaType", 1);
  EXPECT_FALSE(UploadExplorerFiles(kZirModeAlbum, notes));
  EXPECT_EQ(Journal().find("run 0 3145728"), std::string::npos) << Journal();
  EXPECT_EQ(GetUsageCounter("ZIRExports"), 0);
}

}  // namespace
