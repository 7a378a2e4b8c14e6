#include "app/services/ShellWiring.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/document/ProjektLife.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/progress/ShutDownComputer.h"
#include "audio/output/AudioServices.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/preview/PreviewServices.h"
#include "core/files/CopyNames.h"
#include "core/files/Paths.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/ShellHelpers.h"
#include "core/system/SystemFunctions.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/layout/BexFileDialog.h"
#include "gui/legacy/requester/Requesters.h"
#include "gui/legacy/LegacyControlServices.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "core/text/ResString.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

// Before the computer shuts down: every open movie shown in a view of its
// own with unsaved changes is saved, one never saved asking for its file.
void SaveChangedMovies() {
  for (ProjektInfo* movie : MoviesOpenInViews())
    if (GetProjektChangeCount(movie) != 0) SaveProjektOrSaveAs(movie, 0);
}

// The sound renders name their dialogs by text: the real-time wave's
// "File name for wave file" is an open dialog (a new name may be typed),
// the mixdown's and the wave export's are save dialogs. The dialog starts
// in the folder of the proposed path, with its name.
bool AskSoundFileName(const char* title, const char* filter, char* path, int32_t size) {
  if (!path || size <= 0) return false;
  char folder[MAX_PATH] = {}, name[MAX_PATH] = {}, chosen[MAX_PATH] = {};
  GetFolderOfPath(path, folder);
  GetFileNameOfPath(path, name);
  const bool open = title && std::strcmp(GetResString(383), title) == 0;
  if (ShowTitledFileDialog(chosen, title, folder, name, filter, open ? TRUE : FALSE, 0) != 1 || !chosen[0])
    return false;
  std::snprintf(path, static_cast<size_t>(size), "%s", chosen);
  return true;
}

// The copy names' dialog: title and filter by string id, in the folder with
// the proposed name.
bool AskCopyFileName(int titleId, const char* folder, const char* name, int filterId, char* chosen) {
  if (!chosen) return false;
  char start[MAX_PATH] = {}, file[MAX_PATH] = {};
  std::snprintf(start, sizeof start, "%s", folder ? folder : "");
  std::snprintf(file, sizeof file, "%s", name ? name : "");
  return ShowFileDialog(chosen, titleId, start, file, filterId, 0) == 1 && chosen[0];
}

// A question the user may answer once and for all: the answer kept under
// the key ("Hidden Dialogs") answers it from then on. 1 for the first
// button, else 2.
int AskOnceAndForAll(const char* text, int firstButtonId, int secondButtonId, const char* key) {
  const std::string first = GetResString(firstButtonId), second = GetResString(secondButtonId);
  return Req::AskWithDontShowAgain(first.c_str(), second.c_str(), text, key, false) ? 1 : 2;
}

}  // namespace

std::vector<ProjektInfo*> MoviesOpenInViews() {
  std::vector<ProjektInfo*> movies;
  if (!SampleBase) return movies;
  for (ProjektInfo* movie : NodeRange<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount))
    if (movie->pi_Type == PROJEKT_MOVIE && IsProjektOpenInView(movie)) movies.push_back(movie);
  return movies;
}

void InstallShellWiring() {
  ShutDownServiceSlot().Update([](ShutDownServices& s) { s.saveChangedMovies = SaveChangedMovies; });
  AudioServiceSlot().Update([](AudioServices& audio) {
    audio.showFileDialog = AskSoundFileName;
  });
  CopyNameServiceSlot().Update([](CopyNameServices& names) {
    names.showFileDialog = AskCopyFileName;
  });
  // The look-ups' last resort for a wave file's name, when every lettered
  // name is taken.
  LookupServiceSlot().Update([](LookupServices& lookups) {
    lookups.showFileDialog = [](const char* title, const char* filter, char* path) {
      return AskSoundFileName(title, filter, path, kProjektPathSize);
    };
  });
  // Space on an older skinned control plays or stops the current project.
  LegacyControlServiceSlot().Update([](LegacyControlServices& controls) {
    controls.hasCurrentProject = [] { return GetCurrentProject() != nullptr; };
    controls.togglePlayback = [] { TogglePlayback(GetCurrentProject()); };
  });
  ShellHelperServiceSlot().Update([](ShellHelperServices& s) { s.askWithDontShowAgain = AskOnceAndForAll; });
  // The program's options word ("Flags"): the lock switches of the drags,
  // the tempo adaptation switched off.
  ArrangementServiceSlot().Update([](ArrangementServices& arrangement) {
    arrangement.programOptions = [] { return InitialSettings.flags; };
  });
  // Before a disc is burned: the file preview ends, its project is let go,
  // and the media projects no longer used close.
  PreviewAndProjectServiceSlot().Update([](PreviewAndProjectServices& ending) {
    ending.endFilePreview = [] { preview::EndFilePreview(); };
    ending.clearPreviewProject = [] { preview::ClearPreviewProject(); };
    ending.closeAllProjekts = [] { CloseAllProjekts(); };
  });
  // The dialogs' tips in the main window's own tip display; none while
  // Help > "Display tool tips" (bit 0x8 of the second settings word) is off.
  ProductToolTipServiceSlot().Update([](ProductToolTipServices& tips) {
    tips.displayToolTips = [] { return (ProgramSettings.Flags2 & 0x8u) != 0; };
    tips.mainWindowToolTip = []() -> CJX_ToolTip* {
      CMainFrame* frame = GetMainFrame();
      return frame ? frame->GetToolTip() : nullptr;
    };
  });
}
