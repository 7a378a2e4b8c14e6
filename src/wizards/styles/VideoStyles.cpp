/*
 * Turns style folders into VideoStyle records and answers questions about the files in them.
 * ScanStyleFolders looks for a style.ini and hands its folder to EnsureStyleLoaded, which passes
 * folders not yet listed to LoadStyle; that fills the style's own fields, has LoadStyleEntries
 * read the numbered sections and appends the style. The list and its count live in SampleBase, so
 * nothing loads without one. Records come from the typed allocator and go back through the Free
 * functions, which keep the counts in step. AdaptObjectLengthToEffect takes its bounds from loaded
 * entries, so for files in the style directory the style must be loaded first.
 */
#include "wizards/styles/VideoStyles.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/files/Paths.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/settings/ProgramSettings.h"
#include "platform/win/Profile.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "videofx/transitions/TransitionInfo.h"

namespace {

constexpr int32_t kNumberTextSize = 50;  // a number read as text: 49 characters
constexpr int32_t kRateWithoutProject = 44100;

// Ignores case and matches anywhere in the text, so a folder setting is found in the middle of a
// longer path too.
bool ContainsNoCase(const char* text, const char* pattern) {
  // An unset folder holds no file (the empty text would be in every path).
  if (!text || !pattern || !*pattern) return false;
  return strcasestr(text, pattern) != nullptr;
}

bool FileExists(const std::string& path) {
  // With the error_code form a missing or unreadable path counts as no file instead of throwing.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::string StyleIniOf(const char* folder) {
  char path[kStylePathSize];
  JoinStylePath(path, sizeof path, folder, "style.ini");
  return path;
}

// Text keys: the value or the empty text; `present` says whether the key is
// there at all (a key may hold an empty value).
bool ReadText(const char* section, const char* key, char* out, int32_t size, const std::string& file) {
  // A default no value can equal tells a missing key from an empty one.
  static const char kMissing[] = "\x01missing\x01";
  char buffer[kStyleTextSize];
  GetPrivateProfileStringA(section, key, kMissing, buffer, sizeof buffer, file.c_str());
  const bool present = std::strcmp(buffer, kMissing) != 0;
  // A null out merely tests for the key. Otherwise out is written even when the key is missing, so
  // callers may use the text without checking the result.
  if (out) SafeStrCopy(out, present ? buffer : "", size);
  return present;
}

int32_t ReadInt(const char* section, const char* key, int32_t fallback, const std::string& file) {
  return static_cast<int32_t>(GetPrivateProfileIntA(section, key, fallback, file.c_str()));
}

// A missing key arrives here as the empty text, matches none of the words and gives the same
// fallback as an unknown word.
int32_t BeatAlignOf(const char* text, int32_t otherwise) {
  if (strcasecmp(text, "left") == 0) return kBeatAlignLeft;
  if (strcasecmp(text, "right") == 0) return kBeatAlignRight;
  if (strcasecmp(text, "center") == 0) return kBeatAlignCenter;
  return otherwise;
}

// minlength and maxlength: seconds at the project's rate, or a plain number
// for the delete, bar and picture group rules.
int32_t ReadLength(const char* section, const char* key, int32_t type, int32_t rate, const std::string& file) {
  char text[kNumberTextSize];
  if (!ReadText(section, key, text, sizeof text, file)) return kStyleLengthUnset;
  const double x = std::atof(text);
  // A written -1 means the same as a missing key. It has to be caught before scaling, or at a rate
  // of 44100 it would become -44100 and pass for a length.
  if (x == -1.0) return kStyleLengthUnset;
  double value = x;
  // At 44100, the text 2.5 becomes 110250 samples for an effect, but 2 for a picture group rule,
  // whose fraction is cut off below.
  if (type != VSE_TYPE_DELETE && type != VSE_TYPE_BARS && type != VSE_TYPE_PICTURE_GROUPS) value = x * rate;
  value = std::trunc(value);
  // Lengths beyond the sample counter cannot be held; they stay at its ends.
  value = std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
  return static_cast<int32_t>(value);
}

}  // namespace

