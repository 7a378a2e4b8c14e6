// The lists of an explorer window: made by skin control name, linked in
// groups that follow one another's browsing and history, and a double click
// on a folder that browses into it.
#include "explorer/config/ExplorerConfig.h"
#include "explorer/list/FileList.h"
#include "explorer/list/TreeListFileEntry.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/controls/treelist/TreeListTestSupport.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lists whose names hold "SOLO" go to the second group, the others to the first.
struct LinkingConfig : CJXExplorerConfig, CJX_ExplorerConfigListener {
  std::vector<std::string> heard;
  // The config listens to itself, so each location change it announces lands in heard in the order
  // told. The cast names the listener base explicitly.
  LinkingConfig() { AddListener(static_cast<CJX_ExplorerConfigListener*>(this)); }
  void AddListControl(const std::string& name, CJXExplorerJxtlcFileList* list) override {
    // A name without "SOLO" makes find return npos and picks group 0, otherwise group 1. The
    // groups are indexed and not grown here, so both must already exist when a list is made.
    GetLinkGroups()[name.find("SOLO") == std::string::npos ? 0 : 1].lists.push_back(list);
  }
  void OnExplorerLocationChanged(CJX_Sender*, const std::string& location) override { heard.push_back(location); }
};

// Three lists over one scratch folder holding Beach/waves.avi and clip.avi: left_ and right_ share
// the first group, solo_ sits alone in the second.
class ExplorerLinkedListsTest : public treelist_test::TreeListTest {
 protected:
  void SetUp() override {
    TreeListTest::SetUp();
    dir_ = jxtest::ScratchDir("explorer-linked");
    fs::create_directories(dir_ / "Beach");
    jxtest::WriteFileText(dir_ / "Beach" / "waves.avi", "w");
    jxtest::WriteFileText(dir_ / "clip.avi", "c");
    // The order of the names matters: it gives the indexes 0, 1 and 2 used below and the ids 101,
    // 102 and 103 that the first test expects.
    for (const char* name : {"IDC_JXTLC_LEFT", "IDC_JXTLC_RIGHT", "IDC_JXTLC_SOLO"}) {
      ASSERT_TRUE(config_.CreateFileList(name));
      HWND window = nullptr;
      int id = 0;
      // The window is asked for by the name the list was made under, so CreateFileList has to come
      // first. A failure here ends the set-up and gtest skips the test body.
      ASSERT_TRUE(config_.CreateFileListWindow(name, parent, &window, &id));
      ids_.push_back(id);
      windows_.push_back(window);
    }
    left_ = config_.GetFileList(0);
    right_ = config_.GetFileList(1);
    solo_ = config_.GetFileList(2);
    // The tests compare rows in exact order, so the view and the sort are set the same way on all
    // three; "Beach" then comes before "clip.avi".
    for (CJXExplorerJxtlcFileList* list : {left_, right_, solo_}) {
      list->SetViewMode(kFileListDetails);
      list->SortBy(0, 1);
    }
  }
  // Walks the top-level rows only, from the first root item through its siblings, so children of
  // an expanded row would not appear. The names come from the entries behind the rows, not from
  // the text drawn.
  std::vector<std::string> Names(CJXExplorerJxtlcFileList* list) {
    std::vector<std::string> names;
    CJX_JXTLCView* v = list->GetView();
    for (CJX_JXTLCViewItem* i = v->GetFirstItem(nullptr); i; i = v->GetNextSiblingItem(i))
      names.push_back(list->GetItemEntry(i)->GetFileName());
    return names;
  }
  // Gives the form the lists report back: "/tmp/x" becomes "fs::/tmp/x/", with the closing slash.
  std::string Folder(const fs::path& p) const { return "fs::" + p.string() + "/"; }
  fs::path dir_;
  LinkingConfig config_;
  std::vector<int> ids_;
  std::vector<HWND> windows_;
  CJXExplorerJxtlcFileList* left_ = nullptr;
  CJXExplorerJxtlcFileList* right_ = nullptr;
  CJXExplorerJxtlcFileList* solo_ = nullptr;
};

TEST_F(ExplorerLinkedListsTest, ListsAreMadeOncePerNameWithTheirOwnIdsAndWindows) {
  // SetUp already made this name; the refusal must leave the existing list and its place in the
  // group alone, as the group check below shows.
  EXPECT_FALSE(config_.CreateFileList("IDC_JXTLC_LEFT"));
  EXPECT_EQ(ids_, (std::vector<int>{101, 102, 103}));
  ASSERT_EQ(config_.GetLinkGroups().size(), 2u);
  EXPECT_EQ(config_.GetLinkGroups()[0].lists, (std::vector<CJXExplorerJxtlcFileList*>{left_, right_}));
  EXPECT_EQ(config_.GetFileList(3), nullptr);
  EXPECT_EQ(config_.GetFileList(-1), nullptr);
  for (HWND w : windows_) EXPECT_TRUE(config_.OwnsListWindow(w));
  EXPECT_FALSE(config_.OwnsListWindow(parent));
  // The default columns came with the window.
  std::string ids;
  left_->GetView()->GetColumnStrings(&ids, nullptr, nullptr);
  EXPECT_EQ(ids, "0,4,2,5,6");

  // Destroying a list also takes it out of its link group and closes the gap in the index, so
  // solo_ moves from 2 to 1. right_ is not used after this.
  EXPECT_TRUE(config_.DestroyFileList("IDC_JXTLC_RIGHT"));
  EXPECT_FALSE(config_.DestroyFileList("IDC_JXTLC_RIGHT"));
  EXPECT_EQ(config_.GetLinkGroups()[0].lists, (std::vector<CJXExplorerJxtlcFileList*>{left_}));
  EXPECT_EQ(config_.GetFileList(1), solo_);
  // A browse in the group that lost a member must still work for the list that stayed.
  left_->BrowseTo(Folder(dir_));
  EXPECT_EQ(Names(left_), (std::vector<std::string>{"Beach", "clip.avi"}));
}

