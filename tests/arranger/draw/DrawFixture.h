// A movie shown in a real view window (headless): three tracks laid out in
// view 0 under a marker strip, objects on memory sources, the window's
// pixels read back; the drawing's services installed and put back after.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "arranger/draw/CompleteView.h"
#include "arranger/draw/DrawServices.h"
#include "arranger/draw/StoryboardCells.h"
#include "arranger/draw/ZoomBars.h"
#include "arranger/geometry/RulerMouse.h"
#include "arranger/geometry/GeometryServices.h"
#include "arranger/geometry/ViewGeometry.h"
#include "core/samples/SamplePages.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/SettingsStore.h"
#include "model/objects/ArrangementFixture.h"
#include "model/objects/ObjectEditServices.h"
#include "platform/mfc/View.h"
#include "platform/ui/UiTest.h"
#include "video/paint/ObjectPaintServices.h"

// The movie's view window: the slow pass runs from its timer, as the
// arranger view's own timer handler does.
// With routeMouse its presses, moves and releases reach the ruler area
// and the zoom bars as the arranger view hands them on.
class TestMovieView : public CView {
 public:
  ProjektInfo* movie = nullptr;
  int slowPasses = 0;
  int barsDrawn = 0;  // messages after a zoom bar was drawn
  bool routeMouse = false;
  COLORREF ground = CLR_INVALID;  // what WM_ERASEBKGND fills; nothing while invalid
  void OnDraw(CDC*) override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && wParam == kSlowDrawTimerId) {
      ++slowPasses;
      OnSlowDrawTimer(movie);
      return 0;
    }
    if (message == WM_ERASEBKGND) {
      // The ground a test asks for, as the draw mode windows paint their skin's.
      if (ground != CLR_INVALID && wParam) {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        HBRUSH brush = ::CreateSolidBrush(ground);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        ::DeleteObject(brush);
        return 1;
      }
      return 0;
    }
    if (message == kMsgZoomBarDrawn) {
      ++barsDrawn;
      return 0;
    }
    if (routeMouse && movie) {
      const int32_t x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      const uint32_t keys = static_cast<uint32_t>(wParam);
      switch (message) {
        case WM_LBUTTONDOWN: ::SetCapture(m_hWnd); RulerAreaMouseDown(movie, x, y, keys); return 0;
        case WM_MOUSEMOVE:
          if (!(keys & (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL))) UpdateStoryboardHover(movie, x, y);
          RulerAreaMouseMove(movie, x, y, keys);
          return 0;
        case WM_LBUTTONUP:
          if (::GetCapture() == m_hWnd) ::ReleaseCapture();
          RulerAreaMouseUp(movie, x, y, keys);
          return 0;
        case WM_LBUTTONDBLCLK: RulerAreaDoubleClick(movie, x, y, keys); return 0;
        default: break;
      }
    }
    return CView::WindowProc(message, wParam, lParam);
  }
};

class DrawTest : public ArrangementTest {
 protected:
  static constexpr int kWidth = 800, kHeight = 260;
  static constexpr int kMargin = 80, kTrackTop = 40, kTrackHeight = 60, kTrackGap = 70;

  void SetUp() override {
    ArrangementTest::SetUp();
    JxUseManualClock(true);
    for (int i = 0; i < 4; ++i) savedModes_[i] = ProgramSettings.DrawModes[i];
    InitArrangerDrawingValues(&ProgramSettings);
    savedEdits_ = GetObjectEditServices();
    savedPaint_ = ObjectPaintServiceSlot().Get();
    InstallArrangerGeometryServices();
    InstallArrangerDrawServices();
    GetDrawCounters() = DrawCounters{};
  }
  void TearDown() override {
    for (ProjektInfo* movie : projekts_) movie->pi_BexView = nullptr;
    if (view_) view_->DestroyWindow();  // a view deletes itself with its window
    view_ = nullptr;
    JxDestroyThreadWindows();
    ObjectPaintServiceSlot().Exchange(savedPaint_);
    SetObjectEditServices(savedEdits_);
    for (int i = 0; i < 4; ++i) ProgramSettings.DrawModes[i] = savedModes_[i];
    JxUseManualClock(false);
    ArrangementTest::TearDown();
  }

  // A movie of `tracks` tracks showing [0, span) over the content width.
  ProjektInfo* ShownMovie(int32_t tracks, int32_t span = 441000) {
    ProjektInfo* movie = NewMovie(tracks);
    movie->pi_Periods = 44100;
    movie->pi_BPM = 120;
    movie->pi_BarMeasures[0] = movie->pi_BarMeasures[1] = 4;
    movie->pi_FrameRate = 25;
    movie->pi_Size = span;
    movie->pi_TimeFormat = 2;  // milliseconds
    movie->pi_GridSwitch = 1;
    movie->pi_DrawMode = 0;
    int32_t top = kTrackTop;
    for (SampleInfo* track : TracksOf(movie)) {
      SampleInfoView& v = track->si_View[0];
      v.siv_Left = 0;
      v.siv_Top = top;
      v.siv_Width = kWidth;
      v.siv_Height = kTrackHeight;
      v.siv_Margin = kMargin;
      v.siv_StartSample = 0;
      v.siv_EndSample = span;
      v.siv_TopValue = 32767;
      v.siv_BottomValue = -32768;
      top += kTrackGap;
    }
    if (!view_) {
      view_ = new TestMovieView;
      view_->CreateEx(0, nullptr, "movie", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
    }
    view_->movie = movie;
    movie->pi_BexView = static_cast<CView*>(view_);
    return movie;
  }

  // A memory source of 16-bit mono samples: a sine of `period` samples.
  SampleInfo* WaveSource(int64_t frames, int32_t period = 2000, int32_t amplitude = 30000) {
    SampleParams params;
    InitSampleParams(&params);
    params.sp_Flags = SF_MEMORY | SF_WAVE | SF_MONO;
    params.sp_Bits = 16;
    params.sp_Length = static_cast<int32_t>(frames);
    SampleInfo* wave = CreateSample(nullptr, &params, nullptr, false);
    if (!wave) return nullptr;
    sources_.push_back(wave);
    wave->si_Kind = SF_MEMORY | SF_WAVE | SF_MONO;
    VPointer* pointer = CreateSampleVPointer(wave, 0, VP_WRITE, __FILE__, __LINE__);
    for (int64_t i = 0; i < wave->si_Length; ++i)
      WriteVPointerSample(pointer, static_cast<float>(amplitude * std::sin(2 * M_PI * i / period)));
    FreeVPointer(pointer, __FILE__, __LINE__);
    return wave;
  }

  // The content x of a position in view 0.
  static int32_t XOf(ProjektInfo* movie, int32_t position) {
    SampleInfoView content = Track(movie, 0)->si_View[0];
    content.siv_Left += content.siv_Margin;
    content.siv_Width -= content.siv_Margin;
    return ViewSampleToX(&content, position);
  }
  static int32_t TopOf(int track) { return kTrackTop + track * kTrackGap; }

  QImage Pixels() { return JxReadWindowPixels(view_->GetSafeHwnd(), true); }
  static COLORREF At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }

  TestMovieView* view_ = nullptr;
  DrawModeEntry savedModes_[4];
  ObjectEditServices savedEdits_;
  ObjectPaintServices savedPaint_;
};
