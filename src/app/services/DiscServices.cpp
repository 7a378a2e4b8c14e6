#include "app/services/DiscServices.h"
#include "app/services/DiscProgressWindow.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/application/AppHooks.h"
#include "app/document/MovieSplit.h"
#include "app/document/commands/FeatureForwards.h"
#include "app/frame/WorkScreens.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/commands/DiscFillLevel.h"
#include "app/ipc/AppSync.h"
#include "app/progress/ShutDownComputer.h"
#include "arranger/view/MovieLoading.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "core/files/CopyNames.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/UsageStatistics.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "gui/layout/BexFileDialog.h"
#include "disc/cdrburn/BurnContent.h"
#include "disc/cdrburn/Burner.h"
#include "disc/cdrburn/BurnerPeerServices.h"
#include "disc/cdrburn/DiscBurn.h"
#include "disc/chaptermarkergenerator/ChapterMarkerGenerator.h"
#include "disc/chaptermarkergenerator/ChapterMarkerGeneratorDlg.h"
#include "disc/chaptermarkergenerator/CursorName.h"
#include "disc/discmaker/DiscChapters.h"
#include "disc/discmaker/DiscConversion.h"
#include "disc/discmaker/DiscExporter.h"
#include "disc/discmaker/DiscHostServices.h"
#include "disc/discmaker/DiscMakerState.h"
#include "disc/discmaker/DiscMonitor.h"
#include "disc/discmaker/DiscMakerEdit.h"
#include "disc/discmaker/DiscProjekt.h"
#include "disc/discmaker/MultiDisc.h"
#include "disc/discmaker/OnDiscBackup.h"
#include "model/insert/InsertServices.h"
#include "monitor/services/MonitorLaunchServices.h"
#include "online/contentlib/TWDBDialog.h"
#include "platform/mfc/WinApp.h"
#include "project/load/MarkerChunks.h"
#include "settings/outside/OutsidePrograms.h"
#include "video/engine/EngineServices.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"

