// Shots of the video style wizard and its dialogs: the wizard over a movie
// of two clips after a preview run, the fine settings and the intro text.
#include "Shots.h"
#include "ShownFolders.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <memory>
#include <vector>

#include "../formats/support/FfmpegTool.h"
#include "app/services/InstallServices.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/MinList.h"
#include "core/settings/ProgramSettings.h"
#include "explorer/easy/ExplorerConfigEasyFotos.h"
#include "explorer/list/FileList.h"
#include "explorer/settings/ExplorerSettings.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/translation/SubPathTranslation.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "platform/win/Folders.h"
#include "model/insert/AddFile.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"
#include "wizards/stylerun/StyleRun.h"
#include "wizards/styles/StyleQueries.h"
#include "wizards/stylewizard/CVideoStyleWizard.h"
#include "platform/mfc/Wnd.h"
#include "wizards/styles/VideoStyles.h"
#include "wizards/stylewizard/CEffectTuningDlg.h"
#include "wizards/stylewizard/CIntroEditDlg.h"

namespace shots {
namespace {

// PostNcDestroy is the last call MFC makes to a window object, and the place where modeless
// dialogs usually delete themselves. The shot's dialog is a local variable, so the override does
// nothing.
class IntroShotDialog : public CIntroEditDlg {
 public:
  using CIntroEditDlg::CIntroEditDlg;
  void PostNcDestroy() override {}
};

void IntroTextShot(ShotFixture& f, ShotRun& run) {
  IntroShotDialog dialog(&f.owner);
  // The text is set before the window is created. An edit control needs \r\n to start a new line.
  dialog.m_strIntroText = "Our summer holiday\r\nat the sea, July 2026";
  // Create makes the dialog modeless and returns at once, so the shot can go on and grab it; a
  // modal call would return only after it closed.
  ASSERT_TRUE(dialog.Create(CIntroEditDlg::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

// Like the intro dialog, this one is a local variable and must not be deleted when its window
// goes.
class TuningShotDialog : public CEffectTuningDlg {
 public:
  using CEffectTuningDlg::CEffectTuningDlg;
  void PostNcDestroy() override {}
};

void TuningShot(ShotFixture& f, ShotRun& run) {
  VideoStyle style;
  // The record is cleared first and the list set up afterwards; the other way round the clearing
  // would wipe the list's head.
  std::memset(&style, 0, sizeof style);
  NewList(&style.vs_EntryList, &style.vs_EntryCount);
  const char* names[] = {"Old film look", "Zoom into the picture", "Soft crossfades", "Opening title",
                         "Closing credits"};
  // The vector owns the entries while the style's list only links the nodes inside them. Each
  // entry is allocated on its own, so it keeps its address when the vector grows and the links
  // stay valid.
  std::vector<std::unique_ptr<VideoStyleEntry>> entries;
  for (const char* name : names) {
    entries.push_back(std::make_unique<VideoStyleEntry>());
    VideoStyleEntry* e = entries.back().get();
    std::memset(e, 0, sizeof *e);
    std::snprintf(e->vse_Name, sizeof e->vse_Name, "%s", name);
    e->vse_MaxVal = 100;
    AddTail(&style.vs_EntryList, &e->vse_Node, &style.vs_EntryCount);
  }
  TuningShotDialog dialog(&f.owner);
  // The dialog borrows the style. Style and entries are declared before it and so outlive it.
  dialog.m_pStyle = &style;
  dialog.m_nIntensity = 60;
  ASSERT_TRUE(dialog.Create(CEffectTuningDlg::IDD, &f.owner));
  // Possible only after Create, when the list exists. Rows count from 0, so this clears the second
  // box.
  dialog.List().SetCheck(1, FALSE);
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

// A local variable too in the shot below, so it does not clean up after itself either.
class WizardShotDialog : public CVideoStyleWizard {
 public:
  using CVideoStyleWizard::CVideoStyleWizard;
  void PostNcDestroy() override {}
};

// Two styles (one with its preview animation), a movie of two clips, the
// wizard after "Apply style (preview)" with the animation a few frames on;
// with `shipped` the program folder's own styles, "Holiday" chosen.
void WizardShotOf(ShotFixture& f, ShotRun& run, bool shipped) {
  InstallServices();
  // The whole settings record is copied, since the folders below are changed in the program's
  // global settings; the copy goes back at the end.
  const ProgramSettingsRecord kept = ProgramSettings;
  if (shipped) {
    GetPathInProgramFolder(ProgramSettings.StyleDirectory, "VideoEffects/Styles/",
                           sizeof ProgramSettings.StyleDirectory);
    GetPathInProgramFolder(ProgramSettings.SlideDirectory, "Plugins/", sizeof ProgramSettings.SlideDirectory);
    GetPathInProgramFolder(ProgramSettings.TitleDirectory, "Titles/", sizeof ProgramSettings.TitleDirectory);
  } else {
    const std::string root = jxtest::ScratchDir("style-wizard-shot").string();
    // The folder ends with a slash, as the program folder's own paths above do.
    std::snprintf(ProgramSettings.StyleDirectory, MAX_PATH, "%s/Styles/", root.c_str());
    const std::string folder = root + "/Styles/holiday";
    std::filesystem::create_directories(folder);
    jxtest::WriteFileText(folder + "/style.ini",
                          "[Style]\nname=Holiday\n[Thumbavi]\nfile=preview.avi\n"
                          "[1]\nname=Soft crossfades\ntype=4\n[2]\nname=Old film look\ntype=5\n");
    // This style has no Thumbavi section, so only Holiday has a preview animation.
    std::filesystem::create_directories(root + "/Styles/party");
    jxtest::WriteFileText(root + "/Styles/party/style.ini", "[Style]\nname=Party\n[1]\nname=Flash\ntype=5\n");
    // 25 frames at 12.5 a second: 2 seconds, each frame standing for 80 ms.
    const std::string animation = readerfix::FfmpegFixture(
        "style-wizard-shot.avi",
        {"-f", "lavfi", "-i", "color=c=0x00FF00:s=160x120:r=12.5:d=2,drawbox=x=20:y=20:w=120:h=80:color=0x3070C0:t=fill",
         "-frames:v", "25", "-c:v", "rawvideo", "-pix_fmt", "bgr24"});
    ASSERT_FALSE(animation.empty());
    std::filesystem::copy_file(animation, folder + "/preview.avi", std::filesystem::copy_options::overwrite_existing);
  }
  ProjektInfo* movie = f.FreshMovie(5);
  int32_t at = 0;
  for (const char* source : {"mandelbrot=s=320x240:r=25", "smptebars=s=320x240:r=25"}) {
    // The file name takes the first letter of the source, giving style-wizard-m.avi and
    // style-wizard-s.avi. A further source needs another first letter, or it would share a file
    // name.
    const std::string clip = readerfix::FfmpegFixture(std::string("style-wizard-") + source[0] + ".avi",
                                                      {"-f", "lavfi", "-i", source, "-t", "4", "-c:v", "mpeg4", "-q:v", "3"});
    ASSERT_FALSE(clip.empty());
    PlayListEntry* object =
        AddFileToArrangement(clip.c_str(), clip.c_str(), 0, at, movie, 2, true, 0, 0x100000, -1);
    ASSERT_NE(nullptr, object);
    // The next clip starts where this one ends, so the two lie end to end.
    at = object->ple_EndZeit;
  }
  // The scan fills the list of styles from the folder, so it has to come before one is chosen by
  // name.
  ScanStyleFolders(movie, ProgramSettings.StyleDirectory, false);
  SelectVideoStyleByName("Holiday");
  // From here time moves only by JxAdvanceClock, which makes the animation stand at the same place
  // in each run.
  JxUseManualClock(true);
  {
    // The run is declared before the dialog that uses it and so is destroyed after it. The block
    // ends both before the styles are freed.
    CVideoStyleRun styleRun(movie);
    WizardShotDialog dialog(movie, &styleRun, &f.owner);
    ASSERT_TRUE(dialog.Create(CVideoStyleWizard::IDD, &f.owner));
    dialog.ShowWindow(SW_SHOW);
    JxPumpMessages();
    SendDlgItemMessage(dialog.GetSafeHwnd(), CVideoStyleWizard::kApplyStyle, BM_CLICK, 0, 0);
    JxPumpMessages();
    // Steps of 80 ms, one frame of the animation made above, with the messages handled in between
    // so that each step can take effect. With the 200 ms after the loop, 680 ms pass.
    for (int i = 0; i < 6; ++i) {
      JxAdvanceClock(80);
      JxPumpMessages();
    }
    JxAdvanceClock(200);
    JxPumpMessages();
    run.Grab(dialog.m_hWnd);
    // The run is stopped while the dialog it was started from still exists.
    styleRun.Cancel();
    dialog.DestroyWindow();
  }
  JxUseManualClock(false);
  FreeAllVideoStyles();
  ProgramSettings = kept;
}

void WizardShot(ShotFixture& f, ShotRun& run) { WizardShotOf(f, run, false); }
void ShippedStylesShot(ShotFixture& f, ShotRun& run) { WizardShotOf(f, run, true); }

// The explorer names the things below the program folder; the shot's styles
// lie in its scratch folder, which the picture shows as the installed
// program's styles folder, and are named there as below the program folder
// (a folder's name comes from the configuration).
struct StylesFolderConfig : ShownFoldersConfig<CExplorerConfigEasyFotos> {
  struct Names : CJXExplorerAbstractTranslationHandler {
    explicit Names(CJXExplorerConfig* configuration) : configuration(configuration) {}
    // Splits the path at its last slash and drops the extension: /a/Styles/holiday gives the
    // folder /a/Styles/ and the name holiday, and a file style.ini gives style. A path without a
    // slash returns false and leaves the display name as it was.
    bool Translate(const std::string& path, std::string* displayName) override {
      const size_t slash = path.rfind('/');
      if (slash == std::string::npos) return false;
      const std::string name = path.substr(slash + 1);
      return configuration->TranslateLocationName(std::string(), path.substr(0, slash + 1),
                                                  name.substr(0, name.rfind('.')), path, displayName);
    }
    // Points back to the configuration on which the handler is set; it is not owned here.
    CJXExplorerConfig* configuration;
  };
  StylesFolderConfig() { SetTranslationHandler(new Names(this)); }
};

// The main screen's explorer on the styles folder: each style's folder shows
// its style's name; a folder without a style keeps its own.
void StylesFolderShot(ShotFixture& f, ShotRun& run) {
  const ProgramSettingsRecord kept = ProgramSettings;
  const std::filesystem::path styles = jxtest::ScratchDir("explorer-styles");
  const ShowFolderAs installed(styles, "/usr/share/jxstudio/VideoEffects/Styles");
  const struct {
    const char* folder;
    const char* name;
  } shown[] = {{"holiday", "Summer holiday"}, {"wedding", "Wedding day"}, {"oldfilm", "Old film"}};
  for (const auto& s : shown)
    jxtest::WriteFileText(styles / s.folder / "style.ini", std::string("[Style]\nname=") + s.name + "\n");
  // Has no style.ini and so is the folder that keeps its own name.
  std::filesystem::create_directories(styles / "Music");
  std::snprintf(ProgramSettings.StyleDirectory, MAX_PATH, "%s/", styles.c_str());
  // Update returns the services as they were before the change, which are put back at the end.
  const ExplorerLocationServices before = ExplorerLocationServiceSlot().Update(
      [](ExplorerLocationServices& s) { s.styleDisplayName = FindFolderStyleName; });
  Stage stage(&f.owner, 800, 420);
  // The explorer as a fresh program shows it, whatever the shots before left.
  InitExplorerSettings();
  {
    StylesFolderConfig config;
    // Keeps the shot's window and folder out of the stored explorer settings.
    config.SetSaveSettingsOnClose(false);
    ASSERT_TRUE(config.CreateMainWindow(&stage, 100, true));
    ::SetWindowPos(config.GetMainWindow()->GetSafeHwnd(), nullptr, 0, 0, 800, 420, SWP_NOZORDER);
    CJXExplorerJxtlcFileList* files = config.GetCurrentFileList();
    ASSERT_NE(files, nullptr);
    files->BrowseTo("fs::" + styles.string() + "/");
    JxPumpMessages();
    // Looked up by its real path, since the shown text is what the check below is about.
    CJX_JXTLCViewItem* holiday = files->FindItemByPath((styles / "holiday").string());
    ASSERT_NE(holiday, nullptr);
    EXPECT_EQ(std::string("Summer holiday"), holiday->GetText());
    run.Grab(stage.m_hWnd);
  }
  // The window is closed by now, and the settings are reset so that what this shot did doesn't
  // reach the next one.
  InitExplorerSettings();
  ExplorerLocationServiceSlot().Exchange(before);
  // Removed only after the explorer that showed the folder is gone.
  std::filesystem::remove_all(styles);
  ProgramSettings = kept;
}

std::vector<Shot> StyleWizardShotTable() {
  return {
      {"stylewizard", "Video style wizard: the style list with its preview animation, the music, sliders and options, "
                      "the preview after a run with its transport, Apply style (preview)",
       WizardShot},
      {"stylewizard-shipped-styles", "Video style wizard with the program's own styles: Holiday chosen with its "
                                     "preview animation, the movie after Apply style (preview) showing the style's "
                                     "opening picture",
       ShippedStylesShot},
      {"stylewizard-fine-settings", "Video style wizard, Fine settings: the style's effects with their check boxes, "
                                    "Select all, Unselect all and the effect intensity",
       TuningShot},
      {"stylewizard-intro-text", "Video style wizard, Edit intro text: the intro text, Delete text, Apply and Cancel",
       IntroTextShot},
      {"explorer-styles-folder", "Media explorer: the styles folder, each style's folder shown by its style's name",
       StylesFolderShot},
  };
}

const ShotGroup kStyleWizardShots("80-style-wizard", StyleWizardShotTable);

}  // namespace
}  // namespace shots
