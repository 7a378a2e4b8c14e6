// Commands of the main frame that belong to no single movie: new and loaded
// movies when no movie window takes them, help videos and the demo project,
// the maker's service links, the video monitor's size and display options,
// the recorder window's options and the explorer's file list commands.
#include <array>
#include <cstdio>
#include <filesystem>

#include "app/document/commands/CommandHelpers.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/WorkScreens.h"
#include "arranger/view/MovieLoading.h"
#include "app/frame/commands/FrameCommandHelpers.h"
#include "app/frame/commands/FrameFamilies.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "model/records/Lookups.h"
#include "model/records/VideoEngineServices.h"
#include "model/services/NewMovies.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/MonitorPresets.h"
#include "monitor/graphics/TimeDisplay.h"
#include "video/bitmaps/dib/GlyphText.h"
#include "records/Projekt.h"

using namespace framecmds;

namespace {

constexpr UINT kNewMovieCommand = 33114;

void OnNewMovie(CMainFrame&, UINT) {
  // The disc maker may ask to put the open movies away first (whichever id
  // asked for the new movie, it hears New movie's).
  if (features::Run(FeatureArea::Disc, kNewMovieCommand, nullptr, 0) && SampleBase) {
    for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ;) {
      MinNode* next = GetSucc(node);
      auto* p = reinterpret_cast<ProjektInfo*>(node);
      if (auto* window = static_cast<CWnd*>(p->pi_Frame); window && ::IsWindow(window->m_hWnd))
        window->SendMessage(WM_CLOSE, 0, 0);
      node = next;
    }
  }
  CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC);
}

void OnLoadMovie(CMainFrame& frame, UINT id) {
  if (PlaybackIsPlaying.load()) StopPlaybackAndSetCursor(GetActiveProjekt(), false);
  if (frame.GetSafeHwnd()) frame.SetFocus();
  // On the burn screen the disc maker takes the movie into its disc.
  if (frame.GetWorkMode() == kWorkModeBurn) {
    features::Run(FeatureArea::Disc, id, GetActiveProjekt());
    return;
  }
  LoadProjektInteractive(0, nullptr);
}

// The demo project named by the default skin's surface file.
constexpr DWORD kDefaultSkinSelector = 0x60009;

void OnDemoProject(CMainFrame&, UINT id) {
  char name[MAX_PATH] = {};
  ReadConfigFileStringToBuffer(name, MAX_PATH, kDefaultSkinSelector, "DEMO_PROJECTS", "DemoDefault", "");
  bool opened = false;
  if (name[0]) {
    char path[MAX_PATH] = {};
    GetPathInProgramFolder(path, name, MAX_PATH);
    std::error_code error;
    opened = std::filesystem::is_regular_file(path, error) &&
             features::Run(FeatureArea::Arranger, id, nullptr, reinterpret_cast<intptr_t>(path));
  }
  if (!opened) ShowMessageById(7022, RequesterBox::kOk);
}

// ---------------------------------------------------------------- service links

struct ServiceLink {
  UINT id;
  const char* key;      // null: nothing opens
  const char* counter;  // counted after opening; null: none
};
constexpr ServiceLink kServiceLinks[] = {
    {52001, "ServicesSecurity", nullptr},
    {52003, "URLMoviesDownloadPortal", "OpenOnlineMoviesPortal"},
    {52004, "URLShopDevicesBluetooth", nullptr},
    {52005, "URLShopDevicesInfrared", nullptr},
    {52006, "URLShopSoundPoolDVD", nullptr},
    {52007, "URLShopUpdateToParentProduct", nullptr},
    {52008, "CommunityLink", "OpenOnlineCommunity"},
    {52009, "BlogServiceLink", "OpenOnlineBlogService"},
    {52010, "WebsiteServiceLink", nullptr},
};

void OnServicesOverview(CMainFrame&, UINT id) {
  CountUse("RunOrnet");
  features::Run(FeatureArea::Online, id, GetActiveProjekt());
}

void OnServiceLinkRange(CMainFrame&, UINT id) {
  for (const ServiceLink& link : kServiceLinks)
    if (link.id == id && OpenConfiguredLink(link.key) && link.counter) CountUse(link.counter);
}

// A service entry shows enabled while the installation gives it an address
// that opens; the others of the range open nothing.
void UpdateServiceLinkRange(CMainFrame&, CCmdUI* ui) {
  bool opens = false;
  for (const ServiceLink& link : kServiceLinks)
    if (link.id == ui->m_nID) opens = HasConfiguredLink(link.key);
  ui->Enable(opens);
}

// ---------------------------------------------------------------- video monitor

// The size of the command in the monitor's preset table.
void OnMonitorSize(CMainFrame&, UINT id) {
  SIZE size{};
  if (GetVideoMonitor() && FindMonitorLayoutPreset(static_cast<int32_t>(id), &size))
    SetMonitorVideoSizeForProject(GetActiveProjekt(), size.cx, size.cy);
}

