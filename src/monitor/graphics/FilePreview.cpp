/*
 * Holds the current preview project, the start and end time of the preview and a table of points
 * per project, and paints single frames through the active video mode. g_lock guards this state,
 * while project pointers are checked against the project list before they are handed out or used
 * as a key. PreviewSelectedObject ends the running preview, looks for a selected object and passes
 * its source on to DrawPreviewFrameOnMonitor. The table is keyed by address, so
 * ForgetPreviewPoints has to run when a project goes away, or a new project at the same address
 * would inherit the old points.
 */
#include "monitor/graphics/FilePreview.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <mutex>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/preview/PreviewFileFacts.h"
#include "core/memory/TypedMemory.h"
#include "core/system/Requesters.h"
#include "formats/video/VideoStream.h"
#include "core/text/TimeFormat.h"
#include "model/records/Lookups.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "platform/win/StringTable.h"
#include "records/Ranges.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "platform/win/Time.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/FrameSources.h"
#include "video/geometry/AspectRatio.h"
#include "video/media/MediaReaders.h"
#include "videofx/vfx/ObjectPreview.h"

namespace {

// One project's entry. It starts as zeros, because the first access creates it, even when that
// access is a getter.
struct PreviewFields {
  int32_t in = 0;
  int32_t out = 0;
  int32_t position = 0;
  void* owner = nullptr;
};

// Not recursive: code that holds it must not call GetPreviewProject, SetPreviewProject or the
// point functions, which lock it themselves.
std::mutex g_lock;
ProjektInfo* g_previewProject = nullptr;
// The running file preview: when it began (0: none), and the file last
// previewed with the time its preview ends.
DWORD g_previewStart = 0;
// A timeGetTime value; 0 stands for no deadline.
DWORD g_previewDeadline = 0;
std::string g_lastPreviewed;
// A media project opened for a file preview.
constexpr DWORD kPreviewOpenFlag = 0x1000;
// Call it with g_lock held, and keep the lock for as long as a reference into the map is in use.
std::map<const ProjektInfo*, PreviewFields>& Fields() {
  static std::map<const ProjektInfo*, PreviewFields> fields;
  return fields;
}

// The frame rate the points snap to, as the video's reader tells it: the
// media project's own, or the first video object's source of an
// arrangement; 0 without a video reader.
double PreviewFrameRate(ProjektInfo* project) {
  ProjektInfo* video = nullptr;
  if (project->pi_Type == PROJEKT_MOVIE) {
    PlayListEntry* first = FindFirstVideoObject(project);
    video = first ? first->ple_SourceProjekt : nullptr;
  } else if (GetPhysicalProjectMediaFlags(project) & SF_VIDEO) {
    video = project;
  }
  VideoStreamInfo info;
  return video && ReadProjectReaderInfo(video, &info) && info.vsi_FrameRate > 0 ? info.vsi_FrameRate : 0.0;
}

// Without a usable frame rate, as for a file with sound alone, the position comes back unchanged.
int32_t SnapPoint(ProjektInfo* project, int32_t position, double mode) {
  const double rate = PreviewFrameRate(project);
  if (rate <= 0 || project->pi_Periods <= 0) return position;
  return SnapToFrameGridWithRate(project->pi_Periods, position, rate, mode);
}

// Runs the change on the project's entry under the lock and passes its result on. The setters
// return std::exchange from it, which is how the caller gets the value before; an unknown project
// gives 0 and creates no entry.
template <typename F>
int32_t Exchange(ProjektInfo* project, F change) {
  if (!project || !IsKnownProjekt(project)) return 0;
  std::lock_guard<std::mutex> hold(g_lock);
  return change(Fields()[project]);
}

}  // namespace

ProjektInfo* GetPreviewProject() {
  std::lock_guard<std::mutex> hold(g_lock);
  // The project may have closed since it was stored, so the pointer is looked up in the project
  // list again at each read.
  return g_previewProject && IsKnownProjekt(g_previewProject) ? g_previewProject : nullptr;
}

// The pointer is stored even when the list does not know it; the result tells whether
// GetPreviewProject would return it now.
bool SetPreviewProject(ProjektInfo* project) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_previewProject = project;
  return project && IsKnownProjekt(project);
}

bool ClearPreviewProject() {
  std::lock_guard<std::mutex> hold(g_lock);
  g_previewProject = nullptr;
  return true;
}

