/*
 * Reads, changes and lists the category tree in T_Category and the file assignments in
 * T_CatAssign. Changes made through a CCategory go to the database in write transactions that the
 * retry helpers may run again. CCategoryList loads the whole tree into a map, links the parents,
 * marks the assignment states and then hands out entries from memory. CCategoryListForFile instead
 * keeps its statement and transaction open and builds one category per fetched row. Both lists
 * need Execute before GetNext, and what GetNext hands out carries a reference for the caller to
 * release.
 */
#include "jxdba/categories/Categories.h"

#include "jxdba/client/Client.h"
#include "jxdba/connection/Results.h"
#include "jxdba/connection/Trace.h"
#include "jxdba/directories/Directories.h"
#include "jxdba/read/Retry.h"
#include "jxdba/read/SqlValues.h"
#include "jxdba/write/Write.h"

#include <new>
#include <optional>
#include <sstream>
#include <utility>

namespace jxdba {

namespace {

// The engine's code of a unique key violation: the parent has a child of that name.
constexpr int kUniqueKeyViolation = 335544665;

// Looked up anew on each call, because the connection belongs to the calling thread and must not
// be carried over to another one.
client::Database& ThreadDb() { return CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase(); }

// Prepares, binds and executes in that order; the values must stand in the order of the question
// marks in `text`. `who` only labels the trace. One statement can go through here several times,
// as AssignFileID does.
void Run(client::Statement& st, const char* who, const std::string& text, const SqlValues& values) {
  if (TraceWanted(kTraceDetails)) Trace(kTraceDetails, std::string(who) + text);
  st.Prepare(text);
  BindValues(st, values);
  st.Execute();
}

// Turns a body without a result into one that reports kJxdbOk when it returns normally. The body
// may run more than once, so it must start from scratch each time and leave nothing half done in
// captured variables.
template <class Body>
JXDBResult Retried(Body&& body) {
  return RunWithRetry([&] {
    body();
    return kJxdbOk;
  });
}

// The first `limit` characters of UTF-8 `text`; whether it was cut.
bool CutCharacters(std::string& text, size_t limit) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut always falls
    // before a lead byte. With limit 2, the four bytes of "aéb" count a and é, and at b (index 3)
    // the text is resized to 3 bytes, which keeps é whole.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (count == limit) {
      text.resize(i);
      return true;
    }
    ++count;
  }
  return false;
}

// A category from a row of C_CategoryID, C_Category, C_ParentID,
// C_CategoryFlags, C_CategoryIcon and, for one file's list, the region columns
// of its assignment to `fileId`. No reference is taken yet.
CCategory* CatCategoryFromRow(client::Statement& st, std::optional<int32_t> fileId) {
  std::optional<int64_t> id = st.GetInt(1);
  // The ID comes through a LEFT JOIN in the one-file query, so it can be null there even though a
  // row was fetched.
  if (!id) Refuse("CCategory::CCategory", "Error: could not get ID", kJxdbFailed);
  if (st.IsNull(2)) Refuse("CCategory::CCategory", "Error: could not get Cat", kJxdbFailed);
  std::optional<std::string> bytes = st.GetBlob(5);
  IJXDBBuffer* icon = bytes ? CBlobBuffer::FromBlob(*bytes, "Category", __LINE__) : nullptr;
  // A null parent becomes 0, the value that GetParent and CCategoryList::Execute_intern take as
  // "no parent".
  auto* category = new CCategory(static_cast<int32_t>(*id), st.GetString(2),
                                 static_cast<int32_t>(st.GetInt(3).value_or(0)),
                                 static_cast<uint32_t>(st.GetInt(4).value_or(0)), icon);
  if (fileId) {
    // The values are read in order and the first missing one ends the region.
    CatAssignROI region;
    region.fileId = *fileId;
    float* values[] = {&region.x1, &region.y1, &region.x2, &region.y2, &region.angle};
    region.hasRegion = true;
    for (int i = 0; i < 5; ++i) {
      // Columns 6 to 10 hold the region. If column 9 is null, x1, y1 and x2 are already filled but
      // hasRegion turns false and the angle is not read, so the numbers count only when hasRegion
      // is set.
      std::optional<double> v = st.GetDouble(6 + i);
      if (!v) {
        region.hasRegion = false;
        break;
      }
      *values[i] = static_cast<float>(*v);
    }
    // Lets GetAssignROI answer for this file without another query, also when the answer is that
    // there is no region.
    category->KeepRegion(region);
  }
  return category;
}

}  // namespace

