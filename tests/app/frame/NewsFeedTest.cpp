// The news feed of the main frame: its address from the installation
// configuration, the news service's messages in the panel that drops down
// from the button (its category buttons pressed with the mouse), a feed
// text's items in their list with the count of new ones on the button, the
// items a user has seen kept in the settings, and the messages and the
// timer that refresh it.
#include <QImage>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MainFrameFixture.h"
#include "app/frame/commands/FrameMessages.h"
#include "app/frame/news/NewsFeed.h"
#include "core/settings/ProgramSettings.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/dialogs/ownerdrawn/ReadableInk.h"
#include "gui/controls/dropdown/CJX_DropDownContainer.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "core/settings/ShellHelpers.h"
#include "core/system/Requesters.h"
#include "gui/legacy/menu/MainMenuButtonList.h"
#include "platform/ui/Dialog.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "core/files/CopyNames.h"
#include "online/album/AlbumEngine.h"
#include "online/news/NewsFeedPanel.h"
#include "online/news/NewsFeedSource.h"
#include "online/statistics/UsageSession.h"
#include "platform/win/Folders.h"
#include "platform/win/Library.h"
#include "support/Deadline.h"
#include "support/albumengine/AlbumEngineStandIn.h"

namespace {

// The album engine's stand-in, loaded for a test and emptied after it.
struct StandInEngine {
  // The library has to be loaded before the body looks up setup in it. config.root borrows the
  // characters of root, so an object of this type must stay where it is and root must not change
  // after this.
  StandInEngine() : library(LoadLibrary(kAlbumEngineLibrary)), root(jxtest::ScratchDir("album").string()) {
    if (library) setup = reinterpret_cast<ZirStandInSetupProc>(GetProcAddress(library, kZirStandInSetup));
    config.root = root.c_str();
  }
  // The empty configuration goes in while the library is still loaded: setup points into that
  // library and must not be called after FreeLibrary. The strings the test configured are thereby
  // no longer the current ones when the test's locals go.
  ~StandInEngine() {
    ZirStandInConfig empty;
    if (setup) setup(&empty);
    if (library) FreeLibrary(library);
  }
  void Setup() {
    ASSERT_NE(setup, nullptr) << "the album engine's stand-in";
    setup(&config);
  }
  HMODULE library = nullptr;
  ZirStandInSetupProc setup = nullptr;
  std::string root;
  // Its text fields are plain pointers that tests set to their own strings, so those strings must
  // live as long as the configuration is in use.
  ZirStandInConfig config;
};

// Two items that differ on purpose. The first has a CDATA description and an https link. The
// second has a lower-case category, which still falls under "Tips", a plain http link, which is
// dropped, and an escaped "<or>", which turns into mark-up once decoded and vanishes: its text
// reads "Drag the edge use “Trim”".
const char* const kFeed = R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>News</title>
<item>
  <title>Spring offer: 30 titles &amp; more</title>
  <link>https://news.example/offer</link>
  <guid isPermaLink="false">offer-1</guid>
  <category>Offers</category>
  <description><![CDATA[<p>Save on <b>effects</b> & music</p>]]></description>
</item>
<item>
  <title>Tip: trimming</title>
  <link>http://plain.example/tip</link>
  <guid>tip-7</guid>
  <category>tips</category>
  <description>Drag the edge &lt;or&gt; use &#x201C;Trim&#x201D;</description>
</item>
</channel></rss>)";

// What the replaced news service answers, and the addresses it was asked for, in order. An empty
// asked list shows that the feed was not fetched.
struct Source {
  std::string text;
  bool has = true;
  std::vector<std::string> asked;
};
// The service lambda captures nothing, so it reaches the test's data through this function. The
// object outlives a test, which is why SetUp assigns it anew.
Source& TheSource() {
  static Source source;
  return source;
}
// The addresses handed out to be opened, in order. Tests read this instead of a browser being
// started, and clear it before a step whose result they check alone.
std::vector<std::string>& Opened() {
  static std::vector<std::string> opened;
  return opened;
}

