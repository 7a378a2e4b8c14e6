// The registry's two roots that the system fills itself: the performance
// data of HKEY_PERFORMANCE_DATA read at the documented offsets from a stand-in
// of the kernel's statistics, HKEY_DYN_DATA without keys, and a stand-in put
// in a root's place.
#include "platform/win/PerformanceData.h"

#include "platform/win/Time.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// An offset out of range fails the test but yields 0 instead of reading past the block, so a wrong
// length in the data can't bring the test program down.
uint32_t U32At(const std::vector<BYTE>& b, size_t at) {
  EXPECT_LE(at + 4, b.size());
  if (at + 4 > b.size()) return 0;
  // The top byte is widened first, because a value of 0x80 or more shifted by 24 doesn't fit a
  // signed int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint64_t U64At(const std::vector<BYTE>& b, size_t at) {
  return U32At(b, at) | static_cast<uint64_t>(U32At(b, at + 4)) << 32;
}

// A name of 16-bit characters up to its zero.
std::string NameAt(const std::vector<BYTE>& b, size_t at, size_t bytes) {
  std::string name;
  // Bounded by the stated length as well as by the block, so a missing terminator ends the loop
  // too; an odd last byte is ignored.
  for (size_t i = 0; i + 1 < bytes && at + i + 1 < b.size(); i += 2) {
    const uint16_t c = static_cast<uint16_t>(b[at + i] | b[at + i + 1] << 8);
    if (c == 0) break;
    // The names expected here are ASCII, so anything else becomes '?' and shows up in the
    // comparison.
    name += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return name;
}

class PerformanceData : public testing::Test {
 protected:
  // From here on the processor times come from this file, which each test fills before it asks.
  // TearDown has to clear the source again, as it holds for the whole process.
  void SetUp() override {
    stat_ = jxtest::ScratchDir("perfdata") / "stat";
    JxSetSystemTimesSource(stat_.c_str());
  }
  void TearDown() override { JxSetSystemTimesSource(nullptr); }
  // The temporary stream closes at the end of the statement, so the text is complete in the file
  // before the next query reads it.
  void Write(const std::string& text) { std::ofstream(stat_) << text; }
  // Kernel ticks in 100 ns units.
  static uint64_t Units(uint64_t ticks) { return ticks * 10000000ull / static_cast<uint64_t>(sysconf(_SC_CLK_TCK)); }
  std::filesystem::path stat_;
};

TEST_F(PerformanceData, TheProcessorObjectHasAnInstanceAProcessorAndTheTotalWithTheirIdleTimes) {
  // Counting in ticks per second makes the figures whole seconds. Processor 0 has 5 idle and 1
  // waiting, 6 in all; processor 3 has 7 and 3, which makes 10. The sum line has 12 and 4, so 16,
  // and halved over two processors the total shows 8. The gap between 0 and 3 checks that
  // instances are named by the number in the line and not by their position.
  const uint64_t hz = static_cast<uint64_t>(sysconf(_SC_CLK_TCK));
  //            user nice system idle iowait irq softirq steal
  Write("cpu  " + std::to_string(9 * hz) + " 0 0 " + std::to_string(12 * hz) + " " + std::to_string(4 * hz) +
        " 0 0 0 0 0\n" + "cpu0 1 0 0 " + std::to_string(5 * hz) + " " + std::to_string(hz) + " 0 0 0\n" +
        "cpu3 1 0 0 " + std::to_string(7 * hz) + " " + std::to_string(3 * hz) + " 0 0 0\nintr 1 2\n");
  DWORD type = 0, size = 0;
  // Without a buffer the call only reports the size needed.
  ASSERT_EQ(RegQueryValueEx(HKEY_PERFORMANCE_DATA, "238", nullptr, &type, nullptr, &size),
            static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(type, REG_BINARY);
  // The spare 64 bytes and their filler make the buffer larger than the block, so the length
  // handed back must be the block's own and not the room offered.
  std::vector<BYTE> b(size + 64, 0xEE);
  DWORD got = static_cast<DWORD>(b.size());
  ASSERT_EQ(RegQueryValueEx(HKEY_PERFORMANCE_DATA, "238", nullptr, &type, b.data(), &got),
            static_cast<LONG>(ERROR_SUCCESS));
  // The fixed header takes 88 bytes; with less there would be nothing to read the offsets from.
  ASSERT_GE(got, 88u);
  // Cut to the reported length, so that reading past the true end is caught as out of range.
  b.resize(got);

  // The data block.
  EXPECT_EQ(NameAt(b, 0, 8), "PERF");
  EXPECT_EQ(U32At(b, 8), 1u);  // little-endian
  // The block states its own total length, which must agree with the size returned by the call.
  EXPECT_EQ(U32At(b, 20), got);
  EXPECT_EQ(U32At(b, 24), 88u);
  EXPECT_EQ(U32At(b, 28), 1u);
  SYSTEMTIME now{};
  GetSystemTime(&now);
  EXPECT_EQ(b[36] | b[37] << 8, now.wYear);
  EXPECT_EQ(U64At(b, 64), 10000000u);  // the performance counter's frequency
  const uint32_t machineNameBytes = U32At(b, 80), machineNameAt = U32At(b, 84);
  char host[256] = {};
  // One byte is held back so that the zeroed array stays terminated even if the name is cut.
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(NameAt(b, machineNameAt, machineNameBytes), host);
  // Two bytes for each character, and the terminator is counted.
  EXPECT_EQ(machineNameBytes, 2 * (std::strlen(host) + 1));

  // The processor object and its one counter definition.
  const size_t object = U32At(b, 24);
  // Offsets inside the object count from its own start, not from the start of the block.
  EXPECT_EQ(U32At(b, object + 12), 238u);
  EXPECT_EQ(U32At(b, object + 8), 64u);
  // The object's header of 64 and one counter definition of 40 put the first instance at 104.
  EXPECT_EQ(U32At(b, object + 4), 64u + 40u);
  EXPECT_EQ(U32At(b, object + 32), 1u);
  // Two processors and the total. The walk below trusts this number, so a different one ends the
  // test here.
  ASSERT_EQ(static_cast<int32_t>(U32At(b, object + 40)), 3);
  EXPECT_EQ(object + U32At(b, object), machineNameAt);  // the object ends where the name begins
  const size_t definition = object + U32At(b, object + 8);
  EXPECT_EQ(U32At(b, definition), 40u);
  EXPECT_EQ(U32At(b, definition + 4), 6u);
  EXPECT_EQ(U32At(b, definition + 32), 8u);  // a 64-bit counter
  // Counts from the start of an instance's counter block, and is the same for all three instances.
  const uint32_t counterOffset = U32At(b, definition + 36);

  // Each instance: its name, then its counter block with the idle time.
  std::map<std::string, uint64_t> idle;
  size_t instance = object + U32At(b, object + 4);
  for (int i = 0; i < 3; ++i) {
    // The length covers the instance with its name, and the counter block follows directly. Being
    // a multiple of 8, it keeps the alignment for the 64-bit counter behind it.
    const uint32_t length = U32At(b, instance);
    EXPECT_EQ(length % 8, 0u);
    EXPECT_EQ(static_cast<int32_t>(U32At(b, instance + 12)), -1);  // no unique id
    const std::string name = NameAt(b, instance + U32At(b, instance + 16), U32At(b, instance + 20));
    EXPECT_EQ(U32At(b, instance + 20), 2 * (name.size() + 1));
    const size_t counters = instance + length;
    idle[name] = U64At(b, counters + counterOffset);
    // The counter block begins with its own length, which leads to the next instance.
    instance = counters + U32At(b, counters);
  }
  // The walk must end exactly where the object ends, with no gap and no overlap.
  EXPECT_EQ(instance, machineNameAt);
  // The waits for input and output count as idle; "_Total" is the mean.
  EXPECT_EQ(idle, (std::map<std::string, uint64_t>{{"0", Units(6 * hz)}, {"3", Units(10 * hz)},
                                                   {"_Total", Units(16 * hz) / 2}}));
}

TEST_F(PerformanceData, TheBlockAnswersAsARegistryValueDoes) {
  Write("cpu  1 2 3 4 5 6 7 8 0 0\ncpu0 1 2 3 4 5 6 7 8 0 0\n");
  DWORD size = 0;
  ASSERT_EQ(RegQueryValueEx(HKEY_PERFORMANCE_DATA, "238", nullptr, nullptr, nullptr, &size),
            static_cast<LONG>(ERROR_SUCCESS));
  // One byte too small: the call must refuse and still report the full size, so that a caller can
  // try again with enough room.
  std::vector<BYTE> small(size - 1);
  DWORD room = static_cast<DWORD>(small.size());
  EXPECT_EQ(RegQueryValueEx(HKEY_PERFORMANCE_DATA, "238", nullptr, nullptr, small.data(), &room),
            static_cast<LONG>(ERROR_MORE_DATA));
  EXPECT_EQ(room, size);
  EXPECT_EQ(RegQueryValueEx(HKEY_PERFORMANCE_DATA, "Global", nullptr, nullptr, nullptr, &size),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_PERFORMANCE_DATA, "Processor", 0, KEY_READ, &key),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  // A failed open leaves a null key, so that a caller has nothing to close by mistake.
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(RegCloseKey(HKEY_PERFORMANCE_DATA), static_cast<LONG>(ERROR_SUCCESS));
  // Nothing to read: no data.
  for (const char* text : {"", "intr 1\n", "cpu 1 2\n"}) {
    SCOPED_TRACE(text);
    Write(text);
    // The file is empty, has no processor line, or has one with too few columns. The test asks for
    // a failure and leaves open which code is given.
    EXPECT_NE(RegQueryValueEx(HKEY_PERFORMANCE_DATA, "238", nullptr, nullptr, nullptr, &size),
              static_cast<LONG>(ERROR_SUCCESS));
  }
  // A store call on the root is refused; the root holds no store.
  const DWORD one = 1;
  EXPECT_EQ(RegSetValueEx(HKEY_PERFORMANCE_DATA, "238", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
            static_cast<LONG>(ERROR_INVALID_HANDLE));
}

TEST(DynamicData, TheRootHasNoKeysHere) {
  // Starts out as something other than null, so the check below proves that the failed open has
  // written to it.
  HKEY key = reinterpret_cast<HKEY>(1);
  EXPECT_NE(RegOpenKeyEx(HKEY_DYN_DATA, "PerfStats\\StartStat", 0, KEY_READ, &key), static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(key, nullptr);
  DWORD size = 4;
  EXPECT_NE(RegQueryValueEx(HKEY_DYN_DATA, "Kernel\\CPUUsage", nullptr, nullptr, nullptr, &size),
            static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_NE(RegCreateKeyEx(HKEY_DYN_DATA, "PerfStats", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            static_cast<LONG>(ERROR_SUCCESS));
}

// A root with one key of one value, counting what it is asked.
class OneKeyRoot : public JxRegistryRootProvider {
 public:
  // The number given out here comes back in the later query and close, which is how the test sees
  // that a registry handle was translated to the right key.
  LONG OpenKey(const std::string& subKey, uintptr_t* key) override {
    if (subKey != "PerfStats\\StatData") return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    *key = 7;
    return ERROR_SUCCESS;
  }
  // Copies four bytes without looking at the size passed in, so the caller must offer at least
  // that much room. Each call is logged as key number and value name.
  LONG QueryValue(uintptr_t key, const std::string& name, LPDWORD type, LPBYTE data, LPDWORD size) override {
    asked.push_back(std::to_string(key) + " " + name);
    if (type) *type = REG_DWORD;
    if (data) std::memcpy(data, &load, 4);
    if (size) *size = 4;
    return ERROR_SUCCESS;
  }
  LONG CloseKey(uintptr_t key) override {
    closed.push_back(key);
    return ERROR_SUCCESS;
  }
  uint32_t load = 42;
  std::vector<std::string> asked;
  std::vector<uintptr_t> closed;
};

TEST(RegistryRootStandIn, TakesTheRootsPlaceUntilItIsTakenAway) {
  OneKeyRoot standIn;
  EXPECT_EQ(JxSetRegistryRootProvider(HKEY_CURRENT_USER, &standIn), nullptr);  // a stored root stays
  EXPECT_EQ(JxSetRegistryRootProvider(HKEY_DYN_DATA, &standIn), nullptr);
  // Baseline, so that the open and the close can each be seen in the count.
  const size_t openBefore = JxOpenRegistryKeyCount();
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_DYN_DATA, "PerfStats\\StatData", 0, KEY_READ, &key), static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(JxOpenRegistryKeyCount(), openBefore + 1);
  uint32_t load = 0;
  DWORD size = 4;
  EXPECT_EQ(RegQueryValueEx(key, "Kernel\\CPUUsage", nullptr, nullptr, reinterpret_cast<BYTE*>(&load), &size),
            static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(load, 42u);
  // Only reading: a store call on the key is refused.
  EXPECT_EQ(RegSetValueEx(key, "x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&load), 4),
            static_cast<LONG>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(RegCloseKey(key), static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(RegCloseKey(key), static_cast<LONG>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(JxOpenRegistryKeyCount(), openBefore);
  EXPECT_EQ(standIn.asked, std::vector<std::string>{"7 Kernel\\CPUUsage"});
  EXPECT_EQ(standIn.closed, std::vector<uintptr_t>{7});
  EXPECT_EQ(JxSetRegistryRootProvider(HKEY_DYN_DATA, nullptr), &standIn);
  EXPECT_NE(RegOpenKeyEx(HKEY_DYN_DATA, "PerfStats\\StatData", 0, KEY_READ, &key), static_cast<LONG>(ERROR_SUCCESS));

  // In the performance data's place, the root itself is key 0.
  EXPECT_EQ(JxSetRegistryRootProvider(HKEY_PERFORMANCE_DATA, &standIn), nullptr);
  EXPECT_EQ(RegQueryValueEx(HKEY_PERFORMANCE_DATA, "238", nullptr, nullptr, reinterpret_cast<BYTE*>(&load), &size),
            static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(RegCloseKey(HKEY_PERFORMANCE_DATA), static_cast<LONG>(ERROR_SUCCESS));
  EXPECT_EQ(JxSetRegistryRootProvider(HKEY_PERFORMANCE_DATA, nullptr), &standIn);
  EXPECT_EQ(standIn.asked.back(), "0 238");
  EXPECT_EQ(standIn.closed.back(), 0u);
}

}  // namespace
