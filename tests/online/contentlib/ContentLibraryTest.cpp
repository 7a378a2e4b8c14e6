// The content library's catalogue against the local server: the category
// list's address and the tree it fills, a category's page of items, the
// search page's address, the cache of seen pages, the icons the catalogue
// sends and their files, preview pictures, the offline catalogue and the
// debug file's dump.

#include "core/files/Digests.h"
#include "online/contentlib/ContentLibrary.h"
#include "online/support/OnlineFixture.h"
#include "outside/jpeg/JpegCodec.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using jxtest::Route;

namespace fs = std::filesystem;

class ContentLibrary : public jxtest::OnlineTest {
 protected:
  void SetUp() override {
    jxtest::OnlineTest::SetUp();
    // The catalogue's temporary folder lies in this test's own folder.
    tmp_ = std::make_unique<jxtest::OwnTempFolder>();
    library_ = std::make_unique<COnlineContentLibToJxtlc>();
    // Without a window and a message number the library works at once: RequestContent returns only
    // when the answer has been read, and gives the number of rows, or -1 on failure. The
    // background tests below call Init again with a window.
    library_->Init(server_->Url("/ocl.php"), "UK");
  }
  void TearDown() override {
    // The order matters: the library goes first because it still uses its temporary files, then
    // the files themselves, then the folder that holds them, and the server last.
    library_.reset();
    DeleteOclTempFiles();
    tmp_.reset();
    jxtest::OnlineTest::TearDown();
  }
  // Lists the names in the catalogue's temporary folder. The error-code forms are used so that a
  // folder that does not exist gives an empty list instead of an exception.
  static std::vector<std::string> TempFiles() {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(OclTempFolder(), error), end; !error && it != end; it.increment(error))
      names.push_back(it->path().filename().string());
    return names;
  }
  // Serves the items as one content page. The query needs to be only a part of what is sent, so
  // "job=content" answers for any category, start or length; a new call puts its page in place of
  // the one before.
  void ServePage(const std::string& items, const std::string& query = "job=content") {
    server_->SetRoutes({{.method = "GET", .path = "/ocl.php", .query = query, .body = "<qdl><OCL>" + items + "</OCL></qdl>"}});
  }
  // Setting the id alone is not enough: hasCategory goes with it wherever these tests ask for a
  // category.
  static OclQuery Category(const std::string& id) {
    OclQuery query;
    query.category = id;
    query.hasCategory = true;
    return query;
  }

  std::unique_ptr<jxtest::OwnTempFolder> tmp_;
  std::unique_ptr<COnlineContentLibToJxtlc> library_;
};

// A JPEG of the given size, its left half red and its right half blue, as
// base64 text.
std::string JpegIcon(int width, int height, std::vector<BYTE>* bytes = nullptr) {
  // The rows follow each other without padding, so the encoder is given width * 3 as the distance
  // between them. The vector starts as zeros, which leaves green at 0 in every pixel.
  std::vector<BYTE> rows(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      BYTE* p = &rows[(static_cast<size_t>(y) * width + x) * 3];
      // The layout is blue, green, red: in the left half byte 0 is 0 and byte 2 is 255, which is
      // red, and the right half is the reverse.
      p[0] = x < width / 2 ? 0 : 255;
      p[2] = x < width / 2 ? 255 : 0;
    }
  std::vector<BYTE> jpeg;
  CJpegEncoder encoder;
  EXPECT_TRUE(encoder.Encode(rows.data(), width * 3, width, height, JpegPixelLayout::Bgr24, 95, jpeg));
  if (bytes) *bytes = jpeg;
  INT size = 0;
  // The first call has no buffer and only asks for the size needed; the second one writes the
  // text.
  Base64Encode(jpeg.data(), static_cast<INT>(jpeg.size()), nullptr, &size, 0);
  std::string text(static_cast<size_t>(size), '\0');
  Base64Encode(jpeg.data(), static_cast<INT>(jpeg.size()), text.data(), &size, 0);
  // The size asked for may cover more than the text itself, so the string is cut at its first
  // zero.
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The pixel (x, y from the top) of a thumbnail as 0xRRGGBB.
unsigned Pixel(const OclThumbnail& image, int x, int y) {
  // Thumbnail rows are padded to a multiple of four bytes: a width of 50 takes 150 bytes, rounded
  // up to 152. At the width of 48 used here the 144 bytes need no padding.
  const size_t stride = (static_cast<size_t>(image.width) * 3 + 3) & ~size_t{3};
  // The rows are stored from the bottom up, so y is turned round: in an image 36 high, the top row
  // y = 0 is stored row 35.
  const BYTE* p = &image.bits[(image.height - 1 - y) * stride + x * 3];
  return (unsigned{p[2]} << 16) | (unsigned{p[1]} << 8) | p[0];
}

// Compares each colour channel on its own and allows a difference of 40, because JPEG and scaling
// change the colours a little. Against 0xFF a channel of 0xD8 still passes with 39, while 0xD6
// fails with 41.
bool Near(unsigned colour, unsigned wanted) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((colour >> shift) & 0xFF) - static_cast<int>((wanted >> shift) & 0xFF)) > 40)
      return false;
  return true;
}

