/*
 * Keeps a horizontal strip of equally wide frames and shows one of them at the place the host
 * names. Start asks the host for a timer, NextFrame advances the index on each tick and requests a
 * redraw, and the picture itself changes when the host next calls Draw.
 */
#include "gui/controls/button/CJXAnimatedIcon.h"

#include "gui/controls/button/CJXAnimatedIconControl.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/layers/SkinBlitParams.h"

CJXAnimatedIcon::CJXAnimatedIcon(IJXAnimatedIconControl* pHost) : m_pHost(pHost) {}

CJXAnimatedIcon::~CJXAnimatedIcon() { delete m_pStrip; }

// Copies the given part of the source into a strip owned here. If the copy fails the strip is
// gone, and Draw does nothing until a later call succeeds.
int CJXAnimatedIcon::SetFrames(const CJX_DIB* pSource, const RECT* pRect, uint32_t nCount) {
  if (!pSource || !pRect || nCount == 0) return 0;
  if (m_pStrip)
    m_pStrip->Free();
  else
    m_pStrip = new CJX_DIB;
  if (!m_pStrip->CreateFromRect(pSource, pRect)) {
    delete m_pStrip;
    m_pStrip = nullptr;
    return 0;
  }
  m_nFrameCount = nCount;
  return 1;
}

RECT CJXAnimatedIcon::SetMargins(const RECT& margins) {
  RECT previous = m_rcMargins;
  m_rcMargins = margins;
  return previous;
}

uint32_t CJXAnimatedIcon::SetFrame(uint32_t nIndex) {
  uint32_t previous = m_nFrame;
  m_nFrame = nIndex;
  return previous;
}

void CJXAnimatedIcon::Draw(CDC* pDC) {
  if (!m_pHost || !m_pStrip || m_pStrip->IsEmpty() || m_nFrameCount == 0 || m_nFrame >= m_nFrameCount) return;
  RECT dest{0, 0, 0, 0};
  if (!m_pHost->GetIconRect(&dest)) dest = RECT{0, 0, 0, 0};
  // Integer division: a strip 100 wide with 3 frames gives frames of 33 at 0, 33 and 66, and the
  // last column is never shown.
  const uint32_t frameWidth = static_cast<uint32_t>(m_pStrip->GetWidth()) / m_nFrameCount;
  const int sx = static_cast<int>(frameWidth * m_nFrame);
  const int height = m_pStrip->GetHeight();
  if (m_pStrip->GetBitCount() == 24) {
    // Source rows of DrawTransparentSection count in memory order: the
    // strip's top line is the last memory row of a bottom-up picture.
    m_pStrip->DrawTransparentSection(pDC, dest.left, dest.top, sx, 0, static_cast<int>(frameWidth), height,
                                     JXDIB_KEY_MAGENTA);
  } else {
    m_pStrip->DrawSection(pDC, dest.left, dest.top, static_cast<int>(frameWidth), height, sx, 0);
  }
}

int CJXAnimatedIcon::SetLoop(const JXIconLoop& loop) {
  // Frames must be set first, because with a count of 0 every loop is refused.
  if (loop.nFirst > loop.nLast || loop.nFirst >= m_nFrameCount || loop.nLast >= m_nFrameCount) return 0;
  m_loop = loop;
  return 1;
}

UINT_PTR CJXAnimatedIcon::Start() {
  if (!m_pHost) return 0;
  // A running animation keeps its frame and pass count.
  if (m_nTimerId != 0) return m_nTimerId;
  m_nCycle = 0;
  SetFrame(m_loop.nFirst);
  m_nTimerId = m_pHost->StartTimer(kTimerId, m_loop.nInterval);
  return m_nTimerId;
}

void CJXAnimatedIcon::Stop(bool bBackToFirst) {
  if (!m_pHost) return;
  if (m_nTimerId != 0) {
    m_pHost->StopTimer(m_nTimerId);
    m_nTimerId = 0;
  }
  if (bBackToFirst) {
    m_nFrame = m_loop.nFirst;
    m_pHost->RedrawIcon();
  }
}

void CJXAnimatedIcon::NextFrame() {
  uint32_t next = m_nFrame + 1;
  // With frames 0 to 3 and 2 cycles, the fourth tick wraps to 0 and the eighth stops with frame 3
  // still showing. In other modes the index keeps climbing, and Draw shows nothing once it reaches
  // the frame count.
  if (m_loop.nMode == 0 && next > m_loop.nLast) {
    ++m_nCycle;
    if (m_loop.nCycles != 0 && m_nCycle == m_loop.nCycles) {
      Stop(false);
      return;
    }
    next = m_loop.nFirst;
  }
  m_nFrame = next;
  if (m_pHost) m_pHost->RedrawIcon();
}