// Runs the main frame with a scripted news service and a recording web opener. The settings and
// the service slots are global to the process, so whatever SetUp replaces is saved first and put
// back in TearDown.
class NewsFeedTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    savedItems_ = ProgramSettings.NewsItems;
    savedNews_ = ProgramSettings.NewsFeedSettings;
    savedFlags2_ = ProgramSettings.Flags2;
    ProgramSettings.NewsItems.clear();
    ProgramSettings.NewsFeedSettings = 0;
    // Both records are reset before the frame opens, because opening it already reads the feed.
    TheSource() = Source{kFeed, true, {}};
    Opened().clear();
    // Exchange gives back the services that were in place, and TearDown needs exactly those. A
    // test may exchange the slot again without saving, since savedSource_ still holds the first
    // ones.
    savedSource_ = NewsFeedServiceSlot().Exchange(NewsFeedServices{[](const char* address, std::string* text) {
      TheSource().asked.push_back(address);
      if (TheSource().has) *text = TheSource().text;
      return TheSource().has;
    }});
    // Only openWebAddress is replaced; the other shell helpers stay as they were. Returning true
    // reports to the caller that the address was opened.
    savedShell_ = ShellHelperServiceSlot().Update([](ShellHelperServices& s) {
      s.openWebAddress = [](const char* address) {
        Opened().push_back(address);
        return true;
      };
    });
  }
  // The base class finishes first, so whatever it still does with the frame meets the test's
  // services and settings and not the restored ones.
  void TearDown() override {
    MainFrameTest::TearDown();
    NewsFeedServiceSlot().Exchange(savedSource_);
    ShellHelperServiceSlot().Exchange(savedShell_);
    ProgramSettings.NewsItems = savedItems_;
    ProgramSettings.NewsFeedSettings = savedNews_;
    ProgramSettings.Flags2 = savedFlags2_;
  }
  // The installation configuration names the feed's address.
  void UseFeedAddress(const std::string& address) {
    // The skin text passes through unchanged. The check skips the swap when one is already in
    // place, as this method is called once per round in tests that loop.
    if (!skinSwapped_) UseSkinSurface([](std::string text) { return text; });
    // The address is taken up when the frame opens, so this has to run before OpenFrame. An empty
    // address leaves the key present without a value.
    jxtest::WriteFileText(GetDefaultConfigFilePath(kConfigInstallCfg, nullptr),
                          "[Install]\ninstalldate=2026-03-01\n[WEB]\nNewsFeedURL=" + address + "\n");
  }
  // Looked up by its id at each call and not kept, so it finds the current button even after the
  // bar has replaced it.
  HWND Button() const { return FindDescendantWindow(FrameWindow(), ID_NEWSFEED_BUTTON); }
  // The skinned button keeps its text itself.
  std::string ButtonText() const {
    // FromHandlePermanent gives only the object really attached to the window, never a temporary
    // wrapper, so the cast can succeed. A missing window, another class or a null text all come
    // out as "".
    auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(Button()));
    return button && button->GetText() ? button->GetText() : "";
  }
  // Takes client coordinates, turns them into the screen coordinates of the injected mouse, and
  // pumps so that the effects of the click are there when the caller checks.
  void Click(HWND window, POINT client) {
    ClientToScreen(window, &client);
    JxClickAt(client);
    JxPumpMessages();
  }
  void ClickButton() {
    RECT r{};
    GetClientRect(Button(), &r);
    Click(Button(), POINT{r.right / 2, r.bottom / 2});
  }
  static HWND PanelControl(const CJX_NewsFeedPanel* panel, int id) { return GetDlgItem(panel->GetPanelWindow(), id); }
  // Reads the control's own style bit. IsWindowVisible would also need every parent to be visible
  // and would answer false for any control of a closed panel, yet tests ask while the panel is
  // still closed.
  static bool PanelShows(const CJX_NewsFeedPanel* panel, int id) {
    return (GetWindowLong(PanelControl(panel, id), GWL_STYLE) & WS_VISIBLE) != 0;
  }
  static std::string PanelText(const CJX_NewsFeedPanel* panel, int id) {
    auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(PanelControl(panel, id)));
    return button && button->GetText() ? button->GetText() : "";
  }
  // Drops the panel down when it is closed, waits for its fade and clicks
  // one of its buttons.
  void PressInPanel(CJX_NewsFeedControl* feed, int id) {
    // The assertions here end this helper only; the calling test goes on to its own checks.
    CJX_NewsFeedPanel* panel = feed->Panel();
    ASSERT_NE(panel, nullptr);
    if (!panel->IsShown()) ClickButton();
    ASSERT_TRUE(panel->IsShown());
    // The popup, not the panel window inside it, carries the fade. Messages are pumped during the
    // wait so that the fade can advance.
    auto* fading = dynamic_cast<CJX_DropDownDialog*>(CWnd::FromHandlePermanent(panel->GetPopupWindow()));
    ASSERT_NE(fading, nullptr);
    // A click goes through the panel until it faded in.
    ASSERT_TRUE(jxtest::WaitFor("the panel faded in", [&] { return fading->GetAlpha() >= 250; }, {},
                                [] { JxPumpMessages(); }));
    // The click goes to the middle of the control, measured when the panel is already down.
    RECT r{};
    GetClientRect(PanelControl(panel, id), &r);
    Click(PanelControl(panel, id), POINT{r.right / 2, r.bottom / 2});
    JxPumpMessages();
  }

  // The state SetUp found, written back by TearDown.
  std::vector<std::string> savedItems_;
  int32_t savedNews_ = 0;
  uint32_t savedFlags2_ = 0;
  NewsFeedServices savedSource_;
  ShellHelperServices savedShell_;
};

// Follows the count on the button from two items to none: a clicked item is marked as seen, the
// list closes, and the label is made again. At zero the brackets go too, leaving "News".
TEST_F(NewsFeedTest, TheFeedShowsOnTheButtonAndAClickedItemOpensAndCountsAsSeen) {
  UseFeedAddress("https://news.example/feed.rss");
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(Button(), nullptr);
  // One entry, not merely some: opening the frame fetches the feed exactly once.
  EXPECT_EQ(TheSource().asked, std::vector<std::string>{"https://news.example/feed.rss"});
  EXPECT_TRUE(IsWindowVisible(Button()));
  EXPECT_EQ(ButtonText(), "News (2)");
  std::string tip;
  // Before its list was opened the button says there is nothing new.
  EXPECT_TRUE(frame->GetNewsFeedToolTip(ID_NEWSFEED_BUTTON, tip));
  EXPECT_EQ(tip, "No new messages.");
  EXPECT_FALSE(frame->GetNewsFeedToolTip(ID_NEWSFEED_BUTTON + 1, tip));

  ClickButton();
  CJX_NewsFeedControl* feed = frame->GetNewsFeed();
  ASSERT_NE(feed, nullptr);
  // The panel has no place for a feed text's items: they take the list.
  ASSERT_NE(feed->Panel(), nullptr);
  EXPECT_FALSE(feed->ShowsPanel());
  EXPECT_FALSE(feed->Panel()->IsShown());
  HWND list = feed->GetItemWindow();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsWindowVisible(list));
  RECT button{}, placed{};
  GetWindowRect(Button(), &button);
  GetWindowRect(list, &placed);
  // The item list lines up with the left edge of the button, whereas the panel for service
  // messages lines up with the right edge.
  EXPECT_EQ(placed.left, button.left);
  EXPECT_EQ(placed.top, button.bottom);
  EXPECT_TRUE(frame->GetNewsFeedToolTip(ID_NEWSFEED_BUTTON, tip));
  EXPECT_EQ(tip, "Spring offer: 30 titles & more");
  // The list draws its title row, then the offers heading and its item.
  const QImage pixels = JxReadWindowPixels(list, true);
  ASSERT_FALSE(pixels.isNull());
  EXPECT_EQ(pixels.pixelColor(3, 3).rgb() & 0xFFFFFF, 0x3A404Eu);  // the title row
  int bright = 0;
  // The area of the first item: the title row of 28 and the heading of 22 put its top at 50, and
  // its height of 40 ends it at 90. Starting at x 18 skips the margin left of the text.
  for (int y = 50; y < 90; ++y)
    for (int x = 18; x < 200; ++x) bright += qGray(pixels.pixel(x, y)) > 200;
  EXPECT_GT(bright, 20) << "the new item's title is drawn bright";

  // The rows: title 28, "Offers" 22, its item 40, "Tips" 22, its item 40.
  Click(list, POINT{60, 28 + 22 + 20});
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://news.example/offer"});
  EXPECT_EQ(ProgramSettings.NewsItems, std::vector<std::string>{"offer-1"});
  // A click on an item closes the list, so the button has to be pressed again before the next item
  // can be clicked.
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(ButtonText(), "News (1)");
  // The tip's address is not https: the item counts as seen, nothing opens.
  ClickButton();
  // The second item begins at 28 + 22 + 40 + 22 = 112; adding 20 gives 132, the middle of its 40
  // rows of pixels.
  Click(list, POINT{60, 28 + 22 + 40 + 22 + 20});
  EXPECT_EQ(Opened().size(), 1u);
  EXPECT_EQ(ProgramSettings.NewsItems, (std::vector<std::string>{"offer-1", "tip-7"}));
  EXPECT_EQ(ButtonText(), "News");
  EXPECT_TRUE(frame->GetNewsFeedToolTip(ID_NEWSFEED_BUTTON, tip));
  EXPECT_EQ(tip, "No new messages.");
}