// Null without a SampleBase, so callers check the result before they walk the list.
MinList* StyleList() { return SampleBase ? &SampleBase->sb_StyleList : nullptr; }
int32_t StyleCount() { return SampleBase ? SampleBase->sb_StyleCount : 0; }

void JoinStylePath(char* output, int32_t size, const char* folder, const char* name) {
  std::string joined = folder ? folder : "";
  // An empty folder gets no separator, which would turn a relative name into a path from the root.
  if (!joined.empty() && !IsAnyPathSeparator(joined.back())) joined += kPathSeparator;
  joined += name ? name : "";
  SafeStrCopy(output, joined.c_str(), size);
}

// The recursive call passes nested as true. For styles/Party/style.ini the first call sees the
// folder Party, and the second finds the file and loads styles/Party.
void ScanStyleFolders(ProjektInfo* project, const char* folder, bool nested) {
  if (!folder || !*folder) return;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return;
  // Listing order is the folder's sorted order, so that a scan is repeatable.
  std::vector<std::filesystem::directory_entry> entries;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    // What was listed before an error is still sorted and scanned.
    if (error) break;
    entries.push_back(*it);
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    // Nested levels list "*.ini" only, so their subfolders are not walked.
    if (nested && !(name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".ini") == 0)) continue;
    if (entry.is_directory(error)) {
      ScanStyleFolders(project, entry.path().c_str(), true);
    } else if (strcasecmp(name.c_str(), "style.ini") == 0) {
      EnsureStyleLoaded(project, folder);
      return;
    }
  }
}

int32_t EnsureStyleLoaded(ProjektInfo* project, const char* folder) {
  if (!folder || !ContainsNoCase(folder, ProgramSettings.StyleDirectory)) return 0;
  if (!FileExists(StyleIniOf(folder))) return 0;
  MinList* list = StyleList();
  if (!list) return 0;
  for (MinNode* node = GetHead(list); node; node = GetSucc(node)) {
    auto* style = reinterpret_cast<VideoStyle*>(node);
    // The folder text identifies a style, so scanning the same folder again stops here instead of
    // adding a duplicate.
    if (strcasecmp(style->vs_Folder, folder) == 0) return 1;
  }
  LoadStyle(project, folder);
  return 1;
}

// Does not look for a style already loaded from the folder; that check is in EnsureStyleLoaded,
// and a direct call can list a folder twice.
VideoStyle* LoadStyle(ProjektInfo* project, const char* folder) {
  MinList* list = StyleList();
  if (!list || !folder) return nullptr;
  auto* style = static_cast<VideoStyle*>(AllocTypedMemory(sizeof(VideoStyle), kStyleMemoryType));
  if (!style) return nullptr;
  // The style records' memory type is not zero-filled.
  std::memset(static_cast<void*>(style), 0, sizeof(VideoStyle));
  // Must come before LoadStyleEntries, which begins by removing entries from this list.
  InitList(&style->vs_EntryList, &style->vs_EntryCount);
  const std::string file = StyleIniOf(folder);
  ReadText("Style", "name", style->vs_Name, sizeof style->vs_Name, file);
  SafeStrCopy(style->vs_Folder, folder, sizeof style->vs_Folder);
  ReadText("Thumbavi", "file", style->vs_ThumbAvi, sizeof style->vs_ThumbAvi, file);
  char value[kStyleTextSize];
  // A plain "file" key wins over the numbered ones, which are read when it is missing. It wins
  // even with an empty value, because ReadText reports the key and not its content.
  if (ReadText("Sound", "file", value, sizeof value, file)) {
    JoinStylePath(style->vs_SoundFiles[0], kStylePathSize, ProgramSettings.AudioDirectoryForStyles, value);
    style->vs_SoundFileCount = 1;
  } else {
    for (int k = 1; k <= kStyleSoundFiles; ++k) {
      const std::string key = "file" + std::to_string(k);
      if (!ReadText("Sound", key.c_str(), value, sizeof value, file)) continue;
      JoinStylePath(style->vs_SoundFiles[k - 1], kStylePathSize, ProgramSettings.AudioDirectoryForStyles, value);
      ++style->vs_SoundFileCount;
    }
  }
  style->vs_Crossfade = ReadInt("Sound", "crossfade", 0, file);
  style->vs_Mute = ReadInt("Style", "mute", 0, file);
  style->vs_Intensity = ReadInt("Style", "intensity", 50, file);
  style->vs_IntensityFactor = 1.0;
  // The result needs no check: a missing key empties value, which still held a sound file name,
  // and the alignment becomes center.
  ReadText("Transition", "beatalign", value, sizeof value, file);
  style->vs_TransitionBeatAlign = BeatAlignOf(value, kBeatAlignCenter);
  LoadStyleEntries(project, style);
  // Linked last, so that a style in the list has its entries read already.
  AddTail(list, &style->vs_Node, &SampleBase->sb_StyleCount);
  return style;
}