// Takes its own reference to the icon, which matters for a fresh buffer from FromBlob that nobody
// holds yet.
CCategory::CCategory(int32_t id, std::string name, int32_t parentId, uint32_t flags, IJXDBBuffer* icon)
    : m_id(id), m_name(std::move(name)), m_parentId(parentId), m_flags(flags), m_icon(icon) {
  if (m_icon) m_icon->AddRef();
}

// Releases only m_ownParent, the parent that GetParent loaded itself. A parent linked in by
// CCategoryList is not released here.
CCategory::~CCategory() {
  if (m_ownParent) m_ownParent->Release();
  if (m_icon) m_icon->Release();
}

// Returns the linked parent, or loads it on first use when the category did not come from a full
// list. The pointer carries no added reference, unlike the ones from GetNext, so the caller must
// not release it. If no row is found the result stays null and the next call asks again.
IJXDBCategory* CCategory::GetParent() {
  if (m_parent || m_parentId == 0) return m_parent;
  RunWithRetry([this] {
    client::Database& db = ThreadDb();
    client::Transaction tr(db, client::Access::Read, client::Isolation::Concurrency, client::LockWait::NoWait);
    tr.Start();
    {
      client::Statement st(db, tr);
      Run(st, "CCategoryList::Execute_intern: ",
          "SELECT C_CategoryID,C_Category,C_ParentID,C_CategoryFlags,C_CategoryIcon FROM T_Category WHERE "
          "C_CategoryID=?",
          {int64_t{m_parentId}});
      if (st.Fetch()) {
        CCategory* parent = CatCategoryFromRow(st, std::nullopt);
        parent->AddRef();
        // An earlier attempt may have stored a parent before its Commit failed; that one is
        // released before the new one takes its place.
        if (m_ownParent) m_ownParent->Release();
        m_ownParent = m_parent = parent;
      }
    }
    // The inner block has ended by now, so the statement is destroyed before its transaction
    // commits.
    tr.Commit();
    return kJxdbOk;
  });
  return m_parent;
}

JXDBResult CCategory::GetIcon(IJXDBBuffer** icon) {
  if (!icon) return kJxdbInvalidArgument;
  *icon = m_icon;
  // Without an icon the call fails, but the caller's pointer has been set to null by then.
  if (!m_icon) return kJxdbFailed;
  m_icon->AddRef();
  return kJxdbOk;
}

JXDBResult CCategory::Delete() {
  // The cascading keys take the subcategories and the assignments along.
  return Retried([this] {
    InWriteTransaction([this](client::Statement& st) {
      Run(st, "CCategory::Delete", "DELETE FROM T_Category WHERE C_CategoryID=?", {int64_t{m_id}});
    });
  });
}

// Has its own retry loop instead of Retried, because a name already in use must come back as
// kJxdbNameTaken. A name over kMaxCategoryNameChars is still stored, shortened, and reported as
// kJxdbNameCut.
JXDBResult CCategory::Rename(const char* name) {
  if (!name || !*name) return kJxdbInvalidArgument;
  std::string text = name;
  const bool cut = CutCharacters(text, kMaxCategoryNameChars);
  DBRetryContext ctx;
  do {
    try {
      InWriteTransaction([&](client::Statement& st) {
        Run(st, "CCategory::Rename", "UPDATE T_Category SET C_Category=? WHERE C_CategoryID=?", {text, int64_t{m_id}});
      });
      return cut ? kJxdbNameCut : kJxdbOk;
    } catch (const client::Exception& e) {
      // Tested before the retry handling, since trying again would meet the same name.
      if (e.EngineCode() == kUniqueKeyViolation) return kJxdbNameTaken;
      // When no retry is allowed, a negative result left in the context goes to the caller;
      // otherwise it is the general failure code.
      if (!HandleExceptionForCurrentThread(e, ctx)) return ctx.result < 0 ? ctx.result : kJxdbFailed;
    }
  } while (ctx.NextAttempt());
  return kJxdbFailed;
}

