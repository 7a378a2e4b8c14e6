/*
 * Builds the tabs of decorations and fun titles from folders and ini files, and lays, finds,
 * measures, trims and removes such content on an object of the movie. LoadFunContent fills tabs
 * and folders in step, so one index serves both, and later lookups by tab number rest on that. A
 * fun title has no record of its own here: CollectFunTitleGroup finds it anew from times and group
 * ids whenever it is asked for. Decorations are reached through the object's template instead.
 * Both kinds end in TrimToPart, which turns fractions of the object into project times and can
 * close the change with an undo step.
 */
#include "titles/easyfx/EasyFxFunContent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>

#include "disc/discmaker/DiscObjects.h"
#include "model/edit/SplitDelete.h"
#include "model/records/Objects.h"
#include "model/records/ViewServices.h"
#include "project/load/TemplateFiles.h"
#include "titles/ttl/TitleTemplates.h"
#include "titles/easyfx/EasyFxCatalogue.h"
#include "titles/easyfx/EasyFxTemplates.h"
#include "model/records/ObjectPosition.h"
#include "model/records/Undo.h"
#include "platform/win/Profile.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

// Text of nothing but blanks comes back empty; without the early return, npos would go to substr
// as a start position and throw.
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Ini values and skin paths may use backslashes, while the path code here looks only for '/'.
std::string Slashes(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// Expects forward slashes. Only the last extension goes: "a/Party.v2.tfx" gives "Party.v2".
std::string BaseName(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// A missing file, section or key reads as empty text, so callers can't tell it from an empty
// value. The buffer holds 260 characters and the terminator; longer values are cut.
std::string Profile(const std::string& file, const std::string& section, const char* key) {
  char value[261] = {};
  GetPrivateProfileString(section.c_str(), key, "", value, sizeof value, file.c_str());
  return value;
}

// A missing key reads as 0, which is why callers take 0 as "not given" and keep their own default.
int32_t ProfileInt(const std::string& file, const std::string& section, const char* key) {
  return static_cast<int32_t>(GetPrivateProfileInt(section.c_str(), key, 0, file.c_str()));
}

}  // namespace

// The check is on the text alone and does not ask whether the file exists. "icons\a.jpg" below
// "/p" gives "/p/icons/a.jpg"; "/a", "c:a" and "x/../a" give an empty string, which callers must
// test before use.
std::string ContentPathBelow(const std::string& folder, const std::string& relative) {
  const std::string r = Slashes(Trim(relative));
  if (r.empty() || r[0] == '/' || (r.size() > 1 && r[1] == ':')) return {};
  size_t start = 0;
  while (start <= r.size()) {
    // Whole path parts are compared, so a name such as "a..b" passes while a part that is exactly
    // ".." is refused.
    const size_t end = r.find('/', start);
    const std::string part = r.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part == "..") return {};
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return folder + "/" + r;
}

std::string TranslateFunContentName(const std::string& path, int32_t* minObjectSeconds, int32_t* minContentMs) {
  std::string p = Slashes(path);
  // One trailing slash is dropped so that a folder is named by its last part. "/p/fun/" then looks
  // up section "fun" in "/p/translation.ini", beside the folder and not inside it.
  if (!p.empty() && p.back() == '/') p.pop_back();
  const size_t slash = p.find_last_of('/');
  // Without a folder there is no ini to look in, and the path comes back as it is, extension
  // included.
  if (slash == std::string::npos) return p;
  const std::string name = p.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  const std::string section = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string ini = p.substr(0, slash) + "/translation.ini";
  const std::string translated = Profile(ini, section, "name");
  // A section without a name ends the lookup here, so its minimum lengths are not read and the
  // caller's values stay.
  if (translated.empty()) return section;
  if (minObjectSeconds)
    if (const int32_t v = ProfileInt(ini, section, "min_length")) *minObjectSeconds = v;
  if (minContentMs)
    if (const int32_t v = ProfileInt(ini, section, "min_length_dec")) *minContentMs = v;
  return translated;
}

// Works in three passes whose order matters: the skin's folders make the tabs, the additional
// folders then put items into tabs that exist, and the catalogue item goes on last so that it ends
// every tab. Keys without a usable folder are passed over.
EasyFxFunContent LoadFunContent(const EasyFxContentSkin& skin, const std::string& programFolder,
                                const std::string& catalogueCaption) {
  EasyFxFunContent content;
  char key[64];
  for (int n = 1; n <= 8; ++n) {
    std::snprintf(key, sizeof key, "fun_content_dir_%ld", static_cast<long>(n));
    const std::string value = Trim(skin(key));
    if (value.empty()) continue;
    const std::string folder = ContentPathBelow(programFolder, value);
    if (folder.empty()) continue;
    // Set before the folder is opened: a button whose folder can't be opened still gets its
    // caption, while its buttonTab entry stays -1.
    content.captions[n - 1] = TranslateFunContentName(folder, nullptr, nullptr);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) continue;
    std::vector<EasyFxFunContentItem> tab;
    const std::string ini = folder + "/translation.ini";
    // Items keep the order in which the directory returns them; nothing sorts them afterwards.
    while (const dirent* e = ::readdir(dir)) {
      const std::string file = e->d_name;
      const size_t dot = file.find_last_of('.');
      if (dot == std::string::npos) continue;
      const std::string ext = file.substr(dot);
      if (strcasecmp(ext.c_str(), ".tfx") != 0 && strcasecmp(ext.c_str(), ".cfx") != 0) continue;
      // The extension alone would also let in a directory called "x.tfx".
      if (!IsFile(folder + "/" + file)) continue;
      EasyFxFunContentItem item;
      item.file = folder + "/" + file;
      const std::string base = file.substr(0, dot);
      const std::string name = Profile(ini, base, "name");
      item.name = name.empty() ? base : name;
      // Unlike TranslateFunContentName, the lengths are read here even when the section has no
      // name. A 0 leaves the item's defaults of 500 and -1.
      if (const int32_t v = ProfileInt(ini, base, "min_length_dec")) item.minContentMs = v;
      if (const int32_t v = ProfileInt(ini, base, "min_length")) item.minObjectSeconds = v;
      tab.push_back(item);
    }
    ::closedir(dir);
    // The index is taken before the push, so it is that of the tab about to be added. With only
    // keys 1 and 3 usable, buttonTab starts 0, -1, 1. tabs and folders must grow together, as a
    // tab's index is also used for its folder.
    content.buttonTab[n - 1] = static_cast<int>(content.tabs.size());
    content.tabs.push_back(std::move(tab));
    content.folders.push_back(folder);
  }
  std::string add = skin("fun_content_add");
  size_t start = 0;
  // Walks the comma list; "a, ,b" yields "a" and "b", because blank parts are trimmed to nothing
  // and skipped. The last part has no comma behind it and leaves through the break.
  while (start <= add.size()) {
    const size_t comma = add.find(',', start);
    const std::string part = Trim(add.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!part.empty()) {
      const std::string folder = ContentPathBelow(programFolder, part);
      if (!folder.empty()) AddDecorationFolder(content, folder);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (!catalogueCaption.empty()) {
    EasyFxFunContentItem catalogue;
    catalogue.name = catalogueCaption;
    // Holds a marker instead of a path; GetFunContentThumb compares with it to choose the icon.
    catalogue.file = kEasyFxCatalogueFile;
    for (std::vector<EasyFxFunContentItem>& tab : content.tabs) tab.push_back(catalogue);
    const std::string icon = Trim(skin("fun_content.qdl_icon"));
    if (!icon.empty()) content.catalogueIcon = ContentPathBelow(programFolder, icon);
  }
  return content;
}

// Adds the files listed in the folder's "decoration.ini" to tabs that are already loaded, so it
// must run after the tabs are filled. A folder without that ini adds nothing.
void AddDecorationFolder(EasyFxFunContent& content, const std::string& folder) {
  const std::string ini = folder + "/decoration.ini";
  if (!IsFile(ini)) return;
  // The section names come as one text after another, closed by an empty one. The buffer is zeroed
  // and two bytes larger than the size passed on, so the walk below meets an empty name at its
  // end.
  std::vector<char> names(2048 + 2, '\0');
  GetPrivateProfileSectionNames(names.data(), 2048, ini.c_str());
  for (const char* section = names.data(); *section; section += std::strlen(section) + 1) {
    const std::string path = Profile(ini, section, "path");
    if (path.empty()) continue;
    const int32_t wanted = ProfileInt(ini, section, "decorate_section");
    // The ini counts from 1: 3 gives index 2. A missing number, 0 or 9 falls outside 1..8 and
    // gives index 1, the second tab.
    const size_t tab = wanted >= 1 && wanted <= 8 ? static_cast<size_t>(wanted - 1) : 1;
    // A tab number beyond the loaded tabs has nowhere to go.
    if (tab >= content.tabs.size()) continue;
    const std::string file = ContentPathBelow(folder, path);
    if (file.empty() || !IsFile(file)) continue;
    EasyFxFunContentItem item;
    item.file = file;
    item.fromDecorationList = 1;
    const std::string leaf = file.substr(file.find_last_of('/') + 1);
    // The display name and lengths come from the "translation.ini" of the tab's folder, not of the
    // folder that holds the file. The path put together here serves that lookup only and need not
    // exist.
    item.name = TranslateFunContentName(content.folders[tab] + "/" + leaf, &item.minObjectSeconds, &item.minContentMs);
    content.tabs[tab].push_back(item);
  }
}

// Picks the picture by where the item came from: the marker gives the catalogue's icon, a
// "decoration.ini" item the icons of the tab's folder, and other items the icons beside their own
// file. "/p/fun/Party.tfx" gives "/p/fun/icons/Party.jpg". Whether the picture exists is not
// checked.
std::string GetFunContentThumb(const EasyFxFunContent& content, int tab, const EasyFxFunContentItem& item) {
  if (item.file.empty()) return {};
  if (item.file == kEasyFxCatalogueFile) return content.catalogueIcon;
  if (item.fromDecorationList) {
    // The tab number is needed only for listed items, so it is checked only here.
    if (tab < 0 || tab >= static_cast<int>(content.folders.size())) return {};
    return content.folders[static_cast<size_t>(tab)] + "/icons/" + BaseName(item.file) + ".jpg";
  }
  const size_t slash = item.file.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : item.file.substr(0, slash + 1);
  return folder + "icons/" + BaseName(item.file) + ".jpg";
}

// A minimum of 0 or less, such as the default -1, asks for nothing. The division drops the
// fraction: 260190 samples at 44100 are 5.9 seconds and count as 5, enough for a minimum of 5 but
// not of 6.
bool IsObjectTooShortFor(const EasyFxFunContentItem& item, int64_t samples, int32_t rate) {
  if (item.minObjectSeconds <= 0) return false;
  const int64_t seconds = samples / (rate > 0 ? rate : 44100);
  return seconds < item.minObjectSeconds;
}

namespace {

constexpr uint32_t kTitleKind = 0x10000;
constexpr uint32_t kTrimEachAlone = 0x14;  // no group, one object at a time

bool IsTitleObject(const PlayListEntry* o) { return o->ple_SourceSample && (o->ple_SourceSample->si_Kind & kTitleKind); }

}  // namespace

// Gathers the candidates by group id first and looks for titles afterwards, since a group's
// pictures may come before its title in the tracks. The result may hold a single object; callers
// that want a real fun title test for two or more.
std::vector<PlayListEntry*> CollectFunTitleGroup(ProjektInfo* movie, PlayListEntry* object) {
  if (!movie || !object) return {};
  const int32_t rate = movie->pi_Periods > 0 ? movie->pi_Periods : 44100;
  // Half the rate is half a second in project time, 22050 at 44100. The sum is made in 64 bits so
  // that an object near the end of the 32-bit range does not overflow.
  const int64_t limit = static_cast<int64_t>(object->ple_EndZeit) + rate / 2;
  // What the object's templates attached to it (a decoration's pictures and
  // titles, which share a group) is no fun title.
  const int32_t attached = object->ple_IsAttachmentOwner ? object->ple_AttachmentId : 0;
  // The map is ordered by id, so of several groups with a title the loop below returns the one
  // with the lowest id.
  std::map<int32_t, std::vector<PlayListEntry*>> groups;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* o : ObjectsOf(track))
      if (o != object && o->ple_GroupId != 0 && o->ple_StartZeit >= object->ple_StartZeit &&
          o->ple_EndZeit <= limit && !(attached && o->ple_AttachmentId == attached && !o->ple_IsAttachmentOwner))
        groups[o->ple_GroupId].push_back(o);
  for (auto& [id, members] : groups)
    for (PlayListEntry* o : members)
      if (IsTitleObject(o)) return members;
  return {};
}

// Null arguments give an empty group and so false.
bool HasFunTitle(ProjektInfo* movie, PlayListEntry* object) { return CollectFunTitleGroup(movie, object).size() >= 2; }

// The assignment in the loop overwrites, so the last title in track order names the file.
std::string GetFunTitleFile(ProjektInfo* movie, PlayListEntry* object) {
  const std::vector<PlayListEntry*> group = CollectFunTitleGroup(movie, object);
  if (group.size() < 2) return {};
  const PlayListEntry* title = nullptr;
  for (const PlayListEntry* o : group)
    if (IsTitleObject(o)) title = o;
  return title ? TitleTemplateFileOf(title) : std::string();
}

// A decoration comes first; an object that has both reports the decoration's file.
std::string GetFunContentFile(ProjektInfo* movie, PlayListEntry* object) {
  const std::string decoration = GetDecorationFile(object);
  return decoration.empty() ? GetFunTitleFile(movie, object) : decoration;
}

// Measures the group's earliest start and latest end against the object. For an object from 0 to
// 441000 and a group from 88200 to 264600 the result is 0.2 and 0.6. As a group may end half a
// second late, the end can pass 1: 463050 gives 1.05. On false the two outputs are untouched.
bool GetFunTitleRange(ProjektInfo* movie, PlayListEntry* object, double* start, double* end) {
  const std::vector<PlayListEntry*> group = CollectFunTitleGroup(movie, object);
  if (group.size() < 2) return false;
  const double length = static_cast<double>(object->ple_EndZeit) - object->ple_StartZeit;
  int32_t first = group.front()->ple_StartZeit, last = group.front()->ple_EndZeit;
  for (PlayListEntry* o : group) {
    first = std::min(first, o->ple_StartZeit);
    last = std::max(last, o->ple_EndZeit);
  }
  *start = length > 0 ? (first - object->ple_StartZeit) / length : 0.0;
  *end = length > 0 ? (last - object->ple_StartZeit) / length : 0.0;
  return true;
}

// The name is searched without regard to case, and "pos" may stand anywhere in it. The loop runs
// on after a hit so that the last one wins, unlike FindDecorationPosObject, which takes the first.
PlayListEntry* FindFunTitlePosObject(const std::vector<PlayListEntry*>& group) {
  if (group.size() < 2) return nullptr;
  PlayListEntry* found = nullptr;
  for (PlayListEntry* o : group)
    if (strcasestr(o->ple_Name, "POS")) found = o;
  if (found) return found;
  for (PlayListEntry* o : group)
    if (!IsTitleObject(o)) return o;
  return nullptr;
}

namespace {
// Declared ahead because callers above the definition need it. The default for undo stands here
// and may not be repeated at the definition.
bool TrimToPart(ProjektInfo* movie, PlayListEntry* object, const std::vector<PlayListEntry*>& group, double start,
                double end, bool undo = true);
}  // namespace

bool ChangeFunTitleRange(ProjektInfo* movie, PlayListEntry* object, double start, double end) {
  return TrimToPart(movie, object, CollectFunTitleGroup(movie, object), start, end);
}

// A negative visible start counts as no answer, and the object's own start is used.
int32_t ProjectTimeOfObjectStart(ProjektInfo* movie, PlayListEntry* object) {
  const int64_t v = jx::disc::GetObjectVisibleStart(movie, object);
  return static_cast<int32_t>(v < 0 ? object->ple_StartZeit : v);
}

// An object that runs into the next is covered from that one's start on, so the content ends
// there. Without a next object the end offset decides, as for an object with no overlap.
int32_t FunContentDefaultEnd(PlayListEntry* object) {
  if (object->ple_Flags & PLE_OVERLAP_END)
    if (PlayListEntry* next = GetNextVisibleObject(object)) return next->ple_StartZeit;
  return object->ple_EndZeit - object->ple_EndOffset;
}

// Applies the template, then moves and trims what it brought. The order matters: the decoration's
// objects can be collected only once the template is applied, and they are moved before the trim
// so that their content begins at the part's start instead of being cut off there.
bool LayDecoration(ProjektInfo* movie, PlayListEntry* object, const std::string& file, double start, double end) {
  if (!movie || !object || !ApplyTemplateFile(movie, object, object, file, {})) return false;
  MarkCfxTemplateAsDecoration(object);
  const double length = static_cast<double>(object->ple_EndZeit) - object->ple_StartZeit;
  // Without a length there are no fractions to work with; the template stays as applied and the
  // call counts as done.
  if (length <= 0) return true;
  // For an object from 0 to 441000, a start of 0.25 gives 110250 and an end of 0.75 gives 441000 -
  // 0.25 * 441000 = 330750. Negative fractions take the default times.
  const int32_t from = start >= 0 ? static_cast<int32_t>(std::lround(object->ple_StartZeit + start * length))
                                  : ProjectTimeOfObjectStart(movie, object);
  const int32_t to = end >= 0 ? static_cast<int32_t>(std::lround(object->ple_EndZeit - (1 - end) * length))
                              : FunContentDefaultEnd(object);
  // The template's objects play from the part's start; its pictures fill
  // the movie's frame, whatever its proportions.
  const std::vector<PlayListEntry*> objects = CollectDecorationObjects(movie, object);
  StretchTemplatePicturesToMovie(movie, objects);
  if (from != object->ple_StartZeit)
    for (PlayListEntry* o : objects) MoveObjectBy(movie, from - object->ple_StartZeit, 0, o, kTrimEachAlone);
  // The times go back into fractions because TrimToPart measures from the object. undo is false,
  // which leaves the step to the caller.
  return TrimToPart(movie, object, objects, (from - object->ple_StartZeit) / length,
                    (to - object->ple_StartZeit) / length, false);
}

// Takes the decoration off and lays it again, since trimming can't bring the template's objects to
// a new start. Effects are saved before the removal and put back afterwards, as the old objects do
// not outlast it as the decoration's.
bool ChangeDecorationRange(ProjektInfo* movie, PlayListEntry* object, double start, double end) {
  const std::string file = GetDecorationFile(object);
  if (!movie || file.empty()) return false;
  // Read only to learn whether the template can still be loaded, and freed at once; LayDecoration
  // takes the file by name again. This must be known before the old decoration is removed.
  TemplateFile readable;
  if (!ReadTemplateFile(file.c_str(), &readable))
    return TrimToPart(movie, object, CollectDecorationObjects(movie, object), start, end);
  FreeTemplateFile(&readable);
  // What was made of the objects since they came, by name, and of the object.
  std::map<std::string, std::unique_ptr<PlayListEntry>> kept;
  for (PlayListEntry* o : CollectDecorationObjects(movie, object)) {
    auto copy = std::make_unique<PlayListEntry>();
    CopyTemplateObjectEffects(copy.get(), o);
    // emplace keeps the first entry of a name, so objects that share a name all get the effects of
    // the first. strnlen bounds the read to the name's array.
    kept.emplace(std::string(o->ple_Name, strnlen(o->ple_Name, sizeof o->ple_Name)), std::move(copy));
  }
  auto own = std::make_unique<PlayListEntry>();
  CopyTemplateObjectEffects(own.get(), object);
  RemoveObjectCfxTemplate(movie, object);
  bool all = LayDecoration(movie, object, file, start, end);
  // Done even when laying failed, because the object's own effects must come back in either case.
  CopyTemplateObjectEffects(object, own.get());
  if (all)
    for (PlayListEntry* o : CollectDecorationObjects(movie, object)) {
      const auto it = kept.find(std::string(o->ple_Name, strnlen(o->ple_Name, sizeof o->ple_Name)));
      if (it == kept.end()) {
        all = false;
        break;
      }
      CopyTemplateObjectEffects(o, it->second.get());
    }
  // Also reached when laying or matching failed: the old decoration is gone by then, and that
  // change needs its undo step and redraw too.
  CreateUndoProjekt(movie);
  views::RedrawProjektViews(movie, 0);
  return all;
}

// Falls back to the first object when no name matches, so null means an empty list.
PlayListEntry* FindDecorationPosObject(const std::vector<PlayListEntry*>& objects) {
  for (PlayListEntry* o : objects)
    if (strcasestr(o->ple_Name, "POS")) return o;
  return objects.empty() ? nullptr : objects.front();
}

// Same measure as GetFunTitleRange, but over the decoration's objects, and a single object is
// enough. The outputs are set only when it returns true.
bool GetDecorationRange(ProjektInfo* movie, PlayListEntry* object, double* start, double* end) {
  const std::vector<PlayListEntry*> objects = CollectDecorationObjects(movie, object);
  if (objects.empty()) return false;
  int32_t first = objects.front()->ple_StartZeit, last = objects.front()->ple_EndZeit;
  for (PlayListEntry* o : objects) {
    first = std::min(first, o->ple_StartZeit);
    last = std::max(last, o->ple_EndZeit);
  }
  const double length = static_cast<double>(object->ple_EndZeit) - object->ple_StartZeit;
  *start = length > 0 ? (first - object->ple_StartZeit) / length : 0;
  *end = length > 0 ? (last - object->ple_StartZeit) / length : 0;
  return true;
}

// The extension is given with its dot, as ".cfx". The length test comes first so that a shorter
// file name is not read before its beginning.
bool HasFileExtension(const std::string& file, const char* extension) {
  const size_t n = std::strlen(extension);
  return file.size() >= n && strcasecmp(file.c_str() + file.size() - n, extension) == 0;
}

namespace {
bool TrimToPart(ProjektInfo* movie, PlayListEntry* object, const std::vector<PlayListEntry*>& group, double start,
                double end, bool undo) {
  // Comes before the first use of object: CollectFunTitleGroup returns an empty group for a null
  // object, and the call ends here.
  if (group.empty()) return false;
  const double length = static_cast<double>(object->ple_EndZeit) - object->ple_StartZeit;
  // Both edges are measured on the object, so all members end up with the same start and end,
  // whatever they had. With the object from 0 to 441000 and start 0.25 the target is 110250; a
  // member that starts at 44100 is trimmed by 66150. A member already in place is not touched.
  for (PlayListEntry* o : group) {
    if (start >= 0) {
      const int32_t to = static_cast<int32_t>(std::lround(object->ple_StartZeit + start * length));
      if (to != o->ple_StartZeit) TrimObjectStartBy(movie, to - o->ple_StartZeit, o, kTrimEachAlone);
    }
    if (end >= 0) {
      const int32_t to = static_cast<int32_t>(std::lround(object->ple_EndZeit - (1 - end) * length));
      if (to != o->ple_EndZeit) TrimObjectEndBy(movie, to - o->ple_EndZeit, o, kTrimEachAlone);
    }
  }
  if (undo) CreateUndoProjekt(movie);
  return true;
}
}  // namespace

// The group is collected once before anything is deleted; finding it again between deletions would
// give a different group. One undo step covers all of them.
bool RemoveFunTitle(ProjektInfo* movie, PlayListEntry* object) {
  const std::vector<PlayListEntry*> group = CollectFunTitleGroup(movie, object);
  if (group.size() < 2) return false;
  for (PlayListEntry* o : group) DeleteObject(movie, o);
  CreateUndoProjekt(movie);
  return true;
}
