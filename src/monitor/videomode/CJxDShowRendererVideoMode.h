// Kind 5, the default renderer: the platform's video renderer as the target
// of a capture preview. It takes the capture graph's pin as it is and draws
// into the owner's window; it cannot play the program's own video.
#pragma once

#include "monitor/videomode/CJxDShowVideoModeBase.h"

class CJxDShowRendererVideoMode : public CJxDShowVideoModeBase {
 public:
  CJxDShowRendererVideoMode();
  HRESULT Initialize(const VideoModeParams* params, DWORD reserved, IJxVideoModeLock* lock) override;
  HRESULT Close(DWORD flags) override;
  HRESULT GetCapabilities(VideoModeCapabilities* caps) override;
  HRESULT InitDefaultParams(VideoModeParams* params) override;
  bool IsOutputReady() override { return m_pGraph && m_pRenderer; }

 protected:
  ~CJxDShowRendererVideoMode() override = default;
};
