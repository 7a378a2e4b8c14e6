// The small arrangers in dialogs: a media project's tracks laid out in a
// dialog's control and drawn into the dialog, checked by their records and
// by the dialog's pixels (frames, background, the gate's colour bands).
#include "arranger/dialogs/DialogTrackViews.h"

#include "../../model/objects/ArrangementFixture.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "records/Projekt.h"

#include <QImage>

#include <cmath>
#include <filesystem>
#include <vector>

#include "arranger/geometry/GeometryServices.h"
#include "core/samples/SamplePages.h"
#include "model/records/ViewServices.h"
#include "model/services/Traversal.h"
#include "support/TestSupport.h"

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

class DialogTrackViewsTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    ASSERT_TRUE(dialog_.CreateEx(0, AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH))),
                                 "dialog", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr, nullptr));
    media_ = NewMovie(2);
    media_->pi_Type = PROJEKT_MEDIA;
    media_->pi_ViewCount = 1;
    media_->pi_VisibleStartChannels[0] = 0;
    media_->pi_VisibleEndChannels[0] = 2;
    SetDialogTrackBackground(RGB(0, 0, 0));
  }
  void TearDown() override {
    dialog_.DestroyWindow();
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    ArrangementTest::TearDown();
  }
  // A control of the dialog at the rectangle.
  void Control(int id, RECT r) {
    ASSERT_NE(nullptr, ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                        r.bottom - r.top, dialog_.m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr));
    ::UpdateWindow(dialog_.m_hWnd);
    JxPumpMessages();
  }
  QImage Pixels() { return JxReadWindowPixels(dialog_.m_hWnd, true); }

  CWnd dialog_;
  ProjektInfo* media_ = nullptr;
};

// Two tracks in a control 200 pixels high: two rows of 100, 5 apart, each in
// its sunken frame, the zoom bar below the last.
TEST_F(DialogTrackViewsTest, TheRecordingDialogLaysTwoTracksIntoItsControl) {
  Control(kRecordDialogTrackControl, RECT{40, 30, 360, 230});
  SetDialogTrackBackground(RGB(0x51, 0x53, 0x58));
  DrawRecordDialogTracks(media_, &dialog_);
  const SampleInfoView& first = Track(media_, 0)->si_View[0];
  const SampleInfoView& second = Track(media_, 1)->si_View[0];
  EXPECT_EQ(40, first.siv_Left);
  EXPECT_EQ(30, first.siv_Top);
  EXPECT_EQ(320, first.siv_Width);
  EXPECT_EQ(100, first.siv_Height);
  EXPECT_EQ(135, second.siv_Top);
  EXPECT_EQ(100, second.siv_Height);
  const SampleInfoView& bar = media_->pi_ZoomView[kViewsPerProjekt];
  EXPECT_EQ(41, bar.siv_Left);
  EXPECT_EQ(135 + 100 + 10, bar.siv_Top);
  EXPECT_EQ(316, bar.siv_Width);
  EXPECT_EQ(10, bar.siv_Height);
  EXPECT_EQ(0, media_->pi_ZoomView[0].siv_Height) << "no vertical bar";
  const QImage picture = Pixels();
  EXPECT_EQ(Rgb(RGB(0x51, 0x53, 0x58)), picture.pixel(200, 80)) << "the track background";
  for (int top : {30, 135}) {
    EXPECT_EQ(kBlack, picture.pixel(39, top + 50)) << "left edge of the row at " << top;
    EXPECT_EQ(kWhite, picture.pixel(360, top + 50)) << "right edge";
    EXPECT_EQ(kWhite, picture.pixel(200, top + 102)) << "bottom edge";
  }
  // The first row's top edge lies under its ruler band; the second's shows.
  EXPECT_EQ(kBlack, picture.pixel(200, 134)) << "top edge of the second row";
}

