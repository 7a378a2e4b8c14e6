// The paged wizard driven by clicks: its own template 5299 with the page
// frame 5298, four pages (templates 5300, 5303, 5330, 5344) made as
// children of the frame, Back and Next moving through them with their
// enable rules and the closing buttons' captions, a page that may not be
// entered, a page that cannot be made, commands from page buttons and radio
// groups exchanged on a page that is not showing.
#include "wizards/base/CWizardDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/text/ResString.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "support/TestSupport.h"

namespace wizard_base_test {

constexpr int kPageButton = 900;  // a Next-like button of page 1's own
constexpr int kRadioFirst = 910;  // a radio group of page 2

// Adds nothing to the base page. It exists so that the wizard can create pages from a runtime
// class.
class PageA : public CWizardPage {
  DECLARE_DYNCREATE(PageA)
};
IMPLEMENT_DYNCREATE(PageA, CWizardPage)

class NotAPage : public CObject {
  // It can be created at run time just as a page can, so what rules it out is that it does not
  // derive from CWizardPage.
  DECLARE_DYNCREATE(NotAPage)
};
IMPLEMENT_DYNCREATE(NotAPage, CObject)

// A page outside any wizard counts the commands it handles itself.
class LonePage : public CWizardPage {
  DECLARE_DYNCREATE(LonePage)
 public:
  int commands = 0;
 protected:
  // Counts first and then hands the command on, so the base class's routing stays in effect.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    ++commands;
    return CWizardPage::OnCommand(wParam, lParam);
  }
};
IMPLEMENT_DYNCREATE(LonePage, CWizardPage)

class TestWizard : public CWizardDlg {
 public:
  using CWizardDlg::CWizardDlg;
  int finished = 0;
  // The value -1 matches no existing page, so by default all pages may be entered.
  int refused = -1;  // the page CanActivatePage refuses
  // Gathers the indices as digits in order of activation, so a whole walk can be compared as one
  // string.
  std::string activated;
  int radio = 0;
  // Holds the result of the latest exchange: whether the radio group was found.
  bool radioOnPage = false;
  int pageButton = 0;

  bool CanActivatePage(int index) override { return index != refused; }
  void OnPageActivated(int index) override { activated += std::to_string(index); }
  void OnFinish() override { ++finished; }
  // Left empty so that the object outlives its window. TearDown deletes the wizard, and a delete
  // here as well would free it twice.
  void PostNcDestroy() override {}

 protected:
  // The command must still go to the base class, or Back and Next would stop working.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == kPageButton) ++pageButton;
    return CWizardDlg::OnCommand(wParam, lParam);
  }
  // Runs in both directions: saving stores the position of the checked button in radio, counted
  // from 0, and loading checks the button at that position.
  void DoDataExchange(CDataExchange* pDX) override { radioOnPage = DDXRadio(pDX, kRadioFirst, radio); }
};

// Builds the text of a page template. The ids inside the strings have to match kPageButton and
// kRadioFirst, as nothing ties them together.
std::string PageTemplate(const char* title, bool withButton, bool withRadio) {
  std::string t = "dialog 0 0 200 100 WS_CHILD\n";
  t += std::string("item \"Static\" 901 4 4 150 10 WS_VISIBLE \"") + title + "\"\n";
  if (withButton) t += "item \"Button\" 900 4 20 60 14 WS_VISIBLE|WS_TABSTOP \"Go on\"\n";
  if (withRadio) {
    t += "item \"Button\" 910 4 40 60 12 WS_VISIBLE|WS_GROUP|BS_AUTORADIOBUTTON \"One\"\n";
    t += "item \"Button\" 911 4 54 60 12 WS_VISIBLE|BS_AUTORADIOBUTTON \"Two\"\n";
    // The WS_GROUP on this label ends the radio group; without it the group would have no marked
    // end after button 911.
    t += "item \"Static\" 912 4 70 60 12 WS_VISIBLE|WS_GROUP \"end\"\n";
  }
  return t;
}

