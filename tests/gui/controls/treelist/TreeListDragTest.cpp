// Dragging rows of a tree-list list box: the payload, the drag threshold of
// the pressed row, the drop, and the target side's ticks (auto-scroll near
// the edges, a folder opening after a second's rest).
#include "gui/controls/treelist/TreeListBoxTestSupport.h"

namespace treelist_test {
namespace {

TEST(DropContainer, IteratesRemovesAndCountsReferences) {
  JXTLDragRecord record;
  record.x = 7;
  record.y = 9;
  auto* box = new CDropContainer(&record, nullptr);
  EXPECT_EQ(box->GetDropPoint().x, 7);
  EXPECT_EQ(box->GetFirstItem(), nullptr);
  EXPECT_EQ(box->AddRef(), 1);
  EXPECT_EQ(box->AddRef(), 2);
  EXPECT_EQ(box->Release(), 1);
  EXPECT_EQ(box->Release(), 0);  // gone; ASan would see a second delete
}

TEST_F(TreeListBoxTest, ThePayloadHoldsTheSelectionAndKeepsItsPlaceWhenItemsGo) {
  CJX_JXTLCView& v = MakeFolderBox();
  v.SetMultiSelect(true);
  auto* a = AddTo("a");
  auto* b = AddTo("b");
  auto* c = AddTo("c");
  auto* d = AddTo("d");
  folderBox->SelectItem(a, true, false);
  for (auto* x : {b, c, d}) folderBox->SelectItem(x, true, true);
  JXTLDragRecord record;
  auto* box = folderBox->CreateDropContainer(&record);
  box->AddRef();
  EXPECT_EQ(box->GetSourceId(), 901);
  EXPECT_EQ(box->GetItemCount(), 4);
  CJX_JXTLCViewItem* at = box->GetFirstItem();
  at = box->GetNextItem(at);
  ASSERT_EQ(at, b);
  at = box->GetNextItem(at);
  ASSERT_EQ(at, c);
  box->RemoveItem(a);  // before the position: it moves back with it
  EXPECT_EQ(box->GetNextItem(c), d);
  EXPECT_EQ(box->GetNextItem(d), nullptr);
  CJX_JXTLCViewItem stranger("x");
  EXPECT_EQ(box->GetNextItem(&stranger), nullptr);
  EXPECT_EQ(box->GetItemCount(), 3);
  box->Release();
}

TEST_F(TreeListBoxTest, APressOnEmptySpaceNeverStartsADrag) {
  MakeFolderBox();
  AddTo("only");
  JxPumpMessages();
  Press(40, RowY(5));
  MoveTo(40, RowY(0));
  MoveTo(60, RowY(0));
  EXPECT_EQ(folderBox->GetDropContainer(), nullptr);
  EXPECT_EQ(folderBox->draggingCalls, 0);
  Release(60, RowY(0));
  EXPECT_TRUE(folderBox->dropped.empty());
}

TEST_F(TreeListBoxTest, DraggingARowOntoAFolderDropsItThere) {
  CJX_JXTLCView& v = MakeFolderBox();
  auto* folder = AddTo("Folder", nullptr, true);
  AddTo("inside", folder);
  for (int i = 0; i < 4; ++i) AddTo("Clip " + std::to_string(i));
  JxPumpMessages();
  folderBox->cursorId = 32649;  // the hand
  Press(40, RowY(3));
  EXPECT_EQ(BoxSelected(), (std::vector<std::string>{"Clip 2"}));
  EXPECT_EQ(SelChanges(), 1);
  // Inside the pressed row: no drag yet.
  MoveTo(80, RowY(3) + 3);
  EXPECT_EQ(folderBox->GetDropContainer(), nullptr);
  MoveTo(80, RowY(0));
  ASSERT_NE(folderBox->GetDropContainer(), nullptr);
  EXPECT_EQ(folderBox->GetDropContainer()->GetItemCount(), 1);
  EXPECT_EQ(folderBox->GetDragCursor(), LoadCursor(nullptr, IDC_HAND));
  EXPECT_TRUE(IsRectEmpty(&static_cast<const RECT&>(folderBox->GetPressedItemRect())));
  EXPECT_EQ(folderBox->GetHoverItem(), folder);
  EXPECT_TRUE(folderBox->IsAutoScrolling());
  Release(80, RowY(0));
  EXPECT_EQ(folderBox->dropped, (std::vector<std::string>{"Clip 2"}));
  EXPECT_EQ(folderBox->droppedInto, folder);
  EXPECT_EQ(folderBox->dropPoint.y, BoxScreen(80, RowY(0)).y);
  EXPECT_EQ(Children(folder), (std::vector<std::string>{"inside", "Clip 2"}));
  EXPECT_EQ(folderBox->GetDropContainer(), nullptr);
  EXPECT_FALSE(folderBox->IsAutoScrolling());  // the drop left the target
  EXPECT_EQ(folderBox->GetDragCursor(), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(v.GetDropHighlight(), nullptr);
}

TEST_F(TreeListBoxTest, AFolderOpensAfterTwentyTicksOfRestAndOnlyOnce) {
  MakeFolderBox();
  auto* clip = AddTo("Clip");
  auto* other = AddTo("Other", nullptr, true);
  auto* folder = AddTo("Folder", nullptr, true);
  AddTo("inside", folder);
  AddTo("inside too", other);
  JxPumpMessages();
  Press(40, RowY(0));
  MoveTo(40, RowY(1));  // over "Other" first
  EXPECT_EQ(folderBox->GetHoverItem(), other);
  Tick(5);
  MoveTo(40, RowY(2));  // then to "Folder": the count starts again
  EXPECT_EQ(folderBox->GetHoverItem(), folder);
  EXPECT_EQ(folderBox->GetHoverTicks(), 0);
  Tick(19);
  EXPECT_FALSE(folderBox->GetView()->IsItemExpanded(folder));
  Tick(1);
  EXPECT_TRUE(folderBox->GetView()->IsItemExpanded(folder));
  EXPECT_FALSE(folderBox->GetView()->IsItemExpanded(other));
  // Closed again by hand while the mouse still rests there: no second opening.
  folderBox->GetView()->ExpandItem(folder, false, false);
  Tick(40);
  EXPECT_FALSE(folderBox->GetView()->IsItemExpanded(folder));
  Release(40, RowY(2));
  EXPECT_EQ(folderBox->dropped, (std::vector<std::string>{"Clip"}));
  (void)clip;
}

TEST_F(TreeListBoxTest, HoldingTheMouseAboveOrBelowTheListScrollsByOneRowATick) {
  CJX_JXTLCView& v = MakeFolderBox();
  for (int i = 0; i < 40; ++i) AddTo("Clip " + std::to_string(i));
  JxPumpMessages();
  Press(40, RowY(1));
  MoveTo(40, RowY(3));
  ASSERT_TRUE(folderBox->IsAutoScrolling());
  const RECT list = v.GetControlRect();
  // Below the list, inside the 40-pixel band: one row down each tick.
  MoveTo(40, list.bottom + 10);
  EXPECT_EQ(v.GetFirstVisibleItem()->GetText(), "Clip 0");
  Tick();
  EXPECT_EQ(v.GetFirstVisibleItem()->GetText(), "Clip 1");
  Tick(2);
  EXPECT_EQ(v.GetFirstVisibleItem()->GetText(), "Clip 3");
  // Above it: back up.
  MoveTo(40, list.top - 10);
  Tick();
  EXPECT_EQ(v.GetFirstVisibleItem()->GetText(), "Clip 2");
  EXPECT_EQ(folderBox->GetHotItem(), nullptr);
  // 50 pixels above the list: out of every band, the timer stops.
  MoveTo(40, list.top - 50);
  Tick();
  EXPECT_FALSE(folderBox->IsAutoScrolling());
  Tick(3);
  EXPECT_EQ(v.GetFirstVisibleItem()->GetText(), "Clip 2");
  Release(40, list.top - 50);
}

TEST_F(TreeListBoxTest, DeletingAllItemsOrLosingTheMouseEndsTheDrag) {
  MakeFolderBox();
  for (int i = 0; i < 3; ++i) AddTo("Clip " + std::to_string(i));
  JxPumpMessages();
  Press(40, RowY(0));
  MoveTo(40, RowY(2));
  ASSERT_NE(folderBox->GetDropContainer(), nullptr);
  folderBox->DeleteItem(folderBox->GetView()->GetFirstItem());  // the dragged one
  ASSERT_NE(folderBox->GetDropContainer(), nullptr);
  EXPECT_EQ(folderBox->GetDropContainer()->GetItemCount(), 0);
  folderBox->DeleteAllItems();
  EXPECT_EQ(folderBox->GetDropContainer(), nullptr);
  Release(40, RowY(2));
  EXPECT_TRUE(folderBox->dropped.empty());

  AddTo("again");
  JxAdvanceClock(2000);  // not a double click
  JxPumpMessages();
  Press(40, RowY(0));
  MoveTo(40, RowY(3));
  ASSERT_NE(folderBox->GetDropContainer(), nullptr);
  ReleaseCapture();  // another window takes the mouse
  JxPumpMessages();
  EXPECT_EQ(folderBox->GetDropContainer(), nullptr);
}

}  // namespace
}  // namespace treelist_test
