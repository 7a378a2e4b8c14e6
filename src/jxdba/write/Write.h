// The write statement: the one way the program enters a file into the media
// database and changes what is stored about it. A caller sets values for one
// file (found by its path and volume, or by its id) and executes; the file's
// row is found or inserted (with its folder and volume), its columns, picture
// and stream rows written, and every value unset again for the next file.
// All writes of one object run in one transaction until Commit.
#pragma once

#include "jxdba/client/Client.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/read/Conditions.h"
#include "jxdba/read/SqlValues.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace jxdba {

// FAC bits: which values a writer has set (C_FACFlags).
enum : uint32_t {
  kFacTitle = 0x1,
  kFacGenre = 0x2,
  kFacArtist = 0x4,
  kFacAlbum = 0x8,
  kFacComment = 0x10,
  kFacMediaTime = 0x20,
  kFacStreamlen = 0x40,
  kFacBitrate = 0x80,
  kFacBitrateType = 0x100,
  kFacTempo = 0x200,
  kFacStreamStart = 0x400,
  kFacStreamEnd = 0x800,
  kFacResolution = 0x3000,
  kFacAspectRatio = 0x4000,
  kFacFilesize = 0x8000,
  kFacCreationTime = 0x10000,
  kFacTrackNr = 0x20000,
  kFacAutoLoudness = 0x200000,
  kFacSPInstr = 0x400000,
  kFacSPStyle = 0x800000,
};

// File flag of a file that was not found on disk; directory flag of a folder
// excluded from the database.
constexpr uint32_t kFileFlagMissing = 0x8;
constexpr uint32_t kFileFlagBackupCopy = 0x40000;
constexpr uint32_t kDirFlagExcluded = 0x20;

// The longest comment kept, in characters.
constexpr size_t kMaxCommentChars = 1023;

// Raises the layer's own exception.
[[noreturn]] void Refuse(const std::string& origin, const std::string& message,
                         JXDBResult code = kJxdbInvalidArgument);

// The packed media time YYYYMMDDhhmmssfffW; nothing when a field is out of range.
std::optional<int64_t> PackMediaTime(const SYSTEMTIME& time);

// The test of a file's or folder's volume (" C_Location=? AND ..."), its values
// appended: the serial for locations 1 to 3, the drive's network name for 4;
// another location is refused ("unexpected Locationtype!").
std::string VolumeCondition(uint32_t location, std::optional<uint32_t> serial, const std::string* drive,
                            SqlValues& values);

