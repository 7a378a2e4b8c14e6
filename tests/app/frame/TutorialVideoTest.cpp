// The main frame plays a tutorial video of the program folder's "Tutorials"
// when a sender of this process hands it the video's name (message 1184,
// type 1): the name must be a plain file name there; a name with a separator
// or "..", or a name that was not handed in, plays nothing.
#include <string>

#include "MainFrameFixture.h"
#include "app/menus/MenuBarPopups.h"
#include "audio/preview/PreviewStates.h"
#include "platform/ui/HandedPointers.h"
#include "platform/win/Folders.h"

namespace {

class TutorialVideoTest : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    ResetPreviewGlobals();
  }
  void TearDown() override {
    HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
    HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
    ResetPreviewGlobals();
    MainFrameTest::TearDown();
  }
  // Message 1184 with `name` as the recorder sends it: handed in or not.
  void Send(const char* name, bool handed) {
    if (handed) {
      const JxHandedPointer hand(name);
      ::SendMessage(FrameWindow(), WM_JX_HELPWIZARDACTION, 1, reinterpret_cast<LPARAM>(name));
    } else {
      ::SendMessage(FrameWindow(), WM_JX_HELPWIZARDACTION, 1, reinterpret_cast<LPARAM>(name));
    }
    JxPumpMessages();
  }
};

TEST_F(TutorialVideoTest, AHandedNameOfTheTutorialsFolderPlaysAsAFilePreview) {
  ASSERT_NE(nullptr, OpenFrame());
  static const char kName[] = "recorder.wmv";
  Send(kName, true);
  EXPECT_EQ(JxProgramDir() + "/Tutorials/recorder.wmv", GetCurrentPreviewFile());
  EXPECT_TRUE(GetPreviewSmartFlag());
}

TEST_F(TutorialVideoTest, ANameThatLeavesTheFolderOrWasNotHandedInPlaysNothing) {
  ASSERT_NE(nullptr, OpenFrame());
  struct Case {
    const char* name;
    bool handed;
  };
  static const Case kCases[] = {
      {"../recorder.wmv", true}, {"sub/recorder.wmv", true}, {"sub\\recorder.wmv", true},
      {"..", true},              {"", true},                 {"recorder.wmv", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Send(c.name, c.handed);
    EXPECT_EQ("", GetCurrentPreviewFile());
  }
}

}  // namespace
