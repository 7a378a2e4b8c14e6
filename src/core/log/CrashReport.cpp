// The crash report: Crash.log entries, the summary, the stack trace and the
// module look-ups. Runs inside the fault handler, so it writes through fixed
// buffers and plain file descriptors.
#include "core/log/CrashGuard.h"
#include "core/log/CrashGuardState.h"
#include "platform/win/StoreFile.h"

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

// Turns a crash record into log text and answers which module an address lies in. WriteCrashReport
// makes the given crash the current one in g_crashGuard, asks for the emergency copy, then appends
// the summary, registers, module list, memory use and system line to the log. WriteCrashStackTrace
// opens the same log separately and appends the call stack. Address look-ups go through
// FindModuleSegment, a callback that walks the loaded ELF modules. FormatCrashSummary reads the
// current crash from the shared state, so it gives 0 unless that state has been set first.
void CrashSaveEmergencyCopy();
void CrashAddCrashedModule(const char* nameWithExtension);

namespace crash_report_detail {

struct ExceptionName {
  DWORD code;
  const char* name;
};
// Searched from top to bottom by GetExceptionName, which returns these literals directly, so
// callers must not free or change the result.
const ExceptionName kExceptionNames[] = {
    {EXCEPTION_GUARD_PAGE, "GUARD_PAGE"},
    {EXCEPTION_DATATYPE_MISALIGNMENT, "DATATYPE_MISALIGNMENT"},
    {EXCEPTION_BREAKPOINT, "BREAKPOINT"},
    {EXCEPTION_SINGLE_STEP, "SINGLE_STEP"},
    {EXCEPTION_ACCESS_VIOLATION, "ACCESS_VIOLATION"},
    {EXCEPTION_IN_PAGE_ERROR, "IN_PAGE_ERROR"},
    {EXCEPTION_INVALID_HANDLE, "INVALID_HANDLE"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, "ILLEGAL_INSTRUCTION"},
    {EXCEPTION_NONCONTINUABLE_EXCEPTION, "NONCONTINUABLE_EXCEPTION"},
    {EXCEPTION_INVALID_DISPOSITION, "INVALID_DISPOSITION"},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "ARRAY_BOUNDS_EXCEEDED"},
    {EXCEPTION_FLT_DENORMAL_OPERAND, "FLT_DENORMAL_OPERAND"},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, "FLT_DIVIDE_BY_ZERO"},
    {EXCEPTION_FLT_INEXACT_RESULT, "FLT_INEXACT_RESULT"},
    {EXCEPTION_FLT_INVALID_OPERATION, "FLT_INVALID_OPERATION"},
    {EXCEPTION_FLT_OVERFLOW, "FLT_OVERFLOW"},
    {EXCEPTION_FLT_STACK_CHECK, "FLT_STACK_CHECK"},
    {EXCEPTION_FLT_UNDERFLOW, "FLT_UNDERFLOW"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, "INT_DIVIDE_BY_ZERO"},
    {EXCEPTION_INT_OVERFLOW, "INT_OVERFLOW"},
    {EXCEPTION_PRIV_INSTRUCTION, "PRIV_INSTRUCTION"},
    {EXCEPTION_STACK_OVERFLOW, "STACK_OVERFLOW"},
};

// Appends formatted text to a file descriptor.
class CrashFile {
 public:
  // Borrows the descriptor: there is no destructor that closes it, so the function that opened it
  // must also close it.
  explicit CrashFile(int fd) : fd_(fd) {}
  void Write(const char* text, size_t length) {
    // write may take just part of the text, so the rest is offered again. An error drops the
    // remainder silently, because a report has nowhere else to complain to; a negative descriptor
    // makes the call do nothing.
    while (fd_ >= 0 && length > 0) {
      ssize_t n = ::write(fd_, text, length);
      if (n <= 0) return;
      text += n;
      length -= static_cast<size_t>(n);
    }
  }
  void Put(const char* text) { Write(text, std::strlen(text)); }
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char line[2048];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, not what fitted. A text of 3000
    // characters is therefore cut to the 2047 held in `line`; without the min the write would run
    // past the buffer. A cut text also loses its closing line break.
    if (n > 0) Write(line, std::min(static_cast<size_t>(n), sizeof line - 1));
  }

 private:
  int fd_;
};

