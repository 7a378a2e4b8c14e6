/*
 * Works out one preview state from the pending file name, the smart preview object and the
 * playback flags, and carries out the changes between states. HandlePreviewRequest reads the
 * state, picks a target and passes it to PreviewStateChangeRequest, which stops or starts what
 * plays; TickPlayWavePreview ends a monitor preview when its time is up. The state itself is not
 * stored, so code that has just made a change must read GetPreviewState again. currentPreviewFile
 * and previewSmartFlag have to be set before a run is requested, because the transition takes the
 * file from there. StartFilePreview offers the file to the smart preview first and falls back to a
 * play-wave preview when Prepare refuses it.
 */
#include "audio/preview/PreviewStates.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "audio/preview/PreviewFileFacts.h"
#include "audio/preview/PreviewPoints.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/SmartPreviewObject.h"
#include "audio/preview/TransportCommands.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "formats/audio/CDAudio.h"
#include "formats/preview/CDPlayback.h"
#include "formats/preview/PreviewFeeders.h"
#include "model/media/ImportFileInfo.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ShellServices.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "platform/win/Time.h"
#include "records/Projekt.h"
#include "video/engine/RenderEntry.h"

namespace {

// The preview globals.
std::string pendingPreviewFile;
uint32_t pendingPreviewCount = 0;  // how many times a file became pending
// Outlives a stop: StopPreview leaves it alone, so a start request without a name can play the
// same file again.
std::string currentPreviewFile;
// Decides where a play-wave preview goes when it is toggled off: back to pending when set, to none
// when clear.
bool previewSmartFlag = false;
// Set after a pause has stopped the playback; GetPreviewState clears it as soon as it derives a
// state other than paused.
bool previewPausedMark = false;

constexpr UINT kNoSelectionMessage = 3632;
constexpr int32_t kCDTrackType = 0x75;
constexpr uint32_t kFlags2CDThroughMci = 0x10;

struct PreviewStateNameEntry {
  uint32_t state;
  const char* name;
};
// The bare classes are listed beside the states because requests may name a class, and the log
// line prints both ends of a change.
constexpr PreviewStateNameEntry kPreviewStateNames[] = {
    {PREVIEW_STATECLASS_NONE, "PREVIEW_STATECLASS_NONE"},
    {PREVIEW_STATE_NONE, "PREVIEW_STATE_NONE"},
    {PREVIEW_STATECLASS_ARRANGER_PLAYBACK, "PREVIEW_STATECLASS_ARRANGER_PLAYBACK"},
    {PREVIEW_STATE_ARRANGER_PLAYBACK, "PREVIEW_STATE_ARRANGER_PLAYBACK"},
    {PREVIEW_STATECLASS_RUN, "PREVIEW_STATECLASS_RUN"},
    {PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING, "PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING"},
    {PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING, "PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING"},
    {PREVIEW_STATE_SMARTPREVIEW_RUNNING, "PREVIEW_STATE_SMARTPREVIEW_RUNNING"},
    {PREVIEW_STATECLASS_PENDING, "PREVIEW_STATECLASS_PENDING"},
    {PREVIEW_STATE_PREVIEW_PENDING, "PREVIEW_STATE_PREVIEW_PENDING"},
    {PREVIEW_STATECLASS_PAUSED, "PREVIEW_STATECLASS_PAUSED"},
    {PREVIEW_STATE_SMARTPREVIEW_PAUSED, "PREVIEW_STATE_SMARTPREVIEW_PAUSED"},
};

// The media class of each file type code; a code not listed has none.
struct PreviewTypeClass {
  int32_t type;
  // Index into ProgramSettings.PreviewParameter, or -1 for a type without a preview setting.
  int32_t mediaClass;
};
constexpr PreviewTypeClass kPreviewTypeClasses[] = {
    {0x67, 2}, {0x68, 2}, {0x6F, 2}, {0x75, 2}, {0x77, 2}, {0xC8, 2}, {0xC9, 2}, {0xCA, 2}, {0xCB, 2},
    {0xCC, 2}, {0xCD, 2}, {0xCE, 2}, {0xCF, 2},
    {0x33, 1},
    {5, 0}, {6, 0}, {7, 0}, {8, 0}, {0x0A, 0}, {0x0B, 0}, {0x0C, 0}, {0x0D, 0}, {0x0E, 0}, {0x0F, 0},
    {0x10, 0}, {0x11, 0}, {0x12, 0}, {0x13, 0}, {0x14, 0}, {0x16, 0}, {0x18, 0}, {0x1A, 0}, {0x1B, 0},
    {0x1C, 0}, {0x1D, 0}, {0x1E, 0}, {0x28, 0}, {0x2B, 0}, {0x2C, 0}, {0x2D, 0}, {0x2E, 0}, {0x2F, 0},
    {0x30, 0}, {0x31, 0}, {0x32, 0}, {0x35, 0}, {0x69, 0}, {0x6A, 0}, {0x70, 0}, {0x71, 0}, {0x72, 0},
    {0x73, 0}, {0x76, 0}, {0x7B, 0}, {0x7C, 0}, {0x7D, 0},
    {0, -1}, {-2, -1}, {2, -1}, {3, -1}, {4, -1}, {0x34, -1}, {0x3C, -1}, {0x3D, -1}, {0x64, -1},
    {0x65, -1}, {0x66, -1}, {0x7E, -1}, {0x7F, -1},
};
static_assert(sizeof(kPreviewTypeClasses) / sizeof(kPreviewTypeClasses[0]) == 69, "the class table has 69 pairs");

// A type listed with -1 and a type not listed give the same answer, so the -1 rows change no
// result.
int32_t PreviewTypeMediaClass(int32_t type) {
  for (const PreviewTypeClass& entry : kPreviewTypeClasses)
    if (entry.type == type) return entry.mediaClass;
  return -1;
}

// Compares the tail of the path without regard to case. For "a.TAK" and ".tak" the lengths are 5
// and 4, so the comparison starts at index 1; the length test keeps a short path from being read
// before its start.
bool PreviewHasExtension(const char* path, const char* extension) {
  const size_t n = std::strlen(path), e = std::strlen(extension);
  return n >= e && strcasecmp(path + n - e, extension) == 0;
}

// An empty folder is refused because a comparison of zero characters would match whatever path is
// given. The prefix is plain text, which is why IsTutorialPreview ends its folder with a slash
// before it calls this.
bool PreviewPathStartsWith(const char* path, const std::string& folder) {
  return !folder.empty() && strncasecmp(path, folder.c_str(), folder.size()) == 0;
}

// A file that can be previewed: it exists, is no folder and holds data.
bool PreviewFileUsable(const char* name) {
  struct stat info {};
  return name && *name && stat(name, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// Posted rather than sent, so the commands are updated from the message loop after the running
// transition has returned.
void PreviewPostIdleUpdate() {
  if (HWND frame = PlaybackMainFrame()) PostMessage(frame, WM_IDLE_UPDATE_COMMANDS, 0, 0);
}

// Takes out WM_COMMAND messages alone, since both ends of the filter are the same, and leaves
// other messages queued. It returns once none is waiting.
void PreviewDispatchQueuedCommands() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)) DispatchMessage(&msg);
}

