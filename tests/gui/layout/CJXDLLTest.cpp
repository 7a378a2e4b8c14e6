// CJXDLL: a library loaded for the object's life, entry points by name, and
// the load-once and free-once helpers on a module slot.
#include "gui/layout/CJXDLL.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CJXDLL, ALoadedLibraryHandsOutTheSameEntryPointEachTime) {
  auto dll = std::make_unique<CJXDLL>("jx_test_module.so");
  ASSERT_TRUE(dll->IsLoaded());
  FARPROC first = dll->GetProcAddress("JxTestModuleAnswer");
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, dll->GetProcAddress("JxTestModuleAnswer"));
  EXPECT_EQ(42, reinterpret_cast<int (*)()>(first)());
  EXPECT_EQ(nullptr, dll->GetProcAddress("NoSuchEntry"));
}

TEST(CJXDLL, ALibraryThatCannotLoadGivesNoEntryPoints) {
  for (const char* name : {"", "USER32.DLL", "../jx_test_module.so"}) {
    CJXDLL dll(name);
    EXPECT_FALSE(dll.IsLoaded()) << name;
    EXPECT_EQ(nullptr, dll.GetProcAddress("JxTestModuleAnswer")) << name;
  }
}

TEST(CJXDLL, TheSlotHelpersLoadOnceAndFreeOnce) {
  EXPECT_FALSE(LoadLibraryOnce(nullptr, "jx_test_module.so"));
  HMODULE slot = nullptr;
  EXPECT_FALSE(LoadLibraryOnce(&slot, nullptr));
  ASSERT_TRUE(LoadLibraryOnce(&slot, "jx_test_module.so"));
  const HMODULE held = slot;
  EXPECT_TRUE(LoadLibraryOnce(&slot, "missing_module.so")) << "a held module stays";
  EXPECT_EQ(held, slot);
  EXPECT_TRUE(FreeLibraryOnce(&slot));
  EXPECT_EQ(nullptr, slot);
  EXPECT_TRUE(FreeLibraryOnce(&slot)) << "an empty slot is fine";
  EXPECT_FALSE(FreeLibraryOnce(nullptr));
  EXPECT_FALSE(LoadLibraryOnce(&slot, "missing_module.so"));
  EXPECT_EQ(nullptr, slot);
}

}  // namespace
