// Categories: a tree of named categories that files are filed under, an
// assignment optionally carrying a region of a picture (a face). The category
// object renames, moves and deletes its category, assigns and unassigns files
// and reads an assignment's region; the category list reads every category
// and marks which hold files a condition selects, and can watch the category
// tables for changes; the list of one file's categories gives each with the
// region of that file's assignment.
#pragma once

#include "jxdba/client/Client.h"
#include "jxdba/connection/DBAccess.h"
#include "jxdba/events/DBEvent.h"
#include "jxdba/read/Conditions.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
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
  ~CCategory() override;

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
  // The region of the file at `path`; kJxdbFailed when it is not catalogued
  // or its assignment has none.
  JXDBResult GetAssignROIByPath(const std::string& path, CatAssignROI& region);
  // The parent category (kept by this one; no reference for the caller),
  // read once when no list gave it; none for a top-level category.
  CCategory* GetParent();

  void SetAssignState(uint32_t state) { m_state = state; }
  // The region of the assignment of `region.fileId`, read with the category;
  // GetAssignROI for that file answers from it.
  void KeepRegion(const CatAssignROI& region) { m_region = region; }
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
  CCategory* m_parent = nullptr;  // held by the list that read both, or by m_ownParent
  CCategory* m_ownParent = nullptr;
  std::optional<CatAssignROI> m_region;
};

class IJXDBCategoryList : public IJXDBA {
 public:
  // Reads the list (see each class for when); rewinds to the first category.
  virtual JXDBResult Execute(int refresh) = 0;
  // The next category (a new reference); kJxdbFailed at the end.
  virtual JXDBResult GetNext(CCategory** category) = 0;
  virtual JXDBResult GetCategory(int32_t id, CCategory** category) = 0;
  // Posts `message` to `window` when a category or an assignment is
  // inserted (kind 1), changed (2) or deleted (4); wParam is the kind,
  // lParam the list.
  virtual JXDBResult WatchEvent(uint32_t kinds, HWND window, UINT message) = 0;
};

class CCategoryList : public IJXDBCategoryList, public CWindowEvent {
 public:
  explicit CCategoryList(IJXDBCondition* condition);
  ~CCategoryList() override;
  // Reads the list when it is empty or `refresh` is set; rewinds always.
  JXDBResult Execute(int refresh) override;
  // The next category in ascending id order.
  JXDBResult GetNext(CCategory** category) override;
  JXDBResult GetCategory(int32_t id, CCategory** category) override;
  JXDBResult WatchEvent(uint32_t kinds, HWND window, UINT message) override;

 private:
  void Execute_intern();
  void Clear();

  CBaseCondition* m_condition = nullptr;
  std::map<int32_t, CCategory*> m_categories;
  std::map<int32_t, CCategory*>::iterator m_position;
};

JXDBResult CreateCategoryList(IJXDBCondition* condition, CCategoryList** list);

// The categories one file is assigned to, each with the region of its
// assignment; made by the file's data set.
class CCategoryListForFile : public IJXDBCategoryList {
 public:
  explicit CCategoryListForFile(int32_t fileId) : m_fileId(fileId) {}
  ~CCategoryListForFile() override;
  // Reads the file's assignments afresh (the argument is not used).
  JXDBResult Execute(int unused) override;
  // The next category of the file, in no particular order.
  JXDBResult GetNext(CCategory** category) override;
  JXDBResult GetCategory(int32_t, CCategory**) override { return kJxdbNotSupported; }
  JXDBResult WatchEvent(uint32_t, HWND, UINT) override { return kJxdbNotSupported; }

 private:
  void Execute_intern();
  void Forget();

  client::Database* m_database = nullptr;
  std::unique_ptr<client::Transaction> m_transaction;
  std::unique_ptr<client::Statement> m_statement;
  int32_t m_fileId;
};

}  // namespace jxdba
