// The rows of an explorer file list: what each kind of thing shows in each
// of the list's modes, its columns, which rows open in tree mode, and the
// picture its configuration draws from the image list keyed by its path.
#include "explorer/config/ExplorerConfig.h"
#include "explorer/list/FileList.h"
#include "explorer/list/TreeListFileEntry.h"
#include "explorer/locations/FolderScanner.h"
#include "explorer/translation/SubPathTranslation.h"
#include "explorer/view/ImageListManager.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/controls/treelist/TreeListTestSupport.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Draws each row's picture from the icon list, keyed by the row's path.
struct PictureConfig : CJXExplorerConfig {
  // The path is recorded before the image list is consulted, so rows without a picture are listed
  // too, and each repaint adds its paths again.
  std::vector<std::string> asked;
  bool DrawItemImage(void* item, HDC dc, RECT* rect, uint32_t) override {
    auto* row = static_cast<CJXExplorerJxtlcFileEntry*>(item);
    // A row without an entry is recorded as an empty string, since there is nothing to take a path
    // from.
    const std::string path = row->GetEntry() ? row->GetEntry()->GetFullPath() : std::string();
    asked.push_back(path);
    // A negative index means the list holds no image for this path; the rectangle is then left as
    // it came.
    if (GetImageListManager()->GetImageIndex(kExplorerSmallImages, path) < 0) return false;
    GetImageListManager()->DrawImage(kExplorerSmallImages, dc, path, rect->left, rect->top);
    // Only the right and bottom edges move, so the caller gets back the 16 by 16 area at the top
    // left that the picture covers.
    rect->right = rect->left + 16;
    rect->bottom = rect->top + 16;
    return true;
  }
};

// Translates exactly one path. For any other it returns false and leaves the output name
// untouched.
struct OneName : CJXExplorerAbstractTranslationHandler {
  std::string path;
  bool Translate(const std::string& p, std::string* name) override {
    if (p != path) return false;
    *name = "Waves at dawn";
    return true;
  }
};

class ExplorerRowsTest : public treelist_test::TreeListTest {
 protected:
  // The volumes are registered before any row exists, because rows get their kind from the path
  // when they are made. The list itself is left to each test, which calls MakeList once its
  // configuration is ready.
  void SetUp() override {
    TreeListTest::SetUp();
    dir_ = jxtest::ScratchDir("explorer-rows");
    fs::create_directories(dir_ / "Holiday" / "Beach");
    fs::create_directories(dir_ / "Empty");
    fs::create_directories(dir_ / "cd");
    fs::create_directories(dir_ / "share");
    jxtest::WriteFileText(dir_ / "Clip.avi", "12345");
    // No drive type is set here, yet the first test requires this folder to count as a CD-ROM
    // drive, so it relies on the default of the structure.
    JxSimulatedVolume cd;
    cd.root = (dir_ / "cd").string();
    cd.label = "HOLIDAY";
    JxAddSimulatedVolume(cd);
    JxSimulatedVolume share;
    share.root = (dir_ / "share").string();
    share.driveType = DRIVE_REMOTE;
    share.fileSystem = "nfs";
    share.universalName = "//server/videos";
    JxAddSimulatedVolume(share);
  }
  // The list goes first, while its parent window, the volumes and the configurations still exist.
  // Each volume is removed by the same root string it was added with.
  void TearDown() override {
    list_.reset();
    JxRemoveSimulatedVolume((dir_ / "cd").string());
    JxRemoveSimulatedVolume((dir_ / "share").string());
    TreeListTest::TearDown();
  }
  // Replaces any earlier list. The configuration is only borrowed and must outlive the list. The
  // check is an EXPECT because a fatal assertion cannot be used in a function that returns a
  // value.
  CJXExplorerJxtlcFileList& MakeList(CJXExplorerConfig* config) {
    list_ = std::make_unique<CJXExplorerJxtlcFileList>(config);
    EXPECT_TRUE(list_->CreateList(RECT{10, 10, 310, 260}, parent, 950));
    return *list_;
  }
  // MakeList must have run, since the row is tied to list_ and inserted into its view. With a
  // configuration, that configuration makes the row; with null the row is built directly and given
  // its entry afterwards.
  CJXExplorerJxtlcFileEntry* AddRow(CJXExplorerConfig* config, const std::string& path) {
    auto* row = config ? config->CreateTreeItem("", CreateEntryForPath(path), list_.get())
                       : new CJXExplorerJxtlcFileEntry(nullptr, list_.get());
    if (!config) row->SetEntry(CreateEntryForPath(path));
    list_->GetView()->InsertItem(row, nullptr, nullptr);
    return row;
  }
  fs::path dir_;
  // The configurations outlive the list, whose rows ask them while they go.
  CJXExplorerConfig config;
  PictureConfig pictures;
  // Members are destroyed in reverse order, so standing below the configurations keeps them alive
  // for the rows even without the reset in TearDown.
  std::unique_ptr<CJXExplorerJxtlcFileList> list_;
};

