// Sorting a tree-list list box: header clicks pick the key and turn the
// direction round, levels sort one by one, an expansion sorts the opened
// level, a temporary order gives way to the stored one.
#include "gui/controls/treelist/TreeListBoxTestSupport.h"

#include "platform/ui/HeaderControl.h"

#include <cstdlib>

namespace treelist_test {
namespace {

// A box whose "Size" column (key 7) compares the numbers after the name's space.
class SizeBox : public FolderBox {
 public:
  int CompareItems(CJX_JXTLCViewItem* a, CJX_JXTLCViewItem* b, int key, int direction) override {
    if (key != 7) return FolderBox::CompareItems(a, b, key, direction);
    long x = std::atol(a->GetText().c_str() + a->GetText().find(' ') + 1);
    long y = std::atol(b->GetText().c_str() + b->GetText().find(' ') + 1);
    return x < y ? -1 : x > y ? 1 : 0;
  }
};

class TreeListSortTest : public TreeListBoxTest {
 protected:
  CJX_JXTLCView& MakeSizeBox() {
    folderBox = std::make_unique<SizeBox>();
    EXPECT_TRUE(folderBox->Create(parent, RECT{10, 10, 310, 260}, 901));
    CJX_JXTLCView& v = *folderBox->GetView();
    v.SetColumns("0,1,7", "1,150,100", "\"\",\"Name\",\"Size\"");
    return v;
  }
  std::vector<std::string> Roots() { return Children(nullptr); }
  // A click on the header over the column's middle.
  void ClickHeader(int column) {
    RECT r{0, 0, 0, 0};
    HWND header = folderBox->GetView()->GetControl()->GetHeader()->GetSafeHwnd();
    SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    JxClickClient(header, p);
    JxAdvanceClock(2000);  // never a double click
  }
};

TEST_F(TreeListSortTest, TheBaseComparesTextsWithoutCaseGreatestFirstInDirectionZero) {
  MakeFolderBox();
  for (const char* t : {"b", "A", "c"}) AddTo(t);
  folderBox->SortBy(5, 0);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"c", "b", "A"}));
  folderBox->SortBy(5, 1);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"A", "b", "c"}));
  EXPECT_EQ(folderBox->CompareItems(folderBox->GetItemAt(0), folderBox->GetItemAt(0), 0, 0), 0);
}

TEST_F(TreeListSortTest, HeaderClicksSortByTheColumnAndTurnTheDirectionRound) {
  MakeSizeBox();
  for (const char* t : {"b 30", "A 100", "c 4", "d 4"}) AddTo(t);
  JxPumpMessages();
  struct Case {
    int column;
    int key, direction;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {1, 1, 0, {"d 4", "c 4", "b 30", "A 100"}},
      {1, 1, 1, {"A 100", "b 30", "c 4", "d 4"}},
      {2, 7, 0, {"A 100", "b 30", "?", "?"}},  // equal sizes: either order
      {2, 7, 1, {"?", "?", "b 30", "A 100"}},
      {1, 1, 0, {"d 4", "c 4", "b 30", "A 100"}},
  };
  for (const Case& c : cases) {
    ClickHeader(c.column);
    EXPECT_EQ(folderBox->GetSortKey(), c.key);
    EXPECT_EQ(folderBox->GetSortDirection(), c.direction);
    std::vector<std::string> got = Roots();
    ASSERT_EQ(got.size(), c.order.size());
    for (size_t i = 0; i < got.size(); ++i) {
      if (c.order[i] == "?") continue;
      EXPECT_EQ(got[i], c.order[i]) << "column " << c.column << " row " << i;
    }
  }
}

TEST_F(TreeListSortTest, LevelsSortInsideExpandedFoldersAndTheSelectionStays) {
  CJX_JXTLCView& v = MakeFolderBox();
  auto* open = AddTo("open", nullptr, true);
  auto* shut = AddTo("shut", nullptr, true);
  for (const char* t : {"y", "x", "z"}) {
    AddTo(t, open);
    AddTo(t, shut);
  }
  v.ExpandItem(open, true, false);  // sorted on opening by the stored order: greatest first
  EXPECT_EQ(Children(open), (std::vector<std::string>{"z", "y", "x"}));
  folderBox->m_bNoSortOnExpand = true;
  v.ExpandItem(shut, true, false);
  v.ExpandItem(shut, false, false);
  folderBox->SelectItem(v.GetNextSiblingItem(v.GetFirstItem(open)), true, false);  // "y"
  folderBox->SortBy(1, 1);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"open", "shut"}));
  EXPECT_EQ(Children(open), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(Children(shut), (std::vector<std::string>{"y", "x", "z"}));  // closed: left alone
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"y"}));
  // Opening sorts the opened level, unless the box says not to.
  v.ExpandItem(shut, true, false);
  EXPECT_EQ(Children(shut), (std::vector<std::string>{"y", "x", "z"}));
  v.ExpandItem(shut, false, false);
  folderBox->m_bNoSortOnExpand = false;
  v.ExpandItem(shut, true, false);
  EXPECT_EQ(Children(shut), (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(TreeListSortTest, ATemporaryOrderGivesWayToTheStoredOne) {
  MakeFolderBox();
  for (const char* t : {"b", "a", "c"}) AddTo(t);
  folderBox->SortBy(1, 1);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"a", "b", "c"}));
  folderBox->SetSortOrder(1, 0, true);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_TRUE(folderBox->IsTemporarySortPending());
  EXPECT_EQ(folderBox->GetSortDirection(), 1);
  folderBox->SortChildItems(nullptr);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(folderBox->IsTemporarySortPending());
}

TEST_F(TreeListSortTest, ASingleItemIsNeverSortedAndTheSameOrderTwiceDoesNothing) {
  MakeFolderBox();
  AddTo("only");
  folderBox->SortBy(1, 0);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"only"}));
  AddTo("a");
  folderBox->SortBy(1, 0);  // the same key and direction: nothing happens
  EXPECT_EQ(Roots(), (std::vector<std::string>{"only", "a"}));
  folderBox->SortBy(1, 1);
  EXPECT_EQ(Roots(), (std::vector<std::string>{"a", "only"}));
}

}  // namespace
}  // namespace treelist_test
