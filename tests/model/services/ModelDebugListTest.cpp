#include "model/services/ModelDebugList.h"

#include <gtest/gtest.h>

#include <string>

#include "model/records/Markers.h"
#include "model/records/ModelTestFixture.h"
#include "model/services/Notifications.h"
#include "model/services/ObjectHelpers.h"

namespace {

int debugListShown = 0;
void DebugListTestShow(CVIPObjectsListDialog*) { ++debugListShown; }

const DebugTreeItem* DebugListChild(const DebugTreeItem* item, const std::string& prefix) {
  for (const auto& child : item->children)
    if (child->text.compare(0, prefix.size(), prefix) == 0) return child.get();
  return nullptr;
}

class ModelDebugListTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    debugListShown = 0;
    DebugListPresenter presenter;
    presenter.show = DebugListTestShow;
    SetDebugListPresenter(presenter);
  }
  void TearDown() override {
    CloseVIPObjectsListDialog();
    SetDebugListPresenter(DebugListPresenter{});
    ModelTest::TearDown();
  }
};

TEST_F(ModelDebugListTest, OpeningTwiceShowsTheFirstOnly) {
  ProjektInfo* movie = NewMovie(1);
  ShowVIPObjectsListDialog(movie);
  CVIPObjectsListDialog* first = GetVIPObjectsListDialog();
  ShowVIPObjectsListDialog(movie);
  EXPECT_EQ(first, GetVIPObjectsListDialog());
  EXPECT_EQ(1, debugListShown);
  EXPECT_EQ(1, IsVIPObjectsListDialogOpen());
  CloseVIPObjectsListDialog();
  EXPECT_EQ(0, IsVIPObjectsListDialogOpen());
}

TEST_F(ModelDebugListTest, ListRowsAndTreeOfTheModel) {
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* object = AddObject(Track(movie, 1), 100, 900, nullptr, nullptr, "Clip");
  CursorPosition at{100, ""};
  NewCursorEntry(movie, 19, &at, nullptr);
  ShowVIPObjectsListDialog(movie);
  CVIPObjectsListDialog* dialog = GetVIPObjectsListDialog();
  ASSERT_EQ(1u, dialog->Rows().size());
  EXPECT_EQ("Clip", dialog->Rows()[0].name);
  EXPECT_EQ("100", dialog->Rows()[0].start);
  EXPECT_EQ("900", dialog->Rows()[0].end);
  EXPECT_EQ("1", dialog->Rows()[0].track);
  const DebugTreeItem* sb = dialog->Tree().children.at(0).get();
  EXPECT_EQ("SB", sb->text);
  EXPECT_EQ("sb_ProjektList ( 0 )", sb->children.at(0)->text);
  EXPECT_EQ("sb_PLProjektList ( 1 )", sb->children.at(1)->text);
  const DebugTreeItem* node = sb->children.at(1)->children.at(0).get();
  EXPECT_NE(std::string::npos, node->text.find(" movie.vip"));
  const DebugTreeItem* properties = DebugListChild(node, "PI Properties");
  ASSERT_NE(nullptr, properties);
  EXPECT_EQ("PI PiRv", properties->children.at(0)->text);
  EXPECT_EQ("pi_RasterOn:                TRUE", DebugListChild(properties, "pi_RasterOn")->text);
  EXPECT_EQ("pi_BPM:                     120.00", DebugListChild(properties, "pi_BPM:")->text);
  EXPECT_EQ("pi_MidiProjects ( 0, total 0.0 KB )", DebugListChild(properties, "pi_MidiProjects")->text);
  const DebugTreeItem* cursors = DebugListChild(node, "pi_CursorList");
  ASSERT_EQ(1u, cursors->children.size());
  EXPECT_NE(std::string::npos, cursors->children[0]->text.find("GRP:  0 type:(unknown)    ''"));
  EXPECT_EQ(0u, cursors->children[0]->children.at(0)->text.find("mle_StartSample 0x00000064 000000100 "));
  EXPECT_EQ("pi_UndoPIList ( 0 ) ", DebugListChild(node, "pi_UndoPIList")->text);
  ASSERT_TRUE(dialog->SelectObject(object));
  EXPECT_EQ(0u, dialog->Selected()->text.find("PLE 0x"));
  EXPECT_NE(std::string::npos, dialog->Selected()->text.find(" Clip"));
}

TEST_F(ModelDebugListTest, CurrentObjectNotificationSelectsIt) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 10, nullptr, nullptr, "Cut");
  NotifyObjectEvent(movie, object, 19);  // closed: nothing
  ShowVIPObjectsListDialog(movie);
  NotifyObjectEvent(movie, object, 19);
  ASSERT_NE(nullptr, GetVIPObjectsListDialog()->Selected());
  EXPECT_TRUE(GetVIPObjectsListDialog()->Selected()->selected);
}

TEST_F(ModelDebugListTest, DspMarkerLettersOfAMediaProject) {
  ProjektInfo* media = NewMedia(SF_MEMORY, 10, "dsp.wav");
  DspMarkerEntry* entry = CreateDspMarkerEntry(__FILE__, __LINE__);
  entry->dme_Flags = 0x8 | 0x2;
  entry->dme_Position = 42;
  InsertDspMarkerSorted(media, entry);
  ShowVIPObjectsListDialog(media);
  const DebugTreeItem* sb = GetVIPObjectsListDialog()->Tree().children.at(0).get();
  const DebugTreeItem* node = sb->children.at(0)->children.at(0).get();
  const DebugTreeItem* dsp = DebugListChild(node, "pi_DspMarkerList ( 1 )");
  ASSERT_NE(nullptr, dsp);
  EXPECT_NE(std::string::npos, dsp->children.at(0)->text.find("Type:    P--Q- Status: 0000000A Position:       42"));
}

}  // namespace
