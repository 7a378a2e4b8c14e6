/*
 * Checks the allocator that books bytes under a memory type, and the pools that hand out equal
 * elements from chunks booked in the same counters. The fixture diverts the diagnostic log into a
 * list of lines and catches message boxes, so that failure reports can be compared as text. The
 * counters are global and outlive a test, so tests take a snapshot first and compare against it.
 */
#include "core/memory/TypedMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/DiagnosticOutput.h"
#include "core/memory/ElementPool.h"
#include "core/system/Requesters.h"

namespace {

// The log callback has no access to the fixture, so the lines live in a static that SetUp must
// empty for each test.
std::vector<std::string>& TypedMemoryLogLines() {
  static std::vector<std::string> lines;
  return lines;
}
void CaptureTypedMemoryLog(int, int, const char* text) { TypedMemoryLogLines().push_back(text); }
// Fixed texts replace the memory report and the stack dump, which would differ from run to run;
// this allows the whole failure report to be compared exactly.
std::string TypedMemoryTestReport() { return "REPORT"; }
std::string TypedMemoryTestStack() { return "STACK"; }

}  // namespace

// Captures the log and the message boxes of the failure report.
class TypedMemoryTest : public testing::Test {
 protected:
  void SetUp() override {
    TypedMemoryLogLines().clear();
    DiagnosticOutput capture;
    capture.log = &CaptureTypedMemoryLog;
    capture.memoryUsageReport = &TypedMemoryTestReport;
    capture.stackDump = &TypedMemoryTestStack;
    previous_ = SetDiagnosticOutput(capture);
  }
  // The capture must not outlast the test, or later output would still land in the line list.
  void TearDown() override { SetDiagnosticOutput(previous_); }
  // Puts a line feed after every logged call, so the expected texts contain one more at those
  // places than the calls passed.
  std::string Log() const {
    std::string all;
    for (const std::string& line : TypedMemoryLogLines()) all += line + "\n";
    return all;
  }
  int32_t Snapshot(int32_t type) { return Memory[type].load(); }
  ScriptedRequesters requesters_;
  DiagnosticOutput previous_;
};

TEST_F(TypedMemoryTest, SizeErrorsReturnNullAndReport) {
  struct Case {
    int32_t size;
    const char* errorLine;
  } cases[] = {{0, "Error: ALLOCATION_ERROR_ZERO_SIZE"}, {-5, "Error: ALLOCATION_ERROR_NEGATIVE_SIZE"}};
  for (const Case& c : cases) {
    // Both cases run in one test, so the lines and boxes of the first must go before the second is
    // compared.
    TypedMemoryLogLines().clear();
    requesters_.Clear();
    int32_t before = Snapshot(MEMTYPE_TEMPORARY), blocks = MemoryBlockCount.load();
    EXPECT_EQ(nullptr, AllocTypedMemory(c.size, MEMTYPE_TEMPORARY));
    EXPECT_EQ(before, Snapshot(MEMTYPE_TEMPORARY));
    EXPECT_EQ(blocks, MemoryBlockCount.load());
    // For size 0 this reads "Len: 0", then type 12 with its label, the error name and the two
    // fixed texts between the start and end marks.
    std::string expected = std::string("****** ALLOCATION FAILURE ******\r\n\nLen:\t\t") + std::to_string(c.size) +
                           "\r\nType:\t\t12(Temporary)\n" + c.errorLine +
                           "\n\r\n\nREPORT\nSTACK\n****** ALLOCATION FAILURE END ******\n";
    EXPECT_EQ(expected, Log());
    ASSERT_EQ(1u, requesters_.Shown().size());
    EXPECT_EQ(RequesterKind::MessageById, requesters_.Shown()[0].kind);
  }
}

