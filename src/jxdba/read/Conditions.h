// Query conditions: the WHERE part of a read. Each condition knows the SQL
// of its test and how to write the table expression of a read it leads; they
// combine with AND and OR. Every value a condition compares with travels as a
// bound parameter ("?" in the text, the value in a list beside it), so that
// no text a user typed can change the statement; numbers the program itself
// chooses (type bits, kinds, ids) stay in the text.
#pragma once

#include "jxdba/connection/DBAccess.h"
#include "jxdba/read/SqlValues.h"
#include "jxdba/schema/ColumnMask.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace jxdba {

class CWindowEvent;

class IJXDBCondition : public IJXDBA {
 public:
  // The condition's text (as WriteFrom writes it without columns).
  virtual JXDBResult GetSQL(std::string& text) = 0;
};

// Operator codes of column conditions.
enum : int {
  jxdbOpEqual = 0,
  jxdbOpNotEqual = 1,
  jxdbOpLess = 2,
  jxdbOpGreater = 3,
  jxdbOpLessEqual = 4,
  jxdbOpGreaterEqual = 5,
  jxdbOpContaining = 6,
  jxdbOpNotContaining = 7,
  jxdbOpStarting = 8,
  jxdbOpNotStarting = 9,
};
// The text an operator code writes ("=" for codes outside 0 to 9).
const char* OperatorText(int op);

class CBaseCondition : public IJXDBCondition {
 public:
  JXDBResult GetSQL(std::string& text) override;
  // The values of GetSQL's "?" marks, in order.
  SqlValues GetSQLValues();
  // With columns (a read's): the table expression, its joins and " WHERE ";
  // without (null): the bracketed test. Values are appended in text order.
  virtual void WriteFrom(std::ostream& out, const CJXDBCol* columns, SqlValues& values);
  virtual void Prepare() {}
  virtual void WatchEvent(CWindowEvent&) {}
  virtual CJXDBCol GetColumns() const { return m_columns; }
  const std::string& Text() const { return m_text; }

 protected:
  void WriteText(std::ostream& out, SqlValues& values) const;
  std::string m_text;
  SqlValues m_values;
  CJXDBCol m_columns;
};

class CLocationCnd : public CBaseCondition {
 public:
  CLocationCnd(uint32_t directoryTypes, int location);
  void WriteFrom(std::ostream& out, const CJXDBCol* columns, SqlValues& values) override;
  CJXDBCol GetColumns() const override { return COL_RefDirectoryID; }

 private:
  const char* Filter() const;
  int m_location;
  uint32_t m_types;
};

class CVisibilityCnd : public CBaseCondition {
 public:
  CVisibilityCnd(int hideA, int hideB, int allUsers);
};

class CExtensionCnd : public CBaseCondition {
 public:
  explicit CExtensionCnd(const std::string& extension);
  ~CExtensionCnd() override;
  void WriteFrom(std::ostream& out, const CJXDBCol* columns, SqlValues& values) override;
  void Prepare() override;
  CJXDBCol GetColumns() const override { return COL_RefExtensionID; }
  void Merge(const CExtensionCnd& other);
  int MergedCount() const { return m_merged; }
  const std::string& ViewName() const { return m_viewName; }

 private:
  void CreateView();
  int m_merged = 1;
  std::string m_viewName;
  std::string m_extensionText;
  SqlValues m_extensionValues;
};

class CMediatypeCondition : public CBaseCondition {
 public:
  explicit CMediatypeCondition(uint32_t mediaTypes);
  void WriteFrom(std::ostream& out, const CJXDBCol* columns, SqlValues& values) override;
  CJXDBCol GetColumns() const override { return COL_MediatypeFlags; }
};

class CColumnCnd : public CBaseCondition {
 public:
  explicit CColumnCnd(const CJXDBCol& mask) { m_columns = mask; }
  // A null value is the null value.
  JXDBResult SetText(const std::string* value, int op, int caseFlag);
  JXDBResult SetInt(int32_t value, int op);
  JXDBResult SetInt64(int64_t value, int op);
  JXDBResult SetFloat(double value, int op);
  JXDBResult SetDate(const SYSTEMTIME* value, int op, int rangeKind);

 private:
  JXDBResult SetPath(const std::string& value, int op);
};

