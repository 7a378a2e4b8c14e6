// Categories: a tree of named categories that files are filed under, an
// assignment optionally carrying a region of a picture (a face). The category
// object renames, moves and deletes its category, assigns and unassigns files
// and reads an assignment's region; the category list reads every category
// and marks which hold files a condition selects.
#pragma once

#include "jxdba/connection/DBAccess.h"
#include "jxdba/read/Conditions.h"

#include <cstdint>
#include <map>
#include <string>

namespace jxdba {

// A region of interest of one assignment.
struct CatAssignROI {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0, angle = 0;
  int32_t fileId = 0;
  bool hasRegion = false;
};

// Assignment states the category list gives: nothing assigned, files
// assigned (none selected), a selected file assigned here or below.
enum : uint32_t { kCatNothingAssigned = 0, kCatAssigned = 1, kCatSelected = 3 };

constexpr size_t kMaxCategoryNameChars = 179;
constexpr JXDBResult kJxdbNameCut = 4;

class CCategory : public IJXDBA {
 public:
  CCategory(int32_t id, std::string name, int32_t parentId, uint32_t flags, std::string icon, bool hasIcon);

  const std::string& GetName() const { return m_name; }
  int32_t GetID() const { return m_id; }
  int32_t GetParentID() const { return m_parentId; }
  uint32_t GetFlags() const { return m_flags; }
  uint32_t GetAssignState() const { return m_state; }
  // The icon's bytes; kJxdbFailed when the category has none.
  JXDBResult GetIcon(std::string& bytes) const;

  JXDBResult Delete();
  JXDBResult Rename(const char* name);
  JXDBResult Relocate(const CCategory* parent);
  JXDBResult SetIcon(const std::string* bytes);
  JXDBResult AssignFile(const std::string& path, const CatAssignROI* region);
  JXDBResult UnassignFile(const std::string& path, bool recursive);
  JXDBResult AssignFileID(int32_t fileId, const CatAssignROI* region);
  JXDBResult UnassignFileID(int32_t fileId, bool recursive);
  JXDBResult GetAssignROI(int32_t fileId, CatAssignROI& region);

  void SetAssignState(uint32_t state) { m_state = state; }
  CCategory* Parent() const { return m_parent; }
  void SetParent(CCategory* parent) { m_parent = parent; }

 private:
  int32_t m_id;
  std::string m_name;
  int32_t m_parentId;
  uint32_t m_flags;
  uint32_t m_state = kCatAssigned;
  std::string m_icon;
  bool m_hasIcon;
  CCategory* m_parent = nullptr;  // held by the list that read both
};

class CCategoryList : public IJXDBA {
 public:
  explicit CCategoryList(IJXDBCondition* condition);
  ~CCategoryList() override;
  // Reads the list when it is empty or `refresh` is set; rewinds always.
  JXDBResult Execute(int refresh);
  // The next category in ascending id order (a new reference); kJxdbFailed at the end.
  JXDBResult GetNext(CCategory** category);
  JXDBResult GetCategory(int32_t id, CCategory** category);

 private:
  void Execute_intern();
  void Clear();

  CBaseCondition* m_condition = nullptr;
  std::map<int32_t, CCategory*> m_categories;
  std::map<int32_t, CCategory*>::iterator m_position;
};

JXDBResult CreateCategoryList(IJXDBCondition* condition, CCategoryList** list);

}  // namespace jxdba
