/*
 * Exercises the folder chooser's logic without opening the chooser: filter conversion, style bits,
 * number templates, the free space lines and the selected path. The tests set the dialog's members
 * directly and then read back its fields or the text of its windows. Only the information line
 * test needs real windows, so it alone uses the fixture, which stands in for the outer window with
 * two child windows. The other tests work on a plain dialog object or on static functions.
 */
#include "core/system/DirDialog.h"

#include "core/files/Drives.h"
#include "core/system/SystemFunctions.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>

namespace {

LRESULT PlainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// An outer window holding the two information lines of the chooser.
class DirDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainWindowProc;
    wc.lpszClassName = "DirDialogTestPlain";
    RegisterClass(&wc);
    outer_ = CreateWindow("DirDialogTestPlain", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    // The children carry the ids of the two information lines, so a lookup by id in outer_ finds
    // them. Their text "untouched" is a marker that shows whether an update wrote to them.
    for (int id : {kDirDialogInfoLine1Id, kDirDialogInfoLine2Id})
      CreateWindow("DirDialogTestPlain", "untouched", WS_CHILD, 0, 0, 10, 10, outer_,
                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  void TearDown() override { JxDestroyThreadWindows(); }
  std::string Line(int id) {
    char text[256] = {};
    GetDlgItemText(outer_, id, text, sizeof text);
    return text;
  }
  HWND outer_ = nullptr;
};

TEST(DirDialogFilterTest, BarsBecomeZeroCharactersWithOneMoreAtTheEnd) {
  CDirDialog dialog;
  dialog.SetFilter("Pictures|*.jpg||");
  // The text holds zeros, so its length comes from sizeof and not from strlen. It is 36
  // characters: 20 for the folder entry put in front and 16 for the given filter, whose bars turn
  // into zeros one for one. memcmp also covers the closing zero of the literal.
  const char expected[] = "Only show folders\0.\0Pictures\0*.jpg\0\0";
  ASSERT_EQ(static_cast<int>(sizeof expected) - 1, dialog.m_strFilter.GetLength());
  EXPECT_EQ(0, std::memcmp(expected, dialog.m_strFilter.GetString(), sizeof expected));
  // Two char pointers are compared by address here: lpstrFilter must point into the dialog's own
  // string, not at a copy or at the caller's text.
  EXPECT_EQ(dialog.m_strFilter.GetString(), dialog.m_ofn.lpstrFilter);

  // A null filter is valid and gives the entry for all files, still behind the folder entry.
  dialog.SetFilter(nullptr);
  const char all[] = "Only show folders\0.\0All files (*.*)\0*.*\0\0";
  ASSERT_EQ(static_cast<int>(sizeof all) - 1, dialog.m_strFilter.GetLength());
  EXPECT_EQ(0, std::memcmp(all, dialog.m_ofn.lpstrFilter, sizeof all));
}

TEST(DirDialogStyleTest, StyleBitsBringTheBitsTheyNeed) {
  struct Case {
    uint32_t given, kept;
  };
  // Bits pull in others in a chain: 0x80 brings 0x40, 0x20 and 0x08, which makes 0xE8, while 0x20
  // alone brings only 0x08. The last case shows bits being dropped: of 0xFF04 only 0xC004 is kept.
  const Case cases[] = {
      {0x80, 0xE8}, {0x40, 0x68}, {0x20, 0x28}, {0x10, 0x18}, {0x1, 0x1}, {0xFF00 | 0x4, 0xC004},
  };
  for (const Case& c : cases) {
    CDirDialog dialog;
    dialog.SetStyle(c.given);
    EXPECT_EQ(c.kept, dialog.m_nStyle) << std::hex << c.given;
  }
}

TEST(DirDialogTemplateTest, NumberIsGroupedIntoTheFirstPlaceholder) {
  struct Case {
    const char* templateText;
    int64_t number;
    const char* expected;
  };
  // The cases cover both sides of the first dot (999 and 1000), a second placeholder that stays as
  // it is, a template without one, and a number beyond 32 bits.
  const Case cases[] = {
      {"%d bytes free", 12345678, "12.345.678 bytes free"},
      {"Free: %d MB", 11, "Free: 11 MB"},
      {"%d", 1000, "1.000"},
      {"%d", 999, "999"},
      {"%d of %d", 1002003, "1.002.003 of %d"},
      {"no number", 5, "no number"},
      {"%d", 5000000000LL, "5.000.000.000"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c.expected, FormatTemplateWithNumber(c.templateText, c.number).GetString()) << c.templateText;
}

TEST_F(DirDialogTest, InformationLinesFollowTheStyle) {
  std::string folder = jxtest::ScratchDir("free").string();
  CDirDialog dialog;
  dialog.m_hWndOuter = outer_;
  dialog.m_strInfoTemplate1 = "%d MB free";
  dialog.m_strInfoTemplate2 = "second %d";

  // Without line 1 nothing changes.
  dialog.SetStyle(0);
  dialog.UpdateFreeSpaceTexts(folder.c_str());
  EXPECT_EQ("untouched", Line(kDirDialogInfoLine1Id));

  // Without the free space the templates are shown as they stand.
  dialog.SetStyle(DDS_INFO_LINE_2);
  dialog.UpdateFreeSpaceTexts(folder.c_str());
  EXPECT_EQ("%d MB free", Line(kDirDialogInfoLine1Id));
  EXPECT_EQ("second %d", Line(kDirDialogInfoLine2Id));

  // In megabytes, both lines with the same number.
  dialog.SetStyle(DDS_FREE_SPACE_MB | DDS_INFO_LINE_2);
  // Shifting right by 20 turns bytes into whole megabytes, the unit of the line: 3,145,728 bytes
  // become 3.
  LONGLONG before = GetFreeDiskSpaceOfPath(folder.c_str()) >> 20;
  dialog.UpdateFreeSpaceTexts(folder.c_str());
  LONGLONG after = GetFreeDiskSpaceOfPath(folder.c_str()) >> 20;
  std::string shown = Line(kDirDialogInfoLine1Id);
  // Other programs write to the disk meanwhile: the number shown is the free
  // space of some moment between the two reads, give or take a gigabyte.
  ASSERT_GT(shown.size(), std::string(" MB free").size());
  EXPECT_EQ(" MB free", shown.substr(shown.find(' ')));
  const std::string digits = shown.substr(0, shown.find(' '));
  std::string plain;
  // The grouping dots must go before the conversion, since stoll stops at the first character that
  // is no digit: "12.345" would read as 12.
  for (char ch : digits)
    if (ch != '.') plain += ch;
  const LONGLONG number = std::stoll(plain);
  EXPECT_STREQ(digits.c_str(), FormatTemplateWithNumber("%d", number).GetString());  // grouped by thousands
  // The free space may rise or fall between the two reads, so the lower and the higher value are
  // picked instead of relying on their order.
  EXPECT_GE(number, std::min(before, after) - 1024) << shown;
  EXPECT_LE(number, std::max(before, after) + 1024) << shown;
  EXPECT_EQ(shown.substr(0, shown.find(' ')), Line(kDirDialogInfoLine2Id).substr(7));
}

TEST(DirDialogPathTest, SelectedPathIsFolderAndFirstSortedName) {
  CDirDialog dialog;
  dialog.m_strFolder = "/media/video/";
  EXPECT_STREQ("/media/video/", dialog.GetSelectedPath().GetString());
  dialog.m_SelectedNames.InsertSortedText("travel");
  // The later insert sorts first, so the path must follow the sorted order and not the order of
  // insertion.
  dialog.m_SelectedNames.InsertSortedText("birthday");
  EXPECT_STREQ("/media/video/birthday", dialog.GetSelectedPath().GetString());
}

TEST(DirDialogPathTest, StartUpValuesAreTheSystemsAndStayFixed) {
  EXPECT_EQ(IsOldNtVersion(), CDirDialog::IsOldNtSystem());
  EXPECT_STREQ(GetProgramExeFolder().c_str(), CDirDialog::ProgramFolder().GetString());
  // Equal addresses show that each call hands out the same object, not a new string.
  EXPECT_EQ(&CDirDialog::ProgramFolder(), &CDirDialog::ProgramFolder());
}

}  // namespace
