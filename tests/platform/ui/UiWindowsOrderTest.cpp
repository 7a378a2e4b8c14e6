// Message order where dialogs, buttons and activation meet real input: each
// case is a table of the messages windows of recording classes receive, in the
// order Windows delivers them. Input comes as Qt events through the presenter
// on Qt's offscreen platform.
#include "UiTestWindows.h"
#include "UiWindowsOrder.h"

#include "platform/ui/Presenter.h"

#include <cstdlib>

namespace uitest {
namespace {

class UiWindowsOrder : public UiTest {
 protected:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    UiTest::SetUp();
    JxUsePresenter(JxPresenterKind::Qt);
  }
  void TearDown() override {
    UiTest::TearDown();
    JxUsePresenter(JxPresenterKind::Null);
  }
};

TEST_F(UiWindowsOrder, AModalDialogDisablesItsOwnerFirstAndGivesTheActivationBack) {
  CheckModalOwnerOrder();
}

TEST_F(UiWindowsOrder, TheFirstFocusIsChosenAfterInitDialogAndGivenWhenShown) { CheckFirstFocus(); }

TEST_F(UiWindowsOrder, ReactivationKeepsAnEditsSelection) { CheckReactivationKeepsSelection(); }

TEST_F(UiWindowsOrder, TabbingMovesTheDefaultLook) { CheckTabMovesDefaultLook(); }

TEST_F(UiWindowsOrder, PressesOnChildrenAreToldToTheParents) { CheckParentNotify(); }

TEST_F(UiWindowsOrder, APressOnAnInactiveWindowIsToldToTheParentsBeforeTheActivation) {
  CheckPressOnAnInactiveWindow();
}

TEST_F(UiWindowsOrder, ButtonsHearTheirPressedState) { CheckButtonStates(); }

TEST_F(UiWindowsOrder, HidingOrDestroyingTheActiveWindowDeactivatesAfterItMoved) { CheckDeactivationOrder(); }

}  // namespace
}  // namespace uitest
