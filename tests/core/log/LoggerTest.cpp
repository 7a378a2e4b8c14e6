/*
 * Tests the logger from the level check to the bytes in the file. Log queues a line and a writer
 * puts it in the file later, so a test has to drain the queue before it reads: Close does that for
 * good, while threshold 0 stops the writer until the level is raised again. Most tests use a
 * LocalLog with its own file in the test's home folder. The GlobalLogger tests that write lines
 * point the shared logger at a file of their own, and put its level and default file name back
 * afterwards.
 */
#include "core/log/Logger.h"
#include "core/log/LoggerRegistry.h"
#include "core/memory/DiagnosticOutput.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>
#include <string>

namespace logger_test {

// A logger of its own writing into the test's home folder.
struct LocalLog {
  CLogger logger;
  std::string file;
  explicit LocalLog(const char* name = "test.log") : file((jxtest::HomeDir() / name).string()) {
    logger.SetFileName(file.c_str());
  }
  // Closing first makes sure that queued lines are in the file. It also ends the logger's use,
  // since later Log calls return kLogWriterStopped.
  std::string CloseAndRead() {
    logger.Close();
    return jxtest::ReadFileText(file);
  }
};

}  // namespace logger_test

using namespace logger_test;

TEST(Logger, LevelAgainstThreshold) {
  // A line is written when the threshold is not 0 and the level is at least as high: 3 against
  // threshold 3 passes, 2 against 3 does not, and 5 against 0 does not, because 0 turns logging
  // off.
  struct Case {
    int threshold, level;
    bool written;
  } cases[] = {{1, 0, false}, {1, 1, true}, {3, 2, false}, {3, 3, true}, {3, 5, true}, {0, 5, false}, {5, 5, true}};
  int n = 0;
  for (const Case& c : cases) {
    // Each case has its own file, so a line from an earlier case cannot be taken for this one's.
    LocalLog log(("t" + std::to_string(n++) + ".log").c_str());
    log.logger.SetLevel(c.threshold);
    EXPECT_EQ(log.logger.IsLevelEnabled(c.level), c.written) << c.threshold << "/" << c.level;
    log.logger.Log(c.level, LOG_FLAG_NO_TIMESTAMP, "line");
    EXPECT_EQ(log.CloseAndRead(), c.written ? "line\r\n" : "") << c.threshold << "/" << c.level;
  }
}

TEST(Logger, ThresholdZeroStopsTheWriterAndARaiseStartsItAgain) {
  LocalLog log;
  log.logger.SetLevel(1);
  ASSERT_TRUE(log.logger.Impl()->IsWriterRunning());
  log.logger.Log(1, LOG_FLAG_NO_TIMESTAMP, "before");
  log.logger.SetLevel(0);
  EXPECT_FALSE(log.logger.Impl()->IsWriterRunning());
  // Stopping the writer wrote what was queued.
  EXPECT_EQ(jxtest::ReadFileText(log.file), "before\r\n");
  // A line that is not wanted is no error, so the result is 0 and not kLogWriterStopped.
  EXPECT_EQ(log.logger.Log(5, 0, "off"), 0);
  log.logger.SetLevel(3);
  EXPECT_TRUE(log.logger.Impl()->IsWriterRunning());
  log.logger.Log(3, LOG_FLAG_NO_TIMESTAMP, "again");
  // The restarted writer appends to the file, and the line logged while the threshold was 0 is not
  // made up for later.
  EXPECT_EQ(log.CloseAndRead(), "before\r\nagain\r\n");
}

TEST(Logger, NewLoggerWritesOnlyLevelFive) {
  LocalLog log;
  EXPECT_EQ(log.logger.GetLevel(), 5);
  EXPECT_EQ(log.logger.GetMaxFileSize(), 10000000);
  EXPECT_EQ(log.logger.GetQuota(), 2000000);
  EXPECT_FALSE(log.logger.IsLevelEnabled(4));
}

