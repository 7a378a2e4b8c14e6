// Title and effect templates in use: a template's titles put into a movie
// (each with a title media project of its own), a template applied onto an
// object (its effects, and for a title its look and text), and objects
// saved as a template. The file itself is the project files' template file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;
class CWnd;

// The media project a title object shows: kind 0x10000, the movie's rate
// (48000 without one), the default title length, named after the file (or
// the movie when no path is given). Null when it cannot be made.
ProjektInfo* CreateTitleMediaProject(const char* path, ProjektInfo* movie);
// A title media project of its own for a copied or restyled title: the
// source's rate, name, folder, length, file path, tempo and aspect, no
// changes, marked as having its file. Null, with a line in the log, for a
// project that is no title media project.
ProjektInfo* DuplicateTTLProject(ProjektInfo* media);

// The template's titles on the track (and those below it that the template
// reaches) from the position on, a template of several titles as a group of
// its own; the last object put in, or null. A damaged file puts nothing in.
// Objects of another kind than titles carry no media and are left out.
PlayListEntry* ReadTemplateIntoMovie(const char* path, ProjektInfo* movie, SampleInfo* track, int32_t position,
                                     int32_t insertOptions);

// Before a template of several objects is applied to the title, the title
// moves down the tracks (in time it stays) so that the template's other
// objects find room on the tracks above it.
void MakeRoomForTemplateObjects(ProjektInfo* movie, PlayListEntry* object, const char* path);

// The template file last applied to the object (kept with it and its
// copies), or an empty string.
std::string GetObjectTemplatePath(const PlayListEntry* object);
void SetObjectTemplatePath(PlayListEntry* object, const std::string& path);
// The file a title comes from: the template last applied to it, else the
// file its media project was made from (a template's companion titles).
std::string TitleTemplateFileOf(const PlayListEntry* title);

// What of an object a template carries onto another: the video mix and its
// keys, the picture settings, the effect switches and values (size and
// place, a title's position among them).
void CopyTemplateObjectEffects(PlayListEntry* to, const PlayListEntry* from);

// The template's effects onto the object, and onto a title its look, its
// motion and (with withText, unless the title's text is the user's) its
// text; a template of several objects puts its other titles above the
// object, in one group with it. The object keeps the path as its
// template's. 1 when applied, 0 when the file is no readable template.
int32_t ApplyTemplateFileToObject(PlayListEntry* object, const char* path, bool withText, bool withOthers = true);
// A template dropped onto an object (or on no object): 0 when the file is
// no template, 1 when handled, 2 when it is to be inserted as a new title.
// The effect file of a transition pair puts the pair's video after the
// object instead.
int32_t ApplyEffectTemplateFile(PlayListEntry* object, const char* path);

// Writes the objects as a template (".tfx" a title template, ".cfx" an
// effect template: `effect`); false when nothing could be written.
bool WriteObjectsAsTemplate(ProjektInfo* movie, const std::vector<PlayListEntry*>& objects, const char* path,
                            bool effect);
// Asks for a ".tfx" name in the title folder (the object's name proposed,
// an existing file only after the overwrite question) and writes the title
// there. True when written; the path goes to `path` when given.
bool SaveObjectAsTemplate(ProjektInfo* movie, PlayListEntry* object, std::string* path, CWnd* parent);
// The movie's selected objects as a template, the name asked for in the
// title folder: a title template ".tfx" or an effect template ".cfx".
bool SaveSelectedObjectsAsTemplate(ProjektInfo* movie, bool effect);

// Changes a title's length and keeps its look: Prepare notes the movie, the
// object and whether the file it was made from is a template of several
// objects, and for such a one keeps a copy of the record (its text, the
// size and flag words, the old position and the effect words). Apply
// changes the length; for a title of such a template it moves the title
// back to the track its file belongs on (without the objects attached to
// it), reloads the file's effects and puts the kept record back.
class TitleLengthAdjuster {
 public:
  TitleLengthAdjuster() = default;
  TitleLengthAdjuster(const TitleLengthAdjuster&) = delete;
  TitleLengthAdjuster& operator=(const TitleLengthAdjuster&) = delete;
  ~TitleLengthAdjuster();
  void Prepare(ProjektInfo* movie, PlayListEntry* object);
  void Apply(int32_t length);

 private:
  ProjektInfo* m_pMovie = nullptr;
  PlayListEntry* m_pObject = nullptr;
  std::string m_Path;
  bool m_bCombined = false;
  struct Snapshot;
  Snapshot* m_pSnapshot = nullptr;
};

// Fills the insertion's template members (InsertServices).
void InstallTitleTemplateServices();
