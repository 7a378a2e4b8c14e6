// CJX_Fader: the skinned slider. It holds an integer value in a range, draws
// a track and a thumb from skin pictures (or in plain colours), lets the user
// drag the thumb, page-step beside it, step with the wheel and toggle the
// default value with a double click, and reports every change to its parent
// (WM_HSCROLL / WM_VSCROLL) and to its listeners (CJX_FaderListener).
// A jog fader stretches its thumb in a layered window when grabbed at an edge
// and then moves the value at a speed that grows with the stretch.
#pragma once

#include "gui/controls/base/CBaseCtrl.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/controls/fader/CJX_FaderListener.h"
#include "gui/controls/fader/FaderFlags.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/layers/SkinBlitParams.h"
#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/layout/CJX_LayeredWindow.h"
#include "platform/mfc/GdiObjects.h"

#include <memory>

class CJXHighPerformanceTimer;

// Picture slots of the fader.
enum JXFaderPictureType {
  JXF_PIC_BACKGROUND = 0,
  JXF_PIC_BACKGROUND_DEFAULT = 1,
  JXF_PIC_THUMB = 2,
  JXF_PIC_THUMB_DEFAULT = 3,
  JXF_PIC_THUMB_BLINK = 4,
  JXF_PIC_THUMB_DISABLED = 5,
  JXF_PIC_COUNT = 6
};