namespace {

using namespace jx::disc;

constexpr int32_t kArea = static_cast<int32_t>(FeatureArea::Disc);
// The disc project commands of the File menu.
constexpr UINT kNewDiscProject = 33478, kLoadDiscProject = 33470, kLoadDiscProject2 = 34174,
               kSaveDiscProject = 33471, kSaveDiscProjectAs = 33479, kDeleteDiscProject = 33498;
// The fill level meter (argument: an int64 for the bytes used), the media
// type commands and the message that loads a disc project file by path.
constexpr UINT kFillLevel = 33126, kFirstMediaType = 34603, kLastMediaType = 34613, kLoadDiscProjectFile = 1042;
// The main window's "Load movie", which comes here on the burn screen.
constexpr UINT kLoadMovie = 33115;
// The burn commands: the burner started, the disc image burned again, a disc
// copied, the program backed up, the disc shrunk (no shrinker here), and the
// disc project authored and written as an image (argument: the image's path,
// or none for the temporary folder's).
constexpr UINT kStartBurner = 33390, kBurnImageAgain = 34286, kCopyDisc = 34179, kBackupProgram = 33551,
               kShrinkDisc = 34180, kBurnDiscImage = 34288, kBackupMovie = 33404, kBackupDiscProject = 34287;

bool IsBurnCommand(UINT id) {
  switch (id) {
    case kStartBurner:
    case kBurnImageAgain:
    case kCopyDisc:
    case kBackupProgram:
    case kShrinkDisc:
    case kBurnDiscImage:
    case kBackupMovie:
    case kBackupDiscProject: return true;
    default: return false;
  }
}

bool CanRunBurnCommand(UINT id) {
  if (id == kShrinkDisc) return CanShrinkDisc();
  if (!GetBurnerProgramPath()) return false;
  return (id != kBurnDiscImage && id != kBackupDiscProject) || GetDiscProjekt() != nullptr;
}

std::vector<ProjektInfo*> OpenMovies();

bool RunBurnCommand(UINT id, ProjektInfo* projekt, intptr_t argument) {
  if (!CanRunBurnCommand(id)) return false;
  switch (id) {
    case kStartBurner: return StartBurnerProgram();
    case kBurnImageAgain: return BurnDiscImageAgain();
    case kCopyDisc: return CopyDisc();
    case kBackupProgram: return BackupProgramToDisc();
    case kBurnDiscImage: return BurnDiscProjektToImage(reinterpret_cast<const char*>(argument));
    case kBackupMovie: return BackupMovieToDisc(projekt);
    case kBackupDiscProject: return BackupDiscProjectToDisc(OpenMovies());
    default: return ShrinkDisc();
  }
}

bool IsOwnCommand(UINT id) {
  switch (id) {
    case kNewDiscProject:
    case kLoadDiscProject:
    case kLoadDiscProject2:
    case kSaveDiscProject:
    case kSaveDiscProjectAs:
    case kDeleteDiscProject:
    case kFillLevel:
    case kLoadMovie:
    case kLoadDiscProjectFile: return true;
    default: return id >= kFirstMediaType && id <= kLastMediaType;
  }
}

FeatureCommandServices& Before() {
  static FeatureCommandServices before;
  return before;
}

// The disc project's own commands while there is a disc project (the disc
// maker has started); everything else goes on to the provider before.
bool IsOwn(UINT id) { return IsOwnCommand(id) && GetDiscProjekt() != nullptr; }

// Chapter markers: the dialog shows the "User" preset, and after OK the
// generator runs with the values chosen, which become the preset.
constexpr UINT kChapterMarkers = 33513;

bool RunChapterMarkers(ProjektInfo* movie) {
  if (!movie) return false;
  ChapterMarkerSettings settings;
  InitChapterMarkerSettings(&settings, kChapterMarkerUser);
  if (ShowChapterMarkerDialog(movie, &settings, kChapterMarkerUser) != S_OK) return false;
  SetChapterMarkerPreset(kChapterMarkerUser, settings);
  const bool done = GenerateChapterMarkers(movie, settings, kChapterMarkerUser) == 0;
  views::RedrawProjektViews(movie, 1);
  return done;
}

// The disc's main menu: a picture with a button per title (argument: the
// picture's path; without one the file dialog asks, an empty path removes
// the menu).
constexpr UINT kDiscMenuPicture = 34294;

bool RunDiscMenuPicture(intptr_t argument) {
  ProjektInfo* disc = GetDiscProjekt();
  auto setMenu = DiscExport<SetDiscMenuFn>("SetDiscMenu");
  if (!disc || !setMenu) return false;
  std::string picture;
  if (argument) {
    picture = reinterpret_cast<const char*>(argument);
  } else {
    char chosen[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    if (ShowFileDialog(chosen, 7447, folder, nullptr, 7448, kFileDialogForceOpen) != 1) return false;
    picture = chosen;
  }
  if (setMenu(GetDiscHandle(disc), picture.c_str()) != 0) return false;
  IncDiscEditCount(disc);
  SetProjektChangeCount(disc, 1);
  return true;
}

// What the menu lies over or plays (argument: the file's path; without one
// the file dialog asks, an empty path takes both away): a video file becomes
// the background, a sound file the menu's sound, each keeping the other. It
// needs a menu picture to lie under.
constexpr UINT kDiscMenuBackground = 34295;
constexpr UINT kMenuBackgroundTitle = 7449, kMenuBackgroundFilter = 7450, kMenuBackgroundRefused = 7451;

bool HasDiscMenuPicture() {
  ProjektInfo* disc = GetDiscProjekt();
  auto getMenu = DiscExport<GetDiscMenuFn>("GetDiscMenu");
  char picture[MAX_PATH] = {};
  return disc && getMenu && DiscExport<SetDiscMenuMediaFn>("SetDiscMenuMedia") &&
         getMenu(GetDiscHandle(disc), 0, picture, sizeof picture) == 0 && picture[0];
}

bool RunDiscMenuBackground(intptr_t argument) {
  if (!HasDiscMenuPicture()) return false;
  ProjektInfo* disc = GetDiscProjekt();
  const jx::discmaker::DiscHandle handle = GetDiscHandle(disc);
  std::string chosen;
  if (argument) {
    chosen = reinterpret_cast<const char*>(argument);
  } else {
    char path[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    if (ShowFileDialog(path, kMenuBackgroundTitle, folder, nullptr, kMenuBackgroundFilter, kFileDialogForceOpen) != 1)
      return false;
    chosen = path;
  }
  char background[MAX_PATH] = {}, sound[MAX_PATH] = {};
  auto getMenu = DiscExport<GetDiscMenuFn>("GetDiscMenu");
  getMenu(handle, 1, background, sizeof background);
  getMenu(handle, 2, sound, sizeof sound);
  std::string newBackground = background, newSound = sound;
  if (chosen.empty()) {
    newBackground.clear();
    newSound.clear();
  } else {
    jx::discmaker::VideoFileAnswer video{};
    video.cbSize = sizeof video;
    jx::discmaker::AudioInfoAnswer audio{};
    audio.cbSize = sizeof audio;
    if (CBGetVideofileInfo(chosen.c_str(), &video) == 0 && video.width > 0 && video.height > 0) {
      newBackground = chosen;
    } else if (CBGetAudiofileInfo(chosen.c_str(), &audio) == 0) {
      newSound = chosen;
    } else {
      char text[2 * MAX_PATH];
      std::snprintf(text, sizeof text, GetResStringOrDefault(kMenuBackgroundRefused, "%s"), chosen.c_str());
      ShowMessage(text);
      return false;
    }
  }
  if (DiscExport<SetDiscMenuMediaFn>("SetDiscMenuMedia")(handle, newBackground.c_str(), newSound.c_str()) != 0)
    return false;
  IncDiscEditCount(disc);
  SetProjektChangeCount(disc, 1);
  return true;
}

bool CanRun(UINT id, ProjektInfo* projekt) {
  if (id == kDiscMenuPicture) return GetDiscProjekt() != nullptr && DiscExport<SetDiscMenuFn>("SetDiscMenu") != nullptr;
  if (id == kDiscMenuBackground) return HasDiscMenuPicture();
  if (id == kChapterMarkers) return projekt != nullptr;
  if (IsBurnCommand(id)) return CanRunBurnCommand(id);
  if (IsOwn(id)) return true;
  return Before().canRun[kArea] && Before().canRun[kArea](id, projekt);
}

// The library's split over several discs reaches the main window as this
// message (argument: the content format code in the high word, one disc's
// capacity in MiB in the low one).
constexpr UINT kSplitDiscMessage = 1041;
// Its backup of the disc project for editing from the disc (argument: the
// backup folder's path).
constexpr UINT kOnDiscBackupMessage = 1043;

ProjektInfo* CutForDisc(ProjektInfo* movie, int32_t from, int32_t to) {
  return CopyRangeToNewMovie(movie, from, to, false);
}

bool Run(UINT id, ProjektInfo* projekt, intptr_t argument) {
  if (id == kSplitDiscMessage) {
    const auto word = static_cast<uint64_t>(argument);
    return SplitDiscProjektForMultiDisc(static_cast<int32_t>(word >> 32), static_cast<int32_t>(word & 0xFFFFFFFFu),
                                        &CutForDisc) > 0;
  }
  if (id == kOnDiscBackupMessage) return argument && MakeOnDiscEditingBackup(reinterpret_cast<const char*>(argument), 0);
  if (id == kDiscMenuPicture) return RunDiscMenuPicture(argument);
  if (id == kDiscMenuBackground) return RunDiscMenuBackground(argument);
  if (id == kChapterMarkers) return RunChapterMarkers(projekt);
  if (IsBurnCommand(id)) return RunBurnCommand(id, projekt, argument);
  if (!IsOwn(id)) return Before().run[kArea] && Before().run[kArea](id, projekt, argument);
  ProjektInfo* disc = GetDiscProjekt();
  switch (id) {
    case kNewDiscProject: return NewDiscProjekt(false, nullptr, nullptr) != nullptr;
    case kLoadDiscProject:
    case kLoadDiscProject2: return LoadDiscProjekt(true, nullptr, 0, nullptr, nullptr) != nullptr;
    case kSaveDiscProject: return SaveDiscProjekt(disc, false, nullptr) == 1;
    case kSaveDiscProjectAs: return SaveDiscProjekt(disc, true, nullptr) == 1;
    case kDeleteDiscProject: return DeleteDiscProjektFile(nullptr) != 0;
    case kLoadMovie: return LoadMovieInDiscMode(0) != nullptr;
    case kLoadDiscProjectFile:
      return argument && LoadDiscProjekt(false, reinterpret_cast<const char*>(argument), 0, nullptr, nullptr);
    case kFillLevel: {
      int64_t used = 0;
      if (!GetUsedDiscSize(&used)) return false;
      if (argument) *reinterpret_cast<int64_t*>(argument) = used;
      return true;
    }
    default: {
      // A media type: the frame's string id of the type is the disc type's command.
      const int32_t command = ::DiscTypeOfCommand(id);
      return command && SelectDiscTypeByCommand(static_cast<uint32_t>(command));
    }
  }
}

bool IsChecked(UINT id, ProjektInfo* projekt) {
  if (IsOwn(id) && id >= kFirstMediaType && id <= kLastMediaType)
    return static_cast<uint32_t>(::DiscTypeOfCommand(id)) == GetCurrentDiscTypeCommand();
  return Before().isChecked[kArea] && Before().isChecked[kArea](id, projekt);
}

// The movies open in views of their own.
std::vector<ProjektInfo*> OpenMovies() {
  std::vector<ProjektInfo*> movies;
  if (!SampleBase) return movies;
  for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node)) {
    auto* movie = reinterpret_cast<ProjektInfo*>(node);
    if (IsProjektOpenInView(movie)) movies.push_back(movie);
  }
  return movies;
}


// The program's end takes the disc project with the library: a program
// started again in this process makes its first disc afresh, and nothing
// after the end (a shut-down's saving among them) finds a disc of the last run.
intptr_t ForgetTheDiscProject() {
  DiscMakerState& s = DiscState();
  s.projekt = ProjektInfo{};
  s.projektSet = false;
  s.handle = 0;
  s.editCount = 0;
  s.discProjektChanged = false;
  s.restored.clear();
  s.estimates.clear();
  s.pass = UsedSizePass{};
  return 1;
}

}  // namespace

