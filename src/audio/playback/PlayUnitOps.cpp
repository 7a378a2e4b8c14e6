/*
 * Takes a play unit from preparation to closing. A prepare function sets the format, opens the
 * device and allocates the buffers; PrimePlayUnit fills them while wave-out is paused,
 * StartPlayUnit lets the device run, StopPlayUnit ends playback but leaves the device open, and
 * ClosePlayUnitDevice frees what is left. pu_State records these steps, and both starting a unit
 * and closing the stopped ones depend on it. Wave-out and the looping DirectSound output share
 * this path and part where the device itself is opened, primed, started or stopped.
 */
#include "audio/playback/PlayUnitOps.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "audio/output/AudioServices.h"
#include "audio/output/MixBuffers.h"
#include "audio/output/MixerStrips.h"
#include "audio/output/UnifiedOutput.h"
#include "audio/output/BlockRenderer.h"
#include "audio/playback/DirectSoundOutput.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackClock.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "audio/playback/VideoClock.h"
#include "audio/playback/WaveOutFeed.h"
#include "core/log/Logger.h"
#include "core/log/PlaybackValues.h"
#include "core/memory/ProgramBase.h"
#include "video/cache/FrameCache.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "model/records/Lookups.h"
#include "platform/media/WaveIn.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "platform/win/Time.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

PlayUnit PlayUnits[4];
std::atomic<bool> PlaybackIsPlaying{false};
std::atomic<int32_t> PlaybackToggleState{0};
std::atomic<int32_t> PlaybackSpaceArmed{0};
std::atomic<bool> PlaybackPriming{false};
std::atomic<int32_t> PlaybackReturnedBuffers{0};
std::atomic<int64_t> PlaybackStopAt{-1};
int32_t CurrentBlockLength = 0;
std::atomic<uint32_t> ProgramModeFlags{0};

CProgramLock& SharedAudioLock() { return GetProgramLock(kLockPlayback); }

namespace {

// Can outlive the project it names, so GetCurrentProject looks it up among the known ones before
// giving it out.
ProjektInfo* currentProject = nullptr;

int32_t Positive(int32_t value, int32_t fallback) { return value > 0 ? value : fallback; }

uint8_t* AllocBuffer(int32_t bytes) {
  // The slack after the nominal length is allocated and cleared too. Lack of memory throws
  // nothing: the result is null, which the caller tests.
  auto* buffer = new (std::nothrow) uint8_t[static_cast<size_t>(bytes) + kPlayBufferSlack];
  if (buffer) std::memset(buffer, 0, static_cast<size_t>(bytes) + kPlayBufferSlack);
  return buffer;
}

std::string StringOr(UINT id, const char* fallback) {
  std::string text;
  if (!JxLoadString(id, text) || text.empty()) text = fallback;
  return text;
}

// A device error in its numbered text: the device's name, then the reason.
void ShowDeviceError(UINT id, const char* fallback, int32_t deviceID, MMRESULT error, bool withName) {
  char reason[301] = {};
  waveOutGetErrorText(error, reason, sizeof(reason));
  WAVEOUTCAPS caps{};
  std::string name = StringOr(5421, "none");
  if (waveOutGetDevCaps(static_cast<UINT_PTR>(deviceID), &caps, sizeof(caps)) == MMSYSERR_NOERROR) name = caps.szPname;
  // The loaded text serves as the format string, so it needs the same %s places as the fallback:
  // two with a name, one without.
  const std::string format = StringOr(id, fallback);
  char text[1024];
  if (withName)
    std::snprintf(text, sizeof(text), format.c_str(), name.c_str(), reason);
  else
    std::snprintf(text, sizeof(text), format.c_str(), reason);
  ShowMessage(text);
}

// The device hands its buffers back through the unit's callback window;
// without a window (or once it is gone) none comes back to be freed there.
bool BuffersComeBack(const PlayUnit* unit) {
  const HWND window = static_cast<HWND>(unit->pu_CallbackWnd);
  return window && IsWindow(window);
}

// Empties all slots of the unit, used or not. An instance whose done message is still to be
// handled must outlive its slot, since the message leads to it; the others are deleted here
// together with their header.
void FreeDeviceSlots(PlayUnit* unit) {
  const bool handedBack = BuffersComeBack(unit);
  for (int32_t i = 0; i < kMaxPlayBuffers; ++i) {
    WaveInstance* instance = unit->pu_WaveInstance[i];
    if (instance) {
      // A buffer still on the device is freed when it comes back.
      if (instance->wi_Pending && handedBack) {
        instance->wi_Orphaned = 1;
        // The data buffer is deleted below in both cases, so the orphan must not keep a pointer to
        // it.
        instance->wi_Buffer = nullptr;
      } else {
        delete instance->wi_Header;
        delete instance;
      }
    }
    unit->pu_WaveInstance[i] = nullptr;
    unit->pu_WaveHeader[i] = nullptr;
    delete[] unit->pu_DeviceBuffer[i];
    delete[] unit->pu_WorkBuffer[i];
    unit->pu_DeviceBuffer[i] = nullptr;
    unit->pu_WorkBuffer[i] = nullptr;
  }
}

}  // namespace