TEST_F(TypedMemoryTest, BadTypeStillGivesUncountedBlock) {
  int32_t counters[MEMTYPE_COUNT];
  for (int i = 0; i < MEMTYPE_COUNT; ++i) counters[i] = Snapshot(i);
  int32_t blocks = MemoryBlockCount.load();
  // Type 60 has no counter. The request is reported as an error but still served: no type total
  // moves, while the overall block count rises by one.
  void* block = AllocTypedMemory(100, 60);
  ASSERT_NE(nullptr, block);
  std::memset(block, 1, 100);
  for (int i = 0; i < MEMTYPE_COUNT; ++i) EXPECT_EQ(counters[i], Snapshot(i));
  EXPECT_EQ(blocks + 1, MemoryBlockCount.load());
  EXPECT_NE(std::string::npos, Log().find("Type:\t\t60(name n.a.)\nError: ALLOCATION_ERROR_BAD_MEMTYPE"));
  // The free repeats the same unknown type, so again just the block count changes.
  FreeTypedMemory(block, 100, 60);
  EXPECT_EQ(blocks, MemoryBlockCount.load());
}

TEST_F(TypedMemoryTest, AllocAndFreeRestoreCounters) {
  int32_t before = Snapshot(MEMTYPE_TEMPORARY), blocks = MemoryBlockCount.load();
  void* block = AllocTypedMemory(100, MEMTYPE_TEMPORARY);
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(before + 100, Snapshot(MEMTYPE_TEMPORARY));
  // The block may be larger than requested, so the size is a lower bound.
  EXPECT_GE(GetTypedMemorySize(block, MEMTYPE_TEMPORARY), 100u);
  // The free returns the bytes still booked for the type, which here is the snapshot from before
  // the allocation.
  EXPECT_EQ(before, FreeTypedMemory(block, 100, MEMTYPE_TEMPORARY));
  EXPECT_EQ(blocks, MemoryBlockCount.load());
  EXPECT_EQ(0u, GetTypedMemorySize(nullptr, 0));
  EXPECT_TRUE(Log().empty());
}

TEST_F(TypedMemoryTest, ZeroedTypesComeBackZeroFilled) {
  for (int32_t type : {MEMTYPE_BASE, MEMTYPE_PI, MEMTYPE_VIDEO_MONITOR, MEMTYPE_VARNEK_ZERO_DYN}) {
    auto* block = static_cast<unsigned char*>(AllocTypedMemory(300000, type));
    ASSERT_NE(nullptr, block);
    // The bytes are gathered into one flag so that a failure gives one message per type, not up to
    // 300000.
    bool allZero = true;
    for (int i = 0; i < 300000; ++i) allZero &= block[i] == 0;
    EXPECT_TRUE(allZero) << type;
    FreeTypedMemory(block, 300000, type);
  }
}

TEST_F(TypedMemoryTest, FreeOfNullReportsDeallocationFailure) {
  // Freeing null is not silent: it writes a full report under the deallocation heading.
  FreeTypedMemory(nullptr, 10, MEMTYPE_TEMPORARY);
  EXPECT_NE(std::string::npos, Log().find("****** DEALLOCATION FAILURE ******\nLen:"));
  EXPECT_NE(std::string::npos, Log().find("Error: ALLOCATION_ERROR_NULL_POINTER"));
  EXPECT_NE(std::string::npos, Log().find("****** DEALLOCATION FAILURE END ******"));
}

TEST_F(TypedMemoryTest, ReportRowsFollowTheGroupsAndLabels) {
  int32_t count = 0;
  const MemTypeReportRow* rows = GetMemTypeReportRows(&count);
  ASSERT_EQ(32, count);
  EXPECT_STREQ("Base", rows[0].label);
  EXPECT_STREQ("Frame Cache", rows[count - 1].label);
  EXPECT_STREQ("\t", rows[7].tabs);  // Temporary
  int groups = 0;
  // The groupEnd flag is set on the last row of a group, so its sum is the number of groups.
  for (int i = 0; i < count; ++i) groups += rows[i].groupEnd;
  EXPECT_EQ(7, groups);
  EXPECT_STREQ("Video Cache", GetMemTypeLabel(MEMTYPE_VIDEO_CACHE));
  // A valid type can lack a label; it then gets the same text as an unknown number.
  EXPECT_STREQ("name n.a.", GetMemTypeLabel(MEMTYPE_VFX));
}

