// The drawn transport controls: the shuttle knob, dragged left or right to
// wind at a speed that grows with the distance and springing back when let
// go, and the jog wheel, dragged or turned with the mouse wheel to move the
// position by frames. Both show a picture band that slides with the value;
// the jog wheel bends it round a cylinder. Beside them the wrappers of the
// transport window's controls and the fader whose thumb is easy to grab.
#pragma once

#include <memory>
#include <string>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/legacy/QUIVR/VQ_Fader.h"
#include "platform/mfc/Controls.h"

class CDIB;
class CTransportShuttleButtons;

// WM_COMMAND notification codes of a band control.
constexpr UINT SHUTTLE_NOTIFY_PRESSED = 0x1501;
constexpr UINT SHUTTLE_NOTIFY_RELEASED = 0x1502;
constexpr UINT SHUTTLE_NOTIFY_MOVED = 0x1503;

class CShuttleControl : public CButton {
 public:
  CShuttleControl();
  ~CShuttleControl() override;

  void SetBandBitmap(const char* file, bool cylinder);
  void SetBackgroundInfo(const RECT& inner, const RECT& outer, const CDIB* background);
  BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetValue(double v);
  double GetValue() const { return value; }
  void Redraw();

  virtual double GetDragSensitivity(UINT mouseFlags);
  virtual void LoadBand();
  virtual CWnd* GetNotifyTarget();

  // The band's pixels for a band area of width × height at the current value
  // (24 bits, rows from the top); empty without a band or with width 1 or less.
  bool RenderBand(int width, int height, CJX_DIB* out) const;
  bool HasBand() const { return !band.IsEmpty(); }

 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Notify(UINT code);
  void Draw(CDC* dc);

  std::string bandFile = "Bitmaps\\newtrako\\shuttle-band.jpg";
  bool cylinder = true;
  POINT lastMouse{};
  double previousValue = 0;
  double value = 0;
  CJX_DIB band;
  std::unique_ptr<CJX_DIB> backgroundCut;
  RECT outerRect{};
  RECT innerRect{};
};

// The knob and the wheel drive the program's shuttle (tests give their own).
class CDururShuttleControl : public CShuttleControl {
 public:
  CTransportShuttleButtons* shuttle;
  CDururShuttleControl();
  // The knob's speed for its value: 10^|v| - 1 with the sign of v, quantised,
  // v limited to -2..2; ten times that with Shift.
  static double SpeedOfValue(double value, bool shift);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ApplySpeed();
};

class CDururJogControl : public CShuttleControl {
 public:
  CTransportShuttleButtons* shuttle;
  CDururJogControl();
  double GetDragSensitivity(UINT mouseFlags) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Seconds of a jog value: one unit is 15 frames of the shuttled movie.
  double SecondsOf(double jog);
  bool Begin();
  void End();
};

// Marks a window whose command state follows the play position.
class IControlIsPlayPositionDependant {
 public:
  virtual ~IControlIsPlayPositionDependant() = default;
};

template <class T>
class CControlIsPlayPositionDependant : public T, public IControlIsPlayPositionDependant {};

// Deletes itself after its window is gone; its notifications come to itself.
template <class T>
class CAutoDeleteControl : public T {
 public:
  CWnd* GetNotifyTarget() { return this; }

 protected:
  void PostNcDestroy() override {
    T::PostNcDestroy();
    delete this;
  }
};
template <class T>
  requires std::is_base_of_v<CShuttleControl, T>
class CAutoDeleteControl<T> : public T {
 public:
  CWnd* GetNotifyTarget() override { return this; }

 protected:
  void PostNcDestroy() override {
    T::PostNcDestroy();
    delete this;
  }
};

// A fader whose horizontal thumb is grabbed 3 pixels beside it as well, at
// any height.
class CMyBigClickAreaThumbFader : public VQ_Fader {
 public:
  int HitTest(int x, int y) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The window is one of the band controls.
bool IsShuttleControlWindow(HWND window);
