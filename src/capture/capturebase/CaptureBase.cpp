/*
 * Runs one DirectShow filter graph around one capture device. EnumerateDevices fills the device
 * list, BindDevice takes a moniker from it or from the caller and sets up filter, graph and pins,
 * SetUpMediaEvents then connects the graph's events, and Run and Stop drive it. HandleMediaEvents
 * drains the event queue, and stops and releases the graph when the bound device is lost. Filter,
 * graph and pin members are raw pointers, either null or holding one reference. Run, Stop and
 * SetVideoWindowPosition share a recursive lock.
 */
#include "capture/capturebase/CaptureBase.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "capture/common/CaptureTvServices.h"
#include "capture/common/DeviceIdentification.h"
#include "capture/common/ProgramPaths.h"
#include "core/log/Logger.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DeviceControlsPage.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "video/engine/RenderTypes.h"

namespace {

// Takes the pointer by reference so that the member itself becomes null; releasing the same member
// again then does nothing.
template <typename T>
void ReleaseAndClear(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// One list record for the moniker (one reference), or null.
JXVideoDevice* NewDeviceRecord(IMoniker* moniker) {
  // Allocated with CoTaskMemAlloc, so whoever drops a record must use CoTaskMemFree. Zeroing it
  // also keeps the name terminated, as strncpy writes at most 1022 of its 1024 bytes.
  auto* record = static_cast<JXVideoDevice*>(CoTaskMemAlloc(sizeof(JXVideoDevice)));
  if (!record) return nullptr;
  std::memset(record, 0, sizeof *record);
  record->size = kJXVideoDeviceSize;
  const std::string name = GetMonikerFriendlyName(moniker);
  std::strncpy(record->name, name.c_str(), kDeviceNameChars);
  record->kind = GetCaptureDeviceFlags(moniker);
  record->moniker = moniker;
  moniker->AddRef();
  return record;
}

// Separate enumerations can hand out different moniker objects for one device, so unequal pointers
// are compared by display name. A null on either side never matches.
bool SameMoniker(IMoniker* a, IMoniker* b) {
  if (!a || !b) return false;
  if (a == b) return true;
  return GetMonikerDisplayName(a) == GetMonikerDisplayName(b);
}

// Whether the event's object is the filter. The event's pointer is only
// compared, never called: its filter may be gone by now.
bool IsSameFilter(LONG_PTR lost, IBaseFilter* filter) {
  if (!lost || !filter) return false;
  if (lost == reinterpret_cast<LONG_PTR>(filter)) return true;
  // COM gives an object one fixed IUnknown pointer, while its IBaseFilter pointer may have another
  // address; hence the second comparison.
  JxComPtr<IUnknown> identity;
  filter->QueryInterface(IID_IUnknown, identity.ReceiveVoid());
  return identity && lost == reinterpret_cast<LONG_PTR>(identity.Get());
}

}  // namespace

// Returns string literals, which the caller must not free. Codes without a case, such as 15 and
// 30, get the default line.
const char* MediaEventText(LONG code) {
  switch (code) {
    case 1: return "MediaEvent -   All data has been rendered.\n";
    case 2: return "MediaEvent -   A user has forced the termination of a requested operation.\n";
    case 3: return "MediaEvent -   An error forced the termination of a requested operation.\n";
    case 4: return "MediaEvent -   The requested reference time occurred.\n";
    case 5: return "MediaEvent -   A repaint is required.\n";
    case 6: return "MediaEvent -   The stream has stopped, but should not have stopped.\n";
    case 7: return "MediaEvent -   The stream is still playing, but should not be playing.\n";
    case 8:
      return "MediaEvent -   At least one call to Run failed in an active filter graph. The current state of any "
             "underlying filter graph or graphs is indeterminate; they might be running, but some are almost "
             "certainly not.\n";
    case 9: return "MediaEvent -   The video palette has changed.\n";
    case 10: return "MediaEvent -   The size of the native video has changed.\n";
    case 11: return "MediaEvent -   The playback quality has changed.\n";
    case 12:
      return "MediaEvent -   The filter graph is starting to shut down. DirectShow passes this notification to any "
             "plug-in distributors that support the IMediaEventSink interface.\n";
    case 13: return "MediaEvent -   The filter graph has changed from one reference clock to another.\n";
    case 14: return "MediaEvent (DX8!) -   the previous pause request has completed.\n";
    case 16: return "MediaEvent -   The open file status is changing.\n";
    case 17: return "MediaEvent -   The buffering status is changing.\n";
    case 18: return "MediaEvent -   The video renderer is switching out of full-screen mode.\n";
    case 19: return "MediaEvent - An audio or video renderer is losing or gaining activation.\n";
    case 20: return "MediaEvent -   The current graph must be stopped and restarted.\n";
    case 21: return "MediaEvent -   The video renderer's filter is being removed or destroyed.\n";
    case 22: return "MediaEvent -   The current display mode has been changed.\n";
    case 23:
      return "MediaEvent -   One of the filters (usually a parser or file source filter) isn't receiving enough data. "
             "By default, the filter graph manager will pause all running filters, and then return to normal "
             "operation when enough data is available.\n";
    case 24: return "MediaEvent -   A filter is passing a text string to the application.\n";
    case 25: return "MediaEvent -   Pass the window handle around during pin connection.\n";
    case 26: return "MediaEvent -   The stopping reference time from an earlier call to IAMStreamControl::StopAt passed.\n";
    case 27:
      return "MediaEvent -   The starting reference time from an earlier call to IAMStreamControl::StartAt passed.\n";
    case 28: return "MediaEvent -   Notifies that a segment end has been reached.\n";
    case 29: return "MediaEvent -   Notifies that a new segment has been started.\n";
    case 31: return "MediaEvent (DX8!) -   The device has gone.\n";
    default: return "MediaEvent - no known (DShow6) EVENT!\n";
  }
}

CCaptureControllerBase::CCaptureControllerBase() = default;

CCaptureControllerBase::~CCaptureControllerBase() {
  ClearDeviceList();
  ReleaseAndClear(m_pDeviceMoniker);
  if (m_bPowerHeld) RestoreScreenSaver();
}

// Replaces the whole list, so monikers that GetDeviceInfo copied out of it lose the list's
// reference. A null count is allowed.
HRESULT CCaptureControllerBase::EnumerateDevices(int32_t* count, DWORD flags) {
  int32_t appended = 0;
  if (!m_DeviceList.empty()) ClearDeviceList();
  JxComPtr<ICreateDevEnum> devices;
  HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                devices.ReceiveVoid());
  if (SUCCEEDED(hr)) {
    // Audio inputs are listed only when flags is exactly 2; with further bits, as in 6, the video
    // inputs are listed.
    const GUID& category = flags == kEnumAppendAll ? CLSID_AudioInputDeviceCategory : CLSID_VideoInputDeviceCategory;
    JxComPtr<IEnumMoniker> monikers;
    hr = devices->CreateClassEnumerator(category, monikers.Receive(), 0);
    // An empty category gives S_FALSE and no enumerator, so the method then returns a success code
    // with a count of 0.
    if (hr == S_OK && monikers) {
      IMoniker* moniker = nullptr;
      while (monikers->Next(1, &moniker, nullptr) == S_OK) {
        JXVideoDevice* record = NewDeviceRecord(moniker);
        moniker->Release();
        if (!record) continue;
        // Each rule that applies appends the record once more; the list
        // owns it once, as its first entry.
        int32_t times = 0;
        if (flags & kEnumAppendAll) ++times;
        // The narrower flags count only together with kEnumFiltered. Flags 0x24 keep a kind of
        // 0x80 and drop one of 0x70, while flags 14 (2, 4 and 8) make times 2 for each device.
        if (flags & kEnumFiltered) {
          if ((flags & kEnumFiltered1394) && (record->kind & 0xF0) == 0x80) ++times;
          if ((flags & kEnumFilteredDisplay) && (record->kind & 0xF0) == 0x70) ++times;
          if (flags & kEnumFilteredAll) ++times;
        }
        // The list never gets this record, so its moniker reference and its memory are given up
        // here.
        if (times == 0) {
          record->moniker->Release();
          CoTaskMemFree(record);
          continue;
        }
        m_DeviceList.push_back(record);
        for (int32_t i = 1; i < times; ++i) {
          // A repeat is a block of its own with its own moniker reference, because ClearDeviceList
          // releases and frees the entries one by one.
          auto* copy = static_cast<JXVideoDevice*>(CoTaskMemAlloc(sizeof(JXVideoDevice)));
          if (!copy) break;
          std::memcpy(copy, record, sizeof *copy);
          copy->moniker->AddRef();
          m_DeviceList.push_back(copy);
        }
        appended += times;
      }
    }
  }
  if (count) *count = appended;
  return hr;
}

