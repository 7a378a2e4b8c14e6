/*
 * Checks the start and the end of the global program record, along with the edit mode mapping, the
 * dither table and the yes/no question. The fixture installs page functions that count and can
 * fail, so InitProgramBase builds its page list through them and FreeProgramBase gives the pages
 * back the same way. The record, the settings and the memory counters are global, so byte counts
 * are compared with a value taken beforehand.
 */
#include "core/memory/ProgramBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory/AskUserChoice.h"
#include "core/memory/DitherTable.h"
#include "core/memory/EditModes.h"
#include "core/memory/TypedMemory.h"
#include "core/samples/SamplePages.h"
#include "core/text/TimeFormat.h"
#include "support/TestSupport.h"

namespace {

int programBaseFreedPages = 0;
bool programBaseFailSecondPage = false;

// Stands in for the page service. With the flag set it refuses while the list holds exactly one
// page, so the first page succeeds and the second fails.
bool ProgramBaseTestPage(ProgramBase* base) {
  if (programBaseFailSecondPage && base->sb_PageCount == 1) return false;
  // The block is used as a bare MinNode at its start; the rest of the 64 bytes stays unused here.
  auto* entry = static_cast<MinNode*>(AllocTypedMemory(64, MEMTYPE_PE));
  if (!entry) return false;
  AddTail(&base->sb_PageList, entry, &base->sb_PageCount);
  return true;
}

void ProgramBaseTestFreePage(MinNode* entry) {
  ++programBaseFreedPages;
  // Size and type repeat those of the allocation, because the memory counters are reduced by what
  // the caller states.
  FreeTypedMemory(entry, 64, MEMTYPE_PE);
}

bool ProgramBaseTestNtsc() { return true; }

int programBaseAskedKey = 0;
int ProgramBaseTestAsk(const char*, const char*, const char*, const char*, int key) {
  // Keeps the key so that a test can tell that the dialog was really asked.
  programBaseAskedKey = key;
  return 2;
}

}  // namespace

class ProgramBaseTest : public testing::Test {
 protected:
  void SetUp() override {
    ProgramBaseServices services;
    services.createPageEntry = &ProgramBaseTestPage;
    services.freePageEntry = &ProgramBaseTestFreePage;
    previous_ = SetProgramBaseServices(services);
    programBaseFreedPages = 0;
    programBaseFailSecondPage = false;
  }
  void TearDown() override {
    // Runs before the old services return, so that the pages go back through the free function
    // that matches their allocation. It also runs after a test that has already freed the record,
    // so it has to accept that there is none.
    FreeProgramBase();
    SetProgramBaseServices(previous_);
  }
  ProgramBaseServices previous_;
};

TEST_F(ProgramBaseTest, InitGivesEmptyProjectListsAndTwoPages) {
  // Taken before the start, so that bytes already counted do not matter; the record must add
  // exactly its own size and give it back at the end.
  int32_t baseBytes = Memory[MEMTYPE_BASE].load();
  ASSERT_EQ(1, InitProgramBase());
  ASSERT_NE(nullptr, SampleBase);
  EXPECT_EQ(baseBytes + static_cast<int32_t>(sizeof(ProgramBase)), Memory[MEMTYPE_BASE].load());
  EXPECT_EQ(nullptr, GetHead(&SampleBase->sb_ProjektList));
  EXPECT_EQ(0, SampleBase->sb_ProjektCount);
  EXPECT_EQ(nullptr, GetHead(&SampleBase->sb_PLProjektList));
  EXPECT_EQ(2, SampleBase->sb_PageCount);
  EXPECT_EQ(kSamplePageLimit, SampleBase->sb_PageLimit);
  EXPECT_EQ(22, SampleBase->sb_StripHeight);
  EXPECT_EQ(44100, SampleBase->sb_PlaybackSampleRate);
  EXPECT_EQ(2, SampleBase->sb_EditMode);
  EXPECT_EQ(1000, SampleBase->sb_ResourceCheckInterval);
  EXPECT_EQ(0xFFFFFFFFu, SampleBase->sb_ObjectBackColors[31]);
  EXPECT_STREQ("New", SampleBase->sb_DefaultProjektName);
  EXPECT_EQ(72, SampleBase->sb_VideoCacheHeight);
  std::string home = jxtest::HomeDir().string() + "/";
  EXPECT_EQ(home + "My Audio Video/", SampleBase->sb_MediaDirectory);
  EXPECT_EQ(home + "My Audio Video/AudioTemp/", SampleBase->sb_TempDirectory);
  EXPECT_EQ(home + "HDP/PlaySession.wav", SampleBase->sb_PlaySessionFile);
  EXPECT_EQ(2097152, InitialSettings.maxWaveLen);
  EXPECT_EQ(4, InitialSettings.syncSMPTEType);
  // The SMPTE type stands both in the settings and in a global of its own; both must hold 4.
  EXPECT_EQ(4, SyncSMPTEType);
  EXPECT_DOUBLE_EQ(25.0, InitialSettings.frameRate);
  EXPECT_EQ(576, InitialSettings.movieHeight);
  EXPECT_STREQ("New", InitialSettings.name);
  EXPECT_STREQ(SampleBase->sb_TempDirectory, InitialSettings.hdDirectory);
  EXPECT_EQ(0x40u, InitialSettings.flags3);

  FreeProgramBase();
  EXPECT_EQ(nullptr, SampleBase);
  // Both pages must pass through the installed free function, not merely vanish from the list.
  EXPECT_EQ(2, programBaseFreedPages);
  EXPECT_EQ(baseBytes, Memory[MEMTYPE_BASE].load());
}

