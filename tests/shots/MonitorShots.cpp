// Shots of the main video monitor: empty, with a frame of a generated movie
// through the standard and the overlay output, and maximised.
#include "platform/com/ComRuntime.h"
#include "Shots.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/document/CBex4Doc.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/document/DocumentServices.h"
#include "app/frame/CMainFrame.h"
#include "app/mdi/CBexMDIChildLayoutWnd.h"
#include "app/services/InstallServices.h"
#include "arranger/view/CBex4View.h"
#include "audio/playback/PlayUnitOps.h"
#include "model/services/NewMovies.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "model/records/Markers.h"
#include "model/records/ShellServices.h"
#include "monitor/ddraw/CDirectDrawWindow.h"
#include "core/DialogScript.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/TimeFormat.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"
#include "monitor/graphics/MonitorSkin.h"
#include "monitor/graphics/MonitorTransport.h"
#include "settings/transport/TransportWindow.h"
#include "monitor/graphics/StillExport.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Folders.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/legacy/QUIVR/VQ_UniButton.h"
#include "gui/legacy/tracker/CQuadrangleTracker.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/CGraphicsPreviewMonitor.h"
#include "monitor/graphics/CVidRes.h"
#include "monitor/graphics/TimeDisplay.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menus.h"
#include "platform/win/Profile.h"
#include "monitor/services/MonitorServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/EngineServices.h"
#include "video/engine/FrameSources.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"
#include "video/geometry/PreviewServices.h"
#include "platform/ui/RichEditControl.h"
#include "titles/ttl/TitleRecord.h"
#include "titles/ttl/TitleServices.h"
#include "model/records/Lookups.h"
#include "core/memory/MinList.h"
#include "model/records/Objects.h"
#include "model/records/Samples.h"
#include "support/TestSupport.h"

