/*
 * Supplies two DirectShow filters that carry the program's frames to a renderer. The source offers
 * the type given to SetMediaType on its output pin, and SendVideoFrame then copies a packed DIB's
 * pixels into a new sample and delivers it. The connector takes readable video types on its input
 * and passes samples through or converts them with swscale to the type its output is connected
 * with. SetMediaType has to come before the output pin is connected, because until then that pin
 * offers nothing and refuses every type. In each filter a mutex guards the stored type, and in the
 * connector also the conversion state.
 */
#include "monitor/videomode/JxVideoSourceFilter.h"

#include <algorithm>
#include <cstring>
#include <new>

extern "C" {
#include <libswscale/swscale.h>
}

#include "monitor/videomode/VideoModeKinds.h"
#include "platform/com/ComRuntime.h"

// --- The video source ----------------------------------------------------------

CJxVideoSourceFilter::CJxVideoSourceFilter() : CJxBaseFilter(CLSID_RZVideoSourceFilter) {
  output_ = AddPin(PINDIR_OUTPUT, u"Output", u"Out");
}

HRESULT CJxVideoSourceFilter::QueryOther(REFIID riid, void** object) {
  if (riid == IID_IRZVideoSource) {
    *object = static_cast<IRZVideoSource*>(this);
    // The pointer handed out counts as a new reference, which the caller has to release.
    AddRef();
    return S_OK;
  }
  return CJxBaseFilter::QueryOther(riid, object);
}

std::vector<JxMediaType> CJxVideoSourceFilter::PinMediaTypes(const CJxPin*, const std::vector<JxMediaType>&) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (!hasType_) return {};
  return {type_};
}

bool CJxVideoSourceFilter::CheckMediaType(CJxPin*, const AM_MEDIA_TYPE& type) {
  std::lock_guard<std::mutex> guard(lock_);
  // Size and row order are not compared, so the connected type may differ from type_ in both.
  // SendVideoFrame therefore measures frames against the connection's type.
  return hasType_ && type.majortype == type_.Get().majortype && type.subtype == type_.Get().subtype;
}

HRESULT CJxVideoSourceFilter::GetSampleCount(LONG* count) {
  if (!count) return E_POINTER;
  std::lock_guard<std::mutex> guard(lock_);
  *count = samples_;
  return S_OK;
}

HRESULT CJxVideoSourceFilter::SetMediaType(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  JxVideoTypeInfo info;
  // Read here just to reject types that cannot be parsed; the parsed result is not kept.
  if (!ReadVideoType(*type, &info)) return VFW_E_TYPE_NOT_ACCEPTED;
  std::lock_guard<std::mutex> guard(lock_);
  type_ = JxMediaType(*type);
  hasType_ = true;
  return S_OK;
}

HRESULT CJxVideoSourceFilter::SetFrameLayout(const LONG* layout, DWORD) {
  std::lock_guard<std::mutex> guard(lock_);
  layout_ = layout;
  return S_OK;
}

