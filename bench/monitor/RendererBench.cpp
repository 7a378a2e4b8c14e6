// One 720×576 YUY2 frame through the video renderer filter (sample
// received, converted to 32 bits, presented into its owner window on the
// window's own thread), beside libswscale's YUY2 to RGB32 conversion of the
// same frame alone with the renderer's flags, in the same run. The frame
// comes in a sample of its own size, as a capture pin may deliver it (the
// renderer copies it in front of the scaler's room first), and in a sample
// with that room behind it, as the monitor's own source makes them. The
// window, graph and frame are made once.
#include <benchmark/benchmark.h>

#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "formats/video/ScalerInput.h"
#include "monitor/ddraw/VideoWindowPresenter.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace {

constexpr LONG kW = 720, kH = 576;
JX_DEFINE_GUID(CLSID_BenchYuy2Source, 0x7D3A0C11, 0x52E8, 0x4B61, 0x9D, 0x20, 0x3C, 0x45, 0x6E, 0x18, 0x72, 0x0B);

std::vector<uint8_t> Yuy2Frame() {
  std::vector<uint8_t> frame(static_cast<size_t>(kW) * kH * 2);
  for (LONG y = 0; y < kH; ++y)
    for (LONG x = 0; x < kW; x += 2) {
      uint8_t* p = &frame[(static_cast<size_t>(y) * kW + x) * 2];
      p[0] = static_cast<uint8_t>(16 + (x * 219) / kW);
      p[1] = static_cast<uint8_t>(16 + (y * 224) / kH);
      p[2] = static_cast<uint8_t>(16 + ((x + 1) * 219) / kW);
      p[3] = static_cast<uint8_t>(240 - (y * 224) / kH);
    }
  return frame;
}

class CBenchSource : public CJxBaseFilter {
 public:
  CBenchSource() : CJxBaseFilter(CLSID_BenchYuy2Source) {
    out_ = AddPin(PINDIR_OUTPUT, u"Out");
    JxMediaType type(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_VideoInfo);
    VIDEOINFOHEADER v{};
    v.rcSource = v.rcTarget = RECT{0, 0, kW, kH};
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
  CJxPin* out_;
};

LRESULT OwnerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    PresentVideoWindow(hwnd, dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void RenderYuy2Frames(benchmark::State& state, LONG roomBehind) {
  JxUsePresenter(JxPresenterKind::Null);
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  JxRegisterGraphKitClasses();
  JxRegisterVideoRendererClasses();
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = OwnerProc;
  wc.lpszClassName = "JxBenchVideoOwner";
  RegisterClassEx(&wc);
  HWND window = CreateWindowEx(0, "JxBenchVideoOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr,
                               nullptr, nullptr);
  JxComPtr<IGraphBuilder> graph;
  CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.ReceiveVoid());
  JxComPtr<CBenchSource> source;
  source.Attach(new CBenchSource());
  JxComPtr<IBaseFilter> renderer;
  CreateAndAddFilter(graph.Get(), CLSID_VideoRenderer, renderer.Receive(), u"Video Renderer");
  graph->AddFilter(source.Get(), u"Source");
  ConnectFilters(graph.Get(), source.Get(), renderer.Get(), nullptr, TRUE);
  JxComPtr<IVideoWindow> video;
  renderer->QueryInterface(IID_IVideoWindow, video.ReceiveVoid());
  video->put_Owner(reinterpret_cast<OAHWND>(window));
  video->put_Width(kW);
  video->put_Height(kH);
  video->put_Visible(OATRUE);
  JxComPtr<IMediaControl> control;
  graph->QueryInterface(IID_IMediaControl, control.ReceiveVoid());
  control->Run();
  const std::vector<uint8_t> frame = Yuy2Frame();
  JxComPtr<CJxMediaSample> sample;
  sample.Attach(new CJxMediaSample(static_cast<LONG>(frame.size()) + roomBehind));
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  std::copy(frame.begin(), frame.end(), data);
  sample->SetActualDataLength(static_cast<LONG>(frame.size()));
  for (auto _ : state) {
    if (source->out_->Deliver(sample.Get()) != S_OK) state.SkipWithError("not delivered");
  }
  control->Stop();
  video->put_Owner(0);
  DestroyWindow(window);
  JxPumpMessages();
}

void BM_VideoRendererYuy2Frame(benchmark::State& state) { RenderYuy2Frames(state, 0); }
BENCHMARK(BM_VideoRendererYuy2Frame)->Unit(benchmark::kMillisecond);
void BM_VideoRendererYuy2FrameWithRoomBehind(benchmark::State& state) {
  RenderYuy2Frames(state, static_cast<LONG>(kJxScalerPadding));
}
BENCHMARK(BM_VideoRendererYuy2FrameWithRoomBehind)->Unit(benchmark::kMillisecond);

// The anchor: libswscale alone, the same frame to 32-bit with the renderer's
// flags (point sampling, accurate rounding).
void BM_SwscaleYuy2ToRgb32(benchmark::State& state) {
  const std::vector<uint8_t> frame = Yuy2Frame();
  std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * 4);
  SwsContext* sws = sws_getContext(kW, kH, AV_PIX_FMT_YUYV422, kW, kH, AV_PIX_FMT_BGRA, SWS_POINT | SWS_ACCURATE_RND,
                                   nullptr, nullptr, nullptr);
  const uint8_t* in[4] = {frame.data(), nullptr, nullptr, nullptr};
  const int inStride[4] = {kW * 2, 0, 0, 0};
  uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
  const int dstStride[4] = {kW * 4, 0, 0, 0};
  for (auto _ : state) benchmark::DoNotOptimize(sws_scale(sws, in, inStride, 0, kH, dst, dstStride));
  sws_freeContext(sws);
}
BENCHMARK(BM_SwscaleYuy2ToRgb32)->Unit(benchmark::kMillisecond);

}  // namespace
