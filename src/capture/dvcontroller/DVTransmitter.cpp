/*
 * Owns one live player and one play-out controller and turns numbered queries and commands into
 * calls on them. Open makes the pair, Initialize binds a device and rearms the player, and Close
 * or Abort unbinds but keeps both objects, so another Initialize can follow without Open. The
 * player holds a plain pointer to the controller, so it is stopped and deleted before the
 * controller is released.
 */
#include "capture/dvcontroller/DVTransmitter.h"

#include <cstring>
#include <new>

#include "platform/com/Guid.h"

namespace {

// The caller's size record must have room for two words, as both are written.
void WriteSize(DWORD* size, DWORD bytes) {
  if (!size) return;
  size[0] = bytes;
  size[1] = 0;
}

}  // namespace

CJXTransmiter::CJXTransmiter(const char* name, IUnknown* outer, HRESULT* result) : CJXUnknown(name, outer, result) {}

CJXTransmiter::~CJXTransmiter() {
  if (m_pPlayer) m_pPlayer->Stop();
  delete m_pPlayer;
  m_pPlayer = nullptr;
  if (m_pPlayOut) m_pPlayOut->Release();
  m_pPlayOut = nullptr;
}

HRESULT CJXTransmiter::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  // Each interface has its own base subobject, so the cast must name the one asked for.
  if (IsEqualGUID(riid, IID_IJXStatus)) {
    *object = static_cast<IJXStatus*>(this);
  } else if (IsEqualGUID(riid, IID_IJXTransmitToDevice)) {
    *object = static_cast<IJXTransmitToDevice*>(this);
  } else {
    return CJXUnknown::QueryInterface(riid, object);
  }
  AddRef();
  return S_OK;
}

HRESULT CJXTransmiter::Open(DWORD flags) {
  if (m_pPlayer) m_pPlayer->Stop();
  delete m_pPlayer;
  m_pPlayer = nullptr;
  if (m_pPlayOut) m_pPlayOut->Release();
  m_pPlayOut = nullptr;
  m_pPlayer = new (std::nothrow) CDVLivePlayer;
  HRESULT result = S_OK;
  m_pPlayOut = new (std::nothrow) CDVPlayOut(nullptr, nullptr, &result);
  if (!m_pPlayer || !m_pPlayOut) {
    delete m_pPlayer;
    m_pPlayer = nullptr;
    // No reference has been taken yet, so the object is deleted directly rather than released.
    delete m_pPlayOut;
    m_pPlayOut = nullptr;
    return E_OUTOFMEMORY;
  }
  // This is the transmitter's own reference, given up in the destructor or by the next Open.
  m_pPlayOut->AddRef();
  m_pPlayer->SetPlayOut(m_pPlayOut);
  if (flags == kDVTransmitPal) m_pPlayer->SetFrameFormat(kDVPalFrameMs, 48000);
  if (flags == kDVTransmitNtsc) m_pPlayer->SetFrameFormat(kDVNtscFrameMs, 48000);
  if (flags == 1 || flags == 4) {
    m_recordDelay = kDVDefaultRecordDelayMs;
    m_pPlayer->SetRecordDelay(kDVDefaultRecordDelayMs);
  }
  m_openFlags = flags;
  return S_OK;
}

HRESULT CJXTransmiter::Initialize(const JXVideoDeviceRequest* request) {
  if (!m_pPlayer || !m_pPlayOut || !request) return E_FAIL;
  const HRESULT hr = m_pPlayOut->Initialize(request);
  if (FAILED(hr)) return hr;
  m_pPlayer->SetPlayOut(m_pPlayOut);
  // A new binding runs with new threads.
  m_pPlayer->Rearm();
  // Success is 1, not S_OK, so callers must not compare the result with S_OK.
  return 1;
}

// Stopping the player waits for both of its threads, so neither delivers into the graph while it
// is taken apart. The tape command must come before Uninitialize, which releases the tape
// interfaces.
HRESULT CJXTransmiter::Shut(bool stopTape) {
  if (!m_pPlayer || !m_pPlayOut) return E_FAIL;
  m_pPlayer->Stop();
  if (stopTape) m_pPlayOut->SetTransportMode(kDVStop);
  m_pPlayOut->CCaptureControllerBase::Stop();
  m_pPlayOut->DisconnectPlayOut();
  return m_pPlayOut->Uninitialize();
}

HRESULT CJXTransmiter::Close() { return Shut(false); }

HRESULT CJXTransmiter::Abort() { return Shut(true); }

HRESULT CJXTransmiter::EnumDevices(int32_t* count) {
  if (!m_pPlayer || !m_pPlayOut) return E_FAIL;
  return m_pPlayOut->EnumDevices(count, kEnumFiltered | kEnumFiltered1394);
}

