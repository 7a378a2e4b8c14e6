#include "settings/cpumeter/CpuUsageMeter.h"

#include "core/log/Logger.h"
#include "platform/win/Threads.h"
#include "platform/win/Time.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace cpu_meter_impl {

// The previous system times sample, shared by every meter of the process:
// two meters asking in turn each get the load since the other's question.
struct SystemTimesSample {
  uint64_t system = 0;  // the system time as a file time; 0 before the first sample
  uint64_t idle = 0, kernel = 0, user = 0;
  uint64_t processKernel = 0, processUser = 0;
};

std::mutex g_sampleLock;
SystemTimesSample g_previous;

}  // namespace cpu_meter_impl

using namespace cpu_meter_impl;

namespace {

const char kStartKey[] = "PerfStats\\StartStat";
const char kStatisticsKey[] = "PerfStats\\StatData";
const char kLoadValue[] = "Kernel\\CPUUsage";
const char kProcessorObject[] = "238";
constexpr uint32_t kProcessorTimeCounter = 6;
constexpr double kTicksToUnits = 10000.0;  // counter ticks per frequency into 1/10000 s
constexpr double kUsageFactor = 0.1;

// The performance data block's fields that lead to the counter, read inside
// the buffer only: a length that points out of it ends the walk.
class PerformanceBlock {
 public:
  PerformanceBlock(const BYTE* data, size_t size) : data_(data), size_(size) {}
  bool U32(size_t at, uint32_t& value) const {
    if (at > size_ || size_ - at < 4) return false;
    value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | data_[at + i];
    return true;
  }
  bool I64(size_t at, int64_t& value) const {
    uint32_t low = 0, high = 0;
    if (!U32(at, low) || !U32(at + 4, high)) return false;
    value = static_cast<int64_t>(static_cast<uint64_t>(high) << 32 | low);
    return true;
  }
  // Whether the 16-bit characters at `at` begin with `text`.
  bool StartsWith(size_t at, const char* text) const {
    const size_t count = std::strlen(text);
    if (at > size_ || (size_ - at) / 2 < count) return false;
    for (size_t i = 0; i < count; ++i) {
      const uint16_t c = static_cast<uint16_t>(data_[at + 2 * i] | data_[at + 2 * i + 1] << 8);
      if (c != static_cast<unsigned char>(text[i])) return false;
    }
    return true;
  }

 private:
  const BYTE* data_;
  size_t size_;
};

}  // namespace

CCpuUsageMeter::CCpuUsageMeter() { Init(); }

CCpuUsageMeter::~CCpuUsageMeter() {
  if (!m_initialised) return;
  if (m_ntMethod) {
    RegCloseKey(HKEY_PERFORMANCE_DATA);
  } else {
    RegCloseKey(m_statisticsKey);
    m_statisticsKey = nullptr;
  }
  m_initialised = 0;
}

void CCpuUsageMeter::Init() {
  if (Init9xCounter()) {
    m_ntMethod = 0;
    m_initialised = 1;
    return;
  }
  m_ntMethod = 1;
  if (InitNtCounter()) m_initialised = 1;
}

bool CCpuUsageMeter::Init9xCounter() {
  HKEY start = nullptr;
  if (RegOpenKeyEx(HKEY_DYN_DATA, kStartKey, 0, KEY_READ, &start) != ERROR_SUCCESS) return false;
  m_statisticsKey = nullptr;
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(start, kLoadValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
    TraceLog("Error 3 initializing Registry Interface for CPU Usage Counter\n");
    RegCloseKey(start);
    return false;
  }
  // Reading the value starts the statistics; what it holds is not needed.
  std::vector<BYTE> value(size ? size : 1);
  DWORD got = size;
  if (RegQueryValueEx(start, kLoadValue, nullptr, &type, value.data(), &got) != ERROR_SUCCESS) {
    TraceLog("Error 2 initializing Registry Interface for CPU Usage Counter\n");
    RegCloseKey(start);
    return false;
  }
  if (RegCloseKey(start) != ERROR_SUCCESS) {
    TraceLog("Error 1 initializing Registry Interface for CPU Usage Counter\n");
    return false;
  }
  return RegOpenKeyEx(HKEY_DYN_DATA, kStatisticsKey, 0, KEY_READ, &m_statisticsKey) == ERROR_SUCCESS;
}

bool CCpuUsageMeter::InitNtCounter() {
  LARGE_INTEGER frequency{}, counter{};
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  m_counterFrequency = frequency.QuadPart;
  m_lastCounter = counter.QuadPart;
  if (m_counterFrequency == 0 || !QueryNtPerformanceData()) return false;
  ParseNtCounter();
  return true;
}

bool CCpuUsageMeter::QueryNtPerformanceData() {
  DWORD type = 0, size = kPerformanceDataBytes;
  if (RegQueryValueEx(HKEY_PERFORMANCE_DATA, kProcessorObject, nullptr, &type, m_performanceData, &size) !=
      ERROR_SUCCESS)
    return false;
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  m_elapsed = static_cast<double>(counter.QuadPart - m_lastCounter) * kTicksToUnits /
              static_cast<double>(m_counterFrequency);
  m_lastCounter = counter.QuadPart;
  return true;
}

