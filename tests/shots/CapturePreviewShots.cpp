// A capture preview in a dialog's preview monitor: colour bars from a YUY2
// source filter through each renderer kind that previews captures (the
// default renderer; the mixing renderer and the overlay mixer behind the
// connector), drawn by the renderer into the monitor's window.
#include <vector>

#include "Shots.h"
#include "monitor/graphics/CPreviewMonitor.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"

namespace shots {
namespace {

constexpr LONG kW = 320, kH = 240;
JX_DEFINE_GUID(CLSID_ShotBarsSource, 0x5E21A7C3, 0x0B9D, 0x4F10, 0x8A, 0x66, 0x2D, 0x71, 0x4C, 0x90, 0x3E, 0x05);

// Colour bars over a grey ramp, as YUY2 in studio range.
class CBarsSource : public CJxBaseFilter {
 public:
  CBarsSource() : CJxBaseFilter(CLSID_ShotBarsSource) {
    out_ = AddPin(PINDIR_OUTPUT, u"Out");
    JxMediaType type(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_VideoInfo);
    VIDEOINFOHEADER v{};
    v.rcSource = v.rcTarget = RECT{0, 0, kW, kH};
    v.AvgTimePerFrame = 400000;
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
  HRESULT SendBars() {
    // White, yellow, cyan, green, magenta, red, blue (Y, U, V).
    static const BYTE bars[7][3] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                                    {106, 202, 222}, {81, 90, 240},  {41, 240, 110}};
    JxComPtr<CJxMediaSample> sample;
    sample.Attach(new CJxMediaSample(kW * kH * 2));
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    for (LONG y = 0; y < kH; ++y)
      for (LONG x = 0; x < kW; x += 2) {
        BYTE* p = data + (y * kW + x) * 2;
        if (y < kH * 2 / 3) {
          const BYTE* c = bars[x * 7 / kW];
          p[0] = p[2] = c[0];
          p[1] = c[1];
          p[3] = c[2];
        } else {
          p[0] = p[2] = static_cast<BYTE>(16 + x * 219 / kW);
          p[1] = p[3] = 128;
        }
      }
    sample->SetActualDataLength(kW * kH * 2);
    return out_->Deliver(sample.Get());
  }

 private:
  CJxPin* out_;
};

void CapturePreviewShot(ShotFixture& f, ShotRun& run, LONG kind) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  JxRegisterGraphKitClasses();
  JxRegisterVideoRendererClasses();
  JxRegisterVideoModeFilterClasses();
  Stage stage(&f.owner, kW + 40, kH + 40);
  CPreviewMonitor monitor;
  monitor.SetCreationMode(2);  // the capture preview's mode draws into it
  monitor.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 20, 20, kW, kH, stage.m_hWnd, nullptr);
  JxComPtr<IGraphBuilder> graph;
  CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.ReceiveVoid());
  JxComPtr<CBarsSource> source;
  source.Attach(new CBarsSource());
  graph->AddFilter(source.Get(), u"Camera");
  VideoModeParams p{};
  p.cbSize = VIDEOMODE_PARAMS_SIZE;
  p.dwMask = VMP_KIND | VMP_USAGE | VMP_SETTINGS_USAGE | VMP_SUBTYPE | VMP_SOURCE | VMP_ASPECT | VMP_FRAME_RATE |
             VMP_WINDOW | VMP_DEST;
  p.nKind = kind;
  p.nUsage = p.nSettingsUsage = 1;
  p.guidSubtype = MEDIASUBTYPE_YUY2;
  p.rcSource = RECT{0, 0, kW, kH};
  p.dAspectRatio = 4.0 / 3.0;
  p.dFrameRate = 25;
  p.hWnd = monitor.m_hWnd;
  p.rcDest = RECT{0, 0, kW, kH};
  VideoModeCreationData creation;
  creation.hasGraph = 1;
  creation.graph = graph.Get();
  JxComPtr<IJxVideoMode> mode;
  if (CreateDShowVideoMode(&p, &creation, mode.Receive(), nullptr, 0) >= 0) {
    JxComPtr<IJxDShowVideoMode> dshow;
    mode->QueryInterface(IID_IJxDShowVideoMode, dshow.ReceiveVoid());
    JxComPtr<IBaseFilter> input;
    dshow->GetInputFilter(input.Receive());
    ConnectFilters(graph.Get(), source.Get(), input.Get(), nullptr, TRUE);
    dshow->Connect(1);
    mode->SetParams(&p);
    source->SendBars();
  }
  JxPumpMessages();
  InvalidateRect(monitor.m_hWnd, nullptr, TRUE);
  JxPumpMessages();
  run.Grab(stage.m_hWnd);
  if (mode) mode->Close(31);
  monitor.DestroyWindow();
}

std::vector<Shot> CapturePreviewShotTable() {
  return {
      {"capture-preview-default-renderer", "Capture preview in a preview monitor: the default renderer",
       [](ShotFixture& f, ShotRun& run) { CapturePreviewShot(f, run, VIDEOMODE_KIND_DEFAULT_RENDERER); }},
      {"capture-preview-mixing-renderer", "Capture preview in a preview monitor: the mixing renderer behind the "
                                          "connector",
       [](ShotFixture& f, ShotRun& run) { CapturePreviewShot(f, run, VIDEOMODE_KIND_VMR9); }},
      {"capture-preview-overlay-mixer", "Capture preview in a preview monitor: the overlay mixer and video renderer",
       [](ShotFixture& f, ShotRun& run) { CapturePreviewShot(f, run, VIDEOMODE_KIND_OVERLAY_MIXER); }},
  };
}

const ShotGroup kCapturePreviewShots("72-capture-preview", CapturePreviewShotTable);

}  // namespace
}  // namespace shots
