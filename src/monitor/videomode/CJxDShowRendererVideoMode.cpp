/*
 * Puts the platform's video renderer into a capture graph and takes it out again, with no head
 * filter or conversion of its own. Initialize creates the renderer, Close undoes that in steps
 * chosen by the flag bits, and both work on m_pRenderer.
 */
#include "monitor/videomode/CJxDShowRendererVideoMode.h"

#include "monitor/videomode/CJxVideoModeLock.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "platform/win/Time.h"

CJxDShowRendererVideoMode::CJxDShowRendererVideoMode() { InitDefaultParams(&m_Params); }

HRESULT CJxDShowRendererVideoMode::InitDefaultParams(VideoModeParams* params) {
  const HRESULT r = CJxVideoModeBase::InitDefaultParams(params);
  if (r < 0) return r;
  params->nKind = VIDEOMODE_KIND_DEFAULT_RENDERER;
  params->nSettingsUsage = VIDEOMODE_USAGE_CAPTURE;
  params->nUsage = VIDEOMODE_USAGE_CAPTURE;
  return r;
}

HRESULT CJxDShowRendererVideoMode::Initialize(const VideoModeParams* params, DWORD reserved,
                                              IJxVideoModeLock* lock) {
  const HRESULT r = CJxDShowVideoModeBase::Initialize(params, reserved, lock);
  if (r < 0) return r;
  // Playback is refused, since nothing here could feed the renderer with frames.
  if (!(params->dwMask & VMP_USAGE) || params->nUsage != VIDEOMODE_USAGE_CAPTURE || !m_pGraph) return E_FAIL;
  // A second Initialize keeps the renderer it already has.
  if (m_pRenderer) return r;
  return JX_VM_STEP(CreateAndAddFilter(m_pGraph, CLSID_VideoRenderer, &m_pRenderer, u"Video Renderer"));
}

HRESULT CJxDShowRendererVideoMode::Close(DWORD flags) {
  if (flags == 0) return E_UNEXPECTED;
  VideoModeLockHold hold(m_pLock);
  Stop();
  if (flags & 0x10) DetachVideoWindow();
  if ((flags & 0x2) && m_pRenderer && m_pGraph) {
    Sleep(50);
    DisconnectFilterPins(m_pGraph, m_pRenderer);
  }
  if ((flags & 0x1) && m_pRenderer && m_pGraph) RemoveFilterFromGraph(m_pGraph, m_pRenderer);
  // Comes after disconnecting and removing, which still need the pointer; clearing it makes a
  // repeated Close harmless.
  if ((flags & 0x4) && m_pRenderer) {
    Sleep(5);
    m_pRenderer->Release();
    m_pRenderer = nullptr;
  }
  return CJxDShowVideoModeBase::Close(flags);
}

HRESULT CJxDShowRendererVideoMode::GetCapabilities(VideoModeCapabilities* caps) {
  if (!caps) return E_POINTER;
  if (!(caps->dwMask & 0x3)) return E_FAIL;
  if (caps->dwMask & 0x2) caps->dwCaps = 2;
  if (caps->dwMask & 0x1) {
    // An array of another length is left untouched, and the answer is still S_OK.
    if (!caps->pGuids) caps->nCount = 1;
    else if (caps->nCount == 1) caps->pGuids[0] = MEDIASUBTYPE_RGB24;
  }
  return S_OK;
}
