// The clean-up wizard driven by clicks on folder trees: the files offered and
// checked by default worked out here from the rules, the check a click sets,
// the summary, the questions before deleting, and after "Delete" exactly the
// confirmed files gone and every other file still there; a refused question
// that deletes nothing; a search that finds nothing; a read-only file that
// cannot be deleted, named in a partial clean-up; the advanced settings and
// the details dialogs.
#include "settings/cleaning/harddiskcleaning.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "CleaningTree.h"
#include "core/DialogScript.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/UsageStatistics.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/Files.h"
#include "settings/cleaning/CleanupDialogs.h"
#include "support/Deadline.h"

namespace cleaning_test {

// The file list page as a skin of an older program wears it: the same page,
// without the list among its controls.
class OlderSkinPage3 : public CHardDiskCleaningPage3 {
  DECLARE_DYNCREATE(OlderSkinPage3)
 public:
  static std::string& File() {
    static std::string file;
    return file;
  }

 protected:
  std::string SkinFileName() const override { return File(); }
};
IMPLEMENT_DYNCREATE(OlderSkinPage3, CHardDiskCleaningPage3)

namespace {

class CleaningWizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = jxtest::ScratchDir("wizard-tree");
    exportFolder = root / "Export";
    fs::create_directories(exportFolder);
    char before[MAX_PATH] = {};
    GetProgramFolder(kFolderExport, nullptr, before, MAX_PATH, 0);
    savedExport = before;
    SetProgramFolder(kFolderExport, nullptr, (exportFolder.string() + "/").c_str());
    ClearUsageLists();
    SetCReqOpenedHook([this](CReq& req) {
      char text[4096] = {};
      ::GetWindowText(::GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      asked.emplace_back(text);
      HWND item = ::GetDlgItem(req.GetSafeHwnd(), answers.empty() ? 399 : answers.front());
      if (!answers.empty()) answers.erase(answers.begin());
      RECT r{};
      ::GetClientRect(item, &r);
      const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
      ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
      ::PostMessage(item, WM_LBUTTONUP, 0, at);
    });
  }
  void TearDown() override {
    if (wizard && wizard->GetSafeHwnd()) wizard->DestroyWindow();
    delete wizard;
    SetCReqOpenedHook(nullptr);
    SetProgramFolder(kFolderExport, nullptr, savedExport.c_str());
  }
  void Open(const WizardDescription& description = HardDiskCleaningDescription()) {
    wizard = new CHardDiskCleaningDlg(description, nullptr);
    ASSERT_TRUE(wizard->Create(5299, nullptr));
    wizard->ShowWindow(SW_SHOW);
    JxPumpMessages();
  }
  HWND Item(int id) const { return wizard->FindControl(id) ? wizard->FindControl(id)->GetSafeHwnd() : nullptr; }
  void Click(int id) {
    RECT r{};
    ::GetClientRect(Item(id), &r);
    JxClickClient(Item(id), POINT{r.right / 2, r.bottom / 2});
    JxPumpMessages();
  }
  // The text the control shows: a skinned button keeps its own.
  std::string Text(int id) const {
    if (auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(Item(id)))) return button->GetText();
    char text[4096] = {};
    ::GetWindowText(Item(id), text, sizeof text);
    return text;
  }
  ::testing::AssertionResult ReachesPage(int page) {
    return jxtest::WaitFor(
        "page " + std::to_string(page),
        [&] { return wizard->GetActiveIndex() == page && !wizard->Cleaner().IsRunning(); },
        [&] { return "page " + std::to_string(wizard->GetActiveIndex()); }, [] { JxPumpMessages(); });
  }
  // Each line's path and whether it is checked.
  std::map<std::string, bool> Lines() const {
    std::map<std::string, bool> lines;
    CJX_JXTLCView* view = wizard->FileList()->GetView();
    for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextItem(i))
      lines[RecordOfItem(i)->GetPath()] = view->IsItemChecked(i);
    return lines;
  }
  // Clicks the check box of the line, as a person would.
  void ClickCheck(const fs::path& file) {
    CJX_JXTLCView* view = wizard->FileList()->GetView();
    for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextItem(i)) {
      if (RecordOfItem(i)->GetPath() != Real(file)) continue;
      RECT r{};
      ASSERT_TRUE(view->GetItemRect(i, &r));
      const int y = (r.top + r.bottom) / 2;
      for (int x = r.left; x < r.left + 60; ++x)
        if (view->IsPointOnCheckImage(i, x, y)) {
          JxClickClient(view->GetControlWindow(), POINT{x + 2, y});
          JxPumpMessages();
          return;
        }
      FAIL() << "no check box on the line of " << file;
    }
    FAIL() << "no line for " << file;
  }
  // Clicks the line's text, which selects it.
  void ClickText(const fs::path& file) {
    CJX_JXTLCView* view = wizard->FileList()->GetView();
    for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextItem(i)) {
      if (RecordOfItem(i)->GetPath() != Real(file)) continue;
      RECT r{};
      ASSERT_TRUE(view->GetItemRect(i, &r));
      JxClickClient(view->GetControlWindow(), POINT{r.left + 80, (r.top + r.bottom) / 2});
      JxPumpMessages();
      return;
    }
    FAIL() << "no line for " << file;
  }
  std::string Summary(long files, int64_t bytes) const {
    char text[512];
    std::snprintf(text, sizeof text, GetResString(5359), files, FormatSizeWithDots(bytes).c_str());
    return text;
  }

  fs::path root, exportFolder;
  std::string savedExport;
  CHardDiskCleaningDlg* wizard = nullptr;
  std::vector<std::string> asked;
  std::vector<int> answers;  // 197 the first button, 399 the second
};

