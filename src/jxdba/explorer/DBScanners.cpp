/*
 * Lists the levels of the media database tree: an element's children, categories followed by their
 * files, and up to four levels of groups followed by files. A scanner steps through one level, its
 * results open the level below with CreateScanner, and CreateParentScanner goes back up.
 * GetFirstResult must come first, since it resets the position and drops any read left from an
 * earlier listing; GetNextResult goes on from there. Elements are held as plain pointers, so they
 * must outlive the scanners and results. Returned objects belong to the caller, and null ends a
 * level.
 */
#include "jxdba/explorer/DBScanners.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "jxdba/views/DBView.h"

namespace jxdba {

namespace {

// Nulls the pointer as well as releasing it, so a second call does nothing and the scanners can
// take a null read to mean that none is running.
void ReleaseRead(IJXDBRead** read) {
  if (*read) (*read)->Release();
  *read = nullptr;
}

// Adds the columns and runs the read; a read that cannot is dropped.
void StartRead(IJXDBRead** read, const CJXDBCol& columns, int distinct) {
  // A failure in any step leaves the caller's pointer null, so one null test afterwards covers a
  // read that was not made, not given its columns or not run.
  if (!*read) return;
  if ((*read)->AddColumnOfInterest(columns, distinct) < 0 || (*read)->Execute(-1) < 0) ReleaseRead(read);
}

}  // namespace

IScanner* CreateScannerOfParentLevel(CDBTSElement* element) {
  // The cast gives null both for a missing parent and for one that is not a CDBTSAbstractElement;
  // either way there is no level above to list.
  auto* parent = element ? dynamic_cast<CDBTSAbstractElement*>(element->GetParent()) : nullptr;
  return parent ? new (std::nothrow) CDBAbstractScanner(parent) : nullptr;
}

// ---------------------------------------------------------------- children of an element

IScannerResult* CDBAbstractScanner::ResultAtCursor() {
  const auto& children = m_element->Children();
  if (m_cursor >= children.size()) return nullptr;
  return new (std::nothrow) CDBTSElementResult(children[m_cursor]);
}

IScannerResult* CDBAbstractScanner::GetFirstResult() {
  m_cursor = 0;
  return ResultAtCursor();
}

// The cursor moves before the child is read, so without GetFirstResult the first child would be
// skipped. It stops at the number of children: with two of them it runs 0, 1, 2 and stays at 2,
// and further calls keep giving null.
IScannerResult* CDBAbstractScanner::GetNextResult() {
  if (m_cursor >= m_element->Children().size()) return nullptr;
  ++m_cursor;
  return ResultAtCursor();
}

IScanner* CDBAbstractScanner::CreateParentScanner() { return CreateScannerOfParentLevel(m_element); }

// ---------------------------------------------------------------- categories

CDBCategoryScanner::CDBCategoryScanner(CDBTSCategoryElement* element, int32_t categoryId)
    : m_element(element), m_categoryId(categoryId) {}

CDBCategoryScanner::~CDBCategoryScanner() { ReleaseRead(&m_fileRead); }

// Subcategories come first, the category's own files after them. A failed load and a category
// without subcategories both leave nothing to step through, so the listing goes straight to the
// files.
IScannerResult* CDBCategoryScanner::GetFirstResult() {
  ReleaseRead(&m_fileRead);
  m_entry = m_element->LoadCategories() ? m_element->Subcategories(m_categoryId) : nullptr;
  m_position = 0;
  if (!m_entry || m_entry->empty()) return ListCategoryFiles();
  return new (std::nothrow) CDBCategoryResult(m_element, *(*m_entry)[m_position++]);
}

IScannerResult* CDBCategoryScanner::GetNextResult() {
  m_element->LoadCategories();
  if (!m_entry || m_position >= m_entry->size()) return ListCategoryFiles();
  return new (std::nothrow) CDBCategoryResult(m_element, *(*m_entry)[m_position++]);
}

// Starts the file read when none is running and hands out one row per call. GetFirstResult and
// GetNextResult both end up here once the subcategories are used up.
IScannerResult* CDBCategoryScanner::ListCategoryFiles() {
  if (!m_fileRead) {
    if (m_categoryId == 0) return nullptr;  // the top level holds categories only
    IJXDBCondition* category = nullptr;
    if (CreateCategoryCondition(&category, m_categoryId, 0) != kJxdbOk) return nullptr;
    // From here on this variable holds the one reference to release after the read is made: the
    // category's own condition, or the combined one, whose two parts are then released at once.
    IJXDBCondition* condition = category;
    IJXDBCondition* parents = nullptr;
    if (m_element->GetParent() && m_element->GetParent()->GetCondition(&parents) >= 0 && parents) {
      condition = nullptr;
      const JXDBResult combined = CombineConditions(&condition, parents, category, 0);
      parents->Release();
      category->Release();
      if (combined != kJxdbOk) return nullptr;
    }
    if (CreateRead(condition, &m_fileRead) != kJxdbOk) m_fileRead = nullptr;
    condition->Release();
    CJXDBCol columns;
    m_element->GetColumns(&columns);
    StartRead(&m_fileRead, columns, 0);
  }
  if (!m_fileRead) return nullptr;
  IJXDBDataSet* row = nullptr;
  // The read stays set after its last row. If it were dropped here, the next call would find it
  // null and start the file listing over.
  if (m_fileRead->Fetch(&row) < 0 || !row) return nullptr;
  return new (std::nothrow) CDBFileResultCategory(row, m_element, m_categoryId);
}

IScanner* CDBCategoryScanner::CreateParentScanner() {
  if (m_categoryId == 0) return CreateScannerOfParentLevel(m_element);
  // The parent category's level; a category the cache does not know, or a
  // top one, goes back to the top level.
  m_element->LoadCategories();
  return new (std::nothrow) CDBCategoryScanner(m_element, m_element->ParentOf(m_categoryId));
}

CDBCategoryResult::CDBCategoryResult(CDBTSCategoryElement* element, const IJXDBCategory& category)
    : m_element(element),
      m_categoryId(category.GetID()),
      m_parentCategoryId(category.GetParentID()),
      m_name(category.GetName()) {}

IScanner* CDBCategoryResult::CreateScanner() { return new (std::nothrow) CDBCategoryScanner(m_element, m_categoryId); }

// ---------------------------------------------------------------- grouping levels

CDBDistinctScanner::CDBDistinctScanner(CDBTSDistinctElement* element, int32_t level, const int32_t* values,
                                       const int32_t* present)
    : m_element(element), m_level(level) {
  // The arrays are copied, so the caller's need not live on; a null array counts as four zeros.
  for (int i = 0; i < 4; ++i) {
    m_values[i] = values ? values[i] : 0;
    m_present[i] = present ? present[i] : 0;
  }
}

CDBDistinctScanner::~CDBDistinctScanner() { ReleaseRead(&m_read); }

// Builds the condition from the element's own and one test per group chosen above, then picks the
// read that suits the level. With artist at level 0, album at level 1 and no further mask, level 2
// lists the files that match both the chosen artist and the chosen album.
IScannerResult* CDBDistinctScanner::GetFirstResult() {
  m_namesGiven.clear();
  ReleaseRead(&m_read);
  IJXDBCondition* condition = nullptr;
  // GetCondition also fails when neither the element nor its parents have a condition; the chosen
  // groups are then the only restriction.
  if (m_element->GetCondition(&condition) < 0) condition = nullptr;
  // The groups chosen above narrow the files; a group of missing values
  // tests its column for null.
  for (int i = m_level - 1; i >= 0; --i) {
    const CJXDBCol& mask = m_element->LevelMask(i);
    if (mask.none()) break;
    IJXDBCondition* column = nullptr;
    const JXDBResult made = m_present[i] ? CreateColumnCondition(&column, mask, m_values[i], 0)
                                         : CreateColumnCondition(&column, mask, static_cast<const char*>(nullptr), 0, 1);
    if (made != kJxdbOk || !column) {
      // Without its narrowing the group would show files of other groups:
      // the level lists nothing instead.
      if (condition) condition->Release();
      return nullptr;
    }
    if (condition) {
      IJXDBCondition* both = nullptr;
      if (CombineConditions(&both, column, condition, 0) == kJxdbOk) {
        condition->Release();
        condition = both;
      }
      column->Release();
    } else {
      condition = column;
    }
  }
  const CJXDBCol& mask = m_element->LevelMask(m_level);
  // A level without a mask lists files, with the tree's full set of columns. LevelMask gives an
  // empty mask for level 4 too, so an element that uses all four groupings still ends in files.
  if (mask.none() || m_level >= 4) {
    if (CreateRead(condition, &m_read) != kJxdbOk) m_read = nullptr;
    CJXDBCol columns;
    m_element->GetColumns(&columns);
    StartRead(&m_read, columns, 0);
  } else if (mask == COL_TempoInt) {
    // Tempo groups come from a plain read asked for distinct values, while the other groupings go
    // through the grouped view.
    if (CreateRead(condition, &m_read) != kJxdbOk) m_read = nullptr;
    StartRead(&m_read, mask, 1);
  } else {
    if (CreateEnhancedGroupedView(condition, &m_read) != kJxdbOk) m_read = nullptr;
    StartRead(&m_read, mask, 0);
  }
  if (condition) condition->Release();
  return GetNextResult();
}

IScannerResult* CDBDistinctScanner::GetNextResult() {
  if (!m_read) return nullptr;
  IJXDBDataSet* row = nullptr;
  if (m_read->Fetch(&row) < 0 || !row) {
    // Dropping the read at its end or on a failure makes later calls give null without another
    // fetch.
    ReleaseRead(&m_read);
    return nullptr;
  }
  // A file result takes over the row's reference. A group result only reads from the row while it
  // is constructed, so in that case the row is released here.
  if (m_element->LevelMask(m_level).none() || m_level >= 4)
    return new (std::nothrow) CDBFileResultDistinct(row, m_element, m_values, m_present);
  IScannerResult* result = new (std::nothrow) CDBDistinctResult(*this, *row);
  row->Release();
  return result;
}

// All four values are handed on unchanged, yet a level uses only those of lower index, so the
// group being left no longer narrows the list. Level 2 goes back to level 1, level 0 to the
// children of the element's parent.
IScanner* CDBDistinctScanner::CreateParentScanner() {
  const int32_t above = m_level - 1;
  if (above >= 0 && above <= 3 && m_element->LevelMask(above).any())
    return new (std::nothrow) CDBDistinctScanner(m_element, above, m_values, m_present);
  return CreateScannerOfParentLevel(m_element);
}

// Keeps folders apart that share their last part: three called Live become Live, Live (2) and Live
// (3). GetFirstResult clears the counts, so the numbering starts again with each listing.
std::string CDBDistinctScanner::MakeUniqueGroupName(const std::string& name) {
  auto found = m_namesGiven.find(name);
  if (found == m_namesGiven.end()) {
    m_namesGiven.emplace(name, 1);
    return name;
  }
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, " (%i)", ++found->second);
  return name + suffix;
}

