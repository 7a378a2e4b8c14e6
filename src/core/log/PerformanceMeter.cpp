#include "core/log/PerformanceMeter.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/log/PerfCounter.h"
#include "platform/win/Threads.h"

namespace {

// Made with the first meter and deleted with the last.
struct PerformanceMeterRegistry {
  std::mutex lock;
  std::vector<CAsynchPerformanceMeter*> meters;
};
PerformanceMeterRegistry* performanceMeterRegistry = nullptr;
std::mutex meterRegistryLifetime;

int64_t meterFrequency = 0;

}  // namespace

CPerformanceMeter::CPerformanceMeter(int32_t windowLength) : m_WindowLength(windowLength) {
  if (!meterFrequency) meterFrequency = ReadPerfFrequency();
}

void CPerformanceMeter::Start() {
  m_Running = true;
  m_Start = ReadPerfCounter();
  if (!m_RateMode) return;
  int64_t elapsed = m_Start - m_LastRateUpdate;
  if (elapsed <= meterFrequency) {
    ++m_StartsSinceRate;
    return;
  }
  if (m_RateFromTime)
    m_Rate = elapsed > 0 ? static_cast<float>(static_cast<double>(meterFrequency) / static_cast<double>(elapsed) *
                                              (m_StartsSinceRate + 1))
                         : 0.0f;
  else
    m_Rate = static_cast<float>(m_StartsSinceRate);
  m_LastRateUpdate = m_Start;
  m_StartsSinceRate = 0;
}

float CPerformanceMeter::Stop() {
  if (!m_Running) return -1.0f;
  float ms = meterFrequency ? static_cast<float>(static_cast<double>(ReadPerfCounter() - m_Start) * 1000.0 /
                                                 static_cast<double>(meterFrequency))
                            : 0.0f;
  m_RunningMin = std::min(m_RunningMin, ms);
  m_RunningMax = std::max(m_RunningMax, ms);
  m_RunningSum += ms;
  m_Running = false;
  ++m_Samples;
  if (m_Samples >= m_WindowLength) {
    m_WindowAverage = m_RunningSum / static_cast<float>(m_Samples);
    m_WindowMin = m_RunningMin;
    m_WindowMax = m_RunningMax;
    m_WindowComplete = 1;
    if (!m_RateMode && m_WindowAverage > 0) m_Rate = 1000.0f / m_WindowAverage;
    OnWindowComplete();
    m_RunningSum = 0;
    m_RunningMin = 1e32f;
    m_RunningMax = -1.0f;
    m_Samples = 0;
  }
  return ms;
}

CAsynchPerformanceMeter::CAsynchPerformanceMeter(const char* name, int32_t windowLength, const char* groupName)
    : CPerformanceMeter(windowLength), m_Name(name ? name : ""), m_GroupName(groupName ? groupName : "") {
  std::lock_guard<std::mutex> life(meterRegistryLifetime);
  if (!performanceMeterRegistry) performanceMeterRegistry = new PerformanceMeterRegistry;
  std::lock_guard<std::mutex> guard(performanceMeterRegistry->lock);
  performanceMeterRegistry->meters.push_back(this);
}

CAsynchPerformanceMeter::~CAsynchPerformanceMeter() {
  std::lock_guard<std::mutex> life(meterRegistryLifetime);
  if (!performanceMeterRegistry) return;
  bool last;
  {
    std::lock_guard<std::mutex> guard(performanceMeterRegistry->lock);
    auto& meters = performanceMeterRegistry->meters;
    meters.erase(std::remove(meters.begin(), meters.end(), this), meters.end());
    last = meters.empty();
  }
  if (last) {
    delete performanceMeterRegistry;
    performanceMeterRegistry = nullptr;
  }
}

void CAsynchPerformanceMeter::Start() {
  m_Started = true;
  m_StarterThread = GetCurrentThreadId();
  CPerformanceMeter::Start();
}

int32_t GetAsynchPerformanceMeterCount() {
  std::lock_guard<std::mutex> life(meterRegistryLifetime);
  if (!performanceMeterRegistry) return 0;
  std::lock_guard<std::mutex> guard(performanceMeterRegistry->lock);
  return static_cast<int32_t>(performanceMeterRegistry->meters.size());
}

CAsynchPerformanceMeter* FindAsynchPerformanceMeter(const char* name) {
  std::lock_guard<std::mutex> life(meterRegistryLifetime);
  if (!performanceMeterRegistry || !name) return nullptr;
  std::lock_guard<std::mutex> guard(performanceMeterRegistry->lock);
  for (CAsynchPerformanceMeter* meter : performanceMeterRegistry->meters)
    if (meter->GetName() == name) return meter;
  return nullptr;
}

CAsynchPerformanceMeter ReadJpgAllMeter("ReadJpgAll", 25, "Video");
CAsynchPerformanceMeter ReadJpg1Meter("ReadJpg1", 25, "Video");
CAsynchPerformanceMeter ReadJpg2Meter("ReadJpg2", 25, "Video");
CAsynchPerformanceMeter TTLRenderMeter("TTLRender", 1, "Video");