int32_t StudioBufferFrames() { return Positive(InitialSettings.studioBuffer, 32768); }
int32_t StudioBufferDirectSoundFrames() { return Positive(ProgramSettings.StudioBufferDirectSound, 8192); }
int32_t TestBufferFrames(bool directSound) {
  return Positive(directSound ? ProgramSettings.TestBuffer2 : ProgramSettings.TestBuffer1, 4096);
}
// A setting of 0 gives 6 buffers and 25 gives 10, as the slot arrays hold no more.
int32_t PlayBufferCount() { return std::clamp(Positive(ProgramSettings.PlayBufferNumber, 6), 1, kMaxPlayBuffers); }
int32_t PlayDeviceNumber() { return ProgramSettings.PlayDevice; }

// Never 0, so it can be a divisor; without a unit it is the 4 bytes of a 16-bit stereo frame.
int32_t PlayUnitFrameBytes(const PlayUnit* unit) {
  return unit ? std::max(1, unit->pu_Channels * unit->pu_BytesPerSample) : 4;
}

// The project is just tested for null: the position is the first unit's, and -1 after a stop or a
// new preparation.
int32_t GetPlayPosition(const ProjektInfo* project) { return project ? PlayUnits[0].pu_PlayPosition.load() : 0; }

PlayUnit* GetPlayUnit(const ProjektInfo* project) { return project ? &PlayUnits[0] : nullptr; }

ProjektInfo* GetCurrentProject() {
  if (currentProject && !IsKnownProjekt(currentProject)) return nullptr;
  return currentProject;
}

// An unknown project is ignored and the current one stays. The return value is the stored pointer,
// not looked up again, so it may name a project that is gone.
ProjektInfo* SetCurrentProject(ProjektInfo* project) {
  ProjektInfo* before = currentProject;
  if (!project) {
    currentProject = nullptr;
  } else if (IsKnownProjekt(project)) {
    currentProject = project;
    SetCurrentPlaybackProject(project);
  }
  return before;
}

void ClearCurrentProject() { currentProject = nullptr; }

// Asks first whether the device takes the format, which opens nothing, so that an unsuitable
// format gets its own message. The second call really opens the device and has its messages sent
// to the callback window.
int32_t OpenPlayUnitWaveOut(PlayUnit* unit) {
  if (!unit) return 0;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(unit->pu_Channels);
  format.nSamplesPerSec = static_cast<DWORD>(unit->pu_SampleRate);
  format.wBitsPerSample = static_cast<WORD>(unit->pu_BitsPerSample);
  format.nBlockAlign = static_cast<WORD>(unit->pu_Channels * unit->pu_BytesPerSample);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  const UINT device = static_cast<UINT>(unit->pu_DeviceID);
  MMRESULT result = waveOutOpen(nullptr, device, &format, 0, 0, WAVE_FORMAT_QUERY);
  if (result != MMSYSERR_NOERROR) {
    ShowDeviceError(1491, "Waveform output device '%s' cannot play this format!\nReason:\n%s", unit->pu_DeviceID,
                    result, true);
    return 0;
  }
  result = waveOutOpen(&unit->pu_hWaveOut, device, &format, reinterpret_cast<DWORD_PTR>(unit->pu_CallbackWnd), 0,
                       CALLBACK_WINDOW);
  if (result != MMSYSERR_NOERROR) {
    unit->pu_hWaveOut = nullptr;
    ShowDeviceError(1576, "Cannot open Waveform Device '%s' for playback!\nReason:\n%s", unit->pu_DeviceID, result,
                    true);
    return 0;
  }
  return 1;
}