TEST_F(CleaningWizardTest, DeletingSpecificFilesRemovesExactlyTheConfirmedOnes) {
  WriteBytes(exportFolder / "clip.avi", 1500);
  WriteBytes(exportFolder / "clip_avi.AVD", 20);
  WriteBytes(exportFolder / "clip.PRV", 30);
  WriteBytes(exportFolder / "Trip_BAK.LR_", 10);
  WriteBytes(root / "Other" / "letter.doc", 10);
  WriteMovie(exportFolder / "Trip.LRF", {exportFolder / "clip.avi"});
  const std::set<std::string> before = FilesBelow(root);
  Open();
  ASSERT_EQ(kHDCPageChoose, wizard->GetActiveIndex());
  EXPECT_EQ(kCleanSpecificFiles, wizard->Settings().mode);
  // "Continue" asks for the files first; a cancelled dialog keeps page 1.
  JxScriptFileDialogAnswers({{false, {}}});
  Click(kWizardNextId);
  EXPECT_EQ(kHDCPageChoose, wizard->GetActiveIndex());
  JxScriptFileDialogAnswers({{true, {(exportFolder / "Trip.LRF").string()}}});
  Click(kWizardNextId);
  ASSERT_TRUE(ReachesPage(kHDCPageFiles));
  // The chosen movie has no warning; what was found through it lies outside
  // the program's folders (or belongs to such a media file): unchecked.
  const std::map<std::string, bool> expected{
      {Real(exportFolder / "Trip.LRF"), true},      {Real(exportFolder / "Trip_BAK.LR_"), false},
      {Real(exportFolder / "clip.avi"), false},     {Real(exportFolder / "clip_avi.AVD"), false},
      {Real(exportFolder / "clip.PRV"), false}};
  EXPECT_EQ(expected, Lines());
  const int64_t movieSize = static_cast<int64_t>(fs::file_size(exportFolder / "Trip.LRF"));
  EXPECT_EQ(Summary(1, movieSize), Text(5348));
  EXPECT_EQ(GetResString(5319), Text(5321));
  EXPECT_EQ(GetResString(5344), Text(kWizardNextId));
  // A line without warnings has no comment; one found through the movie says why it stays unchecked.
  ClickText(exportFolder / "Trip.LRF");
  EXPECT_EQ(GetResString(5320), Text(5321));
  ClickText(exportFolder / "clip.avi");
  EXPECT_EQ(GetResString(5360), Text(5321));
  // A click beside the list speaks of all files again.
  JxClickClient(wizard->GetPage(kHDCPageFiles)->GetSafeHwnd(), POINT{2, 2});
  JxPumpMessages();
  EXPECT_EQ(GetResString(5319), Text(5321));
  ClickCheck(exportFolder / "clip.avi");
  EXPECT_TRUE(Lines()[Real(exportFolder / "clip.avi")]);
  EXPECT_EQ(Summary(2, movieSize + 1500), Text(5348));
  std::set<std::string> left = before;
  left.erase(Real(exportFolder / "Trip.LRF"));
  left.erase(Real(exportFolder / "clip.avi"));
  answers = {197};
  Click(kWizardNextId);
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ("Do you really want to delete the 2 files?", asked[0]);
  EXPECT_EQ(left, FilesBelow(root));
  EXPECT_TRUE(wizard->FailedDeletions().empty());
  std::vector<std::string> types = GetUsageList("CleaningAssistent_FileTypes");
  std::sort(types.begin(), types.end());
  EXPECT_EQ((std::vector<std::string>{".LRF", ".avi"}), types);
  EXPECT_FALSE(::IsWindowVisible(wizard->GetSafeHwnd()));
}

