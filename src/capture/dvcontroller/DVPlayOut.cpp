/*
 * Adds two source filters and a DV multiplexer to the camcorder's graph, wires them through to the
 * camcorder's input pin and passes video and sound samples on to the sources. Initialize comes
 * first, then ConnectPlayOut once the stream formats are known, then the deliveries.
 * DisconnectPlayOut breaks the wiring but keeps the filters; Uninitialize removes and releases
 * them. DeviceLost reads the graph's events and remembers a loss until the next Initialize.
 */
#include "capture/dvcontroller/DVPlayOut.h"

#include <mutex>

#include "capture/dvcontroller/PlayOutFilters.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/GraphHelpers.h"

namespace {

// Clearing the pointer lets Uninitialize run again, as it does from the destructor after an
// explicit shutdown, without releasing anything twice.
template <typename T>
void ReleaseAndClear(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

}  // namespace

CDVPlayOut::CDVPlayOut(const char* name, IUnknown* outer, HRESULT* result) : CDVController(name, outer, result) {
  if (result) *result = S_OK;
}

// The graph stops first because DirectShow pins refuse to disconnect while their filter is
// running. The filters are released last, since disconnecting still needs them.
CDVPlayOut::~CDVPlayOut() {
  CCaptureControllerBase::Stop();
  DisconnectPlayOut();
  CDVPlayOut::Uninitialize();
}

HRESULT CDVPlayOut::Initialize(const JXVideoDeviceRequest* request) {
  if (!request) return E_POINTER;
  m_deviceLost = false;
  const HRESULT hr = CDVController::Initialize(request);
  // Any result other than S_OK ends here, success codes included, so the play-out filters are not
  // built in that case.
  if (hr != S_OK) return hr;
  SetGraphClockFromFilter(m_pGraphBuilder, m_pCaptureFilter);
  return BuildPlayOutFilters();
}

HRESULT CDVPlayOut::Uninitialize() {
  if (m_pGraphBuilder) {
    if (m_pMultiSource) RemoveFilterFromGraph(m_pGraphBuilder, m_pMultiSource);
    if (m_pWavSource) RemoveFilterFromGraph(m_pGraphBuilder, m_pWavSource);
    if (m_pDVMux) RemoveFilterFromGraph(m_pGraphBuilder, m_pDVMux);
  }
  ReleaseAndClear(m_pMultiSourceInput);
  ReleaseAndClear(m_pWavSourceInput);
  ReleaseAndClear(m_pMultiSource);
  ReleaseAndClear(m_pWavSource);
  ReleaseAndClear(m_pDVMux);
  // What the DV controller holds of the camcorder goes too (its filter and
  // tape interfaces); the tape is left as it is.
  ReleaseDevice();
  return S_OK;
}

// A failure part way leaves the filters made so far in their members; Uninitialize takes them out
// of the graph and releases them.
HRESULT CDVPlayOut::BuildPlayOutFilters() {
  RegisterDVPlayOutFilters();
  if (CreateAndAddFilter(m_pGraphBuilder, CLSID_RZMultiSource, &m_pMultiSource, u"RZMultiSource",
                         reinterpret_cast<void**>(&m_pMultiSourceInput), IID_IRZMultiSourceInput) != S_OK)
    return E_FAIL;
  if (CreateAndAddFilter(m_pGraphBuilder, CLSID_RZWavSource, &m_pWavSource, u"RZWavSource",
                         reinterpret_cast<void**>(&m_pWavSourceInput), IID_IRZWavSourceInput) != S_OK)
    return E_FAIL;
  if (CreateAndAddFilter(m_pGraphBuilder, CLSID_DVMux, &m_pDVMux, u"DVMux") != S_OK) return E_FAIL;
  return S_OK;
}

HRESULT CDVPlayOut::ConnectPlayOut(IDVStatusText* status, const ALLOCATOR_PROPERTIES* videoAllocator,
                                   const AM_MEDIA_TYPE* videoType, const ALLOCATOR_PROPERTIES* audioAllocator,
                                   const AM_MEDIA_TYPE* audioType) {
  if (!m_pInputPin || !m_pGraphBuilder || !m_pDVMux || !m_pMultiSource || !m_pMultiSourceInput) return E_FAIL;
  if (!videoAllocator || !videoType) return E_POINTER;
  // The source needs its format before it is connected, because the connection negotiates the
  // media type with the multiplexer.
  m_pMultiSourceInput->SetVideoFormat(videoAllocator, videoType);
  HRESULT hr = ConnectFilters(m_pGraphBuilder, m_pMultiSource, m_pDVMux, nullptr, TRUE);
  if (m_pWavSourceInput && audioAllocator && audioType) {
    // Only the media type: the sound source keeps its own allocator.
    JxMediaType copy(*audioType);
    m_pWavSourceInput->SetAudioFormat(&copy.Get());
    hr = ConnectFilters(m_pGraphBuilder, m_pWavSource, m_pDVMux, nullptr, TRUE);
  }
  if (FAILED(hr)) return hr;
  if (status) status->SetText("searching mux pin");
  IPin* output = nullptr;
  // The multiplexer's inputs may also be unconnected, for example the sound input when only video
  // goes out, so the direction is checked before the pin is joined to the camcorder.
  if (FindUnconnectedPin(m_pDVMux, &output) == S_OK && output) {
    PIN_DIRECTION direction = PINDIR_INPUT;
    output->QueryDirection(&direction);
    if (direction == PINDIR_OUTPUT) {
      if (status) status->SetText("connecting to dv device");
      hr = m_pGraphBuilder->ConnectDirect(output, m_pInputPin, nullptr);
      if (hr == S_OK && status) status->SetText("Ready.");
    }
    output->Release();
  }
  SetUpMediaEvents();
  return hr;
}

HRESULT CDVPlayOut::DeliverVideoSample(DWORD flag, IMediaSample* sample) {
  if (flag != 0 || !m_pMultiSourceInput) return E_FAIL;
  return m_pMultiSourceInput->DeliverSample(sample);
}

HRESULT CDVPlayOut::DeliverAudio(const BYTE* data, LONG frames) {
  if (!m_pWavSourceInput) return E_FAIL;
  return m_pWavSourceInput->DeliverAudio(data, frames);
}

HRESULT CDVPlayOut::DisconnectPlayOut() {
  if (!m_pGraphBuilder) return S_OK;
  // From here on DeviceLost can only repeat what it already found, as it has no event interface to
  // read.
  ReleaseAndClear(m_pMediaEvent);
  if (m_pCaptureFilter) {
    // Taking the camcorder out and back in breaks its connections.
    m_pCaptureFilter->AddRef();
    m_pGraphBuilder->RemoveFilter(m_pCaptureFilter);
    m_pGraphBuilder->AddFilter(m_pCaptureFilter, nullptr);
    m_pCaptureFilter->Release();
  }
  if (m_pMultiSource) DisconnectFilterPins(m_pGraphBuilder, m_pMultiSource);
  if (m_pWavSource) DisconnectFilterPins(m_pGraphBuilder, m_pWavSource);
  if (m_pDVMux) DisconnectFilterPins(m_pGraphBuilder, m_pDVMux);
  return S_OK;
}

// A missing multiplexer, or one that is not a CDVMuxFilter, has nothing to flush here and counts
// as success.
HRESULT CDVPlayOut::FlushMultiplexer() {
  auto* mux = dynamic_cast<CDVMuxFilter*>(m_pDVMux);
  return mux ? mux->Flush() : S_OK;
}

HRESULT CDVPlayOut::StartRecordToTape(DWORD milliseconds) {
  if (!m_pMediaControl) return E_FAIL;
  {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    m_pMediaControl->Pause();
  }
  // The lock is not held during the wait, so DeviceLost on another thread is not blocked for the
  // whole delay.
  SetTransportMode(kDVRecord);
  SleepMs(milliseconds);
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  m_pMediaControl->Run();
  return S_OK;
}

bool CDVPlayOut::DeviceLost() {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  if (m_deviceLost || !m_pMediaEvent || !m_pCaptureFilter) return m_deviceLost;
  JxComPtr<IUnknown> identity;
  m_pCaptureFilter->QueryInterface(IID_IUnknown, identity.ReceiveVoid());
  LONG code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  // A timeout of 0 empties the event queue without waiting. Events of other kinds are consumed
  // here too, and each one's parameters are freed.
  while (m_pMediaEvent->GetEvent(&code, &p1, &p2, 0) == S_OK) {
    // The event's pointer is only compared: its filter may be gone.
    if (code == EC_DEVICE_LOST && p2 == 0 &&
        (p1 == reinterpret_cast<LONG_PTR>(m_pCaptureFilter) || p1 == reinterpret_cast<LONG_PTR>(identity.Get())))
      m_deviceLost = true;
    m_pMediaEvent->FreeEventParams(code, p1, p2);
  }
  return m_deviceLost;
}
