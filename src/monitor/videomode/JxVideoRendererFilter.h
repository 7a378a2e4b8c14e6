// The renderer filters of the video output modes: they take uncompressed
// video (YUY2, UYVY, YV12, I420, RGB24, RGB32), convert each sample into a
// 32-bit picture and show it in their video window, a rectangle of the
// owner window that the window's WM_PAINT draws through the presenter.
// The video renderer and the mixing renderer are this filter under their
// class ids; the mixing renderer also deinterlaces.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "monitor/ddraw/VideoWindowPresenter.h"
#include "platform/media/dshow/FilterBase.h"

struct SwsContext;

// The geometry and subtype of an uncompressed video type; false for another
// kind of type.
struct JxVideoTypeInfo {
  GUID subtype = GUID_NULL;
  LONG width = 0;
  LONG height = 0;  // always positive
  bool bottomUp = false;
  DWORD interlaceFlags = 0;
};
bool ReadVideoType(const AM_MEDIA_TYPE& type, JxVideoTypeInfo* info);
// The bytes one frame of the type takes (0 for an unknown subtype).
LONG VideoFrameBytes(const JxVideoTypeInfo& info);
// The subtypes the renderers take.
const std::vector<GUID>& RendererSubtypes();

// Converts frames of one video type into top-down 32-bit pictures.
class CJxFrameConverter {
 public:
  CJxFrameConverter() = default;
  ~CJxFrameConverter();
  CJxFrameConverter(const CJxFrameConverter&) = delete;
  CJxFrameConverter& operator=(const CJxFrameConverter&) = delete;
  bool Setup(const JxVideoTypeInfo& info);
  // Into picture (width × height × 4 bytes); false when the data is short.
  bool Convert(const BYTE* data, LONG length, BYTE* picture);
  const JxVideoTypeInfo& Info() const { return info_; }

 private:
  JxVideoTypeInfo info_;
  SwsContext* sws_ = nullptr;
  int format_ = -1;
};

class CJxVideoRendererFilter : public CJxBaseFilter, public IVideoWindow, public CVideoWindowPresenter {
 public:
  CJxVideoRendererFilter(const CLSID& classId, std::vector<GUID> subtypes);

  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }

  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override;
  void OnPinConnected(CJxPin* pin) override;
  void OnPinDisconnected(CJxPin* pin) override;
  HRESULT ReceiveSample(CJxPin* pin, IMediaSample* sample) override;

  // IVideoWindow
  HRESULT put_WindowStyle(LONG style) override;
  HRESULT get_WindowStyle(LONG* style) override;
  HRESULT put_Visible(LONG visible) override;
  HRESULT get_Visible(LONG* visible) override;
  HRESULT put_Left(LONG left) override;
  HRESULT put_Top(LONG top) override;
  HRESULT put_Width(LONG width) override;
  HRESULT put_Height(LONG height) override;
  HRESULT put_Owner(OAHWND owner) override;
  HRESULT get_Owner(OAHWND* owner) override;
  HRESULT put_MessageDrain(OAHWND drain) override;
  HRESULT get_MessageDrain(OAHWND* drain) override;
  HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) override;

  // CVideoWindowPresenter
  void Present(HDC dc) override;

  // The last picture shown (32-bit, top-down) and its size; how many
  // samples were shown.
  std::vector<BYTE> LastPicture(LONG* width, LONG* height) const;
  LONG FramesShown() const { return frames_.load(); }
  CJxPin* InputPin() const { return input_; }

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override;
  // A kind's own step on each converted picture (the mixing renderer's
  // deinterlacing), under the picture lock.
  virtual void ProcessPicture(std::vector<BYTE>& picture, LONG width, LONG height) {
    (void)picture, (void)width, (void)height;
  }
  RECT WindowRect() const;

 private:
  void Show();
  CJxPin* input_ = nullptr;
  std::vector<GUID> subtypes_;
  mutable std::mutex lock_;  // the window's state and the picture
  CJxFrameConverter converter_;
  std::vector<BYTE> picture_;
  LONG width_ = 0, height_ = 0;
  HWND owner_ = nullptr;
  HWND drain_ = nullptr;
  LONG style_ = 0x06CF0000;  // an overlapped, clipping window, as a renderer makes it
  bool visible_ = false;
  RECT rect_{0, 0, 0, 0};
  std::atomic<LONG> frames_{0};
};

// The video renderer (the default renderer and the overlay mixer's last
// filter) and the mixing renderer under the platform's class ids.
void JxRegisterVideoRendererClasses();
