/*
 * Manages a capture controller's life, answers questions about its running graph, and selects and
 * previews the sound device. SetAudioDevice sorts the sound pins of a separate device or of the
 * video device into member fields, and BuildAudioPreview then connects one of them through the
 * statistics filter to the renderer. The level meters are attached last, because they need the
 * format of a finished connection. Filters, pins and graph are shared member pointers that each
 * own a reference, so teardown takes filters out of the graph first and releases the graph last.
 * The remaining code builds the driver text and opens the pages for tuner and crossbars.
 */
#include "monitor/videomode/CJxCaptureGraphBuilder.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/filters/DvDecoders.h"

#include <cstring>
#include <utility>
#include <vector>

#include "capture/common/DeviceIdentification.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/ControllerSlots.h"
#include "capture/dscapturectrl/SourcePages.h"
#include "capture/filters/CaptureWriter.h"
#include "capture/filters/SoundRenderer.h"
#include "core/log/Logger.h"
#include "outside/devices/v4l2/V4l2Devices.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "platform/media/dshow/GraphHelpers.h"

// The constructor below sets this back to 0, so a value meant for a new controller has to be
// written after it is constructed.
int32_t g_bVideoRecorderController = 0;

namespace {

using capturectrl::ReleaseAndClear;
using capturectrl::RemoveAndRelease;

// Looks through the pin's media types until one is sound. With needWaveFormat the type must also
// carry a WAVEFORMATEX block, which shuts out analog sound lines without a sample format. A pin
// that cannot list its types counts as silent.
bool OffersSound(IPin* pin, bool needWaveFormat) {
  JxComPtr<IEnumMediaTypes> types;
  if (FAILED(pin->EnumMediaTypes(types.Receive())) || !types) return false;
  AM_MEDIA_TYPE* type = nullptr;
  bool found = false;
  while (!found && types->Next(1, &type, nullptr) == S_OK) {
    const bool sound = type->majortype == MEDIATYPE_Audio || type->majortype == MEDIATYPE_AnalogAudio;
    found = sound && (!needWaveFormat || type->formattype == FORMAT_WaveFormatEx);
    // Next allocates both the structure and its format block, and DeleteMediaType frees both. It
    // runs for the matching type too, since found already holds the answer.
    DeleteMediaType(type);
  }
  return found;
}

// The first entry with the name wins. A missing property and an empty one look the same to the
// caller, which lets ReadDriverInfo leave out both alike.
std::string PropertyOf(const JxCaptureDevice& device, const char* name) {
  for (const auto& [key, value] : device.properties)
    if (key == name) return value;
  return {};
}

}  // namespace

// The classes are registered before any graph exists, because filters are later created by class
// id, as BuildAudioPreview does with CLSID_JXStatisticsWave.
CDirectShowController::CDirectShowController(const char* name, IUnknown* outer, HRESULT* result)
    : CJXUnknown(name, outer, nullptr) {
  if (result) *result = 0;
  g_bVideoRecorderController = 0;
  JxRegisterStatisticsClasses();
  JxRegisterFrameGrabClass();
  JxRegisterDvFilterClasses();
  JxRegisterSoundRendererClass();
}

CDirectShowController::~CDirectShowController() {
  // The last choice and the exporter's settings are there next time.
  if (CurrentPreset()) {
    SavePresetChoice();
    // Needs the live exporter, so this has to come before the exporter is released further down.
    if (m_pRecordExporter) SavePresetSettings();
  }
  Stop();
  // The writer is detached from the exporter while both still exist, so it is not left pointing at
  // an exporter that is released below.
  if (m_pCaptureWriterControl) m_pCaptureWriterControl->SetExporter(nullptr);
  ReleaseAndClear(m_pCaptureWriterControl);
  ReleaseAndClear(m_pRecordItem);
  // A virtual call in a destructor runs this class's version. A derived controller that overrides
  // Shutdown has to do its own cleanup in its own destructor.
  Shutdown();
  ReleaseAndClear(m_pRecordExporter);
  FreeCaptureCapabilities();
  FreePreviewCapabilities();
  FreeCaptureFormat(&m_CaptureFormat);
}

