// What a right click and a double click on a grid cell open: the object
// menus beside the click, owned by the main frame, and the easy effects
// editor for the cell's object (through the editors' service set, which
// answers "no editor" while no editor is built).
#include "arranger/input/ContextMenus.h"
#include "arranger/storyboard/CellActions.h"
#include "gui/legacy/menu/TW_Menu.h"
#include "arranger/storyboard/StoryboardWindowFixture.h"
#include "model/objects/TrackObjectLists.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Menus.h"

namespace {

// The menu the main frame is asked to track: its items and where it opened.
struct TrackedMenu {
  int opened = 0;
  UINT id = 0;
  std::vector<UINT> ids;
  RECT at{};
};

class CellActionsTest : public StoryboardWindowTest {
 protected:
  void SetUp() override {
    StoryboardWindowTest::SetUp();
    ASSERT_TRUE(frame_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 1300, 0, 600, 400, nullptr,
                                nullptr));
    app_ = std::make_unique<CWinApp>("StoryboardCells");
    app_->m_pMainWnd = &frame_;
    JxOnMenuIdle([this](HWND popup) {
      TW_Menu* menu = GetOpenArrangerMenu();
      ++menu_.opened;
      menu_.id = GetOpenArrangerMenuId();
      menu_.ids.clear();
      for (int i = 0; menu && i < GetMenuItemCount(menu->GetSafeHmenu()); ++i)
        menu_.ids.push_back(GetMenuItemID(menu->GetSafeHmenu(), i));
      ::GetWindowRect(popup, &menu_.at);
    });
  }
  void TearDown() override {
    JxOnMenuIdle(nullptr);
    app_->m_pMainWnd = nullptr;
    frame_.DestroyWindow();
    app_.reset();
    StoryboardWindowTest::TearDown();
  }
  class FrameWnd : public CWnd {};
  std::unique_ptr<CWinApp> app_;
  FrameWnd frame_;
  TrackedMenu menu_;
};

// The photo overview's own handling of the grid's events (the storyboard
// replaces the context click).
class PhotoOverview : public CMultiLineStoryBoard {
 public:
  using CMultiLineStoryBoard::CMultiLineStoryBoard;

 protected:
  LRESULT OnGridEvent(WPARAM code, TreeElementEvent* event) override {
    return code == TEV_CONTEXT ? BaseGridEvent(code, event) : CMultiLineStoryBoard::OnGridEvent(code, event);
  }
};

TEST_F(CellActionsTest, ARightClickOnACellOpensTheObjectMenuBesideItForTheMainFrame) {
  ProjektInfo* movie = NewStoryboard({1000, 2000, 3000});
  OpenBoard(movie, 517, 309);
  const POINT click = Screen(CellCentre(1));
  JxAdvanceClock(1000);
  JxClickAt(click, VK_RBUTTON);
  JxPumpMessages();
  ASSERT_EQ(1, menu_.opened);
  // The video object menu, on the cell the click chose.
  EXPECT_EQ(IDR_POPUPMENU_AVI_DISC, static_cast<int>(menu_.id));
  ASSERT_FALSE(menu_.ids.empty());
  EXPECT_EQ(33485u, menu_.ids.front());
  EXPECT_EQ("B", Selected(movie));
  EXPECT_EQ(Cell(movie, "B"), GetCurrentFlaggedObject(movie, nullptr));
  EXPECT_EQ(click.x + 10, menu_.at.left);
  EXPECT_EQ(click.y + 10, menu_.at.top);
  // On the ground it opens nothing and clears the choice.
  JxAdvanceClock(1000);
  JxClickAt(Screen(POINT{480, 280}), VK_RBUTTON);
  JxPumpMessages();
  EXPECT_EQ(1, menu_.opened);
  EXPECT_EQ("", Selected(movie));
}

TEST_F(CellActionsTest, ThePhotoOverviewsMenuActsOnTheChosenCellsNotOnACurrentObject) {
  ProjektInfo* movie = NewStoryboard({1000, 2000, 3000});
  active_ = movie;
  board_ = std::make_unique<PhotoOverview>(&owner_);
  board_->SetProject(movie);
  ASSERT_TRUE(board_->Create(IDD_MULTILINE_STORYBOARD, &owner_));
  board_->SetWindowPos(nullptr, 0, 0, 517, 309, SWP_NOZORDER | SWP_SHOWWINDOW);
  JxPumpMessages();
  Click(0);
  ASSERT_EQ(Cell(movie, "A"), GetCurrentFlaggedObject(movie, nullptr));
  Click(2, VK_RBUTTON);
  JxPumpMessages();
  ASSERT_EQ(1, menu_.opened);
  EXPECT_EQ(IDR_POPUP_PHOTOOVERVIEW, static_cast<int>(menu_.id));
  ASSERT_FALSE(menu_.ids.empty());
  EXPECT_EQ(33485u, menu_.ids.front());
  // The photo menu has the picture effects (the video menu has no symmetries).
  EXPECT_NE(menu_.ids.end(), std::find(menu_.ids.begin(), menu_.ids.end(), 33444u));
  EXPECT_EQ(nullptr, GetCurrentFlaggedObject(movie, nullptr));
}

TEST_F(CellActionsTest, ADoubleClickOpensTheEffectsEditorForTheClickedCell) {
  static std::vector<std::string> opened;
  opened.clear();
  StoryboardServices editors;
  editors.openEasyFxDialog = [](PlayListEntry* object, int index) {
    // Without an object the editor takes the movie's current object.
    PlayListEntry* current = object ? object : GetCurrentFlaggedObject(active_, nullptr);
    opened.push_back(std::string(current ? current->ple_Name : "-") + ":" + std::to_string(index));
    return true;
  };
  const StoryboardServices before = StoryboardServiceSlot().Exchange(editors);
  ProjektInfo* movie = NewStoryboard({1000, 2000, 3000});
  OpenBoard(movie, 517, 309);
  const POINT c = Screen(CellCentre(2));
  JxAdvanceClock(1000);
  JxClickAt(c);
  JxClickAt(c);
  JxPumpMessages();
  EXPECT_EQ(std::vector<std::string>{"C:-1"}, opened);
  // A double click on the ground opens nothing.
  JxAdvanceClock(1000);
  JxClickAt(Screen(POINT{480, 280}));
  JxClickAt(Screen(POINT{480, 280}));
  JxPumpMessages();
  EXPECT_EQ(1u, opened.size());
  StoryboardServiceSlot().Exchange(before);
}

TEST_F(CellActionsTest, WithoutAnEditorTheDoubleClickOpensNothingAndKeepsTheCell) {
  ProjektInfo* movie = NewStoryboard({1000, 2000});
  OpenBoard(movie, 517, 309);
  EXPECT_FALSE(OpenEasyFxDialog(nullptr, -1));
  const POINT c = Screen(CellCentre(0));
  JxAdvanceClock(1000);
  JxClickAt(c);
  JxClickAt(c);
  JxPumpMessages();
  EXPECT_EQ("A", Selected(movie));
  EXPECT_EQ("AB", Names(movie));
}

}  // namespace
