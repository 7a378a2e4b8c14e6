/*
 * Turns dropped paths into objects of a movie, one after the other. DropFilesIntoMovie takes the
 * track and start position from the drop point, lets PrepareDroppedFiles expand and thin out the
 * paths, and then inserts what is left, each object's end becoming the next one's start. The path
 * and type vectors run in parallel, so an index must name the same file in both. Any answer but
 * S_OK from the preparation ends the drop before the insert loop.
 */
#include "arranger/input/DropIntoMovie.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "arranger/geometry/ViewGeometry.h"
#include "arranger/input/CMouseHandler.h"
#include "arranger/input/MouseHandlers.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/DrawModeWindowInterfaces.h"
#include "arranger/view/DrawModes.h"
#include "audio/playback/PlayUnit.h"
#include "core/samples/Progress.h"
#include "core/system/Requesters.h"
#include "model/insert/AddFile.h"
#include "model/insert/DroppedFiles.h"
#include "model/insert/FileKinds.h"
#include "model/records/Undo.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "platform/win/StringTable.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/engine/RenderEntry.h"

namespace drop_into_movie_impl {

constexpr int32_t kTextImporting = 1556;
constexpr int32_t kTextUnknown = 3613;
constexpr uint32_t kDropObjectFlags = 0x1000;

// The filter handed to the collection; it holds nothing back, whatever number it is given.
bool AcceptEveryFile(int32_t) { return true; }

bool IsProjectType(int32_t type) { return type == FK_MOVIE || type == FK_ALBUM || type == FK_DISC_ACTION; }

std::string StringOr(int32_t id, const char* fallback) {
  char text[260] = {};
  return LoadString(nullptr, static_cast<UINT>(id), text, sizeof(text)) > 0 ? std::string(text) : fallback;
}

// Whether a path came out of a dropped folder rather than being dropped itself.
bool FoundInFolder(const std::string& path, const std::vector<std::string>& dropped) {
  // The paths are compared as exact strings, so a dropped path is recognised only while its
  // spelling stays unchanged through the collection.
  return std::find(dropped.begin(), dropped.end(), path) == dropped.end();
}

}  // namespace drop_into_movie_impl

using namespace drop_into_movie_impl;

// PLE_LOOPED doubles as the mark that the work is done: an object that already loops keeps its
// loop range, even if its start or end has moved since. The prefix is built once, on the first
// call.
void LoopAquariumObject(PlayListEntry* object) {
  static const std::string prefix = JxProgramDir() + "/My Audio Video/Video-Loops/aquarium";
  if (!object || (object->ple_Flags & PLE_LOOPED)) return;
  // Case is ignored and only the prefix length is compared. As the prefix ends without a slash, a
  // file aquarium2.avi in Video-Loops matches just like one inside a folder named aquarium.
  if (strncasecmp(object->ple_SourceFileName, prefix.c_str(), prefix.size()) != 0) return;
  object->ple_Flags |= PLE_LOOPED;
  object->ple_LoopStart = object->ple_StartSample;
  object->ple_LoopEnd = object->ple_EndSample;
  object->ple_OrigLoopStart = object->ple_OrigStartSample;
  object->ple_OrigLoopEnd = object->ple_OrigEndSample;
}

