/*
 * Routes one path from the media explorer by its file type: some types finish at once and need no
 * active movie, the rest go on to it. There a local file goes to the current strategy unless
 * insert mode 1 is set. In that mode, and for remote paths, the code picks a track, swaps an
 * online item for its fetched file and appends the object itself. Only this second way sets title,
 * loop, link and undo state afterwards. The services are function pointers tested for null before
 * use, so an unset one just skips its step.
 */
#include "model/insert/ExplorerAdd.h"

#include <climits>
#include <cstring>
#include <string>
#include <strings.h>

#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/text/ResString.h"
#include "model/insert/AddFile.h"
#include "model/insert/AddFileStrategies.h"
#include "model/insert/DroppedFiles.h"
#include "model/insert/FileKinds.h"
#include "model/insert/ImportMedia.h"
#include "model/insert/InsertServices.h"
#include "model/media/ImportFileInfo.h"
#include "model/records/Lookups.h"
#include "model/objects/ArrangementServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "model/records/Undo.h"
#include "model/services/Notifications.h"
#include "platform/win/Folders.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"

namespace {

constexpr const char* kLoopFolder = "My Audio Video/Video-Loops/aquarium";

bool ExplorerIsRemote(const char* path) { return strncasecmp(path, "ftp://", 6) == 0; }

bool ExplorerInSlideFolder(const char* path) {
  const char* slides = GetSlideFolder();
  size_t length = slides ? std::strlen(slides) : 0;
  // The last character of the slide folder is left out of the comparison, so a closing slash of
  // either kind matches. The length test keeps an empty or one-character folder from matching
  // every path.
  return length > 1 && length < 260 && strncasecmp(path, slides, length - 1) == 0;
}

bool ExplorerInPluginsFolder(const char* path) {
  size_t length = std::strlen(path);
  // The substring search is only a quick filter. The folder name compared below must be exactly
  // Plugins, so a folder such as PluginsOld is turned down there.
  if (length < 2 || length > 259 || !(strcasestr(path, "/Plugins") || strcasestr(path, "\\Plugins"))) return false;
  char folder[kProjektPathSize] = {};
  return GetFolderNameOfFile(path, folder, 0) && strcasecmp(folder, "Plugins") == 0;
}

std::string ExplorerRemoteName(const char* path) {
  std::string text = path;
  size_t cut = text.find_last_of('/');
  return cut == std::string::npos ? text : text.substr(cut + 1);
}

}  // namespace

