// The performance monitor and the engine options, driven headless through
// their buttons and messages, with the rows they show read back.
#include "video/diag/PerformanceDialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "core/DialogScript.h"
#include "core/log/DebugDialogSettings.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/system/CpuFeatures.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "video/cache/FrameCacheServices.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/diag/PerfTimers.h"
#include "video/diag/VideoEngineOptions.h"

namespace {

using dialogtest::Click;
using dialogtest::ItemText;

// Drives the performance monitor and its options dialog by clicks and messages, then reads back
// the tree, the list rows, the stopwatches, the engine flags and the stored settings. Every
// fixture test starts with the fourteen static timers, and TearDown puts back the process-wide
// state that the tests change. New timers reach the monitor as posted notices, so a test pumps
// messages before it counts tree items. The list follows separately, through FillList or the
// window timer. A last test without the fixture checks how stored engine flags are reduced at
// start-up.
class PerformanceMonitor : public testing::Test {
 protected:
  void SetUp() override {
    FreeAllPerformanceTimers();
    SetPerformanceTimerDisplayMode(PERFTIMER_DISPLAY_DYNAMIC_ADD);
    RegisterStaticPerformanceTimers();
    sse2_ = CpuFeatures.sse2Present;
  }
  void TearDown() override {
    // The monitor goes first, while the timers its tree was built from still exist.
    if (CPerformanceDialog* open = GetPerformanceDialog()) open->DestroyWindow();
    JxDestroyThreadWindows();
    FreeAllPerformanceTimers();
    SetPerformanceTimerDisplayMode(PERFTIMER_DISPLAY_DYNAMIC_ADD);
    CpuFeatures.sse2Present = sse2_;
    SetVideoEngineFlags(VIDENG_FLAGS_DEFAULT);
  }
  // ShowPerformanceDialog is a toggle, so this may be called only while the monitor is closed;
  // otherwise it would close it and return null.
  CPerformanceDialog* Open() {
    ShowPerformanceDialog(nullptr);
    CPerformanceDialog* dialog = GetPerformanceDialog();
    // An ASSERT macro returns without a value and cannot stand in a function that returns one, so
    // a failure is only recorded here.
    EXPECT_NE(nullptr, dialog);
    return dialog;
  }
  static std::vector<std::string> Names(CPerformanceDialog* dialog) {
    std::vector<std::string> names;
    CListCtrl& list = dialog->Frame().List();
    // The leading blanks are kept, because they show a timer's depth in the tree.
    for (int i = 0; i < list.GetItemCount(); ++i) names.emplace_back(static_cast<const char*>(list.GetItemText(i, 0)));
    return names;
  }
  int32_t sse2_ = 0;
};

TEST_F(PerformanceMonitor, OpensWithTheTreeAndOneRowPerVisibleTimer) {
  CPerformanceDialog* dialog = Open();
  ASSERT_TRUE(IsPerformanceDialogOpen());
  EXPECT_EQ(dialog->m_hWnd, GetPerformanceMonitorWindow());
  EXPECT_EQ(14u, dialog->Frame().Tree().GetCount());
  std::vector<std::string> names = Names(dialog);
  ASSERT_EQ(14u, names.size());
  EXPECT_EQ("One Frame", names[0]);
  EXPECT_EQ("  DrawBMP/AVI", names[1]);
  EXPECT_EQ("    PrepareGBuff", names[2]);
  // Each level adds two blanks: GetVideoFrame lies three levels below the root and gets six.
  EXPECT_EQ("      GetVideoFrame", names[3]);
  EXPECT_EQ("        FrameRead", names[4]);
  EXPECT_EQ("      PaintVideo Direct", names[13]);
  EXPECT_EQ("Disable", ItemText(dialog->m_hWnd, kPerfDisableId));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog->m_hWnd, kPerfDynamicAddId));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog->m_hWnd, kPerfDynamicId)));
  EXPECT_EQ("500", ItemText(dialog->m_hWnd, kPerfPeriodEditId));
  CListCtrl& list = dialog->Frame().List();
  // The figure is padded on the left, so leading blanks are cut off before the comparison.
  EXPECT_EQ("0.0", std::string(list.GetItemText(0, 6)).substr(std::string(list.GetItemText(0, 6)).find_first_not_of(' ')));
  // Opening again closes it.
  ShowPerformanceDialog(nullptr);
  EXPECT_FALSE(IsPerformanceDialogOpen());
  EXPECT_EQ(nullptr, GetPerformanceMonitorWindow());
  EXPECT_TRUE(IsDebugDialogClosed(kPerformanceDialogTemplate, kDebugDialogIniName));
}

