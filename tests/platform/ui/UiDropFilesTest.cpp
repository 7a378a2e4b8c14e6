// Files dropped from the desktop: the window under the point, or the nearest
// parent that accepts files, hears WM_DROPFILES with the paths and the point
// in its client coordinates; a window that accepts none refuses the drop.
// On Qt's offscreen platform a Qt drop event on the presented window takes
// the same road.
#include "UiTestWindows.h"

#include "platform/ui/DropFiles.h"
#include "platform/ui/Presenter.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

#include <cstdlib>
#include <string>
#include <vector>

namespace uitest {
namespace {

// Drops files on test windows, through JxInputDropFiles or through Qt drag events, and checks what
// the receiving window read from WM_DROPFILES. RecordDrops hooks a window in the shared Recorder
// and copies the paths, point and target into a Dropped, whose defaults of null and -1 mean that
// nothing arrived. The order is fixed: hook the window, drop, pump the messages, then compare,
// because the message waits in the queue until it is pumped. A pending count of zero afterwards
// shows that no drop handle was left open.
struct Dropped {
  HWND hwnd = nullptr;
  std::vector<std::string> paths;
  POINT point{-1, -1};
  BOOL inClient = FALSE;
  HWND postedTo = nullptr;
};

// Reads the drop the way a receiver does and finishes it.
void RecordDrops(HWND hwnd, Dropped* out) {
  // The reaction keeps the bare out pointer, so the Dropped must live as long as the window can
  // still receive a drop. Paths are appended, so a second drop into the same record would add to
  // the first.
  Recorder::Get().React(hwnd, [out](HWND h, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
    if (msg != WM_DROPFILES) return false;
    HDROP drop = reinterpret_cast<HDROP>(wParam);
    out->hwnd = h;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      char buffer[260];
      DragQueryFile(drop, i, buffer, sizeof(buffer));
      out->paths.emplace_back(buffer);
    }
    out->inClient = DragQueryPoint(drop, &out->point);
    // Everything is read before DragFinish, which releases the handle.
    out->postedTo = JxDragQueryWindow(drop);
    DragFinish(drop);
    *result = 0;
    return true;
  });
}

TEST_F(UiTest, DropGoesToTheNearestWindowThatAcceptsFiles) {
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400}, WS_EX_ACCEPTFILES);
  HWND child = MakeChild(top, RECT{50, 40, 250, 140});  // accepts nothing itself
  Dropped got;
  RecordDrops(top, &got);
  // The child covers 150 to 350 by 140 to 240 on the screen, so this point is over it, yet the
  // drop climbs to the parent.
  EXPECT_EQ(top, JxInputDropFiles(POINT{180, 160}, {"/media/a.wav", "/media/b c.jpg"}));
  JxPumpMessages();
  EXPECT_EQ(top, got.hwnd);
  EXPECT_EQ(top, got.postedTo);
  EXPECT_EQ((std::vector<std::string>{"/media/a.wav", "/media/b c.jpg"}), got.paths);
  // The point is relative to the window that receives the drop, not to the child under it: 180 -
  // 100 = 80 and 160 - 100 = 60.
  EXPECT_EQ(80, got.point.x);
  EXPECT_EQ(60, got.point.y);
  EXPECT_TRUE(got.inClient);
  EXPECT_EQ(0, JxPendingDropCount());

  // The child that accepts files takes the next drop itself.
  SetWindowLong(child, GWL_EXSTYLE, WS_EX_ACCEPTFILES);
  Dropped onChild;
  RecordDrops(child, &onChild);
  EXPECT_EQ(child, JxInputDropFiles(POINT{160, 150}, {"/media/c.avi"}));
  JxPumpMessages();
  EXPECT_EQ(child, onChild.hwnd);
  // Now the child's own origin at 150, 140 counts: 160 - 150 = 10 and 150 - 140 = 10.
  EXPECT_EQ(10, onChild.point.x);
  EXPECT_EQ(10, onChild.point.y);
}

TEST_F(UiTest, DropOnAWindowThatAcceptsNoFilesIsRefused) {
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400});
  Recorder::Get().Clear();
  EXPECT_EQ(nullptr, JxInputDropFiles(POINT{150, 150}, {"/media/a.wav"}));
  EXPECT_EQ(nullptr, JxInputDropFiles(POINT{150, 150}, {}));
  JxPumpMessages();
  EXPECT_TRUE(Recorder::Get().Ids(top, {WM_DROPFILES}).empty());
  EXPECT_EQ(0, JxPendingDropCount());
  // A handle that is no drop reads as nothing.
  int notADrop = 0;
  EXPECT_EQ(0u, DragQueryFile(reinterpret_cast<HDROP>(&notADrop), 0xFFFFFFFFu, nullptr, 0));
}

