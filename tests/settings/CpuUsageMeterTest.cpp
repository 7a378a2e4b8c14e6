// The processor load: from two samples of the system times (the share of the
// processors' time between them that was not idle, from a stand-in of the
// kernel's statistics file, and -1.0 when nothing can be read); from the
// performance data's "_Total" idle time against the elapsed time, in blocks
// built here byte by byte; from the dynamic statistics of a stand-in root; the
// order in which a meter tries them, and what it closes.
#include "settings/cpumeter/CpuUsageMeter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/log/Logger.h"
#include "core/log/LoggerRegistry.h"
#include "platform/win/Time.h"
#include "support/ByteWriter.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace {

// A root in place of HKEY_PERFORMANCE_DATA or HKEY_DYN_DATA while it lives:
// keys by path, each with values by name (the root itself is ""), failures
// to order, and a record of what it was asked.
class StandInRoot : public JxRegistryRootProvider {
 public:
  explicit StandInRoot(HKEY root) : root_(root) { before_ = JxSetRegistryRootProvider(root_, this); }
  ~StandInRoot() override { JxSetRegistryRootProvider(root_, before_); }

  std::map<std::string, std::map<std::string, std::vector<uint8_t>>> keys{{"", {}}};
  bool failSizeQuery = false, failRead = false, failClose = false;
  std::vector<std::string> asked;   // "key value" of every query, "+" when it read data
  std::vector<std::string> closed;  // the keys closed
  int open = 0;

  LONG OpenKey(const std::string& subKey, uintptr_t* key) override {
    auto it = keys.find(subKey);
    if (subKey.empty() || it == keys.end()) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    paths_.push_back(subKey);
    *key = paths_.size();
    ++open;
    return ERROR_SUCCESS;
  }
  LONG QueryValue(uintptr_t key, const std::string& name, LPDWORD type, LPBYTE data, LPDWORD size) override {
    const std::string& path = key ? paths_.at(key - 1) : std::string();
    asked.push_back(path + " " + name + (data ? " +" : ""));
    auto value = keys[path].find(name);
    if (value == keys[path].end() || (!data && failSizeQuery) || (data && failRead))
      return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    if (type) *type = REG_BINARY;
    const DWORD needed = static_cast<DWORD>(value->second.size());
    if (!data) {
      *size = needed;
      return ERROR_SUCCESS;
    }
    const DWORD room = *size;
    *size = needed;
    if (room < needed) return static_cast<LONG>(ERROR_MORE_DATA);
    std::copy(value->second.begin(), value->second.end(), data);
    return ERROR_SUCCESS;
  }
  LONG CloseKey(uintptr_t key) override {
    closed.push_back(key ? paths_.at(key - 1) : std::string("(root)"));
    if (key) --open;
    return failClose ? static_cast<LONG>(ERROR_ACCESS_DENIED) : static_cast<LONG>(ERROR_SUCCESS);
  }

 private:
  HKEY root_;
  JxRegistryRootProvider* before_ = nullptr;
  std::vector<std::string> paths_;
};

std::vector<uint8_t> Dword(uint32_t value) {
  jxtest::ByteWriter w;
  w.U32(value);
  return w.bytes();
}

// A performance data block, byte by byte at the documented offsets, with
// header and definition lengths larger than the plain records so that a
// reader that walks by fixed sizes goes wrong.
struct TestCounter {
  uint32_t nameIndex;
  uint32_t offset;  // in the counter block
};
struct TestInstance {
  std::u16string name;
  std::vector<uint64_t> values;  // 8 bytes each from offset 8 of the counter block
  bool noNameLength = false;
  bool nameIn8BitCharacters = false;
};
struct TestObject {
  uint32_t index;
  std::vector<TestCounter> counters;
  std::vector<TestInstance> instances;
  bool withoutInstances = false;  // instance count -1, one counter block
};

std::vector<uint8_t> CounterBlock(const std::vector<uint64_t>& values) {
  jxtest::ByteWriter w;
  w.U32(static_cast<uint32_t>(8 + 8 * values.size())).U32(0);
  for (uint64_t v : values) w.U64(v);
  return w.bytes();
}