// The file preview of the monitor, or another player, when the smart
// preview does not take the file.
void StartPlayWavePreview(const char* fileName) {
  // Held as a string of its own because a download replaces it with the local path, which the rest
  // of the function then uses.
  std::string name = fileName ? fileName : "";
  // A remote file is fetched first. If the download fails or yields no local name, nothing is
  // played.
  if (strncasecmp(name.c_str(), "ftp://", 6) == 0) {
    char local[MAX_PATH] = {};
    if (!preview::DownloadExplorerFile(name.c_str(), local, sizeof(local)) || !local[0]) return;
    name = local;
  }
  // Read after the download, so the type is that of the local file.
  const int32_t type = GetFileType(name.c_str());
  if (type == kCDTrackType) {
    // Milliseconds become samples at 44.1 per millisecond: a track of 1000 ms gives 44100.
    SetIFILength(static_cast<int64_t>(GetCDTrackLengthMs(name.c_str()) * 44.1));
    if (ProgramSettings.Flags2 & kFlags2CDThroughMci)
      PlayCDTrackMCI(name.c_str());
    else
      PlayCDTrackDirect(nullptr, name.c_str(), 0);
    return;
  }
  // These two types give way to an arrangement that is playing in an open view, and need an
  // existing file with data. Other types reach PlayFilePreview without this test.
  if (type == 0xC8 || type == 0xC9) {
    PlayUnit& unit = PlayUnits[0];
    // The project pointer is tested before its type is read, as the play unit may have none.
    const bool arrangementPlays = PlaybackIsPlaying && unit.pu_PlayMode == PLAY_MODE_PROJECT &&
                                  unit.pu_Project && unit.pu_Project->pi_Type == PROJEKT_MOVIE &&
                                  IsProjektOpenInView(unit.pu_Project);
    if (arrangementPlays || !PreviewFileUsable(name.c_str())) return;
  }
  preview::PlayFilePreview(name.c_str());
}

}  // namespace