// A null `parent` makes this a top-level category: the column becomes null, which is read back as
// parent 0.
JXDBResult CCategory::Relocate(IJXDBCategory* parent) {
  return Retried([&] {
    InWriteTransaction([&](client::Statement& st) {
      if (parent)
        Run(st, "CCategory::Relocate", "UPDATE T_Category SET C_ParentID=? WHERE C_CategoryID=?",
            {int64_t{parent->GetID()}, int64_t{m_id}});
      else
        Run(st, "CCategory::Relocate", "UPDATE T_Category SET C_ParentID=null WHERE C_CategoryID=?", {int64_t{m_id}});
    });
  });
}

JXDBResult CCategory::SetIcon(IJXDBBuffer* icon) {
  if (!icon) return kJxdbInvalidArgument;
  // The blob is written from the buffer's own bytes, zeros and all.
  const std::string bytes(reinterpret_cast<const char*>(icon->GetData()), icon->GetData() ? icon->GetSize() : 0);
  JXDBResult result = Retried([&] {
    // Binds by hand instead of through Run, so that the bytes go in with SetBlob and not as one of
    // the SqlValues.
    InWriteTransaction([&](client::Statement& st) {
      const std::string text = "UPDATE T_Category SET C_CategoryIcon=? WHERE C_CategoryID=?";
      if (TraceWanted(kTraceDetails)) Trace(kTraceDetails, "CCategory::CreateCategory: " + text);
      st.Prepare(text);
      st.SetBlob(1, bytes);
      st.Set(2, int64_t{m_id});
      st.Execute();
    });
  });
  if (result == kJxdbOk) {
    // The held icon changes only after the database took the new one. AddRef comes before Release
    // because `icon` may be the very buffer already held, which the Release could otherwise
    // destroy.
    icon->AddRef();
    if (m_icon) m_icon->Release();
    m_icon = icon;
  }
  return result;
}

// With a region, SP_INS_FACE_DESC stores the five numbers and its RESULT becomes the assignment's
// reference to them. Without one that reference is left out of the insert.
JXDBResult CCategory::AssignFileID(int32_t fileId, const CatAssignROI* region) {
  return Retried([&] {
    InWriteTransaction([&](client::Statement& st) {
      if (region)
        Run(st, "CCategory::AssignFileID ",
            "INSERT INTO T_CatAssign(C_RefCategoryID,C_RefFileID,C_RefCatAssignDescID) VALUES (?,?,(SELECT RESULT "
            "FROM SP_INS_FACE_DESC(?,?,?,?,?)))",
            {int64_t{m_id}, int64_t{fileId}, double{region->x1}, double{region->y1}, double{region->x2},
             double{region->y2}, double{region->angle}});
      else
        Run(st, "CCategory::AssignFileID ", "INSERT INTO T_CatAssign(C_RefCategoryID,C_RefFileID) VALUES (?,?)",
            {int64_t{m_id}, int64_t{fileId}});
      // Clears the two lowest flag bits and keeps the rest, since -4 is all ones except those two:
      // 7 becomes 4 and 8 stays 8. It shares the write transaction with the insert.
      Run(st, "CCategory::AssignFileID ", "UPDATE T_Files SET C_FileFlags=bin_and(C_FileFlags,-4) WHERE C_FileID=?",
          {int64_t{fileId}});
    });
  });
}

JXDBResult CCategory::AssignFile(const std::string& path, const CatAssignROI* region) {
  int32_t id = 0;
  // The file ID is settled in a retried step of its own, so a retry of the assignment does not
  // repeat the lookup.
  JXDBResult result = Retried([&] { id = GetFileID(path, true); });
  if (result != kJxdbOk) return result;
  return AssignFileID(id, region);
}

// With `recursive` the file is also taken out of the categories below this one, whose IDs come
// from SP_GET_CAT_AND_CHILDREN. Both statements bind the same two values in the same order.
JXDBResult CCategory::UnassignFileID(int32_t fileId, bool recursive) {
  return Retried([&] {
    InWriteTransaction([&](client::Statement& st) {
      Run(st, "CCategory::UnassignFileID ",
          recursive ? "DELETE FROM T_CatAssign WHERE C_RefFileID=? AND C_RefCategoryID IN (SELECT C_CatARefID FROM "
                      "SP_GET_CAT_AND_CHILDREN(?))"
                    : "DELETE FROM T_CatAssign WHERE C_RefFileID=? AND C_RefCategoryID=?",
          {int64_t{fileId}, int64_t{m_id}});
    });
  });
}