TEST_F(ProgramBaseTest, NtscCountryGetsItsFrameRateAndHeight) {
  // The setter returns what was installed, so installing an empty set is a way to fetch the
  // fixture's services; they go back with the country answer added and the page functions kept.
  ProgramBaseServices services = SetProgramBaseServices({});
  services.isNtscCountry = &ProgramBaseTestNtsc;
  SetProgramBaseServices(services);
  ASSERT_EQ(1, InitProgramBase());
  // The NTSC rate is 30000/1001, not a rounded 29.97.
  EXPECT_DOUBLE_EQ(29.970029970029973, InitialSettings.frameRate);
  EXPECT_EQ(480, InitialSettings.movieHeight);
}

TEST_F(ProgramBaseTest, FailedPageEntryFailsButLeavesRecordPublished) {
  programBaseFailSecondPage = true;
  EXPECT_EQ(0, InitProgramBase());
  // A failed start does not undo itself: the record stays reachable with its one page, and
  // TearDown releases both.
  EXPECT_NE(nullptr, SampleBase);
  EXPECT_EQ(1, SampleBase->sb_PageCount);
}

TEST(EditModesTest, CommandsAndMasksMapBothWays) {
  EXPECT_EQ(0x4002u, EditModeFromCommand(485));
  EXPECT_EQ(485, CommandFromEditMode(0x4002));
  EXPECT_EQ(0x40000u, EditModeFromCommand(488));
  // A command outside 482 to 488, here 12, gets the same mask as 488. In the other direction, 0x1
  // also comes back as 488.
  EXPECT_EQ(0x40000u, EditModeFromCommand(12));
  EXPECT_EQ(488, CommandFromEditMode(0x1));
  for (int32_t command = 482; command <= 487; ++command)
    EXPECT_EQ(command, CommandFromEditMode(EditModeFromCommand(command)));
}

TEST(EditModesTest, IntelligentModeDoesNotCountInTheTimeline) {
  uint32_t saved = CurrentMouseMode;
  CurrentMouseMode = EditModeFromCommand(482);
  // Under command 482, mask 0x400 alone is not active for the timeline, yet it is for area 2 and
  // without an area. Mask 0x402 does count in the timeline.
  EXPECT_FALSE(IsEditModeActive(0x400, EDITMODE_TIMELINE));
  EXPECT_TRUE(IsEditModeActive(0x400, 2));
  EXPECT_TRUE(IsEditModeActive(0x400));
  EXPECT_TRUE(IsEditModeActive(0x402, EDITMODE_TIMELINE));
  EXPECT_FALSE(IsEditMode(482, EDITMODE_TIMELINE));
  EXPECT_TRUE(IsEditMode(482, 4));
  EXPECT_TRUE(IsEditMode(482));
  // The mouse mode is a global, so the value found at the start is put back for later tests.
  CurrentMouseMode = saved;
}

TEST(DitherTableTest, NoneIsSilenceAndTriangularIsBoundedWithZeroMean) {
  DitherType = 1;
  BuildDitherTable();
  for (float value : DitherTable) ASSERT_EQ(0.0f, value);
  DitherType = 3;
  DitherAmplitudeExponent = 0.0f;
  BuildDitherTable();
  double sum = 0;
  float low = 0, high = 0;
  for (float value : DitherTable) {
    sum += value;
    low = std::min(low, value);
    high = std::max(high, value);
  }
  EXPECT_NEAR(0.0, sum / kDitherTableSize, 1e-4);
  EXPECT_GT(low, -129.0f);  // within ±128 before the mean is removed, which is tiny
  EXPECT_LT(high, 129.0f);
  // Guards against a table that is silent or nearly so, which would pass the mean and upper bounds
  // above.
  EXPECT_LT(low, -50.0f);
  DitherType = 2;
  BuildDitherTable();
  for (float value : DitherTable) ASSERT_LE(std::fabs(value), 129.0f);
}

TEST(AskUserChoiceTest, FalseWithoutApplicationElseTheDialogsAnswer) {
  EXPECT_FALSE(AskUserChoice("Title", "Go on?", "Yes", "No"));
  AskOnceSkinnedFunction previous = SetAskOnceSkinnedFunction(&ProgramBaseTestAsk);
  // The dialog's answer 2 also means false, so the result looks the same as without a dialog. The
  // recorded key 559 is what shows that it was asked.
  EXPECT_FALSE(AskUserChoice("Title", "Go on?", "Yes", "No"));
  EXPECT_EQ(559, programBaseAskedKey);
  SetAskOnceSkinnedFunction(previous);
}

TEST(ProgramBaseStartTest, WithoutServicesTheBaseStartsWithTheSamplePages) {
  // Uses no fixture because the page functions must be absent here: with empty services the start
  // falls back to real sample pages.
  ProgramBaseServices saved = SetProgramBaseServices({});
  int32_t pageBytes = Memory[MEMTYPE_PAGES].load();
  ASSERT_EQ(1, InitProgramBase());
  EXPECT_EQ(2, SampleBase->sb_PageCount);
  // Each of the two pages is counted with a whole MemBlockSize under its own memory type.
  EXPECT_EQ(pageBytes + 2 * MemBlockSize, Memory[MEMTYPE_PAGES].load());
  FreeProgramBase();
  EXPECT_EQ(pageBytes, Memory[MEMTYPE_PAGES].load());
  SetProgramBaseServices(saved);
}
