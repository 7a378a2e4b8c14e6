// The stock filters: smart tee, infinite tee, null renderer, sample grabber
// and the video converter intelligent connect uses.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <mutex>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "platform/media/dshow/GraphKitClasses.h"
#include "platform/media/dshow/Mpeg2Demultiplexer.h"

namespace {

// QueryInterface takes the caller's reference and Release then drops the creating one, so a filter
// that lacks the asked interface is destroyed before the error is returned.
template <class Filter>
HRESULT CreateFilter(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  auto* filter = new Filter;
  const HRESULT hr = filter->QueryInterface(riid, object);
  filter->Release();
  return hr;
}

// Outputs offer the input's connection type once the input is connected.
std::vector<JxMediaType> FollowInput(CJxPin* input) {
  // An empty list means an unconnected filter offers nothing on its outputs, so the input has to
  // be connected first.
  if (!input->IsConnected()) return {};
  return {input->ConnectionType()};
}

// Passes each input sample on to the capture pin as it is, and to the preview pin as a copy
// without time stamps. Both outputs take only the type the input was connected with, since no data
// is converted.
class CSmartTee : public CJxBaseFilter {
 public:
  CSmartTee() : CJxBaseFilter(CLSID_SmartTee) {
    input_ = AddPin(PINDIR_INPUT, u"Input");
    capture_ = AddPin(PINDIR_OUTPUT, u"Capture");
    capture_->SetCategory(PIN_CATEGORY_CAPTURE);
    preview_ = AddPin(PINDIR_OUTPUT, u"Preview");
    preview_->SetCategory(PIN_CATEGORY_PREVIEW);
  }
  std::vector<JxMediaType> PinMediaTypes(const CJxPin* pin, const std::vector<JxMediaType>& own) const override {
    return pin == input_ ? own : FollowInput(input_);
  }
  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    if (pin == input_) return true;
    return input_->IsConnected() && input_->ConnectionType().Matches(type);
  }
  HRESULT ReceiveSample(CJxPin*, IMediaSample* sample) override {
    // Capture goes first and its result alone is returned, so a failing preview doesn't stop the
    // stream.
    const HRESULT hr = capture_->Deliver(sample);
    // The preview carries no time stamps, so that a late renderer shows
    // every frame rather than holding the capture back.
    if (!preview_->IsConnected()) return hr;
    // The copy of the last frame is used again once the preview let it go,
    // so that a running capture allocates nothing per frame.
    LONG length = sample->GetActualDataLength();
    // A new copy is made when there is none, when the frame outgrew it, or when the preview still
    // holds it; writing into a held one would change a frame while it is being shown. Attach takes
    // over the new sample's first reference.
    if (!copy_ || copy_->GetSize() < length || !OnlyOwner(copy_.Get())) copy_.Attach(new CJxMediaSample(length));
    BYTE *from = nullptr, *to = nullptr;
    sample->GetPointer(&from);
    copy_->GetPointer(&to);
    if (length > 0) std::memcpy(to, from, static_cast<size_t>(length));
    // A reused copy may be larger than this frame, so the length has to be set each time.
    copy_->SetActualDataLength(length);
    preview_->Deliver(copy_.Get());
    return hr;
  }
  HRESULT ReceiveEndOfStream(CJxPin*) override {
    capture_->DeliverEndOfStream();
    preview_->DeliverEndOfStream();
    return S_OK;
  }

 private:
  CJxPin* input_;
  // Whether the tee holds the only reference (AddRef answers the new count).
  static bool OnlyOwner(IMediaSample* sample) {
    const ULONG count = sample->AddRef();
    sample->Release();
    // The tee's own reference plus the one just added make 2; a count of 3 means that someone
    // downstream still keeps the sample.
    return count == 2;
  }
  CJxPin* capture_;
  CJxPin* preview_;
  JxComPtr<IMediaSample> copy_;
};

