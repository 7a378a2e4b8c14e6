// The content library dialog: the request record callers hand in, the
// texts and figures of its drawing and layout, content packages made here
// with libzip, and the dialog itself against the local server standing for
// the catalogue: the tree and the tiles from its answers, a search, marking,
// and downloads that land in the download folder or nowhere.

#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "online/contentlib/ContentPackages.h"
#include "online/contentlib/TWDBDialog.h"
#include "online/support/OnlineFixture.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using jxtest::Route;

std::string WindowText(HWND window) {
  char text[512] = {};
  GetWindowText(window, text, sizeof(text));
  return text;
}

TEST(MediaPoolRequest, TheRecordKeepsItsOffsetsAndKinds) {
  EXPECT_EQ(offsetof(MediaPoolRequest, size), 0u);
  EXPECT_EQ(offsetof(MediaPoolRequest, kind), 4u);
  EXPECT_EQ(offsetof(MediaPoolRequest, description), 8u);
  EXPECT_EQ(offsetof(MediaPoolRequest, path), 48u);
  const struct {
    int kind;
    const char* key;
  } kinds[] = {{0, ""},           {1, "audio"},           {6, "transition"}, {12, "dvd_bg_sound"},
               {17, "styles_soundtrack"}, {18, "olmira"}, {19, ""},           {-1, ""}};
  for (const auto& k : kinds) EXPECT_STREQ(MediaPoolKindKey(k.kind), k.key) << k.kind;
}

TEST(MediaPoolRequest, AWrongSizeAnswersNothingWithoutAWindow) {
  EXPECT_EQ(ChooseFromMediaPool(nullptr, 1, nullptr), 0);
  for (uint32_t size : {0u, 307u, 309u}) {
    MediaPoolRequest request{};
    request.size = size;
    request.kind = 1;
    EXPECT_EQ(ChooseFromMediaPool(nullptr, 1, &request), 0) << size;
    EXPECT_EQ(request.path[0], 0) << size;
  }
}

TEST(ContentLibraryTexts, WrappingAndCuttingKeepTheirLengths) {
  EXPECT_EQ(WrapAtSpaces("one two three four", 9), "one two\nthree\nfour");
  EXPECT_EQ(WrapAtSpaces("averyveryverylongword and more", 10), "averyveryverylongword\nand more");
  EXPECT_EQ(WrapAtSpaces("short", 25), "short");
  const std::string name = "The long summer evening at the beach";
  const std::string cut = EllipsizeMiddle(name, "...", 25);
  EXPECT_EQ(cut.size(), 25u);
  EXPECT_EQ(cut, "The long su...t the beach");
  EXPECT_EQ(EllipsizeMiddle("Short", "...", 25), "Short");
}

TEST(ContentLibraryTexts, TheWaitPicturePulsesAndTheStatusCountsDots) {
  EXPECT_DOUBLE_EQ(WaitPictureOpacity(0), 0.0);
  EXPECT_DOUBLE_EQ(WaitPictureOpacity(10), 0.5);
  EXPECT_DOUBLE_EQ(WaitPictureOpacity(20), 1.0);
  EXPECT_DOUBLE_EQ(WaitPictureOpacity(30), 0.75);
  EXPECT_DOUBLE_EQ(WaitPictureOpacity(39), 0.525);
  EXPECT_DOUBLE_EQ(WaitPictureOpacity(40), 0.5);
  EXPECT_DOUBLE_EQ(WaitPictureOpacity(60), 1.0);
  std::string text;
  EXPECT_FALSE(LoadingStatusText(10, &text));
  ASSERT_TRUE(LoadingStatusText(1, &text));
  EXPECT_EQ(text, "Loading...");
  ASSERT_TRUE(LoadingStatusText(49, &text));
  EXPECT_EQ(text, "Loading.......");  // four more
  EXPECT_EQ(BlendWaitTextColour(RGB(200, 100, 0), RGB(0, 0, 0), 1.0), RGB(0, 0, 0));
  EXPECT_EQ(BlendWaitTextColour(RGB(200, 100, 0), RGB(0, 0, 0), 0.5), RGB(100, 50, 0));
}