// The result points to a string literal, so it stays valid and must not be freed.
const char* PreviewStateName(uint32_t state) {
  for (const PreviewStateNameEntry& entry : kPreviewStateNames)
    if (entry.state == state) return entry.name;
  return "unknown";
}

// Finds the media class of the file, then tests bit 0x2 of the setting for that class. Type 0x33,
// for example, has class 1 and is decided by PreviewParameter[1].
bool IsSmartPreviewable(const char* fileName) {
  if (!fileName || !*fileName) return false;
  int32_t mediaClass;
  // A stream address takes class 0 directly, without a type lookup or the folder tests below.
  if (IsStreamUrl(fileName)) {
    mediaClass = 0;
  } else {
    const int32_t type = GetFileType(fileName);
    mediaClass = PreviewTypeMediaClass(type);
    // Comes before the folder tests on purpose: a .tak file moved from class 2 to 0 here can still
    // be put back to 2 by its folder.
    if (type == 0x67 && PreviewHasExtension(fileName, ".tak")) mediaClass = 0;
    if (mediaClass == 0) {
      const bool slide = PreviewPathStartsWith(fileName, ProgramSettings.SlideDirectory);
      // The text search is a cheap first filter; IsInPluginsFolder is asked only about paths that
      // contain the folder name with either kind of slash.
      const bool plugin = (strcasestr(fileName, "/Plugins") || strcasestr(fileName, "\\Plugins")) &&
                          preview::IsInPluginsFolder(fileName);
      if (slide || plugin) mediaClass = 2;
    }
  }
  // Keeps the array index within 0 to 2; a type without a class ends here.
  if (mediaClass < 0 || mediaClass > 2) return false;
  return (ProgramSettings.PreviewParameter[mediaClass] & 0x2) != 0;
}

bool GetPreviewSmartFlag() { return previewSmartFlag; }
bool IsPreviewPausedMarkSet() { return previewPausedMark; }
// A non-empty name is enough to make GetPreviewState report pending, without any transition. Null
// or an empty name takes the pending file away, and the counter rises in either case.
void SetPendingPreviewFile(const char* name) {
  pendingPreviewFile = name ? name : "";
  ++pendingPreviewCount;
}

uint32_t GetPendingPreviewCount() { return pendingPreviewCount; }
std::string GetCurrentPreviewFile() { return currentPreviewFile; }

// Forgets names, flags and points but stops nothing; something still playing goes on and still
// shows in GetPreviewState.
void ResetPreviewGlobals() {
  pendingPreviewFile.clear();
  currentPreviewFile.clear();
  previewSmartFlag = false;
  previewPausedMark = false;
  ForgetPreviewPoints();
}

// The order of the tests is the priority: a pending file hides whatever else is going on, and a
// current preview arrangement comes before the monitor and plain playback. Reading the state also
// has a side effect, because it may clear the paused mark.
uint32_t GetPreviewState() {
  uint32_t state;
  CSmartPreviewObject* smart = GetSmartPreviewObject();
  if (!pendingPreviewFile.empty()) {
    state = PREVIEW_STATE_PREVIEW_PENDING;
  } else if (smart && IsPreviewProjekt(GetCurrentProject())) {
    // Either flag counts as running: one follows the playback itself, the other records that the
    // smart preview started it.
    state = smart->m_PlaybackRunning || smart->m_StartedPlayback ? PREVIEW_STATE_SMARTPREVIEW_RUNNING
                                                                  : PREVIEW_STATE_SMARTPREVIEW_PAUSED;
  } else if (IsMonitorFilePreviewActive() && !PlaybackIsPlaying) {
    state = PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING;
  } else if (PlaybackIsPlaying) {
    // Playback of a project that is open in a view is the arranger's; of one that is not, it
    // counts as an audio preview.
    state = IsProjektOpenInView(PlayUnits[0].pu_Project) ? PREVIEW_STATE_ARRANGER_PLAYBACK
                                                          : PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING;
  } else {
    state = PREVIEW_STATE_NONE;
  }
  if (state != PREVIEW_STATE_SMARTPREVIEW_PAUSED) previewPausedMark = false;
  return state;
}

