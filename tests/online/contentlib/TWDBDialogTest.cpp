// The content library dialog: the request record callers hand in, the
// texts and figures of its drawing and layout, content packages made here
// with libzip, and the dialog itself against the local server standing for
// the catalogue: the tree and the tiles from its answers, a search, marking,
// and downloads that land in the download folder or nowhere.

#include "audio/preview/PreviewStates.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/SettingsStore.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/layout/ExplorerLayoutWindowInterface.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/layout/LayoutTypes.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "outside/jxtlc/JXTreeListCtrl.h"
#include "online/contentlib/ContentLibrary.h"
#include "online/contentlib/ContentPackages.h"
#include "online/contentlib/TWDBDialog.h"
#include "online/http/OnlineProgress.h"
#include "core/text/ResString.h"
#include "online/statistics/UsageSession.h"
#include "video/engine/RenderTypes.h"
#include "online/album/AlbumFixture.h"
#include "online/support/OnlineFixture.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"
#include "support/ModalSteps.h"
#include "online/support/ZipFixture.h"
#include "support/TestSupport.h"
#include "support/SkinnedControlPixels.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <utility>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using jxtest::Route;

// Text longer than 511 characters is cut to fit the buffer. The buffer is zeroed first, so a
// window without text gives an empty string.
std::string WindowText(HWND window) {
  char text[512] = {};
  GetWindowText(window, text, sizeof(text));
  return text;
}

TEST(MediaPoolRequest, TheRecordKeepsItsOffsetsAndKinds) {
  // Callers hand this record in as raw memory, so the offsets are part of the contract. With
  // description at 8 and path at 48 there is room for 40 bytes before the path; a field added or
  // widened ahead of the path breaks the last check.
  EXPECT_EQ(offsetof(MediaPoolRequest, size), 0u);
  EXPECT_EQ(offsetof(MediaPoolRequest, kind), 4u);
  EXPECT_EQ(offsetof(MediaPoolRequest, description), 8u);
  EXPECT_EQ(offsetof(MediaPoolRequest, path), 48u);
  // The table takes in values outside the known kinds: 0, 19 and -1 must give an empty string. A
  // null pointer would not do, since EXPECT_STREQ tells null and "" apart.
  const struct {
    int kind;
    const char* key;
  } kinds[] = {{0, ""},           {1, "audio"},           {6, "transition"}, {12, "dvd_bg_sound"},
               {17, "styles_soundtrack"}, {18, "olmira"}, {19, ""},           {-1, ""}};
  for (const auto& k : kinds) EXPECT_STREQ(MediaPoolKindKey(k.kind), k.key) << k.kind;
}

TEST(MediaPoolRequest, AWrongSizeAnswersNothingWithoutAWindow) {
  EXPECT_EQ(ChooseFromMediaPool(nullptr, 1, nullptr), 0);
  // 307 and 309 lie one byte either side of 308, so a test for "large enough" or "small enough" in
  // the function would let one of them through. The kind is a valid one, which leaves the size as
  // the reason for the refusal.
  for (uint32_t size : {0u, 307u, 309u}) {
    MediaPoolRequest request{};
    request.size = size;
    request.kind = 1;
    EXPECT_EQ(ChooseFromMediaPool(nullptr, 1, &request), 0) << size;
    // The record starts zeroed, so a path that is still empty shows that the refused call wrote
    // nothing into it.
    EXPECT_EQ(request.path[0], 0) << size;
  }
}

TEST(ContentLibraryTexts, WrappingAndCuttingKeepTheirLengths) {
  // With a width of 9, "one two" takes 7 characters and adding " three" would make 13, so the line
  // breaks there. "three four" would be 10, one too many, so it breaks again. The space at each
  // break is replaced by the newline.
  EXPECT_EQ(WrapAtSpaces("one two three four", 9), "one two\nthree\nfour");
  // A word longer than the width is not split: its 21 letters stay whole on a line of their own,
  // so a wrapped line can be wider than the limit.
  EXPECT_EQ(WrapAtSpaces("averyveryverylongword and more", 10), "averyveryverylongword\nand more");
  EXPECT_EQ(WrapAtSpaces("short", 25), "short");
  const std::string name = "The long summer evening at the beach";
  // The limit counts the ellipsis too: 25 less 3 dots leaves 22 characters, 11 from the start
  // ("The long su") and 11 from the end ("t the beach"). A name within the limit comes back
  // unchanged.
  const std::string cut = EllipsizeMiddle(name, "...", 25);
  EXPECT_EQ(cut.size(), 25u);
  EXPECT_EQ(cut, "The long su...t the beach");
  EXPECT_EQ(EllipsizeMiddle("Short", "...", 25), "Short");
}

TEST(ContentLibraryTexts, TheWaitPicturePulsesAndTheStatusCountsDots) {
  // The picture first fades in over 20 ticks, then swings between full and half strength with a
  // period of 40. From tick 20 it falls by 1/40 a tick, so tick 39 gives 1 - 19/40 = 0.525 and
  // tick 40 gives 0.5; from there it climbs back to 1.0 at tick 60. It does not return to 0.
  EXPECT_DOUBLE_EQ(WaitPictureOpacity(0), 0.0);
  EXPECT_DOUBLE_EQ(WaitPictureOpacity(10), 0.5);
  EXPECT_DOUBLE_EQ(WaitPictureOpacity(20), 1.0);
  EXPECT_DOUBLE_EQ(WaitPictureOpacity(30), 0.75);
  EXPECT_DOUBLE_EQ(WaitPictureOpacity(39), 0.525);
  EXPECT_DOUBLE_EQ(WaitPictureOpacity(40), 0.5);
  EXPECT_DOUBLE_EQ(WaitPictureOpacity(60), 1.0);
  std::string text;
  // A false answer means there is no new text for this tick. Where there is one, these values fit
  // three dots plus one for every full ten ticks: tick 1 adds none, tick 49 adds four.
  EXPECT_FALSE(LoadingStatusText(10, &text));
  ASSERT_TRUE(LoadingStatusText(1, &text));
  EXPECT_EQ(text, "Loading...");
  ASSERT_TRUE(LoadingStatusText(49, &text));
  EXPECT_EQ(text, "Loading.......");  // four more
  // The last argument is the share of the second colour: 1.0 gives that colour alone, and 0.5
  // gives the middle of each channel, so 200 becomes 100 and 100 becomes 50.
  EXPECT_EQ(BlendWaitTextColour(RGB(200, 100, 0), RGB(0, 0, 0), 1.0), RGB(0, 0, 0));
  EXPECT_EQ(BlendWaitTextColour(RGB(200, 100, 0), RGB(0, 0, 0), 0.5), RGB(100, 50, 0));
}

TEST(ContentLibraryLayout, ThePreviewGridAndControlsFollowTheSize) {
  // The wanted size is centred in the monitor: (320 - 128) / 2 = 96 from the left and (240 - 80) /
  // 2 = 80 from the top. Adding the size gives the right edge 224 and the bottom edge 160.
  const RECT preview = PreviewOutputRect(RECT{0, 0, 320, 240}, 128, 80);
  EXPECT_EQ(preview.left, 96);
  EXPECT_EQ(preview.top, 80);
  EXPECT_EQ(preview.right, 224);
  EXPECT_EQ(preview.bottom, 160);
  // A wanted size of zero by zero means that there is none, and the whole monitor is used.
  const RECT whole = PreviewOutputRect(RECT{0, 0, 320, 240}, 0, 0);
  EXPECT_EQ(whole.right, 320);
  // Three columns of 160 take 480 of the 483 pixels, and two rows of 137 fill the 274 exactly. The
  // page size is the product of columns and rows, here 6.
  const ResultGrid grid = ComputeResultGrid(483, 274);
  EXPECT_EQ(grid.columns, 3);
  EXPECT_EQ(grid.rows, 2);
  EXPECT_EQ(grid.pageSize, 6);
  EXPECT_EQ(grid.horizontalSpacing, 160);
  EXPECT_EQ(grid.verticalSpacing, 137);
  // A list too narrow for a single tile has a page size of 0, so code that divides by the page
  // size or steps by it has to expect that value.
  EXPECT_EQ(ComputeResultGrid(100, 274).pageSize, 0);
  // Each control starts at (10, 10, 70, 30) and the dialog grows by 100 by 50, so the expected
  // numbers tell which edges follow: a left of 110 or a top of 60 has moved, a right of 170 or a
  // bottom of 80 has moved or stretched. The tree's (10, 10, 70, 80), for example, changes its
  // bottom alone.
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

// What the dialog leaves in the settings record is written at the program's
// end and read at its next start.
TEST(ContentLibrarySettings, TheDownloadFolderTakeFilesAndLastSearchAreKept) {
  // The file is emptied first, so what the test finds in it later was written by the store below
  // and not left by an earlier test.
  jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
  const fs::path folder = jxtest::ScratchDir("kept-downloads");
  fs::create_directories(folder);
  // ProgramSettings is one record shared by the whole program. It is saved here and put back at
  // the end, so that later tests do not see this test's folder choice and search text.
  const ProgramSettingsRecord saved = ProgramSettings;
  ProgramSettings = ProgramSettingsRecord();
  // Two rounds of InitProgramBase and FreeProgramBase stand for two runs of the program. The store
  // is closed in its own block before FreeProgramBase, so it does not outlive the base it was
  // opened on.
  ASSERT_EQ(InitProgramBase(), 1);
  LOGFONT font{}, written{};
  {
    CProgramSettingsStore store;
    store.ReadSettings("Font", &font);
    written = font;
    SetOclLastDownloadFolder((folder.string() + "/").c_str());
    ProgramSettings.TakeFiles = 1;
    std::snprintf(ProgramSettings.OclLastSearchString, MAX_PATH, "%s", "summer beach");
    store.m_startState = kStartStateComplete;
    store.WriteSettings("Font", &font, &written);
  }
  FreeProgramBase();
  const std::string ini = jxtest::ReadFileText(jxtest::HomeDir() / kProgramIniName);
  const size_t section = ini.find("[OCL]");
  ASSERT_NE(section, std::string::npos);
  // The section runs from its heading to the next opening bracket. If it is the last section, find
  // returns npos, the count becomes larger than what remains, and substr takes the rest of the
  // file.
  const std::string ocl = ini.substr(section, ini.find('[', section + 1) - section);
  // The line end is part of the expected text, so the value has to end there: "TakeFiles=1" alone
  // would also be found in "TakeFiles=10".
  EXPECT_NE(ocl.find("LastDownloadDirectory=" + folder.string() + "/\r\n"), std::string::npos) << ocl;
  EXPECT_NE(ocl.find("TakeFiles=1\r\n"), std::string::npos) << ocl;
  EXPECT_NE(ocl.find("LastSearchString=summer beach\r\n"), std::string::npos) << ocl;
  // The record goes back to its defaults before the second run, so the TakeFiles flag and the
  // search text checked below have to come from the file and cannot be left over in memory.
  ProgramSettings = ProgramSettingsRecord();
  ASSERT_EQ(InitProgramBase(), 1);
  {
    CProgramSettingsStore store;
    store.ReadSettings("Font", &font);
  }
  EXPECT_EQ(std::string(GetOclLastDownloadFolder()), folder.string() + "/");
  EXPECT_EQ(ProgramSettings.TakeFiles, 1);
  EXPECT_STREQ(ProgramSettings.OclLastSearchString, "summer beach");
  FreeProgramBase();
  ProgramSettings = saved;
}

// ---- content packages -------------------------------------------------------

using Entry = jxtest::ZipEntry;
using jxtest::MakeZip;

TEST(ContentPackages, PackagesAndArchivesAreToldApartByTheirExtension) {
  // A package counts as an archive as well, while a plain zip is an archive but no package. Case
  // does not matter, the dot is needed ("/x/amtp" is neither), and an extension on a folder does
  // not count for the file in it ("/x.mtp/a").
  const struct {
    const char* path;
    int package, archive;
  } cases[] = {{"/x/Summer.mtp", 1, 1}, {"/x/Summer.MTP", 1, 1}, {"/x/a.MIS", 1, 1}, {"/x/a.ZIP", 0, 1},
               {"/x/a.zip", 0, 1},      {"/x/amtp", 0, 0},       {"", 0, 0},          {"/x.mtp/a", 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsContentPackageFile(c.path), c.package) << c.path;
    EXPECT_EQ(IsPackageOrZipFile(c.path), c.archive) << c.path;
  }
  // A null path is accepted and simply is no package.
  EXPECT_EQ(IsContentPackageFile(nullptr), 0);
  EXPECT_EQ(RunContentPackageTaskIni("/x/a.zip", nullptr), 0);
}

TEST(ContentPackages, AScriptAskingToCloseTheLibrarySaysSo) {
  // The folder's name holds a space, so running the script also covers a path that would fall
  // apart if it were split at spaces.
  const fs::path root = jxtest::ScratchDir("package-close") / "Backup disc";
  fs::create_directories(root);
  const fs::path package = root / "Close.mtp";
  // The script is followed by names from section to section: start lists one item, product; the
  // product section lists one task, close; and the close section holds the CloseOCL task that sets
  // the flag.
  MakeZip(package, {{"task.ini", "[start]\ncount=1\nitem1=product\n[product]\ncount=1\ntask1=close\n"
                                 "[close]\ntask=CloseOCL\n"}});
  // The flag starts at -1, which is neither answer, so the 1 must have been written by the call.
  // The second package is run with the flag still at 1, so its 0 must be written as well: a script
  // without the task clears the flag and does not leave it alone.
  int close = -1;
  EXPECT_EQ(RunContentPackageTaskIni(package.c_str(), &close), 1);
  EXPECT_EQ(close, 1);
  const fs::path quiet = root / "Quiet.MIS";
  MakeZip(quiet, {{"task.ini", "[start]\ncount=0\n"}});
  EXPECT_EQ(RunContentPackageTaskIni(quiet.c_str(), &close), 1);
  EXPECT_EQ(close, 0);
}

// Previews are unpacked into temp_, while the packages lie in its parent root_. That makes root_
// the place where an entry climbing one folder up would land, so the tests can look for it there.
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
  // The picture is found by the package's own base name: Summer.mtp gives Summer.jpg. Other.jpg is
  // in the package too and must not be unpacked, so this is not simply the first picture met or
  // all of them.
  const std::string picture = ExtractPackagePreview(package.c_str());
  EXPECT_EQ(picture, (temp_ / "Summer.jpg").string());
  EXPECT_EQ(jxtest::ReadFileText(temp_ / "Summer.jpg"), "JPEGDATA");
  EXPECT_FALSE(fs::exists(temp_ / "Other.jpg"));
  const fs::path zip = root_ / "Summer.zip";
  // The same bytes under a .zip name give no picture, so the extension is checked before the
  // content. A package that does not exist gives an empty string as well, not an error.
  fs::copy_file(package, zip);
  EXPECT_EQ(ExtractPackagePreview(zip.c_str()), "");
  EXPECT_EQ(ExtractPackagePreview((root_ / "Missing.mtp").c_str()), "");
}

