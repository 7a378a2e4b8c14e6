// The alignment text of an anchor entry, written the way the skin's
// ALIGNMENT rules read, with the names the dialog's designer knows.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "core/files/ProgramFolders.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/regions/WindowAlignment.h"
#include "gui/layout/CJXLayoutManager.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

namespace layout_alignment_text_test {

constexpr UINT kTemplateId = 4714;
constexpr int kFaderId = 810;
constexpr int kMuteId = 988;

class VolumeDialog : public CJX_BeautyDialog {
 public:
  VolumeDialog() : CJX_BeautyDialog(kTemplateId, nullptr) {}
};

class LayoutAlignmentText : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    std::filesystem::path dir = jxtest::ScratchDir("alignment-dialogs");
    std::ofstream dlg(dir / "4714.dlg");
    dlg << "dialog 0 0 40 150 WS_POPUP|WS_CAPTION|WS_SYSMENU\n"
           "item \"Static\" 810 10 10 12 80 WS_VISIBLE \"\"\n"
           "item \"Button\" 988 5 130 30 10 WS_VISIBLE|WS_TABSTOP|BS_AUTOCHECKBOX \"Mute\"\n";
    dlg.close();
    JxSetDialogTemplateFolder(dir.string());
    dialog = std::make_unique<VolumeDialog>();
    ASSERT_TRUE(dialog->Create(kTemplateId));
    dialog->AddControlEntry("IDC_SCROLLBAR_VERTICAL", kFaderId, nullptr, nullptr);
    dialog->AddControlEntry("IDC_CHECK_MUTE", kMuteId, nullptr, nullptr);
    char folder[1024] = {};
    GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
    ASSERT_TRUE(dialog->LoadFromIni(folder, "CObjectVolumeDlg.ini", dialog.get()));
    layout = dialog->GetLayoutManager();
    ASSERT_NE(nullptr, layout);
  }
  void TearDown() override {
    if (dialog) dialog->DestroyWindow();
    dialog.reset();
    JxSetDialogTemplateFolder("");
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }

  std::unique_ptr<VolumeDialog> dialog;
  CJXLayoutManager* layout = nullptr;
};

TEST_F(LayoutAlignmentText, SkinRulesAreWrittenBackAsTheyWereRead) {
  ASSERT_EQ(4u, layout->GetEntryCount());
  std::string text;
  ASSERT_TRUE(layout->FormatAlignment(&text, 0));
  EXPECT_EQ("IDC_SCROLLBAR_VERTICAL,0,0,JXGUI_TOP,0,JXGUI_BOTTOM,JXGUI_SIZEY,0,-22,0,36", text);
  ASSERT_TRUE(layout->FormatAlignment(&text, 2));
  EXPECT_EQ("IDC_CHECK_MUTE,0,JXGUI_LEFT,JXGUI_BOTTOM,0,0,0,-8,26,0,0", text);
  // The inverse of a rule to the dialog has no control: written "0".
  ASSERT_TRUE(layout->FormatAlignment(&text, 1));
  EXPECT_EQ("0,IDC_SCROLLBAR_VERTICAL,0,JXGUI_TOP,0,JXGUI_BOTTOM,JXGUI_SIZEY,0,22,0,-36", text);
}

TEST_F(LayoutAlignmentText, SizeFieldNamesOnlyTheSizeOptions) {
  CWnd* mute = dialog->GetDlgItem(kMuteId);
  CWnd* fader = dialog->GetDlgItem(kFaderId);
  struct {
    DWORD options;
    const char* expected;
  } cases[] = {
      {JXGUI_SIZEX, "IDC_CHECK_MUTE,0,JXGUI_LEFT,JXGUI_TOP,0,0,JXGUI_SIZEX,-10,-20,0,0"},
      {JXGUI_SIZEX | JXGUI_CENTERX, "IDC_CHECK_MUTE,0,JXGUI_LEFT,JXGUI_TOP,0,0,JXGUI_SIZEX,-10,-20,0,0"},
      {JXGUI_SIZEX | JXGUI_SIZEY | 0x40,
       "IDC_CHECK_MUTE,0,JXGUI_LEFT,JXGUI_TOP,0,0,JXGUI_SIZEX | JXGUI_SIZEY,-10,-20,0,0"},
      {JXGUI_CENTER, "IDC_CHECK_MUTE,0,JXGUI_LEFT,JXGUI_TOP,0,0,0,-10,-20,0,0"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(layout->ClearSet());
    ASSERT_TRUE(layout->InsertControl(0, nullptr, mute, JXGUI_LEFT, JXGUI_TOP, 0, 0, c.options, -10, -20, 0, 0));
    std::string text;
    EXPECT_TRUE(layout->FormatAlignment(&text, 0));
    EXPECT_EQ(c.expected, text);
  }
  // Another control as the reference is written by its name; a combined code
  // has no name and makes the whole text empty.
  ASSERT_TRUE(layout->ClearSet());
  ASSERT_TRUE(layout->InsertControl(0, fader, mute, JXGUI_PERCENT_WIDTH, 0, 0, 0, 0, 50, 0, 0, 0));
  ASSERT_TRUE(layout->InsertControl(0, nullptr, mute, JXGUI_LEFT | JXGUI_RIGHT, 0, 0, 0, 0, 0, 0, 0, 0));
  std::string text;
  EXPECT_TRUE(layout->FormatAlignment(&text, 0));
  EXPECT_EQ("IDC_CHECK_MUTE,IDC_SCROLLBAR_VERTICAL,JXGUI_PERCENT_WIDTH,0,0,0,0,50,0,0,0", text);
  EXPECT_FALSE(layout->FormatAlignment(&text, 2));
  EXPECT_EQ("", text);
}

}  // namespace layout_alignment_text_test
