/*
 * Collects access entries in a descriptor and applies owner-only modes to files. The descriptor is
 * created with the first accepted entry, is owned by the CSecurityAttributes object and dies with
 * it. ApplyToNamedObject needs a descriptor to exist but does not translate its entries into file
 * permissions. The group test is independent of all this and asks a replaceable reader.
 */
#include "core/system/SecurityAttributes.h"

#include "platform/win/Registry.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

bool TrusteeOfKind(int32_t kind, std::string* sid, int32_t* type) {
  switch (kind) {
    case kTrusteeEveryone: *sid = "S-1-1-0"; *type = TRUSTEE_IS_WELL_KNOWN_GROUP; return true;
    case kTrusteeLocalUsers: *sid = "S-1-2-0"; *type = TRUSTEE_IS_WELL_KNOWN_GROUP; return true;
    case kTrusteeCreatorOwner: *sid = "S-1-3-0"; *type = TRUSTEE_IS_WELL_KNOWN_GROUP; return true;
    case kTrusteeAdministrators: *sid = "S-1-5-32-544"; *type = TRUSTEE_IS_GROUP; return true;
    default: return false;
  }
}

bool ReadSystemUserGroups(JxUserGroups* groups) {
  groups->superUser = geteuid() == 0;
  int count = getgroups(0, nullptr);
  if (count < 0) return false;
  // The spare element keeps the size above 0; with a size of 0 getgroups would only count again.
  std::vector<gid_t> ids(static_cast<size_t>(count) + 1);
  count = getgroups(static_cast<int>(ids.size()), ids.data());
  if (count < 0) return false;
  ids.resize(static_cast<size_t>(count));
  // POSIX leaves open whether getgroups reports the effective group, so it is added here; a
  // duplicate does no harm to a search by name.
  ids.push_back(getegid());
  std::vector<char> buffer(16384);
  for (gid_t id : ids) {
    struct group entry;
    struct group* found = nullptr;
    // A group without a readable name is skipped and does not fail the whole read.
    if (getgrgid_r(id, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->gr_name)
      groups->groupNames.push_back(found->gr_name);
  }
  return true;
}

std::atomic<JxUserGroupReader> g_userGroupReader{&ReadSystemUserGroups};

}  // namespace

JxUserGroupReader SetUserGroupReader(JxUserGroupReader reader) {
  // Null brings back the system reader, so the pointer is never null and IsUserInBuiltinGroup
  // calls it unchecked.
  return g_userGroupReader.exchange(reader ? reader : &ReadSystemUserGroups);
}

CSecurityAttributes::CSecurityAttributes(int32_t trusteeKind, DWORD permissions, int32_t accessMode,
                                         DWORD inheritance) {
  // The result is dropped: after a refused entry there is no descriptor, and GetSecurityAttributes
  // returns null.
  AddAccessEntry(trusteeKind, permissions, accessMode, inheritance);
}

CSecurityAttributes::~CSecurityAttributes() { delete descriptor_; }

bool CSecurityAttributes::AddAccessEntry(int32_t trusteeKind, DWORD permissions, int32_t accessMode,
                                         DWORD inheritance) {
  JxAccessEntry entry;
  if (!TrusteeOfKind(trusteeKind, &entry.sid, &entry.trusteeType)) return false;
  // Both refusals come before any change, so a failed call leaves the list as it was.
  if (accessMode != GRANT_ACCESS && accessMode != SET_ACCESS) return false;
  entry.permissions = permissions;
  entry.mode = accessMode;
  entry.inheritance = inheritance;
  std::vector<JxAccessEntry> merged = descriptor_ ? descriptor_->dacl : std::vector<JxAccessEntry>();
  auto same = [&](const JxAccessEntry& e) { return e.sid == entry.sid; };
  // With 0x1 already listed for a trustee, setting 0x2 leaves 0x2, while granting 0x2 leaves 0x3.
  if (accessMode == SET_ACCESS) {
    merged.erase(std::remove_if(merged.begin(), merged.end(), same), merged.end());
    merged.push_back(entry);
  } else {
    auto it = std::find_if(merged.begin(), merged.end(), same);
    if (it != merged.end()) {
      // The entry found keeps its mode, so a grant after a set still reads SET_ACCESS.
      it->permissions |= permissions;
      it->inheritance |= inheritance;
    } else {
      merged.push_back(entry);
    }
  }
  if (!descriptor_) {
    descriptor_ = new JxSecurityDescriptor();
    descriptor_->revision = SECURITY_DESCRIPTOR_REVISION;
  }
  descriptor_->dacl = std::move(merged);
  return true;
}

// The record and its descriptor belong to this object, so the pointer is valid only while the
// object lives. Entries added later show through it.
SECURITY_ATTRIBUTES* CSecurityAttributes::GetSecurityAttributes() {
  if (!descriptor_) return nullptr;
  attributes_.nLength = kSecurityAttributesRecordSize;
  attributes_.lpSecurityDescriptor = descriptor_;
  attributes_.bInheritHandle = FALSE;
  return &attributes_;
}

bool CSecurityAttributes::ApplyToNamedObject(const char* objectName, int32_t objectType) {
  if (!objectName || !descriptor_) return false;
  std::string name(objectName);
  if (objectType == SE_FILE_OBJECT) {
    struct stat st;
    // lstat examines the link itself, so a symbolic link is refused and not judged by its target.
    if (::lstat(name.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
    if (st.st_uid != geteuid()) return false;
    // A folder also needs the execute bit, or its owner could not enter it.
    mode_t mode = S_ISDIR(st.st_mode) ? 0700 : 0600;
    return ::chmod(name.c_str(), mode) == 0;
  }
  if (objectType == SE_REGISTRY_KEY) {
    // Names come as "CURRENT_USER\..." or "MACHINE\...".
    HKEY root = nullptr;
    std::string path;
    if (name.rfind("CURRENT_USER\\", 0) == 0) {
      root = HKEY_CURRENT_USER;
      // 13 is the length of the prefix with its backslash: "CURRENT_USER\Software" leaves
      // "Software".
      path = name.substr(13);
    } else if (name.rfind("MACHINE\\", 0) == 0) {
      root = HKEY_LOCAL_MACHINE;
      path = name.substr(8);
    } else {
      return false;
    }
    HKEY key = nullptr;
    // Opening for reading only proves that the key exists; nothing on it is changed.
    if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  return false;
}

bool IsUserInBuiltinGroup(DWORD relativeId) {
  if (relativeId != DOMAIN_ALIAS_RID_ADMINS) return false;
  JxUserGroups groups;
  JxUserGroupReader reader = g_userGroupReader.load();
  if (!reader(&groups)) return false;
  if (groups.superUser) return true;
  for (const std::string& name : groups.groupNames)
    if (name == "sudo" || name == "wheel" || name == "admin") return true;
  return false;
}
