// The column mask: one bit per column a caller can read, sort by or test.
// Select lists follow ascending bit order, and result positions with them.
#pragma once

#include <bitset>
#include <cstdint>
#include <ostream>
#include <set>

namespace jxdba {

constexpr size_t kColumnBits = 66;

template <size_t N>
class CJXDBFlag : public std::bitset<N> {
 public:
  CJXDBFlag() = default;
  CJXDBFlag(const std::bitset<N>& bits) : std::bitset<N>(bits) {}
};

class CJXDBCol : public CJXDBFlag<kColumnBits> {
 public:
  CJXDBCol() = default;
  CJXDBCol(const std::bitset<kColumnBits>& bits) : CJXDBFlag<kColumnBits>(bits) {}
  // Only bit n; empty for n of 66 or more.
  static CJXDBCol Bit(size_t n);
  CJXDBCol& operator|=(const CJXDBCol& other);
  CJXDBCol& operator&=(const CJXDBCol& other);
  bool operator==(const CJXDBCol& other) const;
  // Raises std::out_of_range for n of 66 or more.
  bool Test(size_t n) const { return this->test(n); }
  // The lowest set bit, 0 when empty (the map's hash).
  size_t LowestBit() const;
  // The 1-based position, in this mask's ascending bit order, of the first
  // bit also set in `column`; -1 when none is shared.
  int GetColumnIndex(const CJXDBCol& column) const;
  // The three 32-bit words.
  uint32_t Word(int i) const;
};

CJXDBCol operator|(CJXDBCol a, const CJXDBCol& b);
// A combination stays a mask, so comparing it with a mask is the mask's own comparison.
CJXDBCol operator&(CJXDBCol a, const CJXDBCol& b);

extern const CJXDBCol COL_None, COL_FileID, COL_Filename, COL_Directory, COL_Drive, COL_VolumeName,
    COL_VolumeSerial, COL_FilesystemName, COL_Extension, COL_Filesize, COL_Title, COL_Genre, COL_Artist,
    COL_Album, COL_MediaCreationTm, COL_Comment, COL_Tempo, COL_InMarker, COL_OutMarker, COL_Bitrate,
    COL_BitrateType, COL_LastWriteTime, COL_CreationTime, COL_StreamStart, COL_StreamEnd, COL_AutoLoudness,
    COL_Streamlen, COL_TrackNr, COL_UsageCounter, COL_DirectoryType, COL_HRes, COL_VRes, COL_AspectRatio,
    COL_RefFilenameID, COL_RefDirectoryID, COL_RefVolumeID, COL_Year, COL_FileFlags, COL_FACFlags,
    COL_RefArtistID, COL_RefGenreID, COL_RefAlbumID, COL_RefExtensionID, COL_LastDBWriteTime, COL_UserSort,
    COL_DirectoryFlags, COL_Category, COL_BackupTime, COL_Location, COL_JpxLastWrite, COL_RefUserID,
    COL_MediatypeFlags, COL_CatAssignCount, COL_UserRating, COL_MetaDataSource, COL_SPInstr, COL_SPInstrGroup,
    COL_SPStyle, COL_SPStyleGroup, COL_RefSPInstrID, COL_RefSPInstrGroupID, COL_RefSPStyleID,
    COL_RefSPStyleGroupID, COL_TempoInt, COL_Count, COL_FolderCreationTm, COL_Resolution, COL_FileLocation;

// The column set of a read, with the two text builders of its SELECT.
class CColCollection : public CJXDBCol {
 public:
  CColCollection() = default;
  CColCollection(const CJXDBCol& mask) : CJXDBCol(mask) {}
  void GetColumnString(std::ostream& out) const;
  // 0 none, 1 SUM, 2 MIN, 3 MAX, 4 AVG around every column.
  void GetColumnString(std::ostream& out, int statType) const;
  // `written` carries the join clauses already written into the statement
  // (compared by identity); null uses a set of this call.
  void GetJoinString(std::ostream& out, std::set<const char*>* written) const;
};

}  // namespace jxdba