std::vector<uint8_t> PerformanceBlock(const std::vector<TestObject>& objects) {
  constexpr uint32_t kHeader = 104;  // 88 and 16 bytes more
  jxtest::ByteWriter w(kHeader);
  w.U16At(0, 'P');
  w.U16At(2, 'E');
  w.U16At(4, 'R');
  w.U16At(6, 'F');
  w.U32At(8, 1);
  w.U32At(24, kHeader);
  w.U32At(28, static_cast<uint32_t>(objects.size()));
  for (const TestObject& o : objects) {
    const size_t object = w.size();
    constexpr uint32_t kObjectHeader = 72, kDefinition = 48;
    w.Zeros(kObjectHeader);
    w.U32At(object + 8, kObjectHeader);
    w.U32At(object + 12, o.index);
    w.U32At(object + 32, static_cast<uint32_t>(o.counters.size()));
    w.I32At(object + 40, o.withoutInstances ? -1 : static_cast<int32_t>(o.instances.size()));
    for (const TestCounter& c : o.counters) {
      const size_t definition = w.size();
      w.Zeros(kDefinition);
      w.U32At(definition, kDefinition);
      w.U32At(definition + 4, c.nameIndex);
      w.U32At(definition + 32, 8);
      w.U32At(definition + 36, c.offset);
    }
    w.Zeros(8);  // definitions end before the instances begin
    w.U32At(object + 4, static_cast<uint32_t>(w.size() - object));
    if (o.withoutInstances) w.Raw(CounterBlock({1, 2, 3}));
    for (const TestInstance& i : o.instances) {
      const size_t instance = w.size();
      w.Zeros(32);  // the name at 32, not at 24
      w.U32At(instance + 16, 32);
      if (i.nameIn8BitCharacters) {
        for (char16_t c : i.name) w.U8(static_cast<uint8_t>(c));
        w.U8(0);
      } else {
        for (char16_t c : i.name) w.U16(c);
        w.U16(0);
      }
      w.U32At(instance + 20, i.noNameLength ? 0 : static_cast<uint32_t>(w.size() - instance - 32));
      while (w.size() % 8) w.U8(0);
      w.U32At(instance, static_cast<uint32_t>(w.size() - instance));
      w.Raw(CounterBlock(i.values));
    }
    w.U32At(object, static_cast<uint32_t>(w.size() - object));
  }
  w.U32At(20, static_cast<uint32_t>(w.size()));
  return w.bytes();
}

// The processor object: instances "0", "1" and "_Total"; counter 142 first,
// the idle time counter 6 second.
TestObject Processors(uint64_t totalIdle) {
  return TestObject{238,
                    {{142, 8}, {6, 16}},
                    {{u"0", {11, 12}}, {u"1", {21, 22}}, {u"_Total", {31, totalIdle}}}};
}

// The meter's steps, reached from here.
class MeterSteps : public CCpuUsageMeter {
 public:
  using CCpuUsageMeter::ComputeNtUsage;
  using CCpuUsageMeter::m_currentIdle;
  using CCpuUsageMeter::m_elapsed;
  using CCpuUsageMeter::m_initialised;
  using CCpuUsageMeter::m_ntMethod;
  using CCpuUsageMeter::m_previousIdle;
  using CCpuUsageMeter::m_statisticsKey;
  using CCpuUsageMeter::m_usage;
  using CCpuUsageMeter::ParseNtCounter;
  bool Parse(const std::vector<uint8_t>& block) {
    std::fill(std::begin(m_performanceData), std::end(m_performanceData), 0xCD);
    std::copy(block.begin(), block.end(), m_performanceData);
    return ParseNtCounter();
  }
  // Moves the sample the next read is measured against a quarter of a
  // second back, as if that much time had passed since: the next read is
  // measured however soon it comes.
  void PassAQuarterSecond() { m_lastCounter -= (m_counterFrequency + 3) / 4; }
  // The next read comes too soon however long it takes.
  double ReadTooSoon() {
    const double shortest = m_shortestSpan;
    m_shortestSpan = std::numeric_limits<double>::max();
    const double usage = GetCpuUsage();
    m_shortestSpan = shortest;
    return usage;
  }
};

