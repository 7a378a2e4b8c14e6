/*
 * Gives each thread its own connection to the database, creating the folder, the server user's
 * password and the file when they are needed. GetAccessForCurrentThread finds the path, gets the
 * password when a server is used, connects and has the database prepared once per process.
 * Failures go to CDBAccess::HandleException, which applies a remedy by engine code and answers 1
 * to try again or 0 to give up. The DBRetryContext passed along remembers the remedies already
 * used, so one context must serve all attempts of an operation. Settings and passwords are kept in
 * the registry.
 */
#include "jxdba/connection/DBAccess.h"

#include "jxdba/connection/ServerControl.h"
#include "jxdba/connection/SqlText.h"
#include "jxdba/connection/Trace.h"
#include "platform/win/Folders.h"
#include "platform/win/UserName.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <thread>

namespace jxdba {

const char kDatabaseKey[] = "Software\\Korva\\Common\\Database";
const char kDatabaseConfigKey[] = "Software\\Korva\\Common\\Database\\Config";
const char kDatabaseFileName[] = "korva.fdb";
const char kDatabaseUser[] = "korva";

namespace {

// Engine codes the central handler acts on.
constexpr int kIoError = 335544344;
constexpr int kSysRequest = 335544373;
constexpr int kLockConflict = 335544345;
constexpr int kRelationLock = 335544475;
constexpr int kRecordLock = 335544476;
// How this engine reports a record that another transaction holds, to a
// writer that does not wait: "deadlock", "update conflicts with concurrent update".
constexpr int kDeadlock = 335544336;
constexpr int kNoMetaUpdate = 335544351;
constexpr int kNotValid = 335544347;
constexpr int kSingularSelect = 335544652;
constexpr int kUnavailable = 335544375;
constexpr int kNetworkError = 335544721;
constexpr int kNetReadError = 335544792;
// How this client reports an attachment whose server went away under it:
// "Error reading data from the connection" and its writing twin. The server
// is started again like one that does not answer.
constexpr int kNetRead = 335544726;
constexpr int kNetWrite = 335544727;
constexpr int kVirtualMemory = 335544430;
constexpr int kLogin = 335544472;
constexpr int kDsqlError = 335544569;
constexpr int kNoRelation = 335544580;
constexpr int kConnectionLost = 335544741;
// How this engine reports an attachment it ended itself ("connection
// shutdown": ended through its monitoring tables or at a database shut-down).
// Kept, the ended attachment failed every later operation of the thread.
constexpr int kAttachmentShutdown = 335544856;
constexpr int kEngine336330797 = 336330797;
constexpr int kBugCheck = 335544333;

pid_t CurrentThreadId() { return static_cast<pid_t>(syscall(SYS_gettid)); }

std::string Formatted(const client::Exception& e) { return std::string(e.Origin()) + " :\n" + e.ErrorMessage(); }

bool FolderExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// The limit caps the size told to GetUserName and never exceeds the buffer. A failure gives an
// empty name, which the callers turn into an exception.
std::string CurrentUser(size_t limit) {
  char name[258] = {};
  DWORD size = static_cast<DWORD>(limit < sizeof name ? limit : sizeof name);
  if (!GetUserName(name, &size)) return std::string();
  return name;
}

// One flag for the whole process, so that a bug check met by many threads is traced once.
std::atomic<bool> g_bugCheckTraced{false};

}  // namespace

void ThrowOutOfMemory(const char* file, int line) {
  char origin[300];
  std::snprintf(origin, sizeof origin, "%s line %i", file, line);
  throw CIBPPExtensionException(origin, "Unable to allocate memory from operating system", kJxdbOutOfMemory);
}

// The value wraps after about 49.7 days. Unsigned differences stay right across the wrap: from
// 0xFFFFFFF0 to 0x10 is 32 ms.
uint32_t TickCount() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

// The first conflict starts a budget of 1000 ms that all lock failures of this context share. With
// a first conflict at tick 5000, one at 5900 sleeps 1 ms and asks for another try, while one at
// 6001 sets the time-out result and answers 0.
int DBRetryContext::CheckLockWait() {
  uint32_t now = TickCount();
  if (firstLockTick == 0) {
    // Zero means that the clock has not started, so a tick count of exactly 0 is stored as 1.
    firstLockTick = now ? now : 1;
  } else if (now - firstLockTick > 1000) {
    result = kJxdbLockTimeout;
    return 0;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  flags |= kRetryLockWaitPending;
  return 1;
}

// ---------------------------------------------------------------- registry

JXDBResult RegQueryValueDB(const char* name, void* buffer, DWORD* size, const char* keyPath, HKEY root, DWORD* type) {
  // A null keyPath selects the configuration key. On entry size holds the buffer's capacity, which
  // is why callers with text buffers pass one byte less than they have and zero the buffer first:
  // a value stored without its terminator still ends in a zero.
  const char* path = keyPath ? keyPath : kDatabaseConfigKey;
  Trace(kTraceDetails, std::string("CDBAccess::RegQueryValueDB : ") + name + " " + path);
  HKEY key = nullptr;
  LONG opened = RegOpenKeyEx(root, path, 0, KEY_READ, &key);
  if (opened != ERROR_SUCCESS) return opened == ERROR_ACCESS_DENIED ? kJxdbRegistryDenied : kJxdbFailed;
  LONG read = RegQueryValueEx(key, name, nullptr, type, static_cast<BYTE*>(buffer), size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS) return read == ERROR_ACCESS_DENIED ? kJxdbRegistryDenied : kJxdbFailed;
  Trace(kTraceDetails, "CDBAccess::RegQueryValueDB : successful");
  return kJxdbOk;
}

// Creates the key when it is missing. The flush has the value written out before the function
// returns; its own result does not change the answer.
JXDBResult RegSetValueDB(const char* name, DWORD type, const void* data, DWORD size, HKEY root) {
  HKEY key = nullptr;
  LONG opened = RegCreateKeyEx(root, kDatabaseConfigKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_QUERY_VALUE | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, &key, nullptr);
  if (opened != ERROR_SUCCESS) return opened == ERROR_ACCESS_DENIED ? kJxdbRegistryDenied : kJxdbFailed;
  LONG written = RegSetValueEx(key, name, 0, type, static_cast<const BYTE*>(data), size);
  if (written == ERROR_SUCCESS) RegFlushKey(key);
  RegCloseKey(key);
  if (written != ERROR_SUCCESS) return written == ERROR_ACCESS_DENIED ? kJxdbRegistryDenied : kJxdbFailed;
  return kJxdbOk;
}

// A value that is not there counts as a failure too, so kJxdbOk means that something was really
// removed. SecondLoginTry relies on this before it asks for another attempt.
JXDBResult DeleteRegValueDB(const char* name, HKEY root) {
  HKEY key = nullptr;
  LONG result = RegOpenKeyEx(root, kDatabaseConfigKey, 0, KEY_SET_VALUE, &key);
  if (result == ERROR_SUCCESS) {
    result = RegDeleteValue(key, name);
    if (result == ERROR_SUCCESS) RegFlushKey(key);
    RegCloseKey(key);
  }
  if (result != ERROR_SUCCESS) {
    Trace(kTraceErrors, std::string("Could not remove value: ") + name + " last error " + std::to_string(result));
    return kJxdbFailed;
  }
  return kJxdbOk;
}

// A missing, unreadable or malformed setting falls back to UTF8. The same name also goes into the
// default collation clause that GetCollation builds.
std::string ConfiguredCharset() {
  char value[129] = {};
  DWORD size = sizeof value - 1;
  std::string charset;
  if (RegQueryValueDB("Charset", value, &size, nullptr, HKEY_LOCAL_MACHINE) == kJxdbOk) charset = value;
  // The set's name reaches the creation statement: only a plain name counts.
  if (charset.empty() || !IsSqlName(charset)) charset = "UTF8";
  return charset;
}

// Draws 31 different characters from the codes 33 to 125, without quotes, the hyphen and the
// question mark, and ends them with a zero at index 31.
void GenerateRandomPassword(char (&password)[kPasswordBytes]) {
  std::set<char> used;
  for (int at = 30; at >= 0;) {
    unsigned char byte = 0;
    if (getrandom(&byte, 1, 0) != 1) continue;
    // Bytes 0 to 185 cover the 93 codes exactly twice: 7 and 100 both give 33 + 7 = 40, '('.
    // Keeping 186 to 255 would make the lower codes more likely.
    if (byte >= 186) continue;  // 2 x 93: keeps the draw even
    char c = static_cast<char>(33 + byte % 93);
    // A rejected character leaves the index where it is, so the loop ends only when all positions
    // are filled.
    if (c == '"' || c == '\'' || c == '-' || c == '?' || used.count(c)) continue;
    used.insert(c);
    password[at--] = c;
  }
  password[31] = 0;
}

// ---------------------------------------------------------------- CDBAccess

CDBAccess::CDBAccess() {
  // setlocale acts on the whole process, not just on this thread. Only character classes and
  // collation are taken from the environment; the number format is not touched here.
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_COLLATE, "");
}

// Disconnects explicitly so that a failure can be traced, and catches it because an exception must
// not leave a destructor.
CDBAccess::~CDBAccess() {
  if (m_database) {
    try {
      m_database->Disconnect();
    } catch (const client::Exception& e) {
      m_lastError = Formatted(e);
      Trace(kTraceErrors, std::string("CDBAccess::~CDBAccess() execption! %s") + Formatted(e));
    }
    m_database.reset();
  }
  std::fill(m_password.begin(), m_password.end(), '\0');
}

client::Database& CDBAccess::GetDatabase() {
  if (!m_database) JXDBA_THROW_OUT_OF_MEMORY("DBAccess");
  return *m_database;
}

const std::string& CDBAccess::Charset() {
  if (m_charset.empty()) m_charset = ConfiguredCharset();
  return m_charset;
}

// The path, password and server are stored before anything can fail, because HandleException looks
// at m_path to tell a missing file from an unreadable one. An existing connection makes the call
// do nothing.
void CDBAccess::Connect(const std::string& path, const std::string& server, const std::string& password) {
  if (m_database) return;
  m_path = path;
  m_password = password;
  m_server = server;
  std::string address;
  // The server's name only decides between server and embedded use; the address itself comes from
  // the private server. Without one, the kUnavailable code sends the failure to the handler's
  // restart branch.
  if (!server.empty()) {
    address = PrivateServer::Address(PrivateServer::Root());
    if (address.empty()) {
      throw client::SQLException("CDBAccess::Connect", "The database server is not running.", -904, kUnavailable);
    }
  }
  auto database = std::make_unique<client::Database>(address, path, server.empty() ? std::string() : kDatabaseUser,
                                                     password, std::string(), Charset(), std::string());
  database->Connect();
  // Assigned only after Connect succeeded, so a failed attempt leaves no half-open database object
  // behind.
  m_database = std::move(database);
}

// With no object left, the next GetAccessForCurrentThread connects anew instead of handing out the
// old connection.
void CDBAccess::DropDatabaseObject() { m_database.reset(); }

// A negative result set by an earlier step is more exact than the general failure and is kept. The
// return value is always 0, so that branches can end with "return GiveUp".
int CDBAccess::GiveUp(const client::Exception& e, DBRetryContext& ctx) {
  m_lastError = Formatted(e);
  if (ctx.result >= 0) ctx.result = kJxdbFailed;
  Trace(kTraceErrors, std::string("CDBAccess::Could not handle exception :\n") + e.Origin() + " :\n" + e.ErrorMessage());
  return 0;
}

int CDBAccess::SecondLoginTry(const client::Exception& e, DBRetryContext& ctx) {
  // No built-in administrator password: the private server's own SYSDBA
  // password checks that the server is ours, and the user's password is then
  // made anew (the existing user's password is changed).
  std::string admin = PrivateServer::AdminPassword();
  std::string address = PrivateServer::Address(PrivateServer::Root());
  try {
    if (admin.empty() || address.empty()) throw client::LogicException("CDBAccess::SecondLoginTry", "no administrator");
    client::Service service(address, "SYSDBA", admin);
    service.Connect();
    // All copies have to go: the map's, this object's and the stored value. The next attempt then
    // finds no password and ProvidePassword makes a new one; a copy left in the registry would be
    // read back and refused again.
    CDBAccessMap::Instance().ForgetPassword();
    std::fill(m_password.begin(), m_password.end(), '\0');
    m_password.clear();
    if (DeleteRegValueDB("Password", HKEY_LOCAL_MACHINE) == kJxdbOk) return 1;
    Trace(kTraceErrors, std::string("Removal of old generated password failed!") + Formatted(e));
    return GiveUp(e, ctx);
  } catch (const client::Exception& inner) {
    Trace(kTraceErrors, std::string("Second try login: standard password failed!") + Formatted(inner));
    return GiveUp(e, ctx);
  }
}

// A remedy that can itself fail sets its flag before it runs. Its exception may come back into
// this function with the same context, and the flag then ends the recursion instead of starting
// the remedy again.
int CDBAccess::HandleException(const client::Exception& e, DBRetryContext& ctx) {
  Trace(kTraceNotable, std::string("CDBAccess::HandleException:\n\t") + e.Origin() + " :\n" + e.ErrorMessage());
  // The layer's own exceptions carry their final result code, so no remedy is tried for them.
  if (e.SqlCode() == DB_SELF_GENERATED_SQL_ERR) {
    if (auto* own = dynamic_cast<const CIBPPExtensionException*>(&e)) {
      ctx.result = own->Code();
    } else {
      Trace(kTraceErrors,
            std::string("CDBAccess::HandleException exception with SQL code DB_SELF_GENERATED_SQL_ERR couldn't be "
                        "casted to CIBPPExtensionException") +
                e.Origin() + e.ErrorMessage());
    }
    return GiveUp(e, ctx);
  }
  std::string message = e.ErrorMessage();
  switch (e.EngineCode()) {
    case kIoError:
    case kSysRequest:
      // An I/O error with the file in place is worth one more try. Without the file the database
      // is created, and if that fails the first error is reported, not the one from the creation.
      if (FileExists(m_path)) {
        if (ctx.flags & kRetryIoRetried) return GiveUp(e, ctx);
        ctx.flags |= kRetryIoRetried;
        return 1;
      }
      if (ctx.flags & kRetryCreateTried) return GiveUp(e, ctx);
      try {
        return CreateDatabase(ctx);
      } catch (const client::Exception&) {
        return GiveUp(e, ctx);
      }
    case kLockConflict:
    case kRelationLock:
    case kRecordLock:
    case kDeadlock:
      Trace(kTraceNotable, e.EngineCode() == kLockConflict   ? "isc_lock_conflict"
                           : e.EngineCode() == kRelationLock ? "isc_relation_lock"
                           : e.EngineCode() == kDeadlock     ? "isc_deadlock"
                                                             : "isc_record_lock");
      if (ctx.CheckLockWait()) return 1;
      return GiveUp(e, ctx);
    case kNoMetaUpdate:
      // Waiting comes first. Once the 1000 ms are used up, the server is shut down, once per
      // context; the next such failure finds both the budget and the flag spent and gives up.
      if (ctx.CheckLockWait()) return 1;
      Trace(kTraceErrors, message);
      if (ctx.flags & kRetryShutdownDone) return GiveUp(e, ctx);
      ctx.flags |= kRetryShutdownDone;
      try {
        ShutdownServer();
      } catch (const client::Exception& inner) {
        return HandleException(inner, ctx);
      }
      return 1;
    // The engine's message does not name the statement: the volume look-up
    // is found in the failing statement's text.
    case kNotValid:
      // The line break between message and statement keeps the search from matching across the
      // seam of the two texts.
      if ((message + "\n" + e.StatementText()).find("C_UNIQUEVOLUME") != std::string::npos && CallUniqueVolumeProc())
        return 1;
      return GiveUp(e, ctx);
    case kSingularSelect:
      if ((message + "\n" + e.StatementText()).find("C_RefVolumeID=(SELECT") != std::string::npos &&
          CallUniqueVolumeProc())
        return 1;
      return GiveUp(e, ctx);
    case kUnavailable:
    case kNetworkError:
    case kNetReadError:
    case kNetRead:
    case kNetWrite:
      Trace(kTraceDetails, std::string("CDBAccess::HandleException_intern() - ") + e.Origin() + e.ErrorMessage());
      // The count is compared before it is raised: the values 0 to 10 pass, which allows 11
      // restarts, and the twelfth failure gives up.
      if (ctx.restartCount++ > 10) return GiveUp(e, ctx);
      // A failed restart still answers 1. Its result stays in the context for the case that the
      // next attempts fail as well.
      ctx.result = RestartServer();
      return 1;
    case kVirtualMemory:
      ctx.result = kJxdbOutOfMemory;
      return GiveUp(e, ctx);
    case kLogin:
      return SecondLoginTry(e, ctx);
    case kDsqlError:
    case kNoRelation:
      // A missing table or column is answered by checking the database objects, once per context.
      // If the statement fails the same way afterwards, the statement itself is at fault and the
      // error is reported.
      if (ctx.flags & kRetryVerifyTried) return GiveUp(e, ctx);
      ctx.flags |= kRetryVerifyTried;
      try {
        VerifyDBObjects();
      } catch (const client::Exception& inner) {
        return HandleException(inner, ctx);
      }
      return 1;
    // The old connection is of no use any more. Dropping the object is the whole remedy, since the
    // next access builds a new one.
    case kConnectionLost:
    case kAttachmentShutdown:
      try {
        DropDatabaseObject();
      } catch (const client::Exception& inner) {
        Trace(kTraceErrors, std::string("Lost connection. Cold not close old connection ! %s") + Formatted(inner));
        return GiveUp(e, ctx);
      }
      return 1;
    case kEngine336330797:
      ctx.result = kJxdbEngine336330797;
      return GiveUp(e, ctx);
    case kBugCheck:
      if (!g_bugCheckTraced.exchange(true)) Trace(kTraceErrors, message);
      return GiveUp(e, ctx);
    default:
      return GiveUp(e, ctx);
  }
}

// The id is read from the database once and then answered from m_userId for as long as this object
// lives.
uint16_t CDBAccess::GetUserID() {
  if (!m_database) throw CIBPPExtensionException("CDBAccess::GetUserID_local", "not initialized", kJxdbFailed);
  if (!m_userIdUnread) return m_userId;
  // A conflict with another transaction raises an exception at once instead of blocking the thread
  // here.
  client::Transaction tr(*m_database, client::Access::Write, client::Isolation::Consistency, client::LockWait::NoWait);
  tr.Start();
  std::string name = CurrentUser(257);
  if (name.empty()) throw CIBPPExtensionException("CDBAccess::GetUserID_local", "GetUserName failed", kJxdbFailed);
  // The name is bound, never written into the text.
  const char select[] = "SELECT C_UserID FROM T_User WHERE C_User=?";
  // The first round looks the user up and, on a miss, inserts the name and commits. The insert
  // supplies no id, so the second round reads the one the database assigned; a miss in that round
  // is an error.
  for (int round = 0; round < 2; ++round) {
    client::Statement st(*m_database, tr, select);
    Trace(kTraceDetails, std::string("CDBAccess::GetUserID_local : ") + select);
    st.Set(1, name);
    st.Execute();
    if (st.Fetch() && !st.IsNull(1)) {
      m_userId = static_cast<uint16_t>(*st.GetInt(1));
      m_userIdUnread = false;
      st.Close();
      tr.Commit();
      return m_userId;
    }
    if (round == 1) break;
    const char insert[] = "INSERT INTO T_User (C_User) VALUES(?);";
    Trace(kTraceDetails, std::string("CDBAccess::GetUserID_local - INSERT USER :") + insert);
    client::Statement add(*m_database, tr, insert);
    add.Set(1, name);
    add.Execute();
    tr.Commit();
    // The commit ended the transaction, and the second look-up needs a running one.
    tr.Start();
  }
  throw CIBPPExtensionException("CDBAccess::GetUserID_local", "Could not insert user!", kJxdbFailed);
}

// Sets up tracing, then connects the calling thread. Failures raised as client::Exception come
// back as result codes. A trace file that cannot be opened does not stop the login.
JXDBResult CDBAccess::Login(int level, const char* tracePath, int overwrite) {
  SetTraceLevel(level);
  if (!OpenTrace(tracePath, overwrite != 0)) Trace(kTraceNotable, "CDBAccess::Login tracefile already exists");
  if (TraceWanted(kTraceDetails)) {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char date[64];
    // tm_year counts from 1900 and tm_mon from 0: 125 and 0 print as 2025/1.
    std::snprintf(date, sizeof date, "Date: %d/%d/%d %d:%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min);
    Trace(kTraceDetails, "\n************************************************");
    Trace(kTraceDetails, "CDBAccess::Login");
    Trace(kTraceDetails, date);
  }
  DBRetryContext ctx;
  do {
    try {
      CDBAccessMap::Instance().GetAccessForCurrentThread();
      return kJxdbOk;
    } catch (const client::Exception& e) {
      CDBAccess* access = CDBAccessMap::Instance().FindOrCreateAccess();
      if (!access || !access->HandleException(e, ctx)) return ctx.result < 0 ? ctx.result : kJxdbFailed;
    }
  } while (ctx.NextAttempt());
  return ctx.result < 0 ? ctx.result : kJxdbFailed;
}

// ---------------------------------------------------------------- CDBAccessMap

CDBAccessMap& CDBAccessMap::Instance() {
  // As the map is never deleted, threads still running while the process exits can go on using it.
  static CDBAccessMap* map = new CDBAccessMap();  // lives until the process ends
  return *map;
}

CDBAccessMap::~CDBAccessMap() { Forget(); }

// Returns the map to its first state, so that the next access reads the settings and prepares the
// database again. No thread may still use an access it was given, because all of them are
// destroyed here.
void CDBAccessMap::Forget() {
  std::unordered_map<pid_t, std::unique_ptr<CDBAccess>> ending;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    ending.swap(m_accesses);
    m_collations.clear();
    m_filePath.clear();
    m_folder.clear();
    m_serverName.clear();
    std::fill(m_password.begin(), m_password.end(), '\0');
    m_password.clear();
    m_prepared = false;
    // Closing the descriptor also gives up this process's lock on the database's lock file.
    if (m_cleanupLock >= 0) close(m_cleanupLock);
    m_cleanupLock = -1;
  }
  // The connections end outside the lock, so that a slow disconnect does not hold up threads
  // asking for theirs.
  ending.clear();
}

// The map owns the objects through pointers, so the address returned stays valid when other
// threads add entries, until this thread releases it or Forget runs.
CDBAccess* CDBAccessMap::FindOrCreateAccess() {
  std::lock_guard<std::mutex> hold(m_lock);
  auto& slot = m_accesses[CurrentThreadId()];
  if (!slot) slot = std::make_unique<CDBAccess>();
  return slot.get();
}

size_t CDBAccessMap::ConnectionCount() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_accesses.size();
}

