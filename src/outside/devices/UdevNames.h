// What udev tells of a device, and the names the capture code knows devices
// by, made from it: the moniker's display name in the bus shape
// ("@device:pnp:\\?\usb#vid_1822&pid_3202&mi_00#…") and the device instance
// ("USB\VID_1822&PID_3202&MI_00\<sysfs path>", "1394\A02D&10001\…",
// "PCI\VEN_4444&DEV_0016&SUBSYS_…\…").
#pragma once

#include <string>
#include <utility>
#include <vector>

struct UdevRecord {
  std::string sysPath;    // the device's sysfs path
  std::string subsystem;  // "video4linux", "firewire", "sound", "dvb" …
  std::string bus;        // ID_BUS: "usb", "firewire", "pci"
  std::string vendorId;   // ID_VENDOR_ID (PCI vendor, firewire vendor)
  std::string modelId;    // ID_MODEL_ID (PCI device, firewire model)
  std::string interfaceNumber;  // ID_USB_INTERFACE_NUM
  std::string pciSubsystem;     // PCI_SUBSYS_ID
  std::string specifierId;      // a firewire unit's specifier ("00a02d": AV/C)
  std::string version;          // a firewire unit's version
};

// The category's interface class in braces, as display names end.
std::string DeviceDisplayName(const UdevRecord& record, const std::string& categoryBraced);
std::string DeviceInstanceOf(const UdevRecord& record);

// The record as the device's property bag carries it, and back.
std::vector<std::pair<std::string, std::string>> UdevProperties(const UdevRecord& record);
UdevRecord UdevRecordFromProperties(const std::vector<std::pair<std::string, std::string>>& properties);
