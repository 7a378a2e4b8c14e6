/*
 * Checks a debug dialog that lists one project's objects in a four-column list and shows the
 * loaded projects in a tree. Some tests open the dialog with the Null presenter and read its
 * controls back; others call BuildVIPObjectsListTree and inspect the item tree without any window.
 * One dialog is open at a time and is reached through GetVIPObjectsListDialog, so the fixture
 * closes it and destroys leftover windows around each test. Nodes are looked up by the start of
 * their text, because counts, addresses or values follow the name.
 */
#include "model/services/ModelDebugList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "model/records/Markers.h"
#include "model/records/ModelTestFixture.h"
#include "model/records/Undo.h"
#include "model/services/Notifications.h"
#include "model/services/ObjectHelpers.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "core/log/DebugDialogSettings.h"
#include "support/ModelServiceSets.h"

namespace {

// Returns the first direct child whose text begins with the prefix, or null if none does, so
// "pi_UndoPIList" finds "pi_UndoPIList ( 1 ) newest first". The pointer still belongs to the
// parent's child list and is valid only while that tree lives; item itself must not be null.
const DebugTreeItem* DebugListChild(const DebugTreeItem* item, const std::string& prefix) {
  for (const auto& child : item->children)
    if (child->text.compare(0, prefix.size(), prefix) == 0) return child.get();
  return nullptr;
}

// Copies the text into a std::string at once, so the result does not depend on the lifetime of
// what GetItemText returns.
std::string TreeText(CTreeCtrl& tree, HTREEITEM item) { return static_cast<const char*>(tree.GetItemText(item)); }

// Collects one level only, in sibling order, so a test can compare names, counts and order with a
// single expected vector. A leaf gives an empty vector.
std::vector<std::string> TreeChildTexts(CTreeCtrl& tree, HTREEITEM parent) {
  std::vector<std::string> texts;
  for (HTREEITEM h = tree.GetChildItem(parent); h; h = tree.GetNextSiblingItem(h)) texts.push_back(TreeText(tree, h));
  return texts;
}

// The control's counterpart of DebugListChild. Searching backwards from position 0 can match only
// at the very start, so the same words further along a line do not count.
HTREEITEM TreeChild(CTreeCtrl& tree, HTREEITEM parent, const std::string& prefix) {
  for (HTREEITEM h = tree.GetChildItem(parent); h; h = tree.GetNextSiblingItem(h))
    if (TreeText(tree, h).rfind(prefix, 0) == 0) return h;
  return nullptr;
}

// Reads the cells as text, so the numbers are compared in exactly the form the user sees. The
// fixed four matches the columns checked in ListColumnsAndRowsInTrackOrder.
std::vector<std::string> ListRow(CListCtrl& list, int row) {
  std::vector<std::string> cells;
  for (int column = 0; column < 4; ++column)
    cells.push_back(static_cast<const char*>(list.GetItemText(row, column)));
  return cells;
}

// Kept at file level because the callback below takes no arguments and needs somewhere to read the
// project from. SetUp clears it, so no test starts with the project of the one before.
ProjektInfo* debugListActive = nullptr;
ProjektInfo* DebugListActiveProjekt() { return debugListActive; }

class ModelDebugListTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    debugListActive = nullptr;
  }
  // The dialog holds a project pointer, so it and any other windows go before the base fixture
  // tears down the model.
  void TearDown() override {
    CloseVIPObjectsListDialog();
    JxDestroyThreadWindows();
    ModelTest::TearDown();
  }
  // Changes one callback in a copy of the current service sets and installs that copy, which
  // leaves the other services as they were. Calling it again with another project switches the
  // active one.
  static void UseActiveProjekt(ProjektInfo* projekt) {
    debugListActive = projekt;
    ModelServiceSets services = CurrentModelServiceSets();
    services.shell.getActiveProjekt = DebugListActiveProjekt;
    ExchangeModelServiceSets(services);
  }
};

