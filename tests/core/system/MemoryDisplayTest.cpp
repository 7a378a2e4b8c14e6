#include "core/system/MemoryDisplay.h"

#include "core/DialogScript.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/system/DiagnosticTexts.h"
#include "core/system/SysInfo.h"
#include "platform/gdi/TextPaintObserver.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using dialogtest::Click;
using dialogtest::ItemText;
using dialogtest::ModalScript;

std::string WindowCaption(HWND window) {
  char text[128] = {};
  GetWindowText(window, text, sizeof text);
  return text;
}

class MemoryDisplayTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(1, InitProgramBase()); }
  void TearDown() override {
    if (CMemoryDisplay* open = GetOpenMemoryDisplay()) open->DestroyWindow();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
    FreeProgramBase();
  }
};

TEST_F(MemoryDisplayTest, OpensOnceWithReportFilesAndDrives) {
  ShowMemoryDisplay();
  CMemoryDisplay* display = GetOpenMemoryDisplay();
  ASSERT_NE(nullptr, display);
  HWND window = display->m_hWnd;
  ASSERT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(0u, ItemText(window, kMemoryReportEditId).find("Base:"));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, kMemoryTasksId)));
  EXPECT_FALSE(ItemText(window, kMemoryOpenFilesId).empty());
  EXPECT_EQ("", ItemText(window, kMemorySystemMemoryId));
  EXPECT_GE(SendDlgItemMessage(window, kMemoryDriveListId, LB_GETCOUNT, 0, 0), 1);

  // A second call makes no second window and leaves the focus where it is.
  HWND focus = GetFocus();
  ShowMemoryDisplay();
  EXPECT_EQ(display, GetOpenMemoryDisplay());
  EXPECT_EQ(focus, GetFocus());
}


std::vector<JxTextPaint>& PaintedRuns() {
  static std::vector<JxTextPaint> runs;
  return runs;
}
void RecordPaintedRun(const JxTextPaint& p) { PaintedRuns().push_back(p); }

// The report goes into the edit as it is made, one or two tabs after each
// label; the edit writes each value at the tab stop its tabs reach, a stop
// every 32 dialog units from the text's left: the short labels' two tabs and
// the long labels' one reach the same stop, the two tabs after a label wider
// than a stop the one after it.
TEST_F(MemoryDisplayTest, TheReportsValuesStandAtTheTabStopsTheirTabsReach) {
  ShowMemoryDisplay();
  CMemoryDisplay* display = GetOpenMemoryDisplay();
  ASSERT_NE(nullptr, display);
  HWND edit = GetDlgItem(display->m_hWnd, kMemoryReportEditId);
  ASSERT_NE(nullptr, edit);
  std::string report;
  ASSERT_TRUE(BuildMemoryReportText(&report));
  EXPECT_EQ(report, ItemText(display->m_hWnd, kMemoryReportEditId));
  PaintedRuns().clear();
  const JxTextPaintObserver previous = JxSetTextPaintObserver(&RecordPaintedRun);
  InvalidateRect(edit, nullptr, TRUE);
  UpdateWindow(edit);
  JxSetTextPaintObserver(previous);
  // Each shown row: its label and where its value starts, from the label's left.
  std::map<std::string, int> valueAt;
  const std::vector<JxTextPaint>& runs = PaintedRuns();
  for (size_t i = 0; i + 1 < runs.size(); ++i)
    if (runs[i].text.back() == ':' && runs[i + 1].cell.top == runs[i].cell.top) {
      valueAt[runs[i].text] = runs[i + 1].cell.left - runs[i].cell.left;
      EXPECT_GT(runs[i + 1].cell.left, runs[i].cell.right) << runs[i].text;
    }
  const int stop = MulDiv(32, LOWORD(GetDialogBaseUnits()), 4);
  EXPECT_EQ(stop * 2, valueAt["Base:"]);
  EXPECT_EQ(stop * 2, valueAt["Temporary:"]);
  EXPECT_EQ(stop * 3, valueAt["Varnek_Zero_Dyn:"]);
  EXPECT_GE(valueAt.size(), 20u);
  for (const auto& [label, at] : valueAt) EXPECT_EQ(0, at % stop) << label;
}