// Needs pu_BufferCount, pu_BufferLength and pu_WorkLength set. On failure it closes the whole
// unit, earlier buffers and the device included, so the caller just passes the 0 on.
int32_t AllocatePlayUnitBuffers(PlayUnit* unit) {
  if (!unit) return 0;
  for (int32_t i = 0; i < unit->pu_BufferCount; ++i) {
    // Headers go with every unit: priming fills buffers through them even
    // when no device takes them.
    auto* header = new (std::nothrow) WAVEHDR{};
    auto* instance = new (std::nothrow) WaveInstance{};
    unit->pu_DeviceBuffer[i] = AllocBuffer(unit->pu_BufferLength);
    unit->pu_WorkBuffer[i] = AllocBuffer(unit->pu_WorkLength);
    unit->pu_WaveHeader[i] = header;
    unit->pu_WaveInstance[i] = instance;
    if (!header || !instance || !unit->pu_DeviceBuffer[i] || !unit->pu_WorkBuffer[i]) {
      // If one of the pair is missing, the other is deleted here, and the cleared slots keep the
      // close below from deleting it again.
      if (!header) delete instance;
      if (!instance) delete header;
      if (!header || !instance) unit->pu_WaveHeader[i] = nullptr, unit->pu_WaveInstance[i] = nullptr;
      ClosePlayUnitDevice(unit);
      return 0;
    }
    // Links both ways: a returned header leads through dwUser to its instance, and from there to
    // the unit.
    header->dwUser = reinterpret_cast<DWORD_PTR>(instance);
    instance->wi_Header = header;
    instance->wi_Index = static_cast<int16_t>(i);
    instance->wi_PlayUnit = unit;
    instance->wi_hWaveOut = unit->pu_hWaveOut;
    instance->wi_Buffer = unit->pu_DeviceBuffer[i];
    header->lpData = reinterpret_cast<LPSTR>(unit->pu_DeviceBuffer[i]);
    header->dwBufferLength = static_cast<DWORD>(unit->pu_BufferLength);
  }
  return 1;
}

namespace {

// Steps shared by both prepares once the format is known: the device, the
// data buffers and, for the looping output, its buffers.
int32_t OpenAndAllocate(PlayUnit* unit) {
  // Device -1 means no device: nothing is opened and the state stays as it was, but the buffers
  // are allocated all the same.
  if (unit->pu_DeviceID != -1) {
    if (!unit->pu_UseDirectSound && !OpenPlayUnitWaveOut(unit)) return 0;
    unit->pu_State = PU_STATE_OPENED;
  }
  // Two channels of 2 bytes and a block of 4096 frames make 16384 bytes. Format and block length
  // must therefore be set before this function is called.
  unit->pu_BufferLength = unit->pu_WorkLength = unit->pu_Channels * unit->pu_BytesPerSample * unit->pu_BlockLength;
  if (!AllocatePlayUnitBuffers(unit)) return 0;
  unit->pu_Buffer = unit->pu_DeviceBuffer[0];
  unit->pu_CurrentBuffer = 0;
  return 1;
}

}  // namespace