// Hands the same sample, uncopied, to every output and grows a spare output as the last free one
// is taken. Outputs follow the input's connection type.
class CInfTee : public CJxBaseFilter {
 public:
  CInfTee() : CJxBaseFilter(CLSID_InfTee) {
    input_ = AddPin(PINDIR_INPUT, u"Input");
    AddPin(PINDIR_OUTPUT, u"Output1");
  }
  std::vector<JxMediaType> PinMediaTypes(const CJxPin* pin, const std::vector<JxMediaType>& own) const override {
    return pin == input_ ? own : FollowInput(input_);
  }
  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    if (pin == input_) return true;
    return input_->IsConnected() && input_->ConnectionType().Matches(type);
  }
  // A further output appears whenever every output is connected.
  void OnPinConnected(CJxPin* pin) override {
    if (pin == input_) return;
    int outputs = 0;
    for (CJxPin* p : Pins()) {
      if (p->Direction() != PINDIR_OUTPUT) continue;
      ++outputs;
      // The pin being connected counts as taken whether or not it already reports so. With Output1
      // and Output2 present and Output1 still free, connecting Output2 adds nothing; once both are
      // taken, Output3 appears.
      if (!p->IsConnected() && p != pin) return;
    }
    const std::string name = "Output" + std::to_string(outputs + 1);
    AddPin(PINDIR_OUTPUT, std::u16string(name.begin(), name.end()));
  }
  HRESULT ReceiveSample(CJxPin*, IMediaSample* sample) override {
    // The result of each Deliver is ignored, so a branch that fails or is unconnected doesn't keep
    // the sample from the others.
    for (CJxPin* p : Pins())
      if (p->Direction() == PINDIR_OUTPUT) p->Deliver(sample);
    return S_OK;
  }
  HRESULT ReceiveEndOfStream(CJxPin*) override {
    for (CJxPin* p : Pins())
      if (p->Direction() == PINDIR_OUTPUT) p->DeliverEndOfStream();
    return S_OK;
  }

 private:
  CJxPin* input_;
};

// Ends a stream: samples are accepted and dropped without a reference being kept, so their buffers
// return to the sender at once.
class CNullRenderer : public CJxBaseFilter {
 public:
  CNullRenderer() : CJxBaseFilter(CLSID_NullRenderer) { AddPin(PINDIR_INPUT, u"In"); }
  HRESULT ReceiveSample(CJxPin*, IMediaSample*) override { return S_OK; }
  // A renderer tells the graph that its stream ended.
  HRESULT ReceiveEndOfStream(CJxPin*) override {
    NotifyEvent(EC_COMPLETE, S_OK, 0);
    return S_OK;
  }
};

