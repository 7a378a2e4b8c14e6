// Menu and accelerator resources from their files, and the keyboard layout's
// character-to-key mapping.
#include "platform/ui/Accelerators.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Feeds menu files, accelerator text and resource numbers to the loaders and parsers, then reads
// the results back through the ordinary Win32 calls. Menus come from a scratch folder set with
// JxSetMenuResourceFolder, a setting that outlives a single call, so the test that sets it
// replaces it at its end. Input that must be refused is expected to give a null handle, and for
// menus also the exact message with its line. Handles the tests receive are destroyed within the
// same test, and some are used again afterwards to check that they are no longer accepted.
std::string MenuText(HMENU m, int pos) {
  char buf[128] = {};
  GetMenuString(m, static_cast<UINT>(pos), buf, sizeof buf, MF_BYPOSITION);
  return buf;
}

TEST(MenuResources, AFileBecomesAMenuBarOfPopups) {
  std::filesystem::path dir = jxtest::ScratchDir("menus");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before LoadMenu reads it.
  std::ofstream(dir / "979.menu") << "# File\n"
                                     "popup \"&File\"\n"
                                     "  item 33211 \"&New movie\\tCtrl+N\"\n"
                                     "  separator\n"
                                     "  popup \"&Recent\"\n"
                                     "    item 0x9000 \"Say \\\"hi\\\"\" GRAYED CHECKED\n"
                                     "  end\n"
                                     "end\n";
  std::ofstream(dir / "POPUP_X.menu") << "popup \"x\"\nitem 1 \"a\"\nend\n";
  JxSetMenuResourceFolder(dir.string());
  HMENU bar = LoadMenu(nullptr, MAKEINTRESOURCE(979));
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(GetMenuItemCount(bar), 1);
  HMENU file = GetSubMenu(bar, 0);
  EXPECT_EQ(MenuText(bar, 0), "&File");
  ASSERT_EQ(GetMenuItemCount(file), 3);
  // The id is above 32767: held in a signed 16-bit value it would come back as -32325.
  EXPECT_EQ(GetMenuItemID(file, 0), 33211u);
  EXPECT_EQ(MenuText(file, 0), "&New movie\tCtrl+N");
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), MF_SEPARATOR);
  HMENU recent = GetSubMenu(file, 2);
  EXPECT_EQ(GetMenuItemID(recent, 0), 0x9000u);
  EXPECT_EQ(MenuText(recent, 0), "Say \"hi\"");
  EXPECT_EQ(GetMenuState(recent, 0, MF_BYPOSITION), MF_GRAYED | MF_CHECKED);
  // Destroying the bar destroys its popups too, so file and recent need no call of their own and
  // must not be used after this.
  DestroyMenu(bar);
  HMENU named = LoadMenu(nullptr, "POPUP_X");
  EXPECT_NE(named, nullptr);
  DestroyMenu(named);
  // Missing files and names that would leave the folder give nothing.
  EXPECT_EQ(LoadMenu(nullptr, MAKEINTRESOURCE(4)), nullptr);
  EXPECT_EQ(LoadMenu(nullptr, "../979"), nullptr);
  JxSetMenuResourceFolder({});
}

