// What the program answers the sound renders as the services wire it: a
// target file that exists is written over only when the user says so, and
// Escape held stops a long render.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/services/InstallServices.h"
#include "audio/output/AudioServices.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "platform/ui/Input.h"
#include "platform/ui/User.h"

namespace {

class SoundRenderQuestions : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, InitProgramBase());
    // The window services set the process-wide GUI option word; it is put back after the test.
    guiOptions_ = GetGuiOptions();
    InstallServices();
    InstallWindowServices();
  }
  void TearDown() override {
    if (GetAsyncKeyState(VK_ESCAPE) < 0) JxInputKey(VK_ESCAPE, false);
    FreeProgramBase();
    SetGuiOptions(guiOptions_);
  }
  int guiOptions_ = 0;
};

TEST_F(SoundRenderQuestions, AnExistingTargetIsWrittenOverOnlyWhenTheUserSaysOverwrite) {
  struct Case {
    int button;  // 1 "Overwrite", 2 "Cancel"
    bool overwrite;
  };
  for (const Case& c : {Case{1, true}, Case{2, false}}) {
    SCOPED_TRACE(c.button);
    ScriptedRequesters script;
    script.QueueAnswer(c.button);
    EXPECT_EQ(c.overwrite, AudioConfirmOverwrite("/movies/Holiday mix.WAV"));
    ASSERT_EQ(1u, script.Shown().size());
    EXPECT_EQ("The file \n'/movies/Holiday mix.WAV' \nalready exists! Overwrite?", script.Shown()[0].text);
    EXPECT_EQ((std::vector<std::string>{"Overwrite", "Cancel"}), script.Shown()[0].buttons);
  }
}

TEST_F(SoundRenderQuestions, EscapeHeldStopsALongRender) {
  EXPECT_FALSE(AudioAbortRequested());
  JxInputKey(VK_ESCAPE, true);
  EXPECT_TRUE(AudioAbortRequested());
  JxInputKey(VK_ESCAPE, false);
  EXPECT_FALSE(AudioAbortRequested());
}

}  // namespace