// Answers 6 when the thread has no entry and 0 otherwise. A thread should call this before it
// ends, since nothing else but Forget removes its entry. The disconnect runs after the lock is
// released.
int CDBAccessMap::ReleaseAccessForCurrentThread() {
  std::unique_ptr<CDBAccess> ending;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    auto found = m_accesses.find(CurrentThreadId());
    if (found == m_accesses.end()) return 6;
    ending = std::move(found->second);
    m_accesses.erase(found);
  }
  return 0;
}

std::string CDBAccessMap::Password() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_password;
}

void CDBAccessMap::ForgetPassword() {
  std::lock_guard<std::mutex> hold(m_lock);
  std::fill(m_password.begin(), m_password.end(), '\0');
  m_password.clear();
}

// An access that already has its database is returned at once. Otherwise the loop connects and
// prepares until that works or the handler gives up.
CDBAccess& CDBAccessMap::GetAccessForCurrentThread() {
  CDBAccess* access = FindOrCreateAccess();
  if (!access) JXDBA_THROW_OUT_OF_MEMORY("DBAccessMap");
  if (access->HasDatabase()) return *access;
  DBRetryContext ctx;
  for (;;) {
    try {
      // This has to come first: through VerifyDBFolder it sets m_serverName, which Connect is
      // given below.
      std::string path = GetUserDependantDBFile();
      std::string password;
      if (UsesServer()) {
        if (Password().empty()) ProvidePassword();
        password = Password();
        if (password.empty()) throw CIBPPExtensionException("CDBAccess::GetPasssword()", "empty", kJxdbFailed);
      }
      access->Connect(path, m_serverName, password);
      std::fill(password.begin(), password.end(), '\0');
      // Inside the try block so that the handler also sees its failures. If the connection
      // survived, Connect does nothing on the next round and only the preparation is repeated.
      PrepareDatabaseOnce(*access);
      return *access;
    } catch (const client::Exception& e) {
      if (access->HandleException(e, ctx) && ctx.NextAttempt()) continue;
      // Without this, the next call would find a connection and return it although the database
      // may not have been prepared.
      access->DropDatabaseObject();
      // The handler has acted on this failure already: the caller hears it
      // as the layer's own, with its result, so that the caller's handler
      // does not restart, create or verify again for each of its attempts
      // (11 attempts of 11 each, a server that does not answer restarted
      // over a hundred times for one login).
      throw CIBPPExtensionException(e.Origin(), e.ErrorMessage(), ctx.result < 0 ? ctx.result : kJxdbFailed);
    }
  }
}