// Reads one byte of our own memory without faulting.
bool ReadOwnByte(uintptr_t address, uint8_t* value) {
  struct iovec local = {value, 1};
  struct iovec remote = {reinterpret_cast<void*>(address), 1};
  // The kernel does the copying, so a bad address comes back as an error instead of raising a
  // second fault inside the handler. A plain pointer read here could end the report halfway.
  return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == 1;
}

bool ReadOwnWord(uintptr_t address, uint64_t* value) {
  struct iovec local = {value, sizeof *value};
  struct iovec remote = {reinterpret_cast<void*>(address), sizeof *value};
  // A short read counts as failure, so the caller never uses a half-filled word.
  return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(sizeof *value);
}

void AppendHexByte(CrashFile& out, uintptr_t address) {
  uint8_t value = 0;
  if (ReadOwnByte(address, &value))
    out.Printf("%.2x ", value);
  else
    out.Put("?? ");
}

// Writes the registers, then 24 bytes of memory around rip in three rows of eight. With rip at
// 0x401010 the rows start at 0x401008, 0x401010 and 0x401018, and " > " marks the middle one,
// whose first byte is the one rip points to.
void WriteThreadState(CrashFile& out, const JxThreadContext& c) {
  out.Printf("  rax=%.16llx  rbx=%.16llx  rcx=%.16llx  rdx=%.16llx\r\n"
             "  rsi=%.16llx  rdi=%.16llx  rbp=%.16llx  rsp=%.16llx\r\n"
             "  rip=%.16llx  Flags=%.8x\r\n\r\n",
             static_cast<unsigned long long>(c.rax), static_cast<unsigned long long>(c.rbx),
             static_cast<unsigned long long>(c.rcx), static_cast<unsigned long long>(c.rdx),
             static_cast<unsigned long long>(c.rsi), static_cast<unsigned long long>(c.rdi),
             static_cast<unsigned long long>(c.rbp), static_cast<unsigned long long>(c.rsp),
             static_cast<unsigned long long>(c.rip), c.eflags);
  const char* marks[3] = {"   ", " > ", "   "};
  const char* ends[3] = {"\r\n", "\r\n", "\r\n\r\n"};
  for (int row = 0; row < 3; ++row) {
    uintptr_t start = static_cast<uintptr_t>(c.rip) - 8 + static_cast<uintptr_t>(row) * 8;
    out.Printf("  %.16llx%s", static_cast<unsigned long long>(start), marks[row]);
    for (int i = 0; i < 8; ++i) AppendHexByte(out, start + static_cast<uintptr_t>(i));
    out.Put(ends[row]);
  }
}

const char* BaseNameOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// "%s\t%02d.%02d.%d  %02d:%02d  \t%.8x": name, last change, checksum.
void WriteFileLine(CrashFile& out, const char* path) {
  struct stat st;
  // A file that cannot be examined gets no line at all, rather than one with an invented date.
  if (::stat(path, &st) != 0) return;
  struct tm local;
  time_t changed = st.st_mtime;
  localtime_r(&changed, &local);
  out.Printf("%s\t%02d.%02d.%d  %02d:%02d  \t%.8x\r\n", BaseNameOf(path), local.tm_mday, local.tm_mon + 1,
             local.tm_year + 1900, local.tm_hour, local.tm_min, ComputeFileChecksum(path));
}

// Carries the output and the program's own path through the void pointer of dl_iterate_phdr.
struct ModuleLines {
  CrashFile* out;
  const char* exe;
};

int WriteModuleLine(struct dl_phdr_info* info, size_t, void* data) {
  auto* lines = static_cast<ModuleLines*>(data);
  const char* name = info->dlpi_name;
  if (!name || !*name || name[0] != '/') return 0;  // the program itself, or the kernel's page
  // WriteCrashReport has already written the program's line before the module walk, so it is
  // skipped here to avoid a duplicate. Returning 0 keeps the walk going.
  if (std::strcmp(name, lines->exe) == 0) return 0;
  WriteFileLine(*lines->out, name);
  return 0;
}

