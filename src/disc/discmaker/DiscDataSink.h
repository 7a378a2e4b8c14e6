// The sink through which an export module's output goes straight to the disc
// maker library instead of into a file: each block is handed to the
// library's receiver. Its owner keeps it for the whole conversion; it is not
// reference counted.
#pragma once

#include <cstdint>

#include "platform/com/Unknown.h"
#include "platform/win/WinTypes.h"

namespace jx::disc {

JX_DEFINE_GUID(IID_IJXDataSink, 0x13CAA48D, 0x386E, 0x456D, 0x9A, 0x7F, 0x88, 0xDE, 0xEF, 0x74, 0x2B, 0x51);

struct IJXDataSink : IUnknown {
  virtual HRESULT PushData(const void* data, DWORD size, DWORD unused) = 0;
};

// The library's receiver: 0 when it took the block.
using DiscPushFunction = int32_t (*)(const void* data, uint32_t size, void* userData);

class CVorIvediDataSink final : public IJXDataSink {
 public:
  HRESULT Init(DiscPushFunction push, void* userData, int32_t logLevel);
  bool Pushed() const { return pushed_; }

  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT PushData(const void* data, DWORD size, DWORD unused) override;

 private:
  bool pushed_ = false;
  DiscPushFunction push_ = nullptr;
  void* userData_ = nullptr;
  int32_t logLevel_ = 0;
};

}  // namespace jx::disc
