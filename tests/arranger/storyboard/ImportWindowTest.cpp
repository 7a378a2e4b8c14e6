// The import window: its skin makes the four buttons and their explanations,
// which get the program's texts.
#include <gtest/gtest.h>

#include <QImage>

#include "arranger/storyboard/CImportWindow.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

namespace {

// SetUp makes only the owner window; each test creates the import window itself, so it can change
// the window's members first.
class ImportWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    ASSERT_TRUE(owner_.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr));
  }
  void TearDown() override {
    // A test may end with no import window, so the handle is checked. The window goes before its
    // owner, which it was created on.
    if (window_.GetSafeHwnd()) window_.DestroyWindow();
    owner_.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  // A missing control gives "<missing>", which keeps it apart from a control whose text is empty.
  // With no import window the handle is null and GetDlgItem finds nothing, so the answer is the
  // same.
  std::string TextOf(int id) {
    HWND control = ::GetDlgItem(window_.GetSafeHwnd(), id);
    if (!control) return "<missing>";
    // A skinned button keeps its own text.
    if (auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(control))) return button->GetText();
    char text[256] = {};
    ::GetWindowText(control, text, sizeof text);
    return text;
  }
  class OwnerWnd : public CWnd {};
  OwnerWnd owner_;
  CImportWindow window_;
};

}  // namespace

TEST_F(ImportWindowTest, EveryControlGetsItsText) {
  ASSERT_TRUE(window_.Create(IDD_MAIN_SCREEN_PANEL, &owner_));
  const std::pair<int, const char*> texts[] = {
      {33048, "Record"},
      {34745, "Import file"},
      {33049, "CD/DVD copy"},
      {34377, "TV / VCR"},
      {5728, "Record video files to your computer"},
      {5729, "Load available video\nfiles"},
      {5730, "Duplicates a DVD, CD or SVCD"},
      {5731, "Watching TV on PC's digital video recorder"},
      {5732, "Please select a function"},
  };
  // The std::string on the right makes this compare characters, not pointers. A mismatch prints
  // its id and the loop goes on to the remaining controls.
  for (const auto& [id, text] : texts) EXPECT_EQ(text, TextOf(id)) << id;
  // The buttons are the skin's, with their command ids.
  EXPECT_NE(nullptr, dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(::GetDlgItem(window_.GetSafeHwnd(), 33048))));
}

TEST_F(ImportWindowTest, WithoutItsSkinTheWindowIsNotMade) {
  // Set before Create, so that the window is created with this name in place.
  window_.m_pszSkinFile = "NoSuchImportWindow.ini";
  JxScriptMessageBoxAnswers({IDOK});
  window_.Create(IDD_MAIN_SCREEN_PANEL, &owner_);
  // Create's result is not looked at; the absent Record button, 33048, is the evidence.
  EXPECT_EQ("<missing>", TextOf(33048));
}
