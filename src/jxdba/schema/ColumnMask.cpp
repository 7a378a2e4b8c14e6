/*
 * Represents sets of columns as bit masks and turns such a set into the column list and the joins
 * of a SELECT. The text builders walk the set bits and look up the schema's column for each
 * through CPredefinedTabs. The column list is written in ascending bit order and GetColumnIndex
 * counts in that same order, so the two must change together or a value would be read from the
 * wrong result position.
 */
#include "jxdba/schema/ColumnMask.h"

#include "jxdba/connection/Results.h"
#include "jxdba/schema/NamedObjects.h"

namespace jxdba {

CJXDBCol CJXDBCol::Bit(size_t n) {
  CJXDBCol mask;
  if (n < kColumnBits) mask.set(n);
  return mask;
}

CJXDBCol& CJXDBCol::operator|=(const CJXDBCol& other) {
  std::bitset<kColumnBits>::operator|=(other);
  return *this;
}

CJXDBCol& CJXDBCol::operator&=(const CJXDBCol& other) {
  std::bitset<kColumnBits>::operator&=(other);
  return *this;
}

bool CJXDBCol::operator==(const CJXDBCol& other) const {
  // The casts pick the comparison of the base bitset; comparing the masks themselves would call
  // this operator again without end.
  return static_cast<const std::bitset<kColumnBits>&>(*this) == static_cast<const std::bitset<kColumnBits>&>(other);
}

// An empty mask and a mask holding bit 0 both answer 0, so the result alone does not tell whether
// a bit is set.
size_t CJXDBCol::LowestBit() const {
  for (size_t i = 0; i < kColumnBits; ++i) {
    if (this->test(i)) return i;
  }
  return 0;
}

// Counts the set bits up to the first shared one. With bits 1, 9 and 12 set here, a column of bit
// 9 gives 2, and a column of bit 10 gives -1.
int CJXDBCol::GetColumnIndex(const CJXDBCol& column) const {
  int position = 0;
  for (size_t i = 0; i < kColumnBits; ++i) {
    if (!this->test(i)) continue;
    ++position;
    if (column.test(i)) return position;
  }
  return -1;
}

uint32_t CJXDBCol::Word(int word) const {
  uint32_t value = 0;
  for (size_t bit = 0; bit < 32; ++bit) {
    size_t n = static_cast<size_t>(word) * 32 + bit;
    // The mask ends inside the third word: for word 2 only bits 64 and 65 exist and land in bits 0
    // and 1. The range check comes first because test throws beyond the last bit.
    if (n < kColumnBits && this->test(n)) value |= 1u << bit;
  }
  return value;
}

CJXDBCol operator|(CJXDBCol a, const CJXDBCol& b) { return a |= b; }
CJXDBCol operator&(CJXDBCol a, const CJXDBCol& b) { return a &= b; }

const CJXDBCol COL_None;
// The bit numbers decide the order of the select list, so renumbering one moves result positions.
// Bit 8 has no constant here.
const CJXDBCol COL_FileID = CJXDBCol::Bit(0), COL_Filename = CJXDBCol::Bit(1), COL_Directory = CJXDBCol::Bit(2),
               COL_Drive = CJXDBCol::Bit(3), COL_VolumeName = CJXDBCol::Bit(4), COL_VolumeSerial = CJXDBCol::Bit(5),
               COL_FilesystemName = CJXDBCol::Bit(6), COL_Extension = CJXDBCol::Bit(7),
               COL_Filesize = CJXDBCol::Bit(9), COL_Title = CJXDBCol::Bit(10), COL_Genre = CJXDBCol::Bit(11),
               COL_Artist = CJXDBCol::Bit(12), COL_Album = CJXDBCol::Bit(13), COL_MediaCreationTm = CJXDBCol::Bit(14),
               COL_Comment = CJXDBCol::Bit(15), COL_Tempo = CJXDBCol::Bit(16), COL_InMarker = CJXDBCol::Bit(17),
               COL_OutMarker = CJXDBCol::Bit(18), COL_Bitrate = CJXDBCol::Bit(19),
               COL_BitrateType = CJXDBCol::Bit(20), COL_LastWriteTime = CJXDBCol::Bit(21),
               COL_CreationTime = CJXDBCol::Bit(22), COL_StreamStart = CJXDBCol::Bit(23),
               COL_StreamEnd = CJXDBCol::Bit(24), COL_AutoLoudness = CJXDBCol::Bit(25),
               COL_Streamlen = CJXDBCol::Bit(26), COL_TrackNr = CJXDBCol::Bit(27),
               COL_UsageCounter = CJXDBCol::Bit(28), COL_DirectoryType = CJXDBCol::Bit(29),
               COL_HRes = CJXDBCol::Bit(30), COL_VRes = CJXDBCol::Bit(31), COL_AspectRatio = CJXDBCol::Bit(32),
               COL_RefFilenameID = CJXDBCol::Bit(33), COL_RefDirectoryID = CJXDBCol::Bit(34),
               COL_RefVolumeID = CJXDBCol::Bit(35), COL_Year = CJXDBCol::Bit(36), COL_FileFlags = CJXDBCol::Bit(37),
               COL_FACFlags = CJXDBCol::Bit(38), COL_RefArtistID = CJXDBCol::Bit(39),
               COL_RefGenreID = CJXDBCol::Bit(40), COL_RefAlbumID = CJXDBCol::Bit(41),
               COL_RefExtensionID = CJXDBCol::Bit(42), COL_LastDBWriteTime = CJXDBCol::Bit(43),
               COL_UserSort = CJXDBCol::Bit(44), COL_DirectoryFlags = CJXDBCol::Bit(45),
               COL_Category = CJXDBCol::Bit(46), COL_BackupTime = CJXDBCol::Bit(47),
               COL_Location = CJXDBCol::Bit(48), COL_JpxLastWrite = CJXDBCol::Bit(49),
               COL_RefUserID = CJXDBCol::Bit(50), COL_MediatypeFlags = CJXDBCol::Bit(51),
               COL_CatAssignCount = CJXDBCol::Bit(52), COL_UserRating = CJXDBCol::Bit(53),
               COL_MetaDataSource = CJXDBCol::Bit(54), COL_SPInstr = CJXDBCol::Bit(55),
               COL_SPInstrGroup = CJXDBCol::Bit(56), COL_SPStyle = CJXDBCol::Bit(57),
               COL_SPStyleGroup = CJXDBCol::Bit(58), COL_RefSPInstrID = CJXDBCol::Bit(59),
               COL_RefSPInstrGroupID = CJXDBCol::Bit(60), COL_RefSPStyleID = CJXDBCol::Bit(61),
               COL_RefSPStyleGroupID = CJXDBCol::Bit(62), COL_TempoInt = CJXDBCol::Bit(63),
               COL_Count = CJXDBCol::Bit(64), COL_FolderCreationTm = CJXDBCol::Bit(65);
// Groups of several bits: the text builders expand them into one column per bit, while
// GetColumnIndex given a group answers the position of the first member it meets.
const CJXDBCol COL_Resolution = CJXDBCol::Bit(30) | CJXDBCol::Bit(31);
const CJXDBCol COL_FileLocation =
    CJXDBCol::Bit(1) | CJXDBCol::Bit(2) | CJXDBCol::Bit(3) | CJXDBCol::Bit(5) | CJXDBCol::Bit(48);

namespace {

// Raises an exception for a bit the schema has no column for, so the list is never written with a
// column left out, which would shift the positions after it.
const CColumn& ColumnOf(size_t bit) {
  const CColumn* column = CPredefinedTabs::Instance().GetColumn(CJXDBCol::Bit(bit));
  if (!column) {
    throw CIBPPExtensionException("CColCollection::GetColumnString", "Fatal error: could not get column for Flag",
                                  kJxdbFailed);
  }
  return *column;
}

}  // namespace

void CColCollection::GetColumnString(std::ostream& out) const { GetColumnString(out, 0); }

void CColCollection::GetColumnString(std::ostream& out, int statType) const {
  static const char* const kOpen[] = {"", "SUM(", "MIN(", "MAX(", "AVG("};
  // Checked before anything is written, since statType is the index into kOpen.
  if (statType < 0 || statType > 4) {
    throw CIBPPExtensionException("CColCollection::GetColumnString", "unknown stat type", kJxdbInvalidArgument);
  }
  bool first = true;
  for (size_t bit = 0; bit < kColumnBits; ++bit) {
    if (!test(bit)) continue;
    const CColumn& column = ColumnOf(bit);
    if (!first) out << ",";
    first = false;
    out << kOpen[statType] << column.Name() << (statType ? ")" : "");
  }
}

void CColCollection::GetJoinString(std::ostream& out, std::set<const char*>* written) const {
  // The set compares addresses, not text, so a clause counts as written only when columns share
  // the very same array, as they do with J1 to J15.
  std::set<const char*> local;
  std::set<const char*>& done = written ? *written : local;
  for (size_t bit = 0; bit < kColumnBits; ++bit) {
    if (!test(bit)) continue;
    const char* join = ColumnOf(bit).Join();
    if (!join || !*join || done.count(join)) continue;
    // The volume is reached through the directory.
    if (join == J3 && !done.count(J2)) {
      // Recording J2 as well keeps a later column that names it from joining the directory a
      // second time.
      out << J2;
      done.insert(J2);
    }
    out << join;
    done.insert(join);
  }
}

}  // namespace jxdba
