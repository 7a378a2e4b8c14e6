// The mixing renderer's deinterlace modes on pictures of an interlaced type:
// a source filter sends woven pictures of a bar that moves between the two
// fields, and what the renderer shows is compared with the pictures sent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "monitor/videomode/JxDeinterlacer.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

namespace {

JX_DEFINE_GUID(CLSID_TestInterlacedSource, 0x5C20A4E1, 0x38D7, 0x4E19, 0x86, 0x0B, 0x2A, 0x6F, 0x91, 0x3D, 0x57, 0x01);

constexpr LONG kW = 96;
constexpr LONG kH = 72;
constexpr BYTE kDark = 16, kLight = 235;

// Luma of picture n: a bar 16 pixels wide that moves 16 pixels a picture,
// the second field's lines taken half a picture later (8 pixels on).
BYTE Luma(int n, LONG x, LONG y, bool topFirst) {
  const bool later = topFirst ? (y % 2 == 1) : (y % 2 == 0);
  const LONG left = 8 + 16 * n + (later ? 8 : 0);
  return x >= left && x < left + 16 ? kLight : kDark;
}

class CInterlacedSource : public CJxBaseFilter {
 public:
  explicit CInterlacedSource(DWORD interlaceFlags) : CJxBaseFilter(CLSID_TestInterlacedSource) {
    out_ = AddPin(PINDIR_OUTPUT, u"Out");
    JxMediaType type(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_VideoInfo2);
    VIDEOINFOHEADER2 v{};
    v.rcSource = v.rcTarget = RECT{0, 0, kW, kH};
    v.AvgTimePerFrame = 400000;
    v.dwInterlaceFlags = interlaceFlags;
    v.dwPictAspectRatioX = 4;
    v.dwPictAspectRatioY = 3;
    v.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    v.bmiHeader.biWidth = kW;
    v.bmiHeader.biHeight = kH;
    v.bmiHeader.biPlanes = 1;
    v.bmiHeader.biBitCount = 16;
    v.bmiHeader.biCompression = MEDIASUBTYPE_YUY2.Data1;
    v.bmiHeader.biSizeImage = kW * kH * 2;
    type.SetFormat(&v, sizeof v);
    out_->AddMediaType(type);
  }
  HRESULT Send(int n, bool topFirst) {
    JxComPtr<CJxMediaSample> sample;
    sample.Attach(new CJxMediaSample(kW * kH * 2));
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; ++x) {
        BYTE* p = data + (y * kW + x) * 2;
        p[0] = Luma(n, x, y, topFirst);
        p[1] = 128;
      }
    sample->SetActualDataLength(kW * kH * 2);
    return out_->Deliver(sample.Get());
  }
  CJxPin* out_;
};

// How strongly neighbouring lines of the picture's grey level alternate:
// high for woven fields of a moving picture.
long Combing(const std::vector<BYTE>& picture) {
  long sum = 0;
  for (LONG y = 1; y + 1 < kH; ++y)
    for (LONG x = 0; x < kW; ++x) {
      auto g = [&](LONG line) { return static_cast<long>(picture[(line * kW + x) * 4 + 1]); };
      sum += std::labs(2 * g(y) - g(y - 1) - g(y + 1));
    }
  return sum;
}

int LineDifference(const std::vector<BYTE>& a, LONG lineA, const std::vector<BYTE>& b, LONG lineB) {
  int worst = 0;
  for (LONG x = 0; x < kW * 4; ++x)
    if (x % 4 != 3) worst = std::max(worst, std::abs(int(a[lineA * kW * 4 + x]) - int(b[lineB * kW * 4 + x])));
  return worst;
}

