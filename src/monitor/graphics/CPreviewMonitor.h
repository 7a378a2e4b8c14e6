// A child window of a dialog that shows video through a video mode of its
// own: an owner on the program's owner stack from its construction on, it
// builds its parameters from its client rectangle, makes its mode once the
// window exists (by a posted message unless told otherwise), keeps the
// mode's output in step when it moves, is resized or shows again, paints
// black while it has no mode and hands the mouse on to its parent.
#pragma once

#include "monitor/videomode/CJxVideoModeOwner.h"
#include "platform/mfc/Wnd.h"

// The monitor makes its mode (posted after creation), and repaints 600 ms
// after a new mode.
constexpr UINT WM_PREVIEW_MONITOR_CREATE_MODE = 0x914;
constexpr UINT WM_PREVIEW_MONITOR_REPAINT_LATER = 0x915;
constexpr UINT_PTR kPreviewMonitorRepaintTimer = 34394;

class CPreviewMonitor : public CWnd, public CJxVideoModeOwner {
 public:
  CPreviewMonitor();
  ~CPreviewMonitor() override;
  CPreviewMonitor(const CPreviewMonitor&) = delete;
  CPreviewMonitor& operator=(const CPreviewMonitor&) = delete;

  HRESULT CreateVideoMode(LONG kind) override;
  HRESULT SendCommand8() override;
  HRESULT GetVideoModeParams(VideoModeParams* params, VideoModeCreationData* creation, LONG kind) override;
  IJxVideoMode** GetVideoModeSlot() override;
  int GetOwnerKind() override { return 2; }
  // Repaints through the mode (command 3); without one the client area is
  // black. True when the mode repainted itself.
  virtual bool PaintMonitor(HDC dc);
  // 0: make the mode by a posted message once the window exists (default);
  // 1: at once; anything else: never by itself.
  void SetCreationMode(int32_t mode) { m_nCreationMode = mode; }
  IJxVideoMode* PeekVideoMode() const { return m_pVideoMode; }

 protected:
  // For a monitor whose owner puts it on the stack when its mode is due
  // (the main monitor's picture window).
  struct NotActivated {};
  explicit CPreviewMonitor(NotActivated) {}
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void CreationStep();
  void OnMove();
  // Shown again: the mode's renderer draws in the monitor, not where it was
  // parked while the monitor was hidden.
  void TakeBackVideoWindow();
  void ForwardMouse(UINT message, WPARAM wParam, LPARAM lParam);
  IJxVideoMode* m_pVideoMode = nullptr;
  int32_t m_nCreationMode = 0;
  RECT m_rcWindow{0, 0, 0, 0};
};
