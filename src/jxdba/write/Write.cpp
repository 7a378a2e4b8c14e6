/*
 * Collects values for a file's database entry through setters and writes them in one go. Execute
 * finds or creates the file's row, by id or by folder, name and volume, then writes backup links,
 * the row's columns and the picture and stream tables. ExecuteToAllMatchingFiles instead sets
 * shared columns on the files a condition selects. Everything runs through one statement and one
 * transaction, which stay open across calls until Commit or the destructor commits them. Reset
 * empties the collected values after each run, so setters must be called again for the next file.
 */
#include "jxdba/write/Write.h"

#include "jxdba/connection/Results.h"
#include "jxdba/connection/Trace.h"
#include "jxdba/directories/DBDirectory.h"
#include "jxdba/directories/Directories.h"
#include "jxdba/read/Retry.h"
#include "jxdba/volumes/VolumeManager.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <new>
#include <sstream>
#include <utility>

namespace jxdba {

namespace {

constexpr const char* kOrigin = "CWrite::Execute_intern";

// 100 ns units since 1601, as the database keeps file times.
int64_t FileTimeOf(const struct timespec& t) {
  // The constant is the number of seconds from 1601 to 1970, so time 0 gives 116444736000000000.
  // Nanoseconds below a full 100 are dropped.
  return (static_cast<int64_t>(t.tv_sec) + 11644473600LL) * 10000000LL + t.tv_nsec / 100;
}

// The first `limit` characters of UTF-8 `text`, never splitting a character.
std::string FirstCharacters(const std::string& text, size_t limit) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character; any other byte starts one. With a limit of
    // 2, "aéb" is cut at the third start, byte 3, and gives "aé", which is three bytes long.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (count == limit) return text.substr(0, i);
      ++count;
    }
  }
  return text;
}

// The current time (UTC) as a file time.
int64_t NowFileTime() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return (std::chrono::duration_cast<std::chrono::seconds>(since).count() + 11644473600LL) * 10000000LL +
         (std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() % 1000000000LL) / 100;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += ',';
    out += part;
  }
  return out;
}

}  // namespace

// Always throws, so the checks that call it need no return of their own, and the code after them
// can rely on what was checked.
void Refuse(const std::string& origin, const std::string& message, JXDBResult code) {
  throw CIBPPExtensionException(origin, message, code);
}

// Packs the time as decimal digits, year first, so that packed values compare in time order.
// 2004-05-06 07:08:09.010, a Thursday (4), becomes 200405060708090104. The range checks keep each
// part within its digits, since a larger one would spill into the part before it; the biggest
// result has 18 digits and fits an int64_t.
std::optional<int64_t> PackMediaTime(const SYSTEMTIME& t) {
  if (t.wYear > 9999 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 || t.wDay > 31 || t.wHour > 23 ||
      t.wMinute > 59 || t.wSecond > 59 || t.wMilliseconds > 999 || t.wDayOfWeek > 6)
    return std::nullopt;
  int64_t v = t.wYear;
  v = v * 100 + t.wMonth;
  v = v * 100 + t.wDay;
  v = v * 100 + t.wHour;
  v = v * 100 + t.wMinute;
  v = v * 100 + t.wSecond;
  v = v * 1000 + t.wMilliseconds;
  return v * 10 + t.wDayOfWeek;
}

// Work that was executed but not committed is committed here, not rolled back. A database
// exception is traced and held back, because one leaving a destructor would end the program. The
// statement goes before the transaction it was made on.
CWrite::~CWrite() {
  if (m_transaction && m_transaction->Started()) {
    try {
      m_transaction->Commit();
    } catch (const client::Exception& e) {
      if (TraceWanted(kTraceErrors))
        Trace(kTraceErrors, std::string("CWrite::~CWrite() execption while commit! %s") + e.Origin() + " :\n" +
                                e.ErrorMessage());
    }
  }
  m_statement.reset();
  m_transaction.reset();
}

// The new object is handed out with one reference counted for the caller. On failure *write is
// left as it was.
JXDBResult CreateWrite(IJXDBWrite** write) {
  if (!write) return kJxdbInvalidArgument;
  CWrite* made = new (std::nothrow) CWrite();
  if (!made) return kJxdbOutOfMemory;
  made->AddRef();
  *write = made;
  return kJxdbOk;
}

void CWrite::EnsureTransaction() {
  client::Database& db = CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
  // The connection is looked up for the calling thread each time, and a different one means a new
  // transaction. The statement refers to both the database and the transaction, so it is dropped
  // first and made again below. It can also be missing on its own, when Commit stopped between
  // dropping and remaking it.
  if (m_database != &db || !m_transaction || !m_transaction->Started()) {
    // The connection was ended or replaced (the exception handler's choice):
    // what was held on the old one is gone with it.
    m_statement.reset();
    m_transaction.reset();
    m_database = &db;
    m_transaction = std::make_unique<client::Transaction>(db, client::Access::Write, client::Isolation::Concurrency,
                                                          client::LockWait::NoWait);
    m_transaction->Start();
  }
  if (!m_statement) m_statement = std::make_unique<client::Statement>(db, *m_transaction);
}

// Needs the statement that EnsureTransaction provides. The text is noted in m_sent before it is
// sent, so a statement that fails is listed too. All queries share this one statement: a caller
// must fetch what it needs before the next Run.
void CWrite::Run(const std::string& text, const SqlValues& values) {
  if (TraceWanted(kTraceDetails)) Trace(kTraceDetails, "CWrite :  " + text);
  m_sent.push_back(text);
  m_statement->Prepare(text);
  BindValues(*m_statement, values);
  m_statement->Execute();
}

