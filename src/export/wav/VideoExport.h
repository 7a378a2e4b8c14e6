// The common base of the program's simple export modules: the reference count
// and the IUnknown part of IJXVideoExport. Every export method is left to the
// module.
#pragma once

#include <atomic>

#include "formats/jxv/ExportModuleInterfaces.h"

class VideoExport : public IJXVideoExport {
 public:
  VideoExport() = default;
  VideoExport(const VideoExport&) = delete;
  VideoExport& operator=(const VideoExport&) = delete;

  // IUnknown and IJXVideoExport itself; E_POINTER for a null result,
  // E_NOINTERFACE (result null) for anything else.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  // Deletes the module at 0.
  ULONG Release() override;

  virtual ~VideoExport() = default;
  // Takes two arguments and does nothing; kept by every module.
  virtual void Reserved(DWORD, DWORD) {}

 private:
  std::atomic<ULONG> m_refs{1};
};