void UpdateMonitorSize(CMainFrame&, CCmdUI* ui) {
  SIZE size{};
  const bool preset = FindMonitorLayoutPreset(static_cast<int32_t>(ui->m_nID), &size);
  ui->Enable(GetVideoMonitor() != nullptr && preset);
  const RECT video = GetMonitorVideoRect(1);
  ui->SetCheck(preset && GetVideoMonitor() && video.right - video.left == size.cx && video.bottom - video.top == size.cy);
}

void OnFullscreenMonitor(CMainFrame&, UINT) {
  if (CGraphics* monitor = GetVideoMonitor()) monitor->SetMaximized(!IsVideoMonitorMaximized());
}

void UpdateFullscreenMonitor(CMainFrame&, CCmdUI* ui) {
  ui->Enable(GetVideoMonitor() != nullptr);
  ui->SetCheck(IsVideoMonitorMaximized());
}

void OnFitMonitorToMovie(CMainFrame&, UINT) {
  if (GetVideoMonitor()) ApplyMonitorVideoSize(GetActiveProjekt(), false);
}

void UpdateWithMonitor(CMainFrame&, CCmdUI* ui) { ui->Enable(GetVideoMonitor() != nullptr); }

// The resolution of the selected original needs a selected video or
// picture object; the monitor takes its size.
constexpr uint32_t kSourceVideo = 0x10;
constexpr uint32_t kSourcePicture = 0x2000;

void OnResolutionOfOriginal(CMainFrame&, UINT id) {
  PlayListEntry* object = GetFirstSelectedObjectOfActiveProjekt();
  if (!(ObjectKind(object) & (kSourceVideo | kSourcePicture))) {
    ShowMessageById(3964, RequesterBox::kOk);
    return;
  }
  features::Run(FeatureArea::Monitor, id, GetActiveProjekt(), reinterpret_cast<intptr_t>(object));
}

void RedrawActiveProjektMonitor() {
  if (ProjektInfo* p = GetActiveProjekt()) videoengine::RedrawFrameAtPlayCursor(p);
}

uint32_t TimeWindowBit(UINT id) { return id == 33312 ? 0x1 : id == 33313 ? 0x2 : 0x10; }

// A change of the time display goes into the settings, and into the
// program's INI at once, so that it holds also when the program ends
// without writing its settings.
void WriteTimeWindowKey(const char* key, uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%u", value);
  WriteProgramIniString("Colors", key, text);
}

void OnTimeWindowFlag(CMainFrame&, UINT id) {
  InitialSettings.timeWindowFlags ^= static_cast<int32_t>(TimeWindowBit(id));
  WriteTimeWindowKey("TimeWindowFlags", static_cast<uint32_t>(InitialSettings.timeWindowFlags));
  RedrawActiveProjektMonitor();
}

// The time display's text (33157) or background colour, from the colour
// dialog; its glyphs are made again in the new colours.
void OnTimeWindowColour(CMainFrame&, UINT id) {
  const bool text = id == 33157;
  const char* key = text ? "TimeWindowFont" : "TimeWindowBack";
  uint32_t colour = text ? static_cast<uint32_t>(InitialSettings.timeWindowFont) : ProgramSettings.TimeWindowBack;
  if (!cmds::ChooseColourWithDialog(&colour, true)) return;
  if (text)
    InitialSettings.timeWindowFont = static_cast<int32_t>(colour);
  else
    ProgramSettings.TimeWindowBack = colour;
  WriteTimeWindowKey(key, colour);
  InvalidateTimeGlyphs();
  FreeCachedBitmapBuffers();
  RedrawActiveProjektMonitor();
}

void UpdateTimeWindowFlag(CMainFrame&, CCmdUI* ui) {
  ui->SetCheck((InitialSettings.timeWindowFlags & 0x2) != 0);
}

constexpr int32_t kVidRecTopmost = 0x4;

