// The help wizard as its owner sees it: the outline read from a definition
// file (numbers, decoded texts, default heights), the pointer over a topic
// posting 1179, a click or Enter/Space posting 1178, categories opening and
// closing (one open at a time in the pop-up form, the height following),
// Escape and a released system key posting 1180, and what it draws:
// category and topic colours, the lines of closed categories, the ellipsis
// at the cutter, and the icon choice.
#include "wizards/helpwizard/CHelpWizardCtrl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "outside/jxtlc/JXTreeList.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "support/TestSupport.h"

namespace help_wizard_test {

struct Posted {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Posted>& Log() {
  static std::vector<Posted> log;
  return log;
}

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_HELPWIZARD_CHOSEN && message <= WM_HELPWIZARD_HIDDEN) {
    Log().push_back({message, wParam, lParam});
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

const char* kOutline =
    "[Layout]\n"
    "Margins=0 4 0 4\n"
    "Background=200 210 220\n"
    "Shades=10 200 30\n"
    "Line=2\n"
    "CHeight=30\n"
    "THeight=20\n"
    "CDTextcolor=0 0 0\n"
    "TDTextcolor=0 0 0\n"
    "THTextcolor=250 0 0\n"
    "[Items]\n"
    "ID=0\nLevel=0\nTitle=Record   \n"
    "ID=105\nLevel=1\nTitle=From a camera\\nor TV card  \nText=Records what the camera shows.\n"
    "ID=106\nLevel=1\nTitle=A \\q mark and \\\\ one\nText=Copies a tape.\n"
    "ID=0\nLevel=0\nTitle=Edit\nHeight=36\n"
    "ID=501\nLevel=1\nTitle=Trim a scene with a title far too long to fit into the width of the help wizard window\n"
    "Icon=-1 5 -1 -1 -1 -1\n"
    "ID=8\nLevel=0\nTitle=Music\n"
    "ID=601\nLevel=1\nTitle=Make a soundtrack\n";

class HelpWizardCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    name_ = "helpwizard-test-" + std::to_string(getpid()) + ".ini";
    jxtest::WriteFileText(std::filesystem::path(JxProgramDir()) / name_, kOutline);
    static bool registered = false;
    if (!registered) {
      WNDCLASS wc{};
      wc.lpfnWndProc = OwnerProc;
      wc.lpszClassName = "HelpWizardTestOwner";
      RegisterClass(&wc);
      registered = true;
    }
    owner_ = CreateWindowEx(0, "HelpWizardTestOwner", "", WS_POPUP | WS_VISIBLE, 100, 100, 600, 500, nullptr,
                            nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    wizard_.reset();
    DestroyWindow(owner_);
    std::filesystem::remove(std::filesystem::path(JxProgramDir()) / name_);
    JXTLCSetAvailable(true);
  }
  CHelpWizardCtrl* Open(int flags = kHelpWizardPopup, const std::string& name = {}) {
    wizard_ = std::make_unique<CHelpWizardCtrl>((name.empty() ? name_ : name).c_str(), flags);
    EXPECT_TRUE(wizard_->Create(kHelpWizardTemplate, CWnd::FromHandle(owner_)));
    wizard_->FitHeight(10, 10, false);
    wizard_->ShowWindow(SW_SHOW);
    JxPumpMessages();
    Log().clear();
    return wizard_.get();
  }
  HelpWizardItem& Item(int index) { return *wizard_->Items()[static_cast<size_t>(index)]; }
  POINT ScreenOf(const HelpWizardItem& item) {
    const RECT r = wizard_->ItemRect(item);
    POINT p{r.left + 60, (r.top + r.bottom) / 2};
    ClientToScreen(wizard_->m_hWnd, &p);
    return p;
  }
  void Click(const HelpWizardItem& item) {
    JxClickAt(ScreenOf(item));
    JxPumpMessages();
  }
  std::vector<Posted> Taken(UINT message) {
    std::vector<Posted> out;
    for (const Posted& p : Log())
      if (p.message == message) out.push_back(p);
    return out;
  }
  int Height() {
    RECT w{};
    GetWindowRect(wizard_->m_hWnd, &w);
    return w.bottom - w.top;
  }

  std::string name_;
  HWND owner_ = nullptr;
  std::unique_ptr<CHelpWizardCtrl> wizard_;
};

TEST_F(HelpWizardCtrlTest, TheOutlineComesFromTheDefinitionFile) {
  CHelpWizardCtrl* w = Open();
  ASSERT_EQ(7u, w->Items().size());
  struct Row {
    int id;
    const char* number;
    const char* title;
    int height, children;
  };
  const Row rows[] = {
      {0, "1.", "Record", 30, 2},
      {105, "1.1", "From a camera\nor TV card", 20, 0},
      {106, "1.2", "A \\q mark and \\ one", 20, 0},
      {0, "2.", "Edit", 36, 1},
      {501, "2.1", "Trim a scene with a title far too long to fit into the width of the help wizard window", 20, 0},
      {8, "3.", "Music", 30, 1},
      {601, "3.1", "Make a soundtrack", 20, 0},
  };
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].id, Item(i).ID);
    EXPECT_EQ(rows[i].number, Item(i).number);
    EXPECT_EQ(rows[i].title, Item(i).Title);
    EXPECT_EQ(rows[i].height, Item(i).Height);
    EXPECT_EQ(rows[i].children, Item(i).children);
  }
  EXPECT_EQ("Records what the camera shows.", Item(1).Text);
  // Every category closed: their rows and the margins.
  EXPECT_EQ(30 + 36 + 30, w->GetVisibleHeight());
  EXPECT_EQ(30 + 36 + 30 + 8, Height());
  // Keys the file leaves out keep their defaults.
  EXPECT_EQ(RGB(150, 148, 162), w->GetLayout().foreground);
  EXPECT_EQ(10, w->GetLayout().category.indent);
  EXPECT_EQ(1, w->GetLayout().category.indexing);
  EXPECT_EQ(RGB(34, 45, 160), w->GetLayout().category.highlighted.text == RGB(0, 0, 255) ? RGB(34, 45, 160) : 0u);
}

