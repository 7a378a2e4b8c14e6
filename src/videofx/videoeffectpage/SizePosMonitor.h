// The monitor of the size and position dialog: the movie's frame at the
// dialog's time with a four-corner tracker over the object's picture. The
// user drags the picture's corners, sides or the whole picture, draws a new
// crop rectangle in the set-crop mode, or clicks beside the picture to take
// the object under the click. What a drag means is the dialog's business:
// the monitor asks it for the quad, hands it every move and shows the quad
// it answers.
#pragma once

#include <cstdint>

#include "gui/legacy/tracker/CQuadrangleTracker.h"
#include "videofx/videocleaningdlg/VideoCleaningDlg.h"
#include "videofx/videoeffectpage/SizePos.h"

class CDlgVideoSizePosition;

// The tracker with the monitor's larger handles.
class CSizePosTracker : public CQuadrangleTracker {
 public:
  using CQuadrangleTracker::CQuadrangleTracker;
  int GetHandleSize() const override { return 7; }
};

class CSizePosVideoMonitor : public CCleaningPreview {
 public:
  static constexpr int kMinTrackSize = 20;
  static constexpr COLORREF kTrackerColour = 3376895;  // RGB(255, 134, 51)
  static constexpr int kMoveCursor = 1030;

  explicit CSizePosVideoMonitor(CDlgVideoSizePosition* dialog);
  ~CSizePosVideoMonitor() override;

  // Binds the monitor to the dialog's object: the tracker's style, its quad
  // from the dialog and the cursors.
  void Setup();
  // The tracker follows the dialog's quad (hidden while a new crop is drawn)
  // and the frame at the dialog's time is rendered.
  void Redraw();
  // 0: a click beside the picture picks the object there; 1: it does not.
  void SetDisplayMode(int32_t mode) { m_DisplayMode = mode; }
  int32_t GetDisplayMode() const { return m_DisplayMode; }

  CQuadrangleTracker& Tracker() { return m_Tracker; }
  // The cursor shown over a tracker hit (0..8), null for others.
  HCURSOR CursorOf(int hit) const { return hit >= 0 && hit < 9 ? m_Cursors[hit] : nullptr; }

  // The tracker's corners lie one pixel inside the picture.
  static CQuadrangle Inward(const SizePosQuad& quad);
  static SizePosQuad Outward(const CQuadrangle& quad);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnMouseMove(POINT p);
  void OnLeftButtonDown(POINT p);
  static int OnTrack(int hit, const CQuadrangle* old, CQuadrangle* next, void* data, BOOL first);

  CDlgVideoSizePosition* m_pDialog;
  CSizePosTracker m_Tracker;
  HCURSOR m_Cursors[9] = {};
  int32_t m_DisplayMode = 1;
  UINT m_TrackOptions = 0;
};