TEST_F(PackagePreview, HostileEntriesWriteNothingOutside) {
  const fs::path package = root_ / "Evil.mtp";
  // Both entries end in Evil.jpg, the name looked for in this package, so their folder parts are
  // what must rule them out. Joined to temp_, the first would land in root_.
  MakeZip(package, {{"../Evil.jpg", "outside"}, {"/tmp/Evil.jpg", "absolute"}});
  EXPECT_EQ(ExtractPackagePreview(package.c_str()), "");
  EXPECT_FALSE(fs::exists(root_ / "Evil.jpg"));
  const fs::path linked = root_ / "Link.mtp";
  MakeZip(linked, {{"Link.jpg", (root_ / "target.jpg").string(), true}});
  ExtractPackagePreview(linked.c_str());
  // symlink_status looks at the entry itself. The target was not created, so a check that follows
  // links would find nothing there and miss a link that had been made.
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(temp_ / "Link.jpg")));
  // A link planted where the picture goes is not followed.
  const fs::path victim = root_ / "victim.txt";
  jxtest::WriteFileText(victim, "keep");
  fs::create_symlink(victim, temp_ / "Summer.jpg");
  const fs::path package2 = root_ / "Summer.mtp";
  MakeZip(package2, {{"Summer.jpg", "new"}});
  // The extraction must succeed as well as spare the victim: the usual path comes back, and the
  // new bytes may not have travelled through the link into victim.txt.
  EXPECT_EQ(ExtractPackagePreview(package2.c_str()), (temp_ / "Summer.jpg").string());
  EXPECT_EQ(jxtest::ReadFileText(victim), "keep");
}

// ---- the dialog against the local server --------------------------------

// Pages come in the background: the messages are pumped until the dialog
// has taken the answer.
void WaitForPage(CTWDBDialog* dialog) {
  // This is an EXPECT, so a page that does not arrive in time is reported and the test goes on to
  // its next checks.
  EXPECT_TRUE(jxtest::PollUntil([&] { return !dialog->IsWaitingForPage(); }, [] { JxPumpMessages(); }));
}

// Two categories stand at the top, and Rock lies one level below Music. Ids may be numbers or
// words: "transition" is also the key that request kind 6 maps to, which the request tests rely
// on.
const char* const kCategories =
    "<qdl><list><CAT name=\"Music\" id=\"10\"><CAT name=\"Rock\" id=\"11\"/></CAT>"
    "<CAT name=\"Transitions\" id=\"transition\"/></list></qdl>";

// The total is what the catalogue claims to hold and count is what this page sends, and the two
// may differ. Items are numbered from 1 on every page, so it is the prefix that tells pages apart:
// the second page of a paging test begins with "B 1".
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
    tmp_ = std::make_unique<jxtest::OwnTempFolder>();
    app_ = std::make_unique<CWinApp>("ContentLibraryTest");
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    SetRedirectScriptFetched(true);
    // The dialog learns its first address from this configuration, so it has to be written before
    // a test opens one. The other addresses come from the server's answer to that first request,
    // built in Routes.
    WriteInstallCfg("[web]\nQDLScriptAddress=" + server_->Url("/qdl.php") + "\n");
    downloads_ = jxtest::ScratchDir("downloads");
    fs::create_directories(downloads_);
    // The getters are tested for null first, because a std::string may not be built from a null
    // pointer. The old folders are kept to be put back in TearDown.
    oldDownloads_ = GetDownloadFolder() ? GetDownloadFolder() : "";
    oldOcl_ = GetOclLastDownloadFolder() ? GetOclLastDownloadFolder() : "";
    SetDownloadFolder((downloads_.string() + "/").c_str());
    SetOclLastDownloadFolder((downloads_.string() + "/").c_str());
  }
  void TearDown() override {
    // This undoes SetUp from the inside out: windows before the application object, then the
    // folder settings, the temporary files and their folder, and the base fixture last.
    JxDestroyThreadWindows();
    app_.reset();
    SetDownloadFolder(oldDownloads_.c_str());
    SetOclLastDownloadFolder(oldOcl_.c_str());
    DeleteOclTempFiles();
    tmp_.reset();
    jxtest::OnlineTest::TearDown();
  }
  // A test's own routes stand ahead of the standard ones. The scroll bar test relies on this order
  // when it brings its own category list for the same job=catlist query that is also added below.
  std::vector<Route> Routes(std::vector<Route> more = {}) {
    // The answer to the opening request gives the session S42 and the addresses of the catalogue,
    // the payment page and the account page. The session then appears in the path of the second
    // POST route.
    std::string open = "<qdl><response result=\"1\"><session>S42</session><url type=\"ocl\">" +
                       server_->Url("/ocl.php") + "</url><url type=\"payment\">" + server_->Url("/pay") +
                       "</url><url type=\"account\">" + server_->Url("/account") + "</url></response></qdl>";
    std::vector<Route> routes = std::move(more);
    routes.push_back({.method = "POST", .path = "/qdl.php", .body = open});
    routes.push_back({.method = "POST", .path = "/qdl.php;S42", .body = "<qdl><response result=\"1\"/></qdl>"});
    routes.push_back({.method = "GET", .path = "/ocl.php", .query = "job=catlist", .body = kCategories});
    return routes;
  }
  // The dialog is made modeless with Create, so the test itself drives it between message pumps. A
  // request has to be set before Create, because it is applied while the dialog opens.
  std::unique_ptr<CTWDBDialog> Open(const MediaPoolRequest* request = nullptr) {
    auto dialog = std::make_unique<CTWDBDialog>(nullptr);
    if (request) dialog->SetRequest(request);
    EXPECT_TRUE(dialog->Create(CTWDBDialog::IDD, nullptr));
    dialog->ShowWindow(SW_SHOW);
    JxPumpMessages();
    return dialog;
  }
  // Direct children alone are counted, so for the category tree this gives the top-level entries
  // and leaves out Rock under Music.
  int ItemCount(CJXTreeListBaseV1_13* view, HJXTLITEM parent = JXTLI_ROOT) {
    int n = 0;
    for (HJXTLITEM i = view->GetChildItem(parent); i; i = view->GetNextSiblingItem(i)) ++n;
    return n;
  }
  std::unique_ptr<jxtest::OwnTempFolder> tmp_;
  std::unique_ptr<CWinApp> app_;
  fs::path downloads_;
  std::string oldDownloads_, oldOcl_;
};

// The tile grid's bar is the skin's scroll bar, as the category tree's:
// the skin's up arrow at its top and its down arrow at its foot, drawn from
// the skin's picture, and a press on the down arrow scrolls the tiles.
TEST_F(ContentLibraryDialog, TheTileGridsBarShowsTheSkinsArrowsAtBothEnds) {
  // Forty tiles are more than the grid can show at once, which gives the bar something to scroll.
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "catID=11", .body = Page(40, 40, "Song")}}));
  auto dialog = Open();
  // Loading a page takes three steps in these tests: choose the category, ask for its content with
  // RefreshContent, and pump messages until the answer has been taken.
  ASSERT_TRUE(dialog->SelectCategory("11"));
  dialog->RefreshContent(true);
  WaitForPage(dialog.get());
  CJX_ScrollBar* bar = dialog->ResultListBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->IsSkinned());
  ASSERT_TRUE(bar->GetFirstButton() && bar->GetSecondButton() && bar->GetTrack());
  char path[1024] = {};
  GetPathInProgramFolder(path, "Bitmaps/jxgui.4.0/jxgui4_0_scroll_standard.bmp", sizeof path);
  const QImage picture = QImage(QString::fromLocal8Bit(path)).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(picture.isNull());
  const HWND grid = dialog->ResultList()->GetSafeHwnd();
  JxPumpMessages();
  ::RedrawWindow(grid, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  const QImage image = JxReadWindowPixels(grid, true);
  ASSERT_FALSE(image.isNull());
  // Counts how many of the button's 14 by 14 pixels equal the cell with the given index in the
  // skin's picture, whose cells lie side by side. A perfect match is 14 * 14 = 196. The button's
  // rectangle is moved from screen to grid coordinates because the image was read from the grid,
  // and the top byte is masked off since it carries no colour.
  auto same = [&](HWND button, int index) {
    RECT r{};
    ::GetWindowRect(button, &r);
    ::MapWindowPoints(nullptr, grid, reinterpret_cast<POINT*>(&r), 2);
    int n = 0;
    for (int dy = 0; dy < 14; ++dy)
      for (int dx = 0; dx < 14; ++dx)
        if (r.left + dx < image.width() && r.top + dy < image.height() &&
            (image.pixel(r.left + dx, r.top + dy) & 0xFFFFFF) == (picture.pixel(index * 14 + dx, dy) & 0xFFFFFF))
          ++n;
    return n;
  };
  RECT up{}, down{}, track{};
  ::GetWindowRect(bar->GetFirstButton()->GetSafeHwnd(), &up);
  ::GetWindowRect(bar->GetSecondButton()->GetSafeHwnd(), &down);
  ::GetWindowRect(bar->GetTrack()->GetSafeHwnd(), &track);
  // One pixel of overlap between an arrow and the track is allowed at either end.
  EXPECT_LE(up.bottom, track.top + 1) << "the up arrow above the track";
  EXPECT_GE(down.top, track.bottom - 1) << "the down arrow below it";
  EXPECT_EQ(same(bar->GetFirstButton()->GetSafeHwnd(), 0), 196) << "the skin's up arrow";
  EXPECT_EQ(same(bar->GetSecondButton()->GetSafeHwnd(), 1), 196) << "the skin's down arrow";
  auto* tree = dynamic_cast<JXTreeListCtrl*>(dialog->ResultList());
  ASSERT_NE(tree, nullptr);
  // The starting position is pinned to 0, so the scrolling seen below must come from the press on
  // the arrow.
  ASSERT_EQ(tree->GetScrollY(), 0);
  JxClickClient(bar->GetSecondButton()->GetSafeHwnd(), POINT{7, 7});
  JxPumpMessages();
  EXPECT_GT(tree->GetScrollY(), 0) << "the down arrow scrolls the tiles";
  ::DestroyWindow(dialog->GetSafeHwnd());
}

