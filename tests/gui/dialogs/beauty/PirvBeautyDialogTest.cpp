// The product-style dialog: its colours, loading a skin from a folder under
// the program folder, the missing-skin message (shown once, never looping
// back into a skinned box), control fonts, and the look-up fall-backs.
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

#include <filesystem>
#include <string>

#include "core/files/ProgramFolders.h"
#include "gui/dialogs/beauty/BeautyDialogTestSupport.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "core/system/Requesters.h"

namespace pirv_dialog_test {

using beauty_test::kTemplateId;

// A folder under the test's home, named relative to the program folder as
// LoadDialogSkin expects it.
std::string RelativeToProgramFolder(const std::filesystem::path& folder) {
  char base[260] = {};
  GetPathInProgramFolder(base, "", sizeof(base));
  // The final slash is added by hand because the file name is appended directly: "noskin/" and
  // "missing.ini" must read "noskin/missing.ini" in the message.
  return std::filesystem::relative(folder, std::filesystem::path(base)).generic_string() + "/";
}

// Loads its skin in OnInitDialog, as the application's dialogs do.
class SkinnedDialog : public CJXPirv_BeautyDialog {
 public:
  // The strings are taken over by the object, because they are not used until OnInitDialog runs
  // inside DoModal.
  SkinnedDialog(std::string file, std::string folder, bool endOnFailure, bool quiet)
      : CJXPirv_BeautyDialog(kTemplateId, nullptr),
        file_(std::move(file)),
        folder_(std::move(folder)),
        end_(endOnFailure),
        quiet_(quiet) {}
  // Stays false unless LoadDialogSkin reported success, so it tells a failed load apart from a
  // dialog that was merely cancelled.
  bool loaded = false;
  // What the loaded skin did, seen before the dialog ends itself.
  RECT window{0, 0, 0, 0};
  CString title;
  // On success it records the window's size and title, since the window is gone once DoModal
  // returns, and then asks the dialog to end. On failure it posts nothing, so only endOnFailure
  // can end the modal loop.
  BOOL OnInitDialog() override {
    CJXPirv_BeautyDialog::OnInitDialog();
    loaded = LoadDialogSkin(file_.c_str(), end_, folder_.c_str(), quiet_);
    if (loaded) {
      GetWindowRect(&window);
      GetWindowText(title);
      // Posted, not sent: the command is handled by the modal loop after OnInitDialog has
      // returned.
      PostMessage(WM_COMMAND, IDOK);
    }
    return TRUE;
  }

 private:
  std::string file_, folder_;
  bool end_, quiet_;
};

}  // namespace pirv_dialog_test

using beauty_test::BeautyDialogTest;
using beauty_test::kItemA;
using beauty_test::kItemB;
using beauty_test::kTemplateId;

TEST_F(BeautyDialogTest, BothConstructorsGiveTheProductColours) {
  CJXPirv_BeautyDialog plain;
  CJXPirv_BeautyDialog withTemplate(kTemplateId, nullptr, 0);
  for (const CJXPirv_BeautyDialog* d : {&plain, &withTemplate}) {
    EXPECT_EQ(0x000000u, d->m_crDiagramFont);
    // A COLORREF holds blue, green and red from the high byte down, so 0x321D15 is red 0x15, green
    // 0x1D and blue 0x32, not the order used in web colours.
    EXPECT_EQ(0x321D15u, d->m_crDiagramGridBackground);
    EXPECT_EQ(0x9B6033u, d->m_crDiagramGrid);
    EXPECT_EQ(0x0913FAu, d->m_crDiagramWave);
    EXPECT_EQ(0x75685Fu, d->m_crCaptionFont);
    EXPECT_EQ(0xBBBBBBu, d->m_crCaptionFontInactive);
    EXPECT_EQ(17, d->m_nCaptionFontHeight);
  }
}