// The caller must set the size word beforehand. The moniker in the filled record is borrowed: no
// reference is added, so a caller that keeps it longer than the list or the binding must add one.
HRESULT CCaptureControllerBase::GetDeviceInfo(int32_t index, JXVideoDevice* device) {
  if (!device) return E_POINTER;
  if (device->size != kJXVideoDeviceSize) return E_INVALIDARG;
  // For -1 the bound device's list entry is preferred; if a later enumeration no longer has it,
  // the record is built from the held moniker. With no device bound, -1 fails the range check
  // below.
  if (index == -1 && m_pDeviceMoniker) {
    for (JXVideoDevice* entry : m_DeviceList) {
      if (SameMoniker(entry->moniker, m_pDeviceMoniker)) {
        std::memcpy(device, entry, sizeof *device);
        return S_OK;
      }
    }
    std::memset(device, 0, sizeof *device);
    device->size = kJXVideoDeviceSize;
    std::strncpy(device->name, GetMonikerFriendlyName(m_pDeviceMoniker).c_str(), kDeviceNameChars);
    device->kind = GetCaptureDeviceFlags(m_pDeviceMoniker);
    device->moniker = m_pDeviceMoniker;
    return S_OK;
  }
  if (index < 0 || index >= static_cast<int32_t>(m_DeviceList.size())) return E_FAIL;
  auto it = m_DeviceList.begin();
  std::advance(it, index);
  std::memcpy(device, *it, sizeof *device);
  return S_OK;
}