// EnsureTransaction is called inside the lambda, so every pass over it checks the connection
// afresh. Nothing is committed here. The values are dropped whatever the result, and Reset keeps
// the file's id for GetFileID.
JXDBResult CWrite::Execute() {
  m_sent.clear();
  JXDBResult result = RunWithRetry([this] {
    EnsureTransaction();
    Execute_intern();
    return kJxdbOk;
  });
  Reset();
  return result;
}

JXDBResult CWrite::ExecuteToAllMatchingFiles(IJXDBCondition* condition) {
  // A null condition also fails the cast. This return comes before Reset, so the collected values
  // are still there for another call.
  auto* cnd = dynamic_cast<CBaseCondition*>(condition);
  if (!cnd) return kJxdbInvalidArgument;
  m_sent.clear();
  cnd->Prepare();
  JXDBResult result = RunWithRetry([this, cnd] {
    EnsureTransaction();
    ExecuteToAllMatchingFiles_intern(*cnd);
    return kJxdbOk;
  });
  Reset();
  return result;
}

JXDBResult CWrite::Commit() {
  // Before the first execution there is no transaction and so nothing to commit.
  if (!m_transaction) return 3;
  return RunWithRetry([this] {
    EnsureTransaction();
    // The statement is bound to the transaction being ended, so it goes first. The transaction is
    // started again at once, and a fresh statement makes the object ready for the next Execute.
    m_statement.reset();
    m_transaction->Commit();
    m_transaction->Start();
    m_statement = std::make_unique<client::Statement>(*m_database, *m_transaction);
    return kJxdbOk;
  });
}

// Reports the id that Reset saved from the last run. After a run over a condition there is
// normally none and the call fails. A null id merely asks whether there is one.
JXDBResult CWrite::GetFileID(int32_t* id) {
  if (!m_resultId) return kJxdbFailed;
  if (id) *id = *m_resultId;
  return kJxdbOk;
}

// Writes the volume part of a WHERE clause and appends its values. The marks are matched by
// position, so the caller must already have added the values for all marks that stand before this
// text.
std::string VolumeCondition(uint32_t location, std::optional<uint32_t> serial, const std::string* drive,
                                   SqlValues& values) {
  if (location < 1 || location > 4) Refuse("CDBFileInfo::GetFileID", "unexpected Locationtype!");
  values.emplace_back(static_cast<int64_t>(location));
  if (location == 4) {
    // IS NULL has no mark, so here only the location is added to the values.
    if (!drive) return " C_Location=? AND C_Drive IS NULL";
    values.emplace_back(*drive);
    return " C_Location=? AND C_Drive=?";
  }
  // The serial is compared as a signed 32-bit number: 0xFFFFFFFE is looked up as -2.
  values.emplace_back(static_cast<int64_t>(static_cast<int32_t>(serial.value_or(0))));
  return " C_Location=? AND C_VolumeSerial=?";
}

