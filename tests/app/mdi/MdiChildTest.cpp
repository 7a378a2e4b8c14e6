// Movie windows as a person uses them: the caption's three buttons pressed,
// dragged over and released with the mouse, a double click on the caption,
// two movies whose windows take turns being active, the caption's title in
// the active and inactive colours, and the smallest size a window takes.
#include "../document/DocShell.h"

#include "app/mdi/MdiCaptionPictures.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/StoryboardSkin.h"
#include "app/mdi/CBexMDIChildLayoutWnd.h"
#include "gui/controls/dib/CLayerDIB.h"
#include "audio/playback/PlayUnitOps.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "video/bitmaps/dib/CDIB.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

using namespace doctest;

namespace {

class MdiChild : public DocShell {
 protected:
  void TearDown() override {
    JxUseManualClock(false);
    DocShell::TearDown();
  }
  // The caption buttons' middles in screen coordinates.
  static int ButtonWidth() { return GetMdiCaptionPictures().closePressed->GetWidth(); }
  static CPoint Close(CWnd* w) { return ButtonAt(w, 1); }
  static CPoint Maximize(CWnd* w) { return ButtonAt(w, 2); }
  static CPoint Minimize(CWnd* w) { return ButtonAt(w, 3); }
  static CPoint ButtonAt(CWnd* w, int n) {
    CRect r;
    w->GetWindowRect(&r);
    const int bw = ButtonWidth(), m = kCaptionButtonMargin;
    const int right = r.right - m - (n - 1) * bw - (n > 1 ? 2 : 0);
    return CPoint(right - bw / 2, r.top + m + bw / 2);
  }
  // Presses further apart than a double click.
  void Press(CPoint p) {
    JxAdvanceClock(1000);
    JxInputMouseMove(p);
    JxInputMouseButton(p, VK_LBUTTON, true);
    app->Pump();
  }
  void MoveTo(CPoint p) {
    JxInputMouseMove(p);
    app->Pump();
  }
  void Release(CPoint p) {
    JxInputMouseButton(p, VK_LBUTTON, false);
    app->Pump();
  }
  // The double click the window system makes of two quick presses on the
  // caption (a first press alone would start the window's move loop, which
  // waits for the hand's release).
  void DoubleClick(CWnd* w, CPoint p) {
    ASSERT_EQ(w->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTCAPTION);
    w->PostMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(p.x, p.y));
    app->Pump();
  }
  static int State(CWnd* w) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    ::GetWindowPlacement(w->m_hWnd, &placement);
    return static_cast<int>(placement.showCmd);
  }
  // A maximised window covers its MDI client exactly, caption included.
  static void ExpectFillsItsClient(CWnd* w) {
    CRect window, client;
    w->GetWindowRect(&window);
    ::GetClientRect(::GetParent(w->m_hWnd), &client);
    ::MapWindowPoints(::GetParent(w->m_hWnd), nullptr, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_EQ(client, window);
  }
  // Whether the window's pixels at the button show the pressed face.
  static bool LooksPressed(CWnd* w, CPoint screenMiddle) {
    CRect r;
    w->GetWindowRect(&r);
    const QImage pixels = JxReadWindowPixels(w->m_hWnd);
    const QRgb face = pixels.pixel(screenMiddle.x - r.left - 4, screenMiddle.y - r.top - 4);
    // The pressed face of the pictures in use (the main frame's skin hands its own over).
    const CDIB* pressed = GetMdiCaptionPictures().closePressed;
    const BYTE* p = pressed->GetPixelAddress(pressed->GetWidth() / 2 - 4, std::abs(pressed->GetHeight()) / 2 - 4);
    return p && qRed(face) == p[2] && qGreen(face) == p[1] && qBlue(face) == p[0];
  }
};

