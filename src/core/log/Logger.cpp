/*
 * Queues log lines in memory and lets one background thread write them to a file. CLogger
 * serialises its callers with one lock and forwards to CLoggerImpl, where Log filters by level and
 * quota, builds the line, queues it and wakes the writer; WriterLoop then runs WriteCycle, which
 * rotates and appends. The settings, queue and signal locks are never held together; the writer
 * control lock may be held around the queue or signal lock. The global logger is made at first
 * use, takes its level from the registry and also receives the diagnostic output of lower layers.
 */
#include "core/log/Logger.h"

#include "core/log/CrashGuard.h"
#include "core/log/LoggerRegistry.h"
#include "core/memory/DiagnosticOutput.h"
#include "core/system/MemoryReport.h"
#include "core/system/ProgramVersion.h"
#include "platform/win/Folders.h"
#include "platform/win/Registry.h"
#include "platform/win/StoreFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

int32_t ClampLogLevel(int32_t level) {
  if (level < 0) return 0;
  if (level > kLogLevelMax) return kLogLevelMax;
  return level;
}

std::string GetDefaultLogFileName() {
  char exe[MAX_PATH + 1] = {};
  std::string name = "jxstudio";
  if (GetModuleFileName(nullptr, exe, MAX_PATH) > 0 && exe[0]) {
    const char* base = std::strrchr(exe, '/');
    name = base ? base + 1 : exe;
    // Only the last extension goes: "/opt/app/studio.bin" gives "studio" and "a.b.exe" gives
    // "a.b". A name whose only dot comes first, such as ".tool", is kept whole.
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
  }
  std::string full = JxHomeDir() + "/" + name + ".log";
  if (full.size() > static_cast<size_t>(kLogFileNameMax)) full.resize(kLogFileNameMax);
  return full;
}

// ---------------------------------------------------------------- CLoggerImpl

namespace {

// This process's id, kept current across fork() without a system call per line.
std::atomic<pid_t> g_loggerProcess{0};

void RefreshLoggerProcessId() { g_loggerProcess.store(getpid()); }

pid_t LoggerProcessId() {
  // The first call stores the id and registers the handler that runs in a forked child; later
  // calls only read the atomic.
  static const bool hooked = [] {
    RefreshLoggerProcessId();
    pthread_atfork(nullptr, nullptr, &RefreshLoggerProcessId);
    return true;
  }();
  (void)hooked;
  return g_loggerProcess.load(std::memory_order_relaxed);
}

}  // namespace

CLoggerImpl::CLoggerImpl() {
  std::memset(formatBuffer_, 0, sizeof formatBuffer_);
  // The name is set before the writer can start, because WriteCycle gives up on an empty name.
  fileName_ = GetDefaultLogFileName();
  EnableWriter(level_ > 0);
}

CLoggerImpl::~CLoggerImpl() { Close(); }

int CLoggerImpl::Close() {
  std::lock_guard<std::mutex> control(writerControlLock_);
  if (closed_) return 0;
  {
    std::lock_guard<std::mutex> queue(queueLock_);
    // New lines are refused from here on, so the writer's last drain has an end.
    stopping_ = true;
  }
  // After a fork the child has a copy of these fields but no writer thread, so there is nothing to
  // join.
  if (writerRunning_ && writerProcess_ != LoggerProcessId()) writerRunning_ = false;
  if (writerRunning_) StopWriter();
  {
    // What the writer could not write (no file) is given up here.
    std::lock_guard<std::mutex> queue(queueLock_);
    queue_.clear();
    pendingBytes_ = 0;
  }
  // From now on EnableWriter starts no writer, whatever level is set, and a second Close returns
  // at once.
  closed_ = true;
  return 0;
}

int CLoggerImpl::SetFileName(const char* name) {
  std::lock_guard<std::mutex> settings(settingsLock_);
  // A null, empty or overlong name selects the default file, and the result code is the same in
  // all three cases.
  if (!name || !*name || std::strlen(name) > static_cast<size_t>(kLogFileNameMax)) {
    fileName_ = GetDefaultLogFileName();
    return kLogEmptyText;
  }
  fileName_ = name;
  return 0;
}

