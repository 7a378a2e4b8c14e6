/*
 * Answers what a capture device is from its moniker, and makes the device's filter only where its
 * pins have to be asked. BagText reads one property at a time; the friendly name and the udev
 * record come from it, and the record is turned into the device instance. That instance, or the
 * friendly name, ties a device to its entries in other categories: AnyDeviceOf walks a category
 * while a lambda compares. The flag word joins the display name's prefix, the instance's ids and
 * the crossbar search. Nothing is cached, so each question reads the moniker again.
 */
#include "capture/common/DeviceIdentification.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <vector>

#include "outside/devices/UdevNames.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/Variant.h"
#include "platform/media/dshow/GraphHelpers.h"

namespace {

constexpr size_t kDisplayNameLimit = 1024;
constexpr size_t kFriendlyNameLimit = 260;
constexpr const char* kExcludedSoftwareDevice =
    "@device:sw:{083863F1-70DE-11D0-BD40-00A0C911CE86}\\{E82536A0-94DA-11D2-A463-00A0C95D308D}";

// Works byte by byte; the unsigned char parameter matters, as toupper is undefined for the
// negative values a plain char can hold.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

bool EqualNoCase(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

// Keeps at most limit - 1 bytes: with 260, a text of 300 bytes comes back as its first 259, and
// one of 259 stays whole. The limit must be at least 1.
std::string Cut(std::string text, size_t limit) {
  if (text.size() >= limit) text.resize(limit - 1);
  return text;
}

// A text of the moniker's property bag, empty when it has none.
std::string BagText(IMoniker* moniker, const char16_t* name) {
  if (!moniker) return {};
  JxComPtr<IPropertyBag> bag;
  if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.ReceiveVoid())) || !bag) return {};
  VARIANT value;
  VariantInit(&value);
  std::string text;
  // Only a string value counts; a number under the same name gives an empty text. The text is
  // copied out first, because VariantClear frees the string.
  if (SUCCEEDED(bag->Read(name, &value, nullptr)) && value.vt == VT_BSTR) text = JxUtf8FromBstr(value.bstrVal);
  VariantClear(&value);
  return text;
}

// What udev told of the device, as its property bag carries it.
UdevRecord UdevOf(IMoniker* moniker) {
  UdevRecord r;
  r.sysPath = BagText(moniker, u"SysPath");
  r.subsystem = BagText(moniker, u"Subsystem");
  r.bus = BagText(moniker, u"ID_BUS");
  r.vendorId = BagText(moniker, u"ID_VENDOR_ID");
  r.modelId = BagText(moniker, u"ID_MODEL_ID");
  r.interfaceNumber = BagText(moniker, u"ID_USB_INTERFACE_NUM");
  r.pciSubsystem = BagText(moniker, u"PCI_SUBSYS_ID");
  r.specifierId = BagText(moniker, u"SPECIFIER_ID");
  r.version = BagText(moniker, u"VERSION");
  return r;
}

// The prefix is compared with its case, at the start only. Software and class-manager devices
// therefore have no instance, and get no bus flags from it later.
std::string DeviceInstance(IMoniker* moniker) {
  if (GetMonikerDisplayName(moniker).rfind("@device:pnp:", 0) != 0) return {};
  const UdevRecord record = UdevOf(moniker);
  if (record.sysPath.empty()) return {};
  return Cut(DeviceInstanceOf(record), kFriendlyNameLimit);
}