TEST_F(ContentLibraryDialog, TheTreeAndTheTilesComeFromTheCatalogue) {
  // The catalogue claims nine items and sends six, so the line above the tiles must take its range
  // from the page and its total from the catalogue: "1 - 6 of 9".
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "catID=11", .body = Page(9, 6, "Song")}}));
  auto dialog = Open();
  // The window carries the program's icon.
  EXPECT_NE(SendMessage(dialog->GetSafeHwnd(), WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessage(dialog->GetSafeHwnd(), WM_GETICON, ICON_SMALL, 0), 0);
  ASSERT_NE(dialog->CategoryTree(), nullptr);
  EXPECT_EQ(ItemCount(dialog->CategoryTree()), 2);
  ASSERT_TRUE(dialog->SelectCategory("11"));
  const int pageSize = dialog->PageSize();
  ASSERT_GT(pageSize, 0);
  dialog->RefreshContent(true);
  WaitForPage(dialog.get());
  EXPECT_EQ(ItemCount(dialog->ResultList()), 6);
  EXPECT_EQ(dialog->ItemOf(dialog->ResultList()->GetChildItem(JXTLI_ROOT))->name, "Song 1");
  const std::string path = WindowText(GetDlgItem(dialog->GetSafeHwnd(), 2603));
  EXPECT_NE(path.find("1 - 6 of 9"), std::string::npos) << path;
  dialog->DestroyWindow();
}

TEST_F(ContentLibraryDialog, EachCategoryShowsItsPictureAndTheChosenOneStandsOut) {
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "catID=11", .body = Page(1, 1, "Song")}}));
  auto dialog = Open();
  CJXTreeListBaseV1_13* tree = dialog->CategoryTree();
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(dialog->SelectCategory("11"));
  // The folder picture's own colour, looked for below at the place where each row's picture
  // belongs.
  const QRgb folder = qRgb(236, 190, 80);
  const QRgb highlight = GetSysColor(COLOR_HIGHLIGHT);
  // A COLORREF keeps red in its lowest byte and a QRgb keeps it in the third, so the highlight
  // colour is rebuilt channel by channel. Comparing the raw values would swap red and blue.
  const QRgb mark = qRgb(GetRValue(highlight), GetGValue(highlight), GetBValue(highlight));
  const QImage picture = JxReadWindowPixels(tree->GetSafeHwnd(), true);
  int rows = 0, chosen = 0;
  for (HJXTLITEM i = tree->GetFirstVisibleItem(); i; i = tree->GetNextVisibleItem(i)) {
    RECT row{};
    ASSERT_TRUE(tree->GetItemRect(i, &row, 0));
    // A row one level down has its picture one step further in.
    const int in = tree->GetParentItem(i) && tree->GetParentItem(i) != JXTLI_ROOT ? tree->GetIndent() : 0;
    int icon = 0, marked = 0;
    for (int y = std::max<int>(0, row.top); y < std::min<int>(picture.height(), row.bottom); ++y)
      for (int x = std::max<int>(0, row.left); x < std::min<int>(picture.width(), row.right); ++x) {
        const QRgb p = picture.pixel(x, y) & 0xFFFFFF;
        // The picture is looked for in a strip 20 pixels wide that starts at the row's indent,
        // while the highlight colour is counted over the whole row. A picture drawn at the wrong
        // level would therefore miss its strip.
        if (x >= row.left + in && x < row.left + in + 20 && p == (folder & 0xFFFFFF)) ++icon;
        if (p == (mark & 0xFFFFFF)) ++marked;
      }
    EXPECT_GT(icon, 40) << "row " << rows;
    if (tree->GetItemState(i) & JXTLIS_SELECTED) {
      ++chosen;
      EXPECT_GT(marked, 200);
    } else {
      // The check is strict for rows that are not chosen: a single highlight pixel in one of them
      // fails.
      EXPECT_EQ(marked, 0);
    }
    ++rows;
  }
  // If the loop found no visible rows, none of its checks would have run, so the number of rows is
  // tested too.
  EXPECT_GE(rows, 2);
  EXPECT_EQ(chosen, 1);
  dialog->DestroyWindow();
}

TEST_F(ContentLibraryDialog, WhileAPageLoadsTheDialogShowsItWaitsAndAnotherChoiceReplacesIt) {
  // The answer for category 11 stops after its first bytes, so its page stays awaited for as long
  // as the test needs. The other two routes give a whole page and a failure.
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "catID=11", .body = Page(2, 2, "Slow"),
                              .stallAfter = 5},
                             {.method = "GET", .path = "/ocl.php", .query = "catID=transition",
                              .body = Page(3, 3, "Fade")},
                             {.method = "GET", .path = "/ocl.php", .query = "catID=10", .status = 404}}));
  auto dialog = Open();
  HWND status = GetDlgItem(dialog->GetSafeHwnd(), 1518);
  HWND next = GetDlgItem(dialog->GetSafeHwnd(), 2676);
  ASSERT_TRUE(dialog->SelectCategory("11"));
  dialog->RefreshContent(true);
  // No messages have been pumped since RefreshContent, so the waiting state and the disabled
  // Continue button must be set by the call itself.
  ASSERT_TRUE(dialog->IsWaitingForPage());
  EXPECT_FALSE(IsWindowEnabled(next));
  // (The timer of the modal library pulses the wait picture meanwhile.)
  JxPumpMessages();
  EXPECT_TRUE(dialog->IsWaitingForPage());
  EXPECT_EQ(ItemCount(dialog->ResultList()), 0);
  // The user picks another category: the stalled page is given up.
  ASSERT_TRUE(dialog->SelectCategory("transition"));
  // Asking again while the first page is still pending replaces that request. The count tells the
  // two apart: three tiles belong to "Fade", and two would mean that the stalled page had been
  // taken.
  dialog->RefreshContent(true);
  WaitForPage(dialog.get());
  ASSERT_EQ(ItemCount(dialog->ResultList()), 3);
  EXPECT_EQ(dialog->ItemOf(dialog->ResultList()->GetChildItem(JXTLI_ROOT))->name, "Fade 1");
  // When the page arrives, both signs of waiting must go: the status text and the pulsing picture
  // over the list.
  EXPECT_EQ(WindowText(status), "");
  EXPECT_FALSE(dialog->ListSubclass().HasWaitPicture());
  EXPECT_NE(WindowText(GetDlgItem(dialog->GetSafeHwnd(), 2603)).find("1 - 3 of 3"), std::string::npos);
  // A failed answer ends the waiting with an empty list.
  ASSERT_TRUE(dialog->SelectCategory("10"));
  dialog->RefreshContent(true);
  WaitForPage(dialog.get());
  EXPECT_EQ(ItemCount(dialog->ResultList()), 0);
  EXPECT_EQ(WindowText(status), "");
  EXPECT_FALSE(IsWindowEnabled(next));
  dialog->DestroyWindow();
}

TEST_F(ContentLibraryDialog, AnEmptySearchIsRefusedAndATypedOneAsksTheCatalogue) {
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "search=beach", .body = Page(2, 2, "Beach")}}));
  auto dialog = Open();
  dialog->OnStartSearch();
  WaitForPage(dialog.get());
  ASSERT_FALSE(dialog->Messages().empty());
  EXPECT_EQ(dialog->Messages().back(), "#2613");
  HWND edit = GetDlgItem(dialog->GetSafeHwnd(), 2601);
  SetWindowText(edit, "beach");
  // The change notice is sent by hand, with the control's id and code in wParam and its handle in
  // lParam as a real edit control would. This way the dialog learns of the new text without
  // depending on whether SetWindowText reports it.
  SendMessage(dialog->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(2601, EN_CHANGE), reinterpret_cast<LPARAM>(edit));
  dialog->OnStartSearch();
  WaitForPage(dialog.get());
  EXPECT_EQ(ItemCount(dialog->ResultList()), 2);
  // The accepted search text is left in the settings record, from which it is written out at the
  // program's end.
  EXPECT_STREQ(ProgramSettings.OclLastSearchString, "beach");
  dialog->DestroyWindow();
}

TEST_F(ContentLibraryDialog, ClicksMarkTilesAndStartAPreview) {
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "catID=11", .body = Page(3, 3, "Clip")}}));
  auto dialog = Open();
  ASSERT_TRUE(dialog->SelectCategory("11"));
  dialog->RefreshContent(true);
  WaitForPage(dialog.get());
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
  // The second tile has the highlight 1, so tiles are counted from 0.
  EXPECT_EQ(dialog->Highlight(), 1);
  CJX_UniButton* cart = dialog->CartButton(2685);
  ASSERT_NE(cart, nullptr);
  // Marking a tile also starts the animation of the cart button.
  EXPECT_TRUE(cart->IsAnimationRunning());
  // A click on the mark box of another tile keeps the first mark.
  ASSERT_TRUE(dialog->ItemRect(first, &r));
  RECT box = dialog->GetCheckboxRect(r);
  JxClickClient(list->GetSafeHwnd(), POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
  JxPumpMessages();
  // The two places of a tile act differently: a click on its mark box adds to the marks, so the
  // second tile stays marked and the count rises to 2.
  EXPECT_EQ(dialog->MarkedCount(), 2u);
  // ...and a second click near it (not a double click) unmarks it.
  JxClickClient(list->GetSafeHwnd(), POINT{(box.left + box.right) / 2 - 8, (box.top + box.bottom) / 2 + 8});
  JxPumpMessages();
  // The last click lay 8 pixels left of and below the box's centre. The box is 12 pixels wide, so
  // its edge is 6 pixels from the centre and the click was outside the drawn box. It must still
  // toggle the mark: the sensitive area is larger than the picture.
  EXPECT_FALSE(dialog->IsMarked(first));
  EXPECT_TRUE(dialog->IsMarked(second));
  dialog->DestroyWindow();
}

// A tile's mark box is the skin's check box, as "Display all" beside the
// sort list: empty on an unmarked tile, ticked on a marked one, its frame
// whole and its face a pixel narrower on each side in the box's 12 pixels.
// It was a white box with a grey frame on the dark tiles.
TEST_F(ContentLibraryDialog, EachTilesMarkBoxIsTheSkinsCheckBoxEmptyOrTicked) {
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "catID=11", .body = Page(2, 2, "Clip")}}));
  auto dialog = Open();
  ASSERT_TRUE(dialog->SelectCategory("11"));
  dialog->RefreshContent(true);
  WaitForPage(dialog.get());
  CJXTreeListBaseV1_13* list = dialog->ResultList();
  HJXTLITEM first = list->GetChildItem(JXTLI_ROOT);
  HJXTLITEM second = list->GetNextSiblingItem(first);
  ASSERT_TRUE(first && second);
  RECT r{};
  ASSERT_TRUE(dialog->ItemRect(second, &r));
  // The second tile gets the mark and the first is left alone, so a single image of the list holds
  // both states to compare.
  const RECT marked = dialog->GetCheckboxRect(r);
  JxClickClient(list->GetSafeHwnd(), POINT{(marked.left + marked.right) / 2, (marked.top + marked.bottom) / 2});
  JxPumpMessages();
  ASSERT_TRUE(dialog->IsMarked(second));
  ASSERT_FALSE(dialog->IsMarked(first));
  ASSERT_TRUE(dialog->ItemRect(first, &r));
  const RECT empty = dialog->GetCheckboxRect(r);
  // The loops below walk 12 pixels in each direction, so the box must have this width for their
  // count of 144 to mean a full match.
  ASSERT_EQ(empty.right - empty.left, 12);
  ::RedrawWindow(list->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const QImage shown = JxReadWindowPixels(list->GetSafeHwnd(), true);
  auto picture = [](const char* name) {
    char path[1024] = {};
    GetPathInProgramFolder(path, (std::string("Bitmaps/jxgui.4.0/") + name).c_str(), sizeof path);
    return QImage(QString::fromLocal8Bit(path)).convertToFormat(QImage::Format_RGB32);
  };
  // The skin's box stands at (0, 1), 14 pixels square; its face rows and
  // columns next to the frame are the ones left out.
  auto from = [](int d) { return d == 0 ? 0 : d == 11 ? 13 : d + 1; };
  struct Case {
    RECT box;
    const char* picture;
  };
  for (const Case& c : {Case{empty, "jxgui4_0_check_standard.bmp"}, Case{marked, "jxgui4_0_check_pressed.bmp"}}) {
    SCOPED_TRACE(c.picture);
    const QImage skin = picture(c.picture);
    ASSERT_FALSE(skin.isNull());
    int same = 0, white = 0;
    // The skin's 14 columns are squeezed into 12 by leaving out columns 1 and 12: box column 0
    // takes 0, columns 1 to 10 take 2 to 11, and column 11 takes 13. Rows are mapped alike and
    // then moved down by one, because the box begins at row 1 of the picture. All 12 * 12 = 144
    // pixels have to agree.
    for (int dy = 0; dy < 12; ++dy)
      for (int dx = 0; dx < 12; ++dx) {
        const QRgb p = shown.pixel(c.box.left + dx, c.box.top + dy) & 0xFFFFFFu;
        same += p == (skin.pixel(from(dx), 1 + from(dy)) & 0xFFFFFFu);
        white += p == 0xFFFFFFu;
      }
    EXPECT_EQ(same, 144);
    EXPECT_EQ(white, 0);
  }
  dialog->DestroyWindow();
}

