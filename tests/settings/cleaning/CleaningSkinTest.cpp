// The clean-up wizard, its pages and its two dialogs wear the program's skin:
// their buttons are the skinned buttons, every control lies below the
// caption band and inside the window, no two controls of a window cover each
// other, and the pages lie inside the wizard's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QImage>

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/listbox/CJX_ListBox.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "settings/cleaning/CleanupDialogs.h"
#include "settings/cleaning/harddiskcleaning.h"
#include "support/SkinnedControlPixels.h"

namespace cleaning_test {
namespace {

// The skin's caption band is this high; the title is drawn in it.
constexpr int kCaptionBand = 19;

struct Child {
  int id;
  RECT rect;  // in the parent's client coordinates
};

std::vector<Child> VisibleChildren(HWND parent) {
  std::vector<Child> children;
  for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (!(::GetWindowLong(c, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT r{};
    ::GetWindowRect(c, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    if (r.right > r.left && r.bottom > r.top) children.push_back({::GetDlgCtrlID(c), r});
  }
  return children;
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Every visible control of the window lies inside it, below the caption band
// when the window has one, and beside every other.
void ExpectLaidOut(HWND window, const char* what, bool captionBand) {
  SCOPED_TRACE(what);
  RECT client{};
  ::GetClientRect(window, &client);
  const std::vector<Child> children = VisibleChildren(window);
  ASSERT_FALSE(children.empty());
  for (const Child& c : children) {
    EXPECT_GE(c.rect.top, captionBand ? kCaptionBand : 0) << "control " << c.id;
    EXPECT_GE(c.rect.left, 0) << "control " << c.id;
    EXPECT_LE(c.rect.right, client.right) << "control " << c.id;
    EXPECT_LE(c.rect.bottom, client.bottom) << "control " << c.id;
  }
  for (size_t i = 0; i < children.size(); ++i)
    for (size_t j = i + 1; j < children.size(); ++j)
      EXPECT_FALSE(Overlap(children[i].rect, children[j].rect))
          << "controls " << children[i].id << " and " << children[j].id;
}

template <class Control>
bool IsSkinned(HWND dialog, int id) {
  return dynamic_cast<Control*>(CWnd::FromHandlePermanent(::GetDlgItem(dialog, id))) != nullptr;
}

class TestWizard : public CHardDiskCleaningDlg {
 public:
  TestWizard() : CHardDiskCleaningDlg(HardDiskCleaningDescription(), nullptr) {}
  void PostNcDestroy() override {}
};

TEST(CleaningSkin, TheWizardAndEachPageLieBelowTheCaptionBandInsideTheFrame) {
  TestWizard wizard;
  ASSERT_TRUE(wizard.Create(5299, nullptr));
  JxPumpMessages();
  for (int id : {kWizardBackId, kWizardNextId, IDOK, IDCANCEL})
    EXPECT_TRUE(IsSkinned<CJX_UniButton>(wizard.m_hWnd, id)) << "button " << id;
  ExpectLaidOut(wizard.m_hWnd, "wizard", true);
  RECT frame{};
  ::GetWindowRect(::GetDlgItem(wizard.m_hWnd, 5298), &frame);
  ASSERT_EQ(4, wizard.GetPageCount());
  for (int i = 0; i < wizard.GetPageCount(); ++i) {
    HWND page = wizard.GetPage(i)->GetSafeHwnd();
    RECT r{};
    ::GetWindowRect(page, &r);
    EXPECT_TRUE(r.left >= frame.left && r.top >= frame.top && r.right <= frame.right && r.bottom <= frame.bottom)
        << "page " << i;
    ::ShowWindow(page, SW_SHOW);
    ExpectLaidOut(page, ("page " + std::to_string(i)).c_str(), false);
  }
  // The two ways are skinned radio buttons: choosing one clears the other.
  HWND choose = wizard.GetPage(kHDCPageChoose)->GetSafeHwnd();
  EXPECT_TRUE(IsSkinned<CJX_UniButton>(choose, 5304));
  ::SendMessage(::GetDlgItem(choose, 5305), BM_CLICK, 0, 0);
  EXPECT_EQ(BST_UNCHECKED, ::SendMessage(::GetDlgItem(choose, 5304), BM_GETCHECK, 0, 0));
  EXPECT_EQ(BST_CHECKED, ::SendMessage(::GetDlgItem(choose, 5305), BM_GETCHECK, 0, 0));
  wizard.DestroyWindow();
}

bool Looked(const std::vector<int>& looked, int id) {
  return std::find(looked.begin(), looked.end(), id) != looked.end();
}

// The search page's progress bar stood on a 6 px black band (made at its
// place's height, over a lower picture), and the wizard's and the two
// dialogs' buttons on a 2 px one (placed taller than the button picture).
TEST(CleaningSkin, NoButtonOrBarStandsOnABlackBand) {
  TestWizard wizard;
  ASSERT_TRUE(wizard.Create(5299, nullptr));
  wizard.ShowWindow(SW_SHOW);
  JxPumpMessages();
  // The search page, its bar lit part way.
  for (int i = 0; i < wizard.GetPageCount(); ++i) wizard.GetPage(i)->ShowWindow(i == kHDCPageSearch ? SW_SHOW : SW_HIDE);
  wizard.UpdateButtons(kHDCPageSearch);
  wizard.OnProgressRange(&wizard.Cleaner(), 0, 10);
  for (int i = 0; i < 4; ++i) wizard.OnProgressStep(&wizard.Cleaner());
  JxPumpMessages();
  std::vector<int> looked =
      jxtest::ExpectNoBareBlackRowInTheSkinnedControls(wizard.m_hWnd, jxtest::RepaintedWindow(wizard.m_hWnd));
  for (int id : {5398, kWizardBackId, kWizardNextId, IDCANCEL}) EXPECT_TRUE(Looked(looked, id)) << "control " << id;
  for (int i = 0; i < wizard.GetPageCount(); ++i) wizard.GetPage(i)->ShowWindow(i == kHDCPageChoose ? SW_SHOW : SW_HIDE);
  wizard.UpdateButtons(kHDCPageChoose);
  JxPumpMessages();
  looked = jxtest::ExpectNoBareBlackRowInTheSkinnedControls(wizard.m_hWnd, jxtest::RepaintedWindow(wizard.m_hWnd));
  EXPECT_TRUE(Looked(looked, 5323)) << "Advanced...";
  for (int i = 0; i < wizard.GetPageCount(); ++i) wizard.GetPage(i)->ShowWindow(i == kHDCPageFiles ? SW_SHOW : SW_HIDE);
  wizard.UpdateButtons(kHDCPageFiles);
  JxPumpMessages();
  looked = jxtest::ExpectNoBareBlackRowInTheSkinnedControls(wizard.m_hWnd, jxtest::RepaintedWindow(wizard.m_hWnd));
  for (int id : {5295, 5294}) EXPECT_TRUE(Looked(looked, id)) << "control " << id;
  wizard.DestroyWindow();
}

// The file list page's comment box and Details stood over the page's frame
// and cut its lines: each page's frame runs whole along its bottom edge.
TEST(CleaningSkin, NoControlCoversAPagesFrame) {
  TestWizard wizard;
  ASSERT_TRUE(wizard.Create(5299, nullptr));
  wizard.ShowWindow(SW_SHOW);
  JxPumpMessages();
  for (int i = 0; i < wizard.GetPageCount(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i));
    for (int j = 0; j < wizard.GetPageCount(); ++j) wizard.GetPage(j)->ShowWindow(j == i ? SW_SHOW : SW_HIDE);
    wizard.UpdateButtons(i);
    JxPumpMessages();
    HWND page = wizard.GetPage(i)->GetSafeHwnd();
    const QImage image = jxtest::RepaintedWindow(page);
    // The frame's lines are the rows of its light edge colour along the
    // page's lowest rows; each must run the page's width.
    int lines = 0;
    for (int y = std::max(0, image.height() - 6); y < image.height(); ++y) {
      int lit = 0;
      for (int x = 0; x < image.width(); ++x) lit += (image.pixel(x, y) & 0xFFFFFF) == (qRgb(104, 112, 128) & 0xFFFFFF);
      if (lit < image.width() / 2) continue;
      ++lines;
      EXPECT_GE(lit, image.width() - 4) << "row " << y << " of " << image.height();
    }
    EXPECT_GE(lines, 1) << "the frame's lower line";
  }
  wizard.DestroyWindow();
}

class TestSettings : public CHDCleaningExtendedSettingsDlg {
 public:
  using CHDCleaningExtendedSettingsDlg::CHDCleaningExtendedSettingsDlg;
  void PostNcDestroy() override {}
};

class TestDetails : public CHDCleaningDetailsDlg {
 public:
  using CHDCleaningDetailsDlg::CHDCleaningDetailsDlg;
  void PostNcDestroy() override {}
};

TEST(CleaningSkin, TheAdvancedSettingsAndAllTipsLieBelowTheCaptionBand) {
  HDCleaningSettings settings;
  settings.mode = kCleanSpecificFiles;
  settings.options = kHDCSearchSubfolders;
  settings.chosenFiles = {"/tmp/a.LRF"};
  settings.searchFolders = settings.defaultFolders = {"/tmp/"};
  TestSettings advanced(&settings, nullptr);
  ASSERT_TRUE(advanced.Create(5326, nullptr));
  JxPumpMessages();
  for (int id : {5309, 5314, 5310, 5316, 5335, 5489, IDOK, IDCANCEL})
    EXPECT_TRUE(IsSkinned<CJX_UniButton>(advanced.m_hWnd, id)) << "button " << id;
  for (int id : {5320, 5312}) EXPECT_TRUE(IsSkinned<CJX_ListBox>(advanced.m_hWnd, id)) << "list " << id;
  ExpectLaidOut(advanced.m_hWnd, "advanced settings", true);
  advanced.ShowWindow(SW_SHOW);
  EXPECT_TRUE(Looked(jxtest::ExpectNoBareBlackRowInTheSkinnedControls(advanced.m_hWnd,
                                                                      jxtest::RepaintedWindow(advanced.m_hWnd)),
                     IDOK));
  advanced.DestroyWindow();

  TestDetails details("first\r\nsecond", nullptr);
  ASSERT_TRUE(details.Create(5343, nullptr));
  JxPumpMessages();
  EXPECT_TRUE(IsSkinned<CJX_UniButton>(details.m_hWnd, IDOK));
  ExpectLaidOut(details.m_hWnd, "all tips", true);
  details.ShowWindow(SW_SHOW);
  EXPECT_TRUE(Looked(jxtest::ExpectNoBareBlackRowInTheSkinnedControls(details.m_hWnd,
                                                                      jxtest::RepaintedWindow(details.m_hWnd)),
                     IDOK));
  details.DestroyWindow();
}

}  // namespace
}  // namespace cleaning_test