TEST(MenuResources, MalformedFilesAreRefusedWithTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (Case c : {Case{"popup \"a\"\n", "line 1: popup without end"}, Case{"end\n", "line 1: end without popup"},
                 Case{"popup \"a\"\nitem x \"b\"\nend\n", "line 2: item needs a command id of 1 to 65535"},
                 Case{"popup \"a\"\nitem 5 \"b\" BOLD\nend\n", "line 2: unknown item option"},
                 Case{"popup a\n", "line 1: popup needs a quoted title"}, Case{"menu\n", "line 1: unknown line"}}) {
    // A fresh string for each case, so a message left by the case before cannot pass for this one.
    std::string error;
    EXPECT_EQ(JxParseMenuResource(c.text, &error), nullptr) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(Accelerators, TablesAreParsedCopiedAndDestroyed) {
  std::string error;
  HACCEL t = JxParseAccelerators("# main\n\"N\" 33211 VIRTKEY CONTROL\n0x74 57600 VIRTKEY SHIFT ALT CONTROL\n"
                                 "\"a\" 300\n",
                                 &error);
  ASSERT_NE(t, nullptr) << error;
  // A null buffer asks for the number of entries; the comment line is not one of them.
  ASSERT_EQ(CopyAcceleratorTable(t, nullptr, 0), 3);
  ACCEL a[3] = {};
  EXPECT_EQ(CopyAcceleratorTable(t, a, 2), 2);
  EXPECT_EQ(a[0].fVirt, FVIRTKEY | FCONTROL);
  EXPECT_EQ(a[0].key, 'N');
  EXPECT_EQ(a[0].cmd, 33211);
  EXPECT_EQ(a[1].fVirt, FVIRTKEY | FSHIFT | FCONTROL | FALT);
  EXPECT_EQ(a[1].key, 0x74);
  EXPECT_EQ(a[2].key, 0);  // not copied: two asked for
  EXPECT_EQ(CopyAcceleratorTable(t, a, 3), 3);
  // Without VIRTKEY the key is a character code, so the flags are 0 and the lower-case letter is
  // kept.
  EXPECT_EQ(a[2].fVirt, 0);
  EXPECT_EQ(a[2].key, 'a');
  EXPECT_TRUE(DestroyAcceleratorTable(t));
  // t still holds the old value, and both calls must recognise that its table is gone.
  EXPECT_FALSE(DestroyAcceleratorTable(t));
  EXPECT_EQ(CopyAcceleratorTable(t, nullptr, 0), 0);
  for (const char* bad : {"0x74 1\n", "\"N\" 0 VIRTKEY\n", "\"N\" 5 HYPER\n", "# none\n"})
    EXPECT_EQ(JxParseAccelerators(bad, &error), nullptr) << bad;
}

TEST(Accelerators, VkKeyScanGivesKeyAndShiftOfAUsLayout) {
  struct Case {
    char ch;
    SHORT scan;
  };
  // The low byte is the key and 0x100 means Shift: '*' is Shift with 8, 0x100 | 0x38 = 0x138. A
  // character with no key gives -1.
  for (Case c : {Case{'a', 'A'}, Case{'A', 0x100 | 'A'}, Case{'7', '7'}, Case{'*', 0x100 | '8'}, Case{'+', 0x1BB},
                 Case{'-', 0xBD}, Case{'/', 0xBF}, Case{' ', VK_SPACE}, Case{'\x01', -1}})
    EXPECT_EQ(VkKeyScan(c.ch), c.scan) << c.ch;
}

// An icon asked for at a size is a copy of its own at that size, which the
// caller destroys; the shared icon stays usable.
TEST(IconResources, AnIconLoadedAtASizeIsTheCallersOwnCopy) {
  HICON shared = LoadIcon(nullptr, MAKEINTRESOURCE(874));
  ASSERT_NE(shared, nullptr);
  struct Case {
    int cx, cy, width, height;
  };
  // Each zero dimension becomes 48 by itself, so 24 by 0 gives 24 by 48.
  for (const Case& c : {Case{16, 16, 16, 16}, Case{0, 0, 48, 48}, Case{24, 0, 24, 48}}) {
    HICON icon = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(874), IMAGE_ICON, c.cx, c.cy, 0));
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon, shared);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    ASSERT_TRUE(GetObject(info.hbmColor, sizeof bitmap, &bitmap));
    EXPECT_EQ(bitmap.bmWidth, c.width);
    EXPECT_EQ(bitmap.bmHeight, c.height);
    // GetIconInfo hands out new bitmaps that belong to the caller; DestroyIcon does not free them.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_TRUE(DestroyIcon(icon));
  }
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(shared, &info));
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  // 874 exists as an icon, yet asking for it as a bitmap finds nothing.
  EXPECT_EQ(LoadImage(nullptr, MAKEINTRESOURCE(874), IMAGE_BITMAP, 16, 16, 0), nullptr);
  EXPECT_EQ(LoadImage(nullptr, MAKEINTRESOURCE(9999), IMAGE_ICON, 16, 16, 0), nullptr);
}

}  // namespace