TEST_F(ContentLibrary, TheCategoryListFillsTheTree) {
  // The list has "Music" twice under one id, a category inside a group element, and a category
  // without an id that has a child of its own.
  server_->SetRoutes({{.method = "GET", .path = "/ocl.php", .query = "job=catlist",
                       .body = "<qdl><list><CAT name=\"Music\" id=\"10\"><CAT name=\"Rock\" id=\"11\"/>"
                               "<group><CAT name=\"Jazz\" id=\"12\"/></group></CAT>"
                               "<CAT name=\"Music\" id=\"10\"><CAT name=\"Pop\" id=\"13\"/></CAT>"
                               "<CAT name=\"No id\"><CAT name=\"Lost\" id=\"14\"/></CAT>"
                               "<CAT name=\"Video\" id=\"20\"/></list></qdl>"}});
  library_->SetViewAll(true);
  std::vector<OclCategory> tree;
  ASSERT_TRUE(library_->BuildCategoryTree(&tree));
  EXPECT_EQ(server_->Requests().at(0).target, "/ocl.php?lang=UK&job=catlist&allcontent=1");
  // Two are left at the top: both "Music" entries become one, and the category without an id is
  // dropped together with its child "Lost".
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0].name, "Music");
  EXPECT_EQ(tree[0].id, "10");
  // "Rock" comes from the first entry and "Pop" from the second of the same id. "Jazz" stands in a
  // group, which makes no level of its own, so it joins them directly.
  ASSERT_EQ(tree[0].children.size(), 3u);
  EXPECT_EQ(tree[0].children[0].name, "Rock");
  EXPECT_EQ(tree[0].children[1].name, "Jazz");
  EXPECT_EQ(tree[0].children[2].name, "Pop");
  EXPECT_EQ(tree[1].name, "Video");
}

TEST_F(ContentLibrary, ACategoryPageGivesItsItems) {
  server_->SetRoutes({{.method = "GET", .path = "/ocl.php", .query = "job=content",
                       .body = "<qdl><OCL><NUM_ITEMS total=\"42\" in_list=\"2\"/>"
                               "<ITEM name=\"Song\" description=\"d\" id=\"I1\"><ICON type=\"audio:Loop\"/>"
                               "<DOWNLOAD href=\"http://x/s.ogg\" filesize=\"52000\" formattext=\"OGG\" id=\"D1\">"
                               "Ogg</DOWNLOAD><PRICE>1,00</PRICE></ITEM>"
                               "<ITEM name=\"Pic\"><ICON type=\"bitmap\"/><DOWNLOAD href=\"http://x/p.jpg\" filesize=\"2500\""
                               " format=\"512\"/>"
                               "</ITEM><ITEM description=\"nameless\"/>"
                               "<ITEM name=\"Tpl\"><ICON type=\"template\"/></ITEM></OCL></qdl>"}});
  OclQuery query;
  query.category = "11";
  query.hasCategory = true;
  ASSERT_TRUE(library_->SetSortOrder(2));
  // A refused sort order leaves the one before in force, as the address below still says sort=2.
  EXPECT_FALSE(library_->SetSortOrder(6));
  std::vector<COclItem> items;
  // Four items are served, but the one without a name is skipped. Total() gives the 42 from
  // NUM_ITEMS, the size of the whole category and not of this page.
  ASSERT_EQ(library_->RequestContent(&items, query, 1, 20), 3);
  // The parameter called offset carries the number of rows asked for, not a position: row 1 and 20
  // rows become start=1&offset=20.
  EXPECT_EQ(server_->Requests().at(0).target,
            "/ocl.php?lang=UK&job=content&catID=11&start=1&offset=20&allcontent=0&sort=2");
  EXPECT_EQ(library_->Total(), 42);
  EXPECT_EQ(items[0].kind, 1);
  // The icon's type is split at the colon: "audio" decides the kind and "Loop" is kept as its
  // text.
  EXPECT_EQ(items[0].kindText, "Loop");
  EXPECT_EQ(items[0].downloadIds[0], "D1");
  // The size is shown in millions of bytes: 52000 is 0.052 and appears as 0.05 MB. Smaller files
  // appear in kB without decimals, so the 2500 below become 2 kB.
  EXPECT_EQ(items[0].GetListText(), "Song\n(0.05 MB)\n1,00");
  EXPECT_EQ(items[0].GetFileExtension(), ".ogg");
  EXPECT_EQ(items[0].index, 1);
  EXPECT_EQ(items[1].GetListText(), "Pic\n(2 kB)\n");
  // The extension is not copied from the address, which ends in ".jpg".
  EXPECT_EQ(items[1].GetFileExtension(), ".jxb");
  EXPECT_EQ(items[2].kind, 5);
  EXPECT_EQ(items[2].kindText, "The new template was successfully loaded and installed.");
  EXPECT_EQ(items[2].GetFileExtension(), ".mtp");
  EXPECT_TRUE(items[0].MatchesQuery(query));
}