TEST(ContentLibraryLayout, ThePreviewGridAndControlsFollowTheSize) {
  const RECT preview = PreviewOutputRect(RECT{0, 0, 320, 240}, 128, 80);
  EXPECT_EQ(preview.left, 96);
  EXPECT_EQ(preview.top, 80);
  EXPECT_EQ(preview.right, 224);
  EXPECT_EQ(preview.bottom, 160);
  const RECT whole = PreviewOutputRect(RECT{0, 0, 320, 240}, 0, 0);
  EXPECT_EQ(whole.right, 320);
  const ResultGrid grid = ComputeResultGrid(483, 274);
  EXPECT_EQ(grid.columns, 3);
  EXPECT_EQ(grid.rows, 2);
  EXPECT_EQ(grid.pageSize, 6);
  EXPECT_EQ(grid.horizontalSpacing, 160);
  EXPECT_EQ(grid.verticalSpacing, 137);
  EXPECT_EQ(ComputeResultGrid(100, 274).pageSize, 0);
  const struct {
    int id;
    RECT after;
  } cases[] = {{2, {110, 60, 170, 80}},      // "Close" moves
               {1518, {10, 60, 170, 80}},    // the status text grows and moves down
               {4363, {10, 10, 70, 80}},     // the tree grows downwards only
               {4364, {10, 10, 170, 80}},    // the result list grows both ways
               {4283, {110, 10, 70 + 100, 30}},  // "x" moves right
               {2603, {10, 10, 170, 30}},    // the content path grows to the right
               {4366, {10, 60, 70, 80}},     // the check box moves down
               {4808, {10, 10, 70, 30}}};    // others stay
  for (const auto& c : cases) {
    RECT r = RelayoutControlRect(c.id, RECT{10, 10, 70, 30}, 100, 50);
    EXPECT_EQ(r.left, c.after.left) << c.id;
    EXPECT_EQ(r.top, c.after.top) << c.id;
    EXPECT_EQ(r.right, c.after.right) << c.id;
    EXPECT_EQ(r.bottom, c.after.bottom) << c.id;
  }
}

// ---- content packages -------------------------------------------------------

struct Entry {
  std::string name, data;
  bool link = false;
};