TEST_F(PerformanceMonitor, EachTimersFiguresStandOnTheLineOfItsNameUnderHeadersThatFit) {
  CPerformanceDialog* dialog = Open();
  CTreeCtrl& tree = dialog->Frame().Tree();
  CListCtrl& list = dialog->Frame().List();
  ASSERT_EQ(14, list.GetItemCount());
  int row = 0;
  // The walk follows the items in the order they are displayed, which must be the order of the
  // list rows, so one counter serves both controls.
  for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextItem(item, TVGN_NEXTVISIBLE), ++row) {
    RECT name{};
    // TVM_GETITEMRECT expects the item handle in the first bytes of the rectangle that it then
    // overwrites with its answer.
    std::memcpy(&name, &item, sizeof item);
    ASSERT_TRUE(::SendMessage(tree.m_hWnd, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&name)));
    RECT figures{};
    ASSERT_TRUE(list.GetItemRect(row, &figures, LVIR_BOUNDS));
    ::MapWindowPoints(tree.m_hWnd, nullptr, reinterpret_cast<POINT*>(&name), 2);
    ::MapWindowPoints(list.m_hWnd, nullptr, reinterpret_cast<POINT*>(&figures), 2);
    // Both rectangles are in screen coordinates by now. Only top and bottom are compared, since
    // the two controls lie at different horizontal positions.
    EXPECT_EQ(figures.top, name.top) << static_cast<const char*>(tree.GetItemText(item));
    EXPECT_EQ(figures.bottom, name.bottom) << static_cast<const char*>(tree.GetItemText(item));
  }
  EXPECT_EQ(14, row);
  // The figures' headers are written whole in their columns, between the
  // header's margins of four pixels.
  HWND header = reinterpret_cast<HWND>(::SendMessage(list.m_hWnd, LVM_GETHEADER, 0, 0));
  ASSERT_NE(nullptr, header);
  HFONT font = reinterpret_cast<HFONT>(::SendMessage(header, WM_GETFONT, 0, 0));
  // A control that was given no font answers with null, so the list's font is measured instead.
  if (!font) font = reinterpret_cast<HFONT>(::SendMessage(list.m_hWnd, WM_GETFONT, 0, 0));
  HDC dc = ::GetDC(header);
  HGDIOBJ old = SelectObject(dc, font);
  const std::pair<int, std::string> headers[] = {{2, "avg (ms)"}, {3, "max (ms)"}, {4, "min (ms)"}};
  for (const auto& [column, title] : headers) {
    SIZE extent{};
    GetTextExtentPoint32(dc, title.c_str(), static_cast<int>(title.size()), &extent);
    // The 8 is the four-pixel margin on each side of the title.
    EXPECT_LE(extent.cx + 8, list.GetColumnWidth(column)) << title;
  }
  // The earlier font is selected back before the device context is released, so the control's own
  // font does not stay selected in it.
  SelectObject(dc, old);
  ::ReleaseDC(header, dc);
}