TEST_F(ContentLibrary, TheSearchPageEncodesItsText) {
  // A space becomes a plus sign and other special characters a percent code in small hexadecimal
  // digits. The umlaut takes two codes because it is two bytes in UTF-8.
  EXPECT_EQ(EncodeSearchText("rock & roll/ä"), "rock+%26+roll%2f%c3%a4");
  OclQuery query;
  query.searchText = "blue sky";
  query.searchMethod = 2;
  query.category = kContentCategoryNames[2];
  query.hasCategory = true;
  // With this flag the category is sent as type=video at the end of the address instead of as a
  // catID near its start.
  query.categoryIsType = true;
  query.date = "2026-01-02";
  query.price = "0";
  EXPECT_EQ(library_->ContentPageAddress(query, 21, 20),
            server_->Url("/ocl.php") +
                "?lang=UK&job=content&start=21&offset=20&allcontent=0&sort=0&search=blue+sky&searchMethod=OR"
                "&type=video&date=2026-01-02&price=0");
  // No search method belongs to 5, so there is no address, and RequestContent gives -1 for the
  // same query.
  query.searchMethod = 5;
  EXPECT_EQ(library_->ContentPageAddress(query, 1, 20), "");
  std::vector<COclItem> items;
  EXPECT_EQ(library_->RequestContent(&items, query, 1, 20), -1);
}

TEST_F(ContentLibrary, AnItemTakesItsDownloadsIconAndFormatAsTheyCome) {
  // "Zipped" and "Plain" both have a zip address and an audio icon. "Zipped" names the download
  // first and becomes kind 4; "Plain" names the icon first and becomes kind 1. They also differ in
  // the capital of "Audio".
  ServePage("<ITEM name=\"Zipped\"><DOWNLOAD href=\"http://x/a.zip\"/><ICON type=\"Audio\"/></ITEM>"
            "<ITEM name=\"Plain\"><ICON type=\"audio\"/><DOWNLOAD href=\"http://x/a.zip\"/></ITEM>"
            "<ITEM name=\"Four\"><DOWNLOAD href=\"http://x/1\" format=\"1\" filesize=\"10\"/>"
            "<DOWNLOAD filesize=\"99000\" format=\"7\"/>"
            "<DOWNLOAD href=\"http://x/2\" formattext=\"\" id=\"\"/><DOWNLOAD href=\"http://x/3\" id=\"V3\"/>"
            "<DOWNLOAD href=\"http://x/4\" filesize=\"500000\" format=\"512\"/>"
            "<PREVIEW>no address</PREVIEW></ITEM>"
            "<ITEM name=\"Odd\"><ICON type=\"other\"/></ITEM>");
  std::vector<COclItem> items;
  ASSERT_EQ(library_->RequestContent(&items, Category("11"), 1, 20), 4);
  EXPECT_EQ(items[0].kind, 4);
  EXPECT_EQ(items[1].kind, 1);
  const COclItem& four = items[2];
  EXPECT_EQ(four.downloadAddresses[0], "http://x/1");
  // Places are filled only by downloads that have an address. The second element has none, so the
  // third one moves up to place 1 and "V3" ends up in place 2.
  EXPECT_EQ(four.downloadAddresses[1], "http://x/2");
  EXPECT_EQ(four.downloadAddresses[2], "http://x/3");
  EXPECT_EQ(four.downloadIds[2], "V3");
  // Neither the variant without an address nor the fourth fill a place; the
  // format number is the last one given.
  EXPECT_EQ(four.fileSizes[0], 10);
  EXPECT_EQ(four.fileSizes[1], 0);
  EXPECT_EQ(four.fileSizes[2], 0);
  EXPECT_EQ(four.formatNumber, 512);
  EXPECT_EQ(four.previewAddress, "");
  // An item without an ICON element and one with an unknown type get the same default icon.
  EXPECT_EQ(four.iconIndex, 26);
  EXPECT_EQ(items[3].iconIndex, 26);
  EXPECT_EQ(items[3].kind, 0);
  EXPECT_EQ(items[3].GetFileExtension(), ".bin");
}

