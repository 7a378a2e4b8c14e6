/*
 * Ties one folder of a volume to its row in T_Directory. Both constructors end in Init, which
 * looks the folder up by path and volume and either reads the row or, when there is none, takes
 * flags over from the parent folders and the disk. Setters only collect masks and a time; these
 * reach the database when Commit or CommitWithStatement runs. CommitWithStatement inserts missing
 * parents first, since a new row needs its parent's id. Getters answer from the members, mostly
 * together with m_status, which holds the outcome of the construction or of a failed Commit.
 */
#include "jxdba/directories/DBDirectory.h"

#include "jxdba/connection/Results.h"
#include "jxdba/connection/Trace.h"
#include "jxdba/read/Retry.h"
#include "jxdba/read/SqlValues.h"
#include "jxdba/volumes/VolumeManager.h"
#include "platform/win/Files.h"
#include "platform/win/WinTypes.h"

#include <array>
#include <memory>

namespace jxdba {

namespace {

constexpr const char* kDdCommit = "CDBDirectory::Commit";
constexpr int kDdAttempts = 11;

std::string DdFormatted(const client::Exception& e) { return std::string(e.Origin()) + " :\n" + e.ErrorMessage(); }

// The values are bound to the question marks in order, so both must be built in the same sequence.
// Only the text with its question marks is traced, not the values.
void DdRun(client::Statement& st, const char* who, const std::string& text, const SqlValues& values) {
  if (TraceWanted(kTraceDetails)) Trace(kTraceDetails, std::string(who) + text);
  st.Prepare(text);
  BindValues(st, values);
  st.Execute();
}

// Counts UTF-8 characters by skipping continuation bytes, whose top bits are 10. "é" is C3 A9: C3
// counts, A9 does not, so two bytes make one character.
size_t DdCharacters(const std::string& text) {
  size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

// "/a/b/" -> "/a/"; the root has none.
std::string DdParentOf(const std::string& directory) {
  // Expects a closing '/'. For "/a/b/" the search starts at index 3, just before that slash, finds
  // the one at 2 and keeps "/a/".
  if (directory.size() <= 1) return std::string();
  size_t slash = directory.rfind('/', directory.size() - 2);
  return slash == std::string::npos ? std::string() : directory.substr(0, slash + 1);
}

// Keeps the 32 bits but reads them as a signed number: 0xFFFFFFFE is stored as -2, and the cast in
// ReadRow turns it back into 0xFFFFFFFE.
int64_t DdSigned(uint32_t value) { return static_cast<int64_t>(static_cast<int32_t>(value)); }

}  // namespace

// Splits a path into volume root and folder. With the root "/mnt/usb/", the path "/mnt/usb/photos"
// becomes the folder "/photos/", and the root itself becomes "/". The folder therefore starts and
// ends with '/', as the parent search and the lookup expect.
CDBDirectory::CDBDirectory(const std::string& path) {
  CVolumeManager& volumes = CVolumeManager::Instance();
  std::string root = volumes.GetDriveRoot(path.c_str());
  if (root.empty()) root = "/";
  std::array<char, kMaxLocalDirChars + 1> name{}, fs{};
  uint32_t serial = 0;
  if (!volumes.GetVolumeInfo(root.c_str(), name.data(), name.size(), &serial, nullptr, nullptr, fs.data(), fs.size()))
    m_status = kJxdbFailed;
  const uint32_t location = static_cast<uint32_t>(volumes.GetLocation(root.c_str()));
  std::string drive = root;
  // On a network volume the network name takes the place of the mount point as m_drive, because
  // LookUp searches such volumes by it. The folder is still cut from the path by the length of the
  // local root.
  if (location == jxdbvlNetworkDrive) {
    std::array<char, 261> unc{};
    if (volumes.GetNetworkName(root.c_str(), unc.data(), unc.size())) drive = unc.data();
    else m_status = kJxdbFailed;
  }
  std::string directory = "/" + (path.size() > root.size() ? path.substr(root.size()) : std::string());
  if (directory.back() != '/') directory += '/';
  // Init sets m_status back to kJxdbOk on each attempt, so a failure of the volume queries is
  // remembered here and put back after it.
  const JXDBResult volumeStatus = m_status;

  client::Database& db = CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
  client::Transaction tr(db, client::Access::Read, client::Isolation::Concurrency, client::LockWait::Wait);
  tr.Start();
  {
    // The inner block destroys the statement before its transaction ends. The transaction only
    // reads, so a rollback is enough to finish it.
    client::Statement st(db, tr);
    Init(directory, 0, drive, name.data(), fs.data(), serial, location, st);
  }
  tr.Rollback();
  if (volumeStatus < 0) m_status = volumeStatus;
}

// Works inside the caller's statement and transaction; the parent objects below are built this
// way. Init closes the statement, so the caller must not have a result open in it.
CDBDirectory::CDBDirectory(const std::string& directory, uint32_t directoryType, const std::string& drive,
                           const std::string& volumeName, const std::string& fileSystemName, uint32_t serial,
                           uint32_t location, client::Statement& st) {
  Init(directory, directoryType, drive, volumeName, fileSystemName, serial, location, st);
}

void CDBDirectory::Init(const std::string& directory, uint32_t directoryType, const std::string& drive,
                        const std::string& volumeName, const std::string& fileSystemName, uint32_t serial,
                        uint32_t location, client::Statement& st) {
  // Each attempt sets the members from the arguments again, because ReadRow may have replaced some
  // of them before an error. m_creationToWrite is left alone. Engine errors use up attempts
  // without a pause, and the last one leaves kJxdbFailed.
  for (int attempt = 0; attempt < kDdAttempts; ++attempt) {
    m_inDatabase = false;
    m_directoryId = -1;
    m_volumeId = -1;
    m_flags = m_setMask = m_clearMask = 0;
    m_parentExcluded = false;
    m_creationRead.reset();
    m_directory = directory;
    m_directoryType = directoryType;
    m_drive = drive;
    m_volumeName = volumeName;
    m_fileSystemName = fileSystemName;
    m_serial = serial;
    m_location = location;
    m_status = kJxdbOk;
    try {
      // The limit is in characters, not bytes, so names with accented letters are not refused
      // early.
      if (DdCharacters(directory) > kMaxLocalDirChars)
        throw CIBPPExtensionException("CDBDirectory::Init", "path-Component too long: " + directory,
                                      kJxdbInvalidArgument);
      if (location < jxdbvlLocalFixedHD || location > jxdbvlNetworkDrive) {
        if (TraceWanted(kTraceNotable))
          Trace(kTraceNotable, "CDBDirectory::Init invalid volume location : " + std::to_string(location));
        return;
      }
      // A stored row wins over the arguments: ReadRow overwrites drive, names, serial and flags
      // with what the database holds.
      if (LookUp(st)) {
        ReadRow(st);
        st.Close();
        return;
      }
      // The statement must be free again, since InheritFromParent uses it to look up the parent.
      st.Close();
      InheritFromParent(st);
      return;
    } catch (const CIBPPExtensionException& e) {
      // The layer's own refusals come out the same however often they are tried.
      if (TraceWanted(kTraceNotable)) Trace(kTraceNotable, "CDBDirectory::ConstructLocalDir " + DdFormatted(e));
      m_status = kJxdbFailed;
      return;
    } catch (const client::Exception& e) {
      if (TraceWanted(kTraceNotable)) Trace(kTraceNotable, "CDBDirectory::ConstructLocalDir " + DdFormatted(e));
      m_status = kJxdbFailed;
      // Closing can fail as well, for instance after a lost connection; that must not keep the
      // next attempt from running.
      try {
        st.Close();
      } catch (const client::Exception&) {
      }
    }
  }
}

// Network volumes are matched by their name, the others by their serial, and both by location as
// well. The values follow the question marks: folder, then drive or serial, then location. On true
// the result stays open, and ReadRow reads from it.
bool CDBDirectory::LookUp(client::Statement& st) {
  SqlValues values{m_directory};
  std::string volume;
  if (m_location == jxdbvlNetworkDrive) {
    values.emplace_back(m_drive);
    volume = "C_Drive=?";
  } else {
    values.emplace_back(DdSigned(m_serial));
    volume = "C_VolumeSerial=?";
  }
  values.emplace_back(static_cast<int64_t>(m_location));
  DdRun(st, "CDBDirectory::Init : ",
        "SELECT D.C_Directory,C_Drive,C_VolumeName,C_VolumeSerial,C_FilesystemName,C_Location,D.C_DirectoryType,"
        "D.C_DirectoryFlags,D.C_DirectoryID,D.C_RefVolumeID,D.C_FolderCreationTm FROM T_Directory D LEFT JOIN "
        "T_Volume ON D.C_RefVolumeID=T_Volume.C_VolumeID WHERE D.C_Directory=? AND C_RefVolumeID=(SELECT FIRST 1 "
        "C_VolumeID FROM T_Volume WHERE " +
            volume + " AND C_Location=?)",
        values);
  return st.Fetch();
}

// Column numbers start at 1 and follow the select list in LookUp, so both must change together. A
// null in a required column throws the layer's own exception, which Init turns into kJxdbFailed
// without another attempt.
void CDBDirectory::ReadRow(client::Statement& st) {
  static const char* const kOrigin = "CDBDirectory::CDBDirectory";
  if (st.IsNull(1)) throw CIBPPExtensionException(kOrigin, "no dir!", kJxdbInvalidArgument);
  // A local volume keeps no drive: its root is where it is mounted now.
  if (st.IsNull(2) && m_location == jxdbvlNetworkDrive)
    throw CIBPPExtensionException(kOrigin, "no drive!", kJxdbInvalidArgument);
  if (st.IsNull(3)) throw CIBPPExtensionException(kOrigin, "no volumename!", kJxdbInvalidArgument);
  if (st.IsNull(4)) throw CIBPPExtensionException(kOrigin, "no volume nr!", kJxdbInvalidArgument);
  if (st.IsNull(5)) throw CIBPPExtensionException(kOrigin, "no FS name!", kJxdbInvalidArgument);
  if (st.IsNull(6)) throw CIBPPExtensionException(kOrigin, "no valid location!", kJxdbInvalidArgument);
  m_directory = st.GetString(1);
  if (!st.IsNull(2)) m_drive = st.GetString(2);
  m_volumeName = st.GetString(3);
  m_serial = static_cast<uint32_t>(st.GetInt(4).value_or(0));
  m_fileSystemName = st.GetString(5);
  m_location = static_cast<uint32_t>(st.GetInt(6).value_or(0));
  if (std::optional<int64_t> type = st.GetInt(7)) m_directoryType = static_cast<uint32_t>(*type);
  m_flags = static_cast<uint32_t>(st.GetInt(8).value_or(0));
  m_directoryId = static_cast<int32_t>(st.GetInt(9).value_or(-1));
  m_volumeId = static_cast<int32_t>(st.GetInt(10).value_or(-1));
  // Stays an optional, so a missing time differs from a time of 0; GetFolderCreationTime answers
  // kJxdbFailed for a missing one.
  m_creationRead = st.GetInt(11);
  m_setMask = m_clearMask = 0;
  m_parentExcluded = false;
  m_inDatabase = true;
  m_status = kJxdbOk;
}

// Building the parent runs Init for it, which in turn comes back here if the parent is not stored
// either. For "/a/b/c/" with only "/a/" stored, the chain goes up to "/a/", reads its flags and
// hands them down through "/a/b/".
void CDBDirectory::InheritFromParent(client::Statement& st) {
  if (m_directory.size() > 1) {
    const std::string parentDir = DdParentOf(m_directory);
    if (!parentDir.empty()) {
      CDBDirectory parent(parentDir, m_directoryType, m_drive, m_volumeName, m_fileSystemName, m_serial, m_location,
                          st);
      m_status = parent.m_status;
      m_flags = parent.m_flags;
      // Taken from the parent's full flags, before the mask on the next line reduces them. The
      // second half passes an exclusion further down, through parents that are not stored
      // themselves.
      m_parentExcluded = (parent.m_flags & jxdbdfExcluded) != 0 || parent.m_parentExcluded;
      m_flags &= kInheritedDirFlags;
    }
  }
  // For a network folder the disk is not asked, so it has only the inherited flags.
  if (m_location == jxdbvlNetworkDrive) return;
  const DWORD attributes = GetFileAttributes(FolderOnDisk().c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // Attributes of something that is not a folder count only for directory type 2.
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) && m_directoryType != 2) return;
  if (attributes & FILE_ATTRIBUTE_HIDDEN) {
    // Set twice on purpose: m_flags lets the getter show it at once, m_setMask makes
    // CommitWithStatement write it to the row.
    m_flags |= jxdbdfHidden;
    m_setMask |= jxdbdfHidden;
  }
  if (attributes & FILE_ATTRIBUTE_SYSTEM) {
    m_flags |= jxdbdfInvisible;
    m_setMask |= jxdbdfInvisible;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) m_directoryType = 0;
}

// Joins drive and folder with a single slash and drops the last one: "/mnt/usb/" and "/photos/"
// give "/mnt/usb/photos". For "/" and "/" the size check keeps the result at "/" instead of an
// empty path.
std::string CDBDirectory::FolderOnDisk() const {
  std::string path = m_drive;
  if (!path.empty() && path.back() == '/') path.pop_back();
  path += m_directory;
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Inserts the folder if it has no row and then writes pending flags and time. The caller owns the
// transaction, and failures come out as exceptions rather than through m_status.
void CDBDirectory::CommitWithStatement(client::Statement& st) {
  static const char* const kWho = "CDBDirIterator::Execute_intern: ";
  // Stands before everything else, so below an excluded folder neither a row nor a missing parent
  // is inserted.
  if (m_parentExcluded)
    throw CIBPPExtensionException(kDdCommit, "parent directory is excluded from DB!", kJxdbParentExcluded);
  if (!m_inDatabase) {
    if (m_location < jxdbvlLocalFixedHD || m_location > jxdbvlNetworkDrive)
      throw CIBPPExtensionException(kDdCommit, "wrong location!", kJxdbInvalidArgument);
    if (m_location == jxdbvlNetworkDrive) {
      if (m_drive.size() < 4 || m_drive.compare(0, 2, "//") != 0)
        throw CIBPPExtensionException(kDdCommit, "wrong network drive!", kJxdbInvalidArgument);
    } else if (m_drive.empty() || m_drive.front() != '/' || m_drive.back() != '/') {
      throw CIBPPExtensionException(kDdCommit, "wrong drive!", kJxdbInvalidArgument);
    }
    // These six fill the first six question marks. The drive and then the parent id are appended
    // only when they exist, with NULL in the text otherwise: a local root binds six values, a
    // folder on a network volume below its root eight.
    SqlValues values{m_directory,  DdSigned(m_directoryType),        m_volumeName, DdSigned(m_serial),
                     m_fileSystemName, static_cast<int64_t>(m_location)};
    // A local volume's row keeps no drive (it is found by its serial).
    std::string drive = "NULL";
    if (m_location == jxdbvlNetworkDrive) {
      values.emplace_back(m_drive);
      drive = "?";
    }
    std::string parentMark = "NULL";
    if (m_directory.size() >= 2) {
      // The recursion stores the chain from the top down, and each level is done with the shared
      // statement before this one prepares its own call.
      CDBDirectory parent(DdParentOf(m_directory), m_directoryType, m_drive, m_volumeName, m_fileSystemName,
                          m_serial, m_location, st);
      if (parent.m_status >= 0 && !parent.m_inDatabase) parent.CommitWithStatement(st);
      if (parent.m_status < 0 || parent.m_directoryId < 0)
        throw CIBPPExtensionException(kDdCommit, "no parent id!", kJxdbInvalidArgument);
      values.emplace_back(static_cast<int64_t>(parent.m_directoryId));
      parentMark = "?";
    }
    DdRun(st, kWho, "EXECUTE PROCEDURE SP_GET_DIRID(?,?,?,?,?,?," + drive + "," + parentMark + ")", values);
    std::optional<int64_t> id;
    // Without a row or with a null id the object stays marked as not stored, and the check below
    // throws.
    if (st.Fetch()) id = st.GetInt(1);
    st.Close();
    if (id) {
      m_directoryId = static_cast<int32_t>(*id);
      m_inDatabase = true;
    }
  }
  if (!m_inDatabase) throw CIBPPExtensionException(kDdCommit, "could not insert dir!", kJxdbFailed);
  std::string text = "UPDATE T_Directory SET ";
  SqlValues values;
  // The database computes the new flags from the stored ones, so bits outside both masks survive.
  // Setting is the inner call and clearing the outer, so a bit in both masks ends up cleared:
  // stored 1, set 6, clear 2 gives 7 and then 5.
  if (m_setMask || m_clearMask) {
    std::string expr = "C_DirectoryFlags";
    if (m_setMask) {
      expr = "bin_or(" + expr + ",?)";
      values.emplace_back(DdSigned(m_setMask));
    }
    if (m_clearMask) {
      expr = "bin_and(" + expr + ",?)";
      values.emplace_back(DdSigned(~m_clearMask));
    }
    text += "C_DirectoryFlags=" + expr;
  }
  if (m_creationToWrite) {
    // A value already present means that the flags clause was written, so a comma has to separate
    // the two.
    if (!values.empty()) text += ",";
    text += "C_FolderCreationTm=?";
    values.emplace_back(*m_creationToWrite);
  }
  // With nothing pending no UPDATE is sent. Otherwise the id is added last, because its question
  // mark stands in the WHERE clause at the end.
  if (values.empty()) return;
  values.emplace_back(static_cast<int64_t>(m_directoryId));
  DdRun(st, kWho, text + " WHERE C_DirectoryID=?", values);
}

// Each run of the lambda takes the thread's connection and a transaction of its own. With NoWait a
// row locked by someone else is reported at once instead of blocking, and RunWithRetry deals with
// the error. The inner block ends the statement before the commit.
JXDBResult CDBDirectory::Commit() {
  JXDBResult result = RunWithRetry([this] {
    client::Database& db = CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
    client::Transaction tr(db, client::Access::Write, client::Isolation::Concurrency, client::LockWait::NoWait);
    tr.Start();
    {
      client::Statement st(db, tr);
      CommitWithStatement(st);
    }
    tr.Commit();
    return kJxdbOk;
  });
  if (result < 0) m_status = result;
  return result;
}

// Inserts the folder when needed, but the row lasts only if the caller commits the transaction
// behind st. For a folder already stored, pending flags and time are not written here.
JXDBResult CDBDirectory::GetDirectoryID_insert(int32_t* id, client::Statement& st) {
  if (!m_inDatabase) CommitWithStatement(st);
  if (id) *id = m_directoryId;
  return m_status;
}

// A folder without a row has nothing to delete and counts as success. The file rows refer to the
// folder, so they go first; one transaction covers both, so neither deletion takes effect alone.
JXDBResult CDBDirectory::Delete() {
  if (!m_inDatabase) return kJxdbOk;
  return RunWithRetry([this] {
    client::Database& db = CDBAccessMap::Instance().GetAccessForCurrentThread().GetDatabase();
    client::Transaction tr(db, client::Access::Write, client::Isolation::Concurrency, client::LockWait::NoWait);
    tr.Start();
    {
      client::Statement st(db, tr);
      const SqlValues id{static_cast<int64_t>(m_directoryId)};
      DdRun(st, "CDBDirectory::Delete ", "DELETE FROM T_Files WHERE C_RefDirectoryID=?", id);
      DdRun(st, "CDBDirectory::Delete ", "DELETE FROM T_Directory WHERE C_DirectoryID=?", id);
    }
    tr.Commit();
    return kJxdbOk;
  });
}

// Like most getters here, fills the output even when m_status reports a failure, and accepts a
// null pointer.
JXDBResult CDBDirectory::GetLocation(uint32_t* location) {
  if (location) *location = m_location;
  return m_status;
}
JXDBResult CDBDirectory::GetVolumeSerial(uint32_t* serial) {
  if (serial) *serial = m_serial;
  return m_status;
}
JXDBResult CDBDirectory::GetVolumeName(std::string& name) {
  name = m_volumeName;
  return m_status;
}
JXDBResult CDBDirectory::GetFilesystemName(std::string& name) {
  name = m_fileSystemName;
  return m_status;
}
// Asks for the place where the volume is mounted now, by serial or network name, rather than
// returning m_drive: a removable volume may turn up under another root than before.
JXDBResult CDBDirectory::GetDrive(std::string& root) {
  if (m_status < 0) return m_status;
  CVolumeManager& volumes = CVolumeManager::Instance();
  if (m_location >= jxdbvlLocalFixedHD && m_location <= jxdbvlLocalCDROM)
    return volumes.GetDriveBySerial(m_serial, static_cast<int>(m_location), root);
  if (m_location == jxdbvlNetworkDrive) return volumes.GetDriveByNetworkName(m_drive, root);
  if (TraceWanted(kTraceNotable)) Trace(kTraceNotable, "CDBDirectory::GetDrive unknown drive");
  return kJxdbFailed;
}
JXDBResult CDBDirectory::GetNetworkName(std::string& name) {
  if (m_status < 0) return m_status;
  if (m_location != jxdbvlNetworkDrive) return kJxdbWrongLocation;
  name = m_drive;
  return m_status;
}
JXDBResult CDBDirectory::GetVolumeID(int32_t* id) {
  if (id) *id = m_volumeId;
  return m_status;
}
JXDBResult CDBDirectory::GetDirectory(std::string& directory) {
  directory = m_directory;
  return m_status;
}
// The folder brings its own leading slash, so the root loses its last one: "/mnt/usb/" and
// "/photos/" give "/mnt/usb/photos/". Unlike FolderOnDisk it keeps the closing slash. On failure
// path is left unchanged.
JXDBResult CDBDirectory::GetPath(std::string& path) {
  std::string root;
  JXDBResult result = GetDrive(root);
  if (result < 0) return result;
  if (!root.empty() && root.back() == '/') root.pop_back();
  path = root + m_directory;
  return result;
}
JXDBResult CDBDirectory::GetDirectoryType(uint32_t* type) {
  if (type) *type = m_directoryType;
  return m_status;
}
JXDBResult CDBDirectory::GetDirectoryFlags(uint32_t* flags) {
  if (flags) *flags = m_flags;
  return m_status;
}
JXDBResult CDBDirectory::GetDirectoryID(int32_t* id) {
  if (id) *id = m_directoryId;
  return m_status;
}
JXDBResult CDBDirectory::GetFolderCreationTime(int64_t* time) {
  if (m_status < 0) return m_status;
  if (!m_creationRead) return kJxdbFailed;
  if (time) *time = *m_creationRead;
  return kJxdbOk;
}
// Only noted for the next commit; GetFolderCreationTime goes on answering the time read from the
// row.
JXDBResult CDBDirectory::SetFolderCreationTime(int64_t time) {
  m_creationToWrite = time;
  return kJxdbOk;
}
// Repeated calls add up. m_flags does not change, so GetDirectoryFlags shows the new bits only in
// an object built after the commit.
JXDBResult CDBDirectory::SetDirectoryFlags(uint32_t mask) {
  m_setMask |= mask;
  return m_status;
}
JXDBResult CDBDirectory::ClearDirectoryFlags(uint32_t mask) {
  m_clearMask |= mask;
  return m_status;
}

}  // namespace jxdba