void MakeZip(const fs::path& file, const std::vector<Entry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const Entry& e : entries) {
    zip_source_t* source = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
    zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << e.name;
    if (e.link)
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

TEST(ContentPackages, PackagesAndArchivesAreToldApartByTheirExtension) {
  const struct {
    const char* path;
    int package, archive;
  } cases[] = {{"/x/Summer.mtp", 1, 1}, {"/x/Summer.MTP", 1, 1}, {"/x/a.MIS", 1, 1}, {"/x/a.ZIP", 0, 1},
               {"/x/a.zip", 0, 1},      {"/x/amtp", 0, 0},       {"", 0, 0},          {"/x.mtp/a", 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsContentPackageFile(c.path), c.package) << c.path;
    EXPECT_EQ(IsPackageOrZipFile(c.path), c.archive) << c.path;
  }
  EXPECT_EQ(IsContentPackageFile(nullptr), 0);
  EXPECT_EQ(RunContentPackageTaskIni("/x/a.zip", nullptr), 0);
}

class PackagePreview : public testing::Test {
 protected:
  void SetUp() override {
    root_ = jxtest::ScratchDir("preview");
    temp_ = root_ / "temp";
    fs::create_directories(temp_);
    SetPackagePreviewFolder(temp_.string());
  }
  void TearDown() override { SetPackagePreviewFolder(""); }
  fs::path root_, temp_;
};

TEST_F(PackagePreview, APackageGivesThePictureOfItsOwnTitle) {
  const fs::path package = root_ / "Summer.mtp";
  MakeZip(package, {{"task.ini", "[start]\ncount=0\n"}, {"Summer.jpg", "JPEGDATA"}, {"Other.jpg", "x"}});
  const std::string picture = ExtractPackagePreview(package.c_str());
  EXPECT_EQ(picture, (temp_ / "Summer.jpg").string());
  EXPECT_EQ(jxtest::ReadFileText(temp_ / "Summer.jpg"), "JPEGDATA");
  EXPECT_FALSE(fs::exists(temp_ / "Other.jpg"));
  const fs::path zip = root_ / "Summer.zip";
  fs::copy_file(package, zip);
  EXPECT_EQ(ExtractPackagePreview(zip.c_str()), "");
  EXPECT_EQ(ExtractPackagePreview((root_ / "Missing.mtp").c_str()), "");
}

TEST_F(PackagePreview, HostileEntriesWriteNothingOutside) {
  const fs::path package = root_ / "Evil.mtp";
  MakeZip(package, {{"../Evil.jpg", "outside"}, {"/tmp/Evil.jpg", "absolute"}});
  EXPECT_EQ(ExtractPackagePreview(package.c_str()), "");
  EXPECT_FALSE(fs::exists(root_ / "Evil.jpg"));
  const fs::path linked = root_ / "Link.mtp";
  MakeZip(linked, {{"Link.jpg", (root_ / "target.jpg").string(), true}});
  ExtractPackagePreview(linked.c_str());
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(temp_ / "Link.jpg")));
  // A link planted where the picture goes is not followed.
  const fs::path victim = root_ / "victim.txt";
  jxtest::WriteFileText(victim, "keep");
  fs::create_symlink(victim, temp_ / "Summer.jpg");
  const fs::path package2 = root_ / "Summer.mtp";
  MakeZip(package2, {{"Summer.jpg", "new"}});
  EXPECT_EQ(ExtractPackagePreview(package2.c_str()), (temp_ / "Summer.jpg").string());
  EXPECT_EQ(jxtest::ReadFileText(victim), "keep");
}

// ---- the dialog against the local server --------------------------------

const char* const kCategories =
    "<qdl><list><CAT name=\"Music\" id=\"10\"><CAT name=\"Rock\" id=\"11\"/></CAT>"
    "<CAT name=\"Transitions\" id=\"transition\"/></list></qdl>";

std::string Page(int total, int count, const char* prefix) {
  std::string body = "<qdl><OCL><NUM_ITEMS total=\"" + std::to_string(total) + "\" in_list=\"" +
                     std::to_string(count) + "\"/>";
  for (int i = 0; i < count; ++i)
    body += "<ITEM name=\"" + std::string(prefix) + " " + std::to_string(i + 1) +
            "\" description=\"d\"><ICON type=\"audio:Loop\"/><DOWNLOAD href=\"http://x/s.ogg\" filesize=\"52000\" "
            "id=\"D" + std::to_string(i + 1) + "\">Ogg</DOWNLOAD><PRICE>1,00</PRICE></ITEM>";
  return body + "</OCL></qdl>";
}

