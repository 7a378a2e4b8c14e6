// The common part of the overlay mixer and mixing renderer modes, which show
// both capture previews and the program's own playback. A capture preview
// lives in the capture controller's graph: the controller connects its pin
// to the mode's input filter and the mode completes its chain. Playback has
// a graph of its own headed by the video source filter, into which every
// frame the program paints is sent.
#pragma once

#include <vector>

#include "monitor/videomode/CJxDShowVideoModeBase.h"

class CJxDShowPlaybackCaptureVideoModeBase : public CJxDShowVideoModeBase, public CJxPlaybackVideoModeHandler {
 public:
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override { return CJxVideoModeBase::AddRef(); }
  ULONG Release() override { return CJxVideoModeBase::Release(); }
  HRESULT Initialize(const VideoModeParams* params, DWORD reserved, IJxVideoModeLock* lock) override;
  // Bit 0x8 blanks, bit 0x1 refreshes; always S_OK.
  HRESULT Command(DWORD code) override;
  HRESULT GetDeinterlaceModeName(REFGUID, char*, DWORD) override { return E_NOTIMPL; }
  HRESULT GetParams(VideoModeParams* params) override;
  HRESULT SetParams(const VideoModeParams* params) override;

  // IJxDShowVideoMode: the kind's connection, then the window and, with
  // bit 0x1, the graph running (black in playback).
  HRESULT Connect(DWORD flags) override;

  virtual HRESULT CreateCaptureFilters() = 0;
  virtual HRESULT CreatePlaybackFilters() = 0;
  virtual HRESULT ConnectCapture() = 0;
  virtual HRESULT ConnectPlayback() = 0;
  // On a mode made for it alone: every candidate that connects is appended.
  virtual HRESULT EnumerateSupportedSubtypes(const std::vector<GUID>& candidates, std::vector<GUID>* result);

  // The playback face.
  HRESULT PaintVideo(BITMAPINFOHEADER* frame, double aspect, DWORD flags) override;
  HRESULT GetInfo(PlaybackVideoModeInfo* info, DWORD reserved) override;
  HRESULT PrepareFormat(const BITMAPINFOHEADER* frame, double aspect, DWORD flags) override;
  HRESULT EnableRefresh(BOOL enable) override { return CJxPlaybackVideoModeHandler::EnableRefresh(enable); }
  HRESULT HandOverFrame(BITMAPINFOHEADER* frame, double aspect, DWORD options) override;

  // The handler's parts.
  HRESULT SendFrame(BITMAPINFOHEADER* frame, double aspect, DWORD flags) override {
    return Handle_DoPaintVideo(frame, aspect, flags);
  }
  VideoModeParams* GetParamsBlock() override { return &m_Params; }
  IJxVideoMode* GetModeInterface() override { return this; }
  HRESULT Handle_DoPaintVideo(BITMAPINFOHEADER* frame, double aspect, DWORD flags);
  // As the handler's, every frame painted with flags 1, so the video
  // window's owner is checked first.
  HRESULT Refresh(DWORD code);
  HRESULT Blank();

  IBaseFilter* SourceFilter() const { return m_pSourceFilter; }
  IBaseFilter* ConnectorFilter() const { return m_pConnectorFilter; }

 protected:
  ~CJxDShowPlaybackCaptureVideoModeBase() override;
  // The settings' remembered subtype is cleared after a failed head
  // connection, so the next mode starts from the default.
  void ForgetConnectionSubtype();
  // A list answered as GetCapabilities does: its count without an array,
  // the GUIDs into an array of its count (r becomes S_OK then).
  static void AnswerGuidList(VideoModeCapabilities* caps, const std::vector<GUID>& list, HRESULT* r);
  // The kind's subtypes: the process-wide cache, filled by a probe of this
  // mode the first time.
  std::vector<GUID> CachedSubtypes(std::vector<GUID>* cache, const std::vector<GUID>& candidates);
  // The reconnection after a property change: stop, disconnect, reconnect
  // the upstream pin and the chain, run.
  HRESULT Reconnect(const char* kindName);
  // The common part of both kinds' ApplyParams: the deinterlace GUID and
  // flags (accepted by the kind's rule) and the aspect; true when the mode
  // must reconnect.
  bool TakeProperties(VideoModeParams* params, bool (*accept)(CJxDShowPlaybackCaptureVideoModeBase*, REFGUID, DWORD));
  IBaseFilter* m_pSourceFilter = nullptr;
  IBaseFilter* m_pConnectorFilter = nullptr;
};

// How often a subtype probe ran in this process (the kinds keep what it
// found for good).
int DShowSubtypeProbeCount();