// The path is worked out once and kept until Forget. It is stored only after all checks passed, so
// a failed call leaves nothing behind and the next one checks again.
std::string CDBAccessMap::GetUserDependantDBFile() {
  Trace(kTraceDetails, "CDBAccessMap::VerifyDBFolder");
  if (!m_filePath.empty()) return m_filePath;
  DWORD option = 0;
  DWORD size = sizeof option;
  // A setting that is missing or cannot be read means one common database.
  if (RegQueryValueDB("UserDependantDB", &option, &size, nullptr, HKEY_CURRENT_USER) != kJxdbOk) option = 0;
  m_userDependantDB = option;
  std::string user;
  if (option) {
    user = CurrentUser(256);
    if (user.empty()) {
      throw CIBPPExtensionException("CDBAccessMap::VerifyDBFolder", "Could not get user name!", kJxdbFailed);
    }
    // The name becomes part of a folder's name.
    if (user.find('/') != std::string::npos || user == "." || user == "..") {
      throw CIBPPExtensionException("CDBAccessMap::VerifyDBFolder", "Could not get user name!", kJxdbFailed);
    }
  }
  m_userName = user;
  std::string folder;
  VerifyDBFolder(folder, user);
  if (option && !user.empty()) {
    std::string common;
    // This second call also creates and records the common folder when there is none yet. The
    // user's folder must differ from it, compared without regard to case, or the user would work
    // on the common file.
    VerifyDBFolder(common, std::string());
    if (strncasecmp(common.c_str(), folder.c_str(), 260) == 0) {
      throw CIBPPExtensionException("CDBAccessMap::VerifyDBFolder", "Could not create user dependant DB-File!",
                                    kJxdbFailed);
    }
  }
  m_folder = folder;
  m_filePath = folder + kDatabaseFileName;
  return m_filePath;
}

