// The export configurator and the presets over a module stand-in and the
// registry store of the test's own home folder: the preset folders and
// files (a block byte for byte, the 32 MiB limit, deleting keeps indexes),
// the registry keys, the stored settings winning over the caller's preset,
// the restore and store of the dialog's last choices, and the refusals.
#include "export/vidx_export_config/ExportConfigurator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/application/AppHooks.h"
#include "app/services/ExportHooks.h"
#include "export/vidx_export/ExportHelpers.h"
#include "export/vidx_export/ModuleSettings.h"
#include "export/vidx_export_config/ExportPresets.h"
#include "platform/win/Folders.h"
#include "platform/win/Registry.h"
#include "support/SavedExportHooks.h"

namespace fs = std::filesystem;

namespace {

// Stands in for an export module. It offers three interfaces on one object and keeps its settings
// as a plain block of bytes, while the writing methods do nothing. It lives on the stack or inside
// the fixture, so its lifetime never depends on the reference count.
class PresetModule : public IJXVideoExport, public IJXStatus, public IJXExportSettings {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    // IUnknown is answered with the IJXVideoExport base, the same pointer that Unknown() gives, so
    // the object has one identity however it is reached.
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IJXVideoExport)) {
      *out = static_cast<IJXVideoExport*>(this);
    } else if (IsEqualGUID(iid, IID_IJXStatus) && hasStatus) {
      *out = static_cast<IJXStatus*>(this);
    } else if (IsEqualGUID(iid, IID_IJXExportSettings)) {
      *out = static_cast<IJXExportSettings*>(this);
    } else {
      *out = nullptr;
      // A refused interface clears the out pointer and returns before AddRef, so the count stays
      // as it was.
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  // Only counts and never deletes. The tests read refs to see that the configurator gave back what
  // it took.
  ULONG Release() override { return --refs; }
  // A direct conversion to IUnknown would be ambiguous with several interface bases, so the path
  // goes through IJXVideoExport.
  IUnknown* Unknown() { return static_cast<IJXVideoExport*>(this); }
  HRESULT Configure(void*, DWORD, DWORD, DWORD, void*) override { return S_OK; }
  HRESULT SetAudioFormat(const WAVEFORMATEX*, DWORD) override { return S_OK; }
  // Reports kind 4, and the mask says that only the kind is filled in. Together with module
  // options 27 this leads to the key name exp-0x4-0x1b used below.
  HRESULT GetExportInfo(VideoStreamInfo* info, DWORD) override {
    info->vsi_Kind = 4;
    info->vsi_Mask = VSI_KIND;
    return S_OK;
  }
  HRESULT InitWriter(LPCSTR, const BITMAPINFOHEADER*, LONGLONG, const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT EndWriting() override { return S_OK; }
  HRESULT WriteVideoFrame(DWORD, LONGLONG, const BITMAPINFOHEADER*, DWORD*, DWORD) override { return S_OK; }
  HRESULT WriteAudioBuffer(DWORD, LONGLONG, const void*, DWORD, DWORD*, DWORD) override { return S_OK; }
  HRESULT WriteProprietaryData(DWORD, LONGLONG, const void*, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT PreviewResult() override { return E_NOTIMPL; }
  // With null data it only reports the size. Otherwise it copies no more than the caller's buffer
  // holds, but still returns the full length: a 2-byte buffer for {1, 2, 3} gets 1, 2 and the size
  // 3.
  HRESULT GetStatusData(void* data, DWORD* size, DWORD) override {
    if (data) std::memcpy(data, block.data(), std::min<size_t>(*size, block.size()));
    *size = static_cast<DWORD>(block.size());
    return S_OK;
  }
  // Null data means a reset: the flags are noted and the block becomes the two default bytes.
  // Other data replaces the whole block and leaves no trace in resets.
  HRESULT SetStatusData(const void* data, DWORD size, DWORD, DWORD flags) override {
    if (!data) {
      resets.push_back(flags);
      block = {0xD0, 0xD1};  // the defaults
      return S_OK;
    }
    const auto* bytes = static_cast<const BYTE*>(data);
    block.assign(bytes, bytes + size);
    return S_OK;
  }
  HRESULT SetStatusRecord(void*) override { return S_OK; }
  HRESULT DoWithSettings(ExportSettingsRecord*, DWORD) override { return E_NOTIMPL; }
  HRESULT ShowSettingsDialog(HWND, void*, DWORD, DWORD) override { return S_OK; }

  std::vector<BYTE> block{1, 2, 3};
  std::vector<DWORD> resets;
  // When false, the query for IJXStatus fails, which makes this a module whose settings cannot be
  // read or written.
  bool hasStatus = true;
  ULONG refs = 1;
};

// The folders come first because an output stream does not create them. The stream is a temporary,
// so the file is flushed and closed before the function returns.
void WriteFile(const fs::path& path, const std::vector<BYTE>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The buffer iterator takes every byte as it is, whitespace included. A file that cannot be opened
// gives an empty vector.
std::vector<BYTE> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

// Returns 0xFFFFFFFF when the key cannot be opened, and also when the query writes nothing, since
// value starts with that marker. A stored 0xFFFFFFFF would look the same as a missing value.
DWORD RegDword(const std::string& key, const char* name) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return 0xFFFFFFFF;
  DWORD value = 0xFFFFFFFF, size = sizeof value, type = 0;
  RegQueryValueEx(h, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(h);
  return value;
}

TEST(ExportPresets, FolderNamesOfKindsAndTargets) {
  EXPECT_EQ(JxProgramDir() + "/Default/Presets/MPEG-DVD/", GetPresetFolder(4, 27));
  EXPECT_EQ(JxHomeDir() + "/Default/Presets/DvAvi/", GetPresetFolder(8, 0, true));
  // A target without a name of its own falls back to its code in hex: 99 becomes 0x63.
  const std::pair<DWORD, const char*> targets[] = {{28, "VCD"}, {59, "BMP"}, {66, "JPG"}, {72, "HDDVD"}, {99, "0x63"}};
  for (const auto& [code, part] : targets) EXPECT_EQ(part, PresetTargetPart(code));
  EXPECT_EQ("WindowsMedia", PresetKindFolder(32));
  EXPECT_EQ("0x123", PresetKindFolder(0x123));
  EXPECT_EQ("exp-0x4-0x1b", ModuleSettingsKeyName(4, 27));
  char joined[32];
  // The slashes at the seam collapse into one, whichever side they come from.
  EXPECT_TRUE(JoinPresetPath(joined, sizeof joined, "/a/b//", "//c.pru"));
  EXPECT_STREQ("/a/b/c.pru", joined);
  // The joined path has 18 characters and needs 19 bytes with its terminator, so 8 bytes are
  // refused.
  EXPECT_FALSE(JoinPresetPath(joined, 8, "/a/b", "long-name.pru"));
}

TEST(ExportPresets, SavedPresetsListWithTheirNamesApplyAndDeleteKeepingIndexes) {
  PresetModule module;
  CExportPresets presets;
  ASSERT_EQ(S_OK, presets.LoadList(4, 27, 0));
  const fs::path folder = GetPresetFolder(4, 27, true);
  ASSERT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(0, presets.GetCount());
  for (const char* name : {"Long play.pru", "Best.pru"}) {
    std::string file = (folder / name).string();
    // The first byte is the first letter of the file name, so the block later shows which preset
    // it came from.
    module.block = {static_cast<BYTE>(name[0]), 9, 8};
    ASSERT_EQ(S_OK, presets.Save(&file, module.Unknown(), kPresetSaveNoQuestion));
  }
  // The file is the module's block as it stands, nothing more.
  EXPECT_EQ((std::vector<BYTE>{'B', 9, 8}), ReadFile(folder / "Best.pru"));
  // The section is the file's title without .pru. "Long play" has no section and therefore keeps
  // its title as its name, and the ini file itself is not counted as a preset.
  std::ofstream(folder / "translation.ini") << "[Best]\nname=Best quality\n";
  ASSERT_EQ(S_OK, presets.LoadList(4, 27, 0));
  ASSERT_EQ(2, presets.GetCount());
  std::string name;
  ASSERT_EQ(S_OK, presets.GetName(0, &name, 0));
  EXPECT_EQ("Best quality", name);
  ASSERT_EQ(S_OK, presets.GetName(1, &name, 0));
  EXPECT_EQ("Long play", name);
  // The module still holds the B block from the last save, so the L block can only come from the
  // file at index 1.
  ASSERT_EQ(S_OK, presets.Apply(1, module.Unknown(), 0));
  EXPECT_EQ((std::vector<BYTE>{'L', 9, 8}), module.block);
  // An existing file is not replaced without the flag.
  std::string again = (folder / "Best.pru").string();
  // The module now holds the L block, so a wrongful overwrite would show in the first byte of
  // Best.pru.
  EXPECT_EQ(E_FAIL, presets.Save(&again, module.Unknown(), kPresetSaveNoQuestion));
  EXPECT_EQ((std::vector<BYTE>{'B', 9, 8}), ReadFile(folder / "Best.pru"));
  // Deleting leaves a gap instead of moving the entries up: the count stays 2, index 0 fails and
  // index 1 still means "Long play". Indexes a caller holds stay valid until the next LoadList.
  ASSERT_EQ(S_OK, presets.Delete(0));
  EXPECT_FALSE(fs::exists(folder / "Best.pru"));
  EXPECT_EQ(2, presets.GetCount());
  EXPECT_EQ(E_FAIL, presets.GetName(0, &name, 0));
  EXPECT_EQ(S_OK, presets.GetName(1, &name, 0));
  EXPECT_EQ(E_FAIL, presets.Apply(5, module.Unknown(), 0));
  // A read-only preset stays.
  fs::permissions(folder / "Long play.pru", fs::perms::owner_read);
  // Loading afresh closes the gap, so "Long play" moves from index 1 to 0 and is the one the next
  // Delete is aimed at.
  ASSERT_EQ(S_OK, presets.LoadList(4, 27, 0));
  EXPECT_EQ(E_FAIL, presets.Delete(0));
  EXPECT_TRUE(fs::exists(folder / "Long play.pru"));
  fs::permissions(folder / "Long play.pru", fs::perms::owner_all);
}

TEST(ExportPresets, APresetOverThirtyTwoMebibytesIsRefusedAndTheModuleReset) {
  PresetModule module;
  const fs::path file = fs::path(GetPresetFolder(4, 0, true)) / "huge.pru";
  fs::create_directories(file.parent_path());
  {
    std::ofstream out(file, std::ios::binary);
    // Seeking to the limit and writing one byte gives a file one byte too long without writing 32
    // MiB of data.
    out.seekp(kMaxPresetSize);
    out.put(1);  // 32 MiB + 1 byte
  }
  DWORD size = 0;
  // A null buffer asks for the size only, and even that is refused above the limit.
  EXPECT_EQ(E_FAIL, CExportPresets::GetDataInto(file.string().c_str(), nullptr, &size, 0));
  // With kPresetResetOnFailure a failed load does not leave the module as it was: it gets exactly
  // one reset, seen in resets as the flags 0x100000.
  EXPECT_EQ(E_FAIL, CExportPresets::Load(file.string().c_str(), module.Unknown(), 0, kPresetResetOnFailure));
  EXPECT_EQ((std::vector<DWORD>{0x100000}), module.resets);
  // The limit is inclusive: exactly 32 MiB passes, one byte more does not.
  fs::resize_file(file, kMaxPresetSize);
  EXPECT_EQ(S_OK, CExportPresets::GetDataInto(file.string().c_str(), nullptr, &size, 0));
  EXPECT_EQ(kMaxPresetSize, size);
  // Named by its title only, a preset is found in the module's folder; a name found nowhere is not.
  char out[260];
  // Returns 0 when found and 1 when not. The folder comes from the module's kind 4 and the options
  // 0, the same pair the file was created under.
  EXPECT_EQ(0, ResolvePresetPath("huge.pru", out, sizeof out, &module, 0));
  EXPECT_EQ(file.string(), out);
  // The buffer still holds the path of the previous call, so the empty string shows that a miss
  // clears it.
  EXPECT_EQ(1, ResolvePresetPath("nowhere.pru", out, sizeof out, &module, 0));
  EXPECT_STREQ("", out);
}

// Puts a lambda in place of the configurator's dialog. A test sets change to play the user's edits
// and answer to play the button, then reads from seen what the dialog was offered.
class ConfiguratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = SetQuickConfigRunner([this](SExportQuickConfData* data) {
      // The copy is taken before change runs, so seen holds what the configurator offered and not
      // what the user chose.
      seen.push_back(*data);
      if (change) change(data);
      return answer;
    });
    InitExportParams(&in);
    in.ep_Exporter = &module;
    in.ep_Options = EXPORT_OPT_CONFIGURATOR | EXPORT_OPT_STORE_SETTINGS;
    in.ep_ModuleOptions = 27;
    // Allows the target 8 that a later test chooses. That test then narrows the mask to 0x7, which
    // leaves 8 out.
    in.ep_AllowedTransferTargets = 0xFF;
    ASSERT_TRUE(GetExportConfiguratorKey(&key));
  }
  void TearDown() override {
    // The runner captures this fixture, so it must not stay installed after the fixture is gone.
    SetQuickConfigRunner(saved);
    // The result record owns a reference to the module. Tests that release it themselves also set
    // it to null, or it would be released twice here.
    if (out.ep_Exporter) out.ep_Exporter->Release();
  }
  PresetModule module;
  ExportParams in{}, out{};
  std::string key;
  QuickConfigRunner saved;
  std::vector<SExportQuickConfData> seen;
  std::function<void(SExportQuickConfData*)> change;
  HRESULT answer = 0;
};

// Both records are turned down before the dialog opens and without keeping a reference: one lacks
// the configurator option, the other has it together with the ready-made one.
TEST_F(ConfiguratorTest, RefusesRecordsThatDoNotAskForItOrAreReadyMade) {
  CExportConfigEasy configurator;
  in.ep_Options = EXPORT_OPT_STORE_SETTINGS;
  EXPECT_EQ(E_FAIL, configurator.Configure(&in, &out));
  in.ep_Options = EXPORT_OPT_CONFIGURATOR | EXPORT_OPT_READY_MADE;
  EXPECT_EQ(E_FAIL, configurator.Configure(&in, &out));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(1u, module.refs);
}

TEST_F(ConfiguratorTest, StoresTheChoicesAndTheModuleAndRestoresThemNextTime) {
  change = [this](SExportQuickConfData* data) {
    module.block = {7, 7, 7};  // the user's changes in the dialog
    std::snprintf(data->fileName, sizeof data->fileName, "/videos/holiday.mpg");
    data->overwrite = TRUE;
    data->exportRange = 1;
    data->antiFlicker = TRUE;
    data->playOut = 8;
    std::snprintf(data->lastPreset, sizeof data->lastPreset, "/p/Best.pru");
  };
  {
    // The configurator ends with this block, so the module in the result has to live on the
    // result's own reference.
    CExportConfigEasy configurator;
    ASSERT_EQ(S_OK, configurator.Configure(&in, &out));
  }
  EXPECT_EQ(&module, out.ep_Exporter);
  // The result is marked ready-made and loses the configurator option, so handing it to Configure
  // again would be refused.
  EXPECT_TRUE(out.ep_Options & EXPORT_OPT_READY_MADE);
  EXPECT_FALSE(out.ep_Options & (EXPORT_OPT_CONFIGURATOR | EXPORT_OPT_STORE_SETTINGS));
  EXPECT_TRUE(out.ep_Options & EXPORT_OPT_ANTI_FLICKER);
  EXPECT_STREQ("/videos/holiday.mpg", out.ep_FileName);
  EXPECT_EQ(8u, out.ep_TransferTarget);
  EXPECT_EQ(1u, out.ep_RangeMode);
  // The registry: the module's block under its key, the choices below DialogItems.
  EXPECT_EQ(1u, RegDword(key + "\\DialogItems", "ExportRange"));
  EXPECT_EQ(1u, RegDword(key + "\\DialogItems", "Overwrite"));
  EXPECT_EQ(1u, RegDword(key + "\\DialogItems", "AntiFlicker"));
  // The play-out choice is kept per module kind and options, while the choices above are single
  // values for the configurator.
  EXPECT_EQ(8u, RegDword(key + "\\DialogItems\\PlayOut", "exp-0x4-0x1b"));
  // Next time: the module gets its block back, the dialog its choices.
  out.ep_Exporter->Release();
  out.ep_Exporter = nullptr;
  // A different block, so that {7, 7, 7} afterwards can only come from the registry.
  module.block = {1};
  change = nullptr;
  in.ep_AllowedTransferTargets = 0x7;  // e-mail no longer allowed
  CExportConfigEasy configurator;
  ASSERT_EQ(S_OK, configurator.Configure(&in, &out));
  EXPECT_EQ((std::vector<BYTE>{7, 7, 7}), module.block);
  ASSERT_EQ(2u, seen.size());
  EXPECT_STREQ("/videos/holiday.mpg", seen[1].fileName);
  EXPECT_TRUE(seen[1].overwrite);
  EXPECT_TRUE(seen[1].antiFlicker);
  EXPECT_EQ(1u, seen[1].exportRange);
  EXPECT_STREQ("/p/Best.pru", seen[1].lastPreset);
  EXPECT_EQ(0u, seen[1].playOut);  // a stored kind the caller no longer allows
}

TEST_F(ConfiguratorTest, StoredSettingsWinOverThePresetWhoseDataStillBecomesTheResetData) {
  const fs::path preset = fs::path(GetPresetFolder(4, 27, true)) / "Fine.pru";
  WriteFile(preset, {5, 5});
  // Only the title is given. The dialog record below carries the full path, found in the folder
  // for kind 4 and options 27.
  std::snprintf(in.ep_ConfigData[1], sizeof in.ep_ConfigData[1], "Fine.pru");
  {
    CExportConfigEasy configurator;
    ASSERT_EQ(S_OK, configurator.Configure(&in, &out));
  }
  // Nothing stored yet: the preset was loaded.
  EXPECT_EQ((std::vector<BYTE>{5, 5}), module.block);
  ASSERT_EQ(1u, seen.size());
  EXPECT_STREQ(preset.string().c_str(), seen[0].presetFile);
  // The two bytes of the preset are also handed to the dialog as the data for its reset.
  ASSERT_EQ(2u, seen[0].defaultSettingsSize);
  out.ep_Exporter->Release();
  out.ep_Exporter = nullptr;
  // The stored block wins the next time.
  module.block = {6, 6, 6};
  // Stores three bytes under the key the configurator reads for this module, so the sizes alone
  // tell the stored block from the two-byte preset.
  ASSERT_EQ(S_OK, VidXSaveSettingsToRegistry(module.Unknown(), (key + "\\exp-0x4-0x1b").c_str(), 0));
  module.block = {0};
  CExportConfigEasy configurator;
  ASSERT_EQ(S_OK, configurator.Configure(&in, &out));
  EXPECT_EQ((std::vector<BYTE>{6, 6, 6}), module.block);
  // Still 2 and not 3: the reset data comes from the preset even though the module was loaded from
  // the registry.
  EXPECT_EQ(2u, seen[1].defaultSettingsSize);
  EXPECT_STREQ("", out.ep_ConfigData[1]);
}

TEST_F(ConfiguratorTest, CancelIsTheUserCancelAndAModuleWithoutStatusStoresNothing) {
  answer = 1;
  {
    CExportConfigEasy configurator;
    // The runner's answer 1 becomes the user-cancel code. The result then holds no module and the
    // count is back at 1.
    EXPECT_EQ(VID_E_EXP_USER_CANCEL, configurator.Configure(&in, &out));
  }
  EXPECT_EQ(nullptr, out.ep_Exporter);
  EXPECT_EQ(1u, module.refs);
  answer = 0;
  // Without IJXStatus the export can still be configured, but the dialog's choices are not written
  // either, so RegDword returns its marker.
  module.hasStatus = false;
  CExportConfigEasy configurator;
  ASSERT_EQ(S_OK, configurator.Configure(&in, &out));
  EXPECT_EQ(0xFFFFFFFFu, RegDword(key + "\\DialogItems", "ExportRange"));
  ASSERT_EQ(S_OK, ResetStoredSettings(4, 27));
}

TEST_F(ConfiguratorTest, TheRegistryResetForgetsTheStoredSettingsAndTheDialogsChoices) {
  change = [](SExportQuickConfData* data) { data->exportRange = 1; };
  {
    CExportConfigEasy configurator;
    ASSERT_EQ(S_OK, configurator.Configure(&in, &out));
  }
  out.ep_Exporter->Release();
  out.ep_Exporter = nullptr;
  // Makes sure there is something to delete; otherwise the checks after the reset would prove
  // nothing.
  ASSERT_EQ(1u, RegDword(key + "\\DialogItems", "ExportRange"));
  HKEY h = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h));
  RegCloseKey(h);
  EXPECT_EQ(S_OK, ResetExportConfiguratorRegistry());
  EXPECT_NE(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h));
  // Nothing left to delete is no failure; the next export starts afresh.
  EXPECT_EQ(S_OK, ResetExportConfiguratorRegistry());
  module.block = {1};
  change = nullptr;
  CExportConfigEasy configurator;
  // With neither a stored block nor a preset the module is reset, so {1} gives way to the default
  // bytes.
  ASSERT_EQ(S_OK, configurator.Configure(&in, &out));
  // Nothing stored: the module starts from its defaults, the dialog from its own.
  EXPECT_EQ((std::vector<BYTE>{0xD0, 0xD1}), module.block);
  EXPECT_EQ(0u, seen.back().exportRange);
}

TEST_F(ConfiguratorTest, TheUnregisterSwitchsCleanUpDeletesTheConfiguratorsKey) {
  change = [](SExportQuickConfData* data) { data->exportRange = 1; };
  {
    CExportConfigEasy configurator;
    ASSERT_EQ(S_OK, configurator.Configure(&in, &out));
  }
  out.ep_Exporter->Release();
  out.ep_Exporter = nullptr;
  ASSERT_EQ(1u, RegDword(key + "\\DialogItems", "ExportRange"));
  const jxtest::SavedExportHooks hooks;
  InstallExportHooks();
  // The clean-up is reached by the hook's name alone, so InstallExportHooks has to run first.
  EXPECT_EQ(S_OK, CallAppHook("CleanUpExportConfiguration", 0, -1));
  HKEY h = nullptr;
  EXPECT_NE(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h));
  // The key is already gone here, and a repeated clean-up still succeeds.
  EXPECT_EQ(S_OK, CallAppHook("CleanUpExportConfiguration", 0, -1));
}

}  // namespace