void CCaptureControllerBase::ClearDeviceList() {
  while (!m_DeviceList.empty()) {
    JXVideoDevice* record = m_DeviceList.back();
    m_DeviceList.pop_back();
    if (record->moniker) record->moniker->Release();
    CoTaskMemFree(record);
  }
}

void CCaptureControllerBase::ReleasePins() {
  ReleaseAndClear(m_pCapturePin);
  ReleaseAndClear(m_pPreviewPin);
  ReleaseAndClear(m_pInputPin);
}

HRESULT CCaptureControllerBase::BindDevice(const CaptureDeviceSelection* selection) {
  if (!selection) return E_POINTER;
  // A record of another size is refused, never read further.
  if (selection->size != kCaptureDeviceSelectionSize) return E_INVALIDARG;
  HRESULT hr = E_FAIL;
  IMoniker* moniker = nullptr;
  // A moniker from the caller goes before the index, which serves only when no moniker was given.
  if (selection->flags & kSelectByMoniker) moniker = selection->moniker;
  if (!moniker && (selection->flags & kSelectByIndex) && selection->listIndex < m_DeviceList.size()) {
    auto it = m_DeviceList.begin();
    std::advance(it, selection->listIndex);
    moniker = (*it)->moniker;
  }
  if (!moniker) return E_FAIL;
  JxComPtr<IBindCtx> context;
  CreateBindCtx(0, context.Receive());
  // BindToObject overwrites the member, so the old filter is released first.
  ReleaseAndClear(m_pCaptureFilter);
  hr = moniker->BindToObject(context.Get(), nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&m_pCaptureFilter));
  // Graph and capture builder are made on the first bind and kept for later ones until
  // ReleaseGraph. SetFiltergraph ties the builder to this graph, so that it does not work on one
  // of its own.
  if (SUCCEEDED(hr) && !m_pGraphBuilder) {
    hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                          reinterpret_cast<void**>(&m_pGraphBuilder));
    if (SUCCEEDED(hr)) {
      ReleaseAndClear(m_pCaptureGraphBuilder);
      hr = CoCreateInstance(CLSID_CaptureGraphBuilder, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder,
                            reinterpret_cast<void**>(&m_pCaptureGraphBuilder));
    }
    if (SUCCEEDED(hr)) hr = m_pCaptureGraphBuilder->SetFiltergraph(m_pGraphBuilder);
  }
  if (FAILED(hr)) return hr;
  if (!m_pMediaControl) {
    hr = m_pGraphBuilder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_pMediaControl));
    if (FAILED(hr)) return hr;
  }
  FILTER_INFO info{};
  m_pCaptureFilter->QueryFilterInfo(&info);
  // QueryFilterInfo adds a reference to the graph it reports, which is null for a filter in no
  // graph.
  if (info.pGraph) info.pGraph->Release();
  hr = m_pGraphBuilder->AddFilter(m_pCaptureFilter, info.achName[0] ? info.achName : u"Capture Device");
  if (FAILED(hr)) return hr;
  ReleasePins();
  JxComPtr<IEnumPins> pins;
  hr = m_pCaptureFilter->EnumPins(pins.Receive());
  if (FAILED(hr)) return hr;
  IPin* pin = nullptr;
  while (pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION direction = PINDIR_INPUT;
    pin->QueryDirection(&direction);
    if (direction == PINDIR_OUTPUT) {
      GUID category = GUID_NULL;
      GetPinCategory(pin, &category);
      // A later match replaces an earlier one, so the last fitting pin is kept. It gets its own
      // reference, since the one from Next is released at the end of each turn.
      if (category == PIN_CATEGORY_CAPTURE || category == KSCATEGORY_VIDEO) {
        // Without the flag, or with GUID_NULL as the type, any capture pin fits.
        const bool typeWanted = (selection->flags & kSelectNeedsMediaType) && !(selection->mediaType == GUID_NULL);
        if (!typeWanted || PinOffersMajorType(pin, selection->mediaType) == 1) {
          ReleaseAndClear(m_pCapturePin);
          m_pCapturePin = pin;
          pin->AddRef();
        }
      } else if (category == PIN_CATEGORY_PREVIEW || category == PIN_CATEGORY_VIDEOPORT) {
        ReleaseAndClear(m_pPreviewPin);
        m_pPreviewPin = pin;
        pin->AddRef();
      }
    } else {
      ReleaseAndClear(m_pInputPin);
      m_pInputPin = pin;
      pin->AddRef();
    }
    pin->Release();
  }
  if (!m_pCapturePin) return E_FAIL;
  // Held: a new enumeration frees the list's monikers while the device
  // stays bound.
  moniker->AddRef();
  // Released only after the new one was referenced, because both can be the same object when a
  // device is bound again.
  ReleaseAndClear(m_pDeviceMoniker);
  m_pDeviceMoniker = moniker;
  m_nDeviceKind = GetCaptureDeviceFlags(moniker);
  return hr == S_FALSE ? S_OK : hr;
}