// The zoom bar under the take: a sunken groove on the dialog's ground and in
// it a raised thumb of the ground's colour where the shown span lies in the
// take, at least 10 pixels wide; the whole take shown, it fills the groove.
TEST_F(DialogTrackViewsTest, TheRecordingDialogsZoomBarShowsTheShownSpanAsARaisedThumb) {
  Control(kRecordDialogTrackControl, RECT{40, 30, 360, 230});
  const COLORREF ground = RGB(40, 44, 54);
  media_->pi_Size = 480000;
  struct Case {
    const char* what;
    int32_t start, end;
    int thumbLeft, thumbWidth;
  };
  // The bar: left 41, 316 wide, from y 245, 10 high.
  const Case cases[] = {{"the whole take", 0, 480000, 41, 316},
                        {"its second half", 240000, 480000, 41 + 158, 158},
                        {"a hundredth from its middle", 240000, 244800, 41 + 155, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The dialog's skin ground, which the bar takes from the dialog.
    HDC dc = ::GetDC(dialog_.m_hWnd);
    RECT client{};
    ::GetClientRect(dialog_.m_hWnd, &client);
    HBRUSH brush = ::CreateSolidBrush(ground);
    ::FillRect(dc, &client, brush);
    ::DeleteObject(brush);
    ::ReleaseDC(dialog_.m_hWnd, dc);
    for (SampleInfo* track : TracksOf(media_)) {
      track->si_View[0].siv_StartSample = c.start;
      track->si_View[0].siv_EndSample = c.end;
    }
    DrawRecordDialogTracks(media_, &dialog_);
    const QImage picture = Pixels();
    const int left = 41, top = 245, right = left + 316, bottom = top + 10, middle = top + 4;
    EXPECT_EQ(kBlack, picture.pixel(left - 2, middle)) << "the groove's left edge";
    EXPECT_EQ(kBlack, picture.pixel(200, top - 2)) << "its top edge";
    EXPECT_EQ(kWhite, picture.pixel(right + 3, middle)) << "its right edge";
    EXPECT_EQ(kWhite, picture.pixel(200, bottom + 2)) << "its bottom edge";
    const int x = c.thumbLeft, end = c.thumbLeft + c.thumbWidth;
    EXPECT_EQ(kWhite, picture.pixel(x + 1, middle)) << "the thumb's lit left edge";
    EXPECT_EQ(kWhite, picture.pixel(x + c.thumbWidth / 2, top + 1)) << "its lit top edge";
    EXPECT_EQ(Rgb(RGB(0x80, 0x80, 0x80)), picture.pixel(end - 1, middle)) << "its shaded right edge";
    EXPECT_EQ(Rgb(RGB(0x80, 0x80, 0x80)), picture.pixel(x + c.thumbWidth / 2, bottom - 1)) << "its shaded bottom";
    EXPECT_EQ(Rgb(ground), picture.pixel(x + c.thumbWidth / 2, middle)) << "its face in the ground's colour";
    if (x > left + 1) EXPECT_EQ(Rgb(ground), picture.pixel(x - 1, middle)) << "the groove left of it";
    if (end < right) EXPECT_EQ(Rgb(ground), picture.pixel(end, middle)) << "the groove right of it";
  }
}

TEST_F(DialogTrackViewsTest, WithoutAProjectTheRecordingDialogShowsTwoEmptyFrames) {
  Control(kRecordDialogTrackControl, RECT{40, 30, 360, 230});
  DrawRecordDialogTracks(nullptr, &dialog_);
  const QImage picture = Pixels();
  for (int top : {30, 135}) {
    EXPECT_EQ(kBlack, picture.pixel(39, top + 50)) << top;
    EXPECT_EQ(kWhite, picture.pixel(360, top + 50)) << top;
    EXPECT_EQ(kWhite, picture.pixel(200, top + 102)) << top;
  }
  const QRgb inside = picture.pixel(200, 80);
  EXPECT_NE(kBlack, inside) << "nothing inside an empty frame";
  EXPECT_NE(kWhite, inside);
}

// The tempo finder draws through a bitmap 21 pixels higher than the control
// less 2 for two tracks (18 for one), white where no track lies, and leaves
// the records where the dialog's mouse finds them.
TEST_F(DialogTrackViewsTest, TheTempoFinderDrawsThroughItsBitmap) {
  const RECT control{40, 60, 360, 262};
  EXPECT_EQ(202 - 2 + 21, GetBPMDialogBitmapSize(control, 2).cy);
  EXPECT_EQ(202 - 2 + 18, GetBPMDialogBitmapSize(control, 1).cy);
  EXPECT_EQ(322, GetBPMDialogBitmapSize(control, 2).cx);
  Control(kBPMDialogTrackControl, control);
  DrawBPMDialogTracks(media_, &dialog_);
  const int32_t e = (202 - 2) / 2 + 2;
  EXPECT_EQ(60, Track(media_, 0)->si_View[0].siv_Top);
  EXPECT_EQ(60 + e + 5, Track(media_, 1)->si_View[0].siv_Top);
  EXPECT_EQ(e, Track(media_, 1)->si_View[0].siv_Height);
  const QImage picture = Pixels();
  // Between the rows the bitmap's white shows (it lies 15 pixels above the
  // control: the second row starts e + 4 below the first in the bitmap).
  int white = 0;
  for (int x = 41; x < 360; ++x) white += picture.pixel(x, 60 - 15 + 15 + e + 1) == kWhite;
  EXPECT_GT(white, 300);
  EXPECT_EQ(Rgb(RGB(0xC0, 0xC0, 0xC0)), picture.pixel(200, 60 - 15 + 15 + e / 2)) << "the finder's background";
}

// A gate with two band groups: 32 stripes, the colours repeating after 16.
TEST_F(DialogTrackViewsTest, TheGateShowsItsColourBands) {
  media_->pi_Size = 480000;
  GaterTrackViewState state{media_, 48000, 960000};
  media_->pi_VisibleEndChannels[0] = 1;
  const RECT area{20, 40, 340, 140};
  DrawGaterTracks(&state, &dialog_, &area, 2);
  const SampleInfoView& record = Track(media_, 0)->si_View[0];
  EXPECT_EQ(48000, record.siv_StartSample);
  EXPECT_EQ(480000, record.siv_EndSample) << "the span ends with the project";
  EXPECT_EQ(100, record.siv_Height);
  const QImage picture = Pixels();
  // 321 pixels in 32 stripes of 10; the first group takes the pixel left over.
  struct Probe {
    int x;
    int colour;
  };
  for (const Probe& p : {Probe{25, 0}, Probe{35, 1}, Probe{175, 15}, Probe{186, 0}, Probe{196, 1}, Probe{336, 15}}) {
    EXPECT_EQ(Rgb(GetGaterBandColour(p.colour)), picture.pixel(p.x, 60)) << "x " << p.x;
  }
}

// A recording as the recorder keeps it: a media project of two tracks of
// ten seconds in memory (the left and right channel of a stereo take), made
// while the arranger's view services are installed as in the program. Each
// row shows the take's wave in the wave colour, centred in the row and as
// loud as its track, on the track's ground, across the whole row.
TEST_F(DialogTrackViewsTest, ARecordingsWaveIsDrawnInEachRowAsLoudAsItsTrack) {
  const ViewServices savedViews = ViewServiceSlot().Get();
  InstallArrangerGeometryServices();
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 2;
  params.npp_FileName = "TAKE.WAV";
  params.npp_DirName = "";
  params.npp_SampleRate = 48000;
  params.npp_Sample.sp_Length = 10 * 48000;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_MEMORY;
  ProjektInfo* take = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  ViewServiceSlot().Exchange(savedViews);
  ASSERT_NE(nullptr, take);
  const double amplitudes[2] = {16000, 8000};
  int k = 0;
  for (SampleInfo* track : TracksOf(take)) {
    VPointer* pointer = CreateSampleVPointer(track, 0, VP_WRITE, __FILE__, __LINE__);
    ASSERT_NE(nullptr, pointer);
    const double amplitude = amplitudes[k++];
    for (int64_t i = 0; i < track->si_Length; ++i)
      WriteVPointerSample(pointer, static_cast<float>(amplitude * std::sin(i * 2 * M_PI * 440.0 / 48000)));
    FreeVPointer(pointer, __FILE__, __LINE__);
  }
  ASSERT_EQ(2, k);
  Control(kRecordDialogTrackControl, RECT{40, 30, 360, 230});
  const COLORREF ground = RGB(0x51, 0x53, 0x58);
  SetDialogTrackBackground(ground);
  DrawRecordDialogTracks(take, &dialog_);
  const QImage picture = Pixels();
  const QRgb wave = Rgb(GetDialogWaveColour());
  k = 0;
  for (SampleInfo* track : TracksOf(take)) {
    const SampleInfoView& row = track->si_View[0];
    SCOPED_TRACE(testing::Message() << "row at " << row.siv_Top);
    const double centre = row.siv_Top + row.siv_Height / 2.0;
    const double half = amplitudes[k++] * row.siv_Height / 65535.0;
    int groundAbove = 0, gridColumns = 0;
    for (int x = row.siv_Left + 1; x < row.siv_Left + row.siv_Width; ++x) {
      int first = -1, last = -1;
      for (int y = row.siv_Top; y < row.siv_Top + row.siv_Height; ++y)
        if (picture.pixel(x, y) == wave) {
          if (first < 0) first = y;
          last = y;
        }
      groundAbove += picture.pixel(x, static_cast<int>(centre - half) - 4) == Rgb(ground);
      if (first < 0) {
        ++gridColumns;  // a bar line of the grid drawn over the wave
        continue;
      }
      EXPECT_NEAR(centre - half, first, 2.0) << "column " << x;
      EXPECT_NEAR(centre + half, last, 2.0) << "column " << x;
    }
    // Only the grid's bar lines (one a bar of two seconds) cross the wave
    // and the ground above it.
    EXPECT_LE(gridColumns, 5);
    EXPECT_GE(groundAbove, row.siv_Width - 1 - 5);
  }
  DeleteProjekt(take);
}

}  // namespace
