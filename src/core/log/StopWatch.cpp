#include "core/log/StopWatch.h"

#include <cfloat>
#include <cstring>

#include "core/log/PerfCounter.h"

namespace {
// The value that means "none" for last, minimum and average; its negative
// for the maximum.
constexpr double kStopWatchNone = DBL_MAX;
}  // namespace

CStopWatch::CStopWatch(const char* name) {
  if (name) std::strncpy(m_Name, name, 20);
  m_Frequency = ReadPerfFrequency();
  m_Enabled = true;
  Reset();
}

double CStopWatch::TicksToMs(int64_t ticks) const {
  return m_Frequency ? static_cast<double>(ticks) * 1000.0 / static_cast<double>(m_Frequency) : 0.0;
}

void CStopWatch::Start() {
  ++m_PendingStarts;
  m_LastInterval = 0;
  m_Running = true;
  m_Start = ReadPerfCounter();
}

double CStopWatch::Stop() {
  m_Stop = ReadPerfCounter();
  if (!m_Running || !m_Enabled) {
    m_Running = false;
    return -1.0;
  }
  m_LastInterval = m_Stop - m_Start;
  if (m_Accumulating)
    m_Accumulated += m_LastInterval;
  else
    AddSample(m_LastInterval);
  m_Running = false;
  return TicksToMs(m_LastInterval);
}

void CStopWatch::BeginAccumulate() {
  m_Accumulating = true;
  m_Accumulated = 0;
}

void CStopWatch::EndAccumulate() {
  if (!m_Accumulating) return;
  m_Accumulating = false;
  if (m_Enabled) {
    ++m_PendingStarts;
    AddSample(m_Accumulated);
  }
}

void CStopWatch::AddSample(int64_t ticks) {
  if (m_PendingStarts == 0) return;
  m_PendingStarts = 0;
  double ms = TicksToMs(ticks);
  m_Last = ms;
  if (ms < 0) return;
  if (ms < m_Min) m_Min = ms;
  if (ms > m_Max) m_Max = ms;
  ++m_Samples;
  m_Total += ms;
  m_Average = m_Total / m_Samples;
}

void CStopWatch::Reset() {
  if (m_Running) Stop();
  m_Last = m_Min = m_Average = kStopWatchNone;
  m_Max = -kStopWatchNone;
  m_Total = 0;
  m_Samples = 0;
}

double CStopWatch::GetElapsedMs() const {
  if (!m_Running || !m_Enabled) return 0;
  int64_t ticks = ReadPerfCounter() - m_Start;
  if (m_Accumulating) ticks += m_Accumulated;
  return TicksToMs(ticks);
}

double CStopWatch::GetLastMs() const { return m_Last == kStopWatchNone ? 0 : m_Last; }
double CStopWatch::GetMinMs() const { return m_Min == kStopWatchNone ? 0 : m_Min; }
double CStopWatch::GetMaxMs() const { return m_Max == -kStopWatchNone ? 0 : m_Max; }
double CStopWatch::GetAverageMs() const { return m_Average == kStopWatchNone ? 0 : m_Average; }