TEST_F(MdiChild, CaptionButtonsActOnRelease) {
  JxUseManualClock(true);
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  CBexMDIChildWnd* frame = FrameOf(movie);
  frame->MoveWindow(20, 20, 500, 360);
  app->Pump();
  ASSERT_EQ(State(frame), SW_SHOWNORMAL);

  // Maximise: the window fills the MDI client with its caption in sight, and
  // the same button, now the restore button, brings it back.
  Press(Maximize(frame));
  EXPECT_TRUE(LooksPressed(frame, Maximize(frame)));
  Release(Maximize(frame));
  EXPECT_EQ(State(frame), SW_SHOWMAXIMIZED);
  ExpectFillsItsClient(frame);
  // The client made smaller (the main window resized): still filled.
  CRect area;
  ::GetClientRect(::GetParent(frame->m_hWnd), &area);
  ::SetWindowPos(::GetParent(frame->m_hWnd), nullptr, 0, 0, area.Width() - 40, area.Height() - 30,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  app->Pump();
  ExpectFillsItsClient(frame);
  Press(Maximize(frame));
  Release(Maximize(frame));
  EXPECT_EQ(State(frame), SW_SHOWNORMAL);

  // Pressed, dragged off every button and released: nothing happens and
  // no button keeps its pressed look.
  Press(Minimize(frame));
  EXPECT_TRUE(LooksPressed(frame, Minimize(frame)));
  CRect r;
  frame->GetWindowRect(&r);
  MoveTo(CPoint(r.left + 40, r.top + 60));
  EXPECT_FALSE(LooksPressed(frame, Minimize(frame)));
  EXPECT_FALSE(LooksPressed(frame, Maximize(frame)));
  EXPECT_FALSE(LooksPressed(frame, Close(frame)));
  Release(CPoint(r.left + 40, r.top + 60));
  EXPECT_EQ(State(frame), SW_SHOWNORMAL);

  // Minimise, then the same button of the minimised window restores it.
  Press(Minimize(frame));
  Release(Minimize(frame));
  EXPECT_EQ(State(frame), SW_SHOWMINIMIZED);
  Press(Minimize(frame));
  Release(Minimize(frame));
  EXPECT_EQ(State(frame), SW_SHOWNORMAL);

  // Pressed on maximise, dragged onto close and released there: the window closes.
  frame->MoveWindow(20, 20, 500, 360);
  app->Pump();
  Press(Maximize(frame));
  MoveTo(Close(frame));
  EXPECT_TRUE(LooksPressed(frame, Close(frame)));
  EXPECT_FALSE(LooksPressed(frame, Maximize(frame)));
  Release(Close(frame));
  EXPECT_TRUE(OpenMovies().empty());
}

TEST_F(MdiChild, DoubleClickOnTheCaptionMaximisesAndRestoresAMinimisedWindow) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  CBexMDIChildWnd* frame = FrameOf(movie);
  frame->MoveWindow(20, 20, 500, 360);
  app->Pump();
  CRect r;
  frame->GetWindowRect(&r);
  const CPoint caption(r.left + 60, r.top + 10);
  DoubleClick(frame, caption);
  EXPECT_EQ(State(frame), SW_SHOWMAXIMIZED);
  frame->ShowWindow(SW_MINIMIZE);
  app->Pump();
  frame->GetWindowRect(&r);
  const CPoint iconCaption(r.left + 20, r.top + 10);
  DoubleClick(frame, iconCaption);
  EXPECT_EQ(State(frame), SW_SHOWNORMAL);
}

TEST_F(MdiChild, TwoMoviesTakeTurnsAsTheActiveWindowAndTheCurrentMovie) {
  ProjektInfo* first = NewMovie();
  ProjektInfo* second = NewMovie();
  ASSERT_TRUE(first && second);
  CBexMDIChildWnd* a = FrameOf(first);
  CBexMDIChildWnd* b = FrameOf(second);
  a->MoveWindow(0, 0, 460, 320);
  b->MoveWindow(470, 0, 460, 320);
  app->Pump();
  EXPECT_EQ(main->MDIGetActive(), b);
  EXPECT_EQ(GetCurrentProject(), second);
  // A click into the first window's visible part brings it forward.
  CRect ra;
  a->GetWindowRect(&ra);
  const CPoint inA(ra.left + 100, ra.top + 100);
  JxInputMouseButton(inA, VK_LBUTTON, true);
  app->Pump();
  JxInputMouseButton(inA, VK_LBUTTON, false);
  app->Pump();
  EXPECT_EQ(main->MDIGetActive(), a);
  EXPECT_EQ(GetCurrentProject(), first);
  EXPECT_EQ(GetActiveProjekt(), first);

  // The active caption's title is light, the inactive one's grey.
  auto hasColour = [](CWnd* w, QRgb colour) {
    const QImage pixels = JxReadWindowPixels(w->m_hWnd);
    for (int y = 0; y < 24 && y < pixels.height(); ++y)
      for (int x = 0; x < pixels.width(); ++x)
        if ((pixels.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) return true;
    return false;
  };
  EXPECT_TRUE(hasColour(a, qRgb(228, 228, 228)));
  EXPECT_TRUE(hasColour(b, qRgb(176, 176, 176)));
  EXPECT_FALSE(hasColour(b, qRgb(228, 228, 228)));
}

TEST_F(MdiChild, AWindowIsNeverTrackedSmallerThan360By270) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  MINMAXINFO info{};
  FrameOf(movie)->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 360);
  EXPECT_EQ(info.ptMinTrackSize.y, 270);
}

TEST_F(MdiChild, ALayoutRectangleLeavesTheWindowRoomForTheArrangerEdgesAndASlide) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  auto* child = dynamic_cast<CBexMDIChildLayoutWnd*>(FrameOf(movie));
  ASSERT_NE(child, nullptr);
  const MainFrameSkin& skin = GetMainFrame()->GetSkin();
  const int edges = std::abs(static_cast<int>(skin.Piece("ARRANGER", "TOPEDGE")->GetHeight())) +
                    std::abs(static_cast<int>(skin.Piece("ARRANGER", "BOTTOMEDGE")->GetHeight()));
  EXPECT_EQ(edges, GetMainFrameBarsHeight());
  const int least = std::max(edges, GetStoryboardItemHeight());
  ASSERT_GT(least, 7);
  const RECT fits{0, 0, 400, least - 5}, short_{0, 0, 400, least - 6};
  EXPECT_TRUE(child->AcceptsLayoutRect(1, &fits));
  EXPECT_FALSE(child->AcceptsLayoutRect(1, &short_));
  EXPECT_TRUE(child->AcceptsLayoutRect(0, &short_));
  EXPECT_FALSE(child->AcceptsLayoutRect(1, nullptr));
}

}  // namespace