// Readies a unit for a project and returns 1, or 0 for an empty project or a failed step. The
// order matters: the format fields come before OpenAndAllocate, which sizes the buffers from them,
// and the render buffers before the unit is registered.
int32_t PreparePlayUnit(PlayUnit* unit, ProjektInfo* project, int32_t deviceID, HWND callbackWnd, int32_t, int32_t,
                        int32_t) {
  if (!unit || !project || project->pi_Size == 0) return 0;
  unit->pu_Project = project;
  SetCurrentProject(project);
  SetCurrentPlaybackProject(project);
  unit->pu_PlayMode = PLAY_MODE_PROJECT;
  unit->pu_IsFirstUnit = unit == &PlayUnits[0];
  const bool movie = project->pi_Type == PROJEKT_MOVIE;
  if (movie) ResetMasterReverb(project);
  WriteModifiedPages(project);
  ClearPlaybackClock();
  unit->pu_RenderedSamples = 0;
  unit->pu_EndState = 0;
  unit->pu_ProjectFlags = project->pi_PlaySwitches;
  unit->pu_BitsPerSample = 16;
  unit->pu_BytesPerSample = 2;
  unit->pu_SampleRate = project->pi_Periods;
  unit->pu_DeviceID = deviceID;
  unit->pu_TrackCount = project->pi_SampleInfos;
  unit->pu_ProjectFormat = static_cast<uint32_t>(project->pi_FormatValue);
  unit->pu_CallbackWnd = callbackWnd;
  unit->pu_MaxDoneBuffers = -1;
  unit->pu_UnderrunCount = 0;
  unit->pu_BufferCount = PlayBufferCount();
  unit->pu_Flags &= ~0x307u;
  // The first block starts at the play range's start.
  unit->pu_Flags |= PU_RESTART;
  unit->pu_RenderPosition = unit->pu_RangeStart = unit->pu_RangeEnd = unit->pu_OutputPosition = 0;
  unit->pu_WriteOffset = 0;
  unit->pu_OutputFormat = 0;
  unit->pu_PlayPosition = -1;
  unit->pu_DrawnPosition = -1;
  const SampleInfo* first = GetTrackAtIndex(project, 0);
  if (movie) {
    unit->pu_Channels = 2;
  } else {
    // A media project plays in mono if it has at most one track, that track does not have two
    // channels and the format bit 0x80 is clear.
    const bool stereo = project->pi_SampleInfos > 1 || (unit->pu_ProjectFormat & 0x80) || (first && first->si_Channels == 2);
    unit->pu_Channels = stereo ? 2 : 1;
  }
  unit->pu_FirstTrack = 0;
  unit->pu_TrackEnd = project->pi_SampleInfos;
  unit->pu_hWaveOut = nullptr;
  // The first unit keeps its own choice of output; for any other unit DirectSound is switched off.
  unit->pu_UseDirectSound = unit->pu_IsFirstUnit && PlayUnits[0].pu_UseDirectSound;
  int32_t block;
  // The studio settings serve movies and the test settings media projects, except that a first
  // track with TRACK_SHORT_BUFFERS selects the preview length.
  if (movie)
    block = unit->pu_UseDirectSound ? StudioBufferDirectSoundFrames() : StudioBufferFrames();
  else if (first && (first->si_TrackFlags & TRACK_SHORT_BUFFERS))
    block = kPreviewBlockLength;
  else
    block = TestBufferFrames(unit->pu_UseDirectSound);
  CurrentBlockLength = block;
  unit->pu_BlockLength = unit->pu_RenderLength = block;
  if (!OpenAndAllocate(unit)) return 0;
  RefreshTrackDisplaysForPlayback(project, true);
  // 8 bytes a frame whatever the output format: 4096 frames take 32768 bytes.
  unit->pu_TrackBufferLength = block * 8;
  // The render buffers: the program-wide ones for a movie (grown to the
  // block, never smaller than a unit needs), the unit's own for a media
  // project.
  bool ok;
  if (movie) {
    ok = EnsureAudioBlockBuffers(block);
    // Borrowed from the shared set, not owned: closing the unit clears these pointers without
    // freeing them.
    unit->pu_FinalBuffer = GetMixBusBuffer();
    unit->pu_MixBuffer = GetTrackMixBuffer();
    unit->pu_TrackBuffer = GetObjectBuffer();
  } else {
    unit->pu_OwnBuffers.assign(static_cast<size_t>(unit->pu_TrackBufferLength) + kPlayBufferSlack, 0);
    unit->pu_TrackBuffer = unit->pu_OwnBuffers.data();
    unit->pu_FinalBuffer = unit->pu_MixBuffer = nullptr;
    ok = true;
  }
  if (ok && unit->pu_UseDirectSound && deviceID != -1) ok = CreateDirectSoundBuffers(unit);
  if (!ok) {
    ClosePlayUnitDevice(unit);
    return 0;
  }
  if (unit == &PlayUnits[0] && !peers::PrepareMidiTracks(project, deviceID >= 0)) {
    ClosePlayUnitDevice(unit);
    return 0;
  }
  // Comes last, once no step can fail any more, so that a unit that could not be prepared does not
  // enter the list.
  RegisterPlayUnit(unit);
  return 1;
}

