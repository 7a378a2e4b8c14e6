// CJX_ProgressCtrl: the skinned progress bar of the dialogs. It offers the
// platform progress control's range, position and step on the skinned level
// meter, which does all the drawing: the position shows as the level of the
// meter's first channel against a scale as wide as the range.
#pragma once

#include "gui/controls/meter/CJX_PeakMeterCtrl.h"

class CJX_ProgressCtrl : public CJX_PeakMeterCtrl {
 public:
  CJX_ProgressCtrl() = default;

  // The 16-bit form sign-extends its arguments. An upper bound not above the
  // lower one is stored as lower + 1; the meter's scale is the arguments'
  // difference all the same. The position is not brought into the new range
  // here: the next SetPos or StepIt does that.
  BOOL SetRange(short nLower, short nUpper);
  void SetRange32(int nLower, int nUpper);
  void GetRange(int& nLower, int& nUpper) const;
  int GetPos() const { return m_nPos; }
  // Clamps into the bounds, repaints at once, returns the previous position.
  int SetPos(int nPos);
  int SetStep(int nStep);
  int GetStep() const { return m_nStep; }
  // Adds the step only when the result stays within the bounds (no wrap and
  // no clamping); repaints at once in any case; returns the previous position.
  int StepIt();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ApplyRange(int lower, int upper);
  // Invalidated with erasing and updated now, so that progress shows while
  // the calling thread keeps working.
  void RepaintNow();

  int m_nStep = 10;
  int m_nLower = 0;
  int m_nUpper = 0;
  int m_nPos = 0;
  int m_nOffset = 0;
};