void CWrite::Execute_intern() {
  Values& v = m_v;
  if (v.backupSwitch != 0) v.fileFlagsSet = v.fileFlagsSet.value_or(0) | kFileFlagBackupCopy;
  // With an id the row is taken as given: path, volume and extension are neither needed nor
  // checked.
  if (v.fileId) {
    CreateOrFindById();
    CheckBackupInformation();
    UpdateFileRow();
    WriteInformation();
    return;
  }
  // If one of the three parts is missing, all three are taken from the path, replacing those that
  // were set.
  if (!v.hasDrive || !v.hasDirectory || !v.hasFileName) {
    if (v.path.empty()) Refuse(kOrigin, "no valid path!");
    std::string root = CVolumeManager::Instance().GetDriveRoot(v.path.c_str());
    if (root.empty()) root = "/";
    size_t slash = v.path.rfind('/');
    // The root's closing slash becomes the folder's opening one. "/media/disc/Rock/a.mp3" with the
    // root "/media/disc/" (12 characters) takes 6 characters from position 11: the folder is
    // "/Rock/" and the name "a.mp3".
    std::string rest = v.path.substr(root.size() - 1, slash + 1 - (root.size() - 1));
    v.drive = root;
    v.directory = rest.empty() ? std::string("/") : rest;
    v.fileName = v.path.substr(slash + 1);
    v.hasDrive = v.hasDirectory = v.hasFileName = true;
  }
  // A name needs at least one character after its last dot; both "song" and "song." are refused.
  size_t dot = v.fileName.rfind('.');
  if (dot == std::string::npos || dot + 1 == v.fileName.size())
    Refuse("CWrite::Execute_intern - no extension: ", v.path.empty() ? v.fileName : v.path);

  bool incomplete = !v.hasVolumeName || !v.hasFileSystem || !v.location || !v.serial || !v.lastWrite ||
                    !v.directoryType;
  // The disk is asked only when something is missing, the directory type is unset or 0, and the
  // location is unset or one of the three local kinds. A network location given by the caller is
  // therefore taken without looking.
  if (incomplete && (!v.directoryType || *v.directoryType == 0) &&
      !(v.location && (*v.location < 1 || *v.location > 3))) {
    // The drive ends with a slash and the folder begins with one, so one of them is cut:
    // "/media/disc/" + "Rock/" + "a.mp3".
    std::string full = v.path.empty() ? v.drive + v.directory.substr(1) + v.fileName : v.path;
    struct stat st {};
    if (::stat(full.c_str(), &st) == 0) {
      // A time or size the caller gave wins over the one on disk. Directory type and location are
      // overwritten with what was found, and so are the volume's name, file system and serial if
      // they can be read.
      if (!v.lastWrite) v.lastWrite = FileTimeOf(st.st_mtim);
      if (!v.filesize) {
        v.filesize = static_cast<int64_t>(st.st_size);
        m_fac |= kFacFilesize;
      }
      v.directoryType = 0;
      std::array<char, 64> name{}, fs{};
      uint32_t serial = 0;
      CVolumeManager& volumes = CVolumeManager::Instance();
      if (volumes.GetVolumeInfo(v.drive.c_str(), name.data(), name.size(), &serial, nullptr, nullptr, fs.data(),
                                fs.size())) {
        v.volumeName = name.data();
        v.fileSystemName = fs.data();
        v.serial = serial;
        v.hasVolumeName = v.hasFileSystem = true;
      }
      v.location = static_cast<uint32_t>(volumes.GetLocation(v.drive.c_str()));
    } else if ((errno == ENOENT || errno == ENOTDIR) && v.directoryType && v.location && v.serial) {
      SqlValues values{v.fileName, v.directory, static_cast<int64_t>(*v.directoryType)};
      std::string volume = VolumeCondition(*v.location, v.serial, &v.drive, values);
      Run("UPDATE T_Files SET C_FileFlags=bin_or(C_FileFlags,8) WHERE C_RefFilenameID=(SELECT C_FileNameID FROM "
          "T_Filename WHERE C_Filename=?) AND C_RefDirectoryID IN (SELECT C_DirectoryID FROM T_Directory JOIN "
          "T_Volume ON C_VolumeID=C_RefVolumeID WHERE C_Directory=? AND C_DirectoryType=? AND" +
              volume + ")",
          values);
    }
  }
  // GetNetworkName needs the local root, so the swap comes after all use of v.drive as a path.
  // From here on v.drive holds the share's name, which VolumeCondition compares with C_Drive.
  if (v.location && *v.location == 4) {
    std::array<char, 260> unc{};
    if (!CVolumeManager::Instance().GetNetworkName(v.drive.c_str(), unc.data(), unc.size()))
      Refuse(kOrigin, "could not get UNC path for drive");
    v.drive = unc.data();
  }
  // CreateOrFindByPath reads location, serial and directory type without testing them, so each
  // must be set by now, by the caller or by the look at the disk.
  if (!v.hasVolumeName) Refuse(kOrigin, "missing volume name");
  if (!v.hasFileSystem) Refuse(kOrigin, "missing filesystem name");
  if (!v.location || *v.location == 0) Refuse(kOrigin, "missing location id");
  if (!v.serial) Refuse(kOrigin, "missing volume nr");
  if (!v.directoryType) Refuse(kOrigin, "missing directory type");
  // The order matters: this call sets v.fileId, m_changed and the two exists marks, and the three
  // steps after it work from them.
  CreateOrFindByPath();
  CheckBackupInformation();
  UpdateFileRow();
  WriteInformation();
}

void CWrite::FindInformationRows() {
  m_visualExists = m_streamExists = false;
  // Saves a query when neither table will be written; WriteInformation then does not look at the
  // marks.
  if (!m_v.visualPending && !m_v.streamPending) return;
  // RDB$DATABASE has exactly one row, so both counts come back in a single fetch.
  Run("SELECT (SELECT COUNT(*) FROM T_VisualInfo WHERE C_RefFileID=?),(SELECT COUNT(*) FROM T_StreamInfo WHERE "
      "C_RefFileID=?) FROM RDB$DATABASE",
      {static_cast<int64_t>(*m_v.fileId), static_cast<int64_t>(*m_v.fileId)});
  if (m_statement->Fetch()) {
    m_visualExists = m_statement->GetInt(1).value_or(0) > 0;
    m_streamExists = m_statement->GetInt(2).value_or(0) > 0;
  }
  m_statement->Close();
}

// The counterpart of CreateOrFindByPath for a known id: it inserts nothing and only compares
// times, looks up the information rows and writes the folder's flags. The file counts as changed
// when the stored time is null or differs, in either direction.
void CWrite::CreateOrFindById() {
  m_changed = false;
  if (m_v.lastWrite && *m_v.lastWrite != 0) {
    Run("SELECT C_LastWriteTime FROM T_Files WHERE C_FileID=?", {static_cast<int64_t>(*m_v.fileId)});
    if (m_statement->Fetch()) {
      std::optional<int64_t> stored = m_statement->GetInt(1);
      m_changed = !stored || *stored != *m_v.lastWrite;
    }
    m_statement->Close();
  }
  // The rows are looked up even without a last write time, so that an
  // existing picture or stream row is updated rather than inserted twice.
  FindInformationRows();
  WriteDirFlags(" WHERE C_DirectoryID=(SELECT C_RefDirectoryID FROM T_Files WHERE C_FileID=?)",
                {static_cast<int64_t>(*m_v.fileId)});
}

