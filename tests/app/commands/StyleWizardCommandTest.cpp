// The video style wizard through its command in the main frame's program:
// when it closes, the information bar shows what the disc maker measures now;
// Ctrl+Shift+M opens it. The song wizard's commands open the soundtrack
// generator.
#include "CommandShell.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/document/commands/FeatureForwards.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/WorkScreens.h"
#include "arranger/view/DrawModes.h"
#include "app/services/StyleServices.h"
#include "core/DialogScript.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "gui/legacy/QUIVR/VQ_Static.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"
#include "wizards/soundtrackdlg/CEmotionControlDlg.h"
#include "wizards/styles/VideoStyles.h"
#include "wizards/stylewizard/CVideoStyleWizard.h"

namespace cmdtest {
namespace {

int64_t g_discBytes = 0;

class StyleWizardCommand : public CommandShell {};

TEST_F(StyleWizardCommand, TheDiscFillLevelIsShownAfreshWhenTheStyleWizardCloses) {
  VQ_Static* size = frame->GetInfoText(ID_DISCSIZE_STATIC);
  if (!size) GTEST_SKIP() << "the shipped skin gives the frame no information bar here";
  // The disc maker measures the open movies; the wizard comes next.
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& f) {
    f.run[static_cast<int>(FeatureArea::Disc)] = [](UINT id, ProjektInfo*, intptr_t argument) {
      if (id != ID_FILLLEVEL_PEAK) return false;
      *reinterpret_cast<int64_t*>(argument) = g_discBytes;
      return true;
    };
  });
  InstallStyleServices();
  const std::string styles = jxtest::ScratchDir("styles").string() + "/";
  std::snprintf(ProgramSettings.StyleDirectory, MAX_PATH, "%s", styles.c_str());
  jxtest::WriteFileText(styles + "plain/style.ini", "[Style]\nname=Plain\n");
  AddObject(0, 0, 48000 * 10, Source(0x10));
  g_discBytes = 1073741825;  // what the disc holds after the run
  ASSERT_STRNE("1024 MB", size->GetText());

  ScriptedRequesters requesters;
  requesters.QueueAnswer(5);  // a movie of few tracks: go on
  bool shown = false;
  dialogtest::ModalScript close([&](HWND dialog) {
    shown = CVideoStyleWizard::Current() && CVideoStyleWizard::Current()->GetSafeHwnd() == dialog;
    dialogtest::Click(dialog, IDCANCEL);
  });
  EXPECT_TRUE(features::Run(FeatureArea::Wizards, 34178, movie));
  app->Pump();
  EXPECT_TRUE(shown);
  EXPECT_STREQ("1024 MB", size->GetText());
  FreeAllVideoStyles();
}

// The key reaches the wizard's command with the active movie (the command
// itself opens the wizard, above).
TEST_F(StyleWizardCommand, CtrlShiftMRunsTheWizardsCommandOnTheActiveMovie) {
  static std::vector<std::pair<UINT, ProjektInfo*>> runs;
  runs.clear();
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& f) {
    const int wizards = static_cast<int>(FeatureArea::Wizards);
    f.canRun[wizards] = [](UINT id, ProjektInfo*) { return id == 34178; };
    f.run[wizards] = [](UINT id, ProjektInfo* movie, intptr_t) {
      runs.emplace_back(id, movie);
      return true;
    };
  });
  ::SetFocus(frame->GetSafeHwnd());
  JxInputKey(VK_CONTROL, true);
  JxInputKey(VK_SHIFT, true);
  JxInputKey('M', true);
  JxInputKey('M', false);
  JxInputKey(VK_SHIFT, false);
  JxInputKey(VK_CONTROL, false);
  app->Pump();
  ASSERT_EQ(1u, runs.size());
  EXPECT_EQ(34178u, runs[0].first);
  EXPECT_EQ(movie, runs[0].second);
}

// "Song Wizard" (the help wizard's "Make a soundtrack" sends it) makes the
// movie's music with the soundtrack generator: its dialog opens on the movie.
TEST_F(StyleWizardCommand, TheSongWizardCommandsOpenTheSoundtrackGeneratorOnTheMovie) {
  InstallStyleServices();
  AddObject(0, 0, 48000 * 10, Source(0x10));
  for (UINT id : {32827u, 34730u}) {
    SCOPED_TRACE(id);
    ScriptedRequesters requesters;
    requesters.QueueAnswer(2);  // a program folder without styles asks for them: not now
    Command(id);
    ASSERT_TRUE(IsEmotionDialogOpen());
    EXPECT_EQ(movie, CurrentEmotionDialog()->GetProject());
    EXPECT_TRUE(::IsWindowVisible(CurrentEmotionDialog()->GetSafeHwnd()));
    CloseEmotionDialog();
  }
}

// "Melorath..." works in the edit screen on the movie's timeline: from the
// record screen and the storyboard the frame and the movie switch there.
TEST_F(StyleWizardCommand, TheSoundtrackGeneratorOpensInTheEditScreenOnTheTimeline) {
  InstallStyleServices();
  AddObject(0, 0, 48000 * 10, Source(0x10));
  ASSERT_TRUE(frame->SetWorkMode(kWorkModeRecord, 1));
  SwitchDrawMode(movie, 1, true);
  ASSERT_NE(0, movie->pi_DrawMode);
  ScriptedRequesters requesters;
  requesters.QueueAnswer(2);  // a program folder without styles asks for them: not now
  Command(34750);
  ASSERT_TRUE(IsEmotionDialogOpen());
  EXPECT_EQ(kWorkModeEdit, frame->GetWorkMode());
  EXPECT_EQ(0, movie->pi_DrawMode) << "the movie shows its timeline";
  CloseEmotionDialog();
}

}  // namespace
}  // namespace cmdtest
