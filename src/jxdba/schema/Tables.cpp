/*
 * Holds the table and column model of a Firebird database and brings a connected database up to
 * it. Synchronize clears the found marks, reads the system tables to mark what exists, then lets
 * each object create or extend itself in the order of registration. The statements run through
 * RunSchemaStatement, which can trace and record them. One process-wide model also maps column
 * masks to definitions and their join texts. The found marks live in that model, so they describe
 * the database verified last.
 */
#include "jxdba/connection/DBAccess.h"
#include "jxdba/connection/SqlText.h"
#include "jxdba/connection/Trace.h"
#include "jxdba/schema/NamedObjects.h"

#include <atomic>
#include <cctype>
#include <sstream>

namespace jxdba {

// Builds the lookup key for both storing and searching, so the two must go through here. The
// system tables return names in upper case and padded with blanks: "T_FILES   " and "T_Files" both
// become "T_FILES".
std::string NameKey(const std::string& name) {
  std::string key = name;
  while (!key.empty() && (key.back() == ' ' || key.back() == '\0')) key.pop_back();
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// A plain object needs only its name to appear in a row. CTable overrides this to read the column
// name as well.
void CNamedObject::OnFound(client::Statement&) { m_found = true; }

// Keeps only the raw pointer, so the object must outlive the list. The order of the calls becomes
// the order of creation in CreateAll.
void CNamedObjects::Add(CNamedObject* object) {
  m_byName.emplace(NameKey(object->Name()), object);
  m_objects.push_back(object);
}

void CNamedObjects::ResetAll() {
  for (CNamedObject* object : m_objects) object->ResetFound();
}

// Goes through every object, found or not; each Create decides from its marks whether there is
// anything to do.
void CNamedObjects::CreateAll(client::Statement& st) {
  for (CNamedObject* object : m_objects) object->Create(st);
}

CNamedObject* CNamedObjects::Find(const std::string& name) const {
  auto found = m_byName.find(NameKey(name));
  return found == m_byName.end() ? nullptr : found->second;
}

// The first result column must be the object's name; the rest of the row is left to OnFound. Names
// that the model doesn't know, such as system tables, are skipped.
void CNamedObjects::Verify(client::Statement& st) {
  st.Execute(m_query);
  while (st.Fetch()) {
    if (CNamedObject* object = Find(st.GetString(1))) object->OnFound(st);
  }
}

void CNamedObjects::Synchronize(client::Database& db, client::Transaction& tr) {
  // Marks from an earlier run would hide objects that this database lacks, so they are cleared
  // before Verify. CreateAll must come last because it acts on the fresh marks.
  ResetAll();
  // The statement works in the caller's transaction, and nothing here commits it.
  client::Statement st(db, tr);
  Verify(st);
  CreateAll(st);
}

namespace {
std::atomic<std::vector<std::string>*> g_script{nullptr};
}  // namespace

// The vector stays the caller's and must live as long as it is set here. Null turns the recording
// off.
void SetSchemaScript(std::vector<std::string>* script) { g_script.store(script); }

void RunSchemaStatement(client::Statement& st, const char* what, const std::string& sql) {
  if (TraceWanted(kTraceDetails)) Trace(kTraceDetails, std::string(what) + sql);
  // Recorded before it is prepared, so a statement that then fails is in the script too.
  if (std::vector<std::string>* script = g_script.load()) script->push_back(sql);
  st.Prepare(sql);
  st.Execute();
}

std::string DescriptionRecord::Encoded() const { return std::to_string(version) + "|" + text; }

// Splits at the first bar only, so the text may contain more of them: "3|a|b" gives version 3 and
// text "a|b". On false the record is left unchanged.
bool DescriptionRecord::Decode(const std::string& stored, DescriptionRecord* record) {
  size_t bar = stored.find('|');
  if (bar == std::string::npos || bar == 0 || bar > 10) return false;
  int version = 0;
  for (size_t i = 0; i < bar; ++i) {
    char c = stored[i];
    // A minus sign counts only in first place; the digits are summed without it and the sign is
    // applied after the loop. "-12|x" runs through 1 and 12 to -12.
    if (c == '-' && i == 0) continue;
    if (c < '0' || c > '9') return false;
    version = version * 10 + (c - '0');
  }
  if (stored[0] == '-') version = -version;
  record->version = version;
  record->text = stored.substr(bar + 1);
  return true;
}

// ----------------------------------------------------------------- columns and tables

void CColumn::AppendDefinition(std::ostream& out, bool add, bool notNull) const {
  if (add) out << "ADD ";
  out << m_name << " " << m_type;
  if (m_default) out << " DEFAULT " << m_default;
  // The caller can hold back the constraint, but can't force it on a column defined without it.
  if (m_notNull && notNull) out << " NOT NULL";
  // Zero means no collation; other numbers are turned into the clause by the access map.
  if (m_collation) out << CDBAccessMap::Instance().GetCollation(m_collation);
  if (m_computed) out << " COMPUTED BY (" << m_computed << ")";
}

// A table is an entry in the outer list and at the same time the list of its own columns, so one
// name lookup serves both levels. The loop must read m_columns, as the parameter has been moved
// from.
CTable::CTable(const char* name, std::vector<CColumn*> columns)
    : CNamedObject(name), CNamedObjects(""), m_columns(std::move(columns)) {
  for (CColumn* column : m_columns) {
    CNamedObjects::Add(column);
    m_mask |= column->Mask();
  }
}

void CTable::ResetFound() {
  m_found = false;
  // Column marks are the table's own: a definition shared by several tables
  // is added to each table that lacks it.
  m_foundColumns.clear();
}

// Called once for each field row of the table, so setting the mark and inserting the column must
// stand repetition. Fields in the database that the model lacks are ignored and are never dropped.
void CTable::OnFound(client::Statement& row) {
  m_found = true;
  if (CNamedObject* column = CNamedObjects::Find(row.GetString(2))) m_foundColumns.insert(column);
}

// For T_CatAssign this gives "CREATE TABLE T_CatAssign(C_RefCategoryID INT NOT NULL,C_RefFileID
// INT NOT NULL,C_RefCatAssignDescID INT );".
std::string CTable::CreateText() const {
  std::ostringstream text;
  text << "CREATE TABLE " << m_name << "(";
  for (size_t i = 0; i < m_columns.size(); ++i) {
    if (i) text << ",";
    m_columns[i]->AppendDefinition(text, false);
  }
  text << " );";
  return text.str();
}

void CTable::CreateNewTable(client::Statement& st) {
  RunSchemaStatement(st, "CTable::CreateNewTable:\n", CreateText());
}

// Relies on the marks set by Verify and doesn't update them, so a second call without a new
// verification would issue the same statement again.
void CTable::Create(client::Statement& st) {
  if (!m_found) {
    CreateNewTable(st);
    return;
  }
  std::ostringstream text;
  bool any = false;
  // -1 is not asked yet, 0 an empty table, 1 a table with rows.
  int holdsRows = -1;  // asked once, when a NOT NULL column is missing
  for (CColumn* column : m_columns) {
    if (m_foundColumns.count(column)) continue;
    // The engine refuses a NOT NULL column without a default on a table
    // with rows (the rows would hold NULL): an older database would then
    // never pass its verification. Such a column is added without the
    // constraint; the rows' triggers and the repair procedures fill it.
    if (column->NotNull() && holdsRows < 0) {
      st.Execute(std::string("SELECT FIRST 1 1 FROM ") + m_name);
      holdsRows = st.Fetch() ? 1 : 0;
      // The same statement object runs the ALTER below, so the query's cursor is closed first.
      st.Close();
    }
    // All missing columns go into one statement. With two of them absent the text reads "ALTER
    // TABLE T_VisualInfo ADD C_HRes INT ,ADD C_VRes INT ;".
    text << (any ? " ," : "ALTER TABLE " + std::string(m_name) + " ");
    column->AppendDefinition(text, true, !(column->NotNull() && holdsRows == 1));
    any = true;
  }
  if (!any) return;
  text << " ;";
  RunSchemaStatement(st, "CTable::Create executes: ", text.str());
}

// Counts per file, so a file without assignments has no row here and the left join in J15 yields
// NULL for it, not 0.
const char CVTableCatAssignCount::kText[] =
    "CREATE VIEW VT_CatAssignCount(C_REFFILEID,C_CatAssignCount) AS SELECT C_RefFileID,COUNT(C_RefFileID) FROM "
    "t_catassign GROUP BY C_RefFileID";

// An existing view is left as it is, even if a column is missing, since ALTER TABLE doesn't apply
// to views.
void CVTableCatAssignCount::Create(client::Statement& st) {
  if (m_found) return;
  RunSchemaStatement(st, "CVTableCatAssignCount::Create: ", kText);
}

// Yields one row per field with the table name first and the field name second, the positions that
// Verify and CTable::OnFound read. Views have rows there too. The left join matters: only array
// fields have dimensions, and an inner join would lose all others.
CTables::CTables()
    : CNamedObjects(
          "SELECT RDB$RELATION_FIELDS.RDB$RELATION_NAME,RDB$RELATION_FIELDS.RDB$FIELD_NAME,RDB$LOWER_BOUND,RDB$UPPER_"
          "BOUND FROM RDB$RELATION_FIELDS LEFT JOIN rdb$field_dimensions ON "
          "RDB$RELATION_FIELDS.rdb$field_source=rdb$field_dimensions.rdb$field_name") {}

// Left joins keep files that have no matching row. Some depend on another: J3 needs J2 before it
// because C_RefVolumeID is in T_Directory, and likewise J12 needs J11 and J14 needs J13.
const char J1[] = " LEFT JOIN T_Filename ON T_Filename.C_FilenameID=C_RefFilenameID ";
const char J2[] = " LEFT JOIN T_Directory ON T_Directory.C_DirectoryID=C_RefDirectoryID ";
const char J3[] = " LEFT JOIN T_Volume ON T_Volume.C_VolumeID=C_RefVolumeID ";
const char J4[] = " LEFT JOIN T_Extension ON T_Extension.C_ExtensionID=C_RefExtensionID ";
const char J5[] = " LEFT JOIN T_Album ON T_Album.C_AlbumID=C_RefAlbumID ";
const char J6[] = " LEFT JOIN T_Genre ON T_Genre.C_GenreID=C_RefGenreID ";
const char J7[] = " LEFT JOIN T_Artist ON T_Artist.C_ArtistID=C_RefArtistID ";
const char J8[] = " LEFT JOIN T_backupinfo ON C_FileID=t_backupinfo.C_RefFileID";
const char J9[] = " LEFT JOIN T_VisualInfo ON T_VisualInfo.C_RefFileID=C_FileID";
const char J10[] = " LEFT JOIN T_StreamInfo ON T_StreamInfo.C_RefFileID=C_FileID";
const char J11[] = " LEFT JOIN T_SPInstr ON T_SPInstr.C_SPInstrID=C_RefSPInstrID ";
const char J12[] = " LEFT JOIN T_SPInstrGroup ON T_SPInstrGroup.C_SPInstrGroupID=C_RefSPInstrGroupID ";
const char J13[] = " LEFT JOIN T_SPStyle ON T_SPStyle.C_SPStyleID=C_RefSPStyleID ";
const char J14[] = " LEFT JOIN T_SPStyleGroup ON T_SPStyleGroup.C_SPStyleGroupID=C_RefSPStyleGroupID ";
const char J15[] = " LEFT JOIN VT_CatAssignCount ON C_FileID=C_RefFileID";

// Compares the mask like one long number, highest word first. Words beyond these three would have
// to be added here, or masks differing only there would count as the same key.
bool CPredefinedTabs::MaskLess::operator()(const CJXDBCol& a, const CJXDBCol& b) const {
  for (int word = 2; word >= 0; --word) {
    if (a.Word(word) != b.Word(word)) return a.Word(word) < b.Word(word);
  }
  return false;
}

CPredefinedTabs& CPredefinedTabs::Instance() {
  static CPredefinedTabs* model = new CPredefinedTabs();  // read by threads until the process ends
  return *model;
}

void CPredefinedTabs::Add(CNamedObject* object) {
  CNamedObjects::Add(object);
  if (auto* table = dynamic_cast<CTable*>(object)) {
    for (CColumn* column : table->Columns()) {
      // Columns without a mask would all fall on one key, so they can be found by name only.
      if (column->Mask() == COL_None) continue;
      m_byMask.emplace(column->Mask(), column);  // the first entry wins
    }
  }
}

// The mask is matched as a whole; a union of several columns has to be looked up bit by bit, as
// CheckColumns does.
const CColumn* CPredefinedTabs::GetColumn(const CJXDBCol& mask) const {
  auto found = m_byMask.find(mask);
  return found == m_byMask.end() ? nullptr : found->second;
}

// True when each set bit has a definition, and so also for an empty mask.
bool CPredefinedTabs::CheckColumns(const CJXDBCol& mask) const {
  for (size_t bit = 0; bit < kColumnBits; ++bit) {
    if (mask.test(bit) && !GetColumn(CJXDBCol::Bit(bit))) return false;
  }
  return true;
}

// Ignores case through NameKey. Null means that the name is unknown or that the object is not a
// table.
const CTable* CPredefinedTabs::Table(const std::string& name) const { return dynamic_cast<const CTable*>(Find(name)); }

CPredefinedTabs::CPredefinedTabs() {
  auto col = [this](const char* name, const char* type, const CJXDBCol& mask, const char* join, bool notNull = false,
                    int collation = 0, const char* computed = nullptr, const char* defaultValue = nullptr) {
    // The model owns the definitions. The returned pointer stays valid when the vector grows,
    // because only the unique_ptr moves.
    m_columns.push_back(std::make_unique<CColumn>(name, type, mask, join, notNull, collation, computed, defaultValue));
    return m_columns.back().get();
  };
  const bool NN = true;
  // Shared definitions.
  CColumn* refFileId = col("C_RefFileID", "INT", COL_None, "", NN);
  CColumn* filenameId = col("C_FilenameID", "INT", COL_None, "", NN);
  CColumn* directoryId = col("C_DirectoryID", "INT", COL_None, "", NN);
  CColumn* refedFileId = col("C_RefedFileID", "INT", COL_None, "", NN);
  // Computed by the engine through integer division, which keeps the leading digits: values from
  // 2024 times the divisor up to just below 2025 times it give 2024.
  CColumn* year = col("C_Year", "INT", COL_Year, "", false, 0, "C_MediaCreationTm/100000000000000");
  // An expression in place of a column name. It needs J10 because C_Tempo is in T_StreamInfo.
  CColumn* tempoInt = col("CAST(C_Tempo AS INT)", "INT", COL_TempoInt, J10);
  CColumn* count = col("C_Count", "INT", COL_Count, "");

  auto table = [this](const char* name, std::vector<CColumn*> columns) {
    m_tables.push_back(std::make_unique<CTable>(name, std::move(columns)));
    return m_tables.back().get();
  };
  // This order is the order of creation, so an object must come after those its statement refers
  // to.
  std::vector<CTable*> order;
  order.push_back(table("T_Files", {
      col("C_FileID", "INT", COL_FileID, "", NN),
      col("C_RefFilenameID", "INT", COL_RefFilenameID, "", NN),
      col("C_RefDirectoryID", "INT", COL_RefDirectoryID, "", NN),
      col("C_LastWriteTime", "BIGINT", COL_LastWriteTime, "", NN),
      col("C_LastDBWriteTime", "TIMESTAMP", COL_LastDBWriteTime, ""),
      col("C_CreationTime", "BIGINT", COL_CreationTime, ""),
      col("C_UsageCounter", "INT", COL_UsageCounter, "", false, 0, nullptr, "0"),
      col("C_Filesize", "BIGINT", COL_Filesize, ""),
      col("C_RefExtensionID", "SMALLINT", COL_RefExtensionID, "", NN),
      col("C_FACFlags", "INT", COL_FACFlags, ""),
      col("C_FileFlags", "INT", COL_FileFlags, "", NN),
      col("C_Title", "VARCHAR(250)", COL_Title, ""),
      col("C_RefGenreID", "INT", COL_RefGenreID, ""),
      col("C_RefArtistID", "INT", COL_RefArtistID, ""),
      col("C_RefAlbumID", "INT", COL_RefAlbumID, ""),
      col("C_Comment", "VARCHAR(1024)", COL_Comment, ""),
      col("C_MediaCreationTm", "BIGINT", COL_MediaCreationTm, ""),
      year,
      col("C_TrackNr", "SMALLINT", COL_TrackNr, ""),
      col("C_UserSort", "SMALLINT", COL_UserSort, ""),
      col("C_RefUserID", "SMALLINT", COL_RefUserID, ""),
      col("C_UserRating", "SMALLINT", COL_UserRating, ""),
      col("C_MetaDataSource", "SMALLINT", COL_MetaDataSource, ""),
      col("C_RefSPInstrID", "INT", COL_RefSPInstrID, ""),
      col("C_RefSPStyleID", "INT", COL_RefSPStyleID, ""),
  }));
  order.push_back(table("T_Filename", {filenameId, col("C_Filename", "VARCHAR(252)", COL_Filename, J1, NN, 1)}));
  order.push_back(table("T_Directory", {
      directoryId,
      col("C_Directory", "VARCHAR(252)", COL_Directory, J2, NN, 1),
      col("C_RefVolumeID", "INT", COL_RefVolumeID, J2, NN),
      col("C_DirectoryType", "INT", COL_DirectoryType, J2),
      col("C_DirectoryFlags", "INT", COL_DirectoryFlags, J2),
      col("C_RefParentDirID", "INT", COL_None, ""),
      col("C_FolderCreationTm", "BIGINT", COL_FolderCreationTm, J2),
  }));
  // C_UniqueVolume has a join but no mask, so a lookup by mask can't reach it.
  order.push_back(table("T_Volume", {
      col("C_VolumeID", "INT", COL_None, "", NN),
      col("C_VolumeName", "VARCHAR(250)", COL_VolumeName, J3, false, 1),
      col("C_VolumeSerial", "INT", COL_VolumeSerial, J3),
      col("C_FilesystemName", "VARCHAR(250)", COL_FilesystemName, J3, false, 1),
      col("C_Location", "INT", COL_Location, J3, NN),
      col("C_Drive", "VARCHAR(250)", COL_Drive, J3, false, 1),
      col("C_UniqueVolume", "VARCHAR(250)", COL_None, J3, NN, 1),
  }));
  order.push_back(table("T_Extension", {
      col("C_ExtensionID", "SMALLINT", COL_None, "", NN),
      col("C_Extension", "VARCHAR(32)", COL_Extension, J4, false, 1),
      col("C_ExtensionFlags", "INT", COL_None, ""),
      col("C_MediatypeFlags", "INT", COL_MediatypeFlags, J4),
  }));
  order.push_back(table("T_Album", {col("C_AlbumID", "INT", COL_None, "", NN),
                                     col("C_Album", "VARCHAR(250)", COL_Album, J5, NN)}));
  order.push_back(table("T_Genre", {col("C_GenreID", "INT", COL_None, "", NN),
                                     col("C_Genre", "VARCHAR(250)", COL_Genre, J6, NN)}));
  order.push_back(table("T_Artist", {col("C_ArtistID", "INT", COL_None, "", NN),
                                      col("C_Artist", "VARCHAR(250)", COL_Artist, J7, NN)}));
  order.push_back(table("T_Category", {
      col("C_CategoryID", "INT", COL_None, "", NN),
      col("C_Category", "VARCHAR(180)", COL_None, "", NN),
      col("C_ParentID", "INT", COL_None, ""),
      col("C_CategoryIcon", "BLOB SEGMENT SIZE 80", COL_None, ""),
      col("C_CategoryFlags", "INT", COL_None, ""),
  }));
  order.push_back(table("T_CatAssign", {col("C_RefCategoryID", "INT", COL_None, "", NN), refFileId,
                                         col("C_RefCatAssignDescID", "INT", COL_None, "")}));
  // C_RefFileID gets its own definition here because the shared one is NOT NULL. The shared
  // filename and directory IDs also occur in T_Filename and T_Directory, so a query that joins
  // these tables must qualify them.
  order.push_back(table("T_BackupInfo", {
      col("C_RefFileID", "INT", COL_None, ""),
      col("C_BackupFile", "INT", COL_None, ""),
      filenameId,
      directoryId,
      col("C_BackupTime", "BIGINT", COL_BackupTime, J8),
  }));
  order.push_back(table("T_VisualInfo", {
      refFileId,
      col("C_HRes", "INT", COL_HRes, J9),
      col("C_VRes", "INT", COL_VRes, J9),
      col("C_AspectRatio", "FLOAT", COL_AspectRatio, J9),
      col("C_JpxLastWrite", "BIGINT", COL_JpxLastWrite, J9),
  }));
  order.push_back(table("T_StreamInfo", {
      refFileId,
      col("C_Streamlen", "BIGINT", COL_Streamlen, J10),
      col("C_Bitrate", "FLOAT", COL_Bitrate, J10),
      col("C_BitrateType", "SMALLINT", COL_BitrateType, J10),
      col("C_StreamStart", "BIGINT", COL_StreamStart, J10),
      col("C_StreamEnd", "BIGINT", COL_StreamEnd, J10),
      col("C_Tempo", "FLOAT", COL_Tempo, J10),
      col("C_InMarker", "BIGINT", COL_InMarker, J10),
      col("C_OutMarker", "BIGINT", COL_OutMarker, J10),
      col("C_AutoLoudness", "FLOAT", COL_AutoLoudness, J10),
  }));
  order.push_back(table("T_SoftReference", {refFileId, refedFileId}));
  order.push_back(table("T_HardReference", {refFileId, refedFileId}));
  order.push_back(table("T_User", {col("C_UserID", "SMALLINT", COL_None, "", NN),
                                    col("C_User", "VARCHAR(250)", COL_None, "", NN, 1)}));
  // Must follow T_CatAssign, which the view selects from: the engine resolves that table when it
  // creates the view. Built without the helper because it needs the class with its own Create.
  m_tables.push_back(std::make_unique<CVTableCatAssignCount>(
      std::vector<CColumn*>{col("C_CatAssignCount", "SMALLINT", COL_CatAssignCount, J15), refFileId}));
  order.push_back(m_tables.back().get());
  order.push_back(table("T_SPInstr", {
      col("C_SPInstrID", "INT", COL_None, "", NN),
      col("C_SPInstr", "VARCHAR(128)", COL_SPInstr, J11, NN, 1),
      col("C_RefSPInstrGroupID", "INT", COL_RefSPInstrGroupID, J11),
  }));
  order.push_back(table("T_SPInstrGroup", {col("C_SPInstrGroupID", "INT", COL_None, "", NN),
                                            col("C_SPInstrGroup", "VARCHAR(128)", COL_SPInstrGroup, J12, NN, 1)}));
  order.push_back(table("T_SPStyle", {
      col("C_SPStyleID", "INT", COL_None, "", NN),
      col("C_SPStyle", "VARCHAR(128)", COL_SPStyle, J13, NN, 1),
      col("C_RefSPStyleGroupID", "INT", COL_RefSPStyleGroupID, J13),
  }));
  order.push_back(table("T_SPStyleGroup", {col("C_SPStyleGroupID", "INT", COL_None, "", NN),
                                            col("C_SPStyleGroup", "VARCHAR(128)", COL_SPStyleGroup, J14, NN, 1)}));
  // No column here has a mask, so the table takes part in creating and extending the schema but
  // not in lookups by mask.
  order.push_back(table("T_CatAssignDesc", {
      col("C_CatAssignDescID", "INT", COL_None, "", NN),
      col("C_FID_Desc_X1", "FLOAT", COL_None, ""),
      col("C_FID_Desc_Y1", "FLOAT", COL_None, ""),
      col("C_FID_Desc_X2", "FLOAT", COL_None, ""),
      col("C_FID_Desc_Y2", "FLOAT", COL_None, ""),
      col("C_FID_Desc_Angle", "FLOAT", COL_None, ""),
  }));
  for (CTable* t : order) Add(t);
  m_byMask[COL_Year] = year;
  // This definition and the next belong to no table, so Add has not seen them. Entered by hand
  // they can be found by mask, while CreateAll never writes them to a database.
  m_byMask[COL_TempoInt] = tempoInt;
  m_byMask[COL_Count] = count;
}

}  // namespace jxdba
