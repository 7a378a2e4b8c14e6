// Which capture controller serves a device, and the table of device quirks:
// small predicates that recognise particular hardware by the text of its
// device path (upper-cased first) or its name.
#pragma once

#include <cstdint>
#include <string>

#include "platform/media/dshow/DeviceEnumerator.h"

class CDirectShowController;
struct IAMCrossbar;

// The controller classes the factory makes (what ControllerKind answers).
enum class CaptureControllerKind { Plain, HauppaugeWinPvr, Philips713x, DigitalTv, Mpeg2HwEncoder };

// A new controller (count 0: the caller takes the first reference), never
// null while memory lasts; sets g_bVideoRecorderController.
CDirectShowController* CreateCaptureController(IMoniker* device, int32_t recorderFlag);
CaptureControllerKind ControllerKind(CDirectShowController* controller);

bool IsBdaNetworkTunerDevice(IMoniker* device);
bool IsKnownUsbBdaDevice(IMoniker* device);
bool IsPhilips713xDevice(IMoniker* device);
bool IsHauppaugeWinPvrDevice(IMoniker* device);
bool IsConexant2388xDevice(IMoniker* device);
bool IsUsbAudioCaptureDevice(IMoniker* device);
bool IsVemmlastAv400Device(IMoniker* device);
bool IsVemmlastMpegDevice(IMoniker* device);
// The device instance under which the device also registered a digital TV
// tuner, empty when it did not.
std::string GetBdaTunerRegistryName(IMoniker* device);
void SetVemmlastAv400Name(std::string* name);
// The crossbar of the OEM's USB sound grabber, which its driver lists as a
// device of its own ("Vemmlast AV ..., Crossbar") that nothing joins to the
// capture filter: the first such device that answers as a crossbar is added
// to the controller's graph. Its crossbar with a reference, or the failure
// (E_FAIL when none is there or the controller has no graph).
HRESULT AddVemmlastCrossbar(CDirectShowController* controller, IAMCrossbar** crossbar);

// The OEM's devices, as their device paths name them.
constexpr const char* kVemmlastAvUsbId = "VID_2C4A&PID_0031";
constexpr const char* kVemmlastAv400UsbId = "VID_2C4A&PID_0400";