TEST_F(HelpWizardCtrlTest, DecodingKeepsUnknownEscapesAndDropsTrailingBlanks) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"a\\nb  ", "a\nb"}, {"tab\\there", "tab\there"}, {"x\\\\y", "x\\y"},
               {"\\q", "\\q"},      {"end\\", "end\\"},          {"keep\\t", "keep\t"}};
  for (const auto& c : cases) EXPECT_EQ(c.out, CHelpWizardCtrl::DecodeHelpText(c.in)) << c.in;
}

TEST_F(HelpWizardCtrlTest, ACategoryOpensAndClosesOnAClickAndOnlyOneStaysOpen) {
  CHelpWizardCtrl* w = Open();
  Click(Item(0));
  EXPECT_TRUE(Item(0).Expanded());
  EXPECT_EQ(30 + 20 + 20 + 36 + 30 + 8, Height());
  Click(Item(3));  // the other category: the first one closes
  EXPECT_TRUE(Item(3).Expanded());
  EXPECT_FALSE(Item(0).Expanded());
  EXPECT_EQ(30 + 36 + 20 + 30 + 8, Height());
  Click(Item(3));
  EXPECT_FALSE(Item(3).Expanded());
  EXPECT_EQ(30 + 36 + 30 + 8, Height());
  // Categories of ID 0 never reach the owner.
  EXPECT_TRUE(Taken(WM_HELPWIZARD_CHOSEN).empty());
  // One of another ID is chosen like a topic and stays closed.
  Click(Item(5));
  EXPECT_FALSE(Item(5).Expanded());
  ASSERT_EQ(1u, Taken(WM_HELPWIZARD_CHOSEN).size());
  EXPECT_EQ(reinterpret_cast<WPARAM>(&Item(5)), Taken(WM_HELPWIZARD_CHOSEN)[0].wParam);
  EXPECT_EQ(30 + 36 + 30, w->GetVisibleHeight());
}