namespace shots {
namespace {

// A test picture: colour bars over a grey ramp, with a moving bright square
// that tells the frame.
IJXVideoFrame* GeneratedFrame(ProjektInfo*, int32_t local, int32_t, PlayListEntry*) {
  const LONG w = 320, h = 240;
  CVideoFrame* frame = CreateVideoFrame(w, h, 24, false, MEMTYPE_GRAPHICS);
  BYTE* p = frame->GetColorBits();
  const size_t stride = LpbiStride(w, 24);
  static const BYTE bars[7][3] = {{192, 192, 192}, {0, 192, 192}, {192, 192, 0}, {0, 192, 0},
                                  {192, 0, 192},   {0, 0, 192},   {192, 0, 0}};
  const LONG square = (local / 1920) % (w - 40);
  for (LONG y = 0; y < h; ++y) {
    BYTE* row = p + stride * (h - 1 - y);
    for (LONG x = 0; x < w; ++x) {
      BYTE* px = row + 3 * x;
      if (y < h * 2 / 3) {
        const BYTE* b = bars[x * 7 / w];
        px[0] = b[0], px[1] = b[1], px[2] = b[2];
      } else {
        const BYTE v = static_cast<BYTE>(x * 255 / (w - 1));
        px[0] = px[1] = px[2] = v;
      }
      if (x >= square && x < square + 40 && y >= 20 && y < 60) px[0] = px[1] = px[2] = 255;
    }
  }
  return frame;
}

ProjektInfo* g_active = nullptr;

// The monitor over the program's main window with a movie of one generated
// clip; closes both again when done. The main window answers the states of
// the monitor's commands, its transport's and its menu's, as in the program.
class MonitorScene {
 public:
  MonitorScene(ShotFixture& f, LONG kind, bool withClip) {
    savedOutput_ = GetVideoOutputServices();
    savedPreview_ = GetVideoPreviewServices();
    savedShell_ = ShellServiceSlot().Get();
    savedReader_ = SetVideoFrameReader(GeneratedFrame);
    savedOutputType_ = GetVideoOutputType();
    savedTransport_ = MonitorTransportServiceSlot().Get();
    savedCurrent_ = GetCurrentProject();
    InstallServices(kMainFrameServices | kMonitorServices);
    frame_ = new CMainFrame;
    if (frame_->LoadFrame(IDR_MAINFRAME, WS_SYSMENU | WS_MINIMIZEBOX)) {
      frame_->ModifyStyle(WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX, 0);
      frame_->SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_FRAMECHANGED);
      frame_->ShowWindow(SW_SHOW);
      app_.m_pMainWnd = frame_;
      // A new movie in its window, as the program starts with one.
      auto* movies = new CBexMultiDocTemplate(IDR_BEXTYPE, RUNTIME_CLASS(CBex4Doc),
                                              RUNTIME_CLASS(CBexMDIChildLayoutWnd), RUNTIME_CLASS(CBex4View));
      app_.AddDocTemplate(movies);
      SetBexDocTemplate(movies);
      InstallDocumentServices();
      if (ProjektInfo* shown = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC)) SetProjektChangeCount(shown, 0);
      JxPumpMessages();
    } else {
      frame_ = nullptr;
    }
    // The renderer kinds make their graphs through the class table; the
    // thread leaves the model again with the scene.
    com_ = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    InstallMonitorServices();
    // The program's monitor: with the transport bar under its picture.
    InstallTransportWindowServices();
    f.movie->pi_Res[0] = 320;
    f.movie->pi_Res[1] = 240;
    f.movie->pi_AspectRatio = 4.0 / 3.0;
    f.movie->pi_FrameRate = 25.0;
    // A new storyboard movie's time: hours, minutes, seconds and frames, at
    // the program's 25 frames.
    movie_ = f.movie;
    savedTimeFormat_ = f.movie->pi_TimeFormat;
    f.movie->pi_TimeFormat = TIMEFORMAT_SMPTE;
    if (withClip) {
      // The clip stays in the fixture's movie for the shots after this one:
      // its source lives as long.
      static ProjektInfo media;
      media = ProjektInfo{};
      media.pi_Type = PROJEKT_MEDIA;
      media.pi_Res[0] = 320;
      media.pi_Res[1] = 240;
      media.pi_AspectRatio = 4.0 / 3.0;
      PlayListEntry* o = f.KindObject(MEDIA_KIND_VIDEO, 0, 4 * 48000);
      o->ple_SourceProjekt = &media;
      o->ple_VideoMixFlags = VMF_STAMP;
      ResetPLESizePosition(o);
      // The play cursor at one second: the movie's start marker, which the
      // counter reads, and the range the picture is drawn at.
      if (MarkerListEntry* start = FindCursorEntry(f.movie, MARKER_START, nullptr)) {
        savedStart_ = start->mle_StartSample;
        SetStartMarkerPos(f.movie, 48000, false);
      } else {
        const CursorPosition at{48000, nullptr};
        madeStart_ = NewCursorEntry(f.movie, MARKER_START, &at, nullptr);
      }
      f.movie->pi_RangeInfo.ri_Left = 48000;
    }
    g_active = f.movie;
    ShellServiceSlot().Update([](ShellServices& s) { s.getActiveProjekt = [] { return g_active; }; });
    // The shown movie is the current project as well, as the program makes
    // the active window's movie: the scene's new movie took that place when
    // its window opened, and the graph kinds show the current project's
    // frame before the active one's.
    SetCurrentProject(f.movie);
    SetVideoOutputType(kind);
    CreateMainVideoMonitor(frame_ ? static_cast<CWnd*>(frame_) : &f.owner, true);
    if (CGraphics* monitor = GetVideoMonitor()) {
      monitor->SetWindowPos(nullptr, 40, 40, 384, 338, SWP_NOZORDER);
      // The picture area in the movie's shape (4:3) at that width, as the
      // program's layout gives the monitor the movie's shape.
      const MonitorGeometry& g = GetMonitorGeometry();
      if (g.videoWidth > 0 && g.videoHeight > 0)
        monitor->SetWindowPos(nullptr, 0, 0, 384, 338 - g.videoHeight + (g.videoWidth * 3 + 2) / 4,
                              SWP_NOZORDER | SWP_NOMOVE);
    }
    Idle();
  }
  ~MonitorScene() {
    DestroyMainVideoMonitor();
    if (frame_ && ::IsWindow(frame_->m_hWnd)) frame_->DestroyWindow();
    SetBexDocTemplate(nullptr);
    app_.m_pMainWnd = nullptr;
    JxPumpMessages();
    if (madeStart_)
      DeleteCursorEntry(movie_, madeStart_);
    else if (savedStart_ >= 0)
      SetStartMarkerPos(movie_, savedStart_, false);
    movie_->pi_TimeFormat = savedTimeFormat_;
    // The one before the scene, unless it is gone meanwhile.
    ClearCurrentProject();
    SetCurrentProject(savedCurrent_);
    MonitorTransportServiceSlot().Exchange(savedTransport_);
    SetVideoOutputServices(savedOutput_);
    SetVideoPreviewServices(savedPreview_);
    ShellServiceSlot().Exchange(savedShell_);
    SetVideoFrameReader(savedReader_);
    SetVideoOutputType(savedOutputType_);
    g_active = nullptr;
    if (SUCCEEDED(com_)) CoUninitialize();
  }
  // The update the program's idle time gives the windows' controls.
  void Idle() {
    app_.OnIdle(0);
    JxPumpMessages();
  }

