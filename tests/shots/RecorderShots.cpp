// The TV & Media Center window on the simulated digital receiver, which plays
// a transport stream ffmpeg makes: the live picture, and a recording running
// for a minute and a half.
#include "Shots.h"
#include "ShownFolders.h"

#include "support/Deadline.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <QImage>

#include "audio/playback/PlaybackClock.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/preview/PreviewStates.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/ShellServices.h"
#include "model/services/NewMovies.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/list/FileList.h"
#include "explorer/vcr/ExplorerConfigEasyVCR.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "platform/ui/HeaderControl.h"
#include "platform/ui/TrackBarControl.h"
#include "formats/support/FfmpegTool.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/services/MonitorServices.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/epg/RecorderClock.h"
#include "app/services/InstallServices.h"
#include "core/DialogScript.h"
#include "project/avd/VideoDescription.h"
#include "tv/epg/ProgrammeInfo.h"
#include "tv/recorder/MediaBottomBar.h"
#include "tv/recorder/MediaCenterSettingsDlg.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/MixerVolumeDlg.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UiTest.h"
#include "platform/com/ComRuntime.h"
#include "platform/win/Threads.h"
#include "platform/win/Time.h"
#include "tv/recorder/RecordArchive.h"
#include "tv/recorder/RecorderInfoWindow.h"
#include "tv/recorder/RecorderPreviewMonitor.h"
#include "tv/recorder/RecordPoll.h"
#include "tv/recorder/RecordNameDialog.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/VCRControls.h"
#include "tv/recorder/VCRStatusBar.h"
#include "tv/recorder/VideoRecorder.h"

namespace shots {
namespace {

namespace fs = std::filesystem;

// A finished recording asks for its movie's name: the scene takes the
// proposed one, unless a shot pictures the question and answers it itself.
bool g_sceneTakesTheName = true;

LRESULT TakeProposedName(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == 0 && g_sceneTakesTheName && call->message == WM_INITDIALOG &&
      ::GetDlgItem(call->hwnd, IDC_RECORD_NAME_EDIT))
    ::PostMessage(call->hwnd, WM_COMMAND, IDOK, 0);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The shown "Change file name" dialog of this thread, or null.
HWND ShownNameDialog() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        if (!::IsWindowVisible(hwnd) || !::GetDlgItem(hwnd, IDC_RECORD_NAME_EDIT)) return TRUE;
        *reinterpret_cast<HWND*>(param) = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Whether the recorder's preview monitor shows a picture: lit pixels over
// most of its area, not the bare black it stands on before one arrives.
bool MonitorShowsAPicture(CRecorder* recorder) {
  CRecorderPreviewMonitor* monitor = recorder->PreviewMonitor();
  if (!monitor || !monitor->m_hWnd || !::IsWindowVisible(monitor->m_hWnd)) return false;
  ::RedrawWindow(monitor->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const QImage picture = JxReadWindowPixels(monitor->m_hWnd, true);
  int lit = 0;
  for (int y = 0; y < picture.height(); y += 8)
    for (int x = 0; x < picture.width(); x += 8) lit += qGray(picture.pixel(x, y)) > 40;
  return lit > 100;
}

class RecorderScene {
 public:
  // The page the window opens on (0 the start page, 1 TV, 2 VCR), on a
  // digital receiver (network 2) or a TV card (0).
  explicit RecorderScene(int32_t page = 1, int32_t network = 2) {
    savedMode_ = ProgramSettings.VidRecMCStartMode;
    savedFlags_ = ProgramSettings.VidRecFlags;
    std::copy(std::begin(ProgramSettings.VidRecVideoMonitor), std::end(ProgramSettings.VidRecVideoMonitor), savedPlace_);
    ProgramSettings.VidRecMCStartMode = page;
    ProgramSettings.VidRecFlags = 160;
    // Framed at (40, 40), 900 by 760 pixels.
    const int32_t place[4] = {760, 900, 40, 40};
    std::copy(std::begin(place), std::end(place), ProgramSettings.VidRecVideoMonitor);
    // The program's thread runs in the component model from its start: the
    // recorder's monitor makes the renderer kinds the settings name, as in
    // the program, not the standard mode that stands in without it.
    com_ = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::string source = readerfix::FfmpegFixture(
        "recorder-shot.ts", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "120", "-vf", "eq=saturation=0.8", "-c:v", "mpeg2video",
                             "-q:v", "3", "-bf", "0", "-g", "25", "-an", "-f", "mpegts"});
    folder_ = jxtest::ScratchDir("recorder-shot");
    std::snprintf(ProgramSettings.MyTVPath, sizeof ProgramSettings.MyTVPath, "%s", folder_.string().c_str());
    now_ = 1'173'294'000;  // 7 Mar 2007, evening
    JxSetRecorderClock([this] { return now_; });
    // The disc has room as a person's has, whatever the test machine has free.
    savedMeasure_ = SetRecorderFreeSpaceMeasure([](const std::string&) -> uint64_t { return 47'356ull << 20; });
    guide_ = std::make_unique<CExtRecCtrl>((folder_ / "JX_RecEventList.log").string());
    previousGuide_ = SetRecorderGuide(guide_.get());
    SetRecorderCaptureFactory(
        [source, network] { return std::make_unique<CSimulatedRecorderCapture>(source, network); });
    // The recorded files open as movies through the media formats and the
    // project files, as in the program.
    InstallServices(kFormatServices | kImportServices | kProjectFileReaders | kProjectFileServices);
    nameHook_ = SetWindowsHookEx(WH_CALLWNDPROCRET, TakeProposedName, nullptr, GetCurrentThreadId());
    before_ = Projekts();
    OpenVideoRecorderWindow();
  }
  ~RecorderScene() {
    CloseVideoRecorderWindow();
    // The media bar's timer for the next item of its list may come due while
    // the close waits for the device, and start that item's preview: it is
    // stopped before the scene lets the projects it plays go.
    if (PlaybackIsPlaying) {
      HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
      EXPECT_TRUE(jxtest::PollUntil([] {
        JxPumpMessages();
        return !PlaybackIsPlaying;
      }));
    }
    UnhookWindowsHookEx(nameHook_);
    DestroyMainVideoMonitor();
    // The movies and media projects of the scene's recordings and timeshifts
    // are the program's to keep; the scene lets them go while the services
    // that hung their mixers and effects on them are still there.
    for (ProjektInfo* made : Projekts())
      if (std::find(before_.begin(), before_.end(), made) == before_.end()) DeleteProjekt(made);
    SetRecorderCaptureFactory(nullptr);
    SetRecorderGuide(previousGuide_);
    JxSetRecorderClock(nullptr);
    SetRecorderFreeSpaceMeasure(std::move(savedMeasure_));
    ProgramSettings.MyTVPath[0] = 0;
    ProgramSettings.VidRecMCStartMode = savedMode_;
    ProgramSettings.VidRecFlags = savedFlags_;
    std::copy(std::begin(savedPlace_), std::end(savedPlace_), ProgramSettings.VidRecVideoMonitor);
    fs::remove_all(folder_);
    if (SUCCEEDED(com_)) CoUninitialize();
  }
  // The program's movies, then its media projects.
  static std::vector<ProjektInfo*> Projekts() {
    std::vector<ProjektInfo*> all;
    if (!SampleBase) return all;
    for (const MinList* list : {&SampleBase->sb_PLProjektList, &SampleBase->sb_ProjektList})
      for (ProjektInfo* p : ProjektsIn(list)) all.push_back(p);
    return all;
  }
  void Advance(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      ++now_;
      if (CRecorder* r = GetRecorderWindow()) ::SendMessage(r->m_hWnd, WM_TIMER, TIMER_RECORD_POLL, 0);
    }
  }

 private:
  HRESULT com_ = E_FAIL;
  HHOOK nameHook_ = nullptr;
  std::vector<ProjektInfo*> before_;
  fs::path folder_;
  time_t now_ = 0;
  RecorderFreeSpaceMeasure savedMeasure_;
  std::unique_ptr<CExtRecCtrl> guide_;
  CExtRecCtrl* previousGuide_ = nullptr;
  int32_t savedMode_ = 0, savedFlags_ = 0;
  int32_t savedPlace_[4] = {};
};

void LiveShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene;
  scene.Advance(7);
  if (CRecorder* recorder = GetRecorderWindow()) run.Grab(recorder->m_hWnd);
}

// In a window wider than its picture the state stands in the band beside
// the picture, clear of the picture's own timecode in its corner.
void LiveWideShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene;
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder) return;
  ::SetWindowPos(recorder->m_hWnd, nullptr, 0, 0, 1240, 680, SWP_NOZORDER | SWP_NOMOVE);
  scene.Advance(7);
  ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  run.Grab(recorder->m_hWnd);
}