// Lets go of the pins and the filter before the graph. It does not stop the graph, so a running
// one is stopped first, as HandleMediaEvents does. Null members are skipped, so it can be called
// again.
HRESULT CCaptureControllerBase::ReleaseGraph() {
  ReleasePins();
  ReleaseAndClear(m_pCaptureFilter);
  ReleaseAndClear(m_pMediaEvent);
  ReleaseAndClear(m_pMediaControl);
  ReleaseAndClear(m_pGraphBuilder);
  ReleaseAndClear(m_pCaptureGraphBuilder);
  ReleaseAndClear(m_pDeviceMoniker);
  std::memset(m_DeviceCaps, 0, sizeof m_DeviceCaps);
  return S_OK;
}

// Starts the graph unless it already runs, then waits for it to settle. The waits of up to 100,
// 500 and 5000 ms are spent under the lock, so a Stop from another thread may have to wait.
HRESULT CCaptureControllerBase::Run() {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  HRESULT hr = S_OK;
  if (m_pMediaControl) {
    OAFilterState state = State_Stopped;
    hr = m_pMediaControl->GetState(100, &state);
    if (SUCCEEDED(hr) && (state == State_Stopped || state == State_Paused)) hr = m_pMediaControl->Run();
    // VFW_S_STATE_INTERMEDIATE means the change is still under way; Run is then asked for once
    // more.
    if (m_pMediaControl->GetState(500, &state) == VFW_S_STATE_INTERMEDIATE) {
      hr = m_pMediaControl->Run();
      m_pMediaControl->GetState(5000, &state);
    }
  }
  // Also reached without a graph or after a failed start; Stop undoes it.
  DisableScreenSaver();
  return hr;
}