TEST_F(ContentLibraryDialog, ATilesCataloguePictureShowsInTheMonitorAtOnceAndItsPreviewIsCounted) {
  // The first item comes with its picture, the second with a preview to
  // fetch, the third with neither.
  QImage picture(64, 48, QImage::Format_RGB888);
  picture.fill(QColor(30, 160, 90));
  QByteArray jpeg;
  QBuffer out(&jpeg);
  out.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&out, "JPEG", 90));
  // The picture travels inside the page itself, as base64 text in the ICON element, so showing it
  // needs no further request.
  const std::string coded = jpeg.toBase64().toStdString();
  auto item = [](const std::string& name, const std::string& inner) {
    return "<ITEM name=\"" + name + "\" description=\"d\">" + inner + "<DOWNLOAD href=\"http://x/" + name +
           ".avi\" filesize=\"52000\" id=\"" + name + "\">Avi</DOWNLOAD><PRICE>1,00</PRICE></ITEM>";
  };
  const std::string page =
      "<qdl><OCL><NUM_ITEMS total=\"3\" in_list=\"3\"/>" +
      item("Meadow", "<ICON type=\"video\" encode=\"base64\">" + coded + "</ICON>") +
      item("Forest", "<ICON type=\"video\"/><PREVIEW href=\"" + server_->Url("/previews/forest.jpg") + "\"/>") +
      item("Plain", "<ICON type=\"video\"/>") + "</OCL></qdl>";
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "catID=11", .body = page},
                             {.path = "/previews/forest.jpg", .body = jpeg.toStdString()}}));
  auto dialog = Open();
  ASSERT_TRUE(dialog->SelectCategory("11"));
  dialog->RefreshContent(true);
  WaitForPage(dialog.get());
  CJXTreeListBaseV1_13* list = dialog->ResultList();
  std::vector<HJXTLITEM> tiles;
  for (HJXTLITEM i = list->GetChildItem(JXTLI_ROOT); i; i = list->GetNextSiblingItem(i)) tiles.push_back(i);
  ASSERT_EQ(tiles.size(), 3u);
  // Chooses a tile as a click at its middle does, then calls StartShowPreview directly, so the
  // test does not have to wait for the dialog to begin the preview by itself.
  auto choose = [&](HJXTLITEM tile) {
    RECT r{};
    ASSERT_TRUE(dialog->ItemRect(tile, &r));
    JxClickClient(list->GetSafeHwnd(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    JxPumpMessages();
    dialog->StartShowPreview();
  };
  // The catalogue's own picture goes to the monitor.
  choose(tiles[0]);
  const std::string shown = GetCurrentPreviewFile();
  // rfind with position 0 looks at the start of the string alone, which makes this a "begins with"
  // test: the picture has been written to a file in the library's temporary folder.
  EXPECT_EQ(shown.rfind(OclTempFolder() + "/", 0), 0u) << shown;
  EXPECT_EQ(QImage(QString::fromStdString(shown)).size(), QSize(64, 48));
  // The catalogue's own picture does not count as a preview. The counter rises to 1 with the
  // fetched one for "Forest" and stays there for "Plain", which has none.
  EXPECT_EQ(GetUsageCounter("QDLSelectedFilesForPreview"), 0);
  // The picture's small place in the monitor is only taken while it is asked for.
  HWND monitor = GetDlgItem(dialog->GetSafeHwnd(), 4365);
  SetWindowPos(monitor, nullptr, 0, 0, 320, 240, SWP_NOMOVE | SWP_NOZORDER);
  VideoOutputDeviceData* record = dialog->CreatePreviewOutput();
  ASSERT_NE(record, nullptr);
  // The output takes the monitor's full width of 320. If the 64 by 48 size of the picture just
  // shown had been kept, this width would be smaller.
  EXPECT_EQ(record->paintRect.right - record->paintRect.left, 320);
  // The caller owns the record and the device context in it. The context is released first, since
  // the window and the handle are read from the record that the next line deletes.
  ReleaseDC(record->window, record->dc);
  delete record;
  // A video's preview is fetched, started and counted.
  choose(tiles[1]);
  EXPECT_EQ(GetUsageCounter("QDLSelectedFilesForPreview"), 1);
  EXPECT_NE(GetCurrentPreviewFile(), shown);
  // Neither: the preview was stopped.
  choose(tiles[2]);
  // A tile with nothing to show does not leave the previous tile's preview running.
  EXPECT_EQ(GetPreviewState(), PREVIEW_STATE_NONE);
  EXPECT_EQ(GetUsageCounter("QDLSelectedFilesForPreview"), 1);
  dialog->DestroyWindow();
}

// The Info box under the monitor tells the chosen tile's file: its name
// with the extension of its kind, its value, the size of all its downloads
// together in kB rounded to the nearest, the first download's format and
// the description, with a warning for files kept to the program.
TEST_F(ContentLibraryDialog, TheInfoBoxNamesTheChosenFileWithItsExtensionAllDownloadsSizeAndFormat) {
  const struct {
    const char* name;
    const char* icon;
    const char* downloads;
    // The ending is not simply copied from the address: both "bitmap" items keep their own, .jxb
    // and .jpg, but "Notes", of the kind "text", becomes .bin although its address ends in .txt.
    const char* file;
    // Sizes of all downloads are added before rounding: 1000 + 2000 + 3000 = 6000 bytes are 5.86
    // kB and show as 6. 2400000 bytes are 2343.75 kB and show as 2344. 513 bytes lie just over
    // half a kB and give 1, while a single byte gives 0.
    const char* size;
    // The format is that of the first download even when it has none: "Drums" shows an empty field
    // although its second download says ZIP.
    const char* format;
    // Set for the one item whose download carries a format attribute. Its description is then
    // followed by a blank line and the warning.
    bool ownUse;
  } cases[] = {
      {"Beach song", "audio",
       "<DOWNLOAD href=\"http://x/a.ogg\" filesize=\"1000\" formattext=\"OGG 192 kbit/s\">Ogg</DOWNLOAD>"
       "<DOWNLOAD href=\"http://x/a.wav\" filesize=\"2000\" formattext=\"WAV\">Wav</DOWNLOAD>"
       "<DOWNLOAD href=\"http://x/a.mp3\" filesize=\"3000\">Mp3</DOWNLOAD>",
       "Beach song.ogg", "File size: 6 kB", "OGG 192 kbit/s", false},
      {"Sunset over the bay", "video",
       "<DOWNLOAD href=\"http://x/v.wmv\" filesize=\"2400000\" formattext=\"WMV\">WMV</DOWNLOAD>",
       "Sunset over the bay.wmv", "File size: 2344 kB", "WMV", false},
      {"Lighthouse", "bitmap",
       "<DOWNLOAD href=\"http://x/l.jxb\" filesize=\"513\" formattext=\"JXB\" format=\"512\">Jxb</DOWNLOAD>",
       "Lighthouse.jxb", "File size: 1 kB", "JXB", true},
      {"Meadow", "bitmap", "<DOWNLOAD href=\"http://x/m.jpg\" filesize=\"1\">Jpg</DOWNLOAD>", "Meadow.jpg",
       "File size: 0 kB", "", false},
      {"Drums", "soundpool",
       "<DOWNLOAD href=\"http://x/d.zip\" filesize=\"1024\">Zip</DOWNLOAD>"
       "<DOWNLOAD href=\"http://x/d2.zip\" filesize=\"2048\" formattext=\"ZIP\">Zip</DOWNLOAD>",
       "Drums.zip", "File size: 3 kB", "", false},
      {"Titles", "template", "<DOWNLOAD href=\"http://x/t.mtp\" filesize=\"4096\">Mtp</DOWNLOAD>", "Titles.mtp",
       "File size: 4 kB", "", false},
      {"Mission", "olmira", "<DOWNLOAD href=\"http://x/o.mis\" filesize=\"5120\">Mis</DOWNLOAD>", "Mission.mis",
       "File size: 5 kB", "", false},
      {"Notes", "text", "<DOWNLOAD href=\"http://x/n.txt\" filesize=\"6144\">Txt</DOWNLOAD>", "Notes.bin",
       "File size: 6 kB", "", false},
  };
  std::string page = "<qdl><OCL><NUM_ITEMS total=\"8\" in_list=\"8\"/>";
  for (const auto& c : cases)
    page += std::string("<ITEM name=\"") + c.name + "\" description=\"For holiday films\"><ICON type=\"" + c.icon +
            "\"/>" + c.downloads + "<PRICE>1,00</PRICE></ITEM>";
  page += "</OCL></qdl>";
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "catID=11", .body = page}}));
  auto dialog = Open();
  auto text = [&](int id) {
    char buffer[512] = {};
    ::GetWindowText(::GetDlgItem(dialog->GetSafeHwnd(), id), buffer, sizeof(buffer));
    return std::string(buffer);
  };
  // Nothing is chosen yet.
  for (int id : {4822, 4823, 4824, 4825, 4826}) EXPECT_EQ(text(id), "") << id;
  ASSERT_TRUE(dialog->SelectCategory("11"));
  dialog->RefreshContent(true);
  WaitForPage(dialog.get());
  CJXTreeListBaseV1_13* list = dialog->ResultList();
  HJXTLITEM tile = list->GetChildItem(JXTLI_ROOT);
  // The page lists the items in the order of the cases, so stepping to the next sibling at the end
  // of each pass keeps tile and case together. A tile missing from the list stops the test at the
  // first check.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(tile);
    RECT r{};
    ASSERT_TRUE(dialog->ItemRect(tile, &r));
    JxClickClient(list->GetSafeHwnd(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    JxPumpMessages();
    dialog->StartShowPreview();
    EXPECT_EQ(text(4822), c.file);
    EXPECT_EQ(text(4823), "Value: 1,00");
    EXPECT_EQ(text(4824), c.size);
    EXPECT_EQ(text(4825), c.format);
    EXPECT_EQ(text(4826), c.ownUse ? "For holiday films\r\n\r\nThis file can not be used in an external editing program."
                                   : "For holiday films");
    tile = list->GetNextSiblingItem(tile);
  }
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
  // The target may lie in a folder below the download folder. The chosen path reported afterwards
  // is that folder, not the file.
  std::string path = (downloads_ / "Audio" / "song.ogg").string();
  EXPECT_TRUE(dialog->DownloadCatalogueFileTo(server_->Url("/files/song.ogg"), &path, 5000, false, &failure));
  EXPECT_EQ(jxtest::ReadFileText(path), file);
  EXPECT_EQ(dialog->Result(), 1);
  EXPECT_EQ(dialog->GetChosenPath(), (downloads_ / "Audio").string());
  // Each row fails for a reason of its own. The first sends 100 bytes where 5000 are expected. The
  // second answers 404 with a body of exactly the expected 7 bytes, so the status has to be looked
  // at and not the size alone. The last two would download well but name targets outside the
  // download folder, one through ".." and one by an absolute path.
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
    // The first download left the result at 1, so each refusal has to set it back to 0.
    EXPECT_EQ(dialog->Result(), 0);
  }
  dialog->DestroyWindow();
}

// The program's progress window as a test sees it: what it was told, and a
// Cancel pressed at the given block.
struct RecordedProgress : CUserInterfaceCallback {
  void SetStatusText(const char*) override {}
  void StartProgress(const char* text, int64_t from, int64_t to) override {
    started = text;
    range = {from, to};
  }
  void SetProgress(int64_t position) override { positions.push_back(position); }
  // Answers 1 to go on and 0 to cancel, and counts the calls. With cancelAtCheck at 2 the first
  // call gives 1 < 2 and goes on, and the second gives 0. The default is far beyond the number of
  // checks a 5000 byte download makes.
  int ContinueCheck() override { return ++checks < cancelAtCheck ? 1 : 0; }
  void ShowError(const char*) override {}
  std::string started;
  std::pair<int64_t, int64_t> range{0, 0};
  std::vector<int64_t> positions;
  int checks = 0;
  int cancelAtCheck = 1000000;
  HWND parent = nullptr;
  bool parentEnabled = true;
  bool closed = false;
};
// The service functions below are lambdas without captures, so they reach the test's record
// through this pointer. It has to point to a living record whenever a download runs.
RecordedProgress* g_progress = nullptr;

