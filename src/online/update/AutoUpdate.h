// The online update: the program prepares an update configuration and hands
// it to the update component, which asks the configuration for the product,
// the version-check address and the program's files, writes its log through
// it and lists what is to be put in place at the restart. The program itself
// never runs a downloaded file: the restart helper gets the list.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class IUpdateConfiguration {
 public:
  virtual ~IUpdateConfiguration() = default;
  virtual int GetOptions() = 0;
  virtual std::string GetVersionCheckAddress() = 0;
  virtual void GetApplication(std::string* name, std::string* programFile) = 0;
  virtual void GetUsageFiles(std::string* ini, std::string* data) = 0;
  virtual std::string GetInstallConfigPath() = 0;
  virtual std::string GetInstallationIniPath() = 0;
  // Entries above the log level are not written.
  virtual void WriteLog(const char* text, const char* detail, int level) = 0;
  // Logged when the log is open; always shown to the user.
  virtual void ReportError(const char* context, const char* message, long code) = 0;
  virtual void AddRestartEntry(const char* text) = 0;
  virtual void Reserved1(intptr_t) {}
  virtual void Reserved2(intptr_t) {}
};

// The path of the version-check script on the update server.
constexpr const char* kVersionCheckPath = "/ap/misc_scripts/crm/vcheck.php";
// The log, its settings file and the component's name in messages.
constexpr const char* kAutoUpdateLogName = "JxAutoUpdate.log";
constexpr const char* kAutoUpdateIniName = "JxAutoUpdate.ini";

class CAUConfigurationBase : public IUpdateConfiguration {
 public:
  CAUConfigurationBase();
  ~CAUConfigurationBase() override;
  CAUConfigurationBase(const CAUConfigurationBase&) = delete;
  CAUConfigurationBase& operator=(const CAUConfigurationBase&) = delete;

  int GetOptions() override { return m_options; }
  std::string GetVersionCheckAddress() override { return m_versionCheckAddress; }
  void GetApplication(std::string* name, std::string* programFile) override;
  void GetUsageFiles(std::string* ini, std::string* data) override;
  std::string GetInstallConfigPath() override { return m_installConfig; }
  std::string GetInstallationIniPath() override { return m_installationIni; }
  void WriteLog(const char* text, const char* detail, int level) override;
  void ReportError(const char* context, const char* message, long code) override;
  void AddRestartEntry(const char* text) override;

  // The folder of the program file joined with `name`; empty when the
  // program file is unknown.
  std::string GetProgramFilePath(const char* name);
  const std::vector<std::string>& RestartEntries() const { return m_entries; }
  int LogLevel() const { return m_logLevel; }
  bool LogOpen() const { return m_log != nullptr; }

 protected:
  int m_options = 0;
  std::string m_applicationName = "KORVAApp";
  std::string m_programFile;
  std::vector<std::string> m_entries;
  std::string m_versionCheckAddress;
  std::string m_usageIni;
  std::string m_usageData;
  std::string m_installationIni;
  std::string m_installConfig;
  std::unique_ptr<std::ofstream> m_log;
  int m_logLevel = 0;
};

class CPirvAutoUpdate : public CAUConfigurationBase {
 public:
  CPirvAutoUpdate();
  // Runs the update component; true when it staged files for the restart
  // (RestartEntries). Without component: "Could not locate JxAutoUpdate.dll"
  // and false.
  bool Run();
};

// The version-check address: the update server of the program's own
// configuration (install.cfg "WEB" "VersionCheckServer"; the redirect script
// cannot change it) and the script's path.
std::string GetVersionCheckAddress();

// The update component's entry. The project's own is DoAutoUpdate
// (UpdateCheck.h); tests take it away to see the missing component.
using AutoUpdateEntry = bool (*)(IUpdateConfiguration* configuration);
AutoUpdateEntry SetAutoUpdateEntry(AutoUpdateEntry entry);
AutoUpdateEntry GetAutoUpdateEntry();