class MixingRendererDeinterlacing : public testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    JxRegisterVideoRendererClasses();
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               graph_.ReceiveVoid()),
              S_OK);
  }
  void TearDown() override {
    if (control_) control_->Stop();
  }
  // A new graph for the next case of a table.
  void Fresh() {
    TearDown();
    control_ = nullptr;
    renderer_ = nullptr;
    source_ = nullptr;
    graph_ = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               graph_.ReceiveVoid()),
              S_OK);
  }
  // A source of the flags connected to a mixing renderer in the mode.
  void Build(DWORD interlaceFlags, REFGUID mode) {
    source_.Attach(new CInterlacedSource(interlaceFlags));
    ASSERT_EQ(graph_->AddFilter(source_.Get(), u"Source"), S_OK);
    ASSERT_EQ(CreateAndAddFilter(graph_.Get(), CLSID_VideoMixingRenderer9, renderer_.Receive(),
                                 u"Video Mixing Renderer9"),
              S_OK);
    JxComPtr<IVMRDeinterlaceControl9> control;
    ASSERT_EQ(renderer_->QueryInterface(IID_IVMRDeinterlaceControl9, control.ReceiveVoid()), S_OK);
    ASSERT_EQ(control->SetDeinterlaceMode(0, &mode), S_OK);
    GUID now = GUID_NULL;
    control->GetDeinterlaceMode(0, &now);
    EXPECT_EQ(now, mode);
    ASSERT_EQ(ConnectFilters(graph_.Get(), source_.Get(), renderer_.Get(), nullptr, TRUE), S_OK);
    graph_->QueryInterface(IID_IMediaControl, control_.ReceiveVoid());
    ASSERT_TRUE(control_);
    control_->Run();
  }
  CJxVideoRendererFilter* Renderer() { return dynamic_cast<CJxVideoRendererFilter*>(renderer_.Get()); }
  std::vector<BYTE> Shown() {
    LONG w = 0, h = 0;
    std::vector<BYTE> picture = Renderer()->LastPicture(&w, &h);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    return picture;
  }
  // Picture n as the renderer shows it without deinterlacing.
  std::vector<BYTE> Woven(int n, bool topFirst) {
    JxComPtr<IGraphBuilder> graph;
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.ReceiveVoid());
    JxComPtr<CInterlacedSource> source;
    source.Attach(new CInterlacedSource(0x1 | (topFirst ? 0x4 : 0)));
    graph->AddFilter(source.Get(), u"Source");
    JxComPtr<IBaseFilter> renderer;
    CreateAndAddFilter(graph.Get(), CLSID_VideoMixingRenderer9, renderer.Receive(), u"Video Mixing Renderer9");
    ConnectFilters(graph.Get(), source.Get(), renderer.Get(), nullptr, TRUE);
    JxComPtr<IMediaControl> control;
    graph->QueryInterface(IID_IMediaControl, control.ReceiveVoid());
    control->Run();
    source->Send(n, topFirst);
    LONG w = 0, h = 0;
    std::vector<BYTE> picture = dynamic_cast<CJxVideoRendererFilter*>(renderer.Get())->LastPicture(&w, &h);
    control->Stop();
    return picture;
  }
  JxComPtr<IGraphBuilder> graph_;
  JxComPtr<CInterlacedSource> source_;
  JxComPtr<IBaseFilter> renderer_;
  JxComPtr<IMediaControl> control_;
};

