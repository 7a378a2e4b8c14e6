// Picture objects saved as JPEG files beside their pictures: each under the
// first free name "<picture>_<n>.jpg" (a name whose picture settings file
// ".jpx" exists counts as taken), drawn with the object's effects at the
// picture's resolution and turned by the object's rotation, the box of the
// turned picture scaled into the larger side of the picture.
#pragma once

#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

struct PlayListEntry;
struct ProjektInfo;

// The first free target beside the media file: "<name>_<n>.jpg" for the
// smallest n from 1 whose ".jpg" and ".jpx" are both absent.
std::string PictureJpegTarget(const std::string& mediaFile);
// The output size of a picture of `size` turned by `degrees`: the turned
// box scaled so that its larger side is the picture's larger side, the
// width rounded up to a multiple of 4.
SIZE TurnedPictureJpegSize(SIZE size, double degrees);

// Saves the picture objects among `objects` (the others are passed over).
// Unless `silent`, each target is offered first ("OK", "Rename", "All
// automatically", "Cancel"). True when at least one file was written and the
// run was not cancelled.
bool ExportPictureObjectsAsJpeg(PlayListEntry** objects, int count, bool silent);
// The movie's selected objects, track by track (the command's objects).
std::vector<PlayListEntry*> SelectedObjectsOf(ProjektInfo* movie);
