/*
 * Lists video and audio capture devices in combo boxes whose item data holds either a device
 * moniker or a special value. The fill functions enumerate a category, filter the devices and hand
 * one moniker reference to each entry. Those references belong to the list from then on, and
 * ReleaseDeviceListData has to give them back before the entries are removed. The audio side first
 * collects plain values, so a caller can also use CollectAudioDevices without a list, and then
 * owns the references itself.
 */
#include "capture/capturedlg/CaptureDeviceLists.h"

#include <algorithm>

#include "capture/capturebase/CaptureBase.h"
#include "capture/common/DeviceIdentification.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "core/text/ResString.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/DShow.h"
#include "platform/mfc/Controls.h"

namespace {

// Tells a moniker pointer from the special values, -1 being an entry already released. Test a
// value with this before casting it, since the others are not addresses.
bool IsMonikerValue(LONG_PTR value) { return value != kNoSoundRecording && value != kAudioFromVideoDevice && value != -1; }

// The friendly name with the device path: what tells two devices apart.
std::string DeviceIdentity(IMoniker* moniker) {
  // Two devices of the same model can share a friendly name, so the name alone would mark both as
  // open.
  return GetMonikerFriendlyName(moniker) + GetMonikerDisplayName(moniker);
}

bool IsSoundDevice(IMoniker* moniker) {
  const std::string name = GetMonikerFriendlyName(moniker);
  // The search is case-sensitive, which is why two spellings of one word are listed.
  for (const char* refused : {"Video", "Midi", "MIDI"})
    if (name.find(refused) != std::string::npos) return false;
  return IsPcmAudioCaptureDevice(moniker);
}

}  // namespace

// The low four bits select the driver and the next four the bus: 0x91 gives " (USB - DShow)", 0x90
// gives " (USB)" and 0 an empty string. The DV flag replaces the driver word, and the network
// tuner category overrides both.
std::string FormatDeviceKind(uint32_t kind, const GUID& category, bool dv) {
  const char* bus = "";
  switch ((kind >> 4) & 0xF) {
    case 7: bus = "VGA"; break;
    case 8: bus = "1394"; break;
    case 9: bus = "USB"; break;
    default: break;
  }
  const char* driver = "";
  switch (kind & 0xF) {
    case 1: driver = "DShow"; break;
    case 2: driver = "VfW mapped"; break;
    case 3: driver = "VfW"; break;
    default: break;
  }
  if (dv) driver = "DV";
  if (IsEqualGUID(category, KSCATEGORY_BDA_NETWORK_TUNER)) driver = "BDA";
  if (!*bus && !*driver) return {};
  return std::string(" (") + bus + (*bus && *driver ? " - " : "") + driver + ")";
}

void AddDeviceEntry(CComboBox* list, const std::string& text, LONG_PTR data) {
  const int index = list->AddString(text.c_str());
  if (index >= 0) list->SetItemData(index, static_cast<DWORD_PTR>(data));
}

HRESULT FillVideoDeviceList(CComboBox* list, const GUID& category, CDirectShowController* controller, bool dvOnly) {
  if (!list) return E_POINTER;
  const std::vector<JxCaptureDevice> devices = JxListCaptureDevices(category);
  if (devices.empty()) return S_FALSE;
  const bool networkTuners = IsEqualGUID(category, KSCATEGORY_BDA_NETWORK_TUNER);
  const std::string open = controller && controller->DeviceMoniker() ? DeviceIdentity(controller->DeviceMoniker()) : "";
  for (const JxCaptureDevice& device : devices) {
    JxComPtr<IMoniker> moniker;
    // Attach takes over the new reference, so a device skipped by a continue is released
    // automatically. Detach below passes the reference to the list entry instead.
    moniker.Attach(JxCreateDeviceMoniker(device));
    if (!moniker) continue;
    // Network tuners are listed without the presence test.
    if (!networkTuners && !IsCaptureDevicePresent(moniker.Get(), nullptr)) continue;
    const uint32_t kind = GetCaptureDeviceFlags(moniker.Get());
    const bool on1394 = ((kind >> 4) & 0xF) == 8;
    if (dvOnly && !on1394) continue;
    // Splits the 1394 devices between the two kinds of list: dvOnly takes all of them, while the
    // general list leaves out those marked by the flag bits or recognised by IsDVDevice.
    if (!dvOnly && on1394 && ((kind & 0xF00) == 0x200 || IsDVDevice(moniker.Get()))) continue;
    std::string text = GetMonikerFriendlyName(moniker.Get()) + FormatDeviceKind(kind, category, dvOnly);
    if (!open.empty() && DeviceIdentity(moniker.Get()) == open) text += " *";
    AddDeviceEntry(list, text, reinterpret_cast<LONG_PTR>(moniker.Detach()));
  }
  return S_FALSE;
}