class WizardDialogTest : public ::testing::Test {
 protected:
  // Combines the program's real wizard template with small pages written here. The template folder
  // is a process-wide setting, so TearDown has to set it again.
  void SetUp() override {
    folder_ = jxtest::ScratchDir("wizard-base");
    // A copy may be left from an earlier test in the same folder, and copying onto it without the
    // overwrite option would throw.
    std::filesystem::copy_file(std::filesystem::path(JxProgramDir()) / "dialogs" / "5299.dlg", folder_ / "5299.dlg",
                               std::filesystem::copy_options::overwrite_existing);
    jxtest::WriteFileText(folder_ / "5300.dlg", PageTemplate("Page one", true, false));
    jxtest::WriteFileText(folder_ / "5303.dlg", PageTemplate("Page two", false, true));
    jxtest::WriteFileText(folder_ / "5330.dlg", PageTemplate("Page three", false, false));
    jxtest::WriteFileText(folder_ / "5344.dlg", PageTemplate("Page four", false, false));
    JxSetDialogTemplateFolder(folder_.string());
  }
  void TearDown() override {
    // A test may never have opened a wizard, or its window may be gone already. The window goes
    // before the object that handles its messages.
    if (wizard_ && wizard_->GetSafeHwnd()) wizard_->DestroyWindow();
    delete wizard_;
    JxSetDialogTemplateFolder("");
  }

  // The four pages share one class and differ by template: the page at index 0 has the button, the
  // page at index 1 has the radio group.
  static WizardDescription Cleaning() {
    WizardDescription d;
    d.dialogTemplateId = 5299;
    d.pageFrameId = 5298;
    d.pageCount = 4;
    const int templates[] = {5300, 5303, 5330, 5344};
    for (int i = 0; i < 4; ++i) d.pages[i] = {templates[i], RUNTIME_CLASS(PageA)};
    return d;
  }
  // Meant to be called once per test, since a second call would lose the first wizard before
  // TearDown can delete it. The window is really shown, because IsWindowVisible, used by Visible,
  // is false for children of a hidden window.
  TestWizard* Open(const WizardDescription& d) {
    wizard_ = new TestWizard(d, nullptr);
    EXPECT_TRUE(wizard_->Create(d.dialogTemplateId, nullptr));
    wizard_->ShowWindow(SW_SHOW);
    JxPumpMessages();
    return wizard_;
  }
  // Searches through the wizard, so controls on its pages are found too, including pages that are
  // not showing. A missing control gives nullptr.
  HWND Item(int id) const { return wizard_->FindControl(id) ? wizard_->FindControl(id)->GetSafeHwnd() : nullptr; }
  // A simulated mouse click in the middle of the control, so a disabled button ignores it as it
  // would for a user.
  void Click(int id) {
    RECT r{};
    ::GetClientRect(Item(id), &r);
    JxClickClient(Item(id), POINT{r.right / 2, r.bottom / 2});
  }
  std::string Text(int id) const {
    char text[64] = {};
    ::GetWindowText(Item(id), text, sizeof text);
    return text;
  }
  // Gives the index of the page on screen, or -1 if there is none. It goes through all the pages
  // to report a failure when two show at once.
  int Visible() const {
    int shown = -1;
    for (int i = 0; i < wizard_->GetPageCount(); ++i)
      if (::IsWindowVisible(wizard_->GetPage(i)->GetSafeHwnd())) {
        EXPECT_EQ(-1, shown) << "two pages showing";
        shown = i;
      }
    return shown;
  }

  std::filesystem::path folder_;
  TestWizard* wizard_ = nullptr;
};

