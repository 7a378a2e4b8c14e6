// The database as a whole: creating the file, verifying the schema in its
// fixed order, dropping the objects made at run time by earlier runs, and the
// repair of volume entries.
#include "jxdba/connection/DBAccess.h"
#include "jxdba/connection/ServerControl.h"
#include "jxdba/connection/SqlText.h"
#include "jxdba/connection/Trace.h"
#include "jxdba/schema/NamedObjects.h"

#include <cctype>
#include <vector>

namespace jxdba {

namespace {

// One kind of object made at run time: the query that lists the names of that kind, the prefix
// that marks the run-time ones, and the start of the statement that drops one.
struct RunTimeKind {
  const char* query;
  const char* prefix;
  const char* drop;
};

// Triggers come first because the engine refuses to drop a view or procedure that another object
// still depends on. The prefixes must be in upper case, as StartsWithNoCase raises only the name's
// letters.
const RunTimeKind kRunTimeKinds[] = {
    {"SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS;", "DYN_", "DROP TRIGGER "},
    {"SELECT RDB$RELATION_NAME FROM RDB$RELATIONS;", "DYN_VIEW_", "DROP VIEW "},
    {"SELECT RDB$PROCEDURE_NAME FROM RDB$PROCEDURES;", "DYN_SP_", "DROP PROCEDURE "},
};

// For the prefix DYN_SP_, dyn_sp_4 matches, while DYN_S fails because it ends before the prefix
// does.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i) {
    if (i >= text.size() || std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// A name exactly as the catalogue holds it: a quoted identifier.
std::string QuotedName(const std::string& name) {
  // Quoting keeps the engine from folding the name to upper case, and a quote inside is doubled:
  // a"b becomes "a""b".
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

int CDBAccess::CreateDatabase(DBRetryContext& ctx) {
  Trace(kTraceDetails, "CDBAccess::CreateDatabase");
  try {
    const std::string& charset = Charset();
    std::string params = " PAGE_SIZE = " + std::to_string(DatabasePageSize(charset)) + " DEFAULT CHARACTER SET " +
                         charset + " ";
    std::string address;
    if (!m_server.empty()) address = PrivateServer::Address(PrivateServer::Root());
    auto database = std::make_unique<client::Database>(address, m_path, kDatabaseUser, m_password, std::string(),
                                                       charset, params);
    // Set before the attempt, so that the handler finds the flag even when Create throws.
    ctx.flags |= kRetryCreateTried;
    database->Create(3);
    database->Disconnect();
    return 1;
  } catch (const client::Exception& e) {
    return HandleException(e, ctx);
  }
}

void CDBAccess::VerifyDBObjects() {
  Trace(kTraceDetails, "CDBAccess::VerifyDBObjects");
  if (!m_database) throw CIBPPExtensionException("CDBAccess::VerifyDBObjects", "not initialized", kJxdbFailed);
  // One transaction spans all the steps and is committed only after the last. With NoWait, a lock
  // held by another connection raises an error at once instead of blocking.
  client::Transaction tr(*m_database, client::Access::Write, client::Isolation::Consistency, client::LockWait::NoWait);
  tr.Start();
  // The order follows what the objects refer to: the collation precedes the tables that can name
  // it, and tables, generators, exceptions and functions precede the procedures and triggers whose
  // bodies can use them.
  CCollations(Charset()).Synchronize(*m_database, tr);
  CPredefinedTabs::Instance().Synchronize(*m_database, tr);
  CGenerators().Synchronize(*m_database, tr);
  CDBExceptions().Synchronize(*m_database, tr);
  CUserDefinedFunctions().Synchronize(*m_database, tr);
  CStoredProcedures().Synchronize(*m_database, tr);
  CConstraints().Synchronize(*m_database, tr);
  CIndexes().Synchronize(*m_database, tr);
  CTriggers().Synchronize(*m_database, tr);
  tr.Commit();
}

void CDBAccess::CleanupDynamicObjects() {
  Trace(kTraceDetails, "CDBAccess::CleanupDynamicObjects");
  if (!m_database) throw CIBPPExtensionException("CDBAccess::CleanupDynamicObjects", "not initialized", kJxdbFailed);
  client::Transaction tr(*m_database, client::Access::Write, client::Isolation::Concurrency, client::LockWait::NoWait);
  tr.Start();
  for (const RunTimeKind& kind : kRunTimeKinds) {
    std::vector<std::string> names;
    {
      // The names are gathered first and the statement ends with this block, so no cursor is open
      // on the catalogue when the drops begin.
      client::Statement st(*m_database, tr);
      Trace(kTraceDetails, kind.query);
      st.Execute(kind.query);
      while (st.Fetch()) {
        std::string name = st.GetString(1);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (StartsWithNoCase(name, kind.prefix)) names.push_back(name);
      }
    }
    // Compares addresses, so it holds for the first two kinds only: they get a fresh transaction
    // after the listing, while the first procedure is dropped in the transaction that listed it.
    if (kind.prefix != kRunTimeKinds[2].prefix) {
      tr.Commit();
      tr.Start();
    }
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
      std::string text = kind.drop + QuotedName(*name) + ";";
      Trace(kTraceDetails, "Execute : " + text);
      client::Statement st(*m_database, tr);
      st.ExecuteImmediate(text);
      // Each drop is committed on its own, so a later one that fails leaves the earlier ones done;
      // its exception ends the cleanup and goes to the caller.
      tr.Commit();
      tr.Start();
    }
  }
  tr.Commit();
}

// Answers 1 once the procedure's work is committed, and 0 without a connection or after a database
// exception. Such an exception is kept in m_lastError and does not go through HandleException, so
// nothing is retried here.
int CDBAccess::CallUniqueVolumeProc() {
  Trace(kTraceDetails, "CDBAccess::CallUniqueVolumeProc");
  if (!m_database) return 0;
  try {
    client::Transaction tr(*m_database, client::Access::Write, client::Isolation::Concurrency, client::LockWait::NoWait);
    tr.Start();
    client::Statement st(*m_database, tr);
    st.Execute("EXECUTE PROCEDURE SP_FILL_UNIQUE_VOLUME_COLUMN");
    tr.Commit();
    return 1;
  } catch (const client::Exception& e) {
    m_lastError = std::string(e.Origin()) + " :\n" + e.ErrorMessage();
    Trace(kTraceErrors, std::string("CDBAccess::CallUniqueVolumeProc() execption! %s") + e.Origin() + " :\n" +
                            e.ErrorMessage());
    return 0;
  }
}

}  // namespace jxdba
