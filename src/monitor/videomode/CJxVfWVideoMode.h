// Kind 0, the standard mode every owner falls back to: each frame is drawn
// into the destination rectangle of the window with the DIB drawing service.
#pragma once

#include <mutex>
#include <vector>

#include "monitor/ddraw/VideoWindowPresenter.h"
#include "monitor/videomode/CJxVideoModeBase.h"
#include "platform/gdi/DrawDib.h"

class CJxVfWVideoMode : public CJxPlaybackVideoModeBase, public CVideoWindowPresenter {
 public:
  CJxVfWVideoMode();
  HRESULT Initialize(const VideoModeParams* params, DWORD reserved, IJxVideoModeLock* lock) override;
  HRESULT Close(DWORD flags) override;
  HRESULT Command(DWORD code) override;
  HRESULT GetCapabilities(VideoModeCapabilities* caps) override;
  HRESULT InitDefaultParams(VideoModeParams* params) override;
  bool IsOutputReady() override { return m_bOpen; }
  HRESULT SendFrame(BITMAPINFOHEADER* frame, double aspect, DWORD flags) override;
  HRESULT PrepareFormat(const BITMAPINFOHEADER* frame, double aspect, DWORD flags) override;
  void Present(HDC dc) override;
  bool CoveredArea(RECT* area) override;

 protected:
  ~CJxVfWVideoMode() override;

 private:
  // DrawDibDraw of the last frame sent into the destination; false when it failed.
  bool Draw(HDC dc);
  bool DrawBytes(HDC dc, const std::vector<uint8_t>& frame);
  bool m_bOpen = false;
  HDRAWDIB m_hDrawDib = nullptr;
  std::mutex m_FrameLock;
  std::vector<uint8_t> m_Frame;  // the last frame sent, header and pixels
  // The last frame sent is the frame the engine handed over just before: the
  // copy kept as the last frame is drawn, and m_Frame is not used.
  bool m_bSentKept = false;
};

// The capability answer of the RGB kinds: caps and the one subtype RGB24.
HRESULT AnswerRgbCapabilities(VideoModeCapabilities* caps, DWORD capsWord);
