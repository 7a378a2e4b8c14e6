#include "settings/cpumeter/CpuUsageMeter.h"

#include "platform/win/Threads.h"
#include "platform/win/Time.h"

#include <mutex>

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

CCpuUsageMeter::CCpuUsageMeter() { Init(); }

CCpuUsageMeter::~CCpuUsageMeter() { m_initialised = 0; }

void CCpuUsageMeter::Init() {
  if (Init9xCounter()) {
    m_ntMethod = 0;
    m_initialised = 1;
    return;
  }
  m_ntMethod = 1;
  if (InitNtCounter()) m_initialised = 1;
}

bool CCpuUsageMeter::Init9xCounter() { return false; }

bool CCpuUsageMeter::InitNtCounter() { return false; }

double CCpuUsageMeter::GetCpuUsage() {
  if (m_initialised) return m_usage;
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