// One file by its path on a volume (the write side's lookups).
class CFileCnd : public CBaseCondition {
 public:
  CFileCnd(const std::string& path, uint32_t serial, int location);
  CFileCnd(const std::string& path, const std::string& drive, int location);
  CJXDBCol GetColumns() const override { return COL_RefFilenameID | COL_RefDirectoryID | COL_FileID; }
};

// The volume of a path, as file and folder lookups need it.
struct CDBFileInfo {
  // Only the volume of the path's drive.
  explicit CDBFileInfo(const std::string& path);
  // With the path's folder on its volume; `namesFile`: the path's last part is
  // a file name.
  CDBFileInfo(const std::string& path, bool namesFile);
  // " C_Location=? AND C_VolumeSerial=?" (or C_Drive for a network volume).
  void AppendVolumeCondition(std::ostream& out, SqlValues& values) const;

  std::string drive;  // the root, or the network name for location 4
  std::string volumeName;
  std::string fileSystemName;
  uint32_t volumeSerial = 0;
  int location = 0;
  int volumeInfoResult = 0;
  std::string localDirectory;  // "/" and the folder below the root, ending with "/"
};

class CLocalFileCnd : public CBaseCondition {
 public:
  explicit CLocalFileCnd(const std::string& path);
  CJXDBCol GetColumns() const override { return COL_RefFilenameID | COL_RefDirectoryID | COL_FileID; }
};

class CCategoryCnd : public CBaseCondition {
 public:
  CCategoryCnd(int32_t category, int withSubCategories);
  void WriteFrom(std::ostream& out, const CJXDBCol* columns, SqlValues& values) override;
  void WatchEvent(CWindowEvent& events) override;
  CJXDBCol GetColumns() const override { return COL_None; }

 private:
  int32_t m_category;
  int m_withSub;
};

class CCombinedCondition : public CBaseCondition {
 public:
  CCombinedCondition(CBaseCondition* first, CBaseCondition* second, int op);
  ~CCombinedCondition() override;
  void WriteFrom(std::ostream& out, const CJXDBCol* columns, SqlValues& values) override;
  void WatchEvent(CWindowEvent& events) override;
  CJXDBCol GetColumns() const override;

 private:
  CBaseCondition* m_first;
  CBaseCondition* m_second;
  int m_op;
};

// A path split as the database keeps it: the folder below its volume's root
// (starting and ending with "/") and the file name.
void SplitDatabasePath(const std::string& path, std::string* directory, std::string* name);

JXDBResult CreateLocationCondition(IJXDBCondition** out, uint32_t directoryTypes, int location);
JXDBResult CreateVisibilityCondition(IJXDBCondition** out, int hideA, int hideB, int allUsers);
JXDBResult CreateExtensionCondition(IJXDBCondition** out, const char* extension);
JXDBResult CreateMediatypeCondition(IJXDBCondition** out, uint32_t mediaTypes);
JXDBResult CreateCategoryCondition(IJXDBCondition** out, int32_t category, int withSubCategories);
// A null text is the null value (codes 0 and 1 only).
JXDBResult CreateColumnCondition(IJXDBCondition** out, const CJXDBCol& mask, const char* value, int op, int caseFlag);
// The text as it stands, zero bytes included.
JXDBResult CreateColumnCondition(IJXDBCondition** out, const CJXDBCol& mask, const std::string& value, int op,
                                 int caseFlag);
JXDBResult CreateColumnCondition(IJXDBCondition** out, const CJXDBCol& mask, int32_t value, int op, int flag = 1);
JXDBResult CreateColumnCondition(IJXDBCondition** out, const CJXDBCol& mask, uint32_t value, int op, int flag = 1);
JXDBResult CreateColumnCondition(IJXDBCondition** out, const CJXDBCol& mask, int64_t value, int op, int flag = 1);
JXDBResult CreateColumnCondition(IJXDBCondition** out, const CJXDBCol& mask, double value, int op, int flag = 1);
// A null time is the null date.
JXDBResult CreateColumnCondition(IJXDBCondition** out, const CJXDBCol& mask, const SYSTEMTIME* value, int op,
                                 int rangeKind);
JXDBResult CombineConditions(IJXDBCondition** out, IJXDBCondition* first, IJXDBCondition* second, int op);

}  // namespace jxdba
