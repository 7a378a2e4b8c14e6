/*
 * Passes each block an export module pushes to the library's receiver and turns the receiver's
 * result code into an HRESULT; Init has to supply the receiver before the first block.
 */
#include "disc/discmaker/DiscDataSink.h"

#include "core/log/Logger.h"

namespace jx::disc {

HRESULT CVorIvediDataSink::Init(DiscPushFunction push, void* userData, int32_t logLevel) {
  push_ = push;
  userData_ = userData;
  logLevel_ = logLevel;
  return S_OK;
}

HRESULT CVorIvediDataSink::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualGUID(riid, IID_IJXDataSink) || IsEqualGUID(riid, IID_IUnknown)) {
    *object = static_cast<IJXDataSink*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT CVorIvediDataSink::PushData(const void* data, DWORD size, DWORD) {
  if (!push_) return E_FAIL;
  const int32_t result = push_(data, size, userData_);
  if (result == 0) {
    // One accepted block is enough; a later refused block does not clear the mark again.
    pushed_ = true;
    return S_OK;
  }
  LogPrintf(logLevel_, "CVorIvediDataSink::PushData failed (Callback returned with %d)", result);
  return E_FAIL;
}

}  // namespace jx::disc