TEST_F(ContentLibrary, TheListTextShowsTheLargestSize) {
  struct Case {
    int size;
    // Below 1000 bytes no size line appears at all. 5000 gives 5 kB, while 12000 is already shown
    // as 0.012 million, cut to 0.01 MB, and 2500000 as 2.50 MB.
    const char* text;
  } cases[] = {{0, "N\n1 EUR"}, {999, "N\n1 EUR"}, {5000, "N\n(5 kB)\n1 EUR"}, {12000, "N\n(0.01 MB)\n1 EUR"},
               {2500000, "N\n(2.50 MB)\n1 EUR"}};
  for (const Case& c : cases) {
    COclItem item;
    item.name = "N";
    item.price = "1 EUR";
    // The size goes into the middle place and the others stay 0, so the text has to look at all
    // the places and not just the first.
    item.fileSizes[1] = c.size;
    EXPECT_EQ(item.GetListText(), c.text) << c.size;
  }
}

TEST_F(ContentLibrary, ASeenPageComesFromTheCacheWithoutARequest) {
  ServePage("<NUM_ITEMS total=\"30\" in_list=\"2\"/><ITEM name=\"A\"/><ITEM name=\"B\"/><ITEM description=\"x\"/>");
  std::vector<COclItem> items;
  ASSERT_EQ(library_->RequestContent(&items, Category("11"), 1, 2), 2);
  // The nameless third item is neither returned nor cached.
  EXPECT_EQ(library_->CachedCount(), 2u);
  server_->ClearRequests();
  // Emptied so that the rows checked next can only come from the cache.
  items.clear();
  ASSERT_EQ(library_->RequestContent(&items, Category("11"), 1, 2), 2);
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_EQ(items[1].name, "B");
  EXPECT_EQ(items[1].index, 2);
  EXPECT_EQ(library_->Total(), 30);
  // Another category, a later page and a request without the cache ask the
  // server.
  struct Case {
    OclQuery query;
    int start;
    bool useCache;
  } cases[] = {{Category("12"), 1, true}, {Category("11"), 3, true}, {Category("11"), 1, false}};
  for (const Case& c : cases) {
    server_->ClearRequests();
    library_->RequestContent(&items, c.query, c.start, 2, nullptr, c.useCache);
    EXPECT_EQ(server_->Requests().size(), 1u) << c.query.category << " " << c.start;
  }
}

TEST_F(ContentLibrary, APagePastTheEndKeepsTheRowsAndANamedSubCategoryJoinsTheTree) {
  std::vector<OclCategory> tree{{"Music", "10", {{"Rock", "11", {}}}}};
  // "Hard" is named twice under one id and may be added only once; "Soft" has no id and is not
  // added.
  ServePage("<ITEM name=\"A\"/><CAT name=\"Hard\" id=\"15\"/><CAT name=\"Hard\" id=\"15\"/><CAT name=\"Soft\"/>");
  std::vector<COclItem> items;
  ASSERT_EQ(library_->RequestContent(&items, Category("11"), 1, 20, &tree), 1);
  // Category 11 lies one level down, so the new entry shows that its parent is searched for below
  // the top level too.
  ASSERT_EQ(tree[0].children[0].children.size(), 1u);
  EXPECT_EQ(tree[0].children[0].children[0].name, "Hard");
  ServePage("<NUM_ITEMS total=\"1\"/>");
  // A page without items returns 0 and leaves both the caller's rows and the tree as they were, so
  // a list on show does not go empty at its end.
  EXPECT_EQ(library_->RequestContent(&items, Category("11"), 21, 20, &tree), 0);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, "A");
}