void CWrite::CreateOrFindByPath() {
  Values& v = m_v;
  m_changed = false;
  SqlValues values{v.directory, v.fileName, static_cast<int64_t>(static_cast<int32_t>(*v.directoryType))};
  std::string volume = VolumeCondition(*v.location, v.serial, &v.drive, values);
  // One query tells three cases apart: no row means the folder is unknown, a row with a null
  // C_FileID means the folder is known but not the file, and otherwise both exist. The LEFT JOIN
  // keeps the folder's row in the second case.
  Run("SELECT C_DirectoryID,C_DirectoryFlags,C_FileID,C_LastWriteTime FROM T_Volume JOIN T_Directory ON "
      "(C_VolumeID=C_RefVolumeID AND C_Directory=?) LEFT JOIN T_Files ON (C_RefDirectoryID=C_DirectoryID AND "
      "C_RefFilenameID=(SELECT C_FileNameID FROM T_Filename WHERE C_Filename=?)) WHERE C_DirectoryType=? AND" +
          volume,
      values);
  std::optional<int64_t> dirId, fileId, stored;
  int64_t dirFlags = 0;
  if (m_statement->Fetch()) {
    dirId = m_statement->GetInt(1);
    dirFlags = m_statement->GetInt(2).value_or(0);
    fileId = m_statement->GetInt(3);
    stored = m_statement->GetInt(4);
  }
  m_statement->Close();
  // Checked before anything is inserted or changed by this method, and also for files already
  // entered. The separate result code lets a caller tell an excluded folder from a failure.
  if (dirId && (dirFlags & kDirFlagExcluded))
    Refuse("CDBDirectory::Commit", "parent directory is excluded from DB!", kJxdbParentExcluded);
  // With either time missing, m_changed stays false and the earlier FAC flags are kept.
  if (fileId) {
    if (stored && v.lastWrite) {
      m_changed = *stored != *v.lastWrite;
      if (*stored > *v.lastWrite && TraceWanted(kTraceDetails))
        Trace(kTraceDetails, "JXDBA tries to write on older date than still in DB\n");
    }
    v.fileId = static_cast<int32_t>(*fileId);
    FindInformationRows();
    WriteDirFlags(" WHERE C_DirectoryID=?", {*dirId});
    return;
  }
  if (!dirId) {
    // The folder and its missing parents are entered top down, each linked to
    // its parent; the flags to set and clear go with the folder's row.
    CDBDirectory directory(v.directory, *v.directoryType, v.drive, v.volumeName, v.fileSystemName, *v.serial,
                           *v.location, *m_statement);
    if (v.dirFlagsSet) directory.SetDirectoryFlags(*v.dirFlagsSet);
    if (v.dirFlagsClear) directory.ClearDirectoryFlags(*v.dirFlagsClear);
    directory.CommitWithStatement(*m_statement);
    int32_t made = -1;
    if (directory.GetDirectoryID(&made) < 0 || made < 0) Refuse("CWrite::CreateOrFind", "could not insert dir!");
    dirId = made;
  } else {
    WriteDirFlags(" WHERE C_DirectoryID=?", {*dirId});
  }
  SqlValues insert{v.fileName, *dirId};
  // The time's mark and its value come and go together; without a time the text holds a plain null
  // and no value is added.
  std::string lastWrite = "null";
  if (v.lastWrite) {
    insert.emplace_back(*v.lastWrite);
    lastWrite = "?";
  }
  Run("INSERT INTO T_Files(C_FileID,C_RefFilenameID,C_RefDirectoryID,C_LastWriteTime,C_FACFlags) VALUES((SELECT "
      "GEN_ID(G_PrimFileID,1) FROM RDB$DATABASE),(SELECT result FROM SP_GET_FILENAMEID2(?)),?," +
          lastWrite + ",0) RETURNING C_FileID",
      insert);
  std::optional<int64_t> made;
  if (m_statement->Fetch()) made = m_statement->GetInt(1);
  m_statement->Close();
  if (!made) Refuse("CWrite::CreateOrFind", "no FileID after insertion!");
  v.fileId = static_cast<int32_t>(*made);
  // A new row counts as changed, so UpdateFileRow replaces the 0 inserted as C_FACFlags with the
  // flags of this write.
  m_changed = true;
}

// Needs v.fileId, so it runs after the row was found or created. Linking to an original comes
// first and setting the backup time second, so with both requested the current time is the one
// that stays.
void CWrite::CheckBackupInformation() {
  Values& v = m_v;
  if (!v.fileId) return;
  const int64_t id = *v.fileId;
  if (v.backupOf) {
    // The file written is a backup copy of the original: the original's
    // folder is entered when it is new, and the procedure links the two.
    const int64_t backupTime = v.backupSwitch != 0 ? 0 : NowFileTime();
    const std::string original = *v.backupOf;
    const size_t slash = original.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : original.substr(0, slash + 1);
    const std::string name = original.substr(slash == std::string::npos ? 0 : slash + 1);
    CDBDirectory directory(folder);
    int32_t dirId = -1;
    // When the original's folder gives no id, the link is left out without an error. An original
    // that can't be found on disk ends the write, because its last write time goes into the link.
    if (directory.GetDirectoryID_insert(&dirId, *m_statement) >= 0 && dirId >= 0) {
      struct stat st {};
      if (::stat(original.c_str(), &st) != 0) Refuse(kOrigin, "could not find original file for backupinfo!");
      Run("EXECUTE PROCEDURE SP_SET_BACKUP_OF(?,?,?,?,?)",
          {id, name, static_cast<int64_t>(dirId), FileTimeOf(st.st_mtim), backupTime});
      m_statement->Close();
      v.backupOf.reset();
      // The procedure may have copied the original's information rows here.
      FindInformationRows();
    }
  }
  if (v.touchBackup) {
    const int64_t now = NowFileTime();
    // Counted after the procedure above has run, so that a row made there is updated. A row
    // inserted here names the file itself, by its own name and folder ids.
    Run("SELECT COUNT(*) FROM T_BackupInfo WHERE C_RefFileID=?", {id});
    const bool exists = m_statement->Fetch() && m_statement->GetInt(1).value_or(0) > 0;
    m_statement->Close();
    if (exists)
      Run("UPDATE T_BackupInfo SET C_BackupTime=? WHERE C_RefFileID=?", {now, id});
    else
      Run("INSERT INTO T_BackupInfo (C_RefFileID,C_BackupTime,C_FilenameID,C_DirectoryID) VALUES(?,?,(SELECT "
          "C_RefFilenameID FROM T_Files WHERE C_FileID=?),(SELECT C_RefDirectoryID FROM T_Files WHERE C_FileID=?))",
          {id, now, id, id});
    v.touchBackup = false;
    v.backupSwitch = 0;
  }
}