// Passes samples through unchanged while letting the application look at them, by a copy kept for
// GetCurrentBuffer, by a callback, or both. lock_ guards the settings and the copy, which the
// application and the streaming thread share.
class CSampleGrabber : public CJxBaseFilter, public ISampleGrabber {
 public:
  CSampleGrabber() : CJxBaseFilter(CLSID_SampleGrabber) {
    input_ = AddPin(PINDIR_INPUT, u"Input");
    output_ = AddPin(PINDIR_OUTPUT, u"Output");
  }
  ~CSampleGrabber() override {
    // Gives back the reference that SetCallback took.
    if (callback_) callback_->Release();
  }
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  std::vector<JxMediaType> PinMediaTypes(const CJxPin* pin, const std::vector<JxMediaType>& own) const override {
    if (pin == output_) return FollowInput(input_);
    std::lock_guard<std::mutex> guard(lock_);
    // A type set by SetMediaType replaces the pin's own list, so that connecting proposes just
    // that one.
    return hasType_ ? std::vector<JxMediaType>{wanted_} : own;
  }
  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    if (pin == output_) return input_->IsConnected() && input_->ConnectionType().Matches(type);
    std::lock_guard<std::mutex> guard(lock_);
    return !hasType_ || wanted_.Matches(type);
  }
  HRESULT ReceiveSample(CJxPin*, IMediaSample* sample) override {
    ISampleGrabberCB* callback = nullptr;
    LONG which = 0;
    {
      std::lock_guard<std::mutex> guard(lock_);
      // In one-shot mode only the first sample after SetOneShot gets through; later ones reach
      // neither the buffer, the callback nor the output.
      if (oneShot_ && taken_) return S_FALSE;
      taken_ = true;
      BYTE* data = nullptr;
      sample->GetPointer(&data);
      const LONG length = sample->GetActualDataLength();
      // An empty sample leaves the previous copy in place, and assign reuses the vector's storage
      // between frames.
      if (buffer_ && data && length > 0) buffered_.assign(data, data + length);
      callback = callback_;
      // The extra reference keeps the callback alive if SetCallback replaces it during the call.
      // The call itself is made after lock_ is let go, because std::mutex isn't recursive and a
      // callback that used GetCurrentBuffer or SetCallback would otherwise block itself.
      if (callback) callback->AddRef();
      which = which_;
    }
    if (callback) {
      REFERENCE_TIME start = 0, end = 0;
      sample->GetTime(&start, &end);
      // Times are in 100 ns units, so a start of 5000000 is passed as 0.5 seconds.
      const double seconds = static_cast<double>(start) / 1e7;
      if (which == 0) {
        callback->SampleCB(seconds, sample);
      } else {
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        callback->BufferCB(seconds, data, sample->GetActualDataLength());
      }
      callback->Release();
    }
    // Runs after the callback has returned, so changes that SampleCB makes to the sample's data
    // are seen downstream.
    output_->Deliver(sample);
    return S_OK;
  }
  HRESULT ReceiveEndOfStream(CJxPin*) override {
    // With nothing connected after it the grabber is the end of the stream, and must tell the
    // graph itself that the stream is complete.
    if (output_->IsConnected()) output_->DeliverEndOfStream();
    else NotifyEvent(EC_COMPLETE, S_OK, 0);
    return S_OK;
  }

  // ISampleGrabber
  HRESULT SetOneShot(BOOL oneShot) override {
    std::lock_guard<std::mutex> guard(lock_);
    oneShot_ = oneShot != FALSE;
    // Clearing taken_ re-arms the grabber, so calling this again lets one more sample through.
    taken_ = false;
    return S_OK;
  }
  HRESULT SetMediaType(const AM_MEDIA_TYPE* type) override {
    std::lock_guard<std::mutex> guard(lock_);
    // A null type lifts the restriction. The setting is consulted when types are offered or
    // checked, so it belongs before the input is connected.
    hasType_ = type != nullptr;
    wanted_ = type ? JxMediaType(*type) : JxMediaType();
    return S_OK;
  }
  HRESULT GetConnectedMediaType(AM_MEDIA_TYPE* type) override { return input_->ConnectionMediaType(type); }
  HRESULT SetBufferSamples(BOOL buffer) override {
    std::lock_guard<std::mutex> guard(lock_);
    buffer_ = buffer != FALSE;
    return S_OK;
  }
  HRESULT GetCurrentBuffer(LONG* size, LONG* buffer) override {
    if (!size) return E_POINTER;
    std::lock_guard<std::mutex> guard(lock_);
    // Buffering that is off is told apart from buffering that has had no sample yet, which the
    // next line answers with VFW_E_WRONG_STATE.
    if (!buffer_) return E_INVALIDARG;
    if (buffered_.empty()) return VFW_E_WRONG_STATE;
    // Meant to be called twice: with a null buffer to learn the size, then with the memory. Sizes
    // are in bytes although the buffer is typed LONG. A frame may arrive between the calls, so the
    // size is checked again below.
    if (!buffer) {
      *size = static_cast<LONG>(buffered_.size());
      return S_OK;
    }
    // *size is left as the caller gave it, and nothing is copied.
    if (*size < static_cast<LONG>(buffered_.size())) return E_OUTOFMEMORY;
    std::memcpy(buffer, buffered_.data(), buffered_.size());
    *size = static_cast<LONG>(buffered_.size());
    return S_OK;
  }
  HRESULT GetCurrentSample(IMediaSample** sample) override {
    if (sample) *sample = nullptr;
    return E_NOTIMPL;
  }
  HRESULT SetCallback(ISampleGrabberCB* callback, LONG which) override {
    if (which != 0 && which != 1) return E_INVALIDARG;
    std::lock_guard<std::mutex> guard(lock_);
    // The new callback is referenced before the old one is released, so that setting the same
    // object again can't destroy it in between. A null callback just clears the old one.
    if (callback) callback->AddRef();
    if (callback_) callback_->Release();
    callback_ = callback;
    // 0 selects SampleCB, which gets the sample itself, and 1 selects BufferCB, which gets its
    // bytes.
    which_ = which;
    return S_OK;
  }

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_ISampleGrabber) {
      *object = static_cast<ISampleGrabber*>(this);
      CJxBaseFilter::AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  CJxPin* input_;
  CJxPin* output_;
  // Mutable because the const PinMediaTypes takes it too.
  mutable std::mutex lock_;
  bool hasType_ = false;
  JxMediaType wanted_;
  bool oneShot_ = false;
  bool taken_ = false;
  bool buffer_ = false;
  std::vector<BYTE> buffered_;
  ISampleGrabberCB* callback_ = nullptr;
  LONG which_ = 0;
};

