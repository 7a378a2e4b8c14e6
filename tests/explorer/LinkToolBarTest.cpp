// The explorer's link tool bar: its location buttons browse and show which
// location is shown, the user's own links are made from the shown folder,
// renamed in place and deleted through each button's menu, and come back
// after a restart.
#include "EasyExplorerFixture.h"
#include "explorer/locations/Scanner.h"
#include "explorer/settings/ExplorerSettings.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/regions/WindowAlignment.h"
#include "gui/layout/CJXLayoutManager.h"
#include "gui/dialogs/label/CJX_LabelDlg.h"
#include "platform/ui/Menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using easy_test::EasyExplorerTest;

class LinkToolBarTest : public EasyExplorerTest {
 protected:
  // Chooses the item of the command in the next menu that opens, with the
  // mouse on its row (0: the menu is dismissed).
  void ChooseInNextMenu(UINT command) {
    done_ = false;
    JxOnMenuIdle([this, command](HWND popup) {
      if (done_) return;
      done_ = true;
      HMENU menu = JxTrackedMenu(config_->GetMainWindow()->GetSafeHwnd());
      seenMenu_.clear();
      const int count = menu ? ::GetMenuItemCount(menu) : 0;
      int separators = 0;
      for (int i = 0; i < count; ++i) {
        const UINT id = ::GetMenuItemID(menu, i);
        if (id == 0) {
          ++separators;
          continue;
        }
        seenMenu_.push_back({id, (::GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0});
      }
      RECT client{};
      ::GetClientRect(popup, &client);
      const int row = count > separators ? (client.bottom - 8 * separators) / (count - separators) : 0;
      int y = 0;
      for (int i = 0; i < count; ++i) {
        const UINT id = ::GetMenuItemID(menu, i);
        if (id == 0) {
          y += 8;
          continue;
        }
        if (id == command) {
          POINT at{10, y + row / 2};
          ::ClientToScreen(popup, &at);
          JxInputMouseMove(at);
          JxInputMouseButton(at, VK_LBUTTON, true);
          JxInputMouseButton(at, VK_LBUTTON, false);
          return;
        }
        y += row;
      }
      JxInputKey(VK_ESCAPE, true);
      JxInputKey(VK_ESCAPE, false);
    });
  }
  // The right button pressed on the control; released once its menu is done.
  void RightPress(CWnd* control) {
    JxAdvanceClock(1000);
    POINT at{6, 6};
    ::ClientToScreen(control->GetSafeHwnd(), &at);
    JxInputMouseMove(at);
    JxInputMouseButton(at, VK_RBUTTON, true);
    JxPumpMessages();
    JxInputMouseButton(at, VK_RBUTTON, false);
    JxPumpMessages();
  }
  // A left press at a point of the button, released after its menu if one opens.
  void PressAt(CWnd* control, POINT point) {
    JxAdvanceClock(1000);
    JxClickClient(control->GetSafeHwnd(), point);
    JxPumpMessages();
  }
  bool done_ = false;
  std::vector<std::pair<UINT, bool>> seenMenu_;  // command, greyed
};

TEST_F(LinkToolBarTest, AButtonBrowsesToItsFolderAndIsDrawnCheckedAndTheActiveOneAgainDoesNothing) {
  CJX_UniButton* pictures = Button("IDC_BUTTON_OWN_PICTURES");
  ASSERT_NE(pictures, nullptr);
  Click(pictures);
  EXPECT_EQ(Shown(), Location("Photos"));
  EXPECT_EQ(config_->GetActiveButton(), "IDC_BUTTON_OWN_PICTURES");
  EXPECT_EQ(Checked(), std::vector<std::string>{"IDC_BUTTON_OWN_PICTURES"});

  Browse("Holiday");
  EXPECT_TRUE(Checked().empty()) << "no button holds the folder";
  EXPECT_EQ(config_->GetActiveButton(), "");
  Click(pictures);
  EXPECT_EQ(Shown(), Location("Photos"));
  // The active button pressed again reads nothing; forced, it browses again
  // (the lists' own watch on the folder is held back meanwhile).
  config_->SetUpdatesSuspended(true);
  jxtest::WriteFileText(dir_ / "Photos" / "new.tak", "x");
  Click(pictures);
  EXPECT_EQ(Row("Photos/new.tak"), nullptr);
  CPoint forced(-666, -666);
  CJX_Sender sender(config_->GetToolBar(), 0);
  config_->OnButtonDown(&sender, "IDC_BUTTON_OWN_PICTURES", 0, &forced);
  EXPECT_NE(Row("Photos/new.tak"), nullptr);
}

TEST_F(LinkToolBarTest, AFolderLinkIsCheckedForItsFolderWhateverTheLastSeparatorButNotInAnotherCase) {
  config_->AddFolderLink(("fs::" + Plain("Holiday")).c_str(), nullptr);
  config_->AddFolderLink(("fs::" + Plain("holiday") + "/").c_str(), nullptr);
  ASSERT_EQ(config_->GetLinkButtons().count("IDC_USER_BUTTON_00001"), 1u);
  Browse("Holiday");
  EXPECT_EQ(Checked(), std::vector<std::string>{"IDC_USER_BUTTON_00000"});
  EXPECT_EQ(config_->GetActiveButton(), "IDC_USER_BUTTON_00000");
}

// A search's results: two found things, in no folder.
class FoundThings : public IScanner {
 public:
  IScannerResult* GetFirstResult() override {
    next_ = 0;
    return GetNextResult();
  }
  IScannerResult* GetNextResult() override { return next_ < 2 ? new Found(next_++ ? "sea" : "beach") : nullptr; }
  IScanner* CreateParentScanner() override { return nullptr; }

