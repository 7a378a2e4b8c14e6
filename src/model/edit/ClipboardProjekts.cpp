/*
 * Keeps one clipboard project per kind and finds it again by its fixed file name in the lists of
 * SampleBase, so no separate pointer to it is held here. CreateClipboardProjekt closes the clip of
 * the same kind, builds a new one with the format of the given project and its first track, then
 * copies view settings onto it. The lookups return null while SampleBase is missing.
 * IsMediaProjektUsedInProjekt stands apart and scans the objects of a project for one source.
 */
#include "model/edit/ClipboardProjekts.h"

#include <strings.h>

#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"
#include "gui/legacy/Requesters.h"
#include "model/records/ModelServices.h"
#include "model/records/PlayListEntry.h"
#include "model/records/ProjektFunctions.h"

namespace {

constexpr const char* kMediaClipName = "Clip";
constexpr const char* kMovieClipName = "VirtClip";
constexpr uint64_t kClipStoryboardMode = 0x100;
constexpr uint32_t kClipFlags2StoryboardBit = 0x1000000;

// Names compare without case. The walk stops at the count or at the end of the list, whichever
// comes first.
ProjektInfo* FindInProjektList(MinList* list, int32_t count, const char* fileName) {
  MinNode* node = GetHead(list);
  for (int32_t i = 0; node && i < count; ++i, node = GetSucc(node)) {
    auto* projekt = reinterpret_cast<ProjektInfo*>(node);
    if (strcasecmp(projekt->pi_FileName, fileName) == 0) return projekt;
  }
  return nullptr;
}

}  // namespace

// The media projects' module defines these four as well; where it is linked
// in, its definitions are the ones used.
#define JX_MEDIA_FALLBACK __attribute__((weak))

JX_MEDIA_FALLBACK ProjektInfo* FindProjektByFileName(const char* fileName, uint32_t lists) {
  if (!fileName || !SampleBase) return nullptr;
  if (lists & 0x1) {
    if (ProjektInfo* found = FindInProjektList(&SampleBase->sb_ProjektList, SampleBase->sb_ProjektCount, fileName))
      return found;
  }
  if (lists & 0x2)
    return FindInProjektList(&SampleBase->sb_PLProjektList, SampleBase->sb_PLProjektCount, fileName);
  return nullptr;
}

JX_MEDIA_FALLBACK ProjektInfo* GetClipboardProjekt(int32_t kind) {
  if (kind == PROJEKT_MEDIA) return FindProjektByFileName(kMediaClipName, 0x1);
  if (kind == PROJEKT_MOVIE) return FindProjektByFileName(kMovieClipName, 0x2);
  return nullptr;
}

// Returns null for a project without tracks before the old clip is touched. Once past that point
// the old clip is closed first, so a failed creation leaves no clipboard to fall back on.
JX_MEDIA_FALLBACK ProjektInfo* CreateClipboardProjekt(ProjektInfo* projekt, int32_t length) {
  if (!projekt || projekt->pi_SampleInfos <= 0) return nullptr;
  auto* first = reinterpret_cast<SampleInfo*>(GetHead(&projekt->pi_SampleInfoList));
  if (!first) return nullptr;
  const ModelServices& services = GetModelServices();
  if (ProjektInfo* old = GetClipboardProjekt(projekt->pi_Type)) {
    if (services.closeProjekt) services.closeProjekt(old);
    // Looked up again because the close service may be absent or may not have removed the clip.
    // Going on would give two projects the same name, and the lookup by name returns just the
    // first.
    if (GetClipboardProjekt(projekt->pi_Type)) {
      ShowMessageById(1606, RequesterBox::kOk);
      return nullptr;
    }
  }
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Sample.sp_Length = length;
  params.npp_TrackCount = projekt->pi_SampleInfos;
  params.npp_Type = projekt->pi_Type;
  params.npp_SampleRate = projekt->pi_Periods;
  params.npp_Switch = 0;
  // The first track stands for the whole project: its bit depth and, for media, its kind go to the
  // clip.
  params.npp_Sample.sp_Bits = first->si_Bits;
  char movieFolder[MAX_PATH] = {};
  if (projekt->pi_Type == PROJEKT_MEDIA) {
    params.npp_FileName = kMediaClipName;
    params.npp_DirName = projekt->pi_DirName;
    params.npp_Sample.sp_Flags = first->si_Kind & ~SF_DECODED;
  } else {
    params.npp_FileName = kMovieClipName;
    GetProgramFolder(1, nullptr, movieFolder, MAX_PATH, 0);
    params.npp_DirName = movieFolder;
    params.npp_Layout = projekt->pi_Layout;
    params.npp_Sample.sp_Flags = SF_MOVIE;
  }
  ProjektInfo* clip = CreateProjekt(&params, CPF_KEEP_FLAGS2);
  char dataFolder[MAX_PATH] = {};
  // An exact comparison, so the second try is for media clips kept in memory with no other kind
  // bit set; a movie clip returns null at once.
  if (!clip && params.npp_Sample.sp_Flags == SF_MEMORY) {
    // A clip too large for memory goes to a new file in the sample folder.
    params.npp_Sample.sp_Flags = SF_FILE;
    GetProgramFolder(6, nullptr, dataFolder, MAX_PATH, 0);
    params.npp_DirName = dataFolder;
    clip = CreateProjekt(&params, CPF_KEEP_FLAGS2);
  }
  if (!clip) return nullptr;
  clip->pi_ViewCount = 1;
  clip->pi_ActiveView = 0;
  clip->pi_GridSwitch = projekt->pi_GridSwitch;
  clip->pi_DrawMode = projekt->pi_DrawMode;
  if (services.setFlags2Bit) {
    // Modes outside 0 to 3 never reach viewModeFlags and count as no storyboard. The bit is passed
    // on in both cases, so a false result is reported too.
    const bool storyboard = clip->pi_DrawMode >= 0 && clip->pi_DrawMode <= 3 && services.viewModeFlags &&
                            (services.viewModeFlags(clip->pi_DrawMode) & kClipStoryboardMode);
    services.setFlags2Bit(kClipFlags2StoryboardBit, storyboard);
  }
  clip->pi_Periods = projekt->pi_Periods;
  if (services.initProjektViewGeometry) services.initProjektViewGeometry(clip);
  if (clip->pi_Type == PROJEKT_MEDIA)
    MarkProjektBlocksNotInFile(clip, 0, static_cast<uint32_t>(clip->pi_Size > 0 ? clip->pi_Size : 0));
  return clip;
}

// Compares project pointers, not names, and stops at the first object that plays the media. A null
// argument counts as not used.
JX_MEDIA_FALLBACK int32_t IsMediaProjektUsedInProjekt(ProjektInfo* projekt, const ProjektInfo* media) {
  if (!projekt || !media) return 0;
  MinNode* trackNode = GetHead(&projekt->pi_SampleInfoList);
  for (int32_t t = 0; trackNode && t < projekt->pi_SampleInfos; ++t, trackNode = GetSucc(trackNode)) {
    auto* track = reinterpret_cast<SampleInfo*>(trackNode);
    MinNode* node = GetHead(&track->si_PlayListEntryList);
    for (int32_t i = 0; node && i < track->si_PlayListEntries; ++i, node = GetSucc(node)) {
      if (reinterpret_cast<PlayListEntry*>(node)->ple_SourceProjekt == media) return 1;
    }
  }
  return 0;
}