// Carries out a change between state classes. The caller passes the state it has read as "from";
// what comes out depends on the file, so callers that care read the state again afterwards.
void PreviewStateChangeRequest(uint32_t from, uint32_t to, bool internal) {
  // Changes within a class do nothing, not even the idle update: 0x110001 to 0x110003 share the
  // class 0x110000.
  if (PreviewStateClass(from) == PreviewStateClass(to)) return;
  TraceLog("PREVIEW StateChangeRequest %s -> %s (intstate=%s)\n", PreviewStateName(from), PreviewStateName(to),
           internal ? "true" : "false");
  // Arranger playback is stopped up front and then treated as no preview, so the cases below need
  // no branch for it.
  if (PreviewStateClass(from) == PREVIEW_STATECLASS_ARRANGER_PLAYBACK) {
    StopPlaybackAndSetCursor(GetCurrentProject(), true);
    from = PREVIEW_STATE_NONE;
  }
  switch (PreviewStateClass(to)) {
    case PREVIEW_STATECLASS_PENDING: {
      // Stops before the pending name is set, so that StopPreview judges what is really running
      // and not the new pending file.
      StopPreview(false);
      pendingPreviewFile = currentPreviewFile;
      ++pendingPreviewCount;
      // Only receive the result; what counts is whether points are remembered for this file, not
      // their values.
      int32_t in = 0, out = 0;
      if (FindPreviewPoints(currentPreviewFile.c_str(), &in, &out)) PreviewGoToInPoint();
      UpdatePlayPositionDisplay(shell::GetActiveProjekt(), -1, false);
      break;
    }
    case PREVIEW_STATECLASS_NONE:
      // The pending name is still set during this call, so StopPreview sees an active preview
      // class and does its full stop even when the file was only pending. Clearing the name first
      // would skip that.
      StopPreview(internal);
      pendingPreviewFile.clear();
      UpdatePlayPositionDisplay(shell::GetActiveProjekt(), -1, false);
      break;
    case PREVIEW_STATECLASS_RUN:
      if (PreviewStateClass(from) == PREVIEW_STATECLASS_PENDING) {
        if (IsTutorialPreview()) ProgramModeFlags = 1;
        currentPreviewFile = pendingPreviewFile;
        // A file that was pending returns to pending when its play-wave preview is toggled off.
        previewSmartFlag = true;
        // Must be empty before the start, or GetPreviewState would go on reporting pending while
        // the file plays.
        pendingPreviewFile.clear();
        // Makes the promoted file take the same start path as one begun from no preview.
        from = PREVIEW_STATE_NONE;
      }
      if (PreviewStateClass(from) == PREVIEW_STATECLASS_NONE) {
        StartFilePreview(currentPreviewFile.c_str(), true);
      } else if (PreviewStateClass(from) == PREVIEW_STATECLASS_PAUSED) {
        if (ProjektInfo* current = GetCurrentProject()) {
          // Resumes from the start marker by moving the left edge of the range there; a negative
          // position leaves the range as it is.
          const int32_t start = GetStartMarkerPos(current);
          if (start >= 0) current->pi_RangeInfo.ri_Left = start;
          TogglePlaybackOnce(current);
        }
      }
      break;
    case PREVIEW_STATECLASS_PAUSED: {
      // A preview that has not begun is paused by starting it and stopping it at once, which
      // leaves the file loaded at its cursor.
      const uint32_t fromClass = PreviewStateClass(from);
      if (fromClass == PREVIEW_STATECLASS_NONE || fromClass == PREVIEW_STATECLASS_PENDING) {
        PreviewStateChangeRequest(from, PREVIEW_STATE_SMARTPREVIEW_RUNNING, internal);
        // Asked anew because the start may have ended in a play-wave preview or in nothing; only a
        // running smart preview can be held at its cursor. A play-wave preview started this way
        // plays on.
        if (GetPreviewState() == PREVIEW_STATE_SMARTPREVIEW_RUNNING) {
          StopPlaybackAtCursor(GetCurrentProject());
          previewPausedMark = true;
        }
      } else if (from == PREVIEW_STATE_SMARTPREVIEW_RUNNING) {
        StopPlaybackAtCursor(GetCurrentProject());
        previewPausedMark = true;
      } else if (IsPlayWaveState(from)) {
        // A play-wave preview has no paused state, so a pause ends it.
        StopPreview(internal);
      }
      break;
    }
    default:
      break;
  }
  PreviewPostIdleUpdate();
}