// The picture's menu, opened with the right button on live television.
void ContextMenuShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene;
  scene.Advance(7);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder) return;
  bool grabbed = false;
  JxOnMenuIdle([&](HWND popup) {
    if (grabbed) return;
    grabbed = true;
    ::UpdateWindow(popup);
    run.Grab(popup);
  });
  ::SendMessage(recorder->m_hWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(200, 200));
  JxOnMenuIdle(nullptr);
}

void RecordingShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene;
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder) return;
  ::SendMessage(recorder->BottomBar() ? recorder->BottomBar()->m_hWnd : recorder->m_hWnd, WM_COMMAND,
                MAKEWPARAM(ID_RECORDER_RECORD, BN_CLICKED), 0);
  scene.Advance(95);
  run.Grab(recorder->m_hWnd);
}

void StartPageShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(0);
  if (CRecorder* recorder = GetRecorderWindow()) run.Grab(recorder->m_hWnd);
}

// A folder of a person's own ("Pictures", "Music", "Videos") in a home below
// the shot's scratch folder, shown as the person's home ("/home/user/...");
// its files keep the same times on every run.
class UserFolder {
 public:
  explicit UserFolder(const char* kind)
      : home_(jxtest::ScratchDir("recorder-shot-home")), folder_(home_ / "user" / kind), shown_(home_, "/home") {
    fs::create_directories(folder_);
  }
  UserFolder(const UserFolder&) = delete;
  UserFolder& operator=(const UserFolder&) = delete;
  const fs::path& Path() const { return folder_; }
  // A copy of a made file under its name, written one minute after the one
  // before, on an evening of the spring.
  fs::path Add(const std::string& made, const std::string& name) {
    const fs::path file = folder_ / name;
    std::error_code ignored;
    fs::copy_file(made, file, fs::copy_options::overwrite_existing, ignored);
    const std::chrono::sys_seconds evening{std::chrono::sys_days{std::chrono::year{2026} / 4 / 18} +
                                           std::chrono::hours{18} + std::chrono::minutes{added_++}};
    fs::last_write_time(file, fs::file_time_type::clock::from_sys(evening), ignored);
    return file;
  }

 private:
  const fs::path home_;
  const fs::path folder_;
  const ShowFolderAs shown_;
  int added_ = 0;
};

// The program's explorer services, the media pages' explorer showing the
// shown folders in its path box.
void InstallShownExplorerServices() {
  InstallExplorerServices();
  RecorderExplorerServiceSlot().Update([](RecorderExplorerServices& s) {
    s.createExplorerPanel = [](CRecorderExplorerHost* host) -> IRecorderExplorerPanel* {
      return new ShownFoldersConfig<CExplorerConfigEasyVCR>(host);
    };
  });
}

// A media page's start page leads to its list by its Folders button.
void OpenPhotoFolders(CRecorder* recorder) {
  CVCRExplorerStartDialog* start = recorder ? recorder->ExplorerStartDialog() : nullptr;
  if (!start || !recorder->IsExplorerStartPageVisible()) return;
  // The person's click on it makes the window the active one, whichever
  // window an earlier shot left active: the list takes the focus on its
  // first item.
  ::SetActiveWindow(recorder->m_hWnd);
  ::SendMessage(start->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_EXPLORER_START_PHOTO_FOLDERS, BN_CLICKED), 0);
  JxPumpMessages();
}

void PhotosStartShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(3);
  if (CRecorder* recorder = GetRecorderWindow()) run.Grab(recorder->m_hWnd);
}

void VideosStartShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(4);
  if (CRecorder* recorder = GetRecorderWindow()) run.Grab(recorder->m_hWnd);
}

void AudioStartShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(5);
  if (CRecorder* recorder = GetRecorderWindow()) run.Grab(recorder->m_hWnd);
}

// A folder of the photos a person keeps: six pictures of different looks.
void MakePhotoFolder(UserFolder& photos) {
  const struct {
    const char* name;
    const char* source;
  } kPhotos[] = {
      {"Garden.jpg", "testsrc2=size=640x480"},
      {"Harbour.jpg", "smptebars=size=640x480"},
      {"Lake.jpg", "gradients=size=640x480:c0=0x204878:c1=0x78b0e0:seed=3"},
      {"Meadow.jpg", "gradients=size=640x480:c0=0x305818:c1=0xc8d860:seed=5"},
      {"Sunset.jpg", "gradients=size=640x480:c0=0x602040:c1=0xf0a040:seed=7"},
      {"Tower.jpg", "testsrc=size=480x640"},
  };
  for (const auto& photo : kPhotos) {
    const std::string made = readerfix::FfmpegFixture(std::string("recorder-shot-folder-") + photo.name,
                                                      {"-f", "lavfi", "-i", photo.source, "-frames:v", "1"});
    photos.Add(made, photo.name);
  }
}

