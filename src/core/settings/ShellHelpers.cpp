#include "core/settings/ShellHelpers.h"

#include "core/files/Drives.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "platform/ui/User.h"
#include "platform/win/Shell.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// The date of the program's build, as its project files record it.
constexpr const char* kProgramBuildDateText = "Sep 19 2007";

constexpr const char* kUpdateSection = "Update";

}  // namespace

ServiceSlot<ShellHelperServices>& ShellHelperServiceSlot() {
  static ServiceSlot<ShellHelperServices> slot;
  return slot;
}

ShellHelperServices SetShellHelperServices(const ShellHelperServices& services) {
  return ShellHelperServiceSlot().Exchange(services);
}

bool IsOpenableWebAddress(const char* address) {
  if (!address) return false;
  const char* schemes[] = {"http://", "https://", "mailto:"};
  bool known = false;
  for (const char* scheme : schemes) {
    const size_t n = std::strlen(scheme);
    if (std::strlen(address) > n && strncasecmp(address, scheme, n) == 0) known = true;
  }
  if (!known) return false;
  for (const char* c = address; *c; ++c)
    if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F) return false;
  return true;
}

bool OpenWebLink(const char* address) {
  if (!IsOpenableWebAddress(address)) return false;
  if (auto* open = ShellHelperServiceSlot().Get().openWebAddress) return open(address);
  HINSTANCE result = ShellExecute(nullptr, "open", address, nullptr, nullptr, SW_SHOWMAXIMIZED);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

int UpdateReminderDays(int year, int month, int day, int lastYear, int lastMonth, int lastDay) {
  return (year - lastYear) * 365 + (month - lastMonth) * 31 + (day - lastDay);
}

UpdateReminderState CheckUpdateReminder() {
  time_t now = time(nullptr);
  struct tm utc {};
  gmtime_r(&now, &utc);
  return CheckUpdateReminderAt(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
}

UpdateReminderState CheckUpdateReminderAt(int year, int month, int day) {
  UpdateReminderState state;
  CProgramProfile fallback;
  CProgramProfile* profile = GetProgramProfile() ? GetProgramProfile() : &fallback;
  state.lastCheckDay = profile->ReadIniInt(kUpdateSection, "LastCheckDay", day);
  state.lastCheckMonth = profile->ReadIniInt(kUpdateSection, "LastCheckMonth", month);
  state.lastCheckYear = profile->ReadIniInt(kUpdateSection, "LastCheckYear", year);
  state.updateInterval = profile->ReadIniInt(kUpdateSection, "UpdateInterval", 30);
  auto storeDate = [&](bool withInterval) {
    profile->WriteIniInt(kUpdateSection, "LastCheckDay", state.lastCheckDay, nullptr);
    profile->WriteIniInt(kUpdateSection, "LastCheckMonth", state.lastCheckMonth, nullptr);
    profile->WriteIniInt(kUpdateSection, "LastCheckYear", state.lastCheckYear, nullptr);
    if (withInterval) profile->WriteIniInt(kUpdateSection, "UpdateInterval", state.updateInterval, nullptr);
  };
  // The first start only stores the date: the first reminder comes after
  // one interval.
  if (profile->ReadIniInt(kUpdateSection, "LastCheckYear", 0) == 0) storeDate(true);
  int days = UpdateReminderDays(year, month, day, state.lastCheckYear, state.lastCheckMonth, state.lastCheckDay);
  if (days < state.updateInterval) return state;
  state.lastCheckDay = day;
  state.lastCheckMonth = month;
  state.lastCheckYear = year;
  storeDate(false);
  state.asked = true;
  const char* text = GetResStringOrDefault(2879, "Check the internet for a program update now?");
  const ShellHelperServices& services = ShellHelperServiceSlot().Get();
  int answer = services.askWithDontShowAgain
                   ? services.askWithDontShowAgain(text, 3926, 1633, "CheckAutoupdateOnStart")
                   : AskTwoChoices(text, 3926, 1633);
  if (answer == 1 && services.runOnlineUpdateCheck) services.runOnlineUpdateCheck();
  return state;
}

std::string GetExplorerFolderPath() {
  auto* call = ShellHelperServiceSlot().Get().explorerCurrentPath;
  return call ? call() : std::string();
}

bool CopyExplorerFolderPath(char* buffer) {
  if (!buffer) return false;
  std::string path = GetExplorerFolderPath();
  // A location that does not fit is not handed on cut.
  if (path.empty() || path.size() >= MAX_PATH) return false;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return true;
}

time_t ParseBuildDate(const char* text) {
  static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  if (!text || std::strlen(text) < 4) return -1;
  char month[4] = {text[0], text[1], text[2], '\0'};
  const char* at = std::strstr(kMonths, month);
  if (!at || (at - kMonths) % 3 != 0) return -1;
  int day = 0, year = 0;
  if (std::sscanf(text + 3, "%i %i", &day, &year) != 2) return -1;
  if (day < 1 || day > 31 || year < 1970 || year > 9999) return -1;
  struct tm date {};
  date.tm_mday = day;
  date.tm_mon = static_cast<int>((at - kMonths) / 3);
  date.tm_year = year - 1900;
  date.tm_isdst = -1;
  return mktime(&date);
}

time_t GetProgramBuildDate() { return ParseBuildDate(kProgramBuildDateText); }

DWORD GetFolderAttributes(const char* path) {
  if (!path || !*path) return 0;
  char folder[MAX_PATH] = {};
  char copy[MAX_PATH];
  SafeStrCopy(copy, path, MAX_PATH);
  GetFolderOfPath(copy, folder);
  size_t n = std::strlen(folder);
  while (n > 1 && (folder[n - 1] == '/' || folder[n - 1] == '\\')) folder[--n] = '\0';
  if (!folder[0]) return 0;
  return GetPathAttributes(folder);
}

void ShowFileNotLoadedMessage(const char* path) {
  std::string format = GetResStringOrDefault(
      1753, "File \"%s\" could not be loaded.\nPlease install the program again or contact our Customer Service.");
  // The path goes in as text; the string table's text is never a format
  // for what it does not hold.
  size_t at = format.find("%s");
  std::string text = at == std::string::npos ? format : format.substr(0, at) + (path ? path : "") + format.substr(at + 2);
  if (text.size() > 1023) text.resize(1023);
  ShowMessage(text.c_str());
}

void LogTextLine(const char* text) { LogPrintfAtCurrentLevel("%s\n", text ? text : ""); }

bool OpenWebAddress(const char* address) {
  if (!address) return false;
  auto scheme = [address](const char* prefix) { return strncasecmp(address, prefix, std::strlen(prefix)) == 0; };
  if (!scheme("http://") && !scheme("https://") && !scheme("mailto:")) return false;
  return reinterpret_cast<INT_PTR>(ShellExecute(nullptr, "open", address, nullptr, nullptr, SW_SHOWMAXIMIZED)) > 32;
}
