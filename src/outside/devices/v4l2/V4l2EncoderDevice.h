// Video4Linux MPEG encoders as capture devices: every capture node that
// delivers an MPEG stream is listed with the identity udev's sysfs tree
// gives it (so the device quirk table knows it by its USB or PCI ids), and
// its filter's capture pin delivers the node's program stream as it reads
// it. The filter takes the encoder property set (V4l2Encoder.h) as the
// node's MPEG controls and capture format, and the analog standard as the
// node's video standard.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "outside/devices/UdevNames.h"
#include "platform/media/dshow/DeviceEnumerator.h"

// The identity of a node from its entry of the video4linux class
// ("/sys/class/video4linux/video0"): the bus, ids and path of the USB
// interface or PCI function it belongs to; an empty sysPath when there is
// none.
UdevRecord V4l2NodeIdentity(const std::string& classEntry);
// The device entry of a capture node without its filter: its identity from
// its class entry, the card's name (the node's name without one), the node
// in "DEVNAME".
JxCaptureDevice V4l2NodeDeviceEntry(const std::string& deviceNode, const std::string& classEntry,
                                    const std::string& card);
// The encoder's filter on its node; E_FAIL for a node that is no MPEG
// encoder (or cannot be opened).
HRESULT CreateV4l2EncoderFilter(const std::string& deviceNode, IBaseFilter** filter);
// The device entry of an encoder node: its identity from its class entry,
// the card's name (the node's name without one), its filter on the node.
JxCaptureDevice V4l2EncoderDeviceEntry(const std::string& deviceNode, const std::string& classEntry,
                                       const std::string& card);
// The capture nodes present now that `accepts` takes, each entered by the
// maker from its node, its class entry and its card's name.
using V4l2DeviceEntryMaker = JxCaptureDevice (*)(const std::string& deviceNode, const std::string& classEntry,
                                                 const std::string& card);
std::vector<JxCaptureDevice> ListV4l2NodeDevices(const std::function<bool(const std::string& node)>& accepts,
                                                 V4l2DeviceEntryMaker entry);
// The MPEG encoder nodes present now, as devices of the video category.
std::vector<JxCaptureDevice> ListV4l2EncoderDevices();
