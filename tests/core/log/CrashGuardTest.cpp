/*
 * Raises real faults in forked child processes and checks how the crash guard reports them and
 * whether the program goes on. RunGuardedChild installs the guard in the child and runs a body
 * there; the exit code or signal tells the parent the outcome, and the parent then reads
 * Crash.log. Globals such as g_dialogCalls and g_crashedModule change only in the child's copy of
 * memory, so the bodies check them there and return a code. The tests of exception names, modules,
 * checksums and version texts call their functions directly, without a fault.
 */
#include "core/log/CrashGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <regex>
#include <string>

// Faults with names the stack trace can show. The undefined-behaviour checks
// stay out of them: the real fault is what the guard is there to catch.
extern "C" {
// The pointer itself is volatile, so the compiler has to load it at run time and cannot treat the
// write as a known null access and drop it. The volatile divisor below works the same way.
int* volatile g_crashTestNull = nullptr;
volatile int g_crashTestZero = 0;
// Results stored here count as visible effects, which keeps the calculations and calls that
// produce them from being optimised away.
volatile int g_crashTestSink = 0;

__attribute__((noinline, no_sanitize("undefined"))) void CrashTestWriteThroughNull() { *g_crashTestNull = 1; }
__attribute__((noinline, no_sanitize("undefined"))) void CrashTestDivideByZero() { g_crashTestSink = 100 / g_crashTestZero; }
// Uses up the stack. The addition after the call prevents a tail call, and the volatile pad keeps
// at least 512 bytes in each frame, so a stack of 8 MB is full after at most 16384 calls, long
// before depth could turn negative. The check for a negative depth only gives the function a
// formal way out.
__attribute__((noinline)) int CrashTestRecurse(int depth) {
  volatile char pad[512];
  pad[0] = static_cast<char>(depth);
  if (depth < 0) return 0;
  return CrashTestRecurse(depth + 1) + pad[0];
}
__attribute__((noinline)) void CrashTestCaller() {
  CrashTestWriteThroughNull();
  // Work after the call keeps it from becoming a tail call, which would remove this frame from the
  // stack that the tests search for CrashTestCaller.
  g_crashTestSink = 1;
}
}

namespace crash_guard_test {

// The outcome of a child as the parent sees it. code stays -1 unless the child exited by itself,
// and signal stays 0 unless a signal ended it, so a test can tell the two endings apart.
struct ChildResult {
  bool exited = false;
  int code = -1;
  int signal = 0;
};

// Runs `body` in a child process with the crash guard installed.
ChildResult RunGuardedChild(const std::function<int()>& body) {
  // Empties the stdio buffers before the fork; otherwise the child would inherit pending output
  // and could write it a second time.
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // The guard hands a fault it does not take to the handler before it: the
    // default one here, as in the program, not a sanitizer's report and exit.
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP}) std::signal(signal, SIG_DFL);
    InstallCrashGuard();
    // _exit skips the exit handlers and static destructors inherited from the test program. Only
    // the low 8 bits of the body's result reach the parent, so bodies return small positive codes.
    _exit(body());
  }
  int status = 0;
  // Waits for the child to end, so the log is complete when a test reads it afterwards.
  waitpid(pid, &status, 0);
  ChildResult result;
  result.exited = WIFEXITED(status);
  if (result.exited) result.code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::string CrashLogText() { return jxtest::ReadFileText(jxtest::HomeDir() / "crash" / "Crash.log"); }

// Counts matches that may overlap, because the search goes on one character after the last hit. A
// line of exactly 70 dashes counts once for a rule of 70, but one of 71 dashes would count twice.
// `what` must not be empty.
int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

int g_dialogCalls = 0;
// Stands in for the crash dialog and faults inside it. If the nested unit were reported as
// finished, the answer would be to exit, and the child would end with a code the test does not
// accept.
int ContinueAndFaultAgain(const char*) {
  ++g_dialogCalls;
  // A second fault while the dialog is open returns at once.
  bool finished = RunCrashGuarded([] { CrashTestWriteThroughNull(); });
  return finished ? kCrashGuardExitProgram : kCrashGuardContinueProgram;
}
int ChooseExit(const char*) { return kCrashGuardExitProgram; }