int CLoggerImpl::SetFileNameAndGet(char* name) {
  int result = SetFileName(name);
  // The caller's buffer is written in full length and must have room for kLogFileNameMax + 1
  // characters, however short the name passed in was.
  if (name) GetFileName(name, kLogFileNameMax + 1);
  return result;
}

void CLoggerImpl::GetFileName(char* buffer, int length) {
  if (!buffer || length <= 0) return;
  std::lock_guard<std::mutex> settings(settingsLock_);
  // One place is kept for the closing zero: a length of 10 and a name of 20 characters copy 9.
  size_t room = static_cast<size_t>(std::min(length, kLogFileNameMax + 1)) - 1;
  size_t n = std::min(room, fileName_.size());
  std::memcpy(buffer, fileName_.data(), n);
  buffer[n] = '\0';
}

int CLoggerImpl::SetMaxFileSize(int32_t bytes) {
  std::lock_guard<std::mutex> settings(settingsLock_);
  maxFileSize_ = bytes;
  return 0;
}

int32_t CLoggerImpl::GetMaxFileSize() {
  std::lock_guard<std::mutex> settings(settingsLock_);
  return maxFileSize_;
}

int CLoggerImpl::SetQuota(int32_t bytes) {
  std::lock_guard<std::mutex> queue(queueLock_);
  quota_ = bytes;
  return 0;
}

int32_t CLoggerImpl::GetQuota() {
  std::lock_guard<std::mutex> queue(queueLock_);
  return quota_;
}

int CLoggerImpl::SetLevel(int32_t level) {
  int32_t clamped = ClampLogLevel(level);
  {
    std::lock_guard<std::mutex> settings(settingsLock_);
    level_ = clamped;
  }
  // The settings lock must be free here. Turning the writer off waits for its thread, and that
  // thread takes the same lock in WriteCycle, so holding it would block both for good.
  return EnableWriter(clamped > 0);
}

int32_t CLoggerImpl::GetLevel() {
  std::lock_guard<std::mutex> settings(settingsLock_);
  return level_;
}

bool CLoggerImpl::IsLevelEnabled(int32_t level) {
  std::lock_guard<std::mutex> settings(settingsLock_);
  // Level 0 switches everything off. Otherwise higher numbers pass: with the level at 3, lines of
  // level 3 and above are logged and those of level 2 are dropped.
  return level_ >= 1 && level >= level_;
}

bool CLoggerImpl::IsWriterRunning() {
  std::lock_guard<std::mutex> control(writerControlLock_);
  return writerRunning_;
}

int CLoggerImpl::EnableWriter(bool on) {
  std::lock_guard<std::mutex> control(writerControlLock_);
  // A writer inherited through fork() does not run in this process.
  if (writerRunning_ && writerProcess_ != LoggerProcessId()) writerRunning_ = false;
  if (on) {
    if (writerRunning_ || closed_) return 0;
    {
      std::lock_guard<std::mutex> queue(queueLock_);
      // An earlier StopWriter left both flags set, and Log refuses lines while either one is.
      if (stopping_ && !closed_) stopping_ = false;
      stopRequested_ = false;
    }
    return StartWriter();
  }
  if (writerRunning_) StopWriter();
  return 0;
}

int CLoggerImpl::StartWriter() {
  {
    // A stop signal left over from before would make the new thread drain the queue once and
    // return.
    std::lock_guard<std::mutex> signal(signalLock_);
    stopSignal_ = false;
  }
  // If the thread cannot be created, writerRunning_ stays false and Log answers kLogWriterStopped
  // instead of filling a queue nobody empties.
  if (pthread_create(&writer_, nullptr, &CLoggerImpl::WriterEntry, this) != 0) return kLogFailed;
  writerRunning_ = true;
  writerProcess_ = LoggerProcessId();
  return 0;
}