class IJXDBWrite : public IJXDBA {
 public:
  virtual JXDBResult Commit() = 0;
  virtual JXDBResult Execute() = 0;
  virtual JXDBResult ExecuteToAllMatchingFiles(IJXDBCondition* condition) = 0;
  virtual JXDBResult GetFileID(int32_t* id) = 0;
  virtual JXDBResult SetFileID(const int32_t* id) = 0;
  virtual JXDBResult SetPath(const char* path) = 0;
  virtual JXDBResult SetFileName(const char* name) = 0;
  virtual JXDBResult SetDirectory(const char* directory) = 0;
  virtual JXDBResult SetDrive(const char* drive) = 0;
  virtual JXDBResult SetVolumeSerial(uint32_t serial) = 0;
  virtual JXDBResult SetLocation(uint32_t location) = 0;
  virtual JXDBResult SetDirectoryType(uint32_t type) = 0;
  virtual JXDBResult SetVolumeName(const char* name) = 0;
  virtual JXDBResult SetFilesystemName(const char* name) = 0;
  virtual JXDBResult SetDirectoryFlags(uint32_t mask) = 0;
  virtual JXDBResult ClearDirectoryFlags(uint32_t mask) = 0;
  virtual JXDBResult SetFilesize(uint32_t low, uint32_t high) = 0;
  virtual JXDBResult SetLastWriteTime(const int64_t* fileTime) = 0;
  virtual JXDBResult SetCreationTime(const int64_t* fileTime) = 0;
  virtual JXDBResult SetUserSort(int32_t sort) = 0;
  virtual JXDBResult SetArtist(const char* text) = 0;
  virtual JXDBResult SetAlbum(const char* text) = 0;
  virtual JXDBResult SetGenre(const char* text) = 0;
  virtual JXDBResult SetComment(const char* text) = 0;
  virtual JXDBResult SetTitle(const char* text) = 0;
  virtual JXDBResult SetTrackNr(uint16_t track) = 0;
  virtual JXDBResult AddUsageCount(int32_t increment) = 0;
  virtual JXDBResult SetMediaCreationTime(const SYSTEMTIME* time) = 0;
  virtual JXDBResult SetUserRating(const uint8_t* rating) = 0;
  virtual JXDBResult SetMetaDataSource(int32_t source) = 0;
  virtual JXDBResult SetStreamlen(int64_t value) = 0;
  virtual JXDBResult SetTempo(float value) = 0;
  virtual JXDBResult SetAutoLoudness(float value) = 0;
  virtual JXDBResult SetStreamStart(int64_t value) = 0;
  virtual JXDBResult SetStreamEnd(int64_t value) = 0;
  virtual JXDBResult SetInMarker(int64_t value) = 0;
  virtual JXDBResult SetOutMarker(int64_t value) = 0;
  virtual JXDBResult SetBitrate(float value) = 0;
  virtual JXDBResult SetBitrateType(int32_t value) = 0;
  // A sound pool instrument or style, with its group or none.
  virtual JXDBResult SetSPInstr(const char* instrument, const char* group) = 0;
  virtual JXDBResult SetSPStyle(const char* style, const char* group) = 0;
  virtual JXDBResult SetResolution(int32_t horizontal, int32_t vertical) = 0;
  virtual JXDBResult SetAspectRatio(float value) = 0;
  virtual JXDBResult ClearFileFlags(uint32_t mask) = 0;
  virtual JXDBResult SetFileFlags(uint32_t mask) = 0;
  virtual JXDBResult AddFACFlags(uint32_t mask) = 0;
  // The file is a hard link of the catalogued file at `basePath`.
  virtual JXDBResult SetHardLinkBase(const char* basePath) = 0;
  // The file is a backup copy of `originalPath`; a nonzero switch marks it
  // as a copy written without a time stamp (file flag 0x40000).
  virtual JXDBResult SetBackupOf(const char* originalPath, int32_t backupSwitch) = 0;
  // The file's backup row gets the current time.
  virtual JXDBResult TouchBackupTime() = 0;
  virtual JXDBResult SetReservedValue(int32_t value) = 0;
};

class CWrite : public IJXDBWrite {
 public:
  CWrite() = default;
  ~CWrite() override;

  JXDBResult Commit() override;
  JXDBResult Execute() override;
  JXDBResult ExecuteToAllMatchingFiles(IJXDBCondition* condition) override;
  JXDBResult GetFileID(int32_t* id) override;
  JXDBResult SetFileID(const int32_t* id) override;
  JXDBResult SetPath(const char* path) override;
  JXDBResult SetFileName(const char* name) override;
  JXDBResult SetDirectory(const char* directory) override;
  JXDBResult SetDrive(const char* drive) override;
  JXDBResult SetVolumeSerial(uint32_t serial) override;
  JXDBResult SetLocation(uint32_t location) override;
  JXDBResult SetDirectoryType(uint32_t type) override;
  JXDBResult SetVolumeName(const char* name) override;
  JXDBResult SetFilesystemName(const char* name) override;
  JXDBResult SetDirectoryFlags(uint32_t mask) override;
  JXDBResult ClearDirectoryFlags(uint32_t mask) override;
  JXDBResult SetFilesize(uint32_t low, uint32_t high) override;
  JXDBResult SetLastWriteTime(const int64_t* fileTime) override;
  JXDBResult SetCreationTime(const int64_t* fileTime) override;
  JXDBResult SetUserSort(int32_t sort) override;
  JXDBResult SetArtist(const char* text) override;
  JXDBResult SetAlbum(const char* text) override;
  JXDBResult SetGenre(const char* text) override;
  JXDBResult SetComment(const char* text) override;
  JXDBResult SetTitle(const char* text) override;
  JXDBResult SetTrackNr(uint16_t track) override;
  JXDBResult AddUsageCount(int32_t increment) override;
  JXDBResult SetMediaCreationTime(const SYSTEMTIME* time) override;
  JXDBResult SetUserRating(const uint8_t* rating) override;
  JXDBResult SetMetaDataSource(int32_t source) override;
  JXDBResult SetStreamlen(int64_t value) override;
  JXDBResult SetTempo(float value) override;
  JXDBResult SetAutoLoudness(float value) override;
  JXDBResult SetStreamStart(int64_t value) override;
  JXDBResult SetStreamEnd(int64_t value) override;
  JXDBResult SetInMarker(int64_t value) override;
  JXDBResult SetOutMarker(int64_t value) override;
  JXDBResult SetBitrate(float value) override;
  JXDBResult SetBitrateType(int32_t value) override;
  JXDBResult SetSPInstr(const char* instrument, const char* group) override;
  JXDBResult SetSPStyle(const char* style, const char* group) override;
  JXDBResult SetResolution(int32_t horizontal, int32_t vertical) override;
  JXDBResult SetAspectRatio(float value) override;
  JXDBResult ClearFileFlags(uint32_t mask) override;
  JXDBResult SetFileFlags(uint32_t mask) override;
  JXDBResult AddFACFlags(uint32_t mask) override;
  JXDBResult SetHardLinkBase(const char* basePath) override;
  JXDBResult SetBackupOf(const char* originalPath, int32_t backupSwitch) override;
  JXDBResult TouchBackupTime() override;
  JXDBResult SetReservedValue(int32_t value) override;