// Without flags a line gets a time stamp in front and CR LF behind. The bar flag turns each
// character of a line break into a bar, so "two\r\nwords" becomes "two||words" and stays on one
// line. The last call has neither stamp nor line end, so the file stops right after "bare".
TEST(Logger, LineShapesByFlag) {
  LocalLog log;
  log.logger.LogF(5, "%s=%d", "a", 1);
  log.logger.Log(5, LOG_FLAG_BAR_LINEBREAKS, "two\r\nwords");
  log.logger.Log(5, LOG_FLAG_NO_TIMESTAMP | LOG_FLAG_NO_LINE_END, "bare");
  std::string text = log.CloseAndRead();
  std::smatch m;
  ASSERT_TRUE(std::regex_match(text, m, std::regex(R"((\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}: )a=1\r\n)"
                                                   R"((\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}: )two\|\|words\r\nbare)")))
      << text;
  // The stamp is 10 characters of date, a space, 8 of time, then a colon and a space: 21.
  EXPECT_EQ(m[1].length(), 21);
}

TEST(Logger, FormattedTextIsCutTo4095Characters) {
  LocalLog log;
  std::string big(5000, 'x');
  // With stamp and line end switched off, the file holds the formatted text alone and the 4095 can
  // be compared exactly.
  log.logger.LogF(5, LOG_FLAG_NO_TIMESTAMP | LOG_FLAG_NO_LINE_END, "%s", big.c_str());
  EXPECT_EQ(log.CloseAndRead(), std::string(4095, 'x'));
}

TEST(Logger, Results) {
  LocalLog log;
  EXPECT_EQ(log.logger.Log(5, 0, ""), kLogEmptyText);
  EXPECT_EQ(log.logger.Log(5, 0, nullptr), kLogEmptyText);
  EXPECT_EQ(log.logger.Log(4, 0, ""), 0);  // not enabled: nothing is looked at
  // An empty file name is reported as kLogEmptyText, yet it still has an effect: the logger leaves
  // its earlier file and goes back to the default name.
  EXPECT_EQ(log.logger.SetFileName(""), kLogEmptyText);
  char name[300];
  log.logger.GetFileName(name, sizeof name);
  EXPECT_EQ(std::string(name), GetDefaultLogFileName());
  log.logger.SetFileName(log.file.c_str());
  // A size of 5 leaves room for 4 characters and the terminator.
  log.logger.GetFileName(name, 5);
  EXPECT_EQ(std::string(name), log.file.substr(0, 4));
  log.logger.Close();
  EXPECT_EQ(log.logger.Log(5, 0, "late"), kLogWriterStopped);
  // Closing a logger that is already closed does nothing and succeeds.
  EXPECT_EQ(log.logger.Close(), 0);
  EXPECT_EQ(jxtest::ReadFileText(log.file), "");
}

TEST(Logger, CloseWritesEveryQueuedLine) {
  LocalLog log;
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    // The 2000 lines take at most 11 bytes each, about 22,000 in all, far below the default quota
    // of 2,000,000, so none may be refused.
    ASSERT_EQ(log.logger.LogF(5, LOG_FLAG_NO_TIMESTAMP, "line %d", i), 0);
    expected += "line " + std::to_string(i) + "\r\n";
  }
  EXPECT_EQ(log.CloseAndRead(), expected);
}

TEST(Logger, FullFileRotatesToBakAfterTheLineThatFillsIt) {
  LocalLog log;
  jxtest::WriteFileText(log.file, std::string(9999990, 'o'));
  // 28 characters and CR LF make 30 bytes: 9,999,990 + 30 = 10,000,020, which passes the limit of
  // 10,000,000. The line is still written whole to the old file, which then becomes the backup,
  // and "next" starts a new one.
  std::string line30(28, 'n');
  log.logger.Log(5, LOG_FLAG_NO_TIMESTAMP, line30.c_str());
  log.logger.Log(5, LOG_FLAG_NO_TIMESTAMP, "next");
  log.logger.Close();
  std::string backup = jxtest::ReadFileText(log.file + ".bak");
  EXPECT_EQ(backup.size(), 10000020u);
  EXPECT_EQ(backup.substr(9999990), line30 + "\r\n");
  EXPECT_EQ(jxtest::ReadFileText(log.file), "next\r\n");
}