HRESULT CDirectShowController::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_CDirectShowController) {
    *object = this;
    // No reference is added for this id, so the caller must not release the pointer.
    return S_OK;
  }
  // Both ids give the same CJXUnknown pointer, as COM expects one stable IUnknown address per
  // object. The cast matters because the class has several bases at different addresses.
  if (riid == IID_IJXStatus || riid == IID_IUnknown) {
    *object = static_cast<CJXUnknown*>(this);
    AddRef();
    return S_OK;
  }
  // Tuner() hands out a pointer without a reference, so the one the caller will release is counted
  // on the controller.
  if (riid == IID_IJXTuner) {
    *object = Tuner();
    AddRef();
    return S_OK;
  }
  if (riid == IID_ISnapShot) {
    *object = static_cast<ISnapShot*>(this);
    AddRef();
    return S_OK;
  }
  return CJXUnknown::QueryInterface(riid, object);
}

// The order matters: the preview goes first, then the single filters, and the graph last, because
// taking a filter out needs m_pGraphBuilder.
HRESULT CDirectShowController::Shutdown() {
  TearDownPreviewGraph();
  ReleaseAndClear(VideoStatistics());
  RemoveAndRelease(m_pGraphBuilder, AudioStatistics());
  if (m_pFrameGrab) {
    // The filters are taken out through local copies, and SetGrabber gets its nulls after they
    // have left the graph.
    IBaseFilter* grab = m_pFrameGrab;
    IBaseFilter* renderer = m_pGrabRenderer;
    if (m_pGraphBuilder) {
      RemoveFilterFromGraph(m_pGraphBuilder, grab);
      if (renderer) RemoveFilterFromGraph(m_pGraphBuilder, renderer);
    }
    SetGrabber(nullptr, nullptr);
  }
  RemoveFilterStuff();
  ReleaseGraph();
  return S_OK;
}

// The record stays untouched when the filter or its control interface is missing. As nothing is
// returned, a caller that must notice this has to fill the record beforehand.
void CDirectShowController::GetVideoStatistics(CaptureStatistics* record) {
  JxComPtr<IRZStatisticsControl> control;
  if (record && VideoStatistics() &&
      SUCCEEDED(VideoStatistics()->QueryInterface(IID_IRZStatisticsControl, control.ReceiveVoid())))
    control->GetStatistics(record);
}

void CDirectShowController::GetAudioStatistics(CaptureStatistics* record) {
  JxComPtr<IRZStatisticsControl> control;
  if (record && AudioStatistics() &&
      SUCCEEDED(AudioStatistics()->QueryInterface(IID_IRZStatisticsControl, control.ReceiveVoid())))
    control->GetStatistics(record);
}

// The type is cleared even though the call fails, so a caller that ignores the result reads 0.
HRESULT CDirectShowController::GetDvbNetworkType(int32_t* type) {
  if (type) *type = 0;
  return E_FAIL;
}

// Answers 1 when the graph reports S_OK and State_Running within 100 ms. A graph still changing
// state answers VFW_S_STATE_INTERMEDIATE and counts as not running.
int32_t CDirectShowController::IsGraphRunning() {
  if (!m_pMediaEvent || !m_pMediaControl) return 0;
  OAFilterState state = State_Stopped;
  const HRESULT hr = m_pMediaControl->GetState(100, &state);
  OAFilterState settled = State_Stopped;
  // Waits without a time limit for a pending state change to end, so the caller can block here.
  // The result does not alter the answer.
  m_pMediaControl->GetState(static_cast<LONG>(INFINITE), &settled);
  return hr == S_OK && state == State_Running ? 1 : 0;
}

// The output is tested first, so without one the call returns 0 at once and does not wait for the
// graph.
int32_t CDirectShowController::IsPreviewRunning() { return m_pVideoOutput && IsGraphRunning() ? 1 : 0; }

