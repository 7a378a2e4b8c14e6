// The monitor's filter chains fed frames that end where their memory ends
// (a page nothing may touch follows the last row), the monitor's format
// changing between them as a wide movie changes it: small, then 1280 x 720
// (whose 24- and 16-bit frames fill whole pages), then 720 x 576, then 502
// wide (not a multiple of 8: the last columns are shown too). Every frame is
// shown, in every subtype the chains take, down to its right edge; so is a
// frame whose sample has the scaler's room behind it (the renderers read it
// where it is), as the monitor's own source delivers each frame.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"

namespace {

JX_DEFINE_GUID(CLSID_TestEdgeSource, 0x3B1F7E20, 0x6C44, 0x4D2A, 0x9A, 0x51, 0x0E, 0x7D, 0x22, 0x6F, 0x13, 0x11);

// A sample whose bytes are the last ones of their memory, or with `room`
// more bytes of its buffer behind them and then the memory's end.
class CSampleAtMemoryEnd : public IMediaSample {
 public:
  explicit CSampleAtMemoryEnd(LONG bytes, LONG room = 0) : bytes_(bytes), room_(room) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t buffer = static_cast<size_t>(bytes) + static_cast<size_t>(room);
    size_ = (buffer + page - 1) / page * page + page;
    void* memory = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    base_ = static_cast<BYTE*>(memory);
    if (mprotect(base_ + size_ - page, page, PROT_NONE) != 0) return;
    data_ = base_ + size_ - page - buffer;
  }
  virtual ~CSampleAtMemoryEnd() {
    if (base_) munmap(base_, size_);
  }
  BYTE* Data() const { return data_; }
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid != IID_IUnknown && riid != IID_IMediaSample) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IMediaSample*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetPointer(BYTE** buffer) override {
    *buffer = data_;
    return data_ ? S_OK : E_POINTER;
  }
  LONG GetSize() override { return bytes_ + room_; }
  HRESULT GetTime(REFERENCE_TIME*, REFERENCE_TIME*) override { return VFW_E_NOT_FOUND; }
  HRESULT SetTime(REFERENCE_TIME*, REFERENCE_TIME*) override { return S_OK; }
  LONG GetActualDataLength() override { return bytes_; }
  HRESULT SetActualDataLength(LONG) override { return S_OK; }

 private:
  std::atomic<ULONG> references_{1};
  LONG bytes_, room_;
  size_t size_ = 0;
  BYTE* base_ = nullptr;
  BYTE* data_ = nullptr;
};

class CEdgeSource : public CJxBaseFilter {
 public:
  CEdgeSource() : CJxBaseFilter(CLSID_TestEdgeSource) { out_ = AddPin(PINDIR_OUTPUT, u"Out"); }
  bool CheckMediaType(CJxPin*, const AM_MEDIA_TYPE&) override { return true; }
  CJxPin* Out() const { return out_; }

 private:
  CJxPin* out_;
};

JxMediaType VideoType(const GUID& subtype, LONG w, LONG h) {
  JxMediaType type(MEDIATYPE_Video, subtype, FORMAT_VideoInfo);
  const bool rgb = subtype == MEDIASUBTYPE_RGB24 || subtype == MEDIASUBTYPE_RGB32;
  VIDEOINFOHEADER v{};
  v.rcSource = v.rcTarget = RECT{0, 0, w, h};
  v.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  v.bmiHeader.biWidth = w;
  v.bmiHeader.biHeight = h;
  v.bmiHeader.biPlanes = 1;
  v.bmiHeader.biBitCount = subtype == MEDIASUBTYPE_RGB32   ? 32
                           : subtype == MEDIASUBTYPE_RGB24 ? 24
                           : subtype == MEDIASUBTYPE_YV12 || subtype == MEDIASUBTYPE_I420 ? 12
                                                                                          : 16;
  v.bmiHeader.biCompression = rgb ? BI_RGB : subtype.Data1;
  type.SetFormat(&v, sizeof v);
  JxVideoTypeInfo info;
  ReadVideoType(type.Get(), &info);
  v.bmiHeader.biSizeImage = static_cast<DWORD>(VideoFrameBytes(info));
  type.SetFormat(&v, sizeof v);
  return type;
}

