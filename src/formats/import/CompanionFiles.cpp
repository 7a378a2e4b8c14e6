/*
 * Lists the files that belong to a media file. CollectCompanionFiles first settles ".HDP" and
 * ".WAV" by name alone, then asks the import controller whether the file is a video and looks for
 * its description, project and side files.
 */
#include "formats/import/CompanionFiles.h"

#include <string>

#include "formats/import/ImportController.h"
#include "formats/import/Recognisers.h"
#include "project/names/ProjectFileName.h"
#include "project/names/ProjectFinder.h"
#include "project/names/SideFileNames.h"

namespace {

std::string CompanionReplaceExtension(const char* path, const char* extension) {
  CProjectFileName name(path);
  return name.GetFolderPart() + name.GetTitle() + extension;
}

// Without a controller nothing counts as video. The flag belongs to the module, not to the
// content, so it is also set by default for "vfx", "m3d" and "t3d" files.
bool CompanionIsVideo(const char* path) {
  iFileImportController* controller = JxGetImportController();
  return controller && (controller->GetFileTypeFlags(path) & JX_MODULE_VIDEO);
}

}  // namespace

int CollectCompanionFiles(const char* path, CStringArray& files) {
  if (!path || !*path) return 0;
  CProjectFileName name(path);
  int added = 0;
  // Empty names and names that do not fit a MAX_PATH buffer with its terminator are skipped and
  // not counted.
  auto add = [&](const std::string& file) {
    if (file.empty() || file.size() >= MAX_PATH) return;
    files.Add(CString(file.c_str()));
    ++added;
  };
  if (name.HasExtension(".HDP")) {
    add(CompanionReplaceExtension(path, ".WAV"));
    add(CompanionReplaceExtension(path, ".H0"));
    return added;
  }
  if (name.HasExtension(".WAV")) {
    add(CompanionReplaceExtension(path, ".HDP"));
    add(CompanionReplaceExtension(path, ".H0"));
    return added;
  }
  if (!CompanionIsVideo(path)) return 0;
  char buffer[MAX_PATH];
  if (GetAVDFileName(buffer, path, 1) && ProjectPathExists(buffer)) add(buffer);
  CProjectFinder finder(path, "", path, "", "");
  char project[MAX_PATH] = "";
  char second[MAX_PATH] = "";
  // A project that is found but no longer exists is treated like none, which leads to the side
  // names below.
  if (finder.FindProjectOfDescription(project, second) >= 0 && ProjectPathExists(project)) {
    add(project);
    if (second[0]) add(second);
    if (GetH0FileName(buffer, project, 0)) add(buffer);
  } else if (HasAudioTrack(path)) {
    if (MakeHDPOrWAVSideName(buffer, path, 0)) add(buffer);
    if (GetH0FileName(buffer, path, 0)) add(buffer);
  }
  return added;
}