TEST_F(ModelDebugListTest, OpeningTwiceShowsTheFirstOnly) {
  ProjektInfo* movie = NewMovie(1);
  EXPECT_EQ(0, IsVIPObjectsListDialogOpen());
  ShowVIPObjectsListDialog(movie);
  CVIPObjectsListDialog* first = GetVIPObjectsListDialog();
  ASSERT_NE(nullptr, first);
  HWND window = first->m_hWnd;
  EXPECT_TRUE(IsWindowVisible(window));
  // The second request names a different movie, yet neither the dialog object nor its project
  // changes: while a dialog is open, a further request does not replace what it shows.
  ShowVIPObjectsListDialog(NewMovie(1, "other.vip"));
  EXPECT_EQ(first, GetVIPObjectsListDialog());
  EXPECT_EQ(movie, first->GetProjekt());
  EXPECT_EQ(1, IsVIPObjectsListDialogOpen());
}

TEST_F(ModelDebugListTest, OpenedWithoutAProjectTakesTheActiveOne) {
  ProjektInfo* movie = NewMovie(1);
  AddObject(Track(movie, 0), 0, 10, nullptr, nullptr, "A");
  UseActiveProjekt(movie);
  // Null stands for the active project. The single row confirms that the movie's objects were read
  // as well, not just its pointer stored.
  ShowVIPObjectsListDialog(nullptr);
  EXPECT_EQ(movie, GetVIPObjectsListDialog()->GetProjekt());
  EXPECT_EQ(1, GetVIPObjectsListDialog()->GetObjectList().GetItemCount());
}

TEST_F(ModelDebugListTest, ListColumnsAndRowsInTrackOrder) {
  ProjektInfo* movie = NewMovie(3);
  // The objects are added out of order on purpose. "First" on track 0 leads although it was added
  // second, and "Last" stays ahead of "Early" on track 2 although it starts at 500 and "Early" at
  // 0. So the rows follow neither time nor overall order of creation.
  AddObject(Track(movie, 2), 500, 700, nullptr, nullptr, "Last");
  AddObject(Track(movie, 0), 100, 900, nullptr, nullptr, "First");
  AddObject(Track(movie, 2), 0, 50, nullptr, nullptr, "Early");
  ShowVIPObjectsListDialog(movie);
  CListCtrl& list = GetVIPObjectsListDialog()->GetObjectList();
  const char* titles[] = {"Name", "StartZeit", "EndZeit", "Track"};
  const int widths[] = {200, 100, 100, 100};
  for (int column = 0; column < 4; ++column) {
    char text[32] = {};
    LVCOLUMN info{};
    // The mask selects which fields LVM_GETCOLUMN fills. For the title the caller must also supply
    // the buffer and its size, otherwise there is nowhere to write the text.
    info.mask = LVCF_TEXT | LVCF_WIDTH;
    info.pszText = text;
    info.cchTextMax = sizeof text;
    ASSERT_TRUE(list.SendMessage(LVM_GETCOLUMN, column, reinterpret_cast<LPARAM>(&info)));
    EXPECT_STREQ(titles[column], text);
    EXPECT_EQ(widths[column], info.cx);
  }
  ASSERT_EQ(3, list.GetItemCount());
  // Track by track, each track's objects in the order of its list.
  EXPECT_EQ((std::vector<std::string>{"First", "100", "900", "0"}), ListRow(list, 0));
  EXPECT_EQ((std::vector<std::string>{"Last", "500", "700", "2"}), ListRow(list, 1));
  EXPECT_EQ((std::vector<std::string>{"Early", "0", "50", "2"}), ListRow(list, 2));
}

