// CZovKnob: a round knob for an integer value from 0 to a maximum, showing a
// knob picture with a pointer line or one frame of a film strip of knob
// pictures. Dragging turns it, clicks beside the centre step it, the wheel
// message of the skinned dialogs (1248) steps it and a double click resets it;
// each change reaches the notify window as message 1247.
#pragma once

#include "platform/mfc/Controls.h"

#include <memory>

class CDIB;

constexpr UINT VQ_MSG_KNOB_VALUE = 1247;

// Knob flags.
constexpr DWORD ZOVKNOB_TRANSPARENT = 0x1;
constexpr DWORD ZOVKNOB_FULL_CIRCLE = 0x2;
constexpr DWORD ZOVKNOB_REDRAW_NOW = 0x4;
constexpr DWORD ZOVKNOB_ANGLE_DRAG = 0x10;
constexpr DWORD ZOVKNOB_SHORT_POINTER = 0x20;
constexpr DWORD ZOVKNOB_SHORTER_POINTER = 0x40;
constexpr DWORD ZOVKNOB_WHEEL_GRID = 0x100;
constexpr DWORD ZOVKNOB_FILM_STRIP = 0x200;

// Where an offset from a knob's centre points, as a fraction of the knob's
// travel: atan2(dx, -dy) / 2π + 0.5 for a full circle, atan2(dx, -dy) × 3 / 5π
// + 0.5 for 300 degrees (then outside 0..1 in the gap); 0 for no offset.
double KnobAngleFraction(double dx, double dy, bool fullCircle);

class CZovKnob : public CStatic {
  DECLARE_DYNAMIC(CZovKnob)

 public:
  CZovKnob();
  ~CZovKnob() override;

  virtual bool InitFromFile(int commandId, int maximum, int defaultValue, const char* pictureName, int value,
                            CWnd* notify, DWORD flags, int columns, int rows);
  virtual void InitWithImage(int commandId, int maximum, int defaultValue, const CDIB* source, int value,
                             CWnd* notify, DWORD flags, int left, int top, int right, int bottom);
  virtual void Init(int commandId, int maximum, int defaultValue, COLORREF colourKey, int value, CWnd* notify,
                    DWORD flags);

  void StepBy(int delta);
  int GetValue() const { return m_nValue; }
  int GetPreviousValue() const { return m_nPrevious; }
  // The pointer line's far end (client coordinates) for the value.
  POINT PointerEnd(int value) const;
  int FrameOf(int value) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Store(int commandId, int maximum, int defaultValue, int value, CWnd* notify, DWORD flags);
  int ClientSide() const;
  void Changed(bool redrawNow);
  void OnPaint();
  void OnLButtonDown(POINT p);
  void OnMouseMove(UINT keys, POINT p);
  void OnLButtonDblClk(UINT keys, POINT p);
  LRESULT OnWheelStep(WPARAM wParam);

  int m_nCommandId = 0;
  short m_nMaximum = 0, m_nValue = 0, m_nDefault = 0;
  int m_nPrevious = 0;
  COLORREF m_crKey = 0;
  HWND m_hNotify = nullptr;
  bool m_bTransparent = false, m_bFullCircle = false;
  DWORD m_dwFlags = 0;
  bool m_bFilmStrip = false;
  int m_nFrames = 0, m_nColumns = 0, m_nRows = 0;
  int m_nDragState = 0;
  std::unique_ptr<CDIB> m_pKnob, m_pStrip;
  COLORREF m_crPointer = RGB(255, 255, 255), m_crPointerDefault = RGB(160, 160, 160);
};
