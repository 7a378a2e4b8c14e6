// Kind 3: the mixing renderer, for capture previews and playback, with the
// deinterlace modes the renderer offers.
#pragma once

#include <vector>

#include "monitor/videomode/CJxDShowPlaybackCaptureVideoModeBase.h"

struct VMR9VideoDesc;

class CJxDShowVMR9VideoMode : public CJxDShowPlaybackCaptureVideoModeBase {
 public:
  CJxDShowVMR9VideoMode();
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
  HRESULT EnumerateDeinterlaceModes(std::vector<GUID>* result);
  bool IsKnownDeinterlaceMode(REFGUID mode);
  HRESULT Handle_UpdateProperties(const VideoModeParams* params);
  // The renderer's video description from the parameters.
  void BuildVideoDesc(VMR9VideoDesc* desc) const;

 protected:
  ~CJxDShowVMR9VideoMode() override = default;

 private:
  // A mode made for a question only is initialised and connected for it
  // (probing is then true and the caller closes it again).
  HRESULT MakeUsableForQuestion(bool* probing);
};
