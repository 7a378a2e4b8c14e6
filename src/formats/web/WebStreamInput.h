// Opening a web stream through libavformat the one safe way: only http and
// https addresses, only the http, https, tcp and tls protocols below them (a
// redirect cannot reach a local file or another protocol), only the
// container kinds the import reads (no play lists that name further
// addresses), and time limits on connecting and reading, with an interrupt
// callback so that a stalled server never holds the program.
#pragma once

#include "platform/win/WinTypes.h"

#include <atomic>
#include <cstdint>

struct AVFormatContext;

struct JxWebStreamOptions {
  int connectTimeoutMs = 10000;  // connecting, the answer and the stream's first data
  int readTimeoutMs = 10000;     // each read once the stream is open
};

// What the interrupt callback of an open stream looks at. It must live as
// long as the stream's context. Abort() may be called from any thread.
class JxWebStreamGuard {
 public:
  void Abort() { m_aborted = true; }
  bool IsAborted() const { return m_aborted; }
  bool HasTimedOut() const { return m_timedOut; }
  // The next blocking operation ends after `ms` milliseconds.
  void Arm(int ms);
  void Reset();
  // The libavformat interrupt callback: nonzero ends the waiting operation.
  static int Interrupt(void* guard);

 private:
  std::atomic<bool> m_aborted{false};
  std::atomic<bool> m_timedOut{false};
  std::atomic<int64_t> m_deadlineUs{0};
};

// Results of opening and reading besides S_OK: the address is refused
// (E_INVALIDARG), the wait ran out (JX_E_WEBSTREAM_TIMEOUT), the caller
// aborted (E_ABORT), the server cannot be reached or answered with an error
// (JX_E_FILE_NOT_FOUND), the data is no stream the import reads
// (VFW_E_INVALID_FILE_FORMAT).
constexpr HRESULT JX_E_WEBSTREAM_TIMEOUT = HRESULT_FROM_WIN32(ERROR_TIMEOUT);

// True for an address beginning "http://" or "https://" (any case) with a
// host, without spaces or control characters.
bool JxIsWebStreamUrl(const char* path);

// Opens the address and reads its stream information. On success *context is
// the open input (close it with avformat_close_input) and `guard` is its
// interrupt state; on failure *context is null.
HRESULT JxOpenWebStreamInput(AVFormatContext** context, const char* url, const JxWebStreamOptions& options,
                             JxWebStreamGuard* guard);

// The HRESULT of a libavformat error met on a web stream.
HRESULT JxWebStreamResult(int averror, const JxWebStreamGuard* guard);