TEST_F(PerformanceMonitor, RowsShowFiguresDashesAndBracketsWhereTheyApply) {
  // Some of the cases are not static timers and would have no node without the whole table.
  RegisterAllPerformanceTimers();
  // Only this timer gets a sample. Dashes therefore do not mean "never measured": Decompress has
  // no sample either and still shows figures.
  PT_Mix->Start();
  PT_Mix->Stop();
  struct Case {
    CStopWatch* watch;
    int depth;
    bool cache;
    const char* name;
    // Dashes depend on the timer alone. Brackets need both the cache argument and a timer they
    // apply to: DD Lock has them only with the argument set, and Decompress not even then.
    bool dashes;
    bool brackets;
  } cases[] = {
      {PT_Mix, 2, false, "    Mix", false, false},
      {PT_TimeFuncVideo, 0, false, "TimeFuncVideo", true, false},
      {PT_FrameExportTotal, 0, true, "FrameExportTotal", true, false},
      {PT_DDLock, 5, true, "          DD Lock", false, true},
      {PT_DDLock, 5, false, "          DD Lock", false, false},
      {PT_Decompress, 4, true, "        Decompress", false, false},
  };
  const DWORD now = timeGetTime();
  for (const Case& c : cases) {
    // All rows are computed for the same span of 1000 ms, ending at the one time taken before the
    // loop.
    std::vector<std::string> row = PerformanceRow(FindPerformanceTimerNode(c.watch), c.depth, now, now - 1000, c.cache);
    ASSERT_EQ(7u, row.size());
    EXPECT_EQ(c.name, row[0]);
    EXPECT_EQ("", row[1]);
    // Cells 2 to 5 hold the figures that can turn into dashes or gain brackets; the share in cell
    // 6 never gains them here.
    for (int i = 2; i <= 5; ++i) {
      if (c.dashes) EXPECT_EQ("-", row[i]);
      else EXPECT_EQ(c.brackets, row[i].front() == '(') << c.name << " " << row[i];
    }
    EXPECT_NE('(', row[6].front());
  }
  // A base time of now gives a share of 0.0.
  EXPECT_EQ(" 0.0", PerformanceRow(FindPerformanceTimerNode(PT_Mix), 0, now, now, false)[6]);
  // A null node gives a row without any cells, not seven empty ones.
  EXPECT_TRUE(PerformanceRow(nullptr, 0, now, now, false).empty());
}

TEST_F(PerformanceMonitor, DisplayModesRebuildTheTreeAndNewTimersArriveAsNotices) {
  CPerformanceDialog* dialog = Open();
  Click(dialog->m_hWnd, kPerfAllId);
  // Registering the remaining timers posts notices to the open monitor. Once they are handled the
  // tree must still hold 124 items, so no timer may be added twice.
  JxPumpMessages();
  EXPECT_EQ(124u, dialog->Frame().Tree().GetCount());
  dialog->FillList();
  EXPECT_EQ(124, dialog->Frame().List().GetItemCount());
  Click(dialog->m_hWnd, kPerfDynamicAddId);
  JxPumpMessages();
  EXPECT_EQ(14u, dialog->Frame().Tree().GetCount());
  // A timer started on demand joins below its parent; a stale notice is ignored.
  StartPerformanceTimer(&PT_FillDestBuffer, true, false);
  StopPerformanceTimer(&PT_FillDestBuffer, false);
  // The address sent is the dialog's own and not a timer node's, so the handler has to check it
  // against the tree before reading from it.
  PostMessage(dialog->m_hWnd, WM_PERFTIMER_ADDED, 0, reinterpret_cast<LPARAM>(dialog));
  JxPumpMessages();
  EXPECT_EQ(15u, dialog->Frame().Tree().GetCount());
  dialog->FillList();
  std::vector<std::string> names = Names(dialog);
  // FillDestBuffer sits below MoveZoomRot at depth four, hence eight blanks.
  EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "        FillDestBuffer"));
}

