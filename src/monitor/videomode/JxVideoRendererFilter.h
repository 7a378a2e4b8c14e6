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

#include "formats/video/ScalerInput.h"
#include "monitor/ddraw/VideoWindowPresenter.h"
#include "monitor/videomode/JxDeinterlacer.h"
#include "monitor/videomode/VideoModeKinds.h"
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
  // The picture's proportions (0 when the type gives none).
  DWORD aspectX = 0;
  DWORD aspectY = 0;
};
bool ReadVideoType(const AM_MEDIA_TYPE& type, JxVideoTypeInfo* info);
// The bytes one frame of the type takes (0 for an unknown subtype).
LONG VideoFrameBytes(const JxVideoTypeInfo& info);
// The pixel format of the scaling library for a subtype (-1 for none) and
// the planes of one frame of the type.
int JxSwsFormatOf(const GUID& subtype);
void JxVideoPlanes(const JxVideoTypeInfo& info, const BYTE* data, const uint8_t* planes[4], int strides[4]);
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
  // size: the bytes of the data's memory (a sample's buffer size); where it
  // holds the scaler's room behind the frame, the frame is not copied.
  bool Convert(const BYTE* data, LONG length, LONG size, BYTE* picture);
  const JxVideoTypeInfo& Info() const { return info_; }

 private:
  JxVideoTypeInfo info_;
  SwsContext* sws_ = nullptr;
  int format_ = -1;
  CJxScalerInput input_;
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
  // How often the input was connected.
  LONG Connections() const { return connections_.load(); }
  CJxPin* InputPin() const { return input_; }

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override;
  // One sample of the connected type (its data, data length and buffer size)
  // into the 32-bit picture, under the picture lock; false drops the sample
  // (short, or nothing to show yet).
  virtual bool ConvertSample(const BYTE* data, LONG length, LONG size, BYTE* picture);
  // A kind's own step on each converted picture (the mixing renderer's
  // deinterlacing), under the picture lock.
  virtual void ProcessPicture(std::vector<BYTE>& picture, LONG width, LONG height) {
    (void)picture, (void)width, (void)height;
  }
  RECT WindowRect() const;
  // The connected type (under the picture lock in ProcessPicture).
  const JxVideoTypeInfo& ConnectedType() const { return converter_.Info(); }

 private:
  void Show();
  CJxPin* input_ = nullptr;
  std::vector<GUID> subtypes_;
  mutable std::mutex lock_;  // the window's state and the picture
  CJxFrameConverter converter_;
  std::vector<BYTE> picture_;
  LONG width_ = 0, height_ = 0;
  DWORD aspectX_ = 0, aspectY_ = 0;
  HWND owner_ = nullptr;
  HWND drain_ = nullptr;
  LONG style_ = 0x06CF0000;  // an overlapped, clipping window, as a renderer makes it
  bool visible_ = false;
  bool overlay_ = false;
  RECT rect_{0, 0, 0, 0};
  std::atomic<LONG> frames_{0};
  std::atomic<LONG> connections_{0};
};

// The overlay mixer in front of the video renderer: it takes uncompressed
// video and hands the renderer overlay pictures (MEDIASUBTYPE_Overlay
// samples: a 40-byte header, then 32-bit top-down pixels).
class CJxOverlayMixerFilter : public CJxBaseFilter {
 public:
  CJxOverlayMixerFilter();
  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override;
  void OnPinConnected(CJxPin* pin) override;
  HRESULT ReceiveSample(CJxPin* pin, IMediaSample* sample) override;
  HRESULT ReceiveEndOfStream(CJxPin*) override { return output_->DeliverEndOfStream(); }
  CJxPin* InputPin() const { return input_; }

 private:
  CJxPin* input_ = nullptr;
  CJxPin* output_ = nullptr;
  std::mutex lock_;
  CJxFrameConverter converter_;
};

