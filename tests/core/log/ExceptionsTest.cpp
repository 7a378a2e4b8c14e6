/*
 * Checks the exception types, their texts and the lines logged about them, down to the exact
 * characters. SetUp sends the diagnostic output to two capture functions and loads a string table
 * of two entries; the tests then create, copy, format or throw exceptions and compare the results.
 * TearDown restores the previous output and resets the table folder.
 */
#include "core/log/Exceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/memory/DiagnosticOutput.h"
#include "core/text/ResString.h"
#include "platform/win/StringTable.h"
#include "support/TestSupport.h"
#include "core/system/Requesters.h"

namespace {

// The capture functions are plain functions without access to the fixture, so their lines live in
// static vectors. These outlast a test, which is why SetUp clears them.
std::vector<std::pair<int, std::string>>& ExceptionLogLines() {
  static std::vector<std::pair<int, std::string>> lines;
  return lines;
}
void CaptureExceptionLog(int level, int, const char* text) { ExceptionLogLines().push_back({level, text}); }
std::vector<std::string>& ExceptionTraceLines() {
  static std::vector<std::string> lines;
  return lines;
}
void CaptureExceptionTrace(const char* text) { ExceptionTraceLines().push_back(text); }

}  // namespace

class ExceptionsTest : public testing::Test {
 protected:
  void SetUp() override {
    ExceptionLogLines().clear();
    ExceptionTraceLines().clear();
    DiagnosticOutput capture;
    capture.log = &CaptureExceptionLog;
    capture.trace = &CaptureExceptionTrace;
    previousOutput_ = SetDiagnosticOutput(capture);
    std::filesystem::path folder = jxtest::ScratchDir("strings");
    // One entry per line, with a tab between id and text. The id 4999 is left out, and the tests
    // use it for the missing case.
    jxtest::WriteFileText(folder / "strings.txt", "5000\tCannot render the movie\n5001\tXML load failed\n");
    JxSetStringTableFolder(folder.string());
  }
  void TearDown() override {
    SetDiagnosticOutput(previousOutput_);
    JxSetStringTableFolder("");
  }
  DiagnosticOutput previousOutput_;
};

TEST_F(ExceptionsTest, ErrorResultIsTheFailureOrEFail) {
  EXPECT_EQ(E_FAIL, CInfoException().GetErrorResult());
  // S_FALSE is a success code although it is not S_OK, so it does not count as a failure and is
  // replaced by E_FAIL.
  EXPECT_EQ(E_FAIL, CInfoException(S_FALSE).GetErrorResult());
  EXPECT_EQ(E_OUTOFMEMORY, CInfoException(E_OUTOFMEMORY).GetErrorResult());
}

TEST_F(ExceptionsTest, TextsAreOwnedCopies) {
  std::string source = "disk full";
  CInfoException a(E_FAIL, source.c_str());
  // Changing the source afterwards shows that the exception holds its own copy. Clearing `a` below
  // shows the same for the copy `b`.
  source[0] = 'X';
  EXPECT_STREQ("disk full", a.GetText());
  CInfoException b(a);
  a.SetText(nullptr);
  EXPECT_EQ(nullptr, a.GetText());
  EXPECT_STREQ("disk full", b.GetText());
  EXPECT_EQ(E_FAIL, b.GetResult());
  // The unsigned argument is an id for the string table, not a text. An id without an entry leaves
  // the text null.
  CInfoException fromTable(E_FAIL, 5000u);
  EXPECT_STREQ("Cannot render the movie", fromTable.GetText());
  CInfoException missing(E_FAIL, 4999u);
  EXPECT_EQ(nullptr, missing.GetText());
  a = fromTable;
  EXPECT_STREQ("Cannot render the movie", a.GetText());
}

