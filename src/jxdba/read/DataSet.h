// One fetched row of a read. Columns of interest come straight from the row;
// any other column of the same file is read on demand by its file id (slower:
// the trace names the column to add), so a getter never fails only because a
// column was not asked for. A data set stays usable after its read moved on.
#pragma once

#include "jxdba/connection/DBAccess.h"
#include "jxdba/schema/ColumnMask.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>

namespace jxdba {

class CRead;
class IJXDBCategoryList;

// The getters: name, value type, column.
#define JXDBA_DATASET_GETTERS(X)                                 \
  X(GetFileID, int32_t, COL_FileID)                              \
  X(GetFilename, std::string, COL_Filename)                      \
  X(GetDirectory, std::string, COL_Directory)                    \
  X(GetExtension, std::string, COL_Extension)                    \
  X(GetVolumeName, std::string, COL_VolumeName)                  \
  X(GetFilesystemName, std::string, COL_FilesystemName)          \
  X(GetVolumeSerial, int32_t, COL_VolumeSerial)                  \
  X(GetLocation, int32_t, COL_Location)                          \
  X(GetRefDirectoryID, int32_t, COL_RefDirectoryID)              \
  X(GetRefVolumeID, int32_t, COL_RefVolumeID)                    \
  X(GetFilesize, int64_t, COL_Filesize)                          \
  X(GetLastWriteTime, int64_t, COL_LastWriteTime)                \
  X(GetJpxLastWrite, int64_t, COL_JpxLastWrite)                  \
  X(GetCreationTime, int64_t, COL_CreationTime)                  \
  X(GetDirectoryTypeValue, int32_t, COL_DirectoryType)           \
  X(GetDirectoryFlags, int32_t, COL_DirectoryFlags)              \
  X(GetUserSort, int32_t, COL_UserSort)                          \
  X(GetFolderCreationTm, int64_t, COL_FolderCreationTm)          \
  X(GetArtist, std::string, COL_Artist)                          \
  X(GetAlbum, std::string, COL_Album)                            \
  X(GetGenre, std::string, COL_Genre)                            \
  X(GetComment, std::string, COL_Comment)                        \
  X(GetTitle, std::string, COL_Title)                            \
  X(GetTrackNr, int16_t, COL_TrackNr)                            \
  X(GetYear, int32_t, COL_Year)                                  \
  X(GetRefArtistID, int32_t, COL_RefArtistID)                    \
  X(GetRefAlbumID, int32_t, COL_RefAlbumID)                      \
  X(GetRefGenreID, int32_t, COL_RefGenreID)                      \
  X(GetSPInstr, std::string, COL_SPInstr)                        \
  X(GetSPInstrGroup, std::string, COL_SPInstrGroup)              \
  X(GetSPStyle, std::string, COL_SPStyle)                        \
  X(GetSPStyleGroup, std::string, COL_SPStyleGroup)              \
  X(GetRefSPInstrID, int32_t, COL_RefSPInstrID)                  \
  X(GetRefSPInstrGroupID, int32_t, COL_RefSPInstrGroupID)        \
  X(GetRefSPStyleID, int32_t, COL_RefSPStyleID)                  \
  X(GetRefSPStyleGroupID, int32_t, COL_RefSPStyleGroupID)        \
  X(GetUsageCounter, int32_t, COL_UsageCounter)                  \
  X(GetStreamlen, int64_t, COL_Streamlen)                        \
  X(GetAutoLoudness, float, COL_AutoLoudness)                    \
  X(GetInMarker, int64_t, COL_InMarker)                          \
  X(GetOutMarker, int64_t, COL_OutMarker)                        \
  X(GetStreamStart, int64_t, COL_StreamStart)                    \
  X(GetStreamEnd, int64_t, COL_StreamEnd)                        \
  X(GetBitrate, float, COL_Bitrate)                              \
  X(GetBitrateType, int32_t, COL_BitrateType)                    \
  X(GetAspectRatio, float, COL_AspectRatio)                      \
  X(GetBackupTime, int64_t, COL_BackupTime)                      \
  X(GetCatAssignCount, int16_t, COL_CatAssignCount)              \
  X(GetCount, int32_t, COL_Count)                                \
  X(GetDirectoryType, int32_t, COL_DirectoryType)                \
  X(GetMediaCreationTm, int64_t, COL_MediaCreationTm)

class IJXDBDataSet : public IJXDBA {
 public:
#define JXDBA_DECLARE_GETTER(name, type, column) virtual JXDBResult name(type& value) = 0;
  JXDBA_DATASET_GETTERS(JXDBA_DECLARE_GETTER)
#undef JXDBA_DECLARE_GETTER
  // The root of the drive that now holds the row's volume.
  virtual JXDBResult GetDrive(std::string& value) = 0;
  // Drive, directory and file name joined.
  virtual JXDBResult GetPath(std::string& value) = 0;
  // C_Drive of a network volume; 0x80000015 for any other.
  virtual JXDBResult GetNetworkDrive(std::string& value) = 0;
  virtual JXDBResult GetLastDBWriteTime(SYSTEMTIME& value) = 0;
  virtual JXDBResult GetMediaCreationTime(SYSTEMTIME& value) = 0;
  virtual JXDBResult GetFileFlags(int32_t& value) = 0;
  virtual JXDBResult GetFACFlags(int32_t& value) = 0;
  virtual JXDBResult GetUserRating(uint8_t& value) = 0;
  virtual JXDBResult GetMetaDataSource(int32_t& value) = 0;
  virtual JXDBResult GetTempo(float& value) = 0;
  virtual JXDBResult GetResolution(int32_t& width, int32_t& height) = 0;
  // The categories the row's file is assigned to, read (a new reference).
  virtual JXDBResult GetCategories(IJXDBCategoryList** list) = 0;
};

class CDataSet : public IJXDBDataSet {
 public:
  explicit CDataSet(CRead* read);
  ~CDataSet() override;
  // The read moves on: from now on every value is read by the file id.
  void Detach();

#define JXDBA_DECLARE_OVERRIDE(name, type, column) JXDBResult name(type& value) override;
  JXDBA_DATASET_GETTERS(JXDBA_DECLARE_OVERRIDE)
#undef JXDBA_DECLARE_OVERRIDE
  JXDBResult GetDrive(std::string& value) override;
  JXDBResult GetPath(std::string& value) override;
  JXDBResult GetNetworkDrive(std::string& value) override;
  JXDBResult GetLastDBWriteTime(SYSTEMTIME& value) override;
  JXDBResult GetMediaCreationTime(SYSTEMTIME& value) override;
  JXDBResult GetFileFlags(int32_t& value) override;
  JXDBResult GetFACFlags(int32_t& value) override;
  JXDBResult GetUserRating(uint8_t& value) override;
  JXDBResult GetMetaDataSource(int32_t& value) override;
  JXDBResult GetTempo(float& value) override;
  JXDBResult GetResolution(int32_t& width, int32_t& height) override;
  JXDBResult GetCategories(IJXDBCategoryList** list) override;

  bool Attached() const { return m_read != nullptr; }
  bool HasFileID() const { return m_hasFileId; }

 private:
  template <class T>
  JXDBResult GetValue(const CJXDBCol& column, T& value);

  CRead* m_read = nullptr;
  bool m_hasFileId = false;
  int32_t m_fileId = 0;
};

// The parts of an 18-digit media time YYYYMMDDhhmmssmmmw.
SYSTEMTIME SplitMediaTime(int64_t value);

}  // namespace jxdba
