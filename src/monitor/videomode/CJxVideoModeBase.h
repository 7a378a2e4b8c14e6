// The two halves every video mode kind is built from: CJxVideoModeBase, the
// IJxVideoMode face with the reference count, the shared lock, the mode's own
// parameter block and its persisted settings; and the playback handler, which
// checks a frame against the parameters, converts its colours when the kind
// wants YUV, hands it to the kind's output and repaints on command. The
// handler is graphic buffers of the mode, so the engine can prepare frames
// straight into it.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "monitor/videomode/CJxVideoModeSettings.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderTypes.h"

// The video mode variant of the graphic buffers: the last frame the engine
// prepared for the mode (a copy the mode keeps) and whether the buffers were
// reset since the last frame.
class CVMGraphicBuffers : public CGraphicBuffers {
 public:
  CVMGraphicBuffers() = default;
  ~CVMGraphicBuffers() override;
  // Keeps a copy of the frame as the last frame.
  void KeepLastFrame(const BITMAPINFOHEADER* frame);
  // The engine's hand-over: the frame kept, and remembered as the one the
  // mode is about to be sent (until the next frame is kept).
  void KeepHandedOverFrame(const BITMAPINFOHEADER* frame);
  // Whether `frame` is the frame handed over last, with nothing kept since:
  // its copy is then the kept frame. Forgets the hand-over.
  bool TakeHandedOverFrame(const BITMAPINFOHEADER* frame);
  // Calls use(bytes) with the kept frame's header and pixels (empty before
  // the first), which no KeepLastFrame changes meanwhile.
  template <class Use>
  auto WithKeptFrame(Use&& use) {
    std::lock_guard<std::mutex> hold(m_LastFrameLock);
    return use(static_cast<const std::vector<uint8_t>&>(m_LastFrameBytes));
  }
  BITMAPINFOHEADER* m_pLastFrame = nullptr;
  bool m_bReset = true;

 private:
  std::mutex m_LastFrameLock;
  std::vector<uint8_t> m_LastFrameBytes;
  const BITMAPINFOHEADER* m_pHandedOver = nullptr;
};

class CJxVideoModeBase : public IJxVideoMode {
 public:
  CJxVideoModeBase();

  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Initialize(const VideoModeParams* params, DWORD reserved, IJxVideoModeLock* lock) override;
  HRESULT Close(DWORD) override { return S_OK; }
  HRESULT Command(DWORD) override { return E_NOTIMPL; }
  HRESULT GetCapabilities(VideoModeCapabilities*) override { return E_NOTIMPL; }
  HRESULT GetParams(VideoModeParams* params) override;
  HRESULT SetParams(const VideoModeParams* params) override;
  HRESULT GetDeinterlaceModeName(REFGUID, char*, DWORD) override { return E_NOTIMPL; }

  virtual HRESULT ValidateParams(const VideoModeParams* params);
  virtual HRESULT StoreParams(const VideoModeParams* params);
  virtual HRESULT InitDefaultParams(VideoModeParams* params);
  virtual HRESULT ApplyParams(const VideoModeParams*) { return S_OK; }
  virtual bool IsOutputReady() = 0;

  const VideoModeParams& Params() const { return m_Params; }
  IJxVideoModeLock* GetModeLock() const { return m_pLock; }
  LONG RefCount() const { return m_cRef.load(); }

 protected:
  ~CJxVideoModeBase() override;
  void TakeSettingsFromParams();
  std::atomic<LONG> m_cRef{1};
  VideoModeParams m_Params{};
  CJxVideoModeSettings m_Settings;
  IJxVideoModeLock* m_pLock = nullptr;
};

// The frame half. The kinds derive from both and answer the three IUnknown
// operations once for both faces.
class CJxPlaybackVideoModeHandler : public CVMGraphicBuffers, public IJxPlaybackVideoMode {
 public:
  CJxPlaybackVideoModeHandler();
  ~CJxPlaybackVideoModeHandler() override;

  // IJxPlaybackVideoMode (PaintVideo, PrepareFormat by the kinds).
  HRESULT GetInfo(PlaybackVideoModeInfo* info, DWORD reserved) override;
  HRESULT EnableRefresh(BOOL enable) override;
  HRESULT HandOverFrame(BITMAPINFOHEADER* frame, double aspect, DWORD options) override;

  HRESULT HandlerPaintVideo(BITMAPINFOHEADER* frame, double aspect, DWORD flags);
  virtual HRESULT SendFrame(BITMAPINFOHEADER*, double, DWORD) { return E_FAIL; }
  virtual HRESULT ConvertColors(BITMAPINFOHEADER** result, BITMAPINFOHEADER* frame);
  HRESULT Refresh(DWORD code);
  HRESULT AllocConversionBuffer(LONG width, LONG height, DWORD fourcc);
  HRESULT FreeConversionBuffer();
  HRESULT PrepareBitmap(BITMAPINFOHEADER** result, BITMAPINFOHEADER* frame);
  HRESULT CheckBitmapSize(const VideoModeParams* params, const BITMAPINFOHEADER* frame, double aspect);
  HRESULT AdaptToFrame(const BITMAPINFOHEADER* frame, double aspect, VideoModeParams* params);
  HRESULT CheckFormat(const BITMAPINFOHEADER* frame, DWORD fourcc);
  HRESULT CheckAspectRatio(const VideoModeParams* params, double aspect);
  virtual VideoModeParams* GetParamsBlock() = 0;
  virtual IJxVideoMode* GetModeInterface() = 0;
  HRESULT Blank();
  bool IsRefreshDisabled() const { return m_bRefreshEnabled.load() == 0; }
  BITMAPINFOHEADER* ConversionBuffer() const { return m_pConvBuffer; }

 protected:
  BITMAPINFOHEADER* m_pConvBuffer = nullptr;
  DWORD m_nConvBytes = 0;
  std::atomic<int32_t> m_bRefreshEnabled{1};
};

// The shape of the kinds of this subsystem: both halves, one count, and the
// playback face's PaintVideo taken under the mode's lock.
class CJxPlaybackVideoModeBase : public CJxVideoModeBase, public CJxPlaybackVideoModeHandler {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override { return CJxVideoModeBase::AddRef(); }
  ULONG Release() override { return CJxVideoModeBase::Release(); }
  HRESULT PaintVideo(BITMAPINFOHEADER* frame, double aspect, DWORD flags) override;
  // Under the mode's lock, so no frame is painted while they change and a
  // painting thread adapting the mode to a frame is not read half-way.
  HRESULT GetParams(VideoModeParams* params) override;
  HRESULT SetParams(const VideoModeParams* params) override;
  HRESULT HandOverFrame(BITMAPINFOHEADER* frame, double aspect, DWORD options) override;
  VideoModeParams* GetParamsBlock() override { return &m_Params; }
  // The RGB kinds stretch every frame into their destination, and the engine
  // hands them frames fitted to the window: a frame of another size makes
  // them adapt to it (PrepareFormat with adapting allowed) before it is
  // checked, rather than refusing it and leaving the window to a draw from
  // the painting thread.
  HRESULT AdaptToRgbFrame(const BITMAPINFOHEADER* frame, double aspect);
  IJxVideoMode* GetModeInterface() override { return this; }
  // The RGB kinds take frames as they come.
  HRESULT ConvertColors(BITMAPINFOHEADER** result, BITMAPINFOHEADER* frame) override;

 protected:
  ~CJxPlaybackVideoModeBase() override = default;
};

// Resets the handler's stopwatches ("JxVideoMode ShowFrame", "JxVideoMode
// ColorConv") when they exist.
void ResetVideoModeTimers();