// Calls test for each device of the category until it answers true; false
// when the category cannot be enumerated. Every moniker is released.
bool AnyDeviceOf(REFCLSID category, const std::function<bool(IMoniker*)>& test, int* count = nullptr) {
  // The count takes in the devices visited, the matching one included, so it is the size of the
  // category only when no test answered true. It is zeroed first and stays 0 when the enumeration
  // fails.
  if (count) *count = 0;
  JxComPtr<ICreateDevEnum> devices;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                              devices.ReceiveVoid())) ||
      !devices)
    return false;
  JxComPtr<IEnumMoniker> monikers;
  // An empty category answers S_FALSE, which is a success code, and gives no enumerator; hence the
  // comparison with S_OK instead of FAILED.
  if (devices->CreateClassEnumerator(category, monikers.Receive(), 0) != S_OK || !monikers) return false;
  IMoniker* moniker = nullptr;
  bool found = false;
  // found is tested before Next, so no further moniker is fetched after a match and left
  // unreleased. A test that wants to keep its moniker has to add a reference of its own.
  while (!found && monikers->Next(1, &moniker, nullptr) == S_OK) {
    if (count) ++*count;
    found = test(moniker);
    moniker->Release();
  }
  return found;
}

// Counts output pins of the capture category or of KSCATEGORY_VIDEO; a pin whose category cannot
// be read is left out, so previews and inputs do not speak for the device.
bool PinCountsForCapture(IPin* pin) {
  PIN_DIRECTION direction = PINDIR_INPUT;
  if (FAILED(pin->QueryDirection(&direction)) || direction != PINDIR_OUTPUT) return false;
  GUID category = GUID_NULL;
  if (GetPinCategory(pin, &category) != S_OK) return false;
  return category == PIN_CATEGORY_CAPTURE || category == KSCATEGORY_VIDEO;
}

}  // namespace

std::string GetMonikerDisplayName(IMoniker* moniker) {
  if (!moniker) return {};
  JxComPtr<IBindCtx> context;
  CreateBindCtx(0, context.Receive());
  LPOLESTR name = nullptr;
  if (FAILED(moniker->GetDisplayName(context.Get(), nullptr, &name)) || !name) return {};
  // The name is the caller's to free with CoTaskMemFree, so it is converted before that.
  std::string text = JxUtf8FromWide(name);
  CoTaskMemFree(name);
  return Cut(text, kDisplayNameLimit);
}

std::string GetMonikerFriendlyName(IMoniker* moniker) { return Cut(BagText(moniker, u"FriendlyName"), kFriendlyNameLimit); }

std::string GetCaptureDeviceInstance(IMoniker* moniker) { return DeviceInstance(moniker); }
std::string GetBdaTunerDeviceInstance(IMoniker* moniker) { return DeviceInstance(moniker); }
std::string GetCrossbarDeviceInstance(IMoniker* moniker) { return DeviceInstance(moniker); }

uint32_t GetCaptureDeviceFlags(IMoniker* moniker) {
  if (!moniker) return 0;
  const std::string display = GetMonikerDisplayName(moniker);
  const std::string upper = Upper(display);
  // Hardware is the default: whatever has neither prefix below keeps it, and so does the one
  // excluded software device.
  uint32_t flags = kDeviceKindHardware;
  if (upper.compare(0, 11, "@DEVICE:CM:") == 0) flags = kDeviceKindClassManager;
  else if (upper.compare(0, 11, "@DEVICE:SW:") == 0 && !EqualNoCase(display, kExcludedSoftwareDevice))
    flags = kDeviceKindSoftware;
  // The instance's last element is this device's own path on the system;
  // only the bus and hardware ids before it say what kind of device it is
  // (a folder named "dvd" does not make a camcorder).
  std::string instance = Upper(GetCaptureDeviceInstance(moniker));
  if (const size_t tail = instance.rfind('\\'); tail != std::string::npos) instance.erase(tail);
  // The flags share bits, so test for a whole value and not for any bit of it. An instance
  // beginning "1394\A02D" gives 1 | 0x80 | 0x280 = 0x281, and a USB device 1 | 0x90 = 0x91, which
  // also contains the 1394 bit.
  if (instance.find("DISPLAY") != std::string::npos) flags |= kDeviceFlagDisplay;
  if (instance.find("1394") != std::string::npos) flags |= kDeviceFlag1394;
  if (instance.find("A02D") != std::string::npos || instance.find("DV") != std::string::npos ||
      instance.find("AVC") != std::string::npos)
    flags |= kDeviceFlagDV;
  if (instance.find("USB") != std::string::npos) flags |= kDeviceFlagUSB;
  // This walks the whole crossbar category if nothing matches, the costliest part of the flag
  // word.
  if (DeviceHasCrossbar(moniker)) flags |= kDeviceFlagCrossbar;
  return flags;
}

