// The export helpers: folders made level by level, files deleted only when
// there, the aspect-ratio questions to a module and the disc space a
// module's bit rate asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "audio/MovieFixture.h"
#include "export/vidx_export/ExportHelpers.h"
#include "export/vidx_export/ExportOperations.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// A module that answers its bit rate and its settings.
struct BitrateModule : IJXVideoExport, IJXBitrateInfoAndControl, IJXExportSettings {
  // Each interface is a base of its own, so the pointer must be cast to the one asked for.
  // IUnknown is answered through IJXVideoExport, because a direct cast would be ambiguous among
  // the three bases. With withBitrate off, the module acts as one that has no bit rate interface.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (IsEqualGUID(iid, IID_IJXBitrateInfoAndControl) && withBitrate)
      *out = static_cast<IJXBitrateInfoAndControl*>(this);
    else if (IsEqualGUID(iid, IID_IJXExportSettings))
      *out = static_cast<IJXExportSettings*>(this);
    else if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IJXVideoExport))
      *out = static_cast<IJXVideoExport*>(this);
    else
      return *out = nullptr, E_NOINTERFACE;
    return S_OK;
  }
  // The counts are fixed and nothing is ever deleted, since the tests keep the module as a local
  // variable.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT Configure(void*, DWORD, DWORD, DWORD, void*) override { return S_OK; }
  HRESULT SetAudioFormat(const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT GetExportInfo(VideoStreamInfo*, DWORD) override { return E_NOTIMPL; }
  HRESULT InitWriter(LPCSTR, const BITMAPINFOHEADER*, LONGLONG, const WAVEFORMATEX*, DWORD) override { return S_OK; }
  HRESULT EndWriting() override { return S_OK; }
  HRESULT WriteVideoFrame(DWORD, LONGLONG, const BITMAPINFOHEADER*, DWORD*, DWORD) override { return S_OK; }
  HRESULT WriteAudioBuffer(DWORD, LONGLONG, const void*, DWORD, DWORD*, DWORD) override { return S_OK; }
  HRESULT WriteProprietaryData(DWORD, LONGLONG, const void*, DWORD, DWORD) override { return S_OK; }
  HRESULT PreviewResult() override { return S_OK; }
  HRESULT GetBitrate(DWORD* value, DWORD*, DWORD*, DWORD*, DWORD kind) override {
    // Only kind 3 is answered, and of the four outputs only the first is written.
    if (kind != 3) return E_INVALIDARG;
    *value = bitrate;
    return S_OK;
  }
  HRESULT SetBitrate(const DWORD*, DWORD) override { return E_NOTIMPL; }
  HRESULT DoWithSettings(ExportSettingsRecord* record, DWORD code) override {
    // Each question is noted in order, so a test can check which ones were asked as well as the
    // answers.
    codes.push_back(code);
    if (code == ESC_READ_CAPABILITIES) record->esr_FlagState = flagState;
    // The line is drawn at 1.5: 4:3 is about 1.33 and gets 0, 16:9 is about 1.78 and gets 1.
    if (code == ESC_QUERY_ASPECT) return record->esr_AspectRatio > 1.5 ? 1 : 0;
    return S_OK;
  }
  HRESULT ShowSettingsDialog(HWND, void*, DWORD, DWORD) override { return S_OK; }
  bool withBitrate = true;
  DWORD bitrate = 6000000;
  DWORD flagState = 0;
  std::vector<DWORD> codes;
};

// Global because the free-space function is a lambda without captures; a test sets it before each
// check.
ULONGLONG g_free = 0;

// Replaces the free-space question with one answered from g_free, so the disc checks don't depend
// on the machine, and restores the earlier function afterwards.
class ExportHelpersTest : public audiotest::MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    saved_ = SetExportFreeBytesFunc([](const char*, ULONGLONG* bytes) {
      *bytes = g_free;
      return true;
    });
  }
  void TearDown() override {
    SetExportFreeBytesFunc(saved_);
    MovieTest::TearDown();
  }
  ExportFreeBytesFunc saved_ = nullptr;
};