// Readies a unit for a preview in a given format; the project may be null. It takes over at most
// two files: closing the unit or preparing its next preview closes them. A call refused for its
// arguments leaves the files to the caller. The unit is not registered here, so this call does not
// make it visible to FindPlayUnitOfProject.
int32_t PreparePreviewPlayUnit(PlayUnit* unit, int32_t deviceID, HWND callbackWnd, int32_t, int32_t channels,
                               int32_t bufferCount, int32_t blockLength, int32_t sampleRate, int32_t playMode,
                               ProjektInfo* project, int32_t bitsPerSample, std::FILE* files[], int32_t fileCount,
                               int64_t bytesToPlay) {
  if (!unit || channels < 1 || channels > 2 || sampleRate <= 0 || blockLength <= 0) return 0;
  unit->pu_Project = project;
  unit->pu_IsFirstUnit = unit == &PlayUnits[0];
  unit->pu_SampleRate = sampleRate;
  unit->pu_BitsPerSample = bitsPerSample;
  unit->pu_BytesPerSample = bitsPerSample <= 8 ? 1 : bitsPerSample <= 16 ? 2 : 4;
  unit->pu_DeviceID = deviceID;
  unit->pu_BufferCount = std::clamp(bufferCount, 1, kMaxPlayBuffers);
  unit->pu_Channels = channels;
  unit->pu_TrackCount = 0;
  unit->pu_ProjectFormat = 0;
  unit->pu_MaxDoneBuffers = -1;
  unit->pu_UnderrunCount = 0;
  unit->pu_hWaveOut = nullptr;
  unit->pu_CallbackWnd = callbackWnd;
  unit->pu_PlayMode = playMode;
  unit->pu_EndState = 0;
  unit->pu_RenderedSamples = 0;
  unit->pu_PlayPosition = -1;
  unit->pu_DrawnPosition = -1;
  PlaybackStopAt = -1;
  for (std::FILE*& file : unit->pu_PreviewFile) {
    if (file) std::fclose(file);
    file = nullptr;
  }
  unit->pu_PreviewFileCount = std::clamp(fileCount, 0, 2);
  for (int32_t i = 0; i < unit->pu_PreviewFileCount; ++i) unit->pu_PreviewFile[i] = files ? files[i] : nullptr;
  unit->pu_PreviewBytesLeft = bytesToPlay;
  unit->pu_FirstTrack = 0;
  unit->pu_TrackEnd = project ? project->pi_SampleInfos : 0;
  unit->pu_UseDirectSound = unit->pu_IsFirstUnit && PlayUnits[0].pu_UseDirectSound;
  unit->pu_BlockLength = unit->pu_RenderLength = blockLength;
  if (!OpenAndAllocate(unit)) return 0;
  if (unit->pu_UseDirectSound && deviceID != -1 && !CreateDirectSoundBuffers(unit)) {
    ClosePlayUnitDevice(unit);
    return 0;
  }
  return 1;
}

// Fills the device buffers while the output is held, so that StartPlayUnit can let them run at
// once. If a buffer or the looping output fails, the unit is dropped, which closes it, and 0 comes
// back.
int32_t PrimePlayUnit(PlayUnit* unit, int32_t startOffset) {
  if (!unit) return 0;
  AudioStartEffectChains(unit->pu_Project, EFFECTS_FOR_PLAYBACK);
  unit->pu_QueuedBuffers = 0;
  unit->pu_StartOffset = startOffset;
  unit->pu_SamplesWritten = 0;
  SetAbortFlag(0);
  // Presses from before the start do not count.
  GetAsyncKeyState(VK_ESCAPE);
  GetAsyncKeyState(VK_SPACE);
  PlaybackSpaceArmed = 0;
  int32_t idle = 0;
  // Takes the toggle from idle only and remembers whether it did, so that DropPrimedPlayUnit does
  // not reset a state that was there before.
  unit->pu_PrimeTookToggle = PlaybackToggleState.compare_exchange_strong(idle, 1);
  // Whoever announced this start answers the failures of the priming itself.
  unit->pu_AnnouncedStart = nullptr;
  unit->pu_NextBuffer = 100;
  // Paused first: buffers sent to a running device would start to sound during the priming.
  if (unit->pu_hWaveOut) waveOutPause(unit->pu_hWaveOut);
  PlaybackPriming = true;
  PlaybackReturnedBuffers = 0;
  PlaybackPrimingProgress(0, unit->pu_BufferCount);
  // The looping output takes one buffer's worth; its later blocks are
  // written by the timer.
  const int32_t count = unit->pu_UseDirectSound ? 1 : unit->pu_BufferCount;
  for (int32_t i = 0; i < count; ++i) {
    PlaybackPrimingProgress(i + 1, unit->pu_BufferCount);
    if (!SendOneBuffer(unit->pu_WaveHeader[i])) {
      DropPrimedPlayUnit(unit);
      PlaybackPrimingProgress(-1, 0);
      PlaybackPriming = false;
      return 0;
    }
  }
  PlaybackPrimingProgress(-1, 0);
  PlaybackPriming = false;
  unit->pu_State = PU_STATE_PRIMED;
  if (unit->pu_UseDirectSound && unit->pu_pDSBSecondary && !PrimeDirectSound(unit)) {
    DropPrimedPlayUnit(unit);
    return 0;
  }
  // The first frames of the picture are ready before the sound starts: the
  // cache takes frames of a primed unit only.
  if (ProjektInfo* project = unit->pu_Project; project && project->pi_Type == PROJEKT_MOVIE)
    PreloadOutFrameCache(project, project->pi_RangeInfo.ri_Left);
  return 1;
}