TEST_F(ContentLibrary, IconsBecomeThumbnailsKeptInFilesUntilTheLibraryCloses) {
  std::vector<BYTE> jpeg;
  std::string icon = JpegIcon(64, 32, &jpeg);
  // The first icon's text is broken by line ends and its encoding is written in capitals; both
  // have to be accepted. "AAAA" decodes to three zero bytes, which are no picture.
  ServePage("<ITEM name=\"Wide\"><ICON type=\"bitmap\" encode=\"BASE64\">\n" + icon.substr(0, 40) + "\n" +
            icon.substr(40) + "</ICON></ITEM><ITEM name=\"Broken\"><ICON type=\"video\" encode=\"base64\">AAAA</ICON></ITEM>");
  // The colour is set before the page is requested because the thumbnail is filled with it while
  // the page is being read.
  library_->SetBackgroundColour(RGB(0, 255, 0));
  std::vector<COclItem> items;
  ASSERT_EQ(library_->RequestContent(&items, Category("11"), 1, 20), 2);
  // Numbers below kOclDefaultIconCount stand for built-in icons, for which Image() gives null.
  // Thumbnails made from sent icons are numbered from there on, and the broken icon falls back to
  // a built-in one.
  ASSERT_GE(items[0].iconIndex, kOclDefaultIconCount);
  EXPECT_EQ(items[1].iconIndex, 30);
  EXPECT_EQ(library_->Image(items[1].iconIndex), nullptr);
  const OclThumbnail* image = library_->Image(items[0].iconIndex);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->width, 48);
  ASSERT_EQ(image->height, 36);
  // Twice as wide as high: the whole width, centred from row 6 to row 29.
  EXPECT_TRUE(Near(Pixel(*image, 10, 18), 0xFF0000)) << std::hex << Pixel(*image, 10, 18);
  EXPECT_TRUE(Near(Pixel(*image, 38, 18), 0x0000FF)) << std::hex << Pixel(*image, 38, 18);
  // The strips above and below the picture are filled directly and never pass through JPEG, so
  // they must match the green exactly.
  EXPECT_EQ(Pixel(*image, 24, 2), 0x00FF00u);
  EXPECT_EQ(Pixel(*image, 24, 33), 0x00FF00u);
  // The icon's bytes wait in the temporary folder, private to the user.
  ASSERT_EQ(TempFiles(), std::vector<std::string>{"OclTemp1.jpg"});
  EXPECT_EQ(jxtest::ReadFileText(fs::path(OclTempFolder()) / "OclTemp1.jpg"), std::string(jpeg.begin(), jpeg.end()));
  EXPECT_EQ(fs::status(OclTempFolder()).permissions() & fs::perms::group_all, fs::perms::none);
  EXPECT_EQ(OclTempFolder().rfind(tmp_->Path().string(), 0), 0u);
  // Shown again from the cache, the thumbnail is made from the file.
  items.clear();
  ASSERT_EQ(library_->RequestContent(&items, Category("11"), 1, 2), 2);
  ASSERT_NE(library_->Image(items[0].iconIndex), nullptr);
  EXPECT_TRUE(Near(Pixel(*library_->Image(items[0].iconIndex), 10, 18), 0xFF0000));
  // The name is kept before the library closes, so that the check after it is made on the very
  // folder that was in use.
  const std::string folder = OclTempFolder();
  library_.reset();
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(ContentLibrary, TheCacheDropsItsOldestHalfWithTheirFilesWhenItGrowsTooLarge) {
  std::string icon = JpegIcon(16, 16);
  std::string page;
  for (int i = 0; i < 3; ++i)
    page += "<ITEM name=\"I" + std::to_string(i) + "\"><ICON type=\"bitmap\" encode=\"base64\">" + icon + "</ICON></ITEM>";
  ServePage(page);
  std::vector<COclItem> items;
  ASSERT_EQ(library_->RequestContent(&items, Category("11"), 1, 20), 3);
  // The long price makes one cached entry large without needing many. Together with the four
  // entries of 716 bytes that makes 496000 + 2864 = 498864 bytes.
  ServePage("<ITEM name=\"Dear\"><PRICE>" + std::string(496000, '9') + "</PRICE></ITEM>");
  ASSERT_EQ(library_->RequestContent(&items, Category("12"), 1, 20), 1);
  library_->TrimCache();
  EXPECT_EQ(library_->CachedCount(), 4u);  // 716 bytes each and the price: not above the bound yet
  ServePage("<ITEM name=\"Dearer\"><PRICE>" + std::string(5000, '9') + "</PRICE></ITEM>");
  // Trimming comes before the new entry is added, so at 498864 bytes nothing is dropped here. Only
  // afterwards does the cache hold 498864 + 716 + 5000 = 504580 bytes, which is above the bound.
  ASSERT_EQ(library_->RequestContent(&items, Category("13"), 1, 20), 1);
  EXPECT_EQ(library_->CachedCount(), 5u);
  EXPECT_EQ(TempFiles().size(), 3u);
  ServePage("<ITEM name=\"Next\"/>");
  ASSERT_EQ(library_->RequestContent(&items, Category("14"), 1, 20), 1);
  // That fill trimmed five down to two, oldest first, before it added its own.
  EXPECT_EQ(library_->CachedCount(), 3u);
  // The three oldest entries were the ones with icons, and their files have gone with them.
  EXPECT_TRUE(TempFiles().empty());
  server_->ClearRequests();
  // Three rows are asked for, as many as this category had in the cache, so the request that goes
  // out shows that they were dropped.
  library_->RequestContent(&items, Category("11"), 1, 3);
  EXPECT_EQ(server_->Requests().size(), 1u);
}

