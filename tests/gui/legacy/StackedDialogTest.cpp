// The stacked dialog stepped through its pages: placement at the
// placeholder, one page shown at a time, the order of the notifications,
// Enter inside a page, and tearing down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/legacy/TStackedDialogBeauty.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"

namespace {

// The same number is written as a literal in the 2857.dlg text in SetUp; the two must agree, or
// the dialog has no control at which to lay its pages.
constexpr int kPlaceholder = 2224;
constexpr UINT kWizard = 2857;
// The ids are added in this order, so it also fixes what first, next, previous and last mean in
// the tests. They skip 2860: stepping has to follow the list, not count ids upward.
constexpr int kPages[] = {2858, 2859, 2861};

// A function-local static lets pages and dialog write into one list, which keeps the order across
// both. It outlives each test, so SetUp empties it.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class Page : public TStackedPageBeauty {
 public:
  Page(UINT id, CWnd* parent) : TStackedPageBeauty(id, parent), id_(id) {}
  void OnPageShown() override { Log().push_back("shown " + std::to_string(id_)); }
  void OnPageHidden() override { Log().push_back("hidden " + std::to_string(id_)); }
  void OnPageCreated() override { Log().push_back("created " + std::to_string(id_)); }
  void OnPageDestroying() override { Log().push_back("destroying " + std::to_string(id_)); }
  // Unlike the other notifications this one logs the reason, not the page id.
  void RefreshPage(int reason) override { Log().push_back("refresh " + std::to_string(reason)); }

 private:
  UINT id_;
};

class Wizard : public TStackedDialogBeauty {
 public:
  Wizard() : TStackedDialogBeauty(kPlaceholder, kWizard, nullptr) {}
  // An id outside kPages yields null rather than a page. The new page is handed over as a raw
  // pointer, and the tests never delete one themselves.
  TStackedPageBeauty* CreatePage(int pageId) override {
    for (int id : kPages)
      if (id == pageId) return new Page(static_cast<UINT>(pageId), this);
    return nullptr;
  }
  void OnPageActivated(int pageId, int active) override {
    Log().push_back("activated " + std::to_string(pageId) + " " + std::to_string(active));
  }
};

class StackedDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    const auto folder = jxtest::ScratchDir("dialogs");
    // The file name is the dialog id. The placeholder has style 0, so it is not visible itself and
    // only marks a place; the dialog is WS_VISIBLE because IsWindowVisible on a page is true only
    // if its parents are visible too.
    jxtest::WriteFileText(folder / "2857.dlg",
                          "dialog 0 0 200 120 WS_POPUP|WS_VISIBLE\n"
                          "item \"Static\" 2224 20 10 160 80 0 \"\"\n"
                          "item \"Button\" 700 140 100 50 14 WS_VISIBLE|BS_PUSHBUTTON \"Next\"\n");
    // The page templates leave out WS_VISIBLE, so a page is not shown until it is activated.
    for (int id : kPages)
      jxtest::WriteFileText(folder / (std::to_string(id) + ".dlg"),
                            "dialog 0 0 160 80 WS_CHILD\n"
                            "item \"Edit\" 100 5 5 100 12 WS_VISIBLE|WS_TABSTOP \"\"\n");
    JxSetDialogTemplateFolder(folder.string());
    Log().clear();
  }
  void TearDown() override {
    JxSetDialogTemplateFolder("");
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
  }
  void Open(Wizard& wizard) {
    // A failed ASSERT returns from this helper only: the failure is recorded, but the calling test
    // goes on.
    ASSERT_TRUE(wizard.Create(kWizard, nullptr));
    for (int id : kPages) wizard.AddPage(id, 0, 0, 0);
  }
  static std::vector<int> ShownPages(Wizard& wizard) {
    std::vector<int> shown;
    // The walk stops after the last record instead of waiting for a null next, so it ends even
    // where next leads back to the start. An empty dialog gives a null first page and no round at
    // all.
    for (StackedPageRecord* r = wizard.GetFirstPage(); r; r = r == wizard.GetLastPage() ? nullptr : r->next)
      if (r->page && IsWindowVisible(r->page->m_hWnd)) shown.push_back(r->pageId);
    return shown;
  }
};

