// Shared body of the audio readers: reference count, one critical section
// around every call, the information record, and the read contract (position
// checks, silence past the end). A reader supplies the four steps below.
#pragma once

#include "formats/audio/AudioReader.h"
#include "platform/win/CriticalSection.h"

#include <atomic>

class CAudioReaderBase : public IJXVovorAudioReader {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT SetReaderOptions(DWORD options) override;
  HRESULT Open(LPCSTR path, DWORD flags, DWORD reserved, void* reserved2) override;
  HRESULT Close() override;
  HRESULT GetAudioInfo(JXAudioInfo* info) override;
  HRESULT BeginAudioRead(DWORD mode, DWORD reserved) override;
  HRESULT EndAudioRead() override;
  HRESULT GetAudioBuffer(LONGLONG position, void* destination, DWORD byteCount, DWORD* bytesRead) override;

  bool IsOpen() const { return m_open; }

 protected:
  CAudioReaderBase();
  ~CAudioReaderBase() override;

  // Opens the file and fills m_info (cbSize already set); closes nothing.
  virtual HRESULT OpenSource(const char* path) = 0;
  virtual void CloseSource() = 0;
  // Reads `frames` whole sample frames from `position` (inside the length)
  // into destination; answers the frames read, or -1 on a read error.
  virtual LONGLONG ReadFrames(LONGLONG position, BYTE* destination, LONGLONG frames) = 0;

  JXAudioInfo m_info{};
  DWORD m_options = 0;

 private:
  std::atomic<ULONG> m_refs{1};
  CRITICAL_SECTION m_lock{LockRank::Reader, "audio reader lock"};
  bool m_open = false;
};
