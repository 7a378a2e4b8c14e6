#include "jxdba/client/Client.h"

#include "jxdba/client/ClientLibrary.h"
#include "jxdba/client/Events.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <regex>

namespace jxdba::client {

namespace {

Gateway& G() { return Gateway::Call(); }

constexpr ISC_STATUS kSegment = 335544366L;   // isc_segment: a partial segment was read
constexpr ISC_STATUS kSegstrEof = 335544367L;  // isc_segstr_eof: the blob ends

void PutItem(std::vector<char>& buffer, char item, const std::string& value) {
  buffer.push_back(item);
  buffer.push_back(static_cast<char>(value.size() > 255 ? 255 : value.size()));
  buffer.insert(buffer.end(), value.begin(), value.begin() + (value.size() > 255 ? 255 : value.size()));
}

void PutInt(std::vector<char>& buffer, char item, uint32_t value) {
  buffer.push_back(item);
  buffer.push_back(4);
  for (int i = 0; i < 4; ++i) buffer.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A service request item: the length takes two bytes, low first.
void PutServiceItem(std::vector<char>& buffer, char item, const std::string& value) {
  buffer.push_back(item);
  buffer.push_back(static_cast<char>(value.size() & 0xff));
  buffer.push_back(static_cast<char>((value.size() >> 8) & 0xff));
  buffer.insert(buffer.end(), value.begin(), value.end());
}

}  // namespace

void CheckStatus(const ISC_STATUS* status, const char* origin, const std::string& statement) {
  if (!(status[0] == 1 && status[1] > 0)) return;
  Gateway& g = G();
  std::string message;
  const ISC_STATUS* vector = status;
  char line[1024];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  while (g.m_isc_interprete(line, const_cast<ISC_STATUS**>(&vector)) > 0) {
    if (!message.empty()) message += "\n";
    message += line;
  }
#pragma GCC diagnostic pop
  int sqlCode = static_cast<int>(g.m_isc_sqlcode(status));
  throw SQLException(origin, message, sqlCode, static_cast<int>(status[1]), statement);
}

// ---------------------------------------------------------------- Database

Database::Database(std::string server, std::string path, std::string user, std::string password, std::string role,
                   std::string charset, std::string createParams)
    : m_server(std::move(server)),
      m_path(std::move(path)),
      m_user(std::move(user)),
      m_password(std::move(password)),
      m_role(std::move(role)),
      m_charset(std::move(charset)),
      m_createParams(std::move(createParams)) {}

Database::~Database() {
  StopEvents();
  if (m_handle) {
    ISC_STATUS_ARRAY status;
    G().m_isc_detach_database(status, &m_handle);
    m_handle = 0;
  }
  FreeEvents();
  // The password is not kept beyond the object.
  std::fill(m_password.begin(), m_password.end(), '\0');
}

std::string Database::ConnectString() const { return m_server.empty() ? m_path : m_server + ":" + m_path; }

std::vector<char> Database::Dpb(bool forCreate) const {
  std::vector<char> dpb{isc_dpb_version1};
  if (!m_user.empty()) PutItem(dpb, isc_dpb_user_name, m_user);
  if (!m_password.empty()) PutItem(dpb, isc_dpb_password, m_password);
  if (!m_role.empty()) PutItem(dpb, isc_dpb_sql_role_name, m_role);
  if (!m_charset.empty()) PutItem(dpb, isc_dpb_lc_ctype, m_charset);
  if (forCreate) {
    std::smatch match;
    static const std::regex pageSize(R"(PAGE_SIZE\s*=?\s*(\d+))", std::regex::icase);
    static const std::regex defaultSet(R"(DEFAULT\s+CHARACTER\s+SET\s+([A-Za-z0-9_]+))", std::regex::icase);
    if (std::regex_search(m_createParams, match, pageSize)) {
      PutInt(dpb, isc_dpb_page_size, static_cast<uint32_t>(std::stoul(match[1].str())));
    }
    if (std::regex_search(m_createParams, match, defaultSet)) PutItem(dpb, isc_dpb_set_db_charset, match[1].str());
  }
  return dpb;
}

void Database::Connect() {
  if (m_handle) return;
  Gateway& g = G();
  std::vector<char> dpb = Dpb(false);
  std::string name = ConnectString();
  ISC_STATUS_ARRAY status;
  g.m_isc_attach_database(status, static_cast<short>(name.size()), name.c_str(), &m_handle,
                          static_cast<short>(dpb.size()), dpb.data());
  std::fill(dpb.begin(), dpb.end(), '\0');
  if (status[0] == 1 && status[1] > 0) m_handle = 0;
  CheckStatus(status, "Database::Connect");
}

void Database::Disconnect() {
  if (!m_handle) return;
  StopEvents();
  ISC_STATUS_ARRAY status;
  G().m_isc_detach_database(status, &m_handle);
  m_handle = 0;
  FreeEvents();
  CheckStatus(status, "Database::Disconnect");
}

void Database::Create(int dialect) {
  if (m_handle) throw LogicException("Database::Create", "Database is already connected.");
  Gateway& g = G();
  std::vector<char> dpb = Dpb(true);
  PutInt(dpb, isc_dpb_sql_dialect, static_cast<uint32_t>(dialect));
  std::string name = ConnectString();
  ISC_STATUS_ARRAY status;
  g.m_isc_create_database(status, static_cast<short>(name.size()), name.c_str(), &m_handle,
                          static_cast<short>(dpb.size()), dpb.data(), 0);
  std::fill(dpb.begin(), dpb.end(), '\0');
  if (status[0] == 1 && status[1] > 0) m_handle = 0;
  CheckStatus(status, "Database::Create");
}

void Database::Drop() {
  if (!m_handle) throw LogicException("Database::Drop", "Database is not connected.");
  ISC_STATUS_ARRAY status;
  G().m_isc_drop_database(status, &m_handle);
  CheckStatus(status, "Database::Drop");
  m_handle = 0;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db, Access access, Isolation isolation, LockWait wait) : m_db(db) {
  m_tpb.push_back(isc_tpb_version3);
  m_tpb.push_back(access == Access::Write ? isc_tpb_write : isc_tpb_read);
  switch (isolation) {
    case Isolation::Consistency: m_tpb.push_back(isc_tpb_consistency); break;
    case Isolation::Concurrency: m_tpb.push_back(isc_tpb_concurrency); break;
    case Isolation::ReadCommitted:
      m_tpb.push_back(isc_tpb_read_committed);
      m_tpb.push_back(isc_tpb_rec_version);
      break;
  }
  m_tpb.push_back(wait == LockWait::Wait ? isc_tpb_wait : isc_tpb_nowait);
}

Transaction::~Transaction() {
  if (m_handle) {
    ISC_STATUS_ARRAY status;
    G().m_isc_rollback_transaction(status, &m_handle);
    m_handle = 0;
  }
}

void Transaction::Start() {
  if (m_handle) return;
  struct Teb {
    isc_db_handle* db;
    long tpbLength;
    char* tpb;
  } teb{m_db.Handle(), static_cast<long>(m_tpb.size()), m_tpb.data()};
  ISC_STATUS_ARRAY status;
  G().m_isc_start_multiple(status, &m_handle, 1, &teb);
  if (status[0] == 1 && status[1] > 0) m_handle = 0;
  CheckStatus(status, "Transaction::Start");
}

void Transaction::Commit() {
  if (!m_handle) throw LogicException("Transaction::Commit", "Transaction is not started.");
  ISC_STATUS_ARRAY status;
  G().m_isc_commit_transaction(status, &m_handle);
  CheckStatus(status, "Transaction::Commit");
  m_handle = 0;
}

void Transaction::Rollback() {
  if (!m_handle) return;
  ISC_STATUS_ARRAY status;
  G().m_isc_rollback_transaction(status, &m_handle);
  m_handle = 0;
  CheckStatus(status, "Transaction::Rollback");
}

// ---------------------------------------------------------------- Statement

// An XSQLDA with a buffer and an indicator per variable.
struct Statement::Area {
  std::vector<char> memory;
  std::vector<std::vector<char>> data;
  std::vector<short> indicators;
  XSQLDA* Da() { return reinterpret_cast<XSQLDA*>(memory.data()); }
  const XSQLDA* Da() const { return reinterpret_cast<const XSQLDA*>(memory.data()); }
  void Allocate(int count) {
    if (count < 1) count = 1;
    memory.assign(XSQLDA_LENGTH(count), 0);
    Da()->version = SQLDA_VERSION1;
    Da()->sqln = static_cast<short>(count);
  }
  // Buffers for what the server described; every variable takes an indicator.
  void Bind() {
    int count = Da()->sqld;
    data.assign(count, {});
    indicators.assign(count, 0);
    for (int i = 0; i < count; ++i) {
      XSQLVAR& var = Da()->sqlvar[i];
      int type = var.sqltype & ~1;
      size_t size = type == SQL_VARYING ? var.sqllen + 2 : var.sqllen;
      data[i].assign(size < 8 ? 8 : size, 0);
      var.sqldata = data[i].data();
      var.sqlind = &indicators[i];
      var.sqltype = static_cast<short>(type | 1);
      indicators[i] = -1;
    }
  }
};

Statement::Statement(Database& db, Transaction& tr, const std::string& sql) : m_db(db), m_tr(tr) {
  if (!sql.empty()) Prepare(sql);
}

Statement::~Statement() { Free(); }

void Statement::Free() {
  if (m_handle) {
    ISC_STATUS_ARRAY status;
    G().m_isc_dsql_free_statement(status, &m_handle, DSQL_drop);
    m_handle = 0;
  }
  m_cursorOpen = false;
}

void Statement::Prepare(const std::string& sql) {
  Gateway& g = G();
  Free();
  m_sql = sql;
  ISC_STATUS_ARRAY status;
  g.m_isc_dsql_allocate_statement(status, m_db.Handle(), &m_handle);
  CheckStatus(status, "Statement::Prepare", m_sql);
  m_out = std::make_unique<Area>();
  m_out->Allocate(20);
  g.m_isc_dsql_prepare(status, m_tr.Handle(), &m_handle, 0, sql.c_str(), SQL_DIALECT_V6, m_out->Da());
  CheckStatus(status, "Statement::Prepare", m_sql);
  if (m_out->Da()->sqld > m_out->Da()->sqln) {
    int count = m_out->Da()->sqld;
    m_out->Allocate(count);
    g.m_isc_dsql_describe(status, &m_handle, 1, m_out->Da());
    CheckStatus(status, "Statement::Prepare", m_sql);
  }
  m_out->Bind();
  m_in = std::make_unique<Area>();
  m_in->Allocate(20);
  g.m_isc_dsql_describe_bind(status, &m_handle, 1, m_in->Da());
  CheckStatus(status, "Statement::Prepare", m_sql);
  if (m_in->Da()->sqld > m_in->Da()->sqln) {
    int count = m_in->Da()->sqld;
    m_in->Allocate(count);
    g.m_isc_dsql_describe_bind(status, &m_handle, 1, m_in->Da());
    CheckStatus(status, "Statement::Prepare", m_sql);
  }
  m_in->Bind();
  char item = isc_info_sql_stmt_type;
  char answer[16] = {};
  g.m_isc_dsql_sql_info(status, &m_handle, 1, &item, sizeof answer, answer);
  CheckStatus(status, "Statement::Prepare", m_sql);
  m_type = 0;
  if (answer[0] == isc_info_sql_stmt_type) {
    short length = static_cast<short>(g.m_isc_vax_integer(answer + 1, 2));
    m_type = static_cast<int>(g.m_isc_vax_integer(answer + 3, length));
  }
}

void Statement::Execute() {
  if (!m_handle) throw LogicException("Statement::Execute", "No statement has been prepared.");
  Gateway& g = G();
  ISC_STATUS_ARRAY status;
  Close();
  XSQLDA* in = m_in->Da()->sqld > 0 ? m_in->Da() : nullptr;
  if (m_type == isc_info_sql_stmt_exec_procedure && m_out->Da()->sqld > 0) {
    g.m_isc_dsql_execute2(status, m_tr.Handle(), &m_handle, SQL_DIALECT_V6, in, m_out->Da());
    CheckStatus(status, "Statement::Execute", m_sql);
    m_cursorOpen = false;
    m_type = -isc_info_sql_stmt_exec_procedure;  // one row is ready for Fetch
    return;
  }
  g.m_isc_dsql_execute(status, m_tr.Handle(), &m_handle, SQL_DIALECT_V6, in);
  CheckStatus(status, "Statement::Execute", m_sql);
  m_cursorOpen = m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd;
}

void Statement::ExecuteImmediate(const std::string& sql) {
  m_sql = sql;
  ISC_STATUS_ARRAY status;
  G().m_isc_dsql_execute_immediate(status, m_db.Handle(), m_tr.Handle(), 0, sql.c_str(), SQL_DIALECT_V6, nullptr);
  CheckStatus(status, "Statement::ExecuteImmediate", m_sql);
}

bool Statement::Fetch() {
  if (m_type == -isc_info_sql_stmt_exec_procedure) {
    m_type = isc_info_sql_stmt_exec_procedure;
    return true;
  }
  if (!m_cursorOpen) return false;
  ISC_STATUS_ARRAY status;
  ISC_STATUS code = G().m_isc_dsql_fetch(status, &m_handle, SQL_DIALECT_V6, m_out->Da());
  if (code == 100) {
    Close();
    return false;
  }
  CheckStatus(status, "Statement::Fetch", m_sql);
  return true;
}

void Statement::Close() {
  if (m_type == -isc_info_sql_stmt_exec_procedure) m_type = isc_info_sql_stmt_exec_procedure;
  if (!m_cursorOpen) return;
  ISC_STATUS_ARRAY status;
  G().m_isc_dsql_free_statement(status, &m_handle, DSQL_close);
  m_cursorOpen = false;
}

int Statement::Parameters() const { return m_in ? m_in->Da()->sqld : 0; }
int Statement::Columns() const { return m_out ? m_out->Da()->sqld : 0; }

XSQLVAR& Statement::Param(int param) {
  if (!m_in || param < 1 || param > m_in->Da()->sqld) {
    throw LogicException("Statement::Set", "Parameter " + std::to_string(param) + " does not exist.");
  }
  return m_in->Da()->sqlvar[param - 1];
}

const XSQLVAR& Statement::Column(int column) const {
  if (!m_out || column < 1 || column > m_out->Da()->sqld) {
    throw LogicException("Statement::Get", "Column " + std::to_string(column) + " does not exist.");
  }
  return m_out->Da()->sqlvar[column - 1];
}

void Statement::SetNull(int param) {
  XSQLVAR& var = Param(param);
  *var.sqlind = -1;
}

void Statement::Set(int param, int64_t value) {
  XSQLVAR& var = Param(param);
  std::vector<char>& buffer = m_in->data[param - 1];
  if (buffer.size() < 8) buffer.resize(8);
  var.sqltype = SQL_INT64 | 1;
  var.sqlscale = 0;
  var.sqlsubtype = 0;
  var.sqllen = 8;
  var.sqldata = buffer.data();
  std::memcpy(buffer.data(), &value, 8);
  *var.sqlind = 0;
}

void Statement::Set(int param, double value) {
  XSQLVAR& var = Param(param);
  std::vector<char>& buffer = m_in->data[param - 1];
  if (buffer.size() < 8) buffer.resize(8);
  var.sqltype = SQL_DOUBLE | 1;
  var.sqlscale = 0;
  var.sqlsubtype = 0;
  var.sqllen = 8;
  var.sqldata = buffer.data();
  std::memcpy(buffer.data(), &value, 8);
  *var.sqlind = 0;
}

void Statement::Set(int param, const std::string& value) {
  XSQLVAR& var = Param(param);
  int type = var.sqltype & ~1;
  std::vector<char>& buffer = m_in->data[param - 1];
  buffer.assign(value.begin(), value.end());
  if (buffer.empty()) buffer.push_back(0);
  // Text keeps the character set the server described for a text parameter.
  if (type != SQL_TEXT && type != SQL_VARYING) var.sqlsubtype = 0;
  var.sqltype = SQL_TEXT | 1;
  var.sqlscale = 0;
  var.sqllen = static_cast<short>(value.size());
  var.sqldata = buffer.data();
  *var.sqlind = 0;
}

void Statement::SetBlob(int param, const std::string& bytes) {
  XSQLVAR& var = Param(param);
  Gateway& g = G();
  ISC_STATUS_ARRAY status;
  isc_blob_handle blob = 0;
  ISC_QUAD id{};
  g.m_isc_create_blob2(status, m_db.Handle(), m_tr.Handle(), &blob, &id, 0, nullptr);
  CheckStatus(status, "Statement::SetBlob");
  for (size_t at = 0; at < bytes.size() || (at == 0 && bytes.empty()); at += 32000) {
    if (bytes.empty()) break;
    size_t length = std::min<size_t>(32000, bytes.size() - at);
    g.m_isc_put_segment(status, &blob, static_cast<unsigned short>(length), bytes.data() + at);
    if (status[0] == 1 && status[1] > 0) {
      ISC_STATUS_ARRAY ignored;
      g.m_isc_cancel_blob(ignored, &blob);
      CheckStatus(status, "Statement::SetBlob");
    }
  }
  g.m_isc_close_blob(status, &blob);
  CheckStatus(status, "Statement::SetBlob");
  std::vector<char>& buffer = m_in->data[param - 1];
  if (buffer.size() < sizeof id) buffer.resize(sizeof id);
  var.sqltype = SQL_BLOB | 1;
  var.sqllen = sizeof id;
  var.sqldata = buffer.data();
  std::memcpy(buffer.data(), &id, sizeof id);
  *var.sqlind = 0;
}

bool Statement::IsNull(int column) const {
  const XSQLVAR& var = Column(column);
  return *var.sqlind < 0;
}

namespace {

std::string Scaled(int64_t value, int scale) {
  if (scale >= 0) {
    for (int i = 0; i < scale; ++i) value *= 10;
    return std::to_string(value);
  }
  bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  size_t places = static_cast<size_t>(-scale);
  while (digits.size() <= places) digits.insert(digits.begin(), '0');
  digits.insert(digits.end() - static_cast<std::ptrdiff_t>(places), '.');
  return negative ? "-" + digits : digits;
}

}  // namespace

std::optional<int64_t> Statement::GetInt(int column) const {
  const XSQLVAR& var = Column(column);
  if (*var.sqlind < 0) return std::nullopt;
  int type = var.sqltype & ~1;
  int64_t value = 0;
  switch (type) {
    case SQL_SHORT: { int16_t v; std::memcpy(&v, var.sqldata, 2); value = v; break; }
    case SQL_LONG: { int32_t v; std::memcpy(&v, var.sqldata, 4); value = v; break; }
    case SQL_INT64: { std::memcpy(&value, var.sqldata, 8); break; }
    case SQL_BOOLEAN: value = var.sqldata[0] ? 1 : 0; break;
    case SQL_FLOAT: { float v; std::memcpy(&v, var.sqldata, 4); return static_cast<int64_t>(v); }
    case SQL_DOUBLE: { double v; std::memcpy(&v, var.sqldata, 8); return static_cast<int64_t>(v); }
    default: {
      std::string text = GetString(column);
      try {
        return std::stoll(text);
      } catch (const std::exception&) {
        throw LogicException("Statement::GetInt", "Column " + std::to_string(column) + " is not a number.");
      }
    }
  }
  for (int i = 0; i < -var.sqlscale; ++i) value /= 10;
  for (int i = 0; i < var.sqlscale; ++i) value *= 10;
  return value;
}

std::optional<double> Statement::GetDouble(int column) const {
  const XSQLVAR& var = Column(column);
  if (*var.sqlind < 0) return std::nullopt;
  int type = var.sqltype & ~1;
  if (type == SQL_FLOAT) { float v; std::memcpy(&v, var.sqldata, 4); return v; }
  if (type == SQL_DOUBLE) { double v; std::memcpy(&v, var.sqldata, 8); return v; }
  return std::stod(GetString(column));
}

std::string Statement::GetString(int column) const {
  const XSQLVAR& var = Column(column);
  if (*var.sqlind < 0) return std::string();
  int type = var.sqltype & ~1;
  Gateway& g = G();
  char text[64];
  switch (type) {
    case SQL_TEXT: return std::string(var.sqldata, static_cast<size_t>(var.sqllen));
    case SQL_VARYING: {
      uint16_t length;
      std::memcpy(&length, var.sqldata, 2);
      return std::string(var.sqldata + 2, length);
    }
    case SQL_SHORT: { int16_t v; std::memcpy(&v, var.sqldata, 2); return Scaled(v, var.sqlscale); }
    case SQL_LONG: { int32_t v; std::memcpy(&v, var.sqldata, 4); return Scaled(v, var.sqlscale); }
    case SQL_INT64: { int64_t v; std::memcpy(&v, var.sqldata, 8); return Scaled(v, var.sqlscale); }
    case SQL_FLOAT: { float v; std::memcpy(&v, var.sqldata, 4); std::snprintf(text, sizeof text, "%.9g", v); return text; }
    case SQL_DOUBLE: { double v; std::memcpy(&v, var.sqldata, 8); std::snprintf(text, sizeof text, "%.17g", v); return text; }
    case SQL_BOOLEAN: return var.sqldata[0] ? "1" : "0";
    case SQL_TIMESTAMP: {
      ISC_TIMESTAMP stamp;
      std::memcpy(&stamp, var.sqldata, sizeof stamp);
      struct tm t {};
      g.m_isc_decode_timestamp(&stamp, &t);
      std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%04u", t.tm_year + 1900, t.tm_mon + 1,
                    t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, static_cast<unsigned>(stamp.timestamp_time % 10000));
      return text;
    }
    case SQL_TYPE_DATE: {
      ISC_DATE date;
      std::memcpy(&date, var.sqldata, sizeof date);
      struct tm t {};
      g.m_isc_decode_sql_date(&date, &t);
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
      return text;
    }
    case SQL_TYPE_TIME: {
      ISC_TIME time;
      std::memcpy(&time, var.sqldata, sizeof time);
      struct tm t {};
      g.m_isc_decode_sql_time(&time, &t);
      std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
      return text;
    }
    case SQL_BLOB: {
      std::optional<std::string> content = const_cast<Statement*>(this)->GetBlob(column);
      return content ? *content : std::string();
    }
    default: throw LogicException("Statement::GetString", "Column type " + std::to_string(type) + " not supported.");
  }
}

std::optional<std::string> Statement::GetBlob(int column) {
  const XSQLVAR& var = Column(column);
  if (*var.sqlind < 0) return std::nullopt;
  if ((var.sqltype & ~1) != SQL_BLOB) return GetString(column);
  Gateway& g = G();
  ISC_QUAD id;
  std::memcpy(&id, var.sqldata, sizeof id);
  ISC_STATUS_ARRAY status;
  isc_blob_handle blob = 0;
  g.m_isc_open_blob2(status, m_db.Handle(), m_tr.Handle(), &blob, &id, 0, nullptr);
  CheckStatus(status, "Statement::GetBlob");
  std::string content;
  char buffer[8192];
  for (;;) {
    unsigned short length = 0;
    ISC_STATUS code = g.m_isc_get_segment(status, &blob, &length, sizeof buffer, buffer);
    if (code == 0 || code == kSegment) {
      content.append(buffer, length);
      continue;
    }
    if (code == kSegstrEof) break;
    ISC_STATUS_ARRAY ignored;
    g.m_isc_close_blob(ignored, &blob);
    CheckStatus(status, "Statement::GetBlob");
    break;
  }
  g.m_isc_close_blob(status, &blob);
  CheckStatus(status, "Statement::GetBlob");
  return content;
}

// ---------------------------------------------------------------- Service

Service::Service(std::string server, std::string user, std::string password)
    : m_server(std::move(server)), m_user(std::move(user)), m_password(std::move(password)) {}

Service::~Service() {
  if (m_handle) {
    ISC_STATUS_ARRAY status;
    G().m_isc_service_detach(status, &m_handle);
  }
  std::fill(m_password.begin(), m_password.end(), '\0');
}

void Service::Connect() {
  if (m_handle) return;
  std::string name = (m_server.empty() ? std::string() : m_server + ":") + "service_mgr";
  std::vector<char> spb{isc_spb_version, isc_spb_current_version};
  PutItem(spb, isc_spb_user_name, m_user);
  PutItem(spb, isc_spb_password, m_password);
  ISC_STATUS_ARRAY status;
  G().m_isc_service_attach(status, static_cast<unsigned short>(name.size()), name.c_str(), &m_handle,
                           static_cast<unsigned short>(spb.size()), spb.data());
  std::fill(spb.begin(), spb.end(), '\0');
  if (status[0] == 1 && status[1] > 0) m_handle = 0;
  CheckStatus(status, "Service::Connect");
}

void Service::Disconnect() {
  if (!m_handle) return;
  ISC_STATUS_ARRAY status;
  G().m_isc_service_detach(status, &m_handle);
  m_handle = 0;
  CheckStatus(status, "Service::Disconnect");
}

void Service::AddUser(const std::string& user, const std::string& password) {
  UserAction(isc_action_svc_add_user, user, password);
}

void Service::ModifyUser(const std::string& user, const std::string& password) {
  UserAction(isc_action_svc_modify_user, user, password);
}

void Service::UserAction(int action, const std::string& user, const std::string& password) {
  if (!m_handle) throw LogicException("Service::UserAction", "Service is not connected.");
  std::vector<char> request{static_cast<char>(action)};
  PutServiceItem(request, isc_spb_sec_username, user);
  PutServiceItem(request, isc_spb_sec_password, password);
  ISC_STATUS_ARRAY status;
  G().m_isc_service_start(status, &m_handle, nullptr, static_cast<unsigned short>(request.size()), request.data());
  std::fill(request.begin(), request.end(), '\0');
  CheckStatus(status, "Service::UserAction");
  WaitDone();
}

// The service reports the end of an action, and any failure of it, to a query.
void Service::WaitDone() {
  Gateway& g = G();
  // Read to the end even after a failure: a request not read to its end
  // keeps the attachment busy.
  std::unique_ptr<SQLException> failure;
  for (int round = 0; round < 1000; ++round) {
    char item = isc_info_svc_line;
    char answer[1024] = {};
    ISC_STATUS_ARRAY status;
    g.m_isc_service_query(status, &m_handle, nullptr, 0, nullptr, 1, &item, sizeof answer, answer);
    if (status[0] == 1 && status[1] > 0) {
      if (failure) break;
      try {
        CheckStatus(status, "Service::WaitDone");
      } catch (const SQLException& e) {
        failure = std::make_unique<SQLException>(e);
      }
      continue;
    }
    if (answer[0] != isc_info_svc_line) break;
    int length = static_cast<int>(g.m_isc_vax_integer(answer + 1, 2));
    if (length == 0) break;
  }
  if (failure) throw *failure;
}

}  // namespace jxdba::client
