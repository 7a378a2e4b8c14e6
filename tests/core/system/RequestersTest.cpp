/*
 * Drives the message and choice functions without showing any window. A ScriptedRequesters object
 * takes over as presenter while it lives, records the requests and hands out queued answers,
 * falling back to a default answer when the queue is empty. Without such an object the text goes
 * to the diagnostic log, which one test captures through a hook. The fixture supplies a small
 * string table, so texts looked up by id are known.
 */
#include "core/system/Requesters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "core/memory/DiagnosticOutput.h"
#include "core/text/ResString.h"
#include "platform/win/StringTable.h"
#include "support/TestSupport.h"

using namespace RequesterBox;

namespace {


// The log hook is a plain function, so its lines collect in this static list. The list outlives a
// test, which is why its user clears it first.
std::vector<std::string>& CapturedRequesterLines() {
  static std::vector<std::string> lines;
  return lines;
}

void CaptureRequesterLine(int, int, const char* text) { CapturedRequesterLines().push_back(text); }

}  // namespace

class RequestersTest : public testing::Test {
 protected:
  // Table lines are an id, a tab and the text. Id 1522 is left out on purpose of the look-up test,
  // which expects "Error #1522" for it.
  void SetUp() override {
    std::filesystem::path folder = jxtest::ScratchDir("strings");
    jxtest::WriteFileText(folder / "strings.txt", "1499\tCannot open new project\n300\tYes\n301\tNo\n302\tCancel\n");
    JxSetStringTableFolder(folder.string());
  }
  void TearDown() override { JxSetStringTableFolder(""); }
};

TEST_F(RequestersTest, MessageByIdShowsTableTextOrErrorNumber) {
  ScriptedRequesters script;
  // Only the first message gets a queued answer. The second falls back to its default button, and
  // the second button of a yes/no box is No.
  script.QueueAnswer(kIdOk);
  EXPECT_EQ(kIdOk, ShowMessageById(1499, kOk));
  EXPECT_EQ(kIdNo, ShowMessageById(1522, kYesNo | kDefaultButton2));
  ASSERT_EQ(2u, script.Shown().size());
  EXPECT_EQ("Cannot open new project", script.Shown()[0].text);
  EXPECT_EQ(RequesterKind::MessageById, script.Shown()[0].kind);
  EXPECT_EQ("Error #1522", script.Shown()[1].text);
  EXPECT_EQ(kYesNo | kDefaultButton2, script.Shown()[1].type);
}

TEST_F(RequestersTest, InternalErrorTextNamesMessageFileLineAndTime) {
  ScriptedRequesters script;
  ShowInternalError("List error in AllocElement", "TypedMemory.cpp", 42);
  ASSERT_EQ(1u, script.Shown().size());
  const RequesterRequest& shown = script.Shown()[0];
  EXPECT_EQ(RequesterKind::InternalError, shown.kind);
  EXPECT_EQ(kOk | kIconError, shown.type);
  // "%A, %d.%B %Y; %H:%M:%S" in the C locale.
  std::regex expected(
      "Sorry, Internal Error!\n List error in AllocElement\nFile: TypedMemory.cpp\nLine: 42\n"
      "Time: [A-Z][a-z]+day, [0-9]{2}\\.[A-Z][a-z]+ [0-9]{4}; [0-9]{2}:[0-9]{2}:[0-9]{2}");
  // Date and time differ from run to run, so only their shape is checked; regex_match must still
  // cover the whole text, so extra output fails.
  EXPECT_TRUE(std::regex_match(shown.text, expected)) << shown.text;
}

TEST_F(RequestersTest, ChoicesCarryButtonTextsAndMapTheThirdToFive) {
  ScriptedRequesters script;
  // Button numbers pass through unchanged except the third of three: the queued 2 comes back as 2,
  // the queued 3 as 5. The third question finds the queue empty and gets 1.
  script.QueueAnswer(2);
  script.QueueAnswer(3);
  EXPECT_EQ(2, AskTwoChoices("Go on?", 300, 301));
  EXPECT_EQ(5, AskThreeChoices("Overwrite?", 300, 301, 302, 0x30));
  EXPECT_EQ(1, AskThreeChoices("Again?", 300, 301, 302, 0x30));  // default: first button
  ASSERT_EQ(3u, script.Shown().size());
  EXPECT_EQ((std::vector<std::string>{"Yes", "No"}), script.Shown()[0].buttons);
  EXPECT_EQ((std::vector<std::string>{"Yes", "No", "Cancel"}), script.Shown()[1].buttons);
  EXPECT_EQ(0x30u, script.Shown()[1].type);
}

TEST_F(RequestersTest, WithoutPresenterTextGoesToLogAndDefaultIsAnswered) {
  DiagnosticOutput capture;
  capture.log = &CaptureRequesterLine;
  DiagnosticOutput previous = SetDiagnosticOutput(capture);
  CapturedRequesterLines().clear();

  // With no presenter the two plain messages return 0, while a choice returns 1, its first button.
  EXPECT_EQ(0, ShowMessageTyped("Disk full", kOk));
  EXPECT_EQ(0, ShowMessage("Saved"));
  EXPECT_EQ(1, AskTwoChoices("Go on?", 300, 301));
  // The earlier output goes back before the ASSERT below, because a failing ASSERT leaves the test
  // at once and would skip a later restore.
  SetDiagnosticOutput(previous);

  ASSERT_EQ(3u, CapturedRequesterLines().size());
  EXPECT_NE(std::string::npos, CapturedRequesterLines()[0].find("Disk full"));
  EXPECT_EQ("Saved", CapturedRequesterLines()[1]);
  EXPECT_EQ("Go on?", CapturedRequesterLines()[2]);
}

TEST_F(RequestersTest, DefaultAnswerFollowsTypeAndDefaultButton) {
  // The default-button flag picks by position: kYesNoCancel with kDefaultButton3 gives Cancel.
  // Without a flag the first button counts, and an icon bit changes nothing.
  struct Case {
    UINT type;
    int answer;
  } cases[] = {{kOk, kIdOk},
               {kOkCancel | kDefaultButton2, kIdCancel},
               {kYesNoCancel | kDefaultButton3, kIdCancel},
               {kYesNo | kIconQuestion, kIdYes},
               {kAbortRetryIgnore | kDefaultButton2, kIdRetry},
               {kRetryCancel, kIdRetry}};
  for (const Case& c : cases) {
    RequesterRequest request;
    request.kind = RequesterKind::MessageTyped;
    request.type = c.type;
    EXPECT_EQ(c.answer, DefaultRequesterAnswer(request)) << std::hex << c.type;
  }
}

TEST_F(RequestersTest, ScriptRestoresThePresenterBefore) {
  ScriptedRequesters outer;
  {
    // While inner lives it takes the requests, and its destructor puts outer back. Scripts must
    // therefore end in the reverse order of their creation.
    ScriptedRequesters inner;
    ShowMessage("inner");
    EXPECT_EQ(1u, inner.Shown().size());
  }
  ShowMessage("outer");
  ASSERT_EQ(1u, outer.Shown().size());
  EXPECT_EQ("outer", outer.Shown()[0].text);
}
