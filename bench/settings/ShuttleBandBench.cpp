// The shuttle knob's and the jog wheel's band, drawn anew for a value as
// every move of the knob does (a box filter over the band's columns, bent
// round a cylinder for the jog wheel), beside the anchor measured in the same
// run: the monitor's standard video mode painting one 1920×1080 RGB24 frame
// into its window, as it does for every frame of playback. The band of the
// program's skin at the size of the transport bar's knob (114 × 16) and at a
// large knob (400 × 40); the redraw should stay within a tenth of the frame.
// Measured on the 15-core build machine (under load): the frame 2.39 ms; the
// knob's band 0.136 ms (5.7 %) and the jog wheel's 0.154 ms (6.4 %) at the
// bar's size, 0.52 ms (22 %) and 0.57 ms (24 %) at 400 × 40.
#include <benchmark/benchmark.h>

#include <vector>

#include "gui/controls/dib/CJX_DIB.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "settings/transport/ShuttleControls.h"
#include "video/bitmaps/LpbiLayout.h"

namespace {

constexpr LONG kW = 1920, kH = 1080;

// A band control that is never shown: only its band and value.
class Band : public CShuttleControl {
 public:
  explicit Band(bool cylinderBand) {
    SetBandBitmap(cylinderBand ? "Bitmaps/newtrako/jog-band.jpg" : "Bitmaps/newtrako/shuttle-band.jpg",
                  cylinderBand);
    LoadBand();
  }
  void Set(double v) { value = v; }
};

void BM_ShuttleBandRedraw(benchmark::State& state) {
  const bool cylinder = state.range(0) != 0;
  const int width = static_cast<int>(state.range(1));
  const int height = static_cast<int>(state.range(2));
  Band band(cylinder);
  if (!band.HasBand()) {
    state.SkipWithError("no band picture");
    return;
  }
  CJX_DIB out;
  double v = -0.9;
  for (auto _ : state) {
    band.Set(v);
    v = v > 0.9 ? -0.9 : v + 0.01;
    if (!band.RenderBand(width, height, &out)) state.SkipWithError("no band drawn");
    benchmark::DoNotOptimize(out.GetLine(0));
  }
  state.SetLabel(cylinder ? "jog wheel" : "shuttle knob");
}
BENCHMARK(BM_ShuttleBandRedraw)
    ->Args({0, 114, 16})
    ->Args({1, 114, 16})
    ->Args({0, 400, 40})
    ->Args({1, 400, 40})
    ->Unit(benchmark::kMicrosecond);

std::vector<uint8_t> Frame() {
  const size_t stride = LpbiStride(kW, 24);
  std::vector<uint8_t> bytes(sizeof(BITMAPINFOHEADER) + stride * kH);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data());
  *h = BITMAPINFOHEADER{};
  h->biSize = 40;
  h->biWidth = kW;
  h->biHeight = kH;
  h->biPlanes = 1;
  h->biBitCount = 24;
  h->biSizeImage = static_cast<DWORD>(stride * kH);
  uint8_t* p = bytes.data() + sizeof(BITMAPINFOHEADER);
  for (LONG y = 0; y < kH; ++y)
    for (LONG x = 0; x < kW; ++x) {
      uint8_t* px = p + stride * y + 3 * x;
      px[0] = static_cast<uint8_t>(x * 255 / kW);
      px[1] = static_cast<uint8_t>(y * 255 / kH);
      px[2] = static_cast<uint8_t>((x ^ y) & 0xFF);
    }
  return bytes;
}

class Window : public CWnd {};

// The anchor: the monitor's standard mode painting one frame.
void BM_MonitorPaintsAFrame(benchmark::State& state) {
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, kW, kH}});
  Window window;
  window.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr);
  VideoModeParams params{};
  RECT client{0, 0, kW, kH};
  BuildVideoModeParams(&params, window.m_hWnd, &client, 0, nullptr, 0, VIDEOMODE_USAGE_PLAYBACK);
  params.rcSource = params.rcSourceCrop = RECT{0, 0, kW, kH};
  params.nLineWidth = kW;
  params.dwPropertyFlags &= ~VIDEOMODE_KEEP_ASPECT;
  params.pfnGetFrame = nullptr;
  IJxVideoMode* mode = nullptr;
  if (CreateVideoModeObject(&params, nullptr, &mode, nullptr, 0) < 0 || !mode) {
    state.SkipWithError("no mode");
    return;
  }
  IJxPlaybackVideoMode* playback = nullptr;
  mode->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback));
  std::vector<uint8_t> frame = Frame();
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(frame.data());
  for (auto _ : state) {
    const HRESULT r = playback->PaintVideo(header, static_cast<double>(kW) / kH, 0);
    if (r < 0) state.SkipWithError("paint failed");
    benchmark::DoNotOptimize(r);
  }
  playback->Release();
  mode->Release();
  window.DestroyWindow();
  JxPumpMessages();
  CWnd::DeleteTempMap();
  state.SetLabel("standard mode, 1920x1080");
}
BENCHMARK(BM_MonitorPaintsAFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
