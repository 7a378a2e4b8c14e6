// The process-wide log. Callers format and queue lines; one writer thread
// appends them to the log file and rotates a full file to "<name>.bak".
// A line of level L is written when L >= threshold and threshold >= 1.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <deque>
#include <mutex>
#include <condition_variable>
#include <string>

#include <pthread.h>

// Line flags (other bits are ignored).
constexpr int32_t LOG_FLAG_NO_TIMESTAMP = 0x01;
constexpr int32_t LOG_FLAG_BAR_LINEBREAKS = 0x04;
constexpr int32_t LOG_FLAG_NO_LINE_END = 0x10;

constexpr int32_t kLogLevelMax = 5;
constexpr int32_t kLogDefaultMaxFileSize = 10000000;
constexpr int32_t kLogDefaultQuota = 2000000;
constexpr int kLogFileNameMax = 260;
constexpr int kLogFormatBufferSize = 4096;
constexpr int kLogTimestampLength = 21;

// Results of the logging calls.
constexpr int kLogOk = 0;
constexpr int kLogFailed = -1;
constexpr int kLogEmptyText = -2;
constexpr int kLogWriterStopped = -3;
constexpr int kLogQuotaExceeded = -4;

// Below 0 gives 0, above 5 gives 5.
int32_t ClampLogLevel(int32_t level);

// The home folder's "<executable name>.log".
std::string GetDefaultLogFileName();

class CLoggerImpl {
 public:
  CLoggerImpl();
  virtual ~CLoggerImpl();
  CLoggerImpl(const CLoggerImpl&) = delete;
  CLoggerImpl& operator=(const CLoggerImpl&) = delete;

  // Writes every queued line (as far as the file can be opened), ends the
  // writer and refuses every later line with -3.
  virtual int Close();
  // As SetFileName, then the name in effect into `name` (room for 261 bytes).
  virtual int SetFileNameAndGet(char* name);
  virtual int SetFileName(const char* name);
  virtual void GetFileName(char* buffer, int length);
  virtual int SetMaxFileSize(int32_t bytes);
  virtual int32_t GetMaxFileSize();
  virtual int SetQuota(int32_t bytes);
  virtual int32_t GetQuota();
  virtual int SetLevel(int32_t level);
  virtual int32_t GetLevel();
  virtual bool IsLevelEnabled(int32_t level);
  virtual int LogV(int32_t level, int32_t flags, const char* format, va_list args);
  virtual int Log(int32_t level, int32_t flags, const char* text);
  virtual void DeleteRegistryKey(const char* keyPath);
  virtual void LoadLevelFromRegistry(const char* keyPath);
  virtual void SaveLevelToRegistry(const char* keyPath);

  // Whether the writer thread runs (tests and the console).
  bool IsWriterRunning();

 private:
  int EnableWriter(bool on);
  int StartWriter();
  void StopWriter();
  static void* WriterEntry(void* self);
  void WriterLoop();
  // One open-append-close pass and the rotations it needs; false when the
  // file could not be opened or written, with the lines left queued.
  bool WriteCycle();

  bool closed_ = false;
  int32_t maxFileSize_ = kLogDefaultMaxFileSize;
  int32_t quota_ = kLogDefaultQuota;
  int64_t pendingBytes_ = 0;
  int32_t level_ = 1;
  std::string fileName_;

  std::mutex queueLock_;
  std::deque<std::string> queue_;
  std::mutex settingsLock_;
  std::mutex writerControlLock_;

  // The writer's wake-up signals, both auto-reset.
  std::mutex signalLock_;
  std::condition_variable signal_;
  bool stopSignal_ = false;
  bool linesSignal_ = false;

  bool stopping_ = false;
  bool stopRequested_ = false;
  bool writerRunning_ = false;
  pthread_t writer_{};
  pid_t writerProcess_ = 0;

  char formatBuffer_[kLogFormatBufferSize];
};

// The facade: serialises every call under one lock and forwards to its
// CLoggerImpl; without one every call does nothing and fails.
class CLogger {
 public:
  CLogger();
  virtual ~CLogger();
  CLogger(const CLogger&) = delete;
  CLogger& operator=(const CLogger&) = delete;

  virtual int Close();
  virtual int SetFileName(const char* name);
  virtual void GetFileName(char* buffer, int length);
  virtual int SetMaxFileSize(int32_t bytes);
  virtual int32_t GetMaxFileSize();
  virtual int SetQuota(int32_t bytes);
  virtual int32_t GetQuota();
  virtual int SetLevel(int32_t level);
  virtual int32_t GetLevel();
  virtual bool IsLevelEnabled(int32_t level);
  virtual int Log(const char* text);
  virtual int Log(int32_t level, const char* text);
  virtual int Log(int32_t level, int32_t flags, const char* text);
  virtual int LogF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual int LogF(int32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  virtual int LogF(int32_t level, int32_t flags, const char* format, ...) __attribute__((format(printf, 4, 5)));
  virtual int LogV(int32_t level, int32_t flags, const char* format, va_list args);
  virtual void DeleteRegistryKey(const char* keyPath);
  virtual void LoadLevelFromRegistry(const char* keyPath);
  virtual void SaveLevelToRegistry(const char* keyPath);

  CLoggerImpl* Impl() { return impl_; }

 private:
  std::recursive_mutex lock_;
  CLoggerImpl* impl_ = nullptr;
};

// The global logger, made on first use; its threshold then comes from the
// registry once. It lives to the end of the process; at exit it is closed,
// which writes what is still queued.
CLogger* GetGlobalLogger();

int LogPrintf(int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
int LogPrintfFlags(int32_t level, int32_t flags, const char* format, ...) __attribute__((format(printf, 3, 4)));
int LogVPrintf(int32_t level, int32_t flags, const char* format, va_list args);
// At the current threshold: written whenever logging is on.
int LogPrintfAtCurrentLevel(const char* format, ...) __attribute__((format(printf, 1, 2)));
// At the level of the "Trace logging" category.
int TraceLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

int32_t GetLogLevel();
int SetLogLevel(int32_t level);
bool IsLogLevelEnabled(int32_t level);
void GetLogFileName(char* buffer, int length);
int32_t GetLogMaxFileSize();
int SetLogMaxFileSize(int32_t bytes);
int32_t GetLogQuota();
int SetLogQuota(int32_t bytes);

// "Software\<CompanyName>\<InternalName>\Logging\GlobalLogger", built once;
// empty when a version string is empty or the path needs 512 characters.
const std::string& GetGlobalLoggerKey();
void LoadGlobalLoggerLevel();
void SaveGlobalLoggerLevel();
void DeleteGlobalLoggerKey();
void CloseGlobalLogger();
// The global logger's key, then the categories' key.
void RemoveLoggingRegistryKeys();