// A red frame of the type: Y 81, U 90, V 240 is red in the studio range.
void FillRed(const GUID& subtype, LONG w, LONG h, BYTE* data) {
  if (subtype == MEDIASUBTYPE_RGB24) {
    const LONG stride = (w * 3 + 3) & ~3L;
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) {
        BYTE* p = data + y * stride + 3 * x;
        p[0] = 0, p[1] = 0, p[2] = 255;
      }
  } else if (subtype == MEDIASUBTYPE_RGB32) {
    for (LONG i = 0; i < w * h; ++i) data[4 * i] = 0, data[4 * i + 1] = 0, data[4 * i + 2] = 255, data[4 * i + 3] = 255;
  } else if (subtype == MEDIASUBTYPE_YUY2 || subtype == MEDIASUBTYPE_UYVY) {
    const bool yuy2 = subtype == MEDIASUBTYPE_YUY2;
    for (LONG i = 0; i < w * h / 2; ++i) {
      BYTE* p = data + 4 * i;
      p[yuy2 ? 0 : 1] = p[yuy2 ? 2 : 3] = 81;
      p[yuy2 ? 1 : 0] = 90;
      p[yuy2 ? 3 : 2] = 240;
    }
  } else {
    const LONG chroma = (w / 2) * (h / 2);
    std::memset(data, 81, static_cast<size_t>(w) * h);
    const bool yv12 = subtype == MEDIASUBTYPE_YV12;  // V before U
    std::memset(data + w * h, yv12 ? 240 : 90, static_cast<size_t>(chroma));
    std::memset(data + w * h + chroma, yv12 ? 90 : 240, static_cast<size_t>(chroma));
  }
}

enum class Chain { OverlayMixer, CapturedThroughTheOverlayMixer, Renderer, MixingRenderer };

struct Case {
  Chain chain;
  const char* name;
};

