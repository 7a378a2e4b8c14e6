// Picture animations of the universal button. An animation works on three
// 24-bit pictures of the button's size: the displayed picture (changed in
// place at every step), a work picture holding the effect and a saved copy of
// the look before the effect. A level envelope (0..255) fades the effect in,
// lets it pulse between a minimum level and 255, and fades it out.
#pragma once

#include <cstdint>

#include "gui/controls/button/CGuiFadeMix.h"
#include "gui/dialogs/base/CJXGUINoBcAllocer.h"

class CGUIAnimation : public CJXGUINoBcAllocer<12> {
 public:
  using Clock = uint32_t (*)();

  CGUIAnimation();
  virtual ~CGUIAnimation();
  CGUIAnimation(const CGUIAnimation&) = delete;
  CGUIAnimation& operator=(const CGUIAnimation&) = delete;

  virtual void BeginFadeOut();
  virtual bool IsOpaque() const { return m_mix.GetLevel() > 254; }
  // Builds the displayed picture for a level; true when the animation ended.
  virtual bool ApplyLevel(int level, uint32_t elapsed);
  virtual void PrepareEffect() = 0;
  virtual int CurrentLevel() const;
  virtual void SetParameters(int /*first*/, int /*second*/) {}

  // Starts or restarts; during a fade-out only marks a restart.
  void Start(uint8_t* display, uint8_t* work, uint8_t* base, int width, int height, uint32_t period, int first,
             int second);
  // One step; true when the animation has faded back completely.
  bool Tick();
  void ResetFade() {
    m_fadingOut = false;
    m_restartPending = false;
  }
  bool IsFadingOut() const { return m_fadingOut; }
  bool IsRestartPending() const { return m_restartPending; }
  int GetMinimumLevel() const { return m_minimumLevel; }
  uint32_t GetPeriod() const { return m_period; }

  // The time source in milliseconds (the multimedia timer by default); tests
  // set their own so steps do not depend on real time.
  static Clock SetClock(Clock clock);
  static uint32_t Now();

 protected:
  CGuiFadeMix m_mix{255};
  uint8_t* m_display = nullptr;
  uint8_t* m_effect = nullptr;
  uint8_t* m_base = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_tickCount = 0;
  uint32_t m_startTime = 0;
  uint32_t m_period = 500;
  bool m_fadingOut = false;
  int m_levelAtFadeOut = 0;
  int m_minimumLevel = 180;
  bool m_restartPending = false;

  size_t PictureBytes() const;
};

// The animation object of a kind: 1 CFCAnimation, 2 CFisheyeAnimation, 3-5
// CSparkleAnimation with picture 1-3, 6 CContourAnimation, 7 CHueSatAnimation,
// 8 CStarAnimation, 9 CLightSatAnimation, 10 CLightHueAnimation, 11
// CBlitAnimation; any other kind CFisheyeAnimation.
CGUIAnimation* CreateGUIAnimation(int kind);
