// The open and save dialogs as windows over a folder the test makes, driven
// with keys and clicks from a timer inside their modal loop: what the list
// shows, typed names, folders, wildcards and completion, double clicks, the
// refusals and questions, and several files at once.
#include "platform/ui/CommCtrl.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FileDialogWindow.h"
#include "platform/ui/UiTest.h"
#include "UiTestWindows.h"
#include "support/ModalSteps.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace uitest {
namespace {

namespace fs = std::filesystem;


// Opens file dialogs over a scratch folder and steers them with synthetic input while the opening
// call is still blocked in its modal loop. Run fills the record, arms the steps and opens the
// dialog; the steps type, click and copy what they see into the test's locals, which are checked
// once the call returns. The fixture's folder and file carry the input in, and file and ofn bring
// the result out. A test's steps have to finish with something that ends the dialog, either Escape
// or an accepted choice, because Run does not return before that.
void Key(int vk) {
  JxInputKey(vk, true);
  JxInputKey(vk, false);
}

// Letters are sent with the code of their capital, so 'h' goes out as key 'H' with the character
// 'h' beside it. The casts to unsigned char matter because std::isalnum and std::toupper are
// undefined for negative values.
void Type(const std::string& text) {
  for (char c : text) {
    // Letters and digits are their own keys; the few signs used here have theirs.
    int vk = std::isalnum(static_cast<unsigned char>(c)) ? std::toupper(static_cast<unsigned char>(c)) : 0;
    if (c == '.') vk = 0xBE;       // the period key
    else if (c == '/') vk = 0xBF;  // the slash key
    else if (c == '*') vk = 0x6A;  // the keypad's multiply
    else if (!vk) vk = 0xBA;
    // Shift is not pressed, so the capital in "Clips" can come only from this character argument.
    JxInputKey(vk, true, static_cast<unsigned char>(c));
    JxInputKey(vk, false);
  }
}

POINT CenterOf(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The screen point of a row of the file list.
POINT RowPoint(HWND dialog, int row) {
  HWND list = GetDlgItem(dialog, kFileDlgList);
  // LVM_GETITEMRECT reads from left which part of the row to measure, then overwrites the whole
  // rectangle with the answer.
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  SendMessage(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
  POINT p{r.left + 20, (r.top + r.bottom) / 2};
  // The rectangle is in the list's client coordinates, while the input functions take screen
  // points.
  ClientToScreen(list, &p);
  return p;
}

void Click(POINT p, bool ctrl = false, bool twice = false) {
  JxAdvanceClock(1000);  // never a double click with what came before
  // Control goes down before the first press and up after the last release, so the whole click
  // counts as a Ctrl click and the key is not left held for later input.
  if (ctrl) JxInputKey(VK_CONTROL, true);
  JxInputMouseMove(p);
  JxInputMouseButton(p, VK_LBUTTON, true);
  JxInputMouseButton(p, VK_LBUTTON, false);
  // The clock is not advanced between the two pairs, so under the manual clock no time passes and
  // the same point is hit twice: a double click.
  if (twice) {
    JxInputMouseButton(p, VK_LBUTTON, true);
    JxInputMouseButton(p, VK_LBUTTON, false);
  }
  if (ctrl) JxInputKey(VK_CONTROL, false);
}

std::vector<std::string> ListRows(HWND dialog) {
  HWND list = GetDlgItem(dialog, kFileDlgList);
  std::vector<std::string> rows;
  const int n = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[260] = {};
    // The zeroed item leaves iSubItem at 0, the name column. It is built anew for each row because
    // the message works through this record.
    LVITEM item{};
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessage(list, LVM_GETITEMTEXT, i, reinterpret_cast<LPARAM>(&item));
    rows.push_back(text);
  }
  return rows;
}

std::string ItemText(HWND dialog, int id) {
  char text[1024] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Keeps the record and its buffers as members because the record holds bare pointers into file and
// folder while the dialog runs, and the tests read the offsets and the path afterwards.
class UiFileDialog : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Time now moves only when a test advances it, so Click alone decides what makes a double
    // click.
    JxUseManualClock(true);
    // Makes the dialogs open as windows that can be driven instead of taking scripted answers;
    // TearDown switches this off again.
    JxUseFileDialogWindows(true);
    JxClearMessageBoxLog();
    root = jxtest::ScratchDir("files");
    // Clips must exist before the loop below writes beach.mov into it.
    fs::create_directories(root / "Clips");
    fs::create_directories(root / "music");
    // notes.txt lies outside the movie type, and the dot file is there to be left out: no expected
    // list contains it, not even the one for all files.
    for (const char* name : {"holiday.mov", "holiday2.mov", "notes.txt", ".hidden.mov", "Clips/beach.mov"})
      jxtest::WriteFileText(root / name, "x");
  }
  void TearDown() override {
    JxUseFileDialogWindows(false);
    JxClearMessageBoxLog();
    UiTest::TearDown();
  }
  // Runs an open (or save) dialog in the folder with the steps; the result.
  BOOL Run(bool save, DWORD flags, std::vector<std::function<void(HWND)>> steps, const char* defExt = nullptr,
           const char* start = "") {
    // An empty start also wipes the path left by an earlier Run, and a long one is cut to fit with
    // its closing zero.
    std::snprintf(file, sizeof file, "%s", start);
    // Some tests run several dialogs, so offsets and filter index from the last one must not carry
    // over.
    ofn = OPENFILENAME{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = "Movies (*.mov)\0*.mov\0All files (*.*)\0*.*\0\0";
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    // The pointer is borrowed from folder, so a step must not change that string while the dialog
    // is open. An empty folder means that none was given.
    ofn.lpstrInitialDir = folder.c_str();
    ofn.hwndOwner = dialogOwner;
    ofn.lpstrTitle = save ? "Save movie" : "Load movie...";
    ofn.lpstrDefExt = defExt;
    ofn.Flags = flags;
    // Arming has to come first, since the next call does not return until the steps have closed
    // the dialog.
    jxtest::ModalSteps::Arm(std::move(steps));
    return save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
  }
  // Stops at the first zero, so after a multiple selection it would give the folder alone.
  std::string Chosen() const { return file; }

  fs::path root;
  std::string folder;
  HWND dialogOwner = nullptr;
  OPENFILENAME ofn{};
  char file[1024] = {};
};

TEST_F(UiFileDialog, TheListShowsFoldersThenTheFilesOfTheType) {
  folder = root.string();
  std::vector<std::string> movies, all;
  std::string lookIn;
  BOOL ok = Run(false, 0,
                {[&](HWND d) {
                   movies = ListRows(d);
                   lookIn = ItemText(d, kFileDlgLookIn);
                   // The second type, as the type list reports a choice.
                   SendDlgItemMessage(d, kFileDlgType, CB_SETCURSEL, 1, 0);
                   // CB_SETCURSEL changes the selection without notifying the parent, so the
                   // dialog would keep listing the old type if this message were not sent by hand.
                   // Index 1 counts from zero, unlike nFilterIndex.
                   SendMessage(d, WM_COMMAND, MAKEWPARAM(kFileDlgType, CBN_SELCHANGE),
                               reinterpret_cast<LPARAM>(GetDlgItem(d, kFileDlgType)));
                   all = ListRows(d);
                 },
                 [](HWND) { Key(VK_ESCAPE); }});
  EXPECT_FALSE(ok);
  // Folders come first, marked by a slash, and stay visible whatever the type.
  EXPECT_EQ(movies, (std::vector<std::string>{"Clips/", "music/", "holiday.mov", "holiday2.mov"}));
  EXPECT_EQ(all, (std::vector<std::string>{"Clips/", "music/", "holiday.mov", "holiday2.mov", "notes.txt"}));
  EXPECT_EQ(lookIn, root.string());
}

// The size column reads as a person writes sizes: one byte, bytes, kilobytes
// rounded up, megabytes with one decimal.
TEST_F(UiFileDialog, TheSizeColumnNamesOneByteInTheSingular) {
  // A folder of its own keeps other rows out, so the sizes line up with a.mov to e.mov.
  const fs::path sized = root / "sized";
  fs::create_directories(sized);
  const std::pair<const char*, size_t> files[] = {
      {"a.mov", 1}, {"b.mov", 2}, {"c.mov", 1023}, {"d.mov", 1025}, {"e.mov", 3 * 1024 * 1024 / 2}};
  for (const auto& [name, bytes] : files) jxtest::WriteFileText(sized / name, std::string(bytes, 'x'));
  folder = sized.string();
  std::vector<std::string> sizes;
  Run(false, 0, {[&](HWND d) {
                   HWND list = GetDlgItem(d, kFileDlgList);
                   const int n = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
                   for (int i = 0; i < n; ++i) {
                     char text[64] = {};
                     LVITEM item{};
                     // Subitem 1 is the size column.
                     item.iSubItem = 1;
                     item.pszText = text;
                     item.cchTextMax = sizeof text;
                     SendMessage(list, LVM_GETITEMTEXT, i, reinterpret_cast<LPARAM>(&item));
                     sizes.push_back(text);
                   }
                 },
                 [](HWND) { Key(VK_ESCAPE); }});
  // 1023 is still below a kilobyte, 1025 is one byte above and rounds up to 2 KB, and 3 * 1024 *
  // 1024 / 2 = 1572864 bytes is 1.5 MB.
  EXPECT_EQ(sizes, (std::vector<std::string>{"1 byte", "2 bytes", "1023 bytes", "2 KB", "1.5 MB"}));
}

// Both columns fit beside the list's vertical bar: the headers show whole
// and short names need no sideways bar.
TEST_F(UiFileDialog, TheColumnsFitTheListBesideItsBar) {
  folder = root.string();
  int name = 0, size = 0;
  RECT client{};
  // Starts as true, so the check at the end fails if the step does not run.
  bool sideways = true;
  Run(false, 0, {[&](HWND d) {
                   HWND list = GetDlgItem(d, kFileDlgList);
                   name = static_cast<int>(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0));
                   size = static_cast<int>(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0));
                   GetClientRect(list, &client);
                   // A visible bar is already taken out of the client width, so it is added back.
                   // The check below then subtracts one bar in either case and applies the same
                   // limit with or without it.
                   if (GetWindowLongPtr(list, GWL_STYLE) & WS_VSCROLL) client.right += GetSystemMetrics(SM_CXVSCROLL);
                   sideways = (GetWindowLongPtr(list, GWL_STYLE) & WS_HSCROLL) != 0;
                 },
                 [](HWND) { Key(VK_ESCAPE); }});
  EXPECT_GT(name, 200);
  EXPECT_GT(size, 0);
  EXPECT_LE(name + size, client.right - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_FALSE(sideways);
}

TEST_F(UiFileDialog, ATypedNameOpensItAndTheRecordTellsWhere) {
  folder = root.string();
  BOOL ok = Run(false, OFN_FILEMUSTEXIST, {[](HWND) { Type("holiday.mov"); }, [](HWND) { Key(VK_RETURN); }});
  ASSERT_TRUE(ok);
  const std::string path = (root / "holiday.mov").string();
  EXPECT_EQ(Chosen(), path);
  // For a root of "/t" the path "/t/holiday.mov" has 14 characters: the name starts at 14 - 11 = 3
  // and the extension at 14 - 3 = 11.
  EXPECT_EQ(ofn.nFileOffset, path.size() - std::string("holiday.mov").size());
  EXPECT_EQ(ofn.nFileExtension, path.size() - 3);
  EXPECT_EQ(ofn.nFilterIndex, 1u);
}

TEST_F(UiFileDialog, FoldersAndCompletionFromTheNameField) {
  folder = root.string();
  std::vector<std::string> inClips;
  std::string completed;
  DWORD from = 0, to = 0;
  // Enter on a folder's name goes into that folder and keeps the dialog open, so the next typed
  // path is relative to Clips.
  BOOL ok = Run(false, 0,
                {[](HWND) { Type("Clips"); },  // the folder's whole name: nothing to complete
                 [](HWND) { Key(VK_RETURN); },
                 [&](HWND d) {
                   // Read before typing, while the list still shows the folder just entered.
                   inClips = ListRows(d);
                   Type("../hol");
                 },
                 [&](HWND d) {
                   completed = ItemText(d, kFileDlgName);
                   SendDlgItemMessage(d, kFileDlgName, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                                      reinterpret_cast<LPARAM>(&to));
                   Type("iday2");  // typed over the completed part
                 },
                 [](HWND) { Key(VK_RETURN); }});
  EXPECT_EQ(inClips, (std::vector<std::string>{"beach.mov"}));
  EXPECT_EQ(completed, "../holiday.mov");
  // "../hol" is 6 characters, and the selection runs from there to the end at 14. Typing "iday2"
  // replaces it, so the field moves on from holiday.mov towards holiday2.mov.
  EXPECT_EQ(from, 6u);  // the added part is selected
  EXPECT_EQ(to, completed.size());
  ASSERT_TRUE(ok);
  EXPECT_EQ(Chosen(), (root / "holiday2.mov").string());
}

TEST_F(UiFileDialog, AWildcardBecomesTheType) {
  folder = (root / "Clips").string();
  std::vector<std::string> rows;
  // The typed text does two things at once: ".." leaves Clips for the root and "*.txt" takes the
  // place of the movie type. Enter does not end the dialog here, so the last step has to.
  BOOL ok = Run(false, 0,
                {[](HWND) { Type("../*.txt"); }, [](HWND) { Key(VK_RETURN); },
                 [&](HWND d) {
                   rows = ListRows(d);
                   Key(VK_ESCAPE);
                 }});
  EXPECT_FALSE(ok);
  EXPECT_EQ(rows, (std::vector<std::string>{"Clips/", "music/", "notes.txt"}));
}

TEST_F(UiFileDialog, DoubleClicksOpenAFolderAndChooseAFile) {
  folder = root.string();
  // Both steps hit row 0, because the list is refilled in between: first the leading folder, then
  // the one file inside it. RowPoint measures again each time.
  BOOL ok = Run(false, 0,
                {[](HWND d) { Click(RowPoint(d, 0), false, true); },  // Clips/
                 [](HWND d) { Click(RowPoint(d, 0), false, true); }});  // beach.mov
  ASSERT_TRUE(ok);
  EXPECT_EQ(Chosen(), (root / "Clips" / "beach.mov").string());
}

TEST_F(UiFileDialog, AMissingFileIsRefusedAndTheDialogStays) {
  folder = root.string();
  BOOL ok = Run(false, OFN_FILEMUSTEXIST,
                {[](HWND) { Type("nothing.mov"); }, [](HWND) { Key(VK_RETURN); },
                 [](HWND d) {
                   // The refusal must leave the dialog open for another try, so it takes Escape to
                   // end it.
                   EXPECT_TRUE(IsWindow(d));
                   Key(VK_ESCAPE);
                 }});
  EXPECT_FALSE(ok);
  const auto shown = JxMessageBoxLog();
  ASSERT_EQ(shown.size(), 1u);
  // Searches for the phrase instead of comparing the whole text, so the message may say more than
  // that.
  EXPECT_NE(shown[0].text.find("File not found."), std::string::npos);
  EXPECT_EQ(shown[0].caption, "Load movie...");
}

TEST_F(UiFileDialog, SavingAddsTheExtensionAndAsksBeforeReplacing) {
  folder = root.string();
  // The default extension is passed without its dot, and "new" becomes new.mov. No such file
  // exists, so no question is asked.
  BOOL ok = Run(true, OFN_OVERWRITEPROMPT, {[](HWND) { Type("new"); }, [](HWND) { Key(VK_RETURN); }}, "mov");
  ASSERT_TRUE(ok);
  EXPECT_EQ(Chosen(), (root / "new.mov").string());
  EXPECT_TRUE(JxMessageBoxLog().empty());

  // An existing file: No keeps the dialog, Yes takes it.
  JxScriptMessageBoxAnswers({IDNO, IDYES});
  ok = Run(true, OFN_OVERWRITEPROMPT,
           {[](HWND) { Type("holiday"); }, [](HWND) { Key(VK_RETURN); }, [](HWND) { Key(VK_RETURN); }}, "mov");
  ASSERT_TRUE(ok);
  // The question concerns the name with its extension: there is a holiday.mov in the folder but no
  // plain "holiday".
  EXPECT_EQ(Chosen(), (root / "holiday.mov").string());
  const auto asked = JxMessageBoxLog();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[0].text.find("already exists"), std::string::npos);
  // The mask drops the icon and default-button bits and leaves the set of buttons.
  EXPECT_EQ(asked[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
}

TEST_F(UiFileDialog, SeveralFilesAtOnce) {
  folder = root.string();
  std::string names;
  // Rows 0 and 1 are the folders, so 2 and 3 are the two movies. The second click holds Control to
  // add to the selection, where a plain click would replace it.
  BOOL ok = Run(false, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                {[](HWND d) { Click(RowPoint(d, 2)); }, [](HWND d) { Click(RowPoint(d, 3), true); },
                 [&](HWND d) {
                   names = ItemText(d, kFileDlgName);
                   Key(VK_RETURN);
                 }});
  ASSERT_TRUE(ok);
  EXPECT_EQ(names, "\"holiday.mov\" \"holiday2.mov\"");
  // The folder, then each name, each ended by a zero, and one zero more.
  const std::string expected = root.string() + std::string("\0holiday.mov\0holiday2.mov\0\0", 28);
  // Built with an explicit length, the string takes in the zeros between the names, where Chosen()
  // would stop.
  EXPECT_EQ(std::string(file, expected.size()), expected);
  // The first name follows the folder and its closing zero.
  EXPECT_EQ(ofn.nFileOffset, root.string().size() + 1);
}

// Exercises the helper functions directly, without the fixture, a window or a folder on disk.
TEST(FileDialogPieces, TypedPathsPatternsAndFilters) {
  setenv("HOME", "/home/someone", 1);
  struct Case {
    const char* folder;
    const char* typed;
    const char* path;
  };
  // Climbing past the top stops at "/", a backslash separates like a slash, a leading "~" becomes
  // HOME, and "." parts and a trailing slash fall away: "./x/./y/" under /data gives /data/x/y.
  for (Case c : {Case{"/data/clips", "a.mov", "/data/clips/a.mov"}, Case{"/data/clips", "../b.mov", "/data/b.mov"},
                 Case{"/data/clips", "/etc/x", "/etc/x"}, Case{"/data/clips", "sub\\c.mov", "/data/clips/sub/c.mov"},
                 Case{"/data/clips", "~/d.mov", "/home/someone/d.mov"}, Case{"/data", "../../..", "/"},
                 Case{"/data", "./x/./y/", "/data/x/y"}})
    EXPECT_EQ(jxui::ResolveTypedPath(c.folder, c.typed), c.path) << c.typed;
  // Upper and lower case match alike, and "*.*" also takes a name without a dot, such as README.
  EXPECT_TRUE(jxui::FileMatchesPatterns("Clip.MOV", "*.avi;*.mov"));
  EXPECT_TRUE(jxui::FileMatchesPatterns("README", "*.*"));
  EXPECT_FALSE(jxui::FileMatchesPatterns("clip.mp4", "*.avi; *.mov"));
  const auto pairs = jxui::ParseFileFilter("Movies\0*.mov\0All\0*.*\0\0");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1].first, "All");
  EXPECT_EQ(pairs[1].second, "*.*");
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// Given no folder, a dialog starts where the last one ended, else in the
// home folder, never in the process's working folder; a folder given or
// the folder of the named file wins. It opens centred over its owner.
TEST_F(UiFileDialog, ItStartsInTheGivenOrLastFolderAndOpensOverItsOwner) {
  const char* homeBefore = std::getenv("HOME");
  // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
  const std::string savedHome = homeBefore ? homeBefore : "";
  // A home inside the scratch folder differs from both Clips and the working folder, so the
  // starting folder shows which rule was applied.
  setenv("HOME", (root / "music").c_str(), 1);
  HWND owner = MakeTop(WS_POPUP | WS_VISIBLE, RECT{0, 0, 1920, 1080});
  struct Case {
    const char* what;
    std::string folder;
    std::string file;
    std::string lookIn;
    bool choose;  // ends with OK on beach.mov
  };
  // The order matters: the third case expects Clips because the second one ended there with a
  // chosen file. In the last case a named file's folder, music, wins over the folder given,
  // although x.mov itself is not created.
  const Case cases[] = {
      {"nothing given: the home folder", "", "", (root / "music").string(), false},
      {"a folder given, a file chosen there", (root / "Clips").string(), "", (root / "Clips").string(), true},
      {"nothing given: where the last one ended", "", "", (root / "Clips").string(), false},
      {"the named file's folder", (root / "Clips").string(), (root / "music" / "x.mov").string(),
       (root / "music").string(), false},
  };
  for (const Case& c : cases) {
    folder = c.folder;
    std::string lookIn;
    RECT placed{};
    dialogOwner = owner;
    BOOL ok = Run(false, 0,
                  {[&](HWND d) {
                     lookIn = ItemText(d, kFileDlgLookIn);
                     GetWindowRect(d, &placed);
                     // Typing depends on the same flag as the key in the next step, so the dialog
                     // returns TRUE exactly in the case that chooses a file.
                     if (c.choose) Type("beach.mov");
                   },
                   [&](HWND) { Key(c.choose ? VK_RETURN : VK_ESCAPE); }},
                  nullptr, c.file.c_str());
    EXPECT_EQ(ok, c.choose) << c.what;
    EXPECT_EQ(lookIn, c.lookIn) << c.what;
    EXPECT_NE(lookIn, fs::current_path().string()) << c.what;
    // The owner spans 1920 by 1080, so its centre is 960, 540. The tolerance of 1 allows for
    // integer halving when the dialog has an odd size.
    EXPECT_NEAR((placed.left + placed.right) / 2, 960, 1) << c.what;
    EXPECT_NEAR((placed.top + placed.bottom) / 2, 540, 1) << c.what;
  }
  // Cleared before the owner is destroyed, so the fixture does not hold on to a dead handle.
  dialogOwner = nullptr;
  // An empty copy stands for no HOME, so the variable is removed instead of being set to an empty
  // string.
  if (savedHome.empty()) unsetenv("HOME");
  else setenv("HOME", savedHome.c_str(), 1);
  DestroyWindow(owner);
}

}  // namespace
}  // namespace uitest
