/*
 * Checks look-ups in the program's own version block, the language code mapping, the small system
 * helpers and the ordered end of previews and projects. The last two tests install hooks through
 * setters that hand back what was installed before, and each puts that back when it is done. The
 * hooks are plain functions that cannot carry state, so what they record or return passes through
 * the globals in program_version_test.
 */
#include "core/system/ProgramVersion.h"
#include "core/system/SystemFunctions.h"
#include "core/system/WindowsVersion.h"

#include <string>

#include <gtest/gtest.h>

#include <dlfcn.h>

TEST(ProgramVersion, StringsOfTheOwnVersionBlock) {
  EXPECT_EQ(GetVersionInfoString("CompanyName"), "Korva");
  EXPECT_EQ(GetVersionInfoString("InternalName"), "Reelcraft");
  EXPECT_EQ(GetProductName(), "KORVA Reelcraft");
  // A null name, an unknown name and a name too long for the path all give an empty string, so
  // callers cannot tell these cases apart.
  EXPECT_EQ(GetVersionInfoString(nullptr), "");
  EXPECT_EQ(GetVersionInfoString("NoSuchValue"), "");
  EXPECT_EQ(GetVersionInfoString(std::string(120, 'n').c_str()), "");  // the sub-block path does not fit
  EXPECT_EQ(GetVersionInfoLanguage(), 0x409);
  EXPECT_EQ(GetProgramLanguageCode(), "US");
  EXPECT_FALSE(GetProductVersion().empty());
  EXPECT_EQ(GetProductVersion().find(' '), std::string::npos);
}

TEST(ProgramVersion, LanguageCodes) {
  // The whole id decides, not just its primary language: 0x407 gives "D", yet 0x807, which has the
  // same low bits, gives the empty code.
  struct Case {
    uint16_t id;
    const char* code;
  } cases[] = {{0x407, "D"},  {0x409, "US"}, {0x809, "UK"}, {0x40C, "F"}, {0x413, "NL"}, {0x410, "I"},
               {0x411, "JP"}, {0x415, "PL"}, {0xC0A, "ES"}, {0x41D, "SKAN"}, {0x807, ""}, {0, ""}};
  for (const Case& c : cases) EXPECT_STREQ(ProgramLanguageCodeOf(c.id), c.code) << std::hex << c.id;
}

TEST(SystemFunctions, ThreeIntsAndFreeResources) {
  ThreeIntRecord a{{1, 2, 3}}, b{{7, 8, 9}};
  EXPECT_EQ(CopyThreeInts(&a, &b), &a);
  EXPECT_EQ(a.values[2], 9);
  ClearThreeInts(&a);
  EXPECT_EQ(a.values[0] | a.values[1] | a.values[2], 0);
  // The value -5 marks both outputs as unwritten; user still holding it after the two calls shows
  // that a failed query leaves it alone.
  int32_t user = -5, gdi = -5;
  EXPECT_EQ(QueryFreeSystemResources(nullptr, &user, &gdi), 0);
  // dlopen with a null name returns a valid handle to the program itself, so the second query gets
  // past the null check and fails on the missing export.
  void* self = dlopen(nullptr, RTLD_NOW);
  EXPECT_EQ(QueryFreeSystemResources(self, &user, &gdi), 0);  // no such export here
  EXPECT_EQ(user, -5);
  dlclose(self);
  EXPECT_EQ(GetProgramExeFolder().back(), '/');
}

namespace program_version_test {

// Steps append their names here, so one comparison covers the order as well as a step left out or
// run twice.
std::string g_steps;
void StepEndFilePreview() { g_steps += "preview,"; }
void StepClearPreviewProject() { g_steps += "clear,"; }
void StepStopPreviewPlayback() { g_steps += "playback,"; }
void StepCloseAllProjekts() { g_steps += "close"; }

OsVersionRecord g_version;
bool FixedVersion(OsVersionRecord* record) {
  *record = g_version;
  return true;
}

}  // namespace program_version_test

TEST(SystemFunctions, EndPreviewsThenCloseProjectsInOrder) {
  using namespace program_version_test;
  g_steps.clear();  // a repeated run starts afresh
  EndPreviewsAndCloseAllProjekts();  // nothing registered: nothing to end
  PreviewAndProjectServices services;
  services.endFilePreview = &StepEndFilePreview;
  services.clearPreviewProject = &StepClearPreviewProject;
  services.stopPreviewPlayback = &StepStopPreviewPlayback;
  services.closeAllProjekts = &StepCloseAllProjekts;
  PreviewAndProjectServices before = SetPreviewAndProjectServices(services);
  EndPreviewsAndCloseAllProjekts();
  SetPreviewAndProjectServices(before);
  EXPECT_EQ(g_steps, "preview,clear,playback,close");
}

TEST(SystemFunctions, OldNtVersion) {
  using namespace program_version_test;
  OsVersionReader before = SetOsVersionReader(&FixedVersion);
  // The boundary lies between 5.0, which is old, and 5.1, which is not; 4.0 on platform 1 is not
  // old because that platform is not NT.
  struct Case {
    uint32_t platform, major, minor;
    bool old;
  } cases[] = {{2, 4, 0, true}, {2, 5, 0, true}, {2, 5, 1, false}, {2, 6, 1, false}, {1, 4, 0, false}};
  for (const Case& c : cases) {
    g_version = OsVersionRecord{};
    g_version.platformId = c.platform;
    g_version.majorVersion = c.major;
    g_version.minorVersion = c.minor;
    EXPECT_EQ(IsOldNtVersion(), c.old) << c.platform << " " << c.major << "." << c.minor;
  }
  SetOsVersionReader(before);
}
