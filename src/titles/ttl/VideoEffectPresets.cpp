/*
 * Saves the effects of a video, picture or title object to a small preset file and brings them
 * back onto another object. Both directions go through the general template file code: a preset is
 * a template file of its own kind holding exactly one object. The two functions with a movie and a
 * dialog wrap the two that take a path. Only the dialog route for loading marks the object
 * changed, redraws and makes an undo step, so a caller of the path version, such as the installed
 * insert service, gets the copied effects alone.
 */
#include "titles/ttl/VideoEffectPresets.h"

#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "gui/layout/BexFileDialog.h"
#include "model/insert/InsertServices.h"
#include "model/objects/ObjectEditServices.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "platform/win/StringTable.h"
#include "project/load/TemplateFiles.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "titles/ttl/TitleTemplates.h"

namespace {

constexpr long kNoObjectToSave = 7191;
constexpr UINT kOverwriteQuestion = 1642;
constexpr int kOverwriteButton = 1643;
constexpr int kCancelButton = 1583;
constexpr const char* kFilter = "Video effects (*.ifx)|*.ifx|";
constexpr const char* kExtension = ".ifx";
constexpr const char* kSaveTitle = "Save video effects...";
constexpr const char* kLoadTitle = "Load video effects...";

bool IsVisual(const PlayListEntry* object) {
  return object && (ObjectKind(object) & (SF_VIDEO | SF_PICTURE | SF_TITLE));
}

std::string StringOf(UINT id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

// Forces the preset extension, ignoring case. A dot counts only after the last slash: "/a.b/look"
// becomes "/a.b/look.ifx", "look.cfx" becomes "look.ifx", and "look.IFX" stays as it is.
std::string WithExtension(const std::string& path) {
  const size_t slash = path.rfind('/'), dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + kExtension;
  if (strcasecmp(path.c_str() + dot, kExtension) != 0) return path.substr(0, dot) + kExtension;
  return path;
}

// The file dialog in the video effect folder; empty when cancelled. Saving
// asks before it replaces a file.
std::string AskPresetPath(const PlayListEntry* object, bool save) {
  // Each pass starts with fresh buffers, so after a declined overwrite the dialog opens again with
  // the default folder and proposed name.
  for (;;) {
    char path[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    char name[MAX_PATH] = {};
    std::snprintf(folder, sizeof folder, "%s", ProgramSettings.IFXDirectory);
    if (save) std::snprintf(name, sizeof name, "%s%s", object->ple_Name[0] ? object->ple_Name : "Effects", kExtension);
    if (ShowTitledFileDialog(path, save ? kSaveTitle : kLoadTitle, folder, name, kFilter, save ? FALSE : TRUE, 0) != 1)
      return {};
    if (!save) return path;
    // The extension is settled before the existence test, so the question is about the file that
    // will really be written.
    const std::string target = WithExtension(path);
    if (std::filesystem::exists(target)) {
      std::string question = StringOf(kOverwriteQuestion);
      const size_t at = question.find("%s");
      if (at != std::string::npos) question.replace(at, 2, target);
      if (AskTwoChoices(question.c_str(), kOverwriteButton, kCancelButton) != 1) continue;
    }
    return target;
  }
}

// What a loaded preset changed: the picture, the undo step and the views.
void CountLoaded(ProjektInfo* movie, PlayListEntry* object) {
  // The flush service is optional and may not be installed.
  if (const auto flush = GetObjectEditServices().flushPictureObjectCache) flush(object, 0);
  object->ple_Flags |= PLE_CHANGED;
  if (!movie) return;
  IncProjektChangeCount(movie);
  views::RedrawProjektViews(movie, 1);
  CreateUndoProjekt(movie);
}

}  // namespace

bool WriteVideoEffectPreset(ProjektInfo* movie, PlayListEntry* object, const char* path) {
  // An object of zero or negative length is refused, as is an empty path.
  if (!movie || !object || !path || !*path || object->ple_EndZeit <= object->ple_StartZeit) return false;
  TemplateFile file;
  file.kind = kChunkVideoEffectPreset;
  file.start = object->ple_StartZeit;
  file.end = object->ple_EndZeit;
  file.rate = static_cast<uint32_t>(movie->pi_Periods > 0 ? movie->pi_Periods : 48000);
  TemplateObject entry;
  entry.object = object;
  file.objects.push_back(entry);
  // A negative start time fails here without any file being written.
  const bool ok = file.start >= 0 && WriteTemplateFile(path, file);
  // The object is the movie's: only the file's list lets go of it.
  file.objects.front().object = nullptr;
  return ok;
}

bool LoadVideoEffectPreset(const char* path, PlayListEntry* object) {
  if (!IsVisual(object)) return false;
  TemplateFile file;
  if (!ReadTemplateFile(path, &file)) return false;
  // Other template kinds, and files with several objects, are rejected and leave the object
  // untouched.
  const bool preset = file.kind == kChunkVideoEffectPreset && file.objects.size() == 1;
  if (preset) CopyTemplateObjectEffects(object, file.objects.front().object);
  // Freed only after the copy, since the source object belongs to the file's list; this runs for
  // rejected files too.
  FreeTemplateFile(&file);
  return preset;
}

bool SaveObjectVideoEffects(ProjektInfo* movie, PlayListEntry* object) {
  if (!movie) return false;
  // Saving is narrower than loading: a title alone is turned away here with a message, though
  // presets can be loaded onto one.
  if (!object || !(ObjectKind(object) & (SF_VIDEO | SF_PICTURE))) {
    ShowMessageById(kNoObjectToSave, MB_OK);
    return false;
  }
  const std::string target = AskPresetPath(object, true);
  return !target.empty() && WriteVideoEffectPreset(movie, object, target.c_str());
}

bool LoadObjectVideoEffects(ProjektInfo* movie, PlayListEntry* object) {
  if (!movie || !IsVisual(object)) return false;
  const std::string path = AskPresetPath(object, false);
  // Cancelling and an unreadable file both end here, before any change is counted.
  if (path.empty() || !LoadVideoEffectPreset(path.c_str(), object)) return false;
  CountLoaded(movie, object);
  return true;
}

void InstallVideoEffectPresetServices() {
  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.loadVideoEffectPreset = LoadVideoEffectPreset;
  });
}
