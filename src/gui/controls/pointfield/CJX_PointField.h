// CJX_PointField: points in a two-dimensional value field that the user
// picks and drags with the mouse or a joystick. Each point has a picture of
// its own and up to five texts that an info box shows while it is pressed.
// Presses, drags, releases and repaints go to the listeners, the owner object
// and, as messages 1142 and 0x5400, to windows. Painting runs through a
// memory bitmap in fixed stages; in layered mode each stage is a layer of its
// own, composed with its opacity.
#pragma once

#include "gui/controls/base/CBaseCtrl.h"
#include "gui/controls/pointfield/CJX_PointFieldListener.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/layers/CJXDCLayer.h"

#include <memory>
#include <vector>

class CJX_DIB;

// Point flags.
constexpr BYTE JXPF_POINT_NOHIT = 0x2;
constexpr BYTE JXPF_POINT_MOUSEDRAG = 0x4;
constexpr BYTE JXPF_POINT_JOYDRAG = 0x8;

// Option bits.
constexpr DWORD JXPF_OPT_TALLINFO = 0x10;
constexpr DWORD JXPF_OPT_DBLCLKRESET = 0x40;
constexpr DWORD JXPF_OPT_KEEPX = 0x80;
constexpr DWORD JXPF_OPT_KEEPY = 0x100;
constexpr DWORD JXPF_OPT_CROSSHAIR = 0x400;
constexpr DWORD JXPF_OPT_NOMESSAGES = 0x800;
constexpr DWORD JXPF_OPT_LAYERED = 0x1000;

// Messages: to the top-level window (point index as unsigned 16-bit, or -1),
// and to the owner window (y in the high word, x in the low word; the index).
constexpr UINT JXPF_MSG_EVENT = 1142;
constexpr UINT JXPF_MSG_OWNER = 0x5400;
// The wheel step the dialog framework hands to the control under the mouse.
constexpr UINT JX_WM_WHEELSTEP = 0x04E0;
// The multimedia joystick messages of the first joystick.
constexpr UINT JXPF_MM_JOY1MOVE = 0x3A0;
constexpr UINT JXPF_MM_JOY1BUTTONDOWN = 0x3B5;
constexpr UINT JXPF_MM_JOY1BUTTONUP = 0x3B7;
// The joystick poll timer.
constexpr UINT_PTR JXPF_JOYSTICK_TIMER = 666;

struct JXPointFieldPoint {
  double x = 0.0;
  double y = 0.0;
  double defaultX = 0.0;
  double defaultY = 0.0;
  int picture = 1;  // 1-based into the pictures and hot spots
  int hidden = 0;
  int wheelCount = 0;
  char title[64] = {};
  char label1[64] = {};
  char label2[64] = {};
  char value1[64] = {};
  char value2[64] = {};
  BYTE highlight = 0;
  BYTE flags = JXPF_POINT_MOUSEDRAG;
  UINT priority = 1;  // never 0
  float depth = 0.0f;
  int tag = 0;
};

struct JXPointFieldAxis {
  double minimum = 0.0;
  double maximum = 100.0;
  int kind = 1;  // 1: linear, the only kind
  BYTE flag = 0;
};

// A joystick read by polling (the device of the platform's input library).
class IJXPointFieldJoystick {
 public:
  virtual ~IJXPointFieldJoystick() = default;
  // The three steps of a poll; each false ends it. Read answers lost input
  // with `lost`, after which the device is acquired and read again.
  virtual bool Poll() = 0;
  virtual bool Read(LONG* x, LONG* y, BYTE* button, bool* lost) = 0;
  virtual bool Acquire() = 0;
  virtual void Unacquire() {}
};

using JXPointFieldPaintCallback = void (*)(CWnd* ownerWindow, HDC dc);

class CJX_PointField : public CJXGUIAllocer<CBaseCtrl, 30>, public CJX_PointFieldListenerAccu {
  DECLARE_DYNAMIC(CJX_PointField)

 public:
  CJX_PointField(CWnd* pOwnerWindow = nullptr, JXPointFieldPaintCallback pPaint = nullptr,
                 CJX_PointFieldOwner* pOwner = nullptr);
  ~CJX_PointField() override;

  // Set-up. Pictures are owned; picture number n is element n - 1.
  int AddPoint(const JXPointFieldPoint& point);
  JXPointFieldPoint* GetPoint(int index);
  void RemoveAllPoints();
  int GetPointCount() const { return m_nPointCount; }
  // Fewer valid points than records: never more than the records.
  void SetPointCount(int count);
  int AddPicture(std::unique_ptr<CJX_DIB> picture, POINT hotSpot);
  void SetAxes(const JXPointFieldAxis& horizontal, const JXPointFieldAxis& vertical);
  void SetPlotRect(const RECT& rect);
  const RECT& GetPlotRect() const { return m_rcPlot; }
  void SetClientRect(const RECT& rect);
  void SetLayerRect(const RECT& rect) { m_rcLayer = rect; }
  void SetDragLimit(const RECT& rect) { m_rcDragLimit = rect; }
  void SetBackgroundColor(COLORREF colour) { m_crBackground = colour; }
  void SetCaptureRadius(int radius) { m_nCaptureRadius = radius; }
  void SetOptions(DWORD options) { m_dwOptions = options; }
  DWORD GetOptions() const { return m_dwOptions; }
  void SetInfoBox(bool on, COLORREF box, COLORREF text);
  void SetRightButton(bool on) { m_bRightButton = on ? 1 : 0; }
  void SetPointOpacity(int opacity) { m_nPointOpacity = opacity; }
  void SetStageOrder(const int order[5]);
  void SetStageOpacity(int stage, BYTE opacity);
  void SetReverseOrder(bool reverse) { m_bReverse = reverse ? 1 : 0; }
  // The region is owned from then on; null removes it.
  void SetClipRegion(HRGN region);
  CJX_DIB& GetBackgroundPicture();
  // Joystick: a device read on timer 666, or the ranges of the multimedia
  // joystick messages; either turns the joystick on.
  void SetJoystick(IJXPointFieldJoystick* device, UINT interval);
  void SetJoystickRanges(int xMin, int xMax, int yMin, int yMax);
  POINT GetJoystickPosition() const;
  int GetActivePoint() const { return m_nActive; }
  // The default caption texts for configuring ("IN:", "OUT:", "[apples]", "[pears]").
  const char* GetCaption(int i) const { return i >= 0 && i < 4 ? m_szCaptions[i] : ""; }

