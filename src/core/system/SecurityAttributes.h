// Security attributes for what the program creates (registry keys, folders,
// named objects, services), and the test whether the user belongs to a
// built-in group.
//
// Entries that would open an object to a group or to everyone are recorded
// but never widen access here: whatever the program creates stays private to
// the user (folders 0700, files 0600; the registry store is per user).
#pragma once

#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

// Trustee kinds.
constexpr int32_t kTrusteeEveryone = 0;       // S-1-1-0
constexpr int32_t kTrusteeLocalUsers = 1;     // S-1-2-0
constexpr int32_t kTrusteeCreatorOwner = 2;   // S-1-3-0
constexpr int32_t kTrusteeAdministrators = 3; // S-1-5-32-544

// Access modes and inheritance.
constexpr int32_t GRANT_ACCESS = 1;
constexpr int32_t SET_ACCESS = 2;
constexpr DWORD SUB_CONTAINERS_AND_OBJECTS_INHERIT = 3;

// Trustee types.
constexpr int32_t TRUSTEE_IS_GROUP = 2;
constexpr int32_t TRUSTEE_IS_WELL_KNOWN_GROUP = 5;

// Named object types.
constexpr int32_t SE_FILE_OBJECT = 1;
constexpr int32_t SE_SERVICE = 2;
constexpr int32_t SE_REGISTRY_KEY = 4;
constexpr int32_t SE_KERNEL_OBJECT = 6;

constexpr BYTE SECURITY_DESCRIPTOR_REVISION = 1;
constexpr DWORD DOMAIN_ALIAS_RID_ADMINS = 544;
// The documented length of the attributes record the callers hand on.
constexpr DWORD kSecurityAttributesRecordSize = 12;

struct JxAccessEntry {
  std::string sid;  // "S-1-2-0" …
  int32_t trusteeType = 0;
  DWORD permissions = 0;
  int32_t mode = 0;
  DWORD inheritance = 0;
};

// The descriptor a CSecurityAttributes hands out: its revision and its list.
struct JxSecurityDescriptor {
  BYTE revision = 0;
  std::vector<JxAccessEntry> dacl;
};

class CSecurityAttributes {
 public:
  CSecurityAttributes(int32_t trusteeKind, DWORD permissions, int32_t accessMode, DWORD inheritance);
  virtual ~CSecurityAttributes();
  CSecurityAttributes(const CSecurityAttributes&) = delete;
  CSecurityAttributes& operator=(const CSecurityAttributes&) = delete;

  // Merges one entry into the list (set access replaces the trustee's
  // entries, grant access adds to them); false for an unknown trustee kind.
  bool AddAccessEntry(int32_t trusteeKind, DWORD permissions, int32_t accessMode, DWORD inheritance);
  // {12, descriptor, FALSE}, or null while there is no descriptor.
  SECURITY_ATTRIBUTES* GetSecurityAttributes();
  // Files and folders: made private to the user (0600 / 0700) if the user
  // owns them; registry keys: true when the key exists (the store is the
  // user's own). False for a null name, a missing object, another owner or
  // any other object type.
  bool ApplyToNamedObject(const char* objectName, int32_t objectType);

  const JxSecurityDescriptor* Descriptor() const { return descriptor_; }

 private:
  SECURITY_ATTRIBUTES attributes_{};
  JxSecurityDescriptor* descriptor_ = nullptr;
};

// Whether the current user belongs to the built-in group of that relative id
// (544: administrators = root or a member of "sudo", "wheel" or "admin").
// Any id that cannot be checked, and any failure to check, answers false.
bool IsUserInBuiltinGroup(DWORD relativeId);

// The group facts of the current user; tests install their own reader.
// A reader answers false when it cannot tell.
struct JxUserGroups {
  bool superUser = false;
  std::vector<std::string> groupNames;
};
using JxUserGroupReader = bool (*)(JxUserGroups* groups);
JxUserGroupReader SetUserGroupReader(JxUserGroupReader reader);
