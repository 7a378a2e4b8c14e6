// Export modules' settings blocks kept in the registry store and in INI
// files: a block goes out and comes back byte for byte, a block the module
// refuses resets it, a block above its stated size is refused, and the
// unregister switch deletes the program's registry tree.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/application/AppHooks.h"
#include "app/services/ExportHooks.h"
#include "export/vidx_export/ModuleSettings.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/win/Registry.h"
#include "support/SavedExportHooks.h"
#include "support/TestSupport.h"

namespace {

// A module with a settings block, recording what it is asked.
class FakeModule : public IJXStatus {
 public:
  std::vector<BYTE> block{1, 2, 3, 250, 0, 7};
  std::vector<std::vector<BYTE>> taken;  // blocks given to the status change
  std::vector<DWORD> resets;             // flags of the resets
  int calls = 0;
  HRESULT refuse = S_OK;        // answer of the status change for a block
  DWORD claimedExtra = 0;       // bytes the fetch claims beyond the buffer
  DWORD reportedSize = 0;       // size the query answers (0: the block's)
  DWORD reportedHigh = 0;       // the size's high word the query answers

  HRESULT QueryInterface(REFIID riid, void** out) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IJXStatus)) {
      *out = static_cast<IJXStatus*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }
  HRESULT GetStatusData(void* data, DWORD* size, DWORD) override {
    ++calls;
    // The size record is two words, low first, as the modules write it.
    if (!data) {
      size[0] = reportedSize ? reportedSize : static_cast<DWORD>(block.size());
      size[1] = reportedHigh;
      return S_OK;
    }
    std::memcpy(data, block.data(), std::min<size_t>(size[0], block.size()));
    size[0] = static_cast<DWORD>(block.size()) + claimedExtra;
    size[1] = 0;
    return S_OK;
  }
  HRESULT SetStatusData(const void* data, DWORD sizeLow, DWORD, DWORD flags) override {
    ++calls;
    if (!data) {
      resets.push_back(flags);
      return S_OK;
    }
    if (FAILED(refuse)) return refuse;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    taken.emplace_back(bytes, bytes + sizeLow);
    return S_OK;
  }
  HRESULT SetStatusRecord(void*) override { return S_OK; }
  ULONG refs() const { return refs_; }

 private:
  ULONG refs_ = 1;
};

const char* kKey = "Software\\Test\\ExportModule";

std::vector<BYTE> StoredDefault(const char* key, DWORD* type) {
  HKEY open = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &open) != ERROR_SUCCESS) return {};
  DWORD size = 0;
  RegQueryValueEx(open, nullptr, nullptr, type, nullptr, &size);
  std::vector<BYTE> bytes(size);
  RegQueryValueEx(open, nullptr, nullptr, type, bytes.data(), &size);
  RegCloseKey(open);
  return bytes;
}

void SetDefault(const char* key, DWORD type, const void* data, DWORD size) {
  HKEY open = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &open, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(open, nullptr, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  RegCloseKey(open);
}

bool KeyExists(const std::string& key) {
  HKEY open = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &open) != ERROR_SUCCESS) return false;
  RegCloseKey(open);
  return true;
}

TEST(ModuleSettings, ABlockSavedAndLoadedAgainReachesTheModuleByteForByte) {
  FakeModule saved;
  ASSERT_EQ(VidXSaveSettingsToRegistry(&saved, kKey, 0), S_OK);
  DWORD type = 0;
  EXPECT_EQ(StoredDefault(kKey, &type), saved.block);
  EXPECT_EQ(type, REG_BINARY);

  FakeModule loaded;
  loaded.block.clear();
  ASSERT_EQ(VidXExportSettingsFromRegistry(&loaded, kKey, 0x23), S_OK);
  ASSERT_EQ(loaded.taken.size(), 1u);
  EXPECT_EQ(loaded.taken[0], saved.block);
  EXPECT_TRUE(loaded.resets.empty());
  EXPECT_EQ(saved.refs(), 1u);
  EXPECT_EQ(loaded.refs(), 1u);
  EXPECT_EQ(JxOpenRegistryKeyCount(), 0u);
}