TEST_F(ModelDebugListTest, TreeShowsEveryProjectWithItsNodes) {
  // A media project and a movie are both created because they appear under different nodes: the
  // sound under sb_ProjektList, the movie under sb_PLProjektList.
  NewMedia(SF_MEMORY, 10, "sound.wav");
  ProjektInfo* movie = NewMovie(2);
  AddObject(Track(movie, 1), 100, 900, nullptr, nullptr, "Clip");
  CursorPosition at{100, ""};
  NewCursorEntry(movie, 19, &at, nullptr);
  ShowVIPObjectsListDialog(movie);
  CTreeCtrl& tree = GetVIPObjectsListDialog()->GetObjectTree();
  HTREEITEM sb = tree.GetRootItem();
  ASSERT_NE(nullptr, sb);
  EXPECT_EQ("SB", TreeText(tree, sb));
  EXPECT_EQ(nullptr, tree.GetNextSiblingItem(sb));
  EXPECT_EQ((std::vector<std::string>{"sb_ProjektList ( 1 )", "sb_PLProjektList ( 1 )"}), TreeChildTexts(tree, sb));
  EXPECT_NE(std::string::npos, TreeText(tree, tree.GetChildItem(TreeChild(tree, sb, "sb_ProjektList"))).find(" sound.wav"));
  HTREEITEM node = tree.GetChildItem(TreeChild(tree, sb, "sb_PLProjektList"));
  char address[32];
  // The expected text goes through the same narrowing to unsigned long and the same zero padding
  // to eight hex digits as the node's text; any other width would make the comparison fail.
  std::snprintf(address, sizeof address, "PI 0x%08lx movie.vip", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(movie)));
  EXPECT_EQ(address, TreeText(tree, node));
  // The space at the end of the undo line belongs to the text: with at least one step, "newest
  // first" follows it, as the undo test shows.
  EXPECT_EQ((std::vector<std::string>{"PI Properties", "pi_SampleInfoList ( 2 )", "pi_CursorList ( 1 )", "pi_UndoPIList ( 0 ) "}),
            TreeChildTexts(tree, node));
  HTREEITEM properties = TreeChild(tree, node, "PI Properties");
  EXPECT_EQ("PI PiRv", TreeText(tree, tree.GetChildItem(properties)));
  EXPECT_EQ("pi_RasterOn:                TRUE", TreeText(tree, TreeChild(tree, properties, "pi_RasterOn")));
  EXPECT_EQ("pi_MidiProjects ( 0, total 0.0 KB )", TreeText(tree, TreeChild(tree, properties, "pi_MidiProjects")));
  HTREEITEM track = TreeChild(tree, TreeChild(tree, node, "pi_SampleInfoList"), "SI 0x");
  // The prefix search stops at the first track, but the clip lies on track index 1, so one step to
  // the next sibling is needed.
  track = tree.GetNextSiblingItem(track);
  HTREEITEM objects = TreeChild(tree, track, "si_PlayListEntryList ( 1 )");
  ASSERT_NE(nullptr, objects);
  HTREEITEM object = tree.GetChildItem(objects);
  EXPECT_NE(std::string::npos, TreeText(tree, object).find(" Clip"));
  EXPECT_EQ("ple_SourceFileName    ''", TreeText(tree, tree.GetChildItem(object)));
  HTREEITEM cursor = tree.GetChildItem(TreeChild(tree, node, "pi_CursorList"));
  EXPECT_NE(std::string::npos, TreeText(tree, cursor).find("GRP:  0 type:(unknown)    ''"));
  // Position 100 is printed twice, as hexadecimal 0x00000064 and as a nine-digit decimal.
  EXPECT_EQ(0u, TreeText(tree, tree.GetChildItem(cursor)).find("mle_StartSample 0x00000064 000000100 "));
}

TEST_F(ModelDebugListTest, UndoStepIsACompleteProjectNode) {
  ProjektInfo* movie = NewMovie(1);
  AddObject(Track(movie, 0), 0, 10, nullptr, nullptr, "Cut");
  // The undo step has to exist before the tree is built, since BuildVIPObjectsListTree records the
  // state at the time of the call.
  ASSERT_NE(nullptr, CreateUndoProjekt(movie));
  DebugTreeItem root;
  BuildVIPObjectsListTree(&root);
  // The path is the "SB" node, then the second list (movies), then the first movie. The root
  // passed in is only a container above "SB". A missing level makes at() throw instead of reading
  // past the end.
  const DebugTreeItem* node = root.children.at(0)->children.at(1)->children.at(0).get();
  const DebugTreeItem* undo = DebugListChild(node, "pi_UndoPIList");
  ASSERT_NE(nullptr, undo);
  EXPECT_EQ("pi_UndoPIList ( 1 ) newest first", undo->text);
  const DebugTreeItem* step = undo->children.at(0).get();
  EXPECT_EQ(0u, step->text.find("PI 0x"));
  EXPECT_NE(nullptr, DebugListChild(step, "PI Properties"));
  EXPECT_NE(nullptr, DebugListChild(step, "pi_SampleInfoList ( 1 )"));
  EXPECT_NE(nullptr, DebugListChild(step, "pi_CursorList"));
}

