// The media database tests' private server: one per test binary, started on
// first use in a temporary folder of its own on 127.0.0.1 and a free port,
// stopped when the binary ends. Every test runs with a fresh home folder, so
// each server test is given the server's root and administrator password in
// its own registry store, and hands the (possibly changed) password back.
#pragma once

#include "jxdba/connection/DBAccess.h"
#include "jxdba/connection/ServerControl.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace jxtest {

class DatabaseServer : public ::testing::Environment {
 public:
  static DatabaseServer& Instance() {
    static DatabaseServer* server = [] {
      auto* made = new DatabaseServer;
      ::testing::AddGlobalTestEnvironment(made);
      return made;
    }();
    return *server;
  }

  // The engine's lock folder, one per test binary; the client reads it once.
  static void SetEngineLockFolder() {
    static std::string folder = [] {
      std::string pattern = (std::filesystem::temp_directory_path() / "jxdba-lock-XXXXXX").string();
      const char* made = mkdtemp(pattern.data());
      return std::string(made ? made : "/tmp");
    }();
    setenv("FIREBIRD_LOCK", folder.c_str(), 0);
  }

  // Starts the server unless it runs; false when it could not be started.
  bool Start() {
    if (!m_root.empty()) return jxdba::PrivateServer::Running(m_root);
    SetEngineLockFolder();
    std::string pattern = (std::filesystem::temp_directory_path() / "jxdba-server-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    if (!made) return false;
    m_folder = made;
    std::string root = m_folder + "/server/";
    const char* testHome = getenv("JXSTUDIO_HOME");
    std::string saved = testHome ? testHome : "";
    setenv("JXSTUDIO_HOME", m_folder.c_str(), 1);
    jxdba::JXDBResult started = jxdba::PrivateServer::Start(root);
    m_admin = jxdba::PrivateServer::AdminPassword();
    if (saved.empty()) unsetenv("JXSTUDIO_HOME"); else setenv("JXSTUDIO_HOME", saved.c_str(), 1);
    m_root = root;  // stopped at the end whatever happened
    return started == jxdba::kJxdbOk;
  }

  // Points the running test's registry at the server.
  void UseInThisTest() {
    SetValue(jxdba::kDatabaseKey, "DefaultInstance", REG_SZ, m_root.c_str(), static_cast<DWORD>(m_root.size() + 1));
    SetValue(jxdba::kDatabaseConfigKey, "Returnvalue", REG_BINARY, m_admin.c_str(), static_cast<DWORD>(m_admin.size()));
    DWORD one = 1;
    SetValue(jxdba::kDatabaseConfigKey, "UseLocalhost", REG_DWORD, &one, sizeof one);
  }

  // Takes back the administrator password the test may have changed.
  void EndOfTest() {
    std::string admin = jxdba::PrivateServer::AdminPassword();
    if (!admin.empty()) m_admin = admin;
  }

  const std::string& Root() const { return m_root; }
  const std::string& AdminPassword() const { return m_admin; }
  std::string Address() const { return jxdba::PrivateServer::Address(m_root); }

  void TearDown() override {
    if (!m_root.empty()) jxdba::PrivateServer::Stop(m_root);
    if (!m_folder.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(m_folder, ec);
    }
    m_root.clear();
  }

  static void SetValue(const char* key, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY opened = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr) != ERROR_SUCCESS) {
      return;
    }
    RegSetValueEx(opened, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(opened);
  }

 private:
  std::string m_folder;
  std::string m_root;
  std::string m_admin;
};

}  // namespace jxtest
