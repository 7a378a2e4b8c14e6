/*
 * Picks a controller for a capture device by matching hardware ids in the text of its moniker's
 * display name, backed by tuner category lookups and a media type query where the id alone does
 * not decide. CreateCaptureController asks the predicates in a fixed order, the first match wins,
 * and the plain controller stands in when nothing matches or the chosen creation yields null.
 * ControllerKind later recovers the choice from the object itself. AddVemmlastCrossbar works on a
 * finished controller's graph, and GetVideoCrossbar calls it when its own search finds nothing.
 */
#include "capture/dscapturectrl/ControllerFactory.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "capture/common/CaptureTvServices.h"
#include "capture/common/DeviceIdentification.h"
#include "capture/dscapturectrl/DeviceControllers.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/dscapturectrl/Mpeg2HwEncoderController.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"

namespace {

// A null device gives an empty text, in which none of the id parts is found, so the predicates
// built on this answer false for null.
std::string UpperPath(IMoniker* device) {
  std::string path = device ? GetMonikerDisplayName(device) : std::string();
  // The lambda takes unsigned char because toupper is undefined for negative values, which a plain
  // char holds for non-ASCII bytes.
  std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::toupper(c); });
  return path;
}

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// The digital TV controller, made above capture; null without digital TV.
CDirectShowController* CreateDigitalTvController() {
  const CaptureTvServices& tv = CaptureTvServiceSlot().Get();
  if (!tv.createDigitalTvController) return nullptr;
  IUnknown* made = tv.createDigitalTvController();
  if (!made) return nullptr;
  void* controller = nullptr;
  if (FAILED(made->QueryInterface(IID_CDirectShowController, &controller)) || !controller) {
    made->Release();
    return nullptr;
  }
  // The factory's controllers start at the count 0 (their caller takes the
  // first reference): the service's reference is given up, not released.
  auto* typed = static_cast<CDirectShowController*>(controller);
  typed->DropReferenceWithoutRelease();
  return typed;
}

}  // namespace

// Compares the display name exactly as enumerated, without upper-casing, and lists the tuner
// category anew on each call.
bool IsBdaNetworkTunerDevice(IMoniker* device) {
  if (!device) return false;
  const std::string path = GetMonikerDisplayName(device);
  for (const JxCaptureDevice& tuner : JxListCaptureDevices(KSCATEGORY_BDA_NETWORK_TUNER))
    if (tuner.displayName == path) return true;
  return false;
}

bool IsKnownUsbBdaDevice(IMoniker* device) {
  const std::string p = UpperPath(device);
  return Has(p, "USB") && (Has(p, "VID_1822&PID_3202") || Has(p, "VID_13D3&PID_3202"));
}

// The last digit of the device id is left open: DEV_7133 and DEV_7134 both match.
bool IsPhilips713xDevice(IMoniker* device) { return Has(UpperPath(device), "VEN_1131&DEV_713"); }

// "0070" may stand anywhere in the path, it is not tied to the subsystem field; the vendor part
// must match as well.
bool IsHauppaugeWinPvrDevice(IMoniker* device) {
  const std::string p = UpperPath(device);
  return Has(p, "VEN_4444&DEV_0") && Has(p, "0070");
}

bool IsConexant2388xDevice(IMoniker* device) {
  const std::string p = UpperPath(device);
  return Has(p, "VEN_14F1&DEV_8800&SUBSYS_663C107D") || Has(p, "VEN_14F1&DEV_8800&SUBSYS_14020070");
}

// Either the OEM's id on interface MI_00, or a path holding both USB and AUDIO in any place.
// GetVideoCrossbar lets AddVemmlastCrossbar run just for devices that pass here.
bool IsUsbAudioCaptureDevice(IMoniker* device) {
  const std::string p = UpperPath(device);
  return (Has(p, kVemmlastAvUsbId) && Has(p, "MI_00")) || (Has(p, "USB") && Has(p, "AUDIO"));
}

bool IsVemmlastAv400Device(IMoniker* device) { return Has(UpperPath(device), kVemmlastAv400UsbId); }

// The id is tested first, so the media type query is made for this hardware alone. One pattern
// serves both queries, program stream and then transport stream.
bool IsVemmlastMpegDevice(IMoniker* device) {
  if (!IsVemmlastAv400Device(device)) return false;
  AM_MEDIA_TYPE pattern{};
  pattern.majortype = MEDIATYPE_Stream;
  pattern.subtype = MEDIASUBTYPE_MPEG2_PROGRAM;
  if (DeviceOffersMediaType(device, pattern)) return true;
  pattern.subtype = MEDIASUBTYPE_MPEG2_TRANSPORT;
  return DeviceOffersMediaType(device, pattern);
}

// Compares the device's instance with that of each listed network tuner. A null device, an empty
// instance and no match all give the empty string, which CreateCaptureController reads as "no
// digital tuner".
std::string GetBdaTunerRegistryName(IMoniker* device) {
  const std::string instance = device ? GetCaptureDeviceInstance(device) : std::string();
  if (instance.empty()) return {};
  for (const JxCaptureDevice& tuner : JxListCaptureDevices(KSCATEGORY_BDA_NETWORK_TUNER)) {
    JxComPtr<IMoniker> moniker;
    moniker.Attach(JxCreateDeviceMoniker(tuner));
    if (moniker && GetBdaTunerDeviceInstance(moniker.Get()) == instance) return instance;
  }
  return {};
}

void SetVemmlastAv400Name(std::string* name) {
  if (name) *name = "Vemmlast AV 400";
}

