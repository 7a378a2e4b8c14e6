/*
 * Runs a fade on a millisecond clock: Start saves the current look and has the subclass prepare
 * its effect, then each Tick turns elapsed time into a level and rebuilds the displayed picture
 * from effect and saved look. BeginFadeOut reverses the course, and Tick reports the end once the
 * level reaches 0.
 */
#include "gui/controls/button/CGUIAnimation.h"

#include <algorithm>
#include <cstring>

#include "platform/win/Time.h"

namespace guianimation_impl {
uint32_t DefaultClock() { return timeGetTime(); }
CGUIAnimation::Clock g_clock = &DefaultClock;
}  // namespace guianimation_impl

CGUIAnimation::Clock CGUIAnimation::SetClock(Clock clock) {
  Clock previous = guianimation_impl::g_clock;
  guianimation_impl::g_clock = clock ? clock : &guianimation_impl::DefaultClock;
  return previous;
}

uint32_t CGUIAnimation::Now() { return guianimation_impl::g_clock(); }

CGUIAnimation::CGUIAnimation() = default;
CGUIAnimation::~CGUIAnimation() = default;

size_t CGUIAnimation::PictureBytes() const {
  return static_cast<size_t>(GuiRowSize24(m_width)) * static_cast<size_t>(m_height);
}

void CGUIAnimation::Start(uint8_t* display, uint8_t* work, uint8_t* base, int width, int height, uint32_t period,
                          int first, int second) {
  // The arguments of this call are dropped; Tick later restarts with the buffers and period
  // already stored.
  if (m_fadingOut) {
    m_restartPending = true;
    return;
  }
  m_display = display;
  m_effect = work;
  m_base = base;
  m_width = width;
  m_height = height < 0 ? -height : height;
  m_tickCount = 0;
  m_startTime = Now();
  // Must precede the first ApplyLevel, which overwrites the display.
  if (m_display && m_base) std::memcpy(m_base, m_display, PictureBytes());
  SetParameters(first, second);
  PrepareEffect();
  m_fadingOut = false;
  m_period = period;
}

bool CGUIAnimation::Tick() {
  ++m_tickCount;
  const uint32_t now = Now();
  bool ended = ApplyLevel(CurrentLevel(), now - m_startTime);
  if (!ended) return false;
  m_fadingOut = false;
  if (m_restartPending) {
    m_restartPending = false;
    m_startTime = now;
    return false;
  }
  return true;
}

int CGUIAnimation::CurrentLevel() const {
  // Unsigned subtraction stays right when the millisecond counter wraps to 0.
  const uint32_t e = Now() - m_startTime;
  const uint32_t p = m_period ? m_period : 1;
  if (m_fadingOut) {
    int64_t level = static_cast<int64_t>(m_levelAtFadeOut) - static_cast<int64_t>(e) * 255 / p;
    return level < 0 ? 0 : static_cast<int>(level);
  }
  if (e < p) return static_cast<int>(e * 255u / p);
  // After the rise the level swings from 255 to the minimum and back, one period each way. With
  // period 500 and minimum 180, it is 127 at 250 ms, 218 at 750 ms and 217 at 1250 ms.
  const uint32_t m = static_cast<uint32_t>(m_minimumLevel);
  const uint32_t e2 = (e - p) % (2 * p);
  if (e2 < p) return static_cast<int>(255u - (255u - m) * e2 / p);
  return static_cast<int>(m + (e2 - p) * (255u - m) / p);
}

void CGUIAnimation::BeginFadeOut() {
  // Read before the start time moves, so the fade goes on from the level now shown.
  m_levelAtFadeOut = CurrentLevel();
  m_startTime = Now();
  m_fadingOut = true;
}

bool CGUIAnimation::ApplyLevel(int level, uint32_t /*elapsed*/) {
  m_mix.SetLevel(level);
  if (m_display && m_effect) {
    std::memcpy(m_display, m_effect, PictureBytes());
    if (m_base) m_mix.Mix(m_display, m_base, m_width, m_height);
  }
  return level <= 0 && m_fadingOut;
}
