/*
 * Decides by file names alone whether an object's source is one of a numbered set of loops, and
 * prepares newly inserted objects accordingly. The source must lie on a CD-ROM path or below the
 * configured pool folder, outside the excluded folders, and have its siblings 1, 2 and 3 in the
 * explorer's list. Only then is the object marked. The excluded patterns are cached for one pool
 * root at a time under a mutex, while the explorer list is fetched anew for each check.
 */
#include "model/dialogs/SoundpoolLoops.h"

#include <strings.h>

#include <mutex>

#include "core/files/Drives.h"
#include "core/files/NameRules.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/VideoEngineServices.h"
#include "model/services/Traversal.h"
#include "platform/win/FindFiles.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

ServiceSlot<SoundpoolLoopServices>& SoundpoolLoopServiceSlot() {
  static ServiceSlot<SoundpoolLoopServices> slot;
  return slot;
}

namespace {

// The excluded folders and the sound pool root they were read for, kept
// while the program runs.
struct ExcludedFolders {
  // Guards both patterns and root, which must change together.
  std::mutex lock;
  std::vector<std::string> patterns;
  std::string root;
};
ExcludedFolders& Excluded() {
  static ExcludedFolders excluded;
  return excluded;
}

// Accepts both slash kinds and gives an empty string when there is no separator.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
std::string StemOf(const std::string& path) {
  const std::string name = NameOf(path);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}
// An empty start never matches, so a cleared root counts as a miss.
bool StartsWithNoCase(const std::string& text, const std::string& start) {
  return !start.empty() && text.size() >= start.size() && strncasecmp(text.c_str(), start.c_str(), start.size()) == 0;
}

// The file's folder matches one of its sound pool's excluded folder patterns.
bool InExcludedFolder(const std::string& file, const SoundpoolLoopServices& services) {
  ExcludedFolders& excluded = Excluded();
  // Held during the service call below as well; that service must not call back into this check or
  // the reset, since std::mutex is not recursive.
  std::lock_guard<std::mutex> hold(excluded.lock);
  // An empty pattern list is not taken as a cached answer, so a pool without exclusions is asked
  // about each time.
  if (excluded.patterns.empty() || !StartsWithNoCase(file, excluded.root)) {
    excluded.patterns.clear();
    if (services.instrumentsWithoutHarmonies) services.instrumentsWithoutHarmonies(file.c_str(), &excluded.patterns);
    // The sound pool's root: the folder above the file's folder.
    excluded.root = FolderOf(FolderOf(file));
  }
  // For "D:/Pool/Drums/Kick1.wav" the root is "D:/Pool" and the name compared is "Drums"; folders
  // higher up are not matched.
  const std::string folder = NameOf(FolderOf(file));
  for (const std::string& pattern : excluded.patterns)
    if (JxWildcardMatch(pattern.c_str(), folder.c_str())) return true;
  return false;
}

}  // namespace

bool IsSoundpoolLoopFile(PlayListEntry* object) {
  if (!object || !object->ple_SourceProjekt) return false;
  const char* name = GetPlayListEntryFileName(object);
  if (!name || !*name) return false;
  const std::string file = name;
  const std::string poolFolder = ProgramSettings.SoundPoolHDDirectory;
  if (!IsCDROMPath(file.c_str()) && !(!poolFolder.empty() && StartsWithNoCase(file, poolFolder))) return false;
  const SoundpoolLoopServices& services = SoundpoolLoopServiceSlot().Get();
  if (InExcludedFolder(file, services)) return false;
  std::string base = StemOf(file);
  if (base.size() < 2) return false;
  // "Drums3" becomes "Drums", the part that the whole set shares.
  base.pop_back();
  std::vector<std::string> listed;
  if (services.explorerFileList) services.explorerFileList(&listed);
  // Indexed directly by the digit, so slot 0 stays unused.
  bool seen[8] = {};
  for (const std::string& other : listed) {
    std::string stem = StemOf(other);
    if (stem.size() < 2) continue;
    const char last = stem.back();
    stem.pop_back();
    if (strcasecmp(stem.c_str(), base.c_str()) != 0) continue;
    // One listed name with the same base but another ending rejects the whole set: "Drums8" or
    // "DrumsA" beside "Drums1" to "Drums3" gives false. Folder and extension play no part, as only
    // stems are compared.
    if (last < '1' || last > '7') return false;
    seen[last - '0'] = true;
  }
  // Variations 4 to 7 are allowed but not required.
  return seen[1] && seen[2] && seen[3];
}

void MarkSoundpoolHarmony(PlayListEntry* object) {
  if (!object || !object->ple_SourceProjekt || !IsSoundpoolLoopFile(object)) return;
  // The check fills the sound pool's harmony table; its answer is not needed here.
  if (auto* check = SoundpoolLoopServiceSlot().Get().checkHarmonyEntry) check(object);
  object->ple_Flags2 |= PLE2_SOUNDPOOL_HARMONY;
}

void ApplyKeyFromFileName(PlayListEntry* object) {
  if (!object || !object->ple_SourceProjekt) return;
  if (object->ple_SourceSample && object->ple_SourceSample->si_Kind == SF_TITLE) return;
  const DWORD mode = GetKeyModeFromFileName(object->ple_SourceProjekt->pi_FileName);
  // A mode of 0 leaves the object's present keying untouched.
  if (mode) videoengine::SetObjectKeyMode(object, mode);
}

void PrepareInsertedObject(PlayListEntry* object, const char*) {
  ApplyKeyFromFileName(object);
  MarkSoundpoolHarmony(object);
}

void ResetSoundpoolLoopCache() {
  ExcludedFolders& excluded = Excluded();
  std::lock_guard<std::mutex> hold(excluded.lock);
  excluded.patterns.clear();
  excluded.root.clear();
}
