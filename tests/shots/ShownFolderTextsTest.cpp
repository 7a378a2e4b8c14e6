// The texts of a window that name a shown folder name it below the shown one
// while the swap lives, and come back whole afterwards, however long.
#include "Shots.h"
#include "ShownFolders.h"

#include <string>

#include "gui/controls/static/CJX_Static.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"

namespace shots {
namespace {

std::string WindowText(HWND window) {
  std::string text(static_cast<size_t>(::GetWindowTextLength(window)) + 1, '\0');
  text.resize(static_cast<size_t>(::GetWindowText(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::string ItemText(HWND list, int item) {
  std::string text(static_cast<size_t>(::SendMessage(list, CB_GETLBTEXTLEN, item, 0)) + 1, '\0');
  text.resize(static_cast<size_t>(::SendMessage(list, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

class ShownFolderTextsTest : public ShotFixture {};

TEST_F(ShownFolderTextsTest, ALongTextNamingAShownFolderComesBackWhole) {
  const std::string real = (jxtest::ScratchDir("shown-folder-texts") / "place").string();
  const ShowFolderAs as(real, "/media/CAMERA");
  const std::string tail = "/" + std::string(3000, 'x') + ".MPG";
  const std::string text = real + tail;
  HWND edit = ::CreateWindowEx(0, WC_EDIT, text.c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 300, 22,
                               owner.m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(10)), nullptr, nullptr);
  HWND list = ::CreateWindowEx(0, WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 40, 300, 200,
                               owner.m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(11)), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(list, nullptr);
  ::SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  ::SendMessage(list, CB_SETCURSEL, 0, 0);
  ASSERT_EQ(text, WindowText(edit));
  {
    const ShownFolderTexts shown(owner.m_hWnd);
    EXPECT_EQ("/media/CAMERA" + tail, WindowText(edit));
    EXPECT_EQ("/media/CAMERA" + tail, ItemText(list, 0));
  }
  EXPECT_EQ(text, WindowText(edit));
  EXPECT_EQ(text, ItemText(list, 0));
  ::DestroyWindow(list);
  ::DestroyWindow(edit);
}

// With the program's start-up options a skinned static keeps the text it
// shows itself, its window text stays as it was made: the text it shows is
// swapped, and given back.
TEST_F(ShownFolderTextsTest, ASkinnedStaticShowsTheShownFolderItKeepsItself) {
  const std::string real = (jxtest::ScratchDir("shown-folder-static") / "Pictures").string();
  const ShowFolderAs as(real, "/home/user/Pictures");
  const int options = GetGuiOptions();
  SetGuiOptions(2);
  CJX_Static label;
  ASSERT_TRUE(label.Create("Title", WS_CHILD | WS_VISIBLE, RECT{10, 10, 310, 30}, &owner, 12));
  ::SetWindowText(label.m_hWnd, real.c_str());
  ASSERT_EQ(real, label.GetText());
  ASSERT_EQ("Title", WindowText(label.m_hWnd));
  {
    const ShownFolderTexts shown(owner.m_hWnd);
    EXPECT_EQ("/home/user/Pictures", label.GetText());
  }
  EXPECT_EQ(real, label.GetText());
  label.DestroyWindow();
  SetGuiOptions(options);
}

}  // namespace
}  // namespace shots
