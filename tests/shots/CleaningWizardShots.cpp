// Shots of the clean-up wizard: the choice of the two ways, the search
// running, the files offered with their checks, sizes, the looks of files to
// keep and a comment, the page when nothing was found, and its advanced
// settings and details dialogs.
#include "Shots.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ShownFolders.h"

#include "../settings/cleaning/CleaningTree.h"
#include "core/files/ProgramFolders.h"
#include "settings/cleaning/CleanupDialogs.h"
#include "settings/cleaning/harddiskcleaning.h"
#include "support/Deadline.h"

namespace shots {
namespace {

namespace fs = std::filesystem;

// Brings the clean-up wizard and its two dialogs into fixed states and grabs a picture of each.
// The shot functions follow one path: prepare folders or settings, create the window under the
// fixture's owner, pump messages, grab, then destroy the window. Wizard shots that need files work
// on real ones in a scratch folder, while the program's export folder setting, which these shots
// share, points there. The windows live on the stack, so their subclasses leave PostNcDestroy
// empty to keep any base version that deletes the object from running. The table at the end ties
// each function to its shot's name and caption.
class ShotWizard : public CHardDiskCleaningDlg {
 public:
  ShotWizard() : CHardDiskCleaningDlg(HardDiskCleaningDescription(), nullptr) {}
  void PostNcDestroy() override {}
};

// The export folder of the shots, shown as the person's own.
constexpr char kShownExport[] = "/home/user/Movies/Export";

// An export folder with a movie, its media and side files, a movie that
// still uses one of them, and a text file of another program.
fs::path CleaningTree() {
  const fs::path root = jxtest::ScratchDir("cleaning-shots") / "Export";
  fs::create_directories(root);
  cleaning_test::WriteBytes(root / "clip.avi", 1234567);
  cleaning_test::WriteBytes(root / "clip_avi.AVD", 2100);
  cleaning_test::WriteBytes(root / "clip.PRV", 48000);
  cleaning_test::WriteBytes(root / "shared.avi", 5000);
  // Trip.LRF uses both media files and Kept.LRF only shared.avi. With Trip.LRF chosen for
  // deletion, clip.avi is used by no other movie here, while shared.avi is still needed.
  cleaning_test::WriteMovie(root / "Trip.LRF", {root / "clip.avi", root / "shared.avi"});
  cleaning_test::WriteMovie(root / "Kept.LRF", {root / "shared.avi"});
  // The setting stays in force after the shot, so a shot that depends on the export folder has to
  // set its own. The slash is added because the path ends in "Export" without one.
  SetProgramFolder(kFolderExport, nullptr, (root.string() + "/").c_str());
  return root;
}

void Open(ShotFixture& f, ShotWizard& wizard) {
  ASSERT_TRUE(wizard.Create(5299, &f.owner));
  wizard.ShowWindow(SW_SHOW);
  JxPumpMessages();
}

void ChooseShot(ShotFixture& f, ShotRun& run) {
  ShotWizard wizard;
  Open(f, wizard);
  run.Grab(wizard.m_hWnd);
  wizard.DestroyWindow();
}

// While it lives, the rows of the wizard's file list name their files below
// the shown folders; each row's own text is given back afterwards.
class ShownFileRows {
 public:
  // With a null view the loop does not run and own_ stays empty, so the destructor never uses the
  // null pointer.
  explicit ShownFileRows(CJX_JXTLCView* view) : view_(view) {
    for (CJX_JXTLCViewItem* i = view ? view->GetFirstItem() : nullptr; i; i = view->GetNextItem(i)) {
      std::string shown = i->GetText();
      if (!ReplaceShownFolders(&shown)) continue;
      // The text is read again because shown has already been changed, and it must be saved before
      // SetText replaces it.
      own_.emplace_back(i, i->GetText());
      i->SetText(shown);
      view->RedrawItem(i);
    }
  }
  // The rows are kept as plain pointers, so the list must not be refilled or destroyed while this
  // object lives.
  ~ShownFileRows() {
    for (auto& [item, text] : own_) {
      item->SetText(text);
      view_->RedrawItem(item);
    }
  }
  ShownFileRows(const ShownFileRows&) = delete;
  ShownFileRows& operator=(const ShownFileRows&) = delete;