// Gives the folder with a closing '/', as the caller appends the file's name directly. A recorded
// location counts only while that folder exists; otherwise the default one is created and
// recorded, for all users or for the current one. For the user "user1" its last part is
// "Database.user1/".
void CDBAccessMap::VerifyDBFolder(std::string& folder, const std::string& userName) {
  bool userDependent = !userName.empty();
  HKEY root = userDependent ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  char value[261] = {};
  DWORD size = sizeof value - 1;
  bool known = RegQueryValueDB("DBLocation", value, &size, nullptr, root) == kJxdbOk && value[0];
  if (known) {
    Trace(kTraceDetails, std::string("CDBAccessMap::VerifyDBFolder got file: ") + value + " from registry");
    if (!FolderExists(value)) known = false;
  }
  DWORD useServer = 0;
  size = sizeof useServer;
  if (RegQueryValueDB("UseLocalhost", &useServer, &size, nullptr, HKEY_LOCAL_MACHINE) == kJxdbOk && useServer) {
    m_serverName = "localhost";
  }
  if (known) {
    folder = value;
    if (folder.back() != '/') folder += '/';
    return;
  }
  Trace(kTraceDetails, "going to create new DB-file");
  // The user's home folder holds the database folder.
  std::string base = JxHomeDir();
  if (base.empty()) throw CIBPPExtensionException("VerifyDBFolder", "could not create directory path", kJxdbNoDirectory);
  JXDBResult checked = CheckDirectory(base);
  if (checked != kJxdbOk) throw CIBPPExtensionException("VerifyDBFolder", "could not create directory " + base, checked);
  if (base.back() != '/') base += '/';
  folder = base + "database/Korva/Common/Database";
  if (userDependent) folder += "." + userName;
  folder += '/';
  checked = CheckDirectory(folder);
  if (checked != kJxdbOk) throw CIBPPExtensionException("VerifyDBFolder", "could not create directory " + folder, checked);
  // The size includes the terminating zero, as REG_SZ data should.
  JXDBResult written = RegSetValueDB("DBLocation", REG_SZ, folder.c_str(), static_cast<DWORD>(folder.size() + 1), root);
  if (written != kJxdbOk) throw CIBPPExtensionException("VerifyDBFolder", "could not store DBLocation", written);
}

