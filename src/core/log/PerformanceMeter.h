// Meters that summarise windows of measurements and count how often per
// second they are started.
#pragma once

#include <cstdint>
#include <string>

class CPerformanceMeter {
 public:
  explicit CPerformanceMeter(int32_t windowLength = 10);
  virtual ~CPerformanceMeter() = default;
  // A hook that nothing calls.
  virtual void OnMeasure() {}
  // Called when a window of measurements is complete.
  virtual void OnWindowComplete() {}

  void Start();
  // Milliseconds of this measurement; -1 when not running.
  float Stop();

  int32_t GetWindowLength() const { return m_WindowLength; }
  float GetWindowMin() const { return m_WindowMin; }
  float GetWindowMax() const { return m_WindowMax; }
  float GetWindowAverage() const { return m_WindowAverage; }
  float GetRate() const { return m_Rate; }
  bool IsWindowComplete() const { return m_WindowComplete != 0; }
  void SetRateMode(int32_t on) { m_RateMode = on; }

 private:
  int32_t m_WindowLength;
  float m_WindowMin = 0;
  float m_WindowMax = 0;
  float m_WindowAverage = 0;
  float m_Rate = 0;
  int32_t m_RateMode = 1;
  int32_t m_RateFromTime = 1;
  int32_t m_WindowComplete = 0;
  bool m_Running = false;
  int64_t m_Start = 0;
  int32_t m_Samples = 0;
  float m_RunningMin = 1e32f;
  float m_RunningMax = -1.0f;
  float m_RunningSum = 0;
  int32_t m_StartsSinceRate = 0;
  int64_t m_LastRateUpdate = 0;
};

// A named meter in a group, registered in the process-wide list in order of
// construction.
class CAsynchPerformanceMeter : public CPerformanceMeter {
 public:
  CAsynchPerformanceMeter(const char* name, int32_t windowLength, const char* groupName);
  ~CAsynchPerformanceMeter() override;
  CAsynchPerformanceMeter(const CAsynchPerformanceMeter&) = delete;
  CAsynchPerformanceMeter& operator=(const CAsynchPerformanceMeter&) = delete;

  void Start();
  const std::string& GetName() const { return m_Name; }
  const std::string& GetGroupName() const { return m_GroupName; }
  bool WasStarted() const { return m_Started; }
  uint32_t GetStarterThreadId() const { return m_StarterThread; }

 private:
  std::string m_Name;
  std::string m_GroupName;
  bool m_Started = false;
  uint32_t m_StarterThread = 0;
};

// The registered meters: their number and one by name (null when none).
int32_t GetAsynchPerformanceMeterCount();
CAsynchPerformanceMeter* FindAsynchPerformanceMeter(const char* name);

// The process-wide meters; "ReadJpgAll" times the JPEG frame decoding of the
// media import.
extern CAsynchPerformanceMeter ReadJpgAllMeter;
extern CAsynchPerformanceMeter ReadJpg1Meter;
extern CAsynchPerformanceMeter ReadJpg2Meter;
extern CAsynchPerformanceMeter TTLRenderMeter;
