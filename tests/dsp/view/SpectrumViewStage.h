// A window that shows an engine's spectrum view and lets the mouse draw the
// filter curve, driving the engine in the order the spectral effect dialog
// does: button down begins a stroke, each move extends and applies it and
// redraws the changed columns, button up ends it and redraws the view. The
// view tests and the shots both use it; the curves are a fixed spectrum.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace viewtest {

constexpr int32_t kSampleRate = 44100;

// A spectrum with a falling slope and two peaks, in 16-bit amplitude units.
inline std::vector<float> FixedSpectrum(int32_t N) {
  std::vector<float> s(static_cast<size_t>(N / 2 + 1));
  for (size_t i = 0; i < s.size(); ++i) {
    const double f = static_cast<double>(i) * kSampleRate / N;
    double level = 3000.0 / (1.0 + f / 300.0);
    level += 2500.0 * std::exp(-std::pow((f - 1000.0) / 60.0, 2.0));
    level += 800.0 * std::exp(-std::pow((f - 6000.0) / 200.0, 2.0));
    s[i] = static_cast<float>(level + 4.0);
  }
  return s;
}

// Sets up an engine's effect view for drawing and editing: N bins, the main
// rectangle, decibel levels from -120 dB (amplitude 1) upward, the gain axis
// from +12 to -24 dB, the spectrum as the target of pair 1, style 1.
inline void SetUpEffectView(CFFTMBFX& engine, int32_t N, ViewRect16 main, const std::vector<float>& spectrum) {
  engine.AllocateCurveArrays();
  engine.SetViewResolution(N);
  SpectrumViewRecords* v = engine.ViewRecords();
  v->layout.main = main;
  v->layout.filterPane = main;
  SpectrumViewSettings& s = v->effect;
  s.DrawStyle = 1;
  s.Drawmode = 1;
  s.Freq_lin_vs_log = 1;
  s.dB_lin_vs_log = 2;
  s.Zoomy = 490;
  s.ShowNotes = 1;
  s.Gitter = 2;
  s.Edit_Mode = 2;
  s.Number_Figures = 3;
  s.Mode = 1;
  s.Max_Range = 12;
  s.Min_Range = -24;
  s.Threshold = -120;
  v->scale.SampleRate = kSampleRate;
  v->draw.ViewActive = 1;
  engine.m_pParams->SetViewRange("SpektrMin", 10.0f);     // -100 dB at the bottom
  engine.m_pParams->SetViewRange("SpektrMax", 100000.0f);  // -20 dB at the top
  std::copy(spectrum.begin(), spectrum.end(), v->draw.TargetCurve1);
  engine.CreateViewPens();
}

// An engine of its own with its effect view set up, the fixed spectrum as
// reference and target of pair 1 and a flat gain curve.
class ViewEngine {
 public:
  explicit ViewEngine(int32_t N = 2048, ViewRect16 main = {40, 24, 440, 224})
      : engine(kEngineCompound, 2, 2, N), reference(FixedSpectrum(N)) {
    SetUpEffectView(engine, N, main, reference);
    // The analysis buffer is pair 1's reference (the engine's own holds up to
    // N = 4096).
    if (float* analysis = engine.m_pParams->GetSpectralBuffer(13, N / 2 + 1))
      std::copy(reference.begin(), reference.end(), analysis);
  }
  float* Gains() { return engine.m_pParams->GetSpectralChannelBuffer(10, 0); }
  SpectrumViewRecords& View() { return *engine.ViewRecords(); }

  CFFTMBFX engine;
  std::vector<float> reference;
};