// Every label shown beside the report names a figure that stands on its row:
// a text field there with its text, or the drive list. The system memory and
// the running tasks, which have no figure, show no line.
TEST_F(MemoryDisplayTest, EveryLineShownHasItsValue) {
  ShowMemoryDisplay();
  CMemoryDisplay* display = GetOpenMemoryDisplay();
  ASSERT_NE(nullptr, display);
  HWND window = display->m_hWnd;
  struct Shown {
    HWND window;
    RECT rect;
    std::string text;
    int id;
  };
  std::vector<Shown> shown;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT r{};
    GetWindowRect(child, &r);
    shown.push_back({child, r, WindowCaption(child), GetDlgCtrlID(child)});
  }
  std::vector<std::string> labels;
  for (const Shown& label : shown) {
    if (label.text.empty() || label.text.back() != ':') continue;
    labels.push_back(label.text);
    const int middle = (label.rect.top + label.rect.bottom) / 2;
    bool valued = false;
    for (const Shown& value : shown) {
      if (value.window == label.window || value.rect.left < label.rect.right) continue;
      if (middle < value.rect.top || middle >= value.rect.bottom) continue;
      valued = valued || !value.text.empty() || value.id == kMemoryDriveListId;
    }
    EXPECT_TRUE(valued) << "\"" << label.text << "\" has no value beside it";
  }
  EXPECT_EQ(std::vector<std::string>{"Open files:"}, labels);
  EXPECT_EQ("", ItemText(window, kMemorySystemMemoryId));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, kMemorySystemMemoryId)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(window, kMemoryTasksId)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, kMemoryDriveListId)));
}

// The report opens as text to read, not as a selection: the focus starts on
// "Close", the first control, and the report's pixels hold no highlight.
TEST_F(MemoryDisplayTest, TheReportOpensUnselectedWithTheFocusOnClose) {
  ShowMemoryDisplay();
  CMemoryDisplay* display = GetOpenMemoryDisplay();
  ASSERT_NE(nullptr, display);
  HWND window = display->m_hWnd;
  HWND report = GetDlgItem(window, kMemoryReportEditId);
  EXPECT_EQ(GetDlgItem(window, IDOK), GetFocus());
  UpdateWindow(window);
  RECT r{};
  GetClientRect(report, &r);
  HDC dc = GetDC(report);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  int lit = 0, ink = 0;
  const COLORREF ground = GetPixel(dc, r.right - 2, r.bottom - 2);
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      if (c == highlight) ++lit;
      else if (c != ground) ++ink;
    }
  ReleaseDC(report, dc);
  EXPECT_EQ(0, lit) << "highlighted pixels in the report";
  EXPECT_GT(ink, 200) << "the report's text is drawn";
}

TEST_F(MemoryDisplayTest, TimerRefreshesReportAndTitle) {
  JxUseManualClock(true);
  ShowMemoryDisplay();
  CMemoryDisplay* display = GetOpenMemoryDisplay();
  ASSERT_NE(nullptr, display);
  HWND window = display->m_hWnd;
  void* block = AllocTypedMemory(123456, MEMTYPE_GRAPHICS);
  JxAdvanceClock(kMemoryDisplayPeriod);
  JxPumpMessages();
  EXPECT_EQ("MH " + std::to_string(MemoryBlockCount.load()), WindowCaption(window));
  EXPECT_NE(std::string::npos, ItemText(window, kMemoryReportEditId).find("123.456"));
  // No system resources here: the switch is off from now on.
  EXPECT_EQ(0, SampleBase->sb_QueryResources);
  FreeTypedMemory(block, 123456, MEMTYPE_GRAPHICS);
}

