#include "monitor/services/MonitorCommands.h"

#include "audio/playback/PlayUnit.h"
#include "core/settings/ProgramSettings.h"
#include "gui/layout/CLayout.h"
#include "gui/layout/CLayoutWnd.h"
#include "gui/layout/CLayoutWndManager.h"
#include "model/records/Lookups.h"
#include "monitor/ddraw/Displays.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/CVidRes.h"
#include "monitor/graphics/FilePreview.h"
#include "monitor/graphics/ObjectSection.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "records/PlayListEntry.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/AspectRatio.h"
#include "video/pictures/PictureProjects.h"

namespace {

constexpr UINT ID_ORIGINAL_RESOLUTION = 33206;
constexpr UINT ID_TOGGLE_TOOL_TIPS = 33261;
constexpr UINT ID_USER_DEFINED_RESOLUTION = 33207;
constexpr UINT ID_STANDARD_RESOLUTION = 33208;
constexpr UINT ID_FULLSCREEN_PLAYBACK = 33394;
constexpr UINT ID_KEEP_MONITOR_ASPECT = 34266;

// The monitor back at the size the current layout gives it at first (the
// sizes chosen since are kept in the layout too).
bool RestoreLayoutVideoSize() {
  CGraphics* monitor = GetVideoMonitor();
  auto* layout = dynamic_cast<CLayoutWnd*>(monitor);
  CLayoutWndManager* manager = GetLayoutWndManager();
  CLayout* current = manager ? manager->GetCurrentLayout() : nullptr;
  RECT rect{0, 0, 0, 0};
  if (!layout || !current) return false;
  if (!current->GetDefaultWindowRect(LAYOUT_ID_GRAPHICS, &rect, 0) && !layout->GetLayoutRect(&rect, 0)) return false;
  const RECT video = monitor->GetVideoRect(&rect);
  return SetMonitorVideoSize(video.right - video.left, video.bottom - video.top, true);
}

// The size of the object's own picture: a video's source resolution at its
// project's proportions, a picture's resolution.
SIZE OriginalResolution(PlayListEntry* object) {
  const uint32_t kind = ObjectKind(object);
  if ((kind & SF_VIDEO) && object->ple_SourceProjekt) {
    const SIZE source = GetPLESourceResolution(object);
    const RECT fitted = FitRectToAspectRatio(RECT{0, 0, source.cx, source.cy},
                                             GetProjectAspectRatio(object->ple_SourceProjekt), FIT_BY_HEIGHT);
    return SIZE{fitted.right - fitted.left, fitted.bottom - fitted.top};
  }
  if (kind & SF_PICTURE) return GetPictureObjectResolution(object);
  return SIZE{0, 0};
}

bool IsSectionOrMovement(UINT id) {
  return (id >= ID_SECTION_ZOOM_2 && id <= ID_SECTION_RESET) || (id >= ID_MOVEMENT_LEFT_RIGHT && id <= ID_MOVEMENT_ZOOM_IN);
}

// The first selected object of the movie when it is a video or picture.
PlayListEntry* SelectedVisualObject(ProjektInfo* movie, SampleInfo** track) {
  if (!movie) return nullptr;
  PlayListEntry* object = GetFirstSelectedObject(movie, track);
  return (ObjectKind(object) & KIND_VISUAL) ? object : nullptr;
}

}  // namespace

bool CanRunMonitorCommand(UINT id, ProjektInfo* movie) {
  if (IsSectionOrMovement(id)) {
    SampleInfo* track = nullptr;
    return SelectedVisualObject(movie, &track) != nullptr;
  }
  if (id == ID_USER_DEFINED_RESOLUTION || id == ID_ORIGINAL_RESOLUTION || id == ID_STANDARD_RESOLUTION ||
      id == ID_FULLSCREEN_PLAYBACK)
    return GetVideoMonitor() != nullptr;
  // Without a selected object the command itself tells the user.
  if (id == ID_PREVIEW_SELECTED_OBJECT) return movie != nullptr;
  return false;
}

bool IsMonitorCommandChecked(UINT id, ProjektInfo* movie) {
  if (id < ID_SECTION_ZOOM_2 || id >= ID_SECTION_RESET) return false;
  SampleInfo* track = nullptr;
  const PlayListEntry* object = SelectedVisualObject(movie, &track);
  return object && IsSectionPresetChecked(object, static_cast<int32_t>(id - ID_SECTION_ZOOM_2));
}

bool RunMonitorCommand(UINT id, ProjektInfo* movie, intptr_t argument) {
  if (IsSectionOrMovement(id)) {
    SampleInfo* first = nullptr;
    PlayListEntry* object = SelectedVisualObject(movie, &first);
    if (!object) return false;
    auto run = [&](PlayListEntry* o, SampleInfo* t, bool commit) {
      return id <= ID_SECTION_RESET ? SectionCommand(o, t, movie, id, commit) : MovementCommand(o, t, movie, id, commit);
    };
    // Every selected picture takes it; the first is committed last, in one
    // step to undo, and shown.
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* o : ObjectsOf(track))
        if ((o->ple_Flags & PLE_SELECTED) && o != object && (ObjectKind(o) & KIND_VISUAL)) run(o, track, false);
    return run(object, first, true);
  }
  if (id == ID_PREVIEW_SELECTED_OBJECT) return PreviewSelectedObject(movie);
  if (id == ID_TOGGLE_TOOL_TIPS) {
    // The main window switched the tips; the argument is the new state.
    EnableMonitorToolTips(argument != 0);
    return GetVideoMonitor() != nullptr;
  }
  if (id == ID_ORIGINAL_RESOLUTION) {
    // The frame hands the selected object over.
    auto* object = reinterpret_cast<PlayListEntry*>(argument);
    const SIZE size = object ? OriginalResolution(object) : SIZE{0, 0};
    return GetVideoMonitor() && size.cx > 0 && size.cy > 0 && SetMonitorVideoSize(size.cx, size.cy, true);
  }
  if (id == ID_STANDARD_RESOLUTION) return RestoreLayoutVideoSize();
  if (id == ID_FULLSCREEN_PLAYBACK) return ArrangeMonitorWindow(8, &ProgramSettings) == 0;
  if (id == ID_KEEP_MONITOR_ASPECT) {
    // The main window switched the option: the active output takes it, and
    // without playback the picture is shown again in the new proportions.
    if (!GetVideoMonitor()) return false;
    UpdateActiveVideoModeWindow();
    if (movie && !PlaybackIsPlaying) RedrawVIPAtPlayPosition(movie);
    return true;
  }
  if (id == ID_USER_DEFINED_RESOLUTION) {
    CGraphics* monitor = GetVideoMonitor();
    if (!monitor) return false;
    CVidRes dialog(monitor);
    if (dialog.DoModal() != IDOK) return false;
    return SetMonitorVideoSizeForProject(movie, dialog.m_nWidth, dialog.m_nHeight);
  }
  return false;
}
