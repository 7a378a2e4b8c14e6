// The size and position dialog's monitor driven with the mouse on an
// offscreen window: the tracker's handles dragged in the size and position
// and the 3D morph modes, a new crop drawn, another object picked with a
// click beside the picture, the cursors over the handles, the crop modes
// refused on a distorted picture, and the arrow keys nudging the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <utility>
#include <tuple>

#include "core/files/CopyNames.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/legacy/requester/CReq.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/UpDownControl.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "support/ModalSteps.h"
#include "video/RectPrinting.h"
#include "video/engine/EngineFixture.h"
#include "video/geometry/Placement.h"
#include "videofx/videoeffectpage/DlgVideoSizePosition.h"

namespace {

// Lets a test hold the dialog as a local variable and run it without a modal loop. The empty
// PostNcDestroy keeps the base class's handling after the window is gone away from an object that
// lives on the stack.
class MonitorProbe : public CDlgVideoSizePosition {
 public:
  using CDlgVideoSizePosition::CDlgVideoSizePosition;
  // Creates the dialog modeless, so the test goes on while the window is up. The pump lets the
  // messages from creating and showing it be handled before the first check; false means no window
  // was made.
  bool Open() {
    if (!Create(IDD, nullptr)) return false;
    ShowWindow(SW_SHOW);
    JxPumpMessages();
    return true;
  }
  void PostNcDestroy() override {}
};

class SizePositionMonitor : public EngineTest {
 protected:
  // The base fixture comes first because NewMovie, FlatMedia and AddVideo build on it. The 320 ×
  // 240 source has the 4:3 proportions of the 640 × 480 movie, so the picture first fills the
  // frame exactly.
  void SetUp() override {
    EngineTest::SetUp();
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1280, 1024}});
    movie_ = NewMovie(2);
    movie_->pi_Res[0] = 640;
    movie_->pi_Res[1] = 480;
    movie_->pi_AspectRatio = 4.0 / 3.0;
    media_ = FlatMedia(60, 80, 100, 320, 240);
    object_ = AddVideo(Track(movie_, 0), 0, 441000, media_);
  }
  // A failed ASSERT leaves a test before its own DestroyWindow, so remaining windows go here,
  // before the base fixture is torn down. DeleteTempMap drops the temporary CWnd objects that
  // GetDlgItem makes for handles without a permanent one.
  void TearDown() override {
    JxDestroyThreadWindows();
    CWnd::DeleteTempMap();
    EngineTest::TearDown();
  }
  // The monitor is 320 × 240 for the 640 × 480 movie: one monitor pixel is
  // two output pixels.
  static POINT Screen(CWnd& window, int x, int y) {
    // The input functions take screen coordinates, while the tests think in the monitor's client
    // pixels. ClientToScreen changes the point in place.
    POINT p{x, y};
    ::ClientToScreen(window.GetSafeHwnd(), &p);
    return p;
  }
  // Press, moves and release, queued before the tracking loop takes them.
  static void Drag(CWnd& monitor, POINT from, const std::vector<POINT>& path) {
    // All points are turned into screen coordinates as they are queued, so the window has to stay
    // where it is until the pump has run.
    JxInputMouseButton(Screen(monitor, from.x, from.y), VK_LBUTTON, true);
    for (POINT p : path) JxInputMouseMove(Screen(monitor, p.x, p.y));
    // An empty path releases the button where it was pressed, which makes the drag a plain click.
    const POINT last = path.empty() ? from : path.back();
    JxInputMouseButton(Screen(monitor, last.x, last.y), VK_LBUTTON, false);
    JxPumpMessages();
  }
  // Sends only the notification a button would send. The check mark of a box or radio button does
  // not change by this, so callers that need one set it first.
  static void Click(CDlgVideoSizePosition& dialog, int id) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    JxPumpMessages();
  }
  // Clears the box and then tells the dialog about it. With the aspect ratio held, a drag such as
  // 640 × 480 to 520 × 400 could not end there, since that is 1.3 and not 4:3.
  static void Unlock(CDlgVideoSizePosition& dialog) {
    dialog.CheckDlgButton(CDlgVideoSizePosition::kKeepAspect, BST_UNCHECKED);
    Click(dialog, CDlgVideoSizePosition::kKeepAspect);
  }

  ProjektInfo* movie_ = nullptr;
  ProjektInfo* media_ = nullptr;
  PlayListEntry* object_ = nullptr;
};

TEST_F(SizePositionMonitor, TheTrackerLiesOnePixelInsideThePicture) {
  MonitorProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  CQuadrangle q;
  dialog.Monitor().Tracker().GetPoints(&q);
  CQuadrangle expected;
  // The corners run clockwise from the top left, so x0, y0 is the top left and x2, y2 the bottom
  // right. One pixel inside 320 × 240 gives 1 to 319 across and 1 to 239 down.
  expected.FromInts(1, 1, 319, 1, 319, 239, 1, 239);
  EXPECT_TRUE(q == expected) << q.x0 << "," << q.y0 << " " << q.x2 << "," << q.y2;
  EXPECT_EQ(dialog.Monitor().Tracker().GetHandleSize(), 7);
  COLORREF handle = 0, outline = 0;
  dialog.Monitor().Tracker().GetColors(&handle, &outline);
  EXPECT_EQ(handle, RGB(255, 134, 51));
  EXPECT_EQ(outline, RGB(255, 134, 51));
  EXPECT_EQ(dialog.EditMode(), CDlgVideoSizePosition::kEditSizePos);
  EXPECT_EQ(dialog.IsDlgButtonChecked(CDlgVideoSizePosition::kModeSizePos), static_cast<UINT>(BST_CHECKED));
  dialog.DestroyWindow();
}

