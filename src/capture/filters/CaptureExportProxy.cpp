/*
 * Wraps an export module so that YUV pictures (YUY2, YV12, I420) reach it as 24-bit RGB, while
 * sound, other data and other picture formats pass through unchanged. InitWriter records the
 * source format and decides whether frames are converted; it has to run before the frames, because
 * WriteVideoFrame and Convert work from what it stored. Converted frames share one buffer that the
 * next frame overwrites. The wrapper holds references on the module and on its status interface,
 * if it has one, until its own last reference goes.
 */
#include "capture/filters/CaptureExportProxy.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/win/WinTypes.h"

namespace {

constexpr DWORD kFourccYuy2 = MAKEFOURCC('Y', 'U', 'Y', '2');
constexpr DWORD kFourccYv12 = MAKEFOURCC('Y', 'V', '1', '2');
constexpr DWORD kFourccI420 = MAKEFOURCC('I', '4', '2', '0');

inline BYTE Clamp(int value) { return static_cast<BYTE>(std::clamp(value, 0, 255)); }

// One pixel of studio-range BT.601 to B, G, R.
inline void ToBgr(int y, int u, int v, BYTE* out) {
  // Fixed-point arithmetic with 8 fractional bits: adding 128 before the shift rounds to nearest.
  // Black, y = 16 with u = v = 128, gives 128 >> 8 = 0; white, y = 235, gives (65262 + 128) >> 8 =
  // 255. Values beyond that range overshoot, y = 255 giving 278, hence the clamp.
  const int c = 298 * (y - 16);
  const int d = u - 128;
  const int e = v - 128;
  out[0] = Clamp((c + 516 * d + 128) >> 8);
  out[1] = Clamp((c - 100 * d - 208 * e + 128) >> 8);
  out[2] = Clamp((c + 409 * e + 128) >> 8);
}

class CCaptureExportProxy : public IJXVideoExport, public IJXStatus {
 public:
  explicit CCaptureExportProxy(IJXVideoExport* module) : module_(module) {
    module_->AddRef();
    // status_ stays null when the module has no status interface; the request itself takes the
    // reference that Release gives back.
    module_->QueryInterface(IID_IJXStatus, reinterpret_cast<void**>(&status_));
  }