// The further flags leave the low four bits alone, so the mask gives 1, 2 or 3, and 0 for a null
// moniker. The full flag word is worked out each time, crossbar search included.
uint32_t GetCaptureDeviceKind(IMoniker* moniker) { return moniker ? GetCaptureDeviceFlags(moniker) & 0xF : 0; }

bool IsCaptureDevicePresent(IMoniker* moniker, const char* knownDisplayName) {
  if (!moniker) return false;
  const std::string display = GetMonikerDisplayName(moniker);
  // A matching name settles it at once. One that differs skips the class-manager answer but still
  // goes on to the sysfs check below.
  if (knownDisplayName && *knownDisplayName) {
    if (EqualNoCase(display, knownDisplayName)) return true;
  } else if (display.compare(0, 11, "@device:cm:") == 0 || display.compare(0, 11, "@DEVICE:CM:") == 0) {
    return true;
  }
  // A bus device is there while the system has its sysfs path.
  const UdevRecord record = UdevOf(moniker);
  if (display.rfind("@device:pnp:", 0) != 0 || record.sysPath.empty()) return false;
  struct stat info {};
  return ::stat(record.sysPath.c_str(), &info) == 0;
}

bool DeviceOffersMediaType(IMoniker* moniker, AM_MEDIA_TYPE pattern) {
  if (!moniker) return false;
  const uint32_t kind = GetCaptureDeviceKind(moniker);
  // These kinds are taken to offer any video type except the two MPEG-2 ones, without their filter
  // being made. A pattern with a null major type does not take this way and has its pins asked.
  if ((kind == kDeviceKindSoftware || kind == kDeviceKindClassManager) && pattern.majortype == MEDIATYPE_Video &&
      !(pattern.subtype == MEDIASUBTYPE_MPEG2_VIDEO) && !(pattern.subtype == MEDIASUBTYPE_MPEG2_PROGRAM))
    return true;
  JxComPtr<IBindCtx> context;
  CreateBindCtx(0, context.Receive());
  JxComPtr<IBaseFilter> filter;
  // Binding makes the device's filter, so a device that cannot be opened this way answers false,
  // the same as one without the type.
  if (FAILED(moniker->BindToObject(context.Get(), nullptr, IID_IBaseFilter, filter.ReceiveVoid())) || !filter)
    return false;
  context = nullptr;
  JxComPtr<IEnumPins> pins;
  if (FAILED(filter->EnumPins(pins.Receive())) || !pins) return false;
  IPin* pin = nullptr;
  bool found = false;
  while (!found && pins->Next(1, &pin, nullptr) == S_OK) {
    if (PinCountsForCapture(pin)) {
      JxComPtr<IEnumMediaTypes> types;
      if (SUCCEEDED(pin->EnumMediaTypes(types.Receive())) && types) {
        AM_MEDIA_TYPE* type = nullptr;
        while (!found && types->Next(1, &type, nullptr) == S_OK) {
          // A GUID_NULL in the pattern matches anything, so an all-null pattern is met by the
          // first type listed. The type is freed after the comparison, match or not.
          found = (pattern.majortype == GUID_NULL || pattern.majortype == type->majortype) &&
                  (pattern.subtype == GUID_NULL || pattern.subtype == type->subtype) &&
                  (pattern.formattype == GUID_NULL || pattern.formattype == type->formattype);
          DeleteMediaType(type);
        }
      }
    }
    pin->Release();
  }
  return found;
}