// Nests the changes in one expression, setting first and clearing second, so a bit in both masks
// ends up clear. With flags 1, set 6 and clear 2 the result is 7 without 2, which is 5.
void CWrite::WriteDirFlags(const std::string& where, const SqlValues& whereValues) {
  const Values& v = m_v;
  if (!v.dirFlagsSet && !v.dirFlagsClear) return;
  SqlValues values;
  std::string expr = "C_DirectoryFlags";
  if (v.dirFlagsSet) {
    expr = "bin_or(" + expr + ",?)";
    values.emplace_back(static_cast<int64_t>(static_cast<int32_t>(*v.dirFlagsSet)));
  }
  if (v.dirFlagsClear) {
    expr = "bin_and(" + expr + ",?)";
    values.emplace_back(static_cast<int64_t>(static_cast<int32_t>(~*v.dirFlagsClear)));
  }
  // The values of the WHERE text come last because its marks follow those of the SET part.
  values.insert(values.end(), whereValues.begin(), whereValues.end());
  Run("UPDATE T_Directory SET C_DirectoryFlags=" + expr + where, values);
}

// Builds the assignments that make sense for one file as well as for many, and serves both kinds
// of update. Each mark added to parts needs its value added in the same order, since they are
// matched by position only.
void CWrite::SharedAssignments(std::vector<std::string>& parts, SqlValues& values) const {
  const Values& v = m_v;
  if (v.usage) {
    // Added to the stored counter by the server, whereas the other columns here are given new
    // values or bits.
    parts.emplace_back("C_UsageCounter=C_UsageCounter+?");
    values.emplace_back(static_cast<int64_t>(*v.usage));
  }
  if (v.rating) {
    parts.emplace_back("C_UserRating=?");
    values.emplace_back(static_cast<int64_t>(*v.rating));
  } else if (v.ratingGiven) {
    // A null passed to SetUserRating arrives here and empties the column; a rating that was never
    // set leaves it untouched.
    parts.emplace_back("C_UserRating=null");
  }
  if (v.fileFlagsSet || v.fileFlagsClear) {
    std::string expr = "C_FileFlags";
    if (v.fileFlagsSet) {
      expr = "bin_or(" + expr + ",?)";
      values.emplace_back(static_cast<int64_t>(static_cast<int32_t>(*v.fileFlagsSet)));
    }
    if (v.fileFlagsClear) {
      expr = "bin_and(" + expr + ",?)";
      values.emplace_back(static_cast<int64_t>(static_cast<int32_t>(~*v.fileFlagsClear)));
    }
    parts.emplace_back("C_FileFlags=" + expr);
  }
  // For genre, artist and album the text is not stored in the file's row. A procedure turns it
  // into an id, within the same UPDATE.
  auto named = [&](const std::optional<std::string>& value, const char* assignment) {
    if (!value) return;
    parts.emplace_back(assignment);
    values.emplace_back(*value);
  };
  named(v.genre, "C_RefGenreID=(SELECT RESULT FROM SP_GET_GENREID(CAST(? AS VARCHAR(252))))");
  named(v.artist, "C_RefArtistID=(SELECT RESULT FROM SP_GET_ARTISTID(CAST(? AS VARCHAR(252))))");
  named(v.album, "C_RefAlbumID=(SELECT RESULT FROM SP_GET_ALBUMID(CAST(? AS VARCHAR(252))))");
  auto pooled = [&](const auto& value, const char* column, const char* result, const char* procedure) {
    if (!value) return;
    // The name's mark stands before the group's, so its value goes first. A missing group is
    // written as a plain null and adds no value.
    values.emplace_back(value->first);
    std::string group = "null";
    if (value->second) {
      values.emplace_back(*value->second);
      group = "CAST(? AS VARCHAR(128))";
    }
    parts.emplace_back(std::string(column) + "=(SELECT " + result + " FROM " + procedure + "(CAST(? AS VARCHAR(128))," +
                       group + "))");
  };
  pooled(v.instrument, "C_RefSPInstrID", "LocInstrID", "SP_GET_SPINSTRID");
  pooled(v.style, "C_RefSPStyleID", "LocStyleID", "SP_GET_SPSTYLEID");
  if (v.mediaTime) {
    parts.emplace_back("C_MediaCreationTm=?");
    values.emplace_back(*v.mediaTime);
  } else if (v.mediaTimeCleared) {
    parts.emplace_back("C_MediaCreationTm=null");
  }
  named(v.comment, "C_Comment=?");
}

