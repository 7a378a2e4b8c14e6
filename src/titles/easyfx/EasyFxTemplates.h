// The effect templates an object carries: the ".CFX" and the ".IFX" file last
// applied to it, each with the object's effects from before it, so that
// removing the template takes its effects off again; and the one-click
// applying of such a file, which the editor takes back whole when the
// template's extra objects would lie over objects of the movie.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlayListEntry;
struct ProjektInfo;

// Movie files keep an object's template records, and whether its ".CFX" is
// its decoration, with the object.
void InstallEasyFxTemplateChunks();

std::string GetObjectCfxTemplateName(const PlayListEntry* object);
std::string GetObjectIfxTemplateName(const PlayListEntry* object);
// Takes the template's effects off (the object's effects from before it come
// back) and deletes the objects the template attached to the object.
void RemoveObjectCfxTemplate(ProjektInfo* movie, PlayListEntry* object);
void RemoveObjectIfxTemplate(PlayListEntry* object);

// A ".CFX" template laid over the object from the decoration page is its
// decoration; the objects it brought are the decoration's objects.
void MarkCfxTemplateAsDecoration(PlayListEntry* object);
bool HasDecoration(const PlayListEntry* object);
std::string GetDecorationFile(const PlayListEntry* object);
std::vector<PlayListEntry*> CollectDecorationObjects(ProjektInfo* movie, const PlayListEntry* object);

// What the edited object's templates are, and whether one of them is one of
// the editor's one-click files.
struct EasyFxOneClickState {
  bool hasCfx = false, hasIfx = false;
  std::string cfx, ifx;
  bool cfxIsOneClick = false, ifxIsOneClick = false;
};
// True when the ".CFX" or the ".IFX" name is one of the files (tried in order).
bool GetOneClickState(const PlayListEntry* object, const std::vector<std::string>& oneClickFiles,
                      EasyFxOneClickState* state);

// Loads an effect template into the object (the edited one or one that takes
// its settings), after taking off what the edited object's one-click state
// says must go; the objects the template brings are attached to the object.
// False when nothing was applied (no object, a title edited, a file that is
// no readable template).
bool ApplyTemplateFile(ProjektInfo* movie, PlayListEntry* edited, PlayListEntry* object, const std::string& file,
                       const std::vector<std::string>& oneClickFiles);

// The objects a template brought keep their place within the object, in
// proportion to its length: the span of the template's first object stands
// for the object's span (a picture over the whole of the template's object
// lies over the whole object, however long it is).
void FitTemplateObjectsToObject(ProjektInfo* movie, PlayListEntry* object, const std::string& file,
                                const std::vector<PlayListEntry*>& brought);

// The pictures a template brought (a one-click template's, a decoration's)
// fill the movie's frame: each is
// stretched to the movie's proportions (a picture is otherwise fitted inside
// the frame, which would leave bands of the object beside or above and below
// it untouched).
void StretchTemplatePicturesToMovie(ProjektInfo* movie, const std::vector<PlayListEntry*>& brought);

// The movie's objects on tracks where an object new since `before` overlaps
// one of them in time.
std::vector<PlayListEntry*> FindCollidingObjects(ProjektInfo* movie, const std::vector<PlayListEntry*>& before);
std::vector<PlayListEntry*> AllObjectsOf(ProjektInfo* movie);