// Uncompressed video from YUY2, RGB24 or RGB32 into RGB24 or RGB32, of the
// same size.
class CColourConverter : public CJxBaseFilter {
 public:
  CColourConverter() : CJxBaseFilter(CLSID_Colour) {
    input_ = AddPin(PINDIR_INPUT, u"Input");
    output_ = AddPin(PINDIR_OUTPUT, u"XForm Out");
  }
  static bool Takes(const GUID& subtype) {
    return subtype == MEDIASUBTYPE_YUY2 || subtype == MEDIASUBTYPE_RGB24 || subtype == MEDIASUBTYPE_RGB32;
  }
  static bool Gives(const GUID& subtype) { return subtype == MEDIASUBTYPE_RGB24 || subtype == MEDIASUBTYPE_RGB32; }
  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override {
    // The other methods read the format block as a VIDEOINFOHEADER without checking again, so a
    // block of another kind or a shorter one has to be refused here.
    if (!(type.majortype == MEDIATYPE_Video) || !(type.formattype == FORMAT_VideoInfo) ||
        type.cbFormat < sizeof(VIDEOINFOHEADER) || !type.pbFormat)
      return false;
    return pin == input_ ? Takes(type.subtype) : input_->IsConnected() && Gives(type.subtype);
  }
  std::vector<JxMediaType> PinMediaTypes(const CJxPin* pin, const std::vector<JxMediaType>& own) const override {
    if (pin == input_ || !input_->IsConnected()) return pin == input_ ? own : std::vector<JxMediaType>{};
    std::vector<JxMediaType> types;
    for (const GUID& subtype : {MEDIASUBTYPE_RGB24, MEDIASUBTYPE_RGB32}) {
      // Starts from a copy of the input's type, so size, frame rate and the sign of the height
      // carry over, and only the fields that depend on the pixel format are rewritten.
      JxMediaType type = input_->ConnectionType();
      AM_MEDIA_TYPE& t = type.Get();
      t.subtype = subtype;
      auto* info = reinterpret_cast<VIDEOINFOHEADER*>(t.pbFormat);
      const WORD bits = subtype == MEDIASUBTYPE_RGB24 ? 24 : 32;
      info->bmiHeader.biBitCount = bits;
      info->bmiHeader.biCompression = 0;
      // Rows are padded, so the size comes from the stride: 322 x 240 in RGB24 has rows of 968
      // bytes and 232320 in all. The height may be negative for top-down images, hence the abs.
      info->bmiHeader.biSizeImage =
          static_cast<DWORD>(Stride(info->bmiHeader.biWidth, bits) * std::abs(info->bmiHeader.biHeight));
      t.lSampleSize = info->bmiHeader.biSizeImage;
      types.push_back(type);
    }
    return types;
  }
  HRESULT ReceiveSample(CJxPin*, IMediaSample* sample) override {
    const JxMediaType in = input_->ConnectionType(), out = output_->ConnectionType();
    if (!out.Get().pbFormat || !in.Get().pbFormat) return S_FALSE;
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(in.Get().pbFormat);
    const LONG width = info->bmiHeader.biWidth, height = std::abs(info->bmiHeader.biHeight);
    const WORD outBits = out.Get().subtype == MEDIASUBTYPE_RGB24 ? 24 : 32;
    const LONG outStride = Stride(width, outBits);
    JxComPtr<IMediaSample> converted;
    converted.Attach(new CJxMediaSample(outStride * height));
    BYTE *from = nullptr, *to = nullptr;
    sample->GetPointer(&from);
    converted->GetPointer(&to);
    const GUID& sub = in.Get().subtype;
    const bool yuy2 = sub == MEDIASUBTYPE_YUY2;
    const WORD inBits = yuy2 ? 16 : sub == MEDIASUBTYPE_RGB24 ? 24 : 32;
    // YUY2 takes two bytes a pixel and its rows are read without padding, 640 bytes for a width of
    // 320; RGB rows are padded to four bytes.
    const LONG inStride = yuy2 ? width * 2 : Stride(width, inBits);
    // A sample shorter than the full picture is skipped, since the loops below would read past its
    // end.
    if (sample->GetActualDataLength() < inStride * height) return S_FALSE;
    const int outPixel = outBits / 8;
    // YUY2 rows run top-down whatever the height's sign; RGB rows of a
    // positive height bottom-up.
    const bool flip = yuy2 &&
                      reinterpret_cast<const VIDEOINFOHEADER*>(out.Get().pbFormat)->bmiHeader.biHeight > 0;
    for (LONG y = 0; y < height; ++y) {
      const BYTE* src = from + y * inStride;
      // Flipped, row 0 of a 240-row picture is written as row 239. RGB input is copied row for
      // row, its offered output types having kept the input's height sign.
      BYTE* dst = to + (flip ? height - 1 - y : y) * outStride;
      for (LONG x = 0; x < width; ++x) {
        int b = 0, g = 0, r = 0;
        if (yuy2) {
          // Two neighbouring pixels share four bytes: luma, U, luma, V. Pixel 3 uses the group at
          // byte 4 and takes its luma from pair[2].
          const BYTE* pair = src + (x / 2) * 4;
          const int luma = pair[(x % 2) * 2] - 16, u = pair[1] - 128, v = pair[3] - 128;
          // Video-range YUV to RGB in integers scaled by 256, where adding 128 rounds. Luma 235
          // with neutral chroma gives (298 * 219 + 128) >> 8 = 255, and luma 16 gives 0.
          r = (298 * luma + 409 * v + 128) >> 8;
          g = (298 * luma - 100 * u - 208 * v + 128) >> 8;
          b = (298 * luma + 516 * u + 128) >> 8;
        } else {
          const BYTE* p = src + x * (inBits / 8);
          b = p[0];
          g = p[1];
          r = p[2];
        }
        BYTE* q = dst + x * outPixel;
        // Strong colours leave the byte range: luma 235 with V at 240 makes red 434, which would
        // wrap without the clamp. The bytes are stored blue, green, red.
        q[0] = static_cast<BYTE>(std::clamp(b, 0, 255));
        q[1] = static_cast<BYTE>(std::clamp(g, 0, 255));
        q[2] = static_cast<BYTE>(std::clamp(r, 0, 255));
        if (outPixel == 4) q[3] = 0;
      }
    }
    REFERENCE_TIME start = 0, end = 0;
    // Untimed input stays untimed, rather than being stamped with zero.
    if (SUCCEEDED(sample->GetTime(&start, &end))) converted->SetTime(&start, &end);
    return output_->Deliver(converted.Get());
  }
  HRESULT ReceiveEndOfStream(CJxPin*) override { return output_->DeliverEndOfStream(); }