class ContentLibraryDialog : public jxtest::OnlineTest {
 protected:
  void SetUp() override {
    jxtest::OnlineTest::SetUp();
    app_ = std::make_unique<CWinApp>("ContentLibraryTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    SetRedirectScriptFetched(true);
    WriteInstallCfg("[web]\nQDLScriptAddress=" + server_->Url("/qdl.php") + "\n");
    downloads_ = jxtest::ScratchDir("downloads");
    fs::create_directories(downloads_);
    oldDownloads_ = GetDownloadFolder() ? GetDownloadFolder() : "";
    oldOcl_ = GetOclLastDownloadFolder() ? GetOclLastDownloadFolder() : "";
    SetDownloadFolder((downloads_.string() + "/").c_str());
    SetOclLastDownloadFolder((downloads_.string() + "/").c_str());
  }
  void TearDown() override {
    JxDestroyThreadWindows();
    app_.reset();
    SetDownloadFolder(oldDownloads_.c_str());
    SetOclLastDownloadFolder(oldOcl_.c_str());
    jxtest::OnlineTest::TearDown();
  }
  std::vector<Route> Routes(std::vector<Route> more = {}) {
    std::string open = "<qdl><response result=\"1\"><session>S42</session><url type=\"ocl\">" +
                       server_->Url("/ocl.php") + "</url><url type=\"payment\">" + server_->Url("/pay") +
                       "</url><url type=\"account\">" + server_->Url("/account") + "</url></response></qdl>";
    std::vector<Route> routes = std::move(more);
    routes.push_back({.method = "POST", .path = "/qdl.php", .body = open});
    routes.push_back({.method = "POST", .path = "/qdl.php;S42", .body = "<qdl><response result=\"1\"/></qdl>"});
    routes.push_back({.method = "GET", .path = "/ocl.php", .query = "job=catlist", .body = kCategories});
    return routes;
  }
  std::unique_ptr<CTWDBDialog> Open(const MediaPoolRequest* request = nullptr) {
    auto dialog = std::make_unique<CTWDBDialog>(nullptr);
    if (request) dialog->SetRequest(request);
    EXPECT_TRUE(dialog->Create(CTWDBDialog::IDD, nullptr));
    dialog->ShowWindow(SW_SHOW);
    JxPumpMessages();
    return dialog;
  }
  int ItemCount(CJXTreeListBaseV1_13* view, HJXTLITEM parent = JXTLI_ROOT) {
    int n = 0;
    for (HJXTLITEM i = view->GetChildItem(parent); i; i = view->GetNextSiblingItem(i)) ++n;
    return n;
  }
  std::unique_ptr<CWinApp> app_;
  fs::path downloads_;
  std::string oldDownloads_, oldOcl_;
};

TEST_F(ContentLibraryDialog, TheTreeAndTheTilesComeFromTheCatalogue) {
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "catID=11", .body = Page(9, 6, "Song")}}));
  auto dialog = Open();
  ASSERT_NE(dialog->CategoryTree(), nullptr);
  EXPECT_EQ(ItemCount(dialog->CategoryTree()), 2);
  ASSERT_TRUE(dialog->SelectCategory("11"));
  const int pageSize = dialog->PageSize();
  ASSERT_GT(pageSize, 0);
  dialog->RefreshContent(true);
  EXPECT_EQ(ItemCount(dialog->ResultList()), 6);
  EXPECT_EQ(dialog->ItemOf(dialog->ResultList()->GetChildItem(JXTLI_ROOT))->name, "Song 1");
  const std::string path = WindowText(GetDlgItem(dialog->GetSafeHwnd(), 2603));
  EXPECT_NE(path.find("1 - 6 of 9"), std::string::npos) << path;
  dialog->DestroyWindow();
}

TEST_F(ContentLibraryDialog, AnEmptySearchIsRefusedAndATypedOneAsksTheCatalogue) {
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "search=beach", .body = Page(2, 2, "Beach")}}));
  auto dialog = Open();
  dialog->OnStartSearch();
  ASSERT_FALSE(dialog->Messages().empty());
  EXPECT_EQ(dialog->Messages().back(), "#2613");
  HWND edit = GetDlgItem(dialog->GetSafeHwnd(), 2601);
  SetWindowText(edit, "beach");
  SendMessage(dialog->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(2601, EN_CHANGE), reinterpret_cast<LPARAM>(edit));
  dialog->OnStartSearch();
  EXPECT_EQ(ItemCount(dialog->ResultList()), 2);
  EXPECT_STREQ(ProgramSettings.OclLastSearchString, "beach");
  dialog->DestroyWindow();
}

