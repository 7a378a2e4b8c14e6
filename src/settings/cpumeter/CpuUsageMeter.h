// The processor load in percent that the capture dialog and the recorder show
// beside their capture figures. A meter takes the first of three ways that
// works on the running system, chosen once at construction:
//  - the dynamic statistics of the registry root HKEY_DYN_DATA, whose load
//    value the system keeps as a whole percentage (not on this system: the
//    root has no keys here);
//  - the performance data of HKEY_PERFORMANCE_DATA: the idle time of the
//    processor object's "_Total" instance between two reads, against the
//    performance counter's time between them;
//  - the system times: the share of the processors' time since the last
//    sample (of any meter in the process) that was not idle.
#pragma once

#include "platform/win/Registry.h"

#include <cstdint>

class CCpuUsageMeter {
 public:
  CCpuUsageMeter();
  ~CCpuUsageMeter();
  CCpuUsageMeter(const CCpuUsageMeter&) = delete;
  CCpuUsageMeter& operator=(const CCpuUsageMeter&) = delete;

  // The load in percent (the last good one when a read fails, 0 before any),
  // or -1.0 when nothing can be measured, nor yet: the performance data tell
  // a load only once a read comes a quarter of a second or more after the
  // first sample.
  double GetCpuUsage();
  // The load since the process's previous sample (0 at the first call); false
  // when the system times cannot be read or `usage` is null.
  static bool GetSystemTimesUsage(double* usage);

  // The size of the buffer the performance data is read into; data that
  // does not fit makes the read fail.
  static constexpr DWORD kPerformanceDataBytes = 81920;

 protected:
  void Init();
  // Starts the dynamic statistics and opens their key: false without a
  // message when the root has no statistics, with a trace message when a
  // step after the start key's opening fails.
  bool Init9xCounter();
  // Reads the counter frequency and the first performance data.
  bool InitNtCounter();
  // Reads the processor object's performance data into the buffer and the
  // time since the last read.
  bool QueryNtPerformanceData();
  // Takes the idle time of the "_Total" instance from the buffer as the
  // current one, the one before as the previous; false when the buffer has
  // no such instance with a processor time counter.
  bool ParseNtCounter();
  // The load from the idle time against the elapsed time; false when no time
  // elapsed.
  bool ComputeNtUsage();
  // False when the read came too soon after the sample it is measured
  // against to tell a load; that sample stays the one to measure against.
  bool UpdateNtUsage();
  void Read9xCounter();

  int64_t m_counterFrequency = 0;
  int64_t m_lastCounter = 0;
  int64_t m_previousIdle = 0;  // 100 ns units
  int64_t m_currentIdle = 0;
  double m_elapsed = 0.0;  // 1/10000 s
  // The kernel counts the idle time in whole clock ticks (a hundredth of a
  // second here, about a sixtieth elsewhere): two reads closer together than
  // a few ticks see no idle time at all and would report a full load. A span
  // shorter than this one (1/10000 s: a quarter of a second) is not
  // measured; the next read measures from the same sample.
  double m_shortestSpan = 2500.0;
  int m_ntMethod = 0;
  int m_initialised = 0;
  BYTE m_performanceData[kPerformanceDataBytes] = {};
  HKEY m_statisticsKey = nullptr;
  double m_usage = 0.0;
  bool m_measured = false;  // the performance data told a load
};
