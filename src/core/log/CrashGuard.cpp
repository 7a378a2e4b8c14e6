/*
 * Turns fatal signals into crash reports and lets guarded work be abandoned without ending the
 * process. InstallCrashGuard collects paths and program details in g_crashGuard, then installs
 * FaultHandler, which translates a signal into an exception record. If the thread has a guard
 * frame, the handler shows the dialog and jumps back into RunCrashGuarded, which returns false.
 * Without a frame it writes a report and passes the signal to the handler that was there before.
 * The frames are a per-thread chain, while CrashCount is shared by all threads and keeps a crash
 * during crash handling from opening a second dialog.
 */
#include "core/log/CrashGuard.h"

#include "core/log/CrashGuardState.h"
#include "core/system/ProgramVersion.h"
#include "platform/win/Folders.h"

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

CrashGuardState g_crashGuard;
std::atomic<int32_t> CrashCount{0};

namespace crash_guard_signals {

const int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
// Indexed by signal number; filled on installation, read when a fault is passed on and when the
// guard is removed.
struct sigaction g_previous[NSIG];

// Asks the main thread for its registers when another thread crashed.
int MainStateSignal() { return SIGRTMIN + 5; }
sem_t g_mainStateReady;
JxThreadContext g_mainState;
// Set just while ReadMainThreadContext waits, so that an answer coming after the timeout doesn't
// overwrite g_mainState.
std::atomic<bool> g_mainStateWanted{false};


// One frame per guarded unit on this thread; `quiet` frames guard the
// crash guard's own risky steps and only skip them.
struct GuardFrame {
  sigjmp_buf jump;
  GuardFrame* outer;
  bool quiet;
};
// The innermost frame of this thread, null outside guarded work. A fault can jump only within its
// own thread's stack, hence one chain per thread.
thread_local GuardFrame* t_guardTop = nullptr;
thread_local bool t_hasAltStack = false;
// Above 0 while the filter runs on this thread; a fault inside the filter then goes straight to
// the previous handler instead of starting another report.
thread_local int t_filterDepth = 0;

constexpr size_t kAltStackSize = 256 * 1024;

void ContextFromSignal(const ucontext_t* uc, JxThreadContext* ctx) {
  const greg_t* r = uc->uc_mcontext.gregs;
  ctx->rax = static_cast<uint64_t>(r[REG_RAX]);
  ctx->rbx = static_cast<uint64_t>(r[REG_RBX]);
  ctx->rcx = static_cast<uint64_t>(r[REG_RCX]);
  ctx->rdx = static_cast<uint64_t>(r[REG_RDX]);
  ctx->rsi = static_cast<uint64_t>(r[REG_RSI]);
  ctx->rdi = static_cast<uint64_t>(r[REG_RDI]);
  ctx->rbp = static_cast<uint64_t>(r[REG_RBP]);
  ctx->rsp = static_cast<uint64_t>(r[REG_RSP]);
  ctx->rip = static_cast<uint64_t>(r[REG_RIP]);
  ctx->eflags = static_cast<uint32_t>(r[REG_EFL]);
}

DWORD CodeOfSignal(int signal, const siginfo_t* info, const JxThreadContext& ctx) {
  int code = info ? info->si_code : 0;
  switch (signal) {
    case SIGSEGV: {
      // A fault next to the stack pointer is the stack running out: below it
      // (a call's push) or inside the frame just made (a store to a local).
      uintptr_t fault = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
      const uintptr_t near = 65536;
      // With the stack pointer at 1000000, faults from 934465 to 1065535 count as stack overflow.
      // Address 0 is excluded and stays an access violation.
      if (fault && fault + near > ctx.rsp && fault < ctx.rsp + near) return EXCEPTION_STACK_OVERFLOW;
      return EXCEPTION_ACCESS_VIOLATION;
    }
    case SIGBUS: return code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB: return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
        default: return EXCEPTION_FLT_INVALID_OPERATION;
      }
    case SIGILL:
      return (code == ILL_PRVOPC || code == ILL_PRVREG) ? EXCEPTION_PRIV_INSTRUCTION : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGTRAP: return code == TRAP_TRACE ? EXCEPTION_SINGLE_STEP : EXCEPTION_BREAKPOINT;
    default: return 0;
  }
}

