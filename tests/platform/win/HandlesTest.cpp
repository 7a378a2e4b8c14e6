/*
 * Checks the handle table that maps HANDLE values to shared kernel objects, and the last error
 * that goes with it. A handle is registered, looked up by type and closed, with the open count and
 * the object's destruction as evidence.
 */
#include "platform/win/Handles.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
// Reports its destruction through the caller's flag, which must outlive the object.
struct Probe : KernelObject {
  explicit Probe(bool* gone) : gone_(gone) {}
  ~Probe() override { *gone_ = true; }
  bool* gone_;
};
struct Other : KernelObject {};
}  // namespace

TEST(Handles, RegisterLookUpAndClose) {
  bool gone = false;
  size_t before = JxOpenHandleCount();
  // The test keeps no reference of its own, so closing the handle must drop the last one and
  // destroy the probe.
  HANDLE h = JxRegisterHandle(std::make_shared<Probe>(&gone));
  ASSERT_NE(h, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(JxOpenHandleCount(), before + 1);
  EXPECT_NE(JxLookupHandleAs<Probe>(h), nullptr);
  SetLastError(0);
  EXPECT_EQ(JxLookupHandleAs<Other>(h), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_TRUE(gone);
  EXPECT_EQ(JxOpenHandleCount(), before);
}

TEST(Handles, UnknownHandlesAreRefused) {
  SetLastError(0);
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(uintptr_t{0x7777770})));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
  EXPECT_EQ(JxLookupHandle(nullptr), nullptr);
}

TEST(Handles, LastErrorIsPerThread) {
  SetLastError(42);
  // Starts at 1 so that the 0 of a fresh thread is seen to have been written.
  DWORD seen = 1;
  std::thread([&] { seen = GetLastError(); SetLastError(7); }).join();
  EXPECT_EQ(seen, 0u);
  EXPECT_EQ(GetLastError(), 42u);
}