TEST_F(UiTest, AWindowDisabledBehindAModalDialogRefusesDropsUntilItIsEnabledAgain) {
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400}, WS_EX_ACCEPTFILES);
  HWND child = MakeChild(top, RECT{50, 40, 250, 140});
  SetWindowLong(child, GWL_EXSTYLE, WS_EX_ACCEPTFILES);
  Dropped onTop, onChild;
  RecordDrops(top, &onTop);
  RecordDrops(child, &onChild);
  // As a modal dialog disables its owner.
  EnableWindow(top, FALSE);
  // The first point is over the top window alone, the second over the child. The child was not
  // disabled itself, but its disabled parent must block it too.
  for (POINT at : {POINT{450, 350}, POINT{160, 150}}) {
    EXPECT_EQ(nullptr, JxDropTargetAt(at));
    EXPECT_EQ(nullptr, JxInputDropFiles(at, {"/media/a.wav"}));
  }
  // Pumping first gives a wrongly posted message the chance to show up before the checks.
  JxPumpMessages();
  EXPECT_EQ(nullptr, onTop.hwnd);
  EXPECT_EQ(nullptr, onChild.hwnd);
  EXPECT_EQ(0, JxPendingDropCount());
  EnableWindow(top, TRUE);
  EXPECT_EQ(child, JxDropTargetAt(POINT{160, 150}));
  EXPECT_EQ(child, JxInputDropFiles(POINT{160, 150}, {"/media/a.wav"}));
  JxPumpMessages();
  EXPECT_EQ(child, onChild.hwnd);
}

TEST_F(UiTest, TheQtDragSourceHearsWhetherTheWindowTakesFilesThere) {
  // The final 0 keeps a platform already chosen in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  JxUsePresenter(JxPresenterKind::Qt);
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE, RECT{60, 70, 360, 270}, WS_EX_ACCEPTFILES);
  JxPumpMessages();
  QWindow* qw = JxPresenterWindow(top);
  ASSERT_NE(nullptr, qw);
  Dropped got;
  RecordDrops(top, &got);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/media/clip.mpg")});
  // Sends an enter and then a move, as a real drag would, and requires the same verdict from both.
  // The test calls it again after each change of the window's enabled state.
  auto offered = [&] {
    QDragEnterEvent enter(QPoint(25, 35), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(qw, &enter);
    QDragMoveEvent move(QPoint(30, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(qw, &move);
    EXPECT_EQ(enter.isAccepted(), move.isAccepted());
    return move.isAccepted();
  };
  EXPECT_TRUE(offered());
  EnableWindow(top, FALSE);
  EXPECT_FALSE(offered());
  // The drop is sent even though the move was refused, so the refusal has to hold at the drop
  // itself.
  QDropEvent drop(QPointF(25, 35), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QGuiApplication::sendEvent(qw, &drop);
  JxPumpMessages();
  EXPECT_FALSE(drop.isAccepted());
  EXPECT_EQ(nullptr, got.hwnd);
  EXPECT_EQ(0, JxPendingDropCount());
  EnableWindow(top, TRUE);
  EXPECT_TRUE(offered());
  DestroyWindow(top);
  // The presenter is not tied to one window, so it is switched back once the window is gone.
  JxUsePresenter(JxPresenterKind::Null);
}

TEST_F(UiTest, DesktopDropThroughTheQtPresenter) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  JxUsePresenter(JxPresenterKind::Qt);
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE, RECT{60, 70, 360, 270}, WS_EX_ACCEPTFILES);
  JxPumpMessages();
  QWindow* qw = JxPresenterWindow(top);
  ASSERT_NE(nullptr, qw);
  Dropped got;
  RecordDrops(top, &got);
  QMimeData data;
  // The web address has no local path and is left out of the result. The space in the file name
  // must survive the trip through the URL.
  data.setUrls({QUrl::fromLocalFile("/media/clip one.mpg"), QUrl("https://example.org/not-a-file")});
  QDropEvent drop(QPointF(25, 35), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // sendEvent returns after the event was handled, so acceptance is already settled, but the
  // window's message still needs the pump.
  QGuiApplication::sendEvent(qw, &drop);
  JxPumpMessages();
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(top, got.hwnd);
  EXPECT_EQ((std::vector<std::string>{"/media/clip one.mpg"}), got.paths);
  // Qt gives the position relative to the window, so 25, 35 arrives unchanged although the window
  // stands at 60, 70.
  EXPECT_EQ(25, got.point.x);
  EXPECT_EQ(35, got.point.y);
  DestroyWindow(top);
  JxUsePresenter(JxPresenterKind::Null);
}

}  // namespace
}  // namespace uitest