// The fault goes where the handler before ours would have sent it; with none,
// the signal's default action ends the process.
void PassToPreviousHandler(int signal, siginfo_t* info, void* uc) {
  const struct sigaction& previous = g_previous[signal];
  // The two handler members may share storage, so SA_SIGINFO decides which of them is valid to
  // call.
  if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
    previous.sa_sigaction(signal, info, uc);
    return;
  }
  // An ignored signal is treated like one without a handler, so the default action below ends the
  // process.
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
    previous.sa_handler(signal);
    return;
  }
  struct sigaction fallback;
  std::memset(&fallback, 0, sizeof fallback);
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  // A blocked signal would stay pending after raise, so it's unblocked first.
  pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
}

void FaultHandler(int signal, siginfo_t* info, void* uc) {
  int savedErrno = errno;
  JxThreadContext context{};
  ContextFromSignal(static_cast<ucontext_t*>(uc), &context);
  JxExceptionRecord record;
  record.code = CodeOfSignal(signal, info, context);
  record.address = static_cast<uintptr_t>(context.rip);
  record.faultAddress = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
  record.signal = signal;
  JxExceptionInfo exceptionInfo{&record, &context, uc};

  GuardFrame* frame = t_guardTop;
  if (frame) {
    // Quiet frames skip the dialog, because they guard steps of a report that is already being
    // made.
    if (!frame->quiet) ShowCrashGuardDialog(record.code, &exceptionInfo);
    errno = savedErrno;
    // Lands in the sigsetjmp of the innermost frame, which also restores the signal mask saved
    // there.
    siglongjmp(frame->jump, 1);
  }
  if (t_filterDepth == 0) {
    ++t_filterDepth;
    CrashGuardFilter(&exceptionInfo);
    --t_filterDepth;
  }
  errno = savedErrno;
  PassToPreviousHandler(signal, info, uc);
}

void MainStateHandler(int, siginfo_t*, void* uc) {
  if (!g_mainStateWanted.load()) return;
  // The registers must be complete before the semaphore is posted, as the waiting thread copies
  // them right after it wakes.
  ContextFromSignal(static_cast<ucontext_t*>(uc), &g_mainState);
  sem_post(&g_mainStateReady);
}

// Releases the signal stack when its thread ends. The stack is switched off before it is unmapped,
// so the kernel holds no pointer to freed memory.
struct AltStackHolder {
  void* base = nullptr;
  ~AltStackHolder() {
    if (!base) return;
    stack_t off;
    std::memset(&off, 0, sizeof off);
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(base, kAltStackSize);
  }
};
thread_local AltStackHolder t_altStack;

}  // namespace crash_guard_signals

using namespace crash_guard_signals;

// The kernel's thread id, which tgkill needs to address the main thread; a pthread_t wouldn't do.
pid_t CrashCurrentThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

ServiceSlot<CrashGuardServices>& CrashGuardServiceSlot() {
  static ServiceSlot<CrashGuardServices> slot;
  return slot;
}

CrashGuardServices SetCrashGuardServices(const CrashGuardServices& services) {
  // Hands back the services set before, so a caller can put them back later.
  CrashGuardServices before = CrashGuardServiceSlot().Exchange(services);
  return before;
}

// A signal stack belongs to one thread, so each thread needs its own call. Without it a stack
// overflow leaves the handler no room to run. If setting it up fails, the flag stays false and the
// next call tries again.
void EnsureCrashSignalStack() {
  if (t_hasAltStack) return;
  void* base = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return;
  stack_t stack;
  std::memset(&stack, 0, sizeof stack);
  stack.ss_sp = base;
  stack.ss_size = kAltStackSize;
  if (sigaltstack(&stack, nullptr) != 0) {
    munmap(base, kAltStackSize);
    return;
  }
  t_altStack.base = base;
  t_hasAltStack = true;
}