TEST_F(MemoryDisplayTest, CloseButtonAndCloseMessageCloseEscapeDoesNot) {
  enum class How { CloseButton, CloseMessage };
  for (How how : {How::CloseButton, How::CloseMessage}) {
    ShowMemoryDisplay();
    HWND window = GetOpenMemoryDisplay()->m_hWnd;
    SendMessage(window, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowVisible(window));
    if (how == How::CloseButton)
      Click(window, IDOK);
    else
      SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, GetOpenMemoryDisplay());
    EXPECT_TRUE(IsDebugDialogClosed(kMemoryDisplayTemplate, kDebugDialogIniName));
  }
  // A display still open when it goes is recorded as open.
  ShowMemoryDisplay();
  GetOpenMemoryDisplay()->DestroyWindow();
  EXPECT_EQ(nullptr, GetOpenMemoryDisplay());
  EXPECT_FALSE(IsDebugDialogClosed(kMemoryDisplayTemplate, kDebugDialogIniName));
}

TEST_F(MemoryDisplayTest, SystemInformationShowsMemoryTimeAndDrives) {
  void* block = AllocTypedMemory(64 * 1024, MEMTYPE_GRAPHICS);
  ModalScript script([&](HWND dialog) {
    EXPECT_EQ("System information", WindowCaption(dialog));
    EXPECT_FALSE(ItemText(dialog, kSysInfoProgramMemoryId).empty());
    EXPECT_FALSE(ItemText(dialog, kSysInfoAvailableMemoryId).empty());
    std::string when = ItemText(dialog, kSysInfoDateTimeId);
    EXPECT_EQ(25u, when.size()) << when;  // "Thu Dec 17 09:41:06 2026\n"
    EXPECT_GE(SendDlgItemMessage(dialog, kSysInfoDriveListId, LB_GETCOUNT, 0, 0), 1);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, kSysInfoFrameId)));
    Click(dialog, IDOK);
  });
  ShowSystemInfo();
  EXPECT_TRUE(script.Ran());
  FreeTypedMemory(block, 64 * 1024, MEMTYPE_GRAPHICS);
}

// What the drive rows read: the drive as this system names it (its root), the
// free kilobytes grouped by thousands, and their unit.
TEST_F(MemoryDisplayTest, SystemInformationNamesEachDriveAndShowsItsFreeKilobytes) {
  std::string cd = jxtest::ScratchDir("sysinfo-cd").string();
  std::string disk = jxtest::ScratchDir("sysinfo-disk").string();
  JxAddSimulatedVolume({cd, DRIVE_CDROM, "DISC", 7, "CDFS", "", 0});
  JxAddSimulatedVolume({disk, DRIVE_FIXED, "DATA", 8, "ext4", "", int64_t{191130444} * 1024 + 1023});
  std::vector<std::string> rows;
  ModalScript script([&](HWND dialog) {
    LRESULT count = SendDlgItemMessage(dialog, kSysInfoDriveListId, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      char text[600] = {};
      SendDlgItemMessage(dialog, kSysInfoDriveListId, LB_GETTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text));
      rows.push_back(text);
    }
    Click(dialog, IDOK);
  });
  ShowSystemInfo();
  JxRemoveSimulatedVolume(disk);
  JxRemoveSimulatedVolume(cd);
  ASSERT_TRUE(script.Ran());
  auto has = [&](const std::string& row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); };
  EXPECT_TRUE(has(disk + ": 191.130.444 KB")) << testing::PrintToString(rows);
  EXPECT_TRUE(has(cd + ": 0 KB (CD-ROM)")) << testing::PrintToString(rows);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(0u, rows[0].rfind("/: ", 0)) << rows[0];
  for (const std::string& row : rows) {
    EXPECT_EQ('/', row[0]) << "not named by its root: " << row;
    EXPECT_NE(std::string::npos, row.find(" KB")) << row;
  }
}

}  // namespace