// May run again on a loaded style. The old entries are freed first, so pointers to them are
// invalid afterwards. Lengths are converted here once, at the rate of the project passed in.
void LoadStyleEntries(ProjektInfo* project, VideoStyle* style) {
  if (!style) return;
  FreeVideoStyleEntries(style);
  const std::string file = StyleIniOf(style->vs_Folder);
  // A rate of zero would turn lengths given in seconds into 0, so the fixed rate steps in for it
  // as well as for a missing project.
  const int32_t rate = project && project->pi_Periods > 0 ? project->pi_Periods : kRateWithoutProject;
  for (int n = 1;; ++n) {
    const std::string section = std::to_string(n);
    const char* s = section.c_str();
    char name[kStyleTextSize];
    // The numbering may have no gap: with sections 1, 2 and 4, reading ends at 3 and section 4 is
    // ignored. An empty name counts as present and does not end the loop.
    if (!ReadText(s, "name", name, sizeof name, file)) break;
    auto* entry = static_cast<VideoStyleEntry*>(AllocTypedMemory(sizeof(VideoStyleEntry), kStyleMemoryType));
    if (!entry) continue;
    std::memset(static_cast<void*>(entry), 0, sizeof(VideoStyleEntry));
    SafeStrCopy(entry->vse_Name, name, sizeof entry->vse_Name);
    entry->vse_MinVal = ReadInt(s, "minval", 0, file);
    entry->vse_MaxVal = ReadInt(s, "maxval", 100, file);
    entry->vse_Frequency = ReadInt(s, "frequency", 1, file);
    entry->vse_Type = ReadInt(s, "type", 0, file);
    entry->vse_Tier = 1;
    entry->vse_Weight = 1.0;
    entry->vse_Flags = 0;
    // The type has to be read before the lengths, because ReadLength chooses by it between samples
    // and plain numbers.
    entry->vse_MinLength = ReadLength(s, "minlength", entry->vse_Type, rate, file);
    entry->vse_MaxLength = ReadLength(s, "maxlength", entry->vse_Type, rate, file);
    entry->vse_MinPos = ReadInt(s, "minpos", -1, file);
    entry->vse_MaxPos = ReadInt(s, "maxpos", -1, file);
    // One bound is enough: minpos 20 without a maxpos is stored as 20 and -1 and makes the rule
    // positioned.
    if (entry->vse_MinPos != -1 || entry->vse_MaxPos != -1) entry->vse_Flags |= VSE_POSITIONED;
    for (int k = 1; k <= kStyleEntryFiles; ++k) {
      const std::string key = "file" + std::to_string(k);
      if (!ReadText(s, key.c_str(), entry->vse_Files[k - 1], kStyleTextSize, file)) continue;
      ++entry->vse_FileCount;
      const char* value = entry->vse_Files[k - 1];
      if (std::strstr(value, "first")) {
        entry->vse_Flags |= VSE_FIRST;
      } else if (std::strstr(value, "last") && !(entry->vse_Flags & VSE_FIRST)) {
        // A "last" counts only when no file before it was a "first".
        entry->vse_Flags |= VSE_LAST;
      }
    }
    ReadText(s, "text", entry->vse_Text, sizeof entry->vse_Text, file);
    char align[kStyleTextSize];
    ReadText(s, "beatalign", align, sizeof align, file);
    // Unlike the style's own alignment, a missing one stays unset here, so it can be told from a
    // rule that asks for center.
    entry->vse_BeatAlign = BeatAlignOf(align, kBeatAlignUnset);
    ReadText(s, "transition_in", entry->vse_TransitionIn, sizeof entry->vse_TransitionIn, file);
    ReadText(s, "transition_out", entry->vse_TransitionOut, sizeof entry->vse_TransitionOut, file);
    AddTail(&style->vs_EntryList, &entry->vse_Node, &style->vs_EntryCount);
  }
}

