// What a capture device is before a graph is built for it, from its moniker:
// its display and friendly names, its device instance (made from what udev
// tells of it: "USB\VID_…&PID_…\<sysfs path>", "1394\A02D&…", "PCI\VEN_…"),
// its flag word, whether it is plugged in, and what it can deliver.
#pragma once

#include <cstdint>
#include <string>

#include "platform/media/dshow/DShow.h"
#include "platform/media/dshow/DeviceEnumerator.h"

// Kinds (the low four bits of the flag word) and the further flags.
constexpr uint32_t kDeviceKindHardware = 1;
constexpr uint32_t kDeviceKindSoftware = 2;
constexpr uint32_t kDeviceKindClassManager = 3;
constexpr uint32_t kDeviceFlagDisplay = 0x70;
constexpr uint32_t kDeviceFlag1394 = 0x80;
constexpr uint32_t kDeviceFlagDV = 0x280;
constexpr uint32_t kDeviceFlagUSB = 0x90;
constexpr uint32_t kDeviceFlagCrossbar = 0x100;

// Empty when the value cannot be read; at most 1023 and 259 bytes.
std::string GetMonikerDisplayName(IMoniker* moniker);
std::string GetMonikerFriendlyName(IMoniker* moniker);
// The device instance of a bus device ("@device:pnp:"), empty otherwise or
// when udev told nothing of it.
std::string GetCaptureDeviceInstance(IMoniker* moniker);
std::string GetBdaTunerDeviceInstance(IMoniker* moniker);
std::string GetCrossbarDeviceInstance(IMoniker* moniker);
uint32_t GetCaptureDeviceFlags(IMoniker* moniker);
uint32_t GetCaptureDeviceKind(IMoniker* moniker);
// A known display name decides by itself; without one a class-manager
// device is present, a bus device while its sysfs path exists.
bool IsCaptureDevicePresent(IMoniker* moniker, const char* knownDisplayName);
// Only the pattern's major type, subtype and format type count (GUID_NULL:
// any).
bool DeviceOffersMediaType(IMoniker* moniker, AM_MEDIA_TYPE pattern);
bool IsDVDevice(IMoniker* moniker);
bool IsPcmAudioCaptureDevice(IMoniker* moniker);
bool DeviceHasCrossbar(IMoniker* moniker);
bool HasSameNamedAudioInput(IMoniker* moniker);
bool IsBdaTunerDevice(IMoniker* moniker);
HRESULT FindSameDeviceInCategory(REFCLSID category, IMoniker* moniker);