TEST_F(ContentLibrary, APreviewPictureIsFetchedIntoTheTemporaryFolderOnce) {
  // The first preview has its extension in capitals and is still taken as a picture. The second is
  // no picture, and the third address has no slash in it; both give an empty path without a
  // request.
  server_->SetRoutes({{.method = "GET", .path = "/ocl.php", .query = "job=content",
                       .body = "<qdl><OCL><ITEM name=\"P\"><PREVIEW href=\"" + server_->Url("/prev/Shot.JPG") +
                               "\">look</PREVIEW></ITEM><ITEM name=\"Q\"><PREVIEW href=\"" + server_->Url("/prev/clip.ogg") +
                               "\"/></ITEM><ITEM name=\"R\"><PREVIEW href=\"nofolder.jpg\"/></ITEM></OCL></qdl>"},
                      {.method = "GET", .path = "/prev/Shot.JPG", .body = "picture bytes"}});
  std::vector<COclItem> items;
  ASSERT_EQ(library_->RequestContent(&items, Category("11"), 1, 20), 3);
  EXPECT_EQ(items[0].previewText, "look");
  std::string local = library_->DownloadPreview(items[0]);
  ASSERT_FALSE(local.empty());
  EXPECT_EQ(fs::path(local).parent_path(), fs::path(OclTempFolder()));
  EXPECT_EQ(jxtest::ReadFileText(local), "picture bytes");
  server_->ClearRequests();
  // The second call finds the file of the first one and gives the same path without asking the
  // server again.
  EXPECT_EQ(library_->DownloadPreview(items[0]), local);
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_EQ(library_->DownloadPreview(items[1]), "");
  EXPECT_EQ(library_->DownloadPreview(items[2]), "");
  EXPECT_TRUE(server_->Requests().empty());
  library_.reset();
  EXPECT_FALSE(fs::exists(local));
}

TEST_F(ContentLibrary, TheOfflineCatalogueReadsTheProgramFoldersFiles) {
  // This entry in the program's settings switches the catalogue to local files; the server gets no
  // request in this test.
  jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "[quorin]\nsimocl=1\n");
  // The two spellings are two folders where the file system tells capitals apart: the category
  // list is read from the first and the pages from the second.
  fs::create_directories(programFolder_ / "Dummy_Ocl");
  fs::create_directories(programFolder_ / "dummy_ocl");
  jxtest::WriteFileText(programFolder_ / "Dummy_Ocl" / "WholeOCL.xml", "<x><CAT name=\"Offline\" id=\"12\"/></x>");
  // The number after the dash is the page counted from 0: row 21 at 20 rows a page is (21 - 1) /
  // 20 = 1. The item keeps its place in the whole list and gets index 21.
  jxtest::WriteFileText(programFolder_ / "dummy_ocl" / "12-1.xml", "<x><OCL><ITEM name=\"Second page\"/></OCL></x>");
  std::vector<OclCategory> tree;
  ASSERT_TRUE(library_->BuildCategoryTree(&tree));
  EXPECT_EQ(tree.at(0).name, "Offline");
  std::vector<COclItem> items;
  ASSERT_EQ(library_->RequestContent(&items, Category("12"), 21, 20), 1);
  EXPECT_EQ(items[0].name, "Second page");
  EXPECT_EQ(items[0].index, 21);
  // A category naming another folder reads nothing.
  EXPECT_EQ(library_->RequestContent(&items, Category("../dummy_ocl/12"), 1, 20), -1);
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(ContentLibrary, TheDebugFileDumpsEachLoadIntoTheHomeFolder) {
  // The file name climbs out with "../../", but the dump lands directly in the home folder: only
  // the last part of the name is used.
  jxtest::WriteFileText(programFolder_ / "OclDebug.ini", "[Debug]\nDebugLevel=2\n[Out]\nDumpFileName=../../ocl.txt\n");
  // The test makes a library of its own because the fixture's was set up before the debug file
  // existed.
  COnlineContentLibToJxtlc library;
  library.Init(server_->Url("/ocl.php"), "UK");
  ServePage("<ITEM name=\"A\"/>");
  std::vector<COclItem> items;
  ASSERT_EQ(library.RequestContent(&items, Category("11"), 1, 20), 1);
  const std::string dump = jxtest::ReadFileText(jxtest::HomeDir() / "ocl.txt");
  EXPECT_EQ(dump.rfind("Loading OK!\nDocument State is 4\nHTTP request: ", 0), 0u) << dump;
  EXPECT_NE(dump.find("<ITEM name=\"A\"/>"), std::string::npos);
  // With the dump switched on, loading one page costs two requests.
  EXPECT_EQ(server_->Requests().size(), 2u);
}

}  // namespace

