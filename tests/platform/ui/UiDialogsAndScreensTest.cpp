// Scripted message boxes and file dialogs; screens, work areas and metrics.
#include "UiTestWindows.h"

#include "platform/ui/CommDlg.h"

#include <cstring>

namespace uitest {
namespace {

// Queues answers for message boxes and file dialogs, calls the Win32-style functions, and compares
// the return values, the filled records and the logs those calls leave behind. The screen tests
// install monitor rectangles with JxSetScreens and then question them through metrics, monitor
// lookup, enumeration and window placement. Answers are used up in the order they were queued, so
// a script has to be in place before the call it is meant for. In the same way the screens are set
// before a window is made on them.
class UiDialogs : public UiTest {};
class UiScreens : public UiTest {};

TEST_F(UiDialogs, MessageBoxTakesScriptedAnswersThenDefaults) {
  JxScriptMessageBoxAnswers({IDNO});
  EXPECT_EQ(MessageBox(nullptr, "Delete the clip?", "jxstudio", MB_YESNO | MB_ICONQUESTION), IDNO);
  struct Case {
    UINT type;
    int answer;
  } defaults[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNOCANCEL, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_RETRYCANCEL, IDRETRY},
  };
  // The single scripted answer is spent by now, so each call falls back to its default button: the
  // first, unless an MB_DEFBUTTON flag moves it. MB_YESNOCANCEL with MB_DEFBUTTON3 gives the third
  // button, IDCANCEL.
  for (const auto& c : defaults) EXPECT_EQ(MessageBox(nullptr, "t", "c", c.type), c.answer) << c.type;
  auto log = JxMessageBoxLog();
  // Defaulted calls are logged like scripted ones: 1 + 6 = 7 entries. The assertion stops the test
  // before log[0] could be read from an empty log.
  ASSERT_EQ(log.size(), 1u + std::size(defaults));
  EXPECT_EQ(log[0].text, "Delete the clip?");
  EXPECT_EQ(log[0].caption, "jxstudio");
  EXPECT_EQ(log[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(log[0].answer, IDNO);
}

// The record borrows the caller's buffer, and the dialog writes its answer there, so the buffer
// must outlive the record. Fields not set here stay zero, which means no title buffer unless the
// test adds one.
OPENFILENAME MakeOfn(char* buffer, DWORD size, DWORD flags) {
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = size;
  ofn.lpstrTitle = "Import media";
  // Pairs of label and patterns, each string ended by a zero. The literal's own terminator
  // supplies the second zero that ends the list.
  ofn.lpstrFilter = "Video\0*.avi;*.mpg\0All\0*.*\0";
  ofn.nFilterIndex = 1;
  ofn.Flags = flags;
  return ofn;
}

TEST_F(UiDialogs, FileDialogFillsTheCallersRecord) {
  char file[MAX_PATH] = "start.avi";
  char title[64] = {};
  JxScriptFileDialogAnswers({{true, {"/home/me/video/holiday.mpg"}, 2}});
  OPENFILENAME ofn = MakeOfn(file, sizeof file, OFN_EXPLORER | OFN_FILEMUSTEXIST);
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = sizeof title;
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_STREQ(file, "/home/me/video/holiday.mpg");
  // "/home/me/video/" is 15 characters, so the name starts at index 15. "holiday." adds 8, which
  // puts the extension at 23, just past the dot.
  EXPECT_EQ(ofn.nFileOffset, 15);
  EXPECT_EQ(ofn.nFileExtension, 23);
  EXPECT_STREQ(title, "holiday.mpg");
  EXPECT_EQ(ofn.nFilterIndex, 2u);
  auto log = JxFileDialogLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_FALSE(log[0].save);
  EXPECT_EQ(log[0].title, "Import media");
  // The log keeps the name as it was before the answer overwrote the same buffer.
  EXPECT_EQ(log[0].file, "start.avi");
}

TEST_F(UiDialogs, MultipleSelectionListsFolderThenNames) {
  char file[MAX_PATH] = {};
  JxScriptFileDialogAnswers({{true, {"/clips/a.avi", "/clips/b.avi"}, 0}});
  OPENFILENAME ofn = MakeOfn(file, sizeof file, OFN_EXPLORER | OFN_ALLOWMULTISELECT);
  ASSERT_TRUE(GetOpenFileName(&ofn));
  // The array's size includes the literal's closing zero, so the double zero that ends the list is
  // compared too. A string comparison would stop after "/clips".
  const char expect[] = "/clips\0a.avi\0b.avi\0";
  EXPECT_EQ(std::memcmp(file, expect, sizeof expect), 0);
  EXPECT_EQ(ofn.nFileOffset, 7);
}

TEST_F(UiDialogs, CancelTooSmallAndUnscriptedDialogs) {
  char tiny[8] = {};
  JxScriptFileDialogAnswers({{false, {}, 0}, {true, {"/a/very/long/name.avi"}, 0}});
  OPENFILENAME ofn = MakeOfn(tiny, sizeof tiny, OFN_EXPLORER);
  EXPECT_FALSE(GetSaveFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u);  // cancelled
  EXPECT_FALSE(GetSaveFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // On this error the buffer's first two bytes hold the size needed: 23 for a path of 21
  // characters, against the 8 on offer. memcpy avoids reading a WORD through a char array that may
  // not be aligned for it.
  WORD need;
  std::memcpy(&need, tiny, sizeof need);
  EXPECT_EQ(need, 23);
  EXPECT_FALSE(GetOpenFileName(&ofn));  // no script left: cancelled
  ofn.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST_F(UiScreens, MonitorsByPointRectAndWindow) {
  // The second list holds work areas. It covers the primary alone and takes 40 pixels off its
  // bottom edge.
  JxSetScreens({RECT{0, 0, 1920, 1080}, RECT{1920, 0, 3200, 1024}}, {RECT{0, 0, 1920, 1040}});
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
  HMONITOR primary = MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL);
  HMONITOR second = MonitorFromPoint(POINT{2000, 10}, MONITOR_DEFAULTTONULL);
  ASSERT_NE(primary, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(primary, second);
  EXPECT_EQ(MonitorFromPoint(POINT{-50, 10}, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(MonitorFromPoint(POINT{-50, 10}, MONITOR_DEFAULTTOPRIMARY), primary);
  // The point is 800 pixels beyond the second screen's right edge but 2080 beyond the first's.
  EXPECT_EQ(MonitorFromPoint(POINT{4000, 10}, MONITOR_DEFAULTTONEAREST), second);
  // 120 pixels of the width lie on the first screen and 480 on the second, so the larger overlap
  // decides.
  RECT mostlySecond{1800, 0, 2400, 100};
  EXPECT_EQ(MonitorFromRect(&mostlySecond, MONITOR_DEFAULTTONULL), second);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  ASSERT_TRUE(GetMonitorInfo(primary, &mi));
  EXPECT_EQ(mi.rcWork.bottom, 1040);
  EXPECT_EQ(mi.dwFlags, MONITORINFOF_PRIMARY);
  ASSERT_TRUE(GetMonitorInfo(second, &mi));
  EXPECT_EQ(mi.rcMonitor.left, 1920);
  EXPECT_EQ(mi.dwFlags, 0u);
  // cbSize tells the callee how much room the record has, and 8 bytes cannot hold a MONITORINFO.
  mi.cbSize = 8;
  EXPECT_FALSE(GetMonitorInfo(primary, &mi));
  RECT work;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.bottom, 1040);
  HWND h = MakeTop(WS_POPUP | WS_VISIBLE, RECT{2000, 100, 2100, 200});
  EXPECT_EQ(MonitorFromWindow(h, MONITOR_DEFAULTTONULL), second);
}

TEST_F(UiScreens, DisplaysAreEnumeratedPrimaryFirstAndClippedToTheAskedArea) {
  JxSetScreens({RECT{0, 0, 1920, 1080}, RECT{1920, 0, 3200, 1024}, RECT{-1280, 0, 0, 1024}});
  struct Seen {
    std::vector<HMONITOR> monitors;
    std::vector<RECT> rects;
    size_t stopAfter = 99;
  };
  // Without captures the lambda converts to a plain callback pointer, so its state travels through
  // the LPARAM. The monitor is stored before the count is compared, so stopAfter = 1 records one
  // and then returns FALSE.
  auto collect = [](HMONITOR m, HDC, LPRECT r, LPARAM data) -> BOOL {
    auto* seen = reinterpret_cast<Seen*>(data);
    seen->monitors.push_back(m);
    seen->rects.push_back(*r);
    return seen->monitors.size() < seen->stopAfter;
  };
  Seen all;
  ASSERT_TRUE(EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&all)));
  ASSERT_EQ(3u, all.monitors.size());
  EXPECT_EQ(MonitorFromPoint(POINT{10, 10}, MONITOR_DEFAULTTONULL), all.monitors[0]);
  EXPECT_EQ(-1280, all.rects[2].left);
  // The area straddles the border at 1920, giving 1800 to 1920 and 1920 to 2000. The screen on the
  // left is not touched and drops out.
  const RECT clip{1800, 0, 2000, 100};
  Seen clipped;
  ASSERT_TRUE(EnumDisplayMonitors(nullptr, &clip, collect, reinterpret_cast<LPARAM>(&clipped)));
  ASSERT_EQ(2u, clipped.monitors.size());
  EXPECT_EQ(1920, clipped.rects[0].right);
  EXPECT_EQ(1920, clipped.rects[1].left);
  Seen first;
  first.stopAfter = 1;
  // FALSE here reports that the callback stopped the walk early.
  EXPECT_FALSE(EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&first)));
  EXPECT_EQ(1u, first.monitors.size());
}

TEST_F(UiScreens, MaximisedPopUpFillsItsMonitorsWorkArea) {
  JxSetScreens({RECT{0, 0, 1920, 1080}, RECT{1920, 0, 3200, 1024}}, {RECT{0, 0, 1920, 1040}});
  HWND h = MakeTop(WS_POPUP | WS_VISIBLE, RECT{2000, 100, 2100, 200});
  ShowWindow(h, SW_SHOWMAXIMIZED);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 1920);
  EXPECT_EQ(r.right, 3200);
  // No work area was given for the second screen, so its full height of 1024 counts.
  EXPECT_EQ(r.bottom, 1024);
}

}  // namespace
}  // namespace uitest
