// The owners of video modes and the program-wide owner stack: every window
// that shows video is an owner; only the owner on top of the stack holds a
// live mode. Activating an owner releases the previous top's mode;
// deactivating one lets the new top make its mode again. Stack, activation
// and creation belong to the user-interface thread; the mode itself is used
// under its lock from any thread.
#pragma once

#include <vector>

#include "video/engine/RenderTypes.h"

struct ProjektInfo;
class CJxVideoModeSettings;

class CJxVideoModeOwner {
 public:
  CJxVideoModeOwner() = default;
  // An owner that goes away while on the stack is taken off it, so the
  // stack never keeps a pointer to a destroyed owner.
  virtual ~CJxVideoModeOwner();
  CJxVideoModeOwner(const CJxVideoModeOwner&) = delete;
  CJxVideoModeOwner& operator=(const CJxVideoModeOwner&) = delete;

  virtual HRESULT CreateVideoMode(LONG kind);
  virtual HRESULT ReleaseVideoMode();
  virtual HRESULT SendCommand8();
  virtual HRESULT UpdateVideoMode();
  // S_OK; S_FALSE when the owner already is on the stack (it is not put on
  // it a second time).
  virtual HRESULT Activate();
  virtual HRESULT Deactivate();
  virtual HRESULT ApplyWindowParams();
  virtual HRESULT SendCommand3();
  virtual HRESULT GetVideoModeParams(VideoModeParams* params, VideoModeCreationData* creation, LONG kind) = 0;
  // The address of the owner's mode pointer; null while no mode may be used.
  virtual IJxVideoMode** GetVideoModeSlot() = 0;
  // 1 capture-style owners (creation data goes to the factory), 2 monitors.
  virtual int GetOwnerKind() = 0;

  IJxVideoModeLock* GetLock() const { return m_pLock; }
  bool IsReleasing() const { return m_bReleasing; }

 protected:
  IJxVideoModeLock* m_pLock = nullptr;
  bool m_bReleasing = false;
};

// An owner without a mode: an object that needs the display to itself
// activates one so that the monitor's mode is released meanwhile.
class CJXOverlayOwner : public CJxVideoModeOwner {
 public:
  HRESULT CreateVideoMode(LONG) override { return E_NOTIMPL; }
  HRESULT GetVideoModeParams(VideoModeParams*, VideoModeCreationData*, LONG) override { return E_NOTIMPL; }
  IJxVideoMode** GetVideoModeSlot() override { return nullptr; }
  int GetOwnerKind() override { return 1; }
};

// The stack, bottom first (for tests and diagnostics).
const std::vector<CJxVideoModeOwner*>& GetVideoModeOwnerStack();

// The active mode: the mode of the owner on top of the stack.
HRESULT GetActiveVideoMode(IJxVideoMode** result);
inline HRESULT GetCurrentVideoMode(IJxVideoMode** result) { return GetActiveVideoMode(result); }
CJxVideoModeOwner* GetActiveVideoModeOwner();
HRESULT RecreateActiveVideoMode(LONG kind);
HRESULT ReleaseActiveVideoMode();
HRESULT UpdateActiveVideoModeWindow();
HWND GetActiveVideoModeWindow();
HRESULT ReadActiveVideoModeSettings(CJxVideoModeSettings* settings);
HRESULT RefreshActiveVideoModeFormat();
// Playback events 5 (starting) and 6 (stopped) switch the mode's own
// repainting off and on.
HRESULT EnableActiveVideoModeRefresh(int32_t event);