// The stage leaves what the view does not cover unpainted, unless it is
// given a ground colour (the shots give the dialogs' ground, as the spectral
// effect dialog shows round its view).
class ViewStage {
 public:
  ViewStage(ViewEngine* view, int32_t width, int32_t height, HWND owner = nullptr, COLORREF ground = CLR_INVALID)
      : ViewStage(&view->engine, view->reference.data(), width, height, owner, ground) {}
  // Any engine's view; without a reference the view draws the engine's own.
  ViewStage(CFFTMBFX* engine, float* reference, int32_t width, int32_t height, HWND owner = nullptr,
            COLORREF ground = CLR_INVALID)
      : engine_(engine), reference_(reference), ground_(ground) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &ViewStage::Proc;
    wc.lpszClassName = "JxSpectrumViewStage";
    wc.hCursor = nullptr;
    RegisterClass(&wc);
    hwnd = CreateWindowEx(0, "JxSpectrumViewStage", "Spectrum view", WS_POPUP | WS_VISIBLE, 100, 100, width, height,
                          owner, nullptr, nullptr, this);
    SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    JxPumpMessages();
  }
  ~ViewStage() {
    if (hwnd) DestroyWindow(hwnd);
    JxPumpMessages();
  }
  ViewStage(const ViewStage&) = delete;
  ViewStage& operator=(const ViewStage&) = delete;

  int32_t Redraw() {
    const ViewRect16& r = View().layout.main;
    return engine_->RedrawSpectrumView(r.left, r.right, hwnd, View().draw.FftSize, 5000.0f, 1, reference_, nullptr,
                                       nullptr, nullptr);
  }
  POINT Screen(int32_t x, int32_t y) const {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
  }
  // A stroke through the points, the button held from the first to the last.
  void Stroke(const std::vector<POINT>& points) {
    if (points.empty()) return;
    JxInputMouseMove(Screen(points[0].x, points[0].y));
    JxInputMouseButton(Screen(points[0].x, points[0].y), VK_LBUTTON, true);
    JxPumpMessages();
    for (size_t i = 1; i < points.size(); ++i) {
      JxInputMouseMove(Screen(points[i].x, points[i].y));
      JxPumpMessages();
    }
    JxInputMouseButton(Screen(points.back().x, points.back().y), VK_LBUTTON, false);
    JxPumpMessages();
  }

  HWND hwnd = nullptr;
  int32_t partialRedraws = 0;

 private:
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ViewStage*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProc(hwnd, message, wParam, lParam);
    return self->Handle(hwnd, message, wParam, lParam);
  }
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CFFTMBFX& e = *engine_;
    SpectrumViewRecords& v = View();
    const int32_t x = static_cast<int16_t>(LOWORD(lParam));
    const int32_t y = static_cast<int16_t>(HIWORD(lParam));
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        if (ground_ != CLR_INVALID) {
          HBRUSH brush = CreateSolidBrush(ground_);
          FillRect(ps.hdc, &ps.rcPaint, brush);
          DeleteObject(brush);
        }
        EndPaint(hwnd, &ps);
        Redraw();
        return 0;
      }
      case WM_ERASEBKGND:
        return 1;
      case WM_LBUTTONDOWN:
        v.draw.SegmentStartX = v.draw.SegmentEndX = 200;
        if (v.draw.ViewActive == 1) e.BeginCurveStroke(hwnd, y, x);
        v.mouse.ButtonDown = 1;
        return 0;
      case WM_MOUSEMOVE:
        if (v.mouse.ButtonDown && v.draw.ViewActive) {
          e.ExtendCurveStroke(hwnd, y, x);
          e.ApplyStrokeToCurve();
          e.ClearStroke();
          const int32_t from = std::min(v.draw.SegmentStartX, v.draw.SegmentEndX) - 2;
          const int32_t to = std::max(v.draw.SegmentStartX, v.draw.SegmentEndX) + 2;
          const ViewRect16& r = v.layout.main;
          e.RedrawSpectrumView(from, to, hwnd, v.draw.FftSize, 5000.0f, 1, reference_, nullptr, nullptr, nullptr);
          if (from > r.left || to < r.right) ++partialRedraws;
          e.ExtendCurveStroke(hwnd, y, x);
        }
        return 0;
      case WM_LBUTTONUP:
        e.EndCurveStroke(hwnd);
        e.ClearStroke();
        e.ExtendCurveStroke(hwnd, y, x);
        v.draw.Dragging = 0;
        e.ApplyStrokeToCurve();
        Redraw();
        v.mouse.ButtonDown = 0;
        return 0;
      default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
  }

  SpectrumViewRecords& View() { return *engine_->ViewRecords(); }

  CFFTMBFX* engine_;
  float* reference_;
  COLORREF ground_;
};

}  // namespace viewtest