HRESULT PrepareDroppedFiles(const std::vector<std::string>& dropped, DropPaths* paths, DropTypes* types,
                            DropCounts* counts) {
  *counts = DropCounts{-1, -1, -1, -1, -1, -1};
  {
    // Folders may hold many files.
    HCURSOR before = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    CollectDroppedFiles(paths, types, counts, dropped, AcceptEveryFile);
    ::SetCursor(before);
  }
  if (ClassifyDroppedFiles(counts, paths, types) == E_ABORT) return E_ABORT;
  // Movies and disc projects that were only found inside dropped folders are
  // opened when the user says so; otherwise they stay out of the drop.
  int32_t found = 0;
  for (size_t i = 0; i < paths->size(); ++i)
    if (IsProjectType((*types)[i]) && FoundInFolder((*paths)[i], dropped)) ++found;
  if (found > 0 && ShowMessageTyped(FolderProjectsQuestion(found).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) {
    // Runs from the back because erasing moves the later entries down; a forward loop would step
    // over the entry after each erased one. The test i-- > 0 also ends the unsigned count at 0
    // without wrapping inside the body.
    for (size_t i = paths->size(); i-- > 0;) {
      if (IsProjectType((*types)[i]) && FoundInFolder((*paths)[i], dropped)) {
        paths->erase(paths->begin() + static_cast<std::ptrdiff_t>(i));
        types->erase(types->begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  if (OpenDroppedMoviesAndDiscs(paths, types) == S_OK) return S_FALSE;
  return S_OK;
}

int32_t GetStoryboardInsertPosition(ProjektInfo* projekt, HWND window, int32_t x, int32_t y, bool valid) {
  if (!projekt) return 0;
  IDrawModeWindowHandler* handler = nullptr;
  if (SUCCEEDED(GetDrawModeWindowHandler(projekt, &handler)) && handler) {
    POINT screen{x, y};
    if (window) ::ClientToScreen(window, &screen);
    // Stays -1 when the handler reports success without writing an index, which then leads to the
    // cell search below.
    int64_t index = -1;
    const HRESULT answered = handler->GetInsertIndexAtPoint(projekt, valid ? TRUE : FALSE, screen.x, screen.y,
                                                            window, 0, &index);
    handler->Release();
    if (SUCCEEDED(answered) && index >= 0) return static_cast<int32_t>(index);
  }
  // The search takes the original client x, not the converted screen point.
  return FindStoryboardCellAtX(projekt, FirstTrack(projekt), nullptr, x);
}

std::string FolderProjectsQuestion(int32_t count) {
  char text[300];
  std::snprintf(text, sizeof(text),
                "The dropped folders hold %d movie or disc project file%s.\nOpen %s as well?", count,
                count == 1 ? "" : "s", count == 1 ? "it" : "them");
  return text;
}

int32_t DropFilesIntoMovie(ProjektInfo* projekt, POINT screen, const std::vector<std::string>& dropped) {
  CBex4View* view = GetProjektView(projekt);
  if (!projekt || !view || dropped.empty()) return 0;
  POINT point = screen;
  ::ScreenToClient(view->m_hWnd, &point);
  // A negative track index, from a point on no track, becomes the first track.
  int32_t track = std::max(0, GetTrackIndexAtPoint(projekt, point.x, point.y));
  int32_t position = GetDropSamplePositionAtPoint(projekt, point.x, point.y);

  DropPaths paths;
  DropTypes types;
  DropCounts counts{};
  // Compared with S_OK rather than tested with SUCCEEDED, because S_FALSE is a success code too
  // and would let the loop run on a finished drop.
  if (PrepareDroppedFiles(dropped, &paths, &types, &counts) != S_OK) return 0;

  const bool progress = paths.size() >= 2;
  if (progress) StartProgress(0, static_cast<int32_t>(paths.size()), kTextImporting, 0, 0, 0);
  const std::string unknown = StringOr(kTextUnknown, "unknown");
  const bool storyboard = IsStoryboardMode(projekt->pi_DrawMode);
  int32_t added = 0;
  PlayListEntry* last = nullptr;
  for (size_t i = 0; i < paths.size(); ++i) {
    // Escape held down keeps what was added and stops.
    if (::GetAsyncKeyState(VK_ESCAPE) & 0x8000) break;
    if (progress) SetProgress(static_cast<int32_t>(i), 1);
    int32_t target = track;
    // The choice goes into target, not track, so in a storyboard each file dropped on track 0 gets
    // its own track instead of inheriting the one found for the file before it.
    if (storyboard && target == 0) target = GetTargetTrackForFile(projekt, paths[i].c_str());
    last = AddFileToArrangement(paths[i].c_str(), nullptr, target, position, projekt, 2,
                                IsInsertableFileType(types[i]), 0, kDropObjectFlags, -1);
    // A failed file leaves the position alone, so no gap appears: if the first file ends at 3000
    // and the second fails, the third still starts at 3000.
    if (!last) continue;
    ++added;
    SetObjectFileInfo(last, paths[i].c_str(), unknown.c_str(), unknown.c_str());
    position = last->ple_EndZeit;
    LoopAquariumObject(last);
  }
  if (progress) EndProgress();
  // One undo step for what was added, also when the last file failed.
  if (added > 0) CreateUndoProjekt(projekt);
  // The monitor shows the movie as it now is at the play position, as after
  // any other edit: a new movie's monitor would stay black until the next one.
  if (added > 0 && !PlaybackIsPlaying.load()) RedrawVIPAtPlayPosition(projekt);
  return added;
}