// Expects v.fileId to be set. Columns whose values were not given don't appear in the statement
// and so keep what they hold.
void CWrite::UpdateFileRow() {
  const Values& v = m_v;
  std::vector<std::string> parts;
  SqlValues values;
  auto number = [&](const std::optional<int64_t>& value, const char* assignment) {
    if (!value) return;
    parts.emplace_back(assignment);
    values.emplace_back(*value);
  };
  number(v.lastWrite, "C_LastWriteTime=?");
  number(v.creation, "C_CreationTime=?");
  number(v.filesize, "C_Filesize=?");
  if (v.title) {
    parts.emplace_back("C_Title=?");
    values.emplace_back(*v.title);
  }
  SharedAssignments(parts, values);
  if (v.userSort) {
    parts.emplace_back("C_UserSort=?");
    values.emplace_back(static_cast<int64_t>(*v.userSort));
  }
  // For a changed file the stored flags are replaced, even by 0, since they described the earlier
  // content; otherwise the new bits are added. With 5 stored and m_fac 2, a changed file gets 2
  // and an unchanged one 7.
  if (m_changed) {
    parts.emplace_back("C_FACFlags=?");
    values.emplace_back(static_cast<int64_t>(static_cast<int32_t>(m_fac)));
  } else if (m_fac != 0) {
    parts.emplace_back("C_FACFlags=bin_or(C_FACFlags,?)");
    values.emplace_back(static_cast<int64_t>(static_cast<int32_t>(m_fac)));
  }
  if (v.track) {
    parts.emplace_back("C_TrackNr=?");
    values.emplace_back(static_cast<int64_t>(*v.track));
  }
  // A source given by the caller wins. Without one, setting any of the descriptive fields listed
  // below resets the source to 0, while a rating, a usage count or flags alone leave it as it is.
  if (v.metaSource) {
    parts.emplace_back("C_MetaDataSource=?");
    values.emplace_back(static_cast<int64_t>(*v.metaSource));
  } else if (v.title || v.artist || v.album || v.comment || v.track || v.genre || v.mediaTime ||
             v.mediaTimeCleared) {
    parts.emplace_back("C_MetaDataSource=0");
  }
  // An empty assignment list is a syntax error to the server: nothing to send.
  if (parts.empty()) return;
  values.emplace_back(static_cast<int64_t>(*v.fileId));
  Run("UPDATE T_Files SET " + Joined(parts) + " WHERE C_FileID=?", values);
}

void CWrite::WriteInformation() {
  const Values& v = m_v;
  const int64_t id = *v.fileId;
  // Writes one information row from the columns given. The file's id is the last value for the
  // UPDATE, where it stands in the WHERE clause, and the first for the INSERT. Whether a row
  // exists comes from FindInformationRows, so that must have run for this file.
  auto write = [&](const char* table, bool exists, const std::vector<std::pair<const char*, SqlValue>>& columns) {
    if (columns.empty()) return;
    SqlValues values;
    std::vector<std::string> parts;
    std::string text;
    if (exists) {
      for (const auto& [name, value] : columns) {
        parts.emplace_back(std::string(name) + "=?");
        values.push_back(value);
      }
      values.emplace_back(id);
      text = std::string("UPDATE ") + table + " SET " + Joined(parts) + " WHERE C_RefFileID=?";
    } else {
      std::string names = "C_RefFileID", marks = "?";
      values.emplace_back(id);
      for (const auto& [name, value] : columns) {
        names += std::string(",") + name;
        marks += ",?";
        values.push_back(value);
      }
      text = std::string("INSERT INTO ") + table + "(" + names + ") VALUES (" + marks + ")";
    }
    Run(text, values);
  };
  if (v.visualPending) {
    std::vector<std::pair<const char*, SqlValue>> columns;
    if (v.hRes) columns.emplace_back("C_HRes", static_cast<int64_t>(*v.hRes));
    if (v.vRes) columns.emplace_back("C_VRes", static_cast<int64_t>(*v.vRes));
    if (v.aspect) columns.emplace_back("C_AspectRatio", *v.aspect);
    write("T_VisualInfo", m_visualExists, columns);
  }
  if (v.streamPending) {
    std::vector<std::pair<const char*, SqlValue>> columns;
    if (v.streamlen) columns.emplace_back("C_Streamlen", *v.streamlen);
    if (v.bitrate) columns.emplace_back("C_Bitrate", *v.bitrate);
    if (v.bitrateType) columns.emplace_back("C_BitrateType", static_cast<int64_t>(*v.bitrateType));
    if (v.streamStart) columns.emplace_back("C_StreamStart", *v.streamStart);
    if (v.streamEnd) columns.emplace_back("C_StreamEnd", *v.streamEnd);
    if (v.tempo) columns.emplace_back("C_Tempo", *v.tempo);
    if (v.loudness) columns.emplace_back("C_AutoLoudness", *v.loudness);
    if (v.inMarker) columns.emplace_back("C_InMarker", *v.inMarker);
    if (v.outMarker) columns.emplace_back("C_OutMarker", *v.outMarker);
    write("T_StreamInfo", m_streamExists, columns);
  }
  if (v.hardLinkBase) {
    // The base is named by its folder on its volume and its name.
    const DBPathInfo base = DescribePath(*v.hardLinkBase);
    Run("EXECUTE PROCEDURE SP_LINK_HARD(?,?,?)", {base.localDir, base.fileName, id});
  }
}

void CWrite::ExecuteToAllMatchingFiles_intern(CBaseCondition& condition) {
  // These columns belong to a single file, and one value for all matching files would be wrong.
  // The call is refused before anything is sent.
  const Values& v = m_v;
  if (v.lastWrite || v.creation || v.filesize || v.title || v.userSort || v.track)
    Refuse("CWrite::ExecuteToAllMatchingFiles", "file individual column!");
  std::vector<std::string> parts;
  SqlValues values;
  SharedAssignments(parts, values);
  // Tested before the FAC flags are added, so flags alone don't count as something to set.
  if (parts.empty()) Refuse("CWrite::ExecuteToAllMatchingFiles", "nothing to set!");
  if (m_fac != 0) {
    parts.emplace_back("C_FACFlags=bin_or(C_FACFlags,?)");
    values.emplace_back(static_cast<int64_t>(static_cast<int32_t>(m_fac)));
  }
  std::ostringstream where;
  // Called after the SET values are complete: the condition appends its own to the same list, and
  // its marks stand last in the statement.
  condition.WriteFrom(where, nullptr, values);
  Run("UPDATE T_Files SET " + Joined(parts) + " WHERE " + where.str(), values);
}

