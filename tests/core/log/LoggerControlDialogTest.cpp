/*
 * Drives the real console dialog with scripted clicks and typing, and checks what reaches the live
 * log levels and the registry. A test creates its categories first, since they must be registered
 * when the dialog fills its list, then sets up a ModalScript whose lambda acts on the open dialog
 * while ShowLoggingConsole runs. That call returns 0 after OK and -2 after cancel, and the levels
 * and saved values are compared afterwards. The global threshold is shared by the whole process,
 * so the fixture saves and restores it around each test.
 */
#include "core/log/LoggerControlDialog.h"

#include "core/DialogScript.h"
#include "core/log/Logger.h"
#include "platform/ui/Controls.h"
#include "platform/win/Registry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using dialogtest::Click;
using dialogtest::ItemText;
using dialogtest::ModalScript;

// A missing key, a missing value and a value of another type all give false, so the output may be
// used only after a true result.
bool ReadLevelValue(const char* name, DWORD* value) {
  HKEY key;
  if (RegOpenKey(HKEY_CURRENT_USER, GetLoggingKey().c_str(), &key) != ERROR_SUCCESS) return false;
  // The size goes in as the room in the caller's DWORD and comes back as the bytes stored.
  DWORD size = 4, type = 0;
  LONG rc = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS && type == REG_DWORD;
}

// Selects the category's item as the user's click would.
void SelectModule(HWND dialog, const char* name) {
  HWND list = GetDlgItem(dialog, kLogModuleListId);
  // A start index of -1 searches the whole list. No match gives a negative result, and the
  // assertion then leaves this helper but not the lambda that called it.
  LRESULT item = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
  ASSERT_GE(item, 0) << name;
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
  // LB_SETCURSEL sends no notification by itself. Without this message the dialog would not learn
  // of the new selection, and its level field would still show the previous category.
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kLogModuleListId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

std::vector<std::string> ListedNames(HWND dialog) {
  std::vector<std::string> names;
  LRESULT count = SendDlgItemMessage(dialog, kLogModuleListId, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    // LB_GETTEXT takes no buffer size. Category names are cut to 255 characters, so 300 bytes
    // leave room for the terminator.
    char text[300] = {};
    SendDlgItemMessage(dialog, kLogModuleListId, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    names.push_back(text);
  }
  return names;
}

class LoggerControlDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    before_ = GetLogLevel();
    JxClearMessageBoxLog();
  }
  void TearDown() override {
    SetLogLevel(before_);
    JxDestroyThreadWindows();
  }
  int before_ = 0;
};

TEST_F(LoggerControlDialogTest, OpensWithFileThresholdAndSortedNamedCategories) {
  CLoggerRegistryItem zulu("Zulu console", 3);
  CLoggerRegistryItem alpha("alpha console", 2);
  CLoggerRegistryItem nameless("", 4);
  SetLogLevel(2);
  char file[300] = {};
  GetLogFileName(file, sizeof file);
  ModalScript script([&](HWND dialog) {
    char caption[64] = {};
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ("Logging Console", caption);
    EXPECT_EQ(file, ItemText(dialog, kLogFileEditId));
    EXPECT_EQ("2", ItemText(dialog, kLogLevelEditId));
    std::vector<std::string> names = ListedNames(dialog);
    // The order ignores case: "alpha console" comes before "Zulu console", although a plain byte
    // comparison would put the capital Z first.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return strcasecmp(a.c_str(), b.c_str()) < 0;
    }));
    // The category with the empty name exists while the dialog is open but gets no item in the
    // list.
    EXPECT_EQ(0, std::count(names.begin(), names.end(), ""));
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "alpha console"));
    // The first item is selected and its level shown.
    char first[300] = {};
    SendDlgItemMessage(dialog, kLogModuleListId, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_EQ(0, SendDlgItemMessage(dialog, kLogModuleListId, LB_GETCURSEL, 0, 0));
    SelectModule(dialog, "Zulu console");
    EXPECT_EQ("3", ItemText(dialog, kLogModuleLevelEditId));
    SelectModule(dialog, "alpha console");
    EXPECT_EQ("2", ItemText(dialog, kLogModuleLevelEditId));
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(-2, ShowLoggingConsole());
  EXPECT_TRUE(script.Ran());
  DWORD value;
  // An empty value name addresses the key's default value, which must not appear on behalf of the
  // nameless category.
  EXPECT_FALSE(ReadLevelValue("", &value));
}