TEST(Logger, LinesWaitWhileTheFileCannotBeOpenedAndTheQuotaBoundsThem) {
  LocalLog log;
  // The folder "missing" does not exist, so the writer cannot create the file and the lines have
  // to wait.
  std::string blocked = (jxtest::HomeDir() / "missing" / "x.log").string();
  log.logger.SetFileName(blocked.c_str());
  log.logger.SetQuota(10);
  // The line takes 12 bytes with its line end, more than the quota of 10, but it is accepted
  // because nothing is pending yet. Those 12 bytes then cause the refusal of "second".
  EXPECT_EQ(log.logger.Log(5, LOG_FLAG_NO_TIMESTAMP, "first line"), 0);
  // The writer cannot drain, so the pending bytes stay above the quota.
  log.logger.SetLevel(0);
  // At threshold 0 the next call would return 0 without reaching the quota check.
  log.logger.SetLevel(5);
  EXPECT_EQ(log.logger.Log(5, LOG_FLAG_NO_TIMESTAMP, "second"), kLogQuotaExceeded);
  log.logger.SetFileName(log.file.c_str());
  // The raised quota lets "third" in even if the writer has not yet moved "first line" to the new
  // file.
  log.logger.SetQuota(1000);
  EXPECT_EQ(log.logger.Log(5, LOG_FLAG_NO_TIMESTAMP, "third"), 0);
  // The waiting line survived the stop and restart of the writer and the change of file; the
  // refused one is lost.
  EXPECT_EQ(log.CloseAndRead(), "first line\r\nthird\r\n");
}

TEST(Logger, LogFileIsPrivateToTheUser) {
  LocalLog log;
  log.logger.Log(5, 0, "x");
  log.logger.Close();
  struct stat st;
  ASSERT_EQ(stat(log.file.c_str(), &st), 0);
  // The mask removes the file type bits, leaving read and write for the owner and nothing for
  // others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Logger, LevelFromRegistry) {
  const char* key = "Software\\Korva\\Reelcraft\\Logging\\GlobalLogger";
  struct Case {
    bool makeKey;
    bool setValue;
    DWORD value;
    // Without a key the logger keeps its initial 5, while a key without a value sets 0. A stored 9
    // is clamped to 5, and 2 is taken as it is.
    int expected;
  } cases[] = {{false, false, 0, 5}, {true, false, 0, 0}, {true, true, 9, 5}, {true, true, 2, 2}};
  for (const Case& c : cases) {
    // Removes the key left by the case before, as a leftover value would hide what a missing one
    // does.
    RegDeleteTree(HKEY_CURRENT_USER, "Software");
    if (c.makeKey) {
      HKEY k;
      ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, key, &k), ERROR_SUCCESS);
      // A null value name writes the key's default value, which is where the logger's level is
      // kept.
      if (c.setValue) RegSetValueEx(k, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&c.value), 4);
      RegCloseKey(k);
    }
    LocalLog log;
    log.logger.LoadLevelFromRegistry(key);
    EXPECT_EQ(log.logger.GetLevel(), c.expected) << c.makeKey << c.setValue << c.value;
  }
}

TEST(Logger, SaveLevelWritesTheDefaultValue) {
  LocalLog log;
  log.logger.SetLevel(3);
  // Neither key of this path was made beforehand, so saving has to create what is missing.
  log.logger.SaveLevelToRegistry("Software\\A\\B");
  HKEY k;
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, "Software\\A\\B", &k), ERROR_SUCCESS);
  DWORD value = 0, type = 0, size = 4;
  EXPECT_EQ(RegQueryValueEx(k, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 3u);
  log.logger.DeleteRegistryKey("Software\\A\\B");
  EXPECT_NE(RegOpenKey(HKEY_CURRENT_USER, "Software\\A\\B", &k), ERROR_SUCCESS);
}

