/*
 * Checks the diagnostic text builders: the record size list, the drive lines, the memory title,
 * the kilobyte figures and the memory report. The exact texts are compared piece by piece, while
 * figures that depend on the machine are only held to bounds or to their change. Several tests
 * alter state shared by the whole program, namely the simulated volumes, the program base and the
 * memory counters, and put it back before they end.
 */
#include "core/system/DiagnosticTexts.h"

#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "records/Projekt.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

TEST(DiagnosticTexts, RecordSizesComeInFourRuledBlocks) {
  std::vector<std::string> pieces = RecordSizePieces();
  const std::string rule = std::string(80, '=') + "\n";
  ASSERT_GE(pieces.size(), 4u);
  EXPECT_EQ("\n", pieces.front());
  EXPECT_EQ("\n", pieces.back());
  EXPECT_EQ(rule, pieces[1]);
  EXPECT_EQ("PI\n", pieces[2]);
  char sizeLine[80];
  std::snprintf(sizeLine, sizeof sizeLine, "\t%-30s\t%5ld\n", "size", static_cast<long>(sizeof(ProjektInfo)));
  EXPECT_EQ(sizeLine, pieces[3]);
  EXPECT_EQ(5, std::count(pieces.begin(), pieces.end(), rule));
  for (const char* title : {"SI\n", "PLE\n", "Gadget\n"}) {
    auto at = std::find(pieces.begin(), pieces.end(), title);
    ASSERT_NE(pieces.end(), at) << title;
    // The step back to at - 1 stays inside the list because the first piece is expected to be a
    // bare newline, so a title is found at index 1 or later.
    EXPECT_EQ(rule, *(at - 1)) << title;
  }
  std::snprintf(sizeLine, sizeof sizeLine, "\t%-30s\t%5ld\n", "pi_FileName", 260L);
  EXPECT_NE(pieces.end(), std::find(pieces.begin(), pieces.end(), sizeLine));
  // The sum is 106, so a piece added or dropped anywhere fails here, even one that the lookups
  // above do not reach.
  EXPECT_EQ(57 + 22 + 10 + 2 + 4 * 2 + 5 + 2, static_cast<int>(pieces.size()));
}

TEST(DiagnosticTexts, DriveLinesStartAtCAndMarkCdDrives) {
  std::string cd = jxtest::ScratchDir("cd").string();
  JxAddSimulatedVolume({cd, DRIVE_CDROM, "DISC", 7, "CDFS"});
  std::vector<std::string> bytes = LocalDriveFreeSpaceLines(false);
  std::vector<std::string> kilobytes = LocalDriveFreeSpaceLines(true);
  // The volume goes before the first assertion: a failing ASSERT leaves the test at once and would
  // otherwise leave the simulated drive for later tests.
  JxRemoveSimulatedVolume(cd);
  ASSERT_FALSE(bytes.empty());
  // The first drive is the root folder, named as this system names it.
  EXPECT_EQ(0u, bytes[0].rfind("/: ", 0)) << bytes[0];
  EXPECT_EQ(0u, kilobytes[0].rfind("/: ", 0)) << kilobytes[0];
  EXPECT_EQ(bytes.size(), kilobytes.size());
  auto cdLine = std::find_if(bytes.begin(), bytes.end(), [](const std::string& l) {
    // " (CD-ROM)" has 9 characters; the size test comes first so that the unsigned subtraction
    // cannot wrap on a short line.
    return l.size() > 9 && l.compare(l.size() - 9, 9, " (CD-ROM)") == 0;
  });
  ASSERT_NE(bytes.end(), cdLine);
  EXPECT_EQ(0u, cdLine->rfind(cd + ": ", 0)) << *cdLine;
  for (const std::string& line : bytes) EXPECT_NE(std::string::npos, line.find(" bytes")) << line;
  for (const std::string& line : kilobytes) EXPECT_NE(std::string::npos, line.find(" KB")) << line;
  // Kilobytes are a thousandth or so of the bytes: three digits and a dot fewer.
  EXPECT_LT(kilobytes[0].size(), bytes[0].size());
}

TEST(DiagnosticTexts, TitleWithoutResourcesTurnsTheSwitchOff) {
  ASSERT_EQ(1, InitProgramBase());
  ASSERT_EQ(1, SampleBase->sb_QueryResources);
  std::string title = MemoryDisplayTitle();
  EXPECT_EQ("MH " + std::to_string(MemoryBlockCount.load()), title);
  EXPECT_EQ(0, SampleBase->sb_QueryResources);
  FreeProgramBase();
  // The title is also asked for once the base is freed. SampleBase is not read from here on, and
  // only the prefix is compared.
  EXPECT_EQ(0u, MemoryDisplayTitle().rfind("MH ", 0));
}

TEST(DiagnosticTexts, ProgramMemoryFollowsTheCounters) {
  int64_t before = ProgramMemoryKilobytes();
  void* block = AllocTypedMemory(20 * 1024, MEMTYPE_BUFFER);
  ASSERT_NE(nullptr, block);
  // A block of whole kilobytes moves the figure by exactly 20, whatever odd bytes the counters
  // held before.
  EXPECT_EQ(before + 20, ProgramMemoryKilobytes());
  FreeTypedMemory(block, 20 * 1024, MEMTYPE_BUFFER);
  EXPECT_EQ(before, ProgramMemoryKilobytes());
  EXPECT_GT(AvailableVirtualKilobytes(), 0);
}

// The available memory is what the system can give, in kilobytes: never more
// than the machine's memory (a 64-bit address space is not memory).
TEST(DiagnosticTexts, AvailableMemoryIsBoundByTheMachinesMemory) {
  // The cast comes before the product so that it is formed in 64 bits: 4,194,304 pages of 4,096
  // bytes give 16,777,216 KB. A sysconf failure of -1 is meant to stop at the ASSERT below.
  const int64_t machine = static_cast<int64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE) / 1024;
  ASSERT_GT(machine, 0);
  const int64_t available = AvailableVirtualKilobytes();
  EXPECT_GT(available, 0);
  EXPECT_LE(available, machine);
}

TEST(DiagnosticTexts, ReportTextIsTheWholeReport) {
  std::string text;
  ASSERT_TRUE(BuildMemoryReportText(&text));
  EXPECT_NE(std::string::npos, text.find("Sum:\t\t"));
  EXPECT_EQ(0u, text.find("Base:"));
}

}  // namespace
