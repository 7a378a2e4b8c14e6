/*
 * Turns a set of columns and an optional condition into a SELECT, runs it and hands out its rows
 * one at a time as data sets. The read is itself the column mask: AddColumnOfInterest widens it,
 * Execute builds and runs the text, and Fetch steps through the result. One statement and one
 * transaction are kept between runs and belong to the calling thread's connection; changing thread
 * discards them. Before the statement moves or closes, the current data set is detached, so it
 * stops reading from it. WatchEvent separately installs database triggers for the condition, which
 * the destructor drops again.
 */
#include "jxdba/read/Read.h"

#include "jxdba/connection/Trace.h"
#include "jxdba/read/DataSet.h"
#include "jxdba/read/Retry.h"
#include "jxdba/schema/NamedObjects.h"

#include <cstdio>
#include <sstream>

namespace jxdba {

namespace {

std::string Formatted(const client::Exception& e) { return std::string(e.Origin()) + " :\n" + e.ErrorMessage(); }

}  // namespace

CRead::CRead(IJXDBCondition* condition) {
  // A null condition, or one not built on CBaseCondition, leaves the read unfiltered: it then
  // covers all of T_Files, and WatchEvent refuses to work. Prepare runs here, ahead of any SQL the
  // condition writes.
  m_condition = dynamic_cast<CBaseCondition*>(condition);
  if (m_condition) {
    m_condition->AddRef();
    m_condition->Prepare();
  }
}

CRead::~CRead() {
  // No call-back may reach the object while it is taken apart.
  RemoveRegistrations();
  // The name is set only after WatchEvent has committed its triggers, so an empty one means there
  // is nothing to drop in the database.
  if (!m_dynamicName.empty()) {
    RunWithRetry([this] {
      client::Database& db = ThreadDatabase();
      client::Transaction tr(db, client::Access::Write, client::Isolation::Concurrency, client::LockWait::NoWait);
      tr.Start();
      client::Statement st(db, tr);
      DropTriggers(st);
      m_dynamicName.clear();
      tr.Commit();
      return kJxdbOk;
    });
  }
  m_insertTrigger.reset();
  m_updateTrigger.reset();
  m_deleteTrigger.reset();
  ResetStatement();
  // Released last, because the trigger objects above were created with this condition.
  if (m_condition) m_condition->Release();
}

void CRead::DropTriggers(client::Statement& st) {
  for (auto* trigger : {&m_insertTrigger, &m_updateTrigger, &m_deleteTrigger}) {
    // Slots stay empty for event kinds that were not asked for.
    if (*trigger) (*trigger)->Drop(st);
  }
}

// Must be called before m_transaction or m_statement is used: if the thread's connection is not
// the one they were made on, they are discarded here, and the current data set is detached with
// them.
client::Database& CRead::ThreadDatabase() {
  client::Database& db = CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
  if (m_database != &db) {
    ResetStatement();
    m_database = &db;
  }
  return db;
}

// m_current holds no reference; a data set that dies first clears it through ForgetDataSet. Detach
// gives back the data set's reference on this read, so the caller must hold one of its own.
void CRead::DetachDataSet() {
  if (m_current) m_current->Detach();
  m_current = nullptr;
}

// The order goes from user to used: the data set reads from the statement, and the statement runs
// in the transaction.
void CRead::ResetStatement() {
  DetachDataSet();
  m_statement.reset();
  m_transaction.reset();
  m_database = nullptr;
}

void CRead::ForgetDataSet(CDataSet* dataSet) {
  if (m_current == dataSet) m_current = nullptr;
}

JXDBResult CRead::AddColumnOfInterest(const CJXDBCol& columns, int distinct) {
  if (distinct) m_distinct = 1;
  if (!CPredefinedTabs::Instance().CheckColumns(columns)) return kJxdbFailed;
  *this |= columns;
  // A volume column brings the directory along. The row then carries one more column, and in a
  // distinct read it also counts towards whether two rows are equal.
  if ((columns & (COL_VolumeSerial | COL_VolumeName | COL_FilesystemName)).any()) *this |= COL_Directory;
  return kJxdbOk;
}

// Either the condition writes tables, joins and WHERE for the selected columns, or the plain file
// table is joined as they need. Values are appended in the order of their "?" marks, which
// BindValues relies on.
void CRead::WriteTableExpression(std::ostream& out, SqlValues& values) {
  const CJXDBCol& columns = *this;
  if (m_condition) {
    m_condition->WriteFrom(out, &columns, values);
  } else {
    out << " T_Files ";
    GetJoinString(out, nullptr);
  }
}

void CRead::BuildSelect(std::ostream& out, int statType, SqlValues& values) {
  out << "SELECT ";
  if (m_distinct) out << " DISTINCT ";
  GetColumnString(out, statType);
  out << " FROM ";
  WriteTableExpression(out, values);
  out << ";";
}

// Throws on a database error, so it is called inside RunWithRetry.
void CRead::Execute_intern(int statType) {
  std::ostringstream text;
  SqlValues values;
  BuildSelect(text, statType, values);
  client::Database& db = ThreadDatabase();
  // The statement is about to be closed and reused, so the data set of the last row has to let go
  // of it first.
  DetachDataSet();
  if (!m_transaction) {
    m_transaction = std::make_unique<client::Transaction>(db, client::Access::Read, client::Isolation::Concurrency,
                                                          client::LockWait::Wait);
  } else if (m_transaction->Started()) {
    if (m_statement) m_statement->Close();
    m_transaction->Commit();  // a new run sees a fresh snapshot
  }
  // The same transaction object is started again rather than replaced, since the kept statement
  // was built on it.
  m_transaction->Start();
  if (!m_statement) m_statement = std::make_unique<client::Statement>(db, *m_transaction);
  m_lastText = text.str();
  m_lastValues = values;
  if (TraceWanted(kTraceDetails)) Trace(kTraceDetails, "Execute_intern: " + m_lastText);
  m_statement->Prepare(m_lastText);
  BindValues(*m_statement, values);
  m_statement->Execute();
}

JXDBResult CRead::Execute(int) {
  return RunWithRetry(
      [this] {
        Execute_intern(0);
        return kJxdbOk;
      },
      [this] { ResetStatement(); });
}

JXDBResult CRead::Fetch(IJXDBDataSet** dataSet) {
  if (!m_statement) return kJxdbFailed;
  // The next fetch replaces the row in the statement. The previous data set is cut off before
  // that, or its getters would return values of the new row.
  DetachDataSet();
  try {
    // The end of the rows and a database error both return kJxdbFailed; the error is traced but
    // not retried.
    if (!m_statement->Fetch()) return kJxdbFailed;
  } catch (const client::Exception& e) {
    if (TraceWanted(kTraceNotable)) Trace(kTraceNotable, "CRead::Fetch" + Formatted(e));
    return kJxdbFailed;
  }
  CDataSet* made = CreateDataSet();
  if (!made) return kJxdbOutOfMemory;
  // Remembered without a reference. The one added next belongs to the caller, whose last Release
  // destroys the data set.
  m_current = made;
  made->AddRef();
  *dataSet = made;
  return kJxdbOk;
}

CDataSet* CRead::CreateDataSet() { return new (std::nothrow) CDataSet(this); }

JXDBResult CRead::ExecuteAndFetch(IJXDBDataSet** dataSet, int statType) {
  JXDBResult fetched = kJxdbFailed;
  JXDBResult result = RunWithRetry(
      [&] {
        Execute_intern(statType);
        // The outcome of Fetch is kept apart from that of the run, so an empty result ends the
        // retry body normally and still reaches the caller as kJxdbFailed.
        fetched = Fetch(dataSet);
        return kJxdbOk;
      },
      [this] { ResetStatement(); });
  return result != kJxdbOk ? result : fetched;
}

JXDBResult CRead::GetCount(int32_t* count) {
  return RunWithRetry(
      [&] {
        client::Database& db = ThreadDatabase();
        // Counting has a transaction of its own, so rows still being fetched on the same
        // connection are not disturbed. The statement is declared after it and is therefore
        // destroyed first if something throws.
        auto tr = std::make_unique<client::Transaction>(db, client::Access::Read, client::Isolation::Concurrency,
                                                        client::LockWait::Wait);
        auto st = std::make_unique<client::Statement>(db, *tr);
        tr->Start();
        std::ostringstream text;
        SqlValues values;
        // COUNT(*) would count the rows before duplicates fall away. A distinct read groups by its
        // columns and counts the groups by fetching them: rows A, A, B give 2, not 3. The cost
        // grows with the number of groups.
        if (m_distinct) {
          text << "SELECT ";
          GetColumnString(text);
        } else {
          text << "SELECT COUNT(*)";
        }
        text << " FROM ";
        WriteTableExpression(text, values);
        if (m_distinct) {
          text << " GROUP BY ";
          GetColumnString(text);
        }
        text << ";";
        if (TraceWanted(kTraceDetails)) Trace(kTraceDetails, "Execute_intern: " + text.str());
        st->Prepare(text.str());
        BindValues(*st, values);
        st->Execute();
        int32_t n = 0;
        if (m_distinct) {
          while (st->Fetch()) ++n;
        } else if (st->Fetch()) {
          n = static_cast<int32_t>(st->GetInt(1).value_or(0));
        }
        st->Close();
        tr->Commit();
        *count = n;
        // Both are taken over together, as the statement was built on this transaction; moving the
        // pointers leaves the objects in place. They are closed and committed by now, so
        // Execute_intern only has to start the transaction.
        if (!m_transaction && !m_statement) {
          // A read that has none keeps these for its first execute.
          m_transaction = std::move(tr);
          m_statement = std::move(st);
        }
        return kJxdbOk;
      },
      [this] { ResetStatement(); });
}

JXDBResult CRead::WatchEvent(const JXDBWatchRequest& request) {
  if (!m_condition) return kJxdbFailed;
  // The message carries this read's address. The target is set before the test below, so a later
  // call redirects the messages to another window while the triggers stay as first installed.
  SetTarget(request.window, request.message, reinterpret_cast<LPARAM>(this));
  if (!m_dynamicName.empty()) return kJxdbOk;
  try {
    client::Database& db = ThreadDatabase();
    client::Transaction tr(db, client::Access::Write, client::Isolation::Concurrency, client::LockWait::NoWait);
    tr.Start();
    // A generator's step is not undone by a rollback, so a number drawn by a failed attempt is not
    // handed out again. Number 42 gives the name "DYN_SEL_0042"; above 9999 the name just grows
    // longer.
    client::Statement st(db, tr, "SELECT GEN_ID( G_DynamicObjects, 1) FROM RDB$DATABASE");
    st.Execute();
    int64_t number = st.Fetch() ? st.GetInt(1).value_or(0) : 0;
    st.Close();
    char name[32];
    std::snprintf(name, sizeof name, "DYN_SEL_%04i", static_cast<int>(number));
    const CJXDBCol& columns = *this;
    const std::pair<int, std::unique_ptr<CReadEventTrigger>*> kinds[] = {
        {jxdbEventInsert, &m_insertTrigger}, {jxdbEventUpdate, &m_updateTrigger}, {jxdbEventDelete, &m_deleteTrigger}};
    for (auto& [kind, slot] : kinds) {
      if (!(request.kinds & kind)) continue;
      *slot = std::make_unique<CReadEventTrigger>(name, kind, st, m_condition, columns);
      Register((*slot)->EventName(), db);
    }
    // Lets the condition add what it has to watch itself; combined and category conditions
    // override this.
    m_condition->WatchEvent(*this);
    tr.Commit();
    // Set only after the commit: a filled name tells later calls and the destructor that the
    // triggers exist in the database.
    m_dynamicName = name;
    return kJxdbOk;
  } catch (const client::Exception& e) {
    Trace(kTraceErrors, "CRead::WatchEvent " + Formatted(e));
    // Undoes the registrations and trigger objects made so far. The name is still empty, so
    // another call starts from the beginning.
    RemoveRegistrations();
    m_insertTrigger.reset();
    m_updateTrigger.reset();
    m_deleteTrigger.reset();
    return kJxdbFailed;
  }
}

JXDBResult CreateRead(IJXDBCondition* condition, IJXDBRead** read) {
  auto* made = new (std::nothrow) CRead(condition);
  if (!made) return kJxdbOutOfMemory;
  made->AddRef();
  *read = made;
  return kJxdbOk;
}

}  // namespace jxdba
