#include "core/settings/UsageStatistics.h"

#include "core/files/Drives.h"
#include "core/files/Paths.h"
#include "platform/win/Profile.h"
#include "platform/win/Volumes.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <utility>

namespace {

struct UsageCategory {
  const char* extension;
  const char* section;
};

// Tested in this order; the first match wins.
const UsageCategory kUsageCategories[] = {
    {".syn", "SYN"},
    {".afx", "AFX"},
    {".cfx", "CFX"},
    {".ifx", "IFX"},
    {".vfx", "VFX"},
    {".M3D", "M3D"},
    {".T3D", "T3D"},
    {".tfx", "TFX"},
    {".3fx", "3FX"},
    {".ser", "PPA_UPLOAD"},
    {".vis", "VIS"},
    {".crh", "CRASH_MODUL"},
    {".showwizard", "SHOW_MAKER"},
    {".helpwizard", "HELP_WIZARD"},
    {".mousemode", "MOUSE_MODE"},
    {".mmode", "MONITOR_MODE"},
    {".dvdmdisctype", "VORIVEDI_DISC_TYPES"},
    {".trackeffectplugins", "TRACK_EFFECT_PLUGINS"},
    {".dvdoedaction", "VORIVEDI_OED_ACTION"},
    {".dvdmrecordertype", "VORIVEDI_RECORDER_TYPES"},
    {".dvdmrecordername", "VORIVEDI_RECORDER_NAMES"},
    {".dvdmtemplate", "VORIVEDI_TEMPLATE_NAMES"},
    {".keyframeffects", "KEYFRAME_EFFECTS"},
    {".ac3encoder", "AC3_ENCODER"},
    {".arrangeractions", "ARRANGER_ACTIONS"},
    {".moc", "KFA_PRESETS"},
    {".viewtutorial", "TUTORIALS"},
    {".rpad", "EXPORT_PRESETS"},
    {".prx", "WM_PRESETS"},
    {".dipaction", "DIP_ACTIONS"},
    {".deletefiletype", "CleaningAssistent_FileTypes"},
    {".vcr", "VCR_Devices"},
};

std::mutex g_usageLock;
std::vector<std::pair<std::string, std::vector<std::string>>> g_usageLists;

void UsAppend(const std::string& section, const std::string& item) {
  std::lock_guard<std::mutex> guard(g_usageLock);
  for (auto& [name, items] : g_usageLists) {
    if (name == section) {
      items.push_back(item);
      return;
    }
  }
  g_usageLists.push_back({section, {item}});
}

// The section and the item a name is recorded as.
bool UsClassify(const char* name, bool importFlag, std::string* section, std::string* item) {
  if (!name) return false;
  char fileName[MAX_PATH] = {}, extension[MAX_PATH] = {};
  char path[MAX_PATH];
  SafeStrCopy(path, name, MAX_PATH);
  SplitPath(path, nullptr, nullptr, fileName, extension);
  for (const UsageCategory& category : kUsageCategories) {
    if (strcasecmp(extension, category.extension) == 0) {
      *section = category.section;
      *item = fileName;
      return true;
    }
  }
  std::string upper = extension;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  *section = !fileName[0] ? "EXPORT_TYPES" : importFlag ? "IMPORT_TYPES" : "DRAG_IMPORT_TYPES";
  *item = upper;
  return true;
}

// The leading decimal digits of a stored value (0 without any).
long UsLeadingNumber(const char* text) {
  long value = 0;
  for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
    if (value > (0x7FFFFFFFL - 9) / 10) break;  // a counter never wraps
    value = value * 10 + (*p - '0');
  }
  return value;
}

long UsStoredNumber(const char* file, const char* section, const char* key) {
  char text[81] = {};
  GetPrivateProfileString(section, key, "", text, sizeof text, file);
  return UsLeadingNumber(text);
}

void UsWriteNumber(const char* file, const char* section, const char* key, long value) {
  char text[81];
  std::snprintf(text, sizeof text, "%ld", value);
  WritePrivateProfileString(section, key, text, file);
}

}  // namespace

std::string UsageSectionOfName(const char* name, bool importFlag) {
  std::string section, item;
  return UsClassify(name, importFlag, &section, &item) ? section : std::string();
}

void AddToProgramFileLists(const char* name, bool importFlag) {
  std::string section, item;
  if (UsClassify(name, importFlag, &section, &item)) UsAppend(section, item);
}

void AddToUsageList(const char* section, const char* item) {
  if (!section || !*section || !item || !*item) return;
  UsAppend(section, item);
}

void RecordCdMediaItem(const char* path) {
  if (!path || !*path) return;
  std::string root = GetVolumeRootOfPath(path);
  if (root.empty() || GetDriveType(root.c_str()) != DRIVE_CDROM) return;
  char label[MAX_PATH] = {};
  if (!GetVolumeInformation(root.c_str(), label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0) || !label[0])
    return;
  char folder[MAX_PATH] = {};
  GetFolderOfPath(path, folder);
  // The folder on the disc: below the volume's root, which stands for the
  // drive of the item.
  std::string onDisc = folder;
  if (onDisc.compare(0, root.size(), root) == 0) onDisc = "/" + onDisc.substr(root.size());
  UsAppend("MEDIA_POOL", std::string(label) + ":" + onDisc);
}

void ForEachUsageList(
    const std::function<void(const std::string& section, const std::vector<std::string>& items)>& visit) {
  std::vector<std::pair<std::string, std::vector<std::string>>> lists;
  {
    std::lock_guard<std::mutex> guard(g_usageLock);
    lists = g_usageLists;
  }
  for (const auto& [section, items] : lists) visit(section, items);
}

std::vector<std::string> GetUsageList(const char* section) {
  std::lock_guard<std::mutex> guard(g_usageLock);
  for (const auto& [name, items] : g_usageLists) {
    if (section && name == section) return items;
  }
  return {};
}

void ClearUsageLists() {
  std::lock_guard<std::mutex> guard(g_usageLock);
  g_usageLists.clear();
}

void WriteUsageList(const char* file, const char* section, const std::vector<std::string>& items) {
  JxProfileBatch batch(file);
  for (const std::string& item : items) {
    char text[81] = {};
    GetPrivateProfileString(section, item.c_str(), "", text, sizeof text, file);
    if (!text[0]) WritePrivateProfileString(section, item.c_str(), "0", file);
    UsWriteNumber(file, section, item.c_str(), UsStoredNumber(file, section, item.c_str()) + 1);
  }
}

void AddProfileCounter(const char* file, const char* section, const char* key, long counter, bool accumulate) {
  long stored = accumulate ? UsStoredNumber(file, section, key) : 0;
  UsWriteNumber(file, section, key, stored + counter);
}

void WriteProfileFlag(const char* file, const char* section, const char* key, long value) {
  long stored = UsStoredNumber(file, section, key);
  WritePrivateProfileString(section, key, stored > 0 || value > 0 ? "1" : "0", file);
}