HRESULT AddVemmlastCrossbar(CDirectShowController* controller, IAMCrossbar** crossbar) {
  if (!crossbar) return E_POINTER;
  *crossbar = nullptr;
  // A null controller ends the same way as one without a graph: E_FAIL, with the output already
  // cleared.
  IGraphBuilder* graph = controller ? controller->Graph() : nullptr;
  ICaptureGraphBuilder* builder = controller ? controller->CaptureGraphBuilder() : nullptr;
  if (!graph || !builder) return E_FAIL;
  JxComPtr<ICreateDevEnum> devices;
  HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                devices.ReceiveVoid());
  if (FAILED(hr) || !devices) return FAILED(hr) ? hr : E_FAIL;
  JxComPtr<IEnumMoniker> monikers;
  // An empty category is reported as S_FALSE with no enumerator, which FAILED would let through,
  // hence the comparison with S_OK.
  if (devices->CreateClassEnumerator(AM_KSCATEGORY_CROSSBAR, monikers.Receive(), 0) != S_OK || !monikers)
    return E_FAIL;
  // hr still holds the success of CoCreateInstance; without this reset a list with no matching
  // name would return success and a null crossbar.
  hr = E_FAIL;
  for (;;) {
    JxComPtr<IMoniker> moniker;
    if (monikers->Next(1, moniker.Receive(), nullptr) != S_OK || !moniker) break;
    const std::string name = GetMonikerFriendlyName(moniker.Get());
    if (name.find("Vemmlast AV") == std::string::npos || name.find(", Crossbar") == std::string::npos) continue;
    // Added before (each look for the crossbar comes here again): the one
    // in the graph.
    const std::u16string title = JxWideFromUtf8(name);
    JxComPtr<IBaseFilter> filter;
    if (SUCCEEDED(graph->FindFilterByName(reinterpret_cast<LPCWSTR>(title.c_str()), filter.Receive())) && filter &&
        SUCCEEDED(builder->FindInterface(nullptr, filter.Get(), IID_IAMCrossbar, reinterpret_cast<void**>(crossbar))) &&
        *crossbar)
      return S_OK;
    *crossbar = nullptr;
    // The lookup by name may have left a filter here that gave no crossbar; it is let go before
    // BindToObject fills the same pointer.
    filter.Release();
    JxComPtr<IBindCtx> context;
    CreateBindCtx(0, context.Receive());
    if (FAILED(moniker->BindToObject(context.Get(), nullptr, IID_IBaseFilter, filter.ReceiveVoid())) || !filter)
      continue;
    // Added under the title that FindFilterByName asks for above, so that the next call finds this
    // filter instead of adding another.
    if (FAILED(graph->AddFilter(filter.Get(), reinterpret_cast<LPCWSTR>(title.c_str())))) continue;
    hr = builder->FindInterface(nullptr, filter.Get(), IID_IAMCrossbar, reinterpret_cast<void**>(crossbar));
    if (SUCCEEDED(hr) && *crossbar) return S_OK;
    *crossbar = nullptr;
    // A filter that does not answer as a crossbar must not stay, or it would linger in the graph
    // unconnected.
    RemoveFilterFromGraph(graph, filter.Get());
  }
  return hr;
}

// The order matters for cards that fit several tests. A 713x card whose instance is also
// registered as a network tuner skips the analog class; it gets the digital TV controller if its
// own path is in the tuner category, and otherwise can end with the plain one.
CDirectShowController* CreateCaptureController(IMoniker* device, int32_t recorderFlag) {
  CDirectShowController* controller = nullptr;
  HRESULT ignored = S_OK;
  if (!device) {
    controller = new (std::nothrow) CDirectShowController(nullptr, nullptr, &ignored);
  } else if (IsHauppaugeWinPvrDevice(device)) {
    controller = new (std::nothrow) CHauppaugeWinPVR(nullptr, nullptr, &ignored);
  } else if (IsPhilips713xDevice(device) && GetBdaTunerRegistryName(device).empty()) {
    controller = new (std::nothrow) CPhilips713xTuner(nullptr, nullptr, &ignored);
  } else if (IsConexant2388xDevice(device)) {
    // Shares the class of the 713x cards, so ControllerKind answers Philips713x for these too.
    controller = new (std::nothrow) CPhilips713xTuner(nullptr, nullptr, &ignored);
  } else if ((IsBdaNetworkTunerDevice(device) && !GetBdaTunerRegistryName(device).empty()) ||
             IsKnownUsbBdaDevice(device)) {
    controller = CreateDigitalTvController();
  } else if (IsVemmlastMpegDevice(device)) {
    controller = new (std::nothrow) CMPEG2HWEncoderController(nullptr, nullptr, &ignored);
  }
  // Also reached when a matching branch returned null, for instance a digital tuner while no
  // digital TV service is set.
  if (!controller) controller = new (std::nothrow) CDirectShowController(nullptr, nullptr, &ignored);
  if (controller) g_bVideoRecorderController = recorderFlag;
  return controller;
}

// A null controller fails the casts and the service test, and so counts as Plain. The digital TV
// class is not known here, therefore its service is asked to recognise the object.
CaptureControllerKind ControllerKind(CDirectShowController* controller) {
  if (dynamic_cast<CHauppaugeWinPVR*>(controller)) return CaptureControllerKind::HauppaugeWinPvr;
  if (dynamic_cast<CPhilips713xTuner*>(controller)) return CaptureControllerKind::Philips713x;
  if (dynamic_cast<CMPEG2HWEncoderController*>(controller)) return CaptureControllerKind::Mpeg2HwEncoder;
  const CaptureTvServices& tv = CaptureTvServiceSlot().Get();
  if (controller && tv.isDigitalTvController &&
      tv.isDigitalTvController(static_cast<CJXUnknown*>(controller)))
    return CaptureControllerKind::DigitalTv;
  return CaptureControllerKind::Plain;
}
