// The crash guard: when the program faults (access violation, division by
// zero, illegal instruction …) it writes a crash report — an emergency copy
// of the current movie and an entry in "crash/Crash.log" of the home folder —
// and, inside a guarded work unit, offers the "Crash Guard" dialog; when the
// program goes on, the faulting unit ends and its thread continues after it.
//
// Faults arrive as signals, handled on an alternate stack. The thread state in
// the report is x86-64: the 32-bit register names of the original layout map
// to rax, rbx, rcx, rdx, rsi, rdi, rbp, rsp, rip and the flags to eflags;
// addresses are written with 16 hex digits.
#pragma once

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Exception codes.
constexpr DWORD EXCEPTION_GUARD_PAGE = 0x80000001;
constexpr DWORD EXCEPTION_DATATYPE_MISALIGNMENT = 0x80000002;
constexpr DWORD EXCEPTION_BREAKPOINT = 0x80000003;
constexpr DWORD EXCEPTION_SINGLE_STEP = 0x80000004;
constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;
constexpr DWORD EXCEPTION_IN_PAGE_ERROR = 0xC0000006;
constexpr DWORD EXCEPTION_INVALID_HANDLE = 0xC0000008;
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr DWORD EXCEPTION_NONCONTINUABLE_EXCEPTION = 0xC0000025;
constexpr DWORD EXCEPTION_INVALID_DISPOSITION = 0xC0000026;
constexpr DWORD EXCEPTION_ARRAY_BOUNDS_EXCEEDED = 0xC000008C;
constexpr DWORD EXCEPTION_FLT_DENORMAL_OPERAND = 0xC000008D;
constexpr DWORD EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008E;
constexpr DWORD EXCEPTION_FLT_INEXACT_RESULT = 0xC000008F;
constexpr DWORD EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090;
constexpr DWORD EXCEPTION_FLT_OVERFLOW = 0xC0000091;
constexpr DWORD EXCEPTION_FLT_STACK_CHECK = 0xC0000092;
constexpr DWORD EXCEPTION_FLT_UNDERFLOW = 0xC0000093;
constexpr DWORD EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094;
constexpr DWORD EXCEPTION_INT_OVERFLOW = 0xC0000095;
constexpr DWORD EXCEPTION_PRIV_INSTRUCTION = 0xC0000096;
constexpr DWORD EXCEPTION_STACK_OVERFLOW = 0xC00000FD;

// Filter results.
constexpr int EXCEPTION_CONTINUE_SEARCH = 0;
constexpr int EXCEPTION_EXECUTE_HANDLER = 1;

// The registers of a thread.
struct JxThreadContext {
  uint64_t rax, rbx, rcx, rdx, rsi, rdi, rbp, rsp, rip;
  uint32_t eflags;
};

struct JxExceptionRecord {
  DWORD code = 0;
  uintptr_t address = 0;       // of the faulting instruction
  uintptr_t faultAddress = 0;  // the memory address that faulted, where there is one
  int signal = 0;              // the signal that brought it, 0 for none
};

// What a filter is given: the record, the thread's registers and, for a real
// fault, the signal's machine context (which the stack walk starts from).
struct JxExceptionInfo {
  JxExceptionRecord* record = nullptr;
  JxThreadContext* context = nullptr;
  void* signalContext = nullptr;
};

// The module an address lies in.
struct CrashModuleRecord {
  char name[MAX_PATH];   // file name without folder
  char path[MAX_PATH];   // full path
  uintptr_t loadAddress;
};

// Dialog answers.
constexpr int kCrashGuardExitProgram = 1;
constexpr int kCrashGuardContinueProgram = 167;

// What the crash guard asks of the rest of the program, filled by the
// application shell at start-up. Every member may stay empty: then there is no
// emergency copy, no list of crashed modules, and no dialog, in which case the
// program goes on after the faulting unit as "Continue Program" would.
struct CrashGuardServices {
  // Saves the movie the mixer shows into `folder` under `fileName`, putting
  // its own name, folder and saved flag back afterwards; false when none.
  bool (*saveEmergencyCopy)(const char* folder, const char* fileName) = nullptr;
  // Adds "<module>.crh" to the program's lists of found files.
  void (*addCrashedModule)(const char* nameWithExtension) = nullptr;
  // Shows the "Crash Guard" dialog with the summary; kCrashGuardExitProgram
  // or kCrashGuardContinueProgram.
  int (*runDialog)(const char* summary) = nullptr;
};
ServiceSlot<CrashGuardServices>& CrashGuardServiceSlot();
CrashGuardServices SetCrashGuardServices(const CrashGuardServices& services);

// At start-up, on the main thread: handlers for the fault signals (the
// previous ones remembered), the thread's alternate stack, the main thread's
// id, and the names the report needs. RemoveCrashGuard puts the previous
// handlers back.
void InstallCrashGuard();
void RemoveCrashGuard();
bool IsCrashGuardInstalled();

// Runs one work unit under the guard. A fault inside writes the report with
// its stack and shows the dialog; when the program goes on, the unit ends at
// the fault and the answer is false. Objects the unit had on its stack are
// abandoned, not destroyed.
bool RunCrashGuarded(const std::function<void()>& work);

// Gives the calling thread its alternate signal stack (once per thread).
void EnsureCrashSignalStack();

// The unhandled-fault path: the report without stack, then what the previous
// handler decides.
int CrashGuardFilter(const JxExceptionInfo* info);
// The guarded path: EXCEPTION_EXECUTE_HANDLER when the program goes on; it
// ends the process (exit code -1) when the user chose "Exit Program" or after
// more than 100 crashes.
int ShowCrashGuardDialog(DWORD code, const JxExceptionInfo* info);
void WriteCrashReport(DWORD code, const JxExceptionInfo* info);
void WriteCrashStackTrace(const JxExceptionInfo* info);
// The summary of the current crash into `buffer`; its exception address, or
// 0 without a current crash. The module record is filled when given.
uintptr_t FormatCrashSummary(char* buffer, size_t size, CrashModuleRecord* module);
// 32-bit sum over the file in 256-byte blocks: every byte plus its index in
// the block, plus each block's offset; 0 when the file cannot be read.
uint32_t ComputeFileChecksum(const char* fileName);
// The name of a code from the table; other codes: the description of the
// signal that brought them, or an empty text.
const char* GetExceptionName(DWORD code, int signal = 0);
bool FindModuleOfAddress(uintptr_t address, CrashModuleRecord* module);
// The loadable segment (numbered from 1) of the module holding `address` and
// the offset in it.
bool GetLogicalAddress(uintptr_t address, char* path, size_t size, DWORD* section, uintptr_t* offset);
// "Microsoft Windows NT %d.%d (Build %d)" … from a version record's fields.
void FormatWindowsVersionText(char* buffer, size_t size, uint32_t platformId, uint32_t major, uint32_t minor,
                              uint32_t build);

// The calling thread's call stack, one "address  symbol+offset" line per frame.
std::string FormatCurrentCallStack();

// The crash folder and log of the home folder at the time of installing.
const char* GetCrashFolder();
const char* GetCrashLogFileName();
// The crash count and the current crash, for the dialog and tests.
int32_t GetCrashCount();