// Creates missing parents by calling itself. For "/a/b/c" with only "/a" present, the first mkdir
// fails, the inner call makes "/a/b", and the second mkdir succeeds. Trailing slashes and spaces
// are cut off first, so "/a/b/ " means "/a/b".
JXDBResult CDBAccessMap::CheckDirectory(const std::string& given) {
  std::string path = given;
  while (path.size() > 1 && (path.back() == '/' || path.back() == ' ')) path.pop_back();
  if (path.size() <= 1) {
    Trace(kTraceNotable, "CDBAccessMap::CheckDirectory Error called witch:\"" + path + "\"");
    return FolderExists(path.empty() ? "/" : path) ? kJxdbOk : kJxdbFailed;
  }
  Trace(kTraceDetails, "CDBAccessMap::CheckDirectory going to find directory: " + path);
  if (FolderExists(path)) return kJxdbOk;
  JXDBResult failure = kJxdbFailed;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // EEXIST is accepted because another process may have made the folder in the meantime.
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) break;
    if (attempt == 0) {
      size_t slash = path.rfind('/');
      if (slash != std::string::npos && slash > 0) {
        JXDBResult parent = CheckDirectory(path.substr(0, slash));
        if (parent != kJxdbOk) return parent;
      }
    } else {
      Trace(kTraceErrors, "CreateDirectory " + path + " failed (second try), last error: " + std::strerror(errno));
      failure = errno == EACCES || errno == EPERM ? kJxdbFileDenied : kJxdbNoDirectory;
    }
  }
  // Decides the result, since EEXIST is also what mkdir reports when a plain file has that name.
  if (FolderExists(path)) return kJxdbOk;
  Trace(kTraceDetails, "CDBAccessMap::CheckDirectory could not create or find: " + path);
  return failure;
}