int32_t CDirectShowController::IsAudioPreviewRunning() { return AudioRendererSlot() && IsGraphRunning() ? 1 : 0; }

int32_t CDirectShowController::IsPreviewPinConnected() {
  if (!m_pPreviewPin) return 0;
  IPin* peer = nullptr;
  const HRESULT hr = m_pPreviewPin->ConnectedTo(&peer);
  // ConnectedTo returns the peer with a reference, which is given back at once. Afterwards the
  // pointer is compared with null and not used otherwise.
  if (peer) peer->Release();
  return SUCCEEDED(hr) && hr != VFW_E_NOT_CONNECTED && peer ? 1 : 0;
}

int32_t CDirectShowController::VideoDeviceHasAudioPin() {
  if (!m_pCaptureFilter) return 0;
  JxComPtr<IEnumPins> pins;
  if (FAILED(m_pCaptureFilter->EnumPins(pins.Receive()))) return 0;
  IPin* pin = nullptr;
  int32_t found = 0;
  while (!found && pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION direction = PINDIR_INPUT;
    pin->QueryDirection(&direction);
    GUID category = GUID_NULL;
    // A pin counts when it is an output, has a readable category of capture or sound, and offers a
    // wave format. A video capture pin passes the category test and is turned away by OffersSound.
    if (direction == PINDIR_OUTPUT && SUCCEEDED(GetPinCategory(pin, &category)) &&
        (category == PIN_CATEGORY_CAPTURE || category == KSCATEGORY_AUDIO || category == KSCATEGORY_TVAUDIO) &&
        OffersSound(pin, true))
      found = 1;
    pin->Release();
  }
  return found;
}

HRESULT CDirectShowController::SetVideoOutputOptions(void* a, int32_t, int32_t, int32_t, int32_t) {
  return a ? S_OK : E_POINTER;
}

HRESULT CDirectShowController::SetVideoWindowRect(const RECT* rect) {
  if (!rect) return E_POINTER;
  m_rcVideo = *rect;
  return S_OK;
}

HRESULT CDirectShowController::SetVideoWindow(HWND window, const RECT* rect) {
  // Window and rectangle are stored together or not at all, so a failed call leaves the earlier
  // pair in place.
  if (!window || !rect) return E_FAIL;
  m_hNotifyWnd = window;
  m_rcVideo = *rect;
  return S_OK;
}

// --- The sound device ------------------------------------------------------------

HRESULT CDirectShowController::AddAudioRenderer() {
  if (!m_pGraphBuilder) return E_FAIL;
  // A renderer held from an earlier choice leaves the graph first.
  RemoveAndRelease(m_pGraphBuilder, AudioRendererSlot());
  return CreateAndAddFilter(m_pGraphBuilder, CLSID_AudioRender, &AudioRendererSlot(), u"AudioRender");
}

