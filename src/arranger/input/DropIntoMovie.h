// Files dropped on a movie's window: movies and disc projects among them are
// opened, media files become objects one after the other from the drop
// point, on the track under it, with one undo step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/insert/DroppedFiles.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct PlayListEntry;

// The number of objects added.
int32_t DropFilesIntoMovie(ProjektInfo* projekt, POINT screen, const std::vector<std::string>& paths);

// The dropped paths as files: folders expanded, the files checked and
// ordered, movies and disc projects opened (those found only inside dropped
// folders when the user agrees). E_ABORT when the user stopped the
// expansion, S_FALSE when movies or disc projects were opened (the drop ends
// there), S_OK when the files go into the movie.
HRESULT PrepareDroppedFiles(const std::vector<std::string>& dropped, DropPaths* paths, DropTypes* types,
                            DropCounts* counts);

// The text of the question asked before movies or disc projects found inside
// dropped folders are opened (count is their number).
std::string FolderProjectsQuestion(int32_t count);

// Objects of the program's aquarium video loops play their whole source in
// a loop (set once).
void LoopAquariumObject(PlayListEntry* object);

// The storyboard index at a point of the movie's window (client coordinates
// of window): the draw-mode window's own answer where it gives one (valid
// is handed to it), else the storyboard cell under x, or the number of
// objects past the last.
int32_t GetStoryboardInsertPosition(ProjektInfo* projekt, HWND window, int32_t x, int32_t y, bool valid);