// The Photos page's last folder a folder of photos, read by the program's
// explorer and picture loading, as in the program; both are given back after.
class ExplorerPhotoFolder {
 public:
  ExplorerPhotoFolder() : services_(RecorderExplorerServiceSlot().Get()) {
    MakePhotoFolder(photos_);
    std::snprintf(saved_, sizeof saved_, "%s", ProgramSettings.VidRecMCLastFotosPath);
    std::snprintf(ProgramSettings.VidRecMCLastFotosPath, MAX_PATH, "%s", photos_.Path().string().c_str());
    InstallServices();
    InstallShownExplorerServices();
  }
  ~ExplorerPhotoFolder() {
    RecorderExplorerServiceSlot().Update([&](RecorderExplorerServices& s) { s = services_; });
    std::snprintf(ProgramSettings.VidRecMCLastFotosPath, MAX_PATH, "%s", saved_);
  }

 private:
  UserFolder photos_{"Pictures"};
  char saved_[MAX_PATH] = {};
  const RecorderExplorerServices services_;
};

// The Photos page's list of a folder of photos, pictured as the window
// stands (or in full screen).
void PhotosListPicture(ShotRun& run, bool fullScreen) {
  ExplorerPhotoFolder photos;
  {
    RecorderScene scene(3);
    if (CRecorder* recorder = GetRecorderWindow()) {
      OpenPhotoFolders(recorder);
      if (fullScreen) recorder->SetMaximized(true);
      JxPumpMessages();
      ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      run.Grab(recorder->m_hWnd);
    }
  }
}

void PhotosPageShot(ShotFixture&, ShotRun& run) { PhotosListPicture(run, false); }

// The Photos page's list in full screen: the strip keeps the window's
// buttons, the logo and the title over the list.
void PhotosFullScreenShot(ShotFixture&, ShotRun& run) { PhotosListPicture(run, true); }

// The Audio page's list of a folder's songs in the window at the given sizes
// (a suffix for each picture): the name column takes the width the other
// columns leave, up to the vertical scroll bar. Sorted, the list is first
// sorted by size through a click on its header at the first size; the wider
// window lays the columns out again and the arrow stays on "Size". A song
// lasts the seconds given for it (one second without), so songs of
// different lengths differ in size.
void AudioListPictures(ShotRun& run, const std::vector<std::string>& names,
                       const std::vector<std::pair<SIZE, std::string>>& sizes, bool sorted = false,
                       const std::vector<int>& seconds = {}) {
  UserFolder songs("Music");
  for (size_t i = 0; i < names.size(); ++i) {
    const int length = i < seconds.size() ? seconds[i] : 1;
    const std::string made = readerfix::FfmpegFixture(
        "recorder-shot-song-" + std::to_string(length) + "s.wav",
        {"-f", "lavfi", "-i", "sine=frequency=440:duration=" + std::to_string(length), "-ac", "2"});
    songs.Add(made, names[i] + ".wav");
  }
  char saved[MAX_PATH] = {};
  std::snprintf(saved, sizeof saved, "%s", ProgramSettings.VidRecMCLastMusicPath);
  std::snprintf(ProgramSettings.VidRecMCLastMusicPath, MAX_PATH, "%s", songs.Path().string().c_str());
  const RecorderExplorerServices services = RecorderExplorerServiceSlot().Get();
  InstallShownExplorerServices();
  {
    RecorderScene scene(5);
    if (CRecorder* recorder = GetRecorderWindow()) {
      if (CVCRExplorerStartDialog* start = recorder->ExplorerStartDialog(); start && recorder->IsExplorerStartPageVisible())
        ::SendMessage(start->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_EXPLORER_START_MUSIC_FOLDERS, BN_CLICKED), 0);
      JxPumpMessages();
      auto* explorer = dynamic_cast<CExplorerConfigEasyVCR*>(recorder->ExplorerPanel());
      CJXExplorerJxtlcFileList* list = explorer ? explorer->GetCurrentFileList() : nullptr;
      if (sorted && list && list->GetView() && list->GetView()->GetControl()->GetHeader()) {
        HWND header = list->GetView()->GetControl()->GetHeader()->GetSafeHwnd();
        RECT size{};
        ::SendMessage(header, HDM_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&size));
        JxClickClient(header, POINT{(size.left + size.right) / 2, (size.top + size.bottom) / 2});
        JxPumpMessages();
      }
      for (const auto& [size, suffix] : sizes) {
        // A suffix names a screen the window fills.
        if (!suffix.empty()) JxSetScreens({RECT{0, 0, size.cx, size.cy}});
        ::SetWindowPos(recorder->m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | (suffix.empty() ? SWP_NOMOVE : 0));
        JxPumpMessages();
        ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        run.Grab(recorder->m_hWnd, suffix);
        if (!suffix.empty()) JxSetScreens({RECT{0, 0, 1280, 1024}}, {RECT{0, 0, 1280, 984}});
      }
    }
  }
  RecorderExplorerServiceSlot().Update([&](RecorderExplorerServices& s) { s = services; });
  std::snprintf(ProgramSettings.VidRecMCLastMusicPath, MAX_PATH, "%s", saved);
}

// Three songs of two, three and one second: sorted by size they stand in
// another order than by name.
void AudioPage(ShotRun& run, bool sorted) {
  AudioListPictures(run, {"Evening Walk", "Harbour Lights", "Morning Rain"}, {{SIZE{1100, 760}, ""}}, sorted, {2, 3, 1});
}

void AudioPageShot(ShotFixture&, ShotRun& run) { AudioPage(run, false); }
void AudioPageSortedShot(ShotFixture&, ShotRun& run) { AudioPage(run, true); }

