// What the three renderer kinds share (the default renderer, the overlay
// mixer and the mixing renderer): a filter graph, owned or the caller's,
// whose renderer draws into a video window in the owner's window; the media
// type the renderer chain connects with; running and stopping the graph; the
// filter upstream of the mode; and a small window of its own thread that
// keeps the video window while the owner window is hidden.
#pragma once

#include <memory>

#include "monitor/videomode/CJxVideoModeBase.h"
#include "monitor/videomode/CJxVideoModeHelperWindow.h"
#include "platform/media/dshow/DShow.h"
#include "platform/media/dshow/FilterBase.h"

// Property flag: the video window stays hidden.
constexpr DWORD VIDEOMODE_HIDDEN = 0x200000;

class CJxDShowVideoModeBase : public CJxVideoModeBase, public IJxDShowVideoMode {
 public:
  CJxDShowVideoModeBase() = default;

  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override { return CJxVideoModeBase::AddRef(); }
  ULONG Release() override { return CJxVideoModeBase::Release(); }
  HRESULT Initialize(const VideoModeParams* params, DWORD reserved, IJxVideoModeLock* lock) override;
  // Bits 0x1 remove the filters, 0x2 disconnect them, 0x4 release filters,
  // graph and helper window, 0x8 free the conversion buffer, 0x10 detach the
  // video window; 0 is refused.
  HRESULT Close(DWORD flags) override;
  HRESULT Command(DWORD) override { return S_OK; }
  HRESULT ApplyParams(const VideoModeParams* params) override;

  // IJxDShowVideoMode
  HRESULT GetGraph(VideoModeCreationData* data) override;
  HRESULT SetGraph(const VideoModeCreationData* data) override;
  HRESULT GetInputFilter(IBaseFilter** filter) override { return GetRendererFilter(filter); }
  HRESULT GetRendererFilter(IBaseFilter** filter) override;
  HRESULT Connect(DWORD) override { return S_OK; }
  HRESULT GetMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT CheckVideoWindowOwner(DWORD flags) override;

  virtual HRESULT AttachVideoWindow(const RECT* rect, HWND window);
  virtual HRESULT DetachVideoWindow();
  virtual HRESULT BuildMediaType(JxMediaType* type);
  virtual HRESULT Run(DWORD flags);
  virtual HRESULT Stop();
  virtual HRESULT GetUpstreamFilter(IBaseFilter** filter);
  virtual HRESULT ConnectToInput(IBaseFilter* upstream, DWORD flags);
  virtual void GetParkingRect(RECT* rect);
  virtual void GetRendererOwnerRect(RECT* rect);

  IGraphBuilder* Graph() const { return m_pGraph; }
  IBaseFilter* Renderer() const { return m_pRenderer; }
  HWND TemporaryRendererOwner() const { return m_pTempOwner ? m_pTempOwner->GetHwnd() : nullptr; }

 protected:
  ~CJxDShowVideoModeBase() override;
  // The graph's video window (one reference), or null.
  IVideoWindow* VideoWindow() const;
  IBaseFilter* m_pRenderer = nullptr;
  IGraphBuilder* m_pGraph = nullptr;
  VideoModeCreationData m_Creation;
  std::unique_ptr<CJxVideoModeHelperWindow> m_pTempOwner;
  LONG m_nWindowCheck = 0;
};

// The mode log lines of every creation, query and connection step
// ("JxVideoMode: success at file: …" or "JxVideoMode: Failed at file: …");
// answers the result.
HRESULT LogVideoModeStep(HRESULT result, long line);
#define JX_VM_STEP(expr) LogVideoModeStep((expr), __LINE__)
