/*
 * Reads through a view that each object creates in the database for itself and drops when it is
 * destroyed. Execute creates the view on first use and then selects from it; GetCount and
 * WatchEvent create it too if needed. m_viewName is the shared state: it is empty exactly while
 * the object counts no view as its own. CEnhancedGroupedView keeps this course and overrides the
 * texts, so its view holds one row per group with counts and sums, and the names are joined in
 * when reading.
 */
#include "jxdba/views/DBView.h"

#include "jxdba/connection/Trace.h"
#include "jxdba/read/Retry.h"
#include "jxdba/read/SqlValues.h"
#include "jxdba/schema/NamedObjects.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

namespace jxdba {

namespace {

// The engine code that CreateViewOnce answers by trying the next view name.
constexpr int kNoMetaUpdate = 335544351;

std::string Formatted(const client::Exception& e) { return std::string(e.Origin()) + " :\n" + e.ErrorMessage(); }

}  // namespace

// Triggers fire in ascending position, so 8000 places this one behind those with lower numbers. A
// posted event reaches its listeners once the changing transaction commits.
const char CDBView::kInsertBody[] =
    "AFTER INSERT POSITION 8000 AS\n\t\tDECLARE VARIABLE TEMP INTEGER;\n\t\tBEGIN\n\t\t\tPOST_EVENT '<event>';\n\t\tEND;";
const char CDBView::kDeleteBody[] =
    "BEFORE DELETE POSITION 8000 AS\n\t\tDECLARE VARIABLE TEMP INTEGER;\n\t\tBEGIN\n\t\t\tPOST_EVENT '<event>';\n\t\tEND;";
// IS DISTINCT FROM: a change from or to NULL posts too.
const char CDBView::kUpdateBody[] =
    "BEFORE UPDATE POSITION 8000 AS\n\t\tDECLARE VARIABLE TEMP INTEGER;\n\t\tBEGIN\n"
    "\t\t\tIF( OLD.C_RefAlbumID\tIS DISTINCT FROM NEW.C_RefAlbumID)\t\tTHEN POST_EVENT '<event>';\n"
    "\t\t\tIF( OLD.C_RefArtistID\tIS DISTINCT FROM NEW.C_RefArtistID)\t\tTHEN POST_EVENT '<event>';\n"
    "\t\t\tIF( OLD.C_RefGenreID\tIS DISTINCT FROM NEW.C_RefGenreID)\t\tTHEN POST_EVENT '<event>';\n"
    "\t\t\tIF( OLD.C_MEDIACREATIONTM IS DISTINCT FROM NEW.C_MEDIACREATIONTM) THEN POST_EVENT '<event>';\n"
    "\t\t\tIF( OLD.C_FileFlags IS DISTINCT FROM NEW.C_FileFlags) THEN POST_EVENT '<event>';\n\t\tEND;";

// The first name number is spread over 0 to 9999 (a remainder of 32767 gives 9999, 16384 gives
// 4999), so that objects rarely begin with the same name.
CDBView::CDBView(IJXDBCondition* condition)
    : CRead(condition), m_number(static_cast<int16_t>(static_cast<long>(std::rand() % 32768) * 9999 / 32767)) {}

// Ends the event registrations first, then tries up to 11 times to drop the view. A successful
// commit empties m_viewName and so ends the loop; without a view it does not run at all. Database
// exceptions are caught here because none may leave a destructor.
CDBView::~CDBView() {
  RemoveRegistrations();
  for (int attempt = 0; attempt < 11 && !m_viewName.empty(); ++attempt) {
    try {
      // The object's own statement reads from the view and has to let go of it before the drop.
      ResetStatement();
      client::Database& db = ThreadDatabase();
      client::Transaction tr(db, client::Access::Write, client::Isolation::Concurrency, client::LockWait::NoWait);
      tr.Start();
      client::Statement st(db, tr);
      // Triggers and view go in one transaction, so a failure leaves both for the next attempt.
      DropTriggers(st);
      st.Execute("DROP VIEW " + m_viewName + ";");
      tr.Commit();
      m_viewName.clear();
    } catch (const client::Exception& e) {
      DBRetryContext ctx;
      HandleExceptionForCurrentThread(e, ctx);
    }
  }
}

JXDBResult CDBView::AddColumnOfInterest(const CJXDBCol& columns, int distinct) {
  return CRead::AddColumnOfInterest(columns, distinct);
}

void CDBView::BuildCreateView(std::ostream& out) {
  std::ostringstream select;
  SqlValues values;
  // The select is built with its values kept apart. They are written into the text below, because
  // a view definition cannot take parameters.
  BuildSelect(select, 0, values);
  out << "CREATE VIEW " << m_viewName << " (";
  GetColumnString(out);
  out << ") AS " << InlineValues(select.str(), values);
}

void CDBView::GetSelectStatement(std::ostream& out) {
  out << "SELECT ";
  // The same call names the columns in CREATE VIEW, so both lists agree.
  GetColumnString(out);
  out << " FROM " << m_viewName;
}

void CDBView::CreateViewOnce() {
  if (!m_viewName.empty()) return;
  client::Database& db = ThreadDatabase();
  client::Transaction tr(db, client::Access::Write, client::Isolation::Concurrency, client::LockWait::NoWait);
  tr.Start();
  client::Statement st(db, tr);
  DBRetryContext ctx;
  int collisions = 0;
  while (m_viewName.empty()) {
    char name[32];
    // The number is padded to four digits and taken modulo 10000: 37 gives DYN_VIEW_0037, and
    // 10000 starts again at DYN_VIEW_0000.
    std::snprintf(name, sizeof name, "DYN_VIEW_%04i", static_cast<int>(m_number) % 10000);
    m_number = static_cast<int16_t>(m_number + 1);
    // Set before the attempt because BuildCreateView writes it into the text; the handler below
    // clears it again, as the loop and the other methods take a name to mean an existing view.
    m_viewName = name;
    try {
      std::ostringstream text;
      BuildCreateView(text);
      // A view's body holds its condition's values written in: the trace names the view only.
      if (TraceWanted(kTraceDetails)) Trace(kTraceDetails, "CDBView::Execute_intern: CREATE VIEW " + m_viewName);
      st.Execute(text.str());
      tr.Commit();
      tr.Start();
    } catch (const client::Exception& e) {
      m_viewName.clear();
      if (e.EngineCode() == kNoMetaUpdate) {
        Trace(kTraceNotable, "CDBAccessMap::HandleException %s" + Formatted(e));
        // The first nine refusals roll back and go on with the next number, the tenth is passed to
        // the caller.
        if (++collisions >= 10) throw;
        tr.Rollback();
        tr.Start();
        continue;
      }
      // Other errors are put to the common handler: if it returns false the exception goes on to
      // the caller, otherwise the loop tries again with a new name.
      if (!HandleExceptionForCurrentThread(e, ctx)) throw;
    }
  }
}

void CDBView::ExecuteView() {
  CreateViewOnce();
  client::Database& db = ThreadDatabase();
  // Comes before the statement is closed or run again, since a data set handed out earlier reads
  // from that statement.
  DetachDataSet();
  if (!m_transaction) {
    m_transaction = std::make_unique<client::Transaction>(db, client::Access::Read, client::Isolation::Concurrency,
                                                          client::LockWait::NoWait);
  } else if (m_transaction->Started()) {
    // A second run ends the previous read: the statement is closed, then its transaction
    // committed, and the new start below lets the read see what was committed meanwhile.
    if (m_statement) m_statement->Close();
    m_transaction->Commit();
  }
  m_transaction->Start();
  if (!m_statement) m_statement = std::make_unique<client::Statement>(db, *m_transaction);
  std::ostringstream text;
  GetSelectStatement(text);
  m_lastText = text.str();
  // The condition's values are already part of the view, so the SELECT has none of its own.
  m_lastValues.clear();
  if (TraceWanted(kTraceDetails)) Trace(kTraceDetails, "CDBView::Execute_intern: " + m_lastText);
  m_statement->Prepare(m_lastText);
  m_statement->Execute();
}

// Ignores its argument. ResetStatement is handed to RunWithRetry as the clean-up step, so that a
// repeated attempt builds its statement anew.
JXDBResult CDBView::Execute(int) {
  return RunWithRetry(
      [this] {
        ExecuteView();
        return kJxdbOk;
      },
      [this] { ResetStatement(); });
}

void CDBView::CountView(int32_t* count) {
  // Running the view also supplies the transaction and statement that the count uses.
  if (m_viewName.empty()) ExecuteView();
  if (!m_transaction || !m_statement) JXDBA_THROW_OUT_OF_MEMORY("DBView");
  DetachDataSet();
  if (!m_transaction->Started()) m_transaction->Start();
  m_statement->Execute("SELECT COUNT(*) FROM " + m_viewName + ";");
  *count = m_statement->Fetch() ? static_cast<int32_t>(m_statement->GetInt(1).value_or(0)) : 0;
  // The count borrows the reading statement and ends its transaction, so rows can be read again
  // after another Execute.
  m_statement->Close();
  m_transaction->Commit();
}

JXDBResult CDBView::GetCount(int32_t* count) {
  return RunWithRetry(
      [&] {
        CountView(count);
        return kJxdbOk;
      },
      [this] { ResetStatement(); });
}

JXDBResult CDBView::WatchEvent(const JXDBWatchRequest& request) {
  // The result is judged by the name below: what matters is that the view exists, as the triggers
  // are attached to it.
  if (m_viewName.empty()) Execute(-1);
  if (m_viewName.empty()) {
    Trace(kTraceNotable, "CDBView::WatchEvent - Create view first");
    return kJxdbFailed;
  }
  try {
    client::Database& db = ThreadDatabase();
    client::Transaction tr(db, client::Access::Write, client::Isolation::Concurrency, client::LockWait::NoWait);
    tr.Start();
    client::Statement st(db, tr);
    // The target is set before any event is registered, so no notice can arrive without a
    // receiver. The pointer is converted to CRead* first, so the receiver has to cast the message
    // value back to exactly that type.
    SetTarget(request.window, request.message, reinterpret_cast<LPARAM>(static_cast<CRead*>(this)));
    const struct {
      int kind;
      const char* text;
      const char* body;
      std::unique_ptr<CReadEventTrigger>* slot;
    } kinds[] = {{jxdbEventInsert, "INS", kInsertBody, &m_insertTrigger},
                 {jxdbEventUpdate, "UPD", kUpdateBody, &m_updateTrigger},
                 {jxdbEventDelete, "DEL", kDeleteBody, &m_deleteTrigger}};
    for (const auto& k : kinds) {
      // The kinds are bits: a request for insert and delete makes two triggers and leaves the
      // update slot alone.
      if (!(request.kinds & k.kind)) continue;
      *k.slot = std::make_unique<CViewEventTrigger>(m_viewName, k.text, st, k.body);
      Register((*k.slot)->EventName(), db);
    }
    // The triggers take effect for other connections with this commit. The condition adds its own
    // events afterwards, reported to the same reader.
    tr.Commit();
    if (m_condition) m_condition->WatchEvent(*this);
    return kJxdbOk;
  } catch (const client::Exception& e) {
    Trace(kTraceErrors, "CDBView::WatchEvent " + Formatted(e));
    return kJxdbFailed;
  }
}

// ---------------------------------------------------------------- grouped view

JXDBResult CEnhancedGroupedView::AddColumnOfInterest(const CJXDBCol& columns, int) {
  struct Pair {
    const CJXDBCol* a;
    const CJXDBCol* b;
    bool withVolume;
  };
  static const Pair kPairs[] = {
      {&COL_Album, &COL_RefAlbumID, false},         {&COL_Artist, &COL_RefArtistID, false},
      {&COL_Genre, &COL_RefGenreID, false},         {&COL_Directory, &COL_RefDirectoryID, true},
      {&COL_Extension, &COL_RefExtensionID, false}, {&COL_SPInstr, &COL_RefSPInstrID, false},
      {&COL_SPInstrGroup, &COL_RefSPInstrGroupID, false}, {&COL_SPStyle, &COL_RefSPStyleID, false},
      {&COL_SPStyleGroup, &COL_RefSPStyleGroupID, false},
  };
  CJXDBCol wanted = columns;
  for (const Pair& pair : kPairs) {
    // Names and ids are asked for in pairs, because the view groups by the id while the reader
    // shows the name: COL_Artist alone brings in COL_RefArtistID, and the other way round. The
    // test looks at the original request, so added columns pull in no further pairs.
    if ((columns & (*pair.a | *pair.b)).none()) continue;
    wanted |= *pair.a | *pair.b;
    if (pair.withVolume) wanted |= COL_VolumeName | COL_Location | COL_Drive;
  }
  // A view is never DISTINCT.
  return CRead::AddColumnOfInterest(wanted, 0);
}

void CEnhancedGroupedView::WriteGroupColumns(std::ostream& out) {
  struct Group {
    const CJXDBCol* column;
    const char* name;
  };
  static const Group kGroups[] = {
      {&COL_Album, "C_RefAlbumID"},         {&COL_Artist, "C_RefArtistID"},       {&COL_Genre, "C_RefGenreID"},
      {&COL_Extension, "C_RefExtensionID"}, {&COL_Directory, "C_RefDirectoryID"}, {&COL_SPInstr, "C_RefSPInstrID"},
      {&COL_SPInstrGroup, "C_RefSPInstrGroupID"}, {&COL_SPStyle, "C_RefSPStyleID"},
      {&COL_SPStyleGroup, "C_RefSPStyleGroupID"}, {&COL_Year, "C_Year"},
  };
  bool first = true;
  // The list follows the order of the column bits, not that of the table above. Columns without an
  // entry in the table are left out.
  for (size_t bit = 0; bit < kColumnBits; ++bit) {
    if (!test(bit)) continue;
    for (const Group& group : kGroups) {
      if (!(CJXDBCol::Bit(bit) == *group.column)) continue;
      if (!first) out << ",";
      out << group.name;
      first = false;
    }
  }
}

void CEnhancedGroupedView::WriteGroupFrom(std::ostream& out) {
  if ((*this & COL_SPInstrGroup).any()) {
    // Starting from the instrument table keeps instruments that have no file. Their
    // C_RefDirectoryID is null, which COUNT passes over, so they appear with a count of 0.
    out << " FROM T_SPInstr LEFT JOIN T_Files ON C_RefSPInstrID=C_SPInstrID ";
  } else if ((*this & COL_SPStyleGroup).any()) {
    out << " FROM T_SPStyle LEFT JOIN T_Files ON C_RefSPStyleID=C_SPStyleID ";
  } else {
    out << " FROM T_Files ";
  }
}

void CEnhancedGroupedView::BuildCreateView(std::ostream& out) {
  std::ostringstream groups;
  WriteGroupColumns(groups);
  const std::string g = groups.str();
  // The names in parentheses and the SELECT list must keep the same order, as they are matched by
  // position. The group text `g` goes into both and into GROUP BY, and at least one group column
  // is needed, or the statement would end in a bare GROUP BY.
  out << "CREATE VIEW " << m_viewName << " (C_Count,C_Creationtime,C_LastWriteTime,C_Filesize," << g
      << ") AS SELECT COUNT(C_RefDirectoryID),MAX(C_CREATIONTIME),MAX(C_LASTWRITETIME),SUM(C_Filesize)," << g;
  WriteGroupFrom(out);
  // Without a condition the view covers all rows of the source.
  if (m_condition) {
    std::ostringstream test;
    SqlValues values;
    m_condition->WriteFrom(test, nullptr, values);
    out << " WHERE " << InlineValues(test.str(), values);
  }
  out << " GROUP BY " << g;
}

void CEnhancedGroupedView::WriteJoins(std::ostream& out) {
  // The view itself delivers the group's id.
  std::set<const char*> written;
  // Marks the join of the group's id column as already written, so that GetJoinString leaves it
  // out. The set compares pointers, not texts, so it must hold the very pointer Join returns. The
  // order of the two tests matches WriteGroupFrom.
  if ((*this & COL_SPInstrGroup).any()) {
    written.insert(CPredefinedTabs::Instance().GetColumn(COL_RefSPInstrGroupID)->Join());
  } else if ((*this & COL_SPStyleGroup).any()) {
    written.insert(CPredefinedTabs::Instance().GetColumn(COL_RefSPStyleGroupID)->Join());
  }
  GetJoinString(out, &written);
}

void CEnhancedGroupedView::GetSelectStatement(std::ostream& out) {
  // The view holds ids, so the joins appended next supply the names. The trace shows the statement
  // without them.
  CDBView::GetSelectStatement(out);
  WriteJoins(out);
  if (TraceWanted(kTraceDetails)) {
    std::ostringstream text;
    CDBView::GetSelectStatement(text);
    Trace(kTraceDetails, "CFolderView::GetSelectStatement " + text.str());
  }
}

JXDBResult CreateEnhancedGroupedView(IJXDBCondition* condition, IJXDBRead** view) {
  auto* made = new (std::nothrow) CEnhancedGroupedView(condition);
  if (!made) return kJxdbOutOfMemory;
  // The caller receives the object with one reference to release; when memory runs out, `*view` is
  // left untouched.
  made->AddRef();
  *view = made;
  return kJxdbOk;
}

}  // namespace jxdba