TEST_F(MixingRendererDeinterlacing, TheRendererListsFourModesWithTheirTechnologies) {
  JxComPtr<IBaseFilter> renderer;
  ASSERT_EQ(CoCreateInstance(CLSID_VideoMixingRenderer9, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                             renderer.ReceiveVoid()),
            S_OK);
  JxComPtr<IVMRDeinterlaceControl9> control;
  ASSERT_EQ(renderer->QueryInterface(IID_IVMRDeinterlaceControl9, control.ReceiveVoid()), S_OK);
  VMR9VideoDesc desc{};
  desc.dwSize = sizeof desc;
  DWORD count = 0;
  ASSERT_EQ(control->GetNumberOfDeinterlaceModes(&desc, &count, nullptr), S_OK);
  ASSERT_EQ(count, 4u);
  GUID modes[4];
  count = 2;  // a shorter list takes the first ones
  ASSERT_EQ(control->GetNumberOfDeinterlaceModes(&desc, &count, modes), S_OK);
  EXPECT_EQ(count, 2u);
  count = 4;
  ASSERT_EQ(control->GetNumberOfDeinterlaceModes(&desc, &count, modes), S_OK);
  // Bob is the standard mode the overlay mixer offers too.
  const struct {
    GUID mode;
    DWORD technology;
    DWORD references;
  } expected[] = {{JX_DEINTERLACE_STANDARD, 0x1, 0},
                  {JX_DEINTERLACE_YADIF, 0x40, 1},
                  {JX_DEINTERLACE_BWDIF, 0x20, 1},
                  {JX_DEINTERLACE_WEAVE, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(modes[i], expected[i].mode);
    VMR9DeinterlaceCaps caps{};
    caps.dwSize = sizeof caps;
    ASSERT_EQ(control->GetDeinterlaceModeCaps(&modes[i], &desc, &caps), S_OK);
    EXPECT_EQ(caps.DeinterlaceTechnology, expected[i].technology);
    EXPECT_EQ(caps.dwNumForwardRefSamples, expected[i].references);
  }
  const GUID unknown = CLSID_TestInterlacedSource;
  VMR9DeinterlaceCaps caps{};
  caps.dwSize = sizeof caps;
  EXPECT_EQ(control->GetDeinterlaceModeCaps(&unknown, &desc, &caps), E_INVALIDARG);
  EXPECT_EQ(control->SetDeinterlaceMode(0, &unknown), E_INVALIDARG);
}

TEST_F(MixingRendererDeinterlacing, WeaveShowsThePictureAsItCame) {
  Build(0x1 | 0x4, JX_DEINTERLACE_WEAVE);
  ASSERT_EQ(source_->Send(0, true), S_OK);
  const std::vector<BYTE> shown = Shown();
  EXPECT_EQ(shown, Woven(0, true));
  EXPECT_GT(Combing(shown), 0);
}

// Bob keeps the first field: each of its lines twice (top field first), or
// the bottom field's lines with the first line taken from the second.
TEST_F(MixingRendererDeinterlacing, BobRepeatsTheLinesOfTheFirstField) {
  for (bool topFirst : {true, false}) {
    SCOPED_TRACE(topFirst);
    Fresh();
    Build(0x1 | (topFirst ? 0x4 : 0), JX_DEINTERLACE_BOB);
    ASSERT_EQ(source_->Send(1, topFirst), S_OK);
    const std::vector<BYTE> shown = Shown();
    const std::vector<BYTE> woven = Woven(1, topFirst);
    for (LONG y = 0; y < kH; ++y) {
      const LONG from = topFirst ? y - y % 2 : (y == 0 ? 1 : y - (y + 1) % 2);
      ASSERT_EQ(LineDifference(shown, y, woven, from), 0) << "line " << y;
    }
    // (the scaler rounds the last lines a level or two apart)
    EXPECT_LT(Combing(shown) * 50, Combing(woven));
  }
}

// The adaptive filters show each picture when the next one has come; the
// first field's lines stay as they were, the others are made up so that
// the combing of the moving bar is gone.
TEST_F(MixingRendererDeinterlacing, YadifAndBwdifShowEachPictureOneLateWithoutItsCombing) {
  for (const GUID& mode : {JX_DEINTERLACE_YADIF, JX_DEINTERLACE_BWDIF}) {
    for (bool topFirst : {true, false}) {
      SCOPED_TRACE(JxGuidToString(mode) + (topFirst ? " top first" : " bottom first"));
      Fresh();
      Build(0x1 | (topFirst ? 0x4 : 0), mode);
      const LONG before = Renderer()->FramesShown();
      EXPECT_EQ(source_->Send(0, topFirst), S_FALSE);  // nothing to show yet
      EXPECT_EQ(Renderer()->FramesShown(), before);
      for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(source_->Send(n, topFirst), S_OK);
        EXPECT_EQ(Renderer()->FramesShown(), before + n);
        const std::vector<BYTE> shown = Shown();
        const std::vector<BYTE> woven = Woven(n - 1, topFirst);
        for (LONG y = topFirst ? 0 : 1; y < kH; y += 2) ASSERT_LE(LineDifference(shown, y, woven, y), 2) << y;
        EXPECT_LT(Combing(shown) * 4, Combing(woven)) << Combing(shown) << " against " << Combing(woven);
      }
    }
  }
}

// Progressive pictures are not deinterlaced, whatever the mode.
TEST_F(MixingRendererDeinterlacing, AProgressiveTypeIsShownAsItComesInEveryMode) {
  for (const GUID& mode : MixingRendererDeinterlaceModes()) {
    SCOPED_TRACE(JxGuidToString(mode));
    Fresh();
    Build(0, mode);
    ASSERT_EQ(source_->Send(2, true), S_OK);
    EXPECT_EQ(Shown(), Woven(2, true));
  }
}

}  // namespace
