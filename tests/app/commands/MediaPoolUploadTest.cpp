// The document's media pool commands: Upload selected file(s) from the
// Media Pool (34280) and Order pictures selected from the Media Pool
// (34283) send the explorer's selected files to the online album or its
// print service, on the engine's stand-in, through the program's menus and
// command routing.
#include "CommandShell.h"

#include "explorer/easy/ExplorerConfigEasyFotos.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/layout/ExplorerLayoutWindowInterface.h"
#include "explorer/list/FileList.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "core/settings/ProgramSettings.h"
#include "online/album/AlbumFixture.h"
#include "online/album/KorvaZir.h"
#include "outside/jxtlc/JXTreeList.h"
#include "platform/ui/UiTest.h"

#include <filesystem>
#include <string>

namespace cmdtest {
namespace {

namespace fs = std::filesystem;

// A window that holds the main explorer configuration with its one list.
class MediaPoolExplorerWindow : public CExplorerLayoutWindowInterface {
 public:
  explicit MediaPoolExplorerWindow(HWND parent) : parent_(parent) {
    config_.SetSaveSettingsOnClose(false);
    config_.CreateFileList("IDC_JXTLC1");
    HWND window = nullptr;
    int id = 0;
    config_.CreateFileListWindow("IDC_JXTLC1", parent, &window, &id);
    config_.SetCurrentList(config_.GetFileList(0));
  }
  bool CreateInParent(HWND) override { return true; }
  CExplorerConfigEasy* GetConfig() override { return &config_; }
  HWND GetExplorerWindow() override { return parent_; }
  HWND GetWindowHandle() override { return parent_; }

 private:
  HWND parent_;
  CExplorerConfigEasyFotos config_;
};

class MediaPoolUpload : public jxtest::AlbumTestOn<CommandShell> {
 protected:
  void SetUp() override {
    AlbumTestOn<CommandShell>::SetUp();
    // The pictures go as their files (the render option draws them through
    // the video engine, which these tests leave out).
    InitialSettings.flags &= ~kZirRenderOptionFlag;
    JXTLCSetAvailable(true);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "MediaPoolExplorerParent";
    RegisterClass(&wc);
    parent_ = CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(parent_, nullptr);
    SetExplorerLayoutWindow(new MediaPoolExplorerWindow(parent_));
    folder_ = jxtest::ScratchDir("mediapool") / "Summer";
    notes_ = Bytes(folder_ / "notes.txt", 40).string();
    a_ = Picture(folder_ / "a.jpg", 160, 120).string();
    song_ = Bytes(folder_ / "song.mp3", 100).string();
    b_ = Picture(folder_ / "b.jpg", 120, 160).string();
    ExplorerBrowseTo(0, folder_.string());
  }
  void TearDown() override {
    DestroyExplorerLayoutWindow();
    if (parent_) DestroyWindow(parent_);
    AlbumTestOn<CommandShell>::TearDown();
  }
  // Selects the explorer's files of the names; none for an empty list.
  void Select(const std::vector<std::string>& names) {
    CJXExplorerJxtlcFileList* list = GetExplorerCurrentList();
    ASSERT_NE(list, nullptr);
    list->GetView()->SelectAll(false);
    if (names.empty()) return;
    list->GetView()->SelectAll(true);
    std::vector<std::string> selected;
    ExplorerGetSelectedFiles(&selected);
    ASSERT_EQ(selected.size(), names.size()) << "the test selects the whole folder or nothing";
  }

  HWND parent_ = nullptr;
  fs::path folder_;
  std::string notes_, a_, song_, b_;
};

TEST_F(MediaPoolUpload, TheMenusSendTheSelectedFilesOfTheFirstKindTheServiceTakes) {
  Select({notes_, a_, song_, b_});
  EXPECT_TRUE(Item(34280).enabled);
  EXPECT_TRUE(Item(34283).enabled);
  EXPECT_TRUE(Item(35109).enabled);
  Command(34280);
  EXPECT_TRUE(fs::exists(album_ / "Uploads" / "Summer" / "a.jpg")) << Journal();
  EXPECT_TRUE(fs::exists(album_ / "Uploads" / "Summer" / "b.jpg"));
  EXPECT_FALSE(fs::exists(album_ / "Uploads" / "Summer" / "song.mp3")) << "of another kind than the first";
  EXPECT_FALSE(fs::exists(album_ / "Uploads" / "Summer" / "notes.txt"));
  EXPECT_NE(Journal().find("run 0 3145728\n"), std::string::npos) << Journal();

  Command(34283);
  const std::string orders = jxtest::ReadFileText(album_ / "orders.txt");
  EXPECT_NE(orders.find("Summer\ta.jpg\t" + std::to_string(fs::file_size(a_)) + "\n"), std::string::npos) << orders;
  EXPECT_NE(orders.find("Summer\tb.jpg\t"), std::string::npos) << orders;
  EXPECT_EQ(orders.find("song.mp3"), std::string::npos) << orders;
}

TEST_F(MediaPoolUpload, WithoutAFileTheServiceTakesOnlyTheAlbumsItemSaysSo) {
  // Nothing selected: neither is offered.
  Select({});
  EXPECT_FALSE(Item(34280).enabled);
  EXPECT_FALSE(Item(34283).enabled);
  EXPECT_FALSE(Item(35109).enabled);
  // Only a file of no kind they take: the album's item is there to say so.
  fs::remove(folder_ / "a.jpg");
  fs::remove(folder_ / "b.jpg");
  fs::remove(folder_ / "song.mp3");
  ExplorerBrowseTo(0, folder_.string());
  Select({notes_});
  EXPECT_TRUE(Item(34280).enabled);
  EXPECT_FALSE(Item(34283).enabled);
  WriteProgramIniInt("Hidden Dialogs", "ShowUnsupportedMediaType", 1);
  Command(34280);
  EXPECT_EQ(Journal().find("run 0"), std::string::npos) << Journal();
  EXPECT_FALSE(fs::exists(album_ / "Uploads" / "Summer"));
}

}  // namespace
}  // namespace cmdtest
