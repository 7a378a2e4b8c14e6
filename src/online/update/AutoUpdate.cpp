/*
 * Collects the program's paths, the version-check address and an optional log when a configuration
 * is constructed, then passes that object to the update entry held in g_entry. The entry calls
 * back through the interface: it reads the prepared values, writes its progress to the log and
 * adds restart entries. Those entries stay in the object, so a caller reads them from the same
 * instance after Run returned true.
 */
#include "online/update/AutoUpdate.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "core/log/Logger.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramSettings.h"
#include "online/http/Redirect.h"
#include "online/statistics/UsageSession.h"
#include "online/update/UpdateCheck.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "platform/win/Profile.h"

namespace {

AutoUpdateEntry g_entry = &DoAutoUpdate;

std::string AuNow() {
  time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string AuHomeFile(const char* name) { return JxHomeDir() + "/" + name; }

}  // namespace

// Returns the entry that was set before, so a caller can put it back afterwards. Null is accepted
// and makes Run report the missing component.
AutoUpdateEntry SetAutoUpdateEntry(AutoUpdateEntry entry) {
  AutoUpdateEntry before = g_entry;
  g_entry = entry;
  return before;
}

AutoUpdateEntry GetAutoUpdateEntry() { return g_entry; }

std::string GetVersionCheckAddress() {
  // Only the program's own defaults name the update server: the redirect
  // answer must not be able to point the update at another host.
  std::string server;
  GetRedirectedSetting(&server, "WEB", "VersionCheckServer", "https://update.korva.invalid", kRedirectDefaultsOnly);
  while (!server.empty() && server.back() == '/') server.pop_back();
  // kVersionCheckPath starts with a slash, so the trailing ones were stripped above; a server set
  // as "host//" still gives a single slash here.
  return server + kVersionCheckPath;
}

CAUConfigurationBase::CAUConfigurationBase() {
  char path[4096] = {};
  DWORD n = GetModuleFileName(nullptr, path, sizeof path);
  // A result as long as the buffer means the path was cut off. It is then kept as empty rather
  // than as a wrong path.
  m_programFile.assign(path, n < sizeof path ? n : 0);
  // The leading :: picks the free function. The member of the same name would only return the
  // field that is still empty here.
  m_versionCheckAddress = ::GetVersionCheckAddress();
  m_usageIni = UsageIniPath();
  m_usageData = UsageDataPath();
  // installation.ini is the user layer of the configuration, install.cfg its
  // defaults in the program folder.
  m_installationIni = GetUserConfigFilePath(kConfigInstallationIni);
  m_installConfig = GetDefaultConfigFilePath(kConfigInstallCfg, nullptr);
  // The log's level and the log itself live in the home folder: the program
  // folder is not written.
  m_logLevel = static_cast<int>(GetPrivateProfileInt("Log", "LogLevel", 0, AuHomeFile(kAutoUpdateIniName).c_str()));
  if (m_logLevel > 0) {
    std::string logPath = AuHomeFile(kAutoUpdateLogName);
    auto log = std::make_unique<std::ofstream>(logPath, std::ios::out | std::ios::app);
    if (log->is_open()) {
      chmod(logPath.c_str(), 0644);
      // m_log is set only for a file that did open, so a non-null m_log is the sole test the
      // writers need.
      m_log = std::move(log);
    }
  }
}

CAUConfigurationBase::~CAUConfigurationBase() {
  if (m_log) m_log->close();
}

void CAUConfigurationBase::GetApplication(std::string* name, std::string* programFile) {
  if (name) *name = m_applicationName;
  if (programFile) *programFile = m_programFile;
}

void CAUConfigurationBase::GetUsageFiles(std::string* ini, std::string* data) {
  if (ini) *ini = m_usageIni;
  if (data) *data = m_usageData;
}

// Looks the program file up again when the constructor got no path. The cut keeps the separator:
// "/opt/app/main" with "a.cfg" gives "/opt/app/a.cfg".
std::string CAUConfigurationBase::GetProgramFilePath(const char* name) {
  if (m_programFile.empty()) {
    char path[4096] = {};
    DWORD n = GetModuleFileName(nullptr, path, sizeof path);
    m_programFile.assign(path, n < sizeof path ? n : 0);
  }
  size_t slash = m_programFile.find_last_of("/\\");
  if (m_programFile.empty() || slash == std::string::npos || !name) return {};
  return m_programFile.substr(0, slash + 1) + name;
}

void CAUConfigurationBase::WriteLog(const char* text, const char* detail, int level) {
  // With a log level of 1, entries of level 1 are written and those of level 2 are dropped.
  if (level > m_logLevel || !m_log) return;
  *m_log << AuNow() << "\tLog " << level << " \n\t[" << (text ? text : "") << "]\n\t" << (detail ? detail : "")
         << "\n\n";
  m_log->flush();
}

// Does not look at the log level: an open log gets the error at any level, and the message box
// appears even without a log.
void CAUConfigurationBase::ReportError(const char* context, const char* message, long code) {
  if (m_log) {
    *m_log << AuNow() << "Error [" << (context ? context : "") << "]\n\t" << (message ? message : "") << "\n\t{"
           << code << "}\n\n";
    m_log->flush();
  }
  char text[1024];
  // The box shows at most 1023 characters; the log entry above holds the whole message.
  std::snprintf(text, sizeof text, "%s", message ? message : "");
  MessageBox(nullptr, text, nullptr, MB_OK | MB_ICONERROR);
}

void CAUConfigurationBase::AddRestartEntry(const char* text) {
  if (text) m_entries.emplace_back(text);
}

CPirvAutoUpdate::CPirvAutoUpdate() {
  // The settings store read "ProgName" at start-up.
  if (ProgramSettings.ProgName[0]) m_applicationName = ProgramSettings.ProgName;
  m_versionCheckAddress = ::GetVersionCheckAddress();
}

bool CPirvAutoUpdate::Run() {
  AutoUpdateEntry entry = g_entry;
  if (!entry) {
    ReportError("Load JxAutoUpdate.Dll", "Could not locate JxAutoUpdate.dll", ENOENT);
    return false;
  }
  return entry(this);
}
