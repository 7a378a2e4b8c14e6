/*
 * Reads audio through whichever of three readers accepts the file. Open tries them in order and
 * keeps the first that succeeds in m_inner; the info and buffer calls go to it and fail with
 * VFW_E_WRONG_STATE while there is none. One critical section serialises them, so Close cannot
 * release the reader during a read.
 */
#include "formats/audio/AcmReader.h"

#include "formats/audio/AudioReaders.h"

#include <new>

namespace {
struct AcmLockScope {
  explicit AcmLockScope(CRITICAL_SECTION& lock) : m_lock(lock) { EnterCriticalSection(&m_lock); }
  ~AcmLockScope() { LeaveCriticalSection(&m_lock); }
  CRITICAL_SECTION& m_lock;
};
}  // namespace

CACMReader::CACMReader() { InitializeCriticalSection(&m_lock); }

CACMReader::~CACMReader() {
  if (m_inner) m_inner->Release();
  DeleteCriticalSection(&m_lock);
}

HRESULT CACMReader::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IJXVovorAudioReader) {
    *ppv = static_cast<IJXVovorAudioReader*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG CACMReader::AddRef() { return ++m_refs; }

ULONG CACMReader::Release() {
  ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

// Only stored here: an open reader is not told, and the next Open passes it on.
HRESULT CACMReader::SetReaderOptions(DWORD options) {
  AcmLockScope scope(m_lock);
  m_options = options;
  return S_OK;
}

HRESULT CACMReader::Open(LPCSTR path, DWORD flags, DWORD reserved, void* reserved2) {
  AcmLockScope scope(m_lock);
  // Released before the path is checked, so a failed Open leaves nothing open.
  if (m_inner) m_inner->Release();
  m_inner = nullptr;
  if (!path || !*path) return E_INVALIDARG;
  // Own readers first; what they refuse for its coding goes to the decoder.
  IJXVovorAudioReader* (*const order[])() = {JxCreateWaveReader, JxCreateAiffReader, JxCreateDecodingReader};
  HRESULT result = VFW_E_INVALID_FILE_FORMAT;
  for (auto create : order) {
    IJXVovorAudioReader* reader = create();
    if (!reader) return E_OUTOFMEMORY;
    reader->SetReaderOptions(m_options);
    HRESULT hr = reader->Open(path, flags, reserved, reserved2);
    if (hr == S_OK) {
      m_inner = reader;
      return S_OK;
    }
    reader->Release();
    // A missing file ends the search, as no other reader could find it.
    if (hr == JX_E_FILE_NOT_FOUND) return hr;
    // Keeps the most telling refusal: if the three answer VFW_E_UNSUPPORTED_AUDIO,
    // VFW_E_INVALID_FILE_FORMAT and E_FAIL, the first is returned, because only another
    // VFW_E_UNSUPPORTED_AUDIO may replace it.
    if (hr == VFW_E_UNSUPPORTED_AUDIO || result == VFW_E_INVALID_FILE_FORMAT) result = hr;
  }
  return result;
}

HRESULT CACMReader::Close() {
  AcmLockScope scope(m_lock);
  if (m_inner) m_inner->Release();
  m_inner = nullptr;
  return S_OK;
}

HRESULT CACMReader::GetAudioInfo(JXAudioInfo* info) {
  AcmLockScope scope(m_lock);
  if (!info) return E_POINTER;
  if (info->cbSize != JX_AUDIOINFO_SIZE) return E_INVALIDARG;
  return m_inner ? m_inner->GetAudioInfo(info) : VFW_E_WRONG_STATE;
}

HRESULT CACMReader::BeginAudioRead(DWORD, DWORD) { return S_OK; }
HRESULT CACMReader::EndAudioRead() { return S_OK; }

HRESULT CACMReader::GetAudioBuffer(LONGLONG position, void* destination, DWORD byteCount, DWORD* bytesRead) {
  AcmLockScope scope(m_lock);
  // Zeroed first, so the caller reads 0 when no reader is open.
  if (bytesRead) *bytesRead = 0;
  return m_inner ? m_inner->GetAudioBuffer(position, destination, byteCount, bytesRead) : VFW_E_WRONG_STATE;
}

IJXVovorAudioReader* CreateACMReader() { return new (std::nothrow) CACMReader(); }
