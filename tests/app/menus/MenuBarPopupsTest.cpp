// The menu bar of the main frame: which menu each button opens, the Services
// menu's entries and mandators, where the pop-up goes, and the help wizard's
// links read from the skin's surface file.
#include "app/menus/MenuBarPopups.h"
#include "wizards/helpwizard/CHelpWizardCtrl.h"

#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramProfile.h"
#include "gui/controls/tooltip/CJX_ToolTip.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

// A frame window that notes the commands it gets and passes the open menu's
// owner-draw messages on, as the main frame does.
std::vector<std::pair<WPARAM, LPARAM>>* g_commands = nullptr;
MenuBarPopups* g_bar = nullptr;
LRESULT FrameProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_COMMAND && g_commands) g_commands->emplace_back(w, l);
  LRESULT r = 0;
  if (g_bar && g_bar->OnOwnerMessage(msg, w, l, &r)) return r;
  return DefWindowProc(h, msg, w, l);
}

class MenuBarPopupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    program = jxtest::ScratchDir("program");
    std::filesystem::create_directories(program / "Bitmaps" / "Default");
    ConfigFolders f;
    f.programFolder = program.string() + "/";
    f.userFolder = jxtest::ScratchDir("user").string() + "/";
    f.commonFolder = jxtest::ScratchDir("common").string() + "/";
    before = SetConfigFolders(f);
    profile = std::make_unique<CProgramProfile>();
    previousProfile = SetProgramProfile(profile.get());
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "MenuBarTestFrame";
    RegisterClass(&wc);
    frame = CreateWindowEx(0, "MenuBarTestFrame", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                           nullptr, nullptr, nullptr);
    g_commands = &commands;
  }
  void TearDown() override {
    g_commands = nullptr;
    DestroyWindow(frame);
    SetProgramProfile(previousProfile);
    SetConfigFolders(before);
  }
  void WriteSurface(const std::string& text) {
    jxtest::WriteFileText(program / "Bitmaps" / "Default" / "surface.ini", text);
  }
  // The Services menu as it would pop up: ids in order (popups as 0).
  std::vector<UINT> Services(MenuBarPopups& bar, TW_Menu& menu) {
    EXPECT_TRUE(menu.BuildFromResource(kServicesMenu, 0, 6));
    bar.PrepareServicesMenu(menu);
    std::vector<UINT> ids;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) ids.push_back(menu.GetMenuItemID(i));
    return ids;
  }

  std::filesystem::path program;
  ConfigFolders before;
  std::unique_ptr<CProgramProfile> profile;
  CProgramProfile* previousProfile = nullptr;
  HWND frame = nullptr;
  std::vector<std::pair<WPARAM, LPARAM>> commands;
};

TEST_F(MenuBarPopupsTest, EachButtonOpensItsMenu) {
  bool discMaker = false;
  MenuBarPopups::Hooks hooks;
  hooks.discMakerVisible = [&] { return discMaker; };
  MenuBarPopups bar(frame, nullptr, hooks);
  struct Case {
    UINT button, menu;
  };
  for (Case c : {Case{5819, 979}, Case{5820, 1118}, Case{5821, 1122}, Case{5822, 422}, Case{5823, 980},
                 Case{5824, 1062}, Case{5825, 0}, Case{5826, 3857}, Case{5827, 0}})
    EXPECT_EQ(bar.MenuOfButton(c.button), c.menu) << c.button;
  discMaker = true;
  EXPECT_EQ(bar.MenuOfButton(5819), 2474u);
}

TEST_F(MenuBarPopupsTest, TheServicesMenuShowsWhatTheInstallationOffers) {
  jxtest::WriteFileText(program / "install.cfg", "[WEB]\nCommunityName=Friends & Co\nBlogServiceName=\n");
  MenuBarPopups::Hooks hooks;
  hooks.onlineRequestAllowed = [](DWORD request) { return request == 0x10000; };
  hooks.currentMandator = [](CurrentMandator* m) {
    m->size = kMandatorRecordSize;
    m->menuText1 = "My & account";
    return true;
  };
  MenuBarPopups bar(frame, nullptr, hooks);
  // One mandator: no mandator entries.
  bar.SetMandators({{"korva", "Korva"}});
  TW_Menu menu;
  std::vector<UINT> ids = Services(bar, menu);
  // 52001 (no security service), 52002, 52003, 52009, 52010 gone.
  EXPECT_EQ(ids, (std::vector<UINT>{52000, 52004, 0, 52005, 0, 52008}));
  char text[64];
  menu.GetItemText(52004, text, sizeof text, 0);
  EXPECT_STREQ(text, "My && account");
  menu.GetItemText(52008, text, sizeof text, 0);
  EXPECT_STREQ(text, "Friends & Co");
  EXPECT_EQ(bar.GetCurrentMandator().size, kMandatorRecordSize);
}

// Without the installation's community, blog and website the menu ends with
// its last entry, not with the separator that stood before them.
TEST_F(MenuBarPopupsTest, TheServicesMenuEndsWithItsLastEntryWhenTheLinksBelowAreGone) {
  MenuBarPopups bar(frame, nullptr, {});
  TW_Menu menu;
  EXPECT_EQ(Services(bar, menu), (std::vector<UINT>{52004, 0, 52005}));
}