// The frame's pixels go out as they are: the mode converted them to the
// connected type already. The sample's buffer has the scaler's room behind
// the frame, so the renderers convert it without copying it first.
HRESULT CJxVideoSourceFilter::SendVideoFrame(const BITMAPINFOHEADER* frame, DWORD) {
  if (!frame) return E_POINTER;
  if (!output_->IsConnected()) return VFW_E_NOT_CONNECTED;
  JxVideoTypeInfo info;
  if (!ReadVideoType(output_->ConnectionType().Get(), &info)) return E_FAIL;
  const LONG bytes = VideoFrameBytes(info);
  // An uncompressed DIB may leave biSizeImage at zero, in which case the size is worked out from
  // its dimensions and depth.
  const LONG have = static_cast<LONG>(frame->biSizeImage ? frame->biSizeImage
                                                           : ImageSizeOf(frame->biWidth, frame->biHeight,
                                                                         frame->biBitCount));
  // The sign of biHeight is ignored, so a frame in the other row order passes this test and is
  // copied without being flipped. Too few bytes are refused because the copy below would read past
  // the frame.
  if (frame->biWidth != info.width || std::abs(frame->biHeight) != info.height || have < bytes) return E_INVALIDARG;
  CJxMediaSample* sample = new (std::nothrow) CJxMediaSample(bytes + static_cast<LONG>(kJxScalerPadding));
  if (!sample) return E_OUTOFMEMORY;
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  // The pixels are taken to start right behind the header, biSize bytes in, so the frame must have
  // no colour table or masks between them.
  std::memcpy(data, reinterpret_cast<const BYTE*>(frame) + frame->biSize, static_cast<size_t>(bytes));
  // The length covers the picture alone, so receivers do not take the padding for image data.
  sample->SetActualDataLength(bytes);
  // Delivered without holding lock_, so that downstream code can call back into this filter. The
  // Release below drops this function's own reference; a receiver that keeps the sample needs one
  // of its own.
  const HRESULT hr = output_->Deliver(sample);
  sample->Release();
  if (hr == S_OK) {
    std::lock_guard<std::mutex> guard(lock_);
    ++samples_;
  }
  // Success codes other than S_OK, such as S_FALSE, become E_FAIL, so a frame that downstream
  // declined is neither counted nor reported as sent.
  return hr == S_OK ? S_OK : (FAILED(hr) ? hr : E_FAIL);
}

// --- The connector --------------------------------------------------------------

CJxVmr9Connector::CJxVmr9Connector() : CJxBaseFilter(CLSID_VMR9Connector) {
  input_ = AddPin(PINDIR_INPUT, u"Input", u"In");
  output_ = AddPin(PINDIR_OUTPUT, u"Output", u"Out");
}

CJxVmr9Connector::~CJxVmr9Connector() {
  if (sws_) sws_freeContext(sws_);
}

HRESULT CJxVmr9Connector::QueryOther(REFIID riid, void** object) {
  if (riid == IID_IVMR9ConnectorFormat) {
    *object = static_cast<IVMR9ConnectorFormat*>(this);
    AddRef();
    return S_OK;
  }
  return CJxBaseFilter::QueryOther(riid, object);
}

std::vector<JxMediaType> CJxVmr9Connector::PinMediaTypes(const CJxPin* pin,
                                                         const std::vector<JxMediaType>& own) const {
  if (pin == input_) return own;
  std::lock_guard<std::mutex> guard(lock_);
  if (!hasType_) return {};
  return {type_};
}

bool CJxVmr9Connector::CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) {
  JxVideoTypeInfo info;
  if (!ReadVideoType(type, &info)) return false;
  if (pin == input_) return true;  // whatever the capture pin delivers
  std::lock_guard<std::mutex> guard(lock_);
  // A differing size or row order is accepted, since Reconfigure sets the scaler up for whatever
  // the output was connected with.
  return hasType_ && type.subtype == type_.Get().subtype;
}

// Rebuilds the conversion from the types of both connected pins, and returns true once samples can
// be handled. The caller must hold lock_, because the old context is freed here while
// ReceiveSample may otherwise be using it.
bool CJxVmr9Connector::Reconfigure() {
  if (sws_) sws_freeContext(sws_);
  sws_ = nullptr;
  passThrough_ = false;
  if (!input_->IsConnected() || !output_->IsConnected()) return false;
  if (!ReadVideoType(input_->ConnectionType().Get(), &in_) || !ReadVideoType(output_->ConnectionType().Get(), &out_))
    return false;
  // Row order counts too: two 720 x 576 types of the same subtype that differ in bottomUp alone
  // still go through the scaler, which turns the picture over.
  passThrough_ = in_.subtype == out_.subtype && in_.width == out_.width && in_.height == out_.height &&
                 in_.bottomUp == out_.bottomUp;
  if (passThrough_) return true;
  sws_ = sws_getContext(in_.width, in_.height, static_cast<AVPixelFormat>(JxSwsFormatOf(in_.subtype)), out_.width,
                        out_.height, static_cast<AVPixelFormat>(JxSwsFormatOf(out_.subtype)), SWS_BILINEAR, nullptr,
                        nullptr, nullptr);
  return sws_ != nullptr;
}