bool IsFilePreviewActive() { return GetPreviewProject() != nullptr; }

ProjektInfo* LoadPreviewProject(const char* fileName, ProjektInfo* owner, int32_t fileType, void* extra) {
  if (!fileName || !*fileName) return nullptr;
  // A project that is already loaded is used as it is: owner, file type, flags and extra matter
  // just when the file is opened here.
  ProjektInfo* project = FindProjektByPath(fileName);
  // The program's video flags (its precision setting) for a preview.
  const DWORD flags = static_cast<DWORD>(GetRealtimePrecisionSetting()) | kPreviewOpenFlag;
  if (!project) project = OpenMediaFileProject(fileName, owner, flags, fileType, extra);
  // A failed open stores null and so ends the earlier preview project, whereas an empty file name
  // returned above and left it in place.
  SetPreviewProject(project);
  return project;
}

DWORD GetFilePreviewStartTime() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_previewStart;
}

// The last path and its deadline stay as they are, because PreviewSelectedObject calls this first
// and compares with them afterwards.
void EndFilePreview() {
  ClearPreviewProject();
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_previewStart = 0;
  }
  if (CGraphics* monitor = GetVideoMonitor()) monitor->SetPreviewPictureShown(false);
  // Posted rather than sent, so the main window handles it later and the caller does not wait for
  // it.
  if (CWnd* main = AfxGetMainWnd()) PostMessage(main->m_hWnd, WM_FILE_PREVIEW_ENDED, 0, 0);
}

int32_t SetPreviewInPoint(ProjektInfo* project, int32_t position) {
  // Exchange makes the same check, but SnapPoint reads the project's fields before that. Snapping
  // also happens ahead of the lock, so g_lock is not held while the media reader is asked.
  if (!project || !IsKnownProjekt(project)) return 0;
  const int32_t snapped = SnapPoint(project, position, 0.0);
  return Exchange(project, [&](PreviewFields& f) { return std::exchange(f.in, snapped); });
}
int32_t GetPreviewInPoint(ProjektInfo* project) {
  return Exchange(project, [](PreviewFields& f) { return f.in; });
}
int32_t SetPreviewOutPoint(ProjektInfo* project, int32_t position) {
  if (!project || !IsKnownProjekt(project)) return 0;
  const int32_t snapped = SnapPoint(project, position, 1.0);
  return Exchange(project, [&](PreviewFields& f) { return std::exchange(f.out, snapped); });
}
int32_t GetPreviewOutPoint(ProjektInfo* project) {
  return Exchange(project, [](PreviewFields& f) { return f.out; });
}
int32_t SetPreviewPosition(ProjektInfo* project, int32_t position) {
  return Exchange(project, [&](PreviewFields& f) { return std::exchange(f.position, position); });
}
int32_t GetPreviewPosition(ProjektInfo* project) {
  return Exchange(project, [](PreviewFields& f) { return f.position; });
}

void* SetPreviewOwner(ProjektInfo* project, void* owner) {
  if (!project || !IsKnownProjekt(project)) return nullptr;
  std::lock_guard<std::mutex> hold(g_lock);
  return std::exchange(Fields()[project].owner, owner);
}

int32_t NextPreviewPosition(ProjektInfo* project, int32_t position) {
  if (!project) return position;
  // With 44100 periods the step is 1 + 44 = 45 samples. A step that would reach pi_Size is not
  // taken, so a caller can tell the end by getting its own position back.
  const int32_t next = position + 1 + static_cast<int32_t>(project->pi_Periods * 0.001);
  return next < project->pi_Size ? next : position;
}

namespace {
// Atomic because it is read and written without g_lock.
std::atomic<PlayListEntry*> g_previewedObject{nullptr};
constexpr uint32_t kPreviewableKinds = 0x12010;  // video, picture, title
constexpr uint32_t kEffectKind = 0x4000;
constexpr uint32_t kObjectSelected = 0x1;
constexpr long kNoObjectSelected = 1641;
}  // namespace

PlayListEntry* GetPreviewedObject() { return g_previewedObject.load(); }

