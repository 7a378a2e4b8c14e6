/*
 * Walks the rows of T_Extension and writes changed flags of single rows back. Open runs the
 * SELECT, then each GetNext fetches one row and copies it into a CExtension of its own, which
 * stays usable when the list moves on. Setters change only that copy until Commit writes it in a
 * separate transaction. Open and Commit repeat their work through WithRetries when the
 * connection's exception handler allows it; GetNext does not.
 */
#include "jxdba/read/Extensions.h"

#include "jxdba/connection/Trace.h"

namespace jxdba {

namespace {

// Up to 10 retries after the first attempt, as the handler allows.
template <class Body>
JXDBResult WithRetries(Body&& body, JXDBResult exhausted) {
  // Lives outside the loop so that the handler sees the same context on each attempt. The body has
  // to be able to start over from any point where it threw.
  DBRetryContext ctx;
  for (int attempt = 0; attempt <= 10; ++attempt) {
    try {
      return body();
    } catch (const client::Exception& e) {
      if (!HandleExceptionForCurrentThread(e, ctx)) return ctx.result < 0 ? ctx.result : kJxdbFailed;
    }
  }
  // An `exhausted` of 0 stands for "report what the handler found": its result if negative, else
  // kJxdbFailed. Open uses that, while Commit asks for plain kJxdbFailed.
  return exhausted == 0 ? (ctx.result < 0 ? ctx.result : kJxdbFailed) : exhausted;
}

// Keeps "no value" distinct from 0 on the way into the database: an empty optional is bound as SQL
// NULL.
void SetOrNull(client::Statement& st, int param, const std::optional<int32_t>& value) {
  if (value) st.Set(param, static_cast<int64_t>(*value));
  else st.SetNull(param);
}

}  // namespace

// The column numbers follow the SELECT in CExtensions::Open: name, id, extension flags, media-type
// flags. A change of order there must be made here too.
CExtension::CExtension(client::Statement& row) {
  m_extension = row.GetString(1).substr(0, 255);
  if (!row.IsNull(2)) m_id = static_cast<int32_t>(*row.GetInt(2));
  // Null extension flags stay empty on purpose of Commit, which then leaves that column out of its
  // UPDATE.
  if (!row.IsNull(3)) m_extensionFlags = static_cast<int32_t>(*row.GetInt(3));
  // A null media type reads as 0 and is written as 0.
  m_mediatypeFlags = row.IsNull(4) ? 0 : static_cast<int32_t>(*row.GetInt(4));
}

JXDBResult CExtension::GetName(std::string& name) {
  name = m_extension;
  return kJxdbOk;
}

JXDBResult CExtension::GetID(int32_t* id) {
  // The row may have come without an id; it is then filled in by Commit, and until that the getter
  // fails.
  if (!m_id) return kJxdbFailed;
  *id = *m_id;
  return kJxdbOk;
}

JXDBResult CExtension::GetExtensionFlags(int32_t* flags) {
  *flags = m_extensionFlags.value_or(0);
  return kJxdbOk;
}

JXDBResult CExtension::SetExtensionFlags(int32_t flags) {
  // From here on the flags count as present, even when set to 0, so Commit writes them along with
  // the media type.
  m_extensionFlags = flags;
  return kJxdbOk;
}

JXDBResult CExtension::GetMediatypeFlags(int32_t* flags) {
  *flags = m_mediatypeFlags.value_or(0);
  return kJxdbOk;
}

JXDBResult CExtension::SetMediatypeFlags(int32_t flags) {
  m_mediatypeFlags = flags;
  return kJxdbOk;
}

JXDBResult CExtension::Commit() {
  if (m_extension.empty()) return kJxdbInvalidArgument;
  return WithRetries(
      [this] {
        client::Database& db = CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
        // With NoWait a row locked by another transaction raises an error at once instead of
        // blocking, and WithRetries decides whether to try again.
        client::Transaction tr(db, client::Access::Write, client::Isolation::Concurrency, client::LockWait::NoWait);
        tr.Start();
        client::Statement st(db, tr);
        // A row without an id asks the database for it by name. The id is kept, so later commits
        // go straight to the UPDATE.
        if (!m_id) {
          st.Prepare("EXECUTE PROCEDURE SP_GET_EXTENSIONID(?);");
          st.Set(1, m_extension);
          st.Execute();
          if (st.Fetch() && !st.IsNull(1)) m_id = static_cast<int32_t>(*st.GetInt(1));
        }
        // The short form leaves C_ExtensionFlags as the database has it; writing it here would put
        // a null over a value stored since the row was read.
        if (!m_extensionFlags) {
          st.Prepare("UPDATE T_Extension SET C_MediatypeFlags=? WHERE C_ExtensionID=?");
          SetOrNull(st, 1, m_mediatypeFlags);
          SetOrNull(st, 2, m_id);
        } else {
          st.Prepare("UPDATE T_Extension SET C_ExtensionFlags=?, C_MediatypeFlags=? WHERE C_ExtensionID=?");
          SetOrNull(st, 1, m_extensionFlags);
          SetOrNull(st, 2, m_mediatypeFlags);
          SetOrNull(st, 3, m_id);
        }
        st.Execute();
        tr.Commit();
        return kJxdbOk;
      },
      kJxdbFailed);
}

CExtensions::~CExtensions() {
  // The statement was built on the transaction, so it has to go first.
  m_statement.reset();
  m_transaction.reset();
}

JXDBResult CExtensions::Open() {
  return WithRetries(
      [this] {
        client::Database& db = CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
        // Connections belong to threads. When Open is called from a thread with another one, the
        // old statement and transaction cannot be used on it and are dropped.
        if (m_database != &db) {
          m_statement.reset();
          m_transaction.reset();
          m_database = &db;
        }
        if (!m_transaction) {
          m_transaction = std::make_unique<client::Transaction>(db, client::Access::Read,
                                                                client::Isolation::Concurrency, client::LockWait::Wait);
        } else if (m_transaction->Started()) {
          // A repeated Open closes the old cursor and ends its snapshot, so the list starts again
          // from the first row and sees changes committed meanwhile.
          if (m_statement) m_statement->Close();
          m_transaction->Commit();
        }
        m_transaction->Start();
        if (!m_statement) m_statement = std::make_unique<client::Statement>(db, *m_transaction);
        m_statement->Execute("SELECT C_Extension,C_ExtensionID,C_extensionFlags,C_MediatypeFlags FROM T_Extension");
        return kJxdbOk;
      },
      0);
}

JXDBResult CExtensions::GetNext(IJXDBExtension** extension) {
  // Nothing can be fetched before Open. The end of the list and a failed fetch give the same
  // kJxdbFailed; only the trace tells them apart.
  if (!m_statement) return kJxdbFailed;
  try {
    if (!m_statement->Fetch()) return kJxdbFailed;
    auto* made = new (std::nothrow) CExtension(*m_statement);
    if (!made) return kJxdbOutOfMemory;
    made->AddRef();
    *extension = made;
    return kJxdbOk;
  } catch (const client::Exception& e) {
    if (TraceWanted(kTraceNotable)) Trace(kTraceNotable, std::string("CRead::Fetch") + e.Origin() + " :\n" + e.ErrorMessage());
    return kJxdbFailed;
  }
}

// Touches no database yet: the caller gets one reference and has to call Open before GetNext.
JXDBResult CreateExtensions(IJXDBExtensions** extensions) {
  auto* made = new (std::nothrow) CExtensions();
  if (!made) return kJxdbOutOfMemory;
  made->AddRef();
  *extensions = made;
  return kJxdbOk;
}

}  // namespace jxdba
