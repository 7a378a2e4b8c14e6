// The scanners and results of the explorer's media database tree. The
// element with children lists its children, the category element the
// category tree and then the files of a category, the distinct element the
// distinct values of a column level by level and then the files carrying the
// chosen values. File rows also answer the file questions, so the explorer's
// lists show database files as they show files on disk.
//
// Reads are lazy: a level's read starts at GetFirstResult and one row is
// fetched per GetNextResult. Database failures end a level early.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "explorer/locations/Scanner.h"
#include "jxdba/explorer/DBTreeElements.h"
#include "jxdba/read/DataSet.h"
#include "jxdba/read/Read.h"

namespace jxdba {

// The name of a group whose value cannot be read.
inline constexpr const char* kUnknownGroupName = "<unknown value>";

class CDBAbstractScanner : public IScanner {
 public:
  explicit CDBAbstractScanner(CDBTSAbstractElement* element) : m_element(element) {}
  IScannerResult* GetFirstResult() override;
  IScannerResult* GetNextResult() override;
  IScanner* CreateParentScanner() override;
  CDBTSAbstractElement* Element() const { return m_element; }

 private:
  IScannerResult* ResultAtCursor();
  CDBTSAbstractElement* m_element;
  size_t m_cursor = 0;
};

// The level above an element's own level: its parent's children, or null at the root.
IScanner* CreateScannerOfParentLevel(CDBTSElement* element);

class CDBTSElementResult : public IScannerResult {
 public:
  explicit CDBTSElementResult(CDBTSElement* element) : m_element(element) {}
  IScanner* CreateScanner() override { return m_element->CreateScanner(); }
  const char* GetName() override { return m_element->GetName(); }
  CJX_DIB* CreateImage() override { return nullptr; }
  CDBTSElement* Element() const { return m_element; }

 private:
  CDBTSElement* m_element;
};

class CDBCategoryScanner : public IScanner {
 public:
  // `categoryId` 0 is the top level of the category tree.
  CDBCategoryScanner(CDBTSCategoryElement* element, int32_t categoryId);
  ~CDBCategoryScanner() override;
  IScannerResult* GetFirstResult() override;
  IScannerResult* GetNextResult() override;
  // Above the top level: the category element's own level; above a
  // category: the level of its parent category.
  IScanner* CreateParentScanner() override;
  int32_t CategoryId() const { return m_categoryId; }

 private:
  IScannerResult* ListCategoryFiles();
  CDBTSCategoryElement* m_element;
  int32_t m_categoryId;
  const std::vector<IJXDBCategory*>* m_entry = nullptr;
  size_t m_position = 0;
  IJXDBRead* m_fileRead = nullptr;
};

class CDBCategoryResult : public IScannerResult {
 public:
  CDBCategoryResult(CDBTSCategoryElement* element, const IJXDBCategory& category);
  IScanner* CreateScanner() override;
  const char* GetName() override { return m_name.c_str(); }
  CJX_DIB* CreateImage() override { return nullptr; }
  int32_t CategoryId() const { return m_categoryId; }
  int32_t ParentCategoryId() const { return m_parentCategoryId; }

 private:
  CDBTSCategoryElement* m_element;
  int32_t m_categoryId;
  int32_t m_parentCategoryId;
  std::string m_name;
};

class CDBDistinctScanner : public IScanner {
 public:
  // `values` and `present` (4 each, may be null for none) are the groups
  // chosen at the upper levels.
  CDBDistinctScanner(CDBTSDistinctElement* element, int32_t level, const int32_t* values, const int32_t* present);
  ~CDBDistinctScanner() override;
  IScannerResult* GetFirstResult() override;
  IScannerResult* GetNextResult() override;
  IScanner* CreateParentScanner() override;

