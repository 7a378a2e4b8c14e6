// The DV export settings dialog as a person uses it: the flags word shows in
// its buttons, the references and the sound follow smart rendering and the
// output choice, OK writes the flags back and Cancel leaves them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "export/dv/DvExport.h"
#include "export/dv/DvExportDialog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

namespace {

struct Shown {
  bool pal, ntsc, smart, audio, audioEnabled, references, referencesEnabled, output;
};

// Clicks the dialog through its script once it shows; after each step it
// notes what the buttons show.
class ScriptedDialog : public DVExDlg {
 public:
  std::vector<int> clicks;  // control ids; 0 notes the buttons' state
  std::vector<Shown> seen;

  BOOL OnInitDialog() override {
    const BOOL result = DVExDlg::OnInitDialog();
    for (int id : clicks) {
      if (id == 0) {
        ::PostMessage(m_hWnd, WM_APP, 0, 0);
        continue;
      }
      HWND item = ::GetDlgItem(m_hWnd, id);
      RECT r{};
      ::GetClientRect(item, &r);
      const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
      ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
      ::PostMessage(item, WM_LBUTTONUP, 0, at);
    }
    return result;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_APP) return DVExDlg::WindowProc(message, wParam, lParam);
    auto checked = [&](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    auto enabled = [&](int id) { return ::IsWindowEnabled(::GetDlgItem(m_hWnd, id)) != FALSE; };
    seen.push_back(Shown{checked(234), checked(235), checked(1023), checked(1024), enabled(1024), checked(1025),
                         enabled(1025), checked(1026)});
    return 0;
  }
};

class DvExportDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
  }
  void TearDown() override { JxDestroyThreadWindows(); }
};

TEST_F(DvExportDialog, SmartRenderOutputAndReferencesOpenCheckedWithTheSoundCheckedAndFixed) {
  ScriptedDialog dialog;
  dialog.clicks = {0, IDOK};
  DWORD flags = DVF_SMART_RENDER | DVF_OUTPUT | DVF_REFERENCES | DVF_WIDE;
  ASSERT_EQ(dialog.DoModalWithFlags(&flags), IDOK);
  ASSERT_EQ(dialog.seen.size(), 1u);
  const Shown& s = dialog.seen[0];
  EXPECT_TRUE(s.pal && !s.ntsc);
  EXPECT_TRUE(s.smart && s.output && s.references && s.referencesEnabled);
  EXPECT_TRUE(s.audio);
  EXPECT_FALSE(s.audioEnabled);
  // OK gives the same flags back; the bits the dialog does not edit stay.
  EXPECT_EQ(flags, DVF_SMART_RENDER | DVF_OUTPUT | DVF_REFERENCES | DVF_WIDE);
}

TEST_F(DvExportDialog, UncheckingOutputDropsTheReferencesAndFreesTheSoundChoice) {
  ScriptedDialog dialog;
  // Output off, then the sound off too, NTSC, and OK.
  dialog.clicks = {1026, 0, 1024, 235, 0, IDOK};
  DWORD flags = DVF_SMART_RENDER | DVF_OUTPUT | DVF_REFERENCES;
  ASSERT_EQ(dialog.DoModalWithFlags(&flags), IDOK);
  ASSERT_EQ(dialog.seen.size(), 2u);
  EXPECT_FALSE(dialog.seen[0].output);
  EXPECT_FALSE(dialog.seen[0].references);
  EXPECT_FALSE(dialog.seen[0].referencesEnabled);
  EXPECT_TRUE(dialog.seen[0].audioEnabled);
  EXPECT_FALSE(dialog.seen[1].audio);
  EXPECT_TRUE(dialog.seen[1].ntsc);
  EXPECT_EQ(flags, DVF_SMART_RENDER | DVF_NO_SOUND | DVF_NTSC);
}

TEST_F(DvExportDialog, WithoutSmartRenderingTheReferencesAreOffAndCancelKeepsTheFlags) {
  ScriptedDialog dialog;
  dialog.clicks = {1023, 0, 1023, 0, IDCANCEL};
  DWORD flags = DVF_SMART_RENDER | DVF_OUTPUT | DVF_REFERENCES | DVF_NTSC;
  ASSERT_EQ(dialog.DoModalWithFlags(&flags), IDCANCEL);
  ASSERT_EQ(dialog.seen.size(), 2u);
  EXPECT_FALSE(dialog.seen[0].smart);
  EXPECT_FALSE(dialog.seen[0].references);
  EXPECT_FALSE(dialog.seen[0].referencesEnabled);
  // Smart rendering back on offers the references again, unchecked.
  EXPECT_TRUE(dialog.seen[1].referencesEnabled);
  EXPECT_FALSE(dialog.seen[1].references);
  EXPECT_EQ(flags, DVF_SMART_RENDER | DVF_OUTPUT | DVF_REFERENCES | DVF_NTSC);
}

}  // namespace
