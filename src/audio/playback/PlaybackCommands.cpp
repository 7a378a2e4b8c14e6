/*
 * Starts and stops project and preview playback through play unit 0 and maps the transport's
 * commands onto those paths. A project start announces itself, closes all units, prepares, opens
 * the real-time wave file if wanted, primes and then starts the unit; a failure up to priming is
 * withdrawn so that listeners let go. PlaybackIsPlaying decides whether most commands start or
 * stop, and PlaybackToggleState tells the toggles that a stop is due or has already happened. Code
 * that needs the last play position has to read it before StopPlayback, which sets it to -1.
 */
#include "audio/playback/PlaybackCommands.h"

#include <filesystem>
#include <string>

#include "audio/output/BlockRenderer.h"
#include "audio/playback/DirectSoundOutput.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "core/log/Logger.h"
#include "core/log/PlaybackValues.h"
#include "core/settings/ProgramSettings.h"
#include "formats/preview/CDPlayback.h"
#include "model/records/Markers.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"
#include "video/engine/RenderEntry.h"

namespace {

// Project option: write what plays into the real-time wave file.
constexpr uint32_t PF_REALTIME_WAVE = 0x800;

// Tests and clears the flag in one atomic step, so a freeze noted by another thread cannot fall
// between the two, and one freeze is reported once.
bool FrozenDuringPlayback() {
  PlayUnit& unit = PlayUnits[0];
  const int32_t flags = unit.pu_DSFlags.fetch_and(~DS_FROZEN);
  return flags & DS_FROZEN;
}

}  // namespace

bool PlaybackDirectStart = false;

int32_t StartPlayback(ProjektInfo* project, int32_t primeOnly, int32_t startOffset) {
  if (PlaybackIsPlaying) return 1;
  NotifyProjektEvent(project, PLAYBACK_EVENT_STARTING);
  MCI::Stop();
  peers::KeepDisplayAwake(true);
  const auto failed = [project](int32_t result) {
    WithdrawPlaybackStart(project);
    return result;
  };
  if (!project) return failed(0);
  // Units are closed and the event queues emptied before the new unit is prepared, so positions
  // and levels of an earlier run are not delivered into this one.
  CloseAllPlayUnits();
  ClearPlaybackEventQueues();
  PlaybackStopAt = -1;
  PlayUnit* unit = &PlayUnits[0];
  if (!PreparePlayUnit(unit, project, PlayDeviceNumber(), PlaybackMainFrame(), 0, 0, -1)) return failed(0);
  // Opening takes the prepared unit, hence the place after PreparePlayUnit. A project that is not
  // a movie skips this step even with the option set.
  if (project->pi_Type == PROJEKT_MOVIE && (project->pi_Flags & PF_REALTIME_WAVE) && !PlaybackDirectStart) {
    const std::string folder =
        ProgramSettings.TempDirectory[0] ? ProgramSettings.TempDirectory : std::filesystem::temp_directory_path().string();
    const int32_t result = OpenRealtimeWave(project, unit, folder.c_str());
    if (result != 0) return failed(result);
  }
  if (!PrimePlayUnit(unit, startOffset)) return failed(0);
  if (primeOnly) {
    // Its caller starts the unit later or drops it; a drop takes the
    // announcement back.
    unit->pu_AnnouncedStart = project;
    return primeOnly;
  }
  NotifyProjektEvent(project, PLAYBACK_EVENT_PLAYING);
  return StartPlayUnit(unit, true);
}

// A start that fails after announcing itself announces the stop, so that
// whoever took note of the start (the smart preview, the frame reader, the
// mixer) lets go, and gives the screen saver back.
void WithdrawPlaybackStart(ProjektInfo* project) {
  peers::KeepDisplayAwake(false);
  if (project) NotifyProjektEvent(project, PLAYBACK_EVENT_STOPPED);
}

// The result is read before the stop clears the flag. 65 and 193 both contain bit 1 and lack bit
// 2, so either one resets a toggle state of 1 after the stop. With bit 2 the state is already 0
// for everything that runs during the stop. A toggle state of 2 is left alone here; the toggles
// clear it themselves.
int32_t StopPlayback(int32_t flags) {
  if ((flags & 2) && PlaybackToggleState == 1) PlaybackToggleState = 0;
  const bool wasPlaying = PlaybackIsPlaying;
  if (wasPlaying) {
    SetAbortFlag(1);
    // RedrawPlayCursor erases the cursor at -1, so the position has to change before the call.
    PlayUnits[0].pu_PlayPosition = -1;
    RedrawPlayCursor(&PlayUnits[0]);
    StopPlaybackAndNotify(GetCurrentProject());
  }
  if ((flags & 1) && PlaybackToggleState == 1) PlaybackToggleState = 0;
  return wasPlaying;
}

// Without running playback the unit is still stopped and the stopped event still sent; just the
// display and the capture dialog are left out.
void StopPlaybackAndNotify(ProjektInfo* project) {
  if (PlaybackIsPlaying) {
    // Every stop gives the screen saver back, also the end of the range.
    peers::KeepDisplayAwake(false);
    peers::NotifyCaptureDialogStopped();
  }
  StopPlayUnit(&PlayUnits[0]);
  PlaybackIsPlaying = false;
  NotifyProjektEvent(project, PLAYBACK_EVENT_STOPPED);
}

