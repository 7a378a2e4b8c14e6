// An exporter for the controller's tests that takes every call and keeps
// nothing; the tests derive what they look at.
#pragma once

#include <atomic>

#include "formats/jxv/ExportModuleInterfaces.h"

namespace capturefix {

class StubExporter : public IJXVideoExport {
 public:
  virtual ~StubExporter() = default;
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid != IID_IJXVideoExport && riid != IID_IUnknown) return (*object = nullptr), E_NOINTERFACE;
    *object = static_cast<IJXVideoExport*>(this);
    AddRef();
    return S_OK;
  }
  // The test owns the object: the count only tells who still holds it.
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT Configure(void*, DWORD, DWORD, DWORD, void*) override { return S_OK; }
  HRESULT SetAudioFormat(const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT GetExportInfo(VideoStreamInfo*, DWORD) override { return S_OK; }
  HRESULT InitWriter(LPCSTR, const BITMAPINFOHEADER*, LONGLONG, const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT EndWriting() override { return S_OK; }
  HRESULT WriteVideoFrame(DWORD, LONGLONG, const BITMAPINFOHEADER*, DWORD*, DWORD) override { return S_OK; }
  HRESULT WriteAudioBuffer(DWORD, LONGLONG, const void*, DWORD, DWORD*, DWORD) override { return S_OK; }
  HRESULT WriteProprietaryData(DWORD, LONGLONG, const void*, DWORD, DWORD) override { return S_OK; }
  HRESULT PreviewResult() override { return S_OK; }
  std::atomic<ULONG> refs{1};
};

}  // namespace capturefix