// The item under the pointer stands on the hot blue; its description line
// (and a seen title) still reads there as small text must.
TEST_F(NewsFeedTest, TheHoveredItemsDescriptionReadsOnTheHotRow) {
  UseFeedAddress("https://news.example/feed.rss");
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  ClickButton();
  CJX_NewsFeedControl* feed = frame->GetNewsFeed();
  ASSERT_NE(feed, nullptr);
  HWND list = feed->GetItemWindow();
  ASSERT_NE(list, nullptr);
  // The rows: title 28, "Offers" 22, its item 40.
  const int itemTop = 28 + 22;
  POINT over{60, itemTop + 20};
  ClientToScreen(list, &over);
  // The pointer is only moved, not pressed: a click would mark the item as seen and close the list
  // before its pixels could be read.
  JxInputMouseMove(over);
  JxPumpMessages();
  ::UpdateWindow(list);
  const QImage pixels = JxReadWindowPixels(list, true);
  ASSERT_FALSE(pixels.isNull());
  // x 8 lies left of the text, which begins at 18, so this pixel is plain background and can serve
  // as the ground for the contrast below.
  const QRgb hot = pixels.pixel(8, itemTop + 20);
  EXPECT_EQ(hot & 0xFFFFFF, 0x42608Cu) << "the hovered row stands on the hot blue";
  // The description's strongest pixel against the row's ground.
  const COLORREF ground = RGB(qRed(hot), qGreen(hot), qBlue(hot));
  // 1.0 is the contrast of a colour with itself, the lowest there is. The maximum is taken because
  // smoothed text has many half-tinted edge pixels, and only the core of a stroke shows the real
  // ink colour.
  double best = 1.0;
  // The lower half of the item, 71 to 87, where the description stands. The title in the upper
  // half must stay out, or its brighter ink could hide a description that is too dark.
  for (int y = itemTop + 21; y < itemTop + 38; ++y)
    for (int x = 18; x < 360; ++x) {
      const QRgb p = pixels.pixel(x, y);
      best = std::max(best, InkContrast(RGB(qRed(p), qGreen(p), qBlue(p)), ground));
    }
  EXPECT_GE(best, kReadableContrast);
  // Takes the pointer off the list so that no row stays hot for what follows.
  JxInputMouseMove(POINT{1, 1});
  JxPumpMessages();
}

TEST_F(NewsFeedTest, TheEnginesNewsAreShownAndCountedByKindWithTheirSeenMarks) {
  StandInEngine engine;
  engine.config.newsText = kFeed;
  engine.Setup();
  // Replaces the scripted service of SetUp, so TheSource is not asked here. The original is still
  // in savedSource_ and comes back in TearDown.
  NewsFeedServiceSlot().Exchange(NewsFeedServices{ReadNewsFeedFromEngine});
  CopyNameServices names = GetCopyNameServices();
  CopyNameServices counting = names;
  // Routes the counting of module uses into the usage counters the test reads. It must be in place
  // before OpenFrame, as the received items are counted during the start.
  counting.countModuleUse = [](const char* name) { RaiseUsageCounter(name); };
  SetCopyNameServices(counting);
  ResetUsageCounters();
  ProgramSettings.NewsItems = {"tip-7"};
  UseFeedAddress("https://news.example/feed.rss");
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(ButtonText(), "News (1)") << "the tip was seen before";
  EXPECT_EQ(GetUsageCounter("NFCSaleReceived"), 1);
  // The tip is counted as received although it is already in the seen list; the button above
  // leaves it out.
  EXPECT_EQ(GetUsageCounter("NFCWorkshopReceived"), 1);
  EXPECT_EQ(GetUsageCounter("NFCUpdateReceived"), 0);
  ClickButton();
  CJX_NewsFeedControl* feed = frame->GetNewsFeed();
  ASSERT_NE(feed, nullptr);
  ASSERT_NE(feed->GetItemWindow(), nullptr);
  Click(feed->GetItemWindow(), POINT{60, 28 + 22 + 20});
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://news.example/offer"});
  EXPECT_EQ(GetUsageCounter("NFCSaleClicked"), 1);
  // With a feed text, a newly seen item is added at the end and the older entry keeps its place.
  // The panel of service messages instead writes its list in the order of the messages.
  EXPECT_EQ(ProgramSettings.NewsItems, (std::vector<std::string>{"tip-7", "offer-1"}));
  EXPECT_EQ(ButtonText(), "News");
  SetCopyNameServices(names);
  ResetUsageCounters();
}

// The news service's messages (fields as the stand-in reads them): an offer
// that opens its page, an update tip, a support note whose address is no
// web address, and an offer that ended in 2000.
const char* const kMessages =
    "1\t1\t1\t1\t0\t1\t2\t10\t101\tSpring sale\tAll effects\thttps://news.example/sale\n"
    "2\t2\t1\t1\t0\t1\t2\t10\t202\tUpdate ready\tA new version\t\n"
    "3\t1\t1\t1\t0\t1\t2\t10\t303\tSupport note\tRead this\tfile:///etc/passwd\n"
    "1\t1\t1\t1\t0\t2\t125911584000000000\t0\t404\tOld offer\tGone\thttps://news.example/old\n";
// Counts the calls of the replaced update check. It stands outside the test because the lambda
// that raises it captures nothing; the test sets it to zero first.
int g_updateChecks = 0;

