// The program's own filters that the renderer kinds create by class id: the
// video source ("RZVideoSourceFilter"), which puts each frame the program
// paints into the graph as the next sample, and the connector ("VMR9
// Connector"), which takes whatever a capture pin delivers and hands it on
// in the mode's media type.
#pragma once

#include <mutex>

#include "monitor/videomode/JxVideoRendererFilter.h"
#include "platform/gdi/Gdi.h"
#include "platform/media/dshow/FilterBase.h"

JX_DEFINE_GUID(CLSID_RZVideoSourceFilter, 0x52D897E9, 0x7490, 0x4AD9, 0xAE, 0x64, 0x9B, 0x0F, 0xB8, 0x96, 0xE8, 0x37);
JX_DEFINE_GUID(IID_IRZVideoSource, 0xEF0F062C, 0x4F77, 0x4A2C, 0xB3, 0x3B, 0xE1, 0x65, 0x07, 0x11, 0x92, 0xFC);
JX_DEFINE_GUID(CLSID_VMR9Connector, 0xCA96B3CB, 0xBADB, 0x4FA2, 0xB6, 0x90, 0xE2, 0x4B, 0xE5, 0x86, 0x5C, 0x3F);
JX_DEFINE_GUID(IID_IVMR9ConnectorFormat, 0x2E400DF8, 0xE320, 0x4BFD, 0xBE, 0xE5, 0xD5, 0x90, 0x6C, 0xDE, 0xDA, 0xDD);

struct IRZVideoSource : IUnknown {
  // The samples delivered so far.
  virtual HRESULT GetSampleCount(LONG* count) = 0;
  // The type the output pin offers (a copy is kept).
  virtual HRESULT SetMediaType(const AM_MEDIA_TYPE* type) = 0;
  // The mode's line width and what follows it of its parameters.
  virtual HRESULT SetFrameLayout(const LONG* layout, DWORD reserved) = 0;
  // The packed DIB's pixels as the next sample.
  virtual HRESULT SendVideoFrame(const BITMAPINFOHEADER* frame, DWORD flags) = 0;
};

struct IVMR9ConnectorFormat : IUnknown {
  virtual HRESULT SetMediaType(const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT SetFrameLayout(const LONG* layout, DWORD reserved) = 0;
};

class CJxVideoSourceFilter : public CJxBaseFilter, public IRZVideoSource {
 public:
  CJxVideoSourceFilter();
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }
  std::vector<JxMediaType> PinMediaTypes(const CJxPin* pin, const std::vector<JxMediaType>& own) const override;
  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override;

  HRESULT GetSampleCount(LONG* count) override;
  HRESULT SetMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT SetFrameLayout(const LONG* layout, DWORD reserved) override;
  HRESULT SendVideoFrame(const BITMAPINFOHEADER* frame, DWORD flags) override;

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override;

 private:
  CJxPin* output_ = nullptr;
  mutable std::mutex lock_;
  JxMediaType type_;
  bool hasType_ = false;
  const LONG* layout_ = nullptr;
  LONG samples_ = 0;
};

class CJxVmr9Connector : public CJxBaseFilter, public IVMR9ConnectorFormat {
 public:
  CJxVmr9Connector();
  ~CJxVmr9Connector() override;
  HRESULT QueryInterface(REFIID riid, void** object) override { return CJxBaseFilter::QueryInterface(riid, object); }
  ULONG AddRef() override { return CJxBaseFilter::AddRef(); }
  ULONG Release() override { return CJxBaseFilter::Release(); }
  std::vector<JxMediaType> PinMediaTypes(const CJxPin* pin, const std::vector<JxMediaType>& own) const override;
  bool CheckMediaType(CJxPin* pin, const AM_MEDIA_TYPE& type) override;
  void OnPinConnected(CJxPin* pin) override;
  HRESULT ReceiveSample(CJxPin* pin, IMediaSample* sample) override;
  HRESULT ReceiveEndOfStream(CJxPin*) override { return output_->DeliverEndOfStream(); }

  HRESULT SetMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT SetFrameLayout(const LONG* layout, DWORD reserved) override;

 protected:
  HRESULT QueryOther(REFIID riid, void** object) override;

 private:
  bool Reconfigure();
  CJxPin* input_ = nullptr;
  CJxPin* output_ = nullptr;
  mutable std::mutex lock_;
  JxMediaType type_;
  bool hasType_ = false;
  const LONG* layout_ = nullptr;
  JxVideoTypeInfo in_, out_;
  struct SwsContext* sws_ = nullptr;
  CJxScalerInput scalerInput_;
  bool passThrough_ = false;
};

// Both under their class ids.
void JxRegisterVideoModeFilterClasses();