// The mixing renderer's deinterlacing face.
struct VMR9Frequency {
  DWORD dwNumerator;
  DWORD dwDenominator;
};
struct VMR9VideoDesc {  // 36 bytes
  DWORD dwSize;
  DWORD dwSampleWidth;
  DWORD dwSampleHeight;
  DWORD SampleFormat;
  DWORD dwFourCC;
  VMR9Frequency InputSampleFreq;
  VMR9Frequency OutputFrameFreq;
};
static_assert(sizeof(VMR9VideoDesc) == 36);
struct VMR9DeinterlaceCaps {  // 20 bytes
  DWORD dwSize;
  DWORD dwNumPreviousOutputFrames;
  DWORD dwNumForwardRefSamples;
  DWORD dwNumBackwardRefSamples;
  DWORD DeinterlaceTechnology;
};
static_assert(sizeof(VMR9DeinterlaceCaps) == 20);
// Sample formats of VMR9VideoDesc.
constexpr DWORD VMR9_SampleProgressiveFrame = 2;
constexpr DWORD VMR9_SampleFieldInterleavedEvenFirst = 3;
constexpr DWORD VMR9_SampleFieldInterleavedOddFirst = 4;
constexpr DWORD VMR9_SampleFieldSingleEven = 5;
constexpr DWORD VMR9_SampleFieldSingleOdd = 6;
constexpr DWORD DeinterlaceTech9_Unknown = 0;
constexpr DWORD DeinterlaceTech9_BOBLineReplicate = 0x1;
constexpr DWORD DeinterlaceTech9_FieldAdaptive = 0x20;
constexpr DWORD DeinterlaceTech9_PixelAdaptive = 0x40;

JX_DEFINE_GUID(IID_IVMRDeinterlaceControl9, 0xA215FB8D, 0x13C2, 0x4F7F, 0x99, 0x3C, 0x00, 0x3D, 0x62, 0x71, 0xA4,
               0x59);
// The mixing renderer's deinterlace modes, in the order it lists them: bob
// (the standard mode), yadif, bwdif and weave. They act on pictures of an
// interlaced type only; progressive pictures are shown as they come.
const std::vector<GUID>& MixingRendererDeinterlaceModes();

struct IVMRDeinterlaceControl9 : IUnknown {
  // With modes null: the count; else up to *count modes.
  virtual HRESULT GetNumberOfDeinterlaceModes(VMR9VideoDesc* desc, DWORD* count, GUID* modes) = 0;
  virtual HRESULT GetDeinterlaceModeCaps(const GUID* mode, VMR9VideoDesc* desc, VMR9DeinterlaceCaps* caps) = 0;
  virtual HRESULT GetDeinterlaceMode(DWORD stream, GUID* mode) = 0;
  virtual HRESULT SetDeinterlaceMode(DWORD stream, const GUID* mode) = 0;
};

class CJxMixingRendererFilter : public CJxVideoRendererFilter, public IVMRDeinterlaceControl9 {
 public:
  CJxMixingRendererFilter();
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }
  HRESULT GetNumberOfDeinterlaceModes(VMR9VideoDesc* desc, DWORD* count, GUID* modes) override;
  HRESULT GetDeinterlaceModeCaps(const GUID* mode, VMR9VideoDesc* desc, VMR9DeinterlaceCaps* caps) override;
  HRESULT GetDeinterlaceMode(DWORD stream, GUID* mode) override;
  HRESULT SetDeinterlaceMode(DWORD stream, const GUID* mode) override;

 protected:
  ~CJxMixingRendererFilter() override;
  HRESULT QueryOther(REFIID riid, void** object) override;
  bool ConvertSample(const BYTE* data, LONG length, LONG size, BYTE* picture) override;
  void ProcessPicture(std::vector<BYTE>& picture, LONG width, LONG height) override;

 private:
  std::atomic<JxDeinterlaceKind> kind_{JxDeinterlaceKind::None};
  // The adaptive filters and the conversion of what they give out (under
  // the picture lock).
  CJxFilterDeinterlacer filter_;
  SwsContext* outSws_ = nullptr;
  int outFormat_ = -1, outWidth_ = 0, outHeight_ = 0;
};

// A new filter's interface for the class table (the creation reference is
// given back).
template <class T>
HRESULT JxAnswerNewFilter(T* made, REFIID riid, void** object) {
  if (!made) return E_OUTOFMEMORY;
  const HRESULT hr = made->QueryInterface(riid, object);
  made->Release();
  return hr;
}

// The video renderer (the default renderer and the overlay mixer's last
// filter), the overlay mixer and the mixing renderer under the platform's
// class ids.
void JxRegisterVideoRendererClasses();