 private:
  CJX_JXTLCView* view_;
  std::vector<std::pair<CJX_JXTLCViewItem*, std::string>> own_;
};

void SearchShot(ShotFixture& f, ShotRun& run) {
  const fs::path root = CleaningTree();
  // Declared before the wizard, so the replacement stays in force until the wizard object is gone.
  const ShowFolderAs shown(root, kShownExport);
  ShotWizard wizard;
  Open(f, wizard);
  // The search page as the worker reports it half way.
  for (int i = 0; i < wizard.GetPageCount(); ++i) wizard.GetPage(i)->ShowWindow(i == kHDCPageSearch ? SW_SHOW : SW_HIDE);
  wizard.UpdateButtons(kHDCPageSearch);
  // No search is started in this shot. The worker's reports are called by hand, phase first, then
  // range, steps and current file, so the picture does not depend on timing.
  wizard.OnPhase(&wizard.Cleaner(), kCleanPhaseChecking);
  wizard.OnProgressRange(&wizard.Cleaner(), 0, 10);
  for (int i = 0; i < 4; ++i) wizard.OnProgressStep(&wizard.Cleaner());
  wizard.OnCurrentItem(&wizard.Cleaner(), (root / "Trip.LRF").string().c_str());
  JxPumpMessages();
  run.Grab(wizard.m_hWnd);
  wizard.DestroyWindow();
}

void FilesShot(ShotFixture& f, ShotRun& run) {
  const fs::path root = CleaningTree();
  const ShowFolderAs shown(root, kShownExport);
  ShotWizard wizard;
  Open(f, wizard);
  // Queued before the click because SendMessage returns only after the button has handled it, so a
  // file dialog opened in there must find its answer waiting.
  JxScriptFileDialogAnswers({{true, {(root / "Trip.LRF").string()}}});
  ::SendMessage(wizard.FindControl(kWizardNextId)->GetSafeHwnd(), BM_CLICK, 0, 0);
  // Waits for the page and for the end of the cleaner's run, so the rows are not walked while it
  // still works. Pumping lets this thread handle messages meanwhile.
  ASSERT_TRUE(jxtest::PollUntil([&] { return wizard.GetActiveIndex() == kHDCPageFiles && !wizard.Cleaner().IsRunning(); },
                                [] { JxPumpMessages(); }));
  // The media file checked as well, and the line a kept movie needs selected for its comment.
  CJX_JXTLCView* view = wizard.FileList()->GetView();
  for (CJX_JXTLCViewItem* i = view->GetFirstItem(); i; i = view->GetNextItem(i)) {
    const std::string path = RecordOfItem(i)->GetPath();
    // Matches on the record's path, not the row's text. "clip.avi" fits neither clip_avi.AVD nor
    // clip.PRV, so those rows keep the checks they came with.
    if (path.find("clip.avi") != std::string::npos) wizard.FileList()->SetItemCheck(i, true, false);
    if (path.find("shared.avi") != std::string::npos) {
      wizard.FileList()->SelectItem(i, true, false);
      view->SetItemSelection(i->m_hItem, true, false);
    }
  }
  // Checks and selection were set from code, so the summary and the selection handler are run by
  // hand once both are final.
  wizard.UpdateSummary();
  wizard.OnListSelectionChanged();
  JxPumpMessages();
  {
    // The inner block gives the rows their own text back before DestroyWindow, while the items
    // still exist.
    const ShownFileRows rows(view);
    JxPumpMessages();
    run.Grab(wizard.m_hWnd);
  }
  wizard.DestroyWindow();
}

void NothingShot(ShotFixture& f, ShotRun& run) {
  // An empty folder leaves the search nothing to offer. This way through the wizard needs no
  // scripted file dialog answer.
  const fs::path empty = jxtest::ScratchDir("cleaning-shots-empty");
  SetProgramFolder(kFolderExport, nullptr, (empty.string() + "/").c_str());
  ShotWizard wizard;
  Open(f, wizard);
  ::SendMessage(wizard.FindControl(5305)->GetSafeHwnd(), BM_CLICK, 0, 0);
  ::SendMessage(wizard.FindControl(kWizardNextId)->GetSafeHwnd(), BM_CLICK, 0, 0);
  ASSERT_TRUE(jxtest::PollUntil([&] { return wizard.GetActiveIndex() == kHDCPageNothing; }, [] { JxPumpMessages(); }));
  JxPumpMessages();
  run.Grab(wizard.m_hWnd);
  wizard.DestroyWindow();
}

class ShotSettings : public CHDCleaningExtendedSettingsDlg {
 public:
  using CHDCleaningExtendedSettingsDlg::CHDCleaningExtendedSettingsDlg;
  void PostNcDestroy() override {}
};

void AdvancedShot(ShotFixture& f, ShotRun& run) {
  // The dialog gets a pointer to these settings, so they are declared first and outlive it. The
  // paths are plain sample text, already in their shown form.
  HDCleaningSettings settings;
  settings.mode = kCleanSpecificFiles;
  settings.options = kHDCSearchSubfolders;
  settings.chosenFiles = {"/home/user/Movies/Summer holiday.LRF", "/home/user/Movies/Trip to the sea.LRF"};
  settings.searchFolders = {"/home/user/Movies/Export/", "/home/user/Videos/"};
  settings.defaultFolders = {"/home/user/Movies/Export/"};
  ShotSettings dialog(&settings, &f.owner);
  ASSERT_TRUE(dialog.Create(5326, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

class ShotDetails : public CHDCleaningDetailsDlg {
 public:
  using CHDCleaningDetailsDlg::CHDCleaningDetailsDlg;
  void PostNcDestroy() override {}
};

void DetailsShot(ShotFixture& f, ShotRun& run) {
  // The text is written out here rather than collected from a file list, so changed comments in
  // the wizard do not reach this picture. Each entry is a path line followed by its comment, with
  // a blank line between entries.
  ShotDetails dialog(
      "/home/user/Movies/Export/shared.avi\r\nThe following disc projects, or movies are dependent on this file:\r\n"
      " \tKept.LRF\r\n\r\n/home/user/Movies/Export/clip.PRV\r\nThis file is not located within a KORVA program "
      "directory. You might want to use the file in another program.\r\n",
      &f.owner);
  ASSERT_TRUE(dialog.Create(5343, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

std::vector<Shot> CleaningWizardShotTable() {
  return {
      {"cleaning-wizard-choose", "Clean-Up Wizard, page 1: delete specific files or search for superfluous ones, Advanced...",
       ChooseShot},
      {"cleaning-wizard-search", "Clean-Up Wizard, page 2: the search running with its phase, progress and the file worked on, Stop",
       SearchShot},
      {"cleaning-wizard-files", "Clean-Up Wizard, page 3: the files offered with checks and sizes, a file a kept movie needs "
                                "drawn apart with its comment, the summary, Refresh, Details..., Delete",
       FilesShot},
      {"cleaning-wizard-nothing", "Clean-Up Wizard, page 4: no unnecessary files were found", NothingShot},
      {"cleaning-wizard-advanced", "Clean-Up Wizard, Advanced Settings: the files to delete, the folders to search, "
                                   "Search subfolders, Standard",
       AdvancedShot},
      {"cleaning-wizard-details", "Clean-Up Wizard, All Tips: every comment of the file list", DetailsShot},
  };
}

// Takes the table function itself, not its result, so the list is built only when that function is
// called.
const ShotGroup kCleaningWizardShots("81-cleaning-wizard", CleaningWizardShotTable);

}  // namespace
}  // namespace shots