TEST_F(SizePositionMonitor, DraggingTheHandlesPlacesThePicture) {
  struct Case {
    const char* what;
    POINT from, to;
    RECT placed;  // the destination in output pixels afterwards
  };
  // Mouse distances double on the way to output pixels. The corner goes by (-60, -40), so the
  // right edge becomes 640 - 120 = 520 and the bottom 480 - 80 = 400; the left side goes by 40, so
  // the left edge becomes 80.
  const Case cases[] = {
      {"the whole picture", {160, 120}, {180, 130}, {40, 20, 680, 500}},
      {"the bottom-right corner", {316, 236}, {256, 196}, {0, 0, 520, 400}},
      {"the left side", {4, 120}, {44, 120}, {80, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    // The cases share one object, and each expected rectangle counts from the full frame, so the
    // place left by the case before has to go.
    ResetPLESizePosition(object_);
    MonitorProbe dialog(movie_, object_);
    ASSERT_TRUE(dialog.Open());
    Unlock(dialog);
    CWnd& monitor = dialog.Monitor();
    // The halfway point gives the tracker an intermediate move, so a drag that added up its steps
    // wrongly would miss the expected place.
    Drag(monitor, c.from, {POINT{(c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2}, c.to});
    EXPECT_EQ(dialog.SizePos().ReadDstRect(), c.placed) << c.what;
    // The tracking loop has to let go of the mouse at the release; a capture left behind would
    // steer the next case's input to the old window.
    EXPECT_EQ(::GetCapture(), nullptr) << c.what;
    // The numbers follow the drag.
    CString x;
    dialog.GetDlgItemText(CDlgVideoSizePosition::kEditX, x);
    EXPECT_EQ(std::string(x), std::to_string(c.placed.left)) << c.what;
    // The tracker shows the new place, one pixel inside.
    CQuadrangle q;
    dialog.Monitor().Tracker().GetPoints(&q);
    // Back from output to monitor pixels: a left edge of 80 gives 80 / 2 + 1 = 41, and a right
    // edge of 520 gives 520 / 2 - 1 = 259.
    EXPECT_EQ(q.x0, c.placed.left / 2 + 1) << c.what;
    EXPECT_EQ(q.x2, c.placed.right / 2 - 1) << c.what;
    dialog.DestroyWindow();
  }
}

TEST_F(SizePositionMonitor, TheMorphModeMovesOneCornerAndAMoveKeepsTheShape) {
  MonitorProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  Click(dialog, CDlgVideoSizePosition::kModeQuad);
  ASSERT_EQ(dialog.EditMode(), CDlgVideoSizePosition::kEditQuad);
  // Choosing the mode by its button marks it as used, and the mark is separate from the mode now
  // set.
  EXPECT_TRUE(dialog.QuadModeUsed());
  CWnd& monitor = dialog.Monitor();
  // The top-right corner in by 20 monitor pixels each way.
  Drag(monitor, {316, 4}, {POINT{306, 14}, POINT{296, 24}});
  // The quad holds x, y pairs clockwise from the top left, so v[2] and v[3] are the top-right
  // corner. Moved 20 monitor pixels in and down, it goes from (640, 0) to (600, 40), and the
  // corners beside it must not follow.
  SizePosQuad q = dialog.SizePos().GetQuadInUnits(SIZEPOS_UNITS_PIXELS);
  EXPECT_EQ(q.v[2], 600);
  EXPECT_EQ(q.v[3], 40);
  EXPECT_EQ(q.v[0], 0);
  EXPECT_EQ(q.v[1], 0);
  EXPECT_EQ(q.v[4], 640);
  EXPECT_EQ(q.v[5], 480);
  // Dragging the inside moves the distorted picture without changing it.
  const SizePosQuad shape = GetQuadShape(q);
  Drag(monitor, {150, 120}, {POINT{160, 125}, POINT{170, 130}});
  // The mouse goes (20, 10) on the monitor, so the top-left corner goes from (0, 0) to (40, 20).
  // The shape is compared on its own because every coordinate changes with a move.
  const SizePosQuad moved = dialog.SizePos().GetQuadInUnits(SIZEPOS_UNITS_PIXELS);
  EXPECT_TRUE(GetQuadShape(moved) == shape);
  EXPECT_EQ(moved.v[0], 40);
  EXPECT_EQ(moved.v[1], 20);
  dialog.DestroyWindow();
}

TEST_F(SizePositionMonitor, ATinyNewCropGrowsToTheMinimum) {
  MonitorProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  Click(dialog, CDlgVideoSizePosition::kModeSetCrop);
  ASSERT_EQ(dialog.EditMode(), CDlgVideoSizePosition::kEditSetCrop);
  EXPECT_FALSE(dialog.Monitor().Tracker().IsVisible()) << "no tracker while a crop is drawn";
  // 5 × 5 monitor pixels over a source shown at its own size.
  Drag(dialog.Monitor(), {100, 80}, {POINT{103, 83}, POINT{105, 85}});
  // The source's 320 × 240 fill the 320 × 240 monitor, so the mouse points are source pixels here.
  // The 5 × 5 rectangle from (100, 80) is widened to 20 × 20, and it grows right and down from
  // where the drag began.
  EXPECT_EQ(dialog.SizePos().GetCropRect(SIZEPOS_UNITS_PIXELS), (RECT{100, 80, 120, 100}));
  // The picture stays where it was: its cropped part sits where it showed.
  EXPECT_EQ(dialog.SizePos().ReadDstRect(), (RECT{200, 160, 240, 200}));
  dialog.DestroyWindow();
}

TEST_F(SizePositionMonitor, AClickBesideThePictureTakesTheObjectThere) {
  // It covers the same time as the first object but on another track, so both are in the picture
  // at time 0 and a click can choose between them.
  PlayListEntry* other = AddVideo(Track(movie_, 1), 0, 441000, FlatMedia(10, 200, 10, 320, 240));
  // The first object shrunk to the top-left quarter of the frame.
  {
    // The object, movie, track and time have to be set before ReadFromObject, which works from
    // them. SetDstRect then writes the place to the object itself, where the dialog opened later
    // finds it.
    CSizePos s;
    s.m_pObject = object_;
    s.m_pMovie = movie_;
    s.m_pTrack = Track(movie_, 0);
    s.m_Time = 0;
    s.ReadFromObject();
    s.m_KeepAspect = 0;
    s.SetDstRect(RECT{0, 0, 320, 240}, SIZEPOS_UNITS_PIXELS, SIZEPOS_UNITS_PIXELS, 0);
  }
  // The second one is hidden below the first: move it off its top-left.
  {
    CSizePos s;
    s.m_pObject = other;
    s.m_pMovie = movie_;
    s.m_pTrack = Track(movie_, 1);
    s.m_Time = 0;
    s.ReadFromObject();
    // Cleared after the read, so that the rectangle given next is taken as it stands.
    s.m_KeepAspect = 0;
    s.SetDstRect(RECT{320, 240, 640, 480}, SIZEPOS_UNITS_PIXELS, SIZEPOS_UNITS_PIXELS, 0);
  }
  MonitorProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  CWnd& monitor = dialog.Monitor();
  struct Case {
    const char* what;
    bool pick;
    POINT at;
    PlayListEntry* shown;
  };
  // On the monitor the first object covers (0, 0) to (160, 120) and the second (160, 120) to (320,
  // 240); the top right stays empty. The order matters: the last case can only go back because the
  // one before it switched to the other object.
  const Case cases[] = {
      {"pick off: the object stays", false, {250, 200}, object_},
      {"no object under the click", true, {250, 60}, object_},
      {"the other object", true, {250, 200}, other},
      {"back to the first", true, {40, 40}, object_},
  };
  for (const Case& c : cases) {
    // The box is set by hand before the notification, and the display mode shows whether the
    // dialog took it over: 0 with picking on, 1 with it off.
    dialog.CheckDlgButton(CDlgVideoSizePosition::kPickOption, c.pick ? BST_CHECKED : BST_UNCHECKED);
    Click(dialog, CDlgVideoSizePosition::kPickOption);
    EXPECT_EQ(dialog.Monitor().GetDisplayMode(), c.pick ? 0 : 1) << c.what;
    // Queued at once: a press on a picture starts a drag that takes the release.
    Drag(monitor, c.at, {});
    EXPECT_EQ(dialog.Object(), c.shown) << c.what;
  }
  // The tracker follows the object shown.
  CQuadrangle q;
  dialog.Monitor().Tracker().GetPoints(&q);
  // The first object is 320 output pixels wide, thus 160 on the monitor, and the tracker's right
  // edge is 160 - 1 = 159.
  EXPECT_EQ(q.x0, 1);
  EXPECT_EQ(q.x2, 159);
  // Cancel gives both objects back their places.
  dialog.SetEditMode(CDlgVideoSizePosition::kEditSizePos);
  Unlock(dialog);
  Drag(monitor, {80, 60}, {POINT{90, 60}, POINT{100, 60}});
  // This makes sure that there is a change for Cancel to undo: 20 monitor pixels to the right are
  // 40 output pixels.
  ASSERT_EQ(dialog.SizePos().ReadDstRect(), (RECT{40, 0, 360, 240}));
  dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  JxPumpMessages();
  // A fresh CSizePos reads the place from the object, so the check does not lean on what the
  // dialog still holds.
  CSizePos check;
  check.m_pObject = object_;
  check.m_pMovie = movie_;
  check.m_pTrack = Track(movie_, 0);
  check.m_Time = 0;
  check.ReadFromObject();
  EXPECT_EQ(check.ReadDstRect(), (RECT{0, 0, 320, 240}));
  dialog.DestroyWindow();
}

TEST_F(SizePositionMonitor, TheHandlesShowTheirCursors) {
  MonitorProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  CWnd& monitor = dialog.Monitor();
  struct Case {
    POINT at;
    HCURSOR cursor;
  };
  // The system cursors are shared, so loading one again gives the same handle and handles can be
  // compared. The four outer points lie 4 pixels inside the picture's edges, on the handles; the
  // last is the middle of the picture.
  const Case cases[] = {
      {{4, 4}, ::LoadCursor(nullptr, IDC_SIZENWSE)},  {{316, 4}, ::LoadCursor(nullptr, IDC_SIZENESW)},
      {{160, 4}, ::LoadCursor(nullptr, IDC_SIZENS)},  {{316, 120}, ::LoadCursor(nullptr, IDC_SIZEWE)},
      {{160, 120}, dialog.Monitor().CursorOf(QT_HITMIDDLE)},
  };
  // Without this the middle case could pass with no cursor at all, as null equals null.
  ASSERT_NE(dialog.Monitor().CursorOf(QT_HITMIDDLE), nullptr);
  for (const Case& c : cases) {
    // No button is down, so the pump lets the window set its cursor for the point instead of
    // starting a drag.
    JxInputMouseMove(Screen(monitor, c.at.x, c.at.y));
    JxPumpMessages();
    EXPECT_EQ(::GetCursor(), c.cursor) << c.at.x << "," << c.at.y;
  }
  dialog.DestroyWindow();
}

TEST_F(SizePositionMonitor, TheCropModesAreRefusedOnADistortedPicture) {
  // Set before the dialog opens, because the dialog picks its first mode from the state of the
  // object.
  SFXSetActive(object_, FX_3D_VIDEO_LEFT);
  // The hint, when it shows, is answered at once.
  CReqOpenedHook before = SetCReqOpenedHook([](CReq& req) { ::PostMessage(req.GetSafeHwnd(), WM_CLOSE, 0, 0); });
  MonitorProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  EXPECT_EQ(dialog.EditMode(), CDlgVideoSizePosition::kEditQuad) << "a distorted picture opens in 3D morph";
  for (int button : {CDlgVideoSizePosition::kModeCrop, CDlgVideoSizePosition::kModeSetCrop}) {
    Click(dialog, button);
    EXPECT_EQ(dialog.EditMode(), CDlgVideoSizePosition::kEditQuad) << button;
    // The click here is only a notification, so the marks tested are the ones the dialog leaves:
    // the refused mode without one, 3D morph still with its own.
    EXPECT_EQ(dialog.IsDlgButtonChecked(button), static_cast<UINT>(BST_UNCHECKED)) << button;
    EXPECT_EQ(dialog.IsDlgButtonChecked(CDlgVideoSizePosition::kModeQuad), static_cast<UINT>(BST_CHECKED));
  }
  Click(dialog, CDlgVideoSizePosition::kModeSizePos);
  EXPECT_EQ(dialog.EditMode(), CDlgVideoSizePosition::kEditSizePos);
  // The dialog came up in 3D morph by itself and was then switched away, which does not count as a
  // use, unlike the click on the mode's button in the morph test.
  EXPECT_FALSE(dialog.QuadModeUsed());
  // The hook is not tied to this dialog, so the former one goes back in; otherwise later
  // requesters would be closed as they open.
  SetCReqOpenedHook(before);
  dialog.DestroyWindow();
}

TEST_F(SizePositionMonitor, TheArrowButtonsWalkThroughThePicturesOfTheTrack) {
  // It starts at 441000, where the first object ends, on the same track, so it is what the next
  // button leads to.
  PlayListEntry* second = AddVideo(Track(movie_, 0), 441000, 882000, FlatMedia(10, 200, 10, 320, 240));
  MonitorProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  auto enabled = [&dialog](int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; };
  // The dialog opened on the first of two objects, so only the way forward is open; after the step
  // it is the other way round.
  EXPECT_FALSE(enabled(CDlgVideoSizePosition::kPrevious));
  EXPECT_TRUE(enabled(CDlgVideoSizePosition::kNext));
  Unlock(dialog);
  // Moves the first picture by 40 output pixels before leaving it, so that coming back can show
  // whether the change was kept.
  Drag(dialog.Monitor(), {160, 120}, {POINT{170, 120}, POINT{180, 120}});
  Click(dialog, CDlgVideoSizePosition::kNext);
  ASSERT_EQ(dialog.Object(), second);
  EXPECT_EQ(dialog.Time(), 441000) << "the time moves into the object shown";
  EXPECT_TRUE(enabled(CDlgVideoSizePosition::kPrevious));
  EXPECT_FALSE(enabled(CDlgVideoSizePosition::kNext));
  Drag(dialog.Monitor(), {150, 130}, {POINT{150, 120}, POINT{150, 110}});
  // Up by 20 monitor pixels is up by 40 output pixels, and the place may lie partly outside the
  // frame.
  EXPECT_EQ(dialog.SizePos().ReadDstRect(), (RECT{0, -40, 640, 440}));
  Click(dialog, CDlgVideoSizePosition::kPrevious);
  EXPECT_EQ(dialog.Object(), object_);
  EXPECT_EQ(dialog.SizePos().ReadDstRect(), (RECT{40, 0, 680, 480})) << "the first keeps its move";
  // Cancel puts both back.
  dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  JxPumpMessages();
  for (PlayListEntry* o : {object_, second}) {
    CSizePos check;
    check.m_pObject = o;
    check.m_pMovie = movie_;
    check.m_pTrack = Track(movie_, 0);
    // Each object is read at its own start, as time 0 lies before the second one begins.
    check.m_Time = o->ple_StartZeit;
    check.ReadFromObject();
    EXPECT_EQ(check.ReadDstRect(), (RECT{0, 0, 640, 480}));
  }
  dialog.DestroyWindow();
}

TEST_F(SizePositionMonitor, TheSpinButtonsRangesFollowTheUnitsAndThePicture) {
  // The format has to be in place before the dialog is built on the movie. The 360 × 288 picture
  // set below is half the frame each way, which makes the percent limits round numbers.
  movie_->pi_Res[0] = 720;
  movie_->pi_Res[1] = 576;
  movie_->pi_AspectRatio = 5.0 / 4.0;
  MonitorProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  Unlock(dialog);
  dialog.SizePos().SetDstRect(RECT{0, 0, 360, 288}, SIZEPOS_UNITS_PIXELS, SIZEPOS_UNITS_PIXELS, 0);
  // UDM_GETRANGE32 returns nothing itself; it writes the lower and upper limit through the two
  // pointers.
  auto range = [&dialog](int spin) {
    int lower = 0, upper = 0;
    dialog.GetDlgItem(spin)->SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                                         reinterpret_cast<LPARAM>(&upper));
    return std::pair<int, int>{lower, upper};
  };
  struct Case {
    int spin;
    std::pair<int, int> pixels, percent;
  };
  // A position runs from just outside the left or top to just outside the right or bottom: -360 is
  // minus the picture's width, 720 the frame's, in percent -50 and 100. The crop's left stops at
  // 319 of 320, which leaves one source column, and a crop height is at least 1.
  const Case cases[] = {
      {CDlgVideoSizePosition::kSpinX, {-360, 720}, {-50, 100}},
      {CDlgVideoSizePosition::kSpinY, {-288, 576}, {-50, 100}},
      {CDlgVideoSizePosition::kSpinWidth, {0, 32767}, {0, 1000}},
      {CDlgVideoSizePosition::kSpinCropLeft, {0, 319}, {0, 99}},
      {CDlgVideoSizePosition::kSpinCropHeight, {1, 240}, {1, 100}},
  };
  // The place was set directly on the SizePos object, past the controls, so the edits and the spin
  // ranges have to be brought up to date before they are read.
  dialog.UpdateEdits();
  for (const Case& c : cases) EXPECT_EQ(range(c.spin), c.pixels) << c.spin;
  for (const auto& [first, last, chosen] :
       {std::tuple<int, int, int>{CDlgVideoSizePosition::kPositionPixels, CDlgVideoSizePosition::kPositionPercent,
                                  CDlgVideoSizePosition::kPositionPercent},
        {CDlgVideoSizePosition::kSizePixels, CDlgVideoSizePosition::kSizePercent, CDlgVideoSizePosition::kSizePercent},
        {CDlgVideoSizePosition::kCropPixels, CDlgVideoSizePosition::kCropPercent, CDlgVideoSizePosition::kCropPercent}}) {
    // Moves the mark within the group first, since the click that follows only notifies the dialog
    // that the units changed.
    dialog.CheckRadioButton(first, last, chosen);
    Click(dialog, chosen);
  }
  for (const Case& c : cases) EXPECT_EQ(range(c.spin), c.percent) << c.spin;
  dialog.DestroyWindow();
}

TEST_F(SizePositionMonitor, TheSliderAndItsStepsMoveThroughTheObject) {
  movie_->pi_FrameRate = 25.0;
  // The length of one frame in the movie's time units, rounded to a whole number. With 44100 units
  // a second it is 44100 / 25 = 1764.
  const int32_t frame = static_cast<int32_t>(std::llround(movie_->pi_Periods / 25.0));
  MonitorProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  CJX_Fader& slider = dialog.PositionSlider();
  ASSERT_NE(slider.GetSafeHwnd(), nullptr);
  EXPECT_EQ(slider.GetMinimum(), 0);
  // The object covers 0 to 441000 with the end left out, so the last position that still shows it
  // is 440999.
  EXPECT_EQ(slider.GetMaximum(), 441000 - 1);
  EXPECT_EQ(slider.GetValue(), 0);
  struct Case {
    const char* what;
    int button;  // 0: the slider moved to `to`
    int32_t to, time;
  };
  // The cases build on each other: every step starts from the time the one before it reached.
  const Case cases[] = {
      {"a frame on", CDlgVideoSizePosition::kStepForward, 0, frame},
      {"two frames back stop at the start", CDlgVideoSizePosition::kStepBack, 0, 0},
      {"the slider to the middle", 0, 220500, 220500},
      {"a frame on from there", CDlgVideoSizePosition::kStepForward, 0, 220500 + frame},
      {"back to the start", CDlgVideoSizePosition::kHome, 0, 0},
  };
  for (const Case& c : cases) {
    if (c.button) {
      Click(dialog, c.button);
      // The time is one frame in, so the first step back reaches 0 and the second has to stay
      // there and not go negative.
      if (c.button == CDlgVideoSizePosition::kStepBack) Click(dialog, c.button);
    } else {
      // Nothing here tells the dialog of the new value; its time has to follow from the slider
      // alone.
      slider.SetValue(c.to, false, true);
      JxPumpMessages();
    }
    EXPECT_EQ(dialog.Time(), c.time) << c.what;
    EXPECT_EQ(slider.GetValue(), c.time) << c.what;
  }
  // The end is the object's last sample.
  slider.SetValue(441000 - 1, false, true);
  JxPumpMessages();
  Click(dialog, CDlgVideoSizePosition::kStepForward);
  // A whole frame more would lie beyond the object, so the step leaves the time at 440999.
  EXPECT_EQ(dialog.Time(), 441000 - 1);
  dialog.DestroyWindow();
}

TEST_F(SizePositionMonitor, PlayRunsThroughTheObjectAndStopKeepsThePositionReached) {
  // With the manual clock time passes only when the test advances it, so the number of play ticks
  // is exact and does not depend on the machine's speed.
  JxUseManualClock(true);
  movie_->pi_FrameRate = 25.0;
  const double rate = movie_->pi_Periods > 0 ? movie_->pi_Periods : 44100.0;
  // The time after n ticks of 40 ms, rounded once for the whole span. At a rate of 44100, 25 ticks
  // give 44100 and 26 give 45864. The 40 has to agree with kPlayTickMs, by which the clock is
  // advanced.
  const auto ticks = [&](int n) { return static_cast<int32_t>(std::llround(n * 40 * rate / 1000.0)); };
  MonitorProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  // Advancing the clock makes the play timer due, and the pump delivers it; both are needed for
  // one step.
  const auto tick = [] {
    JxAdvanceClock(CCleaningPreview::kPlayTickMs);
    JxPumpMessages();
  };
  const auto timeText = [&] {
    char text[32] = {};
    dialog.GetDlgItemText(CDlgVideoSizePosition::kTimeDisplay, text, sizeof text);
    return std::string(text);
  };
  EXPECT_EQ(timeText(), "00:00:00:00");
  // Stop while nothing plays leaves the slider where it is.
  Click(dialog, CDlgVideoSizePosition::kStop);
  EXPECT_EQ(dialog.Time(), 0);

  Click(dialog, CDlgVideoSizePosition::kPlay);
  ASSERT_TRUE(dialog.IsPlaying());
  for (int i = 0; i < 25; ++i) tick();
  // One second on: the slider, the numbers' time and the time display follow.
  EXPECT_EQ(dialog.Time(), ticks(25));
  EXPECT_EQ(dialog.PositionSlider().GetValue(), ticks(25));
  EXPECT_EQ(timeText(), "00:00:01:00");
  Click(dialog, CDlgVideoSizePosition::kStop);
  EXPECT_FALSE(dialog.IsPlaying());
  // One more tick after the stop shows that no timer goes on moving the time.
  tick();
  EXPECT_EQ(dialog.Time(), ticks(25));

  // PLAY pauses a playing monitor; Space plays and pauses too.
  Click(dialog, CDlgVideoSizePosition::kPlay);
  tick();
  Click(dialog, CDlgVideoSizePosition::kPlay);
  EXPECT_FALSE(dialog.IsPlaying());
  EXPECT_EQ(dialog.Time(), ticks(26));
  // Hands the key straight to PreTranslateMessage. The message names the dialog's window in every
  // case, so only the focus set beforehand decides whose key it is.
  const auto space = [&dialog] {
    MSG msg{};
    msg.hwnd = dialog.GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_SPACE;
    return dialog.PreTranslateMessage(&msg);
  };
  dialog.Monitor().SetFocus();
  EXPECT_TRUE(space());
  EXPECT_TRUE(dialog.IsPlaying());
  EXPECT_TRUE(space());
  EXPECT_FALSE(dialog.IsPlaying());
  // In a number box the space is the box's.
  dialog.GetDlgItem(CDlgVideoSizePosition::kEditX)->SetFocus();
  // The return value is left unchecked; what counts is that playing does not start.
  space();
  EXPECT_FALSE(dialog.IsPlaying());

  // Playing ends by itself at the object's last sample.
  dialog.PositionSlider().SetValue(441000 - ticks(2), false, true);
  JxPumpMessages();
  Click(dialog, CDlgVideoSizePosition::kPlay);
  // Playing starts two ticks before the end, and four ticks would run past it. The time has to
  // stop at 440999 and not overshoot to where the clock has got.
  for (int i = 0; i < 4; ++i) tick();
  EXPECT_FALSE(dialog.IsPlaying());
  EXPECT_EQ(dialog.Time(), 441000 - 1);
  // From the end, PLAY starts again at the object's start.
  Click(dialog, CDlgVideoSizePosition::kPlay);
  // Checked before another tick, so the time is exactly the start.
  EXPECT_EQ(dialog.Time(), 0);
  EXPECT_TRUE(dialog.IsPlaying());
  // Cancel comes while the monitor is playing, so closing the dialog has to end the playing as
  // well.
  dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
  JxPumpMessages();
  EXPECT_FALSE(dialog.IsPlaying());
  dialog.DestroyWindow();
  // The clock mode is shared by the whole process, so it is switched back for the tests that
  // follow.
  JxUseManualClock(false);
}

TEST_F(SizePositionMonitor, TheFrameButtonsPlaceAndUncropThePicture) {
  // What the default placement gives the picture, seen on a twin object.
  PlayListEntry* twin = AddVideo(Track(movie_, 1), 0, 441000, media_);
  // The expected place is read from the twin rather than written as numbers, and object_ can be
  // moved about freely without changing it.
  ResetPLESizePosition(twin);
  CSizePos reference;
  reference.m_pObject = twin;
  reference.m_pMovie = movie_;
  reference.m_Time = 0;
  reference.ReadFromObject();
  const RECT defaultRect = reference.ReadDstRect();
  struct Case {
    const char* what;
    int button;
    bool keepAspect;
    RECT dst;  // {0,0,0,0}: the default placement
  };
  const Case cases[] = {
      {"to the top left keeps the size", CDlgVideoSizePosition::kToTopLeft, false, {0, 0, 160, 120}},
      {"fit without the lock fills the frame", CDlgVideoSizePosition::kFitToFrame, false, {0, 0, 640, 480}},
      {"fit with the lock is the default placement", CDlgVideoSizePosition::kFitToFrame, true, {0, 0, 0, 0}},
      {"the default placement", CDlgVideoSizePosition::kDefaultPlacement, false, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetPLESizePosition(object_);
    // The last four numbers are left, top, width and height, so the picture stands at 200, 100 to
    // 360, 220. It is neither at the corner nor full size, and each button has something to
    // change.
    SetPLEPlacement(object_, movie_, 0, {640, 480}, 4.0 / 3.0, 200, 100, 160, 120);
    MonitorProbe dialog(movie_, object_);
    ASSERT_TRUE(dialog.Open());
    if (!c.keepAspect) Unlock(dialog);
    ASSERT_EQ(dialog.SizePos().ReadDstRect(), (RECT{200, 100, 360, 220}));
    Click(dialog, c.button);
    // A right edge of 0 cannot be a real place here, so it marks the cases that expect the twin's
    // rectangle.
    const RECT expected = c.dst.right ? c.dst : defaultRect;
    EXPECT_EQ(dialog.SizePos().ReadDstRect(), expected);
    char text[16] = {};
    dialog.GetDlgItemText(CDlgVideoSizePosition::kEditX, text, sizeof text);
    EXPECT_EQ(std::atol(text), expected.left);
    dialog.DestroyWindow();
  }

  MonitorProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  // No crop: the whole source again.
  dialog.SizePos().SetCropRectInUnits({40, 30, 200, 150}, SIZEPOS_UNITS_PIXELS, 0);
  // Confirms that a crop is set, for otherwise the check after the button would pass without it
  // doing anything.
  ASSERT_EQ(dialog.SizePos().GetCropRect(SIZEPOS_UNITS_PIXELS), (RECT{40, 30, 200, 150}));
  Click(dialog, CDlgVideoSizePosition::kNoCrop);
  EXPECT_EQ(dialog.SizePos().GetCropRect(SIZEPOS_UNITS_PIXELS), (RECT{0, 0, 320, 240}));
  // The moving position off: the key-framed place goes.
  RFXSetActive(object_, RFX_X_POSITION);
  // Both effects are switched on directly on the object while the dialog is open, and the one
  // button has to switch off both.
  RFXSetActive(object_, RFX_Y_POSITION);
  Click(dialog, CDlgVideoSizePosition::kPositionOff);
  EXPECT_FALSE(RFXIsActive(object_, RFX_X_POSITION));
  EXPECT_FALSE(RFXIsActive(object_, RFX_Y_POSITION));
  // The source size: the picture is the source's 320 × 240 where it stands,
  // and its size cannot be typed while the box is checked.
  Unlock(dialog);
  SetPLEPlacement(object_, movie_, 0, {640, 480}, 4.0 / 3.0, 100, 50, 200, 100);
  // The placement was changed on the object behind the dialog, whose SizePos has to read it again
  // or the next step would start from the old place.
  dialog.SizePos().ReadFromObject();
  dialog.CheckDlgButton(CDlgVideoSizePosition::kSourceSize, BST_CHECKED);
  Click(dialog, CDlgVideoSizePosition::kSourceSize);
  // The top left stays at (100, 50) and the size becomes the source's: 100 + 320 = 420 and 50 +
  // 240 = 290.
  EXPECT_EQ(dialog.SizePos().ReadDstRect(), (RECT{100, 50, 420, 290}));
  // The source gives the size while the box is checked, so both the width and the aspect lock are
  // out of use until it is cleared.
  EXPECT_FALSE(dialog.GetDlgItem(CDlgVideoSizePosition::kEditWidth)->IsWindowEnabled());
  EXPECT_FALSE(dialog.GetDlgItem(CDlgVideoSizePosition::kKeepAspect)->IsWindowEnabled());
  dialog.CheckDlgButton(CDlgVideoSizePosition::kSourceSize, BST_UNCHECKED);
  Click(dialog, CDlgVideoSizePosition::kSourceSize);
  EXPECT_TRUE(dialog.GetDlgItem(CDlgVideoSizePosition::kEditWidth)->IsWindowEnabled());
  dialog.DestroyWindow();
}

TEST_F(SizePositionMonitor, TheTextsShowTheSourceAndTheMoviesFormatAndThePictureGivesItsFormat) {
  movie_->pi_FrameRate = 25.0;
  MonitorProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  // Reads a control's text into a local buffer; a text of more than 127 characters would be cut.
  const auto text = [&](int id) {
    char t[128] = {};
    dialog.GetDlgItemText(id, t, sizeof t);
    return std::string(t);
  };
  EXPECT_EQ(text(CDlgVideoSizePosition::kSourceText), "Source res. 320x240");
  EXPECT_EQ(text(CDlgVideoSizePosition::kFormatText), "Current settings: 640x480 (4:3) 25 frames/s");
  // The movie takes the picture's size (its media's aspect ratio, here none:
  // the picture's own proportions).
  media_->pi_AspectRatio = 0;
  Click(dialog, CDlgVideoSizePosition::kFormatFromPicture);
  // With the media's aspect ratio at 0, the 4:3 in the text comes from the picture's own size, 320
  // to 240.
  EXPECT_EQ(movie_->pi_Res[0], 320);
  EXPECT_EQ(movie_->pi_Res[1], 240);
  EXPECT_EQ(text(CDlgVideoSizePosition::kFormatText), "Current settings: 320x240 (4:3) 25 frames/s");
  dialog.DestroyWindow();
}

// The modal dialog answered by a timer as a user would: 3D morph, then OK.
std::vector<std::string>& Counted() {
  // A static list that the counting hook can reach without capturing anything. It outlives the
  // test, which therefore clears it before use.
  static std::vector<std::string> counted;
  return counted;
}

// Called by the timer while the modal dialog runs its own message loop. The first call with an
// active window sends the mode click and waits for it to be handled; the second stops the timer
// and posts OK, so this function has returned before the dialog closes.
void AnswerSizePositionDialog(HWND, UINT, UINT_PTR id, DWORD) {
  static int step = 0;
  HWND dialog = ::GetActiveWindow();
  // Without an active window the call does not count as a step, so the mode click is not lost if
  // the timer fires early.
  if (!dialog) return;
  if (step++ == 0) {
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(CDlgVideoSizePosition::kModeQuad, BN_CLICKED), 0);
  } else {
    ::KillTimer(nullptr, id);
    // The counter survives the call, so it goes back to 0 for the next dialog answered this way.
    step = 0;
    ::PostMessage(dialog, WM_COMMAND, IDOK, 0);
  }
}

TEST_F(SizePositionMonitor, OkCountsTheDialogsUseAndTheMorphMode) {
  Counted().clear();
  CopyNameServices services = GetCopyNameServices();
  // Only the counting is replaced; the other services stay as they were in the copy, and the
  // former set goes back in afterwards.
  services.countModuleUse = [](const char* name) { Counted().push_back(name); };
  const CopyNameServices before = SetCopyNameServices(services);
  // Started before the dialog is shown, because ShowSizePositionDialog returns only after the
  // dialog is answered. A timer without a window calls its function from whichever loop dispatches
  // the thread's messages.
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, AnswerSizePositionDialog);
  ShowSizePositionDialog(movie_, object_);
  ::KillTimer(nullptr, timer);
  SetCopyNameServices(before);
  // The list is compared in order: the dialog's own use comes first, then the morph mode's, each
  // once.
  EXPECT_EQ(Counted(), (std::vector<std::string>{"SizePosition", "SizePositionWidth3D"}));
}

TEST_F(SizePositionMonitor, TheArrowKeysNudgeThePictureOrItsCrop) {
  MonitorProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  Unlock(dialog);
  // Gives the dialog a key press as its message loop would, without going through the keyboard
  // queue. The result is true when the dialog took the key for itself.
  auto key = [&dialog](UINT vk) {
    MSG msg{};
    msg.hwnd = dialog.GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    return dialog.PreTranslateMessage(&msg);
  };
  // The arrows go to the picture while no number box has the focus.
  dialog.Monitor().SetFocus();
  EXPECT_TRUE(key(VK_RIGHT));
  EXPECT_TRUE(key(VK_DOWN));
  EXPECT_TRUE(key(VK_DOWN));
  // One press is one output pixel: one to the right and two down, with the size unchanged.
  EXPECT_EQ(dialog.SizePos().ReadDstRect(), (RECT{1, 2, 641, 482}));
  // In an edit box the arrows are the box's.
  dialog.GetDlgItem(CDlgVideoSizePosition::kEditX)->SetFocus();
  key(VK_LEFT);
  EXPECT_EQ(dialog.SizePos().ReadDstRect(), (RECT{1, 2, 641, 482}));
  // In the crop mode the crop moves.
  dialog.Monitor().SetFocus();
  dialog.SizePos().SetCropRectInUnits(RECT{10, 10, 110, 110}, SIZEPOS_UNITS_PIXELS, SIZEPOS_CROP_KEEP_IN_PLACE);
  Click(dialog, CDlgVideoSizePosition::kModeCrop);
  ASSERT_EQ(dialog.EditMode(), CDlgVideoSizePosition::kEditCrop);
  // The focus is set again after the mode change, since the arrows reach the crop only while no
  // number box has it.
  dialog.Monitor().SetFocus();
  key(VK_LEFT);
  key(VK_UP);
  // Left and up move all four edges by one source pixel, so the crop stays 100 × 100.
  EXPECT_EQ(dialog.SizePos().GetCropRect(SIZEPOS_UNITS_PIXELS), (RECT{9, 9, 109, 109}));
  dialog.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(SizePositionMonitor, TheMovieFormatDialogGivesTheMovieATypedFormat) {
  JxUseManualClock(true);
  movie_->pi_FrameRate = 25.0;
  MonitorProbe dialog(movie_, object_);
  ASSERT_TRUE(dialog.Open());
  std::string shownWidth;
  // The steps are armed before the click, because the click does not return until the format
  // dialog has closed. The first notes the width shown and types the new format, the second posts
  // OK.
  jxtest::ModalSteps::Arm({[&](HWND d) {
                             char text[32] = {};
                             ::GetDlgItemText(d, 2206, text, sizeof text);
                             shownWidth = text;
                             ::SetDlgItemText(d, 2206, "720");
                             ::SetDlgItemText(d, 2207, "576");
                             ::SetDlgItemText(d, 3868, "16:9");
                           },
                           [](HWND d) { ::PostMessage(d, WM_COMMAND, IDOK, 0); }});
  Click(dialog, CDlgVideoSizePosition::kMovieFormat);
  jxtest::ModalSteps::Disarm();
  // The dialog has to begin with the movie's present width; checked here, after the step that read
  // it has run.
  EXPECT_EQ(shownWidth, "640");
  EXPECT_EQ(movie_->pi_Res[0], 720);
  EXPECT_EQ(movie_->pi_Res[1], 576);
  // The ratio goes through the typed text 16:9, so it is compared with a small tolerance.
  EXPECT_NEAR(movie_->pi_AspectRatio, 16.0 / 9.0, 1e-3);
  char text[128] = {};
  dialog.GetDlgItemText(CDlgVideoSizePosition::kFormatText, text, sizeof text);
  EXPECT_EQ(std::string(text), "Current settings: 720x576 (16:9) 25 frames/s");
  dialog.DestroyWindow();
  JxUseManualClock(false);
}

}  // namespace

namespace {

TEST_F(SizePositionMonitor, TheMonitorShowsTheMovieInItsOwnProportions) {
  struct Case {
    double aspect;
    // The place for the monitor is 320 × 240 at (16, 32). At 16:9 a width of 320 needs only 180
    // rows, so 60 are left over and the window starts 30 lower, at 62, and ends at 242.
    RECT window;  // in the dialog
  };
  // A wide movie gets a wide monitor in the middle of the place; a 4:3 one fills it.
  for (const Case& c : {Case{16.0 / 9.0, {16, 62, 336, 242}}, Case{4.0 / 3.0, {16, 32, 336, 272}}}) {
    SCOPED_TRACE(c.aspect);
    // Set before the dialog is made, so that the monitor is laid out for this ratio when it opens.
    movie_->pi_AspectRatio = c.aspect;
    MonitorProbe dialog(movie_, object_);
    ASSERT_TRUE(dialog.Open());
    RECT r{};
    // GetWindowRect gives screen coordinates. The rectangle is turned into the dialog's own one
    // corner at a time, each taken as a POINT.
    dialog.Monitor().GetWindowRect(&r);
    ::ScreenToClient(dialog.GetSafeHwnd(), reinterpret_cast<POINT*>(&r.left));
    ::ScreenToClient(dialog.GetSafeHwnd(), reinterpret_cast<POINT*>(&r.right));
    EXPECT_EQ(r, c.window);
    // The picture's quad is at home in the monitor: the whole frame is its client.
    CRect client;
    dialog.Monitor().GetClientRect(&client);
    // Dragging and drawing convert through this rectangle, so it has to start at (0, 0) and match
    // the client area of a narrowed monitor too.
    EXPECT_EQ(dialog.SizePos().m_DisplayRect, (RECT{0, 0, client.Width(), client.Height()}));
    dialog.DestroyWindow();
  }
  movie_->pi_AspectRatio = 4.0 / 3.0;
}

}  // namespace