// One long run whose steps build on each other: the delivery at the start, a press per category, a
// refresh that brings nothing new, one that does, and the tip's own action. The read list and the
// open panel carry over from step to step, so their order matters.
TEST_F(NewsFeedTest, TheNewsServicesMessagesFillThePanelAPressMarksOneReadAndTheUpdateSaysWhatCame) {
  StandInEngine engine;
  engine.config.newsText = kFeed;  // not read while the service delivers messages
  // In each line the first field selects the category (1 offers, 2 tips, 3 support) and the ninth
  // is the id kept in NewsItems. The last field is the address and may be empty.
  engine.config.newsMessages = kMessages;
  engine.Setup();
  CopyNameServices names = GetCopyNameServices();
  CopyNameServices counting = names;
  counting.countModuleUse = [](const char* name) { RaiseUsageCounter(name); };
  SetCopyNameServices(counting);
  ResetUsageCounters();
  g_updateChecks = 0;
  // A second change to a slot SetUp already changed. TearDown still restores the original, because
  // savedShell_ was taken before either of them.
  ShellHelperServiceSlot().Update([](ShellHelperServices& s) { s.runOnlineUpdateCheck = [] { ++g_updateChecks; }; });
  // "202" marks the update tip as read. "999" belongs to no message and shows below that unknown
  // ids drop out when the read list is written again.
  ProgramSettings.NewsItems = {"202", "999"};
  UseFeedAddress("https://news.example/feed.rss");
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CJX_NewsFeedControl* feed = frame->GetNewsFeed();
  ASSERT_NE(feed, nullptr);
  ASSERT_NE(feed->Collection(), nullptr);
  EXPECT_EQ(feed->Collection()->GetCount(), 3u) << "the ended offer is not shown";
  ASSERT_EQ(feed->Items().size(), 3u);
  EXPECT_EQ(feed->Items()[0].title, "Spring sale");
  EXPECT_EQ(feed->Items()[2].address, "") << "only web addresses open";
  // The start-up's delivery was not asked for: no counts, no message.
  EXPECT_EQ(GetUsageCounter("NFCSaleReceived"), 0);
  CJX_NewsFeedPanel* panel = feed->Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(feed->ShowsPanel());
  // Service messages put no number on the button, unlike the items of a feed text, although two of
  // them are unread here.
  EXPECT_EQ(ButtonText(), "News");
  // The first category with something unread, tried in the order offers, support, tips.
  EXPECT_EQ(panel->FirstShownCategory(), kNewsKindOffers);
  // The update tip was read before: its button stays away.
  EXPECT_EQ(PanelText(panel, kNewsPanelOffers), "Spring sale\nAll effects");
  EXPECT_EQ(PanelText(panel, kNewsPanelSupport), "Support note\nRead this");
  EXPECT_FALSE(PanelShows(panel, kNewsPanelTips));
  std::string tip;
  EXPECT_TRUE(frame->GetNewsFeedToolTip(ID_NEWSFEED_BUTTON, tip));
  EXPECT_EQ(tip, "Spring sale");

  // A press on the button drops the panel down below it, right edges in line.
  ClickButton();
  ASSERT_TRUE(panel->IsShown());
  // While the panel is in use, the item window of the control is the panel's popup and not a list.
  EXPECT_EQ(feed->GetItemWindow(), panel->GetPopupWindow());
  RECT button{}, popup{};
  GetWindowRect(Button(), &button);
  GetWindowRect(panel->GetPopupWindow(), &popup);
  EXPECT_EQ(popup.top, button.bottom);
  EXPECT_EQ(popup.right, button.right);
  EXPECT_FALSE(feed->GetItemWindow() == nullptr);

  // Each row starts from the state the row before it left. The first press turns {"202", "999"}
  // into {"101", "202"}: the new id is added, the unknown one goes, and the order is that of the
  // messages. The support note has no usable address, so nothing opens, but it is still counted
  // and marked as read.
  const struct {
    int control;
    const char* opened;
    const char* counter;
    std::vector<std::string> read;
    int firstShown;
  } presses[] = {
      {kNewsPanelOffers, "https://news.example/sale", "NFCSaleClicked", {"101", "202"}, kNewsKindSupport},
      {kNewsPanelSupport, nullptr, "NFCUpdateClicked", {"101", "202", "303"}, kNewsCategoryNone},
  };
  for (const auto& press : presses) {
    SCOPED_TRACE(press.counter);
    // Cleared in each round so that the comparison below sees this press alone.
    Opened().clear();
    PressInPanel(feed, press.control);
    EXPECT_EQ(Opened(), press.opened ? std::vector<std::string>{press.opened} : std::vector<std::string>{});
    EXPECT_EQ(GetUsageCounter(press.counter), 1);
    EXPECT_EQ(ProgramSettings.NewsItems, press.read);
    EXPECT_EQ(panel->FirstShownCategory(), press.firstShown);
  }
  // Offers and support notes do not start the update check; only the tip further down does.
  EXPECT_EQ(g_updateChecks, 0);
  EXPECT_TRUE(PanelShows(panel, kNewsPanelDescription)) << "nothing unread: the description stands there";
  EXPECT_EQ(ButtonText(), "News") << "the button keeps its label";
  EXPECT_TRUE(frame->GetNewsFeedToolTip(ID_NEWSFEED_BUTTON, tip));
  EXPECT_EQ(tip, "No new messages.");

  // The services ask again: the same messages are no news; the read marks
  // come back from the settings.
  ScriptedRequesters requesters;
  // Posted to the frame as the services would do it, not asked for with a button of the panel.
  PostMessage(FrameWindow(), kMsgNewsFeedRefresh, 0, 0);
  JxPumpMessages();
  ASSERT_EQ(requesters.Shown().size(), 1u);
  // rfind with position 0 finds the text only at the very start, so this checks a prefix and
  // leaves whatever follows it open.
  EXPECT_EQ(requesters.Shown()[0].text.rfind("No new messages.", 0), 0u) << requesters.Shown()[0].text;
  EXPECT_EQ(panel->FirstShownCategory(), kNewsCategoryNone);
  // A new support note and an update tip, asked for with the panel's update
  // button: told, and the delivery's messages counted by kind, the ended
  // offer among them.
  const std::string more = std::string(kMessages) +
                           "3\t1\t1\t1\t0\t1\t2\t10\t505\tNew support\tFresh\thttps://news.example/support\n"
                           "2\t2\t1\t1\t0\t1\t2\t10\t606\tUpdate again\tNewer still\t\n";
  engine.config.newsMessages = more.c_str();
  engine.Setup();
  requesters.Clear();
  PressInPanel(feed, kNewsPanelUpdate);
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text.rfind("Your News Center has been updated.", 0), 0u)
      << requesters.Shown()[0].text;
  // Six messages are counted by kind, read or not: 101 and the ended 404 are offers, 202 and 606
  // tips, 303 and 505 support notes, so two of each. The totals started from zero, so neither the
  // start nor the refresh before added to them.
  EXPECT_EQ(GetUsageCounter("NFCSaleReceived"), 2);
  EXPECT_EQ(GetUsageCounter("NFCWorkshopReceived"), 2);
  EXPECT_EQ(GetUsageCounter("NFCUpdateReceived"), 2);
  // No offer is unread any more, and the new note 505 makes support the first category again.
  EXPECT_EQ(panel->FirstShownCategory(), kNewsKindSupport);
  EXPECT_EQ(PanelText(panel, kNewsPanelTips), "Update again\nNewer still");
  // The tip's action is the program's update.
  PressInPanel(feed, kNewsPanelTips);
  EXPECT_EQ(g_updateChecks, 1);
  EXPECT_EQ(GetUsageCounter("NFCWorkshopClicked"), 1);
  // 505 is absent because its button was not pressed; 606 follows 303 as it does among the
  // messages.
  EXPECT_EQ(ProgramSettings.NewsItems, (std::vector<std::string>{"101", "202", "303", "606"}));

  // The frame is closed here and not left to TearDown, so that it goes while the engine and the
  // message texts, which are locals of this test, still exist.
  CloseFrame();
  JxPumpMessages();
  SetCopyNameServices(names);
  ResetUsageCounters();
}