// The steps walk to the last page and back. Back is off on the first page, Next is off on the
// last, and the closing caption changes on the last page and changes back on leaving it.
TEST_F(WizardDialogTest, BackAndNextMoveThroughThePagesWithTheirEnableRules) {
  TestWizard* w = Open(Cleaning());
  ASSERT_EQ(4, w->GetPageCount());
  const std::string cancel = GetResString(1583), stop = GetResString(1631);
  struct Step {
    int click;  // 0: none
    int page;
    bool back, next;
    const char* closing;
  };
  const Step steps[] = {
      {0, 0, false, true, "cancel"},           {kWizardNextId, 1, true, true, "cancel"},
      {kWizardNextId, 2, true, true, "cancel"}, {kWizardNextId, 3, true, false, "stop"},
      {kWizardBackId, 2, true, true, "cancel"}, {kWizardBackId, 1, true, true, "cancel"},
      {kWizardBackId, 0, false, true, "cancel"},
  };
  for (const Step& s : steps) {
    if (s.click) Click(s.click);
    SCOPED_TRACE(s.page);
    EXPECT_EQ(s.page, w->GetActiveIndex());
    EXPECT_EQ(s.page, Visible());
    EXPECT_EQ(s.back, ::IsWindowEnabled(Item(kWizardBackId)) != FALSE);
    EXPECT_EQ(s.next, ::IsWindowEnabled(Item(kWizardNextId)) != FALSE);
    const std::string closing = std::string(s.closing) == "stop" ? stop : cancel;
    EXPECT_EQ(closing, Text(IDOK));
    EXPECT_EQ(closing, Text(IDCANCEL));
  }
  // The leading 0 comes from opening the wizard, which activates the first page without a click.
  EXPECT_EQ("0123210", w->activated);
  // The pages are the frame's children, centred in its client area.
  HWND frame = ::GetDlgItem(w->GetSafeHwnd(), 5298);
  RECT client{}, page{};
  ::GetClientRect(frame, &client);
  ::GetWindowRect(w->GetPage(0)->GetSafeHwnd(), &page);
  ::MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&page), 2);
  // The page's rectangle was converted from screen to frame coordinates, so its left and top can
  // be compared with half the space left over.
  EXPECT_EQ(frame, ::GetParent(w->GetPage(0)->GetSafeHwnd()));
  EXPECT_EQ((client.right - (page.right - page.left)) / 2, page.left);
  EXPECT_EQ((client.bottom - (page.bottom - page.top)) / 2, page.top);
}

TEST_F(WizardDialogTest, NextOnTheLastPageFinishesAndOutOfRangeIndicesChangeNothing) {
  TestWizard* w = Open(Cleaning());
  w->SetActivePage(3);
  Click(kWizardNextId);  // disabled: the click does not reach it
  EXPECT_EQ(0, w->finished);
  ::SendMessage(w->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kWizardNextId, BN_CLICKED), 0);
  EXPECT_EQ(1, w->finished);
  EXPECT_EQ(3, w->GetActiveIndex());
  // Emptied so that an activation caused by the bad indices would show up below.
  w->activated.clear();
  for (int index : {-1, 4}) {
    w->SetActivePage(index);
    EXPECT_EQ(3, w->GetActiveIndex());
    EXPECT_EQ(3, Visible());
    EXPECT_FALSE(::IsWindowEnabled(Item(kWizardNextId)));
  }
  EXPECT_EQ("", w->activated);
}

TEST_F(WizardDialogTest, APageThatMayNotBeEnteredKeepsTheCurrentOne) {
  TestWizard* w = Open(Cleaning());
  // Set after opening, so the first page has been activated and the refusal meets the click on
  // Next.
  w->refused = 1;
  Click(kWizardNextId);
  EXPECT_EQ(0, w->GetActiveIndex());
  EXPECT_EQ(0, Visible());
  EXPECT_FALSE(::IsWindowEnabled(Item(kWizardBackId)));
}

// One entry fails by its class and the next by its missing template. The entries 0 and 3 remain
// and get the indices 0 and 1, so a single Next reaches the last page and its caption.
TEST_F(WizardDialogTest, PagesThatCannotBeMadeAreLeftOutAndTheLaterOnesMoveUp) {
  WizardDescription d = Cleaning();
  d.pages[1].pageClass = RUNTIME_CLASS(NotAPage);
  d.pages[2].templateId = 5399;  // no such template
  TestWizard* w = Open(d);
  ASSERT_EQ(2, w->GetPageCount());
  EXPECT_EQ(w->GetPageWithControl(900), w->GetPage(0));
  Click(kWizardNextId);
  EXPECT_EQ(1, w->GetActiveIndex());
  EXPECT_EQ(GetResString(1631), Text(IDOK));
}