TEST_F(BeautyDialogTest, MissingSkinShowsTheMessageOnceAndCancels) {
  std::string folder = pirv_dialog_test::RelativeToProgramFolder(jxtest::ScratchDir("noskin"));
  struct Case {
    const char* name;
    bool endOnFailure;
    bool quiet;
    size_t messages;
  };
  // Both rows ask for the end of the dialog. A row without it would never return from DoModal, as
  // no IDOK is posted after a failed load. Being quiet drops the message but not the cancel.
  const Case cases[] = {
      {"loud, ending the dialog", true, false, 1},
      {"quiet, ending the dialog", true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // It has to exist before DoModal, which shows the message, and it is made anew for each case
    // so that the count covers that case alone.
    ScriptedRequesters script;
    pirv_dialog_test::SkinnedDialog dialog("missing.ini", folder, c.endOnFailure, c.quiet);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_FALSE(dialog.loaded);
    // This check is fatal because the first message is read by index below.
    ASSERT_EQ(c.messages, script.Shown().size());
    if (c.messages) {
      const std::string& text = script.Shown()[0].text;
      EXPECT_NE(std::string::npos, text.find("noskin/missing.ini is missing.")) << text;
      EXPECT_NE(std::string::npos, text.find("Re-installation")) << text;
    }
  }
}

// Showing the message can itself need a skinned box, whose skin may be missing as well. The
// presenter here plays that box by calling ShowSkinMissingMessage from within the first call.
// Without a guard against re-entry the two would call each other without end.
TEST_F(BeautyDialogTest, MissingSkinMessageNeverLoopsThroughTheSkinnedBox) {
  CJXPirv_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  // A presenter that is itself a skinned box whose skin is missing too.
  int presented = 0;
  // The function refers to local variables, so the former presenter must be back before they go
  // out of scope; it is put back before the checks, too.
  RequesterPresenter before = SetRequesterPresenter([&](const RequesterRequest&) {
    ++presented;
    dialog.ShowSkinMissingMessage("fonts/", "");
    return 1;
  });
  dialog.ShowSkinMissingMessage("Bitmaps/", "box.ini");
  SetRequesterPresenter(before);
  // One call means the nested message did not come through the presenter again.
  EXPECT_EQ(1, presented);
  // The nested message went to a plain box.
  ASSERT_EQ(1u, JxMessageBoxLog().size());
  EXPECT_NE(std::string::npos, JxMessageBoxLog()[0].text.find("fonts/")) << JxMessageBoxLog()[0].text;
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, SkinFromTheFolderIsAppliedAndItsColoursRead) {
  auto dir = jxtest::ScratchDir("skin");
  // The dialog file names its template file and the section to use from it. DlgMain must be a
  // dialog template there for the position and text to be applied.
  jxtest::WriteFileText(dir / "dlg.ini",
                        "[dialog]\ncontrolTemplateFile=templates.ini\ntemplate=DlgMain\nposition=0,0,240,160\n"
                        "text=Skinned title\n");
  jxtest::WriteFileText(dir / "templates.ini",
                        "[general]\n[initialization]\ncaptionFontColor=255 255 255\ncaptionFontHeight=21\n"
                        "[DlgMain]\ncontrolClass=CJX_BeautyDialog\n");
  // The skin's folder is handed over relative to the program folder, and nothing is loaded until
  // DoModal creates the window.
  pirv_dialog_test::SkinnedDialog dialog("dlg.ini", pirv_dialog_test::RelativeToProgramFolder(dir), true, false);
  ScriptedRequesters script;
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_TRUE(dialog.loaded);
  EXPECT_TRUE(script.Shown().empty());
  // The skin's position sizes the dialog (the window: the frame is not cut away).
  EXPECT_EQ(240, dialog.window.right - dialog.window.left);
  EXPECT_EQ(160, dialog.window.bottom - dialog.window.top);
  EXPECT_EQ(CString("Skinned title"), dialog.title);
  // Caption colour and height come from the [initialization] section of the template file. That
  // section has no inactive colour, so the constructor's 0xBBBBBB is still there two lines below.
  EXPECT_EQ(RGB(255, 255, 255), dialog.m_crCaptionFont);
  EXPECT_EQ(21, dialog.m_nCaptionFontHeight);
  EXPECT_EQ(0xBBBBBBu, dialog.m_crCaptionFontInactive);
}

TEST_F(BeautyDialogTest, ControlFontLeavesUnknownAndDisabledControlsAlone) {
  CJXPirv_BeautyDialog dialog(kTemplateId, nullptr);
  dialog.AddControlEntry("IDC_A", kItemA, nullptr, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  ScriptedRequesters script;
  // Success is returned although the font does not exist either, so the control is looked up
  // before the font. For an enabled, known control the same font name is a failure with a message.
  EXPECT_TRUE(dialog.ApplyControlFont("IDC_NOWHERE", "no_such_font", false, false));
  ::EnableWindow(::GetDlgItem(dialog.m_hWnd, kItemA), FALSE);
  EXPECT_TRUE(dialog.ApplyControlFont("IDC_A", "no_such_font", false, false));
  EXPECT_TRUE(script.Shown().empty());
  // Id 0 means that no control has become the caption.
  EXPECT_EQ(0, dialog.GetCaptionFontInfo().nCaptionCtrlId);
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, LookUpsFallBackToTheGlobalTables) {
  CJXPirv_BeautyDialog dialog(kTemplateId, nullptr);
  dialog.AddControlEntry("IDC_A", kItemA, nullptr, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  EXPECT_EQ(kItemA, dialog.GetControlId("IDC_A"));
  // A known symbol counts only when the dialog has such an item.
  EXPECT_EQ(1, LookUpResourceSymbol("IDOK"));
  // IDOK is known globally as 1, but this dialog has no item 1, so the name is not resolved to an
  // id that would lead nowhere.
  EXPECT_EQ(-1, dialog.GetControlId("IDOK"));
  EXPECT_EQ(-1, dialog.GetControlId("IDC_UNKNOWN"));
  // The symbol look-up is case-sensitive.
  EXPECT_EQ(-1, LookUpResourceSymbol("idok"));

  EXPECT_STREQ("IDC_A", dialog.GetControlNameById(kItemA));
  // The item exists, yet has no name in the dialog's own entries or in the global table so far.
  EXPECT_EQ(nullptr, dialog.GetControlNameById(kItemB));
  // Two names for one id: the look-up by id returns the one registered first.
  RegisterControlNames(kTemplateId, {{"IDC_FIRST_B", kItemB}, {"IDC_SECOND_B", kItemB}});
  ASSERT_NE(nullptr, dialog.GetControlNameById(kItemB));
  EXPECT_STREQ("IDC_FIRST_B", dialog.GetControlNameById(kItemB));
  // The names are registered under the template id, not in the dialog object, so they would
  // outlast it; the empty list takes their place.
  RegisterControlNames(kTemplateId, {});
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, MissingControlFontNamesTheFontsFolder) {
  CJXPirv_BeautyDialog dialog(kTemplateId, nullptr);
  dialog.AddControlEntry("IDC_TITLE_CAPTION", kItemA, nullptr, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  ScriptedRequesters script;
  // The control is enabled and known, so this time the font is really looked for. The message
  // names the fonts folder, not the single font.
  EXPECT_FALSE(dialog.ApplyControlFont("IDC_TITLE_CAPTION", "no_such_font", false, false));
  ASSERT_EQ(1u, script.Shown().size());
  EXPECT_NE(std::string::npos, script.Shown()[0].text.find("Bitmaps/jxgui.4.0/fonts/ is missing."))
      << script.Shown()[0].text;
  EXPECT_TRUE(dialog.IsWindowVisible());
  // Asked to, a failure also ends the dialog.
  EXPECT_FALSE(dialog.ApplyControlFont("IDC_TITLE_CAPTION", "no_such_font", true, true));
  // Ending this modeless dialog only hides its window, so DestroyWindow is still needed.
  EXPECT_FALSE(dialog.IsWindowVisible());
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, TwoArgumentSkinLoadTellsAndKeepsTheDialogOpen) {
  std::string folder = pirv_dialog_test::RelativeToProgramFolder(jxtest::ScratchDir("noskin2"));
  CJXPirv_BeautyDialog dialog(kTemplateId, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  ScriptedRequesters script;
  // Left out, the two flags mean: do not end the dialog, and do show the message.
  EXPECT_FALSE(dialog.LoadDialogSkin("gone.ini", folder.c_str()));
  ASSERT_EQ(1u, script.Shown().size());
  EXPECT_NE(std::string::npos, script.Shown()[0].text.find("noskin2/gone.ini")) << script.Shown()[0].text;
  EXPECT_TRUE(dialog.IsWindowVisible());
  dialog.DestroyWindow();
}

TEST_F(BeautyDialogTest, ControlFontMakesTheControlTheCaptionInProductColours) {
  CJXPirv_BeautyDialog dialog(kTemplateId, nullptr);
  dialog.AddControlEntry("IDC_TITLE_CAPTION", kItemA, nullptr, nullptr);
  ASSERT_TRUE(dialog.Create(kTemplateId));
  // Set before the font is applied, because the caption information is expected to carry this
  // colour as its background.
  dialog.SetBackgroundColor(RGB(9, 8, 7));
  ScriptedRequesters script;
  // Success stores the control, the product colours and height from the constructor, and the
  // font's path in the dialog's caption information, which the checks below read field by field.
  ASSERT_TRUE(dialog.ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", true, true));
  EXPECT_TRUE(script.Shown().empty());
  const CJXCaptionFontInfo& info = dialog.GetCaptionFontInfo();
  EXPECT_EQ(kItemA, info.nCaptionCtrlId);
  EXPECT_EQ(JXBDLG_CFM_USEDIALOGTEXT | JXBDLG_CFM_ERASECTRLBKGND, info.dwMode);
  EXPECT_EQ(0x75685Fu, info.crActive);
  EXPECT_EQ(0xBBBBBBu, info.crInactive);
  EXPECT_EQ(RGB(9, 8, 7), info.crBackground);
  EXPECT_EQ(17, info.nFontHeight);
  // Fatal, because a std::string must not be built from a null pointer in the next check.
  ASSERT_NE(nullptr, info.pszFontPath);
  EXPECT_NE(std::string::npos, std::string(info.pszFontPath).find("Bitmaps/jxgui.4.0/fonts/jxgui4_0_caption"));
  // With the dialog's text the title is the dialog's own.
  dialog.SetWindowText("Ab");
  // A null argument is accepted here, and a result above 0 is expected for a caption that has
  // text.
  EXPECT_GT(dialog.DrawCaptionText(nullptr), 0);
  dialog.DestroyWindow();
}