class FramesAtTheirMemorysEnd : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterVideoRendererClasses();
    JxRegisterVideoModeFilterClasses();
    source_.Attach(new CEdgeSource());
    const Chain chain = GetParam().chain;
    const CLSID renderer = chain == Chain::MixingRenderer ? CLSID_VideoMixingRenderer9 : CLSID_VideoRenderer;
    ASSERT_EQ(CoCreateInstance(renderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, renderer_.ReceiveVoid()),
              S_OK);
    shown_ = dynamic_cast<CJxVideoRendererFilter*>(renderer_.Get());
    ASSERT_NE(shown_, nullptr);
    if (chain == Chain::OverlayMixer || chain == Chain::CapturedThroughTheOverlayMixer) {
      ASSERT_EQ(CoCreateInstance(CLSID_OverlayMixer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                 mixer_.ReceiveVoid()),
                S_OK);
    }
    if (chain == Chain::CapturedThroughTheOverlayMixer) {
      ASSERT_EQ(CoCreateInstance(CLSID_VMR9Connector, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                 connector_.ReceiveVoid()),
                S_OK);
    }
  }
  void TearDown() override { Disconnect(); }

  std::vector<IBaseFilter*> Filters() {
    std::vector<IBaseFilter*> all{source_.Get()};
    for (IBaseFilter* f : {connector_.Get(), mixer_.Get(), renderer_.Get()})
      if (f) all.push_back(f);
    return all;
  }
  static CJxPin* PinOf(IBaseFilter* filter, PIN_DIRECTION direction) {
    for (CJxPin* pin : dynamic_cast<CJxBaseFilter*>(filter)->Pins()) {
      PIN_DIRECTION d;
      pin->QueryDirection(&d);
      if (d == direction) return pin;
    }
    return nullptr;
  }
  // Stopped, every pin let go, as a mode closes its connections.
  void Disconnect() {
    for (IBaseFilter* f : Filters()) {
      f->Stop();
      for (CJxPin* pin : dynamic_cast<CJxBaseFilter*>(f)->Pins()) pin->Disconnect();
    }
  }
  // The chain connected for the type and running. The connector hands the
  // mixer YUY2 of the same size, as the overlay kind's capture asks it.
  void Connect(const JxMediaType& type, LONG w, LONG h) {
    std::vector<IBaseFilter*> chain = Filters();
    if (connector_) {
      JxComPtr<IVMR9ConnectorFormat> format;
      ASSERT_EQ(connector_->QueryInterface(IID_IVMR9ConnectorFormat, format.ReceiveVoid()), S_OK);
      ASSERT_EQ(format->SetMediaType(&VideoType(MEDIASUBTYPE_YUY2, w, h).Get()), S_OK);
    }
    for (size_t i = 0; i + 1 < chain.size(); ++i)
      ASSERT_EQ(PinOf(chain[i], PINDIR_OUTPUT)->Connect(PinOf(chain[i + 1], PINDIR_INPUT), i == 0 ? &type.Get() : nullptr),
                S_OK)
          << "filter " << i;
    for (IBaseFilter* f : chain) f->Run(0);
  }
  // Whether the renderer shows the frame red down its edges and its middle.
  std::string Shown(LONG w, LONG h) {
    LONG sw = 0, sh = 0;
    const std::vector<BYTE> picture = shown_->LastPicture(&sw, &sh);
    if (sw != w || sh != h) return std::to_string(sw) + " x " + std::to_string(sh);
    std::string wrong;
    for (LONG y = 0; y < h && wrong.size() < 200; ++y)
      for (const LONG x : {LONG{0}, w / 2, w - 1}) {
        const BYTE* p = &picture[(static_cast<size_t>(y) * w + x) * 4];
        if (p[2] < 230 || p[1] > 25 || p[0] > 25)
          wrong += std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p[2]) + "/" +
                   std::to_string(p[1]) + "/" + std::to_string(p[0]) + " ";
      }
    return wrong.empty() ? "red" : wrong;
  }
  // Each subtype the chain takes at each size, the frame's sample with
  // `room` bytes of buffer behind the frame and then its memory's end.
  void ShowEachFrame(LONG room) {
    const std::vector<GUID> subtypes = GetParam().chain == Chain::CapturedThroughTheOverlayMixer
                                           ? std::vector<GUID>{MEDIASUBTYPE_YUY2, MEDIASUBTYPE_UYVY, MEDIASUBTYPE_YV12,
                                                               MEDIASUBTYPE_I420, MEDIASUBTYPE_RGB24}
                                           : RendererSubtypes();
    for (const GUID& subtype : subtypes) ShowEachSize(subtype, room);
  }
  void ShowEachSize(const GUID& subtype, LONG room) {
    for (const SIZE size : {SIZE{64, 48}, SIZE{1280, 720}, SIZE{720, 576}, SIZE{502, 48}}) {
      SCOPED_TRACE(std::string(reinterpret_cast<const char*>(&subtype.Data1), 4) + " " + std::to_string(size.cx) +
                   " x " + std::to_string(size.cy));
      Disconnect();
      const JxMediaType type = VideoType(subtype, size.cx, size.cy);
      ASSERT_NO_FATAL_FAILURE(Connect(type, size.cx, size.cy));
      JxVideoTypeInfo info;
      ASSERT_TRUE(ReadVideoType(type.Get(), &info));
      JxComPtr<CSampleAtMemoryEnd> sample;
      sample.Attach(new CSampleAtMemoryEnd(VideoFrameBytes(info), room));
      ASSERT_NE(sample->Data(), nullptr);
      FillRed(subtype, size.cx, size.cy, sample->Data());
      const LONG before = shown_->FramesShown();
      EXPECT_EQ(source_->Out()->Deliver(sample.Get()), S_OK);
      EXPECT_EQ(shown_->FramesShown(), before + 1);
      EXPECT_EQ("red", Shown(size.cx, size.cy));
    }
  }

  JxComPtr<CEdgeSource> source_;
  JxComPtr<IBaseFilter> connector_, mixer_, renderer_;
  CJxVideoRendererFilter* shown_ = nullptr;
};

