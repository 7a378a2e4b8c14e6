/*
 * Saves one video frame as a JPEG by letting a calling thread wait for the streaming thread.
 * TakeSnapShot clears m_bFrameDone, registers with the grab filter and waits; the filter's
 * OnPassSample then calls SetFormat and OnSample, and OnSample writes the picture and wakes the
 * waiter. m_eventLock guards the done flag and the storing of the write result, while the filter's
 * own lock_ guards its one pending registration. SetGrabber has to supply the filter beforehand,
 * otherwise TakeSnapShot fails at once.
 */
#include "capture/capturebase/SnapShot.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/pictures/PictureFiles.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"

CSnapShot::CSnapShot() = default;

CSnapShot::~CSnapShot() { SetGrabber(nullptr, nullptr); }

HRESULT CSnapShot::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_ISnapShot)) {
    *object = static_cast<ISnapShot*>(this);
    // No AddRef here: the object's count is fixed, so its owner decides its lifetime.
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

void CSnapShot::SetGrabber(IBaseFilter* frameGrab, IBaseFilter* nullRenderer) {
  // New references are taken before the old ones are dropped, so passing the filter already held
  // can't destroy it in between.
  if (frameGrab) frameGrab->AddRef();
  if (nullRenderer) nullRenderer->AddRef();
  if (m_pFrameGrab) m_pFrameGrab->Release();
  if (m_pGrabRenderer) m_pGrabRenderer->Release();
  m_pFrameGrab = frameGrab;
  m_pGrabRenderer = nullRenderer;
}

HRESULT CSnapShot::SetFormat(const AM_MEDIA_TYPE* type, const VIDEOINFOHEADER* format) {
  if (!type || !format) return E_POINTER;
  m_MediaType = *type;
  m_MediaType.pbFormat = nullptr;  // the header below is the copy that counts
  m_MediaType.pUnk = nullptr;
  m_VideoFormat = *format;
  return S_OK;
}

HRESULT CSnapShot::OnSample(IMediaSample* sample) {
  HRESULT result = E_FAIL;
  BYTE* data = nullptr;
  const BITMAPINFOHEADER& header = m_VideoFormat.bmiHeader;
  const LONG length = sample ? sample->GetActualDataLength() : 0;
  if (length > 0 && SUCCEEDED(sample->GetPointer(&data)) && data && header.biWidth != 0 && header.biBitCount != 0 &&
      header.biSizeImage != 0) {
    // A packed DIB in memory: the header, then the pixels directly behind it.
    std::vector<BYTE> dib(static_cast<size_t>(length) + sizeof(BITMAPINFOHEADER));
    std::memcpy(dib.data(), &header, sizeof header);
    std::memcpy(dib.data() + sizeof header, data, static_cast<size_t>(length));
    auto* copied = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    if (copied->biSize == 0) copied->biSize = sizeof(BITMAPINFOHEADER);
    if (SaveDibAsJpegFile(copied, m_strFileName.c_str(), kSnapShotJpegQuality) == 1) result = S_OK;
  }
  {
    // A failed write also sets the flag, so the waiter wakes at once instead of running into the
    // timeout; the outcome is kept in m_lastWrite.
    std::lock_guard<std::mutex> guard(m_eventLock);
    m_lastWrite = result;
    m_bFrameDone = true;
  }
  m_event.notify_all();
  return result;
}

HRESULT CSnapShot::TakeSnapShot(const char* fileName) {
  if (!fileName) return E_POINTER;
  m_strFileName = fileName;
  {
    std::lock_guard<std::mutex> guard(m_eventLock);
    // Cleared before registering, since the frame may come before the wait starts; the wait's
    // predicate then finds the flag already set.
    m_bFrameDone = false;
  }
  if (!m_pFrameGrab) return E_FAIL;
  JxComPtr<IJXFrameGrab> grab;
  if (FAILED(m_pFrameGrab->QueryInterface(IID_IJXFrameGrab, grab.ReceiveVoid()))) return E_FAIL;
  grab->RegisterSnapShot(this);
  std::unique_lock<std::mutex> guard(m_eventLock);
  if (!m_event.wait_for(guard, std::chrono::milliseconds(kSnapShotTimeoutMs), [this] { return m_bFrameDone; })) {
    // Unlocked first so that m_eventLock isn't held while the filter takes its own lock.
    guard.unlock();
    CancelSnapShot();
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CSnapShot::CancelSnapShot() {
  if (!m_pFrameGrab) return S_OK;
  JxComPtr<IJXFrameGrab> grab;
  if (SUCCEEDED(m_pFrameGrab->QueryInterface(IID_IJXFrameGrab, grab.ReceiveVoid()))) grab->UnregisterSnapShot();
  return S_OK;
}

namespace {

// Passes 24-bit RGB video on and hands the next frame to a registered
// snapshot.
class CFrameGrabFilter : public CJxPassThroughFilter, public IJXFrameGrab {
 public:
  CFrameGrabFilter() : CJxPassThroughFilter(CLSID_JXFrameGrab) {}
  // IJXFrameGrab brings its own IUnknown methods; these three overrides send calls through it to
  // the one count in CJxBaseFilter.
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  HRESULT RegisterSnapShot(ISnapShot* snapShot) override {
    std::lock_guard<std::mutex> guard(lock_);
    // The pointer isn't counted: a second registration replaces the first, and the snapshot must
    // outlive its registration.
    snapShot_ = snapShot;
    return S_OK;
  }
  HRESULT UnregisterSnapShot() override {
    std::lock_guard<std::mutex> guard(lock_);
    snapShot_ = nullptr;
    return S_OK;
  }

 protected:
  bool AcceptsInput(const AM_MEDIA_TYPE& type) override {
    // The format size is checked here because OnPassSample copies a whole VIDEOINFOHEADER from it.
    return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_RGB24 &&
           type.formattype == FORMAT_VideoInfo && type.pbFormat && type.cbFormat >= sizeof(VIDEOINFOHEADER);
  }
  void OnPassSample(IMediaSample* sample) override {
    ISnapShot* target = nullptr;
    {
      // The grab is once: the registration ends with the frame.
      std::lock_guard<std::mutex> guard(lock_);
      target = snapShot_;
      snapShot_ = nullptr;
    }
    if (!target) return;
    const JxMediaType type = Input()->ConnectionType();
    VIDEOINFOHEADER info{};
    std::memcpy(&info, type.Get().pbFormat, sizeof info);
    // Called outside lock_, so the JPEG write doesn't hold up a register or unregister call. The
    // format goes first because OnSample builds the picture's header from it.
    target->SetFormat(&type.Get(), &info);
    target->OnSample(sample);
  }
  HRESULT QueryOther(REFIID riid, void** object) override {
    if (riid == IID_IJXFrameGrab) {
      *object = static_cast<IJXFrameGrab*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  std::mutex lock_;
  ISnapShot* snapShot_ = nullptr;
};

}  // namespace

HRESULT JxCreateFrameGrabFilter(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  auto* filter = new CFrameGrabFilter();
  const HRESULT hr = filter->CJxBaseFilter::QueryInterface(riid, object);
  // Drops the creator's reference, leaving the caller's after a successful query.
  filter->CJxBaseFilter::Release();
  return hr;
}

void JxRegisterFrameGrabClass() { JxRegisterComClass(CLSID_JXFrameGrab, JxCreateFrameGrabFilter); }
