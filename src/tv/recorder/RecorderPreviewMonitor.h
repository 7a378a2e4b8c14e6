// The window in which the recorder shows a picture through a video output
// mode: a preview monitor that may own a mode only while the recorder plays
// a movie, timeshifts or shows digital television, crops its picture by the
// recorder's stretch setting and stays below the recorder's bars. While the
// device shows or records its live analog picture, the mode that counts is
// the capture controller's.
#pragma once

#include "monitor/graphics/CPreviewMonitor.h"

class CRecorder;
struct IJxVideoMode;
struct IVideoWindow;

// The video window of a mode's renderer (a new reference), null for a mode
// that renders into none.
IVideoWindow* CaptureModeVideoWindow(IJxVideoMode* mode);
// Takes a mode's renderer out of whatever window it draws into, so that
// the window never paints a renderer on its way out with its graph. Safe
// on any thread.
void DetachCaptureModeWindow(IJxVideoMode* mode);

class CRecorderPreviewMonitor : public CPreviewMonitor {
 public:
  CRecorderPreviewMonitor() = default;

  HRESULT CreateVideoMode(LONG kind) override;
  HRESULT ReleaseVideoMode() override;
  HRESULT ApplyWindowParams() override;
  HRESULT GetVideoModeParams(VideoModeParams* params, VideoModeCreationData* creation, LONG kind) override;
  // The capture controller's mode holder in states 1 and 3, the monitor's
  // own in states 2, 4, 5 and 6, none in the others.
  IJxVideoMode** GetVideoModeSlot() override;
  // The holder of the recorder's capture controller (null without a device
  // or a controller that keeps none) and the monitor's own.
  IJxVideoMode** CaptureModeSlot() const;
  IJxVideoMode** OwnModeSlot() { return CPreviewMonitor::GetVideoModeSlot(); }
  bool PaintMonitor(HDC dc) override;
  // The capture controller's renderer draws the live analog picture into
  // this window (its whole client area, visible) while on; off takes it
  // out of the window again. True when the renderer draws here afterwards.
  // Window thread only.
  bool ShowCaptureMode(bool on);
  // The recorder the monitor is a child of, else null.
  CRecorder* Recorder() const;

 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The monitor may hold a mode (states 2, 4, 5 and 6).
  static bool MayOwnMode();
  // The capture controller's current mode is an overlay mode of the
  // capture (kind 4, usage 1).
  bool CaptureModeIsOverlay(VideoModeParams* params) const;
  // Its renderer's first input pin takes the video port's stream.
  bool CaptureModeTakesVideoPort() const;
  void KeepAtBottom();
};