TEST_F(NewsFeedTest, APanelButtonWithoutUnreadNewsOpensNothingAndHelpAsksForItsTopic) {
  StandInEngine engine;
  engine.config.newsMessages = kMessages;
  engine.Setup();
  // Put in the reverse of the message order on purpose: the list expected further down is sorted,
  // which shows that it was built anew.
  ProgramSettings.NewsItems = {"202", "101"};
  UseFeedAddress("https://news.example/feed.rss");
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CJX_NewsFeedControl* feed = frame->GetNewsFeed();
  ASSERT_NE(feed, nullptr);
  ASSERT_NE(feed->Panel(), nullptr);
  // The frame hears of the panel's help and of opened messages.
  struct Heard {
    std::vector<std::pair<WPARAM, LPARAM>> messages;
  };
  // A window procedure cannot capture anything, so the record and the previous procedure are
  // static. Static objects keep their contents, hence the clearing before use.
  static Heard heard;
  heard.messages.clear();
  static WNDPROC previous = nullptr;
  // Places a listener in front of the frame's own procedure. It notes the notifications and passes
  // every message on, so the frame behaves as before.
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(
      FrameWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == kMsgOnlineServicesNotify) heard.messages.emplace_back(wp, lp);
        return CallWindowProc(previous, w, m, wp, lp);
      })));
  // No unread offer: nothing is told, the read list is made again from the
  // messages (the unknown id goes), the panel stays as it was.
  ProgramSettings.NewsItems.push_back("999");
  // Called directly, because a category without unread messages has no button in the panel that
  // could be pressed.
  feed->OnPanelEvent(CJX_NewsFeedPanel::kEventOffers);
  JxPumpMessages();
  EXPECT_TRUE(heard.messages.empty());
  EXPECT_EQ(ProgramSettings.NewsItems, (std::vector<std::string>{"101", "202"}));
  EXPECT_EQ(feed->Panel()->FirstShownCategory(), kNewsKindSupport);
  // Help: the panel's template is the topic.
  PressInPanel(feed, kNewsPanelHelp);
  ASSERT_EQ(heard.messages.size(), 1u);
  EXPECT_EQ(heard.messages[0], (std::pair<WPARAM, LPARAM>{3, kNewsFeedTemplate}));
  // The support note's file address is not handed on.
  heard.messages.clear();
  Opened().clear();
  PressInPanel(feed, kNewsPanelSupport);
  ASSERT_EQ(heard.messages.size(), 1u);
  EXPECT_EQ(heard.messages[0].first, 1u);
  // The second message parameter identifies the opened message; the control confirms that it is
  // its latest one before the test reads that.
  EXPECT_TRUE(feed->IsLastOpened(heard.messages[0].second));
  EXPECT_EQ(feed->LastOpened().kind, kNewsKindSupport);
  EXPECT_EQ(feed->LastOpened().address, "");
  EXPECT_TRUE(Opened().empty());
  // The frame gets its own procedure back before it is closed, so that its destruction does not
  // pass through the test's listener.
  SetWindowLongPtr(FrameWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  CloseFrame();
  JxPumpMessages();
}

TEST_F(NewsFeedTest, FiveMinutesAfterTheStartTheButtonNamesThePanelsFirstCategory) {
  StandInEngine engine;
  engine.config.newsMessages = kMessages;
  engine.Setup();
  // Each row marks more messages as read, and the name moves on: offers first, then support once
  // 101 is read, then tips once 303 is read too, and the plain label when nothing is left.
  const struct {
    std::vector<std::string> read;
    const char* named;
  } cases[] = {{{}, "Offers"}, {{"101"}, "Support"}, {{"101", "303"}, "Tips"}, {{"101", "202", "303"}, "News"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    ProgramSettings.NewsItems = c.read;
    UseFeedAddress("https://news.example/feed.rss");
    // The manual clock has to be on before the frame opens, so that the timer set during the start
    // runs on it and not on real time.
    JxUseManualClock(true);
    CMainFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(ButtonText(), "News");
    // 300000 milliseconds are five minutes. The clock is advanced in one step and the pump then
    // delivers the timer.
    JxAdvanceClock(300000);
    JxPumpMessages();
    EXPECT_EQ(ButtonText(), c.named);
    JxUseManualClock(false);
    CloseFrame();
    JxPumpMessages();
  }
}

// Two buttons exist side by side for a while here: the control must move to the new one and keep
// its panel and messages when the old one is destroyed.
TEST_F(NewsFeedTest, ANewButtonTakesThePanelAlong) {
  StandInEngine engine;
  engine.config.newsMessages = kMessages;
  engine.Setup();
  UseFeedAddress("https://news.example/feed.rss");
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CJX_NewsFeedControl* feed = frame->GetNewsFeed();
  ASSERT_NE(feed, nullptr);
  // Kept as a handle because Button() searches by id and will find the new button once the ids are
  // changed.
  HWND old = Button();
  // The bar makes its buttons again: the old one goes, a new one comes.
  auto* bar = CWnd::FromHandle(GetParent(old));
  RECT place{};
  GetWindowRect(old, &place);
  // Converts from the screen to the client area of the bar, in which a child window is placed. The
  // rectangle is passed as two points, its top left and bottom right corners.
  MapWindowPoints(nullptr, bar->m_hWnd, reinterpret_cast<POINT*>(&place), 2);
  auto* oldButton = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(old));
  ASSERT_NE(oldButton, nullptr);
  // Gives up the id so that the search for the news button meets only the new one while both
  // windows exist.
  oldButton->SetDlgCtrlID(0);
  auto* templates = GetControlTemplateCacheEntry(
      (JxProgramDir() + "/Bitmaps/jxgui.4.0/mainscreen/").c_str(), "jxgui4_0_controls.ini");
  ASSERT_NE(templates, nullptr);
  auto* record = templates->FindTemplateRecord<CJXUniButtonTemplate>("JXGUIButton");
  ASSERT_NE(record, nullptr);
  // A copy, so that the changes below do not reach the record in the template cache, which other
  // buttons are made from.
  CJXUniButtonTemplate t = *record;
  t.dwOptions |= JXB_OPT_CREATE | JXB_OPT_MOVEWINDOW;
  t.dwStyle = WS_CHILD | WS_VISIBLE;
  t.rcWindow = place;
  // One byte less than the field is offered, and strncpy fills the rest of that with zeros, so the
  // short label ends properly.
  std::strncpy(t.szText, "News", sizeof t.szText - 1);
  auto fresh = std::make_unique<CJX_UniButton>();
  ASSERT_TRUE(fresh->ApplyControlTemplate(bar, ID_NEWSFEED_BUTTON, &t));
  // The new button is attached while the old window still exists; the old one is destroyed only
  // after the control has let go of it.
  frame->AttachNewsFeed(bar);
  ASSERT_EQ(feed->GetButton(), fresh->m_hWnd);
  ::DestroyWindow(old);
  JxPumpMessages();
  ASSERT_NE(feed->Panel(), nullptr);
  EXPECT_EQ(feed->Panel()->FirstShownCategory(), kNewsKindOffers);
  ClickButton();
  EXPECT_TRUE(feed->Panel()->IsShown());
  RECT popup{};
  GetWindowRect(feed->Panel()->GetPopupWindow(), &popup);
  RECT now{};
  GetWindowRect(fresh->m_hWnd, &now);
  // The popup must hang from the new button, which shows that the panel no longer takes its place
  // from the old one.
  EXPECT_EQ(popup.top, now.bottom);
  CloseFrame();
  JxPumpMessages();
}