TEST_F(HelpWizardCtrlTest, PointingPostsTheItemAndAClickChoosesIt) {
  CHelpWizardCtrl* w = Open();
  Click(Item(0));
  Log().clear();
  const POINT over = ScreenOf(Item(1));
  JxMoveMouse(over);
  JxPumpMessages();
  const auto pointed = Taken(WM_HELPWIZARD_POINTED);
  ASSERT_FALSE(pointed.empty());
  EXPECT_EQ(reinterpret_cast<WPARAM>(&Item(1)), pointed.back().wParam);
  EXPECT_EQ(over.x, static_cast<short>(HIWORD(pointed.back().lParam)));
  EXPECT_EQ(over.y, static_cast<short>(LOWORD(pointed.back().lParam)));
  Click(Item(1));
  const auto chosen = Taken(WM_HELPWIZARD_CHOSEN);
  ASSERT_EQ(1u, chosen.size());
  EXPECT_EQ(reinterpret_cast<WPARAM>(&Item(1)), chosen[0].wParam);
  EXPECT_EQ(105, reinterpret_cast<const HelpWizardItem*>(chosen[0].wParam)->ID);
  EXPECT_TRUE(w->IsWindowVisible());
}

TEST_F(HelpWizardCtrlTest, EnterSkipsACategoryThatSpaceChooses) {
  CHelpWizardCtrl* w = Open();
  JxMoveMouse(ScreenOf(Item(5)));  // the pointer selects the category "Music" (ID 8)
  JxPumpMessages();
  SetFocus(w->GetTreeControl()->GetSafeHwnd());
  Log().clear();
  JxPressKey(VK_RETURN);
  JxPumpMessages();
  EXPECT_TRUE(Taken(WM_HELPWIZARD_CHOSEN).empty());
  JxPressKey(VK_SPACE);
  JxPumpMessages();
  const auto chosen = Taken(WM_HELPWIZARD_CHOSEN);
  ASSERT_EQ(1u, chosen.size());
  EXPECT_EQ(reinterpret_cast<WPARAM>(&Item(5)), chosen[0].wParam);
}

TEST_F(HelpWizardCtrlTest, EscapeAndAReleasedSystemKeyHideIt) {
  CHelpWizardCtrl* w = Open();
  SetFocus(w->GetTreeControl()->GetSafeHwnd());
  JxPressKey(VK_ESCAPE);
  JxPumpMessages();
  EXPECT_FALSE(w->IsWindowVisible());
  EXPECT_TRUE(w->HiddenByUser());
  auto hidden = Taken(WM_HELPWIZARD_HIDDEN);
  ASSERT_FALSE(hidden.empty());
  EXPECT_EQ(1u, hidden.back().wParam);
  w->ShowWindow(SW_SHOW);
  Log().clear();
  SendMessage(w->m_hWnd, WM_SYSKEYUP, VK_MENU, 0);
  JxPumpMessages();
  EXPECT_FALSE(w->IsWindowVisible());
  hidden = Taken(WM_HELPWIZARD_HIDDEN);
  ASSERT_EQ(1u, hidden.size());
  EXPECT_EQ(0u, hidden[0].wParam);
}

// The main frame's form: a window of its own, owned by the frame, that goes
// when the user clicks elsewhere (it loses activation) and tells the owner.
TEST_F(HelpWizardCtrlTest, ThePopUpIsAnOwnedWindowThatHidesWhenTheOwnerIsClicked) {
  CHelpWizardCtrl* w = Open();
  EXPECT_TRUE(w->GetStyle() & WS_POPUP);
  EXPECT_FALSE(w->GetStyle() & WS_CHILD);
  EXPECT_EQ(owner_, ::GetParent(w->m_hWnd)) << "the owner";
  RECT r{};
  w->GetWindowRect(&r);
  EXPECT_EQ(10, r.left) << "placed in screen coordinates";
  EXPECT_EQ(10, r.top);
  ::SetActiveWindow(w->m_hWnd);
  JxPumpMessages();
  ASSERT_EQ(w->m_hWnd, ::GetActiveWindow());
  Log().clear();
  JxClickAt(POINT{500, 400});
  JxPumpMessages();
  EXPECT_FALSE(w->IsWindowVisible());
  EXPECT_FALSE(w->HiddenByUser()) << "hidden by the lost activation, not by a key";
  const auto pointed = Taken(WM_HELPWIZARD_POINTED);
  ASSERT_FALSE(pointed.empty());
  EXPECT_EQ(0u, pointed.back().wParam) << "no item any more: the tip goes";
  const auto hidden = Taken(WM_HELPWIZARD_HIDDEN);
  ASSERT_EQ(1u, hidden.size());
  EXPECT_EQ(1u, hidden[0].wParam);
}