void OnMonitorTopmost(CMainFrame&, UINT) {
  ProgramSettings.VidRecFlags ^= kVidRecTopmost;
  CGraphics* monitor = GetVideoMonitor();
  if (!monitor || !monitor->GetSafeHwnd()) return;
  const HWND after = (ProgramSettings.VidRecFlags & kVidRecTopmost) ? HWND_TOPMOST : HWND_NOTOPMOST;
  ::SetWindowPos(monitor->GetSafeHwnd(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void UpdateMonitorTopmost(CMainFrame&, CCmdUI* ui) {
  if (!GetVideoMonitor()) return;
  ui->SetCheck((ProgramSettings.VidRecFlags & kVidRecTopmost) != 0);
}

int32_t* MonitorSetting(UINT id) {
  switch (id) {
    case 34266: return &ProgramSettings.KeepAspRatioForVideoMonitor;
    case 34267: return &ProgramSettings.DDrawShowControlsForMaximized;
    case 34265: return &ProgramSettings.DDrawStretchForMaximized;
    default: return nullptr;
  }
}

// The monitor takes the new mode when it is there (with a recorder window
// the transport control switch belongs to the recorder).
void OnMonitorSetting(CMainFrame&, UINT id) {
  if (id == 34267 && features::Run(FeatureArea::Recorder, id, GetActiveProjekt())) return;
  int32_t* setting = MonitorSetting(id);
  *setting = *setting ? 0 : 1;
  features::Run(FeatureArea::Monitor, id, GetActiveProjekt(), *setting);
}

void UpdateMonitorSetting(CMainFrame&, CCmdUI* ui) {
  ui->Enable(TRUE);
  ui->SetCheck(*MonitorSetting(ui->m_nID) != 0);
}

// ---------------------------------------------------------------- explorer

struct ExplorerCommand {
  UINT id;
  int32_t index;
};
constexpr ExplorerCommand kExplorerCommands[] = {
    {33288, 0}, {33286, 1}, {33285, 2},  {33391, 3},  {33293, 4},  {33408, 5},  {33621, 6}, {33622, 7},
    {33415, 8}, {33421, 9}, {34523, 10}, {34524, 11}, {33623, 12}, {34974, 21}, {34975, 22},
};

void OnExplorerCommand(CMainFrame&, UINT id) {
  for (const ExplorerCommand& c : kExplorerCommands)
    if (c.id == id) features::Run(FeatureArea::Explorer, id, GetActiveProjekt(), c.index);
}

constexpr auto kMonitor = &Forward<FeatureArea::Monitor>;
constexpr auto kMonitorUpdate = &ForwardUpdate<FeatureArea::Monitor>;
constexpr auto kRecorder = &Forward<FeatureArea::Recorder>;
constexpr auto kRecorderUpdate = &ForwardUpdate<FeatureArea::Recorder>;
constexpr auto kSettings = &Forward<FeatureArea::Settings>;
constexpr auto kSettingsUpdate = &ForwardUpdate<FeatureArea::Settings>;
constexpr auto kExplorerUpdate = &ForwardUpdate<FeatureArea::Explorer>;
constexpr auto kOnlineUpdate = &ForwardUpdate<FeatureArea::Online>;

const FrameCommand kRows[] = {
    {33114, 33114, HelpGuard, OnNewMovie, ContinueRoutingUpdate},
    {57600, 57600, HelpGuard, OnNewMovie, ContinueRoutingUpdate},  // New movie's standard id (Ctrl+N)
    {33115, 33115, HelpGuard, OnLoadMovie, ContinueRoutingUpdate},
    {33499, 33499, nullptr, kSettings, kSettingsUpdate},
    {33338, 33342, nullptr, kSettings, kSettingsUpdate},
    {34202, 34204, nullptr, kSettings, kSettingsUpdate},
    {34633, 34634, nullptr, kSettings, kSettingsUpdate},
    {35156, 35156, nullptr, OnDemoProject, nullptr},
    {52000, 52000, nullptr, OnServicesOverview, kOnlineUpdate},
    {52001, 52039, nullptr, OnServiceLinkRange, UpdateServiceLinkRange},
    {34981, 34995, nullptr, OnMonitorSize, UpdateMonitorSize},
    {35001, 35002, nullptr, kRecorder, kRecorderUpdate},
    {33206, 33206, nullptr, OnResolutionOfOriginal, nullptr},
    {33207, 33208, nullptr, kMonitor, kMonitorUpdate},
    {33312, 33312, nullptr, OnTimeWindowFlag, nullptr},
    {33158, 33158, nullptr, OnTimeWindowFlag, nullptr},
    {33313, 33313, nullptr, OnTimeWindowFlag, UpdateTimeWindowFlag},
    {33156, 33157, nullptr, OnTimeWindowColour, nullptr},
    {34263, 34263, nullptr, OnFullscreenMonitor, UpdateFullscreenMonitor},
    {34517, 34517, nullptr, OnMonitorTopmost, UpdateMonitorTopmost},
    {34516, 34516, nullptr, kRecorder, kRecorderUpdate},
    {34265, 34267, nullptr, OnMonitorSetting, UpdateMonitorSetting},
    {34268, 34268, nullptr, kSettings, kSettingsUpdate},
    {34293, 34293, nullptr, OnFitMonitorToMovie, UpdateWithMonitor},
    {34418, 34418, nullptr, kRecorder, kRecorderUpdate},
    {33285, 33286, nullptr, OnExplorerCommand, kExplorerUpdate},
    {33288, 33288, nullptr, OnExplorerCommand, kExplorerUpdate},
    {33391, 33391, nullptr, OnExplorerCommand, kExplorerUpdate},
    {33293, 33293, nullptr, OnExplorerCommand, kExplorerUpdate},
    {33408, 33408, nullptr, OnExplorerCommand, kExplorerUpdate},
    {33621, 33623, nullptr, OnExplorerCommand, kExplorerUpdate},
    {33415, 33415, nullptr, OnExplorerCommand, kExplorerUpdate},
    {33421, 33421, nullptr, OnExplorerCommand, kExplorerUpdate},
    {34523, 34524, nullptr, OnExplorerCommand, kExplorerUpdate},
    {34974, 34975, nullptr, OnExplorerCommand, kExplorerUpdate},
};

}  // namespace

const FrameCommandFamily kMainFrameCommandFamily = {"main frame", kRows};
