// The decoration page's content: tabs of decorations (".CFX") and fun
// titles (".TFX") read from the folders the skin names ("fun_content_dir_%ld")
// with their display names and minimum lengths from "translation.ini", the
// items "decoration.ini" files add to a tab, and the thumbnails of the items.
// File names from content files are taken only below their content folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct EasyFxFunContentItem {
  std::string name;
  std::string file;
  int32_t minContentMs = 500;
  int32_t minObjectSeconds = -1;
  int32_t fromDecorationList = 0;
};

struct EasyFxFunContent {
  std::vector<std::vector<EasyFxFunContentItem>> tabs;
  std::vector<std::string> folders;  // of each loaded tab
  // The tab each of the eight tab buttons selects (-1: none): the tab of the
  // folder its key names, so that a missing key before it shifts nothing.
  int buttonTab[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  // The captions the buttons get from their folders (empty: keep their own).
  std::string captions[8];
  // The picture of the online catalogue's item ("fun_content.qdl_icon").
  std::string catalogueIcon;
};

using EasyFxContentSkin = std::function<std::string(const std::string& key)>;

// The display name of a content file or folder: the "name" of the section
// named after it in the "translation.ini" beside it, else its base name; the
// minimum lengths of that section when asked for and not 0.
std::string TranslateFunContentName(const std::string& path, int32_t* minObjectSeconds, int32_t* minContentMs);

// A file name a content file gives, below the content folder; empty for an
// absolute name or one that climbs out with "..".
std::string ContentPathBelow(const std::string& folder, const std::string& relative);

// With a caption for it, every tab ends with the online catalogue's item
// (file "QDLLink").
EasyFxFunContent LoadFunContent(const EasyFxContentSkin& skin, const std::string& programFolder,
                                const std::string& catalogueCaption = {});
void AddDecorationFolder(EasyFxFunContent& content, const std::string& folder);

// The picture of an item's button; empty without one.
std::string GetFunContentThumb(const EasyFxFunContent& content, int tab, const EasyFxFunContentItem& item);

struct PlayListEntry;
struct ProjektInfo;

// The fun title over an object: of the other objects that start in it and
// end at most half a second after it and carry a group id, the group with
// the lowest id that holds a title. It counts with two objects or more.
std::vector<PlayListEntry*> CollectFunTitleGroup(ProjektInfo* movie, PlayListEntry* object);
bool HasFunTitle(ProjektInfo* movie, PlayListEntry* object);
// The file of the fun title: that of the group's last title.
std::string GetFunTitleFile(ProjektInfo* movie, PlayListEntry* object);
// The file of the object's decoration, else of its fun title; empty without.
std::string GetFunContentFile(ProjektInfo* movie, PlayListEntry* object);
// The part of the object the group covers (fractions 0..1); false without
// a fun title.
bool GetFunTitleRange(ProjektInfo* movie, PlayListEntry* object, double* start, double* end);
// The object that stands for the group's place: the last named "...POS...",
// else the first that is no title.
PlayListEntry* FindFunTitlePosObject(const std::vector<PlayListEntry*>& group);
// Trims every object of the group to the part of the object (a negative
// fraction leaves that side) and makes one undo step.
bool ChangeFunTitleRange(ProjektInfo* movie, PlayListEntry* object, double start, double end);
// Deletes the group's objects with one undo step; false when there was none.
bool RemoveFunTitle(ProjektInfo* movie, PlayListEntry* object);

// The object is shorter in whole seconds than the item asks for.
bool IsObjectTooShortFor(const EasyFxFunContentItem& item, int64_t objectSamples, int32_t sampleRate);

// Where content laid over the object begins and ends unless told: where the
// object begins to show, and where the next object begins when the object
// runs into it, else short of the object's end offset.
int32_t ProjectTimeOfObjectStart(ProjektInfo* movie, PlayListEntry* object);
int32_t FunContentDefaultEnd(PlayListEntry* object);

// The decoration's objects: its place is the first named "...POS...", else
// the first of them; the part of the object they cover (fractions 0..1).
PlayListEntry* FindDecorationPosObject(const std::vector<PlayListEntry*>& objects);
bool GetDecorationRange(ProjektInfo* movie, PlayListEntry* object, double* start, double* end);
// Lays the ".CFX" file over a part of the object as its decoration (a
// negative fraction: that side by default); the objects start with the
// part and end with it. No undo step: the caller makes it.
bool LayDecoration(ProjektInfo* movie, PlayListEntry* object, const std::string& file, double start, double end);
// Lays the decoration again over another part of the object, with one undo
// step: its objects get back the effects, size and place given them, found
// by their names, and the object keeps its own effects. False when a new
// object's name was not found (the later ones keep the template's). A
// template that is gone since is only trimmed to the part.
bool ChangeDecorationRange(ProjektInfo* movie, PlayListEntry* object, double start, double end);

// The file name ends with the extension (without regard to case).
bool HasFileExtension(const std::string& file, const char* extension);
