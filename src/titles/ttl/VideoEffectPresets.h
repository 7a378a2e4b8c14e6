// Video effect presets (".ifx"): the video effects of one object (its
// effect switches and values, picture settings, mixing and keying) kept as
// a file in the video effect folder, to be given to another video, picture
// or title object later: through the effect commands that save and load
// them for the current object, and by dropping the file onto an object.
#pragma once

struct PlayListEntry;
struct ProjektInfo;

// Writes the object's video effects as a preset; false (nothing left at the
// path) when the object has no place in the movie or the file cannot be
// written.
bool WriteVideoEffectPreset(ProjektInfo* movie, PlayListEntry* object, const char* path);
// The preset's effects onto a video, picture or title object; false, and
// the object unchanged, for any other object or a file that is no readable
// video effect preset.
bool LoadVideoEffectPreset(const char* path, PlayListEntry* object);

// The commands for the current object: ask for a file in the video effect
// folder and write or load it. Saving without a video or picture object
// says so (7191); true when a file was written or loaded.
bool SaveObjectVideoEffects(ProjektInfo* movie, PlayListEntry* object);
bool LoadObjectVideoEffects(ProjektInfo* movie, PlayListEntry* object);

// A preset dropped onto an object goes through here (the insertion's
// preset branch).
void InstallVideoEffectPresetServices();