void DropPrimedPlayUnit(PlayUnit* unit) {
  if (!unit) return;
  ProjektInfo* announced = std::exchange(unit->pu_AnnouncedStart, nullptr);
  ClosePlayUnitDevice(unit);
  int32_t on = 1;
  // Exchanged from 1 only: a toggle that has become 2 in the meantime stays.
  if (unit->pu_PrimeTookToggle) PlaybackToggleState.compare_exchange_strong(on, 0);
  unit->pu_PrimeTookToggle = false;
  // The project may have been unloaded since; then null is passed instead of a dead pointer.
  if (announced) WithdrawPlaybackStart(IsLoadedProjekt(announced) ? announced : nullptr);
}

int32_t StartPlayUnit(PlayUnit* unit, bool setPlaying) {
  if (!unit) return 0;
  // A unit that is not primed is left alone, yet 1 is returned, so the result does not prove that
  // playback began.
  if (unit->pu_State != PU_STATE_PRIMED) return 1;
  // The start came about: the toggle and the announcement are playback's
  // now, and its stop answers them.
  unit->pu_PrimeTookToggle = false;
  unit->pu_AnnouncedStart = nullptr;
  NotifyProjektEvent(unit->pu_Project, PLAYBACK_EVENT_PLAYING);
  unit->pu_DSFlags = 0;
  if (setPlaying) PlaybackIsPlaying = true;
  peers::StartMidiClock();
  // The clock starts with the device.
  StartPlaybackClock(unit->pu_SampleRate);
  if (unit->pu_UseDirectSound && unit->pu_pDSBSecondary) {
    // The looping output's timer renders under the same lock, so it can't work on the unit between
    // the new state and the start of the device.
    std::lock_guard<CProgramLock> hold(SharedAudioLock());
    unit->pu_State = PU_STATE_RUNNING;
    StartDirectSoundPlayback(unit);
  } else {
    unit->pu_State = PU_STATE_RUNNING;
    // Ends the pause set by PrimePlayUnit, and the queued buffers begin to sound.
    if (unit->pu_hWaveOut) waveOutRestart(unit->pu_hWaveOut);
    if (unit == &PlayUnits[0]) StartVideoClockTimer();
  }
  SetLastFrameNumber(-1, true);
  return 1;
}

