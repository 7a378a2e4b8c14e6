// The fixed nodes of the media database as the explorer shows it ("db::"):
// each element has a display name, a parent, a condition that narrows the
// files of its subtree and a way to make the scanner of what lies below it.
// Elements are built once, in their final shape, by the explorer's tree
// (DBWholeTree.h) and outlive every scanner and result that points at them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "jxdba/categories/Categories.h"
#include "jxdba/read/Conditions.h"
#include "jxdba/schema/ColumnMask.h"

class IScanner;

namespace jxdba {

// Reassigns a held interface pointer: the new object gains a reference
// first, then the old one loses its reference, then the new one is stored.
template <class T>
void AssignCondition(T** holder, T* value) {
  if (value) value->AddRef();
  if (*holder) (*holder)->Release();
  *holder = value;
}

// The columns every file read of the tree fetches unless the root says otherwise.
CJXDBCol DefaultTreeColumns();

class CDBTSElement {
 public:
  // The name is the string table's text of `stringId` (empty without one). A
  // parent with children (CDBTSAbstractElement) lists the new element last.
  CDBTSElement(int stringId, CDBTSElement* parent);
  virtual ~CDBTSElement();
  CDBTSElement(const CDBTSElement&) = delete;
  CDBTSElement& operator=(const CDBTSElement&) = delete;

  virtual const char* GetName() { return m_name.c_str(); }
  virtual CDBTSElement* GetParent() { return m_parent; }
  // The AND of the own conditions of this element and its ancestors, nearest
  // first, as a new reference; kJxdbFailed when none of them has one.
  virtual JXDBResult GetCondition(IJXDBCondition** out);
  virtual IScanner* CreateScanner() = 0;

  // The root's columns.
  void GetColumns(CJXDBCol* out) const;

 protected:
  // Takes over the reference of `condition` (null: no own condition).
  void SetOwnCondition(IJXDBCondition* condition);
  void SetColumns(const CJXDBCol& columns) { m_columns = columns; }

  std::string m_name;
  CDBTSElement* m_parent = nullptr;
  IJXDBCondition* m_condition = nullptr;
  CJXDBCol m_columns;
};

// An element with children, listed in the order they were made.
class CDBTSAbstractElement : public CDBTSElement {
 public:
  CDBTSAbstractElement(int stringId, CDBTSElement* parent);
  IScanner* CreateScanner() override;

  const std::vector<CDBTSElement*>& Children() const { return m_children; }
  int32_t ChildCount() const { return m_childCount; }
  void AddChild(CDBTSElement* child);

 private:
  std::vector<CDBTSElement*> m_children;  // not owned
  int32_t m_childCount = 0;
};

// An element with children whose condition selects a kind of media: by the
// extension's media type bits (1 audio, 2 video, 4 photos) or by one
// extension ("alb", "plr").
class CDBTSFiletypeCondElement : public CDBTSAbstractElement {
 public:
  CDBTSFiletypeCondElement(int stringId, CDBTSElement* parent, uint32_t mediaTypes);
  CDBTSFiletypeCondElement(int stringId, CDBTSElement* parent, const char* extension);
};

// The category tree of the files of the parent's condition.
class CDBTSCategoryElement : public CDBTSElement {
 public:
  CDBTSCategoryElement(int stringId, CDBTSElement* parent);
  ~CDBTSCategoryElement() override;
  IScanner* CreateScanner() override;

  // Reads the categories that hold files of the parent's condition (here or
  // below) once; answers whether they are read.
  bool LoadCategories();
  // The subcategories of `parentId` (0: the top level), null when it has none.
  const std::vector<IJXDBCategory*>* Subcategories(int32_t parentId) const;
  // The parent id of a cached category, 0 when it is a top one or unknown.
  int32_t ParentOf(int32_t categoryId) const;
  // How often the categories were read from the database.
  int LoadCount() const { return m_loadCount; }

 private:
  void ClearCache();
  int32_t m_loaded = 0;
  std::map<uint32_t, std::vector<IJXDBCategory*>> m_cache;  // one reference per category
  int m_loadCount = 0;
};

// Grouping levels: the files are grouped by the column of level 0, a group
// by the column of level 1 and so on; the first empty level lists the files.
class CDBTSDistinctElement : public CDBTSElement {
 public:
  CDBTSDistinctElement(int stringId, CDBTSElement* parent, const CJXDBCol& level0 = COL_None,
                       const CJXDBCol& level1 = COL_None, const CJXDBCol& level2 = COL_None,
                       const CJXDBCol& level3 = COL_None);
  IScanner* CreateScanner() override;
  // The mask of a level, empty for 4 and more.
  const CJXDBCol& LevelMask(int level) const;

 private:
  CJXDBCol m_levels[4];
};

}  // namespace jxdba