bool HandlePreviewRequest(int32_t type, const char* fileName) {
  // A snapshot from before the request; branches that change the state and go on read it again.
  const uint32_t s = GetPreviewState();
  const uint32_t sClass = PreviewStateClass(s);
  switch (type) {
    case PREVIEW_REQUEST_PLAY_SELECTED: {
      if (sClass != PREVIEW_STATECLASS_NONE) {
        // Asking to play the selection while a preview is active ends that preview. Arranger
        // playback is left alone.
        if (sClass != PREVIEW_STATECLASS_ARRANGER_PLAYBACK) PreviewStateChangeRequest(s, PREVIEW_STATE_NONE, true);
        return false;
      }
      char name[MAX_PATH] = {};
      if (preview::ExplorerSelectedFile(name, sizeof(name)) && PreviewFileUsable(name))
        return HandlePreviewRequest(PREVIEW_REQUEST_START, name);
      ShowMessageById(kNoSelectionMessage, 0);
      return false;
    }
    case PREVIEW_REQUEST_TOGGLE: {
      if (s == PREVIEW_STATE_NONE || s == PREVIEW_STATE_ARRANGER_PLAYBACK) return false;
      uint32_t target = s;
      if (IsPlayWaveState(s))
        target = previewSmartFlag ? PREVIEW_STATE_PREVIEW_PENDING : PREVIEW_STATE_NONE;
      else if (s == PREVIEW_STATE_SMARTPREVIEW_RUNNING)
        target = PREVIEW_STATE_SMARTPREVIEW_PAUSED;
      else if (s == PREVIEW_STATE_PREVIEW_PENDING)
        target = PREVIEW_STATE_NONE;
      // A change to pending or none goes through none first, with the internal flag set when
      // another step follows. Pausing skips this, since a full stop would detach the arrangement
      // that is to be paused.
      if (target != PREVIEW_STATE_SMARTPREVIEW_PAUSED)
        PreviewStateChangeRequest(s, PREVIEW_STATE_NONE, target != PREVIEW_STATE_NONE);
      PreviewStateChangeRequest(GetPreviewState(), target, false);
      return true;
    }
    case PREVIEW_REQUEST_START:
    case PREVIEW_REQUEST_START_SMART: {
      if (sClass == PREVIEW_STATECLASS_ARRANGER_PLAYBACK) return false;
      // A missing name means the current file; names are compared without regard to case.
      const bool same =
          !fileName || (!currentPreviewFile.empty() && strcasecmp(fileName, currentPreviewFile.c_str()) == 0);
      // In and out points belong to one file and must not carry over to another.
      if (!same) ForgetPreviewPoints();
      // Saved before the flag is overwritten below, since a second click is judged by how the
      // running preview was begun.
      const bool flagBefore = previewSmartFlag;
      const bool smart = type == PREVIEW_REQUEST_START_SMART ? true : fileName ? IsSmartPreviewable(fileName)
                                                                               : previewSmartFlag;
      // Set before the transitions below, which read the file from currentPreviewFile.
      if (fileName) {
        currentPreviewFile = fileName;
        previewSmartFlag = smart;
      }
      if (sClass == PREVIEW_STATECLASS_NONE) {
        // Passing through pending before the run lets the remembered in point be applied; a plain
        // start of a smart file stops at pending and waits for the next click.
        if (type == PREVIEW_REQUEST_START_SMART && smart) {
          PreviewStateChangeRequest(s, PREVIEW_STATECLASS_PENDING, true);
          PreviewStateChangeRequest(PREVIEW_STATE_PREVIEW_PENDING, PREVIEW_STATECLASS_RUN, false);
        } else {
          PreviewStateChangeRequest(s, smart ? PREVIEW_STATECLASS_PENDING : PREVIEW_STATECLASS_RUN, false);
        }
      } else if (same) {
        // The same file again acts as a switch: a running preview goes back to pending or ends, a
        // pending or paused one runs.
        if (sClass == PREVIEW_STATECLASS_RUN)
          PreviewStateChangeRequest(s, flagBefore ? PREVIEW_STATE_PREVIEW_PENDING : PREVIEW_STATE_NONE, false);
        else if (sClass == PREVIEW_STATECLASS_PENDING || sClass == PREVIEW_STATECLASS_PAUSED)
          PreviewStateChangeRequest(s, PREVIEW_STATECLASS_RUN, false);
      } else {
        PreviewStateChangeRequest(s, PREVIEW_STATECLASS_NONE, true);
        const uint32_t now = GetPreviewState();
        const uint32_t nowClass = PreviewStateClass(now);
        if (nowClass == PREVIEW_STATECLASS_RUN)
          PreviewStateChangeRequest(now, PREVIEW_STATECLASS_RUN, false);
        else if (nowClass != PREVIEW_STATECLASS_NONE && nowClass != PREVIEW_STATECLASS_ARRANGER_PLAYBACK)
          PreviewStateChangeRequest(now, smart ? PREVIEW_STATECLASS_PENDING : PREVIEW_STATECLASS_RUN, false);
      }
      return true;
    }
    case PREVIEW_REQUEST_PAUSE:
      // A pending file is already waiting, so a pause leaves it as it is.
      if (sClass != PREVIEW_STATECLASS_PENDING) PreviewStateChangeRequest(s, PREVIEW_STATECLASS_PAUSED, false);
      return true;
    case PREVIEW_REQUEST_SELECT: {
      if (!fileName || !*fileName || sClass == PREVIEW_STATECLASS_ARRANGER_PLAYBACK) return false;
      // Checked before the old preview is stopped, so an unusable selection leaves that preview
      // running.
      if (!PreviewFileUsable(fileName)) return false;
      if (sClass != PREVIEW_STATECLASS_NONE) PreviewStateChangeRequest(s, PREVIEW_STATECLASS_NONE, true);
      currentPreviewFile = fileName;
      previewSmartFlag = IsSmartPreviewable(fileName);
      PreviewStateChangeRequest(GetPreviewState(), PREVIEW_STATECLASS_PAUSED, false);
      return true;
    }
    case PREVIEW_REQUEST_STOP: {
      const uint32_t now = GetPreviewState();
      // Arranger playback is not a preview and is not stopped here; the request still counts as
      // handled.
      if (now != PREVIEW_STATE_NONE && now != PREVIEW_STATE_ARRANGER_PLAYBACK)
        PreviewStateChangeRequest(now, PREVIEW_STATE_NONE, false);
      return true;
    }
    default:
      return false;
  }
}