bool PreviewSelectedObject(ProjektInfo* movie) {
  if (!movie) movie = GetCurrentProject();
  EndFilePreview();
  if (!GetVideoMonitor()) CreateVideoMonitorWindow(true);
  PlayListEntry* found = nullptr;
  // The first match in track order wins, and within a track the first in object order; the second
  // break leaves the outer loop.
  for (SampleInfo* track : TracksOf(movie)) {
    for (PlayListEntry* object : ObjectsOf(track))
      if ((object->ple_Flags & kObjectSelected) && (GetPLEMediaKind(object) & (kPreviewableKinds | kEffectKind))) {
        found = object;
        break;
      }
    if (found) break;
  }
  g_previewedObject = found;
  if (!found) {
    ShowMessageById(kNoObjectSelected, RequesterBox::kOk);
    return false;
  }
  // An effect object plays with what it mixes, through the effect host.
  if (!(GetPLEMediaKind(found) & kPreviewableKinds)) return vfx::StartObjectPreview(found, movie);
  ProjektInfo* source = found->ple_SourceProjekt;
  if (!source) return false;
  if (GetPLEMediaKind(found) & SF_VIDEO) {
    // The object's own source file name goes first; the source project's folder and name stand in
    // when it is empty.
    const std::string path = found->ple_SourceFileName[0] ? std::string(found->ple_SourceFileName)
                                                          : std::string(source->pi_DirName) + source->pi_FileName;
    const DWORD now = timeGetTime();
    std::lock_guard<std::mutex> hold(g_lock);
    // The same file again while it still previews: it is not loaded anew.
    if (g_lastPreviewed == path &&
        (PlaybackIsPlaying || (g_previewDeadline && static_cast<int32_t>(g_previewDeadline - now) > 0))) {
      g_previewDeadline = 0;
      return true;
    }
    g_lastPreviewed = path;
    LONGLONG length = 0;
    IJXVideoStream* reader = GetProjectReader(source);
    // An unknown length counts as 0, which puts the deadline at now, so the preview is over at
    // once for the test above.
    if (!reader || reader->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &length) < 0 || length < 0) length = 0;
    g_previewStart = now;
    g_previewDeadline = now + static_cast<DWORD>(length);
  }
  // Has to stay outside the block above, since SetPreviewProject takes g_lock itself.
  SetPreviewProject(source);
  return DrawPreviewFrameOnMonitor(source, 0, found);
}

// The pointer serves as a key and is not followed here.
void ForgetPreviewPoints(ProjektInfo* project) {
  std::lock_guard<std::mutex> hold(g_lock);
  Fields().erase(project);
  if (g_previewProject == project) g_previewProject = nullptr;
}

bool DrawPreviewFrameOnMonitor(ProjektInfo* media, int32_t position, PlayListEntry* object) {
  if (!media) return false;
  CGraphics* monitor = GetVideoMonitor();
  const MonitorGeometry& g = GetMonitorGeometry();
  if (!monitor || g.videoWidth <= 0 || g.videoHeight <= 0) return false;
  // Just the first track is looked at. The loop form spares a separate test for a project without
  // tracks.
  for (SampleInfo* first : TracksOf(media)) {
    if (first->si_Kind & SF_VIDEO) monitor->SetPreviewPictureShown(true);
    break;
  }
  IJxVideoMode* mode = nullptr;
  if (GetActiveVideoMode(&mode) < 0) return false;
  bool drawn = false;
  IJXVideoFrame* frame = ReadObjectVideoFrame(media, position, position, object);
  if (frame) {
    // Painting works on a copy, so the reader's frame can be released before the mode is asked for
    // its playback interface. The copy must be freed with the same memory type.
    BITMAPINFOHEADER* packed = CloneLpbi(frame->GetColorLpbi(), frame->GetColorBits(), MEMTYPE_TEMPORARY);
    frame->Release();
    IJxPlaybackVideoMode* playback = nullptr;
    if (packed && mode->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback)) >= 0 &&
        playback) {
      double aspect = GetProjectAspectRatio(media);
      // Without a known ratio the picture's own is taken: 720 by 576 gives 1.25. The height may be
      // negative for a top-down bitmap, hence labs.
      if (aspect <= 0) aspect = static_cast<double>(packed->biWidth) / std::labs(packed->biHeight);
      drawn = playback->PaintVideo(packed, aspect, 0) >= 0;
      playback->Release();
    }
    if (packed) FreeLpbiBlock(packed, MEMTYPE_TEMPORARY);
  }
  // From GetActiveVideoMode on there is no early return, so the mode's reference is given back on
  // success and failure alike.
  mode->Release();
  return drawn;
}