// Drops the earlier sound device, binds the new one, sorts its pins and ends by putting a renderer
// in the graph. The result is the renderer's: a device that cannot be bound shows as an empty
// m_strAudioDeviceName, not as an error code.
HRESULT CDirectShowController::SetAudioDevice(IMoniker* device) {
  if (!device) return E_POINTER;
  ReleaseAndClear(m_pAudioCapturePin);
  ReleaseAndClear(m_pAudioInputPin);
  ReleaseAndClear(m_pAudioPreviewPin);
  RemoveAndRelease(m_pGraphBuilder, m_pAudioCaptureFilter);
  IBaseFilter* source = nullptr;
  // The argument can be a marker number instead of a real moniker, so it is compared as an integer
  // and must not be dereferenced before this test.
  if (reinterpret_cast<LONG_PTR>(device) == kAudioFromVideoDevice) {
    if (!m_pCaptureFilter) return AddAudioRenderer();
    m_strAudioDeviceName = m_strVideoDeviceName;
    // The source is borrowed from the member field without a reference, here and in the other
    // branch, so it is not released at the end.
    source = m_pCaptureFilter;
    m_nAudioFromVideoDevice = static_cast<int32_t>(kAudioFromVideoDevice);
  } else {
    HRESULT hr = S_OK;
    // A sound device can be chosen before a video device has made a graph, so the graph and its
    // capture builder are created here when needed.
    if (!m_pGraphBuilder) {
      hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                            reinterpret_cast<void**>(&m_pGraphBuilder));
      if (SUCCEEDED(hr)) {
        ReleaseAndClear(m_pCaptureGraphBuilder);
        // The monitor's wrapper, which also takes a video mode as a sink.
        IJxCaptureGraphBuilder* builder = nullptr;
        hr = CreateCaptureGraphBuilderWrapper(&builder, nullptr);
        m_pCaptureGraphBuilder = builder;
        if (SUCCEEDED(hr)) m_pCaptureGraphBuilder->SetFiltergraph(m_pGraphBuilder);
      }
    }
    JxComPtr<IBindCtx> context;
    CreateBindCtx(0, context.Receive());
    if (SUCCEEDED(hr))
      hr = device->BindToObject(context.Get(), nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&m_pAudioCaptureFilter));
    if (SUCCEEDED(hr)) {
      if (m_pDeviceMoniker && IsUsbAudioCaptureDevice(m_pDeviceMoniker))
        m_bAudioDeviceIsKsCapture = FindSameDeviceInCategory(KSCATEGORY_CAPTURE, device) == S_OK;
      m_strAudioDeviceName = GetMonikerFriendlyName(device);
      FILTER_INFO info{};
      m_pAudioCaptureFilter->QueryFilterInfo(&info);
      // QueryFilterInfo adds a reference to the graph it reports. Without this release the graph
      // would outlive the controller.
      if (info.pGraph) info.pGraph->Release();
      // A filter without a name of its own is entered as "Audio Capture".
      hr = m_pGraphBuilder->AddFilter(m_pAudioCaptureFilter, info.achName[0] ? info.achName : u"Audio Capture");
      source = m_pAudioCaptureFilter;
    } else {
      m_strAudioDeviceName.clear();
    }
    m_nAudioFromVideoDevice = 0;
    if (FAILED(hr)) return AddAudioRenderer();
  }
  if (!m_pGraphBuilder) return AddAudioRenderer();
  if (!m_pMediaControl &&
      FAILED(m_pGraphBuilder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_pMediaControl))))
    return AddAudioRenderer();
  JxComPtr<IEnumPins> pins;
  if (source && SUCCEEDED(source->EnumPins(pins.Receive()))) {
    IPin* pin = nullptr;
    // Every pin is visited and a later match replaces an earlier one, so the last suitable pin of
    // each kind is kept.
    while (pins->Next(1, &pin, nullptr) == S_OK) {
      PIN_DIRECTION direction = PINDIR_INPUT;
      pin->QueryDirection(&direction);
      if (direction == PINDIR_OUTPUT) {
        GUID category = GUID_NULL;
        GetPinCategory(pin, &category);
        const bool sound = OffersSound(pin, true);
        // For example, an output with a wave format and PIN_CATEGORY_CAPTURE becomes the capture
        // pin, and one with PIN_CATEGORY_PREVIEW the preview pin. An output of another category is
        // passed over.
        if (sound && (category == PIN_CATEGORY_CAPTURE || category == KSCATEGORY_AUDIO ||
                      category == KSCATEGORY_TVAUDIO)) {
          ReleaseAndClear(m_pAudioCapturePin);
          m_pAudioCapturePin = pin;
          // The field gets a reference of its own, because the enumerator's is released at the end
          // of each round.
          pin->AddRef();
        }
        if (sound && (category == PIN_CATEGORY_PREVIEW || category == PIN_CATEGORY_VIDEOPORT)) {
          ReleaseAndClear(m_pAudioPreviewPin);
          m_pAudioPreviewPin = pin;
          pin->AddRef();
        }
      } else if (OffersSound(pin, false)) {
        // Input pins are accepted without a wave format, so analog sound inputs are found as well.
        ReleaseAndClear(m_pAudioInputPin);
        m_pAudioInputPin = pin;
        pin->AddRef();
      }
      pin->Release();
    }
  }
  return AddAudioRenderer();
}

