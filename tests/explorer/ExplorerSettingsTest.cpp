// The explorer's "ExplorerV3" section of the program INI: what a run writes a
// fresh process reads back, key by key, and the defaults of an INI without it.
#include "core/settings/ProgramProfile.h"
#include "explorer/settings/ExplorerSettings.h"
#include "platform/win/Profile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Checks the explorer's settings from three sides: a full write and read-back, a read with nothing
// stored, and a scan of button keys placed in the INI by hand. The round trip builds one sample,
// looks for its stored text in the file, then rebuilds the sample in a second process and compares
// it field by field. The other two tests initialise the global settings first and then read into
// them. Every read or write of settings names its section through this constant, except for the
// one that passes null.
constexpr const char* kSection = "ExplorerV3";

// Returns the whole INI as one string; a file that can't be opened gives an empty string, so a
// check that some text is absent means little without one that finds text.
std::string IniText() {
  std::ifstream in(JxProfilePath(kProgramIniName));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The single values differ from the defaults checked below (view 2 against 1, scroll position 37
// against 0), so one lost on the way shows as a mismatch. showAllFiles and databaseLogLevel are
// left alone here and covered by the button scan test.
ExplorerSettings Sample() {
  ExplorerSettings s;
  s.defaultView = 2;
  s.lastScrollPos = 37;
  s.lastActiveTab = "IDC_USER_BUTTON_00003";
  s.lastViewTree = true;
  s.lastActiveDirectory = "db::\nPhotos\n2024\n";
  // Cycles through views 1 to 4: index 0 gets 1, index 3 gets 4, index 4 gets 1 again, so
  // neighbouring keys never share a value.
  for (int i = 0; i < kFolderViewKeyCount; ++i) s.folderViews[FolderViewKey(i)] = i % 4 + 1;
  s.linkButtons["IDC_USER_BUTTON_00000"] = {"Holiday", "fs::/home/anna/Holiday/", "IDC_TOOLBAR"};
  s.linkButtons["IDC_USER_BUTTON_00003"] = {"Album", "db::\nPhotos\n2024\n", ""};
  s.alignEntries["align000"] = "IDC_BUTTON_MYOWN,,LEFT,TOP,LEFT,TOP,0";
  s.alignEntries["align001"] = "IDC_USER_BUTTON_00000,IDC_BUTTON_MYOWN,RIGHT,TOP,RIGHT,TOP,0,1,2,3,4";
  s.secondAlignEntries["secondalign000"] = "IDC_TITLE,,LEFT,TOP,LEFT,TOP,0";
  return s;
}

// Runs `body` in a fresh process of the test binary, in this test's home
// folder; its failures fail the test.
void InFreshProcess(void (*body)()) {
  // The threadsafe style starts the test binary again and runs the test from its beginning up to
  // the exit check, so code ahead of this call also runs in the child and must bear repeating.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  setenv("JX_TEST_WRITER_HOME", std::getenv("JXSTUDIO_HOME"), 1);
  // A failed ASSERT only returns from the body, so the exit status is taken from HasFailure
  // afterwards; the parent sees 1 as a failure.
  EXPECT_EXIT(
      {
        setenv("JXSTUDIO_HOME", std::getenv("JX_TEST_WRITER_HOME"), 1);
        body();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

void ReadsTheSample() {
  InitExplorerSettings();
  ExplorerSettings& read = GetExplorerSettings();
  ASSERT_TRUE(ReadExplorerSettings(&read, kSection));
  const ExplorerSettings want = Sample();
  EXPECT_EQ(read.defaultView, want.defaultView);
  EXPECT_EQ(read.lastScrollPos, want.lastScrollPos);
  EXPECT_EQ(read.lastActiveTab, want.lastActiveTab);
  EXPECT_EQ(read.lastViewTree, want.lastViewTree);
  EXPECT_EQ(read.lastActiveDirectory, want.lastActiveDirectory);
  EXPECT_EQ(read.folderViews, want.folderViews);
  EXPECT_EQ(read.linkButtons, want.linkButtons);
  EXPECT_EQ(read.alignEntries, want.alignEntries);
  EXPECT_EQ(read.secondAlignEntries, want.secondAlignEntries);
}

TEST(ExplorerSettings, WhatARunWritesAFreshProcessReadsBack) {
  ExplorerSettings written = Sample();
  WriteExplorerSettings(&written, kSection);
  // The stored form, as a user editing the file sees it.
  const std::string ini = IniText();
  struct Line {
    const char* text;
  };
  // These are substring searches: the align001 text is only the start of its value, and the
  // read-back compares the rest.
  for (const Line& line : {Line{"Default View=2"}, Line{"lastScrollPos=37"}, Line{"lastViewTree=1"},
                           Line{"lastActiveDirectory=db::\tPhotos\t2024\t"},
                           Line{"IDC_USER_BUTTON_00003_PATH=db::\tPhotos\t2024\t"},
                           Line{"IDC_USER_BUTTON_00000_TOOLBAR=IDC_TOOLBAR"}, Line{"View for PlayList Directory=3"},
                           Line{"align001=IDC_USER_BUTTON_00000,IDC_BUTTON_MYOWN"}})
    EXPECT_NE(ini.find(line.text), std::string::npos) << line.text;
  // Newlines of "db::" levels never reach the file as lines of their own.
  EXPECT_EQ(ini.find("\nPhotos"), std::string::npos);
  InFreshProcess(ReadsTheSample);
}

TEST(ExplorerSettings, AnIniWithoutTheSectionGivesTheDefaults) {
  InitExplorerSettings();
  ExplorerSettings& s = GetExplorerSettings();
  ReadExplorerSettings(&s, kSection);
  EXPECT_EQ(s.defaultView, 1);
  EXPECT_EQ(s.lastScrollPos, 0);
  EXPECT_EQ(s.lastActiveTab, "");
  EXPECT_EQ(s.lastActiveDirectory, "");
  EXPECT_FALSE(s.lastViewTree);
  EXPECT_FALSE(s.showAllFiles);
  EXPECT_EQ(s.databaseLogLevel, 0);
  EXPECT_TRUE(s.linkButtons.empty());
  EXPECT_TRUE(s.alignEntries.empty());
  // The size is checked before the lookups because operator[] inserts a missing key with the value
  // 0.
  ASSERT_EQ(s.folderViews.size(), 14u);
  EXPECT_EQ(s.folderViews["View for AFX Directory"], 3);
  EXPECT_EQ(s.folderViews["View for PlayList Directory"], 1);
  EXPECT_EQ(s.folderViews["View for Capture Directory"], 1);
  EXPECT_EQ(s.folderViews["View for Styles Directory"], 1);
  EXPECT_EQ(s.folderViews["View for Intro / Outro Directory"], 3);
  // A null section touches nothing.
  s.defaultView = 9;
  ReadExplorerSettings(&s, nullptr);
  EXPECT_EQ(s.defaultView, 9);
}

// Button numbers cost two misses each while vacant, over the whole range.
TEST(ExplorerSettings, TheButtonScanEndsAfterTheFiftyFirstVacantNumber) {
  const std::string ini = JxProfilePath(kProgramIniName);
  auto put = [&](int n, bool text, bool path) {
    char name[32];
    std::snprintf(name, sizeof name, "IDC_USER_BUTTON_%05d", n);
    if (text) WritePrivateProfileString(kSection, (std::string(name) + "_TEXT").c_str(), "t", ini.c_str());
    if (path) WritePrivateProfileString(kSection, (std::string(name) + "_PATH").c_str(), "/p/", ini.c_str());
  };
  // With only number 0 complete, the vacant run starts at 1 or 2 and its fifty-first number is 51
  // or 52, short of 60 either way.
  put(0, true, true);
  put(1, false, true);  // no text: not loaded
  put(60, true, true);  // beyond the scan's end
  WritePrivateProfileString(kSection, "databaseLogLevel", "2", ini.c_str());
  WritePrivateProfileString(kSection, "showAllFiles", "1", ini.c_str());
  InitExplorerSettings();
  ExplorerSettings& s = GetExplorerSettings();
  ReadExplorerSettings(&s, kSection);
  // Stops here on a wrong count, since begin() of an empty map must not be dereferenced.
  ASSERT_EQ(s.linkButtons.size(), 1u);
  EXPECT_EQ(s.linkButtons.begin()->first, "IDC_USER_BUTTON_00000");
  EXPECT_EQ(s.linkButtons.begin()->second.toolBar, "");
  EXPECT_EQ(s.databaseLogLevel, 2);
  EXPECT_TRUE(s.showAllFiles);
}

}  // namespace
