// The exporter settings backup against a module whose status block the test
// holds: stored, given back once or again, and emptied by a failure.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "disc/discmaker/ExporterSettingsBackup.h"

namespace {

using namespace jx::disc;

class StatusModule final : public IJXStatus {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!offersStatus) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<IJXStatus*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetStatusData(void* data, DWORD* size, DWORD) override {
    if (!data) {
      size[0] = static_cast<DWORD>(block.size());
      size[1] = 0;
      return S_OK;
    }
    std::memcpy(data, block.data(), block.size());
    return S_OK;
  }
  HRESULT SetStatusData(const void* data, DWORD sizeLow, DWORD sizeHigh, DWORD flags) override {
    if (refuseSet) return E_INVALIDARG;
    ++sets;
    lastFlags = flags;
    block.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + sizeLow);
    return sizeHigh == 0 ? S_OK : E_INVALIDARG;
  }
  HRESULT SetStatusRecord(void*) override { return E_NOTIMPL; }

  std::vector<BYTE> block{1, 2, 3, 4};
  bool offersStatus = true, refuseSet = false;
  int sets = 0;
  DWORD lastFlags = 0;
};

TEST(ExporterSettingsBackup, SettingsAreGivenBackOnceOrAgainAndAFailureEmptiesTheBackup) {
  StatusModule module;
  CExporterSettingsBackup backup;
  EXPECT_EQ(backup.Restore(&module, 1), S_FALSE);  // nothing held: the module is not touched
  EXPECT_EQ(module.sets, 0);

  ASSERT_EQ(backup.Store(&module, 0x41D), S_OK);
  module.block = {9, 9};
  EXPECT_EQ(backup.Restore(&module, 0), S_OK);
  EXPECT_EQ(module.block, (std::vector<BYTE>{1, 2, 3, 4}));
  EXPECT_EQ(module.lastFlags, 0x1Du);  // the low byte of the format code
  module.block = {9, 9};
  EXPECT_EQ(backup.Restore(&module, 0), S_OK);  // again
  EXPECT_EQ(module.block, (std::vector<BYTE>{1, 2, 3, 4}));
  EXPECT_EQ(backup.Restore(&module, 1), S_OK);
  EXPECT_FALSE(backup.Holds());
  EXPECT_EQ(backup.Restore(&module, 1), S_FALSE);

  // No settings, no module, no status interface: nothing is held.
  module.block.clear();
  EXPECT_EQ(backup.Store(&module, 27), E_FAIL);
  EXPECT_FALSE(backup.Holds());
  EXPECT_EQ(backup.Store(nullptr, 27), E_FAIL);
  module.block = {5};
  module.offersStatus = false;
  EXPECT_EQ(backup.Store(&module, 27), E_NOINTERFACE);
  module.offersStatus = true;
  // A module that refuses its settings back empties the backup.
  ASSERT_EQ(backup.Store(&module, 27), S_OK);
  module.refuseSet = true;
  EXPECT_EQ(backup.Restore(&module, 0), E_INVALIDARG);
  EXPECT_FALSE(backup.Holds());
}

}  // namespace
