#include "monitor/videomode/JxVideoRendererFilter.h"
#include "platform/media/dshow/DShow.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
#include "monitor/services/MonitorServices.h"

#include <atomic>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "audio/preview/PreviewServices.h"
#include "core/events/PlaybackEvent.h"
#include "core/events/ProjectChanged.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/SettingsServices.h"
#include "model/insert/InsertServices.h"
#include "model/objects/ObjectEditServices.h"
#include "model/records/PlaybackServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/RecordAttachments.h"
#include "model/records/ShellServices.h"
#include "arranger/view/ViewShellServices.h"
#include "monitor/ddraw/CDirectDrawWindow.h"
#include "monitor/ddraw/DrawingThroughput.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/CGraphicsPreviewMonitor.h"
#include "monitor/graphics/FilePreview.h"
#include "monitor/graphics/MonitorPresets.h"
#include "monitor/graphics/MonitorDisplayThread.h"
#include "monitor/graphics/TimeDisplay.h"
#include "monitor/videomode/CJxVideoModeHelperWindow.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "monitor/videomode/CJxVideoModeSettings.h"
#include "platform/ui/User.h"
#include "video/engine/EngineServices.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/ThreadedRender.h"
#include "video/geometry/PreviewServices.h"

namespace {

std::atomic<void (*)(ProjektInfo*, int32_t)> g_frameBefore{nullptr};

HWND MonitorWindow() {
  CGraphics* monitor = GetVideoMonitor();
  CGraphicsPreviewMonitor* preview = monitor ? monitor->GetPreviewWindow() : nullptr;
  return preview ? preview->m_hWnd : nullptr;
}

bool MainMonitorTarget(VideoOutputTarget* target) {
  CGraphics* monitor = GetVideoMonitor();
  if (!target || !monitor) return false;
  HWND window = GetActiveVideoModeWindow();
  if (!window) window = MonitorWindow();
  if (!window) return false;
  target->window = window;
  target->dc = nullptr;
  ::GetClientRect(window, &target->rect);
  target->renderSize = {0, 0};
  target->aspect = 0.0;
  target->buffers = monitor;
  return true;
}

// Playback moved on: the display thread shows the frame while the caller
// goes on.
void ShowPlaybackFrame(ProjektInfo* project, int32_t position) {
  if (auto before = g_frameBefore.load()) before(project, position);
  if (GetVideoMonitor()) CMonitorDisplayThread::Instance().Request(project, position);
}

// The start and stop switch the mode's own repainting; a stopped project is
// no longer shown by the display thread. The picture that stays is the frame
// at the play cursor, where the stop leaves it (back at the start of what
// played, or where it stopped), not the last frame played.
void FollowPlaybackEvent(ProjektInfo* project, int32_t event) {
  if (event == PLAYBACK_EVENT_STARTING) RefreshActiveVideoModeFormat();
  EnableActiveVideoModeRefresh(event);
  if (event != PLAYBACK_EVENT_STOPPED) return;
  CMonitorDisplayThread::Instance().Forget(project);
  if (CGraphics* monitor = GetVideoMonitor()) monitor->ShowPlayPositionSoon();
}

// An edit was counted in the movie the monitor shows (a clip deleted, a take
// laid in, a title changed): once the edit is done, with its views drawn and
// its undo step made, the monitor shows the frame that is now at the play
// cursor. While the movie plays the display thread shows its frames, and a
// file preview keeps the monitor for itself. A count put back to nought (a
// save, an automatic backup, a load) changed no picture.
void FollowMovieEdit(ProjektInfo* movie) {
  CGraphics* monitor = GetVideoMonitor();
  if (!movie || !monitor || movie != shell::GetActiveProjekt()) return;
  if (GetProjektChangeCount(movie) == 0) return;
  if (PlaybackIsPlaying || IsFilePreviewActive()) return;
  monitor->ShowPlayPositionSoon();
}

// A project that goes away is no longer previewed, so that a project made
// later in the same memory does not start out as a running preview.
void ForgetFreedPreviewProjekt(ProjektInfo* project) { ForgetPreviewPoints(project); }

// The movie's render format changed: the monitor's output follows it and
// shows the frame at the play cursor in the new format.
void RenderFormatChanged(ProjektInfo* movie) {
  if (SampleBase) SampleBase->sb_MonitorChanged = 1;
  if (!GetVideoMonitor()) return;
  RefreshActiveVideoModeFormat();
  UpdateMonitorDirectDrawWindow();
  if (movie && !PlaybackIsPlaying) RedrawVIPAtPlayPosition(movie);
}

}  // namespace

