// The main window's news button with the news panel dropped down from it
// (the news service's messages), with the open list of a feed text's items,
// and the help wizard opened from the "Wizard" button with a link's tip.
#include "Shots.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/frame/CMainFrame.h"
#include "wizards/helpwizard/CHelpWizardCtrl.h"
#include "app/frame/news/NewsFeed.h"
#include "app/menus/MenuBarPopups.h"
#include "app/services/InstallServices.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/ShellHelpers.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/controls/dropdown/CJX_DropDownContainer.h"
#include "gui/legacy/menu/MainMenuButtonList.h"
#include "online/album/AlbumEngine.h"
#include "online/news/NewsFeedPanel.h"
#include "platform/win/Folders.h"
#include "platform/win/Library.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "support/albumengine/AlbumEngineStandIn.h"

namespace shots {
namespace {

const char* const kShotFeed = R"(<rss version="2.0"><channel>
<item><title>Spring offer: 30 new title styles</title><guid>o1</guid><category>Offers</category>
<link>https://news.example/offer</link><description>Animated titles for holiday films, this month only.</description></item>
<item><title>Sound out of step after import?</title><guid>s1</guid><category>Support</category>
<description>How to set the sound offset of a camcorder clip.</description></item>
<item><title>Trim scenes on the storyboard</title><guid>t1</guid><category>Tips</category>
<description>Drag a slide's edge to shorten the scene without opening the arranger.</description></item>
<item><title>Make a slide show with music</title><guid>t2</guid><category>Tips</category>
<description>The song wizard makes music as long as your pictures.</description></item>
</channel></rss>)";

// The frame as the start-up makes it, with its disc project, with the installation configuration
// naming a news feed and the news source answering with kShotFeed.
class FeedFrame {
 public:
  FeedFrame() {
    const std::filesystem::path folder = jxtest::ScratchDir("shots-news");
    std::filesystem::create_directories(folder / "Bitmaps/Default");
    std::filesystem::copy_file(std::filesystem::path(JxProgramDir()) / "Bitmaps/Default/surface.ini",
                               folder / "Bitmaps/Default/surface.ini");
    std::ofstream(folder / "install.cfg") << "[WEB]\nNewsFeedURL=https://news.example/feed.rss\n";
    ConfigFolders folders;
    folders.programFolder = folder.string() + "/";
    savedFolders_ = SetConfigFolders(folders);
    // The frame's services first: they would put the engine's news source
    // in place of the shot's.
    InstallServices(kMainFrameServices);
    savedSource_ = NewsFeedServiceSlot().Exchange(NewsFeedServices{[](const char*, std::string* text) {
      *text = kShotFeed;
      return true;
    }});
    savedSeen_ = ProgramSettings.NewsItems;
    ProgramSettings.NewsItems = {"t2"};
    frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME, WS_SYSMENU | WS_MINIMIZEBOX)) {
      frame = nullptr;
      return;
    }
    frame->ModifyStyle(WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX, 0);
    frame->SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_FRAMECHANGED);
    frame->ShowWindow(SW_SHOW);
    frame->GetStatusLine().SetStatusText("Ready");
    disc_ = std::make_unique<StartUpDisc>();
    JxPumpMessages();
  }
  ~FeedFrame() {
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    ProgramSettings.NewsItems = savedSeen_;
    NewsFeedServiceSlot().Exchange(savedSource_);
    SetConfigFolders(savedFolders_);
  }
  void ClickButton(UINT id) {
    RECT r{};
    ::GetWindowRect(FindDescendantWindow(frame->m_hWnd, static_cast<int>(id)), &r);
    JxClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    JxPumpMessages();
  }
  CMainFrame* frame = nullptr;

 private:
  ConfigFolders savedFolders_;
  NewsFeedServices savedSource_;
  std::vector<std::string> savedSeen_;
  // Ends after the frame, as the program's exit ends the disc.
  std::unique_ptr<StartUpDisc> disc_;
};

void NewsList(ShotFixture&, ShotRun& run) {
  FeedFrame f;
  ASSERT_NE(f.frame, nullptr);
  run.Grab(f.frame->m_hWnd, "-button");
  f.ClickButton(ID_NEWSFEED_BUTTON);
  HWND list = f.frame->GetNewsFeed() ? f.frame->GetNewsFeed()->GetItemWindow() : nullptr;
  ASSERT_NE(list, nullptr);
  RECT r{};
  ::GetWindowRect(list, &r);
  JxMoveMouse(POINT{r.left + 60, r.top + 28 + 22 + 20});
  JxPumpMessages();
  run.Grab(list);
}

// The frame's picture with the pop-up windows drawn over it where they show.
QImage FrameWithPopups(CMainFrame* frame, std::initializer_list<HWND> popups) {
  return WindowWithPopups(frame->m_hWnd, popups);
}

// The news service's messages (kind, action, start 0 days after the set-up,
// end 30 days after the start, id, title, text, address): an offer, a read
// support note and two tips.
const char* const kShotMessages =
    "1\t1\t1\t1\t0\t1\t2\t30\t11\tSpring offer: 30 new title styles\tAnimated titles for holiday films.\thttps://news.example/offer\n"
    "3\t1\t1\t1\t0\t1\t2\t30\t12\tSound out of step after import?\tHow to set the sound offset of a clip.\t"
    "https://news.example/support\n"
    "2\t1\t1\t1\t0\t1\t2\t30\t13\tTrim scenes on the storyboard\tDrag a slide's edge to shorten the "
    "scene.\thttps://news.example/tip\n"
    "2\t2\t1\t1\t0\t1\t2\t30\t14\tA new version is ready\tPress to update the program.\t\n";