 private:
  CWinApp app_{"jxstudio"};
  CMainFrame* frame_ = nullptr;
  HRESULT com_ = E_FAIL;
  LONG savedOutputType_ = 0;
  ProjektInfo* movie_ = nullptr;
  ProjektInfo* savedCurrent_ = nullptr;
  int32_t savedTimeFormat_ = 0;
  MarkerListEntry* madeStart_ = nullptr;
  int32_t savedStart_ = -1;
  MonitorTransportServices savedTransport_;
  VideoOutputServices savedOutput_;
  VideoPreviewServices savedPreview_;
  ShellServices savedShell_;
  VideoFrameReader savedReader_ = nullptr;
};

void EmptyMonitorShot(ShotFixture& f, ShotRun& run) {
  MonitorScene scene(f, 0, false);
  ShowFrameAtPlayCursor(f.movie);
  scene.Idle();
  run.Grab(GetVideoMonitor()->m_hWnd);
}

void FrameShot(ShotFixture& f, ShotRun& run, LONG kind) {
  MonitorScene scene(f, kind, true);
  ShowFrameAtPlayCursor(f.movie);
  scene.Idle();
  run.Grab(GetVideoMonitor()->m_hWnd);
}

// A white title with shadow and outline over the movie, drawn by the titles'
// renderer into the monitor's frame.
void TitleShot(ShotFixture& f, ShotRun& run) {
  const VideoTitleServices savedTitles = GetVideoTitleServices();
  InstallTitleServices();
  MonitorScene scene(f, 0, false);
  static ProjektInfo media{};
  media.pi_Type = PROJEKT_MEDIA;
  PlayListEntry* title = f.KindObject(MEDIA_KIND_TITLE, 0, 4 * 48000);
  title->ple_SourceProjekt = &media;
  title->ple_Volume = kVolumeUnity;
  ResetPLESizePosition(title);
  title->ple_VideoMixFlags = VMF_STAMP | kTitleBlackBackground;
  title->ple_Flags |= kTitleSmoothEdges;
  CreateTitleRecord(title);
  HWND edit = GetMainTitleRichEdit();
  SetWindowText(edit, "Summer holiday\n2026");
  CHARRANGE all{0, -1};
  SendMessage(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
  CHARFORMAT cf{};
  cf.cbSize = kCharFormatSize;
  cf.dwMask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD;
  cf.dwEffects = CFE_BOLD;
  std::strcpy(cf.szFaceName, "DejaVu Sans");
  cf.yHeight = 360;
  cf.crTextColor = RGB(255, 230, 80);
  SendMessage(edit, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&cf));
  PARAFORMAT2 pf{};
  pf.cbSize = kParaFormat2Size;
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = PFA_CENTER;
  SendMessage(edit, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  SaveRichEditToTitle(title, edit);
  TitleObjectRecord* r = GetTitleRecord(title);
  r->tr_Flags = kTitleShadow | kTitleOutline;
  r->tr_ShadowOffsetX = r->tr_ShadowOffsetY = 3;
  r->tr_ShadowColor = RGB(40, 40, 40);
  r->tr_OutlineWidth = 1;
  r->tr_OutlineSolid = 1;
  r->tr_OutlineColor = RGB(0, 0, 160);
  const int32_t savedLeft = f.movie->pi_RangeInfo.ri_Left;
  int32_t savedLevel = 0;
  f.movie->pi_RangeInfo.ri_Left = 48000;
  if (SampleInfo* track = GetTrackAtIndex(f.movie, 0)) {
    savedLevel = track->si_Volume;
    track->si_Volume = 0x7fff;  // unity, as the mixer sets it
  }
  ShowFrameAtPlayCursor(f.movie);
  scene.Idle();
  run.Grab(GetVideoMonitor()->m_hWnd);
  // The movie of the later shots is as before: without the title, its
  // track at the level it had.
  SampleInfo* track = GetTrackAtIndex(f.movie, 0);
  if (track) {
    RemoveNode(&title->ple_MinNode, &track->si_PlayListEntries);
    track->si_Volume = savedLevel;
  }
  f.movie->pi_RangeInfo.ri_Left = savedLeft;
  UnLockSample(title->ple_SourceSample);
  FreePlayListEntry(title);
  SetVideoTitleServices(savedTitles);
}

void TimeShot(ShotFixture& f, ShotRun& run) {
  const int32_t flags = InitialSettings.timeWindowFlags, font = InitialSettings.timeWindowFont;
  InitialSettings.timeWindowFlags = 17;
  InitialSettings.timeWindowFont = 0x0000FF;
  InvalidateTimeGlyphs();
  {
    MonitorScene scene(f, 0, true);
    ShowFrameAtPlayCursor(f.movie);
    scene.Idle();
    run.Grab(GetVideoMonitor()->m_hWnd);
  }
  InitialSettings.timeWindowFlags = flags;
  InitialSettings.timeWindowFont = font;
  InvalidateTimeGlyphs();
}

void VideoSizeShot(ShotFixture& f, ShotRun& run) {
  MonitorScene scene(f, 0, true);
  CVidRes dialog(&f.owner);
  dialogtest::ModalScript script([&](HWND d) {
    run.Grab(d);
    dialogtest::Click(d, IDCANCEL);
  });
  dialog.DoModal();
}

void MaximisedShot(ShotFixture& f, ShotRun& run) {
  MonitorScene scene(f, 0, true);
  GetVideoMonitor()->SetMaximized(true);
  ShowFrameAtPlayCursor(f.movie);
  scene.Idle();
  run.Grab(GetVideoMonitor()->m_hWnd);
}

// Maximised without stretching: the movie's own size centred in black.
void MaximisedCentredShot(ShotFixture& f, ShotRun& run) {
  MonitorScene scene(f, 0, true);
  const int32_t saved = ProgramSettings.DDrawStretchForMaximized;
  ProgramSettings.DDrawStretchForMaximized = 0;
  GetVideoMonitor()->SetMaximized(true);
  ShowFrameAtPlayCursor(f.movie);
  scene.Idle();
  run.Grab(GetVideoMonitor()->m_hWnd);
  GetVideoMonitor()->SetMaximized(false);
  ProgramSettings.DDrawStretchForMaximized = saved;
}

// The monitor's menu from a right click on its frame, and its sizes.
void MenuShot(ShotFixture& f, ShotRun& run) {
  MonitorScene scene(f, 0, true);
  ShowFrameAtPlayCursor(f.movie);
  CGraphics* monitor = GetVideoMonitor();
  std::deque<std::function<void(HWND)>> steps;
  steps.push_back([&](HWND popup) {
    UpdateWindow(popup);
    run.Grab(popup);
    POINT p{30, 10};  // the first item: the sizes
    ClientToScreen(popup, &p);
    JxInputMouseMove(p);
  });
  steps.push_back([&](HWND) {
    HWND sizes = JxOpenMenuWindow();
    UpdateWindow(sizes);
    run.Grab(sizes, "-sizes");
  });
  JxOnMenuIdle([&](HWND popup) {
    if (steps.empty()) return;
    auto step = steps.front();
    steps.pop_front();
    step(popup);
  });
  RECT client;
  monitor->GetClientRect(&client);
  POINT at{4, client.bottom / 2};
  monitor->ClientToScreen(&at);
  JxInputMouseButton(at, VK_RBUTTON, true);
  JxInputMouseButton(at, VK_RBUTTON, false);
  JxPumpMessages();
  JxOnMenuIdle(nullptr);
}

// The frame of a section being drawn over the picture.
void SectionFrameShot(ShotFixture& f, ShotRun& run) {
  MonitorScene scene(f, 0, true);
  ShowFrameAtPlayCursor(f.movie);
  CGraphicsPreviewMonitor* preview = GetVideoMonitor()->GetPreviewWindow();
  CQuadrangleTracker* tracker = preview ? preview->GetTracker() : nullptr;
  if (!tracker) return;
  RECT client;
  preview->GetClientRect(&client);
  CQuadrangle section;
  section.FromRect(RECT{client.right / 4, client.bottom / 5, client.right * 3 / 4, client.bottom * 3 / 5});
  tracker->SetPoints(section, TRUE);
  JxPumpMessages();
  scene.Idle();
  run.Grab(GetVideoMonitor()->m_hWnd);
  tracker->SetPoints(section, FALSE);
}

// The tip of a button under the mouse: play, or the full-screen button.
// Which button the mouse rests on: the play button, the full-screen button
// or the TV button beside it.
enum class TipButton { Play, FullScreen, Tv };

void ButtonTipShot(ShotFixture& f, ShotRun& run, TipButton which) {
  const bool fullScreen = which != TipButton::Play;
  MonitorScene scene(f, 0, true);
  ShowFrameAtPlayCursor(f.movie);
  CGraphics* monitor = GetVideoMonitor();
  monitor->EnableToolTips(true);
  // The play button of the monitor's own row, or of the transport bar when
  // the program's services lay one under the monitor.
  VQ_UniButton* button = which == TipButton::Tv           ? monitor->GetTvButton()
                         : which == TipButton::FullScreen ? monitor->GetToolButton()
                                                          : monitor->GetTransportButton(IDC_GRAPHICS_PLAY);
  HWND play = button ? button->m_hWnd : nullptr;
  if (!play && !fullScreen) play = ::GetDlgItem(monitor->m_hWnd, 34769);
  CJXPirv_ToolTip* tip = monitor->GetToolTip();
  if (!play || !tip) return;
  RECT r;
  ::GetWindowRect(play, &r);
  scene.Idle();
  JxInputMouseMove(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  JxPumpMessages();
  run.Grab(monitor->m_hWnd);
  run.Grab(tip->m_hWnd, "-tip");
  JxInputMouseMove(POINT{0, 0});
  JxPumpMessages();
}

// A margin as wide as the recorder gives it, with the help texts placed in
// it by a skin of its own.
void HelpTextsShot(ShotFixture& f, ShotRun& run) {
  MonitorScene scene(f, 0, true);
  CGraphics* monitor = GetVideoMonitor();
  const std::string folder = JxProgramDir() + "/" + kMonitorSkinFolder;
  std::ifstream in(folder + kMonitorSkinFile);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t section = text.find("[VIDEO_MONITOR]\n");
  if (section == std::string::npos) return;
  text.insert(section + 16,
              "RECORD_HELP_TEXT = 384,60,744,100\nIMPORT_HELP_TEXT = 384,110,744,150\n"
              "COPY_HELP_TEXT = 384,170,744,200\nTV_HELP_TEXT = 384,220,744,250\n");
  const std::filesystem::path file = jxtest::ScratchDir("monitor-help-shot") / "CGraphicsHelpShot.ini";
  std::ofstream(file) << text;
  GetMonitorGeometry().right = 380;
  monitor->SetWindowPos(nullptr, 40, 40, 760, 338, SWP_NOZORDER);
  // Its picture area in the movie's shape again at the width left to it.
  const MonitorGeometry& g = GetMonitorGeometry();
  if (g.videoWidth > 0 && g.videoHeight > 0)
    monitor->SetWindowPos(nullptr, 0, 0, 760, 338 - g.videoHeight + (g.videoWidth * 3 + 2) / 4,
                          SWP_NOZORDER | SWP_NOMOVE);
  monitor->LoadSkin(std::filesystem::relative(file, folder).string().c_str());
  ShowFrameAtPlayCursor(f.movie);
  ::RedrawWindow(monitor->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  JxPumpMessages();
  scene.Idle();
  run.Grab(monitor->m_hWnd);
  GetMonitorGeometry().right = kNormalMonitorMargins.right;
  std::filesystem::remove(file);
}

// The size of a still picture, here one of the user's own.
void StillSizeShot(ShotFixture& f, ShotRun& run) {
  MonitorScene scene(f, 0, true);
  LONG w = 1024, h = 576;
  double aspect = 16.0 / 9.0;
  dialogtest::ModalScript script([&](HWND d) {
    run.Grab(d);
    dialogtest::Click(d, IDCANCEL);
  });
  ShowSingleFrameExportDialog(&w, &h, &aspect);
}

WNDPROC g_ownerProc = nullptr;
LRESULT RunRequesters(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kFlexReqMessage) return RunFlexReqMessage(wParam, lParam);
  return CallWindowProc(g_ownerProc, hwnd, message, wParam, lParam);
}

// The question when the monitor takes a size of other proportions than the
// film's.
void AspectQuestionShot(ShotFixture& f, ShotRun& run) {
  MonitorScene scene(f, 0, true);
  CProgramProfile profile;
  CProgramProfile* before = SetProgramProfile(&profile);
  CWinApp app("MonitorShots");
  app.m_pMainWnd = &f.owner;
  g_ownerProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(f.owner.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RunRequesters)));
  CReqOpenedHook hook = SetCReqOpenedHook([&run](CReq& req) {
    run.Grab(req.GetSafeHwnd());
    PostMessage(req.GetSafeHwnd(), WM_CLOSE, 0, 0);
  });
  f.movie->pi_AspectRatio = 16.0 / 9.0;
  SetMonitorVideoSizeForProject(f.movie, 640, 480);
  SetCReqOpenedHook(hook);
  ::SetWindowLongPtr(f.owner.m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_ownerProc));
  app.m_pMainWnd = nullptr;
  SetProgramProfile(before);
}

