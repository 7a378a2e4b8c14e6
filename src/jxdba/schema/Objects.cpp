/*
 * Builds and runs the Firebird DDL that brings a database's schema objects up to what the program
 * expects. A catalogue lookup first marks an object as found and, for versioned kinds, as out of
 * date; Create then sends statements only where those marks call for them. Procedures, triggers
 * and versioned constraints keep their version in the object's own comment, written after the DDL
 * and read back at a later lookup. The collection constructors pair a catalogue query with the
 * list of wanted objects, own the items and register raw pointers to them. Functions and
 * exceptions must exist before procedures and triggers that name them.
 */
#include "jxdba/connection/SqlText.h"
#include "jxdba/connection/Trace.h"
#include "jxdba/schema/NamedObjects.h"

#include <algorithm>

namespace jxdba {

// ----------------------------------------------------------------- versioned objects

void CStoredProcedure::OnFound(client::Statement& row) {
  // Runs on the catalogue row that matched this object; column 2 is RDB$DESCRIPTION in the
  // collection's query. Versions are compared one way only: with m_version 2, a stored 1 sets
  // m_outOfDate, while a stored 2 or 3 leaves the object as it is, so an older program does not
  // put back a newer schema.
  m_found = true;
  // For version 0 existence is enough, and the comment is not even read.
  if (m_version <= 0) return;
  // An object without a comment counts as older than any version: it is rebuilt and receives its
  // record then.
  if (row.IsNull(2)) {
    m_outOfDate = true;
    return;
  }
  std::optional<std::string> stored;
  try {
    stored = row.GetBlob(2);
  } catch (const client::Exception&) {
    return;  // unreadable: left alone
  }
  DescriptionRecord record;
  // A comment that Decode rejects is treated like an unreadable one, so it causes no rebuild.
  if (stored && DescriptionRecord::Decode(*stored, &record) && record.version < m_version) m_outOfDate = true;
}

// Writes the record that OnFound decodes at a later lookup. The call belongs after the statement
// that makes or alters the object: COMMENT ON needs an existing object, and the record claims that
// the body of this version is in place.
void CStoredProcedure::StoreDescription(client::Statement& st, const char* kind, const std::string& name) {
  // The catalogue's own tables are read-only: the record is the object's comment.
  DescriptionRecord record{m_version, m_description};
  RunSchemaStatement(st, "Execute_intern: ",
                     std::string("COMMENT ON ") + kind + " " + name + " IS " + SqlLiteral(record.Encoded()));
}

// Makes an empty procedure with the real signature, so that other bodies calling it can be
// compiled. The signature is the part of m_body before the first "\nAS\n": parameters and RETURNS
// clause. A body that starts with that marker, or lacks it, gives an empty header and a procedure
// without parameters.
void CStoredProcedure::CreateStub(client::Statement& st) {
  size_t as = m_body.find("\nAS\n");
  std::string header = as == std::string::npos ? std::string() : m_body.substr(0, as);
  RunSchemaStatement(st, "CStoredProcedure::Create: ",
                     "CREATE PROCEDURE " + std::string(m_name) + header + "\nAS\nBEGIN\n  EXIT;\nEND");
}

// Sends nothing for a procedure that is found and current. ALTER replaces the body in place, where
// dropping the procedure first would be refused while others depend on it. The name and m_body are
// joined without a space, so the body has to begin with a bracket or a line break.
void CStoredProcedure::Create(client::Statement& st) {
  if (m_found && !m_outOfDate) return;
  std::string verb = m_found ? "ALTER PROCEDURE " : "CREATE PROCEDURE ";
  RunSchemaStatement(st, "CStoredProcedure::Create: ", verb + m_name + m_body);
  StoreDescription(st, "PROCEDURE", m_name);
}

void CStoredProcedures::CreateAll(client::Statement& st) {
  // Procedures call each other (and themselves): the missing ones are made
  // first with empty blocks, then every missing or older one gets its body.
  for (CNamedObject* object : m_objects) {
    // The cast is unchecked. It holds because the constructor of this collection registers nothing
    // but CStoredProcedure items.
    auto* procedure = static_cast<CStoredProcedure*>(object);
    if (!procedure->Found()) {
      procedure->CreateStub(st);
      // After the stub, Create has to see the object as found and out of date. With m_found still
      // false it would send CREATE for a name that now exists; with m_outOfDate false it would
      // return and leave the empty block.
      procedure->MarkStub();
    }
  }
  for (CNamedObject* object : m_objects) object->Create(st);
}

// Adds the active state to the version check: column 3 is RDB$TRIGGER_INACTIVE, so this needs a
// query with three columns. A trigger of the right version that was switched on or off in the
// database is altered back to m_inactive, and a NULL state counts as different.
void CTrigger::OnFound(client::Statement& row) {
  CStoredProcedure::OnFound(row);
  std::optional<int64_t> inactive = row.GetInt(3);
  if (!inactive || *inactive != m_inactive) m_outOfDate = true;
}

// Like the procedure's Create, but the table is named only for a new trigger, since ALTER TRIGGER
// cannot move one to another table. The finished text reads, for example, "CREATE TRIGGER
// TR_ON_INSERT_USER FOR T_User ACTIVE BEFORE INSERT POSITION 100" followed by the code, so m_body
// must start with the event clause.
void CTrigger::Create(client::Statement& st) {
  if (m_found && !m_outOfDate) return;
  std::string text = m_found ? "ALTER TRIGGER " + std::string(m_name)
                             : "CREATE TRIGGER " + std::string(m_name) + " FOR " + m_table;
  text += m_inactive ? " INACTIVE " : " ACTIVE ";
  text += m_body;
  RunSchemaStatement(st, "Execute_intern: ", text);
  StoreDescription(st, "TRIGGER", m_name);
}

// Leaves m_found as it was, so a Create on the same object still acts on the earlier lookup.
void CTrigger::Drop(client::Statement& st) { RunSchemaStatement(st, "Execute : ", "DROP TRIGGER " + std::string(m_name)); }

// ----------------------------------------------------------------- keys and indexes

void CIndex::Create(client::Statement& st) {
  // The check is by name alone: changed columns under an existing index name are not noticed.
  if (m_found) return;
  RunSchemaStatement(st, "CIndex::Create: ",
                     std::string("CREATE INDEX ") + m_name + " ON " + m_table + "(" + m_columns + ")");
}

// m_kind must bring its own spaces on both sides, as " foreign key " does, because none are added
// here.
std::string CConstraint::AddText() const {
  return std::string("ALTER TABLE ") + m_table + " ADD CONSTRAINT " + m_name + m_kind + m_definition;
}

void CConstraint::Create(client::Statement& st) {
  // A constraint cannot be altered in place, so an outdated one is dropped and added again under
  // the same name. Dropping a key is refused while a foreign key refers to it, which matters when
  // one is given a version.
  if (m_outOfDate) {
    RunSchemaStatement(st, "CConstraint::Create: ",
                       std::string("ALTER TABLE ") + m_table + " DROP CONSTRAINT " + m_name);
  } else if (m_found) {
    return;
  }
  RunSchemaStatement(st, "CConstraint::Create: ", AddText());
  // The record goes on the index, not the constraint: Firebird names the index behind a key after
  // its constraint, and the catalogue query of CConstraints reads the comment from there.
  if (m_version > 0) StoreDescription(st, "INDEX", m_name);
}

// Passes version 0, so no record is written for a foreign key and a changed rule needs a new name
// to take effect. The two rules are pasted in as they are; FK_AlbumID ends in "ON DELETE SET NULL
// ON UPDATE CASCADE".
CForeignKeyConstraint::CForeignKeyConstraint(const char* name, const char* table, const char* column,
                                             const char* refTable, const char* refColumn, const char* onDelete,
                                             const char* onUpdate)
    : CConstraint(0, name, table, " foreign key ",
                  std::string("(") + column + ")\tREFERENCES " + refTable + "(" + refColumn + ")\tON DELETE " +
                      onDelete + " ON UPDATE " + onUpdate) {}

CIndexes::CIndexes() : CNamedObjects("SELECT RDB$INDEX_NAME FROM RDB$INDICES") {
  const char* const list[][3] = {
      {"I_Directory", "T_Directory", "C_Directory"},
      {"I_VolumeSerial", "T_Volume", "C_VolumeSerial"},
      {"I_Location", "T_Volume", "C_Location"},
      {"I_MediaCreationTm", "T_Files", "C_MediaCreationTm"},
      {"I_Drive", "T_Volume", "C_Drive"},
  };
  for (const auto& row : list) {
    // Each item lives in its own heap block, so the raw pointer given to Add stays good when
    // m_items grows. The same pattern serves the other collections.
    m_items.push_back(std::make_unique<CIndex>(row[0], row[1], row[2]));
    Add(m_items.back().get());
  }
}

CConstraints::CConstraints()
    : CNamedObjects(
          "SELECT RDB$CONSTRAINT_NAME,RDB$DESCRIPTION FROM RDB$RELATION_CONSTRAINTS LEFT JOIN RDB$INDICES ON "
          "RDB$RELATION_CONSTRAINTS.RDB$CONSTRAINT_NAME=RDB$INDICES.RDB$INDEX_NAME") {
  // The LEFT JOIN above keeps constraints that have no index of their own name, with a NULL
  // comment; an inner join would make them look missing. Primary keys come first because the
  // foreign keys below refer to them.
  const char* const primary[][3] = {
      {"PK_TFiles", "T_Files", "C_FileID"},
      {"PK_TFilename", "T_Filename", "C_FilenameID"},
      {"PK_TDirectory", "T_Directory", "C_DirectoryID"},
      {"PK_TVolumes", "T_Volume", "C_VolumeID"},
      {"PK_TExtension", "T_Extension", "C_ExtensionID"},
      {"PK_TAlbum", "T_Album", "C_AlbumID"},
      {"PK_TGenre", "T_Genre", "C_GenreID"},
      {"PK_TArtist", "T_Artist", "C_ArtistID"},
      {"PK_TCategory", "T_Category", "C_CategoryID"},
      {"PK_TVisualInfo", "T_VisualInfo", "C_RefFileID"},
      {"PK_TStreamInfo", "T_StreamInfo", "C_RefFileID"},
      {"PK_TUser", "T_User", "C_UserID"},
      {"PK_TSPInstr", "T_SPInstr", "C_SPInstrID"},
      {"PK_TSPInstrGroup", "T_SPInstrGroup", "C_SPInstrGroupID"},
      {"PK_TSPStyle", "T_SPStyle", "C_SPStyleID"},
      {"PK_TSPStyleGroup", "T_SPStyleGroup", "C_SPStyleGroupID"},
      {"PK_TCatAssignDesc", "T_CatAssignDesc", "C_CatAssignDescID"},
  };
  for (const auto& row : primary) m_items.push_back(std::make_unique<CPrimKeyConstraint>(row[0], row[1], row[2]));
  // Firebird lets a unique key hold several NULLs. T_BackupInfo depends on that: C_RefFileID may
  // be NULL in many records, yet a given file is the source of at most one.
  const char* const unique[][3] = {
      {"UK_TFiles", "T_Files", "C_RefFilenameID, C_RefDirectoryID"},
      {"UK_TFilename", "T_Filename", "C_Filename"},
      {"UK_TVolume", "T_Volume", "C_UniqueVolume"},
      {"UK_TExtension", "T_Extension", "C_Extension"},
      {"UK_TAlbum", "T_Album", "C_Album"},
      {"UK_TGenre", "T_Genre", "C_Genre"},
      {"UK_TArtist", "T_Artist", "C_Artist"},
      {"UK_TCategory", "T_Category", "C_Category, C_ParentID"},
      {"UK_TBackupSrc", "T_BackupInfo", "C_RefFileID"},
      {"UK_TBackupDst", "T_BackupInfo", "C_BackupFile"},
      {"UK_TUser", "T_User", "C_User"},
      {"UK_TCatAssign", "T_CatAssign", "C_RefFileID, C_RefCategoryID"},
      {"UK_TSPInstr", "T_SPInstr", "C_SPInstr"},
      {"UK_TSPInstrGroup", "T_SPInstrGroup", "C_SPInstrGroup"},
      {"UK_TSPStyle", "T_SPStyle", "C_SPStyle"},
      {"UK_TSPStyleGroup", "T_SPStyleGroup", "C_SPStyleGroup"},
  };
  for (const auto& row : unique) {
    // UK_TVolume is the versioned one in this list: found without a record, it is dropped and
    // rebuilt. No foreign key refers to C_UniqueVolume, so the drop is not blocked.
    int version = std::string(row[0]) == "UK_TVolume" ? 1 : 0;
    m_items.push_back(std::make_unique<CUnqConstraint>(version, row[0], row[1], row[2]));
  }
  // Columns: name, table, column, referenced table, referenced column, delete rule, update rule.
  // The delete rule decides what a removal drags along: CASCADE takes the dependent rows, SET NULL
  // keeps a file without its album or artist, and NO ACTION refuses to delete a name, folder or
  // volume still in use.
  const char* const foreign[][7] = {
      {"FK_CAT_CATID", "T_CatAssign", "C_RefCategoryID", "T_Category", "C_CategoryID", "CASCADE", "CASCADE"},
      {"FK_CATFILEID", "T_CatAssign", "C_RefFileID", "T_Files", "C_FileID", "CASCADE", "CASCADE"},
      {"FK_CATPARENTID", "T_Category", "C_ParentID", "T_Category", "C_CategoryID", "CASCADE", "NO ACTION"},
      {"FK_STREAMDFILEID", "T_StreamInfo", "C_RefFileID", "T_Files", "C_FileID", "CASCADE", "CASCADE"},
      {"FK_VISUALFILEID", "T_VisualInfo", "C_RefFileID", "T_Files", "C_FileID", "CASCADE", "CASCADE"},
      {"FK_BINFOFILEID", "T_BackupInfo", "C_RefFileID", "T_Files", "C_FileID", "SET NULL", "CASCADE"},
      {"FK_BACKUPFILEID", "T_BackupInfo", "C_BackupFile", "T_Files", "C_FileID", "NO ACTION", "CASCADE"},
      {"FK_FilenameID", "T_Files", "C_RefFilenameID", "T_Filename", "C_FilenameID", "NO ACTION", "CASCADE"},
      {"FK_DirectoryID", "T_Files", "C_RefDirectoryID", "T_Directory", "C_DirectoryID", "NO ACTION", "CASCADE"},
      {"FK_VolumeID", "T_Directory", "C_RefVolumeID", "T_Volume", "C_VolumeID", "NO ACTION", "CASCADE"},
      {"FK_ExtensionID", "T_Files", "C_RefExtensionID", "T_Extension", "C_ExtensionID", "NO ACTION", "CASCADE"},
      {"FK_BUFilenameID", "T_BackupInfo", "C_FilenameID", "T_Filename", "C_FilenameID", "NO ACTION", "CASCADE"},
      {"FK_BUDirectoryID", "T_BackupInfo", "C_DirectoryID", "T_Directory", "C_DirectoryID", "NO ACTION", "CASCADE"},
      {"FK_ArtistID", "T_Files", "C_RefArtistID", "T_Artist", "C_ArtistID", "SET NULL", "CASCADE"},
      {"FK_GenreID", "T_Files", "C_RefGenreID", "T_Genre", "C_GenreID", "SET NULL", "CASCADE"},
      {"FK_AlbumID", "T_Files", "C_RefAlbumID", "T_Album", "C_AlbumID", "SET NULL", "CASCADE"},
      {"FK_SOFTREF", "T_SoftReference", "C_RefFileID", "T_Files", "C_FileID", "CASCADE", "CASCADE"},
      {"FK_SOFTREFREF", "T_SoftReference", "C_RefedFileID", "T_Files", "C_FileID", "CASCADE", "CASCADE"},
      {"FK_HARD_REF", "T_HardReference", "C_RefFileID", "T_Files", "C_FileID", "CASCADE", "CASCADE"},
      {"FK_HARD_REFREF", "T_HardReference", "C_RefedFileID", "T_Files", "C_FileID", "CASCADE", "CASCADE"},
      {"FK_USER_FILE", "T_Files", "C_RefUserID", "T_User", "C_UserID", "NO ACTION", "CASCADE"},
      {"FK_SPInstrID", "T_Files", "C_RefSPInstrID", "T_SPInstr", "C_SPInstrID", "SET NULL", "CASCADE"},
      {"FK_SPInstrGroupID", "T_SPInstr", "C_RefSPInstrGroupID", "T_SPInstrGroup", "C_SPInstrGroupID", "SET NULL",
       "CASCADE"},
      {"FK_SPStyleID", "T_Files", "C_RefSPStyleID", "T_SPStyle", "C_SPStyleID", "SET NULL", "CASCADE"},
      {"FK_SPStyleGroupID", "T_SPStyle", "C_RefSPStyleGroupID", "T_SPStyleGroup", "C_SPStyleGroupID", "SET NULL",
       "CASCADE"},
      {"FK_CatAssignDescID", "T_CatAssign", "C_RefCatAssignDescID", "T_CatAssignDesc", "C_CatAssignDescID", "CASCADE",
       "SET NULL"},
  };
  for (const auto& row : foreign) {
    m_items.push_back(std::make_unique<CForeignKeyConstraint>(row[0], row[1], row[2], row[3], row[4], row[5], row[6]));
  }
  // Registered in the order built, so keys precede the foreign keys that need them.
  for (auto& item : m_items) Add(item.get());
}

// ----------------------------------------------------------------- generators, exceptions, functions, collation

void CGenerator::Create(client::Statement& st) {
  if (m_found) return;
  RunSchemaStatement(st, "CGenerator::Create: ", std::string("CREATE GENERATOR ") + m_name + ";");
  // The start value is set only right after creation. Doing it for an existing generator would
  // hand out ids already used by rows.
  if (m_setInitial) {
    RunSchemaStatement(st, "CGenerator::Create: ",
                       std::string("SET GENERATOR ") + m_name + " TO " + std::to_string(m_initial) + ";");
  }
}

CGenerators::CGenerators() : CNamedObjects("SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS") {
  for (const char* name : {"G_PrimFileID", "G_FilenameID", "G_DirectoryID", "G_VolumeID", "G_ExtensionID",
                           "G_ArtistID", "G_GenreID", "G_AlbumID", "G_CategoryID", "G_DynamicObjects", "G_UserID",
                           "G_SPInstrID", "G_SPInstrGroupID", "G_SPStyleID", "G_SPStyleGroupID",
                           "G_CatAssignDescID"}) {
    // G_CategoryID starts at 1, so its first GEN_ID(..., 1) gives 2; the others give 1.
    bool category = std::string(name) == "G_CategoryID";
    m_items.push_back(std::make_unique<CGenerator>(name, category ? 1 : 0, category));
    Add(m_items.back().get());
  }
}

void CDBException::Create(client::Statement& st) {
  // An exception already present keeps its old message text.
  if (m_found) return;
  RunSchemaStatement(st, "CDBException::Create: ",
                     std::string("CREATE EXCEPTION ") + m_name + " " + SqlLiteral(m_message) + ";");
}

CDBExceptions::CDBExceptions() : CNamedObjects("SELECT RDB$EXCEPTION_NAME FROM RDB$EXCEPTIONS") {
  // Procedure and trigger code raises these by name, and the server resolves the name when it
  // compiles that code.
  const char* const list[][2] = {
      {"E_UNIQUE_T_Directory", " violation of UNIQUE KEY constraint on table \"T_Directory\"."},
      {"E_NO_HARD_LINK_BASE", " tried to create a hard link to a file that is not in the DB"},
      {"E_UNKNOWN_VOL_LOCATION", " cannot insert unknown volume location check triggers on T_Volume"},
      {"E_INSERT_BELOW_EXCLUSION", " cannot insert files or folders below excluded dir"},
  };
  for (const auto& row : list) {
    m_items.push_back(std::make_unique<CDBException>(row[0], row[1]));
    Add(m_items.back().get());
  }
}

void CUserDefinedFunction::Create(client::Statement& st) {
  // m_declaration holds everything after the name, from the parameters to END. There is no
  // version, so a function that exists keeps its present code.
  if (m_found) return;
  RunSchemaStatement(st, "CUserDefinedFunction::Create: ", std::string("CREATE FUNCTION ") + m_name + m_declaration);
}

// bin_and and bin_or take the place of the engine's own functions of those
// names; they are built from BIN_XOR, which they do not shadow:
// a + b = (a XOR b) + 2 (a AND b), and a OR b = (a XOR b) + (a AND b).
CUserDefinedFunctions::CUserDefinedFunctions() : CNamedObjects("SELECT RDB$FUNCTION_NAME FROM RDB$FUNCTIONS") {
  // Worked through for 12 and 10: the sum is 22 and the XOR 6, so bin_or gives 28 / 2 = 14 and
  // bin_and 16 / 2 = 8. The sum is formed as BIGINT because two large INTEGER values would not fit
  // in 32 bits. In substr, N is the last position, not a length: 'abcdef' with 2 and 4 gives
  // 'bcd', and an N past the end is cut back. getExactTimestamp uses 'NOW' since CURRENT_TIMESTAMP
  // stands still during a statement.
  const char* const list[][2] = {
      {"getExactTimestamp", "\n\tRETURNS TIMESTAMP\nAS\nBEGIN\n  RETURN CAST('NOW' AS TIMESTAMP);\nEND"},
      {"bin_or",
       "(A INTEGER, B INTEGER)\n\tRETURNS INTEGER\nAS\nBEGIN\n"
       "  RETURN (CAST(A AS BIGINT) + B + BIN_XOR(CAST(A AS BIGINT), CAST(B AS BIGINT))) / 2;\nEND"},
      {"bin_and",
       "(A INTEGER, B INTEGER)\n\tRETURNS INTEGER\nAS\nBEGIN\n"
       "  RETURN (CAST(A AS BIGINT) + B - BIN_XOR(CAST(A AS BIGINT), CAST(B AS BIGINT))) / 2;\nEND"},
      {"substr",
       "(S VARCHAR(1024), M SMALLINT, N SMALLINT)\n\tRETURNS VARCHAR(1024)\nAS\nBEGIN\n"
       "  IF (S IS NULL OR M IS NULL OR N IS NULL) THEN RETURN NULL;\n"
       "  IF (M < 1 OR N < 1 OR M > N OR M > CHAR_LENGTH(S)) THEN RETURN '';\n"
       "  IF (N > CHAR_LENGTH(S)) THEN N = CHAR_LENGTH(S);\n"
       "  RETURN SUBSTRING(S FROM M FOR N - M + 1);\nEND"},
      {"strlen", "(S VARCHAR(8191))\tRETURNS INTEGER\nAS\nBEGIN\n  RETURN CHAR_LENGTH(S);\nEND"},
  };
  for (const auto& row : list) {
    m_items.push_back(std::make_unique<CUserDefinedFunction>(row[0], row[1]));
    Add(m_items.back().get());
  }
}

CCollation::CCollation(std::string name, std::string charset, std::string base)
    : CNamedObject(nullptr), m_nameText(std::move(name)), m_charset(std::move(charset)), m_base(std::move(base)) {
  // The base class is built before m_nameText, so the name can only be set here. It points into
  // this object's own string: a copied or moved CCollation would keep a pointer into the other
  // one.
  m_name = m_nameText.c_str();
}

std::string CCollation::CreateText() const {
  return "CREATE COLLATION " + m_nameText + " FOR " + m_charset + " FROM " + m_base + " CASE INSENSITIVE";
}

void CCollation::Create(client::Statement& st) {
  if (m_found) return;
  // The catalogue's own tables are read-only: the server makes the row and
  // gives the collation its id.
  RunSchemaStatement(st, "CCollation::Create: ", CreateText());
}

CCollations::CCollations(const std::string& charset) : CNamedObjects("SELECT rdb$collation_name FROM rdb$collations") {
  // The charset is pasted into the statement unquoted, so text that is not a plain SQL name is
  // replaced by UTF8.
  std::string set = IsSqlName(charset) ? charset : std::string("UTF8");
  std::string upper = NameKey(set);
  // The case-insensitive collations the engine can derive from.
  std::string base = upper == "UTF8" ? "UNICODE" : upper == "WIN1252" ? "PXW_INTL" : upper;
  // For UTF8 this yields JX_UTF8_FS_NOCASE, derived from UNICODE. A set without an entry of its
  // own derives from the collation named after the set, which is Firebird's default for it.
  m_collation = std::make_unique<CCollation>("JX_" + upper + "_FS_NOCASE", upper, base);
  Add(m_collation.get());
}

// Firebird limits an index key to about a quarter of a page: 1024 bytes at 4096, 2048 at 8192. A
// character takes up to four bytes in UTF8 and three in UNICODE_FSS, so 252 characters may already
// need 1008 bytes before any collation overhead.
int DatabasePageSize(const std::string& charset) {
  std::string set = NameKey(charset);
  return set == "UTF8" || set == "UNICODE_FSS" ? 8192 : 4096;
}

}  // namespace jxdba