// Runs the parser alone on well-formed, broken and oversized texts, then on too many items. No
// frame is opened.
TEST_F(NewsFeedTest, FeedTextsAreReadSafely) {
  // The names a feed may use and the number each one stands for in the parsed item. A category not
  // listed here, such as "Elsewhere" below, gives 0.
  const std::vector<std::pair<std::string, int>> categories = {{"Offers", 7052}, {"Support", 7053}, {"Tips", 7054}};
  struct Case {
    const char* name;
    std::string feed;
    std::vector<NewsItem> items;
  };
  const std::string longTitle(1500, 'x');
  // An expected item lists id, title, text, address and category in this order. The id is the
  // guid, else the address, else the title, and a repeated id is dropped: the second "B" has
  // neither guid nor address, gets the id "B" again and does not appear twice.
  const Case cases[] = {
      {"entities, CDATA and mark-up", kFeed,
       {{"offer-1", "Spring offer: 30 titles & more", "Save on effects & music", "https://news.example/offer", 7052},
        {"tip-7", "Tip: trimming", "Drag the edge use \xE2\x80\x9CTrim\xE2\x80\x9D", "", 7054}}},
      {"identity from the address, then the title; the same item once",
       "<item><title>A</title><link>https://a.example/1</link></item><item><title>B</title></item>"
       "<item><title>B</title><category>Elsewhere</category></item>",
       {{"https://a.example/1", "A", "", "https://a.example/1", 0}, {"B", "B", "", "", 0}}},
      {"no title, no item; addresses with blanks or quotes are dropped",
       "<item><link>https://a.example/</link></item><item><title> </title></item>"
       "<item><title>C</title><link>https://a.example/x y</link></item>"
       "<item><title>D</title><link>https://a.example/\"x</link></item>",
       {{"C", "C", "", "", 0}, {"D", "D", "", "", 0}}},
      {"an item cut short ends the text; an unknown entity stays; a lone < stays",
       "<item><title>E &bogus; 1 < 2</title><description>open", {{"E &bogus; 1 < 2", "E &bogus; 1 < 2", "open", "", 0}}},
      {"a text longer than the limit is cut", "<item><title>" + longTitle + "</title></item>",
       {{std::string(kNewsMaxText, 'x'), std::string(kNewsMaxText, 'x'), "", "", 0}}},
      {"not a feed", "<html><body>itemless</body></html>", {}},
  };
  for (const Case& c : cases) {
    const std::vector<NewsItem> items = ParseNewsFeed(c.feed, categories);
    // A wrong count stops the test here, because the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(items.size(), c.items.size()) << c.name;
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].id, c.items[i].id) << c.name;
      EXPECT_EQ(items[i].title, c.items[i].title) << c.name;
      EXPECT_EQ(items[i].text, c.items[i].text) << c.name;
      EXPECT_EQ(items[i].address, c.items[i].address) << c.name;
      EXPECT_EQ(items[i].category, c.items[i].category) << c.name;
    }
  }
  std::string many;
  // The titles differ, since they also serve as ids and equal ones would be merged. That way the
  // 150 items meet the limit on the count and nothing else.
  for (int i = 0; i < 150; ++i) many += "<item><title>n" + std::to_string(i) + "</title></item>";
  EXPECT_EQ(ParseNewsFeed(many, categories).size(), kNewsMaxItems);
}

TEST_F(NewsFeedTest, OnlyAnHttpsAddressIsRead) {
  struct Case {
    std::string address;
    bool read;
  } const cases[] = {{"https://news.example/feed.rss", true}, {"HTTPS://news.example/f", true},
                     {"http://news.example/feed.rss", false}, {"https://", false},
                     {"https:///etc/passwd", false},          {"file:///etc/passwd", false},
                     {"https://news.example/a b", false},     {"", false}};
  for (const Case& c : cases) {
    // Cleared before the frame opens, since the request happens while it opens. A refused address
    // shows as an empty list: the service was not called at all.
    TheSource().asked.clear();
    UseFeedAddress(c.address);
    CMainFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr) << c.address;
    EXPECT_EQ(!TheSource().asked.empty(), c.read) << c.address;
    // Without a feed the button and its tip are still there.
    EXPECT_EQ(ButtonText(), c.read ? "News (2)" : "News") << c.address;
    CloseFrame();
    JxPumpMessages();
  }
}

// Hiding the button does not stop the reading: the feed is still fetched, its unseen items are
// counted, and an id the feed no longer contains leaves the seen list.
TEST_F(NewsFeedTest, TheSettingHidesTheButtonAndTheSeenListKeepsOnlyTheFeedsItems) {
  ProgramSettings.NewsFeedSettings = 1;
  ProgramSettings.NewsItems = {"gone-3", "offer-1"};
  UseFeedAddress("https://news.example/feed.rss");
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(Button(), nullptr);
  EXPECT_FALSE(IsWindowVisible(Button()));
  ASSERT_NE(frame->GetNewsFeed(), nullptr);
  EXPECT_FALSE(frame->GetNewsFeed()->IsEnabled());
  // Sent straight to the frame, as a hidden button cannot be clicked. The command must not open
  // the list either.
  SendMessage(FrameWindow(), WM_COMMAND, MAKEWPARAM(ID_NEWSFEED_BUTTON, BN_CLICKED), reinterpret_cast<LPARAM>(Button()));
  EXPECT_EQ(frame->GetNewsFeed()->GetItemWindow(), nullptr);
  EXPECT_EQ(ProgramSettings.NewsItems, std::vector<std::string>{"offer-1"});
  EXPECT_EQ(ButtonText(), "News (1)");
}