// The id must be saved before m_v is replaced, or GetFileID would have nothing to report.
// m_reserved is not part of Values and outlives the reset.
void CWrite::Reset() {
  m_resultId = m_v.fileId;
  m_v = Values{};
  m_fac = 0;
  m_visualExists = m_streamExists = m_changed = false;
}

// The setters only keep their values; nothing reaches the database before Execute.
JXDBResult CWrite::SetFileID(const int32_t* id) {
  // A null id makes Execute go by path again.
  if (id) m_v.fileId = *id;
  else m_v.fileId.reset();
  return kJxdbOk;
}
JXDBResult CWrite::SetPath(const char* path) {
  m_v.path = path ? path : "";
  return kJxdbOk;
}
JXDBResult CWrite::SetFileName(const char* name) {
  m_v.fileName = name ? name : "";
  // An empty name counts as given, a null one as missing. When the file name, folder or drive is
  // missing, Execute takes all three from the path.
  m_v.hasFileName = name != nullptr;
  return kJxdbOk;
}
JXDBResult CWrite::SetDirectory(const char* directory) {
  m_v.directory = directory ? directory : "";
  m_v.hasDirectory = directory != nullptr;
  return kJxdbOk;
}
JXDBResult CWrite::SetDrive(const char* drive) {
  m_v.drive = drive ? drive : "";
  m_v.hasDrive = drive != nullptr;
  return kJxdbOk;
}
JXDBResult CWrite::SetVolumeSerial(uint32_t serial) {
  m_v.serial = serial;
  return kJxdbOk;
}
JXDBResult CWrite::SetLocation(uint32_t location) {
  if (location < 1 || location > 4) {
    // The 0 is kept on purpose of the later check: a write by path then stops with "missing
    // location id" instead of using an earlier location.
    m_v.location = 0;
    return kJxdbInvalidArgument;
  }
  m_v.location = location;
  return kJxdbOk;
}
JXDBResult CWrite::SetDirectoryType(uint32_t type) {
  m_v.directoryType = type;
  return kJxdbOk;
}
JXDBResult CWrite::SetVolumeName(const char* name) {
  m_v.volumeName = name ? name : "";
  m_v.hasVolumeName = name != nullptr;
  return kJxdbOk;
}
JXDBResult CWrite::SetFilesystemName(const char* name) {
  m_v.fileSystemName = name ? name : "";
  m_v.hasFileSystem = name != nullptr;
  return kJxdbOk;
}
JXDBResult CWrite::SetDirectoryFlags(uint32_t mask) {
  m_v.dirFlagsSet = mask;
  return kJxdbOk;
}
JXDBResult CWrite::ClearDirectoryFlags(uint32_t mask) {
  m_v.dirFlagsClear = mask;
  return kJxdbOk;
}
JXDBResult CWrite::SetFilesize(uint32_t low, uint32_t high) {
  // Widened before the shift, which would be undefined on 32 bits: high 1 and low 5 give
  // 4294967301.
  m_v.filesize = static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
  m_fac |= kFacFilesize;
  return kJxdbOk;
}
JXDBResult CWrite::SetLastWriteTime(const int64_t* fileTime) {
  // A null leaves an earlier time standing. Unlike the creation time, this one sets no FAC flag;
  // it is what decides whether the file counts as changed.
  if (fileTime) m_v.lastWrite = *fileTime;
  return kJxdbOk;
}
JXDBResult CWrite::SetCreationTime(const int64_t* fileTime) {
  if (!fileTime) return kJxdbOk;
  m_v.creation = *fileTime;
  m_fac |= kFacCreationTime;
  return kJxdbOk;
}
JXDBResult CWrite::SetUserSort(int32_t sort) {
  m_v.userSort = sort;
  return kJxdbOk;
}
static JXDBResult SetText(std::optional<std::string>& slot, const char* text, uint32_t& fac, uint32_t bit) {
  // A null is reported as failed and keeps the text set before. An empty string is a value and
  // will be written.
  if (!text) return kJxdbFailed;
  slot = text;
  fac |= bit;
  return kJxdbOk;
}
JXDBResult CWrite::SetArtist(const char* text) { return SetText(m_v.artist, text, m_fac, kFacArtist); }
JXDBResult CWrite::SetAlbum(const char* text) { return SetText(m_v.album, text, m_fac, kFacAlbum); }
JXDBResult CWrite::SetGenre(const char* text) { return SetText(m_v.genre, text, m_fac, kFacGenre); }
JXDBResult CWrite::SetTitle(const char* text) { return SetText(m_v.title, text, m_fac, kFacTitle); }
JXDBResult CWrite::SetComment(const char* text) {
  // Here a null also takes back a comment set before, together with its flag, so the stored
  // comment stays untouched.
  if (!text) {
    m_v.comment.reset();
    m_fac &= ~kFacComment;
    return kJxdbFailed;
  }
  // Bound as it stands: apostrophes stay single, and the cut falls between
  // characters.
  m_v.comment = FirstCharacters(text, kMaxCommentChars);
  m_fac |= kFacComment;
  return kJxdbOk;
}
JXDBResult CWrite::SetTrackNr(uint16_t track) {
  m_v.track = track;
  m_fac |= kFacTrackNr;
  return kJxdbOk;
}
JXDBResult CWrite::AddUsageCount(int32_t increment) {
  // Replaces an increment set earlier; two calls before one Execute don't add up.
  m_v.usage = increment;
  return kJxdbOk;
}
JXDBResult CWrite::SetMediaCreationTime(const SYSTEMTIME* time) {
  // A null asks for the column to be emptied, while a time out of range is refused and changes
  // nothing.
  if (!time) {
    m_v.mediaTime.reset();
    m_v.mediaTimeCleared = true;
    return kJxdbOk;
  }
  std::optional<int64_t> packed = PackMediaTime(*time);
  if (!packed) return kJxdbInvalidArgument;
  m_v.mediaTime = packed;
  m_v.mediaTimeCleared = false;
  m_fac |= kFacMediaTime;
  return kJxdbOk;
}
JXDBResult CWrite::SetUserRating(const uint8_t* rating) {
  // Remembers that the call was made, which is how an explicit null differs from no call at all.
  m_v.ratingGiven = true;
  if (rating) m_v.rating = static_cast<int16_t>(*rating);
  else m_v.rating.reset();
  return kJxdbOk;
}
JXDBResult CWrite::SetMetaDataSource(int32_t source) {
  m_v.metaSource = source;
  return kJxdbOk;
}
// Each setter made here also marks the stream row as pending, which leads to the lookup and the
// write in T_StreamInfo. The two markers pass 0u because no FAC flag is kept for them.
#define JX_STREAM_SETTER(Name, field, Type, bit) \
  JXDBResult CWrite::Name(Type value) {         \
    m_v.field = value;                          \
    m_fac |= (bit);                             \
    m_v.streamPending = true;                   \
    return kJxdbOk;                             \
  }