// The caller zeroes this and sets `address`; FindModuleSegment fills the rest, which has meaning
// just when `found` is true.
struct ModuleSearch {
  uintptr_t address;
  bool found;
  char path[MAX_PATH];
  uintptr_t loadAddress;
  DWORD section;
  uintptr_t offset;
};

int FindModuleSegment(struct dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<ModuleSearch*>(data);
  // Counts PT_LOAD segments alone, starting at 1, so the number differs from the index in the
  // program header table.
  DWORD loadIndex = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    ++loadIndex;
    uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    // The memory size can exceed the file size because zero-initialised data takes no room in the
    // file; addresses there must still match. The end is exclusive.
    uintptr_t end = start + std::max(segment.p_memsz, segment.p_filesz);
    if (search->address < start || search->address >= end) continue;
    search->found = true;
    search->loadAddress = info->dlpi_addr;
    search->section = loadIndex;
    // The offset counts from the segment, not from the module's load address. With a load address
    // of 0x7f0000000000 and a segment at 0x1000, address 0x7f0000001234 gives offset 0x234.
    search->offset = search->address - start;
    const char* name = info->dlpi_name;
    if (!name || !*name) {
      // The program itself.
      static char exe[MAX_PATH];
      ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
      // readlink does not terminate its result. When it fails the path becomes empty, though the
      // module still counts as found.
      exe[n > 0 ? n : 0] = '\0';
      name = exe;
    }
    std::strncpy(search->path, name, MAX_PATH - 1);
    search->path[MAX_PATH - 1] = '\0';
    // A non-zero result stops dl_iterate_phdr at the first match.
    return 1;
  }
  return 0;
}

int OpenCrashLog(int extraFlags) {
  // O_APPEND puts each write at the end of the log, so the report and the stack trace, which open
  // it separately, do not overwrite earlier entries.
  return JxOpenOwnFile(g_crashGuard.crashLog, O_RDWR | O_APPEND | extraFlags, 0600);
}

const char kRule70[] = "----------------------------------------------------------------------";

void WriteStackLine(CrashFile& out, uintptr_t pc, uintptr_t frame) {
  out.Printf("%016llX  %016llX  ", static_cast<unsigned long long>(pc), static_cast<unsigned long long>(frame));
}

}  // namespace crash_report_detail

using namespace crash_report_detail;

const char* GetExceptionName(DWORD code, int signal) {
  for (const ExceptionName& entry : kExceptionNames)
    if (entry.code == code) return entry.name;
  // The table wins over the signal; the signal's text serves just for codes the table lacks.
  // sigdescr_np gives a constant, untranslated string, or null for an unknown number.
  if (signal > 0) {
    const char* text = sigdescr_np(signal);
    if (text) return text;
  }
  return "";
}

void FormatWindowsVersionText(char* buffer, size_t size, uint32_t platformId, uint32_t major, uint32_t minor,
                              uint32_t build) {
  if (!buffer || size == 0) return;
  // Just the low word is the build number: 0x040A07CE gives 0x07CE, which prints as 1998.
  int b = static_cast<int>(build & 0xFFFF);
  switch (platformId) {
    case 0: std::snprintf(buffer, size, "Microsoft Win32s %d.%d (Build %d)", major, minor, b); break;
    case 1:
      std::snprintf(buffer, size, "Microsoft Windows %s %d.%d (Build %d)", (major >= 4 && minor != 0) ? "98" : "95",
                    major, minor, b);
      break;
    case 2: std::snprintf(buffer, size, "Microsoft Windows NT %d.%d (Build %d)", major, minor, b); break;
    default: buffer[0] = '\0';
  }
}

