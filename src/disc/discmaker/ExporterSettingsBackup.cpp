/*
 * Reads a module's settings as one block of bytes through its status interface and writes the same
 * block back later. Store fills the block and keeps the format code; Restore hands both back and
 * does nothing while the block is empty, because an empty block stands for "nothing held".
 */
#include "disc/discmaker/ExporterSettingsBackup.h"

#include "disc/discmaker/DiscMakerState.h"

namespace jx::disc {

namespace {

// The status pointer is null on every failure, so callers release it exactly when it is set.
HRESULT StatusOf(IUnknown* module, IJXStatus** status) {
  *status = nullptr;
  if (!module) return E_FAIL;
  void* out = nullptr;
  const HRESULT hr = module->QueryInterface(IID_IJXStatus, &out);
  if (FAILED(hr)) return hr;
  if (!out) return E_POINTER;
  *status = static_cast<IJXStatus*>(out);
  return S_OK;
}

}  // namespace

HRESULT CExporterSettingsBackup::Store(IUnknown* module, uint32_t formatCode) {
  IJXStatus* status = nullptr;
  HRESULT hr = StatusOf(module, &status);
  block_.clear();
  DWORD size[2] = {0, 0};
  // The first call passes no buffer and only asks for the size; a non-zero second word is refused,
  // as only the first one sizes the block.
  if (SUCCEEDED(hr)) hr = status->GetStatusData(nullptr, size, 0);
  if (SUCCEEDED(hr) && size[0] == 0 && size[1] == 0) hr = E_FAIL;
  if (SUCCEEDED(hr) && size[1] != 0) hr = E_OUTOFMEMORY;
  if (SUCCEEDED(hr)) {
    block_.resize(size[0]);
    hr = status->GetStatusData(block_.data(), size, 0);
  }
  if (status) status->Release();
  if (FAILED(hr)) {
    block_.clear();
    DiscLog("CExporterSettingsBackup::Store failed! (0x%.8x)", static_cast<unsigned>(hr));
    return hr;
  }
  formatCode_ = formatCode & 0xFF;
  return S_OK;
}

HRESULT CExporterSettingsBackup::Restore(IUnknown* module, uint8_t freeBlock) {
  if (block_.empty()) return S_FALSE;
  IJXStatus* status = nullptr;
  HRESULT hr = StatusOf(module, &status);
  if (SUCCEEDED(hr)) hr = status->SetStatusData(block_.data(), static_cast<DWORD>(block_.size()), 0, formatCode_);
  if (status) status->Release();
  if (FAILED(hr)) {
    block_.clear();
    DiscLog("CExporterSettingsBackup::Restore failed! (0x%.8x)", static_cast<unsigned>(hr));
    return hr;
  }
  if (freeBlock == 1) block_.clear();
  return S_OK;
}

}  // namespace jx::disc
