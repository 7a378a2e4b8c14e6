#include "app/services/SettingsDialogServices.h"

#include "app/application/AppHooks.h"
#include "app/document/commands/FeatureForwards.h"
#include "app/frame/CMainFrame.h"
#include "core/settings/ProgramSettings.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "arranger/view/MovieLoading.h"
#include "capture/common/CaptureSettingsServices.h"
#include "disc/discmaker/DiscHostServices.h"
#include "disc/discmaker/DiscProjekt.h"
#include "export/vidx/UserInterfaceSinks.h"
#include "gui/legacy/menu/LegacyMenuServices.h"
#include "model/dialogs/ArrangementProperties.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "tv/recorder/RecorderSettingsServices.h"
#include "settings/cleaning/harddiskcleaning.h"
#include "settings/cpumeter/CpuUsageMeter.h"
#include "settings/dialogs/FolderChooser.h"
#include "settings/dialogs/KorvaPropertyDialog.h"
#include "settings/dialogs/Promotions.h"
#include "settings/dialogs/ProgramSettingsDialog.h"
#include "settings/disc/ProjectPropertiesDlg.h"
#include "settings/disc/SystemProperties.h"
#include "settings/newdisc/NewDiscProjectDialog.h"
#include "settings/outside/OutsidePrograms.h"

#include <cstring>
#include <string>
#include <thread>

namespace {

void RefreshDiscCaption() {
  CWnd* frame = AfxGetMainWnd();
  if (!frame || !frame->GetSafeHwnd()) return;
  const std::string path = jx::disc::GetDiscProjektPath(jx::disc::GetDiscProjekt());
  UpdateDiscProjectCaption(frame, path.c_str());
}

// A run without a display (the null presenter) has nobody to answer the
// question: it goes on as confirmed unchanged, as its requesters answer as
// Enter would.
bool QuestionCanBeShown() {
  JxPresenter* presenter = JxCurrentPresenter();
  return presenter && std::strcmp(presenter->Name(), "null") != 0 &&
         presenter->OwnsThread(std::this_thread::get_id());
}

// The program settings; after OK the main window shows the news as they say.
bool RunProgramSettings(ProjektInfo* movie, uint32_t selector) {
  if (!ShowProgramSettings(movie, selector)) return false;
  if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
    frame->ShowNewsFeed(!(ProgramSettings.NewsFeedSettings & 1));
  return true;
}

constexpr int32_t kSettingsArea = static_cast<int32_t>(FeatureArea::Settings);
// "File > Program settings..." opens on Directory, "Applies the settings for
// audio/video editing" on Options, 34290 on the first page.
constexpr UINT kProgramSettings = 32980, kEditingSettings = 33275, kSettingsFirstPage = 34290;
// "File > Cleaning Assistant...": the clean-up wizard.
constexpr UINT kCleaningWizard = 33499;
// The disc type "Mini HD-DVD" was chosen: the offer to make the disc project 16:9.
constexpr UINT kMiniHdDvdChosen = 34613;
// "Disc project settings..." and "Movie information": one dialog, on its
// disc project page or its movie information page.
constexpr UINT kDiscProjectSettings = 33310, kMovieInformation = 33087;

// The tutorial videos 1 to 4 (from the install CD) and the commercial videos
// 1 to 3 of the Help menu.
constexpr UINT kFirstTutorial = 33338, kLastTutorial = 33341, kFirstCommercial = 34202, kLastCommercial = 34204;
// The music and the photo organizer (also the recorder archive's media program button).
constexpr UINT kMusicOrganizer = 34633, kPhotoOrganizer = 34634;

bool IsMovie(const ProjektInfo* projekt) { return projekt && projekt->pi_Type == PROJEKT_MOVIE; }

// The area's other commands go to whoever filled it before.
using Chain = ChainedFeatureProvider<struct SettingsDialogCommands>;

bool CanRun(UINT id, ProjektInfo* movie) {
  if (id >= kFirstTutorial && id <= kLastTutorial) return GetTutorialVideoPath(nullptr, id - kFirstTutorial + 1);
  if (id >= kFirstCommercial && id <= kLastCommercial)
    return GetCommercialVideoPath(nullptr, id - kFirstCommercial + 1);
  if (id == kProgramSettings || id == kEditingSettings || id == kSettingsFirstPage || id == kCleaningWizard ||
      id == kMusicOrganizer || id == kPhotoOrganizer)
    return true;
  if (id == kDiscProjectSettings || id == kMovieInformation) return IsMovie(movie);
  return Chain::Pass(Chain::Before().canRun[kSettingsArea], id, movie);
}

bool Run(UINT id, ProjektInfo* movie, intptr_t argument) {
  if (id == kProgramSettings) return RunProgramSettings(movie, 0x01000000);
  if (id == kCleaningWizard) {
    OpenHardDiskCleaningWizard();
    return true;
  }
  if (id == kMiniHdDvdChosen) return AskMiniHdDvdAspect(1) == 1;
  if (id == kMusicOrganizer) return LaunchMusicOrganizer();
  if (id == kPhotoOrganizer) return LaunchPhotoOrganizer();
  if (id >= kFirstTutorial && id <= kLastTutorial) {
    PlayTutorialVideo(id - kFirstTutorial + 1);
    return true;
  }
  if (id >= kFirstCommercial && id <= kLastCommercial) {
    PlayCommercialVideo(id - kFirstCommercial + 1);
    return true;
  }
  if (id == kEditingSettings) return RunProgramSettings(movie, 0x02000000);
  if (id == kSettingsFirstPage) return RunProgramSettings(movie, 0x04000000);
  if (id == kDiscProjectSettings || id == kMovieInformation) {
    if (!IsMovie(movie)) return false;
    ShowDiscProjectSettings(movie, id == kDiscProjectSettings ? 0 : 1);
    return true;
  }
  return Chain::Pass(Chain::Before().run[kSettingsArea], id, movie, argument);
}

// No command of the area shows a check of its own.
bool IsChecked(UINT id, ProjektInfo* movie) {
  return Chain::Pass(Chain::Before().isChecked[kSettingsArea], id, movie);
}

// What capture asks of the settings: the processor load beside its figures
// (one meter for the program), the program's folder chooser and the global
// user interface that streams report their status to.
CCpuUsageMeter& ProgramCpuMeter() {
  static CCpuUsageMeter meter;
  return meter;
}

}  // namespace

