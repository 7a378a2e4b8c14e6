#include "gui/dialogs/base/GuiSystem.h"

#include "platform/win/Time.h"

// The version reported is a modern one, so both old-system paths stay off.
bool IsLegacyWindows() { return false; }

bool IsWindows2000() { return false; }

CJXHighPerformanceTimer::CJXHighPerformanceTimer() {
  LARGE_INTEGER frequency{};
  if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0) {
    m_dSecondsPerTick = 1.0 / static_cast<double>(frequency.QuadPart);
    Start();
  }
}

void CJXHighPerformanceTimer::Start() {
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  m_llStart = now.QuadPart;
}

double CJXHighPerformanceTimer::GetElapsedSeconds() const {
  if (m_dSecondsPerTick <= 0.0) return 0.0;
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart - m_llStart) * m_dSecondsPerTick;
}