JXDBResult CCategory::UnassignFile(const std::string& path, bool recursive) {
  int32_t id = 0;
  JXDBResult result = Retried([&] { id = GetFileID(path, false); });
  if (result != kJxdbOk) return result;
  return UnassignFileID(id, recursive);
}

// Answers from m_region when it belongs to this file, otherwise queries and remembers the result.
// `region` is written only on success.
JXDBResult CCategory::GetAssignROI(int32_t fileId, CatAssignROI& region) {
  if (m_region && m_region->fileId == fileId) {
    if (!m_region->hasRegion) return kJxdbFailed;
    region = *m_region;
    return kJxdbOk;
  }
  m_region.reset();
  return Retried([&] {
    CatAssignROI found;
    found.fileId = fileId;
    InWriteTransaction([&](client::Statement& st) {
      Run(st, "CCategory::GetAssignROI_intern",
          "SELECT C_FID_Desc_X1,C_FID_Desc_Y1,C_FID_Desc_X2,C_FID_Desc_Y2,C_FID_Desc_Angle FROM T_CatAssign LEFT JOIN "
          "T_CatAssignDesc ON C_CatAssignDescID=C_RefCatAssignDescID WHERE C_RefFileID=? AND C_RefCategoryID=?",
          {int64_t{fileId}, int64_t{m_id}});
      // The LEFT JOIN returns a row with null columns for an assignment that has no region, and
      // the first null clears hasRegion just as in CatCategoryFromRow.
      if (st.Fetch()) {
        float* values[] = {&found.x1, &found.y1, &found.x2, &found.y2, &found.angle};
        found.hasRegion = true;
        for (int i = 0; i < 5; ++i) {
          std::optional<double> v = st.GetDouble(i + 1);
          if (!v) {
            found.hasRegion = false;
            break;
          }
          *values[i] = static_cast<float>(*v);
        }
      }
      st.Close();
    });
    // Stored before the refusal below, so that a missing region is remembered too and the next
    // call for this file fails without a query.
    m_region = found;
    if (!found.hasRegion) Refuse("CCategory::GetAssignROI_intern(", "could not get ROI", kJxdbFailed);
    region = found;
  });
}

JXDBResult CCategory::GetAssignROIByPath(const std::string& path, CatAssignROI& region) {
  int32_t id = 0;
  JXDBResult result = Retried([&] { id = GetFileID(path, false); });
  if (result != kJxdbOk) return result;
  // An ID of 0 stands for no file, so there is nothing to look up.
  if (id == 0) return kJxdbFailed;
  return GetAssignROI(id, region);
}

CCategoryList::CCategoryList(IJXDBCondition* condition) {
  // A null condition, or one that is not a CBaseCondition, leaves m_condition null; the list then
  // still loads but no category is marked as selected.
  m_condition = dynamic_cast<CBaseCondition*>(condition);
  if (m_condition) {
    m_condition->AddRef();
    m_condition->Prepare();
  }
  // Makes GetNext fail until Execute has set the position.
  m_position = m_categories.end();
}

CCategoryList::~CCategoryList() {
  Clear();
  if (m_condition) m_condition->Release();
}

// Gives back the list's one reference per category; a category somebody else still holds lives on.
// Clearing the map invalidates its iterators, so the position must be set again.
void CCategoryList::Clear() {
  for (auto& [id, category] : m_categories) category->Release();
  m_categories.clear();
  m_position = m_categories.end();
}

JXDBResult CreateCategoryList(IJXDBCondition* condition, CCategoryList** list) {
  if (!list) return kJxdbInvalidArgument;
  CCategoryList* made = new (std::nothrow) CCategoryList(condition);
  if (!made) return kJxdbOutOfMemory;
  // The reference taken here is the caller's.
  made->AddRef();
  *list = made;
  return kJxdbOk;
}

// Rewinds to the first category, and reads the database only when `refresh` is set or the map is
// empty. GetNext then runs in ascending ID order, the order of the map.
JXDBResult CCategoryList::Execute(int refresh) {
  if (!m_categories.empty() && !refresh) {
    m_position = m_categories.begin();
    return kJxdbOk;
  }
  JXDBResult result = Retried([this] { Execute_intern(); });
  m_position = m_categories.begin();
  return result;
}