// The one page is first and last at once, so the rules for both ends apply together.
TEST_F(WizardDialogTest, ASinglePageDisablesBothButtonsAndReadsStop) {
  WizardDescription d = Cleaning();
  d.pageCount = 1;
  Open(d);
  EXPECT_FALSE(::IsWindowEnabled(Item(kWizardBackId)));
  EXPECT_FALSE(::IsWindowEnabled(Item(kWizardNextId)));
  EXPECT_EQ(GetResString(1631), Text(IDCANCEL));
}

TEST_F(WizardDialogTest, WithoutTheFrameThereAreNoPagesAndBackAndNextDoNothing) {
  WizardDescription d = Cleaning();
  // No control in the template has this id, so the pages have no parent to be created in.
  d.pageFrameId = 5297;
  TestWizard* w = Open(d);
  EXPECT_EQ(0, w->GetPageCount());
  Click(kWizardNextId);
  Click(kWizardBackId);
  EXPECT_EQ(0, w->GetActiveIndex());
  EXPECT_EQ(1, w->finished);  // Next past the (empty) last page finishes
}

TEST_F(WizardDialogTest, ACommandFromAPageButtonReachesTheWizard) {
  TestWizard* w = Open(Cleaning());
  Click(kPageButton);
  EXPECT_EQ(1, w->pageButton);
  // A page in no wizard handles its commands itself.
  HWND holder = ::CreateWindowEx(0, "Static", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  // Its parent is a plain window and not a wizard, so the page finds no parent dialog to pass
  // commands to.
  LonePage lone;
  ASSERT_TRUE(lone.Create(5300, CWnd::FromHandle(holder)));
  ::SendMessage(lone.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kPageButton, BN_CLICKED), 0);
  EXPECT_EQ(1, lone.commands);
  EXPECT_EQ(1, w->pageButton);
  EXPECT_EQ(nullptr, lone.GetParentDialog());
  EXPECT_EQ(w, w->GetPage(0)->GetParentDialog());
  // The page's window is destroyed while its object still exists and before the holder goes.
  lone.DestroyWindow();
  ::DestroyWindow(holder);
}

// The group is on the page at index 1 while index 0 is showing, so the exchange has to look beyond
// the active page. BM_SETCHECK does not clear the other buttons of a group, which is why the test
// sets both states itself.
TEST_F(WizardDialogTest, ARadioGroupOnAHiddenPageIsExchanged) {
  TestWizard* w = Open(Cleaning());
  ASSERT_EQ(0, w->GetActiveIndex());
  // The wizard's first exchange put its value on the page's group.
  EXPECT_EQ(BST_CHECKED, ::SendMessage(Item(910), BM_GETCHECK, 0, 0));
  ::SendMessage(Item(910), BM_SETCHECK, BST_UNCHECKED, 0);
  ::SendMessage(Item(911), BM_SETCHECK, BST_CHECKED, 0);
  ASSERT_TRUE(w->UpdateData(TRUE));
  EXPECT_TRUE(w->radioOnPage);
  EXPECT_EQ(1, w->radio);
  // Changed back so that the load has something to do: it must check 910 and also clear 911.
  w->radio = 0;
  ASSERT_TRUE(w->UpdateData(FALSE));
  EXPECT_EQ(BST_CHECKED, ::SendMessage(Item(910), BM_GETCHECK, 0, 0));
  EXPECT_EQ(BST_UNCHECKED, ::SendMessage(Item(911), BM_GETCHECK, 0, 0));
  // Exchanging data with a hidden page must not turn to it.
  EXPECT_EQ(0, w->GetActiveIndex());
}

}  // namespace wizard_base_test