void CJxVmr9Connector::OnPinConnected(CJxPin*) {
  std::lock_guard<std::mutex> guard(lock_);
  // The result is ignored because false is normal when the first of the two pins connects;
  // ReceiveSample tries again when nothing is set up.
  Reconfigure();
}

HRESULT CJxVmr9Connector::ReceiveSample(CJxPin*, IMediaSample* sample) {
  // With nobody downstream the sample is dropped but reported as taken.
  if (!output_->IsConnected()) return S_OK;
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data))) return E_POINTER;
  JxComPtr<IMediaSample> out;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!passThrough_ && !sws_ && !Reconfigure()) return S_FALSE;
    if (passThrough_) {
      // Shares the incoming sample by reference; no pixels are copied.
      out = JxComPtr<IMediaSample>(sample);
    } else {
      // A sample shorter than its type demands would let the scaler read beyond the data.
      if (sample->GetActualDataLength() < VideoFrameBytes(in_)) return S_FALSE;
      const LONG bytes = VideoFrameBytes(out_);
      out.Attach(new CJxMediaSample(bytes + static_cast<LONG>(kJxScalerPadding)));
      BYTE* target = nullptr;
      out->GetPointer(&target);
      const uint8_t* inPlanes[4];
      int inStrides[4];
      // The buffer's full size is passed besides the frame's, so that room behind the pixels can
      // be taken into account. A negative size is raised to 0 first, as the cast to size_t would
      // turn it into a huge one.
      JxVideoPlanes(in_,
                    scalerInput_.Of(data, static_cast<size_t>(VideoFrameBytes(in_)),
                                    static_cast<size_t>(std::max<LONG>(sample->GetSize(), 0))),
                    inPlanes, inStrides);
      const uint8_t* outPlanes[4];
      int outStrides[4];
      JxVideoPlanes(out_, target, outPlanes, outStrides);
      // A frame the scaler refuses (a planar one a pixel wide, whose colour
      // planes have no columns) leaves the new sample unwritten: it is
      // dropped as a short one is, rather than shown as a picture.
      if (sws_scale(sws_, inPlanes, inStrides, 0, static_cast<int>(in_.height), const_cast<uint8_t**>(outPlanes),
                    outStrides) != static_cast<int>(out_.height))
        return S_FALSE;
      out->SetActualDataLength(bytes);
    }
  }
  // Delivered after lock_ is released, so a slow receiver does not block the filter's other calls.
  // Its result is not passed back to the input side.
  output_->Deliver(out.Get());
  return S_OK;
}

// Changes what the output pin offers and accepts; a running conversion is unaffected, because
// Reconfigure reads the connected types and not type_.
HRESULT CJxVmr9Connector::SetMediaType(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  JxVideoTypeInfo info;
  if (!ReadVideoType(*type, &info)) return VFW_E_TYPE_NOT_ACCEPTED;
  std::lock_guard<std::mutex> guard(lock_);
  type_ = JxMediaType(*type);
  hasType_ = true;
  return S_OK;
}

HRESULT CJxVmr9Connector::SetFrameLayout(const LONG* layout, DWORD) {
  std::lock_guard<std::mutex> guard(lock_);
  layout_ = layout;
  return S_OK;
}

namespace {

HRESULT CreateSource(REFIID riid, void** object) { return JxAnswerNewFilter(new (std::nothrow) CJxVideoSourceFilter(), riid, object); }
HRESULT CreateConnector(REFIID riid, void** object) { return JxAnswerNewFilter(new (std::nothrow) CJxVmr9Connector(), riid, object); }

}  // namespace

// Has to run before a mode creates either filter by its class id.
void JxRegisterVideoModeFilterClasses() {
  JxRegisterComClass(CLSID_RZVideoSourceFilter, CreateSource);
  JxRegisterComClass(CLSID_VMR9Connector, CreateConnector);
}