// The rows are made once and read again in each mode, so their text has to follow the current
// mode. Only the file's text varies: the extension shows with icons and thumbnails and is dropped
// otherwise.
TEST_F(ExplorerRowsTest, EachKindOfThingShowsItsTextInEachMode) {
  MakeList(&config);
  CJXExplorerJxtlcFileEntry* file = AddRow(&config, (dir_ / "Clip.avi").string());
  CJXExplorerJxtlcFileEntry* folder = AddRow(&config, (dir_ / "Holiday").string());
  CJXExplorerJxtlcFileEntry* cd = AddRow(&config, (dir_ / "cd").string());
  CJXExplorerJxtlcFileEntry* share = AddRow(&config, (dir_ / "share").string());
  CJXExplorerJxtlcFileEntry* root = AddRow(&config, "\\");
  ASSERT_EQ(cd->GetEntry()->GetKind(), kThingCdromDrive);
  ASSERT_EQ(share->GetEntry()->GetKind(), kThingNetworkDrive);
  // Drives show their root with a slash added. The label HOLIDAY is not part of the text, while a
  // share also gets its universal name after a dash.
  const std::string cdText = (dir_ / "cd").string() + "/";
  const std::string shareText = (dir_ / "share").string() + "/ - //server/videos";
  struct Case {
    int mode;
    const char* file;
  } cases[] = {
      {kFileListUnset, "Clip"},
      {kFileListIcons, "Clip.avi"},
      {kFileListDetails, "Clip"},
      {kFileListThumbnails, "Clip.avi"},
      {kFileListTree, "Clip"},
  };
  // The order of the cases matters: the unset mode can only be seen before the first SetViewMode,
  // and the tree must come last because it cannot be left.
  for (const Case& c : cases) {
    if (c.mode != kFileListUnset) list_->SetViewMode(c.mode);
    ASSERT_EQ(list_->GetExplorerViewMode(), c.mode);
    EXPECT_EQ(file->GetText(), c.file) << c.mode;
    EXPECT_EQ(folder->GetText(), "Holiday") << c.mode;
    EXPECT_EQ(cd->GetText(), cdText) << c.mode;
    EXPECT_EQ(share->GetText(), shareText) << c.mode;
    EXPECT_EQ(root->GetText(), "Root") << c.mode;
  }
  // Tree mode is final.
  EXPECT_FALSE(list_->SetViewMode(kFileListDetails));
  EXPECT_EQ(list_->GetExplorerViewMode(), kFileListTree);
}

TEST_F(ExplorerRowsTest, ATranslatedNameShowsInEveryModeAndTheRootWithoutAConfigurationIsRoot) {
  auto* names = new OneName;
  names->path = (dir_ / "Clip.avi").string();
  config.SetTranslationHandler(names);
  MakeList(&config);
  CJXExplorerJxtlcFileEntry* file = AddRow(&config, names->path);
  // The translation replaces the whole text, so icon mode, which would otherwise show "Clip.avi",
  // adds no extension to it.
  for (int mode : {kFileListIcons, kFileListDetails, kFileListThumbnails}) {
    list_->SetViewMode(mode);
    EXPECT_EQ(file->GetText(), "Waves at dawn") << mode;
  }
  // Without a configuration the text is the lower-case "root"; the test above gets "Root" from
  // one.
  CJXExplorerJxtlcFileEntry* root = AddRow(nullptr, "\\");
  EXPECT_EQ(root->GetText(), "root");
}