TEST_F(ExplorerLinkedListsTest, TheListsOfAGroupFollowABrowseAndTheHistory) {
  left_->BrowseTo(Folder(dir_));
  const std::vector<std::string> top{"Beach", "clip.avi"};
  EXPECT_EQ(Names(left_), top);
  EXPECT_EQ(Names(right_), top);
  EXPECT_TRUE(Names(solo_).empty()) << "another group";
  EXPECT_EQ(config_.GetLinkGroups()[0].location, Folder(dir_));
  EXPECT_EQ(config_.GetCurrentLocationText(right_), Folder(dir_)) << "the history step is repeated";
  // Two lists moved, but the location is announced once for the whole group.
  EXPECT_EQ(config_.heard, std::vector<std::string>{Folder(dir_)});

  // This browse starts from the other list, and the step back is then taken from left_: that works
  // only because left_ recorded the followed browse in its own history.
  right_->BrowseTo(Folder(dir_ / "Beach"));
  EXPECT_EQ(Names(left_), std::vector<std::string>{"waves.avi"});
  ASSERT_TRUE(left_->GetPathHistory()->Go(false));
  EXPECT_EQ(Names(left_), top);
  EXPECT_EQ(Names(right_), top);
  EXPECT_EQ(config_.GetCurrentLocationText(right_), Folder(dir_));

  // Switching the current list tells its location; the same list again tells nothing.
  config_.heard.clear();
  EXPECT_TRUE(config_.SetCurrentList(right_));
  EXPECT_EQ(config_.GetCurrentListControl(), right_);
  EXPECT_FALSE(config_.SetCurrentList(right_));
  EXPECT_EQ(config_.heard, std::vector<std::string>{Folder(dir_)});
  // The two rows are Beach and clip.avi.
  EXPECT_EQ(config_.GetItemCount(left_), 2);
  EXPECT_EQ(config_.GetCurrentLocationText(nullptr), "");
}

TEST_F(ExplorerLinkedListsTest, ADoubleClickOrReturnOnAFolderBrowsesIntoItAndALinkIsFollowed) {
  left_->BrowseTo(Folder(dir_));
  CJX_JXTLCViewItem* beach = left_->FindItemByPath((dir_ / "Beach").string());
  ASSERT_NE(beach, nullptr);
  CJX_JXTLCView* v = left_->GetView();
  MoveWindow(v->GetControlWindow(), 10, 10, 300, 250, TRUE);
  JxPumpMessages();
  POINT at{0, 0};
  // Probes down the column x = 40 until a point hits the Beach row. Adding 2 moves the point into
  // the row and also keeps at.y from staying 0, which would mean "not found": a hit at y = 0 gives
  // 2.
  for (int y = 0; y < 240 && !at.y; ++y)
    if (v->HitTestItem(POINT{40, y}) == beach) at = POINT{40, y + 2};
  ASSERT_NE(at.y, 0);
  // The simulated mouse is fed screen positions, so from here on at is in screen coordinates.
  ClientToScreen(v->GetControlWindow(), &at);
  // Two presses with no clock step between them count as a double click.
  for (int i = 0; i < 2; ++i) {
    JxInputMouseMove(at);
    JxInputMouseButton(at, VK_LBUTTON, true);
    JxInputMouseButton(at, VK_LBUTTON, false);
  }
  JxPumpMessages();
  EXPECT_EQ(Names(left_), std::vector<std::string>{"waves.avi"});
  EXPECT_EQ(Names(right_), std::vector<std::string>{"waves.avi"});

  // Return on a selected folder opens it too.
  left_->BrowseTo(Folder(dir_));
  // Moves the clock on so that the next click is not joined to the double click above.
  JxAdvanceClock(2000);
  // Converts a copy of at back to client coordinates, leaving at itself unchanged.
  JxClickClient(v->GetControlWindow(), [&] {
    POINT p = at;
    ScreenToClient(v->GetControlWindow(), &p);
    return p;
  }());
  // The row is looked up afresh, because the browses since then have replaced the rows and the old
  // beach pointer may no longer be valid.
  ASSERT_EQ(left_->GetFirstSelectedItem(), left_->FindItemByPath((dir_ / "Beach").string()));
  ASSERT_EQ(Names(right_).size(), 2u) << "a click opens nothing";
  SetFocus(v->GetControlWindow());
  JxPressKey(VK_RETURN);
  JxPumpMessages();
  EXPECT_EQ(Names(right_), std::vector<std::string>{"waves.avi"});

  // A link to a folder is followed to its target.
  fs::create_directory_symlink(dir_ / "Beach", dir_ / "ToBeach");
  // The link is given without a closing slash; both the configuration and the list must report the
  // target folder in the normalised form, not the link's own path.
  left_->BrowseTo("fs::" + (dir_ / "ToBeach").string());
  EXPECT_EQ(config_.GetCurrentLocationText(left_), Folder(dir_ / "Beach"));
  EXPECT_EQ(left_->GetCurrentLocation(), Folder(dir_ / "Beach"));
}

}  // namespace
