// Shots of the settings dialogs: the new disc project question, the disc
// project settings and the three pages of the program settings.
#include "Shots.h"

#include <cstring>
#include <string>

#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/SettingsStore.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DShow.h"
#include "platform/mfc/Wnd.h"
#include "settings/dialogs/ProgramSettingsDialog.h"
#include "settings/dialogs/Promotions.h"
#include "settings/disc/ProjectPropertiesDlg.h"
#include "settings/newdisc/NewDiscProjectDialog.h"
#include "settings/outside/DraVikStartDlg.h"

namespace shots {
namespace {

// Photographs the settings dialogs: each is created modeless over the fixture's owner, shown,
// given its waiting messages, grabbed and then destroyed by the shot. Small subclasses empty the
// last clean-up step of the dialogs, so that the objects can be locals. The disc project settings
// shot puts the movie's resolution back, and the program settings shot the settings records and
// folders, because later shots use the same ones.
class NewDiscShotDialog : public CNewProjDefSetDlg {
 public:
  using CNewProjDefSetDlg::CNewProjDefSetDlg;
  // A modeless dialog commonly deletes itself here once its window is gone. This object is a local
  // of the shot, so the override has to stay empty.
  void PostNcDestroy() override {}
};

void NewDiscProjectShot(ShotFixture& f, ShotRun& run) {
  std::strcpy(SampleBase->sb_DefaultProjektName, "Summer holiday");
  ProgramSettings.DefaultSlideLength = 6;
  // Declared ahead of the dialog that is given its address, so it still exists while the dialog is
  // destroyed.
  char result[260] = {};
  NewDiscShotDialog dialog(result, &f.owner);
  ASSERT_TRUE(dialog.Create(CNewProjDefSetDlg::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  // Painting is still waiting as messages after ShowWindow; handling them first lets the dialog
  // draw itself before the grab.
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

class DiscSettingsShotDialog : public ProjectPropertiesDlg {
 public:
  using ProjectPropertiesDlg::ProjectPropertiesDlg;
  void PostNcDestroy() override {}
};

void DiscProjectSettingsShot(ShotFixture& f, ShotRun& run) {
  // An open movie in full HD, whose modifications the page can reset.
  const int32_t res[2] = {f.movie->pi_Res[0], f.movie->pi_Res[1]};
  f.movie->pi_Res[0] = 1920;
  f.movie->pi_Res[1] = 1080;
  DiscSettingsShotDialog dialog(&f.owner, "Summer holiday", "/home/user/Movies/", 0);
  // Set before Create, so that the value is there when the controls are first filled.
  dialog.m_properties.m_bUse16To9 = 1;
  ASSERT_TRUE(dialog.Create(ProjectPropertiesDlg::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  // Stays null when no control has the ID; the check below then fails without asking about a null
  // window.
  HWND reset = nullptr;
  ::EnumChildWindows(
      dialog.m_hWnd,
      [](HWND child, LPARAM found) -> BOOL {
        // The enumeration also reaches children of children, so the control is found even on a
        // page inside the dialog. TRUE goes on to the next window, FALSE stops with the handle
        // stored.
        if (::GetDlgCtrlID(child) != 7319) return TRUE;
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&reset));
  // An expectation and not an assertion: a failure is reported, but the grab and the restoring
  // below still run.
  EXPECT_TRUE(reset && ::IsWindowEnabled(reset));
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
  f.movie->pi_Res[0] = res[0];
  f.movie->pi_Res[1] = res[1];
}

class SettingsShotDialog : public CNewSystemPropertyDialog {
 public:
  using CNewSystemPropertyDialog::CNewSystemPropertyDialog;
  void PostNcDestroy() override {}
};

// The selector picks the page: the table passes 0 for Play, 0x01000000 for Directory and
// 0x02000000 for Options.
void ProgramSettingsShot(ShotFixture& f, ShotRun& run, uint32_t selector) {
  // The output modes of the VCR output are the renderers the program's start
  // registers.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  JxRegisterGraphKitClasses();
  JxRegisterVideoRendererClasses();
  JxRegisterVideoModeFilterClasses();
  // The pages as a new installation shows them: the flag words as the
  // settings store reads them at a start, the video standard the country's.
  // The shots after these keep the records as they were.
  // The folders are those a first start makes and uses (the recordings,
  // TV recordings and temporary folders among them).
  const InitialProgramSettings initial = InitialSettings;
  const ProgramSettingsRecord settings = ProgramSettings;
  char folders[kFolderExport][MAX_PATH] = {};
  // Row kind - 1 holds the folder of that kind, so the last kind, kFolderExport, lands in the last
  // of the kFolderExport rows.
  for (int kind = kFolderMovie; kind <= kFolderExport; ++kind)
    GetProgramFolder(kind, nullptr, folders[kind - 1], MAX_PATH, 0);
  {
    // The store is the program's profile for this block only. The previous profile has to be back
    // before the store goes out of scope, or the program would keep a pointer to a dead object.
    CProgramSettingsStore store;
    CProgramProfile* before = SetProgramProfile(&store);
    LOGFONT font{};
    store.ReadSettings("Font", &font);
    SetProgramProfile(before);
  }
  SettingsShotDialog dialog(MakeProgramSettingsDescription(selector), &ProgramSettings, f.movie, &f.owner);
  ASSERT_TRUE(dialog.Create(CNewSystemPropertyDialog::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
  // Put back after the dialog is gone, so that anything it wrote while open or closing is undone
  // too.
  InitialSettings = initial;
  ProgramSettings = settings;
  for (int kind = kFolderMovie; kind <= kFolderExport; ++kind) SetProgramFolder(kind, nullptr, folders[kind - 1]);
  // Every successful CoInitializeEx, S_FALSE included, needs its own CoUninitialize. If the thread
  // already has the other threading model the call fails and there is nothing to balance.
  if (SUCCEEDED(com)) CoUninitialize();
}

template <typename Dialog>
class ModelessShot : public Dialog {
 public:
  // The parent is null here because the owner is given to Create instead.
  ModelessShot() : Dialog(nullptr) {}
  void PostNcDestroy() override {}
};

// No argument names the dialog type, so callers write it out. The type needs an IDD and a
// constructor that takes a null parent.
template <typename Dialog>
void PromotionShot(ShotFixture& f, ShotRun& run) {
  ModelessShot<Dialog> dialog;
  ASSERT_TRUE(dialog.Create(Dialog::IDD, &f.owner));
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.m_hWnd);
  dialog.DestroyWindow();
}

std::vector<Shot> SettingsShotTable() {
  // The lambdas fit functions with a template argument or a page selector to the two arguments a
  // shot is called with.
  return {
      {"photo-program-offer", "The photo program offer: start it, or more information and the free download",
       [](ShotFixture& f, ShotRun& run) { PromotionShot<CDraVikUpdateDlg>(f, run); }},
      {"photo-editor-start", "Edit creatively: the task the photo editor starts with, no preselection ticked",
       [](ShotFixture& f, ShotRun& run) { PromotionShot<CDraVikStartDlg>(f, run); }},
      {"online-promotion", "After a successful burn: the online album and the online print service",
       [](ShotFixture& f, ShotRun& run) { PromotionShot<CORNETpromotionDlg>(f, run); }},
      {"settings-play", "Settings, Play: the audio driver and buffer, video playback, hardware acceleration, the VCR output",
       [](ShotFixture& f, ShotRun& run) { ProgramSettingsShot(f, run, 0); }},
      {"settings-directory", "Settings, Directory: the program's six folders with their browse buttons",
       [](ShotFixture& f, ShotRun& run) { ProgramSettingsShot(f, run, 0x01000000); }},
      {"settings-options", "Settings, Options: video standard, DV decoder, editing boxes and outside editors",
       [](ShotFixture& f, ShotRun& run) { ProgramSettingsShot(f, run, 0x02000000); }},
      {"new-disc-project", "New disc project settings: name, photo display time, 16:9 and the disc type",
       [](ShotFixture& f, ShotRun& run) { NewDiscProjectShot(f, run); }},
      {"disc-project-settings",
       "Disc project settings: the disc project's name, 16:9, resetting the modifications of an open HD movie",
       [](ShotFixture& f, ShotRun& run) { DiscProjectSettingsShot(f, run); }},
  };
}

const ShotGroup kSettingsShots("79-settings-dialogs", SettingsShotTable);

}  // namespace
}  // namespace shots