CDBDistinctResult::CDBDistinctResult(CDBDistinctScanner& scanner, IJXDBDataSet& row)
    : m_element(scanner.Element()), m_level(scanner.Level()) {
  // The groups chosen above are copied first and this row's own group is written at m_level
  // further down. GetNextResult makes these results only for levels below 4, which keeps that
  // index inside the arrays.
  for (int i = 0; i < 4; ++i) {
    m_values[i] = scanner.Values()[i];
    m_present[i] = scanner.Present()[i];
  }
  const CJXDBCol& mask = m_element->LevelMask(m_level);
  int32_t value = 0;
  bool read = false;
  // Reads the id that selects the group and the text that names it. Only the id decides whether
  // the group has a value; a missing text just leaves the name empty.
  auto group = [&](JXDBResult (IJXDBDataSet::*id)(int32_t&), JXDBResult (IJXDBDataSet::*text)(std::string&)) {
    read = (row.*id)(value) == kJxdbOk;
    if ((row.*text)(m_name) != kJxdbOk) m_name.clear();
  };
  char text[32];
  if (mask == COL_RefArtistID) {
    group(&IJXDBDataSet::GetRefArtistID, &IJXDBDataSet::GetArtist);
  } else if (mask == COL_RefAlbumID) {
    group(&IJXDBDataSet::GetRefAlbumID, &IJXDBDataSet::GetAlbum);
  } else if (mask == COL_RefGenreID) {
    group(&IJXDBDataSet::GetRefGenreID, &IJXDBDataSet::GetGenre);
  } else if (mask == COL_RefSPStyleID) {
    group(&IJXDBDataSet::GetRefSPStyleID, &IJXDBDataSet::GetSPStyle);
  } else if (mask == COL_RefSPStyleGroupID) {
    group(&IJXDBDataSet::GetRefSPStyleGroupID, &IJXDBDataSet::GetSPStyleGroup);
  } else if (mask == COL_RefSPInstrID) {
    group(&IJXDBDataSet::GetRefSPInstrID, &IJXDBDataSet::GetSPInstr);
  } else if (mask == COL_RefSPInstrGroupID) {
    group(&IJXDBDataSet::GetRefSPInstrGroupID, &IJXDBDataSet::GetSPInstrGroup);
  } else if (mask == COL_Year) {
    read = row.GetYear(value) == kJxdbOk;
    if (read) {
      std::snprintf(text, sizeof text, "%i", value);
      m_name = text;
    }
  } else if (mask == COL_TempoInt) {
    float tempo = 0;
    // The finite test and the bound keep the cast to int32_t in range. A tempo of 128.7 becomes
    // group 128, named 128 BPM.
    read = row.GetTempo(tempo) == kJxdbOk && std::isfinite(tempo) && std::fabs(tempo) < 2.0e9f;
    if (read) {
      value = static_cast<int32_t>(std::trunc(tempo));
      std::snprintf(text, sizeof text, "%i BPM", value);
      m_name = text;
    }
  } else if (mask == COL_RefDirectoryID) {
    read = row.GetRefDirectoryID(value) == kJxdbOk;
    std::string folder;
    if (row.GetDirectory(folder) == kJxdbOk) {
      while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
      // With trailing separators stripped, the part after the last one left is the folder's own
      // name: /Music/Rock/ gives Rock. A bare / is stripped to nothing and takes the root branch
      // below.
      const size_t last = folder.find_last_of("/\\");
      const std::string own = last == std::string::npos ? folder : folder.substr(last + 1);
      if (!own.empty()) {
        m_name = scanner.MakeUniqueGroupName(own);
      } else {
        // A root folder has no name of its own, so the volume and drive describe it. A missing
        // drive shows as a dash; without a volume name the group gets kUnknownGroupName.
        int32_t location = 0;
        std::string volume, drive;
        if (row.GetLocation(location) == kJxdbOk && row.GetVolumeName(volume) == kJxdbOk) {
          if (row.GetDrive(drive) != kJxdbOk || drive.empty()) drive = "-";
          m_name = std::string("root directory on ") + " " + volume + " (" + drive + ")";
        }
      }
    }
  }
  // This matters for a group whose id was read but whose text was not: it shows the placeholder
  // name and still selects its files by id.
  if (m_name.empty()) m_name = kUnknownGroupName;
  if (!read) {
    // Presence 0 makes the next level test this column for null, so opening the group leads to the
    // files that have no value there.
    m_present[m_level] = 0;
    m_values[m_level] = 0;
    m_name = kUnknownGroupName;
  } else {
    m_present[m_level] = 1;
    m_values[m_level] = value;
  }
}