TEST_F(LoggerControlDialogTest, ModuleLevelOutsideTheRangeIsClampedAndSaved) {
  struct Case {
    const char* typed;
    int32_t level;
    bool message;
  };
  // A typed 7 is above the top level, so it becomes 5 and brings up the message; 3 and 0 lie
  // within 0 to 5 and pass silently.
  const Case cases[] = {{"7", 5, true}, {"3", 3, false}, {"0", 0, false}};
  for (const Case& c : cases) {
    CLoggerRegistryItem category("Clamp console", 1);
    // SetUp clears the log once per test, not per case. Without this line the message caused by
    // "7" would still be there when "3" is checked.
    JxClearMessageBoxLog();
    ModalScript script([&](HWND dialog) {
      SelectModule(dialog, "Clamp console");
      // Typed over the selected old value, as a person would.
      HWND edit = GetDlgItem(dialog, kLogModuleLevelEditId);
      SetFocus(edit);
      // Selecting the whole text makes the typed digit replace the old 1 instead of joining it.
      SendMessage(edit, EM_SETSEL, 0, -1);
      JxTypeText(c.typed);
      // The corrected value is in the field before OK is clicked, so the clamping belongs to the
      // edit and not to the confirmation.
      EXPECT_EQ(std::to_string(c.level), ItemText(dialog, kLogModuleLevelEditId)) << c.typed;
      Click(dialog, IDOK);
    });
    EXPECT_EQ(0, ShowLoggingConsole()) << c.typed;
    EXPECT_EQ(c.level, category.GetLevel()) << c.typed;
    // Starts outside the level range, so a read that stored nothing cannot pass for a saved level.
    DWORD value = 99;
    EXPECT_TRUE(ReadLevelValue("Clamp console", &value));
    EXPECT_EQ(static_cast<DWORD>(c.level), value);
    std::vector<JxMessageBoxShown> shown = JxMessageBoxLog();
    EXPECT_EQ(c.message, !shown.empty()) << c.typed;
    if (!shown.empty()) {
      EXPECT_EQ("Please enter an integer between 0 and 5.", shown[0].text);
    }
  }
}

TEST_F(LoggerControlDialogTest, ThresholdOutsideTheRangeKeepsTheDialogOpen) {
  SetLogLevel(1);
  ModalScript script([&](HWND dialog) {
    SetDlgItemText(dialog, kLogLevelEditId, "9");
    Click(dialog, IDOK);
    // Unlike a category's level, a threshold of 9 is not clamped: OK is refused and the dialog
    // waits for another value. The second OK, with 4, is the one that ends ShowLoggingConsole.
    EXPECT_TRUE(IsWindowVisible(dialog));
    std::vector<JxMessageBoxShown> shown = JxMessageBoxLog();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ("Please enter an integer between 0 and 5.", shown.back().text);
    SetDlgItemText(dialog, kLogLevelEditId, "4");
    Click(dialog, IDOK);
  });
  EXPECT_EQ(0, ShowLoggingConsole());
  EXPECT_EQ(4, GetLogLevel());
}

TEST_F(LoggerControlDialogTest, CancelChangesNeitherLevelsNorRegistry) {
  SetLogLevel(2);
  CLoggerRegistryItem category("Cancel console", 2);
  ModalScript script([&](HWND dialog) {
    SelectModule(dialog, "Cancel console");
    // Both new values are within range, so nothing but the cancel can be the reason they are
    // dropped.
    SetDlgItemText(dialog, kLogModuleLevelEditId, "5");
    SetDlgItemText(dialog, kLogLevelEditId, "4");
    Click(dialog, IDCANCEL);
  });
  EXPECT_EQ(-2, ShowLoggingConsole());
  EXPECT_EQ(2, category.GetLevel());
  EXPECT_EQ(2, GetLogLevel());
  DWORD value;
  EXPECT_FALSE(ReadLevelValue("Cancel console", &value));
}

}  // namespace
