// Skinned sliders of the skin-file system, painted wholly from the dialog's
// state pictures. CSkinMiddleDiffSlider: a linear slider whose neutral value
// is the middle of its range; its thumb is cut from the pictures and drawn
// between two skin rectangles, from another picture when it stands exactly in
// the middle; a double click puts it back there. CSkinRotateSlider: a rotary
// knob whose range runs once round from six o'clock through twelve o'clock
// (the middle), clockwise; it shows a lit sector from twelve o'clock to the
// value and a pointer turned to the value, and is dragged round its centre.
// Both report to their parent as track bar scroll messages.
#pragma once

#include "gui/legacy/skinfile/CSkinBaseFunctionality.h"
#include "platform/mfc/SliderCtrl.h"

class CDIB;

class CSkinSlider : public CSkin_BaseFunctionality<CSliderCtrl> {
 public:
  explicit CSkinSlider(const char* name = "") : CSkin_BaseFunctionality<CSliderCtrl>(name) {}
};

class CSkinMiddleDiffSlider : public CSkinSlider {
 public:
  explicit CSkinMiddleDiffSlider(const char* name = "") : CSkinSlider(name) {}
  void InitSkin() override;
  // (minimum + maximum) / 2.
  virtual int GetMiddlePos();
  // The disabled picture in the middle, else the on picture.
  virtual CDIB* GetThumbBitmap();
  // Where the thumb stands now, in client coordinates.
  CRect GetSkinThumbRect();

  BYTE m_bResetOnDblClk = 0;
  DWORD m_nLastClickTime = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint();
  void ResetToMiddle();
};

class CSkinRotateSlider : public CSkin_BaseFunctionality<CSliderCtrl> {
 public:
  explicit CSkinRotateSlider(const char* name = "") : CSkin_BaseFunctionality<CSliderCtrl>(name) {}
  void InitSkin() override;
  virtual int GetMiddlePos();
  // -1 .. 1 over the range; 0 for an empty range.
  virtual double GetNormalizedPos();
  // The range position for the direction of a point from the knob's centre.
  virtual int PointToPos(int x, int y, TSkinCoords space);

  BYTE m_bResetOnDblClk = 0;
  DWORD m_nLastClickTime = 0;
  BYTE m_bDragging = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint();
  void ResetToMiddle();
  void Report(int code, int pos);
};

// The sector mask of the knob: a black 24-bit picture w × h, white over the
// sector swept from twelve o'clock to n (-1 .. 1, clockwise for n > 0).
void MakeRotarySectorMask(CDIB& mask, int w, int h, double n);
// Turns the rectangle of the source by angle (radians, clockwise) about its
// centre into a black 24-bit picture of the rectangle's size.
void TurnDibPart(CDIB& target, const CDIB& source, const RECT& part, double angle);