TEST_F(CleaningWizardTest, ARefusedQuestionDeletesNothingAndKeepsTheList) {
  WriteBytes(exportFolder / "notes.txt", 5);
  const std::set<std::string> before = FilesBelow(root);
  Open();
  JxScriptFileDialogAnswers({{true, {(exportFolder / "notes.txt").string()}}});
  Click(kWizardNextId);
  ASSERT_TRUE(ReachesPage(kHDCPageFiles));
  EXPECT_EQ((std::map<std::string, bool>{{Real(exportFolder / "notes.txt"), true}}), Lines());
  answers = {399};
  Click(kWizardNextId);
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ("Are you sure you want to delete the file notes.txt?", asked[0]);
  EXPECT_EQ(before, FilesBelow(root));
  EXPECT_EQ(kHDCPageFiles, wizard->GetActiveIndex());
  // Back forgets the files picked in the dialog.
  Click(kWizardBackId);
  EXPECT_EQ(kHDCPageChoose, wizard->GetActiveIndex());
  EXPECT_TRUE(wizard->Settings().chosenFiles.empty());
}

TEST_F(CleaningWizardTest, ASearchThatFindsNothingEndsOnTheLastPage) {
  WriteBytes(root / "Other" / "letter.doc", 10);
  Open();
  Click(5305);
  EXPECT_EQ(kCleanSuperfluousFiles, wizard->Settings().mode);
  Click(kWizardNextId);
  ASSERT_TRUE(ReachesPage(kHDCPageNothing));
  EXPECT_EQ(GetResString(5362), Text(5350));
  EXPECT_FALSE(::IsWindowEnabled(Item(kWizardNextId)));
  Click(kWizardBackId);
  EXPECT_EQ(kHDCPageChoose, wizard->GetActiveIndex());
}

