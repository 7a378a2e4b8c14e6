// The monitors of the size and position dialog: a preview monitor that
// shows its movie through a small player of its own (CVideo), and the
// monitor whose video mode fetches its frames back from that player when it
// repaints by itself.
#pragma once

#include "monitor/graphics/CPreviewMonitor.h"
#include "video/engine/RenderTypes.h"

class CVideo;

class CVideoPreviewMonitor : public CPreviewMonitor {
 public:
  // The player that renders the monitor's frames (not owned); null for none.
  void SetVideo(CVideo* video) { m_pVideo = video; }
  CVideo* GetVideo() const { return m_pVideo; }

 private:
  CVideo* m_pVideo = nullptr;
};

class CVideoMonitor : public CVideoPreviewMonitor {
 public:
  // As every preview monitor, and the mode asks GetVideoPreviewMonitorFrame
  // for the frame it repaints.
  HRESULT GetVideoModeParams(VideoModeParams* params, VideoModeCreationData* creation, LONG kind) override;
};

// The frame a video mode of a CVideoPreviewMonitor repaints: after its
// buffers were reset the player shows its last position again, otherwise the
// mode's last frame or the player's picture. Null for a mode of another
// window or without frame buffers, and for a frame of another height than
// asked (the mode then blanks).
BITMAPINFOHEADER* GetVideoPreviewMonitorFrame(IJxVideoMode* mode, LONG width, LONG height, LONG lineWidth,
                                             DWORD code);
