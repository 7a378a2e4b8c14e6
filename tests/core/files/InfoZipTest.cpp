/*
 * Exercises CInfoZip on scratch folders: packing, extracting, reported names and library loading.
 * The round trip packs first because the later extractions read that archive. Each test makes its
 * own object, but the switches that hide a library or an entry point are free functions outside
 * it, so they are put back before the closing checks.
 */
#include "core/files/InfoZip.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(InfoZip, PacksAndUnpacksAndReportsNames) {
  fs::path dir = jxtest::ScratchDir("src");
  jxtest::WriteFileText(dir / "a.txt", "A");
  jxtest::WriteFileText(dir / "b.txt", "BB");
  std::string a = (dir / "a.txt").string(), b = (dir / "b.txt").string();
  const char* names[] = {a.c_str(), b.c_str()};
  std::string archive = (jxtest::ScratchDir("arc") / "x.zip").string();
  CInfoZip zip;
  EXPECT_FALSE(zip.IsZipDllLoaded());
  // No explicit load comes first: the library is absent before this call and loaded after it, so
  // packing loads it on demand.
  ASSERT_TRUE(zip.AddFilesToArchive(archive.c_str(), names, 2));
  EXPECT_TRUE(zip.IsZipDllLoaded());

  fs::path target = jxtest::ScratchDir("all");
  std::string cwd = fs::current_path();
  EXPECT_EQ(zip.ExtractAll(archive.c_str(), target.c_str()), 1);
  EXPECT_EQ(fs::current_path().string(), cwd);
  EXPECT_EQ(jxtest::ReadFileText(target / "b.txt"), "BB");
  ASSERT_EQ(zip.GetReportedNameCount(), 2);
  // Full paths went in, but the reported name is bare; with two names, indexes 2 and -1 give null.
  EXPECT_STREQ(zip.GetReportedName(0), "a.txt");
  EXPECT_EQ(zip.GetReportedName(2), nullptr);
  EXPECT_EQ(zip.GetReportedName(-1), nullptr);

  fs::path single = jxtest::ScratchDir("one");
  EXPECT_TRUE(zip.ExtractFile(archive.c_str(), "b.txt", single.c_str()));
  EXPECT_FALSE(fs::exists(single / "a.txt"));
  EXPECT_FALSE(zip.ExtractFile(archive.c_str(), "zzz.txt", single.c_str()));  // nothing extracted

  // Freeing the unzip library also drops the reported names, so index 0 turns null.
  EXPECT_EQ(zip.FreeUnzipDll(), 1);
  EXPECT_EQ(zip.GetReportedNameCount(), 0);
  EXPECT_EQ(zip.GetReportedName(0), nullptr);
}

TEST(InfoZip, ExtractAllReportsFailure) {
  fs::path dir = jxtest::ScratchDir("arc");
  jxtest::WriteFileText(dir / "broken.zip", "PK not really");
  CInfoZip zip;
  EXPECT_EQ(zip.ExtractAll((dir / "broken.zip").c_str(), dir.c_str()), 0);
  EXPECT_EQ(zip.ExtractAll((dir / "missing.zip").c_str(), dir.c_str()), 0);
}

TEST(InfoZip, RefusesMoreNamesThanARecordHolds) {
  // One name above the limit; the refusal must leave no archive behind.
  std::vector<const char*> names(kZipMaxNames + 1, "/nonexistent");
  std::string archive = (jxtest::ScratchDir("arc") / "x.zip").string();
  CInfoZip zip;
  EXPECT_FALSE(zip.AddFilesToArchive(archive.c_str(), names.data(), static_cast<int>(names.size())));
  EXPECT_FALSE(fs::exists(archive));
}

TEST(InfoZip, LoadingFailuresKeepTheirCodes) {
  CInfoZip zip;
  ASSERT_TRUE(zip.LoadUnzipDll());
  EXPECT_FALSE(zip.IsZipDllLoaded());
  EXPECT_TRUE(zip.LoadZipDll());  // still loads the zip library
  // Unloads first, so that the next load has to look for the library again.
  zip.FreeZipDll();
  ZipDllSetLibraryPresent("ZIPDLL.DLL", false);
  EXPECT_FALSE(zip.LoadZipDll());
  EXPECT_EQ(zip.GetLastErrorCode(), CInfoZip::kErrorLoad);
  ZipDllSetLibraryPresent("ZIPDLL.DLL", true);
  ZipDllSetEntryPointPresent("ZipDllExec", false);
  EXPECT_FALSE(zip.LoadZipDll());
  EXPECT_EQ(zip.GetLastErrorCode(), CInfoZip::kErrorEntryPoint);
  ZipDllSetEntryPointPresent("ZipDllExec", true);
  zip.FreeZipDll();
  EXPECT_TRUE(zip.LoadZipDll());
}
