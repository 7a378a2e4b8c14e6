// The content library's catalogue against the local server: the category
// list's address and the tree it fills, a category's page of items, and the
// search page's address.

#include "online/contentlib/ContentLibrary.h"
#include "online/support/OnlineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using jxtest::Route;

class ContentLibrary : public jxtest::OnlineTest {
 protected:
  void SetUp() override {
    jxtest::OnlineTest::SetUp();
    library_.Init(server_->Url("/ocl.php"), "UK");
  }
  COnlineContentLibToJxtlc library_;
};

TEST_F(ContentLibrary, TheCategoryListFillsTheTree) {
  server_->SetRoutes({{.method = "GET", .path = "/ocl.php", .query = "job=catlist",
                       .body = "<qdl><list><CAT name=\"Music\" id=\"10\"><CAT name=\"Rock\" id=\"11\"/>"
                               "<group><CAT name=\"Jazz\" id=\"12\"/></group></CAT>"
                               "<CAT name=\"Music\" id=\"10\"><CAT name=\"Pop\" id=\"13\"/></CAT>"
                               "<CAT name=\"No id\"><CAT name=\"Lost\" id=\"14\"/></CAT>"
                               "<CAT name=\"Video\" id=\"20\"/></list></qdl>"}});
  library_.SetViewAll(true);
  std::vector<OclCategory> tree;
  ASSERT_TRUE(library_.BuildCategoryTree(&tree));
  EXPECT_EQ(server_->Requests().at(0).target, "/ocl.php?lang=UK&job=catlist&allcontent=1");
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0].name, "Music");
  EXPECT_EQ(tree[0].id, "10");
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
                               "<ITEM name=\"Pic\"><ICON type=\"bitmap\"/><DOWNLOAD filesize=\"2500\" format=\"512\"/>"
                               "</ITEM><ITEM description=\"nameless\"/>"
                               "<ITEM name=\"Tpl\"><ICON type=\"template\"/></ITEM></OCL></qdl>"}});
  OclQuery query;
  query.category = "11";
  query.hasCategory = true;
  ASSERT_TRUE(library_.SetSortOrder(2));
  EXPECT_FALSE(library_.SetSortOrder(6));
  std::vector<COclItem> items;
  ASSERT_EQ(library_.RequestContent(&items, query, 1, 20), 3);
  EXPECT_EQ(server_->Requests().at(0).target,
            "/ocl.php?lang=UK&job=content&catID=11&start=1&offset=20&allcontent=0&sort=2");
  EXPECT_EQ(library_.Total(), 42);
  EXPECT_EQ(items[0].kind, 1);
  EXPECT_EQ(items[0].kindText, "Loop");
  EXPECT_EQ(items[0].downloadIds[0], "D1");
  EXPECT_EQ(items[0].GetListText(), "Song\n(0.05 MB)\n1,00");
  EXPECT_EQ(items[0].GetFileExtension(), ".ogg");
  EXPECT_EQ(items[0].index, 1);
  EXPECT_EQ(items[1].GetListText(), "Pic\n(2 kB)\n");
  EXPECT_EQ(items[1].GetFileExtension(), ".jxb");
  EXPECT_EQ(items[2].kind, 5);
  EXPECT_EQ(items[2].kindText, "The new template was successfully loaded and installed.");
  EXPECT_EQ(items[2].GetFileExtension(), ".mtp");
  EXPECT_TRUE(items[0].MatchesQuery(query));
}

TEST_F(ContentLibrary, TheSearchPageEncodesItsText) {
  EXPECT_EQ(EncodeSearchText("rock & roll/ä"), "rock+%26+roll%2f%c3%a4");
  OclQuery query;
  query.searchText = "blue sky";
  query.searchMethod = 2;
  query.category = kContentCategoryNames[2];
  query.hasCategory = true;
  query.categoryIsType = true;
  query.date = "2026-01-02";
  query.price = "0";
  EXPECT_EQ(library_.ContentPageAddress(query, 21, 20),
            server_->Url("/ocl.php") +
                "?lang=UK&job=content&start=21&offset=20&allcontent=0&sort=0&search=blue+sky&searchMethod=OR"
                "&type=video&date=2026-01-02&price=0");
  query.searchMethod = 5;
  EXPECT_EQ(library_.ContentPageAddress(query, 1, 20), "");
  std::vector<COclItem> items;
  EXPECT_EQ(library_.RequestContent(&items, query, 1, 20), -1);
}

}  // namespace