TEST_F(ContentLibraryDialog, ADownloadShowsItsProgressInTheProgramsProgressWindowWhichCancelsIt) {
  const std::string file(5000, 'a');
  server_->SetRoutes(Routes({{.path = "/files/song.ogg", .body = file}}));
  OnlineProgressServices services;
  services.openProgressWindow = [](UINT, HWND parent) -> CUserInterfaceCallback* {
    g_progress->parent = parent;
    // The parent's state is noted at the moment the window opens. After the download has returned,
    // the dialog is enabled again and the question could no longer be answered.
    g_progress->parentEnabled = IsWindowEnabled(parent);
    return g_progress;
  };
  services.closeProgressWindow = [](CUserInterfaceCallback* window) {
    static_cast<RecordedProgress*>(window)->closed = true;
  };
  // Exchange installs the test's services and hands back the former ones, which are put back at
  // the end. The slot is shared, so later tests would otherwise open this test's progress window.
  const OnlineProgressServices old = OnlineProgressServiceSlot().Exchange(services);
  auto dialog = Open();
  SetDownloadFolder((downloads_.string() + "/").c_str());
  dialog->m_strDownloadFolder = downloads_.string();
  RecordedProgress shown;
  g_progress = &shown;
  int failure = 0;
  std::string path = (downloads_ / "song.ogg").string();
  EXPECT_TRUE(dialog->DownloadCatalogueFileTo(server_->Url("/files/song.ogg"), &path, 5000, false, &failure));
  EXPECT_EQ(shown.parent, dialog->GetSafeHwnd());
  EXPECT_FALSE(shown.parentEnabled) << "the library waits for the download";
  EXPECT_TRUE(IsWindowEnabled(dialog->GetSafeHwnd()));
  EXPECT_EQ(shown.started, GetResString(1677));
  // The range runs to the expected size passed in by the caller, and the last position reported
  // must reach it.
  EXPECT_EQ(shown.range, (std::pair<int64_t, int64_t>{0, 5000}));
  ASSERT_FALSE(shown.positions.empty());
  EXPECT_EQ(shown.positions.back(), 5000);
  // Positions may repeat but must not go backwards.
  EXPECT_TRUE(std::is_sorted(shown.positions.begin(), shown.positions.end()));
  EXPECT_TRUE(shown.closed);
  // Cancel after the first block: nothing is kept.
  RecordedProgress cancelled;
  // The first check passes and the second one cancels. The window must still be closed, and no
  // partly written file may remain under the target name.
  cancelled.cancelAtCheck = 2;
  g_progress = &cancelled;
  path = (downloads_ / "again.ogg").string();
  EXPECT_FALSE(dialog->DownloadCatalogueFileTo(server_->Url("/files/song.ogg"), &path, 5000, false, &failure));
  EXPECT_FALSE(fs::exists(downloads_ / "again.ogg"));
  EXPECT_TRUE(cancelled.closed);
  EXPECT_EQ(dialog->Result(), 0);
  // Both records are locals of this test, so the pointer is cleared before they go.
  g_progress = nullptr;
  OnlineProgressServiceSlot().Exchange(old);
  dialog->DestroyWindow();
}

TEST_F(ContentLibraryDialog, AnExistingFileIsReplacedRenamedOrKeptAsTheUserSays) {
  server_->SetRoutes(Routes({{.path = "/files/song.ogg", .body = "NEW"}}));
  auto dialog = Open();
  SetDownloadFolder((downloads_.string() + "/").c_str());
  dialog->m_strDownloadFolder = downloads_.string();
  using Opener = CExtendedFileRequester<CQuorinDownload>;
  // These are static because the two hooks below are lambdas without captures, which can use
  // static locals but not ordinary ones. They keep their values between passes, so each case sets
  // them anew.
  static std::vector<int> answers;
  static std::string renameTo;
  static int asked;
  // The hooks are static members, shared by every user of this requester type. The old ones are
  // kept here and restored at the end of the test.
  auto* oldAsk = Opener::s_askExisting;
  auto* oldName = Opener::s_askNewName;
  Opener::s_askExisting = [](const char*) {
    // Each question takes the next answer from the front of the list, which must not be empty at
    // that point. A case therefore has to supply one answer for each time the user is asked, and
    // the count is compared afterwards.
    ++asked;
    int a = answers.front();
    answers.erase(answers.begin());
    return a;
  };
  Opener::s_askNewName = [](std::string* path) {
    if (renameTo.empty()) return false;  // the file dialog cancelled
    *path = renameTo;
    return true;
  };
  const fs::path existing = downloads_ / "song.ogg";
  const struct {
    std::vector<int> answers;
    std::string renameTo;
    bool done;
    // The code tells how far the user's refusal reaches: 1 skips this file, 2 gives up all of them
    // and 0 means the download went through. It starts at -1 below, so each of these has to be
    // written.
    int failure;
    const char* kept;  // what the existing file holds afterwards
  } cases[] = {{{2}, "", false, 1, "OLD"},         // Cancel: this file is skipped
               {{3}, "", false, 2, "OLD"},         // Cancel all
               {{1, 2}, "", false, 1, "OLD"},      // a cancelled rename asks again
               {{1}, "other", true, 0, "OLD"},     // renamed: the old file stays
               {{0}, "", true, 0, "NEW"}};         // OK: replaced
  for (const auto& c : cases) {
    // Both files are put back to the starting state in each pass, since an earlier case may have
    // replaced the one or created the other.
    jxtest::WriteFileText(existing, "OLD");
    fs::remove(downloads_ / "other.ogg");
    answers = c.answers;
    renameTo = c.renameTo.empty() ? std::string() : (downloads_ / (c.renameTo + ".ogg")).string();
    asked = 0;
    std::string path = existing.string();
    int failure = -1;
    // The expected size of 3 is the length of "NEW".
    EXPECT_EQ(dialog->DownloadCatalogueFileTo(server_->Url("/files/song.ogg"), &path, 3, false, &failure), c.done);
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(asked, static_cast<int>(c.answers.size()));
    EXPECT_EQ(jxtest::ReadFileText(existing), c.kept);
    if (!renameTo.empty()) {
      // The path is passed both ways: after a rename it holds the name the user gave, so the
      // caller can find the file.
      EXPECT_EQ(path, renameTo);
      EXPECT_EQ(jxtest::ReadFileText(renameTo), "NEW");
    }
  }
  Opener::s_askExisting = oldAsk;
  Opener::s_askNewName = oldName;
  dialog->DestroyWindow();
}

TEST_F(ContentLibraryDialog, ARequestStartsInItsKindsCategory) {
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "job=content", .body = Page(1, 1, "Fade")}}));
  MediaPoolRequest request{};
  // The size has to be filled in, since a record with another size is refused.
  request.size = kMediaPoolRequestSize;
  request.kind = 6;
  auto dialog = Open(&request);
  EXPECT_EQ(dialog->SearchRecord().category, "transition");
  // A request starts a search of its own: it takes the category from the kind, 6 being
  // "transition", and looks for everything in it.
  EXPECT_EQ(dialog->SearchRecord().searchText, "*.*");
  EXPECT_EQ(dialog->SearchRecord().searchMethod, 1);
  EXPECT_EQ(dialog->Request().kind, 0);  // applied once
  // The test does not call RefreshContent here. Opening with a request asks for the page by
  // itself.
  WaitForPage(dialog.get());
  EXPECT_EQ(ItemCount(dialog->ResultList()), 1);
  dialog->DestroyWindow();
}


TEST_F(ContentLibraryDialog, AFullLastPageLeavesContinueOffAndBackGoesToTheStart) {
  // The dialog is opened once with no pages to send, because the page size depends on the real
  // size of the list. The page routes are set afterwards from that number. Their queries end in
  // "&", so that "start=1&" does not also match a second page starting at 13, say.
  server_->SetRoutes(Routes());
  auto dialog = Open();
  const int size = dialog->PageSize();
  ASSERT_GT(size, 1);
  // The second page is full and the last one.
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "start=1&", .body = Page(2 * size, size, "A")},
                             {.method = "GET", .path = "/ocl.php", .query = "start=" + std::to_string(size + 1) + "&",
                              .body = Page(2 * size, size, "B")}}));
  ASSERT_TRUE(dialog->SelectCategory("11"));
  dialog->RefreshContent(true);
  WaitForPage(dialog.get());
  HWND next = GetDlgItem(dialog->GetSafeHwnd(), 2676);
  HWND back = GetDlgItem(dialog->GetSafeHwnd(), 2677);
  // With twice the page size in the catalogue, the first page has more behind it and nothing
  // before it.
  EXPECT_TRUE(IsWindowEnabled(next));
  EXPECT_FALSE(IsWindowEnabled(back));
  dialog->OnContinue();
  WaitForPage(dialog.get());
  // Positions count from 1, so the second page starts one past the size of the first.
  EXPECT_EQ(dialog->PageStart(), size + 1);
  EXPECT_EQ(dialog->ItemOf(dialog->ResultList()->GetChildItem(JXTLI_ROOT))->name, "B 1");
  // This page is as full as the first, so "fewer items than a page" cannot be the test for the
  // end. The last item shown has the number 2 * size, which equals the total, and that turns
  // Continue off.
  EXPECT_FALSE(IsWindowEnabled(next));
  EXPECT_TRUE(IsWindowEnabled(back));
  dialog->OnBack();
  WaitForPage(dialog.get());
  EXPECT_EQ(dialog->PageStart(), 1);
  EXPECT_FALSE(IsWindowEnabled(back));
  dialog->DestroyWindow();
}

// A catalogue of 14 items that sends pages of 8, whatever the grid holds:
// "Continue" reaches items 9 to 14 and "Back" returns to the first eight.
TEST_F(ContentLibraryDialog, ACataloguesShorterPagesAreAllReachedByContinueAndBack) {
  server_->SetRoutes(Routes());
  auto dialog = Open();
  // The second route answers to start=9, that is 1 plus the 8 items received. Stepping on by the
  // number of tiles the grid holds would ask for another start wherever that number is not 8, and
  // items would be skipped or come twice.
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "start=1&", .body = Page(14, 8, "A")},
                             {.method = "GET", .path = "/ocl.php", .query = "start=9&", .body = Page(14, 6, "B")}}));
  ASSERT_TRUE(dialog->SelectCategory("11"));
  dialog->RefreshContent(true);
  WaitForPage(dialog.get());
  HWND next = GetDlgItem(dialog->GetSafeHwnd(), 2676);
  HWND back = GetDlgItem(dialog->GetSafeHwnd(), 2677);
  ASSERT_EQ(ItemCount(dialog->ResultList()), 8);
  EXPECT_TRUE(IsWindowEnabled(next));
  EXPECT_FALSE(IsWindowEnabled(back));
  dialog->OnContinue();
  WaitForPage(dialog.get());
  EXPECT_EQ(dialog->PageStart(), 9);
  // The page from 9 with six items ends at 9 + 6 - 1 = 14, the total, so Continue goes off below.
  ASSERT_EQ(ItemCount(dialog->ResultList()), 6);
  EXPECT_EQ(dialog->ItemOf(dialog->ResultList()->GetChildItem(JXTLI_ROOT))->name, "B 1");
  EXPECT_FALSE(IsWindowEnabled(next));
  EXPECT_TRUE(IsWindowEnabled(back));
  dialog->OnBack();
  WaitForPage(dialog.get());
  EXPECT_EQ(dialog->PageStart(), 1);
  // What the library keeps of both pages may fill the grid further.
  const int shown = ItemCount(dialog->ResultList());
  EXPECT_GE(shown, 8);
  EXPECT_EQ(dialog->ItemOf(dialog->ResultList()->GetChildItem(JXTLI_ROOT))->name, "A 1");
  // Whether more can follow depends on how many tiles are shown by now, so the expectation is
  // computed: Continue is on exactly while fewer than 14 show. The comparison with FALSE turns the
  // BOOL into a real bool first.
  EXPECT_EQ(IsWindowEnabled(next) != FALSE, shown < 14);
  EXPECT_FALSE(IsWindowEnabled(back));
  dialog->DestroyWindow();
}

TEST_F(ContentLibraryDialog, DisplayAllReloadsTheTreeAndKeepsTheCategory) {
  server_->SetRoutes(Routes());
  auto dialog = Open();
  ASSERT_TRUE(dialog->SelectCategory("11"));
  HWND all = GetDlgItem(dialog->GetSafeHwnd(), 5536);
  // BM_SETCHECK changes the mark without telling the parent, so the handler is called directly
  // further down.
  SendMessage(all, BM_SETCHECK, BST_CHECKED, 0);
  // Opening the dialog has already asked for the category list. Those requests are dropped, so one
  // found below must come from OnDisplayAll.
  server_->ClearRequests();
  dialog->OnDisplayAll();
  bool reloaded = false;
  for (const auto& r : server_->Requests())
    if (r.query.find("job=catlist") != std::string::npos && r.query.find("allcontent=1") != std::string::npos) reloaded = true;
  EXPECT_TRUE(reloaded);
  // The choice is also kept in the settings file, read here through a fresh profile object.
  EXPECT_EQ(CProgramProfile().ReadIniInt("qdl", "viewallcontent", -1), 1);
  HJXTLITEM selected = dialog->CategoryTree()->GetFirstSelectedItem();
  // The tree has been filled again, so the entry is looked up anew by its id. The check against 0
  // that follows is needed, because with nothing selected and nothing found the two sides would be
  // equal as well.
  EXPECT_EQ(selected, dialog->FindCategoryItem("11"));
  EXPECT_NE(selected, 0u);
  dialog->DestroyWindow();
}

