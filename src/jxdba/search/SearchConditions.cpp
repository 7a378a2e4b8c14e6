/*
 * Builds database conditions from what the user typed or chose, either one text for many columns
 * or a list of field rows. Column and the media type classes make the single tests, and Join links
 * them pairwise into one. Null means "no restriction" throughout, so a part that cannot be built
 * drops out and the rest still counts. Each condition is reference counted: Join takes over the
 * references of its parts, and the caller owns the one it gets back.
 */
#include "jxdba/search/SearchConditions.h"

#include "jxdba/connection/Results.h"
#include "jxdba/schema/ColumnMask.h"
#include "platform/win/Time.h"
#include "platform/win/WinTypes.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

namespace jxdba {

namespace {

// Files whose extension has none of the media bits.
class CNotMediatypeCondition : public CMediatypeCondition {
 public:
  explicit CNotMediatypeCondition(uint32_t bits) : CMediatypeCondition(bits) {
    // Replaces the text set by the base class with the negated test; bits 2 gives
    // "bin_and(C_MediatypeFlags,2)=0". The number is written as signed 32 bits, so the highest bit
    // appears as a negative value.
    m_text = "bin_and(C_MediatypeFlags," + std::to_string(static_cast<int32_t>(bits)) + ")=0";
  }
};

// Joins `next` onto `sum` (either may be null); the parts are released.
IJXDBCondition* Join(IJXDBCondition* sum, IJXDBCondition* next, int op) {
  // With one side missing, the other goes back as it is, its reference passing to the caller. This
  // lets loops start from null. An op of 0 joins by AND, 1 by OR.
  if (!sum) return next;
  if (!next) return sum;
  IJXDBCondition* joined = nullptr;
  CombineConditions(&joined, sum, next, op);
  sum->Release();
  next->Release();
  return joined;
}

// Passes the value on with its exact type, so the casts at the calls decide what type
// CreateColumnCondition receives. A failure becomes null, which Join treats as a missing part.
template <class... Args>
IJXDBCondition* Column(Args&&... args) {
  IJXDBCondition* out = nullptr;
  if (CreateColumnCondition(&out, std::forward<Args>(args)...) != kJxdbOk) return nullptr;
  return out;
}

// A list field's "contains" and "does not contain" are equality tests: a
// number containing 5 would also be 15 and 25.
int EqualityOf(int comparison) { return comparison == kCmpNotContains || comparison == kCmpNotEqual ? 1 : 0; }

}  // namespace

bool ParseSearchLength(const std::string& text, int64_t& units) {
  int h = 0, m = 0, s = 0;
  // All three numbers are required, so "4:30" is refused and `units` stays untouched.
  if (std::sscanf(text.c_str(), "%i:%i:%i", &h, &m, &s) != 3) return false;
  // "1:2:3" is 3723 seconds, or 37230000000 units. The hours are widened first so that the sum is
  // computed in 64 bits.
  units = (static_cast<int64_t>(h) * 3600 + m * 60 + s) * 10000000LL;
  return true;
}

IJXDBCondition* BuildQuickSearchCondition(const std::string& text, uint32_t mediaBits) {
  static const CJXDBCol* const kColumns[] = {&COL_Artist,    &COL_Title,    &COL_Album,
                                             &COL_Genre,     &COL_Directory, &COL_Filename,
                                             &COL_Comment,   &COL_Extension, &COL_VolumeName};
  IJXDBCondition* sum = nullptr;
  // The columns are collected by OR before the media test is added by AND, giving (artist or title
  // or ...) and media. Joining the media test earlier would let later columns match files of other
  // kinds.
  for (const CJXDBCol* column : kColumns) sum = Join(sum, Column(*column, text, kCmpContains, 0), 1);
  IJXDBCondition* media = nullptr;
  // Without a media condition the text test stands alone.
  if (CreateMediatypeCondition(&media, mediaBits) != kJxdbOk) media = nullptr;
  return Join(sum, media, 0);
}

// The field decides both the column and which part of the row counts: the text in `value`, a
// number read from it, or `listData` for fields chosen from a list. A field without a case,
// kSearchNone among them, gives null.
IJXDBCondition* BuildRowCondition(const DBSearchRow& row) {
  const int c = row.comparison;
  switch (row.field) {
    case kSearchYear:
      return Column(COL_Year, static_cast<int32_t>(std::atoi(row.value.c_str())), c);
    case kSearchArtists:
      return Column(COL_Artist, row.value, c, 0);
    case kSearchAlbums:
      return Column(COL_Album, row.value, c, 0);
    case kSearchTitle:
      return Column(COL_Title, row.value, c, 0);
    case kSearchPath:
      return Column(COL_FileLocation, row.value, c, 0);
    case kSearchComment:
      return Column(COL_Comment, row.value, c, 0);
    case kSearchVolumeName:
      return Column(COL_VolumeName, row.value, c, 0);
    case kSearchVolumeNumber:
      return Column(COL_VolumeSerial, row.value, c, 0);
    case kSearchGenres:
      return Column(COL_Genre, row.value, c, 0);
    case kSearchKBit:
      // The typed number is scaled by 1000 to the column's unit: "128" is compared as 128000.
      return Column(COL_Bitrate, std::atof(row.value.c_str()) * 1000.0, c);
    case kSearchTempo:
      return Column(COL_Tempo, std::atof(row.value.c_str()), c);
    case kSearchType:
      return Column(COL_RefExtensionID, static_cast<int32_t>(row.listData), EqualityOf(c));
    case kSearchContent: {
      const auto bits = static_cast<uint32_t>(row.listData);
      if (c == kCmpNotContains || c == kCmpNotEqual) {
        auto* made = new (std::nothrow) CNotMediatypeCondition(bits);
        // Takes the one reference that the caller will release, as with the conditions made by the
        // Create functions.
        if (made) made->AddRef();
        return made;
      }
      IJXDBCondition* out = nullptr;
      return CreateMediatypeCondition(&out, bits) == kJxdbOk ? out : nullptr;
    }
    case kSearchLength: {
      int64_t units = 0;
      // A length that does not parse drops the row instead of searching for 0.
      if (!ParseSearchLength(row.value, units)) return nullptr;
      return Column(COL_Streamlen, units, c);
    }
    case kSearchLastModified:
    case kSearchCreationDate:
    case kSearchFileCreationDate: {
      // The date arrives as one decimal number and is split into the two halves of a FILETIME; a
      // value outside the convertible range drops the row.
      const uint64_t stamp = std::strtoull(row.value.c_str(), nullptr, 10);
      FILETIME ft{};
      ft.dwLowDateTime = static_cast<DWORD>(stamp);
      ft.dwHighDateTime = static_cast<DWORD>(stamp >> 32);
      SYSTEMTIME st{};
      if (!FileTimeToSystemTime(&ft, &st)) return nullptr;
      const CJXDBCol& column = row.field == kSearchLastModified   ? COL_LastWriteTime
                               : row.field == kSearchCreationDate ? COL_MediaCreationTm
                                                                  : COL_CreationTime;
      return Column(column, &st, c, 1);
    }
    case kSearchDiscType: {
      // The list's numbering differs from the stored one: item data 3 is location 1, and 5 is
      // location 3. Anything outside 0 to 5 is taken as 0.
      static const int kLocationOf[] = {0, 0, 2, 1, 4, 3};  // by item data 0..5
      const int location = row.listData >= 0 && row.listData <= 5 ? kLocationOf[row.listData] : 0;
      return Column(COL_Location, static_cast<int32_t>(location), EqualityOf(c));
    }
    case kSearchDimensions: {
      const auto n = static_cast<int32_t>(std::atoi(row.value.c_str()));
      // One number is held against both height and width, and either side meeting the comparison
      // is enough.
      return Join(Column(COL_VRes, n, c), Column(COL_HRes, n, c), 1);
    }
    case kSearchInfo:
      return Column(COL_FileFlags, static_cast<int32_t>(row.listData), c);
    case kSearchRating: {
      // A chosen rating stands for a band of stored values. For v = 100, "equals" keeps what is
      // below 151 and "larger" begins above 150, so the bands meet without overlapping. "Equals"
      // joins its two limits by AND, "not equal" uses the same limits joined by OR, and the
      // "contains" comparisons give null.
      const auto v = static_cast<int32_t>(row.listData);
      switch (c) {
        case kCmpEquals:
          return Join(Column(COL_UserRating, v + 51, kCmpSmaller), Column(COL_UserRating, v, 5), 0);
        case kCmpNotEqual:
          return Join(Column(COL_UserRating, v + 51, 5), Column(COL_UserRating, v, kCmpSmaller), 1);
        case kCmpSmaller:
          return Column(COL_UserRating, v, kCmpSmaller);
        case kCmpLarger:
          return Column(COL_UserRating, v + 50, kCmpLarger);
        default:
          return nullptr;
      }
    }
    default:
      return nullptr;
  }
}

IJXDBCondition* BuildExpertCondition(const std::vector<DBSearchRow>& rows, int combination) {
  IJXDBCondition* sum = nullptr;
  // Rows are joined from left to right, and a row that gives null is passed over: A, null, B with
  // combination 0 becomes A and B.
  for (const DBSearchRow& row : rows) sum = Join(sum, BuildRowCondition(row), combination ? 1 : 0);
  return sum;
}

}  // namespace jxdba
