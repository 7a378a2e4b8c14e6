// The monitor's keys, its place on the screen and its skin names, reached
// as the program reaches them: messages through the pre-translation chain
// of the message loop, moves of the real window.
#include <cstring>

#include "MonitorFixture.h"
#include "arranger/view/MainScreenNameTable.h"
#include "model/records/Markers.h"
#include "records/Projekt.h"
#include "support/ProgramPump.h"

namespace {

using jxtest::PumpAsTheProgram;

// Posted and not sent, because only messages taken from the queue pass through pre-translation.
// The last argument is a repeat count of one.
void KeyAt(HWND window, UINT key) {
  ::PostMessage(window, WM_KEYDOWN, key, 1);
  PumpAsTheProgram();
}

// Shared with the window procedure below, which has no way to reach the test object; a test clears
// it before use.
std::vector<POINT> g_previewMoves;
WNDPROC g_previewProc = nullptr;
LRESULT RecordMoves(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The position comes as two 16-bit halves. The casts to short keep the sign, so 0xFFF6 is read
  // as -10 and not as 65526.
  if (message == WM_MOVE)
    g_previewMoves.push_back(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
  return CallWindowProc(g_previewProc, hwnd, message, wParam, lParam);
}

}  // namespace

using MonitorKeysTest = MonitorTest;

TEST_F(MonitorKeysTest, KeysReachTheMainWindowUnlessAModalDialogRuns) {
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  ColourMovie(0, 0, 255);
  KeyAt(monitor->m_hWnd, 'N');
  KeyAt(monitor->GetPreviewWindow()->m_hWnd, 'M');
  // One key came from the monitor and one from its preview window, and both are kept in the order
  // in which they were sent.
  EXPECT_EQ((std::vector<UINT>{'N', 'M'}), owner_.keys);

  // A modal dialog disables the main window: its shortcuts must not run.
  owner_.keys.clear();
  owner_.EnableWindow(FALSE);
  KeyAt(monitor->m_hWnd, 'N');
  owner_.EnableWindow(TRUE);
  EXPECT_TRUE(owner_.keys.empty());
}

TEST_F(MonitorKeysTest, ArrowKeysStepTheMovieInsteadOfReachingTheMainWindow) {
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  ProjektInfo* movie = ColourMovie(0, 0, 255);
  // One second is 48000 units, so at 25 frames a second a step is 48000 / 25 = 1920: two steps
  // right give 3840, and one back gives 1920.
  movie->pi_Periods = 48000;
  movie->pi_Size = 4 * 48000;
  SetCursorEntry(movie, nullptr, MARKER_START, 0);
  KeyAt(monitor->m_hWnd, VK_RIGHT);
  KeyAt(monitor->m_hWnd, VK_RIGHT);
  EXPECT_EQ(2 * 48000 / 25, movie->pi_RangeInfo.ri_Left);
  KeyAt(monitor->m_hWnd, VK_LEFT);
  EXPECT_EQ(48000 / 25, movie->pi_RangeInfo.ri_Left);
  EXPECT_TRUE(owner_.keys.empty());
}

TEST_F(MonitorKeysTest, MovingTheMonitorTellsThePreviewWindow) {
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  HWND preview = monitor->GetPreviewWindow()->m_hWnd;
  g_previewMoves.clear();
  // Hooked after OpenMonitor has placed the window, so its moves are not in the record.
  g_previewProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(preview, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordMoves)));
  monitor->SetWindowPos(nullptr, 140, 130, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  JxPumpMessages();
  ::SetWindowLongPtr(preview, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previewProc));
  // The monitor's own move, with its new client origin.
  ASSERT_FALSE(g_previewMoves.empty());
  POINT origin{0, 0};
  ::ClientToScreen(monitor->m_hWnd, &origin);
  // Only the last move counts. It holds the monitor's client origin in screen coordinates,
  // although the preview is a window inside it.
  EXPECT_EQ(origin.x, g_previewMoves.back().x);
  EXPECT_EQ(origin.y, g_previewMoves.back().y);
}

TEST_F(MonitorKeysTest, TheSkinKnowsTheMainScreenNames) {
  CGraphics* monitor = OpenMonitor();
  ASSERT_NE(nullptr, monitor);
  ASSERT_EQ(94, CMainScreenNameTable::GetEntryCount());
  // The loop proves only that each id has some name; the two comparisons after it check actual
  // text.
  for (int32_t i = 0; i < CMainScreenNameTable::GetEntryCount(); ++i) {
    const MainScreenName* entry = CMainScreenNameTable::GetEntry(i);
    const char* name = monitor->GetControlNameById(entry->id);
    ASSERT_NE(nullptr, name) << entry->name;
  }
  EXPECT_STREQ("ID_MAIN_LED", monitor->GetControlNameById(7055));
  EXPECT_STREQ("ID_EXPORT_ARRANGEMENT", monitor->GetControlNameById(33473));
}
