// The GUI animations of the universal button: a hover animation that starts
// when the mouse rests on the button and fades back when it leaves, and an
// idle animation that pulses until stopped and pauses under the mouse.
#include <cstring>

#include "gui/controls/button/CGUIAnimation.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/dib/CJX_DIB.h"

namespace unibuttonanimation_impl {

bool HasPixels(const CJX_DIB* image) { return image && !image->IsEmpty(); }

// Always counts rows as 24-bit and never looks at the picture's real depth, so callers that go on
// to copy pixels test GetBitCount themselves. The picture must not be null.
size_t PictureBytes(const CJX_DIB* image) {
  return static_cast<size_t>(GuiRowSize24(image->GetWidth())) * static_cast<size_t>(image->GetHeight());
}

}  // namespace unibuttonanimation_impl

void CJX_UniButton::CreateAnimationObject() {
  CJX_DIB* current = CurrentImage();
  if (!unibuttonanimation_impl::HasPixels(current) || !m_bAnimationOn) return;
  delete m_pAnimation;
  m_pAnimation = nullptr;
  delete[] m_pAnimBuffer1;
  delete[] m_pAnimBuffer2;
  // This size decides what can be animated later: RunAnimation turns away any picture whose byte
  // count differs from it.
  m_nAnimBufferSize = unibuttonanimation_impl::PictureBytes(current);
  m_pAnimBuffer1 = new uint8_t[m_nAnimBufferSize]();
  m_pAnimBuffer2 = new uint8_t[m_nAnimBufferSize]();
  m_bAnimRunning = false;
  m_nAnimTimer = 0;
  m_pAnimation = CreateGUIAnimation(m_nAnimKind);
  m_bAnimObjectCreated = true;
}

bool CJX_UniButton::SetAnimation(int nKind, int nInterval, int nParam1, int nParam2, bool bIdle) {
  // A short interval is replaced, not raised to the minimum: 9 becomes 500, while 10 stays 10.
  if (nInterval < 10) nInterval = 500;
  m_nAnimKind = nKind;
  m_nAnimInterval = nInterval;
  m_nAnimParam1 = nParam1;
  m_nAnimParam2 = nParam2;
  if (nKind != 0) {
    m_bAnimationOn = true;
    m_dwStyle |= JXB_ANIMATION_CTRL;
  } else {
    m_bAnimationOn = false;
    m_dwStyle &= ~JXB_ANIMATION_CTRL;
  }
  if (m_bAnimationOn && !m_bAnimObjectCreated && unibuttonanimation_impl::HasPixels(CurrentImage()))
    CreateAnimationObject();
  m_bAnimIdle = bIdle;
  return true;
}