  IJXVideoExport* Module() const { return module_; }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IJXVideoExport) {
      *object = static_cast<IJXVideoExport*>(this);
      AddRef();
      return S_OK;
    }
    // Offered only when the module has it too, which is why the status methods below use status_
    // without a null test.
    if (riid == IID_IJXStatus && status_) {
      *object = static_cast<IJXStatus*>(this);
      AddRef();
      return S_OK;
    }
    // The caller gets the module's own pointer here, so calls and references made through it
    // bypass this object.
    return module_->QueryInterface(riid, object);
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is kept in a local because the members are gone after the delete.
    const ULONG left = --refs_;
    if (left == 0) {
      if (status_) status_->Release();
      module_->Release();
      delete this;
    }
    return left;
  }

  HRESULT Configure(void* data, DWORD size, DWORD silent, DWORD options, void* extra) override {
    return module_->Configure(data, size, silent, options, extra);
  }
  HRESULT SetAudioFormat(const WAVEFORMATEX* format, DWORD reserved) override {
    return module_->SetAudioFormat(format, reserved);
  }
  HRESULT GetExportInfo(VideoStreamInfo* info, DWORD reserved) override {
    if (!info) return E_POINTER;
    // Read before the call, since the module may rewrite the mask; the kind is replaced only if
    // the caller asked for it.
    const DWORD wanted = info->vsi_Mask;
    const HRESULT hr = module_->GetExportInfo(info, reserved);
    if (SUCCEEDED(hr) && (wanted & VSI_KIND)) {
      info->vsi_Kind = kCaptureExportProxyKind;
      info->vsi_Mask |= VSI_KIND;
    }
    return hr;
  }
  HRESULT InitWriter(LPCSTR fileName, const BITMAPINFOHEADER* picture, LONGLONG frameCount, const WAVEFORMATEX* audio,
                     DWORD options) override {
    if (!picture) return E_POINTER;
    source_ = *picture;
    BITMAPINFOHEADER out = *picture;
    if (IsYuv(picture->biCompression)) {
      const LONG rows = picture->biHeight < 0 ? -picture->biHeight : picture->biHeight;
      out.biCompression = BI_RGB;
      out.biBitCount = 24;
      out.biHeight = -rows;  // top-down, as the device's rows come
      // Rows are padded to a multiple of 4 bytes, as a DIB requires: a width of 5 takes 15 bytes
      // and is padded to 16. Convert must use the same stride.
      out.biSizeImage = static_cast<DWORD>(((picture->biWidth * 3 + 3) & ~3) * rows);
      // Header and pixels lie in one block because the module receives a frame as a header pointer
      // with the pixels behind it.
      converted_.assign(sizeof out + out.biSizeImage, 0);
      std::memcpy(converted_.data(), &out, sizeof out);
    } else {
      // An empty buffer is the mark for passing frames through, so one left from an earlier YUV
      // capture must go.
      converted_.clear();
    }
    return module_->InitWriter(fileName, &out, frameCount, audio, options);
  }
  HRESULT EndWriting() override { return module_->EndWriting(); }
  HRESULT WriteVideoFrame(DWORD unit, LONGLONG position, const BITMAPINFOHEADER* frame, DWORD* written,
                          DWORD options) override {
    if (!frame) return E_POINTER;
    if (converted_.empty()) return module_->WriteVideoFrame(unit, position, frame, written, options);
    if (frame->biCompression != source_.biCompression || frame->biWidth != source_.biWidth) return E_INVALIDARG;
    Convert(reinterpret_cast<const BYTE*>(frame) + frame->biSize);
    return module_->WriteVideoFrame(unit, position, reinterpret_cast<const BITMAPINFOHEADER*>(converted_.data()),
                                    written, options);
  }
  HRESULT WriteAudioBuffer(DWORD unit, LONGLONG position, const void* samples, DWORD count, DWORD* written,
                           DWORD options) override {
    return module_->WriteAudioBuffer(unit, position, samples, count, written, options);
  }
  HRESULT WriteProprietaryData(DWORD unit, LONGLONG position, const void* data, DWORD size, DWORD kind) override {
    return module_->WriteProprietaryData(unit, position, data, size, kind);
  }
  HRESULT PreviewResult() override { return module_->PreviewResult(); }

  // The status requests go to the module; a request without data for a
  // preset (its number with kPresetDefaults) puts the module to its
  // defaults and then to that preset: S_FALSE when the module has none.
  HRESULT GetStatusData(void* data, DWORD* size, DWORD flags) override { return status_->GetStatusData(data, size, flags); }
  HRESULT SetStatusData(const void* data, DWORD sizeLow, DWORD sizeHigh, DWORD flags) override {
    // Requests with data, without the defaults flag or with a zero low byte go on untouched. Flags
    // of 0x100003 become two calls, 0x100000 and then 3; a failing reset is returned as it is, and
    // the preset is not tried.
    if (data || !(flags & kPresetDefaults) || !(flags & 0xFF)) return status_->SetStatusData(data, sizeLow, sizeHigh, flags);
    const HRESULT reset = status_->SetStatusData(nullptr, 0, 0, kPresetDefaults);
    if (FAILED(reset)) return reset;
    return FAILED(status_->SetStatusData(nullptr, 0, 0, flags & 0xFF)) ? S_FALSE : S_OK;
  }
  HRESULT SetStatusRecord(void* record) override { return status_->SetStatusRecord(record); }

 private:
  ~CCaptureExportProxy() = default;
  static bool IsYuv(DWORD compression) {
    return compression == kFourccYuy2 || compression == kFourccYv12 || compression == kFourccI420;
  }
  void Convert(const BYTE* in) {
    const int width = source_.biWidth;
    const int rows = source_.biHeight < 0 ? -source_.biHeight : source_.biHeight;
    const size_t stride = static_cast<size_t>((width * 3 + 3) & ~3);
    BYTE* out = converted_.data() + sizeof(BITMAPINFOHEADER);
    if (source_.biCompression == kFourccYuy2) {
      for (int y = 0; y < rows; ++y) {
        // Source rows are read without padding, and four bytes Y U Y V make two pixels that share
        // their colour.
        const BYTE* s = in + static_cast<size_t>(y) * width * 2;
        BYTE* d = out + y * stride;
        for (int x = 0; x + 1 < width; x += 2, s += 4, d += 6) {
          ToBgr(s[0], s[1], s[3], d);
          ToBgr(s[2], s[1], s[3], d + 3);
        }
      }
      return;
    }
    // Planar 4:2:0: YV12 keeps V before U, I420 U before V.
    const BYTE* luma = in;
    // For 640 x 480 the first chroma plane begins at byte 307200 and the second 76800 bytes later,
    // at 384000.
    const BYTE* first = in + static_cast<size_t>(width) * rows;
    const BYTE* second = first + static_cast<size_t>(width / 2) * (rows / 2);
    const BYTE* u = source_.biCompression == kFourccI420 ? first : second;
    const BYTE* v = source_.biCompression == kFourccI420 ? second : first;
    for (int y = 0; y < rows; ++y) {
      BYTE* d = out + y * stride;
      // Each chroma row serves two picture rows: rows 2 and 3 both read chroma row 1.
      const size_t chroma = static_cast<size_t>(y / 2) * (width / 2);
      for (int x = 0; x < width; ++x, d += 3)
        ToBgr(luma[static_cast<size_t>(y) * width + x], u[chroma + x / 2], v[chroma + x / 2], d);
    }
  }

  static constexpr DWORD kPresetDefaults = 0x100000;
  std::atomic<ULONG> refs_{1};
  IJXVideoExport* module_;
  IJXStatus* status_ = nullptr;
  BITMAPINFOHEADER source_{};
  std::vector<BYTE> converted_;
};

}  // namespace

// The wrapper takes its own reference, so the caller still owns the one it had on the module, and
// owns the new wrapper's first.
IJXVideoExport* CreateCaptureExportProxy(IJXVideoExport* module) {
  return module ? new CCaptureExportProxy(module) : nullptr;
}

// No reference is added to the returned module, so it is borrowed from the wrapper. Null or an
// exporter of another class gives null.
IJXVideoExport* CaptureExportProxyModule(IJXVideoExport* exporter) {
  auto* proxy = dynamic_cast<CCaptureExportProxy*>(exporter);
  return proxy ? proxy->Module() : nullptr;
}