TEST(ModuleSettings, LoadingAnswersAsTheStoredValueAndTheFlagsSay) {
  struct Case {
    const char* name;
    bool storeText;   // a REG_SZ default value
    bool storeBlock;  // a REG_BINARY default value
    HRESULT refuse;
    DWORD flags;
    HRESULT result;
    size_t resets;
    int calls;
  };
  const Case cases[] = {
      {"no key: the module is not touched", false, false, S_OK, 0, S_FALSE, 0, 0},
      {"a text value resets the module", true, false, S_OK, 0x1205, S_FALSE, 1, 1},
      {"a refused block resets the module", false, true, E_FAIL, 0x07, S_FALSE, 1, 2},
      {"the reset flag reads nothing", false, true, S_OK, kModuleSettingsReset | 0x11, S_OK, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegDeleteTree(HKEY_CURRENT_USER, kKey);
    if (c.storeText) SetDefault(kKey, REG_SZ, "abc", 4);
    if (c.storeBlock) SetDefault(kKey, REG_BINARY, "\x09\x08", 2);
    FakeModule module;
    module.refuse = c.refuse;
    EXPECT_EQ(VidXExportSettingsFromRegistry(&module, kKey, c.flags), c.result);
    EXPECT_EQ(module.calls, c.calls);
    ASSERT_EQ(module.resets.size(), c.resets);
    if (c.resets) {
      EXPECT_EQ(module.resets[0], (c.flags & 0xFF) | kModuleSettingsReset);
    }
    EXPECT_TRUE(module.taken.empty());
  }
  EXPECT_EQ(VidXExportSettingsFromRegistry(nullptr, kKey, 0), E_INVALIDARG);
}

TEST(ModuleSettings, ABlockAboveItsStatedSizeIsRefusedAndNothingIsStored) {
  // The module writes the buffer it was given but claims more bytes.
  FakeModule claiming;
  claiming.claimedExtra = 5;
  EXPECT_EQ(VidXSaveSettingsToRegistry(&claiming, kKey, 0), E_FAIL);
  EXPECT_FALSE(KeyExists(kKey));
  // A block larger than one registry value holds.
  FakeModule huge;
  huge.reportedSize = kMaxModuleSettingsBlockSize + 1;
  EXPECT_EQ(VidXSaveSettingsToRegistry(&huge, kKey, 0), E_FAIL);
  EXPECT_FALSE(KeyExists(kKey));
  EXPECT_EQ(huge.calls, 1);
  // A size of four gigabytes and more, in the record's high word.
  FakeModule giant;
  giant.reportedHigh = 1;
  EXPECT_EQ(VidXSaveSettingsToRegistry(&giant, kKey, 0), E_FAIL);
  EXPECT_FALSE(KeyExists(kKey));
}

TEST(ModuleSettings, IniBlocksAreBase64AndComeBackOnlyAtTheirOwnSize) {
  const std::string ini = (jxtest::HomeDir() / "encoder.ini").string();
  const BYTE data[] = {0x00, 0xFF, 0x10, 'J', 'X'};
  ASSERT_EQ(WriteIniBinary(ini.c_str(), "ENCODERSETTINGS", "Block", data, sizeof data), S_OK);
  // Pinned independently of the writer: the Base64 text of the five bytes.
  EXPECT_NE(jxtest::ReadFileText(ini).find("Block=AP8QSlg="), std::string::npos) << jxtest::ReadFileText(ini);

  DWORD size = 64;
  ASSERT_EQ(ReadIniBinary(ini.c_str(), "ENCODERSETTINGS", "Block", nullptr, &size), S_OK);
  EXPECT_EQ(size, sizeof data);
  BYTE back[sizeof data] = {};
  ASSERT_EQ(ReadIniBinary(ini.c_str(), "ENCODERSETTINGS", "Block", back, &size), S_OK);
  EXPECT_EQ(std::memcmp(back, data, sizeof data), 0);

  // A buffer of another size is refused and not written.
  BYTE small[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  DWORD smallSize = sizeof small;
  EXPECT_EQ(ReadIniBinary(ini.c_str(), "ENCODERSETTINGS", "Block", small, &smallSize), E_FAIL);
  for (BYTE b : small) EXPECT_EQ(b, 0xAA);
  // A text far longer than the size asked for is refused.
  const std::vector<BYTE> long_(300, 0x5A);
  ASSERT_EQ(WriteIniBinary(ini.c_str(), "ENCODERSETTINGS", "Long", long_.data(), 300), S_OK);
  DWORD limit = 16;
  EXPECT_EQ(ReadIniBinary(ini.c_str(), "ENCODERSETTINGS", "Long", nullptr, &limit), E_FAIL);
  EXPECT_EQ(limit, 16u);
  EXPECT_EQ(WriteIniBinary(ini.c_str(), "ENCODERSETTINGS", "Empty", data, 0), E_FAIL);
}

TEST(ModuleSettings, TheUnregisterSwitchDeletesTheProgramsRegistryTree) {
  const std::string program = ProgramRegistryKeyPath();
  ASSERT_FALSE(program.empty());
  const std::string configuration = program + "\\ExportConfigurator\\MPEG-2 DVD";
  FakeModule module;
  ASSERT_EQ(VidXSaveSettingsToRegistry(&module, configuration.c_str(), 0), S_OK);
  ASSERT_EQ(VidXSaveSettingsToRegistry(&module, kKey, 0), S_OK);
  ASSERT_TRUE(KeyExists(configuration));

  const jxtest::SavedExportHooks hooks;
  InstallExportHooks();
  EXPECT_EQ(CallAppHook("DeleteProgramRegistryKey", 0, -1), S_OK);
  EXPECT_FALSE(KeyExists(program));
  EXPECT_TRUE(KeyExists(kKey));  // outside the program's tree
  // Nothing left to delete is no failure.
  EXPECT_EQ(CallAppHook("DeleteProgramRegistryKey", 0, -1), S_OK);
}

}  // namespace