void InstallDiscServices() {
  SetAppHook("InitBurning", [](intptr_t) -> intptr_t { return InitDiscMaker(shell::GetActiveProjekt()) ? 1 : 0; });
  SetAppHook("ExitDiscMaker", [](intptr_t) -> intptr_t { return ExitDiscMaker(); });
  SetAppHook("FreeDiscMakerLibrary", [](intptr_t) -> intptr_t { return UnloadDiscMakerLibrary(); });
  SetAppHook("ForgetDiscProject", [](intptr_t) -> intptr_t { return ForgetTheDiscProject(); });
  SetAppHook("GetDiscMakerWorkState", [](intptr_t) -> intptr_t { return IsDiscMakerBusy() ? 1 : 0; });
  SetAppHook("LoadDiscProjectFile", [](intptr_t path) -> intptr_t {
    return path && LoadDiscProjekt(false, reinterpret_cast<const char*>(path), 0, nullptr, nullptr) ? 1 : 0;
  });
  SetAppHook("OpenDiscProjectFile", [](intptr_t) -> intptr_t {
    return LoadDiscProjekt(true, nullptr, 0, nullptr, nullptr) ? 1 : 0;
  });

  RegisterChapterDataKind();
  DiscHostServiceSlot().Update([](DiscHostServices& host) {
    host.chooseFromMediaPool = [](void* request) {
      return ChooseFromMediaPool(AfxGetMainWnd(), 1, static_cast<MediaPoolRequest*>(request));
    };
    host.installedPhotoEditorVersion = &GetInstalledDraVikVersion;
    host.loadMovieInteractive = [](uint32_t flags) { return LoadProjektInteractive(flags, nullptr); };
    host.ignoreDeviceChanges = [] {
      if (CMainFrame* frame = GetMainFrame()) frame->SuspendDeviceEvents();
    };
    host.resumeDeviceChanges = [] {
      if (CMainFrame* frame = GetMainFrame()) frame->ResumeDeviceEvents();
    };
  });
  InstallDiscProgressWindow();
  MarkerChunkServiceSlot().Update([](MarkerChunkServices& chunks) {
    chunks.saveMarkerChunks = &WriteMarkerChapterChunk;
    chunks.loadMarkerChunk = &ReadMarkerChapterChunk;
  });
  ShellServiceSlot().Update([](ShellServices& s) { s.askMarkerName = &AskCursorName; });

  // The burner's temporary folders of an earlier run go at start-up, the
  // run's own at exit; a running burner that answers takes the next job.
  SetAppHook("LoadTempFileList", [](intptr_t) -> intptr_t {
    LoadTempFolderLog();
    return 1;
  });
  SetAppHook("DeleteTempFiles", [](intptr_t) -> intptr_t {
    ForgetImageBurnWatch();
    CleanTempFolders();
    return 1;
  });
  SetAppHook("SetBurnerPresent", [](intptr_t) -> intptr_t {
    SetBurnPeerReadyFlag();
    return 1;
  });
  BurnerPeerServiceSlot().Update([](BurnerPeerServices& peers) {
    peers.syncPeerCount = [] { return GetAppSync() ? static_cast<int>(GetAppSync()->PeerCount()) : 0; };
    peers.pollSyncPeers = [] {
      if (GetAppSync() && GetAppSync()->QueryPeers() == kSyncBurnerPresent) SetBurnPeerReadyFlag();
    };
    peers.sendTextToSyncPeers = [](const char* text) {
      if (GetAppSync() && text) GetAppSync()->SendBurnerText(text);
    };
    peers.focusFirstSyncPeer = [] {
      if (GetAppSync()) GetAppSync()->FocusFirstPeer();
    };
  });

  // Space stops playback unless the burn screen's layout is shown.
  PlaybackPeerServiceSlot().Update(
      [](PlaybackPeerServices& peers) { peers.isDiscMakerLayoutVisible = [] { return IsDiscMakerLayoutShown(); }; });

  // While the library's preview plays, the engine draws into its rectangle.
  VideoOutputServiceSlot().Update([](VideoOutputServices& output) {
    output.discMakerPreview = [](VideoOutputTarget* target) {
      RECT rect{};
      HWND window = nullptr;
      CGraphicBuffers* buffers = nullptr;
      if (!target || !DiscMakerPreviewTarget(&rect, &window, &buffers)) return false;
      target->window = window;
      target->rect = rect;
      target->buffers = buffers;
      return true;
    };
  });

  // The monitor's disc copy button hands the copy to the burner.
  MonitorLaunchServiceSlot().Update([](MonitorLaunchServices& launch) {
    launch.startDiscCopy = [] { return GetBurnerProgramPath() != nullptr && CopyDisc(); };
  });

  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    // Whatever the area held when these are installed (again) goes on behind them.
    if (features.run[kArea] != Run) Before() = features;
    features.canRun[kArea] = CanRun;
    features.run[kArea] = Run;
    features.isChecked[kArea] = IsChecked;
  });

  ShutDownServiceSlot().Update([](ShutDownServices& s) {
    s.discProjectExists = [] { return GetDiscProjekt() != nullptr; };
    s.discProjectHasFile = [] { return HasProjektFile(GetDiscProjekt()); };
    s.discProjectChangeCount = [] { return static_cast<long>(GetProjektChangeCount(GetDiscProjekt())); };
    s.setDiscProjectFileName = [](const char* name) { SetDiscProjektFileName(GetDiscProjekt(), name); };
    s.setDiscProjectHasFile = [](bool has) { SetHasProjektFile(GetDiscProjekt(), has); };
    s.saveDiscProject = [] { return SaveDiscProjekt(GetDiscProjekt(), false, nullptr) == 1; };
  });

  CopyNameServiceSlot().Update([](CopyNameServices& names) {
    names.saveDiscProjekt = [] { return SaveDiscProjekt(GetDiscProjekt(), false, nullptr) == 1; };
    names.discProjektPath = []() -> const char* {
      static std::string path;
      ProjektInfo* disc = GetDiscProjekt();
      path = disc && HasProjektFile(disc) ? GetDiscProjektPath(disc) : std::string();
      return path.empty() ? nullptr : path.c_str();
    };
  });

  MovieLoadServiceSlot().Update([](MovieLoadServices& load) { load.askAddSecondMovieToDisc = jx::disc::AskAddSecondMovieToDisc; });

  // The burn screen opens the disc maker's layout.
  DiscMakerBridge bridge = GetDiscMakerBridge();
  bridge.show = [](ProjektInfo*) { return ShowDiscMakerWindow(false) == 1; };
  bridge.hide = [] { HideDiscMakerEditWindow(false); };
  bridge.showLayout = [](ProjektInfo*, DWORD flags) { return ShowDiscMakerLayout(false, flags, 0); };
  bridge.layoutVisible = [] { return IsDiscMakerLayoutVisible(); };
  bridge.moved = [] { NotifyDiscMakerWindowMoved(); };
  bridge.movieClosing = [](ProjektInfo* movie) { RemoveMovieFromVideoDisc(movie); };
  SetDiscMakerBridge(bridge);

  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.updateMovieInDiscProjekt = UpdateMovieInDiscProjekt;
    insert.updateDiscFillLevel = UpdateMainFrameDiscFillLevel;
  });
}