bool StopPreview(bool internal) {
  (void)internal;
  // A stopped preview is over: the same file asked for again starts anew
  // rather than being taken as the second click that ends it.
  preview::ClearFilePreviewEndTime();
  preview::EndFilePreview();
  MCI::Stop();
  bool result = false;
  // Read after the monitor and the CD have been stopped, so the result tells whether a smart,
  // audio or pending preview was left to end.
  if (IsPreviewClassActive(GetPreviewState())) {
    peers::StopMidiPlayback();
    StopImportSoundPreview();
    StopPreviewPlayback();
    PlaybackToggleState = 0;
    result = true;
  }
  // While a preview arrangement stays current, GetPreviewState keeps reporting a paused smart
  // preview, because the smart object outlives the stop.
  if (IsPreviewProjekt(GetCurrentProject())) ClearCurrentProject();
  PreviewPostIdleUpdate();
  return result;
}

// Turns a pending file into a paused smart preview. False means the file is still pending or went
// to the play-wave path; having nothing pending counts as success.
bool ConfirmPendingPreview() {
  if (GetPreviewState() != PREVIEW_STATE_PREVIEW_PENDING) return true;
  PreviewStateChangeRequest(PREVIEW_STATE_PREVIEW_PENDING, PREVIEW_STATE_SMARTPREVIEW_PAUSED, false);
  const uint32_t now = GetPreviewState();
  return !(IsPlayWaveState(now) || now == PREVIEW_STATE_PREVIEW_PENDING);
}

