/*
 * Checks how access entries are collected into a descriptor, how they are applied to files,
 * folders and registry keys, and how membership in a built-in group is decided. Entries for the
 * same trustee are merged or replaced inside the object, while applying them to a file or folder
 * comes down to owner-only mode bits. The membership test replaces the group reader with a fake
 * fed from two globals and restores the real one at the end.
 */
#include "core/system/SecurityAttributes.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace security_attributes_test {

JxUserGroups g_fakeGroups;
// Returned by the fake reader as its success flag; false means the groups could not be read,
// whatever g_fakeGroups holds.
bool g_fakeAnswers = true;
bool FakeGroupReader(JxUserGroups* groups) {
  *groups = g_fakeGroups;
  return g_fakeAnswers;
}

}  // namespace security_attributes_test

using namespace security_attributes_test;

TEST(SecurityAttributes, EntriesAndDescriptor) {
  // Trustee 7 is not a known one, so no entry comes about and the attributes stay null.
  CSecurityAttributes unknown(7, 0x10000000, SET_ACCESS, SUB_CONTAINERS_AND_OBJECTS_INHERIT);
  EXPECT_EQ(unknown.GetSecurityAttributes(), nullptr);

  CSecurityAttributes sa(kTrusteeLocalUsers, 0xA0000000, SET_ACCESS, SUB_CONTAINERS_AND_OBJECTS_INHERIT);
  EXPECT_TRUE(sa.AddAccessEntry(kTrusteeAdministrators, 0x100F01FF, SET_ACCESS, SUB_CONTAINERS_AND_OBJECTS_INHERIT));
  SECURITY_ATTRIBUTES* record = sa.GetSecurityAttributes();
  ASSERT_NE(record, nullptr);
  // 12 is the record's size with a 4-byte pointer, 4 + 4 + 4, which a 64-bit sizeof would not
  // give.
  EXPECT_EQ(record->nLength, 12u);
  EXPECT_EQ(record->bInheritHandle, FALSE);
  const JxSecurityDescriptor* descriptor = sa.Descriptor();
  ASSERT_EQ(descriptor->dacl.size(), 2u);
  EXPECT_EQ(descriptor->revision, 1);
  EXPECT_EQ(descriptor->dacl[0].sid, "S-1-2-0");
  EXPECT_EQ(descriptor->dacl[0].trusteeType, TRUSTEE_IS_WELL_KNOWN_GROUP);
  EXPECT_EQ(descriptor->dacl[1].sid, "S-1-5-32-544");
  EXPECT_EQ(descriptor->dacl[1].trusteeType, TRUSTEE_IS_GROUP);
  // Set access replaces the trustee's entry; grant access adds to it.
  sa.AddAccessEntry(kTrusteeLocalUsers, 0x1, SET_ACCESS, 3);
  // The set before this removed the old entry and put the new one last with 0x1; the grant then
  // adds 0x2 to it, so index 1 holds 3. The descriptor pointer taken earlier is expected to show
  // these changes.
  sa.AddAccessEntry(kTrusteeLocalUsers, 0x2, GRANT_ACCESS, 3);
  ASSERT_EQ(descriptor->dacl.size(), 2u);
  EXPECT_EQ(descriptor->dacl[1].sid, "S-1-2-0");
  EXPECT_EQ(descriptor->dacl[1].permissions, 3u);
  EXPECT_FALSE(sa.AddAccessEntry(9, 1, GRANT_ACCESS, 3));
}

// A grant to the local group or to everyone never opens a file or folder:
// what the program creates stays the user's own.
TEST(SecurityAttributes, NamedObjectsBecomePrivate) {
  auto dir = jxtest::ScratchDir("shared");
  auto file = dir / "f.txt";
  jxtest::WriteFileText(file, "x");
  // Both modes are set wide open explicitly, since the umask may have narrowed them at creation.
  // Afterwards only the owner's bits remain: 0777 becomes 0700 and 0666 becomes 0600.
  chmod(dir.c_str(), 0777);
  chmod(file.c_str(), 0666);
  CSecurityAttributes sa(kTrusteeLocalUsers, 0x10000000, GRANT_ACCESS, SUB_CONTAINERS_AND_OBJECTS_INHERIT);
  EXPECT_TRUE(sa.ApplyToNamedObject(dir.c_str(), SE_FILE_OBJECT));
  EXPECT_TRUE(sa.ApplyToNamedObject(file.c_str(), SE_FILE_OBJECT));
  struct stat st;
  stat(dir.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  stat(file.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(sa.ApplyToNamedObject(nullptr, SE_FILE_OBJECT));
  EXPECT_FALSE(sa.ApplyToNamedObject((dir / "none").c_str(), SE_FILE_OBJECT));
  EXPECT_FALSE(sa.ApplyToNamedObject("Global\\Event", SE_KERNEL_OBJECT));
  HKEY k;
  // The key has to exist before it can be applied to, as the failing call for the absent key
  // shows. ApplyToNamedObject takes the root as a name at the front of the path, not as a handle.
  RegCreateKey(HKEY_CURRENT_USER, "Software\\Korva\\Cache", &k);
  RegCloseKey(k);
  EXPECT_TRUE(sa.ApplyToNamedObject("CURRENT_USER\\Software\\Korva\\Cache", SE_REGISTRY_KEY));
  EXPECT_FALSE(sa.ApplyToNamedObject("CURRENT_USER\\Software\\Nothing", SE_REGISTRY_KEY));
}

TEST(SecurityAttributes, MembershipFailsClosed) {
  JxUserGroupReader before = SetUserGroupReader(&FakeGroupReader);
  // The superuser, or a user in sudo or wheel, counts as a member of 544. A reader that fails
  // overrides both: the fifth case has superUser and sudo set and still expects no.
  struct Case {
    bool answers, superUser;
    std::vector<std::string> groups;
    DWORD rid;
    bool member;
  } cases[] = {
      {true, true, {}, 544, true},          {true, false, {"users", "sudo"}, 544, true},
      {true, false, {"wheel"}, 544, true},  {true, false, {"users"}, 544, false},
      {false, true, {"sudo"}, 544, false},  // cannot check: no
      {true, true, {}, 545, false},         // a group this system cannot map: no
  };
  for (const Case& c : cases) {
    g_fakeAnswers = c.answers;
    g_fakeGroups.superUser = c.superUser;
    g_fakeGroups.groupNames = c.groups;
    EXPECT_EQ(IsUserInBuiltinGroup(c.rid), c.member) << c.answers << c.superUser << c.rid;
  }
  SetUserGroupReader(before);
}
