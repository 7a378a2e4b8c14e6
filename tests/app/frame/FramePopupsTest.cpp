// The frame's pop-ups go together when the frame is told to hide them
// (message 1186, a click on the frame or the program losing the front): the
// active movie's hover tip too.
#include "../document/DocShell.h"
#include "app/frame/CMainFrame.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "platform/ui/UiTest.h"
#include "records/Projekt.h"

namespace {

class FramePopups : public doctest::DocShell {};

TEST_F(FramePopups, TheActiveMoviesTipGoesWithTheFramesPopups) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(nullptr, movie);
  ASSERT_EQ(movie, main->GetActiveProjekt());
  CJXPirv_ToolTip tip;
  ASSERT_TRUE(tip.Create(main, 0x1803, "TT_DEFAULT_STYLE"));
  void* before = movie->pi_ToolTip;
  movie->pi_ToolTip = &tip;
  const POINT at{300, 300};
  tip.ShowText("Clip 1", &at, 0);
  JxPumpMessages();
  ASSERT_TRUE(IsWindowVisible(tip.m_hWnd));
  SendMessage(main->m_hWnd, kHidePopupsMessage, 0, 0);
  EXPECT_FALSE(IsWindowVisible(tip.m_hWnd));
  movie->pi_ToolTip = before;
  tip.DestroyWindow();
}

}  // namespace