// Reads the stored password, or makes one and registers the user with the private server. If no
// password can be set up without an exception, m_password stays empty and
// GetAccessForCurrentThread raises "empty".
void CDBAccessMap::ProvidePassword() {
  char stored[kPasswordBytes + 1] = {};
  DWORD size = kPasswordBytes;
  JXDBResult read = RegQueryValueDB("Password", stored, &size, nullptr, HKEY_LOCAL_MACHINE);
  if (read == kJxdbOk && stored[0]) {
    std::lock_guard<std::mutex> hold(m_lock);
    // The extra byte in the buffer and strnlen allow for a value that fills all its bytes without
    // a terminator.
    m_password.assign(stored, strnlen(stored, kPasswordBytes));
    std::memset(stored, 0, sizeof stored);
    return;
  }
  // The first use of the private server: nothing connects before the user's
  // password exists, so the server is started here (which also makes its
  // root and the administrator's password) rather than by a failed connect.
  const std::string root = PrivateServer::Root();
  if (!PrivateServer::Running(root)) {
    JXDBResult started = PrivateServer::Start(root);
    if (started != kJxdbOk) {
      throw CIBPPExtensionException("CDBAccess::GetPasssword()", "the database server could not be started", started);
    }
  }
  std::string admin = PrivateServer::AdminPassword();
  std::string address = PrivateServer::Address(root);
  if (admin.empty() || address.empty()) return;  // GetAccessForCurrentThread answers "empty"
  auto service = std::make_unique<client::Service>(address, "SYSDBA", admin);
  service->Connect();
  char user[kPasswordBytes];
  char newAdmin[kPasswordBytes];
  GenerateRandomPassword(user);
  GenerateRandomPassword(newAdmin);
  // The new password is stored before the server is told. In the reverse order, an interruption
  // between the two steps would leave the server with a password that is stored nowhere.
  if (RegSetValueDB("Returnvalue", REG_BINARY, newAdmin, kPasswordBytes, HKEY_LOCAL_MACHINE) == kJxdbOk) {
    try {
      service->ModifyUser("SYSDBA", newAdmin);
    } catch (const client::Exception&) {
      // The old password still holds on the server.
      RegSetValueDB("Returnvalue", REG_BINARY, admin.c_str(), static_cast<DWORD>(admin.size()), HKEY_LOCAL_MACHINE);
      std::memset(newAdmin, 0, sizeof newAdmin);
      std::memset(user, 0, sizeof user);
      throw;
    }
    // Attaching again with the new password shows that the change took effect before the user is
    // added.
    service = std::make_unique<client::Service>(address, "SYSDBA", newAdmin);
    service->Connect();
    if (RegSetValueDB("Password", REG_BINARY, user, kPasswordBytes, HKEY_LOCAL_MACHINE) == kJxdbOk) {
      try {
        try {
          service->AddUser(kDatabaseUser, user);
        } catch (const client::Exception&) {
          // The user is there already (its password was lost): change it,
          // on a new attachment (the failed request keeps the old one busy).
          service = std::make_unique<client::Service>(address, "SYSDBA", newAdmin);
          service->Connect();
          service->ModifyUser(kDatabaseUser, user);
        }
      } catch (const client::Exception&) {
        // Left in place, the stored value would be taken by the next call as a password the server
        // knows.
        DeleteRegValueDB("Password", HKEY_LOCAL_MACHINE);
        std::memset(newAdmin, 0, sizeof newAdmin);
        std::memset(user, 0, sizeof user);
        throw;
      }
      // The lock is taken only for this assignment, so other threads can use the map while the
      // service manager works.
      std::lock_guard<std::mutex> hold(m_lock);
      m_password.assign(user, strnlen(user, kPasswordBytes));
    }
  }
  std::memset(newAdmin, 0, sizeof newAdmin);
  std::memset(user, 0, sizeof user);
  service->Disconnect();
}

