// A named stopwatch on the performance counter with last, minimum, maximum
// and average durations in milliseconds.
#pragma once

#include <cstdint>

class CStopWatch {
 public:
  explicit CStopWatch(const char* name = nullptr);

  void Start();
  // Milliseconds of this interval; -1.0 when not running or disabled.
  double Stop();
  // Start/stop pairs until EndAccumulate count as one sample.
  void BeginAccumulate();
  void EndAccumulate();
  void Reset();
  double GetElapsedMs() const;
  double GetLastMs() const;
  double GetMinMs() const;
  double GetMaxMs() const;
  double GetAverageMs() const;
  // Summed time of every sample since the last reset.
  double GetTotalMs() const { return m_Total; }
  int32_t GetSampleCount() const { return m_Samples; }
  bool IsRunning() const { return m_Running; }
  bool IsEnabled() const { return m_Enabled; }
  void SetEnabled(bool on) { m_Enabled = on; }
  const char* GetName() const { return m_Name; }

 private:
  void AddSample(int64_t ticks);
  double TicksToMs(int64_t ticks) const;

  int64_t m_Frequency = 0;
  int32_t m_PendingStarts = 0;
  int32_t m_Samples = 0;
  int64_t m_Start = 0;
  int64_t m_Stop = 0;
  double m_Total = 0;
  double m_Last = 0;
  double m_Min = 0;
  double m_Max = 0;
  double m_Average = 0;
  int64_t m_LastInterval = 0;
  int64_t m_Accumulated = 0;
  bool m_Running = false;
  bool m_Accumulating = false;
  bool m_Enabled = true;
  char m_Name[21] = {};
};