  CDBTSDistinctElement* Element() const { return m_element; }
  int32_t Level() const { return m_level; }
  const int32_t* Values() const { return m_values; }
  const int32_t* Present() const { return m_present; }
  // The name, or the name with " (n)" when it was given n - 1 times before
  // at this listing.
  std::string MakeUniqueGroupName(const std::string& name);

 private:
  CDBTSDistinctElement* m_element;
  int32_t m_level;
  int32_t m_values[4] = {};
  int32_t m_present[4] = {};
  IJXDBRead* m_read = nullptr;
  std::map<std::string, int32_t> m_namesGiven;
};

class CDBDistinctResult : public IScannerResult {
 public:
  CDBDistinctResult(CDBDistinctScanner& scanner, IJXDBDataSet& row);
  IScanner* CreateScanner() override;
  const char* GetName() override { return m_name.c_str(); }
  CJX_DIB* CreateImage() override { return nullptr; }
  int32_t Level() const { return m_level; }
  int32_t Value() const { return m_values[m_level]; }
  bool HasValue() const { return m_present[m_level] != 0; }

 private:
  CDBTSDistinctElement* m_element;
  int32_t m_values[4] = {};
  int32_t m_present[4] = {};
  int32_t m_level;
  std::string m_name;
};

// A file row. It keeps the row (one reference) so that anything not fetched
// with the level is read by the file's id when asked.
class CDBFileResult : public IScannerResult, public IFileResultBase {
 public:
  // Takes over the reference of `row`.
  explicit CDBFileResult(IJXDBDataSet* row);
  ~CDBFileResult() override;

  IScanner* CreateScanner() override { return nullptr; }
  const char* GetName() override { return m_name.c_str(); }
  CJX_DIB* CreateImage() override { return nullptr; }
  // The row, without a new reference.
  virtual IJXDBDataSet* GetDataSet() { return m_row; }

  bool GetFileSize(uint64_t* size) override;
  void GetFullPath(std::string* path) override;
  void GetLastWriteTime(FILETIME* time) override { *time = m_lastWrite; }
  bool IsCDROMDrive() override { return m_location == 3; }
  bool IsDirectory() override { return false; }
  bool IsFile() override { return true; }
  bool IsFixedDrive() override { return m_location == 1; }
  bool IsNetworkDrive() override { return m_location == 4; }
  bool IsRemovableDrive() override { return m_location == 2; }
  bool IsKind6() override { return false; }
  bool IsAvailable() override;
  bool GetComment(std::string* text) override;
  bool GetTitle(std::string* text) override;
  // How often the full path was built (the path is built once for IsAvailable).
  int PathBuilds() const { return m_pathBuilds; }

 private:
  std::string BuildPath();
  std::string m_name;
  IJXDBDataSet* m_row;
  int32_t m_location = 0;
  FILETIME m_lastWrite{};
  std::string m_volumeName;
  std::string m_networkDrive;
  bool m_available = false;
  bool m_checked = false;
  int m_pathBuilds = 0;
};

class CDBFileResultCategory : public CDBFileResult {
 public:
  CDBFileResultCategory(IJXDBDataSet* row, CDBTSCategoryElement* element, int32_t categoryId)
      : CDBFileResult(row), m_element(element), m_categoryId(categoryId) {}
  CDBTSCategoryElement* Element() const { return m_element; }
  int32_t CategoryId() const { return m_categoryId; }

 private:
  CDBTSCategoryElement* m_element;
  int32_t m_categoryId;
};

class CDBFileResultDistinct : public CDBFileResult {
 public:
  CDBFileResultDistinct(IJXDBDataSet* row, CDBTSDistinctElement* element, const int32_t* values,
                        const int32_t* present);
  CDBTSDistinctElement* Element() const { return m_element; }
  const int32_t* Values() const { return m_values; }
  const int32_t* Present() const { return m_present; }

 private:
  CDBTSDistinctElement* m_element;
  int32_t m_values[4] = {};
  int32_t m_present[4] = {};
};

}  // namespace jxdba