  // The statements of the last Execute, each with "?" for its bound values.
  const std::vector<std::string>& LastStatements() const { return m_sent; }
  uint32_t FacFlags() const { return m_fac; }

 private:
  struct Values {
    std::optional<int32_t> fileId;
    std::string path, fileName, directory, drive, volumeName, fileSystemName;
    bool hasFileName = false, hasDirectory = false, hasDrive = false, hasVolumeName = false, hasFileSystem = false;
    std::optional<uint32_t> serial, location, directoryType, dirFlagsSet, dirFlagsClear, fileFlagsSet, fileFlagsClear;
    std::optional<int64_t> filesize, lastWrite, creation, mediaTime, streamlen, streamStart, streamEnd, inMarker,
        outMarker;
    bool mediaTimeCleared = false;
    std::optional<int32_t> userSort, usage, metaSource, bitrateType, hRes, vRes;
    std::optional<std::string> artist, album, genre, comment, title;
    // A name and its group (none when the group is not given).
    std::optional<std::pair<std::string, std::optional<std::string>>> instrument, style;
    std::optional<uint16_t> track;
    std::optional<int16_t> rating;
    bool ratingGiven = false;
    std::optional<double> tempo, loudness, bitrate, aspect;
    bool visualPending = false, streamPending = false;
    std::optional<std::string> hardLinkBase, backupOf;
    int32_t backupSwitch = 0;
    bool touchBackup = false;
  };

  void EnsureTransaction();
  void Execute_intern();
  void CreateOrFindById();
  void CreateOrFindByPath();
  void WriteDirFlags(const std::string& where, const SqlValues& whereValues);
  void FindInformationRows();
  void CheckBackupInformation();
  void UpdateFileRow();
  void WriteInformation();
  void ExecuteToAllMatchingFiles_intern(CBaseCondition& condition);
  // Appends the shared assignments (those ExecuteToAllMatchingFiles may write).
  void SharedAssignments(std::vector<std::string>& parts, SqlValues& values) const;
  void Run(const std::string& text, const SqlValues& values);
  void Reset();

  Values m_v;
  uint32_t m_fac = 0;
  bool m_visualExists = false, m_streamExists = false, m_changed = false;
  std::optional<int32_t> m_resultId;
  client::Database* m_database = nullptr;
  std::unique_ptr<client::Transaction> m_transaction;
  std::unique_ptr<client::Statement> m_statement;
  std::vector<std::string> m_sent;
  int32_t m_reserved = 0;
};

JXDBResult CreateWrite(IJXDBWrite** write);

}  // namespace jxdba
