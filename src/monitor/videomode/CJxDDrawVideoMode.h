// Kinds 1 and 2: frames go through a DirectDraw window of the mode, which
// blits them into the window (kind 1) or shows them as a YUY2 overlay behind
// the colour key (kind 2). A 500 ms timer of the user-interface thread lets
// every such output follow its window when the window moved.
#pragma once

#include "monitor/ddraw/CDirectDrawWindow.h"
#include "monitor/videomode/CJxVideoModeBase.h"

class CJxDDrawVideoModeBase : public CJxPlaybackVideoModeBase {
 public:
  CJxDDrawVideoModeBase();
  HRESULT Initialize(const VideoModeParams* params, DWORD reserved, IJxVideoModeLock* lock) override;
  HRESULT Close(DWORD flags) override;
  HRESULT Command(DWORD code) override;
  HRESULT ApplyParams(const VideoModeParams* params) override;
  HRESULT SendFrame(BITMAPINFOHEADER* frame, double aspect, DWORD flags) override;
  HRESULT PrepareFormat(const BITMAPINFOHEADER* frame, double aspect, DWORD flags) override;
  HRESULT PaintVideo(BITMAPINFOHEADER* frame, double aspect, DWORD flags) override;
  CDirectDrawWindow* GetDirectDrawWindow() const { return m_pWindow; }

 protected:
  ~CJxDDrawVideoModeBase() override;
  virtual int SurfaceType() const = 0;
  CDirectDrawWindow* m_pWindow = nullptr;
};

class CJxDDrawBlitVideoMode : public CJxDDrawVideoModeBase {
 public:
  HRESULT GetCapabilities(VideoModeCapabilities* caps) override;
  bool IsOutputReady() override;

 protected:
  int SurfaceType() const override;
};

class CJxDDrawOverlayVideoMode : public CJxDDrawVideoModeBase {
 public:
  HRESULT GetCapabilities(VideoModeCapabilities* caps) override;
  bool IsOutputReady() override;
  HRESULT ApplyParams(const VideoModeParams* params) override;

 protected:
  int SurfaceType() const override { return DDW_TYPE_OVERLAY_YUY2; }
};

// The live DirectDraw modes (the timer runs while there is one).
size_t CountDirectDrawVideoModes();
bool IsDirectDrawFollowTimerRunning();
// What the timer does every 500 ms (tests call it directly).
void FollowDirectDrawWindows();