// Drops leftovers of earlier runs if this process is the first one, and checks the database
// objects in any case. m_prepared is set at the very end, so a failure makes the next connection
// do it all again.
void CDBAccessMap::PrepareDatabaseOnce(CDBAccess& access) {
  if (m_prepared) return;
  // "<db>.lock": the first process to open the database holds it exclusively
  // while it drops the run-time objects of earlier runs; every process then
  // keeps a shared lock while it has the database open.
  if (m_cleanupLock < 0) {
    // An flock belongs to the open file, which a started program would inherit. O_CLOEXEC keeps
    // such a program from holding the lock after this process has ended.
    m_cleanupLock = open((m_filePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  }
  bool first = false;
  // Without a lock file nobody can tell whether others use the database, so the clean-up is left
  // out and only the check below runs.
  if (m_cleanupLock >= 0) {
    // The exclusive lock is granted only when no other process holds a shared one, so success
    // means that nobody else has the database in use.
    if (flock(m_cleanupLock, LOCK_EX | LOCK_NB) == 0) {
      first = true;
    } else {
      uint32_t start = TickCount();
      bool got = false;
      // The shared lock is refused while the first process cleans up. It is tried every 5 ms for
      // up to 20 seconds, after which the work goes on with a trace entry.
      while (TickCount() - start <= 20000) {
        if (flock(m_cleanupLock, LOCK_SH | LOCK_NB) == 0) {
          got = true;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (!got) Trace(kTraceErrors, "Unexpected error! Database was locked for more than 20 sec. for cleanup");
    }
  }
  try {
    if (first) access.CleanupDynamicObjects();
    access.VerifyDBObjects();
  } catch (...) {
    // Others must not wait for a preparation that failed.
    if (m_cleanupLock >= 0) flock(m_cleanupLock, LOCK_SH);
    throw;
  }
  // Turns an exclusive lock into a shared one, which lets the waiting processes in. The descriptor
  // stays open, and so keeps later processes from cleaning up.
  if (m_cleanupLock >= 0) flock(m_cleanupLock, LOCK_SH);
  m_prepared = true;
}

// Index 0 means no collation. Answers are cached until Forget, empty ones included, so a changed
// registry value is not seen before then.
std::string CDBAccessMap::GetCollation(int index) {
  if (index == 0) return std::string();
  std::lock_guard<std::mutex> hold(m_lock);
  auto found = m_collations.find(index);
  if (found != m_collations.end()) return found->second;
  char name[32];
  // Index 2 reads the value "Collation 2".
  std::snprintf(name, sizeof name, "Collation %i", index);
  char value[129] = {};
  DWORD size = sizeof value - 1;
  std::string clause;
  bool read = RegQueryValueDB(name, value, &size, nullptr, HKEY_LOCAL_MACHINE) == kJxdbOk;
  // The clause goes into table definitions and comparisons: only a clause of
  // the one expected form is taken.
  if (read && IsCollationClause(value)) {
    clause = value;
  } else if (index == 1) {
    // Only index 1 has a default; with UTF8 it is " COLLATE JX_UTF8_FS_NOCASE ". The spaces at
    // both ends let it be joined to other SQL text directly.
    clause = " COLLATE JX_" + ConfiguredCharset() + "_FS_NOCASE ";
  }
  m_collations[index] = clause;
  return clause;
}

// ---------------------------------------------------------------- entry points

JXDBResult LoginDatabaseWithTrace(int level, const char* tracePath, int overwrite) {
  return CDBAccess::Login(level, tracePath, overwrite);
}

int ReleaseDatabaseAccess() { return CDBAccessMap::Instance().ReleaseAccessForCurrentThread(); }

// For callers that run their own retry loop: 1 means try again, 0 means stop and read ctx.result.
// The same context has to be passed for each attempt, or the limits on waiting and restarting
// start afresh.
int HandleExceptionForCurrentThread(const client::Exception& e, DBRetryContext& ctx) {
  CDBAccess* access = CDBAccessMap::Instance().FindOrCreateAccess();
  if (!access) return 0;
  return access->HandleException(e, ctx);
}

}  // namespace jxdba