void NewsPanel(ShotFixture&, ShotRun& run) {
  HMODULE engine = LoadLibrary(kAlbumEngineLibrary);
  ASSERT_NE(engine, nullptr);
  auto setup = reinterpret_cast<ZirStandInSetupProc>(GetProcAddress(engine, kZirStandInSetup));
  ASSERT_NE(setup, nullptr);
  const std::string root = jxtest::ScratchDir("news-shot").string();
  ZirStandInConfig config;
  config.root = root.c_str();
  config.newsMessages = kShotMessages;
  setup(&config);
  {
    FeedFrame f;
    ASSERT_NE(f.frame, nullptr);
    // A pressed message's page is not opened.
    const ShellHelperServices savedShell = ShellHelperServiceSlot().Update(
        [](ShellHelperServices& s) { s.openWebAddress = [](const char*) { return true; }; });
    ProgramSettings.NewsItems = {"12"};
    CJX_NewsFeedControl* feed = f.frame->GetNewsFeed();
    ASSERT_NE(feed, nullptr);
    feed->Synchronize(0);
    JxPumpMessages();
    CJX_NewsFeedPanel* panel = feed->Panel();
    ASSERT_NE(panel, nullptr);
    f.ClickButton(ID_NEWSFEED_BUTTON);
    auto* fading = dynamic_cast<CJX_DropDownDialog*>(CWnd::FromHandlePermanent(panel->GetPopupWindow()));
    ASSERT_NE(fading, nullptr);
    jxtest::PollUntil([&] { return fading->GetAlpha() >= 250; }, [] { JxPumpMessages(); });
    run.Keep(FrameWithPopups(f.frame, {panel->GetPopupWindow()}));
    run.Grab(panel->GetPanelWindow(), "-panel");
    // The offer pressed (the panel closes, as a drop-down does after a
    // command), then the panel again: the next unread message of each
    // category shows.
    HWND offers = ::GetDlgItem(panel->GetPanelWindow(), kNewsPanelOffers);
    RECT r{};
    ::GetClientRect(offers, &r);
    JxClickClient(offers, POINT{r.right / 2, r.bottom / 2});
    JxPumpMessages();
    EXPECT_EQ(panel->FirstShownCategory(), kNewsKindTips) << "the offer was pressed";
    f.ClickButton(ID_NEWSFEED_BUTTON);
    jxtest::PollUntil([&] { return panel->IsShown() && fading->GetAlpha() >= 250; }, [] { JxPumpMessages(); });
    run.Grab(panel->GetPanelWindow(), "-pressed");
    // Five minutes on, the button names the first category with news.
    feed->Refresh(feed->GetButton());
    JxPumpMessages();
    run.Keep(FrameWithPopups(f.frame, {}), "-button");
    JxPumpMessages();
    ShellHelperServiceSlot().Exchange(savedShell);
  }
  ZirStandInConfig empty;
  setup(&empty);
  FreeLibrary(engine);
}

void HelpWizard(ShotFixture&, ShotRun& run) {
  FeedFrame f;
  ASSERT_NE(f.frame, nullptr);
  f.ClickButton(ID_HELPWIZARD_BUTTON);
  CHelpWizardCtrl* wizard = f.frame->GetHelpWizard();
  ASSERT_NE(wizard, nullptr);
  ASSERT_GE(wizard->Items().size(), 2u);
  // The first category opened, its first topic under the mouse.
  auto centre = [wizard](const HelpWizardItem& item) {
    const RECT r = wizard->ItemRect(item);
    POINT p{r.left + 60, (r.top + r.bottom) / 2};
    ::ClientToScreen(wizard->m_hWnd, &p);
    return p;
  };
  JxClickAt(centre(*wizard->Items()[0]));
  JxPumpMessages();
  JxMoveMouse(centre(*wizard->Items()[1]));
  JxPumpMessages();
  // The wizard is a pop-up of its own: the frame's picture with the wizard
  // and its tip drawn over it where they show.
  run.Keep(FrameWithPopups(f.frame, {wizard->m_hWnd, f.frame->GetToolTip() ? f.frame->GetToolTip()->m_hWnd : nullptr}));
  if (CJXPirv_ToolTip* tip = f.frame->GetToolTip(); tip && ::IsWindowVisible(tip->m_hWnd)) run.Grab(tip->m_hWnd, "-tip");
}

std::vector<Shot> FrameNewsShots() {
  return {
      {"mainframe-news", "Main window: the news button with the count of new items, and its list (a new offer "
                         "under the mouse, a seen tip in grey)",
       NewsList},
      {"mainframe-news-panel", "Main window: the news panel dropped down from the News button with the first unread "
                               "offer and tip (a support note read), the panel after the offer was pressed, its tip first "
                               "with the tips' green line (-pressed), and the button naming the first category with "
                               "news in that category's picture (-button)",
       NewsPanel},
      {"mainframe-helpwizard", "Main window: the help wizard under its button, a category open, a topic under the mouse and its tip",
       HelpWizard},
  };
}

const ShotGroup group("mainframe-news", FrameNewsShots);

}  // namespace
}  // namespace shots