// Builds the chain from source through statistics filter to renderer. SetAudioDevice must have
// found a pin or a sound filter before; with sound from the video device there is no separate
// filter, so a pin is required.
HRESULT CDirectShowController::BuildAudioPreview() {
  if (!m_pAudioCapturePin && !m_pAudioPreviewPin && !m_pAudioCaptureFilter) return E_FAIL;
  if (!m_pGraphBuilder) return E_FAIL;
  RemoveAndRelease(m_pGraphBuilder, AudioStatistics());
  HRESULT hr = CreateAndAddFilter(m_pGraphBuilder, CLSID_JXStatisticsWave, &AudioStatistics(), u"Statistics WAVE");
  if (FAILED(hr)) return E_FAIL;
  JxComPtr<IPin> source;
  // The capture pin is preferred, then the preview pin. With neither, a free pin of the sound
  // filter is taken.
  if (m_pAudioCapturePin) source = JxComPtr<IPin>(m_pAudioCapturePin);
  else if (m_pAudioPreviewPin) source = JxComPtr<IPin>(m_pAudioPreviewPin);
  else FindUnconnectedPin(m_pAudioCaptureFilter, source.Receive());
  JxComPtr<IPin> input;
  FindInputPin(AudioStatistics(), input.Receive(), TRUE);
  hr = E_FAIL;
  if (source && input) {
    // The direct connection adds no other filters. When the formats do not meet, Connect may put
    // converters between the two pins.
    hr = m_pGraphBuilder->ConnectDirect(source.Get(), input.Get(), nullptr);
    if (FAILED(hr)) hr = m_pGraphBuilder->Connect(source.Get(), input.Get());
  }
  // As a last attempt the whole sound filter is connected, which is not tied to the pin chosen
  // above.
  if (FAILED(hr) && m_pAudioCaptureFilter)
    hr = ConnectFilters(m_pGraphBuilder, m_pAudioCaptureFilter, AudioStatistics(), nullptr, TRUE);
  if (!AudioRendererSlot()) AddAudioRenderer();
  if (AudioRendererSlot()) hr = ConnectFilters(m_pGraphBuilder, AudioStatistics(), AudioRendererSlot(), nullptr, TRUE);
  // The level meters: the writer takes the sound branch's buffers.
  AttachPeakSink();
  // S_FALSE (1) becomes S_OK for callers that compare with S_OK; other codes pass unchanged.
  return hr == 1 ? S_OK : hr;
}

// Has to run after the statistics filter's input is connected, because the meters take their
// format from that connection. Without one it returns quietly and the preview plays without
// meters.
void CDirectShowController::AttachPeakSink() {
  JxComPtr<IPin> input;
  FindInputPin(AudioStatistics(), input.Receive(), FALSE);
  AM_MEDIA_TYPE type{};
  if (!input || FAILED(input->ConnectionMediaType(&type))) return;
  JxComPtr<IRZStatisticsControl> control;
  // The sink is set only after the writer has accepted the format with exactly S_OK, so it gets no
  // buffers it cannot read.
  if (SUCCEEDED(AudioStatistics()->QueryInterface(IID_IRZStatisticsControl, control.ReceiveVoid())) &&
      m_SubFileWriter.SetFormat(&type) == S_OK) {
    control->SetSink(&m_SubFileWriter);
    // The callback is held as an untyped pointer, so whatever was registered must really be an
    // IJXUserInterfaceCallback.
    if (m_pStatusCallback) m_SubFileWriter.SetCallback(static_cast<IJXUserInterfaceCallback*>(m_pStatusCallback));
  }
  // Frees the format block alone, as the structure itself is on the stack.
  FreeMediaType(type);
}