TEST_F(ExportHelpersTest, ABitRateOfSixMegabitsOverAMinuteAsksFor51750000Bytes) {
  ASSERT_TRUE(NewMovie(1, 60 * audiotest::kRate));
  PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
  o->ple_StartZeit = 0;
  // The object runs from 0 to 60 seconds, which gives the movie a minute of content to multiply
  // the bit rate by.
  o->ple_EndZeit = o->ple_TempEndZeit = 60 * audiotest::kRate;
  AddTail(&Track(0)->si_PlayListEntryList, &o->ple_MinNode, &Track(0)->si_PlayListEntries);
  BitrateModule module;
  const std::string path = (folder_ / "movie.mpg").string();
  // 6000000 bits a second over 60 seconds are 45000000 bytes, and 15 percent on top makes
  // 51750000. Exactly that much is enough; one byte less is refused.
  g_free = 51750000;
  EXPECT_EQ(CheckAvailableDiscSpace(movie_, &module, path.c_str(), false), S_OK);
  g_free = 51750000 - 1;
  EXPECT_EQ(CheckAvailableDiscSpace(movie_, &module, path.c_str(), false), VID_E_EXP_DISK_FULL);
  // Without a bit rate 20 MiB are enough.
  module.bitrate = 0;
  g_free = 20971520;
  EXPECT_EQ(CheckAvailableDiscSpace(movie_, &module, path.c_str(), false), S_OK);
  // A module without the bit rate interface falls under the same 20 MiB floor as one that answers
  // 0, here missed by one byte.
  module.withBitrate = false;
  g_free = 20971520 - 1;
  EXPECT_EQ(CheckAvailableDiscSpace(movie_, &module, path.c_str(), false), VID_E_EXP_DISK_FULL);
  EXPECT_EQ(CheckAvailableDiscSpace(nullptr, &module, path.c_str(), false), E_FAIL);
}

TEST_F(ExportHelpersTest, TheAspectRatioQuestionsGoToTheModulesSettings) {
  BitrateModule module;
  // The module's own 0 or 1 is the return value, so callers must tell it apart from an error code
  // such as the E_POINTER below.
  EXPECT_EQ(CExportHelper::SupportAspectRatio(&module, 4.0 / 3), 0);
  EXPECT_EQ(CExportHelper::SupportAspectRatio(&module, 16.0 / 9), 1);
  EXPECT_EQ(CExportHelper::CanChangeAspectRatio(&module), 1);
  // The flag turns the answer round: a module that sets the aspect ratio itself doesn't let it be
  // changed.
  module.flagState = ESF_AUTO_ASPECT;
  EXPECT_EQ(CExportHelper::CanChangeAspectRatio(&module), 0);
  // One question per call, in call order: the first two are the aspect queries, the last two the
  // capability reads.
  EXPECT_EQ(module.codes, (std::vector<DWORD>{1025, 1025, 8193, 8193}));
  EXPECT_EQ(CExportHelper::SupportAspectRatio(nullptr, 1.0), E_POINTER);
}

TEST_F(ExportHelpersTest, FoldersAreMadeLevelByLevelAndFilesDeletedOnlyWhenThere) {
  const fs::path deep = folder_ / "a" / "b" / "c";
  // The path ends in a slash, and none of its three levels exists yet.
  EXPECT_TRUE(CreatePath((deep.string() + "/").c_str()));
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_TRUE(IsDirectory(deep.string().c_str()));
  EXPECT_FALSE(CreatePath(""));
  EXPECT_FALSE(CreatePath(nullptr));
  const fs::path file = deep / "x.txt";
  jxtest::WriteFileText(file, "x");
  EXPECT_TRUE(FileExists(file.string().c_str()));
  EXPECT_TRUE(DeleteFileIfPresent(file.string().c_str()));
  // The second call finds nothing to delete and says so with false, so true means that a file was
  // really removed.
  EXPECT_FALSE(DeleteFileIfPresent(file.string().c_str()));
  EXPECT_FALSE(DeleteFileIfPresent(nullptr));
  EXPECT_FALSE(FileExists(file.string().c_str()));
}

TEST_F(ExportHelpersTest, ARegistryTreeGoesWithItsThreeLevelsOfSubKeys) {
  const char* base = "Software\\ExportHelpersTest";
  // RegCreateKeyEx also makes the keys in between, so three paths are enough for a tree with
  // branches of different depth: a\b\c, a\d and e.
  for (const char* path : {"Software\\ExportHelpersTest\\a\\b\\c", "Software\\ExportHelpersTest\\a\\d",
                           "Software\\ExportHelpersTest\\e"}) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The handles are closed at once, so that none is open on a key when the tree is deleted.
    RegCloseKey(key);
  }
  EXPECT_EQ(DeleteRegistryTree(HKEY_CURRENT_USER, base), S_OK);
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyEx(HKEY_CURRENT_USER, base, 0, KEY_READ, &key), ERROR_SUCCESS);
  // The tree is gone by now, and a missing key is a failure, not a quiet success.
  EXPECT_EQ(DeleteRegistryTree(HKEY_CURRENT_USER, base), E_FAIL);
  // An empty name would stand for the root key itself, so it is turned down as a bad argument, as
  // is a null root.
  EXPECT_EQ(DeleteRegistryTree(HKEY_CURRENT_USER, ""), E_INVALIDARG);
  EXPECT_EQ(DeleteRegistryTree(nullptr, base), E_INVALIDARG);
}

}  // namespace
