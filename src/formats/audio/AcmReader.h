// The general sound-file reader: chooses the reader for the file at Open.
#pragma once

#include "formats/audio/AudioReader.h"
#include "platform/win/CriticalSection.h"

#include <atomic>

// Answers the reader interface itself while holding a second reader of the same interface in
// m_inner, which starts null. The reference count starts at one, so whoever creates the object
// owns the first reference. The private destructor keeps outside code from deleting it, leaving
// Release as the way to give it up.
class CACMReader : public IJXVovorAudioReader {
 public:
  CACMReader();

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

 private:
  ~CACMReader() override;
  std::atomic<ULONG> m_refs{1};
  CRITICAL_SECTION m_lock{LockRank::Reader, "ACM reader lock"};
  DWORD m_options = 0;
  IJXVovorAudioReader* m_inner = nullptr;
};