void CCategoryList::Execute_intern() {
  static const char* const kWho = "CCategoryList::Execute_intern: ";
  static const char* const kOrigin = "CCategoryList::Execute_intern";
  // Drops what a previous run or a failed attempt left behind, so a retry does not overwrite held
  // pointers without releasing them.
  Clear();
  client::Database& db = ThreadDb();
  client::Transaction tr(db, client::Access::Read, client::Isolation::Concurrency, client::LockWait::Wait);
  tr.Start();
  client::Statement st(db, tr);
  Run(st, kWho, "SELECT C_CategoryID,C_Category,C_ParentID,C_CategoryFlags,C_CategoryIcon FROM T_Category", {});
  while (st.Fetch()) {
    CCategory* category = CatCategoryFromRow(st, std::nullopt);
    category->AddRef();
    m_categories[category->GetID()] = category;
  }
  st.Close();
  // Linked in a second pass because the rows come in no fixed order, and a child may be read
  // before its parent.
  for (auto& [id, category] : m_categories) {
    if (category->GetParentID() == 0) continue;
    auto parent = m_categories.find(category->GetParentID());
    // A parent ID without a row stops the whole load instead of leaving the category at the top
    // level.
    if (parent == m_categories.end()) Refuse(kOrigin, "Fatal! Category with non existing ParentID!", kJxdbFailed);
    category->SetParent(parent->second);
  }
  auto categoryOf = [&](client::Statement& s) {
    std::optional<int64_t> id = s.GetInt(1);
    if (!id) Refuse(kOrigin, "Fatal error: could not get ID", kJxdbFailed);
    auto found = m_categories.find(static_cast<int32_t>(*id));
    if (found == m_categories.end())
      Refuse(kOrigin, "Fatal error: could not get category for ID " + std::to_string(*id), kJxdbFailed);
    return found->second;
  };
  // Runs before the marking of selected categories, which may overwrite this state: a category
  // with no files of its own still becomes selected when one below it is.
  Run(st, kWho,
      "SELECT C_CategoryID FROM T_Category WHERE NOT EXISTS (SELECT C_RefCategoryID FROM T_CatAssign WHERE "
      "T_Category.C_CategoryID=C_RefCategoryID)",
      {});
  while (st.Fetch()) categoryOf(st)->SetAssignState(kCatNothingAssigned);
  st.Close();
  if (m_condition) {
    SqlValues values;
    std::ostringstream where;
    m_condition->WriteFrom(where, nullptr, values);
    // Only categories with at least one matching file yield a row, and the count itself is not
    // read. With 3 under 2 under 1, a row for 3 marks 3, 2 and 1; a later row for 2 stops at once.
    Run(st, kWho,
        "SELECT C_RefCategoryID,COUNT(*) FROM T_CatAssign INNER JOIN T_Files ON T_CatAssign.C_RefFileID=C_FileID "
        "WHERE " + where.str() + " GROUP BY C_RefCategoryID",
        values);
    while (st.Fetch())
      // A marked category's ancestors are marked already (and a cycle ends).
      for (CCategory* c = categoryOf(st); c && c->GetAssignState() != kCatSelected; c = c->Parent())
        c->SetAssignState(kCatSelected);
    st.Close();
  }
  tr.Commit();
}

// Fails at the end of the list as well as for a null `category`, so a caller loops until the
// result is no longer kJxdbOk.
JXDBResult CCategoryList::GetNext(IJXDBCategory** category) {
  if (!category || m_position == m_categories.end()) return kJxdbFailed;
  *category = m_position->second;
  (*category)->AddRef();
  ++m_position;
  return kJxdbOk;
}

// Looks the ID up in the loaded map without touching the database or the position of GetNext.
JXDBResult CCategoryList::GetCategory(int32_t id, IJXDBCategory** category) {
  auto found = m_categories.find(id);
  if (!category || found == m_categories.end()) return kJxdbFailed;
  *category = found->second;
  (*category)->AddRef();
  return kJxdbOk;
}