TEST_F(PerformanceMonitor, ResetDisableAndTheUpdatePeriodWorkFromTheirControls) {
  CPerformanceDialog* dialog = Open();
  HWND hwnd = dialog->m_hWnd;
  PT_Mix->Start();
  PT_Mix->Stop();
  Click(hwnd, kPerfResetId);
  EXPECT_EQ(0, PT_Mix->GetSampleCount());
  Click(hwnd, kPerfDisableId);
  // The button names what the next click will do, so it reads "Enable" while the timers are off.
  EXPECT_EQ("Enable", ItemText(hwnd, kPerfDisableId));
  EXPECT_FALSE(PT_OneFrame->IsEnabled());
  Click(hwnd, kPerfDisableId);
  EXPECT_EQ("Disable", ItemText(hwnd, kPerfDisableId));
  EXPECT_TRUE(PT_Decompress->IsEnabled());
  // Periods from 1 to 1000000 are accepted. Zero, 1000001 and text that is no number leave the
  // earlier 250 in force.
  struct Case {
    const char* typed;
    int period;
  } cases[] = {{"250", 250}, {"0", 250}, {"1000001", 250}, {"x", 250}, {"1000000", 1000000}, {"40", 40}};
  for (const Case& c : cases) {
    SetDlgItemText(hwnd, kPerfPeriodEditId, c.typed);
    Click(hwnd, kPerfSetPeriodId);
    EXPECT_EQ(c.period, dialog->GetUpdatePeriod()) << c.typed;
  }
  // The window timer refreshes the figures.
  PT_Mix->Start();
  PT_Mix->Stop();
  JxUseManualClock(true);
  // 50 ms is more than the period of 40 set last, so the window timer falls due on the manual
  // clock without any real waiting.
  JxAdvanceClock(50);
  JxPumpMessages();
  JxUseManualClock(false);
  MINMAXINFO info{};
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(600, info.ptMinTrackSize.x);
  EXPECT_EQ(300, info.ptMinTrackSize.y);
  SendMessage(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsPerformanceDialogOpen());
  // Closing the monitor has stored the period, and the next one opened starts with 40 instead of
  // 500.
  EXPECT_EQ(40, ReadProgramIniInt("Video Settings", "Performance Update Period", 0));
  // A monitor open at program end is recorded as open and read back.
  Open();
  EXPECT_EQ(40, GetPerformanceDialog()->GetUpdatePeriod());
  FreeAllPerformanceTimers();
  // Freeing the timers closes the monitor as well, so no window is left showing nodes that are
  // gone.
  EXPECT_FALSE(IsPerformanceDialogOpen());
  EXPECT_TRUE(IsDebugDialogClosed(kPerformanceDialogTemplate, kDebugDialogIniName));
}

