// Shortening paths to a window's width, and the project's file path.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/files/Paths.h"
#include "records/Projekt.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace {

// Shared by the window procedure and Width, so the expected widths are measured in the same font
// that the window reports.
HFONT pathsDisplayFont = nullptr;

// A window that reports pathsDisplayFont as its font.
LRESULT PathsDisplayProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Read anew for each message, so a window that already exists reports a replacement font at
  // once.
  if (msg == WM_GETFONT) return reinterpret_cast<LRESULT>(pathsDisplayFont);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class PathsDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    // SetUp runs before each test, but a window class stays registered for the process, and
    // registering the same name again would fail.
    if (!GetClassInfo(nullptr, "PathsDisplayWnd", &wc)) {
      wc.lpfnWndProc = PathsDisplayProc;
      wc.lpszClassName = "PathsDisplayWnd";
      RegisterClass(&wc);
    }
    pathsDisplayFont = CreateFont(-20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  }
  void TearDown() override {
    // Windows go first, because they report this font for as long as they live.
    JxDestroyThreadWindows();
    DeleteObject(pathsDisplayFont);
    pathsDisplayFont = nullptr;
  }
  // A window whose client area is `width` pixels wide.
  HWND MakeWindow(int width) {
    return CreateWindowEx(0, "PathsDisplayWnd", "", WS_POPUP, 0, 0, width, 30, nullptr, nullptr, nullptr, nullptr);
  }
  // The text's width in the test font.
  int Width(const std::string& text) {
    HDC dc = GetDC(nullptr);
    // The previous font is kept and selected back before the DC is released; a font must not be
    // deleted while it is selected in a DC.
    HGDIOBJ old = SelectObject(dc, pathsDisplayFont);
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cx;
  }
};

constexpr const char* kLongPath = "/home/user/videos/clips/holiday/file.avi";

TEST_F(PathsDisplayTest, NullWindowLeavesThePathAlone) {
  CString path("/a/b/");
  FitPathToWindow(nullptr, path, 3);
  EXPECT_STREQ("/a/b/", path.GetString());
}

TEST_F(PathsDisplayTest, PathThatFitsOnlyLosesItsTrailingSeparator) {
  // Three pixels match the margin passed below, so the path fits exactly once its final slash is
  // gone.
  HWND window = MakeWindow(Width(kLongPath) + 3);
  CString path((std::string(kLongPath) + "/").c_str());
  FitPathToWindow(window, path, 3);
  EXPECT_STREQ(kLongPath, path.GetString());
}

// Separators at 0, 5, 10, 17, 23, 31: the walk builds these in turn.
TEST_F(PathsDisplayTest, TakesTheFirstCandidateThatFitsInTheWindowFont) {
  // The gap starts between separators 10 and 17, then its ends move outward in turn: right to 23,
  // left to 5, right to 31, left to 0.
  const char* candidates[] = {"/home/user/.../clips/holiday/file.avi", "/home/user/.../holiday/file.avi",
                              "/home/.../holiday/file.avi", "/home/.../file.avi", "/.../file.avi"};
  for (const char* expected : candidates) {
    // The window is just wide enough for the expected text, so the longer candidates before it
    // must be rejected. The path is rebuilt each round because fitting changes it in place.
    HWND window = MakeWindow(Width(expected) + 3);
    CString path(kLongPath);
    FitPathToWindow(window, path, 3);
    EXPECT_STREQ(expected, path.GetString());
  }
  // Nothing fits: the last candidate stands.
  CString path(kLongPath);
  FitPathToWindow(MakeWindow(10), path, 3);
  EXPECT_STREQ("/.../file.avi", path.GetString());
}

TEST_F(PathsDisplayTest, MeasuresWithTheFontTheWindowReports) {
  // The width is taken in the 20-pixel font, before the swap. Measuring with a remembered font
  // would shorten the path here.
  HWND window = MakeWindow(Width("/home/.../holiday/file.avi") + 3);
  DeleteObject(pathsDisplayFont);
  pathsDisplayFont = CreateFont(-10, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  CString path(kLongPath);
  FitPathToWindow(window, path, 3);
  EXPECT_STREQ(kLongPath, path.GetString());  // fits whole in the smaller font
}

TEST_F(PathsDisplayTest, BufferFormStaysInsideItsBuffer) {
  HWND window = MakeWindow(Width("/home/.../file.avi") + 3);
  char buffer[MAX_PATH];
  std::strcpy(buffer, kLongPath);
  FitPathToWindowString(window, buffer, 3);
  EXPECT_STREQ("/home/.../file.avi", buffer);

  // "ab//cd" becomes the longer "ab/.../cd": cut to the buffer's seven cells.
  char small[10];
  // The filler shows any write past the limit: six characters and a terminator use cells 0 to 6,
  // so cell 7 must still hold 'x'.
  std::memset(small, 'x', sizeof small);
  std::strcpy(small, "ab//cd");
  FitPathToWindowString(MakeWindow(5), small, 0, 7);
  EXPECT_STREQ("ab/...", small);
  EXPECT_EQ('x', small[7]);
}

TEST_F(PathsDisplayTest, ProjectFilePathJoinsFolderAndName) {
  auto project = std::make_unique<ProjektInfo>();
  std::strcpy(project->pi_DirName, "/videos/summer");
  std::strcpy(project->pi_FileName, "trip.vip");
  EXPECT_STREQ("/videos/summer/trip.vip", GetProjectFilePathString(project.get()).GetString());
  // A folder that already ends in a separator does not get a second one, and a null project gives
  // an empty string.
  std::strcpy(project->pi_DirName, "/videos/");
  EXPECT_STREQ("/videos/trip.vip", GetProjectFilePathString(project.get()).GetString());
  EXPECT_STREQ("", GetProjectFilePathString(nullptr).GetString());
}

}  // namespace