 private:
  // Bytes of a row rounded up to a multiple of four, as Windows bitmaps need: a width of 322 at 24
  // bits is 7728 bits, or 966 bytes, and becomes 968.
  static LONG Stride(LONG width, WORD bits) { return ((width * bits + 31) / 32) * 4; }
  CJxPin* input_;
  CJxPin* output_;
};

}  // namespace

HRESULT JxCreateSmartTee(REFIID riid, void** object) { return CreateFilter<CSmartTee>(riid, object); }
HRESULT JxCreateInfTee(REFIID riid, void** object) { return CreateFilter<CInfTee>(riid, object); }
HRESULT JxCreateNullRenderer(REFIID riid, void** object) { return CreateFilter<CNullRenderer>(riid, object); }
HRESULT JxCreateSampleGrabber(REFIID riid, void** object) { return CreateFilter<CSampleGrabber>(riid, object); }
HRESULT JxCreateColourConverter(REFIID riid, void** object) { return CreateFilter<CColourConverter>(riid, object); }

// The colour converter is the sole candidate, so a pair of pins that it can't bridge gets no other
// filter from this list.
std::vector<CLSID> JxIntermediateFilterClasses() { return {CLSID_Colour}; }

// Ties each class id to the function that creates it, so this has to run before the kit's classes
// are looked up by id. Both capture graph builder ids lead to the same function.
void JxRegisterGraphKitClasses() {
  JxRegisterComClass(CLSID_FilterGraph, JxCreateFilterGraph);
  JxRegisterComClass(CLSID_SystemClock, JxCreateSystemClockObject);
  JxRegisterComClass(CLSID_CaptureGraphBuilder, JxCreateCaptureGraphBuilder);
  JxRegisterComClass(CLSID_CaptureGraphBuilder2, JxCreateCaptureGraphBuilder);
  JxRegisterComClass(CLSID_SmartTee, JxCreateSmartTee);
  JxRegisterComClass(CLSID_InfTee, JxCreateInfTee);
  JxRegisterComClass(CLSID_NullRenderer, JxCreateNullRenderer);
  JxRegisterComClass(CLSID_SampleGrabber, JxCreateSampleGrabber);
  JxRegisterComClass(CLSID_Colour, JxCreateColourConverter);
  JxRegisterComClass(CLSID_SystemDeviceEnum, JxCreateSystemDeviceEnum);
  JxRegisterComClass(CLSID_MPEG2ProgramDemultiplexer, JxCreateProgramStreamDemultiplexer);
}
