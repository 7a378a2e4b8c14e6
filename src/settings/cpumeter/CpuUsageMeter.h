// The processor load in percent that the capture dialog and the recorder show
// beside their capture figures. The system's dynamic statistics and
// performance data registries of older systems do not exist here, so a meter
// always measures through the system times: the share of the processors' time
// since the last sample (of any meter in the process) that was not idle.
#pragma once

#include <cstdint>

class CCpuUsageMeter {
 public:
  CCpuUsageMeter();
  ~CCpuUsageMeter();
  CCpuUsageMeter(const CCpuUsageMeter&) = delete;
  CCpuUsageMeter& operator=(const CCpuUsageMeter&) = delete;

  // The load in percent, or -1.0 when nothing can be measured.
  double GetCpuUsage();
  // The load since the process's previous sample (0 at the first call); false
  // when the system times cannot be read or `usage` is null.
  static bool GetSystemTimesUsage(double* usage);

 private:
  void Init();
  // The dynamic statistics and the performance data: not on this system.
  bool Init9xCounter();
  bool InitNtCounter();

  int m_ntMethod = 0;
  int m_initialised = 0;
  double m_usage = 0.0;
};