class CJX_Fader : public CJXGUIAllocer<CBaseCtrl, 18>,
                  public CJX_FaderListenerAccu,
                  public CJX_LayeredWindowListener {
  DECLARE_DYNAMIC(CJX_Fader)

 public:
  CJX_Fader();
  ~CJX_Fader() override;

  // ---- configuration
  void Initialize(int controlId, int maximum, int defaultValue, int value, CWnd* parent, uint32_t flags,
                  uint32_t extendedFlags = JXF_DEFAULT_XFLAGS);
  void SetFlags(uint32_t flags, uint32_t extendedFlags);
  uint32_t GetFlags() const { return m_dwFlags; }
  void SetRange(int minimum, int maximum, int defaultValue);
  void SetRangeEx(int minimum, int maximum, int defaultValue, int rememberedValue);
  bool SetRangeOnly(int minimum, int maximum);
  bool SetDefaultValue(int value);
  // respectDragging: ignored while the user drags; notify: the parent and the
  // listeners hear of it (SB_THUMBPOSITION).
  void SetValue(int value, bool respectDragging, bool notify);
  void SetValueEx(int value, bool notify, bool force);
  int GetValue() const;
  int GetRawValue() const { return m_nValue; }
  int GetMinimum() const { return m_nMinimum; }
  int GetMaximum() const { return m_nMaximum; }
  int GetDefaultValue() const { return m_nDefaultValue; }
  int GetRememberedValue() const { return m_nRememberedValue; }
  int SetPageSize(int size);
  int GetPageSize() const { return m_nPageSize; }
  COLORREF SetColor(int index, COLORREF color);
  bool SetPicture(int type, const CJX_DIB* source, const RECT* part);
  bool LoadPictureFromResource(int type, const char* resourceName);
  const CJX_DIB* GetPicture(int type) const;
  void SetTrackGeneric(const RECT* borders, int genericMode);
  void SetBlitParams(const JXSkinBlitParams* params, bool thumb);
  const JXSkinBlitParams& GetBlitParams(bool thumb) const { return thumb ? m_ThumbParams : m_TrackParams; }
  void SetThumbSize(int width, int height);
  void GetThumbSize(int* width, int* height) const;
  void SetThumbSizePercent(float percent);
  float GetThumbSizePercent() const { return m_fThumbSizePercent; }
  void SetThumbMargins(int left, int top, int right, int bottom);
  void EnableInput(bool enable, bool redraw);
  bool IsInputEnabled() const { return !m_bInputDisabled; }
  CSize GetClientSize() const;
  // Jog faders: cap insets (left, top, right, bottom) and maximum speed, each
  // optional; false for other faders.
  bool PrepareJog(const RECT* capInsets = nullptr, const double* maximumSpeed = nullptr);
  // Applies the option word of a fader template; false when the dialog or the
  // record is missing or subclassing / creation fails.
  bool ApplyControlTemplate(CWnd* dialog, int controlId, const CJXFaderTemplate* record);

  // Settings the owners of a fader make in code.
  void SetCurve(int mode, float exponent);
  void EnableSnap(bool enable, int step, int distance);
  void SetThumbFrame(bool enable, int penStyle, int width, COLORREF color);
  void SetBlink(bool blink, unsigned intervalMs = 500);
  void ShowThumb(bool visible);

  // ---- state, for the owner and for tests
  bool IsDragging() const { return m_bDragging; }
  bool IsJogging() const;
  int GetThumbPixel() const { return m_nThumbPixel; }
  int GetTrackStartPixel() const { return m_nTrackStart; }
  int GetTrackEndPixel() const { return m_nTrackEnd; }
  int GetDefaultPixel() const { return m_nDefaultPixel; }
  CRect GetThumbRect() const { return m_rcThumb; }
  int GetPendingValue() const { return m_nPendingValue; }
  CJX_LayeredWindow* GetJogWindow() const;
  int GetControlId() const { return m_nControlId; }
  // Recomputes track range, thumb pixel, default pixel and thumb rectangle.
  void RecalcGeometry();
  int ValueToPixel(int value) const;

  // Jog speed in value units per second for a displacement of d pixels,
  // scale h (units per pixel), track length l and maximum speed g.
  static double JogSpeed(int displacement, double scale, int trackLength, double maximumSpeed);

  // ---- identification overrides
  void SetValue(float value, int index = 0, int part = 0) override;
  double GetNumericValue() override;

  // The fader's own slot: stores the value (and the jog position).
  virtual void SetValueInternal(int value);

  // The jog window's paint.
  void OnLayeredWindowPaint(CJX_Sender* sender, CDC* dc, const RECT& rect) override;

  // Handlers (message map).
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* pDC);
  void OnSize(UINT nType, int cx, int cy);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnTimer(UINT_PTR nIDEvent);
  void OnCaptureChanged(CWnd* pWnd);
  void OnEnable(BOOL bEnable);
  void OnDestroy();
  LRESULT OnNcHitTest(CPoint point);
  LRESULT OnForwardedWheel(WPARAM wParam, LPARAM lParam);
  LRESULT OnTbGetPos(WPARAM wParam, LPARAM lParam);
  LRESULT OnTbGetRangeMin(WPARAM wParam, LPARAM lParam);
  LRESULT OnTbGetRangeMax(WPARAM wParam, LPARAM lParam);
  LRESULT OnTbSetPos(WPARAM wParam, LPARAM lParam);
  LRESULT OnTbSetRange(WPARAM wParam, LPARAM lParam);
  LRESULT OnTbSetPageSize(WPARAM wParam, LPARAM lParam);
  LRESULT OnTbGetPageSize(WPARAM wParam, LPARAM lParam);

 protected:
  struct JogState;

  bool IsHorizontal() const { return (m_dwFlags & JXF_HORIZONTAL) != 0; }
  bool IsBarOrLevel() const { return (m_dwFlags & (JXF_SMALLCONTROL | JXF_SMART_CONTROL)) != 0; }
  bool HitThumb(CPoint point) const;
  int DragTo(UINT flags, int x, int y);
  void PageStep(int x, int y);
  void StepValue(int delta);
  void Notify(int code);
  void InertStep();
  int Snap(int value) const;
  bool GeneratePicture(CJX_DIB* target, const CJX_DIB* source, const RECT& part);
  void RescalePicturesToClient();
  void DrawContent(CDC* dc);
  void DrawTrack(CDC* dc);
  void DrawBar(CDC* dc);
  void DrawThumb(CDC* dc);
  void DrawThumbPicture(CDC* dc, const CJX_DIB* picture, bool transparent);
  void DrawThumbFrame(CDC* dc);
  void CaptureParentBackground();
  void JogTick();
  void PlaceJogWindow();
  void EndJog();
  void RedrawNow();
  CJX_DIB* EnsurePicture(int type);

  // ---- fields
  CWnd* m_pParent = nullptr;
  int m_nControlId = 0;
  uint32_t m_dwFlags = JXF_HORIZONTAL;
  uint32_t m_dwExtendedFlags = JXF_DEFAULT_XFLAGS;
  bool m_bHorizontal = true;
  bool m_bGadget = false;
  bool m_bJog = false;
  bool m_bInputDisabled = false;
  bool m_bSizeFromBitmap = false;
  bool m_bSynchronousDrawing = false;
  bool m_bWindowsBackground = false;
  bool m_bScanBackground = false;
  bool m_bSmartControl = false;

  bool m_bDragging = false;
  bool m_bBackgroundCacheValid = false;
  bool m_bSnapEnabled = false;
  bool m_bThumbVisible = true;
  bool m_bBlinkState = false;
  int m_nPendingValue = 0;
  bool m_bThumbFrame = false;
  int m_nThumbFramePenStyle = PS_SOLID;
  int m_nThumbFrameWidth = 1;
  COLORREF m_crThumbFrame = 0;
  bool m_bThumbHidden = false;

  std::unique_ptr<JogState> m_pJog;

  int m_nLastMouseX = 0;
  int m_nLastMouseY = 0;
  double m_dDragPosition = 0.0;

  int m_nValue = 0;
  int m_nMaximum = 100;
  int m_nMinimum = 0;
  int m_nDefaultValue = 0;
  int m_nRememberedValue = 0;

  int m_nThumbPixel = 0;
  int m_nTrackEnd = 0;
  int m_nTrackStart = 0;
  int m_nDefaultPixel = 0;

  int m_nSnapStep = 0;
  int m_nSnapDistance = 0;

  int16_t m_nCurveMode = 0;
  float m_fCurveExponent = 1.0f;

  CRect m_rcClient;
  CRect m_rcThumb;
  CRect m_rcThumbMargins;
  int m_nThumbHeight = 0;
  int m_nThumbWidth = 0;
  int m_nPageSize = 0;
  float m_fThumbSizePercent = -1.0f;

  CBitmap m_BackgroundCache;

  std::unique_ptr<CJX_DIB> m_pPictures[JXF_PIC_COUNT];
  std::unique_ptr<CJX_DIB> m_pUnscaled[JXF_PIC_COUNT];
  COLORREF m_crColors[5] = {0x00800D0D, 0x00323232, 0x00323232, 0x000D0DF0, 0x00BEBEBE};
  RECT m_rcParts[JXF_PIC_COUNT] = {};
  JXSkinBlitParams m_TrackParams;
  JXSkinBlitParams m_ThumbParams;

  DECLARE_MESSAGE_MAP()
};
