// The disk-space check before a project's material is written, and the copy
// of a media project under a new file name that takes every object of the
// loaded movies along.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct NewProjektParams;

// Bytes the project's material takes on disk.
int64_t GetProjektMaterialSize(ProjektInfo* projekt);
// 1 to go on, 0 to stop.
int32_t CheckDiskSpaceForNewProjekt(ProjektInfo* projekt, const NewProjektParams* params);
// 1 on success or when newPath is the project's own file, 0 when stopped.
int32_t CopyProjektWithDiskCheck(ProjektInfo* projekt, const char* newPath);