IScanner* CDBDistinctResult::CreateScanner() {
  return new (std::nothrow) CDBDistinctScanner(m_element, m_level + 1, m_values, m_present);
}

// ---------------------------------------------------------------- files

CDBFileResult::CDBFileResult(IJXDBDataSet* row) : m_row(row) {
  // A column that cannot be read gets a neutral default; location 0, for one, answers no to each
  // question about the kind of drive.
  if (m_row->GetFilename(m_name) != kJxdbOk) m_name.clear();
  if (m_row->GetLocation(m_location) != kJxdbOk) m_location = 0;
  int64_t written = 0;
  if (m_row->GetLastWriteTime(written) == kJxdbOk) {
    // FILETIME keeps the 64-bit time in two halves: 0x0000000100000002 gives low part 2 and high
    // part 1. The unsigned cast keeps a sign bit out of the shift.
    m_lastWrite.dwLowDateTime = static_cast<DWORD>(static_cast<uint64_t>(written) & 0xFFFFFFFFu);
    m_lastWrite.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(written) >> 32);
  }
  if (m_row->GetVolumeName(m_volumeName) != kJxdbOk) m_volumeName.clear();
  if (m_row->GetNetworkDrive(m_networkDrive) != kJxdbOk) m_networkDrive.clear();
}

