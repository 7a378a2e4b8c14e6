// The device lists of the capture dialogs: the video input devices (or the
// digital network tuners) and the sound devices of the device enumerator,
// each shown as its name with the bus and the driver kind behind it
// ("(USB - DShow)"), the open device marked " *". The sound list ends with
// "No Recording" and starts with the video device's own sound when it has
// one. Every entry keeps its moniker as item data (one reference, freed by
// ReleaseDeviceListData); 0 stands for "No Recording", 291 for the video
// device's own sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/dshow/DeviceEnumerator.h"

class CComboBox;
class CDirectShowController;

// The item data of the sound list's two entries without a moniker.
constexpr LONG_PTR kNoSoundRecording = 0;

// " (bus - driver)", " (bus)", " (driver)" or empty for a device's flag
// word; the DV flag makes the driver "DV", the network tuner category "BDA".
std::string FormatDeviceKind(uint32_t kind, const GUID& category, bool dv);
void AddDeviceEntry(CComboBox* list, const std::string& text, LONG_PTR data);
// Adds the devices of the category; with dvOnly only IEEE 1394 devices,
// without it no DV camcorder. The enumerator's last answer (S_FALSE after a
// full walk), E_POINTER without a list.
HRESULT FillVideoDeviceList(CComboBox* list, const GUID& category, CDirectShowController* controller, bool dvOnly);
// The sound entries' item data: the video device's own sound (when the
// controller says it has one), the sound devices of the two sound
// categories, each name once and none named like the video device, then 0.
HRESULT CollectAudioDevices(std::vector<LONG_PTR>* values, CDirectShowController* controller, IMoniker* video);
HRESULT FillAudioDeviceList(CComboBox* list, CDirectShowController* controller, IMoniker* video);
// Releases the monikers the entries hold (the list keeps its entries).
HRESULT ReleaseDeviceListData(CComboBox* list);
