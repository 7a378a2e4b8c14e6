#include "monitor/graphics/FilePreview.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <mutex>

#include "core/memory/TypedMemory.h"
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
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/FrameSources.h"
#include "video/geometry/AspectRatio.h"

namespace {

struct PreviewFields {
  int32_t in = 0;
  int32_t out = 0;
  int32_t position = 0;
};

std::mutex g_lock;
ProjektInfo* g_previewProject = nullptr;
std::map<const ProjektInfo*, PreviewFields>& Fields() {
  static std::map<const ProjektInfo*, PreviewFields> fields;
  return fields;
}

// The frame rate the points snap to: the media project's video, or the
// first video object's source of an arrangement; 0 without video.
double PreviewFrameRate(ProjektInfo* project) {
  ProjektInfo* video = project;
  if (project->pi_Type == PROJEKT_MOVIE) {
    PlayListEntry* first = FindFirstVideoObject(project);
    video = first ? first->ple_SourceProjekt : nullptr;
  }
  return video && video->pi_FrameRate > 0 ? video->pi_FrameRate : 0.0;
}

int32_t SnapPoint(ProjektInfo* project, int32_t position, double mode) {
  const double rate = PreviewFrameRate(project);
  if (rate <= 0 || project->pi_Periods <= 0) return position;
  return SnapToFrameGridWithRate(project->pi_Periods, position, rate, mode);
}

template <typename F>
int32_t Exchange(ProjektInfo* project, F change) {
  if (!project || !IsKnownProjekt(project)) return 0;
  std::lock_guard<std::mutex> hold(g_lock);
  return change(Fields()[project]);
}

}  // namespace

ProjektInfo* GetPreviewProject() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_previewProject && IsKnownProjekt(g_previewProject) ? g_previewProject : nullptr;
}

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

void EndFilePreview() {
  ClearPreviewProject();
  if (CWnd* main = AfxGetMainWnd()) PostMessage(main->m_hWnd, WM_FILE_PREVIEW_ENDED, 0, 0);
}

int32_t SetPreviewInPoint(ProjektInfo* project, int32_t position) {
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

int32_t NextPreviewPosition(ProjektInfo* project, int32_t position) {
  if (!project) return position;
  const int32_t next = position + 1 + static_cast<int32_t>(project->pi_Periods * 0.001);
  return next < project->pi_Size ? next : position;
}

namespace {
std::atomic<PlayListEntry*> g_previewedObject{nullptr};
constexpr uint32_t kPreviewableKinds = 0x12010;  // video, picture, title
constexpr uint32_t kEffectKind = 0x4000;
constexpr uint32_t kObjectSelected = 0x1;
}  // namespace

PlayListEntry* GetPreviewedObject() { return g_previewedObject.load(); }

bool PreviewSelectedObject(ProjektInfo* movie) {
  EndFilePreview();
  if (!GetVideoMonitor()) CreateVideoMonitorWindow(true);
  PlayListEntry* found = nullptr;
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
    std::string text;
    if (!JxLoadString(1641, text)) text = "There is no video or VFX object selected.";
    MessageBox(nullptr, text.c_str(), "", MB_OK);
    return false;
  }
  // Effect objects show through the effect host, which is not part of this
  // build.
  if (!(GetPLEMediaKind(found) & kPreviewableKinds) || !found->ple_SourceProjekt) return false;
  SetPreviewProject(found->ple_SourceProjekt);
  return DrawPreviewFrameOnMonitor(found->ple_SourceProjekt, 0, found);
}

void ForgetPreviewPoints(ProjektInfo* project) {
  std::lock_guard<std::mutex> hold(g_lock);
  Fields().erase(project);
  if (g_previewProject == project) g_previewProject = nullptr;
}

bool DrawPreviewFrameOnMonitor(ProjektInfo* media, int32_t position, PlayListEntry* object) {
  if (!media) return false;
  IJxVideoMode* mode = nullptr;
  if (GetActiveVideoMode(&mode) < 0) return false;
  bool drawn = false;
  IJXVideoFrame* frame = ReadObjectVideoFrame(media, position, position, object);
  if (frame) {
    BITMAPINFOHEADER* packed = CloneLpbi(frame->GetColorLpbi(), frame->GetColorBits(), MEMTYPE_TEMPORARY);
    frame->Release();
    IJxPlaybackVideoMode* playback = nullptr;
    if (packed && mode->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback)) >= 0 &&
        playback) {
      double aspect = GetProjectAspectRatio(media);
      if (aspect <= 0) aspect = static_cast<double>(packed->biWidth) / std::labs(packed->biHeight);
      drawn = playback->PaintVideo(packed, aspect, 0) >= 0;
      playback->Release();
    }
    if (packed) FreeLpbiBlock(packed, MEMTYPE_TEMPORARY);
  }
  mode->Release();
  return drawn;
}