// The items have no category, so no headings stand between them and each row can be reached by
// simple arithmetic.
TEST_F(NewsFeedTest, ALongListScrollsWithTheWheelToItsLastItem) {
  std::string feed;
  for (int i = 0; i < 30; ++i)
    feed += "<item><title>Item " + std::to_string(i) + "</title><link>https://news.example/" + std::to_string(i) +
            "</link></item>";
  TheSource().text = feed;
  UseFeedAddress("https://news.example/feed.rss");
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  ClickButton();
  HWND list = frame->GetNewsFeed()->GetItemWindow();
  ASSERT_NE(list, nullptr);
  RECT client{};
  GetClientRect(list, &client);
  // The whole rows that fit under the title. A client height of 428, for example, gives (428 - 28)
  // / 40 = 10.
  const int fit = (client.bottom - 28) / 40;  // rows of 40 under the title row of 28
  ASSERT_LT(fit, 30) << "the list is shorter than its items";
  POINT centre{client.right / 2, client.bottom / 2};
  ClientToScreen(list, &centre);
  // A wheel notch is 120 and negative turns towards the end, so this is twenty notches at once.
  // The list has to stop at its last item.
  JxInputMouseWheel(centre, -120 * 20);  // well past the end
  JxPumpMessages();
  // The middle of the last whole row; with ten rows that is 28 + 9 * 40 + 20 = 408. After
  // scrolling to the end, item 29 must stand there.
  Click(list, POINT{60, 28 + (fit - 1) * 40 + 20});
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://news.example/29"});
  // Opened again, the list starts at its top.
  ClickButton();
  Click(list, POINT{60, 28 + 20});
  EXPECT_EQ(Opened().back(), "https://news.example/0");
}

TEST_F(NewsFeedTest, TheMouseOverTheButtonShowsItsTipWhenTipsAreOn) {
  UseFeedAddress("https://news.example/feed.rss");
  for (const bool tipsOn : {true, false}) {
    // Sets or clears only this bit and takes the others from the saved value, so the second round
    // does not depend on the first.
    ProgramSettings.Flags2 = tipsOn ? (savedFlags2_ | 0x8) : (savedFlags2_ & ~0x8u);
    CMainFrame* frame = OpenFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetToolTip(), nullptr);
    // The program's loop hands every message to the frame before it goes out.
    CWinApp app("jxstudio");
    app.m_pMainWnd = frame;
    // A small message loop like the program's: a message that PreTranslateMessage takes for itself
    // is not dispatched again. JxPumpMessages alone would not go through the application object,
    // so the frame would not see the mouse messages in advance.
    auto pump = [&app] {
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!app.PreTranslateMessage(&msg)) {
          TranslateMessage(&msg);
          DispatchMessage(&msg);
        }
      JxPumpMessages();
    };
    HWND tip = frame->GetToolTip()->m_hWnd;
    RECT r{};
    GetWindowRect(Button(), &r);
    JxInputMouseMove(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    pump();
    // IsWindowVisible returns a BOOL; the comparison makes it a bool that can be set against
    // tipsOn.
    EXPECT_EQ(IsWindowVisible(tip) != FALSE, tipsOn);
    RECT t{};
    GetWindowRect(tip, &t);
    if (tipsOn) {
      EXPECT_GE(t.top, r.bottom) << "below the button";
    }
    // The pointer leaves the button, so the tip has to go. This also gives the next move onto the
    // button a fresh start.
    JxInputMouseMove(POINT{500, 400});
    pump();
    EXPECT_FALSE(IsWindowVisible(tip));
    // With the list open below the button, the tip would lie over its first
    // line and repeat it: it stays away.
    ClickButton();
    pump();
    HWND list = frame->GetNewsFeed() ? frame->GetNewsFeed()->GetItemWindow() : nullptr;
    ASSERT_TRUE(list && IsWindowVisible(list));
    JxInputMouseMove(POINT{500, 400});
    pump();
    JxInputMouseMove(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    pump();
    EXPECT_FALSE(IsWindowVisible(tip)) << "the list is open";
    // The application object must not keep pointing at a frame that is about to be closed.
    app.m_pMainWnd = nullptr;
    CloseFrame();
    JxPumpMessages();
  }
}

TEST_F(NewsFeedTest, ABarThatRebuiltItsChildrenHandsTheNewButtonOver) {
  UseFeedAddress("https://news.example/feed.rss");
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  CJX_NewsFeedControl* feed = frame->GetNewsFeed();
  ASSERT_NE(feed, nullptr);
  CWnd* bar = CWnd::FromHandle(GetParent(Button()));
  // A bar without a news button, and no bar, change nothing.
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, "Static", "", WS_CHILD, RECT{0, 0, 10, 10}, frame, 4711));
  // Neither call finds a news button, so the control has to stay with the one it has.
  frame->AttachNewsFeed(&other);
  frame->AttachNewsFeed(nullptr);
  EXPECT_EQ(feed->GetButton(), Button());
  // The bar's button again, now with the setting that hides it.
  ProgramSettings.NewsFeedSettings = 1;
  // A marker text: if the label reads "News (2)" afterwards, attaching has really written it
  // again.
  SetWindowText(Button(), "stale");
  frame->AttachNewsFeed(bar);
  EXPECT_EQ(feed->GetButton(), Button());
  EXPECT_EQ(ButtonText(), "News (2)");
  EXPECT_FALSE(IsWindowVisible(Button()));
  EXPECT_FALSE(feed->IsEnabled());
  // The window is a child of the frame, but its object is a local of this test. It is destroyed
  // here, before the object goes out of scope and before the frame is closed.
  other.DestroyWindow();
}

TEST_F(NewsFeedTest, TheFeedIsReadAgainWhenTheServicesSaySoAndTheButtonAfterFiveMinutes) {
  UseFeedAddress("https://news.example/feed.rss");
  JxUseManualClock(true);
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(frame, nullptr);
  // Changed after the first reading, so a count of one can only come from fetching the feed again.
  TheSource().text = "<item><title>Only one</title><guid>one</guid></item>";
  // Two messages that lead to the same refresh: the feed's own, and the general notification of
  // the services with kind 4.
  for (const auto& [message, kind] : {std::pair<UINT, WPARAM>{kMsgNewsFeedRefresh, 0}, {kMsgOnlineServicesNotify, 4}}) {
    TheSource().asked.clear();
    SetWindowText(Button(), "stale");
    PostMessage(FrameWindow(), message, kind, 0);
    JxPumpMessages();
    EXPECT_EQ(TheSource().asked.size(), 1u) << message;
    EXPECT_EQ(ButtonText(), "News (1)") << message;
  }
  // Whether there is news, as the services ask for it (bit 2, bits 0 and 1).
  ScriptedRequesters requesters;
  // Both values have bits 1 and 2 set and differ in bit 0: 0x7 reports new messages, 0x6 reports
  // none.
  for (const auto& [flags, text] :
       {std::pair<LPARAM, const char*>{0x7, "Your News Center has been updated."}, {0x6, "No new messages."}}) {
    requesters.Clear();
    // Sent, not posted, so the requester has already been shown when the call returns.
    SendMessage(FrameWindow(), kMsgOnlineServicesNotify, 5, flags);
    ASSERT_EQ(requesters.Shown().size(), 1u) << flags;
    EXPECT_EQ(requesters.Shown()[0].text.rfind(text, 0), 0u) << requesters.Shown()[0].text;
  }
  // Five minutes after the frame was made, once.
  SetWindowText(Button(), "stale");
  // The manual clock has stood still since the frame opened, so this is one second before the five
  // minutes are up, and the marker text must survive it.
  JxAdvanceClock(299000);
  JxPumpMessages();
  EXPECT_EQ(ButtonText(), "stale");
  JxAdvanceClock(1000);
  JxPumpMessages();
  EXPECT_EQ(ButtonText(), "News (1)");
  SetWindowText(Button(), "stale");
  // Another five minutes pass and the marker stays, which shows that the timer does not repeat.
  JxAdvanceClock(300000);
  JxPumpMessages();
  EXPECT_EQ(ButtonText(), "stale");
  JxUseManualClock(false);
}