TEST_F(CleaningWizardTest, AFileThatCannotBeDeletedIsNamedAndTheCleanUpSaysItWasPartial) {
  WriteBytes(exportFolder / "a.PRV", 3);
  WriteBytes(exportFolder / "b.PRV", 4);
  ASSERT_TRUE(::SetFileAttributes((exportFolder / "b.PRV").string().c_str(), FILE_ATTRIBUTE_READONLY));
  ScriptedRequesters requesters;
  Open();
  Click(5305);
  Click(kWizardNextId);
  ASSERT_TRUE(ReachesPage(kHDCPageFiles));
  // Found by the search outside the program's folders: offered, unchecked.
  EXPECT_EQ((std::map<std::string, bool>{{Real(exportFolder / "a.PRV"), false}, {Real(exportFolder / "b.PRV"), false}}),
            Lines());
  ClickCheck(exportFolder / "a.PRV");
  ClickCheck(exportFolder / "b.PRV");
  const std::string b = Real(exportFolder / "b.PRV");
  answers = {197};
  Click(kWizardNextId);
  EXPECT_FALSE(fs::exists(exportFolder / "a.PRV"));
  EXPECT_TRUE(fs::exists(exportFolder / "b.PRV"));
  EXPECT_EQ((std::vector<std::string>{b}), wizard->FailedDeletions());
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find(b));
  EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("not complete"));
  EXPECT_TRUE(::IsWindowVisible(wizard->GetSafeHwnd()));
  EXPECT_EQ((std::map<std::string, bool>{{b, true}}), Lines());
  ::SetFileAttributes((exportFolder / "b.PRV").string().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A click on the wizard's frame, outside its pages, clears the list's
// selection as a click beside the list does: the comment speaks of all files.
TEST_F(CleaningWizardTest, AClickOnTheWizardsFrameClearsTheSelectionAndTheCommentSpeaksOfAllFiles) {
  WriteBytes(exportFolder / "a.PRV", 3);
  Open();
  Click(5305);
  Click(kWizardNextId);
  ASSERT_TRUE(ReachesPage(kHDCPageFiles));
  ClickText(exportFolder / "a.PRV");
  EXPECT_EQ(GetResString(5360), Text(5321));
  ::SendMessage(wizard->GetSafeHwnd(), WM_NCLBUTTONDOWN, HTNOWHERE, MAKELPARAM(1, 1));
  JxPumpMessages();
  EXPECT_EQ(GetResString(5319), Text(5321));
  EXPECT_EQ(nullptr, wizard->FileList()->GetFocusItem());
}

TEST_F(CleaningWizardTest, AnEmptiedDiscImageFolderOfTheTemporaryFolderGoesToo) {
  char temp[MAX_PATH] = {};
  GetProgramFolder(kFolderTemp, nullptr, temp, MAX_PATH, 0);
  const std::string savedTemp = temp;
  const fs::path image = exportFolder / "Temp" / "DVD Image Holiday";
  SetProgramFolder(kFolderTemp, nullptr, (exportFolder.string() + "/Temp/").c_str());
  WriteBytes(image / "VTS_01_1.VOB", 7);
  Open();
  Click(5305);
  Click(kWizardNextId);
  ASSERT_TRUE(ReachesPage(kHDCPageFiles));
  const std::string vob = Real(image / "VTS_01_1.VOB");
  // A disc image file: the user may still want to burn it, so unchecked.
  EXPECT_EQ((std::map<std::string, bool>{{vob, false}}), Lines());
  ClickText(image / "VTS_01_1.VOB");
  EXPECT_EQ(0u, Text(5321).find(GetResString(5353)));
  ClickCheck(image / "VTS_01_1.VOB");
  answers = {197};
  Click(kWizardNextId);
  EXPECT_EQ("Are you sure you want to delete the file VTS_01_1.VOB?", asked.at(0));
  EXPECT_FALSE(fs::exists(image));
  EXPECT_TRUE(fs::exists(exportFolder / "Temp"));
  std::vector<std::string> types = GetUsageList("CleaningAssistent_FileTypes");
  std::sort(types.begin(), types.end());
  EXPECT_EQ((std::vector<std::string>{".VOB", ".folder"}), types);
  SetProgramFolder(kFolderTemp, nullptr, savedTemp.c_str());
}

TEST_F(CleaningWizardTest, TheAdvancedSettingsEditTheListsAndTheDetailsShowEveryComment) {
  Open();
  wizard->Settings().chosenFiles = {(root / "x.avi").string(), (root / "y.avi").string()};
  wizard->Settings().searchFolders = {(root / "A").string(), (root / "B").string()};
  std::string label;
  bool filesEnabled = false;
  LRESULT afterAdding = 0;
  dialogtest::ModalScript script([&](HWND d) {
    label = dialogtest::ItemText(d, 5311);
    filesEnabled = ::IsWindowEnabled(::GetDlgItem(d, 5320));
    // "+" with nothing selected appends; a file the list holds in another letter case adds nothing.
    JxScriptFileDialogAnswers({{true, {(root / "X.AVI").string(), (root / "z.avi").string()}}});
    dialogtest::Click(d, 5309);
    afterAdding = ::SendDlgItemMessage(d, 5320, LB_GETCOUNT, 0, 0);
    // "-" with both files selected removes both; "Standard" gives back the export folder.
    ::SendDlgItemMessage(d, 5320, LB_SETSEL, TRUE, -1);
    dialogtest::Click(d, 5314);
    dialogtest::Click(d, 5489);
    ::SendDlgItemMessage(d, 5335, BM_SETCHECK, BST_UNCHECKED, 0);
    dialogtest::Click(d, IDOK);
  });
  ::SendMessage(Item(5323), BM_CLICK, 0, 0);
  EXPECT_TRUE(script.Ran());
  EXPECT_EQ(GetResString(5356), label);
  EXPECT_TRUE(filesEnabled);
  EXPECT_EQ(3, afterAdding);
  EXPECT_TRUE(wizard->Settings().chosenFiles.empty());
  EXPECT_EQ(wizard->Settings().defaultFolders, wizard->Settings().searchFolders);
  EXPECT_EQ(0u, wizard->Settings().options & kHDCSearchSubfolders);
  // Cancel leaves the record alone.
  dialogtest::ModalScript cancel([&](HWND d) {
    ::SendDlgItemMessage(d, 5312, LB_SETSEL, TRUE, -1);
    dialogtest::Click(d, 5316);
    dialogtest::Click(d, IDCANCEL);
  });
  ::SendMessage(Item(5323), BM_CLICK, 0, 0);
  EXPECT_TRUE(cancel.Ran());
  EXPECT_EQ(wizard->Settings().defaultFolders, wizard->Settings().searchFolders);
  // The details dialog shows the text it is given.
  std::string shown;
  dialogtest::ModalScript details([&](HWND d) {
    shown = dialogtest::ItemText(d, 5329);
    dialogtest::Click(d, IDOK);
  });
  CHDCleaningDetailsDlg dialog("first\r\nsecond", wizard);
  dialog.DoModal();
  EXPECT_EQ("first\r\nsecond", shown);
}

// The file list is the control page 3's skin declares: the wizard makes it
// on that page over its place, in the look of the list template the skin
// names, and gives it back when the skin's controls go. A skin without the
// list still gets it, in the wizard's own template; both show the search's
// files.
TEST_F(CleaningWizardTest, TheCommentBoxKeepsItsTextOffItsFrame) {
  WriteBytes(exportFolder / "clip.PRV", 30);
  Open();
  Click(5305);
  Click(kWizardNextId);
  ASSERT_TRUE(ReachesPage(kHDCPageFiles));
  ClickText(exportFolder / "clip.PRV");
  ASSERT_FALSE(Text(5321).empty());
  const HWND box = Item(5321);
  ::InvalidateRect(box, nullptr, TRUE);
  JxPumpMessages();
  const QImage image = JxReadWindowPixels(box, true);
  ASSERT_GT(image.height(), 8);
  // The letters' light columns; the frame stands round the inside.
  auto lit = [&](int x) {
    for (int y = 0; y < image.height(); ++y) {
      const QRgb c = image.pixel(x, y);
      if (qRed(c) + qGreen(c) + qBlue(c) > 330) return true;
    }
    return false;
  };
  int text = 0;
  while (text < image.width() && !lit(text)) ++text;
  int last = image.width() - 1;
  while (last > text && !lit(last)) --last;
  ASSERT_LT(text, image.width()) << "the box shows its comment";
  EXPECT_GE(text, 4) << "ground left of the text";
  EXPECT_GE(image.width() - 1 - last, 4) << "ground right of the text, which ends at " << last;
}

TEST_F(CleaningWizardTest, ThePageSkinDeclaresTheFileListAndASkinWithoutItStillGetsIt) {
  WriteBytes(exportFolder / "clip.PRV", 30);
  // The older skin: the program's page 3 skin without the list's section.
  char skinFolder[MAX_PATH] = {};
  GetPathInProgramFolder(skinFolder, "Bitmaps/jxgui.4.0/", sizeof skinFolder);
  std::ifstream current(std::string(skinFolder) + "CHardDiskCleaningPage3.ini");
  std::string skin((std::istreambuf_iterator<char>(current)), std::istreambuf_iterator<char>());
  ASSERT_NE(std::string::npos, skin.find(std::string("[") + kHDCFileListName + "]"));
  skin = skin.substr(0, skin.find(std::string("[") + kHDCFileListName + "]"));
  const fs::path older = root / "OlderPage3.ini";
  jxtest::WriteFileText(older, skin);
  OlderSkinPage3::File() = fs::relative(older, skinFolder).string();
  WizardDescription olderSkin = HardDiskCleaningDescription();
  olderSkin.pages[kHDCPageFiles].pageClass = RUNTIME_CLASS(OlderSkinPage3);

  for (const bool declared : {true, false}) {
    SCOPED_TRACE(declared ? "the program's skin" : "an older skin");
    Open(declared ? HardDiskCleaningDescription() : olderSkin);
    ASSERT_NE(nullptr, wizard->FileList());
    CWizardPage* page = wizard->GetPage(kHDCPageFiles);
    const HWND list = wizard->FileList()->GetSafeHwnd();
    ASSERT_TRUE(list);
    EXPECT_EQ(page->GetSafeHwnd(), ::GetParent(list));
    // The skin's name stands for the list's window.
    EXPECT_EQ(declared ? ::GetDlgCtrlID(list) : -1, page->GetControlId(kHDCFileListName));
    // It lies exactly over its place.
    RECT place{}, at{};
    ::GetWindowRect(::GetDlgItem(page->GetSafeHwnd(), 5322), &place);
    ::GetWindowRect(list, &at);
    EXPECT_TRUE(::EqualRect(&place, &at));
    // The user searches and gets the file in the list's look.
    Click(5305);
    Click(kWizardNextId);
    ASSERT_TRUE(ReachesPage(kHDCPageFiles));
    ASSERT_EQ(1u, Lines().count(Real(exportFolder / "clip.PRV")));
    CJX_JXTLCView* view = wizard->FileList()->GetView();
    ::InvalidateRect(view->GetControlWindow(), nullptr, TRUE);
    JxPumpMessages();
    const QImage image = JxReadWindowPixels(view->GetControlWindow(), true);
    const QRgb ground = image.pixel(image.width() / 2, image.height() / 2);
    EXPECT_EQ(RGB(40, 44, 54), RGB(qRed(ground), qGreen(ground), qBlue(ground)));
    if (declared) {
      // The skin's controls go: so do the list and its tip.
      page->ReleaseAllControls(false);
      EXPECT_EQ(nullptr, wizard->FileList());
      EXPECT_EQ(nullptr, wizard->ToolTip());
    }
    wizard->DestroyWindow();
    delete wizard;
    wizard = nullptr;
  }
}

}  // namespace
}  // namespace cleaning_test