TEST_F(TypedMemoryTest, PoolGrowsByChunksAndTrimsWhenAllFree) {
  const int32_t pool = 40;
  const int32_t size = 48;
  int32_t before = Snapshot(pool);
  std::vector<void*> elements;
  // A chunk holds 500 elements, so the 501st forces a second one. Whole chunks are booked: 2 * 500
  // * 48 = 48000 bytes, however few elements are in use.
  for (int i = 0; i < 501; ++i) {
    elements.push_back(AllocElement(pool, size, __FILE__, __LINE__));
    ASSERT_NE(nullptr, elements.back());
  }
  EXPECT_EQ(2, GetPoolChunkCount(pool));
  EXPECT_EQ(before + 2 * 500 * size, Snapshot(pool));
  // Freed last, handed out first, zero-filled over the requested size.
  std::memset(elements[7], 0xAB, size);
  FreeElement(elements[7], pool);
  void* again = AllocElement(pool, size, __FILE__, __LINE__);
  EXPECT_EQ(elements[7], again);
  for (int i = 0; i < size; ++i) EXPECT_EQ(0, static_cast<unsigned char*>(again)[i]);
  // This was the 501st element. Trimming afterwards still keeps both chunks, because a pool is
  // released only as a whole, once none of its elements is in use.
  FreeElement(elements.back(), pool);
  TrimPools();
  EXPECT_EQ(2, GetPoolChunkCount(pool));  // still in use
  // Leaves out the last element, which is already free. Element 7 was handed out again at the same
  // address, so it is freed here once.
  for (size_t i = 0; i + 1 < elements.size(); ++i) FreeElement(elements[i], pool);
  TrimPools();
  EXPECT_EQ(0, GetPoolChunkCount(pool));
  EXPECT_EQ(before, Snapshot(pool));
}

TEST_F(TypedMemoryTest, PoolRefusesBadNumbersAndOversizedRequests) {
  // Pool 52 is out of range. The message must name the file and line passed in, which point to the
  // caller and not to the pool code.
  EXPECT_EQ(nullptr, AllocElement(52, 16, "Pools.cpp", 7));
  ASSERT_EQ(1u, requesters_.Shown().size());
  EXPECT_NE(std::string::npos, requesters_.Shown()[0].text.find("Error in CreateCommonPool\nFile: Pools.cpp\nLine: 7"));
  void* small = AllocElement(41, 32, __FILE__, __LINE__);
  ASSERT_NE(nullptr, small);
  // The first request fixed the element size of pool 41 at 32 bytes, so 64 no longer fits and is
  // refused.
  EXPECT_EQ(nullptr, AllocElement(41, 64, __FILE__, __LINE__));
  FreeElement(small, 41);
  // Unlike FreeTypedMemory, the pool accepts null without harm to its count: the trim below still
  // finds the pool empty.
  FreeElement(nullptr, 41);
  FreeElement(small, 77);  // ignored
  TrimPools();
  EXPECT_EQ(0, GetPoolChunkCount(41));
  EXPECT_FALSE(CreatePool(52, 16));
}

TEST_F(TypedMemoryTest, CommonElementsComeFromPoolFiftyOne) {
  int32_t before = Snapshot(kCommonPool);
  void* element = AllocCommonElement(__FILE__, __LINE__);
  ASSERT_NE(nullptr, element);
  EXPECT_EQ(1, GetPoolChunkCount(kCommonPool));
  // One element in use already books a whole chunk.
  EXPECT_EQ(before + kCommonElementSize * kPoolElementsPerChunk, Snapshot(kCommonPool));
  FreeCommonElement(element);
  TrimPools();
  EXPECT_EQ(0, GetPoolChunkCount(kCommonPool));
  EXPECT_EQ(before, Snapshot(kCommonPool));
}
