// The window in which the recorder shows a picture through a video output
// mode: a preview monitor that may own a mode only while the recorder plays
// a movie, timeshifts or shows digital television, crops its picture by the
// recorder's stretch setting and stays below the recorder's bars.
#pragma once

#include "monitor/graphics/CPreviewMonitor.h"

class CRecorder;

class CRecorderPreviewMonitor : public CPreviewMonitor {
 public:
  CRecorderPreviewMonitor() = default;

  HRESULT CreateVideoMode(LONG kind) override;
  HRESULT ReleaseVideoMode() override;
  HRESULT ApplyWindowParams() override;
  HRESULT GetVideoModeParams(VideoModeParams* params, VideoModeCreationData* creation, LONG kind) override;
  // The monitor's own mode in states 2, 4, 5 and 6; none in the others (the
  // device's live picture comes without a mode of the monitor).
  IJxVideoMode** GetVideoModeSlot() override;
  bool PaintMonitor(HDC dc) override;
  // The recorder the monitor is a child of, else null.
  CRecorder* Recorder() const;

 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // The monitor may hold a mode (states 2, 4, 5 and 6).
  static bool MayOwnMode();
  void KeepAtBottom();
};
