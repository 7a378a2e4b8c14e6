// One frame of a running preview taken into a JPEG file. The controller puts
// a frame-grab filter into the preview's snapshot branch; TakeSnapShot
// registers this object with it and waits for the next frame, which
// OnSample writes on the streaming thread.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/media/dshow/DShow.h"

JX_DEFINE_GUID(IID_ISnapShot, 0x12A9BBAE, 0x47A2, 0x41A1, 0x85, 0x01, 0x45, 0xE8, 0x7E, 0x86, 0x4A, 0xDB);
JX_DEFINE_GUID(IID_IJXFrameGrab, 0x8AB3F8C6, 0x4AEB, 0x4F2F, 0x94, 0xE6, 0x10, 0xA9, 0x86, 0xB6, 0xF5, 0x22);
// The frame-grab filter ("FrameGrab"): takes 24-bit RGB video and passes it on.
JX_DEFINE_GUID(CLSID_JXFrameGrab, 0x8AB3F8C7, 0x4AEB, 0x4F2F, 0x94, 0xE6, 0x10, 0xA9, 0x86, 0xB6, 0xF5, 0x22);

struct ISnapShot : IUnknown {
  virtual HRESULT OnSample(IMediaSample* sample) = 0;
  virtual HRESULT SetFormat(const AM_MEDIA_TYPE* type, const VIDEOINFOHEADER* format) = 0;
};

// The frame-grab filter's control: the next frame goes to the registered
// snapshot (its format first), once.
struct IJXFrameGrab : IUnknown {
  virtual HRESULT RegisterSnapShot(ISnapShot* snapShot) = 0;
  virtual HRESULT UnregisterSnapShot() = 0;
};

constexpr DWORD kSnapShotTimeoutMs = 5000;
constexpr int kSnapShotJpegQuality = 100;

class CSnapShot : public ISnapShot {
 public:
  CSnapShot();
  virtual ~CSnapShot();
  CSnapShot(const CSnapShot&) = delete;
  CSnapShot& operator=(const CSnapShot&) = delete;

  // Only its own identifier and IUnknown; no count of its own.
  HRESULT QueryInterface(REFIID riid, void** object) override;
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT OnSample(IMediaSample* sample) override;
  HRESULT SetFormat(const AM_MEDIA_TYPE* type, const VIDEOINFOHEADER* format) override;

  bool HasGrabber() const { return m_pFrameGrab != nullptr; }
  // Waits up to five seconds for the frame; E_FAIL (and cancelled) without.
  HRESULT TakeSnapShot(const char* fileName);
  HRESULT CancelSnapShot();
  // The controller's snapshot branch (one reference each, or null).
  void SetGrabber(IBaseFilter* frameGrab, IBaseFilter* nullRenderer);
  IBaseFilter* Grabber() const { return m_pFrameGrab; }
  IBaseFilter* GrabberRenderer() const { return m_pGrabRenderer; }
  HRESULT LastWriteResult() const { return m_lastWrite; }

 protected:
  std::string m_strFileName;
  IBaseFilter* m_pFrameGrab = nullptr;
  IBaseFilter* m_pGrabRenderer = nullptr;
  AM_MEDIA_TYPE m_MediaType{};
  VIDEOINFOHEADER m_VideoFormat{};

 private:
  std::mutex m_eventLock;
  std::condition_variable m_event;
  bool m_bFrameDone = false;
  HRESULT m_lastWrite = S_OK;
};

// The frame-grab filter's class function.
HRESULT JxCreateFrameGrabFilter(REFIID riid, void** object);
// Enters it in the class table (again is harmless).
void JxRegisterFrameGrabClass();