// Each kind in the mask registers two events, one for categories and one for assignments, so
// insert together with delete registers four.
JXDBResult CCategoryList::WatchEvent(uint32_t kinds, HWND window, UINT message) {
  static const struct {
    uint32_t kind;
    const char* category;
    const char* assignment;
  } kEvents[] = {{jxdbEventInsert, "T_Category_INS_EVENT", "T_CATASSIGN_INS_EVENT"},
                 {jxdbEventUpdate, "T_Category_UPD_EVENT", "T_CATASSIGN_UPD_EVENT"},
                 {jxdbEventDelete, "T_Category_DEL_EVENT", "T_CATASSIGN_DEL_EVENT"}};
  try {
    // The message carries this list as an IJXDBCategoryList pointer, so the receiver must cast
    // lParam back to exactly that type; another base could lie at a different address.
    SetTarget(window, message, reinterpret_cast<LPARAM>(static_cast<IJXDBCategoryList*>(this)));
    client::Database& db = ThreadDb();
    for (const auto& e : kEvents) {
      if (!(kinds & e.kind)) continue;
      Register(e.category, db);
      Register(e.assignment, db);
    }
    return kJxdbOk;
  } catch (const client::Exception& e) {
    if (TraceWanted(kTraceErrors))
      Trace(kTraceErrors, std::string("CDBView::WatchEvent ") + e.Origin() + " :\n" + e.ErrorMessage());
    return kJxdbFailed;
  }
}

// ---------------------------------------------------------------- one file's categories

CCategoryListForFile::~CCategoryListForFile() {
  // The statement goes first because it was created on the transaction. A failing commit is
  // swallowed, since an exception must not leave a destructor.
  m_statement.reset();
  if (m_transaction && m_transaction->Started()) {
    try {
      m_transaction->Commit();
    } catch (const client::Exception&) {
    }
  }
  m_transaction.reset();
}

// Drops the statement and then the transaction without an explicit commit, for when the connection
// they were made on is no longer the one in use.
void CCategoryListForFile::Forget() {
  m_statement.reset();
  m_transaction.reset();
  m_database = nullptr;
}

// Ignores its argument and always queries again, as no rows are kept to rewind to.
JXDBResult CCategoryListForFile::Execute(int) {
  return RunWithRetry(
      [this] {
        Execute_intern();
        return kJxdbOk;
      },
      [this] { Forget(); });
}

void CCategoryListForFile::Execute_intern() {
  client::Database& db = ThreadDb();
  if (m_database != &db) Forget();  // what was held on another connection is gone with it
  m_database = &db;
  m_statement.reset();
  // A transaction still open from the last Execute is committed and started again, so the new
  // query does not read from the old snapshot. One that is absent or not started is replaced.
  if (m_transaction && m_transaction->Started()) m_transaction->Commit();
  else
    m_transaction =
        std::make_unique<client::Transaction>(db, client::Access::Read, client::Isolation::Concurrency,
                                              client::LockWait::Wait);
  m_transaction->Start();
  m_statement = std::make_unique<client::Statement>(db, *m_transaction);
  // The statement stays open after this returns, for GetNext to fetch from. Columns 1 to 5 are the
  // category and 6 to 10 the region, as CatCategoryFromRow expects; the LEFT JOIN keeps
  // assignments without a region.
  Run(*m_statement, "CCategoryListForFile::Execute_intern: ",
      "SELECT C_CategoryID,C_Category,C_ParentID,C_CategoryFlags,C_CategoryIcon,C_FID_Desc_X1,C_FID_Desc_Y1,"
      "C_FID_Desc_X2,C_FID_Desc_Y2,C_FID_Desc_Angle FROM T_CatAssign LEFT JOIN T_CatAssignDesc ON "
      "C_CatAssignDescID=C_RefCatAssignDescID LEFT JOIN T_Category ON C_CategoryID=C_RefCategoryID WHERE "
      "C_RefFileID=?",
      {int64_t{m_fileId}});
}

// Builds a new category for each row, so the same category read after another Execute is a
// different object. A database error gives the same result as the end of the rows; only the trace
// tells them apart.
JXDBResult CCategoryListForFile::GetNext(IJXDBCategory** category) {
  if (!category || !m_statement) return kJxdbFailed;
  try {
    if (!m_statement->Fetch()) return kJxdbFailed;
    *category = CatCategoryFromRow(*m_statement, m_fileId);
    (*category)->AddRef();
    return kJxdbOk;
  } catch (const client::Exception& e) {
    if (TraceWanted(kTraceNotable))
      Trace(kTraceNotable, std::string("CRead::Fetch") + e.Origin() + " :\n" + e.ErrorMessage());
    return kJxdbFailed;
  }
}

}  // namespace jxdba
