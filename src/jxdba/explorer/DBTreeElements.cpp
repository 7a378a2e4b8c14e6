/*
 * Holds the elements of the media database tree, each with a name, a parent and possibly a
 * condition of its own. Conditions add up along the parent chain, while the columns come from the
 * topmost element. Constructing an element under a parent that can have children also enters it
 * there, so the order of construction is the order of display. CreateScanner opens the listing
 * below an element, and the scanners come back to it for conditions, columns, categories and level
 * masks.
 */
#include "jxdba/explorer/DBTreeElements.h"

#include "core/text/ResString.h"
#include "jxdba/explorer/DBScanners.h"

namespace jxdba {

// These columns are fetched with each file row of the tree. The file id has to be among them,
// because a row uses it to read other values later.
CJXDBCol DefaultTreeColumns() {
  return COL_FileID | COL_Filename | COL_Directory | COL_Drive | COL_VolumeName | COL_VolumeSerial |
         COL_LastWriteTime | COL_Location;
}

// ---------------------------------------------------------------- element

CDBTSElement::CDBTSElement(int stringId, CDBTSElement* parent) : m_parent(parent), m_columns(DefaultTreeColumns()) {
  if (!LoadResString(stringId, m_name)) m_name.clear();
  // Only the pointer is stored here, while this object is still under construction, so AddChild
  // must not call into the child.
  if (auto* withChildren = dynamic_cast<CDBTSAbstractElement*>(parent)) withChildren->AddChild(this);
}

CDBTSElement::~CDBTSElement() {
  if (m_condition) m_condition->Release();
}

// Takes over the caller's reference without adding one, and gives up the reference to the
// condition held before.
void CDBTSElement::SetOwnCondition(IJXDBCondition* condition) {
  if (m_condition) m_condition->Release();
  m_condition = condition;
}

// On success the caller owns one reference and must release it. If the root has condition A, its
// child none and the grandchild C, the grandchild gives C combined with A and the child gives A
// alone. With no condition along the whole chain the call fails and leaves the output unset, so
// callers start with a null pointer.
JXDBResult CDBTSElement::GetCondition(IJXDBCondition** out) {
  if (!out) return kJxdbInvalidArgument;
  if (m_condition) {
    IJXDBCondition* parents = nullptr;
    if (m_parent && m_parent->GetCondition(&parents) >= 0 && parents) {
      const JXDBResult result = CombineConditions(out, m_condition, parents, 0);
      parents->Release();
      return result;
    }
    // The caller will release what it gets, so the element's own reference has to be kept apart
    // from it.
    m_condition->AddRef();
    *out = m_condition;
    return kJxdbOk;
  }
  if (m_parent) return m_parent->GetCondition(out);
  return kJxdbFailed;
}

void CDBTSElement::GetColumns(CJXDBCol* out) const {
  // A parent's columns win at every step, so m_columns counts only for an element without a
  // parent.
  if (m_parent) {
    m_parent->GetColumns(out);
    return;
  }
  *out = m_columns;
}

// ---------------------------------------------------------------- with children

CDBTSAbstractElement::CDBTSAbstractElement(int stringId, CDBTSElement* parent) : CDBTSElement(stringId, parent) {}

void CDBTSAbstractElement::AddChild(CDBTSElement* child) {
  m_children.push_back(child);
  ++m_childCount;
}

IScanner* CDBTSAbstractElement::CreateScanner() { return new (std::nothrow) CDBAbstractScanner(this); }

// ---------------------------------------------------------------- kind of media

CDBTSFiletypeCondElement::CDBTSFiletypeCondElement(int stringId, CDBTSElement* parent, uint32_t mediaTypes)
    : CDBTSAbstractElement(stringId, parent) {
  IJXDBCondition* condition = nullptr;
  // The reference from the creation passes to the element. If creation fails, the element has no
  // condition of its own and GetCondition goes to its parents.
  if (CreateMediatypeCondition(&condition, mediaTypes) == kJxdbOk) SetOwnCondition(condition);
}

CDBTSFiletypeCondElement::CDBTSFiletypeCondElement(int stringId, CDBTSElement* parent, const char* extension)
    : CDBTSAbstractElement(stringId, parent) {
  IJXDBCondition* condition = nullptr;
  if (CreateExtensionCondition(&condition, extension) == kJxdbOk) SetOwnCondition(condition);
}

// ---------------------------------------------------------------- categories

CDBTSCategoryElement::CDBTSCategoryElement(int stringId, CDBTSElement* parent) : CDBTSElement(stringId, parent) {}

CDBTSCategoryElement::~CDBTSCategoryElement() { ClearCache(); }

IScanner* CDBTSCategoryElement::CreateScanner() { return new (std::nothrow) CDBCategoryScanner(this, 0); }

// Releases the one reference held per category. Pointers handed out by Subcategories lead into
// this map and are invalid afterwards.
void CDBTSCategoryElement::ClearCache() {
  for (auto& [parent, categories] : m_cache) {
    for (IJXDBCategory* category : categories) category->Release();
  }
  m_cache.clear();
}

// Fills the cache on first use and returns at once after that. A failure leaves m_loaded unset, so
// the next call tries again.
bool CDBTSCategoryElement::LoadCategories() {
  if (m_loaded) return true;
  IJXDBCondition* condition = nullptr;
  if (m_parent && m_parent->GetCondition(&condition) < 0) condition = nullptr;
  CCategoryList* list = nullptr;
  if (CreateCategoryList(condition, &list) != kJxdbOk || !list) {
    if (condition) condition->Release();
    return false;
  }
  ++m_loadCount;
  if (list->Execute(1) < 0) {
    list->Release();
    if (condition) condition->Release();
    return false;
  }
  ClearCache();
  IJXDBCategory* category = nullptr;
  while (list->GetNext(&category) >= 0 && category) {
    // GetNext hands over a reference for each category: selected ones keep it in the cache,
    // grouped by parent id, and the rest are released here.
    if (category->GetAssignState() == kCatSelected) {
      m_cache[static_cast<uint32_t>(category->GetParentID())].push_back(category);  // keeps the reference
    } else {
      category->Release();
    }
    category = nullptr;
  }
  m_loaded = 1;
  list->Release();
  if (condition) condition->Release();
  return true;
}

const std::vector<IJXDBCategory*>* CDBTSCategoryElement::Subcategories(int32_t parentId) const {
  auto found = m_cache.find(static_cast<uint32_t>(parentId));
  return found == m_cache.end() ? nullptr : &found->second;
}

// Searches the whole cache, since it is keyed by parent and not by category. An unknown id gives
// 0, the id of the top level. The cast undoes the one made when storing, so a parent id of -1
// comes back as -1.
int32_t CDBTSCategoryElement::ParentOf(int32_t categoryId) const {
  for (const auto& [parent, categories] : m_cache) {
    for (const IJXDBCategory* category : categories) {
      if (category->GetID() == categoryId) return static_cast<int32_t>(parent);
    }
  }
  return 0;
}

// ---------------------------------------------------------------- grouping levels

CDBTSDistinctElement::CDBTSDistinctElement(int stringId, CDBTSElement* parent, const CJXDBCol& level0,
                                           const CJXDBCol& level1, const CJXDBCol& level2, const CJXDBCol& level3)
    : CDBTSElement(stringId, parent), m_levels{level0, level1, level2, level3} {}

IScanner* CDBTSDistinctElement::CreateScanner() {
  return new (std::nothrow) CDBDistinctScanner(this, 0, nullptr, nullptr);
}

const CJXDBCol& CDBTSDistinctElement::LevelMask(int level) const {
  // Levels outside 0 to 3 give the empty mask instead of reading past the array; the scanners rely
  // on this when they ask for level 4, where the files are listed.
  return level >= 0 && level < 4 ? m_levels[level] : COL_None;
}

}  // namespace jxdba