// A music folder of more songs than the list shows, in the window filling a
// 1366 x 768 and a 1920 x 1080 screen: the columns end at the vertical bar.
void AudioLongListShot(ShotFixture&, ShotRun& run) {
  const char* const kTitles[] = {"Autumn Leaves", "Blue Harbour",  "City Lights",   "Dawn Chorus",  "Evening Walk",
                                 "Far Away",      "Golden Hour",   "Harbour Lights", "Island Song", "Jasmine",
                                 "Kite Hill",     "Lullaby",       "Morning Rain",  "Night Train",  "Old Bridge",
                                 "Paper Boats",   "Quiet Streets", "River Bend",    "Summer Rain",  "Tide Pools",
                                 "Under Stars",   "Valley Wind",   "Winter Light",  "Yellow Fields", "Zephyr",
                                 "A Long Way Home", "Blackbird",   "Coastline",     "Driftwood",    "Early Snow",
                                 "Firefly",       "Green Hills",   "Homeward",      "Ice Skating",  "June Evening",
                                 "Kingfisher",    "Lantern",       "Moonrise",      "North Shore",  "Open Road"};
  AudioListPictures(run, std::vector<std::string>(std::begin(kTitles), std::end(kTitles)),
                    {{SIZE{1366, 768}, "-1366x768"}, {SIZE{1920, 1080}, "-1920x1080"}});
}

// A picture opened from the Photos page's list fills the picture area.
void PictureShot(ShotFixture&, ShotRun& run) {
  const std::string made = readerfix::FfmpegFixture(
      "recorder-shot-picture.jpg",
      {"-f", "lavfi", "-i", "mandelbrot=size=640x480", "-frames:v", "1"});
  UserFolder photos("Pictures");
  const fs::path picture = photos.Add(made, "Garden.jpg");
  char saved[MAX_PATH] = {};
  std::snprintf(saved, sizeof saved, "%s", ProgramSettings.VidRecMCLastFotosPath);
  std::snprintf(ProgramSettings.VidRecMCLastFotosPath, MAX_PATH, "%s", photos.Path().string().c_str());
  const RecorderExplorerServices services = RecorderExplorerServiceSlot().Get();
  // The program's picture loading and rendering, as in the program.
  InstallServices();
  InstallShownExplorerServices();
  {
    RecorderScene scene(3);
    if (CRecorder* recorder = GetRecorderWindow()) {
      OpenPhotoFolders(recorder);
      if (IRecorderExplorerPanel* panel = recorder->ExplorerPanel()) {
        panel->SelectItemByPath(picture.string());
        recorder->PlayMediaItems();
        // The picture comes from the frame reader: the shot waits until the
        // preview monitor shows it.
        EXPECT_TRUE(jxtest::WaitFor("the picture on the monitor", [&] { return MonitorShowsAPicture(recorder); }, {},
                                    [] { JxPumpMessages(); ::Sleep(20); }));
        ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      }
      run.Grab(recorder->m_hWnd);
    }
  }
  RecorderExplorerServiceSlot().Update([&](RecorderExplorerServices& s) { s = services; });
  std::snprintf(ProgramSettings.VidRecMCLastFotosPath, MAX_PATH, "%s", saved);
}

// A video opened on the Videos page with the smart preview chosen plays in
// the preview and shows through the recorder's preview monitor.
void SmartPreviewVideoShot(ShotFixture&, ShotRun& run) {
  const std::string made = readerfix::FfmpegFixture(
      "recorder-shot-smart-video.mpg",
      {"-f", "lavfi", "-i", "mandelbrot=size=640x480:rate=25:start_x=-0.745:start_y=0.11:start_scale=0.05", "-f",
       "lavfi", "-i", "sine=frequency=440", "-t", "3", "-c:v", "mpeg1video", "-q:v", "2", "-c:a", "mp2", "-shortest"});
  UserFolder videos("Videos");
  const fs::path video = videos.Add(made, "Holiday.mpg");
  const ProgramSettingsRecord saved = ProgramSettings;
  std::snprintf(ProgramSettings.VidRecMCLastVideoPath, MAX_PATH, "%s", videos.Path().string().c_str());
  ProgramSettings.VidRecVideosUseSmartPreview = 1;
  const RecorderExplorerServices services = RecorderExplorerServiceSlot().Get();
  InstallServices();
  InstallShownExplorerServices();
  // The preview lays the video into the movie being edited.
  static ProjektInfo* edited = nullptr;
  edited = CreateNewProjekt(nullptr, 4);
  ProjektInfo* movie = edited;
  const ShellServices shell = ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = [] { return edited; }; });
  {
    RecorderScene scene(4);
    if (CRecorder* recorder = GetRecorderWindow()) {
      CVCRExplorerStartDialog* start = recorder->ExplorerStartDialog();
      if (start && recorder->IsExplorerStartPageVisible())
        ::SendMessage(start->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_EXPLORER_START_VIDEO_FOLDERS, BN_CLICKED), 0);
      JxPumpMessages();
      if (IRecorderExplorerPanel* panel = recorder->ExplorerPanel()) {
        panel->SelectItemByPath(video.string());
        recorder->PlayMediaItems();
        // A second of the video, its positions handed on as the main
        // frame's timer does.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        // The first pictures come from the frame reader: the shot also waits
        // until the preview monitor shows one.
        EXPECT_TRUE(jxtest::PollUntil([&] {
          if (PlaybackIsPlaying) DeliverPlaybackEvents(&PlayUnits[0], true);
          JxPumpMessages();
          return std::chrono::steady_clock::now() >= until && recorder->IsPictureOnMonitor() &&
                 MonitorShowsAPicture(recorder);
        })) << "the video on the monitor";
        ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      }
      run.Grab(recorder->m_hWnd);
      HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
      JxPumpMessages();
    }
  }
  ShellServiceSlot().Exchange(shell);
  if (movie) shell::CloseProjekt(movie);
  edited = nullptr;
  RecorderExplorerServiceSlot().Update([&](RecorderExplorerServices& s) { s = services; });
  ProgramSettings = saved;
}

// The bar as the Photos page's folder of photos shows in the explorer's list,
// as in the program: with the list in sight the bar has no zoom buttons. The
// shot brings its own explorer and folder, so the bar is the same whichever
// shots ran before (the main window's shots leave the explorer installed).
void MediaBarShot(ShotFixture&, ShotRun& run) {
  ExplorerPhotoFolder photos;
  {
    RecorderScene scene(3);
    if (CRecorder* recorder = GetRecorderWindow()) {
      OpenPhotoFolders(recorder);
      EXPECT_TRUE(recorder->IsExplorerPanelShown()) << "the folder's photos in the explorer's list";
      recorder->SetMediaList(kMediaPicture, true);
      recorder->ShowControlsContainer(SW_SHOW);
      if (CVCRContainerBottomBar* bar = recorder->MediaBar()) run.Grab(bar->m_hWnd);
    }
  }
}

void VcrPageShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(2);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder) return;
  scene.Advance(3);
  run.Grab(recorder->m_hWnd);
}

