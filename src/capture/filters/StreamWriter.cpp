/*
 * Passes a byte stream from a filter graph on to an attached exporter and counts what the exporter
 * accepted. Samples enter through ReceiveSample, while the exporter is swapped and the counts are
 * read through the control interface; one mutex guards the exporter pointer and both counters. The
 * exporter has to be attached before the graph runs, since samples that arrive without one are
 * taken and dropped.
 */
#include "capture/filters/StreamWriter.h"

#include <mutex>
#include <new>

#include "capture/filters/CaptureWriter.h"
#include "formats/jxv/ExportStreamData.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

class CStreamWriter : public CJxBaseFilter, public IJXCaptureWriterControl, public IJXStatus {
 public:
  CStreamWriter() : CJxBaseFilter(CLSID_JXStreamWriter) { input_ = AddPin(PINDIR_INPUT, u"Stream"); }
  ~CStreamWriter() override {
    if (exporter_) exporter_->Release();
  }
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  // The new exporter is referenced before the old one is let go, so attaching the same one again
  // cannot free it in between. Null detaches. Both counters restart, so the next piece is written
  // at offset 0.
  HRESULT SetExporter(IJXVideoExport* exporter) override {
    if (exporter) exporter->AddRef();
    IJXVideoExport* before = nullptr;
    {
      std::lock_guard<std::mutex> guard(write_);
      before = exporter_;
      exporter_ = exporter;
      pieces_ = 0;
      bytes_ = 0;
    }
    if (before) before->Release();
    return S_OK;
  }
  HRESULT GetWrittenCounts(LONGLONG* frames, LONGLONG* samples) override {
    std::lock_guard<std::mutex> guard(write_);
    if (frames) *frames = pieces_;
    if (samples) *samples = 0;
    return S_OK;
  }
  HRESULT GetVideoBytes(LONGLONG* bytes, DWORD) override {
    if (!bytes) return E_POINTER;
    std::lock_guard<std::mutex> guard(write_);
    *bytes = bytes_;
    return S_OK;
  }
  HRESULT AddVideoSubtype(GUID) override { return E_NOTIMPL; }

  // The status target of the recording's progress.
  HRESULT GetStatusData(void*, DWORD*, DWORD) override { return E_NOTIMPL; }
  HRESULT SetStatusData(const void*, DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT SetStatusRecord(void* record) override {
    status_ = record;
    return S_OK;
  }

  bool CheckMediaType(CJxPin*, const AM_MEDIA_TYPE& type) override { return type.majortype == MEDIATYPE_Stream; }

  HRESULT ReceiveSample(CJxPin*, IMediaSample* sample) override {
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
    const LONG size = sample->GetActualDataLength();
    if (size <= 0) return S_OK;
    // Held across the write: the offset and the counter it comes from must move together, and
    // SetExporter must not release the exporter in the middle of the call.
    std::lock_guard<std::mutex> guard(write_);
    if (!exporter_) return S_OK;
    // bytes_ is the offset of this piece: after pieces of 2048 and 4096 bytes the third goes to
    // 6144. A failed write leaves both counters as they were and returns the error upstream.
    const HRESULT hr =
        exporter_->WriteProprietaryData(0, bytes_, data, static_cast<DWORD>(size), kExportDataProgramStream);
    if (FAILED(hr)) return hr;
    ++pieces_;
    bytes_ += size;
    return S_OK;
  }

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_IJXCaptureWriterControl) *object = static_cast<IJXCaptureWriterControl*>(this);
    else if (riid == IID_IJXStatus) *object = static_cast<IJXStatus*>(this);
    else *object = nullptr;
    if (!*object) return E_NOINTERFACE;
    CJxBaseFilter::AddRef();
    return S_OK;
  }

 private:
  CJxPin* input_ = nullptr;
  std::mutex write_;
  IJXVideoExport* exporter_ = nullptr;
  LONGLONG pieces_ = 0;
  LONGLONG bytes_ = 0;
  void* status_ = nullptr;
};

HRESULT CreateStreamWriter(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  auto* filter = new (std::nothrow) CStreamWriter();
  if (!filter) return E_OUTOFMEMORY;
  const HRESULT hr = filter->QueryInterface(riid, object);
  // Drops the creating reference, so on success only the caller's is left and on failure the
  // filter goes away here.
  filter->Release();
  return hr;
}

}  // namespace

void JxRegisterStreamWriterClass() { JxRegisterComClass(CLSID_JXStreamWriter, CreateStreamWriter); }