// Returns the timer id of the started run, or 0 when nothing was started. The run animates picture
// a towards picture b; without explicit arguments both follow from the button's state.
UINT_PTR CJX_UniButton::RunAnimation(bool bStart, CJX_DIB* pAnimated, CJX_DIB* pTarget) {
  using unibuttonanimation_impl::HasPixels;
  if (!AreUniButtonAnimationsEnabled() || !HasPixels(CurrentImage())) return 0;
  if (!bStart) {
    EndAnimation(false, false);
    return 0;
  }
  CJX_DIB* a = CurrentImage();
  CJX_DIB* b = m_pImages[JXB_DIB_PRESSED];
  // A disabled button animates its disabled picture if it has one. Otherwise, as for a pressed
  // button, the roles swap and the pressed picture is animated towards the standard one.
  if (!(m_nState & kEnabled)) {
    if (HasPixels(m_pImages[JXB_DIB_DISABLED]))
      a = m_pImages[JXB_DIB_DISABLED];
    else
      std::swap(a, b);
  } else if (m_nState & kDown) {
    std::swap(a, b);
  }
  if (pAnimated) a = pAnimated;
  if (pTarget) b = pTarget;
  if (!HasPixels(a) || !HasPixels(b) || !m_pAnimation) return 0;
  // The buffers were sized for the standard image when the object was made;
  // a picture of another size or depth would be read or written past them.
  if (a->GetBitCount() != 24 || unibuttonanimation_impl::PictureBytes(a) != m_nAnimBufferSize) return 0;
  // EndAnimation copies buffer 2 back into the picture that was running, so this must happen
  // before m_pAnimatedImage changes and Start receives the same buffers for another picture.
  if (m_bAnimRunning && m_pAnimatedImage != a) EndAnimation(false, true);
  m_pAnimatedImage = a;
  // Only this kind is given the target's pixels, in buffer 1, so only here must the target match
  // in depth and size as well.
  if (m_nAnimKind == 11) {
    if (b->GetBitCount() != 24 || unibuttonanimation_impl::PictureBytes(b) != m_nAnimBufferSize) return 0;
    std::memcpy(m_pAnimBuffer1, b->GetBits(), m_nAnimBufferSize);
  }
  // Start receives the picture's own bits, not a copy, which is why EndAnimation later has to
  // write buffer 2 over them.
  m_pAnimation->Start(a->GetBits(), m_pAnimBuffer1, m_pAnimBuffer2, a->GetWidth(), a->GetHeight(),
                      static_cast<uint32_t>(m_nAnimInterval), m_nAnimParam1, m_nAnimParam2);
  m_nAnimTimer = AnimationTimerId();
  // The id is the same for each run, so setting the timer again restarts it instead of adding a
  // second one.
  if (m_hWnd) ::SetTimer(m_hWnd, m_nAnimTimer, 25, nullptr);
  m_bAnimRunning = true;
  return m_nAnimTimer;
}

void CJX_UniButton::EndAnimation(bool bReset, bool bKillLeaveTimer) {
  if (m_hWnd) ::KillTimer(m_hWnd, AnimationTimerId());
  if (bReset && m_pAnimation) m_pAnimation->ResetFade();
  // The size is compared again because the picture may have changed since the run began. Clearing
  // the pointer afterwards makes a second call copy nothing.
  if (m_pAnimatedImage && m_pAnimBuffer2 && unibuttonanimation_impl::HasPixels(m_pAnimatedImage) &&
      unibuttonanimation_impl::PictureBytes(m_pAnimatedImage) == m_nAnimBufferSize)
    std::memcpy(m_pAnimatedImage->GetBits(), m_pAnimBuffer2, m_nAnimBufferSize);
  m_pAnimatedImage = nullptr;
  m_bAnimRunning = false;
  if (bKillLeaveTimer) {
    if (m_hWnd) ::KillTimer(m_hWnd, JXB_TIMER_HOVERLEAVE);
    m_bHoverAnimActive = false;
  }
}

bool CJX_UniButton::StartAnimation(bool bLoop) {
  // Refusing while a run is under way leaves that run's loop and pause flags untouched.
  if (!AreUniButtonAnimationsEnabled() || m_bAnimRunning) return false;
  m_bAnimLoop = bLoop;
  m_bAnimPaused = false;
  // A null picture leaves the choice to RunAnimation, which then goes by the button's state.
  RunAnimation(true, m_nAnimatedSlot == JXB_DIB_INVALID ? nullptr : SlotImage(m_nAnimatedSlot),
               m_nAnimTargetSlot == JXB_DIB_INVALID ? nullptr : SlotImage(m_nAnimTargetSlot));
  return true;
}

bool CJX_UniButton::StopAnimation() {
  if (!m_bAnimIdle || !AreUniButtonAnimationsEnabled()) return false;
  EndAnimation(false, false);
  m_bAnimLoop = false;
  m_bAnimPaused = false;
  Redraw(false);
  return true;
}