// The writer is never killed: it writes what is queued and returns, and the
// wait for it has no limit. A killed thread could hold a lock for good.
void CLoggerImpl::StopWriter() {
  {
    // The flags change under the queue lock, the one Log holds while it tests them and queues. A
    // line is therefore either in the queue before the final drain or refused.
    std::lock_guard<std::mutex> queue(queueLock_);
    stopping_ = true;
    stopRequested_ = true;
  }
  {
    std::lock_guard<std::mutex> signal(signalLock_);
    stopSignal_ = true;
  }
  signal_.notify_all();
  // The callers hold writerControlLock_ during this wait, so nothing the writer runs may take that
  // lock.
  pthread_join(writer_, nullptr);
  writerRunning_ = false;
}

void* CLoggerImpl::WriterEntry(void* self) {
  static_cast<CLoggerImpl*>(self)->WriterLoop();
  return nullptr;
}

void CLoggerImpl::WriterLoop() {
  std::unique_lock<std::mutex> signal(signalLock_);
  for (;;) {
    signal_.wait(signal, [this] { return stopSignal_ || linesSignal_; });
    // Both signals are copied and cleared under the lock, which is then released for the disk
    // work. A line logged during the writing sets linesSignal_ again and is not missed.
    bool stop = stopSignal_;
    stopSignal_ = false;
    linesSignal_ = false;
    signal.unlock();
    if (stop) {
      // Every accepted line reaches the file before the writer ends.
      while (WriteCycle()) {
        // WriteCycle returns false when the file cannot be opened or written, which ends the loop
        // with lines still queued, so a stop does not hang on a bad disk.
        std::lock_guard<std::mutex> queue(queueLock_);
        if (queue_.empty()) break;
      }
      return;
    }
    // After a failure the lines stay queued and are tried again when a new line or a stop wakes
    // the loop.
    WriteCycle();
    signal.lock();
    // The pause lets lines gather into one cycle; a stop cuts it short.
    signal_.wait_for(signal, std::chrono::milliseconds(50), [this] { return stopSignal_; });
  }
}