TEST_F(ContentLibraryDialog, GrowingTheDialogMovesAndStretchesItsControls) {
  server_->SetRoutes(Routes());
  auto dialog = Open();
  HWND window = dialog->GetSafeHwnd();
  // Gives a control's place in the dialog's own coordinates, so the position of the dialog on the
  // screen does not enter into the comparisons. The rectangle is mapped as its two corner points.
  auto rectOf = [window](int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(window, id), &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  // The places are taken before the dialog grows. What is compared below is the difference, so the
  // test does not depend on the template's numbers.
  const RECT close = rectOf(2), status = rectOf(1518), tree = rectOf(4363), list = rectOf(4364);
  const int oldPage = dialog->PageSize();
  RECT outer{};
  GetWindowRect(window, &outer);
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top + 50,
               SWP_NOMOVE | SWP_NOZORDER);
  JxPumpMessages();
  const RECT close2 = rectOf(2), status2 = rectOf(1518), tree2 = rectOf(4363), list2 = rectOf(4364);
  EXPECT_EQ(close2.left - close.left, 100);
  EXPECT_EQ(close2.top - close.top, 50);
  EXPECT_EQ((status2.right - status2.left) - (status.right - status.left), 100);
  EXPECT_EQ(status2.top - status.top, 50);
  // The tree grows downwards but keeps its width, and the list alone takes up the 100 pixels of
  // added width.
  EXPECT_EQ(tree2.right - tree2.left, tree.right - tree.left);
  EXPECT_EQ(tree2.bottom - tree.bottom, 50);
  EXPECT_EQ(list2.right - list.right, 100);
  // The size may stay the same: 100 pixels more need not make room for another column of tiles.
  EXPECT_GE(dialog->PageSize(), oldPage);
  MINMAXINFO info{};
  // The structure starts zeroed, so the smallest size of 800 by 600 must be filled in by the
  // dialog.
  SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 800);
  EXPECT_EQ(info.ptMinTrackSize.y, 600);
  dialog->DestroyWindow();
}

TEST_F(ContentLibraryDialog, TheViewsDrawTheirSkinsFramedGroundsAtTheirSizesKeepingTheBorders) {
  server_->SetRoutes(Routes());
  auto dialog = Open();
  HWND window = dialog->GetSafeHwnd();
  auto sizeOf = [](HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  };
  auto rgb = [](const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; };
  // These are in QRgb order, red first, while the pictures' pixels are compared with RGB values,
  // which keep red lowest. They are the same colours: 0x181C24 is 24, 28, 36 and 0xE89628 is 232,
  // 150, 40.
  constexpr QRgb kFrame = 0x181C24, kAccent = 0xE89628, kTreeGround = 0x1C2028, kListGround = 0x1C2028;
  // Runs the same checks on both views. It is called once after opening and once after growing, so
  // the pictures have to be made anew for the new size and not kept from the first.
  auto check = [&](const char* what) {
    for (bool tree : {true, false}) {
      SCOPED_TRACE(std::string(what) + (tree ? ": the tree" : ": the list"));
      HWND view = tree ? dialog->CategoryTree()->GetSafeHwnd() : dialog->ResultList()->GetSafeHwnd();
      const SIZE size = sizeOf(view);
      const CJX_DIB* standard = dialog->ViewPicture(tree, 0);
      const CJX_DIB* pressed = dialog->ViewPicture(tree, 1);
      ASSERT_NE(standard, nullptr);
      ASSERT_NE(pressed, nullptr);
      // The ground is a picture of exactly the view's size.
      EXPECT_EQ(standard->GetWidth(), size.cx);
      EXPECT_EQ(standard->GetHeight(), size.cy);
      EXPECT_EQ(standard->GetPixelColor(0, 0) & 0xFFFFFF, RGB(24, 28, 36));
      // The pressed picture differs from the standard one in its frame, which has the accent
      // colour. The view at rest must not show that colour at its edge.
      EXPECT_EQ(pressed->GetPixelColor(0, 0) & 0xFFFFFF, RGB(232, 150, 40));
      // What the view shows: the frame at its edges, the scroll groove kept
      // at its width beside the right edge, the ground inside.
      const QImage shown = JxReadWindowPixels(view, true);
      ASSERT_EQ(shown.width(), size.cx);
      EXPECT_EQ(rgb(shown, 0, size.cy / 2), kFrame);
      EXPECT_EQ(rgb(shown, size.cx - 1, size.cy - 1), kFrame);
      EXPECT_NE(rgb(shown, 0, size.cy / 2), kAccent);
      // The groove is found from the right edge, 9 pixels in for the tree and 10 for the list, and
      // these distances hold at both sizes. Had the border been stretched with the rest, the
      // groove would lie elsewhere after growing.
      const int grooveX = tree ? size.cx - 15 + 6 : size.cx - 18 + 8;
      EXPECT_EQ(standard->GetPixelColor(grooveX, size.cy / 2) & 0xFFFFFF,
                RGB(28, 32, 42));
      EXPECT_EQ(rgb(shown, 8, size.cy - 30), tree ? kTreeGround : kListGround);
    }
  };
  check("opened");
  RECT outer{};
  GetWindowRect(window, &outer);
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + 120, outer.bottom - outer.top + 70,
               SWP_NOMOVE | SWP_NOZORDER);
  JxPumpMessages();
  check("grown");
  dialog->DestroyWindow();
}

// The category tree's bar is the skin's: the picture's arrow buttons and
// dark track, never a light strip; the thumb on the track is as long as the
// part of the rows shown, the whole track while every row shows (the track
// showed bare then, its arrows lit, as if the list went on).
TEST_F(ContentLibraryDialog, TheTreesScrollBarIsTheSkinsWithAThumbAsLongAsThePartOfTheRowsShown) {
  struct Case {
    int categories;
    bool all;  // every row shows
  };
  // The set is declared outside the loop, so it gathers thumb pixels from both cases. One colour
  // in it at the end means the thumb looks the same whether or not there is anything to scroll.
  std::set<QRgb> thumbs;
  for (const Case c : {Case{0, true}, Case{60, false}}) {
    SCOPED_TRACE(c.categories);
    std::vector<Route> more;
    // With no categories of its own, a case uses the standard list from Routes, whose few rows fit
    // the view. The other case puts its list of 60 ahead of the standard one.
    if (c.categories > 0) {
      std::string list = "<qdl><list>";
      for (int i = 0; i < c.categories; ++i)
        list += "<CAT name=\"Category " + std::to_string(i + 1) + "\" id=\"" + std::to_string(100 + i) + "\"/>";
      more.push_back({.method = "GET", .path = "/ocl.php", .query = "job=catlist", .body = list + "</list></qdl>"});
    }
    server_->SetRoutes(Routes(std::move(more)));
    auto dialog = Open();
    HWND view = dialog->CategoryTree()->GetSafeHwnd();
    RECT r{};
    GetClientRect(view, &r);
    const QImage shown = JxReadWindowPixels(view, true);
    // The picture must be as wide as the client area, because columns counted from r.right are
    // used to read its pixels.
    ASSERT_EQ(shown.width(), r.right);
    // The groove's middle column, between the two arrow buttons.
    const int x = r.right - 15 + 6;
    const QRgb track = 0x1C202A;
    int thumbRows = 0, light = 0, rows = 0;
    // The ends of the bar are left out, 30 pixels at the top and 45 at the bottom, so the arrow
    // buttons are not taken for part of the thumb.
    for (int y = 30; y < r.bottom - 45; ++y, ++rows) {
      const QRgb p = shown.pixel(x, y) & 0xFFFFFFu;
      // The track's grey value is (28 * 11 + 32 * 16 + 42 * 5) / 32 = 32. A pixel of 82 or more
      // counts as thumb, one above 200 is too light for this skin, and anything darker than 82
      // must be exactly the track's colour.
      if (qGray(p) > 200) ++light;
      // A thumb reads on the track: clearly lighter, like the buttons' frames.
      if (qGray(p) >= qGray(track) + 50) {
        ++thumbRows;
        thumbs.insert(p);
      } else {
        EXPECT_EQ(p, track) << y;
      }
    }
    EXPECT_EQ(light, 0);
    if (c.all) {
      // When every row shows, each pixel row examined belongs to the thumb.
      EXPECT_EQ(thumbRows, rows);
    } else {
      // With 60 categories the thumb covers less than half of the track but keeps at least 12
      // rows, so that it can still be seen.
      EXPECT_GE(thumbRows, 12);
      EXPECT_LT(thumbRows, rows / 2);
    }
    // The up button's arrow is the picture's, light on its dark face.
    EXPECT_GT(qGray(shown.pixel(x, 13)), 150) << std::hex << shown.pixel(x, 13);
    EXPECT_LT(qGray(shown.pixel(x - 5, 20)), 120) << std::hex << shown.pixel(x - 5, 20);
    dialog->DestroyWindow();
  }
  EXPECT_EQ(thumbs.size(), 1u) << "one thumb colour, resting or scrolling";
}

// The search, page, download, account and close buttons and the sound's
// Play and Stop stood on black bands: their template places were taller than
// the button picture.
TEST_F(ContentLibraryDialog, NoButtonStandsOnABlackBand) {
  server_->SetRoutes(Routes());
  auto dialog = Open();
  HWND window = dialog->GetSafeHwnd();
  const QImage image = jxtest::RepaintedWindow(window);
  // The helper gives back the ids it looked at. The loop below demands each listed button among
  // them, so a button that was skipped cannot pass unnoticed.
  const std::vector<int> looked = jxtest::ExpectNoBareBlackRowInTheSkinnedControls(window, image);
  for (int id : {2677, 2676, 2685, 4389, 2686, 2, 2600, 2605, 6361, 1127, 1128, 4367})
    EXPECT_NE(looked.end(), std::find(looked.begin(), looked.end(), id)) << "button " << id;
  // The caption band's buttons keep to the band's height.
  jxtest::ExpectEachSkinnedPushButtonShowsItsLowerEdge(window, image, {4283, 4855, 4856, 4857});
  dialog->DestroyWindow();
}

TEST_F(ContentLibraryDialog, TheSortListShowsTheChosenOrder) {
  // The list opens on the order kept in the settings; what stands in the
  // dialog at the list's place shows that order's name.
  CProgramProfile().WriteIniInt("qdl", "sortcondition", 1, nullptr);
  server_->SetRoutes(Routes());
  auto dialog = Open();
  HWND window = dialog->GetSafeHwnd();
  HWND combo = GetDlgItem(window, 5534);
  ASSERT_NE(combo, nullptr);
  // The list keeps its four orders and its selection even though another control is drawn in its
  // place.
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
  RECT place{};
  GetWindowRect(combo, &place);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
  const POINT middle{place.left + 10, (place.top + place.bottom) / 2};
  HWND shown = nullptr;
  // Children are walked from the top of the stacking order downwards, so the first visible one
  // that holds the point is what the user sees there. Should nothing cover the list, the list
  // itself is found and the cast below fails.
  for (HWND child = GetWindow(window, GW_CHILD); child && !shown; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    if (IsWindowVisible(child) && PtInRect(&r, middle)) shown = child;
  }
  ASSERT_NE(shown, nullptr) << "nothing shows at the sort list's place";
  // FromHandlePermanent gives null for a window that has no lasting C++ object. dynamic_cast
  // passes null through, so the next check covers that case and a wrong type alike.
  auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(shown));
  ASSERT_NE(button, nullptr) << "the list's own box shows, not the skin's button";
  EXPECT_STREQ(button->GetText(), "Alphabet");
  // The name's letters: the text part of the face (left of the arrow) holds
  // pixels far from its ground.
  const QImage face = JxReadWindowPixels(shown, true);
  ASSERT_FALSE(face.isNull());
  // One pixel near the corner serves as the ground colour. The loop stays 2 pixels off the top,
  // bottom and left edges and within the left two thirds, so neither frame nor arrow is counted as
  // lettering.
  const QRgb ground = face.pixel(3, 3);
  int ink = 0;
  for (int y = 2; y < face.height() - 2; ++y)
    for (int x = 2; x < face.width() * 2 / 3; ++x) {
      const QRgb p = face.pixel(x, y);
      if (std::abs(qGray(p) - qGray(ground)) > 80) ++ink;
    }
  EXPECT_GT(ink, 40) << "the sort list shows no name";
  dialog->DestroyWindow();
}