// A press on the owner's button that takes the activation away is told
// once, for that button only and only right after it; a lost activation
// that no press on the button caused is not.
TEST_F(HelpWizardCtrlTest, ThePressThatClosedThePopUpIsToldOnceForItsButton) {
  HWND button = CreateWindowEx(0, "STATIC", "Wizard", WS_CHILD | WS_VISIBLE, 300, 20, 80, 24, owner_,
                               nullptr, nullptr, nullptr);
  HWND other = CreateWindowEx(0, "STATIC", "News", WS_CHILD | WS_VISIBLE, 400, 20, 80, 24, owner_,
                              nullptr, nullptr, nullptr);
  CHelpWizardCtrl* w = Open();
  auto closeBy = [&](POINT p) {
    w->ShowWindow(SW_SHOW);
    ::SetActiveWindow(w->m_hWnd);
    JxPumpMessages();
    ASSERT_EQ(w->m_hWnd, ::GetActiveWindow());
    JxClickAt(p);
    JxPumpMessages();
    ASSERT_FALSE(w->IsWindowVisible());
  };
  RECT b{};
  ::GetWindowRect(button, &b);
  closeBy(POINT{b.left + 10, b.top + 10});
  EXPECT_FALSE(w->ClosedByAPressOn(other));
  closeBy(POINT{b.left + 10, b.top + 10});
  EXPECT_TRUE(w->ClosedByAPressOn(button));
  EXPECT_FALSE(w->ClosedByAPressOn(button)) << "told once";
  closeBy(POINT{500, 400});
  EXPECT_FALSE(w->ClosedByAPressOn(button)) << "closed by a click elsewhere";
  EXPECT_FALSE(w->ClosedByAPressOn(nullptr));
  DestroyWindow(button);
  DestroyWindow(other);
}

TEST_F(HelpWizardCtrlTest, CategoriesAndTopicsAreDrawnWithTheirLinesColoursAndEllipsis) {
  CHelpWizardCtrl* w = Open();
  Click(Item(3));  // "Edit" open, "Record" closed
  JxMoveMouse(POINT{0, 0});
  JxPumpMessages();
  const QImage pixels = JxReadWindowPixels(w->m_hWnd, true);
  ASSERT_FALSE(pixels.isNull());
  auto at = [&pixels](int x, int y) { return pixels.pixelColor(x, y).rgb() & 0xFFFFFF; };
  const RECT record = w->ItemRect(Item(0)), edit = w->ItemRect(Item(3)), trim = w->ItemRect(Item(4));
  // Margins: the list starts 4 pixels down; above it the background colour.
  EXPECT_EQ(4, record.top);
  EXPECT_EQ(0xC8D2DCu, at(2, 1));
  // The first category has no top line; the closed one a bottom line in the
  // Shades colour; the open one a top line in Foreground and no bottom line.
  EXPECT_EQ(0xE4E3E8u, at(150, record.top));
  EXPECT_EQ(0x0AC81Eu, at(150, record.bottom - 1));
  EXPECT_EQ(0x9694A2u, at(150, edit.top));
  EXPECT_EQ(0xE4E3E8u, at(150, edit.bottom - 1));
  // A category's number and title in its text colour ("1. Record", black),
  // from its indent on.
  int dark = 0, before = 0;
  for (int y = record.top + 3; y < record.bottom - 3; ++y) {
    for (int x = 10; x < 80; ++x) dark += qGray(pixels.pixel(x, y)) < 120;
    for (int x = 0; x < 10; ++x) before += at(x, y) != 0xE4E3E8u;
  }
  EXPECT_GT(dark, 12);
  EXPECT_EQ(0, before);
  // The long topic ends with an ellipsis before the cutter: nothing in the
  // last five pixels of its row.
  int past = 0;
  for (int y = trim.top; y < trim.bottom; ++y)
    for (int x = trim.right - 5; x < trim.right; ++x) past += at(x, y) != 0xE4E3E8u;
  EXPECT_EQ(0, past);
  // Under the pointer the topic takes the highlighted colour.
  JxMoveMouse(ScreenOf(Item(4)));
  JxPumpMessages();
  const QImage hot = JxReadWindowPixels(w->m_hWnd, true);
  int red = 0;
  for (int y = trim.top; y < trim.bottom; ++y)
    for (int x = 24; x < 200; ++x) {
      const QColor c = hot.pixelColor(x, y);
      red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
    }
  EXPECT_GT(red, 10);
}