// Tries the folder joined with the name first and walks the subfolders only when that yields no
// display name. With valid arguments, displayName is emptied up front and stays empty when the
// result is false.
bool FindFolderStyleName(const char* folder, const char* name, char* displayName, int32_t size) {
  if (!folder || !*folder || !name || !*name || !displayName || size < 1) return false;
  *displayName = '\0';
  char text[kStyleTextSize];
  // Lists ask for every row they draw: the folder of just that name first.
  char direct[kStylePathSize];
  JoinStylePath(direct, sizeof direct, folder, name);
  if (ReadText("Style", "name", text, sizeof text, StyleIniOf(direct)) && *text) {
    SafeStrCopy(displayName, text, size);
    return true;
  }
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return false;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) break;
    if (!it->is_directory(error)) continue;
    // The stem drops the last extension, so a subfolder "Party.v2" is found under the name
    // "party".
    if (strcasecmp(it->path().stem().c_str(), name) != 0) continue;
    const std::string file = StyleIniOf(it->path().c_str());
    if (!FileExists(file)) continue;
    if (!ReadText("Style", "name", text, sizeof text, file) || !*text) continue;
    SafeStrCopy(displayName, text, size);
    return true;
  }
  return false;
}

// Under StyleDirectory the path alone decides; under IFXDirectory a style.ini must lie beside the
// file.
bool IsStyleFolderFile(const char* path) {
  if (!path) return false;
  if (ContainsNoCase(path, ProgramSettings.StyleDirectory)) return true;
  if (!ContainsNoCase(path, ProgramSettings.IFXDirectory)) return false;
  char folder[kStylePathSize];
  SplitFolderAndFileName(path, folder, nullptr);
  return FileExists(StyleIniOf(folder));
}

// The kinds are a mask: 3 admits both extensions, 0 none. The extension is tested first, which
// spares other files the possible disk access in IsStyleFolderFile.
bool IsStyleEffectFile(const char* path, uint32_t kinds) {
  if (!path) return false;
  const size_t length = std::strlen(path);
  auto endsWith = [&](const char* ext) { return length >= 4 && strcasecmp(path + length - 4, ext) == 0; };
  bool kind = false;
  if ((kinds & 1) && endsWith(".cfx")) kind = true;
  if ((kinds & 2) && endsWith(".tfx")) kind = true;
  return kind && IsStyleFolderFile(path);
}

int32_t TransitionKindFromName(const char* name) {
  if (!name) return kStyleTransitionFile;
  // Looked for anywhere in the name, so "Hard Cut" is a cut, while the words below must match
  // whole. Whatever remains counts as an effect file.
  if (ContainsNoCase(name, "cut")) return kStyleTransitionCut;
  if (strcasecmp(name, "crossfade") == 0) return kStyleTransitionCrossfade;
  if (strcasecmp(name, "thrublack") == 0) return kStyleTransitionThruBlack;
  if (strcasecmp(name, "random") == 0) return kStyleTransitionRandom;
  return kStyleTransitionFile;
}