void InstallMonitorServices() {
  // The renderers of the video output modes and their own filters, under
  // their class ids, and the graph kit they live in.
  JxRegisterGraphKitClasses();
  JxRegisterVideoRendererClasses();
  JxRegisterVideoModeFilterClasses();
  RegisterAttachmentKind(AttachmentKind<ProjektInfo>{"preview points", nullptr, nullptr, ForgetFreedPreviewProjekt});
  static events::Subscription renderFormat;
  renderFormat = events::OnProjectChanged().Subscribe([](const ProjectChanged& change) {
    if (change.what == ProjectChange::RenderFormat) RenderFormatChanged(change.project);
    if (change.what == ProjectChange::ChangeCount) FollowMovieEdit(change.project);
  });
  VideoOutputServiceSlot().Update([](VideoOutputServices& output) {
    output.mainMonitor = MainMonitorTarget;
    output.mainMonitorWindow = []() -> HWND {
      CGraphics* monitor = GetVideoMonitor();
      return monitor ? monitor->GetSafeHwnd() : nullptr;
    };
    output.getCurrentVideoMode = [](IJxVideoMode** mode) { return GetActiveVideoMode(mode); };
    output.getVideoOutputType = [] { return static_cast<uint32_t>(GetVideoOutputType()); };
    output.isDrawSurfaceReady = [] { return CDirectDrawWindow::IsDrawSurfaceReady(); };
    output.directDrawPaintsRect = [](const RECT* rect) {
      CGraphics* monitor = GetVideoMonitor();
      return monitor && rect ? monitor->GetDirectDrawWindow()->IsOutputSize(*rect) : 0;
    };
    output.isPlaying = [] { return PlaybackIsPlaying.load(); };
    output.refreshMonitor = [] {
      if (CGraphics* monitor = GetVideoMonitor()) monitor->RefreshMonitor();
    };
    output.acquireMonitorDC = []() -> HDC {
      CGraphics* monitor = GetVideoMonitor();
      return monitor ? monitor->AcquireMonitorDC(false) : nullptr;
    };
    output.releaseMonitorDC = [](HDC dc) {
      if (CGraphics* monitor = GetVideoMonitor()) monitor->ReleaseMonitorDC(dc);
    };
    output.getActiveProjekt = [] { return shell::GetActiveProjekt(); };
    output.drawTimeWindow = DrawTimeDisplay;
    output.isFilePreviewActive = IsFilePreviewActive;
  });

  VideoPreviewServiceSlot().Update([](VideoPreviewServices& preview) {
    preview.getVideoMonitorRect = [](RECT* rect) {
      HWND window = MonitorWindow();
      if (!rect || !window) return false;
      ::GetClientRect(window, rect);
      return true;
    };
    preview.getVideoModeCapabilities = [](void*, uint32_t* caps) {
      IJxVideoMode* mode = nullptr;
      if (!caps || GetActiveVideoMode(&mode) < 0) return false;
      VideoModeCapabilities answer{VIDEOMODE_CAPS_SIZE, 0x2, 0, nullptr, 0};
      const bool ok = mode->GetCapabilities(&answer) >= 0;
      mode->Release();
      if (ok) *caps = answer.dwCaps;
      return ok;
    };
  });

  PlaybackOutputServiceSlot().Update([](PlaybackOutputServices& playback) {
    if (playback.showPlaybackFrame != ShowPlaybackFrame) {
      g_frameBefore = playback.showPlaybackFrame;
      playback.showPlaybackFrame = ShowPlaybackFrame;
    }
  });
  static events::Subscription playbackEvents;
  playbackEvents = events::OnPlaybackEvent().Subscribe(
      [](const PlaybackEvent& e) { FollowPlaybackEvent(e.project, e.event); });

  // The file previews the transport runs show in the monitor.
  PreviewServiceSlot().Update([](PreviewServices& s) {
    s.endFilePreview = EndFilePreview;
    s.getPreviewProject = GetPreviewProject;
    s.setPreviewProject = SetPreviewProject;
    s.clearPreviewProject = [] { ClearPreviewProject(); };
    s.getPreviewPoint = [](ProjektInfo* project, int32_t kind) -> int32_t {
      if (!project) return -1;
      if (kind == PREVIEW_POINT_IN) return GetPreviewInPoint(project);
      if (kind == PREVIEW_POINT_OUT) return GetPreviewOutPoint(project);
      return GetPreviewPosition(project);
    };
    s.setPreviewPoint = [](ProjektInfo* project, int32_t kind, int32_t value) -> int32_t {
      if (!project) return -1;
      if (kind == PREVIEW_POINT_IN) return SetPreviewInPoint(project, value);
      if (kind == PREVIEW_POINT_OUT) return SetPreviewOutPoint(project, value);
      return SetPreviewPosition(project, value);
    };
    s.previewDrawPosition = NextPreviewPosition;
    s.drawFrameOnMediaPoolMonitor = [](ProjektInfo* project, int32_t position) {
      return DrawPreviewFrameOnMonitor(project, position, nullptr);
    };
  });
  // A movie adjusted to a clip's format on insertion takes it here.
  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.setRenderResolution = [](ProjektInfo* movie, int32_t width, int32_t height, double aspect, uint32_t flags) {
      SetProjectRenderResolution(movie, SIZE{width, height}, aspect, 0.0, flags);
    };
  });
  ViewShellServiceSlot().Update([](ViewShellServices& s) {
    s.measureVideoDrawingThroughput = [] { MeasureVideoDrawingThroughput(true, 100); };
  });
  // A marker moved while nothing plays: the monitor shows the picture there.
  PlaybackServiceSlot().Update([](PlaybackServices& s) {
    s.showVideoAt = [](ProjektInfo* project, int32_t position, bool threaded) {
      if (!project || !GetVideoMonitor()) return;
      if (threaded)
        DrawVIPFrameThreaded(project, position, 0);
      else
        DrawRealTimeBMPandAVI(project, position, 0);
    };
  });
  // A scrub shows the frame under the pointer.
  ObjectEditServiceSlot().Update([](ObjectEditServices& edits) {
    edits.showVideoFrameAt = [](ProjektInfo* project, int32_t position) {
      if (project && GetVideoMonitor()) DrawRealTimeBMPandAVI(project, position, 0);
    };
  });
  SettingsServiceSlot().Update([](SettingsServices& s) {
    s.videoMonitorExists = [] { return GetVideoMonitor() != nullptr; };
    s.readVideoModeSettings = [](std::map<std::string, std::string>* table) {
      PutDefaultVideoModeSettings(table);
      ReadVideoModeSettings(table);
    };
  });
}

bool CreateMainVideoMonitor(CWnd* mainFrame, bool show) {
  if (!CreateVideoMonitorWindow(show, mainFrame)) return false;
  CMonitorDisplayThread::Instance().Start();
  return true;
}

void DestroyMainVideoMonitor() {
  CMonitorDisplayThread::Instance().Stop();
  DestroyVideoMonitorWindow();
}

void StopVideoModeDestroyHelper() {
  CJxVideoModeHelperWindow& helper = VideoModeDestroyHelper();
  if (helper.GetHwnd()) helper.Destroy();
}

bool ShowFrameAtPlayCursor(ProjektInfo* movie) {
  if (!movie) movie = shell::GetActiveProjekt();
  if (!movie || !GetVideoMonitor()) return false;
  RefreshActiveVideoModeFormat();
  return RedrawVIPAtPlayPosition(movie) != 0;
}