// Returns true once the queue was found empty, and false when there is no name, the open fails or
// a write fails. Each pass serves one file: it reads the settings, rotates if needed, opens, takes
// the queue, writes, and puts back what did not fit. Lines put back because of the size limit
// cause another pass, which then rotates.
bool CLoggerImpl::WriteCycle() {
  for (;;) {
    std::string name;
    int64_t maxSize;
    {
      std::lock_guard<std::mutex> settings(settingsLock_);
      name = fileName_;
      maxSize = maxFileSize_;
    }
    if (name.empty()) return false;
    {
      std::lock_guard<std::mutex> queue(queueLock_);
      if (queue_.empty()) return true;
    }
    // A maximum of 0 or less means no limit: no rotation and no stop.
    bool limited = maxSize > 0;
    struct stat st;
    // lstat does not follow links, so a link or another special file counts as size 0 and causes
    // no rotation.
    int64_t size = ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
    if (limited && size >= maxSize) {
      // One backup is kept, and the older one is removed first. The last unlink matters when the
      // rename fails: the full log is then dropped so that a fresh one can begin.
      std::string backup = name + ".bak";
      ::unlink(backup.c_str());
      ::rename(name.c_str(), backup.c_str());
      ::unlink(name.c_str());
      size = 0;
    }
    // The log is private to the user, and written only into a file of its
    // own: a link planted at its name is replaced by a fresh log.
    int fd = JxOpenOwnFile(name.c_str(), O_WRONLY | O_APPEND, 0600);
    // The queue has not been taken yet, so a failed open loses no line.
    if (fd < 0) return false;
    // All waiting lines are taken at once, so that callers meet the queue
    // lock only briefly; what this file cannot take goes back to the front.
    std::deque<std::string> batch;
    {
      std::lock_guard<std::mutex> queue(queueLock_);
      batch.swap(queue_);
    }
    // A new file name set while this file was being opened holds for every
    // line taken here: a caller that switched the file and then logged finds
    // its lines in the new file, never in the old one.
    bool renamed;
    {
      std::lock_guard<std::mutex> settings(settingsLock_);
      renamed = fileName_ != name;
    }
    if (renamed) {
      ::close(fd);
      std::lock_guard<std::mutex> queue(queueLock_);
      // Taking from the back and pushing to the front keeps the order: A and B go back before a
      // newer C as A, B, C. pendingBytes_ does not change, since nothing was written.
      while (!batch.empty()) {
        queue_.push_front(std::move(batch.back()));
        batch.pop_back();
      }
      continue;
    }
    std::string chunk;
    int64_t written = 0;
    bool failed = false;
    auto flush = [&]() {
      size_t done = 0;
      while (done < chunk.size()) {
        // A write may take only part of the data, so the loop goes on from the first unwritten
        // byte; an interrupted call is repeated.
        ssize_t n = ::write(fd, chunk.data() + done, chunk.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      // Only bytes that went out are counted: of a chunk of 70000 with 50000 written, the other
      // 20000 stay pending and return to the front of the batch.
      written += static_cast<int64_t>(done);
      if (done < chunk.size()) {
        // A failing disk keeps the unwritten rest for a later cycle.
        batch.push_front(chunk.substr(done));
        failed = true;
      }
      chunk.clear();
    };
    // The limit is tested before a line is added, so lines stay whole and a file passes its limit
    // by at most one line. With a maximum of 1000, a size of 900 and lines of 80 bytes, two lines
    // go in (980, then 1060) and the next pass rotates. At least one line is taken per pass, so
    // the outer loop moves forward.
    while (!batch.empty() && (!limited || size <= maxSize)) {
      size += static_cast<int64_t>(batch.front().size());
      chunk += batch.front();
      batch.pop_front();
      // Lines are gathered into chunks of about 64 KB to save system calls.
      if (chunk.size() >= 65536) {
        flush();
        if (failed) break;
      }
    }
    if (!failed && !chunk.empty()) flush();
    ::close(fd);
    bool emptied;
    {
      std::lock_guard<std::mutex> queue(queueLock_);
      pendingBytes_ -= written;
      while (!batch.empty()) {
        queue_.push_front(std::move(batch.back()));
        batch.pop_back();
      }
      // The queue can hold lines again here, either left over by the size limit or logged during
      // the writing; both need another pass.
      emptied = queue_.empty();
    }
    if (failed) return false;
    if (emptied) return true;
  }
}

int CLoggerImpl::Log(int32_t level, int32_t flags, const char* text) {
  if (!IsLevelEnabled(level)) return 0;
  {
    std::lock_guard<std::mutex> queue(queueLock_);
    // The new line's own length is not counted: with a quota of 1000, a pending total of 1000
    // still admits a line of any length, and 1001 refuses it.
    if (pendingBytes_ > quota_) return kLogQuotaExceeded;
  }
  if (!text || !*text) return kLogEmptyText;
  try {
    std::string line;
    size_t textLength = std::strlen(text);
    line.reserve(textLength + kLogTimestampLength + 3);
    if (!(flags & LOG_FLAG_NO_TIMESTAMP)) {
      time_t now = time(nullptr);
      struct tm local;
      localtime_r(&now, &local);
      char prefix[64];
      std::snprintf(prefix, sizeof prefix, "%.4d/%.2d/%.2d %.2d:%.2d:%.2d: ", local.tm_year + 1900, local.tm_mon + 1,
                    local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
      line += prefix;
    }
    // Marks where the caller's text begins, so that the replacements below leave the timestamp
    // alone.
    size_t textStart = line.size();
    line.append(text, textLength);
    // A carriage return and a line feed become one bar each, so a CRLF between "a" and "b" gives
    // "a||b". The record's own line end is added afterwards and stays intact.
    if (flags & LOG_FLAG_BAR_LINEBREAKS) {
      for (size_t i = textStart; i < line.size(); ++i)
        if (line[i] == '\n') line[i] = '|';
      for (size_t i = textStart; i < line.size(); ++i)
        if (line[i] == '\r') line[i] = '|';
    }
    if (!(flags & LOG_FLAG_NO_LINE_END)) line += "\r\n";
    size_t length = line.size();
    {
      std::lock_guard<std::mutex> queue(queueLock_);
      // The process test refuses lines in a forked child, where no thread would ever write them.
      if (!writerRunning_ || stopping_ || stopRequested_ || writerProcess_ != LoggerProcessId()) return kLogWriterStopped;
      queue_.push_back(std::move(line));
      pendingBytes_ += static_cast<int64_t>(length);
    }
    // Only the first line after a cycle wakes the writer; later ones join it.
    bool wake = false;
    {
      std::lock_guard<std::mutex> signal(signalLock_);
      wake = !linesSignal_;
      linesSignal_ = true;
    }
    if (wake) signal_.notify_one();
    return 0;
  } catch (...) {
    // Running out of memory while building or queueing the line becomes a result code; no
    // exception leaves this method.
    return kLogFailed;
  }
}

// Formats into a buffer that belongs to the object, so calls must not overlap; CLogger's lock sees
// to that. The level is tested first to save the formatting of dropped lines. A null format goes
// on to Log, which rejects it as empty text.
int CLoggerImpl::LogV(int32_t level, int32_t flags, const char* format, va_list args) {
  if (!IsLevelEnabled(level)) return 0;
  if (!format) return Log(level, flags, format);
  // Longer texts are cut to 4095 characters.
  std::vsnprintf(formatBuffer_, sizeof formatBuffer_, format, args);
  return Log(level, flags, formatBuffer_);
}

void CLoggerImpl::DeleteRegistryKey(const char* keyPath) {
  if (!keyPath || !*keyPath) return;
  SHDeleteKey(HKEY_CURRENT_USER, keyPath);
}

void CLoggerImpl::LoadLevelFromRegistry(const char* keyPath) {
  if (!keyPath || !*keyPath) return;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = sizeof value;
  // A missing key leaves the level alone, but a key without a valid DWORD value gives 0, which
  // turns logging off and stops the writer.
  if (RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    value = 0;
  RegCloseKey(key);
  SetLevel(static_cast<int32_t>(value));
}

void CLoggerImpl::SaveLevelToRegistry(const char* keyPath) {
  if (!keyPath || !*keyPath) return;
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                     nullptr) != ERROR_SUCCESS)
    return;
  int32_t level = GetLevel();
  DWORD value = level < 0 ? 0 : static_cast<DWORD>(level);
  RegSetValueEx(key, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

// -------------------------------------------------------------------- CLogger

CLogger::CLogger() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  // If the allocation fails, impl_ stays null and the methods report kLogFailed, false or nothing
  // instead of crashing.
  impl_ = new (std::nothrow) CLoggerImpl();
  if (impl_) {
    impl_->SetMaxFileSize(kLogDefaultMaxFileSize);
    impl_->SetLevel(kLogLevelMax);
  }
}

CLogger::~CLogger() {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (impl_) {
    // Close waits for the writer thread, which uses the object and must have ended before the
    // delete.
    impl_->Close();
    delete impl_;
    impl_ = nullptr;
  }
}

// The lock is held until the forwarded call returns, so a Close or a SetLevel(0) that waits for
// the writer also holds up other callers. The void methods pass an empty first argument, which
// leaves a plain return.
#define JX_LOGGER_FORWARD(fail, call)                 \
  std::lock_guard<std::recursive_mutex> hold(lock_); \
  if (!impl_) return fail;                           \
  return impl_->call

int CLogger::Close() { JX_LOGGER_FORWARD(kLogFailed, Close()); }
int CLogger::SetFileName(const char* name) { JX_LOGGER_FORWARD(kLogFailed, SetFileName(name)); }
void CLogger::GetFileName(char* buffer, int length) { JX_LOGGER_FORWARD(, GetFileName(buffer, length)); }
int CLogger::SetMaxFileSize(int32_t bytes) { JX_LOGGER_FORWARD(kLogFailed, SetMaxFileSize(bytes)); }
int32_t CLogger::GetMaxFileSize() { JX_LOGGER_FORWARD(kLogFailed, GetMaxFileSize()); }
int CLogger::SetQuota(int32_t bytes) { JX_LOGGER_FORWARD(kLogFailed, SetQuota(bytes)); }
int32_t CLogger::GetQuota() { JX_LOGGER_FORWARD(kLogFailed, GetQuota()); }
int CLogger::SetLevel(int32_t level) { JX_LOGGER_FORWARD(kLogFailed, SetLevel(level)); }
int32_t CLogger::GetLevel() { JX_LOGGER_FORWARD(kLogFailed, GetLevel()); }
bool CLogger::IsLevelEnabled(int32_t level) { JX_LOGGER_FORWARD(false, IsLevelEnabled(level)); }
int CLogger::Log(int32_t level, int32_t flags, const char* text) { JX_LOGGER_FORWARD(kLogFailed, Log(level, flags, text)); }
int CLogger::LogV(int32_t level, int32_t flags, const char* format, va_list args) {
  JX_LOGGER_FORWARD(kLogFailed, LogV(level, flags, format, args));
}
void CLogger::DeleteRegistryKey(const char* keyPath) { JX_LOGGER_FORWARD(, DeleteRegistryKey(keyPath)); }
void CLogger::LoadLevelFromRegistry(const char* keyPath) { JX_LOGGER_FORWARD(, LoadLevelFromRegistry(keyPath)); }
void CLogger::SaveLevelToRegistry(const char* keyPath) { JX_LOGGER_FORWARD(, SaveLevelToRegistry(keyPath)); }

#undef JX_LOGGER_FORWARD

int CLogger::Log(const char* text) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!impl_) return kLogFailed;
  // The current level always equals itself, so such a line passes the filter unless logging is
  // off.
  return impl_->Log(impl_->GetLevel(), 0, text);
}

int CLogger::Log(int32_t level, const char* text) { return Log(level, 0, text); }

int CLogger::LogF(const char* format, ...) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!impl_) return kLogFailed;
  va_list args;
  va_start(args, format);
  int result = impl_->LogV(impl_->GetLevel(), 0, format, args);
  va_end(args);
  return result;
}

