#include "online/statistics/UsageSession.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/files/InfoZip.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/ShellHelpers.h"
#include "core/settings/UsageStatistics.h"
#include "core/system/ProgramVersion.h"
#include "core/system/WindowsVersion.h"
#include "online/album/KorvaZir.h"
#include "online/update/AutoUpdate.h"
#include "platform/ui/User.h"
#include "platform/win/Profile.h"

namespace fs = std::filesystem;

namespace {

constexpr UsageRule A = UsageRule::Add;
constexpr UsageRule R = UsageRule::PerRun;
constexpr UsageRule R3 = UsageRule::PerRunThrice;

const std::vector<UsageCounterKey> kKeys = {
    {"MODULES", "RunScenefinder", A}, {"MODULES", "RunZentavio", A}, {"MODULES", "RunLumeda", A},
    {"MODULES", "ProjektBackupInVerzeichnis", A}, {"MODULES", "FilmBackupInVerzeichnis", A},
    {"MODULES", "SizePosition", A}, {"MODULES", "SizePositionWidth3D", A}, {"MODULES", "CaptureDV2MPEG", A},
    {"MODULES", "CaptureHdMpeg", A}, {"MODULES", "UseFitToStick", A}, {"MODULES", "UseFotoOverviewMAXInSessions", A},
    {"MODULES", "Audio/Video Record", A}, {"MODULES", "AVEmailSend", A}, {"MODULES", "OpenVideoCleaningDlg", A},
    {"MODULES", "OpenEasyFXDlg", A}, {"MODULES", "Mixer", A}, {"MODULES", "TimeStretch&Pitch", A},
    {"MODULES", "BPMWizard", A}, {"MODULES", "CallZIDUR", A}, {"MODULES", "ZIRFileDownloads", A},
    {"MODULES", "ODEExports", A}, {"MODULES", "ZIRExports", A}, {"MODULES", "UseQDL", A},
    {"MODULES", "ExportAnalog2MPEG", A}, {"MODULES", "ExportJXV", A}, {"MODULES", "QDLSelectedFilesForPreview", A},
    {"MODULES", "QDLDownloads", A}, {"MODULES", "CallRIROvodadar", A}, {"MODULES", "Cuts To Beats", A},
    {"MODULES", "Cut Commercial", A}, {"MODULES", "UseVORIvediODEFeature", A},
    {"MODULES", "MaxObjectsInVIP", UsageRule::Maximum}, {"MODULES", "RunSoftupdate", A}, {"MODULES", "RunOrnet", A},
    {"MODULES", "UseVCR", A}, {"MODULES", "RunWindowsHelp", A}, {"MODULES", "UseVideoStyleWizard", A},
    {"MODULES", "UseTitleEditor", A}, {"MODULES", "UseTitleEditorOK", A}, {"MODULES", "UseFitButton", A},
    {"MODULES", "MidiTransposeDlg", A}, {"MODULES", "MidiTransposeDlgOK", A}, {"MODULES", "UseObjectsHotspot", A},
    {"MODULES", "GenerateChapterMarkers", A}, {"MODULES", "AutoShutDownComputer", A}, {"MODULES", "UseNormalize", A},
    {"MODULES", "VidSMPEG422Import", A}, {"MODULES", "BexFileImport", A}, {"MODULES", "ImportMPEG_noFT", A},
    {"MODULES", "UseCleaningAssistentWasteSearch", A}, {"MODULES", "ImportMPEG_newFT", A},
    {"MODULES", "OpenOnlineMoviesPortal", A}, {"MODULES", "Melorath", A}, {"MODULES", "MelorathOK", A},
    {"MODULES", "ProjektOrdner", A}, {"MODULES", "ProjektOrdnerVCR", A}, {"MODULES", "OpenOnlineCommunity", A},
    {"MODULES", "OpenOnlineBlogService", A},
    // The hand-off to the photo editor counts its runs here too.
    {"MODULES", "RunDraVik", A},
    {"EXPORT", "Playout_MAILCLIENT", A},
    {"SESSION", "UseDirectSoundInSessions", R}, {"SESSION", "Use16BitPlaybackInSessions", R},
    {"SESSION", "UseDirectYUV", R}, {"SESSION", "UseShuttleMode", R3}, {"SESSION", "UseJogMode", R3},
    {"SESSION", "UseJogModeMouseweel", R3}, {"SESSION", "UseSliderDurur", R3},
    {"SESSION", "DSHOW_VMR9_CaptureconnectionError", R}, {"SESSION", "DSHOW_OVERLAY_CaptureconnectionError", R},
    {"SESSION", "Use16To9Project", A}, {"SESSION", "Use4To3Project", A},
    {"VCR", "UseVCR_record_LiveMode", A}, {"VCR", "UseVCR_record_Timeshift", A}, {"VCR", "UseVCR_record_PlayBack", A},
    {"VCR", "UseVCR_record_Normal", A}, {"VCR", "UseVCR_record_SVHS", A}, {"VCR", "UseVCR_record_Composite", A},
    {"VCR", "UseVCR_record_TVTuner", A}, {"VCR", "UseVCR_Analog", A}, {"VCR", "UseVCR_DVB", A},
    {"VCR", "UseVCR_record_DVBS", A}, {"VCR", "UseVCR_record_DVBT", A}, {"VCR", "UseVCR_record_DVBC", A},
    {"VCR", "UseVCR_preview_AutoscanAnalog", A}, {"VCR", "UseVCR_preview_AutoscanDVBS", A},
    {"VCR", "UseVCR_preview_AutoscanDVBT", A}, {"VCR", "UseVCR_preview_AutoscanDVBC", A},
    {"VCR", "UseVCR_preview_Fullscreen", A}, {"VCR", "UseVCR_recordminutes_NormalAnalog", A},
    {"VCR", "UseVCR_recordminutes_NormalDigital", A}, {"VCR", "UseVCR_recordminutes_TimeshiftAnalog", A},
    {"VCR", "UseVCR_recordminutes_TimeshiftDigital", A}, {"VCR", "UseVCR_previewminutes_Analog", A},
    {"VCR", "UseVCR_previewminutes_Digital", A}, {"VCR", "MediaCenter_VideoPlayback", A},
    {"VCR", "MediaCenter_AudioPlayback", A}, {"VCR", "MediaCenter_FotosPlayback", A},
    {"VCR", "MediaCenter_FotoshowPlayback", A}, {"VCR", "MediaCenter_RemoteControl_IR", A},
    {"VCR", "MediaCenter_RemoteControl_X10", A},
    {"ANALOG_CAPTURE", "CapRec_recordminutes", A}, {"ANALOG_CAPTURE", "CapRec_previewminutes", A},
    {"ZIDUR_BURN", "BurnJPEGDisc", A}, {"ZIDUR_BURN", "BurnBurnVelmoraDisc", A}, {"ZIDUR_BURN", "BurnProjects", A},
    {"DATABASE", "DB_Explorer", A}, {"DATABASE", "DB_Explorer_search", A},
    {"NEWSFEED", "NFCSaleClicked", A}, {"NEWSFEED", "NFCSaleReceived", A}, {"NEWSFEED", "NFCUpdateClicked", A},
    {"NEWSFEED", "NFCUpdateReceived", A}, {"NEWSFEED", "NFCWorkshopClicked", A}, {"NEWSFEED", "NFCWorkshopReceived", A},
};

// The item lists in the order the end of a run writes them.
const char* const kListOrder[] = {
    "SYN", "AFX", "CFX", "IFX", "VFX", "M3D", "T3D", "TFX", "3FX", "VIS", "CRASH_MODUL", "IMPORT_TYPES",
    "DRAG_IMPORT_TYPES", "EXPORT_TYPES", "MEDIA_POOL", "PPA_UPLOAD", "KEYFRAME_EFFECTS", "HELP_WIZARD", "SHOW_MAKER",
    "VORIVEDI_TEMPLATE_NAMES", "VORIVEDI_DISC_TYPES", "VORIVEDI_OED_ACTION", "VORIVEDI_RECORDER_TYPES",
    "VORIVEDI_RECORDER_NAMES", "MOUSE_MODE", "MONITOR_MODE", "TRACK_EFFECT_PLUGINS", "AC3_ENCODER",
    "ARRANGER_ACTIONS", "KFA_PRESETS", "TUTORIALS", "EXPORT_PRESETS", "WM_PRESETS", "DIP_ACTIONS",
    "CleaningAssistent_FileTypes", "VCR_Devices", "MELORATH", "EXPORTED_VIDEOSIZE",
};

std::mutex g_counterLock;
std::map<std::string, long> g_counters;
std::string g_firstStart;  // StartSessionFirst as the start of the run found it

const UsageCounterKey* UsFind(const char* key) {
  if (!key) return nullptr;
  for (const UsageCounterKey& k : kKeys) {
    if (std::strcmp(k.key, key) == 0) return &k;
  }
  return nullptr;
}

CProgramProfile& UsProfile() {
  if (CProgramProfile* profile = GetProgramProfile()) return *profile;
  static CProgramProfile fallback;
  fallback = CProgramProfile();
  return fallback;
}

std::string UsRead(const char* section, const char* key) {
  return UsProfile().ReadCrmIniString(section, key, "").GetString();
}

void UsWrite(const char* section, const char* key, const std::string& value) {
  std::string copy = value;
  UsProfile().WriteCrmIniString(section, key, copy.data());
}

long UsLeading(const std::string& text) {
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > (0x7FFFFFFFL - 9) / 10) break;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string UsNow() { return FormatUsageTime(time(nullptr)); }

bool UsFileReadable(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

std::string UsFolder() {
  std::string ini = UsageIniPath();
  size_t slash = ini.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : ini.substr(0, slash);
}

// Unpacks crm.dat beside it and removes the archive; false when it cannot.
bool UsUnpack(bool removeArchive) {
  CInfoZip unzip;
  if (!unzip.LoadUnzipDll()) return false;
  // Only the one member: an archive holding other names must not put files
  // beside the profile.
  BOOL ok = unzip.ExtractFile(UsageDataPath().c_str(), kCrmIniName, UsFolder().c_str());
  unzip.FreeUnzipDll();
  if (removeArchive) {
    std::error_code error;
    fs::remove(UsageDataPath(), error);
  }
  return ok != FALSE;
}

void UsWriteSystem() {
  char text[64];
  std::snprintf(text, sizeof text, "%dx%d", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  UsWrite("SYSTEM", "Screen", text);
  OsVersionRecord version;
  if (ReadOsVersion(&version))
    UsWrite("SYSTEM", "Betriebssystem",
            UsageSystemName(version.majorVersion, version.minorVersion, version.buildNumber, version.platformId));
  // The picture output stands where DirectX 9 did.
  UsWrite("SYSTEM", "DirectXVersion", "DirectX_9");
  UsWrite("SYSTEM", "VideoOptiMode", "");
  long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  unsigned long long bytes = pages > 0 && pageSize > 0 ? static_cast<unsigned long long>(pages) * pageSize : 0;
  UsWrite("SYSTEM", "RAM", std::to_string(bytes >> 20));
}

}  // namespace

const std::vector<UsageCounterKey>& UsageCounterKeys() { return kKeys; }

void RaiseUsageCounter(const char* key, long amount) {
  const UsageCounterKey* k = UsFind(key);
  if (!k) return;
  std::lock_guard<std::mutex> guard(g_counterLock);
  long& value = g_counters[k->key];
  if (k->rule == UsageRule::Maximum)
    value = amount;
  else
    value += amount;
}

void SetUsageCounter(const char* key, long value) {
  if (!UsFind(key)) return;
  std::lock_guard<std::mutex> guard(g_counterLock);
  g_counters[key] = value;
}

long GetUsageCounter(const char* key) {
  std::lock_guard<std::mutex> guard(g_counterLock);
  auto it = key ? g_counters.find(key) : g_counters.end();
  return it == g_counters.end() ? 0 : it->second;
}

void ResetUsageCounters() {
  std::lock_guard<std::mutex> guard(g_counterLock);
  g_counters.clear();
  g_firstStart.clear();
}

std::string FormatUsageTime(time_t when) {
  struct tm local {};
  localtime_r(&when, &local);
  char text[32];
  strftime(text, sizeof text, "%H:%M:%S %d.%m.%Y", &local);
  return text;
}

std::string UsageIniPath() {
  if (CProgramProfile* profile = GetProgramProfile()) return profile->CrmIniPath();
  return JxProfilePath(kCrmIniName);
}

std::string UsageDataPath() { return UsFolder() + "/crm.dat"; }

std::string UsageSystemName(unsigned major, unsigned minor, unsigned build, unsigned platform) {
  const bool nine = platform == VER_PLATFORM_WIN32_WINDOWS, nt = platform == VER_PLATFORM_WIN32_NT;
  if (nine && major == 4 && minor == 0) return "Windows95";
  if (nine && major == 4 && minor == 10 && build == 1998) return "Windows98";
  if (nine && major == 4 && minor == 10 && build == 2222) return "Windows98SE";
  if (nine && major == 4 && minor == 90) return "WindowsME";
  if (major == 3 && minor == 51) return "WindowsNT_351";
  if (nt && major == 4) return "WindowsNT_4";
  if (major == 5 && minor == 0) return "Windows2000";
  if (major == 5 && minor == 1 && build == 2600) return "WindowsXP";
  if (major == 5 && minor == 1) return "WindowsDOT_NET_Server";
  if (major == 6) return "WindowsVista";
  char text[96];
  std::snprintf(text, sizeof text, "WindowsX_MajorV%u_MinorV%u_BuildN%u", major, minor, build);
  return text;
}

void StartUsageSession() {
  CInfoZip unzip;
  if (!unzip.LoadUnzipDll()) return;
  if (!UsFileReadable(UsageDataPath())) {
    UsWrite("SESSIONS", "StartSessionFirst", UsNow());
    PackUsageFile(true);
    if (!UsFileReadable(UsageDataPath())) return;
  }
  UsUnpack(true);
  std::string first = UsRead("SESSIONS", "StartSessionFirst");
  if (!first.empty()) {
    std::lock_guard<std::mutex> guard(g_counterLock);
    g_firstStart = first;
  } else {
    UsWrite("SESSIONS", "StartSessionFirst", UsNow());
  }
  UsWrite("VERSION", "Name", GetProductName());
  UsWrite("VERSION", "ProgramKey", ProgramSettings.RegKey);
  UsWrite("VERSION", "ProgramFullName", ProgramSettings.ProgramText);
  UsWrite("VERSION", "Number", GetProductVersion());
  if (UsRead("SESSIONS", "StartSession").empty()) UsWrite("SESSIONS", "StartSession", UsNow());
  AddProfileCounter(UsageIniPath().c_str(), "SESSION", "StartCount", 1, true);
  UsWriteSystem();
}

void EndUsageSession() {
  std::error_code error;
  fs::remove(UsageIniPath(), error);
  CInfoZip unzip;
  if (!unzip.LoadUnzipDll()) return;
  if (!UsFileReadable(UsageDataPath())) {
    std::string first;
    {
      std::lock_guard<std::mutex> guard(g_counterLock);
      first = g_firstStart;
    }
    UsWrite("SESSIONS", "StartSessionFirst", first.empty() ? UsNow() : first);
    UsWrite("SESSIONS", "StartSession", UsNow());
    return;
  }
  UsUnpack(true);
  const std::string file = UsageIniPath();
  UsWrite("SESSIONS", "EndSession", UsNow());
  AddProfileCounter(file.c_str(), "SESSION", "EndCount", 1, true);
  // Playback runs over the sound server, never DirectSound: a 16-bit run.
  RaiseUsageCounter("Use16BitPlaybackInSessions");
  unsigned processors = std::thread::hardware_concurrency();
  UsWrite("SYSTEM", "Processors", std::to_string(processors ? processors : 1) + "_Processors");
  for (const char* section : kListOrder) {
    std::vector<std::string> items = GetUsageList(section);
    if (!items.empty()) WriteUsageList(file.c_str(), section, items);
  }
  std::map<std::string, long> counters;
  {
    std::lock_guard<std::mutex> guard(g_counterLock);
    counters = g_counters;
  }
  for (const UsageCounterKey& k : kKeys) {
    auto it = counters.find(k.key);
    if (it == counters.end() || it->second <= 0) continue;
    const long run = it->second;
    switch (k.rule) {
      case UsageRule::Add:
        AddProfileCounter(file.c_str(), k.section, k.key, run, true);
        break;
      case UsageRule::PerRun:
        AddProfileCounter(file.c_str(), k.section, k.key, 1, true);
        break;
      case UsageRule::PerRunThrice:
        if (run >= 3) AddProfileCounter(file.c_str(), k.section, k.key, 1, true);
        break;
      case UsageRule::Maximum:
        if (run >= UsLeading(UsRead(k.section, k.key))) UsWrite(k.section, k.key, std::to_string(run));
        break;
    }
  }
}

void PackUsageFile(bool deleteIni) {
  const std::string ini = UsageIniPath();
  if (!UsFileReadable(ini)) return;
  std::error_code error;
  fs::remove(UsageDataPath(), error);
  CInfoZip zip;
  if (!zip.LoadZipDll()) return;
  bool packed = false;
  if (!fs::exists(UsageDataPath(), error)) {
    const char* names[] = {ini.c_str()};
    packed = zip.AddFilesToArchive(UsageDataPath().c_str(), names, 1) != FALSE;
  }
  zip.FreeZipDll();
  if (packed && deleteIni) fs::remove(ini, error);
}

bool RunOnlineUpdate() {
  {
    CKorvaZir zir(kZirModeServices);
    zir.UpdateServices(true);
  }
  RaiseUsageCounter("RunSoftupdate");
  bool unpacked = UsFileReadable(UsageDataPath()) && UsUnpack(false);
  CPirvAutoUpdate update;
  bool staged = update.Run();
  if (staged) {
    if (auto* restart = ShellHelperServiceSlot().Get().requestProgramRestart) restart(update.RestartEntries());
  }
  if (unpacked) {
    std::error_code error;
    fs::remove(UsageIniPath(), error);
  }
  return staged;
}
