// The drop-down panel as a user meets it: a click on the button opens the
// panel beside it with its skinned content, a press on a content button
// becomes the container's event, activating another window closes the panel
// and unchecks the button, and the panel fades in.
#include "gui/controls/dropdown/CJX_DropDownContainer.h"

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace dropdown_test {

constexpr UINT kContentTemplate = 4811;
constexpr int kPushId = 310;

struct Recorder : CJX_DropDownContainerListener {
  std::vector<std::string> events;
  std::vector<int> controls;
  void OnCommand(CJX_Sender*, int32_t value) override { events.push_back("command:" + std::to_string(value)); }
  void OnOpened(CJX_Sender*, UINT, CPoint) override { events.push_back("opened"); }
  void OnContentSection(CJX_Sender*, CJX_BeautyDialog* content) override {
    events.push_back(content ? "section" : "section:null");
  }
  void OnContentControl(CJX_Sender*, CJX_BeautyDialog*, int id) override { controls.push_back(id); }
};

class DropDownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    folder = (std::filesystem::temp_directory_path() /
              ("jx_dropdown_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                 .string() +
             "/";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + std::to_string(kContentTemplate) + ".dlg")
        << "dialog 0 0 100 60 WS_CHILD|WS_VISIBLE\n"
           "item \"Button\" "
        << kPushId
        << " 5 5 40 14 WS_VISIBLE|WS_TABSTOP|BS_PUSHBUTTON \"Go\"\n"
           "item \"Static\" 311 5 30 40 10 WS_VISIBLE \"Label\"\n";
    JxSetDialogTemplateFolder(folder);
    std::ofstream(folder + "controls.ini") << "[Btn]\ncontrolClass = CJX_UniButton\nflags = JXB_GETTEXT\n";
    std::ofstream(folder + "panel.ini") << "[dialog]\ncontrolTemplateFile = controls.ini\n";

    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 400, 200, 400, 300,
                               nullptr, nullptr));
    CJXUniButtonTemplate t;
    t.dwOptions = JXB_OPT_CREATE | JXB_OPT_MOVEWINDOW | JXB_OPT_INIT;
    t.dwStyle = WS_CHILD | WS_VISIBLE;
    t.rcWindow = RECT{100, 100, 140, 120};  // (500, 300, 540, 320) on the screen
    ASSERT_TRUE(button.ApplyControlTemplate(&owner, 77, &t));
    JxPumpMessages();
  }
  void TearDown() override {
    container.reset();
    button.DestroyWindow();
    owner.DestroyWindow();
    JxSetDialogTemplateFolder("");
    FreeControlTemplateCache();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    std::filesystem::remove_all(folder);
  }
  void MakeContainer(DWORD flags) {
    container = std::make_unique<CJX_DropDownContainer>();
    ASSERT_TRUE(container->Attach(&owner, 7, true));
    ASSERT_TRUE(container->AttachButton(&button));
    container->SetPlacement(CJX_DropDownContainer::kBelow, 4);
    container->SetFlags(flags);
    container->AddListener(&recorder, 0);
    ASSERT_TRUE(container->CreateContent(folder.c_str(), "panel.ini", kContentTemplate));
  }
  void Click(HWND window, POINT client) {
    JxClickClient(window, client);
    JxPumpMessages();
  }
  HWND Popup() const { return container->GetPopup()->GetSafeHwnd(); }
  RECT ScreenRect(HWND window) const {
    RECT rc{0, 0, 0, 0};
    ::GetWindowRect(window, &rc);
    return rc;
  }

  std::string folder;
  CWnd owner;
  CJX_UniButton button;
  std::unique_ptr<CJX_DropDownContainer> container;
  Recorder recorder;
};

TEST(DropDownPlacement, ThePanelSitsBesideTheButtonAsAsked) {
  struct Case {
    int placement;
    int gap;
    RECT expected;
  };
  const RECT b{500, 300, 540, 320};
  const Case cases[] = {
      {CJX_DropDownContainer::kBelowRightAligned, 0, {440, 320, 540, 380}},
      {CJX_DropDownContainer::kBelow, 4, {500, 324, 600, 384}},
      {99, 4, {500, 324, 600, 384}},  // any other value: below, left edges aligned
      {CJX_DropDownContainer::kLeft, 2, {398, 300, 498, 360}},
      {CJX_DropDownContainer::kRight, 2, {542, 300, 642, 360}},
      {CJX_DropDownContainer::kAbove, 2, {500, 238, 600, 298}},
  };
  for (const Case& c : cases) {
    RECT r = CJX_DropDownContainer::PlacePopup(b, 100, 60, c.placement, c.gap);
    EXPECT_EQ(r.left, c.expected.left) << c.placement;
    EXPECT_EQ(r.top, c.expected.top) << c.placement;
    EXPECT_EQ(r.right, c.expected.right) << c.placement;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.placement;
  }
}

TEST_F(DropDownTest, TheContentIsLoadedHiddenAndEachOfItsControlsIsAnnounced) {
  MakeContainer(CJX_DropDownContainer::kFlagOpenOnClick | CJX_DropDownContainer::kFlagOpaque);
  CJX_BeautyDialog* content = container->GetContentDialog();
  ASSERT_NE(content, nullptr);
  ASSERT_NE(content->GetSafeHwnd(), nullptr);
  EXPECT_EQ(::GetParent(content->GetSafeHwnd()), Popup());
  EXPECT_FALSE(::IsWindowVisible(Popup()));
  EXPECT_NE(std::find(recorder.events.begin(), recorder.events.end(), "section"), recorder.events.end());
  std::vector<int> ids = recorder.controls;
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<int>{kPushId, 311}));
  EXPECT_TRUE(content->GetSkinFlags() & JXBDLG_FLG_ROUTE_MESSAGES);
  // The pop-up has the content's size.
  RECT popup = ScreenRect(Popup());
  RECT inner = ScreenRect(content->GetSafeHwnd());
  EXPECT_EQ(popup.right - popup.left, inner.right - inner.left);
  EXPECT_EQ(popup.bottom - popup.top, inner.bottom - inner.top);
}

