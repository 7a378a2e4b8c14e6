/*
 * Ends the capture graph by passing pictures and sound to one attached exporter and counting what
 * it accepts. Connecting the video pin prepares a buffer holding a BITMAPINFOHEADER followed by
 * the image, and each picture is copied in behind that header before the exporter sees it. Sound
 * is passed on directly from the sample's memory. The exporter, the buffer and the block size
 * change and are used under one lock, so a swap cannot fall into the middle of a write. Samples
 * that arrive with no exporter attached are dropped with success, so the graph can run without
 * one.
 */
#include "capture/filters/CaptureWriter.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/com/ComRuntime.h"
#include "platform/media/WaveFormatEx.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

constexpr size_t kMaxAcceptedSubtypes = 8;

class CCaptureWriter : public CJxBaseFilter, public IJXCaptureWriterControl, public IJXStatus {
 public:
  CCaptureWriter() : CJxBaseFilter(CLSID_JXCaptureWriter) {
    video_ = AddPin(PINDIR_INPUT, u"Video");
    audio_ = AddPin(PINDIR_INPUT, u"Audio");
  }
  ~CCaptureWriter() override {
    if (exporter_) exporter_->Release();
  }

  // Three base classes each bring their own IUnknown; forwarding to the filter's methods gives
  // them one identity and one reference count.
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  // --- The control interface ---
  HRESULT SetExporter(IJXVideoExport* exporter) override {
    // The new reference is taken before the old one is dropped, so setting the exporter that is
    // already attached cannot destroy it on the way.
    if (exporter) exporter->AddRef();
    IJXVideoExport* before = nullptr;
    {
      std::lock_guard<std::mutex> guard(write_);
      before = exporter_;
      exporter_ = exporter;
      // The counters are also the positions passed with each write, so a new exporter has to start
      // again at frame 0 and sample 0.
      frames_ = 0;
      samples_ = 0;
      bytes_ = 0;
    }
    // Released after the lock is gone, so whatever the exporter does on its last release does not
    // hold up the streaming threads.
    if (before) before->Release();
    return S_OK;
  }
  HRESULT GetWrittenCounts(LONGLONG* frames, LONGLONG* samples) override {
    if (frames) *frames = frames_.load();
    if (samples) *samples = samples_.load();
    return S_OK;
  }
  HRESULT GetVideoBytes(LONGLONG* bytes, DWORD) override {
    if (!bytes) return E_POINTER;
    *bytes = bytes_.load();
    return S_OK;
  }
  HRESULT AddVideoSubtype(GUID subtype) override {
    std::lock_guard<std::mutex> guard(types_);
    // The ninth subtype is refused and the first eight stay in force.
    if (subtypes_.size() >= kMaxAcceptedSubtypes) return E_OUTOFMEMORY;
    subtypes_.push_back(subtype);
    return S_OK;
  }