TEST_F(MenuBarPopupsTest, MandatorsAreOfferedAndTheChoiceIsStored) {
  profile->WriteIniString("zir", "impersonate", "PARTNER", nullptr);
  MenuBarPopups bar(frame, nullptr, {});
  bar.SetMandators({{"korva", "Korva"}, {"partner", "Partner"}, {"third", "Third"}});
  TW_Menu menu;
  std::vector<UINT> ids = Services(bar, menu);
  ASSERT_GE(ids.size(), 3u);
  EXPECT_EQ(std::vector<UINT>(ids.end() - 3, ids.end()), (std::vector<UINT>{34528, 34529, 34530}));
  EXPECT_EQ(menu.GetMenuState(34529, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(menu.GetMenuState(34528, MF_BYCOMMAND) & MF_CHECKED, 0u);
  bar.OnSelectMandator(34530);
  EXPECT_STREQ(static_cast<const char*>(profile->ReadIniString("zir", "impersonate", "")), "third");
  bar.OnSelectMandator(34540);  // beyond the list: nothing
  EXPECT_STREQ(static_cast<const char*>(profile->ReadIniString("zir", "impersonate", "")), "third");
}

TEST_F(MenuBarPopupsTest, APopupNearTheRightEdgeStaysOnTheScreen) {
  MenuBarPopups bar(frame, nullptr, {});
  g_bar = &bar;
  RECT shown{};
  JxOnMenuIdle([&](HWND popup) { GetWindowRect(popup, &shown); });
  bar.TrackMenuBarPopup(1118, RECT{1900, 0, 1930, 20}, false);
  JxOnMenuIdle(nullptr);
  EXPECT_LE(shown.right, 1920);
  EXPECT_GT(shown.right - shown.left, 50);
  EXPECT_EQ(shown.top, 20);
  // The right-aligned button puts the menu's right edge at its own.
  JxOnMenuIdle([&](HWND popup) { GetWindowRect(popup, &shown); });
  bar.TrackMenuBarPopup(1118, RECT{500, 0, 600, 20}, true);
  JxOnMenuIdle(nullptr);
  EXPECT_EQ(shown.right, 600);
  g_bar = nullptr;
}

TEST_F(MenuBarPopupsTest, HelpWizardLinksRunCommandsAndActions) {
  WriteSurface(
      "[SECTION_7]\nLNK_ACTIONFLAG=5\nLNK_ACTION=34282\n"
      "[SECTION_8]\nLNK_ACTIONFLAG=5\nLNK_ACTION=33169\n"
      "[SECTION_9]\nLNK_ACTIONFLAG=4\nLNK_ACTION=1234\n"
      "[SECTION_11]\nLNK_ACTIONFLAG=2\nLNK_ACTION=file:///etc/passwd\n");
  std::vector<UINT> messages, topics;
  MenuBarPopups::Hooks hooks;
  hooks.hasSlideShow = [] { return false; };
  hooks.showMessage = [&](UINT id) { messages.push_back(id); };
  hooks.openHelpTopic = [&](UINT topic) { topics.push_back(topic); };
  MenuBarPopups bar(frame, nullptr, hooks);
  int link = 106;  // no action: DV capture
  bar.OnHelpWizardLink(&link);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, 33311u);
  link = 999;
  bar.OnHelpWizardLink(&link);
  bar.OnHelpWizardLink(nullptr);
  EXPECT_EQ(commands.size(), 1u);
  link = 7;  // the slide show command without a slide show
  bar.OnHelpWizardLink(&link);
  EXPECT_EQ(messages, std::vector<UINT>{328});
  link = 8;  // a command is posted with the frame as lParam
  bar.OnHelpWizardLink(&link);
  JxPumpMessages();
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[1].first, 33169u);
  EXPECT_EQ(commands[1].second, reinterpret_cast<LPARAM>(frame));
  link = 9;
  bar.OnHelpWizardLink(&link);
  EXPECT_EQ(topics, std::vector<UINT>{1234});
  link = 11;  // not a web address: refused, nothing else happens
  bar.OnHelpWizardLink(&link);
  JxPumpMessages();
  EXPECT_EQ(commands.size(), 2u);
}

}  // namespace

namespace {

// The frame routes the help wizard's hover message to the menu bar, as the
// main frame does; the tip is the frame's tool tip.
MenuBarPopups* g_hoverBar = nullptr;
LRESULT HoverFrameProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_JX_HELPWIZARDHOVER && g_hoverBar) {
    // x in the high word, y in the low word, as the help wizard posts them.
    g_hoverBar->OnHelpWizardHover(reinterpret_cast<const HelpWizardItem*>(w),
                                  POINT{static_cast<short>(HIWORD(l)), static_cast<short>(LOWORD(l))});
    return 0;
  }
  return DefWindowProc(h, msg, w, l);
}

class HelpWizardTipsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    WNDCLASS wc{};
    wc.lpfnWndProc = HoverFrameProc;
    wc.lpszClassName = "HelpWizardTipsFrame";
    RegisterClass(&wc);
    frame = CreateWindowEx(0, "HelpWizardTipsFrame", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                           nullptr, nullptr, nullptr);
    owner.Attach(frame);
    tip = std::make_unique<CJX_ToolTip>();
    ASSERT_TRUE(tip->Create(&owner, 0, nullptr));
    MenuBarPopups::Hooks hooks;
    hooks.helpWizardHidesTips = [this] { return hideTips; };
    bar = std::make_unique<MenuBarPopups>(frame, nullptr, hooks);
    bar->SetToolTip(tip.get());
    g_hoverBar = bar.get();
    ::SetCursorPos(5, 5);
  }
  void TearDown() override {
    g_hoverBar = nullptr;
    bar.reset();
    tip.reset();
    owner.Detach();
    DestroyWindow(frame);
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  void Hover(const HelpWizardItem* record, int x, int y) {
    ::SendMessage(frame, WM_JX_HELPWIZARDHOVER, reinterpret_cast<WPARAM>(record), MAKELPARAM(y, x));
  }
  static HelpWizardItem Item(int id, const char* text) {
    HelpWizardItem item;
    item.ID = id;
    item.Text = text;
    return item;
  }
  bool Shown() const { return ::IsWindowVisible(tip->GetSafeHwnd()) != 0; }
  std::string Text() const {
    char text[256] = {};
    ::GetWindowText(tip->GetSafeHwnd(), text, sizeof text);
    return text;
  }
  RECT Where() const {
    RECT r{};
    ::GetWindowRect(tip->GetSafeHwnd(), &r);
    return r;
  }

  HWND frame = nullptr;
  CWnd owner;
  std::unique_ptr<CJX_ToolTip> tip;
  std::unique_ptr<MenuBarPopups> bar;
  bool hideTips = false;
};

TEST_F(HelpWizardTipsTest, ATopicsTipShowsBesideItOncePerTopic) {
  const HelpWizardItem capture = Item(106, "Record from a camcorder");
  Hover(&capture, 400, 300);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Text(), "Record from a camcorder");
  const RECT first = Where();
  EXPECT_LT(first.top, 300);  // placed from a point 30 pixels above the mouse
  EXPECT_GE(first.left, 400);
  // The same link again changes nothing, even where the mouse moved.
  Hover(&capture, 420, 320);
  const RECT again = Where();
  EXPECT_TRUE(EqualRect(&first, &again));
  // Another link moves the tip to it.
  const HelpWizardItem trim = Item(501, "Trim the clip");
  Hover(&trim, 500, 200);
  EXPECT_EQ(Text(), "Trim the clip");
  // A heading (link 10 or less) and leaving the links hide it.
  const HelpWizardItem heading = Item(7, "Capture");
  Hover(&heading, 500, 200);
  EXPECT_FALSE(Shown());
  Hover(&trim, 500, 200);
  EXPECT_TRUE(Shown());
  Hover(nullptr, 0, 0);
  EXPECT_FALSE(Shown());
}

// The tip of a topic stands beside the wizard's list, touching it, and
// covers none of its entries: right of the list, or left of it where the
// main window (800 wide) or the screen has no room on the right.
TEST_F(HelpWizardTipsTest, ATopicsTipCoversNoEntryOfTheWizardsList) {
  struct Case {
    int left;
    bool right;
  };
  for (const Case c : {Case{40, true}, Case{450, false}, Case{1600, false}}) {
    HWND wizard = CreateWindowEx(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE, c.left, 40, 320, 200, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(wizard, nullptr);
    bar->SetHelpWizardWindow(wizard);
    // The pointer on the first topic, near the list's left edge, with the
    // next topics below it.
    const HelpWizardItem record = Item(101, "Records what the camera or TV card shows into a video file.");
    Hover(&record, c.left + 30, 70);
    ASSERT_TRUE(Shown());
    const RECT tipRect = Where();
    RECT list{}, overlap{};
    ::GetWindowRect(wizard, &list);
    EXPECT_FALSE(::IntersectRect(&overlap, &tipRect, &list))
        << "tip " << tipRect.left << "," << tipRect.top << "-" << tipRect.right << "," << tipRect.bottom;
    EXPECT_EQ(c.right ? list.right : list.left, c.right ? tipRect.left : tipRect.right);
    EXPECT_LT(tipRect.top, 70) << "from a point 30 pixels above the mouse";
    Hover(nullptr, 0, 0);
    bar->SetHelpWizardWindow(nullptr);
    DestroyWindow(wizard);
  }
}

TEST_F(HelpWizardTipsTest, TheTipStaysForTheMouseOverItUnlessTheWizardHidesTips) {
  const HelpWizardItem trim = Item(501, "Trim the clip");
  Hover(&trim, 500, 200);
  ASSERT_TRUE(Shown());
  const RECT r = Where();
  ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Hover(nullptr, 0, 0);
  EXPECT_TRUE(Shown());
  hideTips = true;
  Hover(nullptr, 0, 0);
  EXPECT_FALSE(Shown());
  Hover(&trim, 500, 200);
  EXPECT_FALSE(Shown());
}

}  // namespace
