/*
 * Turns search conditions into SQL for the file reads. Each condition holds a text with "?"
 * markers and the values bound to them, and WriteFrom writes either a bare condition or, when
 * given columns, the FROM part with its joins and the WHERE. CCombinedCondition nests conditions
 * by choosing which one writes the FROM part and appending the other. The Create functions at the
 * end build the objects and hand them out with one reference.
 */
#include "jxdba/read/Conditions.h"

#include "jxdba/connection/Trace.h"
#include "jxdba/events/DBEvent.h"
#include "jxdba/read/Retry.h"
#include "jxdba/schema/NamedObjects.h"
#include "jxdba/volumes/VolumeManager.h"
#include "platform/win/Time.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>

namespace jxdba {

namespace {

// A bound text compared under the collation clause: the parameter needs a
// type of its own for the clause to apply to it.
const char kCollatedValue[] = "CAST(? AS VARCHAR(1024))";

// Replaces each "%s" in order with the next argument, five at most. Inserted text is not scanned
// again, and any other "%" is copied as it stands. Callers pass operators, column names and "?"
// markers here, while the compared values travel in `m_values`.
std::string Format(const char* format, const std::string& a = {}, const std::string& b = {},
                   const std::string& c = {}, const std::string& d = {}, const std::string& e = {}) {
  std::string out;
  const std::string* args[] = {&a, &b, &c, &d, &e};
  int next = 0;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's' && next < 5) {
      out += *args[next++];
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// Compares the whole mask, so the column tables below are meant for masks that hold a single
// column.
bool Is(const CJXDBCol& mask, const CJXDBCol& column) { return mask == column; }

std::string Collation() { return CDBAccessMap::Instance().GetCollation(1); }

// The 18-digit media time of a moment: YYYYMMDDhhmmssmmm and a final 0.
int64_t MediaTime(const SYSTEMTIME& t) {
  // Example: 2009-03-07 14:05:09.120 becomes 200903071405091200. Each step shifts by the width of
  // the next part, so moments sort as plain numbers; the 18 digits need 64 bits.
  int64_t v = t.wYear;
  v = v * 100 + t.wMonth;
  v = v * 100 + t.wDay;
  v = v * 100 + t.wHour;
  v = v * 100 + t.wMinute;
  v = v * 100 + t.wSecond;
  v = v * 1000 + t.wMilliseconds;
  return v * 10;
}

}  // namespace

// The operator codes are indexes into this table, and the methods below test them by number: 0
// equal, 1 not equal, 2 to 5 ordering, 6 to 9 text matching. The word operators carry their own
// spaces because they are placed directly against the column name. A code outside the table counts
// as "=".
const char* OperatorText(int op) {
  static const char* const kText[] = {"=", "!=", "<", ">", "<=", ">=", " CONTAINING ", " NOT CONTAINING ",
                                      " STARTING ", " NOT STARTING "};
  return op >= 0 && op <= 9 ? kText[op] : "=";
}

void SplitDatabasePath(const std::string& path, std::string* directory, std::string* name) {
  // Only "/" separates folders here. Without one the directory is empty and the whole path is the
  // name.
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  *name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string root = CVolumeManager::Instance().GetDriveRoot(path.c_str());
  // Directories are compared without their drive: with the root "C:/", the path "C:/Music/a.mp3"
  // gives the directory "/Music/" and the name "a.mp3". A folder that does not start with the root
  // is kept whole.
  if (!root.empty() && folder.compare(0, root.size(), root) == 0) folder = "/" + folder.substr(root.size());
  *directory = folder;
}

// ---------------------------------------------------------------- base

void CBaseCondition::WriteText(std::ostream& out, SqlValues& values) const {
  // Text and values are appended together. The nth marker of the finished statement takes the nth
  // value, so every writer must add its values in the order of its markers.
  out << m_text;
  values.insert(values.end(), m_values.begin(), m_values.end());
}

// With columns this writes what follows FROM, including the joins they need and the WHERE. Without
// columns it writes only the condition, ready to stand inside another one. The brackets matter
// because a text may hold an OR at its top level, which a following AND would otherwise split.
void CBaseCondition::WriteFrom(std::ostream& out, const CJXDBCol* columns, SqlValues& values) {
  if (columns) {
    out << " T_Files ";
    CColCollection(*columns).GetJoinString(out, nullptr);
    out << " WHERE (";
  } else {
    out << "(";
  }
  WriteText(out, values);
  out << ")";
}

JXDBResult CBaseCondition::GetSQL(std::string& text) {
  std::ostringstream out;
  SqlValues values;
  // Goes through the virtual WriteFrom, so the text is that of the derived condition. The values
  // collected on the way are dropped here; GetSQLValues runs the same writing again to get them in
  // matching order.
  WriteFrom(out, nullptr, values);
  text = out.str();
  return kJxdbOk;
}

SqlValues CBaseCondition::GetSQLValues() {
  std::ostringstream out;
  SqlValues values;
  WriteFrom(out, nullptr, values);
  return values;
}

// ---------------------------------------------------------------- location

CLocationCnd::CLocationCnd(uint32_t directoryTypes, int location) : m_location(location), m_types(directoryTypes) {}

const char* CLocationCnd::Filter() const {
  // The codes stand for sets of volume locations, not for single ones: code 3, which the tree root
  // uses, accepts the locations 1 to 4. Other codes give null, meaning no limit on the location.
  switch (m_location) {
    case 1: return "C_Location=1";
    case 2: return "(C_Location>0 AND C_Location<4)";
    case 3: return "(C_Location>0 AND C_Location<5)";
    case 4: return "(C_Location=1 OR C_Location=5)";
    default: return nullptr;
  }
}

void CLocationCnd::WriteFrom(std::ostream& out, const CJXDBCol* columns, SqlValues&) {
  const char* filter = Filter();
  // The read starts at the volumes and reaches the files through their folders. The bin_and test
  // passes a folder when its type has no bit outside `m_types`; with 0 only folders of type 0
  // pass. The LEFT JOIN also keeps folders that hold no file, with empty file columns.
  if (columns) {
    out << " T_Volume JOIN T_Directory ON (C_RefVolumeID=C_VolumeID AND bin_and(C_DirectoryType,'" << m_types
        << "')=C_DirectoryType) LEFT JOIN T_Files ON C_RefDirectoryID=C_DirectoryID ";
    // Marks joins as written already, because this FROM part brings in T_Volume and T_Directory
    // itself and a table must not be joined twice under one name.
    std::set<const char*> written{J2, J3};
    CColCollection(*columns).GetJoinString(out, &written);
    if (filter) out << " WHERE " << filter;
    return;
  }
  if (!filter) return;
  out << " (C_RefDirectoryID IN ( SELECT C_DirectoryID FROM T_Directory WHERE bin_and(C_DirectoryType,'" << m_types
      << "')=C_DirectoryType AND C_RefVolumeID IN (SELECT C_VolumeID FROM T_Volume WHERE " << filter << ")))";
}

// ---------------------------------------------------------------- visibility

CVisibilityCnd::CVisibilityCnd(int hideA, int hideB, int allUsers) {
  std::string user;
  if (!allUsers) {
    uint16_t id = 0;
    // The user id is read once, when the condition is made, and becomes part of its text. If it
    // cannot be read even after retries, only files without a user pass.
    JXDBResult got = RunWithRetry([&] {
      id = CDBAccessMap::Instance().GetAccessForCurrentThread().GetUserID();
      return kJxdbOk;
    });
    user = got == kJxdbOk ? " (C_RefUserID IS NULL OR C_RefUserID=" + std::to_string(id) + ")" : " C_RefUserID IS NULL";
  }
  // The masks combine bit 8 with 2 for `hideA` and with 1 for `hideB`: 10 is 8+2, 9 is 8+1, 11 is
  // all three. A file with flags 2 therefore passes when only `hideB` is set, since 2 and 9 share
  // no bit. With neither set, the flags are not tested.
  const char* flags = hideA && hideB ? "bin_and(C_FileFlags,11)=0"
                      : hideA        ? "bin_and(C_FileFlags,10)=0"
                      : hideB        ? "bin_and(C_FileFlags,9)=0"
                                     : nullptr;
  m_text = user;
  if (flags) m_text += (user.empty() ? std::string() : std::string(" AND ")) + flags;
  // With all users and no hidden flags nothing is left to test, but the brackets around the text
  // still need a condition inside.
  if (m_text.empty()) m_text = "1=1";
}

// ---------------------------------------------------------------- extensions

CExtensionCnd::CExtensionCnd(const std::string& extension) {
  // The extension test is kept apart from `m_text`, because CreateView later replaces `m_text` and
  // empties `m_values` while the view's definition still has to be built from the original test.
  m_extensionText = "C_Extension=?";
  m_extensionValues.push_back(extension);
  m_text = m_extensionText;
  m_values = m_extensionValues;
}

void CExtensionCnd::Merge(const CExtensionCnd& other) {
  // Changes this condition in place: "C_Extension=?" joined with another becomes "C_Extension=? OR
  // C_Extension=?". The other's values go to the end, in step with its markers.
  m_extensionText += " OR " + other.m_extensionText;
  m_extensionValues.insert(m_extensionValues.end(), other.m_extensionValues.begin(), other.m_extensionValues.end());
  m_text = m_extensionText;
  m_values = m_extensionValues;
  ++m_merged;
}

void CExtensionCnd::CreateView() {
  // The view is made once and then reused by later writes.
  if (!m_viewName.empty()) return;
  // The view's text cannot bind: the extensions go in as checked literals.
  const std::string where = InlineValues(m_extensionText, m_extensionValues);
  // Spreads a random value over 0 to 9999, for example 32767 to 9999, so that different users of
  // the database are unlikely to start at the same view name. Later attempts count up and wrap,
  // from DYN_VIEW_9999 to DYN_VIEW_0000.
  int number = static_cast<int>(static_cast<long>(std::rand() % 32768) * 9999 / 32767);
  DBRetryContext ctx;
  for (int attempt = 0; attempt < 11; ++attempt) {
    client::Database& db = CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
    char name[64];
    std::snprintf(name, sizeof name, "DYN_VIEW_%04i", number % 10000);
    // Advances before the attempt, so that a failed one goes on with the next name.
    ++number;
    try {
      client::Transaction tr(db, client::Access::Write, client::Isolation::Concurrency, client::LockWait::NoWait);
      tr.Start();
      client::Statement st(db, tr);
      std::string text = std::string("CREATE VIEW ") + name + " AS SELECT C_ExtensionID FROM T_Extension WHERE " + where;
      Trace(kTraceDetails, std::string("CExtensionCnd::CreateView: CREATE VIEW ") + name);
      st.Execute(text);
      tr.Commit();
      // The name is stored only after the commit, so that the destructor drops only a view that
      // was really created.
      m_viewName = name;
      break;
    } catch (const client::Exception& e) {
      m_viewName.clear();
      // This error code moves straight on to the next name. Other errors go to the exception
      // handler: if it agrees to go on, the loop uses up another of its 11 attempts, otherwise the
      // exception leaves the method.
      if (e.EngineCode() == 335544351) {
        Trace(kTraceNotable, std::string("CDBAccess::HandleException %s") + e.Origin() + " :\n" + e.ErrorMessage());
        continue;
      }
      if (!HandleExceptionForCurrentThread(e, ctx)) throw;
    }
  }
  if (m_viewName.empty()) throw CIBPPExtensionException("CExtensionCnd::CreateView", "no view name left", kJxdbFailed);
  // The condition now looks the file's extension up in the view. The markers are gone from the
  // text, so the values must go too; left behind, they would shift the values of every condition
  // written after this one.
  m_text = "EXISTS (SELECT * FROM " + m_viewName + " WHERE C_ExtensionID=T_Files.c_refextensionid)";
  m_values.clear();
}

// Creates the view ahead of the read that needs it. Below two on the merge counter there is
// nothing to prepare, since WriteFrom then binds the extensions directly.
void CExtensionCnd::Prepare() {
  if (m_merged < 2) return;
  try {
    CreateView();
  } catch (const client::Exception& e) {
    // The next WriteFrom tries again, inside its read's retries.
    Trace(kTraceNotable, std::string("CExtensionCnd::Prepare ") + e.Origin() + " :\n" + e.ErrorMessage());
  }
}

void CExtensionCnd::WriteFrom(std::ostream& out, const CJXDBCol* columns, SqlValues& values) {
  if (m_merged >= 2) {
    // Has to come before the base class writes, because it puts the view test into `m_text`. It
    // may throw, so a caller of WriteFrom must expect database exceptions.
    CreateView();
    CBaseCondition::WriteFrom(out, columns, values);
    return;
  }
  if (columns) {
    out << " T_Files ";
    CColCollection(*columns).GetJoinString(out, nullptr);
    out << " WHERE ";
  }
  // The values come from `m_extensionValues`, in step with the markers of `m_extensionText` used
  // here.
  out << "(C_RefExtensionID=(SELECT C_ExtensionID FROM T_Extension WHERE " << m_extensionText << "))";
  values.insert(values.end(), m_extensionValues.begin(), m_extensionValues.end());
}

CExtensionCnd::~CExtensionCnd() {
  // A condition that never made a view ends without touching the database. Otherwise the view is
  // dropped over the connection of whichever thread releases the condition last, and database
  // exceptions are caught here because none may leave a destructor.
  if (m_viewName.empty()) return;
  try {
    client::Database& db = CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
    client::Transaction tr(db, client::Access::Write, client::Isolation::Concurrency, client::LockWait::NoWait);
    tr.Start();
    client::Statement st(db, tr);
    st.Execute("DROP VIEW " + m_viewName);
    tr.Commit();
  } catch (const client::Exception& e) {
    // Left for the clean-up of dynamic objects at the next start.
    if (e.EngineCode() == 335544351) {
      Trace(kTraceNotable, std::string("CDBAccess::HandleException %s") + e.Origin() + " :\n" + e.ErrorMessage());
    } else {
      DBRetryContext ctx;
      HandleExceptionForCurrentThread(e, ctx);
    }
  }
  m_viewName.clear();
}

// ---------------------------------------------------------------- media type

CMediatypeCondition::CMediatypeCondition(uint32_t mediaTypes) {
  // One shared bit is enough: the mask 5 finds audio (1) as well as photos (4). The mask is
  // written into the text as a signed number, so this condition binds no values.
  m_text = "bin_and(C_MediatypeFlags," + std::to_string(static_cast<int32_t>(mediaTypes)) + ")!=0";
}

void CMediatypeCondition::WriteFrom(std::ostream& out, const CJXDBCol* columns, SqlValues&) {
  if (columns) {
    // Starts at the extensions, so that the media type can be tested without a subquery. The
    // matching join is marked as written to keep it from appearing a second time.
    out << "T_Extension LEFT JOIN T_Files ON C_ExtensionID=C_RefExtensionID ";
    std::set<const char*> written{J4};
    CColCollection(*columns).GetJoinString(out, &written);
    out << " WHERE " << m_text;
    return;
  }
  out << "C_RefExtensionID IN (SELECT C_ExtensionID FROM T_Extension WHERE " << m_text << ")";
}

// ---------------------------------------------------------------- category

CCategoryCnd::CCategoryCnd(int32_t category, int withSubCategories) : m_category(category), m_withSub(withSubCategories) {}

void CCategoryCnd::WriteFrom(std::ostream& out, const CJXDBCol* columns, SqlValues&) {
  // As a bare condition, the form with subcategories asks the stored procedure for the ids of the
  // member files. The other form looks for an assignment of the current row and names T_Files
  // directly, so the surrounding statement must read that table without an alias.
  if (!columns) {
    if (m_withSub) {
      out << "(C_FileID IN ( SELECT C_CatAFileID FROM SP_GET_CAT_MEMBERS('" << m_category << "') ))";
    } else {
      out << " (EXISTS (SELECT C_RefFileID FROM T_CatAssign WHERE T_CatAssign.C_RefFileID=T_Files.C_FileID AND "
             "C_RefCategoryID="
          << m_category << "))";
    }
    return;
  }
  if (m_withSub) {
    out << "SP_GET_CAT_MEMBERS('" << m_category << "') INNER JOIN T_Files ON SP_GET_CAT_MEMBERS.C_CatAFileID=C_FileID ";
    CColCollection(*columns).GetJoinString(out, nullptr);
    // Joining with the procedure has already limited the files. The WHERE that is always true is
    // there so that a combined condition can append its " AND " after it.
    out << " WHERE 1=1 ";
  } else {
    out << "T_CatAssign INNER JOIN T_Files ON T_CatAssign.C_RefFileID=C_FileID";
    CColCollection(*columns).GetJoinString(out, nullptr);
    out << " WHERE  T_CatAssign.C_RefCategoryID=" << m_category;
  }
}

void CCategoryCnd::WatchEvent(CWindowEvent& events) {
  client::Database& db = CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
  // Covers new, changed and deleted assignments. The events belong to the whole table, so changes
  // in other categories are reported too.
  events.Register("T_CATASSIGN_INS_EVENT", db);
  events.Register("T_CATASSIGN_UPD_EVENT", db);
  events.Register("T_CATASSIGN_DEL_EVENT", db);
}

// ---------------------------------------------------------------- combined

CCombinedCondition::CCombinedCondition(CBaseCondition* first, CBaseCondition* second, int op)
    : m_first(first), m_second(second), m_op(op) {
  // Either part may be null. The combination holds its own reference to each part until it is
  // destroyed, so the caller can release its own right away.
  if (m_first) m_first->AddRef();
  if (m_second) m_second->AddRef();
}

CCombinedCondition::~CCombinedCondition() {
  if (m_first) m_first->Release();
  if (m_second) m_second->Release();
}

void CCombinedCondition::WriteFrom(std::ostream& out, const CJXDBCol* columns, SqlValues& values) {
  const char* join = m_op ? " OR " : " AND ";
  if (!columns) {
    // The brackets keep a nested combination together: an OR inside an AND stays one operand. The
    // parts write in order, so their values line up with their markers.
    out << "(";
    if (m_first) m_first->WriteFrom(out, nullptr, values);
    if (m_first && m_second) out << join;
    if (m_second) m_second->WriteFrom(out, nullptr, values);
    out << ")";
    return;
  }
  // For OR neither part may set the FROM part: its tables and joins could drop files that only the
  // other part matches. The read starts from T_Files and both parts become bare conditions.
  if (m_op) {
    out << " T_Files ";
    CColCollection(*columns).GetJoinString(out, nullptr);
    out << " WHERE ";
    WriteFrom(out, nullptr, values);
    return;
  }
  // A condition that leads with its own tables sets the FROM part when first.
  bool secondLeads = !m_first || dynamic_cast<CCombinedCondition*>(m_first) != nullptr;
  CBaseCondition* leader = secondLeads ? m_second : m_first;
  CBaseCondition* other = secondLeads ? m_first : m_second;
  // Reached when the chosen leader is null, as with a combined first part and no second one; the
  // remaining part then leads.
  if (!leader) {
    leader = other;
    other = nullptr;
  }
  if (!leader) {
    // With no parts at all, the files are read without a WHERE.
    out << " T_Files ";
    CColCollection(*columns).GetJoinString(out, nullptr);
    return;
  }
  // The leader writes the joins for all wanted columns along with the WHERE, so the other part
  // adds only its bare condition. Values follow the same order, which may put the second part's
  // before the first's.
  leader->WriteFrom(out, columns, values);
  if (other) {
    out << " AND  ";
    other->WriteFrom(out, nullptr, values);
  }
}

void CCombinedCondition::WatchEvent(CWindowEvent& events) {
  if (m_first) m_first->WatchEvent(events);
  if (m_second) m_second->WatchEvent(events);
}

CJXDBCol CCombinedCondition::GetColumns() const {
  CJXDBCol mask;
  if (m_first) mask |= m_first->GetColumns();
  if (m_second) mask |= m_second->GetColumns();
  return mask;
}

// ---------------------------------------------------------------- column conditions

JXDBResult CColumnCnd::SetInt(int32_t value, int op) {
  const CJXDBCol& m = m_columns;
  // A year is a span of media times and not a stored number, so it is handled by the year code in
  // SetText.
  if (Is(m, COL_Year)) {
    const std::string text = std::to_string(value);
    return SetText(&text, op, 1);
  }
  const std::string o = OperatorText(op);
  // Writes the operator and one marker into the format and adds the value for it. The result is
  // returned, so that a caller can end with this call.
  auto bind = [&](const char* format) {
    m_text = Format(format, o, "?");
    m_values.push_back(static_cast<int64_t>(value));
    return kJxdbOk;
  };
  if (Is(m, COL_Tempo) || Is(m, COL_TempoInt)) {
    // Tempos are stored with fractions, so a whole number stands for the half unit around it: 120
    // finds 119.5 up to, but not including, 120.5.
    if (op == 0 || op == 1) {
      m_text = op == 0 ? "C_FileID IN (SELECT C_RefFileID FROM T_StreamInfo WHERE (C_Tempo>=? AND C_Tempo<?))"
                       : "C_FileID IN (SELECT C_RefFileID FROM T_StreamInfo WHERE (C_Tempo<=? OR C_Tempo>=?))";
      m_values.push_back(value - 0.5);
      m_values.push_back(value + 0.5);
      return kJxdbOk;
    }
    return bind("C_FileID IN (SELECT C_RefFileID FROM T_StreamInfo WHERE C_Tempo%s%s)");
  }
  if (Is(m, COL_FileFlags)) {
    if (op == 0 || op == 1) return bind("C_FileFlags%s%s");
    // For flags "containing" asks for all the given bits, so the value is bound twice; operator 7
    // asks for none of them. With the value 3, a file with flags 7 matches operator 6, one with
    // flags 4 matches operator 7, and one with flags 1 matches neither.
    if (op == 6) {
      m_text = "bin_and(C_FileFlags,?)=?";
      m_values = {static_cast<int64_t>(value), static_cast<int64_t>(value)};
      return kJxdbOk;
    }
    if (op == 7) {
      m_text = "bin_and(C_FileFlags,?)=0";
      m_values = {static_cast<int64_t>(value)};
      return kJxdbOk;
    }
    return kJxdbInvalidArgument;
  }
  struct Row {
    const CJXDBCol* column;
    const char* format;
  };
  // Columns kept outside T_Files are reached through subselects on the file's id or its
  // references. The condition therefore needs no extra join and can stand inside any statement
  // that reads T_Files.
  static const Row kRows[] = {
      {&COL_VolumeSerial,
       "C_RefDirectoryID IN (SELECT C_DirectoryID FROM T_Directory WHERE C_RefVolumeID IN ( SELECT C_VolumeID FROM "
       "T_Volume WHERE C_VolumeSerial%s%s))"},
      {&COL_Filesize, "C_Filesize%s%s"},
      {&COL_Streamlen, "C_FileID IN (SELECT C_RefFileID FROM T_StreamInfo WHERE C_Streamlen%s%s)"},
      {&COL_Bitrate, "C_FileID IN (SELECT C_RefFileID FROM T_StreamInfo WHERE C_Bitrate%s%s)"},
      {&COL_StreamStart, "C_FileID IN (SELECT C_RefFileID FROM T_StreamInfo WHERE C_StreamStart%s%s)"},
      {&COL_StreamEnd, "C_FileID IN (SELECT C_RefFileID FROM T_StreamInfo WHERE C_StreamEnd%s%s)"},
      {&COL_AutoLoudness, "C_FileID IN (SELECT C_RefFileID FROM T_StreamInfo WHERE C_AutoLoudness%s%s)"},
      {&COL_TrackNr, "C_TrackNr%s%s"},
      {&COL_UsageCounter, "C_UsageCounter%s%s"},
      {&COL_HRes, "C_FileID IN (SELECT C_RefFileID FROM T_VisualInfo WHERE C_HRes%s%s)"},
      {&COL_VRes, "C_FileID IN (SELECT C_RefFileID FROM T_VisualInfo WHERE C_VRes%s%s)"},
      {&COL_Location,
       "C_RefDirectoryID IN (SELECT C_DirectoryID FROM T_Directory WHERE C_RefVolumeID IN ( SELECT C_VolumeID FROM "
       "T_Volume WHERE C_Location%s%s))"},
      {&COL_FileID, "C_FileID%s%s"},
      {&COL_RefDirectoryID, "C_RefDirectoryID%s%s"},
      {&COL_UserRating, "C_UserRating%s%s"},
      {&COL_RefArtistID, "C_RefArtistID%s%s"},
      {&COL_RefGenreID, "C_RefGenreID%s%s"},
      {&COL_RefSPStyleID, "C_RefSPStyleID%s%s"},
      {&COL_RefSPInstrID, "C_RefSPInstrID%s%s"},
      {&COL_RefAlbumID, "C_RefAlbumID%s%s"},
      {&COL_RefExtensionID, "C_RefExtensionID%s%s"},
      {&COL_DirectoryType, "C_RefDirectoryID IN (SELECT C_DirectoryID FROM T_Directory WHERE C_DirectoryType%s%s)"},
      {&COL_RefVolumeID, "C_RefDirectoryID IN (SELECT C_DirectoryID FROM T_Directory WHERE C_RefVolumeID%s%s)"},
      {&COL_RefSPInstrGroupID,
       "C_RefSPInstrID IN (SELECT C_SPInstrID FROM T_SPInstr WHERE C_RefSPInstrGroupID%s%s)"},
      {&COL_RefSPStyleGroupID,
       "C_RefSPStyleID IN (SELECT C_SPStyleID FROM T_SPStyle WHERE C_RefSPStyleGroupID%s%s)"},
  };
  for (const Row& row : kRows) {
    if (Is(m, *row.column)) return bind(row.format);
  }
  return kJxdbInvalidArgument;
}

JXDBResult CColumnCnd::SetInt64(int64_t value, int op) {
  const CJXDBCol& m = m_columns;
  // These columns bind the full 64 bits; a file size can exceed what SetInt takes.
  const char* format = Is(m, COL_Filesize)      ? "C_Filesize%s%s"
                       : Is(m, COL_Streamlen)   ? "C_FileID IN (SELECT C_RefFileID FROM T_StreamInfo WHERE C_Streamlen%s%s)"
                       : Is(m, COL_StreamStart) ? "C_FileID IN (SELECT C_RefFileID FROM T_StreamInfo WHERE C_StreamStart%s%s)"
                       : Is(m, COL_StreamEnd)   ? "C_FileID IN (SELECT C_RefFileID FROM T_StreamInfo WHERE C_StreamEnd%s%s)"
                                                : nullptr;
  if (format) {
    m_text = Format(format, OperatorText(op), "?");
    m_values.push_back(value);
    return kJxdbOk;
  }
  // Other columns go through SetInt. A value beyond 32 bits is refused, because the cast would
  // turn 4294967297 into 1 and match the wrong rows.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    return kJxdbInvalidArgument;
  }
  return SetInt(static_cast<int32_t>(value), op);
}

JXDBResult CColumnCnd::SetFloat(double value, int op) {
  const CJXDBCol& m = m_columns;
  // Compares the tempo as given, without the half unit that SetInt allows around whole numbers.
  // SetText also ends here for bit rate, tempo and loudness.
  const char* format = Is(m, COL_Bitrate)        ? "C_FileID IN (SELECT C_RefFileID FROM T_StreamInfo WHERE C_Bitrate%s%s)"
                       : Is(m, COL_Tempo)        ? "C_FileID IN (SELECT C_RefFileID FROM T_StreamInfo WHERE C_Tempo%s%s)"
                       : Is(m, COL_AutoLoudness) ? "C_FileID IN (SELECT C_RefFileID FROM T_StreamInfo WHERE C_AutoLoudness%s%s)"
                                                 : nullptr;
  if (!format) return kJxdbInvalidArgument;
  m_text = Format(format, OperatorText(op), "?");
  m_values.push_back(value);
  return kJxdbOk;
}

JXDBResult CColumnCnd::SetText(const std::string* value, int op, int caseFlag) {
  const CJXDBCol& m = m_columns;
  if (Is(m, COL_FileLocation)) {
    // A path cannot be tested for null, and SetPath does not take the case flag.
    if (!value) return kJxdbInvalidArgument;
    return SetPath(*value, op);
  }
  std::string o = OperatorText(op);
  // A null value asks whether the column is filled, so only equal (IS) and not equal (IS NOT) make
  // sense.
  if (!value) {
    if (op != 0 && op != 1) return kJxdbInvalidArgument;
    o = op == 0 ? " IS " : " IS NOT ";
    if (Is(m, COL_Artist)) m_text = Format("C_RefArtistID %s null", o);
    else if (Is(m, COL_Album)) m_text = Format("C_RefAlbumID %s null", o);
    else if (Is(m, COL_Genre)) m_text = Format("C_RefGenreID %s null", o);
    else if (Is(m, COL_Year)) m_text = Format("C_MediaCreationTm%snull", o);
    else if (Is(m, COL_RefArtistID)) m_text = Format("C_RefArtistID %s null", o);
    else if (Is(m, COL_RefAlbumID)) m_text = Format("C_RefAlbumID %s null", o);
    else if (Is(m, COL_RefGenreID)) m_text = Format("C_RefGenreID %s null", o);
    else if (Is(m, COL_RefDirectoryID)) m_text = Format("C_RefDirectoryID %s null", o);
    else if (Is(m, COL_RefSPStyleID)) m_text = Format("C_RefSPStyleID %s null", o);
    else if (Is(m, COL_RefSPInstrID)) m_text = Format("C_RefSPInstrID %s null", o);
    // A file has a tempo when one of its streams has.
    else if (Is(m, COL_Tempo) || Is(m, COL_TempoInt))
      m_text = Format("C_FileID %s (SELECT C_RefFileID FROM T_StreamInfo WHERE C_Tempo IS NOT null)",
                      op == 0 ? "NOT IN" : "IN");
    // A file has a style or instrument group through its style or instrument.
    else if (Is(m, COL_RefSPStyleGroupID))
      m_text = op == 0 ? "(C_RefSPStyleID IS null OR C_RefSPStyleID IN (SELECT C_SPStyleID FROM T_SPStyle WHERE "
                         "C_RefSPStyleGroupID IS null))"
                       : "C_RefSPStyleID IN (SELECT C_SPStyleID FROM T_SPStyle WHERE C_RefSPStyleGroupID IS NOT null)";
    else if (Is(m, COL_RefSPInstrGroupID))
      m_text = op == 0 ? "(C_RefSPInstrID IS null OR C_RefSPInstrID IN (SELECT C_SPInstrID FROM T_SPInstr WHERE "
                         "C_RefSPInstrGroupID IS null))"
                       : "C_RefSPInstrID IN (SELECT C_SPInstrID FROM T_SPInstr WHERE C_RefSPInstrGroupID IS NOT null)";
    else return kJxdbNotSupported;  // no test, rather than an empty one the engine refuses
    return kJxdbOk;
  }
  const std::string& text = *value;
  if (Is(m, COL_Year)) {
    char* end = nullptr;
    // Reads the leading number: "2009" and "2009 live" both give 2009, while a text that does not
    // start with a number is refused.
    int64_t year = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return kJxdbInvalidArgument;
    // The year 2009 runs from 200900000000000000 up to 201000000000000000, on the 18-digit scale
    // of MediaTime.
    const int64_t low = year * 100000000000000LL, high = (year + 1) * 100000000000000LL;
    if (op == 0) {
      m_text = "C_MediaCreationTm>=? AND C_MediaCreationTm<?";
      m_values = {low, high};
    } else if (op == 1) {
      m_text = "C_MediaCreationTm<? OR C_MediaCreationTm>?";
      m_values = {low, high};
    } else {
      m_text = Format("C_MediaCreationTm%s?", o);
      // "Later than 2009" and "up to 2009" have to be measured from the end of the year, "before
      // 2009" and "from 2009 on" from its start.
      m_values = {op == 3 || op == 4 ? high : low};
    }
    return kJxdbOk;
  }
  // Like the year above, takes the leading number and refuses a text without one before anything
  // is stored.
  auto number = [&](const char* format) {
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return kJxdbInvalidArgument;
    m_text = Format(format, o, "?");
    m_values.push_back(static_cast<int64_t>(n));
    return kJxdbOk;
  };
  if (Is(m, COL_HRes)) return number("C_FileID IN (SELECT C_RefFileID FROM T_VisualInfo WHERE C_HRes%s%s)");
  if (Is(m, COL_VRes)) return number("C_FileID IN (SELECT C_RefFileID FROM T_VisualInfo WHERE C_VRes%s%s)");
  if (Is(m, COL_Bitrate) || Is(m, COL_Tempo) || Is(m, COL_AutoLoudness)) {
    char* end = nullptr;
    double f = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return kJxdbInvalidArgument;
    return SetFloat(f, op);
  }
  const std::string coll = Collation();
  // Ends the bracket opened after the function name in the row's format. With the case flag, the
  // artist test reads "(C_Artist)=?"; without it, both sides are put through UPPER under the
  // collation clause, so upper and lower case match.
  const std::string T = caseFlag ? ")" + o + "?" : " " + coll + ")" + o + "UPPER(" + kCollatedValue + " " + coll + ")";
  const std::string U = caseFlag ? "" : "UPPER";
  // With case ignored or another operator, several names can match, so the reference is tested
  // with IN. An exact match uses "=", which needs a subselect that returns one row at most.
  const std::string I = op == 0 && caseFlag ? "=" : "IN";
  struct Row {
    const CJXDBCol* column;
    const char* format;
    int form;  // 0: (I, U, T); 1: (U, T); 2: (I, operator, value); 3: (operator, value)
  };
  // The first row whose column equals the mask is used. Forms 2 and 3 compare the column directly,
  // without UPPER or the collation clause; the case flag can only change the "=" or IN of form 2.
  static const Row kRows[] = {
      {&COL_Artist, "C_RefArtistID %s (SELECT C_ArtistID FROM T_Artist WHERE %s(C_Artist%s)", 0},
      {&COL_Album, "C_RefAlbumID %s (SELECT C_AlbumID FROM T_Album WHERE %s(C_Album%s)", 0},
      {&COL_Genre, "C_RefGenreID %s (SELECT C_GenreID FROM T_Genre WHERE %s(C_Genre%s)", 0},
      {&COL_Title, "%s(C_Title%s", 1},
      {&COL_Comment, "%s(C_Comment%s", 1},
      {&COL_Directory, "C_RefDirectoryID %s (SELECT C_DirectoryID FROM T_Directory WHERE C_Directory%s%s)", 2},
      {&COL_Filename, "C_RefFilenameID %s (SELECT C_FilenameID FROM T_Filename WHERE C_Filename%s%s)", 2},
      {&COL_Extension, "C_RefExtensionID IN (SELECT C_ExtensionID FROM T_Extension WHERE C_Extension%s%s)", 3},
      {&COL_VolumeName,
       "C_RefDirectoryID IN (SELECT C_DirectoryID FROM T_Directory WHERE C_RefVolumeID IN ( SELECT C_VolumeID FROM "
       "T_Volume WHERE C_Volumename%s%s))",
       3},
      {&COL_Category,
       "C_FileID IN (SELECT C_RefFileID FROM T_CatAssign WHERE C_RefCategoryID IN ( SELECT C_CategoryID FROM "
       "T_Category WHERE %s(C_Category%s))",
       1},
      {&COL_SPInstr, "C_RefSPInstrID %s (SELECT C_SPInstrID FROM T_SPInstr WHERE %s(C_SPInstr%s)", 0},
      {&COL_SPStyle, "C_RefSPStyleID %s (SELECT C_SPStyleID FROM T_SPStyle WHERE %s(C_SPStyle%s)", 0},
      {&COL_SPInstrGroup,
       "C_RefSPInstrID IN (SELECT C_SPInstrID FROM T_SPInstr WHERE C_RefSPInstrGroupID %s (SELECT C_SPInstrGroupID "
       "FROM T_SPInstrGroup WHERE %s(C_SPInstrGroup%s))",
       0},
      {&COL_SPStyleGroup,
       "C_RefSPStyleID IN (SELECT C_SPStyleID FROM T_SPStyle WHERE C_RefSPStyleGroupID %s (SELECT C_SPStyleGroupID "
       "FROM T_SPStyleGroup WHERE %s(C_SPStyleGroup%s))",
       0},
      {&COL_FileID, "C_FileID%s%s", 3},
      {&COL_RefDirectoryID, "C_RefDirectoryID%s%s", 3},
      {&COL_VolumeSerial,
       "C_RefDirectoryID IN (SELECT C_DirectoryID FROM T_Directory WHERE C_RefVolumeID IN ( SELECT C_VolumeID FROM "
       "T_Volume WHERE C_VolumeSerial%s%s))",
       3},
  };
  for (const Row& row : kRows) {
    if (!Is(m, *row.column)) continue;
    switch (row.form) {
      case 0: m_text = Format(row.format, I, U, T); break;
      case 1: m_text = Format(row.format, U, T); break;
      case 2: m_text = Format(row.format, I, o, "?"); break;
      default: m_text = Format(row.format, o, "?"); break;
    }
    // Each form leaves exactly one marker in the text, so one value is added. It is bound as text
    // even for number columns such as COL_FileID.
    m_values.push_back(text);
    return kJxdbOk;
  }
  return kJxdbNotSupported;
}

JXDBResult CColumnCnd::SetPath(const std::string& value, int op) {
  std::string directory, name;
  SplitDatabasePath(value, &directory, &name);
  const std::string coll = Collation();
  const std::string collated = std::string(kCollatedValue) + " " + coll;
  switch (op) {
    case 0:
      // No volume is named, so the same path on two volumes matches both files. CFileCnd and
      // CLocalFileCnd add the volume.
      m_text = "C_RefDirectoryID IN (SELECT C_DirectoryID FROM T_Directory WHERE C_Directory=?) AND C_RefFilenameID IN "
               "(SELECT C_FilenameID FROM T_Filename WHERE C_Filename=?)";
      m_values = {directory, name};
      return kJxdbOk;
    case 1:
      m_text = "C_RefDirectoryID IN (SELECT C_DirectoryID FROM T_Directory WHERE C_Directory!=?) OR C_RefFilenameID IN "
               "(SELECT C_FilenameID FROM T_Filename WHERE C_Filename!=?)";
      m_values = {directory, name};
      return kJxdbOk;
    case 2:
    case 3:
    case 4:
    case 5:
      // For operator 2 a file comes before the path when its directory sorts lower, or when the
      // directory is the same and its name sorts lower. The directory fills the first two markers
      // and is therefore bound twice.
      m_text = Format("C_RefDirectoryID IN (SELECT C_DirectoryID FROM T_Directory WHERE C_Directory%s?) OR ( "
                      "C_RefDirectoryID IN (SELECT C_DirectoryID FROM T_Directory WHERE C_Directory=?) AND "
                      "C_RefFilenameID IN (SELECT C_FilenameID FROM T_Filename WHERE C_Filename%s?))",
                      OperatorText(op), OperatorText(op));
      m_values = {directory, directory, name};
      return kJxdbOk;
    case 6:
      // The whole value is searched for in the directory as well as in the name, without being
      // split, so a part of either is enough.
      m_text = "C_RefDirectoryID IN (SELECT C_DirectoryID FROM T_Directory WHERE C_Directory CONTAINING ?) OR "
               "C_RefFilenameID IN (SELECT C_FilenameID FROM T_Filename WHERE C_Filename CONTAINING ?)";
      m_values = {value, value};
      return kJxdbOk;
    case 7:
      // The opposite of operator 6: the value may appear neither in the directory nor in the name,
      // hence the AND.
      m_text = "C_RefDirectoryID NOT IN (SELECT C_DirectoryID FROM T_Directory WHERE C_Directory CONTAINING ?) AND "
               "C_RefFilenameID NOT IN (SELECT C_FilenameID FROM T_Filename WHERE C_Filename CONTAINING ?)";
      m_values = {value, value};
      return kJxdbOk;
    case 8:
      // Each sub-select is closed (the brackets the statement needs).
      m_text = "C_RefDirectoryID IN (SELECT C_DirectoryID FROM T_Directory WHERE UPPER(C_Directory) STARTING WITH "
               "UPPER(" + collated + "))";
      // Only the directory part is compared: "/Music/" finds the files of that folder and of every
      // folder below it, in upper or lower case.
      m_values = {directory};
      return kJxdbOk;
    case 9:
      m_text = "C_RefDirectoryID IN (SELECT C_DirectoryID FROM T_Directory WHERE UPPER(C_Directory) NOT STARTING WITH "
               "UPPER(" + collated + ")) OR C_RefFilenameID IN (SELECT C_FilenameID FROM T_Filename WHERE "
               "UPPER(C_Filename) NOT STARTING WITH UPPER(" + collated + "))";
      m_values = {directory, name};
      return kJxdbOk;
    default:
      Trace(kTraceNotable, std::string("Virtual composite table \"Path\" comparison operator ") + OperatorText(op) +
                               " not implemented");
      return kJxdbNotSupported;
  }
}

JXDBResult CColumnCnd::SetDate(const SYSTEMTIME* value, int op, int rangeKind) {
  const CJXDBCol& m = m_columns;
  const bool media = Is(m, COL_MediaCreationTm) || Is(m, COL_Year);
  const bool fileTime = Is(m, COL_CreationTime) || Is(m, COL_LastWriteTime) || Is(m, COL_JpxLastWrite);
  if (!media && !fileTime) return kJxdbInvalidArgument;
  const char* name = Is(m, COL_CreationTime) ? "C_CreationTime" : "C_LastWriteTime";
  // A null moment asks whether the column is filled. Media times accept both questions, file times
  // only "is not null".
  if (!value) {
    if (media && op == 0) m_text = "(C_MediaCreationTm IS null)";
    else if (media && op == 1) m_text = "(C_MediaCreationTm IS NOT null)";
    else if (fileTime && op == 1) m_text = Format("(%s IS NOT null)", name);
    else return kJxdbInvalidArgument;
    return kJxdbOk;
  }
  if (Is(m, COL_Year)) rangeKind = 3;
  SYSTEMTIME lower = *value, upper = *value;
  if (rangeKind < 0 || rangeKind > 3) return kJxdbInvalidArgument;
  // The ranges build on each other: 1 covers the day, 2 the month, 3 the year, and 0 keeps the
  // exact moment. For media times, March 2009 runs from 200903000000000000 to 200903312359599990.
  // The bounds are only compared as numbers there, so day 0 and day 31 work for every month, and a
  // time stored without a day still falls inside.
  if (rangeKind >= 1) {
    lower.wHour = lower.wMinute = lower.wSecond = lower.wMilliseconds = 0;
    upper.wHour = 23;
    upper.wMinute = upper.wSecond = 59;
    upper.wMilliseconds = 999;
  }
  if (rangeKind >= 2) {
    lower.wDay = 0;
    upper.wDay = 31;
  }
  if (rangeKind >= 3) {
    lower.wMonth = 0;
    upper.wMonth = 12;
  }
  // "After" and "up to" refer to the end of the range: "after March 2009" must not find the rest
  // of March. The single-value branches below read only `lower`.
  if (op == 3 || op == 4) lower = upper;
  const std::string o = OperatorText(op);
  if (media) {
    if (op == 0) {
      m_text = " (C_MediaCreationTm >= ? AND C_MediaCreationTm <= ?) ";
      m_values = {MediaTime(lower), MediaTime(upper)};
    } else if (op == 1) {
      m_text = " (C_MediaCreationTm < ? OR C_MediaCreationTm > ?) ";
      m_values = {MediaTime(lower), MediaTime(upper)};
    } else {
      m_text = Format(" C_MediaCreationTm %s ?", o);
      m_values = {MediaTime(lower)};
    }
    return kJxdbOk;
  }
  // File times are compared as 64-bit UTC values, so the given moment is taken as local time and
  // converted. Media times above are used as given, without any conversion.
  FILETIME localLow, localHigh, low, high;
  if (!SystemTimeToFileTime(&lower, &localLow) || !SystemTimeToFileTime(&upper, &localHigh) ||
      !LocalFileTimeToFileTime(&localLow, &low) || !LocalFileTimeToFileTime(&localHigh, &high)) {
    return kJxdbFailed;
  }
  const int64_t lowValue = static_cast<int64_t>(JxFileTimeValue(low));
  const int64_t highValue = static_cast<int64_t>(JxFileTimeValue(high));
  if (op == 0) {
    m_text = Format("(%s>? AND %s<?)", name, name);
    m_values = {lowValue, highValue};
  } else if (op == 1) {
    m_text = Format("(%s<? OR %s>?)", name, name);
    m_values = {lowValue, highValue};
  } else {
    m_text = Format("%s%s?", name, o);
    m_values = {lowValue};
  }
  return kJxdbOk;
}

// ---------------------------------------------------------------- files

CFileCnd::CFileCnd(const std::string& path, uint32_t serial, int location) {
  // The volume serial identifies the volumes of the locations 1 to 3; location 4 is handled by the
  // constructor below, which uses the drive.
  if (location < 1 || location > 3) return;
  std::string directory, name;
  SplitDatabasePath(path, &directory, &name);
  m_text = "C_RefDirectoryID=(SELECT C_DirectoryID FROM T_Directory WHERE T_Directory.C_Directory=? AND "
           "C_RefVolumeID=(SELECT C_VolumeID FROM T_Volume WHERE T_Volume.C_VolumeSerial=? AND "
           "T_Volume.C_Location=?))\t\t\t AND C_RefFilenameID=(SELECT C_FilenameID FROM T_Filename WHERE "
           "T_Filename.C_Filename=?)";
  // In the order of the markers: directory, serial, location, name. The serial is bound as a
  // signed number, so 0xFFFFFFFF goes in as -1; CDBFileInfo::AppendVolumeCondition does the same.
  m_values = {directory, static_cast<int64_t>(static_cast<int32_t>(serial)), static_cast<int64_t>(location), name};
}

CFileCnd::CFileCnd(const std::string& path, const std::string& drive, int location) {
  if (location != 4) return;
  std::string directory, name;
  SplitDatabasePath(path, &directory, &name);
  m_text = "C_RefDirectoryID=(SELECT C_DirectoryID FROM T_Directory WHERE T_Directory.C_Directory=? AND "
           "C_RefVolumeID=(SELECT C_VolumeID FROM T_Volume WHERE T_Volume.C_Drive=? AND "
           "T_Volume.C_Location=?))\t\t\t AND C_RefFilenameID=(SELECT C_FilenameID FROM T_Filename WHERE "
           "T_Filename.C_Filename=?)";
  m_values = {directory, drive, static_cast<int64_t>(location), name};
}

CDBFileInfo::CDBFileInfo(const std::string& path) {
  CVolumeManager& volumes = CVolumeManager::Instance();
  const std::string root = volumes.GetDriveRoot(path.c_str());
  location = volumes.GetLocation(root.c_str());
  char name[129] = {}, fileSystem[129] = {};
  // The result is stored and not acted on, so a caller that needs the serial or the names should
  // look at it first.
  volumeInfoResult =
      volumes.GetVolumeInfo(root.c_str(), name, sizeof name, &volumeSerial, nullptr, nullptr, fileSystem, sizeof fileSystem);
  volumeName = name;
  fileSystemName = fileSystem;
  // A network drive is known by its network name and not by the letter it is mapped to; the others
  // keep their drive root.
  if (location == jxdbvlNetworkDrive) {
    char network[257] = {};
    volumes.GetNetworkName(root.c_str(), network, sizeof network);
    drive = network;
  } else {
    drive = root;
  }
}

CDBFileInfo::CDBFileInfo(const std::string& path, bool namesFile) : CDBFileInfo(path) {
  std::string folder = path;
  // Cuts the file name off, so that only the folder is left: "C:/Music/a.mp3" becomes "C:/Music/".
  if (namesFile) {
    size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
  }
  const std::string root = CVolumeManager::Instance().GetDriveRoot(path.c_str());
  if (!root.empty() && folder.compare(0, root.size(), root) == 0) folder = folder.substr(root.size());
  while (!folder.empty() && folder.front() == '/') folder.erase(folder.begin());
  // Always starts and ends with "/", whichever form the path came in: with the root "C:/", both
  // "C:/Music" and "C:/Music/" give "/Music/", and the drive's top folder gives "/".
  localDirectory = "/" + folder;
  if (localDirectory.back() != '/') localDirectory += '/';
}

void CDBFileInfo::AppendVolumeCondition(std::ostream& out, SqlValues& values) const {
  // Writes the test and binds its values in the same order. The locations 1 to 3 go by serial and
  // 4 by drive. Any other location cannot name a volume and throws, which also ends the
  // construction of a CLocalFileCnd.
  if (location >= 1 && location <= 3) {
    out << " C_Location=? AND C_VolumeSerial=?";
    values.push_back(static_cast<int64_t>(location));
    values.push_back(static_cast<int64_t>(static_cast<int32_t>(volumeSerial)));
  } else if (location == 4) {
    out << " C_Location=? AND C_Drive=?";
    values.push_back(static_cast<int64_t>(location));
    values.push_back(drive);
  } else {
    throw CIBPPExtensionException("CDBFileInfo::GetFileID", "unexpected Locationtype!", kJxdbInvalidArgument);
  }
}

CLocalFileCnd::CLocalFileCnd(const std::string& path) {
  CDBFileInfo info(path, true);
  std::string directory, name;
  SplitDatabasePath(path, &directory, &name);
  std::ostringstream volume;
  SqlValues volumeValues;
  info.AppendVolumeCondition(volume, volumeValues);
  m_text = "C_RefDirectoryID=(SELECT C_DirectoryID FROM T_Directory WHERE T_Directory.C_Directory=? AND "
           "C_RefVolumeID=(SELECT C_VolumeID FROM T_Volume WHERE " + volume.str() +
           "))\t\t AND C_RefFilenameID=(SELECT C_FilenameID FROM T_Filename WHERE T_Filename.C_Filename=?)";
  // The volume test was written to its own stream first, but its markers stand between those of
  // the directory and the name, so its values have to go in between here.
  m_values.push_back(info.localDirectory);
  m_values.insert(m_values.end(), volumeValues.begin(), volumeValues.end());
  m_values.push_back(name);
}

// ---------------------------------------------------------------- creating functions

namespace {

template <class T>
JXDBResult HandOut(T* made, IJXDBCondition** out) {
  // A failed allocation arrives as null and leaves `out` untouched, so callers should set their
  // pointer to null first. The reference taken below belongs to the caller.
  if (!made) return kJxdbOutOfMemory;
  made->AddRef();
  *out = made;
  return kJxdbOk;
}

template <class Set>
JXDBResult MakeColumn(IJXDBCondition** out, const CJXDBCol& mask, Set&& set) {
  if (out) *out = nullptr;
  auto* made = new (std::nothrow) CColumnCnd(mask);
  if (!made) return kJxdbOutOfMemory;
  JXDBResult result = set(*made);
  if (result != kJxdbOk) {
    // No reference has been taken yet, so the object is deleted directly. `out` was set to null
    // above and stays so when the value or the operator is refused.
    delete made;
    return result;
  }
  return HandOut(made, out);
}

}  // namespace

JXDBResult CreateLocationCondition(IJXDBCondition** out, uint32_t directoryTypes, int location) {
  return HandOut(new (std::nothrow) CLocationCnd(directoryTypes, location), out);
}

JXDBResult CreateVisibilityCondition(IJXDBCondition** out, int hideA, int hideB, int allUsers) {
  return HandOut(new (std::nothrow) CVisibilityCnd(hideA, hideB, allUsers), out);
}

JXDBResult CreateExtensionCondition(IJXDBCondition** out, const char* extension) {
  // A null extension is treated as the empty one.
  return HandOut(new (std::nothrow) CExtensionCnd(extension ? extension : ""), out);
}

JXDBResult CreateMediatypeCondition(IJXDBCondition** out, uint32_t mediaTypes) {
  return HandOut(new (std::nothrow) CMediatypeCondition(mediaTypes), out);
}

JXDBResult CreateCategoryCondition(IJXDBCondition** out, int32_t category, int withSubCategories) {
  return HandOut(new (std::nothrow) CCategoryCnd(category, withSubCategories), out);
}

JXDBResult CreateColumnCondition(IJXDBCondition** out, const CJXDBCol& mask, const char* value, int op, int caseFlag) {
  // A null text asks whether the column is filled, see SetText.
  if (!value) return MakeColumn(out, mask, [&](CColumnCnd& c) { return c.SetText(nullptr, op, caseFlag); });
  // The explicit std::string picks the overload below; passing the pointer on would call this
  // function again.
  return CreateColumnCondition(out, mask, std::string(value), op, caseFlag);
}

JXDBResult CreateColumnCondition(IJXDBCondition** out, const CJXDBCol& mask, const std::string& value, int op,
                                 int caseFlag) {
  return MakeColumn(out, mask, [&](CColumnCnd& c) { return c.SetText(&value, op, caseFlag); });
}

JXDBResult CreateColumnCondition(IJXDBCondition** out, const CJXDBCol& mask, int32_t value, int op, int) {
  return MakeColumn(out, mask, [&](CColumnCnd& c) { return c.SetInt(value, op); });
}

JXDBResult CreateColumnCondition(IJXDBCondition** out, const CJXDBCol& mask, uint32_t value, int op, int) {
  // Numbers above 0x7FFFFFFF turn negative, 0xFFFFFFFF into -1, which is also how CFileCnd binds
  // volume serials.
  return MakeColumn(out, mask, [&](CColumnCnd& c) { return c.SetInt(static_cast<int32_t>(value), op); });
}

JXDBResult CreateColumnCondition(IJXDBCondition** out, const CJXDBCol& mask, int64_t value, int op, int) {
  return MakeColumn(out, mask, [&](CColumnCnd& c) { return c.SetInt64(value, op); });
}

JXDBResult CreateColumnCondition(IJXDBCondition** out, const CJXDBCol& mask, double value, int op, int) {
  return MakeColumn(out, mask, [&](CColumnCnd& c) { return c.SetFloat(value, op); });
}

JXDBResult CreateColumnCondition(IJXDBCondition** out, const CJXDBCol& mask, const SYSTEMTIME* value, int op,
                                 int rangeKind) {
  return MakeColumn(out, mask, [&](CColumnCnd& c) { return c.SetDate(value, op, rangeKind); });
}

JXDBResult CombineConditions(IJXDBCondition** out, IJXDBCondition* first, IJXDBCondition* second, int op) {
  auto* a = dynamic_cast<CExtensionCnd*>(first);
  auto* b = dynamic_cast<CExtensionCnd*>(second);
  if (a && b) {
    // Two extension conditions become one, so that a single subselect or view covers them all. The
    // first is changed for everyone who holds it and is handed out again with one more reference.
    a->Merge(*b);
    a->AddRef();
    *out = a;
    return kJxdbOk;
  }
  // A null argument, or one that is no CBaseCondition, becomes an empty part, which
  // CCombinedCondition leaves out when it writes.
  return HandOut(new (std::nothrow) CCombinedCondition(dynamic_cast<CBaseCondition*>(first),
                                                       dynamic_cast<CBaseCondition*>(second), op),
                 out);
}

}  // namespace jxdba