TEST_P(FramesAtTheirMemorysEnd, EachFrameIsShownThroughEveryFormatChange) { ShowEachFrame(0); }

TEST_P(FramesAtTheirMemorysEnd, FramesWithTheScalersRoomBehindThemAreShownThroughEveryFormatChange) {
  ShowEachFrame(static_cast<LONG>(kJxScalerPadding));
}

INSTANTIATE_TEST_SUITE_P(Chains, FramesAtTheirMemorysEnd,
                         testing::Values(Case{Chain::OverlayMixer, "OverlayMixer"},
                                         Case{Chain::CapturedThroughTheOverlayMixer, "CapturedThroughTheOverlayMixer"},
                                         Case{Chain::Renderer, "Renderer"},
                                         Case{Chain::MixingRenderer, "MixingRenderer"}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

JX_DEFINE_GUID(CLSID_TestSampleTaker, 0x3B1F7E21, 0x6C44, 0x4D2A, 0x9A, 0x51, 0x0E, 0x7D, 0x22, 0x6F, 0x13, 0x11);

// Keeps the sizes and the bytes of the last sample delivered to it.
class CSampleTaker : public CJxBaseFilter {
 public:
  CSampleTaker() : CJxBaseFilter(CLSID_TestSampleTaker) { in_ = AddPin(PINDIR_INPUT, u"In"); }
  bool CheckMediaType(CJxPin*, const AM_MEDIA_TYPE&) override { return true; }
  HRESULT ReceiveSample(CJxPin*, IMediaSample* sample) override {
    BYTE* data = nullptr;
    if (FAILED(sample->GetPointer(&data))) return E_POINTER;
    size = sample->GetSize();
    length = sample->GetActualDataLength();
    bytes.assign(data, data + length);
    return S_OK;
  }
  CJxPin* In() const { return in_; }
  LONG size = 0, length = 0;
  std::vector<BYTE> bytes;

 private:
  CJxPin* in_;
};

// The frames the program paints into the monitor's graph go out in samples
// with the scaler's room behind the frame, so the renderers need not copy
// them before converting them.
TEST(TheMonitorsVideoSource, DeliversEachFrameWithTheScalersRoomBehindIt) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  JxRegisterVideoModeFilterClasses();
  JxComPtr<IBaseFilter> source;
  ASSERT_EQ(CoCreateInstance(CLSID_RZVideoSourceFilter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                             source.ReceiveVoid()),
            S_OK);
  JxComPtr<IRZVideoSource> frames;
  ASSERT_EQ(source->QueryInterface(IID_IRZVideoSource, frames.ReceiveVoid()), S_OK);
  constexpr LONG kW = 1280, kH = 720, kBytes = kW * kH * 2;
  const JxMediaType type = VideoType(MEDIASUBTYPE_YUY2, kW, kH);
  ASSERT_EQ(frames->SetMediaType(&type.Get()), S_OK);
  JxComPtr<CSampleTaker> taker;
  taker.Attach(new CSampleTaker());
  CJxPin* out = dynamic_cast<CJxBaseFilter*>(source.Get())->Pins().at(0);
  ASSERT_EQ(out->Connect(taker->In(), &type.Get()), S_OK);
  source->Run(0);
  taker->Run(0);
  std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + kBytes);
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = kW;
  header.biHeight = kH;
  header.biPlanes = 1;
  header.biBitCount = 16;
  header.biCompression = MEDIASUBTYPE_YUY2.Data1;
  header.biSizeImage = kBytes;
  std::memcpy(dib.data(), &header, sizeof header);
  FillRed(MEDIASUBTYPE_YUY2, kW, kH, dib.data() + sizeof header);
  EXPECT_EQ(frames->SendVideoFrame(reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()), 1), S_OK);
  EXPECT_EQ(taker->length, kBytes);
  EXPECT_GE(taker->size, kBytes + static_cast<LONG>(kJxScalerPadding));
  EXPECT_TRUE(taker->bytes == std::vector<BYTE>(dib.begin() + sizeof header, dib.end()));
  source->Stop();
  taker->Stop();
  out->Disconnect();
  taker->In()->Disconnect();
}

