// Categories: a tree of named categories that files are filed under, an
// assignment optionally carrying a region of a picture (a face). The category
// object renames, moves and deletes its category, assigns and unassigns files
// and reads an assignment's region; the category list reads every category
// and marks which hold files a condition selects, and can watch the category
// tables for changes; the list of one file's categories gives each with the
// region of that file's assignment.
#pragma once

#include "jxdba/categories/BlobBuffer.h"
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

// One category as the lists hand it out.
class IJXDBCategory : public IJXDBA {
 public:
  virtual const std::string& GetName() const = 0;
  virtual int32_t GetID() const = 0;
  // 0 for a top-level category.
  virtual int32_t GetParentID() const = 0;
  // The parent category (kept by this one; no reference for the caller),
  // read once when no list gave it; none for a top-level category.
  virtual IJXDBCategory* GetParent() = 0;
  // The icon with a new reference; kJxdbFailed when the category has none.
  virtual JXDBResult GetIcon(IJXDBBuffer** icon) = 0;
  virtual uint32_t GetFlags() const = 0;
  virtual uint32_t GetAssignState() const = 0;
  virtual JXDBResult Delete() = 0;
  // kJxdbNameCut when the name was cut to its first 179 characters,
  // kJxdbNameTaken when a category of the same parent has it.
  virtual JXDBResult Rename(const char* name) = 0;
  // None moves the category to the top level.
  virtual JXDBResult Relocate(IJXDBCategory* parent) = 0;
  // Stores the buffer's bytes as the icon; the category keeps the buffer.
  virtual JXDBResult SetIcon(IJXDBBuffer* icon) = 0;
  virtual JXDBResult AssignFile(const std::string& path, const CatAssignROI* region) = 0;
  virtual JXDBResult UnassignFile(const std::string& path, bool recursive) = 0;
  virtual JXDBResult AssignFileID(int32_t fileId, const CatAssignROI* region) = 0;
  virtual JXDBResult UnassignFileID(int32_t fileId, bool recursive) = 0;
  virtual JXDBResult GetAssignROI(int32_t fileId, CatAssignROI& region) = 0;
  // The region of the file at `path`; kJxdbFailed when it is not catalogued
  // or its assignment has none.
  virtual JXDBResult GetAssignROIByPath(const std::string& path, CatAssignROI& region) = 0;
};

class CCategory : public IJXDBCategory {
 public:
  // `icon` (none, or a buffer without a reference yet) becomes the category's.
  CCategory(int32_t id, std::string name, int32_t parentId, uint32_t flags, IJXDBBuffer* icon);
  ~CCategory() override;

  const std::string& GetName() const override { return m_name; }
  int32_t GetID() const override { return m_id; }
  int32_t GetParentID() const override { return m_parentId; }
  uint32_t GetFlags() const override { return m_flags; }
  uint32_t GetAssignState() const override { return m_state; }
  JXDBResult GetIcon(IJXDBBuffer** icon) override;

  JXDBResult Delete() override;
  JXDBResult Rename(const char* name) override;
  JXDBResult Relocate(IJXDBCategory* parent) override;
  JXDBResult SetIcon(IJXDBBuffer* icon) override;
  JXDBResult AssignFile(const std::string& path, const CatAssignROI* region) override;
  JXDBResult UnassignFile(const std::string& path, bool recursive) override;
  JXDBResult AssignFileID(int32_t fileId, const CatAssignROI* region) override;
  JXDBResult UnassignFileID(int32_t fileId, bool recursive) override;
  JXDBResult GetAssignROI(int32_t fileId, CatAssignROI& region) override;
  JXDBResult GetAssignROIByPath(const std::string& path, CatAssignROI& region) override;
  IJXDBCategory* GetParent() override;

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
  IJXDBBuffer* m_icon = nullptr;  // one reference
  CCategory* m_parent = nullptr;  // held by the list that read both, or by m_ownParent
  CCategory* m_ownParent = nullptr;
  std::optional<CatAssignROI> m_region;
};

class IJXDBCategoryList : public IJXDBA {
 public:
  // Reads the list (see each class for when); rewinds to the first category.
  virtual JXDBResult Execute(int refresh) = 0;
  // The next category (a new reference); kJxdbFailed at the end.
  virtual JXDBResult GetNext(IJXDBCategory** category) = 0;
  virtual JXDBResult GetCategory(int32_t id, IJXDBCategory** category) = 0;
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
  JXDBResult GetNext(IJXDBCategory** category) override;
  JXDBResult GetCategory(int32_t id, IJXDBCategory** category) override;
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
  JXDBResult GetNext(IJXDBCategory** category) override;
  JXDBResult GetCategory(int32_t, IJXDBCategory**) override { return kJxdbNotSupported; }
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