HRESULT CollectAudioDevices(std::vector<LONG_PTR>* values, CDirectShowController* controller, IMoniker* video) {
  if (!values) return E_POINTER;
  // References left from an earlier call are released first, so the vector may be reused but must
  // hold nothing except valid values.
  for (LONG_PTR value : *values)
    if (IsMonikerValue(value)) reinterpret_cast<IMoniker*>(value)->Release();
  values->clear();
  const std::string videoName = video ? GetMonikerFriendlyName(video) : "";
  for (const GUID* category : {&CLSID_AudioInputDeviceCategory, &KSCATEGORY_CAPTURE}) {
    // Added at most once, ahead of the devices; the search keeps the second category from adding
    // it again.
    if (controller && video && controller->VideoDeviceHasAudioPin() &&
        std::find(values->begin(), values->end(), kAudioFromVideoDevice) == values->end())
      values->push_back(kAudioFromVideoDevice);
    // A device the other category listed already is left out.
    std::vector<std::string> before;
    // The names are taken before this category is read, so two equally named devices within one
    // category both stay.
    for (LONG_PTR value : *values)
      if (IsMonikerValue(value)) before.push_back(GetMonikerFriendlyName(reinterpret_cast<IMoniker*>(value)));
    for (const JxCaptureDevice& device : JxListCaptureDevices(*category)) {
      JxComPtr<IMoniker> moniker;
      moniker.Attach(JxCreateDeviceMoniker(device));
      if (!moniker || !IsCaptureDevicePresent(moniker.Get(), nullptr) || !IsSoundDevice(moniker.Get())) continue;
      const std::string name = GetMonikerFriendlyName(moniker.Get());
      // A sound device with the same name as the chosen video device is not listed separately.
      if (video && name == videoName) continue;
      if (std::find(before.begin(), before.end(), name) != before.end()) continue;
      values->push_back(reinterpret_cast<LONG_PTR>(moniker.Detach()));
    }
  }
  values->push_back(kNoSoundRecording);
  return S_OK;
}

HRESULT FillAudioDeviceList(CComboBox* list, CDirectShowController* controller, IMoniker* video) {
  if (!list) return E_POINTER;
  std::vector<LONG_PTR> values;
  const HRESULT hr = CollectAudioDevices(&values, controller, video);
  if (FAILED(hr)) return hr;
  for (LONG_PTR value : values) {
    std::string text;
    if (value == kNoSoundRecording)
      text = GetResStringOrDefault(3268, "No Recording");
    else if (value == kAudioFromVideoDevice)
      text = video ? GetMonikerFriendlyName(video) : "";
    else
      text = GetMonikerFriendlyName(reinterpret_cast<IMoniker*>(value));
    // The vector holds plain numbers and releases nothing when it goes out of scope, so the
    // references pass to the list here.
    AddDeviceEntry(list, text, value);
  }
  return S_OK;
}

HRESULT ReleaseDeviceListData(CComboBox* list) {
  if (!list || !list->GetSafeHwnd()) return E_FAIL;
  for (int i = list->GetCount() - 1; i >= 0; --i) {
    const auto value = static_cast<LONG_PTR>(list->GetItemData(i));
    if (!IsMonikerValue(value)) continue;
    reinterpret_cast<IMoniker*>(value)->Release();
    // Overwriting the pointer makes a second call harmless, as the entry is then skipped. The
    // entry and its text remain in the list.
    list->SetItemData(i, static_cast<DWORD_PTR>(-1));
  }
  return S_OK;
}