  // --- IJXStatus: the status callback's registration ---
  HRESULT GetStatusData(void*, DWORD* size, DWORD) override {
    if (size) size[0] = size[1] = 0;
    return E_NOTIMPL;
  }
  HRESULT SetStatusData(const void*, DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT SetStatusRecord(void* record) override {
    if (!record) return E_POINTER;
    ExportStatusRecord copy;
    std::memcpy(&copy, record, sizeof copy);
    callback_ = copy.esr_UserInterface;
    return S_OK;
  }

  // --- The pins ---
  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    if (pin == audio_)
      return type.majortype == MEDIATYPE_Audio && type.formattype == FORMAT_WaveFormatEx && type.pbFormat &&
             type.cbFormat >= 16;
    if (type.majortype != MEDIATYPE_Video || !type.pbFormat) return false;
    if (type.formattype != FORMAT_VideoInfo || type.cbFormat < sizeof(VIDEOINFOHEADER)) return false;
    std::lock_guard<std::mutex> guard(types_);
    if (subtypes_.empty()) return true;
    for (const GUID& subtype : subtypes_)
      if (subtype == type.subtype) return true;
    return false;
  }
  void OnPinConnected(CJxPin* pin) override {
    const JxMediaType type = pin->ConnectionType();
    const AM_MEDIA_TYPE& t = type.Get();
    std::lock_guard<std::mutex> guard(write_);
    if (pin == audio_) {
      const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(t.pbFormat);
      // ReceiveSample divides by this value, so a format that gives 0 must not get through.
      blockAlign_ = wave->nBlockAlign ? wave->nBlockAlign : 1;
      return;
    }
    // The picture's header and room for its largest image, made here so
    // that the frames need no memory of their own.
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(t.pbFormat);
    // Only the plain header is kept, with its size set to match, because the image bytes follow
    // directly after it in the buffer.
    BITMAPINFOHEADER header = info->bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    // The subtype names a YUV layout even where a driver leaves the header's
    // compression at 0.
    if (t.subtype == MEDIASUBTYPE_YUY2 || t.subtype == MEDIASUBTYPE_YV12 || t.subtype == MEDIASUBTYPE_I420)
      header.biCompression = t.subtype.Data1;
    // A negative height marks a top-down picture; the sign stays in the header and only the size
    // calculation drops it.
    const LONG rows = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    DWORD image = header.biSizeImage;
    // Rows are rounded up to whole 4-byte units: 720 pixels of 16 bits give 1440 bytes a row, and
    // 576 rows give 829440.
    const DWORD least = static_cast<DWORD>(((header.biWidth * header.biBitCount + 31) / 32) * 4 * rows);
    if (image < least) image = least;
    if (t.lSampleSize > image) image = t.lSampleSize;
    header.biSizeImage = image;
    frame_.assign(sizeof header + image, 0);
    std::memcpy(frame_.data(), &header, sizeof header);
  }
  void OnPinDisconnected(CJxPin* pin) override {
    if (pin != video_) return;
    std::lock_guard<std::mutex> guard(write_);
    // An empty buffer makes ReceiveSample skip pictures until the pin connects again.
    frame_.clear();
    frame_.shrink_to_fit();
  }
  HRESULT ReceiveSample(CJxPin* pin, IMediaSample* sample) override {
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data)) || !data) return S_OK;
    const LONG length = sample->GetActualDataLength();
    if (length <= 0) return S_OK;
    std::lock_guard<std::mutex> guard(write_);
    if (!exporter_) return S_OK;
    DWORD written = 0;
    if (pin == audio_) {
      // Bytes become sample blocks: 4096 bytes at a block size of 4 are 1024, and an incomplete
      // block at the end is not counted.
      const DWORD count = static_cast<DWORD>(length) / blockAlign_;
      if (SUCCEEDED(exporter_->WriteAudioBuffer(EXPORT_UNIT_SAMPLES, samples_.load(), data, count, &written, 0)))
        samples_ += count;
      return S_OK;
    }
    if (frame_.size() <= sizeof(BITMAPINFOHEADER)) return S_OK;
    const size_t room = frame_.size() - sizeof(BITMAPINFOHEADER);
    // The copy is limited to the room set aside at connection, so a longer picture is cut off.
    std::memcpy(frame_.data() + sizeof(BITMAPINFOHEADER), data, std::min(room, static_cast<size_t>(length)));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(frame_.data());
    // The frame number advances only on success, so after a failed write the next picture is
    // offered under the same number.
    if (SUCCEEDED(exporter_->WriteVideoFrame(EXPORT_UNIT_FRAMES, frames_.load(), header, &written, 0))) {
      ++frames_;
      bytes_ += written;
    }
    return S_OK;
  }

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_IJXCaptureWriterControl) {
      *object = static_cast<IJXCaptureWriterControl*>(this);
    } else if (riid == IID_IJXStatus) {
      *object = static_cast<IJXStatus*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }

 private:
  CJxPin* video_ = nullptr;
  CJxPin* audio_ = nullptr;
  std::mutex write_;  // the exporter, the picture buffer and the block size
  std::mutex types_;
  std::vector<GUID> subtypes_;
  IJXVideoExport* exporter_ = nullptr;
  std::vector<BYTE> frame_;
  // The size of a 16-bit stereo block, used until the sound pin connects.
  DWORD blockAlign_ = 4;
  IJXUserInterfaceCallback* callback_ = nullptr;
  // The counters are atomic because the control interface reads them without taking the write
  // lock.
  std::atomic<LONGLONG> frames_{0};
  std::atomic<LONGLONG> samples_{0};
  std::atomic<LONGLONG> bytes_{0};
};

HRESULT CreateCaptureWriter(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  auto* filter = new CCaptureWriter();
  const HRESULT hr = filter->CJxBaseFilter::QueryInterface(riid, object);
  // Drops the creator's reference, so after a successful query only the caller's keeps the filter
  // alive.
  filter->CJxBaseFilter::Release();
  return hr;
}

}  // namespace

void JxRegisterCaptureWriterClass() { JxRegisterComClass(CLSID_JXCaptureWriter, CreateCaptureWriter); }