TEST_F(PerformanceMonitor, KeysGoToTheMainWindowsExceptInTheEdit) {
  CPerformanceDialog* dialog = Open();
  MSG space{dialog->m_hWnd, WM_KEYDOWN, VK_SPACE, 0, 0, {}};
  MSG letter{dialog->m_hWnd, WM_KEYDOWN, 'A', 0, 0, {}};
  MSG escape{dialog->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  // A result of true means the key was consumed here and does not go on to the dialog's controls.
  EXPECT_TRUE(dialog->PreTranslateMessage(&space));
  EXPECT_TRUE(dialog->PreTranslateMessage(&letter));
  // Escape takes the dialog's own path, which does not close the monitor.
  dialog->PreTranslateMessage(&escape);
  EXPECT_TRUE(IsPerformanceDialogOpen());
  // Typing into the period edit reaches the edit.
  HWND edit = GetDlgItem(dialog->m_hWnd, kPerfPeriodEditId);
  // Typed text goes to the window with the focus, and the old period is cleared first so that only
  // the new digits remain.
  SetFocus(edit);
  SetWindowText(edit, "");
  JxTypeText("75");
  EXPECT_EQ("75", ItemText(dialog->m_hWnd, kPerfPeriodEditId));
}

TEST_F(PerformanceMonitor, OptionsRecomputeTheFlagsFromTheirControls) {
  // SSE2 is forced on so that the choice of implementations does not depend on the machine running
  // the test.
  CpuFeatures.sse2Present = 1;
  SetVideoEngineFlags(VIDENG_FLAGS_DEFAULT);
  CPerformanceDialog* dialog = Open();
  Click(dialog->m_hWnd, kPerfOptionsId);
  CVideoEngineOptionsDialog* options = dialog->GetOptionsDialog();
  ASSERT_NE(nullptr, options);
  HWND hwnd = options->m_hWnd;
  // Default 0x10000007: supersample, subpixel and HQ move on, plain impl.
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(hwnd, kOptionSupersample));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(hwnd, kOptionSubpixelDynSizePos));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(hwnd, kOptionHqMove));
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(hwnd, kOptionHqDynSizePos));
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(hwnd, kOptionImplFirst));
  // The implementation can be chosen only while the HQ dynamic size and position option is on,
  // which it is not by default.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, kOptionImplFirst)));
  // Each click changes the result of the one before. The low bits are subpixel 1, HQ move 2,
  // supersample 4 and HQ dynamic 8, and the implementation is its index plus one, times 0x10. The
  // fourth button thus gives 0x40: 0x1B becomes 0x4B, subpixel off makes 0x4A, and supersample on
  // makes 0x4E.
  struct Step {
    int click;
    uint32_t flags;
  } steps[] = {
      {kOptionSupersample, 0x13},           // bit 28 goes with any click
      {kOptionHqDynSizePos, 0x1B},
      {kOptionImplFirst + 3, 0x4B},         // "DP4 SSE2 v2"
      {kOptionSubpixelDynSizePos, 0x4A},
      {kOptionSupersample, 0x4E},
  };
  for (const Step& s : steps) {
    Click(hwnd, s.click);
    EXPECT_EQ(s.flags, GetVideoEngineFlags()) << s.click;
  }
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, kOptionHqMove)));
  Click(hwnd, kOptionDefault);
  EXPECT_EQ(VIDENG_FLAGS_DEFAULT, GetVideoEngineFlags());
  Click(hwnd, kOptionHqDynSizePos);
  // With SSE2 present, switching the HQ dynamic option on also opens the choices beyond the plain
  // implementation.
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, kOptionImplFirst + 4)));
  SendMessage(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(nullptr, dialog->GetOptionsDialog());
  // The default's low bits 0x07, the HQ dynamic bit 0x08 and the plain implementation 0x10 make
  // 0x1F, stored when the options close.
  EXPECT_EQ(0x1F, ReadProgramIniInt("Video Settings", "VEFlags", 0));
  EXPECT_EQ(0x1Fu, InitialSettings.veFlags);
  // Without SSE2 only the plain implementation can be chosen.
  CpuFeatures.sse2Present = 0;
  // The flags are set before the options open, because the new dialog takes its control states
  // from them.
  SetVideoEngineFlags(0x4B);
  Click(dialog->m_hWnd, kPerfOptionsId);
  hwnd = dialog->GetOptionsDialog()->m_hWnd;
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(hwnd, kOptionImplFirst));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, kOptionImplFirst)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, kOptionImplFirst + 1)));
  Click(hwnd, kOptionSupersample);
  // The stored choice 0x40 falls back to the plain 0x10, and the click adds supersample: 0x0B +
  // 0x04 + 0x10 = 0x1F.
  EXPECT_EQ(0x1Fu, GetVideoEngineFlags());
}

TEST(VideoEngineFlags, StartUpKeepsOnlyTheTopFourStoredBits) {
  // The lower 28 bits are always replaced by 7, so 0xA000004B starts as 0xA0000007 and a stored
  // implementation choice is not taken over.
  struct Case {
    uint32_t stored, started;
  } cases[] = {{0, 0x00000007}, {0x10000007, 0x10000007}, {0xA000004B, 0xA0000007}, {0x0000005F, 0x00000007}};
  for (const Case& c : cases) EXPECT_EQ(c.started, VideoEngineFlagsAtStartUp(c.stored)) << c.stored;
}

}  // namespace