// The capture preview's connector hands on only what the scaler made of a
// frame: a planar frame one pixel wide, which the scaler refuses, goes no
// further and its sender hears that it was dropped, while one two pixels
// wide goes on converted.
TEST(TheCapturePreviewsConnector, DropsAFrameTheScalerRefusesAndHandsOnOneItConverts) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  JxRegisterVideoModeFilterClasses();
  struct Frame {
    LONG width;
    HRESULT answer;
    bool passed;
  };
  for (const Frame& frame : {Frame{1, S_FALSE, false}, Frame{2, S_OK, true}}) {
    SCOPED_TRACE(std::to_string(frame.width) + " pixel(s) wide");
    constexpr LONG kH = 4;
    JxComPtr<CEdgeSource> source;
    source.Attach(new CEdgeSource());
    JxComPtr<IBaseFilter> connector;
    ASSERT_EQ(CoCreateInstance(CLSID_VMR9Connector, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               connector.ReceiveVoid()),
              S_OK);
    JxComPtr<IVMR9ConnectorFormat> format;
    ASSERT_EQ(connector->QueryInterface(IID_IVMR9ConnectorFormat, format.ReceiveVoid()), S_OK);
    ASSERT_EQ(format->SetMediaType(&VideoType(MEDIASUBTYPE_YUY2, frame.width, kH).Get()), S_OK);
    JxComPtr<CSampleTaker> taker;
    taker.Attach(new CSampleTaker());
    const std::vector<CJxPin*> pins = dynamic_cast<CJxBaseFilter*>(connector.Get())->Pins();
    const JxMediaType type = VideoType(MEDIASUBTYPE_I420, frame.width, kH);
    ASSERT_EQ(source->Out()->Connect(pins.at(0), &type.Get()), S_OK);
    ASSERT_EQ(pins.at(1)->Connect(taker->In(), nullptr), S_OK);
    for (IBaseFilter* f : {static_cast<IBaseFilter*>(source.Get()), connector.Get(),
                           static_cast<IBaseFilter*>(taker.Get())})
      f->Run(0);
    JxVideoTypeInfo info;
    ASSERT_TRUE(ReadVideoType(type.Get(), &info));
    JxComPtr<CSampleAtMemoryEnd> sample;
    sample.Attach(new CSampleAtMemoryEnd(VideoFrameBytes(info), static_cast<LONG>(kJxScalerPadding)));
    ASSERT_NE(sample->Data(), nullptr);
    FillRed(MEDIASUBTYPE_I420, frame.width, kH, sample->Data());
    EXPECT_EQ(source->Out()->Deliver(sample.Get()), frame.answer);
    EXPECT_EQ(taker->length > 0, frame.passed);
    if (frame.passed) {
      // Red in YUY2: Y 81, U 90, V 240.
      ASSERT_EQ(taker->length, frame.width * kH * 2);
      for (LONG i = 0; i < frame.width * kH / 2; ++i) {
        const BYTE* p = &taker->bytes[static_cast<size_t>(i) * 4];
        EXPECT_NEAR(p[0], 81, 3);
        EXPECT_NEAR(p[1], 90, 3);
        EXPECT_NEAR(p[3], 240, 3);
      }
    }
    for (IBaseFilter* f : {static_cast<IBaseFilter*>(source.Get()), connector.Get(),
                           static_cast<IBaseFilter*>(taker.Get())})
      f->Stop();
    source->Out()->Disconnect();
    for (CJxPin* pin : pins) pin->Disconnect();
    taker->In()->Disconnect();
  }
}

}  // namespace