TEST_F(ContentLibraryDialog, DownloadedFilesAreToldApartByKind) {
  server_->SetRoutes(Routes());
  auto dialog = Open();
  // The kind follows the extension without regard to case. .mtp and .MIS are both content
  // packages, yet they have separate kinds here, 5 and 6. A missing or unknown extension gives 0.
  const struct {
    const char* path;
    int kind;
  } cases[] = {{"/d/pack.mtp", 5}, {"/d/PACK.MTP", 5}, {"/d/a.zip", 4}, {"/d/a.MIS", 6}, {"/d/p.jpg", 3},
               {"/d/p.bmp", 3},    {"/d/p.JXB", 3},    {"/d/none", 0},  {"/d/x.xyz", 0}};
  for (const auto& c : cases) EXPECT_EQ(dialog->GetMediaKind(c.path), c.kind) << c.path;
  // The known folders: the default one first; an equal entry is not added twice.
  ASSERT_FALSE(dialog->Favourites().Entries().empty());
  EXPECT_EQ(dialog->Favourites().Entries()[0].path, GetDownloadFolder());
  CFavourites folders;
  // Add returns the entry's index. An entry whose name and path differ from a known one in case
  // alone is taken as equal and gets the old index, 0.
  EXPECT_EQ(folders.Add("Downloads", "/home/a/Downloads"), 0);
  EXPECT_EQ(folders.Add("Music", "/home/a/Music"), 1);
  EXPECT_EQ(folders.Add("downloads", "/HOME/a/downloads"), 0);
  std::string found;
  EXPECT_TRUE(folders.FindPathByName("MUSIC", &found));
  EXPECT_EQ(found, "/home/a/Music");
  EXPECT_TRUE(folders.FindNameByPath("/home/a/music", &found));
  EXPECT_EQ(found, "Music");
  // Index 2 is empty, which shows that three calls to Add have left two entries.
  EXPECT_FALSE(folders.GetPath(2, &found));
  dialog->DestroyWindow();
}

// The main frame's transport as the content library sees it: play carried
// out and answered for, stop not answered for.
class TransportFrame : public CWnd {
 public:
  void OnPlay() { ++plays; }
  void OnUpdatePlay(CCmdUI* ui) { ui->Enable(TRUE); }
  int plays = 0;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TransportFrame, CWnd)
  ON_COMMAND(33220, OnPlay)
  ON_UPDATE_COMMAND_UI(33220, OnUpdatePlay)
END_MESSAGE_MAP()

TEST_F(ContentLibraryDialog, PlayGoesToTheMainFramesTransportAndTheButtonsFollowItsAnswers) {
  server_->SetRoutes(Routes());
  TransportFrame frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
  // The dialog reaches the transport through the application's main window. The pointer refers to
  // a local object, and the test sets it back to null before the frame is destroyed.
  app_->m_pMainWnd = &frame;
  auto dialog = Open();
  HWND play = GetDlgItem(dialog->GetSafeHwnd(), 1128);
  HWND stop = GetDlgItem(dialog->GetSafeHwnd(), 1127);
  ASSERT_TRUE(play && stop);
  // No preview is loaded (its state is 1): nothing to play; nobody answers
  // for Stop.
  ASSERT_EQ(GetPreviewState(), PREVIEW_STATE_NONE);
  // The frame would enable Play if asked, but with no preview loaded the button stays off
  // regardless.
  dialog->UpdateTransportButtons();
  EXPECT_FALSE(IsWindowEnabled(play));
  EXPECT_FALSE(IsWindowEnabled(stop));
  // The button's click reaches the frame's transport through the dialog.
  SendMessage(dialog->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(1128, BN_CLICKED), reinterpret_cast<LPARAM>(play));
  // The click is sent straight to the dialog as a command, so it goes through although the button
  // is disabled. The count then shows that the dialog passes it on and does not handle it itself.
  JxPumpMessages();
  EXPECT_EQ(frame.plays, 1);
  // Without a main frame nobody answers for either.
  app_->m_pMainWnd = nullptr;
  dialog->UpdateTransportButtons();
  EXPECT_FALSE(IsWindowEnabled(play));
  EXPECT_FALSE(IsWindowEnabled(stop));
  dialog->DestroyWindow();
  frame.DestroyWindow();
}

TEST_F(ContentLibraryDialog, WithAPreviewLoadedPlayIsTheFramesToAnswerAndGoesToIt) {
  server_->SetRoutes(Routes());
  TransportFrame frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
  // This is the counterpart of the test before: the frame is the same, and the pending preview is
  // what turns Play on.
  app_->m_pMainWnd = &frame;
  auto dialog = Open();
  HWND play = GetDlgItem(dialog->GetSafeHwnd(), 1128);
  ASSERT_NE(play, nullptr);
  // A preview that waits for PLAY.
  const std::string sound = (jxtest::ScratchDir("preview") / "loop.ogg").string();
  // Four bytes are enough, because nothing here plays the sound: the frame just counts the
  // command.
  jxtest::WriteFileText(sound, "OggS");
  SetPendingPreviewFile(sound.c_str());
  ASSERT_EQ(GetPreviewState(), PREVIEW_STATE_PREVIEW_PENDING);
  dialog->UpdateTransportButtons();
  EXPECT_TRUE(IsWindowEnabled(play)) << "the frame's transport answers for PLAY";
  SendMessage(dialog->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(1128, BN_CLICKED), reinterpret_cast<LPARAM>(play));
  JxPumpMessages();
  EXPECT_EQ(frame.plays, 1);
  // A frame that does not answer leaves PLAY off, preview or not.
  app_->m_pMainWnd = nullptr;
  // With the preview still pending, the missing frame is the one thing that has changed, so it
  // must be what turns the button off.
  dialog->UpdateTransportButtons();
  EXPECT_FALSE(IsWindowEnabled(play));
  SetPendingPreviewFile("");
  dialog->DestroyWindow();
  frame.DestroyWindow();
}

TEST_F(ContentLibraryDialog, AHiddenStatusBarSaysReady) {
  server_->SetRoutes(Routes());
  auto dialog = Open();
  HWND bar = GetDlgItem(dialog->GetSafeHwnd(), CTWDBDialog::kStatusBarId);
  ASSERT_NE(bar, nullptr);
  // The bar is never seen, yet it exists and can be asked for its text, with one part holding
  // "ready".
  EXPECT_FALSE(IsWindowVisible(bar));
  char text[64] = {};
  SendMessage(bar, SB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "ready");
  EXPECT_EQ(SendMessage(bar, SB_GETPARTS, 0, 0), 1);
  dialog->DestroyWindow();
}

TEST_F(ContentLibraryDialog, ThePreviewOutputIsTheMonitorOrASizeCentredInIt) {
  server_->SetRoutes(Routes());
  auto dialog = Open();
  HWND monitor = GetDlgItem(dialog->GetSafeHwnd(), 4365);
  SetWindowPos(monitor, nullptr, 0, 0, 320, 240, SWP_NOMOVE | SWP_NOZORDER);
  // The wanted size is centred as PreviewOutputRect does it: 96 from the left and 80 from the top
  // in a monitor of 320 by 240. The aspect ratio is that of the wanted size, 128 / 80 = 1.6, and
  // not the monitor's 1.33.
  dialog->SetPreviewOverride(128, 80);
  VideoOutputDeviceData* record = dialog->CreatePreviewOutput();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->kind, 7);
  EXPECT_EQ(record->window, monitor);
  EXPECT_EQ(record->paintRect.left, 96);
  EXPECT_EQ(record->paintRect.top, 80);
  EXPECT_EQ(record->paintRect.right, 224);
  EXPECT_EQ(record->paintRect.bottom, 160);
  EXPECT_DOUBLE_EQ(record->aspectRatio, 1.6);
  ReleaseDC(record->window, record->dc);
  delete record;
  // The video engine finds the monitor only while the dialog is open.
  record = ContentLibraryMonitorRecord();
  ASSERT_NE(record, nullptr);
  // Each call gives a new record that the caller has to release and delete, as with
  // CreatePreviewOutput.
  ReleaseDC(record->window, record->dc);
  delete record;
  dialog->DestroyWindow();
  // The dialog object is still alive here and only its window is gone, so it is the window that
  // decides whether a monitor is found.
  EXPECT_EQ(ContentLibraryMonitorRecord(), nullptr);
}

// The dialog as callers open it: modal, through the request record.
class ContentLibraryModal : public ContentLibraryDialog {
 protected:
  void SetUp() override {
    ContentLibraryDialog::SetUp();
    // The tests make the ticks themselves by calling OnTimer, so numbers such as nine ticks
    // without a tip and the tenth with one are exact.
    JxUseManualClock(true);
    // The tests work on a profile object of their own, so the remembered answers written below do
    // not reach the program's current one. They must be in place before the library is opened, or
    // its questions would wait for a user.
    oldProfile_ = SetProgramProfile(&profile_);
    profile_.WriteIniInt("Hidden Dialogs", "ShowInfoOpenQDL", 1, nullptr);  // "Open", remembered
    profile_.WriteIniInt("QDLAgreement", "Read", 1, nullptr);
  }
  void TearDown() override {
    // The former profile is put back while profile_ still exists, as the program must not be left
    // pointing at a member of a fixture that is going away.
    SetProgramProfile(oldProfile_);
    // Steps left over from a test that ended early are dropped, so they do not run in the next
    // test's dialog.
    jxtest::ModalSteps::Disarm();
    JxUseManualClock(false);
    ContentLibraryDialog::TearDown();
  }
  CProgramProfile profile_;
  CProgramProfile* oldProfile_ = nullptr;
};

TEST_F(ContentLibraryModal, ARequestOpensTheLibraryAndGetsTheDownloadFolderBack) {
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "job=content", .body = Page(1, 1, "Loop")}}));
  MediaPoolRequest request{};
  request.size = kMediaPoolRequestSize;
  request.kind = 1;
  // The path is filled to its last byte, so the terminator found there afterwards must have been
  // written by the library.
  std::memset(request.path, 'x', sizeof(request.path));  // nothing terminates it
  std::string category, text;
  bool waited = false, cleared = false, tip = false, tipGone = false;
  // Each of these starts with the value that fails the later check. tipEarly starts at 1 because
  // the expected answer is 0.
  HJXTLITEM tipEarly = 1;
  int takeFiles = ProgramSettings.TakeFiles;
  // ChooseFromMediaPool does not return until the dialog is closed, so everything done to the open
  // dialog is prepared here and runs from inside that call. The steps note what they see in
  // locals, which are checked afterwards. An ASSERT in a step leaves that step alone, not the
  // test.
  jxtest::ModalSteps::Arm({[&](HWND) {
                             CTWDBDialog* dialog = CTWDBDialog::OpenDialog();
                             ASSERT_NE(dialog, nullptr);
                             category = dialog->SearchRecord().category;
                             // A query awaited: the wait picture pulses and the status counts.
                             dialog->SetWaitingCounter(0);
                             // The counter was set to 0, so 25 ticks bring it to 25. The status
                             // then has its three dots and two more for the two full tens.
                             for (int i = 0; i < 25; ++i) dialog->OnTimer(CTWDBDialog::kTimerId);
                             waited = dialog->ListSubclass().HasWaitPicture();
                             char status[64] = {};
                             GetWindowText(GetDlgItem(dialog->GetSafeHwnd(), 1518), status, sizeof(status));
                             text = status;
                             dialog->RefreshContent(true);
                             WaitForPage(dialog);
                             cleared = !dialog->ListSubclass().HasWaitPicture();
                             // The pointer rests on the tile: its tip after ten ticks, gone off it.
                             CJXTreeListBaseV1_13* list = dialog->ResultList();
                             HJXTLITEM item = list->GetChildItem(JXTLI_ROOT);
                             RECT r{};
                             ASSERT_TRUE(dialog->ItemRect(item, &r));
                             POINT on{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                             // The event carries the pointer's place in screen coordinates, while
                             // ItemRect gives the list's own, hence the conversion. The same is
                             // done for the point off the tile.
                             ClientToScreen(list->GetSafeHwnd(), &on);
                             dialog->OnResultListEvent(JXTLCN_MOUSEMOVE, reinterpret_cast<LPARAM>(&on));
                             // Nine ticks on the tile must not bring up the tip, and the single
                             // tick after them must.
                             for (int i = 0; i < 9; ++i) dialog->OnTimer(CTWDBDialog::kTimerId);
                             tipEarly = dialog->ToolTipItem();
                             dialog->OnTimer(CTWDBDialog::kTimerId);
                             tip = dialog->ToolTipItem() == item;
                             POINT off{r.right + 400, r.bottom + 300};
                             ClientToScreen(list->GetSafeHwnd(), &off);
                             dialog->OnResultListEvent(JXTLCN_MOUSEMOVE, reinterpret_cast<LPARAM>(&off));
                             tipGone = dialog->ToolTipItem() == 0;
                           },
                           [&](HWND window) {
                             // The second step turns the "take files" box over with a real click,
                             // so that the setting can be compared after the dialog has closed.
                             HWND check = GetDlgItem(window, 4366);
                             RECT r{};
                             GetClientRect(check, &r);
                             JxClickClient(check, POINT{6, r.bottom / 2});
                           },
                           [](HWND window) { PostMessage(window, WM_COMMAND, IDCANCEL, 0); }});
  // The last step posts the cancel and does not send it, so the step is over before the dialog
  // begins to close.
  EXPECT_EQ(ChooseFromMediaPool(nullptr, 0, &request), 0);  // nothing was downloaded
  EXPECT_EQ(category, "audio");
  EXPECT_TRUE(waited);
  EXPECT_EQ(text, "Loading.....");  // tick 25: two dots more
  EXPECT_TRUE(cleared);
  EXPECT_EQ(tipEarly, 0u);
  EXPECT_TRUE(tip);
  EXPECT_TRUE(tipGone);
  // Closing without a download still fills the path, with the last download folder.
  EXPECT_EQ(std::string(request.path), std::string(GetOclLastDownloadFolder()));
  EXPECT_EQ(request.path[sizeof(request.path) - 1], 0);
  // The box was clicked once, so the setting must be the opposite of what it was, whichever that
  // had been. The line below puts the old value back for later tests.
  EXPECT_EQ(ProgramSettings.TakeFiles, takeFiles ? 0 : 1);  // the check box is the setting
  ProgramSettings.TakeFiles = takeFiles;
  EXPECT_EQ(CTWDBDialog::OpenDialog(), nullptr);
}