int CLogger::LogF(int32_t level, const char* format, ...) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!impl_) return kLogFailed;
  va_list args;
  va_start(args, format);
  int result = impl_->LogV(level, 0, format, args);
  va_end(args);
  return result;
}

int CLogger::LogF(int32_t level, int32_t flags, const char* format, ...) {
  std::lock_guard<std::recursive_mutex> hold(lock_);
  if (!impl_) return kLogFailed;
  va_list args;
  va_start(args, format);
  int result = impl_->LogV(level, flags, format, args);
  va_end(args);
  return result;
}

// ------------------------------------------------------------ global logger

namespace {

// Closes the global logger at process exit, so that queued lines reach the
// file; the object itself stays, so a late caller gets -3 instead of a
// destroyed logger.
struct GlobalLoggerCloser {
  CLogger* logger;
  ~GlobalLoggerCloser() { logger->Close(); }
};

// The text travels as an argument, not as the format, so percent signs in it are printed as they
// are.
void DiagnosticLineToLogger(int level, int flags, const char* text) { LogPrintfFlags(level, flags, "%s", text); }

void DiagnosticTraceToLogger(const char* text) { TraceLog("%s", text); }

std::string DiagnosticMemoryReportText() {
  // The first call, without a buffer, yields the size for the string that the second one fills;
  // the string is then cut at its first zero.
  int32_t size = 0;
  FormatMemoryReport(nullptr, &size, kMemoryReportLabels | kMemoryReportValues);
  std::string text(static_cast<size_t>(size), '\0');
  FormatMemoryReport(text.data(), &size, kMemoryReportLabels | kMemoryReportValues);
  text.resize(std::strlen(text.c_str()));
  return text;
}

}  // namespace