TEST_F(DropDownTest, AClickOnTheButtonOpensThePanelBelowIt) {
  MakeContainer(CJX_DropDownContainer::kFlagOpenOnClick | CJX_DropDownContainer::kFlagOpaque);
  RECT before = ScreenRect(Popup());
  Click(button.GetSafeHwnd(), POINT{20, 10});
  ASSERT_TRUE(::IsWindowVisible(Popup()));
  RECT placed = ScreenRect(Popup());
  EXPECT_EQ(placed.left, 500);
  EXPECT_EQ(placed.top, 324);
  EXPECT_EQ(placed.right - placed.left, before.right - before.left);
  EXPECT_EQ(container->GetPopup()->GetAlpha(), 255);  // opaque at once
  EXPECT_TRUE(recorder.events.end() == std::find(recorder.events.begin(), recorder.events.end(), "opened"));
}

TEST_F(DropDownTest, WithThePressFlagAPressOpensAndIsReported) {
  MakeContainer(CJX_DropDownContainer::kFlagOpenOnPress | CJX_DropDownContainer::kFlagOpaque);
  POINT p{520, 310};
  JxInputMouseMove(p);
  JxInputMouseButton(p, VK_LBUTTON, true);
  JxPumpMessages();
  EXPECT_TRUE(::IsWindowVisible(Popup()));
  EXPECT_NE(std::find(recorder.events.begin(), recorder.events.end(), "opened"), recorder.events.end());
  JxInputMouseButton(p, VK_LBUTTON, false);
  JxPumpMessages();
}

TEST_F(DropDownTest, MappedContentCommandsBecomeEventsWithTheirCode) {
  MakeContainer(CJX_DropDownContainer::kFlagOpenOnClick | CJX_DropDownContainer::kFlagOpaque);
  container->AddCommand({11, BN_DOUBLECLICKED}, kPushId);
  container->AddCommand({42, BN_CLICKED}, kPushId);  // replaces the first
  Click(button.GetSafeHwnd(), POINT{20, 10});
  HWND push = ::GetDlgItem(container->GetContentDialog()->GetSafeHwnd(), kPushId);
  ASSERT_NE(push, nullptr);
  recorder.events.clear();
  Click(push, POINT{5, 5});
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"command:42"}));

  // The same id with another notification code tells nothing.
  recorder.events.clear();
  ::SendMessage(container->GetContentDialog()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kPushId, BN_SETFOCUS),
                reinterpret_cast<LPARAM>(push));
  EXPECT_TRUE(recorder.events.empty());
}

TEST_F(DropDownTest, ActivatingAnotherWindowClosesThePanelAndUnchecksTheButton) {
  MakeContainer(CJX_DropDownContainer::kFlagOpenOnClick | CJX_DropDownContainer::kFlagOpaque);
  Click(button.GetSafeHwnd(), POINT{20, 10});
  ASSERT_TRUE(::IsWindowVisible(Popup()));
  ::SetActiveWindow(Popup());
  button.SetCheck(true, true);
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "other", WS_POPUP | WS_VISIBLE, 1000, 600, 100, 100,
                             nullptr, nullptr));
  ::SetActiveWindow(other.GetSafeHwnd());
  JxPumpMessages();
  EXPECT_FALSE(::IsWindowVisible(Popup()));
  EXPECT_EQ(button.GetCheck(), 0);
  other.DestroyWindow();
}

TEST_F(DropDownTest, ThePanelFadesInWithinItsDuration) {
  MakeContainer(CJX_DropDownContainer::kFlagOpenOnClick | CJX_DropDownContainer::kFlagFade);
  Click(button.GetSafeHwnd(), POINT{20, 10});
  CJX_DropDownDialog* popup = container->GetPopup();
  ASSERT_TRUE(::IsWindowVisible(Popup()));
  EXPECT_LT(popup->GetAlpha(), 255);
  EXPECT_EQ(popup->GetColorKey(), CJX_DropDownDialog::kColorKey);
  // Timer ticks of 40 ms: the alpha follows the time that passed.
  int ticks = 0;
  int last = popup->GetAlpha();
  while (popup->GetAlpha() < 255 && ticks < 50) {
    ::Sleep(40);
    JxPumpMessages();
    EXPECT_GE(popup->GetAlpha(), last);
    last = popup->GetAlpha();
    ++ticks;
  }
  EXPECT_EQ(popup->GetAlpha(), 255);
  EXPECT_GE(ticks, 3);  // not at once: about 200 ms
}

TEST_F(DropDownTest, WithoutOwnerButtonOrPopupNothingOpens) {
  CJX_DropDownContainer bare;
  EXPECT_FALSE(bare.Attach(nullptr, 0, true));
  EXPECT_FALSE(bare.AttachButton(nullptr));
  ASSERT_TRUE(bare.Attach(&owner, 0, false));
  ASSERT_TRUE(bare.AttachButton(&button));
  Click(button.GetSafeHwnd(), POINT{20, 10});
  EXPECT_EQ(bare.GetPopup(), nullptr);
  bare.Show(true);  // no pop-up: nothing
  EXPECT_EQ(bare.GetContentDialog(), nullptr);
  button.RemoveListener(static_cast<CJX_UniButtonListener*>(&bare));
}

}  // namespace dropdown_test