// The expected size of 5 is the length of "12345", which SetUp writes into the file.
TEST_F(ExplorerRowsTest, ColumnsShowTheEntrysDetailsWithSizesRightAligned) {
  MakeList(&config);
  list_->SetViewMode(kFileListDetails);
  CJXExplorerJxtlcFileEntry* file = AddRow(&config, (dir_ / "Clip.avi").string());
  struct Case {
    int detail;
    const char* text;
    UINT format;
  } cases[] = {
      {kDetailShortName, "Clip", DT_SINGLELINE | DT_VCENTER},
      {kDetailType, ".avi", DT_SINGLELINE | DT_VCENTER},
      {kDetailSize, "5", DT_SINGLELINE | DT_VCENTER | DT_RIGHT},
  };
  for (const Case& c : cases) {
    char buffer[64];
    ASSERT_TRUE(file->GetColumnText(c.detail, buffer, sizeof buffer)) << c.detail;
    EXPECT_STREQ(buffer, c.text) << c.detail;
    EXPECT_EQ(file->GetColumnFormat(c.detail), c.format) << c.detail;
  }
  // A buffer of three takes two characters; one of one character takes none.
  char small[3] = {'x', 'x', 'x'};
  ASSERT_TRUE(file->GetColumnText(kDetailShortName, small, 3));
  // The explicit length keeps the terminator in the comparison. As the buffer was filled with x,
  // this shows that the zero was really written.
  EXPECT_EQ(std::string(small, 3), std::string("Cl\0", 3));
  EXPECT_FALSE(file->GetColumnText(kDetailShortName, small, 1));
  // This row never enters the view and has no entry, so there is no text to give and the call
  // returns false.
  CJXExplorerJxtlcFileEntry empty(&config, list_.get());
  EXPECT_FALSE(empty.GetColumnText(kDetailShortName, small, 3));
}

TEST_F(ExplorerRowsTest, OnlyFoldersOfATreeModeListOpen) {
  MakeList(&config);
  // Made in a list mode: nothing opens, and the folder is not marked.
  CJXExplorerJxtlcFileEntry* listFolder = AddRow(&config, (dir_ / "Holiday").string());
  EXPECT_FALSE(listFolder->CanHaveChildren());
  list_->SetViewMode(kFileListTree);
  EXPECT_FALSE(listFolder->CanHaveChildren()) << "its children were never looked for";
  struct Case {
    const char* name;
    bool opens;
  } cases[] = {{"Holiday", true}, {"Empty", true}, {"Clip.avi", false}, {"cd", true}};
  // "Empty" and "cd" hold no subfolders and still open, so a row made in tree mode may open
  // without anything being found below it.
  for (const Case& c : cases) {
    CJXExplorerJxtlcFileEntry* row = AddRow(&config, (dir_ / c.name).string());
    EXPECT_EQ(row->CanHaveChildren(), c.opens) << c.name;
  }
}

TEST_F(ExplorerRowsTest, TheConfigurationDrawsEachRowsPictureFromTheListKeyedByItsPath) {
  // This hides the fixture's plain configuration of the same name. The object is a fixture member
  // too, so it outlives the list.
  PictureConfig& config = pictures;
  config.GetImageListManager()->AddExplorerImageLists(nullptr, nullptr, nullptr);
  MakeList(&config);
  CJX_JXTLCView& view = *list_->GetView();
  // Neither dark blue nor white equals pure red or magenta, so the pixel counts below cannot pick
  // up background or text.
  view.SetColor(JXTLCV_COL_BKG, RGB(0, 0, 128));
  view.SetColor(JXTLCV_COL_TEXT, RGB(255, 255, 255));
  list_->SetViewMode(kFileListDetails);
  const std::string clip = (dir_ / "Clip.avi").string();
  AddRow(&config, clip);
  AddRow(&config, (dir_ / "Holiday").string());
  // Red with a magenta top-left quarter.
  BITMAPINFO info{};
  // The negative height makes the bitmap top-down, so row 0 of the pixels is the top row and the
  // quarter with y below 8 lies at the top.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Pixels of a 32-bit DIB are 0xRRGGBB, so 0xFF0000 is red here, whereas a COLORREF keeps red in
  // its lowest byte.
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) pixels[y * 16 + x] = (x < 8 && y < 8) ? 0xFF00FF : 0xFF0000;
  // Only the clip gets an image; the folder's row takes the path in DrawItemImage that returns
  // false.
  config.GetImageListManager()->AddImageBitmap(kExplorerSmallImages, clip, picture, false);

  // UpdateWindow paints before it returns, so the requests are recorded and the pixels are in
  // place when the window is read.
  InvalidateRect(view.GetControlWindow(), nullptr, TRUE);
  UpdateWindow(view.GetControlWindow());
  const QImage shown = JxReadWindowPixels(view.GetControlWindow(), true);
  // Both rows were asked for, each by its path.
  ASSERT_GE(config.asked.size(), 2u);
  EXPECT_NE(std::find(config.asked.begin(), config.asked.end(), clip), config.asked.end());
  // The red picture stands in exactly one row, its magenta quarter left out.
  int red = 0, magenta = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const COLORREF c = At(shown, x, y);
      red += c == RGB(255, 0, 0);
      magenta += c == RGB(255, 0, 255);
    }
  // 256 pixels less the 64 of the magenta quarter leave 192. The whole window is counted, so a
  // second copy would double the number.
  EXPECT_EQ(red, 16 * 16 - 8 * 8);
  EXPECT_EQ(magenta, 0);
}

}  // namespace