std::vector<Shot> MonitorShotTable() {
  return {
      {"monitor-empty", "Video monitor: an empty movie", EmptyMonitorShot},
      {"monitor-still-size", "Single frame export: the size of the still picture (one of the user's own)",
       StillSizeShot},
      {"monitor-help-texts", "Video monitor with a wide right margin holding the help texts", HelpTextsShot},
      {"monitor-aspect-question", "Video monitor: 4:3 given to a 16:9 film, the question whether to adjust the film",
       AspectQuestionShot},
      {"monitor-frame", "Video monitor: a frame of a generated clip (standard output)",
       [](ShotFixture& f, ShotRun& run) { FrameShot(f, run, 0); }},
      {"monitor-frame-overlay", "Video monitor: the same frame through the YUY2 overlay",
       [](ShotFixture& f, ShotRun& run) { FrameShot(f, run, 2); }},
      {"monitor-frame-mixing-renderer", "Video monitor: the same frame through the mixing renderer (YUY2 graph)",
       [](ShotFixture& f, ShotRun& run) { FrameShot(f, run, 3); }},
      {"monitor-frame-overlay-mixer", "Video monitor: the same frame through the overlay mixer and video renderer",
       [](ShotFixture& f, ShotRun& run) { FrameShot(f, run, 4); }},
      {"monitor-title", "Video monitor: a title with shadow and outline, drawn by the title renderer", TitleShot},
      {"monitor-time", "Video monitor with the time display at the bottom of the picture", TimeShot},
      {"monitor-video-size", "Video size dialog with the monitor's present size", VideoSizeShot},
      {"monitor-maximised",
       "Video monitor maximised on the screen, with its frame and controls' margins; restore and close boxes in "
       "its top margin beside the TV and full-screen buttons",
       MaximisedShot},
      {"monitor-maximised-centred", "Video monitor maximised without stretching: the movie's size centred in black",
       MaximisedCentredShot},
      {"monitor-menu", "Video monitor's menu (right click), and its sizes", MenuShot},
      {"monitor-section", "Video monitor: the frame of a section drawn over the picture", SectionFrameShot},
      {"monitor-button-tip", "Video monitor: the mouse over the play button, and its tip",
       [](ShotFixture& f, ShotRun& run) { ButtonTipShot(f, run, TipButton::Play); }},
      {"monitor-fullscreen-tip", "Video monitor: the mouse over the full-screen button, and its tip",
       [](ShotFixture& f, ShotRun& run) { ButtonTipShot(f, run, TipButton::FullScreen); }},
      {"monitor-tv-tip", "Video monitor: the mouse over the TV button, which opens the TV & Media Center, and its tip",
       [](ShotFixture& f, ShotRun& run) { ButtonTipShot(f, run, TipButton::Tv); }},
  };
}

const ShotGroup kMonitorShots("70-monitor", MonitorShotTable);

}  // namespace
}  // namespace shots