static void CopyCrashText(char* target, size_t size, const char* text) {
  std::snprintf(target, size, "%s", text ? text : "");
}

void InstallCrashGuard() {
  if (g_crashGuard.installed) return;
  // The calling thread is recorded as the main thread, so this must be called from there.
  g_crashGuard.mainThreadId = CrashCurrentThreadId();
  char exe[MAX_PATH] = {};
  GetModuleFileName(nullptr, exe, MAX_PATH);
  CopyCrashText(g_crashGuard.exePath, MAX_PATH, exe);
  std::string folder = exe;
  size_t slash = folder.rfind('/');
  CopyCrashText(g_crashGuard.exeFolder, MAX_PATH, slash == std::string::npos ? "" : folder.substr(0, slash).c_str());
  std::string crash = JxHomeDir() + "/crash";
  CopyCrashText(g_crashGuard.crashFolder, MAX_PATH, crash.c_str());
  CopyCrashText(g_crashGuard.crashLog, MAX_PATH, (crash + "/Crash.log").c_str());
  std::string name = GetProductName();
  std::string version = GetProductVersion();
  if (!version.empty()) name += " " + version;
  CopyCrashText(g_crashGuard.programName, sizeof g_crashGuard.programName, name.c_str());
  CrashDescribeSystem(&g_crashGuard);

  EnsureCrashSignalStack();
  // Has to come before the handlers are installed, since MainStateHandler posts this semaphore.
  sem_init(&g_mainStateReady, 0, 0);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = &FaultHandler;
  // Faults inside the report (or inside its emergency save) re-enter the
  // handler, which the frames and the crash count then settle.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int signal : kFaultSignals) sigaction(signal, &action, &g_previous[signal]);
  struct sigaction state;
  std::memset(&state, 0, sizeof state);
  state.sa_sigaction = &MainStateHandler;
  // SA_RESTART lets many system calls of the main thread resume after its registers were read,
  // where they would otherwise fail with EINTR.
  state.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  sigemptyset(&state.sa_mask);
  sigaction(MainStateSignal(), &state, &g_previous[MainStateSignal()]);
  g_crashGuard.installed = true;
}

void RemoveCrashGuard() {
  if (!g_crashGuard.installed) return;
  for (int signal : kFaultSignals) sigaction(signal, &g_previous[signal], nullptr);
  sigaction(MainStateSignal(), &g_previous[MainStateSignal()], nullptr);
  g_crashGuard.installed = false;
}

bool IsCrashGuardInstalled() { return g_crashGuard.installed; }

namespace crash_guard_signals {

// Puts the outer frame back however the unit ends, an exception included.
struct GuardFrameScope {
  GuardFrame* outer;
  ~GuardFrameScope() { t_guardTop = outer; }
};

}  // namespace crash_guard_signals

// Returns true when the work ran to its end and false when a fault cut it short. Calls can be
// nested: a fault ends the innermost one and the outer work carries on.
bool RunCrashGuarded(const std::function<void()>& work) {
  EnsureCrashSignalStack();
  GuardFrame frame;
  frame.outer = t_guardTop;
  frame.quiet = false;
  GuardFrameScope scope{frame.outer};
  if (sigsetjmp(frame.jump, 1) != 0) return false;
  // The frame is published after sigsetjmp has filled it; the other way round a fault could jump
  // through an empty buffer.
  t_guardTop = &frame;
  work();
  return true;
}

// Runs one step of the report under a quiet frame: a fault inside skips it.
static bool RunCrashStepQuietly(void (*step)(void*), void* argument) {
  GuardFrame frame;
  frame.outer = t_guardTop;
  frame.quiet = true;
  if (sigsetjmp(frame.jump, 1) != 0) {
    t_guardTop = frame.outer;
    return false;
  }
  t_guardTop = &frame;
  step(argument);
  t_guardTop = frame.outer;
  return true;
}