TEST_F(ModelDebugListTest, ObjectLinesAndTheResampleFactorOfKind2Sources) {
  ProjektInfo* movie = NewMovie(1);
  // Both passes use the same movie, so the second pass finds the first object still on the track.
  // That is why the node is taken with back() below.
  for (uint32_t kind : {0x1u, 0x2u}) {
    SCOPED_TRACE(kind);
    SampleInfo* source = NewSource(kind);
    PlayListEntry* object = AddObject(Track(movie, 0), 0, 10, source, nullptr, "Obj");
    object->ple_OrigStartSample = 0x1234;
    DebugTreeItem root;
    BuildVIPObjectsListTree(&root);
    const DebugTreeItem* movieNode = root.children.at(0)->children.at(1)->children.at(0).get();
    const DebugTreeItem* track = DebugListChild(movieNode, "pi_SampleInfoList")->children.at(0).get();
    const DebugTreeItem* objects = DebugListChild(track, "si_PlayListEntryList");
    ASSERT_NE(nullptr, objects);
    const DebugTreeItem* node = objects->children.back().get();
    const std::vector<std::string> names = {
        "ple_SourceFileName", "ple_BPM", "ple_Volume", "ple_Transpose", "ple_StartZeit", "ple_EndZeit",
        "ple_TempEndZeit", "ple_StartSample", "ple_EndSample", "ple_OrigStartSample", "ple_OrigEndSample",
        "ple_StartOffset", "ple_EndOffset", "ple_pEffectData", "ple_Loop", "ple_LoopStart", "ple_LoopEnd",
        "ple_OrigLoopStart", "ple_OrigLoopEnd", "ResaFacto"};
    // The extra line of kind 0x2 is the resample factor, the last of the 20 names; with kind 0x1
    // that name is not reached. Asserting the size first keeps the fixed indexes 9 and 19 within
    // range.
    ASSERT_EQ(kind == 0x2 ? 20u : 19u, node->children.size());
    for (size_t i = 0; i < node->children.size(); ++i) {
      const std::string& line = node->children[i]->text;
      EXPECT_EQ(0u, line.find(names[i])) << line;
      // Every value starts in column 22.
      EXPECT_NE(' ', line.at(22)) << line;
      // Names are padded with spaces to 22 characters: "ple_OrigStartSample" has 19, so three
      // spaces follow. A line too short to hold a value makes at() throw.
      EXPECT_EQ(' ', line.at(21)) << line;
    }
    // 0x1234 is 4660, shown in both bases with twelve digits each.
    EXPECT_EQ(0u, node->children[9]->text.find("ple_OrigStartSample   0x000000001234 000000004660 "));
    if (kind == 0x2) {
      EXPECT_EQ("ResaFacto             1.000000", node->children[19]->text);
    }
  }
}

TEST_F(ModelDebugListTest, DspMarkerLettersOfAMediaProject) {
  ProjektInfo* media = NewMedia(SF_MEMORY, 10, "dsp.wav");
  DspMarkerEntry* entry = CreateDspMarkerEntry(__FILE__, __LINE__);
  // The two bits add up to 0xA, hence the status 0000000A and exactly two letters, with dashes in
  // the places of unset flags.
  entry->dme_Flags = 0x8 | 0x2;
  entry->dme_Position = 42;
  InsertDspMarkerSorted(media, entry);
  DebugTreeItem root;
  BuildVIPObjectsListTree(&root);
  const DebugTreeItem* node = root.children.at(0)->children.at(0)->children.at(0).get();
  const DebugTreeItem* dsp = DebugListChild(node, "pi_DspMarkerList ( 1 )");
  ASSERT_NE(nullptr, dsp);
  EXPECT_NE(std::string::npos, dsp->children.at(0)->text.find("Type:    P--Q- Status: 0000000A Position:       42"));
}

