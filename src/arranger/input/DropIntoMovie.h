// Files dropped on a movie's window: movies and disc projects among them are
// opened, media files become objects one after the other from the drop
// point, on the track under it, with one undo step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

struct ProjektInfo;

// The number of objects added.
int32_t DropFilesIntoMovie(ProjektInfo* projekt, POINT screen, const std::vector<std::string>& paths);

// The text of the question asked before movies or disc projects found inside
// dropped folders are opened (count is their number).
std::string FolderProjectsQuestion(int32_t count);