// --- The snapshot branch ----------------------------------------------------------

// --- Driver information, pages and filter removal ----------------------------------

void CDirectShowController::ReadDriverInfo(const std::string& deviceInstancePath) {
  // The path is kept even when no present device matches it; the driver text then stays as it was.
  m_strDeviceInstance = deviceInstancePath;
  // The device of that instance among the capture devices present now; its
  // node and udev record stand where the driver's registry entry stood.
  const JxCaptureDevice* found = nullptr;
  // The list has to stay alive to the end of the method, because found points into it.
  const std::vector<JxCaptureDevice> devices = JxListCaptureDevices(CLSID_VideoInputDeviceCategory);
  for (const JxCaptureDevice& device : devices)
    if (PropertyOf(device, "DeviceInstance") == deviceInstancePath) found = &device;
  if (!found) return;
  V4l2DriverInfo node;
  const bool hasNode = QueryV4l2Driver(PropertyOf(*found, "DEVNAME"), &node);
  const std::string provider = PropertyOf(*found, "ID_VENDOR_FROM_DATABASE");
  // What the V4L2 node reports comes first, and the udev properties stand in when the node cannot
  // be queried. Driver "abc" with version "1.2" gives "abc 1.2".
  const std::string description = hasNode ? node.card : PropertyOf(*found, "ID_V4L_PRODUCT");
  const std::string version = hasNode ? node.driver + " " + node.version : PropertyOf(*found, "ID_REVISION");
  const std::string date = PropertyOf(*found, "ID_DATE");
  const size_t lastBackslash = m_strDeviceInstance.rfind('\\');
  // Cuts off the last part of the path: "USB\X\7" gives "USB\X". A path without a backslash gives
  // an empty string, which is skipped below.
  const std::string device = m_strDeviceInstance.substr(0, lastBackslash == std::string::npos ? 0 : lastBackslash);
  // Only the facts the device gives, one a line: a driver without a version
  // or date shows no lone separator and no empty lines in the box.
  const std::string released = !version.empty() && !date.empty() ? version + ", " + date : version + date;
  std::string text;
  for (const std::string* line : {&provider, &description, &released, &device}) {
    if (line->empty()) continue;
    // The line break is put before each line except the first, so the text has none at its start
    // or end.
    if (!text.empty()) text += "\n";
    text += *line;
  }
  m_strDriverInfo += text;
}

DWORD CDirectShowController::PropertyPageFlags() const {
  DWORD flags = 0;
  // The flags are the first word of the capability block. Copying the bytes reads them without
  // relying on the block's type or alignment.
  std::memcpy(&flags, m_DeviceCaps, sizeof flags);
  return flags;
}

// Collects the flags afresh, so pages of an earlier device disappear. A device with controls, a
// video crossbar and a tuner gives 1 + 4 + 16 = 21. Without a capture filter or graph builder it
// returns 0 and leaves the old flags standing.
int32_t CDirectShowController::UpdatePropertyPageFlags() {
  if (!m_pCaptureFilter || !m_pCaptureGraphBuilder) return 0;
  // Every crossbar and tuner has the page of its own kind; a device whose
  // driver lists controls has the page of its filter.
  DWORD flags = 0;
  JxComPtr<IJxDeviceControls> controls;
  LONG count = 0;
  // Offering the interface is not enough: a driver that lists no controls gets no filter page.
  if (SUCCEEDED(m_pCaptureFilter->QueryInterface(IID_IJxDeviceControls, controls.ReceiveVoid())) && controls &&
      SUCCEEDED(controls->GetControlCount(&count)) && count > 0)
    flags |= kPagesFilter;
  if (!IsVfwDevice()) {
    JxComPtr<IAMCrossbar> video;
    // Attach takes over the reference that the getter returned, so it is released on leaving the
    // scope.
    video.Attach(GetVideoCrossbar());
    if (video) flags |= kPagesCrossbar;
  }
  JxComPtr<IAMCrossbar> audio;
  audio.Attach(GetAudioCrossbar());
  if (audio) flags |= kPagesSecondCrossbar;
  JxComPtr<IAMTVTuner> tuner;
  tuner.Attach(GetTVTuner());
  if (tuner) flags |= kPagesTuner;
  std::memcpy(m_DeviceCaps, &flags, sizeof flags);
  return 1;
}