// Without option bit 5 the control tells its listeners what the host
// message would have said; without bit 0 there is no panel.
class HostListener : public CJX_NewsFeedControlListener {
 public:
  void OnMessageOpened(CJX_Sender*, const NewsFeedOpenedMessage* message) override {
    // Kept as text so that the order and contents of the calls can be compared in one go; -1
    // stands for a call without a message.
    events.push_back("opened " + std::to_string(message ? message->kind : -1));
  }
  void OnHelp(CJX_Sender*, int helpContext) override { events.push_back("help " + std::to_string(helpContext)); }
  void OnUpdateRequested(CJX_Sender*) override { events.push_back("update"); }
  void OnDeliveryProcessed(CJX_Sender*, int flags) override { events.push_back("delivered " + std::to_string(flags)); }
  std::vector<std::string> events;
};

// Works on the control without a main frame, so it makes its own presenter, screen, owner window
// and button. The first control shows the missing panel, the second the calls to the listener.
TEST(NewsFeedControlOptions, WithoutBit5TheListenersHearAndWithoutBit0ThereIsNoPanel) {
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 300, 100, 900, 600, nullptr,
                             nullptr));
  const std::string folder = JxProgramDir() + "/Bitmaps/jxgui.4.0/mainscreen/";
  auto* record =
      GetControlTemplateCacheEntry(folder.c_str(), "jxgui4_0_controls.ini")->FindTemplateRecord<CJXUniButtonTemplate>("JXGUIButton");
  ASSERT_NE(record, nullptr);
  CJXUniButtonTemplate t = *record;
  t.dwOptions |= JXB_OPT_CREATE | JXB_OPT_MOVEWINDOW;
  t.dwStyle = WS_CHILD | WS_VISIBLE;
  t.rcWindow = RECT{500, 9, 584, 31};
  std::strncpy(t.szText, "News", sizeof t.szText - 1);
  CJX_UniButton button;
  ASSERT_TRUE(button.ApplyControlTemplate(&owner, ID_NEWSFEED_BUTTON, &t));
  // The control gets a pointer to this list, so it is declared before the controls and outlives
  // them.
  std::vector<std::string> seen;
  // Both controls get the same parameters except for the option bits, so a difference between them
  // comes from those bits.
  auto params = [&](int style) {
    NewsFeedParams p;
    p.button = button.GetSafeHwnd();
    p.owner = owner.GetSafeHwnd();
    p.title = "News";
    p.skinFolder = folder;
    p.skinFile = "NewsFeedControlDlg.ini";
    p.seenItems = &seen;
    p.style = style;
    return p;
  };
  {
    // Lives in its own block so that it is gone before the next control uses the same button.
    CJX_NewsFeedControl listed;
    INewsFeedControl& control = listed;
    EXPECT_TRUE(control.Init(params(kNewsFeedOptionApplyReadIds)));
    EXPECT_EQ(listed.Panel(), nullptr);
  }
  CJX_NewsFeedControl feed;
  INewsFeedControl& control = feed;
  HostListener host;
  // Added before Init, so no event can be missed. The listener is declared after the control and
  // would go first, which is why it is removed at the end.
  feed.AddListener(&host);
  ASSERT_TRUE(control.Init(params(kNewsFeedOptionTextPanel | kNewsFeedOptionApplyReadIds)));
  CJX_NewsFeedPanel* panel = feed.Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(control.AttachToButton(&button));
  std::string tip;
  // False means that there is nothing unread; the text is filled in all the same.
  EXPECT_FALSE(control.GetTooltipText(tip)) << "nothing unread";
  EXPECT_EQ(tip, "No new messages.");
  // Opens the panel with Show and not with a click on the button, waits for the fade and presses
  // the control in its middle.
  auto press = [&](int id) {
    if (!panel->IsShown()) panel->Show(true);
    auto* fading = dynamic_cast<CJX_DropDownDialog*>(CWnd::FromHandlePermanent(panel->GetPopupWindow()));
    ASSERT_NE(fading, nullptr);
    ASSERT_TRUE(jxtest::WaitFor("the panel faded in", [&] { return fading->GetAlpha() >= 250; }, {},
                                [] { JxPumpMessages(); }));
    HWND control = GetDlgItem(panel->GetPanelWindow(), id);
    RECT r{};
    GetClientRect(control, &r);
    JxClickClient(control, POINT{r.right / 2, r.bottom / 2});
    JxPumpMessages();
  };
  press(kNewsPanelHelp);
  press(kNewsPanelUpdate);
  // A delivery of new messages after the user's request.
  feed.OnSynchronized(nullptr, 2, true, true);
  // The order counts as well: help, the update request, then the delivery. Its 7 has bits 0, 1 and
  // 2 set, the same value with which the services report new messages to the frame.
  EXPECT_EQ(host.events, (std::vector<std::string>{"help 7051", "update", "delivered 7"}));
  MSG msg{};
  EXPECT_FALSE(PeekMessage(&msg, owner.GetSafeHwnd(), kNewsFeedNotifyMessage, kNewsFeedNotifyMessage, PM_REMOVE))
      << "the owner is not posted to";
  control.SetButtonText(kNewsKindTips);
  EXPECT_STREQ(button.GetText(), "Tips");
  control.Enable(false);
  // A control that is switched off refuses to refresh.
  EXPECT_FALSE(control.Refresh(1));
  // The listener is taken off before it goes out of scope, and the button is destroyed before the
  // window it is a child of.
  feed.RemoveListener(&host);
  button.DestroyWindow();
  owner.DestroyWindow();
}

}  // namespace