HRESULT CCaptureControllerBase::Stop() {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  HRESULT hr = S_OK;
  if (m_pMediaControl) {
    OAFilterState state = State_Stopped;
    hr = m_pMediaControl->GetState(100, &state);
    if (SUCCEEDED(hr) && (state == State_Running || state == State_Paused)) hr = m_pMediaControl->Stop();
    if (m_pMediaControl->GetState(1000, &state) == VFW_S_STATE_INTERMEDIATE) {
      hr = m_pMediaControl->Stop();
      // Unlike in Run, the result is that of the last state query, so a stop still under way
      // returns VFW_S_STATE_INTERMEDIATE, which is a success code.
      hr = m_pMediaControl->GetState(5000, &state);
    }
  }
  RestoreScreenSaver();
  return hr;
}

HRESULT CCaptureControllerBase::SetVideoWindowPosition() {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  if (m_pVideoOutput) {
    VideoOutputDeviceRecord record{};
    record.size = kVideoOutputRecordSize;
    record.kind = kVideoOutputRecordKind;
    record.window = m_hNotifyWnd;
    record.rect = m_rcVideo;
    const CaptureTvServices& tv = CaptureTvServiceSlot().Get();
    if (tv.isRecorderWindowActive && tv.isRecorderWindowActive() && tv.recorderPictureMode) {
      const int32_t mode = tv.recorderPictureMode();
      if (mode == 2) {
        // Cuts the rectangle to 16:9 around its middle. A width of 1600 and a height of 1200 give
        // 1600 * 0.5625 = 900 and a bar of (1200 - 900) / 2 = 150, so 900 rows stay.
        const LONG width = record.rect.right - record.rect.left;
        const LONG height = record.rect.bottom - record.rect.top;
        const LONG bar = static_cast<LONG>((height - width * 0.5625) / 2);
        record.rect.top += bar;
        record.rect.bottom -= bar;
        record.aspect = 16.0 / 9.0;
      } else if (mode == 1) {
        record.rect.top += 4;
        record.rect.bottom -= 4;
      }
    }
    // The placement interface is tried first; the video mode is asked for only when that is
    // absent, and gets the window and rectangle but not the aspect.
    JxComPtr<IJXVideoOutputPlacement> placement;
    JxComPtr<IJxVideoMode> mode;
    if (SUCCEEDED(m_pVideoOutput->QueryInterface(IID_IJXVideoOutputPlacement, placement.ReceiveVoid()))) {
      placement->SetOutputDevice(&record);
    } else if (SUCCEEDED(m_pVideoOutput->QueryInterface(IID_IJxVideoMode, mode.ReceiveVoid())) && mode) {
      // A video mode of the monitors draws into the window at the place.
      VideoModeParams place{};
      place.cbSize = VIDEOMODE_PARAMS_SIZE;
      place.dwMask = VMP_WINDOW | VMP_DEST;
      place.hWnd = record.window;
      place.rcDest = record.rect;
      mode->SetParams(&place);
    }
    // Gives the handling of EC_REPAINT back to the graph, which SetUpMediaEvents takes from it
    // when there is a window.
    if (m_pMediaEvent) m_pMediaEvent->RestoreDefaultHandling(EC_REPAINT);
  }
  return E_FAIL;
}

// The device's own page: the controls its driver lists.
HRESULT CCaptureControllerBase::ShowPropertyDialog(HWND parent) {
  // A device must be bound; a filter without IJxDeviceControls gives E_NOINTERFACE and no page.
  if (!m_pCaptureFilter || !parent || !m_pCaptureGraphBuilder) return E_FAIL;
  JxComPtr<IJxDeviceControls> controls;
  if (FAILED(m_pCaptureFilter->QueryInterface(IID_IJxDeviceControls, controls.ReceiveVoid())) || !controls)
    return E_NOINTERFACE;
  return JxShowDeviceControlsPage(parent, 10, 10, m_strDeviceName, controls.Get());
}

HRESULT CCaptureControllerBase::ShowFormatDialog(HWND parent) {
  if (!m_pCapturePin || !parent || !m_pCaptureGraphBuilder) return E_FAIL;
  // A capture pin without pages shows nothing.
  return S_OK;
}