uint32_t ComputeFileChecksum(const char* fileName) {
  if (!fileName) return 0;
  int fd = ::open(fileName, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  // Static per thread, so that 64 KB do not land on the small alternate stack a fault handler runs
  // on.
  static thread_local uint8_t buffer[65536];
  uint32_t sum = 0;
  uint32_t offset = 0;
  size_t carry = 0;  // bytes of an unfinished block at the start of buffer
  for (;;) {
    // `carry` stays below 256, so there is always room to read. A request for zero bytes would
    // return 0 and look like the end of the file.
    ssize_t n = ::read(fd, buffer + carry, sizeof buffer - carry);
    if (n < 0) break;
    size_t have = carry + static_cast<size_t>(n);
    // Blocks must keep their 256-byte borders however the reads are split, so an incomplete block
    // waits for more data. At the end of the file the remainder is summed as a short block.
    size_t whole = n == 0 ? have : have - have % 256;
    for (size_t block = 0; block < whole; block += 256) {
      size_t length = std::min<size_t>(256, whole - block);
      for (size_t i = 0; i < length; ++i) sum += buffer[block + i] + static_cast<uint32_t>(i);
      // The bytes 01 02 03 give 6 plus the indices 0+1+2, so 9, with block offset 0. For 257 zero
      // bytes the first block gives 32640 and the second adds its offset 256, making 32896.
      sum += offset;
      offset += 256;
    }
    if (n == 0) break;
    carry = have - whole;
    if (carry) std::memmove(buffer, buffer + whole, carry);
  }
  ::close(fd);
  return sum;
}

bool FindModuleOfAddress(uintptr_t address, CrashModuleRecord* module) {
  ModuleSearch search{};
  search.address = address;
  dl_iterate_phdr(&FindModuleSegment, &search);
  if (!search.found) return false;
  if (module) {
    std::strncpy(module->path, search.path, MAX_PATH - 1);
    module->path[MAX_PATH - 1] = '\0';
    std::strncpy(module->name, BaseNameOf(search.path), MAX_PATH - 1);
    module->name[MAX_PATH - 1] = '\0';
    module->loadAddress = search.loadAddress;
  }
  return true;
}

// Does the same search as FindModuleOfAddress but reports the segment and its offset. Each output
// may be null, and none is touched when no module holds the address.
bool GetLogicalAddress(uintptr_t address, char* path, size_t size, DWORD* section, uintptr_t* offset) {
  ModuleSearch search{};
  search.address = address;
  dl_iterate_phdr(&FindModuleSegment, &search);
  if (!search.found) return false;
  if (path && size) {
    std::strncpy(path, search.path, size - 1);
    path[size - 1] = '\0';
  }
  if (section) *section = search.section;
  if (offset) *offset = search.offset;
  return true;
}

uintptr_t FormatCrashSummary(char* buffer, size_t size, CrashModuleRecord* module) {
  const JxExceptionInfo* info = g_crashGuard.currentInfo;
  // Without a current crash neither the buffer nor the module record is written, so callers must
  // preset them.
  if (!info || !info->record) return 0;
  uintptr_t address = info->record->address;
  static CrashModuleRecord found;
  std::memset(&found, 0, sizeof found);
  if (!FindModuleOfAddress(address, &found)) {
    std::strcpy(found.name, "Unknown");
    // All bits set marks an unknown module, since 0 can be a real load address for a program
    // linked at fixed addresses.
    found.loadAddress = ~static_cast<uintptr_t>(0);
  }
  char crashed[MAX_PATH + 8];
  // The name holds at most MAX_PATH - 1 characters, so the 8 extra bytes leave room for ".crh".
  // Just the last extension is replaced: "libfoo.so" becomes "libfoo.crh", but "libfoo.so.1"
  // becomes "libfoo.so.crh".
  std::snprintf(crashed, sizeof crashed, "%s", found.name);
  char* dot = std::strrchr(crashed, '.');
  if (dot) *dot = '\0';
  std::strcat(crashed, ".crh");
  // Happens on each call with a current crash, even when no buffer is given, so asking for the
  // summary is not free of side effects.
  CrashAddCrashedModule(crashed);
  if (buffer && size)
    std::snprintf(buffer, size,
                  "Error in module \"%s\" (Load address: 0x%.16llx) to address 0x%.16llx\nException 0x%.8x \"%s\"",
                  found.name, static_cast<unsigned long long>(found.loadAddress),
                  static_cast<unsigned long long>(address), g_crashGuard.currentCode,
                  GetExceptionName(g_crashGuard.currentCode, info->record->signal));
  if (module) *module = found;
  return address;
}

void WriteCrashReport(DWORD code, const JxExceptionInfo* info) {
  // The report always describes the crash it is given.
  DWORD previousCode = g_crashGuard.currentCode;
  // The previous crash is kept and put back at the end, so a report written while another crash is
  // current does not disturb it. The new values must be in place before FormatCrashSummary runs,
  // as it takes no crash argument.
  const JxExceptionInfo* previousInfo = g_crashGuard.currentInfo;
  g_crashGuard.currentCode = code;
  g_crashGuard.currentInfo = info;

  ::mkdir(g_crashGuard.crashFolder, 0700);
  // Comes before the log is opened and does not depend on it, so a log that cannot be opened still
  // leaves the copy attempted.
  CrashSaveEmergencyCopy();

  int fd = OpenCrashLog(0);
  if (fd >= 0) {
    CrashFile out(fd);
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    out.Printf("\r\n\r\n%s\r\n%s   %02d.%02d.%d  %02d:%02d\r\n%s\r\n", kRule70, g_crashGuard.programName, local.tm_mday,
               local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, kRule70);
    // Static, like the memory buffer below, to keep large arrays off the handler's stack. It is
    // emptied first because FormatCrashSummary may leave it untouched.
    static char summary[1024];
    summary[0] = '\0';
    FormatCrashSummary(summary, sizeof summary, nullptr);
    out.Put(summary);
    out.Put("\r\n\r\n");

    pid_t self = CrashCurrentThreadId();
    bool onMain = self == g_crashGuard.mainThreadId;
    out.Printf("%s Thread   (ThreadID: %.8x)\r\n", onMain ? "Main" : "Unknown", static_cast<unsigned>(self));
    if (info && info->context) WriteThreadState(out, *info->context);
    JxThreadContext mainContext;
    // The main thread's registers are added just when another thread crashed; otherwise the block
    // above already shows them.
    if (!onMain && ReadMainThreadContext(&mainContext)) {
      out.Put("Main Thread\r\n");
      WriteThreadState(out, mainContext);
    }

    WriteFileLine(out, g_crashGuard.exePath);
    ModuleLines lines{&out, g_crashGuard.exePath};
    dl_iterate_phdr(&WriteModuleLine, &lines);

    out.Put("\r\nMemory Allocation\r\n");
    static char memory[32768];
    size_t length = CrashMemoryReport(memory, sizeof memory);
    out.Write(memory, length);

    struct sysinfo system;
    long freeMegabytes = 0;
    // Free RAM and swap are counted in units of mem_unit bytes, hence the multiplication in 64
    // bits before dividing by one megabyte. 262144 units of each at 4096 bytes make 2048 MB. A
    // failed call leaves 0.
    if (sysinfo(&system) == 0)
      freeMegabytes = static_cast<long>((static_cast<unsigned long long>(system.freeram) + system.freeswap) *
                                        system.mem_unit / 1048576ull);
    char version[160];
    CrashSystemVersionText(version, sizeof version);
    out.Printf("\r\n%s (%s)  %s%s\r\n%s\r%cFree Virtual Memory: %ld MB\r\n", g_crashGuard.processorName,
               g_crashGuard.processorVendor, g_crashGuard.hasMmx ? "MMX " : "", g_crashGuard.hasSse ? "SIMD" : "",
               version, '\n', freeMegabytes);
    ::close(fd);
  }
  g_crashGuard.currentCode = previousCode;
  g_crashGuard.currentInfo = previousInfo;
}

void WriteCrashStackTrace(const JxExceptionInfo* info) {
  // Straight to disk: the process may not live much longer.
  int fd = OpenCrashLog(O_SYNC);
  if (fd < 0) return;
  CrashFile out(fd);
  out.Put("\r\n Call stack:\r\n");
  unw_cursor_t cursor;
  bool walked = false;
  if (info && info->signalContext &&
      unw_init_local2(&cursor, static_cast<unw_context_t*>(info->signalContext), UNW_INIT_SIGNAL_FRAME) == 0) {
    walked = true;
    out.Put("Address   Frame\r\n");
    // The limit keeps a damaged or endlessly recursive stack from filling the log.
    for (int depth = 0; depth < 256; ++depth) {
      unw_word_t pc = 0;
      unw_word_t sp = 0;
      unw_get_reg(&cursor, UNW_REG_IP, &pc);
      unw_get_reg(&cursor, UNW_REG_SP, &sp);
      if (pc == 0) break;
      WriteStackLine(out, pc, sp);
      static char symbol[512];
      unw_word_t displacement = 0;
      char module[MAX_PATH];
      DWORD section = 0;
      uintptr_t offset = 0;
      // Prefers symbol+offset, then falls back to segment:offset with the module path. When both
      // fail, the line ends after the two addresses.
      if (unw_get_proc_name(&cursor, symbol, sizeof symbol, &displacement) == 0)
        out.Printf("%s+%llX\r\n", symbol, static_cast<unsigned long long>(displacement));
      else if (GetLogicalAddress(pc, module, sizeof module, &section, &offset))
        out.Printf("%04X:%016llX %s\r\n", section, static_cast<unsigned long long>(offset), module);
      else
        out.Put("\r\n");
      // 0 means the outermost frame was reached, a negative value an unwinding error; both end the
      // walk.
      if (unw_step(&cursor) <= 0) break;
    }
  }
  if (!walked && info && info->context) {
    // No machine context to unwind from: follow the frame pointers.
    out.Put("Address   Frame     Logical addr  Module\r\n");
    uint64_t pc = info->context->rip;
    uint64_t frame = info->context->rbp;
    for (int depth = 0; depth < 256; ++depth) {
      uint64_t next = 0;
      uint64_t returnAddress = 0;
      // With frame pointers, the word at rbp is the caller's rbp and the word above it the return
      // address. rbp may hold anything after a fault, or in code built without frame pointers, so
      // both are read through the kernel, and the walk ends when either is unreadable.
      if (!ReadOwnWord(frame, &next) || !ReadOwnWord(frame + 8, &returnAddress)) break;
      char module[MAX_PATH] = "";
      DWORD section = 0;
      uintptr_t offset = 0;
      GetLogicalAddress(pc, module, sizeof module, &section, &offset);
      WriteStackLine(out, pc, frame);
      out.Printf("%04X:%016llX %s\r\n", section, static_cast<unsigned long long>(offset), module);
      // The stack grows downwards, so a caller's frame must lie at a higher, 8-byte aligned
      // address. Anything else is no frame chain, and this also rules out loops.
      if (next % 8 != 0 || next <= frame) break;
      pc = returnAddress;
      frame = next;
    }
  }
  ::close(fd);
}

std::string FormatCurrentCallStack() {
  std::string text;
  unw_context_t context;
  unw_cursor_t cursor;
  // Failure to start unwinding gives an empty text. The result is a std::string and so allocates,
  // unlike the log writers above with their fixed buffers.
  if (unw_getcontext(&context) != 0 || unw_init_local(&cursor, &context) != 0) return text;
  // The first frame is this function itself.
  if (unw_step(&cursor) <= 0) return text;
  for (int depth = 0; depth < 128; ++depth) {
    unw_word_t pc = 0;
    unw_get_reg(&cursor, UNW_REG_IP, &pc);
    if (pc == 0) break;
    // Large enough for the longest symbol kept, 511 characters, plus two 16-digit numbers and the
    // separators.
    char line[700];
    char symbol[512];
    unw_word_t displacement = 0;
    if (unw_get_proc_name(&cursor, symbol, sizeof symbol, &displacement) == 0)
      std::snprintf(line, sizeof line, "%016llX  %s+%llX\r\n", static_cast<unsigned long long>(pc), symbol,
                    static_cast<unsigned long long>(displacement));
    else
      std::snprintf(line, sizeof line, "%016llX\r\n", static_cast<unsigned long long>(pc));
    text += line;
    if (unw_step(&cursor) <= 0) break;
  }
  return text;
}