HRESULT CJXTransmiter::TransportCommand(LONG command) {
  if (!m_pPlayer || !m_pPlayOut) return E_FAIL;
  switch (command) {
    case kDVStop:
    case kDVPlay:
    case kDVPause:
    case kDVFastForward:
    case kDVRewind:
    case kDVRecord: return m_pPlayOut->SetTransportMode(command);
    case kDVTransmitStopAndClear:
      // The tape's answer is ignored: the play list is emptied and S_OK returned even if the
      // transport refuses.
      m_pPlayOut->SetTransportMode(kDVStop);
      m_pPlayer->ClearEntries();
      return S_OK;
    default: return E_FAIL;
  }
}

// The size is output only, so data must have room for the whole answer. With null data just the
// size is written, which lets a caller ask for it first; kDVInfoDeviceAt is the exception, as it
// reads its index from data.
HRESULT CJXTransmiter::GetStatusData(void* data, DWORD* size, DWORD type) {
  if (!m_pPlayer) return E_FAIL;
  auto answer = [&](const void* value, DWORD bytes) {
    WriteSize(size, bytes);
    if (data) std::memcpy(data, value, bytes);
    return S_OK;
  };
  switch (type) {
    case kDVInfoFramesRead: {
      const uint64_t frames = m_pPlayer->GetFramesRead();
      return answer(&frames, sizeof frames);
    }
    case kDVInfoTotalFrames: {
      m_totalFrames = static_cast<int64_t>(m_pPlayer->GetTotalFrames());
      return answer(&m_totalFrames, sizeof m_totalFrames);
    }
    case kDVInfoProducing: {
      const BYTE producing = m_pPlayer->IsProducing() ? 1 : 0;
      return answer(&producing, 1);
    }
    case kDVInfoOpenFlags: {
      // All four bytes it reports.
      const DWORD flags = m_openFlags;
      return answer(&flags, sizeof flags);
    }
    case kDVInfoFirstDevice:
    case kDVInfoDeviceAt: {
      if (!m_pPlayOut) return E_FAIL;
      JXVideoDevice device{};
      device.size = kJXVideoDeviceSize;
      int32_t index = 0;
      if (type == kDVInfoDeviceAt) {
        if (!data) return E_POINTER;
        // The index is read before the answer overwrites the same record.
        index = static_cast<int32_t>(static_cast<const JXVideoDevice*>(data)->reserved);
      }
      const HRESULT hr = m_pPlayOut->GetDevice(index, &device);
      // Only the indexed query reports a failed lookup. The first-device query still answers with
      // S_OK and the record as GetDevice left it.
      if (type == kDVInfoDeviceAt && FAILED(hr)) return hr;
      return answer(&device, sizeof device);
    }
    default: return E_FAIL;
  }
}

// For the pointer commands, data is the path or list itself, not the address of a pointer, and
// size must be the fixed 4 whatever the platform's pointer width.
HRESULT CJXTransmiter::SetStatusData(const void* data, DWORD size, DWORD third, DWORD command) {
  if (!m_pPlayer || !m_pPlayOut || third != 0) return E_FAIL;
  switch (command) {
    case kDVCommandRecordDelay: {
      if (!data || size != sizeof(int32_t)) return E_FAIL;
      int32_t ms = 0;
      std::memcpy(&ms, data, sizeof ms);
      // A delay out of range is dropped without an error: 12000 leaves the earlier value in place
      // and still returns S_OK.
      if (ms >= 0 && ms <= kDVLongestRecordDelayMs) {
        m_recordDelay = ms;
        m_pPlayer->SetRecordDelay(ms);
      }
      return S_OK;
    }
    case kDVCommandRecordToTape:
      if (!data || size != 1) return E_FAIL;
      m_pPlayer->SetRecordToTape(*static_cast<const BYTE*>(data) != 0);
      return S_OK;
    case kDVCommandAddFile:
      if (!data || size != kDVCommandPointerSize) return E_FAIL;
      // Whether the entry was accepted is not reported; S_OK only means that the command was well
      // formed.
      m_pPlayer->AddFile(static_cast<const char*>(data));
      return S_OK;
    case kDVCommandAddList:
      if (!data || size != kDVCommandPointerSize) return E_FAIL;
      m_pPlayer->AddExportList(static_cast<IJXVideoExportList*>(const_cast<void*>(data)));
      return S_OK;
    case kDVCommandRunProducer:
      if (!data || size != kDVCommandPointerSize) return E_FAIL;
      // Runs the thread body on the calling thread and returns only when it ends, so the caller
      // needs a thread of its own for this command and another for kDVCommandRunPlayOut.
      m_pPlayer->RunProducer(static_cast<const char*>(data));
      return S_OK;
    case kDVCommandRunPlayOut:
      if (data || size != 0) return E_FAIL;
      m_pPlayer->RunPlayOut();
      return S_OK;
    default: return E_FAIL;
  }
}

HRESULT CJXTransmiter::SetStatusRecord(void* record) {
  if (!record) return E_POINTER;
  // Copies just the callback pointer out of the record and takes no reference, so the callback's
  // lifetime stays with the caller.
  std::memcpy(&m_pStatusCallback, static_cast<const BYTE*>(record) + kStatusCallbackOffset, sizeof m_pStatusCallback);
  return S_OK;
}