CLogger* GetGlobalLogger() {
  static CLogger* const logger = [] {
    CLogger* made = new CLogger();
    const std::string& key = GetGlobalLoggerKey();
    // The level is loaded through the new object, because the global helpers would enter this
    // initialiser again before it has finished.
    if (!key.empty()) made->LoadLevelFromRegistry(key.c_str());
    // The memory, string and requester code below the logger write through here.
    DiagnosticOutput output;
    output.log = &DiagnosticLineToLogger;
    output.trace = &DiagnosticTraceToLogger;
    output.memoryUsageReport = &DiagnosticMemoryReportText;
    output.stackDump = &FormatCurrentCallStack;
    SetDiagnosticOutput(output);
    return made;
  }();
  static GlobalLoggerCloser closer{logger};
  return logger;
}

int LogVPrintf(int32_t level, int32_t flags, const char* format, va_list args) {
  return GetGlobalLogger()->LogV(level, flags, format, args);
}

int LogPrintf(int32_t level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = LogVPrintf(level, 0, format, args);
  va_end(args);
  return result;
}

int LogPrintfFlags(int32_t level, int32_t flags, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = LogVPrintf(level, flags, format, args);
  va_end(args);
  return result;
}

int LogPrintfAtCurrentLevel(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = LogVPrintf(GetLogLevel(), 0, format, args);
  va_end(args);
  return result;
}

int TraceLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The trace category's level becomes the level of the line, and the global logger still filters
  // it: the line appears only when that level is at least the global one.
  int result = LogVPrintf(TraceCategory().GetLevel(), 0, format, args);
  va_end(args);
  return result;
}

int32_t GetLogLevel() { return GetGlobalLogger()->GetLevel(); }
int SetLogLevel(int32_t level) { return GetGlobalLogger()->SetLevel(level); }
bool IsLogLevelEnabled(int32_t level) { return GetGlobalLogger()->IsLevelEnabled(level); }
void GetLogFileName(char* buffer, int length) { GetGlobalLogger()->GetFileName(buffer, length); }
int32_t GetLogMaxFileSize() { return GetGlobalLogger()->GetMaxFileSize(); }
int SetLogMaxFileSize(int32_t bytes) { return GetGlobalLogger()->SetMaxFileSize(bytes); }
int32_t GetLogQuota() { return GetGlobalLogger()->GetQuota(); }
int SetLogQuota(int32_t bytes) { return GetGlobalLogger()->SetQuota(bytes); }

const std::string& GetGlobalLoggerKey() {
  static const std::string key = [] {
    const std::string& logging = GetLoggingKey();
    std::string path = logging.empty() ? std::string() : logging + "\\GlobalLogger";
    // A path too long for the key buffer is cleared rather than cut, so that no other key is
    // touched; callers skip the registry when the key is empty.
    if (path.size() >= kLoggingKeyBufferSize) path.clear();
    return path;
  }();
  return key;
}

void LoadGlobalLoggerLevel() {
  const std::string& key = GetGlobalLoggerKey();
  if (!key.empty()) GetGlobalLogger()->LoadLevelFromRegistry(key.c_str());
}

void SaveGlobalLoggerLevel() {
  const std::string& key = GetGlobalLoggerKey();
  if (!key.empty()) GetGlobalLogger()->SaveLevelToRegistry(key.c_str());
}

void DeleteGlobalLoggerKey() {
  const std::string& key = GetGlobalLoggerKey();
  if (!key.empty()) GetGlobalLogger()->DeleteRegistryKey(key.c_str());
}

// This is final for the process: the object stays usable, but no writer starts again and later
// lines are refused.
void CloseGlobalLogger() { GetGlobalLogger()->Close(); }

void RemoveLoggingRegistryKeys() {
  // The global logger's key lies below the logging key, so it is removed before its parent.
  DeleteGlobalLoggerKey();
  DeleteLoggingKey();
}
