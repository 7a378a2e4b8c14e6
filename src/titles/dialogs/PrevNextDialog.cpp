/*
 * Gives the previous/next dialogs their string-table texts, empty for a missing id, and the
 * monitor picture at an object's start.
 */
#include "titles/dialogs/PrevNextDialog.h"

#include "video/engine/ThreadedRender.h"

std::string PrevNextString(UINT id) {
  char text[1024] = {};
  if (LoadString(nullptr, id, text, sizeof text) <= 0) return std::string();
  return text;
}

void ShowObjectStartOnMonitor(ProjektInfo* movie, PlayListEntry* object) {
  if (!movie || !object) return;
  DrawObjectFrameOnMonitor(object, object->ple_StartZeit, 0, 0);
}