// The shipped outline is drawn in the program's dark skin: the body colour
// as the ground of the margins, the items and the rules' surroundings, light
// item texts, the accent under the pointer; nothing of a light ground or of
// bright blue is left.
TEST_F(HelpWizardCtrlTest, TheShippedOutlineIsDrawnInTheSkinColours) {
  CHelpWizardCtrl* w = Open(kHelpWizardPopup, "Bitmaps/Default/helpwizard.ini");
  ASSERT_GE(w->Items().size(), 2u);
  Click(Item(0));
  JxMoveMouse(ScreenOf(Item(1)));
  JxPumpMessages();
  const QImage pixels = JxReadWindowPixels(w->m_hWnd, true);
  ASSERT_FALSE(pixels.isNull());
  constexpr QRgb kBody = 0x282C36;  // 40, 44, 54
  EXPECT_EQ(kBody, pixels.pixel(2, 1) & 0xFFFFFF) << "the margin";
  const RECT record = w->ItemRect(Item(0)), topic = w->ItemRect(Item(1));
  EXPECT_EQ(kBody, pixels.pixel(2, (record.top + record.bottom) / 2) & 0xFFFFFF) << "a category's ground";
  int light = 0, accent = 0, pale = 0, blue = 0;
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x) {
      const QColor c = pixels.pixelColor(x, y);
      const bool inTopic = y >= topic.top && y < topic.bottom;
      if (!inTopic && y >= record.top && y < record.bottom) light += c.lightness() > 180;
      if (inTopic) accent += c.red() > 200 && c.green() > 120 && c.green() < 180 && c.blue() < 80;
      const QRgb rgb = c.rgb() & 0xFFFFFF;
      pale += rgb == 0xE4E3E8 || rgb == 0xE3E8EE;  // the light grounds of the built-in look
      blue += c.blue() > 200 && c.red() < 80 && c.green() < 80;
    }
  EXPECT_GT(light, 12) << "the category's light text";
  EXPECT_GT(accent, 10) << "the topic under the pointer in the accent";
  EXPECT_EQ(0, pale) << "no light grey ground";
  EXPECT_EQ(0, blue) << "no bright blue rule or text";
}

TEST_F(HelpWizardCtrlTest, TheIconFollowsTheStateAndTheDefaults) {
  CHelpWizardCtrl* w = Open();
  const HelpWizardItem& trim = Item(4);  // only a highlighted icon, 5
  EXPECT_EQ(5, w->GetIconIndex(trim, 1, false));
  EXPECT_EQ(2, w->GetIconIndex(trim, 0, false));  // TDefIcons' first number
  EXPECT_EQ(1, w->GetIconIndex(trim, 0, true));   // CDefIcons' second number
  EXPECT_EQ(2, w->GetIconIndex(trim, 2, false));
  HelpWizardItem full;
  const int icons[6] = {0, 1, 2, 3, 4, 6};
  std::copy(std::begin(icons), std::end(icons), full.icons);
  EXPECT_EQ(6, w->GetIconIndex(full, 2, true));
  EXPECT_EQ(3, w->GetIconIndex(full, 0, true));
  EXPECT_EQ(1, w->GetIconIndex(full, 1, false));
}

TEST_F(HelpWizardCtrlTest, WithoutItsFileOrItsLibraryTheWindowIsEmpty) {
  CHelpWizardCtrl* w = Open(kHelpWizardPopup, "no-such-helpwizard.ini");
  EXPECT_TRUE(w->Items().empty());
  EXPECT_EQ(RGB(228, 227, 232), w->GetLayout().background);
  EXPECT_NE(nullptr, w->GetTreeControl());
  JXTLCSetAvailable(false);
  CHelpWizardCtrl* bare = Open();
  EXPECT_EQ(nullptr, bare->GetTreeControl());
  EXPECT_EQ(7u, bare->Items().size());
}

}  // namespace help_wizard_test