// A toggle state of 1 or 2 takes precedence over the playing flag. In both cases the state ends at
// 0 (193 contains bit 1), so the next call decides by PlaybackIsPlaying again.
void TogglePlayback(ProjektInfo* project) {
  const int32_t state = PlaybackToggleState;
  if (state == 1) {
    StopPlayback(193);
    RedrawVIPAtPlayPosition(project);
  } else if (state == 2) {
    // Space stopped playback inside the buffer handling: the command of the
    // same key press must not start it again.
    PlaybackToggleState = 0;
    RedrawVIPAtPlayPosition(project);
  } else if (PlaybackIsPlaying || !project) {
    StopPlayback(65);
  } else {
    project->pi_PlaySwitches &= ~0x40u;
    StartPlayback(project, 0, 0);
  }
}

void TogglePlaybackOnce(ProjektInfo* project) {
  if (PlaybackIsPlaying || !project) {
    StopPlayback(65);
    return;
  }
  project->pi_PlaySwitches = (project->pi_PlaySwitches | 0x08u) & ~0x40u;
  StartPlayback(project, 0, 0);
}

void StartPlaybackFrom(ProjektInfo* project, int32_t position) {
  if (PlaybackIsPlaying || !project) {
    StopPlaybackAndSetCursor(project, false);
    return;
  }
  // 0x48 is 0x40 plus 0x08, so the play-once switch that TogglePlaybackOnce sets is taken back as
  // well.
  project->pi_PlaySwitches &= ~0x48u;
  MCI::Stop();
  // A negative position stands for the START marker. If that is negative too, the range keeps its
  // old left end.
  if (position < 0) position = GetStartMarkerPos(project);
  if (position >= 0) project->pi_RangeInfo.ri_Left = position;
  StartPlayback(project, 0, 0);
}

void StopPlaybackAndSetCursor(ProjektInfo* project, bool keepCursor) {
  if (!project) project = PlayUnits[0].pu_Project;
  if (!project) return;
  // Read before the stop, which overwrites it with -1. If it is negative already, the marker stays
  // where it is.
  const int32_t position = PlayUnits[0].pu_PlayPosition;
  StopPlayback(keepCursor ? 193 : 65);
  if (!keepCursor && position >= 0) PlaybackMoveStartMarker(project, position, 0);
  PlaybackUpdatePositionDisplay(project, project->pi_RangeInfo.ri_Left);
  if (FrozenDuringPlayback()) PlaybackShowFreezeWarning();
}

void StopPlaybackAtCursor(ProjektInfo* project) {
  if (!project) project = PlayUnits[0].pu_Project;
  if (!project) return;
  const int32_t position = PlayUnits[0].pu_PlayPosition;
  StopPlayback(65);
  if (position < 0)
    PlaybackUpdatePositionDisplay(project, project->pi_RangeInfo.ri_Left);
  else  // the END marker stays where it is
    PlaybackMoveStartMarker(project, position, MCE_NO_LINKED_MOVE);
  if (FrozenDuringPlayback()) PlaybackShowFreezeWarning();
  // Command messages that queued up for this thread's windows are dispatched now, so their
  // handlers have run before the caller continues.
  MSG msg;
  while (PeekMessage(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)) DispatchMessage(&msg);
}

void ToggleRangePlayOnce(ProjektInfo* project, bool adjustRange) {
  const int32_t state = PlaybackToggleState;
  if (state == 1) {
    StopPlayback(1);
    return;
  }
  if (state == 2) {
    PlaybackToggleState = 0;
    return;
  }
  if (adjustRange) PlaybackMoveRangeInfo(project, RANGE_MODE_WHOLE_PROJECT, 0);
  if (!PlaybackIsPlaying && project) {
    // An assignment, not a bit change: all other play switches are dropped, while
    // TogglePlaybackOnce touches just 0x08 and 0x40.
    project->pi_PlaySwitches = 0x08;
    SetCurrentProject(project);
    StartPlayback(project, 0, 0);
  } else {
    StopPlayback(1);
  }
}

// Returns 0 if preparing or priming fails. userPtr is stored in the unit before that and is not
// cleared here on failure, so a caller that keeps its object must reset the field, as
// PlaybackStartFeedPreview does.
int32_t StartPreviewPlayback(ProjektInfo* project, HWND callbackWnd, int32_t playMode, int32_t channels,
                             int32_t bitsPerSample, std::FILE* files[], int32_t fileCount, int32_t sampleRate,
                             int64_t bytesToPlay, void* userPtr) {
  CloseAllPlayUnits();
  PlayUnit* unit = &PlayUnits[0];
  if (unit->pu_PreviewUserPtr) TraceLog("PlayUnits[0].pu_PreviewUserPtr already set\n");
  unit->pu_PreviewUserPtr = userPtr;
  if (!PreparePreviewPlayUnit(unit, PlayDeviceNumber(), callbackWnd, 0, channels, PlayBufferCount(),
                              kPreviewBlockLength, sampleRate, playMode, project, bitsPerSample, files, fileCount,
                              bytesToPlay))
    return 0;
  if (!PrimePlayUnit(unit, 0)) return 0;
  return StartPlayUnit(unit, true);
}

int32_t StopPreviewPlayback() {
  if (!PlaybackIsPlaying) return 0;
  SetAbortFlag(1);
  PlayUnits[0].pu_PlayPosition = -1;
  StopPlayUnit(&PlayUnits[0]);
  PlaybackIsPlaying = false;
  // The files are closed after the unit has stopped. Setting each entry to null keeps a later call
  // from closing the same file twice.
  for (std::FILE*& file : PlayUnits[0].pu_PreviewFile) {
    if (file) std::fclose(file);
    file = nullptr;
  }
  NotifyProjektEvent(GetCurrentProject(), PLAYBACK_EVENT_STOPPED);
  return 1;
}