// The TV and VCR bars on a TV card, with their picture buttons: quick
// channel access and the picture's brightness.
void TvBarShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(1, 0);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder || !recorder->BottomBar()) return;
  scene.Advance(3);
  run.Grab(recorder->BottomBar()->m_hWnd);
}

void VcrBarShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(2, 0);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder || !recorder->BottomBar()) return;
  scene.Advance(3);
  run.Grab(recorder->BottomBar()->m_hWnd);
}

// The help text of the bar's control under the mouse in the information
// bar, with the program's tooltips on: the mouse rests on Record.
void BarHelpTextShot(ShotFixture&, ShotRun& run) {
  const uint32_t savedFlags2 = ProgramSettings.Flags2;
  ProgramSettings.Flags2 |= 0x08;
  {
    RecorderScene scene(1);
    CRecorder* recorder = GetRecorderWindow();
    if (recorder && recorder->StatusBar()) {
      scene.Advance(3);
      recorder->SetStatus("", STATUS_PANE_MAIN, 0);
      if (HWND record = recorder->FindControl(IDC_BAR_RECORD)) {
        RECT r{};
        ::GetWindowRect(record, &r);
        JxInputMouseMove(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        jxtest::WaitFor("the help text", [&] { return !recorder->StatusBar()->TimedText().empty(); }, {},
                        [] { JxPumpMessages(); ::Sleep(20); });
        ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        run.Grab(recorder->m_hWnd);
        JxInputMouseMove(POINT{0, 0});
        JxPumpMessages();
      }
    }
  }
  ProgramSettings.Flags2 = savedFlags2;
}

// The VCR bar resting while the programme guide's window shows over the
// page: its transport and recording controls are off until the guide closes.
void VcrBarUnderTheGuideShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(2, 0);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder || !recorder->BottomBar()) return;
  scene.Advance(3);
  CJXEPG store;
  CEPGDlg guide((jxtest::ScratchDir("recorder-shot-guide") / "JX_RecEventList.log").string());
  guide.SetGuide(&store);
  SetEPGDialog(&guide);
  if (guide.ShowDialog() == 1) {
    JxPumpMessages();
    ::RedrawWindow(recorder->BottomBar()->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    run.Grab(recorder->BottomBar()->m_hWnd);
    guide.CloseDialog();
    JxPumpMessages();
  }
  SetEPGDialog(nullptr);
}

// Live television paused by the timeshift: the recording's picture of 3 s
// into it, while the recording has gone on to 10 s.
void TimeshiftPausedPicture(ShotRun& run) {
  // The program's playback, as in the program: the timeshift plays.
  InstallServices(kPlaybackServices);
  RecorderScene scene(2);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder || !recorder->BottomBar()) return;
  const HWND bar = recorder->BottomBar()->m_hWnd;
  ::SendMessage(bar, WM_COMMAND, MAKEWPARAM(ID_RECORDER_TIMESHIFT, BN_CLICKED), 0);
  scene.Advance(10);
  ProjektInfo* project = recorder->ActiveProject();
  if (!project || project->pi_Periods <= 0) return;
  // Played with the bar's Play/Pause and held with it again, then put at
  // the pause point.
  const auto pump = [] { JxPumpMessages(); ::Sleep(20); };
  ::SendMessage(bar, WM_COMMAND, MAKEWPARAM(IDC_BAR_PLAY, BN_CLICKED), 0);
  EXPECT_TRUE(jxtest::WaitFor("the timeshift playing", [&] { return playback::IsPlaying(project); }, {}, pump));
  ::SendMessage(bar, WM_COMMAND, MAKEWPARAM(IDC_BAR_PLAY, BN_CLICKED), 0);
  EXPECT_TRUE(jxtest::WaitFor("the timeshift held", [&] { return recorder->BottomBar()->IsPaused(); }, {}, pump));
  const int32_t pause = 3 * project->pi_Periods;
  SetStartMarkerPos(project, pause, false);
  jxtest::WaitFor("the delayed frame", [&] { return recorder->DelayedFramePosition() == pause; }, {},
                  [] { JxPumpMessages(); ::Sleep(20); });
  ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  run.Grab(recorder->m_hWnd);
}

