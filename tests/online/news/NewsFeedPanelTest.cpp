// The news panel below the main screen's "News" button, as its user meets
// it: a press on the button opens the panel below it; each category button
// shows the first unread message of its category, the buttons with one are
// stacked without gaps and the panel takes their height, the description
// stands in their place when nothing is unread; the panel's buttons become
// its events; the host button names a category.
#include "online/news/NewsFeedPanel.h"

#include "core/settings/ShellHelpers.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/button/UniButtonFlags.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "online/news/NewsFeedItemsCollection.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Folders.h"
#include "support/Deadline.h"
#include "support/SkinnedControlPixels.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

struct Message {
  int32_t kind;
  int32_t id;
  const char* title;
  bool read;
};

class NewsPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    ASSERT_TRUE(owner_.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 300, 100, 900, 600, nullptr,
                                nullptr));
    auto* templates = GetControlTemplateCacheEntry(Folder().c_str(), "jxgui4_0_controls.ini");
    ASSERT_NE(templates, nullptr);
    auto* record = templates->FindTemplateRecord<CJXUniButtonTemplate>("JXGUIButton");
    ASSERT_NE(record, nullptr);
    CJXUniButtonTemplate t = *record;
    t.dwOptions |= JXB_OPT_CREATE | JXB_OPT_MOVEWINDOW;
    t.dwStyle = WS_CHILD | WS_VISIBLE;
    t.rcWindow = RECT{500, 9, 584, 31};  // (800, 109) - (884, 131) on the screen
    std::strncpy(t.szText, "News", sizeof t.szText - 1);
    ASSERT_TRUE(button_.ApplyControlTemplate(&owner_, 7055, &t));
    JxPumpMessages();
  }
  void TearDown() override {
    panel_.reset();
    button_.DestroyWindow();
    owner_.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  static std::string Folder() { return JxProgramDir() + "/Bitmaps/jxgui.4.0/mainscreen/"; }
  void MakePanel() {
    panel_ = std::make_unique<CJX_NewsFeedPanel>();
    ASSERT_TRUE(panel_->Create(&owner_, &button_, Folder(), "NewsFeedControlDlg.ini", kNewsPanelTemplate,
                               [this](int event) { events_.push_back(event); }));
  }
  void Fill(const std::vector<Message>& messages) {
    items_.RemoveAll();
    for (const Message& m : messages) {
      auto* item = new CJX_NewsFeedItem;
      item->SetKind(m.kind);
      item->SetId(m.id);
      item->SetTitle(m.title);
      item->SetText(std::string("About ") + m.title);
      item->SetRead(m.read);
      items_.Add(item);
    }
  }
  HWND Control(int id) const { return ::GetDlgItem(panel_->GetPanelWindow(), id); }
  // Shown in the panel, open or not.
  bool Shown(int id) const { return (::GetWindowLong(Control(id), GWL_STYLE) & WS_VISIBLE) != 0; }
  RECT Rect(int id) const {
    RECT r{};
    ::GetWindowRect(Control(id), &r);
    ::MapWindowPoints(nullptr, panel_->GetPanelWindow(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  std::string Text(int id) const {
    auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(Control(id)));
    return button && button->GetText() ? button->GetText() : "";
  }
  void Click(HWND window) {
    RECT r{};
    ::GetClientRect(window, &r);
    JxClickClient(window, POINT{r.right / 2, r.bottom / 2});
    JxPumpMessages();
  }

  CWnd owner_;
  CJX_UniButton button_;
  std::unique_ptr<CJX_NewsFeedPanel> panel_;
  CJX_NewsFeedItemsCollection items_;
  std::vector<int> events_;
};

TEST_F(NewsPanel, EachCategoryButtonShowsItsFirstUnreadMessageAndTheShownOnesStackWithoutGaps) {
  MakePanel();
  const RECT offersAtFirst = Rect(kNewsPanelOffers), updateAtFirst = Rect(kNewsPanelUpdate);
  const RECT tipsAtFirst = Rect(kNewsPanelTips);
  RECT panelAtFirst{};
  ::GetClientRect(panel_->GetPanelWindow(), &panelAtFirst);
  Fill({{kNewsKindOffers, 1, "Old offer", true},
        {kNewsKindTips, 2, "Trim faster", false},
        {kNewsKindOffers, 3, "Spring sale", false},
        {kNewsKindOffers, 4, "Later sale", false},
        {kNewsKindTips, 5, "Another tip", false}});
  EXPECT_EQ(panel_->Produce(&items_), kNewsKindOffers);
  EXPECT_TRUE(panel_->HasContent());
  EXPECT_TRUE(Shown(kNewsPanelOffers));
  EXPECT_FALSE(Shown(kNewsPanelSupport));
  EXPECT_TRUE(Shown(kNewsPanelTips));
  EXPECT_FALSE(Shown(kNewsPanelDescription));
  EXPECT_EQ(Text(kNewsPanelOffers), "Spring sale\nAbout Spring sale");
  EXPECT_EQ(Text(kNewsPanelTips), "Trim faster\nAbout Trim faster");
  // Tips moves up into the place of the support button, which has nothing.
  const RECT offers = Rect(kNewsPanelOffers), tips = Rect(kNewsPanelTips), update = Rect(kNewsPanelUpdate);
  EXPECT_EQ(offers.left, offersAtFirst.left);
  EXPECT_EQ(offers.top, offersAtFirst.top);
  EXPECT_EQ(tips.top, offers.bottom);
  EXPECT_EQ(tips.left, offers.left);
  EXPECT_EQ(tips.right - tips.left, offers.right - offers.left);
  EXPECT_EQ(update.top - tips.bottom, updateAtFirst.top - tipsAtFirst.bottom);
  RECT client{};
  ::GetClientRect(panel_->GetPanelWindow(), &client);
  EXPECT_EQ(client.bottom - update.bottom, panelAtFirst.bottom - updateAtFirst.bottom);
  EXPECT_LT(client.bottom, panelAtFirst.bottom);
  // The pop-up holds the panel.
  RECT popup{}, panel{};
  ::GetWindowRect(panel_->GetPopupWindow(), &popup);
  ::GetWindowRect(panel_->GetPanelWindow(), &panel);
  EXPECT_EQ(popup.bottom - popup.top, panel.bottom - panel.top);

  // Read marks change what the buttons show the next time.
  items_.FindById(3)->SetRead(true);
  panel_->Produce(&items_);
  EXPECT_EQ(Text(kNewsPanelOffers), "Later sale\nAbout Later sale");
}

// "Update" stood on a black row: its template place was a row taller than
// the button picture.
TEST_F(NewsPanel, TheUpdateButtonStandsOnNoBlackBand) {
  MakePanel();
  Fill({{kNewsKindTips, 1, "Trim faster", false}});
  panel_->Produce(&items_);
  // The user presses the "News" button.
  const POINT press{840, 120};
  JxInputMouseMove(press);
  JxInputMouseButton(press, VK_LBUTTON, true);
  JxPumpMessages();
  JxInputMouseButton(press, VK_LBUTTON, false);
  JxPumpMessages();
  ASSERT_TRUE(panel_->IsShown());
  HWND window = panel_->GetPanelWindow();
  const QImage image = jxtest::RepaintedWindow(window);
  const std::vector<int> looked = jxtest::ExpectNoBareBlackRowInTheSkinnedControls(window, image);
  EXPECT_NE(looked.end(), std::find(looked.begin(), looked.end(), kNewsPanelUpdate));
  // The caption band's help button keeps to the band's height.
  jxtest::ExpectEachSkinnedPushButtonShowsItsLowerEdge(window, image, {kNewsPanelHelp});
}

TEST_F(NewsPanel, ALongMessageMakesItsButtonTallerAndOneTooLongForItEndsAfterAWholeWord) {
  MakePanel();
  const RECT offersAtFirst = Rect(kNewsPanelOffers), supportAtFirst = Rect(kNewsPanelSupport);
  std::string words, accents;
  for (int i = 0; i < 120; ++i) words += "word" + std::to_string(i) + " ";
  for (int i = 0; i < 200; ++i) accents += "\xc3\xbc";  // one word of 200 u-umlauts, 400 bytes
  const std::string medium = "Thirty title animations at half price, with the new menu backgrounds for your discs";
  items_.RemoveAll();
  const struct {
    int32_t kind;
    std::string text;
  } messages[] = {{kNewsKindOffers, medium}, {kNewsKindSupport, words}, {kNewsKindTips, accents}};
  for (const auto& m : messages) {
    auto* item = new CJX_NewsFeedItem;
    item->SetKind(m.kind);
    item->SetId(m.kind);
    item->SetTitle("Title");
    item->SetText(m.text);
    items_.Add(item);
  }
  panel_->Produce(&items_);
  const RECT offers = Rect(kNewsPanelOffers), support = Rect(kNewsPanelSupport), tips = Rect(kNewsPanelTips);
  // The text that wraps onto more lines than the template holds takes them.
  EXPECT_EQ(Text(kNewsPanelOffers), "Title\n" + medium);
  EXPECT_GT(offers.bottom - offers.top, offersAtFirst.bottom - offersAtFirst.top);
  // Each shown button holds its whole text at its width, and they still stack.
  auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(Control(kNewsPanelOffers)));
  ASSERT_NE(button, nullptr);
  const RECT& offsets = button->GetTextOffsets();
  HDC dc = ::GetDC(Control(kNewsPanelOffers));
  HGDIOBJ old = ::SelectObject(dc, button->GetFont(JXB_FONT_STANDARD));
  for (int id : {kNewsPanelOffers, kNewsPanelSupport, kNewsPanelTips}) {
    SCOPED_TRACE(id);
    const std::string text = Text(id);
    const RECT r = Rect(id);
    RECT calc{0, 0, r.right - r.left - offsets.left - offsets.right, 0};
    ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_LE(calc.bottom + offsets.top + offsets.bottom, r.bottom - r.top);
    EXPECT_LE(r.bottom - r.top, kNewsPanelMaxButtonHeight);
    EXPECT_LE(text.size(), static_cast<size_t>(CJX_UniButton::kTextMax));
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(Control(kNewsPanelOffers), dc);
  EXPECT_EQ(support.top, offers.bottom);
  EXPECT_EQ(tips.top, support.bottom);
  // A grown button's ground reaches down to its lower edge, as at its first height.
  panel_->Show(true);
  auto* fading = dynamic_cast<CJX_DropDownDialog*>(CWnd::FromHandlePermanent(panel_->GetPopupWindow()));
  ASSERT_NE(fading, nullptr);
  ASSERT_TRUE(jxtest::WaitFor("the panel faded in", [&] { return fading->GetAlpha() >= 250; }, {},
                              [] { JxPumpMessages(); }));
  const QImage grown = JxReadWindowPixels(Control(kNewsPanelSupport));
  ASSERT_FALSE(grown.isNull());
  for (int y : {grown.height() / 2, grown.height() - 5}) {
    const QColor c = grown.pixelColor(grown.width() / 2, y);
    EXPECT_GT(c.red() + c.green() + c.blue(), 90) << y;
  }
  // The long one ends after its last whole word that fits, with "...".
  const std::string cut = Text(kNewsPanelSupport);
  ASSERT_GT(cut.size(), 10u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  const std::string kept = cut.substr(0, cut.size() - 3);
  EXPECT_EQ(("Title\n" + words).compare(0, kept.size(), kept), 0);
  EXPECT_EQ(("Title\n" + words)[kept.size()], ' ');
  // One word too long for the button is cut between two characters, never inside one.
  const std::string umlauts = Text(kNewsPanelTips);
  ASSERT_GT(umlauts.size(), 10u);
  EXPECT_EQ(umlauts.substr(umlauts.size() - 3), "...");
  EXPECT_EQ((umlauts.size() - 3 - std::string("Title\n").size()) % 2, 0u);
  // Read, the long messages leave their buttons at the template's height again.
  items_.FindById(kNewsKindOffers)->SetRead(true);
  items_.FindById(kNewsKindSupport)->SetRead(true);
  items_.FindById(kNewsKindTips)->SetRead(true);
  auto* next = new CJX_NewsFeedItem;
  next->SetKind(kNewsKindSupport);
  next->SetId(9);
  next->SetTitle("Short");
  items_.Add(next);
  panel_->Produce(&items_);
  EXPECT_EQ(Rect(kNewsPanelSupport).bottom - Rect(kNewsPanelSupport).top, supportAtFirst.bottom - supportAtFirst.top);
}

TEST_F(NewsPanel, TheFirstShownCategoryDecidesAndWithoutUnreadNewsTheDescriptionStandsInTheirPlace) {
  MakePanel();
  const RECT offersAtFirst = Rect(kNewsPanelOffers);
  struct Case {
    std::vector<Message> messages;
    int first;
    int top;  // the button that comes first, at the offers button's place
  };
  const Case cases[] = {
      {{{kNewsKindTips, 1, "Tip", false}, {kNewsKindSupport, 2, "Fix", false}}, kNewsKindSupport, kNewsPanelSupport},
      {{{kNewsKindTips, 1, "Tip", false}}, kNewsKindTips, kNewsPanelTips},
      {{{kNewsKindOffers, 1, "Sale", true}, {kNewsKindSupport, 2, "Fix", false}}, kNewsKindSupport, kNewsPanelSupport},
      {{{kNewsKindOffers, 1, "Sale", true}, {7, 2, "Unknown kind", false}}, kNewsCategoryNone, kNewsPanelDescription},
      {{}, kNewsCategoryNone, kNewsPanelDescription},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    Fill(c.messages);
    EXPECT_EQ(panel_->Produce(&items_), c.first);
    EXPECT_EQ(panel_->HasContent(), c.first != kNewsCategoryNone);
    EXPECT_TRUE(Shown(c.top));
    EXPECT_EQ(Rect(c.top).top, offersAtFirst.top);
    EXPECT_EQ(Rect(c.top).left, offersAtFirst.left);
    EXPECT_EQ(Shown(kNewsPanelDescription), c.first == kNewsCategoryNone);
    EXPECT_GT(Rect(kNewsPanelUpdate).top, Rect(c.top).bottom - 1);
  }
}

TEST_F(NewsPanel, APressOnTheNewsButtonOpensThePanelBelowItAndItsButtonsBecomeEvents) {
  MakePanel();
  Fill({{kNewsKindOffers, 1, "Sale", false}, {kNewsKindSupport, 2, "Fix", false}, {kNewsKindTips, 3, "Tip", false}});
  panel_->Produce(&items_);
  EXPECT_FALSE(panel_->IsShown());
  const POINT press{840, 120};
  JxInputMouseMove(press);
  JxInputMouseButton(press, VK_LBUTTON, true);
  JxPumpMessages();
  JxInputMouseButton(press, VK_LBUTTON, false);
  JxPumpMessages();
  ASSERT_TRUE(panel_->IsShown());
  // Below the button, their right edges in line.
  RECT button{}, popup{};
  ::GetWindowRect(button_.GetSafeHwnd(), &button);
  ::GetWindowRect(panel_->GetPopupWindow(), &popup);
  EXPECT_EQ(popup.top, button.bottom);
  EXPECT_EQ(popup.right, button.right);

  const struct {
    int control, event;
  } presses[] = {{kNewsPanelOffers, CJX_NewsFeedPanel::kEventOffers},
                 {kNewsPanelSupport, CJX_NewsFeedPanel::kEventSupport},
                 {kNewsPanelTips, CJX_NewsFeedPanel::kEventTips},
                 {kNewsPanelHelp, CJX_NewsFeedPanel::kEventHelp},
                 {kNewsPanelUpdate, CJX_NewsFeedPanel::kEventUpdate}};
  auto* fading = dynamic_cast<CJX_DropDownDialog*>(CWnd::FromHandlePermanent(panel_->GetPopupWindow()));
  ASSERT_NE(fading, nullptr);
  for (const auto& p : presses) {
    SCOPED_TRACE(p.control);
    events_.clear();
    if (!panel_->IsShown()) panel_->Show(true);
    // The panel fades in; a click goes through it until it is there.
    ASSERT_TRUE(jxtest::WaitFor("the panel faded in", [&] { return fading->GetAlpha() >= 250; }, {},
                                [] { JxPumpMessages(); }));
    Click(Control(p.control));
    EXPECT_EQ(events_, std::vector<int>{p.event});
  }
}

TEST_F(NewsPanel, TheButtonOutlivesThePanelAndItsPressesThenOpenNothing) {
  MakePanel();
  panel_.reset();
  // The windows shown before the press (the owner, and what the program
  // keeps shown for its whole run, such as the video helpers parked off
  // the screen): the press shows no other.
  auto shown = [] {
    std::set<HWND> windows;
    for (HWND h = ::GetTopWindow(nullptr); h; h = ::GetWindow(h, GW_HWNDNEXT))
      if (::IsWindowVisible(h)) windows.insert(h);
    return windows;
  };
  const std::set<HWND> before = shown();
  const POINT press{840, 120};
  JxInputMouseMove(press);
  JxInputMouseButton(press, VK_LBUTTON, true);
  JxPumpMessages();
  JxInputMouseButton(press, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_EQ(shown(), before);
  EXPECT_TRUE(events_.empty());
}

TEST_F(NewsPanel, WithoutItsSkinThereIsNoPanel) {
  CJX_NewsFeedPanel panel;
  EXPECT_FALSE(panel.Create(&owner_, &button_, Folder(), "NoSuchSkin.ini", kNewsPanelTemplate, nullptr));
  EXPECT_FALSE(panel.IsCreated());
  EXPECT_EQ(panel.Produce(nullptr), kNewsCategoryNone);
  EXPECT_FALSE(panel.IsShown());
  CJX_NewsFeedPanel withoutButton;
  EXPECT_FALSE(withoutButton.Create(&owner_, nullptr, Folder(), "NewsFeedControlDlg.ini", kNewsPanelTemplate, nullptr));
}

TEST_F(NewsPanel, TheHostButtonNamesTheFirstShownCategory) {
  const struct {
    int category;
    bool content;
    const char* text;
  } cases[] = {{kNewsKindOffers, true, "Offers"}, {kNewsKindTips, true, "Tips"}, {kNewsKindSupport, true, "Support"},
               {kNewsCategoryNone, true, "News"}, {kNewsCategoryNone, false, ""},    {9, true, "News"}};
  for (const auto& c : cases) {
    SetNewsButtonText(&button_, c.category, c.content, "News");
    EXPECT_STREQ(button_.GetText(), c.text) << c.category << " " << c.content;
  }
  SetNewsButtonText(nullptr, kNewsKindOffers, true, "News");  // nothing to name
}

// The most saturated colour drawn in the middle of a button's lower rows,
// where the skin marks a category.
QColor LowerEdge(HWND button) {
  const QImage picture = JxReadWindowPixels(button);
  QColor best;
  for (int y = std::max(0, picture.height() - 8); y < picture.height(); ++y) {
    const QColor c = picture.pixelColor(picture.width() / 2, y);
    if (!best.isValid() || c.hsvSaturation() > best.hsvSaturation()) best = c;
  }
  return best;
}
bool Bluish(const QColor& c) { return c.blue() > c.red() + 60 && c.blue() > c.green() + 30; }
bool Greenish(const QColor& c) { return c.green() > c.red() + 50 && c.green() > c.blue() + 50; }

TEST_F(NewsPanel, TheHostButtonAndThePanelsFirstButtonWearTheirCategorysPictures) {
  MakePanel();
  ASSERT_NE(panel_->StatePictures(), nullptr);
  const QColor plain = LowerEdge(button_.GetSafeHwnd());
  const struct {
    int category;
    const char* text;
    bool (*marked)(const QColor&);
  } cases[] = {{kNewsKindSupport, "Support", Bluish},
               {kNewsKindTips, "Tips", Greenish},
               {kNewsKindOffers, "Offers", nullptr},
               {kNewsCategoryNone, "News", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    panel_->SetButtonText(c.category, true, "News");
    EXPECT_STREQ(button_.GetText(), c.text);
    const QColor edge = LowerEdge(button_.GetSafeHwnd());
    if (c.marked)
      EXPECT_TRUE(c.marked(edge)) << edge.name().toStdString();
    else
      EXPECT_FALSE(Bluish(edge) || Greenish(edge)) << edge.name().toStdString();
  }
  EXPECT_FALSE(Bluish(plain) || Greenish(plain));

  // In the panel only the first shown category button wears its pictures.
  Fill({{kNewsKindTips, 1, "Tip", false}, {kNewsKindSupport, 2, "Fix", false}});
  panel_->Produce(&items_);
  panel_->Show(true);
  auto* fading = dynamic_cast<CJX_DropDownDialog*>(CWnd::FromHandlePermanent(panel_->GetPopupWindow()));
  ASSERT_NE(fading, nullptr);
  ASSERT_TRUE(jxtest::WaitFor("the panel faded in", [&] { return fading->GetAlpha() >= 250; }, {},
                              [] { JxPumpMessages(); }));
  EXPECT_TRUE(Bluish(LowerEdge(Control(kNewsPanelSupport))));
  EXPECT_FALSE(Greenish(LowerEdge(Control(kNewsPanelTips))));
  // Once the support note is read the tips come first, and the support button is plain again.
  Fill({{kNewsKindTips, 1, "Tip", false}, {kNewsKindSupport, 2, "Fix", true}, {kNewsKindOffers, 3, "Sale", true}});
  panel_->Produce(&items_);
  JxPumpMessages();
  EXPECT_TRUE(Greenish(LowerEdge(Control(kNewsPanelTips))));
  Fill({{kNewsKindTips, 1, "Tip", false}, {kNewsKindSupport, 2, "Fix", false}, {kNewsKindOffers, 3, "Sale", false}});
  panel_->Produce(&items_);
  JxPumpMessages();
  const QColor offers = LowerEdge(Control(kNewsPanelOffers)), support = LowerEdge(Control(kNewsPanelSupport)),
               tips = LowerEdge(Control(kNewsPanelTips));
  EXPECT_FALSE(Bluish(support) || Greenish(support)) << support.name().toStdString();
  EXPECT_FALSE(Bluish(tips) || Greenish(tips)) << tips.name().toStdString();
  EXPECT_FALSE(Bluish(offers) || Greenish(offers));
}

// A skin whose category pictures are not true-colour keeps the buttons' own
// pictures: the buttons could not stretch it and would go black.
TEST_F(NewsPanel, CategoryPicturesThatAreNotTrueColourAreLeftAlone) {
  namespace fs = std::filesystem;
  const fs::path real = fs::path(Folder()).parent_path().parent_path();  // .../jxgui.4.0
  const fs::path skin = fs::path(JxHomeDir()) / "skin" / "jxgui.4.0";
  fs::create_directories(skin / "mainscreen");
  for (const auto& entry : fs::directory_iterator(real))
    if (entry.path().filename() != "mainscreen") fs::create_symlink(entry.path(), skin / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(real / "mainscreen"))
    if (entry.path().filename() != kNewsStatePicturesFile)
      fs::create_symlink(entry.path(), skin / "mainscreen" / entry.path().filename());
  // Six 48 by 22 faces in 8 bits, all of one colour.
  {
    const int width = 48 * 6, height = 22, stride = (width + 3) & ~3;
    std::string bmp(14 + 40 + 256 * 4 + static_cast<size_t>(stride) * height, '\0');
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bmp[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&bmp[at], &v, 2); };
    bmp[0] = 'B', bmp[1] = 'M';
    put32(2, static_cast<uint32_t>(bmp.size()));
    put32(10, 14 + 40 + 256 * 4);
    put32(14, 40), put32(18, width), put32(22, height), put16(26, 1), put16(28, 8);
    put32(46, 256);
    bmp[54] = static_cast<char>(200), bmp[55] = static_cast<char>(80), bmp[56] = static_cast<char>(40);
    std::ofstream(skin / "mainscreen" / kNewsStatePicturesFile, std::ios::binary) << bmp;
  }
  const QColor before = LowerEdge(button_.GetSafeHwnd());
  CJX_NewsFeedPanel panel;
  ASSERT_TRUE(panel.Create(&owner_, &button_, (skin / "mainscreen").string() + "/", "NewsFeedControlDlg.ini",
                           kNewsPanelTemplate, nullptr));
  EXPECT_EQ(panel.StatePictures(), nullptr);
  panel.SetButtonText(kNewsKindSupport, true, "News");
  EXPECT_STREQ(button_.GetText(), "Support");
  EXPECT_EQ(LowerEdge(button_.GetSafeHwnd()), before);
}

}  // namespace

// "Update" stood on the panel's bottom frame with no margin below it: it
// keeps the margins its template gives it, above to the last message and
// below to the panel's edge, at its picture's height in the middle of its
// template place.
TEST_F(NewsPanel, TheUpdateButtonKeepsItsTemplatesMarginsAboveAndBelow) {
  MakePanel();
  HWND window = panel_->GetPanelWindow();
  // The template's places, in dialog units: the tips button ends at 106, the
  // update button stands from 112 to 126, the panel ends at 132.
  RECT lastEnd{0, 0, 0, 106}, place{6, 112, 76, 126}, panelEnd{0, 0, 0, 132};
  ASSERT_TRUE(MapDialogRect(window, &lastEnd));
  ASSERT_TRUE(MapDialogRect(window, &place));
  ASSERT_TRUE(MapDialogRect(window, &panelEnd));
  const int templateAbove = place.top - lastEnd.bottom, templateBelow = panelEnd.bottom - place.bottom;
  ASSERT_GT(templateBelow, 4);
  struct Case {
    const char* name;
    std::vector<Message> messages;
    int last;
  };
  const Case cases[] = {
      {"one tip", {{kNewsKindTips, 1, "Trim faster", false}}, kNewsPanelTips},
      {"offers and support",
       {{kNewsKindOffers, 1, "Spring sale", false}, {kNewsKindSupport, 2, "New version", false}},
       kNewsPanelSupport},
      {"nothing unread", {{kNewsKindTips, 1, "Trim faster", true}}, kNewsPanelDescription},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(c.messages);
    panel_->Produce(&items_);
    RECT client{};
    ::GetClientRect(window, &client);
    const RECT update = Rect(kNewsPanelUpdate), last = Rect(c.last);
    // Dialog units round to whole pixels, and the picture stands in the
    // middle of its place: a pixel either way.
    EXPECT_NEAR(update.top - last.bottom, templateAbove, 1);
    EXPECT_NEAR(client.bottom - update.bottom, templateBelow, 1);
    EXPECT_EQ(update.left, place.left);
  }
  // What the panel draws once the user opens it: the rows under the button
  // down to the panel's bottom are the panel's ground, not the button's face.
  const POINT press{840, 120};
  JxInputMouseMove(press);
  JxInputMouseButton(press, VK_LBUTTON, true);
  JxPumpMessages();
  JxInputMouseButton(press, VK_LBUTTON, false);
  JxPumpMessages();
  ASSERT_TRUE(panel_->IsShown());
  const QImage image = jxtest::RepaintedWindow(window);
  RECT client{};
  ::GetClientRect(window, &client);
  const RECT update = Rect(kNewsPanelUpdate);
  // The panel's frame takes its last rows.
  const int frameTop = client.bottom - 4;
  ASSERT_GE(frameTop - update.bottom, 6);
  const QRgb ground = image.pixel(update.left + 20, frameTop - 1);
  for (int y = update.bottom; y < frameTop; ++y)
    EXPECT_EQ(image.pixel(update.left + 20, y), ground) << "row " << y;
  EXPECT_NE(image.pixel(update.left + 20, update.bottom - 1), ground);
}
