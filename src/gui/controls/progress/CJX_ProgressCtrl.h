// CJX_ProgressCtrl: the skinned progress bar of the dialogs. It offers the
// platform progress control's range, position and step on the skinned level
// meter, which does all the drawing: the position shows as the level of the
// meter's first channel against a scale as wide as the range. Windows that
// move their bar with the platform progress bar's messages (PBM_SETRANGE32,
// PBM_SETPOS, PBM_GETPOS, PBM_GETRANGE) move the skinned one the same way.
#pragma once

#include <memory>

#include "gui/controls/meter/CJX_PeakMeterCtrl.h"

class CJXControlTemplateCacheEntry;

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
  // The range as last asked, which PBM_GETRANGE answers: the stored one
  // keeps an empty range one step long.
  int m_nAskedLower = 0;
  int m_nAskedUpper = 100;
};

// How the skin's bar laid over a plain one takes its height, in the middle of
// the plain bar's place (the skin's pictures keep their own height).
enum class SkinBarHeight {
  kPictures,   // the height of its background picture, when it has one
  kPlacement,  // the height the skin places it at, when lower than the place
};

// The skin's progress bar ("JXGUIProgressBar" of `templates`) laid over the
// plain bar `place`, made as the child `id` of `parent`. A plain bar with
// that same id gives it up to the skin's one. Once the skin's bar stands the
// plain one is hidden; without a skin bar, or when it cannot be made, the
// plain bar stays as it was and the answer is null.
std::unique_ptr<CJX_ProgressCtrl> MakeSkinProgressBar(CWnd* parent, HWND place, int id,
                                                      CJXControlTemplateCacheEntry* templates, SkinBarHeight height);