TEST_F(StackedDialogTest, EmptyDialogHasNoPages) {
  Wizard wizard;
  ASSERT_TRUE(wizard.Create(kWizard, nullptr));
  EXPECT_EQ(wizard.GetFirstPage(), nullptr);
  EXPECT_EQ(wizard.GetLastPage(), nullptr);
  EXPECT_EQ(wizard.GetPreviousPage(), nullptr);
  EXPECT_EQ(wizard.GetNextPage(), nullptr);
  EXPECT_EQ(wizard.GetActivePage(), nullptr);
  // Page numbers count from 1; 0 stands for no active page.
  EXPECT_EQ(wizard.GetActivePageNumber(), 0);
  EXPECT_EQ(wizard.GetPageCount(), 0);
  wizard.ActivateFirstPage();
  wizard.ActivateNextPage();
  wizard.ActivatePreviousPage();
  EXPECT_TRUE(Log().empty());
  // This style lets Tab move from the dialog into the controls of its child pages.
  EXPECT_TRUE(GetWindowLongPtr(wizard.m_hWnd, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  wizard.DestroyWindow();
}

TEST_F(StackedDialogTest, PagesLieAtThePlaceholderAndStartHidden) {
  Wizard wizard;
  Open(wizard);
  EXPECT_EQ(Log(), (std::vector<std::string>{"created 2858", "created 2859", "created 2861"}));
  EXPECT_EQ(wizard.GetPageCount(), 3);
  EXPECT_TRUE(ShownPages(wizard).empty());
  RECT placeholder, page;
  // Both rectangles are in screen coordinates, so they compare directly although page and
  // placeholder are different windows.
  GetWindowRect(GetDlgItem(wizard.m_hWnd, kPlaceholder), &placeholder);
  GetWindowRect(wizard.FindPage(2859)->page->m_hWnd, &page);
  EXPECT_EQ(page.left, placeholder.left);
  EXPECT_EQ(page.top, placeholder.top);
  EXPECT_EQ(GetParent(wizard.FindPage(2859)->page->m_hWnd), wizard.m_hWnd);
  wizard.DestroyWindow();
}

TEST_F(StackedDialogTest, SteppingThroughShowsOnePageAtATime) {
  Wizard wizard;
  Open(wizard);
  Log().clear();
  // No page active: next gives the last page, previous the first.
  EXPECT_EQ(wizard.GetNextPage()->pageId, 2861);
  EXPECT_EQ(wizard.GetPreviousPage()->pageId, 2858);
  wizard.ActivateFirstPage();
  // Nothing was active before, so no "hidden" or "activated ... 0" line comes first.
  EXPECT_EQ(Log(), (std::vector<std::string>{"shown 2858", "activated 2858 1"}));
  wizard.ActivateNextPage();
  EXPECT_EQ(ShownPages(wizard), std::vector<int>{2859});
  EXPECT_EQ(wizard.GetActivePageNumber(), 2);
  EXPECT_EQ(wizard.GetNextPage()->pageId, 2861);
  EXPECT_EQ(wizard.GetPreviousPage()->pageId, 2858);
  Log().clear();
  wizard.ActivateNextPage();
  // The old page is completely finished, hidden and then reported inactive, before the new one is
  // shown and reported active.
  EXPECT_EQ(Log(), (std::vector<std::string>{"hidden 2859", "activated 2859 0", "shown 2861", "activated 2861 1"}));
  // At the last page "next" hides and shows it again.
  Log().clear();
  wizard.ActivateNextPage();
  EXPECT_EQ(Log(), (std::vector<std::string>{"hidden 2861", "activated 2861 0", "shown 2861", "activated 2861 1"}));
  EXPECT_EQ(ShownPages(wizard), std::vector<int>{2861});
  // Three steps back from 2861 lead to 2859, then 2858, and the third stays on 2858: stepping back
  // stops at the first page.
  wizard.ActivatePreviousPage();
  wizard.ActivatePreviousPage();
  wizard.ActivatePreviousPage();
  EXPECT_EQ(ShownPages(wizard), std::vector<int>{2858});
  EXPECT_EQ(wizard.GetActivePageNumber(), 1);
  // An id that matches no page leaves none shown.
  wizard.ActivatePage(4242);
  EXPECT_TRUE(ShownPages(wizard).empty());
  EXPECT_EQ(wizard.GetActivePage(), nullptr);
  wizard.DestroyWindow();
}

TEST_F(StackedDialogTest, TheNextPageDrawsItsControls) {
  Wizard wizard;
  Open(wizard);
  wizard.ActivateFirstPage();
  // Pumping here lets the first page paint before the switch, so the picture read later comes from
  // a change of pages.
  JxPumpMessages();
  wizard.ActivateNextPage();
  JxPumpMessages();
  // The second page's edit field is white in the dialog's picture, not
  // covered by the grey of the dialog behind it.
  HWND edit = GetDlgItem(wizard.FindPage(2859)->page->m_hWnd, 100);
  ASSERT_NE(edit, nullptr);
  RECT r;
  GetWindowRect(edit, &r);
  // Five pixels in from the corner lies inside the edit field, clear of its border. The point is
  // then converted from screen to dialog coordinates, because the picture is the dialog's.
  POINT p{r.left + 5, r.top + 5};
  ScreenToClient(wizard.m_hWnd, &p);
  const QImage image = JxReadWindowPixels(wizard.m_hWnd);
  // The mask drops the alpha byte that QImage::pixel returns above the colour.
  EXPECT_EQ(image.pixel(p.x, p.y) & 0xFFFFFF, 0xFFFFFFu);
  wizard.DestroyWindow();
}

TEST_F(StackedDialogTest, EnterInsideAPageDoesNotEndIt) {
  Wizard wizard;
  Open(wizard);
  wizard.ActivatePage(2859);
  HWND page = wizard.GetActivePage()->page->m_hWnd;
  // Enter and Escape reach a dialog as IDOK and IDCANCEL, whose usual handling ends it; a page has
  // to survive both.
  SendMessage(page, WM_COMMAND, IDOK, 0);
  SendMessage(page, WM_COMMAND, IDCANCEL, 0);
  JxPumpMessages();
  EXPECT_TRUE(IsWindow(page));
  EXPECT_TRUE(IsWindowVisible(page));
  wizard.DestroyWindow();
}

TEST_F(StackedDialogTest, DuplicateIdsUseTheFirstAndRemovingTearsDown) {
  Wizard wizard;
  Open(wizard);
  // A repeated id is accepted and gets a record of its own, so the count rises from 3 to 4 while
  // lookups by id still find the first.
  StackedPageRecord* second = wizard.AddPage(2858, 1, 2, 3);
  EXPECT_EQ(wizard.GetPageCount(), 4);
  EXPECT_EQ(wizard.FindPage(2858), wizard.GetFirstPage());
  wizard.ActivatePage(2858);
  EXPECT_TRUE(wizard.GetFirstPage()->active);
  EXPECT_FALSE(second->active);
  EXPECT_EQ(second->value3, 3);
  wizard.RefreshPage(wizard.GetActivePage(), 1);
  EXPECT_EQ(Log().back(), "refresh 1");
  // The handle is taken before the removal, since the record and its page are not to be read
  // afterwards.
  HWND window = second->page->m_hWnd;
  Log().clear();
  wizard.RemovePage(second);
  EXPECT_FALSE(IsWindow(window));
  // The duplicate was never activated, yet its removal still reports "hidden" before "destroying".
  EXPECT_EQ(Log(), (std::vector<std::string>{"hidden 2858", "destroying 2858"}));
  EXPECT_EQ(wizard.GetPageCount(), 3);
  Log().clear();
  wizard.DestroyWindow();
  EXPECT_EQ(Log().size(), 6u);  // hidden and destroying for each page
  EXPECT_EQ(wizard.GetPageCount(), 0);
}

}  // namespace