// A pending file counts as ready before a project exists for it; the other preview states need
// one.
bool IsPreviewProjectReady() {
  const uint32_t s = GetPreviewState();
  return s == PREVIEW_STATE_PREVIEW_PENDING || (IsPreviewClassActive(s) && preview::GetPreviewProject());
}

// A paused smart preview counts as busy, a pending file does not.
bool IsTransportBusy() {
  const uint32_t s = GetPreviewState();
  return !(s == PREVIEW_STATE_NONE || s == PREVIEW_STATE_PREVIEW_PENDING);
}

void StartFilePreview(const char* fileName, bool closeOtherProjects) {
  // Commands already queued run now, so they act on the old state rather than on the preview about
  // to start.
  PreviewDispatchQueuedCommands();
  preview::CloseTitleEditor();
  if (closeOtherProjects) shell::CloseAllProjekts();
  CSmartPreviewObject* smart = GetOrCreateSmartPreviewObject();
  // A true result means the smart preview has taken charge of the file, even if it laid nothing,
  // so the play-wave path is not tried as well.
  if (smart && smart->Prepare(GetCurrentProject(), fileName, preview::ExplorerPreviewOption() != 0, false)) {
    smart->Start(true);
    // Has to follow Start, which is what registers the preview project the points are written to.
    if (ProjektInfo* project = preview::GetPreviewProject()) RestorePreviewPoints(fileName, project);
    return;
  }
  StartPlayWavePreview(fileName);
}

void TickPlayWavePreview() {
  const uint32_t state = GetPreviewState();
  if (state == PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING) {
    if (PlaybackIsPlaying) preview::EndFilePreview();
    TickImportSoundPreview();
    if (ProjektInfo* project = preview::GetPreviewProject()) {
      if (!preview::IsCaptureProjectValid(project)) preview::EndFilePreview();
      DWORD start = 0, end = 0;
      preview::FilePreviewTimes(&start, &end);
      const DWORD now = GetTickCount();
      const int32_t right = project->pi_RangeInfo.ri_Right;
      // Starts at the right edge, so a preview without a start time fails the test below and is
      // toggled off.
      int64_t position = right;
      // The unsigned tick difference stays right when the tick count wraps. After 2000 ms it gives
      // 88200 samples.
      if (start) position = static_cast<int64_t>((now - start) * 44.1);
      // The clamp keeps the casts below within range; the limit is reached after about 13.5 hours.
      if (position > INT32_MAX) position = INT32_MAX;
      if (position < right) {
        const bool drawn = preview::DrawFrameOnMediaPoolMonitor(project, static_cast<int32_t>(position));
        preview::SetPreviewPoint(project, PREVIEW_POINT_POSITION, static_cast<int32_t>(position));
        // The signed difference tells whether the end has passed even across a wrap of the tick
        // count; an end of 0 means no end time.
        if (!drawn || (end && static_cast<int32_t>(now - end) > 0)) HandlePreviewRequest(PREVIEW_REQUEST_TOGGLE, nullptr);
      } else {
        HandlePreviewRequest(PREVIEW_REQUEST_TOGGLE, nullptr);
      }
    }
  }
  // GetAsyncKeyState reports the key whichever program has the focus, hence the foreground test.
  // This stands outside the video branch, so Escape also reaches audio, smart and pending
  // previews.
  if (IsPreviewClassActive(GetPreviewState()) && (GetAsyncKeyState(VK_ESCAPE) & 0x8000) && PlaybackInForeground()) {
    preview::ClearFilePreviewEndTime();
    preview::EndFilePreview();
    peers::StopMidiPlayback();
    StopImportSoundPreview();
  }
}

bool IsTutorialPreview() {
  std::string folder = JxProgramDir();
  // The empty test protects back(), which may not be called on an empty string.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  folder += "Tutorials/";
  return PreviewPathStartsWith(currentPreviewFile.c_str(), folder);
}
