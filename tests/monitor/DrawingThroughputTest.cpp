// The surface pixel conversions and the drawing throughput measurement.
#include "monitor/MonitorFixture.h"

#include <cstdio>

#include "arranger/view/ViewShellServices.h"
#include "monitor/ddraw/DrawingThroughput.h"
#include "monitor/videomode/VideoModeKinds.h"

namespace {

class DrawingThroughput : public MonitorTest {};

TEST_F(DrawingThroughput, SixteenBitSurfacesGetTheirPackingsAndTheFirstLineLandsLast) {
  // Two lines of three pixels (B, G, R), bottom-up: the first line is the
  // picture's bottom.
  const BYTE source[2][12] = {{0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0},
                              {255, 255, 255, 8, 8, 8, 0, 0, 0, 0, 0, 0}};
  struct Case {
    void (*convert)(const BYTE*, size_t, LONG, LONG, BYTE*, size_t);
    uint16_t red, green, blue, white;
  };
  const Case cases[] = {{ConvertRgb24To555, 0x7C00, 0x03E0, 0x001F, 0x7FFF},
                        {ConvertRgb24To565, 0xF800, 0x07E0, 0x001F, 0xFFFF}};
  for (const Case& c : cases) {
    uint16_t out[2][4] = {};
    c.convert(&source[0][0], 12, 3, 2, reinterpret_cast<BYTE*>(out), 8);
    EXPECT_EQ(c.white, out[0][0]);  // the top line of the surface: the source's last
    EXPECT_EQ(c.red, out[1][0]);
    EXPECT_EQ(c.green, out[1][1]);
    EXPECT_EQ(c.blue, out[1][2]);
  }
  BYTE flipped[2][9] = {};
  CopyRgb24Flipped(&source[0][0], 12, 3, 2, &flipped[0][0], 9);
  EXPECT_EQ(0, std::memcmp(flipped[0], source[1], 9));
  EXPECT_EQ(0, std::memcmp(flipped[1], source[0], 9));
}

TEST_F(DrawingThroughput, EveryMethodIsMeasuredAndTheMonitorKeepsItsOwnOutput) {
  ProjektInfo* movie = ColourMovie(0, 0, 0);
  OpenMonitor(VIDEOMODE_KIND_DDRAW_BLIT);
  JxScriptMessageBoxAnswers({IDOK});
  JxClearMessageBoxLog();
  ThroughputFigures figures;
  const uint32_t fastest = MeasureVideoDrawingThroughput(true, 3, &figures);
  // The frames have the size of the monitor's video area.
  const RECT video = GetVideoMonitor()->GetVideoRect();
  char head[96];
  std::snprintf(head, sizeof head, "Results for Video Drawing Throughput Measurement (%ldx%ld):\n\n",
                static_cast<long>(video.right - video.left), static_cast<long>(video.bottom - video.top));
  EXPECT_EQ(0u, figures.report.find(head));
  EXPECT_NE(std::string::npos, figures.report.find("Standard method (VideoForWindows):\t\t"));
  EXPECT_NE(std::string::npos, figures.report.find("\nVideo Mixing Renderer 9 ():\t\t0.00 mspf (0.00 MB/s)"));
  for (double mspf : {figures.vfwMspf, figures.blitMspf, figures.rgbOverlayMspf, figures.yuy2Mspf, figures.yv12Mspf})
    EXPECT_GT(mspf, 0.0);
  // The answer is the fastest method: the standard one (0) unless a surface
  // type beat it and every other type.
  struct Method {
    uint32_t bit;
    double mspf;
  };
  Method best{0, figures.vfwMspf};
  for (Method m : {Method{2, figures.blitMspf}, Method{4, figures.rgbOverlayMspf}, Method{8, figures.yuy2Mspf},
                   Method{16, figures.yv12Mspf}})
    if (m.mspf < best.mspf) best = m;
  EXPECT_EQ(best.bit, fastest);
  EXPECT_EQ(fastest, figures.fastest);
  ASSERT_EQ(1u, JxMessageBoxLog().size());
  EXPECT_EQ(figures.report, JxMessageBoxLog()[0].text);
  // The monitor's own DirectDraw window stays as the last method left it.
  EXPECT_EQ(DDW_TYPE_OVERLAY_YV12, GetVideoMonitor()->GetDirectDrawWindow()->GetType());
  // The monitor shows through its blit mode again, with the movie's frame.
  EXPECT_EQ(VIDEOMODE_KIND_DDRAW_BLIT, ActiveModeKind());
  (void)movie;
}

// The view's command reaches the measurement through the view's services:
// a hundred frames, and the report shown.
TEST_F(DrawingThroughput, TheViewsCommandMeasuresAHundredFramesAndShowsTheReport) {
  ColourMovie(0, 0, 0);
  OpenMonitor(VIDEOMODE_KIND_VFW);
  JxScriptMessageBoxAnswers({IDOK});
  JxClearMessageBoxLog();
  ASSERT_NE(nullptr, ViewShellServiceSlot().Get().measureVideoDrawingThroughput);
  view_shell::MeasureVideoDrawingThroughput();
  ASSERT_EQ(1u, JxMessageBoxLog().size());
  EXPECT_EQ(0u, JxMessageBoxLog()[0].text.find("Results for Video Drawing Throughput Measurement ("));
}

}  // namespace