// Needs the graph from BindDevice, and the window from SetNotifyWindow beforehand if messages are
// wanted. Without a window nothing is posted, and events are seen only when HandleMediaEvents is
// called.
HRESULT CCaptureControllerBase::SetUpMediaEvents() {
  ReleaseAndClear(m_pMediaEvent);
  if (!m_pGraphBuilder) return E_FAIL;
  HRESULT hr = m_pGraphBuilder->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&m_pMediaEvent));
  if (FAILED(hr)) return E_FAIL;
  if (m_hNotifyWnd) {
    m_pMediaEvent->CancelDefaultHandling(EC_REPAINT);
    hr = m_pMediaEvent->SetNotifyWindow(reinterpret_cast<OAHWND>(m_hNotifyWnd), WM_JX_GRAPHNOTIFY, 0);
  }
  return hr;
}

int32_t CCaptureControllerBase::HandleMediaEvents() {
  if (!m_pMediaEvent) return 0;
  LONG code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  // Takes all waiting events, as one message can stand for several. GetEvent waits up to 10 ms
  // before it reports an empty queue.
  while (m_pMediaEvent && m_pMediaEvent->GetEvent(&code, &p1, &p2, 10) == S_OK) {
    TraceLog("%s", MediaEventText(code));
    if (code == EC_ERRORABORT) {
      Stop();
    } else if (code == EC_DEVICE_LOST && p2 == 0) {
      if (IsSameFilter(p1, m_pCaptureFilter)) {
        // The parameters are freed first because ReleaseGraph drops m_pMediaEvent; for the same
        // reason the method returns at once.
        m_pMediaEvent->FreeEventParams(code, p1, p2);
        Stop();
        ReleaseGraph();
        return 1;
      }
    }
    m_pMediaEvent->FreeEventParams(code, p1, p2);
  }
  return 0;
}

// The answer is left in m_nStreamKind: 4 for a capture pin that offers DV, otherwise 0, also when
// no pin is held. The return value is S_OK either way.
HRESULT CCaptureControllerBase::CheckDVOutput() {
  m_nStreamKind = 0;
  if (m_pCapturePin && PinOffersDVSubtype(m_pCapturePin) == S_OK) m_nStreamKind = 4;
  return S_OK;
}

// Looks at the low four bits: 0x72 gives 2 and counts, 0x81 gives 1 and does not. The four bits
// above them are what EnumerateDevices filters by.
bool CCaptureControllerBase::IsVfwDevice() const {
  const DWORD kind = m_nDeviceKind & 0xF;
  return kind == 2 || kind == 3;
}

// The caller's buffer must hold kDeviceCapsSize, 64 bytes; ReleaseGraph sets the stored ones to
// zero.
HRESULT CCaptureControllerBase::GetDeviceCaps(BYTE* caps) const {
  if (!caps) return E_POINTER;
  std::memcpy(caps, m_DeviceCaps, sizeof m_DeviceCaps);
  return S_OK;
}

void CCaptureControllerBase::DisableScreenSaver() {
  // A second call must not save again: it could store the already suspended state, and
  // RestoreScreenSaver would then bring back that one.
  if (m_bPowerHeld) return;
  SuspendPowerSaving(&m_nScreenSaverState);
  m_bPowerHeld = true;
}

void CCaptureControllerBase::RestoreScreenSaver() {
  // Does nothing without an earlier DisableScreenSaver, so repeated Stop calls restore once.
  if (!m_bPowerHeld) return;
  RestorePowerSaving(m_nScreenSaverState);
  m_bPowerHeld = false;
}

int32_t CCaptureControllerBase::InitBitmapInfoHeader(BITMAPINFOHEADER* header) {
  if (!header) return 0;
  std::memset(header, 0, sizeof *header);
  header->biSize = 40;
  return 1;
}

int32_t CCaptureControllerBase::InitBitmapInfoHeader(CaptureDeviceSelection* selection) {
  if (!selection) return 0;
  std::memset(selection, 0, sizeof *selection);
  // BindDevice refuses any other size word. The flags stay 0, so the caller must still set
  // kSelectByIndex or kSelectByMoniker, or binding fails.
  selection->size = kCaptureDeviceSelectionSize;
  return 1;
}
