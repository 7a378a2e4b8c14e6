/*
 * Writes and reads back the place and open state of debug windows, with one ini section per window
 * id, and checks that malformed placements are refused. Both tests use the real profile functions
 * on a file in the home folder.
 */
#include "core/log/DebugDialogSettings.h"

#include "platform/win/Profile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(DebugDialogSettings, PlacementAndStatusRoundTripPerWindow) {
  RECT rect{};
  // Without an entry the read fails and the window counts as closed, so a window never opened does
  // not appear by itself.
  EXPECT_FALSE(ReadDebugDialogPlacement(2475, kDebugDialogIniName, &rect));
  EXPECT_TRUE(IsDebugDialogClosed(2475, kDebugDialogIniName));

  // The last argument says whether the window is open; true is stored as status=1.
  WriteDebugDialogPlacement(2475, kDebugDialogIniName, RECT{10, 20, 310, -5}, true);
  WriteDebugDialogPlacement(1654, kDebugDialogIniName, RECT{1, 2, 3, 4}, false);
  ASSERT_TRUE(ReadDebugDialogPlacement(2475, kDebugDialogIniName, &rect));
  EXPECT_EQ(10, rect.left);
  EXPECT_EQ(20, rect.top);
  EXPECT_EQ(310, rect.right);
  EXPECT_EQ(-5, rect.bottom);
  EXPECT_FALSE(IsDebugDialogClosed(2475, kDebugDialogIniName));
  EXPECT_TRUE(IsDebugDialogClosed(1654, kDebugDialogIniName));

  // The file lies in the home folder, in the documented form.
  std::string text = jxtest::ReadFileText(jxtest::HomeDir() / kDebugDialogIniName);
  EXPECT_NE(std::string::npos, text.find("[dbgdlg_2475]")) << text;
  EXPECT_NE(std::string::npos, text.find("placement=10 20 310 -5")) << text;
  EXPECT_NE(std::string::npos, text.find("status=1")) << text;
}

TEST(DebugDialogSettings, PlacementNeedsFourNumbers) {
  const char* bad[] = {"", "1 2 3", "1 2 3 x", "1 2 3 4 5", "a b c d"};
  for (const char* value : bad) {
    WritePrivateProfileString("dbgdlg_227", "placement", value, kDebugDialogIniName);
    // The rectangle starts with known values, so a refused text that still changed `left` would
    // show. A fifth number is refused just like a missing one.
    RECT rect{7, 7, 7, 7};
    EXPECT_FALSE(ReadDebugDialogPlacement(227, kDebugDialogIniName, &rect)) << value;
    EXPECT_EQ(7, rect.left);
  }
}

}  // namespace
