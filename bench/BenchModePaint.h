// One 1920×1080 RGB24 test frame, and a video mode of a kind painting it into
// a window of its size as the engine calls it for every frame of playback
// (size and format check, colour conversion, surface transfer and
// presentation): the monitor's painting, which other benchmarks compare with.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "video/bitmaps/LpbiLayout.h"

constexpr LONG kBenchFrameWidth = 1920, kBenchFrameHeight = 1080;

// The frame's header followed by its pixels: ramps in blue and green, a
// pattern in red.
inline std::vector<uint8_t> BenchFrame() {
  constexpr LONG w = kBenchFrameWidth, h = kBenchFrameHeight;
  const size_t stride = LpbiStride(w, 24);
  std::vector<uint8_t> bytes(sizeof(BITMAPINFOHEADER) + stride * h);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(bytes.data());
  *header = BITMAPINFOHEADER{};
  header->biSize = 40;
  header->biWidth = w;
  header->biHeight = h;
  header->biPlanes = 1;
  header->biBitCount = 24;
  header->biSizeImage = static_cast<DWORD>(stride * h);
  uint8_t* p = bytes.data() + sizeof(BITMAPINFOHEADER);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      uint8_t* px = p + stride * y + 3 * x;
      px[0] = static_cast<uint8_t>(x * 255 / w);
      px[1] = static_cast<uint8_t>(y * 255 / h);
      px[2] = static_cast<uint8_t>((x ^ y) & 0xFF);
    }
  return bytes;
}

// The timed loop: the mode of the kind paints the frame; the label names the kind.
inline void BenchModePaintsFrames(benchmark::State& state, LONG kind) {
  constexpr LONG w = kBenchFrameWidth, h = kBenchFrameHeight;
  JxUsePresenter(JxPresenterKind::Null);
  JxSetScreens({RECT{0, 0, w, h}});
  class Window : public CWnd {};
  Window window;
  window.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP | WS_VISIBLE, 0, 0, w, h, nullptr, nullptr);
  VideoModeParams params{};
  RECT client{0, 0, w, h};
  BuildVideoModeParams(&params, window.m_hWnd, &client, kind, nullptr, 0, VIDEOMODE_USAGE_PLAYBACK);
  params.rcSource = params.rcSourceCrop = RECT{0, 0, w, h};
  params.nLineWidth = w;
  params.dwPropertyFlags &= ~VIDEOMODE_KEEP_ASPECT;
  params.pfnGetFrame = nullptr;
  IJxVideoMode* mode = nullptr;
  if (CreateVideoModeObject(&params, nullptr, &mode, nullptr, 0) < 0 || !mode) {
    state.SkipWithError("no mode");
    return;
  }
  IJxPlaybackVideoMode* playback = nullptr;
  mode->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback));
  std::vector<uint8_t> frame = BenchFrame();
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(frame.data());
  for (auto _ : state) {
    const HRESULT r = playback->PaintVideo(header, static_cast<double>(w) / h, 0);
    if (r < 0) state.SkipWithError("paint failed");
    benchmark::DoNotOptimize(r);
  }
  playback->Release();
  mode->Release();
  window.DestroyWindow();
  JxPumpMessages();
  CWnd::DeleteTempMap();
  state.SetLabel(kind == 0 ? "standard" : kind == 1 ? "blit" : "overlay");
}