void TimeshiftPausedShot(ShotFixture&, ShotRun& run) {
  // The disc the timeshift goes to tells the same room every run.
  RecorderFreeSpaceMeasure savedMeasure =
      SetRecorderFreeSpaceMeasure([](const std::string&) -> uint64_t { return 47'356ull << 20; });
  TimeshiftPausedPicture(run);
  SetRecorderFreeSpaceMeasure(std::move(savedMeasure));
}

// A recording of eight seconds made on the VCR page, opened, paused at 4 s
// and grabbed once the preview monitor shows its picture there.
void PlayRecordingPausedAt4s(CRecorder* recorder, RecorderScene& scene, ShotRun& run) {
  if (!recorder->BottomBar()) return;
  const HWND target = recorder->BottomBar()->m_hWnd;
  ::SendMessage(target, WM_COMMAND, MAKEWPARAM(ID_RECORDER_RECORD, BN_CLICKED), 0);
  scene.Advance(8);
  ::SendMessage(target, WM_COMMAND, MAKEWPARAM(ID_RECORDER_RECORD, BN_CLICKED), 0);
  JxPumpMessages();
  if (!recorder->OpenRecentRecording(kFirstRecentRecordingCommand)) return;
  ProjektInfo* played = recorder->ActiveProject();
  if (!played || played->pi_Periods <= 0) return;
  // The recording plays as it opens; the shot holds it with the bar's
  // Play/Pause and puts it at 4 s.
  const auto pump = [] { JxPumpMessages(); ::Sleep(20); };
  EXPECT_TRUE(jxtest::WaitFor("the recording playing", [&] { return playback::IsPlaying(played); }, {}, pump));
  ::SendMessage(target, WM_COMMAND, MAKEWPARAM(IDC_BAR_PLAY, BN_CLICKED), 0);
  EXPECT_TRUE(jxtest::WaitFor("the recording held", [&] { return recorder->BottomBar()->IsPaused(); }, {}, pump));
  SetStartMarkerPos(played, 4 * played->pi_Periods, false);
  // The picture at 4 s comes from the frame reader; the shot waits until
  // the preview monitor shows it.
  EXPECT_TRUE(jxtest::WaitFor("the picture at 4 s", [&] { return MonitorShowsAPicture(recorder); }, {},
                              [] { JxPumpMessages(); ::Sleep(20); }));
  ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  JxPumpMessages();
  run.Grab(recorder->m_hWnd);
}

// A recording made at once, played from the recent recordings: its
// picture at 4 s, drawn by the preview monitor's video output mode.
void PlaybackShot(ShotFixture&, ShotRun& run) {
  // The disc the recordings go to tells the same room every run.
  RecorderFreeSpaceMeasure savedMeasure =
      SetRecorderFreeSpaceMeasure([](const std::string&) -> uint64_t { return 47'356ull << 20; });
  // The program's playback, as in the program: the recording plays.
  InstallServices(kPlaybackServices);
  {
    // The TV card writes a recording as long as the recorder's clock says,
    // whatever the machine's load: eight seconds, made before the shot.
    RecorderScene scene(2, 0);
    CRecorder* recorder = GetRecorderWindow();
    if (recorder) PlayRecordingPausedAt4s(recorder, scene, run);
  }
  SetRecorderFreeSpaceMeasure(std::move(savedMeasure));
}

// The VCR bar as a recording is loaded: its transport, position slider and
// time field at the recording's start; played on from there with Play, the
// bar's Play stands pressed.
void LoadedBarPicture(ShotRun& run, bool playOn) {
  // The program's playback, as in the program: the recording plays.
  InstallServices(kPlaybackServices);
  RecorderScene scene(2);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder) return;
  HWND target = recorder->BottomBar() ? recorder->BottomBar()->m_hWnd : recorder->m_hWnd;
  ::SendMessage(target, WM_COMMAND, MAKEWPARAM(ID_RECORDER_RECORD, BN_CLICKED), 0);
  scene.Advance(8);
  ::SendMessage(target, WM_COMMAND, MAKEWPARAM(ID_RECORDER_RECORD, BN_CLICKED), 0);
  scene.Advance(11);
  JxPumpMessages();
  if (!recorder->OpenRecentRecording(kFirstRecentRecordingCommand) || !recorder->BottomBar()) return;
  ProjektInfo* played = recorder->ActiveProject();
  if (!played) return;
  // The recording plays as it opens; the shot waits for that, then stops it
  // with the bar's Stop, which puts it back at its start, and waits until
  // the bar shows Play unlit and the time at zero.
  const HWND bar = recorder->BottomBar()->m_hWnd;
  const auto pump = [] { JxPumpMessages(); ::Sleep(20); };
  // The time the bar shows: a skinned static draws the text it keeps itself.
  const auto timeShown = [&] {
    const HWND time = ::GetDlgItem(bar, IDC_BAR_TIME);
    if (const auto* label = dynamic_cast<const CJX_Static*>(CWnd::FromHandlePermanent(time))) return label->GetText();
    char text[32] = {};
    ::GetDlgItemText(bar, IDC_BAR_TIME, text, sizeof text);
    return std::string(text);
  };
  jxtest::WaitFor("the recording playing", [&] { return playback::IsPlaying(played); }, {}, pump);
  ::SendMessage(bar, WM_COMMAND, MAKEWPARAM(IDC_BAR_STOP, BN_CLICKED), 0);
  const auto atStart = [&] {
    if (playback::IsPlaying(played) || ::IsDlgButtonChecked(bar, IDC_BAR_PLAY) != BST_UNCHECKED) return false;
    return timeShown().find_first_not_of("0:") == std::string::npos;
  };
  jxtest::WaitFor("the bar stopped at the start", atStart, {}, pump);
  if (playOn) {
    ::SendMessage(bar, WM_COMMAND, MAKEWPARAM(IDC_BAR_PLAY, BN_CLICKED), 0);
    EXPECT_TRUE(jxtest::WaitFor("the recording playing on", [&] {
      return playback::IsPlaying(played) && ::IsDlgButtonChecked(bar, IDC_BAR_PLAY) == BST_CHECKED;
    }, {}, pump));
    // The picture shows it playing: the time has passed its first whole
    // second and the slider's thumb has left the start.
    const auto movedOn = [&] {
      const HWND slider = ::GetDlgItem(bar, IDC_BAR_SLIDER);
      return timeShown().find_first_not_of("0:") != std::string::npos && slider &&
             ::SendMessage(slider, TBM_GETPOS, 0, 0) > 0;
    };
    EXPECT_TRUE(jxtest::WaitFor("the time and the thumb moved on", movedOn, timeShown, [&] {
      // The played positions handed on as the main frame's timer does.
      if (PlaybackIsPlaying) DeliverPlaybackEvents(&PlayUnits[0], true);
      pump();
    }));
  }
  JxPumpMessages();
  ::RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  run.Grab(bar);
  if (playOn) ::SendMessage(bar, WM_COMMAND, MAKEWPARAM(IDC_BAR_STOP, BN_CLICKED), 0);
}

void LoadedBarShot(ShotFixture&, ShotRun& run) { LoadedBarPicture(run, false); }
void PlayingBarShot(ShotFixture&, ShotRun& run) { LoadedBarPicture(run, true); }

// The "VCR Status" window beside a running timeshift.
void StatusWindowShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(2);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder) return;
  ::SendMessage(recorder->BottomBar() ? recorder->BottomBar()->m_hWnd : recorder->m_hWnd, WM_COMMAND,
                MAKEWPARAM(ID_RECORDER_TIMESHIFT, BN_CLICKED), 0);
  scene.Advance(4);
  CVideoRecorderINFO* info = OpenRecorderInfoWindow();
  if (!info) return;
  jxtest::WaitFor("a rendered frame", [&] { return recorder->DelayedFramePosition() >= 0; }, {},
                  [] { JxPumpMessages(); ::Sleep(20); });
  scene.Advance(1);
  JxPumpMessages();
  run.Grab(info->m_hWnd);
  info->Close();
}

// Live digital television: the receiver's ring buffer fills towards the
// bytes the live picture waits for.
void StatusWindowLiveShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(1);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder) return;
  CVideoRecorderINFO* info = OpenRecorderInfoWindow();
  if (!info) return;
  scene.Advance(4);
  JxPumpMessages();
  run.Grab(info->m_hWnd);
  info->Close();
}

// The TV page on a receiver once its ring buffer holds enough: the live
// movie plays the buffer.
void LiveMovieShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(1);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder) return;
  for (int i = 0; i < 60 && !recorder->DigitalLiveProject(); ++i) scene.Advance(1);
  if (!recorder->DigitalLiveProject()) return;
  jxtest::WaitFor("the live movie's frame", [&] { return recorder->DelayedFramePosition() >= 0; }, {},
                  [] { JxPumpMessages(); ::Sleep(20); });
  ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  run.Grab(recorder->m_hWnd);
}

void FullScreenShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(1);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder) return;
  scene.Advance(5);
  recorder->SetMaximized(true);
  // The mouse at the bottom brings the controls.
  RECT client{};
  ::GetClientRect(recorder->m_hWnd, &client);
  ::SendMessage(recorder->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(client.right / 2, client.bottom - 20));
  run.Grab(recorder->m_hWnd);
}

