// Connections to the media database: one per thread, owned by the process's
// connection map, and what all connections share (the file's location, the
// connection password, the one-time preparation, the collation clauses) and
// the central exception handler that decides whether a failed operation is
// tried again.
//
// Two ways to reach the database, chosen by "UseLocalhost": embedded (the
// default; the engine runs in the process, the file is attached by path
// without a password) or the program's private server on the loopback
// interface (ServerControl.h), reached as the user "korva".
//
// Registry values, below "Software\Korva\Common\Database\Config" of
// HKEY_LOCAL_MACHINE unless said: "UserDependantDB" (HKEY_CURRENT_USER),
// "DBLocation" (the folder; HKEY_CURRENT_USER when user dependent),
// "UseLocalhost", "Password" and "Returnvalue" (the private server's
// passwords of "korva" and SYSDBA, 32 bytes: the store's files are the
// owner's only), "Charset" (default "UTF8") and "Collation %i".
#pragma once

#include "jxdba/client/Client.h"
#include "jxdba/connection/Results.h"
#include "platform/win/Registry.h"

#include <sys/types.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace jxdba {

extern const char kDatabaseKey[];        // "Software\Korva\Common\Database"
extern const char kDatabaseConfigKey[];  // "Software\Korva\Common\Database\Config"
extern const char kDatabaseFileName[];   // "korva.fdb"
extern const char kDatabaseUser[];       // "korva"
constexpr size_t kPasswordBytes = 32;

// The reference-counted base of the interfaces the layer hands out.
class IJXDBA {
 public:
  virtual ~IJXDBA() = default;
  long AddRef() { return ++m_references; }
  long Release() {
    long left = --m_references;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<long> m_references{0};
};

// A character set name as the connection uses it ("UTF8" unless "Charset"
// names another plain name).
std::string ConfiguredCharset();

class CDBAccess {
 public:
  CDBAccess();
  virtual ~CDBAccess();
  CDBAccess(const CDBAccess&) = delete;
  CDBAccess& operator=(const CDBAccess&) = delete;

  // The layer's login: opens the trace and makes the first connection.
  static JXDBResult Login(int level, const char* tracePath, int overwrite);

  client::Database& GetDatabase();
  bool HasDatabase() const { return m_database != nullptr; }
  void Connect(const std::string& path, const std::string& server, const std::string& password);
  void DropDatabaseObject();
  // 1: the caller tries the operation again; 0: it gives up with ctx.result.
  int HandleException(const client::Exception& e, DBRetryContext& ctx);
  uint16_t GetUserID();
  const std::string& LastError() const { return m_lastError; }
  const std::string& Charset();
  const std::string& FilePath() const { return m_path; }
  const std::string& ServerName() const { return m_server; }

  // Server control (ServerControl.cpp).
  JXDBResult RestartServer();
  JXDBResult ShutdownServer();

  // The database as a whole (schema/DatabaseSetup.cpp).
  int CreateDatabase(DBRetryContext& ctx);
  void VerifyDBObjects();
  void CleanupDynamicObjects();
  int CallUniqueVolumeProc();

 private:
  int GiveUp(const client::Exception& e, DBRetryContext& ctx);
  int SecondLoginTry(const client::Exception& e, DBRetryContext& ctx);
  std::unique_ptr<client::Database> m_database;
  std::string m_password;
  std::string m_server;
  std::string m_lastError;
  bool m_userIdUnread = true;
  uint16_t m_userId = 0;
  std::string m_charset;
  std::string m_path;
};

class CDBAccessMap {
 public:
  static CDBAccessMap& Instance();
  ~CDBAccessMap();

  // The calling thread's connected connection. When none could be made it
  // raises the layer's exception with the origin, message and result of the
  // failure its own attempts gave up on.
  CDBAccess& GetAccessForCurrentThread();
  // The calling thread's connection, made (unconnected) when missing.
  CDBAccess* FindOrCreateAccess();
  // 0, or 6 when the thread had none.
  int ReleaseAccessForCurrentThread();
  size_t ConnectionCount();

  std::string GetUserDependantDBFile();
  void VerifyDBFolder(std::string& folder, const std::string& userName);
  JXDBResult CheckDirectory(const std::string& path);
  // Obtains the connection password (server mode only; embedded needs none).
  void ProvidePassword();
  void PrepareDatabaseOnce(CDBAccess& access);
  std::string GetCollation(int index);

  const std::string& ServerName() const { return m_serverName; }
  bool UsesServer() const { return !m_serverName.empty(); }
  std::string Password();
  void ForgetPassword();
  bool Prepared() const { return m_prepared; }

  // Ends every connection and forgets what the process learned (the file,
  // the password, the preparation), as when the user or the folder changes.
  void Forget();

 private:
  CDBAccessMap() = default;
  std::mutex m_lock;  // the thread map and the collation cache
  std::unordered_map<pid_t, std::unique_ptr<CDBAccess>> m_accesses;
  std::map<int, std::string> m_collations;
  uint32_t m_userDependantDB = 0;
  std::string m_userName;
  std::string m_folder;
  std::string m_filePath;
  std::string m_serverName;
  std::string m_password;
  bool m_prepared = false;
  int m_cleanupLock = -1;  // flock()ed "<db>.lock"
};

JXDBResult LoginDatabaseWithTrace(int level, const char* tracePath, int overwrite);
int ReleaseDatabaseAccess();
int HandleExceptionForCurrentThread(const client::Exception& e, DBRetryContext& ctx);

// Registry helpers; a null key path means the Config key.
JXDBResult RegQueryValueDB(const char* name, void* buffer, DWORD* size, const char* keyPath, HKEY root,
                           DWORD* type = nullptr);
JXDBResult RegSetValueDB(const char* name, DWORD type, const void* data, DWORD size, HKEY root);
JXDBResult DeleteRegValueDB(const char* name, HKEY root);

// 31 distinct printable characters from the system's random source, never
// '"', '\'', '-', '?' or a blank, and a terminating zero.
void GenerateRandomPassword(char (&password)[kPasswordBytes]);

}  // namespace jxdba
