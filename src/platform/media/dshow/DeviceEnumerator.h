// The system device enumerator: the devices of a category as monikers, each
// with its display name ("@device:pnp:…" for a device of the bus,
// "@device:cm:…" for one of the class manager, "@device:sw:…" for a
// software one), its property bag ("FriendlyName", "DevicePath" and the
// device's udev properties) and its filter. The device layers enter their
// devices (JxAddCaptureDevice); the simulated devices come through a hook
// that is asked at every enumeration.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/Variant.h"
#include "platform/media/dshow/DShow.h"

JX_DEFINE_GUID(CLSID_SystemDeviceEnum, 0x62BE5D10, 0x60EB, 0x11D0, 0xBD, 0x3B, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86);
JX_DEFINE_GUID(CLSID_VideoInputDeviceCategory, 0x860BB310, 0x5D01, 0x11D0, 0xBD, 0x3B, 0x00, 0xA0, 0xC9, 0x11, 0xCE,
               0x86);
JX_DEFINE_GUID(CLSID_AudioInputDeviceCategory, 0xE0F158E1, 0xCB04, 0x11D0, 0xBD, 0x4E, 0x00, 0xA0, 0xC9, 0x11, 0xCE,
               0x86);
JX_DEFINE_GUID(KSCATEGORY_CAPTURE, 0x65E8773D, 0x8F56, 0x11D0, 0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96);
JX_DEFINE_GUID(KSCATEGORY_BDA_NETWORK_TUNER, 0x71985F48, 0x1CA1, 0x11D3, 0x9C, 0xC8, 0x00, 0xC0, 0x4F, 0x79, 0x71,
               0xE0);
JX_DEFINE_GUID(AM_KSCATEGORY_CROSSBAR, 0xA799A801, 0xA46D, 0x11D0, 0xA1, 0x8C, 0x00, 0xA0, 0x24, 0x01, 0xDC, 0xD4);

JX_DEFINE_GUID(IID_ICreateDevEnum, 0x29840822, 0x5B84, 0x11D0, 0xBD, 0x3B, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86);
JX_DEFINE_GUID(IID_IEnumMoniker, 0x00000102, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
JX_DEFINE_GUID(IID_IMoniker, 0x0000000F, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
JX_DEFINE_GUID(IID_IBindCtx, 0x0000000E, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);
JX_DEFINE_GUID(IID_IPropertyBag, 0x55272A00, 0x42CB, 0x11CE, 0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51);

struct IBindCtx : IUnknown {};

struct IPropertyBag : IUnknown {
  // A text value as VT_BSTR, a number as VT_I4; E_INVALIDARG for a name the
  // bag does not hold.
  virtual HRESULT Read(LPCOLESTR name, VARIANT* value, IUnknown* errorLog) = 0;
  virtual HRESULT Write(LPCOLESTR name, VARIANT* value) = 0;
};

struct IMoniker : IUnknown {
  // The display name in task memory (CoTaskMemFree).
  virtual HRESULT GetDisplayName(IBindCtx* context, IMoniker* left, LPOLESTR* name) = 0;
  // The device's filter (IID_IBaseFilter).
  virtual HRESULT BindToObject(IBindCtx* context, IMoniker* left, REFIID riid, void** object) = 0;
  // The device's property bag (IID_IPropertyBag).
  virtual HRESULT BindToStorage(IBindCtx* context, IMoniker* left, REFIID riid, void** object) = 0;
};

struct IEnumMoniker : IUnknown {
  virtual HRESULT Next(ULONG count, IMoniker** monikers, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumMoniker** out) = 0;
};

struct ICreateDevEnum : IUnknown {
  // S_FALSE and a null enumerator for a category without devices.
  virtual HRESULT CreateClassEnumerator(REFCLSID category, IEnumMoniker** monikers, DWORD flags) = 0;
};

HRESULT CreateBindCtx(DWORD reserved, IBindCtx** context);

// One device of a category.
struct JxCaptureDevice {
  GUID category = GUID_NULL;
  std::string displayName;
  std::string friendlyName;
  // Further texts of its property bag (udev's "SysPath", "Subsystem",
  // "ID_BUS", "ID_VENDOR_ID" … and "DevicePath").
  std::vector<std::pair<std::string, std::string>> properties;
  // Makes the device's filter; null: the device cannot be opened.
  std::function<HRESULT(IBaseFilter** filter)> createFilter;
};

// Enters a device (a display name entered again replaces the old entry of
// its category); removes the devices of a display name.
void JxAddCaptureDevice(const JxCaptureDevice& device);
void JxRemoveCaptureDevice(const GUID& category, const std::string& displayName);
// The devices a source adds at each enumeration (the simulated devices);
// returns the source before.
using JxCaptureDeviceSource = void (*)(std::vector<JxCaptureDevice>* devices);
JxCaptureDeviceSource JxSetCaptureDeviceSource(JxCaptureDeviceSource source);
// Every device of the category as it is listed now.
std::vector<JxCaptureDevice> JxListCaptureDevices(const GUID& category);
// A moniker for a device (one reference), as the enumerator makes them.
IMoniker* JxCreateDeviceMoniker(const JxCaptureDevice& device);