// What TraceLog writes while it lives.
class TraceCapture {
 public:
  TraceCapture() : file_((jxtest::HomeDir() / ("meter" + std::to_string(++count_) + ".log")).string()) {
    GetGlobalLogger()->SetFileName(file_.c_str());
    level_ = GetLogLevel();
    trace_ = TraceCategory().GetLevel();
    SetLogLevel(2);
    TraceCategory().SetLevel(2);
  }
  ~TraceCapture() { Text(); }
  std::string Text() {
    if (!done_) {
      SetLogLevel(0);  // writes what is queued
      text_ = jxtest::ReadFileText(file_);
      SetLogLevel(level_);
      TraceCategory().SetLevel(trace_);
      GetGlobalLogger()->SetFileName(GetDefaultLogFileName().c_str());
      done_ = true;
    }
    return text_;
  }

 private:
  static inline int count_ = 0;
  std::string file_, text_;
  int level_ = 0, trace_ = 0;
  bool done_ = false;
};

class CpuUsageMeterTest : public testing::Test {
 protected:
  void SetUp() override {
    stat_ = jxtest::ScratchDir("cpumeter") / "stat";
    JxSetSystemTimesSource(stat_.c_str());
  }
  void TearDown() override { JxSetSystemTimesSource(nullptr); }
  void Write(const std::string& firstLine) {
    std::ofstream(stat_) << firstLine << "\ncpu0 1 2 3 4 5 6 7 8\nintr 0\n";
  }
  std::filesystem::path stat_;
};

TEST_F(CpuUsageMeterTest, TheLoadIsTheShareOfTheTimeBetweenTwoSamplesThatWasNotIdle) {
  // Without the registry's methods a meter measures through the system times.
  StandInRoot noPerformanceData(HKEY_PERFORMANCE_DATA);
  CCpuUsageMeter meter;
  //   user nice system idle iowait irq softirq steal
  Write("cpu  100 5 50 800 50 3 2 0 0 0");
  meter.GetCpuUsage();  // the sample the next one is measured against
  Write("cpu  160 5 70 1000 60 3 2 0 0 0");
  // Idle (with the waits for input and output) 210 ticks, kernel 20 and user 60 beside it.
  const double expected = (290.0 - 210.0) * 100.0 / 290.0;
  EXPECT_NEAR(meter.GetCpuUsage(), expected, 1e-6);
  // No time passed: no load, not a division by zero.
  EXPECT_EQ(meter.GetCpuUsage(), 0.0);
  // A second meter measures since the first one's sample.
  CCpuUsageMeter other;
  Write("cpu  160 5 70 1100 60 3 2 0 0 0");
  EXPECT_EQ(other.GetCpuUsage(), 0.0);  // all idle
  Write("cpu  260 5 70 1100 60 3 2 0 0 0");
  double usage = -5;
  ASSERT_TRUE(CCpuUsageMeter::GetSystemTimesUsage(&usage));
  EXPECT_EQ(usage, 100.0);
  EXPECT_FALSE(CCpuUsageMeter::GetSystemTimesUsage(nullptr));
}

TEST_F(CpuUsageMeterTest, NothingToReadAnswersMinusOne) {
  const std::string cases[] = {"", "intr 0 0", "cpu 1 2"};
  for (const std::string& line : cases) {
    SCOPED_TRACE(line);
    Write(line);
    CCpuUsageMeter meter;
    EXPECT_EQ(meter.GetCpuUsage(), -1.0);
  }
  std::filesystem::remove(stat_);
  CCpuUsageMeter meter;
  EXPECT_EQ(meter.GetCpuUsage(), -1.0);
  double usage = 7;
  EXPECT_FALSE(CCpuUsageMeter::GetSystemTimesUsage(&usage));
}

TEST_F(CpuUsageMeterTest, TheKernelsOwnFiguresGiveAPercentage) {
  JxSetSystemTimesSource(nullptr);
  MeterSteps meter;
  meter.PassAQuarterSecond();
  const double usage = meter.GetCpuUsage();
  EXPECT_GE(usage, 0.0);
  EXPECT_LE(usage, 100.0);
  FILETIME creation{}, exit{}, kernel{}, user{};
  EXPECT_FALSE(GetProcessTimes(reinterpret_cast<HANDLE>(42), &creation, &exit, &kernel, &user));
}