CDBFileResult::~CDBFileResult() {
  if (m_row) m_row->Release();
}

bool CDBFileResult::GetFileSize(uint64_t* size) {
  int64_t value = 0;
  // The size is not among DefaultTreeColumns, so the row is asked for it only on demand. On
  // failure the caller's variable is left as it was.
  if (m_row->GetFilesize(value) != kJxdbOk) return false;
  *size = static_cast<uint64_t>(value);
  return true;
}

// Each call asks the row again; whether a path came back is remembered as the file's availability.
std::string CDBFileResult::BuildPath() {
  m_available = false;
  std::string path;
  ++m_pathBuilds;
  if (m_row->GetPath(path) == kJxdbOk) {
    m_available = true;
  } else {
    path.clear();
  }
  m_checked = true;
  return path;
}

void CDBFileResult::GetFullPath(std::string* path) { *path = BuildPath(); }

bool CDBFileResult::IsAvailable() {
  // An earlier GetFullPath has already settled the answer, so the path is not built again just for
  // this question.
  if (!m_checked) BuildPath();
  return m_available;
}

bool CDBFileResult::GetComment(std::string* text) {
  *text = m_volumeName;
  return true;
}

bool CDBFileResult::GetTitle(std::string* text) {
  // Only a file with a network drive name has a title; for others the caller's string is left
  // untouched.
  if (m_networkDrive.empty()) return false;
  *text = m_networkDrive;
  return true;
}

CDBFileResultDistinct::CDBFileResultDistinct(IJXDBDataSet* row, CDBTSDistinctElement* element, const int32_t* values,
                                             const int32_t* present)
    : CDBFileResult(row), m_element(element) {
  // The arrays passed in belong to the scanner, which may be gone before this result, so all four
  // entries of both are copied.
  for (int i = 0; i < 4; ++i) {
    m_values[i] = values[i];
    m_present[i] = present[i];
  }
}

}  // namespace jxdba
