#include "gui/controls/progress/CJX_ProgressCtrl.h"

#include <cstdlib>

BOOL CJX_ProgressCtrl::SetRange(short nLower, short nUpper) {
  ApplyRange(nLower, nUpper);
  return TRUE;
}

void CJX_ProgressCtrl::SetRange32(int nLower, int nUpper) { ApplyRange(nLower, nUpper); }

void CJX_ProgressCtrl::ApplyRange(int lower, int upper) {
  m_nLower = lower;
  m_nUpper = upper > lower ? upper : lower + 1;
  m_nOffset = m_nLower;
  SetScale(static_cast<float>(static_cast<long long>(upper) - lower));
  RepaintNow();
}

void CJX_ProgressCtrl::GetRange(int& nLower, int& nUpper) const {
  nLower = m_nLower;
  nUpper = m_nUpper;
}

int CJX_ProgressCtrl::SetPos(int nPos) {
  const int previous = m_nPos;
  if (nPos < m_nLower)
    m_nPos = m_nLower;
  else if (nPos > m_nUpper)
    m_nPos = m_nUpper;
  else
    m_nPos = nPos;
  RepaintNow();
  return previous;
}

int CJX_ProgressCtrl::SetStep(int nStep) {
  const int previous = m_nStep;
  m_nStep = nStep;
  return previous;
}

int CJX_ProgressCtrl::StepIt() {
  const int previous = m_nPos;
  const long long next = static_cast<long long>(m_nPos) + m_nStep;
  if (next >= m_nLower && next <= m_nUpper) m_nPos = static_cast<int>(next);
  RepaintNow();
  return previous;
}

void CJX_ProgressCtrl::RepaintNow() {
  if (!m_hWnd) return;
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  ::UpdateWindow(m_hWnd);
}

LRESULT CJX_ProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT)
    SetChannelLevel(static_cast<float>(static_cast<long long>(m_nPos) - m_nOffset), FALSE, 0, FALSE);
  return CJX_PeakMeterCtrl::WindowProc(message, wParam, lParam);
}