TEST(GlobalLogger, KeysComeFromTheVersionBlock) {
  EXPECT_EQ(GetLoggingKey(), "Software\\Korva\\Reelcraft\\Logging");
  EXPECT_EQ(GetGlobalLoggerKey(), "Software\\Korva\\Reelcraft\\Logging\\GlobalLogger");
}

TEST(GlobalLogger, SaveAndRemoveTheLoggingKeys) {
  int before = GetLogLevel();
  SetLogLevel(4);
  SaveGlobalLoggerLevel();
  TraceCategory().SaveLevel();
  HKEY k;
  ASSERT_EQ(RegOpenKey(HKEY_CURRENT_USER, GetGlobalLoggerKey().c_str(), &k), ERROR_SUCCESS);
  RegCloseKey(k);
  // By now the logging key holds the trace category's value and the GlobalLogger subkey, so the
  // removal has to cope with a key that is not empty.
  RemoveLoggingRegistryKeys();
  EXPECT_NE(RegOpenKey(HKEY_CURRENT_USER, GetLoggingKey().c_str(), &k), ERROR_SUCCESS);
  SetLogLevel(before);
}

TEST(GlobalLogger, PrintfFamilyGoesToTheGlobalLogger) {
  std::string file = (jxtest::HomeDir() / "global.log").string();
  CLogger* logger = GetGlobalLogger();
  logger->SetFileName(file.c_str());
  int before = GetLogLevel();
  SetLogLevel(2);
  int traceBefore = TraceCategory().GetLevel();
  // TraceLog writes at the trace category's level, so that level must reach the threshold of 2 for
  // the line to appear.
  TraceCategory().SetLevel(2);
  LogPrintfFlags(2, LOG_FLAG_NO_TIMESTAMP, "flags %d", 2);
  LogPrintf(1, "not written");
  LogPrintfAtCurrentLevel("current");
  TraceLog("%s(%ld) trace", "Unit.cpp", 12L);
  // A threshold of 0 stops the writer, which writes what is queued first.
  SetLogLevel(0);
  std::string text = jxtest::ReadFileText(file);
  SetLogLevel(before);
  TraceCategory().SetLevel(traceBefore);
  logger->SetFileName(GetDefaultLogFileName().c_str());
  // Each pair of \S+ stands for the date and time of a stamped line. The first line was logged
  // without a stamp, and the level 1 line must be absent.
  EXPECT_TRUE(std::regex_match(text, std::regex("flags 2\r\n" R"(\S+ \S+ current\r\n\S+ \S+ Unit\.cpp\(12\) trace)"
                                                "\r\n")))
      << text;
}

TEST(GlobalLogger, CoreDiagnosticsWriteThroughIt) {
  std::string file = (jxtest::HomeDir() / "diag.log").string();
  CLogger* logger = GetGlobalLogger();
  logger->SetFileName(file.c_str());
  int before = GetLogLevel();
  SetLogLevel(5);
  DiagnosticLog(5, LOG_FLAG_NO_TIMESTAMP, "from %s", "memory");
  std::string report = DiagnosticMemoryUsageReport();
  SetLogLevel(0);
  std::string text = jxtest::ReadFileText(file);
  SetLogLevel(before);
  logger->SetFileName(GetDefaultLogFileName().c_str());
  // The report comes back as a string and leaves no line in the log.
  EXPECT_EQ(text, "from memory\r\n");
  EXPECT_EQ(report.rfind("Base:\t\t", 0), 0u);
  // The dump has to name the calling test, so the running program must be able to turn addresses
  // into function names.
  EXPECT_NE(DiagnosticStackDump().find("CoreDiagnosticsWriteThroughIt"), std::string::npos);
}