void InstallSettingsDialogServices() {
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    if (features.run[kSettingsArea] != Run) Chain::Before() = features;
    features.canRun[kSettingsArea] = CanRun;
    features.run[kSettingsArea] = Run;
    features.isChecked[kSettingsArea] = IsChecked;
  });
  CaptureSettingsServiceSlot().Update([](CaptureSettingsServices& capture) {
    capture.cpuUsage = [] { return ProgramCpuMeter().GetCpuUsage(); };
    capture.systemTimesUsage = [](double* usage) { return ProgramCpuMeter().GetSystemTimesUsage(usage); };
    capture.chooseFolder = [](CWnd* parent, const char* title, char* folder) {
      return SelectDirectoryWithTitle(title, folder, parent, MAX_PATH) == 1;
    };
    capture.globalUserInterface = []() -> void* {
      return static_cast<IJXUserInterfaceCallback*>(GetGlobalUserInterface());
    };
  });
  RecorderSettingsServiceSlot().Update([](RecorderSettingsServices& s) { s.isFolderValidForSaving = IsFixedDrivePath; });
  MoviePropertiesServiceSlot().Update([](MoviePropertiesServices& services) {
    services.showProgramSettings = [](ProjektInfo* movie, uint32_t selector) { RunProgramSettings(movie, selector); };
  });
  // 1: a new disc project (the start-up then applies the default format);
  // 0: cancelled, or a saved disc project chosen, which is loaded here so
  // that the start-up asks for no other one.
  SetAppHook("ShowNewProjectDefaultsDialog", [](intptr_t) -> intptr_t {
    if (!QuestionCanBeShown()) return 1;
    NewDiscProjectRequest request;
    request.refreshDiscCaption = RefreshDiscCaption;
    const int result = ShowNewDiscProjectDialog(&request);
    if (result >= 0) return result;
    LoadChosenDiscProject(request.path, RefreshDiscCaption);
    return 0;
  });
  // A loaded movie of another aspect ratio than the disc project's is
  // adjusted or closed again, as the user chooses.
  MovieLoadServiceSlot().Update([](MovieLoadServices& load) {
    load.checkDiscAspect = [](ProjektInfo* movie) { return CheckLoadedMovieAspect(movie) == 1; };
  });
  // The Help menu offers the videos that are configured (a commercial one
  // only when its file is there).
  LegacyMenuServiceSlot().Update([](LegacyMenuServices& menus) {
    menus.tutorialVideoConfigured = [](int number) { return GetTutorialVideoPath(nullptr, number); };
    menus.commercialVideoAvailable = [](int number) { return GetCommercialVideoPath(nullptr, number); };
  });
  SetAppHook("ApplyDefaultVideoFormat", [](intptr_t) -> intptr_t {
    ApplyDefaultVideoFormat(shell::GetActiveProjekt());
    return 1;
  });
  // A disc burned to its end offers the online album and print services.
  DiscHostServiceSlot().Update([](DiscHostServices& host) {
    host.burnSucceeded = [] { ShowOnlineServicesPromotion(nullptr); };
  });
}