TEST_F(CpuUsageMeterTest, TheIdleTimeIsTheTotalInstancesProcessorTimeCounter) {
  StandInRoot noPerformanceData(HKEY_PERFORMANCE_DATA);
  const TestObject withoutInstances{2, {{6, 8}}, {}, true};
  TestObject eightBit = Processors(400);
  eightBit.instances[2].nameIn8BitCharacters = true;
  TestObject unnamed = Processors(400);
  unnamed.instances[2].noNameLength = true;
  TestObject longer = Processors(400);
  longer.instances[2].name = u"_Totals";
  TestObject noCounter = Processors(400);
  noCounter.counters[1].nameIndex = 7;
  TestObject wrongCase = Processors(400);
  wrongCase.instances[2].name = u"_total";
  struct Case {
    const char* what;
    std::vector<TestObject> objects;
    bool found;
    int64_t idle;
  };
  const Case cases[] = {
      {"after an object without instances", {withoutInstances, Processors(9000)}, true, 9000},
      {"the processor object alone", {Processors(123456789012345)}, true, 123456789012345},
      {"a counter 6 at the instance's own counter block",
       {TestObject{238, {{6, 24}}, {{u"0", {1, 2, 3}}, {u"_Total", {4, 5, 66}}}}},
       true,
       66},
      {"after an object whose counters lack 6", {TestObject{230, {{1, 8}}, {{u"_Total", {5}}}}, Processors(9)},
       true,
       9},
      {"a name that begins with the six characters", {longer}, true, 400},
      {"without any object", {}, false, -1},
      {"only an object without instances", {withoutInstances}, false, -1},
      {"a name in 8-bit characters", {eightBit}, false, -1},
      {"a name length of 0", {unnamed}, false, -1},
      {"no counter with name index 6", {noCounter}, false, -1},
      {"another spelling", {wrongCase}, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeterSteps meter;
    ASSERT_EQ(meter.m_initialised, 0);
    meter.m_currentIdle = -1;
    EXPECT_EQ(meter.Parse(PerformanceBlock(c.objects)), c.found);
    EXPECT_EQ(meter.m_currentIdle, c.idle);
    EXPECT_EQ(meter.m_previousIdle, -1);  // the one before, whatever the outcome
  }
}

TEST_F(CpuUsageMeterTest, ABlockWhoseLengthsLeadOutsideTheBufferFindsNothing) {
  StandInRoot noPerformanceData(HKEY_PERFORMANCE_DATA);
  MeterSteps meter;
  std::vector<uint8_t> block = PerformanceBlock({Processors(5)});
  struct Case {
    size_t at;
    uint32_t value;
  };
  // The first object at 104, its first instance at 280.
  const Case cases[] = {{24, 0xFFFFFFF0u}, {24, CCpuUsageMeter::kPerformanceDataBytes - 2}, {104 + 4, 0x7FFFFFFFu},
                        {280, 0x7FFFFFF0u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    jxtest::ByteWriter damaged;
    damaged.Raw(block);
    damaged.U32At(c.at, c.value);
    meter.m_currentIdle = 17;
    EXPECT_FALSE(meter.Parse(damaged.bytes()));
    EXPECT_EQ(meter.m_currentIdle, 17);
  }
}

TEST_F(CpuUsageMeterTest, TheLoadIsTheShareOfTheElapsedTimeThatWasNotIdle) {
  StandInRoot noPerformanceData(HKEY_PERFORMANCE_DATA);
  struct Case {
    double elapsed;  // 1/10000 s
    int64_t idleSpan;  // 100 ns
    bool computed;
    double usage;
  };
  const Case cases[] = {
      {10000, 2500000, true, 75.0},  // a quarter of a second idle in one
      {5000, 0, true, 100.0},
      {20000, 19960000, true, 0.2},  // 99.8 % idle
      {10000, 9995000, true, 0.0},   // 99.95 %: below the least load shown
      {10000, 12000000, true, 0.0},  // more idle than time passed: not negative
      {0, 100, false, 42.0},         // no time passed: the load stays
      {-3, 100, false, 42.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    MeterSteps meter;
    meter.m_usage = 42.0;
    meter.m_elapsed = c.elapsed;
    meter.m_previousIdle = 1000000000;
    meter.m_currentIdle = 1000000000 + c.idleSpan;
    EXPECT_EQ(meter.ComputeNtUsage(), c.computed);
    EXPECT_NEAR(meter.m_usage, c.usage, 1e-9);
  }
}

TEST_F(CpuUsageMeterTest, AMeterTakesTheStatisticsThenThePerformanceDataThenTheSystemTimes) {
  Write("cpu  100 5 50 800 50 3 2 0 0 0");
  {
    SCOPED_TRACE("the dynamic statistics");
    StandInRoot statistics(HKEY_DYN_DATA), performance(HKEY_PERFORMANCE_DATA);
    statistics.keys["PerfStats\\StartStat"]["Kernel\\CPUUsage"] = Dword(0);
    statistics.keys["PerfStats\\StatData"]["Kernel\\CPUUsage"] = Dword(37);
    performance.keys[""]["238"] = PerformanceBlock({Processors(0)});
    MeterSteps meter;
    EXPECT_EQ(meter.m_initialised, 1);
    EXPECT_EQ(meter.m_ntMethod, 0);
    EXPECT_EQ(meter.GetCpuUsage(), 37.0);
    statistics.keys["PerfStats\\StatData"]["Kernel\\CPUUsage"] = Dword(0xFFFFFFFFu);  // read as unsigned
    EXPECT_EQ(meter.GetCpuUsage(), 4294967295.0);
    // A value that cannot be read keeps the last load.
    statistics.keys["PerfStats\\StatData"]["Kernel\\CPUUsage"] = std::vector<uint8_t>(8, 1);
    EXPECT_EQ(meter.GetCpuUsage(), 4294967295.0);
    // The start value read once for its size and once for itself, then the load value 32 bits at a time.
    EXPECT_EQ(statistics.asked, (std::vector<std::string>{"PerfStats\\StartStat Kernel\\CPUUsage",
                                                          "PerfStats\\StartStat Kernel\\CPUUsage +",
                                                          "PerfStats\\StatData Kernel\\CPUUsage +",
                                                          "PerfStats\\StatData Kernel\\CPUUsage +",
                                                          "PerfStats\\StatData Kernel\\CPUUsage +"}));
    EXPECT_TRUE(performance.asked.empty());
  }
  {
    SCOPED_TRACE("the performance data");
    StandInRoot performance(HKEY_PERFORMANCE_DATA);
    performance.keys[""]["238"] = PerformanceBlock({Processors(0)});
    MeterSteps meter;
    EXPECT_EQ(meter.m_initialised, 1);
    EXPECT_EQ(meter.m_ntMethod, 1);
    EXPECT_EQ(meter.m_currentIdle, 0);
    EXPECT_EQ(meter.m_usage, 0.0);
    meter.PassAQuarterSecond();
    // No idle time while time passed: fully loaded.
    EXPECT_EQ(meter.GetCpuUsage(), 100.0);
    EXPECT_GE(meter.m_elapsed, 2500.0);
    // Data larger than the buffer, and data without "_Total", keep the last load.
    std::vector<uint8_t> large = PerformanceBlock({Processors(1)});
    large.resize(CCpuUsageMeter::kPerformanceDataBytes + 1);
    performance.keys[""]["238"] = large;
    EXPECT_EQ(meter.GetCpuUsage(), 100.0);
    TestObject noTotal = Processors(2);
    noTotal.instances.pop_back();
    performance.keys[""]["238"] = PerformanceBlock({noTotal});
    meter.PassAQuarterSecond();
    EXPECT_EQ(meter.GetCpuUsage(), 100.0);
    // All idle again: no load.
    performance.keys[""]["238"] = PerformanceBlock({Processors(1000000000000)});
    meter.PassAQuarterSecond();
    EXPECT_EQ(meter.GetCpuUsage(), 0.0);
    EXPECT_EQ(performance.asked, std::vector<std::string>(5, " 238 +"));
  }
  {
    SCOPED_TRACE("performance data larger than the buffer from the start");
    StandInRoot performance(HKEY_PERFORMANCE_DATA);
    std::vector<uint8_t> large = PerformanceBlock({Processors(1)});
    large.resize(CCpuUsageMeter::kPerformanceDataBytes + 1);
    performance.keys[""]["238"] = large;
    MeterSteps meter;
    EXPECT_EQ(meter.m_initialised, 0);
    EXPECT_EQ(meter.m_ntMethod, 1);
    // The system times: the same sample twice, no load between.
    meter.GetCpuUsage();
    EXPECT_EQ(meter.GetCpuUsage(), 0.0);
  }
  {
    SCOPED_TRACE("neither registry, nor the system times");
    StandInRoot performance(HKEY_PERFORMANCE_DATA);
    std::filesystem::remove(stat_);
    MeterSteps meter;
    EXPECT_EQ(meter.m_initialised, 0);
    EXPECT_EQ(meter.GetCpuUsage(), -1.0);
  }
}

TEST_F(CpuUsageMeterTest, AReadTooSoonAfterTheFirstSampleTellsNoLoadAndTheNextMeasuresFromThatSample) {
  // The capture dialog and the recorder show nothing for -1.0: the figure
  // stays empty until the meter can tell a load, where it read "100.0 %".
  StandInRoot performance(HKEY_PERFORMANCE_DATA);
  performance.keys[""]["238"] = PerformanceBlock({Processors(1000000000)});
  MeterSteps meter;
  ASSERT_EQ(meter.m_ntMethod, 1);
  // The idle time has not moved since the first sample.
  EXPECT_EQ(meter.ReadTooSoon(), -1.0);
  EXPECT_EQ(meter.ReadTooSoon(), -1.0);
  // An eighth of a second idle in the quarter second and more since the
  // first sample (1/10000 s is 1000 of the idle time's 100 ns units).
  meter.PassAQuarterSecond();
  const int64_t first = meter.m_currentIdle;
  performance.keys[""]["238"] = PerformanceBlock({Processors(static_cast<uint64_t>(first) + 1250000)});
  const double second = meter.GetCpuUsage();
  EXPECT_EQ(meter.m_previousIdle, first);
  EXPECT_GE(meter.m_elapsed, 2500.0);
  EXPECT_NEAR(second, 100.0 - 1250000 * 0.1 / meter.m_elapsed, 1e-9);
  EXPECT_GE(second, 50.0);
  EXPECT_LT(second, 100.0);
  // Once a load was told, a read too soon keeps it.
  performance.keys[""]["238"] = PerformanceBlock({Processors(static_cast<uint64_t>(first) + 99000000)});
  EXPECT_EQ(meter.ReadTooSoon(), second);
  EXPECT_EQ(meter.m_currentIdle, static_cast<int64_t>(first) + 1250000);
}

TEST_F(CpuUsageMeterTest, TheStatisticsStartReportsAFailedStepToTheTraceLogAndTheMeterGoesOn) {
  struct Case {
    const char* what;
    bool startKey, failSize, failRead, failClose, statisticsKey;
    const char* message;  // null: none
    int ntMethod;
  };
  const Case cases[] = {
      {"no statistics", false, false, false, false, false, nullptr, 1},
      {"the size", true, true, false, false, true, "Error 3 initializing Registry Interface for CPU Usage Counter", 1},
      {"the value", true, false, true, false, true, "Error 2 initializing Registry Interface for CPU Usage Counter", 1},
      {"the close", true, false, false, true, true, "Error 1 initializing Registry Interface for CPU Usage Counter", 1},
      {"no statistics key", true, false, false, false, false, nullptr, 1},
      {"all steps", true, false, false, false, true, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandInRoot statistics(HKEY_DYN_DATA), performance(HKEY_PERFORMANCE_DATA);
    if (c.startKey) statistics.keys["PerfStats\\StartStat"]["Kernel\\CPUUsage"] = Dword(5);
    if (c.statisticsKey) statistics.keys["PerfStats\\StatData"]["Kernel\\CPUUsage"] = Dword(12);
    statistics.failSizeQuery = c.failSize;
    statistics.failRead = c.failRead;
    statistics.failClose = c.failClose;
    performance.keys[""]["238"] = PerformanceBlock({Processors(0)});
    const size_t openBefore = JxOpenRegistryKeyCount();
    TraceCapture trace;
    {
      MeterSteps meter;
      EXPECT_EQ(meter.m_ntMethod, c.ntMethod);
      EXPECT_EQ(meter.m_initialised, 1);
      EXPECT_EQ(meter.m_statisticsKey != nullptr, c.ntMethod == 0);
      // The start key is closed on every path, the statistics key stays open with its meter.
      EXPECT_EQ(statistics.open, c.ntMethod == 0 ? 1 : 0);
    }
    EXPECT_EQ(statistics.open, 0);
    EXPECT_EQ(JxOpenRegistryKeyCount(), openBefore);
    const std::string text = trace.Text();
    if (c.message) {
      EXPECT_NE(text.find(c.message), std::string::npos) << text;
      EXPECT_EQ(text.find("initializing Registry Interface"), text.rfind("initializing Registry Interface")) << text;
    } else {
      EXPECT_EQ(text.find("initializing Registry Interface"), std::string::npos) << text;
    }
  }
}

TEST_F(CpuUsageMeterTest, AMeterClosesWhatItsMethodOpenedWhenItGoes) {
  Write("cpu  100 5 50 800 50 3 2 0 0 0");
  {
    StandInRoot statistics(HKEY_DYN_DATA), performance(HKEY_PERFORMANCE_DATA);
    statistics.keys["PerfStats\\StartStat"]["Kernel\\CPUUsage"] = Dword(5);
    statistics.keys["PerfStats\\StatData"]["Kernel\\CPUUsage"] = Dword(12);
    { CCpuUsageMeter meter; }
    EXPECT_EQ(statistics.closed, (std::vector<std::string>{"PerfStats\\StartStat", "PerfStats\\StatData"}));
    EXPECT_TRUE(performance.closed.empty());
  }
  {
    StandInRoot performance(HKEY_PERFORMANCE_DATA);
    performance.keys[""]["238"] = PerformanceBlock({Processors(0)});
    auto meter = std::make_unique<CCpuUsageMeter>();
    EXPECT_TRUE(performance.closed.empty());
    meter.reset();
    EXPECT_EQ(performance.closed, std::vector<std::string>{"(root)"});
  }
  {
    // Not started: nothing to close.
    StandInRoot performance(HKEY_PERFORMANCE_DATA);
    { CCpuUsageMeter meter; }
    EXPECT_TRUE(performance.closed.empty());
  }
}

TEST_F(CpuUsageMeterTest, TheSystemsPerformanceDataShowsABusyProcessor) {
  JxSetSystemTimesSource(nullptr);
  MeterSteps meter;
  ASSERT_EQ(meter.m_initialised, 1) << "the kernel's statistics can be read here";
  ASSERT_EQ(meter.m_ntMethod, 1);
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<bool> stop{false};
  std::thread busy([&] {
    volatile uint64_t spin = 0;
    while (!stop.load(std::memory_order_relaxed)) spin = spin + 1;
  });
  // One busy thread keeps at least its share of the machine loaded over a
  // span long enough for the kernel's clock ticks.
  double usage = -1;
  std::vector<double> seen;
  LARGE_INTEGER from{};
  QueryPerformanceCounter(&from);
  meter.GetCpuUsage();
  const bool loaded = jxtest::PollUntil([&] {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    if (now.QuadPart - from.QuadPart < 3000000) return false;  // 0.3 s
    from = now;
    usage = meter.GetCpuUsage();
    seen.push_back(usage);
    return usage >= 50.0 / processors;
  });
  stop = true;
  busy.join();
  EXPECT_TRUE(loaded) << "last load " << usage;
  for (double u : seen) {
    EXPECT_GE(u, 0.0);
    EXPECT_LE(u, 100.0);
  }
}

}  // namespace