TEST_F(ModelDebugListTest, SelectsTheNodeOfAnObjectOrAMarker) {
  NewMovie(1, "first.vip");
  ProjektInfo* movie = NewMovie(2, "second.vip");
  // The target is deliberately neither in the first movie nor the first object of its track, so a
  // search that stopped at the first candidate would pick the wrong node.
  AddObject(Track(movie, 1), 0, 10, nullptr, nullptr, "Before");
  PlayListEntry* object = AddObject(Track(movie, 1), 100, 200, nullptr, nullptr, "Target");
  CursorPosition at{300, "mark"};
  MarkerListEntry* marker = NewCursorEntry(movie, MARKER_GENERAL, &at, nullptr);
  UseActiveProjekt(movie);
  ShowVIPObjectsListDialog(movie);
  CVIPObjectsListDialog* dialog = GetVIPObjectsListDialog();
  CTreeCtrl& tree = dialog->GetObjectTree();
  struct Case {
    const char* what;
    std::function<void()> select;
    const void* address;
    const char* prefix;
    const char* name;
  };
  // The lambdas capture by reference and are called in the loop below, while object and marker are
  // still in scope.
  const Case cases[] = {
      {"object", [&] { SelectObjectInVIPObjectsList(object); }, object, "PLE", " Target"},
      {"marker", [&] { SelectCursorInVIPObjectsList(marker); }, marker, "Cursor", "'mark'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.select();
    HTREEITEM selected = tree.GetSelectedItem();
    ASSERT_NE(nullptr, selected);
    char start[40];
    // The trailing space is part of the expected start, so the address must end there and cannot
    // merely begin with the same digits.
    std::snprintf(start, sizeof start, "%s 0x%08lx ", c.prefix, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(c.address)));
    EXPECT_EQ(0u, TreeText(tree, selected).find(start));
    EXPECT_NE(std::string::npos, TreeText(tree, selected).find(c.name));
    // The control's selection and the dialog's own item must name the same node; comparing the
    // texts, which contain the address, ties the two together.
    EXPECT_EQ(TreeText(tree, selected), dialog->Selected()->text);
    EXPECT_TRUE(tree.GetItemState(selected, TVIS_EXPANDED) & TVIS_EXPANDED);
    // Made visible: every node above it is open.
    for (HTREEITEM up = tree.GetParentItem(selected); up; up = tree.GetParentItem(up))
      EXPECT_TRUE(tree.GetItemState(up, TVIS_EXPANDED) & TVIS_EXPANDED) << TreeText(tree, up);
  }
  // An object the tree does not show yet leaves the selection as it is.
  HTREEITEM before = tree.GetSelectedItem();
  // This object is created after the dialog built its tree, so it has no node. SelectObject
  // reports that with false, as it does for null.
  PlayListEntry* added = AddObject(Track(movie, 0), 0, 10, nullptr, nullptr, "New");
  EXPECT_FALSE(dialog->SelectObject(added));
  EXPECT_EQ(before, tree.GetSelectedItem());
  EXPECT_FALSE(dialog->SelectObject(nullptr));
}

TEST_F(ModelDebugListTest, CurrentObjectNotificationSelectsIt) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 10, nullptr, nullptr, "Cut");
  ShowVIPObjectsListDialog(movie);
  EXPECT_EQ(nullptr, GetVIPObjectsListDialog()->Selected());
  // Nothing is selected just after opening. The event alone must make the dialog select the
  // object; the test never calls the selection function itself.
  NotifyObjectEvent(movie, object, 19);
  ASSERT_NE(nullptr, GetVIPObjectsListDialog()->Selected());
  EXPECT_NE(std::string::npos, GetVIPObjectsListDialog()->Selected()->text.find(" Cut"));
}