JX_STREAM_SETTER(SetStreamlen, streamlen, int64_t, kFacStreamlen)
JX_STREAM_SETTER(SetTempo, tempo, float, kFacTempo)
JX_STREAM_SETTER(SetAutoLoudness, loudness, float, kFacAutoLoudness)
JX_STREAM_SETTER(SetStreamStart, streamStart, int64_t, kFacStreamStart)
JX_STREAM_SETTER(SetStreamEnd, streamEnd, int64_t, kFacStreamEnd)
JX_STREAM_SETTER(SetInMarker, inMarker, int64_t, 0u)
JX_STREAM_SETTER(SetOutMarker, outMarker, int64_t, 0u)
JX_STREAM_SETTER(SetBitrate, bitrate, float, kFacBitrate)
JX_STREAM_SETTER(SetBitrateType, bitrateType, int32_t, kFacBitrateType)
#undef JX_STREAM_SETTER
JXDBResult CWrite::SetSPInstr(const char* instrument, const char* group) {
  if (!instrument) return kJxdbFailed;
  // A null group and an empty one differ: the first becomes null in the statement, the second is
  // bound as an empty text.
  m_v.instrument.emplace(instrument, group ? std::optional<std::string>(group) : std::nullopt);
  m_fac |= kFacSPInstr;
  return kJxdbOk;
}
JXDBResult CWrite::SetSPStyle(const char* style, const char* group) {
  if (!style) return kJxdbFailed;
  m_v.style.emplace(style, group ? std::optional<std::string>(group) : std::nullopt);
  m_fac |= kFacSPStyle;
  return kJxdbOk;
}
JXDBResult CWrite::SetResolution(int32_t horizontal, int32_t vertical) {
  m_v.hRes = horizontal;
  m_v.vRes = vertical;
  m_fac |= kFacResolution;
  // Makes FindInformationRows look for the row and WriteInformation write it; without this mark
  // the values would be ignored.
  m_v.visualPending = true;
  return kJxdbOk;
}
JXDBResult CWrite::SetAspectRatio(float value) {
  m_v.aspect = value;
  m_fac |= kFacAspectRatio;
  m_v.visualPending = true;
  return kJxdbOk;
}
JXDBResult CWrite::ClearFileFlags(uint32_t mask) {
  // File flag masks build up over several calls, while those for directory flags are replaced by
  // the last call. A bit that is both set and cleared ends up clear.
  m_v.fileFlagsClear = m_v.fileFlagsClear.value_or(0) | mask;
  return kJxdbOk;
}
JXDBResult CWrite::SetFileFlags(uint32_t mask) {
  m_v.fileFlagsSet = m_v.fileFlagsSet.value_or(0) | mask;
  return kJxdbOk;
}
JXDBResult CWrite::AddFACFlags(uint32_t mask) {
  // Adds to the bits the setters record, for values obtained without a setter that has a flag of
  // its own.
  m_fac |= mask;
  return kJxdbOk;
}
JXDBResult CWrite::SetHardLinkBase(const char* basePath) {
  if (basePath && *basePath) m_v.hardLinkBase = basePath;
  else m_v.hardLinkBase.reset();
  return kJxdbOk;
}
JXDBResult CWrite::SetBackupOf(const char* originalPath, int32_t backupSwitch) {
  if (originalPath && *originalPath) m_v.backupOf = originalPath;
  else m_v.backupOf.reset();
  // Kept even without an original: a nonzero switch alone makes Execute mark the file with
  // kFileFlagBackupCopy.
  m_v.backupSwitch = backupSwitch;
  return kJxdbOk;
}
JXDBResult CWrite::TouchBackupTime() {
  m_v.touchBackup = true;
  return kJxdbOk;
}
JXDBResult CWrite::SetReservedValue(int32_t value) {
  m_reserved = value;
  return kJxdbOk;
}

}  // namespace jxdba