// An explorer window of a test: a top-level window, shown, with or without caption.
class ToolExplorerWindow : public CExplorerLayoutWindowInterface {
 public:
  explicit ToolExplorerWindow(HWND window) : window_(window) {}
  bool CreateInParent(HWND) override { return true; }
  CExplorerConfigEasy* GetConfig() override { return nullptr; }
  HWND GetExplorerWindow() override { return window_; }
  HWND GetWindowHandle() override { return window_; }

 private:
  HWND window_;
};

TEST_F(ContentLibraryModal, WithEmbeddedToolWindowsTheExplorerAboveTheDialogGoesBelowIt) {
  server_->SetRoutes(Routes());
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "ContentLibraryToolWindow";
  RegisterClass(&wc);
  _tLayoutDefinition embedded;
  embedded.name = "Edit";
  embedded.number = LAYOUT_NUM_EDIT;
  embedded.visibleMask = LAYOUT_WINDOW_VISIBLE_MAINFRAME;
  embedded.options = LAYOUT_OPT_EMBEDDED;
  // The second layout is a copy of the first that differs in name, number and the free option, so
  // the option is what separates the first and third cases.
  _tLayoutDefinition free = embedded;
  free.name = "EditFree";
  free.number = LAYOUT_NUM_EDIT + 1;
  free.options = LAYOUT_OPT_FREE;
  const std::vector<_tLayoutDefinition> layouts{embedded, free};
  // Both conditions are needed for the explorer to go below the dialog: an embedded layout and a
  // window without a caption. The other two cases each take one of them away.
  struct Case {
    const char* what;
    int32_t layout;
    DWORD style;
    bool below;
  } cases[] = {
      {"embedded, no caption", LAYOUT_NUM_EDIT, 0, true},
      {"embedded, with a caption", LAYOUT_NUM_EDIT, WS_CAPTION, false},
      {"a free layout", LAYOUT_NUM_EDIT + 1, 0, false},
  };
  std::vector<int> below, above;
  MediaPoolRequest request{};
  request.size = kMediaPoolRequestSize;
  jxtest::ModalSteps::Arm({[&](HWND self) {
                             // Walks upwards through the stacking order from the dialog and tells
                             // whether the given window lies anywhere above it.
                             auto isAbove = [&](HWND w) {
                               for (HWND p = GetWindow(self, GW_HWNDPREV); p; p = GetWindow(p, GW_HWNDPREV))
                                 if (p == w) return true;
                               return false;
                             };
                             CTWDBDialog* dialog = CTWDBDialog::OpenDialog();
                             ASSERT_NE(dialog, nullptr);
                             for (const Case& c : cases) {
                               // The manager lives for one pass of the loop, so the global pointer
                               // to it is cleared before the pass ends.
                               CLayoutWndManager manager;
                               manager.Init(&layouts, c.layout);
                               SetLayoutWndManager(&manager);
                               HWND explorer = CreateWindowEx(0, "ContentLibraryToolWindow", "Explorer",
                                                              WS_POPUP | WS_VISIBLE | c.style, 0, 0, 300, 200,
                                                              nullptr, nullptr, nullptr, nullptr);
                               // The explorer is placed on top without being activated. It
                               // therefore starts above the dialog, which is recorded next, and
                               // the tick that follows has something to put right.
                               SetWindowPos(explorer, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                               SetExplorerLayoutWindow(new ToolExplorerWindow(explorer));
                               above.push_back(isAbove(explorer));
                               dialog->OnTimer(CTWDBDialog::kTimerId);
                               // "Below" is meant strictly: the explorer must be the very next
                               // window under the dialog, not merely somewhere beneath it.
                               below.push_back(GetWindow(self, GW_HWNDNEXT) == explorer && !isAbove(explorer));
                               // The references to the explorer and the manager are taken back
                               // before the window is destroyed, so nothing is left pointing at a
                               // dead handle.
                               SetExplorerLayoutWindow(nullptr);
                               SetLayoutWndManager(nullptr);
                               DestroyWindow(explorer);
                             }
                           },
                           [](HWND window) { PostMessage(window, WM_COMMAND, IDCANCEL, 0); }});
  ChooseFromMediaPool(nullptr, 0, &request);
  // If the step had stopped early, the lists would be shorter than the cases, so their length is
  // checked before they are indexed.
  ASSERT_EQ(below.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_TRUE(above[i]) << "a new window starts on top";
    EXPECT_EQ(below[i] != 0, cases[i].below);
  }
}

TEST_F(ContentLibraryModal, WhenNothingWaitsAndNoPreviewPlaysTheLastStatusTextGoes) {
  server_->SetRoutes(Routes());
  std::string waiting, after;
  MediaPoolRequest request{};
  request.size = kMediaPoolRequestSize;
  jxtest::ModalSteps::Arm({[&](HWND self) {
                             CTWDBDialog* dialog = CTWDBDialog::OpenDialog();
                             ASSERT_NE(dialog, nullptr);
                             HWND status = GetDlgItem(self, 1518);
                             char text[64] = {};
                             // While a page is awaited the text stays.
                             dialog->SetWaitingCounter(0);
                             // This tick moves the counter from 0 to 1, for which the status text
                             // is "Loading..." without further dots.
                             dialog->OnTimer(CTWDBDialog::kTimerId);
                             GetWindowText(status, text, sizeof(text));
                             waiting = text;
                             // A counter of -1 means that nothing is awaited. The next tick then
                             // finds neither a page to wait for nor a preview, and clears the
                             // text.
                             dialog->SetWaitingCounter(-1);
                             dialog->OnTimer(CTWDBDialog::kTimerId);
                             GetWindowText(status, text, sizeof(text));
                             after = text;
                           },
                           [](HWND window) { PostMessage(window, WM_COMMAND, IDCANCEL, 0); }});
  ChooseFromMediaPool(nullptr, 0, &request);
  EXPECT_EQ(waiting, "Loading...");
  EXPECT_EQ(after, "");
}

TEST_F(ContentLibraryModal, MoreFadesOpensTheLibraryAtItsTransitions) {
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "job=content", .body = Page(1, 1, "Fade")}}));
  std::string category;
  int items = -1;
  jxtest::ModalSteps::Arm({[&](HWND) {
                             CTWDBDialog* dialog = CTWDBDialog::OpenDialog();
                             ASSERT_NE(dialog, nullptr);
                             category = dialog->SearchRecord().category;
                             // The page is only waited for and not asked for, since the command
                             // has already started the search for transitions.
                             WaitForPage(dialog);
                             items = ItemCount(dialog->ResultList());
                           },
                           [](HWND window) { PostMessage(window, WM_COMMAND, IDCANCEL, 0); }});
  // This checks that the command may run before running it. The run itself is modal and returns
  // after the second step has closed the dialog.
  ASSERT_TRUE(CanRunContentLibraryCommand(kCmdMoreTransitions));
  EXPECT_TRUE(RunContentLibraryCommand(kCmdMoreTransitions));
  EXPECT_EQ(category, "transition");
  EXPECT_EQ(items, 1);
  EXPECT_EQ(CTWDBDialog::OpenDialog(), nullptr);
}

// Puts the album fixture on top of the modal one, so a test has both the library's server and
// remembered answers and the Journal that it reads below.
class ContentLibraryAlbum : public jxtest::AlbumTestOn<ContentLibraryModal> {};

TEST_F(ContentLibraryAlbum, TheQuestionsThirdAnswerRunsTheOnlineServicesInsteadOfTheLibrary) {
  // This replaces the "Open" that SetUp has written, so it must come before the library is asked
  // for.
  profile_.WriteIniInt("Hidden Dialogs", "ShowInfoOpenQDL", 3, nullptr);  // the third button, remembered
  server_->SetRoutes(Routes());
  MediaPoolRequest request{};
  request.size = kMediaPoolRequestSize;
  request.kind = 1;
  EXPECT_EQ(ChooseFromMediaPool(nullptr, 1, &request), 0);
  EXPECT_TRUE(server_->Requests().empty()) << "the library did not open";
  EXPECT_NE(Journal().find("run 2 0"), std::string::npos) << Journal();
  EXPECT_EQ(CTWDBDialog::OpenDialog(), nullptr);
}

TEST_F(ContentLibraryModal, CancelOnTheQuestionOpensNothing) {
  profile_.WriteIniInt("Hidden Dialogs", "ShowInfoOpenQDL", 2, nullptr);  // "Cancel", remembered
  server_->SetRoutes(Routes());
  MediaPoolRequest request{};
  request.size = kMediaPoolRequestSize;
  request.kind = 6;
  EXPECT_EQ(ChooseFromMediaPool(nullptr, 1, &request), 0);
  EXPECT_TRUE(server_->Requests().empty());
  // The record was zeroed, so the path is still untouched. This differs from cancelling in the
  // opened library, which does fill in the download folder.
  EXPECT_EQ(request.path[0], 0);
}

}  // namespace

namespace {

// The plain sum of the three channels, from 0 for black to 765 for white. The limits below are on
// this scale: under 200 is very dark, and over 600 means more than 200 per channel on average.
int Lightness(QRgb p) { return qRed(p) + qGreen(p) + qBlue(p); }

}  // namespace

// The tiles' page was a light-grey field inside the dark window, and a tile
// whose entry has no picture showed a bare grey box: the page stands on the
// skin's dark ground with light names, and a tile without a picture shows
// the no-picture sign in its picture's place.
TEST_F(ContentLibraryDialog, TheTilesStandOnTheSkinsDarkGroundAndATileWithoutAPictureShowsTheSign) {
  // The items made by Page name a type in their ICON element but carry no picture data, which is
  // the case this test needs.
  server_->SetRoutes(Routes({{.method = "GET", .path = "/ocl.php", .query = "catID=11", .body = Page(2, 2, "Song")}}));
  auto dialog = Open();
  ASSERT_TRUE(dialog->SelectCategory("11"));
  dialog->RefreshContent(true);
  WaitForPage(dialog.get());
  CJXTreeListBaseV1_13* list = dialog->ResultList();
  ASSERT_NE(list, nullptr);
  HJXTLITEM first = list->GetChildItem(JXTLI_ROOT);
  ASSERT_TRUE(first);
  ::InvalidateRect(list->GetSafeHwnd(), nullptr, TRUE);
  ::UpdateWindow(list->GetSafeHwnd());
  const QImage pixels = JxReadWindowPixels(list->GetSafeHwnd(), true);
  RECT tile{};
  ASSERT_TRUE(list->GetItemRect(first, &tile, 0));
  // The ground below the last row of tiles and the ground between tiles.
  RECT client{};
  ::GetClientRect(list->GetSafeHwnd(), &client);
  // The ground is read 20 pixels below the first tile, or 20 pixels above the list's lower edge if
  // that is higher up, so the point stays inside the picture.
  const QRgb ground = pixels.pixel((tile.left + tile.right) / 2, std::min<int>(tile.bottom + 20, client.bottom - 20));
  EXPECT_LT(Lightness(ground), 200) << std::hex << ground;
  // The picture's place: 96 x 72 in the middle of the tile's top.
  const int left = tile.left + 1 + (tile.right - tile.left - 1 - 96) / 2, top = tile.top + 8;
  // A pixel 2 in from the corner gives the ground of the picture's place. The sign is then counted
  // as the pixels clearly lighter than this one, by more than 120, so the test does not depend on
  // the sign's exact colours.
  const QRgb field = pixels.pixel(left + 2, top + 2);
  EXPECT_LT(Lightness(field), 240) << std::hex << field;
  int sign = 0;
  for (int y = top; y < top + 72; ++y)
    for (int x = left; x < left + 96; ++x)
      if (Lightness(pixels.pixel(x, y)) > Lightness(field) + 120) ++sign;
  EXPECT_GT(sign, 150) << "the sign's frame, hill and sun";
  // The name reads light on the dark ground.
  int lightText = 0;
  // The picture's place ends 8 + 72 = 80 pixels below the tile's top. Starting at 87 leaves it
  // out, so the sign's light pixels are not counted as lettering.
  for (int y = tile.top + 87; y < tile.bottom - 2; ++y)
    for (int x = tile.left + 5; x < tile.right - 5; ++x)
      if (Lightness(pixels.pixel(x, y)) > 600) ++lightText;
  EXPECT_GT(lightText, 10);
  dialog->DestroyWindow();
}