bool ReadMainThreadContext(JxThreadContext* context) {
  pid_t main = g_crashGuard.mainThreadId;
  if (!g_crashGuard.installed || main == 0 || main == CrashCurrentThreadId()) return false;
  // Takes away posts left by an answer that came too late for an earlier call, which would
  // otherwise end the wait at once with old registers.
  while (sem_trywait(&g_mainStateReady) == 0) {
  }
  g_mainStateWanted.store(true);
  if (syscall(SYS_tgkill, getpid(), main, MainStateSignal()) != 0) {
    g_mainStateWanted.store(false);
    return false;
  }
  struct timespec until;
  // sem_timedwait expects an absolute time on this clock. The deadline is fixed once, so retries
  // after an interruption don't lengthen the one-second wait.
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += 1;
  int rc;
  do {
    rc = sem_timedwait(&g_mainStateReady, &until);
  } while (rc != 0 && errno == EINTR);
  g_mainStateWanted.store(false);
  if (rc != 0) return false;
  *context = g_mainState;
  return true;
}

int CrashGuardFilter(const JxExceptionInfo* info) {
  WriteCrashReport(info && info->record ? info->record->code : 0, info);
  // The previous handler decides next (see the signal handler).
  return EXCEPTION_CONTINUE_SEARCH;
}

namespace crash_guard_signals {

struct EmergencySaveStep {
  bool (*save)(const char*, const char*);
  const char* folder;
  const char* name;
};

// Fits the two-argument save call to the single pointer that RunCrashStepQuietly passes on; the
// result of the save is dropped.
void RunEmergencySave(void* argument) {
  auto* step = static_cast<EmergencySaveStep*>(argument);
  step->save(step->folder, step->name);
}

}  // namespace crash_guard_signals

// The emergency copy of WriteCrashReport, in its own guard.
void CrashSaveEmergencyCopy() {
  bool (*save)(const char*, const char*) = CrashGuardServiceSlot().Get().saveEmergencyCopy;
  if (!save) return;
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char name[64];
  // tm_mon counts from 0 and tm_year from 1900, hence the additions: 0 and 100 print as 01 and
  // 2000.
  snprintf(name, sizeof name, "Crash_%02d%02d%04d_%02d%02d%02d.duz", local.tm_mday, local.tm_mon + 1,
           local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  EmergencySaveStep step{save, g_crashGuard.crashFolder, name};
  RunCrashStepQuietly(&RunEmergencySave, &step);
}

void CrashAddCrashedModule(const char* nameWithExtension) {
  if (auto add = CrashGuardServiceSlot().Get().addCrashedModule) add(nameWithExtension);
}

int ShowCrashGuardDialog(DWORD code, const JxExceptionInfo* info) {
  // If the report itself faults, the count goes from 1 to 2 and the jump out skips the decrement
  // below. The next crash then sees 3 and stays silent; the 101st ends the process.
  int32_t count = ++CrashCount;
  if (count > 100) _exit(-1);
  // A crash while an earlier one is being handled: no second dialog, and the
  // raised count keeps later ones silent too.
  if (count > 1) return EXCEPTION_EXECUTE_HANDLER;
  g_crashGuard.currentCode = code;
  g_crashGuard.currentInfo = info;
  WriteCrashReport(code, info);
  WriteCrashStackTrace(info);
  int answer = kCrashGuardContinueProgram;
  if (auto run = CrashGuardServiceSlot().Get().runDialog) {
    // One static buffer is enough, because only the call that raised the count to 1 gets this far.
    static char summary[1024];
    FormatCrashSummary(summary, sizeof summary, nullptr);
    answer = run(summary);
  }
  g_crashGuard.currentCode = 0;
  // `info` points to locals of FaultHandler, so it's cleared before they go away, and before the
  // lowered count lets another crash in.
  g_crashGuard.currentInfo = nullptr;
  --CrashCount;
  // _exit runs no exit handlers or static destructors, which could fault again in a damaged
  // process.
  if (answer == kCrashGuardExitProgram) _exit(-1);
  return EXCEPTION_EXECUTE_HANDLER;
}

int32_t GetCrashCount() { return CrashCount.load(); }
const char* GetCrashFolder() { return g_crashGuard.crashFolder; }
const char* GetCrashLogFileName() { return g_crashGuard.crashLog; }
