#include "monitor/services/MonitorCommands.h"

#include "model/records/Lookups.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/CVidRes.h"
#include "monitor/graphics/ObjectSection.h"
#include "records/Sample.h"

namespace {

constexpr UINT ID_USER_DEFINED_RESOLUTION = 33207;

bool IsSectionOrMovement(UINT id) {
  return (id >= ID_SECTION_ZOOM_2 && id <= ID_SECTION_RESET) || (id >= ID_MOVEMENT_LEFT_RIGHT && id <= ID_MOVEMENT_ZOOM_IN);
}

// The first selected object of the movie when it lies on a video or picture
// track.
PlayListEntry* SelectedVisualObject(ProjektInfo* movie, SampleInfo** track) {
  if (!movie) return nullptr;
  PlayListEntry* object = GetFirstSelectedObject(movie, track);
  return object && *track && ((*track)->si_Kind & KIND_VISUAL) ? object : nullptr;
}

}  // namespace

bool CanRunMonitorCommand(UINT id, ProjektInfo* movie) {
  if (IsSectionOrMovement(id)) {
    SampleInfo* track = nullptr;
    return SelectedVisualObject(movie, &track) != nullptr;
  }
  if (id == ID_USER_DEFINED_RESOLUTION) return GetVideoMonitor() != nullptr;
  return false;
}

bool RunMonitorCommand(UINT id, ProjektInfo* movie, intptr_t) {
  if (IsSectionOrMovement(id)) {
    SampleInfo* track = nullptr;
    PlayListEntry* object = SelectedVisualObject(movie, &track);
    if (!object) return false;
    return id <= ID_SECTION_RESET ? SectionCommand(object, track, movie, id) : MovementCommand(object, track, movie, id);
  }
  if (id == ID_USER_DEFINED_RESOLUTION) {
    CGraphics* monitor = GetVideoMonitor();
    if (!monitor) return false;
    CVidRes dialog(monitor);
    if (dialog.DoModal() != IDOK) return false;
    return SetMonitorVideoSize(dialog.m_nWidth, dialog.m_nHeight, true);
  }
  return false;
}
