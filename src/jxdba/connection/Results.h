// The media database layer's result codes, its own exception type and the
// retry context of one database operation.
#pragma once

#include "jxdba/client/Client.h"

#include <cstdint>
#include <string>

namespace jxdba {

using JXDBResult = int32_t;

constexpr JXDBResult kJxdbOk = 0;
constexpr JXDBResult kJxdbFailed = static_cast<JXDBResult>(0x80000000u);
constexpr JXDBResult kJxdbNoDirectory = static_cast<JXDBResult>(0x80000001u);
constexpr JXDBResult kJxdbServerNotStarted = static_cast<JXDBResult>(0x80000003u);
constexpr JXDBResult kJxdbNotSupported = static_cast<JXDBResult>(0x80000004u);
constexpr JXDBResult kJxdbOutOfMemory = static_cast<JXDBResult>(0x80000006u);
constexpr JXDBResult kJxdbRegistryDenied = static_cast<JXDBResult>(0x80000009u);
constexpr JXDBResult kJxdbFileDenied = static_cast<JXDBResult>(0x8000000au);
constexpr JXDBResult kJxdbInvalidArgument = static_cast<JXDBResult>(0x8000000bu);
constexpr JXDBResult kJxdbServerUnavailable = static_cast<JXDBResult>(0x8000000eu);
constexpr JXDBResult kJxdbNameTaken = static_cast<JXDBResult>(0x8000000fu);
constexpr JXDBResult kJxdbLockTimeout = static_cast<JXDBResult>(0x80000011u);
constexpr JXDBResult kJxdbEngine336330797 = static_cast<JXDBResult>(0x80000013u);
constexpr JXDBResult kJxdbNoDrive = static_cast<JXDBResult>(0x80000014u);
constexpr JXDBResult kJxdbWrongLocation = static_cast<JXDBResult>(0x80000015u);
constexpr JXDBResult kJxdbParentExcluded = static_cast<JXDBResult>(0x80000016u);

// The SQL code of every exception the layer raises itself.
constexpr int DB_SELF_GENERATED_SQL_ERR = -99999;

// The only exception type the layer raises itself; code catching the client's
// exceptions catches it too.
class CIBPPExtensionException : public client::Exception {
 public:
  CIBPPExtensionException(std::string origin, std::string message, JXDBResult code)
      : m_code(code), m_message(std::move(message)), m_origin(std::move(origin)) {}
  CIBPPExtensionException(const CIBPPExtensionException&) = default;
  const char* Origin() const override { return m_origin.c_str(); }
  const char* ErrorMessage() const override { return m_message.c_str(); }
  int SqlCode() const override { return DB_SELF_GENERATED_SQL_ERR; }
  int EngineCode() const override { return m_code; }
  JXDBResult Code() const { return m_code; }

 private:
  JXDBResult m_code;
  std::string m_message;
  std::string m_origin;
};

// Raised with an origin of the source file's name and line.
[[noreturn]] void ThrowOutOfMemory(const char* file, int line);
#define JXDBA_THROW_OUT_OF_MEMORY(file) ::jxdba::ThrowOutOfMemory(file, __LINE__)

// Flags of DBRetryContext.
constexpr uint16_t kRetryVerifyTried = 2;
constexpr uint16_t kRetryCreateTried = 4;
constexpr uint16_t kRetryIoRetried = 8;
constexpr uint16_t kRetryShutdownDone = 16;
// The last answer was a lock-wait retry: it does not count as an attempt, so
// that a lock is waited for up to its 1000 ms (11 attempts of 1 ms could not).
constexpr uint16_t kRetryLockWaitPending = 32;

// What one database operation keeps across its attempts; starts all zero.
struct DBRetryContext {
  uint16_t flags = 0;
  uint16_t retryCount = 0;
  uint16_t restartCount = 0;
  uint32_t firstLockTick = 0;
  JXDBResult result = 0;

  // True when the caller may try again: the count before incrementing was
  // below 10, so an operation makes at most 11 attempts.
  bool NextAttempt() {
    if (flags & kRetryLockWaitPending) {
      flags &= static_cast<uint16_t>(~kRetryLockWaitPending);
      return true;
    }
    return retryCount++ < 10;
  }
  // The lock-wait step: 1 (retry) until more than 1000 ms have passed since
  // the first conflict, then 0 with the result 0x80000011.
  int CheckLockWait();
};

// Milliseconds since the system started, as a 32-bit tick count.
uint32_t TickCount();

}  // namespace jxdba