  // The conversions and hit test the handlers share.
  POINT ValueToPixel(double x, double y) const;
  JXPointFieldPosition PixelToValue(POINT p) const;
  void StorePointPosition(int index, const JXPointFieldPosition& position);
  JXPointFieldPosition ReadPointPosition(int index);
  int HitTest(POINT* position);
  bool CanMoveActivePoint(int index, const JXPointFieldPosition& position);

  // Index is a point, part 0 its x and 1 its y.
  void SetValue(float value, int index = 0, int part = 0) override;
  void SetNumericValue(double value, int index, int part);
  double GetNumericValue(int index, int part) const;
  using CBaseCtrl::GetNumericValue;

  // Stages without an owner object, for derived classes.
  virtual void PaintOverPoints(HDC) {}
  virtual void PaintBackLayer(HDC) {}
  virtual void PaintMiddleLayer(HDC) {}
  virtual bool CanMovePoint(int /*index*/, const JXPointFieldPosition& /*to*/) { return true; }
  virtual bool OnActivePointChanged(int /*index*/) { return true; }
  virtual bool DrawInfoBox(HDC dc);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnPaint();
  void OnLButtonDown(UINT flags, POINT p);
  void OnLButtonDblClk(UINT flags, POINT p);
  void OnLButtonUp(UINT flags, POINT p);
  void OnMouseMove(UINT flags, POINT p);
  void OnRButtonDown(UINT flags, POINT p);
  void OnCaptureChanged(HWND taker);
  void OnJoystickPoll();
  LRESULT OnWheelStep(WPARAM wParam);
  LRESULT OnJoystickMove(WPARAM wParam, LPARAM lParam);
  LRESULT OnJoystickButton(bool down);

  CJX_Sender Sender();
  static WPARAM Parameter(int index) { return index < 0 ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(index & 0xFFFF); }
  HWND TopLevel() const;
  void PostEvent(WPARAM parameter);
  void SendEvent(WPARAM parameter);
  void Track(int index, int x, int y, WPARAM parameter);
  void ClearHighlights();
  void Moved(int index);
  void MoveActive(int index, JXPointFieldPosition to);
  void JoystickPress(int x, int y);
  void JoystickRelease(int x, int y);
  void DrawPoints(HDC dc, bool layered);
  void DrawCrosshair(HDC dc);
  void Compose(HDC target);
  void Capture(int stage);
  void Clear();
  void MakeResources(HDC paintDc);
  void FreeResources();

  BYTE m_bLegacy = 0;
  char m_szCaptions[4][10] = {"IN:", "OUT:", "[apples]", "[pears]"};
  IJXPointFieldJoystick* m_pJoystick = nullptr;
  COLORREF m_crBackground = 0;
  BYTE m_bResources = 0;
  HDC m_hMemDC = nullptr;
  HBRUSH m_hBrush = nullptr;
  HPEN m_hPen = nullptr;
  HFONT m_hFont = nullptr;
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hOld[4] = {};
  int m_anStageOrder[5] = {1, 2, 4, 8, 16};
  CJXDCLayer m_Stages[5];
  BYTE m_abStageOpacity[5] = {255, 255, 255, 255, 255};
  CJXDCLayer m_Overlays[5];
  BYTE m_bOverlays = 0;
  RECT m_rcLayer = {0, 0, 0, 0};
  int m_nCaptureRadius = 100;
  int m_anJoyRange[4] = {0, 65535, 0, 65535};
  int m_anJoyRaw[2] = {0, 0};
  float m_afJoy[2] = {0, 0};
  float m_afJoyPrevious[2] = {0, 0};
  int m_nJoyButton = 0;
  BYTE m_bJoystick = 0;
  BYTE m_bJoyDragging = 0;
  BYTE m_bReverse = 0;
  CJX_PointFieldOwner* m_pOwner = nullptr;
  HRGN m_hClip = nullptr;
  RECT m_rcDragLimit = {0, 0, 0, 0};
  std::unique_ptr<CJX_DIB> m_pBackground;
  CWnd* m_pOwnerWindow = nullptr;
  JXPointFieldPaintCallback m_pPaint = nullptr;
  std::vector<JXPointFieldPoint> m_Points;
  RECT m_rcPlot = {0, 0, 0, 0};
  RECT m_rcClient = {0, 0, 0, 0};
  std::vector<std::unique_ptr<CJX_DIB>> m_Pictures;
  std::vector<POINT> m_HotSpots;
  int m_nPointCount = 0;
  int m_nActive = -1;
  JXPointFieldAxis m_AxisX;
  JXPointFieldAxis m_AxisY;
  DWORD m_dwOptions = 0;
  BYTE m_bInfoBox = 0;
  BYTE m_bRightButton = 0;
  COLORREF m_crInfoBox = 0xFFFFFF;
  COLORREF m_crInfoText = 0xFFFFFF;
  int m_nPointOpacity = -1;
};