 private:
  class Found : public IScannerResult {
   public:
    explicit Found(const char* name) : name_(name) {}
    IScanner* CreateScanner() override { return nullptr; }
    const char* GetName() override { return name_.c_str(); }
    CJX_DIB* CreateImage() override { return nullptr; }

   private:
    std::string name_;
  };
  int next_ = 0;
};

TEST_F(LinkToolBarTest, SearchResultsCheckNoButtonNotEvenOneWhoseFolderIsNotSet) {
  // No download folder: its button holds the scheme alone.
  struct Restore {
    std::string folder = GetDownloadFolder();
    ~Restore() { SetDownloadFolder(folder.c_str()); }
  } restore;
  SetDownloadFolder("");
  config_.reset();
  Make();
  ASSERT_EQ(config_->GetLinkButtons().at("IDC_BUTTON_DOWNLOADS").path, "fs::");

  // The explorer opens on the drives ("fs::") and a search is shown there.
  ASSERT_TRUE(config_->ShowDatabaseSearch(new FoundThings));
  JxPumpMessages();
  ASSERT_NE(list_->GetView()->GetFirstItem(), nullptr) << "the results are shown";
  EXPECT_TRUE(Checked().empty());
  EXPECT_EQ(config_->GetActiveButton(), "");
  // The file system's top is not the unset folder either.
  list_->BrowseTo("fs::/");
  JxPumpMessages();
  EXPECT_TRUE(Checked().empty());
}

TEST_F(LinkToolBarTest, FolderAsLinkMakesANumberedButtonNamedAfterTheShownFoldersLastLevel) {
  Browse("Holiday");
  config_->AddFolderLink(nullptr, nullptr);
  config_->AddFolderLink("db::\nAudio\nArtists\n", nullptr);
  const auto& links = config_->GetLinkButtons();
  ASSERT_EQ(links.count("IDC_USER_BUTTON_00000"), 1u);
  EXPECT_EQ(links.at("IDC_USER_BUTTON_00000").text, "Holiday");
  EXPECT_EQ(links.at("IDC_USER_BUTTON_00000").path, Location("Holiday"));
  EXPECT_EQ(links.at("IDC_USER_BUTTON_00000").toolBar, "IDC_TOOLBAR_RIDER");
  ASSERT_EQ(links.count("IDC_USER_BUTTON_00001"), 1u);
  EXPECT_EQ(links.at("IDC_USER_BUTTON_00001").text, "Artists");
  CJX_UniButton* holiday = Button("IDC_USER_BUTTON_00000");
  ASSERT_NE(holiday, nullptr);
  EXPECT_STREQ(holiday->GetText(), "Holiday");
  RECT place{};
  ::GetWindowRect(holiday->GetSafeHwnd(), &place);
  RECT last{};
  ::GetWindowRect(Button("IDC_BUTTON_ONLINE_ALBUM")->GetSafeHwnd(), &last);
  EXPECT_GT(place.right - place.left, 1);
  EXPECT_TRUE(place.left >= last.right || place.top >= last.bottom) << place.left << "," << place.top;
  Browse("Music");
  Click(holiday);
  EXPECT_EQ(Shown(), Location("Holiday"));
}

TEST_F(LinkToolBarTest, AButtonsMenuRenamesAndDeletesOnlyTheUsersOwnLinks) {
  Browse("Holiday");
  config_->AddFolderLink(nullptr, nullptr);
  CJX_UniButton* holiday = Button("IDC_USER_BUTTON_00000");
  ASSERT_NE(holiday, nullptr);
  // A standard button's menu greys rename and delete.
  ChooseInNextMenu(0);
  RightPress(Button("IDC_BUTTON_OWN_PICTURES"));
  const std::vector<std::pair<UINT, bool>> standard{{33418, false}, {33413, true}, {33414, true},
                                                    {33587, false}, {33588, false}, {33623, false}};
  EXPECT_EQ(seenMenu_, standard);

  // Renamed in place: Enter takes the text; an empty or an over-long text keeps the old one.
  struct Case {
    std::string typed;
    std::string caption;
  };
  const Case cases[] = {{"Sea", "Sea"}, {"", "Sea"}, {std::string(kMaxLinkButtonText + 1, 'x'), "Sea"},
                        {std::string(kMaxLinkButtonText, 'y'), std::string(kMaxLinkButtonText, 'y')}};
  for (const Case& c : cases) {
    ChooseInNextMenu(33413);
    RightPress(holiday);
    HWND edit = ::GetFocus();
    ASSERT_NE(edit, nullptr);
    ::SetWindowText(edit, c.typed.c_str());
    // Return as the program's message loop hands it over: to the label first.
    auto* label = dynamic_cast<CJX_LabelDlg*>(CWnd::FromHandlePermanent(::GetParent(edit)));
    ASSERT_NE(label, nullptr);
    MSG key{edit, WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
    EXPECT_TRUE(label->PreTranslateMessage(&key));
    JxPumpMessages();
    EXPECT_EQ(config_->GetLinkButtons().at("IDC_USER_BUTTON_00000").text, c.caption) << c.typed;
    EXPECT_EQ(holiday->GetText(), c.caption) << c.typed;
  }
  EXPECT_FALSE(seenMenu_[1].second) << "rename is offered for the user's link";

  ChooseInNextMenu(33414);
  RightPress(holiday);
  EXPECT_EQ(config_->GetLinkButtons().count("IDC_USER_BUTTON_00000"), 0u);
  EXPECT_TRUE(jxtest::WaitFor("the button gone", [&] {
    JxAdvanceClock(100);
    JxPumpMessages();
    return config_->GetToolBar()->FindControlByName("IDC_USER_BUTTON_00000") == nullptr;
  }));
  // The standard buttons cannot be deleted.
  config_->RunLinkButtonCommand(33414, "IDC_BUTTON_OWN_PICTURES");
  EXPECT_EQ(config_->GetLinkButtons().count("IDC_BUTTON_OWN_PICTURES"), 1u);
  EXPECT_NE(Button("IDC_BUTTON_OWN_PICTURES"), nullptr);
  JxOnMenuIdle(nullptr);
}

TEST_F(LinkToolBarTest, TheButtonsTakeTheirCaptionsFromTheButtonTable) {
  // A remembered entry of a standard button's name replaces the table's.
  GetExplorerSettings().linkButtons["IDC_BUTTON_OWN_MUSIC"] = LinkButtonEntry{"Songs", Location("Music"), ""};
  config_.reset();
  Make();
  CJX_UniButton* music = Button("IDC_BUTTON_OWN_MUSIC");
  ASSERT_NE(music, nullptr);
  EXPECT_STREQ(music->GetText(), "Songs");
  Click(music);
  EXPECT_EQ(Shown(), Location("Music"));
  EXPECT_STREQ(Button("IDC_BUTTON_OWN_PICTURES")->GetText(), "Photos");
}

TEST_F(LinkToolBarTest, TheUsersLinksComeBackAfterARestart) {
  config_->SetSaveSettingsOnClose(true);
  Browse("Holiday");
  config_->AddFolderLink(nullptr, nullptr);
  config_.reset();
  WriteExplorerSettings(&GetExplorerSettings(), "ExplorerV3");
  InitExplorerSettings();
  ASSERT_TRUE(GetExplorerSettings().linkButtons.empty());
  ReadExplorerSettings(&GetExplorerSettings(), "ExplorerV3");
  Make();
  CJX_UniButton* holiday = Button("IDC_USER_BUTTON_00000");
  ASSERT_NE(holiday, nullptr);
  EXPECT_STREQ(holiday->GetText(), "Holiday");
  Browse("Music");
  Click(holiday);
  EXPECT_EQ(Shown(), Location("Holiday"));
}

TEST_F(LinkToolBarTest, APressInAButtonsTabTriangleOpensItsMenuInsteadOfPressingIt) {
  Browse("Holiday");
  config_->AddFolderLink(nullptr, nullptr);
  Browse("Music");
  // The skin names no triangle: the buttons' bottom right corner is one.
  const RECT triangle = config_->GetTabTriangle();
  EXPECT_EQ(std::vector<LONG>({triangle.left, triangle.top, triangle.right, triangle.bottom}),
            std::vector<LONG>({96, 13, 105, 21}));
  const POINT inside{100, 17};
  using Menu = std::vector<std::pair<UINT, bool>>;
  const Menu standard{{33418, false}, {33413, true}, {33414, true}, {33587, false}, {33588, false}, {33623, false}};
  const Menu own{{33418, false}, {33413, false}, {33414, false}, {33587, false}, {33588, false}, {33623, false}};
  struct Case {
    const char* button;
    std::vector<UINT> commands;  // of the menu that opens
    Menu menu;                   // with their states, where they are fixed
  };
  const Case cases[] = {
      {"IDC_BUTTON_OWN_MUSIC", {}, standard},
      {"IDC_USER_BUTTON_00000", {}, own},
      {"IDC_BUTTON_DATABASE", {6372, 6373, 6374}, {}},
  };
  for (const Case& c : cases) {
    CJX_UniButton* button = Button(c.button);
    ASSERT_NE(button, nullptr) << c.button;
    ChooseInNextMenu(0);
    PressAt(button, inside);
    EXPECT_TRUE(done_) << c.button << ": a menu opened";
    if (!c.menu.empty()) EXPECT_EQ(seenMenu_, c.menu) << c.button;
    std::vector<UINT> commands;
    for (const auto& item : seenMenu_) commands.push_back(item.first);
    if (!c.commands.empty()) EXPECT_EQ(commands, c.commands) << c.button;
    // The button was not pressed: the list still shows the music folder.
    EXPECT_EQ(Shown(), Location("Music")) << c.button;
    EXPECT_FALSE(button->GetCheck()) << c.button;
  }
  // A press beside the triangle is the button's own: it browses.
  done_ = false;
  ChooseInNextMenu(0);
  PressAt(Button("IDC_USER_BUTTON_00000"), POINT{20, 8});
  EXPECT_FALSE(done_) << "no menu";
  EXPECT_EQ(Shown(), Location("Holiday"));
  // The menu's command is carried out for the button whose triangle was pressed.
  ChooseInNextMenu(33414);
  PressAt(Button("IDC_USER_BUTTON_00000"), inside);
  EXPECT_EQ(config_->GetLinkButtons().count("IDC_USER_BUTTON_00000"), 0u);
  JxOnMenuIdle(nullptr);
}

TEST_F(LinkToolBarTest, TheButtonsScrollWithTheScrollBarOnlyWhileTheyDoNotFit) {
  CJX_ToolBar* bar = config_->GetToolBar();
  CJX_ScrollBar* scroll = bar->GetScrollBar();
  ASSERT_NE(scroll, nullptr);
  RECT scrollPlace{};
  ::GetWindowRect(scroll->GetSafeHwnd(), &scrollPlace);
  auto buttonsRight = [&] {
    RECT r{};
    ::GetWindowRect(bar->GetButtonWindow().GetSafeHwnd(), &r);
    return r.right;
  };
  // A tool bar as tall as its buttons: no scroll bar, and the buttons still
  // end where the scroll bar would begin.
  const RECT sheet = bar->GetSheetClientRect();
  RECT barPlace{};
  ::GetWindowRect(bar->GetSafeHwnd(), &barPlace);
  ::MapWindowPoints(nullptr, ::GetParent(bar->GetSafeHwnd()), reinterpret_cast<POINT*>(&barPlace), 2);
  ::MoveWindow(bar->GetSafeHwnd(), barPlace.left, barPlace.top, barPlace.right - barPlace.left,
               sheet.bottom - sheet.top + 40, TRUE);
  JxPumpMessages();
  // (A skinned scroll bar shows as its parts.)
  CWnd* down = scroll->GetPart(CJX_ScrollBar::kSecondButton, FALSE);
  CWnd* up = scroll->GetPart(CJX_ScrollBar::kFirstButton, FALSE);
  ASSERT_NE(down, nullptr);
  ASSERT_NE(up, nullptr);
  EXPECT_FALSE(::IsWindowVisible(down->GetSafeHwnd()));
  EXPECT_EQ(buttonsRight(), scrollPlace.left);

  // Too short for its buttons: the scroll bar shows as tall as the tool bar
  // and its arrows move the buttons by 30.
  ::MoveWindow(bar->GetSafeHwnd(), barPlace.left, barPlace.top, barPlace.right - barPlace.left, 120, TRUE);
  JxPumpMessages();
  ASSERT_TRUE(::IsWindowVisible(down->GetSafeHwnd()));
  RECT shown{};
  ::GetWindowRect(scroll->GetSafeHwnd(), &shown);
  EXPECT_EQ(shown.bottom - shown.top, 120);
  EXPECT_EQ(buttonsRight(), shown.left);
  CJX_UniButton* first = Button("IDC_BUTTON_CDROM");
  auto firstTop = [&] {
    RECT r{};
    ::GetWindowRect(first->GetSafeHwnd(), &r);
    RECT window{};
    ::GetWindowRect(bar->GetButtonWindow().GetSafeHwnd(), &window);
    return r.top - window.top;
  };
  const int top = firstTop();
  Click(down);
  EXPECT_EQ(firstTop(), top - 30);
  Click(down);
  EXPECT_EQ(firstTop(), top - 60);
  Click(up);
  EXPECT_EQ(firstTop(), top - 30);
  // A new link starts the tool bar at its top again.
  Browse("Holiday");
  config_->AddFolderLink(nullptr, nullptr);
  EXPECT_EQ(firstTop(), top);
  Click(down);
  EXPECT_EQ(firstTop(), top - 30);
}
TEST_F(LinkToolBarTest, TheToolBarsLayoutComesBackAfterARestartAndADamagedEntryIsLeftOut) {
  CJXLayoutManager* layout = config_->GetToolBar()->GetLayoutManager();
  ASSERT_NE(layout, nullptr);
  // The music button kept below the pictures button, 3 pixels apart.
  ASSERT_TRUE(layout->InsertControl(layout->GetActiveSet(), Button("IDC_BUTTON_OWN_PICTURES"),
                                    Button("IDC_BUTTON_OWN_MUSIC"), JXGUI_LEFT, JXGUI_BOTTOM, JXGUI_RIGHT,
                                    JXGUI_BOTTOM, 0, 0, 3, 0, 25));
  std::string text;
  ASSERT_TRUE(layout->FormatAlignment(&text, layout->GetEntryCount() - 1));
  config_->SetSaveSettingsOnClose(true);
  config_.reset();
  std::map<std::string, std::string>& entries = GetExplorerSettings().alignEntries;
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries.begin()->first, "align000");
  bool saved = false;
  for (const auto& [key, value] : entries) saved = saved || value == text;
  EXPECT_TRUE(saved) << text;
  // Entries a person or another version may have left: too few fields, an
  // anchor of the wrong side.
  entries["align900"] = "IDC_BUTTON_OWN_VIDEOS,IDC_BUTTON_OWN_MUSIC,JXGUI_LEFT";
  entries["align901"] = "IDC_BUTTON_OWN_VIDEOS,IDC_BUTTON_OWN_MUSIC,JXGUI_TOP,JXGUI_BOTTOM,JXGUI_RIGHT,JXGUI_BOTTOM,0";
  const size_t good = entries.size() - 2;
  WriteExplorerSettings(&GetExplorerSettings(), "ExplorerV3");
  InitExplorerSettings();
  ReadExplorerSettings(&GetExplorerSettings(), "ExplorerV3");
  Make();
  layout = config_->GetToolBar()->GetLayoutManager();
  ASSERT_NE(layout, nullptr);
  bool restored = false;
  std::string all;
  for (unsigned i = 0; i < layout->GetEntryCount(); ++i) {
    std::string each;
    if (layout->FormatAlignment(&each, i)) all += each + "\n";
    restored = restored || each == text;
  }
  EXPECT_GE(layout->GetEntryCount(), good) << all;
  EXPECT_EQ(all.find("IDC_BUTTON_OWN_VIDEOS"), std::string::npos) << all;
  EXPECT_TRUE(restored) << text;
}
}  // namespace

