/*
 * Carries out the parts of the reader contract that do not depend on the file format. Open, Close,
 * GetAudioInfo and GetAudioBuffer take the object's lock, check the state and then call the
 * derived class's OpenSource, CloseSource and ReadFrames, so those steps run with the lock held.
 * m_info is the link between them: OpenSource fills it, and GetAudioBuffer takes the block size
 * and length from it to clip each read.
 */
#include "formats/audio/AudioReaderBase.h"

#include <algorithm>
#include <cstring>

namespace {
// Leaves the lock on every return path of the calling method.
struct AudioLockScope {
  explicit AudioLockScope(CRITICAL_SECTION& lock) : m_lock(lock) { EnterCriticalSection(&m_lock); }
  ~AudioLockScope() { LeaveCriticalSection(&m_lock); }
  CRITICAL_SECTION& m_lock;
};
}  // namespace

// Set info.llLength before calling, since the duration is derived from it: 88,200 frames at 44,100
// Hz give 2,000 ms.
void JxFillAudioInfoFormat(JXAudioInfo& info, WORD formatTag, DWORD sampleRate, DWORD channels, DWORD bits) {
  info.dwSampleRate = sampleRate;
  info.dwChannels = channels;
  info.dwBitsPerSample = bits;
  info.dwBlockAlign = channels * ((bits + 7) / 8);
  WAVEFORMATEX& f = info.wfx.Format;
  f.wFormatTag = formatTag;
  f.nChannels = static_cast<WORD>(channels);
  f.nSamplesPerSec = sampleRate;
  f.nBlockAlign = static_cast<WORD>(info.dwBlockAlign);
  f.nAvgBytesPerSec = sampleRate * info.dwBlockAlign;
  f.wBitsPerSample = static_cast<WORD>(bits);
  f.cbSize = 0;
  if (formatTag == WAVE_FORMAT_EXTENSIBLE) f.cbSize = 22;
  if (sampleRate > 0) info.llDurationMs = info.llLength * 1000 / sampleRate;
}

void JxFillSilence(void* destination, DWORD byteCount, DWORD bitsPerSample, bool isFloat) {
  std::memset(destination, (bitsPerSample == 8 && !isFloat) ? 0x80 : 0, byteCount);
}

CAudioReaderBase::CAudioReaderBase() {
  InitializeCriticalSection(&m_lock);
  m_info.cbSize = JX_AUDIOINFO_SIZE;
}

CAudioReaderBase::~CAudioReaderBase() { DeleteCriticalSection(&m_lock); }

HRESULT CAudioReaderBase::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IJXVovorAudioReader) {
    *ppv = static_cast<IJXVovorAudioReader*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG CAudioReaderBase::AddRef() { return ++m_refs; }

ULONG CAudioReaderBase::Release() {
  ULONG left = --m_refs;
  if (left == 0) {
    // Close must run while the derived object is still whole; from the base destructor the virtual
    // CloseSource would no longer reach it.
    Close();
    delete this;
  }
  return left;
}

HRESULT CAudioReaderBase::SetReaderOptions(DWORD options) {
  AudioLockScope scope(m_lock);
  m_options = options;
  return S_OK;
}

HRESULT CAudioReaderBase::Open(LPCSTR path, DWORD, DWORD, void*) {
  AudioLockScope scope(m_lock);
  if (!path || !*path) return E_INVALIDARG;
  // Opening again replaces the current file, and if the new one fails the reader ends up closed.
  if (m_open) {
    CloseSource();
    m_open = false;
  }
  m_info = JXAudioInfo{};
  m_info.cbSize = JX_AUDIOINFO_SIZE;
  HRESULT hr = OpenSource(path);
  if (hr != S_OK) {
    CloseSource();
    m_info = JXAudioInfo{};
    m_info.cbSize = JX_AUDIOINFO_SIZE;
    // A success code other than S_OK also counts as failure, so it is turned into E_FAIL.
    return FAILED(hr) ? hr : E_FAIL;
  }
  m_open = true;
  return S_OK;
}

HRESULT CAudioReaderBase::Close() {
  AudioLockScope scope(m_lock);
  if (m_open) CloseSource();
  m_open = false;
  return S_OK;
}

HRESULT CAudioReaderBase::GetAudioInfo(JXAudioInfo* info) {
  AudioLockScope scope(m_lock);
  if (!info) return E_POINTER;
  if (info->cbSize != JX_AUDIOINFO_SIZE) return E_INVALIDARG;
  if (!m_open) return VFW_E_WRONG_STATE;
  *info = m_info;
  return S_OK;
}

HRESULT CAudioReaderBase::BeginAudioRead(DWORD, DWORD) { return S_OK; }
HRESULT CAudioReaderBase::EndAudioRead() { return S_OK; }

HRESULT CAudioReaderBase::GetAudioBuffer(LONGLONG position, void* destination, DWORD byteCount, DWORD* bytesRead) {
  AudioLockScope scope(m_lock);
  if (bytesRead) *bytesRead = 0;
  if (!destination && byteCount) return E_POINTER;
  if (!m_open) return VFW_E_WRONG_STATE;
  if (position < 0) return E_INVALIDARG;
  const DWORD block = m_info.dwBlockAlign;
  if (block == 0) return E_FAIL;
  BYTE* out = static_cast<BYTE*>(destination);
  // With 4-byte frames, a length of 1,000, position 990 and 100 bytes asked, wanted is 25 and
  // available 10; 40 bytes come from the file, 60 are silence, and the result is S_FALSE. A
  // byteCount that is not a multiple of the block also ends in silence and S_FALSE.
  const LONGLONG wanted = byteCount / block;
  const LONGLONG available = position < m_info.llLength ? std::min(wanted, m_info.llLength - position) : 0;
  LONGLONG got = 0;
  if (available > 0) {
    got = ReadFrames(position, out, available);
    if (got < 0) return E_FAIL;
  }
  const DWORD delivered = static_cast<DWORD>(got * block);
  if (delivered < byteCount)
    JxFillSilence(out + delivered, byteCount - delivered, m_info.dwBitsPerSample,
                  m_info.dwAudioType == JX_AUDIOTYPE_FLOAT);
  if (bytesRead) *bytesRead = delivered;
  return delivered == byteCount ? S_OK : S_FALSE;
}