// ---- pages loaded in the background ---------------------------------------

namespace {

// The number lies above WM_USER, which is 1024, in the range a window class may use for its own
// messages.
constexpr UINT kReadyMessage = 1543;
// A window procedure is a plain function without a test object, so the count is global. SetUp
// resets it, as does a test that waits more than once.
int g_readyMessages = 0;

LRESULT CountReadyMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kReadyMessage) ++g_readyMessages;
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

// Here Init is given a window, so RequestContent only starts the load and returns 0. When the load
// ends the window gets kReadyMessage, and the caller then fetches the rows with
// OnReadyStateChanged.
class ContentLibraryInTheBackground : public ContentLibrary {
 protected:
  void SetUp() override {
    ContentLibrary::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = CountReadyMessages;
    wc.lpszClassName = "OclReadyReceiver";
    // The class stays registered for the whole process, so a later test's call is refused; the
    // window is still created by the class name.
    RegisterClass(&wc);
    window_ = CreateWindowEx(0, "OclReadyReceiver", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    g_readyMessages = 0;
    library_->Init(server_->Url("/ocl.php"), "UK", window_, kReadyMessage);
  }
  void TearDown() override {
    // The load is broken off before its window is destroyed, as it would otherwise send its
    // message to a window that no longer exists.
    library_->AbortLoad();
    DestroyWindow(window_);
    ContentLibrary::TearDown();
  }
  // Pumps until `count` ready messages have come.
  static bool AwaitReadyMessages(int count) {
    // The ready message reaches the window procedure only when this thread handles its messages,
    // so they are pumped while waiting; a plain wait would never see the count rise.
    return jxtest::PollUntil([&] { return g_readyMessages >= count; }, [] { JxPumpMessages(); });
  }
  static std::string Items(int count, const char* prefix) {
    std::string text = "<NUM_ITEMS total=\"" + std::to_string(count) + "\" in_list=\"" + std::to_string(count) + "\"/>";
    for (int i = 1; i <= count; ++i) text += "<ITEM name=\"" + std::string(prefix) + std::to_string(i) + "\"/>";
    return "<qdl><OCL>" + text + "</OCL></qdl>";
  }
  HWND window_ = nullptr;
};

TEST_F(ContentLibraryInTheBackground, APageArrivesAsAMessageAndItsAnswerIsTakenOnce) {
  server_->SetRoutes({{.method = "GET", .path = "/ocl.php", .query = "catID=11", .body = Items(3, "Song")}});
  std::vector<COclItem> items;
  EXPECT_EQ(library_->OnReadyStateChanged(&items, nullptr), -1);  // nothing asked for yet
  // The 0 means that the request is under way, not that the page is empty, and the rows are left
  // alone for now.
  ASSERT_EQ(library_->RequestContent(&items, Category("11"), 1, 3), 0);
  EXPECT_TRUE(library_->HasPendingRequest());
  EXPECT_TRUE(items.empty());
  ASSERT_TRUE(AwaitReadyMessages(1));
  // Loading and pending are two states: the load is over once the message is there, but the
  // request stays pending until its answer has been taken.
  EXPECT_FALSE(library_->IsLoading());
  ASSERT_EQ(library_->OnReadyStateChanged(&items, nullptr), 3);
  EXPECT_EQ(items[0].name, "Song1");
  EXPECT_EQ(items[2].name, "Song3");
  EXPECT_EQ(items[2].index, 3);
  EXPECT_EQ(library_->Total(), 3);
  EXPECT_FALSE(library_->HasPendingRequest());
  // Asking again gives -1 and does not touch the rows, so a message that comes twice cannot add
  // them twice.
  EXPECT_EQ(library_->OnReadyStateChanged(&items, nullptr), -1);  // already taken
  EXPECT_EQ(items.size(), 3u);
  // The page seen comes from the cache at once, without a request.
  server_->ClearRequests();
  std::vector<COclItem> again;
  // A page in the cache is returned at once with its count even though a window is set, and no
  // message follows: the counter stays at 1.
  EXPECT_EQ(library_->RequestContent(&again, Category("11"), 1, 3), 3);
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_FALSE(library_->IsLoading());
  EXPECT_EQ(g_readyMessages, 1);
}

TEST_F(ContentLibraryInTheBackground, ANewRequestBreaksOffAStalledLoadWhoseAnswerNeverComes) {
  server_->SetRoutes({{.method = "GET", .path = "/ocl.php", .query = "catID=11", .body = Items(2, "Slow"),
                       .stallAfter = 5},
                      {.method = "GET", .path = "/ocl.php", .query = "catID=12", .body = Items(2, "Quick")}});
  std::vector<COclItem> items;
  ASSERT_EQ(library_->RequestContent(&items, Category("11"), 1, 2), 0);
  // Waiting until the server has the request makes sure that the next one really breaks off a
  // running load and not one that has yet to start.
  ASSERT_TRUE(jxtest::PollUntil([&] { return server_->Requests().size() == 1; }));
  EXPECT_TRUE(library_->IsLoading());
  EXPECT_EQ(library_->OnReadyStateChanged(&items, nullptr), -1);  // still loading
  // The stalled answer would take half a minute; the new request does not wait for it.
  const auto before = std::chrono::steady_clock::now();
  ASSERT_EQ(library_->RequestContent(&items, Category("12"), 1, 2), 0);
  // The bound of 15 seconds lies well below the half minute of the stalled answer, yet leaves room
  // for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(15));
  ASSERT_TRUE(AwaitReadyMessages(1));
  ASSERT_EQ(library_->OnReadyStateChanged(&items, nullptr), 2);
  EXPECT_EQ(items[0].name, "Quick1");
  // Pumping once more gives a late message of the broken-off load the chance to show up, and the
  // count must still be 1.
  JxPumpMessages();
  EXPECT_EQ(g_readyMessages, 1);
  // Breaking off with nothing running says so.
  EXPECT_FALSE(library_->AbortLoad());
}

TEST_F(ContentLibraryInTheBackground, AFailedAnswerEndsTheRequestWithoutRows) {
  // Each case fails for one reason: the first has a well-formed page but status 404, the second is
  // no XML, and the third is XML without the OCL element.
  const struct {
    const char* what;
    Route route;
  } cases[] = {
      {"not found", {.method = "GET", .path = "/ocl.php", .status = 404, .body = "<qdl><OCL/></qdl>"}},
      {"no XML", {.method = "GET", .path = "/ocl.php", .body = "<html>broken"}},
      {"no page", {.method = "GET", .path = "/ocl.php", .body = "<qdl><list/></qdl>"}},
  };
  for (const auto& c : cases) {
    server_->SetRoutes({c.route});
    g_readyMessages = 0;
    std::vector<COclItem> items;
    // Starting the load succeeds even here, because the failure is known only when the answer is
    // read. The message therefore comes for failed loads too, and -1 is given only by
    // OnReadyStateChanged.
    ASSERT_EQ(library_->RequestContent(&items, Category("11"), 1, 2, nullptr, false), 0) << c.what;
    ASSERT_TRUE(AwaitReadyMessages(1)) << c.what;
    EXPECT_EQ(library_->OnReadyStateChanged(&items, nullptr), -1) << c.what;
    EXPECT_TRUE(items.empty()) << c.what;
    // A failure also ends the request; otherwise the caller would go on waiting for an answer.
    EXPECT_FALSE(library_->HasPendingRequest()) << c.what;
  }
}

TEST_F(ContentLibraryInTheBackground, TheOfflineCatalogueLoadsItsFileInTheBackgroundToo) {
  jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "[quorin]\nsimocl=1\n");
  // The library itself names the file for row 1 at 20 rows a page, so the test does not depend on
  // how the folder is spelled.
  const fs::path folder = fs::path(COnlineContentLibToJxtlc::OfflinePageFile("12", 1, 20)).parent_path();
  fs::create_directories(folder);
  jxtest::WriteFileText(COnlineContentLibToJxtlc::OfflinePageFile("12", 1, 20), Items(1, "Local"));
  std::vector<COclItem> items;
  // A local file takes the same path as a request: 0 first, then the message, then the rows.
  ASSERT_EQ(library_->RequestContent(&items, Category("12"), 1, 20), 0);
  ASSERT_TRUE(AwaitReadyMessages(1));
  ASSERT_EQ(library_->OnReadyStateChanged(&items, nullptr), 1);
  EXPECT_EQ(items[0].name, "Local1");
  EXPECT_TRUE(server_->Requests().empty());
}