// The part under PlaybackIsPlaying winds down a running playback; the recorded wave file and the
// decoder's data after it are released in either case. Device and data buffers stay until
// ClosePlayUnitDevice, which CloseStoppedPlayUnits can call later.
void StopPlayUnit(PlayUnit* unit) {
  if (!unit) return;
  // The picture's clock has nothing to follow once the sound stops; the next
  // start starts it again.
  if (unit == &PlayUnits[0]) StopVideoClockTimer();
  if (PlaybackIsPlaying) {
    ClearPlaybackEventQueues();
    // Tested before the project is used below: one that was unloaded during playback must not be
    // touched.
    if (unit->pu_Project && !IsLoadedProjekt(unit->pu_Project)) unit->pu_Project = nullptr;
    if (unit->pu_UseDirectSound) StopDirectSoundPlayback(unit);
    SetAbortFlag(1);
    unit->pu_PlayPosition = -1;
    const bool handedBack = BuffersComeBack(unit);
    // The orphans are marked before the reset further down, so that the done handling already
    // finds the mark when the reset returns them.
    for (WaveInstance*& instance : unit->pu_WaveInstance) {
      if (!instance) continue;
      // The buffer-done handling frees what the device still returns; what
      // cannot come back stays with the unit, which frees it when it closes.
      if (instance->wi_Pending && handedBack) {
        instance->wi_Orphaned = 1;
        instance->wi_Buffer = nullptr;
        instance = nullptr;
      }
    }
    for (int32_t i = 0; i < kMaxPlayBuffers; ++i)
      if (!unit->pu_WaveInstance[i]) unit->pu_WaveHeader[i] = nullptr;
    peers::StopMidiPlayback();
    {
      // The data buffers of orphaned instances stay until the unit closes;
      // the device is reset so that every queued buffer returns now.
      if (unit->pu_hWaveOut) waveOutReset(unit->pu_hWaveOut);
    }
    {
      // Not while the looping output's timer renders a block through them.
      std::lock_guard<CProgramLock> hold(SharedAudioLock());
      AudioStopEffectChains(unit->pu_Project, EFFECTS_FOR_PLAYBACK);
    }
    RedrawPlayCursor(unit);
    if (unit->pu_Project) unit->pu_Project->pi_PlaySwitches &= ~0x80u;
    unit->pu_State = PU_STATE_STOPPED;
    ClearFrameCaches(unit->pu_Project);
  }
  CloseRealtimeWave(unit);
  if (unit->pu_PlayMode == PLAY_MODE_DECODER && unit->pu_PreviewUserPtr && unit->pu_PreviewUserDelete)
    unit->pu_PreviewUserDelete(unit->pu_PreviewUserPtr);
  // Cleared so that a second stop does not destroy the data twice.
  unit->pu_PreviewUserPtr = nullptr;
  unit->pu_PreviewUserDelete = nullptr;
  ProgramModeFlags = 0;
}

// Brings the unit back to idle; a second call on a closed unit finds nothing left to free. With a
// wave-out device it should run on the thread that owns the callback window, because PeekMessage
// gets a window's messages on that thread only.
void ClosePlayUnitDevice(PlayUnit* unit) {
  if (!unit) return;
  if (unit == &PlayUnits[0]) StopVideoClockTimer();
  if (unit->pu_hWaveOut) {
    waveOutReset(unit->pu_hWaveOut);
    // Returned buffers are handled before the handle goes.
    const DWORD until = GetTickCount() + 200;
    MSG msg;
    HWND window = static_cast<HWND>(unit->pu_CallbackWnd);
    // Waits at most 200 ms for the done messages. The signed difference stays right when the tick
    // count wraps: until = 5 and a present count of 0xFFFFFFFB leave 10 ms. Without a window no
    // message can come, so the loop ends at once.
    while (unit->pu_QueuedBuffers > 0 && static_cast<int32_t>(until - GetTickCount()) > 0) {
      if (window && PeekMessage(&msg, window, MM_WOM_DONE, MM_WOM_DONE, PM_REMOVE))
        DispatchMessage(&msg);
      else if (!window)
        break;
      else
        Sleep(1);
    }
    const MMRESULT result = waveOutClose(unit->pu_hWaveOut);
    // If the device does not close, the unit keeps its handle, buffers and state, so a later call
    // can try again.
    if (result != MMSYSERR_NOERROR) {
      ShowDeviceError(1575, "Cannot close Waveform Device for playback!\nReason:\n%s", unit->pu_DeviceID, result,
                      false);
      return;
    }
    unit->pu_hWaveOut = nullptr;
  }
  if (unit->pu_UseDirectSound) ReleaseDirectSound(unit);
  // Comes after the device is closed, which could otherwise still read from buffers already freed.
  FreeDeviceSlots(unit);
  if (unit->pu_Buffer && unit->pu_OwnBuffers.empty()) unit->pu_Buffer = nullptr;
  unit->pu_OwnBuffers.clear();
  unit->pu_OwnBuffers.shrink_to_fit();
  unit->pu_TrackBuffer = unit->pu_MixBuffer = unit->pu_FinalBuffer = nullptr;
  unit->pu_Buffer = nullptr;
  for (std::FILE*& file : unit->pu_PreviewFile) {
    if (file) std::fclose(file);
    file = nullptr;
  }
  UnregisterPlayUnit(unit);
  unit->pu_State = PU_STATE_IDLE;
}

