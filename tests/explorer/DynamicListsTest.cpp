// File lists made at run time in the explorer's window, found by their names,
// and laid out as a grid of equal cells over the window's placeholder.
#include "EasyExplorerFixture.h"
#include "gui/layout/CJXLayoutManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using easy_test::EasyExplorerTest;

class DynamicListsTest : public EasyExplorerTest {
 protected:
  void SetUp() override {
    EasyExplorerTest::SetUp();
    main_ = config_->GetMainWindow();
    // The area the grid fills: 600 x 400 at (20, 100) of the window.
    placeholder_ = std::make_unique<CWnd>();
    ASSERT_TRUE(placeholder_->Create("STATIC", "", WS_CHILD, RECT{20, 100, 620, 500}, main_, 4321));
    DesignerControlInfo info;
    info.control = placeholder_.get();
    info.name = "IDC_STC_JXTLC_PLACEHOLDER";
    info.window = placeholder_->GetSafeHwnd();
    main_->AddControlInfo(info);
  }
  void TearDown() override {
    // The window's designer lets go of its records before the placeholder goes.
    config_.reset();
    placeholder_.reset();
    EasyExplorerTest::TearDown();
  }
  // The list's place in the window.
  RECT Place(CJXExplorerJxtlcFileList* list) {
    RECT r{};
    ::GetWindowRect(list->GetSafeHwnd(), &r);
    ::MapWindowPoints(nullptr, main_->GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  int ListAnchors() {
    CJXLayoutManager* layout = main_->GetLayoutManager();
    int count = 0;
    CJXAnchorEntry entry;
    for (unsigned i = 0; layout->GetEntry(layout->GetActiveSet(), i, &entry); ++i)
      for (int32_t l = 0; CJXExplorerJxtlcFileList* list = config_->GetFileList(l); ++l)
        if (entry.pControl == list) ++count;
    return count;
  }
  CJXExplorerMainWindow* main_ = nullptr;
  std::unique_ptr<CWnd> placeholder_;
};

TEST_F(DynamicListsTest, NewListsAreNumberedOnAndFoundByTheirNames) {
  EXPECT_TRUE(config_->CreateDynamicLists(0));
  EXPECT_EQ(config_->GetFileList(1), nullptr);
  ASSERT_TRUE(config_->CreateDynamicLists(2));
  ASSERT_TRUE(config_->CreateDynamicLists(1));
  for (const char* name : {"XXX_DYNAMIC_ADDED_JXTLC_001", "XXX_DYNAMIC_ADDED_JXTLC_002", "XXX_DYNAMIC_ADDED_JXTLC_003"}) {
    DesignerControlInfo info;
    ASSERT_GE(main_->FindControlInfo(name, &info), 0) << name;
    auto* list = dynamic_cast<CJXExplorerJxtlcFileList*>(info.control);
    ASSERT_NE(list, nullptr) << name;
    EXPECT_TRUE(::IsWindow(list->GetSafeHwnd())) << name;
    EXPECT_EQ(::GetParent(list->GetSafeHwnd()), main_->GetSafeHwnd()) << name;
  }
  // A new list browses as the skin's own does.
  CJXExplorerJxtlcFileList* third = config_->GetFileList(3);
  ASSERT_NE(third, nullptr);
  third->BrowseTo(Location("Holiday"));
  JxPumpMessages();
  EXPECT_NE(third->FindItemByPath(Plain("Holiday/beach.tak")), nullptr);
}

TEST_F(DynamicListsTest, SevenListsInThreeColumnsAndTwoRowsFillSixCellsAndFoldTheSeventh) {
  EXPECT_FALSE(config_->ArrangeDynamicLists(3, 2)) << "one list for six cells";
  ASSERT_TRUE(config_->CreateDynamicLists(6));
  EXPECT_FALSE(config_->ArrangeDynamicLists(0, 2));
  EXPECT_FALSE(config_->ArrangeDynamicLists(3, 0));
  EXPECT_FALSE(config_->ArrangeDynamicLists(4, 2)) << "seven lists for eight cells";
  ASSERT_TRUE(config_->RemoveListAnchors());
  EXPECT_EQ(ListAnchors(), 0);
  ASSERT_TRUE(config_->ArrangeDynamicLists(3, 2));
  // Cells of 33 by 50 percent of 600 x 400 (edges at 0, 33, 66 and 100
  // percent), the skin's list first by name.
  const int x[] = {20, 20 + 198, 20 + 396, 20 + 600};
  const int y[] = {100, 100 + 200, 100 + 400};
  for (int32_t i = 0; i < 6; ++i) {
    const RECT r = Place(config_->GetFileList(i));
    const int c = i % 3, row = i / 3;
    EXPECT_EQ(r.left, x[c]) << i;
    EXPECT_EQ(r.right, x[c + 1]) << i;
    EXPECT_EQ(r.top, y[row]) << i;
    EXPECT_EQ(r.bottom, y[row + 1]) << i;
  }
  const RECT folded = Place(config_->GetFileList(6));
  EXPECT_EQ(folded.right - folded.left, 0);
  EXPECT_EQ(folded.bottom - folded.top, 0);
  // Taken out again, every list's anchor goes.
  ASSERT_TRUE(config_->RemoveListAnchors());
  EXPECT_EQ(ListAnchors(), 0);
}

}  // namespace
