// A thin wrapper over the database client's C interface: databases,
// transactions, prepared statements with bound parameters, blobs and the
// service manager's user operations. Every object is used on one thread only.
// Failures raise client::Exception: SQLException for what the server or the
// client library reports, LogicException for misuse and loading failures.
#pragma once

#include <ibase.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace jxdba::client {

class Exception : public std::exception {
 public:
  ~Exception() override = default;
  virtual const char* Origin() const = 0;
  virtual const char* ErrorMessage() const = 0;
  virtual int SqlCode() const = 0;
  virtual int EngineCode() const = 0;
  // The text of the statement that failed; empty when no statement did.
  virtual const char* StatementText() const { return ""; }
  const char* what() const noexcept override { return ErrorMessage(); }
};

// Misuse or a loading failure: SQL code 0, engine code 0.
class LogicException : public Exception {
 public:
  LogicException(std::string origin, std::string message)
      : m_origin(std::move(origin)), m_message(std::move(message)) {}
  const char* Origin() const override { return m_origin.c_str(); }
  const char* ErrorMessage() const override { return m_message.c_str(); }
  int SqlCode() const override { return 0; }
  int EngineCode() const override { return 0; }

 private:
  std::string m_origin;
  std::string m_message;
};

// A failure the client library reported in a status vector: the message is
// the interpreted status, the engine code its first code.
class SQLException : public Exception {
 public:
  SQLException(std::string origin, std::string message, int sqlCode, int engineCode, std::string statement = {})
      : m_origin(std::move(origin)),
        m_message(std::move(message)),
        m_sqlCode(sqlCode),
        m_engineCode(engineCode),
        m_statement(std::move(statement)) {}
  const char* Origin() const override { return m_origin.c_str(); }
  const char* ErrorMessage() const override { return m_message.c_str(); }
  int SqlCode() const override { return m_sqlCode; }
  int EngineCode() const override { return m_engineCode; }
  const char* StatementText() const override { return m_statement.c_str(); }

 private:
  std::string m_origin;
  std::string m_message;
  int m_sqlCode;
  int m_engineCode;
  std::string m_statement;  // its placeholders only: values are bound, never in the text
};

// Raises SQLException when the status vector holds an error, naming the
// statement that failed when there is one.
void CheckStatus(const ISC_STATUS* status, const char* origin, const std::string& statement = std::string());

// Receives the database events it was registered for.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // Called on the client's event thread with the number of posts since the
  // last call; it must not call back into the database.
  virtual void OnEvent(const std::string& name, unsigned count) = 0;
};

class Database {
 public:
  // An empty server attaches by path (embedded); otherwise "server:path".
  Database(std::string server, std::string path, std::string user, std::string password, std::string role,
           std::string charset, std::string createParams);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void Connect();
  void Disconnect();
  bool Connected() const { return m_handle != 0; }
  // Creates the file with the given dialect and the creation parameters
  // (" PAGE_SIZE = n", " DEFAULT CHARACTER SET name"); the object is then
  // connected to it.
  void Create(int dialect);
  void Drop();
  isc_db_handle* Handle() { return &m_handle; }
  const std::string& Charset() const { return m_charset; }

  // Registers `sink` for the event `name` (once per pair); posts committed
  // afterwards reach it.
  void DefineEvent(const std::string& name, EventSink* sink);
  // Removes every registration of `sink`; none of its calls is running or
  // follows once this returns.
  void ClearEvents(EventSink* sink);

 private:
  struct Events;
  void StopEvents();
  // After the connection ended: no late call-back can reach the blocks.
  void FreeEvents();
  std::unique_ptr<Events> m_events;
  std::string ConnectString() const;
  std::vector<char> Dpb(bool forCreate) const;
  std::string m_server, m_path, m_user, m_password, m_role, m_charset, m_createParams;
  isc_db_handle m_handle = 0;
};

enum class Access { Read, Write };
enum class Isolation { Consistency, Concurrency, ReadCommitted };
enum class LockWait { Wait, NoWait };

class Transaction {
 public:
  Transaction(Database& db, Access access, Isolation isolation, LockWait wait);
  ~Transaction();  // rolls back what was not committed
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Start();
  void Commit();
  void Rollback();
  bool Started() const { return m_handle != 0; }
  isc_tr_handle* Handle() { return &m_handle; }
  Database& Db() { return m_db; }

 private:
  Database& m_db;
  std::vector<char> m_tpb;
  isc_tr_handle m_handle = 0;
};

// One prepared statement. Parameters are numbered from 1, so are columns.
class Statement {
 public:
  Statement(Database& db, Transaction& tr, const std::string& sql = std::string());
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void Prepare(const std::string& sql);
  void Execute();
  void Execute(const std::string& sql) { Prepare(sql); Execute(); }
  // Runs a statement that takes no parameters and returns no rows.
  void ExecuteImmediate(const std::string& sql);
  // After Execute of a select: the next row; false at the end.
  bool Fetch();
  void Close();

  int Parameters() const;
  int Columns() const;
  void SetNull(int param);
  void Set(int param, int64_t value);
  void Set(int param, int value) { Set(param, static_cast<int64_t>(value)); }
  void Set(int param, double value);
  void Set(int param, const std::string& value);
  void Set(int param, const char* value) { Set(param, std::string(value)); }
  // A blob parameter: the bytes are written into a new blob first.
  void SetBlob(int param, const std::string& bytes);

  bool IsNull(int column) const;
  // Text of any column (numbers in decimal); empty for null.
  std::string GetString(int column) const;
  std::optional<int64_t> GetInt(int column) const;
  std::optional<double> GetDouble(int column) const;
  // The whole content of a blob column (text blobs as stored); nullopt for null.
  std::optional<std::string> GetBlob(int column);
  const std::string& Sql() const { return m_sql; }

 private:
  struct Area;
  void Free();
  XSQLVAR& Param(int param);
  const XSQLVAR& Column(int column) const;
  Database& m_db;
  Transaction& m_tr;
  isc_stmt_handle m_handle = 0;
  std::string m_sql;
  int m_type = 0;
  bool m_cursorOpen = false;
  std::unique_ptr<Area> m_in;
  std::unique_ptr<Area> m_out;
};

// The service manager of a server, for user administration.
class Service {
 public:
  Service(std::string server, std::string user, std::string password);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;
  void Connect();
  void Disconnect();
  void AddUser(const std::string& user, const std::string& password);
  void ModifyUser(const std::string& user, const std::string& password);

 private:
  void UserAction(int action, const std::string& user, const std::string& password);
  void WaitDone();
  std::string m_server, m_user, m_password;
  isc_svc_handle m_handle = 0;
};

}  // namespace jxdba::client