std::string g_savedFolder;
// Writes a small file in place of the movie. The parent proves that the guard made the call by
// finding this file in the crash folder.
bool SaveEmergency(const char* folder, const char* name) {
  std::string path = std::string(folder) + "/" + name;
  FILE* f = fopen(path.c_str(), "w");
  if (f) {
    fputs("movie", f);
    fclose(f);
  }
  return true;
}
// Faults while the first crash is still being handled, so the return is not reached.
bool SaveFaults(const char*, const char*) {
  CrashTestWriteThroughNull();
  return true;
}
std::string g_crashedModule;
void RememberCrashedModule(const char* name) { g_crashedModule = name; }

// Thread entry that carries its outcome in the returned pointer: 1 if the unit ran through, 2 if
// its fault was caught. The joining test passes the number on as the child's exit code.
void* WorkerFault(void*) {
  bool finished = RunCrashGuarded([] { CrashTestCaller(); });
  return reinterpret_cast<void*>(static_cast<intptr_t>(finished ? 1 : 2));
}

}  // namespace crash_guard_test

using namespace crash_guard_test;

TEST(CrashGuard, GuardedFaultWritesTheReportWithItsStackAndTheProgramGoesOn) {
  ChildResult child = RunGuardedChild([] {
    CrashGuardServices services;
    services.saveEmergencyCopy = &SaveEmergency;
    SetCrashGuardServices(services);
    bool finished = RunCrashGuarded([] { CrashTestCaller(); });
    // Separate codes show which step went wrong: 1 for a fault that went unnoticed, 2 for a crash
    // count that did not return to 0. Success is 7, so that an ordinary exit with 0 cannot pass
    // for it.
    return finished ? 1 : (GetCrashCount() == 0 ? 7 : 2);
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.code, 7);
  std::string log = CrashLogText();
  std::string rule(70, '-');
  // rfind with position 0 can match only at the very start, so this also demands that no earlier
  // report stands in the log.
  EXPECT_EQ(log.rfind("\r\n\r\n" + rule + "\r\n", 0), 0u) << log;
  EXPECT_TRUE(std::regex_search(log, std::regex(rule + "\r\n.* \\d{2}\\.\\d{2}\\.\\d{4}  \\d{2}:\\d{2}\r\n" + rule)));
  // The line ends are mixed on purpose of the comparison: a bare \n stands before "Exception",
  // \r\n after its name. A change to either breaks the match.
  EXPECT_TRUE(std::regex_search(log, std::regex("Error in module \"jx_core_tests\" \\(Load address: 0x[0-9a-f]{16}\\) "
                                                "to address 0x[0-9a-f]{16}\nException 0xc0000005 "
                                                "\"ACCESS_VIOLATION\"\r\n\r\nMain Thread   \\(ThreadID: [0-9a-f]{8}\\)\r\n"
                                                "  rax=[0-9a-f]{16}  rbx=")))
      << log;
  // Three rows of eight code bytes follow the registers, with ">" marking the middle one. The
  // pattern also accepts question marks in place of hex digits.
  EXPECT_TRUE(std::regex_search(log, std::regex("  rip=[0-9a-f]{16}  Flags=[0-9a-f]{8}\r\n\r\n"
                                                "  [0-9a-f]{16}   ([0-9a-f?]{2} ){8}\r\n"
                                                "  [0-9a-f]{16} > ([0-9a-f?]{2} ){8}\r\n"
                                                "  [0-9a-f]{16}   ([0-9a-f?]{2} ){8}\r\n\r\n")))
      << log;
  EXPECT_TRUE(std::regex_search(log, std::regex("jx_core_tests\t\\d{2}\\.\\d{2}\\.\\d{4}  \\d{2}:\\d{2}  \t[0-9a-f]{8}\r\n")));
  EXPECT_NE(log.find("\r\nMemory Allocation\r\nBase:\t\t"), std::string::npos);
  EXPECT_TRUE(std::regex_search(log, std::regex("\r\nSum:\t\t[0-9.]+\r\n\r\n.*\r\n.*\r\nFree Virtual Memory: \\d+ MB\r\n")));
  EXPECT_NE(log.find("Free Virtual Memory: "), std::string::npos);
  // The stack names the faulting function and its caller, innermost first.
  size_t stack = log.find("\r\n Call stack:\r\nAddress   Frame\r\n");
  ASSERT_NE(stack, std::string::npos) << log;
  // Both searches start at the stack heading, so a function name elsewhere in the report does not
  // count.
  size_t inner = log.find("CrashTestWriteThroughNull+", stack);
  size_t outer = log.find("CrashTestCaller+", stack);
  EXPECT_NE(inner, std::string::npos) << log.substr(stack);
  EXPECT_NE(outer, std::string::npos) << log.substr(stack);
  EXPECT_LT(inner, outer);
  EXPECT_TRUE(std::regex_search(log.substr(stack), std::regex("\r\n[0-9A-F]{16}  [0-9A-F]{16}  CrashTestCaller\\+[0-9A-F]+\r\n")));
  // The emergency copy of the movie.
  bool copied = false;
  // The file name is built from the date and time of the crash, so the parent cannot know it and
  // looks for the pattern of 8 and 6 digits instead.
  for (const auto& entry : std::filesystem::directory_iterator(jxtest::HomeDir() / "crash"))
    copied |= std::regex_match(entry.path().filename().string(), std::regex(R"(Crash_\d{8}_\d{6}\.duz)"));
  EXPECT_TRUE(copied);
}

// The fault comes when the thread's stack has no room left, so a handler could not run on that
// stack; it needs the alternate signal stack. The child returns 0 only if the first unit was
// broken off and the second ran through.
TEST(CrashGuard, StackOverflowIsCaughtOnTheSignalStack) {
  ChildResult child = RunGuardedChild([] {
    bool finished = RunCrashGuarded([] { g_crashTestSink = CrashTestRecurse(0); });
    // The thread goes on with its stack back in order.
    bool again = RunCrashGuarded([] { g_crashTestSink = 2; });
    return !finished && again ? 0 : 1;
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.code, 0);
  std::string log = CrashLogText();
  EXPECT_NE(log.find("Exception 0xc00000fd \"STACK_OVERFLOW\""), std::string::npos);
  EXPECT_NE(log.find("  CrashTestRecurse"), std::string::npos);
}

TEST(CrashGuard, DivisionByZeroIsNamed) {
  ChildResult child = RunGuardedChild([] {
    CrashGuardServices services;
    services.addCrashedModule = &RememberCrashedModule;
    SetCrashGuardServices(services);
    bool finished = RunCrashGuarded([] { CrashTestDivideByZero(); });
    // The callback stores the name in the child's memory, so it has to be compared here, before
    // the child ends.
    return !finished && g_crashedModule == "jx_core_tests.crh" ? 0 : 1;
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.code, 0);
  EXPECT_NE(CrashLogText().find("Exception 0xc0000094 \"INT_DIVIDE_BY_ZERO\""), std::string::npos);
}

TEST(CrashGuard, UnhandledFaultWritesTheReportWithoutStackAndEndsTheProcess) {
  ChildResult child = RunGuardedChild([] {
    // No RunCrashGuarded surrounds this fault, so there is nowhere to go on. The guard writes its
    // report and passes the fault to the default action set in RunGuardedChild, which ends the
    // child with SIGSEGV.
    CrashTestWriteThroughNull();
    return 0;
  });
  EXPECT_FALSE(child.exited);
  EXPECT_EQ(child.signal, SIGSEGV);
  std::string log = CrashLogText();
  // One report has one rule above and one below its date line, so two rules mean exactly one
  // report.
  EXPECT_EQ(CountOf(log, std::string(70, '-')), 2);
  EXPECT_NE(log.find("\"ACCESS_VIOLATION\""), std::string::npos);
  EXPECT_EQ(log.find("Call stack"), std::string::npos);
}

TEST(CrashGuard, WorkerThreadCrashAddsTheMainThreadsRegisters) {
  ChildResult child = RunGuardedChild([] {
    pthread_t worker;
    pthread_create(&worker, nullptr, &WorkerFault, nullptr);
    void* result = nullptr;
    // The main thread is alive in the child while the worker faults, so the report can hold two
    // register blocks: the faulting thread with its id, and the main thread under a heading
    // without one.
    pthread_join(worker, &result);
    return static_cast<int>(reinterpret_cast<intptr_t>(result));
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.code, 2);
  std::string log = CrashLogText();
  EXPECT_TRUE(std::regex_search(log, std::regex("\r\n\r\nUnknown Thread   \\(ThreadID: [0-9a-f]{8}\\)\r\n  rax=")));
  EXPECT_TRUE(std::regex_search(log, std::regex("\r\n\r\nMain Thread\r\n  rax=[0-9a-f]{16}"))) << log;
  EXPECT_NE(log.find("CrashTestCaller+"), std::string::npos);
}

TEST(CrashGuard, SecondFaultDuringTheDialogIsSilentFromThenOn) {
  ChildResult child = RunGuardedChild([] {
    CrashGuardServices services;
    services.runDialog = &ContinueAndFaultAgain;
    SetCrashGuardServices(services);
    bool first = RunCrashGuarded([] { CrashTestWriteThroughNull(); });
    bool later = RunCrashGuarded([] { CrashTestWriteThroughNull(); });
    // The first crash gives its count back, as in a plain guarded fault. The nested one and the
    // later one each leave 1, which makes 2. The dialog ran only for the first, and the log holds
    // just one call stack.
    if (first || later) return 1;
    // Each silent crash leaves the count raised.
    return g_dialogCalls == 1 && GetCrashCount() == 2 ? 0 : 2;
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.code, 0);
  EXPECT_EQ(CountOf(CrashLogText(), "Call stack"), 1);
}

TEST(CrashGuard, ExitProgramEndsWithMinusOne) {
  ChildResult child = RunGuardedChild([] {
    CrashGuardServices services;
    services.runDialog = &ChooseExit;
    SetCrashGuardServices(services);
    RunCrashGuarded([] { CrashTestWriteThroughNull(); });
    return 0;
  });
  ASSERT_TRUE(child.exited);
  // The exit code -1 arrives as 255, because a wait status keeps only the low 8 bits.
  EXPECT_EQ(child.code, 255);
}

TEST(CrashGuard, FaultingEmergencySaveStillWritesTheReport) {
  ChildResult child = RunGuardedChild([] {
    CrashGuardServices services;
    services.saveEmergencyCopy = &SaveFaults;
    SetCrashGuardServices(services);
    // The unit divides by zero while the save callback writes through null. Two different faults
    // let the log show that the report describes the first one.
    return RunCrashGuarded([] { CrashTestDivideByZero(); }) ? 1 : 0;
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.code, 0);
  std::string log = CrashLogText();
  EXPECT_NE(log.find("INT_DIVIDE_BY_ZERO"), std::string::npos);
  EXPECT_NE(log.find("Call stack"), std::string::npos);
}

TEST(CrashGuard, WorkWithoutFaultRunsThrough) {
  int ran = 0;
  // Runs in the test process itself, which is possible because the work raises no fault; the
  // capture by reference would not come back from a child.
  EXPECT_TRUE(RunCrashGuarded([&] { ran = 1; }));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(FormatCrashSummary(nullptr, 0, nullptr), 0u);  // no current crash
}

TEST(CrashGuard, CallStackOfTheCallingThread) {
  std::string stack = FormatCurrentCallStack();
  // GoogleTest names the class of a test from its suite and its name with "_Test" at the end, and
  // that class name appears in the frame of the test body.
  EXPECT_NE(stack.find("CrashGuard_CallStackOfTheCallingThread_Test"), std::string::npos) << stack;
}

TEST(CrashGuard, UnitLeftByAnExceptionUnwindsItsGuard) {
  ChildResult child = RunGuardedChild([] {
    try {
      // The exception leaves RunCrashGuarded without its normal return. If the unit stayed
      // registered, the next fault would jump back into a frame that no longer exists.
      RunCrashGuarded([] { throw 5; });
    } catch (int) {
    }
    // A fault outside every unit takes the unhandled path, not the dead unit's.
    CrashTestWriteThroughNull();
    return 0;
  });
  EXPECT_FALSE(child.exited);
  EXPECT_EQ(child.signal, SIGSEGV);
  EXPECT_EQ(CrashLogText().find("Call stack"), std::string::npos);
}

TEST(CrashGuard, ExceptionNames) {
  EXPECT_STREQ(GetExceptionName(EXCEPTION_ACCESS_VIOLATION), "ACCESS_VIOLATION");
  EXPECT_STREQ(GetExceptionName(EXCEPTION_STACK_OVERFLOW), "STACK_OVERFLOW");
  EXPECT_STREQ(GetExceptionName(0x80000001), "GUARD_PAGE");
  // A code without a name of its own falls back to the text of the signal if one is given, and to
  // an empty string otherwise.
  EXPECT_STREQ(GetExceptionName(0xE0001234, SIGBUS), "Bus error");
  EXPECT_STREQ(GetExceptionName(0xE0001234), "");
}

TEST(CrashGuard, ModulesOfAddresses) {
  CrashModuleRecord module;
  ASSERT_TRUE(FindModuleOfAddress(reinterpret_cast<uintptr_t>(&CrashTestCaller), &module));
  EXPECT_STREQ(module.name, "jx_core_tests");
  // The address 0x10 lies in the first page of memory, which belongs to no loaded module.
  EXPECT_FALSE(FindModuleOfAddress(0x10, &module));
  char path[MAX_PATH];
  DWORD section = 0;
  uintptr_t offset = 0;
  ASSERT_TRUE(GetLogicalAddress(reinterpret_cast<uintptr_t>(&CrashTestCaller), path, sizeof path, &section, &offset));
  EXPECT_GE(section, 1u);
  EXPECT_NE(std::string(path).find("jx_core_tests"), std::string::npos);
}

TEST(CrashGuard, FileChecksum) {
  auto dir = jxtest::ScratchDir();
  jxtest::WriteFileBytes(dir / "three", {1, 2, 3});
  jxtest::WriteFileBytes(dir / "zeros", std::vector<uint8_t>(300, 0));
  // Each byte adds its value and its index in the block: (1+0) + (2+1) + (3+2) = 9.
  EXPECT_EQ(ComputeFileChecksum((dir / "three").c_str()), 9u);
  // Block 0: indexes 0..255 (32640); block 1: indexes 0..43 (946) and its offset 256.
  EXPECT_EQ(ComputeFileChecksum((dir / "zeros").c_str()), 32640u + 946u + 256u);
  // A file that cannot be found yields 0 rather than an error.
  EXPECT_EQ(ComputeFileChecksum((dir / "none").c_str()), 0u);
}

TEST(CrashGuard, WindowsVersionTexts) {
  // The build 0x10005 prints as 5, which is its low 16 bits. With platform 1, minor 10 gives 98
  // and minor 0 gives 95. The unknown platform 3 has to yield an empty text, and since the buffer
  // starts as "x", that proves it was written.
  struct Case {
    uint32_t platform, major, minor, build;
    const char* text;
  } cases[] = {{0, 1, 30, 0x10005, "Microsoft Win32s 1.30 (Build 5)"},
               {1, 4, 10, 2222, "Microsoft Windows 98 4.10 (Build 2222)"},
               {1, 4, 0, 950, "Microsoft Windows 95 4.0 (Build 950)"},
               {2, 6, 1, 7601, "Microsoft Windows NT 6.1 (Build 7601)"},
               {3, 6, 1, 7601, ""}};
  for (const Case& c : cases) {
    char text[128] = "x";
    FormatWindowsVersionText(text, sizeof text, c.platform, c.major, c.minor, c.build);
    EXPECT_STREQ(text, c.text);
  }
}
