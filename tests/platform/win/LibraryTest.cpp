// Shared libraries by name: a plain name loads from the program's folder,
// any name with a folder part or ".." is refused before the file system is
// asked, entry points come by name.
#include "platform/win/Library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kModule = "jx_test_module.so";

TEST(Library, APlainNameLoadsFromTheProgramsFolderAndGivesItsEntryPoints) {
  HMODULE module = LoadLibraryA(kModule);
  ASSERT_NE(nullptr, module);
  auto answer = reinterpret_cast<int (*)()>(GetProcAddress(module, "JxTestModuleAnswer"));
  ASSERT_NE(nullptr, answer);
  EXPECT_EQ(42, answer());
  EXPECT_EQ(nullptr, GetProcAddress(module, "NoSuchEntry"));
  EXPECT_EQ(nullptr, GetProcAddress(module, ""));
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(Library, NamesThatLeaveTheFolderOrNameNothingAreRefused) {
  const std::string here = std::string("../bin/") + kModule;
  for (const char* name : {"", "missing_module.so", here.c_str(), "/usr/lib/x86_64-linux-gnu/libm.so.6", "bin/x.so",
                           "..", "a\\b.so", "libc.so.6"}) {
    HMODULE module = LoadLibraryA(name);
    EXPECT_EQ(nullptr, module) << name;
    if (module) FreeLibrary(module);
  }
  EXPECT_EQ(nullptr, LoadLibraryA(nullptr));
  EXPECT_FALSE(FreeLibrary(nullptr));
  EXPECT_EQ(nullptr, GetProcAddress(nullptr, "JxTestModuleAnswer"));
}

}  // namespace