// The busy window that stands over the picture while the device opens,
// starts or stops.
void BusyShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(1);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder) return;
  CVideoRecorderWorkerWindow busy(recorder);
  JxPumpMessages();
  if (busy.m_hWnd) run.Grab(busy.m_hWnd);
}

void StatusBarShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(1);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder || !recorder->StatusBar()) return;
  recorder->SetStatus("Free: 12.345MB", STATUS_PANE_RIGHT, 0);
  recorder->SetStatus("Switches to the next channel in the list", STATUS_PANE_LEFT, 0);
  recorder->SetStatus("/home/user/Videos/TV/07-03-2007_2000-00.MPG", STATUS_PANE_MAIN, STATUS_TEXT_PATH);
  run.Grab(recorder->StatusBar()->m_hWnd);
}

void VolumeShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(1);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder || !recorder->StatusBar() || !recorder->Capture()) return;
  recorder->Capture()->SetVolume(85);
  recorder->ShowVolume();
  run.Grab(recorder->StatusBar()->m_hWnd);
}

// The TV bar's volume popup under its button, over the picture.
void VolumePopupShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(1);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder || !recorder->BottomBar() || !recorder->Capture()) return;
  recorder->Capture()->SetVolume(70);
  recorder->BottomBar()->OnVolumePopup();
  JxPumpMessages();
  HWND popup = nullptr;
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        if (dynamic_cast<CMixerVolumeDlg*>(CWnd::FromHandlePermanent(hwnd))) *reinterpret_cast<HWND*>(param) = hwnd;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&popup));
  if (popup) run.Grab(popup);
}

// Recordings of the evening in the archive, on the given channels (one
// without the guide's information where the channel is empty).
void ArchivePicture(ShotRun& run, const std::vector<const char*>& channels) {
  RecorderScene scene(1);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder) return;
  std::vector<fs::path> known;
  // Each recording was made at the evening's time the recorder's clock gave
  // its start, not at the time the run wrote it.
  FixedCreationTimes made;
  for (const char* channel : channels) {
    HWND target = recorder->BottomBar() ? recorder->BottomBar()->m_hWnd : recorder->m_hWnd;
    const time_t started = JxRecorderNow().GetTime();
    ::SendMessage(target, WM_COMMAND, MAKEWPARAM(ID_RECORDER_RECORD, BN_CLICKED), 0);
    scene.Advance(12);
    ::SendMessage(target, WM_COMMAND, MAKEWPARAM(ID_RECORDER_RECORD, BN_CLICKED), 0);
    scene.Advance(600);
    // The file this recording wrote.
    fs::path media;
    for (const auto& entry : fs::directory_iterator(recorder->RecordingFolder()))
      if (entry.path().extension() == ".MPG" && std::find(known.begin(), known.end(), entry.path()) == known.end())
        media = entry.path();
    if (media.empty()) continue;
    known.push_back(media);
    for (const char* extension : {".MPG", ".LRF"})
      if (fs::exists(fs::path(media).replace_extension(extension)))
        made.Set(fs::path(media).replace_extension(extension), started);
    if (!*channel) continue;
    VideoDescription description;
    description.HasProgrammeInfo = true;
    description.ProgrammeInfo.Texts[PROGRAMME_TITLE] = "Evening programme";
    description.ProgrammeInfo.Texts[PROGRAMME_CHANNEL] = channel;
    WriteVideoDescriptionFile(media.replace_extension(".AVD").string().c_str(), description);
  }
  // The folder as the archive names it, without the closing separator.
  std::string folder = recorder->RecordingFolder();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const ShowFolderAs shown(folder, "/home/user/Videos/MyTV");
  // The free space under the folder is a person's disc's, not the test machine's.
  const FixedFreeSpace disc(recorder->RecordingFolder(), 47'356ll << 20);
  CVideoRecorderRecordArchive archive(recorder->RecordingFolder().c_str(), recorder);
  dialogtest::ModalScript script([&](HWND d) {
    run.Grab(d);
    dialogtest::Click(d, IDCANCEL);
  });
  archive.DoModal();
  JxPumpMessages();
}

// Three recordings, two with the guide's information: every row and column
// in sight, no scroll bar.
void ArchiveShot(ShotFixture&, ShotRun& run) { ArchivePicture(run, {"Sim One", "", "Sim Two"}); }

// Fourteen recordings, more than the list shows: the skin's vertical bar
// with its arrows and thumb beside them.
void ArchiveManyShot(ShotFixture&, ShotRun& run) {
  std::vector<const char*> channels;
  for (int i = 0; i < 14; ++i) channels.push_back(i % 3 == 1 ? "" : (i % 3 ? "Sim Two" : "Sim One"));
  ArchivePicture(run, channels);
}

// The TV bar's channel popup over the live picture.
void ChannelPopupShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(1);
  CRecorder* recorder = GetRecorderWindow();
  CVideoRecorderBottomBar* bar = recorder ? recorder->BottomBar() : nullptr;
  if (!bar) return;
  if (auto* capture = dynamic_cast<CSimulatedRecorderCapture*>(recorder->Capture()))
    capture->SetChannels({"Sim One", "Sim Two", "Sim News", "Sim Sport", "Sim Music"});
  scene.Advance(3);
  dialogtest::ModalScript script([&](HWND d) {
    run.Grab(d);
    ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  bar->OnChannelList();
  JxPumpMessages();
}

// "Change file name" as a recording made at once ends.
void RecordNameShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(1);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder) return;
  HWND target = recorder->BottomBar() ? recorder->BottomBar()->m_hWnd : recorder->m_hWnd;
  ::SendMessage(target, WM_COMMAND, MAKEWPARAM(ID_RECORDER_RECORD, BN_CLICKED), 0);
  scene.Advance(12);
  ::SendMessage(target, WM_COMMAND, MAKEWPARAM(ID_RECORDER_RECORD, BN_CLICKED), 0);
  // A digital recording is finished ten seconds after its stop. The dialog
  // is pictured once it is the active window, with its caption in the
  // active colour as the user sees it, and then takes the proposed name.
  g_sceneTakesTheName = false;
  dialogtest::ModalScript script([&](HWND) {
    HWND dialog = nullptr;
    jxtest::WaitFor("the name dialog shown and active", [&] {
      dialog = ShownNameDialog();
      return dialog && ::GetActiveWindow() == dialog;
    }, {}, [] { JxPumpMessages(); });
    if (!dialog) return;
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    JxPumpMessages();
    run.Grab(dialog);
    ::PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  scene.Advance(11);
  JxPumpMessages();
  g_sceneTakesTheName = true;
}

// The information bar as a recording made at once stops: the frame rate the
// receiver counted over the capture.
void CaptureRateShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(1);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder || !recorder->StatusBar()) return;
  HWND target = recorder->BottomBar() ? recorder->BottomBar()->m_hWnd : recorder->m_hWnd;
  ::SendMessage(target, WM_COMMAND, MAKEWPARAM(ID_RECORDER_RECORD, BN_CLICKED), 0);
  scene.Advance(12);
  ::SendMessage(target, WM_COMMAND, MAKEWPARAM(ID_RECORDER_RECORD, BN_CLICKED), 0);
  JxPumpMessages();
  run.Grab(recorder->StatusBar()->m_hWnd);
}