bool CCpuUsageMeter::ParseNtCounter() {
  m_previousIdle = m_currentIdle;
  const PerformanceBlock block(m_performanceData, kPerformanceDataBytes);
  uint32_t headerLength = 0, objectCount = 0;
  if (!block.U32(24, headerLength) || !block.U32(28, objectCount)) return false;
  size_t object = headerLength;
  for (uint32_t o = 0; o < objectCount; ++o) {
    uint32_t totalLength = 0, definitionLength = 0, objectHeaderLength = 0, counterCount = 0, instanceCount = 0;
    if (!block.U32(object, totalLength) || !block.U32(object + 4, definitionLength) ||
        !block.U32(object + 8, objectHeaderLength) || !block.U32(object + 32, counterCount) ||
        !block.U32(object + 40, instanceCount))
      return false;
    if (static_cast<int32_t>(instanceCount) != -1) {
      size_t instance = object + definitionLength;
      for (int32_t i = 0; i < static_cast<int32_t>(instanceCount); ++i) {
        uint32_t instanceLength = 0, nameOffset = 0, nameLength = 0, counterBlockLength = 0;
        if (!block.U32(instance, instanceLength) || !block.U32(instance + 16, nameOffset) ||
            !block.U32(instance + 20, nameLength))
          return false;
        const size_t counters = instance + instanceLength;
        if (nameLength != 0 && block.StartsWith(instance + nameOffset, "_Total")) {
          bool found = false;
          size_t definition = object + objectHeaderLength;
          for (uint32_t c = 0; c < counterCount; ++c) {
            uint32_t definitionBytes = 0, nameIndex = 0, counterOffset = 0;
            if (!block.U32(definition, definitionBytes) || !block.U32(definition + 4, nameIndex) ||
                !block.U32(definition + 36, counterOffset))
              break;
            int64_t idle = 0;
            if (nameIndex == kProcessorTimeCounter && block.I64(counters + counterOffset, idle)) {
              m_currentIdle = idle;
              found = true;
            }
            definition += definitionBytes;
          }
          if (found) return true;
        }
        if (!block.U32(counters, counterBlockLength)) return false;
        instance = counters + counterBlockLength;
      }
    }
    object += totalLength;
  }
  return false;
}

bool CCpuUsageMeter::ComputeNtUsage() {
  if (!(m_elapsed > 0)) return false;
  m_usage = 100.0 - static_cast<double>(m_currentIdle - m_previousIdle) * kUsageFactor / m_elapsed;
  if (m_usage < kUsageFactor) m_usage = 0.0;
  return true;
}

bool CCpuUsageMeter::UpdateNtUsage() {
  if (!m_initialised || !m_ntMethod) return true;
  const int64_t sampleCounter = m_lastCounter;
  if (!QueryNtPerformanceData()) return true;
  if (m_elapsed < m_shortestSpan) {
    m_lastCounter = sampleCounter;
    return false;
  }
  if (ParseNtCounter() && ComputeNtUsage()) m_measured = true;
  return true;
}

void CCpuUsageMeter::Read9xCounter() {
  if (!m_statisticsKey) return;
  uint32_t load = 0;
  DWORD type = 0, size = sizeof load;
  if (RegQueryValueEx(m_statisticsKey, kLoadValue, nullptr, &type, reinterpret_cast<BYTE*>(&load), &size) ==
      ERROR_SUCCESS)
    m_usage = static_cast<double>(load);
}

double CCpuUsageMeter::GetCpuUsage() {
  if (m_initialised) {
    if (!m_ntMethod) {
      Read9xCounter();
      return m_usage;
    }
    // A read too soon after the first sample has no load to tell yet.
    if (!UpdateNtUsage() && !m_measured) return -1.0;
    return m_usage;
  }
  double usage = 0.0;
  if (!GetSystemTimesUsage(&usage)) return -1.0;
  m_usage = usage;
  return usage;
}

bool CCpuUsageMeter::GetSystemTimesUsage(double* usage) {
  if (!usage) return false;
  FILETIME now{}, idle{}, kernel{}, user{}, creation{}, exit{}, processKernel{}, processUser{};
  if (!GetSystemTimes(&idle, &kernel, &user)) return false;
  *usage = 0.0;
  GetSystemTimeAsFileTime(&now);
  GetProcessTimes(GetCurrentProcess(), &creation, &exit, &processKernel, &processUser);
  SystemTimesSample current;
  current.system = JxFileTimeValue(now);
  current.idle = JxFileTimeValue(idle);
  current.kernel = JxFileTimeValue(kernel);
  current.user = JxFileTimeValue(user);
  current.processKernel = JxFileTimeValue(processKernel);
  current.processUser = JxFileTimeValue(processUser);
  std::lock_guard<std::mutex> hold(g_sampleLock);
  if (g_previous.system != 0) {
    // The kernel time holds the idle time; the system time is not part of it.
    const double total = static_cast<double>(current.kernel - g_previous.kernel) +
                         static_cast<double>(current.user - g_previous.user);
    const double idleSpan = static_cast<double>(current.idle - g_previous.idle);
    if (total != 0.0) *usage = (total - idleSpan) * 100.0 / total;
  }
  g_previous = current;
  return true;
}
