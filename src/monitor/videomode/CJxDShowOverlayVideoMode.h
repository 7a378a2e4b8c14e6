// Kind 4: the overlay mixer in front of the video renderer, for capture
// previews and playback. Its one deinterlace mode is the standard one (bob).
#pragma once

#include "monitor/videomode/CJxDShowPlaybackCaptureVideoModeBase.h"
#include "monitor/videomode/JxDeinterlacer.h"

class CJxDShowOverlayVideoMode : public CJxDShowPlaybackCaptureVideoModeBase {
 public:
  CJxDShowOverlayVideoMode();
  HRESULT Close(DWORD flags) override;
  HRESULT GetCapabilities(VideoModeCapabilities* caps) override;
  HRESULT GetDeinterlaceModeName(REFGUID mode, char* text, DWORD length) override;
  HRESULT InitDefaultParams(VideoModeParams* params) override;
  HRESULT ApplyParams(const VideoModeParams* params) override { return Handle_UpdateProperties(params); }
  bool IsOutputReady() override;
  HRESULT CreateCaptureFilters() override;
  HRESULT CreatePlaybackFilters() override;
  HRESULT ConnectCapture() override;
  HRESULT ConnectPlayback() override;
  HRESULT GetInputFilter(IBaseFilter** filter) override;
  HRESULT Handle_UpdateProperties(const VideoModeParams* params);
  IBaseFilter* OverlayMixer() const { return m_pOverlayMixer; }

 protected:
  ~CJxDShowOverlayVideoMode() override;

 private:
  IBaseFilter* m_pOverlayMixer = nullptr;
};

// Copies at most length - 1 characters and a zero.
void CopyModeText(const std::string& text, char* buffer, DWORD length);