TEST_F(ExceptionsTest, LogLinesNameContextResultAndText) {
  FormatInfoExceptionResult(CInfoException(E_FAIL), 3);
  FormatInfoExceptionMessage(CInfoException(E_FAIL, "no codec"), 4, "%s failed!", "Export");
  // An empty context drops its ": " separator as well, and without a text there is no "Info="
  // part.
  FormatInfoExceptionMessage(CInfoException(E_POINTER), 2, "%s", "");
  ASSERT_EQ(3u, ExceptionLogLines().size());
  EXPECT_EQ(3, ExceptionLogLines()[0].first);
  EXPECT_EQ("CInfoException::Result=0x80004005", ExceptionLogLines()[0].second);
  EXPECT_EQ("Export failed!: Result=0x80004005; Info=\"no codec\"", ExceptionLogLines()[1].second);
  EXPECT_EQ("Result=0x80004003", ExceptionLogLines()[2].second);
  TraceInfoExceptionThrown("Export.cpp", 12, E_FAIL);
  ASSERT_EQ(1u, ExceptionTraceLines().size());
  EXPECT_EQ("Export.cpp(12): CInfoException created/thrown: 0x80004005\n", ExceptionTraceLines()[0]);
}

TEST_F(ExceptionsTest, WinApiErrorKeepsDetailsOfTheLastOne) {
  try {
    // The source path is cut to the file name and put in lower case: "/src/Online/CATALOG.CPP"
    // becomes "catalog.cpp".
    ThrowWinApiError(0x80004003, "MSXML error", "/src/Online/CATALOG.CPP", 133);
    FAIL() << "not thrown";
  } catch (CWinApiErrException* e) {
    EXPECT_STREQ("catalog.cpp", e->GetSource());
    EXPECT_STREQ("\t0x80004003, catalog.cpp, 133\r\n", GetLastWinApiErrorDetails());
    char text[1024];
    EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
    EXPECT_STREQ("MSXML error\r\n\r\n\t0x80004003, catalog.cpp, 133\r\n", text);
    // Has to exist before ReportError, because it records the message box that the call would
    // otherwise show.
    ScriptedRequesters requesters;
    e->ReportError();
    ASSERT_EQ(1u, requesters.Shown().size());
    EXPECT_EQ(text, requesters.Shown()[0].text);
    delete e;
  }
  // Creation through the runtime class uses the default constructor; the new object belongs to the
  // caller.
  CObject* created = RUNTIME_CLASS(CWinApiErrException)->CreateObject();
  ASSERT_NE(nullptr, created);
  EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CWinApiErrException)));
  delete created;
  CWinApiErrException byId(5, 5001u, "web.cpp", 9);
  EXPECT_STREQ("XML load failed", byId.GetMessage());
  CWinApiErrException missingId(5, 4999u, "web.cpp", 9);
  // A missing id gives an empty string here, whereas CInfoException returns null.
  EXPECT_STREQ("", missingId.GetMessage());
  std::string longMessage(2000, 'm');
  CWinApiErrException cut(5, longMessage.c_str(), "web.cpp", 9);
  // 511 characters and the closing null fill 512 bytes; the rest of the 2000 is cut off without an
  // error.
  EXPECT_EQ(511u, std::string(cut.GetMessage()).size());
}

TEST_F(ExceptionsTest, TextExceptionIsCutAt511) {
  CJXTextException e("CJXTimerObject::CJXTimerObject (): More than one instance requested. \n");
  EXPECT_STREQ("CJXTimerObject::CJXTimerObject (): More than one instance requested. \n", e.GetText());
  std::string longText(1000, 'x');
  // The constructor takes a format, so a text from elsewhere goes in through "%s"; a percent sign
  // in it would otherwise be read as a format. The cut applies to the formatted result.
  CJXTextException cut("%s", longText.c_str());
  EXPECT_EQ(511u, std::string(cut.GetText()).size());
  CJXTextException copy(cut);
  EXPECT_STREQ(cut.GetText(), copy.GetText());
}