int32_t StopRunningEffects(PlayUnit* unit, uint32_t flags) {
  return unit ? AudioStopRunningEffects(unit->pu_Project, nullptr, flags) : 0;
}

int32_t StopTrackEffectChains(SampleInfo* track, PlayUnit* unit, uint32_t flags) {
  return unit && track ? AudioStopRunningEffects(unit->pu_Project, track, flags) : 0;
}

void CloseAllPlayUnits() {
  for (PlayUnit& unit : PlayUnits) ClosePlayUnitDevice(&unit);
}

// A stopped unit whose buffers are not all back is passed over; a later call closes it.
void CloseStoppedPlayUnits() {
  if (PlaybackIsPlaying) return;
  for (PlayUnit& unit : PlayUnits)
    if (unit.pu_State == PU_STATE_STOPPED && unit.pu_QueuedBuffers <= 0) ClosePlayUnitDevice(&unit);
}

// Returns 1 only when it changed the number. 0 covers both a usable device and a search that found
// none, which leaves the number as it was. A saved device 3 with two devices present becomes 0 if
// that one reports a format.
int32_t ValidatePlayDevice(int32_t* deviceID, int32_t deviceCount) {
  if (!deviceID) return 0;
  WAVEOUTCAPS caps{};
  if (*deviceID >= 0 && waveOutGetDevCaps(static_cast<UINT_PTR>(*deviceID), &caps, sizeof(caps)) == MMSYSERR_NOERROR &&
      caps.dwFormats)
    return 0;
  const int32_t count = std::min(deviceCount, static_cast<int32_t>(waveOutGetNumDevs()));
  for (int32_t i = 0; i < count; ++i) {
    if (waveOutGetDevCaps(static_cast<UINT_PTR>(i), &caps, sizeof(caps)) == MMSYSERR_NOERROR && caps.dwFormats) {
      *deviceID = i;
      return 1;
    }
  }
  return 0;
}

// Works like ValidatePlayDevice but ends differently: when no usable input is found, a number out
// of range becomes 0 and 1 is returned.
int32_t ValidateRecordDevice(int32_t* deviceID, int32_t deviceCount) {
  if (!deviceID) return 0;
  WAVEINCAPS caps{};
  if (*deviceID >= 0 && waveInGetDevCaps(static_cast<UINT_PTR>(*deviceID), &caps, sizeof(caps)) == MMSYSERR_NOERROR &&
      caps.dwFormats)
    return 0;
  const int32_t count = std::min(deviceCount, static_cast<int32_t>(waveInGetNumDevs()));
  for (int32_t i = 0; i < count; ++i) {
    if (waveInGetDevCaps(static_cast<UINT_PTR>(i), &caps, sizeof(caps)) == MMSYSERR_NOERROR && caps.dwFormats) {
      *deviceID = i;
      return 1;
    }
  }
  // No input records anything now (no sound card): a number that names no
  // device becomes the default input, which reports why when it is opened.
  if (*deviceID < 0 || *deviceID >= static_cast<int32_t>(waveInGetNumDevs())) {
    *deviceID = 0;
    return 1;
  }
  return 0;
}

void ShiftSamples16(int16_t* samples, int32_t count) {
  if (!samples) return;
  int32_t shift = 0;
  if (ProgramBase* base = SampleBase)
    for (ProjektInfo* movie : ProjektsIn(&base->sb_PLProjektList)) {
      // The first project in the list decides, as the loop ends after it. The limit of 15 keeps
      // the shift within the width of a sample.
      shift = std::clamp(movie->pi_ShiftBits, 0, 15);
      break;
    }
  if (shift == 0) return;
  // The sign is kept: by 2, 1000 becomes 250 and -1 stays -1.
  for (int32_t i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(samples[i] >> shift);
}

// Unsigned 8-bit samples rest at 128, so the distance from 128 is halved: 200 becomes 164 and 0
// becomes 64.
void HalveSamples8(uint8_t* bytes, int32_t count) {
  if (!bytes) return;
  for (int32_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(128 + (bytes[i] - 128) / 2);
}