// Returns 1 when the file was dealt with, which includes an ignored plug-in, and 0 when nothing
// was done or a step failed. A negative or too large track asks for an automatic choice.
int32_t AddExplorerFileToArrangement(const char* path, int32_t track, uint32_t flags) {
  if (!path || !*path) return 0;
  char local[kProjektPathSize] = {};
  // This working copy may be replaced by a fetched file further down, while path keeps the name as
  // it was given.
  SafeStrCopy(local, path, sizeof(local));
  const bool remote = ExplorerIsRemote(local);
  const InsertServices& services = GetInsertServices();
  int32_t type = 0;
  if (!remote) {
    type = GetInsertFileType(local);
    switch (type) {
      case FK_MEDIA:
        if (ExplorerInSlideFolder(local)) return 0;
        if (ExplorerInPluginsFolder(local)) return 1;
        break;
      case FK_MOVIE:
      case FK_ALBUM:
        return services.openProjekt && services.openProjekt(local, true) ? 1 : 0;
      case FK_DISC_ACTION: {
        ProjektInfo* action =
            projectfiles::LoadProjectFile(local, 5, nullptr, 0, 0, -1, 120.0f, nullptr);
        if (!action) return 0;
        ProjektInfo* active = shell::GetActiveProjekt();
        NotifyObjectChanged(active, nullptr, 24, 0);
        // The flag holds back only this call; loading and the notification have already happened.
        if (!(flags & EXPLORER_NO_DISC_ACTION) && services.addToProgramFileLists)
          services.addToProgramFileLists("ExplorerDoubleClick", ".dipaction");
        return 1;
      }
      case FK_VFX_PLUGIN:
        return 1;
      default:
        break;
    }
  }
  ProjektInfo* movie = shell::GetActiveProjekt();
  if (!movie) return 0;
  if (services.stopPreview) services.stopPreview();

  // The strategy does the whole insertion and the function ends here, so track, flags and the
  // steps below have no effect on it.
  if (GetInsertMode() != 1 && !remote) {
    IAddFileToArrangement* strategy = GetCurrentAddFileStrategy();
    if (!strategy) return 0;
    AddFileRecord record;
    record.afr_Path = local;
    // The keys held with the add: 0x1 Shift, 0x2 Ctrl, 0x4 Alt.
    const uint32_t modifiers = (shell::IsKeyDown(0x10) ? 0x1u : 0u) | (shell::IsKeyDown(0x11) ? 0x2u : 0u) |
                               (shell::IsKeyDown(0x12) ? 0x4u : 0u);
    return SUCCEEDED(strategy->AddFile(&record, modifiers)) ? 1 : 0;
  }
  if (track < 0 || track >= movie->pi_SampleInfos) track = GetTargetTrackForFile(movie, local);
  // An online item becomes the local file its manager fetches for this movie.
  bool hasLocalFile = false;
  int32_t itemTracks = 1;
  if (services.findOnlineItem && services.resolveOnlineItem &&
      services.findOnlineItem(local, &hasLocalFile, &itemTracks)) {
    // INT_MAX means append. It is turned into a real time only when the item has no local file
    // yet.
    int32_t position = INT_MAX;
    if (!hasLocalFile) {
      int32_t first = track;
      int32_t length = static_cast<int32_t>(GetIFILengthByType());
      GetAppendPositionAcrossTracks(movie, GetTrackAtIndex(movie, track), &position, &first,
                                    itemTracks > 0 ? itemTracks : 1, &length, nullptr, 0);
    }
    char resolved[kProjektPathSize] = {};
    if (services.resolveOnlineItem(local, movie, position, resolved, static_cast<int32_t>(sizeof(resolved))) &&
        resolved[0] && std::strcmp(resolved, local) != 0) {
      SafeStrCopy(local, resolved, sizeof(local));
      // The type is read again because it described the name before the swap. The constant remote
      // still describes the original path, so the link steps below run for a fetched file too.
      if (!ExplorerIsRemote(local)) type = GetInsertFileType(local);
    }
  }
  PlayListEntry* object = nullptr;
  // A file taken by the preview is not inserted: object stays null and the function returns 1
  // without touching the movie.
  bool previewed = !remote && services.offerToSmartPreview &&
                   (type == FK_WAVE || type == 124 || HasFileExtension(local, ".TAK") ||
                    (type == 105 && HasFileExtension(local, ".MP3"))) &&
                   services.offerToSmartPreview(local);
  if (!previewed) {
    bool style = services.isStyleOrUserEffectFile && services.isStyleOrUserEffectFile(local);
    object = AddFileToArrangement(local, path, track, INT_MAX, movie, 2, true, 0,
                                  flags | ADD_NO_EXPLORER_MARK | (style ? ADD_NO_TITLE_REDIRECT : 0) | ADD_FROM_EXPLORER, -1);
  }
  if (!object) return previewed ? 1 : 0;
  SetObjectFileInfo(object, local, GetResStringOrDefault(3613, "unknown"), GetResStringOrDefault(3613, "unknown"));
  // Video loops of the program's sample folder play in a loop.
  char media[kProjektPathSize] = {};
  GetMediaProjektPath(object->ple_SourceProjekt, media, sizeof(media));
  std::string loops = JxProgramDir() + "/" + kLoopFolder;
  // An object that is already looped keeps its own loop bounds.
  if (strncasecmp(media, loops.c_str(), loops.size()) == 0 && !(object->ple_Flags & PLE_LOOPED)) {
    object->ple_Flags |= PLE_LOOPED;
    object->ple_LoopStart = object->ple_OrigLoopStart = object->ple_OrigStartSample;
    object->ple_LoopEnd = object->ple_OrigLoopEnd = object->ple_OrigEndSample;
  }
  // The original path is stored here, not local, which may by now name the fetched file.
  if (remote || type == FK_OBJECT_FILE) SafeStrCopy(object->ple_SourceFileName, path, kObjectPathSize);
  if (remote) {
    SafeStrCopy(object->ple_Name, ExplorerRemoteName(path).c_str(), kObjectNameSize);
    object->ple_Flags |= PLE_LINKED;
  }
  views::RedrawProjektViews(movie, 0);
  CreateUndoProjekt(movie);
  const ArrangementServices& arrangement = GetArrangementServices();
  if (arrangement.explorerMarkFilesUsedInProject) arrangement.explorerMarkFilesUsedInProject(movie);
  if (SampleBase) SampleBase->sb_ExplorerInsert = 1;
  return 1;
}