// The location buttons stand one above the other in a column as wide as the
// explorer's tool bar: each button's whole caption, the longest "Movie Show
// Styles" too, keeps a margin to both edges of its face, and the column with
// its scroll bar stays inside the explorer, left of the file list.
TEST_F(LinkToolBarTest, EveryButtonsCaptionStandsOnItsFaceWithAMarginAndTheBarStaysInTheExplorer) {
  constexpr int kMargin = 6;
  int widest = 0;
  for (const char* name : {"IDC_BUTTON_MYOWN", "IDC_BUTTON_OWN_PICTURES", "IDC_BUTTON_OWN_MUSIC",
                           "IDC_BUTTON_OWN_VIDEOS", "IDC_BUTTON_TRANSITION", "IDC_STYLEFX", "IDC_BUTTON_FRAMES",
                           "IDC_BUTTON_CDROM", "IDC_BUTTON_DATABASE", "IDC_BUTTON_DOWNLOADS",
                           "IDC_BUTTON_ONLINE_ALBUM"}) {
    CJX_UniButton* button = Button(name);
    ASSERT_NE(button, nullptr) << name;
    RECT face{};
    ::GetClientRect(button->GetSafeHwnd(), &face);
    const SIZE text = button->CalcTextSize();
    widest = std::max(widest, static_cast<int>(text.cx));
    EXPECT_GT(text.cx, 0) << name;
    EXPECT_LE(text.cx + 2 * kMargin, face.right - face.left)
        << name << " \"" << button->GetText() << "\": " << text.cx << " px of text on a " << face.right - face.left
        << " px face";
  }
  EXPECT_GT(widest, 80);  // "Movie Show Styles" in the buttons' font
  RECT explorer{}, bar{}, files{};
  ::GetWindowRect(config_->GetMainWindow()->GetSafeHwnd(), &explorer);
  ::GetWindowRect(config_->GetToolBar()->GetSafeHwnd(), &bar);
  ::GetWindowRect(Control("IDC_JXTLC1")->GetSafeHwnd(), &files);
  EXPECT_GE(bar.left, explorer.left);
  EXPECT_LE(bar.right, files.left);
  EXPECT_LE(files.right, explorer.right);
}
