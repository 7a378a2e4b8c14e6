// What the document's commands (and other parts of the program) share once
// they have changed a movie: an object's edit committed, the view's title
// controls, the display reset to the whole movie, and the windows of every
// project updated.
#pragma once

struct PlayListEntry;
struct ProjektInfo;

// After an object was edited: the object is redrawn with its tracks and the
// monitor picture, an undo step is made and the movie counts as changed.
void CommitObjectChange(PlayListEntry* object, ProjektInfo* projekt);
// The project's file name (without its folder) into every control 1206 of
// its view.
void SetViewTitleControls(ProjektInfo* projekt);
// The active view shows the whole project again, the START and PLAY
// markers exist, the size fits the markers, and the windows are redrawn.
void ResetProjektDisplay(ProjektInfo* projekt);
void UpdateAllProjektWindows();
// A movie whose first selected object plays a MIDI source (false with the
// no-movie switch); a project whose own type is MIDI.
bool IsMidiProjekt(ProjektInfo* projekt, bool noMovie);