HRESULT CDirectShowController::ShowTunerPage(HWND parent) {
  if (!m_pCaptureFilter || !m_pCaptureGraphBuilder || !parent) return E_FAIL;
  JxComPtr<IAMTVTuner> tuner;
  tuner.Attach(GetTVTuner());
  // E_NOINTERFACE tells the caller that the device has no tuner, while E_FAIL above means that
  // device or parent window is missing.
  if (!tuner) return E_NOINTERFACE;
  return ShowTunerSettingsPage(parent, 10, 10, m_strDeviceName, tuner.Get());
}

HRESULT CDirectShowController::ShowVideoSourcePage(HWND parent) {
  if (!m_pCaptureFilter || !m_pCaptureGraphBuilder || !parent) return E_FAIL;
  // Video for Windows' own source dialog has no counterpart here.
  if (IsVfwDevice()) return E_NOINTERFACE;
  JxComPtr<IAMCrossbar> crossbar;
  crossbar.Attach(GetVideoCrossbar());
  if (!crossbar) return E_NOINTERFACE;
  return ShowCrossbarPage(parent, 10, 10, m_strDeviceName, crossbar.Get());
}

// Works like the video source page but on the sound crossbar, and does not ask whether the device
// is a Video for Windows one.
HRESULT CDirectShowController::ShowAudioSourcePage(HWND parent) {
  if (!m_pCaptureFilter || !m_pCaptureGraphBuilder || !parent) return E_FAIL;
  JxComPtr<IAMCrossbar> crossbar;
  crossbar.Attach(GetAudioCrossbar());
  if (!crossbar) return E_NOINTERFACE;
  return ShowCrossbarPage(parent, 10, 10, m_strDeviceName, crossbar.Get());
}

// Takes the filters out of the graph and then gives up the references. Without a graph the
// removals are skipped and the releases still happen. The statistics filters are not handled here;
// Shutdown drops them before this call.
HRESULT CDirectShowController::RemoveFilterStuff() {
  IGraphBuilder* graph = m_pGraphBuilder;
  ReleaseAndClear(m_pObjectSlot[2]);  // the graph's video window
  if (graph) {
    // The list holds copies of the pointers, so the fields keep their references until the
    // releases below.
    for (IBaseFilter* filter : {AudioRendererSlot(), VideoSmartTee(), m_pAudioSmartTee, m_pCaptureWriter})
      if (filter) RemoveFilterFromGraph(graph, filter);
  }
  // The pins are given back before the filters they belong to leave the graph and are released.
  ReleaseAndClear(m_pAudioCapturePin);
  ReleaseAndClear(m_pAudioInputPin);
  ReleaseAndClear(m_pAudioPreviewPin);
  if (graph) {
    for (IBaseFilter* filter : {m_pAudioCaptureFilter, m_pCaptureFilter, DVCodec()})
      if (filter) RemoveFilterFromGraph(graph, filter);
  }
  // Releasing comes after both removal loops, because RemoveFilterFromGraph needs filters that are
  // still alive. ReleaseAndClear also empties the fields, so a second call finds nothing to
  // remove.
  ReleaseAndClear(m_pVideoOutput);
  ReleaseAndClear(AudioRendererSlot());
  ReleaseAndClear(VideoSmartTee());
  ReleaseAndClear(m_pAudioSmartTee);
  ReleaseAndClear(m_pCaptureWriter);
  ReleaseAndClear(m_pDroppedFrames);
  ReleaseAndClear(m_pCaptureFilter);
  ReleaseAndClear(m_pAudioCaptureFilter);
  ReleaseAndClear(DVCodec());
  return S_OK;
}