TEST_F(ModelDebugListTest, RefreshCommandRereadsTheActiveProject) {
  ProjektInfo* movie = NewMovie(1);
  AddObject(Track(movie, 0), 0, 10, nullptr, nullptr, "One");
  ShowVIPObjectsListDialog(movie);
  CVIPObjectsListDialog* dialog = GetVIPObjectsListDialog();
  // List and tree are snapshots taken when the dialog fills them. Until the refresh, the new
  // object has neither a row nor a node to select.
  PlayListEntry* added = AddObject(Track(movie, 0), 20, 30, nullptr, nullptr, "Two");
  EXPECT_EQ(1, dialog->GetObjectList().GetItemCount());
  EXPECT_FALSE(dialog->SelectObject(added));
  // The refresh button sends command 197.
  ::SendMessage(dialog->m_hWnd, WM_COMMAND, MAKEWPARAM(kVIPObjectsRefreshCommand, BN_CLICKED),
                reinterpret_cast<LPARAM>(dialog->GetDlgItem(kVIPObjectsRefreshCommand)->m_hWnd));
  EXPECT_EQ(2, dialog->GetObjectList().GetItemCount());
  EXPECT_TRUE(dialog->SelectObject(added));
  // The active project is taken again.
  ProjektInfo* other = NewMovie(1, "other.vip");
  AddObject(Track(other, 0), 5, 6, nullptr, nullptr, "Other");
  UseActiveProjekt(other);
  // BN_CLICKED is 0, so wParam equals the button's message above; only the control handle in
  // lParam is missing, and the refresh does not depend on it.
  dialog->SendMessage(WM_COMMAND, kVIPObjectsRefreshCommand, 0);
  EXPECT_EQ(other, dialog->GetProjekt());
  ASSERT_EQ(1, dialog->GetObjectList().GetItemCount());
  EXPECT_EQ("Other", ListRow(dialog->GetObjectList(), 0)[0]);
  // The list narrows to the newly active project, while the tree still counts both movies.
  EXPECT_NE(nullptr, TreeChild(dialog->GetObjectTree(), dialog->GetObjectTree().GetRootItem(), "sb_PLProjektList ( 2 )"));
}

TEST_F(ModelDebugListTest, ClosingOrDestroyingClearsTheOpenDialog) {
  enum class How { CloseBox, Escape, Close, Destroy };
  struct Case {
    How how;
    bool closedMark;
  };
  // Destroy comes last, when the earlier rounds have already left the closed mark set. Reading
  // false there shows that the mark does not linger from a previous dialog, and that a bare
  // DestroyWindow does not set it.
  for (Case c : {Case{How::CloseBox, true}, Case{How::Escape, true}, Case{How::Close, true}, Case{How::Destroy, false}}) {
    SCOPED_TRACE(static_cast<int>(c.how));
    ProjektInfo* movie = NewMovie(1);
    ShowVIPObjectsListDialog(movie);
    // Taken before closing, because afterwards GetVIPObjectsListDialog returns null and the handle
    // could not be asked for.
    HWND window = GetVIPObjectsListDialog()->m_hWnd;
    switch (c.how) {
      case How::CloseBox: ::SendMessage(window, WM_CLOSE, 0, 0); break;
      case How::Escape: ::SendMessage(window, WM_COMMAND, IDCANCEL, 0); break;
      case How::Close: CloseVIPObjectsListDialog(); break;
      case How::Destroy: ::DestroyWindow(window); break;
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, GetVIPObjectsListDialog());
    EXPECT_EQ(0, IsVIPObjectsListDialogOpen());
    EXPECT_EQ(c.closedMark, IsDebugDialogClosed(kVIPObjectsListTemplate, kDebugDialogIniName));
    // Selecting afterwards does nothing, and a new dialog can be opened.
    SelectObjectInVIPObjectsList(nullptr);
    ShowVIPObjectsListDialog(movie);
    EXPECT_EQ(1, IsVIPObjectsListDialogOpen());
    CloseVIPObjectsListDialog();
  }
}

TEST_F(ModelDebugListTest, SelectionWithoutADialogDoesNothing) {
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 10, nullptr, nullptr, "Cut");
  CursorPosition at{5, ""};
  MarkerListEntry* marker = NewCursorEntry(movie, MARKER_GENERAL, &at, nullptr);
  // Both direct selection calls and both notifications must tolerate the absent dialog, and none
  // of them may open one as a side effect.
  SelectObjectInVIPObjectsList(object);
  SelectCursorInVIPObjectsList(marker);
  NotifyObjectEvent(movie, object, 19);
  NotifyCursorEntryChanged(movie, marker, 18);
  EXPECT_EQ(0, IsVIPObjectsListDialogOpen());
  EXPECT_EQ(nullptr, GetVIPObjectsListDialog());
}

}  // namespace