TEST_F(ContentLibraryDialog, ClicksMarkTilesAndStartAPreview) {
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "catID=11", .body = Page(3, 3, "Clip")}}));
  auto dialog = Open();
  ASSERT_TRUE(dialog->SelectCategory("11"));
  dialog->RefreshContent(true);
  CJXTreeListBaseV1_13* list = dialog->ResultList();
  HJXTLITEM first = list->GetChildItem(JXTLI_ROOT);
  HJXTLITEM second = list->GetNextSiblingItem(first);
  ASSERT_TRUE(first && second);
  RECT r{};
  ASSERT_TRUE(dialog->ItemRect(second, &r));
  // A plain click marks the tile and asks for its preview.
  JxClickClient(list->GetSafeHwnd(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  JxPumpMessages();
  EXPECT_TRUE(dialog->IsMarked(second));
  EXPECT_EQ(dialog->MarkedCount(), 1u);
  EXPECT_EQ(dialog->PreviewRequests(), 1);
  EXPECT_EQ(dialog->Highlight(), 1);
  // A click on the mark box of another tile keeps the first mark.
  ASSERT_TRUE(dialog->ItemRect(first, &r));
  RECT box = dialog->GetCheckboxRect(r);
  JxClickClient(list->GetSafeHwnd(), POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
  JxPumpMessages();
  EXPECT_EQ(dialog->MarkedCount(), 2u);
  // ...and a second click near it (not a double click) unmarks it.
  JxClickClient(list->GetSafeHwnd(), POINT{(box.left + box.right) / 2 - 8, (box.top + box.bottom) / 2 + 8});
  JxPumpMessages();
  EXPECT_FALSE(dialog->IsMarked(first));
  EXPECT_TRUE(dialog->IsMarked(second));
  dialog->DestroyWindow();
}

TEST_F(ContentLibraryDialog, DownloadsLandInTheFolderOrNowhere) {
  const std::string file(5000, 'a');
  server_->SetRoutes(Routes({{.path = "/files/song.ogg", .body = file},
                             {.path = "/files/short.ogg", .body = std::string(100, 'b')},
                             {.path = "/files/gone.ogg", .status = 404, .body = "missing"}}));
  auto dialog = Open();
  // Opening prepared the user's download folder; the test's stands in.
  SetDownloadFolder((downloads_.string() + "/").c_str());
  dialog->m_strDownloadFolder = downloads_.string();
  int failure = 0;
  std::string path = (downloads_ / "Audio" / "song.ogg").string();
  EXPECT_TRUE(dialog->DownloadCatalogueFileTo(server_->Url("/files/song.ogg"), &path, 5000, false, &failure));
  EXPECT_EQ(jxtest::ReadFileText(path), file);
  EXPECT_EQ(dialog->Result(), 1);
  EXPECT_EQ(dialog->GetChosenPath(), (downloads_ / "Audio").string());
  const struct {
    const char* url;
    std::string target;
    int64_t size;
  } refused[] = {{"/files/short.ogg", (downloads_ / "short.ogg").string(), 5000},
                 {"/files/gone.ogg", (downloads_ / "gone.ogg").string(), 7},
                 {"/files/song.ogg", (downloads_ / ".." / "escaped.ogg").string(), 5000},
                 {"/files/song.ogg", "/tmp/elsewhere.ogg", 5000}};
  for (const auto& c : refused) {
    std::string target = c.target;
    EXPECT_FALSE(dialog->DownloadCatalogueFileTo(server_->Url(c.url), &target, c.size, false, &failure)) << c.url;
    EXPECT_FALSE(fs::exists(c.target)) << c.target;
    EXPECT_EQ(dialog->Result(), 0);
  }
  dialog->DestroyWindow();
}

TEST_F(ContentLibraryDialog, ARequestStartsInItsKindsCategory) {
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "job=content", .body = Page(1, 1, "Fade")}}));
  MediaPoolRequest request{};
  request.size = kMediaPoolRequestSize;
  request.kind = 6;
  auto dialog = Open(&request);
  EXPECT_EQ(dialog->SearchRecord().category, "transition");
  EXPECT_EQ(dialog->SearchRecord().searchText, "*.*");
  EXPECT_EQ(dialog->SearchRecord().searchMethod, 1);
  EXPECT_EQ(dialog->Request().kind, 0);  // applied once
  EXPECT_EQ(ItemCount(dialog->ResultList()), 1);
  dialog->DestroyWindow();
}

}  // namespace
