// The preset combo list: in memory without a dialog, the dialog's combo box
// with one, and taking over another list.
#include <gtest/gtest.h>

#include <thread>

#include "gui/legacy/CComboBoxList.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace {

constexpr int kComboId = 332;

TEST(CComboBoxList, SelectionWithoutDialog) {
  CComboBoxList list;
  EXPECT_EQ(list.SetCurSel(kComboId, 0), -1);  // empty list
  list.AddString(kComboId, "a");
  list.AddString(kComboId, "b");
  list.AddString(kComboId, "c");
  EXPECT_EQ(list.SetCurSel(kComboId, 2), 2);
  EXPECT_EQ(list.SetCurSel(kComboId, 3), -1);  // the count
  EXPECT_EQ(list.SetCurSel(kComboId, -1), -1);
  EXPECT_EQ(list.GetCurSel(kComboId), 2);
}

TEST(CComboBoxList, InsertPlacesAndAnswers) {
  struct Case {
    int index;
    int result;
    const char* order;
  } cases[] = {{-1, -1, "a b x"}, {0, 0, "x a b"}, {1, 1, "a x b"}, {2, 2, "a b x"}, {7, 7, "a b x"}};
  for (const Case& c : cases) {
    CComboBoxList list;
    list.AddString(0, "a");
    list.AddString(0, "b");
    EXPECT_EQ(list.InsertString(0, c.index, "x"), c.result) << c.index;
    std::string order;
    for (int i = 0; i < list.GetCount(); ++i) order += std::string(i ? " " : "") + list.GetString(i);
    EXPECT_EQ(order, c.order) << c.index;
  }
  CComboBoxList empty;
  EXPECT_EQ(empty.InsertString(0, 0, "x"), 0);
  EXPECT_EQ(empty.GetCount(), 1);
}

TEST(CComboBoxList, FindDeleteAndRead) {
  CComboBoxList list;
  for (const char* t : {"Hiss", "NoisePrint", "Hum", "noiseprint"}) list.AddString(0, t);
  EXPECT_EQ(list.FindStringExact(0, -1, "noiseprint"), 1);
  EXPECT_EQ(list.FindStringExact(0, 2, "NOISEPRINT"), 3);  // from the start index on, then wrapping
  EXPECT_EQ(list.FindStringExact(0, 2, "hiss"), 0);
  EXPECT_EQ(list.FindStringExact(0, -1, "Crackle"), -1);
  EXPECT_EQ(list.DeleteString(0, "NOISEPRINT"), 1);  // only the first of two
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_STREQ(list.GetString(2), "noiseprint");
  EXPECT_EQ(list.DeleteString(0, "Crackle"), -1);
  char buffer[32] = "junk";
  EXPECT_EQ(list.GetLBText(0, 1, buffer), 3);
  EXPECT_STREQ(buffer, "Hum");
  EXPECT_EQ(list.GetString(5), nullptr);
  EXPECT_EQ(list.GetLBText(0, 5, buffer), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(CComboBoxList, AssignCopiesTextsSelectionAndDialog) {
  CComboBoxList source, copy;
  source.AddString(0, "one");
  source.AddString(0, "two");
  source.SetCurSel(0, 1);
  copy.AddString(0, "old");
  copy = source;
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_STREQ(copy.GetString(1), "two");
  EXPECT_EQ(copy.GetCurSel(0), 1);
  EXPECT_NE(copy.GetString(0), source.GetString(0));  // own copies
  copy.Assign(copy);
  EXPECT_EQ(copy.GetCount(), 2);
}

TEST(CComboBoxList, StepsAreSafeAgainstAnotherThread) {
  CComboBoxList list;
  std::thread writer([&list] {
    for (int i = 0; i < 2000; ++i) list.AddString(0, "x");
  });
  for (int i = 0; i < 2000; ++i) list.FindStringExact(0, -1, "y");
  writer.join();
  EXPECT_EQ(list.GetCount(), 2000);
}

TEST(CComboBoxList, WithADialogTheComboBoxAnswers) {
  JxUsePresenter(JxPresenterKind::Null);
  JxDestroyThreadWindows();
  CWnd dialog;
  ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), "dlg", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
  HWND combo = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 200, 100,
                              dialog.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboId)), nullptr,
                              nullptr);
  ASSERT_NE(combo, nullptr);
  CComboBoxList list;
  list.AddString(kComboId, "kept in memory");
  list.SetDialog(&dialog);
  EXPECT_EQ(list.AddString(kComboId, "Hiss"), 0);
  EXPECT_EQ(list.AddString(kComboId, "Hum"), 1);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(list.SetCurSel(kComboId, 1), 1);
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(list.GetCurSel(kComboId), 1);
  EXPECT_EQ(list.FindStringExact(kComboId, -1, "hum"), 1);
  char text[32] = {};
  EXPECT_EQ(list.GetLBText(kComboId, 0, text), 4);
  EXPECT_STREQ(text, "Hiss");
  EXPECT_EQ(list.DeleteString(kComboId, "HISS"), 1);  // the combo box's remaining count
  EXPECT_EQ(list.DeleteString(kComboId, "Crackle"), -1);
  // The list itself is what GetCount and GetString read.
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_STREQ(list.GetString(0), "kept in memory");
  list.SetDialog(nullptr);
  EXPECT_EQ(list.GetCurSel(kComboId), 0);
  dialog.DestroyWindow();
}

}  // namespace