bool IsDVDevice(IMoniker* moniker) {
  // SD and long-play DV count under any major type (a camcorder may offer
  // them as video or interleaved); high-definition DV only interleaved.
  AM_MEDIA_TYPE pattern{};
  // The zeroed pattern leaves major and format type at GUID_NULL, so only the subtype decides in
  // these two rounds. Each round binds the filter again.
  for (const GUID& subtype : {MEDIASUBTYPE_dvsd, MEDIASUBTYPE_dvsl}) {
    pattern.subtype = subtype;
    if (DeviceOffersMediaType(moniker, pattern)) return true;
  }
  pattern.majortype = MEDIATYPE_Interleaved;
  pattern.subtype = MEDIASUBTYPE_dvhd;
  return DeviceOffersMediaType(moniker, pattern);
}

bool IsPcmAudioCaptureDevice(IMoniker* moniker) {
  if (!moniker) return false;
  const std::string name = GetMonikerFriendlyName(moniker);
  // The words are looked for with their case, before the filter is made, so a device ruled out by
  // name is never opened.
  for (const char* word : {"Video", "Midi", "MIDI"})
    if (name.find(word) != std::string::npos) return false;
  JxComPtr<IBaseFilter> filter;
  if (FAILED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.ReceiveVoid())) || !filter) return false;
  JxComPtr<IEnumPins> pins;
  if (FAILED(filter->EnumPins(pins.Receive())) || !pins) return false;
  IPin* pin = nullptr;
  bool found = false;
  while (!found && pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION direction = PINDIR_INPUT;
    pin->QueryDirection(&direction);
    // One output pin must offer both audio and PCM; two pins with one each do not add up. Only an
    // answer of 1 from the helpers counts as yes.
    found = direction == PINDIR_OUTPUT && PinOffersMajorType(pin, MEDIATYPE_Audio) == 1 &&
            PinOffersSubtype(pin, MEDIASUBTYPE_PCM) == 1;
    pin->Release();
  }
  return found;
}

bool DeviceHasCrossbar(IMoniker* moniker) {
  if (!moniker) return false;
  const std::string instance = GetCaptureDeviceInstance(moniker);
  return AnyDeviceOf(AM_KSCATEGORY_CROSSBAR,
                     [&](IMoniker* crossbar) { return GetCrossbarDeviceInstance(crossbar) == instance; });
}

// Compares friendly names exactly, case included, as cut to 259 bytes.
bool HasSameNamedAudioInput(IMoniker* moniker) {
  if (!moniker) return false;
  const std::string name = GetMonikerFriendlyName(moniker);
  return AnyDeviceOf(CLSID_AudioInputDeviceCategory,
                     [&](IMoniker* input) { return GetMonikerFriendlyName(input) == name; });
}

bool IsBdaTunerDevice(IMoniker* moniker) {
  if (!moniker) return false;
  const std::string name = GetMonikerFriendlyName(moniker);
  const std::string instance = GetCaptureDeviceInstance(moniker);
  int count = 0;
  // Either the name or the instance is enough here, unlike in FindSameDeviceInCategory, which
  // wants both from the same entry.
  if (AnyDeviceOf(KSCATEGORY_BDA_NETWORK_TUNER,
                  [&](IMoniker* tuner) {
                    return GetMonikerFriendlyName(tuner) == name || GetBdaTunerDeviceInstance(tuner) == instance;
                  },
                  &count))
    return true;
  // Reached only when no tuner matched, so count is then the number of tuners listed. The adapter
  // with this name passes if there is at least one.
  return count > 0 && name == "USBDTT - USB DVB-T adapter";
}

// E_FAIL stands both for no match and for a category that cannot be enumerated.
HRESULT FindSameDeviceInCategory(REFCLSID category, IMoniker* moniker) {
  if (!moniker) return E_POINTER;
  const std::string name = GetMonikerFriendlyName(moniker);
  const std::string instance = GetCaptureDeviceInstance(moniker);
  return AnyDeviceOf(category,
                     [&](IMoniker* other) {
                       return GetMonikerFriendlyName(other) == name && GetCaptureDeviceInstance(other) == instance;
                     })
             ? S_OK
             : E_FAIL;
}