// The media pages' settings from the Photos page's Setup.
void MediaSettingsShot(ShotFixture&, ShotRun& run) {
  RecorderScene scene(3);
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder) return;
  const ProgramSettingsRecord saved = ProgramSettings;
  std::snprintf(ProgramSettings.VidRecMCDefaultFotosPath, MAX_PATH, "%s", "/home/user/Pictures");
  std::snprintf(ProgramSettings.VidRecMCDefaultMusicPath, MAX_PATH, "%s", "/home/user/Music");
  std::snprintf(ProgramSettings.VidRecMCDefaultVideoPath, MAX_PATH, "%s", "/home/user/Videos");
  CVideoRecorderSettingsMediaCenterDlg dialog(recorder);
  dialogtest::ModalScript script([&](HWND d) {
    run.Grab(d);
    ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  dialog.DoModal();
  JxPumpMessages();
  ProgramSettings = saved;
}

std::vector<Shot> RecorderShotTable() {
  return {
      {"recorder-start", "TV & Media Center: the start page", StartPageShot},
      {"recorder-live", "TV & Media Center: the TV page with the live picture of a digital receiver", LiveShot},
      {"recorder-live-wide", "TV & Media Center: the TV page in a wide window, its state beside the picture",
       LiveWideShot},
      {"recorder-menu", "TV & Media Center: the picture's menu in the skin's menu colours", ContextMenuShot},
      {"recorder-recording", "TV & Media Center: a recording running for a minute and a half", RecordingShot},
      {"recorder-photos-start", "TV & Media Center: the Photos page's start page", PhotosStartShot},
      {"recorder-videos-start", "TV & Media Center: the Videos page's start page", VideosStartShot},
      {"recorder-audio-start", "TV & Media Center: the Audio page's start page", AudioStartShot},
      {"recorder-photos", "TV & Media Center: the Photos page with the explorer's list of a folder of photos",
       PhotosPageShot},
      {"recorder-photos-fullscreen", "TV & Media Center: the Photos page's list in full screen under the window's buttons",
       PhotosFullScreenShot},
      {"recorder-audio", "TV & Media Center: the Audio page's list of a folder's songs across the widened window",
       AudioPageShot},
      {"recorder-audio-sorted",
       "TV & Media Center: the Audio page's list sorted by size through its header, the window widened after",
       AudioPageSortedShot},
      {"recorder-audio-long",
       "TV & Media Center: the Audio page's list of a folder of forty songs, its columns ending at the vertical scroll bar",
       AudioLongListShot},
      {"recorder-picture", "TV & Media Center: a picture opened from the Photos page's list", PictureShot},
      {"recorder-smart-video", "TV & Media Center: a video the smart preview plays on the Videos page", SmartPreviewVideoShot},
      {"recorder-mediabar", "TV & Media Center: the Photos page's bar with a slide show", MediaBarShot},
      {"recorder-vcr", "TV & Media Center: the VCR page on live television, its transport resting", VcrPageShot},
      {"recorder-tvbar", "TV & Media Center: the TV bar with its quick channel and brightness buttons", TvBarShot},
      {"recorder-vcrbar", "TV & Media Center: the VCR bar with its quick channel and brightness buttons", VcrBarShot},
      {"recorder-bar-helptext", "TV & Media Center: the help text of the bar's Record button in the information bar",
       BarHelpTextShot},
      {"recorder-vcrbar-guide", "TV & Media Center: the VCR bar resting while the programme guide shows",
       VcrBarUnderTheGuideShot},
      {"recorder-timeshift-paused", "TV & Media Center: a paused timeshift showing the recording at its pause point",
       TimeshiftPausedShot},
      {"recorder-status", "TV & Media Center: the VCR Status window beside a timeshift", StatusWindowShot},
      {"recorder-playback",
       "TV & Media Center: a recording played on the VCR page through the preview monitor, paused at 4 s",
       PlaybackShot},
      {"recorder-vcrbar-loaded", "TV & Media Center: the VCR bar as a recording is loaded, its time at the start",
       LoadedBarShot},
      {"recorder-vcrbar-playing",
       "TV & Media Center: the VCR bar playing a recording on, its Play button pressed, its time and thumb moved on",
       PlayingBarShot},
      {"recorder-status-live", "TV & Media Center: the VCR Status window while the receiver's ring buffer fills",
       StatusWindowLiveShot},
      {"recorder-live-ring-buffer", "TV & Media Center: the TV page playing the receiver's ring buffer as its live movie",
       LiveMovieShot},
      {"recorder-fullscreen", "TV & Media Center: the TV page in full screen with its controls", FullScreenShot},
      {"recorder-busy", "TV & Media Center: the busy window while the device opens", BusyShot},
      {"recorder-statusbar", "TV & Media Center: the information bar's three panes", StatusBarShot},
      {"recorder-capture-rate", "TV & Media Center: the information bar with the last capture's frame rate",
       CaptureRateShot},
      {"recorder-volume", "TV & Media Center: the information bar showing the volume as a bar", VolumeShot},
      {"recorder-volumepopup", "TV & Media Center: the TV bar's volume popup", VolumePopupShot},
      {"recorder-channels", "TV & Media Center: the TV bar's channel popup", ChannelPopupShot},
      {"recorder-name", "TV & Media Center: the name of a recording made at once", RecordNameShot},
      {"recorder-mediasettings", "TV & Media Center: the media pages' settings", MediaSettingsShot},
      {"recorder-archive", "TV & Media Center: the recording archive with three recordings", ArchiveShot},
      {"recorder-archive-many",
       "TV & Media Center: the recording archive with more recordings than it shows, its vertical bar beside them",
       ArchiveManyShot},
  };
}

const ShotGroup kRecorderShots("75-recorder", RecorderShotTable);

}  // namespace
}  // namespace shots