void AdaptObjectLengthToEffect(ProjektInfo* project, PlayListEntry* object, const char* effectFile) {
  if (!project || !object || !effectFile) return;
  // Objects with a video source keep their length; those without any source sample go on to the
  // rule.
  if (object->ple_SourceSample && (object->ple_SourceSample->si_Kind & SF_VIDEO)) return;
  const int64_t length = static_cast<int64_t>(object->ple_EndZeit) - object->ple_StartZeit;
  char name[kStylePathSize];
  char folder[kStylePathSize];
  SplitFolderAndFileName(effectFile, folder, name);
  int32_t min = kStyleLengthUnset;
  int32_t max = kStyleLengthUnset;
  if (ContainsNoCase(effectFile, ProgramSettings.StyleDirectory)) {
    const VideoStyleEntry* found = nullptr;
    MinList* list = StyleList();
    for (MinNode* node = list ? GetHead(list) : nullptr; node && !found; node = GetSucc(node)) {
      auto* style = reinterpret_cast<VideoStyle*>(node);
      // The first style whose folder occurs in the path decides. The break below ends the search
      // even if none of its entries names the file.
      if (!ContainsNoCase(effectFile, style->vs_Folder)) continue;
      for (MinNode* e = GetHead(&style->vs_EntryList); e && !found; e = GetSucc(e)) {
        auto* entry = reinterpret_cast<VideoStyleEntry*>(e);
        for (int k = 0; k < entry->vse_FileCount && k < kStyleEntryFiles; ++k)
          if (strcasecmp(entry->vse_Files[k], name) == 0) found = entry;
      }
      break;
    }
    if (!found) return;
    min = found->vse_MinLength;
    max = found->vse_MaxLength;
  } else {
    char section[kStylePathSize];
    SafeStrCopy(section, name, sizeof section);
    // Cut at the last dot: "glow.soft.tfx" is looked up in the section "glow.soft".
    if (char* dot = std::strrchr(section, '.')) *dot = 0;
    char translation[kStylePathSize];
    JoinStylePath(translation, sizeof translation, folder, "translation.ini");
    const std::string file = translation;
    // The name key shows whether the section exists; without it the object keeps its length.
    if (!ReadText(section, "name", nullptr, 0, file)) return;
    const int32_t rate = project->pi_Periods;
    char text[kNumberTextSize];
    auto seconds = [&](const char* key) {
      if (!ReadText(section, key, text, sizeof text, file)) return kStyleLengthUnset;
      const double x = std::atof(text);
      if (x == -1.0) return kStyleLengthUnset;
      return static_cast<int32_t>(std::clamp(std::trunc(x * rate), static_cast<double>(INT32_MIN),
                                             static_cast<double>(INT32_MAX)));
    };
    min = seconds("minlength");
    max = seconds("maxlength");
  }
  // An unset bound is skipped, since -1 taken as a maximum would shorten every object. With a
  // minlength of 2 seconds at 44100, the minimum is 88200: an object of 50000 samples grows to
  // 88200. The minimum is tested first and wins if the bounds contradict each other.
  if (min != kStyleLengthUnset && length < min) {
    SetObjectLength(project, object, min, false, false);
  } else if (max != kStyleLengthUnset && length > max) {
    SetObjectLength(project, object, max, false, false);
  }
}

void FreeVideoStyleEntry(VideoStyle* style, VideoStyleEntry* entry) {
  if (!entry) return;
  // A null style suits only an entry that is in no list; a linked one would leave its list
  // pointing at freed memory.
  if (style) RemoveNode(&entry->vse_Node, &style->vs_EntryCount);
  FreeTypedMemory(entry, sizeof(VideoStyleEntry), kStyleMemoryType);
}

void FreeVideoStyleEntries(VideoStyle* style) {
  if (!style) return;
  // The node can be freed as the entry because vse_Node is the first member. Size and memory type
  // must equal those of the allocation.
  while (MinNode* node = RemHead(&style->vs_EntryList, &style->vs_EntryCount))
    FreeTypedMemory(node, sizeof(VideoStyleEntry), kStyleMemoryType);
}

void FreeVideoStyle(VideoStyle* style) {
  if (!style) return;
  // The entries go first, as their list head lies inside the style record.
  FreeVideoStyleEntries(style);
  if (SampleBase) RemoveNode(&style->vs_Node, &SampleBase->sb_StyleCount);
  FreeTypedMemory(style, sizeof(VideoStyle), kStyleMemoryType);
}

void FreeAllVideoStyles() {
  MinList* list = StyleList();
  if (!list) return;
  // RemHead has already unlinked the style and lowered the count, so FreeVideoStyle, which would
  // remove the node again, is not called here.
  while (MinNode* node = RemHead(list, &SampleBase->sb_StyleCount)) {
    auto* style = reinterpret_cast<VideoStyle*>(node);
    FreeVideoStyleEntries(style);
    FreeTypedMemory(style, sizeof(VideoStyle), kStyleMemoryType);
  }
}
