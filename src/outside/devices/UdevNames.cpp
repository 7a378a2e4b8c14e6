#include "outside/devices/UdevNames.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// A path as one part of a device name: its separators become "#".
std::string Flattened(const std::string& path) {
  std::string out = path;
  std::replace(out.begin(), out.end(), '/', '#');
  std::replace(out.begin(), out.end(), '\\', '#');
  return out;
}

// The bus part of the names: "usb#vid_…", "pci#ven_…", "avc#…" or "1394#…".
std::string BusPart(const UdevRecord& r) {
  if (r.bus == "usb")
    return "usb#vid_" + Lower(r.vendorId) + "&pid_" + Lower(r.modelId) +
           (r.interfaceNumber.empty() ? "" : "&mi_" + Lower(r.interfaceNumber));
  if (r.bus == "pci")
    return "pci#ven_" + Lower(r.vendorId) + "&dev_" + Lower(r.modelId) +
           (r.pciSubsystem.empty() ? "" : "&subsys_" + Lower(r.pciSubsystem));
  if (r.bus == "firewire") {
    const bool avc = Lower(r.specifierId).find("a02d") != std::string::npos;
    return std::string(avc ? "avc" : "1394") + "#" + Lower(r.vendorId) + "&" + Lower(r.modelId);
  }
  return "root#" + Lower(r.subsystem.empty() ? "media" : r.subsystem);
}

}  // namespace

std::string DeviceDisplayName(const UdevRecord& record, const std::string& categoryBraced) {
  return "@device:pnp:\\\\?\\" + BusPart(record) + "#" + Flattened(record.sysPath) + "#" + Lower(categoryBraced) +
         "\\global";
}

std::string DeviceInstanceOf(const UdevRecord& r) {
  std::string head;
  if (r.bus == "usb") {
    head = "USB\\VID_" + Upper(r.vendorId) + "&PID_" + Upper(r.modelId) +
           (r.interfaceNumber.empty() ? "" : "&MI_" + Upper(r.interfaceNumber));
  } else if (r.bus == "pci") {
    head = "PCI\\VEN_" + Upper(r.vendorId) + "&DEV_" + Upper(r.modelId) +
           (r.pciSubsystem.empty() ? "" : "&SUBSYS_" + Upper(r.pciSubsystem));
  } else if (r.bus == "firewire") {
    // An AV/C unit (a camcorder) is known by its specifier and version.
    std::string specifier = Upper(r.specifierId);
    if (specifier.rfind("0X", 0) == 0) specifier.erase(0, 2);
    specifier.erase(0, std::min(specifier.find_first_not_of('0'), specifier.size()));
    head = "1394\\" + (specifier.empty() ? Upper(r.vendorId) + "&" + Upper(r.modelId)
                                         : specifier + "&" + Upper(r.version.empty() ? "1" : r.version));
  } else {
    head = "ROOT\\" + Upper(r.subsystem.empty() ? "MEDIA" : r.subsystem);
  }
  return head + "\\" + r.sysPath;
}

std::vector<std::pair<std::string, std::string>> UdevProperties(const UdevRecord& r) {
  return {{"SysPath", r.sysPath},          {"Subsystem", r.subsystem},       {"ID_BUS", r.bus},
          {"ID_VENDOR_ID", r.vendorId},    {"ID_MODEL_ID", r.modelId},       {"ID_USB_INTERFACE_NUM", r.interfaceNumber},
          {"PCI_SUBSYS_ID", r.pciSubsystem}, {"SPECIFIER_ID", r.specifierId}, {"VERSION", r.version}};
}

UdevRecord UdevRecordFromProperties(const std::vector<std::pair<std::string, std::string>>& properties) {
  UdevRecord r;
  for (const auto& [key, value] : properties) {
    if (key == "SysPath") r.sysPath = value;
    else if (key == "Subsystem") r.subsystem = value;
    else if (key == "ID_BUS") r.bus = value;
    else if (key == "ID_VENDOR_ID") r.vendorId = value;
    else if (key == "ID_MODEL_ID") r.modelId = value;
    else if (key == "ID_USB_INTERFACE_NUM") r.interfaceNumber = value;
    else if (key == "PCI_SUBSYS_ID") r.pciSubsystem = value;
    else if (key == "SPECIFIER_ID") r.specifierId = value;
    else if (key == "VERSION") r.version = value;
  }
  return r;
}
