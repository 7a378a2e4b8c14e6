/*
 * Checks the memory report text, its size protocol and the lookups beside it. FormatMemoryReport
 * is called once with no buffer to learn the size and again to fill one; flag 1 selects the
 * labels, 2 the values and 3 both. The fixture sets the global counters to zero, so a test can
 * place known values and predict every row and the sum. The last two tests need no counters and
 * run without the fixture.
 */
#include "core/memory/TypedMemory.h"
#include "core/system/MemoryReport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace memory_report_test {

// Every counter at a known value for one test, put back afterwards.
class MemoryReportTest : public testing::Test {
 protected:
  void SetUp() override {
    // exchange reads the old count and clears it in one atomic step, so no change made by another
    // thread falls between the two.
    for (int i = 0; i < MEMTYPE_COUNT; ++i) saved_[i] = Memory[i].exchange(0);
  }
  void TearDown() override {
    for (int i = 0; i < MEMTYPE_COUNT; ++i) Memory[i] = saved_[i];
    // The balance source is global as well; left set, it would add its 2,500 to the sums of later
    // tests.
    SetGuiMemoryBalanceSource(nullptr);
  }
  std::string Report(int32_t flags, int32_t* needed = nullptr) {
    int32_t size = 0;
    EXPECT_EQ(FormatMemoryReport(nullptr, &size, flags), 1);
    std::vector<char> buffer(static_cast<size_t>(size), 'x');
    int32_t given = size;
    EXPECT_EQ(FormatMemoryReport(buffer.data(), &given, flags), 1);
    EXPECT_EQ(given, size);
    std::string text(buffer.data());
    // The size must be larger than the text because it counts the closing zero.
    EXPECT_GT(static_cast<size_t>(size), text.size());  // the zero fits
    if (needed) *needed = size;
    return text;
  }
  int32_t saved_[MEMTYPE_COUNT];
};

int64_t FixedGuiBalance() { return 2500; }

}  // namespace memory_report_test

using memory_report_test::MemoryReportTest;

TEST_F(MemoryReportTest, AllZeroReport) {
  std::string text = Report(3);
  std::string slotCount = std::to_string(CountFreeTlsSlots());
  ASSERT_GE(text.size(), 2u);
  // 38 rows, an empty line and the three tail lines.
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 42u) << text;
  int typeLines = 0, blankLines = 0;
  for (int i = 0; i < 38; ++i) {
    if (lines[static_cast<size_t>(i)].empty()) {
      ++blankLines;
      continue;
    }
    ++typeLines;
    // A label is followed by one or two tabs, depending on the row, so the pattern accepts both.
    EXPECT_TRUE(std::regex_match(lines[static_cast<size_t>(i)], std::regex("[^:]+:\t\t?0"))) << lines[static_cast<size_t>(i)];
  }
  EXPECT_EQ(typeLines, 32);
  EXPECT_EQ(blankLines, 6);
  EXPECT_EQ(lines[0], "Base:\t\t0");
  EXPECT_EQ(lines[3], "");  // after the first group
  EXPECT_EQ(lines[38], "");
  EXPECT_EQ(lines[39], "TLS:\t\t" + slotCount);
  EXPECT_EQ(lines[40], "JXGUI:\t\t0");
  EXPECT_EQ(lines[41], "Sum:\t\t0");
}

TEST_F(MemoryReportTest, ValuesAreGroupedAndSummed) {
  Memory[MEMTYPE_BASE] = 12345;
  Memory[MEMTYPE_VIDEO_CACHE] = 1000000;
  Memory[15] = 5;  // counted but without a row
  SetGuiMemoryBalanceSource(&memory_report_test::FixedGuiBalance);
  std::string text = Report(3);
  EXPECT_EQ(text.rfind("Base:\t\t12.345\r\n", 0), 0u);
  EXPECT_NE(text.find("Video Cache:\t1.000.000\r\n"), std::string::npos);
  EXPECT_NE(text.find("JXGUI:\t\t2.500\r\n"), std::string::npos);
  // The sum is 12,345 + 1,000,000 + 5 + 2,500 = 1,014,850. It takes in the counter without a row
  // and the GUI balance, but not the TLS slot count, which is no amount of memory.
  EXPECT_NE(text.find("Sum:\t\t1.014.850\r\n"), std::string::npos);
}

TEST_F(MemoryReportTest, LabelsOnlyAndValuesOnly) {
  std::string labels = Report(1);
  EXPECT_EQ(labels.rfind("Base:\r\nPE:\r\nPages:\r\n\r\nPI:\r\n", 0), 0u) << labels;
  // The last 14 characters show that the JXGUI row is absent here; it is present when labels and
  // values are both asked for. The values-only tail below leaves it out too.
  EXPECT_EQ(labels.substr(labels.size() - 14), "\r\nTLS:\r\nSum:\r\n");
  std::string values = Report(2);
  EXPECT_EQ(values.rfind("0\r\n0\r\n0\r\n\r\n0\r\n", 0), 0u);
  std::string tail = "\r\n" + std::to_string(CountFreeTlsSlots()) + "\r\n0\r\n";
  EXPECT_EQ(values.substr(values.size() - tail.size()), tail);
}

TEST_F(MemoryReportTest, SmallBuffersTakeWholeRowsOnly) {
  int32_t needed = 0;
  std::string full = Report(3, &needed);
  // The size pointer is required, since the needed size is returned through it; without it the
  // call returns 0.
  EXPECT_EQ(FormatMemoryReport(nullptr, nullptr, 3), 0);

  // The first row, "Base:", two tabs, "0" and a line end, takes 10 characters and a closing zero,
  // so 8 bytes hold only an empty text. The call still succeeds and reports the full size.
  char tiny[8];
  std::memset(tiny, 'x', sizeof tiny);
  int32_t size = sizeof tiny;
  EXPECT_EQ(FormatMemoryReport(tiny, &size, 3), 1);
  EXPECT_EQ(size, needed);
  EXPECT_EQ(tiny[0], '\0');  // not even the first row fits

  std::vector<char> half(60, 'x');
  size = 60;
  FormatMemoryReport(half.data(), &size, 3);
  std::string partial(half.data());
  EXPECT_EQ(size, needed);
  // A cut report must be a prefix of the full one and end with a line end, so no row is split.
  EXPECT_EQ(full.rfind(partial, 0), 0u);
  EXPECT_EQ(partial.substr(partial.size() - 2), "\r\n");
  EXPECT_EQ(partial.find("TLS:"), std::string::npos);
}

TEST(MemoryTypeName, Lookups) {
  char name[64];
  GetMemoryTypeName(MEMTYPE_BASE, name, sizeof name);
  EXPECT_STREQ(name, "Base");
  GetMemoryTypeName(15, name, sizeof name);
  EXPECT_STREQ(name, "name n.a.");
  // One byte less than the 64 used above is refused, and the buffer is left as it was even though
  // "Base" would fit.
  char small[63] = "untouched";
  GetMemoryTypeName(MEMTYPE_BASE, small, sizeof small);
  EXPECT_STREQ(small, "untouched");
  GetMemoryTypeName(MEMTYPE_BASE, nullptr, 64);
}

TEST(MemoryTypeName, FreeTlsSlotsAreGivenBack) {
  int32_t first = CountFreeTlsSlots();
  EXPECT_GT(first, 0);
  EXPECT_LE(first, 2000);
  // A slot that the count took and kept would make the second result smaller than the first.
  EXPECT_EQ(CountFreeTlsSlots(), first);
}