void CJX_UniButton::PauseAnimationOnHover(bool bEntered) {
  if (!m_bAnimIdle) return;
  if (bEntered) {
    // The pause flag is set only if a run was really stopped, so leaving the button cannot start
    // an animation that was not running before. Resuming is a new Start, not a continuation from
    // the same step.
    if (m_bAnimRunning && !m_bAnimPaused) {
      EndAnimation(false, false);
      m_bAnimPaused = true;
    }
  } else if (m_bAnimPaused && !m_bAnimRunning) {
    m_bAnimPaused = false;
    RunAnimation(true, m_nAnimatedSlot == JXB_DIB_INVALID ? nullptr : SlotImage(m_nAnimatedSlot),
                 m_nAnimTargetSlot == JXB_DIB_INVALID ? nullptr : SlotImage(m_nAnimTargetSlot));
  }
}

void CJX_UniButton::AnimationTick() {
  if (!AreUniButtonAnimationsEnabled() || !m_pAnimation) return;
  if (m_bAnimIdle || m_bAnimLoop) {
    // Tick returns true once the fade has finished. Until then each step is drawn, and reaching
    // full opacity turns the pulse round into its fade out.
    const bool faded = m_pAnimation->Tick();
    if (!faded) {
      Redraw(false);
      if (m_pAnimation->IsOpaque()) m_pAnimation->BeginFadeOut();
      return;
    }
    if (m_bAnimLoop) {
      // Ending first restores the picture's pixels, so the next round starts from the restored
      // picture and not from the last animated step.
      EndAnimation(false, false);
      RunAnimation(true, m_nAnimatedSlot == JXB_DIB_INVALID ? nullptr : SlotImage(m_nAnimatedSlot),
                   m_nAnimTargetSlot == JXB_DIB_INVALID ? nullptr : SlotImage(m_nAnimTargetSlot));
    } else {
      EndAnimation(false, false);
      m_bAnimLoop = false;
    }
    Redraw(false);
    return;
  }
  // Hover animation: fades back once the cursor has left, one step per paint.
  if (!CursorInside() && !m_pAnimation->IsFadingOut()) {
    m_pAnimation->BeginFadeOut();
    if (m_hWnd) ::KillTimer(m_hWnd, JXB_TIMER_HOVERLEAVE);
    m_bHoverAnimActive = false;
  }
  // DrawToLayer sets this flag, so slow painting delays steps instead of skipping them. It is
  // cleared before Redraw: the other way round, a paint done inside Redraw would be forgotten and
  // the animation would stall.
  if (m_bPaintedSinceTick) {
    if (m_pAnimation->Tick()) EndAnimation(false, false);
    m_bPaintedSinceTick = false;
    Redraw(false);
  }
}

void CJX_UniButton::HoverStartTick() {
  if (m_bAnimIdle) {
    // Idle animations have no hover animation; the start timer has nothing to wait for.
    if (m_hWnd) ::KillTimer(m_hWnd, JXB_TIMER_HOVERSTART);
    m_bHoverStartTimer = false;
    return;
  }
  // The start timer keeps running here, so the test is repeated at its next tick.
  if (!CursorInside()) return;
  m_bHoverAnimActive = true;
  if (m_hWnd) {
    ::KillTimer(m_hWnd, JXB_TIMER_HOVERSTART);
    ::SetTimer(m_hWnd, JXB_TIMER_HOVERLEAVE, 40, nullptr);
  }
  m_bHoverStartTimer = false;
  if (m_pAnimation) RunAnimation(true, nullptr, nullptr);
}

void CJX_UniButton::HoverLeaveTick() {
  if (m_bAnimIdle) return;
  if (CursorInside()) return;
  m_bHoverAnimActive = false;
  if (m_hWnd) ::KillTimer(m_hWnd, JXB_TIMER_HOVERLEAVE);
  // This only begins the fade. The run's own timer goes on until AnimationTick sees the fade
  // finished and ends it.
  if (m_bAnimRunning && m_pAnimation) m_pAnimation->BeginFadeOut();
}
