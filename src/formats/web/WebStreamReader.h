// The web stream reader: the sound of an http or https stream, decoded in
// order as it arrives into interleaved 16-bit PCM (one or two channels at
// the stream's rate). It cannot seek; the sound preview plays it from the
// start. One lock guards every call but Abort, which ends a waiting read
// from any thread.
#pragma once

#include "formats/web/WebStreamInput.h"
#include "platform/win/LockRank.h"

#include <memory>
#include <mutex>

struct JxWebStreamState;

class CWebStreamReader {
 public:
  CWebStreamReader();
  ~CWebStreamReader();
  CWebStreamReader(const CWebStreamReader&) = delete;
  CWebStreamReader& operator=(const CWebStreamReader&) = delete;

  // S_OK, or a result of JxOpenWebStreamInput; VFW_E_UNSUPPORTED_AUDIO when
  // the stream has no sound the decoders read. Closes a stream open before.
  HRESULT Open(const char* url, const JxWebStreamOptions& options = {});
  void Close();
  // Ends the current or next wait at once; the stream then reads nothing more.
  void Abort();

  bool IsOpen() const;
  DWORD GetSampleRate() const;
  DWORD GetChannels() const;
  DWORD GetBlockAlign() const { return GetChannels() * 2; }
  // Sample frames delivered since Open.
  LONGLONG GetPosition() const;
  // S_OK while the stream delivers; S_FALSE at its end; the failure that
  // ended it (time-out, abort, read error) otherwise.
  HRESULT GetStatus() const;

  // Up to byteCount bytes (whole sample frames) of the next sound; the bytes
  // delivered, fewer only when the stream ended or failed (GetStatus).
  DWORD Read(void* destination, DWORD byteCount);

 private:
  bool DecodeMore();

  mutable RankedMutex<std::recursive_mutex> m_lock{LockRank::Reader, "web stream reader lock"};
  JxWebStreamGuard m_guard;
  std::unique_ptr<JxWebStreamState> m_state;
};
